/*
 * Maps an application state to the front-end screen that shows it and swaps that screen into the
 * CurrentScreen slot. A switch first saves the return state of the outgoing screen and destroys
 * it, then looks up the entry for g_AppContext.appState, works out the new screen's return state
 * by the entry's rule, and builds, records and refreshes the screen. The kept return states let a
 * screen left for a detour, such as the minimal pause menu, be built anew and still know where it
 * was to return to.
 */
#include "app/shell/FrontEndStates.h"

#include <typeinfo>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "frontend/AwardsUIScreen.h"
#include "frontend/ChampionshipSetupUIScreen.h"
#include "frontend/DromeExteriorScreen.h"
#include "frontend/FinalCeremonyScreen.h"
#include "frontend/GameConfigUIScreen.h"
#include "frontend/GameIntroScreen.h"
#include "frontend/HeadToHeadSetupUIScreen.h"
#include "frontend/JumbotronScreen.h"
#include "frontend/KeyConfigScreen.h"
#include "frontend/LeagueSetupUIScreen.h"
#include "frontend/LobbyScreen.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/MatchInfoUIScreen.h"
#include "frontend/MultiSetupOptionsScreen.h"
#include "frontend/PauseMenuFullScreen.h"
#include "frontend/PauseMenuMinimalScreen.h"
#include "frontend/PauseMenuNoSaveScreen.h"
#include "frontend/SaveLoadUIScreen.h"
#include "frontend/TournamentSetupUIScreen.h"
#include "frontend/TrainingEndScreen.h"

namespace {

// Ignoring the argument gives these screens the one signature the table needs; those with a return
// rule get their value afterwards, through SetReturnState.
template <class T>
Screen* Build(int32_t) {
    return new T;
}

// The options screen hides its difficulty arrows by its return state, so it
// is given it before it builds its controls.
Screen* BuildGameConfig(int32_t returnState) {
    return new GameConfigUIScreen(returnState);
}

// A state whose rule is not None also needs a case in SetReturnState, or the value worked out for
// it is silently dropped.
constexpr FrontEndStateEntry kStates[] = {
    {kAppStateLobby, &Build<LobbyScreen>, ReturnRule::None},
    {kAppStateMainMenu, &Build<MainMenuScreen>, ReturnRule::None},
    {kAppStateTournamentSetup, &Build<TournamentSetupUIScreen>, ReturnRule::None},
    {kAppStateHeadToHeadSetup, &Build<HeadToHeadSetupUIScreen>, ReturnRule::None},
    {kAppStateMatchInfo, &Build<MatchInfoUIScreen>, ReturnRule::PreviousOrKeptMatchInfo},
    {kAppStateLeagueSetup, &Build<LeagueSetupUIScreen>, ReturnRule::KeptMatchInfo},
    {kAppStateChampionshipSetup, &Build<ChampionshipSetupUIScreen>, ReturnRule::KeptMatchInfo},
    {kAppStateAwards, &Build<AwardsUIScreen>, ReturnRule::KeptMatchInfo},
    {kAppStateGameConfig, &BuildGameConfig, ReturnRule::PreviousOrKeptGameConfig},
    {kAppStateSaveLoad, &Build<SaveLoadUIScreen>, ReturnRule::PreviousOrKeptSaveLoad},
    {kAppStateDromeExterior, &Build<DromeExteriorScreen>, ReturnRule::None},
    {kAppStateJumbotron, &Build<JumbotronScreen>, ReturnRule::None},
    {kAppStatePauseFull, &Build<PauseMenuFullScreen>, ReturnRule::None},
    {kAppStatePauseMinimal, &Build<PauseMenuMinimalScreen>, ReturnRule::None},
    {kAppStatePauseNoSave, &Build<PauseMenuNoSaveScreen>, ReturnRule::None},
    {kAppStateMultiSetup, &Build<MultiSetupOptionsScreen>, ReturnRule::None},
    {kAppStateKeyConfig, &Build<KeyConfigScreen>, ReturnRule::None},
    {kAppStateFinalCeremony, &Build<FinalCeremonyScreen>, ReturnRule::None},
    {kAppStateGameIntro, &Build<GameIntroScreen>, ReturnRule::None},
    {kAppStateTrainingEnd, &Build<TrainingEndScreen>, ReturnRule::None},
};
// Lookups hand this out by reference, so it has to live as long as the program; its null build is
// what SwitchFrontEndScreen tests.
constexpr FrontEndStateEntry kNoScreen = {0, nullptr, ReturnRule::None};

// The casts are unchecked: screen must be the one the table builds for this state.
void SetReturnState(int32_t state, Screen* screen, int32_t value) {
    switch (state) {
        case kAppStateMatchInfo:
            static_cast<MatchInfoUIScreen*>(screen)->returnState = value;
            break;
        case kAppStateLeagueSetup:
            static_cast<LeagueSetupUIScreen*>(screen)->returnState = value;
            break;
        case kAppStateChampionshipSetup:
            static_cast<ChampionshipSetupUIScreen*>(screen)->returnState = value;
            break;
        case kAppStateAwards:
            static_cast<AwardsUIScreen*>(screen)->returnState = value;
            break;
        // The constructor was given the same value already; this repeats it and changes nothing.
        case kAppStateGameConfig:
            static_cast<GameConfigUIScreen*>(screen)->returnState = value;
            break;
        case kAppStateSaveLoad:
            static_cast<SaveLoadUIScreen*>(screen)->returnState = value;
            break;
        default:
            break;
    }
}

}  // namespace

const FrontEndStateEntry& FindFrontEndState(int32_t state) {
    for (const FrontEndStateEntry& entry : kStates) {
        if (entry.state == state) return entry;
    }
    return kNoScreen;
}

// The kept values are for coming back from a detour. Say match info was opened from the main menu
// and then left for save/load: its return state, the main menu, is kept when it is destroyed. Back
// from save/load the previous state is save/load, so the kept main menu is used; taking the
// previous state would make the two screens return to each other.
int32_t ResolveReturnState(ReturnRule rule, int32_t previous, const FrontEndReturns& kept) {
    switch (rule) {
        case ReturnRule::PreviousOrKeptMatchInfo:
            return previous == kAppStatePauseMinimal || previous == kAppStateSaveLoad ? kept.matchInfo
                                                                                      : previous;
        case ReturnRule::KeptMatchInfo:
            return kept.matchInfo;
        case ReturnRule::PreviousOrKeptGameConfig:
            // Key config is a detour from this screen, as save/load is from match info.
            return previous == kAppStatePauseMinimal || previous == kAppStateKeyConfig ? kept.gameConfig
                                                                                       : previous;
        case ReturnRule::PreviousOrKeptSaveLoad:
            return previous == kAppStatePauseMinimal ? kept.saveLoad : previous;
        case ReturnRule::None:
            break;
    }
    // Only None gets here; SwitchFrontEndScreen uses 0 for that rule without calling.
    return 0;
}

void DestroyCurrentScreen(FrontEndReturns* kept) {
    SingletonSlot& slot = g_GameSingletons[GameSingletons::CurrentScreen];
    // A live screen that someone else destroyed must not be read: only the
    // screen still in the slot gives its return state.
    Screen* current = slot.Get<Screen>();
    if (current && kept) {
        // A new screen may sit where a destroyed one was: the type says
        // whether the address still means the screen that was recorded.
        if (current == kept->liveMatchInfo && typeid(*current) == typeid(MatchInfoUIScreen))
            kept->matchInfo = kept->liveMatchInfo->returnState;
        if (current == kept->liveSaveLoad && typeid(*current) == typeid(SaveLoadUIScreen))
            kept->saveLoad = kept->liveSaveLoad->returnState;
        if (current == kept->liveGameConfig && typeid(*current) == typeid(GameConfigUIScreen))
            kept->gameConfig = kept->liveGameConfig->returnState;
    }
    // The return states had to be read above, since the screen is gone after this.
    slot.Destroy();
    if (kept) {
        // Cleared whether or not they matched, so that no pointer to a destroyed screen is left
        // for the next switch to compare.
        kept->liveMatchInfo = nullptr;
        kept->liveSaveLoad = nullptr;
        kept->liveGameConfig = nullptr;
    }
}

void SwitchFrontEndScreen(FrontEndReturns* kept) {
    DestroyCurrentScreen(kept);

    int32_t state = g_AppContext.appState;
    // The table has no entry for this state, so after the report the switch ends below without a
    // screen.
    if (state == kAppStateClipsViewer) g_AppContext.ReportError("Invalid state detected: GameClipsViewer\n");
    const FrontEndStateEntry& entry = FindFrontEndState(state);
    // The old screen is destroyed by now, so a state without a screen leaves the slot empty.
    if (!entry.build) return;

    // A run without kept states (the batch's) returns as if none were kept yet.
    const FrontEndReturns none;
    // g_PreviousAppState still names the state being left, because OnAppStateChange updates it
    // only after the switch.
    const int32_t returnState = entry.rule != ReturnRule::None
                                    ? ResolveReturnState(entry.rule, g_PreviousAppState, kept ? *kept : none)
                                    : 0;
    Screen* screen = entry.build(returnState);
    if (kept) {
        // Recorded so that DestroyCurrentScreen can recognise the screen when it is left; the
        // casts hold because the table built this type for this state.
        if (state == kAppStateMatchInfo) kept->liveMatchInfo = static_cast<MatchInfoUIScreen*>(screen);
        if (state == kAppStateGameConfig) kept->liveGameConfig = static_cast<GameConfigUIScreen*>(screen);
        if (state == kAppStateSaveLoad) kept->liveSaveLoad = static_cast<SaveLoadUIScreen*>(screen);
    }
    // Set before the first Refresh, so that the screen is never refreshed with an unset return
    // state.
    if (entry.rule != ReturnRule::None) SetReturnState(state, screen, returnState);

    g_GameSingletons[GameSingletons::CurrentScreen].Reset(screen);
    screen->Refresh();
}
