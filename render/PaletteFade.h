#pragma once
// Fades over a range of palette entries: the range is taken over while the
// fade lives and its own colours are given back when it is destroyed. They
// work on the palette of the singleton table; without one they do nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "behaviours/EffectPorts.h"
#include "render/Palette.h"

class PaletteFade : public PaletteEffectFade {
public:
    // Takes the range over unless a fade owns it already; a range reaching
    // past the palette is cut at its end.
    explicit PaletteFade(RampRange range);
    ~PaletteFade() override;
    PaletteFade(const PaletteFade&) = delete;
    PaletteFade& operator=(const PaletteFade&) = delete;

    // The effect colours become a ramp from a tenth of colour up to colour;
    // 0 when the fade does not own its range.
    int Start(uint32_t colour) override;
    // Gives the range its own colours back with normal flags.
    virtual void Restore();
    // One step of the phase; gives the next phase.
    virtual int Step(int phase) = 0;

    int32_t kind = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<PaletteEntry> saved;
    std::vector<PaletteEntry> effect;
    uint32_t period = 1000;
    uint32_t periodStart = 0;
    int32_t phase = 1;
    bool active = false;
};

// Pulses the green of the range down to zero and back, one swing a period.
class PaletteScalarFade : public PaletteFade {
public:
    explicit PaletteScalarFade(RampRange range);
    // The phase after this tick's step.
    int Update() override;
    int Step(int phase) override;

    uint8_t largestGreen = 0;
    uint8_t step = 0;

private:
    void ComputeStep();
};

// Shows the range's own colours and the effect ramp by turns, half a second each.
class VisualEffectFade : public PaletteFade {
public:
    explicit VisualEffectFade(RampRange range);
    // 1 when the phase turned this tick.
    int Update() override;
    int Step(int phase) override;
};

// The palette effects' maker over the palette of the singleton table.
class GamePaletteFades : public PaletteFades {
public:
    std::unique_ptr<PaletteEffectFade> MakeFade(int kind, int rangeCode) override;
};
