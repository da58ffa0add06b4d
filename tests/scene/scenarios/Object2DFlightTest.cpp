// The straight and sine flights: durations by kind, path points, arming,
// the landing as the running motion of a 2D object in a real hierarchy,
// re-arming, and a flight that outlives its object.
#include "scene/scenarios/ScenarioTestSupport.h"

#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/Object2DFlight.h"

#include <cmath>

namespace Orvex {

// Counts "OnFlightFinished" of the objects it is connected to.
class TLandingCounter : public CHierarchyObject {
    ORVEX_CLASS(TLandingCounter, CHierarchyObject)
public:
    // The test reads the count directly from `landings`, so a trigger that fires twice shows as 2
    // and isn't hidden behind a flag.
    void Landed() { ++landings; }
    int landings = 0;
};

// Registered by name because the fixture connects the trigger with the string "Landed"; without
// this entry the connection has no method to find.
ORVEX_REGISTER_CLASS(TLandingCounter, 0) { b.Method("Landed", &TLandingCounter::Landed); }

namespace ScenarioTest {
namespace {

// An absolute tolerance for x and y separately, wide enough for float sine and interpolation at
// coordinates in the hundreds.
bool Near(const vec2& a, const vec2& b) { return std::fabs(a.x - b.x) <= 1e-3f && std::fabs(a.y - b.y) <= 1e-3f; }

class Object2DFlightTest : public Fixture {
protected:
    // The ball and the counter sit side by side under the same root, and the trigger is connected
    // before the test body runs, so a landing in a test counts from zero.
    void SetUp() override {
        Fixture::SetUp();
        h = Make();
        object = Create<CHierarchyObject2D>(*h, "Ball", "CHierarchyObject2D", h->GetRoot());
        counter = Create<TLandingCounter>(*h, "Counter", "TLandingCounter", h->GetRoot());
        ASSERT_TRUE(object->ConnectTrigger("OnFlightFinished", counter, "Landed"));
    }

    std::shared_ptr<CHierarchy> h;
    std::shared_ptr<CHierarchyObject2D> object;
    std::shared_ptr<TLandingCounter> counter;
};

// `armed` is what Init returns and `answers` is what GetDuration returns. They are kept apart
// because a duration can be computed and still be no use for a flight, as with -1 seconds.
// `duration` is compared with GetDuration only where `answers` is true.
struct SDurationCase {
    const char* name;
    vec2 end;
    float value;
    int32_t kind;
    float amplitude;
    int32_t repetitions;
    bool answers;
    float duration;
    bool armed;
};

TEST_F(Object2DFlightTest, DurationsByKindAndShape) {
    // At a given speed the swing lengthens the path by sqrt(2) * |amplitude| * repetitions. For
    // 300 units, amplitude 10 and 2 repetitions that is 300 + 28.28, which at 100 per second takes
    // about 3.283 seconds. A flight given its time directly ignores the swing.
    const float sqrt2 = std::sqrt(2.0f);
    const SDurationCase cases[] = {
        {"straight, 300 at 100 px/s", {300, 0}, 100, 1, 0, 0, true, 3.0f, true},
        {"sine, amplitude 10, 2 repetitions", {300, 0}, 100, 1, 10, 2, true, (300 + sqrt2 * 20) / 100, true},
        {"sine, amplitude -10", {300, 0}, 100, 1, -10, 2, true, (300 + sqrt2 * 20) / 100, true},
        {"sine, 0 repetitions", {300, 0}, 100, 1, 10, 0, true, 3.0f, true},
        {"straight, 2 seconds", {300, 0}, 2, 0, 0, 0, true, 2.0f, true},
        {"sine, 2 seconds whatever the swing", {300, 0}, 2, 0, 50, 7, true, 2.0f, true},
        {"a negative time answers but does not arm", {300, 0}, -1, 0, 0, 0, true, -1.0f, false},
        {"speed 0", {300, 0}, 0, 1, 0, 0, false, 0.0f, false},
        {"negative speed", {300, 0}, -5, 1, 10, 1, false, 0.0f, false},
        {"speed over no distance", {0, 0}, 100, 1, 0, 0, true, 0.0f, false},
        {"an unknown kind", {300, 0}, 100, 2, 10, 1, false, 0.0f, false},
    };
    for (const SDurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Either value being non-zero picks the sine class, so the row with amplitude 10 and 0
        // repetitions does run through CObject2DSinFlight and must still come out at the straight
        // path's 3 seconds.
        const bool sine = c.amplitude != 0.0f || c.repetitions != 0;
        std::shared_ptr<CObject2DFlight> flight = sine
                                                      ? std::make_shared<CObject2DSinFlight>(c.amplitude, c.repetitions)
                                                      : std::make_shared<CObject2DFlight>();
        EXPECT_EQ(flight->Init(object, vec2{0, 0}, c.end, c.value, false, c.kind), c.armed);
        EXPECT_EQ(flight->IsRunning(), c.armed);
        // The stored duration stays 0 when arming fails, even where GetDuration answers: the row
        // with -1 gives 0 here and -1 below.
        EXPECT_FLOAT_EQ(flight->GetComputedDuration(), c.armed ? c.duration : 0.0f);
        float duration = 0.0f;
        EXPECT_EQ(flight->GetDuration(duration), c.answers);
        if (c.answers) {
            EXPECT_NEAR(duration, c.duration, 1e-5f);
        }
    }
}

// `point` is the sine flight's expected place; the straight flight's is worked out from `start`,
// `end` and `t` in the loop.
struct SPathCase {
    const char* name;
    vec2 start;
    vec2 end;
    float amplitude;
    int32_t repetitions;
    float t;
    vec2 point;
};

// The swing is amplitude * sin(pi * repetitions * t) along (d.y, -d.x), where d is the unit
// direction. For the vertical path d is (0, 1), so the swing points along (1, 0): halfway, x is 10
// + 5 = 15 and y is 100. With no distance there is no direction, and the point must stay at the
// start instead of turning into a division by zero.
TEST_F(Object2DFlightTest, PathPoints) {
    const SPathCase cases[] = {
        {"sine start", {0, 0}, {300, 0}, 10, 1, 0.0f, {0, 0}},
        {"sine end", {0, 0}, {300, 0}, 10, 1, 1.0f, {300, 0}},
        {"one half wave bulges along (d.y, -d.x)", {0, 0}, {300, 0}, 10, 1, 0.5f, {150, -10}},
        {"a negative amplitude swings the other way", {0, 0}, {300, 0}, -10, 1, 0.5f, {150, 10}},
        {"two half waves cross the line in the middle", {0, 0}, {300, 0}, 10, 2, 0.5f, {150, 0}},
        {"two half waves, first crest", {0, 0}, {300, 0}, 10, 2, 0.25f, {75, -10}},
        {"a vertical path swings along x", {10, 0}, {10, 200}, 5, 1, 0.5f, {15, 100}},
        {"no distance: no swing", {20, 30}, {20, 30}, 10, 1, 0.5f, {20, 30}},
    };
    for (const SPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        CObject2DSinFlight sine(c.amplitude, c.repetitions);
        // The duration is 1, so `c.t` is the same number whether read as a share of the path or as
        // elapsed time.
        sine.Init(object, c.start, c.end, 1.0f, false, CObject2DFlight::MODE_DURATION);
        vec2 point;
        EXPECT_TRUE(sine.GetPosition(c.t, point));
        EXPECT_TRUE(Near(point, c.point)) << point.x << ", " << point.y;
        CObject2DFlight straight;
        straight.Init(object, c.start, c.end, 1.0f, false, CObject2DFlight::MODE_DURATION);
        EXPECT_TRUE(straight.GetPosition(c.t, point));
        // The same ends flown without a swing must give plain linear interpolation.
        EXPECT_TRUE(Near(point, {c.start.x + c.t * (c.end.x - c.start.x), c.start.y + c.t * (c.end.y - c.start.y)}));
    }
}

TEST_F(Object2DFlightTest, TheRunningMotionLandsOnTheEndPointOnce) {
    auto flight = std::make_shared<CObject2DSinFlight>(10.0f, 2);
    ASSERT_TRUE(object->StartFlight(vec2{0, 0}, vec2{300, 0}, 100.0f, false, CObject2DFlight::MODE_SPEED, flight));
    EXPECT_EQ(object->GetMotion(), flight);
    EXPECT_NEAR(object->GetMotionDuration(), 3.283f, 5e-4f);
    // A quarter of the way through two half waves is the first crest: x is 300 / 4 = 75 and the
    // swing is the full 10.
    h->Update(flight->GetComputedDuration() / 4);
    EXPECT_TRUE(Near(object->GetPosition(), {75, -10}));
    h->Update(flight->GetComputedDuration() / 4);
    // Half the flight is already done, so this step overshoots to one and a half durations. The
    // flight must stop at its end and not run on past it.
    h->Update(flight->GetComputedDuration());
    // Compared exactly: the landing has to set the end point itself, since a path point computed
    // at t = 1 could carry the rounding of the sine.
    EXPECT_EQ(object->GetPosition(), (vec2{300, 0}));
    EXPECT_EQ(counter->landings, 1);
    EXPECT_EQ(object->GetMotion(), nullptr);
    EXPECT_FALSE(flight->IsRunning());
    // The test still holds the finished flight, so it can be called directly. Neither these calls
    // nor another hierarchy update may fire the trigger a second time.
    flight->Finish();
    flight->Update(1.0f);
    h->Update(1.0f);
    EXPECT_EQ(counter->landings, 1);
}

TEST_F(Object2DFlightTest, AFlightThatFailsToReArmStopsRunning) {
    CObject2DFlight flight;
    ASSERT_TRUE(flight.Init(object, vec2{0, 0}, vec2{10, 0}, 1.0f, false, CObject2DFlight::MODE_DURATION));
    // A duration of 0 is refused, and the refusal must also end the flight armed just before;
    // otherwise the old flight would carry on under a failed Init.
    EXPECT_FALSE(flight.Init(object, vec2{0, 0}, vec2{10, 0}, 0.0f, false, CObject2DFlight::MODE_DURATION));
    EXPECT_FALSE(flight.IsRunning());
    flight.Update(0.0f);
    flight.Finish();
    // If Finish had acted on the stopped flight, the ball would be at (10, 0) and the counter at
    // 1.
    EXPECT_EQ(object->GetPosition(), (vec2{0, 0}));
    EXPECT_EQ(counter->landings, 0);
}

TEST_F(Object2DFlightTest, AFlightOutlivingItsObjectDoesNothing) {
    auto flight = std::make_shared<CObject2DFlight>();
    auto loose = Create<CHierarchyObject2D>(*h, "Loose", "CHierarchyObject2D", h->GetRoot());
    ASSERT_TRUE(flight->Init(loose, vec2{0, 0}, vec2{10, 0}, 1.0f, true, CObject2DFlight::MODE_DURATION));
    h->DeleteObject(loose);
    // The test's own pointer has to go too, or it would keep the deleted object alive. The empty
    // GetObject that follows shows that the flight holds no share in its object.
    loose.reset();
    ASSERT_FALSE(flight->GetObject());
    flight->Update(0.5f);
    // Time does not advance without an object, so the half second passed in leaves no trace.
    EXPECT_EQ(flight->GetElapsed(), 0.0f);
    flight->Finish();
    EXPECT_FALSE(flight->IsRunning());
}

} // namespace
} // namespace ScenarioTest
} // namespace Orvex
