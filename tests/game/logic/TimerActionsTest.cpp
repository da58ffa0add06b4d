// The start, stop and pause actions on real timers of a hierarchy: what
// each does to the timer's state and events by the timer's state, targets
// that are missing or are no timer, and probing.
#include "LogicTestSupport.h"

#include "game/logic/actions/TimerActions.h"
#include "scene/scenarios/Timer.h"

namespace LogicTest {
namespace {

// Fires the timer actions at a timer built in code and compares the answer, the timer's state and
// the journal. MakeTimer hangs recording actions under the timer's event lists, so an event shows
// up as a journal entry such as "do Started". MakeAction ties an action to its target by GUID
// rather than by pointer, which lets a test delete the target while the action still refers to it.
// Time passes only through the Update calls on the hierarchy, so the remaining times can be worked
// out by hand. Setting up a state may write to the journal too, so it has to be cleared between
// setup and the checked Fire.
class TimerActionsTest : public LogicFixture {
protected:
    // A timer of interval 2 whose three event lists each hold a recording
    // action ("Started", "Stopped", "Fired").
    std::shared_ptr<CTimer> MakeTimer() {
        auto timer = Make<CTimer>("CTimer", "Timer");
        timer->m_interval = 2.0f;
        // Each list is a plain child object named after its event, and the recording action is a
        // child of that list. The third argument of Make is the parent.
        Make<TRecordingAction>("TRecordingAction", "Started", Make("CHierarchyObject", "OnStart", timer));
        Make<TRecordingAction>("TRecordingAction", "Stopped", Make("CHierarchyObject", "OnStop", timer));
        Make<TRecordingAction>("TRecordingAction", "Fired", Make("CHierarchyObject", "OnTimer", timer));
        return timer;
    }

    // The action of the kind under the owner "Door"'s "OnClick", aimed at
    // the object (none: an empty reference).
    std::shared_ptr<CActionLogic> MakeAction(const std::string& kind, const std::shared_ptr<IHierarchyObject>& target,
                                             bool forceReset = true) {
        // The counter gives every action an owner of its own: "Door1", "Door2" and so on.
        auto owner = Make<TLogicOwner>("TLogicOwner", "Door" + std::to_string(++m_owners));
        auto onClick = Make("CHierarchyObject", "OnClick", owner);
        auto action = Make<CActionLogic>(kind, kind, onClick);
        std::shared_ptr<IProperty> property = action->FindProperty("Target Timer", std::string());
        EXPECT_TRUE(property);
        if (target)
            property->SetGuid(target->GetId());
        // Only the start action has the reset switch; for the stop and pause actions the cast
        // gives null and forceReset is ignored.
        if (auto start = std::dynamic_pointer_cast<CStartTimerAction>(action))
            start->m_forceReset = forceReset;
        return action;
    }

    int m_owners = 0;
};

// The timer's state before the action.
enum class EBefore { Idle, Running, Paused, StoppedWhilePaused };

// One row: the action and the state it meets, then the answer of Fire and the journal, flags and
// remaining time expected right after it. forceReset matters in the start rows only.
struct STimerActionCase {
    const char* name;
    const char* action;
    bool forceReset;
    EBefore before;
    bool answer;
    Strings journal;
    bool active;
    bool paused;
    float timeLeft;
};

// Without reset, start answers true only where a pause is there to lift, and it raises no start
// event: the remaining 1.5 is kept. With reset it goes back to the full interval of 2 and records
// "do Started". Stop answers true and raises its event even on an idle timer, while pause needs a
// timer that is running.
TEST_F(TimerActionsTest, EachActionActsOnTheTimerByItsState) {
    // clang-format off
    const STimerActionCase cases[] = {
        {"start restarts a running timer", "CStartTimerAction", true, EBefore::Running, true, {"do Started"}, true,
         false, 2.0f},
        {"start resets a paused timer", "CStartTimerAction", true, EBefore::Paused, true, {"do Started"}, true, false,
         2.0f},
        {"start without reset on an idle timer", "CStartTimerAction", false, EBefore::Idle, false, {}, false, false,
         0.0f},
        {"start without reset on a running timer", "CStartTimerAction", false, EBefore::Running, false, {}, true,
         false, 1.5f},
        {"start without reset resumes a paused timer", "CStartTimerAction", false, EBefore::Paused, true, {}, true,
         false, 1.5f},
        {"start without reset resumes a timer stopped while paused", "CStartTimerAction", false,
         EBefore::StoppedWhilePaused, true, {}, true, false, 1.5f},
        {"stop a running timer", "CStopTimerAction", true, EBefore::Running, true, {"do Stopped"}, false, false, 1.5f},
        {"stop an idle timer", "CStopTimerAction", true, EBefore::Idle, true, {"do Stopped"}, false, false, 0.0f},
        {"pause a running timer", "CPauseTimerAction", true, EBefore::Running, true, {}, true, true, 1.5f},
        {"pause a paused timer", "CPauseTimerAction", true, EBefore::Paused, false, {}, true, true, 1.5f},
        {"pause an idle timer", "CPauseTimerAction", true, EBefore::Idle, false, {}, false, false, 0.0f},
    };
    // clang-format on
    for (const STimerActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto timer = MakeTimer();
        // An idle row never starts the timer, so its time left stays 0. The others run for 0.5 of
        // the interval 2, which leaves the 1.5 seen in the table.
        if (c.before != EBefore::Idle) {
            timer->StartTimer();
            m_hierarchy->Update(0.5f);
        }
        if (c.before == EBefore::Paused || c.before == EBefore::StoppedWhilePaused) {
            ASSERT_TRUE(timer->Pause());
        }
        if (c.before == EBefore::StoppedWhilePaused)
            timer->StopTimer();
        auto action = MakeAction(c.action, timer, c.forceReset);
        // StartTimer and StopTimer above raise events of their own; cleared here, the journal
        // holds only what the action causes.
        Journal().clear();

        EXPECT_EQ(action->Fire(), c.answer);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(timer->IsActive(), c.active);
        EXPECT_EQ(timer->IsPaused(), c.paused);
        EXPECT_FLOAT_EQ(timer->GetTimeLeft(), c.timeLeft);
        // Takes this row's timer out of the root, so the next row's Update does not drive it along
        // with the new one.
        m_hierarchy->GetRoot()->RemoveChild(timer);
    }
}

// The time left goes 2, then 1.5 after the first Update. The 5 spent paused does not count, and
// the stop keeps both the pause and the 1.5. The start without reset therefore resumes, with no
// second "do Started"; 1.0 more leaves 0.5, and the last Update brings it to 0, where the timer
// fires and goes inactive.
TEST_F(TimerActionsTest, PauseStopAndResumeByActionsKeepTheRemainingTime) {
    auto timer = MakeTimer();
    ASSERT_TRUE(MakeAction("CStartTimerAction", timer)->Fire());
    m_hierarchy->Update(0.5f);
    ASSERT_TRUE(MakeAction("CPauseTimerAction", timer)->Fire());
    m_hierarchy->Update(5.0f);
    ASSERT_TRUE(MakeAction("CStopTimerAction", timer)->Fire());
    ASSERT_TRUE(MakeAction("CStartTimerAction", timer, false)->Fire());
    m_hierarchy->Update(1.0f);
    EXPECT_EQ(Journal(), (Strings{"do Started", "do Stopped"}));
    m_hierarchy->Update(0.5f);
    EXPECT_EQ(Journal(), (Strings{"do Started", "do Stopped", "do Fired"}));
    EXPECT_FALSE(timer->IsActive());
}

TEST_F(TimerActionsTest, ATargetThatIsMissingOrNoTimerIsLeftAlone) {
    auto plain = Make("CHierarchyObject", "Plain");
    auto gone = MakeTimer();
    // Kept by value, because the object and the pointer to it are gone after the first pass of the
    // loop.
    const LORQ_GUID goneId = gone->GetId();
    for (const char* kind : {"CStartTimerAction", "CStopTimerAction", "CPauseTimerAction"}) {
        SCOPED_TRACE(kind);
        Journal().clear();
        EXPECT_FALSE(MakeAction(kind, nullptr)->Fire()) << "empty reference";
        EXPECT_FALSE(MakeAction(kind, plain)->Fire()) << "no timer";
        auto deleted = MakeAction(kind, gone);
        // Only the first pass still has the timer: its action is aimed at a live object that is
        // then deleted. Later passes get an action with an empty reference, which is why the saved
        // id is written into the property below for every kind.
        if (gone) {
            m_hierarchy->DeleteObject(gone);
            gone.reset();
        }
        std::shared_ptr<IProperty> property = deleted->FindProperty("Target Timer", std::string());
        property->SetGuid(goneId);
        EXPECT_FALSE(deleted->Fire()) << "deleted timer";
        EXPECT_TRUE(Journal().empty());
    }
}

// The timer stays idle and the journal is never cleared, so one entry from any kind would fail the
// rest. The empty journal is the telling check for the stop action, which outside a probe records
// "do Stopped" even on an idle timer.
TEST_F(TimerActionsTest, TimerActionsNeverCountInAProbe) {
    auto timer = MakeTimer();
    for (const char* kind : {"CStartTimerAction", "CStopTimerAction", "CPauseTimerAction"}) {
        SCOPED_TRACE(kind);
        auto action = MakeAction(kind, timer);
        // Probe mode is static, shared by all actions, so it has to be switched off again before
        // the next pass and the next test.
        CActionLogic::SetProbeMode(true);
        CActionLogic::ResetProbe();
        action->Fire();
        EXPECT_FALSE(CActionLogic::WasActionFound());
        CActionLogic::SetProbeMode(false);
        EXPECT_FALSE(timer->IsActive()) << "nothing ran";
        EXPECT_TRUE(Journal().empty());
    }
}

// Uses Make directly, since MakeAction would overwrite the reset switch whose default is checked
// here.
TEST_F(TimerActionsTest, RegistersItsFieldsWithTheirDefaults) {
    auto start = Make<CStartTimerAction>("CStartTimerAction", "Start");
    EXPECT_TRUE(start->m_forceReset);
    EXPECT_TRUE(start->FindProperty("Force Reset Timer", std::string()));
    for (const char* kind : {"CStartTimerAction", "CStopTimerAction", "CPauseTimerAction"}) {
        auto action = Make<CActionLogic>(kind, std::string(kind) + "1");
        EXPECT_TRUE(action->FindProperty("Target Timer", std::string())) << kind;
        EXPECT_TRUE(action->FindProperty("All conditions must be true", std::string())) << kind;
    }
}

} // namespace
} // namespace LogicTest
