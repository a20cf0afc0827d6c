/*
 * Turns byte offsets into line numbers and diagnostics into one printable string. The free line_of
 * counts line feeds afresh on each call, while LineIndex stores their offsets once and searches
 * them; both must give the same line for the same byte. format_diagnostic does not work out a line
 * itself, it prints the one already set in the diagnostic.
 */
#include "plantools/Diagnostic.h"

#include <algorithm>

namespace ortex {

int32_t line_of(std::string_view source, int64_t byte) {
    const int64_t n = std::min<int64_t>(std::max<int64_t>(byte, 0), static_cast<int64_t>(source.size()));
    return 1 + static_cast<int32_t>(std::count(source.begin(), source.begin() + n, '\n'));
}

LineIndex::LineIndex(std::string_view source) : size_(static_cast<int64_t>(source.size())) {
    for (size_t i = source.find('\n'); i != std::string_view::npos; i = source.find('\n', i + 1))
        line_feeds_.push_back(static_cast<int64_t>(i));
}

int32_t LineIndex::line_of(int64_t byte) const {
    const int64_t n = std::min<int64_t>(std::max<int64_t>(byte, 0), size_);
    return 1 + static_cast<int32_t>(std::lower_bound(line_feeds_.begin(), line_feeds_.end(), n) -
                                    line_feeds_.begin());
}

namespace {

bool is_trim_byte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && is_trim_byte(text[first])) ++first;
    size_t last = text.size();
    while (last > first && is_trim_byte(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

std::string format_diagnostic(const Diagnostic& d, std::string_view source_name, bool trim) {
    // A view into d.message, so nothing is copied until it is appended to out.
    const std::string_view message = trim ? trimmed(d.message) : std::string_view(d.message);
    std::string out(source_name);
    if (d.line) out += ":" + std::to_string(*d.line);
    if (d.severity == 0) {
        out += ": error [" + d.phase + "/" + d.code + "]";
        if (d.byte) out += " (byte " + std::to_string(*d.byte) + ")";
        out += ": ";
        out += message;
        return out;
    }
    // Any severity other than 0 and 1 is printed as a note.
    out += d.severity == 1 ? ": warning: " : ": note: ";
    out += message;
    if (!d.check.empty()) out += " [" + d.check + "]";
    return out;
}

}  // namespace ortex
