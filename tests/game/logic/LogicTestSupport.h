// Fixture of the action and condition tests: a published engine root, a
// real hierarchy whose objects are created by class name, and recording
// actions, conditions and event owners.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemBox.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"
#include "game/objects/LogicObject.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LogicTest {

using namespace Orvex;

using Strings = std::vector<std::string>;

// What recording actions and conditions did, in order.
inline Strings& Journal() {
    static Strings journal;
    return journal;
}

// A logic object whose class declares the events "OnClick" and "OnUse".
class TLogicOwner : public CLogicObject {
    ORVEX_CLASS(TLogicOwner, CLogicObject)
};

// A widget that is no logic object; "No Input" is a plain switch here.
class TPlainWidget : public CWidget {
    ORVEX_CLASS(TPlainWidget, CWidget)
public:
    bool IsNoInput() const override { return noInput; }
    bool noInput = false;
};

// An action that records its body, its availability and its probe.
class TRecordingAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TRecordingAction, CActionLogic)
public:
    bool DoAction() override {
        Journal().push_back("do " + GetName());
        return answer;
    }
    bool IsAvailable() override {
        Journal().push_back("available " + GetName());
        return counts || CActionLogic::IsAvailable();
    }
    bool Probe() override {
        Journal().push_back("probe " + GetName());
        return probeAnswer;
    }
    bool answer = true;
    bool counts = false;
    bool probeAnswer = true;
};

// A condition whose test is a switch; it records each evaluation.
class TRecordingCondition : public CCondition {
    ORVEX_LOGIC_CLASS(TRecordingCondition, CCondition)
public:
    bool Evaluate() override {
        Journal().push_back("check " + GetName());
        return holds;
    }
    bool holds = true;
};

class LogicFixture : public OrvexTest::HierarchyFixture {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        Journal().clear();
        m_hierarchy = NewHierarchy();
        ASSERT_TRUE(m_hierarchy);
        m_hierarchy->SetName("Cellar");
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
    }
    void TearDown() override {
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
        HierarchyFixture::TearDown();
    }

    static void SetInt(const std::shared_ptr<CRttiClass>& object, const std::string& name, int32_t value) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
        ASSERT_TRUE(property) << name;
        ASSERT_TRUE(property->SetInt(value)) << name;
    }
    static void SetString(const std::shared_ptr<CRttiClass>& object, const std::string& name,
                          const std::string& value) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
        ASSERT_TRUE(property) << name;
        ASSERT_TRUE(property->SetString(value)) << name;
    }
};

} // namespace LogicTest
