#pragma once

#include <cstdint>

// The shared random stream: each draw is a pure hash of the seed and the draw number, so a stream is
// replayed exactly by the same seed and the same sequence of draws. Every random choice of the simulation
// takes its draws from here; an extra or missing draw changes everything that follows.
extern uint32_t g_RandomSeed;
extern uint32_t g_RandomDrawCount;

// The mixing steps alone (the jumbotron hashes its seed with them directly).
uint32_t RandomMix(uint32_t h);
// The hash of draw number count of the stream seeded with seed; touches no state.
uint32_t RandomHashAt(uint32_t seed, uint32_t count);
// The 32-bit hash of the next draw; advances the draw counter by one.
uint32_t RandomDrawHash();

// |2u - 1| of the next draw u, in [0, 1] (both ends reachable).
float RandomUnit();
// 2u - 1 of the next draw u, in [-1, 1].
float RandomSigned();
void SetRandomSeed(uint32_t seed);

// An integer in [a, b] for 0 <= a <= b from one RandomUnit draw.
int32_t RandomIntInRange(int32_t a, int32_t b);
