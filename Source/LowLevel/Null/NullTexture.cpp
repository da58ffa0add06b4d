/*
 * Implements textures, render targets and buffers that live in ordinary memory or only as recorded
 * sizes. Textures and render textures keep dimensions and byte counts but no pixels, while vertex
 * and index buffers hold real zero-filled bytes that callers can lock and write. Creating and
 * releasing go through IsNullRendererCurrent first, so these objects change only while a null
 * renderer is current. A loaded texture is counted in the renderer by MarkLoaded and taken off
 * again by Release, with m_created keeping the two in step. A render texture owns no storage
 * itself and passes the work to its texture.
 */
#include "Source/LowLevel/Null/NullTexture.h"

#include "Source/LowLevel/RendererCommon.h"
#include "Source/LowLevel/TextureReaders.h"
#include "core/engine/EngineStartup.h"
#include "core/files/ImageData.h"
#include "graphics/resources/IGfxStream.h"

#include <climits>
#include <cstring>

namespace Orvex {

// False both when there is no current renderer and when another back end is current.
bool IsNullRendererCurrent() {
    cRendererCommon* renderer = GetCurrentRenderer();
    return renderer && renderer->GetRendererType() == RENDERER_TYPE_NULL;
}

// ---------------------------------------------------------------------------
// Texture

void cNullTexture::Release() {
    if (!IsNullRendererCurrent())
        return;
    // Only a texture marked as created is taken off the counts, so a second Release changes
    // nothing. The call comes before the size is cleared, while the texture still reports what was
    // counted.
    if (m_created)
        GetCurrentRenderer()->CountTexture(this, true);
    m_created = false;
    m_sizeInBytes = 0;
}

// The common end of every successful load. Width and height are narrowed to 16 bits, so they must
// not exceed 65535: 65536 would be stored as 0. Counting comes last, when size and m_created are
// already set.
void cNullTexture::MarkLoaded(uint32_t width, uint32_t height, int32_t size, int32_t format) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_sizeInBytes = size;
    m_format = format;
    m_managed = true;
    m_created = true;
    GetCurrentRenderer()->CountTexture(this, false);
}

bool cNullTexture::LoadFromFile(const std::string& fileName) {
    if (!IsNullRendererCurrent())
        return false;
    // Dropping the old content first keeps a reload from being counted twice; it also means that a
    // failed load leaves the texture released.
    Release();
    // The container formats are tried first, and the first reader that accepts the file ends the
    // search. Other images fall through to the size check below.
    if (TryLoadPVR(fileName, false) || TryLoadETC(fileName, false) || TryLoadDXT(fileName, false))
        return true;
    std::shared_ptr<IGfxStream> stream = OpenGfxStream(fileName, true);
    if (!stream || !stream->IsValid() || !stream->GetData() || stream->GetSize() > uint32_t(INT_MAX))
        return false;
    int32_t width = 0, height = 0;
    if (!ReadImageSize(stream->GetData(), stream->GetSize(), width, height) || width > 0xFFFF || height > 0xFFFF)
        return false;
    // The size assumes four bytes per pixel whatever the file's own depth: a 256 by 128 image
    // counts as 131072 bytes.
    MarkLoaded(uint32_t(width), uint32_t(height), width * height * 4, 0);
    return true;
}

bool cNullTexture::Create(uint16_t width, uint16_t height, const void* pixels, int32_t format) {
    if (!IsNullRendererCurrent())
        return false;
    // The pixels must be given although they are not read or copied here.
    if (width == 0 || height == 0 || !pixels)
        return false;
    m_width = width;
    m_height = height;
    m_format = format;
    m_sizeInBytes = 0;
    return true;
}

// Unlike a loaded texture, a target is marked unmanaged and is not counted, and m_created stays
// false after the Release, so a later Release takes nothing off the counts. A 64 by 32 target
// records 8192 bytes.
bool cNullTexture::CreateRenderTarget(uint16_t width, uint16_t height) {
    if (!IsNullRendererCurrent())
        return false;
    Release();
    m_width = width;
    m_height = height;
    m_managed = false;
    m_renderTarget = true;
    m_sizeInBytes = int32_t(width) * height * 4;
    m_format = 0;
    return true;
}

bool cNullTexture::TryLoadDXT(const std::string& fileName, bool mipMaps) {
    if (!IsNullRendererCurrent())
        return false;
    SDDSInfo info;
    if (!ReadDDSHeaderFile(fileName, mipMaps, DDS_RULES_NULL, info) || info.width > 0xFFFF || info.height > 0xFFFF)
        return false;
    MarkLoaded(info.width, info.height, static_cast<int32_t>(info.sizeInBytes), 0);
    return true;
}

bool cNullTexture::TryLoadPVR(const std::string& fileName, bool keepCompressed) {
    // A request to keep the data compressed is refused before the file is opened.
    if (keepCompressed || !IsNullRendererCurrent())
        return false;
    STextureImage image;
    if (!ReadPVRFile(fileName, image, true))
        return false;
    MarkLoaded(uint32_t(image.width), uint32_t(image.height), static_cast<int32_t>(image.pixels.size()), 0);
    return true;
}

bool cNullTexture::TryLoadETC(const std::string& fileName, bool keepCompressed) {
    if (keepCompressed || !IsNullRendererCurrent())
        return false;
    STextureImage image;
    if (!ReadPKMFile(fileName, image, true))
        return false;
    // ETC1 carries no alpha; a file that is not ETC1 keeps its flag.
    m_alphaChannel = false;
    MarkLoaded(uint32_t(image.width), uint32_t(image.height), static_cast<int32_t>(image.pixels.size()), 0);
    return true;
}

// ---------------------------------------------------------------------------
// Targets

bool cNullRenderWindow::Resize(uint16_t width, uint16_t height) {
    if (width == 0 || height == 0)
        return false;
    // An unchanged size succeeds without running Create again.
    if (width == m_width && height == m_height)
        return true;
    m_width = width;
    m_height = height;
    return Create();
}

bool cNullRenderTexture::Create(uint16_t width, uint16_t height, const std::shared_ptr<ITexture>& texture) {
    if (!texture)
        return false;
    m_width = width;
    m_height = height;
    m_texture = texture;
    return Recreate();
}

bool cNullRenderTexture::Recreate() {
    if (!IsNullRendererCurrent())
        return false;
    // The cast gives null for a missing texture as well as for one of another class, so this one
    // test covers both.
    auto* texture = dynamic_cast<cNullTexture*>(m_texture.get());
    if (!texture)
        return false;
    texture->Release();
    if (!texture->CreateRenderTarget(m_width, m_height)) {
        Release();
        return false;
    }
    // The size is read back from the texture, so target and texture agree.
    m_width = texture->GetWidth();
    m_height = texture->GetHeight();
    return true;
}

bool cNullRenderTexture::Resize(uint16_t width, uint16_t height) {
    if (width == 0 || height == 0 || !m_texture)
        return false;
    if (width == m_width && height == m_height)
        return true;
    // Release empties the texture but keeps the handle in m_texture, which is what lets Recreate
    // fill the same object at the new size. Holders of the texture keep a valid handle.
    Release();
    m_width = width;
    m_height = height;
    return Recreate();
}

void cNullRenderTexture::Release() {
    if (m_texture && IsNullRendererCurrent())
        m_texture->Release();
}

// ---------------------------------------------------------------------------
// Buffers

bool cNullVertexBuffer::Create(const std::shared_ptr<IVertexDef>& definition, int32_t count) {
    // A buffer that still has storage is refused, so Release must come before a second Create.
    if (!IsNullRendererCurrent() || !definition || !m_bytes.empty() || count <= 0)
        return false;
    // The product is formed in 64 bits so that the limit can be tested: 100,000,000 vertices of 24
    // bytes make 2,400,000,000, which passes INT_MAX and is refused.
    const int64_t size = int64_t(count) * definition->GetStride();
    if (size <= 0 || size > INT_MAX)
        return false;
    m_definition = definition;
    m_count = count;
    m_byteSize = static_cast<int32_t>(size);
    m_bytes.assign(static_cast<size_t>(size), 0);
    return true;
}

void cNullVertexBuffer::Release() {
    if (!IsNullRendererCurrent())
        return;
    m_bytes.clear();
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back. Pointers from an
    // earlier Lock are invalid from here on.
    m_bytes.shrink_to_fit();
    m_count = 0;
    m_byteSize = 0;
}

// The sum is taken in 64 bits so that it cannot overflow. With 10 vertices, first 6 and count 4
// fit, first 7 and count 4 do not, and an empty range at 10 is accepted.
bool cNullVertexBuffer::RangeFits(int32_t first, int32_t count) const {
    return !m_bytes.empty() && first >= 0 && count >= 0 && int64_t(first) + count <= m_count;
}

void* cNullVertexBuffer::Lock(int32_t first, int32_t count) {
    if (!RangeFits(first, count))
        return nullptr;
    return m_bytes.data() + size_t(first) * size_t(GetStride());
}

// The source must hold count times the stride in bytes. With a stride of 24, first 2 starts
// writing at byte 48.
bool cNullVertexBuffer::Write(int32_t first, int32_t count, const void* source) {
    if (!RangeFits(first, count) || !source)
        return false;
    std::memcpy(m_bytes.data() + size_t(first) * size_t(GetStride()), source, size_t(count) * size_t(GetStride()));
    return true;
}

bool cNullIndexBuffer::Create(int32_t count, bool indices32) {
    if (!IsNullRendererCurrent() || !m_indices.empty() || count <= 0)
        return false;
    m_indexSize = indices32 ? 4 : 2;
    m_count = count;
    // m_count counts indices while the storage is sized in bytes: six 16-bit indices take 12.
    m_indices.assign(size_t(count) * size_t(m_indexSize), 0);
    return true;
}

void cNullIndexBuffer::Release() {
    if (!IsNullRendererCurrent())
        return;
    m_indices.clear();
    m_indices.shrink_to_fit();
    m_count = 0;
}

// The one range check behind all four lock and write methods. The size must match the width chosen
// in Create, so Lock32 on a 16-bit buffer answers null. Index 3 of a 16-bit buffer is at byte 6.
void* cNullIndexBuffer::At(int32_t first, int32_t count, int32_t size) {
    if (size != m_indexSize || m_indices.empty() || first < 0 || count < 0 || int64_t(first) + count > m_count)
        return nullptr;
    return m_indices.data() + size_t(first) * size_t(size);
}

uint16_t* cNullIndexBuffer::Lock16(int32_t first, int32_t count) { return static_cast<uint16_t*>(At(first, count, 2)); }

uint32_t* cNullIndexBuffer::Lock32(int32_t first, int32_t count) { return static_cast<uint32_t*>(At(first, count, 4)); }

bool cNullIndexBuffer::Write16(int32_t first, int32_t count, const uint16_t* source) {
    void* target = At(first, count, 2);
    // A count of zero with a valid source succeeds and copies nothing; a null source fails even
    // then.
    if (!target || !source)
        return false;
    std::memcpy(target, source, size_t(count) * 2);
    return true;
}

bool cNullIndexBuffer::Write32(int32_t first, int32_t count, const uint32_t* source) {
    void* target = At(first, count, 4);
    if (!target || !source)
        return false;
    std::memcpy(target, source, size_t(count) * 4);
    return true;
}

} // namespace Orvex
