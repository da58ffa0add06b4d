// The map from object identifiers to live scene objects, and the list of
// shutdown callbacks.
//
// Hierarchies register the objects they create (SetObjectEntry) and remove
// the ones they delete (RemoveObjectEntry); references and bound methods
// resolve identifiers through FindObjectById on every use. An entry may be
// reserved: present, with no object. The map holds strong pointers, so a
// registered object lives at least until it is removed. Keys compare all 20
// identifier bytes, the tag word included; the map is hashed (no order): a
// small flat index of 8-byte cells, probed linearly, names each entry's
// place in an array of entries. An entry keeps its place while it is used,
// and a new one takes the place freed last: the entries of a load lie side
// by side in the order it reserved them, and the index stays small enough
// to be found in the cache.
//
// Every map operation takes the map's re-entrant lock, so a load job's
// worker may register objects while the main thread creates, removes and
// looks up others. Callers that test and then change the map hold
// LockObjectMap() / UnlockObjectMap() around the whole sequence. An object
// an operation drops dies after the lock is left.
//
// The process-wide instance (GetObjectMap) lives for the whole run of the
// program; the engine root reaches it through the accessor.
#pragma once

#include "core/files/CriticalSection.h"
#include "core/rtti/Guid.h"
#include "core/rtti/ShutdownCallbacks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class IHierarchyObject;

class CObjectMap {
public:
    CObjectMap() = default;
    ~CObjectMap();
    CObjectMap(const CObjectMap&) = delete;
    CObjectMap& operator=(const CObjectMap&) = delete;

    // The object registered under id; empty when absent or reserved.
    std::shared_ptr<IHierarchyObject> Find(const LORQ_GUID& id) const;
    // True when an entry exists, reserved entries included.
    bool IsRegistered(const LORQ_GUID& id) const;
    // True when an object is registered under id (Find would return it),
    // without taking a handle of it.
    bool HasObject(const LORQ_GUID& id) const;
    // Asks the processor to fetch the place where id's entry would be, for a
    // look-up coming soon (no effect on the map; takes no lock).
    void Prefetch(const LORQ_GUID& id) const;
    // Makes sure an entry exists and holds no object.
    void Reserve(const LORQ_GUID& id);
    // Adds an empty entry when there is none; true when it added one (one
    // look-up for the test and the reservation).
    bool TryReserve(const LORQ_GUID& id);
    // Registers the object under its identifier, replacing the entry.
    void Set(const std::shared_ptr<IHierarchyObject>& object);
    // Registers the object under its identifier unless another object is
    // registered there (an entry that is absent or reserved takes it): Set
    // after a HasObject test that found none, in one look-up. False, and the
    // map unchanged, when an object holds the identifier.
    bool SetIfFree(const std::shared_ptr<IHierarchyObject>& object);
    // Removes the object's entry, only when the entry holds that very
    // object (another object now registered under the key stays).
    void Remove(const IHierarchyObject* object);
    // TryReserve for each of count identifiers, the first at ids and each
    // next one stride bytes after the one before, under one hold of the
    // lock, with room made for all of them first; added[i] tells whether the
    // i-th got a new entry. Identifiers whose sixteen bytes before the tag
    // are zero (the null identifier, whatever its tag) are left alone
    // (added 0). Each identifier's place is fetched a few steps ahead.
    // When places is given, places[i] is where the i-th identifier's entry
    // was then (kNoPlace for one left alone): a hint for PrefetchPlace and
    // SetIfFreeAt, good for as long as the entry stays where it is.
    void TryReserveEach(const LORQ_GUID* ids, size_t stride, size_t count, uint8_t* added, uint32_t* places = nullptr);
    static constexpr uint32_t kNoPlace = ~uint32_t(0);
    // The i-th identifier of a list laid out as TryReserveEach takes it.
    static const LORQ_GUID& IdAtStride(const LORQ_GUID* ids, size_t stride, size_t i) {
        return *reinterpret_cast<const LORQ_GUID*>(reinterpret_cast<const char*>(ids) + i * stride);
    }
    // Prefetch for an entry at a place TryReserveEach gave (no effect on the
    // map; takes no lock).
    void PrefetchPlace(uint32_t place) const;
    // SetIfFree, looking first at the place TryReserveEach gave for the
    // object's identifier: the entry there is used when it still holds that
    // identifier, any other place is looked up as SetIfFree does.
    bool SetIfFreeAt(const std::shared_ptr<IHierarchyObject>& object, uint32_t place);
    // Removes id's entry when it is reserved (holds no object); true when it
    // removed one.
    bool ReleaseReservation(const LORQ_GUID& id);
    // ReleaseReservation for each of count identifiers laid out as for
    // TryReserveEach, under one hold of the lock, but those whose keep[i] is
    // set (when keep is given). places (when given) are the places
    // TryReserveEach gave: an entry still there is taken without a look-up.
    void ReleaseEach(const LORQ_GUID* ids, size_t stride, size_t count, const uint8_t* keep,
                     const uint32_t* places = nullptr);
    size_t GetCount() const;
    // Makes room for count more entries (a load about to reserve them).
    void Grow(size_t count);
    // Drops every entry.
    void Clear();
    // How many times entries went away (Remove, Clear), read without the
    // lock: while it stays the same, every entry present at the first
    // reading is still present.
    uint64_t GetRemovalCount() const { return __atomic_load_n(&m_removals, __ATOMIC_ACQUIRE); }

    void Lock() { m_lock.Enter(); }
    void Unlock() { m_lock.Leave(); }

    // Appends a callback (no duplicate check).
    void RegisterShutdownCallback(ShutdownCallback callback);
    // Runs the callbacks in registration order and forgets them.
    void RunShutdownCallbacks();
    size_t GetShutdownCallbackCount() const;

private:
    struct Slot;
    // The slot holding id, or null.
    Slot* FindSlot(const LORQ_GUID& id) const { return FindSlotFrom(id, LorqGuidHash()(id)); }
    // FindSlot with the identifier's hash.
    Slot* FindSlotFrom(const LORQ_GUID& id, size_t hash) const;
    // The slot holding id, or a new empty one for it (the map has room).
    Slot* SlotFor(const LORQ_GUID& id, bool& found) { return SlotFrom(id, LorqGuidHash()(id), found); }
    // SlotFor with the identifier's hash.
    Slot* SlotFrom(const LORQ_GUID& id, size_t hash, bool& found);
    // Asks for the place of a hash's slot (see Prefetch).
    void PrefetchHash(size_t hash) const;
    // The slot holding id, added empty when there was none (found tells).
    Slot* EntryFor(const LORQ_GUID& id, bool& found);
    // Makes room for one more entry.
    void MakeRoomForOne() {
        if ((m_count + 1) * 8 > m_capacity * 5)
            Rehash(m_count + 1);
    }
    void Rehash(size_t entries);
    void EraseSlot(Slot* slot);

    // The entries (m_room of them, the first m_highWater ever used) and the
    // index of m_capacity cells (see ObjectMap.cpp).
    Slot* m_slots = nullptr;
    uint64_t* m_cells = nullptr;
    size_t m_capacity = 0; // zero or a power of two
    size_t m_room = 0;     // five eighths of m_capacity
    size_t m_highWater = 0;
    // Places of unused entries below m_highWater, the last freed last; room
    // for m_room of them is kept, so that a removal never allocates.
    std::vector<uint32_t> m_freePlaces;
    size_t m_count = 0;
    uint64_t m_removals = 0; // changed under the lock, read without it
    std::vector<ShutdownCallback> m_shutdownCallbacks;
    mutable CriticalSection m_lock;
};

// The process-wide map; null after it was destroyed at program exit.
CObjectMap* GetObjectMap();

std::shared_ptr<IHierarchyObject> FindObjectById(const LORQ_GUID& id);
bool IsObjectIdRegistered(const LORQ_GUID& id);
// True when an object is registered under id (CObjectMap::HasObject).
bool HasObjectWithId(const LORQ_GUID& id);
// The map's removal count (CObjectMap::GetRemovalCount); false when there
// is no map.
bool GetObjectMapRemovalCount(uint64_t& count);
void PrefetchObjectId(const LORQ_GUID& id);
void ReserveObjectId(const LORQ_GUID& id);
bool TryReserveObjectId(const LORQ_GUID& id);
void SetObjectEntry(const std::shared_ptr<IHierarchyObject>& object);
// CObjectMap::SetIfFreeAt; true when there is no map.
bool SetObjectEntryIfFreeAt(const std::shared_ptr<IHierarchyObject>& object, uint32_t place);
void RemoveObjectEntry(const std::shared_ptr<IHierarchyObject>& object);
void LockObjectMap();
void UnlockObjectMap();

} // namespace Orvex
