// The rectangle operations that cut rectangles into parts. AddOutside's
// parts never overlap one another and hold exactly the pixels of r outside
// e; TakeCover leaves the list holding exactly its pixels outside cover
// (its rectangles apart from one another when they were apart before).
// AddDifferingRows cuts a rectangle down to the rows where two pictures
// differ.
#include "shim/raster/ClipRect.h"

#include <emmintrin.h>

namespace Orvex::D3D9 {
namespace ClipRectCpp {
namespace {

// Whether the four pixels at a and b are the same.
inline bool SameFour(const uint32_t* a, const uint32_t* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) == 0xFFFF;
}

// The first column from x0 on (to x1) where the rows differ, x1 when none.
int FirstDiffering(const uint32_t* a, const uint32_t* b, int x0, int x1) {
    int x = x0;
    for (; x + 4 <= x1 && SameFour(a + x, b + x); x += 4) {
    }
    for (; x < x1 && a[x] == b[x]; ++x) {
    }
    return x;
}

// One past the last column before x1 (from x0) where the rows differ.
int LastDiffering(const uint32_t* a, const uint32_t* b, int x0, int x1) {
    int x = x1;
    for (; x - 4 >= x0 && SameFour(a + x - 4, b + x - 4); x -= 4) {
    }
    for (; x > x0 && a[x - 1] == b[x - 1]; --x) {
    }
    return x;
}

} // namespace
} // namespace ClipRectCpp

void AddOutside(const ClipRect& r, const ClipRect& e, std::vector<ClipRect>& out) {
    const ClipRect parts[4] = {{r.x0, r.y0, r.x1, std::min(r.y1, e.y0)},
                               {r.x0, std::max(r.y0, e.y1), r.x1, r.y1},
                               {r.x0, std::max(r.y0, e.y0), std::min(r.x1, e.x0), std::min(r.y1, e.y1)},
                               {std::max(r.x0, e.x1), std::max(r.y0, e.y0), r.x1, std::min(r.y1, e.y1)}};
    for (const ClipRect& part : parts)
        if (!IsEmpty(part))
            out.push_back(part);
}

void TakeCover(std::vector<ClipRect>& parts, const ClipRect& cover) {
    for (size_t k = parts.size(); k-- > 0;) {
        const ClipRect part = parts[k];
        if (!Meets(part, cover))
            continue;
        parts[k] = parts.back();
        parts.pop_back();
        AddOutside(part, cover, parts);
    }
}

void AddDifferingRows(const uint32_t* before, int beforePitch, const uint32_t* after, int afterPitch, const ClipRect& r,
                      std::vector<ClipRect>& out) {
    using namespace ClipRectCpp;
    ClipRect run{r.x1, 0, r.x0, 0}; // the run of differing rows so far (none while x0 >= x1)
    for (int y = r.y0; y < r.y1; ++y) {
        // The row's pixels from column r.x0 on, so a[x - r.x0] is column x.
        const uint32_t* a = before + size_t(y - r.y0) * size_t(beforePitch);
        const uint32_t* b = after + size_t(y - r.y0) * size_t(afterPitch);
        const int first = r.x0 + FirstDiffering(a, b, 0, r.x1 - r.x0);
        if (first == r.x1) {
            if (run.x0 < run.x1)
                out.push_back(run);
            run = ClipRect{r.x1, 0, r.x0, 0};
            continue;
        }
        const int last = r.x0 + LastDiffering(a, b, first - r.x0, r.x1 - r.x0);
        if (run.x0 >= run.x1)
            run = ClipRect{first, y, last, y + 1};
        else
            run = ClipRect{std::min(run.x0, first), run.y0, std::max(run.x1, last), y + 1};
    }
    if (run.x0 < run.x1)
        out.push_back(run);
}

} // namespace Orvex::D3D9
