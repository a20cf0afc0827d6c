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

// An installed port, or null for the inert one.
template <class Port>
struct Installed {
    Port* port = nullptr;
    Port* Swap(Port* next) {
        Port* previous = port;
        port = next;
        return previous;
    }
};

InertHudGauges g_inertGauges;
Installed<HudGauges> g_gauges;
InertPaletteFades g_inertFades;
Installed<PaletteFades> g_fades;

}  // namespace

HudGauges& TheHudGauges() {
    return g_gauges.port ? *g_gauges.port : g_inertGauges;
}

HudGauges* SetHudGauges(HudGauges* port) {
    return g_gauges.Swap(port);
}

PaletteFades& ThePaletteFades() {
    return g_fades.port ? *g_fades.port : g_inertFades;
}

PaletteFades* SetPaletteFades(PaletteFades* port) {
    return g_fades.Swap(port);
}
