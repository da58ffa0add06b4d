// The records a draw leaves in its target's frame log (FrameLog.h): the
// digests of everything its pixels depend on and the pixels it may change.
// Two draws with the same record draw the same pixels, and a draw changes no
// pixel outside its record's bounds: a record errs only towards more pixels
// (a margin around lines and points), never fewer.
#include "shim/raster/FrameRecords.h"

#include "shim/d3d9/D3D9Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvex::D3D9 {
namespace FrameRecordsCpp {
namespace {

// Turns a draw or a fill into a FrameDraw: a digest of its inputs, the rectangle it may touch and,
// where known, the rectangle it overwrites. The state and vertex digests are made first and passed
// to DrawRecord, which mixes them with the target, clip and counts and takes the bounds from the
// screen vertices. Only a state that reads a render target gives two different digests, and only
// then does a triangle list go through MapSource. FillRecord needs neither digest.
ClipRect InsideTarget(const Target& target, const ClipRect& r) {
    return Intersection(r, ClipRect{0, 0, target.width, target.height});
}

// The target counts by its storage, size, pitch and alphaOr; the pixels already in it are not
// digested. The casts to uint32_t keep a negative height from spreading its sign over the width.
void AddTarget(FrameDigest& digest, const Target& target) {
    digest.Add(uint64_t(reinterpret_cast<uintptr_t>(target.pixels)));
    digest.Add((uint64_t(uint32_t(target.width)) << 32) | uint32_t(target.height));
    digest.Add((uint64_t(uint32_t(target.pitch)) << 32) | target.alphaOr);
}

// A triangle list drawing stage 0's render-target texture (and no other),
// clamped, with one affine map from its texels to the target for all its
// vertices: the texture and the map.
void MapSource(const DrawState& state, const ScreenVertex* v, uint32_t count, uint32_t texSets, FrameDraw& draw) {
    const StageState& stage = state.stages[0];
    if (state.stageCount < 1 || !stage.texture || stage.texture->size() != 1 || count < 3 ||
        stage.addressU != TAddress::Clamp || stage.addressV != TAddress::Clamp)
        return;
    for (int i = 1; i < state.stageCount; ++i)
        if (state.stages[i].texture)
            return;
    const Image& source = *(*stage.texture)[0];
    const uint32_t set = stage.texCoordIndex & 0xFFFF;
    if (!(source.usage & Usage::RenderTarget) || set >= texSets)
        return;
    const double w = source.width, h = source.height;
    // x = a s + b t + c through the first three vertices.
    const double s0 = v[0].u[set] * w, t0 = v[0].v[set] * h, s1 = v[1].u[set] * w, t1 = v[1].v[set] * h,
                 s2 = v[2].u[set] * w, t2 = v[2].v[set] * h;
    // Twice the signed area of the first triangle in texel space. Near zero its corners lie on a
    // line and the map cannot be solved; draw.source then stays unset.
    const double det = (s1 - s0) * (t2 - t0) - (s2 - s0) * (t1 - t0);
    if (!std::isfinite(det) || std::fabs(det) < 1e-6)
        return;
    double m[6];
    // Cramer's rule, for x and then y. An image 64 texels wide drawn unscaled from x = 9.5 to 73.5
    // gives a = 1, b = 0, c = 9.5.
    for (int row = 0; row < 2; ++row) {
        const double p0 = row ? v[0].y : v[0].x, p1 = row ? v[1].y : v[1].x, p2 = row ? v[2].y : v[2].x;
        const double a = ((p1 - p0) * (t2 - t0) - (p2 - p0) * (t1 - t0)) / det;
        const double b = ((s1 - s0) * (p2 - p0) - (s2 - s0) * (p1 - p0)) / det;
        m[row * 3] = a;
        m[row * 3 + 1] = b;
        m[row * 3 + 2] = p0 - a * s0 - b * t0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const double s = v[i].u[set] * w, t = v[i].v[set] * h;
        // Written as a negated less-than so that a NaN also fails. One vertex off the map rejects
        // the whole draw, before any field of draw is set.
        if (!(std::fabs(m[0] * s + m[1] * t + m[2] - v[i].x) < 1e-3) ||
            !(std::fabs(m[3] * s + m[4] * t + m[5] - v[i].y) < 1e-3))
            return;
    }
    draw.source = &source;
    draw.sourceVersion = source.version;
    std::copy(m, m + 6, draw.texelToTarget);
    // Texel s at x = s - 1/2 + k (whole k), each vertex within a hair.
    const double kx = std::round(m[2] + 0.5), ky = std::round(m[5] + 0.5);
    constexpr double kHair = 1.0 / 512;
    bool onPixels = std::fabs(kx) < 1e6 && std::fabs(ky) < 1e6;
    for (uint32_t i = 0; i < count && onPixels; ++i) {
        const double s = v[i].u[set] * w, t = v[i].v[set] * h;
        // Comparing with s + k - 1/2 also rules out scaling and rotation, which the fit above
        // allows.
        onPixels = std::fabs(v[i].x - (s + kx - 0.5)) < kHair && std::fabs(v[i].y - (t + ky - 0.5)) < kHair;
    }
    draw.texelsOnPixels = onPixels;
}

} // namespace
} // namespace FrameRecordsCpp

using namespace FrameRecordsCpp;

// full and shape get the same words except for the versions of render targets, so without such a
// texture they come out equal. DrawRecord relies on that to skip MapSource.
void StateDigests(const DrawState& st, uint64_t& full, uint64_t& shape) {
    FrameDigest d, e;
    auto add = [&](uint64_t v) {
        d.Add(v);
        e.Add(v);
    };
    for (const StageState& g : st.stages) {
        for (uint32_t v : {g.colorOp, g.colorArg1, g.colorArg2, g.alphaOp, g.alphaArg1, g.alphaArg2, g.texCoordIndex,
                           g.constant, g.addressU, g.addressV, g.magFilter, g.minFilter, g.mipFilter})
            add(uint64_t(v));
        add(uint64_t(g.texture ? g.texture->size() : 0));
        if (g.texture)
            for (const std::shared_ptr<Image>& level : *g.texture) {
                add(uint64_t(reinterpret_cast<uintptr_t>(level.get())));
                d.Add(level->version);
                if (!(level->usage & Usage::RenderTarget))
                    e.Add(level->version);
            }
    }
    add(uint64_t(st.alphaBlend) | uint64_t(st.alphaTest) << 1 | uint64_t(st.lighting) << 2);
    // The blending and the alpha test states count only while those are on
    // (the same pixels whatever they hold otherwise).
    const bool blend = st.alphaBlend, test = st.alphaTest;
    // A value left out counts as 0; the flags added above tell this from a real 0.
    for (uint32_t v :
         {blend ? st.srcBlend : 0u, blend ? st.dstBlend : 0u, blend ? st.blendOp : 0u, test ? st.alphaFunc : 0u,
          test ? st.alphaRef : 0u, blend ? st.blendFactor : 0u, st.textureFactor, st.cull, st.fill, st.litColor})
        add(uint64_t(v));
    full = d.Value();
    shape = e.Value();
}

// Only the bytes count, not the index values, so index lists that reach equal vertices in the same
// order give equal digests. With used = 44 there are 5 words and a tail of 4 bytes: words 0 to 3
// go to lanes 0 to 3, word 4 to lane 0 and the tail, padded with zeros, to lane 3.
uint64_t VertexBytesDigest(const uint8_t* base, uint32_t stride, uint32_t used, const uint32_t* indices,
                           uint32_t count) {
    FrameDigest lanes[4];
    const uint32_t words = used / 8, tail = used % 8;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = base + size_t(indices ? indices[i] : i) * stride;
        uint32_t w = 0;
        for (; w + 4 <= words; w += 4)
            for (int k = 0; k < 4; ++k) {
                uint64_t word;
                std::memcpy(&word, p + (w + uint32_t(k)) * 8, 8);
                lanes[k].Add(word);
            }
        for (; w < words; ++w) {
            uint64_t word;
            std::memcpy(&word, p + w * 8, 8);
            lanes[w % 4].Add(word);
        }
        if (tail) {
            uint64_t word = 0;
            std::memcpy(&word, p + words * 8, tail);
            lanes[3].Add(word);
        }
    }
    FrameDigest d;
    for (const FrameDigest& lane : lanes)
        d.Add(lane.Value());
    return d.Value();
}

FrameDraw DrawRecord(uint32_t type, const DrawState& state, uint64_t stateDigest, uint64_t stateShape,
                     uint64_t vertexDigest, const Target& target, const ClipRect& clip, const ScreenVertex* v,
                     uint32_t count, uint32_t texSets, std::vector<ClipRect>& pieces) {
    FrameDigest d;
    d.Add(uint64_t(type));
    AddTarget(d, target);
    d.Add(clip);
    d.Add(uint64_t(texSets));
    d.Add(uint64_t(count));
    d.Add(vertexDigest);
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    // std::min and std::max below pass over a NaN, so the box alone would not show one.
    bool finite = true;
    for (uint32_t i = 0; i < count; ++i) {
        const ScreenVertex& sv = v[i];
        finite = finite && std::isfinite(sv.x) && std::isfinite(sv.y);
        x0 = std::min(x0, sv.x);
        y0 = std::min(y0, sv.y);
        x1 = std::max(x1, sv.x);
        y1 = std::max(y1, sv.y);
    }
    FrameDraw draw;
    FrameDigest full = d, shape = d;
    full.Add(stateDigest);
    shape.Add(stateShape);
    draw.digest = full.Value();
    if (type == PT::TriangleList && stateShape != stateDigest)
        MapSource(state, v, count, texSets, draw);
    if (draw.source)
        draw.shape = shape.Value();
    // The whole clip stands unless every position is finite and within 1e9, which still fits an
    // int: doubtful vertices widen the bounds, never narrow them.
    ClipRect box = clip;
    constexpr double kLimit = 1e9;
    const bool filled = type == PT::TriangleList && state.fill == Fill::Solid;
    if (finite && count > 0 && x0 > -kLimit && y0 > -kLimit && x1 < kLimit && y1 < kLimit)
        box = PixelsReached(x0, y0, x1, y1, filled, clip);
    draw.bounds = InsideTarget(target, box);
    if (IsEmpty(draw.bounds))
        draw.bounds = ClipRect{};
    if (type == PT::TriangleList) {
        DrawPieces(v, count, filled, draw.bounds, pieces);
        const ClipRect cover = OverwrittenRect(state, v, count, draw.bounds);
        if (!IsEmpty(cover))
            draw.cover = cover;
    } else {
        pieces.clear();
    }
    return draw;
}

FrameDraw FillRecord(const Target& target, const ClipRect& rect, uint32_t color) {
    FrameDigest d;
    // Stands where a draw has its 32-bit type, so no draw begins with the same word.
    d.Add(~uint64_t(0));
    AddTarget(d, target);
    FrameDraw draw;
    draw.bounds = InsideTarget(target, rect);
    if (IsEmpty(draw.bounds))
        draw.bounds = ClipRect{};
    // The clamped rectangle counts, so on a 640 x 480 target a fill of {-10, 0, 700, 480} matches
    // one of {0, 0, 640, 480}.
    d.Add(draw.bounds);
    // The value as stored: with an alphaOr of 0xFF000000, colours that differ only in alpha give
    // the same digest.
    d.Add(uint64_t(color | target.alphaOr));
    draw.digest = d.Value();
    draw.fill = true;
    draw.cover = draw.bounds;
    return draw;
}

} // namespace Orvex::D3D9
