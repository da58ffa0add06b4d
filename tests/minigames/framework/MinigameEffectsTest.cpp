// The mini-games' effect helpers on the framework fixture: copies of a
// particle-effect template under a parent, the copy played at a point, and
// the pre-order collection of a subtree's objects of a class.
#include "MinigameTestSupport.h"

#include "effects/ParticleEffect2D.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/MinigameHelpers.h"

namespace MinigameTest {
namespace {

// Checks free helper functions that copy a particle effect, play such a copy at a world point and
// gather a subtree's objects by class. The plain copy is the first step: it only makes the object
// under a given parent. The playing helper takes the parent from the template, places the copy,
// starts it and marks it for automatic deletion. Null input gives a null copy or leaves the list
// unchanged.
class MinigameEffectsTest : public MinigameFixture {};

TEST_F(MinigameEffectsTest, ACopyIsMadeUnderTheParentOrNotAtAll) {
    auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", "Holder");
    auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "Sparks", holder);
    auto other = Make<CHierarchyObject2D>("CHierarchyObject2D", "Other");
    // The copy's parent is the one passed in, not the template's: the template sits under Holder,
    // the copy ends up under Other.
    std::shared_ptr<CParticleEffect2D> copy = InstantiateParticleEffect(effect, other);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, effect);
    EXPECT_EQ(copy->GetParent(), other);
    EXPECT_FALSE(copy->IsAutoDelete()) << "the plain copy is not yet marked";
    EXPECT_EQ(InstantiateParticleEffect(nullptr, other), nullptr);
    EXPECT_EQ(InstantiateParticleEffect(effect, nullptr), nullptr);
    EXPECT_EQ(PlayParticleEffectCopyAt(nullptr, vec2{}), nullptr);
}

TEST_F(MinigameEffectsTest, APlayedCopyStandsAtTheWorldPointBesideItsTemplate) {
    auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", "Holder");
    holder->SetPosition(vec2{100.0f, 50.0f});
    auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "Sparks", holder);
    // The point is in world coordinates. Under a holder at (100, 50) the copy needs the own
    // position (200, 150) to stand at (300, 200).
    std::shared_ptr<CParticleEffect2D> copy = PlayParticleEffectCopyAt(effect, vec2{300.0f, 200.0f});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetParent(), holder);
    EXPECT_EQ(copy->GetWorldPosition(), (vec2{300.0f, 200.0f}));
    EXPECT_TRUE(copy->IsAutoDelete());
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_FALSE(effect->IsPlaying()) << "the template itself stays still";
}

TEST_F(MinigameEffectsTest, TheSubtreeIsCollectedPreOrderWithItsRootAppendingToTheList) {
    auto top = Make<CParticleEffect2D>("CParticleEffect2D", "Top");
    auto plain = Make<CHierarchyObject2D>("CHierarchyObject2D", "Plain", top);
    auto deep = Make<CParticleEffect2D>("CParticleEffect2D", "Deep", plain);
    auto second = Make<CParticleEffect2D>("CParticleEffect2D", "Second", top);
    auto before = Make<CParticleEffect2D>("CParticleEffect2D", "Before");
    // The list starts with one entry, so the check below also shows that collecting appends and
    // does not clear.
    std::vector<std::shared_ptr<CParticleEffect2D>> found{before};
    CollectParticleEffects(top, found);
    EXPECT_EQ(found, (std::vector<std::shared_ptr<CParticleEffect2D>>{before, top, deep, second}));
    std::vector<std::shared_ptr<CHierarchyObject2D>> objects;
    // Objects of derived classes count too: asked for CHierarchyObject2D, the walk takes Plain and
    // the particle effect below it.
    CollectSubtreeOfClass<CHierarchyObject2D>(plain, objects);
    EXPECT_EQ(objects, (std::vector<std::shared_ptr<CHierarchyObject2D>>{plain, deep}));
    CollectParticleEffects(nullptr, found);
    EXPECT_EQ(found.size(), 4u);
}

} // namespace
} // namespace MinigameTest
