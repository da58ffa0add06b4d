// Named graphics resources (images, fonts) and their caches.
//
// A resource is owned by its cache through a shared pointer (the owner
// link). Users hold usage handles: shared pointers to the same object whose
// release does not destroy it. The first handle after a time without users
// runs Load; releasing the last one runs Free (or destroys the resource when
// no owner is left). While the graphics layer shuts down, releasing a
// handle does nothing. The owner's release and the last handle's may run
// on two threads at once (a loading job drops a text while the cache drops
// its resources): exactly one of them deletes the resource, never while
// the other is still freeing it. Load and Free of one resource never
// overlap: a user arriving while the last one's Free runs waits for it and
// loads again, and a user arriving while the first one's Load runs waits
// for the resource loaded. Handing out a live handle of a loaded resource
// takes no more than the brief lifetime lock.
//
// Lock order: a resource's load lock comes before the low-level renderer's
// lock (Load makes textures, Free releases them). Whoever holds the
// renderer's lock takes no handle of a resource it does not already hold.
//
// A cache may be asked from a loading job while the main thread draws (the
// labels of a hierarchy loaded in the background look their fonts up): its
// operations hold the cache's lock.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvex {

class IGfxResource {
public:
    virtual ~IGfxResource() = default;
};

class CGfxResource : public IGfxResource {
public:
    CGfxResource() = default;
    ~CGfxResource() override = default;
    CGfxResource(const CGfxResource&) = delete;
    CGfxResource& operator=(const CGfxResource&) = delete;

    virtual void Unload() { Free(); }
    virtual void Reload() { Load(); }
    virtual void Load() {}
    virtual void Free() {}
    virtual void Refresh() {}

    // A usage handle of this resource (see above).
    std::shared_ptr<CGfxResource> AcquireUsage();
    bool IsInUse() const;

    void SetOwner(const std::shared_ptr<CGfxResource>& owner);

    // The owning pointer of a new resource: dropping it destroys the
    // resource only when no usage handle is left (the last handle destroys
    // it otherwise).
    template <typename T>
    static std::shared_ptr<T> MakeOwned(T* resource) {
        std::shared_ptr<T> owner(resource, [](T* r) { ReleaseOwner(r); });
        resource->SetOwner(owner);
        return owner;
    }
    bool IsPlaceholder() const { return m_placeholder; }
    bool IsFilled() const { return m_filled; }
    void MarkPlaceholder() {
        m_placeholder = true;
        m_filled = false;
    }

protected:
    static void ReleaseUsage(CGfxResource* resource);
    static void ReleaseOwner(CGfxResource* resource);

    std::weak_ptr<CGfxResource> m_usage;
    // Under the resources' lifetime lock: the usage handles not released
    // yet (a release counts until it is done), whether the owner is alive
    // and whether Load has run since the last Free.
    int32_t m_usageHandles = 0;
    bool m_ownerLive = false;
    bool m_loaded = false;
    // Held over each Load and Free that a handle's arrival or release runs.
    std::mutex m_loadLock;
    bool m_placeholder = false;
    bool m_filled = true;
};

// Orders names byte by byte with A-Z taken as a-z.
struct SGfxNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// A cache of resources of one kind by name (A-Z compared as a-z).
template <typename T>
class CResourceManager {
public:
    // Unloading, reloading and refreshing run outside the cache's lock, on
    // the resources cached when they begin: they make and free textures,
    // whose lock a frame holds while it looks resources up.
    virtual void UnloadAll() {
        for (const std::shared_ptr<T>& resource : Cached())
            resource->Unload();
    }
    virtual void ReloadAll() {
        for (const std::shared_ptr<T>& resource : Cached())
            resource->Reload();
    }
    virtual ~CResourceManager() { m_cache.clear(); }
    // A new resource of that name, not cached; empty when there is none.
    virtual std::shared_ptr<T> Create(const std::string& name) = 0;
    virtual std::shared_ptr<T> CreateEmpty() { return nullptr; }
    virtual std::shared_ptr<T> Find(const std::string& name) {
        std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
        auto it = m_cache.find(name);
        return it == m_cache.end() ? nullptr : it->second;
    }

    // The cached resource, else a created one (else an empty one) cached
    // under the name. One caller at a time: two threads asking for a new
    // name get the one resource made for it.
    std::shared_ptr<T> GetResource(const std::string& name) {
        if (name.empty())
            return nullptr;
        std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
        if (std::shared_ptr<T> found = Find(name))
            return found;
        std::shared_ptr<T> made = Create(name);
        if (!made)
            made = CreateEmpty();
        if (made)
            m_cache.emplace(name, made);
        return made;
    }
    // A usage handle of GetResource (name), or empty. The first handle's
    // Load runs outside the cache's lock: it may make textures, whose lock
    // a frame holds while it looks resources up.
    std::shared_ptr<T> AcquireResource(const std::string& name) {
        std::shared_ptr<T> resource = GetResource(name);
        if (!resource)
            return nullptr;
        return std::static_pointer_cast<T>(resource->AcquireUsage());
    }
    // Drops every cached resource that no usage handle holds.
    void DropUnused() {
        std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = it->second->IsInUse() ? std::next(it) : m_cache.erase(it);
    }
    void RefreshUsed() {
        for (const std::shared_ptr<T>& resource : Cached())
            if (resource->IsInUse())
                resource->Refresh();
    }
    // The resources cached now, in name order.
    std::vector<std::shared_ptr<T>> Cached() const {
        std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
        std::vector<std::shared_ptr<T>> cached;
        cached.reserve(m_cache.size());
        for (const auto& entry : m_cache)
            cached.push_back(entry.second);
        return cached;
    }
    size_t GetCount() const {
        std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
        return m_cache.size();
    }

protected:
    std::map<std::string, std::shared_ptr<T>, SGfxNameLess> m_cache;
    // Held by every operation above and by a derived cache's own.
    mutable std::recursive_mutex m_cacheLock;
};

} // namespace Orvex
