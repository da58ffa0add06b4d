/*
 * Runs the renderer contract with no graphics device: state and statistics are kept, resources are
 * created and tracked, and nothing is drawn. Init fills in fixed capabilities, makes this renderer
 * the current one and creates the default window, in that order, because the resource classes
 * refuse to work unless a null renderer is current. The Create methods share one pattern: wrap the
 * new object in a shared handle, let it set itself up, and register and hand it out only on
 * success, so a caller sees failure as an empty handle. CreateLowLevelRenderer at the end picks
 * the back end.
 */
#include "Source/LowLevel/Null/NullRenderer.h"

#include "Source/LowLevel/Null/NullTexture.h"

namespace Orvex {

bool cNullRenderer::Init(const SNativeWindow& window, int32_t width, int32_t height) {
    m_maxTextureSize = 16384;
    m_nonPowerOfTwo = true;
    m_hardwareTnL = true;
    m_cursorLowRes = true;
    m_cursorColor = true;
    m_vsyncSupported = true;
    m_stageCount = 8;
    Matrix4 projection;
    // The height test comes first so that width / height is not evaluated for a zero height; in
    // that case, or when no matrix can be built, the projection stays as it was.
    if (height != 0 && MakePerspectiveFov(projection, 45.0f, float(width) / float(height), 0.001f, 1000.0f))
        SetProjTransform(projection);
    SetDefaultView();
    SetWorldTransform(Matrix4());
    // The resources check the current back end while they are created.
    SetCurrentRenderer(this);
    SetResolution(width, height);
    return true;
}

// Only the first call has an effect: once a default window exists, later sizes are ignored and the
// answer is still true. The default and current window start as the same object.
bool cNullRenderer::SetResolution(int32_t width, int32_t height) {
    if (m_defaultWindow)
        return true;
    auto* window = new cNullRenderWindow(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    std::shared_ptr<IRenderTarget> handle(window, ReleaseRendererResource);
    m_defaultWindow = handle;
    m_currentWindow = handle;
    return true;
}

// Must be paired with EndScene, which gives back the lock taken here. Only the per-frame counts
// restart at zero; the live totals carry on across frames.
bool cNullRenderer::BeginScene() {
    Lock();
    m_sceneInProgress = true;
    ++m_frameCounter;
    m_statistics.frameFinished = false;
    m_statistics.frameTextures = m_statistics.frameTextureBytes = 0;
    m_statistics.frameVertexBuffers = m_statistics.frameVertexBufferBytes = 0;
    m_statistics.frameIndexBuffers = m_statistics.frameIndexBufferBytes = 0;
    return true;
}

bool cNullRenderer::EndScene() {
    m_sceneInProgress = false;
    m_statistics.frameFinished = true;
    Unlock();
    return true;
}

void cNullRenderer::CreateVertexDef(std::shared_ptr<IVertexDef>& out, uint32_t format) {
    out = FindOrAddVertexDef(format, [] { return new cNullVertexDef(); });
}

void cNullRenderer::CreateVertexBuffer(std::shared_ptr<IVertexBuffer>& out,
                                       const std::shared_ptr<IVertexDef>& definition, int32_t count) {
    out.reset();
    if (!definition)
        return;
    // The handle owns the object before Create runs, so the early return on failure disposes of it
    // through the deleter.
    std::shared_ptr<IVertexBuffer> buffer(new cNullVertexBuffer(), ReleaseRendererResource);
    if (!buffer->Create(definition, count))
        return;
    RegisterResource(buffer);
    out = buffer;
}

void cNullRenderer::CreateIndexBuffer(std::shared_ptr<IIndexBuffer>& out, int32_t count, bool indices32) {
    out.reset();
    auto* raw = new cNullIndexBuffer();
    std::shared_ptr<IIndexBuffer> buffer(raw, ReleaseRendererResource);
    if (!raw->Create(count, indices32))
        return;
    RegisterResource(buffer);
    out = buffer;
}

void cNullRenderer::CreateRenderWindow(std::shared_ptr<IRenderTarget>& out, const SNativeWindow& window) {
    out.reset();
    auto* raw = new cNullRenderWindow(0, 0);
    std::shared_ptr<IRenderTarget> target(raw, ReleaseRendererResource);
    if (!raw->Create())
        return;
    RegisterResource(target);
    out = target;
}

void cNullRenderer::CreateRenderTexture(std::shared_ptr<IRenderTarget>& out, uint16_t width, uint16_t height,
                                        const char* name) {
    out.reset();
    auto* raw = new cNullRenderTexture();
    std::shared_ptr<IRenderTarget> target(raw, ReleaseRendererResource);
    auto* rawTexture = new cNullTexture();
    // The texture has its own deleter, unlike the target. The target stores this handle in Create,
    // so the texture lives at least as long as the target.
    std::shared_ptr<ITexture> texture(rawTexture, ReleaseCachedTexture);
    if (!raw->Create(width, height, texture))
        return;
    rawTexture->SetName(name && *name ? std::string(name) : MakeDynamicResourceName());
    // The guard spans all three registrations, and the name is set before it because
    // RegisterNamedTexture needs a texture that already has one.
    ResourceGuard guard(*this);
    RegisterResource(target);
    RegisterResource(texture);
    RegisterNamedTexture(texture);
    out = target;
}

void cNullRenderer::LoadTexture(std::shared_ptr<ITexture>& out, const std::string& fileName) {
    out = LoadNamedTexture(
        fileName, [] { return new cNullTexture(); }, UsesTextureCache());
}

void cNullRenderer::CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels,
                                  int32_t format) {
    out = CreateNamedTexture(
        new cNullTexture(), [&](cTexture& texture) { return texture.Create(width, height, pixels, format); }, "");
}

// ---------------------------------------------------------------------------
// Factory

// Declared weak: defined only when a Direct3D 9 back end is linked in.
std::shared_ptr<IRenderer> CreateD3D9Renderer() __attribute__((weak));

std::shared_ptr<IRenderer> CreateLowLevelRenderer(int32_t type) {
    if (type == RENDERER_TYPE_DIRECT3D9 || type == RENDERER_TYPE_DIRECT3D10 || type == RENDERER_TYPE_DIRECT3D11)
        return CreateD3D9Renderer ? CreateD3D9Renderer() : nullptr;
    return std::make_shared<cNullRenderer>();
}

} // namespace Orvex
