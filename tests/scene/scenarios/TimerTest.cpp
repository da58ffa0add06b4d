// The timer in a real hierarchy: counting in the hierarchy's update,
// re-arming, start / stop / pause / resume, the reactions to "Active" and
// "Timer", fast-forward, the order of its events, and its state saved and
// loaded with the hierarchy.
#include "scene/scenarios/ScenarioPlayTestSupport.h"

#include "core/rtti/Function.h"
#include "core/rtti/Random.h"
#include "core/rtti/TriggerDef.h"
#include "scene/scenarios/Timer.h"

#include <cstdlib>

namespace Orvex {

// Connected to a timer's triggers: writes "start", "stop" and "timer".
class TTimerSink : public CHierarchyObject {
    ORVEX_CLASS(TTimerSink, CHierarchyObject)
public:
    void StartSeen() { EventJournal().push_back("start"); }
    void StopSeen() { EventJournal().push_back("stop"); }
    void TimerSeen() { EventJournal().push_back("timer"); }
};

// MakeTimer and the script side find these methods by the registered strings, not by the C++
// names, so a renamed entry must change in MakeTimer too.
ORVEX_REGISTER_CLASS(TTimerSink, 0) {
    b.Method("StartSeen", &TTimerSink::StartSeen);
    b.Method("StopSeen", &TTimerSink::StopSeen);
    b.Method("TimerSeen", &TTimerSink::TimerSeen);
}

namespace ScenarioTest {
namespace {

using Strings = std::vector<std::string>;

// Gives each test a new hierarchy and one sink that its timers share. What a timer did is read
// from the journal, and its resulting state from its getters.
class TimerTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        h = Make();
        // The hierarchy has to exist first, because the sink is created under its root.
        sink = Create<TTimerSink>(*h, "Sink", "TTimerSink", h->GetRoot());
    }

    // Sets the fields directly instead of through their properties, so nothing reacts to the
    // writes: an idle timer with interval 2 still has 0 time left. The sink is connected before a
    // caller adds connections of its own, which the expected journal order relies on.
    std::shared_ptr<CTimer> MakeTimer(float interval, int32_t repeatCount, bool looped, bool useFastForward = true) {
        auto timer = Create<CTimer>(*h, "Timer", "CTimer", h->GetRoot());
        EXPECT_TRUE(timer);
        timer->m_interval = interval;
        timer->m_repeatCount = repeatCount;
        timer->m_looped = looped;
        timer->m_useFastForward = useFastForward;
        EXPECT_TRUE(timer->ConnectTrigger("OnStart", sink, "StartSeen"));
        EXPECT_TRUE(timer->ConnectTrigger("OnStop", sink, "StopSeen"));
        EXPECT_TRUE(timer->ConnectTrigger("OnTimer", sink, "TimerSeen"));
        return timer;
    }

    // Goes through the property, unlike MakeTimer, so that the timer's reactions to "Active" and
    // "Timer" run. A missing property ends only this helper; the calling test carries on with the
    // failure recorded.
    static void Write(CTimer& timer, const std::string& name, float value) {
        std::shared_ptr<IProperty> property = timer.FindProperty(name, std::string());
        ASSERT_TRUE(property) << name;
        // "Active" is a bool property, so the number is turned into one: "set Active 1" writes
        // true and "set Active 0" false.
        if (name == "Active")
            property->SetBool(value != 0.0f);
        else
            property->SetFloat(value);
    }

    // Runs one operation of a case; answers of the timer's own calls go to
    // the journal ("paused" / "not paused", "resumed" / "not resumed").
    void Run(CTimer& timer, const std::string& op) {
        if (op == "start") {
            timer.StartTimer();
        } else if (op == "stop") {
            timer.StopTimer();
        } else if (op == "pause") {
            EventJournal().push_back(timer.Pause() ? "paused" : "not paused");
        } else if (op == "resume") {
            // With false the timer goes on with the time it had left and fires no OnStart. An idle
            // timer refuses, which the journal shows as "not resumed".
            EventJournal().push_back(timer.Start(false) ? "resumed" : "not resumed");
        } else if (op == "fast-forward") {
            // Fast-forward is asked of the whole hierarchy, not of the timer, so the test also
            // covers how the timer is reached from there.
            h->FinishAllMotions(0);
        } else if (op.rfind("step ", 0) == 0) {
            // The number starts after the five characters of "step ", so "step 0.5" updates by
            // half a second.
            h->Update(std::strtof(op.c_str() + 5, nullptr));
        } else if (op.rfind("set ", 0) == 0) {
            // The last space separates name and value, so names with spaces work too. In "set
            // Timer 4" it is at index 9: the name is the 5 characters from index 4, the value
            // starts at index 10.
            const size_t space = op.rfind(' ');
            Write(timer, op.substr(4, space - 4), std::strtof(op.c_str() + space + 1, nullptr));
        } else {
            // A mistyped operation fails its row instead of being skipped unnoticed.
            ADD_FAILURE() << "unknown operation " << op;
        }
    }

    std::shared_ptr<CHierarchy> h;
    std::shared_ptr<TTimerSink> sink;
};

// One row of the table: the settings, the operations in order, then the whole journal and the
// state expected after the last operation.
struct STimerCase {
    const char* name;
    float interval;
    int32_t repeatCount;
    bool looped;
    bool useFastForward;
    // The timer's own "OnTimer" calls its "StopTimer".
    bool stopsFromOnTimer;
    Strings ops;
    Strings journal;
    // State in the end.
    bool active;
    bool paused;
    // A one-shot timer ended by fast-forward keeps its value here (5 of 5), while one that ran out
    // in updates ends at 0.
    float timeLeft;
    // Counts down only as a looped timer re-arms: Repeat Count 2 gives firings at 2, 1 and 0 left,
    // three in all. A one-shot timer that fires in an update leaves the count as it was, 3 in the
    // row that ignores it.
    int32_t repeatLeft;
    // Expected answer of IsAnimating. In these rows it is true only for a timer that is active,
    // not paused, not looped and allowed to fast-forward.
    bool busy;
};

// Two rows traced: with interval 2, a step of 0.5 leaves 1.5, the step while paused takes nothing,
// stop keeps the rest, and after resuming a step of 1 leaves 0.5. With interval 0.5 looped, a step
// of 5 fires once, not ten times, and the next interval starts at the full 0.5.
TEST_F(TimerTest, RunsStopsPausesAndFastForwardsAsItsSwitchesSay) {
    // clang-format off
    const STimerCase cases[] = {
        {"Timer 0 fires at a zero step", 0, 0, false, true, false,
         {"start", "step 0", "step 0"}, {"start", "timer"}, false, false, 0, 0, false},
        {"Timer 0 looped fires at every update", 0, 0, true, true, false,
         {"start", "step 0", "step 0", "step 0"}, {"start", "timer", "timer", "timer"}, true, false, 0, 0, false},
        {"Repeat Count 2 fires three times and no OnStop", 1, 2, true, true, false,
         {"start", "step 1", "step 1", "step 1", "step 1", "step 1"}, {"start", "timer", "timer", "timer"},
         false, false, 0, 0, false},
        {"a one-shot timer ignores Repeat Count", 1, 3, false, true, false,
         {"start", "step 1", "step 1", "step 1"}, {"start", "timer"}, false, false, 0, 3, false},
        {"one firing per update, the overshoot dropped", 0.5f, 0, true, true, false,
         {"start", "step 5", "step 5"}, {"start", "timer", "timer"}, true, false, 0.5f, 0, false},
        {"StopTimer from OnTimer does not stop an endless loop", 1, 0, true, true, true,
         {"start", "step 1", "step 1"}, {"start", "timer", "stop", "timer", "stop"}, true, false, 1, 0, false},
        {"StopTimer from OnTimer does not stop a loop with repeats left", 1, 1, true, true, true,
         {"start", "step 1", "step 1", "step 1"}, {"start", "timer", "stop", "timer", "stop"}, false, false, 0, 0,
         false},
        {"pause, stop and resume keep the remaining time", 2, 0, false, true, false,
         {"start", "step 0.5", "pause", "step 1", "stop", "resume", "step 1"},
         {"start", "paused", "stop", "resumed"}, true, false, 0.5f, 0, true},
        {"resuming an idle timer changes nothing", 2, 0, false, true, false,
         {"resume", "step 5"}, {"not resumed"}, false, false, 0, 0, false},
        {"pausing an idle or paused timer answers false", 2, 0, false, true, false,
         {"pause", "start", "pause", "pause"}, {"not paused", "start", "paused", "not paused"}, true, true, 2, 0,
         false},
        {"stopping an idle timer still fires OnStop", 2, 0, false, true, false,
         {"stop"}, {"stop"}, false, false, 0, 0, false},
        {"a restart draws the whole interval again", 2, 1, true, true, false,
         {"start", "step 1.5", "step 1", "start"}, {"start", "timer", "start"}, true, false, 2, 1, false},
        {"writing Timer sets the remaining time at once", 2, 0, false, true, false,
         {"start", "step 1.5", "set Timer 4"}, {"start"}, true, false, 4, 0, true},
        {"writing Active starts and stops", 2, 0, false, true, false,
         {"set Active 1", "step 0.5", "set Active 0"}, {"start", "stop"}, false, false, 1.5f, 0, false},
        {"fast-forward fires a running one-shot timer once", 5, 0, false, true, false,
         {"start", "fast-forward"}, {"start", "timer"}, false, false, 5, 0, false},
        {"fast-forward fires twice with repeats left", 5, 2, false, true, false,
         {"start", "fast-forward"}, {"start", "timer", "timer"}, false, false, 5, 0, false},
        {"fast-forward leaves a paused timer", 5, 0, false, true, false,
         {"start", "pause", "fast-forward"}, {"start", "paused"}, true, true, 5, 0, false},
        {"fast-forward leaves a looped timer", 5, 0, true, true, false,
         {"start", "fast-forward"}, {"start"}, true, false, 5, 0, false},
        {"fast-forward leaves a timer without Use Fast Forward", 5, 0, false, false, false,
         {"start", "fast-forward"}, {"start"}, true, false, 5, 0, false},
    };
    // clang-format on
    for (const STimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal outlives a row, so entries of the row before would otherwise be compared as
        // well.
        EventJournal().clear();
        auto timer = MakeTimer(c.interval, c.repeatCount, c.looped, c.useFastForward);
        if (c.stopsFromOnTimer) {
            // Connected after the sink, so each firing writes "timer" first and then the "stop"
            // that StopTimer causes.
            ASSERT_TRUE(timer->ConnectTrigger("OnTimer", timer, "StopTimer"));
        }
        for (const std::string& op : c.ops)
            Run(*timer, op);
        EXPECT_EQ(EventJournal(), c.journal);
        EXPECT_EQ(timer->IsActive(), c.active);
        EXPECT_EQ(timer->IsPaused(), c.paused);
        EXPECT_FLOAT_EQ(timer->GetTimeLeft(), c.timeLeft);
        EXPECT_EQ(timer->GetRepeatLeft(), c.repeatLeft);
        // A value the timer would not produce as remaining time, so any write to it shows.
        float remaining = -1.0f;
        EXPECT_EQ(timer->IsAnimating(remaining), c.busy);
        EXPECT_EQ(remaining, -1.0f) << "the busy query writes no remaining time";
        // Some rows end with the timer still active. Left in the hierarchy, it would fire into the
        // journal during the next row's updates.
        h->GetRoot()->RemoveChild(timer);
    }
}

// The sink writes lower-case words for the triggers and each action writes its own name, so the
// journal shows which of the two came first.
TEST_F(TimerTest, EachEventFiresItsTriggerBeforeItsList) {
    auto timer = MakeTimer(1, 0, false);
    for (const char* list : {"OnStart_1", "OnStop_1", "OnTimer_1"})
        AddJournalAction(*h, timer, list);
    timer->StartTimer();
    h->Update(1.0f);
    // The one-shot timer has already ended by firing, yet stopping it still fires OnStop.
    timer->StopTimer();
    EXPECT_EQ(EventJournal(), (Strings{"start", "OnStart_1", "timer", "OnTimer_1", "stop", "OnStop_1"}));
}

// The expected shares are drawn first, then the same seed lets the timer draw the same numbers.
// This holds only while the timer takes exactly one random number per interval.
TEST_F(TimerTest, EachIntervalAddsAFreshShareOfTheVariation) {
    auto timer = MakeTimer(1, 0, true);
    timer->m_intervalVar = 2.0f;
    OrvexSrand(17);
    const float first = OrvexRandUnit();
    const float second = OrvexRandUnit();
    // Equal draws could not tell a fresh share from a reused one.
    ASSERT_NE(first, second);

    OrvexSrand(17);
    timer->StartTimer();
    EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 1.0f + first * 2.0f);
    // Stepping by exactly the time left makes the timer fire once and draw its second interval.
    h->Update(timer->GetTimeLeft());
    EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 1.0f + second * 2.0f);
}

TEST_F(TimerTest, ScriptMethodsStartAndStopIt) {
    auto timer = MakeTimer(3, 0, false);
    Function<void()> start;
    Function<void()> stop;
    ASSERT_TRUE(timer->BindFunction("StartTimer", start));
    ASSERT_TRUE(timer->BindFunction("StopTimer", stop));
    start(SEventCallInfo{});
    EXPECT_TRUE(timer->IsActive());
    stop(SEventCallInfo{});
    EXPECT_FALSE(timer->IsActive());
    EXPECT_EQ(EventJournal(), (Strings{"start", "stop"}));
}

TEST_F(TimerTest, RegistersItsPropertiesWithTheirDefaultsAndStateFlags) {
    // Created without MakeTimer, which would overwrite the defaults checked here.
    auto timer = Create<CTimer>(*h, "Fresh", "CTimer", h->GetRoot());
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->IsActive());
    EXPECT_FLOAT_EQ(timer->m_interval, 10.0f);
    EXPECT_TRUE(timer->m_useFastForward);
    // The names must match exactly, including the uneven spacing of "TimeLeft" and "Repeat Left".
    // "Active" belongs to the unflagged ones although it changes while the timer runs.
    const char* state[] = {"TimeLeft", "Repeat Left", "TimerPaused"};
    const char* plain[] = {"Active", "Timer", "Interval Var", "Repeat Count", "Looped", "Use Fast Forward"};
    for (const char* name : state) {
        std::shared_ptr<IProperty> property = timer->FindProperty(name, std::string());
        ASSERT_TRUE(property) << name;
        EXPECT_TRUE(property->IsFlagged()) << name;
    }
    for (const char* name : plain) {
        std::shared_ptr<IProperty> property = timer->FindProperty(name, std::string());
        ASSERT_TRUE(property) << name;
        EXPECT_FALSE(property->IsFlagged()) << name;
    }
    Strings triggers;
    for (const auto& trigger : CTimer::GetStaticTypeInfo()->GetTriggers())
        triggers.push_back(trigger->GetName());
    // The comparison covers the order of the triggers too, and a further trigger would fail it.
    EXPECT_EQ(triggers, (Strings{"OnStart", "OnStop", "OnTimer"}));
    // Each event name exists twice: as a trigger and as a property in the "Events" group.
    for (const char* event : {"OnStart", "OnStop", "OnTimer"})
        EXPECT_TRUE(timer->FindProperty(event, "Events")) << event;
}

TEST_F(TimerTest, ARunningTimerIsSavedAndLoadedWhereItWas) {
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "document");
        h = Make();
        auto timer = Create<CTimer>(*h, "Timer", "CTimer", h->GetRoot());
        timer->m_interval = 2.0f;
        timer->m_repeatCount = 3;
        timer->m_looped = true;
        timer->StartTimer();
        // This step fires once, taking the repeats from 3 to 2 and re-arming at 2 seconds; the
        // next step leaves 1.5.
        h->Update(2.0f);
        h->Update(0.5f);
        // No sink is connected here, so only these actions write. "OnStart_1" would appear if
        // loading started the timer again.
        AddJournalAction(*h, timer, "OnStart_1");
        AddJournalAction(*h, timer, "OnTimer_1");
        EventJournal().clear();

        auto loaded = binary ? ReloadBinary(h) : ReloadDocument(h);
        // The path begins with the root's own name, which is read from the loaded hierarchy.
        auto again = std::dynamic_pointer_cast<CTimer>(loaded->FindObject(loaded->GetRoot()->GetName() + ".Timer"));
        ASSERT_TRUE(again);
        EXPECT_TRUE(EventJournal().empty()) << "loading starts nothing";
        EXPECT_TRUE(again->IsActive());
        EXPECT_FALSE(again->IsPaused());
        EXPECT_FLOAT_EQ(again->GetTimeLeft(), 1.5f);
        EXPECT_EQ(again->GetRepeatLeft(), 2);
        // Exactly the saved remainder: the timer fires now only if it went on from 1.5 rather than
        // from a whole interval of 2.
        loaded->Update(1.5f);
        EXPECT_EQ(EventJournal(), (Strings{"OnTimer_1"}));
        EXPECT_EQ(again->GetRepeatLeft(), 1);
        h = loaded;
    }
}

} // namespace
} // namespace ScenarioTest
} // namespace Orvex
