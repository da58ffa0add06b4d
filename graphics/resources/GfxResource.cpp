#include "graphics/resources/GfxResource.h"

#include "graphics/GfxContext.h"

#include <algorithm>

namespace Orvex {

std::shared_ptr<CGfxResource> CGfxResource::AcquireUsage()
{
    if (std::shared_ptr<CGfxResource> live = m_usage.lock())
        return live;
    std::shared_ptr<CGfxResource> handle(this, ReleaseUsage);
    m_usage = handle;
    Load();
    return handle;
}

void CGfxResource::ReleaseUsage(CGfxResource* resource)
{
    if (GfxContext::IsShuttingDown())
        return;
    if (!resource->m_owner.expired())
        resource->Free();
    else
        delete resource;
}

void CGfxResource::ReleaseOwner(CGfxResource* resource)
{
    if (resource->m_usage.expired())
        delete resource;
}

bool SGfxNameLess::operator()(const std::string& a, const std::string& b) const
{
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
