/*
 * Creates device textures from raw pixels, image files or as drawing surfaces, and gives access to
 * their pixels. LoadFromFile tries the DDS, PVR and PKM readers in turn and then decodes an
 * ordinary picture, while the PVR and PKM paths share FillFromRgba. A creation path first calls
 * Release, which resets the state, then creates the device texture, fills it and finally marks it
 * created and has the renderer count it. That mark tells a later Release whether the count must be
 * taken back. Sizes that the device cannot hold are either rounded up or refused, depending on the
 * path.
 */
#include "Source/LowLevel/DirectX9/D3D9Texture.h"

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "Source/LowLevel/TextureReaders.h"
#include "core/files/ImageData.h"
#include "core/rtti/Log.h"
#include "graphics/resources/IGfxStream.h"
#include "shim/d3d9/D3D9Device.h"

#include <climits>
#include <cstring>

namespace Orvex {

namespace D3D9TextureCpp {
namespace {

// Clearing the lowest set bit leaves zero for a power of two: 64 & 63 is 0, but 96 & 95 is 64.
// Zero is excluded separately because it would pass the bit test.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Turns the bytes red, green, blue, alpha into one A8R8G8B8 value: 11 22 33 FF becomes 0xFF112233.
uint32_t SwapRedBlue(const uint8_t* rgba) {
    return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]);
}

} // namespace
} // namespace D3D9TextureCpp

using namespace D3D9TextureCpp;

void CopyRows(void* destination, size_t destinationPitch, const void* source, size_t sourcePitch, size_t rowBytes,
              size_t rows) {
    // One block copy is possible only when neither side has padding between rows. Otherwise each
    // row is copied alone and the padding is left untouched. The two areas must not overlap, and
    // both pitches must be at least rowBytes.
    if (destinationPitch == rowBytes && sourcePitch == rowBytes) {
        std::memcpy(destination, source, rowBytes * rows);
        return;
    }
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(destination) + y * destinationPitch,
                    static_cast<const uint8_t*>(source) + y * sourcePitch, rowBytes);
}

uint32_t NextPowerOfTwo(uint32_t value) {
    uint32_t p = 1;
    // The upper limit stops the shift before the bit falls out, which would leave p at zero and
    // the loop endless. 0 and 1 give 1, 300 gives 512, and anything above 0x80000000 gives
    // 0x80000000.
    while (p < value && p < 0x80000000u)
        p <<= 1;
    return p;
}

cD3D9Texture::~cD3D9Texture() { Release(); }

// Both sides are handled together: if either is not a power of two, both are rounded, so 100 x 64
// becomes 128 x 64. Without a renderer the sizes stay as they were.
bool cD3D9Texture::AdjustSize(uint32_t& width, uint32_t& height) const {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer)
        return false;
    if (!renderer->SupportsNonPowerOfTwo() && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) {
        width = NextPowerOfTwo(width);
        height = NextPowerOfTwo(height);
    }
    return true;
}

void cD3D9Texture::Release() {
    if (m_texture) {
        if (cD3D9BaseRenderer* renderer = CurrentD3D9Renderer()) {
            // A texture whose filling failed was never counted, so it must not be subtracted. The
            // renderer is told before the fields are reset and so still sees the size and format.
            if (m_created)
                renderer->CountTexture(this, true);
            renderer->OnTextureReleased(this);
        }
        m_texture->Release();
        m_texture = nullptr;
    }
    // These are the defaults that the creation paths build on; LoadFromFile, for one, relies on
    // the format being 0 here. Clearing the lock flag turns a late Unlock into a no-op.
    m_locked = false;
    m_sizeInBytes = 0;
    m_renderTarget = false;
    m_format = 0;
    m_managed = true;
    m_created = false;
}

bool cD3D9Texture::Create(uint16_t width, uint16_t height, const void* pixels, int32_t format) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !renderer->GetDevice() || width == 0 || height == 0 || (format != 0 && format != 2))
        return false;
    // Format 0 has four bytes per pixel with colour and alpha; format 2 has one byte of alpha.
    // Other formats were refused above, before the old texture was released.
    const uint32_t bytesPerPixel = format == 0 ? 4 : 1;
    const uint32_t rowBytes = uint32_t(width) * bytesPerPixel;
    Release();
    uint32_t w = width, h = height;
    AdjustSize(w, h);
    const uint32_t d3dFormat = format == 0 ? D3D9::Format::A8R8G8B8 : D3D9::Format::A8;
    if (!D3D9::Succeeded(renderer->GetDevice()->CreateTexture(w, h, 1, 0, d3dFormat, D3D9::Pool::Managed, &m_texture)))
        return false;
    // With null pixels the texture is created but its content is not written.
    if (pixels) {
        D3D9::LockedRect lr;
        if (!D3D9::Succeeded(m_texture->LockRect(0, &lr, nullptr, 0))) {
            Release();
            return false;
        }
        m_pitch = lr.pitch;
        // Rows are copied at the caller's size, not the rounded one. A 100 x 50 picture in format
        // 0 puts 50 rows of 400 bytes into the top left corner of a 128 x 64 texture, and the rest
        // is not written.
        CopyRows(lr.bits, size_t(lr.pitch), pixels, rowBytes, rowBytes, height);
        m_texture->UnlockRect(0);
    }
    m_sizeInBytes = int32_t(h * rowBytes);
    m_width = uint16_t(w);
    m_height = uint16_t(h);
    m_managed = true;
    m_created = true;
    m_format = format;
    renderer->CountTexture(this, false);
    return true;
}

bool cD3D9Texture::CreateRenderTarget(uint16_t width, uint16_t height) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !renderer->GetDevice())
        return false;
    Release();
    uint32_t w = width, h = height;
    AdjustSize(w, h);
    // Direct3D accepts render targets only in the default pool. Such a texture is lost on a device
    // reset and must be released before it, unlike the managed ones.
    m_created = D3D9::Succeeded(renderer->GetDevice()->CreateTexture(
        w, h, 1, D3D9::Usage::RenderTarget, D3D9::Format::X8R8G8B8, D3D9::Pool::Default, &m_texture));
    if (m_created) {
        m_sizeInBytes = int32_t(w * h * 4);
        m_width = uint16_t(w);
        m_height = uint16_t(h);
        // Marking the texture as not managed makes Lock and UpdateData refuse it; its pixels are
        // read through a memory surface instead.
        m_managed = false;
        m_renderTarget = true;
        m_pitch = int32_t(w * 4);
        m_format = 0;
        renderer->CountTexture(this, false);
    }
    return m_created;
}

bool cD3D9Texture::GetSurface(D3D9::Surface** surface) {
    // The output pointer is not written when there is no texture, so callers set it to null
    // beforehand.
    return m_texture && D3D9::Succeeded(m_texture->GetSurfaceLevel(0, surface));
}

void* cD3D9Texture::Lock(uint16_t& pitch) {
    // One lock at a time: a second call returns null until Unlock. Drawn-into textures and formats
    // other than 0 are refused.
    if (!CurrentD3D9Renderer() || !m_texture || m_locked || !m_managed || m_format != 0)
        return nullptr;
    D3D9::LockedRect lr;
    if (!D3D9::Succeeded(m_texture->LockRect(0, &lr, nullptr, 0)))
        return nullptr;
    m_pitch = lr.pitch;
    pitch = uint16_t(lr.pitch);
    m_locked = true;
    return lr.bits;
}

void cD3D9Texture::Unlock() {
    // Calling this without a lock does nothing, so it may follow a failed Lock.
    if (!m_locked)
        return;
    m_locked = false;
    if (m_texture)
        m_texture->UnlockRect(0);
}

bool cD3D9Texture::UpdateData(const void* pixels, uint16_t width, uint16_t height) {
    if (!CurrentD3D9Renderer() || !pixels || !m_texture || !m_managed || m_format != 0)
        return false;
    // The size must equal the texture's real size, after any rounding. A picture created as 100 x
    // 50 but stored as 128 x 64 can be updated only with 128 x 64 pixels.
    if (width != m_width || height != m_height)
        return false;
    D3D9::LockedRect lr;
    if (!D3D9::Succeeded(m_texture->LockRect(0, &lr, nullptr, 0)))
        return false;
    CopyRows(lr.bits, size_t(lr.pitch), pixels, size_t(width) * 4, size_t(width) * 4, height);
    m_texture->UnlockRect(0);
    return true;
}

bool cD3D9Texture::LoadFromFile(const std::string& fileName) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !renderer->GetDevice())
        return false;
    // The old texture goes first, so a failed load leaves this object empty instead of showing the
    // previous picture.
    Release();
    // The order matters: the formats with their own headers are tried before the general decoders.
    // False asks the PVR and PKM readers for decoded pixels; with true they refuse at once.
    if (TryLoadDXT(fileName, true) || TryLoadPVR(fileName, false) || TryLoadETC(fileName, false))
        return true;
    std::shared_ptr<IGfxStream> stream = OpenGfxStream(fileName, true);
    // The size limit keeps the length within a signed 32-bit integer.
    if (!stream || !stream->IsValid() || !stream->GetData() || stream->GetSize() > uint32_t(INT_MAX))
        return false;
    int32_t w = 0, h = 0;
    // What the file claims is checked before anything is decoded: a picture
    // larger than the device can hold would fail later, after a huge allocation.
    if (!ReadImageSize(stream->GetData(), stream->GetSize(), w, h)) {
        LogWarning("Refused texture '%s': not a PNG, JPEG or BMP file the decoders read", fileName.c_str());
        return false;
    }
    // The limit of 65535 applies besides the device's own, because width and height are stored in
    // 16 bits.
    if (w > renderer->GetMaxTextureSize() || h > renderer->GetMaxTextureSize() || w > 65535 || h > 65535) {
        LogWarning("Refused texture '%s': size %dx%d", fileName.c_str(), w, h);
        return false;
    }
    std::vector<uint8_t> image;
    if (!DecodeImageRGBA(stream->GetData(), stream->GetSize(), image, w, h)) {
        LogWarning("Refused texture '%s': damaged image data", fileName.c_str());
        return false;
    }
    // The decoder delivers red first, while A8R8G8B8 has blue first in memory, so bytes 0 and 2 of
    // each pixel change places.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        std::swap(image[i * 4], image[i * 4 + 2]);
    m_sizeInBytes = w * h * 4;
    m_managed = true;
    uint32_t tw = uint32_t(w), th = uint32_t(h);
    AdjustSize(tw, th);
    if (!D3D9::Succeeded(renderer->GetDevice()->CreateTexture(tw, th, 1, 0, D3D9::Format::A8R8G8B8, D3D9::Pool::Managed,
                                                              &m_texture)))
        return false;
    D3D9::LockedRect lr;
    if (!D3D9::Succeeded(m_texture->LockRect(0, &lr, nullptr, 0))) {
        Release();
        return false;
    }
    const size_t rowBytes = size_t(w) * 4;
    // The copy uses the picture's own size, so a rounded texture holds it in the top left corner.
    CopyRows(lr.bits, size_t(lr.pitch), image.data(), rowBytes, rowBytes, size_t(h));
    m_width = uint16_t(tw);
    m_height = uint16_t(th);
    m_created = true;
    m_texture->UnlockRect(0);
    renderer->CountTexture(this, false);
    return true;
}

bool cD3D9Texture::TryLoadDXT(const std::string& fileName, bool withMipMaps) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !renderer->GetDevice())
        return false;
    std::shared_ptr<IGfxStream> stream = OpenGfxStream(fileName, false);
    if (!stream || !stream->IsValid())
        return false;
    uint8_t header[kDDSHeaderSize];
    // Reading the header leaves the stream at the first level's data, where the loop below
    // continues.
    if (stream->Read(header, kDDSHeaderSize) != kDDSHeaderSize)
        return false;
    SDDSInfo info;
    if (!ParseDDSHeader(header, withMipMaps, DDS_RULES_D3D9, info, fileName))
        return false;
    // Sizes are refused here, not rounded up, because the file's levels are read straight into a
    // texture of the same dimensions.
    if (!renderer->SupportsNonPowerOfTwo() && (!IsPowerOfTwo(info.width) || !IsPowerOfTwo(info.height)))
        return false;
    if (info.width > 65535 || info.height > 65535)
        return false;
    // A block size other than zero means compressed data, whose four-character code serves
    // directly as the Direct3D format. Zero means plain 32-bit pixels.
    const bool blocks = info.blockSize != 0;
    const uint32_t format = blocks ? D3D9::MakeFourCC(info.fourCC[0], info.fourCC[1], info.fourCC[2], info.fourCC[3])
                                   : D3D9::Format::A8R8G8B8;
    Release();
    if (!D3D9::Succeeded(renderer->GetDevice()->CreateTexture(info.width, info.height, info.levels, 0, format,
                                                              D3D9::Pool::Managed, &m_texture)))
        return false;
    m_width = uint16_t(info.width);
    m_height = uint16_t(info.height);
    int32_t size = 0;
    uint32_t w = info.width, h = info.height;
    // The levels follow each other in the stream from largest to smallest, so they must be read in
    // this order and none may be skipped. The count comes from the texture that was really
    // created.
    for (uint32_t level = 0; level < m_texture->GetLevelCount(); ++level) {
        D3D9::LockedRect lr;
        if (!D3D9::Succeeded(m_texture->LockRect(level, &lr, nullptr, 0))) {
            Release();
            return false;
        }
        m_pitch = lr.pitch;
        auto* dst = static_cast<uint8_t*>(lr.bits);
        if (blocks) {
            // Blocks cover 4 x 4 pixels, and a level smaller than that still takes a whole one. A
            // 256 x 128 level with 8-byte blocks has 64 across and 32 down: 512 bytes per row,
            // 16384 in all. A 2 x 2 level takes one block.
            const uint32_t across = std::max(1u, w / 4), down = std::max(1u, h / 4);
            const uint32_t rowBytes = across * info.blockSize, levelBytes = rowBytes * down;
            size += int32_t(levelBytes);
            if (rowBytes == uint32_t(lr.pitch)) {
                stream->Read(dst, levelBytes);
            } else {
                for (uint32_t row = 0; row < down; ++row)
                    stream->Read(dst + size_t(row) * size_t(lr.pitch),
                                 std::min<uint32_t>(rowBytes, uint32_t(lr.pitch)));
            }
        } else {
            // Rows of 32-bit pixels are w x 4 bytes: rounding the width up to a
            // multiple of 4 would read the following rows' pixels into this
            // one and run past narrow levels.
            const uint32_t rowBytes = w * 4;
            if (uint32_t(lr.pitch) == rowBytes) {
                stream->Read(dst, rowBytes * h);
            } else {
                for (uint32_t row = 0; row < h; ++row)
                    stream->Read(dst + size_t(row) * size_t(lr.pitch), rowBytes);
            }
            size += int32_t(rowBytes * h);
        }
        m_texture->UnlockRect(level);
        // Each level halves both sides but stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x
        // 1.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    m_sizeInBytes = size;
    m_managed = true;
    m_created = true;
    m_format = 0;
    renderer->CountTexture(this, false);
    return true;
}

// The source rows must be packed, and the caller must have checked that the buffer holds enough
// bytes for the format. The size is not rounded: a device limited to powers of two refuses other
// sizes. The byte size is left for the caller to record.
bool cD3D9Texture::FillFromRgba(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t sourceFormat) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !renderer->GetDevice())
        return false;
    if (!renderer->SupportsNonPowerOfTwo() && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
        return false;
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return false;
    Release();
    if (!D3D9::Succeeded(renderer->GetDevice()->CreateTexture(width, height, 1, 0, D3D9::Format::A8R8G8B8,
                                                              D3D9::Pool::Managed, &m_texture)))
        return false;
    D3D9::LockedRect lr;
    if (!D3D9::Succeeded(m_texture->LockRect(0, &lr, nullptr, 0))) {
        Release();
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + size_t(y) * size_t(lr.pitch));
        for (uint32_t x = 0; x < width; ++x) {
            // Counts pixels, not bytes; each branch multiplies it by its format's bytes per pixel.
            const size_t i = size_t(y) * width + x;
            if (sourceFormat == PVR_RGBA4444) {
                // The two bytes are stored low byte first, with red in the top four bits and alpha
                // in the lowest. Each value moves to the upper half of its target byte: 0x8421
                // becomes 0x10804020.
                const uint32_t v = uint32_t(pixels[i * 2]) | uint32_t(pixels[i * 2 + 1]) << 8;
                const uint32_t r = (v >> 12) & 0xF, g = (v >> 8) & 0xF, b = (v >> 4) & 0xF, a = v & 0xF;
                row[x] = a << 28 | r << 20 | g << 12 | b << 4;
            } else if (sourceFormat == PVR_I8) {
                // The single byte becomes alpha over white, so 0x80 gives 0x80FFFFFF.
                row[x] = uint32_t(pixels[i]) << 24 | 0x00FFFFFFu;
            } else {
                row[x] = SwapRedBlue(pixels + i * 4);
            }
        }
    }
    m_texture->UnlockRect(0);
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_created = true;
    m_managed = true;
    m_format = 0;
    renderer->CountTexture(this, false);
    return true;
}

bool cD3D9Texture::TryLoadPVR(const std::string& fileName, bool keepCompressed) {
    if (keepCompressed || !CurrentD3D9Renderer())
        return false;
    STextureImage image;
    if (!ReadPVRFile(fileName, image, true))
        return false;
    // The bytes needed depend on the format: 64 x 64 pixels take 8192 in PVR_RGBA4444, 16384 in
    // PVR_RGBA8888 and 4096 in PVR_I8. Other formats are refused.
    const size_t pixels = size_t(image.width) * size_t(image.height);
    size_t bytes = 0;
    if (image.format == PVR_RGBA4444)
        bytes = pixels * 2;
    else if (image.format == PVR_RGBA8888)
        bytes = pixels * 4;
    else if (image.format == PVR_I8)
        bytes = pixels;
    else
        return false;
    // A zero or negative size is caught here, before the product above is relied on, and a buffer
    // shorter than its header promises is never read past its end.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < bytes)
        return false;
    if (!FillFromRgba(image.pixels.data(), uint32_t(image.width), uint32_t(image.height), image.format))
        return false;
    m_sizeInBytes = int32_t(image.pixels.size());
    return true;
}

bool cD3D9Texture::TryLoadETC(const std::string& fileName, bool keepCompressed) {
    if (keepCompressed || !CurrentD3D9Renderer())
        return false;
    STextureImage image;
    if (!ReadPKMFile(fileName, image, true))
        return false;
    // The decoded picture must have four bytes per pixel, which is why it is passed on as
    // PVR_RGBA8888.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
        return false;
    if (!FillFromRgba(image.pixels.data(), uint32_t(image.width), uint32_t(image.height), PVR_RGBA8888))
        return false;
    m_sizeInBytes = int32_t(image.pixels.size());
    return true;
}

bool cD3D9Texture::IsDXTStream(IGfxStream& stream) {
    const uint32_t position = stream.GetPosition();
    uint8_t header[kDDSHeaderSize];
    const uint32_t read = stream.Read(header, kDDSHeaderSize);
    // The position is restored before any result is returned, so the caller can go on reading from
    // where it was, even after a short read.
    stream.Seek(position);
    if (read != kDDSHeaderSize || std::memcmp(header, "DDS ", 4) != 0)
        return false;
    auto u32 = [&](int at) {
        return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
               uint32_t(header[at + 3]) << 24;
    };
    // In a DDS header these are the structure size, which must be 124, the pixel format flags,
    // which must be exactly the four-character-code flag, and the capability bit for a texture.
    // Uncompressed DDS files therefore give false here.
    return u32(4) == 124 && u32(80) == 4 && (u32(108) & 0x1000) != 0;
}

} // namespace Orvex
