// What a draw state is, for the loops that draw it and for the frame log:
// the stages before the first disabled one, the texture and blend modes the
// specialised loops are chosen by (ClassifyState), and the pixels a list of
// quads drawn with it overwrites whatever the target held (OverwrittenRect).
// Both answer only what the general loop (PixelRules.cpp) would draw: a mode
// other than General is one the loops give the same pixels for, and a pixel
// counted overwritten is one ShadePixel would set from the draw alone.
#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/PixelRules.h"
#include "shim/raster/RasterMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvex::D3D9 {
namespace StateClassificationCpp {
namespace {

using namespace RasterMath;
using namespace PixelRules;

// The alpha the stages give every pixel of a draw whose vertices all carry
// alpha diffuseAlpha, as ShadePixel works it out (the alpha channel reads
// no colour channel); -1 when it may vary: a stage's alpha reads a texture
// with a texel of another alpha, or one whose border it may sample.
int StagesAlpha(const DrawState& state, uint32_t diffuseAlpha) {
    const uint32_t diffuse[4] = {0, 0, 0, diffuseAlpha};
    uint32_t current[4] = {0, 0, 0, diffuseAlpha};
    auto readsTexture = [](uint32_t arg) { return (arg & TA::SelectMask) == TA::Texture; };
    for (int s = 0; s < state.stageCount; ++s) {
        const StageState& st = state.stages[s];
        if (st.alphaOp == TOP::Disable) {
            current[3] = s == 0 ? diffuse[3] : current[3];
            continue;
        }
        const uint32_t arg1 = st.alphaArg1 & ~TA::AlphaReplicate, arg2 = st.alphaArg2 & ~TA::AlphaReplicate;
        const bool reads = (st.alphaOp != TOP::SelectArg2 && readsTexture(arg1)) ||
                           (st.alphaOp != TOP::SelectArg1 && readsTexture(arg2));
        if (reads && st.texture && !st.texture->empty()) {
            if (st.addressU == TAddress::Border || st.addressV == TAddress::Border)
                return -1;
            for (const std::shared_ptr<Image>& level : *st.texture)
                if (!level->AllOpaque())
                    return -1;
        }
        // Every texel read has alpha 255 (a stage without a texture reads white).
        uint32_t a1[4], a2[4];
        Argument(arg1, s, state, diffuse, current, 0xFFFFFFFFu, a1);
        Argument(arg2, s, state, diffuse, current, 0xFFFFFFFFu, a2);
        current[3] = StageOp(st.alphaOp, a1[3], a2[3]);
    }
    return int(current[3]);
}

// Whether a pixel drawn with state is the source colour alone when the
// source alpha is alpha (-1: not known).
bool WritesSourceAlone(const DrawState& state, int alpha) {
    if (state.alphaTest || state.fill != Fill::Solid)
        return false;
    if (!state.alphaBlend)
        return true;
    if (state.blendOp != BlendOp::Add)
        return false;
    const bool full = alpha == 255;
    if (state.srcBlend == Blend::BothSrcAlpha)
        return full;
    const bool sourceOne = state.srcBlend == Blend::One || (state.srcBlend == Blend::SrcAlpha && full);
    const bool targetZero = state.dstBlend == Blend::Zero || (state.dstBlend == Blend::InvSrcAlpha && full);
    return sourceOne && targetZero;
}

// Whether a blended state's weights depend on the source alpha.
bool WeighsByAlpha(const DrawState& state) {
    return state.alphaBlend && !(state.srcBlend == Blend::One && state.dstBlend == Blend::Zero);
}

} // namespace
} // namespace StateClassificationCpp

using namespace StateClassificationCpp;

ClipRect OverwrittenRect(const DrawState& state, const ScreenVertex* v, uint32_t count, const ClipRect& clip) {
    constexpr uint32_t kQuad = 6;
    if (count < kQuad || !WritesSourceAlone(state, 255))
        return ClipRect{};
    const bool byAlpha = WeighsByAlpha(state);
    const double alpha = v[0].color[3];
    if (byAlpha && !(alpha == 255 && WritesSourceAlone(state, StagesAlpha(state, 255))))
        return ClipRect{};
    // The quads' pixels: a rectangle with corners X0, Y0, X1, Y1 (snapped)
    // covers the pixel centres from its left and top edges up to, not
    // including, its right and bottom ones, whichever diagonal halves it.
    constexpr size_t kMostJoined = 16;
    // The first kMostJoined quads kept for the tiling test, without an
    // allocation for every draw recorded; the largest over all of them.
    std::array<ClipRect, kMostJoined> quads;
    size_t found = 0;
    ClipRect largest;
    for (uint32_t q = 0; q + kQuad <= count; q += kQuad) {
        const ScreenVertex* t = v + q;
        int64_t X[kQuad], Y[kQuad];
        bool usable = true;
        for (uint32_t i = 0; i < kQuad && usable; ++i) {
            usable = std::fabs(t[i].x) < kNarrowLimit && std::fabs(t[i].y) < kNarrowLimit &&
                     (!byAlpha || t[i].color[3] == alpha);
            if (usable) {
                X[i] = Snap(t[i].x);
                Y[i] = Snap(t[i].y);
            }
        }
        if (!usable)
            continue;
        const int64_t x0 = *std::min_element(X, X + kQuad), x1 = *std::max_element(X, X + kQuad);
        const int64_t y0 = *std::min_element(Y, Y + kQuad), y1 = *std::max_element(Y, Y + kQuad);
        if (x0 == x1 || y0 == y1)
            continue;
        // Each triangle three corners of the rectangle, lacking opposite ones.
        int missing[2] = {-1, -1};
        for (int h = 0; h < 2 && usable; ++h) {
            int corners = 0;
            for (int i = 3 * h; i < 3 * h + 3; ++i) {
                if ((X[i] != x0 && X[i] != x1) || (Y[i] != y0 && Y[i] != y1))
                    usable = false;
                corners |= 1 << ((X[i] == x1 ? 1 : 0) + (Y[i] == y1 ? 2 : 0));
            }
            missing[h] = corners == 7 ? 3 : corners == 11 ? 2 : corners == 13 ? 1 : corners == 14 ? 0 : -1;
            const int a = 3 * h;
            const Wide area = Wide(X[a + 1] - X[a]) * (Y[a + 2] - Y[a]) - Wide(X[a + 2] - X[a]) * (Y[a + 1] - Y[a]);
            if ((state.cull == Cull::CCW && area < 0) || (state.cull == Cull::CW && area > 0))
                usable = false;
        }
        if (!usable || missing[0] < 0 || missing[1] < 0 || missing[0] + missing[1] != 3)
            continue;
        const ClipRect r{int(std::max<int64_t>(clip.x0, CeilDiv(x0, kSubPixel))),
                         int(std::max<int64_t>(clip.y0, CeilDiv(y0, kSubPixel))),
                         int(std::min<int64_t>(clip.x1, CeilDiv(x1, kSubPixel))),
                         int(std::min<int64_t>(clip.y1, CeilDiv(y1, kSubPixel)))};
        if (IsEmpty(r))
            continue;
        if (found == 0 || Area(r) > Area(largest))
            largest = r;
        if (found < kMostJoined)
            quads[found] = r;
        ++found;
    }
    if (found == 0)
        return ClipRect{};
    // Quads that tile their bounding box (no two share a pixel, their areas
    // add up to its area) cover it all.
    if (found > 1 && found <= kMostJoined) {
        ClipRect box = quads[0];
        int64_t area = 0;
        bool apart = true;
        for (size_t i = 0; i < found; ++i) {
            const ClipRect& a = quads[i];
            box = Union(box, a);
            area += Area(a);
            for (size_t j = i + 1; j < found && apart; ++j) {
                const ClipRect& b = quads[j];
                apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
            }
        }
        if (apart && area == Area(box))
            return box;
    }
    return largest;
}

void ClassifyState(DrawState& state) {
    state.stageCount = 0;
    while (state.stageCount < 8 && state.stages[state.stageCount].colorOp != TOP::Disable)
        ++state.stageCount;

    // 0 diffuse, 1 texture, 2 modulate, -1 other
    auto classify = [](uint32_t op, uint32_t a1, uint32_t a2) {
        auto isTex = [](uint32_t a) { return a == TA::Texture; };
        auto isDiff = [](uint32_t a) { return a == TA::Diffuse || a == TA::Current; };
        switch (op) {
        case TOP::SelectArg1:
            return isTex(a1) ? 1 : (isDiff(a1) ? 0 : -1);
        case TOP::SelectArg2:
            return isTex(a2) ? 1 : (isDiff(a2) ? 0 : -1);
        case TOP::Modulate:
            if ((isTex(a1) && isDiff(a2)) || (isDiff(a1) && isTex(a2)))
                return 2;
            if (isDiff(a1) && isDiff(a2))
                return -1;
            return -1;
        default:
            return -1;
        }
    };
    state.texMode = TexMode::General;
    if (state.stageCount == 0) {
        state.texMode = TexMode::DiffuseOnly;
    } else if (state.stageCount == 1) {
        const StageState& s = state.stages[0];
        int color = classify(s.colorOp, s.colorArg1, s.colorArg2);
        int alpha = s.alphaOp == TOP::Disable ? 0 : classify(s.alphaOp, s.alphaArg1, s.alphaArg2);
        if (color == alpha && color >= 0)
            state.texMode = color == 0 ? TexMode::DiffuseOnly : (color == 1 ? TexMode::TexOnly : TexMode::Modulate);
    }

    state.blendMode = BlendMode::General;
    if (!state.alphaBlend) {
        state.blendMode = BlendMode::Opaque;
    } else if (state.blendOp == BlendOp::Add) {
        uint32_t s = state.srcBlend, d = state.dstBlend;
        if (s == Blend::SrcAlpha && d == Blend::InvSrcAlpha)
            state.blendMode = BlendMode::Alpha;
        else if (s == Blend::SrcAlpha && d == Blend::One)
            state.blendMode = BlendMode::Additive;
        else if (s == Blend::One && d == Blend::InvSrcAlpha)
            state.blendMode = BlendMode::Premultiplied;
        else if (s == Blend::One && d == Blend::One)
            state.blendMode = BlendMode::AddOne;
        else if (s == Blend::One && d == Blend::Zero)
            state.blendMode = BlendMode::Opaque;
    }
}

} // namespace Orvex::D3D9
