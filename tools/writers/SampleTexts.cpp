#include "tools/writers/SampleTexts.h"

#include "tools/writers/PeWriter.h"
#include "tools/writers/SampleDialogs.h"
#include "tools/writers/SettingsFiles.h"

namespace writers {

const std::map<uint32_t, std::string>& SampleGameTexts() {
    static const std::map<uint32_t, std::string> texts = {
        {32, "AA_"},                                // marks an assembly's header line in AnimAssm.txt
        {35, "Error"},                              // message-box caption behind the window title
        {66, "id_MSG_"},                            // trigger keywords naming a plan symbol
        {67, "Torvane"},                            // window title
        {91, "Collision plane without a normal."},  // fatal report of a degenerate plane
        {159, "Enter: leave the match"},            // the HUD's two texts after Escape in a match
        {160, "Escape: back to the match"},
        {161, "vs."},
        {162, "Leave the drome and quit?"},  // quit questions, picked at random
        {163, "Hang up your skates?"},
        {164, "Really quit Torvane?"},
        {165, "Quit"},
    };
    return texts;
}

void WriteSampleExecutable(const std::filesystem::path& path) {
    std::map<uint32_t, std::u16string> wide;
    for (const auto& [id, text] : SampleGameTexts()) wide[id] = Widen(text);
    PeWriter pe;
    pe.AddStringTable(wide);
    // A second language of one block, which the program never reads.
    pe.AddStringTable({{67, u"Torvane (UK)"}}, 0x809);
    AddSampleDialogResources(pe);
    pe.WriteTo(path.string());
}

void WriteSampleTextsAndSettings(const std::filesystem::path& root, bool keepSettings) {
    WriteSampleExecutable(root / "TORVEX.EXE");
    WriteSampleSettings(root, keepSettings);
}

}  // namespace writers
