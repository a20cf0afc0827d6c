/*
 * Checks how a diagnostic becomes text and how a byte offset becomes a line number. A table of
 * diagnostics goes through format_diagnostic, each with a trim flag and the exact text expected
 * back. The second test pins line_of on a small sample, then uses it as the reference for
 * LineIndex, so the two must agree on every offset tried.
 */
#include <gtest/gtest.h>

#include "plantools/Diagnostic.h"

namespace {

ortex::Diagnostic Make(uint8_t severity, std::string message, std::optional<int32_t> byte,
                       std::optional<int32_t> line, std::string check = {}) {
    ortex::Diagnostic d;
    d.severity = severity;
    // Only severity 0 gets a phase and code, which the expected texts show in brackets; other
    // severities leave both at their defaults.
    if (severity == 0) {
        d.phase = "compile";
        d.code = "throw";
    }
    d.message = std::move(message);
    d.byte = byte;
    d.line = line;
    d.check = std::move(check);
    return d;
}

TEST(FormatDiagnostic, Forms) {
    struct Case {
        ortex::Diagnostic d;
        bool trim;
        std::string expected;
    };
    const Case cases[] = {
        {Make(0, "Plan file could not be opened.\n", 12, 2), false,
         "plan:2: error [compile/throw] (byte 12): Plan file could not be opened.\n"},
        {Make(0, "Plan file could not be opened.\n", 12, 2), true,
         "plan:2: error [compile/throw] (byte 12): Plan file could not be opened."},
        // An error never prints its check.
        {Make(0, "x", -3, 1, "ignored"), false, "plan:1: error [compile/throw] (byte -3): x"},
        {Make(0, "x", std::nullopt, std::nullopt), false, "plan: error [compile/throw]: x"},
        {Make(1, "w", 7, 1, "number"), false, "plan:1: warning: w [number]"},
        {Make(1, "w", std::nullopt, std::nullopt), false, "plan: warning: w"},
        {Make(2, "n", 0, 1, "c"), false, "plan:1: note: n [c]"},
        {Make(1, " \t\r\n\v\f", 0, 1), true, "plan:1: warning: "},
        {Make(1, "\t keep inner  blanks \n", 0, 1), true, "plan:1: warning: keep inner  blanks"},
    };
    for (const auto& c : cases) EXPECT_EQ(ortex::format_diagnostic(c.d, "plan", c.trim), c.expected);
}

TEST(FormatDiagnostic, LineOfCountsLineFeedsBeforeTheByte) {
    const std::string_view text = "a\nb\r\nc\n";
    EXPECT_EQ(ortex::line_of(text, -5), 1);
    EXPECT_EQ(ortex::line_of(text, 0), 1);
    EXPECT_EQ(ortex::line_of(text, 1), 1);
    EXPECT_EQ(ortex::line_of(text, 2), 2);
    EXPECT_EQ(ortex::line_of(text, 5), 3);
    EXPECT_EQ(ortex::line_of(text, 200000), 4);
    // The index answers as the scan does, for every byte and beyond.
    for (const std::string_view source : {text, std::string_view(""), std::string_view("\n\nx\n\n")}) {
        const ortex::LineIndex index(source);
        // Starts below zero and runs past the end, so out-of-range offsets are compared too, even
        // for the empty source.
        for (int64_t byte = -2; byte <= static_cast<int64_t>(source.size()) + 2; ++byte)
            EXPECT_EQ(index.line_of(byte), ortex::line_of(source, byte)) << byte;
    }
}

}  // namespace
