// The meter on the play fixture: sliders clicked until the meter has stopped
// on every proper value in order; the skip, a save and reload mid-play;
// proper values reached in and out of order, two slides in one frame, a
// slider at its last step, the refused left scroll; saved and authored
// values bounded; the defaults.
#include "../MinigamePlay.h"

#include "game/logic/actions/SignalActions.h"
#include "minigames/locks/MeterMinigame.h"
#include "scene/scenarios/Scenario.h"

namespace MinigameTest {
namespace {

// Two ways of driving the meter are used here. ClickSlider goes through the input and the slider's
// action, and so moves slider and meter together; StartScroll on the meter leaves the sliders
// where they are.
class MeterMinigameTest : public MinigamePlay {
public:
    // A meter of 30 steps (step size 1) whose proper values are 10 and 25,
    // each with a scenario; slider "Small" (1 meter step a step, 10 steps,
    // 20 px apart) and slider "Big" (5 meter steps a step, 4 steps, 60 px
    // apart), each clicked to slide right; written out and read back.
    void Board(const std::function<void()>& edit = nullptr) {
        // Step size is the scroll range over the number of steps: 30 over 30 gives 1, so step and
        // scroll position are the same number in these tests.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CMeterMinigame>("CMeterMinigame", "Game");
        game->SetNoInput(true);
        auto meter = Piece<CMeter>("Meter", 400, 100, 300, 100, nullptr, "CMeter");
        meter->SetNoInput(true);
        meter->m_numberOfSteps = 30;
        meter->m_endScrollPosition = 30.0f;
        // Values and scenarios are paired by index: "First" belongs to 10 and "Second" to 25.
        meter->m_properValues = {10, 25};
        for (const char* name : {"First", "Second"})
            meter->m_properScenarios.push_back(reference_ptr<CScenario>(MakeScenario(name, meter, 0.5f, nullptr)));
        const struct {
            const char* name;
            uint32_t meterSteps, steps, distance;
            float y;
        } sliders[] = {{"Small", 1, 10, 20, 300}, {"Big", 5, 4, 60, 450}};
        for (const auto& s : sliders) {
            auto slider = Piece<CMeterSlider>(s.name, 100, s.y, 40, 60, nullptr, "CMeterSlider");
            slider->m_connectedMeter = meter;
            slider->m_connectedMeterSteps = s.meterSteps;
            slider->m_numberOfSteps = s.steps;
            slider->m_distanceBetweenSteps = s.distance;
            // A child action of the slider calls SlideRight on that same slider, so a click
            // reaches the meter only by way of the slider.
            auto call = Make<CCallFunctionAction>("CCallFunctionAction", "OnClick_Slide", slider);
            call->m_object = slider;
            call->m_function = "SlideRight";
        }
        // The edit runs before the save, so its values pass through the written text and the
        // loading like the authored ones.
        if (edit)
            edit();
        Reload();
    }
    void Reload(const std::function<void(std::string&)>& editText = nullptr) {
        // Play comes first and the look-ups follow, so m_game and m_meter belong to the hierarchy
        // just loaded. Pointers a test took before a Reload still refer to the old one.
        Play(SaveAndLoad(m_hierarchy, editText));
        m_game = SceneCast<CMeterMinigame>(m_hierarchy->GetRoot()->FindChild("Game"));
        m_meter = SceneCast<CMeter>(m_hierarchy->GetRoot()->FindChild("Meter"));
        ASSERT_TRUE(m_game && m_meter);
        // The recording is attached again because the game is a new object after each load.
        RecordList(m_game, "OnFinished");
        // The location entered again, as a restored game is.
        m_game->OnEnter();
    }
    std::shared_ptr<CMeterSlider> Slider(const std::string& name) const {
        // Found by name at each call, so it stays right across a Reload.
        return SceneCast<CMeterSlider>(m_hierarchy->GetRoot()->FindChild(name));
    }
    // The slider clicked through the input, then the scroll's second.
    void ClickSlider(const std::string& name) {
        auto slider = Slider(name);
        // The position is read afresh because a slide moves the slider: "Big" stands at x 100,
        // then 160, then 220. The offsets 20 and 30 are half of its 40 by 60.
        Click(vec2{slider->GetPosition().x + 20, slider->GetPosition().y + 30});
        Step(1.1f);
    }
    // The scenarios are children of the meter, so this also finds the loaded ones after a Reload.
    std::shared_ptr<CScenario> Scenario(const char* name) const {
        return SceneCast<CScenario>(m_meter->FindChild(name));
    }

    std::shared_ptr<CMeterMinigame> m_game;
    std::shared_ptr<CMeter> m_meter;
};

TEST_F(MeterMinigameTest, ClickedSlidersStopTheMeterOnEveryProperValueInOrder) {
    Board();
    m_game->Start();
    ASSERT_EQ(m_game->GetMeter(), m_meter);
    ClickSlider("Big");
    EXPECT_EQ(m_meter->m_currentStep, 5u);
    EXPECT_FLOAT_EQ(m_meter->m_scrollPosition, 5.0f);
    EXPECT_EQ(Slider("Big")->GetPosition().x, 160.0f) << "one step of 60 px in a second";
    ClickSlider("Big");
    EXPECT_EQ(m_meter->m_currentStep, 10u);
    // Progress is the index of the last proper value reached in order: -1 before any, 0 once 10
    // has been reached.
    EXPECT_EQ(m_meter->m_toLastProperStep, 0);
    EXPECT_TRUE(Scenario("First")->IsPlaying());
    EXPECT_FALSE(Scenario("Second")->IsPlaying());
    EXPECT_FALSE(m_game->IsFinished());
    // "Big" has 4 steps of 5 and gets no further than 20. The last 5 must come from "Small", so 25
    // takes both sliders.
    ClickSlider("Big");
    ClickSlider("Big");
    for (int i = 0; i < 4; ++i)
        ClickSlider("Small");
    // One short of the second value: 4 times 5 plus 4 times 1.
    EXPECT_EQ(m_meter->m_currentStep, 24u);
    EXPECT_FALSE(m_game->IsFinished());
    ClickSlider("Small");
    EXPECT_EQ(m_meter->m_currentStep, 25u);
    // Gives the game time after the scroll's end to see that the meter is solved.
    Step(0.2f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(MeterMinigameTest, ASkipPlaysTheRemainingScenariosAndASavedMeterIsStillSolved) {
    Board();
    m_game->Start();
    ClickSlider("Big");
    ClickSlider("Big");
    ASSERT_EQ(m_meter->m_toLastProperStep, 0);
    ClickSlider("Small");
    // Start is not called again after this. The game was saved while running and has to come back
    // active.
    Reload();
    EXPECT_EQ(m_meter->m_currentStep, 11u);
    EXPECT_EQ(m_meter->m_toLastProperStep, 0);
    EXPECT_EQ(Slider("Big")->m_currentStep, 2u);
    EXPECT_EQ(Slider("Small")->m_currentStep, 1u);
    EXPECT_FLOAT_EQ(m_meter->m_scrollPosition, 11.0f);
    ASSERT_TRUE(m_game->IsActive());
    // Four steps of "Small" lead from 11 to 15 and two of "Big" from there to 25. That uses up the
    // last steps of "Big", so the saved slider steps must be right for the game to be solvable.
    for (int i = 0; i < 4; ++i)
        ClickSlider("Small");
    ClickSlider("Big");
    ClickSlider("Big");
    Step(0.2f);
    EXPECT_TRUE(m_game->IsFinished());

    // A fresh board, with neither value reached, so the skip has both scenarios left to play.
    Board();
    m_game->Start();
    m_game->Skip();
    EXPECT_TRUE(Scenario("First")->IsPlaying());
    EXPECT_TRUE(Scenario("Second")->IsPlaying());
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(MeterMinigameTest, ScrollsAreRefusedWhileRunningPastTheEndsAndAtTheSlidersLastStep) {
    Board();
    m_game->Start();
    {
        SCOPED_TRACE("two slides in one frame");
        auto small = Slider("Small");
        auto big = Slider("Big");
        // Both calls come before any Step. The first starts the meter's scroll; the second finds
        // it running and must leave its own slider untouched, or slider and meter would no longer
        // match.
        small->SlideRight();
        big->SlideRight();
        EXPECT_EQ(small->m_currentStep, 1u);
        EXPECT_EQ(big->m_currentStep, 0u) << "the meter still scrolls";
        EXPECT_EQ(big->GetPosition().x, 100.0f);
        Step(1.1f);
        EXPECT_EQ(m_meter->m_currentStep, 1u);
    }
    {
        SCOPED_TRACE("the left scroll past step 0");
        // From step 1, two to the left would end below 0 and is refused outright, not shortened.
        // One to the left ends exactly on 0 and is allowed.
        EXPECT_FALSE(m_meter->StartScroll(2, true));
        EXPECT_EQ(m_meter->m_currentStep, 1u);
        EXPECT_TRUE(m_meter->StartScroll(1, true));
        Step(1.1f);
        EXPECT_EQ(m_meter->m_currentStep, 0u);
        // From 0, 31 would pass the last step, 30. The meter stays at 0, which the blocks below
        // build on.
        EXPECT_FALSE(m_meter->StartScroll(31, false)) << "past the last step";
    }
    {
        SCOPED_TRACE("a slider at its last step");
        auto big = Slider("Big");
        // Set directly, which leaves the meter at 0 with room for 5 more steps. The refusal
        // therefore comes from the slider's own limit of 4.
        big->m_currentStep = 4;
        big->SlideRight();
        EXPECT_EQ(big->m_currentStep, 4u);
        EXPECT_FALSE(m_meter->IsScrolling());
    }
    {
        SCOPED_TRACE("proper values out of order: 25 first counts for nothing");
        // The path is 0 to 25, back to 10, and on to 25 again. At the first stop 25 is not the
        // next value due, so progress stays at -1. The 10 counts although it is reached from the
        // right, and then 25 completes the list.
        EXPECT_TRUE(m_meter->StartScroll(25, false));
        Step(1.1f);
        EXPECT_EQ(m_meter->m_toLastProperStep, -1);
        EXPECT_TRUE(m_meter->StartScroll(15, true));
        Step(1.1f);
        EXPECT_EQ(m_meter->m_toLastProperStep, 0);
        EXPECT_TRUE(m_meter->StartScroll(15, false));
        Step(1.1f);
        EXPECT_TRUE(m_meter->IsSolved());
    }
}

TEST_F(MeterMinigameTest, AScriptStopStopsThePictureAndTheScrollRunsOnToItsStep) {
    Board();
    m_game->Start();
    Function<void()> stop;
    ASSERT_TRUE(m_meter->BindFunction("Stop", stop)) << "the panel's own method";
    ASSERT_TRUE(m_meter->StartScroll(15, false));
    Step(0.2f);
    const float at = m_meter->m_scrollPosition;
    // The scroll covers its 15 steps in one second, so 0.2 s brings it to 3. The tolerance allows
    // for float sums over the frames.
    EXPECT_NEAR(at, 3.0f, 1e-4f);
    stop(SEventCallInfo{});
    EXPECT_EQ(m_meter->m_currentStep, 0u) << "no step is taken by a stop";
    EXPECT_EQ(m_meter->m_scrollPosition, at);
    EXPECT_TRUE(m_meter->IsScrolling());
    // Together with the 0.2 s before the stop this makes 1.1 s, just past the scroll's second.
    Step(0.9f);
    EXPECT_EQ(m_meter->m_currentStep, 15u);
    EXPECT_NEAR(m_meter->m_scrollPosition, 15.0f, 1e-4f) << "picture and step agree";
    EXPECT_FALSE(m_meter->IsScrolling());
    // The scroll passed over 10 on its way to 15. Only the step a scroll ends on can count as a
    // proper value.
    EXPECT_EQ(m_meter->m_toLastProperStep, -1);
}

TEST_F(MeterMinigameTest, SavedAndAuthoredValuesAreBounded) {
    struct Row {
        const char* what;
        const char* from;
        const char* to;
        uint32_t step;
        int32_t progress;
        size_t count;
    } rows[] = {
        {"a step past the meter's steps", "NAME=\"Current Step\">11<", "NAME=\"Current Step\">99<", 30, 0, 2},
        {"progress past the lists", "NAME=\"To Last Proper Step\">0<", "NAME=\"To Last Proper Step\">7<", 11, -1, 2},
        {"progress below -1", "NAME=\"To Last Proper Step\">0<", "NAME=\"To Last Proper Step\">-5<", 11, -1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Board();
        m_game->Start();
        // Scrolled directly, so both sliders stay at step 0 and the meter alone is saved with 11,
        // which is what the first row's search text relies on. Stopping on 10 first gives the
        // progress of 0 that the other two rows replace.
        ASSERT_TRUE(m_meter->StartScroll(10, false));
        Step(1.1f);
        ASSERT_TRUE(m_meter->StartScroll(1, false));
        Step(1.1f);
        bool found = false;
        Reload([&](std::string& text) {
            // The search text holds the whole value between its angle brackets, so it cannot match
            // part of a longer number.
            const size_t at = text.find(row.from);
            found = at != std::string::npos;
            if (found)
                text.replace(at, std::string(row.from).size(), row.to);
        });
        // Without a match the text would load unchanged, and the checks below would fail for a
        // reason that has nothing to do with bounds.
        ASSERT_TRUE(found) << "the saved form changed";
        // The two bounds differ: a step of 99 is cut to the last step, 30, while progress outside
        // the lists, 7 or -5, falls back to -1, nothing reached.
        EXPECT_EQ(m_meter->m_currentStep, row.step);
        EXPECT_EQ(m_meter->m_toLastProperStep, row.progress);
        EXPECT_EQ(m_meter->GetProperCount(), row.count);
    }
    // Lists of different lengths: the shorter counts.
    Board([&] {
        auto meter = SceneCast<CMeter>(m_hierarchy->GetRoot()->FindChild("Meter"));
        // The third value has no scenario, so it drops out and the meter is solved at 25, without
        // going on to 28.
        meter->m_properValues = {10, 25, 28};
    });
    EXPECT_EQ(m_meter->GetProperCount(), 2u);
    m_game->Start();
    ASSERT_TRUE(m_meter->StartScroll(10, false));
    Step(1.1f);
    ASSERT_TRUE(m_meter->StartScroll(15, false));
    Step(1.1f);
    EXPECT_TRUE(m_meter->IsSolved());
}

TEST_F(MeterMinigameTest, FreshMeterSliderAndGameHaveTheirDefaults) {
    auto meter = Make<CMeter>("CMeter", "FreshMeter");
    EXPECT_FLOAT_EQ(meter->m_scrollPosition, 0.0f);
    EXPECT_FLOAT_EQ(meter->m_startScrollPosition, 0.0f);
    EXPECT_FLOAT_EQ(meter->m_endScrollPosition, 100.0f);
    EXPECT_EQ(meter->m_numberOfSteps, 100u);
    EXPECT_EQ(meter->m_toLastProperStep, -1);
    // 0 to 100 over 100 steps gives 1.
    EXPECT_FLOAT_EQ(meter->GetStepSize(), 1.0f);
    auto slider = Make<CMeterSlider>("CMeterSlider", "FreshSlider");
    EXPECT_EQ(slider->m_numberOfSteps, 0u);
    EXPECT_EQ(slider->m_distanceBetweenSteps, 20u);
    EXPECT_EQ(slider->m_connectedMeterSteps, 5u);
    EXPECT_EQ(slider->m_currentStep, 0u);
    EXPECT_FALSE(slider->m_connectedMeter.lock());
    // Without a meter the call must simply return and leave the step at 0.
    slider->SlideRight();
    EXPECT_EQ(slider->m_currentStep, 0u) << "no meter, no slide";
    auto game = Make<CMeterMinigame>("CMeterMinigame", "FreshGame");
    EXPECT_FALSE(game->GetMeter());
}

} // namespace
} // namespace MinigameTest
