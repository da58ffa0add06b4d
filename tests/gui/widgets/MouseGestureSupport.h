// Mouse gestures sent through the real widget input manager of a widget
// fixture, as the gesture recognisers report them: a drag in steps (begin,
// moves that report the pointer velocity, end or cancel) and a press. The
// pointer is first moved onto the start point, so the widget under it is
// the one the gestures run on; listeners hear every gesture.
#pragma once

#include "WidgetTestSupport.h"

namespace WidgetTest {

class TMouseGestures {
public:
    explicit TMouseGestures(WidgetFixture& fixture) : m_fixture(fixture) {}

    void Begin(const vec2& at) {
        Point(at);
        m_record = SDragGestureEventInfo{};
        m_record.state = GESTURESTATE_BEGAN;
        m_record.position = at;
        m_fixture.Manager().OnGestureBegan(kMouse, m_record);
    }
    // velocity: pixels per second between the last two input events.
    void Move(const vec2& to, const vec2& velocity) {
        m_record.state = GESTURESTATE_CHANGED;
        m_record.position = to;
        m_record.movement = velocity;
        m_fixture.Manager().OnGestureChanged(kMouse, m_record);
    }
    void End(bool cancel = false) {
        m_record.state = cancel ? GESTURESTATE_CANCELLED : GESTURESTATE_ENDED;
        if (cancel)
            m_fixture.Manager().OnGestureCancelled(kMouse, m_record);
        else
            m_fixture.Manager().OnGestureEnded(kMouse, m_record);
    }
    void Drag(const vec2& from, const vec2& to, const vec2& velocity, bool cancel = false) {
        Begin(from);
        Move(to, velocity);
        End(cancel);
    }
    // state: GESTURESTATE_BEGAN or GESTURESTATE_ENDED.
    void Press(const vec2& at, int32_t state) {
        Point(at);
        SGestureEvent record;
        record.kind = GESTURE_PRESS;
        record.state = state;
        record.position = at;
        if (state == GESTURESTATE_BEGAN)
            m_fixture.Manager().OnGestureBegan(kMouse, record);
        else
            m_fixture.Manager().OnGestureEnded(kMouse, record);
    }

private:
    static constexpr int32_t kMouse = CWidgetsInputManager::kMouseSequence;

    void Point(const vec2& at) {
        m_fixture.Queue().OnMove(at, 0);
        m_fixture.Frame();
    }

    WidgetFixture& m_fixture;
    SDragGestureEventInfo m_record;
};

} // namespace WidgetTest
