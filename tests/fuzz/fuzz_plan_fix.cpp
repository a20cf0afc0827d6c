// Feeds arbitrary bytes to the plan fixes as the data pack's diff of a plan,
// applied as a game start applies it: the first byte picks one of the
// sample's plans (in the byte order of their names), the rest is its entry
// plans/NAME.diff in the pack; the plan is read, decompiled with the data
// folder's symbols, patched by the diff and compiled again.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "plans/PlanLoader.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/ZipWriter.h"

namespace {

std::vector<std::string> SamplePlanNames() {
    const std::filesystem::path& data = fuzzing::DataFolder();
    writers::WriteSampleEnumHeader(data);
    writers::WritePlanSymbolFiles1999(data, true);
    writers::WriteSamplePlans(data / "Plans");
    g_AppContext.plansFolder = PathString((data / "Plans").string().c_str());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data / "Plans"))
        if (entry.path().extension() == ".pbn") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> names = SamplePlanNames();
    if (size < 1 || names.empty()) return 0;
    const std::string& name = names[data[0] % names.size()];
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    writers::ZipWriter zip;
    zip.AddDeflated("plans/" + upper + ".diff",
                    std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!DataPack::OpenBytes(zip.Build().bytes)) return 0;
    ResetPlanFixCache();
    try {
        LoadBinaryPlan(name.c_str());
    } catch (const fuzzing::FuzzEnded&) {
    }
    ResetPlanFixCache();
    DataPack::OpenBytes({});
    return 0;
}
