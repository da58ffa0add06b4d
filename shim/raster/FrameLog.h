// What a render target (a swap chain's back buffer, a render texture) was
// last drawn with.
//
// Every draw into a render target leaves a record: a digest of everything its
// pixels depend on (its state, the contents' versions of the textures it
// samples, its vertices after the vertex stage, its target and clip) and the
// rectangle of pixels it may touch. When the queue is drawn (at a present, or
// when the device moves on to another target) the target's records are
// compared with those of its last drawing: the same records in the same
// order draw the same pixels, so they are not drawn at all and the target's
// contents keep their version; where records differ, only the rectangles
// those records touch (before and after) are drawn again: each record that
// differs from the one in its place when the count stayed, else those left
// over once the same records are matched in order (a draw that came or
// went). A draw of many parts apart (a particle system's sparks) names the
// rectangles of its parts, which are drawn in place of its whole bounds. A
// draw that stayed and overwrites its pixels whatever lay under them (a
// fill, an opaque quad: FrameDraw::cover) hides the changes of the draws
// before it there: those pixels are not drawn (a waving banner under a
// dialog's panel). The comparison holds for drawings that do not depend on
// what the target held before them: each draw lies in a rectangle filled
// (cleared) earlier in the same drawing, no draw samples the target itself,
// and the target was not changed otherwise since.
//
// The bottom layers that stay while a few draws above them change (a
// menu's background and movie under its sparks) are kept apart: a copy of
// the target as its first draws left it, taken while a drawing is drawn
// whole. A later drawing that begins with the same draws (or with draws
// changed only where a later one of them hides them) then starts each
// changed rectangle from that copy and draws only the draws after them. The
// copy is only kept where those first draws fill the whole target first, so
// the pixels they leave depend on nothing else, and where they draw at least
// the target's area over that fill: one picture over the whole target (a
// menu's background, filtered as it is scaled) costs more to draw again in
// each changed rectangle than the copy of its pixels.
//
// The records are made as the device takes its draws (FrameRecords.h); the
// frame comparison (FrameCompare.cpp, SetFrameCompare) checks that what a
// log leaves out or takes from its kept layers holds the pixels of the same
// drawing drawn whole.
#pragma once

#include "shim/raster/SoftRaster.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Orvex::D3D9 {

enum class FrameOutcome : uint8_t;

// A 64-bit digest of a stream of words.
class FrameDigest {
public:
    void Add(uint64_t word) {
        m_hash ^= word * kMulA;
        m_hash = ((m_hash << 31) | (m_hash >> 33)) * kMulB;
    }
    void Add(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(const ClipRect& r) {
        Add((uint64_t(uint32_t(r.x0)) << 32) | uint32_t(r.y0));
        Add((uint64_t(uint32_t(r.x1)) << 32) | uint32_t(r.y1));
    }
    uint64_t Value() const {
        uint64_t h = m_hash;
        h ^= h >> 33;
        h *= kMulA;
        h ^= h >> 29;
        return h;
    }

private:
    static constexpr uint64_t kMulA = 0x9E3779B97F4A7C15ull, kMulB = 0xC2B2AE3D27D4EB4Full;
    uint64_t m_hash = 0x27D4EB2F165667C5ull;
};

struct FrameDraw {
    uint64_t digest = 0;
    ClipRect bounds;   // the pixels the draw may change, inside its target
    bool fill = false; // every pixel of bounds overwritten with one colour
    // Pixels the draw overwrites whatever the target held (a fill's bounds,
    // an opaque quad's interior): a change of the draws before it there
    // does not show while it stays.
    ClipRect cover;
    // A draw of a render target's contents (a picture drawn first into a
    // texture): its digest without that texture's version, the texture and
    // its version, and where its texels land on the target (x = m0 s + m1 t
    // + m2, y = m3 s + m4 t + m5 for texel coordinates s, t), so a change in
    // part of the texture changes only part of the draw.
    const Image* source = nullptr;
    uint64_t sourceVersion = 0;
    uint64_t shape = 0;
    double texelToTarget[6] = {};
    // A picture copied texel for pixel: the map moves texels by whole pixels
    // (k), give or take less than the rasterizer's finest filter weight at
    // every vertex, so pixel x reads texel x - k, with bilinear filtering
    // also the texel before it, and no other.
    bool texelsOnPixels = false;
    // A draw of many parts lying apart (a particle system's sparks, drawn at
    // once): the rectangles of its parts, kept by its log, so that a change
    // of the draw redraws those and not the whole of its bounds.
    uint32_t firstPiece = 0, pieceCount = 0;
};

// The rectangles a triangle list touches, a pair of triangles (a quad) at a
// time, neighbours joined where that adds little; empty when one rectangle
// (its bounds) says as much, or the parts are too many to be worth keeping.
// Each lies within bounds, the draw's own; filled: the triangles are filled
// (PixelsReached).
void DrawPieces(const ScreenVertex* v, uint32_t count, bool filled, const ClipRect& bounds,
                std::vector<ClipRect>& pieces);
// The pixels a draw whose vertices lie in [x0, x1] x [y0, y1] may change,
// within `within`: those of filled triangles, or of lines or points (a
// pixel's margin more); the coordinates finite and within reason.
ClipRect PixelsReached(double x0, double y0, double x1, double y1, bool filled, const ClipRect& within);

// A draw that stayed from one drawing to the next, at its place in its
// drawing, and the pixels it overwrites (FrameDraw::cover).
struct FrameOccluder {
    size_t index;
    ClipRect cover;
};

// A floor under the area a list of rectangles covers, kept as rectangles
// come: the cells of a grid over the target that one rectangle covers
// whole. Once the floor passes a share of the target, their union does, and
// so does any merge of them (MergeDamage), which covers at least the union.
class CoverageFloor {
public:
    void Reset(int width, int height);
    // Marks the cells rects[from...] cover whole.
    void Mark(const std::vector<ClipRect>& rects, size_t from);
    // Unmarks the cells r meets.
    void Unmark(const ClipRect& r);
    // Whether the cells marked cover more than numerator / denominator of
    // area.
    bool Exceeds(int64_t area, int64_t numerator, int64_t denominator) const {
        return m_cells * kCell * kCell * denominator > area * numerator;
    }

private:
    // Calls change(word, mask) for the words of cell columns cx0 to cx1 in
    // rows cy0 to cy1 (all within the grid).
    template <class Change>
    void EachWord(int cx0, int cx1, int cy0, int cy1, Change change);
    static constexpr int kCell = 16;
    int m_columns = 0, m_rows = 0, m_words = 0;
    std::vector<uint64_t> m_bits;
    int64_t m_cells = 0;
};

class FrameLog {
public:
    explicit FrameLog(const Image* target) : m_target(target) {}
    const Image* Target() const { return m_target; }

    void Add(const FrameDraw& draw, const std::vector<ClipRect>* pieces = nullptr);
    // Whether the drawing recorded so far may be compared with the next
    // (every draw in a rectangle it filled first) and may yet be drawn in
    // part: once not, it is drawn whole and its draws need no records. A
    // drawing whose draws so far, compared in their places with the last
    // drawing's, changed more than a drawing in part redraws is drawn
    // whole as well (a picture over the whole target that moved).
    bool Comparable() const { return m_selfContained; }
    // A draw of the drawing reads the target itself (samples it): its pixels
    // depend on what the target held, so the drawing is drawn whole and is
    // compared with no other.
    void ReadsTarget() { m_selfContained = false; }
    // How the draws recorded since the last drawing reach the target, whose
    // contents' version is targetVersion; damage gets the rectangles to draw
    // of a partial drawing (disjoint).
    FrameOutcome Plan(uint64_t targetVersion, std::vector<ClipRect>& damage) const;
    // The draws recorded so far were drawn (or found drawn); the target's
    // contents' version is now targetVersion.
    void Drawn(uint64_t targetVersion);
    // The next drawing is drawn whole (and the base is made again).
    void Invalidate() {
        m_shownValid = false;
        m_baseDraws.clear();
    }

    // How a drawing uses the bottom layers kept apart: the first `draws`
    // draws come from the base (pixels), copied into each rectangle drawn,
    // or, with make, the base is taken from the target after them.
    struct BasePlan {
        size_t draws = 0; // 0: no base
        bool make = false;
        uint32_t* pixels = nullptr;
    };
    // After Plan: how the drawing about to be drawn uses the base; it may
    // turn a partial drawing into a whole one that makes the base (damage
    // then cleared), and gives a whole drawing that starts from the base the
    // target's rectangle as its damage.
    BasePlan PlanBase(FrameOutcome& outcome, std::vector<ClipRect>& damage);
    size_t DrawCount() const { return m_drawing.size(); }

    // Frame comparison (SetFrameCompare): the target as drawings drawn whole
    // left it, when its contents' version was wholeVersion.
    std::vector<uint32_t> whole;
    uint64_t wholeVersion = 0;

private:
    // A draw of parts before and after (a particle system's sparks), the
    // parts taken in their order: the two places of each, or their union,
    // into damage; false unless both name their parts.
    bool AddMovedPieces(const FrameDraw& was, const FrameDraw& now, std::vector<ClipRect>& damage) const;
    // Compares the draw about to be added with the last drawing's in its
    // place; false once the draws that differ so far touch more of the
    // target than a drawing in part redraws.
    bool GaugeChange(const FrameDraw& draw, const std::vector<ClipRect>* pieces);
    // Whether the base holds this drawing's first draws.
    bool BaseHolds() const;
    // Whether the first `layers` draws fill the whole target first and then
    // draw at least its area over it.
    bool WorthABase(size_t layers) const;
    // The rectangles a changed draw redraws: its pieces, else its bounds,
    // less the pixels covered by the draws after it (index) that stayed.
    void AddDamage(const FrameDraw& draw, size_t index, const std::vector<ClipRect>& pieces,
                   const std::vector<FrameOccluder>& occluders, std::vector<ClipRect>& damage) const;

    const Image* m_target;
    std::vector<FrameDraw> m_drawing, m_shownDraws;
    std::vector<ClipRect> m_drawingPieces, m_shownPieces;
    // Plan's scratch: the draws left over when matched in order, whether
    // each draw of either drawing stayed, the covers of those that did.
    mutable std::vector<size_t> m_unmatchedShown, m_unmatchedDrawing;
    mutable std::vector<char> m_stayedShown, m_stayedDrawing;
    mutable std::vector<FrameOccluder> m_occludersShown, m_occludersDrawing;
    mutable std::vector<ClipRect> m_hideScratch;
    mutable CoverageFloor m_floor;
    std::vector<ClipRect> m_cleared; // the fills of the frame so far
    bool m_selfContained = true;     // every draw so far lies in one of them
    // The drawing so far against the last one in place: the last one's draw
    // that stands where the next draw does (a draw that came or went moves
    // it by one), and a floor under what the draws that differ touched.
    std::ptrdiff_t m_shownOffset = 0;
    CoverageFloor m_changed;
    bool m_gaveUp = false; // changed too much: drawn whole, its base kept
    bool m_shownValid = false;
    uint64_t m_shownVersion = 0;
    mutable size_t m_samePrefix = 0; // Plan: the leading draws that leave the last drawing's pixels
    size_t m_layers = 0;             // the leading draws that stayed in the last drawing in part
    std::vector<uint32_t> m_base;    // the target after m_baseDraws
    std::vector<FrameDraw> m_baseDraws;
    int m_baseMisses = 0;                        // drawings in part since the base last held (or was made)
    int m_missesBeforeBase = 8;                  // such drawings before one is drawn whole to make a base
    int m_baseIdle = 0;                          // drawings since the base was last used
    bool m_baseMade = false, m_baseUsed = false; // the last base made was used since
};

// Merges rectangles into disjoint ones covering them (touching or nearly
// touching ones become one); answers the area covered.
int64_t MergeDamage(std::vector<ClipRect>& rects, int width, int height);

// Counts a present by its outcome (GetFrameCounts) and tells the frame hook.
void CountFrame(FrameOutcome outcome);
void ReportFrame(FrameOutcome outcome);
// Moves on at every RedrawPresentedFrames.
uint64_t RedrawEpoch();

// The frame comparison (SetFrameCompare), around a flush of the queue that
// holds a drawing of target: DrawWhole draws the queue whole (kept for the
// flush) over the log's copy of the target as drawings drawn whole left it,
// pixels its scratch, leaving the target as it was; CompareWhole, after the
// flush, reports a target that differs from that copy and takes the copy
// again from it.
void DrawWhole(RasterQueue& queue, Image& target, FrameLog& log, std::vector<uint32_t>& pixels);
void CompareWhole(Image& target, FrameLog& log);

} // namespace Orvex::D3D9
