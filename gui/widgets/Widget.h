// CWidget: the base of every interactive 2D object. Widgets turn pointer
// input into named events; the scene's pick answers the widget under a
// point among those that accept input. The input system reaches a widget
// through the hooks below, always in pairs (enter before leave, button-down
// before button-up, a gesture's start before its end).
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstdint>
#include <set>

namespace Orvex {

struct SCharEventRecord;
struct SKeyEventRecord;
struct SGestureEvent;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;
struct SZoomGestureEventInfo;
struct SRotateGestureEventInfo;

// Click kinds of CWidget::OnMouseClick.
enum EClickKind : int32_t { CLICK_LEFT = 0, CLICK_RIGHT = 1, CLICK_MIDDLE = 2, CLICK_TOUCH = 3 };

class CWidget : public CHierarchyObject2D {
    ORVEX_CLASS(CWidget, CHierarchyObject2D)
public:
    // True when the widget's "No Input" is clear.
    bool AcceptsInput() const { return !IsNoInput(); }
    // The widget's "No Input" setting (clear in the base).
    virtual bool IsNoInput() const { return false; }

    // Fades: FadeIn shows the widget and brings its alpha up over the time;
    // FadeOut brings it down and hides the widget at the end. The base
    // completes both at once.
    virtual void FadeIn(float seconds) {
        SetAlpha(1.0f);
        Show();
    }
    virtual void FadeOut(float seconds) { Hide(); }
    // True while a fade runs.
    virtual bool IsFading() const { return false; }

    // Key and character input broadcast to every widget of a hierarchy.
    virtual void OnKeyDown(const SKeyEventRecord& event) {}
    virtual void OnKeyUp(const SKeyEventRecord& event) {}
    virtual void OnChar(const SCharEventRecord& event) {}

    // --- pointer ------------------------------------------------------------------
    // previous: the widget the pointer just left (or empty).
    virtual void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position);
    // next: the widget the pointer moved onto (or empty).
    virtual void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position);
    virtual void OnMouseMoveOver(const vec2& position) {}
    // key: 1 left, 2 right, 3 middle.
    virtual void OnMouseButtonDown(int32_t key, const vec2& position);
    virtual void OnMouseButtonUp(int32_t key, const vec2& position);
    // kind: EClickKind.
    virtual void OnMouseClick(int32_t kind, const vec2& position);
    virtual void OnMouseWheel(float notches, int32_t modifiers) {}

    // --- gestures -------------------------------------------------------------------
    // Adds the gesture kinds the widget wants: tap only in the base.
    virtual void GetGestureKinds(std::set<int32_t>& kinds) const;
    // Each fires the event of its name ("OnDragStart", ...), the drag and
    // grab events with the record.
    virtual void DragStart(SDragGestureEventInfo& record);
    virtual void DragUpdate(SDragGestureEventInfo& record);
    virtual void DragEnd(SDragGestureEventInfo& record);
    virtual void DragCancel(SDragGestureEventInfo& record);
    virtual void GrabStart(SGrabGestureEventInfo& record);
    virtual void GrabUpdate(SGrabGestureEventInfo& record);
    virtual void GrabEnd(SGrabGestureEventInfo& record);
    virtual void GrabCancel(SGrabGestureEventInfo& record);
    virtual void ZoomStart(SZoomGestureEventInfo& record);
    virtual void ZoomUpdate(SZoomGestureEventInfo& record);
    virtual void ZoomEnd(SZoomGestureEventInfo& record);
    virtual void ZoomCancel(SZoomGestureEventInfo& record);
    virtual void RotateStart(SRotateGestureEventInfo& record);
    virtual void RotateUpdate(SRotateGestureEventInfo& record);
    virtual void RotateEnd(SRotateGestureEventInfo& record);
    virtual void RotateCancel(SRotateGestureEventInfo& record);
    // Other gestures go to the press and tap handlers (nothing in the base).
    virtual void ForwardGestureBegan(SGestureEvent& record) {}
    virtual void ForwardGestureChanged(SGestureEvent& record) {}
    virtual void ForwardGestureEnded(SGestureEvent& record) {}
    virtual void ForwardGestureCancelled(SGestureEvent& record) {}
    virtual void ForwardGestureEvent(SGestureEvent& record) {}

    // Drop-target hooks of the widget under a dragged or grabbed one.
    virtual void OnDragEnter(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {}
    virtual void OnDragOver(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {}
    virtual void OnDragLeave(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {}
    virtual void OnDragDrop(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {}
    virtual void OnGrabEnter(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {}
    virtual void OnGrabOver(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {}
    virtual void OnGrabLeave(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {}
    virtual void OnGrabDrop(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {}

    // The input mode (7 by default, 13 while dragged or grabbed).
    int32_t GetInputMode() const { return m_inputMode; }
    virtual void SetInputMode(int32_t mode) { m_inputMode = mode; }

    // The widget as a shared pointer; empty for a prototype.
    std::shared_ptr<CWidget> GetSelfWidget() const;

private:
    int32_t m_inputMode = 7;
};

} // namespace Orvex
