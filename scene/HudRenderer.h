#pragma once
// The heads-up display as the layers below it see it: the front end's HUD
// implements it and keeps it in GameSingletons::InfoBar. The slot may be
// empty (no match, batch runs, tests); every caller then skips its calls.
#include <cstdint>

struct HudSize {
    int32_t width, height;
};
struct HudPoint {
    int32_t x, y;
};

// The operations in their fixed order.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Unused() = 0;
    virtual void Reset() = 0;
    virtual void Update(bool full) = 0;
    virtual void Draw(bool full) = 0;
    virtual void SetMessageText(const char* text, int32_t colour) = 0;
    virtual void ShowMessage() = 0;
    virtual void HideMessage() = 0;
    virtual bool SetHomeLogo(const char* image) = 0;
    virtual bool SetAwayLogo(const char* image) = 0;
    virtual void ShowShotCamera() = 0;
    virtual void SetShotText(const char* text) = 0;
    virtual HudSize GetShotViewSize() = 0;
    virtual HudPoint GetShotViewOrigin() = 0;
    virtual int SetShotPower(float percent) = 0;
    virtual void ShowShotPower() = 0;
    virtual void ShowReticleAt(int x, int y) = 0;
    virtual HudSize GetReticleSize() = 0;
    virtual void SetReticleMode(int mode) = 0;
    virtual HudSize GetShotPowerSize() = 0;
    virtual void SetPassBarPosition(int position) = 0;
    virtual void ShowPassBar() = 0;
    virtual void StartIntroTexts() = 0;
    virtual void EndIntroTexts() = 0;
    virtual void Tick() = 0;
};

// The HUD of the singleton table, or null.
Renderer* TheInfoBar();
