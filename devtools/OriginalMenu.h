#pragma once
// The original menu bar rebuilt from the executable's APPMENU resource, the
// commands behind its entries, and what the original developer dialogs do
// when they open, change and close.
#include <cstdint>
#include <vector>

#include "devtools/ResourceDecoders.h"

struct PeResourceList;

extern std::vector<MenuItem> g_AppMenu;
// 0..9 the keys dialog 317 edits, 10 the camera-mode command, 11 the
// window-size command.
extern int32_t g_OriginalMenuState[12];
extern uint8_t g_GoaliesActive;
struct RatingsSelection {
    int32_t object = 0, rating = 0;
};
extern RatingsSelection g_RatingsDialogSelection;

constexpr uint32_t kDefaultKeyTable[10] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69};
struct KeyNameRow {
    const char* name;
    int32_t code;
};
constexpr int kKeyNameCount = 59;
extern const KeyNameRow KeyNameTable[kKeyNameCount];
constexpr int kPlayerRatingNameCount = 63;
constexpr int kGoalieRatingNameCount = 16;
extern const char* const PlayerRatingNames[kPlayerRatingNameCount];
extern const char* const GoalieRatingNames[kGoalieRatingNameCount];

// Once per run: the menu, dialogs, dialog items, icon and version texts.
void LoadOriginalResources(const PeResourceList& resources);
bool OriginalResourcesLoaded();
// Back to a run that has read nothing (tests).
void ResetOriginalMenu();

// Inside the overlay's menu bar: the original menus, then "Dialogs".
void ShowDialogsMenu();
void DrawAppMenu(const std::vector<MenuItem>& items, bool inMenuBar);
bool MenuCommandChecked(const MenuItem& item);
bool MenuCommandEnabled(const MenuItem& item);
void RunMenuCommand(uint16_t id);

// The dialogs' own code, called by the rebuilt dialogs.
void InitDialog(uint16_t dialogId);
void ApplyDialog(uint16_t dialogId);
// True when the dialog closes.
bool OnDialogButton(uint16_t dialogId, uint16_t controlId);
void OnDialogSelection(uint16_t dialogId, uint16_t controlId, int item);
void OnDialogCheckChanged(uint16_t dialogId, uint16_t controlId);

// Whether the dialog's template holds every one of the controls; a dialog
// whose resource lacks one is left alone by its handlers.
bool DialogHasControls(uint16_t dialogId, std::initializer_list<uint16_t> controlIds);
// The selected item of a combo when it is one of its items, else -1.
int ValidSelection(uint16_t dialogId, uint16_t controlId);

void SetCameraSmoothing(float x);
int SmoothingWindowLength(float v);
// The value rating r of the object with id i is kept in, or null.
float* RatingValuePointer(int i, int r);
