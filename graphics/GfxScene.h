// CGfxScene: the set of drawables one game scene shows, plus child scenes.
// It owns nothing: drawables and child scenes are listed by weak reference,
// drawables in insertion order (duplicates and expired entries included
// until a prune). CGfxScene2D collects the visible drawables for a frame.
// CGfxViewport is the part of a render target a binding draws into.
// Main thread only.
#pragma once

#include "graphics/GfxObject.h"
#include "graphics/IGfxScene.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CGfxScene : public IGfxScene {
public:
    static constexpr uint32_t kDefaultPruneThreshold = 2048;

    CGfxScene() = default;
    ~CGfxScene() override = default;
    CGfxScene(const CGfxScene&) = delete;
    CGfxScene& operator=(const CGfxScene&) = delete;

    bool AddObject(const std::shared_ptr<IGfxObject>& object) override { return DoAddObject(object); }
    bool RemoveObject(const std::shared_ptr<IGfxObject>& object) override { return DoRemoveObject(object); }
    bool ClearObjects() override { return DoClearObjects(); }
    bool AddScene(const std::shared_ptr<IGfxScene>& scene) override;
    bool RemoveScene(const std::shared_ptr<IGfxScene>& scene) override;
    bool ClearScenes() override;
    bool GetScenes(std::vector<std::shared_ptr<CGfxScene>>& scenes) override;
    bool PruneObjects() override;

    virtual bool DoAddObject(const std::shared_ptr<IGfxObject>& object);
    virtual bool DoRemoveObject(const std::shared_ptr<IGfxObject>& object);
    virtual bool DoClearObjects();

    // AddObject for a pointer already of the drawable base: no cast.
    // Takes the entry by value: a handle of a derived drawable converts
    // straight into the entry.
    void AddDrawable(std::weak_ptr<CGfxObject> drawable);

    // Whether a live entry refers to the drawable.
    bool Contains(const std::shared_ptr<IGfxObject>& object) const;
    // Entries, expired ones included.
    size_t GetObjectCount() const { return m_objects.size(); }
    std::shared_ptr<CGfxObject> GetObject(size_t index) const {
        return index < m_objects.size() ? m_objects[index].lock() : nullptr;
    }
    uint32_t GetPruneThreshold() const { return m_pruneThreshold; }
    size_t GetSceneCount() const { return m_scenes.size(); }

protected:
    std::vector<std::weak_ptr<CGfxObject>> m_objects;
    std::vector<std::weak_ptr<CGfxScene>> m_scenes;
    uint32_t m_pruneThreshold = kDefaultPruneThreshold;
};

class CGfxScene2D : public CGfxScene, public IGfxScene2D {
public:
    // Both interface views reach the same implementations.
    bool AddObject(const std::shared_ptr<IGfxObject>& object) override { return DoAddObject(object); }
    bool RemoveObject(const std::shared_ptr<IGfxObject>& object) override { return DoRemoveObject(object); }
    bool ClearObjects() override { return DoClearObjects(); }
    bool AddScene(const std::shared_ptr<IGfxScene>& scene) override { return CGfxScene::AddScene(scene); }
    bool RemoveScene(const std::shared_ptr<IGfxScene>& scene) override { return CGfxScene::RemoveScene(scene); }
    bool ClearScenes() override { return CGfxScene::ClearScenes(); }
    bool GetScenes(std::vector<std::shared_ptr<CGfxScene>>& scenes) override { return CGfxScene::GetScenes(scenes); }
    bool PruneObjects() override { return CGfxScene::PruneObjects(); }

    // Own visible drawables, then those of the child 2D scenes; expired
    // child entries are dropped on the way.
    virtual void CollectDrawables(std::vector<std::shared_ptr<CGfxObject>>& list);
    virtual void CollectOwnDrawables(std::vector<std::shared_ptr<CGfxObject>>& list);

    bool IsPrimary() const { return m_primary; }
    void SetPrimary(bool primary) { m_primary = primary; }

private:
    bool m_primary = true;
};

class CGfxViewport : public IGfxViewport {
public:
    float GetX() override { return m_x; }
    float GetY() override { return m_y; }
    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }
    bool SetRect(float x, float y, float width, float height) override;
    bool GetClear() override { return m_clear; }
    bool SetClear(bool clear) override;
    const color* GetClearColor() override { return &m_clearColor; }
    bool SetClearColor(const color* value) override;

    // The viewport's rectangle in pixels of a target of that size.
    void GetPixelRect(uint32_t targetWidth, uint32_t targetHeight, int32_t& x, int32_t& y, int32_t& width,
                      int32_t& height) const;

private:
    color m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 1.0f;
    float m_height = 1.0f;
    bool m_clear = true;
};

// Sorts a draw list by draw key, ascending as unsigned numbers; equal keys
// keep their collection order.
void SortDrawList(std::vector<std::shared_ptr<CGfxObject>>& list);

} // namespace Orvex
