#pragma once
// The original program's dialogs, rebuilt from their decoded templates and
// drawn with the classic widgets in the templates' dialog units.
#include <imgui.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devtools/ResourceDecoders.h"

struct PeResourceList;
struct SDL_Texture;

struct AppIconPixels {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool present = false;
};

extern std::vector<DialogTemplate> g_OriginalDialogs;
extern std::vector<DlgInitEntry> g_DialogInitEntries;
extern AppIconPixels g_AppIconPixels;
extern std::vector<uint16_t> g_OpenDialogIds;

struct DialogControlState {
    uint8_t checked = 0;
    uint8_t disabled = 0;
    int32_t selected = 0;
    char text[128] = {};
};

// Fills the stores from the executable's resources: dialogs, their item
// lists and the APPICON image. Damaged resources are skipped.
void LoadOriginalDialogResources(const PeResourceList& resources);
// Empties the stores, the control states and the open list.
void ResetRebuiltDialogs();

void OpenDialog(uint16_t dialogId);
void DrawOpenDialogs();
bool DrawDialog(const DialogTemplate& dialog);
bool AnyDialogOpen();
const DialogTemplate* FindDialogTemplate(uint16_t dialogId);

// The state of (dialog, control index), created zeroed on first use.
DialogControlState& DialogControlStateAt(uint16_t dialogId, int controlIndex);
DialogControlState& GetDialogControlState(uint16_t dialogId, uint16_t controlId);
// Items filled at run time by a dialog's code.
void SetDialogControlItems(uint16_t dialogId, uint16_t controlId, std::vector<std::string> items);
const std::vector<std::string>* GetDialogControlItems(uint16_t dialogId, uint16_t controlId);
void SetDialogControlFloat(uint16_t dialogId, uint16_t controlId, float value);
void SetDialogControlText(uint16_t dialogId, uint16_t controlId, const char* text);
float GetDialogControlFloat(uint16_t dialogId, uint16_t controlId);
void DisableDialogControls(uint16_t dialogId, const std::vector<uint16_t>& controlIds);
void SelectRadioInGroup(const DialogTemplate& dialog, int index);
const char* DialogName(uint16_t dialogId);

// Pixels of one dialog unit in the current font.
ImVec2 DialogUnitSize();
// 0 left, 0.5 centred, 1 right by the static style.
float StaticTextAlignment(uint32_t style);
void DrawStaticText(const std::string& label, ImVec2 size, uint32_t style);
float FitFontToBox(const std::string& label, ImVec2 size);
SDL_Texture* GetAppIconTexture();
// Before the renderer that holds the icon texture goes.
void ReleaseAppIconTexture();
