/*
 * Completes the fixed-function renderer with the texture stages and with the passes that bring the
 * device in line with the wanted state. The Do... methods here record a value first and then send
 * it if a device exists, raising a flag that makes the next pass run. ApplyRenderState compares
 * the wanted values with that record and sends the differences, while ForceRenderState sends stage
 * state and lighting without comparing. SetDefaultStageState sets the starting record and has to
 * describe the device truthfully, because a value that is wrongly recorded as sent is not
 * corrected until a different one is wanted.
 */
#include "Source/LowLevel/DirectX9/D3D9Renderer.h"

#include "Source/LowLevel/DirectX9/D3D9Buffers.h"
#include "Source/LowLevel/DirectX9/D3D9RendererTarget.h"
#include "Source/LowLevel/DirectX9/D3D9Texture.h"
#include "shim/d3d9/D3D9Device.h"

namespace Orvex {

namespace D3D9RendererCpp {
namespace {

using namespace D3D9;

// Indexed by operation code, 0 to 4; the callers check that range before reading.
constexpr uint32_t kStageOpTable[5] = {TOP::Modulate, TOP::Add, TOP::Subtract, TOP::SelectArg1, TOP::SelectArg2};
// Codes 0 to 3 name current, texture, constant and diffuse; 4 to 7 fall back to texture.
constexpr uint32_t kStageArgTable[8] = {TA::Current, TA::Texture, TA::Constant, TA::Diffuse,
                                        TA::Texture, TA::Texture, TA::Texture,  TA::Texture};

// Any code is accepted: 2 gives Constant, while -1 or 9 gives Texture without reading outside the
// table.
uint32_t StageArg(int32_t code) { return code >= 0 && code < 8 ? kStageArgTable[code] : TA::Texture; }

} // namespace
} // namespace D3D9RendererCpp

using namespace D3D9RendererCpp;

cD3D9Renderer::cD3D9Renderer() = default;

// Shutting down here rather than in the base destructor means that virtual calls made on the way
// still reach this class's overrides.
cD3D9Renderer::~cD3D9Renderer() {
    if (m_device)
        Shutdown();
}

bool cD3D9Renderer::Init(const SNativeWindow& window, int32_t width, int32_t height) {
    if (!cD3D9BaseRenderer::Init(window, width, height))
        return false;
    // Sent after the base Init has succeeded. SetDefaultStageState switches lighting on, so this
    // call leaves both device and record with it off.
    DoEnableLightening(false);
    // Desktop composition and the window copy through GDI do not exist here:
    // the composition flag stays off and no copy record is made.
    m_compositionEnabled = 0;
    return true;
}

// Can be called with no device, and again after an earlier call; it reports true either way.
bool cD3D9Renderer::Shutdown() {
    if (m_device)
        ShutdownDevice();
    m_gdiCopy.reset();
    return true;
}

void cD3D9Renderer::CreateVertexDef(std::shared_ptr<IVertexDef>& out, uint32_t format) {
    // The lambda supplies the concrete class for a new definition. BuildFvf then runs for a found
    // one too, which only repeats the same result.
    out = FindOrAddVertexDef(format, [] { return new cD3D9VertexDef(); });
    if (auto* definition = dynamic_cast<cD3D9VertexDef*>(out.get()))
        definition->BuildFvf();
}

bool cD3D9Renderer::CaptureFrameForGdi(int32_t width, int32_t height) {
    return m_currentWindow && m_compositionEnabled && m_gdiCopy && width > 0 && height > 0;
}

bool cD3D9Renderer::CopyToWindowDC() { return m_gdiCopy != nullptr; }

// ---------------------------------------------------------------------------
// Stage appliers

void cD3D9Renderer::DoEnableLightening(bool enable) {
    m_aLighting = enable;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::Lighting, enable);
}

void cD3D9Renderer::DoSetTexCoordsIndex(uint8_t stage, uint8_t index) {
    // Recorded even without a device, so that ForceRenderState can send the value later.
    m_aTexCoordIndex[stage] = index;
    m_appliedFlag = true;
    if (m_device)
        m_device->SetTextureStageState(stage, D3D9::TSS::TexCoordIndex, index);
}

void cD3D9Renderer::DoEnableStage(uint8_t stage, bool enable) {
    // Has to be set before the two calls below, because they send nothing for a stage recorded as
    // off.
    m_aStageEnabled[stage] = enable;
    m_appliedFlag = true;
    if (enable) {
        // Operations changed while the stage was off were only recorded, and switching it off
        // replaced the device's own with Disable, so both are sent again.
        DoSetColorOp(stage, m_aColorOp[stage]);
        DoSetAlphaOp(stage, m_aAlphaOp[stage]);
    } else if (m_device) {
        // In Direct3D a disabled colour operation ends the chain of stages, so higher stages have
        // no effect either.
        m_device->SetTextureStageState(stage, D3D9::TSS::ColorOp, D3D9::TOP::Disable);
        m_device->SetTextureStageState(stage, D3D9::TSS::AlphaOp, D3D9::TOP::Disable);
    }
}

void cD3D9Renderer::DoSetColorOp(uint8_t stage, int32_t op) {
    m_aColorOp[stage] = op;
    m_appliedFlag = true;
    // A code outside 0 to 4 is recorded but not sent, leaving the device with its previous
    // operation; the check also keeps the table read in bounds.
    if (m_device && m_aStageEnabled[stage] && op >= 0 && op <= 4)
        m_device->SetTextureStageState(stage, D3D9::TSS::ColorOp, kStageOpTable[op]);
}

void cD3D9Renderer::DoSetAlphaOp(uint8_t stage, int32_t op) {
    m_aAlphaOp[stage] = op;
    m_appliedFlag = true;
    if (m_device && m_aStageEnabled[stage] && op >= 0 && op <= 4)
        m_device->SetTextureStageState(stage, D3D9::TSS::AlphaOp, kStageOpTable[op]);
}

void cD3D9Renderer::DoSetColorArg(uint8_t stage, int32_t which, int32_t arg) {
    // Only the lowest bit of which counts, keeping the index at 0 or 1. The second argument's
    // state number directly follows the first's, so adding that bit selects it.
    m_aColorArg[stage][which & 1] = arg;
    m_appliedFlag = true;
    if (m_device)
        m_device->SetTextureStageState(stage, D3D9::TSS::ColorArg1 + uint32_t(which & 1), StageArg(arg));
}

void cD3D9Renderer::DoSetAlphaArg(uint8_t stage, int32_t which, int32_t arg) {
    m_aAlphaArg[stage][which & 1] = arg;
    m_appliedFlag = true;
    if (m_device)
        m_device->SetTextureStageState(stage, D3D9::TSS::AlphaArg1 + uint32_t(which & 1), StageArg(arg));
}

void cD3D9Renderer::DoSetStageConstColor(uint8_t stage, const color& value) {
    m_aConst[stage] = value;
    // Packed once and stored, so the record holds both the colour for comparing and the value the
    // device received.
    m_aConstPacked[stage] = Pack(value);
    m_appliedFlag = true;
    if (m_device)
        m_device->SetTextureStageState(stage, D3D9::TSS::Constant, m_aConstPacked[stage]);
}

// ---------------------------------------------------------------------------
// Whole-state passes

void cD3D9Renderer::SetDefaultStageState() {
    // Stage 0 counts as enabled before its operations are recorded, so that
    // its colour and alpha operations reach the device: a new device's own
    // stage 0 alpha operation takes the texture's alpha alone, and the
    // recorded state would otherwise claim the modulation the cache asks for.
    for (int32_t stage = 0; stage < m_stageCount; ++stage)
        m_aStageEnabled[stage] = stage == 0;
    // Bounded by what the device can sample at once and by the array size, since the setters index
    // without a check.
    for (uint8_t stage = 0; stage < m_caps->maxSimultaneousTextures && stage < kMaxStages; ++stage) {
        DoSetTexCoordsIndex(stage, 0);
        DoSetStageConstColor(stage, color{1, 1, 1, 1});
        // Operation 0 is Modulate, and the arguments set below are 1, Texture, and 0, Current, so
        // the stage multiplies the two: 0.5 by 0.5 gives 0.25. For stages above 0 the operations
        // are only recorded, as those stages are off.
        DoSetColorOp(stage, 0);
        DoSetAlphaOp(stage, 0);
        DoSetColorArg(stage, 0, 1);
        DoSetColorArg(stage, 1, 0);
        DoSetAlphaArg(stage, 0, 1);
        DoSetAlphaArg(stage, 1, 0);
    }
    DoEnableLightening(true);
    // From here on values are written to the record without being sent. They must therefore match
    // what the device really holds, or ApplyRenderState will take a wanted value as already set.
    for (int32_t stage = 0; stage < m_stageCount; ++stage) {
        m_aMinFilter[stage] = 2;
        m_aMagFilter[stage] = 2;
        m_aWrapU[stage] = 0;
        m_aWrapV[stage] = 0;
        m_aStageEnabled[stage] = stage == 0;
    }
    m_aSrcBlend = 1;
    m_aDstBlend = 0;
    m_aDrawMode = 2;
    m_aCullMode = 1;
    m_aBlendOp = 0;
    m_aAlphaBlend = false;
    m_aAlphaTest = false;
    m_aDepthTest = true;
    m_aDepthWrite = true;
    // Lowered after the setters above, each of which raised it; otherwise the next draw would run
    // a full comparison for nothing.
    m_appliedFlag = false;
    m_halfPixelOffset = false;
    m_aBlendColor = color{0, 0, 0, 0};
    m_aBlendPacked = 0;
    m_aAmbientColor = color{0, 0, 0, 0};
    m_aAmbientPacked = 0xFFFFFFFFu;
    m_aAlphaRef = 0.0f;
    m_aAlphaCmp = 7;
    m_aView = Matrix4();
    m_aWorld = Matrix4();
    m_aProjection = Matrix4();
}

void cD3D9Renderer::ApplyRenderState() {
    if (m_overdrawView) {
        // Placed ahead of the early return and the comparisons so that the overdraw values replace
        // the caller's own wanted state in this same pass.
        const float f = m_overdrawFactor;
        EnableLighting(true);
        SetAmbientColor(color{0, 0, 0, 1});
        SetBlendColor(color{f, f, f, f});
        SetSrcBlend(11);
        SetDstBlend(10);
    }
    // The usual way out for repeated draws with unchanged state: one raised flag is enough to go
    // through the whole comparison.
    if (!m_statesDirty && !m_transformsDirty && !m_appliedFlag)
        return;

    for (int32_t i = 0; i < m_stageCount; ++i) {
        const uint8_t s = uint8_t(i);
        // Switching a stage on first sends the recorded operations; the tests further down then
        // send the wanted ones if they differ. With 0 recorded and 1 wanted, Modulate is followed
        // by Add.
        if (m_stageEnabled[s] != m_aStageEnabled[s])
            DoEnableStage(s, m_stageEnabled[s]);
        for (int32_t which = 0; which < 2; ++which)
            if (m_colorArg[s][which] != m_aColorArg[s][which])
                DoSetColorArg(s, which, m_colorArg[s][which]);
        for (int32_t which = 0; which < 2; ++which)
            if (m_alphaArg[s][which] != m_aAlphaArg[s][which])
                DoSetAlphaArg(s, which, m_alphaArg[s][which]);
        if (ColorDiffers(m_stageConst[s], m_aConst[s]))
            DoSetStageConstColor(s, m_stageConst[s]);
        if (m_colorOp[s] != m_aColorOp[s])
            DoSetColorOp(s, m_colorOp[s]);
        if (m_alphaOp[s] != m_aAlphaOp[s])
            DoSetAlphaOp(s, m_alphaOp[s]);
        // Locking keeps the texture alive during the call. If it has been destroyed the result is
        // null, and a stage that still records a texture is then given null.
        std::shared_ptr<ITexture> texture = m_stageTexture[s].lock();
        if (static_cast<ITexture*>(m_aTexture[s]) != texture.get())
            DoSetTexture(s, texture);
        if (m_wrapU[s] != m_aWrapU[s])
            DoSetTextureWrapU(s, m_wrapU[s]);
        if (m_wrapV[s] != m_aWrapV[s])
            DoSetTextureWrapV(s, m_wrapV[s]);
        if (m_texCoordIndex[s] != m_aTexCoordIndex[s])
            DoSetTexCoordsIndex(s, m_texCoordIndex[s]);
        if (m_minFilter[s] != m_aMinFilter[s])
            DoSetMinFilter(s, m_minFilter[s]);
        if (m_magFilter[s] != m_aMagFilter[s])
            DoSetMagFilter(s, m_magFilter[s]);
    }

    if (m_drawMode != m_aDrawMode)
        DoSetDrawMode(m_drawMode);
    if (m_cullMode != m_aCullMode)
        DoSetCullMode(m_cullMode);
    if (m_alphaCmp != m_aAlphaCmp)
        DoSetAlphaCmpFunc(m_alphaCmp);
    // Compared exactly, so even a tiny change of the reference value is sent.
    if (m_alphaRef != m_aAlphaRef)
        DoSetAlphaRefVal(m_alphaRef);
    if (m_alphaTest != m_aAlphaTest)
        DoEnableAlphaTest(m_alphaTest);
    if (ColorDiffers(m_clearColor, m_aClearColor))
        DoSetClearColor(m_clearColor);
    if (ColorDiffers(m_blendColor, m_aBlendColor))
        DoSetBlendColor(m_blendColor);
    if (ColorDiffers(m_ambientColor, m_aAmbientColor))
        DoSetAmbientColor(m_ambientColor);
    if (m_srcBlend != m_aSrcBlend)
        DoSetSrcBlend(m_srcBlend);
    if (m_dstBlend != m_aDstBlend)
        DoSetDstBlend(m_dstBlend);
    if (ColorDiffers(m_blendColor, m_aBlendColor))
        DoSetBlendColor(m_blendColor);
    if (m_blendOp != m_aBlendOp)
        DoSetBlendOp(m_blendOp);
    if (m_lighting != m_aLighting)
        DoEnableLightening(m_lighting);
    if (m_depthTest != m_aDepthTest)
        DoEnableZBuffer(m_depthTest);
    if (m_depthWrite != m_aDepthWrite)
        DoEnableZWrite(m_depthWrite);
    if (m_alphaBlend != m_aAlphaBlend)
        DoEnableAlphaBlend(m_alphaBlend);

    // Both sides are locked before comparing, so a destroyed buffer counts as null. If wanted and
    // recorded buffers are both gone, nothing is sent.
    std::shared_ptr<IVertexBuffer> vertices = m_currentVertexBuffer.lock();
    if (vertices != m_aVertexBuffer.lock())
        DoSetVertexBuffer(vertices);
    std::shared_ptr<IIndexBuffer> indices = m_currentIndexBuffer.lock();
    if (indices != m_aIndexBuffer.lock())
        DoSetIndexBuffer(indices);

    const D3D9::Viewport& vp = *m_aViewport;
    // The recorded fields are compared as unsigned values, so a negative coordinate turns into a
    // very large number here; DoSetViewport still gets the signed original.
    if (uint32_t(m_viewport[0]) != vp.x || uint32_t(m_viewport[1]) != vp.y || uint32_t(m_viewport[2]) != vp.width ||
        uint32_t(m_viewport[3]) != vp.height)
        DoSetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);

    // The three matrices are tested separately, so a draw that changes only the world matrix does
    // not send view and projection again.
    if (!MatrixEquals(m_projection, m_aProjection))
        DoSetProjTransform(m_projection);
    if (!MatrixEquals(m_view, m_aView))
        DoSetViewTransform(m_view);
    if (!MatrixEquals(m_world, m_aWorld))
        DoSetWorldTransform(m_world);

    // Done last because the setters called above raise m_appliedFlag themselves; cleared earlier,
    // it would still be up at the next draw.
    m_statesDirty = false;
    m_appliedFlag = false;
}

// Meant for a device whose state no longer matches the record, as after a reset. Mostly it sends
// the recorded values, so wanted values that still differ are left to the next ApplyRenderState,
// which the raised flag lets through.
void cD3D9Renderer::ForceRenderState() {
    if (!m_device)
        return;
    for (int32_t i = 0; i < std::min(m_stageCount, int32_t(kMaxStages)); ++i) {
        const uint8_t s = uint8_t(i);
        // Comes first and uses the wanted setting: the operation setters below send only for a
        // stage that is recorded as on.
        DoEnableStage(s, m_stageEnabled[s]);
        DoSetTexCoordsIndex(s, m_aTexCoordIndex[s]);
        DoSetStageConstColor(s, m_aConst[s]);
        DoSetAlphaOp(s, m_aAlphaOp[s]);
        DoSetColorOp(s, m_aColorOp[s]);
        DoSetColorArg(s, 0, m_aColorArg[s][0]);
        DoSetColorArg(s, 1, m_aColorArg[s][1]);
        DoSetAlphaArg(s, 0, m_aAlphaArg[s][0]);
        DoSetAlphaArg(s, 1, m_aAlphaArg[s][1]);
    }
    DoEnableLightening(m_lighting);
    // The base version follows to handle the state that does not belong to the stages.
    cD3D9BaseRenderer::ForceRenderState();
}

} // namespace Orvex
