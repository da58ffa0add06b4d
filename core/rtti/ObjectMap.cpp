#include "core/rtti/ObjectMap.h"

#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/LargePages.h"
#include "core/rtti/Prefetch.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace Orvex {

namespace ObjectMapFile {
namespace {

constinit CObjectMap* g_objectMap = nullptr;

// Made on first use; at exit it empties itself before it goes, so objects
// destroyed then find no map rather than a dead one.
struct SObjectMapHolder {
    CObjectMap map;
    SObjectMapHolder() { g_objectMap = &map; }
    ~SObjectMapHolder() {
        map.Clear();
        g_objectMap = nullptr;
    }
};

} // namespace
} // namespace ObjectMapFile

// One entry: a used entry holds an identifier and its object (null while
// reserved). Entries keep their place for as long as they are used; the
// places of unused ones are taken again, the last freed first.
struct CObjectMap::Slot {
    LORQ_GUID id;
    uint32_t used = 0;
    std::shared_ptr<IHierarchyObject> object;
};

namespace ObjectMapFile {
namespace {

// A cell of the hashed index: 0 when empty, else the entry's place plus one
// in the low word and the low word of its identifier's hash in the high
// one (enough to find a cell's home in any table of up to 2^32 cells, and to
// pass over most cells of other identifiers without reading their entry).
constexpr uint64_t MakeCell(size_t hash, size_t place) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(hash)) << 32) | (static_cast<uint64_t>(place) + 1);
}
constexpr size_t CellPlace(uint64_t cell) { return static_cast<size_t>(static_cast<uint32_t>(cell)) - 1; }
constexpr uint32_t CellHash(uint64_t cell) { return static_cast<uint32_t>(cell >> 32); }

} // namespace
} // namespace ObjectMapFile

namespace ObjectMapFile {
namespace {

// Arrays of half a megabyte and more are visited at random places while a
// load streams through far more memory: they go on large pages, so that a
// visit costs no page-table walk (the rest of the last large page is left
// unused).
bool IsLargeTable(size_t bytes) { return bytes >= kLargePageBytes / 4; }

// count value-initialised items (the map's entries or its index cells).
template <class T>
T* AllocateTable(size_t count) {
    if (!IsLargeTable(count * sizeof(T)))
        return new T[count]();
    void* memory = AllocateLargePages(RoundToLargePages(count * sizeof(T)));
    if (!memory)
        throw std::bad_alloc();
    T* items = static_cast<T*>(memory);
    std::uninitialized_value_construct_n(items, count);
    return items;
}

template <class T>
void FreeTable(T* items, size_t count) {
    if (!items)
        return;
    if (!IsLargeTable(count * sizeof(T))) {
        delete[] items;
        return;
    }
    std::destroy_n(items, count);
    std::free(items);
}

} // namespace
} // namespace ObjectMapFile

CObjectMap::~CObjectMap() { Clear(); }

CObjectMap::Slot* CObjectMap::FindSlotFrom(const LORQ_GUID& id, size_t hash) const {
    using namespace ObjectMapFile;
    if (m_count == 0)
        return nullptr;
    const size_t mask = m_capacity - 1;
    const uint32_t mark = static_cast<uint32_t>(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t cell = m_cells[i];
        if (cell == 0)
            return nullptr;
        if (CellHash(cell) == mark) {
            Slot& slot = m_slots[CellPlace(cell)];
            if (slot.id == id)
                return &slot;
        }
    }
}

CObjectMap::Slot* CObjectMap::SlotFrom(const LORQ_GUID& id, size_t hash, bool& found) {
    using namespace ObjectMapFile;
    const size_t mask = m_capacity - 1;
    const uint32_t mark = static_cast<uint32_t>(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t cell = m_cells[i];
        if (cell == 0) {
            // A new entry, at the place freed last or the first never used.
            size_t place = 0;
            if (!m_freePlaces.empty()) {
                place = m_freePlaces.back();
                m_freePlaces.pop_back();
            } else {
                place = m_highWater++;
            }
            m_cells[i] = MakeCell(hash, place);
            Slot& slot = m_slots[place];
            slot.id = id;
            slot.used = 1;
            ++m_count;
            found = false;
            return &slot;
        }
        if (CellHash(cell) == mark) {
            Slot& slot = m_slots[CellPlace(cell)];
            if (slot.id == id) {
                found = true;
                return &slot;
            }
        }
    }
}

void CObjectMap::Rehash(size_t entries) {
    using namespace ObjectMapFile;
    // At most five eighths full, so that probe runs stay short; the entries
    // have room for as many as the index may hold.
    size_t capacity = 16;
    while (entries * 8 > capacity * 5)
        capacity *= 2;
    if (capacity <= m_capacity)
        return;
    const size_t room = capacity / 8 * 5;
    // Everything that may throw comes first: the map stays as it was.
    Slot* slots = AllocateTable<Slot>(room);
    uint64_t* cells = nullptr;
    try {
        cells = AllocateTable<uint64_t>(capacity);
        m_freePlaces.reserve(room);
    } catch (...) {
        FreeTable(slots, room);
        throw;
    }
    for (size_t place = 0; place < m_highWater; ++place) {
        slots[place].id = m_slots[place].id;
        slots[place].used = m_slots[place].used;
        slots[place].object = std::move(m_slots[place].object);
    }
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < m_capacity; ++i) {
        const uint64_t cell = m_cells[i];
        if (cell == 0)
            continue;
        size_t j = CellHash(cell) & mask;
        while (cells[j] != 0)
            j = (j + 1) & mask;
        cells[j] = cell;
    }
    Slot* oldSlots = m_slots;
    uint64_t* oldCells = m_cells;
    const size_t oldCapacity = m_capacity;
    const size_t oldRoom = m_room;
    // Stored whole: the prefetches read them without the lock.
    __atomic_store_n(&m_slots, slots, __ATOMIC_RELAXED);
    __atomic_store_n(&m_cells, cells, __ATOMIC_RELAXED);
    __atomic_store_n(&m_room, room, __ATOMIC_RELAXED);
    __atomic_store_n(&m_capacity, capacity, __ATOMIC_RELAXED);
    FreeTable(oldSlots, oldRoom);
    FreeTable(oldCells, oldCapacity);
}

void CObjectMap::Grow(size_t count) {
    ScopedLock lock(m_lock);
    Rehash(m_count + count);
}

void CObjectMap::EraseSlot(Slot* slot) {
    using namespace ObjectMapFile;
    const size_t place = static_cast<size_t>(slot - m_slots);
    const size_t mask = m_capacity - 1;
    size_t hole = LorqGuidHash()(slot->id) & mask;
    while (m_cells[hole] == 0 || CellPlace(m_cells[hole]) != place)
        hole = (hole + 1) & mask;
    // Linear probing without markers: later cells of the same run whose
    // home lies outside (hole, j] move back into the freed cell.
    for (size_t j = (hole + 1) & mask; m_cells[j] != 0; j = (j + 1) & mask) {
        const size_t home = CellHash(m_cells[j]) & mask;
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays)
            continue;
        m_cells[hole] = m_cells[j];
        hole = j;
    }
    m_cells[hole] = 0;
    slot->used = 0;
    slot->object.reset();
    slot->id = LORQ_GUID{};
    // Room for every place was made with the entries: no allocation here.
    m_freePlaces.push_back(static_cast<uint32_t>(place));
    --m_count;
    __atomic_store_n(&m_removals, m_removals + 1, __ATOMIC_RELEASE);
}

std::shared_ptr<IHierarchyObject> CObjectMap::Find(const LORQ_GUID& id) const {
    ScopedLock lock(m_lock);
    const Slot* slot = FindSlot(id);
    return slot ? slot->object : nullptr;
}

bool CObjectMap::IsRegistered(const LORQ_GUID& id) const {
    ScopedLock lock(m_lock);
    return FindSlot(id) != nullptr;
}

bool CObjectMap::HasObject(const LORQ_GUID& id) const {
    ScopedLock lock(m_lock);
    const Slot* slot = FindSlot(id);
    return slot && slot->object;
}

size_t CObjectMap::GetCount() const {
    ScopedLock lock(m_lock);
    return m_count;
}

void CObjectMap::Prefetch(const LORQ_GUID& id) const { PrefetchHash(LorqGuidHash()(id)); }

void CObjectMap::PrefetchHash(size_t hash) const {
    // Without the lock: the index and its size are read as they are (each
    // in one piece), and a place fetched from an index being replaced is
    // only a wasted fetch (a prefetch never faults).
    const uint64_t* cells = __atomic_load_n(&m_cells, __ATOMIC_RELAXED);
    const size_t capacity = __atomic_load_n(&m_capacity, __ATOMIC_RELAXED);
    if (cells && capacity)
        Orvex::Prefetch(&cells[hash & (capacity - 1)]);
}

namespace ObjectMapFile {
namespace {

bool IsNullBeforeTag(const LORQ_GUID& id) {
    uint64_t words[2];
    std::memcpy(words, &id, sizeof words);
    return (words[0] | words[1]) == 0;
}

// The hashes of the identifiers a bulk operation works on, each made once
// as its place is fetched a few steps ahead of its use.
template <size_t kAhead>
class CHashesAhead {
public:
    static_assert((kAhead & (kAhead - 1)) == 0, "a power of two");
    size_t& At(size_t i) { return m_ring[i & (kAhead - 1)]; }

private:
    size_t m_ring[kAhead] = {};
};

} // namespace
} // namespace ObjectMapFile

void CObjectMap::TryReserveEach(const LORQ_GUID* ids, size_t stride, size_t count, uint8_t* added, uint32_t* places) {
    using namespace ObjectMapFile;
    constexpr size_t kAhead = 8;
    ScopedLock lock(m_lock);
    Rehash(m_count + count);
    CHashesAhead<kAhead> hashes;
    for (size_t i = 0; i < count && i < kAhead; ++i) {
        hashes.At(i) = LorqGuidHash()(IdAtStride(ids, stride, i));
        PrefetchHash(hashes.At(i));
    }
    for (size_t i = 0; i < count; ++i) {
        const LORQ_GUID& id = IdAtStride(ids, stride, i);
        const size_t hash = hashes.At(i);
        if (i + kAhead < count) {
            hashes.At(i + kAhead) = LorqGuidHash()(IdAtStride(ids, stride, i + kAhead));
            PrefetchHash(hashes.At(i + kAhead));
        }
        added[i] = 0;
        if (places)
            places[i] = kNoPlace;
        if (IsNullBeforeTag(id))
            continue;
        bool found = false;
        Slot* slot = SlotFrom(id, hash, found);
        if (!found)
            added[i] = 1;
        const size_t place = static_cast<size_t>(slot - m_slots);
        if (places && place < kNoPlace)
            places[i] = static_cast<uint32_t>(place);
    }
}

void CObjectMap::PrefetchPlace(uint32_t place) const {
    // As Prefetch: without the lock, a wasted fetch at worst.
    const Slot* slots = __atomic_load_n(&m_slots, __ATOMIC_RELAXED);
    const size_t room = __atomic_load_n(&m_room, __ATOMIC_RELAXED);
    if (slots && place < room) {
        // An entry is not a whole cache line: some of them cross into the
        // next line, so its last byte is asked for too.
        Orvex::Prefetch(&slots[place]);
        Orvex::Prefetch(reinterpret_cast<const char*>(&slots[place] + 1) - 1);
    }
}

bool CObjectMap::SetIfFreeAt(const std::shared_ptr<IHierarchyObject>& object, uint32_t place) {
    if (!object)
        return true;
    ScopedLock lock(m_lock);
    const LORQ_GUID& id = object->GetId();
    Slot* slot = nullptr;
    bool found = false;
    if (place < m_highWater && m_slots[place].used && m_slots[place].id == id) {
        slot = &m_slots[place];
        found = true;
    } else {
        slot = EntryFor(id, found);
    }
    if (found && slot->object)
        return false;
    slot->object = object;
    return true;
}

CObjectMap::Slot* CObjectMap::EntryFor(const LORQ_GUID& id, bool& found) {
    MakeRoomForOne();
    return SlotFor(id, found);
}

bool CObjectMap::TryReserve(const LORQ_GUID& id) {
    ScopedLock lock(m_lock);
    bool found = false;
    EntryFor(id, found);
    return !found;
}

void CObjectMap::Reserve(const LORQ_GUID& id) {
    // An object the entry held dies after the lock is left, the map
    // consistent again.
    std::shared_ptr<IHierarchyObject> previous;
    ScopedLock lock(m_lock);
    bool found = false;
    Slot* slot = EntryFor(id, found);
    previous = std::move(slot->object);
    slot->object.reset();
}

void CObjectMap::Set(const std::shared_ptr<IHierarchyObject>& object) {
    if (!object)
        return;
    std::shared_ptr<IHierarchyObject> previous;
    ScopedLock lock(m_lock);
    bool found = false;
    Slot* slot = EntryFor(object->GetId(), found);
    previous = std::move(slot->object);
    slot->object = object;
}

bool CObjectMap::SetIfFree(const std::shared_ptr<IHierarchyObject>& object) { return SetIfFreeAt(object, kNoPlace); }

void CObjectMap::Remove(const IHierarchyObject* object) {
    if (!object)
        return;
    std::shared_ptr<IHierarchyObject> removed;
    ScopedLock lock(m_lock);
    Slot* slot = FindSlot(object->GetId());
    if (!slot || slot->object.get() != object)
        return;
    removed = std::move(slot->object);
    EraseSlot(slot);
}

bool CObjectMap::ReleaseReservation(const LORQ_GUID& id) {
    ScopedLock lock(m_lock);
    Slot* slot = FindSlot(id);
    if (!slot || slot->object)
        return false;
    EraseSlot(slot);
    return true;
}

void CObjectMap::ReleaseEach(const LORQ_GUID* ids, size_t stride, size_t count, const uint8_t* keep,
                             const uint32_t* places) {
    using namespace ObjectMapFile;
    constexpr size_t kAhead = 8;
    ScopedLock lock(m_lock);
    CHashesAhead<kAhead> hashes;
    auto ask = [&](size_t i) {
        if (keep && keep[i])
            return;
        if (places && places[i] < m_highWater) {
            PrefetchPlace(places[i]);
            return;
        }
        hashes.At(i) = LorqGuidHash()(IdAtStride(ids, stride, i));
        PrefetchHash(hashes.At(i));
    };
    for (size_t i = 0; i < count && i < kAhead; ++i)
        ask(i);
    for (size_t i = 0; i < count; ++i) {
        const size_t hash = hashes.At(i);
        if (i + kAhead < count)
            ask(i + kAhead);
        if (keep && keep[i])
            continue;
        const LORQ_GUID& id = IdAtStride(ids, stride, i);
        Slot* slot = nullptr;
        if (places && places[i] < m_highWater && m_slots[places[i]].used && m_slots[places[i]].id == id)
            slot = &m_slots[places[i]];
        else
            slot = FindSlotFrom(id, places && places[i] < m_highWater ? LorqGuidHash()(id) : hash);
        if (slot && !slot->object)
            EraseSlot(slot);
    }
}

void CObjectMap::Clear() {
    // Objects destroyed while the entries go may call back into the map:
    // they find it empty, and the lock is not held while they die.
    Slot* slots = nullptr;
    uint64_t* cells = nullptr;
    size_t capacity = 0;
    size_t room = 0;
    std::vector<uint32_t> freePlaces;
    {
        ScopedLock lock(m_lock);
        slots = m_slots;
        cells = m_cells;
        capacity = m_capacity;
        room = m_room;
        freePlaces.swap(m_freePlaces);
        __atomic_store_n(&m_slots, static_cast<Slot*>(nullptr), __ATOMIC_RELAXED);
        __atomic_store_n(&m_cells, static_cast<uint64_t*>(nullptr), __ATOMIC_RELAXED);
        __atomic_store_n(&m_capacity, size_t{0}, __ATOMIC_RELAXED);
        __atomic_store_n(&m_room, size_t{0}, __ATOMIC_RELAXED);
        m_count = 0;
        m_highWater = 0;
        __atomic_store_n(&m_removals, m_removals + 1, __ATOMIC_RELEASE);
    }
    ObjectMapFile::FreeTable(cells, capacity);
    ObjectMapFile::FreeTable(slots, room);
}

void CObjectMap::RegisterShutdownCallback(ShutdownCallback callback) {
    ScopedLock lock(m_lock);
    if (callback)
        m_shutdownCallbacks.push_back(callback);
}

size_t CObjectMap::GetShutdownCallbackCount() const {
    ScopedLock lock(m_lock);
    return m_shutdownCallbacks.size();
}

void CObjectMap::RunShutdownCallbacks() {
    std::vector<ShutdownCallback> callbacks;
    {
        ScopedLock lock(m_lock);
        callbacks.swap(m_shutdownCallbacks);
    }
    for (ShutdownCallback callback : callbacks)
        callback();
}

CObjectMap* GetObjectMap() {
    static ObjectMapFile::SObjectMapHolder holder;
    return ObjectMapFile::g_objectMap;
}

std::shared_ptr<IHierarchyObject> FindObjectById(const LORQ_GUID& id) {
    CObjectMap* map = GetObjectMap();
    return map ? map->Find(id) : nullptr;
}

bool IsObjectIdRegistered(const LORQ_GUID& id) {
    CObjectMap* map = GetObjectMap();
    return map && map->IsRegistered(id);
}

bool HasObjectWithId(const LORQ_GUID& id) {
    CObjectMap* map = GetObjectMap();
    return map && map->HasObject(id);
}

bool GetObjectMapRemovalCount(uint64_t& count) {
    CObjectMap* map = GetObjectMap();
    if (!map)
        return false;
    count = map->GetRemovalCount();
    return true;
}

void PrefetchObjectId(const LORQ_GUID& id) {
    if (CObjectMap* map = GetObjectMap())
        map->Prefetch(id);
}

void ReserveObjectId(const LORQ_GUID& id) {
    if (CObjectMap* map = GetObjectMap())
        map->Reserve(id);
}

bool TryReserveObjectId(const LORQ_GUID& id) {
    CObjectMap* map = GetObjectMap();
    return map && map->TryReserve(id);
}

void SetObjectEntry(const std::shared_ptr<IHierarchyObject>& object) {
    if (CObjectMap* map = GetObjectMap())
        map->Set(object);
}

bool SetObjectEntryIfFreeAt(const std::shared_ptr<IHierarchyObject>& object, uint32_t place) {
    CObjectMap* map = GetObjectMap();
    return !map || map->SetIfFreeAt(object, place);
}

void RemoveObjectEntry(const std::shared_ptr<IHierarchyObject>& object) {
    if (CObjectMap* map = GetObjectMap())
        map->Remove(object.get());
}

void LockObjectMap() {
    if (CObjectMap* map = GetObjectMap())
        map->Lock();
}

void UnlockObjectMap() {
    if (CObjectMap* map = GetObjectMap())
        map->Unlock();
}

void RegisterShutdownCallback(ShutdownCallback callback) {
    if (CObjectMap* map = GetObjectMap())
        map->RegisterShutdownCallback(callback);
}

void RunShutdownCallbacks() {
    if (CObjectMap* map = GetObjectMap())
        map->RunShutdownCallbacks();
}

} // namespace Orvex
