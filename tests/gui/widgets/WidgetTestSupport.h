// A published engine root with the real input service and a hierarchy whose
// widgets are created by class name. Every trigger of a watched widget is
// connected to a recorder object named after the event, and "OnClick" lists
// hold recording actions, so the log shows the events in the order they were
// fired: "<widget> <event>", "<widget> OnClick x,y", "<widget> action".
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"
#include "game/logic/ActionLogic.h"
#include "gui/widgets/Widget.h"
#include "gui/widgets/WidgetInputEvents.h"
#include "input/ILowLevelInputSource.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace WidgetTest {

using namespace Orvex;
using Lines = std::vector<std::string>;

inline Lines& Log() {
    static Lines log;
    return log;
}

inline std::string Pos(const vec2& p) {
    char text[48];
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

inline std::string NameOf(const std::shared_ptr<CRttiClass>& object) {
    auto scene = std::dynamic_pointer_cast<CHierarchyObject>(object);
    return scene ? scene->GetName() : "-";
}

// Connected to one event of watched widgets (its name is the event's).
class TRecorder : public CHierarchyObject {
    ORVEX_CLASS(TRecorder, CHierarchyObject)
public:
    void Heard(const SEventCallInfo& info) { Log().push_back(NameOf(info.sender) + " " + GetName()); }
    void HeardPoint(const SEventCallInfo& info, vec2 point) {
        Log().push_back(NameOf(info.sender) + " " + GetName() + " " + Pos(point));
    }
    void HeardState(const SEventCallInfo& info, bool state) {
        Log().push_back(NameOf(info.sender) + " " + GetName() + (state ? " true" : " false"));
    }
    // Drag and grab events: the layer and place the widget has when the
    // event fires (its handler ran first).
    void HeardDrag(const SEventCallInfo& info, SDragGestureEventInfo* record) { HeardCarry(info); }
    void HeardGrab(const SEventCallInfo& info, SGrabGestureEventInfo* record) { HeardCarry(info); }

private:
    void HeardCarry(const SEventCallInfo& info) {
        auto widget = std::dynamic_pointer_cast<CWidget>(info.sender);
        Log().push_back(NameOf(info.sender) + " " + GetName() + " layer " +
                        std::to_string(widget ? widget->GetLayer() : -1) + " at " +
                        Pos(widget ? widget->GetPosition() : vec2{}));
    }
};

// A widget that also logs what reaches it without an event: keys,
// characters, drop-target calls, gestures of other kinds and property
// notices; its gesture kinds are set by the test.
class TLogWidget : public CWidget {
    ORVEX_CLASS(TLogWidget, CWidget)
public:
    void OnKeyDown(const SKeyEventRecord& e) override { Add("key " + std::to_string(e.key)); }
    void OnKeyUp(const SKeyEventRecord& e) override { Add("keyup " + std::to_string(e.key)); }
    void OnCharacter(const SCharEventRecord& e) override { Add("char " + std::to_string(e.character)); }
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override {
        CWidget::RegisterGestureKinds(kinds);
        kinds.insert(extraKinds.begin(), extraKinds.end());
    }
    bool OnDragEnterTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo&) override {
        return Add("target enter " + NameOf(d));
    }
    bool OnDragOverTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo&) override {
        return Add("target over " + NameOf(d));
    }
    bool OnDragLeaveTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo&) override {
        return Add("target leave " + NameOf(d));
    }
    bool OnDragDropOnTarget(const std::shared_ptr<CWidget>& d, SDragGestureEventInfo&) override {
        return Add("target drop " + NameOf(d));
    }
    void DoGestureStart(SGestureEvent& r) override { Add("gesture start " + std::to_string(r.kind)); }
    void DoGestureEnd(SGestureEvent& r) override { Add("gesture end " + std::to_string(r.kind)); }
    void DoGestureFired(SGestureEvent& r) override { Add("gesture fired " + std::to_string(r.kind)); }
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        Add("changed " + (property ? property->GetName() : std::string("?")));
        CWidget::OnPropertyChanged(property);
    }

    std::set<int32_t> extraKinds;

private:
    bool Add(const std::string& text) {
        Log().push_back(GetName() + " " + text);
        return true;
    }
};

// The action of an "OnClick" list. Actions run their body through Fire;
// the recording body is whichever the action base lets a subclass replace.
template <class Base>
class TActionBody : public Base {
public:
    bool DoAction() override { return Record(); }
    bool Record() {
        Log().push_back(owner + " action");
        return true;
    }
    std::string owner;
};
template <class Base>
class TActionFire : public Base {
public:
    bool Fire() override { return Record(); }
    bool Record() {
        Log().push_back(owner + " action");
        return true;
    }
    std::string owner;
};
template <class A>
constexpr bool kActionsHaveBody = requires(A& action) {
    action.DoAction();
};
using TRecordingAction =
    std::conditional_t<kActionsHaveBody<CActionLogic>, TActionBody<CActionLogic>, TActionFire<CActionLogic>>;

// A platform source that reports a screen size and resolution.
class TSource : public ILowLevelInputSource {
public:
    void SetSink(const std::shared_ptr<ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return INPUT_CAP_POINTER; }
    void UpdatePointerPresence() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return vec2{}; }
    bool OpenAuxiliaryInput() override { return false; }
    void CloseAuxiliaryInput() override {}
    bool IsPointInClient(const vec2&) override { return true; }
    bool IsCursorOverWindow() override { return true; }
    vec2 GetClientSize() override { return size; }
    float GetDpi() override { return dpi; }

    vec2 size{1024.0f, 768.0f};
    float dpi = 96.0f;
};

// The helpers are public: table cases drive the fixture from outside.
class WidgetFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        Log().clear();
        m_root.Services().input = input;
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        ASSERT_NE(hierarchy, nullptr);
        m_recorders = hierarchy->CreateNamedObject("Recorders", "CHierarchyObject", hierarchy->GetRoot());
        ASSERT_NE(m_recorders, nullptr);
    }
    void TearDown() override {
        input->Update(nullptr);
        hierarchy->Unload();
        hierarchy.reset();
        SetEngineRoot(m_previous);
        m_root.Services().input.reset();
        Log().clear();
    }

    // A widget of the class covering (x, y) to (x + w, y + h) in its
    // parent's space (the root's when none is given).
    template <class T = CWidget>
    std::shared_ptr<T> Add(const std::string& name, float x, float y, float w, float h,
                           const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                           const std::string& cls = "CWidget") {
        auto widget = std::dynamic_pointer_cast<T>(
            hierarchy->CreateNamedObject(name, cls, parent ? parent : hierarchy->GetRoot()));
        EXPECT_NE(widget, nullptr) << name;
        if (widget) {
            widget->SetPosition(vec2{x, y});
            widget->SetWidth(w);
            widget->SetHeight(h);
        }
        return widget;
    }
    std::shared_ptr<TLogWidget> AddLogged(const std::string& name, float x, float y, float w, float h,
                                          const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return Add<TLogWidget>(name, x, y, w, h, parent, "TLogWidget");
    }

    // Connects every event of the widget's class to its recorder and gives
    // the widget a recording action in its "OnClick" list.
    void Watch(const std::shared_ptr<CWidget>& widget) {
        const std::shared_ptr<CClassTypeInfo>& cls = widget->GetTypeInfo();
        for (int i = 0; i < cls->GetTriggerCount(); ++i) {
            const std::string& event = cls->GetTrigger(i)->GetName();
            std::shared_ptr<IHierarchyObject> recorder = m_recorders->FindChild(event);
            if (!recorder)
                recorder = hierarchy->CreateNamedObject(event, "TRecorder", m_recorders);
            std::string method = "Heard";
            if (event == "OnClick")
                method = "HeardPoint";
            else if (event == "OnCheckboxToggled")
                method = "HeardState";
            else if (event.rfind("OnDrag", 0) == 0)
                method = "HeardDrag";
            else if (event.rfind("OnGrab", 0) == 0)
                method = "HeardGrab";
            EXPECT_TRUE(widget->ConnectTrigger(event, recorder, method)) << event;
        }
        auto action = std::make_shared<TRecordingAction>();
        action->owner = widget->GetName();
        action->SetNameSilently("OnClick_record");
        widget->AddChild(action);
        action->SetParent(widget);
    }

    CLorq& Root() { return m_root; }
    CLowLevelInput& Queue() { return *input->GetQueue(); }
    CWidgetsInputManager& Manager() { return *input->GetWidgetsInputManager(); }
    void Frame() { input->Update(hierarchy); }
    void Click(const vec2& p, int32_t button = 0) {
        Queue().OnButtonDown(p, button, 0);
        Queue().OnButtonUp(p, button, 0);
    }
    // A tap of a touch contact on the widget under the point.
    void Tap(const vec2& p) {
        Frame();
        Manager().BeginSequence(p, false);
        Manager().OnGesture(CWidgetsInputManager::kTouchSequence, p);
        Manager().EndSequence(CWidgetsInputManager::kTouchSequence);
    }
    std::shared_ptr<CWidget> PickAt(const vec2& p) {
        return std::dynamic_pointer_cast<CWidget>(hierarchy->Pick(p, false));
    }

    std::shared_ptr<CNewInput> input = CNewInput::Create();
    std::shared_ptr<CHierarchy> hierarchy;

private:
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<IHierarchyObject> m_recorders;
};

} // namespace WidgetTest
