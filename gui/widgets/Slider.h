// CSlider: a panel with "States count" positions along its height and a
// knob (CSliderElement, named by "Slider panel", a direct child) the player
// drags or that a click sends to a state. When let go, the knob glides at
// "Slider speed" slider heights per second to the nearest state; on arrival
// the slider runs its "OnSliderValueChanged" actions and plays "Set sound".
// The knob moves straight down ("Slider type" 0) or swings sideways by
// "Slider radius" on half (1) or a full (2) sine wave while it travels.
//
// State k of n sits at the fraction q(k) of the height: 0 below 0, 1 from n
// on, k / (n - 1) otherwise (0 when n < 2). A slider of zero height takes
// every pointer at fraction 0.
//
// "Current state" written from outside makes the knob jump there at the next
// update, without actions or sound.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

struct SEventCallInfo;

// The knob: reports its drag gesture as "OnSliderDragStart",
// "OnSliderDragUpdate", "OnSliderDragEnd" and "OnSliderDragCancel" (each
// with the drag record) instead of moving itself.
class CSliderElement : public CPanel {
    ORVEX_CLASS(CSliderElement, CPanel)
public:
    CSliderElement();
    ~CSliderElement() override;

    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    // Tap and drag.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
};

class CSlider : public CPanel {
    ORVEX_CLASS(CSlider, CPanel)
public:
    enum ESliderType : int32_t { SLIDER_STRAIGHT = 0, SLIDER_HALF_SINE = 1, SLIDER_FULL_SINE = 2 };
    // Below this remaining distance no movement runs.
    static constexpr float kRestDistance = 0.0001f;

    CSlider();
    ~CSlider() override;

    // The panel's update, then the knob's movement.
    void Update(float timeStep) override;
    // Outside the editor: connects the knob's drag events to the slider and
    // places the knob at "Current state".
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The slider's drag operations, reached from its own gestures and from
    // the knob's events (cancel acts as end).
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    // Any click sends the knob to the state under it; no click events.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Tap and drag.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // The fraction of state k.
    float StateFraction(int32_t state) const;
    int32_t GetCurrentState() const { return m_currentState; }
    int32_t GetTargetState() const { return m_targetState; }
    float GetKnobFraction() const { return m_knobFraction; }
    float GetRemainingDistance() const { return m_remaining; }
    bool IsMoving() const;
    bool IsDragging() const { return m_dragging; }

private:
    // Bound by name for the knob's events.
    void DragStartCalled(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void DragUpdateCalled(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void DragEndCalled(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void DragCancelCalled(const SEventCallInfo& info, SDragGestureEventInfo* record);

    // The point's local y over the height (0 for a height of 0).
    float PointerFraction(const vec2& world);
    void PlaceKnob(float fraction);

    int32_t m_currentState = 0;
    int32_t m_sliderType = SLIDER_STRAIGHT;
    int32_t m_statesCount = 3;
    std::string m_setSound;
    float m_sliderRadius = 0.0f;
    float m_sliderSpeed = 1.2f;
    reference_ptr<CSliderElement> m_sliderPanel;

    int32_t m_targetState = 0;
    float m_remaining = 0.0f;
    float m_knobFraction = 0.0f;
    bool m_dragging = false;
    bool m_stepPending = false;
};

} // namespace Orvex
