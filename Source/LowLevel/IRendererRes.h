// The resources of the low-level renderer: textures, render targets, vertex
// and index buffers and vertex definitions. Callers hold them only through
// shared handles; the renderer keeps weak references to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

// Resource type codes (IRendererRes::GetResourceType).
enum ERendererResourceType : int32_t {
    RES_INDEX_BUFFER = 1,
    RES_VERTEX_BUFFER = 2,
    RES_TEXTURE = 3,
    RES_WINDOW_TARGET = 4,
    RES_RENDER_TEXTURE = 5,
    RES_VERTEX_DEF = 6,
};

// Texture format codes.
enum ETextureFormat : int32_t {
    TEXFMT_ARGB8888 = 0, // 4 bytes per pixel
    TEXFMT_A8 = 2,       // 1 byte per pixel, alpha only
};

// Vertex format bits: the components a vertex holds, in this order.
enum EVertexFormatBits : uint32_t {
    VF_POSITION = 1, // three floats
    VF_NORMAL = 2,   // three floats
    VF_DIFFUSE = 4,  // packed 32-bit colour
    VF_SPECULAR = 8, // packed 32-bit colour
    VF_TEX1 = 16,    // one pair of texture coordinates
    VF_TEX2 = 32,    // two pairs
    VF_TEX_MASK = 0xF0,
};

// Formats in use: position, colour, one pair (24 bytes); two pairs (32
// bytes); position and colour (16 bytes).
constexpr uint32_t kVertexFormatColorTex1 = 21;
constexpr uint32_t kVertexFormatColorTex2 = 37;
constexpr uint32_t kVertexFormatColor = 5;

class IRendererRes {
public:
    virtual ~IRendererRes() = default;
    // Frees the device objects; the object stays and can be recreated.
    virtual void Release() = 0;
    // True when the device object survives a device reset.
    virtual bool IsManaged() = 0;
    virtual int32_t GetResourceType() = 0;
};

class ITexture : public IRendererRes {
public:
    virtual int32_t GetFormat() = 0;
    virtual uint16_t GetWidth() const = 0;
    // Pixels of the top level and the row pitch in bytes; null when the
    // texture cannot be locked.
    virtual void* Lock(uint16_t& pitch) = 0;
    virtual void Unlock() = 0;
    virtual uint16_t GetHeight() const = 0;
    virtual int32_t GetSizeInBytes() = 0;
    virtual bool IsCreated() = 0;
    virtual const std::string& GetName() = 0;
    virtual bool HasAlphaChannel() = 0;
    virtual int32_t GetLastUsedFrame() = 0;
    // True when 32-bit texels are stored blue first (bytes B, G, R, A), as
    // every texture of our back ends is.
    virtual bool IsBgra() { return true; }
};

class IVertexDef : public IRendererRes {
public:
    virtual int32_t GetStride() = 0;
    virtual uint32_t GetFormat() = 0;
    // Byte offset of a component (a format bit; 16 for the coordinates).
    virtual int32_t GetComponentOffset(uint32_t component) = 0;
    // Binds the definition to the device of the current back end.
    virtual bool SetFVF(uint32_t unused) = 0;
};

class IVertexBuffer : public IRendererRes {
public:
    // Address of vertex `first`; null when first + count passes the end or
    // there is no storage.
    virtual void* Lock(int32_t first, int32_t count) = 0;
    virtual bool Write(int32_t first, int32_t count, const void* source) = 0;
    virtual void Unlock() = 0;
    virtual int32_t GetVertexCount() = 0;
    virtual int32_t GetStride() = 0;
    virtual int32_t GetComponentOffset(uint32_t component) = 0;
    virtual std::shared_ptr<IVertexDef> GetVertexDef() = 0;
    virtual bool Create(const std::shared_ptr<IVertexDef>& definition, int32_t count) = 0;
    virtual int32_t GetLastUsedFrame() = 0;
};

class IIndexBuffer : public IRendererRes {
public:
    virtual int32_t GetIndexCount() = 0;
    virtual int32_t GetIndexSize() = 0;
    virtual uint16_t* Lock16(int32_t first, int32_t count) = 0;
    virtual uint32_t* Lock32(int32_t first, int32_t count) = 0;
    virtual bool Write16(int32_t first, int32_t count, const uint16_t* source) = 0;
    virtual bool Write32(int32_t first, int32_t count, const uint32_t* source) = 0;
    virtual void Unlock() = 0;
};

class IRenderTarget : public IRendererRes {
public:
    // A render texture's texture; empty for a window target.
    virtual std::shared_ptr<ITexture> GetTexture() = 0;
    virtual uint16_t GetWidth() = 0;
    virtual uint16_t GetHeight() = 0;
    virtual bool Resize(uint16_t width, uint16_t height) = 0;
    virtual bool ReadPixels(void* buffer, uint32_t length) = 0;
    virtual bool EnableBackupCopy(bool enable) = 0;
};

} // namespace Orvex
