/*
 * Lays out the menu between matches and leads from it to team data, awards, saving or the return
 * state. Its 27 button pictures live in the bitmap cache, and g_MatchInfoArtNeedsPreload records
 * whether they must be loaded. Going to info or awards keeps them there for the screens that share
 * them, while save/load and done release them before leaving.
 */
#include "frontend/MatchInfoUIScreen.h"

#include "app/core/AppContext.h"
#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"

bool g_MatchInfoArtNeedsPreload = true;
bool g_ContinueToNextMatch = false;

namespace {
// The cache keeps these pointers as the entries' names, so they are literals.
constexpr const char* kMatchInfoArt[27] = {
    "info",   "infor",   "infod",   "award",  "awardr",  "awardd",  "done",   "doner",   "doned",
    "roster", "rosterr", "rosterd", "gamob1", "gamob1r", "gamob1d", "Arena",  "Arenar",  "Arenad",
    "Strite", "Striter", "Strited", "Stleft", "Stleftr", "Stleftd", "gamob2", "gamob2r", "gamob2d"};
}  // namespace

void MatchInfoUIScreen::PreloadArt() {
    for (const char* name : kMatchInfoArt) PreloadCachedBitmap(name);
    g_MatchInfoArtNeedsPreload = false;
}

void MatchInfoUIScreen::ReleaseArt() {
    for (const char* name : kMatchInfoArt) RemoveCachedBitmap(name);
    g_MatchInfoArtNeedsPreload = true;
}

MatchInfoUIScreen::MatchInfoUIScreen() {
    lastIndex = 22;
    if (g_MatchInfoArtNeedsPreload) PreloadArt();
    for (int i : {1, 2, 3, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22}) Hide(i);
    SetButtonArt(4, "info");
    SetButtonArt(5, "award");
    // Saving is offered in a tournament before a match (period 1) or on the
    // way in from the drome exterior.
    const Match* match = TheMatch();
    // Without a match the period counts as 1, so a tournament still offers saving.
    const int period = match ? match->GetPeriod() : 1;
    saveLoadShown = g_TournamentMode == 1 && (period == 1 || g_PreviousAppState == kAppStateDromeExterior);
    if (saveLoadShown) {
        SetButtonArt(6, "savlod");
        SetButtonArt(7, "done");
    } else {
        // Without saving, Done moves up into the third button and the fourth is hidden. OnSaveLoad
        // therefore has to serve as Done too.
        Hide(7);
        SetButtonArt(6, "done");
    }
}

void MatchInfoUIScreen::OnInfo() {
    g_SetupReturnState = kAppStateMatchInfo;
    if (g_TournamentMode != 0 && g_TournamentMode != 1) return;
    SetFrontEndState(g_TournamentMode == 0 ? kAppStateLeagueSetup : kAppStateChampionshipSetup);
}

void MatchInfoUIScreen::OnAwards() {
    g_SetupReturnState = kAppStateMatchInfo;
    SetFrontEndState(kAppStateAwards);
}

void MatchInfoUIScreen::OnSaveLoad() {
    ReleaseArt();
    // The third button shows either picture, so saveLoadShown decides here which of the two it
    // means.
    SetFrontEndState(saveLoadShown ? kAppStateSaveLoad : returnState);
}

void MatchInfoUIScreen::OnDone() {
    ReleaseArt();
    SetFrontEndState(returnState);
}
