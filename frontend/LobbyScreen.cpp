/*
 * Builds the lobby from six widgets and turns clicks on its doors into changes of the front-end
 * state. AddWidget hands out indices in call order, so the order of construction has to agree with
 * the enum that OnCommand switches on: data door, play door, options door, two lights, sign. The
 * input routing in Screen calls OnCommand with a message and a widget index. The lights send end
 * notices through the same path, and these fall into the default case.
 */
#include "frontend/LobbyScreen.h"

#include <cstdio>

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/ScreenArt.h"
#include "render/Bitmap.h"

namespace {

constexpr int kMessageMove = 512;
constexpr int kMessageLeftUp = 514;

// A door: the background as its closed frame, then five pictures.
void AddDoorFrames(Widget* door, const Screen& screen, const char* stem, int x, int y, int w, int h,
                   int offset) {
    // The widget's size includes the border, so the border comes off twice. For the play door w is
    // the picture's width plus 40 and offset is 20, which gives back the picture's own width, cut
    // from the background at (310, 275).
    AddBackgroundCut(door, screen, w - 2 * offset, h - 2 * offset, x + offset, y + offset, offset, offset);
    for (int i = 1; i <= 5; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%d", stem, i);
        int shared = 0;
        DIBitmap* art = LoadMenuArt(name, &shared);
        int32_t size[2] = {0, 0};
        GetBitmapSize(art, size);
        door->AddFrameAt(art, shared, size[0], size[1], offset, offset, 0, 0);
    }
}

}  // namespace

LobbyScreen::LobbyScreen() {
    LoadBackground("Lobby");
    lastIndex = kPlaySign;

    int32_t size[2];
    MenuArtSize("Dadoor1", size);
    // Frame 0 is the closed door and frames 1 to 5 are the pictures, so the run ends at frame 5.
    auto* data = AddWidget<FlipbookWidget>(
        {.rect = {483, 209, size[0], size[1]}, .frames = RunToFrame(5), .riseSound = 294, .fallSound = 295});
    AddDoorFrames(data, *this, "Dadoor", 483, 209, size[0], size[1], 0);

    // The play door's hit area reaches 20 pixels beyond its pictures.
    MenuArtSize("Pldoor1", size);
    auto* play = AddWidget<FlipbookWidget>({.rect = {290, 255, size[0] + 40, size[1] + 40},
                                            .frames = RunToFrame(5),
                                            .hover = 1,
                                            .riseSound = 296,
                                            .fallSound = 297});
    AddDoorFrames(play, *this, "Pldoor", 290, 255, size[0] + 40, size[1] + 40, 20);

    MenuArtSize("Opdoor1", size);
    auto* options = AddWidget<FlipbookWidget>(
        {.rect = {0, 209, size[0], size[1]}, .frames = RunToFrame(5), .riseSound = 294, .fallSound = 295});
    AddDoorFrames(options, *this, "Opdoor", 0, 209, size[0], size[1], 0);

    const struct {
        const char* stem;
        int x;
    } lights[] = {{"ltlite", 254}, {"rtlite", 358}};
    for (const auto& light : lights) {
        char first[16];
        std::snprintf(first, sizeof first, "%s1", light.stem);
        MenuArtSize(first, size);
        // The light has eleven frames, 0 to 10: one background cut, five pictures, then five more
        // cuts, so it is dark for about as long as it is lit. With loop set,
        // LoopFlipbookWidget::Draw returns to the idle frame once frame 10 has been drawn.
        auto* w = AddWidget<LoopFlipbookWidget>({.rect = {light.x, 302, size[0], size[1]},
                                                 .frames = RunToFrame(10),
                                                 .hover = 1,
                                                 .held = 1,
                                                 .loop = 1});
        AddBackgroundCut(w, *this, size[0], size[1], light.x, 302);
        for (int i = 1; i <= 5; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%d", light.stem, i);
            AddArtFrame(w, name);
        }
        for (int i = 0; i < 5; ++i) AddBackgroundCut(w, *this, size[0], size[1], light.x, 302);
    }

    // The sign's hit area reaches 80 pixels below the picture, down to the door.
    MenuArtSize("Plsign", size);
    auto* sign = AddWidget<SignFlipbookWidget>(
        {.rect = {251, 170, size[0], size[1] + 80}, .frames = RunToFrame(1), .hover = 1});
    AddBackgroundCut(sign, *this, size[0], size[1], 251, 170);
    AddArtFrame(sign, "Plsign");
    CheckWidgets();
}

void LobbyScreen::OnCommand(int message, int index) {
    switch (index) {
        case kDataDoor:
            // This comes before the message is tested, so moving over the door sets the return
            // state as well as clicking it.
            g_SetupReturnState = kAppStateLobby;
            if (message == kMessageLeftUp) OpenMatchInfo();
            break;
        case kPlayDoor:
        case kPlaySign:
            // The door and its sign light together.
            if (message == kMessageMove) {
                const int other = index == kPlayDoor ? kPlaySign : kPlayDoor;
                // Screen::RouteMouse sends the move after its own Refresh, so the partner is
                // marked dirty here and appears with the next draw, such as one that Tick starts
                // for the blinking lights.
                widgets[other]->SetHovered(1);
                widgets[other]->SetDirty(1);
            }
            if (message == kMessageLeftUp) SetFrontEndState(kAppStateMainMenu);
            break;
        case kOptionsDoor:
            g_SetupReturnState = kAppStateLobby;
            if (message == kMessageLeftUp) SetFrontEndState(kAppStateGameConfig);
            break;
        default:
            break;
    }
}
