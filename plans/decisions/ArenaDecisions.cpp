// The arena as the plans see it: the rok's multiplier and lights, the score
// and the two teams' state, the mine, the swarf, the armories, multipliers and
// randomizers, the shot power, the speed burst, a playing sound and two
// global switches.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/audio/AudioMgr.h"
#include "app/core/Preferences.h"
#include "behaviours/base/GameBehaviorObject.h"
#include "geometry/MathUtil.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

using namespace plan;

constexpr int kMatchBackgroundSound = 15;
constexpr int32_t kSouthGoalId = 8;
constexpr int32_t kFirstMultiplierId = 27;
constexpr int32_t kLastMultiplierId = 32;
constexpr int32_t kFirstArmoryId = 52;
constexpr int32_t kFirstGreenRandomizerId = 72;
constexpr int32_t kLastGreenRandomizerId = 79;
constexpr int32_t kFirstRedRandomizerId = 80;
constexpr int kRatingMultiplier0 = 39;
constexpr int kRatingMultiplier1 = 40;
constexpr float kNearWeapon = 10.0f;
constexpr float kBoostedSpeedFactor = 1.0001f;

// 1 for a sound of the trigger value outside the background group, 0 inside
// it; 2 whenever the match background is silent.
void BackgroundSound(PlanCall& call) {
    AudioMgr* audio = TheAudioMgr();
    // A number outside the list counts as no sound.
    const SoundEntry* sound = audio ? audio->GetSound(static_cast<int32_t>(call.Value())) : nullptr;
    call.Choose(sound && sound->group != kBackgroundSoundGroup ? 1 : 0);
    if (!audio || !audio->IsSoundPlaying(kMatchBackgroundSound)) call.Choose(2);
}

int32_t HomeScore() {
    const Match* match = TheMatch();
    return match ? match->GetHomeScore() : 0;
}

int32_t AwayScore() {
    const Match* match = TheMatch();
    return match ? match->GetAwayScore() : 0;
}

// The rok's multiplier level as the side holding it sees it: an odd holder
// counts it the other way round.
int32_t SidedLevel(const RokObject& rok) {
    const int32_t holder = RokHolder();
    return holder >= 0 && SideOf(holder) == 1 ? -rok.multiplierLevel : rok.multiplierLevel;
}

bool OutOfPlay(EngineObject* object) {
    return object->GetFlags() & kFlagOutOfPlay;
}

void TuningSwitch(PlanCall& call) {
    call.Choose(g_TuningV2Flag ? 0 : 1);
}

void SpeedFactorRaised(PlanCall& call) {
    if (EngineObject* owner = call.Owner())
        call.Choose(owner->GetMotion()->steeringScale > kBoostedSpeedFactor ? 1 : 0);
}

void PlanSwitch(PlanCall& call) {
    call.Choose(g_PlanSwitch ? 0 : 1);
}

// A goal shows a multiplier of 2 or 4 toward its own end, or the carried rok.
void MultiplierDisplay(PlanCall& call) {
    const RokObject* rok = TheRok();
    if (!call.Owner() || !rok) return;
    const int32_t m = rok->multiplierLevel;
    int32_t k = 0;
    if (call.Owner()->GetId() == kSouthGoalId) {
        k = m >= 1 ? m : 1;
    } else if (call.Owner()->GetId() == kNorthGoalId) {
        k = m < -1 ? -m : 1;
    }
    call.Choose(k == 2 ? 1 : k == 4 ? 2 : 0);
    if (rok->carried) call.Choose(3);
}

void LightAndCarry(PlanCall& call) {
    if (const RokObject* rok = TheRok()) call.Choose((rok->side == -1 ? 1 : 0) + (rok->carried ? 2 : 0));
}

void TeamLightOff(PlanCall& call) {
    if (!call.IsMessageForm()) CollisionObject(call.BubbleA());
    if (const RokObject* rok = TheRok()) call.Choose(rok->side == -1 ? 1 : 0);
}

void MultiplierLevel(PlanCall& call) {
    const RokObject* rok = TheRok();
    if (!rok) return;
    switch (SidedLevel(*rok)) {
        case -4:
            return call.Choose(4);
        case -2:
            return call.Choose(3);
        case 0:
            return call.Choose(2);
        case 2:
            return call.Choose(1);
        default:
            return call.Choose(0);
    }
}

// Whether the held rok's level has reached what the owner's rating asks.
void MultiplierThreshold(PlanCall& call) {
    const RokObject* rok = TheRok();
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!rok || !dromer) return;
    if (rok->carried || RokHolder() < 0) return call.Choose(1);
    const int32_t a = SidedLevel(*rok);
    if (a >= 4) return call.Choose(1);
    int32_t d = TruncateToInt(WinLoseRating(*dromer, kRatingMultiplier0, kRatingMultiplier1));
    if (d < -4 || d > 4) d = 2;
    call.Choose(a >= d ? 1 : 0);
}

// One of the green randomizers at random while the red one counts some.
void RandomizerPick(PlanCall& call) {
    EngineObject* red = ObjectById(kFirstRedRandomizerId);
    if (!red || !(red->GetMotion()->thrust > 0.0f)) return call.Choose(0);
    int32_t found[kLastGreenRandomizerId - kFirstGreenRandomizerId + 1];
    uint32_t n = 0;
    for (int32_t id = kFirstGreenRandomizerId; id <= kLastGreenRandomizerId; ++id)
        if (ObjectById(id)) found[n++] = id;
    if (n == 0) return call.Choose(0);
    call.Choose(found[RawDraw() % n] - (kFirstGreenRandomizerId - 1));
}

void ScoresClose(PlanCall& call) {
    call.Choose(std::abs(AwayScore() - HomeScore()) < 10 ? 1 : 0);
}

// 1 when the side opposite s leads by five or more.
void ScoreBySide(PlanCall& call) {
    const int32_t s =
        call.IsMessageForm() ? static_cast<int32_t>(call.Value()) : CollisionObjectModel(call.BubbleB());
    const int32_t lead = SideOf(s) == 1 ? HomeScore() - AwayScore() : AwayScore() - HomeScore();
    call.Choose(lead >= 5 ? 1 : 2);
}

void NearMine(PlanCall& call) {
    RequireDataBlock(call);
    const int32_t reach = static_cast<int16_t>(call.Argument(1) & 0xFFFF);
    EngineObject* mine = ObjectById(kMineId);
    EngineObject* object = ObjectById(static_cast<int32_t>(call.Value()));
    if (!mine || !object) return;
    call.Choose(Distance(*object, *mine) <= static_cast<float>(reach) ? 1 : 2);
}

void Zero(PlanCall& call) {
    call.Choose(0);
}

void NotLeading(PlanCall& call) {
    if (call.Owner()) call.Choose(IsLeading(call.Owner()->GetId()) ? 0 : 1);
}

// The mine and the swarf within reach of an object.
int32_t CountMinesAndSwarfNear(EngineObject& object) {
    int32_t n = 0;
    for (int32_t id : {kMineId, kSwarfId}) {
        EngineObject* weapon = ObjectById(id);
        if (weapon && Distance(*weapon, object) < kNearWeapon) ++n;
    }
    return n;
}

// The armory with the fewest mines and swarf near it, when that is fewer
// than the arena holds.
void QuietestArmory(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    if (!scene) return;
    int32_t best = scene->GetMineCount() + scene->GetSwarfCount();
    int choice = 0;
    for (int i = 0; i < scene->GetArmoryCount(); ++i) {
        EngineObject* armory = ObjectById(kFirstArmoryId + i);
        if (!armory) continue;
        const int32_t c = CountMinesAndSwarfNear(*armory);
        if (c < best) {
            choice = i + 1;
            best = c;
        }
    }
    call.Choose(choice);
}

// 2 for a weapon lying ready near the owner; else which of the two near it
// are out of play (0 the mine, 1 the swarf, a draw for both, 3 neither).
void MineOrSwarf(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    bool flagged[2] = {false, false};
    const int32_t ids[2] = {kMineId, kSwarfId};
    for (int k = 0; k < 2; ++k) {
        EngineObject* weapon = ObjectById(ids[k]);
        if (!weapon || !(Distance(*weapon, *owner) < kNearWeapon)) continue;
        if (!OutOfPlay(weapon)) return call.Choose(2);
        flagged[k] = true;
    }
    if (flagged[0] && flagged[1]) return call.Choose(static_cast<int>(RawDraw() & 1));
    call.Choose(flagged[0] ? 0 : flagged[1] ? 1 : 3);
}

void TargetOutOfPlay(PlanCall& call) {
    RequireDataBlock(call);
    if (EngineObject* target = ObjectById(call.ArgumentObject(1))) call.Choose(OutOfPlay(target) ? 1 : 2);
}

void WinnerSide(PlanCall& call) {
    if (AllPlayersKnockedOut(0)) return call.Choose(1);
    if (AllPlayersKnockedOut(1)) return call.Choose(0);
    call.Choose(HomeScore() <= AwayScore() ? 1 : 0);
}

bool IsSpinning(EngineObject& multiplier) {
    const GameBehaviorObject* behavior = CurrentBehaviorOf(&multiplier);
    const char* name = behavior ? behavior->name : nullptr;
    return name && (std::strcmp(name, "Spin") == 0 || std::strcmp(name, "ScoreSpin") == 0);
}

void NearestMultiplier(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    int choice = 0;
    float best = 2e8f;
    for (int32_t id = kFirstMultiplierId; id <= kLastMultiplierId; ++id) {
        EngineObject* multiplier = ObjectById(id);
        if (!multiplier || IsSpinning(*multiplier)) continue;
        const float d = Distance(*owner, *multiplier);
        if (d < best) {
            best = d;
            choice = id - (kFirstMultiplierId - 1);
        }
    }
    call.Choose(choice);
}

// The head camera's shot power spread over the alternatives after the first:
// 1 up to count - 2 at full power.
void ShotPower(PlanCall& call) {
    const auto* camera = dynamic_cast<const CameraObject*>(ObjectById(kHeadCameraId));
    if (!camera) return;
    const float spread =
        static_cast<float>(call.Count() - 1) * static_cast<float>(camera->shotCounter) * 0.00999f;
    // Below 0 nothing runs either way; the bound keeps the choice's 16 bits honest.
    const int64_t c = int64_t{1} + TruncateToInt(spread);
    call.Choose(static_cast<int>(std::clamp<int64_t>(c, -1, std::max(call.Count() - 2, -1))));
}

void HeadCameraPresent(PlanCall& call) {
    if (ObjectById(kHeadCameraId)) call.Choose(0);
}

constexpr PlanEntry kEntries[] = {
    {20, "TuningSwitch", &TuningSwitch},
    {28, "SpeedFactorRaised", &SpeedFactorRaised},
    {37, "ShotPower", &ShotPower},
    {38, "PlanSwitch", &PlanSwitch},
    {47, "MultiplierDisplay", &MultiplierDisplay},
    {54, "LightAndCarry", &LightAndCarry},
    {55, "TeamLightOff", &TeamLightOff},
    {58, "BackgroundSound", &BackgroundSound},
    {65, "MultiplierLevel", &MultiplierLevel},
    {69, "MultiplierThreshold", &MultiplierThreshold},
    {81, "RandomizerPick", &RandomizerPick},
    {82, "ScoresClose", &ScoresClose},
    {84, "ScoreBySide", &ScoreBySide},
    {86, "NearMine", &NearMine},
    {90, "Zero90", &Zero},
    {92, "NotLeading", &NotLeading},
    {94, "QuietestArmory", &QuietestArmory},
    {95, "MineOrSwarf", &MineOrSwarf},
    {125, "TargetOutOfPlay", &TargetOutOfPlay},
    {129, "WinnerSide", &WinnerSide},
    {134, "NearestMultiplier", &NearestMultiplier},
    {137, "HeadCameraPresent", &HeadCameraPresent},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));

}  // namespace

std::span<const PlanEntry> ArenaDecisions() {
    return kEntries;
}
