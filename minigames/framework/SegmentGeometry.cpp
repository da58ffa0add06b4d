/*
 * Answers point-to-segment questions from one projection: DistanceToSegment measures to the point
 * that ClosestPointOnSegment gets by clamping ProjectOntoSegment's parameter. SegmentsCross works
 * apart from these, on cross products compared with exactly zero, without a tolerance.
 */
#include "minigames/framework/SegmentGeometry.h"

#include <algorithm>

namespace Orvex {

float ProjectOntoSegment(const vec2& point, const vec2& a, const vec2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float squared = dx * dx + dy * dy;
    // Coinciding ends would make the division below 0 / 0.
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

bool SegmentsCross(const vec2& a1, const vec2& a2, const vec2& b1, const vec2& b2) {
    const float den = (a2.x - a1.x) * (b2.y - b1.y) - (a2.y - a1.y) * (b2.x - b1.x);
    const float na = (b2.x - b1.x) * (a1.y - b1.y) - (b2.y - b1.y) * (a1.x - b1.x);
    const float nb = (a2.x - a1.x) * (a1.y - b1.y) - (a2.y - a1.y) * (a1.x - b1.x);
    // The directions differ, so the lines meet at one point, ua along a and ub along b. For
    // (0,0)-(2,2) and (0,2)-(2,0), den is -8 and na and nb are -4, so both parameters are 0.5 and
    // the segments cross.
    if (den != 0.0f) {
        const float ua = na / den;
        const float ub = nb / den;
        return ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f;
    }
    // Both must be zero: when one segment is a point, one of the two vanishes by itself and only
    // the other tells whether the point is on the line.
    if (na != 0.0f || nb != 0.0f)
        return false;
    // On one line (or a point): the two spans along the longer segment's
    // direction must meet.
    vec2 d{a2.x - a1.x, a2.y - a1.y};
    const vec2 e{b2.x - b1.x, b2.y - b1.y};
    // The longer direction is needed because a point's zero direction would project everything to
    // 0 and report an overlap.
    if (e.x * e.x + e.y * e.y > d.x * d.x + d.y * d.y)
        d = e;
    if (d.x == 0.0f && d.y == 0.0f)
        return a1.x == b1.x && a1.y == b1.y;
    auto along = [&](const vec2& p) { return (p.x - a1.x) * d.x + (p.y - a1.y) * d.y; };
    const float s1 = along(a1), s2 = along(a2), t1 = along(b1), t2 = along(b2);
    const float low = std::max(std::min(s1, s2), std::min(t1, t2));
    const float high = std::min(std::max(s1, s2), std::max(t1, t2));
    return low <= high;
}

} // namespace Orvex
