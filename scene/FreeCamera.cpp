/*
 * Holds the switches that give the dromers to AI plans or back to human control, and a camera
 * flown by keyboard, mouse and gamepad. Two independent switches, autopilot and side view, combine
 * into one auto-play state; a change of either goes through ToggleHumanControl, which acts only
 * when the combined state changes. The side view may first have to wait for the press view to run.
 * While the free camera is on, each UpdateFreeCamera call advances one shared pose by a fixed
 * thirtieth of a second.
 */
#include "scene/FreeCamera.h"

#include <algorithm>
#include <cmath>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "base/CaseBlind.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

constexpr int kMessageControlHandOver = 57;
constexpr int kPressViewWaitTicks = 30;
constexpr float kLookRate = 0.004f;
constexpr float kStickRate = 2.5f / 30.0f;
constexpr float kPitchLimit = 1.5f;

bool g_Autopilot = false;
bool g_SideViewAutoPlay = false;
bool g_PressViewRunning = false;
// Calls of SetPressCamActive counted while auto play waits for the press view; -1 when nothing
// waits.
int g_PressViewWait = -1;
bool g_FreeCamera = false;
FreeCameraState g_Free;

void SyncAutoPlay() {
    g_AutoPlayActive = g_Autopilot || g_SideViewAutoPlay;
}

void ReleaseControlKeys() {
    if (FreeCameraInput* input = GetFreeCameraInput()) input->ReleaseHeldKeys();
    Sceneman* scene = TheSceneman();
    const Match* match = TheMatch();
    if (scene && match && match->GetMatchState() == 1)
        if (EngineObject* dromer = scene->GetObject(0)) dromer->GetMotion()->controlFlags = 0;
}

// A negative plan index becomes a huge size_t, so the bounds test rejects it too.
bool RunsPlan(EngineObject* object, const char* name) {
    PlanRuntime* plan = object ? object->GetPlanRuntime() : nullptr;
    if (!plan) return false;
    const auto& names = object->GetPlanNames();
    const size_t i = static_cast<size_t>(plan->planIndex);
    return i < names.size() && EqualsNoCase(names[i], name);
}

// The behaviour is read only after the message is delivered, so a change made by its handler is
// carried over. The new plan is asked for a behaviour of the same name.
void HandOver(EngineObject* dromer, const char* plan) {
    dromer->DeliverMessage(kMessageControlHandOver, 0, 0xFFFF, dromer->GetId(), 0);
    const GameBehaviorObject* b =
        dromer->GetPlanRuntime() ? dromer->GetPlanRuntime()->currentBehavior : nullptr;
    dromer->SwitchPlanByNames(plan, b && b->name ? b->name : "");
}

// Widening to int first keeps abs defined for -32768, which the clamp then brings back to -1.
// Output jumps at the dead zone's edge: 7999 gives 0, 8000 about 0.24.
float Axis(int16_t raw) {
    if (std::abs(static_cast<int>(raw)) < 8000) return 0.0f;
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

FreeCameraInput* GetFreeCameraInput() {
    return g_GameSingletons.PortSlot(GameSingletons::FreeCameraInputPort).Get<FreeCameraInput>();
}

bool AutoPlayActive() {
    return g_Autopilot || g_SideViewAutoPlay;
}
bool AutopilotActive() {
    return g_Autopilot;
}
bool FreeCameraActive() {
    return g_FreeCamera;
}
bool AutopilotOrFreeCamera() {
    return g_Autopilot || g_FreeCamera;
}

// Callers change their switch first and pass the combined state from before. Turning autopilot on
// while the side view already plays thus hands nothing over.
void ToggleHumanControl(bool wasAutoPlay) {
    SyncAutoPlay();
    if (AutoPlayActive() == wasAutoPlay) return;
    ReleaseControlKeys();
    Sceneman* scene = TheSceneman();
    if (!scene || g_AppContext.appState != kAppStateMatch) return;
    if (AutoPlayActive()) {
        for (int id = 0; id <= 3; ++id) {
            EngineObject* dromer = scene->GetObject(id);
            if (dromer && RunsPlan(dromer, "Human")) HandOver(dromer, "Defense");
        }
        return;
    }
    EngineObject* dromer = scene->humanSelection;
    if (!dromer || dromer->GetId() > 3 || (dromer->GetId() & 1)) dromer = scene->GetObject(0);
    if (!dromer) return;
    // A dromer on the sideline plan is passed over for the other even id: 0 ^ 2 is 2, and 2 ^ 2 is
    // 0. If both are there, nobody gets the human plan.
    if (RunsPlan(dromer, "Sideln")) {
        dromer = scene->GetObject(dromer->GetId() ^ 2);
        if (!dromer || RunsPlan(dromer, "Sideln")) return;
    }
    HandOver(dromer, "Human");
}

void SetAutopilot(bool on) {
    const bool was = AutoPlayActive();
    g_Autopilot = on;
    ToggleHumanControl(was);
}

// Returns true when the press view's running state doesn't match the new setting: still running as
// auto play ends, or not yet running as it is requested. In the latter case the switch stays off
// until SetPressCamActive sees the view run.
bool ToggleAutoPlay() {
    if (g_SideViewAutoPlay) {
        g_SideViewAutoPlay = false;
        g_PressViewWait = -1;
        ToggleHumanControl(true);
        return g_PressViewRunning;
    }
    if (!g_PressViewRunning) {
        g_PressViewWait = 0;
        return true;
    }
    const bool was = AutoPlayActive();
    g_SideViewAutoPlay = true;
    g_PressViewWait = -1;
    ToggleHumanControl(was);
    return false;
}

void SetPressCamActive(bool running) {
    g_PressViewRunning = running;
    if (g_PressViewWait < 0) return;
    if (running) {
        const bool was = AutoPlayActive();
        g_SideViewAutoPlay = true;
        g_PressViewWait = -1;
        // A request still unanswered is dropped on the 31st call that finds the view not running.
        ToggleHumanControl(was);
    } else if (++g_PressViewWait > kPressViewWaitTicks) {
        g_PressViewWait = -1;
    }
}

void SetFreeCamera(bool on) {
    if (on == g_FreeCamera) return;
    g_FreeCamera = on;
    // Makes the next update start from the game camera's pose instead of the last flown one.
    g_Free.started = false;
    ReleaseControlKeys();
    if (FreeCameraInput* input = GetFreeCameraInput()) input->ResetRelativeMouse();
}

FreeCameraResult UpdateFreeCamera(const Vec3& cameraPosition, const Vec3& cameraDirection) {
    FreeCameraResult result;
    if (!g_FreeCamera) return result;
    if (!g_Free.started) {
        g_Free.started = true;
        g_Free.position = cameraPosition;
        g_Free.yaw = std::atan2(cameraDirection.y, cameraDirection.x);
        // Rounding can push a unit vector's z just past 1, where asin would give NaN.
        g_Free.pitch = std::asin(std::clamp(cameraDirection.z, -1.0f, 1.0f));
    }
    FreeCameraInput* input = GetFreeCameraInput();
    const FreeCameraInputState in = input ? input->Read() : FreeCameraInputState{};
    float forward = 0.0f, right = 0.0f, up = 0.0f, yawRate = 0.0f, pitchRate = 0.0f;
    bool fast = false;
    if (in.keyboardFree) {
        forward = float(in.forward) - float(in.back);
        right = float(in.right) - float(in.left);
        up = float(in.up) - float(in.down);
        fast = in.shift;
    }
    if (in.rightButton && in.mouseFree) {
        g_Free.yaw += kLookRate * in.mouseDx;
        g_Free.pitch -= kLookRate * in.mouseDy;
    }
    if (in.gamepad) {
        forward -= Axis(in.leftY);
        right += Axis(in.leftX);
        yawRate = Axis(in.rightX);
        pitchRate = -Axis(in.rightY);
        up += Axis(in.rightTrigger) - Axis(in.leftTrigger);
        fast = fast || in.leftShoulder;
    }
    // Stopping short of a quarter turn (about 1.571) keeps the view from tipping over the
    // vertical; this also limits mouse movement and the starting pitch.
    g_Free.pitch = std::clamp(g_Free.pitch + pitchRate * kStickRate, -kPitchLimit, kPitchLimit);
    g_Free.yaw += yawRate * kStickRate;
    // 10 units a call, or 40 when fast. Key and stick input add up unnormalised, so both together
    // can double it.
    const float step = (fast ? 1200.0f : 300.0f) * 0.033333333f;
    const float cy = std::cos(g_Free.yaw), sy = std::sin(g_Free.yaw);
    const float cp = std::cos(g_Free.pitch), sp = std::sin(g_Free.pitch);
    // Sideways movement stays level whatever the pitch, and up follows the world's z axis.
    g_Free.position.x += (cy * cp * forward - sy * right) * step;
    g_Free.position.y += (sy * cp * forward + cy * right) * step;
    g_Free.position.z += (sp * forward + up) * step;
    result.position = g_Free.position;
    result.direction = {cy * cp, sy * cp, sp};
    result.active = true;
    return result;
}

const FreeCameraState& GetFreeCameraState() {
    return g_Free;
}

void ResetControlSwitches() {
    g_Autopilot = g_SideViewAutoPlay = g_PressViewRunning = g_FreeCamera = false;
    g_PressViewWait = -1;
    g_Free = {};
    SyncAutoPlay();
}
