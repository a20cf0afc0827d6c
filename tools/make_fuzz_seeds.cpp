// Writes the binary seeds of the fuzz targets: small files in the formats
// they read, so that a run starts inside the format rather than at its magic
// numbers. The text seeds live in tests/fuzz/corpus/.
//   make_fuzz_seeds FOLDER  (writes FOLDER/<target>/<seed>)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plantools/Compile.h"
#include "plantools/Symbols1996.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

void WriteSeed(const fs::path& folder, const char* target, const char* name,
               const std::vector<uint8_t>& bytes) {
    writers::WriteFileBytes(folder / target / name, bytes.data(), bytes.size());
}

std::vector<uint8_t> Executable(bool is64) {
    writers::PeWriter pe(is64);
    pe.AddStringTable({{1, u"one"}, {35, u"Error"}, {67, u"Torvane"}, {80, u"caf\u00e9 \U0001F600"}});
    pe.AddStringTable({{67, u"Torvane (other language)"}}, 0x809);
    pe.AddNamed(10, u"NAMED", {1, 2, 3, 4});
    pe.Add(16, 1, std::vector<uint8_t>(64, 0x20));
    return pe.Build().bytes;
}

std::vector<uint8_t> Pack() {
    writers::ZipWriter zip;
    zip.AddStored("fonts/a.ttf", "stored bytes");
    zip.AddDeflated("plans/Human.diff", std::string(600, 'a') + "bcd" + std::string(300, 'a'));
    zip.AddStored("empty", std::string());
    zip.SetComment("pack");
    return zip.Build().bytes;
}

// The plan the compiler seeds hold, compiled with the symbols of that target.
std::vector<uint8_t> PlanImage() {
    ortex::cc::SymbolFiles files;
    files.enum_ids =
        "enum ID_MSG { id_MSG_None, id_MSG_Hello };\n"
        "enum Behavior_IDs { id_BEH_Idle, id_BEH_Foo };\n"
        "enum ActionFunctionIDs { id_ACT_None, id_ACT_Jump };\n"
        "enum Pronouns { id_PRN_Self, id_PRN_Ball };\n";
    files.snd_files = "kick.wav 1\nbump.wav 2\n";
    const auto symbols = ortex::cc::parse_symbols_1996(files, false);
    const auto result = ortex::cc::compile(
        "DECLARE_LOCAL_REALS 1 \"Speed\"\n"
        "DECLARE_BEHAVIOR 2 id_BEH_Idle \"Idle\"\n"
        "    SET_MESSAGE_INTERACTOR 2 id_MSG_Hello\n"
        "        CHANGE_TO_BEHAVIOR 1 \"Foo\"\n"
        "    DO_ACTION 2 id_ACT_Jump \"Speed\"\n"
        "DECLARE_BEHAVIOR 2 id_BEH_Foo \"Foo\"\n"
        "    DO_ACTION 2 id_ACT_Jump id_PRN_Ball\n"
        "END_PLAN\n",
        symbols, {});
    return result.pbn;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    WriteSeed(folder, "fuzz_pe", "pe32.exe", Executable(false));
    WriteSeed(folder, "fuzz_pe", "pe64.exe", Executable(true));
    WriteSeed(folder, "fuzz_zip", "pack.zip", Pack());
    const std::vector<uint8_t> plan = PlanImage();
    if (plan.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: the seed plan did not compile\n");
        return 1;
    }
    WriteSeed(folder, "fuzz_pbn", "plan.pbn", plan);
    return 0;
}
