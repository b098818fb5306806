#include "platform/graphics/blit_kernel.h"

#include <cstring>

namespace vpm {

void StretchCopy(ConstPelPlane src, PelPlane dst, int dstCol0, const std::vector<int>& srcCols, int dstRow0,
                 const std::vector<int>& srcRows) {
    const size_t width = srcCols.size();
    if (width == 0 || srcRows.empty()) return;
    bool consecutive = true;
    for (size_t i = 1; i < width && consecutive; ++i) consecutive = srcCols[i] == srcCols[i - 1] + 1;
    const size_t rowBytes = width * sizeof(uint32_t);

    const uint32_t* previousTarget = nullptr;
    int previousSource = -1;
    for (size_t r = 0; r < srcRows.size(); ++r) {
        uint32_t* out = dst.base + static_cast<size_t>(dstRow0 + static_cast<int>(r)) * dst.stride + dstCol0;
        const int sourceRow = srcRows[r];
        if (previousTarget != nullptr && sourceRow == previousSource) {
            std::memcpy(out, previousTarget, rowBytes);
        } else {
            const uint32_t* in = src.base + static_cast<size_t>(sourceRow) * src.stride;
            if (consecutive) {
                std::memcpy(out, in + srcCols[0], rowBytes);
            } else {
                const int* cols = srcCols.data();
                for (size_t c = 0; c < width; ++c) out[c] = in[cols[c]];
            }
        }
        previousTarget = out;
        previousSource = sourceRow;
    }
}

std::vector<int> NearestIndexTable(int64_t tLo, int64_t tHi, int64_t tw, int64_t sw, int64_t s0) {
    std::vector<int> table;
    if (tHi < tLo || tw <= 0 || sw <= 0) return table;
    table.resize(static_cast<size_t>(tHi - tLo + 1));
    // Walk t·sw / tw incrementally: quotient and remainder.
    using Wide = __int128;
    const Wide start = Wide{tLo} * sw;
    int64_t q = static_cast<int64_t>(start / tw);
    int64_t r = static_cast<int64_t>(start % tw);
    const int64_t stepQ = sw / tw, stepR = sw % tw;
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<int>(s0 + q);
        q += stepQ;
        r += stepR;
        if (r >= tw) {
            r -= tw;
            ++q;
        }
    }
    return table;
}

}  // namespace vpm
