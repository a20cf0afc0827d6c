/*
 * Draws the match display in two passes over an 8-bit target. Update paints the images, gauges and
 * radar and decides which shot text is wanted; Draw then writes the texts, so it has to follow
 * Update. The constructor loads images and fonts before calling Reset, which places everything
 * from their measured sizes. Tick clears the shot view flags and asks the message list for its
 * next entry. Texts and palette matches are cached and renewed when what they depend on changes,
 * and with full false both passes stop after the clock.
 */
#include "frontend/InfoBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "frontend/InfoBarMessageList.h"
#include "geometry/CollisionShape.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"
#include "scene/SurfaceMotion.h"
#include "scene/TeamFiles.h"

namespace {

constexpr int kRokId = 6;
constexpr int kHealthRating = 15;
// Blips farther than this from the centre, along either axis, are not shown.
constexpr float kRadarRange = 170.0f;
// A fixed palette index, unlike the other radar colours, which RenewColours matches through
// Nearest.
constexpr uint8_t kGoalArrowColour = 230;
// Text colours, 0x00BBGGRR.
constexpr int32_t kYellow = 0xFFFF, kGreen = 0xFF00, kRed = 0x100FF, kBlack = 0;
// Any non-null handle asks for the pixel font of the size.
const char kFontName[] = "MS Sans Serif";

// Without a palette the answer is index 0.
uint8_t Nearest(uint32_t colour) {
    const CGPalette* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
    return palette ? static_cast<uint8_t>(palette->NearestIndex(colour, 255)) : 0;
}

void Font(CDDText& text, int size) {
    text.SetFont(kFontName, size);
}

// Measures with a throwaway text in the same font, so the caller's own text and width stay as they
// are.
int32_t TextWidth(const CDDText& font, const char* text) {
    CDDText probe;
    probe.font = font.font;
    probe.SetText(text, 0);
    return probe.width;
}

// Gives -1 when no dromer is under human control; callers test for that before using the id.
int ControlledId(const Sceneman& scene) {
    return scene.humanDromer ? scene.FindObjectId(scene.humanDromer) : -1;
}

// A row outside the team or without a definition gives an empty name instead of failing.
std::string RowName(const TeamRecord& team, int row) {
    if (row < 0 || row >= kTeamRows) return {};
    const ObjectDef* def = team.definitions[kTeamRowBlocks[row]].get();
    return def ? def->name : std::string();
}

}  // namespace

bool g_FullHud = true;

// --- gauges --------------------------------------------------------------

void InfoBarSlot::Setup(int newMaximum, int newSegmentWidth, int newMinimumHeight, int newFullHeight) {
    maximum = newMaximum;
    segmentWidth = newSegmentWidth;
    minimumHeight = newMinimumHeight;
    fullHeight = newFullHeight;
    fill = 0.0f;
}

void InfoBarSlot::SetFraction(float fraction) {
    // The level is truncated and held to maximum - 1, while fill keeps the unrounded product. With
    // a maximum of 12, a fraction of 0.5 gives level 6, 1.0 gives 11 and 0.05 gives level 0 with
    // fill 0.6. The inner max keeps the upper bound from falling below 0 when the maximum is 0.
    level =
        std::clamp(static_cast<int32_t>(static_cast<float>(maximum) * fraction), 0, std::max(maximum - 1, 0));
    fill = static_cast<float>(maximum) * fraction;
}

int InfoBarSlot::Draw() {
    if (maximum == 0) return 0;
    const int px = x + offsetX, py = y + offsetY;
    const uint8_t index = static_cast<uint8_t>(colour);
    if (level == 0) {
        if (fill > 0.0f) {
            // A value too small for one whole segment still shows as a stub: fill 0.6 of a 9 pixel
            // segment is 5 pixels wide, and never less than 1. An exact zero draws nothing.
            const int w = std::max(static_cast<int>(static_cast<float>(segmentWidth) * fill), 1);
            FillRect8(px, py + fullHeight - minimumHeight, w, minimumHeight, index);
        }
        return 1;
    }
    for (int i = 0; i < level; ++i) {
        // Segments grow to the right from a common baseline. With heights 2 to 8 and a maximum of
        // 12, segment 0 is 2 pixels high, segment 2 is 3 and segment 11 is 7.
        const int h = i * (fullHeight - minimumHeight) / maximum + minimumHeight;
        FillRect8(px + i * segmentWidth, py + fullHeight - h, segmentWidth, h, index);
    }
    return 1;
}

int CDDSurfaceOwner::Draw() {
    // The level sets how many columns are asked for. The gauges of this kind use a segment width
    // of 1 and the image width as maximum, so a 100 pixel image at one half asks for 50 columns.
    if (image) BlitRleImage(x + offsetX, y + offsetY, segmentWidth * level, height, image.get());
    return 1;
}

bool CDDSurfaceOwner::SetImage(const char* newName) {
    return LoadDrawableImage(*this, image, imageName, newName);
}

// --- radar ---------------------------------------------------------------

void InfoBarRadar::Layout(const CDDDrawable& frame, float semiAxisX, float semiAxisY) {
    // The offset is the top left corner of a 4 pixel blip centred in the frame, so a frame 84 wide
    // gives 40.
    offsetX = (frame.width - 4) / 2;
    offsetY = (frame.height - 4) / 2;
    // Both scales divide by the longer semi-axis, so in a square frame the arena keeps its
    // proportions. Without a positive axis the scales are 0 and blips collapse onto the centre.
    const float m = std::max(semiAxisX, semiAxisY);
    scaleX = m > 0.0f ? static_cast<float>(offsetX) / m : 0.0f;
    scaleY = m > 0.0f ? static_cast<float>(offsetY) / m : 0.0f;
}

// Collects the positions into a RadarScene and leaves the painting to DrawScene. Without a scene,
// a controlled dromer or the main camera there is no centre or heading, so nothing is drawn and 0
// is returned.
int InfoBarRadar::Draw() {
    const Sceneman* scene = TheSceneman();
    if (!scene) return 0;
    const int controlled = ControlledId(*scene);
    EngineObject* centreObject = controlled >= 0 ? scene->GetObject(controlled) : nullptr;
    auto* camera = dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId));
    if (!centreObject || !camera) return 0;
    RadarScene view;
    view.centreId = controlled;
    const auto c = centreObject->GetWorldPosition();
    view.centre[0] = c[0];
    view.centre[1] = c[1];
    const Vec3& direction = camera->SmoothedDirection();
    // The angle is measured from the +y axis towards +x, hence x comes first. DrawScene turns the
    // map by it, so that the camera's direction points up.
    view.heading = std::atan2(direction.x, direction.y);
    for (int id : {0, 1, 2, 3, kRokId}) {
        EngineObject* object = scene->GetObject(id);
        if (!object) continue;
        const auto p = object->GetWorldPosition();
        view.present[id] = true;
        view.positions[id][0] = p[0];
        view.positions[id][1] = p[1];
    }
    if (EngineObject* rok = scene->GetObject(kRokId)) {
        const SurfaceMotion* motion = rok->GetMotion();
        // True just for the controlled dromer; when another one carries the rok, it is still shown
        // as a blip with a line.
        view.rokCarried = motion && motion->attachment && motion->attachment->ownerWord < 6 &&
                          motion->attachment->ownerWord == controlled;
    }
    DrawScene(view);
    return 1;
}

void InfoBarRadar::DrawScene(const RadarScene& scene) {
    centreId = scene.centreId;
    centre[0] = scene.centre[0];
    centre[1] = scene.centre[1];
    // Blip and GoalArrow read the centre, sine and cosine from the members, so these are set
    // before either is called.
    sinHeading = std::sin(scene.heading);
    cosHeading = std::cos(scene.heading);
    if (scene.rokCarried)
        GoalArrow(centreId & 1);
    else
        Blip(scene, kRokId, true);
    for (int id = 0; id < 4; ++id) Blip(scene, id, false);
}

void InfoBarRadar::Blip(const RadarScene& scene, int id, bool withLine) {
    if (id == centreId || !scene.present[id]) return;
    const float dx = scene.positions[id][0] - centre[0];
    const float dy = scene.positions[id][1] - centre[1];
    if (dx < -kRadarRange || dx > kRadarRange || dy < -kRadarRange || dy > kRadarRange) return;
    const float sx = dx * scaleX, sy = dy * scaleY;
    const int cx = x + offsetX, cy = y + offsetY;
    // Rotates the offset by the heading and flips y, as screen rows count downwards. With the
    // camera looking along +x the sine is 1 and the cosine 0, so an object at dx = 10 lands
    // straight above the centre.
    const int bx = cx + static_cast<int>(cosHeading * sx - sinHeading * sy);
    const int by = cy - static_cast<int>(sinHeading * sx + cosHeading * sy);
    const uint8_t colour = id == kRokId ? colours[4] : colours[size_t(id)];
    FillRect8(bx, by, 4, 4, colour);
    // The 2 pixel shift joins the middles of the 4 pixel squares instead of their corners.
    if (withLine) DrawLine8(cx + 2, cy + 2, bx + 2, by + 2, colours[5]);
}

// The corners are turned by the heading but not moved by the centre's position, so the arrow gives
// a direction at a fixed distance from the radar's middle. Odd ids point along +y and even ids
// along -y, with the tip at 190 and the base at 140.
void InfoBarRadar::GoalArrow(bool odd) {
    static constexpr float kOdd[3][2] = {{0, 190}, {-15, 140}, {15, 140}};
    static constexpr float kEven[3][2] = {{0, -190}, {15, -140}, {-15, -140}};
    const auto& corners = odd ? kOdd : kEven;
    const int cx = x + offsetX, cy = y + offsetY;
    Point32 points[3];
    for (int i = 0; i < 3; ++i) {
        const float su = corners[i][0] * scaleX, sv = corners[i][1] * scaleY;
        points[i] = {cx + 2 + static_cast<int32_t>(cosHeading * su - sinHeading * sv),
                     cy + 2 - static_cast<int32_t>(cosHeading * sv + sinHeading * su)};
    }
    FillPolygon8(points, 3, kGoalArrowColour);
}

// --- the HUD -------------------------------------------------------------

InfoBar::InfoBar() {
    clockFrame.SetImage("frper");
    Font(clockText, 20);
    Font(fpsText, 15);
    speedFrame.SetImage("frspeed");
    speedGauge.SetImage("speed01");
    // One level per image column; the image must be loaded first, since its width is the maximum.
    speedGauge.Setup(speedGauge.width, 1, 0, 0);
    Font(homeScoreText, 15);
    Font(awayScoreText, 15);
    homePanel.SetImage("frdamgA");
    awayPanel.SetImage("frdamgB");
    for (InfoBarSlot* gauge : {&homeGauge1, &homeGauge2, &awayGauge1, &awayGauge2}) gauge->Setup(12, 9, 2, 8);
    Font(rokChargeText, 9);
    messageFrame.SetImage("frmsg");
    Font(messageText, 15);
    radarFrame.SetImage("frradar");
    radar.Layout(radarFrame, g_ArenaEllipsoid.a, g_ArenaEllipsoid.b);
    shotFrame.SetImage("frshot");
    Font(shotCaption, 10);
    shotCaption.SetText("", 0xFFFF);
    reticle.SetImage("Reticl2");
    shotPowerGauge.SetImage("nhshotp");
    shotPowerGauge.Setup(shotPowerGauge.width, 1, 0, 0);
    Font(shotTitle, 10);
    shotTitle.SetText("Shot Camera", 0xFFFF);
    Font(introText1, 15);
    Font(introText2, 15);
    introText1.SetText(FindGameText(159), 0xFFFF);
    introText2.SetText(FindGameText(160), 0xFFFF);
    for (auto* lines : {&controlledLines, &otherLines}) {
        for (CDDText& line : *lines) {
            Font(line, 9);
            // The filler text gives each line a height, which Reset needs to stack the column
            // before real names arrive.
            line.SetText("X", 0);
        }
    }
    Font(controlledTeamName, 11);
    Font(otherTeamName, 11);
    controlledTeamName.SetText("X", 0);
    otherTeamName.SetText("X", 0);
    // Comes last because the placement reads the widths and heights set above.
    Reset();
}

void InfoBar::Reset() {
    const RenderTarget8& target = g_RenderTarget8;
    if (target.width <= 0 || target.height <= 0) return;
    // An overlay that is already active is used as it is and left open; one begun here is also
    // ended here.
    const bool entered = !HudOverlayActive();
    if (entered) BeginHudOverlay();
    const int W = g_RenderTarget8.width, H = g_RenderTarget8.height;

    clockFrame.x = (W - clockFrame.width) / 2;
    clockFrame.y = 2;
    // Centred on a sample text, so the clock does not shift as its digits change.
    clockText.x = clockFrame.x + (clockFrame.width - TextWidth(clockText, "0:00")) / 2;
    clockText.y = 9;
    fpsText.x = (W - TextWidth(fpsText, "FPS 00 BLIT")) / 2;
    fpsText.y = clockFrame.height + 4;
    speedFrame.x = speedFrame.y = speedGauge.x = speedGauge.y = 0;

    const int wA = homePanel.width, hA = homePanel.height;
    auto place = [](CDDDrawable& d, int px, int py) {
        d.x = px;
        d.y = py;
    };
    // The home panel's size serves both panels, with home stacked above away. For H = 480 and a
    // height of 60 they start at 357 and 415.
    place(homePanel, 0, H - 2 * hA - 3);
    place(homeGauge1, 78, H - 2 * hA + 21);
    place(homeGauge2, 78, H - 2 * hA + 33);
    place(homeLogo, 2, H - 2 * hA + 19);
    place(homeScoreText, wA - 32, H - 2 * hA + 7);
    place(rokChargeText, wA - 35, H - 2 * hA - 1);
    place(awayPanel, 0, H - hA - 5);
    place(awayGauge1, 78, H - hA - 1);
    place(awayGauge2, 78, H - hA + 11);
    place(awayLogo, 2, H - hA - 1);
    place(awayScoreText, wA - 32, H - hA + 20);
    place(messageFrame, wA - 20, H - hA - 17);
    place(messageText, wA - 14, H - hA - 12);
    place(radarFrame, W - radarFrame.width - 20, H - radarFrame.height - 20);
    place(radar, radarFrame.x, radarFrame.y);
    place(shotFrame, W - shotFrame.width, 0);
    place(shotPowerGauge, shotFrame.x, shotFrame.y);
    shotPowerGauge.offsetX = 35;
    shotPowerGauge.offsetY = 16;
    place(shotCaption, W - shotFrame.width + 30, shotFrame.height);
    place(shotTitle, shotCaption.x, shotCaption.y);
    // Depends on the shot frame's position, so the frame has to be placed before this.
    const HudPoint origin = GetShotViewOrigin();
    place(reticle, origin.x, origin.y);
    place(introText1, (W - introText1.width) / 2, (H - introText1.height) / 2);
    place(introText2, (W - introText2.width) / 2, introText1.height + (H - introText2.height) / 2 + 6);

    CDDText* column[10] = {&controlledTeamName, &controlledLines[0], &controlledLines[1], &controlledLines[2],
                           &controlledLines[3], &otherTeamName,      &otherLines[0],      &otherLines[1],
                           &otherLines[2],      &otherLines[3]};
    // Each gap is the total extra space above a line, not the space to its neighbour; the jump
    // from 14 to 44 separates the two teams. With a 30 pixel speed frame and 10 pixel lines, the
    // third entry sits at 30 + 20 + 4 = 54.
    static constexpr int kGaps[10] = {0, 2, 4, 12, 14, 44, 46, 48, 56, 58};
    int above = 0;
    for (int i = 0; i < 10; ++i) {
        place(*column[i], 6, speedFrame.height + above + kGaps[i]);
        above += column[i]->height;
    }
    if (entered) EndHudOverlay();
}

HudPoint InfoBar::GetShotViewOrigin() {
    return {shotFrame.x + shotFrame.offsetX + 25, shotFrame.y + shotFrame.offsetY + 25};
}

int InfoBar::SetShotPower(float percent) {
    // Percent becomes a fraction, so 50 on an 80 pixel gauge returns level 40, and 100 returns 79
    // because of the clamp.
    shotPowerGauge.SetFraction(percent * 0.01f);
    return shotPowerGauge.level;
}

// The point is inside the shot view: the reticle keeps the view's origin as
// its position and takes the point as its offset.
void InfoBar::ShowReticleAt(int px, int py) {
    reticleShown = 1;
    reticle.offsetX = px;
    reticle.offsetY = py;
}

void InfoBar::SetReticleMode(int mode) {
    // Modes outside 0 to 3 leave the flag as it was.
    if (mode == 0) reticleShown = 0;
    if (mode >= 1 && mode <= 3) reticleShown = 1;
}

void InfoBar::StartIntroTexts() {
    introShown = 1;
    const Match* match = TheMatch();
    introStart = match ? match->GetCurrentMatchTime() : 0;
}

void InfoBar::SetMessageText(const char* text, int32_t colour) {
    messageText.SetText(text, colour);
}

void InfoBar::Tick() {
    // These flags hold for one tick, so the shot view has to be asked for again after this call
    // and before Update.
    shotCameraShown = shotPowerShown = reticleShown = 0;
    if (InfoBarMessageList* messages = TheInfoBarMessages()) messages->ShowNext();
}

void InfoBar::RenewColours() {
    const Sceneman* scene = TheSceneman();
    const std::array<int32_t, 3> now = {scene ? scene->loadedHomeTeam : 0, scene ? scene->loadedAwayTeam : 0,
                                        scene ? scene->loadedArena : 0};
    // The palette searches and logo loads below are skipped while the same teams and arena stay
    // loaded.
    if (now == teamCache) return;
    teamCache = now;
    if (scene) {
        if (const TeamRecord* home = scene->GetHomeTeam()) SetHomeLogo(home->logo);
        if (const TeamRecord* away = scene->GetAwayTeam()) SetAwayLogo(away->logo);
    }
    // Entries 0 to 3 are the dromers by id, 4 is the rok and 5 the line to it, as Blip reads them.
    static constexpr uint32_t kRadar[6] = {0xC8C800, 0xC8, 0xFFFF00, 0xFF, 0xFFFF, 0xE0FFFF};
    for (size_t i = 0; i < 6; ++i) radar.colours[i] = Nearest(kRadar[i]);
    markerColour = Nearest(0xFF);
    controlledColour = Nearest(0xFFFF);
    otherColour = Nearest(0xC8);
}

// An id that is no player object draws nothing. The rating counts in hundredths, so 45 becomes
// 0.45 and fills 5 of the 12 segments.
void InfoBar::UpdateHealthGauge(InfoBarSlot& gauge, int dromerId, int controlledId) {
    const Sceneman* scene = TheSceneman();
    auto* dromer = scene ? dynamic_cast<PlayerObject*>(scene->GetObject(dromerId)) : nullptr;
    if (!dromer) return;
    gauge.colour = dromerId == controlledId ? controlledColour : otherColour;
    gauge.SetFraction(GetRating(dromer->ratings, kHealthRating) * 0.01f);
    gauge.Draw();
}

void InfoBar::Update(bool full) {
    if (!g_RenderTarget8.pixels) return;
    RenewColours();
    clockFrame.Draw();
    const Sceneman* scene = TheSceneman();
    const int period = std::clamp(TheMatch() ? TheMatch()->GetPeriod() : 1, 1, 3);
    // The marker goes over the clock frame drawn just before, 19 pixels further right per period:
    // 19, 38 or 57 from its left edge. The clamp keeps other period numbers inside that range.
    FillRect8(clockFrame.x + 19 * period, clockFrame.y + 40, 9, 9, markerColour);
    if (!full) return;

    const int controlled = scene ? ControlledId(*scene) : -1;
    if (controlled >= 0 && controlled < 6)
        if (auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(controlled))) {
            // The burst reserve is used as a fraction as it stands, without the 0.01 applied to
            // health.
            speedGauge.SetFraction(dromer->ratings.values[kRatingBurstReserve]);
            speedGauge.Draw();
        }
    // Frames and panels are drawn after the gauges and logos, so where they overlap the frame lies
    // on top.
    speedFrame.Draw();

    UpdateHealthGauge(homeGauge1, 0, controlled);
    UpdateHealthGauge(homeGauge2, 2, controlled);
    homeLogo.Draw();
    homePanel.Draw();
    UpdateHealthGauge(awayGauge1, 1, controlled);
    UpdateHealthGauge(awayGauge2, 3, controlled);
    awayLogo.Draw();
    awayPanel.Draw();
    if (messageShown) messageFrame.Draw();
    radar.Draw();
    radarFrame.Draw();

    // At most one of the two is set again below: the title while shot power is shown, otherwise
    // the caption. Draw reads them afterwards.
    shotTitleWanted = shotCaptionWanted = 0;
    if (shotCameraShown) {
        if (shotPowerShown) {
            shotPowerGauge.Draw();
            shotTitleWanted = 1;
        } else {
            shotCaptionWanted = 1;
        }
        if (reticleShown) reticle.Draw();
        shotFrame.Draw();
    }
}

void InfoBar::FormatClock(int32_t t, char* out, size_t size) {
    // Both parts are truncated from milliseconds, so 125999 reads 2:05.
    const int seconds = static_cast<int>(static_cast<float>(t % 60000) * 0.001f);
    const int minutes = static_cast<int>(static_cast<float>(t) * (1.0f / 60000.0f));
    std::snprintf(out, size, "%d:%02d", minutes, seconds);
}

void InfoBar::Draw(bool full) {
    const Match* match = TheMatch();
    if (match) {
        // The time left in the period: a start of 10000, a length of 180000 and a clock at 65000
        // leave 125000, shown as 2:05.
        const int32_t t = match->GetPeriodStart() + match->GetPeriodLength() - match->GetClockStopTime();
        const int seconds = static_cast<int>(static_cast<float>(t % 60000) * 0.001f);
        // The text is rebuilt when the seconds change and on each call while they are 0. The FPS
        // text is refreshed at the same moments.
        if (seconds != lastClockSeconds || seconds == 0) {
            char text[32];
            FormatClock(t, text, sizeof text);
            clockText.SetText(text, kYellow);
            lastClockSeconds = seconds;
            if (g_FpsCounter.enabled) fpsText.SetText(g_FpsText, 0xFFFF);
        }
    }
    clockText.Draw();
    if (g_FpsCounter.enabled) fpsText.Draw();
    if (!full) return;

    char number[16];
    if (match && match->GetHomeScore() != lastHomeScore) {
        lastHomeScore = match->GetHomeScore();
        std::snprintf(number, sizeof number, "%d", lastHomeScore);
        homeScoreText.SetText(number, 0xFFFF);
    }
    homeScoreText.Draw();
    if (match && match->GetAwayScore() != lastAwayScore) {
        lastAwayScore = match->GetAwayScore();
        std::snprintf(number, sizeof number, "%d", lastAwayScore);
        awayScoreText.SetText(number, 0xFFFF);
    }
    awayScoreText.Draw();
    DrawRokCharge();
    if (messageShown) messageText.Draw();
    if (introShown) {
        // Without a match the time equals the start, so the texts stay up; otherwise they end
        // after 5000 ms of match time.
        const int32_t now = match ? match->GetCurrentMatchTime() : introStart;
        if (now - introStart < 5000) {
            introText1.Draw();
            introText2.Draw();
        } else {
            EndIntroTexts();
        }
    }
    if (shotTitleWanted)
        shotTitle.Draw();
    else if (shotCaptionWanted)
        shotCaption.Draw();
    DrawControlledTeamPanel();
    DrawOtherTeamPanel();
}

void InfoBar::DrawRokCharge() {
    const Sceneman* scene = TheSceneman();
    const auto* rok = scene ? dynamic_cast<const RokObject*>(scene->GetObject(kRokId)) : nullptr;
    const int charge = rok ? rok->multiplierLevel : 0;
    // At 0 nothing is drawn and the cached text stays, ready if the same level returns.
    if (charge == 0) return;
    if (charge != lastRokCharge) {
        char text[16];
        std::snprintf(text, sizeof text, "x%d", std::abs(charge));
        rokChargeText.SetText(text, kYellow);
        rokChargeText.offsetX = 0;
        // The number is printed without its sign, which picks the height instead: 2 and -2 both
        // read x2, at offsets 32 and 47.
        rokChargeText.offsetY = charge > 0 ? 32 : 47;
        lastRokCharge = charge;
    }
    rokChargeText.Draw();
}

void InfoBar::DrawControlledTeamPanel() {
    DrawTeamPanel(true);
}

void InfoBar::DrawOtherTeamPanel() {
    DrawTeamPanel(false);
}

// The names of a team's two playing rows and its two substitutes, coloured by
// health against the difficulty's threshold; texts change only when what they
// show changed.
void InfoBar::DrawTeamPanel(bool controlledTeam) {
    const Sceneman* scene = TheSceneman();
    const int controlled = scene ? ControlledId(*scene) : -1;
    // Also covers a missing scene, which gives -1 above, so the scene can be dereferenced from
    // here on.
    if (controlled < 0 || controlled > 5) return;
    // Side 0 is home and 1 away. For controlled dromer 3 the controlled panel takes side 1 and the
    // other panel side 0.
    const int side = controlledTeam ? (controlled & 1) : 1 - (controlled & 1);
    const TeamRecord* team = side ? scene->GetAwayTeam() : scene->GetHomeTeam();
    const TeamRecord* other = side ? scene->GetHomeTeam() : scene->GetAwayTeam();
    if (!team) return;
    const float threshold = DifficultyFactor(MatchDifficulty());
    std::array<CDDText, 4>& lines = controlledTeam ? controlledLines : otherLines;
    auto show = [&](CDDText& line, const std::string& text, int32_t colour, float health) {
        if (line.text != text || line.colour != colour) line.SetText(text.c_str(), colour);
        // A line without health still has its text updated but is not drawn.
        if (health > 0.0f) line.Draw();
    };
    const int rows[2] = {team->firstPlayingRow, team->secondPlayingRow};
    // Bit 1 of the id picks the line: 0 and 1 are on the first, 2 and 3 on the second.
    const int controlledLine = (controlled & 2) ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        const float health = PlayerHealth(*scene, side, rows[i]);
        int32_t colour = kRed;
        // Tested before the yellow case, so low health turns even the controlled dromer's name
        // black. The fraction is dropped first: against a threshold of 20, 20.9 counts as low and
        // 21 does not.
        if (std::trunc(health) <= threshold)
            colour = kBlack;
        else if (controlledTeam && i == controlledLine)
            colour = kYellow;
        show(lines[size_t(i)], RowName(*team, rows[i]), colour, health);
    }
    const SubstitutionPair pair = GetSubstitutionPair(*team);
    const int bench[2] = {pair.first, pair.second};
    for (int i = 0; i < 2; ++i) {
        // A negative row means there is no substitute for this place, and its line is not drawn.
        if (bench[i] < 0) continue;
        const float health = PlayerHealth(*scene, side, bench[i]);
        const int32_t colour = std::trunc(health) <= threshold ? kBlack : kGreen;
        std::string text = RowName(*team, bench[i]);
        // The controlled team's substitutes are numbered, giving "1. " and "2. " before the names.
        if (controlledTeam) text = std::string(1, char('1' + i)) + ". " + text;
        show(lines[size_t(2 + i)], text, colour, health);
    }
    if (controlledTeam) {
        // Both names belong to the controlled team's pass, so each is drawn once per frame. The
        // constant 1.0 stands in for health, to pass the drawing test in show.
        show(controlledTeamName, team->teamName, kGreen, 1.0f);
        show(otherTeamName, other ? other->teamName : "", kGreen, 1.0f);
    }
}
