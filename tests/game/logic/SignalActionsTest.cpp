// Custom and trigger actions, script-method calls, state and switch-target
// actions.
#include "ActionFakes.h"

#include "game/logic/LogicReferences.h"
#include "game/logic/actions/SignalActions.h"

namespace LogicTest {
namespace {

// Each test builds its actions by hand, mostly under the "OnClick" list of a logic object named
// "Door", and checks two things: the answer of Fire() and the lines the recording fakes leave in
// Journal(). A true answer and a visible effect are separate matters in these actions, so neither
// check replaces the other. Probe mode is static state of CActionLogic and the journal keeps
// growing, so a test that changes phase switches the one and clears the other.
class SignalActionsTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        owner = Make<TLogicOwner>("TLogicOwner", "Door");
        onClick = Make("CHierarchyObject", "OnClick", owner);
    }

    // A custom action whose "OnTrigger" list holds the recording action
    // "Bell"; a trigger action under "OnClick" triggers it.
    std::shared_ptr<CTriggerAction> TriggerOf(const std::shared_ptr<CCustomAction>& custom) {
        // The recording action hangs under a list object, which hangs under the custom action. A
        // "Bell" line in the journal therefore shows that the whole way was walked: trigger,
        // custom action, "OnTrigger" list, "Bell".
        Make("TRecordingAction", "Bell", Make("CHierarchyObject", "OnTrigger", custom));
        auto trigger = Make<CTriggerAction>("CTriggerAction", "Trigger", onClick);
        trigger->m_customAction = custom;
        return trigger;
    }

    std::shared_ptr<TLogicOwner> owner;
    std::shared_ptr<CHierarchyObject> onClick;
};

TEST_F(SignalActionsTest, AnOnlyOnceCustomActionFiresOnceAndProbesNeverSpendIt) {
    auto custom = Make<CCustomAction>("CCustomAction", "Once");
    SetInt(custom, "Only Once", 1);
    auto trigger = TriggerOf(custom);

    // The probes come before the real fire on purpose: if a probe used up the single go, the real
    // fire further down would answer false.
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    EXPECT_TRUE(trigger->Fire());
    EXPECT_TRUE(trigger->Fire());
    // Each probe asks "Bell" whether it is available and then probes it, and no "do" line appears.
    // The second pair is there only because the first probe left the custom action unspent.
    EXPECT_EQ(Journal(), (Strings{"available Bell", "probe Bell", "available Bell", "probe Bell"}));
    EXPECT_EQ(custom->GetCustomWord() & CCustomAction::kWasExecutedBit, 0u);
    CActionLogic::SetProbeMode(false);

    Journal().clear();
    EXPECT_TRUE(trigger->Fire());
    // The first real fire set the executed bit, so this one is turned away before the list runs,
    // and the journal holds a single "do Bell".
    EXPECT_FALSE(trigger->Fire());
    EXPECT_EQ(Journal(), (Strings{"do Bell"}));
    // Starts as false, so a property that wrote nothing would fail the check below.
    bool executed = false;
    custom->FindProperty("Was executed", std::string())->GetBool(executed);
    EXPECT_TRUE(executed);
    // A spent custom action has nothing left to probe.
    CActionLogic::SetProbeMode(true);
    EXPECT_FALSE(trigger->Fire());
}

TEST_F(SignalActionsTest, AnEmptyOnlyOnceCustomActionAnswersFalseAndIsSpent) {
    auto custom = Make<CCustomAction>("CCustomAction", "Empty");
    SetInt(custom, "Only Once", 1);
    // There is no "OnTrigger" list to run, hence the false answer. The bit is set all the same:
    // the attempt uses up the single go, not its success.
    EXPECT_FALSE(custom->Trigger(false));
    EXPECT_NE(custom->GetCustomWord() & CCustomAction::kWasExecutedBit, 0u);
    // Without "Only Once" a custom action fires as often as it is triggered.
    auto again = Make<CCustomAction>("CCustomAction", "Again");
    auto trigger = TriggerOf(again);
    EXPECT_TRUE(trigger->Fire());
    EXPECT_TRUE(trigger->Fire());
    // One "do Bell" line for each of the two fires. The empty custom action triggered above left
    // no line.
    EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(SignalActionsTest, TheMagicSquareTwinTriggersAlikeButIsNoCustomAction) {
    auto twin = Make<CMagicSquareCustomAction>("CMagicSquareCustomAction", "Square");
    SetInt(twin, "Only Once", 1);
    // The action is a direct child here, with no list object between. The "OnTrigger" at the start
    // of its name is enough for the twin to run it.
    Make("TRecordingAction", "OnTrigger_bell", twin);
    EXPECT_TRUE(twin->Trigger(false));
    EXPECT_FALSE(twin->Trigger(false));
    EXPECT_EQ(Journal(), (Strings{"do OnTrigger_bell"}));
    EXPECT_FALSE(IsOfClassNamed(twin.get(), "CCustomAction"));

    auto trigger = Make<CTriggerAction>("CTriggerAction", "Trigger", onClick);
    // The reference is made from the id alone, which says nothing of the class. The id belongs to
    // a live object, but not to a CCustomAction, and the trigger answers false.
    trigger->m_customAction = reference_ptr<CCustomAction>(twin->GetId());
    EXPECT_FALSE(trigger->Fire());
}

TEST_F(SignalActionsTest, CallFunctionCallsOnlyMethodsTakingAndReturningNothing) {
    auto target = Make<TMethodTarget>("TMethodTarget", "Clock");
    auto action = Make<CCallFunctionAction>("CCallFunctionAction", "Call", onClick);
    // Only the "Ring" row expects a call. The other rows expect an empty journal besides the false
    // answer, so an unsuitable method is not called at all, rather than called with its result
    // dropped.
    const struct {
        const char* function;
        bool answer;
        Strings calls;
    } cases[] = {
        {"Ring", true, {"Ring from -"}},
        {"RingWith", false, {}},
        {"Check", false, {}},
        {"Missing", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        action->m_object = target;
        SetString(action, "Function", c.function);
        Journal().clear();
        EXPECT_EQ(action->Fire(), c.answer);
        EXPECT_EQ(Journal(), c.calls);
    }
    // The function is the one that worked in the first row, so the false answer comes from the
    // empty reference alone.
    action->m_object = reference_ptr<CHierarchyObject>();
    SetString(action, "Function", "Ring");
    EXPECT_FALSE(action->Fire());
}

TEST_F(SignalActionsTest, SolveAndSendValueHandThemselvesToTheTarget) {
    auto target = Make<TMethodTarget>("TMethodTarget", "Safe");
    auto plain = Make("CHierarchyObject", "Plain");

    auto solve = Make<CSolveAction>("CSolveAction", "Solve", onClick);
    EXPECT_FALSE(solve->Fire());
    solve->m_target = plain;
    // True means that a target was there, not that it reacted: the plain object leaves no line in
    // the journal checked below.
    EXPECT_TRUE(solve->Fire());
    solve->m_target = target;
    EXPECT_TRUE(solve->Fire());

    auto send = Make<CSendValueAction>("CSendValueAction", "Send", onClick);
    SetString(send, "Value", "7 2 9");
    // Without a target, sending a value still answers true, while the solve action above answers
    // false.
    EXPECT_TRUE(send->Fire());
    send->m_target = target;
    EXPECT_TRUE(send->Fire());
    // The name at the end of each line is that of the action, which the target receives as the
    // sender.
    EXPECT_EQ(Journal(), (Strings{"Solve from Solve", "ReceiveCustomValue 7 2 9 from Send"}));

    // A send-value action never counts in a probe, even gated on a held item.
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    EXPECT_TRUE(send->Fire());
    // The answer of Fire() and the found flag are independent: this probe answers true and leaves
    // the flag clear.
    EXPECT_FALSE(CActionLogic::WasActionFound());
}

TEST_F(SignalActionsTest, SetStateSwitchesActiveElementsOnly) {
    auto element = Make<TRecordingActiveElement>("TRecordingActiveElement", "Lid");
    auto action = Make<CSetStateAction>("CSetStateAction", "SetState", onClick);
    EXPECT_EQ(action->m_state, "Default");
    EXPECT_TRUE(action->m_resize);
    EXPECT_FALSE(action->Fire());

    action->m_target = element;
    EXPECT_TRUE(action->Fire());
    SetString(action, "State", "Open");
    action->m_resize = false;
    EXPECT_TRUE(action->Fire());
    SetString(action, "State", "Broken");
    // The journal below still lists "set state Broken", so the action hands on a name the element
    // refuses and passes back the element's answer.
    EXPECT_FALSE(action->Fire());
    EXPECT_EQ(Journal(), (Strings{"set state Default resized", "set state Open", "set state Broken"}));

    // It counts in a probe when its target is an active element.
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    // The state is still "Broken", which a real fire just refused. The probe answers true because
    // it goes by the class of the target, not by whether the state can be set.
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(CActionLogic::WasActionFound());
    CActionLogic::SetProbeMode(false);

    action->m_target = Make<CHierarchyObject>("TMethodTarget", "NoElement");
    Journal().clear();
    EXPECT_FALSE(action->Fire());
    EXPECT_FALSE(action->IsAvailable());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(SignalActionsTest, SetSwitchTargetWritesTheNewTargetIntoTheSwitcher) {
    auto switcher = Make<CRttiClass>("CHierarchySwitcher", "Exit");
    auto first = Make<CHierarchyObject>("CProject_Hierarchy", "Hall");
    auto second = Make<CHierarchyObject>("CProject_Hierarchy", "Attic");
    auto action = Make<CSetSwitchTargetAction>("CSetSwitchTargetAction", "Retarget", onClick);
    // The switcher is held as a CRttiClass, so a cast is needed to reach the interface that the
    // reference takes.
    action->m_switcher = std::dynamic_pointer_cast<IHierarchyObject>(switcher);

    action->m_newTarget = reference_ptr<IHierarchyObject>(first->GetId());
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(SwitcherTarget(switcher), first->GetId());
    // Unresolved or of the wrong class: the switcher keeps its target.
    action->m_newTarget = reference_ptr<IHierarchyObject>(CreateObjectId());
    EXPECT_FALSE(action->Fire());
    action->m_newTarget = Make<CHierarchyObject>("CHierarchyObject", "NoEntry");
    EXPECT_FALSE(action->Fire());
    EXPECT_EQ(SwitcherTarget(switcher), first->GetId());

    action->m_newTarget = second;
    // Now the new target is good and the switcher is of the wrong class, so both ends of the
    // action are shown to be checked.
    action->m_switcher = Make<CHierarchyObject>("TMethodTarget", "NoSwitcher");
    EXPECT_FALSE(action->Fire());
    action->m_switcher = std::dynamic_pointer_cast<IHierarchyObject>(switcher);
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(SwitcherTarget(switcher), second->GetId());
}

TEST_F(SignalActionsTest, LogDebugInfoAnswersTrue) {
    auto action = Make<CLogDebugInfoAction>("CLogDebugInfoAction", "Log", onClick);
    // The level keeps its default, and only the answer is tested, not what gets logged.
    EXPECT_EQ(action->m_logLevel, 1);
    EXPECT_TRUE(action->Fire());
}

} // namespace
} // namespace LogicTest
