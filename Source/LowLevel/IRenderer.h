// IRenderer: the drawing interface between the 2D graphics layer and a
// graphics back end.
//
// State setters only record the new value in the renderer's cache, mark the
// cache dirty when the value changed and answer the previous value; colour
// and matrix setters answer a pointer to a kept copy of it, valid until the
// next change of that state. The back end sends the differences just before
// each draw call.
//
// Codes (translated by the back end):
//   blend factor  0 zero, 1 one, 2 src colour, 3 inv src colour, 4 src alpha,
//                 5 inv src alpha, 6 dst alpha, 7 inv dst alpha, 8 dst colour,
//                 9 inv dst colour, 10 blend-factor colour, 11 inv of it
//   blend op      0 add, 1 subtract, 2 reverse subtract, 3 min, 4 max
//   comparison    0 never, 1 less, 2 equal, 3 less-equal, 4 greater,
//                 5 not equal, 6 greater-equal, 7 always
//   cull          0 clockwise, 1 counter-clockwise, 2 none
//   draw mode     0 points, 1 wire frame, 2 solid
//   filter        0 none, 1 point, 2 linear;  addressing 0 wrap, 1 clamp
//   stage op      0 modulate, 1 add, 2 subtract, 3 select arg 1, 4 select arg 2
//   stage arg     0 current, 1 texture, 2 stage constant, 3 diffuse
//   primitive     1 triangle list, 2 line list
#pragma once

#include "Source/LowLevel/IRendererRes.h"
#include "core/rtti/RttiTypes.h"
#include "scene/hierarchy/Matrix4.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

// Renderer type codes (GetRendererType, CreateLowLevelRenderer) are the
// engine's ERendererType (core/engine/EngineStartup.h).

struct SDisplayMode {
    uint16_t adapter = 0;
    uint16_t refreshRate = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct SRendererStatistics {
    bool frameFinished = false;
    int32_t frameTextures = 0;
    int32_t frameTextureBytes = 0;
    int32_t liveTextures = 0;
    int32_t liveTextureBytes = 0;
    int32_t frameVertexBuffers = 0;
    int32_t frameVertexBufferBytes = 0;
    int32_t liveVertexBuffers = 0;
    int32_t liveVertexBufferBytes = 0;
    int32_t frameIndexBuffers = 0;
    int32_t frameIndexBufferBytes = 0;
    int32_t liveIndexBuffers = 0;
    int32_t liveIndexBufferBytes = 0;
    uint32_t deviceTextureStats[11] = {};
    uint32_t deviceVertexBufferStats[11] = {};
    uint32_t deviceIndexBufferStats[11] = {};
    // Frames presented since the start: drawn whole, drawn only where they
    // changed, and not drawn again (the same as the last one).
    uint64_t framesDrawn = 0;
    uint64_t framesPartial = 0;
    uint64_t framesSkipped = 0;
};

// Told about device events; code 1: device resources were recreated after
// a reset.
class IRendererCallback {
public:
    virtual ~IRendererCallback() = default;
    virtual void OnRendererEvent(int32_t code) = 0;
};

// The native window a back end draws into (0: none).
struct SNativeWindow {
    uintptr_t handle = 0;
};

class IRenderer {
public:
    virtual ~IRenderer() = default;

    virtual bool Init(const SNativeWindow& window, int32_t width, int32_t height) = 0;
    virtual bool Shutdown() = 0;
    virtual void SetCallback(const std::shared_ptr<IRendererCallback>& callback) = 0;
    virtual bool IsAdapterChanged() = 0;
    virtual bool GetDisplayModes(std::vector<SDisplayMode>& modes) = 0;
    virtual bool EnableHalfPixelOffset(bool enable) = 0;
    virtual bool SetFullScreenMode(bool fullScreen, int32_t width, int32_t height) = 0;
    virtual bool SetFullScreen(bool fullScreen) = 0;
    virtual bool EnableVSync(bool enable) = 0;
    virtual bool EnableAlphaBlend(bool enable) = 0;
    virtual bool EnableAlphaTest(bool enable) = 0;
    virtual bool EnableZBuffer(bool enable) = 0;
    virtual bool EnableZWrite(bool enable) = 0;
    virtual bool EnableLighting(bool enable) = 0;
    virtual bool EnableOverdrawView(bool enable) = 0;
    virtual int32_t SetDrawMode(int32_t mode) = 0;
    virtual int32_t SetCullMode(int32_t mode) = 0;
    virtual int32_t SetAlphaCmpFunc(int32_t func) = 0;
    virtual float SetAlphaRefVal(float value) = 0;
    virtual int32_t SetTextureWrapU(uint8_t stage, int32_t mode) = 0;
    virtual int32_t SetTextureWrapV(uint8_t stage, int32_t mode) = 0;
    virtual int32_t SetMinFilter(uint8_t stage, int32_t filter) = 0;
    virtual int32_t SetMagFilter(uint8_t stage, int32_t filter) = 0;
    virtual int32_t SetColorArg(uint8_t stage, int32_t which, int32_t arg) = 0;
    virtual int32_t SetAlphaArg(uint8_t stage, int32_t which, int32_t arg) = 0;
    virtual const color* SetStageConstColor(uint8_t stage, const color& value) = 0;
    virtual bool EnableStage(uint8_t stage, bool enable) = 0;
    virtual int32_t SetColorOp(uint8_t stage, int32_t op) = 0;
    virtual int32_t SetAlphaOp(uint8_t stage, int32_t op) = 0;
    virtual uint8_t SetTexCoordsIndex(uint8_t stage, uint8_t index) = 0;
    virtual const Matrix4* SetViewTransform(const Matrix4& matrix) = 0;
    virtual const Matrix4* SetProjTransform(const Matrix4& matrix) = 0;
    virtual const Matrix4* SetWorldTransform(const Matrix4& matrix) = 0;
    virtual const color* SetBlendColor(const color& value) = 0;
    virtual const color* SetClearColor(const color& value) = 0;
    virtual void SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) = 0;
    virtual std::shared_ptr<IRenderTarget> SetRenderWindow(const std::shared_ptr<IRenderTarget>& window) = 0;
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual int32_t SetSrcBlend(int32_t factor) = 0;
    virtual int32_t SetDstBlend(int32_t factor) = 0;
    virtual int32_t SetBlendOp(int32_t op) = 0;
    virtual void SetTextureCacheBudget(uint32_t bytes) = 0;
    virtual const color* SetAmbientColor(const color& value) = 0;
    virtual float SetOverdrawFactor(float factor) = 0;
    virtual const color* GetBlendColor() = 0;
    virtual const color* GetAmbientColor() = 0;
    virtual const Matrix4* GetViewTransform() = 0;
    virtual const Matrix4* GetProjTransform() = 0;
    virtual const Matrix4* GetWorldTransform() = 0;
    virtual int32_t GetRendererType() = 0;
    virtual int32_t GetDrawMode() = 0;
    virtual int32_t GetCullMode() = 0;
    virtual int32_t GetMaxTextureSize() = 0;
    virtual float GetAlphaRefVal() = 0;
    virtual void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) = 0;
    virtual int32_t GetSrcBlend() = 0;
    virtual int32_t GetDstBlend() = 0;
    virtual int32_t GetBlendOp() = 0;
    virtual std::shared_ptr<IRenderTarget> GetDefaultWindow() = 0;
    virtual std::shared_ptr<IRenderTarget> GetRenderWindow() = 0;
    virtual float GetOverdrawFactor() = 0;
    virtual bool IsVSyncEnabled() = 0;
    virtual bool IsFullScreen() = 0;
    virtual bool IsReady() = 0;
    virtual bool QueryPlaceholder() = 0;
    virtual bool IsAlphaBlendEnabled() = 0;
    virtual bool IsAlphaTestEnabled() = 0;
    virtual bool IsZBufferEnabled() = 0;
    virtual bool IsZWriteEnabled() = 0;
    virtual bool IsOverdrawViewEnabled() = 0;
    // The per-stage readers do not check the stage count; keep stage < 8.
    virtual bool IsStageEnabled(uint8_t stage) = 0;
    virtual int32_t GetAlphaCmpFunc() = 0;
    virtual int32_t GetTextureWrapU(uint8_t stage) = 0;
    virtual int32_t GetTextureWrapV(uint8_t stage) = 0;
    virtual int32_t GetColorOp(uint8_t stage) = 0;
    virtual int32_t GetAlphaOp(uint8_t stage) = 0;
    virtual uint8_t GetTexCoordsIndex(uint8_t stage) = 0;
    virtual const color* GetStageConstColor(uint8_t stage) = 0;
    virtual int32_t GetColorArg(uint8_t stage, int32_t which) = 0;
    virtual int32_t GetAlphaArg(uint8_t stage, int32_t which) = 0;
    virtual const color* GetClearColor() = 0;
    virtual const SRendererStatistics* GetStatistics() = 0;
    virtual uint32_t GetTextureCacheBudget() = 0;
    virtual bool SupportsNonPowerOfTwo() = 0;
    virtual void ClearTextureCache() = 0;
    virtual void Clear(bool target, bool depth) = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual bool SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) = 0;
    virtual bool SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) = 0;
    virtual void RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                               int32_t primitiveCount) = 0;
    virtual void RenderIndexed(int32_t primitive, int32_t vertexCount, int32_t primitiveCount) = 0;
    virtual void Render(int32_t primitive, int32_t startVertex, int32_t primitiveCount) = 0;
    virtual void Render(int32_t primitive) = 0;
    virtual void CreateVertexDef(std::shared_ptr<IVertexDef>& out, uint32_t format) = 0;
    virtual void CreateVertexBufferForFormat(std::shared_ptr<IVertexBuffer>& out, uint32_t format, int32_t count) = 0;
    virtual void CreateVertexBuffer(std::shared_ptr<IVertexBuffer>& out, const std::shared_ptr<IVertexDef>& definition,
                                    int32_t count) = 0;
    virtual void CreateIndexBuffer(std::shared_ptr<IIndexBuffer>& out, int32_t count, bool indices32) = 0;
    virtual void CreateRenderWindow(std::shared_ptr<IRenderTarget>& out, const SNativeWindow& window) = 0;
    virtual void CreateRenderTexture(std::shared_ptr<IRenderTarget>& out, uint16_t width, uint16_t height,
                                     const char* name) = 0;
    virtual void LoadTexture(std::shared_ptr<ITexture>& out, const std::string& fileName) = 0;
    virtual void CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels,
                               int32_t format) = 0;
    virtual void CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels) = 0;
    virtual void CreatePlaceholderResource(std::shared_ptr<IRendererRes>& out) = 0;
    virtual bool CaptureFrameForGdi(int32_t width, int32_t height) = 0;
    virtual bool CopyToWindowDC() = 0;
    virtual void DebugHook() = 0;
    // The back end's re-entrant lock (held from BeginScene to EndScene).
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// The back end for a renderer type code: Direct3D 9 for 0, 6 and 7 (empty
// when it cannot be made), the null back end for every other code. The
// caller then calls Init.
std::shared_ptr<IRenderer> CreateLowLevelRenderer(int32_t type);

// The Direct3D 9 back end; empty where it is not available.
std::shared_ptr<IRenderer> CreateD3D9Renderer();

// Matrices shared by the back ends and the graphics layer (row vectors,
// translation in the fourth row).
// Pixel (0, 0) to the top-left corner, y growing downwards; false and the
// output untouched when width or height is not positive.
bool MakeOrtho2DProjection(Matrix4& out, float width, float height, float zNear, float zFar);
// angle in radians (half of it goes into sin/cos); false when the angle's
// sine is below 0.001 or far equals near.
bool MakePerspectiveFov(Matrix4& out, float angle, float aspect, float zNear, float zFar);
// Left-handed look-at.
void MakeLookAt(Matrix4& out, const vec3& eye, const vec3& target, const vec3& up);
// Exact comparison of all sixteen elements.
bool MatrixEquals(const Matrix4& a, const Matrix4& b);

} // namespace Orvex
