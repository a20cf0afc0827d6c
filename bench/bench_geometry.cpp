/*
 * Measures the geometry routines one at a time: random numbers, matrix work, normalising, rotation
 * blending and steps along a profile curve. Inputs that do not change are prepared before the
 * loop, and results go to DoNotOptimize so that the compiler cannot drop the work. The input
 * transforms come from Posed with fixed angles, which keeps runs comparable.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/ProfileCurve.h"
#include "geometry/Quaternion.h"
#include "geometry/RandomStream.h"
#include "geometry/SlerpSegment.h"
#include "geometry/TransformObject.h"
#include "geometry/Vec3.h"

namespace {

TransformObject Posed(float angle) {
    TransformObject t;
    t.SetTranslation(1, 2, 3);
    t.cosZ = std::cos(angle);
    t.sinZ = std::sin(angle);
    t.RotateZ();
    t.cosX = std::cos(angle * 0.5f);
    t.sinX = std::sin(angle * 0.5f);
    t.RotateX();
    return t;
}

void BM_RandomUnit(benchmark::State& state) {
    SetRandomSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(RandomUnit());
}
BENCHMARK(BM_RandomUnit);

void BM_RandomIntInRange(benchmark::State& state) {
    SetRandomSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(RandomIntInRange(0, 19));
}
BENCHMARK(BM_RandomIntInRange);

void BM_TransformPoint(benchmark::State& state) {
    const TransformObject t = Posed(0.7f);
    Vec3 p{1, 2, 3};
    for (auto _ : state) {
        // The result is the next call's input, so each call has to wait for the one before.
        t.TransformPoint(&p, &p);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_TransformPoint);

void BM_ComposeAffine(benchmark::State& state) {
    const TransformObject a = Posed(0.7f), b = Posed(-1.3f);
    TransformObject out;
    for (auto _ : state) {
        a.Compose(&out, &b);
        benchmark::DoNotOptimize(out.matrix);
    }
}
BENCHMARK(BM_ComposeAffine);

void BM_InvertTo(benchmark::State& state) {
    TransformObject a = Posed(0.7f);
    TransformObject out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.InvertTo(&out));
        benchmark::DoNotOptimize(out.matrix);
    }
}
BENCHMARK(BM_InvertTo);

void BM_NormalizeVector(benchmark::State& state) {
    for (auto _ : state) {
        // Made anew each time because the vector is normalised in place: this one has length 13,
        // but a second pass would meet length 1.
        Vec3 v{3, 4, 12};
        benchmark::DoNotOptimize(NormalizeVector(&v));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_NormalizeVector);

// The animation player's per-component blend: one evaluation and the conversion back to a matrix.
void BM_SlerpEvaluateToMatrix(benchmark::State& state) {
    const TransformObject a = Posed(0.2f), b = Posed(1.1f);
    SlerpSegment seg;
    // Set up once here, as BM_InitSlerpSeg measures this step by itself.
    InitSlerpSeg(&seg, &a, &b);
    TransformObject out;
    float t = 0;
    for (auto _ : state) {
        seg.Evaluate(t);
        MatrixFromQuat(&seg.current, &out);
        benchmark::DoNotOptimize(out.matrix);
        // Sweeps the blend from 0 to about 1 in steps of 0.01, then starts over, so the figure
        // averages over the whole segment.
        t = t < 1.0f ? t + 0.01f : 0.0f;
    }
}
BENCHMARK(BM_SlerpEvaluateToMatrix);

void BM_InitSlerpSeg(benchmark::State& state) {
    const TransformObject a = Posed(0.2f), b = Posed(1.1f);
    SlerpSegment seg;
    for (auto _ : state) {
        InitSlerpSeg(&seg, &a, &b);
        benchmark::DoNotOptimize(seg);
    }
}
BENCHMARK(BM_InitSlerpSeg);

void BM_ProfileAdvance(benchmark::State& state) {
    ProfileCurve curve;
    curve.SetEllipse(20, 30);
    // 400 and 900 are the squares of the 20 and 30 given to SetEllipse; change them together.
    Vec3 p{UpperArc(0, 400, 900, 0, 0), 0, 0};
    const Vec3 v{0, 1.5f, 0};
    for (auto _ : state) {
        curve.Advance(&p, &v);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ProfileAdvance);

}  // namespace
