#pragma once
// The families of plan functions, one file each under plans/actions and
// plans/decisions; PlanRegistry.cpp joins them in this order.
#include <span>

#include "plans/PlanRegistry.h"

std::span<const PlanEntry> MessageActions();    // messages, texts, statistics
std::span<const PlanEntry> SoundActions();      // the sound list
std::span<const PlanEntry> AnimationActions();  // animations
std::span<const PlanEntry> RokActions();        // the rok, passes and shots
std::span<const PlanEntry> HitActions();        // hits, damage, ratings
std::span<const PlanEntry> MotionActions();     // motion, placement, escorts
std::span<const PlanEntry> CameraActions();     // cameras, control, effects
std::span<const PlanEntry> NoEffectActions();   // slots that do nothing

std::span<const PlanEntry> ContactDecisions();     // contacts of collision objects
std::span<const PlanEntry> PossessionDecisions();  // who holds the rok
std::span<const PlanEntry> TeamDecisions();        // team roles, control, substitution
std::span<const PlanEntry> OpponentDecisions();    // opponents, passing, checking, shooting
std::span<const PlanEntry> ArenaDecisions();       // arena objects, scores, clock, switches
std::span<const PlanEntry> TriggerDecisions();     // trigger value, random and fixed choices
