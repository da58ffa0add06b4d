// The hint unit's random source and vector angle, and the hint system's
// switches, requests and recharge, through a real engine root, hierarchy,
// profile manager, button and recharge scenario.
#include "HintTestClasses.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/Property.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/HintRandom.h"
#include "game/hints/HintSystem.h"
#include "game/hints/PAHintLogic.h"
#include "game/objects/ActiveElement.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/zoom/IZoomScene.h"
#include "gui/widgets/Button.h"
#include "input/LowLevelInput.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Orvex {

// A hint system whose glimmers are counted.
class THintSystem : public CHintSystem {
    ORVEX_CLASS(THintSystem, CHintSystem)
public:
    // The override counts and does not call the base Glimmer, so in these tests the count is the
    // only effect of a glimmer.
    int glimmers = 0;

protected:
    void Glimmer() override { ++glimmers; }
};
// The fixture makes this class by its name through the hierarchy, which needs the registration;
// the body is empty because the class adds no property or method of its own to the registry.
ORVEX_REGISTER_CLASS(THintSystem, 0) {}

namespace HintTest_ {

// Puts the random source back as it was.
class HintRandomTest : public ::testing::Test {
protected:
    // Only the state is saved. The seeded switch is not, because TearDown turns it off in any
    // case, so each test starts with unseeded draws unless it switches them itself.
    void SetUp() override { m_state = GetHintRandomSeed(); }
    void TearDown() override {
        SetHintRandomSeeded(false);
        SetHintRandomSeed(m_state);
    }

private:
    int32_t m_state = 0;
};

TEST_F(HintRandomTest, TheSeededGeneratorStepsThroughItsSequence) {
    // The expected numbers follow state = (state * 32719 + 3) % 32749, with each draw being the
    // new state modulo the range. From 0 the state becomes 3, then 3 * 32719 + 3 = 98160, which
    // leaves 32662, so the first two draws of ten are 3 and 2.
    SetHintRandomSeed(0);
    SetHintRandomSeeded(true);
    std::vector<int32_t> drawn;
    std::vector<int32_t> states;
    for (int i = 0; i < 5; ++i) {
        drawn.push_back(HintRandom(10));
        states.push_back(GetHintRandomSeed());
    }
    EXPECT_EQ(drawn, (std::vector<int32_t>{3, 2, 3, 0, 4}));
    EXPECT_EQ(states, (std::vector<int32_t>{3, 32662, 2613, 19860, 26434}));

    // Seeds up to 65634 follow the 32-bit formula unchanged.
    for (int32_t seed : {1, 32748, 40000, 65634}) {
        // Seeding sets the state alone; the seeded switch is still on from the first half of the
        // test.
        SetHintRandomSeed(seed);
        HintRandom(7);
        // 65634 is the last seed that fits: 65634 * 32719 + 3 = 2147478849, just below INT32_MAX
        // at 2147483647. This expression is 32-bit as well, so a greater seed added to the list
        // would overflow in the test itself.
        EXPECT_EQ(GetHintRandomSeed(), (seed * 32719 + 3) % 32749) << seed;
    }
}

TEST_F(HintRandomTest, UnseededDrawsComeFromTheCLibraryGeneratorAndLeaveTheState) {
    SetHintRandomSeed(1234);
    OrvexSrand(99);
    // The elements of a braced list are evaluated from left to right, so these are the first,
    // second and third draws after the seed. Seeding with 99 again replays them for HintRandom,
    // which must take exactly one library number per call and reduce it modulo the range.
    const int32_t expected[3] = {OrvexRand() % 10, OrvexRand() % 10, OrvexRand() % 10};
    OrvexSrand(99);
    for (int32_t value : expected)
        EXPECT_EQ(HintRandom(10), value);
    EXPECT_EQ(GetHintRandomSeed(), 1234);
    EXPECT_FALSE(IsHintRandomSeeded());
}

TEST_F(HintRandomTest, AnySeedGivesNumbersInRange) {
    // Out-of-range seeds would overflow 32-bit arithmetic or go negative and
    // index candidate lists out of range.
    for (int32_t seed : {70000, -5, INT32_MAX, INT32_MIN, 65635}) {
        // 65635 is the first seed whose product passes 32 bits, and -5 would leave a negative
        // remainder under plain C++ division.
        SetHintRandomSeed(seed);
        SetHintRandomSeeded(true);
        for (int i = 0; i < 50; ++i) {
            // The range runs from 2 to 10 in turn, so the draws are checked against changing
            // bounds while the state goes on from one draw to the next.
            const int32_t n = 2 + i % 9;
            const int32_t value = HintRandom(n);
            EXPECT_GE(value, 0) << seed;
            EXPECT_LT(value, n) << seed;
            EXPECT_GE(GetHintRandomSeed(), 0) << seed;
            EXPECT_LT(GetHintRandomSeed(), 32749) << seed;
        }
    }
    // No range at all answers 0 instead of dividing by zero.
    EXPECT_EQ(HintRandom(0), 0);
    // The zero range above was asked in seeded mode; this negative one goes to the library
    // generator, so both ways of drawing are checked for a range that holds no number.
    SetHintRandomSeeded(false);
    EXPECT_EQ(HintRandom(-3), 0);
}

TEST(AngleBetweenVectors, SignedAnglesFromTheFirstVectorToTheSecond) {
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        vec2 a, b;
        float angle;
    };
    // The angle is positive when the turn goes from the x axis towards the y axis, and the lengths
    // do not matter. Exactly opposite vectors give pi and not -pi, and a zero vector on either
    // side gives 0. For (1, 1) and (-1, 1) the dot product is 0 and the cross product 2, hence pi
    // / 2.
    const Case cases[] = {
        {{1.0f, 0.0f}, {0.0f, 1.0f}, pi / 2},  {{1.0f, 0.0f}, {0.0f, -1.0f}, -pi / 2},
        {{1.0f, 0.0f}, {-1.0f, 0.0f}, pi},     {{2.0f, 0.0f}, {5.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f},    {{3.0f, 4.0f}, {0.0f, 0.0f}, 0.0f},
        {{1.0f, 1.0f}, {-1.0f, 1.0f}, pi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleBetweenVectors(c.a, c.b), c.angle, 1e-6f)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    // Nearly parallel and nearly opposite vectors, whose cosine rounds past
    // 1 or -1, still give a finite angle.
    const vec2 pairs[][2] = {
        {{0.1f, 0.7f}, {0.3f, 2.1f}},
        {{1e-3f, 7.0f}, {3e-3f, 21.0f}},
        {{0.1f, 0.7f}, {-0.3f, -2.1f}},
        {{123.456f, 0.001f}, {246.912f, 0.002f}},
    };
    for (const auto& pair : pairs) {
        const float angle = AngleBetweenVectors(pair[0], pair[1]);
        EXPECT_TRUE(std::isfinite(angle)) << pair[0].x << "," << pair[0].y;
        // The bound is wider than the 1e-6 above because the cosine is flat near 1 and -1: an
        // error of 1e-7 in it moves the angle by about 4.5e-4. For opposite vectors either sign of
        // pi is accepted, as rounding may tip the turn to either side.
        EXPECT_TRUE(std::fabs(angle) < 1e-2f || std::fabs(std::fabs(angle) - pi) < 1e-2f) << angle;
    }
}
// A zoom scene with a content open, answered ahead of the registry.
class THintOpenZoom : public IZoomScene {
public:
    bool IsContentOpen() const override { return true; }
};

// A hint system with a hint button, a recharge scenario that fills a bar
// (its "Width" from 0 to 100 over 1 s) and a lamp whose "OnUse" list makes
// it a click target; the player's profile plays at level 1.
class HintSystemTest : public HintRandomTest {
protected:
    void SetUp() override {
        HintRandomTest::SetUp();
        ASSERT_TRUE(CompleteTypeRegistration());
        // The counter is a static that outlives the fixture, so the runs of an earlier test or
        // round must be cleared here.
        THintCountAction::Runs() = 0;
        m_profile = m_engine.Start();
        ASSERT_TRUE(m_profile);
        ASSERT_EQ(m_engine.manager->GetActiveProfile(), m_profile);
        m_profile->SetDifficulty(1);

        m_hierarchy = m_engine.MakeHierarchy();
        ASSERT_NE(m_hierarchy, nullptr);
        m_hints = Make<THintSystem>("THintSystem", "Hints");
        m_button = Make<CButton>("CButton", "HintButton");
        m_bar = Make<CWidget>("CWidget", "Bar");
        m_scenario = Make<CScenario>("CScenario", "Recharge");
        auto track = Make<CTrack>("CTrack", "Track", m_scenario);
        // The track drives its object by property name, so both the object and the name below are
        // needed before the scenario can move the bar.
        track->m_object = std::static_pointer_cast<CHierarchyObject>(m_bar);
        track->m_property = "Width";
        for (int i = 0; i < 2; ++i) {
            auto key = Make<CKeyBaseFloat>("CKeyFloat", "Key" + std::to_string(i), track);
            // The index serves as the time and scales the value: key 0 stands at 0 s with 0 and
            // key 1 at 1 s with 100, which makes the scenario 1 s long until a recharge stretches
            // it.
            key->SetTime(static_cast<float>(i));
            key->m_value = 100.0f * i;
        }
        m_lamp = Make<CActiveElement>("CActiveElement", "Lamp");
        Make<THintCountAction>("THintCountAction", "OnUse_Count", m_lamp);
        // The lamp's action and this one share one counter. Invoked() therefore counts hints only
        // as long as the search for targets never runs the lamp's own action; if it did, the
        // counts in the tests would come out too high.
        Make<THintCountAction>("THintCountAction", "Hint invoked_Count", m_hints);
        m_hints->m_hintButton = m_button;
        m_hints->m_rechargeScenario = m_scenario;
        // This comes last because loading acts on the linked button and scenario: it frees the
        // button and puts the scenario at its end.
        m_hints->OnLoaded();
    }
    // Some tests call TearDown and SetUp themselves between rounds, so the pair must leave the
    // fixture ready to start again. The cheat switch and the active zoom are global and would
    // otherwise reach into the next round.
    void TearDown() override {
        SetCheatProfileActive(false);
        IZoomScene::SetActive(nullptr);
        m_zoom.reset();
        m_hints.reset();
        // The hierarchy is null when SetUp stopped at an earlier assertion. It is unloaded while
        // the engine root is still in place, and only then is the root taken away.
        if (m_hierarchy)
            m_hierarchy->Unload();
        m_hierarchy.reset();
        m_engine.Stop();
        HintRandomTest::TearDown();
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        // A failed creation or a wrong type is recorded as a test failure and answers null.
        return MakeHintObject<T>(*m_hierarchy, className, name, parent);
    }
    void Call(const char* method) {
        Function<void()> call;
        // The method is bound by its registered name, so a missing registration fails here. The
        // assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(m_hints->BindFunction(method, call)) << method;
        call(SEventCallInfo{});
    }
    // Frames of 0.1 s for that long.
    void Run(float seconds) {
        // Rounding keeps a product such as 23.99 from losing a frame; 2.4 s gives 24 updates and 0
        // s gives none.
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 10.0f)); ++frame)
            m_hierarchy->Update(0.1f);
    }
    bool Blocked() const { return m_button->IsNoInput(); }
    int Invoked() const { return THintCountAction::Runs(); }

    THintEngine m_engine;
    std::shared_ptr<CProfile> m_profile;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<THintSystem> m_hints;
    std::shared_ptr<CButton> m_button;
    std::shared_ptr<CWidget> m_bar;
    std::shared_ptr<CScenario> m_scenario;
    std::shared_ptr<CActiveElement> m_lamp;
    std::shared_ptr<THintOpenZoom> m_zoom;
};

TEST_F(HintSystemTest, TheRechargeTimeFollowsTheLevelAndTheKindOfHint) {
    struct Case {
        const char* name;
        int32_t level;
        float loadTime;
        bool cheat;
        // 0: the lamp; 8: only the open zoom; 3: a mini-game that counts no hint.
        int32_t target;
        // Seconds the button stays blocked; 0: never.
        float blocked;
    };
    // Level 1 recharges for 2.5 s, levels 2 and 3 for 5 s, and level 0 or an unknown level for the
    // system's load time. A load time of 0 means no recharge at all, while 0.1 s still blocks the
    // button.
    const Case cases[] = {
        {"advanced", 1, 0.0f, false, 0, 2.5f},
        {"casual with no load time", 0, 0.0f, false, 0, 0.0f},
        {"casual with exactly 0.1 s", 0, 0.1f, false, 0, 0.1f},
        {"expert", 2, 0.0f, false, 0, 5.0f},
        {"expert too", 3, 0.0f, false, 0, 5.0f},
        {"an unknown level takes the load time", 7, 1.0f, false, 0, 1.0f},
        {"the cheat profile", 1, 0.0f, true, 0, 0.0f},
        {"closing the zoom", 1, 0.0f, false, 8, 0.0f},
        {"a mini-game that counts no hint", 1, 0.0f, false, 3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh engine and hierarchy, since a hint leaves a recharge, a
        // stretched scenario and a count behind.
        TearDown();
        SetUp();
        m_profile->SetDifficulty(c.level);
        m_hints->m_loadTime = c.loadTime;
        SetCheatProfileActive(c.cheat);
        if (c.target == 8) {
            // With the lamp out of input the open zoom is the only target left, which is why kind
            // 8 is expected.
            m_lamp->SetNoInput(true);
            m_zoom = std::make_shared<THintOpenZoom>();
            IZoomScene::SetActive(m_zoom);
        } else if (c.target == 3) {
            // The lamp stays clickable, yet the last target must be the mini-game; its CountsHint
            // answers false by default, and that spares the recharge.
            Make<CGameObject>("THintMinigame", "Minigame");
        }
        Call("ShowHint");
        // The event runs even where no recharge follows.
        EXPECT_EQ(Invoked(), 1);
        ASSERT_FALSE(m_hints->GetLastTargets().empty());
        EXPECT_EQ(m_hints->GetLastTargets().back()->kind, c.target == 0 ? HINT_KIND_CLICK_OBJECT : c.target);
        EXPECT_EQ(Blocked(), c.blocked > 0.0f);
        EXPECT_EQ(m_scenario->IsPlaying(), c.blocked > 0.0f);
        if (c.blocked == 0.0f)
            continue;
        EXPECT_NEAR(m_scenario->GetDuration(), c.blocked, 1e-4f) << "stretched to the recharge time";
        // This stops one frame short of the end and the next run goes one frame past it: 24 and
        // then 2 frames for 2.5 s. For 0.1 s the first run has no frames, so the button is checked
        // right after the hint.
        Run(c.blocked - 0.1f);
        EXPECT_TRUE(Blocked());
        Run(0.2f);
        EXPECT_FALSE(Blocked()) << "the scenario's end frees the button";
        EXPECT_FALSE(m_scenario->IsPlaying());
        EXPECT_FLOAT_EQ(m_bar->GetWidth(), 100.0f) << "the bar is full";
    }
}

TEST_F(HintSystemTest, ShowHintWaitsForTheRechargeButForceShowHintDoesNot) {
    m_button->OnMouseClick(0, vec2{1.0f, 1.0f});
    EXPECT_EQ(Invoked(), 1) << "the button's click asks for a hint";
    EXPECT_TRUE(Blocked());
    Call("ShowHint");
    EXPECT_EQ(Invoked(), 1);
    Call("ForceShowHint");
    EXPECT_EQ(Invoked(), 2);
    // 3 s outlast the 2.5 s recharge, so the refusal after Disable comes from the switch and not
    // from a button still blocked.
    Run(3.0f);
    Call("Disable");
    Call("ShowHint");
    EXPECT_EQ(Invoked(), 2);
    Call("ForceShowHint");
    EXPECT_EQ(Invoked(), 3);

    // Nothing to find: no event, no recharge.
    Run(3.0f);
    // The hints are switched on again and the recharge is over, so the missing target is the only
    // reason left for no hint.
    Call("Enable");
    m_lamp->SetNoInput(true);
    Call("ShowHint");
    EXPECT_EQ(Invoked(), 3);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(m_scenario->IsPlaying());
}

TEST_F(HintSystemTest, AHiddenButtonOrACutScenePausesTheRecharge) {
    for (bool withScenario : {true, false}) {
        SCOPED_TRACE(withScenario ? "with its scenario" : "counted by the hint system");
        TearDown();
        SetUp();
        // With the link emptied the hint system counts the time itself. The scenario still exists
        // in the hierarchy, so the checks on it below expect it to stay untouched.
        if (!withScenario)
            m_hints->m_rechargeScenario = reference_ptr<CScenario>();
        Call("ShowHint");
        ASSERT_TRUE(Blocked());
        Call("ShowHint");
        EXPECT_EQ(Invoked(), 1) << "no request during the recharge";
        Run(1.0f);
        m_hints->SetButtonShown(false);
        EXPECT_EQ(m_scenario->IsPaused(), withScenario);
        // 5 s is twice the whole recharge, so a pause that did not hold would free the button
        // here.
        Run(5.0f);
        EXPECT_TRUE(Blocked()) << "no recharge while the button is hidden";
        m_hints->SetButtonShown(true);
        EXPECT_FALSE(m_scenario->IsPaused());
        Run(0.5f);
        m_hints->SetRechargeRunning(false);
        Run(5.0f);
        EXPECT_TRUE(Blocked()) << "nor while a cut-scene holds it";
        m_hints->SetRechargeRunning(true);
        // Only the running stretches add up: 1.0 + 0.5 + 0.9 = 2.4 s is still short of 2.5 s, and
        // the next 0.2 s pass it.
        Run(0.9f);
        EXPECT_TRUE(Blocked());
        Run(0.2f);
        EXPECT_FALSE(Blocked()) << "the rest of the 2.5 s";
    }
}

TEST_F(HintSystemTest, AGameSavedDuringARechargeLoadsWithTheButtonFree) {
    for (bool withScenario : {true, false}) {
        SCOPED_TRACE(withScenario ? "with its scenario" : "without one");
        TearDown();
        SetUp();
        if (!withScenario)
            m_hints->m_rechargeScenario = reference_ptr<CScenario>();
        // This is the state such a save leaves: a blocked button with no recharge running that
        // could ever free it. Loading has to clear it.
        m_button->SetNoInput(true);
        m_hints->OnLoaded();
        EXPECT_FALSE(Blocked());
        EXPECT_FALSE(m_hints->IsRecharging());
        EXPECT_FALSE(m_scenario->IsPlaying());
        if (withScenario) {
            EXPECT_FLOAT_EQ(m_bar->GetWidth(), 100.0f) << "the scenario stands at its end";
        }
    }
}

TEST_F(HintSystemTest, FinishingEveryMotionLeavesTheRechargeRunning) {
    // The guard is already there before the first hint is asked.
    EXPECT_TRUE(m_scenario->HasFinishGuard());
    Call("ShowHint");
    ASSERT_TRUE(m_scenario->IsPlaying());
    m_hierarchy->FinishAllMotions(8);
    EXPECT_TRUE(m_scenario->IsPlaying());
    EXPECT_TRUE(Blocked());
    // Outside such a pass the scenario still finishes when asked.
    m_scenario->FinishMotion();
    // Reaching the end this way frees the button just as running out does.
    EXPECT_FALSE(Blocked());
}

TEST_F(HintSystemTest, GlimmeringRunsOnlyWhileBothSwitchesAreOn) {
    ASSERT_TRUE(m_hints->FindProperty("Glimmering delta time", "")->SetFloat(1.0f));
    // 0.75 and 0.25 add up to exactly 1 in binary, so the glimmer falls on the second update and
    // the timer can be compared with 0 without a tolerance.
    m_hierarchy->Update(0.75f);
    m_hierarchy->Update(0.25f);
    EXPECT_EQ(m_hints->glimmers, 1);
    EXPECT_EQ(m_hints->GetGlimmeringTimer(), 0.0f);
    // A cut-scene pauses the glimmering; disabling the hints does too.
    m_hints->SetGlimmeringEnabled(false);
    m_hierarchy->Update(5.0f);
    EXPECT_EQ(m_hints->glimmers, 1);
    // The timer stands still while switched off; if it went on counting, a glimmer would follow as
    // soon as the switch came back.
    EXPECT_EQ(m_hints->GetGlimmeringTimer(), 0.0f);
    m_hints->SetGlimmeringEnabled(true);
    Call("Disable");
    m_hierarchy->Update(5.0f);
    EXPECT_EQ(m_hints->glimmers, 1);
    EXPECT_FALSE(m_hints->IsEnabled()) << "the glimmering switch leaves the hint switch alone";
    Call("Enable");
    m_hierarchy->Update(0.5f);
    EXPECT_EQ(m_hints->GetGlimmeringTimer(), 0.5f);
}

TEST_F(HintSystemTest, TheLastLoadedHintSystemIsTheCurrentOneUntilItGoes) {
    EXPECT_EQ(CHintSystem::GetInstance(), m_hints);
    EXPECT_EQ(IHintSystem::GetInstance(), m_hints);
    auto second = Make<CHintSystem>("CHintSystem", "Second");
    second->OnLoaded();
    EXPECT_EQ(CHintSystem::GetInstance(), second);
    // The weak pointer shows that being the current system does not keep the object alive: once
    // the hierarchy and the test let go, it is gone.
    std::weak_ptr<CHintSystem> weak = second;
    m_hierarchy->DeleteObject(second);
    second.reset();
    EXPECT_TRUE(weak.expired());
    // The first system still lives, but it does not become current again.
    EXPECT_EQ(CHintSystem::GetInstance(), nullptr);
}

} // namespace HintTest_
} // namespace Orvex
