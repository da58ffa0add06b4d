// CGfxObject2D: the base of every drawable a 2D scene shows (images, wide
// images, texts, custom geometry, charts, particle emitters). On top of the
// drawable base it keeps a colour that tints everything the drawable draws
// and a blend mode (see IGfxObject2D.h), and it drops out of the frame when
// it is nearly transparent under a blending mode.
//
// Drawing discipline shared by the concrete drawables: read every render
// state the draw may change (SGfx2DRenderStates::Save), set the own
// placement and states (ApplyBlendMode for the blend mode), draw, and write
// every saved state back (Restore). The renderer's state cache makes the
// write-back of unchanged states free.
#pragma once

#include "graphics/IGfxObject2D.h"

#include <cstdint>

namespace Orvex {

class IRenderer;

class CGfxObject2D : public IGfxObject2D {
public:
    static constexpr int32_t kBlendOpaque = 0;
    static constexpr int32_t kBlendAlpha = 1;
    static constexpr int32_t kBlendAdditive = 2;
    static constexpr int32_t kBlendSubtractive = 3;
    static constexpr int32_t kBlendColorFill = 4;
    // Below this alpha a drawable that blends (modes 1 and 2) is not drawn.
    static constexpr float kVisibleAlpha = 0.01f;

    // IGfxObject2D: one-line forwarders.
    const color* GetColor() override { return DoGetColor(); }
    void SetColor(const color& value) override { DoSetColor(value); }
    int32_t GetBlendMode() override { return DoGetBlendMode(); }
    bool SetBlendMode(int32_t mode) override { return DoSetBlendMode(mode); }
    void Update(float timeStep) override { DoUpdate(timeStep); }

    // Attached, visible and not transparent under modes 1 and 2.
    bool IsVisible() override;

    virtual bool DoSetColor(const color& value);
    virtual const color* DoGetColor() { return &m_color; }
    virtual bool DoSetBlendMode(int32_t mode);
    virtual int32_t DoGetBlendMode() { return m_blendMode; }
    virtual void DoUpdate(float timeStep) {}

protected:
    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_blendMode = kBlendAlpha;
};

// Sets the render states of a blend mode for one draw: 0 source one and
// destination zero; 1 nothing (the standing alpha blending); 2 source alpha
// and destination one with the alpha test (greater or equal 0); 3 as 2 with
// reverse subtraction; 4 stage 0's constant colour := the colour and its
// colour argument 0 := the constant. Other codes set nothing.
void ApplyBlendMode(IRenderer& renderer, int32_t mode, const color& tint);

// The render states a 2D drawable may change while it draws: depth and
// alpha test, alpha comparison and reference, blend factors and operation,
// and of stages 0 and 1 the addressing, colour and alpha arguments and
// operations; stage 0's constant colour.
struct SGfx2DRenderStates {
    bool depthTest = false;
    bool alphaTest = false;
    int32_t alphaCmp = 0;
    float alphaRef = 0.0f;
    int32_t srcBlend = 0;
    int32_t dstBlend = 0;
    int32_t blendOp = 0;
    int32_t wrapU[2] = {};
    int32_t wrapV[2] = {};
    int32_t colorArg0[2] = {};
    int32_t alphaArg0[2] = {};
    int32_t alphaArg1Stage1 = 0;
    int32_t colorOp[2] = {};
    int32_t alphaOp[2] = {};
    color stageConst0;

    void Save(IRenderer& renderer);
    void Restore(IRenderer& renderer) const;
};

} // namespace Orvex
