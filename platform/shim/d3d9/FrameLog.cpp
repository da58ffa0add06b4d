// Frames compared with the last one presented: skipped when the same, drawn
// in the changed rectangles when they are small.
#include "platform/shim/d3d9/FrameLog.h"
#include "platform/shim/d3d9/D3D9Device.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Orvex::D3D9 {
namespace FrameLogCpp {
namespace {

// A frame whose changed rectangles cover more than this share of the target
// is drawn whole: the draws' set-up is paid once either way.
constexpr int64_t kPartialShareNumerator = 1, kPartialShareDenominator = 2;
// Rectangles closer than this are drawn as one.
constexpr int kMergeGap = 8;
// More rectangles than this are merged further, the pair whose union adds
// the least area first.
constexpr size_t kMostRectangles = 16;
// A back buffer drawn this often without a present stops being compared.
constexpr size_t kMostRecords = size_t(1) << 20;

std::atomic<int> g_reuse{-1};
std::atomic<uint64_t> g_epoch{0};
std::atomic<uint64_t> g_drawn{0}, g_partial{0}, g_skipped{0};
std::atomic<uint64_t> g_version{0};
std::atomic<bool> g_check{false};
std::atomic<uint64_t> g_mismatches{0};

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}
FrameHook& Hook()
{
    static FrameHook hook;
    return hook;
}

bool Same(const ClipRect& a, const ClipRect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

bool Same(const FrameDraw& a, const FrameDraw& b)
{
    return a.digest == b.digest && a.fill == b.fill && Same(a.bounds, b.bounds);
}

bool Inside(const ClipRect& in, const ClipRect& out)
{
    return in.x0 >= out.x0 && in.y0 >= out.y0 && in.x1 <= out.x1 && in.y1 <= out.y1;
}

bool Empty(const ClipRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

ClipRect Union(const ClipRect& a, const ClipRect& b)
{
    return ClipRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

int64_t Area(const ClipRect& r) { return Empty(r) ? 0 : int64_t(r.x1 - r.x0) * int64_t(r.y1 - r.y0); }

bool Near(const ClipRect& a, const ClipRect& b)
{
    return a.x0 < b.x1 + kMergeGap && b.x0 < a.x1 + kMergeGap && a.y0 < b.y1 + kMergeGap &&
           b.y0 < a.y1 + kMergeGap;
}

// Adds r, absorbing every rectangle near it, so the list stays disjoint.
void AddMerged(std::vector<ClipRect>& rects, ClipRect r)
{
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < rects.size(); ++i)
            if (Near(rects[i], r)) {
                r = Union(r, rects[i]);
                rects[i] = rects.back();
                rects.pop_back();
                grown = true;
                break;
            }
    }
    rects.push_back(r);
}

// Two draws of a render target's contents that differ only in those
// contents, changed in known rectangles since the older draw: where the
// changed texels land (with the texels filtering reads around them).
bool AddSourceChange(const FrameDraw& was, const FrameDraw& now, std::vector<ClipRect>& damage)
{
    if (!now.source || was.source != now.source || was.shape != now.shape || !Same(was.bounds, now.bounds) ||
        !std::equal(std::begin(was.texelToTarget), std::end(was.texelToTarget), std::begin(now.texelToTarget)))
        return false;
    const Image& source = *now.source;
    if (source.version != now.sourceVersion || source.changedFrom == 0 || source.changedFrom != was.sourceVersion)
        return false;
    constexpr double kTexelMargin = 2, kPixelMargin = 2;
    const double* m = now.texelToTarget;
    for (const ClipRect& r : source.changed) {
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (double s : {r.x0 - kTexelMargin, r.x1 + kTexelMargin})
            for (double t : {r.y0 - kTexelMargin, r.y1 + kTexelMargin}) {
                const double x = m[0] * s + m[1] * t + m[2], y = m[3] * s + m[4] * t + m[5];
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        if (!(x0 > -1e9 && y0 > -1e9 && x1 < 1e9 && y1 < 1e9))
            return false;
        ClipRect mapped{std::max(now.bounds.x0, int(std::floor(x0 - kPixelMargin))),
                        std::max(now.bounds.y0, int(std::floor(y0 - kPixelMargin))),
                        std::min(now.bounds.x1, int(std::ceil(x1 + kPixelMargin))),
                        std::min(now.bounds.y1, int(std::ceil(y1 + kPixelMargin)))};
        if (!Empty(mapped))
            damage.push_back(mapped);
    }
    return true;
}

} // namespace
} // namespace FrameLogCpp

using namespace FrameLogCpp;

uint64_t NextImageVersion() { return g_version.fetch_add(1, std::memory_order_relaxed) + 1; }

void SetFrameReuse(bool on) { g_reuse = on ? 1 : 0; }

bool IsFrameReuseOn()
{
    int reuse = g_reuse.load();
    if (reuse < 0) {
        const char* full = std::getenv("ORVEX_FULL_REDRAW");
        reuse = full && *full && std::strcmp(full, "0") != 0 ? 0 : 1;
        int expected = -1;
        g_reuse.compare_exchange_strong(expected, reuse);
        reuse = g_reuse.load();
    }
    return reuse != 0;
}

void SetFrameCheck(bool on) { g_check = on; }
bool IsFrameCheckOn() { return g_check.load(); }
uint64_t FrameCheckMismatches() { return g_mismatches.load(); }
void CountFrameMismatch() { g_mismatches.fetch_add(1); }

void RedrawPresentedFrames() { g_epoch.fetch_add(1); }
uint64_t RedrawEpoch() { return g_epoch.load(); }

namespace FrameLogCpp {
namespace {
thread_local const std::vector<ClipRect>* t_presentRects = nullptr;
} // namespace
} // namespace FrameLogCpp

void SetPresentRects(const std::vector<ClipRect>* rects) { t_presentRects = rects; }
const std::vector<ClipRect>* PresentRects() { return t_presentRects; }

FrameCounts GetFrameCounts()
{
    FrameCounts counts;
    counts.drawn = g_drawn.load();
    counts.partial = g_partial.load();
    counts.skipped = g_skipped.load();
    return counts;
}

void CountFrame(FrameOutcome outcome)
{
    switch (outcome) {
    case FrameOutcome::Drawn:
        g_drawn.fetch_add(1, std::memory_order_relaxed);
        break;
    case FrameOutcome::Partial:
        g_partial.fetch_add(1, std::memory_order_relaxed);
        break;
    case FrameOutcome::Skipped:
        g_skipped.fetch_add(1, std::memory_order_relaxed);
        break;
    }
}

void SetFrameHook(FrameHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

void ReportFrame(FrameOutcome outcome)
{
    FrameHook hook;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    if (hook)
        hook(outcome);
}

int64_t MergeDamage(std::vector<ClipRect>& rects, int width, int height)
{
    std::vector<ClipRect> merged;
    for (ClipRect r : rects) {
        r.x0 = std::max(r.x0, 0);
        r.y0 = std::max(r.y0, 0);
        r.x1 = std::min(r.x1, width);
        r.y1 = std::min(r.y1, height);
        if (!Empty(r))
            AddMerged(merged, r);
    }
    while (merged.size() > kMostRectangles) {
        size_t bestA = 0, bestB = 1;
        int64_t bestGrowth = INT64_MAX;
        for (size_t a = 0; a < merged.size(); ++a)
            for (size_t b = a + 1; b < merged.size(); ++b) {
                const int64_t growth = Area(Union(merged[a], merged[b])) - Area(merged[a]) - Area(merged[b]);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        const ClipRect both = Union(merged[bestA], merged[bestB]);
        merged.erase(merged.begin() + std::ptrdiff_t(bestB));
        merged.erase(merged.begin() + std::ptrdiff_t(bestA));
        AddMerged(merged, both);
    }
    int64_t area = 0;
    for (const ClipRect& r : merged)
        area += Area(r);
    rects.swap(merged);
    return area;
}

void FrameLog::Add(const FrameDraw& draw)
{
    if (m_drawing.size() >= kMostRecords) {
        m_selfContained = false;
        return;
    }
    m_drawing.push_back(draw);
    if (Empty(draw.bounds))
        return;
    if (draw.fill) {
        m_cleared.push_back(draw.bounds);
        return;
    }
    if (m_selfContained &&
        std::none_of(m_cleared.begin(), m_cleared.end(), [&](const ClipRect& c) { return Inside(draw.bounds, c); }))
        m_selfContained = false;
}

FrameOutcome FrameLog::Plan(uint64_t targetVersion, std::vector<ClipRect>& damage) const
{
    damage.clear();
    if (!IsFrameReuseOn() || !m_shownValid || !m_selfContained || targetVersion != m_shownVersion)
        return FrameOutcome::Drawn;
    const size_t n = m_drawing.size(), o = m_shownDraws.size();
    size_t prefix = 0;
    while (prefix < n && prefix < o && Same(m_drawing[prefix], m_shownDraws[prefix]))
        ++prefix;
    if (prefix == n && n == o)
        return FrameOutcome::Skipped;
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < o - prefix && Same(m_drawing[n - 1 - suffix], m_shownDraws[o - 1 - suffix]))
        ++suffix;
    // With as many draws as before, each draw stands where it stood: a pixel
    // that no changed draw touches (before or after) meets the same draws
    // in the same order, so only the changed draws' rectangles are drawn.
    // Otherwise every draw between the same beginning and the same end is
    // taken for changed.
    const bool aligned = n == o;
    for (size_t i = prefix; i < std::max(n, o) - suffix; ++i) {
        const bool shown = i < o - suffix, drawing = i < n - suffix;
        if (aligned && Same(m_drawing[i], m_shownDraws[i]))
            continue;
        if (shown && drawing && AddSourceChange(m_shownDraws[i], m_drawing[i], damage))
            continue;
        if (shown)
            damage.push_back(m_shownDraws[i].bounds);
        if (drawing)
            damage.push_back(m_drawing[i].bounds);
    }
    const int64_t area = MergeDamage(damage, m_target->width, m_target->height);
    if (damage.empty())
        return FrameOutcome::Skipped; // the draws that differ touch no pixel
    if (area * kPartialShareDenominator > int64_t(m_target->width) * m_target->height * kPartialShareNumerator) {
        damage.clear();
        return FrameOutcome::Drawn;
    }
    return FrameOutcome::Partial;
}

void FrameLog::Drawn(uint64_t targetVersion)
{
    m_shownDraws.swap(m_drawing);
    m_drawing.clear();
    m_shownValid = m_selfContained;
    m_shownVersion = targetVersion;
    m_selfContained = true;
    m_cleared.clear();
}

} // namespace Orvex::D3D9
