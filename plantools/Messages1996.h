/*
 * Supplies the wording of diagnostics in two forms: fixed texts and codes as constant views of
 * string literals, and inline functions that paste a token, name or number into a sentence. The
 * functions return strings of their own, so the views passed in need to live only for the call.
 * They test nothing: whether a limit was passed or a quote is missing must be settled before the
 * text is chosen. Some constants are only the front part of a message and end in a colon and a
 * blank.
 */
#pragma once
// The error codes and texts of the 1996 compiler. The texts of the "throw"
// code are the original compiler's own, line ends and double blanks included;
// callers and tests compare them byte for byte.
#include <cstdint>
#include <string>
#include <string_view>

namespace ortex::cc::msg1996 {

// Phases of an error.
inline constexpr std::string_view kPhaseRead = "read";
// A phase is printed in front of the code: format_diagnostic shows phase "compile" with code
// "hang" as "error [compile/hang]".
inline constexpr std::string_view kPhaseCompile = "compile";
inline constexpr std::string_view kPhaseWrite = "write";

// Error codes.
inline constexpr std::string_view kThrow = "throw";
// Past the budget of the load the compile runs under: more tokens or memory
// than the file's bytes are worth.
inline constexpr std::string_view kOverBudget = "the compile is past its load's budget";
inline constexpr std::string_view kHang = "hang";
inline constexpr std::string_view kCrash = "crash";
inline constexpr std::string_view kCorrupt = "corrupt";
inline constexpr std::string_view kUndefined = "undefined";
inline constexpr std::string_view kNoEnd = "no-end";

// Appended to a hazard text that does not already say what the original did.
inline constexpr std::string_view kCrashSuffix = " (the original compiler would crash)";

// Errors the original raised itself.
inline constexpr std::string_view kTooLarge =
    "This plan file is too large.  Why not break it up into separate plans?\n";
// Ends in a colon and a blank because the offending value is to follow. The next text is a whole
// sentence without a line feed; adding one would break the byte for byte comparison.
inline constexpr std::string_view kBadPlanId = "Bad plan id value: ";
inline constexpr std::string_view kLocalsNotNumber = "expected arg enumeration of localvars.";
inline constexpr std::string_view kBadNumber = "Bad number in plan: ";
inline constexpr std::string_view kUnreadableString = "Inability to read string: ";
inline constexpr std::string_view kNoInteractor = "Could not find interactor named: ";
inline constexpr std::string_view kNoBehaviour = "Could not find behavior named: ";
// The line feed belongs to the text. It is dropped from the output only when format_diagnostic is
// called with trim set.
inline constexpr std::string_view kPlanNotOpened = "Plan file could not be opened.\n";
inline constexpr std::string_view kExpectedLocalsCount =
    "Expected an argument enumerator.  First two args are id and string name.\n";
inline constexpr std::string_view kExpectedLocalName = "Expected a string name in LocalVar Declaration.\n";
inline constexpr std::string_view kExpectedEnumerator = "Expected an argument enumerator.\n";
inline constexpr std::string_view kExpectedBehaviourName =
    "Expected a string name in Behavior Declaration.\n";
inline constexpr std::string_view kExpectedBehId = "Expected an id_BEH_ type id.\n";
inline constexpr std::string_view kExpectedMsgId = "Expected an id_MSG_ type id.\n";

// Faults of the original that the faithful model reports.
inline constexpr std::string_view kHangText =
    "the original compiler would scan past the end of its source buffer looking for a line end (a comment or "
    "bare CR at the end of the file)";
inline constexpr std::string_view kPrescanReturnAddress =
    "a token of 44 or more bytes overwrites the prescan's return address; the original compiler would crash";
// 30000 dwords of 4 bytes fill the 120000 bytes exactly, so the first one that does not fit is
// dword 30001.
inline constexpr std::string_view kTooManyWords =
    "the plan emits more than 30000 dwords; the original writes past its 120000-byte output buffer";
// To be followed by one of the table names below, as in "(heap corruption): behaviour name table".
inline constexpr std::string_view kWritePastObject =
    "the original compiler would write past the end of its object (heap corruption): ";
inline constexpr std::string_view kBehaviourWalk = "behaviour lookup runs past the original's object";
inline constexpr std::string_view kNoEndText =
    "no END_PLAN (0xFFFF0000) in output; the original WritePbn would overrun its buffer";

// Table names used in kWritePastObject.
inline constexpr std::string_view kBehaviourTable = "behaviour name table";
inline constexpr std::string_view kLocalRealTable = "local-real name table";
inline constexpr std::string_view kInteractorTable = "interactor name table";
inline constexpr std::string_view kMessageInteractorTable =
    "message-interactor table (61 rows: at most 60 behaviours)";

// The length counts both quotes, so 38 characters between quotes already make a token of 40. A
// token of 39 and its closing zero byte just fill the buffer.
inline std::string string_crash(int64_t length) {
    return "string token of " + std::to_string(length) +
           " bytes (40 or more, quotes included) overflows a 40-byte buffer; the original compiler would "
           "crash";
}
// The %x is plain text in the result, so the string must not be handed to a printf-style function
// as its format.
inline std::string hex_undefined(std::string_view token) {
    return "'" + std::string(token) +
           "': sscanf(\"%x\") reaches the end of the token and the original emits uninitialised stack bytes";
}
inline std::string locals_undefined(std::string_view token) {
    return "local-real count '" + std::string(token) + "': the original reads an uninitialised value";
}
// The message is kept unchanged, with any line feed at its end. Calls can be nested for a plan
// inside a plan: "in plan A: in plan B: " and then the message.
inline std::string in_plan(std::string_view plan, std::string_view message) {
    return "in plan " + std::string(plan) + ": " + std::string(message);
}

// Warning check codes of the faithful model.
inline constexpr std::string_view kCheckLongToken = "ortex1996-long-token";
inline constexpr std::string_view kCheckStaleString = "ortex1996-stale-string";
inline constexpr std::string_view kCheckStaleUnknown = "ortex1996-stale-unknown";
inline constexpr std::string_view kCheckAfterEnd = "ortex1996-after-end";
inline constexpr std::string_view kCheckReadPastEnd = "ortex1996-read-past-end";
// The check codes above all begin with this, hyphen included, so a single prefix test can pick
// them out. A new code has to keep to it.
inline constexpr std::string_view kCheckPrefix = "ortex1996-";

inline std::string long_token(int64_t length) {
    return "token of " + std::to_string(length) +
           " bytes overwrites the original's exception chain: an error later in this file would crash the "
           "game";
}
// The token is pasted without added quotes, since it brings its own opening one: "abc gives:
// string "abc has no closing quote.
inline std::string stale_string(std::string_view token) {
    return "string " + std::string(token) +
           " has no closing quote; the original finished it with stale bytes of an earlier token";
}
// Unlike stale_string, where the bytes come from an earlier token, the outcome here rests on stack
// contents that are assumed to be zero.
inline std::string stale_unknown(std::string_view token) {
    return "string " + std::string(token) +
           " has no closing quote; the original's search ran into stack bytes left by code that ran before "
           "this "
           "compile (modelled as zero, as in a fresh process): a quote byte among them would change the "
           "result";
}
// count is the number of dwords behind END_PLAN, not the plan's total. With 3 of them the header
// promises 12 bytes more than the file holds.
inline std::string after_end(int64_t count) {
    return std::to_string(count) +
           " dwords after END_PLAN are counted in the PBN header but not written: the game's loader would "
           "read "
           "past the end of the file";
}
// Milder than kHangText, which is also about a comment or bare CR at the end: here the output
// stays the same. The literals are joined as they stand, so the blank at the end of each piece is
// needed.
inline constexpr std::string_view kReadPastEnd =
    "the last line has no line end (a comment or bare CR on it): the original reads past the end of the "
    "source "
    "into its buffer's stale contents (output unaffected; error positions near the end come from those "
    "bytes)";

// Prescan notes.
inline constexpr std::string_view kNoteKeywordCase = "keyword-case";
// Note codes carry no kCheckPrefix, so a test for that prefix does not match them.
inline constexpr std::string_view kNoteLocalsCount = "locals-count";
inline constexpr std::string_view kNoteNameOverflow = "name-overflow";
inline constexpr std::string_view kNoteTableOverflow = "table-overflow";

inline std::string locals_keyword_case(std::string_view token) {
    return "'" + std::string(token) +
           "' declares local reals in the prescan but is not a keyword for the code generator";
}
// An example is 'declare_behavior' in small letters: the prescan takes it as a declaration, but
// the code generator does not know it as a keyword.
inline std::string behaviour_keyword_case(std::string_view token) {
    return "'" + std::string(token) +
           "' declares a behaviour in the prescan but emits no node (keywords are case-sensitive)";
}
// kept is the count that stays in force, not the one that was read. It is printed as a number,
// with a minus sign if negative.
inline std::string locals_count(std::string_view token, int16_t kept) {
    return "local-real count '" + std::string(token) +
           "' is not a number: the prescan keeps the previous count (" + std::to_string(kept) + ")";
}
// kind is "local-real", "behaviour" or "interactor".
inline std::string name_overflow(std::string_view kind, std::string_view name) {
    // 31 characters and the closing zero byte take 32 bytes, so a name of 32 characters is the
    // first to reach the next slot.
    return std::string(kind) + " name \"" + std::string(name) +
           "\" is longer than 31 characters: the original spills it into the next table slot";
}
inline constexpr std::string_view kLocalsTableOverflow =
    "more than 60 local reals: the original writes the rest over its interactor-name table";
// The limit is spelled out in the text, as in its two neighbours. If the number that a check uses
// changes, the text has to change with it.
inline constexpr std::string_view kBehaviourTableOverflow =
    "more than 60 behaviours: the original stores the 61st name over its local-real table";
inline constexpr std::string_view kInteractorTableOverflow =
    "more than 150 interactor names: the original writes the rest over its keyword table";

}  // namespace ortex::cc::msg1996
