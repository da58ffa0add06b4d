/*
 * The input handlers record hover, press and drag as separate flags, and Update compares their
 * union with m_lit and fires actions only when the two differ. The actions therefore run from the
 * update and not from inside an input handler, and a cause that comes and goes between two updates
 * fires nothing.
 */
#include "gui/widgets/DragWidget.h"

#include "core/rtti/ClassRegistration.h"
#include "platform/windows/GestureEventInfo.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDragWidget, 0) {
    b.Event("Events", "OnLightUp");
    b.Event("Events", "OnTurnOff");
}

CDragWidget::CDragWidget() = default;

CDragWidget::~CDragWidget() = default;

void CDragWidget::Update(float timeStep) {
    CWidget::Update(timeStep);
    const bool wanted = m_hovered || m_dragging || m_pressed;
    if (wanted && !m_lit) {
        // Stored before the actions run, so an action that asks IsLit gets the new state.
        m_lit = true;
        FireEventActions("OnLightUp");
    } else if (!wanted && m_lit) {
        m_lit = false;
        FireEventActions("OnTurnOff");
    }
}

void CDragWidget::DoDragStart(SDragGestureEventInfo&) { m_dragging = true; }

void CDragWidget::DoDragEnd(SDragGestureEventInfo& record) {
    // The last move is made while m_dragging is still set; the flag drops only afterwards.
    DoDragUpdate(record);
    m_dragging = false;
}

void CDragWidget::DoDragCancel(SDragGestureEventInfo&) { m_dragging = false; }

void CDragWidget::DoGestureStart(SGestureEvent& record) {
    if (record.kind == GESTURE_PRESS)
        m_pressed = true;
}

void CDragWidget::DoGestureEnd(SGestureEvent& record) {
    if (record.kind == GESTURE_PRESS)
        m_pressed = false;
}

void CDragWidget::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CWidget::OnMouseEnter(previous, position);
    m_hovered = true;
}

void CDragWidget::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CWidget::OnMouseLeave(next, position);
    m_hovered = false;
}

void CDragWidget::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_PRESS);
    kinds.insert(GESTURE_DRAG);
}

} // namespace Orvex
