/*
 * Runs "OnFlick" actions for flicks that pass a chain of tests. Registration with the input
 * service follows the widget's time in the hierarchy, and the gesture handler tests state first,
 * then the gesture, its start point and its direction.
 */
#include "gui/widgets/FlickListener.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/GestureListening.h"
#include "platform/windows/GestureEventInfo.h"

#include <cmath>

namespace Orvex {

ORVEX_REGISTER_CLASS(CFlickListener, 0) {
    using C = CFlickListener;
    b.Field("Direction", &C::m_direction);
    b.Field("Input Active", &C::m_inputActive)
        .Desc("When this option is enabled, object gets input and can be activated or deactivated by changing "
              "NoInput flag. Otherwise object should have NoInput flag selected.");
    b.Event("Events", "OnFlick");
}

CFlickListener::CFlickListener() = default;

CFlickListener::~CFlickListener() = default;

// The strict comparisons let at most one branch match: (30, -80) passes the second test because 30
// < 80, giving up, while (50, 50) fails all four.
int32_t CFlickListener::FlickDirection(const vec2& v) {
    if (v.y > 0.0f && v.y > std::fabs(v.x))
        return FLICK_DOWN;
    if (v.y < 0.0f && std::fabs(v.x) < -v.y)
        return FLICK_UP;
    if (v.x > 0.0f && v.x > std::fabs(v.y))
        return FLICK_RIGHT;
    if (v.x < 0.0f && std::fabs(v.y) < -v.x)
        return FLICK_LEFT;
    return FLICK_ANY;
}

void CFlickListener::Listen(bool on) {
    if (on)
        ListenToGestures(*this, 1u << GESTURE_FLICK);
    else
        StopListeningToGestures(*this);
}

void CFlickListener::OnEnter() {
    CWidget::OnEnter();
    Listen(true);
}

void CFlickListener::OnLeave() {
    CWidget::OnLeave();
    Listen(false);
}

// Removing an object that is not listed does nothing, so this may follow OnLeave.
void CFlickListener::DetachFromHierarchy() {
    CWidget::DetachFromHierarchy();
    Listen(false);
}

void CFlickListener::OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    if (!IsVisibleInHierarchy() || !IsEnabled())
        return;
    if (m_inputActive && IsNoInput())
        return;
    // The kind must be tested before the cast below, which is unchecked.
    if (widget || gesture.kind != GESTURE_FLICK)
        return;
    const auto& flick = static_cast<const SFlickGestureEventInfo&>(gesture);
    if (!HitTest(flick.position.x, flick.position.y))
        return;
    // An exact diagonal yields FLICK_ANY, so it fails here for a listener set to one direction.
    if (m_direction != FLICK_ANY && FlickDirection(flick.velocity) != m_direction)
        return;
    FireEventActions("OnFlick");
}

} // namespace Orvex
