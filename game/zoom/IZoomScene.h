// What code below the zoom scenes asks of them: whether a close-up is open
// now, and which content it shows. 2D scenes hold their view still and refuse the player's zoom and pan
// gestures while one is. The active zoom scene registers itself here
// (weakly) while it runs.
//
// The project, switching between hierarchies, reaches a zoom scene through
// IZoomSceneSwitching: it closes an open pop-up when it decides a switch,
// returns the contents when the player leaves the location and gathers them
// when a location is set up.
#pragma once

#include <memory>

namespace Orvex {

class IHierarchyObject;

class IZoomScene {
public:
    virtual ~IZoomScene() = default;

    // Whether the scene has its current content open.
    virtual bool IsContentOpen() const = 0;
    // The zoom content the scene has open; empty when none.
    virtual std::shared_ptr<IHierarchyObject> GetOpenContent() const { return nullptr; }

    // The active zoom scene; empty when none runs.
    static std::shared_ptr<IZoomScene> GetActive() { return Active().lock(); }
    static void SetActive(const std::shared_ptr<IZoomScene>& scene) { Active() = scene; }
    // True when the active zoom scene exists and its current content is open.
    static bool IsZoomOpen() {
        std::shared_ptr<IZoomScene> scene = GetActive();
        return scene && scene->IsContentOpen();
    }

private:
    static std::weak_ptr<IZoomScene>& Active() {
        static std::weak_ptr<IZoomScene> active;
        return active;
    }
};

class IZoomSceneSwitching {
public:
    virtual ~IZoomSceneSwitching() = default;

    // Closes the open content: with onSwitch only a pop-up (one whose
    // "Dynamic" "Force One Scene" is set stays); true when it closed one.
    virtual bool ClosePopUpsOnSwitch(bool onSwitch) = 0;
    // Puts every content of the scene back where it came from, closed.
    virtual void ReturnContents() = 0;
    // Takes the contents of the scene's hierarchy into the scene.
    virtual void GatherContents() = 0;
};

} // namespace Orvex
