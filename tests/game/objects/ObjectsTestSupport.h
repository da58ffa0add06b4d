// Fixture of the game-object tests: a published engine root, real
// hierarchies whose objects are created by class name, and recording
// actions, conditions and trigger targets that write one journal.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ObjectsTest {

using namespace Orvex;
using Strings = std::vector<std::string>;

inline Strings& Journal() {
    static Strings journal;
    return journal;
}

// Writes its name without the list's prefix (what follows the first "_")
// when its body runs; "answer" is what the body reports.
class TJournalAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TJournalAction, CActionLogic)
public:
    bool DoAction() override {
        const std::string& name = GetName();
        const size_t separator = name.find('_');
        Journal().push_back(separator == std::string::npos ? name : name.substr(separator + 1));
        return answer;
    }
    bool answer = true;
};

// A condition that holds while "holds" is set.
class TSwitchCondition : public CCondition {
    ORVEX_LOGIC_CLASS(TSwitchCondition, CCondition)
public:
    bool Evaluate() override { return holds; }
    bool holds = true;
};

// Script methods that write the widget events connected to them.
class TEventTarget : public CHierarchyObject {
    ORVEX_CLASS(TEventTarget, CHierarchyObject)
public:
    void MouseClick() { Journal().push_back("OnMouseClick"); }
    void MouseLeftClick() { Journal().push_back("OnMouseLeftClick"); }
    void MouseRightClick() { Journal().push_back("OnMouseRightClick"); }
    void Click() { Journal().push_back("OnClick"); }
};

class ObjectsFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        Journal().clear();
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_hierarchy = NewHierarchy();
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
    }
    void TearDown() override {
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->Unload();
        m_hierarchies.clear();
        m_hierarchy.reset();
        SetEngineRoot(m_previous);
    }

    std::shared_ptr<CHierarchy> NewHierarchy(bool editor = false) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        EXPECT_TRUE(hierarchy);
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }

    // A new object of the class, by name, under parent (the root when empty).
    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return MakeIn<T>(*m_hierarchy, className, name, parent);
    }
    template <class T = CHierarchyObject>
    static std::shared_ptr<T> MakeIn(CHierarchy& hierarchy, const std::string& className, const std::string& name,
                                     const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        std::shared_ptr<IHierarchyObject> object =
            hierarchy.CreateNamedObject(name, className, parent ? parent : hierarchy.GetRoot());
        EXPECT_TRUE(object) << className << " " << name;
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
        EXPECT_TRUE(typed) << className << " " << name;
        return typed;
    }
    // A journal action in the owner's event list (named "<event>_<name>").
    std::shared_ptr<TJournalAction> AddAction(const std::shared_ptr<IHierarchyObject>& owner,
                                              const std::string& event, const std::string& name = std::string()) {
        return Make<TJournalAction>("TJournalAction", event + "_" + (name.empty() ? event : name), owner);
    }
    // Makes the action's "Conditions" one switch condition that holds or not.
    void Guard(const std::shared_ptr<TJournalAction>& action, bool holds) {
        auto condition = Make<TSwitchCondition>("TSwitchCondition", "Conditions_Switch", action);
        condition->holds = holds;
    }

    static std::shared_ptr<IProperty> Property(const std::shared_ptr<CRttiClass>& object, const std::string& name,
                                               const std::string& group = std::string()) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, group);
        EXPECT_TRUE(property) << name;
        return property;
    }
    static bool GetBool(const std::shared_ptr<CRttiClass>& object, const std::string& name) {
        bool value = false;
        if (auto property = Property(object, name))
            property->GetBool(value);
        return value;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
};

} // namespace ObjectsTest
