// Choices from the trigger value, at random, or always the same. Every
// decision here that draws takes exactly one raw draw a call, so the stream
// stays in step whatever the choice.
#include <bit>

#include "geometry/MathUtil.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "scene/PlayerObject.h"

namespace {

using namespace plan;

constexpr uint32_t kRandomSpacingMs = 14999;
constexpr float kSlowUnitsPerSecond = 50.0f;
constexpr int kRatingHalfpipeRepertoire = 53;
constexpr int kRepertoireSize = 7;

// trunc(r x n / 2^31) for a 31-bit draw r: uniform over 0 to n - 1.
int32_t Scaled(uint32_t r, int32_t n) {
    return static_cast<int32_t>(static_cast<int64_t>(r) * n / (int64_t{1} << 31));
}

void Random(PlanCall& call) {
    call.Choose(Scaled(RawDraw(), call.Count() - 1));
}

void ValueLow16(PlanCall& call) {
    call.Choose(static_cast<int16_t>(call.Value() & 0xFFFF));
}

// At most one random answer in 15 seconds; in between, and before the first
// 15 seconds of the run are over, the last alternative.
void SpacedRandom(PlanCall& call) {
    const uint32_t now = MatchTimeMs();
    if (now - g_DecisionStamps.randomAnswer <= kRandomSpacingMs) return call.Choose(call.Count() - 2);
    call.Choose(Scaled(RawDraw(), call.Count() - 2));
    g_DecisionStamps.randomAnswer = now;
}

void Nothing(PlanCall&) {}

void ValueNibble0(PlanCall& call) {
    call.Choose(static_cast<int>(call.Value() & 0xF));
}

void ValueNibble1(PlanCall& call) {
    call.Choose(static_cast<int>((call.Value() >> 4) & 0xF));
}

void ValueNibble4(PlanCall& call) {
    call.Choose(static_cast<int>((call.Value() >> 16) & 0xF));
}

void ValueNibbles(PlanCall& call) {
    const uint32_t v = call.Value();
    call.Choose(static_cast<int>((v & 0xF) + 2 * ((v >> 4) & 0xF)));
}

// A slow owner picks among the first half of the alternatives. With no
// alternative to pick from, the first.
void SpeedRandom(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const uint32_t r = RawDraw();
    const int32_t alternatives = call.Count() - 1;
    const Vec3 velocity = VelocityOf(*owner);
    const bool slow = VectorLength(&velocity) * TickRate() < kSlowUnitsPerSecond;
    const int32_t n = slow ? alternatives / 2 : alternatives;
    call.Choose(n > 0 ? static_cast<int32_t>(r % static_cast<uint32_t>(n)) : 0);
}

// One of the moves whose bits the owner's repertoire rating sets, at equal
// odds; a rating outside 1 to 127 allows all seven.
void HalfpipeMove(PlanCall& call) {
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer) return;
    const int32_t c = TruncateToInt(GetRating(dromer->ratings, kRatingHalfpipeRepertoire));
    const uint32_t r = RawDraw();
    if (c <= 0 || c >= 128) return call.Choose(static_cast<int>(r % kRepertoireSize));
    const auto bits = static_cast<uint32_t>(c);
    uint32_t k = r % static_cast<uint32_t>(std::popcount(bits));
    for (int position = 0; position < kRepertoireSize; ++position) {
        if (!(bits & (1u << position))) continue;
        if (k-- == 0) return call.Choose(position);
    }
}

void Zero(PlanCall& call) {
    call.Choose(0);
}

void One(PlanCall& call) {
    call.Choose(1);
}

constexpr PlanEntry kEntries[] = {
    {5, "Random", &Random},
    {8, "ValueLow16", &ValueLow16},
    {19, "SpacedRandom", &SpacedRandom},
    {26, "Nothing26", &Nothing},
    {34, "ValueLow16Twin", &ValueLow16},
    {39, "ValueNibble0", &ValueNibble0},
    {40, "ValueNibble1", &ValueNibble1},
    {41, "ValueNibble4", &ValueNibble4},
    {42, "ValueNibbles", &ValueNibbles},
    {72, "SpeedRandom", &SpeedRandom},
    {73, "HalfpipeMove", &HalfpipeMove},
    {75, "Zero75", &Zero},
    {76, "Zero76", &Zero},
    {77, "Zero77", &Zero},
    {79, "Zero79", &Zero},
    {114, "One", &One},
    {131, "Nothing131", &Nothing},
    {132, "Nothing132", &Nothing},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));

}  // namespace

std::span<const PlanEntry> TriggerDecisions() {
    return kEntries;
}
