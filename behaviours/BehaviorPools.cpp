/*
 * Manages the pools that behaviours and their agenda items are drawn from. Each class has a pool
 * in the slot of g_GameSingletons given by its type or kind, built with a count from the list
 * below; FindBehaviorPool and FindAgendaPool turn a number back into a pool. BehaviorPoolFactory
 * runs the stages for both groups: create, preallocate, renew when asked, destroy. The slot past
 * the last number is kept empty in each group as an end mark for the walks.
 */
#include "behaviours/BehaviorPools.h"

#include <memory>

#include "app/core/GameSingletons.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/BehObj_Avoidance.h"
#include "behaviours/BehObj_CandyTracking.h"
#include "behaviours/BehObj_CoachTeam.h"
#include "behaviours/BehObj_DoNothing.h"
#include "behaviours/BehObj_Fly.h"
#include "behaviours/BehObj_FlyLCL.h"
#include "behaviours/BehObj_FlyToward.h"
#include "behaviours/BehObj_Glide.h"
#include "behaviours/BehObj_GlideBetweenFacing.h"
#include "behaviours/BehObj_GlideLCL.h"
#include "behaviours/BehObj_GlideToObject.h"
#include "behaviours/BehObj_GlideToPosition.h"
#include "behaviours/BehObj_HeadTracking.h"
#include "behaviours/BehObj_MonitorKeyboard.h"
#include "behaviours/BehObj_OpenAndClose.h"
#include "behaviours/BehObj_RailSlide.h"
#include "behaviours/BehObj_SetFlatInPlace.h"
#include "behaviours/BehObj_SetInPlace.h"
#include "behaviours/BehObj_SetMovingInPlace.h"
#include "behaviours/BehObj_TrackPassPrep.h"
#include "behaviours/BehObj_TrackTrajectory.h"
#include "behaviours/BehObj_Tracking.h"
#include "behaviours/BehObj_UpdateRelativePos.h"
#include "behaviours/BehObj_UpdateWhileAttached.h"
#include "behaviours/BehObj_Watching.h"
#include "behaviours/BehaviorParamTable.h"
#include "behaviours/CAdjustAcceleration.h"
#include "behaviours/CAvoidObjects.h"
#include "behaviours/CBeAttached.h"
#include "behaviours/CBungeeToward.h"
#include "behaviours/CCheckAI.h"
#include "behaviours/CCircleTrack.h"
#include "behaviours/CDisplayPassBar.h"
#include "behaviours/CDisplayShotPower.h"
#include "behaviours/CDopplerSnd.h"
#include "behaviours/CExplosionAnimation.h"
#include "behaviours/CGlideOnSurface.h"
#include "behaviours/CHeadTrack.h"
#include "behaviours/CMonitorHeldKeys.h"
#include "behaviours/CMonitorKeys.h"
#include "behaviours/CPaletteEffect.h"
#include "behaviours/CPanSound.h"
#include "behaviours/CProjectAndBounce.h"
#include "behaviours/CRelaxToPosition.h"
#include "behaviours/CRelaxYaw.h"
#include "behaviours/CSetAttitude.h"
#include "behaviours/CSetPositionRelative.h"
#include "behaviours/CSlideOnRail.h"
#include "behaviours/CSpeedBurst.h"
#include "behaviours/CSteerBetweenFacing.h"
#include "behaviours/CSteerToPosition.h"
#include "behaviours/CSteerToTarget.h"
#include "behaviours/CSteerToward.h"
#include "behaviours/CStepAnimation.h"
#include "behaviours/CTimerActivity.h"
#include "behaviours/CTrack.h"
#include "behaviours/CTrackPasser_Receiver.h"
#include "behaviours/CTrackTraj.h"
#include "behaviours/CUpdateShotPower.h"
#include "behaviours/CViewIt.h"
#include "behaviours/CWatch.h"
#include "scene/GamePools.h"

// The pool sizes; fixed when the program is built.
const int32_t g_nPoolCountCBeAttached = 2;
// Counts are passed to the pools as const auto& template arguments, so each must stay a named
// namespace-scope constant; auto takes the int16_t and int32_t ones alike. A new agenda class
// needs its count here, a MakeAgendaPool line and a kind below kAgendaKindCount.
const int16_t g_wPoolCountCSteerToTarget = 10;
const int32_t g_nPoolCountCSetPositionRelative = 4;
const int16_t g_wPoolCountCSteerToward = 3;
const int32_t g_nPoolCountCAdjustAcceleration = 20;
const int16_t g_wPoolCountCSteerToPosition = 8;
const int32_t g_nPoolCountCSteerBetweenFacing = 5;
const int32_t g_nPoolCountCBungeeToward = 10;
const int16_t g_wPoolCountCAvoidObjects = 6;
const int32_t g_nPoolCountCMonitorKeys = 4;
const int32_t g_nPoolCountCSpeedBurst = 5;
const int32_t g_nPoolCountCGlideOnSurface = 20;
const int32_t g_nPoolCountCSlideOnRail = 3;
const int16_t g_wPoolCountCProjectAndBounce = 10;
const int32_t g_nPoolCountCStepAnimation = 10;
const int32_t g_nPoolCountCRelaxToPosition = 3;
const int16_t g_wPoolCountCSetAttitude = 10;
const int32_t g_nPoolCountCRelaxYaw = 7;
const int16_t g_wPoolCountCTimerActivity = 10;
const int16_t g_wPoolCountCTrack = 2;
const int16_t g_wPoolCountCTrackTraj = 4;
const int16_t g_wPoolCountCWatch = 1;
const int16_t g_wPoolCountCTrackPasser_Receiver = 5;
const int16_t g_wPoolCountCViewIt = 2;
const int32_t g_nPoolCountCPanSound = 3;
const int16_t g_wPoolCountCHeadTrack = 2;
const int32_t g_nPoolCountCDopplerSnd = 3;
const int16_t g_wPoolCountCPaletteEffect = 10;
const int16_t g_wPoolCountCDisplayShotPower = 3;
const int16_t g_wPoolCountCDisplayPassBar = 3;
const int16_t g_wPoolCountCMonitorHeldKeys = 2;
const int32_t g_nPoolCountCUpdateShotPower = 3;
const int16_t g_wPoolCountCExplosionAnimation = 5;
const int32_t g_nPoolCountCCheckAI = 5;
const int16_t g_wPoolCountCCircleTrack = 2;
// Behaviour counts do not cover the items: classes share the agenda pools, kind 14 for instance
// being listed by both GlideToObject and Fly in kBehaviorClassRows. Raising a count here may call
// for raising item counts as well, since a kind whose pool gives nothing is left out of the
// agenda.
const int32_t g_nPoolCountBehObjGlideToObject = 10;
const int16_t g_wPoolCountBehObjGlide = 10;
const int16_t g_wPoolCountBehObjRailSlide = 4;
const int32_t g_nPoolCountBehObjFly = 5;
const int16_t g_wPoolCountBehObjMonitorKeyboard = 2;
const int32_t g_nPoolCountBehObjUpdateWhileAttached = 2;
const int16_t g_wPoolCountBehObjSetInPlace = 10;
const int32_t g_nPoolCountBehObjOpenAndClose = 2;
const int16_t g_wPoolCountBehObjTracking = 2;
const int16_t g_wPoolCountBehObjWatching = 2;
const int32_t g_nPoolCountBehObjTrackTrajectory = 5;
const int16_t g_wPoolCountBehObjGlideToPosition = 10;
const int32_t g_nPoolCountBehObjFlyToward = 2;
const int16_t g_wPoolCountBehObjTrackPassPrep = 5;
const int16_t g_wPoolCountBehObjAvoidance = 5;
const int32_t g_nPoolCountBehObjUpdateRelativePos = 7;
const int16_t g_wPoolCountBehObjSetFlatInPlace = 2;
const int16_t g_wPoolCountBehObjDoNothing = 5;
const int32_t g_nPoolCountBehObjSetMovingInPlace = 4;
const int32_t g_nPoolCountBehObjGlideBetweenFacing = 5;
const int32_t g_nPoolCountBehObjHeadTracking = 2;
const int32_t g_nPoolCountBehObjCoachTeam = 10;
const int32_t g_nPoolCountBehObjCandyTracking = 2;
const int32_t g_nPoolCountBehObjGlideLCL = 10;
const int16_t g_wPoolCountBehObjFlyLCL = 5;

namespace {

// Takes the base class and its next member as the link, so pools of different T can all be held
// and used as AgendaItemPool.
template <class T, const auto& Count>
using AgendaNodePool = NodePool<AgendaItem, &AgendaItem::next, T, Count>;
template <class T, const auto& Count>
using BehaviorNodePool = NodePool<GameBehaviorObject, &GameBehaviorObject::next, T, Count>;

// The slot comes from T::kKind, so the order of the calls does not decide it, and two classes with
// one kind would compete for one slot. The pool goes in as AgendaItemPool, the type FindAgendaPool
// asks Get for; the two must agree.
template <class T, const auto& Count>
void MakeAgendaPool() {
    // T makes the slot expression dependent, so the template keyword is needed for < to open an
    // argument list.
    g_GameSingletons.AgendaPool(T::kKind).template Reset<AgendaItemPool>(new AgendaNodePool<T, Count>());
}

// As MakeAgendaPool, with T::kType as the slot and BehaviorObjectPool as the stored type that
// FindBehaviorPool and the walks read back.
template <class T, const auto& Count>
void MakeBehaviorPool() {
    g_GameSingletons.BehaviorPool(T::kType).template Reset<BehaviorObjectPool>(
        new BehaviorNodePool<T, Count>());
}

}  // namespace

// Out-of-range kinds give null, including the -1 that ends a row's list and kAgendaKindCount
// itself, whose slot serves as the end mark. Callers have to test the result, as AcquireItems and
// TakeItems do before Acquire.
AgendaItemPool* FindAgendaPool(int kind) {
    if (kind < 0 || kind >= kAgendaKindCount) return nullptr;
    return g_GameSingletons.AgendaPool(kind).Get<AgendaItemPool>();
}

// Same range rule for behaviour ids: with 25 classes, 24 is accepted and 25 gives null.
BehaviorObjectPool* FindBehaviorPool(int id) {
    if (id < 0 || id >= kBehaviorIdCount) return nullptr;
    return g_GameSingletons.BehaviorPool(id).Get<BehaviorObjectPool>();
}

void CreateBehaviorPools() {
    // The table is filled before the first pool is made, so a behaviour taken from these pools
    // does not meet a null parameter function.
    FillBehaviorParamTable();
    MakeBehaviorPool<BehObj_GlideToObject, g_nPoolCountBehObjGlideToObject>();
    MakeBehaviorPool<BehObj_Glide, g_wPoolCountBehObjGlide>();
    MakeBehaviorPool<BehObj_RailSlide, g_wPoolCountBehObjRailSlide>();
    MakeBehaviorPool<BehObj_Fly, g_nPoolCountBehObjFly>();
    MakeBehaviorPool<BehObj_MonitorKeyboard, g_wPoolCountBehObjMonitorKeyboard>();
    MakeBehaviorPool<BehObj_UpdateWhileAttached, g_nPoolCountBehObjUpdateWhileAttached>();
    MakeBehaviorPool<BehObj_SetInPlace, g_wPoolCountBehObjSetInPlace>();
    MakeBehaviorPool<BehObj_OpenAndClose, g_nPoolCountBehObjOpenAndClose>();
    MakeBehaviorPool<BehObj_Tracking, g_wPoolCountBehObjTracking>();
    MakeBehaviorPool<BehObj_Watching, g_wPoolCountBehObjWatching>();
    MakeBehaviorPool<BehObj_TrackTrajectory, g_nPoolCountBehObjTrackTrajectory>();
    MakeBehaviorPool<BehObj_GlideToPosition, g_wPoolCountBehObjGlideToPosition>();
    MakeBehaviorPool<BehObj_FlyToward, g_nPoolCountBehObjFlyToward>();
    MakeBehaviorPool<BehObj_TrackPassPrep, g_wPoolCountBehObjTrackPassPrep>();
    MakeBehaviorPool<BehObj_Avoidance, g_wPoolCountBehObjAvoidance>();
    MakeBehaviorPool<BehObj_UpdateRelativePos, g_nPoolCountBehObjUpdateRelativePos>();
    MakeBehaviorPool<BehObj_SetFlatInPlace, g_wPoolCountBehObjSetFlatInPlace>();
    MakeBehaviorPool<BehObj_DoNothing, g_wPoolCountBehObjDoNothing>();
    MakeBehaviorPool<BehObj_SetMovingInPlace, g_nPoolCountBehObjSetMovingInPlace>();
    MakeBehaviorPool<BehObj_GlideBetweenFacing, g_nPoolCountBehObjGlideBetweenFacing>();
    MakeBehaviorPool<BehObj_HeadTracking, g_nPoolCountBehObjHeadTracking>();
    MakeBehaviorPool<BehObj_CoachTeam, g_nPoolCountBehObjCoachTeam>();
    MakeBehaviorPool<BehObj_CandyTracking, g_nPoolCountBehObjCandyTracking>();
    MakeBehaviorPool<BehObj_GlideLCL, g_nPoolCountBehObjGlideLCL>();
    MakeBehaviorPool<BehObj_FlyLCL, g_wPoolCountBehObjFlyLCL>();
    // Empties the slot behind the last id, so that walks running to id <= kBehaviorIdCount meet an
    // end mark there.
    g_GameSingletons.BehaviorPool(kBehaviorIdCount).Destroy();
}

// The order of these lines is free as far as the slots go, but each kind below kAgendaKindCount
// needs its line: DestroyAgendaPools stops at the first gap.
void CreateAgendaPools() {
    MakeAgendaPool<CBeAttached, g_nPoolCountCBeAttached>();
    MakeAgendaPool<CSteerToTarget, g_wPoolCountCSteerToTarget>();
    MakeAgendaPool<CSetPositionRelative, g_nPoolCountCSetPositionRelative>();
    MakeAgendaPool<CSteerToward, g_wPoolCountCSteerToward>();
    MakeAgendaPool<CAdjustAcceleration, g_nPoolCountCAdjustAcceleration>();
    MakeAgendaPool<CSteerToPosition, g_wPoolCountCSteerToPosition>();
    MakeAgendaPool<CSteerBetweenFacing, g_nPoolCountCSteerBetweenFacing>();
    MakeAgendaPool<CBungeeToward, g_nPoolCountCBungeeToward>();
    MakeAgendaPool<CAvoidObjects, g_wPoolCountCAvoidObjects>();
    MakeAgendaPool<CMonitorKeys, g_nPoolCountCMonitorKeys>();
    MakeAgendaPool<CSpeedBurst, g_nPoolCountCSpeedBurst>();
    MakeAgendaPool<CGlideOnSurface, g_nPoolCountCGlideOnSurface>();
    MakeAgendaPool<CSlideOnRail, g_nPoolCountCSlideOnRail>();
    MakeAgendaPool<CProjectAndBounce, g_wPoolCountCProjectAndBounce>();
    MakeAgendaPool<CStepAnimation, g_nPoolCountCStepAnimation>();
    MakeAgendaPool<CRelaxToPosition, g_nPoolCountCRelaxToPosition>();
    MakeAgendaPool<CSetAttitude, g_wPoolCountCSetAttitude>();
    MakeAgendaPool<CRelaxYaw, g_nPoolCountCRelaxYaw>();
    MakeAgendaPool<CTimerActivity, g_wPoolCountCTimerActivity>();
    MakeAgendaPool<CTrack, g_wPoolCountCTrack>();
    MakeAgendaPool<CTrackTraj, g_wPoolCountCTrackTraj>();
    MakeAgendaPool<CWatch, g_wPoolCountCWatch>();
    MakeAgendaPool<CTrackPasser_Receiver, g_wPoolCountCTrackPasser_Receiver>();
    MakeAgendaPool<CViewIt, g_wPoolCountCViewIt>();
    MakeAgendaPool<CPanSound, g_nPoolCountCPanSound>();
    MakeAgendaPool<CHeadTrack, g_wPoolCountCHeadTrack>();
    MakeAgendaPool<CDopplerSnd, g_nPoolCountCDopplerSnd>();
    MakeAgendaPool<CPaletteEffect, g_wPoolCountCPaletteEffect>();
    MakeAgendaPool<CDisplayShotPower, g_wPoolCountCDisplayShotPower>();
    MakeAgendaPool<CDisplayPassBar, g_wPoolCountCDisplayPassBar>();
    MakeAgendaPool<CMonitorHeldKeys, g_wPoolCountCMonitorHeldKeys>();
    MakeAgendaPool<CUpdateShotPower, g_nPoolCountCUpdateShotPower>();
    MakeAgendaPool<CExplosionAnimation, g_wPoolCountCExplosionAnimation>();
    MakeAgendaPool<CCheckAI, g_nPoolCountCCheckAI>();
    MakeAgendaPool<CCircleTrack, g_wPoolCountCCircleTrack>();
    // The agenda group's end mark, where DestroyAgendaPools stops.
    g_GameSingletons.AgendaPool(kAgendaKindCount).Destroy();
}

// Both walks stop at the first empty slot, which ends each group.
void PreallocateBehaviorPools() {
    for (int id = 0; id <= kBehaviorIdCount; ++id) {
        // The slot is read directly because FindBehaviorPool refuses the end mark's id. A gap ends
        // the walk: with no pool at id 7, ids 8 to 24 would not be preallocated.
        SingletonSlot& slot = g_GameSingletons.BehaviorPool(id);
        if (slot.Empty()) break;
        slot.Get<BehaviorObjectPool>()->Preallocate();
    }
}

void PreallocateAgendaPools() {
    // Unlike the behaviour walk, this one steps over an empty slot and goes on to the last kind,
    // so it needs no end mark.
    for (int kind = 0; kind < kAgendaKindCount; ++kind) {
        if (AgendaItemPool* pool = FindAgendaPool(kind)) pool->Preallocate();
    }
}

// Goes up from id 0 and stops at the first empty slot, so a pool behind a gap would be left
// standing, and a call with slot 0 empty does nothing.
void DestroyBehaviorPools() {
    for (int id = 0; id <= kBehaviorIdCount; ++id) {
        SingletonSlot& slot = g_GameSingletons.BehaviorPool(id);
        if (slot.Empty()) break;
        slot.Destroy();
    }
}

// Same stopping rule as for the behaviour pools, here over the agenda kinds.
void DestroyAgendaPools() {
    for (int kind = 0; kind <= kAgendaKindCount; ++kind) {
        SingletonSlot& slot = g_GameSingletons.AgendaPool(kind);
        if (slot.Empty()) break;
        slot.Destroy();
    }
}

// Must come before PreallocatePools, which finds nothing to work on while the slots are empty.
void BehaviorPoolFactory::CreatePools() {
    CreateBehaviorPools();
    CreateAgendaPools();
}

void BehaviorPoolFactory::PreallocatePools() {
    PreallocateBehaviorPools();
    PreallocateAgendaPools();
}

void BehaviorPoolFactory::DestroyPools() {
    // Behaviours go first because their agenda arrays point at items from the agenda pools, which
    // thus still stand while the behaviours are torn down.
    DestroyBehaviorPools();
    DestroyAgendaPools();
}

void BehaviorPoolFactory::RenewFreeObjects() {
    // Uses the Find functions rather than a walk to the first empty slot, so a kind or id without
    // a pool is passed over and the rest are still renewed.
    for (int kind = 0; kind < kAgendaKindCount; ++kind)
        if (AgendaItemPool* pool = FindAgendaPool(kind)) pool->RenewFree();
    for (int id = 0; id < kBehaviorIdCount; ++id)
        if (BehaviorObjectPool* pool = FindBehaviorPool(id)) pool->RenewFree();
}
