// Scenarios: the end tests in both directions, forced time, loops and their
// event order, auto delete inside the update walk, seeking, pause, autostart,
// the legacy "Auo loop", rewind and fast-forward, copies for a new target,
// key-time scaling and fader registration.
#include "scene/scenarios/ScenarioPlayTestSupport.h"

#include "game/project/Project.h"
#include "scene/scenarios/Group.h"
#include "scene/scenarios/IFaderRegistry.h"

#include <cmath>
#include <map>

namespace ScenarioPlayTest {

using namespace Orvex;
using ScenarioTest::PlayFixture;
using Events = std::vector<std::string>;

// The base fixture empties the journal before each test, but not between the steps of one, so
// tests that check several phases clear it themselves.
class ScenarioTest : public PlayFixture {
protected:
    // A scenario "Scenario" with one float track on "Target"."Value" whose
    // keys are (time, value) pairs, the four event lists and a trigger sink.
    struct Setup {
        // These are owning pointers. A test that expects an object to be destroyed must reset its
        // member here first.
        std::shared_ptr<CHierarchy> h;
        std::shared_ptr<CScenario> scenario;
        std::shared_ptr<TScenarioTarget> target;
        std::shared_ptr<CTrack> track;
    };
    // The sink is connected to OnEnd and OnLoop only, so those events leave two journal entries,
    // the trigger's first and then the action's, while OnPlay and OnPlayBackward leave one. Keys
    // may be passed out of time order.
    Setup Build(const std::vector<std::pair<float, float>>& keys, const std::string& cls = "CScenario") {
        Setup s;
        s.h = Make();
        s.target = Create<TScenarioTarget>(*s.h, "Target", "TScenarioTarget", s.h->GetRoot());
        s.scenario = MakeScenario(*s.h, "Scenario", cls);
        s.track = AddTrack(*s.h, s.scenario, s.target, "Value", keys);
        AddAllEventLists(*s.h, s.scenario);
        ConnectSink(*s.h, s.scenario);
        return s;
    }
};

TEST_F(ScenarioTest, DefaultsFlagsAndRegistration) {
    auto h = Make();
    auto scenario = MakeScenario(*h);
    ASSERT_TRUE(scenario);
    // Bits 6 and 21 are "Autostart Once" and "Forward direction" in the table below, so a new
    // scenario plays forward and has neither "Autostart" nor looping set.
    EXPECT_EQ(scenario->GetCustomWord(), (1u << 6) | (1u << 21));
    EXPECT_TRUE(scenario->IsForward());
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_FLOAT_EQ(scenario->FindProperty("Forced scenario time", "")->GetFloatValue(), 10.0f);
    const std::map<std::string, uint32_t> bits = {
        {"Autostart Once", 6},       {"Auto loop", 7},         {"Autostart", 8}, {"Playing", 14}, {"Auto delete", 19},
        {"Force scenario time", 20}, {"Forward direction", 21}};
    for (const auto& [name, bit] : bits) {
        auto property = scenario->FindProperty(name, "");
        ASSERT_TRUE(property) << name;
        // Starting from an empty word shows that each property sets its own bit and disturbs no
        // other; the defaults would otherwise hide a stray write to bit 6 or 21.
        scenario->SetCustomWord(0);
        property->SetBool(true);
        EXPECT_EQ(scenario->GetCustomWord(), 1u << bit) << name;
    }
    for (const char* event : {"OnPlay", "OnPlayBackward", "OnEnd", "OnLoop"})
        EXPECT_TRUE(scenario->GetTypeInfo()->FindField(event, "Events")) << event;
    for (const char* method :
         {"Play", "PlayBackward", "PlayForward", "ChangeDirection", "Pause", "Unpause", "Rewind", "Stop", "Replay"})
        EXPECT_TRUE(scenario->FindFunction(method)) << method;
    EXPECT_TRUE(scenario->AllowsCompactKeys());
    EXPECT_FALSE(MakeScenario(*h, "Ex", "CScenarioEx")->AllowsCompactKeys());
    auto fader = MakeScenario(*h, "Fader", "CFaderScenario");
    ASSERT_TRUE(fader);
    EXPECT_TRUE(fader->FindProperty("Direction", ""));
    EXPECT_TRUE(fader->FindProperty("Type", ""));
}

TEST_F(ScenarioTest, ForwardEndIsStrictAndBackwardEndIsInclusive) {
    auto s = Build({{0.0f, 0.0f}, {2.0f, 10.0f}});
    s.scenario->Play();
    EXPECT_EQ(Journal(), (Events{"OnPlay_1"}));
    // Two steps of 1.0 land exactly on the last key at 2.0. Forward play ends only once time is
    // greater than that, so it takes the further 0.25 to finish.
    s.h->Update(1.0f);
    s.h->Update(1.0f);
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 2.0f);
    EXPECT_TRUE(s.scenario->IsPlaying()) << "exactly at the end is not past it";
    float remaining = -1.0f;
    EXPECT_TRUE(s.scenario->IsAnimating(remaining));
    EXPECT_FLOAT_EQ(remaining, 0.0f);
    s.h->Update(0.25f);
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "trigger OnEnd", "OnEnd_1"}));
    EXPECT_FLOAT_EQ(s.target->m_value, 10.0f);

    EventJournal().clear();
    // Backward play starts from the duration, 2.0, and reaches 0 after two steps of 1.0. Here
    // arriving at the limit is enough to end, since play has no time below 0 to pass into.
    s.scenario->PlayBackward();
    EXPECT_FALSE(s.scenario->IsForward());
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 2.0f);
    s.h->Update(1.0f);
    EXPECT_TRUE(s.scenario->IsPlaying());
    s.h->Update(1.0f);
    EXPECT_FALSE(s.scenario->IsPlaying()) << "time 0 ends backward play";
    EXPECT_EQ(Journal(), (Events{"OnPlayBackward_1", "trigger OnEnd", "OnEnd_1"}));
}

TEST_F(ScenarioTest, ForcedTimeCutsForwardPlayAndStartsPlayBackward) {
    auto s = Build({{0.0f, 0.0f}, {3.0f, 30.0f}});
    // The forced time of 1.0 is shorter than the track's 3.0. Two steps of 0.5 reach it without
    // passing it, and the third goes to 1.5 and ends play. At 10 units a second the target stands
    // at 15, so the value is not pulled back to the forced time.
    s.scenario->FindProperty("Force scenario time", "")->SetBool(true);
    s.scenario->FindProperty("Forced scenario time", "")->SetFloat(1.0f);
    s.scenario->Play();
    s.h->Update(0.5f);
    s.h->Update(0.5f);
    EXPECT_TRUE(s.scenario->IsPlaying());
    s.h->Update(0.5f);
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_FLOAT_EQ(s.target->m_value, 15.0f) << "the track is frozen mid-way";
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "trigger OnEnd", "OnEnd_1"}));

    // PlayBackward starts from the forced time, 1.0. Stop keeps the backward direction, so the
    // plain Play that follows also runs backward, but it starts from the full duration of 3.0
    // instead.
    s.scenario->PlayBackward();
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 1.0f);
    s.scenario->Stop();
    s.scenario->Play();
    EXPECT_FALSE(s.scenario->IsForward());
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 3.0f) << "Play starts backward play at the duration";
}

TEST_F(ScenarioTest, LoopRestartsFiresOnLoopAfterOnPlayAndNeverCountsAsBusy) {
    auto s = Build({{0.0f, 0.0f}, {1.0f, 10.0f}});
    EXPECT_FALSE(s.scenario->SetLooping(true));
    s.scenario->Play();
    float remaining = 0.0f;
    // A looping scenario has no end to wait for, so it does not report itself as animating even
    // while it plays.
    EXPECT_FALSE(s.scenario->IsAnimating(remaining));
    // 0.75 + 0.75 = 1.5 passes the end at 1.0. Time restarts at 0, not at 0.5, and the restart
    // fires OnPlay again before the loop trigger and the OnLoop list. OnEnd does not fire on a
    // loop.
    s.h->Update(0.75f);
    s.h->Update(0.75f);
    EXPECT_TRUE(s.scenario->IsPlaying());
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 0.0f) << "the overshoot is not carried over";
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "OnPlay_1", "trigger OnLoop", "OnLoop_1"}));
    s.h->FinishAllMotions(0);
    EXPECT_TRUE(s.scenario->IsPlaying()) << "fast-forward leaves a looping scenario alone";
    s.scenario->Rewind();
    EXPECT_TRUE(s.scenario->IsPlaying());
}

TEST_F(ScenarioTest, AutoDeleteEndsOnceInsideTheUpdateWalkAndTheWalkGoesOn) {
    auto s = Build({{0.0f, 0.0f}, {1.0f, 10.0f}});
    // Both flags are set on purpose: auto delete wins over looping, so the journal shows one OnEnd
    // and neither a restart nor an OnLoop.
    s.scenario->SetLooping(true);
    s.scenario->SetAutoDelete(true);
    // Siblings after the scenario must still update in the frame it leaves.
    auto after = MakeScenario(*s.h, "After");
    auto afterTarget = Create<TScenarioTarget>(*s.h, "AfterTarget", "TScenarioTarget", s.h->GetRoot());
    AddTrack(*s.h, after, afterTarget, "Value", {{0.0f, 0.0f}, {10.0f, 100.0f}});
    auto root = SceneCast<CHierarchyObject>(s.h->GetRoot());
    // Moves the second scenario directly behind the first. When the first is deleted, the second
    // slides into its index, which is the place a walk that merely counts on would skip.
    while (root->GetChildIndex(after) > root->GetChildIndex(s.scenario) + 1)
        root->MoveChildUp(after);
    s.scenario->Play();
    after->Play();
    std::weak_ptr<CScenario> weak = s.scenario;
    // The weak pointer can only expire once the test's own references are gone, so they are
    // dropped before the update that ends play.
    s.scenario.reset();
    s.track.reset();
    s.h->Update(0.5f);
    s.h->Update(0.75f);
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "trigger OnEnd", "OnEnd_1"}));
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(s.h->FindObject("scene.Scenario"));
    // 0.5 + 0.75 = 1.25 includes the frame of the deletion. Had the sibling been skipped in that
    // frame, its time would be 0.5 and its target at 5 instead of 12.5.
    EXPECT_FLOAT_EQ(after->GetTime(), 1.25f);
    EXPECT_FLOAT_EQ(afterTarget->m_value, 12.5f);
}

TEST_F(ScenarioTest, SetTimeClampsSeeksAndEndsWithoutDeleting) {
    auto s = Build({{0.0f, 0.0f}, {2.0f, 20.0f}});
    s.scenario->SetAutoDelete(true);
    // A negative time is clamped to 0. That is the start for a forward scenario, so no event
    // fires.
    s.scenario->SetTime(-1.0f);
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 0.0f);
    EXPECT_TRUE(Journal().empty());
    s.scenario->SetTime(1.0f);
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(s.track->GetTime(), 1.0f);
    EXPECT_FALSE(s.scenario->IsPlaying()) << "a seek never starts play";
    // Unlike forward play through Update, a seek ends when it lands exactly on the duration. The
    // end events fire although the scenario was not playing.
    s.scenario->SetTime(2.0f);
    EXPECT_EQ(Journal(), (Events{"trigger OnEnd", "OnEnd_1"}));
    EXPECT_FLOAT_EQ(s.target->m_value, 20.0f);
    EXPECT_TRUE(s.h->FindObject("scene.Scenario")) << "a seek never deletes";

    EventJournal().clear();
    s.scenario->SetLooping(true);
    s.scenario->Play();
    // The seek to 5.0 is clamped to the duration of 2.0. A looping scenario answers with the loop
    // events in place of the end events, but the seek stops play where it is instead of starting
    // the next round.
    s.scenario->SetTime(5.0f);
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 2.0f);
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "trigger OnLoop", "OnLoop_1"}));

    EventJournal().clear();
    s.scenario->SetLooping(false);
    // With the direction reversed the end lies at 0: seeking to 0.5 is silent, and seeking to 0
    // fires the end events and shows the first key.
    s.scenario->SetForward(false);
    s.scenario->SetTime(0.5f);
    EXPECT_TRUE(Journal().empty());
    s.scenario->SetTime(0.0f);
    EXPECT_EQ(Journal(), (Events{"trigger OnEnd", "OnEnd_1"}));
    EXPECT_FLOAT_EQ(s.target->m_value, 0.0f);
}

TEST_F(ScenarioTest, PauseReplayAndStopOutsidePlay) {
    auto s = Build({{0.0f, 0.0f}, {2.0f, 20.0f}});
    s.scenario->Pause();
    EXPECT_FALSE(s.scenario->IsPaused()) << "outside play Pause does nothing";
    // Replay restarts only a scenario that is playing. Here it neither starts play nor fires an
    // event; later, during play, it goes back to time 0 and fires OnPlay a second time.
    s.scenario->Replay();
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_TRUE(Journal().empty());
    s.scenario->Play();
    EXPECT_FALSE(s.scenario->IsPaused());
    s.h->Update(0.5f);
    s.scenario->Pause();
    EXPECT_TRUE(s.scenario->IsPaused());
    // This half second must be lost, not saved up: after Unpause the next 0.5 brings the time to
    // 1.0, not to 1.5.
    s.h->Update(0.5f);
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(s.target->m_value, 5.0f);
    s.scenario->Unpause();
    s.h->Update(0.5f);
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(s.target->m_value, 10.0f);
    s.scenario->Replay();
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(s.target->m_value, 0.0f);
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "OnPlay_1"}));
    s.scenario->Pause();
    s.scenario->Stop();
    EXPECT_TRUE(s.scenario->IsPaused()) << "Stop leaves the paused flag";
    // Play is what clears a paused flag left over from an earlier run; without that the new run
    // would stand still.
    s.scenario->Play();
    EXPECT_FALSE(s.scenario->IsPaused());
}

TEST_F(ScenarioTest, ChangeDirectionTurnsRunningTracksAround) {
    auto s = Build({{0.0f, 0.0f}, {2.0f, 20.0f}});
    s.scenario->Play();
    s.h->Update(1.5f);
    s.scenario->ChangeDirection();
    EXPECT_FALSE(s.scenario->IsForward());
    // The track keeps a direction of its own, so turning the scenario around has to reach it too.
    EXPECT_FALSE(s.track->IsForward());
    // Time runs back from 1.5 to 0.5, where the target is at 5. The next step would go to -0.5, so
    // play ends with the target on the first key's value, 0.
    s.h->Update(1.0f);
    EXPECT_FLOAT_EQ(s.scenario->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(s.target->m_value, 5.0f);
    s.h->Update(1.0f);
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_FLOAT_EQ(s.target->m_value, 0.0f);
}

TEST_F(ScenarioTest, AutostartOnceAndEveryEntry) {
    for (bool once : {true, false}) {
        auto h = Make();
        auto scenario = MakeScenario(*h);
        scenario->FindProperty("Autostart", "")->SetBool(true);
        scenario->FindProperty("Autostart Once", "")->SetBool(once);
        h->Enter();
        EXPECT_TRUE(scenario->IsPlaying()) << once;
        // Stopped before leaving, so that whether it plays after the second entry depends on
        // autostart alone: the "once" scenario stays still and the other starts again.
        scenario->Stop();
        h->Leave();
        h->Enter();
        EXPECT_EQ(scenario->IsPlaying(), !once) << once;
    }
}

TEST_F(ScenarioTest, OldLoopNameLoadsAndAPlayingScenarioRestartsOnLoad) {
    auto h = Make();
    auto scenario = MakeScenario(*h);
    scenario->SetLooping(true);
    AddJournalAction(*h, scenario, "OnPlay_1");
    // Saved while playing, so that the stored flags carry both the loop and the playing state.
    scenario->Play();
    std::vector<uint8_t> bytes;
    h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find("\"Auto loop\"");
    ASSERT_NE(at, std::string::npos) << text;
    // The 11 characters are the nine of the name and its two quotes. Replacing the property name
    // in the saved text produces a document with the old spelling.
    text.replace(at, 11, "\"Auo loop\"");
    h->Unload();
    // Empties out the OnPlay written before saving; the one entry expected below can then only
    // come from loading.
    EventJournal().clear();
    auto loaded = Make();
    loaded->LoadDocumentNode(ParseXML(std::move(text)), true);
    auto again = RttiCast<CScenario>(loaded->FindObject("scene.Scenario"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsLooping());
    EXPECT_TRUE(again->IsPlaying());
    EXPECT_EQ(Journal(), (Events{"OnPlay_1"})) << "loaded playing, it restarts with Play";
}

TEST_F(ScenarioTest, RewindShowsTheEndStateOnlyWhenPlayingTowardsAnEnd) {
    auto s = Build({{0.0f, 0.0f}, {2.0f, 20.0f}});
    s.scenario->Rewind();
    EXPECT_TRUE(Journal().empty());
    s.scenario->Play();
    s.h->Update(0.5f);
    // Despite its name, Rewind during forward play jumps to the end: the target shows the last
    // key, 20, and the end events fire. Outside play, as just checked, it fires nothing.
    s.scenario->Rewind();
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_FLOAT_EQ(s.target->m_value, 20.0f);
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "trigger OnEnd", "OnEnd_1"}));

    EventJournal().clear();
    s.scenario->PlayBackward();
    s.h->Update(0.5f);
    // Finishing all motions does to a backward scenario what Rewind did to the forward one, and
    // the end it jumps to is time 0.
    s.h->FinishAllMotions(0);
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_FLOAT_EQ(s.target->m_value, 0.0f) << "backward play ends on the first key";
    EXPECT_EQ(Journal(), (Events{"OnPlayBackward_1", "trigger OnEnd", "OnEnd_1"}));
}

TEST_F(ScenarioTest, GatedScenarioIsBusyOnlyForTheGatingReason) {
    auto s = Build({{0.0f, 0.0f}, {2.0f, 20.0f}});
    s.scenario->SetHierarchyGated(true);
    s.scenario->Play();
    float remaining = 0.0f;
    // Once gated, the scenario is not busy for the default reason although it plays. Finishing
    // motions for reason 2 passes it by as well; only reason 1 brings it to its end.
    EXPECT_FALSE(s.scenario->IsAnimating(remaining));
    s.h->FinishAllMotions(2);
    EXPECT_TRUE(s.scenario->IsPlaying());
    s.h->FinishAllMotions(1);
    EXPECT_FALSE(s.scenario->IsPlaying());
    EXPECT_FLOAT_EQ(s.target->m_value, 20.0f);
}

TEST_F(ScenarioTest, CloneForAimsTheCopyAtItsTargetAndItsEndReachesAConnectedMethod) {
    auto s = Build({{0.0f, 0.0f}, {1.0f, 10.0f}});
    auto piece = Create<CGroup>(*s.h, "Piece", "CGroup", s.h->GetRoot());
    auto other = Create<TScenarioTarget>(*s.h, "Other", "TScenarioTarget", s.h->GetRoot());
    // The first argument becomes the copy's parent and the second the target of its track. The
    // keys come along, while the original stays aimed at its own target.
    auto copy = s.scenario->CloneFor(piece, other);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, s.scenario);
    EXPECT_EQ(copy->GetParent(), piece);
    ASSERT_EQ(copy->GetTrackCount(), 1u);
    EXPECT_EQ(copy->GetTrack(0)->GetTarget(), other);
    EXPECT_EQ(copy->GetTrack(0)->GetKeyCount(), 2u);
    EXPECT_EQ(s.track->GetTarget(), s.target) << "the template keeps its target";
    ASSERT_TRUE(copy->ConnectTrigger("OnEnd", other, "Ping"));
    copy->Play();
    s.h->Update(0.5f);
    EXPECT_FLOAT_EQ(other->m_value, 5.0f);
    // 0.5 + 0.75 = 1.25 passes the end at 1.0, which calls Ping once. The original was never
    // played, so its target still holds 0.
    s.h->Update(0.75f);
    EXPECT_EQ(other->pings, 1);
    EXPECT_FLOAT_EQ(s.target->m_value, 0.0f);
    // Without a parent to put the copy under, no copy is made.
    EXPECT_FALSE(s.scenario->CloneFor(nullptr, other));
}

TEST_F(ScenarioTest, ScaleToDurationScalesKeyTimesAndLeavesAZeroLengthScenario) {
    auto s = Build({{0.0f, 0.0f}, {1.0f, 5.0f}, {2.0f, 10.0f}});
    // The duration goes from 2.0 to 4.0, a factor of 2, so the key times 0, 1, 2 become 0, 2, 4.
    s.scenario->ScaleToDuration(4.0f);
    EXPECT_FLOAT_EQ(s.scenario->GetDuration(), 4.0f);
    std::vector<float> times;
    for (unsigned i = 0; i < s.track->GetKeyCount(); ++i) {
        float t = -1.0f;
        ASSERT_TRUE(s.track->GetKeyTime(i, t));
        times.push_back(t);
    }
    EXPECT_EQ(times, (std::vector<float>{0.0f, 2.0f, 4.0f}));

    // With both keys at time 0 the factor would be 4 / 0, and 0 times infinity is NaN. A scenario
    // of zero length therefore has to keep its times.
    auto flat = Build({{0.0f, 1.0f}, {0.0f, 2.0f}});
    flat.scenario->ScaleToDuration(4.0f);
    EXPECT_FLOAT_EQ(flat.scenario->GetDuration(), 0.0f);
    for (unsigned i = 0; i < flat.track->GetKeyCount(); ++i) {
        float t = -1.0f;
        ASSERT_TRUE(flat.track->GetKeyTime(i, t));
        EXPECT_EQ(t, 0.0f) << "no key time becomes NaN";
    }
}

TEST_F(ScenarioTest, ShiftKeysMovesLaterKeysAndActionsFlooredAtZero) {
    auto s = Build({{0.0f, 0.0f}, {1.0f, 5.0f}, {2.0f, 10.0f}});
    // A track with no keys, only actions, so the shift is checked on both kinds of content.
    auto lane = AddTrack(*s.h, s.scenario, s.target, "Value", {}, "Lane");
    auto first = Create<CActionFloat>(*s.h, "A", "CActionFloat", lane);
    auto second = Create<CActionFloat>(*s.h, "B", "CActionFloat", lane);
    first->SetTime(0.5f);
    second->SetTime(1.5f);
    second->SetDuration(1.0f);
    // Only what lies after 1.0 moves: the key exactly at 1.0 stays, the one at 2.0 goes to 3.0 and
    // the action at 1.5 to 2.5. That action lasts 1.0, so the scenario now ends at 3.5, later than
    // its last key.
    s.scenario->ShiftKeys(1.0f, 1.0f);
    float t = 0.0f;
    s.track->GetKeyTime(1, t);
    EXPECT_FLOAT_EQ(t, 1.0f);
    s.track->GetKeyTime(2, t);
    EXPECT_FLOAT_EQ(t, 3.0f);
    EXPECT_FLOAT_EQ(first->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(second->GetTime(), 2.5f);
    EXPECT_FLOAT_EQ(s.scenario->GetDuration(), 3.5f);
    // The key at 3.0 would land on -2.0 and is held at 0 instead.
    s.scenario->ShiftKeys(0.0f, -5.0f);
    s.track->GetKeyTime(2, t);
    EXPECT_FLOAT_EQ(t, 0.0f);
}

// A project that keeps faders.
class TFaderProject : public CProject {
public:
    // A later fader with the same direction and type takes the place of the earlier one. The map
    // holds weak pointers, so being registered does not keep a fader alive.
    void RegisterFader(int direction, int type, const std::shared_ptr<CFaderScenario>& fader) override {
        faders[{direction, type}] = fader;
    }
    // Erases the entry only if it still holds this very fader. A fader that has been replaced may
    // leave later, and must not take its successor's entry with it.
    void UnregisterFader(int direction, int type, const CFaderScenario* fader) override {
        auto it = faders.find({direction, type});
        if (it != faders.end() && it->second.lock().get() == fader)
            faders.erase(it);
    }
    // Null both for a pair that was never registered and for a fader that has since been
    // destroyed.
    std::shared_ptr<CFaderScenario> FindFader(int direction, int type) const override {
        auto it = faders.find({direction, type});
        return it == faders.end() ? nullptr : it->second.lock();
    }
    std::map<std::pair<int, int>, std::weak_ptr<CFaderScenario>> faders;
};

TEST_F(ScenarioTest, FadersRegisterByDirectionAndTypeWithTheirProject) {
    {
        auto h = Make();
        auto fader = RttiCast<CFaderScenario>(MakeScenario(*h, "Fader", "CFaderScenario"));
        fader->m_type = 1;
        h->Enter();
        // Entering the hierarchy and deleting the fader must both work with no registry to be
        // found.
        EXPECT_FALSE(FindFaderRegistry(*fader)) << "without a project nothing is registered";
        h->DeleteObject(fader);
    }
    auto project = std::make_shared<TFaderProject>();
    auto h = Make();
    // The project has to be set before Enter, since entry is when a fader of non-zero type
    // registers.
    h->SetProject(project);
    auto menu = RttiCast<CFaderScenario>(MakeScenario(*h, "Menu", "CFaderScenario"));
    menu->m_type = 2;
    menu->m_direction = 1;
    auto plain = RttiCast<CFaderScenario>(MakeScenario(*h, "Plain", "CFaderScenario"));
    // Given type 3, this one must not register: after entry the map holds the menu fader alone.
    auto wrong = RttiCast<CFaderScenario>(MakeScenario(*h, "Wrong", "CFaderScenario"));
    wrong->m_type = 3;
    h->Enter();
    EXPECT_EQ(project->FindFader(1, 2), menu);
    EXPECT_FALSE(project->FindFader(0, 0)) << "type 0 registers when loaded, not on entry";
    EXPECT_EQ(project->faders.size(), 1u);
    plain->OnLoaded();
    EXPECT_EQ(project->FindFader(0, 0), plain);
    auto replacement = RttiCast<CFaderScenario>(MakeScenario(*h, "Replacement", "CFaderScenario"));
    replacement->m_type = 2;
    replacement->m_direction = 1;
    replacement->RegisterWithProject();
    EXPECT_EQ(project->FindFader(1, 2), replacement);
    // The menu fader lost its place to the replacement above, so its deletion must leave the pair
    // (1, 2) as it is. Deleting the replacement then does clear it.
    h->DeleteObject(menu);
    EXPECT_EQ(project->FindFader(1, 2), replacement) << "only the fader held for the pair is forgotten";
    h->DeleteObject(replacement);
    EXPECT_FALSE(project->FindFader(1, 2));
    h->Unload();
}

} // namespace ScenarioPlayTest

namespace ScenarioPlayTest {

// The parameter picks the stored form: true for binary, false for the document.
class SavedScenario : public ScenarioTest, public ::testing::WithParamInterface<bool> {};

// Tracks, keys, their target and the trigger connections come back from
// both stored forms, keys in time order, and play as before.
TEST_P(SavedScenario, TracksKeysAndTargetsSurviveSaveAndLoad) {
    // The later key is created first, so finding time 0 at index 0 after loading shows that the
    // order is by time, not by creation.
    auto s = Build({{2.0f, 20.0f}, {0.0f, 0.0f}});
    auto loaded = GetParam() ? ReloadBinary(s.h) : ReloadDocument(s.h);
    auto scenario = RttiCast<CScenario>(loaded->FindObject("scene.Scenario"));
    auto target = RttiCast<TScenarioTarget>(loaded->FindObject("scene.Target"));
    ASSERT_TRUE(scenario && target);
    ASSERT_EQ(scenario->GetTrackCount(), 1u);
    auto track = scenario->GetTrack(0);
    EXPECT_EQ(track->GetTarget(), target);
    ASSERT_EQ(track->GetKeyCount(), 2u);
    // The binary form brings the keys back as a store: read through the track.
    float first = -1.0f, second = -1.0f;
    EXPECT_TRUE(track->GetKeyTime(0, first) && track->GetKeyTime(1, second));
    EXPECT_FLOAT_EQ(first, 0.0f);
    EXPECT_FLOAT_EQ(second, 2.0f);
    // Only the binary form leaves the track with a key store; after loading a document there is
    // none.
    EXPECT_EQ(track->GetTrackData() != nullptr, GetParam());
    EventJournal().clear();
    scenario->Play();
    // 0.5 at 10 units a second gives 5. The next step reaches 2.5, past the end at 2.0, and the
    // reconnected sink writes the trigger entry ahead of the action's.
    loaded->Update(0.5f);
    EXPECT_FLOAT_EQ(target->m_value, 5.0f);
    loaded->Update(2.0f);
    EXPECT_EQ(Journal(), (Events{"OnPlay_1", "trigger OnEnd", "OnEnd_1"}));
}

INSTANTIATE_TEST_SUITE_P(Forms, SavedScenario, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Document"; });

} // namespace ScenarioPlayTest
