#pragma once
#include <cstdint>

// The collision-object index of player n (1..5); 1 for any other number.
int16_t PlayerColObjIndex(int n);

// The widest angle off the carrier's heading at which a shot or pass from
// this distance still goes where it is aimed.
float PassConeAngle(float distance);
