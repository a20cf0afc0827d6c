#pragma once
#include <cstdint>
#include <string_view>

// The number grammar shared by every plan compiler. Texts are read as if they
// ended with a NUL byte; all of it is independent of the C locale.
namespace ortex {

namespace cc {

constexpr bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_space(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
constexpr bool is_hex_digit(unsigned char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr int hex_digit_value(unsigned char c) {
    return is_digit(c) ? c - '0' : (c | 0x20) - 87;
}

// True with the word when the token is a number. bare_prefix, when given, is set
// only for a token that is exactly "0x" or "0X".
bool parse_number(std::string_view token, std::uint32_t& value, bool* bare_prefix = nullptr);

// atoi-like: white space, one sign, digits with 32-bit wrap-around.
std::int32_t read_decimal(std::string_view text);
// 1 with the value stored, 0 when no hexadecimal digit follows the prefix, -1 when
// nothing follows it.
int read_hex(std::string_view text, std::uint32_t& value);
// 21 significant digits, exponent letters D, d, E and e.
double read_real(std::string_view text);

}  // namespace cc
}  // namespace ortex
