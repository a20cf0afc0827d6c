/*
 * Stands in for the HUD in tests by recording some calls in public fields and ignoring others.
 * Message calls overwrite the latest state, while shot camera, power and reticle calls append
 * words to one list in call order. Size and origin queries return fixed values.
 */
#pragma once
// A HUD that keeps what its callers ask of it: the message box's text and
// visibility, the intro texts' flag, and the shot camera's calls as words.
#include <string>
#include <vector>

#include "frontend/InfoBar.h"

class HudDouble : public InfoBarBase {
public:
    // Clears nothing recorded, so a test that needs a clean start makes a new object.
    void Reset() override {}
    void Update(bool) override {}
    void Draw(bool) override {}
    void SetMessageText(const char* t, int32_t c) override {
        // Copies the characters, so t must not be null, and the caller's buffer may change
        // afterwards.
        text = t;
        colour = c;
    }
    void ShowMessage() override { shown = true; }
    void HideMessage() override { shown = false; }
    bool SetHomeLogo(const char*) override { return false; }
    bool SetAwayLogo(const char*) override { return false; }
    void ShowShotCamera() override { said.push_back("shot camera"); }
    void SetShotText(const char*) override {}
    HudSize GetShotViewSize() override { return {124, 84}; }
    HudPoint GetShotViewOrigin() override { return {}; }
    int SetShotPower(float percent) override {
        // The cast drops the fraction: 49.9 is recorded as "power 49".
        said.push_back("power " + std::to_string(static_cast<int>(percent)));
        return 0;
    }
    void ShowShotPower() override {}
    void ShowReticleAt(int x, int y) override {
        said.push_back("reticle at " + std::to_string(x) + "," + std::to_string(y));
    }
    HudSize GetReticleSize() override { return {24, 20}; }
    void SetReticleMode(int mode) override { said.push_back("reticle mode " + std::to_string(mode)); }
    HudSize GetShotPowerSize() override { return {}; }
    void SetPassBarPosition(int) override {}
    void ShowPassBar() override {}
    void StartIntroTexts() override { introShown = 1; }
    void EndIntroTexts() override { introShown = 0; }
    void Tick() override {}

    bool shown = false;
    std::string text;
    // Stays -1 until the first SetMessageText.
    int32_t colour = -1;
    std::vector<std::string> said;
};
