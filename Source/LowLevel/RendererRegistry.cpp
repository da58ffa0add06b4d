// The resource registry, the named textures, the released-texture cache,
// the statistics counting, the common shutdown and the resource bases.
#include "Source/LowLevel/RendererCommon.h"

#include <algorithm>
#include <cstdio>

namespace Orvex {

// ---------------------------------------------------------------------------
// Resource bases

cTexture::cTexture() {
    // The current renderer can be null, for instance once Shutdown has cleared it, so the count is
    // touched only when there is one. The render target and index buffer bases below follow the
    // same rule.
    if (cRendererCommon* renderer = GetCurrentRenderer())
        ++renderer->m_liveTextures;
}

cTexture::~cTexture() {
    if (cRendererCommon* renderer = GetCurrentRenderer())
        --renderer->m_liveTextures;
}

cRenderTarget::cRenderTarget() {
    if (cRendererCommon* renderer = GetCurrentRenderer())
        ++renderer->m_liveRenderTargets;
}

cRenderTarget::~cRenderTarget() {
    if (cRendererCommon* renderer = GetCurrentRenderer())
        --renderer->m_liveRenderTargets;
}

cIndexBuffer::cIndexBuffer() {
    if (cRendererCommon* renderer = GetCurrentRenderer())
        ++renderer->m_liveIndexBuffers;
}

cIndexBuffer::~cIndexBuffer() {
    if (cRendererCommon* renderer = GetCurrentRenderer())
        --renderer->m_liveIndexBuffers;
}

// A component that the format lacks reports 0, the same answer as a component at the start of the
// vertex, so a caller has to test the format before it trusts a 0.
int32_t cVertexDef::GetComponentOffset(uint32_t component) {
    switch (component) {
    case VF_POSITION:
        return m_positionOffset;
    case VF_NORMAL:
        return m_normalOffset;
    case VF_DIFFUSE:
        return m_diffuseOffset;
    case VF_SPECULAR:
        return m_specularOffset;
    case VF_TEX1:
        return m_texCoordOffset;
    case 256:
    case 512:
    case 768:
    case 1024:
        return m_extraOffset1;
    case 4096:
    case 8192:
    case 12288:
    case 16384:
        return m_extraOffset2;
    default:
        return 0;
    }
}

// Offsets of components missing from the format are left as they were. This relies on a fresh
// definition, where they are all 0; FindOrAddVertexDef calls Build once, straight after making the
// object.
void cVertexDef::Build(uint32_t format) {
    // Each component's offset is the stride of the components before it.
    m_format = format;
    if (format & VF_POSITION)
        m_positionOffset = 0;
    if (format & VF_NORMAL)
        m_normalOffset = StrideOf(format & VF_POSITION);
    if (format & VF_DIFFUSE)
        m_diffuseOffset = StrideOf(format & (VF_POSITION | VF_NORMAL));
    // With position, normal, diffuse and specular present, the normal starts at 12, the diffuse
    // colour at 24 and the specular colour at 28.
    if (format & VF_SPECULAR)
        m_specularOffset = StrideOf(format & (VF_POSITION | VF_NORMAL | VF_DIFFUSE));
    // The texture field counts coordinate pairs. One or two pairs are laid out after the colours;
    // another count adds neither an offset nor bytes, and StrideOf has to apply the same test to
    // stay in step.
    const uint32_t pairs = (format & VF_TEX_MASK) >> 4;
    if (pairs == 1 || pairs == 2)
        m_texCoordOffset = StrideOf(format & (VF_POSITION | VF_NORMAL | VF_DIFFUSE | VF_SPECULAR));
    m_stride = StrideOf(format);
}

// Position and normal take 12 bytes each, a colour 4 and a texture pair 8. Position, normal,
// diffuse and one pair give 12 + 12 + 4 + 8 = 36. Build also passes partial formats here to find
// where a component starts.
int32_t cVertexDef::StrideOf(uint32_t format) {
    int32_t stride = (format & VF_POSITION ? 12 : 0) + (format & VF_NORMAL ? 12 : 0) + (format & VF_DIFFUSE ? 4 : 0) +
                     (format & VF_SPECULAR ? 4 : 0);
    const uint32_t pairs = (format & VF_TEX_MASK) >> 4;
    if (pairs == 1 || pairs == 2)
        stride += 8 * static_cast<int32_t>(pairs);
    return stride;
}

// ---------------------------------------------------------------------------
// Registry

std::string cRendererCommon::MakeDynamicResourceName() {
    // The lock covers both the formatting and the increment, so two threads cannot get the same
    // number. The number is padded to at least four digits: 7 becomes 0007, while 12345 keeps its
    // five.
    std::lock_guard<std::recursive_mutex> lock(m_registryLock);
    char text[48];
    std::snprintf(text, sizeof text, "%s%04d", kDynamicNamePrefix, m_dynamicNameCounter);
    ++m_dynamicNameCounter;
    return text;
}

std::shared_ptr<ITexture> cRendererCommon::FindNamedResource(const std::string& name) {
    ResourceGuard guard(*this);
    auto it = m_namedResources.find(name);
    if (it == m_namedResources.end())
        return nullptr;
    // The map holds weak references, so a name whose texture is gone gives null, just like an
    // unknown name. The stale entry stays until EndFrameCleanup or until the name is registered
    // again.
    return it->second.lock();
}

void cRendererCommon::RegisterResource(const std::shared_ptr<IRendererRes>& resource) {
    if (!resource)
        return;
    ResourceGuard guard(*this);
    // Only a weak reference is kept: registering does not extend the life of the resource.
    // Duplicates are not looked for, so registering twice lists it twice.
    m_resources.push_back(resource);
}

void cRendererCommon::RegisterNamedTexture(const std::shared_ptr<ITexture>& texture) {
    if (!texture)
        return;
    ResourceGuard guard(*this);
    // The key is the name at this moment, so SetName has to come first. A texture already
    // registered under the name is replaced in the map but stays in m_resources.
    m_namedResources[texture->GetName()] = texture;
}

void cRendererCommon::ForEachLiveResource(const std::function<void(const std::shared_ptr<IRendererRes>&)>& visit) {
    ResourceGuard guard(*this);
    // A copy: a visit may create resources, and a handle dropped during the
    // walk cleans the list up.
    std::vector<std::shared_ptr<IRendererRes>> live;
    live.reserve(m_resources.size());
    for (const auto& entry : m_resources)
        if (std::shared_ptr<IRendererRes> resource = entry.lock())
            live.push_back(std::move(resource));
    // The strong references in the copy keep each resource alive until all visits are done. The
    // copy is destroyed before the guard, so final releases caused by it still run under the
    // guard.
    for (const auto& resource : live)
        visit(resource);
}

size_t cRendererCommon::GetRegisteredResourceCount() {
    ResourceGuard guard(*this);
    // Entries whose resource has died are counted too until a cleanup removes them.
    return m_resources.size();
}

void cRendererCommon::EndFrameCleanup() {
    ResourceGuard guard(*this);
    m_resources.erase(std::remove_if(m_resources.begin(), m_resources.end(),
                                     [](const std::weak_ptr<IRendererRes>& entry) { return entry.expired(); }),
                      m_resources.end());
    // Erasing invalidates the iterator, so the walk goes on from the one that erase returns.
    for (auto it = m_namedResources.begin(); it != m_namedResources.end();)
        it = it->second.expired() ? m_namedResources.erase(it) : std::next(it);
}

std::shared_ptr<ITexture> cRendererCommon::CreateNamedTexture(cTexture* texture,
                                                              const std::function<bool(cTexture&)>& create,
                                                              const std::string& name) {
    // The handle takes ownership before anything can fail, so an unsuccessful create disposes of
    // the texture through ReleaseCachedTexture. The pointer must not be null, as it is
    // dereferenced next.
    std::shared_ptr<ITexture> handle(texture, ReleaseCachedTexture);
    if (!create(*texture))
        return nullptr;
    texture->SetName(name.empty() ? MakeDynamicResourceName() : name);
    ResourceGuard guard(*this);
    RegisterNamedTexture(handle);
    RegisterResource(handle);
    return handle;
}

// A name is looked up in three steps: a live texture, then one parked in the released-texture
// cache, then a fresh load. A cached texture has to be registered again because its earlier weak
// references expired when its last handle went.
std::shared_ptr<ITexture> cRendererCommon::LoadNamedTexture(const std::string& name,
                                                            const std::function<cTexture*()>& make, bool useCache) {
    if (std::shared_ptr<ITexture> live = FindNamedResource(name))
        return live;
    if (useCache) {
        ResourceGuard guard(*this);
        // Another thread may have loaded the name meanwhile.
        if (std::shared_ptr<ITexture> live = FindNamedResource(name))
            return live;
        if (std::shared_ptr<ITexture> cached = TakeFromTextureCache(name)) {
            RegisterNamedTexture(cached);
            RegisterResource(cached);
            return cached;
        }
    }
    cTexture* texture = make();
    if (!texture)
        return nullptr;
    std::shared_ptr<ITexture> handle(texture, ReleaseCachedTexture);
    texture->SetName(name);
    if (!texture->LoadFromFile(name))
        return nullptr;
    // These marks are set only once loading has worked, so a texture that failed to load drops its
    // handle above without having been marked here. The serial ties the texture to the back end
    // whose cache may take it back.
    texture->SetCacheable(useCache);
    texture->SetCacheOwner(m_serial);
    ResourceGuard guard(*this);
    RegisterNamedTexture(handle);
    RegisterResource(handle);
    return handle;
}

std::shared_ptr<IVertexDef> cRendererCommon::FindOrAddVertexDef(uint32_t format,
                                                                const std::function<cVertexDef*()>& make) {
    // The guard spans the search and the insertion, so one format never gets two definitions. The
    // map holds strong references, which keeps a definition alive until Shutdown clears the map,
    // even with no user left.
    ResourceGuard guard(*this);
    auto it = m_vertexDefs.find(format);
    if (it != m_vertexDefs.end())
        return it->second;
    cVertexDef* definition = make();
    if (!definition)
        return nullptr;
    definition->Build(format);
    std::shared_ptr<IVertexDef> handle(definition, ReleaseRendererResource);
    m_vertexDefs.emplace(format, handle);
    return handle;
}

// ---------------------------------------------------------------------------
// Released-texture cache

void cRendererCommon::UnlinkCached(cTexture* texture) {
    if (texture->m_cachePrev)
        texture->m_cachePrev->m_cacheNext = texture->m_cacheNext;
    else
        m_cacheOldest = texture->m_cacheNext;
    if (texture->m_cacheNext)
        texture->m_cacheNext->m_cachePrev = texture->m_cachePrev;
    else
        m_cacheNewest = texture->m_cachePrev;
    texture->m_cacheNext = nullptr;
    texture->m_cachePrev = nullptr;
}

// Evicts the oldest textures until extra more bytes fit the budget. With a budget of 100, 80 bytes
// cached and 30 extra, 110 is too much; dropping an oldest texture of 40 leaves 70 and the loop
// ends.
void cRendererCommon::TrimTextureCache(uint32_t extra) {
    ResourceGuard guard(*this);
    while (m_cacheOldest && uint32_t(m_cacheBytes + extra) > m_cacheBudget) {
        cTexture* oldest = m_cacheOldest;
        UnlinkCached(oldest);
        auto it = m_cacheMap.find(oldest->GetName());
        // Two cached textures can share a name, and the map then points at the newer one.
        // Comparing the pointer keeps the eviction of the older one from removing the newer one's
        // entry.
        if (it != m_cacheMap.end() && it->second == oldest)
            m_cacheMap.erase(it);
        m_cacheBytes -= static_cast<uint32_t>(oldest->GetSizeInBytes());
        --m_cacheCount;
        delete oldest;
    }
}

void cRendererCommon::AddToTextureCache(cTexture* texture) {
    if (!texture)
        return;
    ResourceGuard guard(*this);
    // Room is made before linking, so the new texture cannot evict itself. One larger than the
    // whole budget empties the cache and is still added.
    TrimTextureCache(static_cast<uint32_t>(texture->GetSizeInBytes()));
    texture->m_cachePrev = m_cacheNewest;
    texture->m_cacheNext = nullptr;
    if (m_cacheNewest)
        m_cacheNewest->m_cacheNext = texture;
    else
        m_cacheOldest = texture;
    m_cacheNewest = texture;
    m_cacheMap[texture->GetName()] = texture;
    // The size is subtracted again on removal, so it must not change while the texture is cached,
    // or the total drifts.
    m_cacheBytes += static_cast<uint32_t>(texture->GetSizeInBytes());
    ++m_cacheCount;
}

std::shared_ptr<ITexture> cRendererCommon::TakeFromTextureCache(const std::string& name) {
    ResourceGuard guard(*this);
    auto it = m_cacheMap.find(name);
    if (it == m_cacheMap.end())
        return nullptr;
    cTexture* texture = it->second;
    m_cacheMap.erase(it);
    UnlinkCached(texture);
    m_cacheBytes -= static_cast<uint32_t>(texture->GetSizeInBytes());
    --m_cacheCount;
    // Ownership passes from the cache to the new handle, which has the same deleter as a loaded
    // texture, so the texture can return to the cache later.
    return std::shared_ptr<ITexture>(texture, ReleaseCachedTexture);
}

void cRendererCommon::SetTextureCacheBudget(uint32_t bytes) {
    ResourceGuard guard(*this);
    // The trim still compares with the old budget, so the reduction is passed as extra. Going from
    // 100 to 60 passes 40 and evicts while the cached bytes plus 40 exceed 100, that is, while
    // they exceed 60. Storing the new budget first would evict too much.
    if (bytes <= m_cacheBudget)
        TrimTextureCache(m_cacheBudget - bytes);
    m_cacheBudget = bytes;
}

void cRendererCommon::ClearTextureCache() {
    ResourceGuard guard(*this);
    m_cacheMap.clear();
    // The list is walked rather than the map because it also holds older textures whose map entry
    // a namesake has taken over.
    while (cTexture* texture = m_cacheOldest) {
        UnlinkCached(texture);
        texture->Release();
        delete texture;
    }
    m_cacheBytes = 0;
    m_cacheCount = 0;
}

// ---------------------------------------------------------------------------
// Statistics

void cRendererCommon::CountTexture(ITexture* texture, bool removing) {
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_registryLock);
    const int32_t sign = removing ? -1 : 1;
    m_statistics.liveTextures += sign;
    // Removal subtracts the size reported now, so it must be called while the texture still
    // reports the size it was added with. The two buffer counters below depend on this as well.
    m_statistics.liveTextureBytes += sign * texture->GetSizeInBytes();
}

void cRendererCommon::CountVertexBuffer(IVertexBuffer* buffer, bool removing) {
    if (!buffer)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_registryLock);
    const int32_t sign = removing ? -1 : 1;
    m_statistics.liveVertexBuffers += sign;
    m_statistics.liveVertexBufferBytes += sign * buffer->GetVertexCount() * buffer->GetStride();
}

void cRendererCommon::CountIndexBuffer(IIndexBuffer* buffer, bool removing) {
    if (!buffer)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_registryLock);
    const int32_t sign = removing ? -1 : 1;
    m_statistics.liveIndexBuffers += sign;
    m_statistics.liveIndexBufferBytes += sign * buffer->GetIndexSize() * buffer->GetIndexCount();
}

// ---------------------------------------------------------------------------
// Shutdown

namespace RendererRegistryLocal {
namespace {

// A line describing a live resource at shutdown (label, text).
std::pair<std::string, std::string> DescribeResource(IRendererRes& resource) {
    char text[512];
    switch (resource.GetResourceType()) {
    case RES_INDEX_BUFFER: {
        auto& buffer = static_cast<IIndexBuffer&>(resource);
        std::snprintf(text, sizeof text, "Count %d , 32 Bit %s", buffer.GetIndexCount(),
                      buffer.GetIndexSize() == 4 ? "True" : "False");
        return {"Index buffer", text};
    }
    case RES_VERTEX_BUFFER: {
        auto& buffer = static_cast<IVertexBuffer&>(resource);
        std::shared_ptr<IVertexDef> definition = buffer.GetVertexDef();
        std::snprintf(text, sizeof text, "Count %d , Stride %d , Type 0x%08X", buffer.GetVertexCount(),
                      buffer.GetStride(), definition ? definition->GetFormat() : 0u);
        return {"Vertex buffer", text};
    }
    case RES_TEXTURE: {
        auto& texture = static_cast<ITexture&>(resource);
        // The name is cut at 400 characters so that the size and format always fit: even with two
        // five-digit sides the line takes 449 of the 512 bytes.
        std::snprintf(text, sizeof text, "Name : %.400s , Size =%dx%d , Format = 0x%08X", texture.GetName().c_str(),
                      texture.GetWidth(), texture.GetHeight(), static_cast<uint32_t>(texture.GetFormat()));
        return {"Texture", text};
    }
    case RES_WINDOW_TARGET:
    case RES_RENDER_TEXTURE: {
        auto& target = static_cast<IRenderTarget&>(resource);
        std::snprintf(text, sizeof text, "Size =%dx%d", target.GetWidth(), target.GetHeight());
        return {"Render target", text};
    }
    default:
        return {"", ""};
    }
}

} // namespace
} // namespace RendererRegistryLocal

bool cRendererCommon::Shutdown() {
    ClearTextureCache();
    ResourceGuard guard(*this);
    // A window that is both the default and the current one gets Release twice here, so a window's
    // Release has to bear repeated calls.
    if (m_defaultWindow)
        m_defaultWindow->Release();
    m_defaultWindow.reset();
    if (m_currentWindow)
        m_currentWindow->Release();
    m_currentWindow.reset();
    std::vector<std::pair<std::string, std::string>> lines;
    while (!m_resources.empty()) {
        std::shared_ptr<IRendererRes> resource = m_resources.front().lock();
        if (resource) {
            lines.push_back(RendererRegistryLocal::DescribeResource(*resource));
            // Clients may still hold handles, so the resource is told to let go of its contents
            // while the object itself lives on until the last handle is dropped.
            resource->Release();
        }
        m_resources.erase(m_resources.begin());
    }
    lines.clear();
    m_vertexDefs.clear();
    m_namedResources.clear();
    m_callback.reset();
    cRendererCommon* self = this;
    // Another renderer may have become current in the meantime; shutting this one down must not
    // unset its successor.
    if (GetCurrentRenderer() == self)
        SetCurrentRenderer(nullptr);
    return true;
}

} // namespace Orvex
