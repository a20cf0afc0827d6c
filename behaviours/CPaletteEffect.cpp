/*
 * Advances a palette fade each tick and removes itself once the tick clock has passed the end time
 * that Start set.
 */
#include "behaviours/CPaletteEffect.h"

#include "behaviours/MotionSupport.h"

void CPaletteEffect::Process(int32_t arg) {
    if (fade) fade->Update();
    if (next) next->Process(arg);
    if (static_cast<uint32_t>(motion::TickTimeMs()) > endTime) Remove();
}

void CPaletteEffect::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    // Always counts as owned, so that a behaviour switch never releases it.
    ownedByBehavior = 1;
}

void CPaletteEffect::Release() {
    if (released) return;
    fade.reset();
    endTime = 0;
    ReleaseToPool();
}

int32_t CPaletteEffect::Start(int32_t fadeKind, int32_t rangeCode, int32_t colour, int32_t duration) {
    std::unique_ptr<PaletteEffectFade> made = ThePaletteFades().MakeFade(fadeKind, rangeCode);
    if (!made) return 0;
    // The assignment destroys a running fade before the new one starts, so a failed start leaves
    // neither, and endTime keeps its old value.
    fade = std::move(made);
    if (fade->Start(static_cast<uint32_t>(colour))) {
        // Started at 10000 with a duration of 500, the item goes on the first tick later than
        // 10500.
        endTime = static_cast<uint32_t>(motion::TickTimeMs() + duration);
        return 1;
    }
    fade.reset();
    return 0;
}
