/*
 * Turns the text of a material file into a table of materials, their names and a list of distinct
 * texture names. ReadMaterialText goes over the lines twice, first to count materials and size the
 * tables, then to fill them, each property line applying to the latest newmtl. Materials refer to
 * textures and back faces by index, which two maps keyed by folded names provide. Most errors are
 * reported and reading goes on, so one call can list many of them.
 */
#include "geometry/models/Materials.h"

#include <cstdlib>
#include <map>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "base/CaseBlind.h"
#include "base/LoadBudget.h"
#include "base/PrintableName.h"
#include "geometry/models/ModelRenderer.h"

// The node dropped by each turn of the loop has already given up its own next, so its destructor
// finds no chain to follow.
TextureListNode::~TextureListNode() {
    if (map) TheModelRenderer().UnloadTexture(map);
    // A long chain is unlinked one node at a time rather than recursively.
    while (next) next = std::move(next->next);
}

namespace {

// Lines end at any run of CR and LF characters, as the file layer reads them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        // The views point into text and are valid only as long as it is. Empty lines are left out.
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = text.find_first_not_of("\r\n", end);
        if (at == std::string_view::npos) break;
    }
    return lines;
}

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        size_t end = line.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = line.size();
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Reads the number a word begins with and ignores what follows: "12x" gives 12, while "x12" fails
// and leaves 0 in out.
bool ParseLong(const std::string& word, long& out) {
    char* end = nullptr;
    out = std::strtol(word.c_str(), &end, 10);
    return end != word.c_str();
}

bool ParseFloat(const std::string& word, float& out) {
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end != word.c_str();
}

std::string FirstWordOf(std::string_view line) {
    std::vector<std::string> w = Words(line);
    return w.empty() ? std::string() : w[0];
}

// Fits a name into its 16-byte slot.
std::string SlotName(const std::string& name) {
    return name.substr(0, kMaterialNameSize - 1);
}

// Gives the key for lookups that ignore case. The cast to unsigned keeps bytes above 127 from
// reaching FoldAscii as negative values.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = char(FoldAscii(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

// Returns true only if no error cleared the result, the load budget lasted and the material count
// is within the limit. On false the vectors may still hold what was read, or be partly filled if
// the budget ran out in the second pass, so the caller must go by the result and not by their
// contents.
bool ReadMaterialText(std::string_view text, std::vector<Material>& materials,
                      std::vector<std::string>& names, std::vector<std::string>& textureNames) {
    AppContext& app = g_AppContext;
    bool result = true;
    const std::vector<std::string_view> lines = SplitLines(text);

    // First pass: how many materials and texture lines. The count is kept in
    // full so that a file with too many materials fails without overrunning.
    int materialCount = 0;
    int textureLines = 0;
    for (std::string_view line : lines) {
        if (LoadBudgetSpent()) return false;
        // The second pass skips overlong lines by the same test; otherwise a newmtl on such a line
        // would make its materials disagree with the count taken here.
        if (line.size() > kMaterialLineMax) {
            app.ReportMessage("Read error: Material file line > 120 characters!");
            result = false;
            continue;
        }
        const std::string first = FirstWordOf(line);
        if (EqualsNoCase(first, "newmtl")) ++materialCount;
        if (EqualsNoCase(first, "tx")) ++textureLines;
    }
    materials.assign(materialCount, Material{});
    names.assign(materialCount, std::string());
    textureNames.clear();
    textureNames.reserve(textureLines);
    // Names are found by their folded spelling: a file of many names costs
    // their bytes, not the names before each. The first of a spelling wins.
    std::map<std::string, size_t, std::less<>> textureSlots;
    std::map<std::string, int, std::less<>> materialsByName;

    int current = -1;
    for (std::string_view lineView : lines) {
        if (LoadBudgetSpent()) return false;
        if (lineView.size() > kMaterialLineMax) {
            app.ReportMessage("Read error: Material file line > 120 characters!");
            result = false;
            continue;
        }
        const std::string line(lineView);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (EqualsNoCase(key, "newmtl")) {
            if (++current >= materialCount) break;
            materials[current] = Material{};
            if (w.size() < 2) {
                app.ReportMessage("Material File Error reading material name: %s!",
                                  PrintableName(line).c_str());
                result = false;
            } else {
                // A name that is too long fails the read, but its material keeps its place under
                // the cut name, so the indices of later materials do not shift. The map also holds
                // the cut spelling.
                if (w[1].size() >= kMaterialNameSize) {
                    app.ReportMessage("material name %s > %d too long!", PrintableName(w[1]).c_str(),
                                      int(kMaterialNameSize));
                    result = false;
                }
                names[current] = SlotName(w[1]);
                materialsByName.try_emplace(Folded(names[current]), current);
            }
            continue;
        }
        const bool known = EqualsNoCase(key, "Cr") || EqualsNoCase(key, "Cp") || EqualsNoCase(key, "Ca") ||
                           EqualsNoCase(key, "Cd") || EqualsNoCase(key, "Ce") || EqualsNoCase(key, "tx") ||
                           EqualsNoCase(key, "bf");
        // Lines with other keywords, comments among them, are passed over without a report and do
        // not fail the read.
        if (!known) continue;
        if (current < 0) {
            // No material is open yet: the line has nothing to apply to.
            app.ReportMessage("Material File Error: %s before the first newmtl!",
                              PrintableName(line).c_str());
            // Reported without changing the result. In a file with no newmtl, every known property
            // line ends here.
            continue;
        }
        Material& m = materials[current];
        const char* mname = names[current].c_str();
        if (EqualsNoCase(key, "Cr")) {
            long rgb[3] = {};
            bool read = w.size() >= 4;
            for (int i = 0; read && i < 3; ++i) read = ParseLong(w[1 + i], rgb[i]);
            if (!read) {
                app.ReportMessage("Material File Error reading color for: %s %s!",
                                  PrintableName(mname).c_str(), PrintableName(line).c_str());
                result = false;
                continue;
            }
            bool set = true;
            for (long v : rgb) {
                // Through the 16-bit cast, -1 becomes 65535 and fails the same test as 256.
                if (static_cast<uint16_t>(v) > 255) {
                    app.ReportMessage("Material File Error reading color for: %s %s!",
                                      PrintableName(mname).c_str(), PrintableName(line).c_str());
                    result = false;
                    break;
                }
            }
            // The fifth word is optional. Unlike the keywords it is compared with case, and a
            // wrong one leaves the colour index as it was.
            if (w.size() >= 5 && w[4] != "r8" && w[4] != "r16") {
                app.ReportMessage("Material File Error bad ramp code for: %s %s!",
                                  PrintableName(mname).c_str(), PrintableName(line).c_str());
                result = false;
                set = false;
            }
            // The three colour numbers are checked but not stored; what the line changes is the
            // index, so it also undoes an earlier Cp of the same material.
            if (set) m.colourIndex = 0;
        } else if (EqualsNoCase(key, "Cp")) {
            long v = 0;
            if (w.size() < 2 || !ParseLong(w[1], v)) {
                app.ReportMessage("Material File Error reading color index for: %s %s!",
                                  PrintableName(mname).c_str(), PrintableName(line).c_str());
                result = false;
            } else {
                m.colourIndex = static_cast<int16_t>(v);
            }
        } else if (EqualsNoCase(key, "Ca") || EqualsNoCase(key, "Cd") || EqualsNoCase(key, "Ce")) {
            float v = 0.0f;
            if (w.size() >= 2 && ParseFloat(w[1], v)) {
                (EqualsNoCase(key, "Ca") ? m.ambient : EqualsNoCase(key, "Cd") ? m.diffuse : m.emittance) = v;
            } else if (EqualsNoCase(key, "Ca")) {
                app.ReportMessage("Material File Error reading ambient coeff for: %s %s!",
                                  PrintableName(mname).c_str(), PrintableName(line).c_str());
                result = false;
            } else if (EqualsNoCase(key, "Cd")) {
                app.ReportMessage("Material File Error reading disfuse coeff for: %s %s!",
                                  PrintableName(mname).c_str(), PrintableName(line).c_str());
                result = false;
            } else {
                app.ReportError("Material File Error reading emittance coeff for: %s %s!", mname,
                                line.c_str());
            }
        } else if (EqualsNoCase(key, "tx")) {
            if (w.size() < 2) {
                app.ReportMessage("Material File Error decoding texture name for: %s %s!",
                                  PrintableName(mname).c_str(), PrintableName(line).c_str());
                result = false;
                continue;
            }
            // Unlike a material name, a texture name that is too long is not cut: the line is
            // dropped and the material keeps its previous texture index.
            if (w[1].size() >= kMaterialNameSize) {
                app.ReportMessage("texture name %s > %d too long for: %s!", PrintableName(w[1]).c_str(),
                                  int(kMaterialNameSize), mname);
                result = false;
                continue;
            }
            // One slot serves all spellings of a name, and the stored index counts from 1. The
            // lines "tx wood", "tx Stone" and "tx WOOD" give 1, 2 and 1, with wood and Stone in
            // the list.
            const auto [slot, added] = textureSlots.try_emplace(Folded(w[1]), textureNames.size());
            if (added) textureNames.push_back(w[1]);
            m.textureIndex = static_cast<int32_t>(slot->second + 1);
        } else {  // bf
            if (w.size() < 2) {
                app.ReportMessage("Material File Error decoding backface material name for: %s %s!",
                                  PrintableName(mname).c_str(), PrintableName(line).c_str());
                result = false;
                continue;
            }
            // The map holds just the materials named so far, so a back face must be defined above
            // this line or be the current material itself. The index counts from 0, unlike the
            // texture index.
            const auto named = materialsByName.find(Folded(w[1]));
            const int found = named == materialsByName.end() ? -1 : named->second;
            if (found < 0) {
                app.ReportMessage("Material File Error backface material name - not found for: %s!", mname);
                result = false;
            } else {
                m.backFace = static_cast<int16_t>(found);
            }
        }
    }
    // Tested after the second pass, so errors in single lines have been reported as well. The
    // vectors then hold all the materials, though the result is false.
    if (materialCount > kMaxMaterials) {
        app.ReportMessage("Material File Error: Material Count > 255:: %d!", materialCount);
        return false;
    }
    return result;
}
