#pragma once
// What the display and effect items need of the layers above them: the HUD's
// shot-power and pass bars, and fades over palette ramps. The HUD and the
// palette install their own; until they do, the items show nothing and no
// palette effect starts.
#include <cstdint>
#include <memory>

class HudGauges {
public:
    virtual ~HudGauges() = default;
    // Whether there is a HUD to show them on.
    virtual bool Present() = 0;
    virtual void SetShotPower(float percent) = 0;
    virtual void ShowShotPower() = 0;
    // The shot-power bar's height in HUD pixels.
    virtual int ShotPowerHeight() = 0;
    virtual void SetPassBar(int position) = 0;
    virtual void ShowPassBar() = 0;
};

// The gauges in their port, or inert ones without a HUD.
HudGauges& TheHudGauges();

// A fade that owns a range of palette entries while it lives and gives them
// back when it is destroyed.
class PaletteEffectFade {
public:
    virtual ~PaletteEffectFade() = default;
    // Non-zero when the fade owns its range and has its colours from colour.
    virtual int Start(uint32_t colour) = 0;
    // One tick of the fade.
    virtual int Update() = 0;
};

class PaletteFades {
public:
    virtual ~PaletteFades() = default;
    // A fade of the effect kind (1, 3 and 4 pulse, 2 alternates) over the
    // ramp of the range code; null when either names none.
    virtual std::unique_ptr<PaletteEffectFade> MakeFade(int kind, int rangeCode) = 0;
};

// The maker in its port, or an inert one that makes no fade.
PaletteFades& ThePaletteFades();
