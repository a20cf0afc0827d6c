// Feeds arbitrary bytes to the data pack as a whole archive and extracts the
// entries as the program does: those it names, each once. The program asks
// for its three fonts, the button prompts and a fix for each plan a match
// loads; an archive of hundreds of entries sharing one large deflate stream
// costs no more than those. The plans are those the pack holds fixes for, up
// to the most a match loads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/DataPack.h"
#include "render/Presenter.h"

namespace {

constexpr int kMostPlansOfAMatch = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!DataPack::OpenBytes(std::vector<uint8_t>(data, data + size))) return 0;
    for (const char* font : {"fonts/DejaVuSans.ttf", "fonts/PixelOperator.ttf", "fonts/PixelOperator8.ttf"})
        DataPack::Extract(font);
    for (const char* prompt : {"A", "B", "X", "Y", "LeftShoulder", "RightShoulder", "LeftTrigger",
                               "RightTrigger", "DPadUp", "DPadDown", "DPadLeft", "DPadRight", "Back", "Start",
                               "StickUp", "StickDown", "StickLeft", "StickRight"})
        FindPromptImage(prompt);
    std::vector<std::string> plans;
    for (const auto& [name, entry] : g_DataPackIndex) {
        if (plans.size() == kMostPlansOfAMatch) break;
        if (name.starts_with("plans/") && name.ends_with(".diff")) plans.push_back(name);
    }
    for (const std::string& plan : plans) DataPack::Extract(plan);
    return 0;
}
