/*
 * Borrows a run of palette entries, changes their colours over time and puts the old ones back.
 * The base constructor saves the entries and flags them animated, the derived fades write through
 * SetAnimatedEntries on Update, and Restore ends the loan. A fade that could not claim its range
 * stays inactive and writes nothing to the palette.
 */
#include "render/PaletteFade.h"

#include <algorithm>
#include <cmath>

#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "scene/Match.h"

namespace {

CGPalette* ThePaletteObject() {
    return g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
}

// The tick rate before the first match tick.
constexpr float kStartTickRate = 18.0f;
// The turn test of the scalar fade: one bit an entry of an 8-entry ramp.
constexpr uint64_t kEightDone = 255;

}  // namespace

PaletteFade::PaletteFade(RampRange range) {
    // Held within the 256 entries; a range starting at 256 or beyond gets count 0 and stays
    // inactive.
    const int32_t start = std::clamp(range.first, 0, 256);
    first = static_cast<uint32_t>(start);
    count = static_cast<uint32_t>(std::clamp(range.count, 0, 256 - start));
    CGPalette* palette = ThePaletteObject();
    if (!palette || count == 0) return;
    const PaletteEntry* working = palette->WorkingEntries() + first;
    saved.assign(working, working + count);
    // Another fade owns the range, so this one stays inactive and will not restore over it.
    if (saved.front().flags == kPaletteAnimated) return;
    for (PaletteEntry& e : saved) e.flags = kPaletteAnimated;
    // The flag must be in the palette first, as SetAnimatedEntries skips entries without it.
    palette->SetEntries(static_cast<int>(first), static_cast<int>(count), saved.data());
    effect.assign(working, working + count);
    period = 1000;
    periodStart = static_cast<uint32_t>(GetGameTimeMs());
    phase = 1;
    active = true;
}

PaletteFade::~PaletteFade() {
    Restore();
}

int PaletteFade::Start(uint32_t colour) {
    // An inactive fade has an empty effect buffer, too small for count entries.
    if (!active) return 0;
    BuildColourRamp(effect.data(), static_cast<int>(count), colour, 0.1);
    return 1;
}

void PaletteFade::Restore() {
    if (!active) return;
    // Cleared first, so the destructor does nothing after an explicit Restore.
    active = false;
    CGPalette* palette = ThePaletteObject();
    if (!palette) return;
    palette->SetAnimatedEntries(static_cast<int>(first), static_cast<int>(count), saved.data());
    for (PaletteEntry& e : saved) e.flags = kPaletteNormal;
    // Writes the normal flag to both sets, freeing the range for another fade.
    palette->SetEntries(static_cast<int>(first), static_cast<int>(count), saved.data());
}

PaletteScalarFade::PaletteScalarFade(RampRange range) : PaletteFade(range) {
    kind = 3;
    for (const PaletteEntry& e : saved) largestGreen = std::max(largestGreen, e.g);
    period = 500;
    ComputeStep();
}

void PaletteScalarFade::ComputeStep() {
    float rate = MatchTickRate();
    if (rate <= 0.0f) rate = kStartTickRate;
    const auto ticks = static_cast<float>(static_cast<double>(rate) * period / 1000.0);
    // At 18 ticks a second and a 500 ms period there are 9 ticks; a largest green of 200 gives 22
    // a tick.
    const float perTick = std::trunc(static_cast<float>(largestGreen) / ticks);
    step = perTick >= largestGreen ? largestGreen : static_cast<uint8_t>(perTick);
}

// Moves green alone, down to 0 or back up to its saved value, and returns the direction for the
// next tick.
int PaletteScalarFade::Step(int darkening) {
    if (!active) return darkening;
    uint64_t done = 0;
    // The mask has 64 bits; a shift beyond them would be undefined.
    const uint32_t bits = std::min<uint32_t>(count, 64);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t& g = effect[i].g;
        bool reached;
        if (darkening == 1) {
            g = static_cast<uint8_t>(std::max(int{g} - step, 0));
            reached = g == 0;
        } else {
            g = static_cast<uint8_t>(std::min(int{g} + step, int{saved[i].g}));
            reached = g == saved[i].g;
        }
        if (reached && i < bits) done |= uint64_t{1} << i;
    }
    if (CGPalette* palette = ThePaletteObject())
        palette->SetAnimatedEntries(static_cast<int>(first), static_cast<int>(count), effect.data());
    // Only a whole 8-entry ramp turns: a longer range whose lower eight
    // entries happen to be done alone keeps going.
    const bool turns = count == 8 && done == kEightDone;
    if (darkening == 1) return turns ? 0 : 1;
    return turns ? 1 : 0;
}

int PaletteScalarFade::Update() {
    const int next = Step(phase);
    if (next != phase) {
        phase = next;
        // The tick rate may have changed since the last turn.
        ComputeStep();
    }
    return next;
}

VisualEffectFade::VisualEffectFade(RampRange range) : PaletteFade(range) {
    kind = 2;
    period = 500;
}

// Shows the saved colours for 1, otherwise the effect ramp, and returns the other phase.
int VisualEffectFade::Step(int own) {
    CGPalette* palette = ThePaletteObject();
    const std::vector<PaletteEntry>& shown = own == 1 ? saved : effect;
    if (palette && active)
        palette->SetAnimatedEntries(static_cast<int>(first), static_cast<int>(count), shown.data());
    return own == 1 ? 0 : 1;
}

int VisualEffectFade::Update() {
    const uint32_t now = static_cast<uint32_t>(GetGameTimeMs());
    // Unsigned subtraction stays right when the clock wraps.
    if (now - periodStart <= period) {
        Step(phase);
        return 0;
    }
    // Shows the old phase once more; the new one appears on the next call.
    phase = Step(phase);
    periodStart = now;
    return 1;
}

// Null means no palette, an empty range or an unknown kind. A fade returned may still be inactive.
std::unique_ptr<PaletteEffectFade> GamePaletteFades::MakeFade(int kind, int rangeCode) {
    const CGPalette* palette = ThePaletteObject();
    if (!palette) return nullptr;
    const RampRange range = palette->GetRampRange(rangeCode);
    if (range.first == 0 && range.count == 0) return nullptr;
    if (kind == 1 || kind == 3 || kind == 4) return std::make_unique<PaletteScalarFade>(range);
    if (kind == 2) return std::make_unique<VisualEffectFade>(range);
    return nullptr;
}
