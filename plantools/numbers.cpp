/*
 * Turns a source token into the 32-bit word that represents it. parse_number checks the
 * characters, then chooses a reader by the token's shape: underscores around a decimal, a 0x
 * prefix, a decimal point, or else a plain decimal. Integers wrap modulo 2^32, and reals are
 * stored as the bit pattern of a float. The readers stop quietly at the first character they
 * cannot use.
 */
#include "plantools/numbers.h"

#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ortex {

namespace {

// The byte at i, or 0 past the end: the readers see their text as NUL-terminated.
unsigned char at(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

}  // namespace

namespace cc {

// With no digits the result is 0. Arithmetic is unsigned so that overflow wraps instead of being
// undefined: "4294967295" gives -1.
std::int32_t read_decimal(std::string_view text) {
    std::size_t i = 0;
    while (is_space(at(text, i))) ++i;
    bool negative = false;
    if (at(text, i) == '-' || at(text, i) == '+') negative = at(text, i++) == '-';
    std::uint32_t value = 0;
    while (is_digit(at(text, i))) value = value * 10u + static_cast<std::uint32_t>(at(text, i++) - '0');
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// Returns 1 on success, -1 if the text ends before a digit, and 0 if another character stands
// there; value is written only on 1. Beyond eight significant digits only the low 32 bits survive.
int read_hex(std::string_view text, std::uint32_t& value) {
    std::size_t i = 0;
    while (is_space(at(text, i))) ++i;
    if (at(text, i) == 0) return -1;
    bool negative = false;
    if (at(text, i) == '-' || at(text, i) == '+') negative = at(text, i++) == '-';
    if (at(text, i) == '0' && (at(text, i + 1) == 'x' || at(text, i + 1) == 'X')) i += 2;
    if (!is_hex_digit(at(text, i))) return at(text, i) == 0 ? -1 : 0;
    std::uint32_t v = 0;
    while (is_hex_digit(at(text, i)))
        v = v * 16u + static_cast<std::uint32_t>(hex_digit_value(at(text, i++)));
    value = negative ? 0u - v : v;
    return 1;
}

namespace {

// strtod in the "C" locale whatever the program's locale is.
double c_strtod(const char* text) {
    // Under a locale with a decimal comma, plain strtod would stop at the point and lose the
    // fraction. The locale object is created once and kept.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c_locale) return strtod_l(text, nullptr, c_locale);
    return std::strtod(text, nullptr);
}

}  // namespace

// Rebuilds the number as clean text for strtod: "1.5D2" becomes "1.5e2", which is 150.
double read_real(std::string_view text) {
    std::size_t i = 0;
    while (is_space(at(text, i))) ++i;
    std::string number;
    if (at(text, i) == '-' || at(text, i) == '+') number += static_cast<char>(at(text, i++));
    bool any_digit = false;
    bool seen_point = false;
    bool significant = false;
    int counted = 0;
    for (;; ++i) {
        const unsigned char c = at(text, i);
        if (c == '.') {
            if (seen_point) break;
            seen_point = true;
            number += '.';
        } else if (is_digit(c)) {
            any_digit = true;
            if (c != '0') significant = true;
            if (!significant) {
                number += '0';
            } else {
                // Only the first 21 significant digits are kept; later ones become zeros, which
                // preserves the magnitude.
                number += counted < 21 ? static_cast<char>(c) : '0';
                ++counted;
            }
        } else {
            break;
        }
    }
    if (!any_digit) return 0.0;
    const unsigned char stop = at(text, i);
    if (stop == 'D' || stop == 'd' || stop == 'E' || stop == 'e') {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (at(text, j) == '-' || at(text, j) == '+') exponent += static_cast<char>(at(text, j++));
        const std::size_t first_digit = j;
        while (is_digit(at(text, j))) exponent += static_cast<char>(at(text, j++));
        // An exponent without digits is dropped, so "1.5e" reads as 1.5.
        if (j > first_digit) number += exponent;
    }
    return c_strtod(number.c_str());
}

namespace {

// Round to the nearest float; beyond the largest float's rounding range the
// result is infinite (a plain cast would be undefined there).
float to_float(double d) {
    // Halfway between the largest float and 2^128; a tie rounds to even, hence upward, so the
    // comparisons include equality.
    constexpr double kOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
    if (std::isnan(d)) return static_cast<float>(d);
    if (d >= kOverflow) return HUGE_VALF;
    if (d <= -kOverflow) return -HUGE_VALF;
    return static_cast<float>(d);
}

}  // namespace

// Returns false only for a character outside the allowed set, leaving value untouched. An empty
// token gives 0. bare_prefix may be null and is only ever set to true, so the caller must clear it
// first.
bool parse_number(std::string_view token, std::uint32_t& value, bool* bare_prefix) {
    static constexpr std::string_view kAllowed = "xXABCDEFabcdef0123456789.+-_";
    for (char c : token) {
        if (kAllowed.find(c) == std::string_view::npos) return false;  // NUL is not in the set
    }
    const std::size_t n = token.size();
    // A lone "_" matches both ends, so the length is checked before subtracting 2; it yields 0.
    if (n >= 1 && token.front() == '_' && token.back() == '_') {
        value =
            static_cast<std::uint32_t>(read_decimal(n >= 2 ? token.substr(1, n - 2) : std::string_view()));
        return true;
    }
    if (n >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        std::uint32_t hex = 0;
        const int r = read_hex(token, hex);
        if (r == -1) {
            if (bare_prefix) *bare_prefix = true;
            value = 0;
            return true;
        }
        if (r == 1) {
            value = hex;
            return true;
        }
    }
    if (token.find('.') != std::string_view::npos) {
        const float f = to_float(read_real(token));
        std::uint32_t bits;
        // Copies the float's bits rather than converting its value: "1.0" gives 0x3F800000,
        // whereas "1" gives 1.
        std::memcpy(&bits, &f, sizeof bits);
        value = bits;
        return true;
    }
    value = static_cast<std::uint32_t>(read_decimal(token));
    return true;
}

}  // namespace cc
}  // namespace ortex
