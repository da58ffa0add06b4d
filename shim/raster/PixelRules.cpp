// The reference pixel rules: texel addressing and sampling, the texture
// stages, the alpha test and blending of one pixel (ShadePixel), and the
// general span loop built on them. These are the rules the specialised
// loops (SpanLoops.cpp) and the queue's short cuts must match pixel for
// pixel; SetRasterReferenceOnly draws every triangle with them alone.
#include "shim/raster/PixelRules.h"

#include "shim/raster/RasterMath.h"

#include <algorithm>

namespace Orvex::D3D9 {

namespace PixelRules {
// Works out the colour of one pixel at a time. SpanGeneric, handed out by GeneralSpan, evaluates
// the triangle's planes at each pixel of a row and passes them to ShadePixel, which samples the
// textures, runs the stages in order, tests alpha, blends and writes. Sampling turns fixed-point
// coordinates into texel indices with AddressCoord before Fetch reads them. The one piece of
// shared state is this flag, which the triangle set-up reads when it chooses a span and before it
// joins two halves, so it must be set before triangles are added.
std::atomic<bool> g_referenceOnly{false};
} // namespace PixelRules

namespace PixelRulesCpp {
namespace {

using namespace RasterMath;
using namespace PixelRules;

// Needs n > 0. The result lies in 0 to n - 1, or is -1 for a border texel, which Fetch turns into
// 0.
int64_t AddressCoord(int64_t i, int64_t n, uint32_t mode) {
    switch (mode) {
    case TAddress::Clamp:
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    case TAddress::Border:
        return (i < 0 || i >= n) ? -1 : i;
    case TAddress::Mirror: {
        int64_t p = 2 * n;
        int64_t m = i % p;
        if (m < 0)
            m += p;
        // For n = 4 the indices 4 to 7 give 3, 2, 1, 0; an index of -1 has become 7 and gives 0.
        return m < n ? m : p - 1 - m;
    }
    default: {
        // For a power of two the mask also wraps negatives: -1 & 3 is 3. The remainder below keeps
        // the sign of i, hence the added n.
        if ((n & (n - 1)) == 0)
            return i & (n - 1);
        int64_t m = i % n;
        return m < 0 ? m + n : m;
    }
    }
}

uint32_t Fetch(const Image& img, int64_t x, int64_t y) {
    if (x < 0 || y < 0)
        return 0; // border colour
    return img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
}

uint32_t BlendFactorValue(uint32_t factor, int c, const uint32_t* s, const uint32_t* d, uint32_t blendFactor) {
    switch (factor) {
    case Blend::Zero:
        return 0;
    case Blend::One:
        return 255;
    case Blend::SrcColor:
        return s[c];
    case Blend::InvSrcColor:
        return 255 - s[c];
    case Blend::SrcAlpha:
        return s[3];
    case Blend::InvSrcAlpha:
        return 255 - s[3];
    case Blend::DestAlpha:
        return d[3];
    case Blend::InvDestAlpha:
        return 255 - d[3];
    case Blend::DestColor:
        return d[c];
    case Blend::InvDestColor:
        return 255 - d[c];
    case Blend::SrcAlphaSat:
        // With source alpha 200 and target alpha 100 the colour factor is min(200, 155) = 155.
        return c == 3 ? 255 : std::min(s[3], 255 - d[3]);
    case Blend::BlendFactor:
        return Channel(blendFactor, c);
    case Blend::InvBlendFactor:
        return 255 - Channel(blendFactor, c);
    default:
        return 255;
    }
}

bool AlphaPasses(uint32_t func, uint32_t a, uint32_t ref) {
    switch (func) {
    case Cmp::Never:
        return false;
    case Cmp::Less:
        return a < ref;
    case Cmp::Equal:
        return a == ref;
    case Cmp::LessEqual:
        return a <= ref;
    case Cmp::Greater:
        return a > ref;
    case Cmp::NotEqual:
        return a != ref;
    case Cmp::GreaterEqual:
        return a >= ref;
    default:
        return true;
    }
}

void SpanGeneric(const Triangle& t, uint32_t* row, int x0, int x1, int py) {
    PixelInputs in;
    const DrawState& st = *t.state;
    for (int px = x0; px < x1; ++px) {
        for (int c = 0; c < 4; ++c)
            in.color[c] = int32_t(ColorAt(t.color[c], px, py));
        for (int s = 0; s < st.stageCount; ++s) {
            in.u[s] = t.sampling[s].u.At(px, py);
            in.v[s] = t.sampling[s].v.At(px, py);
        }
        // The result can be ignored: a rejected pixel is left as it was.
        ShadePixel(st, t.sampling, in, row[px], t.target.alphaOr);
    }
}

} // namespace
} // namespace PixelRulesCpp

using namespace PixelRulesCpp;

void SetRasterReferenceOnly(bool on) { g_referenceOnly = on; }

uint32_t SampleTexel(const Image& img, uint32_t au, uint32_t av, uint32_t filter, int64_t u, int64_t v) {
    const int64_t w = img.width, h = img.height;
    if (filter != TexFilter::Linear) {
        int64_t x = AddressCoord(u >> kPlaneBits, w, au);
        int64_t y = AddressCoord(v >> kPlaneBits, h, av);
        return Fetch(img, x, y);
    }
    // Weights are measured from texel centres: at 10.5 texels the shifted value is 10 with no
    // fraction, so texel 10 alone counts. The shifts round down, so a value just below 0 reaches
    // index -1 and is then addressed like any other.
    int64_t ul = u - kHalf, vl = v - kHalf;
    uint32_t fu = uint32_t(ul >> 16) & 0xFF, fv = uint32_t(vl >> 16) & 0xFF;
    uint32_t quad[4];
    TexelQuad(img, au, av, ul >> kPlaneBits, vl >> kPlaneBits, quad);
    return BilinearMix(quad[0], quad[1], quad[2], quad[3], fu, fv);
}

void TexelQuad(const Image& img, uint32_t au, uint32_t av, int64_t tx, int64_t ty, uint32_t* quad) {
    const int64_t w = img.width, h = img.height;
    // The neighbour is addressed on its own: at tx = 3 in a width of 4, wrapping pairs column 3
    // with 0 and clamping pairs 3 with 3.
    int64_t x0 = AddressCoord(tx, w, au), x1 = AddressCoord(tx + 1, w, au);
    int64_t y0 = AddressCoord(ty, h, av), y1 = AddressCoord(ty + 1, h, av);
    quad[0] = Fetch(img, x0, y0);
    quad[1] = Fetch(img, x1, y0);
    quad[2] = Fetch(img, x0, y1);
    quad[3] = Fetch(img, x1, y1);
}

// Returns false, with dst untouched, when the alpha test rejects the pixel.
bool ShadePixel(const DrawState& state, const StageSampling* sampling, const PixelInputs& in, uint32_t& dst,
                uint32_t alphaOr) {
    uint32_t diffuse[4];
    for (int i = 0; i < 4; ++i)
        diffuse[i] = uint32_t(std::clamp(in.color[i], 0, 255));
    if (state.lighting)
        for (int i = 0; i < 3; ++i)
            diffuse[i] = Channel(state.litColor, i);

    uint32_t current[4] = {diffuse[0], diffuse[1], diffuse[2], diffuse[3]};
    for (int s = 0; s < state.stageCount; ++s) {
        const StageState& st = state.stages[s];
        // Opaque white stands in where a stage has no texture level to sample.
        uint32_t texel = 0xFFFFFFFF;
        if (st.texture && sampling[s].level)
            texel = SampleTexel(*sampling[s].level, st.addressU, st.addressV, sampling[s].filter, in.u[s], in.v[s]);
        uint32_t a1[4], a2[4], next[4];
        Argument(st.colorArg1, s, state, diffuse, current, texel, a1);
        Argument(st.colorArg2, s, state, diffuse, current, texel, a2);
        for (int c = 0; c < 3; ++c)
            next[c] = StageOp(st.colorOp, a1[c], a2[c]);
        if (st.alphaOp == TOP::Disable) {
            next[3] = s == 0 ? diffuse[3] : current[3];
        } else {
            // Only channel 3 is used here and replication leaves it as it is, so that flag is
            // dropped; Complement still applies.
            Argument(st.alphaArg1 & ~TA::AlphaReplicate, s, state, diffuse, current, texel, a1);
            Argument(st.alphaArg2 & ~TA::AlphaReplicate, s, state, diffuse, current, texel, a2);
            next[3] = StageOp(st.alphaOp, a1[3], a2[3]);
        }
        for (int c = 0; c < 4; ++c)
            current[c] = next[c];
    }

    // Only the low 8 bits of the reference count: 0x180 compares as 128.
    if (state.alphaTest && !AlphaPasses(state.alphaFunc, current[3], state.alphaRef & 0xFF))
        return false;

    uint32_t out[4];
    if (!state.alphaBlend) {
        for (int c = 0; c < 4; ++c)
            out[c] = current[c];
    } else {
        uint32_t d[4];
        // The bits of alphaOr are set before the factors read the target: with 0xFF000000 its
        // alpha is 255.
        for (int c = 0; c < 4; ++c)
            d[c] = Channel(dst | alphaOr, c);
        uint32_t srcFactor = state.srcBlend, dstFactor = state.dstBlend;
        bool both = false, bothInv = false;
        // These two source factors set both sides, and dstBlend is ignored: for source alpha 64,
        // BothSrcAlpha gives 64 and 191, BothInvSrcAlpha 191 and 64.
        if (srcFactor == Blend::BothSrcAlpha)
            both = true;
        else if (srcFactor == Blend::BothInvSrcAlpha)
            bothInv = true;
        for (int c = 0; c < 4; ++c) {
            uint32_t fs, fd;
            if (both) {
                fs = current[3];
                fd = 255 - current[3];
            } else if (bothInv) {
                fs = 255 - current[3];
                fd = current[3];
            } else {
                fs = BlendFactorValue(srcFactor, c, current, d, state.blendFactor);
                fd = BlendFactorValue(dstFactor, c, current, d, state.blendFactor);
            }
            uint32_t sTerm = Mul255(current[c], fs), dTerm = Mul255(d[c], fd);
            switch (state.blendOp) {
            case BlendOp::Subtract:
                // The terms are unsigned, so a plain difference below 0 would wrap.
                out[c] = sTerm > dTerm ? sTerm - dTerm : 0;
                break;
            case BlendOp::RevSubtract:
                out[c] = dTerm > sTerm ? dTerm - sTerm : 0;
                break;
            case BlendOp::Min:
                // Min and Max take the unscaled colours; the factors play no part.
                out[c] = std::min(current[c], d[c]);
                break;
            case BlendOp::Max:
                out[c] = std::max(current[c], d[c]);
                break;
            default:
                // Unclamped, 200 + 100 = 300 would spill into the next channel when packed.
                out[c] = std::min<uint32_t>(255, sTerm + dTerm);
                break;
            }
        }
    }
    dst = (out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) | alphaOr;
    return true;
}

SpanFn GeneralSpan() { return &SpanGeneric; }

} // namespace Orvex::D3D9
