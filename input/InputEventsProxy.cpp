/*
 * Stands between the input layer and one widget and passes on only the events that fit what the
 * widget has already been told: no release without a press, no update or end without a start.
 * Gesture records enter at HandleGesture and are sorted by kind; drag and grab also carry the
 * widget and keep a second proxy for the widget underneath, the drop target. The widget is held
 * weakly, so the entry points go through GetWidget, which forgets all state once the widget is
 * gone or detached. CancelAll, also run on destruction, closes whatever is still open by replaying
 * the stored records as cancelled.
 */
#include "input/InputEventsProxy.h"

#include "gui/widgets/Widget.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/LowLevelInputEvent.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

CInputEventsProxy::CInputEventsProxy(const std::shared_ptr<CWidget>& widget, CActiveWidgetsFilter* filter)
    : m_widget(widget), m_filter(filter) {
    if (widget)
        widget->RegisterGestureKinds(m_supported);
}

CInputEventsProxy::~CInputEventsProxy() { CancelAll(); }

// Asks the widget again for its gesture kinds, but not while a gesture runs, so the set stays the
// same from a gesture's start to its end.
void CInputEventsProxy::RefreshSupportedGestures() {
    for (bool running : m_inProgress)
        if (running)
            return;
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    m_supported.clear();
    widget->RegisterGestureKinds(m_supported);
}

// Not a plain getter: when the widget has gone or is detached, this clears the proxy's state
// without telling the widget. Flags read before a call may therefore be stale after it.
std::shared_ptr<CWidget> CInputEventsProxy::GetWidget() {
    std::shared_ptr<CWidget> widget = m_widget.lock();
    if (widget && !widget->IsDetached())
        return widget;
    ResetState();
    return nullptr;
}

void CInputEventsProxy::ResetState() {
    m_over = false;
    m_dropHover = false;
    m_pressed.fill(false);
    m_inProgress.fill(false);
    m_happened.fill(false);
    m_dropTarget.reset();
}

// A proxy without a usable widget gives false, not true, although GetWidget has just cleared its
// state. UpdateDropTarget relies on this call only to find a live target that has lost its hover.
bool CInputEventsProxy::IsIdle() {
    if (!GetWidget())
        return false;
    for (bool running : m_inProgress) {
        if (running)
            return false;
    }
    return !m_over && !m_dropHover && !m_pressed[0] && !m_pressed[1] && !m_pressed[2];
}

bool CInputEventsProxy::IsInProgress(int32_t kind) const {
    return kind >= 0 && kind < GESTURE_KIND_COUNT && m_inProgress[static_cast<size_t>(kind)];
}

bool CInputEventsProxy::IsButtonDown(int32_t button) const {
    return button >= 0 && button <= 2 && m_pressed[static_cast<size_t>(button)];
}

// Shifts a position by as much as the widget has moved since the button went down on it. With the
// widget at (100, 50) at the press and at (130, 50) now, (110, 60) becomes (140, 60). Without a
// widget, or for a button outside 0 to 2, the position comes back unchanged.
vec2 CInputEventsProxy::CarriedWithWidget(int32_t button, const vec2& position) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || button < 0 || button > 2)
        return position;
    const vec2 now = widget->GetWorldPosition();
    const vec2 then = m_pressWidgetPositions[static_cast<size_t>(button)];
    return vec2{position.x + now.x - then.x, position.y + now.y - then.y};
}

void CInputEventsProxy::SetRunning(int32_t kind, bool running) {
    if (kind < 0 || kind >= GESTURE_KIND_COUNT)
        return;
    m_inProgress[static_cast<size_t>(kind)] = running;
    // Stopping a gesture leaves this mark set, so it tells that the kind has run, not that it runs
    // now.
    if (running)
        m_happened[static_cast<size_t>(kind)] = true;
}

void CInputEventsProxy::PointerEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || m_over)
        return;
    // The flag changes before the handler runs, so a nested PointerEnter from inside the handler
    // is ignored. PointerLeave keeps the same order.
    m_over = true;
    widget->OnMouseEnter(previous, position);
}

void CInputEventsProxy::PointerMove(const vec2& position) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (widget && m_over)
        widget->OnMouseMoveOver(position);
}

void CInputEventsProxy::PointerLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || !m_over)
        return;
    m_over = false;
    widget->OnMouseLeave(next, position);
}

void CInputEventsProxy::ButtonDown(int32_t button, const vec2& position) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || button < 0 || button > 2 || m_pressed[static_cast<size_t>(button)])
        return;
    m_pressed[static_cast<size_t>(button)] = true;
    m_pressPositions[static_cast<size_t>(button)] = position;
    // Taken before the handler, which may move the widget; CarriedWithWidget measures from this
    // place.
    m_pressWidgetPositions[static_cast<size_t>(button)] = widget->GetWorldPosition();
    widget->OnMouseButtonDown(ButtonToKeyCode(button), position);
}

// A release counts only if this proxy saw the press, so a button pressed elsewhere and let go over
// the widget is not reported.
void CInputEventsProxy::ButtonUp(int32_t button, const vec2& position) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || button < 0 || button > 2 || !m_pressed[static_cast<size_t>(button)])
        return;
    m_pressed[static_cast<size_t>(button)] = false;
    widget->OnMouseButtonUp(ButtonToKeyCode(button), position);
}

// The button must already be up here, so ButtonUp has to come before Click. The handler gets the
// button index itself, while the press and release handlers get a key code.
void CInputEventsProxy::Click(int32_t button, const vec2& position) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || button < 0 || button > 2 || m_pressed[static_cast<size_t>(button)])
        return;
    widget->OnMouseClick(button, position);
}

void CInputEventsProxy::Tap(const vec2& position) {
    if (std::shared_ptr<CWidget> widget = GetWidget())
        widget->OnMouseClick(CLICK_TOUCH, position);
}

// The record must really be of the type that belongs to its kind, since the casts below are
// unchecked. It is passed by reference down to the handlers, so what they write into it reaches
// the caller.
void CInputEventsProxy::HandleGesture(SGestureEvent& record) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    // A fired gesture has no duration: it goes straight to the widget and neither needs nor
    // changes the running flags.
    if (record.state == GESTURESTATE_FIRED) {
        widget->GestureFired(record);
        return;
    }
    switch (record.kind) {
    case GESTURE_DRAG:
        HandleDrag(widget, static_cast<SDragGestureEventInfo&>(record));
        break;
    case GESTURE_GRAB:
        HandleGrab(widget, static_cast<SGrabGestureEventInfo&>(record));
        break;
    case GESTURE_PINCH:
        HandleZoom(widget, static_cast<SZoomGestureEventInfo&>(record));
        break;
    case GESTURE_ROTATION:
        HandleRotate(widget, static_cast<SRotateGestureEventInfo&>(record));
        break;
    default:
        HandleGeneric(widget, record);
        break;
    }
}

void CInputEventsProxy::HandleGeneric(const std::shared_ptr<CWidget>& widget, SGestureEvent& record) {
    if (record.kind < 0 || record.kind >= GESTURE_KIND_COUNT)
        return;
    // Kept for CancelAll, which needs a record to send when the gesture is cut short. Only the
    // common part is stored, and before the handler can change it.
    m_other[static_cast<size_t>(record.kind)] = record;
    const bool running = IsInProgress(record.kind);
    switch (record.state) {
    case GESTURESTATE_BEGAN:
        widget->GestureStart(record);
        // Set after the start handler, so IsInProgress is still false for this kind while that
        // handler runs, unless it was running before.
        SetRunning(record.kind, true);
        break;
    case GESTURESTATE_CHANGED:
        if (running)
            widget->GestureUpdate(record);
        break;
    case GESTURESTATE_ENDED:
        if (running) {
            widget->GestureEnd(record);
            SetRunning(record.kind, false);
        }
        break;
    case GESTURESTATE_CANCELLED:
        if (running) {
            widget->GestureCancel(record);
            SetRunning(record.kind, false);
        }
        break;
    default:
        break;
    }
}

// Shared path for zoom and rotation. The handlers must be listed as start, update, end, cancel, as
// they are picked by index. takeStart fills the starting value for a start record only; later
// records pass on the value they arrive with. An update, end or cancel without a running gesture
// is dropped.
template <class Record, class TakeStart>
void CInputEventsProxy::HandleContinuous(const std::shared_ptr<CWidget>& widget, Record& record, int32_t kind,
                                         const Handlers<Record>& handlers, TakeStart takeStart) {
    const bool running = IsInProgress(kind);
    if (record.state == GESTURESTATE_BEGAN) {
        takeStart(record);
        (widget.get()->*handlers[0])(record);
        SetRunning(kind, true);
    } else if (record.state == GESTURESTATE_CHANGED && running) {
        (widget.get()->*handlers[1])(record);
    } else if (record.state == GESTURESTATE_ENDED && running) {
        (widget.get()->*handlers[2])(record);
        SetRunning(kind, false);
    } else if (record.state == GESTURESTATE_CANCELLED && running) {
        (widget.get()->*handlers[3])(record);
        SetRunning(kind, false);
    }
}

void CInputEventsProxy::HandleZoom(const std::shared_ptr<CWidget>& widget, SZoomGestureEventInfo& record) {
    m_zoom = record;
    static const Handlers<SZoomGestureEventInfo> handlers = {&CWidget::ZoomStart, &CWidget::ZoomUpdate,
                                                             &CWidget::ZoomEnd, &CWidget::ZoomCancel};
    HandleContinuous(widget, record, GESTURE_PINCH, handlers,
                     [&widget](SZoomGestureEventInfo& r) { r.startScale = widget->GetScale(); });
}

void CInputEventsProxy::HandleRotate(const std::shared_ptr<CWidget>& widget, SRotateGestureEventInfo& record) {
    m_rotate = record;
    static const Handlers<SRotateGestureEventInfo> handlers = {&CWidget::RotateStart, &CWidget::RotateUpdate,
                                                               &CWidget::RotateEnd, &CWidget::RotateCancel};
    HandleContinuous(widget, record, GESTURE_ROTATION, handlers,
                     [&widget](SRotateGestureEventInfo& r) { r.startRotation = widget->GetRotation(); });
}

// The filter is optional; without one a carry goes on with no blocking.
void CInputEventsProxy::Block(const std::shared_ptr<CWidget>& widget, bool blocked) {
    if (!m_filter)
        return;
    if (blocked)
        m_filter->BlockWidget(widget);
    else
        m_filter->UnblockWidget(widget);
}

// Gives empty when the widget is in no CHierarchy, when nothing is picked at the place, or when
// the picked object is not a widget.
std::shared_ptr<CWidget> CInputEventsProxy::PickUnder(const std::shared_ptr<CWidget>& widget, const vec2& place) {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(widget->GetHierarchy());
    if (!hierarchy)
        return nullptr;
    return std::dynamic_pointer_cast<CWidget>(hierarchy->Pick(place, false));
}

template <class Record>
void CInputEventsProxy::BeginCarry(const std::shared_ptr<CWidget>& widget, Record& record, int32_t& savedMode,
                                   void (CWidget::*start)(Record&)) {
    // The grip is taken in world terms, as the pointer is: the carried
    // widget's place (pointer + offset) is then a scene point whatever the
    // widget's parent, and the pick looks there.
    const vec2 at = widget->GetWorldPosition();
    // With the widget at (200, 100) and the pointer at (210, 130) the offset is (-10, -30). When
    // the pointer is at (300, 200), HandleDrag or HandleGrab gets the place (290, 170). Later
    // records must bring this offset along, as it is not filled in again.
    record.offset = vec2{at.x - record.position.x, at.y - record.position.y};
    // Saved before the mode changes, since the end or cancel of the carry puts it back. Drag and
    // grab each have their own saved mode.
    savedMode = widget->GetInputMode();
    Block(widget, true);
    record.inputMode = INPUT_MODE_DRAGGED;
    if (start)
        (widget.get()->*start)(record);
    // The start handler may have chosen another layer for the carry.
    widget->SetInputMode(record.inputMode);
    SetRunning(record.kind, true);
}

template <class Record>
void CInputEventsProxy::CancelCarry(const std::shared_ptr<CWidget>& widget, Record& record, int32_t savedMode,
                                    void (CWidget::*cancel)(Record&)) {
    // The target hears of the leave first, and the record's target is emptied before the cancel
    // handler, which thus finds no place to drop on. The mode and the block are undone after the
    // handler, and the running flag falls last.
    LeaveDropTarget(widget, record);
    record.dropTarget.reset();
    (widget.get()->*cancel)(record);
    widget->SetInputMode(savedMode);
    Block(widget, false);
    SetRunning(record.kind, false);
}

void CInputEventsProxy::HandleDrag(const std::shared_ptr<CWidget>& widget, SDragGestureEventInfo& record) {
    record.localPosition = widget->WorldToLocal(record.position, false);
    const bool running = IsInProgress(GESTURE_DRAG);
    const vec2 place{record.position.x + record.offset.x, record.position.y + record.offset.y};
    if (record.state == GESTURESTATE_BEGAN) {
        BeginCarry(widget, record, m_savedDragInputMode, &CWidget::DragStart);
    } else if (record.state == GESTURESTATE_CHANGED && running) {
        UpdateDropTarget(widget, PickUnder(widget, place), record);
        widget->DragUpdate(record);
    } else if (record.state == GESTURESTATE_ENDED && running) {
        // The pick is made once more at release, because the pointer may have moved since the last
        // update. If it went from widget A to B, UpdateDropTarget sends A a leave and B an enter,
        // and FinishDrop then drops on B.
        std::shared_ptr<CWidget> under = PickUnder(widget, place);
        record.dropTarget = under;
        UpdateDropTarget(widget, under, record);
        widget->DragEnd(record);
        // For a drag, the mode and the block are restored before the drop handler runs; HandleGrab
        // does this after it.
        widget->SetInputMode(m_savedDragInputMode);
        Block(widget, false);
        FinishDrop(widget, record);
        SetRunning(GESTURE_DRAG, false);
    } else if (record.state == GESTURESTATE_CANCELLED && running) {
        CancelCarry(widget, record, m_savedDragInputMode, &CWidget::DragCancel);
    }
    // Stored last, so the copy holds the offset and hover target set above and CancelAll can
    // replay them.
    m_drag = record;
}

void CInputEventsProxy::HandleGrab(const std::shared_ptr<CWidget>& widget, SGrabGestureEventInfo& record) {
    record.localPosition = widget->WorldToLocal(record.position, false);
    const bool running = IsInProgress(GESTURE_GRAB);
    const vec2 place{record.position.x + record.offset.x, record.position.y + record.offset.y};
    if (record.state == GESTURESTATE_BEGAN) {
        const bool skip = m_skipGrabStart;
        // The skip serves one start only: it is cleared before the carry begins, so the next grab
        // calls GrabStart again.
        m_skipGrabStart = false;
        BeginCarry(widget, record, m_savedGrabInputMode, skip ? nullptr : &CWidget::GrabStart);
    } else if (record.state == GESTURESTATE_CHANGED && running) {
        UpdateDropTarget(widget, PickUnder(widget, place), record);
        widget->GrabUpdate(record);
    } else if (record.state == GESTURESTATE_ENDED && running) {
        std::shared_ptr<CWidget> under = PickUnder(widget, place);
        UpdateDropTarget(widget, under, record);
        record.dropTarget = under;
        widget->GrabEnd(record);
        // The drop comes before the test of keepRaised, so that both GrabEnd and the target's drop
        // handler can ask for the widget to stay raised.
        FinishDrop(widget, record);
        // A handler that keeps the widget raised leaves it blocked.
        if (!record.keepRaised && !widget->IsDetached()) {
            widget->SetInputMode(m_savedGrabInputMode);
            Block(widget, false);
        }
        // Emptied before the copy to m_grab below, so the stored record does not go on naming the
        // last target.
        record.dropTarget.reset();
        SetRunning(GESTURE_GRAB, false);
    } else if (record.state == GESTURESTATE_CANCELLED && running) {
        CancelCarry(widget, record, m_savedGrabInputMode, &CWidget::GrabCancel);
    }
    m_grab = record;
}

// Moves the hover to the candidate: leave for the old target, then enter for the new one. While
// the candidate stays the same, it hears an over notice for each changed record, but none at
// release. An empty candidate only ends the hover.
void CInputEventsProxy::UpdateDropTarget(const std::shared_ptr<CWidget>& widget,
                                         const std::shared_ptr<CWidget>& candidate, SGestureEvent& record) {
    // A live but idle target has lost its hover, for example when its widget was detached for a
    // time and GetWidget cleared the state. Dropping the proxy lets the same widget get a fresh
    // enter.
    if (m_dropTarget && m_dropTarget->IsIdle())
        m_dropTarget.reset();
    if (m_dropTarget) {
        std::shared_ptr<CWidget> current = m_dropTarget->GetWidget();
        if (current == candidate) {
            if (record.state == GESTURESTATE_CHANGED)
                m_dropTarget->DropOver(widget, record);
        } else {
            m_dropTarget->DropLeave(widget, record);
            m_dropTarget.reset();
        }
    }
    if (!m_dropTarget && candidate) {
        m_dropTarget = std::make_shared<CInputEventsProxy>(candidate, m_filter);
        m_dropTarget->DropEnter(widget, record);
    }
}

void CInputEventsProxy::FinishDrop(const std::shared_ptr<CWidget>& widget, SGestureEvent& record) {
    if (m_dropTarget)
        m_dropTarget->DropDrop(widget, record);
    // EndHover has already cleared the hover on a live target, so destroying the proxy here sends
    // no second leave after the drop.
    m_dropTarget.reset();
}

void CInputEventsProxy::LeaveDropTarget(const std::shared_ptr<CWidget>& widget, SGestureEvent& record) {
    if (m_dropTarget)
        m_dropTarget->DropLeave(widget, record);
    m_dropTarget.reset();
}

void CInputEventsProxy::DropEnter(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (record.kind == GESTURE_DRAG) {
        auto& drag = static_cast<SDragGestureEventInfo&>(record);
        // Set before the enter handler, so the handler can read it; EndHover clears it only after
        // the leave or drop handler.
        drag.hoverTarget = widget;
        widget->OnDragEnterTarget(dragged, drag);
    } else if (record.kind == GESTURE_GRAB) {
        auto& grab = static_cast<SGrabGestureEventInfo&>(record);
        grab.hoverTarget = widget;
        widget->OnGrabEnterTarget(dragged, grab);
    }
    m_dropHover = true;
}

void CInputEventsProxy::DropOver(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (record.kind == GESTURE_DRAG)
        widget->OnDragOverTarget(dragged, static_cast<SDragGestureEventInfo&>(record));
    else if (record.kind == GESTURE_GRAB)
        widget->OnGrabOverTarget(dragged, static_cast<SGrabGestureEventInfo&>(record));
}

// Common end of a hover, by drop or by leave. The record's kind picks the drag or the grab
// handler, and it must be the kind that entered.
void CInputEventsProxy::EndHover(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record, bool drop) {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (record.kind == GESTURE_DRAG) {
        auto& drag = static_cast<SDragGestureEventInfo&>(record);
        if (drop)
            widget->OnDragDropOnTarget(dragged, drag);
        else
            widget->OnDragLeaveTarget(dragged, drag);
        drag.hoverTarget.reset();
    } else if (record.kind == GESTURE_GRAB) {
        auto& grab = static_cast<SGrabGestureEventInfo&>(record);
        if (drop)
            widget->OnGrabDropOnTarget(dragged, grab);
        else
            widget->OnGrabLeaveTarget(dragged, grab);
        grab.hoverTarget.reset();
    }
    m_dropHover = false;
}

void CInputEventsProxy::DropLeave(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record) {
    EndHover(dragged, record, false);
}

void CInputEventsProxy::DropDrop(const std::shared_ptr<CWidget>& dragged, SGestureEvent& record) {
    EndHover(dragged, record, true);
}

void CInputEventsProxy::CancelAll() {
    std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    // The leave and release notices sent from here carry this default position, not that of the
    // pointer.
    const vec2 origin;
    if (m_over)
        PointerLeave(nullptr, origin);
    for (int32_t button = 0; button < 3; ++button) {
        if (m_pressed[static_cast<size_t>(button)])
            ButtonUp(button, origin);
    }
    if (IsInProgress(GESTURE_DRAG)) {
        // Works on a copy, because HandleDrag writes its record back into m_drag; the other
        // gestures below are handled alike.
        SDragGestureEventInfo record = m_drag;
        record.state = GESTURESTATE_CANCELLED;
        HandleDrag(widget, record);
    }
    if (IsInProgress(GESTURE_GRAB)) {
        SGrabGestureEventInfo record = m_grab;
        record.state = GESTURESTATE_CANCELLED;
        record.keepRaised = false;
        HandleGrab(widget, record);
    }
    if (IsInProgress(GESTURE_PINCH)) {
        SZoomGestureEventInfo record = m_zoom;
        record.state = GESTURESTATE_CANCELLED;
        HandleZoom(widget, record);
    }
    if (IsInProgress(GESTURE_ROTATION)) {
        SRotateGestureEventInfo record = m_rotate;
        record.state = GESTURESTATE_CANCELLED;
        HandleRotate(widget, record);
    }
    // The four kinds above have cleared their flags by now, so this finds the kinds that went
    // through HandleGeneric.
    for (int32_t kind = 0; kind < GESTURE_KIND_COUNT; ++kind) {
        if (!IsInProgress(kind))
            continue;
        SGestureEvent record = m_other[static_cast<size_t>(kind)];
        record.kind = kind;
        record.state = GESTURESTATE_CANCELLED;
        HandleGeneric(widget, record);
    }
    if (m_dropHover) {
        SDragGestureEventInfo record = m_drag;
        DropLeave(nullptr, record);
    }
    // Cancelling a running drag or grab has already released the target; this ends one that is
    // still held.
    if (m_dropTarget) {
        m_dropTarget->CancelAll();
        m_dropTarget.reset();
    }
}

} // namespace Orvex
