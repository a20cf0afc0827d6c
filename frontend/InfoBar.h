#pragma once
// The in-match heads-up display, drawn into the 8-bit HUD overlay: clock,
// scores, gauges, message box, radar and the shot-camera frame. Other code
// reaches it only through Renderer (scene/HudRenderer.h).
#include <array>
#include <cstdint>

#include "render/HudSurface.h"
#include "scene/HudRenderer.h"

class InfoBarBase : public Renderer {
public:
    void Unused() override {}

    int32_t introShown = 0;
    int32_t introStart = 0;
};

// A bar gauge of rising segments.
class InfoBarSlot : public CDDDrawable {
public:
    int Draw() override;
    void Setup(int maximum, int segmentWidth, int minimumHeight, int fullHeight);
    // Sets level and fill from a fraction of the maximum.
    void SetFraction(float fraction);

    int32_t maximum = 0;
    int32_t level = 0;
    int32_t minimumHeight = 0;
    int32_t fullHeight = 0;
    int32_t segmentWidth = 0;
    int32_t colour = 0;
    float fill = 0.0f;
};

// A gauge that reveals an image from the left in proportion to its level.
class CDDSurfaceOwner : public InfoBarSlot {
public:
    int Draw() override;
    bool SetImage(const char* name);

    std::string imageName;
    std::unique_ptr<RleImage> image;
};

// What the radar shows, gathered from the scene.
struct RadarScene {
    int centreId = 102;
    float centre[2] = {};
    float heading = 0.0f;  // radians
    bool present[7] = {};
    float positions[7][2] = {};
    // The rok is carried by the controlled dromer: the goal arrow instead of its blip.
    bool rokCarried = false;
};

class InfoBarRadar : public CDDDrawable {
public:
    // Fits the radar to the frame image and the arena's semi-axes.
    void Layout(const CDDDrawable& frame, float semiAxisX, float semiAxisY);
    // 0 when the controlled dromer or the main camera is missing.
    int Draw() override;
    void DrawScene(const RadarScene& scene);

    float scaleX = 0.0f, scaleY = 0.0f;
    int32_t centreId = 102;
    float centre[3] = {};
    float sinHeading = 0.0f, cosHeading = 0.0f;
    // Palette indexes: dromers 0-3, the rok, the line to the rok.
    std::array<uint8_t, 6> colours = {};

private:
    void Blip(const RadarScene& scene, int id, bool withLine);
    void GoalArrow(bool odd);
};

class InfoBar : public InfoBarBase {
public:
    InfoBar();

    void Reset() override;
    void Update(bool full) override;
    void Draw(bool full) override;
    void SetMessageText(const char* text, int32_t colour) override;
    void ShowMessage() override { messageShown = 1; }
    void HideMessage() override { messageShown = 0; }
    bool SetHomeLogo(const char* image) override { return homeLogo.SetImage(image); }
    bool SetAwayLogo(const char* image) override { return awayLogo.SetImage(image); }
    void ShowShotCamera() override { shotCameraShown = 1; }
    void SetShotText(const char* text) override { shotCaption.SetText(text, -1); }
    HudSize GetShotViewSize() override { return {124, 84}; }
    HudPoint GetShotViewOrigin() override;
    int SetShotPower(float percent) override;
    void ShowShotPower() override { shotPowerShown = 1; }
    void ShowReticleAt(int px, int py) override;
    HudSize GetReticleSize() override { return {reticle.width, reticle.height}; }
    void SetReticleMode(int mode) override;
    HudSize GetShotPowerSize() override { return {100, 20}; }
    void SetPassBarPosition(int) override {}
    void ShowPassBar() override {}
    void StartIntroTexts() override;
    void EndIntroTexts() override { introShown = 0; }
    void Tick() override;

    // The clock text for a remaining period time.
    static void FormatClock(int32_t remainingMs, char* out, size_t size);

    std::array<int32_t, 3> teamCache = {-1, -1, -1};
    RLESpriteSurface clockFrame;
    CDDText clockText, fpsText;
    RLESpriteSurface speedFrame;
    CDDSurfaceOwner speedGauge;
    CDDText homeScoreText;
    RLESpriteSurface homePanel, homeLogo;
    InfoBarSlot homeGauge1, homeGauge2;
    CDDText awayScoreText;
    RLESpriteSurface awayPanel, awayLogo;
    InfoBarSlot awayGauge1, awayGauge2;
    CDDText rokChargeText;
    int32_t messageShown = 0;
    RLESpriteSurface messageFrame;
    CDDText messageText;
    RLESpriteSurface radarFrame;
    InfoBarRadar radar;
    int32_t shotCameraShown = 0;
    RLESpriteSurface shotFrame;
    CDDText shotCaption;
    int32_t shotPowerShown = 0, reticleShown = 0;
    RLESpriteSurface reticle;
    CDDSurfaceOwner shotPowerGauge;
    CDDText shotTitle;
    CDDText introText1, introText2;
    std::array<CDDText, 4> controlledLines, otherLines;
    CDDText controlledTeamName, otherTeamName;
    int32_t shotTitleWanted = 0, shotCaptionWanted = 0;

    // Kept between frames.
    int32_t lastClockSeconds = 0;
    int32_t lastHomeScore = -1, lastAwayScore = -1;
    int32_t lastRokCharge = 0;
    uint8_t markerColour = 0, controlledColour = 0, otherColour = 0;

    void DrawRokCharge();
    void DrawControlledTeamPanel();
    void DrawOtherTeamPanel();

private:
    void RenewColours();
    void UpdateHealthGauge(InfoBarSlot& gauge, int dromerId, int controlledId);
    void DrawTeamPanel(bool controlledTeam);
};

// The whole HUD (on at start) or only its clock; a developer command inverts it.
extern bool g_FullHud;
