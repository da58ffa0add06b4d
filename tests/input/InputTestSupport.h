// A real hierarchy, published engine root and input service for the input
// tests, with a test widget class registered through the type system that
// writes what it receives into a shared log.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "gui/widgets/Widget.h"
#include "gui/widgets/WidgetInputEvents.h"
#include "input/GestureRecognizer.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace InputTest {

using namespace Orvex;

// One log for the whole program: the static of an inline function is shared by all source files
// that include this header. Widgets and listeners write to it in the order they are called, so a
// test can check who hears first.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// %g keeps six significant digits and drops trailing zeros, so 210.0 prints as 210 and expected
// lines are easy to write by hand.
inline std::string Pos(const vec2& p) {
    char text[48];
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// Rounds as Pos does: 120 / 110 prints as 1.09091.
inline std::string Num(float value) {
    char text[24];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

inline std::string NameOf(const std::shared_ptr<CWidget>& widget) { return widget ? widget->GetName() : "-"; }

// A widget that logs its events; gesture kinds and a click hook are set by
// the test.
class TButton : public CWidget {
    ORVEX_CLASS(TButton, CWidget)
public:
    // When there is no previous widget the line is "enter -".
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& p) override {
        Add("enter " + NameOf(previous));
    }
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& p) override { Add("leave " + NameOf(next)); }
    void OnMouseButtonDown(int32_t key, const vec2& p) override { Add("down " + std::to_string(key)); }
    void OnMouseButtonUp(int32_t key, const vec2& p) override { Add("up " + std::to_string(key)); }
    void OnMouseClick(int32_t kind, const vec2& p) override {
        Add("click " + std::to_string(kind) + " " + Pos(p));
        // The hook runs after the line is written, so whatever it causes is logged behind the
        // click.
        if (onClick)
            onClick();
    }
    // The notches take the place of x: one notch logs as "wheel 1,0", and the second number is
    // always 0.
    void OnMouseWheel(float notches, int32_t modifiers) override { Add("wheel " + Pos(vec2{notches, 0})); }
    void OnKeyDown(const SKeyEventRecord& e) override { Add("key " + std::to_string(e.key)); }
    void OnKeyUp(const SKeyEventRecord& e) override { Add("keyup " + std::to_string(e.key)); }
    void OnCharacter(const SCharEventRecord& e) override { Add("char " + std::to_string(e.character)); }
    // Adds to the kinds of the base class instead of replacing them. extraKinds is read at each
    // call, so a test may change it between two gestures.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override {
        CWidget::RegisterGestureKinds(kinds);
        kinds.insert(extraKinds.begin(), extraKinds.end());
    }
    void DragStart(SDragGestureEventInfo& r) override { Add("drag start " + Pos(r.position)); }
    // The line is written before the base handler runs, so it shows the position that came in,
    // whatever the base does to the record.
    void DragUpdate(SDragGestureEventInfo& r) override {
        Add("drag update " + Pos(r.position));
        if (carry)
            CWidget::DragUpdate(r);
    }
    void DragEnd(SDragGestureEventInfo& r) override {
        Add("drag end on " + NameOf(r.dropTarget));
        // Empty when the drag ended over no target; the logged line then ends in "-".
        droppedOn = r.dropTarget;
        if (carry)
            CWidget::DragEnd(r);
    }
    void DragCancel(SDragGestureEventInfo& r) override { Add("drag cancel"); }
    // The four target hooks return true for whatever is dragged, and none of them calls the base
    // class.
    bool OnDragEnterTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo& r) override {
        Add("drop enter " + NameOf(d));
        return true;
    }
    bool OnDragOverTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo& r) override {
        Add("drop over " + NameOf(d));
        return true;
    }
    bool OnDragLeaveTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo& r) override {
        Add("drop leave " + NameOf(d));
        return true;
    }
    bool OnDragDropOnTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo& r) override {
        Add("drop " + NameOf(d));
        return true;
    }
    void GrabStart(SGrabGestureEventInfo& r) override { Add("grab start " + Pos(r.position)); }
    void GrabUpdate(SGrabGestureEventInfo& r) override {
        Add("grab update " + Pos(r.position));
        if (carry)
            CWidget::GrabUpdate(r);
    }
    void GrabEnd(SGrabGestureEventInfo& r) override {
        Add("grab end " + Pos(r.position));
        droppedOn = r.dropTarget;
        if (carry)
            CWidget::GrabEnd(r);
        // Set after the base handler, so the test's choice stands even if the base writes the
        // field.
        r.keepRaised = keepRaised;
    }
    void GrabCancel(SGrabGestureEventInfo& r) override { Add("grab cancel"); }
    void ZoomStart(SZoomGestureEventInfo& r) override { Add("zoom start " + Pos(r.position) + " " + Num(r.scale)); }
    void ZoomUpdate(SZoomGestureEventInfo& r) override { Add("zoom update " + Pos(r.position) + " " + Num(r.scale)); }
    void ZoomEnd(SZoomGestureEventInfo& r) override { Add("zoom end " + Pos(r.position) + " " + Num(r.scale)); }
    void ZoomCancel(SZoomGestureEventInfo& r) override { Add("zoom cancel"); }
    void RotateStart(SRotateGestureEventInfo& r) override {
        Add("rotate start " + Pos(r.position) + " " + Num(r.rotation));
    }
    void RotateUpdate(SRotateGestureEventInfo& r) override {
        Add("rotate update " + Pos(r.position) + " " + Num(r.rotation));
    }
    void RotateEnd(SRotateGestureEventInfo& r) override { Add("rotate end " + Num(r.rotation)); }
    void RotateCancel(SRotateGestureEventInfo& r) override { Add("rotate cancel"); }
    void GestureStart(SGestureEvent& r) override { Add("gesture began " + KindAt(r)); }
    void GestureUpdate(SGestureEvent& r) override { Add("gesture changed " + KindAt(r)); }
    void GestureEnd(SGestureEvent& r) override { Add("gesture ended " + KindAt(r)); }
    // Leaves out the position, unlike the other gesture lines.
    void GestureCancel(SGestureEvent& r) override { Add("gesture cancelled " + std::to_string(r.kind)); }
    // The downcast is valid for a flick alone, so the kind is checked first; other kinds log no
    // velocity.
    void GestureFired(SGestureEvent& r) override {
        std::string line = "gesture " + KindAt(r);
        if (r.kind == GESTURE_FLICK)
            line += " v " + Pos(static_cast<SFlickGestureEventInfo&>(r).velocity);
        Add(line);
    }

    std::set<int32_t> extraKinds;
    std::function<void()> onClick;
    // Copied into the event at each grab end; true keeps the widget held after the finger that
    // dragged it lifts.
    bool keepRaised = false;
    // Updates and ends also run the widget's own handlers, which move it
    // with the pointer.
    bool carry = false;
    // The drop target the last drag or grab ended on.
    std::weak_ptr<CWidget> droppedOn;

private:
    static std::string KindAt(const SGestureEvent& r) { return std::to_string(r.kind) + " " + Pos(r.position); }
    // The name and a space come first, so Lines("A ") finds the lines of one widget.
    void Add(const std::string& text) { Log().push_back(GetName() + " " + text); }
};

// A widget class of its own, for the filter's class rules.
class TPiece : public TButton {
    ORVEX_CLASS(TPiece, TButton)
};

// A scene object registered as an input listener.
class TListener : public CHierarchyObject {
    ORVEX_CLASS(TListener, CHierarchyObject)
public:
    void OnInputKeyDown(int32_t key, uint32_t modifiers) override {
        Add("key " + std::to_string(key) + " " + std::to_string(modifiers));
    }
    void OnInputKeyUp(int32_t key, uint32_t modifiers) override {
        Add("keyup " + std::to_string(key) + " " + std::to_string(modifiers));
    }
    void OnInputChar(uint32_t c) override { Add("char " + std::to_string(c)); }
    void OnInputButtonDown(std::shared_ptr<CWidget> w, const vec2& p, int32_t key, uint32_t) override {
        Add("down " + NameOf(w) + " " + std::to_string(key));
    }
    void OnInputButtonUp(std::shared_ptr<CWidget> w, const vec2& p, int32_t key, uint32_t) override {
        Add("up " + NameOf(w) + " " + std::to_string(key));
    }
    void OnInputClick(std::shared_ptr<CWidget> w, const vec2& p, int32_t key, uint32_t) override {
        Add("click " + NameOf(w) + " " + std::to_string(key));
    }
    // Silent unless a test asks for moves, as button events bring moves of their own that would
    // stand between the expected lines.
    void OnInputPointerMove(std::shared_ptr<CWidget> w, const vec2& p, uint32_t) override {
        if (logMoves)
            Add("move " + NameOf(w) + " " + Pos(p));
    }
    void OnInputTap(std::shared_ptr<CWidget> w, const vec2& p) override { Add("tap " + NameOf(w) + " " + Pos(p)); }
    void OnInputWheel(std::shared_ptr<CWidget> w, float notches, uint32_t) override {
        Add("wheel " + NameOf(w) + " " + Pos(vec2{notches, 0}));
    }
    void OnInputGestureBegan(std::shared_ptr<CWidget> w, const SGestureEvent& g) override {
        Add("gesture began " + NameOf(w) + " " + std::to_string(g.kind));
    }
    void OnInputGestureChanged(std::shared_ptr<CWidget> w, const SGestureEvent& g) override {
        if (logChanges)
            Add("gesture changed " + NameOf(w) + " " + std::to_string(g.kind) + Phase(g));
    }
    // The phase is added just when logChanges is on; otherwise the line stays plain, such as
    // "listener gesture ended A 1".
    void OnInputGestureEnded(std::shared_ptr<CWidget> w, const SGestureEvent& g) override {
        Add("gesture ended " + NameOf(w) + " " + std::to_string(g.kind) + (logChanges ? Phase(g) : ""));
    }
    void OnInputGestureCancelled(std::shared_ptr<CWidget> w, const SGestureEvent& g) override {
        Add("gesture cancelled " + NameOf(w) + " " + std::to_string(g.kind));
    }

    bool logMoves = false;
    // Changed gestures are logged too, grabs with their phase.
    bool logChanges = false;

private:
    // The cast to the grab record is valid for grabs alone, so other kinds get an empty text and
    // their line stays as it is.
    static std::string Phase(const SGestureEvent& g) {
        if (g.kind != GESTURE_GRAB)
            return "";
        return " phase " + std::to_string(static_cast<const SGrabGestureEventInfo&>(g).grabPhase) + " at " +
               Pos(g.position);
    }
    // Writes a fixed word and not the object's name, so two listeners cannot be told apart in the
    // log.
    void Add(const std::string& text) { Log().push_back("listener " + text); }
};

class InputFixture : public ::testing::Test {
protected:
    // The order matters: the classes must be registered before the hierarchy creates objects by
    // class name, and the input service, the factory and the published root must be in place
    // before CreateHierarchy runs.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        Log().clear();
        m_root.Services().input = input;
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // Remembered so that TearDown can put back the root that was there before.
        m_previous = SetEngineRoot(&m_root);
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        ASSERT_NE(hierarchy, nullptr);
    }
    // The update without a hierarchy comes while the widgets still exist, and the root stays
    // published until the hierarchy is unloaded. The log is cleared last, so lines written on the
    // way down do not reach the next test.
    void TearDown() override {
        input->Update(nullptr);
        hierarchy->Unload();
        hierarchy.reset();
        SetEngineRoot(m_previous);
        m_root.Services().input.reset();
        Log().clear();
    }

    // A widget of class cls covering (x, y) to (x + w, y + h).
    template <class T = TButton>
    std::shared_ptr<T> AddWidget(const std::string& name, float x, float y, float w, float h,
                                 const std::string& cls = "TButton",
                                 std::shared_ptr<IHierarchyObject> parent = nullptr) {
        // cls decides which class is created, T merely how it is returned. If the two do not fit,
        // the cast gives null and the expectation fails.
        auto widget = std::dynamic_pointer_cast<T>(
            hierarchy->CreateNamedObject(name, cls, parent ? parent : hierarchy->GetRoot()));
        EXPECT_NE(widget, nullptr) << name;
        // EXPECT_NE does not leave the function, so a null widget is skipped here and handed back
        // to the caller.
        if (widget) {
            widget->SetPosition(vec2{x, y});
            widget->SetWidth(w);
            widget->SetHeight(h);
        }
        return widget;
    }
    // With the default empty set the listener still hears of taps, drags and grabs.
    std::shared_ptr<TListener> AddListener(const std::set<int32_t>& kinds = {}) {
        auto listener = std::dynamic_pointer_cast<TListener>(
            hierarchy->CreateNamedObject("Listener", "TListener", hierarchy->GetRoot()));
        Manager().AddListener(listener, kinds);
        return listener;
    }

    CLorq& Root() { return m_root; }
    CLowLevelInput& Queue() { return *input->GetQueue(); }
    CWidgetsInputManager& Manager() { return *input->GetWidgetsInputManager(); }
    // Events queued since the last call are delivered here and not before.
    void Frame() { input->Update(hierarchy); }
    // Queues both events without a frame, so nothing arrives until Frame() is called, and both
    // then fall into the same one.
    void Click(const vec2& p, int32_t button = 0) {
        Queue().OnButtonDown(p, button, 0);
        Queue().OnButtonUp(p, button, 0);
    }
    // The log lines that begin with the prefix.
    static std::vector<std::string> Lines(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : Log()) {
            // A line shorter than the prefix does not match.
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // Made anew for each test, because the test framework builds a fixture object per test, and
    // ready before SetUp puts it into the root's services.
    std::shared_ptr<CNewInput> input = CNewInput::Create();
    std::shared_ptr<CHierarchy> hierarchy;

private:
    // Declared after input and hierarchy, and so destroyed before them.
    CLorq m_root;
    CLorq* m_previous = nullptr;
};

} // namespace InputTest
