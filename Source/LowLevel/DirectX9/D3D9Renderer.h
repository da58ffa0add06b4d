// cD3D9Renderer: the fixed-function texture stages of the device back end,
// its start-up and shutdown, vertex definitions and the frame copy into the
// window (no desktop composition here: the copy record is never made).
#pragma once

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "core/engine/EngineStartup.h"

namespace Orvex {

// A bitmap pointer with its own size and the size of the source frame. There is no destructor, so
// destroying the record leaves the bitmap itself alive; whoever creates the bitmap must also free
// it.
struct SGdiFrameCopy {
    void* bitmap = nullptr;
    uint16_t width = 0, height = 0, sourceWidth = 0, sourceHeight = 0;
};

class cD3D9Renderer : public cD3D9BaseRenderer {
public:
    cD3D9Renderer();
    ~cD3D9Renderer() override;

    bool Init(const SNativeWindow& window, int32_t width, int32_t height) override;
    bool Shutdown() override;
    int32_t GetRendererType() override { return RENDERER_TYPE_DIRECT3D9; }
    void CreateVertexDef(std::shared_ptr<IVertexDef>& out, uint32_t format) override;
    bool CaptureFrameForGdi(int32_t width, int32_t height) override;
    bool CopyToWindowDC() override;
    void SetDefaultStageState() override;
    void ForceRenderState() override;
    void ApplyRenderState() override;
    void FreeD3DData(bool keepManaged) override { cD3D9BaseRenderer::FreeD3DData(keepManaged); }

    // The Do methods are virtual and take one stage and one value each, so a derived renderer can
    // replace how a single setting reaches the device.
    virtual void DoEnableLightening(bool enable);
    virtual void DoSetTexCoordsIndex(uint8_t stage, uint8_t index);
    virtual void DoEnableStage(uint8_t stage, bool enable);
    virtual void DoSetColorOp(uint8_t stage, int32_t op);
    virtual void DoSetAlphaOp(uint8_t stage, int32_t op);
    virtual void DoSetColorArg(uint8_t stage, int32_t which, int32_t arg);
    virtual void DoSetAlphaArg(uint8_t stage, int32_t which, int32_t arg);
    virtual void DoSetStageConstColor(uint8_t stage, const color& value);

private:
    // These arrays have one entry per texture stage and start at zero. A stage number must be
    // below kMaxStages before it is used as an index.
    uint8_t m_aTexCoordIndex[kMaxStages] = {};
    int32_t m_aColorOp[kMaxStages] = {};
    int32_t m_aAlphaOp[kMaxStages] = {};
    // The second index picks one of two arguments, so it must be 0 or 1.
    int32_t m_aColorArg[kMaxStages][2] = {};
    int32_t m_aAlphaArg[kMaxStages][2] = {};
    uint32_t m_aConstPacked[kMaxStages] = {};
    color m_aConst[kMaxStages];
    bool m_aLighting = false;
    // Owned here and null until assigned, so test it before use.
    std::unique_ptr<SGdiFrameCopy> m_gdiCopy;
    int32_t m_compositionEnabled = 0;
};

} // namespace Orvex
