// A widget whose drags and grabs carry an item to the game inventory: the
// inventory's slots, item objects in the scene and item boxes. The eight
// gesture handlers hand the gesture, the widget and its item to the current
// game inventory (nothing happens without one).
#pragma once

#include <memory>

namespace Orvex {

class CItem;
class CWidget;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

namespace InventoryGestures {
void DragStart(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
               const std::shared_ptr<CItem>& item);
void DragUpdate(SDragGestureEventInfo& record);
void DragEnd(SDragGestureEventInfo& record);
void DragCancel(SDragGestureEventInfo& record);
void GrabStart(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
               const std::shared_ptr<CItem>& item);
void GrabUpdate(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source);
void GrabEnd(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source);
void GrabCancel();
} // namespace InventoryGestures

template <class Base>
class TInventoryGestureSource : public Base {
public:
    using Base::Base;

    // The item a gesture on this widget carries (none: the inventory decides).
    virtual std::shared_ptr<CItem> GetGestureItem() const = 0;

    void DoDragStart(SDragGestureEventInfo& record) override {
        InventoryGestures::DragStart(record, GestureSource(), GetGestureItem());
    }
    void DoDragUpdate(SDragGestureEventInfo& record) override { InventoryGestures::DragUpdate(record); }
    void DoDragEnd(SDragGestureEventInfo& record) override { InventoryGestures::DragEnd(record); }
    void DoDragCancel(SDragGestureEventInfo& record) override { InventoryGestures::DragCancel(record); }
    void DoGrabStart(SGrabGestureEventInfo& record) override {
        InventoryGestures::GrabStart(record, GestureSource(), GetGestureItem());
    }
    void DoGrabUpdate(SGrabGestureEventInfo& record) override {
        InventoryGestures::GrabUpdate(record, GestureSource());
    }
    void DoGrabEnd(SGrabGestureEventInfo& record) override { InventoryGestures::GrabEnd(record, GestureSource()); }
    void DoGrabCancel(SGrabGestureEventInfo&) override { InventoryGestures::GrabCancel(); }

private:
    std::shared_ptr<CWidget> GestureSource() const { return std::static_pointer_cast<CWidget>(this->GetSelfObject()); }
};

} // namespace Orvex
