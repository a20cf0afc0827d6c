/*
 * Shows the picture of the loaded home team beside a looping animation, and on confirmation
 * abandons the match and moves to the ending state. Other input is ignored.
 */
#include "frontend/FinalCeremonyScreen.h"

#include <cstdio>

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/PauseActions.h"
#include "frontend/ScreenArt.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"

FinalCeremonyScreen::FinalCeremonyScreen() {
    LoadBackground("finext");
    lastIndex = 1;
    const Sceneman* scene = TheSceneman();
    const TeamCatalog* catalog = scene ? scene->GetCatalog() : nullptr;
    // The -1 fails the range check below, so without a scene the team stays null and no logo is
    // looked up.
    const int home = scene ? scene->loadedHomeTeam : -1;
    const TeamRecord* team = catalog && home >= 0 && home < catalog->Count() ? catalog->Get(home) : nullptr;
    AddArtFrame(AddWidget<DisplayWidget>({.rect = {45, 79}}), team ? team->logo : nullptr);

    int32_t size[2];
    MenuArtSize("finan01", size);
    auto* animation = AddWidget<LoopFlipbookWidget>({.rect = {300, 0, size[0], size[1]},
                                                     .frames = RunToFrame(kAnimationFrames - 1),
                                                     .hover = 1,
                                                     .held = 1,
                                                     .loop = 1});
    // File names count from 1 and frames from 0: "finan01" is frame 0 and "finan60" is frame 59,
    // the last one RunToFrame is given.
    for (int i = 1; i <= kAnimationFrames; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d", "finan", i);
        AddArtFrame(animation, name);
    }
    CheckWidgets();
}

void FinalCeremonyScreen::OnCommand(int message, int index) {
    if (!IsScreenConfirm(message, index, pointerWasOverWidget)) return;
    AbandonMatch();
    SetFrontEndState(kAppStateTrainingEnd);
}
