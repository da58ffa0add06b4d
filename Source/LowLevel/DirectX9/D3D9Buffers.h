// Vertex definitions, vertex buffers and index buffers of the fixed-function
// device back end, all in the managed pool (they survive a device reset).
#pragma once

#include "Source/LowLevel/RendererResources.h"

#include <memory>

namespace Orvex::D3D9 {
// Only pointers to these are held here, so the device header is not needed.
class VertexBuffer;
class IndexBuffer;
} // namespace Orvex::D3D9

namespace Orvex {

// Adds a stored fixed-function code to the common definition, so binding does not have to
// translate the format again.
class cD3D9VertexDef : public cVertexDef {
public:
    bool SetFVF(uint32_t unused) override;
    uint32_t GetFVF() const { return m_fvf; }
    // Fixed-function vertex format of a vertex-format code.
    static uint32_t FvfOf(uint32_t format);
    // Must run once the format is set; until then the code is 0. Repeating it is harmless, since
    // the same format gives the same code.
    void BuildFvf() { m_fvf = FvfOf(m_format); }

private:
    uint32_t m_fvf = 0;
};

// Holds one reference to its device buffer and a share in its vertex definition.
class cD3D9VertexBuffer : public IVertexBuffer {
public:
    ~cD3D9VertexBuffer() override;
    void Release() override;
    bool IsManaged() override { return true; }
    int32_t GetResourceType() override { return RES_VERTEX_BUFFER; }
    void* Lock(int32_t first, int32_t count) override;
    bool Write(int32_t first, int32_t count, const void* source) override;
    void Unlock() override;
    int32_t GetVertexCount() override { return m_vertexCount; }
    int32_t GetStride() override;
    int32_t GetComponentOffset(uint32_t component) override;
    std::shared_ptr<IVertexDef> GetVertexDef() override { return m_definition; }
    bool Create(const std::shared_ptr<IVertexDef>& definition, int32_t count) override;
    int32_t GetLastUsedFrame() override { return m_lastUsedFrame; }
    void SetLastUsedFrame(int32_t frame) { m_lastUsedFrame = frame; }
    D3D9::VertexBuffer* GetD3DBuffer() const { return m_buffer; }

private:
    bool InRange(int32_t first, int32_t count) const;
    int32_t m_lastUsedFrame = 0;
    // Non-zero only while a device buffer is held: Create sets it on success and Release clears
    // it.
    int32_t m_vertexCount = 0;
    D3D9::VertexBuffer* m_buffer = nullptr;
    // Shared, so the layout outlives other owners for as long as this buffer needs it for its
    // stride and offsets.
    std::shared_ptr<IVertexDef> m_definition;
};

// The index count and index size are inherited members; this class adds the device buffer and the
// range check that Lock16 and Lock32 share.
class cD3D9IndexBuffer : public cIndexBuffer {
public:
    ~cD3D9IndexBuffer() override;
    void Release() override;
    uint16_t* Lock16(int32_t first, int32_t count) override;
    uint32_t* Lock32(int32_t first, int32_t count) override;
    bool Write16(int32_t first, int32_t count, const uint16_t* source) override;
    bool Write32(int32_t first, int32_t count, const uint32_t* source) override;
    void Unlock() override;
    bool Create(int32_t count, bool indices32);
    D3D9::IndexBuffer* GetD3DBuffer() const { return m_buffer; }

private:
    // Takes first and count in indices and size in bytes per index, 2 or 4; returns null on a
    // mismatch or a bad range.
    void* LockRange(int32_t first, int32_t count, int32_t size);
    D3D9::IndexBuffer* m_buffer = nullptr;
};

} // namespace Orvex
