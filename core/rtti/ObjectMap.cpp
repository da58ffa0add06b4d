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

// One entry: a used slot holds an identifier and its object (null while
// reserved).
struct CObjectMap::Slot {
    LORQ_GUID id;
    uint32_t used = 0;
    std::shared_ptr<IHierarchyObject> object;
};

// Tables of half a megabyte and more are probed at random places while a
// load streams through far more memory: they go on large pages, so that a
// probe costs no page-table walk (the rest of the last large page is left
// unused).
bool CObjectMap::IsLargeTable(size_t capacity) {
    return capacity * sizeof(Slot) >= kLargePageBytes / 4;
}

CObjectMap::Slot* CObjectMap::AllocateSlots(size_t capacity) {
    if (!IsLargeTable(capacity))
        return new Slot[capacity];
    void* memory = AllocateLargePages(RoundToLargePages(capacity * sizeof(Slot)));
    if (!memory)
        throw std::bad_alloc();
    Slot* slots = static_cast<Slot*>(memory);
    std::uninitialized_value_construct_n(slots, capacity);
    return slots;
}

void CObjectMap::FreeSlots(Slot* slots, size_t capacity) {
    if (!slots)
        return;
    if (!IsLargeTable(capacity)) {
        delete[] slots;
        return;
    }
    std::destroy_n(slots, capacity);
    std::free(slots);
}

CObjectMap::~CObjectMap() {
    Clear();
}

CObjectMap::Slot* CObjectMap::FindSlotFrom(const LORQ_GUID& id, size_t hash) const {
    if (m_count == 0)
        return nullptr;
    const size_t mask = m_capacity - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.used)
            return nullptr;
        if (slot.id == id)
            return &slot;
    }
}

CObjectMap::Slot* CObjectMap::SlotFrom(const LORQ_GUID& id, size_t hash, bool& found) {
    const size_t mask = m_capacity - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.used) {
            found = false;
            return &slot;
        }
        if (slot.id == id) {
            found = true;
            return &slot;
        }
    }
}

void CObjectMap::Rehash(size_t entries) {
    // At most five eighths full, so that probe runs stay short.
    size_t capacity = 16;
    while (entries * 8 > capacity * 5)
        capacity *= 2;
    if (capacity <= m_capacity)
        return;
    Slot* old = m_slots;
    const size_t oldCapacity = m_capacity;
    // Stored whole: Prefetch reads both without the lock.
    __atomic_store_n(&m_slots, AllocateSlots(capacity), __ATOMIC_RELAXED);
    __atomic_store_n(&m_capacity, capacity, __ATOMIC_RELAXED);
    for (size_t i = 0; i < oldCapacity; ++i) {
        if (!old[i].used)
            continue;
        bool found = false;
        Slot* slot = SlotFor(old[i].id, found);
        slot->id = old[i].id;
        slot->used = 1;
        slot->object = std::move(old[i].object);
    }
    FreeSlots(old, oldCapacity);
}

void CObjectMap::Grow(size_t count) {
    ScopedLock lock(m_lock);
    Rehash(m_count + count);
}

void CObjectMap::EraseSlot(Slot* slot) {
    // Linear probing without markers: later entries of the same run that
    // may live at the freed place move back into it.
    const size_t mask = m_capacity - 1;
    size_t hole = static_cast<size_t>(slot - m_slots);
    for (size_t j = (hole + 1) & mask; m_slots[j].used; j = (j + 1) & mask) {
        const size_t home = LorqGuidHash()(m_slots[j].id) & mask;
        // The entry at j stays when its home lies cyclically in (hole, j].
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays)
            continue;
        m_slots[hole].id = m_slots[j].id;
        m_slots[hole].object = std::move(m_slots[j].object);
        hole = j;
    }
    m_slots[hole].used = 0;
    m_slots[hole].object.reset();
    m_slots[hole].id = LORQ_GUID{};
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

void CObjectMap::Prefetch(const LORQ_GUID& id) const {
    PrefetchHash(LorqGuidHash()(id));
}

void CObjectMap::PrefetchHash(size_t hash) const {
    // Without the lock: the table and its size are read as they are (each
    // in one piece), and a place fetched from a table being replaced is only
    // a wasted fetch (a prefetch never faults).
    const Slot* slots = __atomic_load_n(&m_slots, __ATOMIC_RELAXED);
    const size_t capacity = __atomic_load_n(&m_capacity, __ATOMIC_RELAXED);
    if (slots && capacity) {
        // A slot is not a whole cache line: half of them cross into the next
        // line, so its last byte is asked for too.
        const Slot* slot = &slots[hash & (capacity - 1)];
        Orvex::Prefetch(slot);
        Orvex::Prefetch(reinterpret_cast<const char*>(slot + 1) - 1);
    }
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

void CObjectMap::TryReserveEach(const LORQ_GUID* ids, size_t stride, size_t count, uint8_t* added,
                                uint32_t* places) {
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
        if (!found) {
            slot->id = id;
            slot->used = 1;
            ++m_count;
            added[i] = 1;
        }
        const size_t place = static_cast<size_t>(slot - m_slots);
        if (places && place < kNoPlace)
            places[i] = static_cast<uint32_t>(place);
    }
}

void CObjectMap::PrefetchPlace(uint32_t place) const {
    // As Prefetch: without the lock, a wasted fetch at worst.
    const Slot* slots = __atomic_load_n(&m_slots, __ATOMIC_RELAXED);
    const size_t capacity = __atomic_load_n(&m_capacity, __ATOMIC_RELAXED);
    if (slots && place < capacity) {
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
    if (place < m_capacity && m_slots[place].used && m_slots[place].id == id) {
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
    Slot* slot = SlotFor(id, found);
    if (!found) {
        slot->id = id;
        slot->used = 1;
        ++m_count;
    }
    return slot;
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

bool CObjectMap::SetIfFree(const std::shared_ptr<IHierarchyObject>& object) {
    return SetIfFreeAt(object, kNoPlace);
}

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
        if (places && places[i] < m_capacity) {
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
        if (places && places[i] < m_capacity && m_slots[places[i]].used && m_slots[places[i]].id == id)
            slot = &m_slots[places[i]];
        else
            slot = FindSlotFrom(id, places && places[i] < m_capacity ? LorqGuidHash()(id) : hash);
        if (slot && !slot->object)
            EraseSlot(slot);
    }
}

void CObjectMap::Clear() {
    // Objects destroyed while the entries go may call back into the map:
    // they find it empty, and the lock is not held while they die.
    Slot* slots = nullptr;
    size_t capacity = 0;
    {
        ScopedLock lock(m_lock);
        slots = m_slots;
        capacity = m_capacity;
        __atomic_store_n(&m_slots, static_cast<Slot*>(nullptr), __ATOMIC_RELAXED);
        __atomic_store_n(&m_capacity, size_t{0}, __ATOMIC_RELAXED);
        m_count = 0;
        __atomic_store_n(&m_removals, m_removals + 1, __ATOMIC_RELEASE);
    }
    FreeSlots(slots, capacity);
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
