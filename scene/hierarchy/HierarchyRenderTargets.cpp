// CHierarchy: the render targets registered with a hierarchy, which its top
// 2D scenes draw into in place of the main window.
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>

namespace Orvex {

void CHierarchy::AddRenderTarget(const std::shared_ptr<IGfxRenderTarget>& target) {
    if (!target)
        return;
    for (const auto& entry : m_renderTargets) {
        if (entry.lock() == target)
            return;
    }
    m_renderTargets.push_back(target);
}

void CHierarchy::RemoveRenderTarget(const std::shared_ptr<IGfxRenderTarget>& target) {
    std::erase_if(m_renderTargets, [&](const std::weak_ptr<IGfxRenderTarget>& entry) {
        std::shared_ptr<IGfxRenderTarget> held = entry.lock();
        return !held || held == target;
    });
}

size_t CHierarchy::GetRenderTargetCount() {
    std::erase_if(m_renderTargets, [](const std::weak_ptr<IGfxRenderTarget>& entry) { return entry.expired(); });
    return m_renderTargets.size();
}

std::shared_ptr<IGfxRenderTarget> CHierarchy::GetRenderTarget(size_t index) {
    return index < m_renderTargets.size() ? m_renderTargets[index].lock() : nullptr;
}

} // namespace Orvex
