// CGfxScene: the set of drawables that one 2D scene draws. The scene holds
// its drawables weakly, in the order they were added; their owners (the
// scene objects) keep them alive.
#pragma once

#include "graphics/GfxObject.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Orvex {

class CGfxScene {
public:
    CGfxScene() = default;
    virtual ~CGfxScene() = default;
    CGfxScene(const CGfxScene&) = delete;
    CGfxScene& operator=(const CGfxScene&) = delete;

    // Adds the drawable as a weak reference unless it is already there.
    void AddObject(const std::shared_ptr<CGfxObject>& object) {
        if (!object || Contains(object))
            return;
        m_objects.push_back(object);
    }
    // Removes the first entry that refers to the drawable.
    void RemoveObject(const std::shared_ptr<CGfxObject>& object) {
        if (!object)
            return;
        for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
            if (it->lock() == object) {
                m_objects.erase(it);
                return;
            }
        }
    }
    bool Contains(const std::shared_ptr<CGfxObject>& object) const {
        for (const auto& entry : m_objects)
            if (entry.lock() == object)
                return true;
        return false;
    }
    // Entries, gone drawables included.
    size_t GetObjectCount() const { return m_objects.size(); }
    std::shared_ptr<CGfxObject> GetObject(size_t index) const {
        return index < m_objects.size() ? m_objects[index].lock() : nullptr;
    }

private:
    std::vector<std::weak_ptr<CGfxObject>> m_objects;
};

} // namespace Orvex
