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
#include "scene/hierarchy/HierarchyFixture.h"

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
// when its body runs; "answer" is what the body reports, "counts" what it
// answers a probe.
class TJournalAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TJournalAction, CActionLogic)
public:
    bool DoAction() override {
        const std::string& name = GetName();
        const size_t separator = name.find('_');
        Journal().push_back(separator == std::string::npos ? name : name.substr(separator + 1));
        return answer;
    }
    // In probe mode a counting action reports that an action would fire.
    bool IsAvailable() override { return counts || CActionLogic::IsAvailable(); }
    bool answer = true;
    bool counts = false;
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

class ObjectsFixture : public OrvexTest::HierarchyFixture {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        Journal().clear();
        m_hierarchy = NewHierarchy();
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
    }
    void TearDown() override {
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
        HierarchyFixture::TearDown();
    }

    // A journal action in the owner's event list (named "<event>_<name>").
    std::shared_ptr<TJournalAction> AddAction(const std::shared_ptr<IHierarchyObject>& owner, const std::string& event,
                                              const std::string& name = std::string()) {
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
};

} // namespace ObjectsTest
