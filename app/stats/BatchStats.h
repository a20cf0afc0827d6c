#pragma once
// What a batch's table says: each team's record and the home margin, and what
// a change between two batches of the same seeds did to them, paired match by
// match. Intervals are Student's t intervals at 95 %.
#include <cstdint>
#include <string>
#include <vector>

#include "app/stats/BatchTable.h"

namespace batchstats {

// The two-sided 95 % quantile of Student's t with df degrees of freedom.
double TQuantile975(int64_t df);

struct Interval {
    int64_t n = 0;
    double mean = 0;
    double low = 0;  // low and high hold only when n >= 2
    double high = 0;
    bool Defined() const { return n >= 2; }
};
// The mean of the values and its t interval.
Interval MeanInterval(const std::vector<double>& values);

struct TeamRecord {
    std::string name;
    int64_t matches = 0, wins = 0, draws = 0, losses = 0;
    int64_t goalsFor = 0, goalsAgainst = 0;
};

struct TableSummary {
    int64_t matches = 0;
    uint32_t firstSeed = 0, lastSeed = 0;
    std::vector<TeamRecord> teams;  // in the order the table names them
    Interval homeMargin;
};
TableSummary Summarize(const BatchTable& table);

struct WinRateChange {
    std::string team;
    double before = 0, after = 0;  // shares of the pairs, 0 to 1
    Interval change;               // of the share
};
struct Comparison {
    int64_t pairs = 0;
    int64_t changed = 0;  // pairs whose score differs
    double marginBefore = 0, marginAfter = 0;
    Interval marginChange;  // after less before
    std::vector<WinRateChange> winRates;
};
// Pairs the matches of the two tables by seed: a seed in one of them only, or
// a pair whose teams or sides differ, is refused with the place of its match.
bool Compare(const BatchTable& before, const BatchTable& after, Comparison& result, TableError& error);

// The reports yrra_stats prints.
std::string FormatSummary(const std::string& label, const BatchTable& table, const TableSummary& summary);
std::string FormatComparison(const Comparison& comparison);

}  // namespace batchstats
