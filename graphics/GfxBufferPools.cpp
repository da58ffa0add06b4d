/*
 * Vertex and index ranges are carved out of larger shared buffers, so that many small users need
 * few real buffers. A handle names an entry of its pool by index and a start and count within that
 * entry's buffer; each entry carries its own list of free ranges. Reserving first tries the
 * existing entries of the right kind and creates a buffer when none has room, and releasing gives
 * the range back to its entry. The static functions reach the published pool through a weak
 * pointer and fail quietly when it is gone. Because handles store indices, entries are never
 * removed: a trimmed one stays as an empty slot for reuse.
 */
#include "graphics/GfxBufferPools.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/GfxContext.h"

#include <algorithm>

namespace Orvex {

// ---------------------------------------------------------------------------
// Free ranges

void CGfxFreeRanges::Reset(int32_t capacity) { m_ranges.assign(1, {0, capacity}); }

// The ranges are taken as given apart from their order, so the caller must pass ones that neither
// overlap nor touch; touching ranges would not be merged here.
void CGfxFreeRanges::Set(std::vector<std::pair<int32_t, int32_t>> ranges) {
    m_ranges = std::move(ranges);
    Sort();
}

// Smallest range first, and the lower start first among equals. Allocate depends on this order, so
// every change to the list ends with a sort.
void CGfxFreeRanges::Sort() {
    std::sort(m_ranges.begin(), m_ranges.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
}

// With the list sorted by size, the first range that is large enough is also the tightest fit,
// which keeps big ranges whole. With (100, 10) and (0, 50) free, a request for 8 returns 100 and
// leaves (108, 2) and (0, 50). The result is -1 when no single range is large enough, even if the
// sum of them would be.
int32_t CGfxFreeRanges::Allocate(int32_t count) {
    for (auto it = m_ranges.begin(); it != m_ranges.end(); ++it) {
        if (it->second < count)
            continue;
        // Copied out first, because the range is advanced, perhaps erased, and then moved by the
        // sort.
        const int32_t start = it->first;
        it->first += count;
        it->second -= count;
        if (it->second == 0)
            m_ranges.erase(it);
        Sort();
        return start;
    }
    return -1;
}

// Merges the returned range with the free neighbours on both sides, so that free space does not
// stay split. With (0, 10) and (20, 5) free, returning start 10 and count 10 joins all three into
// (0, 25). The list is ordered by size, not by position, so neighbours have to be searched for.
void CGfxFreeRanges::Free(int32_t start, int32_t count) {
    auto follower = m_ranges.end(), predecessor = m_ranges.end();
    for (auto it = m_ranges.begin(); it != m_ranges.end(); ++it) {
        if (it->first == start + count)
            follower = it;
        else if (it->first + it->second == start)
            predecessor = it;
        if (follower != m_ranges.end() && predecessor != m_ranges.end())
            break;
    }
    if (predecessor != m_ranges.end()) {
        predecessor->second += count;
        if (follower != m_ranges.end()) {
            // The follower's count is added before the erase, which shifts the elements behind it
            // and invalidates iterators from there on.
            predecessor->second += follower->second;
            m_ranges.erase(follower);
        }
    } else if (follower != m_ranges.end()) {
        follower->first = start;
        follower->second += count;
    } else {
        m_ranges.emplace_back(start, count);
    }
    Sort();
}

// The start needs no test: a single range as long as the buffer can only begin at 0. This relies
// on Free merging neighbours, as a buffer whose free space was split would never count as empty.
bool CGfxFreeRanges::IsWhollyFree(int32_t capacity) const {
    return m_ranges.size() == 1 && m_ranges[0].second == capacity;
}

// ---------------------------------------------------------------------------
// What both pools share

namespace GfxBufferPoolsLocal {
namespace {

// Weak pointers leave ownership with whoever published the pool; once that owner lets go,
// GetInstance returns null.
std::weak_ptr<CGfxVertexBufferManager> g_vertexPool;
std::weak_ptr<CGfxIndexBufferManager> g_indexPool;

// Checks the index only. The entry it points to may have no buffer at the moment, which
// IsRangeValid tests separately.
template <typename Entry>
bool EntryIndexValid(const std::vector<Entry>& entries, const VertexRangeHandle& handle) {
    return handle.buffer >= 0 && static_cast<size_t>(handle.buffer) < entries.size();
}

template <typename Entry>
void ReleaseRange(std::vector<Entry>& entries, VertexRangeHandle& handle) {
    if (!EntryIndexValid(entries, handle))
        return;
    entries[static_cast<size_t>(handle.buffer)].free.Free(handle.start, handle.count);
    // A cleared index makes a second release of the same handle do nothing, so the range cannot
    // enter the free list twice.
    handle.buffer = -1;
    handle.count = 0;
    handle.start = 0;
}

// Drops only the buffers in which nothing is reserved. The entry itself stays, since erasing it
// would shift the indices stored in the handles of later entries.
template <typename Entry>
void TrimEntries(std::vector<Entry>& entries) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->buffer && it->free.IsWhollyFree(static_cast<int32_t>(it->capacity)))
            it->buffer.reset();
}

// Tries the entries that `serves`; on failure makes a new entry (reusing
// the first slot without a buffer) from `make`.
template <typename Entry, typename Serves, typename Make>
bool ReserveIn(std::vector<Entry>& entries, VertexRangeHandle& handle, int32_t count, Serves serves, Make make) {
    // The size of the list stands for "no empty slot found".
    size_t freeSlot = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (!entry.buffer) {
            freeSlot = std::min(freeSlot, i);
            continue;
        }
        if (!serves(entry))
            continue;
        const int32_t start = entry.free.Allocate(count);
        if (start >= 0) {
            // The handle is written only on success, with the entry's index as its buffer number.
            handle = VertexRangeHandle{start, static_cast<int32_t>(i), count, true};
            return true;
        }
    }
    Entry made;
    if (!make(made))
        return false;
    // The free list is built from the capacity that `make` reported, so it has to be reset after
    // `make` and before the first allocation.
    made.free.Reset(static_cast<int32_t>(made.capacity));
    if (freeSlot == entries.size())
        entries.push_back(std::move(made));
    else
        entries[freeSlot] = std::move(made);
    // Valid in both cases: after push_back the new entry sits at the old size, which is what
    // freeSlot held. The allocation fails if the buffer came out smaller than the request; the
    // entry then remains for smaller ones.
    const int32_t start = entries[freeSlot].free.Allocate(count);
    if (start < 0)
        return false;
    handle = VertexRangeHandle{start, static_cast<int32_t>(freeSlot), count, true};
    return true;
}

} // namespace
} // namespace GfxBufferPoolsLocal

using namespace GfxBufferPoolsLocal;

// ---------------------------------------------------------------------------
// Vertex pool

CGfxVertexBufferManager::CGfxVertexBufferManager() {
    // Buffer sizes in vertices by format code. The second equals the fallback DoReserve uses for
    // formats that are not listed.
    m_capacities[21] = 0x7fff;
    m_capacities[37] = 4095;
}

void CGfxVertexBufferManager::Publish(const std::shared_ptr<CGfxVertexBufferManager>& pool) { g_vertexPool = pool; }

std::shared_ptr<CGfxVertexBufferManager> CGfxVertexBufferManager::GetInstance() { return g_vertexPool.lock(); }

bool CGfxVertexBufferManager::Reserve(VertexRangeHandle& handle, int32_t format, int32_t count) {
    std::shared_ptr<CGfxVertexBufferManager> pool = GetInstance();
    return pool && pool->DoReserve(handle, format, count);
}

bool CGfxVertexBufferManager::DoReserve(VertexRangeHandle& handle, int32_t format, int32_t count) {
    // The old range goes back first, so a handle can be reserved again without losing space, and
    // the same place may be handed out anew. Old vertices are not carried over.
    ReleaseHandle(handle);
    // ReleaseRange leaves a handle with an unknown index untouched, so the index is cleared here
    // too; after a failed reservation the handle is therefore recognisably empty.
    handle.buffer = -1;
    if (count <= 0)
        return false;
    return ReserveIn(
        m_entries, handle, count, [&](const SEntry& entry) { return entry.format == format; },
        [&](SEntry& made) {
            auto known = m_capacities.find(format);
            uint32_t capacity = known != m_capacities.end() ? known->second : 4095;
            // A request larger than the usual size gets a buffer of its own length: 5000 vertices
            // of an unlisted format raise 4095 to 5000. For 100 vertices of format 21 a buffer of
            // 32767 is requested, and the rest serves later reservations.
            capacity = std::max(capacity, static_cast<uint32_t>(count));
            std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
            if (!renderer)
                return false;
            renderer->CreateVertexBufferForFormat(made.buffer, static_cast<uint32_t>(format),
                                                  static_cast<int32_t>(capacity));
            if (!made.buffer)
                return false;
            std::shared_ptr<IVertexDef> definition = made.buffer->GetVertexDef();
            // Format and capacity are read back from the buffer, so the entry describes what was
            // really created; the requested format is used only when the buffer has no definition.
            made.format = definition ? static_cast<int32_t>(definition->GetFormat()) : format;
            made.capacity = static_cast<uint32_t>(made.buffer->GetVertexCount());
            return true;
        });
}

void CGfxVertexBufferManager::ReleaseHandle(VertexRangeHandle& handle) { ReleaseRange(m_entries, handle); }

void CGfxVertexBufferManager::Release(VertexRangeHandle& handle) {
    // A handle without a range (a drawable never attached) asks no pool.
    if (handle.buffer < 0)
        return;
    if (std::shared_ptr<CGfxVertexBufferManager> pool = GetInstance())
        pool->ReleaseHandle(handle);
    // Also covers a pool that is already gone: the handle still ends up empty.
    handle.buffer = -1;
}

bool CGfxVertexBufferManager::IsRangeValid(const VertexRangeHandle& handle) {
    std::shared_ptr<CGfxVertexBufferManager> pool = GetInstance();
    return pool && EntryIndexValid(pool->m_entries, handle) &&
           pool->m_entries[static_cast<size_t>(handle.buffer)].buffer != nullptr;
}

// Returns the whole shared buffer, in which other handles have ranges too, so positions must be
// offset by the handle's start.
std::shared_ptr<IVertexBuffer> CGfxVertexBufferManager::GetRange(const VertexRangeHandle& handle) {
    std::shared_ptr<CGfxVertexBufferManager> pool = GetInstance();
    if (!pool || !EntryIndexValid(pool->m_entries, handle))
        return nullptr;
    return pool->m_entries[static_cast<size_t>(handle.buffer)].buffer;
}

// `first` counts from the start of the handle's range. For a handle with start 100 and count 40,
// writing 30 vertices from 10 lands at 110, while 31 is refused. The sum is formed in 64 bits so
// that large arguments cannot wrap round and pass the test.
bool CGfxVertexBufferManager::WriteVertices(const VertexRangeHandle& handle, int32_t first, int32_t count,
                                            const void* data) {
    // A write stays inside the handle's own range.
    if (first < 0 || count < 0 || int64_t(first) + count > handle.count)
        return false;
    std::shared_ptr<IVertexBuffer> buffer = GetRange(handle);
    return buffer && buffer->Write(handle.start + first, count, data);
}

std::shared_ptr<IVertexDef> CGfxVertexBufferManager::GetVertexDef(const VertexRangeHandle& handle) {
    std::shared_ptr<IVertexBuffer> buffer = GetRange(handle);
    return buffer ? buffer->GetVertexDef() : nullptr;
}

void CGfxVertexBufferManager::Trim() { TrimEntries(m_entries); }

// Formats, capacities and free lists stay, so handles fit again once RecreateBuffers has run. That
// must happen before the next reservation, because ReserveIn takes an entry without a buffer as an
// empty slot and resets its ranges.
void CGfxVertexBufferManager::ReleaseBuffers() {
    for (SEntry& entry : m_entries)
        entry.buffer.reset();
}

// Buffers return at their recorded size and at the same index, but the pool keeps no copy of their
// contents, so users have to write their vertices again. Without a renderer the entries stay
// without buffers.
void CGfxVertexBufferManager::RecreateBuffers() {
    std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    if (!renderer)
        return;
    for (SEntry& entry : m_entries)
        if (entry.capacity != 0)
            renderer->CreateVertexBufferForFormat(entry.buffer, static_cast<uint32_t>(entry.format),
                                                  static_cast<int32_t>(entry.capacity));
}

// ---------------------------------------------------------------------------
// Index pool

void CGfxIndexBufferManager::Publish(const std::shared_ptr<CGfxIndexBufferManager>& pool) { g_indexPool = pool; }

std::shared_ptr<CGfxIndexBufferManager> CGfxIndexBufferManager::GetInstance() { return g_indexPool.lock(); }

bool CGfxIndexBufferManager::Reserve(VertexRangeHandle& handle, int32_t count, bool indices32) {
    std::shared_ptr<CGfxIndexBufferManager> pool = GetInstance();
    return pool && pool->DoReserve(handle, count, indices32);
}

// Works as in the vertex pool, with the index width in place of the format: 16-bit and 32-bit
// indices never share a buffer.
bool CGfxIndexBufferManager::DoReserve(VertexRangeHandle& handle, int32_t count, bool indices32) {
    ReleaseHandle(handle);
    handle.buffer = -1;
    if (count <= 0)
        return false;
    return ReserveIn(
        m_entries, handle, count, [&](const SEntry& entry) { return entry.indices32 == indices32; },
        [&](SEntry& made) {
            const uint32_t capacity = std::max(kDefaultCapacity, static_cast<uint32_t>(count));
            std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
            if (!renderer)
                return false;
            renderer->CreateIndexBuffer(made.buffer, static_cast<int32_t>(capacity), indices32);
            if (!made.buffer)
                return false;
            // The width is taken from the created buffer, where 4 bytes per index means 32-bit.
            made.indices32 = made.buffer->GetIndexSize() == 4;
            made.capacity = static_cast<uint32_t>(made.buffer->GetIndexCount());
            return true;
        });
}

void CGfxIndexBufferManager::ReleaseHandle(VertexRangeHandle& handle) { ReleaseRange(m_entries, handle); }

void CGfxIndexBufferManager::Release(VertexRangeHandle& handle) {
    // A handle without a range (a drawable never attached) asks no pool.
    if (handle.buffer < 0)
        return;
    if (std::shared_ptr<CGfxIndexBufferManager> pool = GetInstance())
        pool->ReleaseHandle(handle);
    handle.buffer = -1;
}

bool CGfxIndexBufferManager::IsRangeValid(const VertexRangeHandle& handle) {
    std::shared_ptr<CGfxIndexBufferManager> pool = GetInstance();
    return pool && EntryIndexValid(pool->m_entries, handle) &&
           pool->m_entries[static_cast<size_t>(handle.buffer)].buffer != nullptr;
}

std::shared_ptr<IIndexBuffer> CGfxIndexBufferManager::GetRange(const VertexRangeHandle& handle) {
    std::shared_ptr<CGfxIndexBufferManager> pool = GetInstance();
    if (!pool || !EntryIndexValid(pool->m_entries, handle))
        return nullptr;
    return pool->m_entries[static_cast<size_t>(handle.buffer)].buffer;
}

bool CGfxIndexBufferManager::WriteIndices(const VertexRangeHandle& handle, int32_t first, int32_t count,
                                          const uint16_t* data) {
    // Same bounds rule as for vertices: the write has to end within the handle's own count, and
    // the 64-bit sum cannot overflow.
    if (first < 0 || count < 0 || int64_t(first) + count > handle.count)
        return false;
    std::shared_ptr<IIndexBuffer> buffer = GetRange(handle);
    return buffer && buffer->Write16(handle.start + first, count, data);
}

void CGfxIndexBufferManager::Trim() { TrimEntries(m_entries); }

void CGfxIndexBufferManager::ReleaseBuffers() {
    for (SEntry& entry : m_entries)
        entry.buffer.reset();
}

// As with vertices, the entries get their buffers back in place and the indices have to be written
// again.
void CGfxIndexBufferManager::RecreateBuffers() {
    std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    if (!renderer)
        return;
    for (SEntry& entry : m_entries)
        if (entry.capacity != 0)
            renderer->CreateIndexBuffer(entry.buffer, static_cast<int32_t>(entry.capacity), entry.indices32);
}

} // namespace Orvex
