/*
 * Resolves an image name to a pixel size and texture rectangle first, and fetches the texture
 * itself later. The manager's Create runs ReadInfo, which takes size and rectangle from the atlas
 * or reads the size from the file's header; Load then asks the low-level renderer for the texture
 * and, for images outside an atlas, computes the rectangle. A second path skips the name:
 * SetTexture and SetRenderTexture hand in a ready texture and mark the image external, which makes
 * Load and Free leave it alone. The manager uses that path to fill and empty placeholders, with
 * the placeholder and filled flags deciding whether a name may be taken.
 */
#include "graphics/resources/GfxImage.h"

#include "Source/LowLevel/IRenderer.h"
#include "Source/LowLevel/TextureReaders.h"
#include "core/engine/ILorq.h"
#include "core/files/AtlasManager.h"
#include "core/files/ImageData.h"
#include "core/rtti/Log.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/resources/GfxStream.h"

#include <climits>
#include <mutex>

namespace Orvex {

namespace GfxImageLocal {
namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace
} // namespace GfxImageLocal

using namespace GfxImageLocal;

// ---------------------------------------------------------------------------
// Image

std::string CGfxImage::GetMaskName() const {
    std::string mask = m_name;
    const size_t dot = mask.rfind('.');
    if (dot == std::string::npos)
        mask += "_alpha";
    else
        mask.insert(dot, "_alpha");
    return mask;
}

bool CGfxImage::ReadInfo(const std::string& name) {
    if (name.empty())
        return false;
    m_name = name;
    ILorq* root = GfxContext::GetEngineRoot();
    // Without an engine root there is no atlas to ask, and the name is looked up as a file.
    if (std::shared_ptr<ILorqAtlasManager> atlas = root ? root->GetAtlasManager() : nullptr) {
        std::string texture;
        SAtlasRect rect;
        bool rotated = false;
        int32_t width = 0, height = 0;
        if (atlas->GetImageInfo(name, texture, rect, rotated, width, height)) {
            // From here the image goes by the atlas texture's name, so Load fetches the whole
            // atlas page and GetMaskName below names the page's companion.
            m_name = texture;
            m_umin = rect.left;
            m_vmin = rect.top;
            m_umax = rect.right;
            m_vmax = rect.bottom;
            m_rotated = rotated;
            m_width = static_cast<uint32_t>(width);
            m_height = static_cast<uint32_t>(height);
            m_atlas = true;
            m_hasMask = CGfxFileSystem::FileExists(GetMaskName());
            return true;
        }
    }
    if (!CGfxFileSystem::FileExists(name))
        return false;
    m_atlas = false;
    m_width = 0;
    m_height = 0;
    std::shared_ptr<CGfxStream> stream = CGfxStream::Open(name, true);
    if (!stream)
        return false;
    uint32_t width = 0, height = 0;
    // The header checks read from the stream, so it is rewound before each further attempt. The
    // order runs from the specific containers to the general size reader; if none recognises the
    // data, the size stays 0 and the read fails.
    if (CheckPVRHeader(*stream, width, height)) {
    } else if (stream->Seek(0) && CheckPKMHeader(*stream, width, height)) {
        m_hasMask = CGfxFileSystem::FileExists(GetMaskName());
    } else {
        stream->Seek(0);
        int32_t w = 0, h = 0;
        if (ReadImageSize(stream->GetData(), stream->GetSize(), w, h)) {
            width = static_cast<uint32_t>(w);
            height = static_cast<uint32_t>(h);
        }
    }
    // Sizes keep their low 16 bits, so a width of 65536 becomes 0 and is rejected by the check
    // below.
    m_width = width & 0xFFFF;
    m_height = height & 0xFFFF;
    return m_width != 0 && m_height != 0;
}

// Needs a non-null m_texture. The texture may be larger than the image: 100 pixels on a texture
// 128 wide give a right edge of 0.78125. A texture reporting size 0 gets the full range, which
// avoids the division.
void CGfxImage::FitRectToTexture() {
    const float textureWidth = m_texture->GetWidth(), textureHeight = m_texture->GetHeight();
    m_umin = 0.0f;
    m_vmin = 0.0f;
    m_umax = textureWidth != 0.0f ? float(m_width) / textureWidth : 1.0f;
    m_vmax = textureHeight != 0.0f ? float(m_height) / textureHeight : 1.0f;
}

void CGfxImage::Load() {
    // An external image's texture has no file to load from, and a placeholder from CreateEmpty has
    // no name.
    if (m_external || m_name.empty())
        return;
    std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    if (!renderer)
        return;
    renderer->LoadTexture(m_texture, m_name);
    if (!m_texture)
        return;
    if (m_hasMask)
        renderer->LoadTexture(m_mask, GetMaskName());
    // An atlas image keeps the rectangle ReadInfo stored; fitting it would start it at the page's
    // corner.
    if (!m_atlas)
        FitRectToTexture();
}

void CGfxImage::Unload() { m_texture.reset(); }

void CGfxImage::Free() {
    // Load would not bring an external texture back, so it outlives the last usage handle.
    if (m_external)
        return;
    m_texture.reset();
    m_mask.reset();
}

vec2 CGfxImage::MapUV(const vec2& p) {
    if (!m_rotated)
        return vec2{m_umin + (m_umax - m_umin) * p.x, m_vmin + (m_vmax - m_vmin) * p.y};
    // In a rotated rectangle the axes swap: x runs down v, and y runs backwards along u. The point
    // (0, 0) maps to (umax, vmin), (1, 0) to (umax, vmax) and (0, 1) to (umin, vmin).
    return vec2{m_umin + (1.0f - p.y) * (m_umax - m_umin), m_vmin + (m_vmax - m_vmin) * p.x};
}

void CGfxImage::MapUVs(vec2* points, size_t count) {
    for (size_t i = 0; i < count; ++i)
        points[i] = MapUV(points[i]);
}

void CGfxImage::GetRect(float& umin, float& vmin, float& umax, float& vmax) const {
    umin = m_umin;
    vmin = m_vmin;
    umax = m_umax;
    vmax = m_vmax;
}

std::shared_ptr<ITexture> CGfxImage::GetTexture() { return m_texture ? m_texture : GfxContext::GetDefaultTexture(); }

bool CGfxImage::SetTexture(const std::shared_ptr<ITexture>& texture, uint32_t width, uint32_t height) {
    m_external = true;
    m_atlas = false;
    m_width = width;
    m_height = height;
    m_texture = texture;
    // A null texture stops here because fitting the rectangle reads the texture's size; the filled
    // flag keeps its earlier value.
    if (!texture)
        return false;
    m_filled = true;
    FitRectToTexture();
    return true;
}

bool CGfxImage::SetRenderTexture(const std::shared_ptr<CGfxRenderTexture>& target) {
    m_external = true;
    m_atlas = false;
    std::shared_ptr<IRenderTarget> lowLevel = target ? target->GetLowLevelTarget() : nullptr;
    m_width = target ? target->GetWidth() : 0;
    m_height = target ? target->GetHeight() : 0;
    m_texture = lowLevel ? lowLevel->GetTexture() : nullptr;
    // A target without a low-level texture leaves a placeholder unfilled, so a later attach can
    // still succeed.
    if (!m_texture)
        return false;
    m_filled = true;
    FitRectToTexture();
    return true;
}

bool CGfxImage::ClearTexture() {
    m_external = false;
    m_atlas = false;
    // Being unfilled again lets the same cache entry take another texture under its name.
    m_filled = false;
    m_width = 0;
    m_height = 0;
    m_texture.reset();
    m_umin = m_vmin = 0.0f;
    m_umax = m_vmax = 1.0f;
    return true;
}

std::shared_ptr<CGfxImage> CGfxImage::CreateFromTexture(const std::shared_ptr<ITexture>& texture, uint32_t width,
                                                        uint32_t height) {
    std::shared_ptr<CGfxImage> image = MakeOwned(new CGfxImage());
    // On failure the returning function drops the sole owner pointer, which deletes the new image.
    if (!image->SetTexture(texture, width, height))
        return nullptr;
    return image;
}

// ---------------------------------------------------------------------------
// Image cache

std::shared_ptr<CGfxImage> CGfxImageManager::Create(const std::string& name) {
    std::shared_ptr<CGfxImage> image = CGfxResource::MakeOwned(new CGfxImage());
    if (!image->ReadInfo(name)) {
        // GetResource reacts to the empty result by caching a placeholder from CreateEmpty.
        if (!m_publishing)
            LogWarning("Image '%s' is missing or unreadable; a placeholder stands in", name.c_str());
        return nullptr;
    }
    return image;
}

std::shared_ptr<CGfxImage> CGfxImageManager::CreateEmpty() {
    std::shared_ptr<CGfxImage> image = CGfxResource::MakeOwned(new CGfxImage());
    image->MarkPlaceholder();
    return image;
}

bool CGfxImageManager::RegisterImage(const std::string& name, const std::shared_ptr<CGfxImage>& source) {
    if (!source)
        return false;
    const std::string key = LowerAscii(name);
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    // Find is used instead of GetResource, so a name not yet cached becomes a placeholder without
    // consulting atlas or files. Find locks the cache again, which the recursive mutex permits.
    std::shared_ptr<CGfxImage> entry = Find(key);
    if (!entry) {
        entry = CreateEmpty();
        m_cache.emplace(key, entry);
    }
    if (!entry->IsPlaceholder() || entry->IsFilled())
        return false;
    return entry->SetTexture(source->GetTexture(), source->GetWidth(), source->GetHeight());
}

bool CGfxImageManager::AttachRenderTexture(const std::shared_ptr<CGfxRenderTexture>& target) {
    if (!target)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    // The flag is raised and lowered under the cache lock, so a lookup through GetResource on
    // another thread cannot run Create while it is set.
    m_publishing = true;
    std::shared_ptr<CGfxImage> entry = GetResource(LowerAscii(*target->DoGetName()));
    m_publishing = false;
    // GetResource tries atlas and files first, so a name they know yields a real image, which is
    // refused here, as is a placeholder already filled.
    if (!entry || !entry->IsPlaceholder() || entry->IsFilled())
        return false;
    return entry->SetRenderTexture(target);
}

bool CGfxImageManager::DetachRenderTexture(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    m_publishing = true;
    std::shared_ptr<CGfxImage> entry = GetResource(LowerAscii(name));
    m_publishing = false;
    // An unknown name ends here too: the lookup has just cached an unfilled placeholder for it.
    if (!entry || !entry->IsPlaceholder() || !entry->IsFilled())
        return false;
    return entry->ClearTexture();
}

} // namespace Orvex
