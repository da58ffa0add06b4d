/*
 * Keeps a scene's drawables and child scenes as weak references and gathers the visible ones into
 * a frame's draw list. Adding only appends, so expired entries stay until a prune, which adding
 * starts itself once the list passes a growing threshold. Collecting turns the references into
 * owning handles, parent scene first and then its children, and SortDrawList puts the result into
 * drawing order. The viewport code turns a rectangle given in fractions of a target into pixels.
 */
#include "graphics/GfxScene.h"

#include "core/rtti/NumberText.h"

#include <algorithm>

namespace Orvex {

bool CGfxScene::DoAddObject(const std::shared_ptr<IGfxObject>& object) {
    // An object that is not a CGfxObject gives an empty entry, which is skipped like an expired
    // one and removed by the next prune.
    AddDrawable(std::dynamic_pointer_cast<CGfxObject>(object));
    return true;
}

void CGfxScene::AddDrawable(std::weak_ptr<CGfxObject> drawable) {
    m_objects.push_back(std::move(drawable));
    if (m_objects.size() > m_pruneThreshold) {
        // Raised at each prune, so a scene with many live drawables does not scan its list on
        // every add: the 2049th entry prunes and moves the limit to 3072.
        m_pruneThreshold += 1024;
        PruneObjects();
    }
}

bool CGfxScene::DoRemoveObject(const std::shared_ptr<IGfxObject>& object) {
    std::shared_ptr<CGfxObject> drawable = std::dynamic_pointer_cast<CGfxObject>(object);
    // Needed because an expired entry also locks to null and would match a null drawable.
    if (!drawable)
        return false;
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (it->lock() == drawable) {
            // Only the first match goes; a drawable added twice stays listed once.
            m_objects.erase(it);
            return true;
        }
    }
    return false;
}

bool CGfxScene::DoClearObjects() {
    m_objects.clear();
    return true;
}

bool CGfxScene::Contains(const std::shared_ptr<IGfxObject>& object) const {
    std::shared_ptr<CGfxObject> drawable = std::dynamic_pointer_cast<CGfxObject>(object);
    if (!drawable)
        return false;
    for (const auto& entry : m_objects)
        if (entry.lock() == drawable)
            return true;
    return false;
}

bool CGfxScene::AddScene(const std::shared_ptr<IGfxScene>& scene) {
    std::shared_ptr<CGfxScene> child = std::dynamic_pointer_cast<CGfxScene>(scene);
    if (!child)
        return false;
    for (const auto& entry : m_scenes)
        if (entry.lock() == child)
            return false;
    m_scenes.push_back(child);
    return true;
}

bool CGfxScene::RemoveScene(const std::shared_ptr<IGfxScene>& scene) {
    std::shared_ptr<CGfxScene> child = std::dynamic_pointer_cast<CGfxScene>(scene);
    if (!child)
        return false;
    for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it) {
        if (it->lock() == child) {
            m_scenes.erase(it);
            return true;
        }
    }
    return false;
}

bool CGfxScene::ClearScenes() {
    m_scenes.clear();
    return true;
}

// Appends each live child followed by its own descendants. The recursion has no check for loops,
// so a scene must not be reachable from itself.
bool CGfxScene::GetScenes(std::vector<std::shared_ptr<CGfxScene>>& scenes) {
    for (const auto& entry : m_scenes) {
        if (std::shared_ptr<CGfxScene> child = entry.lock()) {
            scenes.push_back(child);
            child->GetScenes(scenes);
        }
    }
    return true;
}

bool CGfxScene::PruneObjects() {
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [](const std::weak_ptr<CGfxObject>& entry) { return entry.expired(); }),
                    m_objects.end());
    return true;
}

void CGfxScene2D::CollectOwnDrawables(std::vector<std::shared_ptr<CGfxObject>>& list) {
    list.reserve(list.size() + m_objects.size());
    for (const auto& entry : m_objects) {
        std::shared_ptr<CGfxObject> drawable = entry.lock();
        // The list holds live, visible drawables only, and its handles keep them alive while the
        // frame uses it. A drawable listed twice is collected twice.
        if (drawable && drawable->IsVisible())
            list.push_back(std::move(drawable));
    }
}

void CGfxScene2D::CollectDrawables(std::vector<std::shared_ptr<CGfxObject>>& list) {
    CollectOwnDrawables(list);
    for (size_t i = 0; i < m_scenes.size();) {
        std::shared_ptr<CGfxScene> child = m_scenes[i].lock();
        if (!child) {
            // The next child moves into slot i, so i must not advance here.
            m_scenes.erase(m_scenes.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A child that is not a 2D scene is passed over together with everything below it.
        if (auto* child2D = dynamic_cast<CGfxScene2D*>(child.get()))
            child2D->CollectDrawables(list);
        ++i;
    }
}

bool CGfxViewport::SetRect(float x, float y, float width, float height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    return true;
}

bool CGfxViewport::SetClear(bool clear) {
    m_clear = clear;
    return true;
}

// Null keeps the present colour and still returns true.
bool CGfxViewport::SetClearColor(const color* value) {
    if (value)
        m_clearColor = *value;
    return true;
}

// The rectangle is in fractions of the target: a width of 0.25 on a target 1920 wide is 480
// pixels. The added half is there for rounding, and each value is rounded by itself.
void CGfxViewport::GetPixelRect(uint32_t targetWidth, uint32_t targetHeight, int32_t& x, int32_t& y, int32_t& width,
                                int32_t& height) const {
    const float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
    // Viewports come from data: out-of-range and NaN values are kept within
    // the int32 range (NaN gives 0).
    x = ClampToInt32(m_x * w + 0.5f);
    y = ClampToInt32(m_y * h + 0.5f);
    width = ClampToInt32(m_width * w + 0.5f);
    height = ClampToInt32(m_height * h + 0.5f);
}

// The comparison dereferences every entry, so the list must not hold null.
void SortDrawList(std::vector<std::shared_ptr<CGfxObject>>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::shared_ptr<CGfxObject>& a, const std::shared_ptr<CGfxObject>& b) {
                         return a->GetDrawKey() < b->GetDrawKey();
                     });
}

} // namespace Orvex
