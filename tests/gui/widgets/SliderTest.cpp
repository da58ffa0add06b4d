/*
 * Drives a slider and its knob through queued mouse input, gesture calls and property writes, and
 * checks the chosen state, the distance left and what is logged on arrival. Places along the
 * slider are fractions of its height, 0 at the top and 1 at the bottom, and the remaining distance
 * is the knob's fraction minus the state's. Build has to run first, as it fills the members the
 * tests use; Settle then carries the knob to rest.
 */
#include "RangeTestSupport.h"

#include "gui/widgets/Slider.h"

#include <cmath>

namespace WidgetTest {
namespace {

// A slider at (100, 100), 50 x 200, with a knob of 50 x 20 as its child,
// saved and loaded so that it connects its knob as a loaded game does. It
// plays "set.snd" on arrival and its "OnSliderValueChanged" list records.
class SliderTest : public RangeFixture {
public:
    void Build(int states, float height = 200.0f) {
        auto made = Add<CSlider>("Slider", 100, 100, 50, height, nullptr, "CSlider");
        ASSERT_TRUE(made);
        auto knob = Add<CSliderElement>("Knob", 0, 0, 50, 20, made, "CSliderElement");
        ASSERT_TRUE(knob);
        Set(made, "States count", std::to_string(states));
        Set(made, "Set sound", "set.snd");
        std::shared_ptr<IProperty> panel = made->FindProperty("Slider panel", std::string());
        ASSERT_TRUE(panel);
        panel->SetGuid(knob->GetId());
        Reload();
        // Looked up again because the pointers made above belong to the objects that were saved,
        // not to the loaded ones.
        slider = Find<CSlider>("Slider");
        ASSERT_TRUE(slider);
        this->knob = std::dynamic_pointer_cast<CSliderElement>(slider->FindChild("Knob"));
        ASSERT_TRUE(this->knob);
        AddListAction(slider, "OnSliderValueChanged", "Slider changed");
        hierarchy->Update(0.1f);
        Log().clear();
    }
    // Updates of 0.1 s (speed 1.2: 0.12 of the height each) until the knob
    // rests, at most 30.
    void Settle() {
        // The test on i forces a first update even if nothing moves yet. The whole height takes 9
        // updates (8 x 0.12 = 0.96), so 30 suffice, and a knob that never rests cannot hang the
        // test.
        for (int i = 0; i < 30 && (slider->IsMoving() || i == 0); ++i)
            hierarchy->Update(0.1f);
        hierarchy->Update(0.1f);
    }
    static vec2 At(float fraction) { return vec2{110.0f, 100.0f + 200.0f * fraction}; }
    float KnobFraction() const { return knob->GetPosition().y / 200.0f; }

    std::shared_ptr<CSlider> slider;
    std::shared_ptr<CSliderElement> knob;
};

// Three states sit at 0, 0.5 and 1. A release at 0.3 leaves 0.3 - 0.5 = -0.2, negative while the
// knob has to move down.
TEST_F(SliderTest, TheKnobGlidesToTheStateChosenOnRelease) {
    const struct {
        float release;
        int state;
        float distance;
    } cases[] = {
        {0.5f, 1, 0.0f},   // down, on the state
        {0.3f, 1, -0.2f},  // up: 0.2 against 0.3
        {0.7f, 2, -0.3f},  // o = 2.1: both candidates sit at 1, down wins
        {1.4f, 2, -0.01f}, // below the slider: taken as 0.99
        {-0.3f, 0, 0.01f}, // above it: taken as 0.01
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        Build(3);
        Drag({At(0.02f), At(c.release), At(c.release)});
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_EQ(slider->GetCurrentState(), c.state);
        EXPECT_NEAR(slider->GetRemainingDistance(), c.distance, 1e-5f);
        Settle();
        EXPECT_NEAR(KnobFraction(), slider->StateFraction(c.state), 1e-5f);
        // Arrival is reported for a movement, not for a new state: the last case starts and ends
        // in state 0 and still expects both lines.
        const Lines arrival = c.distance == 0.0f ? Lines{} : Lines{"Slider changed action", "sound set.snd"};
        EXPECT_EQ(Heard(), arrival);
        hierarchy->Unload();
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(false));
    }
}

TEST_F(SliderTest, TheKnobFollowsTheDragWithinTheSlider) {
    Build(3);
    Queue().OnMove(At(0.02f), 0);
    Frame();
    const int32_t mouse = CWidgetsInputManager::kMouseSequence;
    SDragGestureEventInfo record;
    record.state = GESTURESTATE_BEGAN;
    record.position = At(0.02f);
    Manager().OnGestureBegan(mouse, record);
    EXPECT_TRUE(slider->IsDragging());
    for (float fraction : {0.4f, 1.5f, -0.5f}) {
        record.state = GESTURESTATE_CHANGED;
        record.position = At(fraction);
        Manager().OnGestureChanged(mouse, record);
        // A drag may reach both ends, so 1.5 puts the knob at 1, whereas a release is held between
        // 0.01 and 0.99.
        EXPECT_NEAR(KnobFraction(), std::clamp(fraction, 0.0f, 1.0f), 1e-5f);
        EXPECT_FLOAT_EQ(knob->GetPosition().x, 0.0f);
    }
    record.state = GESTURESTATE_CANCELLED;
    Manager().OnGestureCancelled(mouse, record);
    EXPECT_FALSE(slider->IsDragging()) << "a cancel ends like a release";
    EXPECT_EQ(slider->GetCurrentState(), 0);
}

TEST_F(SliderTest, AClickSendsTheKnobToTheStateUnderIt) {
    Build(4);
    MouseClick(vec2{120.0f, 299.0f});
    EXPECT_EQ(slider->GetCurrentState(), 3);
    // The knob has not left 0 yet and the last of four states sits at 1: 0 - 1 = -1.
    EXPECT_FLOAT_EQ(slider->GetRemainingDistance(), -1.0f);
    EXPECT_TRUE(Heard().empty()) << "no click events of its own";
    // Input during the movement is ignored.
    hierarchy->Update(0.1f);
    MouseClick(At(0.1f));
    Drag({At(0.02f), At(0.5f), At(0.5f)});
    EXPECT_EQ(slider->GetCurrentState(), 3);
    Settle();
    EXPECT_NEAR(KnobFraction(), 1.0f, 1e-5f);
    EXPECT_EQ(Heard(), (Lines{"Slider changed action", "sound set.snd"}));

    // The bottom edge itself and points beyond it give the last state.
    for (float y : {300.0f, 400.0f}) {
        // The knob already rests at state 3, so these clicks start no movement that would make the
        // slider ignore the touch click below.
        slider->OnMouseClick(CLICK_LEFT, vec2{120.0f, y});
        EXPECT_EQ(slider->GetCurrentState(), 3) << y;
    }
    slider->OnMouseClick(CLICK_TOUCH, vec2{120.0f, 100.0f});
    EXPECT_EQ(slider->GetCurrentState(), 0);
}

TEST_F(SliderTest, WritingTheStateJumpsWithoutEventsAndSineTypesSwing) {
    Build(5);
    // Type 2 swings a whole sine over the height, 20 x sin(2 pi x 0.25) = 20 for state 1; type 1
    // swings half a sine, 20 x sin(pi x 0.25) = 14.14.
    Set(slider, "Slider type", "2");
    Set(slider, "Slider radius", "20");
    const struct {
        int state;
        float x;
    } cases[] = {{1, 20.0f}, {2, 0.0f}, {3, -20.0f}};
    for (const auto& c : cases) {
        Set(slider, "Current state", std::to_string(c.state));
        hierarchy->Update(0.1f);
        EXPECT_EQ(slider->GetTargetState(), c.state);
        EXPECT_NEAR(knob->GetPosition().x, c.x, 1e-4f) << c.state;
        EXPECT_NEAR(KnobFraction(), 0.25f * static_cast<float>(c.state), 1e-5f);
    }
    Set(slider, "Slider type", "1");
    Set(slider, "Current state", "1");
    hierarchy->Update(0.1f);
    EXPECT_NEAR(knob->GetPosition().x, 20.0f * std::sin(0.25f * 3.14159265f), 1e-4f);
    EXPECT_TRUE(Heard().empty());
}

// With no height, a point cannot be turned into a fraction by division. The click must still give
// state 0, and the distance stays a fraction: 1 - 0 = 1.
TEST_F(SliderTest, AFlatSliderTakesEveryPointAtTheTop) {
    Build(3, 0.0f);
    Set(slider, "Current state", "2");
    hierarchy->Update(0.1f);
    slider->OnMouseClick(CLICK_LEFT, vec2{120.0f, 150.0f});
    EXPECT_EQ(slider->GetCurrentState(), 0);
    EXPECT_FLOAT_EQ(slider->GetRemainingDistance(), 1.0f);
    Settle();
    EXPECT_FALSE(std::isnan(knob->GetPosition().x) || std::isnan(knob->GetPosition().y));
}

} // namespace
} // namespace WidgetTest
