// Set-up: how a triangle, line or point becomes commands of the queue.
// Triangles are snapped to 1/256 pixel, clipped to the guard band where
// they reach beyond it, given edge functions with the top-left fill rule and
// exact attribute planes, and the two halves of an axis-aligned quad are
// joined into one rectangle; lines and points become the pixels they light,
// each with the inputs the general loop needs. The promises: triangles that
// share an edge give each pixel on it to one of them, a triangle far beyond
// the target covers exactly the pixels an exact rasterizer gives, and a
// rectangle joined from two halves covers exactly the pixels the two would.
#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/PixelRules.h"
#include "shim/raster/RasterMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvex::D3D9 {
namespace PrimitiveSetUpCpp {
namespace {

using namespace RasterMath;
using namespace PixelRules;

struct Point2 {
    double x, y;
};

// Where the segment from an inside point to an outside one crosses the
// guard band's side coordinate(axis) = side x kGuardBand; interpolated from
// the inside end, where the precision is.
Point2 CrossBand(const Point2& from, const Point2& to, int axis, double side) {
    const double f = axis == 0 ? from.x : from.y, g = axis == 0 ? to.x : to.y;
    const double t = (side * kGuardBand - f) / (g - f);
    Point2 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    (axis == 0 ? p.x : p.y) = side * kGuardBand;
    return p;
}

bool InBand(const Point2& p, int axis, double side) { return (axis == 0 ? p.x : p.y) * side <= kGuardBand; }

// Clips a convex polygon to one side of the guard band.
int ClipToBand(const Point2* in, int n, Point2* out, int axis, double side) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Point2& a = in[i];
        const Point2& b = in[(i + 1) % n];
        const bool ia = InBand(a, axis, side), ib = InBand(b, axis, side);
        if (ia)
            out[count++] = a;
        if (ia != ib)
            out[count++] = ia ? CrossBand(a, b, axis, side) : CrossBand(b, a, axis, side);
    }
    return count;
}

bool SamePlane(const Plane& a, const Plane& b) { return a.a == b.a && a.dx == b.dx && a.dy == b.dy; }

// Whether two set-up triangles shade every pixel alike.
bool SameShading(const Triangle& a, const Triangle& b) {
    if (a.state != b.state || a.span != b.span || a.flat != b.flat || a.flatColor != b.flatColor ||
        a.srcColor != b.srcColor || a.target.pixels != b.target.pixels || a.target.pitch != b.target.pitch ||
        a.target.alphaOr != b.target.alphaOr)
        return false;
    for (int c = 0; c < 4; ++c)
        if (!SamePlane(a.color[c], b.color[c]))
            return false;
    for (int s = 0; s < a.state->stageCount; ++s) {
        const StageSampling &x = a.sampling[s], &y = b.sampling[s];
        if (x.level != y.level || (x.level && (x.filter != y.filter || !SamePlane(x.u, y.u) || !SamePlane(x.v, y.v))))
            return false;
    }
    return true;
}

PixelInputs InputsAt(const ScreenVertex& a, const ScreenVertex& b, double t, const DrawState& state,
                     const StageSampling* sampling, uint32_t texCoordSets) {
    PixelInputs in{};
    for (int c = 0; c < 4; ++c)
        in.color[c] = int32_t(std::clamp(std::floor(a.color[c] + (b.color[c] - a.color[c]) * t + 0.5), 0.0, 255.0));
    for (int s = 0; s < state.stageCount; ++s) {
        if (!sampling[s].level)
            continue;
        uint32_t set = state.stages[s].texCoordIndex & 0xFFFF;
        if (set >= texCoordSets)
            continue;
        double u = a.u[set] + (b.u[set] - a.u[set]) * t;
        double v = a.v[set] + (b.v[set] - a.v[set]) * t;
        in.u[s] = Quantize(u * sampling[s].level->width);
        in.v[s] = Quantize(v * sampling[s].level->height);
    }
    return in;
}

} // namespace
} // namespace PrimitiveSetUpCpp

using namespace PrimitiveSetUpCpp;

void RasterQueue::SetUpSampling(const DrawState& state, const ScreenVertex* const* v, int count, uint32_t texCoordSets,
                                const double* pos, StageSampling* out) const {
    // pos: x0, y0, x1, y1, x2, y2 of a triangle (count 3), else unused
    PlaneSolver solver{};
    bool solved = count == 3 && solver.Init(std::array<double, 3>{pos[0], pos[2], pos[4]}.data(),
                                            std::array<double, 3>{pos[1], pos[3], pos[5]}.data());
    for (int s = 0; s < state.stageCount; ++s) {
        const StageState& st = state.stages[s];
        StageSampling& smp = out[s];
        smp = StageSampling{};
        if (!st.texture || st.texture->empty())
            continue;
        uint32_t set = st.texCoordIndex & 0xFFFF;
        double us[3] = {0, 0, 0}, vs[3] = {0, 0, 0};
        if (set < texCoordSets)
            for (int i = 0; i < count; ++i) {
                us[i] = v[i]->u[set];
                vs[i] = v[i]->v[set];
            }
        const auto& levels = *st.texture;
        const Image& base = *levels[0];
        size_t level = 0;
        uint32_t filter = st.magFilter;
        if (solved) {
            double bu, cu, bv, cv;
            solver.Gradient(us[0] * base.width, us[1] * base.width, us[2] * base.width, bu, cu);
            solver.Gradient(vs[0] * base.height, vs[1] * base.height, vs[2] * base.height, bv, cv);
            const double rho2 = std::max(bu * bu + bv * bv, cu * cu + cv * cv);
            if (rho2 > 1.0) {
                filter = st.minFilter;
                if (st.mipFilter != TexFilter::None && levels.size() > 1)
                    level = std::min(levels.size() - 1, size_t(std::floor(0.5 * std::log2(rho2) + 0.5)));
            }
        }
        smp.level = levels[level].get();
        smp.filter = filter >= TexFilter::Linear ? TexFilter::Linear : TexFilter::Point;
        double w = smp.level->width, h = smp.level->height;
        if (solved) {
            smp.u = solver.Make(us[0] * w, us[1] * w, us[2] * w);
            smp.v = solver.Make(vs[0] * h, vs[1] * h, vs[2] * h);
        }
    }
}

void RasterQueue::AddTriangle(const DrawState* state, const Target& target, const ClipRect& clip,
                              const ScreenVertex* vin, uint32_t texCoordSets) {
    const ScreenVertex* v[3] = {&vin[0], &vin[1], &vin[2]};
    bool inBand = true;
    for (int i = 0; i < 3; ++i) {
        // A position that is not a number has no pixels (the device marks vertices behind the eye so).
        if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y))
            return;
        inBand = inBand && std::fabs(v[i]->x) <= kGuardBand && std::fabs(v[i]->y) <= kGuardBand;
    }
    if (inBand) {
        int64_t X[3], Y[3];
        double pos[6];
        for (int i = 0; i < 3; ++i) {
            X[i] = Snap(v[i]->x);
            Y[i] = Snap(v[i]->y);
            pos[2 * i] = double(X[i]) / kSubPixel;
            pos[2 * i + 1] = double(Y[i]) / kSubPixel;
        }
        SetUpTriangle(state, target, clip, X, Y, v, pos, texCoordSets);
        return;
    }

    // Beyond the guard band: the part inside it, cut into a fan. The pieces
    // share their snapped corners, so the fill rule gives every pixel to one
    // piece; their colours and texture coordinates come from the whole triangle.
    const double area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
    if (!(area != 0) || (state->cull == Cull::CCW && area < 0) || (state->cull == Cull::CW && area > 0))
        return;
    Point2 a[8], b[8];
    for (int i = 0; i < 3; ++i)
        a[i] = Point2{v[i]->x, v[i]->y};
    int n = 3;
    n = ClipToBand(a, n, b, 0, 1);
    n = ClipToBand(b, n, a, 0, -1);
    n = ClipToBand(a, n, b, 1, 1);
    n = ClipToBand(b, n, a, 1, -1);
    if (n < 3)
        return;
    int64_t PX[8], PY[8];
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(a[i].x) || !std::isfinite(a[i].y))
            return;
        PX[i] = Snap(std::clamp(a[i].x, -kGuardBand, kGuardBand));
        PY[i] = Snap(std::clamp(a[i].y, -kGuardBand, kGuardBand));
    }
    const double pos[6] = {v[0]->x, v[0]->y, v[1]->x, v[1]->y, v[2]->x, v[2]->y};
    for (int i = 1; i + 1 < n; ++i) {
        // The pieces keep the whole triangle's winding.
        const int64_t X[3] = {PX[0], PX[i], PX[i + 1]}, Y[3] = {PY[0], PY[i], PY[i + 1]};
        SetUpTriangle(state, target, clip, X, Y, v, pos, texCoordSets);
    }
}

// X, Y: the covered triangle in 1/256 pixels; attrV and attrPos: the vertices
// its colours and texture coordinates are interpolated between.
void RasterQueue::SetUpTriangle(const DrawState* state, const Target& target, const ClipRect& clip, const int64_t* Xin,
                                const int64_t* Yin, const ScreenVertex* const* attrV, const double* attrPos,
                                uint32_t texCoordSets) {
    int64_t X[3] = {Xin[0], Xin[1], Xin[2]}, Y[3] = {Yin[0], Yin[1], Yin[2]};
    const ScreenVertex* v[3] = {attrV[0], attrV[1], attrV[2]};
    double pos[6];
    std::copy(attrPos, attrPos + 6, pos);
    const Wide area = Wide(X[1] - X[0]) * (Y[2] - Y[0]) - Wide(X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return;
    // Positive area is clockwise on screen (y down).
    if ((state->cull == Cull::CCW && area < 0) || (state->cull == Cull::CW && area > 0))
        return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(pos[2], pos[4]);
        std::swap(pos[3], pos[5]);
    }

    Triangle& t = m_triangles.emplace_back();
    t.state = state;
    t.flatColor = 0;
    t.srcColor = 0;
    t.target = target;
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    t.box.x0 = int(std::max<int64_t>(clip.x0, CeilDiv(minX, kSubPixel)));
    t.box.x1 = int(std::min<int64_t>(clip.x1, FloorDiv<int64_t>(maxX, kSubPixel) + 1));
    t.box.y0 = int(std::max<int64_t>(clip.y0, CeilDiv(minY, kSubPixel)));
    t.box.y1 = int(std::min<int64_t>(clip.y1, FloorDiv<int64_t>(maxY, kSubPixel) + 1));
    if (t.box.x0 >= t.box.x1 || t.box.y0 >= t.box.y1) {
        m_triangles.pop_back();
        return;
    }

    constexpr int64_t narrow = int64_t(kNarrowLimit) * kSubPixel;
    t.wide = false;
    for (int i = 0; i < 3; ++i)
        t.wide = t.wide || X[i] <= -narrow || X[i] >= narrow || Y[i] <= -narrow || Y[i] >= narrow;
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
        t.ex[i] = -dy * kSubPixel;
        t.ey[i] = dx * kSubPixel;
        t.ec[i] = -Wide(dx) * Y[a] + Wide(dy) * X[a];
        bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        t.bias[i] = topLeft ? 0 : -1;
    }

    PlaneSolver solver{};
    solver.Init(std::array<double, 3>{pos[0], pos[2], pos[4]}.data(),
                std::array<double, 3>{pos[1], pos[3], pos[5]}.data());
    t.flat = true;
    for (int c = 0; c < 4; ++c) {
        const double c0 = v[0]->color[c];
        if (c0 == v[1]->color[c] && c0 == v[2]->color[c])
            t.color[c] = Plane{Quantize(c0), 0, 0}; // what the solver gives, sooner
        else
            t.color[c] = solver.Make(c0, v[1]->color[c], v[2]->color[c]);
        if (t.color[c].dx != 0 || t.color[c].dy != 0)
            t.flat = false;
    }
    if (t.flat) {
        for (int c = 0; c < 4; ++c)
            t.flatColor |= ColorAt(t.color[c], 0, 0) << (8 * c);
    }
    SetUpSampling(*state, v, 3, texCoordSets, pos, t.sampling);
    t.span = ChooseSpan(t, g_referenceOnly);
    if (!g_referenceOnly && !t.wide && MergeHalves(t, X, Y, clip)) {
        m_triangles.pop_back();
        return;
    }

    Command cmd;
    cmd.kind = Command::Tri;
    cmd.index = uint32_t(m_triangles.size() - 1);
    cmd.y0 = t.box.y0;
    cmd.y1 = t.box.y1;
    cmd.x0 = t.box.x0;
    cmd.x1 = t.box.x1;
    m_commands.push_back(cmd);
}

// Quads of a 2D layer come as two triangles halving an axis-aligned
// rectangle along a diagonal. The fill rule gives each pixel on the diagonal
// to one of them, so together they cover the rectangle's pixels (left and
// top edges in, right and bottom out): drawn as one, each row is one span
// and no edges are stepped. t is the newest triangle, X and Y its corners.
bool RasterQueue::MergeHalves(Triangle& t, const int64_t* X, const int64_t* Y, const ClipRect& clip) {
    const int64_t x0 = std::min({X[0], X[1], X[2]}), x1 = std::max({X[0], X[1], X[2]});
    const int64_t y0 = std::min({Y[0], Y[1], Y[2]}), y1 = std::max({Y[0], Y[1], Y[2]});
    int corners = 0; // bit (x == x1) + 2 (y == y1) for each corner present
    for (int i = 0; i < 3; ++i) {
        if ((X[i] != x0 && X[i] != x1) || (Y[i] != y0 && Y[i] != y1))
            corners = -1;
        else if (corners >= 0)
            corners |= 1 << ((X[i] == x1 ? 1 : 0) + (Y[i] == y1 ? 2 : 0));
    }
    const int missing = corners == 7 ? 3 : corners == 11 ? 2 : corners == 13 ? 1 : corners == 14 ? 0 : -1;
    const uint32_t index = uint32_t(m_triangles.size() - 1);
    HalfQuad& h = m_half;
    if (missing >= 0 && h.triangle + 1 == index && h.missing + missing == 3 && h.x0 == x0 && h.x1 == x1 && h.y0 == y0 &&
        h.y1 == y1 && h.clip.x0 == clip.x0 && h.clip.y0 == clip.y0 && h.clip.x1 == clip.x1 && h.clip.y1 == clip.y1 &&
        !m_commands.empty() && m_commands.back().kind == Command::Tri && m_commands.back().index == h.triangle &&
        SameShading(m_triangles[h.triangle], t)) {
        Triangle& whole = m_triangles[h.triangle];
        whole.rect = true;
        whole.box.x0 = int(std::max<int64_t>(clip.x0, CeilDiv(x0, kSubPixel)));
        whole.box.x1 = int(std::min<int64_t>(clip.x1, CeilDiv(x1, kSubPixel)));
        whole.box.y0 = int(std::max<int64_t>(clip.y0, CeilDiv(y0, kSubPixel)));
        whole.box.y1 = int(std::min<int64_t>(clip.y1, CeilDiv(y1, kSubPixel)));
        Command& cmd = m_commands.back();
        cmd.y0 = whole.box.y0;
        cmd.y1 = std::max(whole.box.y0, whole.box.y1);
        cmd.x0 = whole.box.x0;
        cmd.x1 = whole.box.x1;
        cmd.mayHide = whole.state->blendMode == BlendMode::Opaque && !whole.state->alphaTest;
        h = HalfQuad{};
        return true;
    }
    h = HalfQuad{missing >= 0 ? index : ~0u, missing, x0, y0, x1, y1, clip};
    return false;
}

void RasterQueue::AddLine(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex& a,
                          const ScreenVertex& b, uint32_t texCoordSets) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    // The part inside the guard band gives the pixels; the whole line the colours.
    Point2 p[2] = {{a.x, a.y}, {b.x, b.y}};
    for (int axis = 0; axis < 2; ++axis)
        for (double side : {1.0, -1.0}) {
            const bool i0 = InBand(p[0], axis, side), i1 = InBand(p[1], axis, side);
            if (!i0 && !i1)
                return; // wholly beyond the band
            if (!i0)
                p[0] = CrossBand(p[1], p[0], axis, side);
            else if (!i1)
                p[1] = CrossBand(p[0], p[1], axis, side);
        }
    double ends[4];
    for (int i = 0; i < 2; ++i) {
        ends[2 * i] = std::clamp(p[i].x, -kGuardBand, kGuardBand);
        ends[2 * i + 1] = std::clamp(p[i].y, -kGuardBand, kGuardBand);
    }
    if (!std::isfinite(ends[0] + ends[1] + ends[2] + ends[3]))
        return;
    AddLineSnapped(state, target, clip, a, b, ends, texCoordSets);
}

// ends: x0, y0, x1, y1 of the covered part (inside the guard band) of the line a b.
void RasterQueue::AddLineSnapped(const DrawState* state, const Target& target, const ClipRect& clip,
                                 const ScreenVertex& a, const ScreenVertex& b, const double* ends,
                                 uint32_t texCoordSets) {
    const int64_t X0 = Snap(ends[0]), Y0 = Snap(ends[1]), X1 = Snap(ends[2]), Y1 = Snap(ends[3]);
    const bool xMajor = std::abs(X1 - X0) >= std::abs(Y1 - Y0);
    const int64_t M0 = xMajor ? X0 : Y0, M1 = xMajor ? X1 : Y1, N0 = xMajor ? Y0 : X0, N1 = xMajor ? Y1 : X1;
    if (M0 == M1)
        return;
    // The pixels whose centres the line passes along its major axis; the last one is left out.
    const int64_t first = FloorDiv<int64_t>(M0 + kSubPixel / 2, kSubPixel);
    const int64_t last = FloorDiv<int64_t>(M1 + kSubPixel / 2, kSubPixel);
    int64_t lo = last >= first ? first : last + 1, hi = last >= first ? last - 1 : first;
    lo = std::max<int64_t>(lo, xMajor ? clip.x0 : clip.y0);
    hi = std::min<int64_t>(hi, (xMajor ? clip.x1 : clip.y1) - 1);
    if (lo > hi)
        return;
    // The minor position of the pixel at m, the line's end for pixels before
    // it: round(N0 + (N1 - N0) (M - M0) / (M1 - M0)) exactly, halves rounding up.
    const int64_t D = M1 - M0, Mlo = std::min(M0, M1), Mhi = std::max(M0, M1);
    const int64_t sign = D > 0 ? 1 : -1;
    const Wide den = Wide(D) * sign * kSubPixel;
    auto minorAt = [&](int64_t m) {
        const int64_t M = std::clamp<int64_t>(m * kSubPixel, Mlo, Mhi);
        const Wide num = (Wide(N0) * D + Wide(N1 - N0) * (M - M0) + Wide(D) * (kSubPixel / 2)) * sign;
        return int64_t(FloorDiv<Wide>(num, int64_t(den)));
    };
    // The minor positions run monotonically: a line passing the clip on one side has nothing to draw.
    const int64_t nlo = minorAt(lo), nhi = minorAt(hi);
    const int64_t c0 = xMajor ? clip.y0 : clip.x0, c1 = xMajor ? clip.y1 : clip.x1;
    if ((nlo < c0 && nhi < c0) || (nlo >= c1 && nhi >= c1))
        return;

    auto record = std::make_unique<LineRecord>();
    const ScreenVertex* both[2] = {&a, &b};
    SetUpSampling(*state, both, 2, texCoordSets, nullptr, record->sampling);
    const double major0 = xMajor ? a.x : a.y, d = (xMajor ? b.x : b.y) - major0;
    Command cmd;
    cmd.kind = Command::Pixel;
    cmd.index = uint32_t(m_pixels.size());
    cmd.y0 = clip.y1;
    cmd.y1 = clip.y0;
    for (int64_t m = lo; m <= hi; ++m) {
        const int64_t n = minorAt(m);
        if (n < c0 || n >= c1)
            continue;
        const int px = int(xMajor ? m : n), py = int(xMajor ? n : m);
        const double t = d != 0 ? std::clamp((double(m) - major0) / d, 0.0, 1.0) : 0.0;
        m_pixels.push_back(PointPixel{target, px, py, state, InputsAt(a, b, t, *state, record->sampling, texCoordSets),
                                      record->sampling});
        cmd.y0 = std::min(cmd.y0, py);
        cmd.y1 = std::max(cmd.y1, py + 1);
    }
    cmd.count = uint32_t(m_pixels.size()) - cmd.index;
    m_lineRecords.push_back(std::move(record));
    if (cmd.count > 0)
        m_commands.push_back(cmd);
}

void RasterQueue::AddPoint(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex& a,
                           uint32_t texCoordSets) {
    // Far points (and positions that are not numbers) lie outside every target.
    if (!(std::fabs(a.x) < kGuardBand && std::fabs(a.y) < kGuardBand))
        return;
    const int64_t px = int64_t(std::floor(a.x + 0.5)), py = int64_t(std::floor(a.y + 0.5));
    if (px < clip.x0 || px >= clip.x1 || py < clip.y0 || py >= clip.y1)
        return;
    auto record = std::make_unique<LineRecord>();
    const ScreenVertex* point[1] = {&a};
    SetUpSampling(*state, point, 1, texCoordSets, nullptr, record->sampling);
    Command cmd;
    cmd.kind = Command::Pixel;
    cmd.index = uint32_t(m_pixels.size());
    cmd.count = 1;
    cmd.y0 = int(py);
    cmd.y1 = int(py) + 1;
    m_pixels.push_back(PointPixel{target, int(px), int(py), state,
                                  InputsAt(a, a, 0, *state, record->sampling, texCoordSets), record->sampling});
    m_lineRecords.push_back(std::move(record));
    m_commands.push_back(cmd);
}

void RasterQueue::AddFill(const Target& target, const ClipRect& rect, uint32_t color) {
    ClipRect r = rect;
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, target.width);
    r.y1 = std::min(r.y1, target.height);
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    Command cmd;
    cmd.kind = Command::Fill;
    cmd.mayHide = true;
    cmd.index = uint32_t(m_fills.size());
    cmd.y0 = r.y0;
    cmd.y1 = r.y1;
    cmd.x0 = r.x0;
    cmd.x1 = r.x1;
    m_fills.push_back(FillRect{target, r, color | target.alphaOr});
    m_commands.push_back(cmd);
}

} // namespace Orvex::D3D9
