/*
 * Rebuilds the application menu from the executable's resources and carries out its commands.
 * LoadOriginalResources decodes the menu and dialogs once; ShowDialogsMenu then draws the tree
 * each time it is called, asking MenuCommandChecked and MenuCommandEnabled about each command and
 * passing a chosen one to RunMenuCommand. Ticks for the camera mode and window size come from the
 * last two slots of g_OriginalMenuState, whose first ten are the key dialog's working keys.
 * ResetOriginalMenu returns to the start state and permits another load.
 */
#include "devtools/OriginalMenu.h"

#include <SDL3/SDL.h>
#include <imgui.h>

#include <string>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/PeResources.h"
#include "app/core/RenderToggles.h"
#include "devtools/ClassicWidgets.h"
#include "devtools/RebuiltDialogs.h"
#include "frontend/InfoBar.h"
#include "render/TextureMap.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

std::vector<MenuItem> g_AppMenu;
// Ten key codes, then the ticked camera command (123) and the ticked window size command (4).
// ResetOriginalMenu repeats these numbers, so change both together.
int32_t g_OriginalMenuState[12] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69, 123, 4};
uint8_t g_GoaliesActive = 1;

namespace {

bool g_ResourcesLoaded = false;

// Win32 menu flag bits as the decoded template carries them; they decide only for commands without
// a case of their own.
constexpr uint16_t kMenuGrayed = 0x1;
constexpr uint16_t kMenuChecked = 0x8;
constexpr int kCameraModeSlot = 10;
constexpr int kWindowSizeSlot = 11;
constexpr int kCameraModeMessage = 30;
constexpr uint16_t kAboutDialog = 314;

bool SceneExists() {
    return TheSceneman() != nullptr;
}

bool TextureLibraryLoaded() {
    return g_RenderToggles.textureLibraryLoaded;
}

// The tick moves only when there is a camera to receive the message, so without one the menu keeps
// showing the earlier mode.
void SetCameraMode(uint16_t command, int value) {
    Sceneman* scene = TheSceneman();
    if (!scene || !scene->GetObject(kMainCameraId)) return;
    scene->PostSceneMessage(kMainCameraId, kCameraModeMessage, value, kNoObject, 0);
    g_OriginalMenuState[kCameraModeSlot] = command;
}

// The tick moves only if SDL reports success, so a refused size leaves the old one marked.
void SetWindowSize(uint16_t command, int width, int height) {
    if (g_MainWindow && SDL_SetWindowSize(g_MainWindow, width, height))
        g_OriginalMenuState[kWindowSizeSlot] = command;
}

// One flag stands for both goalies, so it flips after the loop; flipping it inside would remove
// one and activate the other.
void ToggleGoalies() {
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    for (int id : {4, 5}) {
        if (g_GoaliesActive)
            scene->RemoveFromActiveList(id);
        else
            scene->ActivateObject(id);
    }
    g_GoaliesActive = !g_GoaliesActive;
}

// Asks for the close through the event queue, so it arrives like a click on the window's close
// button. SDL copies the event, so the local one may go out of scope.
void Quit() {
    if (AudioMgr* audio = TheAudioMgr()) audio->StopMusic();
    SDL_Event event{};
    event.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    event.window.windowID = g_MainWindow ? SDL_GetWindowID(g_MainWindow) : 0;
    SDL_PushEvent(&event);
}

// The totals are cleared on switching either way, so a new count never mixes with figures from an
// earlier one.
void ToggleFrameCounter() {
    g_FpsCounter.enabled = !g_FpsCounter.enabled;
    g_FpsCounter.drawnFrames = g_FpsCounter.steps = g_FpsCounter.timedSections = 0;
    g_FpsCounter.drawTimeTotal = g_FpsCounter.updateTimeTotal = 0;
}

// The About box shows the version block's value for the key its text names.
void FillVersionTexts(std::span<const uint8_t> version) {
    for (DialogTemplate& dialog : g_OriginalDialogs) {
        if (dialog.id != kAboutDialog) continue;
        for (DialogControl& control : dialog.controls) {
            if (control.id < 1000 || control.id > 1004) continue;
            if (std::optional<std::string> value = LookUpVersionString(version, control.text))
                control.text = *value;
        }
    }
}

}  // namespace

void LoadOriginalResources(const PeResourceList& resources) {
    if (g_ResourcesLoaded) return;
    // Set before any decoding, so a failed load is not tried again until ResetOriginalMenu clears
    // it.
    g_ResourcesLoaded = true;
    // The dialogs must be loaded before FillVersionTexts, which edits their controls in place.
    LoadOriginalDialogResources(resources);
    std::span<const uint8_t> version;
    for (const PeResourceEntry& entry : resources.entries) {
        if (entry.type == int32_t(kResourceTypeVersion)) {
            version = entry.data;
        } else if (entry.type == int32_t(kResourceTypeMenu) && entry.name == "APPMENU") {
            MenuDecodeResult menu = DecodeMenuTemplate(entry.data);
            // A menu that fails to decode leaves g_AppMenu as it was.
            if (menu.ok) g_AppMenu = std::move(menu.items);
        }
    }
    // Done after the loop, so the version entry may come before or after the menu. Each matched
    // control text is replaced by its value, and the key it held is lost.
    if (!version.empty()) FillVersionTexts(version);
}

bool OriginalResourcesLoaded() {
    return g_ResourcesLoaded;
}

void ResetOriginalMenu() {
    g_ResourcesLoaded = false;
    g_AppMenu.clear();
    const int32_t initial[12] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69, 123, 4};
    std::copy(std::begin(initial), std::end(initial), g_OriginalMenuState);
    g_GoaliesActive = 1;
    g_NoPeriodEnd = false;
    ResetRebuiltDialogs();
}

void ShowDialogsMenu() {
    DrawAppMenu(g_AppMenu, true);
    if (!ClassicBeginMenu("Dialogs", true)) return;
    if (g_OriginalDialogs.empty()) {
        ImGui::TextDisabled("No TORVEX.EXE beside the port to read them from.");
        // ImGui needs EndMenu after a menu that did open, so this early return has to make the
        // call itself.
        ImGui::EndMenu();
        return;
    }
    for (const DialogTemplate& dialog : g_OriginalDialogs) {
        const std::string label = std::to_string(dialog.id) + "  " + DialogName(dialog.id);
        if (ClassicMenuItem(label.c_str(), nullptr, false, true)) OpenDialog(dialog.id);
    }
    ImGui::EndMenu();
}

// Recurses through the tree: an item with children becomes a submenu even if it has a command id,
// one with a nonzero id becomes a command, and the rest are separators. Only the top level passes
// inMenuBar as true.
void DrawAppMenu(const std::vector<MenuItem>& items, bool inMenuBar) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        const std::string label = StripAmpersands(item.text);
        // The index keeps items with equal labels apart in ImGui, which derives its ids from them.
        ImGui::PushID(static_cast<int>(i));
        if (!item.children.empty()) {
            if (ClassicBeginMenu(label.c_str(), inMenuBar)) {
                DrawAppMenu(item.children, false);
                ImGui::EndMenu();
            }
        } else if (item.commandId != 0) {
            // The command runs while the list is still being walked, so no command may clear or
            // replace g_AppMenu.
            if (ClassicMenuItem(label.c_str(), nullptr, MenuCommandChecked(item), MenuCommandEnabled(item)))
                RunMenuCommand(item.commandId);
        } else {
            ClassicSeparator();
        }
        ImGui::PopID();
    }
}

// Live state overrides the template's tick. Sizes 4, 5 and 102 share one slot, so choosing 102
// unticks the other two.
bool MenuCommandChecked(const MenuItem& item) {
    switch (item.commandId) {
        case 3:
            return g_FpsCounter.enabled;
        case 4:
        case 5:
        case 102:
            return g_OriginalMenuState[kWindowSizeSlot] == item.commandId;
        case 101:
        case 123:
            return g_OriginalMenuState[kCameraModeSlot] == item.commandId;
        case 107: {
            const AudioMgr* audio = TheAudioMgr();
            return audio && audio->soundOff;
        }
        case 125:
            return g_GoaliesActive != 0;
        case 135:
            return g_NoPeriodEnd;
        case 142:
            return g_RenderToggles.textureMapping != 0;
        case 156:
            return g_RenderToggles.textureOptions[0] != 0;
        case 157:
            return g_RenderToggles.textureOptions[1] != 0;
        case 158:
            return g_FullHud;
        default:
            return (item.flags & kMenuChecked) != 0;
    }
}

// For the commands listed, the template's grayed bit is ignored in favour of whether the scene or
// texture library exists.
bool MenuCommandEnabled(const MenuItem& item) {
    switch (item.commandId) {
        case 4:
        case 5:
        case 102:
            return true;
        case 101:
        case 123:
        case 124:
        case 125:
            return SceneExists();
        case 142:
        case 156:
        case 157:
            return TextureLibraryLoaded();
        default:
            return !(item.flags & kMenuGrayed);
    }
}

// Tests its own preconditions again rather than relying on the menu having grayed the item. Ids
// without a case do nothing.
void RunMenuCommand(uint16_t id) {
    switch (id) {
        case 1:
            OpenDialog(kAboutDialog);
            break;
        case 2:
            Quit();
            break;
        case 3:
            ToggleFrameCounter();
            break;
        case 4:
            SetWindowSize(id, 640, 480);
            break;
        case 5:
            SetWindowSize(id, 320, 240);
            break;
        case 102:
            SetWindowSize(id, 480, 360);
            break;
        case 101:
            SetCameraMode(id, 0);
            break;
        case 123:
            SetCameraMode(id, 2);
            break;
        case 106:
            OpenDialog(317);
            break;
        case 107:
            if (AudioMgr* audio = TheAudioMgr()) audio->soundOff = !audio->soundOff;
            break;
        case 120:
            OpenDialog(318);
            break;
        case 124:
            // The menu enables this with a scene alone, but restarting play also needs a match.
            if (Match* match = TheMatch(); match && SceneExists()) match->RestartPlay();
            break;
        case 125:
            ToggleGoalies();
            break;
        case 132:
            OpenDialog(321);
            break;
        case 134:
            OpenDialog(319);
            break;
        case 135:
            g_NoPeriodEnd = !g_NoPeriodEnd;
            break;
        case 136:
            OpenDialog(320);
            break;
        case 142:
        case 156:
        case 157:
            if (TextureLibraryLoaded()) ::ToggleRenderOption(id);
            break;
        case 158:
            g_FullHud = !g_FullHud;
            break;
        default:
            break;
    }
}
