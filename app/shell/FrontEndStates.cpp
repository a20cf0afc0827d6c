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

int32_t g_MatchInfoReturnState = 0;
int32_t g_SaveLoadReturnState = 0;
int32_t g_GameConfigReturnState = 0;

namespace {

// The screens of each kind whose return state is kept, while they live.
MatchInfoUIScreen* g_LiveMatchInfo = nullptr;
SaveLoadUIScreen* g_LiveSaveLoad = nullptr;
GameConfigUIScreen* g_LiveGameConfig = nullptr;

template <class T>
Screen* Build() {
    return new T;
}

constexpr FrontEndStateEntry kStates[] = {
    {3, &Build<LobbyScreen>, ReturnRule::None},
    {4, &Build<MainMenuScreen>, ReturnRule::None},
    {5, &Build<TournamentSetupUIScreen>, ReturnRule::None},
    {6, &Build<HeadToHeadSetupUIScreen>, ReturnRule::None},
    {7, &Build<MatchInfoUIScreen>, ReturnRule::PreviousOrKeptMatchInfo},
    {8, &Build<LeagueSetupUIScreen>, ReturnRule::KeptMatchInfo},
    {9, &Build<ChampionshipSetupUIScreen>, ReturnRule::KeptMatchInfo},
    {11, &Build<AwardsUIScreen>, ReturnRule::KeptMatchInfo},
    {12, &Build<GameConfigUIScreen>, ReturnRule::PreviousOrKeptGameConfig},
    {13, &Build<SaveLoadUIScreen>, ReturnRule::PreviousOrKeptSaveLoad},
    {16, &Build<DromeExteriorScreen>, ReturnRule::None},
    {17, &Build<JumbotronScreen>, ReturnRule::None},
    {18, &Build<PauseMenuFullScreen>, ReturnRule::None},
    {19, &Build<PauseMenuMinimalScreen>, ReturnRule::None},
    {20, &Build<PauseMenuNoSaveScreen>, ReturnRule::None},
    {23, &Build<MultiSetupOptionsScreen>, ReturnRule::None},
    {25, &Build<KeyConfigScreen>, ReturnRule::None},
    {26, &Build<FinalCeremonyScreen>, ReturnRule::None},
    {27, &Build<GameIntroScreen>, ReturnRule::None},
    {28, &Build<TrainingEndScreen>, ReturnRule::None},
};
constexpr FrontEndStateEntry kNoScreen = {0, nullptr, ReturnRule::None};

void SetReturnState(int32_t state, Screen* screen, int32_t value) {
    switch (state) {
        case 7:
            static_cast<MatchInfoUIScreen*>(screen)->returnState = value;
            break;
        case 8:
            static_cast<LeagueSetupUIScreen*>(screen)->returnState = value;
            break;
        case 9:
            static_cast<ChampionshipSetupUIScreen*>(screen)->returnState = value;
            break;
        case 11:
            static_cast<AwardsUIScreen*>(screen)->returnState = value;
            break;
        case 12:
            static_cast<GameConfigUIScreen*>(screen)->returnState = value;
            break;
        case 13:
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

int32_t ResolveReturnState(ReturnRule rule, int32_t previous) {
    switch (rule) {
        case ReturnRule::PreviousOrKeptMatchInfo:
            return previous == 19 || previous == 13 ? g_MatchInfoReturnState : previous;
        case ReturnRule::KeptMatchInfo:
            return g_MatchInfoReturnState;
        case ReturnRule::PreviousOrKeptGameConfig:
            return previous == 19 || previous == 25 ? g_GameConfigReturnState : previous;
        case ReturnRule::PreviousOrKeptSaveLoad:
            return previous == 19 ? g_SaveLoadReturnState : previous;
        case ReturnRule::None:
            break;
    }
    return 0;
}

void DestroyCurrentScreen() {
    SingletonSlot& slot = g_GameSingletons[GameSingletons::CurrentScreen];
    // A live screen that someone else destroyed must not be read: only the
    // screen still in the slot gives its return state.
    Screen* current = slot.Get<Screen>();
    if (current) {
        // A new screen may sit where a destroyed one was: the type says
        // whether the address still means the screen that was recorded.
        if (current == g_LiveMatchInfo && typeid(*current) == typeid(MatchInfoUIScreen))
            g_MatchInfoReturnState = g_LiveMatchInfo->returnState;
        if (current == g_LiveSaveLoad && typeid(*current) == typeid(SaveLoadUIScreen))
            g_SaveLoadReturnState = g_LiveSaveLoad->returnState;
        if (current == g_LiveGameConfig && typeid(*current) == typeid(GameConfigUIScreen))
            g_GameConfigReturnState = g_LiveGameConfig->returnState;
    }
    slot.Destroy();
    g_LiveMatchInfo = nullptr;
    g_LiveSaveLoad = nullptr;
    g_LiveGameConfig = nullptr;
}

void SwitchFrontEndScreen() {
    DestroyCurrentScreen();

    int32_t state = g_AppContext.appState;
    if (state == 10) g_AppContext.ReportError("Invalid state detected: GameClipsViewer\n");
    const FrontEndStateEntry& entry = FindFrontEndState(state);
    if (!entry.build) return;

    Screen* screen = entry.build();
    if (state == 7) g_LiveMatchInfo = static_cast<MatchInfoUIScreen*>(screen);
    if (state == 12) g_LiveGameConfig = static_cast<GameConfigUIScreen*>(screen);
    if (state == 13) g_LiveSaveLoad = static_cast<SaveLoadUIScreen*>(screen);
    if (entry.rule != ReturnRule::None)
        SetReturnState(state, screen, ResolveReturnState(entry.rule, g_PreviousAppState));

    g_GameSingletons[GameSingletons::CurrentScreen].Reset(screen);
    screen->Refresh();
}
