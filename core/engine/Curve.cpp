/*
 * Maps x to y through control points, either exactly by scanning them or quickly from a table of
 * evenly spaced samples. The base class supplies the table lookup and does nothing for points; the
 * spline keeps the points and overrides the exact evaluation, which Bake calls to fill the table.
 * A change of points has a fixed order: sort, then bounds, then Bake, since the bounds come from
 * the first and last point and the table spans the bounds. Each change also draws a new revision
 * number from a counter shared by all curves.
 */
#include "core/engine/Curve.h"

#include "core/files/Streams.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace Orvex {

namespace CurveFile {
namespace {

// The point every out-of-range GetPoint answers.
const vec2 kSharedZeroPoint{};

// A 32-bit length and that many bytes; false when either is cut short.
bool ReadCountedText(IStreamReader& stream, std::string& out) {
    uint32_t length = 0;
    // The length is compared with the bytes left before the string is allocated, so a damaged
    // length cannot ask for a huge buffer.
    if (stream.ReadUnsigned(length) != 4 || length > BytesLeft(stream))
        return false;
    std::string text(length, '\0');
    if (length != 0 && stream.Read(text.data(), length) != static_cast<int32_t>(length))
        return false;
    out = std::move(text);
    return true;
}

// Ascending x; NaN sorts after every number, so the order stays a strict
// weak order whatever a file holds.
bool XLess(const vec2& a, const vec2& b) {
    if (std::isnan(a.x))
        return false;
    if (std::isnan(b.x))
        return true;
    return a.x < b.x;
}

} // namespace
} // namespace CurveFile

// ---------------------------------------------------------------------------
// CCurve
// ---------------------------------------------------------------------------

CCurve::CCurve(std::string name, std::string packFileName)
    : m_name(std::move(name)), m_packFileName(std::move(packFileName)),
      m_samples(static_cast<size_t>(kFirstSampleCount), 0.0f) {
    // Gives the revision its first value. The shared counter hands out numbers from 1 upwards, so
    // a reader may keep 0 for "nothing seen yet".
    Revise();
}

namespace {
// The revisions of all curves, so that a curve made where another was
// freed never repeats a number that one gave.
std::atomic<uint64_t> g_curveRevisions{0};
} // namespace

void CCurve::Revise() {
    // The release store pairs with the acquire load in GetRevision: a reader that sees the new
    // number also sees the point changes made before this call.
    m_revision.store(g_curveRevisions.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
}

float CCurve::Evaluate(float) const { return 0.0f; }

// With 10 samples over x from 0 to 1, x = 0.5 gives u = 9 * 0.5 = 4.5, so the result is halfway
// between samples 4 and 5.
float CCurve::EvaluateFast(float x) const {
    const size_t count = m_samples.size();
    if (count == 0)
        return 0.0f;
    // Written so that a NaN x lands on the first sample.
    if (!(x > m_firstX + 0.001f))
        return m_samples[0];
    // Together with the test above, this leaves only x strictly between the bounds, so the
    // division below never meets a zero width, even when all points share one x.
    if (x >= m_lastX - 0.001f)
        return m_samples[count - 1];
    const float last = static_cast<float>(count - 1);
    const float u = last * (x - m_firstX) / (m_lastX - m_firstX);
    // Catches a NaN that comes from the bounds, which would otherwise reach the conversion to an
    // index.
    if (!(u >= 0.0f))
        return m_samples[0];
    if (u >= last)
        return m_samples[count - 1];
    const size_t k = static_cast<size_t>(u);
    const float f = u - static_cast<float>(k);
    if (k + 1 >= count)
        return m_samples[k];
    return (1.0f - f) * m_samples[k] + f * m_samples[k + 1];
}

// A count below 2 leaves the table empty, and then AddPoint, SetPoint and RemovePoint keep it
// empty, because they bake again at the current size.
void CCurve::Bake(int32_t count) {
    m_samples.clear();
    if (count < 2)
        return;
    m_samples.reserve(static_cast<size_t>(count));
    const float step = (m_lastX - m_firstX) / static_cast<float>(count - 1);
    for (int32_t k = 0; k < count - 1; ++k)
        m_samples.push_back(Evaluate(m_firstX + static_cast<float>(k) * step));
    // The last sample is taken at m_lastX itself, so rounding in the steps cannot move it off the
    // end of the curve.
    m_samples.push_back(Evaluate(m_lastX));
}

bool CCurve::Read(IStreamReader&) { return true; }

bool CCurve::Write(IStreamWriter&) const { return true; }

void CCurve::AddPoint(const vec2&) {}

void CCurve::SetPoint(int32_t, const vec2&, bool) {}

void CCurve::RemovePoint(int32_t) {}

const vec2* CCurve::GetPoint(int32_t) const { return &CurveFile::kSharedZeroPoint; }

void CCurve::Optimize(bool) {}

// ---------------------------------------------------------------------------
// CCatmulRomSpline
// ---------------------------------------------------------------------------

CCatmulRomSpline::CCatmulRomSpline(std::string name, std::string packFileName)
    : CCurve(std::move(name), std::move(packFileName)) {}

// Needs points in ascending x. For points at x = 0, 1, 2, 3 and x = 1.5 the scan stops at i = 2,
// so the segment runs from point 1 to point 2 with points 0 and 3 as outer neighbours. A NaN x
// passes every point and gives the last y.
float CCatmulRomSpline::Evaluate(float x) const {
    const size_t n = m_points.size();
    if (n == 0)
        return 0.0f;
    size_t i = 0;
    while (i < n && !(m_points[i].x >= x))
        ++i;
    if (i == 0)
        return m_points[0].y;
    if (i == n)
        return m_points[n - 1].y;

    // The first and last segments lack an outer neighbour, so the end point is used twice.
    const vec2& a = i >= 2 ? m_points[i - 2] : m_points[0];
    const vec2& b = m_points[i - 1];
    const vec2& c = m_points[i];
    const vec2& d = i + 1 < n ? m_points[i + 1] : m_points[n - 1];

    // The scan stopped at the first point not below x, so b.x < x <= c.x and the divisor is above
    // zero even when points share an x.
    const float t = (x - b.x) / (c.x - b.x);
    // The four weights add up to 1. At t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625; at t
    // = 1 only c counts, so the curve passes through its points.
    const float w0 = t * (t * (2.0f - t) - 1.0f) / 2.0f;
    const float w1 = (t * t * (3.0f * t - 5.0f) + 2.0f) / 2.0f;
    const float w2 = t * (t * (4.0f - 3.0f * t) + 1.0f) / 2.0f;
    const float w3 = t * t * (t - 1.0f) / 2.0f;
    return w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y;
}

void CCatmulRomSpline::SortPoints() {
    std::sort(m_points.begin(), m_points.end(), CurveFile::XLess);
    Revise();
}

// Relies on sorted points for the x bounds. With no points all four become 0, unlike the 0 to 1
// range of a new curve.
void CCatmulRomSpline::UpdateBounds() {
    if (m_points.empty()) {
        m_firstX = m_lastX = m_lowestY = m_highestY = 0.0f;
        return;
    }
    m_firstX = m_points.front().x;
    m_lastX = m_points.back().x;
    m_lowestY = FLT_MAX;
    m_highestY = -FLT_MAX;
    for (const vec2& p : m_points) {
        if (p.y < m_lowestY)
            m_lowestY = p.y;
        if (p.y > m_highestY)
            m_highestY = p.y;
    }
}

// Compares the curve with the straight line between neighbours. For y values 0, 0, 1 the curve is
// at -0.0625 in the middle of the first segment where the line is at 0, which exceeds 0.05 and
// fails.
bool CCatmulRomSpline::MeetsTolerance() const {
    const size_t n = m_points.size();
    for (size_t j = 0; j < n; ++j) {
        const vec2& p = m_points[j];
        // Negated so that a NaN on either side counts as a miss.
        if (!(std::fabs(p.y - Evaluate(p.x)) <= kTolerance))
            return false;
        if (j + 1 < n) {
            const vec2& q = m_points[j + 1];
            const float midY = (p.y + q.y) / 2.0f;
            if (!(std::fabs(midY - Evaluate((p.x + q.x) / 2.0f)) <= kTolerance))
                return false;
        }
    }
    return true;
}

bool CCatmulRomSpline::Read(IStreamReader& stream) {
    std::string name;
    if (!CurveFile::ReadCountedText(stream, name))
        return false;
    uint32_t sampleCount = 0;
    if (stream.ReadUnsigned(sampleCount) != 4 || sampleCount > kMaxStoredSampleCount)
        return false;
    float bounds[4] = {};
    for (float& bound : bounds)
        if (stream.ReadFloat(bound) != 4)
            return false;
    uint32_t pointCount = 0;
    // Each point takes 8 bytes, so the count is checked against the bytes left before the vector
    // is allocated.
    if (stream.ReadUnsigned(pointCount) != 4 || pointCount > BytesLeft(stream) / 8)
        return false;
    std::vector<vec2> points(pointCount);
    for (vec2& p : points)
        if (stream.ReadFloat(p.x) != 4 || stream.ReadFloat(p.y) != 4)
            return false;

    // Everything is parsed into locals first, so each failure above leaves the curve as it was.
    ScopedLock hold(m_lock);
    m_name = std::move(name);
    // For a record without points there is no Bake; the resize still keeps the stored count, which
    // a later AddPoint bakes with.
    m_samples.resize(sampleCount);
    m_firstX = bounds[0];
    m_lastX = bounds[1];
    m_lowestY = bounds[2];
    m_highestY = bounds[3];
    m_points = std::move(points);
    Revise();
    if (!m_points.empty())
        Bake(static_cast<int32_t>(sampleCount));
    return true;
}

bool CCatmulRomSpline::Write(IStreamWriter& stream) const {
    const uint32_t nameLength = static_cast<uint32_t>(m_name.size());
    const uint32_t pointCount = static_cast<uint32_t>(m_points.size());
    // The 24 covers sample count, four bounds and point count. A four-letter name with two points
    // gives 4 + 4 + 24 + 16 = 48.
    const uint32_t size = 4 + nameLength + 24 + 8 * pointCount;

    // The write stands before "&& complete" in the lines below, so the remaining fields are still
    // written after one falls short.
    bool complete = stream.WriteInt(GetType()) == 4;
    complete = stream.WriteUnsigned(size) == 4 && complete;
    complete = stream.WriteString(m_name) == static_cast<int32_t>(4 + nameLength) && complete;
    complete = stream.WriteUnsigned(static_cast<uint32_t>(m_samples.size())) == 4 && complete;
    for (float bound : {m_firstX, m_lastX, m_lowestY, m_highestY})
        complete = stream.WriteFloat(bound) == 4 && complete;
    complete = stream.WriteUnsigned(pointCount) == 4 && complete;
    for (const vec2& p : m_points) {
        complete = stream.WriteFloat(p.x) == 4 && complete;
        complete = stream.WriteFloat(p.y) == 4 && complete;
    }
    return complete;
}

void CCatmulRomSpline::AddPoint(const vec2& point) {
    ScopedLock hold(m_lock);
    m_points.push_back(point);
    SortPoints();
    UpdateBounds();
    Bake(GetSampleCount());
}

void CCatmulRomSpline::SetPoint(int32_t index, const vec2& point, bool resort) {
    if (index < 0)
        return;
    ScopedLock hold(m_lock);
    const size_t slot = static_cast<size_t>(index);
    if (slot >= m_points.size())
        m_points.resize(slot + 1);
    // Without resort only the point and the revision change; bounds and samples keep describing
    // the old points, which lets a caller set many points and rebuild once with Optimize.
    m_points[slot] = point;
    Revise();
    if (!resort)
        return;
    SortPoints();
    UpdateBounds();
    Bake(GetSampleCount());
}

void CCatmulRomSpline::RemovePoint(int32_t index) {
    ScopedLock hold(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return;
    // Removing a point keeps the others in order, so no sort is needed.
    m_points.erase(m_points.begin() + index);
    Revise();
    UpdateBounds();
    Bake(GetSampleCount());
}

const vec2* CCatmulRomSpline::GetPoint(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return CCurve::GetPoint(index);
    // The pointer leads into the vector and holds only until points are next added, removed,
    // sorted or read.
    return &m_points[static_cast<size_t>(index)];
}

void CCatmulRomSpline::Optimize(bool adaptive) {
    SortPoints();
    UpdateBounds();
    if (!adaptive)
        Bake(GetSampleCount());
    else
        Bake(MeetsTolerance() ? kFirstSampleCount : kLargestSampleCount);
}

} // namespace Orvex
