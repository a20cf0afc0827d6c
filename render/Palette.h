#pragma once
// The one 256-colour palette of the program, with the colour-ramp layout of
// the game's art.
#include <cstdint>
#include <span>
#include <string>

struct PaletteEntry {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t flags = 0;
};

// Entry flags: as loaded from the image's colour table, owned by a running
// palette fade, normal.
constexpr uint8_t kPaletteLoaded = 0;
constexpr uint8_t kPaletteAnimated = 1;
constexpr uint8_t kPaletteNormal = 4;

struct PresentedColour {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t zero = 0;
};
// What the presenter and the GPU renderer take; only PushPaletteRange writes it.
extern PresentedColour PresentedPalette[256];

// Set by the drome relighting around its shading calls.
extern bool g_DromeLightingPass;

struct RampRange {
    int32_t first = 0;
    int32_t count = 0;
};

class CGPalette {
public:
    // Sets the defaults and reads the definition; a bad definition ends the program.
    CGPalette();
    // Only the defaults: for callers that read the definition themselves.
    struct NoDefinition {};
    explicit CGPalette(NoDefinition);

    unsigned LoadDefinition();
    // The colour count read into the base entries; 0 on failure, 1 after a
    // version error (already reported).
    unsigned ReadDefinition();
    int LoadPaletteEntries(const char* modelName, bool secondTeam);
    void Activate(int mode);
    int SetEntries(int start, int count, const PaletteEntry* entries);
    bool SetAnimatedEntries(int start, int count, const PaletteEntry* entries);

    RampRange GetRampRange(int code) const;
    uint8_t ShadeIndex(int mode, float intensity, int base) const;
    bool IsRampBase(int index) const;
    PaletteEntry GetRampTopColour(int index) const;
    // The working entry nearest to colour (0x00BBGGRR), never skip (-1 skips none).
    int NearestIndex(uint32_t colour, int skip) const;
    void Release();

    const PaletteEntry* BaseEntries() const { return m_base; }
    const PaletteEntry* WorkingEntries() const { return m_working; }
    const std::string& ImageName() const { return m_imageName; }
    uint16_t SecondVersion() const { return m_secondVersion; }

    static constexpr uint16_t Version = 0x303;

    // The range table, in the order the definition file gives its pairs.
    int32_t ShadeFirst = 32, ShadeLast = 239;
    int32_t SmallRampFirst = 128, SmallRampLast = 239;
    int32_t LargeRampFirst = 32, LargeRampLast = 127;
    int32_t SmallRampLength = 7, LargeRampLength = 15;
    RampRange groups[6] = {{32, 64}, {96, 32}, {128, 32}, {160, 32}, {192, 8}, {200, 8}};
    RampRange fixedRange = {208, 16};
    int32_t secondTeamFirst = 128, secondTeamLast = 159;

private:
    friend void PushPaletteRange(const CGPalette& palette, int start, int count);

    uint16_t m_secondVersion = 0;
    PaletteEntry m_base[256] = {};
    PaletteEntry m_working[256] = {};
    std::string m_imageName;
    // The file ReadDefinition was reading when it stopped, as a path to show.
    std::string m_definitionFile;
};

void PushPaletteRange(const CGPalette& palette, int start, int count);

// The first of the 256 entries nearest to colour (0x00BBGGRR), never skip.
int NearestPaletteIndex(const PaletteEntry* entries, uint32_t colour, int skip);

// The colour count of the GIF's global colour table (r, g, b bytes each) read
// into out, 0 when it has none, -1 on a read error or a table that does not fit.
int ReadGifColourTable(std::span<const uint8_t> file, std::span<PaletteEntry> out);

// A geometric ramp of colour (r in the low byte) from startScale up to 1.
void BuildColourRamp(PaletteEntry* out, int count, uint32_t colour, double startScale);
