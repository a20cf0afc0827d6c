#include "render/LinearStretch.h"

#include <algorithm>
#include <cstring>

// Positions in 16.16 fixed point: the first destination pixel's centre in
// source pixels, then a whole step each; weights keep the top 7 bits of the
// fraction. A position before the first source pixel or past the last but
// one takes the edge pixel alone.
void LinearStretch::Axis::Plan(int srcN, int dstN) {
    const int32_t step = static_cast<int32_t>((uint32_t(srcN) << 16) / uint32_t(dstN));
    const int64_t a = int64_t(step) * (0x8000 >> 16);
    const int64_t b = int64_t(step) * (0x8000 & 0xFFFF);
    int64_t position = a + ((b + 0x8000) >> 16) - 0x8000;
    index.resize(size_t(dstN));
    weight.resize(size_t(dstN));
    for (int i = 0; i < dstN; ++i, position += step) {
        if (position < 0) {
            index[size_t(i)] = 0;
            weight[size_t(i)] = 0;
            continue;
        }
        const int32_t whole = static_cast<int32_t>(uint32_t(position) >> 16);
        if (whole > srcN - 2) {
            // The last pixel: the pair before it, all of the weight on the second.
            index[size_t(i)] = srcN - 2;
            weight[size_t(i)] = 128;
        } else {
            index[size_t(i)] = whole;
            weight[size_t(i)] = static_cast<int32_t>(uint32_t(position >> 9) & 127);
        }
    }
}

void LinearStretch::MakeRow(const uint32_t* src, int srcPitchBytes, int srcW, int y) {
    // Rows: the edge rows stand alone, each with the whole weight.
    int row0 = m_y.index[size_t(y)], w1 = m_y.weight[size_t(y)];
    int row1 = row0 + 1;
    if (w1 == 128 || m_srcH < 2) {
        row0 = row1 = std::min(row1, m_srcH - 1);
        w1 = 0;
    } else if (w1 == 0) {
        row1 = row0;
    }
    const int w0 = 128 - w1;
    const auto* a = reinterpret_cast<const uint8_t*>(src) + size_t(row0) * size_t(srcPitchBytes);
    const auto* b = reinterpret_cast<const uint8_t*>(src) + size_t(row1) * size_t(srcPitchBytes);
    uint16_t* column = m_column.data();
    for (int i = 0; i < srcW * 4; ++i) column[i] = static_cast<uint16_t>(a[i] * w0 + b[i] * w1);
    auto* out = reinterpret_cast<uint8_t*>(m_pixels.data() + size_t(y) * size_t(m_dstW));
    for (int x = 0; x < m_dstW; ++x) {
        int i0 = m_x.index[size_t(x)], f = m_x.weight[size_t(x)];
        // One source pixel: it alone (the second of the pair at full weight).
        if (m_srcW < 2) i0 = 0, f = 0;
        const uint16_t* p = column + size_t(i0) * 4;
        const uint16_t* q = f ? p + 4 : p;
        for (int c = 0; c < 4; ++c)
            out[size_t(x) * 4 + size_t(c)] = static_cast<uint8_t>(
                (uint32_t(p[c]) * uint32_t(128 - f) + uint32_t(q[c]) * uint32_t(f)) >> 14);
    }
}

LinearStretch::Rows LinearStretch::Update(const uint32_t* src, int srcPitchBytes, int srcW, int srcH,
                                          int dstW, int dstH, int firstRow, int lastRow) {
    if (!src || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return {};
    const bool whole = srcW != m_srcW || srcH != m_srcH || dstW != m_dstW || dstH != m_dstH ||
                       m_pixels.size() != size_t(dstW) * size_t(dstH);
    if (whole) {
        m_srcW = srcW, m_srcH = srcH, m_dstW = dstW, m_dstH = dstH;
        m_x.Plan(srcW, dstW);
        m_y.Plan(srcH, dstH);
        m_column.resize(size_t(srcW) * 4);
        m_pixels.assign(size_t(dstW) * size_t(dstH), 0);
        firstRow = 0;
        lastRow = srcH - 1;
    }
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, srcH - 1);
    Rows made{dstH, 0};
    for (int y = 0; y < dstH && firstRow <= lastRow; ++y) {
        const int row0 = m_y.index[size_t(y)];
        const int row1 = std::min(row0 + 1, srcH - 1);
        if (row1 < firstRow || row0 > lastRow) continue;
        MakeRow(src, srcPitchBytes, srcW, y);
        made.first = std::min(made.first, y);
        made.end = y + 1;
    }
    if (made.end == 0) return {};
    return made;
}
