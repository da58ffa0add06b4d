// A segment of a path-point network (SSegment): two weak path-point ends,
// undirected, over the framework's segment geometry. The network is built
// once from the points' links: each pair of linked points gives one segment,
// links that do not resolve and ends that lie on one spot give none.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>
#include <vector>

namespace Orvex {

class CPathpoint;

struct SSegment {
    SSegment(std::weak_ptr<CPathpoint> firstEnd, std::weak_ptr<CPathpoint> secondEnd)
        : first(std::move(firstEnd)), second(std::move(secondEnd)) {}

    // The ends' world positions; false when an end is gone.
    bool Ends(vec2& a, vec2& b) const;
    // Where the point's projection falls: 0 at the first end, 1 at the
    // second, beyond them outside [0, 1] (0 when an end is gone).
    float Project(const vec2& point) const;
    // The point of the segment's line at t (the first end's place when an
    // end is gone).
    vec2 At(float t) const;
    bool Touches(const CPathpoint* point) const;
    bool Joins(const CPathpoint* p, const CPathpoint* q) const;
    // The end that is not the point (the second end unless the point is it).
    std::shared_ptr<CPathpoint> OtherEnd(const CPathpoint* point) const;

    std::weak_ptr<CPathpoint> first;
    std::weak_ptr<CPathpoint> second;
};

using SegmentList = std::vector<std::shared_ptr<SSegment>>;

// The segments of the points' links, in the points' order and each point's
// link order; a pair already joined, a link that does not resolve and a
// pair of ends on one spot add none.
SegmentList BuildSegments(const std::vector<std::shared_ptr<CPathpoint>>& points);
// The first segment joining the two points either way; empty for none.
std::shared_ptr<SSegment> FindSegment(const SegmentList& segments, const CPathpoint* p, const CPathpoint* q);
// The first segment with the point at either end; empty for none.
std::shared_ptr<SSegment> FindSegmentAt(const SegmentList& segments, const CPathpoint* point);

} // namespace Orvex
