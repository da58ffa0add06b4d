// The two small widgets at the inventory bar that open and close it.
//
// CInventorySlideArea: an invisible, input-transparent strip along the bar
// that tracks by itself whether the pointer is over it and raises
// "OnMouseEnter" and "OnMouseLeave" (as widget events and as action lists),
// which data connects to the inventory's "NotifyOnMouseEnter" and
// "NotifyOnMouseLeave". Everything below its top edge between its left and
// right edges counts as over it, also outside the scene's area; beyond that
// its own hit test holds while the pointer is inside the scene. On touch
// devices a tap on it opens the current game inventory for a while, and a
// flick starting on it opens (upward) or closes (downward) it when it is
// more vertical than horizontal.
//
// CInventoryGrabWidget: the handle by which the player drags the bar of its
// "Inventory" open or closed (the drag becomes the open progress, the
// handle itself stays), or toggles it with a click: below half open it
// opens for a while, otherwise it closes.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/NoInputButton.h"

#include <cstdint>
#include <memory>
#include <set>

namespace Orvex {

class CInventoryBase;

class CInventorySlideArea : public CNoInputButton {
    ORVEX_CLASS(CInventorySlideArea, CNoInputButton)
public:
    CInventorySlideArea();
    ~CInventorySlideArea() override;

    void Update(float timeStep) override;
    void OnEnter() override;
    void OnLeave() override;
    void DetachFromHierarchy() override;
    void OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) override;
    void OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;

    bool IsAreaHovered() const { return m_hovered; }

private:
    bool m_hovered = false;
};

class CInventoryGrabWidget : public CWidget {
    ORVEX_CLASS(CInventoryGrabWidget, CWidget)
public:
    CInventoryGrabWidget();
    ~CInventoryGrabWidget() override;

    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    // A cancelled drag settles like a released one.
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    reference_ptr<CInventoryBase> m_inventory;
};

} // namespace Orvex
