/*
 * Provides small float helpers for rectangles, bounds and curves, plus a timer that reports
 * through a slot owned by the caller. The helpers keep no state of their own; the timer shares a
 * counter frequency that is queried once.
 */
#include "core/rtti/Geometry.h"

#include "core/rtti/Random.h"
#include "core/rtti/StringUtils.h"

#include <cmath>

namespace Orvex {

float PointDistance(const vec2& a, const vec2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float xx = dx * dx;
    const float yy = dy * dy;
    const float sum = xx + yy;
    return std::sqrt(sum);
}

SFloatRect RectFromCorners(float x1, float y1, float x2, float y2) {
    return SFloatRect{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}

bool RectContainsPoint(const SFloatRect& rect, const vec2& point) {
    if (rect.right - rect.left == 0.0f || rect.bottom - rect.top == 0.0f)
        return false;
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

namespace rect {

bool Intersect(SFloatRect& destination, const SFloatRect& a, const SFloatRect& b) {
    // The negated comparisons also make a rectangle with a NaN edge count as empty.
    auto empty = [](const SFloatRect& r) { return !(r.left < r.right) || !(r.top < r.bottom); };
    if (empty(a) || empty(b))
        return false;
    // Built apart from destination, so destination may be the same object as a or b. For example,
    // (0, 0, 10, 10) and (5, 5, 20, 20) share (5, 5, 10, 10).
    const SFloatRect shared{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (empty(shared)) {
        destination = SFloatRect{};
        return false;
    }
    destination = shared;
    return true;
}

} // namespace rect

// A comparison with NaN is false, so b is returned if either value is NaN.
float MaxOf(float a, float b) { return b < a ? a : b; }

float SignOf(float x) {
    if (x < 0.0f)
        return -1.0f;
    if (x > 0.0f)
        return 1.0f;
    return 0.0f;
}

float ClampFloat(float value, float low, float high) {
    // With low 10 and high 0, a value of 15 is first cut to 0 and then raised to 10; Clamp returns
    // 0 for the same input.
    const float m = high < value ? high : value;
    return low > m ? low : m;
}

float Clamp(float value, float low, float high) {
    if (low > value)
        return low;
    if (high < value)
        return high;
    return value;
}

float vec2::Length() const {
    const float xx = x * x;
    const float yy = y * y;
    const float sum = xx + yy;
    // The sum is already rounded to float; only the root is taken in double.
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

float Random01() { return OrvexRandUnit(); }

float CatmullRomInterpolate(float p0, float p1, float p2, float p3, float t) {
    // The nested forms, each weight rounded before it scales its value.
    const float w0 = t * (t * (2.0f - t) - 1.0f) * 0.5f;
    const float w1 = (t * (t * (3.0f * t - 5.0f)) + 2.0f) * 0.5f;
    const float w2 = t * (t * (4.0f - 3.0f * t) + 1.0f) * 0.5f;
    const float w3 = t * (t * (t - 1.0f)) * 0.5f;
    const float sum = w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3;
    return sum;
}

namespace GeometryFile {
namespace {

int64_t CounterFrequency() {
    static const int64_t frequency = GetPerformanceFrequency();
    return frequency;
}

} // namespace
} // namespace GeometryFile

// The slot holds the raw start count until destruction, so it must outlive the timer and stay
// untouched meanwhile.
ScopedTimer::ScopedTimer(int64_t* slot) : m_slot(slot) {
    // Fetches the frequency before the start count is taken, keeping that first query out of the
    // measured time.
    GeometryFile::CounterFrequency();
    *m_slot = GetPerformanceCounter();
}

ScopedTimer::~ScopedTimer() {
    const int64_t frequency = GeometryFile::CounterFrequency();
    // With a frequency of 10000000, an elapsed count of 25000000 gives 2 * 1000 + 500 = 2500
    // milliseconds.
    const int64_t elapsed = GetPerformanceCounter() - *m_slot;
    // elapsed * 1000 / frequency, split so the product cannot overflow;
    // quotient and remainder share elapsed's sign, so the sum truncates the
    // same way the single division would.
    *m_slot = (elapsed / frequency) * 1000 + (elapsed % frequency) * 1000 / frequency;
}

} // namespace Orvex
