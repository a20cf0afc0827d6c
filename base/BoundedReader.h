#pragma once
// A span and a cursor over bytes read from a file. Every read is checked
// against the span; a read that would overrun gives zeros and clears Ok(),
// and once cleared the reader stays failed, so a loader can make a run of
// reads and test once.
#include <cstdint>
#include <span>

class BoundedReader {
public:
    BoundedReader() = default;
    explicit BoundedReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint64_t Size() const { return m_bytes.size(); }
    uint64_t Pos() const { return m_pos; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }

    // offset <= size and length <= size - offset, without overflow.
    bool Fits(uint64_t offset, uint64_t length) const {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    uint64_t Remaining() const { return m_bytes.size() - m_pos; }

    bool Seek(uint64_t offset) {
        if (!m_ok || offset > m_bytes.size()) {
            m_ok = false;
            return false;
        }
        m_pos = offset;
        return true;
    }
    bool Skip(uint64_t count) {
        if (!m_ok || !Fits(m_pos, count)) {
            m_ok = false;
            return false;
        }
        m_pos += count;
        return true;
    }

    uint8_t U8() { return static_cast<uint8_t>(ReadLe(1)); }
    uint16_t U16() { return static_cast<uint16_t>(ReadLe(2)); }
    uint32_t U32() { return static_cast<uint32_t>(ReadLe(4)); }

    // Reads at an absolute offset without moving the cursor.
    uint16_t U16At(uint64_t offset) { return static_cast<uint16_t>(ReadLeAt(offset, 2)); }
    uint32_t U32At(uint64_t offset) { return static_cast<uint32_t>(ReadLeAt(offset, 4)); }

    // count bytes from the cursor; an empty span (and a failed reader) when
    // they are not all there.
    std::span<const uint8_t> Bytes(uint64_t count) {
        if (!m_ok || !Fits(m_pos, count)) {
            m_ok = false;
            return {};
        }
        auto s = m_bytes.subspan(static_cast<size_t>(m_pos), static_cast<size_t>(count));
        m_pos += count;
        return s;
    }
    std::span<const uint8_t> BytesAt(uint64_t offset, uint64_t count) {
        if (!m_ok || !Fits(offset, count)) {
            m_ok = false;
            return {};
        }
        return m_bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
    }

private:
    uint64_t ReadLeAt(uint64_t offset, unsigned width) {
        if (!m_ok || !Fits(offset, width)) {
            m_ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i) v |= uint64_t(m_bytes[offset + i]) << (8 * i);
        return v;
    }
    uint64_t ReadLe(unsigned width) {
        uint64_t v = ReadLeAt(m_pos, width);
        if (m_ok) m_pos += width;
        return v;
    }

    std::span<const uint8_t> m_bytes;
    uint64_t m_pos = 0;
    bool m_ok = true;
};
