// The found-item visuals and the image hint of a hidden-object inventory:
// the entry effect when the round plays no item effects, a copy that plays
// where the item was when nothing flies, the curved flight's bow by its
// direction, the silhouette's proportions and the hint's time after the
// pointer leaves a name.
#include "HOInventoryTestSupport.h"

#include "core/rtti/EventCallInfo.h"
#include "effects/ParticleEffect2D.h"
#include "game/hiddenobject/HOStdEffects.h"
#include "gui/widgets/Label.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/WideScene2D.h"
#include "scene/scenarios/Object2DFlight.h"

#include <cmath>

namespace HOTest {
namespace {

class HOEffectsTest : public HOInventoryFixture {
public:
    // The copy of the item the visuals play with, under the container.
    static std::shared_ptr<CHOItemBase> CopyUnder(const std::shared_ptr<IHierarchyObject>& container) {
        // A null container counts as empty, so callers can pass the result of FindChild straight
        // in, even when no such child exists.
        if (!container)
            return nullptr;
        // The walk can yield the container itself, which is left out by the comparison, so an item
        // passed as container is not taken for its own copy. The first other item found is
        // returned.
        for (CHierarchyObjectIterator it(container); auto object = it.Current(); it.Advance())
            if (auto copy = SceneCast<CHOItemBase>(object); copy && object != container)
                return copy;
        return nullptr;
    }
};

// The inventory has all it needs for a flight, a scenario and the flying option, so the round's
// own setting is what keeps the item from flying.
TEST_F(HOEffectsTest, WithoutItemEffectsTheEntryEffectStillPlaysAndTheFindCompletesAtOnce) {
    auto sparkle = Make<CParticleEffect2D>("CParticleEffect2D", "Sparkle");
    m_inventory->m_invItemFoundFx = sparkle;
    m_inventory->m_itemFoundScenario = NewFlight("Found");
    Set(m_inventory, "Item fly to inventory", "1");
    Set(m_round, "Show Ho Item effects on collect", "0");
    m_round->StartHoGame();
    std::shared_ptr<CHOItemBase> cup = Item(m_round, "Cup");
    cup->PickItem();
    // The copy bears the template's name. Searching among the inventory's children finds the copy,
    // as the template was not made under the inventory.
    auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(m_inventory->FindChild("Sparkle"));
    ASSERT_NE(copy, nullptr) << "a copy at the list entry";
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_TRUE(copy->IsAutoDelete());
    EXPECT_EQ(copy->GetWorldPosition(), cup->GetAnchorPoint());
    EXPECT_FALSE(sparkle->IsPlaying()) << "the template stays";
    EXPECT_TRUE(cup->IsItemInInventory()) << "nothing flies: the find completed at once";
    // The result is null both when the container is missing and when it holds no item, and either
    // is right here.
    EXPECT_EQ(CopyUnder(m_inventory->FindChild(CHOEffects::kFoundItemsParent)), nullptr);
}

// "Inv Item found FX" and "Flying item particle" name particle effects: a
// target of another class counts as none and nothing is copied.
TEST_F(HOEffectsTest, TheFoundItemEffectsTakeOnlyParticleEffects) {
    // Counts over the whole hierarchy, so a copy is found wherever it was put. With one template
    // and one copy the count is 2, and 1 is returned; with the template alone it is 0.
    const auto copiesNamed = [&](const std::string& name) {
        int count = 0;
        for (CHierarchyObjectIterator it(m_hierarchy->GetRoot()); auto object = it.Current(); it.Advance())
            count += object->GetName() == name ? 1 : 0;
        return count - 1; // less the template
    };
    // The class name goes into the name of each object made in a pass, so the second pass does not
    // count objects of the first.
    for (const char* className : {"CParticleEffect2D", "CPanel"}) {
        SCOPED_TRACE(className);
        const bool particle = std::string(className) == "CParticleEffect2D";
        const std::string entry = std::string("Entry") + className;
        const std::string trail = std::string("Trail") + className;
        // As a file gives them: by identifier, whatever the target's class.
        m_inventory->m_invItemFoundFx.SetGuid(Make<CHierarchyObject2D>(className, entry)->GetId());
        m_inventory->m_flyingItemParticle.SetGuid(Make<CHierarchyObject2D>(className, trail)->GetId());
        m_inventory->m_itemFoundScenario = NewFlight(std::string("Found") + className);
        Set(m_inventory, "Item fly to inventory", "1");
        auto round = NewRound(std::string("Round") + className, {"Vase"});
        round->StartHoGame();
        Item(round, "Vase")->PickItem();
        EXPECT_EQ(copiesNamed(entry), particle ? 1 : 0);
        EXPECT_EQ(copiesNamed(trail), particle ? 1 : 0);
    }
}

// "Item fly to inventory" is not set in this test, which selects the variant that plays in place.
TEST_F(HOEffectsTest, WithoutFlyingTheCopyPlaysWhereTheItemWasInItsScene) {
    auto scene = Make<CBaseScene2D>("CNonWideScene2D", "Room");
    auto round = NewRound("RoomRound", {"Lamp"}, scene);
    // The copy shrinks where it is.
    m_inventory->m_itemFoundScenario = NewFlight("Found", "Scale");
    std::shared_ptr<CHOItemBase> lamp = Item(round, "Lamp");
    lamp->SetPosition(vec2{120, 80});
    round->StartHoGame();
    lamp->PickItem();
    std::shared_ptr<CHOItemBase> copy;
    // The name of the playing scenario is not relied on: each scenario directly under the scene is
    // searched until one contains an item.
    for (int i = 0; i < scene->GetChildCount() && !copy; ++i)
        if (SceneCast<CScenario>(scene->GetChild(i)))
            copy = CopyUnder(scene->GetChild(i));
    ASSERT_NE(copy, nullptr) << "the scenario's copy lies in the item's scene";
    EXPECT_EQ(copy->GetWorldPosition(), lamp->GetWorldPosition());
    EXPECT_TRUE(copy->IsItemFound());
    EXPECT_TRUE(copy->IsNoInput());
    EXPECT_EQ(copy->GetOwner(), nullptr) << "the copy is no item of the round";
    // While the copy plays, the original is hidden but not yet in the inventory. The find is
    // completed only when the scenario has ended, which the six frames below allow for.
    EXPECT_FALSE(lamp->IsVisibleFlagSet());
    EXPECT_FALSE(lamp->IsItemInInventory());
    Frames(6);
    EXPECT_TRUE(lamp->IsItemInInventory());
    EXPECT_EQ(round->m_foundItems, 1);
}

TEST_F(HOEffectsTest, ACurvedFlightBowsByItsDirection) {
    Set(m_inventory, "Item fly to inventory", "1");
    Set(m_inventory, "Use Curved HoItem Flight", "1");
    m_inventory->m_itemFoundScenario = NewFlight("Found");
    m_round->StartHoGame();
    auto parent = m_inventory->FindChild(CHOEffects::kFoundItemsParent);
    // The amplitude of the flight of a found item placed at x.
    const auto flyFrom = [&](const char* name, float x) {
        std::shared_ptr<CHOItemBase> item = Item(m_round, name);
        item->SetPosition(vec2{x, 300});
        const vec2 target = item->GetAnchorPoint();
        const float distance = std::hypot(target.x - x, target.y - 300);
        item->PickItem();
        std::shared_ptr<CHOItemBase> copy;
        // The container is looked up again after the pick, since it may not exist before the first
        // find.
        parent = m_inventory->FindChild(CHOEffects::kFoundItemsParent);
        // Runs from the newest child back. No frames pass between the two flights, so the Cup's
        // copy may still be there when the Key's is wanted. Without a container the index starts
        // at -1 and the loop is skipped.
        for (int i = parent ? parent->GetChildCount() - 1 : -1; i >= 0 && !copy; --i)
            copy = CopyUnder(parent->GetChild(i));
        // A lambda that returns a value cannot use the ASSERT macros, so a missing flight is
        // replaced by zeros below and reported by the EXPECT lines.
        auto flight = copy ? std::dynamic_pointer_cast<CObject2DSinFlight>(copy->GetMotion()) : nullptr;
        EXPECT_NE(flight, nullptr) << name;
        EXPECT_EQ(flight ? flight->GetRepetitions() : 0, 1);
        const float amplitude = flight ? flight->GetAmplitude() : 0.0f;
        // The bow is a quarter of the straight distance: a flight of 4000 px has an amplitude of
        // 1000 in one direction or the other.
        EXPECT_NEAR(std::fabs(amplitude), distance * 0.25f, 0.01f) << name;
        return amplitude;
    };
    EXPECT_GT(flyFrom("Cup", 5000.0f), 0.0f) << "from the right: the list lies to its left";
    EXPECT_LT(flyFrom("Key", -5000.0f), 0.0f) << "from the left: the other way";
}

TEST_F(HOEffectsTest, TheSilhouetteKeepsTheItemsProportionsAndStaysTheShowTimeAfterTheNameIsLeft) {
    auto panel = Make<CPanel>("CPanel", "Sonar");
    m_inventory->m_imageHintPanel = panel;
    // This size is the frame each silhouette is fitted into, not the panel's current size. After
    // the wide case the panel is 100 by 50; fitting the tall item into that would give 25 by 50
    // instead of the expected 50 by 100.
    m_inventory->m_imageHintPanelSize = vec2{100, 100};
    m_round->StartHoGame();
    const std::shared_ptr<CHOEffects>& effects = m_inventory->GetEffects();
    // The smaller of the two ratios scales both sides. For 80 by 40 they are 100/80 = 1.25 and
    // 100/40 = 2.5, so 1.25 applies and the panel becomes 100 by 50.
    struct SCase {
        const char* what;
        float width, height;
        vec2 shown;
    };
    for (const SCase& c :
         {SCase{"square", 40, 40, {100, 100}}, SCase{"wide", 80, 40, {100, 50}}, SCase{"tall", 40, 80, {50, 100}}}) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<CHOItemBase> cup = Item(m_round, "Cup");
        cup->SetWidth(c.width);
        cup->SetHeight(c.height);
        effects->ShowImageHint(true, cup, nullptr);
        EXPECT_EQ((vec2{panel->GetWidth(), panel->GetHeight()}), c.shown);
        EXPECT_TRUE(panel->IsVisibleFlagSet());
    }

    // The pointer enters the Key's name, then leaves it.
    std::shared_ptr<CHOItemBase> key = Item(m_round, "Key");
    auto label = SceneCast<CLabel>(key->GetLinkedObject());
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->IsNoInput()) << "a name takes the pointer while its hint is allowed";
    // The cases above leave the panel visible, so it is hidden first; otherwise the check after
    // "OnMouseEnter" would prove nothing.
    effects->ShowImageHint(false, nullptr, nullptr);
    label->FireTrigger("OnMouseEnter");
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    label->FireTrigger("OnMouseLeave");
    EXPECT_EQ(effects->GetHintTimer(), m_inventory->m_imageHintShowTime);
    // The two steps add up to 1.1 seconds. The hint must outlast 0.6 and be gone by 1.1, so a show
    // time outside that range breaks the test.
    m_inventory->Update(0.6f);
    EXPECT_TRUE(panel->IsVisibleFlagSet()) << "still within the show time";
    m_inventory->Update(0.5f);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    // Entering another name before the time is out stops the countdown.
    label->FireTrigger("OnMouseEnter");
    label->FireTrigger("OnMouseLeave");
    SceneCast<CLabel>(Item(m_round, "Map")->GetLinkedObject())->FireTrigger("OnMouseEnter");
    // Zero means that no countdown is running, not that one has just run out, so even five seconds
    // later the hint is still shown.
    EXPECT_EQ(effects->GetHintTimer(), 0.0f);
    m_inventory->Update(5.0f);
    EXPECT_TRUE(panel->IsVisibleFlagSet());
}

} // namespace
} // namespace HOTest
