/*
 * Runs three developer tools, an image browser, a model viewer and a sound player, each drawn as
 * an ImGui window. SetDevTool only records a request; RunDevToolFrame turns it into the open tool
 * and paints the picture behind, and ShowDevTool then draws the window of whatever is open, so a
 * switch takes effect at the next RunDevToolFrame. The windows hold no state of their own: choice,
 * zoom, view angles and filters live in globals that ResetToolWindows puts back. Folder listings
 * and sound file checks are done once and cached until that reset, since the windows ask for them
 * on each frame.
 */
#include "devtools/ToolWindows.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameText.h"
#include "app/core/ImageChecks.h"
#include "app/core/PictureDecode.h"
#include "base/CaseBlind.h"
#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"
#include "devtools/ClassicWidgets.h"
#include "devtools/DebugOverlay.h"
#include "devtools/DebugWindow.h"
#include "frontend/Screen.h"
#include "geometry/CollisionShape.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelRecords.h"
#include "geometry/models/ModelRenderer.h"
#include "render/Bitmap.h"
#include "render/CameraRendering.h"
#include "render/Presenter.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"

// The index is the source number used throughout. ListImages fills the names on first use and sets
// the flag; ChooseImage loads index 0 through LoadBitmap and index 1 through the picture decoder.
ImageSource ImageSourceTable[kImageSourceCount] = {{"Menu art (ASSETS8)", {}, false},
                                                   {"Model textures (TEXTURES)", {}, false}};
int g_ImageSource = 0;
char g_ImageFilter[64] = {};
// Empty when nothing is chosen. It stays set when a load fails, which is how the preview can tell
// "did not load" from "nothing picked".
std::string g_ChosenImageName;
// 0 fits the picture to the preview; a positive value is the scale factor.
int g_ImageZoom = 0;

int g_ViewedObjectId = 0;
float g_ModelViewerYaw = 0.6f, g_ModelViewerPitch = 0.25f, g_ModelViewerZoom = 1.0f;
bool g_TurnGently = true;
float g_TurnSpeed = 0.35f;
// True from a left press outside the ImGui windows until the button is released.
bool g_ModelViewerDragging = false;

char g_SoundFilter[64] = {};

namespace {

// Two variables so that a change asked for in the middle of drawing a window doesn't alter the
// open tool until RunDevToolFrame compares them.
int g_RequestedDevTool = kDevToolNone;
int g_OpenDevTool = kDevToolNone;

// Owned here and released by DestroyImageTexture. The width and height below mean something only
// while this is not null.
SDL_Texture* g_ImageTexture = nullptr;
int g_ImageWidth = 0, g_ImageHeight = 0;
// Set by ChooseImage and cleared once the chosen row has been scrolled into view. If the filter
// hides that row, the request waits until it shows again.
bool g_ScrollToChosen = false;

// One entry for each index of the sound list, filled in one go by SoundFileExists.
std::vector<uint8_t> g_SoundFileExists;
bool g_SoundFilesChecked = false;

constexpr ImVec4 kDarkRed(0.5f, 0.0f, 0.0f, 1.0f);
constexpr ImVec4 kDarkGreen(0.0f, 0.5f, 0.0f, 1.0f);

Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    CrossProduct(&a, &b, &out);
    return out;
}

Vec3 Scaled(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

Vec3 Sum(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Uploads 32-bit pixels as the preview texture. It overwrites the held pointer without releasing
// it, so DestroyImageTexture has to come first, as in ChooseImage. False means there is no window,
// no renderer or no texture, and the old width and height stay.
bool MakeImageTexture(SDL_PixelFormat format, int width, int height, const void* pixels) {
    SDL_Renderer* renderer = g_MainWindow ? SDL_GetRenderer(g_MainWindow) : nullptr;
    if (!renderer) return false;
    g_ImageTexture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!g_ImageTexture) return false;
    // Nearest scaling keeps single pixels sharp at 2x and 4x.
    SDL_SetTextureScaleMode(g_ImageTexture, SDL_SCALEMODE_NEAREST);
    // The pitch is exactly four bytes a pixel, so the rows must be packed without padding.
    SDL_UpdateTexture(g_ImageTexture, nullptr, pixels, width * 4);
    g_ImageWidth = width;
    g_ImageHeight = height;
    return true;
}

// Returns whether the contents need drawing. ImGui wants End after Begin in either case, so
// callers put ImGui::End outside their if.
bool BeginToolWindow(const char* title, ImGuiWindowFlags flags) {
    const bool shown =
        ImGui::Begin(title, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | flags);
    // A close only files the request; the window is still drawn to its end in this frame.
    if (shown && !DrawCaptionBar(title)) SetDevTool(kDevToolNone);
    return shown;
}

void DrawImageBrowser() {
    ImGui::SetNextWindowPos(ImVec2(16, 40), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(960, 640), ImGuiCond_FirstUseEver);
    if (BeginToolWindow("Image browser", 0)) {
        ImGui::BeginChild("##list", ImVec2(300, 0));
        for (int s = 0; s < kImageSourceCount; ++s) {
            // The second test keeps a click on the source already in use from dropping the chosen
            // picture.
            if (ClassicRadioButton(ImageSourceTable[s].label, g_ImageSource == s) && g_ImageSource != s) {
                g_ImageSource = s;
                // The chosen name belongs to the old source, and this clears it along with the
                // texture.
                DestroyImageTexture();
            }
        }
        ImGui::SetNextItemWidth(-1);
        ImGui::InputTextWithHint("##filter", "Filter by name", g_ImageFilter, sizeof g_ImageFilter);
        const std::vector<std::string>& all = ListImages(g_ImageSource);
        const std::vector<std::string> filtered = FilterNames(all, g_ImageFilter);
        // While a text field has the keyboard, the arrow keys belong to it and don't step the
        // list.
        if (!ImGui::GetIO().WantTextInput && !filtered.empty()) {
            int step = 0;
            if (ImGui::IsKeyPressed(ImGuiKey_DownArrow, true)) step = 1;
            if (ImGui::IsKeyPressed(ImGuiKey_UpArrow, true)) step = -1;
            if (step) {
                const std::string next = StepImageChoice(filtered, g_ChosenImageName, step);
                // Stepping up from the first row gives an empty string, and the choice then stays
                // as it is.
                if (!next.empty()) ChooseImage(next);
            }
        }
        if (ImGui::BeginListBox("##images", ImVec2(-1, -1))) {
            if (all.empty())
                ImGui::TextDisabled("No images in %s.", ImageSourceFolder(g_ImageSource).c_str());
            for (const std::string& name : filtered) {
                // Taken before the click is handled. A row clicked now is therefore highlighted
                // and scrolled to in the next frame, while an arrow key step, handled above,
                // already shows in this one.
                const bool chosen = name == g_ChosenImageName;
                // The test for an unchosen row avoids loading the same picture again.
                if (ClassicSelectable(name.c_str(), chosen, 0) && !chosen) ChooseImage(name);
                if (chosen && g_ScrollToChosen) {
                    ImGui::SetScrollHereY(0.5f);
                    g_ScrollToChosen = false;
                }
            }
            ImGui::EndListBox();
        }
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("##preview");
        if (g_ChosenImageName.empty())
            ImGui::TextDisabled("%zu images. Pick one, or step through them with the arrow keys.",
                                all.size());
        else if (g_ImageTexture)
            ImGui::Text("%s, %d by %d", g_ChosenImageName.c_str(), g_ImageWidth, g_ImageHeight);
        else
            ImGui::Text("%s did not load.", g_ChosenImageName.c_str());
        static const struct {
            const char* label;
            int zoom;
        } kZooms[] = {{"Fit", 0}, {"1x", 1}, {"2x", 2}, {"4x", 4}};
        for (size_t i = 0; i < std::size(kZooms); ++i) {
            if (i) ImGui::SameLine();
            if (ClassicRadioButton(kZooms[i].label, g_ImageZoom == kZooms[i].zoom))
                g_ImageZoom = kZooms[i].zoom;
        }
        ImGui::BeginChild("##image", ImVec2(0, 0), ImGuiChildFlags_Borders,
                          ImGuiWindowFlags_HorizontalScrollbar);
        if (g_ImageTexture) {
            // The free region is measured inside the bordered child, so "Fit" follows the window
            // as it is resized.
            const ImVec2 size =
                ImageDrawSize(g_ImageZoom, static_cast<float>(g_ImageWidth),
                              static_cast<float>(g_ImageHeight), ImGui::GetContentRegionAvail());
            ImGui::Image(ImTextureRef(static_cast<ImTextureID>(reinterpret_cast<intptr_t>(g_ImageTexture))),
                         size);
        }
        ImGui::EndChild();
        ImGui::EndChild();
    }
    ImGui::End();
}

// Passes the mouse state on to UpdateModelViewerInput and draws the controls. The model itself is
// not drawn here but by RenderModelViewerScene, behind the window.
void DrawModelViewer() {
    const ImGuiIO& io = ImGui::GetIO();
    ModelViewerInput input;
    input.clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    input.held = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    input.wantMouse = io.WantCaptureMouse;
    input.dx = io.MouseDelta.x;
    input.dy = io.MouseDelta.y;
    input.wheel = io.MouseWheel;
    input.frameSeconds = io.DeltaTime;
    // Called before the window is begun and whether or not it is shown, so the model keeps turning
    // regardless of the window's contents.
    UpdateModelViewerInput(input);
    ImGui::SetNextWindowPos(ImVec2(16, 40), ImGuiCond_FirstUseEver);
    if (BeginToolWindow("Model viewer", ImGuiWindowFlags_AlwaysAutoResize)) {
        if (!TheSceneman()) {
            ImGui::TextDisabled("No objects are loaded.");
        } else {
            ClassicHeading("Object");
            if (ImGui::BeginListBox("##objects", ImVec2(300, 200))) {
                for (int id : ViewableObjectIds()) {
                    // ImGui hides what follows "##" but uses it for the widget's identity, so two
                    // objects with the same slot name remain separate rows.
                    const std::string label = ObjectSlotName(id) + "##" + std::to_string(id);
                    if (ClassicSelectable(label.c_str(), id == g_ViewedObjectId, 0)) {
                        g_ViewedObjectId = id;
                        // Zoom and angles left from the previous object would be a poor start for
                        // the next one; picking the same row again also resets them.
                        ResetModelView();
                    }
                }
                ImGui::EndListBox();
            }
            ClassicHeading("View");
            ClassicCheckbox("Turn gently", &g_TurnGently);
            ImGui::SetNextItemWidth(160);
            ImGui::SliderFloat("Turn speed", &g_TurnSpeed, 0.05f, 2.0f, "%.2f");
            if (ClassicButton("Reset view", 0, 0, false)) ResetModelView();
            ImGui::TextDisabled("Drag the model to turn it; the wheel zooms.");
            ClassicHeading("Renderer");
            DrawRendererTabs();
        }
    }
    ImGui::End();
}

void DrawSoundPlayer() {
    ImGui::SetNextWindowPos(ImVec2(16, 40), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(640, 600), ImGuiCond_FirstUseEver);
    if (BeginToolWindow("Sound player", 0)) {
        AudioMgr* audio = TheAudioMgr();
        SoundList* list = audio ? audio->GetSoundList() : nullptr;
        if (!list) {
            ImGui::TextDisabled("No sounds are loaded.");
        } else {
            // Only a notice: the lists and buttons below stay usable.
            if (audio->soundOff)
                ImGui::TextColored(kDarkRed, "Sound is off: started with -s, or no audio device opened.");
            ClassicHeading("Music");
            const std::vector<int>& tracks = MusicTrackList();
            if (tracks.empty()) ImGui::TextDisabled("No tracks are ripped to Data/Music.");
            for (size_t i = 0; i < tracks.size(); ++i) {
                // Makes rows of six: buttons 0 to 5 share a line, and button 6, with remainder 0,
                // starts the next.
                if (i % 6) ImGui::SameLine();
                const std::string label = "Track " + std::to_string(tracks[i]);
                if (ClassicButton(label.c_str(), 0, 0, false)) audio->PickMusicTrack(tracks[i]);
            }
            if (ClassicButton("Stop music", 0, 0, false)) audio->StopMusic();
            ClassicHeading("Sounds");
            ImGui::SetNextItemWidth(220);
            ImGui::InputTextWithHint("##filter", "Filter by name", g_SoundFilter, sizeof g_SoundFilter);
            ImGui::SameLine();
            if (ClassicButton("Stop all", 0, 0, false)) audio->StopAllSounds();
            ImGui::TextDisabled("Click a sound to play it.");
            constexpr ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders |
                                              ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollY;
            if (ImGui::BeginTable("sounds", 5, flags)) {
                // Keeps the header row in place while the table scrolls.
                ImGui::TableSetupScrollFreeze(0, 1);
                for (const char* column : {"Id", "Name", "Length", "Group", "State"})
                    ImGui::TableSetupColumn(column);
                ImGui::TableHeadersRow();
                // The names are game texts; the filter comes typed as UTF-8.
                const std::string filter = DecodeGameTextUtf8(g_SoundFilter);
                // n is the index in the sound list and also serves as the shown id, the number to
                // play and the key for the file check. Filtered rows are skipped without
                // renumbering the rest.
                for (int n = 0; n < list->Count(); ++n) {
                    const SoundEntry* sound = list->Get(n);
                    if (!sound || !ContainsIgnoreCase(sound->name, filter.c_str())) continue;
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    const std::string id = std::to_string(n);
                    // The selectable spans all the columns, so a click anywhere in the row plays
                    // the sound. The id as its label keeps rows with equal names apart.
                    if (ClassicSelectable(id.c_str(), false, ImGuiSelectableFlags_SpanAllColumns))
                        audio->PlaySound(n);
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(GameTextToUtf8(sound->name).c_str());
                    ImGui::TableNextColumn();
                    // The length is held in thousandths of a second: 1500 shows as "1.50 s".
                    ImGui::Text("%.2f s", sound->length / 1000.0);
                    ImGui::TableNextColumn();
                    ImGui::Text("%d", sound->group);
                    ImGui::TableNextColumn();
                    // A missing file is reported ahead of the playing state; a sound that has its
                    // file and is silent leaves the cell blank.
                    if (!SoundFileExists(n))
                        ImGui::TextDisabled("No file");
                    else if (audio->IsSoundPlaying(n))
                        ImGui::TextColored(kDarkGreen, "Playing");
                }
                ImGui::EndTable();
            }
        }
    }
    ImGui::End();
}

}  // namespace

// Only stores the request, so it can be called while a tool window is being drawn.
void SetDevTool(int tool) {
    g_RequestedDevTool = tool;
}

int GetDevTool() {
    return g_RequestedDevTool;
}

// Differs from GetDevTool between a request and the RunDevToolFrame that carries it out.
int GetOpenDevTool() {
    return g_OpenDevTool;
}

bool IsDevToolRequested() {
    return g_RequestedDevTool != kDevToolNone;
}

// Carries out a pending switch and paints the background for the open tool. Returns false only
// when no tool is open or asked for; the frame that closes a tool still returns true.
bool RunDevToolFrame() {
    if (g_RequestedDevTool == g_OpenDevTool) {
        if (g_OpenDevTool == kDevToolNone) return false;
    } else {
        g_OpenDevTool = g_RequestedDevTool;
        // On leaving the browser its texture and choice are given up; the source, filter and zoom
        // are kept for the next visit.
        if (g_OpenDevTool != kDevToolImageBrowser) DestroyImageTexture();
        if (g_OpenDevTool == kDevToolNone) {
            ResetInterpolation();
            // Outside a match the front end presents its own frame at once in place of the tool's
            // picture. In a match nothing is presented here.
            if (g_AppContext.appState != kAppStateMatch) TheFrontEndShell().PresentFrame();
            return true;
        }
    }
    // Only the model viewer has a scene of its own; the other tools get a plain cleared
    // background.
    if (g_OpenDevTool == kDevToolModelViewer) {
        RenderModelViewerScene();
        PresentSoftwareFrame();
    } else {
        PresentClear(0, 128, 128);
    }
    return true;
}

// Draws the window of the open tool, not of the requested one. Escape files a close request and
// skips the drawing for this frame.
void ShowDevTool() {
    if (g_OpenDevTool == kDevToolNone) return;
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, true)) {
        SetDevTool(kDevToolNone);
        return;
    }
    ImGuiThemeScope theme;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    switch (g_OpenDevTool) {
        case kDevToolModelViewer:
            DrawModelViewer();
            break;
        case kDevToolSoundPlayer:
            DrawSoundPlayer();
            break;
        case kDevToolImageBrowser:
            DrawImageBrowser();
            break;
        default:
            break;
    }
    // Balances the push above, and has to run before the theme scope ends at the closing brace.
    ImGui::PopStyleVar();
}

// Closes the tool at once, without the closing steps of RunDevToolFrame, and restores the starting
// values. Forgetting the listings and file checks makes the next use read the folders again.
void ResetToolWindows() {
    g_RequestedDevTool = g_OpenDevTool = kDevToolNone;
    DestroyImageTexture();
    for (ImageSource& source : ImageSourceTable) {
        source.names.clear();
        source.listed = false;
    }
    g_ImageSource = 0;
    g_ImageFilter[0] = 0;
    g_ImageZoom = 0;
    g_ViewedObjectId = 0;
    ResetModelView();
    g_TurnGently = true;
    g_TurnSpeed = 0.35f;
    g_ModelViewerDragging = false;
    g_SoundFilter[0] = 0;
    g_SoundFileExists.clear();
    g_SoundFilesChecked = false;
}

std::string ImageSourceFolder(int source) {
    if (source == 0) return g_AppContext.menuArtFolder.c_str();
    // The folder name is appended directly, so dataFolder has to end with a separator.
    return std::string(g_AppContext.dataFolder.c_str()) + "Textures";
}

// Returns a reference into the table, valid as long as the source is not reset or listed anew. A
// source out of range gets a shared empty list, so there is still something to refer to.
const std::vector<std::string>& ListImages(int source) {
    static const std::vector<std::string> kNone;
    if (source < 0 || source >= kImageSourceCount) return kNone;
    ImageSource& s = ImageSourceTable[source];
    if (s.listed) return s.names;
    // Set before the folder is read, so an empty or missing folder is not searched again on each
    // frame. Files added later stay unseen until ResetToolWindows.
    s.listed = true;
    for (const std::string& name : door::ListFolder(ImageSourceFolder(source))) {
        const std::filesystem::path path(name);
        // The extension is matched in any case and dropped: "Logo.BMP" is listed as "Logo".
        // ChooseImage adds ".bmp" back for the texture folder.
        if (EqualsNoCase(path.extension().string(), ".bmp")) s.names.push_back(path.stem().string());
    }
    std::sort(s.names.begin(), s.names.end(),
              [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    return s.names;
}

// Tries the part at each position of the text. A null or empty part matches everything, so a blank
// filter hides nothing.
bool ContainsIgnoreCase(const std::string& text, const char* part) {
    const size_t n = part ? std::strlen(part) : 0;
    if (n == 0) return true;
    // Adding n to i, rather than subtracting n from the size, avoids unsigned wraparound: for a
    // text of 3 and a part of 5, 0 + 5 <= 3 fails at once.
    for (size_t i = 0; i + n <= text.size(); ++i)
        if (EqualsNoCase(std::string_view(text).substr(i, n), std::string_view(part, n))) return true;
    return false;
}

// Keeps the order of the names, so a sorted list stays sorted.
std::vector<std::string> FilterNames(const std::vector<std::string>& names, const char* filter) {
    std::vector<std::string> out;
    for (const std::string& name : names)
        if (ContainsIgnoreCase(name, filter)) out.push_back(name);
    return out;
}

std::string StepImageChoice(const std::vector<std::string>& filtered, const std::string& chosen, int step) {
    if (filtered.empty()) return {};
    const auto it = std::find(filtered.begin(), filtered.end(), chosen);
    const size_t g = static_cast<size_t>(it - filtered.begin());
    const size_t last = filtered.size() - 1;
    if (step > 0) return filtered[std::min(g + 1, last)];
    if (it == filtered.end()) return filtered[last];
    // On the first row there is nothing above, and the empty string tells the caller to leave the
    // choice alone.
    return g > 0 ? filtered[g - 1] : std::string();
}

// For fitting, the smaller of the two ratios wins so that both sides stay inside: 200 by 100 in a
// region of 400 by 400 gives min(4, 2) = 2, hence 400 by 200.
ImVec2 ImageDrawSize(int zoom, float width, float height, ImVec2 region) {
    if (zoom > 0) return ImVec2(width * static_cast<float>(zoom), height * static_cast<float>(zoom));
    // Prevents a division by zero below; a fixed zoom doesn't divide and returns earlier.
    if (width <= 0 || height <= 0) return ImVec2(0, 0);
    const float scale = std::min(region.y / height, region.x / width);
    return ImVec2(width * scale, height * scale);
}

// Replaces the preview. The name must not be a reference to g_ChosenImageName, because
// DestroyImageTexture clears that string before it is copied here. The name is stored before
// loading, so a failure leaves it set with no texture.
void ChooseImage(const std::string& name) {
    DestroyImageTexture();
    g_ChosenImageName = name;
    g_ScrollToChosen = true;
    if (g_ImageSource == 0) {
        DIBitmap* bitmap = LoadBitmap(name.c_str());
        if (!bitmap) return;
        // The X in the format makes SDL ignore the fourth byte, so the bitmap needs no alpha.
        // SDL_UpdateTexture copies the pixels, which allows the bitmap to be freed right after.
        MakeImageTexture(SDL_PIXELFORMAT_XRGB8888, bitmap->width, bitmap->height, bitmap->pixels.data());
        FreeBitmap(bitmap);
        return;
    }
    const std::string path = ResolveBackslashPath((ImageSourceFolder(1) + "\\" + name + ".bmp").c_str());
    // The browser reads and decodes on the main thread, between two frames of the game.
    const DecodedPicture decoded =
        DecodePictureFile(path, MostPictureFileBytes(kMaxTextureSide),
                          {kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, false});
    if (decoded.outcome != PictureOutcome::kDecoded) {
        // Once the program is stopping, an image called off is no fault of its file.
        if (decoded.outcome == PictureOutcome::kOutOfTime && !StopRequested())
            SDL_Log("Image %s did not load: %s", path.c_str(), decoded.reason.c_str());
        return;
    }
    MakeImageTexture(SDL_PIXELFORMAT_RGBA32, decoded.width, decoded.height, decoded.pixels.get());
}

// Also forgets the chosen name, so that name and texture go together. Does no harm when no texture
// is held.
void DestroyImageTexture() {
    if (g_ImageTexture) SDL_DestroyTexture(g_ImageTexture);
    g_ImageTexture = nullptr;
    g_ChosenImageName.clear();
}

bool ImageTextureLoaded() {
    return g_ImageTexture != nullptr;
}

// The same values as the initializers of these globals; keep the two in step.
void ResetModelView() {
    g_ModelViewerYaw = 0.6f;
    g_ModelViewerPitch = 0.25f;
    g_ModelViewerZoom = 1.0f;
}

// Applies one frame of mouse input. A drag turns the view by 0.01 radian a pixel, so 100 pixels
// make 1 radian; without a drag the model turns by itself if that is switched on.
void UpdateModelViewerInput(const ModelViewerInput& input) {
    // A press over an ImGui window doesn't start a drag, but a drag begun outside goes on when the
    // pointer crosses one.
    if (input.clicked && !input.wantMouse) g_ModelViewerDragging = true;
    if (input.held && g_ModelViewerDragging) {
        g_ModelViewerYaw -= input.dx * 0.01f;
        // The limit of 1.4 lies short of a quarter turn, about 1.571, where the view direction
        // would line up with the up axis and leave the camera's roll undefined.
        g_ModelViewerPitch = std::clamp(g_ModelViewerPitch + input.dy * 0.01f, -1.4f, 1.4f);
    } else {
        // With the button held but no drag begun, as when a slider is being moved, this branch
        // still runs and the gentle turn continues.
        if (!input.held) g_ModelViewerDragging = false;
        if (g_TurnGently) g_ModelViewerYaw += g_TurnSpeed * input.frameSeconds;
    }
    // Zoom scales the viewing distance, so wheeling up comes closer: two notches from 1.0 give 0.9
    // * 0.9 = 0.81.
    if (!input.wantMouse && input.wheel != 0)
        g_ModelViewerZoom = std::clamp(g_ModelViewerZoom * std::pow(0.9f, input.wheel), 0.2f, 5.0f);
}

// Ids of the objects that have components, in ascending order. Empty when no scene exists.
std::vector<int> ViewableObjectIds() {
    std::vector<int> ids;
    Sceneman* scene = TheSceneman();
    if (!scene) return ids;
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        EngineObject* object = scene->GetActive(i);
        // The drome is left out here and looked up by id below, so it is listed once whether or
        // not it is among the active objects.
        if (object && object->componentCount > 0 && object->GetId() != kDromeObjectId)
            ids.push_back(object->GetId());
    }
    if (EngineObject* drome = scene->GetObject(kDromeObjectId); drome && drome->componentCount > 0)
        ids.push_back(kDromeObjectId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Fits an axis-aligned box round the transformed vertices of the visible components and returns
// its centre and half its diagonal. A box of 2 by 2 by 1 has a diagonal of 3 and so a radius of
// 1.5. The radius is at least 1, and with no vertices at all the default result comes back.
ObjectBoundsResult ObjectBounds(EngineObject& object) {
    bool any = false;
    Vec3 lo{}, hi{};
    for (int i = 0; i < object.componentCount; ++i) {
        const ModComp* c = object.GetComponent(i);
        if (!c || !c->record || (c->GetFlags() & (kModCompHidden | kModCompNoGeometry))) continue;
        for (const Vec3& v : c->record->vertices) {
            Vec3 w;
            c->world.TransformPoint(&v, &w);
            // The first vertex sets both corners. Starting from zero would pull the origin into
            // the box of an object that stands far from it.
            if (!any) {
                lo = hi = w;
                any = true;
            }
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
    }
    if (!any) return {};
    ObjectBoundsResult out;
    out.centre = Scaled(Sum(lo, hi), 0.5f);
    Vec3 diagonal{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    out.radius = std::max(1.0f, VectorLength(&diagonal) / 2);
    return out;
}

// Places an eye on a sphere round the centre, looking inward, with forward as the up axis. forward
// must have unit length, or the axes built from it and the resulting distance would be off.
OrbitView ComputeOrbit(const Vec3& centre, float radius, float tangent, const Vec3& forward, float yaw,
                       float pitch, float zoom) {
    // A tangent of zero or less would divide by zero or put the eye on the wrong side.
    const float t = tangent > 0 ? tangent : 0.5f;
    OrbitView view;
    // t / sqrt(t * t + 1) is the sine of the half angle of view, and radius over sine is the
    // distance at which the sphere just fits; 1.25 adds a margin. For t = 0.75 the sine is 0.75 /
    // 1.25 = 0.6, so radius 3 at zoom 1 gives 1.25 * 3 / 0.6 = 6.25.
    view.distance = 1.25f * zoom * radius / (t / std::sqrt(t * t + 1));
    const Vec3 f = forward;
    Vec3 a = Cross(f, Vec3{1, 0, 0});
    // The cross product vanishes when f lies along the x axis; the y axis is then a valid
    // perpendicular.
    if (!NormalizeVector(&a)) a = {0, 1, 0};
    const Vec3 e = Cross(f, a);
    const float cp = std::cos(pitch);
    // e, a and f are perpendicular unit vectors, so this sum has unit length. Yaw moves it round
    // f, and pitch raises it towards f.
    const Vec3 toward =
        Sum(Sum(Scaled(e, std::sin(yaw) * cp), Scaled(a, std::cos(yaw) * cp)), Scaled(f, std::sin(pitch)));
    view.direction = Scaled(toward, -1.0f);
    view.eye = Sum(centre, Scaled(view.direction, -view.distance));
    view.up = f;
    return view;
}

// Draws the chosen object alone by borrowing the main camera and the scene's visibility flags,
// then puts them back. The early returns come before anything is borrowed and leave a cleared
// frame.
void RenderModelViewerScene() {
    ClearSoftwareFrame();
    Sceneman* scene = TheSceneman();
    auto* camera = scene ? dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId)) : nullptr;
    if (!camera) return;
    const std::vector<int> viewable = ViewableObjectIds();
    // The stored id may name nothing viewable, as the initial 0 may, or an object that has since
    // gone.
    if (std::find(viewable.begin(), viewable.end(), g_ViewedObjectId) == viewable.end()) return;
    EngineObject* object = scene->GetObject(g_ViewedObjectId);
    if (!object) return;
    PrepareMatchView();
    // Rotation, projection and eye are saved before AimView and restored at the end, so the game's
    // camera is as it was when the tool closes.
    const TransformObject savedRotation = camera->viewRotation;
    const CameraProjectionState savedProjection = camera->viewProjection;
    float savedEye[3];
    std::copy(std::begin(camera->eye), std::end(camera->eye), savedEye);

    // ObjectBounds reads the components' world transforms, so the update has to come first.
    object->UpdateTransformAtLod();
    const ObjectBoundsResult bounds = ObjectBounds(*object);
    // The objects carry no point ahead, so the model turns about the up axis.
    const Vec3 forward{0, 0, 1};
    const OrbitView orbit =
        ComputeOrbit(bounds.centre, bounds.radius, static_cast<float>(camera->projection.tangent), forward,
                     g_ModelViewerYaw, g_ModelViewerPitch, g_ModelViewerZoom);
    camera->AimView(orbit.direction, orbit.up, orbit.eye);

    std::vector<uint8_t> visible;
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        EngineObject* other = scene->GetActive(i);
        // A null slot also gets an entry, so positions here match the active list. The restoring
        // loop relies on that list not changing in between.
        visible.push_back(other ? other->IsVisible() : 0);
        if (other) other->SetVisible(0);
    }
    // Follows the loop that hid the active objects, which may have included this one.
    object->SetVisible(1);
    camera->MakeCurrentView();
    // The model transform takes the camera's new projection, so this must follow AimView and
    // MakeCurrentView; MarkChanged comes after the fields are written.
    std::copy(std::begin(camera->viewProjection.matrix), std::end(camera->viewProjection.matrix),
              g_ModelViewTransform.matrix);
    g_ModelViewTransform.projective = true;
    g_ModelViewTransform.MarkChanged();
    // Empties the draw stack so that entries left from earlier drawing don't appear beside the
    // object.
    TheDrawStack().count = 0;
    // The drome has its own drawing routine and doesn't go through the draw stack.
    if (g_ViewedObjectId == kDromeObjectId) {
        DrawDrome();
    } else {
        object->PushForDrawing(camera);
        DrawCameraView(camera, &g_ArenaEllipsoid);
    }
    for (int i = 0; i < scene->GetActiveCount(); ++i)
        if (EngineObject* other = scene->GetActive(i)) other->SetVisible(visible[static_cast<size_t>(i)]);
    camera->viewRotation = savedRotation;
    camera->viewProjection = savedProjection;
    std::copy(std::begin(savedEye), std::end(savedEye), camera->eye);
}

// Whether the sound at this list index has its .wav file. The first call made with a sound list
// checks all the entries; later calls only look up the answer.
bool SoundFileExists(int n) {
    AudioMgr* audio = TheAudioMgr();
    SoundList* list = audio ? audio->GetSoundList() : nullptr;
    // Without a list the flag stays unset, so a later call tries again once sounds are loaded.
    if (!g_SoundFilesChecked && list) {
        g_SoundFilesChecked = true;
        for (int i = 0; i < list->Count(); ++i) {
            const SoundEntry* sound = list->Get(i);
            const std::string path = std::string(g_AppContext.dataFolder.c_str()) + "Sounds\\" +
                                     (sound ? sound->name : "") + ".wav";
            // A null entry is stored as false rather than skipped, which keeps the indices equal
            // to the sound numbers.
            g_SoundFileExists.push_back(sound && door::Lookup(path) == door::PathKind::kFile);
        }
    }
    // An index out of range, or a call before the check has been made, gives false.
    return n >= 0 && n < static_cast<int>(g_SoundFileExists.size()) &&
           g_SoundFileExists[static_cast<size_t>(n)];
}
