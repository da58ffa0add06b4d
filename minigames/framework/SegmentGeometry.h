// Plane geometry of straight segments that the path mini-games share: the
// projection of a point onto a segment's line, the segment's closest point
// to it and the distance between them, and whether two segments cross.
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

// Where the point's projection falls on the line through a and b, as the
// parameter t of a + t (b - a): 0 at a, 1 at b, outside [0, 1] beyond the
// ends; 0 when a and b coincide.
float ProjectOntoSegment(const vec2& point, const vec2& a, const vec2& b);
// The point of the segment a-b nearest to the point (the projection clamped
// to the segment's ends; a when the ends coincide).
vec2 ClosestPointOnSegment(const vec2& point, const vec2& a, const vec2& b);
// The distance from the point to the segment a-b (to the nearer end when the
// projection falls outside it).
float DistanceToSegment(const vec2& point, const vec2& a, const vec2& b);
// The straight distance between two points.
float DistanceBetween(const vec2& a, const vec2& b);
// Whether the segments a1-a2 and b1-b2 have a point in common: they cross,
// one touches the other (an end lying on it counts), or, lying on one
// line, they overlap or meet end to end. Segments on one line that lie
// apart do not cross.
bool SegmentsCross(const vec2& a1, const vec2& a2, const vec2& b1, const vec2& b2);

} // namespace Orvex
