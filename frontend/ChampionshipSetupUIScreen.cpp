/*
 * Builds the tournament's team data screen and adds the ladder tree to the pages it inherits. The
 * tree is one picture of the home team and twelve opponent slots, created hidden and filled by
 * ShowTree each time the page opens. ShowTree reads the opponents by stepping the shared ladder
 * position, so it saves that position first and puts it back afterwards.
 */
#include "frontend/ChampionshipSetupUIScreen.h"

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Widget.h"
#include "scene/GauntletLadder.h"

ChampionshipSetupUIScreen::ChampionshipSetupUIScreen() {
    openedFrom = g_PreviousAppState;
    InitBrowsing();
    SkipPlayersWithoutCard(1);
    SkipTeamsWithoutCard(1);
    SetPageButtons("five", 5);
    lastIndex = 94;
    AddTeamDataControls(true);
    AddStatsCells();
    // The slots take indices 82 to 93, so they must come right after the stats cells. Their places
    // form rows of 4, 3, 2, 2 and 1 from the bottom up.
    for (int i = 0; i < kLadderSlots; ++i) {
        static constexpr WidgetRect kSlots[kLadderSlots] = {{44, 294},  {183, 294}, {323, 294}, {464, 294},
                                                            {112, 249}, {253, 249}, {392, 249}, {184, 204},
                                                            {323, 204}, {184, 159}, {323, 159}, {253, 114}};
        Widget* slot = AddWidget<DisplayWidget>({.rect = kSlots[i]});
        slot->SetHidden(1);
        slot->SetDirty(1);
    }
    AddLifetimeLabel();
    // After a finished tournament match the tree shows at once, and done leads
    // on to the next match.
    if (openedFrom == kAppStateJumbotron) {
        // Safe only after the slots exist, because ShowTree uses them without a null check.
        OnBottomButton5();
        if (Widget* tree = GetWidget(12)) tree->SetHeld(1);
        g_ContinueToNextMatch = true;
    }
}

void ChampionshipSetupUIScreen::OnLeftPanelOpen() {
    MarkDirty(4, 7);
    // The tree's slots lie over the page area; redrawing it would paint them out.
    if (page != 12) MarkDirty(22, 22);
}

void ChampionshipSetupUIScreen::OnBottomButton5() {
    HideStats();
    Hide(16);
    Hide(17);
    Hide(3);
    // The page is set before ShowPage, so that OnLeftPanelOpen can already tell that the tree is
    // showing.
    page = 12;
    ShowPage();
    ShowTree();
}

void ChampionshipSetupUIScreen::ShowTree() {
    const int home = GetHomeTeamIndex();
    const int position = GetLadderPosition();
    ResetLadderPosition();
    Widget* picture = GetWidget(kLadderPicture);
    picture->ReleaseFrames();
    AddArt(picture, TeamArtName(TeamArt::Ladder, home, 1));
    Show(kLadderPicture);
    // Beaten opponents show their third picture, those still to come their second.
    for (int i = 0; i < kLadderSlots; ++i) {
        const int team = GetLadderOpponent();
        NextLadderOpponent();
        Widget* slot = GetWidget(kFirstLadderSlot + i);
        slot->ReleaseFrames();
        // At position 3, slots 0 to 2 get picture 3 and slots 3 to 11 get picture 2.
        AddArt(slot, TeamArtName(TeamArt::Ladder, team, i < position ? 3 : 2));
        Show(kFirstLadderSlot + i);
    }
    // Without this the tournament would stand past its last opponent after a mere look at the
    // tree.
    SetLadderPosition(position);
    GetLadderOpponent();
    Refresh();
}

void ChampionshipSetupUIScreen::HideTree() {
    // Clears the dirty mark as well as hiding, and skips widgets that do not exist.
    auto hide = [this](int i) {
        if (Widget* w = GetWidget(i)) {
            w->SetHidden(1);
            w->SetDirty(0);
        }
    };
    hide(kLadderPicture);
    for (int i = 0; i < kLadderSlots; ++i) hide(kFirstLadderSlot + i);
}
