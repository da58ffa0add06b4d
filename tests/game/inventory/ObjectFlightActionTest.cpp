// The object flight action in a real hierarchy: the uniform steps with the
// strict arrival test, the delay, destination objects with their shift and
// motion, absolute and relative mode under scaled parents, the ways a
// flight ends, and its stored state.
#include "InventoryTestSupport.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/TypeInfo.h"
#include "game/inventory/ObjectFlightAction.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <cmath>

namespace InventoryTest {
namespace {

// Each test gets a target at the origin, an idle flight aimed at it and a counter on "OnFinished",
// so counter->calls is the number of times the flight reported its end. Destination, speed and
// delay are left to the tests; where no speed is set, the default of 100 units per second applies.
class ObjectFlightTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        target = Make<CHierarchyObject2D>("CHierarchyObject2D", "Target");
        flight = Make<CObjectFlightAction>("CObjectFlightAction", "Flight");
        counter = Make<TFinishCounter>("TFinishCounter", "Counter");
        ASSERT_TRUE(flight->ConnectTrigger("OnFinished", counter, "Finished"));
        flight->SetTargetObject(target);
    }
    // Updates the hierarchy (the action among its objects) by one step.
    void Step(float seconds) { m_hierarchy->GetRoot()->Update(seconds); }
    // Steps until the flight ends; false when it runs for more than limit steps.
    bool RunToEnd(float seconds, int limit = 1000) {
        // The state is read again after the loop, so a flight that lands on the very last allowed
        // step still counts as ended.
        for (int i = 0; i < limit && flight->IsFlying(); ++i)
            Step(seconds);
        return !flight->IsFlying();
    }

    std::shared_ptr<CHierarchyObject2D> target;
    std::shared_ptr<CObjectFlightAction> flight;
    std::shared_ptr<TFinishCounter> counter;
};

// Compares a point with a tolerance of 0.001 per axis. The point expression is evaluated once, and
// the do/while makes the macro a single statement, so it can stand in an if/else without braces.
// As a macro it also reports failures at the line of the test.
#define EXPECT_AT(point, ex, ey)                                                                                       \
    do {                                                                                                               \
        const vec2 at_ = (point);                                                                                      \
        EXPECT_NEAR(at_.x, (ex), 1e-3f);                                                                               \
        EXPECT_NEAR(at_.y, (ey), 1e-3f);                                                                               \
    } while (false)

TEST_F(ObjectFlightTest, RegistrationListsTheFieldsMethodsAndTrigger) {
    const std::shared_ptr<CClassTypeInfo>& type = CObjectFlightAction::GetStaticTypeInfo();
    std::vector<std::string> names;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields()) {
        names.push_back(field->GetName());
        // Just the two fields that hold the state of a running flight carry the mark; the settings
        // must not.
        const bool state = field->GetName() == "m_Flying" || field->GetName() == "m_SavedPos";
        EXPECT_EQ((field->GetFlags() & FIELDFLAG_MARKED) != 0, state) << field->GetName();
    }
    // Comparing whole vectors fixes the order of the fields as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Target Object", "Destination Object", "Destination Pos",
                                               "Destination Shift", "Destroy on finish", "Flight Speed", "Delay",
                                               "Absolute mode", "m_Flying", "m_SavedPos"}));
    for (const char* method : {"Stop", "KillSelf", "Finish"})
        EXPECT_TRUE(type->FindFunction(method)) << method;
    EXPECT_TRUE(type->FindTriggerDef("OnFinished"));

    // A new object is used for the defaults, because the fixture has already changed its own
    // flight.
    auto fresh = Make<CObjectFlightAction>("CObjectFlightAction", "Fresh");
    ASSERT_TRUE(fresh->FindProperty("Flight Speed", ""));
    EXPECT_FLOAT_EQ(fresh->FindProperty("Flight Speed", "")->GetFloatValue(), 100.0f);
    EXPECT_TRUE(fresh->FindProperty("Absolute mode", "")->GetBoolValue());
    EXPECT_FALSE(fresh->IsFlying());
}

// Each step covers 250 * 0.1 = 25 units. A flight lands only when the step is longer than the
// distance left: on the fourth step 25 is not more than 25, so the target reaches 100 but the
// flight goes on; on the fifth step 25 is more than 0 and it ends.
TEST_F(ObjectFlightTest, UniformStepsAndTheStrictArrivalTest) {
    flight->SetDestinationPos(vec2{100.0f, 0.0f});
    flight->SetFlightSpeed(250.0f);
    flight->Start(true);
    ASSERT_TRUE(flight->IsFlying());
    float busyFor = 0.0f;
    EXPECT_TRUE(flight->IsAnimating(busyFor));
    // The fourth step equals the remaining distance and still only moves.
    for (float expected : {25.0f, 50.0f, 75.0f, 100.0f}) {
        Step(0.1f);
        EXPECT_AT(target->GetWorldPosition(), expected, 0.0f);
        EXPECT_TRUE(flight->IsFlying()) << expected;
    }
    EXPECT_EQ(counter->calls, 0);
    Step(0.1f);
    EXPECT_FALSE(flight->IsFlying());
    EXPECT_EQ(counter->calls, 1);
    EXPECT_AT(target->GetWorldPosition(), 100.0f, 0.0f);
    EXPECT_FALSE(flight->IsAnimating(busyFor));
    Step(0.1f);
    EXPECT_EQ(counter->calls, 1) << "an ended flight fires nothing more";
}

// With a delay of 0.5 the first step of 0.25 only counts down. The second uses up the delay and
// already moves by a full step, 100 * 0.25 = 25, so no time is lost or split at the end of the
// delay.
TEST_F(ObjectFlightTest, DelayHoldsTheTargetStillThenItMovesAtFullSpeed) {
    target->SetPosition(vec2{10.0f, 0.0f});
    flight->SetDestinationPos(vec2{1000.0f, 0.0f});
    ASSERT_TRUE(flight->FindProperty("Delay", ""));
    flight->FindProperty("Delay", "")->SetFloat(0.5f);
    flight->Start(true);
    Step(0.25f);
    EXPECT_AT(target->GetWorldPosition(), 10.0f, 0.0f);
    // Moving the target meanwhile is overwritten by the flight's own point.
    target->SetPosition(vec2{500.0f, 500.0f});
    Step(0.25f);
    // The result is 10 + 25, counted from the point the flight took at its start, and not from the
    // 500 set in between.
    EXPECT_AT(target->GetWorldPosition(), 35.0f, 0.0f);
    Step(0.25f);
    EXPECT_AT(target->GetWorldPosition(), 60.0f, 0.0f);

    // Starting again while flying restarts from where the target is, with a
    // fresh delay.
    target->SetPosition(vec2{200.0f, 0.0f});
    flight->Start(true);
    Step(0.25f);
    EXPECT_AT(target->GetWorldPosition(), 200.0f, 0.0f);
    // While the delay runs, the saved point already holds the new start.
    EXPECT_AT(flight->GetSavedPos(), 200.0f, 0.0f);
}

TEST_F(ObjectFlightTest, DestinationObjectWithShiftAndInMotionIsFollowed) {
    auto destination = Make<CHierarchyObject2D>("CHierarchyObject2D", "Destination");
    destination->SetPosition(vec2{300.0f, 200.0f});
    flight->SetDestinationObject(destination);
    flight->SetDestinationShift(vec2{0.0f, -20.0f});
    flight->SetFlightSpeed(1000.0f);
    flight->Start(true);
    // The way to (300, 180) is about 350 units and a step is 100, so the fourth step lands.
    ASSERT_TRUE(RunToEnd(0.1f));
    // The shift is added to the object's position: 200 - 20 = 180. The destination position
    // reported below stays without the shift.
    EXPECT_AT(target->GetWorldPosition(), 300.0f, 180.0f);
    EXPECT_AT(flight->GetDestinationPos(), 300.0f, 200.0f);

    // A destination that keeps moving away while the target closes in.
    target->SetPosition(vec2{0.0f, 0.0f});
    destination->SetPosition(vec2{100.0f, 0.0f});
    flight->SetDestinationShift(vec2{0.0f, 0.0f});
    flight->SetFlightSpeed(100.0f);
    flight->Start(true);
    for (int i = 0; i < 5; ++i) {
        // The destination moves before each step and ends at x = 100 + 5 * 5 = 125 and y = 10 * 4
        // = 40. The target covers only 10 units per step, so it is still behind after the loop and
        // must land on the last place, not on the one known at the start.
        destination->SetPosition(vec2{destination->GetPosition().x + 5.0f, 10.0f * static_cast<float>(i)});
        Step(0.1f);
    }
    ASSERT_TRUE(flight->IsFlying());
    ASSERT_TRUE(RunToEnd(0.1f));
    EXPECT_AT(target->GetWorldPosition(), 125.0f, 40.0f);
    // One call for each of the two flights; restarting the action does not add any.
    EXPECT_EQ(counter->calls, 2);
}

// The two parents differ in position and scale, so local and world coordinates give different
// lines and a mix of the two spaces would show. In relative mode the way goes from (10, 10) to
// (30, 50), a length of about 44.7, so ten units lead to about (14.47, 18.94).
TEST_F(ObjectFlightTest, RelativeModeReadsAndWritesPositionUnderScaledParents) {
    auto from = Make<CHierarchyObject2D>("CHierarchyObject2D", "From");
    from->SetPosition(vec2{50.0f, 50.0f});
    from->SetScale(vec2{2.0f, 2.0f});
    auto to = Make<CHierarchyObject2D>("CHierarchyObject2D", "To");
    to->SetPosition(vec2{400.0f, 0.0f});
    to->SetScale(vec2{0.5f, 0.5f});
    auto mover = Make<CHierarchyObject2D>("CHierarchyObject2D", "Mover", from);
    mover->SetPosition(vec2{10.0f, 10.0f});
    auto destination = Make<CHierarchyObject2D>("CHierarchyObject2D", "Spot", to);
    destination->SetPosition(vec2{30.0f, 50.0f});

    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute" : "relative");
        // The round before left the mover at its goal, so it is put back before the next start.
        mover->SetPosition(vec2{10.0f, 10.0f});
        flight->SetTargetObject(mover);
        flight->SetDestinationObject(destination);
        flight->SetAbsoluteMode(absolute);
        flight->SetFlightSpeed(10.0f);
        flight->Start(true);
        const vec2 start = absolute ? mover->GetWorldPosition() : mover->GetPosition();
        const vec2 goal = absolute ? destination->GetWorldPosition() : destination->GetPosition();
        Step(1.0f);
        // Ten units along the straight line, measured in the mode's space.
        const float dx = goal.x - start.x, dy = goal.y - start.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const vec2 now = absolute ? mover->GetWorldPosition() : mover->GetPosition();
        EXPECT_AT(now, start.x + dx / length * 10.0f, start.y + dy / length * 10.0f);
        // Finish jumps the rest of the way in the same space: in relative mode the mover takes
        // over the local numbers (30, 50) under its own parent, even though the two objects are
        // then at different places in the world.
        flight->Finish();
        if (absolute)
            EXPECT_AT(mover->GetWorldPosition(), destination->GetWorldPosition().x, destination->GetWorldPosition().y);
        else
            EXPECT_AT(mover->GetPosition(), 30.0f, 50.0f);
    }
}

TEST_F(ObjectFlightTest, StopFiresNothingAndFinishLandsAndFires) {
    flight->SetDestinationPos(vec2{100.0f, 40.0f});
    flight->Start(true);
    Step(0.1f);
    const vec2 midway = target->GetWorldPosition();
    flight->Stop();
    Step(0.1f);
    EXPECT_FALSE(flight->IsFlying());
    // The exact comparison is intended: after Stop the step must not write the position at all.
    EXPECT_EQ(target->GetWorldPosition(), midway);
    EXPECT_EQ(counter->calls, 0);
    flight->Finish();
    EXPECT_EQ(counter->calls, 0) << "finishing an idle action does nothing";

    flight->Start(true);
    // No step has run since the start, so Finish alone has to place the target and fire the
    // trigger.
    flight->Finish();
    EXPECT_AT(target->GetWorldPosition(), 100.0f, 40.0f);
    EXPECT_EQ(counter->calls, 1);

    // The scene's wind-down request lands a running flight too.
    target->SetPosition(vec2{0.0f, 0.0f});
    flight->Start(true);
    flight->FinishAnimations();
    EXPECT_AT(target->GetWorldPosition(), 100.0f, 40.0f);
    EXPECT_EQ(counter->calls, 2);

    // Without run, or without a target, nothing starts.
    flight->Start(false);
    EXPECT_FALSE(flight->IsFlying());
    // The target is removed last, since the checks above need one.
    flight->SetTargetObject(nullptr);
    flight->Start(true);
    EXPECT_FALSE(flight->IsFlying());
}

TEST_F(ObjectFlightTest, DestroyOnFinishLeavesNoObject) {
    flight->SetDestinationPos(vec2{10.0f, 0.0f});
    flight->SetDestroyOnFinish(true);
    // A weak pointer lets the test see whether the object is really gone without keeping it alive
    // itself.
    std::weak_ptr<CObjectFlightAction> watch = flight;
    flight->Start(true);
    // The fixture's own reference is given up; from here on the flight lives because the hierarchy
    // holds it, as the next check shows.
    flight.reset();
    ASSERT_TRUE(m_hierarchy->GetRoot()->FindChild("Flight"));
    // The first step of 10 units equals the distance and only moves; the second lands and removes
    // the flight. The remaining steps show that updating the hierarchy without it fires nothing
    // more.
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(m_hierarchy->GetRoot()->FindChild("Flight"));
    EXPECT_TRUE(watch.expired());
    EXPECT_AT(target->GetWorldPosition(), 10.0f, 0.0f);
}

TEST_F(ObjectFlightTest, ALostTargetFinishesWithoutMovingAnything) {
    flight->SetDestinationPos(vec2{100.0f, 0.0f});
    flight->SetDestroyOnFinish(true);
    flight->Start(true);
    Step(0.1f);
    m_hierarchy->DeleteObject(target);
    // The fixture's reference would keep the deleted target alive, so it has to go too before the
    // next step.
    target.reset();
    Step(0.1f);
    // A flight without its target ends on the next step like one that arrived: the trigger fires
    // and the destroy setting is carried out.
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(m_hierarchy->GetRoot()->FindChild("Flight"));
}

TEST_F(ObjectFlightTest, ZeroSpeedNeverArrivesAndNeverLeavesTheNumbers) {
    // At its goal with speed 0 the direction to the goal has no length.
    target->SetPosition(vec2{5.0f, 5.0f});
    flight->SetDestinationPos(vec2{5.0f, 5.0f});
    flight->SetFlightSpeed(0.0f);
    // Step length and distance are both 0, and 0 is not more than 0, so the arrival test never
    // passes. Dividing by that distance would give NaN, which equals nothing, so the exact
    // comparisons below would fail if it reached either point.
    flight->Start(true);
    for (int i = 0; i < 5; ++i)
        Step(0.1f);
    EXPECT_TRUE(flight->IsFlying());
    EXPECT_EQ(target->GetWorldPosition(), (vec2{5.0f, 5.0f}));
    EXPECT_EQ(flight->GetSavedPos(), (vec2{5.0f, 5.0f}));
    EXPECT_EQ(counter->calls, 0);
}

TEST_F(ObjectFlightTest, BoundMethodsRunThroughTriggerConnections) {
    // A second flight that lands when the first one does, and then deletes
    // itself through its own connection.
    auto follower = Make<CHierarchyObject2D>("CHierarchyObject2D", "Follower");
    auto second = Make<CObjectFlightAction>("CObjectFlightAction", "Second");
    second->SetTargetObject(follower);
    second->SetDestinationPos(vec2{0.0f, 500.0f});
    // The trigger now has two connections, the counter and this one, and both must run.
    ASSERT_TRUE(flight->ConnectTrigger("OnFinished", second, "Finish"));
    // KillSelf is called while the object's own Finish is firing the trigger.
    ASSERT_TRUE(second->ConnectTrigger("OnFinished", second, "KillSelf"));
    flight->SetDestinationPos(vec2{20.0f, 0.0f});
    flight->SetFlightSpeed(1000.0f);
    flight->Start(true);
    second->Start(true);
    second.reset();
    // The first flight covers 1000 * 0.1 = 100 units per step, more than its 20, and lands at
    // once. The second makes only 10 of its 500 units per step, so the follower can be at its goal
    // only through the bound Finish.
    Step(0.1f);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_AT(follower->GetWorldPosition(), 0.0f, 500.0f);
    EXPECT_FALSE(m_hierarchy->GetRoot()->FindChild("Second"));
}

TEST_F(ObjectFlightTest, ARunningFlightIsStoredWithTheScene) {
    flight->SetDestinationPos(vec2{100.0f, 0.0f});
    flight->SetFlightSpeed(250.0f);
    flight->Start(true);
    Step(0.1f);
    flight.reset();
    target.reset();
    counter.reset();
    std::shared_ptr<CHierarchy> loaded = SaveAndReload(m_hierarchy);
    auto restored = std::dynamic_pointer_cast<CObjectFlightAction>(loaded->GetRoot()->FindChild("Flight"));
    auto movedTarget = std::dynamic_pointer_cast<CHierarchyObject2D>(loaded->GetRoot()->FindChild("Target"));
    ASSERT_TRUE(restored);
    ASSERT_TRUE(movedTarget);
    EXPECT_TRUE(restored->IsFlying());
    EXPECT_AT(restored->GetSavedPos(), 25.0f, 0.0f);
    EXPECT_FLOAT_EQ(restored->GetDelayCountdown(), 0.0f);
    // The loaded hierarchy is updated directly, because Step works on the fixture's one. Start is
    // not called again: the flight goes on from the stored 25 by another 25 units, which needs its
    // speed, goal and target reference to have been restored.
    loaded->GetRoot()->Update(0.1f);
    EXPECT_AT(movedTarget->GetWorldPosition(), 50.0f, 0.0f);
}

} // namespace
} // namespace InventoryTest
