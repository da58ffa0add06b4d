#include "minigames/framework/SegmentGeometry.h"

namespace Orvex {

float ProjectOntoSegment(const vec2& point, const vec2& a, const vec2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float squared = dx * dx + dy * dy;
    if (squared == 0.0f)
        return 0.0f;
    return ((point.x - a.x) * dx + (point.y - a.y) * dy) / squared;
}

vec2 ClosestPointOnSegment(const vec2& point, const vec2& a, const vec2& b) {
    const float t = ProjectOntoSegment(point, a, b);
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return vec2{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

float DistanceToSegment(const vec2& point, const vec2& a, const vec2& b) {
    return DistanceBetween(point, ClosestPointOnSegment(point, a, b));
}

float DistanceBetween(const vec2& a, const vec2& b) { return vec2{b.x - a.x, b.y - a.y}.Length(); }

} // namespace Orvex
