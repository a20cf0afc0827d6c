#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace writers {

// The rows of an animation list, each the assembly names of one line.
using AnimationListRows = std::vector<std::vector<std::string>>;

// A list file's text: each row's names joined by separator and ended by lineEnd.
std::string AnimationListText(const AnimationListRows& rows, std::string_view separator = "\t",
                              std::string_view lineEnd = "\r\n");

// The texts of the four lists, written as they stand.
struct AnimationListTexts {
    std::string hit, check, jump, thrown;
};
void WriteAnimationLists(const std::filesystem::path& dataDir, const AnimationListTexts& texts);
// Hit rows as given; the other three lists take the same rows.
void WriteAnimationLists(const std::filesystem::path& dataDir, const AnimationListRows& hitRows);

// Five rows of seven names of the sample assemblies; two names of row 4 are of
// no assembly, so that their cells hold -1.
AnimationListRows SampleHitAnimationRows();
// HitAnims.lst, ChkAnims.lst, JmpAnims.lst and ThrAnims.lst in the data folder.
void WriteSampleAnimationLists(const std::filesystem::path& dataDir);

}  // namespace writers
