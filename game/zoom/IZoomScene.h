// What code below the zoom scenes asks of them: whether a close-up is open
// now. 2D scenes hold their view still and refuse the player's zoom and pan
// gestures while one is. The active zoom scene registers itself here
// (weakly) while it runs.
#pragma once

#include <memory>

namespace Orvex {

class IZoomScene {
public:
    virtual ~IZoomScene() = default;

    // Whether the scene has its current content open.
    virtual bool IsContentOpen() const = 0;
    // Hides the content the scene has open; nothing when none is.
    virtual void HideOpenContent() {}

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

} // namespace Orvex
