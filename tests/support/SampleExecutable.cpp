/*
 * Fills a PE image with one string table, then writes it under the given root.
 */
#include "tests/support/SampleExecutable.h"

#include "tests/support/PeWriter.h"

namespace testsupport {

void WriteSampleExecutable(const std::filesystem::path& root) {
    PeWriter exe;
    // PE resources store strings in blocks of 16 ids, so 162 to 165 share block 11 (162 / 16 + 1).
    exe.AddStringTable({
        {35, u"Message"},
        {67, u"Torvane Sample"},
        {162, u"Leave the drome?"},
        {163, u"Done for today?"},
        {164, u"Back to the desktop?"},
        {165, u"Quit"},
    });
    exe.WriteTo((root / "TORVEX.EXE").string());
}

}  // namespace testsupport
