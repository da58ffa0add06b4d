#include "core/rtti/ObjectMap.h"

#include "core/rtti/IHierarchyObject.h"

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

CObjectMap::~CObjectMap() { Clear(); }

std::shared_ptr<IHierarchyObject> CObjectMap::Find(const LORQ_GUID& id) const {
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second;
}

bool CObjectMap::IsRegistered(const LORQ_GUID& id) const { return m_objects.count(id) != 0; }

void CObjectMap::Reserve(const LORQ_GUID& id) {
    std::shared_ptr<IHierarchyObject> previous;
    auto it = m_objects.find(id);
    if (it == m_objects.end()) {
        m_objects.emplace(id, nullptr);
    } else {
        previous = std::move(it->second);
        it->second.reset();
    }
    // previous dies here, after the map is consistent again.
}

void CObjectMap::Set(const std::shared_ptr<IHierarchyObject>& object) {
    if (!object)
        return;
    std::shared_ptr<IHierarchyObject> previous;
    auto it = m_objects.find(object->GetId());
    if (it == m_objects.end()) {
        m_objects.emplace(object->GetId(), object);
    } else {
        previous = std::move(it->second);
        it->second = object;
    }
}

void CObjectMap::Remove(const IHierarchyObject* object) {
    if (!object)
        return;
    auto it = m_objects.find(object->GetId());
    if (it == m_objects.end() || it->second.get() != object)
        return;
    std::shared_ptr<IHierarchyObject> removed = std::move(it->second);
    m_objects.erase(it);
}

void CObjectMap::Clear() {
    // Objects destroyed while the entries go may call back into the map.
    std::unordered_map<LORQ_GUID, std::shared_ptr<IHierarchyObject>, LorqGuidHash> objects;
    objects.swap(m_objects);
    objects.clear();
}

void CObjectMap::RegisterShutdownCallback(ShutdownCallback callback) {
    if (callback)
        m_shutdownCallbacks.push_back(callback);
}

void CObjectMap::RunShutdownCallbacks() {
    std::vector<ShutdownCallback> callbacks;
    callbacks.swap(m_shutdownCallbacks);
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

void ReserveObjectId(const LORQ_GUID& id) {
    if (CObjectMap* map = GetObjectMap())
        map->Reserve(id);
}

bool TryReserveObjectId(const LORQ_GUID& id) {
    CObjectMap* map = GetObjectMap();
    return map && map->TryReserve(id);
}

void GrowObjectMap(size_t count) {
    if (CObjectMap* map = GetObjectMap())
        map->Grow(count);
}

void SetObjectEntry(const std::shared_ptr<IHierarchyObject>& object) {
    if (CObjectMap* map = GetObjectMap())
        map->Set(object);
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
