/*
 * Holds a screen's widgets, feeds them keys and mouse messages, animates them and draws them over
 * the background. Derived screens add widgets and set lastIndex, which bounds the loops here, so a
 * widget beyond it is neither drawn nor hit. Input changes a widget's hover or held state, marks
 * it dirty and calls Refresh, and the derived screen then hears of it through OnCommand. Tick
 * drives the animation and finishes a background that was still being decoded. Refresh repaints
 * just what is dirty, while a direct call to Draw repaints everything.
 */
#include "frontend/Screen.h"

#include <SDL3/SDL_log.h>

#include <cstdlib>
#include <cstring>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "render/Presenter.h"

namespace {
constexpr int kKeyBackTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kMessageKeyDown = 256;
constexpr int kMessageMove = 512;
constexpr int kMessageLeftDown = 513;
constexpr int kMessageLeftUp = 514;

WallClockTime Now() {
    return TheFrontEndShell().Now();
}

bool IsRadioKind(int kind) {
    // The button groups are four consecutive kinds, for groups 0 to 3.
    return kind >= kKindButtonGroup0 && kind <= kKindButtonGroup0 + 3;
}
}  // namespace

void PlayFrontEndSound(int index) {
    // Without an audio manager the sound is skipped.
    if (auto* audio = g_GameSingletons.Get<AudioMgr>(GameSingletons::AudioMgr)) audio->PlaySound(index);
}

bool InertFrontEndShell::SetScreenSaverEnabled(bool) {
    // Nothing is switched here; the stored setting is handed back, so the value that Screen::Draw
    // saves from this call keeps its meaning.
    return g_AppContext.screenSaverState != 0;
}

void InertFrontEndShell::PresentFrame() {
    // The row length is given in bytes, at four per pixel.
    PresentArgbFrame(FrontEndFrameBuffer, kFrontEndWidth * 4, kFrontEndWidth, kFrontEndHeight);
}

void InertFrontEndShell::StartGamepadInput() {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "No gamepad input without the program's shell");
}

void InertFrontEndShell::ShowInfoBox(const char* text, const char* caption) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", GameTextToUtf8(caption ? caption : "").c_str(),
                GameTextToUtf8(text ? text : "").c_str());
}

FrontEndShell& TheFrontEndShell() {
    return GamePort<FrontEndShell, InertFrontEndShell>(GameSingletons::FrontEndPort);
}

void PresentFrontEnd() {
    TheFrontEndShell().PresentFrame();
}

Screen::Screen() {
    BeginScreenPictures();
    // The cache may have been freed on the way here, as the lounge does when the arena door is
    // used.
    if (IsBitmapCacheOff()) CreateBitmapCache();
    lastTick = Now();
}

Screen::~Screen() {
    // The widgets go first: they look at the background to leave it alone.
    for (auto& w : widgets) w.reset();
    if (background) FreeBitmap(background);
}

void Screen::LoadBackground(const char* name) {
    backgroundPaletted = 0;
    backgroundName = name;
    // A bitmap may come back before its pixels are decoded. Draw then shows black, and Tick polls
    // until the picture is filled or has failed. A null result means there is nothing to wait for,
    // so it is reported at once.
    background = LoadBitmapInBackground(name, &backgroundPaletted);
    if (!background) ReportMissingArt(name);
}

int Screen::OnKey(int) {
    return 0;
}

Widget* Screen::AddWidget(std::unique_ptr<Widget> widget) {
    // With the table full, the new widget is destroyed on return and the caller gets null.
    // Otherwise its index is its place in the order of adding.
    if (nextIndex >= kMaxWidgets) return nullptr;
    std::unique_ptr<Widget>& slot = widgets[nextIndex++];
    slot = std::move(widget);
    return slot.get();
}

bool Screen::IsFocusable(int index) const {
    Widget* w = GetWidget(index);
    return w && !w->IsInert() && !w->IsHidden();
}

bool Screen::IsButtonAt(int index) const {
    Widget* w = GetWidget(index);
    return w && IsRadioKind(w->GetKind());
}

void Screen::SetAllHover(int value) {
    for (int i = 0; i <= lastIndex; ++i) {
        // Loop flipbooks keep the hover they were built with, as the lobby's lights are; a sweep
        // over the other widgets must not disturb their animation.
        if (Widget* w = widgets[i].get(); w && w->GetKind() != kKindLoopFlipbook) {
            w->SetHovered(value);
            w->SetDirty(1);
        }
    }
}

void Screen::SetHeldExceptButtons(int value) {
    for (int i = 0; i <= lastIndex; ++i) {
        Widget* w = widgets[i].get();
        // The test skips the whole run of kinds from the first button group to the loop flipbook,
        // so a selected group button stays held. A kind placed between those two would be skipped
        // as well.
        if (!w || (w->GetKind() >= kKindButtonGroup0 && w->GetKind() <= kKindLoopFlipbook)) continue;
        w->SetHeld(value);
        w->SetDirty(1);
    }
}

void Screen::SetHeldOfKind(int kind, int value) {
    for (int i = 0; i <= lastIndex; ++i) {
        if (Widget* w = widgets[i].get(); w && w->GetKind() == kind) {
            w->SetHeld(value);
            w->SetDirty(1);
        }
    }
}

int Screen::FindHeldWidget() const {
    for (int i = 0; i <= lastIndex; ++i) {
        // Loop flipbooks can be held just to keep running, so they do not count as the widget that
        // takes typed keys.
        if (Widget* w = widgets[i].get(); w && w->IsHeld() && w->GetKind() != kKindLoopFlipbook) return i;
    }
    return -1;
}

int Screen::FindFocusedWidget(int* index) const {
    for (int i = 0; i <= lastIndex; ++i) {
        // The lowest index wins when several are lit: with the lobby's play door (1) and sign (5)
        // lit together, the door is reported.
        if (IsFocusable(i) && widgets[i]->IsHovered()) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

void Screen::GiveFocus(int index) {
    // Keyboard focus imitates the pointer entering the widget and then sends the same move
    // message, so a screen's hover handling, such as the lobby lighting a door with its sign,
    // works for keys too.
    if (widgets[index]->OnMouseEnter(0, 0)) Refresh();
    OnCommand(kMessageMove, index);
}

int Screen::FirstFocusable() const {
    for (int i = 0; i <= lastIndex; ++i) {
        if (IsFocusable(i)) return i;
    }
    return -1;
}

void Screen::FocusNext() {
    if (lastIndex < 0) return;
    int chosen = -1;
    int current = -1;
    if (FindFocusedWidget(&current)) {
        SetAllHover(0);
        // The search wraps round and its last step lands on the current widget again, so a lone
        // focusable widget keeps the light. With lastIndex 5 and widget 4 lit, it tries 5, 0, 1,
        // 2, 3 and then 4.
        for (int step = 1; step <= lastIndex + 1; ++step) {
            int i = (current + step) % (lastIndex + 1);
            if (IsFocusable(i)) {
                chosen = i;
                break;
            }
        }
    } else {
        chosen = FirstFocusable();
    }
    if (chosen >= 0) GiveFocus(chosen);
}

void Screen::FocusPrevious() {
    if (lastIndex < 0) return;
    int chosen = -1;
    int current = -1;
    if (FindFocusedWidget(&current)) {
        widgets[current]->SetHovered(0);
        widgets[current]->SetDirty(1);
        int i = current;
        for (int tries = 0; tries < lastIndex + 2; ++tries) {
            // Going back from widget 0 wraps to lastIndex. The loop allows more tries than there
            // are widgets, so it gets round to the starting one if no other can take the focus.
            i = i == 0 ? lastIndex : i - 1;
            if (IsFocusable(i)) {
                chosen = i;
                break;
            }
        }
    } else {
        chosen = FirstFocusable();
    }
    if (chosen >= 0) GiveFocus(chosen);
}

namespace {
// How far a widget lies beyond the other in the direction (+1 right, -1 left),
// from the near edge of one to the near edge of the other; -1 while they
// overlap across. A widget of no width counts as beyond only from its own
// edge, so that it is never beyond a widget starting where it stands.
int GapBeyond(const Widget& from, const Widget& to, int direction) {
    int32_t fw = 0, fh = 0, tw = 0, th = 0;
    from.GetSize(&fw, &fh);
    to.GetSize(&tw, &th);
    const int fromLeft = from.GetX(), fromRight = fromLeft + fw;
    const int toLeft = to.GetX(), toRight = toLeft + tw;
    // Going right from a widget that spans 0 to 100, one starting at 150 gives 50, one at 100
    // gives 0 and one at 80 gives -1.
    if (direction > 0) return toLeft >= fromRight && toLeft > fromLeft ? toLeft - fromRight : -1;
    return toRight <= fromLeft && toRight < fromRight ? fromLeft - toRight : -1;
}

int CentreY(const Widget& w) {
    int32_t width = 0, height = 0;
    w.GetSize(&width, &height);
    return w.GetY() + height / 2;
}
}  // namespace

void Screen::FocusToward(int direction) {
    int current = -1;
    if (lastIndex < 0) return;
    // With nothing lit there is no position to measure from, so either arrow lights the first
    // focusable widget.
    if (!FindFocusedWidget(&current)) {
        if (int first = FirstFocusable(); first >= 0) GiveFocus(first);
        return;
    }
    // The nearest widget beyond the lit one that way, the nearest in height
    // among those as near; past the last, round to the farthest the other
    // way. Widgets already lit with it (a door and its sign) are passed over.
    const Widget& from = *widgets[current];
    int ahead = -1, aheadGap = 0, aheadRise = 0;
    int round = -1, roundGap = 0, roundRise = 0;
    for (int i = 0; i <= lastIndex; ++i) {
        if (!IsFocusable(i) || widgets[i]->IsHovered()) continue;
        const int rise = std::abs(CentreY(*widgets[i]) - CentreY(from));
        if (int gap = GapBeyond(from, *widgets[i], direction); gap >= 0) {
            if (ahead < 0 || gap < aheadGap || (gap == aheadGap && rise < aheadRise)) {
                ahead = i;
                aheadGap = gap;
                aheadRise = rise;
            }
        } else if (int back = GapBeyond(from, *widgets[i], -direction); back >= 0) {
            // This is the wrap-round candidate, so the larger distance wins: between widgets 100
            // and 300 pixels behind, the one at 300 is taken. It is used when nothing lies ahead.
            if (round < 0 || back > roundGap || (back == roundGap && rise < roundRise)) {
                round = i;
                roundGap = back;
                roundRise = rise;
            }
        }
    }
    const int chosen = ahead >= 0 ? ahead : round;
    if (chosen < 0) {
        // All in one column: the screen's own order, as Tab walks it.
        if (direction > 0)
            FocusNext();
        else
            FocusPrevious();
        return;
    }
    // Clearing every hover also puts out a partner that was lit together with the old widget.
    SetAllHover(0);
    GiveFocus(chosen);
}

int Screen::RouteKey(int message, int key) {
    if (message != kMessageKeyDown) return 1;
    // The derived screen sees the key first, then the held widget, and the navigation below comes
    // last. A key that either of them accepts, Tab and Escape included, goes no further.
    if (OnKey(key)) return 1;
    int held = FindHeldWidget();
    if (held >= 0 && widgets[held]->OnChar(key)) {
        widgets[held]->SetDirty(1);
        widgets[held]->SetHidden(0);
        Refresh();
        return 1;
    }
    switch (key) {
        case kKeyBackTab:
            if (TheFrontEndShell().ShiftHeld())
                FocusPrevious();
            else
                FocusNext();
            Refresh();
            break;
        // The arrows move the light the way they point on the screen, whatever
        // order the screen lists its widgets in.
        case kKeyRight:
            FocusToward(1);
            Refresh();
            break;
        case kKeyLeft:
            FocusToward(-1);
            Refresh();
            break;
        case kKeyEnter:
            // Enter acts as a click on the lit widgets, with the release before the command, as in
            // RouteMouse. More than one may be lit, so the loop does not stop at the first.
            for (int i = 0; i <= lastIndex; ++i) {
                Widget* w = widgets[i].get();
                if (!w || !w->IsHovered() || w->IsInert() || w->IsHidden()) continue;
                if (w->OnRelease()) Refresh();
                OnCommand(kMessageLeftUp, i);
            }
            Refresh();
            // The screen is told of Enter under an index of its own, whether or not a widget was
            // lit.
            OnCommand(kMessageKeyDown, kCmdEnterIndex);
            break;
        case kKeyEscape:
            ClearFrontEndFrame();
            EscapeToPauseMenu();
            break;
        default:
            break;
    }
    return 1;
}

// Follows a press from button down to button up through pressedIndex, which is -1 while nothing is
// pressed. It finds the widget under the pointer, passes the message to it, and clears the
// highlights once the pointer has left the widgets.
int Screen::RouteMouse(int message, int px, int py) {
    if (message == kMessageLeftUp) {
        // A group button released with the pointer elsewhere loses the hover it was given while
        // pressed.
        if (pressedIndex >= 0 && IsButtonAt(pressedIndex) && !widgets[pressedIndex]->HitTest(px, py)) {
            widgets[pressedIndex]->SetHovered(0);
            widgets[pressedIndex]->SetDirty(1);
        }
        pressedIndex = -1;
    }
    int hit = -1;
    for (int i = 0; i <= lastIndex; ++i) {
        Widget* w = widgets[i].get();
        if (!w) continue;
        // The first hit ends the search, so where two areas overlap the widget added earlier gets
        // the message.
        if (w->HitTest(px, py)) {
            hit = i;
            break;
        }
        if (i == pressedIndex && IsButtonAt(i)) {
            // The pressed group button is shown as up while the pointer is off it; coming back
            // before the release presses it again in the move case below.
            w->SetHeld(0);
            w->SetDirty(1);
        }
    }
    if (hit >= 0) {
        Widget* w = widgets[hit].get();
        switch (message) {
            case kMessageMove:
                // While a press is under way, moving over other group buttons does not light them;
                // just the pressed one reacts.
                if (pressedIndex != -1 && IsButtonAt(hit)) {
                    if (hit == pressedIndex) {
                        w->SetHeld(1);
                        w->SetDirty(1);
                        Refresh();
                    }
                } else if (w->OnMouseEnter(px, py)) {
                    Refresh();
                }
                OnCommand(kMessageMove, hit);
                break;
            case kMessageLeftDown:
                pressedIndex = hit;
                if (w->OnPress()) {
                    Refresh();
                    if (w->GetPressSound() >= 0) PlayFrontEndSound(w->GetPressSound());
                }
                break;
            case kMessageLeftUp:
                // The widget settles its own state before the screen hears of the click, since the
                // command may lead to a change of state. The click goes to the widget under the
                // pointer at release, wherever the press began.
                if (w->OnRelease()) Refresh();
                OnCommand(kMessageLeftUp, hit);
                break;
            default:
                break;
        }
    }
    // This runs once, on the step from a widget to empty space. A group button still pressed gets
    // its hover back, to mark it as the one the release belongs to.
    if (pointerWasOverWidget && hit < 0) {
        SetAllHover(0);
        SetHeldExceptButtons(0);
        if (pressedIndex >= 0 && IsButtonAt(pressedIndex)) widgets[pressedIndex]->SetHovered(1);
        Refresh();
    }
    pointerWasOverWidget = hit >= 0;
    // Presses and releases also go to the screen itself, hit or not, after the widget has had its
    // turn.
    if (message != kMessageMove) OnCommand(message, kCmdScreenIndex);
    return 1;
}

int Screen::Draw() {
    if (g_GameSingletons[GameSingletons::CurrentScreen].Empty()) return 0;
    // Refresh sets redrawRequested just before it calls Draw, so a draw without that flag came
    // from elsewhere and repaints the whole screen. SetFullRedraw(1) followed by Refresh has the
    // same effect.
    if (!redrawRequested) fullRedraw = 1;
    redrawRequested = 0;
    if (fullRedraw) {
        TheFrontEndShell().SetScreenSaverEnabled(false);
        // A background still being decoded leaves the frame black, not the
        // last screen's picture.
        if (background && background->pixels.empty())
            std::memset(FrontEndFrameBuffer, 0, sizeof FrontEndFrameBuffer);
        if (background) BlitBitmap(0, 0, background->width, background->height, background, 0, 0);
        fullRedraw = 0;
        if (!title.empty()) DrawFrontEndText(0xFFFF, titleX, titleY, title.c_str());
        // The background has just been drawn over the widgets, so they all have to be painted
        // again.
        for (int i = 0; i <= lastIndex; ++i)
            if (widgets[i]) widgets[i]->SetDirty(1);
        // The setting in force while the screen saver was inhibited is the
        // one the match start applies, so matches run without it.
        g_AppContext.screenSaverState = TheFrontEndShell().SetScreenSaverEnabled(true);
    }
    // A widget's end notice may change the screen's state, never the screen
    // itself: the switch waits for the next main-loop step.
    for (int i = 0; i <= lastIndex; ++i)
        if (widgets[i]) widgets[i]->Draw(i);
    PresentFrontEnd();
    return 1;
}

int Screen::Tick() {
    // The picture is polled before the time check below, so a finished background appears without
    // waiting for the next animation step. Draw is called directly here to force a full redraw.
    switch (PollPicture(background, &backgroundPaletted)) {
        case PictureDecode::kFilled:
            Draw();
            break;
        case PictureDecode::kFailed:
            ReportMissingArt(backgroundName.c_str());
            break;
        default:
            break;
    }
    WallClockTime now = Now();
    // The difference is taken in 64 bits before it is multiplied. From 10 s 980 ms to 11 s 40 ms
    // it gives 1000 - 980 + 40 = 60.
    int64_t elapsed =
        (int64_t(now.seconds) - lastTick.seconds) * 1000 - lastTick.milliseconds + now.milliseconds;
    // The widgets step at most once per 50 milliseconds. After a long pause they move one step
    // instead of catching up, since lastTick jumps to the present.
    if (elapsed < 50) return 1;
    lastTick = now;
    bool moved = false;
    for (int i = 0; i <= lastIndex; ++i)
        if (widgets[i] && widgets[i]->StepFrames()) moved = true;
    if (moved) Refresh();
    return 1;
}

void Screen::Refresh() {
    // The flag has to be set before Draw, which would otherwise take this for a full redraw.
    redrawRequested = 1;
    Draw();
}

void ClearFrontEndFrame() {
    // A batch never shows the frame: clearing it would only push the match's data out of the caches.
    if (IsBatchMode()) return;
    std::memset(FrontEndFrameBuffer, 0, sizeof FrontEndFrameBuffer);
    PresentFrontEnd();
}
