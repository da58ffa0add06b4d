// Rectangles of pixels: the one rectangle type of the rasterizer, the frame
// log and the presenter, and the few operations on it they share.
//
// A rectangle holds the pixels x0 <= x < x1, y0 <= y < y1; one with x0 >= x1
// or y0 >= y1 holds none (it is empty, whatever its corners): its area is 0
// and it meets no rectangle. Union and Contains work on the corners alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Orvex::D3D9 {

struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
    bool operator==(const ClipRect&) const = default;
};

inline bool IsEmpty(const ClipRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

// The number of pixels; 0 for an empty rectangle.
inline int64_t Area(const ClipRect& r) { return IsEmpty(r) ? 0 : int64_t(r.x1 - r.x0) * int64_t(r.y1 - r.y0); }

// The smallest rectangle holding both (of their corners, empty or not).
inline ClipRect Union(const ClipRect& a, const ClipRect& b) {
    return ClipRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The pixels both hold (empty when none).
inline ClipRect Intersection(const ClipRect& a, const ClipRect& b) {
    return ClipRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Whether the two share a pixel.
inline bool Meets(const ClipRect& a, const ClipRect& b) { return !IsEmpty(Intersection(a, b)); }

// Whether outer holds every corner of inner (inner's pixels, when it has any).
inline bool Contains(const ClipRect& outer, const ClipRect& inner) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// The parts of r outside e (at most four: the rows above and below e, and
// beside it within its rows), appended to out.
void AddOutside(const ClipRect& r, const ClipRect& e, std::vector<ClipRect>& out);
// Takes from parts the pixels of cover.
void TakeCover(std::vector<ClipRect>& parts, const ClipRect& cover);

// The pixels of r where two pictures differ, appended to out as rectangles
// within r, apart from one another: each run of rows that holds a
// difference, from the leftmost differing column of those rows to the
// rightmost. before and after point at the pixel (r.x0, r.y0) of their
// pictures, whose rows lie pitch pixels apart.
void AddDifferingRows(const uint32_t* before, int beforePitch, const uint32_t* after, int afterPitch, const ClipRect& r,
                      std::vector<ClipRect>& out);

} // namespace Orvex::D3D9
