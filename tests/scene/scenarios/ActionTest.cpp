// Timed property actions: the run over time with its offset, end and
// "OnFinished", positioning by time, the typed blends, the captured start
// value, relative moves, and runs that survive a save and a load.
#include "scene/scenarios/ScenarioTestSupport.h"

#include "scene/hierarchy/HierarchyObject2D.h"

#include <cmath>

namespace ActionTest {

using namespace Orvex;
using ScenarioTest::Fixture;

class ActionTest : public Fixture {
protected:
    template <class A>
    std::shared_ptr<A> AddAction(CHierarchy& h, const std::shared_ptr<TTestTrack>& track, const char* cls,
                                 float duration, float offset) {
        // Fields are assigned directly, not through SetTime or SetDuration, so the values are in
        // place without a property notice and without the track sorting its contents again.
        auto action = Create<A>(h, "Action", cls, track);
        EXPECT_TRUE(action) << cls;
        action->m_duration = duration;
        action->m_timeOffset = offset;
        return action;
    }
    // The track refers to its object weakly. The result is empty when that object is gone or is of
    // another class, as with the tracks made for a CHierarchyObject2D.
    static std::shared_ptr<TScenarioTarget> TargetOf(const std::shared_ptr<TTestTrack>& track) {
        return std::dynamic_pointer_cast<TScenarioTarget>(track->m_object.lock());
    }
};

TEST_F(ActionTest, ColourRunWithOffsetReachesItsTargetAndFinishesInTheSameUpdate) {
    auto h = Make();
    auto track = MakeTrack(*h, "Tint");
    auto target = TargetOf(track);
    target->m_tint = color{0.0f, 0.0f, 0.0f, 1.0f};
    auto action = AddAction<CActionColor>(*h, track, "CActionColor", 2.0f, 1.0f);
    action->m_color = color{1.0f, 0.5f, 0.0f, 0.0f};
    ASSERT_TRUE(action->ConnectTrigger("OnFinished", target, "Ping"));
    ASSERT_TRUE(action->Start());
    EXPECT_TRUE(action->IsPlaying());

    const color start{0.0f, 0.0f, 0.0f, 1.0f};
    // The fraction is (time - offset) / duration. At 1.5 s it is (1.5 - 1) / 2 = 0.25, so red is
    // 0.25 and alpha falls from 1 to 0.75. These values are exact in binary, which is why the
    // colours can be compared with EXPECT_EQ.
    const std::vector<color> expected = {
        start,                        // 0.5 s: before the offset, nothing written
        start,                        // 1.0 s: fraction 0, the captured start
        {0.25f, 0.125f, 0.0f, 0.75f}, // 1.5 s
        {0.5f, 0.25f, 0.0f, 0.5f},    // 2.0 s: half way
        {0.75f, 0.375f, 0.0f, 0.25f}, // 2.5 s
        {1.0f, 0.5f, 0.0f, 0.0f},     // 3.0 s: the target
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        h->Update(0.5f);
        EXPECT_EQ(target->m_tint, expected[i]);
        // The start value is captured by the first update that reaches the offset, here the second
        // one at 1.0 s, and not by Start.
        EXPECT_EQ(action->m_initialized, i >= 1);
        EXPECT_EQ(target->pings, i == 5 ? 1 : 0);
    }
    EXPECT_FALSE(action->IsPlaying());
    ASSERT_EQ(target->tintsAtPing.size(), 1u);
    // The target notes its tint when it is pinged. Finding the final colour there shows that the
    // last value is written before "OnFinished" fires, so handlers see the finished state.
    EXPECT_EQ(target->tintsAtPing[0], expected.back());
    EXPECT_EQ(action->m_startColor, start);
    // A finished action writes nothing more.
    target->m_tint = color{};
    h->Update(0.5f);
    EXPECT_EQ(target->m_tint, color{});
    EXPECT_EQ(target->pings, 1);
}

TEST_F(ActionTest, StepsPastTheEndApplyFractionOneOnceWithTheStepBeforeTheEnd) {
    auto h = Make();
    auto track = MakeTrack(*h, "Value");
    auto target = TargetOf(track);
    auto action = AddAction<TRecordingAction>(*h, track, "TRecordingAction", 1.0f, 0.5f);
    ASSERT_TRUE(action->ConnectTrigger("OnFinished", target, "Ping"));
    ASSERT_TRUE(action->Start());
    h->Update(1.0f);
    h->Update(1.0f);
    h->Update(1.0f);
    // Each call holds a step and a fraction. The first update reaches 1.0 s: step 1.0, fraction
    // (1.0 - 0.5) / 1.0 = 0.5. The second would reach 2.0 s, past the end at 1.5 s, so its step is
    // cut to 0.5 and the fraction is 1. The third finds the run finished and adds nothing.
    ASSERT_EQ(action->calls.size(), 2u);
    EXPECT_EQ(action->calls[0].first, 1.0);
    EXPECT_DOUBLE_EQ(action->calls[0].second, 0.5);
    EXPECT_DOUBLE_EQ(action->calls[1].first, 0.5);
    EXPECT_EQ(action->calls[1].second, 1.0);
    EXPECT_EQ(target->pings, 1);

    // A duration of 0 finishes at the first update at or past the offset.
    action->calls.clear();
    // With a duration of 0 the fraction cannot come from a division. After 0.25 s the offset of
    // 0.5 s is not reached and nothing is applied; at 0.5 s the run goes straight to fraction 1.
    action->m_duration = 0.0f;
    ASSERT_TRUE(action->Start());
    h->Update(0.25f);
    EXPECT_TRUE(action->calls.empty());
    h->Update(0.25f);
    ASSERT_EQ(action->calls.size(), 1u);
    EXPECT_EQ(action->calls[0].second, 1.0);
    EXPECT_EQ(target->pings, 2);
}

TEST_F(ActionTest, PlayingTimePositionsTheRunButOnlyUpdatesFinishIt) {
    auto h = Make();
    auto track = MakeTrack(*h, "Value");
    auto target = TargetOf(track);
    auto action = AddAction<CActionFloat>(*h, track, "CActionFloat", 2.0f, 1.0f);
    action->SetTargetValue(10.0f);
    ASSERT_TRUE(action->ConnectTrigger("OnFinished", target, "Ping"));

    // Not playing: only the time is stored.
    action->SetPlayingTime(2.0f);
    EXPECT_EQ(action->GetPlayingTime(), 2.0f);
    EXPECT_EQ(target->m_value, 0.0f);

    ASSERT_TRUE(action->Start());
    action->SetPlayingTime(0.5f);
    EXPECT_FALSE(action->m_initialized);
    action->SetPlayingTime(2.0f);
    // (2 - 1) / 2 = 0.5 of the way from 0 to 10. Setting 0.5 s before this lay in front of the
    // offset, so it neither captured nor wrote a value.
    EXPECT_EQ(target->m_value, 5.0f);
    // 7 s is past the end at 3 s, so the fraction is held at 1 and the target value is written,
    // yet the run stays open. Even an update of zero length is then enough to finish it and fire
    // the trigger.
    action->SetPlayingTime(7.0f);
    EXPECT_EQ(target->m_value, 10.0f);
    EXPECT_TRUE(action->IsPlaying());
    EXPECT_EQ(target->pings, 0);
    h->Update(0.0f);
    EXPECT_FALSE(action->IsPlaying());
    EXPECT_EQ(target->pings, 1);

    // Pausing stops and resumes the clock; nothing else.
    ASSERT_TRUE(action->Start());
    action->SetPaused(true);
    h->Update(1.5f);
    // Start has put the time back to 0 from the 7 s set earlier, and the paused update adds
    // nothing to it.
    EXPECT_EQ(action->GetPlayingTime(), 0.0f);
    action->SetPaused(false);
    h->Update(1.5f);
    EXPECT_EQ(action->GetPlayingTime(), 1.5f);
}

TEST_F(ActionTest, RelativeMoveEndsAtStartPlusOffsetAndARestartStartsFromTheFirstCapture) {
    auto h = Make();
    auto track = MakeTrack(*h, "Position", "CHierarchyObject2D");
    auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(track->m_object.lock());
    ASSERT_TRUE(object);
    object->SetPosition(vec2{100.0f, 50.0f});
    auto action = AddAction<CActionVec2>(*h, track, "CActionVec2", 1.0f, 0.0f);
    action->m_position = vec2{10.0f, 0.0f};
    action->m_relativeMove = true;
    EXPECT_EQ(action->GetTargetName(), "Position");

    ASSERT_TRUE(action->Start());
    h->Update(0.5f);
    EXPECT_EQ(object->GetPosition(), (vec2{105.0f, 50.0f}));
    h->Update(0.5f);
    EXPECT_EQ(object->GetPosition(), (vec2{110.0f, 50.0f}));
    // At the capture the stored offset is replaced by the absolute target: (100, 50) + (10, 0) =
    // (110, 50). From then on the property reads as a position, no longer as a distance.
    EXPECT_EQ(action->FindProperty("Position", "")->GetVec2Value(), (vec2{110.0f, 50.0f}));
    EXPECT_EQ(action->m_startPosition, (vec2{100.0f, 50.0f}));

    // Moved elsewhere and played again: the first capture still holds.
    object->SetPosition(vec2{0.0f, 0.0f});
    ASSERT_TRUE(action->Start());
    h->Update(0.5f);
    // Half way between the kept start (100, 50) and the kept target (110, 50). A new capture would
    // have started from (0, 0).
    EXPECT_EQ(object->GetPosition(), (vec2{105.0f, 50.0f}));
    h->Update(0.5f);

    // After ResetInitState (called by name, as scripts do) the next run
    // captures again and adds the new start to the stored target.
    object->SetPosition(vec2{0.0f, 0.0f});
    ASSERT_TRUE(action->FindFunction("ResetInitState"));
    action->ResetInitState();
    ASSERT_TRUE(action->Start());
    h->Update(1.0f);
    // The new start (0, 0) is added to the stored target (110, 50), not to the offset of (10, 0)
    // first given. A caller who wants the same distance again has to set the position anew after a
    // reset.
    EXPECT_EQ(object->GetPosition(), (vec2{110.0f, 50.0f}));
    EXPECT_EQ(action->m_startPosition, (vec2{0.0f, 0.0f}));
}

TEST_F(ActionTest, FloatRestartKeepsItsCaptureUntilReset) {
    auto h = Make();
    auto track = MakeTrack(*h, "Value");
    auto target = TargetOf(track);
    target->m_value = 2.0f;
    auto action = AddAction<CActionFloat>(*h, track, "CActionFloat", 1.0f, 0.0f);
    action->SetTargetValue(4.0f);
    ASSERT_TRUE(action->Start());
    h->Update(1.0f);
    EXPECT_EQ(target->m_value, 4.0f);
    target->m_value = 100.0f;
    ASSERT_TRUE(action->Start());
    h->Update(0.5f);
    // The value 100 is ignored, because the run still blends from its first capture: 2 + (4 - 2) *
    // 0.5 = 3.
    EXPECT_EQ(target->m_value, 3.0f);
    action->ResetInitState();
    target->m_value = 100.0f;
    // The previous run is still at its half way point here. Start rewinds it: the capture is now
    // 100 and half way gives 100 + (4 - 100) * 0.5 = 52. Without the rewind this update would
    // reach the end and write 4.
    ASSERT_TRUE(action->Start());
    h->Update(0.5f);
    EXPECT_EQ(target->m_value, 52.0f);
}

TEST_F(ActionTest, TypedBlends) {
    auto h = Make();
    auto track = MakeTrack(*h, "Flag");
    auto target = TargetOf(track);

    // Bool: nothing below half way, "State" from there on; an int target
    // is accepted too.
    auto flag = AddAction<CActionBool>(*h, track, "CActionBool", 1.0f, 0.0f);
    flag->m_state = true;
    ASSERT_TRUE(flag->Start());
    h->Update(0.4f);
    EXPECT_FALSE(target->m_flag);
    // The capture takes place even though a fraction of 0.4 writes nothing, so the flag says that
    // the run has begun, not that a value was written.
    EXPECT_TRUE(flag->m_initialized);
    h->Update(0.1f);
    EXPECT_TRUE(target->m_flag);
    // The track's property is changed between two runs of the same action. Start looks the target
    // up again, so the second run writes to "Count".
    track->m_property = "Count";
    ASSERT_TRUE(flag->Start());
    h->Update(1.0f);
    EXPECT_EQ(target->m_count, 1);
    // Each blend uses an action named "Action" on the same track, so the previous one is deleted
    // before the next is created.
    h->DeleteObject(flag);

    // Sine ease: about 70.7 % of the way at half time, exactly there at 1.
    track->m_property = "Point";
    auto ease = AddAction<CActionVec2Sin>(*h, track, "CActionVec2Sin", 1.0f, 0.0f);
    ease->SetTargetValue(vec2{100.0f, 0.0f});
    ASSERT_TRUE(ease->Start());
    h->Update(0.5f);
    // 100 * sin(pi / 4) is about 70.71068. The sine is rounded, hence the tolerance, while the end
    // value below must match exactly.
    EXPECT_NEAR(target->m_point.x, 70.71068f, 1e-3f);
    h->Update(0.5f);
    EXPECT_EQ(target->m_point.x, 100.0f);
    h->DeleteObject(ease);

    // Vectors of three.
    track->m_property = "Space";
    auto space = AddAction<CActionVec3>(*h, track, "CActionVec3", 1.0f, 0.0f);
    space->m_position = vec3{2.0f, 4.0f, 8.0f};
    ASSERT_TRUE(space->Start());
    h->Update(0.25f);
    EXPECT_EQ(target->m_space, (vec3{0.5f, 1.0f, 2.0f}));
    h->DeleteObject(space);

    // Rotations take the shorter arc.
    track->m_property = "Turn";
    auto turn = AddAction<CActionQuaternion>(*h, track, "CActionQuaternion", 1.0f, 0.0f);
    // (0, 0, r, r) is a quarter turn about z. Half of it is 45 degrees, and a quaternion holds
    // half the angle, so the expected parts are the sine and cosine of pi / 8 = 0.3926991.
    const float r = std::sqrt(0.5f);
    turn->m_rotation = quaternion{0.0f, 0.0f, r, r};
    ASSERT_TRUE(turn->Start());
    h->Update(0.5f);
    EXPECT_NEAR(target->m_turn.z, std::sin(0.3926991f), 1e-5f);
    EXPECT_NEAR(target->m_turn.w, std::cos(0.3926991f), 1e-5f);

    // A property of another kind: the run finishes but writes nothing.
    track->m_property = "Text";
    ASSERT_TRUE(turn->ConnectTrigger("OnFinished", target, "Ping"));
    ASSERT_TRUE(turn->Start());
    // Two seconds pass the end of the one-second run. The finish and its trigger do not depend on
    // a value having been written.
    h->Update(2.0f);
    EXPECT_EQ(target->m_text, "");
    EXPECT_EQ(target->pings, 1);

    // No track, no target: no run.
    track->m_property = "Missing";
    EXPECT_FALSE(turn->Start());
    EXPECT_FALSE(turn->IsPlaying());
    EXPECT_EQ(turn->GetTargetName(), "");
    // Created directly under the root, the action has no track above it, so there is no target to
    // find and Start refuses.
    auto loose = Create<CActionFloat>(*h, "Loose", "CActionFloat", h->GetRoot());
    EXPECT_FALSE(loose->Start());
    EXPECT_FALSE(loose->GetTrack());
}

TEST_F(ActionTest, TimeChangesGoThroughThePropertySystemAndReSortTheTrack) {
    auto h = Make();
    auto track = MakeTrack(*h, "Value");
    auto action = AddAction<CActionFloat>(*h, track, "CActionFloat", 1.0f, 0.0f);
    // The count is read after the action was added, so sorting caused by the setup does not
    // matter. Changing the time adds one sort; changing the duration adds none, as it does not
    // affect the order.
    const int before = track->sorts;
    action->SetTime(2.0f);
    EXPECT_EQ(action->GetTime(), 2.0f);
    EXPECT_EQ(track->sorts, before + 1);
    action->SetDuration(3.0f);
    EXPECT_EQ(action->GetDuration(), 3.0f);
    EXPECT_EQ(track->sorts, before + 1);
    EXPECT_TRUE(action->IsAction());
    EXPECT_FALSE(action->IsKey());
}

class SavedRun : public ActionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SavedRun, AVec2ActionSavedMidRunFinishesAtTheSamePlace) {
    const bool binary = GetParam();
    auto h = Make();
    auto track = MakeTrack(*h, "Position", "CHierarchyObject2D");
    auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(track->m_object.lock());
    object->SetPosition(vec2{100.0f, 50.0f});
    auto action = AddAction<CActionVec2>(*h, track, "CActionVec2", 2.0f, 0.5f);
    action->m_position = vec2{10.0f, -20.0f};
    action->m_relativeMove = true;
    ASSERT_TRUE(action->Start());
    h->Update(1.0f);
    h->Update(0.5f);
    // The fraction is (1.5 - 0.5) / 2 = 0.5 between the start (100, 50) and the target (110, 30).
    EXPECT_EQ(object->GetPosition(), (vec2{105.0f, 40.0f}));

    auto loaded = binary ? ReloadBinary(h) : ReloadDocument(h);
    auto again = RttiCast<CActionVec2>(loaded->FindObject("scene.Track.Action"));
    auto moved = std::dynamic_pointer_cast<CHierarchyObject2D>(loaded->FindObject("scene.Target"));
    ASSERT_TRUE(again && moved);
    EXPECT_TRUE(again->IsPlaying());
    EXPECT_EQ(again->GetPlayingTime(), 1.5f);
    EXPECT_TRUE(again->m_initialized);
    EXPECT_EQ(again->m_startPosition, (vec2{100.0f, 50.0f}));
    // The absolute target is saved together with the captured start and the initialized flag. If
    // the loaded run captured again, it would add a start to a target that already includes one
    // and end in the wrong place.
    EXPECT_EQ(again->m_position, (vec2{110.0f, 30.0f}));
    loaded->Update(0.5f);
    // At 2.0 s the fraction is 0.75: 100 + 7.5 and 50 - 15. The last update passes the end at 2.5
    // s and lands on the target itself.
    EXPECT_EQ(moved->GetPosition(), (vec2{107.5f, 35.0f}));
    loaded->Update(1.0f);
    EXPECT_EQ(moved->GetPosition(), (vec2{110.0f, 30.0f}));
    EXPECT_FALSE(again->IsPlaying());
}

TEST_P(SavedRun, ARunWhoseTargetIsGoneStopsAfterLoad) {
    const bool binary = GetParam();
    auto h = Make();
    auto track = MakeTrack(*h, "Value");
    auto action = AddAction<CActionFloat>(*h, track, "CActionFloat", 2.0f, 0.0f);
    ASSERT_TRUE(action->Start());
    h->Update(0.5f);
    h->DeleteObject(h->FindObject("scene.Target"));
    auto loaded = binary ? ReloadBinary(h) : ReloadDocument(h);
    auto again = RttiCast<CActionFloat>(loaded->FindObject("scene.Track.Action"));
    ASSERT_TRUE(again);
    // The target was deleted before the save, so the loaded run has nothing to write to and is
    // stopped. Its time stays at the saved 0.5 s and is not rewound.
    EXPECT_FALSE(again->IsPlaying());
    EXPECT_EQ(again->GetPlayingTime(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Forms, SavedRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Binary") : std::string("Document");
                         });

} // namespace ActionTest
