// CToolBox: a panel that slides between its shown place (where the author
// put it) and its hidden place one panel height above it.
//
// Its handle is a separate "Drag Widget" (a CDragWidget, not necessarily a
// child): dragging the handle pulls the tool box along the line between the
// two places, releasing it lets the tool box glide to the nearer end, and
// clicking it sends the tool box to the farther end. The handle keeps its
// place relative to the tool box while it moves. Reaching the shown end
// fires "OnToolBoxShow" (trigger, then action list) and makes the tool box
// listen for first touches: a first touch anywhere outside the tool box, its
// handle and its descendants sends it back up. Reaching the hidden end fires
// "OnToolBoxHide". Outside the editor every tool box starts hidden, firing
// "OnToolBoxHide" once when loaded.
//
// Glides start from where the tool box is and take the share of "Show Anim
// Time" or "Hide Anim Time" that is left of the way, eased at both ends.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CDragWidget;
struct SEventCallInfo;

class CToolBox : public CPanel {
    ORVEX_CLASS(CToolBox, CPanel)
public:
    enum EAnimationState : uint8_t { TOOLBOX_IDLE = 0, TOOLBOX_SHOWING = 1, TOOLBOX_HIDING = 2 };

    CToolBox();
    ~CToolBox() override;

    // The panel's update, then a step of the running glide.
    void Update(float timeStep) override;
    // The widget's load step and the image; then, outside the editor, the
    // handle's events are connected to the OnWidget... methods; the track is
    // set up from the current place; outside the editor the tool box goes to
    // its hidden end and fires "OnToolBoxHide".
    void OnLoaded() override;
    // First touches while listening go to OnTouchAnywhere.
    void OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;

    // Places the tool box at the point of its track nearest to the point (in
    // the parent's space), clamped to the two ends; the handle follows.
    void MoveTo(const vec2& point);
    // instant: at the shown end at once, "OnToolBoxShow" fires (also when it
    // was there already). Otherwise a glide to the shown end starts unless
    // it is there. True.
    bool Show(bool instant);
    // The mirror image of Show, with the hidden end and "OnToolBoxHide".
    bool Hide(bool instant);
    // toggle false: glide to the nearer end (half-way counts as nearer to
    // hidden); toggle true: to the farther end. Nothing when already there.
    void Settle(bool toggle);
    // A first touch (kind 5) at the gesture's point: outside the tool box,
    // its handle and its descendants it stops listening and glides up.
    void OnTouchAnywhere(const std::shared_ptr<CWidget>& touched, const SGestureEvent& gesture);

    // The handle's events; the drag point is the record's pointer plus its
    // offset, taken into the tool box's parent space.
    void OnWidgetDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnWidgetDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnWidgetDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnWidgetDragCancel(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnWidgetClick(vec2 position);

    // 0 at the hidden end, 1 at the shown end.
    float GetProgress() const { return m_progress; }
    uint8_t GetAnimationState() const { return m_animationState; }
    // The duration of the running glide (0 when none runs).
    float GetGlideDuration() const { return m_glideDuration; }
    bool IsListening() const { return m_listening; }
    const vec2& GetShownPosition() const { return m_shownPosition; }
    const vec2& GetHiddenPosition() const { return m_hiddenPosition; }
    float GetShowAnimTime() const { return m_showTime; }
    float GetHideAnimTime() const { return m_hideTime; }
    void SetShowAnimTime(float seconds) { m_showTime = seconds; }
    void SetHideAnimTime(float seconds) { m_hideTime = seconds; }
    std::shared_ptr<CDragWidget> GetDragWidget() const;
    void SetDragWidget(const std::shared_ptr<CDragWidget>& widget);

private:
    bool InEditor() const;
    void StartListening();
    void StopListening();
    void OnShown();
    void OnHidden();
    void StartGlide(uint8_t state, float duration);
    void GlideToShown();
    void GlideToHidden();
    void HideOnOutsideTouch();
    // The record's drag point in the parent's space; false without a record.
    bool DragPoint(const SDragGestureEventInfo* record, vec2& point);
    // hidden + t x (shown - hidden).
    vec2 TrackPoint(float t) const;

    reference_ptr<CDragWidget> m_dragWidget;
    bool m_listening = false;
    uint8_t m_animationState = TOOLBOX_IDLE;
    vec2 m_shownPosition;
    vec2 m_hiddenPosition;
    vec2 m_handleAnchor;
    vec2 m_grabOffset;
    float m_progress = 1.0f;
    float m_showTime = 0.5f;
    float m_hideTime = 1.5f;
    float m_glideDuration = 0.0f;
    float m_glideElapsed = 0.0f;
    float m_glideStart = 0.0f;
};

} // namespace Orvex
