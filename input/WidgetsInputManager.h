// CWidgetsInputManager: turns the input service's drained events into widget
// events. For the mouse it picks the widget under the pointer in the current
// hierarchy (only the top open dialog while one is open), keeps one proxy
// for it and decides enter, leave, move-over, button-down, button-up and
// click. Keys and characters go to every widget of the hierarchy. Gesture
// results of contact sequences are routed to the proxy of the sequence's
// widget. Listeners (registered scene objects) receive a copy of every event
// with the widget it concerns. The manager owns the active-widgets filter,
// emulates a grab with mouse clicks, and defers resets and programmatic
// grabs that arrive while it dispatches.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "input/ActiveWidgetsFilter.h"
#include "platform/windows/GestureEventInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Orvex {

class CHierarchy;
class CHierarchyObject;
class CInputEventsProxy;
class CNewInput;
class CWidget;

// The events a listener of the input service receives.
class IHighInputEventsListener {
public:
    virtual ~IHighInputEventsListener() = default;
    virtual void OnKeyDown(int32_t key, int32_t modifiers) = 0;
    virtual void OnKeyUp(int32_t key, int32_t modifiers) = 0;
    virtual void OnChar(uint32_t character) = 0;
    virtual void OnButtonDown(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnButtonUp(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnPointerMove(const vec2& position, int32_t modifiers) = 0;
    virtual void OnWheel(const vec2& position, float notches, int32_t modifiers) = 0;
    // A recognised tap of the sequence.
    virtual void OnGesture(int32_t sequence, const vec2& position) = 0;
    virtual void OnGestureBegan(int32_t sequence, SGestureEvent& record) = 0;
    virtual void OnGestureChanged(int32_t sequence, SGestureEvent& record) = 0;
    virtual void OnGestureEnded(int32_t sequence, SGestureEvent& record) = 0;
    virtual void OnGestureCancelled(int32_t sequence, SGestureEvent& record) = 0;
    virtual void OnGestureEvent(int32_t sequence, SGestureEvent& record) = 0;
    virtual void OnIdle(uint32_t time) = 0;
};

class CWidgetsInputManager final : public IHighInputEventsListener,
                                   public std::enable_shared_from_this<CWidgetsInputManager> {
public:
    static constexpr int32_t kMouseSequence = 999;
    static constexpr int32_t kTouchSequence = 123;

    // input: the service whose modifiers and pointer position the manager
    // reads (may be empty).
    explicit CWidgetsInputManager(std::weak_ptr<CNewInput> input = {});
    ~CWidgetsInputManager() override;
    CWidgetsInputManager(const CWidgetsInputManager&) = delete;
    CWidgetsInputManager& operator=(const CWidgetsInputManager&) = delete;

    void OnKeyDown(int32_t key, int32_t modifiers) override;
    void OnKeyUp(int32_t key, int32_t modifiers) override;
    void OnChar(uint32_t character) override;
    void OnButtonDown(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnButtonUp(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnPointerMove(const vec2& position, int32_t modifiers) override;
    void OnWheel(const vec2& position, float notches, int32_t modifiers) override;
    void OnGesture(int32_t sequence, const vec2& position) override;
    void OnGestureBegan(int32_t sequence, SGestureEvent& record) override { RouteGesture(sequence, record); }
    void OnGestureChanged(int32_t sequence, SGestureEvent& record) override { RouteGesture(sequence, record); }
    void OnGestureEnded(int32_t sequence, SGestureEvent& record) override { RouteGesture(sequence, record); }
    void OnGestureCancelled(int32_t sequence, SGestureEvent& record) override { RouteGesture(sequence, record); }
    void OnGestureEvent(int32_t sequence, SGestureEvent& record) override { RouteGesture(sequence, record); }
    // Frames without events: re-picks under the resting pointer.
    void OnIdle(uint32_t time) override;

    CActiveWidgetsFilter& GetFilter() { return m_filter; }
    // A different hierarchy resets the manager first.
    void SetRoot(const std::shared_ptr<CHierarchy>& hierarchy);
    std::shared_ptr<CHierarchy> GetRoot() const { return m_root.lock(); }
    void AddListener(const std::shared_ptr<CHierarchyObject>& listener, const std::set<int32_t>& gestureKinds);
    void RemoveListener(const std::shared_ptr<CHierarchyObject>& listener);
    // The widget is grabbed by the mouse at the end of the current dispatch,
    // from its world position; false when it does not support grab.
    bool GrabWithMouse(const std::shared_ptr<CWidget>& widget);
    // The running mouse grab is handed to the widget at the end of the
    // current dispatch: it follows the grab point from its world position and
    // later gets the grab end, but its grab-start handler is not called.
    // False when it does not support grab.
    bool TransferGrab(const std::shared_ptr<CWidget>& widget);
    void RequestReset();
    void BeginDispatch() { m_dispatching = true; }
    void EndDispatch();
    // During a dispatch only requests the reset.
    void Reset();
    // The sequence a contact beginning at the position joins (999 for the
    // mouse, else 123); a new sequence picks its widget once.
    int32_t BeginSequence(const vec2& position, bool mouse);
    void GetSequenceGestureKinds(int32_t sequence, std::set<int32_t>& kinds);
    bool IsSequenceTracked(int32_t sequence) const { return m_tracked.count(sequence) != 0; }
    void EndSequence(int32_t sequence);
    // Developer overlay; nothing sets the switch that shows it.
    void DrawDebugInfo() {}

    // The mouse proxy for 999, else the sequence's proxy (empty when none).
    std::shared_ptr<CInputEventsProxy> GetSequenceProxy(int32_t sequence) const;
    const std::shared_ptr<CInputEventsProxy>& GetMouseProxy() const { return m_mouseProxy; }
    bool IsDispatching() const { return m_dispatching; }

private:
    using ListenerList = std::vector<std::weak_ptr<CHierarchyObject>>;

    std::shared_ptr<CWidget> Pick(const vec2& position);
    std::shared_ptr<CInputEventsProxy> MakeProxy(const std::shared_ptr<CWidget>& widget);
    // Drops gone and detached listeners from the list, then notifies the
    // rest (a snapshot taken before the first notice).
    static void Notify(ListenerList& listeners, const std::function<void(CHierarchyObject&)>& notice);
    ListenerList& SequenceListeners(int32_t sequence);
    // Keys go to every widget of the root, then to the listeners.
    void BroadcastKey(int32_t key, int32_t modifiers, bool down);
    void RouteGesture(int32_t sequence, SGestureEvent& record);
    void StepMouseGrab(const vec2& position, int32_t button, int32_t modifiers);
    int32_t CurrentModifiers() const;
    // The mouse proxy's widget, empty without one.
    std::shared_ptr<CWidget> MouseWidget() const;

    CActiveWidgetsFilter m_filter;
    ListenerList m_listeners;
    std::map<std::weak_ptr<CHierarchyObject>, std::set<int32_t>, std::owner_less<std::weak_ptr<CHierarchyObject>>>
        m_listenerKinds;
    std::set<int32_t> m_tracked;
    std::map<int32_t, ListenerList> m_sequenceListeners;
    std::map<int32_t, std::shared_ptr<CInputEventsProxy>> m_sequenceProxies;
    std::weak_ptr<CHierarchy> m_root;
    std::shared_ptr<CInputEventsProxy> m_mouseProxy;
    SGrabGestureEventInfo m_mouseGrab;
    bool m_resetPending = false;
    std::shared_ptr<CWidget> m_deferredGrab;
    bool m_deferredGrabSkipsStart = false;
    bool m_dispatching = false;
    int32_t m_mouseSequence = kMouseSequence;
    std::weak_ptr<CNewInput> m_input;
};

} // namespace Orvex
