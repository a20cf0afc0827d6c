#pragma once
// printf-style text for the statistics' report and chart: short lines of
// numbers and labels, cut at 511 characters.
#include <cstdio>
#include <string>

inline std::string FormatText(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}
