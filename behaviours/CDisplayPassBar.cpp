/*
 * Turns the angle between the carrier's heading and his partner into a position on the HUD's pass
 * bar. It acts only when the owner is the main camera and the human player's dromer holds the rok;
 * otherwise the bar is left alone and the chain goes on.
 */
#include "behaviours/CDisplayPassBar.h"

#include "behaviours/EffectPorts.h"
#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {
constexpr int kMainCameraId = 9;
// A partner 45 degrees off the heading puts the bar at its end.
constexpr float kBarSpread = 3.414214f;

void ShowPassBar(EngineObject* owner) {
    const int holder = motion::RokHolderId();
    const Sceneman* scene = TheSceneman();
    HudGauges& hud = TheHudGauges();
    if (holder < 0 || holder >= 6 || !scene || !scene->humanDromer || scene->humanDromer->GetId() != holder ||
        !hud.Present() || !owner || owner->GetId() != kMainCameraId)
        return;
    EngineObject* carrier = scene->humanDromer;
    // Holders 0 to 3 pair up two apart, 0 with 2 and 1 with 3, while 4 maps to 0 and 5 to 1.
    const int partnerId = holder < 4 ? (holder + 2) & 3 : holder & 3;
    EngineObject* partner = motion::ObjectById(partnerId);
    const SurfaceMotion* m = motion::MotionOf(carrier);
    if (!partner || !m) return;
    const Vec3 u = motion::Unit(motion::Sub(motion::PositionOf(partner), motion::PositionOf(carrier)));
    const Vec3& h = m->heading;
    const float c = motion::Dot(u, h);
    const int half = hud.ShotPowerHeight() / 2;
    // With a half height of 50, a partner at 45 degrees gives (1 - 0.7071) * 3.4142 * 50 = 50, and
    // one straight ahead gives 0. Wider angles go past the end of the bar.
    const float off = (1.0f - c) * kBarSpread * static_cast<float>(half);
    const float value =
        u.x * h.y - u.y * h.x > 0.0f ? static_cast<float>(half) + off : static_cast<float>(half) - off;
    hud.SetPassBar(static_cast<int>(value));
    hud.ShowPassBar();
}
}  // namespace

void CDisplayPassBar::Process(int32_t arg) {
    ShowPassBar(owner);
    if (!released && next) next->Process(arg);
}

void CDisplayPassBar::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
