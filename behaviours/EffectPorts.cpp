/*
 * Supplies the gauges and palette fades through their ports, with inert implementations as the
 * fallback types. Callers always get a reference, so they need no null check on the port itself.
 */
#include "behaviours/EffectPorts.h"

#include "app/core/GameSingletons.h"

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
    // Null is also the answer for an unknown kind or range, so callers handle both cases alike.
    std::unique_ptr<PaletteEffectFade> MakeFade(int, int) override { return nullptr; }
};

}  // namespace

HudGauges& TheHudGauges() {
    return GamePort<HudGauges, InertHudGauges>(GameSingletons::HudGaugesPort);
}

PaletteFades& ThePaletteFades() {
    return GamePort<PaletteFades, InertPaletteFades>(GameSingletons::PaletteFadesPort);
}
