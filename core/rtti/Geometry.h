// Small value helpers shared by widgets, scenes, tracks, particles and
// mini-games: float rectangles, distances, maximum, sign and clamp, the
// engine's random fraction, the uniform Catmull-Rom weights and a scope
// timer. All arithmetic is single precision; every intermediate result that
// is named below is rounded to a 32-bit float.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

// left, top, right, bottom.
struct SFloatRect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool operator==(const SFloatRect&) const = default;
};

// sqrt(dx * dx + dy * dy), each difference, square and the sum rounded.
float PointDistance(const vec2& a, const vec2& b);

// The rectangle spanned by two corners given in any order: left <= right,
// top <= bottom.
SFloatRect RectFromCorners(float x1, float y1, float x2, float y2);

// Edges count as inside. A rectangle of zero width or height holds no point,
// and neither does one whose left lies right of its right.
bool RectContainsPoint(const SFloatRect& rect, const vec2& point);

namespace rect {
// The intersection of a and b into destination. A rectangle of zero or
// negative width or height is empty: with an empty a or b the destination
// is left as it was and the answer is false. Rectangles that do not
// overlap (edges that only touch among them) give all zeros and false;
// otherwise the shared rectangle and true.
bool Intersect(SFloatRect& destination, const SFloatRect& a, const SFloatRect& b);
} // namespace rect

// b < a ? a : b.
float MaxOf(float a, float b);

// -1, 1, or 0 for both zeros (and for NaN).
float SignOf(float x);

// The upper bound applies first, so low wins when low > high.
float ClampFloat(float value, float low, float high);

// The lower bound is tested first: low when low > value, else high when
// high < value, else value; with inverted bounds high wins for every value
// not below low. A NaN value, or a NaN bound, never wins a test.
float Clamp(float value, float low, float high);

// The engine's random fraction: a multiple of 0.0001 from 0 to 0.9999.
float Random01();

// w0 p0 + w1 p1 + w2 p2 + w3 p3 with the uniform Catmull-Rom weights of t:
// p1 at t = 0, p2 at t = 1; t is not clamped.
float CatmullRomInterpolate(float p0, float p1, float p2, float p3, float t);

// Times a scope in milliseconds. Construction stores the performance
// counter in the caller's slot; destruction, however the scope ends,
// replaces it with the whole milliseconds elapsed (truncated toward zero).
class ScopedTimer {
public:
    explicit ScopedTimer(int64_t* slot);
    ~ScopedTimer();
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    int64_t* m_slot;
};

} // namespace Orvex
