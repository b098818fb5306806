#include "platform/graphics/few_areas.h"

#include <algorithm>
#include <cstdint>

namespace vpm {

namespace {

int64_t Area(const PelRect& r) { return static_cast<int64_t>(r.width()) * r.height(); }

// One pass from the top: each rectangle joins the one before it when the
// joined box holds at most `slack` pels that none of the rows asked for.
// Rectangles never share a row (the input's do not, and a join covers only
// the rows of the two), so the pels asked for add up.
void JoinNeighbours(std::vector<PelRect>* areas, std::vector<int64_t>* asked, int64_t slack) {
    std::vector<PelRect>& a = *areas;
    std::vector<int64_t>& n = *asked;
    size_t kept = 0;
    for (size_t i = 1; i < a.size(); ++i) {
        const PelRect joined = Union(a[kept], a[i]);
        if (Area(joined) - n[kept] - n[i] <= slack) {
            a[kept] = joined;
            n[kept] += n[i];
        } else {
            ++kept;
            a[kept] = a[i];
            n[kept] = n[i];
        }
    }
    if (!a.empty()) a.resize(kept + 1), n.resize(kept + 1);
}

}  // namespace

std::vector<PelRect> FewAreas(std::vector<PelRect> rows, size_t most) {
    std::vector<int64_t> asked(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) asked[i] = Area(rows[i]);
    // A block of 64 x 64 pels costs the server about what a request does.
    int64_t slack = 64 * 64;
    JoinNeighbours(&rows, &asked, slack);
    while (rows.size() > std::max<size_t>(most, 1)) {
        slack *= 4;
        JoinNeighbours(&rows, &asked, slack);
    }
    return rows;
}

}  // namespace vpm
