#pragma once
// A growing little-endian byte image, for the writers of binary formats.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/LittleEndian.h"

namespace writers {

struct ByteBuilder {
    std::vector<uint8_t> b;
    void U8(uint8_t v) { b.push_back(v); }
    void I16(int16_t v) { AppendLe(b, static_cast<uint16_t>(v), 2); }
    void I32(int32_t v) { AppendLe(b, static_cast<uint32_t>(v), 4); }
    void F32(float v) { I32(std::bit_cast<int32_t>(v)); }
    // A name in a field of size bytes, cut or padded with zeros.
    void Name(const std::string& s, size_t size) {
        for (size_t i = 0; i < size; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void PutI16(size_t at, int16_t v) { StoreLe16(b, at, static_cast<uint16_t>(v)); }
    void PutI32(size_t at, int32_t v) { StoreLe32(b, at, static_cast<uint32_t>(v)); }
    void Append(const std::vector<uint8_t>& more) { b.insert(b.end(), more.begin(), more.end()); }
    // The prefix that model and animation files share: the file type, the name
    // in 32 bytes, the version as major, minor and patch, and the version word.
    void FilePrefix(int32_t type, const std::string& name, int16_t major, int16_t minor, int16_t patch,
                    int32_t versionWord) {
        I32(type);
        Name(name, 32);
        I16(major);
        I16(minor);
        I16(patch);
        I16(0);
        I32(versionWord);
    }
};

}  // namespace writers
