// The floor of a copy of a picture into a window by nearest sampling: the
// bytes it must move at least, as a multiple of a memcpy of the window's
// bytes. A memcpy of T bytes reads T and writes T; the copy writes the
// window's T bytes and reads S, every source row it samples (the row's
// bytes, or 64 bytes a sampled column when the columns lie further apart
// than a cache line). So the copy costs at least a memcpy of T times
// (S + T) / 2T, moved at the memcpy's speed.
#pragma once

#include <algorithm>
#include <cstdint>

struct CopyFloor {
    double sourceBytes, targetBytes;
    double perMemcpy() const { return (sourceBytes + targetBytes) / (2 * targetBytes); }
};

inline CopyFloor FloorOfCopy(int64_t cxSource, int64_t cySource, int64_t cxTarget, int64_t cyTarget) {
    const double rows = static_cast<double>(std::min(cySource, cyTarget));
    const double columns = static_cast<double>(std::min(cxSource, cxTarget));
    const bool sparse = cxSource > 16 * cxTarget;  // more than 16 pels (64 bytes) from one sampled column to the next
    const double rowBytes = sparse ? 64.0 * columns : 4.0 * static_cast<double>(cxSource);
    return CopyFloor{rows * rowBytes, 4.0 * static_cast<double>(cxTarget) * static_cast<double>(cyTarget)};
}
