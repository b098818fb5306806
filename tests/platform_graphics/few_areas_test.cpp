// The changed rows of a window joined into the few rectangles a present
// sends: every changed pel stays covered, nothing is covered twice, and
// rows far apart stay apart while there are few of them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graphics/few_areas.h"

namespace {

using vpm::FewAreas;
using vpm::PelRect;

// Checks what FewAreas promises of `out` for `rows`.
void ExpectCoversInOrderWithoutOverlap(const std::vector<PelRect>& rows, const std::vector<PelRect>& out,
                                       size_t most) {
    EXPECT_LE(out.size(), most);
    for (const PelRect& r : rows) {
        bool covered = false;
        for (const PelRect& a : out) covered = covered || a.contains(r);
        EXPECT_TRUE(covered) << "row span " << r.x0 << ".." << r.x1 << " at " << r.y0;
    }
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].y1, out[i].y0);
}

TEST(FewAreas, JoinsRowsIntoFewRectanglesThatCoverEveryChange) {
    struct Case {
        const char* what;
        std::vector<PelRect> rows;
        size_t most;
        std::vector<PelRect> expected;  // empty: only the promises are checked
    };
    std::vector<PelRect> scattered, diagonal;
    std::mt19937 random(5u);
    for (int y = 0; y < 1000; y += 1 + static_cast<int>(random() % 7)) {
        const int x = static_cast<int>(random() % 1900);
        scattered.push_back(PelRect{x, y, x + 1 + static_cast<int>(random() % 20), y + 1});
    }
    for (int y = 0; y < 300; ++y) diagonal.push_back(PelRect{y, y, y + 1, y + 1});
    const Case cases[] = {
        {"nothing", {}, 16, {}},
        {"two pels far apart stay apart", {{3, 4, 4, 5}, {900, 600, 901, 601}}, 16, {{3, 4, 4, 5}, {900, 600, 901, 601}}},
        {"neighbouring rows of a box join", {{10, 10, 50, 11}, {10, 11, 52, 12}, {9, 12, 50, 13}}, 16, {{9, 10, 52, 13}}},
        {"a short diagonal joins", {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}}, 16, {{0, 0, 3, 3}}},
        {"more apart than allowed", {{0, 0, 1, 1}, {900, 600, 901, 601}, {0, 1200, 1, 1201}}, 2, {}},
        {"a run's scattered points", scattered, 16, {}},
        {"a long diagonal", diagonal, 16, {}},
        {"one at most", scattered, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PelRect> out = FewAreas(c.rows, c.most);
        ExpectCoversInOrderWithoutOverlap(c.rows, out, c.most);
        if (!c.expected.empty()) {
            EXPECT_EQ(out, c.expected);
        }
    }
    // The long diagonal is cut into pieces, not sent as its box.
    long long area = 0;
    for (const PelRect& a : FewAreas(diagonal)) area += static_cast<long long>(a.width()) * a.height();
    EXPECT_LT(area, 300LL * 300 / 4);
}

}  // namespace
