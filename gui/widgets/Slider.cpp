/*
 * Moves a knob along the slider's height between equally spaced states. The knob element does not
 * move itself: it turns its drag gestures into events, which OnLoaded connects to the slider's
 * drag methods. A drag end or a click chooses a state and sets m_remaining, the knob's place minus
 * its destination as a fraction of the height, and Update works that off while m_stepPending is
 * set. A state written through its property differs from m_targetState, which tells Update to jump
 * and not glide. Drag starts and clicks are ignored while a glide lasts.
 */
#include "gui/widgets/Slider.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvex {

namespace SliderFile {
namespace {

// Fires the knob's event with the record's address as its value.
void FireKnobEvent(CWidget& knob, const char* name, SDragGestureEventInfo& record) {
    // The event's value is itself a pointer, so the call gets the address of this local pointer,
    // not of the record.
    SDragGestureEventInfo* address = &record;
    knob.FireEventWithInfo(name, &address);
}

// The knob's events and the slider's methods they are connected to.
const char* const kConnections[][2] = {{"OnSliderDragStart", "DoDragStart"},
                                       {"OnSliderDragUpdate", "DoDragUpdate"},
                                       {"OnSliderDragEnd", "DoDragEnd"},
                                       {"OnSliderDragCancel", "DoDragCancel"}};

} // namespace
} // namespace SliderFile

// --- knob ------------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CSliderElement, 0) {
    // These names must match the first column of kConnections, and the signature must match the
    // record parameter of the slider's registered methods.
    b.Trigger<void(SDragGestureEventInfo*)>("OnSliderDragStart");
    b.Trigger<void(SDragGestureEventInfo*)>("OnSliderDragUpdate");
    b.Trigger<void(SDragGestureEventInfo*)>("OnSliderDragEnd");
    b.Trigger<void(SDragGestureEventInfo*)>("OnSliderDragCancel");
}

CSliderElement::CSliderElement() = default;

CSliderElement::~CSliderElement() = default;

void CSliderElement::DoDragStart(SDragGestureEventInfo& record) {
    SliderFile::FireKnobEvent(*this, "OnSliderDragStart", record);
}

void CSliderElement::DoDragUpdate(SDragGestureEventInfo& record) {
    SliderFile::FireKnobEvent(*this, "OnSliderDragUpdate", record);
}

void CSliderElement::DoDragEnd(SDragGestureEventInfo& record) {
    SliderFile::FireKnobEvent(*this, "OnSliderDragEnd", record);
}

void CSliderElement::DoDragCancel(SDragGestureEventInfo& record) {
    SliderFile::FireKnobEvent(*this, "OnSliderDragCancel", record);
}

void CSliderElement::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CPanel::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_TAP);
}

// --- slider ----------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CSlider, 0) {
    using C = CSlider;
    b.Field("Current state", &C::m_currentState).Desc("This property specifies the current position of the slider.");
    b.Field("Slider type", &C::m_sliderType);
    b.Field("States count", &C::m_statesCount).Desc("This property specifies the number of states in the slider.");
    b.Field("Set sound", &C::m_setSound).Desc("The sound to be played when the slider is set.");
    b.Field("Slider radius", &C::m_sliderRadius)
        .Desc("This property specifies the radius of the slider, when moving sinuously.");
    b.Field("Slider speed", &C::m_sliderSpeed).Desc("This property specifies the sliding speed.");
    b.Field("Slider panel", &C::m_sliderPanel);
    b.Event("Events", "OnSliderValueChanged");
    // The names are the second column of kConnections. They lead to the wrappers, which take a
    // pointer and drop a null record before calling the gesture methods.
    b.Method("DoDragStart", &C::DragStartCalled);
    b.Method("DoDragUpdate", &C::DragUpdateCalled);
    b.Method("DoDragEnd", &C::DragEndCalled);
    b.Method("DoDragCancel", &C::DragCancelCalled);
}

CSlider::CSlider() = default;

CSlider::~CSlider() = default;

void CSlider::DragStartCalled(const SEventCallInfo&, SDragGestureEventInfo* record) {
    if (record)
        DoDragStart(*record);
}

void CSlider::DragUpdateCalled(const SEventCallInfo&, SDragGestureEventInfo* record) {
    if (record)
        DoDragUpdate(*record);
}

void CSlider::DragEndCalled(const SEventCallInfo&, SDragGestureEventInfo* record) {
    if (record)
        DoDragEnd(*record);
}

void CSlider::DragCancelCalled(const SEventCallInfo&, SDragGestureEventInfo* record) {
    if (record)
        DoDragCancel(*record);
}

float CSlider::StateFraction(int32_t state) const {
    if (state < 0)
        return 0.0f;
    // States past the end count as the end, which DoDragEnd relies on when its upper candidate
    // equals the count. With 5 states, state 2 gives 0.5 and states 4 and 5 both give 1.
    if (state >= m_statesCount)
        return 1.0f;
    if (m_statesCount > 1)
        return static_cast<float>(state) / static_cast<float>(m_statesCount - 1);
    return 0.0f;
}

bool CSlider::IsMoving() const { return std::fabs(m_remaining) > kRestDistance; }

float CSlider::PointerFraction(const vec2& world) {
    const float height = GetHeight();
    // The result is not clamped: a pointer above or below the slider gives less than 0 or more
    // than 1, and the callers deal with that.
    if (height == 0.0f)
        return 0.0f;
    return WorldToLocal(world, true).y / height;
}

void CSlider::PlaceKnob(float fraction) {
    std::shared_ptr<CSliderElement> knob = m_sliderPanel.lock();
    if (!knob)
        return;
    const float y = fraction * GetHeight();
    const float pi = std::numbers::pi_v<float>;
    vec2 place{0.0f, y};
    switch (m_sliderType) {
    case SLIDER_STRAIGHT:
        break;
    case SLIDER_HALF_SINE:
        // The sideways shift is zero at both ends and reaches the full radius at fraction 0.5.
        place.x = std::sin(fraction * pi) * m_sliderRadius;
        break;
    case SLIDER_FULL_SINE:
        // A whole wave: the shift is +radius at fraction 0.25, zero at 0.5 and -radius at 0.75.
        place.x = std::sin(2.0f * fraction * pi) * m_sliderRadius;
        break;
    default:
        // An unknown type puts the knob at the origin, whatever the fraction.
        place = vec2{};
        break;
    }
    knob->SetPosition(place);
}

void CSlider::OnLoaded() {
    CPanel::OnLoaded();
    ILorq* root = GetEngineInterface();
    // In the editor the knob is neither connected nor placed.
    if (root && root->IsEditorMode())
        return;
    if (std::shared_ptr<CSliderElement> knob = m_sliderPanel.lock()) {
        std::shared_ptr<IHierarchyObject> self = GetSelfObject();
        for (const auto& connection : SliderFile::kConnections)
            knob->ConnectTriggerOnce(connection[0], self, connection[1]);
    }
    m_knobFraction = StateFraction(m_currentState);
    PlaceKnob(m_knobFraction);
    // Equal states mark the knob as settled, so the first Update doesn't take the loaded state for
    // a change.
    m_targetState = m_currentState;
}

void CSlider::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    // Only a flag is set here; the knob moves in the next Update, which finds that the state
    // differs from m_targetState.
    if (property && property->GetName() == "Current state")
        m_stepPending = true;
}

void CSlider::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CPanel::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_TAP);
}

// --- gestures --------------------------------------------------------------------------------------

void CSlider::DoDragStart(SDragGestureEventInfo& record) {
    if (IsMoving())
        return;
    std::shared_ptr<CSliderElement> knob = m_sliderPanel.lock();
    // The drag counts only when it begins on the knob; otherwise m_dragging stays false and the
    // later updates and the end are ignored.
    if (knob && knob->HitTest(record.position.x, record.position.y)) {
        m_dragging = true;
        m_stepPending = true;
    }
}

void CSlider::DoDragUpdate(SDragGestureEventInfo& record) {
    if (IsMoving() || !m_dragging)
        return;
    m_knobFraction = std::clamp(PointerFraction(record.position), 0.0f, 1.0f);
    PlaceKnob(m_knobFraction);
    // No distance may be left over while the pointer leads, or Update would pull the knob away
    // from it.
    m_remaining = 0.0f;
}

void CSlider::DoDragEnd(SDragGestureEventInfo& record) {
    if (!m_dragging)
        return;
    float h = PointerFraction(record.position);
    // A release beyond an end is moved just inside it, so a short distance to the end state
    // remains.
    if (h > 1.0f)
        h = 0.99f;
    else if (h < 0.0f)
        h = 0.01f;
    const float count = static_cast<float>(m_statesCount);
    float o = count * h;
    // At the very end count * h equals the count, one past the last state index.
    if (o == count)
        o = count - 1.0f;
    const int32_t up = static_cast<int32_t>(std::ceil(o));
    const int32_t down = static_cast<int32_t>(std::floor(o));
    const float toUp = h - StateFraction(up);
    const float toDown = h - StateFraction(down);
    m_knobFraction = h;
    int32_t chosen = down;
    m_remaining = toDown;
    // Takes the closer of the two candidates. With 5 states and h = 0.55, o is 2.75: state 3 is
    // 0.2 away and state 2 is 0.05, so 2 wins with 0.05 remaining. A tie keeps the lower index,
    // which matters at h = 0.99, where 4 and 5 both lie at fraction 1 and only 4 is a valid state.
    if (std::fabs(toDown) > std::fabs(toUp)) {
        chosen = up;
        m_remaining = toUp;
    }
    m_currentState = chosen;
    // Both states are set together so that Update glides to the choice; changing m_currentState
    // alone would make it jump.
    m_targetState = chosen;
    m_stepPending = true;
    m_dragging = false;
}

void CSlider::OnMouseClick(int32_t kind, const vec2& position) {
    if (IsMoving())
        return;
    const float h = std::clamp(PointerFraction(position), 0.0f, 1.0f);
    const float count = static_cast<float>(m_statesCount);
    float o = count * h;
    if (o == count)
        o = count - 1.0f;
    // A click picks by equal bands of the height, not by the nearest state: with 5 states, h = 0.5
    // gives 2.5 and so state 2.
    int32_t state = static_cast<int32_t>(std::floor(o));
    if (state == m_statesCount)
        state = m_statesCount - 1;
    m_knobFraction = StateFraction(m_targetState);
    // The glide starts from the place of the previous state, so this must be computed before
    // m_targetState is overwritten. From state 1 to 2 of 5 it is 0.25 - 0.5 = -0.25; a negative
    // value moves the knob towards larger fractions.
    m_remaining = StateFraction(m_targetState) - StateFraction(state);
    m_currentState = state;
    m_targetState = state;
    m_stepPending = true;
}

// --- movement --------------------------------------------------------------------------------------

void CSlider::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_stepPending)
        return;
    // Cleared first and set again only by the two gliding branches, so a resting slider does no
    // work per frame.
    m_stepPending = false;
    if (m_statesCount < 2)
        return;
    // A state set through the property places the knob at once, without the event or the sound.
    if (m_currentState != m_targetState) {
        m_knobFraction = StateFraction(m_currentState);
        PlaceKnob(m_knobFraction);
        m_targetState = m_currentState;
        return;
    }
    const float step = m_sliderSpeed * timeStep;
    // The last step would overshoot, so exactly the rest is taken. At speed 2 and 0.1 seconds a
    // step is 0.2: a glide from 0.25 with -0.25 remaining reaches 0.45 with -0.05, then lands on
    // 0.5. The event fires before the knob's final place is written, but m_currentState already
    // holds the new state.
    if (IsMoving() && step > std::fabs(m_remaining)) {
        FireEventActions("OnSliderValueChanged");
        PlaySoundByName(m_setSound);
        m_knobFraction -= m_remaining;
        m_remaining = 0.0f;
        PlaceKnob(m_knobFraction);
    } else if (m_remaining > 0.0f) {
        // Both values change by the same step, so m_knobFraction - m_remaining stays the
        // destination throughout the glide.
        m_remaining -= step;
        m_knobFraction -= step;
        PlaceKnob(m_knobFraction);
        m_stepPending = true;
    } else if (m_remaining < 0.0f) {
        m_remaining += step;
        m_knobFraction += step;
        PlaceKnob(m_knobFraction);
        m_stepPending = true;
    }
}

} // namespace Orvex
