// What code below the zoom scenes asks of them: whether a close-up is open
// now, and which content it shows. 2D scenes hold their view still and refuse
// the player's zoom and pan gestures while one is.
//
// Every zoom scene joins the registry (weakly) each time it has been loaded;
// the active scene is the first registered scene that still lives and is
// visible in its hierarchy. The queries walk the registry on every call and
// allocate nothing. A test may put a stand-in ahead of the registry with
// SetActive.
//
// The project, switching between hierarchies, reaches a zoom scene through
// IZoomSceneSwitching: it closes an open pop-up when it decides a switch,
// returns the contents when the player leaves the location and gathers them
// when a location is set up.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace Orvex {

class IHierarchyObject;

class IZoomScene {
public:
    virtual ~IZoomScene() = default;

    // Whether the scene has a current content and that content is ready.
    virtual bool IsContentOpen() const = 0;
    // That content when it is open; empty otherwise.
    virtual std::shared_ptr<IHierarchyObject> GetCurrentOpenContent() const { return nullptr; }
    // Whether the scene counts for the registry: it and every ancestor are
    // visible.
    virtual bool IsShownInHierarchy() const { return true; }

    // The stand-in of a test when one is set, else the first registered
    // scene that lives and is shown; empty when none.
    static std::shared_ptr<IZoomScene> GetActive() {
        if (std::shared_ptr<IZoomScene> standIn = StandIn().lock())
            return standIn;
        // Locations load on a worker and register their scenes there while
        // the frame asks here.
        std::lock_guard<std::mutex> lock(RegistryLock());
        for (const std::weak_ptr<IZoomScene>& entry : Registry())
            if (std::shared_ptr<IZoomScene> scene = entry.lock(); scene && scene->IsShownInHierarchy())
                return scene;
        return nullptr;
    }
    // True when the active scene's current content is open.
    static bool IsZoomOpen() {
        std::shared_ptr<IZoomScene> scene = GetActive();
        return scene && scene->IsContentOpen();
    }
    // The active scene's open content; empty when none.
    static std::shared_ptr<IHierarchyObject> GetOpenContent() {
        std::shared_ptr<IZoomScene> scene = GetActive();
        return scene ? scene->GetCurrentOpenContent() : nullptr;
    }

    // Appends the scene to the registry; entries whose scene is gone are
    // dropped first, so the list does not grow with every location loaded.
    static void Register(const std::shared_ptr<IZoomScene>& scene) {
        std::lock_guard<std::mutex> lock(RegistryLock());
        std::vector<std::weak_ptr<IZoomScene>>& registry = Registry();
        std::erase_if(registry, [](const std::weak_ptr<IZoomScene>& entry) { return entry.expired(); });
        if (scene)
            registry.push_back(scene);
    }
    // A test's stand-in, answered ahead of the registry (empty: none).
    static void SetActive(const std::shared_ptr<IZoomScene>& scene) { StandIn() = scene; }

private:
    static std::weak_ptr<IZoomScene>& StandIn() {
        static std::weak_ptr<IZoomScene> standIn;
        return standIn;
    }
    static std::mutex& RegistryLock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::weak_ptr<IZoomScene>>& Registry() {
        static std::vector<std::weak_ptr<IZoomScene>> registry;
        return registry;
    }
};

class IZoomSceneSwitching {
public:
    virtual ~IZoomSceneSwitching() = default;

    // Closes the open content: with onSwitch only a pop-up (one whose
    // "Dynamic" "Force One Scene" is set stays); true when it started a close.
    virtual bool ClosePopUpsOnSwitch(bool onSwitch) = 0;
    // Puts every content of the scene back under its home node.
    virtual void ReturnContents() = 0;
    // Takes the contents of the scene's hierarchy into the scene.
    virtual void GatherContents() = 0;
};

} // namespace Orvex
