// The fly-to actions on real 2D objects of a hierarchy: durations by kind,
// the landing, flights that do not start, replaced flights, destroyed
// objects, world placement under a transformed parent, fast-forward.
#include "LogicTestSupport.h"

#include "core/rtti/EventCallInfo.h"
#include "game/logic/actions/FlightActions.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/Object2DFlight.h"

#include <cmath>

namespace LogicTest {

// Counts the "OnFlightFinished" of the objects it is connected to.
class TFlightWatcher : public CHierarchyObject {
    ORVEX_CLASS(TFlightWatcher, CHierarchyObject)
public:
    // The event's arguments are ignored; just the number of calls matters, so a test can tell a
    // missing landing from a doubled one.
    void Landed(const SEventCallInfo& info) { ++landings; }
    int landings = 0;
};

// The string must match the method name that SetUp passes to ConnectTrigger, since the connection
// is made by name.
ORVEX_REGISTER_CLASS(TFlightWatcher, 0) { b.Method("Landed", &TFlightWatcher::Landed); }

namespace {

// Compares each axis on its own, with the tolerance included. It is meant for points in
// mid-flight, where interpolation rounds; most landings are compared with exact equality instead,
// because a flight must end on its end point itself.
bool Near(const vec2& a, const vec2& b, float tolerance = 1e-3f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The bird at (100, 100) and the nest at (400, 100) give a level path of 300 pixels, so the
// helper's default speed of 100 px/s makes a straight flight last 3 seconds. The expected numbers
// in the tests below rest on these two positions.
class FlightActionsTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        bird = Make<CHierarchyObject2D>("CHierarchyObject2D", "Bird");
        bird->SetPosition(vec2{100, 100});
        nest = Make<CHierarchyObject2D>("CHierarchyObject2D", "Nest");
        nest->SetPosition(vec2{400, 100});
        watcher = Make<TFlightWatcher>("TFlightWatcher", "Watcher");
        // Needs both objects to exist already. A failure here is fatal, so no test body runs with
        // a watcher that could never count.
        ASSERT_TRUE(bird->ConnectTrigger("OnFlightFinished", watcher, "Landed"));
    }

    // A fly-to action of the class from the bird to the object.
    std::shared_ptr<CFlyToAction> FlyTo(const std::string& kind, const std::shared_ptr<CHierarchyObject2D>& end,
                                        int32_t type = 1, float value = 100.0f) {
        // The running number keeps the names apart when one test creates several actions of the
        // same kind.
        auto action = Make<CFlyToAction>(kind, kind + std::to_string(++m_actions));
        action->m_targetObject = bird;
        action->m_endPositionObject = end;
        // Type 1 reads the value as a speed in pixels per second, type 0 as a duration in seconds.
        // The defaults here, 1 and 100, are not those of a freshly made action.
        action->m_type = type;
        action->m_typeValue = value;
        return action;
    }

    std::shared_ptr<CHierarchyObject2D> bird;
    std::shared_ptr<CHierarchyObject2D> nest;
    std::shared_ptr<TFlightWatcher> watcher;
    int m_actions = 0;
};

// One row of the duration table. Amplitude and repetitions reach the action just for the sine
// kind; for a straight flight they are filler.
struct SFlyCase {
    const char* name;
    const char* kind;
    int32_t type;
    float value;
    float amplitude;
    int32_t repetitions;
    // 0: the flight does not start.
    float duration;
};

TEST_F(FlightActionsTest, TheKindAndValueGiveTheDurationOrNoFlight) {
    // Each repetition adds sqrt(2) times the amplitude to the straight length: 300 + 1.4142 * 10 *
    // 2 = 328.28 pixels, which takes 3.283 seconds at 100 px/s.
    const float sine = (300.0f + std::sqrt(2.0f) * 10.0f * 2.0f) / 100.0f;
    const SFlyCase cases[] = {
        {"300 pixels at 100 px/s", "CFlyToAction", 1, 100, 0, 0, 3.0f},
        {"sine, amplitude 10, 2 repetitions", "CFlyToSinAction", 1, 100, 10, 2, sine},
        {"sine, amplitude -10: the same length", "CFlyToSinAction", 1, 100, -10, 2, sine},
        {"sine, 0 repetitions: the straight length", "CFlyToSinAction", 1, 100, 10, 0, 3.0f},
        {"2 seconds", "CFlyToAction", 0, 2, 0, 0, 2.0f},
        {"sine, 2 seconds", "CFlyToSinAction", 0, 2, 10, 3, 2.0f},
        {"0 seconds", "CFlyToAction", 0, 0, 0, 0, 0.0f},
        {"negative seconds", "CFlyToAction", 0, -1, 0, 0, 0.0f},
        {"speed 0", "CFlyToAction", 1, 0, 0, 0, 0.0f},
        {"an unknown kind", "CFlyToSinAction", 2, 100, 10, 1, 0.0f},
    };
    for (const SFlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto action = FlyTo(c.kind, nest, c.type, c.value);
        // The cast gives null for a straight action, which has no such fields to set.
        if (auto sin = std::dynamic_pointer_cast<CFlyToSinAction>(action)) {
            sin->m_amplitude = c.amplitude;
            sin->m_repetitions = c.repetitions;
        }
        EXPECT_TRUE(action->Fire()) << "reports true whether or not the flight starts";
        // An object without a flight answers a duration of 0, so the same check covers the rows
        // that must not start.
        EXPECT_NEAR(bird->GetMotionDuration(), c.duration, 1e-5f);
        EXPECT_EQ(bird->IsMotionRunning(), c.duration > 0.0f);
        // Brings a running flight to its end at once, landing event included. Without a flight it
        // must neither move the bird nor raise the event.
        bird->FinishAnimations();
        EXPECT_EQ(bird->GetPosition(), c.duration > 0.0f ? (vec2{400, 100}) : (vec2{100, 100}));
        EXPECT_EQ(watcher->landings, c.duration > 0.0f ? 1 : 0);
        // The bird and the watcher are shared by all rows, so both go back to their starting state
        // before the next one.
        bird->SetPosition(vec2{100, 100});
        watcher->landings = 0;
    }
    // Checks the formula above against a number worked out by hand, so that a slip in the test's
    // own expression shows up.
    EXPECT_NEAR(sine, 3.283f, 5e-4f);
}

TEST_F(FlightActionsTest, AFlightOntoItsOwnPlaceDoesNotStart) {
    // With a distance of 0 the speed gives a duration of 0, which counts as no flight: no motion
    // and no landing event, though the action still answers true.
    nest->SetPosition(vec2{100, 100});
    EXPECT_TRUE(FlyTo("CFlyToAction", nest)->Fire());
    m_hierarchy->Update(1.0f);
    EXPECT_FALSE(bird->IsMotionRunning());
    EXPECT_EQ(watcher->landings, 0);
}

TEST_F(FlightActionsTest, TheStepThatReachesTheEndLandsExactlyOnceOnASnapshotOfTheEnd) {
    ASSERT_TRUE(FlyTo("CFlyToAction", nest)->Fire());
    // Moved after the firing, the nest no longer affects the flight: the end point was read when
    // the action fired.
    nest->SetPosition(vec2{900, 900});
    EXPECT_EQ(bird->GetPosition(), (vec2{100, 100})) << "nothing moves before the first update";
    m_hierarchy->Update(1.0f);
    EXPECT_TRUE(Near(bird->GetPosition(), {200, 100}));
    m_hierarchy->Update(1.0f);
    EXPECT_EQ(watcher->landings, 0);
    // Brings the total to 3.3 seconds of a 3 second flight. The surplus 0.3 must not carry the
    // bird on to x = 430; it stops exactly at 400.
    m_hierarchy->Update(1.3f);
    EXPECT_EQ(bird->GetPosition(), (vec2{400, 100}));
    EXPECT_EQ(watcher->landings, 1);
    EXPECT_EQ(bird->GetMotion(), nullptr);
    // The motion is already released, so another update must neither move the bird nor raise the
    // event again.
    m_hierarchy->Update(1.0f);
    EXPECT_EQ(watcher->landings, 1);
    EXPECT_EQ(bird->GetPosition(), (vec2{400, 100}));
}

TEST_F(FlightActionsTest, TheSineFlightSwingsToTheSideOfThePathsNormal) {
    // The helper returns the straight class, hence the cast. Amplitude and repetitions are left
    // alone, so the flight uses the defaults checked next.
    auto action = std::dynamic_pointer_cast<CFlyToSinAction>(FlyTo("CFlyToSinAction", nest, 0, 2.0f));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->m_amplitude, 10.0f);
    EXPECT_EQ(action->m_repetitions, 1);
    ASSERT_TRUE(action->Fire());
    // Half of the 2 seconds: the straight midpoint is (250, 100), and a single swing is at its
    // full 10 pixels there, which the normal turns towards smaller y.
    m_hierarchy->Update(1.0f);
    // Path (300, 0): the normal (0, -300) scaled to unit length.
    EXPECT_TRUE(Near(bird->GetPosition(), {250, 90}));
    m_hierarchy->Update(1.0f);
    EXPECT_EQ(bird->GetPosition(), (vec2{400, 100}));
    EXPECT_EQ(watcher->landings, 1);
}

TEST_F(FlightActionsTest, ANewFlightAbandonsTheOldOneWithoutItsEnd) {
    auto perch = Make<CHierarchyObject2D>("CHierarchyObject2D", "Perch");
    perch->SetPosition(vec2{100, 400});
    ASSERT_TRUE(FlyTo("CFlyToAction", nest)->Fire());
    m_hierarchy->Update(1.0f);
    // Replaces the first flight at (200, 100), a third of the way to the nest. The new one starts
    // from that point, so halfway it is at (150, 250) on the way to (100, 400).
    ASSERT_TRUE(FlyTo("CFlyToAction", perch, 0, 1.0f)->Fire());
    EXPECT_EQ(watcher->landings, 0);
    m_hierarchy->Update(0.5f);
    EXPECT_TRUE(Near(bird->GetPosition(), {150, 250}));
    m_hierarchy->Update(0.5f);
    EXPECT_EQ(bird->GetPosition(), (vec2{100, 400}));
    // The one landing belongs to the second flight; the abandoned one never reports.
    EXPECT_EQ(watcher->landings, 1);
}

TEST_F(FlightActionsTest, AFlightWhoseObjectWasDestroyedDoesNothing) {
    ASSERT_TRUE(FlyTo("CFlyToAction", nest)->Fire());
    // Keeps the flight alive beyond its object, so that it can still be updated and finished
    // afterwards.
    std::shared_ptr<CObject2DFlight> flight = bird->GetMotion();
    ASSERT_TRUE(flight);
    m_hierarchy->DeleteObject(bird);
    // The fixture's pointer has to go as well, or it would keep the bird alive. The empty
    // GetObject that follows shows that the flight does not own its object.
    bird.reset();
    EXPECT_FALSE(flight->GetObject());
    flight->Update(1.0f);
    // The update returns before counting time, so the elapsed time stays 0.
    EXPECT_EQ(flight->GetElapsed(), 0.0f);
    flight->Finish();
    flight->Update(5.0f);
    EXPECT_EQ(watcher->landings, 0);
}

TEST_F(FlightActionsTest, WorldPointsAreReachedUnderATransformedParent) {
    auto branch = Make<CHierarchyObject2D>("CHierarchyObject2D", "Branch");
    branch->SetPosition(vec2{50, 50});
    branch->SetScale(vec2{2, 2});
    auto chick = Make<CHierarchyObject2D>("CHierarchyObject2D", "Chick", branch);
    chick->SetPosition(vec2{10, 10});
    // Read from the object rather than written as a number, so the halfway check follows whatever
    // the parent's transform gives.
    const vec2 from = chick->GetWorldPosition();
    auto action = FlyTo("CFlyToAction", nest, 0, 1.0f);
    // Replaces the bird that the helper put in as the flying object.
    action->m_targetObject = chick;
    ASSERT_TRUE(action->Fire());
    m_hierarchy->Update(0.5f);
    EXPECT_TRUE(Near(chick->GetWorldPosition(), {(from.x + 400) / 2, (from.y + 100) / 2}));
    m_hierarchy->Update(0.5f);
    EXPECT_TRUE(Near(chick->GetWorldPosition(), {400, 100}));
    // The inverse of the parent's transform: (400 - 50) / 2 = 175 and (100 - 50) / 2 = 25. Writing
    // the world point straight into the local position would miss the nest.
    EXPECT_TRUE(Near(chick->GetPosition(), {175, 25})) << "placed in the parent's space";
}

TEST_F(FlightActionsTest, FastForwardLandsAFlyingObject) {
    ASSERT_TRUE(FlyTo("CFlyToSinAction", nest)->Fire());
    // The sine path is a little over 3 seconds long at the default speed, so the bird is still
    // well in flight when everything is finished.
    m_hierarchy->Update(0.5f);
    m_hierarchy->FinishAllMotions(0);
    EXPECT_EQ(bird->GetPosition(), (vec2{400, 100}));
    EXPECT_EQ(watcher->landings, 1);
    EXPECT_FALSE(bird->IsMotionRunning());
}

TEST_F(FlightActionsTest, AMissingObjectMakesTheActionFail) {
    auto noTarget = FlyTo("CFlyToAction", nest);
    noTarget->m_targetObject.Reset();
    EXPECT_FALSE(noTarget->Fire());
    auto noEnd = FlyTo("CFlyToSinAction", nest);
    noEnd->m_endPositionObject.Reset();
    EXPECT_FALSE(noEnd->Fire());
    auto endGone = FlyTo("CFlyToAction", nest);
    // The reference was valid when the action was set up; it has to be found empty at the firing,
    // after the object is deleted.
    m_hierarchy->DeleteObject(nest);
    nest.reset();
    EXPECT_FALSE(endGone->Fire());
    EXPECT_FALSE(bird->IsMotionRunning());
}

TEST_F(FlightActionsTest, RegistersItsFieldsWithTheirDefaults) {
    auto sin = Make<CFlyToSinAction>("CFlyToSinAction", "Sin");
    // Type 0 with a value of 1 means a flight of one second for an action whose fields were never
    // set.
    EXPECT_EQ(sin->m_type, 0);
    EXPECT_EQ(sin->m_typeValue, 1.0f);
    for (const char* name :
         {"Target Object2D", "End Position Object2D", "Type", "Type Value", "Amplitude", "Repetitions"})
        EXPECT_TRUE(sin->FindProperty(name, std::string())) << name;
    auto straight = Make<CFlyToAction>("CFlyToAction", "Straight");
    // The sine fields belong to the derived class alone and must not appear on the straight
    // action.
    EXPECT_FALSE(straight->FindProperty("Amplitude", std::string()));
    // Tests the one bit 0x40 and leaves the property's other flags open.
    EXPECT_EQ(straight->FindProperty("Type", std::string())->GetFlags() & 0x40u, 0x40u);
}

} // namespace
} // namespace LogicTest
