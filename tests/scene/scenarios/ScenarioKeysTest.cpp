// Aiming a scenario's motion: the first and the last key holding a 2-D
// value on the first track take the new value; other keys and tracks keep
// theirs; a scenario without such a key answers false.
#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/ScenarioKeys.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

TEST(ScenarioKeysTest, TheFirstAndLastTwoDimensionalKeysOfTheFirstTrackAreAimed) {
    ASSERT_TRUE(CompleteTypeRegistration());
    CLorq root;
    CLorq* previous = SetEngineRoot(&root);
    auto hierarchy = std::make_shared<CHierarchy>(false);
    hierarchy->SetSelf(hierarchy);
    hierarchy->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    auto make = [&](const std::string& name, const std::string& cls, const std::shared_ptr<IHierarchyObject>& parent) {
        return hierarchy->CreateNamedObject(name, cls, parent ? parent : hierarchy->GetRoot());
    };
    auto scenario = SceneCast<CScenario>(make("Fly", "CScenario", nullptr));
    ASSERT_NE(scenario, nullptr);
    EXPECT_FALSE(SetScenarioFirstKey(*scenario, vec2{1, 1})) << "no track";
    auto first = SceneCast<CTrack>(make("First", "CTrack", scenario));
    auto second = SceneCast<CTrack>(make("Second", "CTrack", scenario));
    EXPECT_FALSE(SetScenarioLastKey(*scenario, vec2{1, 1})) << "no key";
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
    hierarchy->Unload();
    SetEngineRoot(previous);
}

} // namespace
} // namespace Orvex
