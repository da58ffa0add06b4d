// Common bases of the back ends' resources: textures, render targets, index
// buffers and vertex definitions. Constructing a texture, render target or
// index buffer counts it live in the current renderer.
#pragma once

#include "Source/LowLevel/IRendererRes.h"

#include <cstdint>
#include <string>

namespace Orvex {

class cRendererCommon;

class cTexture : public ITexture {
public:
    cTexture();
    ~cTexture() override;
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    bool IsManaged() override { return m_managed; }
    int32_t GetResourceType() override { return RES_TEXTURE; }
    int32_t GetFormat() override { return m_format; }
    uint16_t GetWidth() const override { return m_width; }
    uint16_t GetHeight() const override { return m_height; }
    int32_t GetSizeInBytes() override { return m_sizeInBytes; }
    bool IsCreated() override { return m_created; }
    const std::string& GetName() override { return m_name; }
    bool HasAlphaChannel() override { return m_alphaChannel; }
    int32_t GetLastUsedFrame() override { return m_lastUsedFrame; }

    // Back-end loading and creation.
    virtual bool LoadFromFile(const std::string& fileName) = 0;
    virtual bool Create(uint16_t width, uint16_t height, const void* pixels, int32_t format) = 0;
    virtual bool Create(uint16_t width, uint16_t height, const void* pixels) {
        return Create(width, height, pixels, 0);
    }
    virtual bool CreateRenderTarget(uint16_t width, uint16_t height) = 0;

    void SetName(const std::string& name) { m_name = name; }
    bool IsCacheable() const { return m_cacheable; }
    void SetCacheable(bool cacheable) { m_cacheable = cacheable; }
    // The serial of the back end that loaded the texture (0: none); only that
    // back end's cache takes it back, not one that replaced it.
    uint32_t GetCacheOwner() const { return m_cacheOwner; }
    void SetCacheOwner(uint32_t serial) { m_cacheOwner = serial; }
    bool IsRenderTargetTexture() const { return m_renderTarget; }
    void SetLastUsedFrame(int32_t frame) { m_lastUsedFrame = frame; }

protected:
    friend class cRendererCommon;

    int32_t m_format = 0;
    bool m_managed = true;
    bool m_created = false;
    bool m_cacheable = false;
    bool m_renderTarget = false;
    bool m_alphaChannel = true;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint16_t m_spare = 0;
    int32_t m_lastUsedFrame = 0;
    int32_t m_sizeInBytes = 0;
    uint32_t m_cacheOwner = 0;
    // Links of the released-texture list (owned by the renderer's cache).
    cTexture* m_cacheNext = nullptr;
    cTexture* m_cachePrev = nullptr;
    std::string m_name;
};

class cRenderTarget : public IRenderTarget {
public:
    cRenderTarget();
    ~cRenderTarget() override;
    cRenderTarget(const cRenderTarget&) = delete;
    cRenderTarget& operator=(const cRenderTarget&) = delete;

    uint16_t GetWidth() override { return m_width; }
    uint16_t GetHeight() override { return m_height; }
    bool IsManaged() override { return false; }

    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual bool FlipBuffer() = 0;

protected:
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};

class cIndexBuffer : public IIndexBuffer {
public:
    cIndexBuffer();
    ~cIndexBuffer() override;
    cIndexBuffer(const cIndexBuffer&) = delete;
    cIndexBuffer& operator=(const cIndexBuffer&) = delete;

    bool IsManaged() override { return true; }
    int32_t GetResourceType() override { return RES_INDEX_BUFFER; }
    int32_t GetIndexCount() override { return m_indexCount; }
    int32_t GetIndexSize() override { return m_indexSize; }
    virtual int32_t GetLastUsedFrame() { return m_lastUsedFrame; }
    void SetLastUsedFrame(int32_t frame) { m_lastUsedFrame = frame; }

protected:
    int32_t m_lastUsedFrame = 0;
    uint8_t m_indexSize = 2;
    int32_t m_indexCount = 0;
};

class cVertexDef : public IVertexDef {
public:
    bool IsManaged() override { return true; }
    int32_t GetResourceType() override { return RES_VERTEX_DEF; }
    void Release() override {}
    int32_t GetStride() override { return m_stride; }
    uint32_t GetFormat() override { return m_format; }
    int32_t GetComponentOffset(uint32_t component) override;

    // Fills the stride and offsets from a vertex format code.
    void Build(uint32_t format);

    // Bytes per vertex of a format code.
    static int32_t StrideOf(uint32_t format);

protected:
    uint32_t m_format = 0;
    int32_t m_stride = 0;
    int32_t m_positionOffset = 0;
    int32_t m_normalOffset = 0;
    int32_t m_diffuseOffset = 0;
    int32_t m_specularOffset = 0;
    int32_t m_texCoordOffset = 0;
    int32_t m_extraOffset1 = 0;
    int32_t m_extraOffset2 = 0;
};

} // namespace Orvex
