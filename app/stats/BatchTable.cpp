/*
 * Turns the CSV text of one or more parts into a single list of match scores. Add draws records
 * from a RecordReader, holds each row against the header, the settings and the earlier rows of its
 * match, and appends a MatchScore once the eighth row has passed. The parts share m_table, so
 * header, settings and team indices carry over from one Add to the next. A part that fails leaves
 * its file name and its matches completed so far in there. Finish comes after the last Add: it
 * sorts, refuses repeated seeds and moves the table out.
 */
#include "app/stats/BatchTable.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace batchstats {

// Gives "a.csv:12: reason", or "a.csv: reason" when the line is 0.
std::string TableError::Text() const {
    std::string text = file;
    if (line > 0) text += ":" + std::to_string(line);
    return text + ": " + what;
}

// Bytes from 0x80 up pass unchanged, so UTF-8 names survive. Without the cast they would be
// negative where char is signed, and would all turn into '?'.
std::string Printable(std::string_view text) {
    std::string shown;
    for (char c : text) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return shown;
}

std::string MatchSettings::Text() const {
    return "plans " + Printable(plans) + ", difficulty " + Printable(difficulty) + ", period " +
           Printable(periodMs) + " ms";
}

namespace {

// One record of RFC 4180 fields, as the batch writes them: a field with a
// comma, a quote or a line break in double quotes, its quotes doubled.
class RecordReader {
public:
    // kEnd is the end of the input between two records, kCut the end inside one. kTooLong stands
    // for too many bytes as well as too many fields.
    enum class Read { kRecord, kEnd, kCut, kTooLong, kBadQuote };

    // Works on the stream's buffer directly, so the stream's own state flags are not updated. The
    // stream must outlive the reader.
    explicit RecordReader(std::istream& in) : m_in(*in.rdbuf()) {}

    // The next record's fields; its first line in startLine.
    Read Next(std::vector<std::string>& fields, uint64_t& startLine) {
        fields.clear();
        // Taken before reading, because a line break inside quotes moves m_line on within the
        // record.
        startLine = m_line;
        using Traits = std::char_traits<char>;
        // sgetc looks without consuming, so the first byte is still there for the loop.
        if (Traits::eq_int_type(m_in.sgetc(), Traits::eof())) return Read::kEnd;
        std::size_t bytes = 0;
        // A record has at least one field: a blank line comes out as one empty field, which Add
        // looks for.
        fields.emplace_back();
        // quoted holds between a field's opening and closing quote, closed from the closing quote
        // to the next comma or line end.
        bool quoted = false, closed = false;
        for (;;) {
            const auto c = m_in.sbumpc();
            // A last row without its line feed counts as cut even if its fields look complete: a
            // score of 12 might be the start of 123.
            if (Traits::eq_int_type(c, Traits::eof())) return Read::kCut;
            const char ch = Traits::to_char_type(c);
            // Counts raw bytes, quotes and line breaks included, so an unclosed quote cannot
            // swallow an endless file.
            if (++bytes > kMaxRowBytes) return Read::kTooLong;
            if (ch == '\n') ++m_line;
            // Fetched anew for each byte, since emplace_back may move the fields in memory.
            std::string& field = fields.back();
            if (quoted) {
                if (ch != '"') {
                    field += ch;
                } else if (Traits::eq_int_type(m_in.sgetc(), Traits::to_int_type('"'))) {
                    // Consumes the second quote of a doubled pair and keeps one: "a""b" reads as
                    // a"b.
                    m_in.sbumpc();
                    field += '"';
                } else {
                    quoted = false;
                    closed = true;
                }
                continue;
            }
            if (ch == ',') {
                // Tested before the field is added, so 4096 fields pass and the comma that would
                // begin another is refused.
                if (fields.size() >= kMaxColumns) return Read::kTooLong;
                fields.emplace_back();
                closed = false;
                continue;
            }
            if (ch == '\n') {
                // Drops the CR of a CR LF line end. A quoted field keeps a CR at its end, since
                // there it belongs to the content.
                if (!field.empty() && field.back() == '\r' && !closed) field.pop_back();
                return Read::kRecord;
            }
            if (closed) {
                // A line end written as CR LF after a quoted field.
                if (ch == '\r' && Traits::eq_int_type(m_in.sgetc(), Traits::to_int_type('\n'))) continue;
                return Read::kBadQuote;
            }
            if (ch == '"') {
                // A quote may open a field only as its first byte, so a"b is refused.
                if (!field.empty()) return Read::kBadQuote;
                quoted = true;
                continue;
            }
            field += ch;
        }
    }

    // The line reached so far, which can lie beyond the record's first line when quoted fields
    // span several.
    uint64_t Line() const { return m_line; }

private:
    std::streambuf& m_in;
    uint64_t m_line = 1;
};

// Accepts the whole text or nothing: from_chars takes no leading blank or plus sign, and ptr must
// reach the end, so " 7", "+7" and "7.0" fail. Twenty characters hold the longest int64_t, a sign
// and 19 digits. After a false return, value may hold a number outside the range.
bool ParseInteger(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Cuts the text at 60 bytes, because a damaged field can be nearly as long as a whole row may be.
std::string Shown(std::string_view text) {
    std::string shown;
    for (char c : text.substr(0, 60)) shown += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (text.size() > 60) shown += "...";
    return "\"" + shown + "\"";
}

std::string Place(const std::string& file, uint64_t line) {
    return file + ":" + std::to_string(line);
}

}  // namespace

// Numbers teams in order of first appearance, across all parts. The list and the map must grow
// together, as the map's values index the list. UINT32_MAX means the list is full; names already
// known are still found then.
uint32_t TableReader::TeamIndex(const std::string& name, bool& added) {
    added = false;
    if (const auto it = m_teamIndex.find(name); it != m_teamIndex.end()) return it->second;
    if (m_table.teams.size() >= kMaxTeams) return UINT32_MAX;
    added = true;
    const auto index = static_cast<uint32_t>(m_table.teams.size());
    m_table.teams.push_back(name);
    m_teamIndex.emplace(name, index);
    return index;
}

bool TableReader::Add(std::istream& in, const std::string& fileName, TableError& error) {
    // Taken before the push, so it is the index this file is about to get.
    const auto fileIndex = static_cast<uint32_t>(m_table.files.size());
    m_table.files.push_back(fileName);
    error = TableError{fileName, 0, ""};
    // Returns false in every case, so a check can report and leave Add in one statement.
    auto fail = [&](uint64_t line, std::string what) {
        error.line = line;
        error.what = std::move(what);
        return false;
    };
    RecordReader reader(in);
    std::vector<std::string> fields;
    uint64_t line = 0;
    // Cut and overlong rows are reported at their first line, a misplaced quote at the line the
    // reader had reached.
    auto damaged = [&](RecordReader::Read read) {
        switch (read) {
            case RecordReader::Read::kCut:
                return fail(line,
                            "the last row is cut short (the file ends inside it, without its line end)");
            case RecordReader::Read::kTooLong:
                return fail(line, "the row is longer than a table's row can be (more than " +
                                      std::to_string(kMaxColumns) + " fields or " +
                                      std::to_string(kMaxRowBytes >> 20) + " MiB)");
            case RecordReader::Read::kBadQuote:
                return fail(reader.Line(), "a double quote inside a field that does not begin with one");
            default:
                return false;
        }
    };

    RecordReader::Read read = reader.Next(fields, line);
    if (read == RecordReader::Read::kEnd) return fail(0, "the file is empty: no header");
    if (read != RecordReader::Read::kRecord) return damaged(read);
    const std::size_t leading = std::size(kLeadingColumns);
    // The size test also keeps the loop from reading past a short header. Columns after the
    // leading twelve may have any names here.
    bool isBatchHeader = fields.size() >= leading;
    for (std::size_t i = 0; isBatchHeader && i < leading; ++i)
        isBatchHeader = fields[i] == kLeadingColumns[i];
    if (!isBatchHeader) {
        std::string expected;
        for (const char* column : kLeadingColumns)
            expected += std::string(expected.empty() ? "" : ",") + column;
        return fail(line, "not a table of the batch's: its header does not begin with " + expected);
    }
    // The first part's header becomes the measure for the later ones, extra columns included.
    if (m_table.header.empty()) {
        m_table.header = fields;
    } else if (fields != m_table.header) {
        // Finds the first column that differs. If one header merely continues the other, the
        // shorter one shows "nothing" there: with 12 and 13 columns, the message names column 13.
        std::size_t at = 0;
        while (at < fields.size() && at < m_table.header.size() && fields[at] == m_table.header[at]) ++at;
        const std::string here = at < fields.size() ? Shown(fields[at]) : "nothing";
        const std::string there = at < m_table.header.size() ? Shown(m_table.header[at]) : "nothing";
        return fail(line, "another header than " + m_table.files.front() + "'s: column " +
                              std::to_string(at + 1) + " is " + here + " here, " + there + " there");
    }
    // Each row must have this many fields, at least twelve, which is what lets the code below
    // index them by fixed numbers.
    const std::size_t columns = fields.size();

    // The match being read: its first row's numbers, and how many rows it has.
    int rows = 0;
    // These start afresh with each call, so a match cannot begin in one part and end in the next.
    MatchScore match;
    int64_t matchNumber = 0;
    for (;;) {
        read = reader.Next(fields, line);
        if (read == RecordReader::Read::kEnd) break;
        if (read != RecordReader::Read::kRecord) return damaged(read);
        // The field count would refuse this row and a repeated header too, but with a less telling
        // reason.
        if (fields.size() == 1 && fields[0].empty()) return fail(line, "an empty line inside the table");
        if (!fields.empty() && fields[0] == "match")
            return fail(line, "a second header inside the table (parts joined with their headers?)");
        if (fields.size() != columns)
            return fail(line, "the row has " + std::to_string(fields.size()) + " fields, the header " +
                                  std::to_string(columns));
        int64_t number = 0, seed = 0, row = 0, score = 0, opponent = 0;
        auto numeric = [&](std::size_t column, int64_t low, int64_t high, int64_t& value) {
            if (ParseInteger(fields[column], low, high, value)) return true;
            return fail(line, std::string("the ") + kLeadingColumns[column] + " field " +
                                  Shown(fields[column]) + " is not a whole number from " +
                                  std::to_string(low) + " to " + std::to_string(high));
        };
        // The bounds make the later casts to 32 bits lossless. The numbers are positions in
        // kLeadingColumns, and the first field that fails supplies the message.
        if (!numeric(0, 0, INT32_MAX, number) || !numeric(1, 0, UINT32_MAX, seed) || !numeric(8, 0, 3, row) ||
            !numeric(10, 0, kMaxGoals, score) || !numeric(11, 0, kMaxGoals, opponent))
            return false;
        const std::string& side = fields[6];
        if (side != "home" && side != "away")
            return fail(line, "the side field " + Shown(side) + " is neither home nor away");
        // Kept and compared as text, so "1" and "1.0" are different settings.
        const MatchSettings settings{fields[2], fields[3], fields[4]};
        if (rows == 0) {
            match = MatchScore{};
            match.seed = static_cast<uint32_t>(seed);
            match.file = fileIndex;
            match.line = line;
            matchNumber = number;
            // Lines count from 1, so 0 means that no part has given its settings yet.
            if (m_table.settingsLine == 0) {
                m_table.settings = settings;
                m_table.settingsFile = fileIndex;
                m_table.settingsLine = line;
            }
        } else if (number != matchNumber || seed != match.seed) {
            // The number or the seed changed before the eighth row, so the reported line is the
            // one that broke in, and the text names where the match began.
            return fail(line, "match " + std::to_string(matchNumber) + " (seed " +
                                  std::to_string(match.seed) + ", from line " + std::to_string(match.line) +
                                  ") ends after " + std::to_string(rows) + " of its 8 rows");
        }
        if (!(settings == m_table.settings)) {
            const std::string first = Place(m_table.files[m_table.settingsFile], m_table.settingsLine);
            return fail(line, "played with " + settings.Text() + "; " + first + " with " +
                                  m_table.settings.Text() +
                                  ": one sample is played with one setting (compare two with --vs)");
        }
        // rows runs from 0 to 7 and fixes what must come next: at 5, for example, the away side's
        // row 1.
        const bool home = rows < 4;
        if (side != (home ? "home" : "away") || row != rows % 4)
            return fail(line, "row " + std::to_string(row) + " of the " + side +
                                  " side where the match's row " + std::to_string(rows % 4) + " of the " +
                                  (home ? "home" : "away") + " side belongs");
        if (rows % 4 == 0) {
            bool added = false;
            const uint32_t team = TeamIndex(fields[5], added);
            if (team == UINT32_MAX)
                return fail(line, "more than " + std::to_string(kMaxTeams) + " teams in the table");
            (home ? match.homeTeam : match.awayTeam) = team;
            // The home side's first row sets the result and the away side's must mirror it: after
            // a home row of 3 and 1, the away row has to carry 1 and 3.
            if (home) {
                match.home = static_cast<int32_t>(score);
                match.away = static_cast<int32_t>(opponent);
            } else if (opponent != match.home || score != match.away) {
                return fail(line, "the away side's score " + std::to_string(score) + "-" +
                                      std::to_string(opponent) + " is not the home side's " +
                                      std::to_string(match.home) + "-" + std::to_string(match.away) +
                                      " turned round");
            }
        } else {
            // The other three rows of a side must repeat the team and score of its first.
            const uint32_t team = home ? match.homeTeam : match.awayTeam;
            const int64_t own = home ? match.home : match.away;
            const int64_t other = home ? match.away : match.home;
            if (fields[5] != m_table.teams[team])
                return fail(line, "the team " + Shown(fields[5]) + " differs from its side's first row, " +
                                      Shown(m_table.teams[team]));
            if (score != own || opponent != other)
                return fail(line, "the score " + std::to_string(score) + "-" + std::to_string(opponent) +
                                      " differs from its side's first row, " + std::to_string(own) + "-" +
                                      std::to_string(other));
        }
        if (++rows == 8) {
            if (m_table.matches.size() >= kMaxMatches)
                return fail(line, "more than " + std::to_string(kMaxMatches) + " matches in one table");
            // Reached only after all eight rows agreed, so the list never holds part of a match.
            m_table.matches.push_back(match);
            rows = 0;
        }
    }
    // The file ended cleanly between two rows but inside a match, which the record reader cannot
    // notice.
    if (rows != 0)
        return fail(match.line, "the last match, " + std::to_string(matchNumber) + " (seed " +
                                    std::to_string(match.seed) + "), is cut short: the file ends after " +
                                    std::to_string(rows) + " of its 8 rows");
    return true;
}

// On failure the reader keeps its table; on success it is empty again and can take the parts of
// another.
bool TableReader::Finish(BatchTable& table, TableError& error) {
    auto& matches = m_table.matches;
    if (matches.empty()) {
        error = TableError{m_table.files.empty() ? std::string("the table") : m_table.files.back(), 0,
                           "the table holds no match"};
        return false;
    }
    // Stable, so matches with equal seeds stay in reading order and the error blames the one read
    // later.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const MatchScore& a, const MatchScore& b) { return a.seed < b.seed; });
    // Once sorted, equal seeds are neighbours, so one pass over adjacent pairs finds any repeat.
    for (std::size_t i = 1; i < matches.size(); ++i) {
        if (matches[i].seed != matches[i - 1].seed) continue;
        const MatchScore& first = matches[i - 1];
        error = TableError{m_table.files[matches[i].file], matches[i].line,
                           "seed " + std::to_string(matches[i].seed) + " was played already, at " +
                               Place(m_table.files[first.file], first.line) +
                               " (a part given twice, or parts whose seeds overlap)"};
        return false;
    }
    table = std::move(m_table);
    m_table = BatchTable{};
    // Has to go together with the table: an old entry would give an index into a team list that is
    // now empty.
    m_teamIndex.clear();
    return true;
}

}  // namespace batchstats
