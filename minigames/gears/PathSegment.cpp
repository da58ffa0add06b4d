/*
 * Turns the links between path points into undirected segments and answers position and lookup
 * questions about them. A segment holds its ends weakly, so its queries lock them first and allow
 * for a point that is gone. World positions are read anew for each geometric query, so a segment
 * follows points that move.
 */
#include "minigames/gears/PathSegment.h"

#include "minigames/framework/SegmentGeometry.h"
#include "minigames/paths/Pathpoint.h"

namespace Orvex {

bool SSegment::Ends(vec2& a, vec2& b) const {
    std::shared_ptr<CPathpoint> p = first.lock();
    std::shared_ptr<CPathpoint> q = second.lock();
    if (!p || !q)
        return false;
    a = p->GetWorldPosition();
    b = q->GetWorldPosition();
    return true;
}

float SSegment::Project(const vec2& point) const {
    vec2 a, b;
    return Ends(a, b) ? ProjectOntoSegment(point, a, b) : 0.0f;
}

vec2 SSegment::At(float t) const {
    vec2 a, b;
    if (!Ends(a, b))
        return a;
    // t is not clamped: from (0, 0) to (8, 4), 0.25 gives (2, 1) and 1.5 gives (12, 6), past the
    // second end.
    return vec2{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

bool SSegment::Touches(const CPathpoint* point) const {
    return point && (first.lock().get() == point || second.lock().get() == point);
}

bool SSegment::Joins(const CPathpoint* p, const CPathpoint* q) const {
    const CPathpoint* a = first.lock().get();
    const CPathpoint* b = second.lock().get();
    // Without the null tests, two ends that are gone would match a pair of null arguments.
    return a && b && ((a == p && b == q) || (a == q && b == p));
}

std::shared_ptr<CPathpoint> SSegment::OtherEnd(const CPathpoint* point) const {
    std::shared_ptr<CPathpoint> a = first.lock();
    return a.get() == point ? second.lock() : a;
}

SegmentList BuildSegments(const std::vector<std::shared_ptr<CPathpoint>>& points) {
    SegmentList segments;
    for (const std::shared_ptr<CPathpoint>& point : points) {
        if (!point)
            continue;
        for (int32_t j = 0; j < point->GetLinkCount(); ++j) {
            std::shared_ptr<CPathpoint> next = point->GetLink(j);
            // Points linked both ways come up twice, as A to B and B to A; the match ignores
            // direction, so the second is dropped.
            if (!next || FindSegment(segments, point.get(), next.get()))
                continue;
            // This also drops a point linked to itself, its distance being 0.
            if (DistanceBetween(point->GetWorldPosition(), next->GetWorldPosition()) <= 0.0f)
                continue;
            segments.push_back(std::make_shared<SSegment>(point, next));
        }
    }
    return segments;
}

std::shared_ptr<SSegment> FindSegment(const SegmentList& segments, const CPathpoint* p, const CPathpoint* q) {
    for (const std::shared_ptr<SSegment>& segment : segments)
        if (segment->Joins(p, q))
            return segment;
    return nullptr;
}

std::shared_ptr<SSegment> FindSegmentAt(const SegmentList& segments, const CPathpoint* point) {
    for (const std::shared_ptr<SSegment>& segment : segments)
        if (segment->Touches(point))
            return segment;
    return nullptr;
}

} // namespace Orvex
