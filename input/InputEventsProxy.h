// CInputEventsProxy: the input state of one widget on behalf of the widget
// input manager: whether the pointer is over it, which buttons went down on
// it, which gestures run on it and, while it is dragged or grabbed, the
// widget it is held over (itself represented by a second proxy). Every
// widget event of the input system goes through a proxy, so a widget never
// receives an end without its start; a proxy that is destroyed cancels what
// it still holds. A widget that was destroyed or left its hierarchy makes
// every operation a no-op.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "platform/windows/GestureEventInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>

namespace Orvex {

class CActiveWidgetsFilter;
class CWidget;

class CInputEventsProxy {
public:
    // filter: where dragged and grabbed widgets are blocked (may be null);
    // it must outlive the proxy.
    explicit CInputEventsProxy(const std::shared_ptr<CWidget>& widget, CActiveWidgetsFilter* filter = nullptr);
    ~CInputEventsProxy();
    CInputEventsProxy(const CInputEventsProxy&) = delete;
    CInputEventsProxy& operator=(const CInputEventsProxy&) = delete;

    // The widget while it exists and is attached; otherwise the state is
    // reset and the answer is empty.
    std::shared_ptr<CWidget> GetWidget();
    void ResetState();
    // Nothing held: no gesture running, not over, no drop hover, no button.
    bool IsIdle();
    bool IsInProgress(int32_t kind) const;
    bool SupportsGesture(int32_t kind) const { return m_supported.count(kind) != 0; }
    const std::set<int32_t>& GetSupportedGestures() const { return m_supported; }
    // The widget asked again which gestures it takes, unless one runs: a
    // widget's answer may change while the pointer rests on it (a finished
    // mini-game's piece takes none).
    void RefreshSupportedGestures();
    bool IsOver() const { return m_over; }
    bool IsDropHover() const { return m_dropHover; }
    bool IsButtonDown(int32_t button) const;
    // The point carried along with the widget's own motion since the button
    // went down on it (the point itself for a widget that stayed in place).
    vec2 CarriedWithWidget(int32_t button, const vec2& position);

    void PointerEnter(const std::shared_ptr<CWidget>& previous, const vec2& position);
    void PointerMove(const vec2& position);
    void PointerLeave(const std::shared_ptr<CWidget>& next, const vec2& position);
    void ButtonDown(int32_t button, const vec2& position);
    void ButtonUp(int32_t button, const vec2& position);
    // Reaches the widget only when the button is no longer pressed.
    void Click(int32_t button, const vec2& position);
    void Tap(const vec2& position);
    void HandleGesture(SGestureEvent& record);
    // The next grab begins without calling the widget's grab-start handler
    // (a grab handed over from another widget).
    void SkipNextGrabStart(bool skip) { m_skipGrabStart = skip; }
    void CancelAll();

    // Drop-target operations (on the proxy of the widget under a dragged or
    // grabbed widget); the record is a drag or grab record by its kind.
    void DropEnter(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record);
    void DropOver(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record);
    void DropLeave(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record);
    void DropDrop(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record);

private:
    void HandleDrag(const std::shared_ptr<CWidget>& widget, SDragGestureEventInfo& record);
    void HandleGrab(const std::shared_ptr<CWidget>& widget, SGrabGestureEventInfo& record);
    void HandleZoom(const std::shared_ptr<CWidget>& widget, SZoomGestureEventInfo& record);
    void HandleRotate(const std::shared_ptr<CWidget>& widget, SRotateGestureEventInfo& record);
    // The widget handlers of one continuous gesture kind, in the order
    // start, update, end, cancel.
    template <class Record>
    using Handlers = void (CWidget::*[4])(Record&);
    // Zoom and rotate: the start value is taken at the start, then each
    // state reaches its handler while the gesture runs.
    template <class Record, class TakeStart>
    void HandleContinuous(const std::shared_ptr<CWidget>& widget, Record& record, int32_t kind,
                          const Handlers<Record>& handlers, TakeStart takeStart);
    // Drag and grab, the steps they share: the start (offset, input mode,
    // blocking), a move over drop targets, and a cancel.
    template <class Record>
    void BeginCarry(const std::shared_ptr<CWidget>& widget, Record& record, int32_t& savedMode,
                    void (CWidget::*start)(Record&));
    template <class Record>
    void CancelCarry(const std::shared_ptr<CWidget>& widget, Record& record, int32_t savedMode,
                     void (CWidget::*cancel)(Record&));
    void HandleGeneric(const std::shared_ptr<CWidget>& widget, SGestureEvent& record);
    void SetRunning(int32_t kind, bool running);
    // The widget under the dragged widget's place (pointer + offset, a
    // world point).
    std::shared_ptr<CWidget> PickUnder(const std::shared_ptr<CWidget>& widget, const vec2& place);
    void UpdateDropTarget(const std::shared_ptr<CWidget>& widget, const std::shared_ptr<CWidget>& candidate,
                          SGestureEvent& record);
    void FinishDrop(const std::shared_ptr<CWidget>& widget, SGestureEvent& record);
    void LeaveDropTarget(const std::shared_ptr<CWidget>& widget, SGestureEvent& record);
    void Block(const std::shared_ptr<CWidget>& widget, bool blocked);
    // Leave or drop: the widget's hook, then the hover ends.
    void EndHover(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record, bool drop);

    std::weak_ptr<CWidget> m_widget;
    std::array<bool, GESTURE_KIND_COUNT> m_inProgress{};
    std::array<bool, GESTURE_KIND_COUNT> m_happened{};
    bool m_over = false;
    bool m_dropHover = false;
    std::array<bool, 3> m_pressed{};
    std::array<vec2, 3> m_pressPositions{};
    // The widget's world position as each button went down on it.
    std::array<vec2, 3> m_pressWidgetPositions{};
    SDragGestureEventInfo m_drag;
    SGrabGestureEventInfo m_grab;
    SZoomGestureEventInfo m_zoom;
    SRotateGestureEventInfo m_rotate;
    std::array<SGestureEvent, GESTURE_KIND_COUNT> m_other{};
    int32_t m_savedDragInputMode = INPUT_MODE_DEFAULT;
    int32_t m_savedGrabInputMode = INPUT_MODE_DEFAULT;
    bool m_skipGrabStart = false;
    std::shared_ptr<CInputEventsProxy> m_dropTarget;
    std::set<int32_t> m_supported;
    CActiveWidgetsFilter* m_filter = nullptr;
};

} // namespace Orvex
