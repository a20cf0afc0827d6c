#pragma once
// The linear stretch of SDL's software renderer (its SSE2 path on x86), done
// here so that a picture of which only some rows changed is stretched again
// only where those rows reach: every pixel comes out as SDL's own.
#include <cstdint>
#include <vector>

class LinearStretch {
public:
    // The stretched picture (dstW x dstH, 32-bit pixels, rows dstW apart)
    // made anew for source rows firstRow to lastRow, or whole after a change
    // of either size. Returns the destination rows made, as [first, end).
    struct Rows {
        int first = 0, end = 0;
    };
    Rows Update(const uint32_t* src, int srcPitchBytes, int srcW, int srcH, int dstW, int dstH, int firstRow,
                int lastRow);
    const uint32_t* Pixels() const { return m_pixels.data(); }
    // The next update makes the whole picture.
    void Forget() { m_pixels.clear(); }

private:
    struct Axis {
        // Per destination pixel: the first of the two source pixels and the
        // weight of the second in 128ths.
        std::vector<int32_t> index;
        std::vector<int32_t> weight;
        void Plan(int srcN, int dstN);
    };
    void MakeRow(const uint32_t* src, int srcPitchBytes, int srcW, int y);

    int m_srcW = 0, m_srcH = 0, m_dstW = 0, m_dstH = 0;
    Axis m_x, m_y;
    std::vector<uint16_t> m_column;  // a row blended between its two source rows, per channel
    std::vector<uint32_t> m_pixels;
};
