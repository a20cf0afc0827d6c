// What the original developer dialogs do: keys (317), physics values (318),
// ratings (320), the camera and animation view (462) and the About box (314).
// The plan editor (319) has a file of its own.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameText.h"
#include "app/core/IniFile.h"
#include "app/core/Preferences.h"
#include "behaviours/CameraItemSupport.h"
#include "devtools/DebugWindow.h"
#include "devtools/OriginalMenu.h"
#include "devtools/PlanEditor.h"
#include "devtools/RebuiltDialogs.h"
#include "plans/DecisionTerms.h"
#include "plans/actions/ActionTerms.h"
#include "scene/CameraObject.h"
#include "scene/DeviceObjects.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

// Moves values between the developer dialogs' control states and the live game variables.
// InitDialog copies the current values into the controls, the selection and check handlers adjust
// them while the dialog is open, and OnDialogButton calls ApplyDialog to write them back on OK.
// Init has to come before Apply, since Apply takes whatever the controls hold. Two edits do not
// wait for OK: the key dialog works in the first ten slots of g_OriginalMenuState, and the ratings
// dialog stores a number as soon as another rating is picked. Scene objects are looked up afresh
// on each use, because there may be no scene.
RatingsSelection g_RatingsDialogSelection;

// The codes are Win32 virtual-key codes. An item's place in the key combo is its row here, so the
// order ties names to codes. Keys such as k, l, u, v and w have no row; a binding to one of them
// (75 for k) shows as no selection.
const KeyNameRow KeyNameTable[kKeyNameCount] = {
    {"Up Arrow", 38},
    {"Down Arrow", 40},
    {"Left Arrow", 37},
    {"Right Arrow", 39},
    {"Enter Key", 13},
    {"Esc Key", 27},
    {"Tab Key", 9},
    {"Space Bar", 32},
    {"Left Mouse Button", 1},
    {"Right Mouse Button", 2},
    {"F1", 112},
    {"F2", 113},
    {"F3", 114},
    {"F4", 115},
    {"F5", 116},
    {"F6", 117},
    {"F7", 118},
    {"F8", 119},
    {"F9", 120},
    {"F10", 121},
    {"F11", 122},
    {"F12", 123},
    {"a", 65},
    {"b", 66},
    {"c", 67},
    {"d", 68},
    {"e", 69},
    {"f", 70},
    {"g", 71},
    {"h", 72},
    {"i", 73},
    {"j", 74},
    {"m", 77},
    {"n", 78},
    {"o", 79},
    {"p", 80},
    {"q", 81},
    {"r", 82},
    {"s", 83},
    {"t", 84},
    {"x", 88},
    {"y", 89},
    {"z", 90},
    {"NUMPAD 0", 96},
    {"NUMPAD 1", 97},
    {"NUMPAD 2", 98},
    {"NUMPAD 3", 99},
    {"NUMPAD 4", 100},
    {"NUMPAD 5", 101},
    {"NUMPAD 6", 102},
    {"NUMPAD 7", 103},
    {"NUMPAD 8", 104},
    {"NUMPAD 9", 105},
    {"Decimal Point", 110},
    {"Plus", 107},
    {"Minus", 109},
    {"*", 106},
    {"/", 111},
    {"UnMapped", 0},
};

// The position r is the rating's index: RatingValuePointer reads ratings.values[r + 1], so
// Stamina, at 1, is values[2]. Inserting or moving a name shifts the value behind the others. The
// list must fill the declared count, because Names cannot make a string from a leftover null
// entry.
const char* const PlayerRatingNames[kPlayerRatingNameCount] = {
    "WeightClass",
    "Stamina",
    "Checking",
    "Balance",
    "Speed",
    "ShotPower",
    "ShotAccuracy",
    "PassAccuracy",
    "OffensiveAbility",
    "LongShotEnable",
    "Immunity",
    "LongPassEnable",
    "MultiPointSpread",
    "RokHandling",
    "ArmoryRange",
    "Damage",
    "Gender",
    "Speedburst0a",
    "Speedburst0b",
    "Speedburst1a",
    "Speedburst1b",
    "Speedburst2a",
    "Speedburst2b",
    "Speedburst3a",
    "Speedburst3b",
    "Speedburst4a",
    "Speedburst4b",
    "Bungee0",
    "Bungee1",
    "Bungee2",
    "Pass0",
    "Pass1",
    "Pass2",
    "WinCloseFreeRok",
    "LoseCloseFreeRok",
    "WinFarFreeRok",
    "LoseFarFreeRok",
    "WinOffWingJob",
    "LoseOffWingJob",
    "Multiplier0",
    "Multiplier1",
    "Turnstile0",
    "Turnstile1",
    "Killball0",
    "Killball1",
    "Randomize0",
    "Randomize1",
    "Fighting0",
    "Fighting1",
    "Fighting2",
    "Fighting3",
    "Fighting4",
    "FlyingRepetoire",
    "HalfpipeRepetoire",
    "CarryRokThrowDist",
    "WinCarryRokRegroupDist",
    "LoseCarryRokRegroupDist",
    "WinAggressionOnOthers",
    "LoseAggressionOnOthers",
    "SubOutDamage",
    "SubInDamage",
    "MultiplierRange",
    "MinSubIn",
};
// Takes the place of the player names for objects 4 and up, over the same values array and with
// the same offset of one: ReactionTime, at 2, is values[3].
const char* const GoalieRatingNames[kGoalieRatingNameCount] = {
    "WeightClass",    "Strength",        "ReactionTime", "Balance",  "Speed",    "PassAccuracy",
    "Intelligence",   "UnderPressure",   "SaveRight",    "SaveLeft", "SaveHigh", "SaveLow",
    "ShieldBlocking", "CatchingAbility", "Aggression",   "Overall",
};

namespace {

// The same numbers as Win32's IDOK and IDCANCEL, so they mean the same in each dialog that
// OnDialogButton handles.
constexpr uint16_t kIdOk = 1;
constexpr uint16_t kIdCancel = 2;
constexpr int kKeyboardObjectId = 86;

// The position is the scene object id handed to RatingValuePointer, so the two goalies must stay
// at 4 and 5.
constexpr const char* kRatingsObjectNames[] = {"RAM (Dr 0)",         "ROM (Dr 1)",
                                               "Snake Eyes (Dr 2)",  "Crash Bug (Dr 3)",
                                               "Tempura (N Goalie)", "Ace High (S Goalie)"};

// Dialogs whose resource lacks a control their code needs are said so once.
bool Usable(uint16_t dialogId, std::initializer_list<uint16_t> controls) {
    if (DialogHasControls(dialogId, controls)) return true;
    static std::set<uint16_t> told;
    // insert reports true only for an id not yet in the set, so handlers can ask repeatedly while
    // the log gets one line per dialog.
    if (told.insert(dialogId).second)
        SDL_Log("Dialog %u lacks a control its code needs; its handlers leave it alone.", dialogId);
    return false;
}

DialogControlState& State(uint16_t dialogId, uint16_t controlId) {
    return GetDialogControlState(dialogId, controlId);
}

std::vector<std::string> Names(const char* const* names, size_t count) {
    return std::vector<std::string>(names, names + count);
}

// --- 317 keyboard configuration ---------------------------------------------
constexpr uint16_t kKeys = 317;

// Brings the key combo and the defaults box in line with the ten working slots. The first row with
// the slot's code wins; a code without a row gives -1, no selection. With action 0 holding 38, row
// 0, "Up Arrow", is selected.
void RefreshKeyDialog() {
    const int action = State(kKeys, 1008).selected;
    if (action >= 0 && action < 10) {
        int row = -1;
        for (int i = 0; i < kKeyNameCount && row < 0; ++i)
            if (KeyNameTable[i].code == g_OriginalMenuState[action]) row = i;
        State(kKeys, 1009).selected = row;
    }
    // One slot that differs from the default table is enough to clear the box.
    bool defaults = true;
    for (int i = 0; i < 10; ++i)
        defaults &= g_OriginalMenuState[i] == static_cast<int32_t>(kDefaultKeyTable[i]);
    State(kKeys, 1021).checked = defaults;
}

void InitKeyDialog() {
    uint32_t keys[10];
    CurrentKeyBindings(keys);
    // Slots 0 to 9 are the dialog's working copy, reloaded on each opening, which drops edits left
    // by a cancelled one. Slots 10 and 11 hold the menu's camera and window choices, so these
    // loops must stop at ten.
    for (int i = 0; i < 10; ++i) g_OriginalMenuState[i] = static_cast<int32_t>(keys[i]);
    if (!Usable(kKeys, {1008, 1009})) return;
    SetDialogControlItems(kKeys, 1008, Names(KeyBindingNames, kKeyBindingCount));
    std::vector<std::string> keyNames;
    for (const KeyNameRow& row : KeyNameTable) keyNames.emplace_back(row.name);
    SetDialogControlItems(kKeys, 1009, std::move(keyNames));
    // An action has to be selected before RefreshKeyDialog runs, because the refresh looks up the
    // key of the selected action.
    State(kKeys, 1008).selected = 0;
    State(kKeys, 1050).checked = 1;
    RefreshKeyDialog();
    DisableDialogControls(kKeys, {1014, 1015, 1020, 1050, 1052, 1011, 1012});
}

// Picking a key (1009) rebinds the selected action; picking an action (1008) changes no binding
// and only lets the refresh show its key. With action 4 selected, item 22 is "a", so slot 4
// becomes 65.
void OnKeyDialogSelection(uint16_t control, int item) {
    const int action = State(kKeys, 1008).selected;
    if (control == 1009 && action >= 0 && action < 10 && item >= 0 && item < kKeyNameCount)
        g_OriginalMenuState[action] = KeyNameTable[item].code;
    RefreshKeyDialog();
}

// Hands the working keys to the match keyboard if there is one and stops there; otherwise it
// updates the stored table and the ini file itself. The local array holds ten keys, so
// kKeyBindingCount must not exceed ten.
void ApplyKeyDialog() {
    uint32_t keys[10];
    for (int i = 0; i < 10; ++i) keys[i] = static_cast<uint32_t>(g_OriginalMenuState[i]);
    Sceneman* scene = TheSceneman();
    if (auto* keyboard =
            scene ? dynamic_cast<KeyboardDeviceObj*>(scene->GetObject(kKeyboardObjectId)) : nullptr) {
        keyboard->SetKeyBindings(keys, kKeyBindingCount);
        return;
    }
    std::vector<IniSetting> settings;
    for (int i = 0; i < kKeyBindingCount; ++i) {
        g_KeyBindings[i] = keys[i];
        // The key goes through int32_t so that the file gets a signed number: 0xFFFFFFFF is
        // written as -1, not 4294967295.
        settings.push_back({"Keys", KeyBindingNames[i], std::to_string(static_cast<int32_t>(keys[i]))});
    }
    WriteIniSettings(settings);
}

// --- 318 physics values -----------------------------------------------------
constexpr uint16_t kPhysics = 318;
struct PhysicsField {
    uint16_t control;
    float* value;
};
// Each row points at the live variable, so opening the dialog reads it and OK writes it with no
// copy between. The control ids follow no order; a new row also needs its id in PhysicsUsable.
constexpr PhysicsField kPhysicsFields[] = {
    {1017, &g_PhysicsTuning[0]}, {1018, &g_PhysicsTuning[1]}, {1019, &g_PhysicsTuning[2]},
    {1022, &g_PhysicsTuning[3]}, {1037, &g_TuningV2[0]},      {1041, &g_TuningV2[1]},
    {1023, &g_TuningV2[2]},      {1024, &g_TuningV2[3]},      {1044, &g_TuningV2[4]},
};

bool PhysicsUsable() {
    return Usable(kPhysics, {1017, 1018, 1019, 1022, 1037, 1041, 1023, 1024, 1044});
}

void InitPhysicsDialog() {
    if (!PhysicsUsable()) return;
    for (const PhysicsField& f : kPhysicsFields) SetDialogControlFloat(kPhysics, f.control, *f.value);
    State(kPhysics, 1038).checked = g_StaminaEnabled != 0;
    State(kPhysics, 1054).checked = g_TuningV2Flag;
}

// Checks the controls again before writing, so that a dialog lacking one of the fields leaves all
// the tuning values as they were.
void ApplyPhysicsDialog() {
    if (!PhysicsUsable()) return;
    for (const PhysicsField& f : kPhysicsFields) *f.value = GetDialogControlFloat(kPhysics, f.control);
}

// --- 320 ratings --------------------------------------------------------------
constexpr uint16_t kRatings = 320;

void FillRatingNames(int object) {
    SetDialogControlItems(kRatings, 1060,
                          object >= 4 ? Names(GoalieRatingNames, kGoalieRatingNameCount)
                                      : Names(PlayerRatingNames, kPlayerRatingNameCount));
}

// Clears the box first: with no scene, no such player or an index out of range there is no value
// to show, and the previous rating's number would otherwise stay.
void ShowRating(int i, int r) {
    SetDialogControlText(kRatings, 1059, "");
    if (const float* value = RatingValuePointer(i, r)) SetDialogControlFloat(kRatings, 1059, *value);
}

void StoreRating(int i, int r) {
    if (float* value = RatingValuePointer(i, r)) *value = GetDialogControlFloat(kRatings, 1059);
}

void InitRatingsDialog() {
    if (!Usable(kRatings, {1055, 1059, 1060})) return;
    SetDialogControlItems(kRatings, 1055, Names(kRatingsObjectNames, std::size(kRatingsObjectNames)));
    FillRatingNames(0);
    State(kRatings, 1055).selected = 0;
    State(kRatings, 1060).selected = 0;
    g_RatingsDialogSelection = {0, 0};
    ShowRating(0, 0);
}

// Changing the object swaps the list of names but leaves the number box and the remembered
// selection alone; picking a rating moves both.
void OnRatingsSelection(uint16_t control, int item) {
    if (control == 1055) {
        FillRatingNames(item);
        const std::vector<std::string>* names = GetDialogControlItems(kRatings, 1060);
        DialogControlState& rating = State(kRatings, 1060);
        // The index carries over if the new list is long enough. Going from rating 40 of a player
        // to a goalie, with sixteen names, leaves nothing selected.
        if (names && rating.selected >= static_cast<int>(names->size())) rating.selected = -1;
    } else if (control == 1060) {
        // The box still holds the number of the rating being left, so it is stored under the old
        // selection before that is replaced. In the other order it would land in the newly picked
        // rating.
        StoreRating(g_RatingsDialogSelection.object, g_RatingsDialogSelection.rating);
        g_RatingsDialogSelection = {State(kRatings, 1055).selected, item};
        ShowRating(g_RatingsDialogSelection.object, g_RatingsDialogSelection.rating);
    }
}

void ApplyRatingsDialog() {
    if (!Usable(kRatings, {1055, 1059, 1060})) return;
    StoreRating(State(kRatings, 1055).selected, State(kRatings, 1060).selected);
}

// --- 462 animation peek -------------------------------------------------------
constexpr uint16_t kPeek = 462;
// The tuning values and switches the camera items and plans read.
struct TrackingField {
    uint16_t control;
    float* value;
};
const TrackingField kTrackingFields[] = {
    {1193, &g_CameraLookHeight},
    {1197, &g_CameraAimHeight},
    {1198, &g_CameraNormalLift},
    {1200, &g_CameraPullGain},
};
struct SwitchField {
    uint16_t control;
    uint8_t* value;
};
const SwitchField kSwitchFields[] = {
    {1208, &g_CameraChaseVariant},
    {1195, &g_TrajectoryAimOn},
    {1196, &g_PlanSwitch},
};

// Null without a scene, without the object, or when the object is not a CameraObject, so callers
// must test the result.
CameraObject* MainCameraObject() {
    Sceneman* scene = TheSceneman();
    return scene ? dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId)) : nullptr;
}

// One vector in three consecutive controls starting at first: 1205 stands for 1205, 1206 and 1207.
// The function returns the address of three adjacent floats inside the camera, or null when there
// is none, and both loops over the table then skip that vector.
struct CameraVector {
    uint16_t first;
    float* (*values)(CameraObject&);
};
// The position, the vector the camera keeps by reference and the velocity.
constexpr CameraVector kCameraVectorFields[] = {
    {1205, [](CameraObject& c) { return c.GetPosition(); }},
    {1209, [](CameraObject& c) { return c.viewOffset; }},
    {1214, [](CameraObject& c) -> float* { return c.GetMotion() ? &c.GetMotion()->velocity.x : nullptr; }},
};

void InitAnimationPeekDialog() {
    if (!Usable(kPeek, {1193, 1197, 1198, 1200, 1199})) return;
    for (const TrackingField& f : kTrackingFields) SetDialogControlFloat(kPeek, f.control, *f.value);
    SetDialogControlFloat(kPeek, 1199, g_CameraSmoothing);
    for (const SwitchField& f : kSwitchFields) State(kPeek, f.control).checked = *f.value != 0;
    if (Sceneman* scene = TheSceneman()) {
        // Six objects fill two adjacent blocks of controls, 1128 to 1133 and 1134 to 1139. A
        // seventh would run from the first block into the second.
        for (int k = 0; k <= 5; ++k) {
            EngineObject* object = scene->GetObject(k);
            if (!object) continue;
            const AnimDB* now = object->GetAnimPlayer().assembly;
            // strnlen keeps the read inside the name array even if it has no terminator. The
            // converted string is a temporary that lives until this call ends, so its pointer must
            // not be kept.
            SetDialogControlText(
                kPeek, static_cast<uint16_t>(1128 + k),
                now ? GameTextToUtf8(std::string_view(now->name, strnlen(now->name, sizeof now->name)))
                          .c_str()
                    : "");
            // The animation player keeps no record of the assembly before.
            SetDialogControlText(kPeek, static_cast<uint16_t>(1134 + k), "");
        }
    }
    if (CameraObject* camera = MainCameraObject()) {
        for (const CameraVector& v : kCameraVectorFields) {
            const float* values = v.values(*camera);
            for (int j = 0; j < 3 && values; ++j)
                SetDialogControlFloat(kPeek, static_cast<uint16_t>(v.first + j), values[j]);
        }
        SetDialogControlFloat(kPeek, 1194, camera->trackDistance);
    }
}

void ApplyAnimationPeekDialog() {
    if (!Usable(kPeek, {1193, 1197, 1198, 1200, 1199})) return;
    for (const TrackingField& f : kTrackingFields) *f.value = GetDialogControlFloat(kPeek, f.control);
    const float smoothing = GetDialogControlFloat(kPeek, 1199);
    // An unchanged number skips the call, so the camera's smoothing windows are not recomputed for
    // the current frame rate.
    if (smoothing != g_CameraSmoothing) SetCameraSmoothing(smoothing);
    for (const SwitchField& f : kSwitchFields) *f.value = State(kPeek, f.control).checked;
    if (CameraObject* camera = MainCameraObject()) {
        for (const CameraVector& v : kCameraVectorFields) {
            float* values = v.values(*camera);
            for (int j = 0; j < 3 && values; ++j)
                values[j] = GetDialogControlFloat(kPeek, static_cast<uint16_t>(v.first + j));
        }
        camera->trackDistance = GetDialogControlFloat(kPeek, 1194);
    }
}

}  // namespace

// False when the dialog has no template at all, and false at the first id that no control carries.
bool DialogHasControls(uint16_t dialogId, std::initializer_list<uint16_t> controlIds) {
    const DialogTemplate* dialog = FindDialogTemplate(dialogId);
    if (!dialog) return false;
    for (uint16_t id : controlIds) {
        if (std::none_of(dialog->controls.begin(), dialog->controls.end(),
                         [id](const DialogControl& c) { return c.id == id; }))
            return false;
    }
    return true;
}

// Turns a missing list, a negative index or one past the end into -1: index 5 in a list of five
// items is already outside.
int ValidSelection(uint16_t dialogId, uint16_t controlId) {
    const std::vector<std::string>* items = GetDialogControlItems(dialogId, controlId);
    const int selected = GetDialogControlState(dialogId, controlId).selected;
    return items && selected >= 0 && selected < static_cast<int>(items->size()) ? selected : -1;
}

// Truncates, then limits to 1 through 25: 7.9 gives 7, 0.5 gives 0 and so 1, and 30 gives 25.
int SmoothingWindowLength(float v) {
    const int n = static_cast<int>(v);
    return std::clamp(n, 1, 25);
}

// Keeps the value even without a camera, then turns it into window lengths from the last frame
// rate. At 30 frames, x = 1 gives 15 for position and 12 for direction; x = 2 gives 30, cut to 25,
// and 24.
void SetCameraSmoothing(float x) {
    g_CameraSmoothing = x;
    CameraObject* camera = MainCameraObject();
    if (!camera) return;
    const float f = static_cast<float>(g_LastFrameRate);
    camera->SetPositionSmoothing(SmoothingWindowLength(x * f / 2));
    camera->SetDirectionSmoothing(SmoothingWindowLength(0.4f * x * f));
}

// Points into the live player, so a write takes effect at once and the pointer should not be kept.
// The limit on r depends on i, as goalies have the shorter list.
float* RatingValuePointer(int i, int r) {
    Sceneman* scene = TheSceneman();
    if (!scene || i < 0 || r < 0) return nullptr;
    const int count = i >= 4 ? kGoalieRatingNameCount : kPlayerRatingNameCount;
    if (r >= count) return nullptr;
    auto* player = dynamic_cast<PlayerObject*>(scene->GetObject(i));
    return player ? &player->ratings.values[r + 1] : nullptr;
}

void InitDialog(uint16_t dialogId) {
    switch (dialogId) {
        case kKeys:
            InitKeyDialog();
            break;
        case kPhysics:
            InitPhysicsDialog();
            break;
        case kPlanEditorDialog:
            InitPlanEditorDialog();
            break;
        case kRatings:
            InitRatingsDialog();
            break;
        case kPeek:
            InitAnimationPeekDialog();
            break;
        default:
            break;
    }
}

// The plan editor has no case here: OK on it writes nothing, and its own buttons go through
// PlanEditorButton.
void ApplyDialog(uint16_t dialogId) {
    switch (dialogId) {
        case kKeys:
            if (Usable(kKeys, {1008, 1009})) ApplyKeyDialog();
            break;
        case kPhysics:
            ApplyPhysicsDialog();
            break;
        case kRatings:
            ApplyRatingsDialog();
            break;
        case kPeek:
            ApplyAnimationPeekDialog();
            break;
        default:
            break;
    }
}

// Returns true for OK, Cancel and the two About buttons 1031 and 1032, false for the rest. OK and
// Cancel are tested first, so no dialog's own branch sees those ids.
bool OnDialogButton(uint16_t dialogId, uint16_t controlId) {
    if (controlId == kIdOk) {
        ApplyDialog(dialogId);
        return true;
    }
    if (controlId == kIdCancel) return true;
    if (dialogId == kPlanEditorDialog) {
        PlanEditorButton(controlId);
        return false;
    }
    if (dialogId == 314) {
        if (controlId == 1032) {
            // The previous state is set to the match whatever the state was before, and only then
            // does the application go to the lobby.
            g_PreviousAppState = kAppStateMatch;
            g_AppContext.appState = kAppStateLobby;
            return true;
        }
        return controlId == 1031;
    }
    return false;
}

void OnDialogSelection(uint16_t dialogId, uint16_t controlId, int item) {
    // The item must be one the combo lists: a resource may carry fewer.
    const std::vector<std::string>* items = GetDialogControlItems(dialogId, controlId);
    // The handlers use item as an index into their tables, so an index outside the list stops
    // here, as does a control without a list.
    if (!items || item < 0 || item >= static_cast<int>(items->size())) return;
    switch (dialogId) {
        case kKeys:
            if (Usable(kKeys, {1008, 1009})) OnKeyDialogSelection(controlId, item);
            break;
        case kPlanEditorDialog:
            OnPlanEditorSelection(controlId);
            break;
        case kRatings:
            if (Usable(kRatings, {1055, 1059, 1060})) OnRatingsSelection(controlId, item);
            break;
        default:
            break;
    }
}

// A change in either direction loads the defaults, so clearing the box while the defaults are
// shown ticks it again. Only the working slots change; the bindings wait for OK.
void OnDialogCheckChanged(uint16_t dialogId, uint16_t controlId) {
    if (dialogId != kKeys || controlId != 1021 || !Usable(kKeys, {1008, 1009})) return;
    for (int i = 0; i < 10; ++i) g_OriginalMenuState[i] = static_cast<int32_t>(kDefaultKeyTable[i]);
    RefreshKeyDialog();
}
