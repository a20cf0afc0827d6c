/*
 * Turns tables of match scores into statistics and report text. One path tallies a single table,
 * with a record for each team and the mean home margin; the other matches two tables seed by seed
 * and measures how margins and win rates moved between them. Both get their 95 % intervals from
 * the same Student t helper, and each result struct then goes to its own formatter, which does no
 * statistics beyond per-match averages and scaling. Nothing is kept between calls, but both tables
 * of a comparison must already be in ascending seed order.
 */
#include "app/stats/BatchStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/stats/Format.h"

namespace batchstats {

// The 0.975 point leaves 2.5 % in each tail, which makes the two-sided interval a 95 % one.
double TQuantile975(int64_t df) {
    static constexpr double kTable[] = {
        12.706205, 4.302653, 3.182446, 2.776445, 2.570582, 2.446912, 2.364624, 2.306004, 2.262157, 2.228139,
        2.200985,  2.178813, 2.160369, 2.144787, 2.131450, 2.119905, 2.109816, 2.100922, 2.093024, 2.085963,
        2.079614,  2.073873, 2.068658, 2.063899, 2.059539, 2.055529, 2.051831, 2.048407, 2.045230, 2.042272};
    // Below one degree of freedom there is no quantile, and the NaN carries through whatever is
    // computed from it.
    if (df < 1) return NAN;
    // Entry 0 belongs to one degree of freedom: df 10 reads kTable[9], 2.228139. From df 31 on the
    // series takes over, at about 2.0395.
    if (df <= static_cast<int64_t>(std::size(kTable))) return kTable[df - 1];
    // Past the table, the Cornish-Fisher expansion about the normal quantile
    // agrees with the exact value to six places.
    const double z = 1.959963984540054, v = static_cast<double>(df);
    const double z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
    const double g1 = (z3 + z) / 4;
    const double g2 = (5 * z5 + 16 * z3 + 3 * z) / 96;
    const double g3 = (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / 384;
    const double g4 = (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / 92160;
    return z + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v);
}

// Mean plus or minus t * sd / sqrt(n). For 1, 2 and 3 the mean is 2, sd is 1 and t at two degrees
// of freedom is 4.302653, so half is about 2.484 and the interval runs from -0.484 to 4.484.
Interval MeanInterval(const std::vector<double>& values) {
    Interval interval;
    interval.n = static_cast<int64_t>(values.size());
    if (values.empty()) return interval;
    double sum = 0;
    for (double v : values) sum += v;
    interval.mean = sum / static_cast<double>(values.size());
    // A single value has no spread to estimate, so both ends stay on the mean; going on would
    // divide by zero below.
    interval.low = interval.high = interval.mean;
    if (values.size() < 2) return interval;
    double squares = 0;
    for (double v : values) squares += (v - interval.mean) * (v - interval.mean);
    const double sd = std::sqrt(squares / static_cast<double>(values.size() - 1));
    const double half = TQuantile975(interval.n - 1) * sd / std::sqrt(static_cast<double>(values.size()));
    interval.low = interval.mean - half;
    interval.high = interval.mean + half;
    return interval;
}

TableSummary Summarize(const BatchTable& table) {
    TableSummary summary;
    summary.matches = static_cast<int64_t>(table.matches.size());
    // Records stand in the order of table.teams, because homeTeam and awayTeam index both lists.
    summary.teams.resize(table.teams.size());
    for (std::size_t i = 0; i < table.teams.size(); ++i) summary.teams[i].name = table.teams[i];
    std::vector<double> margins;
    margins.reserve(table.matches.size());
    for (const MatchScore& m : table.matches) {
        margins.push_back(m.home - m.away);
        auto count = [](TeamRecord& team, int own, int other) {
            ++team.matches;
            team.goalsFor += own;
            team.goalsAgainst += other;
            if (own > other)
                ++team.wins;
            else if (own == other)
                ++team.draws;
            else
                ++team.losses;
        };
        // Each match is counted once from either side, so the teams' match counts add up to twice
        // the table's.
        count(summary.teams[m.homeTeam], m.home, m.away);
        count(summary.teams[m.awayTeam], m.away, m.home);
    }
    // The first and last rows give the seed range, which holds as lowest and highest only for rows
    // sorted by seed.
    if (!table.matches.empty()) {
        summary.firstSeed = table.matches.front().seed;
        summary.lastSeed = table.matches.back().seed;
    }
    summary.homeMargin = MeanInterval(margins);
    return summary;
}

namespace {

// 1 when the team won the match, else 0.
double Won(const BatchTable& table, const MatchScore& m, const std::string& team) {
    // Teams are compared by name, since the two tables of a comparison may number the same team
    // differently. A draw, or a match the team did not play, gives 0.
    if (m.home > m.away) return table.teams[m.homeTeam] == team ? 1 : 0;
    if (m.away > m.home) return table.teams[m.awayTeam] == team ? 1 : 0;
    return 0;
}

// The argument other names the table that lacks the seed, not the one m comes from.
std::string Unpaired(const MatchScore& m, const char* other) {
    return "seed " + std::to_string(m.seed) + " is in this table but not in " + other +
           " (the two batches must play the same seeds)";
}

std::string Sides(const BatchTable& table, const MatchScore& m) {
    return "home " + Printable(table.teams[m.homeTeam]) + ", away " + Printable(table.teams[m.awayTeam]);
}

}  // namespace

// Walks both tables like a merge and accepts them only if every row finds its partner. With seeds
// 1, 2, 4 against 1, 3, 4, the 1s pair up, then 2 < 3 reports seed 2 as missing from the second
// table. On failure result stays freshly reset; on success error is left untouched.
bool Compare(const BatchTable& before, const BatchTable& after, Comparison& result, TableError& error) {
    result = Comparison{};
    const auto& a = before.matches;
    const auto& b = after.matches;
    std::size_t i = 0, j = 0;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    while (i < a.size() || j < b.size()) {
        // The end-of-table test comes first so that b[j] is never read past its end. A seed
        // repeated in one table alone also ends up here or in the mirrored test below.
        if (j == b.size() || (i < a.size() && a[i].seed < b[j].seed)) {
            error = TableError{before.files[a[i].file], a[i].line, Unpaired(a[i], "the other (--vs)")};
            return false;
        }
        if (i == a.size() || b[j].seed < a[i].seed) {
            error = TableError{after.files[b[j].file], b[j].line, Unpaired(b[j], "the first")};
            return false;
        }
        // Past both tests, i and j are in range and the seeds are equal.
        const MatchScore &x = a[i], &y = b[j];
        if (before.teams[x.homeTeam] != after.teams[y.homeTeam] ||
            before.teams[x.awayTeam] != after.teams[y.awayTeam]) {
            error = TableError{after.files[y.file], y.line,
                               "seed " + std::to_string(y.seed) + " is played by " + Sides(after, y) +
                                   " here and by " + Sides(before, x) + " at " + before.files[x.file] + ":" +
                                   std::to_string(x.line) +
                                   ": a pair is one match played twice, the same teams on the same sides"};
            return false;
        }
        pairs.emplace_back(i++, j++);
    }
    result.pairs = static_cast<int64_t>(pairs.size());
    std::vector<double> change;
    change.reserve(pairs.size());
    double sumBefore = 0, sumAfter = 0;
    for (const auto& [x, y] : pairs) {
        // The change is taken within each pair: 2:1 then 3:1 gives +1. A move from 1:0 to 2:1
        // leaves the margin alone but still counts as changed, as the goals themselves are
        // compared.
        const double mb = a[x].home - a[x].away, ma = b[y].home - b[y].away;
        sumBefore += mb;
        sumAfter += ma;
        change.push_back(ma - mb);
        if (a[x].home != b[y].home || a[x].away != b[y].away) ++result.changed;
    }
    const double n = static_cast<double>(pairs.size());
    result.marginBefore = sumBefore / n;
    result.marginAfter = sumAfter / n;
    // The interval is built on the differences, not on two separate means, so variation that a
    // seed brings to both runs cancels out.
    result.marginChange = MeanInterval(change);
    // Every team of either table, in the order the first, then the second, names them.
    std::vector<std::string> teams = before.teams;
    for (const std::string& team : after.teams)
        if (std::find(teams.begin(), teams.end(), team) == teams.end()) teams.push_back(team);
    for (const std::string& team : teams) {
        WinRateChange rate;
        rate.team = team;
        // The vector is reused for each team; without the clear, the margin changes or the
        // previous team's values would enter this interval.
        change.clear();
        for (const auto& [x, y] : pairs) {
            const double wb = Won(before, a[x], team), wa = Won(after, b[y], team);
            rate.before += wb;
            rate.after += wa;
            change.push_back(wa - wb);
        }
        // The divisor is all pairs, including those the team did not play. One win before and
        // three after in four pairs give 0.25, 0.75 and a mean change of 0.5.
        rate.before /= n;
        rate.after /= n;
        rate.change = MeanInterval(change);
        result.winRates.push_back(rate);
    }
    return true;
}

namespace {

std::string IntervalText(const Interval& interval, double scale, const char* format) {
    if (!interval.Defined()) return "no interval from a single match";
    // The caller's format is spliced in twice, so it must consume exactly one double. The doubled
    // percent sign survives the joining and is reduced when the finished pattern is formatted.
    const std::string pattern =
        std::string("95 %% interval ") + format + " to " + format + " (t, %lld degrees of freedom)";
    return FormatText(pattern.c_str(), interval.low * scale, interval.high * scale,
                      static_cast<long long>(interval.n - 1));
}

}  // namespace

std::string FormatSummary(const std::string& label, const BatchTable& table, const TableSummary& summary) {
    std::string out = FormatText(
        "%s: %lld %s in %zu %s, seeds %u to %u\n", label.c_str(), static_cast<long long>(summary.matches),
        summary.matches == 1 ? "match" : "matches", table.files.size(),
        table.files.size() == 1 ? "file" : "files", summary.firstSeed, summary.lastSeed);
    out += "  settings: " + table.settings.Text() + "\n";
    // Starts at the length of the heading "team". Names over 40 characters do not widen the
    // column; they push their own row to the right instead.
    std::size_t width = 4;
    for (const TeamRecord& team : summary.teams)
        width = std::max(width, std::min<std::size_t>(team.name.size(), 40));
    const int w = static_cast<int>(width);
    out += FormatText("  %-*s %8s %6s %6s %6s %10s %14s\n", w, "team", "matches", "wins", "draws", "losses",
                      "goals for", "goals against");
    for (const TeamRecord& team : summary.teams) {
        // A team listed without a match divides by 1 and shows averages of 0.00.
        const double m = static_cast<double>(std::max<int64_t>(team.matches, 1));
        out += FormatText("  %-*s %8lld %6lld %6lld %6lld %10.2f %14.2f\n", w, Printable(team.name).c_str(),
                          static_cast<long long>(team.matches), static_cast<long long>(team.wins),
                          static_cast<long long>(team.draws), static_cast<long long>(team.losses),
                          static_cast<double>(team.goalsFor) / m, static_cast<double>(team.goalsAgainst) / m);
    }
    out +=
        FormatText("  home margin (home goals less away goals): %+.2f a match, ", summary.homeMargin.mean) +
        IntervalText(summary.homeMargin, 1, "%+.2f") + "\n";
    return out;
}

std::string FormatComparison(const Comparison& c) {
    std::string out = FormatText(
        "%lld pairs of matches, paired by seed, teams and sides; %lld of them changed their score\n",
        static_cast<long long>(c.pairs), static_cast<long long>(c.changed));
    out += FormatText("home margin: %+.2f, then %+.2f: change %+.2f goals, ", c.marginBefore, c.marginAfter,
                      c.marginChange.mean) +
           IntervalText(c.marginChange, 1, "%+.2f") + "\n";
    // Rates are stored as fractions, so the means and the interval ends are both scaled by 100: a
    // change of 0.5 prints as +50.0 points.
    for (const WinRateChange& rate : c.winRates) {
        out += "win rate of " + Printable(rate.team) +
               FormatText(": %.1f %%, then %.1f %%: change %+.1f points, ", rate.before * 100,
                          rate.after * 100, rate.change.mean * 100) +
               IntervalText(rate.change, 100, "%+.1f") + "\n";
    }
    return out;
}

}  // namespace batchstats
