#include "gui/widgets/Widget.h"

#include "core/rtti/ClassRegistration.h"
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

void CWidget::OnMouseClick(int32_t kind, const vec2&) {
    switch (kind) {
    case CLICK_LEFT:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseLeftClick");
        FireTrigger("OnClick");
        FireEventActions("OnClick");
        break;
    case CLICK_RIGHT:
        FireTrigger("OnMouseRightClick");
        break;
    case CLICK_TOUCH:
        FireTrigger("OnTouchClick");
        FireTrigger("OnClick");
        FireEventActions("OnClick");
        break;
    default:
        break;
    }
}

void CWidget::GetGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_TAP); }

void CWidget::DragStart(SDragGestureEventInfo&) { FireTrigger("OnDragStart"); }
void CWidget::DragUpdate(SDragGestureEventInfo&) { FireTrigger("OnDragUpdate"); }
void CWidget::DragEnd(SDragGestureEventInfo&) { FireTrigger("OnDragEnd"); }
void CWidget::DragCancel(SDragGestureEventInfo&) { FireTrigger("OnDragCancel"); }
void CWidget::GrabStart(SGrabGestureEventInfo&) { FireTrigger("OnGrabStart"); }
void CWidget::GrabUpdate(SGrabGestureEventInfo&) { FireTrigger("OnGrabUpdate"); }
void CWidget::GrabEnd(SGrabGestureEventInfo&) { FireTrigger("OnGrabEnd"); }
void CWidget::GrabCancel(SGrabGestureEventInfo&) { FireTrigger("OnGrabCancel"); }
void CWidget::ZoomStart(SZoomGestureEventInfo&) { FireTrigger("OnZoomStart"); }
void CWidget::ZoomUpdate(SZoomGestureEventInfo&) { FireTrigger("OnZoomUpdate"); }
void CWidget::ZoomEnd(SZoomGestureEventInfo&) { FireTrigger("OnZoomEnd"); }
void CWidget::ZoomCancel(SZoomGestureEventInfo&) { FireTrigger("OnZoomCancel"); }
void CWidget::RotateStart(SRotateGestureEventInfo&) { FireTrigger("OnRotateStart"); }
void CWidget::RotateUpdate(SRotateGestureEventInfo&) { FireTrigger("OnRotateUpdate"); }
void CWidget::RotateEnd(SRotateGestureEventInfo&) { FireTrigger("OnRotateEnd"); }
void CWidget::RotateCancel(SRotateGestureEventInfo&) { FireTrigger("OnRotateCancel"); }

} // namespace Orvex
