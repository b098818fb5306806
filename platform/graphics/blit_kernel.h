// The pel copy of a bit-block transfer once the geometry is known: every
// target column has its source column and every target row its source row.
// Each target row is built once from its source row (one memcpy when the
// columns are consecutive, else the vectorised gather of row_gather.h); a
// row that repeats the source row of the one above is copied from it whole.
// So stretching and compressing cost little more than a plain copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/graphics/row_gather.h"

namespace vpm {

struct PelPlane {
    uint32_t* base;  // pel (column, row) is base[row * stride + column]
    size_t stride;
};
struct ConstPelPlane {
    const uint32_t* base;
    size_t stride;
};

// Target columns dstCol0 .. dstCol0 + srcCols.size() - 1 take the source
// columns srcCols; target rows dstRow0 .. dstRow0 + srcRows.size() - 1 take
// the source rows srcRows. Source and target must not overlap.
void StretchCopy(ConstPelPlane src, PelPlane dst, int dstCol0, std::span<const int> srcCols, int dstRow0,
                 std::span<const int> srcRows);

// The same, asking stop() before each band of kStretchBandRows rows after
// the first: once it says yes the copy ends there. Returns the number of
// target rows built (all of them unless stopped).
// `columns` is the gather plan of srcCols (or of a table that differs
// from it by a constant) when the caller keeps one, else worked out here.
inline constexpr size_t kStretchBandRows = 16;
// A copy whose target comes to this many bytes or more builds each row it
// gathers in a row of its own in the first cache and copies it into the
// target whole: its target lines come from memory (the last-level cache
// does not keep them from one paint to the next), and the library's copy
// fills them faster than the gather's stores scattered among its loads.
inline constexpr size_t kStagedCopyBytes = size_t{12} << 20;
size_t StretchCopyUntil(ConstPelPlane src, PelPlane dst, int dstCol0, std::span<const int> srcCols, int dstRow0,
                        std::span<const int> srcRows, const std::function<bool()>& stop,
                        const GatherPlan* columns = nullptr);

// The source column (or row) of each target pel t in [tLo, tHi] of an axis
// that maps tw target pels onto sw source pels starting at s0:
// s0 + floor(t·sw / tw).
std::vector<int> NearestIndexTable(int64_t tLo, int64_t tHi, int64_t tw, int64_t sw, int64_t s0);

}  // namespace vpm
