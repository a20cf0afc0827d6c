/*
 * Declares how many items each agenda-item and behaviour pool holds, names the pool types and
 * offers one way to get an item that is ready for use. NewAgendaItem picks the pool by the class's
 * kKind, acquires an item and binds it to an object and a behaviour. The caller can then fill in
 * the item's own fields and call Add, which puts it into the object's list by kind.
 * AgendaItem::ReleaseToPool finds the pool by kind again, so an item's kind must stay that of the
 * pool it came from.
 */
#pragma once
// The build-time sizes of the agenda-item and behaviour pools, and how the
// pools are found in the singleton table.
#include <cstdint>

#include "behaviours/base/AgendaItem.h"
#include "behaviours/base/GameBehaviorObject.h"
#include "behaviours/base/NodePool.h"

// A forward declaration is enough to name the class in the pool alias below.
class CAvoidObjects;

extern const int32_t g_nPoolCountCBeAttached;
extern const int16_t g_wPoolCountCSteerToTarget;
extern const int32_t g_nPoolCountCSetPositionRelative;
extern const int16_t g_wPoolCountCSteerToward;
extern const int32_t g_nPoolCountCAdjustAcceleration;
extern const int16_t g_wPoolCountCSteerToPosition;
extern const int32_t g_nPoolCountCSteerBetweenFacing;
extern const int32_t g_nPoolCountCBungeeToward;
// The avoider pool's alias takes this count as a template argument. Its value is not known in this
// header, so the template has to bind to the object itself, which needs the external linkage that
// extern gives.
extern const int16_t g_wPoolCountCAvoidObjects;
extern const int32_t g_nPoolCountCMonitorKeys;
extern const int32_t g_nPoolCountCSpeedBurst;
extern const int32_t g_nPoolCountCGlideOnSurface;
extern const int32_t g_nPoolCountCSlideOnRail;
extern const int16_t g_wPoolCountCProjectAndBounce;
extern const int32_t g_nPoolCountCStepAnimation;
extern const int32_t g_nPoolCountCRelaxToPosition;
extern const int16_t g_wPoolCountCSetAttitude;
extern const int32_t g_nPoolCountCRelaxYaw;
extern const int16_t g_wPoolCountCTimerActivity;
extern const int16_t g_wPoolCountCTrack;
extern const int16_t g_wPoolCountCTrackTraj;
extern const int16_t g_wPoolCountCWatch;
extern const int16_t g_wPoolCountCTrackPasser_Receiver;
extern const int16_t g_wPoolCountCViewIt;
extern const int32_t g_nPoolCountCPanSound;
extern const int16_t g_wPoolCountCHeadTrack;
extern const int32_t g_nPoolCountCDopplerSnd;
extern const int16_t g_wPoolCountCPaletteEffect;
extern const int16_t g_wPoolCountCDisplayShotPower;
extern const int16_t g_wPoolCountCDisplayPassBar;
extern const int16_t g_wPoolCountCMonitorHeldKeys;
extern const int32_t g_nPoolCountCUpdateShotPower;
extern const int16_t g_wPoolCountCExplosionAnimation;
extern const int32_t g_nPoolCountCCheckAI;
extern const int16_t g_wPoolCountCCircleTrack;

extern const int32_t g_nPoolCountBehObjGlideToObject;
extern const int16_t g_wPoolCountBehObjGlide;
extern const int16_t g_wPoolCountBehObjRailSlide;
extern const int32_t g_nPoolCountBehObjFly;
extern const int16_t g_wPoolCountBehObjMonitorKeyboard;
extern const int32_t g_nPoolCountBehObjUpdateWhileAttached;
extern const int16_t g_wPoolCountBehObjSetInPlace;
extern const int32_t g_nPoolCountBehObjOpenAndClose;
extern const int16_t g_wPoolCountBehObjTracking;
extern const int16_t g_wPoolCountBehObjWatching;
extern const int32_t g_nPoolCountBehObjTrackTrajectory;
extern const int16_t g_wPoolCountBehObjGlideToPosition;
extern const int32_t g_nPoolCountBehObjFlyToward;
extern const int16_t g_wPoolCountBehObjTrackPassPrep;
extern const int16_t g_wPoolCountBehObjAvoidance;
extern const int32_t g_nPoolCountBehObjUpdateRelativePos;
extern const int16_t g_wPoolCountBehObjSetFlatInPlace;
extern const int16_t g_wPoolCountBehObjDoNothing;
extern const int32_t g_nPoolCountBehObjSetMovingInPlace;
extern const int32_t g_nPoolCountBehObjGlideBetweenFacing;
extern const int32_t g_nPoolCountBehObjHeadTracking;
extern const int32_t g_nPoolCountBehObjCoachTeam;
extern const int32_t g_nPoolCountBehObjCandyTracking;
extern const int32_t g_nPoolCountBehObjGlideLCL;
extern const int16_t g_wPoolCountBehObjFlyLCL;

using AgendaItemPool = PooledOwner<AgendaItem>;
using BehaviorObjectPool = PooledOwner<GameBehaviorObject>;
using CAvoidObjectsPool = NodePool<AgendaItem, &AgendaItem::next, CAvoidObjects, g_wPoolCountCAvoidObjects>;

// The pool of an agenda kind or behaviour id, or null when there is none.
AgendaItemPool* FindAgendaPool(int kind);
BehaviorObjectPool* FindBehaviorPool(int id);

// A new item of the class's kind for the object and behaviour, set up but
// not yet added; null when its pool is missing or used up.
template <class Item>
Item* NewAgendaItem(EngineObject& object, GameBehaviorObject* behavior) {
    // Item::kKind must be the kind whose pool makes Item objects, because the cast at the end is
    // not checked.
    AgendaItemPool* pool = FindAgendaPool(Item::kKind);
    AgendaItem* item = pool ? pool->Acquire() : nullptr;
    if (!item) return nullptr;
    // Add releases an item without an owner instead of linking it, so the item is bound to its
    // object before the caller gets it.
    item->Init(&object, behavior);
    return static_cast<Item*>(item);
}
