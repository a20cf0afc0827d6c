#include "behaviours/EffectPorts.h"

namespace {

class InertHudGauges : public HudGauges {
public:
    bool Present() override { return false; }
    void SetShotPower(float) override {}
    void ShowShotPower() override {}
    int ShotPowerHeight() override { return 0; }
    void SetPassBar(int) override {}
    void ShowPassBar() override {}
};

class InertPaletteFades : public PaletteFades {
public:
    std::unique_ptr<PaletteEffectFade> MakeFade(int, int) override { return nullptr; }
};

InertHudGauges g_inertGauges;
HudGauges* g_gauges = nullptr;
InertPaletteFades g_inertFades;
PaletteFades* g_fades = nullptr;

}  // namespace

HudGauges& TheHudGauges() {
    return g_gauges ? *g_gauges : g_inertGauges;
}

HudGauges* SetHudGauges(HudGauges* port) {
    HudGauges* previous = g_gauges;
    g_gauges = port;
    return previous;
}

PaletteFades& ThePaletteFades() {
    return g_fades ? *g_fades : g_inertFades;
}

PaletteFades* SetPaletteFades(PaletteFades* port) {
    PaletteFades* previous = g_fades;
    g_fades = port;
    return previous;
}
