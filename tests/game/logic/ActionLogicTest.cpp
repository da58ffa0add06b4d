// Firing actions: conditions before the body, how condition lists combine,
// event lists, the probe mode, the owner walk and the random range.
#include "LogicTestSupport.h"

#include "core/rtti/Random.h"
#include "game/logic/conditions/ItemConditions.h"

namespace LogicTest {
namespace {

// Each test starts with an owner "Door" and a child "OnClick" below it. Actions made with Action()
// go under that child, so they can be fired alone with Fire() or as a list through the owner's
// FireEventActions("OnClick").
class ActionLogicTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        owner = Make<TLogicOwner>("TLogicOwner", "Door");
        onClick = Make("CHierarchyObject", "OnClick", owner);
    }

    // `answer` is what the body returns once the conditions have let it run.
    std::shared_ptr<TRecordingAction> Action(const std::string& name, bool answer = true) {
        auto action = Make<TRecordingAction>("TRecordingAction", name, onClick);
        action->answer = answer;
        return action;
    }
    std::shared_ptr<TRecordingCondition> Condition(const std::shared_ptr<CActionLogic>& action, const std::string& name,
                                                   bool holds) {
        // The "Conditions_" prefix puts the child into the action's condition list; without it the
        // object would be an ordinary child. It also shows up in the journal, as in "check
        // Conditions_no".
        auto condition = Make<TRecordingCondition>("TRecordingCondition", "Conditions_" + name, action);
        condition->holds = holds;
        return condition;
    }

    // An item held by the player, with the current inventory.
    std::shared_ptr<CItem> HeldItem() {
        // Kept in the fixture, not in a local, so that a test can change the selection afterwards.
        inventory = Make<CInventory>("CInventory", "Inventory");
        auto item = Make<CItem>("CItem", "Key");
        SetInt(item, "Object state", ITEMSTATE_HELD);
        inventory->SetSelectedItem(item);
        return item;
    }
    std::shared_ptr<CItemPickedCondition> Picked(const std::shared_ptr<CActionLogic>& action,
                                                 const std::shared_ptr<CItem>& item) {
        // The name is fixed, so use this once per action. A null item gives a condition whose
        // reference resolves to nothing.
        auto condition = Make<CItemPickedCondition>("CItemPickedCondition", "Conditions_picked", action);
        condition->m_item = item;
        return condition;
    }

    std::shared_ptr<TLogicOwner> owner;
    std::shared_ptr<CHierarchyObject> onClick;
    std::shared_ptr<CInventory> inventory;
};

// --- condition lists -------------------------------------------------------------------------

// Entries: 'T' a condition that holds, 'F' one that fails, 'A' an action
// (no condition).
struct SCombination {
    const char* name;
    // True asks for every condition to hold, false for one of them.
    bool all;
    std::string entries;
    bool fires;
    // The exact journal of the condition checks. Conditions behind the one that decides must be
    // absent, which is how stopping early is tested.
    Strings checked;
};

TEST_F(ActionLogicTest, ConditionListsCombineInAllAndAnyMode) {
    // Example: "FTF" in any mode asks Conditions_0, which fails, then Conditions_1, which holds
    // and decides; Conditions_2 is not asked. An empty list fires in both modes, but a list with
    // entries and no condition among them fires only in all mode.
    const SCombination cases[] = {
        {"empty list, all", true, "", true, {}},
        {"empty list, any", false, "", true, {}},
        {"any stops at the first holding", false, "FTF", true, {"check Conditions_0", "check Conditions_1"}},
        {"any with none holding", false, "FF", false, {"check Conditions_0", "check Conditions_1"}},
        {"all stops at the first failing", true, "TFT", false, {"check Conditions_0", "check Conditions_1"}},
        {"all holding", true, "TT", true, {"check Conditions_0", "check Conditions_1"}},
        {"no condition in the list, all", true, "A", true, {}},
        {"no condition in the list, any", false, "A", false, {}},
        {"entries that are no condition are skipped", true, "ATF", false, {"check Conditions_1", "check Conditions_2"}},
    };
    int round = 0;
    for (const SCombination& c : cases) {
        SCOPED_TRACE(c.name);
        // Actions of earlier rounds stay under "OnClick", so each round needs its own name.
        auto action = Action("Act" + std::to_string(round++));
        action->SetAllConditionsMustBeTrue(c.all);
        for (size_t i = 0; i < c.entries.size(); ++i) {
            // The index counts the entries that are no condition too, so "ATF" is checked as
            // Conditions_1 and Conditions_2.
            const std::string name = "Conditions_" + std::to_string(i);
            if (c.entries[i] == 'A')
                Make("TRecordingAction", name, action);
            else
                Make<TRecordingCondition>("TRecordingCondition", name, action)->holds = c.entries[i] == 'T';
        }
        Journal().clear();
        EXPECT_EQ(action->Fire(), c.fires);
        // The body's line is expected last and only when the action fires, so a body that ran
        // before its conditions would fail the comparison.
        Strings expected = c.checked;
        if (c.fires)
            expected.push_back("do " + action->GetName());
        EXPECT_EQ(Journal(), expected);
    }
}

TEST_F(ActionLogicTest, ConditionsHeldUnderAHolderChildCountLikePrefixedOnes) {
    auto action = Action("Act");
    // A child named just "Conditions" is a container: its children join the list under their own
    // names, here "inner", without a prefix.
    auto holder = Make("CHierarchyObject", "Conditions", action);
    Make<TRecordingCondition>("TRecordingCondition", "inner", holder)->holds = true;
    Condition(action, "outer", false);
    // A new action is in all mode, so "inner" holding sends the check on to "outer", which fails
    // and keeps the body from running.
    EXPECT_FALSE(action->Fire());
    EXPECT_EQ(Journal(), (Strings{"check inner", "check Conditions_outer"}));
}

TEST_F(ActionLogicTest, APlainConditionChecksFalseReversedOrNot) {
    for (bool reverse : {false, true}) {
        auto condition = Make<CCondition>("CCondition", reverse ? "Reversed" : "Plain");
        condition->SetReversed(reverse);
        // Reversing does not turn the base class's false into true, so a bare CCondition never
        // lets anything through by itself.
        EXPECT_FALSE(condition->Check()) << reverse;
    }
}

TEST_F(ActionLogicTest, AllConditionsMustBeTrueIsOnForANewActionAndIsAProperty) {
    auto action = Action("Act");
    EXPECT_TRUE(action->GetAllConditionsMustBeTrue());
    std::shared_ptr<IProperty> flag = action->FindProperty("All conditions must be true", std::string());
    ASSERT_TRUE(flag);
    // Writing through the property must reach the same flag the getter reads.
    flag->SetBool(false);
    EXPECT_FALSE(action->GetAllConditionsMustBeTrue());
}

// --- event lists -----------------------------------------------------------------------------

TEST_F(ActionLogicTest, AnEventFiresAllItsActionsAndAnswersTrueWhenOneDid) {
    Action("First", false);
    Action("Second", true);
    auto third = Action("Third", false);
    Condition(third, "no", false);
    // Neither the false of "First" nor the true of "Second" ends the walk. "Third" is still asked
    // and is held back by its condition, so it leaves a check line and no "do" line.
    EXPECT_TRUE(owner->FireEventActions("OnClick"));
    EXPECT_EQ(Journal(), (Strings{"do First", "do Second", "check Conditions_no"}));

    Journal().clear();
    auto quiet = Make<TLogicOwner>("TLogicOwner", "Quiet");
    // The prefixed form of an event list: the action sits directly under the owner, with no
    // "OnClick" child in between.
    Make<TRecordingAction>("TRecordingAction", "OnClick_only", quiet)->answer = false;
    EXPECT_FALSE(quiet->FireEventActions("OnClick"));
    EXPECT_EQ(Journal(), (Strings{"do OnClick_only"}));
}

TEST_F(ActionLogicTest, AnEventTheClassDoesNotDeclareFiresNothing) {
    auto holder = Make("CHierarchyObject", "OnHover", owner);
    Make("TRecordingAction", "Act", holder);
    // The child "OnHover" and its action exist, so a false answer comes from the missing
    // declaration and not from an empty list. "OnUse" has not even a child.
    EXPECT_FALSE(owner->FireEventActions("OnHover"));
    EXPECT_FALSE(owner->FireEventActions("OnUse"));
    EXPECT_TRUE(Journal().empty());
}

// --- probe mode ------------------------------------------------------------------------------

TEST_F(ActionLogicTest, InProbeModeNoBodyRunsAndFailingConditionsRecordNothing) {
    // The mode is static and so applies to every action fired from here on.
    CActionLogic::SetProbeMode(true);
    auto gated = Action("Gated");
    Condition(gated, "no", false);
    auto plain = Action("Plain");
    plain->probeAnswer = false;
    EXPECT_FALSE(gated->Fire());
    EXPECT_FALSE(plain->Fire());
    EXPECT_FALSE(CActionLogic::WasActionFound());
    // A failing condition ends the probe before availability is asked. An action that passes its
    // conditions is asked for availability first and for its probe answer second, and no "do" line
    // appears.
    EXPECT_EQ(Journal(), (Strings{"check Conditions_no", "available Plain", "probe Plain"}));
}

TEST_F(ActionLogicTest, AnActionGatedOnHoldingAnItemCountsUnlessItIsABadItemCondition) {
    auto item = HeldItem();
    auto bad = Action("Bad");
    // Both actions get the same condition on the same held item; this flag is the only difference
    // between them.
    Picked(bad, item)->SetBadItemCondition(true);
    auto good = Action("Good");
    Picked(good, item);

    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    // The conditions hold, but availability does not count, so the answer comes from Probe() and
    // the found flag stays off.
    EXPECT_TRUE(bad->Fire());
    EXPECT_FALSE(CActionLogic::WasActionFound());
    // Here availability counts, which sets the found flag and answers true at once. That is why
    // the journal has no "probe Good".
    EXPECT_TRUE(good->Fire());
    EXPECT_TRUE(CActionLogic::WasActionFound());
    EXPECT_EQ(Journal(), (Strings{"available Bad", "probe Bad", "available Good"}));

    // The bad-item condition still gates its action on the held item.
    CActionLogic::SetProbeMode(false);
    inventory->SetSelectedItem(nullptr);
    Journal().clear();
    // With nothing selected the condition fails. It writes no journal line of its own, so an empty
    // journal shows that the body did not run.
    EXPECT_FALSE(bad->Fire());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ActionLogicTest, AReversedOrUnresolvedItemPickedConditionDoesNotCount) {
    auto item = HeldItem();
    auto reversed = Action("Reversed");
    Picked(reversed, item)->SetReversed(true);
    // In any mode the holding "yes" condition is enough for the whole list, so the false expected
    // below cannot be blamed on a list that fails. It shows that the picked condition itself does
    // not count.
    reversed->SetAllConditionsMustBeTrue(false);
    Condition(reversed, "yes", true);
    auto unresolved = Action("Unresolved");
    Picked(unresolved, nullptr);
    unresolved->SetAllConditionsMustBeTrue(false);
    Condition(unresolved, "yes", true);
    EXPECT_FALSE(reversed->IsAvailable());
    EXPECT_FALSE(unresolved->IsAvailable());
    // Without conditions there is no held item to count either.
    EXPECT_FALSE(Action("Bare")->IsAvailable());
}

TEST_F(ActionLogicTest, OnceFoundEveryLaterHoldingActionAnswersTrueWithoutBeingAsked) {
    auto counting = Action("Counting");
    // Makes the action count as available, which sets the found flag on the first probe.
    counting->counts = true;
    auto later = Action("Later");
    // Its own probe would answer false, so a true from this action later can only come from the
    // found flag.
    later->probeAnswer = false;
    auto failing = Action("Failing");
    Condition(failing, "no", false);

    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    EXPECT_TRUE(owner->FireEventActions("OnClick"));
    EXPECT_TRUE(CActionLogic::WasActionFound());
    // "Later" leaves no line because the flag already answers for it. "Failing" still has its
    // condition checked: the flag replaces the availability and probe questions, not the
    // conditions.
    EXPECT_EQ(Journal(), (Strings{"available Counting", "check Conditions_no"}));

    // The found flag survives until the next reset; the mode is separate.
    CActionLogic::SetProbeMode(false);
    EXPECT_TRUE(CActionLogic::WasActionFound());
    CActionLogic::SetProbeMode(true);
    Journal().clear();
    EXPECT_TRUE(later->Fire());
    EXPECT_TRUE(Journal().empty());
    CActionLogic::ResetProbe();
    EXPECT_FALSE(CActionLogic::WasActionFound());
    EXPECT_TRUE(CActionLogic::IsProbeMode());
    // After the reset the action is asked again and its own false comes through.
    EXPECT_FALSE(later->Fire());
    EXPECT_EQ(Journal(), (Strings{"available Later", "probe Later"}));
}

// An action whose availability fires another list that counts.
class TNestingAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TNestingAction, CActionLogic)
public:
    // Answers false itself, but firing the nested action may set the shared found flag on the way.
    bool IsAvailable() override {
        if (nested)
            nested->Fire();
        return false;
    }
    // This line must not reach the journal. It would if the flag were not looked at again after
    // IsAvailable() returned.
    bool Probe() override {
        Journal().push_back("probe nesting");
        return false;
    }
    std::shared_ptr<CActionLogic> nested;
};
ORVEX_REGISTER_ACTION(TNestingAction) {}

TEST_F(ActionLogicTest, AFindMadeInsideAvailabilityCountsForTheAskingAction) {
    auto nesting = Make<TNestingAction>("TNestingAction", "Nesting", onClick);
    auto inner = Make<TRecordingAction>("TRecordingAction", "Inner", nesting);
    inner->counts = true;
    nesting->nested = inner;
    CActionLogic::SetProbeMode(true);
    // Fire() asks the outer action for availability, which fires "Inner"; that one counts and sets
    // the flag. Back in the outer action the flag is on, so it answers true without calling
    // Probe().
    EXPECT_TRUE(nesting->Fire());
    EXPECT_TRUE(CActionLogic::WasActionFound());
    EXPECT_EQ(Journal(), (Strings{"available Inner"}));
}

TEST_F(ActionLogicTest, TheVisitTableKeysByIdentityAndOutlivesItsActions) {
    auto first = Action("First");
    auto second = Action("Second");
    // Taken by reference, since the counts must land in the shared table and not in a copy.
    CActionLogic::ProbeVisitMap& visits = CActionLogic::ProbeVisitTable();
    ++visits[first];
    ++visits[first];
    ++visits[second];
    EXPECT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[first], 2);
    std::weak_ptr<CActionLogic> gone = second;
    // The hierarchy and the local pointer both have to let go of the action. If the weak pointer
    // has expired after that, the table's key does not keep the action alive.
    m_hierarchy->DeleteObject(second);
    second.reset();
    EXPECT_TRUE(gone.expired());
    // Lookups of living actions must still work while the table holds the key of a deleted one.
    EXPECT_EQ(visits.count(first), 1u);
    CActionLogic::ResetProbe();
    EXPECT_TRUE(CActionLogic::ProbeVisitTable().empty());
}

// --- owner and targets -------------------------------------------------------------------

TEST_F(ActionLogicTest, TheOwnerIsTheNearestLogicObjectAndPlainWidgetsStopTheWalk) {
    auto action = Action("Act");
    EXPECT_EQ(std::dynamic_pointer_cast<IHierarchyObject>(action->GetOwnerLogicObject()),
              std::static_pointer_cast<IHierarchyObject>(owner));
    // An empty reference stands for the owner.
    EXPECT_EQ(action->GetTargetOrOwner(reference_ptr<CWidget>()), std::static_pointer_cast<CWidget>(owner));

    // The button lies below "Door" but is a widget without logic, so the walk ends there with
    // nothing instead of going on to the door.
    auto button = Make<TPlainWidget>("TPlainWidget", "Button", owner);
    auto inButton = Make<TRecordingAction>("TRecordingAction", "OnClick_act", button);
    EXPECT_FALSE(inButton->GetOwnerLogicObject());
    EXPECT_FALSE(inButton->GetTargetOrOwner(reference_ptr<CWidget>()));

    // A plain scene object between the action and the owner is passed.
    auto group = Make("CHierarchyObject", "Group", owner);
    auto deep = Make<TRecordingAction>("TRecordingAction", "Deep", group);
    EXPECT_EQ(std::dynamic_pointer_cast<IHierarchyObject>(deep->GetOwnerLogicObject()),
              std::static_pointer_cast<IHierarchyObject>(owner));
    auto loose = Make<TRecordingAction>("TRecordingAction", "Loose");
    EXPECT_FALSE(loose->GetOwnerLogicObject());
}

TEST_F(ActionLogicTest, ATargetThatNoLongerExistsDoesNotFallBackToTheOwner) {
    auto action = Action("Act");
    auto button = Make<TPlainWidget>("TPlainWidget", "Button");
    // This reference is set, and stays set after its object is gone. That differs from an empty
    // one, and only the empty one means the owner.
    reference_ptr<CWidget> target(button);
    EXPECT_EQ(action->GetTargetOrOwner(target), std::static_pointer_cast<CWidget>(button));
    // The id belongs to a living object of the wrong type, which also gives null and not the
    // owner.
    reference_ptr<CWidget> notWidget(Make("CHierarchyObject", "Plain")->GetId());
    EXPECT_FALSE(action->GetTargetOrOwner(notWidget));
    m_hierarchy->DeleteObject(button);
    // Drops the test's own pointer, so that nothing here keeps the deleted button alive.
    button.reset();
    EXPECT_FALSE(action->GetTargetOrOwner(target));
    // Mini-game targets answer only mini-games.
    EXPECT_FALSE(action->GetMinigameTargetOrOwner(reference_ptr<CHierarchyObject>()));
}

// --- random range ----------------------------------------------------------------------------

TEST(RandomRangeTest, DrawsOneNumberAndStaysOnTheHalfOpenSide) {
    // Seeding twice with the same value makes r the very number RandomRange() draws next, so its
    // result can be computed by hand.
    OrvexSrand(11);
    const int32_t r = OrvexRand();
    OrvexSrand(11);
    // The fraction runs from 0 to 0.9999. A remainder of 5000 gives 2 + 0.5 * 3 = 3.5, and the
    // largest, 9999, gives 4.9997, so 5 is not reached.
    EXPECT_FLOAT_EQ(RandomRange(2.0f, 5.0f), 2.0f + static_cast<float>(r % 10000) / 10000.0f * 3.0f);
    for (int i = 0; i < 20000; ++i) {
        const float up = RandomRange(2.0f, 5.0f);
        ASSERT_GE(up, 2.0f);
        ASSERT_LT(up, 5.0f);
        // With the bounds swapped the width is -3 and the draw goes down from 5, so the open end
        // is now 2: the first argument can be drawn, the second cannot.
        const float down = RandomRange(5.0f, 2.0f);
        ASSERT_GT(down, 2.0f);
        ASSERT_LE(down, 5.0f);
    }
}

// --- registration ------------------------------------------------------------------------

TEST_F(ActionLogicTest, TheBasesCarryTheirClassFlagsAndFields) {
    CRTTISystem* registry = CRTTISystem::Get();
    ASSERT_TRUE(registry);
    auto action = registry->FindClass("CActionLogic");
    auto condition = registry->FindClass("CCondition");
    ASSERT_TRUE(action && condition);
    EXPECT_EQ(action->GetClassFlags(), 0x20u);
    EXPECT_EQ(condition->GetClassFlags(), 0x40u);
    // The condition flag is set on the base class alone and is not handed down to a derived class.
    EXPECT_EQ(registry->FindClass("CItemPickedCondition")->GetClassFlags(), 0u);
    EXPECT_EQ(action->FindField("All conditions must be true", "")->GetDescription(),
              "Indicates that all of the conditions must be true to fire the action.");
    EXPECT_TRUE(action->FindField("Conditions", ""));
    EXPECT_TRUE(condition->FindField("Reverse", ""));
    EXPECT_EQ(TRecordingAction::GetClassInfo(), registry->FindClass("TRecordingAction"));
    // Fields, unlike flags, are found through a derived class as well.
    EXPECT_TRUE(registry->FindClass("TRecordingAction")->FindField("Conditions", ""));
}

} // namespace
} // namespace LogicTest
