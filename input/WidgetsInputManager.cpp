/*
 * Turns pointer, key, character, wheel and gesture input into calls on widgets and on registered
 * listeners. Mouse input goes through one proxy that follows the widget under the pointer but
 * stays with its widget during a drag or grab, while touch sequences keep a proxy of their own
 * from their first contact. Events act on the widget first and then reach the listeners, which are
 * told which widget took part, if any did. Handlers may call back into the manager, so resets
 * asked for during a dispatch and grabs asked for from code are only recorded, and EndDispatch
 * carries them out, the reset before the grab.
 */
#include "input/WidgetsInputManager.h"

#include "gui/widgets/Widget.h"
#include "gui/widgets/WidgetInputEvents.h"
#include "input/InputEventsProxy.h"
#include "input/LowLevelInputEvent.h"
#include "input/NewInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

CWidgetsInputManager::CWidgetsInputManager(std::weak_ptr<CNewInput> input) : m_input(std::move(input)) {
    m_mouseGrab.inputMode = INPUT_MODE_DEFAULT;
}

CWidgetsInputManager::~CWidgetsInputManager() {
    // Proxies cancel what they hold while the filter still exists.
    m_mouseProxy.reset();
    m_sequenceProxies.clear();
    m_deferredGrab.reset();
}

// Gives 0 once the input service is gone. Otherwise the bits add up, so Shift (2) and Control (4)
// held together give 6.
int32_t CWidgetsInputManager::CurrentModifiers() const {
    std::shared_ptr<CNewInput> input = m_input.lock();
    return input ? input->GetModifiers() : 0;
}

// Empty when the root has expired, when nothing is hit, or when the object hit is not a CWidget.
std::shared_ptr<CWidget> CWidgetsInputManager::Pick(const vec2& position) {
    std::shared_ptr<CHierarchy> root = m_root.lock();
    if (!root)
        return nullptr;
    return std::dynamic_pointer_cast<CWidget>(root->Pick(position, false));
}

std::shared_ptr<CInputEventsProxy> CWidgetsInputManager::MakeProxy(const std::shared_ptr<CWidget>& widget) {
    // The proxy gets a plain pointer to m_filter, a member of this manager, so no proxy may be
    // used after the manager is destroyed.
    return std::make_shared<CInputEventsProxy>(widget, &m_filter);
}

std::shared_ptr<CWidget> CWidgetsInputManager::MouseWidget() const {
    return m_mouseProxy ? m_mouseProxy->GetWidget() : nullptr;
}

// Calls go to a snapshot of strong references, so a handler may add or remove listeners without
// breaking the iteration, and no listener dies during the round. A listener removed by an earlier
// handler of the same round still gets its notice.
void CWidgetsInputManager::Notify(ListenerList& listeners, const std::function<void(CHierarchyObject&)>& notice) {
    std::vector<std::shared_ptr<CHierarchyObject>> snapshot;
    for (auto it = listeners.begin(); it != listeners.end();) {
        std::shared_ptr<CHierarchyObject> listener = it->lock();
        if (!listener || listener->IsDetached()) {
            // Expired and detached listeners leave the list for good here; one that is attached
            // again later has to be added again.
            it = listeners.erase(it);
            continue;
        }
        snapshot.push_back(std::move(listener));
        ++it;
    }
    for (const auto& listener : snapshot)
        notice(*listener);
}

// The mouse sequence uses the live listener list, while other sequences use the copy taken in
// BeginSequence, so a listener added during a touch does not hear the rest of it. An unknown id
// gets a new empty list.
CWidgetsInputManager::ListenerList& CWidgetsInputManager::SequenceListeners(int32_t sequence) {
    if (sequence == m_mouseSequence)
        return m_listeners;
    return m_sequenceListeners[sequence];
}

// --- keys and characters ----------------------------------------------------------------------

void CWidgetsInputManager::BroadcastKey(int32_t key, int32_t modifiers, bool down) {
    // The hierarchy gets the key before the listeners do, and where the pointer is plays no part.
    // Without a root the listeners are still told.
    if (std::shared_ptr<CHierarchy> root = m_root.lock()) {
        SKeyEventRecord record;
        record.key = key;
        record.modifiers = static_cast<uint32_t>(modifiers);
        root->ForEachWidgetToggle(record, down);
    }
    const auto mask = static_cast<uint32_t>(modifiers);
    Notify(m_listeners, [&](CHierarchyObject& l) {
        if (down)
            l.OnInputKeyDown(key, mask);
        else
            l.OnInputKeyUp(key, mask);
    });
}

void CWidgetsInputManager::OnKeyDown(int32_t key, int32_t modifiers) { BroadcastKey(key, modifiers, true); }

void CWidgetsInputManager::OnKeyUp(int32_t key, int32_t modifiers) { BroadcastKey(key, modifiers, false); }

void CWidgetsInputManager::OnChar(uint32_t character) {
    if (std::shared_ptr<CHierarchy> root = m_root.lock()) {
        SCharEventRecord record;
        record.character = character;
        root->ForEachWidgetNotify(record);
    }
    Notify(m_listeners, [&](CHierarchyObject& l) { l.OnInputChar(character); });
}

// --- mouse --------------------------------------------------------------------------------------

void CWidgetsInputManager::OnButtonDown(const vec2& position, int32_t button, int32_t modifiers) {
    std::shared_ptr<CWidget> under = Pick(position);
    if (m_mouseProxy && m_mouseProxy->GetWidget() != under) {
        // A drag or grab in progress keeps its proxy even when another widget lies under the
        // pointer; otherwise the old proxy goes and the next step makes one for the new widget.
        if (!m_mouseProxy->IsInProgress(GESTURE_DRAG) && !m_mouseProxy->IsInProgress(GESTURE_GRAB))
            m_mouseProxy.reset();
    }
    if (under && !m_mouseProxy)
        m_mouseProxy = MakeProxy(under);
    else if (m_mouseProxy)
        m_mouseProxy->RefreshSupportedGestures();
    // This is the proxy's widget rather than the picked one, so during a grab listeners are told
    // of the grabbed widget. It stays empty when there is no proxy.
    std::shared_ptr<CWidget> widget;
    // A handler may release the mouse proxy; the call keeps it alive.
    if (std::shared_ptr<CInputEventsProxy> proxy = m_mouseProxy) {
        proxy->ButtonDown(button, position);
        widget = proxy->GetWidget();
    }
    const int32_t key = ButtonToKeyCode(button);
    Notify(m_listeners,
           [&](CHierarchyObject& l) { l.OnInputButtonDown(widget, position, key, static_cast<uint32_t>(modifiers)); });
}

void CWidgetsInputManager::OnButtonUp(const vec2& position, int32_t button, int32_t modifiers) {
    // Listeners hear of a click unless a branch below claims the release. With no root, no proxy,
    // or a button the proxy does not hold, they get a click with an empty widget.
    bool click = true;
    std::shared_ptr<CWidget> upWidget;
    std::shared_ptr<CWidget> clicked;
    if (m_root.lock() && m_mouseProxy) {
        // The proxy may be released below; keep it alive for this event.
        std::shared_ptr<CInputEventsProxy> proxy = m_mouseProxy;
        std::shared_ptr<CWidget> under = Pick(position);
        if (proxy->IsButtonDown(button)) {
            // A widget that moved while the button was held on it (a slot of
            // a rising item bar) is still the one released on when the
            // pointer, carried along with it, lies on it: the player pressed
            // and let go at one place of the widget.
            if (std::shared_ptr<CWidget> pressed = proxy->GetWidget(); pressed && under != pressed) {
                // If the carried point equals the pointer position, the first pick has already
                // given the answer and no second one is made.
                const vec2 carried = proxy->CarriedWithWidget(button, position);
                if ((carried.x != position.x || carried.y != position.y) && Pick(carried) == pressed)
                    under = pressed;
            }
            proxy->ButtonUp(button, position);
            upWidget = proxy->GetWidget();
            const bool grabbing = proxy->IsInProgress(GESTURE_GRAB);
            if (proxy->SupportsGesture(GESTURE_DRAG) && button == 0) {
                // For a widget that supports dragging, the left button's click or grab comes from
                // OnGesture on the mouse sequence, so acting here as well would do it twice.
                click = false;
            } else if (upWidget != under && !grabbing) {
                // Released away from the pressed widget: the widget gets no Click, and listeners
                // get a click whose widget is empty.
                click = true;
            } else if (grabbing || (proxy->SupportsGesture(GESTURE_GRAB) && button == 0)) {
                // A release both starts and ends a grab: the first one on a grabbable widget picks
                // it up, and a later one, with any button the proxy holds, puts it down.
                StepMouseGrab(position, button, modifiers);
                click = false;
            } else {
                clicked = upWidget;
                proxy->Click(button, position);
                click = true;
            }
            // A handler may have replaced or released m_mouseProxy by now, so it is dropped only
            // if it is still the proxy that handled this event.
            if (m_mouseProxy == proxy && proxy->IsIdle())
                m_mouseProxy.reset();
        }
    }
    const int32_t key = ButtonToKeyCode(button);
    Notify(m_listeners,
           [&](CHierarchyObject& l) { l.OnInputButtonUp(upWidget, position, key, static_cast<uint32_t>(modifiers)); });
    if (click) {
        Notify(m_listeners,
               [&](CHierarchyObject& l) { l.OnInputClick(clicked, position, key, static_cast<uint32_t>(modifiers)); });
    }
}

// Routes a move by what the proxy is doing: a drag ignores it, a grab turns it into a CHANGED
// gesture, and otherwise it becomes enter, move or leave calls. During a drag or grab the
// listeners get no plain move notice.
void CWidgetsInputManager::OnPointerMove(const vec2& position, int32_t modifiers) {
    bool notify = true;
    std::shared_ptr<CWidget> under = Pick(position);
    if (m_mouseProxy) {
        std::shared_ptr<CInputEventsProxy> proxy = m_mouseProxy;
        std::shared_ptr<CWidget> widget = proxy->GetWidget();
        if (proxy->IsInProgress(GESTURE_DRAG)) {
            notify = false;
        } else if (proxy->IsInProgress(GESTURE_GRAB)) {
            m_mouseGrab.state = GESTURESTATE_CHANGED;
            m_mouseGrab.position = position;
            m_mouseGrab.modifiers = modifiers;
            m_mouseGrab.keepRaised = false;
            RouteGesture(m_mouseSequence, m_mouseGrab);
            notify = false;
        } else if (widget && widget == under) {
            if (proxy->IsOver())
                proxy->PointerMove(position);
            else
                proxy->PointerEnter(nullptr, position);
        } else {
            // The proxy is told of the leave even when it must stay, for instance because it is
            // not idle. In that case the widget under the pointer gets no enter yet.
            proxy->PointerLeave(under, position);
            // A proxy whose widget is gone holds nothing any more.
            if (!widget || proxy->IsIdle()) {
                m_mouseProxy.reset();
                if (under) {
                    // The local reference keeps the new proxy alive if its enter handler releases
                    // m_mouseProxy.
                    std::shared_ptr<CInputEventsProxy> entered = MakeProxy(under);
                    m_mouseProxy = entered;
                    entered->PointerEnter(widget, position);
                }
            }
        }
    } else if (under) {
        std::shared_ptr<CInputEventsProxy> entered = MakeProxy(under);
        m_mouseProxy = entered;
        entered->PointerEnter(nullptr, position);
    }
    if (notify) {
        // Names a widget only when the proxy belongs to the one under the pointer; if a busy proxy
        // still holds another widget, listeners get an empty one.
        std::shared_ptr<CWidget> widget = under && MouseWidget() == under ? under : nullptr;
        Notify(m_listeners,
               [&](CHierarchyObject& l) { l.OnInputPointerMove(widget, position, static_cast<uint32_t>(modifiers)); });
    }
}

// Catches widgets that move, appear or vanish under a resting pointer by replaying a move at the
// current position. With no proxy the move is replayed on each call, so listeners also get move
// notices over empty space.
void CWidgetsInputManager::OnIdle(uint32_t) {
    if (!m_root.lock())
        return;
    std::shared_ptr<CNewInput> input = m_input.lock();
    const vec2 position = input ? input->GetPointerPosition() : vec2{};
    std::shared_ptr<CWidget> under = Pick(position);
    if (!m_mouseProxy || under != m_mouseProxy->GetWidget())
        OnPointerMove(position, CurrentModifiers());
}

void CWidgetsInputManager::OnWheel(const vec2& position, float notches, int32_t modifiers) {
    // The proxy's widget comes before the picked one, so a widget being held or grabbed gets the
    // wheel even when the pointer is over another.
    std::shared_ptr<CWidget> target = m_mouseProxy ? m_mouseProxy->GetWidget() : Pick(position);
    if (target)
        target->OnMouseWheel(notches, modifiers);
    Notify(m_listeners,
           [&](CHierarchyObject& l) { l.OnInputWheel(target, notches, static_cast<uint32_t>(modifiers)); });
}

// --- gestures ------------------------------------------------------------------------------------

void CWidgetsInputManager::OnGesture(int32_t sequence, const vec2& position) {
    if (sequence == m_mouseSequence) {
        std::shared_ptr<CInputEventsProxy> proxy = m_mouseProxy;
        // Widgets without drag support had their click or grab handled in OnButtonUp already.
        if (!proxy || !proxy->SupportsGesture(GESTURE_DRAG))
            return;
        const int32_t modifiers = CurrentModifiers();
        if (!proxy->SupportsGesture(GESTURE_GRAB)) {
            proxy->Click(0, position);
            std::shared_ptr<CWidget> widget = proxy->GetWidget();
            Notify(m_listeners, [&](CHierarchyObject& l) {
                l.OnInputClick(widget, position, KEY_MOUSE_LEFT, static_cast<uint32_t>(modifiers));
            });
        } else {
            StepMouseGrab(position, 0, modifiers);
        }
        return;
    }
    std::shared_ptr<CInputEventsProxy> proxy = GetSequenceProxy(sequence);
    std::shared_ptr<CWidget> widget;
    if (proxy) {
        if (proxy->SupportsGesture(GESTURE_TAP))
            proxy->Tap(position);
        widget = proxy->GetWidget();
    }
    Notify(SequenceListeners(sequence), [&](CHierarchyObject& l) { l.OnInputTap(widget, position); });
}

// Stamps the source on the caller's record, passes it to the sequence's proxy, then tells the
// listeners by state. Listeners get an empty widget when the proxy did not take the gesture.
void CWidgetsInputManager::RouteGesture(int32_t sequence, SGestureEvent& record) {
    record.source = sequence == m_mouseSequence ? GESTURESOURCE_MOUSE : GESTURESOURCE_TOUCH;
    if (sequence == m_mouseSequence && record.kind == GESTURE_DRAG && m_mouseProxy &&
        m_mouseProxy->IsInProgress(GESTURE_GRAB)) {
        // While a grab runs, a mouse drag is not a gesture of its own: its end puts the grabbed
        // widget down at that point, and its other states are swallowed.
        if (record.state == GESTURESTATE_ENDED)
            StepMouseGrab(record.position, 0, CurrentModifiers());
        return;
    }
    std::shared_ptr<CInputEventsProxy> proxy = GetSequenceProxy(sequence);
    std::shared_ptr<CWidget> widget;
    // The in-progress check lets a gesture that has begun reach its end or cancel even if the
    // widget has stopped supporting that kind.
    if (proxy && (proxy->SupportsGesture(record.kind) || proxy->IsInProgress(record.kind))) {
        proxy->HandleGesture(record);
        widget = proxy->GetWidget();
    }
    Notify(SequenceListeners(sequence), [&](CHierarchyObject& l) {
        switch (record.state) {
        case GESTURESTATE_FIRED:
            l.OnInputGesture(widget, record);
            break;
        case GESTURESTATE_BEGAN:
            l.OnInputGestureBegan(widget, record);
            break;
        case GESTURESTATE_CHANGED:
            l.OnInputGestureChanged(widget, record);
            break;
        case GESTURESTATE_ENDED:
            l.OnInputGestureEnded(widget, record);
            break;
        case GESTURESTATE_CANCELLED:
            l.OnInputGestureCancelled(widget, record);
            break;
        default:
            break;
        }
    });
}

// A toggle: ends the grab in progress, or begins one when there is none. Buttons 1 and 2 keep
// their number in the record, -1 becomes 3, and others, the left button included, give 0.
void CWidgetsInputManager::StepMouseGrab(const vec2& position, int32_t button, int32_t modifiers) {
    int32_t code = 0;
    if (button == 1 || button == 2)
        code = button;
    else if (button == -1)
        code = 3;
    if (MouseWidget() && m_mouseProxy->IsInProgress(GESTURE_GRAB)) {
        m_mouseGrab.button = code;
        m_mouseGrab.state = GESTURESTATE_ENDED;
        m_mouseGrab.position = position;
        m_mouseGrab.modifiers = modifiers;
        m_mouseGrab.keepRaised = false;
        RouteGesture(m_mouseSequence, m_mouseGrab);
        m_mouseGrab.keepRaised = false;
        return;
    }
    SGrabGestureEventInfo fresh;
    fresh.state = GESTURESTATE_BEGAN;
    fresh.inputMode = INPUT_MODE_DEFAULT;
    fresh.button = code;
    fresh.position = position;
    fresh.modifiers = modifiers;
    // The whole record is replaced so that nothing from the previous grab leaks into this one;
    // OnPointerMove then updates the same record.
    m_mouseGrab = fresh;
    RouteGesture(m_mouseSequence, m_mouseGrab);
}

// --- root, listeners, resets ------------------------------------------------------------------

void CWidgetsInputManager::SetRoot(const std::shared_ptr<CHierarchy>& hierarchy) {
    if (hierarchy == m_root.lock())
        return;
    // Runs before the root changes, so that held gestures are cancelled under the old root. During
    // a dispatch Reset only records the request, and the new root is set while the old proxies
    // still exist.
    Reset();
    m_root = hierarchy;
}

void CWidgetsInputManager::AddListener(const std::shared_ptr<CHierarchyObject>& listener,
                                       const std::set<int32_t>& gestureKinds) {
    if (!listener)
        return;
    // A listener added twice is notified twice, while its gesture kinds are those of the last
    // call. RemoveListener takes out both entries.
    m_listeners.push_back(listener);
    m_listenerKinds[listener] = gestureKinds;
}

void CWidgetsInputManager::RemoveListener(const std::shared_ptr<CHierarchyObject>& listener) {
    std::erase_if(m_listeners, [&](const std::weak_ptr<CHierarchyObject>& entry) { return entry.lock() == listener; });
    m_listenerKinds.erase(listener);
}

// Only records the widget, replacing any earlier one; the grab begins in EndDispatch. False means
// no widget was given or it does not register GESTURE_GRAB.
bool CWidgetsInputManager::GrabWithMouse(const std::shared_ptr<CWidget>& widget) {
    if (!widget)
        return false;
    std::set<int32_t> kinds;
    widget->RegisterGestureKinds(kinds);
    if (!kinds.count(GESTURE_GRAB))
        return false;
    m_deferredGrab = widget;
    m_deferredGrabSkipsStart = false;
    return true;
}

bool CWidgetsInputManager::TransferGrab(const std::shared_ptr<CWidget>& widget) {
    if (!GrabWithMouse(widget))
        return false;
    // Must follow GrabWithMouse, which clears this flag.
    m_deferredGrabSkipsStart = true;
    return true;
}

void CWidgetsInputManager::RequestReset() {
    m_resetPending = true;
    // Drops a grab asked for before the reset. One asked for afterwards is kept and begins once
    // the reset is done.
    m_deferredGrab.reset();
}

void CWidgetsInputManager::EndDispatch() {
    // Must be cleared before the Reset below, which would otherwise just record another request
    // and return.
    m_dispatching = false;
    if (m_resetPending) {
        Reset();
        m_resetPending = false;
    }
    if (std::shared_ptr<CWidget> widget = std::move(m_deferredGrab)) {
        m_deferredGrab.reset();
        // Raised again while the grab starts, so that a handler calling Reset records a request
        // instead of destroying the proxy in use.
        m_dispatching = true;
        m_mouseProxy = MakeProxy(widget);
        m_mouseProxy->SkipNextGrabStart(m_deferredGrabSkipsStart);
        m_deferredGrabSkipsStart = false;
        // The grab begins where the widget is in the scene, a point of the
        // pointer's own space: the grip is then nothing, and the widget comes
        // under the pointer whatever its parent's place and scale.
        StepMouseGrab(widget->GetWorldPosition(), 0, 0);
        m_dispatching = false;
    }
}

void CWidgetsInputManager::Reset() {
    if (m_dispatching) {
        RequestReset();
        return;
    }
    m_mouseProxy.reset();
    // EndSequence erases its id from m_tracked, so the loop takes the first id afresh each time
    // instead of holding an iterator. Root and listeners survive a reset.
    while (!m_tracked.empty())
        EndSequence(*m_tracked.begin());
}

// --- sequences --------------------------------------------------------------------------------

int32_t CWidgetsInputManager::BeginSequence(const vec2& position, bool mouse) {
    const int32_t id = mouse ? m_mouseSequence : kTouchSequence;
    // Touches share one id, so a second finger joins the running sequence and keeps the widget
    // picked by the first, wherever it lands.
    if (m_tracked.count(id))
        return id;
    m_tracked.insert(id);
    if (std::shared_ptr<CWidget> under = Pick(position))
        m_sequenceProxies[id] = MakeProxy(under);
    m_sequenceListeners[id] = m_listeners;
    return id;
}

std::shared_ptr<CInputEventsProxy> CWidgetsInputManager::GetSequenceProxy(int32_t sequence) const {
    if (sequence == m_mouseSequence)
        return m_mouseProxy;
    auto it = m_sequenceProxies.find(sequence);
    return it == m_sequenceProxies.end() ? nullptr : it->second;
}

// Collects the gesture kinds of the proxy's widget and of the listeners, then lets the filter
// adjust the set. With a widget supporting drag and grab and a listener wanting tap, the mouse
// sequence passes drag and tap to the filter. Without a proxy the caller's entries stay in the
// set.
void CWidgetsInputManager::GetSequenceGestureKinds(int32_t sequence, std::set<int32_t>& kinds) {
    std::shared_ptr<CInputEventsProxy> proxy = GetSequenceProxy(sequence);
    if (proxy && &kinds != &proxy->GetSupportedGestures())
        kinds = proxy->GetSupportedGestures();
    ListenerList& listeners = SequenceListeners(sequence);
    for (const auto& entry : listeners) {
        auto it = m_listenerKinds.find(entry);
        if (it != m_listenerKinds.end())
            kinds.insert(it->second.begin(), it->second.end());
    }
    if (sequence == m_mouseSequence)
        kinds.erase(GESTURE_GRAB);
    m_filter.RestrictGestures(proxy ? proxy->GetWidget() : nullptr, kinds);
}

void CWidgetsInputManager::EndSequence(int32_t sequence) {
    m_tracked.erase(sequence);
    m_sequenceListeners.erase(sequence);
    // Destroying the proxy cancels what it still holds on its widget.
    auto it = m_sequenceProxies.find(sequence);
    if (it != m_sequenceProxies.end()) {
        // The proxy leaves the map before it is destroyed, so widget handlers reached by its
        // cancels no longer find the sequence and cannot invalidate the iterator.
        std::shared_ptr<CInputEventsProxy> proxy = std::move(it->second);
        m_sequenceProxies.erase(it);
    }
}

} // namespace Orvex
