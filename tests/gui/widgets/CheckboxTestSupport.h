// Check boxes and radio groups over the button fixture. Their action lists
// hold recording actions of a registered class, so that they survive a
// save and load of the hierarchy ("<widget> <list> action" in the log);
// the members are collected when the hierarchy loads.
#pragma once

#include "ButtonTestSupport.h"

#include "gui/widgets/Checkbox.h"
#include "gui/widgets/RadioGroup.h"
#include "gui/widgets/ToggleButton.h"

namespace WidgetTest {

// A recording action that is saved with its owner's name.
class TListAction : public CActionLogic {
    ORVEX_CLASS(TListAction, CActionLogic)
public:
    bool DoAction() override {
        Log().push_back(owner + " action");
        return true;
    }
    std::string owner;
};

class CheckboxFixture : public ButtonFixture {
public:
    // A watched widget of the class at (x, y), 100 x 40, with a recording
    // action in each of the lists.
    template <class T>
    std::shared_ptr<T> AddMember(const std::string& name, const std::string& cls, float x, float y,
                                 const std::vector<std::string>& lists,
                                 const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto widget = Add<T>(name, x, y, 100.0f, 40.0f, parent, cls);
        if (!widget)
            return widget;
        Watch(widget);
        AddLists(widget, lists);
        return widget;
    }
    std::shared_ptr<CCheckbox> AddBox(const std::string& name, float x, float y,
                                      const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return AddMember<CCheckbox>(name, "CCheckbox", x, y, {"OnCheck", "OnUncheck"}, parent);
    }
    std::shared_ptr<CToggleButton> AddToggle(const std::string& name, float x, float y,
                                             const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return AddMember<CToggleButton>(name, "CToggleButton", x, y, {"OnPressedIn", "OnPressedOut"}, parent);
    }
    // A group covering (0, 0) to (600, 600) with a recording
    // "OnSelectionChanged" list.
    std::shared_ptr<CRadioGroup> AddGroup(const std::string& name) {
        auto group = Add<CRadioGroup>(name, 0.0f, 0.0f, 600.0f, 600.0f, nullptr, "CRadioGroup");
        if (group)
            AddLists(group, {"OnSelectionChanged"});
        return group;
    }
    void AddLists(const std::shared_ptr<CWidget>& widget, const std::vector<std::string>& lists) {
        for (const std::string& list : lists) {
            auto action = std::dynamic_pointer_cast<TListAction>(
                hierarchy->CreateNamedObject(list + "_record", "TListAction", widget));
            ASSERT_NE(action, nullptr);
            action->owner = widget->GetName() + " " + list;
        }
    }
    // Pointer over the point, a press and release of the button there.
    void ClickAt(const vec2& p, int32_t mouseButton = 0) {
        Queue().OnMove(p, 0);
        Queue().OnButtonDown(p, mouseButton, 0);
        Queue().OnButtonUp(p, mouseButton, 0);
        Frame();
    }
    // The object of that name anywhere below the root.
    template <class T>
    std::shared_ptr<T> Named(const std::string& name) {
        return std::dynamic_pointer_cast<T>(FindBelow(hierarchy->GetRoot(), name));
    }
    static std::shared_ptr<IHierarchyObject> FindBelow(const std::shared_ptr<IHierarchyObject>& object,
                                                       const std::string& name) {
        if (!object)
            return nullptr;
        if (object->GetName() == name)
            return object;
        for (int i = 0; i < object->GetChildCount(); ++i) {
            if (auto found = FindBelow(object->GetChild(i), name))
                return found;
        }
        return nullptr;
    }
    // The log lines of the events of check boxes and toggle buttons and the
    // lists' actions.
    static Lines StateEvents() {
        Lines lines;
        for (const std::string& line : Log()) {
            if (line.find(" OnMouse") == std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
};

} // namespace WidgetTest
