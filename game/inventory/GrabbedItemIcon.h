// CGrabbedItemIcon: on a touch screen, the picture of the item the player
// took with a tap. It shows the picture in its child panel "Icon" and,
// while it follows an object (the slot the item came from), stays on it
// every frame. It never takes input and is hidden from load until ShowIcon.
//
// The current icon is the last one attached to a hierarchy, held weakly and
// forgotten at engine shutdown; only the current icon reacts to ShowIcon and
// HideIcon, and only while the input service reports touch input.
#pragma once

#include "gui/widgets/Widget.h"

#include <memory>
#include <string>

namespace Orvex {

class CGrabbedItemIcon : public CWidget {
    ORVEX_CLASS(CGrabbedItemIcon, CWidget)
public:
    // The current icon; empty when none.
    static std::shared_ptr<CGrabbedItemIcon> GetInstance();
    // Touch input, and a current icon visible together with its ancestors.
    static bool IsInUse();

    // The icon takes the scale; "Icon" (when present) is centred on its
    // pivot at (0, 0) with the size and the image; the icon shows, runs
    // "OnShowIcon" and from now on follows the object (none: it stays where
    // it is).
    void ShowIcon(const std::string& imageName, const vec2& size, const vec2& scale,
                  const std::shared_ptr<CHierarchyObject2D>& follow);
    // "Icon" loses its image, the icon hides, runs "OnHideIcon" and forgets
    // the followed object.
    void HideIcon();

    std::shared_ptr<CHierarchyObject2D> GetFollowedObject() const { return m_followed.lock(); }

    // The widget's step, then the icon moves onto the followed object.
    void Update(float timeStep) override;
    // Becomes the current icon.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Outside the editor: "No Input" set and hidden.
    void OnLoaded() override;

private:
    // Touch input and this is the current icon.
    bool Reacts() const;

    std::weak_ptr<CHierarchyObject2D> m_followed;
};

} // namespace Orvex
