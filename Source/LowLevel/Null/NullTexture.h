// Resources of the null back end: they hold their sizes (and, for buffers,
// their bytes in ordinary memory) and draw nothing. Every create, load,
// resize and release refuses to act while a back end other than the null
// one is current.
#pragma once

#include "Source/LowLevel/RendererResources.h"

#include <memory>
#include <vector>

namespace Orvex {

// True when the current renderer is a null back end.
bool IsNullRendererCurrent();

// Stands in for a texture without offering any pixel access: Lock gives no pointer and UpdateData
// reports failure, so code that edits pixels must cope with both answers.
class cNullTexture : public cTexture {
public:
    // A virtual call in a destructor runs this class's own Release, not one from a class derived
    // further. It has to be made here, since by the time the base destructor runs this override is
    // out of reach.
    ~cNullTexture() override { Release(); }
    void Release() override;
    // Leaves pitch unwritten, so callers must test the pointer before they read pitch.
    void* Lock(uint16_t& pitch) override { return nullptr; }
    void Unlock() override {}

    bool LoadFromFile(const std::string& fileName) override;
    // Declaring this overload hides the other Create overloads of cTexture, which is why the
    // using-declaration follows.
    bool Create(uint16_t width, uint16_t height, const void* pixels, int32_t format) override;
    using cTexture::Create;
    bool CreateRenderTarget(uint16_t width, uint16_t height) override;
    virtual bool UpdateData(const void* pixels, uint16_t width, uint16_t height) { return false; }
    virtual bool TryLoadDXT(const std::string& fileName, bool mipMaps);
    virtual bool TryLoadPVR(const std::string& fileName, bool keepCompressed);
    virtual bool TryLoadETC(const std::string& fileName, bool keepCompressed);

private:
    // Marks the texture created and counts it.
    void MarkLoaded(uint32_t width, uint32_t height, int32_t size, int32_t format);
};

class cNullRenderTarget : public IRenderTarget {
public:
    uint16_t GetWidth() override { return m_width; }
    uint16_t GetHeight() override { return m_height; }
    bool IsManaged() override { return false; }
    // Fails without touching the buffer, so its earlier contents must not be taken for pixels.
    bool ReadPixels(void* buffer, uint32_t length) override { return false; }
    // Reports success for both values of enable, though no copy is kept.
    bool EnableBackupCopy(bool enable) override { return true; }
    // The scene and flip calls report success, so a frame loop that checks them keeps running with
    // nothing drawn.
    virtual bool BeginScene() { return true; }
    virtual bool EndScene() { return true; }
    virtual bool FlipBuffer() { return true; }

protected:
    // Both sizes stay 0 until a derived class fills them in; the window does so in its
    // constructor.
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};

class cNullRenderWindow : public cNullRenderTarget {
public:
    // The sizes are assigned in the body because they belong to the base class and cannot appear
    // in this initialiser list.
    cNullRenderWindow(uint16_t width, uint16_t height) {
        m_width = width;
        m_height = height;
    }
    int32_t GetResourceType() override { return RES_WINDOW_TARGET; }
    void Release() override {}
    // A window has no texture behind it, so callers get an empty handle.
    std::shared_ptr<ITexture> GetTexture() override { return nullptr; }
    bool Resize(uint16_t width, uint16_t height) override;
    // Allocates nothing, as the constructor has already set the size; the result only tells
    // whether a null back end is current.
    bool Create() { return IsNullRendererCurrent(); }
};

class cNullRenderTexture : public cNullRenderTarget {
public:
    int32_t GetResourceType() override { return RES_RENDER_TEXTURE; }
    void Release() override;
    std::shared_ptr<ITexture> GetTexture() override { return m_texture; }
    bool Resize(uint16_t width, uint16_t height) override;
    bool Create(uint16_t width, uint16_t height, const std::shared_ptr<ITexture>& texture);

private:
    bool Recreate();

    // Shared ownership: the texture lives at least as long as this target holds it, even if its
    // creator lets go.
    std::shared_ptr<ITexture> m_texture;
};

class cNullVertexBuffer : public IVertexBuffer {
public:
    void Release() override;
    bool IsManaged() override { return true; }
    int32_t GetResourceType() override { return RES_VERTEX_BUFFER; }
    void* Lock(int32_t first, int32_t count) override;
    bool Write(int32_t first, int32_t count, const void* source) override;
    void Unlock() override {}
    int32_t GetVertexCount() override { return m_count; }
    // Gives 0 while there is no definition, so check before dividing a byte size by the stride.
    int32_t GetStride() override { return m_definition ? m_definition->GetStride() : 0; }
    // Without a definition the answer is 0, which is also a valid offset, so 0 alone does not
    // prove that the component exists.
    int32_t GetComponentOffset(uint32_t component) override {
        return m_definition ? m_definition->GetComponentOffset(component) : 0;
    }
    std::shared_ptr<IVertexDef> GetVertexDef() override { return m_definition; }
    bool Create(const std::shared_ptr<IVertexDef>& definition, int32_t count) override;
    int32_t GetLastUsedFrame() override { return m_lastUsedFrame; }

private:
    bool RangeFits(int32_t first, int32_t count) const;

    int32_t m_lastUsedFrame = 0;
    int32_t m_count = 0;
    int32_t m_byteSize = 0;
    std::shared_ptr<IVertexDef> m_definition;
    std::vector<uint8_t> m_bytes;
};

class cNullIndexBuffer : public IIndexBuffer {
public:
    void Release() override;
    bool IsManaged() override { return true; }
    int32_t GetResourceType() override { return RES_INDEX_BUFFER; }
    int32_t GetIndexCount() override { return m_count; }
    int32_t GetIndexSize() override { return m_indexSize; }
    uint16_t* Lock16(int32_t first, int32_t count) override;
    uint32_t* Lock32(int32_t first, int32_t count) override;
    bool Write16(int32_t first, int32_t count, const uint16_t* source) override;
    bool Write32(int32_t first, int32_t count, const uint32_t* source) override;
    void Unlock() override {}
    virtual int32_t GetLastUsedFrame() { return m_lastUsedFrame; }
    bool Create(int32_t count, bool indices32);

private:
    void* At(int32_t first, int32_t count, int32_t size);

    int32_t m_lastUsedFrame = 0;
    // Starts at 2, the size in bytes of the uint16_t indices that Lock16 and Write16 deal in.
    int32_t m_indexSize = 2;
    int32_t m_count = 0;
    // Held as raw bytes so that one store can serve both the 16-bit and the 32-bit accessors.
    std::vector<uint8_t> m_indices;
};

class cNullVertexDef : public cVertexDef {
public:
    // Accepts any code and ignores it, so success says nothing about whether the code is
    // meaningful.
    bool SetFVF(uint32_t unused) override { return true; }
};

} // namespace Orvex
