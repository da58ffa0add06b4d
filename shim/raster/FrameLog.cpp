// The frame log of a render target (FrameLog.h): the comparison of a
// drawing's records with the last drawing's, the rectangles they give to
// draw again and their merging, the bottom layers kept apart; and the
// switches and counters of frame reuse. A drawing planned here is drawn with
// the pixels of the same drawing drawn whole: every rectangle left out holds
// pixels that the same draws, in the same order, drew last time.
#include "shim/raster/FrameLog.h"

#include "shim/d3d9/D3D9Device.h"
#include "shim/d3d9/SettingSwitch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include <emmintrin.h>

namespace Orvex::D3D9 {
namespace FrameLogCpp {
namespace {

// A frame whose changed rectangles cover more than this share of the target
// is drawn whole: the draws' set-up is paid once either way.
constexpr int64_t kPartialShareNumerator = 1, kPartialShareDenominator = 2;
// Rectangles closer than this are drawn as one when their union is at most
// kJoinEighths / 8 of their area (and kJoinSlack / 8 pixels) larger, and adds
// at most the smaller one's area again (and the slack): a large rectangle (a
// movie's new picture) does not take in the empty pixels between it and
// each small one beside it (a spark).
constexpr int kMergeGap = 8;
constexpr int64_t kJoinEighths = 10, kJoinEighthsDenominator = 8, kJoinSlack = 256;
// More rectangles than this are merged further, those closer than twice the
// gap, four times, ... until they are few enough. Each costs a pass over the
// draws of its bands; a small spark's rectangle is cheap.
constexpr size_t kMostRectangles = 128;
// A draw's parts: at most this many kept; joined with the one before when
// their union is at most this much larger than the two (in 1/8).
constexpr size_t kMostPieces = 1024;
constexpr int64_t kPieceJoinEighths = 9;
// Draws that came or went between two drawings: more than this are not
// matched one by one.
constexpr size_t kMostEdits = 64;
// A changed rectangle cut by the draws over it into more parts than this is
// drawn whole.
constexpr size_t kMostHiddenParts = 32;
// A back buffer drawn this often without a present stops being compared.
constexpr size_t kMostRecords = size_t(1) << 20;
// Drawings in part whose bottom layers stayed, but no base held them,
// before one is drawn whole to make one (a still scene has no whole
// drawings of its own); a base unused for this many drawings is freed.
// The wait doubles, up to kMostMissesBeforeBase, while the bases so made go
// unused.
constexpr int kMissesBeforeBase = 8, kMostMissesBeforeBase = 1024;
constexpr int kMostIdleBase = 600;

SettingSwitch g_reuse{"ORVEX_FULL_REDRAW", SettingSwitch::Reading::SetTurnsOff};
SettingSwitch g_baseLayers{"ORVEX_BASE_CACHE", SettingSwitch::Reading::ZeroTurnsOff};
std::atomic<uint64_t> g_epoch{0};
std::atomic<uint64_t> g_drawn{0}, g_partial{0}, g_skipped{0}, g_fromKeptLayers{0};

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}
FrameHook& Hook() {
    static FrameHook hook;
    return hook;
}

bool Same(const FrameDraw& a, const FrameDraw& b) {
    return a.digest == b.digest && a.fill == b.fill && a.bounds == b.bounds;
}

bool Near(const ClipRect& a, const ClipRect& b, int gap) {
    return a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap && b.y0 < a.y1 + gap;
}

// The first rectangle from index i on that is near r (rects.size() when none).
// A frame of many sparks scans long lists for each of their rectangles, so
// the rectangles are tested four at a time, each as one vector of its four
// sides: a side compared the other way round is inverted first (~a < ~b
// when b < a, without overflow), so one compare tests all four.
size_t NextNear(const std::vector<ClipRect>& rects, size_t i, const ClipRect& r, int gap) {
    static_assert(sizeof(ClipRect) == 4 * sizeof(int32_t), "a rectangle is one vector");
    const int x0 = r.x0 - gap, y0 = r.y0 - gap, x1 = r.x1 + gap, y1 = r.y1 + gap;
    const ClipRect* data = rects.data();
    const size_t n = rects.size();
    const __m128i limits = _mm_setr_epi32(x1, y1, ~x0, ~y0);
    const __m128i invert = _mm_setr_epi32(0, 0, -1, -1);
    auto sides = [&](size_t k) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k));
        return _mm_cmpgt_epi32(limits, _mm_xor_si128(e, invert));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i pairs = _mm_packs_epi32(sides(i), sides(i + 1));
        const __m128i more = _mm_packs_epi32(sides(i + 2), sides(i + 3));
        // Four bits a rectangle, all set when it is near.
        const unsigned bits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(pairs, more)));
        const unsigned near = bits & (bits >> 1) & (bits >> 2) & (bits >> 3) & 0x1111u;
        if (near)
            return i + size_t(__builtin_ctz(near) / 4);
    }
    for (; i < n; ++i)
        if (Near(data[i], r, gap))
            return i;
    return n;
}

// Adds r, absorbing every rectangle near it, so the list stays disjoint.
void AddMerged(std::vector<ClipRect>& rects, ClipRect r, int gap) {
    for (size_t i = NextNear(rects, 0, r, gap); i < rects.size(); i = NextNear(rects, 0, r, gap)) {
        r = Union(r, rects[i]);
        rects[i] = rects.back();
        rects.pop_back();
    }
    rects.push_back(r);
}

// Whether two rectangles near each other are drawn as their union: it
// covers at most a little more than the two, and not much more than the
// smaller one again.
bool WorthJoining(const ClipRect& a, const ClipRect& b) {
    const int64_t joined = Area(Union(a, b)), apart = Area(a) + Area(b) - Area(Intersection(a, b));
    const int64_t added = (joined - apart) * kJoinEighthsDenominator;
    return added <= apart * (kJoinEighths - kJoinEighthsDenominator) + kJoinSlack &&
           added <= std::min(Area(a), Area(b)) * kJoinEighthsDenominator + kJoinSlack;
}

// Adds r, joined with each rectangle near it where their union covers at
// most a little more than the two (a sprite's place before and after a
// step, the glyphs of a line): sparks scattered over a wide area stay many
// small rectangles, not one growing union of them all. The list may overlap.
void AddJoined(std::vector<ClipRect>& rects, ClipRect r) {
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = NextNear(rects, 0, r, kMergeGap); i < rects.size(); i = NextNear(rects, i + 1, r, kMergeGap)) {
            const ClipRect& e = rects[i];
            if (WorthJoining(e, r)) {
                r = Union(r, e);
                rects[i] = rects.back();
                rects.pop_back();
                grown = true;
                break;
            }
        }
    }
    rects.push_back(r);
}

// The same pixels as rects, in disjoint rectangles: where two overlap, the
// later one keeps only its parts outside the earlier.
void MakeDisjoint(std::vector<ClipRect>& rects) {
    // Kept from call to call: a frame allocates nothing here.
    thread_local std::vector<ClipRect> left, disjoint;
    left.assign(rects.rbegin(), rects.rend());
    disjoint.clear();
    while (!left.empty()) {
        const ClipRect r = left.back();
        left.pop_back();
        // Near with no gap: sharing a pixel.
        const size_t over = NextNear(disjoint, 0, r, 0);
        if (over == disjoint.size()) {
            disjoint.push_back(r);
            continue;
        }
        AddOutside(r, disjoint[over], left);
    }
    rects.swap(disjoint);
}

// Takes from damage[from...] the pixels that the occluders after draw
// `index` cover: those draws overwrite them whatever lay under, and stayed,
// so the pixels stayed. A rectangle cut into too many parts is kept whole.
void HideUnder(std::vector<ClipRect>& damage, size_t from, const std::vector<FrameOccluder>& occluders, size_t index,
               std::vector<ClipRect>& parts) {
    const auto first = std::upper_bound(occluders.begin(), occluders.end(), index,
                                        [](size_t i, const FrameOccluder& o) { return i < o.index; });
    if (first == occluders.end() || from >= damage.size())
        return;
    const size_t end = damage.size();
    for (size_t i = from; i < end; ++i) {
        const ClipRect r = damage[i];
        parts.assign(1, r);
        for (auto o = first; o != occluders.end() && !parts.empty() && parts.size() <= kMostHiddenParts; ++o)
            if (Meets(r, o->cover))
                TakeCover(parts, o->cover);
        if (parts.size() > kMostHiddenParts)
            damage.push_back(r);
        else
            damage.insert(damage.end(), parts.begin(), parts.end());
    }
    damage.erase(damage.begin() + std::ptrdiff_t(from), damage.begin() + std::ptrdiff_t(end));
}

// A drawing found to be drawn whole: no damage.
FrameOutcome WholeDrawing(std::vector<ClipRect>& damage) {
    damage.clear();
    return FrameOutcome::Drawn;
}

// The leading draws of a, up to limit, that leave the pixels b's leave:
// the longest run in which every draw that differs from b's in its place
// touches (before and after) only pixels that a later draw of the run,
// the same in both, overwrites whatever lay under it.
size_t SamePixelsPrefix(const std::vector<FrameDraw>& a, const std::vector<FrameDraw>& b, size_t limit,
                        std::vector<ClipRect>& pending) {
    pending.clear();
    size_t prefix = 0;
    for (size_t i = 0; i < limit; ++i) {
        if (Same(a[i], b[i])) {
            if (!pending.empty() && !IsEmpty(a[i].cover))
                TakeCover(pending, a[i].cover);
        } else {
            for (const ClipRect& r : {a[i].bounds, b[i].bounds})
                if (!IsEmpty(r))
                    AddMerged(pending, r, 0);
            if (pending.size() > kMostHiddenParts)
                break;
        }
        if (pending.empty())
            prefix = i + 1;
    }
    return prefix;
}

// The draws that stayed (stayed[i]) and overwrite pixels whatever lay
// under them, in drawing order.
void Occluders(const std::vector<FrameDraw>& draws, const std::vector<char>& stayed,
               std::vector<FrameOccluder>& occluders) {
    occluders.clear();
    for (size_t i = 0; i < draws.size(); ++i)
        if (stayed[i] && !IsEmpty(draws[i].cover))
            occluders.push_back(FrameOccluder{i, draws[i].cover});
}

// Two draws of a render target's contents that differ only in those
// contents, changed in known rectangles since the older draw: where the
// changed texels land (with the texels filtering reads around them).
bool AddSourceChange(const FrameDraw& was, const FrameDraw& now, std::vector<ClipRect>& damage) {
    if (!now.source || was.source != now.source || was.shape != now.shape || !(was.bounds == now.bounds) ||
        !std::equal(std::begin(was.texelToTarget), std::end(was.texelToTarget), std::begin(now.texelToTarget)))
        return false;
    const Image& source = *now.source;
    if (source.version != now.sourceVersion || source.changedFrom == 0 || source.changedFrom != was.sourceVersion)
        return false;
    // A pixel whose texture coordinate s lies in [x0, x1) of changed texels
    // reads one of them with point sampling, s in (x0 - 0.5, x1 + 0.5) with
    // bilinear (the draw samples one level, clamped); the pixels whose
    // centres lie inside the changed texels' mapped box, or within 1/64 of a
    // pixel of it, take in the rounding of the rasterizer's fixed-point
    // coordinates (below 1/4000 of a texel over a screen) and vertices off
    // the map by the thousandth of a pixel MapSource allows. Changed texels
    // on the texture's edge are read by every pixel beyond it (clamped).
    constexpr double kTexelMargin = 0.5, kPixelMargin = 1.0 / 64, kBeyondEdge = 1e4;
    const double* m = now.texelToTarget;
    if (now.texelsOnPixels && was.texelsOnPixels) {
        // A copy texel for pixel: the changed texels land on as many pixels,
        // and one more after them each way that reads the texel before its
        // own; those beyond an edge of the texture read it too.
        const int dx = int(std::lround(m[2] + 0.5)), dy = int(std::lround(m[5] + 0.5));
        for (const ClipRect& r : source.changed) {
            const ClipRect mapped{r.x0 <= 0 ? now.bounds.x0 : std::max(now.bounds.x0, r.x0 + dx),
                                  r.y0 <= 0 ? now.bounds.y0 : std::max(now.bounds.y0, r.y0 + dy),
                                  r.x1 >= source.width ? now.bounds.x1 : std::min(now.bounds.x1, r.x1 + dx + 1),
                                  r.y1 >= source.height ? now.bounds.y1 : std::min(now.bounds.y1, r.y1 + dy + 1)};
            if (!IsEmpty(mapped))
                damage.push_back(mapped);
        }
        return true;
    }
    for (const ClipRect& r : source.changed) {
        const double s0 = r.x0 <= 0 ? -kBeyondEdge : r.x0 - kTexelMargin;
        const double s1 = r.x1 >= source.width ? source.width + kBeyondEdge : r.x1 + kTexelMargin;
        const double t0 = r.y0 <= 0 ? -kBeyondEdge : r.y0 - kTexelMargin;
        const double t1 = r.y1 >= source.height ? source.height + kBeyondEdge : r.y1 + kTexelMargin;
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (double s : {s0, s1})
            for (double t : {t0, t1}) {
                const double x = m[0] * s + m[1] * t + m[2], y = m[3] * s + m[4] * t + m[5];
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        if (!(x0 > -1e9 && y0 > -1e9 && x1 < 1e9 && y1 < 1e9))
            return false;
        // The first centre past x0 - margin, and the last before x1 + margin.
        ClipRect mapped{std::max(now.bounds.x0, int(std::floor(x0 - kPixelMargin)) + 1),
                        std::max(now.bounds.y0, int(std::floor(y0 - kPixelMargin)) + 1),
                        std::min(now.bounds.x1, int(std::ceil(x1 + kPixelMargin))),
                        std::min(now.bounds.y1, int(std::ceil(y1 + kPixelMargin)))};
        if (!IsEmpty(mapped))
            damage.push_back(mapped);
    }
    return true;
}

// Matches two runs of draws in order, the same draws to each other, with
// the fewest draws left over (Myers' walk of the edit graph), and answers
// the indices left over on each side; false when more than kMostEdits are.
bool MatchRuns(const FrameDraw* a, size_t n, const FrameDraw* b, size_t m, std::vector<size_t>& leftA,
               std::vector<size_t>& leftB) {
    leftA.clear();
    leftB.clear();
    const int most = int(std::min<size_t>(n + m, kMostEdits));
    const int offset = most + 1;
    std::vector<int> v(size_t(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    const int N = int(n), M = int(m);
    for (int d = 0; d <= most; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)])
                        ? v[size_t(offset + k + 1)]
                        : v[size_t(offset + k - 1)] + 1;
            int y = x - k;
            while (x < N && y < M && Same(a[x], b[y])) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x < N || y < M)
                continue;
            // Walk back through the steps taken: a step right leaves a's
            // draw over, a step down b's.
            for (int back = d; back > 0; --back) {
                const std::vector<int>& before = trace[size_t(back)];
                const int kk = x - y;
                const bool down =
                    kk == -back || (kk != back && before[size_t(offset + kk - 1)] < before[size_t(offset + kk + 1)]);
                const int px = before[size_t(offset + (down ? kk + 1 : kk - 1))];
                const int py = px - (down ? kk + 1 : kk - 1);
                if (down)
                    leftB.push_back(size_t(py));
                else
                    leftA.push_back(size_t(px));
                x = px;
                y = py;
            }
            return true;
        }
    }
    return false;
}

} // namespace
} // namespace FrameLogCpp

using namespace FrameLogCpp;

void CoverageFloor::Reset(int width, int height) {
    m_columns = std::max(width, 0) / kCell;
    m_rows = std::max(height, 0) / kCell;
    m_words = (m_columns + 63) / 64;
    m_bits.assign(size_t(m_words) * size_t(m_rows), 0);
    m_cells = 0;
}

template <class Change>
void CoverageFloor::EachWord(int cx0, int cx1, int cy0, int cy1, Change change) {
    for (int w = cx0 / 64; w <= (cx1 - 1) / 64; ++w) {
        const int lo = std::max(cx0 - w * 64, 0), hi = std::min(cx1 - w * 64, 64);
        const uint64_t mask = (hi == 64 ? ~uint64_t(0) : (uint64_t(1) << hi) - 1) & ~((uint64_t(1) << lo) - 1);
        for (int y = cy0; y < cy1; ++y)
            change(m_bits[size_t(y) * size_t(m_words) + size_t(w)], mask);
    }
}

void CoverageFloor::Mark(const std::vector<ClipRect>& rects, size_t from) {
    for (size_t i = from; i < rects.size(); ++i) {
        const ClipRect& r = rects[i];
        if (r.x0 < 0 || r.y0 < 0)
            continue; // every damage rectangle lies in its target
        const int cx0 = (r.x0 + kCell - 1) / kCell, cx1 = std::min(m_columns, r.x1 / kCell);
        const int cy0 = (r.y0 + kCell - 1) / kCell, cy1 = std::min(m_rows, r.y1 / kCell);
        if (cx0 < cx1 && cy0 < cy1)
            EachWord(cx0, cx1, cy0, cy1, [&](uint64_t& word, uint64_t mask) {
                m_cells += __builtin_popcountll(mask & ~word);
                word |= mask;
            });
    }
}

void CoverageFloor::Unmark(const ClipRect& r) {
    const int cx0 = std::max(r.x0, 0) / kCell, cx1 = std::min(m_columns, (r.x1 + kCell - 1) / kCell);
    const int cy0 = std::max(r.y0, 0) / kCell, cy1 = std::min(m_rows, (r.y1 + kCell - 1) / kCell);
    if (cx0 < cx1 && cy0 < cy1 && m_cells > 0)
        EachWord(cx0, cx1, cy0, cy1, [&](uint64_t& word, uint64_t mask) {
            m_cells -= __builtin_popcountll(mask & word);
            word &= ~mask;
        });
}

void SetFrameReuse(bool on) { g_reuse.Set(on); }
bool IsFrameReuseOn() { return g_reuse.On(); }
void SetBaseLayerCache(bool on) { g_baseLayers.Set(on); }
bool IsBaseLayerCacheOn() { return g_baseLayers.On(); }

void RedrawPresentedFrames() { g_epoch.fetch_add(1); }
uint64_t RedrawEpoch() { return g_epoch.load(); }

FrameCounts GetFrameCounts() {
    FrameCounts counts;
    counts.drawn = g_drawn.load();
    counts.partial = g_partial.load();
    counts.skipped = g_skipped.load();
    counts.fromKeptLayers = g_fromKeptLayers.load();
    return counts;
}

void CountFrame(FrameOutcome outcome) {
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

void SetFrameHook(FrameHook hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

void ReportFrame(FrameOutcome outcome) {
    FrameHook hook;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    if (hook)
        hook(outcome);
}

int64_t MergeDamage(std::vector<ClipRect>& rects, int width, int height) {
    thread_local std::vector<ClipRect> merged;
    merged.clear();
    for (ClipRect r : rects) {
        r.x0 = std::max(r.x0, 0);
        r.y0 = std::max(r.y0, 0);
        r.x1 = std::min(r.x1, width);
        r.y1 = std::min(r.y1, height);
        if (!IsEmpty(r))
            AddJoined(merged, r);
    }
    MakeDisjoint(merged);
    for (int gap = 2 * kMergeGap; merged.size() > kMostRectangles; gap *= 2) {
        rects.swap(merged);
        merged.clear();
        for (const ClipRect& r : rects)
            AddMerged(merged, r, gap);
    }
    int64_t area = 0;
    for (const ClipRect& r : merged)
        area += Area(r);
    rects.swap(merged);
    return area;
}

ClipRect PixelsReached(double x0, double y0, double x1, double y1, bool filled, const ClipRect& within) {
    // A triangle's corners snap to 1/256 of a pixel, never past the whole
    // pixels around them: it covers the centres from floor(x0) to ceil(x1).
    // Lines and points round their pixels and take one more each way.
    const int before = filled ? 0 : 1, after = filled ? 1 : 2;
    return ClipRect{std::max(within.x0, int(std::floor(x0)) - before),
                    std::max(within.y0, int(std::floor(y0)) - before), std::min(within.x1, int(std::ceil(x1)) + after),
                    std::min(within.y1, int(std::ceil(y1)) + after)};
}

void DrawPieces(const ScreenVertex* v, uint32_t count, bool filled, const ClipRect& bounds,
                std::vector<ClipRect>& pieces) {
    pieces.clear();
    // A quad or two: its bounds are its pieces.
    constexpr uint32_t kQuad = 6;
    if (count <= 2 * kQuad || IsEmpty(bounds))
        return;
    for (uint32_t first = 0; first + 3 <= count; first += kQuad) {
        const uint32_t end = std::min(count - count % 3, first + kQuad);
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (uint32_t i = first; i < end; ++i) {
            x0 = std::min(x0, v[i].x);
            y0 = std::min(y0, v[i].y);
            x1 = std::max(x1, v[i].x);
            y1 = std::max(y1, v[i].y);
        }
        // The same margins as the draw's bounds; anything not finite or far
        // out is left to them.
        constexpr double kLimit = 1e9;
        if (!(x0 > -kLimit && y0 > -kLimit && x1 < kLimit && y1 < kLimit)) {
            pieces.clear();
            return;
        }
        const ClipRect piece = PixelsReached(x0, y0, x1, y1, filled, bounds);
        if (IsEmpty(piece))
            continue;
        if (!pieces.empty()) {
            ClipRect& last = pieces.back();
            const ClipRect both = Union(last, piece);
            if (Area(both) * 8 <= (Area(last) + Area(piece)) * kPieceJoinEighths) {
                last = both;
                continue;
            }
        }
        if (pieces.size() == kMostPieces) {
            pieces.clear();
            return;
        }
        pieces.push_back(piece);
    }
    if (pieces.size() == 1)
        pieces.clear();
}

void FrameLog::Add(const FrameDraw& draw, const std::vector<ClipRect>* pieces) {
    if (m_gaveUp)
        return;
    if (m_drawing.size() >= kMostRecords) {
        m_selfContained = false;
        return;
    }
    if (m_shownValid && IsFrameReuseOn() && !m_shownDraws.empty() && !GaugeChange(draw, pieces)) {
        // Drawn whole anyway: the draws after it need no records.
        m_selfContained = false;
        m_gaveUp = true;
        return;
    }
    m_drawing.push_back(draw);
    FrameDraw& kept = m_drawing.back();
    kept.firstPiece = uint32_t(m_drawingPieces.size());
    kept.pieceCount = 0;
    if (pieces && !pieces->empty() && m_drawingPieces.size() < kMostRecords) {
        m_drawingPieces.insert(m_drawingPieces.end(), pieces->begin(), pieces->end());
        kept.pieceCount = uint32_t(pieces->size());
    }
    if (IsEmpty(draw.bounds))
        return;
    if (draw.fill) {
        m_cleared.push_back(draw.bounds);
        return;
    }
    if (m_selfContained &&
        std::none_of(m_cleared.begin(), m_cleared.end(), [&](const ClipRect& c) { return Contains(c, draw.bounds); }))
        m_selfContained = false;
}

bool FrameLog::GaugeChange(const FrameDraw& draw, const std::vector<ClipRect>* pieces) {
    const size_t at = m_drawing.size();
    if (at == 0) {
        m_shownOffset = 0;
        m_changed.Reset(m_target->width, m_target->height);
    }
    const auto shownAt = [&](std::ptrdiff_t offset) -> const FrameDraw* {
        const std::ptrdiff_t j = std::ptrdiff_t(at) + offset;
        return j >= 0 && size_t(j) < m_shownDraws.size() ? &m_shownDraws[size_t(j)] : nullptr;
    };
    // A draw that stayed and overwrites its pixels hides the changes under
    // it (Plan's occluders).
    const auto stayed = [&] {
        if (!IsEmpty(draw.cover))
            m_changed.Unmark(draw.cover);
        return true;
    };
    const FrameDraw* was = shownAt(m_shownOffset);
    if (was && Same(*was, draw))
        return stayed();
    // A draw that came (the last drawing's draw in its place comes next) or
    // went (the one after it stands here).
    for (const std::ptrdiff_t step : {std::ptrdiff_t(1), std::ptrdiff_t(-1)}) {
        const FrameDraw* moved = shownAt(m_shownOffset + step);
        if (moved && Same(*moved, draw)) {
            m_shownOffset += step;
            return stayed();
        }
    }
    // A changed draw redraws its rectangles, before and after, but for
    // what a later draw hides, what a draw of a render target's changes
    // (AddSourceChange) and a draw of parts (AddMovedPieces, AddDamage)
    // name instead: those count their parts, a render target's picture
    // nothing.
    if (draw.source && was && was->source == draw.source)
        return true;
    thread_local std::vector<ClipRect> touched;
    touched.clear();
    if (pieces && !pieces->empty())
        touched.insert(touched.end(), pieces->begin(), pieces->end());
    else
        touched.push_back(draw.bounds);
    if (was && was->pieceCount > 0)
        touched.insert(touched.end(), m_shownPieces.begin() + was->firstPiece,
                       m_shownPieces.begin() + was->firstPiece + was->pieceCount);
    else if (was)
        touched.push_back(was->bounds);
    m_changed.Mark(touched, 0);
    // A fill (the clear under a picture over the whole target) is mostly
    // hidden by what follows it: the drawing gives up only at other draws.
    const int64_t area = int64_t(m_target->width) * m_target->height;
    return draw.fill || !m_changed.Exceeds(area, kPartialShareNumerator, kPartialShareDenominator);
}

FrameOutcome FrameLog::Plan(uint64_t targetVersion, std::vector<ClipRect>& damage) const {
    damage.clear();
    m_samePrefix = 0;
    if (!IsFrameReuseOn() || !m_shownValid || !m_selfContained || targetVersion != m_shownVersion)
        return FrameOutcome::Drawn;
    const size_t n = m_drawing.size(), o = m_shownDraws.size();
    size_t prefix = 0;
    while (prefix < n && prefix < o && Same(m_drawing[prefix], m_shownDraws[prefix]))
        ++prefix;
    m_samePrefix = prefix;
    if (prefix == n && n == o)
        return FrameOutcome::Skipped;
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < o - prefix && Same(m_drawing[n - 1 - suffix], m_shownDraws[o - 1 - suffix]))
        ++suffix;
    // With as many draws as before, each draw stands where it stood: a pixel
    // that no changed draw touches (before or after) meets the same draws
    // in the same order, so only the changed draws' rectangles are drawn.
    // Otherwise (a draw came or went) the draws between the same beginning
    // and the same end are matched in order where they are the same, and
    // those left unmatched are drawn: a pixel none of them touches meets the
    // matched draws only, in the same order. Too many differences to match
    // take the whole run between for changed.
    //
    // A changed draw's pixels that a later draw which stayed overwrites
    // whatever lay under it (its cover) are not drawn: the last changed draw
    // that touches such a pixel lies under the last of those draws over it,
    // after which the pixel meets the same draws in the same order.
    const size_t end = std::max(n, o) - suffix;
    m_stayedShown.assign(o, 1);
    m_stayedDrawing.assign(n, 1);
    const bool matched =
        n != o && MatchRuns(m_shownDraws.data() + prefix, o - prefix - suffix, m_drawing.data() + prefix,
                            n - prefix - suffix, m_unmatchedShown, m_unmatchedDrawing);
    if (matched) {
        for (size_t i : m_unmatchedShown)
            m_stayedShown[prefix + i] = 0;
        for (size_t i : m_unmatchedDrawing)
            m_stayedDrawing[prefix + i] = 0;
    } else {
        for (size_t i = prefix; i < end; ++i) {
            if (n == o && Same(m_drawing[i], m_shownDraws[i]))
                continue;
            if (i < o - suffix)
                m_stayedShown[i] = 0;
            if (i < n - suffix)
                m_stayedDrawing[i] = 0;
        }
    }
    Occluders(m_shownDraws, m_stayedShown, m_occludersShown);
    Occluders(m_drawing, m_stayedDrawing, m_occludersDrawing);
    // Damage that covers too much of the target for a drawing in part is
    // known as it grows: the rest is neither gathered nor merged.
    const int64_t targetArea = int64_t(m_target->width) * m_target->height;
    m_floor.Reset(m_target->width, m_target->height);
    size_t marked = 0;
    const auto tooMuch = [&] {
        m_floor.Mark(damage, marked);
        marked = damage.size();
        return m_floor.Exceeds(targetArea, kPartialShareNumerator, kPartialShareDenominator);
    };
    if (matched) {
        for (size_t i : m_unmatchedShown) {
            AddDamage(m_shownDraws[prefix + i], prefix + i, m_shownPieces, m_occludersShown, damage);
            if (tooMuch())
                return WholeDrawing(damage);
        }
        for (size_t i : m_unmatchedDrawing) {
            AddDamage(m_drawing[prefix + i], prefix + i, m_drawingPieces, m_occludersDrawing, damage);
            if (tooMuch())
                return WholeDrawing(damage);
        }
    } else {
        for (size_t i = prefix; i < end; ++i) {
            if (n == o && m_stayedDrawing[i])
                continue;
            const size_t from = damage.size();
            if (n == o && (AddSourceChange(m_shownDraws[i], m_drawing[i], damage) ||
                           AddMovedPieces(m_shownDraws[i], m_drawing[i], damage))) {
                HideUnder(damage, from, m_occludersDrawing, i, m_hideScratch);
            } else {
                if (i < o - suffix)
                    AddDamage(m_shownDraws[i], i, m_shownPieces, m_occludersShown, damage);
                if (i < n - suffix)
                    AddDamage(m_drawing[i], i, m_drawingPieces, m_occludersDrawing, damage);
            }
            if (tooMuch())
                return WholeDrawing(damage);
        }
    }
    const int64_t area = MergeDamage(damage, m_target->width, m_target->height);
    if (damage.empty())
        return FrameOutcome::Skipped; // the draws that differ touch no pixel
    if (area * kPartialShareDenominator > targetArea * kPartialShareNumerator)
        return WholeDrawing(damage);
    // The bottom layers that stay (PlanBase) run on over draws changed
    // where later ones hide them.
    m_samePrefix = SamePixelsPrefix(m_drawing, m_shownDraws, std::min(n, o), m_hideScratch);
    return FrameOutcome::Partial;
}

bool FrameLog::AddMovedPieces(const FrameDraw& was, const FrameDraw& now, std::vector<ClipRect>& damage) const {
    if (was.pieceCount == 0 || now.pieceCount == 0)
        return false;
    // The parts in their order, each where it stood and where it stands (a
    // spark a step further, the sparks born or gone at the end): one
    // rectangle where the two are near and their union little more, halving
    // what the merge sorts out.
    const ClipRect* before = m_shownPieces.data() + was.firstPiece;
    const ClipRect* after = m_drawingPieces.data() + now.firstPiece;
    const uint32_t both = std::min(was.pieceCount, now.pieceCount);
    for (uint32_t k = 0; k < both; ++k) {
        if (Near(before[k], after[k], kMergeGap) && WorthJoining(before[k], after[k])) {
            damage.push_back(Union(before[k], after[k]));
        } else {
            damage.push_back(before[k]);
            damage.push_back(after[k]);
        }
    }
    damage.insert(damage.end(), before + both, before + was.pieceCount);
    damage.insert(damage.end(), after + both, after + now.pieceCount);
    return true;
}

bool FrameLog::BaseHolds() const {
    const size_t k = m_baseDraws.size();
    if (k == 0 || k > m_drawing.size() || m_base.size() != size_t(m_target->width) * size_t(m_target->height))
        return false;
    return SamePixelsPrefix(m_drawing, m_baseDraws, k, m_hideScratch) == k;
}

bool FrameLog::WorthABase(size_t layers) const {
    const ClipRect whole{0, 0, m_target->width, m_target->height};
    bool filled = false;
    int64_t drawn = 0;
    for (size_t i = 0; i < layers && i < m_drawing.size(); ++i) {
        const FrameDraw& draw = m_drawing[i];
        if (draw.fill && Contains(draw.bounds, whole)) {
            filled = true;
            drawn = 0;
        } else if (filled && !draw.fill) {
            drawn += Area(draw.bounds);
        }
    }
    return filled && drawn >= Area(whole);
}

FrameLog::BasePlan FrameLog::PlanBase(FrameOutcome& outcome, std::vector<ClipRect>& damage) {
    BasePlan plan;
    if (outcome == FrameOutcome::Skipped)
        return plan;
    if (!IsFrameReuseOn() || !IsBaseLayerCacheOn() || !m_selfContained) {
        m_baseDraws.clear();
        return plan;
    }
    const bool holds = BaseHolds();
    // The layers that stay: the leading draws the same as the last drawing's
    // in a drawing in part, the fewest of them since a base last held.
    if (outcome == FrameOutcome::Partial)
        m_layers = holds || m_baseMisses == 0 ? m_samePrefix : std::min(m_layers, m_samePrefix);
    const size_t layers = std::min(m_layers, m_drawing.size());
    // A drawing drawn whole anyway makes a base of more layers than the one
    // kept, when the last base was used.
    const bool remake =
        outcome == FrameOutcome::Drawn && m_baseUsed && layers > m_baseDraws.size() && WorthABase(layers);
    if (holds && !remake) {
        plan.draws = m_baseDraws.size();
        plan.pixels = m_base.data();
        if (outcome == FrameOutcome::Drawn)
            damage.assign(1, ClipRect{0, 0, m_target->width, m_target->height});
        m_baseMisses = 0;
        m_baseIdle = 0;
        m_baseUsed = true;
        g_fromKeptLayers.fetch_add(1, std::memory_order_relaxed);
        return plan;
    }
    if (++m_baseIdle > kMostIdleBase && !m_base.empty()) {
        std::vector<uint32_t>().swap(m_base);
        m_baseDraws.clear();
    }
    if (!WorthABase(layers))
        return plan;
    if (outcome == FrameOutcome::Drawn) {
        // A whole drawing makes a base only after the last one paid.
        if (!m_baseUsed)
            return plan;
    } else {
        // Drawn in part with no base of the layers that stay: after a few
        // such drawings, one drawing whole makes it; the more often a base
        // made so went unused, the longer the wait.
        if (++m_baseMisses < m_missesBeforeBase)
            return plan;
        m_missesBeforeBase =
            m_baseMade && !m_baseUsed ? std::min(2 * m_missesBeforeBase, kMostMissesBeforeBase) : kMissesBeforeBase;
        outcome = FrameOutcome::Drawn;
        damage.clear();
    }
    m_baseMisses = 0;
    m_baseIdle = 0;
    m_baseMade = true;
    m_baseUsed = false;
    m_base.resize(size_t(m_target->width) * size_t(m_target->height));
    m_baseDraws.assign(m_drawing.begin(), m_drawing.begin() + std::ptrdiff_t(layers));
    plan.draws = layers;
    plan.make = true;
    plan.pixels = m_base.data();
    return plan;
}

void FrameLog::AddDamage(const FrameDraw& draw, size_t index, const std::vector<ClipRect>& pieces,
                         const std::vector<FrameOccluder>& occluders, std::vector<ClipRect>& damage) const {
    const size_t from = damage.size();
    if (draw.pieceCount == 0)
        damage.push_back(draw.bounds);
    else
        damage.insert(damage.end(), pieces.begin() + draw.firstPiece,
                      pieces.begin() + draw.firstPiece + draw.pieceCount);
    HideUnder(damage, from, occluders, index, m_hideScratch);
}

void FrameLog::Drawn(uint64_t targetVersion) {
    m_shownDraws.swap(m_drawing);
    m_drawing.clear();
    m_shownPieces.swap(m_drawingPieces);
    m_drawingPieces.clear();
    m_shownValid = m_selfContained;
    // A drawing not comparable keeps no bottom layers apart either (one
    // that changed too much may still begin with them).
    if (!m_selfContained && !m_gaveUp)
        m_baseDraws.clear();
    m_shownVersion = targetVersion;
    m_selfContained = true;
    m_gaveUp = false;
    m_cleared.clear();
}

} // namespace Orvex::D3D9
