// Progress controllers in a real hierarchy: durations, the colour blend
// with its clamp, the scenario seek and the switches at the ends.
#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "game/objects/ProgressController.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/HierarchySwitcher.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// Drives progress controllers inside a live hierarchy that belongs to an engine root local to the
// fixture. The tests make controllers and targets by registered class name, set their members
// directly, call SetProgress with a fraction and then read the effect off the target, scenario or
// switcher. SetUp installs the local root before building the hierarchy, and TearDown unloads the
// hierarchy before putting the earlier root back.
class ProgressControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        // The factory builds a concrete CHierarchy, which the cast of CreateHierarchy's result
        // below relies on.
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_h->SetName("scene");
    }
    void TearDown() override {
        m_h->Unload();
        // m_root dies with the fixture, so leaving it installed would leave a dangling engine root
        // behind for the next test.
        SetEngineRoot(m_previous);
    }
    // Without a parent the object goes under the hierarchy root. A failed creation or a class that
    // is not a T is recorded with the class name but does not stop the test, and null is returned.
    template <class T>
    std::shared_ptr<T> Create(const std::string& name, const std::string& cls,
                              std::shared_ptr<IHierarchyObject> parent = nullptr) {
        auto object = std::dynamic_pointer_cast<T>(m_h->CreateNamedObject(name, cls, parent ? parent : m_h->GetRoot()));
        EXPECT_TRUE(object) << cls;
        return object;
    }

    // Declared before m_h, so it is destroyed after the fixture's hierarchy pointer is released.
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_h;
};

TEST_F(ProgressControllerTest, BaseAndDefaults) {
    auto base = Create<CProgressControler>("Base", "CProgressControler");
    EXPECT_FLOAT_EQ(base->GetDuration(), 1.0f);
    EXPECT_TRUE(base->m_active);
    base->SetProgress(0.5f, base);
    auto tint = Create<CColorProgressControler>("Tint", "CColorProgressControler");
    EXPECT_FLOAT_EQ(tint->GetDuration(), 1.0f);
    EXPECT_EQ(tint->m_start, (color{1, 1, 1, 1}));
    EXPECT_EQ(tint->m_end, (color{1, 1, 1, 1}));
    tint->m_time = 2.5f;
    EXPECT_FLOAT_EQ(tint->GetDuration(), 2.5f);
    EXPECT_FLOAT_EQ(Create<CHierarchySwitchController>("Switch", "CHierarchySwitchController")->GetDuration(), 0.0f);
    for (const char* cls : {"CScenarioProgressControler", "CColorProgressControler", "CHierarchySwitchController"})
        EXPECT_TRUE(Create<CProgressControler>(std::string("P") + cls, cls)->FindProperty("Active", "")) << cls;
}

TEST_F(ProgressControllerTest, ColourBlendsPerComponentWithTheFractionClamped) {
    auto tint = Create<CColorProgressControler>("Tint", "CColorProgressControler");
    tint->m_start = color{1, 0, 0, 1};
    tint->m_end = color{0, 0, 1, 0};
    auto target = Create<CHierarchyObject2D>("Target", "CHierarchyObject2D");
    // Each component is start + (end - start) * fraction: at 0.25 red falls from 1 to 0.75 and
    // blue rises from 0 to 0.25. 1.5 counts as 1 and -3 as 0. The -3 case follows one that left
    // the target at the end colour, so it also shows that the blend ignores the target's current
    // colour.
    const std::vector<std::pair<float, color>> cases = {
        {0.25f, {0.75f, 0, 0.25f, 0.75f}}, {1.5f, {0, 0, 1, 0}}, {-3.0f, {1, 0, 0, 1}}, {0.5f, {0.5f, 0, 0.5f, 0.5f}}};
    for (const auto& [fraction, expected] : cases) {
        tint->SetProgress(fraction, target);
        EXPECT_EQ(target->GetColor(), expected) << fraction;
    }
    // A target that is no 2D object, or none, is left alone.
    tint->SetProgress(1.0f, Create<CHierarchyObject>("Plain", "CHierarchyObject"));
    tint->SetProgress(1.0f, nullptr);
}

TEST_F(ProgressControllerTest, ScenarioIsSeekedToTheFractionOfItsLength) {
    auto controller = Create<CScenarioProgressControler>("Controller", "CScenarioProgressControler");
    // With no scenario assigned the length is 0 and a seek must be harmless.
    EXPECT_FLOAT_EQ(controller->GetDuration(), 0.0f);
    controller->SetProgress(0.5f, nullptr);

    auto target = Create<CHierarchyObject2D>("Target", "CHierarchyObject2D");
    auto scenario = Create<CScenario>("Scenario", "CScenario");
    auto track = Create<CTrack>("Track", "CTrack", scenario);
    track->m_object = target;
    track->m_property = "Width";
    // Pairs of time and value: Width runs from 0 to 10 over 2 units of time.
    const std::vector<std::pair<float, float>> keys = {{0.0f, 0.0f}, {2.0f, 10.0f}};
    for (size_t i = 0; i < keys.size(); ++i) {
        auto key = Create<CKey>("Key" + std::to_string(i), "CKeyFloat", track);
        key->SetTime(keys[i].first);
        RttiCast<CKeyBaseFloat>(key)->m_value = keys[i].second;
    }
    // Called once the keys are in place, since the last key's time, 2, is the length expected
    // below.
    scenario->UpdateDuration();
    controller->m_scenario = scenario;
    EXPECT_FLOAT_EQ(controller->GetDuration(), 2.0f);
    // 0.25 of length 2 is time 0.5, a quarter of the way between the keys, hence width 2.5. The
    // target argument can be null because the track holds the object it animates.
    controller->SetProgress(0.25f, nullptr);
    EXPECT_FLOAT_EQ(scenario->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(target->GetWidth(), 2.5f);
    EXPECT_FALSE(scenario->IsPlaying());
    // Fractions outside 0 to 1 end on the first or last key's value.
    controller->SetProgress(-1.0f, nullptr);
    EXPECT_FLOAT_EQ(target->GetWidth(), 0.0f);
    controller->SetProgress(7.0f, nullptr);
    EXPECT_FLOAT_EQ(target->GetWidth(), 10.0f);
}

TEST_F(ProgressControllerTest, SwitchControllerSwitchesOnlyAtTheEnds) {
    auto controller = Create<CHierarchySwitchController>("Controller", "CHierarchySwitchController");
    // Without switchers nothing happens.
    for (float fraction : {0.0f, 1.0f})
        controller->SetProgress(fraction, nullptr);
    // The two flags are the expected IsActive results of the back and map switchers.
    struct Case {
        float fraction;
        bool back, map;
    };
    for (const Case& c : {Case{0.0f, true, false}, Case{-0.5f, true, false}, Case{0.5f, false, false},
                          Case{1.0f, false, true}, Case{2.0f, false, true}}) {
        // A fresh pair for each case, so a switcher activated by an earlier fraction cannot affect
        // this result.
        auto back = Create<CHierarchySwitcher>("Back", "CHierarchySwitcher");
        auto map = Create<CHierarchySwitcher>("Map", "CHierarchySwitcher");
        controller->m_backSwitcher = back;
        controller->m_mapSwitcher = map;
        controller->SetProgress(c.fraction, nullptr);
        EXPECT_EQ(back->IsActive(), c.back) << c.fraction;
        EXPECT_EQ(map->IsActive(), c.map) << c.fraction;
        m_h->GetRoot()->RemoveChild(back);
        m_h->GetRoot()->RemoveChild(map);
    }
}

} // namespace
} // namespace Orvex
