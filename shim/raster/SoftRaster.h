// The software rasterizer behind the drawing device.
//
// Draws are recorded, not drawn: each draw's state is frozen into a
// DrawState (shared by the draws that follow until a state changes), each
// triangle is set up once (fixed-point edges with the top-left rule, integer
// attribute planes) and queued with its target. Flush replays the queue in
// horizontal bands, one band per task, on a small pool of workers: every band
// sees the draws in order, so the pixels are the same for any thread count.
//
// Conventions: row vectors (v' = v x World x View x Projection), y down,
// pixel centres on integer coordinates (a quad must be shifted by -0.5 to map
// texels onto pixels), colours and blending in exact 8-bit arithmetic.
//
// The promise: every specialised loop, and every short cut the queue takes
// (rectangles drawn as spans, commands hidden by an opaque one over them),
// gives exactly the pixels of the general per-pixel loop (ShadePixel), which
// SetRasterReferenceOnly makes the only one.
//
// Where the parts live: the reference pixel rules (PixelRules.cpp), the
// worker pool (WorkerPool.cpp), what a draw state is and which pixels it
// overwrites (StateClassification.cpp), clipping and the set-up of
// triangles, lines and points (PrimitiveSetUp.cpp), the queue and its banded
// replay (RasterQueue.cpp), the specialised span loops (SpanLoops.cpp), the
// image storage and its decoding of compressed levels (Image.cpp). The frame
// log beside them (FrameLog.h) decides which pixels a drawing must draw.
#pragma once

#include "shim/raster/ClipRect.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Orvex::D3D9 {

// A number never handed out before, for Image::version.
uint64_t NextImageVersion();

class FrameLog;

// Pixel storage of a surface or texture level. 32-bit formats are stored as
// pixels directly; A8 and DXT keep their raw bytes and a decoded 32-bit copy
// (refreshed when a lock ends) that the rasterizer reads.
struct Image {
    uint32_t format = 0, usage = 0, pool = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // width x height, BGRA words
    std::vector<uint8_t> raw;     // A8 and DXT only
    int rawPitch = 0;
    bool locked = false;
    bool opaqueAlpha = false; // X8 formats: written pixels carry alpha 255
    // Changes with the pixels (an unlock, a flush that drew into it, a copy):
    // unique over the process, so a new image never takes an old one's number.
    uint64_t version = NextImageVersion();
    // Render targets: what they were last drawn with (FrameLog.h), and
    // where their last drawing changed them (from the version changedFrom;
    // 0: not known).
    std::shared_ptr<FrameLog> frameLog;
    uint64_t changedFrom = 0;
    std::vector<ClipRect> changed;
    // A texture's level, which draws may read: its drawings in part tell
    // the pixels they changed, not only the rectangles they drew.
    bool sampled = false;

    bool IsRaw() const;
    void Decode();
    // Whether every pixel's alpha is 255, worked out once for each version
    // of the contents (a render target's only when its format has no alpha).
    bool AllOpaque() const;

private:
    mutable uint64_t m_opaqueVersion = 0; // the version m_opaque was worked out for
    mutable bool m_opaque = false;
};

// Stage operations reduced for the specialised loops.
enum class TexMode : uint8_t { General, Modulate, TexOnly, DiffuseOnly };
enum class BlendMode : uint8_t { General, Opaque, Alpha, Additive, Premultiplied, AddOne };

struct StageState {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, texCoordIndex, constant;
    uint32_t addressU, addressV, magFilter, minFilter, mipFilter;
    std::shared_ptr<const std::vector<std::shared_ptr<Image>>> texture; // levels, null: none
};

struct DrawState {
    StageState stages[8];
    int stageCount = 0; // stages before the first disabled colour operation
    bool alphaBlend = false, alphaTest = false, lighting = false;
    uint32_t srcBlend = 2, dstBlend = 1, blendOp = 1, alphaFunc = 8, alphaRef = 0;
    uint32_t blendFactor = 0xFFFFFFFF, textureFactor = 0xFFFFFFFF, cull = 3, fill = 3;
    uint32_t litColor = 0; // lighting on: ambient x material ambient + emissive (RGB)
    TexMode texMode = TexMode::General;
    BlendMode blendMode = BlendMode::General;
};

constexpr int kPlaneBits = 24;
struct Plane {
    int64_t a, dx, dy; // value at (px, py) = a + px dx + py dy, 24 fraction bits
    int64_t At(int px, int py) const { return a + px * dx + py * dy; }
};

// One stage's texture coordinates on a triangle, in texels of the chosen level.
// Left unset until the set-up fills it (value-initialise for zeros).
struct StageSampling {
    Plane u, v;
    const Image* level;
    uint32_t filter; // point or linear for this triangle
};

struct Target {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0; // pitch in pixels
    uint32_t alphaOr = 0;
};

// Edge constants of far-reaching triangles exceed 64 bits.
__extension__ typedef __int128 Wide;

struct Triangle;
using SpanFn = void (*)(const Triangle& tri, uint32_t* row, int x0, int x1, int py);
// Rows y0 to y1, columns x0 to x1 of a rectangle (Triangle::rect) at once.
using RectFn = void (*)(const Triangle& tri, int x0, int x1, int y0, int y1);
// One row's pixels x0 to x1 of a triangle.
struct RowSpan {
    int py, x0, x1;
};
// A triangle's spans of a band at once.
using SpansFn = void (*)(const Triangle& tri, const RowSpan* spans, int count);

struct Triangle {
    // The set-up fills every member it uses; the planes of unused stages stay unset.
    Triangle() {}
    int64_t ex[3], ey[3]; // edge i: E(px,py) = ec + px ex + py ey, inside when E + bias >= 0
    Wide ec[3];
    int64_t bias[3];
    bool wide = false; // a vertex lies beyond kNarrowLimit: rows are bounded in 128 bits
    bool rect = false; // two halves of an axis-aligned rectangle: box is the rectangle's pixels
    ClipRect box;
    Plane color[4]; // b, g, r, a in 0..255 units
    StageSampling sampling[8];
    const DrawState* state = nullptr;
    uint32_t flatColor = 0; // BGRA when the colour planes are constant
    uint32_t srcColor = 0;  // the constant source colour of untextured fast loops
    bool flat = false;
    SpanFn span = nullptr;
    RectFn rows = nullptr;   // draws a rectangle's rows where that beats a span per row
    SpansFn spans = nullptr; // draws a small triangle's spans where that beats a span at a time
    Target target;
};

// Everything a pixel needs, for the general loop and for lines and points.
struct PixelInputs {
    int32_t color[4];   // b, g, r, a
    int64_t u[8], v[8]; // per stage, texel units with 24 fraction bits
};

// General per-pixel path: the reference every specialised loop must match.
// Answers false when the alpha test rejects the pixel.
bool ShadePixel(const DrawState& state, const StageSampling* sampling, const PixelInputs& in, uint32_t& dst,
                uint32_t alphaOr);

// Exact round(a * b / 255) for bytes.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Bilinear mix of four texels with 8-bit weights, exact in integers.
inline uint32_t BilinearMix(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fu, uint32_t fv) {
    uint32_t out = 0;
    for (int i = 0; i < 32; i += 8) {
        uint32_t top = ((c00 >> i) & 0xFF) * (256 - fu) + ((c10 >> i) & 0xFF) * fu;
        uint32_t bottom = ((c01 >> i) & 0xFF) * (256 - fu) + ((c11 >> i) & 0xFF) * fu;
        out |= ((top * (256 - fv) + bottom * fv + 32768) >> 16) << i;
    }
    return out;
}

uint32_t SampleTexel(const Image& level, uint32_t addressU, uint32_t addressV, uint32_t filter, int64_t u, int64_t v);
// The four texels a linear sample mixes, the one at texel (tx, ty) first, then
// its right, lower and lower right neighbours, each placed by its addressing
// mode (0 beyond a border).
void TexelQuad(const Image& level, uint32_t addressU, uint32_t addressV, int64_t tx, int64_t ty, uint32_t* quad);

// Fills DrawState::texMode, blendMode and stageCount from the stage states.
void ClassifyState(DrawState& state);
// Picks the span loop for a set-up triangle.
SpanFn ChooseSpan(Triangle& tri, bool referenceOnly);
SpanFn GeneralSpan();

// DXT blocks to BGRA words; the destination is width x height.
void DecodeDxt(uint32_t format, const uint8_t* blocks, int blockPitch, int width, int height, uint32_t* out);

struct ScreenVertex {
    double x, y;       // screen position, pixel centres on integers
    double color[4];   // b, g, r, a
    double u[8], v[8]; // texture coordinates by texture-coordinate set
};

// The pixels a triangle list drawn with state overwrites whatever the
// target held: those of its axis-aligned quads (two triangles halving a
// rectangle, neither culled) where no pixel lets the target's through (no
// alpha test; blending off, or weighing the source one and the target zero
// at the alpha the stages give every pixel: the vertices' alpha and opaque
// textures sampled within their edges). Quads that tile a larger rectangle
// give it, others the largest of them; empty when there is none. Within
// clip.
ClipRect OverwrittenRect(const DrawState& state, const ScreenVertex* v, uint32_t count, const ClipRect& clip);

struct Command {
    enum Kind : uint8_t { Tri, Fill, Pixel } kind = Tri;
    // An opaque fill or rectangle, which may hide the commands before it.
    bool mayHide = false;
    uint32_t index = 0; // into the triangle list, or the fill / pixel list
    uint32_t count = 1; // pixels of a line
    int y0 = 0, y1 = 0; // rows touched
    // Columns touched (a band's commands are passed over by a rectangle
    // beside them without reading their set-up).
    int x0 = INT32_MIN, x1 = INT32_MAX;
};

struct FillRect {
    Target target;
    ClipRect rect;
    uint32_t color;
};

struct PointPixel {
    Target target;
    int x, y;
    const DrawState* state;
    PixelInputs in;
    const StageSampling* sampling; // into the owning line record
};

struct LineRecord {
    StageSampling sampling[8];
};

// The queue of one device, drawn by Flush.
class RasterQueue {
public:
    RasterQueue();
    ~RasterQueue();
    const DrawState* Keep(std::unique_ptr<DrawState> state);
    void AddTriangle(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex* v,
                     uint32_t texCoordSets);
    void AddLine(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex& a,
                 const ScreenVertex& b, uint32_t texCoordSets);
    void AddPoint(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex& a,
                  uint32_t texCoordSets);
    void AddFill(const Target& target, const ClipRect& rect, uint32_t color);
    bool Empty() const { return m_commands.empty(); }
    uint32_t CommandCount() const { return uint32_t(m_commands.size()); }
    // The triangles queued next are not joined with those before (the
    // boundary of a base layer).
    void Separate() { m_half = HalfQuad{}; }
    // The bottom layers of a drawing kept apart (a target-sized copy with the
    // target's pitch): a flush either keeps in pixels what the commands
    // before `command` left in the target (make; a whole flush), or starts
    // each rectangle it draws from those pixels and draws only the commands
    // from `command` on.
    struct BaseLayer {
        uint32_t* pixels = nullptr;
        Target target;
        uint32_t command = 0;
        bool make = false;
    };
    // What a flush of rectangles changed in the target its commands draw
    // into: the pixels that now differ from those it held before, as
    // rectangles within those drawn, apart from one another. The reference
    // loop (SetRasterReferenceOnly) gives the rectangles drawn.
    struct Changes {
        Target target;
        std::vector<ClipRect> rects;
    };
    // Draws the queue; with rectangles only their pixels (they must not
    // overlap), each exactly as a whole flush would draw it, and with
    // changes where their pixels changed. Kept, the queue can be drawn again.
    void Flush(const std::vector<ClipRect>& only = {}, bool keep = false, const BaseLayer* base = nullptr,
               Changes* changes = nullptr);
    // Forgets the queue undrawn.
    void Discard();
    // Drops the commands queued (drawn or not), keeping the states the draws
    // waiting to be queued point at.
    void DropCommands();
    // Moves on at every flush: kept state pointers are void after it.
    uint64_t generation = 0;

private:
    // Draws the band's part of clip; with changed, appends where the pixels
    // of the target watched changed.
    void RunBand(int band, const ClipRect& clip, std::vector<ClipRect>* changed);
    void DrawBand(int band, const ClipRect& clip);
    void RunCommands(const uint32_t* commands, size_t count, int by0, int by1, const ClipRect& clip);
    struct Bin;
    // The commands of bin whose boxes meet r, in order.
    static void PickMeeting(const Bin& bin, const ClipRect& r, std::vector<uint32_t>& picked);
    // The pixels of the target whose earlier commands cmd hides in rows y0
    // to y1 of clip, else null.
    const uint32_t* Hides(const Command& cmd, int y0, int y1, const ClipRect& clip) const;
    // The target whose pixels in covered an opaque fill or rectangle
    // overwrites, whatever they held; null when cmd is none.
    const Target* Overwrites(const Command& cmd, ClipRect& covered) const;
    const uint32_t* TargetPixels(const Command& cmd) const;
    void Clear();
    void SetUpSampling(const DrawState& state, const ScreenVertex* const* v, int count, uint32_t texCoordSets,
                       const double* grad, StageSampling* out) const;
    void SetUpTriangle(const DrawState* state, const Target& target, const ClipRect& clip, const int64_t* X,
                       const int64_t* Y, const ScreenVertex* const* attrV, const double* attrPos,
                       uint32_t texCoordSets);
    bool MergeHalves(Triangle& t, const int64_t* X, const int64_t* Y, const ClipRect& clip);
    void AddLineSnapped(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex& a,
                        const ScreenVertex& b, const double* ends, uint32_t texCoordSets);

    std::vector<Command> m_commands;
    std::vector<Triangle> m_triangles;
    std::vector<FillRect> m_fills;
    std::vector<PointPixel> m_pixels;
    std::vector<std::unique_ptr<LineRecord>> m_lineRecords;
    std::vector<std::unique_ptr<DrawState>> m_states;
    // A band's commands in order; in a drawing of rectangles also their
    // columns and rows, from which each rectangle picks those that meet it
    // (a few sparks' rectangles among many commands in their bands).
    struct Bin {
        std::vector<uint32_t> commands;
        std::vector<int> x0, x1, y0, y1;
    };
    std::vector<Bin> m_bins;
    struct Task {
        int band;
        ClipRect clip;
    };
    std::vector<Task> m_tasks;
    std::vector<std::vector<ClipRect>> m_taskChanges; // a task's changed rectangles, when drawn on the pool
    const BaseLayer* m_base = nullptr;                // during a flush
    const Target* m_watched = nullptr;                // during a flush that gives its changes
    struct HalfQuad {                                 // the newest triangle, when it is half an axis-aligned rectangle
        uint32_t triangle = ~0u;
        int missing = -1; // its rectangle's corner it lacks: (x is right) + 2 (y is bottom)
        int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ClipRect clip;
    } m_half;
    int m_bandHeight = 32;
};

// The worker pool; Run calls job(i) for i below count, spread over the
// caller and at most `helpers` workers (at least those that are awake).
void RunParallel(int count, void (*job)(void* context, int index), void* context, int helpers = INT32_MAX);

} // namespace Orvex::D3D9
