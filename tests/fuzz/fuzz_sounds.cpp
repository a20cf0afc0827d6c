// Feeds arbitrary bytes to the WAV header walk and, as text, to the sound-list
// reader, then picks a variant of every group.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/audio/SoundList.h"
#include "app/audio/WavFile.h"

namespace {

class MemorySource : public WavByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override {
        if (offset > m_size || count > m_size - offset) return false;
        std::memcpy(out, m_data + offset, count);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource source(data, size);
    WavInfo info;
    if (ParseWavInfo(source, info) == kWavOk &&
        (info.dataOffset > size || info.dataSize > size - info.dataOffset))
        __builtin_trap();

    // Lines as the file layer gives them: at most 256 characters, a run of
    // line ends closes one, an empty line ends the file.
    size_t pos = 0;
    SoundList list;
    list.ReadLines([&](std::string& line) {
        line.clear();
        while (pos < size && line.size() < 256 && data[pos] != '\r' && data[pos] != '\n')
            line += char(data[pos++]);
        while (pos < size && (data[pos] == '\r' || data[pos] == '\n')) ++pos;
        return !line.empty();
    });
    for (int group = -1; group <= kSoundGroupCount; ++group) {
        const SoundEntry* sound = list.PickVariant(group);
        if (sound && (sound->index < 0 || sound->index >= list.Count())) __builtin_trap();
    }
    return 0;
}
