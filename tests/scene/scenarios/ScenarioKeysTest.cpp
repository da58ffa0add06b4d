// Aiming a scenario's motion: the first and the last key holding a 2-D
// value on the first track take the new value; other keys and tracks keep
// theirs; a scenario without such a key answers false. A start or end point
// aims the first or last vec2 action of the first track as well.
#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Action.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/ScenarioKeys.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

// A published engine root and a hierarchy to make scenarios in.
class ScenarioKeysTest : public ::testing::Test {
protected:
    // Objects here are made by class name, so type registration has to be complete first. The root
    // published before is kept for TearDown to put back, and the hierarchy gets its own pointer
    // before its root object is created.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        previous = SetEngineRoot(&root);
        hierarchy->SetSelf(hierarchy);
        hierarchy->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    }
    // The hierarchy is unloaded while this test's engine root is still published. Restoring the
    // earlier root afterwards keeps the global pointer from outliving the member it refers to.
    void TearDown() override {
        hierarchy->Unload();
        SetEngineRoot(previous);
    }

    // Declared before the hierarchy, so it is destroyed after it: members go in reverse order of
    // declaration.
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> hierarchy = std::make_shared<CHierarchy>(false);
};

TEST_F(ScenarioKeysTest, TheFirstAndLastTwoDimensionalKeysOfTheFirstTrackAreAimed) {
    // A null parent stands for the hierarchy's root, which is where the scenario itself goes.
    auto make = [&](const std::string& name, const std::string& cls, const std::shared_ptr<IHierarchyObject>& parent) {
        return hierarchy->CreateNamedObject(name, cls, parent ? parent : hierarchy->GetRoot());
    };
    auto scenario = SceneCast<CScenario>(make("Fly", "CScenario", nullptr));
    ASSERT_NE(scenario, nullptr);
    // The two refusals are checked while the scenario is being built up: first without a track,
    // then with two tracks that hold no keys.
    EXPECT_FALSE(SetScenarioFirstKey(*scenario, vec2{1, 1})) << "no track";
    auto first = SceneCast<CTrack>(make("First", "CTrack", scenario));
    auto second = SceneCast<CTrack>(make("Second", "CTrack", scenario));
    EXPECT_FALSE(SetScenarioLastKey(*scenario, vec2{1, 1})) << "no key";
    // No key is given a time, so the indexes read below follow the order of creation: Alpha 0, A
    // 1, B 2, C 3. The float key at index 0 has to be passed over, which makes A the first key to
    // aim.
    make("Alpha", "CKeyFloat", first);
    for (const char* name : {"A", "B", "C"})
        make(name, "CKeyVec2", first);
    make("Other", "CKeyVec2", second);
    EXPECT_TRUE(SetScenarioFirstKey(*scenario, vec2{1, 2}));
    EXPECT_TRUE(SetScenarioLastKey(*scenario, vec2{3, 4}));
    vec2 value;
    ASSERT_TRUE(first->GetKeyVec2(1, value));
    EXPECT_EQ(value, (vec2{1, 2}));
    ASSERT_TRUE(first->GetKeyVec2(2, value));
    EXPECT_EQ(value, (vec2{0, 0})) << "the middle key keeps its value";
    ASSERT_TRUE(first->GetKeyVec2(3, value));
    EXPECT_EQ(value, (vec2{3, 4}));
    ASSERT_TRUE(second->GetKeyVec2(0, value));
    EXPECT_EQ(value, (vec2{0, 0})) << "other tracks keep theirs";
}

TEST_F(ScenarioKeysTest, AWholeMotionIsAimedWithItsMiddleKeysMappedAndNeedsTwoKeys) {
    auto scenario = SceneCast<CScenario>(hierarchy->CreateNamedObject("Fly", "CScenario", hierarchy->GetRoot()));
    auto track = SceneCast<CTrack>(hierarchy->CreateNamedObject("Move", "CTrack", scenario));
    // Applied to the middle keys only. The two end keys take the given points as they are, without
    // passing through this mapping.
    auto doubled = [](const vec2& v) { return vec2{v.x * 2.0f, v.y * 2.0f}; };
    auto key = [&](const char* name, const vec2& value) {
        auto made = SceneCast<CKeyVec2>(hierarchy->CreateNamedObject(name, "CKeyVec2", track));
        made->SetValue(value);
    };
    key("A", vec2{5, 5});
    // A single key would be first and last at once, so the call refuses and must not have written
    // either point by then.
    EXPECT_FALSE(AimScenarioMotion(*scenario, vec2{1, 1}, vec2{9, 9}, doubled)) << "one key";
    vec2 value;
    ASSERT_TRUE(track->GetKeyVec2(0, value));
    EXPECT_EQ(value, (vec2{5, 5})) << "left as it was";
    key("B", vec2{3, 4});
    key("C", vec2{-1, 2});
    key("D", vec2{7, 7});
    EXPECT_TRUE(AimScenarioMotion(*scenario, vec2{1, 1}, vec2{9, 9}, doubled));
    // B {3, 4} doubles to {6, 8} and C {-1, 2} to {-2, 4}. A and D become the given points, not
    // their own doubles {10, 10} and {14, 14}.
    const vec2 expected[] = {{1, 1}, {6, 8}, {-2, 4}, {9, 9}};
    for (unsigned i = 0; i < 4; ++i) {
        ASSERT_TRUE(track->GetKeyVec2(i, value));
        EXPECT_EQ(value, expected[i]) << i;
    }
}

TEST_F(ScenarioKeysTest, StartAndEndPointsAimTheFirstAndLastVec2ActionsAndKeys) {
    auto make = [&](const std::string& name, const std::string& cls, const std::shared_ptr<IHierarchyObject>& parent) {
        return hierarchy->CreateNamedObject(name, cls, parent);
    };
    auto scenario = SceneCast<CScenario>(make("Fly", "CScenario", hierarchy->GetRoot()));
    EXPECT_FALSE(SetScenarioStartPoint(*scenario, vec2{1, 1})) << "no track";
    auto track = SceneCast<CTrack>(make("Move", "CTrack", scenario));
    auto other = SceneCast<CTrack>(make("Other", "CTrack", scenario));
    auto otherMove = SceneCast<CActionVec2>(make("OtherMove", "CActionVec2", other));
    // The second track already holds a vec2 action, yet the call fails: only the first track is
    // searched.
    EXPECT_FALSE(SetScenarioEndPoint(*scenario, vec2{1, 1})) << "neither action nor key on the first track";

    // Actions alone: the first and the last vec2 action, each to capture
    // its start again; a float action and the middle one are left alone.
    make("Fade", "CActionFloat", track);
    auto first = SceneCast<CActionVec2>(make("A", "CActionVec2", track));
    // The Sin variant is held through a CActionVec2 pointer as well. It counts as a vec2 action
    // but stays untouched because it lies between the other two.
    auto middle = SceneCast<CActionVec2>(make("B", "CActionVec2Sin", track));
    auto last = SceneCast<CActionVec2>(make("C", "CActionVec2", track));
    ASSERT_TRUE(first && middle && last && otherMove);
    // The flag is raised by hand so that the checks below can tell an aimed action, whose flag is
    // cleared, from one left alone, whose flag stays true.
    for (const auto& action : {first, middle, last})
        action->m_initialized = true;
    EXPECT_TRUE(SetScenarioStartPoint(*scenario, vec2{1, 2}));
    EXPECT_TRUE(SetScenarioEndPoint(*scenario, vec2{3, 4}));
    EXPECT_EQ(first->m_position, (vec2{1, 2}));
    EXPECT_FALSE(first->m_initialized);
    EXPECT_EQ(last->m_position, (vec2{3, 4}));
    EXPECT_FALSE(last->m_initialized);
    EXPECT_EQ(middle->m_position, (vec2{0, 0}));
    EXPECT_TRUE(middle->m_initialized);
    EXPECT_EQ(otherMove->m_position, (vec2{0, 0})) << "other tracks keep theirs";

    // Keys beside them take the points too.
    for (const char* name : {"K1", "K2"})
        make(name, "CKeyVec2", track);
    // One call now writes both an action and a key; finding an action does not end the search
    // before the keys are reached.
    EXPECT_TRUE(SetScenarioStartPoint(*scenario, vec2{5, 6}));
    EXPECT_TRUE(SetScenarioEndPoint(*scenario, vec2{7, 8}));
    vec2 value;
    // Actions do not take up key indexes: K1 is key 0 although four actions were added to the
    // track before it.
    ASSERT_TRUE(track->GetKeyVec2(0, value));
    EXPECT_EQ(value, (vec2{5, 6}));
    ASSERT_TRUE(track->GetKeyVec2(1, value));
    EXPECT_EQ(value, (vec2{7, 8}));
    EXPECT_EQ(first->m_position, (vec2{5, 6}));
    EXPECT_EQ(last->m_position, (vec2{7, 8}));
}

} // namespace
} // namespace Orvex
