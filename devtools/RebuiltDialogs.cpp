/*
 * Draws dialogs from their decoded templates and keeps what the user enters in them. Loading fills
 * the template and item stores, OpenDialog runs the dialog's own setup and lists it, and
 * DrawOpenDialogs draws the listed ones and drops those that close. Drawing reads and writes one
 * state record per control and reports clicks and changes to the handlers in OriginalMenu.h, which
 * reach the same records through control ids. The records outlive a closed dialog and go only with
 * ResetRebuiltDialogs.
 */
#include "devtools/RebuiltDialogs.h"

#include <SDL3/SDL.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/core/AppContext.h"
#include "app/core/PeResources.h"
#include "devtools/ClassicWidgets.h"
#include "devtools/DebugOverlay.h"
#include "devtools/OriginalMenu.h"

// FindDialogTemplate hands out pointers into this vector, so adding or clearing templates while
// one is held leaves it dangling.
std::vector<DialogTemplate> g_OriginalDialogs;
std::vector<DlgInitEntry> g_DialogInitEntries;
AppIconPixels g_AppIconPixels;
// In opening order; OpenDialog keeps an id from entering twice.
std::vector<uint16_t> g_OpenDialogIds;

namespace {

// Windows edit and button style values, as the templates store them.
constexpr uint32_t kEditMultiLine = 0x4;
constexpr uint32_t kEditReadOnly = 0x800;
constexpr uint32_t kDefaultPushButton = 1;

// Keyed by control index, since ids need not be unique within a dialog. A map keeps references
// valid while other records are added, which DrawDialogControl needs when a handler touches
// further controls.
std::map<std::pair<uint16_t, int>, DialogControlState> g_ControlStates;
// Lists set at run time, keyed by control id; they take precedence over g_DialogInitEntries.
std::map<std::pair<uint16_t, uint16_t>, std::vector<std::string>> g_ControlItems;
// Owned here and tied to the renderer that created it, so it must be released before that renderer
// goes.
SDL_Texture* g_AppIconTexture = nullptr;

// May return a reference to storage, so the caller's string has to live as long as the result is
// used.
const std::string& Caption(const DialogTemplate& dialog, std::string& storage) {
    if (!dialog.caption.empty()) return dialog.caption;
    storage = DialogName(dialog.id);
    return storage;
}

// Works on the item submitted last, so it must directly follow the widget it frames.
void SunkenAroundItem() {
    DrawClassicBevel(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), false);
}

void DrawCombo(const DialogTemplate& dialog, const DialogControl& control, DialogControlState& state,
               float width) {
    const std::vector<std::string>* items = GetDialogControlItems(dialog.id, control.id);
    const int count = items ? static_cast<int>(items->size()) : 0;
    // A selection outside the list, such as -1, shows as an empty box.
    const char* preview =
        state.selected >= 0 && state.selected < count ? (*items)[state.selected].c_str() : "";
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo("##combo", preview);
    // Read before the popup's entries are submitted, as each of them becomes the new last item.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    if (open) {
        DrawClassicWindowFrame();
        for (int i = 0; i < count; ++i) {
            ImGui::PushID(i);
            // Hides the Selectable's own selection colour. PushMenuHighlight's result tells
            // whether a second colour is on the stack, so pushes and pops stay balanced.
            ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(0, 0, 0, 0));
            const bool highlighted =
                PushMenuHighlight((*items)[i].c_str(), ImGui::GetContentRegionAvail().x, false);
            const bool chosen = ImGui::Selectable((*items)[i].c_str(), false);
            if (highlighted) ImGui::PopStyleColor();
            ImGui::PopStyleColor();
            if (i == state.selected) ImGui::SetItemDefaultFocus();
            // Picking the current item again raises nothing. The index is stored first so the
            // handler sees the new choice; a handler must not replace this same combo's list,
            // because items and count were read before the loop.
            if (chosen && i != state.selected) {
                state.selected = i;
                OnDialogSelection(dialog.id, control.id, i);
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // The combo's own window draw list: the popup was drawn into another.
    DrawClassicBevel(min, max, false);
}

// Expects the cursor at the control's corner and the control's index pushed as ImGui id, which
// keeps labels such as "##edit" distinct. stayOpen is only ever cleared here, so a later control
// cannot undo a close.
void DrawDialogControl(const DialogTemplate& dialog, int index, ImVec2 unit, bool& stayOpen) {
    const DialogControl& control = dialog.controls[static_cast<size_t>(index)];
    const std::string label = StripAmpersands(control.text);
    const ImVec2 size(control.width * unit.x, control.height * unit.y);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    DialogControlState& state = DialogControlStateAt(dialog.id, index);
    ImDrawList* list = ImGui::GetWindowDrawList();
    switch (ClassifyDialogControl(control)) {
        case DialogControlKind::kPushButton:
            // The low four style bits hold the button type. The handler runs only after a click,
            // and its true result closes the dialog.
            if (ClassicButton(label.c_str(), size.x, size.y, (control.style & 0xF) == kDefaultPushButton) &&
                OnDialogButton(dialog.id, control.id))
                stayOpen = false;
            break;
        case DialogControlKind::kCheckBox: {
            bool checked = state.checked != 0;
            if (ClassicCheckbox(label.c_str(), &checked)) {
                state.checked = checked;
                OnDialogCheckChanged(dialog.id, control.id);
            }
            break;
        }
        case DialogControlKind::kRadioButton:
            if (ClassicRadioButton(label.c_str(), state.checked != 0)) {
                // The whole group is settled before the handler runs, so it never sees two buttons
                // checked.
                SelectRadioInGroup(dialog, index);
                OnDialogCheckChanged(dialog.id, control.id);
            }
            break;
        case DialogControlKind::kGroupBox: {
            const float fontSize = ImGui::GetFontSize();
            const ImVec2 t = ImGui::CalcTextSize(label.c_str());
            // The border starts half a line down so it passes through the middle of the caption;
            // the face-coloured rectangle then blanks the line behind the text with 2 pixels to
            // spare on either side.
            DrawEtchedRect(ImVec2(p.x, p.y + fontSize / 2), ImVec2(p.x + size.x, p.y + size.y));
            list->AddRectFilled(ImVec2(p.x + 6, p.y), ImVec2(p.x + 10 + t.x, p.y + t.y), classic::kFace);
            list->AddText(ImVec2(p.x + 8, p.y), ImGui::GetColorU32(ImGuiCol_Text), label.c_str());
            break;
        }
        case DialogControlKind::kStaticText:
            DrawStaticText(label, size, control.style);
            break;
        case DialogControlKind::kFrame:
            DrawEtchedRect(p, ImVec2(p.x + size.x, p.y + size.y));
            break;
        case DialogControlKind::kEdit: {
            // ImGui edits state.text in place, so handlers read the typed text from there; it
            // holds 127 bytes and the terminator.
            const ImGuiInputTextFlags flags =
                (control.style & kEditReadOnly) ? ImGuiInputTextFlags_ReadOnly : 0;
            if (control.style & kEditMultiLine) {
                ImGui::InputTextMultiline("##edit", state.text, sizeof state.text, size, flags);
            } else {
                ImGui::SetNextItemWidth(size.x);
                ImGui::InputText("##edit", state.text, sizeof state.text, flags);
            }
            SunkenAroundItem();
            break;
        }
        case DialogControlKind::kComboBox:
            DrawCombo(dialog, control, state, size.x);
            break;
        case DialogControlKind::kListBox:
            if (ImGui::BeginListBox("##list", size)) ImGui::EndListBox();
            SunkenAroundItem();
            break;
        case DialogControlKind::kScrollBar:
            list->AddRectFilled(p, ImVec2(p.x + size.x, p.y + size.y), IM_COL32(224, 224, 224, 255));
            break;
        case DialogControlKind::kIcon:
            if (control.text == "APPICON") {
                if (SDL_Texture* texture = GetAppIconTexture())
                    ImGui::Image(ImTextureRef(static_cast<ImTextureID>(reinterpret_cast<intptr_t>(texture))),
                                 size);
            }
            break;
        case DialogControlKind::kOther:
            DrawEtchedRect(p, ImVec2(p.x + size.x, p.y + size.y));
            ImGui::TextDisabled("%s", control.className.c_str());
            break;
    }
}

}  // namespace

// Appends to the stores without clearing them, so a second load needs ResetRebuiltDialogs first.
void LoadOriginalDialogResources(const PeResourceList& resources) {
    std::optional<uint16_t> iconId;
    for (const PeResourceEntry& entry : resources.entries) {
        const auto id = static_cast<uint16_t>(entry.id);
        if (entry.type == int32_t(kResourceTypeDialog) && entry.id > 0) {
            DialogTemplate dialog = DecodeDialogTemplate(id, entry.data);
            if (dialog.ok) g_OriginalDialogs.push_back(std::move(dialog));
        } else if (entry.type == int32_t(kResourceTypeDlgInit) && entry.id > 0) {
            std::vector<DlgInitEntry> items = DecodeDlgInit(id, entry.data);
            g_DialogInitEntries.insert(g_DialogInitEntries.end(), items.begin(), items.end());
        } else if (entry.type == int32_t(kResourceTypeIconGroup) && entry.name == "APPICON") {
            iconId = PickLargestIconId(entry.data);
        }
    }
    // The image needs a second pass because the icon's id is known only after its group has been
    // decoded, and the icon may come earlier in the list.
    if (!iconId) return;
    for (const PeResourceEntry& entry : resources.entries) {
        if (entry.type != int32_t(kResourceTypeIcon) || entry.id != *iconId) continue;
        IconImage image = DecodeIconBitmap(entry.data);
        if (!image.ok) break;
        g_AppIconPixels = {image.width, image.height, std::move(image.pixels), true};
        break;
    }
}

// Destroys the icon texture too, so the renderer must still exist.
void ResetRebuiltDialogs() {
    g_OriginalDialogs.clear();
    g_DialogInitEntries.clear();
    g_AppIconPixels = {};
    g_OpenDialogIds.clear();
    g_ControlStates.clear();
    g_ControlItems.clear();
    ReleaseAppIconTexture();
}

const DialogTemplate* FindDialogTemplate(uint16_t dialogId) {
    for (const DialogTemplate& dialog : g_OriginalDialogs)
        if (dialog.id == dialogId) return &dialog;
    return nullptr;
}

// A dialog that is already open keeps its contents, as its setup is not run again. Setup comes
// before listing, so the first draw finds the controls filled.
void OpenDialog(uint16_t dialogId) {
    if (std::find(g_OpenDialogIds.begin(), g_OpenDialogIds.end(), dialogId) != g_OpenDialogIds.end()) return;
    InitDialog(dialogId);
    g_OpenDialogIds.push_back(dialogId);
}

bool AnyDialogOpen() {
    return !g_OpenDialogIds.empty();
}

void DrawOpenDialogs() {
    ImGuiThemeScope theme;
    // Iterates over a copy because button handlers may open dialogs and so change the list; those
    // are first drawn on the next call.
    const std::vector<uint16_t> ids = g_OpenDialogIds;
    for (uint16_t id : ids) {
        const DialogTemplate* dialog = FindDialogTemplate(id);
        // An id without a template is dropped in the same way as a dialog that closed.
        if (dialog && DrawDialog(*dialog)) continue;
        std::erase(g_OpenDialogIds, id);
    }
}

// Windows defines a horizontal unit as a quarter of the average character width and a vertical one
// as an eighth of the height. With letters averaging 8 pixels and a 16 pixel font both are 2, so a
// 50 by 14 button becomes 100 by 28 pixels.
ImVec2 DialogUnitSize() {
    const float average = ImGui::CalcTextSize("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").x / 52;
    return ImVec2(average / 4, ImGui::GetFontSize() / 8);
}

// Returns false once the caption bar or a button asks to close.
bool DrawDialog(const DialogTemplate& dialog) {
    std::string storage;
    const std::string& caption = Caption(dialog, storage);
    // After "###" ImGui takes the window's identity from this text alone, so dialogs with equal
    // captions remain separate windows.
    const std::string name = "###original" + std::to_string(dialog.id);
    bool stayOpen = true;
    if (ImGui::Begin(
            name.c_str(), nullptr,
            ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize)) {
        stayOpen = DrawCaptionBar(caption.c_str());
        const ImVec2 unit = DialogUnitSize();
        // Taken below the caption bar, so the template's 0,0 is the top left of the client area.
        const ImVec2 origin = ImGui::GetCursorPos();
        for (size_t i = 0; i < dialog.controls.size(); ++i) {
            const DialogControl& control = dialog.controls[i];
            // Skipped controls still use up their index, which keeps ids and state records tied to
            // the template's order.
            if (!(control.style & kStyleVisible)) continue;
            ImGui::PushID(static_cast<int>(i));
            ImGui::SetCursorPos(ImVec2(origin.x + control.x * unit.x, origin.y + control.y * unit.y));
            // Either source is enough: clearing the run-time flag does not enable a control the
            // template disables.
            const bool disabled = (control.style & kStyleDisabled) ||
                                  DialogControlStateAt(dialog.id, static_cast<int>(i)).disabled;
            ImGui::BeginDisabled(disabled);
            DrawDialogControl(dialog, static_cast<int>(i), unit, stayOpen);
            ImGui::EndDisabled();
            ImGui::PopID();
        }
        // Moves to the template's far corner and submits an empty item there, so automatic sizing
        // covers the full template even where no control reaches its edge.
        ImGui::SetCursorPos(ImVec2(origin.x + dialog.width * unit.x, origin.y + dialog.height * unit.y));
        ImGui::Dummy(ImVec2(0, 0));
    }
    // ImGui requires End after Begin even when Begin returned false.
    ImGui::End();
    return stayOpen;
}

// A fresh record has selected 0, so a combo starts on its first item unless setup says otherwise.
// The reference holds until ResetRebuiltDialogs.
DialogControlState& DialogControlStateAt(uint16_t dialogId, int controlIndex) {
    return g_ControlStates[{dialogId, controlIndex}];
}

// The first control with the id wins. Unknown ids in a dialog share the record at index -1, which
// keeps writes harmless to real controls but mixes those ids together.
DialogControlState& GetDialogControlState(uint16_t dialogId, uint16_t controlId) {
    if (const DialogTemplate* dialog = FindDialogTemplate(dialogId)) {
        for (size_t i = 0; i < dialog->controls.size(); ++i)
            if (dialog->controls[i].id == controlId)
                return DialogControlStateAt(dialogId, static_cast<int>(i));
    }
    return DialogControlStateAt(dialogId, -1);
}

// Leaves the selection as it was, so the caller sets one that suits the new list.
void SetDialogControlItems(uint16_t dialogId, uint16_t controlId, std::vector<std::string> items) {
    g_ControlItems[{dialogId, controlId}] = std::move(items);
}

// A run-time list hides the resource's list even when it is empty; null means neither exists.
const std::vector<std::string>* GetDialogControlItems(uint16_t dialogId, uint16_t controlId) {
    auto it = g_ControlItems.find({dialogId, controlId});
    if (it != g_ControlItems.end()) return &it->second;
    for (const DlgInitEntry& entry : g_DialogInitEntries)
        if (entry.dialogId == dialogId && entry.controlId == controlId) return &entry.items;
    return nullptr;
}

// Writes six decimals, so 0.25 becomes "0.250000".
void SetDialogControlFloat(uint16_t dialogId, uint16_t controlId, float value) {
    DialogControlState& state = GetDialogControlState(dialogId, controlId);
    std::snprintf(state.text, sizeof state.text, "%f", value);
}

void SetDialogControlText(uint16_t dialogId, uint16_t controlId, const char* text) {
    DialogControlState& state = GetDialogControlState(dialogId, controlId);
    // Longer text is cut to fit the buffer and null clears it.
    std::snprintf(state.text, sizeof state.text, "%s", text ? text : "");
}

// Reads the leading number: "12abc" gives 12, and text without one gives 0.
float GetDialogControlFloat(uint16_t dialogId, uint16_t controlId) {
    return std::strtof(GetDialogControlState(dialogId, controlId).text, nullptr);
}

void DisableDialogControls(uint16_t dialogId, const std::vector<uint16_t>& controlIds) {
    for (uint16_t id : controlIds) GetDialogControlState(dialogId, id).disabled = 1;
}

// Windows starts a group at a control with the group style. With radios 4 to 7 and that style on 4
// and 7, choosing 5 walks back to 4, checks 5, clears 4 and 6 and stops at 7.
void SelectRadioInGroup(const DialogTemplate& dialog, int index) {
    const auto& controls = dialog.controls;
    if (index < 0 || static_cast<size_t>(index) >= controls.size()) return;
    auto isRadio = [&](int i) {
        return ClassifyDialogControl(controls[static_cast<size_t>(i)]) == DialogControlKind::kRadioButton;
    };
    int first = index;
    // Stops on a control that opens a group itself or follows something other than a radio button.
    while (first > 0 && !(controls[static_cast<size_t>(first)].style & kStyleGroup) && isRadio(first - 1))
        --first;
    for (int i = first; i < static_cast<int>(controls.size()) && isRadio(i); ++i) {
        // The first button may carry the group style itself, so only a later one ends the group.
        if (i != first && (controls[static_cast<size_t>(i)].style & kStyleGroup)) break;
        DialogControlStateAt(dialog.id, i).checked = i == index;
    }
}

// Stands in where a template has no caption; ids outside the table give an empty string.
const char* DialogName(uint16_t dialogId) {
    static const struct {
        uint16_t id;
        const char* name;
    } kNames[] = {
        {122, "Options chooser"},
        {136, "Practice chooser"},
        {137, "Audio visual options"},
        {314, "About Torvane"},
        {315, "Loading"},
        {317, "Configure keyboard"},
        {318, "Configure physics"},
        {319, "Plan editor"},
        {320, "Ratings"},
        {321, "Debug parameters"},
        {462, "Animation peek"},
        {463, "Crash test"},
        {603, "Waiting for network players"},
        {604, "Multiplayer setup"},
        {607, "Select player name and position"},
    };
    for (const auto& entry : kNames)
        if (entry.id == dialogId) return entry.name;
    return "";
}

float StaticTextAlignment(uint32_t style) {
    switch (style & 0x1F) {
        case 1:
            return 0.5f;
        case 2:
            return 1.0f;
        default:
            return 0.0f;
    }
}

// Centred and right-aligned text stays on one line, as does left-aligned text in a box under two
// lines high. Only taller left-aligned boxes are wrapped and, if needed, set smaller.
void DrawStaticText(const std::string& label, ImVec2 size, uint32_t style) {
    const float factor = StaticTextAlignment(style);
    if (factor > 0) {
        const float width = ImGui::CalcTextSize(label.c_str()).x;
        // In a 100 pixel box, 40 pixels of text move 30 when centred and 60 when right-aligned;
        // text wider than the box starts at its left edge.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (size.x - width) * factor));
        ImGui::TextUnformatted(label.c_str());
        return;
    }
    if (size.y < 2 * ImGui::GetFontSize()) {
        ImGui::TextUnformatted(label.c_str());
        return;
    }
    // A null font keeps the current one and changes only the size. The fit is measured before the
    // push takes effect, from the normal size.
    ImGui::PushFont(nullptr, FitFontToBox(label, size));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + size.x);
    ImGui::TextUnformatted(label.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopFont();
}

// Tries the current size and steps down a pixel at a time while above 60% of it. From 16 it tests
// 16 to 10 and, if none fits, returns 9 untested.
float FitFontToBox(const std::string& label, ImVec2 size) {
    ImFont* font = ImGui::GetFont();
    const float f = ImGui::GetFontSize();
    const char* begin = label.c_str();
    const char* end = begin + label.size();
    float s = f;
    for (; s > 0.6f * f; s -= 1) {
        const ImVec2 wrapped = font->CalcTextSizeA(s, FLT_MAX, size.x, begin, end);
        bool fits = wrapped.y <= size.y;
        for (const char* word = begin; fits && word < end;) {
            const char* stop = word;
            while (stop < end && *stop != ' ' && *stop != '\n') ++stop;
            // Measured without wrapping: a word wider than the box would be broken in the middle
            // even though the wrapped height fits.
            if (font->CalcTextSizeA(s, FLT_MAX, 0, word, stop).x > size.x) fits = false;
            word = stop + 1;
        }
        if (fits) return s;
    }
    return s;
}

// Created on first use. Until pixels, window and renderer all exist it returns null and stores
// nothing, so a later call tries again.
SDL_Texture* GetAppIconTexture() {
    if (g_AppIconTexture) return g_AppIconTexture;
    if (!g_AppIconPixels.present || !g_MainWindow) return nullptr;
    SDL_Renderer* renderer = SDL_GetRenderer(g_MainWindow);
    if (!renderer) return nullptr;
    const AppIconPixels& icon = g_AppIconPixels;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             static_cast<int>(icon.width), static_cast<int>(icon.height));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(texture, nullptr, icon.rgba.data(), static_cast<int>(icon.width * 4));
    g_AppIconTexture = texture;
    return texture;
}

void ReleaseAppIconTexture() {
    if (g_AppIconTexture) SDL_DestroyTexture(g_AppIconTexture);
    // Cleared so the next GetAppIconTexture builds a new texture from the kept pixels.
    g_AppIconTexture = nullptr;
}
