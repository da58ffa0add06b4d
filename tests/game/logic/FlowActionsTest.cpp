// Flow-control actions: the delay's countdown (through the hierarchy's
// update, finishing and saving), random, group, if-else and switch actions,
// probing, and lists that fire their own actions again.
#include "ActionFakes.h"

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "game/logic/actions/FlowActions.h"
#include "game/logic/actions/SignalActions.h"
#if ORVEX_TEST_REAL_ZOOM_SWITCHER
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#endif

#include <algorithm>

namespace LogicTest {
namespace {

// Builds the usual place of an action, an event list "OnClick" under an owner. Both pointers
// belong to the hierarchy made in SetUp and must be set anew when a test replaces that hierarchy.
class FlowActionsTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        owner = Make<TLogicOwner>("TLogicOwner", "Door");
        onClick = Make("CHierarchyObject", "OnClick", owner);
    }

    // A delay under the owner's "OnClick" whose list holds the recording
    // action "Bell".
    std::shared_ptr<CDelayAction> Delay(float delay, bool looped = false, int32_t replays = 0,
                                        float intervalConst = 0.0f, float intervalVar = 0.0f) {
        auto action = Make<CDelayAction>("CDelayAction", "Delay", onClick);
        action->m_delay = delay;
        action->SetLooped(looped);
        action->m_replayNumber = replays;
        action->m_intervalConst = intervalConst;
        action->m_intervalVar = intervalVar;
        // The list is a child object named "Actions", and the delay runs what it holds. Without it
        // the countdown would end with nothing to count.
        Make<TRecordingAction>("TRecordingAction", "Bell", Make("CHierarchyObject", "Actions", action));
        return action;
    }
    // Counts since the journal was last cleared, so a test that needs a fresh start clears the
    // journal first.
    static int Runs() { return static_cast<int>(std::count(Journal().begin(), Journal().end(), "do Bell")); }

    // Saves the hierarchy to memory, unloads it and loads the bytes into a new one that takes its
    // place. Pointers taken before, such as the owner, "OnClick" or a delay, still refer to the
    // old objects; look them up again by path afterwards.
    std::shared_ptr<CHierarchy> Reload(bool binary) {
        std::vector<uint8_t> bytes;
        if (binary)
            m_hierarchy->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
        else
            m_hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        // Has to follow the saving, as the bytes are the one thing that carries the state over.
        m_hierarchy->Unload();
        // Assigned to the fixture's member, so later updates reach the loaded objects and not the
        // unloaded ones.
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        if (binary)
            m_hierarchy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        else
            m_hierarchy->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
        return m_hierarchy;
    }

    std::shared_ptr<TLogicOwner> owner;
    std::shared_ptr<CHierarchyObject> onClick;
};

// --- delay ---------------------------------------------------------------------------------------

struct SDelayCase {
    // The first entry of the run counts is taken before any update, so a row with five entries
    // makes four updates, each of the row's step.
    const char* name;
    float delay;
    bool looped;
    int32_t replays;
    float intervalConst;
    float step;
    // Runs of the list counted after the firing, then after each update.
    std::vector<int> runs;
    // Finish at once after the updates; then the runs in the end.
    bool finish;
    // Equals the last counted entry unless the row finishes the delay, which may add runs.
    int finalRuns;
    bool countingInTheEnd;
};

// The looped row with 2 replays shows the timing: its first run comes in update 1, since 0.25 is
// less than the step of 0.5, and each interval of 3.0 then takes six updates, so the others come
// in updates 7 and 13. An interval of 0.05 fits twice into a step of 0.1, yet the list runs once
// per update.
TEST_F(FlowActionsTest, DelayCountsDownInTheHierarchysUpdate) {
    // clang-format off
    const SDelayCase cases[] = {
        {"delay 0 runs inside the firing", 0.0f, false, 0, 0.0f, 0.1f, {1, 1, 1}, false, 1, false},
        {"delay 0.25 runs during the third update", 0.25f, false, 0, 0.0f, 0.1f, {0, 0, 0, 1, 1}, false, 1, false},
        {"a negative delay runs at the next update", -1.0f, false, 0, 0.0f, 0.1f, {0, 1, 1}, false, 1, false},
        {"looped with 2 replays runs three times and ends idle", 0.25f, true, 2, 3.0f, 0.5f,
         {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3}, false, 3, false},
        {"a short interval runs at most once per update", 0.1f, true, 0, 0.05f, 0.1f, {0, 1, 2, 3, 4}, false, 4,
         true},
        {"delay 0 looped starts counting the interval", 0.0f, true, 1, 0.2f, 0.1f, {1, 1, 2, 2}, false, 2, false},
        {"looped with 2 replays finished at once runs twice", 0.25f, true, 2, 3.0f, 0.1f, {0}, true, 2, false},
        {"an endless loop finished at once runs once more and stops", 0.1f, true, 0, 1.0f, 0.1f, {0, 1}, true, 2,
         false},
        {"a single run finished at once runs once", 5.0f, false, 0, 0.0f, 0.1f, {0, 0}, true, 1, false},
    };
    // clang-format on
    for (const SDelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto delay = Delay(c.delay, c.looped, c.replays, c.intervalConst);
        // Cleared before the firing and not after it, because a delay of 0 runs its list inside
        // Fire.
        Journal().clear();
        EXPECT_TRUE(delay->Fire());
        std::vector<int> runs{Runs()};
        for (size_t i = 1; i < c.runs.size(); ++i) {
            m_hierarchy->Update(c.step);
            runs.push_back(Runs());
        }
        EXPECT_EQ(runs, c.runs);
        if (c.finish) {
            float remaining = -1.0f;
            // A row that finishes early must still be counting here, or the finishing would have
            // nothing to do.
            EXPECT_TRUE(delay->IsAnimating(remaining));
            // Finishing does not play out the loop: with 2 replays there are two runs, where
            // counting down would give three, and an endless loop gets one more run and then
            // stops.
            delay->FinishAnimations();
        }
        EXPECT_EQ(Runs(), c.finalRuns);
        EXPECT_EQ(delay->IsCounting(), c.countingInTheEnd);
        // A delay still in the hierarchy would go on being updated. The row with the short
        // interval ends while counting, and its runs would be added to those of the next row.
        onClick->RemoveChild(delay);
    }
}

TEST_F(FlowActionsTest, FiringACountingDelayRunsThePendingListAndStartsAfresh) {
    auto delay = Delay(0.25f);
    delay->Fire();
    m_hierarchy->Update(0.1f);
    m_hierarchy->Update(0.1f);
    EXPECT_EQ(Runs(), 0);
    // About 0.05 seconds are left at this point. The firing does not drop the waiting run: it runs
    // the list at once and then counts the full 0.25 again.
    EXPECT_TRUE(delay->Fire());
    EXPECT_EQ(Runs(), 1);
    EXPECT_TRUE(delay->IsCounting());
    EXPECT_FLOAT_EQ(delay->m_timeLeftToFire, 0.25f);
    m_hierarchy->Update(0.1f);
    m_hierarchy->Update(0.1f);
    // 0.2 of the new 0.25 seconds have passed. Had the old remainder been kept, the list would
    // have run in the first of these updates.
    EXPECT_EQ(Runs(), 1);
    m_hierarchy->Update(0.1f);
    EXPECT_EQ(Runs(), 2);
}

TEST_F(FlowActionsTest, BusyQueryAnswersTheTimeLeftWhileCounting) {
    auto delay = Delay(0.5f);
    float remaining = -1.0f;
    EXPECT_FALSE(delay->IsAnimating(remaining));
    // An idle delay leaves the argument untouched, so callers may read the time only after an
    // answer of true.
    EXPECT_EQ(remaining, -1.0f);
    delay->Fire();
    m_hierarchy->Update(0.125f);
    EXPECT_TRUE(delay->IsAnimating(remaining));
    EXPECT_FLOAT_EQ(remaining, 0.375f);
    // The hierarchy's finish-all pass finishes the countdown.
    m_hierarchy->FinishAllMotions(0);
    EXPECT_EQ(Runs(), 1);
    EXPECT_FALSE(delay->IsCounting());
}

TEST_F(FlowActionsTest, ACountdownSavedWithItsHierarchyGoesOnAfterTheLoad) {
    // Both formats must carry the time left and the replays left, not just the fields set by hand.
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "document");
        if (!binary) {
            // The first pass leaves a loaded hierarchy behind that already holds a "Door" with a
            // running delay. The second starts from an empty one, with a new owner and "OnClick",
            // because the helper attaches the delay there.
            m_hierarchy->Unload();
            m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
            owner = Make<TLogicOwner>("TLogicOwner", "Door");
            onClick = Make("CHierarchyObject", "OnClick", owner);
        }
        // The times are multiples of 1/8, which a float holds exactly. That allows the strict
        // comparison of the time left after the load: 0.375 - 0.125 = 0.25.
        auto delay = Delay(0.375f, true, 1, 0.25f);
        delay->Fire();
        m_hierarchy->Update(0.125f);
        Reload(binary);
        // Found by its path, since the earlier pointer refers to the unloaded delay, which no
        // longer gets updates.
        delay = std::dynamic_pointer_cast<CDelayAction>(m_hierarchy->FindObject("Door.OnClick.Delay"));
        ASSERT_TRUE(delay);
        EXPECT_TRUE(delay->IsCounting());
        EXPECT_EQ(delay->m_timeLeftToFire, 0.25f);
        // The first countdown does not use up a replay, so the one configured is still there.
        EXPECT_EQ(delay->m_replaysLeft, 1);
        Journal().clear();
        // 0.25 seconds are left, so the first update of 0.125 must not run the list and the second
        // must.
        m_hierarchy->Update(0.125f);
        EXPECT_EQ(Runs(), 0);
        m_hierarchy->Update(0.125f);
        EXPECT_EQ(Runs(), 1);
        // The one replay left runs after the interval, then the delay rests.
        m_hierarchy->Update(0.125f);
        // The interval of 0.25 also takes two updates. With the replay spent, nothing is left to
        // count.
        m_hierarchy->Update(0.125f);
        EXPECT_EQ(Runs(), 2);
        EXPECT_FALSE(delay->IsCounting());
    }
}

TEST_F(FlowActionsTest, DelayProbesItsListAtOnceUpToElevenTimesAPass) {
    auto delay = Delay(5.0f);
    // The mode and the result of a probe are static, shared by all actions and not held by this
    // delay.
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    // A probe asks what the list could do now, so the 5 seconds are skipped: the list is visited
    // inside the firing and no countdown starts.
    EXPECT_TRUE(delay->Fire());
    EXPECT_EQ(Journal(), (Strings{"available Bell", "probe Bell"}));
    EXPECT_FALSE(delay->IsCounting());
    // With the firing above this makes eleven visits that answer true; the twelfth is refused. The
    // limit keeps a probe from going through the same delay without end.
    for (int visit = 2; visit <= 11; ++visit)
        EXPECT_TRUE(delay->Fire()) << visit;
    EXPECT_FALSE(delay->Fire());
    EXPECT_FALSE(delay->IsCounting());
    // "Bell" was visited but is not set to count, and visiting the delay does not count by itself.
    EXPECT_FALSE(CActionLogic::WasActionFound());
    // A new pass counts afresh.
    CActionLogic::ResetProbe();
    EXPECT_TRUE(delay->Fire());
}

// --- random, group, if-else --------------------------------------------------------------------------

TEST_F(FlowActionsTest, RandomGroupAndIfElseRunTheirLists) {
    auto random = Make<CRandomAction>("CRandomAction", "Random", onClick);
    // Without an action to choose from, the random action fails, unlike the empty group below,
    // which answers true.
    EXPECT_FALSE(random->Fire());
    // With a single candidate the choice is certain, so the five firings can be checked without
    // fixing the random numbers. It hangs directly under the action, found by the "Actions" prefix
    // of its name instead of a list object.
    Make<TRecordingAction>("TRecordingAction", "Actions_only", random);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(random->Fire());
    EXPECT_EQ(Journal().size(), 5u);

    auto group = Make<CGroupAction>("CGroupAction", "Group", onClick);
    EXPECT_TRUE(group->Fire());
    // Both answer false, to show that a failing action neither stops the group nor changes its
    // answer.
    Make<TRecordingAction>("TRecordingAction", "Actions_first", group)->answer = false;
    Make<TRecordingAction>("TRecordingAction", "Actions_second", group)->answer = false;
    Journal().clear();
    EXPECT_TRUE(group->Fire());
    EXPECT_EQ(Journal(), (Strings{"do Actions_first", "do Actions_second"}));

    auto ifElse = Make<CIfElseAction>("CIfElseAction", "IfElse", onClick);
    Make<TRecordingAction>("TRecordingAction", "On True Actions_yes", ifElse);
    Make<TRecordingAction>("TRecordingAction", "On False Actions_no", ifElse);
    Journal().clear();
    // With no condition present the true list is chosen, and no "check" entry is written.
    EXPECT_TRUE(ifElse->Fire());
    auto condition = Make<TRecordingCondition>("TRecordingCondition", "Conditions_gate", ifElse);
    condition->holds = false;
    // The journal was not cleared between the two firings, so the expectation below lists both in
    // order: the first adds one entry, the second a check and the false list.
    EXPECT_TRUE(ifElse->Fire());
    EXPECT_EQ(Journal(), (Strings{"do On True Actions_yes", "check Conditions_gate", "do On False Actions_no"}));
}

TEST_F(FlowActionsTest, IfElseProbesTheChosenListAndCountsOnlyWhenItsConditionsHold) {
    auto ifElse = Make<CIfElseAction>("CIfElseAction", "IfElse", onClick);
    Make<TRecordingAction>("TRecordingAction", "On True Actions_yes", ifElse);
    // Just this action counts, so the probe's result tells which of the two lists was visited.
    Make<TRecordingAction>("TRecordingAction", "On False Actions_no", ifElse)->counts = true;
    auto condition = Make<TRecordingCondition>("TRecordingCondition", "Conditions_gate", ifElse);
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    EXPECT_TRUE(ifElse->Fire());
    EXPECT_FALSE(CActionLogic::WasActionFound());
    // The condition is asked twice in one probe before the true list is visited; the false list
    // leaves no trace.
    EXPECT_EQ(Journal(), (Strings{"check Conditions_gate", "check Conditions_gate", "available On True Actions_yes",
                                  "probe On True Actions_yes"}));
    condition->holds = false;
    // There is no reset in between, but the result was still false after the first firing, so it
    // can only have become true through the counting action of the false list.
    EXPECT_TRUE(ifElse->Fire());
    EXPECT_TRUE(CActionLogic::WasActionFound());
}

// --- switch -----------------------------------------------------------------------------------------------

TEST_F(FlowActionsTest, SwitchActionSwitchesASwitcherOpensAZoomAndRefusesAnythingElse) {
    // Created by its class name and held as the general base class, hence the cast when it becomes
    // the target.
    auto switcher = Make<CRttiClass>("CHierarchySwitcher", "Exit");
    auto action = Make<CSwitchAction>("CSwitchAction", "Switch", onClick);
    // No target is set yet: outside a probe this is a failure.
    EXPECT_FALSE(action->Fire());

    // Resolves to a real object, but one that is neither a switcher nor a zoom switcher. The
    // action refuses it without calling anything on it, as the empty journal shows.
    action->m_target = Make<IHierarchyObject>("TPlainWidget", "Panel");
    Journal().clear();
    EXPECT_FALSE(action->Fire());
    EXPECT_TRUE(Journal().empty());

    action->m_target = std::dynamic_pointer_cast<IHierarchyObject>(switcher);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(SwitcherActive(switcher));

#if !ORVEX_TEST_REAL_ZOOM_SWITCHER
    action->m_target = Make<IHierarchyObject>("CZoomSwitcher", "Drawer");
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(Journal(), (Strings{"open zoom Drawer"}));
#else
    // A zoom switcher opens its close-up in the close-up's zoom scene.
    auto zoom = Make<CZoomScene>("CZoomScene", "Zoom");
    auto drawer = Make<CZoomContent>("CZoomContent", "DrawerContent", zoom);
    // Hidden first, so that the visible flag checked below can only come from the opening.
    drawer->SetVisible(false);
    auto opener = Make<CZoomSwitcher>("CZoomSwitcher", "Drawer");
    opener->m_target = drawer;
    action->m_target = opener;
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(drawer->IsVisibleFlagSet());
    // The scene must also take the content as its current one; being visible is not enough.
    EXPECT_EQ(zoom->GetCurrentContent(), drawer);
#endif

    // A target that resolves counts in a probe; an unresolved one does not.
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(CActionLogic::WasActionFound());
    action->m_target = reference_ptr<IHierarchyObject>();
    // The result of the previous probe is true and would stay so; without the reset the last check
    // could not show that an empty target does not count.
    CActionLogic::ResetProbe();
    // In a probe an empty target still answers true, where the real firing at the top of this test
    // answers false.
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(CActionLogic::WasActionFound());
}

// --- re-entry ----------------------------------------------------------------------------------------------

// Lists that lead back to an action being fired: the nested firing answers
// false and does nothing, and the outer run goes on. The custom action
// "Loop" is no action, so a second trigger may enter it once more.
struct SLoopCase {
    const char* name;
    // Builds the loop with the custom action; answers the action to fire.
    std::shared_ptr<CActionLogic> (*build)(FlowActionsTest& test, const std::shared_ptr<CCustomAction>& custom,
                                           const std::shared_ptr<CHierarchyObject>& onClick);
    // What the outermost firing answers; the refused nested ones are seen just through the number
    // of bells.
    bool answer;
    int bells;
};

// Start enters the custom action, whose list fires "Again". That enters it a second time, where
// "Again" is already firing and is refused, so "Bell" runs in the inner pass and then once more in
// the outer: two bells.
std::shared_ptr<CActionLogic> TriggerLoopingThroughASecondTrigger(FlowActionsTest& t,
                                                                  const std::shared_ptr<CCustomAction>& custom,
                                                                  const std::shared_ptr<CHierarchyObject>& onClick) {
    auto start = t.Make<CTriggerAction>("CTriggerAction", "Start", onClick);
    start->m_customAction = custom;
    auto list = t.Make("CHierarchyObject", "OnTrigger", custom);
    // Must stand before "Bell", so that the nested pass is complete before the outer one goes on.
    t.Make<CTriggerAction>("CTriggerAction", "Again", list)->m_customAction = custom;
    t.Make("TRecordingAction", "Bell", list);
    return start;
}

// The trigger lies in the very list it sets off, so it meets itself at once. The nested firing is
// refused, the list holds nothing else, and the outer firing answers false too.
std::shared_ptr<CActionLogic> TriggerHeldByItsCustomAction(FlowActionsTest& t,
                                                           const std::shared_ptr<CCustomAction>& custom,
                                                           const std::shared_ptr<CHierarchyObject>&) {
    auto list = t.Make("CHierarchyObject", "OnTrigger", custom);
    auto start = t.Make<CTriggerAction>("CTriggerAction", "Start", list);
    start->m_customAction = custom;
    return start;
}

// A group or delay (of 0) in the custom action's list whose own list
// triggers that custom action, then runs "Bell".
template <class TFlow>
std::shared_ptr<CActionLogic> FlowThatTriggersItsHolder(FlowActionsTest& t,
                                                        const std::shared_ptr<CCustomAction>& custom,
                                                        const std::shared_ptr<CHierarchyObject>&) {
    auto list = t.Make("CHierarchyObject", "OnTrigger", custom);
    // The class name comes from the template argument, so one builder serves both kinds. A delay
    // made here keeps its default of 0 and so runs its list inside the firing, as a group does.
    auto flow = t.Make<TFlow>(TFlow::GetClassInfo()->GetName(), "Flow", list);
    auto inner = t.Make("CHierarchyObject", "Actions", flow);
    // The way round: the flow's list triggers the custom action, whose list fires the flow again
    // and is refused. Control then returns to this list and "Bell" runs once.
    t.Make<CTriggerAction>("CTriggerAction", "Back", inner)->m_customAction = custom;
    t.Make("TRecordingAction", "Bell", inner);
    return flow;
}

TEST_F(FlowActionsTest, ListsThatFireTheirOwnActionEndWithoutRecursion) {
    const SLoopCase cases[] = {
        {"a trigger entered again through a second trigger", TriggerLoopingThroughASecondTrigger, true, 2},
        {"a trigger held by the custom action it triggers", TriggerHeldByItsCustomAction, false, 0},
        {"a group whose list triggers the custom action holding it", FlowThatTriggersItsHolder<CGroupAction>, true, 1},
        {"a delay of 0 whose list triggers the custom action holding it", FlowThatTriggersItsHolder<CDelayAction>, true,
         1},
    };
    int round = 0;
    for (bool probe : {false, true}) {
        for (const SLoopCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (probe ? ", probe" : ""));
            // Objects of earlier rounds stay in the hierarchy, so each round gets its own number
            // in its names.
            const std::string suffix = std::to_string(round++);
            auto custom = Make<CCustomAction>("CCustomAction", "Loop" + suffix);
            auto door = Make<TLogicOwner>("TLogicOwner", "Door" + suffix);
            std::shared_ptr<CActionLogic> start = c.build(*this, custom, Make("CHierarchyObject", "OnClick", door));
            // Set after the loop is built, right before the firing it is meant for.
            CActionLogic::SetProbeMode(probe);
            CActionLogic::ResetProbe();
            Journal().clear();
            // Answers and bell counts are the same with and without a probe, so both modes stop
            // the loop in the same place.
            EXPECT_EQ(start->Fire(), c.answer);
            EXPECT_EQ(std::count(Journal().begin(), Journal().end(), probe ? "probe Bell" : "do Bell"), c.bells);
            // The mark that refuses a nested firing must be gone after the run, or the action
            // could never fire again.
            EXPECT_FALSE(start->IsFiring());
            EXPECT_FALSE(CActionLogic::WasActionFound());
            // The mode is static, so it is switched back before the next round builds its objects.
            CActionLogic::SetProbeMode(false);
        }
    }
}

TEST_F(FlowActionsTest, ADelayWhoseListFiresItDoesNotFinishItsOwnCountdownFromInside) {
    auto custom = Make<CCustomAction>("CCustomAction", "Again");
    auto delay = Delay(0.25f, true, 1, 0.5f);
    // "Bell" runs, then the trigger fires the delay through the custom action.
    auto list = Make("CHierarchyObject", "OnTrigger", custom);
    // Added after "Bell" in the same list, so a run is recorded before the loop leads back to the
    // delay.
    auto loop = Make<CTriggerAction>("CTriggerAction", "Loop", delay->FindChild("Actions"));
    loop->m_customAction = custom;
    // The custom action's list fires the delay: re-parent the delay there.
    ASSERT_TRUE(delay->MoveToParent(list, false));
    delay->Fire();
    // Ends the countdown of 0.25 with 0.05 to spare. The list runs from the update here, not from
    // Fire, and the delay must refuse a nested firing in this case as well.
    m_hierarchy->Update(0.3f);
    // The countdown ran out once; the nested firing was refused and the
    // replay's countdown runs.
    EXPECT_EQ(Runs(), 1);
    EXPECT_TRUE(delay->IsCounting());
    // The interval starts whole: the surplus 0.05 is not taken off it.
    EXPECT_FLOAT_EQ(delay->m_timeLeftToFire, 0.5f);
    // The replay is taken off when its countdown starts, so 0 here means that the last run is
    // still to come.
    EXPECT_EQ(delay->m_replaysLeft, 0);
    // Runs the last replay. Its list fires the delay again, and that too must not start a new
    // countdown.
    m_hierarchy->Update(0.5f);
    EXPECT_EQ(Runs(), 2);
    EXPECT_FALSE(delay->IsCounting());
}

} // namespace
} // namespace LogicTest
