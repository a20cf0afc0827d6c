/*
 * Pins down how tokens and digit strings turn into numbers. A parameterised table runs tokens
 * through parse_number and compares the result, the stored 32 bits and the bare-prefix flag;
 * smaller tests call the real, hexadecimal and decimal readers directly. In the table a real is
 * given as the bit pattern of a float, since one uint32_t carries integers and reals alike.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "plantools/numbers.h"
#include "tests/support/ParamName.h"

namespace {

// Copies the bytes because reading a float through a uint32_t pointer would be undefined
// behaviour. For example, 1.5f gives 0x3FC00000.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

struct NumberCase {
    std::string token;
    bool is_number;
    uint32_t value;
    bool bare_prefix = false;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.token << '"';
}

// The token with its punctuation spelled out, so that "1.5" and "1_5" stay apart.
std::string TokenName(const testing::TestParamInfo<NumberCase>& info) {
    // The explicit length 7 keeps the NUL in the view, which would otherwise end at the space.
    // Each position must match the same position in kSpelled.
    constexpr std::string_view kPunctuation("_-+.; \0", 7);
    const char* const kSpelled[] = {"Under", "Minus", "Plus", "Dot", "Semicolon", "Space", "Nul"};
    std::string name = info.param.token.empty() ? "Empty" : "";
    for (char c : info.param.token) {
        const size_t i = kPunctuation.find(c);
        name += i == std::string_view::npos ? std::string(1, c) : kSpelled[i];
    }
    // A name of digits alone would read like a case number.
    if (name.find_first_not_of("0123456789") == std::string::npos) name.insert(0, "Digits");
    return testsupport::ParamName(name);
}

class ParseNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumber, Reads) {
    const NumberCase& c = GetParam();
    // A nonzero start value shows that tokens expected to give 0 really have it written.
    uint32_t value = 0xDEADBEEF;
    bool bare = false;
    EXPECT_EQ(ortex::cc::parse_number(c.token, value, &bare), c.is_number);
    if (c.is_number) {
        EXPECT_EQ(value, c.value) << std::hex << value;
    }
    EXPECT_EQ(bare, c.bare_prefix);
}

// Without a 0x prefix, a point is what makes a token a real: 1.5e1 gives the bits of 15.0f, while
// 1e5 stops at the e and gives 1. Integers keep their low 32 bits, so 0x100000001 gives 1 and
// 4294967296 gives 0. A token can count as a number and still be worth 0, as abcdef does, because
// the decimal reading finds no digit.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseNumber,
    testing::Values(
        // underscore form
        NumberCase{"_12_", true, 12}, NumberCase{"_-3_", true, static_cast<uint32_t>(-3)},
        NumberCase{"_", true, 0}, NumberCase{"__", true, 0}, NumberCase{"_ab_", true, 0},
        // hexadecimal
        NumberCase{"0x1F", true, 31}, NumberCase{"0X1f", true, 31}, NumberCase{"0x", true, 0, true},
        NumberCase{"0X", true, 0, true}, NumberCase{"0x1.5", true, 1}, NumberCase{"0x.5", true, 0},
        NumberCase{"0x100000001", true, 1}, NumberCase{"0xFFFFFFFF", true, 0xFFFFFFFF},
        // reals
        NumberCase{"1.5", true, 0x3FC00000}, NumberCase{"-2.", true, 0xC0000000},
        NumberCase{"1.5e1", true, FloatBits(15.0f)}, NumberCase{"1.5D1", true, FloatBits(15.0f)},
        NumberCase{"1.5d+1", true, FloatBits(15.0f)}, NumberCase{"150.E-1", true, FloatBits(15.0f)},
        NumberCase{"1.5e", true, 0x3FC00000}, NumberCase{"1.5e+", true, 0x3FC00000}, NumberCase{".", true, 0},
        NumberCase{".5", true, 0x3F000000}, NumberCase{"1.2.3", true, FloatBits(1.2f)},
        NumberCase{"1.0e99", true, 0x7F800000}, NumberCase{"-1.0e99", true, 0xFF800000},
        NumberCase{"1.0e-99", true, 0},
        // decimal, atoi style
        NumberCase{"1e5", true, 1}, NumberCase{"12AB", true, 12}, NumberCase{"abcdef", true, 0},
        NumberCase{"xXaF", true, 0}, NumberCase{"-17", true, static_cast<uint32_t>(-17)},
        NumberCase{"+17", true, 17}, NumberCase{"4294967296", true, 0},
        NumberCase{"2147483648", true, 0x80000000}, NumberCase{"", true, 0},
        // not numbers
        NumberCase{"1;", false, 0}, NumberCase{"y", false, 0}, NumberCase{"1 2", false, 0},
        NumberCase{std::string("1\0", 2), false, 0}),
    TokenName);

TEST(ParseNumber, BarePrefixIsLeftAloneOtherwise) {
    uint32_t value = 0;
    bool bare = true;
    EXPECT_TRUE(ortex::cc::parse_number("0x10", value, &bare));
    // The flag is set but not cleared, so a caller must start it at false to learn anything from
    // it.
    EXPECT_TRUE(bare);
    EXPECT_TRUE(ortex::cc::parse_number("0x", value));  // no flag to set
}

TEST(ReadReal, KeepsTwentyOneSignificantDigits) {
    // 2^53 + 1 lies halfway between two doubles: a 22nd digit would tip it
    // upwards, but it reads as 0 and the tie goes to the even neighbour.
    EXPECT_EQ(ortex::cc::read_real("9007199254740993.00001"), 9007199254740994.0);
    // The integer part has 16 digits, so the fifth decimal is the 21st digit and the sixth is the
    // 22nd.
    EXPECT_EQ(ortex::cc::read_real("9007199254740993.000001"), 9007199254740992.0);
    // Leading zeros are not counted.
    EXPECT_EQ(ortex::cc::read_real("0009007199254740993.00001"), 9007199254740994.0);
    EXPECT_EQ(ortex::cc::read_real("  -0.25e2x"), -25.0);
    EXPECT_EQ(ortex::cc::read_real("+"), 0.0);
}

TEST(ReadHex, Results) {
    uint32_t v = 7;
    EXPECT_EQ(ortex::cc::read_hex("", v), -1);
    EXPECT_EQ(ortex::cc::read_hex("  -0x", v), -1);
    EXPECT_EQ(ortex::cc::read_hex("0xg", v), 0);
    // None of the three calls above has touched v, whether the result was -1 or 0.
    EXPECT_EQ(v, 7u);
    EXPECT_EQ(ortex::cc::read_hex(" -0x10", v), 1);
    EXPECT_EQ(v, static_cast<uint32_t>(-16));
    EXPECT_EQ(ortex::cc::read_hex("ff", v), 1);
    EXPECT_EQ(v, 255u);
}

TEST(ReadDecimal, AtoiStyle) {
    EXPECT_EQ(ortex::cc::read_decimal(" \t-42z"), -42);
    EXPECT_EQ(ortex::cc::read_decimal("--1"), 0);
    // The value wraps to 32 bits, where all bits set reads as -1.
    EXPECT_EQ(ortex::cc::read_decimal("4294967295"), -1);
}

TEST(CharacterClasses, Ascii) {
    EXPECT_TRUE(ortex::cc::is_space('\v'));
    EXPECT_TRUE(ortex::cc::is_space(' '));
    EXPECT_FALSE(ortex::cc::is_space(0xA0));
    EXPECT_FALSE(ortex::cc::is_hex_digit('g'));
    EXPECT_EQ(ortex::cc::hex_digit_value('7'), 7);
    EXPECT_EQ(ortex::cc::hex_digit_value('b'), 11);
    EXPECT_EQ(ortex::cc::hex_digit_value('F'), 15);
}

}  // namespace
