// Feeds arbitrary bytes to the reader of the four animation lists: the input,
// cut at its NUL bytes, fills HitAnims.lst, ChkAnims.lst, JmpAnims.lst and
// ThrAnims.lst.
#include "plans/AnimationLists.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst", "ThrAnims.lst"};
    const auto parts = fuzzing::SplitAtNul(data, size, 4);
    for (size_t i = 0; i < 4; ++i) {
        fuzzing::WriteDataFile(kNames[i], reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
    }
    try {
        ReadAnimationLists(nullptr);
    } catch (const fuzzing::FuzzEnded&) {
    }
    return 0;
}
