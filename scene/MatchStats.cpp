/*
 * Keeps counts, percentages and time totals in one float array, where an event number is also the
 * index of its slot. AddMatchStat counts an event and refreshes the percentages that depend on it,
 * while StampStatTime writes times and closes the timed triples. The two meet in slot 9: a stop
 * stamped there decides whether a later event 2 is counted.
 */
#include "scene/MatchStats.h"

#include "app/core/GameClock.h"

uint8_t g_StatIntervalOpen = 0;

namespace {

float Now() {
    return static_cast<float>(TheGameLoop().MatchTimeMs());
}

bool Valid(int n) {
    return n >= 0 && n < kMatchStatCount;
}

// {total, start, stop} of the four timed triples.
constexpr int kTriples[4][3] = {{7, 8, 9}, {23, 24, 25}, {27, 28, 29}, {32, 33, 34}};

// A numerator of 3 over a denominator of 4 stores 75.
void Ratio(float* s, int out, int numerator, int denominator) {
    s[out] = 100.0f * s[numerator] / s[denominator];
}

// Three kinds share the totals: one each of 35, 42 and 43 adds 1 + 2 + 4 = 7 to slot 39 but 3 to
// slot 36.
void CountCheck(float* s, int n, float weight) {
    s[n] += 1.0f;
    s[39] += weight;
    s[36] += 1.0f;
    Ratio(s, 41, 36, 40);
}

}  // namespace

float AddMatchStat(MatchStatBlock& block, int n) {
    if (!Valid(n)) return 0.0f;
    float* s = block.values;
    const float t = Now();
    switch (n) {
        case 0:
            s[0] += 1.0f;
            Ratio(s, 3, 0, 1);
            break;
        case 2: {
            // With t = 20000 and a stop at 12000, slot 2 counts (12000 > 5000) but slot 30 does
            // not (12000 < 19000).
            const float stop = s[9];
            if (stop > t - 15000.0f) s[2] += 1.0f;
            if (stop > t - 1000.0f) s[30] += 1.0f;
            break;
        }
        case 6:
            s[6] += 1.0f;
            Ratio(s, 4, 6, 5);
            break;
        case 12:
            s[12] += 1.0f;
            Ratio(s, 10, 6, 5);
            break;
        case 15:
            s[15] += 1.0f;
            Ratio(s, 10, 15, 14);
            break;
        case 18:
            s[18] += 1.0f;
            Ratio(s, 10, 18, 17);
            break;
        case 35:
            CountCheck(s, 35, 1.0f);
            break;
        case 42:
            CountCheck(s, 42, 2.0f);
            break;
        case 43:
            CountCheck(s, 43, 4.0f);
            break;
        case 40:
            s[40] += 1.0f;
            Ratio(s, 41, 36, 40);
            break;
        case 37:
            s[37] = t;
            g_StatIntervalOpen = 1;
            break;
        case 38:
            // A close without an open interval changes nothing, so no span is added twice.
            if (g_StatIntervalOpen) {
                s[38] = t;
                s[44] += s[38] - s[37];
                g_StatIntervalOpen = 0;
            }
            break;
        default:
            s[n] += 1.0f;
            break;
    }
    return s[n];
}

float GetMatchStat(const MatchStatBlock& block, int n) {
    return Valid(n) ? block.values[n] : 0.0f;
}

void SetMatchStat(MatchStatBlock& block, int n, float value) {
    if (Valid(n)) block.values[n] = value;
}

float GetStatTimeOrNow(MatchStatBlock& block, int n) {
    if (!Valid(n)) return 0.0f;
    if (block.values[n] == 0.0f) block.values[n] = Now();
    return block.values[n];
}

float StampStatTime(MatchStatBlock& block, int n) {
    if (!Valid(n)) return 0.0f;
    float* s = block.values;
    s[n] = Now();
    for (const auto& triple : kTriples) {
        if (triple[2] != n) continue;
        // With a start of 1000 in slot 8, stamping slot 9 at 4000 adds 3000 to slot 7.
        s[triple[0]] += s[triple[2]] - s[triple[1]];
        s[triple[1]] = 0.0f;
    }
    return s[n];
}

void ClearMatchStats(MatchStatBlock& block) {
    for (float& v : block.values) v = 0.0f;
}
