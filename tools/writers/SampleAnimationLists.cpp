/*
 * Turns rows of assembly names into delimited text and writes the four animation list files from
 * it. The sample set goes the same way as custom rows: rows become text through AnimationListText,
 * and the texts overload of WriteAnimationLists puts them on disk.
 */
#include "tools/writers/SampleAnimationLists.h"

#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

std::string AnimationListText(const AnimationListRows& rows, std::string_view separator,
                              std::string_view lineEnd) {
    std::string text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            // Separators stand only between names, so the row {"a", "b"} becomes a, tab, b and the
            // line end by default; an empty row leaves just the line end.
            if (i > 0) text += separator;
            text += row[i];
        }
        text += lineEnd;
    }
    return text;
}

void WriteAnimationLists(const fs::path& dataDir, const AnimationListTexts& texts) {
    WriteFileText(dataDir / "HitAnims.lst", texts.hit);
    WriteFileText(dataDir / "ChkAnims.lst", texts.check);
    WriteFileText(dataDir / "JmpAnims.lst", texts.jump);
    WriteFileText(dataDir / "ThrAnims.lst", texts.thrown);
}

void WriteAnimationLists(const fs::path& dataDir, const AnimationListRows& hitRows) {
    const std::string text = AnimationListText(hitRows);
    WriteAnimationLists(dataDir, AnimationListTexts{text, text, text, text});
}

AnimationListRows SampleHitAnimationRows() {
    // Speed classes from standing to flat out; the faster the hit, the more
    // directions end in a fall.
    return {
        {"AA_Check", "AA_Check", "AA_Idle", "AA_Check", "AA_Idle", "AA_Check", "AA_Check"},
        {"AA_Check", "AA_Fall", "AA_Idle", "AA_Fall", "AA_Idle", "AA_Check", "AA_Check"},
        {"AA_Fall", "AA_Fall", "AA_LimpSkate", "AA_Fall", "AA_LimpSkate", "AA_Fall", "AA_Check"},
        {"AA_Fall", "AA_Fall", "AA_LimpSpeed", "AA_Fall", "AA_LimpSpeed", "AA_Fall", "AA_Fall"},
        {"AA_Fall", "AA_Fall", "AA_Tumble", "AA_Fall", "AA_Tumble", "AA_Fall", "AA_Fall"},
    };
}

void WriteSampleAnimationLists(const fs::path& dataDir) {
    // Five rows of seven, the same shape as the hit rows, but with one name in every cell, so a
    // lookup gives the same assembly whatever its row and column.
    auto fill = [](const char* name) { return AnimationListRows(5, std::vector<std::string>(7, name)); };
    WriteAnimationLists(
        dataDir,
        AnimationListTexts{AnimationListText(SampleHitAnimationRows()), AnimationListText(fill("AA_Check")),
                           AnimationListText(fill("AA_Skatefast")), AnimationListText(fill("AA_Throw"))});
}

}  // namespace writers
