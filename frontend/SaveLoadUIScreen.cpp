/*
 * Shows the ten save slots and acts on the one selected. The constructor adds its widgets in the
 * order the header's indices demand: the page at 23, slot buttons at 24 to 33, Save at 34, Load at
 * 35 and labels at 36 to 45. A click on a slot records it in selectedSlot, and Save and Load then
 * work on that slot, doing nothing while it is -1. The labels are read from the saves themselves.
 */
#include "frontend/SaveLoadUIScreen.h"

#include <cstdio>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "base/PrintableName.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/SaveGame.h"
#include "scene/Sceneman.h"

namespace {
constexpr int kRowHeight = 23;

int Difficulty() {
    // Without a match the difficulty counts as 0, which gives the lowest saving limit.
    const Match* match = TheMatch();
    return match ? match->GetDifficulty() : 0;
}

// The tenth slot's pictures end in 0.
int SlotDigit(int slot) {
    return slot == 9 ? 0 : slot + 1;
}
}  // namespace

// The limit itself still allows saving: at difficulty 1, position 11 gives false and position 12
// gives true.
bool LadderPastSaving(int position, int difficulty) {
    return position > 10 + difficulty;
}

SaveLoadUIScreen::SaveLoadUIScreen() {
    lastIndex = 45;
    for (int i : {4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21, 16, 17, 0, 1, 3, 22}) Hide(i);
    SetButtonArt(14, "Okay");
    SetButtonArt(15, "Cancl");
    SetButtonArt(16, "Stleft");
    SetButtonArt(17, "Strite");

    Widget* pageArt = AddWidget<DisplayWidget>({});
    DIBitmap* page = LoadBitmap("savload");
    if (!page) ReportMissingArt("savload");
    int32_t pageSize[2] = {0, 0};
    pageArt->AddFrame(page, 0, pageSize);
    for (int k = 0; k < kSaveSlotCount; ++k) {
        const std::string digit = std::to_string(SlotDigit(k));
        int32_t size[2] = {0, 0};
        DIBitmap* idle = LoadBitmap(("savwht" + digit).c_str());
        GetBitmapSize(idle, size);
        // Rows are 23 pixels apart, so slot 3 sits at y 88 + 69 = 157. The height comes from the
        // idle picture, while the width is fixed at 427.
        auto* button = AddWidget<ButtonWidget>(
            {.rect = {105, 88 + kRowHeight * k, 427, size[1]}, .frames = kIdleHoverHeldFrames, .group = 0});
        button->AddFrame(idle);
        // Only the first slot has a hover picture; the others keep their white
        // picture on screen under the pointer.
        if (k == 0)
            AddArt(button, "savwht1");
        else
            button->AddFrame(nullptr);
        AddArt(button, "savgrn" + digit);
    }
    const bool pastSaving = g_TournamentMode == 1 && LadderPastSaving(GetLadderPosition(), Difficulty());
    if (pastSaving) {
        // An empty widget takes Save's place, so that Load keeps index 35 and the labels still
        // start at 36.
        AddWidget<FlipbookWidget>({.rect = {50, 400}});
    } else {
        auto* save =
            AddWidget<FlipbookWidget>({.rect = SizedBy("save", 50, 400), .frames = kIdleHoverHeldFrames});
        for (const char* name : {"save", "saver", "saved"}) AddArt(save, name);
    }
    auto* load =
        AddWidget<FlipbookWidget>({.rect = SizedBy("load", 320, 400), .frames = kIdleHoverHeldFrames});
    for (const char* name : {"load", "loadr", "loadd"}) AddArt(load, name);
    for (int k = 0; k < kSaveSlotCount; ++k) {
        const int x = 145, y = 89 + kRowHeight * k;
        // The label repaints the page under it before its text.
        Widget* label = AddWidget<DisplayWidget>({.rect = {x, y}});
        // The strip is cut from the page at the label's own position, one row high and reaching to
        // the page's right edge. It is marked as shared because the page widget holds the same
        // bitmap.
        label->AddFrameAt(page, 1, pageSize[0] - x, kRowHeight, 0, 0, x, y);
        label->SetDirty(1);
    }
    if (g_PreviousAppState == kAppStateMainMenu) {
        // Coming from the lounge, Save is hidden rather than left out, which keeps the later
        // indices in place.
        Hide(kSave);
        GetWidget(kSave)->SetDirty(0);
    }
    RefreshSlotLabels();
}

void SaveLoadUIScreen::LoadPageArt() {
    Widget* area = GetWidget(22);
    area->ReleaseFrames();
    area->SetDirty(1);
}

void SaveLoadUIScreen::RefreshSlotLabels() {
    for (int k = 0; k < kSaveSlotCount; ++k) {
        char text[256];
        PeekSaveGame(k, text, sizeof text);
        Widget* label = GetWidget(kFirstLabel + k);
        label->SetLabel(text);
        label->SetDirty(1);
    }
}

std::string SaveLoadUIScreen::BuildSaveDescription() {
    const Sceneman* scene = TheSceneman();
    const TeamRecord* home = scene ? scene->GetHomeTeam() : nullptr;
    const TeamRecord* away = scene ? scene->GetAwayTeam() : nullptr;
    char text[256];
    // Ladder positions count from 0, so position 0 reads "Match 1". A missing team leaves its name
    // empty, and text beyond 255 characters is cut off.
    std::snprintf(text, sizeof text, "Match %d %s VS. %s", GetLadderPosition() + 1,
                  home ? home->teamName : "", away ? away->teamName : "");
    return text;
}

void SaveLoadUIScreen::OnOwnControl(int message, int index) {
    if (message != 514) return;
    if (index >= kFirstSlotButton && index < kFirstSlotButton + kSaveSlotCount) {
        // Button and label share the slot number: a click on widget 27 selects slot 3 and label
        // 39.
        selectedSlot = index - kFirstSlotButton;
        selectedLabel = kFirstLabel + selectedSlot;
    } else if (index == kSave) {
        SaveToSelectedSlot();
    } else if (index == kLoad) {
        LoadSelectedSlot();
    }
}

void SaveLoadUIScreen::SaveToSelectedSlot() {
    // Saving needs tournament mode and a selected slot; otherwise the click has no effect.
    if (g_TournamentMode != 1 || selectedSlot < 0) return;
    if (Sceneman* scene = TheSceneman()) {
        // The selected teams and arena go into the scene first, because BuildSaveDescription takes
        // the team names from there.
        scene->LoadTeams(g_SelectedHomeTeam, g_SelectedAwayTeam);
        scene->SelectArena(g_SelectedArena);
    }
    // The save goes through a temporary file, so a failed write leaves the
    // slot's previous save as it was; the player is told, since the label
    // alone would not show that the new save is missing.
    std::string why;
    if (!WriteSaveGame(selectedSlot, BuildSaveDescription().c_str(), &why)) {
        const ReportWithoutLocation named;
        g_AppContext.ReportMessage(
            "The game could not be saved to \"%s\": %s; the slot keeps what it held.",
            PrintableName(ToForwardSlashPath(SaveGamePath(selectedSlot).c_str())).c_str(), why.c_str());
    }
    if (Widget* label = GetWidget(selectedLabel)) label->SetDirty(1);
    // The labels are read back through PeekSaveGame instead of being set from the new description,
    // so after a failed write the row shows what the slot still holds.
    RefreshSlotLabels();
    Refresh();
}

// Loading always makes the game a tournament, whether the slot held a save or not.
void SaveLoadUIScreen::LoadSelectedSlot() {
    // With no slot selected the tournament mode stays as it was.
    if (selectedSlot < 0) return;
    LoadSaveGame(selectedSlot);
    g_TournamentMode = 1;
}

// Both right buttons just leave: saving and loading happen at their own clicks, so there is
// nothing left to confirm or undo here.
void SaveLoadUIScreen::OnRightButton1() {
    SetFrontEndState(returnState);
}

void SaveLoadUIScreen::OnRightButton2() {
    SetFrontEndState(returnState);
}
