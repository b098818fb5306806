#include "platform/graphics/blit_kernel.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/checked.h"
#include "platform/graphics/page_aligned.h"
#include "platform/graphics/row_gather.h"

namespace vpm {

namespace {

// The C library's copy of a few kilobytes (rep movsb on current x86) runs
// several times slower when the target starts less than 64 bytes past the
// source modulo a page. Surfaces keep their rows clear of that; a copy
// between odd columns may still meet it, and takes the gather instead.
bool NearPageAlias(const uint32_t* target, const uint32_t* source) {
    const uintptr_t d = (reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(source)) % kPageBytes;
    return d != 0 && d < 64;
}

// Whether the pels the copy reads and those it writes lie apart: the rows
// are built in place, one after the other.
[[maybe_unused]] bool Apart(ConstPelPlane src, PelPlane dst, int dstCol0, std::span<const int> srcCols, int dstRow0,
                            std::span<const int> srcRows) {
    const auto [minCol, maxCol] = std::minmax_element(srcCols.begin(), srcCols.end());
    const auto [minRow, maxRow] = std::minmax_element(srcRows.begin(), srcRows.end());
    const uint32_t* readFirst = src.base + static_cast<size_t>(*minRow) * src.stride + *minCol;
    const uint32_t* readLast = src.base + static_cast<size_t>(*maxRow) * src.stride + *maxCol;
    const uint32_t* writeFirst = dst.base + static_cast<size_t>(dstRow0) * dst.stride + dstCol0;
    const uint32_t* writeLast = writeFirst + (srcRows.size() - 1) * dst.stride + srcCols.size() - 1;
    return std::less<const uint32_t*>()(readLast, writeFirst) || std::less<const uint32_t*>()(writeLast, readFirst);
}

// A row of this thread's, in the first cache, to build a target row in: it
// starts at the same place in a cache line as the target row, so that the
// copy of it into the target writes whole lines (and is never a few bytes
// past it modulo a page).
uint32_t* StagedRowFor(const uint32_t* target, size_t width) {
    constexpr size_t kLinePels = 64 / sizeof(uint32_t);
    thread_local std::vector<uint32_t, PageAlignedAllocator<uint32_t>> row;
    if (row.size() < width + kLinePels) row.resize(width + kLinePels);
    return row.data() + reinterpret_cast<uintptr_t>(target) / sizeof(uint32_t) % kLinePels;
}

}  // namespace

void StretchCopy(ConstPelPlane src, PelPlane dst, int dstCol0, std::span<const int> srcCols, int dstRow0,
                 std::span<const int> srcRows) {
    StretchCopyUntil(src, dst, dstCol0, srcCols, dstRow0, srcRows, nullptr);
}

size_t StretchCopyUntil(ConstPelPlane src, PelPlane dst, int dstCol0, std::span<const int> srcCols, int dstRow0,
                        std::span<const int> srcRows, const std::function<bool()>& stop,
                        const GatherPlan* columns) {
    const size_t width = srcCols.size();
    if (width == 0 || srcRows.empty()) return srcRows.size();
    VPM_CHECK(Apart(src, dst, dstCol0, srcCols, dstRow0, srcRows));
    const int* cols = srcCols.data();
    bool consecutive = true;
    for (size_t i = 1; i < width && consecutive; ++i) consecutive = cols[i] == cols[i - 1] + 1;
    GatherPlan planned;
    if (columns == nullptr) planned = PlanGather(cols, width);
    const GatherPlan& plan = columns != nullptr ? *columns : planned;
    const size_t rowBytes = width * sizeof(uint32_t);

    const auto sourceRowAt = [&](int y) { return src.base + static_cast<size_t>(y) * src.stride; };
    const bool staged = rowBytes * srcRows.size() >= kStagedCopyBytes;
    const uint32_t* previousTarget = nullptr;
    int previousSource = -1;
    for (size_t r = 0; r < srcRows.size(); ++r) {
        if (stop && r != 0 && r % kStretchBandRows == 0 && stop()) return r;
        uint32_t* out = dst.base + static_cast<size_t>(dstRow0 + static_cast<int>(r)) * dst.stride + dstCol0;
        const int sourceRow = srcRows[r];
        const uint32_t* in = sourceRowAt(sourceRow);
        if (previousTarget != nullptr && sourceRow == previousSource && !NearPageAlias(out, previousTarget)) {
            std::memcpy(out, previousTarget, rowBytes);
        } else if (consecutive && !NearPageAlias(out, in + cols[0])) {
            std::memcpy(out, in + cols[0], rowBytes);
        } else {
            size_t ahead = r + 1;
            while (ahead < srcRows.size() && srcRows[ahead] == sourceRow) ++ahead;
            const uint32_t* next = ahead < srcRows.size() ? sourceRowAt(srcRows[ahead]) : in;
            if (staged) {
                uint32_t* row = StagedRowFor(out, width);
                GatherRow(in, cols, width, plan, row, next);
                std::memcpy(out, row, rowBytes);
            } else {
                GatherRow(in, cols, width, plan, out, next);
            }
        }
        previousTarget = out;
        previousSource = sourceRow;
    }
    return srcRows.size();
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
