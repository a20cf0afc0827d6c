/*
 * Shows an ending picture chosen by the match's difficulty, then swaps in one credit picture per
 * confirmation until none is left and the lobby follows.
 */
#include "frontend/TrainingEndScreen.h"

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/PauseActions.h"
#include "frontend/ScreenArt.h"
#include "render/Bitmap.h"
#include "scene/Match.h"

namespace {
constexpr const char* kCreditNames[TrainingEndScreen::kCredits] = {"credit1", "credit2", "credit3", "credit4",
                                                                   "credit5"};
}  // namespace

TrainingEndScreen::TrainingEndScreen() {
    const Match* match = TheMatch();
    const int difficulty = match ? match->GetDifficulty() : 0;
    LoadBackground(difficulty == 2 ? "endstar" : difficulty == 1 ? "endpro" : "endtrain");
}

void TrainingEndScreen::OnCommand(int message, int index) {
    if (!IsScreenConfirm(message, index, pointerWasOverWidget)) return;
    // creditIndex counts the credits already shown: the first confirmation shows entry 0, the
    // fifth entry 4, and the sixth finds 5 and leaves.
    if (creditIndex >= kCredits) {
        AbandonMatch();
        SetFrontEndState(kAppStateLobby);
        return;
    }
    ClearFrontEndFrame();
    if (background) FreeBitmap(background);
    // Cleared so that no pointer to the freed bitmap remains while the next one loads.
    background = nullptr;
    LoadBackground(kCreditNames[creditIndex]);
    SetFullRedraw(1);
    Refresh();
    ++creditIndex;
}
