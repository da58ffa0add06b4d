/*
 * Keeps the device-independent half of a renderer: the process-wide current back end, the deleters
 * of shared handles, the matrix builders and the cached render state. State setters compare the
 * new value with the cached one, and a change is stored and flagged in m_statesDirty or
 * m_transformsDirty; they make no device calls themselves. Many hand back the previous value so
 * that a caller can tell what was in force. Stage setters first check the index against
 * m_stageCount. The deleters look up the current renderer when they run, so what happens to a
 * dropped resource depends on which back end is current at that moment.
 */
#include "Source/LowLevel/RendererCommon.h"

#include <cmath>
#include <cstdio>

namespace Orvex {

namespace RendererCommonLocal {
namespace {

// Atomic because handles may be dropped on any thread. It does not own the renderer or keep it
// alive.
std::atomic<cRendererCommon*> g_currentRenderer{nullptr};

const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace
} // namespace RendererCommonLocal

using namespace RendererCommonLocal;

cRendererCommon* GetCurrentRenderer() { return g_currentRenderer.load(); }

void SetCurrentRenderer(cRendererCommon* renderer) { g_currentRenderer.store(renderer); }

// Weak references have already expired when a shared handle's deleter runs, so the cleanup can
// drop this resource's entries. With no current renderer the resource is just deleted.
void ReleaseRendererResource(IRendererRes* resource) {
    delete resource;
    if (cRendererCommon* renderer = GetCurrentRenderer())
        renderer->EndFrameCleanup();
}

// Either parks a dropped texture for reuse or deletes it. Parking needs a current renderer, a
// cTexture marked cacheable, and a cache owner equal to that renderer's serial; a texture made
// under serial 1 and dropped while serial 2 is current is therefore deleted.
void ReleaseCachedTexture(ITexture* texture) {
    cRendererCommon* renderer = GetCurrentRenderer();
    // Runs before the texture is parked, so expired entries are swept out first.
    if (renderer)
        renderer->EndFrameCleanup();
    auto* common = dynamic_cast<cTexture*>(texture);
    // From here the cache owns the raw pointer; the renderer's destructor deletes whatever is
    // still linked.
    if (renderer && common && common->IsCacheable() && common->GetCacheOwner() == renderer->GetSerial())
        renderer->AddToTextureCache(common);
    else
        delete texture;
}

// ---------------------------------------------------------------------------
// Matrices

bool MatrixEquals(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

// Maps pixel coordinates with y pointing down to clip space, for row vectors with the translation
// in the last row. With width 800, x = 0 gives -1 and x = 800 gives 800 * 0.0025 - 1 = 1; y = 0
// gives 1 and y = height gives -1. A width or height of zero or less returns false and leaves out
// untouched.
bool MakeOrtho2DProjection(Matrix4& out, float width, float height, float zNear, float zFar) {
    if (width <= 0.0f || height <= 0.0f)
        return false;
    Matrix4 m;
    for (auto& row : m.m)
        for (float& v : row)
            v = 0.0f;
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = -2.0f / height;
    m.m[2][2] = 1.0f / (zNear - zFar);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][2] = zNear / (zNear - zFar);
    m.m[3][3] = 1.0f;
    out = m;
    return true;
}

// Takes the full vertical angle in radians. An angle of pi/2 gives c = 1, and an aspect of 2 then
// makes the x scale 0.5. Since w takes the view z, depth after the divide runs from 0 at zNear to
// 1 at zFar.
bool MakePerspectiveFov(Matrix4& out, float angle, float aspect, float zNear, float zFar) {
    const float s = std::sin(angle / 2.0f);
    // Refuses angles whose half-angle sine is near zero, and equal planes, because both would be
    // divided by below; out keeps its old value.
    if (std::fabs(s) < 0.001f || zFar - zNear == 0.0f)
        return false;
    const float c = std::cos(angle / 2.0f) / s;
    Matrix4 m;
    for (auto& row : m.m)
        for (float& v : row)
            v = 0.0f;
    m.m[0][0] = c / aspect;
    m.m[1][1] = c;
    m.m[2][2] = zFar / (zFar - zNear);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zNear * zFar / (zFar - zNear);
    out = m;
    return true;
}

namespace RendererCommonLocal {
namespace {

vec3 Normalise(const vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by zero.
    if (length == 0.0f)
        return v;
    return vec3{v.x / length, v.y / length, v.z / length};
}

vec3 Cross(const vec3& a, const vec3& b) {
    return vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace
} // namespace RendererCommonLocal

// Builds a view matrix whose rotation columns are the camera axes, with +z pointing at the target.
// The last row moves the eye to the origin. The up vector must not be parallel to the viewing
// direction, or the cross product is zero and the x and y axes collapse.
void MakeLookAt(Matrix4& out, const vec3& eye, const vec3& target, const vec3& up) {
    const vec3 z = Normalise(vec3{target.x - eye.x, target.y - eye.y, target.z - eye.z});
    const vec3 x = Normalise(Cross(up, z));
    // Needs no normalising, since z and x are already perpendicular unit vectors.
    const vec3 y = Cross(z, x);
    Matrix4 m;
    m.m[0][0] = x.x;
    m.m[0][1] = y.x;
    m.m[0][2] = z.x;
    m.m[0][3] = 0.0f;
    m.m[1][0] = x.y;
    m.m[1][1] = y.y;
    m.m[1][2] = z.y;
    m.m[1][3] = 0.0f;
    m.m[2][0] = x.z;
    m.m[2][1] = y.z;
    m.m[2][2] = z.z;
    m.m[2][3] = 0.0f;
    m.m[3][0] = -Dot(x, eye);
    m.m[3][1] = -Dot(y, eye);
    m.m[3][2] = -Dot(z, eye);
    m.m[3][3] = 1.0f;
    out = m;
}

// ---------------------------------------------------------------------------
// Construction

cRendererCommon::cRendererCommon() {
    static std::atomic<uint32_t> s_serials{0};
    // Serials start at 1 and differ between back ends, so a texture's cache owner can be matched
    // without comparing pointers that might be reused.
    m_serial = ++s_serials;
    // Fills all kMaxStages entries, not just the stages in use, because the stage getters index
    // these arrays directly.
    for (int i = 0; i < kMaxStages; ++i) {
        m_minFilter[i] = 2;
        m_magFilter[i] = 2;
        m_texCoordIndex[i] = 0;
        m_colorOp[i] = 0;
        m_alphaOp[i] = 0;
        m_wrapU[i] = 1;
        m_wrapV[i] = 1;
        m_colorArg[i][0] = 1;
        m_colorArg[i][1] = 0;
        m_alphaArg[i][0] = 1;
        m_alphaArg[i][1] = 0;
        m_stageConst[i] = kWhite;
        // Only stage 0 starts enabled.
        m_stageEnabled[i] = i == 0;
    }
}

cRendererCommon::~cRendererCommon() {
    // A copy is needed because a failed exchange writes the current pointer into it. The global is
    // cleared only if it still names this object, so a newer back end stays current. Once it is
    // cleared, deleters run by the resets below no longer call into this object.
    cRendererCommon* self = this;
    g_currentRenderer.compare_exchange_strong(self, nullptr);

    {
        // Takes only the registry lock, as the derived part that implements the back end's Lock is
        // already destroyed.
        std::lock_guard<std::recursive_mutex> lock(m_registryLock);
        m_cacheMap.clear();
        // Cached textures have no shared handle left, so they are deleted by hand. Each is
        // unlinked first, while its links can still be read, and that step must move m_cacheOldest
        // on for the loop to end.
        while (cTexture* texture = m_cacheOldest) {
            UnlinkCached(texture);
            delete texture;
        }
    }
    m_callback.reset();
    m_namedResources.clear();
    m_resources.clear();
    m_vertexDefs.clear();
    m_defaultWindow.reset();
    m_currentWindow.reset();
}

// Takes the back end's lock before the registry lock, and the destructor releases them in reverse.
// Taking them the other way round elsewhere could deadlock two threads.
cRendererCommon::ResourceGuard::ResourceGuard(cRendererCommon& renderer) : m_renderer(renderer) {
    m_renderer.Lock();
    m_renderer.m_registryLock.lock();
}

cRendererCommon::ResourceGuard::~ResourceGuard() {
    m_renderer.m_registryLock.unlock();
    m_renderer.Unlock();
}

// ---------------------------------------------------------------------------
// State cache

const color* cRendererCommon::SetCachedColor(color& slot, color& kept, const color& value) {
    if (slot.r == value.r && slot.g == value.g && slot.b == value.b && slot.a == value.a)
        return &slot;
    kept = slot;
    m_statesDirty = true;
    slot = value;
    return &kept;
}

// Works like SetCachedColor but raises m_transformsDirty, so a new matrix does not mark the other
// states as changed.
const Matrix4* cRendererCommon::SetCachedMatrix(Matrix4& slot, Matrix4& kept, const Matrix4& value) {
    if (MatrixEquals(slot, value))
        return &slot;
    kept = slot;
    m_transformsDirty = true;
    slot = value;
    return &kept;
}

// Stored as a weak reference, so the caller must keep the callback alive.
void cRendererCommon::SetCallback(const std::shared_ptr<IRendererCallback>& callback) { m_callback = callback; }

// These setters return the previous value, which a caller can keep to restore later. Setting the
// value already in force returns it and leaves the dirty flag alone.
bool cRendererCommon::EnableAlphaBlend(bool enable) { return SetCached(m_alphaBlend, enable); }
bool cRendererCommon::EnableAlphaTest(bool enable) { return SetCached(m_alphaTest, enable); }
bool cRendererCommon::EnableZBuffer(bool enable) { return SetCached(m_depthTest, enable); }
bool cRendererCommon::EnableZWrite(bool enable) { return SetCached(m_depthWrite, enable); }
bool cRendererCommon::EnableLighting(bool enable) { return SetCached(m_lighting, enable); }
int32_t cRendererCommon::SetDrawMode(int32_t mode) { return SetCached(m_drawMode, mode); }
int32_t cRendererCommon::SetCullMode(int32_t mode) { return SetCached(m_cullMode, mode); }
int32_t cRendererCommon::SetAlphaCmpFunc(int32_t func) { return SetCached(m_alphaCmp, func); }
float cRendererCommon::SetAlphaRefVal(float value) { return SetCached(m_alphaRef, value); }
int32_t cRendererCommon::SetSrcBlend(int32_t factor) { return SetCached(m_srcBlend, factor); }
int32_t cRendererCommon::SetDstBlend(int32_t factor) { return SetCached(m_dstBlend, factor); }
int32_t cRendererCommon::SetBlendOp(int32_t op) { return SetCached(m_blendOp, op); }

bool cRendererCommon::EnableOverdrawView(bool enable) {
    if (m_overdrawView == enable)
        return enable;
    const bool previous = m_overdrawView;
    m_statesDirty = true;
    m_overdrawView = enable;
    // Turning the view off puts these states at the same values as their field initialisers, not
    // at what the caller had set before. Turning it on changes only the flag.
    if (!enable) {
        SetClearColor(color{0.0f, 0.0f, 0.0f, 1.0f});
        EnableLighting(false);
        SetAmbientColor(color{1.0f, 1.0f, 1.0f, 1.0f});
        SetBlendColor(color{0.0f, 0.0f, 0.0f, 0.0f});
        SetSrcBlend(4);
        SetDstBlend(5);
    }
    return previous;
}

int32_t cRendererCommon::SetTextureWrapU(uint8_t stage, int32_t mode) {
    // The limit is m_stageCount, which starts at 1, so stage 3 is refused until that count is
    // raised. The fallback 0 looks the same as a previous value of 0.
    return StageInRange(stage) ? SetCached(m_wrapU[stage], mode) : 0;
}

int32_t cRendererCommon::SetTextureWrapV(uint8_t stage, int32_t mode) {
    return StageInRange(stage) ? SetCached(m_wrapV[stage], mode) : 0;
}

int32_t cRendererCommon::SetMinFilter(uint8_t stage, int32_t filter) {
    return StageInRange(stage) ? SetCached(m_minFilter[stage], filter) : 2;
}

int32_t cRendererCommon::SetMagFilter(uint8_t stage, int32_t filter) {
    return StageInRange(stage) ? SetCached(m_magFilter[stage], filter) : 2;
}

int32_t cRendererCommon::SetColorArg(uint8_t stage, int32_t which, int32_t arg) {
    // Each stage has two arguments, so which must be 0 or 1; anything else changes nothing and
    // returns 2.
    if (!StageInRange(stage) || which < 0 || which > 1)
        return 2;
    return SetCached(m_colorArg[stage][which], arg);
}

int32_t cRendererCommon::SetAlphaArg(uint8_t stage, int32_t which, int32_t arg) {
    if (!StageInRange(stage) || which < 0 || which > 1)
        return 2;
    return SetCached(m_alphaArg[stage][which], arg);
}

const color* cRendererCommon::SetStageConstColor(uint8_t stage, const color& value) {
    if (!StageInRange(stage))
        return &kWhite;
    // All stages share one kept copy, so changing stage 1 overwrites the old colour returned for
    // stage 0.
    return SetCachedColor(m_stageConst[stage], m_keptStageConst, value);
}

bool cRendererCommon::EnableStage(uint8_t stage, bool enable) {
    return StageInRange(stage) ? SetCached(m_stageEnabled[stage], enable) : false;
}

int32_t cRendererCommon::SetColorOp(uint8_t stage, int32_t op) {
    return StageInRange(stage) ? SetCached(m_colorOp[stage], op) : 1;
}

int32_t cRendererCommon::SetAlphaOp(uint8_t stage, int32_t op) {
    return StageInRange(stage) ? SetCached(m_alphaOp[stage], op) : 1;
}

uint8_t cRendererCommon::SetTexCoordsIndex(uint8_t stage, uint8_t index) {
    return StageInRange(stage) ? SetCached(m_texCoordIndex[stage], index) : uint8_t(0);
}

const Matrix4* cRendererCommon::SetViewTransform(const Matrix4& matrix) {
    return SetCachedMatrix(m_view, m_keptView, matrix);
}

const Matrix4* cRendererCommon::SetProjTransform(const Matrix4& matrix) {
    return SetCachedMatrix(m_projection, m_keptProjection, matrix);
}

const Matrix4* cRendererCommon::SetWorldTransform(const Matrix4& matrix) {
    return SetCachedMatrix(m_world, m_keptWorld, matrix);
}

const color* cRendererCommon::SetBlendColor(const color& value) {
    return SetCachedColor(m_blendColor, m_keptBlendColor, value);
}

const color* cRendererCommon::SetClearColor(const color& value) {
    return SetCachedColor(m_clearColor, m_keptClearColor, value);
}

const color* cRendererCommon::SetAmbientColor(const color& value) {
    return SetCachedColor(m_ambientColor, m_keptAmbientColor, value);
}

// Does not raise a dirty flag, unlike most setters here.
float cRendererCommon::SetOverdrawFactor(float factor) {
    const float previous = m_overdrawFactor;
    m_overdrawFactor = factor;
    return previous;
}

void cRendererCommon::SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) {
    if (!StageInRange(stage))
        return;
    // Stages hold weak references and do not keep a texture alive. A destroyed one reads as null,
    // so setting null afterwards counts as no change.
    if (m_stageTexture[stage].lock() == texture)
        return;
    m_statesDirty = true;
    m_stageTexture[stage] = texture;
}

std::shared_ptr<ITexture> cRendererCommon::GetStageTexture(uint8_t stage) const {
    // Checks the array bound rather than m_stageCount, so an unused stage simply gives an empty
    // handle.
    return stage < kMaxStages ? m_stageTexture[stage].lock() : nullptr;
}

std::shared_ptr<IRenderTarget> cRendererCommon::SetRenderWindow(const std::shared_ptr<IRenderTarget>& window) {
    std::shared_ptr<IRenderTarget> previous = m_currentWindow;
    // A null window selects the default one, and so does any request made while a scene is in
    // progress.
    m_currentWindow = (!window || m_sceneInProgress) ? m_defaultWindow : window;
    return previous;
}

void cRendererCommon::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    // Raised on every call, even when the rectangle is the same as before.
    m_statesDirty = true;
}

void cRendererCommon::GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    x = m_viewport[0];
    y = m_viewport[1];
    width = m_viewport[2];
    height = m_viewport[3];
}

bool cRendererCommon::SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) {
    // An expired buffer locks to null, so binding a live one after it always marks the states
    // dirty. The binding does not keep the buffer alive.
    if (m_currentVertexBuffer.lock() != buffer)
        m_statesDirty = true;
    m_currentVertexBuffer = buffer;
    return true;
}

bool cRendererCommon::SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) {
    if (m_currentIndexBuffer.lock() != buffer)
        m_statesDirty = true;
    m_currentIndexBuffer = buffer;
    return true;
}

void cRendererCommon::SetRenderTarget(const std::shared_ptr<IRenderTarget>& target) {
    if (m_currentTarget.lock() == target)
        return;
    m_statesDirty = true;
    m_currentTarget = target;
}

void cRendererCommon::SetDefaultView() {
    Matrix4 view;
    // Looks from z = 4 at the origin, so the origin lands at view depth 4.
    MakeLookAt(view, vec3{0.0f, 0.0f, 4.0f}, vec3{0.0f, 0.0f, 0.0f}, vec3{0.0f, 1.0f, 0.0f});
    SetViewTransform(view);
}

void cRendererCommon::CreatePlaceholderResource4(std::shared_ptr<IRendererRes>& out, std::shared_ptr<IRendererRes>& a,
                                                 std::shared_ptr<IRendererRes>& b) {
    a.reset();
    b.reset();
    out.reset();
}

void cRendererCommon::CreateVertexBufferForFormat(std::shared_ptr<IVertexBuffer>& out, uint32_t format, int32_t count) {
    std::shared_ptr<IVertexDef> definition;
    // The back end supplies both steps: the format code becomes a vertex definition, which then
    // shapes the buffer.
    CreateVertexDef(definition, format);
    CreateVertexBuffer(out, definition, count);
}

void cRendererCommon::CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height,
                                    const void* pixels) {
    // Forwards to the overload each back end must implement, with 0 as the format.
    CreateTexture(out, width, height, pixels, 0);
}

} // namespace Orvex
