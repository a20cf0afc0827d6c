#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/stats/BatchStats.h"
#include "app/stats/BatchTable.h"
#include "app/stats/MarginsSvg.h"

namespace {

using namespace batchstats;

// Fourteen columns and the closing newline. The damage cases count on both: a row that loses one
// field has 13, and a renamed last column is reported as column 14.
constexpr const char* kHeader =
    "match,seed,plans,difficulty,period_ms,team,side,player,row,health,score,opponent_score,id_STAT_Goals,"
    "id_STAT_Shots\n";

// The tests fill this by position as seed, home goals, away goals, so the order of the fields
// matters.
struct Score {
    uint32_t seed;
    int home, away;
};

// A match's eight rows as the batch writes them; the names need quoting.
std::string MatchRows(int match, const Score& s, const std::string& home = "\"Home, \"\"the\"\" Rollers\"",
                      const std::string& away = "Away Skaters",
                      const std::string& settings = "fixed,1,300000") {
    // The first parameter is only the number in the match column; the seed from the score is what
    // identifies a match to the tests of duplicates and pairing.
    std::string rows;
    for (int r = 0; r < 8; ++r) {
        const bool isHome = r < 4;
        // Each side writes its own score before the opponent's: a 2-1 match gives 2,1 on the home
        // rows and 1,2 on the away rows.
        rows += std::to_string(match) + "," + std::to_string(s.seed) + "," + settings + "," +
                (isHome ? home : away) + "," + (isHome ? "home" : "away") + ",Player " + std::to_string(r) +
                "," + std::to_string(r % 4) + ",100," + std::to_string(isHome ? s.home : s.away) + "," +
                std::to_string(isHome ? s.away : s.home) + ",0,0\n";
    }
    return rows;
}

// Match numbers restart at 0 in each table, so tables that are read together differ in their seeds
// only.
std::string Table(const std::vector<Score>& scores) {
    std::string text = kHeader;
    for (std::size_t i = 0; i < scores.size(); ++i) text += MatchRows(static_cast<int>(i), scores[i]);
    return text;
}

std::string TableOf(const std::vector<Score>& scores, const std::string& home, const std::string& away,
                    const std::string& settings = "fixed,1,300000") {
    std::string text = kHeader;
    for (std::size_t i = 0; i < scores.size(); ++i)
        text += MatchRows(static_cast<int>(i), scores[i], home, away, settings);
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is changed, which is how a damage lands on one known line. If the
    // pattern is missing, find gives npos and replace throws std::out_of_range, so a case whose
    // pattern no longer fits the rows fails instead of testing an undamaged table.
    return text.replace(text.find(from), from.size(), to);
}

// 200 matches of scores from a fixed stream, seeds 1 to 200.
std::vector<Score> Scores(uint32_t salt) {
    std::vector<Score> scores;
    // The same salt gives the same scores on each run. A salt equal to this constant would make
    // the state zero, and the shifts below would then never leave zero.
    uint32_t x = 2463534242u ^ salt;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // The home side gets 0 to 3 goals and the away side 0 to 5, taken from different bits, so
        // wins, draws and losses can all come up.
        scores.push_back({seed, static_cast<int>(x % 4), static_cast<int>((x >> 8) % 6)});
    }
    return scores;
}

bool Read(const std::vector<std::pair<std::string, std::string>>& parts, BatchTable& table,
          TableError& error) {
    TableReader reader;
    for (const auto& [name, text] : parts) {
        std::istringstream in(text);
        // Reading stops at the first refused part, so the error keeps that part's name and line
        // and Finish is not reached.
        if (!reader.Add(in, name, error)) return false;
    }
    return reader.Finish(table, error);
}

BatchTable MustRead(const std::vector<std::pair<std::string, std::string>>& parts) {
    BatchTable table;
    TableError error;
    // ASSERT_TRUE returns without a value and cannot stand in a function that returns a table.
    // After a failed read the test therefore goes on with whatever the table holds.
    EXPECT_TRUE(Read(parts, table, error)) << error.Text();
    return table;
}

// Wins, draws and losses as the rows count them: each side's row 0 holds
// its score and the other's.
TEST(BatchStats, CountsAsTheRowsDo) {
    const std::string text = Table(Scores(0));
    std::map<std::string, std::array<int, 3>> counted;
    std::istringstream lines(text);
    std::string line;
    // The header has no scores and is dropped before the count.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // The quoted home name holds a comma: the side is the fourth field from the row's end.
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, ',');) f.push_back(part);
        const std::size_t n = f.size();
        // Splitting at commas breaks the home name in two, so home rows give 15 parts and away
        // rows 14. Counted from the end the places agree: n-3 is the opponent's score, n-4 the own
        // score, n-6 the row and n-8 the side. Keeping row 0 alone counts a match once for each
        // side rather than four times.
        if (f[n - 6] != "0") continue;  // the row column
        // The key is the name without its CSV quoting, as the summary must give it. A name it gave
        // differently would find a fresh entry of zeros in the map and fail the comparison.
        const std::string team = f[n - 8] == "home" ? "Home, \"the\" Rollers" : "Away Skaters";
        const int own = std::stoi(f[n - 4]), other = std::stoi(f[n - 3]);
        // Index 0 counts wins, 1 draws and 2 losses.
        ++counted[team][own > other ? 0 : own == other ? 1 : 2];
    }
    const BatchTable table = MustRead({{"a.csv", text}});
    const TableSummary summary = Summarize(table);
    EXPECT_NE(FormatSummary("A", table, summary).find(" 95 % interval "), std::string::npos)
        << FormatSummary("A", table, summary);
    ASSERT_EQ(summary.matches, 200);
    ASSERT_EQ(summary.teams.size(), 2u);
    for (const TeamRecord& team : summary.teams) {
        const auto& c = counted[team.name];
        EXPECT_EQ(team.matches, 200) << team.name;
        EXPECT_EQ((std::array<int64_t, 3>{team.wins, team.draws, team.losses}),
                  (std::array<int64_t, 3>{c[0], c[1], c[2]}))
            << team.name;
    }
    // The two teams meet only each other, so one side's wins are the other's losses.
    EXPECT_EQ(summary.teams[0].wins, summary.teams[1].losses);
    // The same table in four parts, given in any order.
    const std::vector<Score> all = Scores(0);
    std::vector<std::pair<std::string, std::string>> parts;
    // The part with seeds 151 to 200 comes first and the one with 1 to 50 last. Each part has its
    // own header and match numbers 0 to 49, so the join must accept repeated match numbers.
    for (int t = 3; t >= 0; --t)
        parts.push_back({"part" + std::to_string(t) + ".csv",
                         Table(std::vector<Score>(all.begin() + t * 50, all.begin() + (t + 1) * 50))});
    const TableSummary joined = Summarize(MustRead(parts));
    EXPECT_EQ(joined.teams[0].wins, summary.teams[0].wins);
    EXPECT_DOUBLE_EQ(joined.homeMargin.mean, summary.homeMargin.mean);
}

TEST(BatchStats, IntervalsAsByHand) {
    // Mean 3, standard deviation sqrt(2.5), t of 4 degrees of freedom 2.776445.
    const Interval i = MeanInterval({1, 2, 3, 4, 5});
    EXPECT_DOUBLE_EQ(i.mean, 3);
    EXPECT_NEAR(i.high - i.mean, 2.776445 * std::sqrt(2.5 / 5), 1e-6);
    EXPECT_NEAR(i.mean - i.low, i.high - i.mean, 1e-12);
    // One value leaves no degree of freedom, so there is no interval to give.
    EXPECT_FALSE(MeanInterval({4}).Defined());
    // Past the table of small degrees of freedom.
    const struct {
        int64_t df;
        double t;
    } quantiles[] = {{1, 12.706205}, {30, 2.042272},  {31, 2.039513},
                     {60, 2.000298}, {199, 1.971957}, {10000, 1.960201}};
    // The expected values are rounded to six decimals, which the tolerance of 2e-6 allows for.
    for (const auto& q : quantiles) EXPECT_NEAR(TQuantile975(q.df), q.t, 2e-6) << q.df;
}

TEST(BatchStats, ComparesPairsBySeed) {
    const std::vector<Score> a = Scores(0);
    std::vector<Score> b = Scores(0);
    // Every third match one goal more for the home side, every fifth one for the away side.
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Indices 0 to 199 hold 67 multiples of 3, 40 multiples of 5 and 14 multiples of 15.
        if (i % 3 == 0) ++b[i].home;
        if (i % 5 == 0) ++b[i].away;
    }
    // Reversed, seed 200 stands as match 0 of the second table; pairing by position would join it
    // with seed 1.
    std::vector<Score> shuffled(b.rbegin(), b.rend());  // the pairing is by seed, not by order
    Comparison c;
    TableError error;
    ASSERT_TRUE(Compare(MustRead({{"a.csv", Table(a)}}), MustRead({{"b.csv", Table(shuffled)}}), c, error))
        << error.Text();
    EXPECT_EQ(c.pairs, 200);
    // By hand: 67 matches gain a home goal, 40 an away goal, 14 of them both.
    const double change = (67.0 - 40.0) / 200.0;
    EXPECT_NEAR(c.marginChange.mean, change, 1e-12);
    EXPECT_LT(c.marginChange.low, change);
    EXPECT_GT(c.marginChange.high, change);
    // The 14 matches that gain a goal on both sides keep their margin but still count as changed:
    // 67 + 40 - 14 = 93, where counting changed margins would give 79.
    EXPECT_EQ(c.changed, 67 + 40 - 14);
    ASSERT_EQ(c.winRates.size(), 2u);
    int64_t winsBefore = 0, winsAfter = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A draw adds nothing here, so the rate is of wins alone.
        winsBefore += a[i].home > a[i].away;
        winsAfter += b[i].home > b[i].away;
    }
    EXPECT_NEAR(c.winRates[0].change.mean, double(winsAfter - winsBefore) / 200, 1e-12);
    EXPECT_LE(c.winRates[0].change.low, c.winRates[0].change.mean);

    // A seed in one table only is named where its match stands.
    std::vector<Score> fewer(a.begin(), a.end() - 1);
    ASSERT_FALSE(Compare(MustRead({{"a.csv", Table(a)}}), MustRead({{"b.csv", Table(fewer)}}), c, error));
    EXPECT_EQ(error.file, "a.csv");
    EXPECT_EQ(error.line, 2u + 199 * 8);
    EXPECT_NE(error.what.find("seed 200"), std::string::npos) << error.Text();
}

// Every damage is refused with the file, the line and what is wrong.
TEST(BatchStats, DamagedTablesAreNamed) {
    const std::string good = Table({{1, 2, 1}, {2, 0, 0}});
    const std::string third = MatchRows(2, {3, 1, 1});
    const auto replaced = Replaced;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> parts;
        const char* file;
        uint64_t line;
        // Only a part of the message is compared, so the words around it may change freely.
        const char* said;
    };
    const Case cases[] = {
        {"RowCutShort", {{"a.csv", good + third.substr(0, third.size() - 30)}}, "a.csv", 25, "cut short"},
        {"RowCutAtAField", {{"a.csv", good.substr(0, good.size() - 1)}}, "a.csv", 17, "cut short"},
        {"MatchCutShort",
         {{"a.csv", good + third.substr(0, third.find("2,3,fixed,1,300000,Away"))}},
         "a.csv",
         18,
         "ends after 4 of its 8 rows"},
        {"FewerFields", {{"a.csv", replaced(good, ",0,0\n", ",0\n")}}, "a.csv", 2, "the row has 13 fields"},
        {"NotANumber",
         {{"a.csv", replaced(good, ",100,2,1,", ",100,two,1,")}},
         "a.csv",
         2,
         "score field \"two\""},
        {"OtherHeader",
         {{"a.csv", good}, {"b.csv", replaced(Table({{3, 0, 1}}), "id_STAT_Shots", "stat1")}},
         "b.csv",
         1,
         "another header than a.csv's: column 14"},
        {"NotABatchTable", {{"a.csv", "a,b,c\n1,2,3\n"}}, "a.csv", 1, "not a table of the batch's"},
        {"DuplicateSeed",
         {{"a.csv", good}, {"b.csv", Table({{2, 3, 3}})}},
         "b.csv",
         2,
         "seed 2 was played already, at a.csv:10"},
        {"SecondHeader", {{"a.csv", good + kHeader + third}}, "a.csv", 18, "a second header"},
        {"AwayScoreTurned",
         {{"a.csv", replaced(good, "away,Player 4,0,100,1,2", "away,Player 4,0,100,2,2")}},
         "a.csv",
         6,
         "not the home side's"},
        {"RowsOutOfOrder",
         {{"a.csv", replaced(good, "home,Player 1,1", "home,Player 1,2")}},
         "a.csv",
         3,
         "row 2"},
        {"MatchEndsEarly",
         {{"a.csv", replaced(good, "0,1,fixed,1,300000,Away", "1,1,fixed,1,300000,Away")}},
         "a.csv",
         6,
         "ends after 4 of its 8 rows"},
        {"StrayQuote", {{"a.csv", replaced(good, "Player 3", "Pla\"yer 3")}}, "a.csv", 5, "double quote"},
        {"Empty", {{"a.csv", ""}}, "a.csv", 0, "empty"},
        {"HeaderOnly", {{"a.csv", kHeader}}, "a.csv", 0, "holds no match"},
        {"LongRow", {{"a.csv", good + std::string(kMaxRowBytes + 10, 'x')}}, "a.csv", 18, "longer than"},
    };
    for (const Case& c : cases) {
        BatchTable table;
        TableError error;
        ASSERT_FALSE(Read(c.parts, table, error)) << c.name;
        EXPECT_EQ(error.file, c.file) << c.name << ": " << error.Text();
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.Text();
        EXPECT_NE(error.what.find(c.said), std::string::npos) << c.name << ": " << error.Text();
    }
}

// A pair is one match played twice: the same seed, and the same teams on the same sides.
TEST(BatchStats, PairsOnlyTheSameTeamsOnTheSameSides) {
    const std::vector<Score> scores = {{1, 2, 1}, {2, 0, 3}, {3, 1, 1}};
    const BatchTable a = MustRead({{"a.csv", TableOf(scores, "Homers", "Aways")}});
    const std::string oneSwapped = kHeader + MatchRows(0, scores[0], "Homers", "Aways") +
                                   MatchRows(1, scores[1], "Aways", "Homers") +
                                   MatchRows(2, scores[2], "Homers", "Aways");
    const struct {
        const char* name;
        std::string b;
        uint64_t line;
        const char* said;
    } cases[] = {
        {"SidesSwapped", TableOf(scores, "Aways", "Homers"), 2,
         "seed 1 is played by home Aways, away Homers here and by home Homers, away Aways at a.csv:2"},
        {"OtherTeam", TableOf(scores, "Homers", "Others"), 2, "away Others here"},
        {"OneMatchSwapped", oneSwapped, 10, "seed 2 is played by home Aways, away Homers"},
    };
    for (const auto& c : cases) {
        Comparison result;
        TableError error;
        ASSERT_FALSE(Compare(a, MustRead({{"b.csv", c.b}}), result, error)) << c.name;
        EXPECT_EQ(error.file, "b.csv") << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.Text();
        EXPECT_NE(error.what.find(c.said), std::string::npos) << c.name << ": " << error.Text();
    }
    // Settings may differ between the two compared tables, though not within one of them.
    Comparison result;
    TableError error;
    EXPECT_TRUE(Compare(a, MustRead({{"b.csv", TableOf(scores, "Homers", "Aways", "shipped,2,200000")}}),
                        result, error))
        << error.Text();
}

// Plans, difficulty and period length are one for a whole sample, and its report names them.
TEST(BatchStats, OneSampleIsOneSetting) {
    const std::string part = TableOf({{1, 2, 1}, {2, 0, 0}}, "Homers", "Aways");
    // Seed 3 is not in the first part, so a refusal cannot come from a duplicate seed.
    const std::vector<Score> more = {{3, 1, 0}};
    const struct {
        const char* name;
        std::string second;
        const char* file;
        uint64_t line;
        const char* said;
    } cases[] = {
        {"OtherPlans", TableOf(more, "Homers", "Aways", "shipped,1,300000"), "b.csv", 2,
         "plans shipped, difficulty 1, period 300000 ms; a.csv:2 with plans fixed, difficulty 1, period "
         "300000 ms"},
        {"OtherDifficulty", TableOf(more, "Homers", "Aways", "fixed,2,300000"), "b.csv", 2, "difficulty 2,"},
        {"OtherPeriod", TableOf(more, "Homers", "Aways", "fixed,1,200000"), "b.csv", 2, "period 200000 ms;"},
        {"OtherAwaySide",
         Replaced(TableOf(more, "Homers", "Aways"), ",fixed,1,300000,Aways,away,Player 4",
                  ",shipped,1,300000,Aways,away,Player 4"),
         "b.csv", 6, "plans shipped"},
        {"OtherRow",
         Replaced(TableOf(more, "Homers", "Aways"), "0,3,fixed,1,300000,Homers,home,Player 2",
                  "0,3,fixed,0,300000,Homers,home,Player 2"),
         "b.csv", 4, "difficulty 0"},
    };
    for (const auto& c : cases) {
        BatchTable table;
        TableError error;
        ASSERT_FALSE(Read({{"a.csv", part}, {"b.csv", c.second}}, table, error)) << c.name;
        EXPECT_EQ(error.file, c.file) << c.name << ": " << error.Text();
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.Text();
        EXPECT_NE(error.what.find(c.said), std::string::npos) << c.name << ": " << error.Text();
    }
    const BatchTable table = MustRead({{"a.csv", part}});
    EXPECT_NE(FormatSummary("A", table, Summarize(table))
                  .find("\n  settings: plans fixed, difficulty 1, period 300000 ms\n"),
              std::string::npos)
        << FormatSummary("A", table, Summarize(table));
}

// Names of 600 and 704 characters would come out cut if the report passed them through a fixed
// buffer of, say, 512 bytes.
TEST(BatchStats, LongNamesAreNotCut) {
    const std::string path = std::string(700, 'p') + ".csv";
    const std::string team = std::string(600, 't');
    const std::vector<Score> scores = {{1, 2, 1}, {2, 1, 1}};
    const BatchTable a = MustRead({{path, TableOf(scores, team, "Aways")}});
    const std::string report = FormatSummary("A: " + path, a, Summarize(a));
    EXPECT_EQ(report.substr(0, report.find('\n')), "A: " + path + ": 2 matches in 1 file, seeds 1 to 2");
    EXPECT_NE(report.find("\n  " + team + "        2 "), std::string::npos) << report;
}

// The x-axis labels of a picture, as their centres and texts, in the order of x.
std::vector<std::pair<double, std::string>> AxisLabels(const std::string& svg) {
    std::vector<std::pair<double, std::string>> labels;
    const std::string open = "<text x=\"";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const std::size_t tagEnd = svg.find('>', at), textEnd = svg.find("</text>", at);
        const std::string tag = svg.substr(at, tagEnd - at),
                          text = svg.substr(tagEnd + 1, textEnd - tagEnd - 1);
        // Anchoring and characters pick out the axis numbers from the picture's other texts. A
        // label written with an exponent or a thousands comma would be passed over here.
        if (tag.find("text-anchor=\"middle\"") == std::string::npos) continue;
        if (text.empty() || text.find_first_not_of("-0123456789.") != std::string::npos) continue;
        // The number is read from just behind the opening quote and stops at the closing one,
        // which needs x to be the first attribute of the tag.
        labels.emplace_back(std::stod(tag.substr(open.size())), text);
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

TEST(BatchStats, AxisLabelsNeverOverlap) {
    // A label's width at 0.6 em a character, more than the digits and signs of a 12 px sans-serif take.
    constexpr double kCharWidth = 7.2;
    // Lowest and highest margin of a sample, from a single value up to labels of eight characters
    // such as -1000000.
    const std::pair<int, int> spreads[] = {{0, 0},        {-3, 3},      {-30, 30},          {-31, 31},
                                           {0, 61},       {-61, 61},    {-50, 100},         {0, 1000},
                                           {-1000, 1000}, {-999999, 7}, {-1000000, 1000000}};
    for (const auto& [low, high] : spreads) {
        std::vector<Score> scores;
        uint32_t seed = 1;
        for (int m : {low, high, (low + high) / 2})
            scores.push_back({seed++, std::max(m, 0), std::max(-m, 0)});
        const BatchTable table = MustRead({{"a.csv", Table(scores)}});
        const auto labels = AxisLabels(MarginsSvg({{"A", &table}}));
        const std::string spread = std::to_string(low) + " to " + std::to_string(high);
        ASSERT_FALSE(labels.empty()) << spread;
        // With one margin only, a single label is enough.
        if (high > low) {
            EXPECT_GE(labels.size(), 2u) << spread;
        }
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const double half = kCharWidth * static_cast<double>(labels[i].second.size()) / 2;
            EXPECT_GE(labels[i].first - half, 0) << spread << ": " << labels[i].second;
            EXPECT_LE(labels[i].first + half, 760) << spread << ": " << labels[i].second;
            if (i == 0) continue;
            const double before = kCharWidth * static_cast<double>(labels[i - 1].second.size()) / 2;
            // At least 2 units must stay free between neighbours. A label of eight characters
            // counts as 57.6 wide, so it reaches 28.8 to each side of its centre.
            EXPECT_LE(labels[i - 1].first + before + 2, labels[i].first - half)
                << spread << ": " << labels[i - 1].second << " and " << labels[i].second;
            // Equal neighbours fail too, so two ticks may not be rounded to the same text.
            EXPECT_LT(std::stod(labels[i - 1].second), std::stod(labels[i].second)) << spread;
        }
    }
}

TEST(BatchStats, PictureTextIsXml) {
    // XML 1.0 has no way to write the control character 1, not even escaped, so a question mark
    // takes its place.
    EXPECT_EQ(XmlText("a<b & \"c\"\x01"), "a&lt;b &amp; &quot;c&quot;?");
    // The complete two-byte character stays, while a lead byte without its continuation, in the
    // middle or at the end, becomes one question mark.
    EXPECT_EQ(XmlText("caf\xc3\xa9 \xe9t\xc3"), "caf\xc3\xa9 ?t?");
    // These are the UTF-8 patterns of the surrogate U+D800 and of U+FFFE, neither of which XML
    // allows. Each of their six bytes is replaced by itself.
    EXPECT_EQ(XmlText("\xed\xa0\x80\xef\xbf\xbe"), "??????");
    const BatchTable table = MustRead({{"a.csv", Table(Scores(0))}});
    const std::string svg = MarginsSvg({{"A: <a>.csv", &table}});
    // Searching backwards from position 0 can match only at the very start, where the XML
    // declaration has to stand.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("A: &lt;a&gt;.csv (200 matches)"), std::string::npos);
}

}  // namespace
