/*
 * Decides when a tinted 2D drawable can be skipped, and handles the render states around its draw.
 * A draw calls Save, then ApplyBlendMode and its own settings, and finally Restore on the same
 * struct. ApplyBlendMode undoes nothing itself, so without Restore its states would carry over
 * into the next draw.
 */
#include "graphics/GfxObject2D.h"

#include "Source/LowLevel/IRenderer.h"

namespace Orvex {

bool CGfxObject2D::IsVisible() {
    const bool blends = m_blendMode == kBlendAlpha || m_blendMode == kBlendAdditive;
    // At alpha 0.005 modes 1 and 2 hide the drawable, while modes 0, 3 and 4 still draw it. An
    // alpha of exactly kVisibleAlpha is still drawn.
    const bool hidden = m_color.a < kVisibleAlpha && blends;
    return CGfxObject::IsVisible() && !hidden;
}

bool CGfxObject2D::DoSetColor(const color& value) {
    m_color = value;
    return true;
}

bool CGfxObject2D::DoSetBlendMode(int32_t mode) {
    m_blendMode = mode;
    return true;
}

void ApplyBlendMode(IRenderer& renderer, int32_t mode, const color& tint) {
    switch (mode) {
    case CGfxObject2D::kBlendOpaque:
        renderer.SetSrcBlend(1);
        renderer.SetDstBlend(0);
        break;
    // With source 0.8 at alpha 0.5 over a destination of 0.5, additive gives 0.5 + 0.4 = 0.9 and
    // subtractive 0.5 - 0.4 = 0.1.
    case CGfxObject2D::kBlendAdditive:
    case CGfxObject2D::kBlendSubtractive:
        renderer.SetSrcBlend(4);
        renderer.SetDstBlend(1);
        if (mode == CGfxObject2D::kBlendSubtractive)
            renderer.SetBlendOp(2);
        renderer.EnableAlphaTest(true);
        renderer.SetAlphaCmpFunc(6);
        renderer.SetAlphaRefVal(0.0f);
        break;
    case CGfxObject2D::kBlendColorFill:
        renderer.SetStageConstColor(0, tint);
        renderer.SetColorArg(0, 0, 2);
        break;
    // kBlendAlpha lands here too and depends on the blend states already in force, so an earlier
    // draw must have restored them.
    default:
        break;
    }
}

// Must run before the draw changes its first state. Textures, buffers and the world transform are
// not recorded, so each draw has to set those itself.
void SGfx2DRenderStates::Save(IRenderer& renderer) {
    depthTest = renderer.IsZBufferEnabled();
    alphaTest = renderer.IsAlphaTestEnabled();
    alphaCmp = renderer.GetAlphaCmpFunc();
    alphaRef = renderer.GetAlphaRefVal();
    srcBlend = renderer.GetSrcBlend();
    dstBlend = renderer.GetDstBlend();
    blendOp = renderer.GetBlendOp();
    for (uint8_t stage = 0; stage < 2; ++stage) {
        wrapU[stage] = renderer.GetTextureWrapU(stage);
        wrapV[stage] = renderer.GetTextureWrapV(stage);
        colorArg0[stage] = renderer.GetColorArg(stage, 0);
        alphaArg0[stage] = renderer.GetAlphaArg(stage, 0);
        colorOp[stage] = renderer.GetColorOp(stage);
        alphaOp[stage] = renderer.GetAlphaOp(stage);
    }
    alphaArg1Stage1 = renderer.GetAlphaArg(1, 1);
    // Copied by value, since the getter hands out a pointer and the draw may change the colour
    // behind it.
    stageConst0 = *renderer.GetStageConstColor(0);
}

// Mirrors Save field by field: a state added to one must be added to the other, or Restore would
// write a default value.
void SGfx2DRenderStates::Restore(IRenderer& renderer) const {
    renderer.EnableZBuffer(depthTest);
    renderer.EnableAlphaTest(alphaTest);
    renderer.SetAlphaCmpFunc(alphaCmp);
    renderer.SetAlphaRefVal(alphaRef);
    renderer.SetSrcBlend(srcBlend);
    renderer.SetDstBlend(dstBlend);
    renderer.SetBlendOp(blendOp);
    for (uint8_t stage = 0; stage < 2; ++stage) {
        renderer.SetTextureWrapU(stage, wrapU[stage]);
        renderer.SetTextureWrapV(stage, wrapV[stage]);
        renderer.SetColorArg(stage, 0, colorArg0[stage]);
        renderer.SetAlphaArg(stage, 0, alphaArg0[stage]);
        renderer.SetColorOp(stage, colorOp[stage]);
        renderer.SetAlphaOp(stage, alphaOp[stage]);
    }
    renderer.SetAlphaArg(1, 1, alphaArg1Stage1);
    renderer.SetStageConstColor(0, stageConst0);
}

} // namespace Orvex
