#pragma once
// The display items' gauges, shown by the InfoBar of the singleton table.
#include "behaviours/EffectPorts.h"

class InfoBarGauges : public HudGauges {
public:
    bool Present() override;
    void SetShotPower(float percent) override;
    void ShowShotPower() override;
    int ShotPowerHeight() override;
    void SetPassBar(int position) override;
    void ShowPassBar() override;
};
