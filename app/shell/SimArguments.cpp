/*
 * Turns the words of a batch run into options, matches its team words against the catalog and
 * words the complaints about what did not fit. Parsing reports nothing itself: it keeps the raw
 * words, which SimUsageErrors later quotes. FindSimTeams needs the parsed options, and
 * SimUsageErrors needs both the options and the teams found from them.
 */
#include "app/shell/SimArguments.h"

#include <climits>
#include <cstdint>
#include <string_view>

#include "base/CaseBlind.h"
#include "scene/TeamFiles.h"

namespace {

// A decimal prefix; a word without digits gives 0, and a value too large for
// the type stops at its largest.
uint32_t ReadUnsignedPrefix(const char* word) {
    // The value is at most UINT32_MAX before each step, so ten times it plus a digit cannot
    // overflow 64 bits.
    uint64_t value = 0;
    for (const char* p = word; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

// Takes one sign at most: "-12x" gives -12, while "--5" has no digit after its sign and gives 0.
int ReadIntPrefix(const char* word) {
    bool negative = *word == '-';
    if (*word == '-' || *word == '+') ++word;
    uint32_t magnitude = ReadUnsignedPrefix(word);
    // The subtraction is done unsigned because 2147483648 has no positive int; negated this way it
    // becomes INT32_MIN.
    if (negative) return magnitude > 2147483648u ? INT32_MIN : static_cast<int>(0u - magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int>(magnitude);
}

// A seed is all digits and fits in 32 bits.
bool ReadSeed(const char* word, uint32_t& seed) {
    // Without this test an empty word would pass the loop and count as seed 0.
    if (*word == '\0') return false;
    uint64_t value = 0;
    for (const char* p = word; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // 4294967295 is still a seed; 4294967296 is refused rather than cut down to the largest.
        if (value > UINT32_MAX) return false;
    }
    // Written only on success, so a refused word leaves the earlier seed as it was.
    seed = static_cast<uint32_t>(value);
    return true;
}

// The length is compared first, since a tail longer than the word would make the start position
// wrap and substr throw.
bool EndsWithNoCase(std::string_view word, std::string_view tail) {
    return word.size() >= tail.size() && EqualsNoCase(word.substr(word.size() - tail.size()), tail);
}

}  // namespace

// Expects the words that follow the switch; taken tells the caller how many of them were used up.
// The optional words may come in any order, and a repeated kind overwrites the earlier one.
SimWords ParseSimArguments(int wordCount, char** words) {
    SimWords result;
    if (wordCount < 3) {
        // Too few words are still counted as taken, but filled is not set here; a negative count
        // becomes 0.
        result.taken = wordCount < 0 ? 0 : wordCount;
        return result;
    }
    SimOptions& options = result.options;
    options.home = words[0];
    options.away = words[1];
    options.countWord = words[2];
    options.count = ReadIntPrefix(words[2]);
    int taken = 3;
    // Indexes 3 to 6 leave room for four optional words.
    for (; taken < wordCount && taken < 7; ++taken) {
        const char* word = words[taken];
        // A dash ends the batch's words, so a negative number is never tried as a seed.
        if (word[0] == '-') break;
        const std::string_view text(word);
        if (text == "shipped") {
            options.fixed = false;
        } else if (text == "fixed") {
            options.fixed = true;
        } else if (EndsWithNoCase(text, ".csv")) {
            options.output = word;
        } else if (text.size() >= 6 && text.substr(0, 6) == "arena=") {
            // A bare "arena=" leaves the name empty, which FindSimTeams treats as no arena given.
            options.arena = word + 6;
        } else if (!ReadSeed(word, options.seed) && !options.unknownWord) {
            // Taken as anything else, a mistyped word would quietly change the run.
            options.unknownWord = word;
        }
    }
    // A fifth optional word is no switch either: it would be lost.
    if (taken < wordCount && words[taken][0] != '-' && !options.unknownWord)
        options.unknownWord = words[taken];
    // Says only that the three required words were there; COUNT and the team names are still
    // unchecked.
    options.filled = true;
    result.taken = taken;
    return result;
}

const char* SimUsageLine() {
    return "usage: torvane_Yrra -sim HOME AWAY COUNT [SEED] [shipped|fixed] [arena=TEAM] [OUTPUT.csv]\n";
}

// A leading number is tried as a catalog index before the names. One that is out of range falls
// through to the search by name, so a team whose name starts with digits can still be found.
SimTeam FindSimTeam(const TeamCatalog& catalog, const std::string& word) {
    const int count = catalog.Count();
    const char* p = word.c_str();
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p >= '0' && *p <= '9') {
        uint64_t value = 0;
        bool overflow = false;
        for (; *p >= '0' && *p <= '9'; ++p) {
            value = value * 10 + static_cast<uint64_t>(*p - '0');
            // Stopping here keeps a long run of digits from wrapping round to a valid index.
            if (value > UINT32_MAX) {
                overflow = true;
                break;
            }
        }
        // Only "-0" passes as a negative number.
        if (!overflow && (!negative || value == 0) && value < static_cast<uint64_t>(count))
            return {static_cast<int16_t>(value), true};
    }
    // The word may be the file name up to its first dot or the team name, in either letter case;
    // the first match in catalog order wins.
    for (int n = 0; n < count; ++n) {
        const TeamRecord* team = catalog.Get(n);
        if (!team) continue;
        std::string_view file(team->fileName);
        file = file.substr(0, file.find('.'));
        if (EqualsNoCase(file, word) || EqualsNoCase(team->teamName, word))
            return {static_cast<int16_t>(n), true};
    }
    return {};
}

// The printed numbers are the ones FindSimTeam accepts, so an empty slot is skipped without
// renumbering those after it.
std::vector<std::string> TeamListLines(const TeamCatalog& catalog) {
    std::vector<std::string> lines{"Teams:\n"};
    for (int n = 0; n < catalog.Count(); ++n) {
        const TeamRecord* team = catalog.Get(n);
        if (team)
            lines.push_back("  " + std::to_string(n) + "  " + team->fileName + "  " + team->teamName + "\n");
    }
    return lines;
}

SimTeams FindSimTeams(const TeamCatalog* catalog, const SimOptions& options) {
    SimTeams teams;
    if (!catalog) return teams;
    teams.home = FindSimTeam(*catalog, options.home);
    teams.away = FindSimTeam(*catalog, options.away);
    // Without an arena word the home team's result is copied, found or not.
    teams.arena = options.arena.empty() ? teams.home : FindSimTeam(*catalog, options.arena);
    return teams;
}

// Gathers every complaint instead of stopping at the first; an empty list means the run may go on.
// The lines carry no line break, unlike those of TeamListLines.
std::vector<std::string> SimUsageErrors(const SimOptions& options, const SimTeams& teams,
                                        const std::string& csvPath, const char* streamAtCsv) {
    std::vector<std::string> errors;
    const auto quoted = [](const std::string& word) { return "\"" + word + "\""; };
    if (options.unknownWord)
        errors.push_back("error: -sim: " + quoted(*options.unknownWord) +
                         " is not a seed, shipped, fixed, arena=TEAM or a file name ending in .csv");
    if (options.strayWord)
        errors.push_back("error: -sim: " + quoted(*options.strayWord) +
                         (options.strayWord->starts_with("-")
                              ? " is not a switch the batch takes (-b, -f, -m, -s, -w)"
                              : " stands outside the batch's words, which follow -sim before any switch"));
    if (!teams.home.found) errors.push_back("error: -sim: unknown team " + quoted(options.home));
    if (!teams.away.found) errors.push_back("error: -sim: unknown team " + quoted(options.away));
    // An arena taken over from an unknown home team is not reported a second time.
    if (!options.arena.empty() && !teams.arena.found)
        errors.push_back("error: -sim: unknown team " + quoted(options.arena));
    if (options.count <= 0) {
        // Steps over a minus to see whether a digit follows: "-5" and "0" are below 1, "abc" is
        // not a number.
        const char* digits = options.countWord.c_str() + (options.countWord.starts_with("-") ? 1 : 0);
        errors.push_back("error: -sim: COUNT " + quoted(options.countWord) +
                         (*digits >= '0' && *digits <= '9' ? " is below 1" : " is not a number"));
    }
    if (streamAtCsv)
        errors.push_back("error: -sim: the CSV " + quoted(csvPath) + " is the same file as " + streamAtCsv);
    return errors;
}
