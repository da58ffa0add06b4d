#include "gui/widgets/Widget.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Trigger.h"
#include "platform/windows/GestureEventInfo.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CWidget, 0) {}

std::shared_ptr<CWidget> CWidget::GetSelfWidget() const {
    return std::static_pointer_cast<CWidget>(GetSelfObject());
}

void CWidget::OnMouseEnter(const std::shared_ptr<CWidget>&, const vec2&) {
    FireTrigger("OnMouseEnter");
    FireEventActions("OnMouseEnter");
}

void CWidget::OnMouseLeave(const std::shared_ptr<CWidget>&, const vec2&) {
    FireTrigger("OnMouseLeave");
    FireEventActions("OnMouseLeave");
}

void CWidget::OnMouseButtonDown(int32_t key, const vec2&) {
    FireTrigger("OnMouseButtonDown");
    if (key == 1)
        FireTrigger("OnMouseLeftButtonDown");
}

void CWidget::OnMouseButtonUp(int32_t key, const vec2&) {
    FireTrigger("OnMouseButtonUp");
    if (key == 1)
        FireTrigger("OnMouseLeftButtonUp");
}

void CWidget::OnMouseClick(int32_t kind, const vec2& position) {
    switch (kind) {
    case CLICK_LEFT:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseLeftClick");
        FireTriggerWith(*this, "OnClick", position);
        FireEventActions("OnClick");
        break;
    case CLICK_RIGHT:
        FireTrigger("OnMouseRightClick");
        break;
    case CLICK_TOUCH:
        FireTrigger("OnTouchClick");
        FireTriggerWith(*this, "OnClick", position);
        FireEventActions("OnClick");
        break;
    default:
        break;
    }
}

void CWidget::GetGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_TAP); }

void CWidget::DragStart(SDragGestureEventInfo& record) { FireTriggerWith(*this, "OnDragStart", &record); }
void CWidget::DragUpdate(SDragGestureEventInfo& record) { FireTriggerWith(*this, "OnDragUpdate", &record); }
void CWidget::DragEnd(SDragGestureEventInfo& record) { FireTriggerWith(*this, "OnDragEnd", &record); }
void CWidget::DragCancel(SDragGestureEventInfo& record) { FireTriggerWith(*this, "OnDragCancel", &record); }
void CWidget::GrabStart(SGrabGestureEventInfo& record) { FireTriggerWith(*this, "OnGrabStart", &record); }
void CWidget::GrabUpdate(SGrabGestureEventInfo& record) { FireTriggerWith(*this, "OnGrabUpdate", &record); }
void CWidget::GrabEnd(SGrabGestureEventInfo& record) { FireTriggerWith(*this, "OnGrabEnd", &record); }
void CWidget::GrabCancel(SGrabGestureEventInfo& record) { FireTriggerWith(*this, "OnGrabCancel", &record); }
void CWidget::ZoomStart(SZoomGestureEventInfo&) { FireTrigger("OnZoomStart"); }
void CWidget::ZoomUpdate(SZoomGestureEventInfo&) { FireTrigger("OnZoomUpdate"); }
void CWidget::ZoomEnd(SZoomGestureEventInfo&) { FireTrigger("OnZoomEnd"); }
void CWidget::ZoomCancel(SZoomGestureEventInfo&) { FireTrigger("OnZoomCancel"); }
void CWidget::RotateStart(SRotateGestureEventInfo&) { FireTrigger("OnRotateStart"); }
void CWidget::RotateUpdate(SRotateGestureEventInfo&) { FireTrigger("OnRotateUpdate"); }
void CWidget::RotateEnd(SRotateGestureEventInfo&) { FireTrigger("OnRotateEnd"); }
void CWidget::RotateCancel(SRotateGestureEventInfo&) { FireTrigger("OnRotateCancel"); }

} // namespace Orvex
