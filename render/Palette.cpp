/*
 * Reads the ramp layout and the 256 colours from the data folder, answers ramp and shading lookups
 * over them, and passes the colours on for display. A text definition gives the ranges and names a
 * GIF, whose colour table fills the base entries. Activate(3) must follow before those colours
 * show, as it copies base to working entries. SetEntries writes both sets, SetAnimatedEntries only
 * the working entries a fade owns. Each of these ends in PushPaletteRange, which copies working
 * entries to PresentedPalette.
 */
#include "render/Palette.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "base/BoundedReader.h"
#include "base/InstallDoor.h"
#include "base/NameSafety.h"

PresentedColour PresentedPalette[256];
bool g_DromeLightingPass = false;

namespace {
// Custom.pal, its GIF colour table and the .wbp files are a few kilobytes.
constexpr uint64_t kMaxPaletteFileBytes = 1u << 20;

// Reads the palette text files the way their original reader did: numbers
// after any whitespace, a line's rest skipped up to (not past) its newline.
// Only the end of the text is noticed; a word where a number belongs leaves
// the number as it was and is passed over with the rest of its line.
class TextScanner {
public:
    // Holds a view, not a copy: the string must outlive the scanner.
    explicit TextScanner(std::string_view text) : m_text(text) {}

    // Moves past whitespace, newlines included, so the next read after SkipLine starts on a later
    // line.
    bool AtEnd() {
        SkipSpace();
        return m_pos >= m_text.size();
    }
    bool Token(std::string& out) {
        if (AtEnd()) return false;
        size_t start = m_pos;
        while (m_pos < m_text.size() && !IsSpace(m_text[m_pos])) ++m_pos;
        out.assign(m_text.substr(start, m_pos - start));
        return true;
    }
    // False only at the end of the text.
    bool Number(int64_t& value) {
        if (AtEnd()) return false;
        size_t p = m_pos;
        bool negative = false;
        if (m_text[p] == '-' || m_text[p] == '+') negative = m_text[p++] == '-';
        size_t digits = p;
        int64_t v = 0;
        while (p < m_text.size() && m_text[p] >= '0' && m_text[p] <= '9') {
            // Digits past this bound are consumed but dropped, so v stays near 10^13 at most and
            // cannot overflow 64 bits.
            if (v < (int64_t(1) << 40)) v = v * 10 + (m_text[p] - '0');
            ++p;
        }
        // No digits: neither the position nor value changes, and the result is still true because
        // text remains.
        if (p == digits) {
            m_stuck = true;
            return true;
        }
        if (m_stuck) return true;
        m_pos = p;
        value = negative ? -v : v;
        return true;
    }
    // A run of numbers stops at the first that does not parse, as a format
    // string of several conversions does.
    void BeginRun() { m_stuck = false; }
    void SkipLine() {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
    }
    // The line (from 1) of what is read next.
    int Line() {
        // SkipLine stops before the newline, so the whitespace is passed first; otherwise the
        // count would give the line just finished.
        SkipSpace();
        return 1 + static_cast<int>(std::count(m_text.begin(), m_text.begin() + long(m_pos), '\n'));
    }

private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    void SkipSpace() {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
    }
    std::string_view m_text;
    size_t m_pos = 0;
    bool m_stuck = false;
};

// The definition's pairs in file order: three ranges (first and last index),
// the two ramp lengths (highest step), then the six groups (first and count).
constexpr size_t kFirstGroupPair = 4;
constexpr const char* kRangeNames[3] = {"shaded range", "small-ramp range", "large-ramp range"};

// Why pair i of the definition cannot be taken, or "" when it fits the palette.
// before is the group before it: the groups follow one another.
std::string RefusedPair(size_t i, int64_t a, int64_t b, const RampRange& before) {
    char text[200];
    text[0] = 0;
    const long long x = a, y = b;
    if (i < 3) {
        if (a < 0 || a > b || b > 255)
            std::snprintf(text, sizeof text,
                          "The palette definition's %s %lld %lld is not a run of indices from 0 to 255, "
                          "first to last.",
                          kRangeNames[i], x, y);
    } else if (i == 3) {
        if (a < 0 || a > 255 || b < 0 || b > 255)
            std::snprintf(text, sizeof text,
                          "The palette definition's ramp lengths %lld %lld are not steps from 0 to 255.", x,
                          y);
    } else {
        const int group = static_cast<int>(i - kFirstGroupPair) + 1;
        // a is checked before 256 - a is used. First 250 with count 7 is refused, as only 6
        // colours remain; first 256 with count 0 passes.
        if (a < 0 || a > 256 || b < 0 || b > 256 - a)
            std::snprintf(text, sizeof text,
                          "The palette definition's group %d, first %lld and count %lld, does not lie within "
                          "the 256 colours.",
                          group, x, y);
        else if (a < int64_t(before.first) + before.count)
            std::snprintf(text, sizeof text,
                          "The palette definition's group %d begins at %lld, before the end of group %d "
                          "(first %d, count %d).",
                          group, x, group - 1, before.first, before.count);
    }
    return text;
}

// A palette's definition is a few lines: copied, and read after.
bool ReadInstallFile(const char* path, std::string& out) {
    // Cleared first, so a failed load leaves no old text behind.
    out.clear();
    return door::Load(path, kMaxPaletteFileBytes,
                      [&](const door::LoadedFile& file) { out.assign(file.Bytes()); }) == ReadStatus::kOk;
}

}  // namespace

// The ranges come from the member initialisers in the class; all 256 entries stay zero.
CGPalette::CGPalette(NoDefinition) {}

CGPalette::CGPalette() {
    LoadDefinition();
}

unsigned CGPalette::LoadDefinition() {
    unsigned count = ReadDefinition();
    // Either the definition or the image it names.
    ReportLocation where(m_definitionFile);
    if (count == 0) g_AppContext.ReportError("Palette definition file not found or corrupt.");
    // A failed GIF read returns -1, which as unsigned is neither 1 nor 256 and so is reported
    // here. 1 is left out because ReadDefinition has already reported the wrong version; a GIF
    // table has at least 2 colours, so 1 cannot be a real count.
    if (count != 1 && count != 256) g_AppContext.ReportError("Palette definition file corrupt.");
    return count;
}

// Works in file order: image name, two version numbers, ten pairs, then the GIF. Each pair is
// stored as soon as it is accepted, so a failure further down leaves the earlier ones in place.
// fixedRange and the second team's limits are not in the file and keep their defaults.
unsigned CGPalette::ReadDefinition() {
    PathString path = MakeDataPath(g_AppContext.dataFolder, "Custom.pal");
    m_definitionFile = ToForwardSlashPath(path.c_str());
    std::string text;
    if (!ReadInstallFile(path.c_str(), text)) return 0;
    TextScanner in(text);
    if (!in.Token(m_imageName)) return 0;
    in.SkipLine();
    int64_t version = 0, second = 0;
    in.BeginRun();
    if (!in.Number(version) || !in.Number(second)) return 0;
    // Numbers are read as decimal, so the file has to say 771 to match 0x303. Only the low 16 bits
    // are compared.
    version &= 0xFFFF;
    m_secondVersion = static_cast<uint16_t>(second & 0xFFFF);
    if (version != Version) {
        g_AppContext.ReportError("Palette definition file contains wrong version %3x.\nExpecting %3x.",
                                 static_cast<unsigned>(version), static_cast<unsigned>(Version));
        return 1;
    }
    // The order is that of the file, and RefusedPair picks its test by the same position: 0 to 2
    // ranges, 3 lengths, 4 to 9 groups. Reordering one means reordering the other.
    int32_t* pairs[10][2] = {{&ShadeFirst, &ShadeLast},
                             {&SmallRampFirst, &SmallRampLast},
                             {&LargeRampFirst, &LargeRampLast},
                             {&SmallRampLength, &LargeRampLength},
                             {&groups[0].first, &groups[0].count},
                             {&groups[1].first, &groups[1].count},
                             {&groups[2].first, &groups[2].count},
                             {&groups[3].first, &groups[3].count},
                             {&groups[4].first, &groups[4].count},
                             {&groups[5].first, &groups[5].count}};
    // An empty group at 0, so the first real group may begin anywhere.
    RampRange groupBefore = {0, 0};
    for (size_t i = 0; i < std::size(pairs); ++i) {
        // Passes whatever trails the numbers on the line before.
        in.SkipLine();
        // Taken before the numbers are read, so a refusal names the line the pair starts on.
        const int line = in.Line();
        // Starting from the present values means that a word in place of a number keeps the
        // default.
        int64_t a = *pairs[i][0], b = *pairs[i][1];
        in.BeginRun();
        if (!in.Number(a) || !in.Number(b)) return 0;
        // Every pair is a run of palette indices, which the ramp codes, the
        // shading and the second team's colours add to one another.
        std::string refused = RefusedPair(i, a, b, groupBefore);
        if (!refused.empty()) {
            ReportLocation where(m_definitionFile);
            where.SetLine(line);
            g_AppContext.ReportMessage("%s", refused.c_str());
            // The fatal error that follows is this one's consequence.
            g_AppContext.NoteFailure();
            return 0;
        }
        *pairs[i][0] = static_cast<int32_t>(a);
        *pairs[i][1] = static_cast<int32_t>(b);
        if (i >= kFirstGroupPair) groupBefore = {*pairs[i][0], *pairs[i][1]};
    }

    // The name comes from the text file, so it is checked before a path is built from it.
    if (!NameStaysInFolder(m_imageName, true)) return 0;
    PathString imagePath = MakeDataPath(g_AppContext.dataFolder, m_imageName.c_str());
    // From here on a failure is the image's, and LoadDefinition reports against this path.
    m_definitionFile = ToForwardSlashPath(imagePath.c_str());
    PaletteEntry colours[256];
    int count = 0;
    if (door::Load(imagePath.c_str(), kMaxPaletteFileBytes, [&](const door::LoadedFile& gif) {
            count = ReadGifColourTable(door::AsBytes(gif.Bytes()), colours);
        }) != ReadStatus::kOk)
        return 0;
    if (count < 0) return static_cast<unsigned>(count);
    // Fills the base entries alone; the working ones wait for Activate(3).
    for (int i = 0; i < count; ++i) m_base[i] = {colours[i].r, colours[i].g, colours[i].b, kPaletteLoaded};
    return static_cast<unsigned>(count);
}

int ReadGifColourTable(std::span<const uint8_t> file, std::span<PaletteEntry> out) {
    BoundedReader in(file);
    // The fixed part of a GIF is 13 bytes: this signature and version, the screen width and
    // height, the flags, the background index and the aspect ratio. The global colour table
    // follows directly.
    in.Skip(6);  // signature and version: any values
    in.U16();
    in.U16();
    uint8_t flags = in.U8();
    in.U8();
    in.U8();
    if (!in.Ok()) return -1;
    if (!(flags & 0x80)) return 0;
    // The low three bits hold the size as a power of two less one: 7 gives 2^8 = 256 colours, 0
    // gives 2.
    size_t count = size_t(1) << ((flags & 7) + 1);
    if (count > out.size()) return -1;
    auto table = in.Bytes(count * 3);
    if (!in.Ok()) return -1;
    for (size_t i = 0; i < count; ++i)
        out[i] = {table[i * 3], table[i * 3 + 1], table[i * 3 + 2], kPaletteLoaded};
    return static_cast<int>(count);
}

// Overlays a model's own colours on the palette, one line of index, r, g, b per entry. Each line
// is applied and pushed at once, so text that ends early returns 0 with the earlier lines already
// in force.
int CGPalette::LoadPaletteEntries(const char* modelName, bool secondTeam) {
    PathString path;
    // Built before the checks so that the message below has a path to show, even for a null name.
    path.JoinPath(g_AppContext.modelFolder.c_str(), modelName ? modelName : "", "wbp");
    std::string text;
    if (!modelName || !NameStaysInFolder(modelName, true) || !ReadInstallFile(path.c_str(), text)) {
        g_AppContext.ReportMessage("CGPalette::LoadPaletteEntries could not open %s!", path.c_str());
        return 0;
    }
    TextScanner in(text);
    int64_t version = 0, count = 0;
    in.BeginRun();
    if (!in.Number(version) || !in.Number(count)) return 0;
    if (version != 0x303 && version != 0x302) {
        g_AppContext.ReportMessage(
            "Palette definition file %s contains wrong version %3x.\nExpecting %3x. Changes will be ignored.",
            path.c_str(), static_cast<unsigned>(version), static_cast<unsigned>(Version));
        return 1;
    }
    in.SkipLine();
    for (int64_t i = 0; i < count; ++i) {
        int64_t v[4] = {0, 0, 0, 0};
        in.BeginRun();
        for (auto& x : v)
            if (!in.Number(x)) return 0;
        in.SkipLine();
        // Keeps the low byte, so the index always fits the palette: 300 becomes 44.
        int index = static_cast<int>(static_cast<uint64_t>(v[0]) & 0xFF);
        // Moves the second team's copy of these colours one group further on. With the default
        // layout, index 130 becomes 130 + 32 = 162.
        if (secondTeam && index >= secondTeamFirst && index <= secondTeamLast)
            index = (index + groups[2].count) & 0xFF;
        PaletteEntry e{static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3]),
                       kPaletteNormal};
        SetEntries(index, 1, &e);
    }
    // A negative count runs no pass of the loop and is returned as it is, cut to the int range.
    return static_cast<int>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
}

// Mode 3 rebuilds the working entries from the base; other modes only push what is there.
void CGPalette::Activate(int mode) {
    if (mode == 3) {
        for (int i = 0; i < 256; ++i) {
            // An animated flag is kept, so a running fade still owns its entries after the copy.
            if (m_base[i].flags != kPaletteAnimated) m_base[i].flags = kPaletteNormal;
            m_working[i] = m_base[i];
        }
    }
    PushPaletteRange(*this, 0, 256);
}

// Copies the flags along with the colours, which is how a fade claims entries and gives them back.
int CGPalette::SetEntries(int start, int count, const PaletteEntry* entries) {
    // Comparing count with 256 - start avoids the sum start + count, which could overflow.
    if (start < 0 || count < 0 || start > 256 || count > 256 - start) return 0;
    for (int i = 0; i < count; ++i) m_base[start + i] = m_working[start + i] = entries[i];
    PushPaletteRange(*this, start, count);
    return count;
}

bool CGPalette::SetAnimatedEntries(int start, int count, const PaletteEntry* entries) {
    if (start < 0 || count < 0 || start > 256 || count > 256 - start) return true;
    for (int i = 0; i < count; ++i) {
        PaletteEntry& w = m_working[start + i];
        // Entries not claimed through SetEntries are skipped. The base colours are never touched
        // here.
        if (w.flags != kPaletteAnimated) continue;
        w.r = entries[i].r;
        w.g = entries[i].g;
        w.b = entries[i].b;
    }
    PushPaletteRange(*this, start, count);
    return true;
}

void PushPaletteRange(const CGPalette& palette, int start, int count) {
    for (int i = std::max(start, 0); i < start + count && i < 256; ++i) {
        const PaletteEntry& e = palette.m_working[i];
        // The presented layout is blue first, with a zero fourth byte in place of the flags.
        PresentedPalette[i] = {e.b, e.g, e.r, 0};
    }
}

RampRange CGPalette::GetRampRange(int code) const {
    // The table comes from a file: sums are made wide and cut back to 32 bits.
    const int64_t large = int64_t(LargeRampLength) + 1;
    // The stored lengths are highest steps, so a ramp has one more entry: 7 means 8 colours.
    const int64_t small = int64_t(SmallRampLength) + 1;
    auto step = [](const RampRange& group, int64_t k, int64_t length) {
        return RampRange{static_cast<int32_t>(static_cast<uint32_t>(group.first + k * length)),
                         static_cast<int32_t>(static_cast<uint32_t>(length))};
    };
    if (code == 1) return groups[0];
    // Code 1 is the whole group and 2 to 5 its four ramps: code 3 gives first 32 + 1 * 16 = 48,
    // count 16. Later groups follow the same pattern with small ramps.
    if (code >= 2 && code <= 5) return step(groups[0], code - 2, large);
    if (code == 6) return groups[1];
    if (code >= 7 && code <= 10) return step(groups[1], code - 7, small);
    if (code == 11) return groups[2];
    if (code >= 12 && code <= 15) return step(groups[2], code - 12, small);
    if (code == 16) return groups[3];
    if (code >= 17 && code <= 20) return step(groups[3], code - 17, small);
    if (code == 21) return groups[4];
    if (code == 22) return groups[5];
    if (code == 23) return fixedRange;
    // An unknown code gives an empty range at 0, which callers can test for.
    return {0, 0};
}

// Takes base as the first index of a ramp. Mode 0 gives that entry, mode 1 the top of the ramp,
// mode 2 a step by intensity. The step is not held to the ramp, so intensities outside 0 to 1 can
// land outside it.
uint8_t CGPalette::ShadeIndex(int mode, float intensity, int base) const {
    const int32_t len = (base >= LargeRampFirst && base <= LargeRampLast) ? LargeRampLength : SmallRampLength;
    switch (mode) {
        case 0:
            return static_cast<uint8_t>(base);
        case 1:
            return static_cast<uint8_t>(base + len);
        case 2: {
            // A wild intensity is clamped before the conversion: a wrong shade,
            // never undefined behaviour.
            double step = g_DromeLightingPass ? std::pow(double(len) + 1.0, double(intensity))
                                              : double(static_cast<float>(len) * intensity);
            // NaN is tested first because std::clamp would pass it through.
            step = std::isnan(step) ? 0.0 : std::clamp(step, -1e9, 1e9);
            // The drome curve runs from 1 to len + 1, hence the 1 taken off. At len 15 and
            // intensity 0.5 it gives 16^0.5 - 1 = 3, where the linear form gives 7.
            int s = static_cast<int>(step) - (g_DromeLightingPass ? 1 : 0);
            return static_cast<uint8_t>(base + s);
        }
        default:
            return 0;
    }
}

// Indices outside the shading range count as bases of their own. The steps 8 and 16 are constants
// here, not taken from the ramp lengths: 136 is a small-ramp base, 40 is not a large-ramp one.
bool CGPalette::IsRampBase(int index) const {
    if (index < ShadeFirst || index > ShadeLast) return true;
    if (index >= SmallRampFirst && index <= SmallRampLast) return index % 8 == 0;
    if (index >= LargeRampFirst && index <= LargeRampLast) return index % 16 == 0;
    return true;
}

// Expects a ramp's first index: 32 gives entry 47, 128 gives 135. It reads the base entries, so
// colours a fade writes through SetAnimatedEntries do not show up.
PaletteEntry CGPalette::GetRampTopColour(int index) const {
    int64_t i = index;
    if (index >= ShadeFirst && index <= ShadeLast) {
        i += (index >= LargeRampFirst && index <= LargeRampLast) ? LargeRampLength : SmallRampLength;
    }
    return m_base[static_cast<uint64_t>(i) & 0xFF];
}

int CGPalette::NearestIndex(uint32_t colour, int skip) const {
    return NearestPaletteIndex(m_working, colour, skip);
}

int NearestPaletteIndex(const PaletteEntry* entries, uint32_t colour, int skip) {
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < 256; ++i) {
        if (i == skip) continue;
        int dr = entries[i].r - r, dg = entries[i].g - g, db = entries[i].b - b;
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equal distances.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Forgets only the image name; colours and ranges stay usable.
void CGPalette::Release() {
    m_imageName.clear();
}

void BuildColourRamp(PaletteEntry* out, int count, uint32_t colour, double startScale) {
    if (count <= 0) return;
    const double r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const uint8_t fourth = static_cast<uint8_t>(colour >> 24);
    // The factor takes startScale to 1 in count - 1 steps: from 0.1 over 8 entries it is 10^(1/7),
    // about 1.39. A single entry would divide by zero, so it keeps startScale.
    const double factor = count > 1 ? std::pow(1.0 / startScale, 1.0 / (count - 1)) : 1.0;
    double scale = startScale;
    for (int i = 0; i < count; ++i) {
        if (i > 0) scale *= factor;
        // Fractions are cut off: 255 at scale 0.1 is 25.5 and becomes 25. The colour's top byte
        // lands in the flags.
        out[i] = {static_cast<uint8_t>(std::trunc(r * scale)), static_cast<uint8_t>(std::trunc(g * scale)),
                  static_cast<uint8_t>(std::trunc(b * scale)), fourth};
    }
}
