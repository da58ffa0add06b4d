// The map from object identifiers to live scene objects, and the list of
// shutdown callbacks.
//
// Hierarchies register the objects they create (SetObjectEntry) and remove
// the ones they delete (RemoveObjectEntry); references and bound methods
// resolve identifiers through FindObjectById on every use. An entry may be
// reserved: present, with no object. The map holds strong pointers, so a
// registered object lives at least until it is removed. Keys compare all 20
// identifier bytes, the tag word included; the map is hashed (no order).
//
// The map operations take no lock themselves: callers that test and then
// change the map hold LockObjectMap() / UnlockObjectMap() around the whole
// sequence.
//
// The process-wide instance (GetObjectMap) lives for the whole run of the
// program; the engine root reaches it through the accessor.
#pragma once

#include "core/files/CriticalSection.h"
#include "core/rtti/Guid.h"
#include "core/rtti/ShutdownCallbacks.h"

#include <cstddef>
#include <unordered_map>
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
    // Makes sure an entry exists and holds no object.
    void Reserve(const LORQ_GUID& id);
    // Adds an empty entry when there is none; true when it added one (one
    // look-up for the test and the reservation).
    bool TryReserve(const LORQ_GUID& id) { return m_objects.try_emplace(id).second; }
    // Registers the object under its identifier, replacing the entry.
    void Set(const std::shared_ptr<IHierarchyObject>& object);
    // Removes the object's entry, only when the entry holds that very
    // object (another object now registered under the key stays).
    void Remove(const IHierarchyObject* object);
    size_t GetCount() const { return m_objects.size(); }
    // Makes room for count more entries (a load about to reserve them).
    void Grow(size_t count) { m_objects.reserve(m_objects.size() + count); }
    // Drops every entry.
    void Clear();

    void Lock() { m_lock.Enter(); }
    void Unlock() { m_lock.Leave(); }

    // Appends a callback (no duplicate check).
    void RegisterShutdownCallback(ShutdownCallback callback);
    // Runs the callbacks in registration order and forgets them.
    void RunShutdownCallbacks();
    size_t GetShutdownCallbackCount() const { return m_shutdownCallbacks.size(); }

private:
    std::unordered_map<LORQ_GUID, std::shared_ptr<IHierarchyObject>, LorqGuidHash> m_objects;
    std::vector<ShutdownCallback> m_shutdownCallbacks;
    CriticalSection m_lock;
};

// The process-wide map; null after it was destroyed at program exit.
CObjectMap* GetObjectMap();

std::shared_ptr<IHierarchyObject> FindObjectById(const LORQ_GUID& id);
bool IsObjectIdRegistered(const LORQ_GUID& id);
void ReserveObjectId(const LORQ_GUID& id);
bool TryReserveObjectId(const LORQ_GUID& id);
// Makes room in the map for count more identifiers.
void GrowObjectMap(size_t count);
void SetObjectEntry(const std::shared_ptr<IHierarchyObject>& object);
void RemoveObjectEntry(const std::shared_ptr<IHierarchyObject>& object);
void LockObjectMap();
void UnlockObjectMap();

} // namespace Orvex
