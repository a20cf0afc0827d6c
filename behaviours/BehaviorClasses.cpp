/*
 * Drives the Init of the behaviour classes from one table. InitBehaviorFromRow picks the row by
 * type, writes the drop flags, then takes one pooled agenda item for each listed kind and
 * initialises the items against the behaviour. The row decides whether the items come before or
 * after the base Init, and so whether the body finds an agenda to work on. A lone -1 as the item
 * list leaves the agenda empty.
 */
#include "behaviours/BehaviorClasses.h"

#include <algorithm>
#include <iterator>

#include "behaviours/AgendaPools.h"
#include "scene/EngineObject.h"

namespace {
constexpr bool kAll = true;
constexpr bool kListed = false;
constexpr bool kItemsFirst = true;
constexpr bool kBodyFirst = false;
}  // namespace

// clang-format off
const BehaviorClassRow kBehaviorClassRows[kBehaviorIdCount] = {
    {0, "GlideToObject", {1, 4, 11, 14, 16, -1}, kListed, {3, 5, 6, 12, 13, -1}, kItemsFirst},
    {1, "Glide", {11, 14, 16, -1}, kListed, {0, 1, 3, 4, 5, 6, 12, 13, -1}, kBodyFirst},
    {2, "RailSlide", {12, 14, 16, -1}, kListed, {0, 1, 4, 6, 11, 13, -1}, kBodyFirst},
    {3, "Fly", {13, 14, -1}, kListed, {0, 1, 4, 6, 10, 11, 12, 16, -1}, kBodyFirst},
    {4, "MonitorKeyboard", {9, -1}, kAll, {-1}, kItemsFirst},
    {5, "UpdateAttached", {0, -1}, kListed, {1, 3, 4, 6, 11, 13, 14, 16, -1}, kBodyFirst},
    {6, "SetInPlace", {-1}, kAll, {-1}, kBodyFirst},
    {7, "OpenAndClose", {-1}, kAll, {-1}, kBodyFirst},
    {8, "Tracking", {19, 23, -1}, kListed, {20, 21, 22, 34, -1}, kBodyFirst},
    {9, "Watch", {21, 23, -1}, kListed, {19, 20, 22, 34, -1}, kBodyFirst},
    {10, "TrackTrajectory", {20, 23, -1}, kListed, {19, 21, 22, 34, -1}, kItemsFirst},
    {11, "GlideToPosition", {4, 5, 11, 14, 16, -1}, kListed, {1, 3, 6, 12, 13, -1}, kItemsFirst},
    {12, "FlyToward", {3, 14, -1}, kListed, {0, 1, 4, 6, 10, 11, 12, 16, -1}, kBodyFirst},
    {13, "TrackPassPrep", {22, 23, -1}, kListed, {5, 19, 20, 21, 34, -1}, kBodyFirst},
    {14, "Avoidance", {8, -1}, kAll, {-1}, kItemsFirst},
    {15, "UpdateRelativePos", {2, -1}, kAll, {-1}, kItemsFirst},
    {16, "SetFlatInPlace", {-1}, kAll, {-1}, kBodyFirst},
    {17, "DoNothing", {-1}, kAll, {-1}, kBodyFirst},
    {18, "SetMovingInPlace", {14, 16, -1}, kListed, {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, -1}, kItemsFirst},
    {19, "GlideBetweenFacing", {4, 6, 11, 14, 16, -1}, kListed, {1, 3, 12, 13, -1}, kItemsFirst},
    {20, "Tracking", {25, 23, -1}, kListed, {20, 21, 22, 34, -1}, kBodyFirst},
    {21, "CoachTheTeam", {-1}, kAll, {-1}, kBodyFirst},
    {22, "CandyTracking", {34, 23, -1}, kListed, {19, 20, 21, 22, 25, -1}, kBodyFirst},
    {23, "GlideLCL", {11, 14, 16, -1}, kListed, {0, 1, 3, 4, 5, 6, 12, 13, -1}, kBodyFirst},
    {24, "FlyLCL", {13, 14, -1}, kListed, {0, 1, 4, 6, 10, 11, 12, 16, -1}, kBodyFirst},
};
// clang-format on

namespace {

void WriteDropFlags(GameBehaviorObject& behavior, const BehaviorClassRow& row) {
    std::fill(std::begin(behavior.dropFlags), std::end(behavior.dropFlags),
              static_cast<uint8_t>(row.dropAll ? 1 : 0));
    if (row.dropAll) return;
    // The -1 has to be there: a shorter list is padded with 0, itself a valid kind, so without the
    // end mark kind 0 would be flagged too. The SetMovingInPlace row fills all 12 places, 11 kinds
    // and the mark.
    for (int8_t kind : row.drops) {
        if (kind < 0) break;
        behavior.SetDropFlag(kind, 1);
    }
}

// One item of each listed kind into the array, a null entry behind the last.
void TakeItems(GameBehaviorObject& behavior, const BehaviorClassRow& row) {
    int n = 0;
    for (int8_t kind : row.items) {
        if (kind < 0) break;
        AgendaItemPool* pool = FindAgendaPool(kind);
        // A kind that yields no item is skipped and later items move down: with 1, 4, 11, 14, 16
        // listed and kind 4 unavailable, kind 11 lands in slot 1. The last slot is kept for the
        // null that ends the walks.
        AgendaItem* item = pool ? pool->Acquire() : nullptr;
        if (item && n < kBehaviorAgendaSize - 1) behavior.agenda[n++] = item;
    }
    behavior.agenda[n] = nullptr;
}

void InitItems(GameBehaviorObject& behavior, BehaviorExtraStep extra) {
    for (AgendaItem* item : behavior.agenda) {
        if (!item) break;
        item->Init(behavior.owner, &behavior);
        // Set after Init, so the mark stands whatever Init writes.
        item->ownedByBehavior = 1;
    }
    if (extra) extra(behavior);
}

}  // namespace

void InitBehaviorFromRow(GameBehaviorObject& behavior, int16_t type, EngineObject* owner,
                         const PlanInstruction* declaration, int32_t value, BehaviorExtraStep extra) {
    // type is used as the index unchecked and must lie in 0 to kBehaviorIdCount - 1; the rows must
    // stay in type order.
    const BehaviorClassRow& row = kBehaviorClassRows[type];
    WriteDropFlags(behavior, row);
    behavior.name = row.name;
    if (row.itemsFirst) {
        behavior.type = type;
        TakeItems(behavior, row);
        // InitItems passes behavior.owner on to each item, and the base Init has not run yet in
        // this branch, so owner and motion are filled in by hand first.
        behavior.owner = owner;
        behavior.motion = owner ? owner->GetMotion() : nullptr;
        InitItems(behavior, extra);
        behavior.GameBehaviorObject::Init(owner, declaration, value);
    } else {
        behavior.GameBehaviorObject::Init(owner, declaration, value);
        behavior.type = type;
        TakeItems(behavior, row);
        InitItems(behavior, extra);
    }
}
