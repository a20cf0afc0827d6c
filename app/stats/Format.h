#pragma once
// printf-style text for the statistics' report and chart, as long as the
// values make it: a line carries a path or a team name of any length.
#include <cstdio>
#include <string>

inline std::string FormatText(const char* format, auto... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}
