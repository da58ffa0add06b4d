/*
 * Translates vertex-format codes into Direct3D's fixed-function codes and manages the vertex and
 * index buffers that use the managed pool. A buffer object starts empty, gets its device buffer
 * from Create, and is then filled through Write or through a Lock and Unlock pair. Create refuses
 * an object that already holds a buffer, so Release must come first when one is to be reused. The
 * device is reached through the current renderer at the time of the call, and that renderer is
 * told of successful creations and of releases so its counts stay level. Ranges are given in
 * vertices or indices and checked before they become byte offsets.
 */
#include "Source/LowLevel/DirectX9/D3D9Buffers.h"

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "shim/d3d9/D3D9Device.h"

#include <cstring>

namespace Orvex {

// ---------------------------------------------------------------------------
// Vertex definitions

uint32_t cD3D9VertexDef::FvfOf(uint32_t format) {
    // Built up flag by flag; a format bit that is not tested here adds nothing to the result.
    uint32_t fvf = 0;
    if (format & VF_POSITION)
        fvf |= D3D9::FVF::Xyz;
    if (format & VF_NORMAL)
        fvf |= D3D9::FVF::Normal;
    if (format & VF_DIFFUSE)
        fvf |= D3D9::FVF::Diffuse;
    if (format & VF_SPECULAR)
        fvf |= D3D9::FVF::Specular;
    // The number of texture coordinate pairs sits from bit 4 upward: a masked value of 0x20 shifts
    // down to 2 and selects Tex2. Any count other than 1 or 2 adds no texture flag.
    const uint32_t pairs = (format & VF_TEX_MASK) >> 4;
    if (pairs == 1)
        fvf |= D3D9::FVF::Tex1;
    else if (pairs == 2)
        fvf |= D3D9::FVF::Tex2;
    return fvf;
}

// The argument is ignored; the code stored by BuildFvf is sent. Without a current renderer or a
// device the result is false.
bool cD3D9VertexDef::SetFVF(uint32_t) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    return renderer && renderer->GetDevice() && D3D9::Succeeded(renderer->GetDevice()->SetFVF(m_fvf));
}

// ---------------------------------------------------------------------------
// Vertex buffers

cD3D9VertexBuffer::~cD3D9VertexBuffer() {
    // Release comes before the definition is dropped, so the renderer is told about a buffer whose
    // stride can still be asked for.
    Release();
    m_definition.reset();
}

// May be called repeatedly: the renderer is told only when a device buffer was really held. The
// definition stays, so GetStride keeps answering afterwards.
void cD3D9VertexBuffer::Release() {
    if (m_buffer) {
        m_buffer->Release();
        m_buffer = nullptr;
        if (cD3D9BaseRenderer* renderer = CurrentD3D9Renderer())
            renderer->CountVertexBuffer(this, true);
    }
    // Cleared after the renderer was told, so it could still read the old count. At 0, InRange
    // rejects any range that is not empty.
    m_vertexCount = 0;
}

int32_t cD3D9VertexBuffer::GetStride() { return m_definition ? m_definition->GetStride() : 0; }

int32_t cD3D9VertexBuffer::GetComponentOffset(uint32_t component) {
    return m_definition ? m_definition->GetComponentOffset(component) : 0;
}

bool cD3D9VertexBuffer::Create(const std::shared_ptr<IVertexDef>& definition, int32_t count) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    auto* d3dDefinition = dynamic_cast<cD3D9VertexDef*>(definition.get());
    if (!definition || !renderer || !renderer->GetDevice() || m_buffer || count <= 0)
        return false;
    // Without hardware transform and lighting the vertices are processed on the CPU, and Direct3D
    // wants that declared when the buffer is created.
    const uint32_t usage = renderer->SupportsHardwareTnL() ? D3D9::Usage::WriteOnly
                                                           : D3D9::Usage::WriteOnly | D3D9::Usage::SoftwareProcessing;
    // Multiplied in 64 bits because a 32-bit product could wrap to a small size. For example,
    // 100,000,000 vertices of 32 bytes give 3,200,000,000, which is above 2,147,483,647 and
    // refused.
    const uint64_t length = uint64_t(count) * uint64_t(definition->GetStride());
    if (length == 0 || length > 0x7FFFFFFF)
        return false;
    // A definition of another class carries no stored code, so the code is worked out from its
    // format.
    const uint32_t fvf = d3dDefinition ? d3dDefinition->GetFVF() : cD3D9VertexDef::FvfOf(definition->GetFormat());
    if (!D3D9::Succeeded(
            renderer->GetDevice()->CreateVertexBuffer(uint32_t(length), usage, fvf, D3D9::Pool::Managed, &m_buffer))) {
        // Keeps the object empty after a failure, so that a later Create is not refused.
        m_buffer = nullptr;
        return false;
    }
    m_definition = definition;
    m_vertexCount = count;
    renderer->CountVertexBuffer(this, false);
    return true;
}

// The end may equal the vertex count: with 100 vertices, first 90 and count 10 pass, while count
// 11 fails. The sum is 64-bit so that a large first cannot overflow past the test.
bool cD3D9VertexBuffer::InRange(int32_t first, int32_t count) const {
    return first >= 0 && count >= 0 && int64_t(first) + count <= m_vertexCount;
}

void* cD3D9VertexBuffer::Lock(int32_t first, int32_t count) {
    if (!m_buffer || !InRange(first, count) || !CurrentD3D9Renderer())
        return nullptr;
    const uint32_t stride = uint32_t(GetStride());
    void* data = nullptr;
    // Vertices become bytes here: with a stride of 32, first 10 and count 5 lock 160 bytes from
    // offset 320. After a non-null result the caller has to call Unlock.
    if (!D3D9::Succeeded(m_buffer->Lock(uint32_t(first) * stride, uint32_t(count) * stride, &data, 0)))
        return nullptr;
    return data;
}

bool cD3D9VertexBuffer::Write(int32_t first, int32_t count, const void* source) {
    if (!source || !InRange(first, count))
        return false;
    void* data = Lock(first, count);
    if (!data)
        return false;
    // The source must hold count times stride bytes, already laid out as the definition describes.
    std::memcpy(data, source, size_t(count) * size_t(GetStride()));
    Unlock();
    return true;
}

void cD3D9VertexBuffer::Unlock() {
    if (m_buffer)
        m_buffer->Unlock();
}

// ---------------------------------------------------------------------------
// Index buffers

cD3D9IndexBuffer::~cD3D9IndexBuffer() { Release(); }

void cD3D9IndexBuffer::Release() {
    if (m_buffer) {
        m_buffer->Release();
        m_buffer = nullptr;
        if (cD3D9BaseRenderer* renderer = CurrentD3D9Renderer())
            renderer->CountIndexBuffer(this, true);
    }
    m_indexCount = 0;
}

bool cD3D9IndexBuffer::Create(int32_t count, bool indices32) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !renderer->GetDevice() || m_buffer)
        return false;
    // Set before the count is checked, so a Create that fails on its count or on the device still
    // changes the index size.
    m_indexSize = indices32 ? 4 : 2;
    if (count <= 0 || uint64_t(count) * m_indexSize > 0x7FFFFFFF)
        return false;
    if (!D3D9::Succeeded(renderer->GetDevice()->CreateIndexBuffer(
            uint32_t(count) * m_indexSize, D3D9::Usage::WriteOnly,
            indices32 ? D3D9::Format::Index32 : D3D9::Format::Index16, D3D9::Pool::Managed, &m_buffer))) {
        m_buffer = nullptr;
        return false;
    }
    m_indexCount = count;
    renderer->CountIndexBuffer(this, false);
    return true;
}

// The size must match the width chosen in Create, so Lock16 on a 32-bit buffer gives null instead
// of a pointer that splits its indices.
void* cD3D9IndexBuffer::LockRange(int32_t first, int32_t count, int32_t size) {
    if (!m_buffer || m_indexSize != size || first < 0 || count < 0 || int64_t(first) + count > m_indexCount ||
        !CurrentD3D9Renderer())
        return nullptr;
    void* data = nullptr;
    // These int products cannot overflow: the range lies within the index count, and Create
    // limited the whole buffer to 0x7FFFFFFF bytes.
    if (!D3D9::Succeeded(m_buffer->Lock(uint32_t(first * size), uint32_t(count * size), &data, 0)))
        return nullptr;
    return data;
}

uint16_t* cD3D9IndexBuffer::Lock16(int32_t first, int32_t count) {
    return static_cast<uint16_t*>(LockRange(first, count, 2));
}

uint32_t* cD3D9IndexBuffer::Lock32(int32_t first, int32_t count) {
    return static_cast<uint32_t*>(LockRange(first, count, 4));
}

bool cD3D9IndexBuffer::Write16(int32_t first, int32_t count, const uint16_t* source) {
    // A null source is caught before locking, so the failure path has no lock to undo.
    uint16_t* data = source ? Lock16(first, count) : nullptr;
    if (!data)
        return false;
    std::memcpy(data, source, size_t(count) * 2);
    Unlock();
    return true;
}

bool cD3D9IndexBuffer::Write32(int32_t first, int32_t count, const uint32_t* source) {
    uint32_t* data = source ? Lock32(first, count) : nullptr;
    if (!data)
        return false;
    std::memcpy(data, source, size_t(count) * 4);
    Unlock();
    return true;
}

void cD3D9IndexBuffer::Unlock() {
    if (m_buffer)
        m_buffer->Unlock();
}

} // namespace Orvex
