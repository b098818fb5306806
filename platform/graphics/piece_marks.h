// Which 64-byte pieces of a surface's pels may differ from the colour it
// was last filled with whole, while the surface can tell: single pels set
// since then mark their piece, any other write forgets them all. Filling
// the whole surface with that colour again then touches only the marked
// pieces. A picture erased before every run and drawn with a few thousand
// points is so erased for a few thousand lines instead of all of its
// megabytes, which cost most when the run is on a core whose cache does
// not hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vpm {

class PieceMarks {
public:
    // 16 pels: one cache line. A row's pitch is a whole number of pieces,
    // so a piece lies in one row.
    static constexpr size_t kPiecePels = 16;

    // While tracking, every pel outside the marked pieces holds the colour
    // of the last whole fill.
    bool tracking() const { return tracking_; }
    // Every pel holds that colour now: tracking, nothing marked.
    void startClean(size_t pels) {
        tracking_ = true;
        bits_.assign((pels / kPiecePels + 63) / 64, 0);
    }
    void forget() { tracking_ = false; }
    // The pel at this index of the store may differ now.
    void mark(size_t pel) {
        if (!tracking_) return;
        const size_t piece = pel / kPiecePels;
        bits_[piece / 64] |= uint64_t{1} << (piece % 64);
    }
    bool marked(size_t pel) const {
        const size_t piece = pel / kPiecePels;
        return tracking_ && (bits_[piece / 64] >> (piece % 64) & 1) != 0;
    }
    // Calls refill(first pel of the piece) for every marked piece, and
    // clears the marks: the caller makes them hold the colour again.
    template <class Refill>
    void takeEach(Refill&& refill) {
        for (size_t w = 0; w < bits_.size(); ++w) {
            for (uint64_t bits = bits_[w]; bits != 0; bits &= bits - 1)
                refill((w * 64 + static_cast<size_t>(__builtin_ctzll(bits))) * kPiecePels);
            bits_[w] = 0;
        }
    }

private:
    bool tracking_ = false;
    std::vector<uint64_t> bits_;
};

}  // namespace vpm
