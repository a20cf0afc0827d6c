#pragma once
// The four animation lists of the data folder ("HitAnims.lst", "ChkAnims.lst",
// "JmpAnims.lst", "ThrAnims.lst"): five lines of seven assembly names each.
// Only the hit list is kept, as g_HitAnimationIds; the other three need only
// exist and have the same shape.
#include "plans/base/HitAnimations.h"

class AnimLibrary;

// A line is read into 112 bytes and a name into 32: a longer line or name is
// refused as a damaged list rather than cut, so that a cut name never finds a
// different assembly.
constexpr int kAnimationListLineMax = 111;
constexpr int kAnimationListNameMax = 31;

// Reads the lists and fills g_HitAnimationIds through the library's assembly
// lookup (every cell -1 without a library). A list that cannot be opened, or a
// line that is missing, too long, has a name too long or has other than seven
// names, is fatal.
void ReadAnimationLists(const AnimLibrary* library);
