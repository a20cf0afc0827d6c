/*
 * Shows the drome before a match and waits for the player to start it or to open the match
 * information. The constructor picks its pictures from the selected home team, away team and
 * arena, looking the records up in the scene's catalog. Widgets are added in the order of the
 * header's indices, since OnCommand recognises the kiosk by its index.
 */
#include "frontend/DromeExteriorScreen.h"

#include <iterator>

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/ScreenArt.h"
#include "scene/GauntletLadder.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"

namespace {

constexpr int kMessageLeftUp = 514;

// Indexed by the visitor's catalog index, so the order must follow the catalog.
constexpr const char* kVersus[DromeExteriorScreen::kVersusCount] = {
    "vschi", "vshou", "vsjam", "vsveg", "vslnd", "vslos", "vsmos",
    "vsmun", "vsnem", "vsnew", "vssea", "vstok", "vstor", "vswar"};

// Indexed by ladder position: 0 gives "match01", 11 "matchFN" and 12 "matchSP".
constexpr const char* kLadder[] = {"match01", "match02", "match03", "match04", "match05",
                                   "match06", "match07", "match08", "match09", "match10",
                                   "match11", "matchFN", "matchSP"};

// The record at a catalog index; the arena is -1 after a tournament's last
// opponent, and any index from the globals is checked before it is used.
const TeamRecord* CatalogTeam(int n) {
    const Sceneman* scene = TheSceneman();
    const TeamCatalog* catalog = scene ? scene->GetCatalog() : nullptr;
    return catalog && n >= 0 && n < catalog->Count() ? catalog->Get(n) : nullptr;
}

}  // namespace

const char* DromeExteriorScreen::VersusPicture(int team) {
    return team >= 0 && team < kVersusCount ? kVersus[team] : nullptr;
}

const char* DromeExteriorScreen::LadderPicture(int position) {
    return position >= 0 && position < int(std::size(kLadder)) ? kLadder[position] : kLadder[0];
}

DromeExteriorScreen::DromeExteriorScreen() {
    const TeamRecord* arena = CatalogTeam(g_SelectedArena);
    // "Dromext" stands in when the arena has no record or its record names no exterior.
    LoadBackground(arena && arena->dromeExterior[0] ? arena->dromeExterior : "Dromext");
    // The ladder picture exists only in a tournament, so the last index is 3 there and 2
    // otherwise.
    lastIndex = g_TournamentMode == 1 ? kLadderPicture : kKiosk;

    // With home 3, away 7 and arena 7, team 7 hosts and 3 visits; in any other arena 3 hosts and 7
    // visits.
    const int host = HostTeam(g_SelectedHomeTeam, g_SelectedAwayTeam, g_SelectedArena);
    const TeamRecord* hostTeam = CatalogTeam(host);
    AddArtFrame(AddWidget<DisplayWidget>({.rect = {45, 79}}), hostTeam ? hostTeam->logo : nullptr);
    const int visitor = VisitorTeam(g_SelectedHomeTeam, g_SelectedAwayTeam, g_SelectedArena);
    AddArtFrame(AddWidget<DisplayWidget>({.rect = {47, 284}}), VersusPicture(visitor));

    int32_t size[2];
    MenuArtSize("kioswht", size);
    auto* kiosk =
        AddWidget<FlipbookWidget>({.rect = {0, 353, size[0], size[1]}, .frames = kIdleHoverHeldFrames});
    // The order matches the idle, hover and held frames.
    for (const char* name : {"kioswht", "kiosblu", "kiosgrn"}) AddArtFrame(kiosk, name);

    if (g_TournamentMode == 1)
        AddArtFrame(AddWidget<DisplayWidget>({.rect = {44, 13}}), LadderPicture(GetLadderPosition()));
    CheckWidgets();
}

void DromeExteriorScreen::OnCommand(int message, int index) {
    // Tested before the confirmation and followed by a return, so that a click on the kiosk cannot
    // also start the match.
    if (index == kKiosk && message == kMessageLeftUp) {
        OpenMatchInfo();
        return;
    }
    if (IsScreenConfirm(message, index, pointerWasOverWidget)) {
        SetFrontEndState(kAppStateStartMatch);
        Refresh();
    }
}
