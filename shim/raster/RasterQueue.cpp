// The raster queue and its banded replay: commands in draw order, binned
// by bands of rows, each band drawn by one task on the worker pool, every
// band seeing its commands in order; a flush of a few rectangles draws only
// their pixels. The pixels are those of drawing every command in order over
// the whole target, whatever the number of workers, the rectangles asked
// for, the commands an opaque one hides and the bottom layers kept apart.
#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/PixelRules.h"
#include "shim/raster/RasterMath.h"

#include <algorithm>
#include <climits>

namespace Orvex::D3D9 {
namespace RasterQueueCpp {
namespace {

using namespace RasterMath;
using namespace PixelRules;

// Each edge bounds a row's span by a quotient (left edges from below, right
// edges from above), stepped exactly from row to row; T holds the quotient.
template <typename T>
void DrawRows(const Triangle& t, int y0, int y1, int cx0, int cx1) {
    EdgeStep<T> steps[3];
    for (int i = 0; i < 3; ++i)
        steps[i].Start(T(t.ec[i] + Wide(y0) * t.ey[i] + t.bias[i]), t.ex[i], t.ey[i]);
    const T left = std::max(t.box.x0, cx0), right = std::min(t.box.x1, cx1) - 1;
    // A small triangle's spans are drawn together by its own loop.
    constexpr int kMostSpans = 64;
    RowSpan spans[kMostSpans];
    int count = 0;
    for (int py = y0; py < y1; ++py) {
        T xl = left, xr = right;
        for (int i = 0; i < 3; ++i) {
            const EdgeStep<T>& e = steps[i];
            if (e.kind == EdgeStep<T>::Left)
                xl = std::max(xl, e.q);
            else if (e.kind == EdgeStep<T>::Right)
                xr = std::min(xr, e.q);
            else if (e.q < 0)
                xr = xl - 1;
        }
        if (xl <= xr) {
            if (!t.spans) {
                t.span(t, t.target.pixels + size_t(py) * t.target.pitch, int(xl), int(xr + 1), py);
            } else {
                spans[count++] = RowSpan{py, int(xl), int(xr + 1)};
                if (count == kMostSpans) {
                    t.spans(t, spans, count);
                    count = 0;
                }
            }
        }
        for (auto& e : steps)
            e.Next();
    }
    if (count > 0)
        t.spans(t, spans, count);
}

// No clip: every pixel of every target.
constexpr ClipRect kWholeTarget{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
// A drawing of rectangles with no more pixels than this stays on the
// calling thread, and a larger one wakes a worker for each so many: waking
// the workers costs the process more than a few hundred thousand pixels of
// an idle scene's redraw (a menu's sparks drawn with all workers woken took
// half as much processor time again as drawn alone).
constexpr int64_t kMostPixelsDrawnAlone = 256 * 1024, kPixelsPerHelper = 256 * 1024;
// A band's rectangle of a base layer cut into more parts than this by the
// commands that hide it is copied whole.
constexpr size_t kMostPartsCopied = 16;

} // namespace
} // namespace RasterQueueCpp

using namespace RasterQueueCpp;

RasterQueue::RasterQueue() = default;
RasterQueue::~RasterQueue() = default;

const DrawState* RasterQueue::Keep(std::unique_ptr<DrawState> state) {
    ClassifyState(*state);
    m_states.push_back(std::move(state));
    return m_states.back().get();
}

void RasterQueue::PickMeeting(const Bin& bin, const ClipRect& r, std::vector<uint32_t>& picked) {
    picked.clear();
    const size_t n = bin.commands.size();
    const int* x0 = bin.x0.data();
    const int* x1 = bin.x1.data();
    const int* y0 = bin.y0.data();
    const int* y1 = bin.y1.data();
    // Eight boxes at a time without a branch between them (vector compares).
    constexpr size_t kBlock = 8;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned meets = 0;
        for (size_t k = 0; k < kBlock; ++k)
            meets |= unsigned((x0[i + k] < r.x1) & (r.x0 < x1[i + k]) & (y0[i + k] < r.y1) & (r.y0 < y1[i + k])) << k;
        for (; meets; meets &= meets - 1)
            picked.push_back(bin.commands[i + size_t(__builtin_ctz(meets))]);
    }
    for (; i < n; ++i)
        if (x0[i] < r.x1 && r.x0 < x1[i] && y0[i] < r.y1 && r.y0 < y1[i])
            picked.push_back(bin.commands[i]);
}

const uint32_t* RasterQueue::TargetPixels(const Command& cmd) const {
    switch (cmd.kind) {
    case Command::Fill:
        return m_fills[cmd.index].target.pixels;
    case Command::Pixel:
        return m_pixels[cmd.index].target.pixels;
    default:
        return m_triangles[cmd.index].target.pixels;
    }
}

const Target* RasterQueue::Overwrites(const Command& cmd, ClipRect& covered) const {
    const Target* target = nullptr;
    ClipRect box;
    if (cmd.kind == Command::Fill) {
        target = &m_fills[cmd.index].target;
        box = m_fills[cmd.index].rect;
    } else if (cmd.kind == Command::Tri) {
        const Triangle& t = m_triangles[cmd.index];
        if (!t.rect || t.state->blendMode != BlendMode::Opaque || t.state->alphaTest)
            return nullptr;
        target = &t.target;
        box = t.box;
    } else {
        return nullptr;
    }
    covered = ClipRect{box.x0, std::max(box.y0, cmd.y0), box.x1, std::min(box.y1, cmd.y1)};
    return target;
}

const uint32_t* RasterQueue::Hides(const Command& cmd, int y0, int y1, const ClipRect& clip) const {
    ClipRect covered;
    const Target* target = Overwrites(cmd, covered);
    if (!target)
        return nullptr;
    const int x0 = std::max(clip.x0, 0), x1 = std::min(clip.x1, target->width);
    y1 = std::min(y1, target->height);
    const bool all = x0 < x1 && y0 < y1 && covered.x0 <= x0 && covered.x1 >= x1 && covered.y0 <= y0 && covered.y1 >= y1;
    return all ? target->pixels : nullptr;
}

// Every pixel a command changes in this band is computed from its own
// coordinates alone (the spans step exact integer planes from their first
// pixel), so a clipped run draws the pixels a whole one would.
//
// A command that overwrites every pixel of the band's part of the clip with
// pixels of its own (an opaque fill or rectangle, no alpha test) hides the
// commands on its target before it there: they are not drawn.
//
// With a base layer the band's commands are drawn in two runs, those the
// base holds and those after them, and a command hides only others of its
// own run: the base keeps the pixels a whole flush leaves after its run.
void RasterQueue::RunBand(int band, const ClipRect& clip, std::vector<ClipRect>* changed) {
    if (!changed) {
        DrawBand(band, clip);
        return;
    }
    // The band's pixels of the target as they were, compared with what the
    // commands leave (both still in the caches).
    const Target& t = *m_watched;
    const int bandTop = band * m_bandHeight;
    const ClipRect r = Intersection(Intersection(clip, ClipRect{INT32_MIN, bandTop, INT32_MAX, bandTop + m_bandHeight}),
                                    ClipRect{0, 0, t.width, t.height});
    if (IsEmpty(r)) {
        DrawBand(band, clip);
        return;
    }
    thread_local std::vector<uint32_t> before;
    const int w = r.x1 - r.x0;
    before.resize(size_t(w) * size_t(r.y1 - r.y0));
    const uint32_t* first = t.pixels + size_t(r.y0) * size_t(t.pitch) + size_t(r.x0);
    for (int y = 0; y < r.y1 - r.y0; ++y)
        std::copy_n(first + size_t(y) * size_t(t.pitch), w, before.data() + size_t(y) * size_t(w));
    DrawBand(band, clip);
    AddDifferingRows(before.data(), w, first, t.pitch, r, *changed);
}

void RasterQueue::DrawBand(int band, const ClipRect& clip) {
    const int bandTop = band * m_bandHeight;
    const int by0 = std::max(bandTop, clip.y0), by1 = std::min(bandTop + m_bandHeight, clip.y1);
    const Bin& whole = m_bins[size_t(band)];
    const uint32_t* bin = whole.commands.data();
    size_t count = whole.commands.size();
    if (whole.x0.size() == count && count > 0) {
        // The commands of a rectangle: only those that meet it change its
        // pixels or hide others there.
        thread_local std::vector<uint32_t> picked;
        PickMeeting(whole, ClipRect{clip.x0, by0, clip.x1, by1}, picked);
        bin = picked.data();
        count = picked.size();
    }
    if (!m_base) {
        RunCommands(bin, count, by0, by1, clip);
        return;
    }
    const BaseLayer& base = *m_base;
    const size_t split = size_t(std::lower_bound(bin, bin + count, base.command) - bin);
    if (base.make)
        RunCommands(bin, split, by0, by1, clip);
    const Target& t = base.target;
    const int x0 = std::max(clip.x0, 0), x1 = std::min(clip.x1, t.width);
    // Pixels that commands of the run overwrite whatever lay under them (a
    // movie's new frame, the cells of an opaque banner over the kept
    // background) need no copy first. Cut into many parts, the band's
    // rectangle is copied whole.
    const ClipRect all{x0, std::max(by0, 0), x1, std::min(by1, t.height)};
    thread_local std::vector<ClipRect> left;
    left.assign(1, all);
    if (!base.make && !g_referenceOnly) {
        for (size_t k = split; k < count && !left.empty() && left.size() <= kMostPartsCopied; ++k) {
            ClipRect covered;
            const Command& cmd = m_commands[bin[k]];
            const Target* over = cmd.mayHide ? Overwrites(cmd, covered) : nullptr;
            if (over && over->pixels == t.pixels)
                TakeCover(left, covered);
        }
        if (left.size() > kMostPartsCopied)
            left.assign(1, all);
    }
    for (const ClipRect& r : left)
        for (int y = r.y0; r.x0 < r.x1 && y < r.y1; ++y) {
            uint32_t* row = t.pixels + size_t(y) * t.pitch + r.x0;
            uint32_t* kept = base.pixels + size_t(y) * t.pitch + r.x0;
            if (base.make)
                std::copy_n(row, r.x1 - r.x0, kept);
            else
                std::copy_n(kept, r.x1 - r.x0, row);
        }
    RunCommands(bin + split, count - split, by0, by1, clip);
}

void RasterQueue::RunCommands(const uint32_t* bin, size_t count, int by0, int by1, const ClipRect& clip) {
    size_t firstShown = 0;
    const uint32_t* hidden = nullptr;
    if (!g_referenceOnly)
        for (size_t k = count; k-- > 1;)
            if (m_commands[bin[k]].mayHide && (hidden = Hides(m_commands[bin[k]], by0, by1, clip))) {
                firstShown = k;
                break;
            }
    for (size_t k = 0; k < count; ++k) {
        const Command& cmd = m_commands[bin[k]];
        if (cmd.x1 <= clip.x0 || clip.x1 <= cmd.x0 || (k < firstShown && TargetPixels(cmd) == hidden))
            continue;
        int y0 = std::max(cmd.y0, by0), y1 = std::min(cmd.y1, by1);
        if (y0 >= y1)
            continue;
        switch (cmd.kind) {
        case Command::Fill: {
            const FillRect& f = m_fills[cmd.index];
            const int x0 = std::max(f.rect.x0, clip.x0), x1 = std::min(f.rect.x1, clip.x1);
            if (x0 >= x1)
                break;
            for (int y = y0; y < y1; ++y)
                std::fill_n(f.target.pixels + size_t(y) * f.target.pitch + x0, x1 - x0, f.color);
            break;
        }
        case Command::Pixel:
            for (uint32_t i = cmd.index; i < cmd.index + cmd.count; ++i) {
                const PointPixel& p = m_pixels[i];
                if (p.y < y0 || p.y >= y1 || p.x < clip.x0 || p.x >= clip.x1)
                    continue;
                ShadePixel(*p.state, p.sampling, p.in, p.target.pixels[size_t(p.y) * p.target.pitch + p.x],
                           p.target.alphaOr);
            }
            break;
        case Command::Tri: {
            const Triangle& t = m_triangles[cmd.index];
            if (t.box.x1 <= clip.x0 || clip.x1 <= t.box.x0)
                break; // beside the rectangle drawn
            if (t.rect) {
                const int x0 = std::max(t.box.x0, clip.x0), x1 = std::min(t.box.x1, clip.x1);
                if (x0 >= x1)
                    break;
                if (t.rows)
                    t.rows(t, x0, x1, y0, y1);
                else
                    for (int py = y0; py < y1; ++py)
                        t.span(t, t.target.pixels + size_t(py) * t.target.pitch, x0, x1, py);
            } else if (t.wide)
                DrawRows<Wide>(t, y0, y1, clip.x0, clip.x1);
            else
                DrawRows<int64_t>(t, y0, y1, clip.x0, clip.x1);
            break;
        }
        }
    }
}

void RasterQueue::Flush(const std::vector<ClipRect>& only, bool keep, const BaseLayer* base, Changes* changes) {
    if (changes) {
        changes->rects.clear();
        // The reference: every rectangle drawn may have changed.
        if (g_referenceOnly) {
            for (const ClipRect& r : only)
                if (!IsEmpty(r))
                    changes->rects.push_back(r);
            changes = nullptr;
        }
    }
    if (m_commands.empty() && !base) {
        // The states kept for draws that left no command go as well.
        if (!keep && !m_states.empty())
            Clear();
        return;
    }
    m_base = base;
    // A base layer is copied over the whole target, or its rectangles.
    int maxRow = base ? base->target.height : 0;
    for (const Command& c : m_commands)
        maxRow = std::max(maxRow, c.y1);
    int bands = (maxRow + m_bandHeight - 1) / m_bandHeight;
    m_bins.resize(size_t(std::max(bands, 1)));
    for (Bin& b : m_bins) {
        b.commands.clear();
        b.x0.clear();
        b.x1.clear();
        b.y0.clear();
        b.y1.clear();
    }
    const bool boxes = !only.empty();
    for (uint32_t i = 0; i < m_commands.size(); ++i) {
        const Command& c = m_commands[i];
        if (c.y1 <= c.y0)
            continue;
        for (int b = c.y0 / m_bandHeight; b <= (c.y1 - 1) / m_bandHeight; ++b) {
            Bin& bin = m_bins[size_t(b)];
            bin.commands.push_back(i);
            if (boxes) {
                bin.x0.push_back(c.x0);
                bin.x1.push_back(c.x1);
                bin.y0.push_back(c.y0);
                bin.y1.push_back(c.y1);
            }
        }
    }
    m_tasks.clear();
    if (only.empty()) {
        for (int b = 0; b < bands; ++b)
            m_tasks.push_back(Task{b, kWholeTarget});
    } else {
        for (const ClipRect& r : only) {
            if (r.x0 >= r.x1 || r.y0 >= r.y1)
                continue;
            const int last = std::min(bands - 1, (r.y1 - 1) / m_bandHeight);
            for (int b = std::max(r.y0, 0) / m_bandHeight; b <= last; ++b)
                m_tasks.push_back(Task{b, r});
        }
    }
    // A few small rectangles are drawn here: waking the workers would cost
    // more than their pixels.
    int64_t area = 0;
    for (const ClipRect& r : only)
        area += r.x0 < r.x1 && r.y0 < r.y1 ? int64_t(r.x1 - r.x0) * (r.y1 - r.y0) : 0;
    // Changes are watched in a flush of rectangles only.
    m_watched = changes && !only.empty() ? &changes->target : nullptr;
    if (!only.empty() && area <= kMostPixelsDrawnAlone) {
        for (const Task& task : m_tasks)
            RunBand(task.band, task.clip, m_watched ? &changes->rects : nullptr);
        m_base = nullptr;
        m_watched = nullptr;
        if (!keep)
            Clear();
        return;
    }
    if (m_watched) {
        if (m_taskChanges.size() < m_tasks.size())
            m_taskChanges.resize(m_tasks.size());
        for (size_t i = 0; i < m_tasks.size(); ++i)
            m_taskChanges[i].clear();
    }
    const int helpers = only.empty() ? INT32_MAX : int(std::min<int64_t>(INT32_MAX, area / kPixelsPerHelper));
    RunParallel(
        int(m_tasks.size()),
        [](void* self, int task) {
            auto* queue = static_cast<RasterQueue*>(self);
            const Task& t = queue->m_tasks[size_t(task)];
            queue->RunBand(t.band, t.clip, queue->m_watched ? &queue->m_taskChanges[size_t(task)] : nullptr);
        },
        this, helpers);
    if (m_watched)
        for (size_t i = 0; i < m_tasks.size(); ++i)
            changes->rects.insert(changes->rects.end(), m_taskChanges[i].begin(), m_taskChanges[i].end());
    m_base = nullptr;
    m_watched = nullptr;
    if (!keep)
        Clear();
}

void RasterQueue::Discard() {
    if (!m_commands.empty() || !m_states.empty())
        Clear();
}

void RasterQueue::DropCommands() {
    m_commands.clear();
    m_triangles.clear();
    m_fills.clear();
    m_pixels.clear();
    m_lineRecords.clear();
    m_half = HalfQuad{};
}

void RasterQueue::Clear() {
    DropCommands();
    m_states.clear();
    ++generation;
}

} // namespace Orvex::D3D9
