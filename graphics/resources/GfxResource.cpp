#include "graphics/resources/GfxResource.h"

#include "graphics/GfxContext.h"

#include <algorithm>
#include <mutex>

namespace Orvex {

namespace GfxResourceLocal {
namespace {

// Guards the counts by which the owner's release and the usage handles'
// decide who deletes a resource. Held briefly, never around Load or Free.
std::mutex& LifetimeLock() {
    static std::mutex lock;
    return lock;
}

} // namespace
} // namespace GfxResourceLocal

using GfxResourceLocal::LifetimeLock;

void CGfxResource::SetOwner(const std::shared_ptr<CGfxResource>& owner) {
    // Only whether an owner lives counts: its pointer's expiry comes before
    // its release runs, so the release itself clears the flag.
    std::lock_guard<std::mutex> lock(LifetimeLock());
    m_ownerLive = owner != nullptr;
}

std::shared_ptr<CGfxResource> CGfxResource::AcquireUsage() {
    std::shared_ptr<CGfxResource> handle;
    {
        std::lock_guard<std::mutex> lock(LifetimeLock());
        handle = m_usage.lock();
        if (handle && m_loaded)
            return handle;
        if (!handle) {
            handle = std::shared_ptr<CGfxResource>(this, ReleaseUsage);
            m_usage = handle;
            ++m_usageHandles;
        }
    }
    // The first user since the last Free loads; one arriving meanwhile
    // waits here until the resource is loaded, and the last user's Free,
    // when it came first, ends before this Load starts.
    std::lock_guard<std::mutex> loading(m_loadLock);
    {
        std::lock_guard<std::mutex> lock(LifetimeLock());
        if (m_loaded)
            return handle;
    }
    Load();
    std::lock_guard<std::mutex> lock(LifetimeLock());
    m_loaded = true;
    return handle;
}

bool CGfxResource::IsInUse() const {
    std::lock_guard<std::mutex> lock(LifetimeLock());
    return !m_usage.expired();
}

void CGfxResource::ReleaseUsage(CGfxResource* resource) {
    {
        std::lock_guard<std::mutex> lock(LifetimeLock());
        if (GfxContext::IsShuttingDown()) {
            // Nothing freed or deleted; the owner's release still may.
            --resource->m_usageHandles;
            return;
        }
    }
    // This release still counts while it frees, so that the owner's release
    // cannot delete the resource meanwhile. It frees unless a handle made
    // since then is alive (that user keeps the resource loaded), the
    // resource is not loaded (another release freed it first) or no owner
    // is left (the deletion below frees).
    {
        std::lock_guard<std::mutex> loading(resource->m_loadLock);
        bool freeing = false;
        {
            std::lock_guard<std::mutex> lock(LifetimeLock());
            freeing = resource->m_loaded && resource->m_ownerLive && resource->m_usage.expired();
            if (freeing)
                resource->m_loaded = false;
        }
        if (freeing)
            resource->Free();
    }
    bool orphaned = false;
    {
        std::lock_guard<std::mutex> lock(LifetimeLock());
        orphaned = --resource->m_usageHandles == 0 && !resource->m_ownerLive;
    }
    if (orphaned)
        delete resource;
}

void CGfxResource::ReleaseOwner(CGfxResource* resource) {
    bool orphaned = false;
    {
        std::lock_guard<std::mutex> lock(LifetimeLock());
        resource->m_ownerLive = false;
        orphaned = resource->m_usageHandles == 0;
    }
    if (orphaned)
        delete resource;
}

bool SGfxNameLess::operator()(const std::string& a, const std::string& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        // Equal bytes are equal folded too: the usual case, the name found.
        if (ca == cb)
            continue;
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

} // namespace Orvex
