// Shared vertex and index buffer pools. Drawables do not own low-level
// buffers: each holds a range of one large pooled buffer, recorded in a
// VertexRangeHandle. Vertex ranges come only from buffers of the requested
// vertex format, index ranges only from buffers of the requested index
// width. Free space is a list of ranges per buffer, searched best-fit and
// merged when ranges come back.
//
// Each pool exists once, created and owned by the graphics renderer and
// published process-wide; the static operations reach it through that
// publication and do nothing (false, empty) while there is none.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Orvex {

class IIndexBuffer;
class IVertexBuffer;
class IVertexDef;

struct VertexRangeHandle {
    int32_t start = -1;
    int32_t buffer = -1; // pool entry; -1: no range
    int32_t count = -1;
    bool dirty = true; // the owner must (re)write the range before drawing
};

// One pooled buffer's free space: (start, count) pairs kept sorted by count,
// then start.
class CGfxFreeRanges {
public:
    void Reset(int32_t capacity);
    // Best fit: the smallest range that holds `count`, lowest start among
    // equals; -1 when none can.
    int32_t Allocate(int32_t count);
    // Gives a range back, merging it with its neighbours.
    void Free(int32_t start, int32_t count);
    const std::vector<std::pair<int32_t, int32_t>>& Ranges() const { return m_ranges; }
    // The whole capacity is free as one range.
    bool IsWhollyFree(int32_t capacity) const;
    void Set(std::vector<std::pair<int32_t, int32_t>> ranges);

private:
    void Sort();

    std::vector<std::pair<int32_t, int32_t>> m_ranges;
};

class CGfxVertexBufferManager {
public:
    struct SEntry {
        std::shared_ptr<IVertexBuffer> buffer;
        int32_t format = 0;
        uint32_t capacity = 0;
        CGfxFreeRanges free;
    };

    CGfxVertexBufferManager();

    // Publishes this pool as the process-wide one.
    static void Publish(const std::shared_ptr<CGfxVertexBufferManager>& pool);
    static std::shared_ptr<CGfxVertexBufferManager> GetInstance();

    static bool Reserve(VertexRangeHandle& handle, int32_t format, int32_t count);
    static void Release(VertexRangeHandle& handle);
    static bool IsRangeValid(const VertexRangeHandle& handle);
    static std::shared_ptr<IVertexBuffer> GetRange(const VertexRangeHandle& handle);
    static bool WriteVertices(const VertexRangeHandle& handle, int32_t first, int32_t count, const void* data);
    static std::shared_ptr<IVertexDef> GetVertexDef(const VertexRangeHandle& handle);

    // Drops every buffer that is wholly free (the entry stays as a slot).
    void Trim();
    // Drops every buffer, keeping entries and ranges.
    void ReleaseBuffers();
    // A new buffer for every entry with a capacity.
    void RecreateBuffers();

    std::vector<SEntry>& Entries() { return m_entries; }

private:
    bool DoReserve(VertexRangeHandle& handle, int32_t format, int32_t count);
    void ReleaseHandle(VertexRangeHandle& handle);

    std::vector<SEntry> m_entries;
    std::map<int32_t, uint32_t> m_capacities;
};

class CGfxIndexBufferManager {
public:
    static constexpr uint32_t kDefaultCapacity = 0x7fff;

    struct SEntry {
        std::shared_ptr<IIndexBuffer> buffer;
        bool indices32 = false;
        uint32_t capacity = 0;
        CGfxFreeRanges free;
    };

    static void Publish(const std::shared_ptr<CGfxIndexBufferManager>& pool);
    static std::shared_ptr<CGfxIndexBufferManager> GetInstance();

    static bool Reserve(VertexRangeHandle& handle, int32_t count, bool indices32);
    static void Release(VertexRangeHandle& handle);
    static bool IsRangeValid(const VertexRangeHandle& handle);
    static std::shared_ptr<IIndexBuffer> GetRange(const VertexRangeHandle& handle);
    // 16-bit indices only.
    static bool WriteIndices(const VertexRangeHandle& handle, int32_t first, int32_t count, const uint16_t* data);

    void Trim();
    void ReleaseBuffers();
    void RecreateBuffers();

    std::vector<SEntry>& Entries() { return m_entries; }

private:
    bool DoReserve(VertexRangeHandle& handle, int32_t count, bool indices32);
    void ReleaseHandle(VertexRangeHandle& handle);

    std::vector<SEntry> m_entries;
};

} // namespace Orvex
