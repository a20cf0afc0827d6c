/*
 * Draws the home margins of one or more tables as a histogram in SVG text. A first pass over the
 * matches finds the common range, which fixes the bins; a second counts each table's matches into
 * them and turns the counts into shares, so tables of different sizes can be compared. The tallest
 * share sets the vertical scale. Elements are then written in painting order, later ones over
 * earlier: background, headings, grid, bars, axis and labels. Each side's table is dereferenced
 * without a test, so it must be set.
 */
#include "app/stats/MarginsSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/stats/Format.h"

namespace batchstats {

// Escapes markup and checks the UTF-8 by hand, since a single malformed sequence makes an XML
// document unreadable. What cannot be kept becomes '?'.
std::string XmlText(const std::string& text) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                default:
                    // XML 1.0 forbids most control characters. Tab is kept, while line breaks
                    // become '?' as well, so the text stays on one line.
                    out += (c < 0x20 && c != '\t') || c == 0x7F ? '?' : static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The length and the smallest code point of the sequence c begins.
        const std::size_t length = c >= 0xF0 && c <= 0xF4   ? 4
                                   : c >= 0xE0              ? 3
                                   : c >= 0xC2 && c <= 0xDF ? 2
                                                            : 0;
        // Keeps the payload bits of the lead byte; each following byte adds six. C3 A9 gives 3,
        // then 3 * 64 + 0x29 = 0xE9.
        uint32_t cp = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        // Bytes from F5 up land in the three-byte case above, so they are ruled out here. The
        // length test comes before the loop reads ahead.
        bool valid = length > 0 && i + length <= n && !(length == 3 && c > 0xEF);
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Refuses code points written longer than needed, surrogates, values past 10FFFF, and FFFE
        // and FFFF, which XML does not allow.
        valid = valid && !(length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0xFFFD)) &&
                !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            out += '?';
            // Skips one byte only, so an intact character right after a broken lead byte is still
            // kept.
            ++i;
        }
    }
    return out;
}

namespace {

// Picked by the side's index modulo 2, so a third side would repeat the first colour.
constexpr const char* kColours[] = {"#3b6ea5", "#d9822b"};
// Beyond this many integer margins, neighbouring margins share a bar.
constexpr int64_t kMaxBins = 60;
// A digit or a minus sign of the 12 px labels takes at most about 7 px.
constexpr double kLabelCharWidth = 8, kLabelGap = 10;

}  // namespace

std::string MarginsSvg(const std::vector<PictureSide>& sides) {
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (const PictureSide& side : sides)
        for (const MatchScore& m : side.table->matches) {
            low = std::min<int64_t>(low, int64_t{m.home} - m.away);
            high = std::max<int64_t>(high, int64_t{m.home} - m.away);
        }
    // Still crossed when there was no match at all; the chart then has a single empty bin at 0.
    if (low > high) low = high = 0;
    // Rounds up so that at most kMaxBins bars are needed. Margins -20 to 39 give width 1 and 60
    // bins; -20 to 40 give width 2 and 31 bins.
    const int64_t width = (high - low + kMaxBins) / kMaxBins;  // margins a bar
    const int64_t bins = (high - low) / width + 1;
    std::vector<std::vector<double>> shares(sides.size(),
                                            std::vector<double>(static_cast<std::size_t>(bins), 0));
    double top = 0;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        const auto& matches = sides[s].table->matches;
        for (const MatchScore& m : matches)
            shares[s][static_cast<std::size_t>((int64_t{m.home} - m.away - low) / width)] += 1;
        for (double& share : shares[s]) {
            // The floor of 1 avoids dividing zero by zero for an empty table.
            share /= static_cast<double>(std::max<std::size_t>(matches.size(), 1));
            top = std::max(top, share);
        }
    }
    // The vertical scale in whole steps of 5 or 10 %.
    const double step = top > 0.5 ? 0.1 : 0.05;
    // Rounds the tallest share up to a grid line: 0.23 gives 0.25. The 1e-9 keeps a share already
    // on a line from gaining a step through rounding error, and the max keeps the scale above zero
    // when there are no bars.
    const double scaleTop = std::max(step, std::ceil(top / step - 1e-9) * step);

    constexpr double kWidth = 760, kHeight = 440, kLeft = 60, kRight = 40, kTop = 60, kBottom = 60;
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    const double binW = plotW / static_cast<double>(bins);
    // The sides share 80 % of a bin; the rest is the gap, a tenth of the bin at each end.
    const double barW = binW * 0.8 / static_cast<double>(std::max<std::size_t>(sides.size(), 1));
    // SVG's y grows downwards, so share 0 lies at 380 and scaleTop at 60.
    auto y = [&](double share) { return kTop + plotH * (1 - share / scaleTop); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += FormatText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n",
        kWidth, kHeight, kWidth, kHeight);
    svg += "<title>Home margin (home goals less away goals)</title>\n";
    svg += FormatText("<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", kWidth,
                      kHeight);
    svg += FormatText(
        "<text x=\"%.0f\" y=\"22\" font-size=\"15\">Home margin (home goals less away goals), share of "
        "each table's matches</text>\n",
        kLeft);
    for (std::size_t s = 0; s < sides.size(); ++s) {
        const double ly = 36 + 14 * static_cast<double>(s);
        svg += FormatText("<rect x=\"%.0f\" y=\"%.0f\" width=\"10\" height=\"10\" fill=\"%s\"/>\n", kLeft,
                          ly - 9, kColours[s % 2]);
        svg += FormatText("<text x=\"%.0f\" y=\"%.0f\">", kLeft + 14, ly) + XmlText(sides[s].label) +
               FormatText(" (%zu matches)</text>\n", sides[s].table->matches.size());
    }
    // Grid and vertical labels.
    const int lines = static_cast<int>(std::lround(scaleTop / step));
    for (int k = 0; k <= lines; ++k) {
        const double share = step * k, gy = y(share);
        svg += FormatText("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n",
                          kLeft, gy, kLeft + plotW, gy);
        svg += FormatText("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.0f %%</text>\n", kLeft - 6,
                          gy + 4, share * 100);
    }
    for (std::size_t s = 0; s < sides.size(); ++s)
        for (int64_t b = 0; b < bins; ++b) {
            const double share = shares[s][static_cast<std::size_t>(b)];
            if (share <= 0) continue;
            const double x = kLeft + binW * (static_cast<double>(b) + 0.1) + barW * static_cast<double>(s);
            svg += FormatText("<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\"/>\n", x,
                              y(share), barW, kTop + plotH - y(share), kColours[s % 2]);
        }
    svg += FormatText("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", kLeft,
                      kTop + plotH, kLeft + plotW, kTop + plotH);
    // Labels at whole margins a round step apart, the step chosen from the
    // range so that the widest label fits between two neighbours.
    const double perMargin = binW / static_cast<double>(width);
    auto x = [&](int64_t margin) { return kLeft + perMargin * (static_cast<double>(margin - low) + 0.5); };
    // Both ends are measured because a minus sign can make the lower one longer, as in -12 to 9.
    const std::size_t chars = std::max(std::to_string(low).size(), std::to_string(high).size());
    const double room = kLabelCharWidth * static_cast<double>(chars) + kLabelGap;
    int64_t tick = 1;
    // Tries 1, 2, 5, 10, 20, 50 and so on until a step is wide enough. For -20 to 20 a margin has
    // about 16.1 px and a label needs 34, so 2 (32.2 px) fails and 5 is taken.
    for (int64_t scale = 1; static_cast<double>(tick) * perMargin < room; scale *= 10) {
        for (int64_t factor : {1, 2, 5}) {
            tick = factor * scale;
            if (static_cast<double>(tick) * perMargin >= room) break;
        }
    }
    // The first multiple of the step at or above low.
    int64_t first = low / tick * tick;
    if (first < low) first += tick;
    for (int64_t margin = first; margin <= high; margin += tick) {
        const double tx = x(margin), axis = kTop + plotH;
        svg += FormatText("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", tx,
                          axis, tx, axis + 4);
        // The cast matches %lld, since int64_t is long on some platforms.
        svg += FormatText("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%lld</text>\n", tx, axis + 16,
                          static_cast<long long>(margin));
    }
    svg +=
        FormatText("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">home goals less away goals</text>\n",
                   kLeft + plotW / 2, kHeight - 16);
    svg += "</svg>\n";
    return svg;
}

}  // namespace batchstats
