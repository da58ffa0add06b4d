// The hint unit's random source and vector angle, and the hint system's
// switches, through a real engine root and hierarchy.
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/Property.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/HintRandom.h"
#include "game/hints/HintSystem.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Orvex {

// A hint system whose hints, glimmers and searches are counted.
class THintSystem : public CHintSystem {
    ORVEX_CLASS(THintSystem, CHintSystem)
public:
    int hints = 0;
    int glimmers = 0;
    std::vector<int32_t> drawn;
    bool seededDuringSearch = false;

protected:
    void ShowNextHint() override { ++hints; }
    void PlayGlimmering() override { ++glimmers; }
    bool FindNextHint(std::vector<std::shared_ptr<IHierarchyObject>>& results) override
    {
        seededDuringSearch = IsHintRandomSeeded();
        for (int i = 0; i < 3; ++i)
            drawn.push_back(HintRandom(10));
        results.push_back(GetSelfObject());
        return true;
    }
};
ORVEX_REGISTER_CLASS(THintSystem, 0) {}

namespace HintTest_ {

// Puts the random source back as it was.
class HintRandomTest : public ::testing::Test {
protected:
    void SetUp() override { m_state = GetHintRandomSeed(); }
    void TearDown() override
    {
        SetHintRandomSeeded(false);
        SetHintRandomSeed(m_state);
    }

private:
    int32_t m_state = 0;
};

TEST_F(HintRandomTest, TheSeededGeneratorStepsThroughItsSequence)
{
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
        SetHintRandomSeed(seed);
        HintRandom(7);
        EXPECT_EQ(GetHintRandomSeed(), (seed * 32719 + 3) % 32749) << seed;
    }
}

TEST_F(HintRandomTest, UnseededDrawsComeFromTheCLibraryGeneratorAndLeaveTheState)
{
    SetHintRandomSeed(1234);
    OrvexSrand(99);
    const int32_t expected[3] = {OrvexRand() % 10, OrvexRand() % 10, OrvexRand() % 10};
    OrvexSrand(99);
    for (int32_t value : expected)
        EXPECT_EQ(HintRandom(10), value);
    EXPECT_EQ(GetHintRandomSeed(), 1234);
    EXPECT_FALSE(IsHintRandomSeeded());
}

TEST_F(HintRandomTest, AnySeedGivesNumbersInRange)
{
    // Out-of-range seeds would overflow 32-bit arithmetic or go negative and
    // index candidate lists out of range.
    for (int32_t seed : {70000, -5, INT32_MAX, INT32_MIN, 65635}) {
        SetHintRandomSeed(seed);
        SetHintRandomSeeded(true);
        for (int i = 0; i < 50; ++i) {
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
    SetHintRandomSeeded(false);
    EXPECT_EQ(HintRandom(-3), 0);
}

TEST(AngleBetweenVectors, SignedAnglesFromTheFirstVectorToTheSecond)
{
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        vec2 a, b;
        float angle;
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, {0.0f, 1.0f}, pi / 2},
        {{1.0f, 0.0f}, {0.0f, -1.0f}, -pi / 2},
        {{1.0f, 0.0f}, {-1.0f, 0.0f}, pi},
        {{2.0f, 0.0f}, {5.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f},
        {{3.0f, 4.0f}, {0.0f, 0.0f}, 0.0f},
        {{1.0f, 1.0f}, {-1.0f, 1.0f}, pi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleBetweenVectors(c.a, c.b), c.angle, 1e-6f) << c.a.x << "," << c.a.y << " " << c.b.x << ","
                                                                   << c.b.y;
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
        EXPECT_TRUE(std::fabs(angle) < 1e-2f || std::fabs(std::fabs(angle) - pi) < 1e-2f) << angle;
    }
}

class HintSystemTest : public HintRandomTest {
protected:
    void SetUp() override
    {
        HintRandomTest::SetUp();
        ASSERT_TRUE(CompleteTypeRegistration());
        SLorqServices services;
        services.hierarchyFactory = [](bool editor) { return std::make_shared<CHierarchy>(editor); };
        m_root = std::make_unique<CLorq>(std::move(services));
        m_previous = SetEngineRoot(m_root.get());
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(false));
        ASSERT_NE(m_hierarchy, nullptr);
        m_hints = std::dynamic_pointer_cast<THintSystem>(
            m_hierarchy->CreateNamedObject("Hints", "THintSystem", m_hierarchy->GetRoot()));
        ASSERT_NE(m_hints, nullptr);
    }
    void TearDown() override
    {
        m_hints.reset();
        if (m_hierarchy)
            m_hierarchy->Unload();
        m_hierarchy.reset();
        SetEngineRoot(m_previous);
        m_root.reset();
        HintRandomTest::TearDown();
    }
    void Call(const char* method)
    {
        Function<void()> call;
        ASSERT_TRUE(m_hints->BindFunction(method, call)) << method;
        call(SEventCallInfo{});
    }

    std::unique_ptr<CLorq> m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<THintSystem> m_hints;
};

TEST_F(HintSystemTest, DisabledTheHintSystemShowsNothingUntilEnabled)
{
    EXPECT_EQ(CHintSystem::GetInstance(), m_hints);
    EXPECT_EQ(m_hints->m_glimmeringDelta, 5.0f);
    EXPECT_TRUE(m_hints->IsGlimmeringEnabled());
    bool enabled = false;
    m_hints->FindProperty("HintSystemEnabled", "")->GetBool(enabled);
    EXPECT_TRUE(enabled);
    Call("ShowHint");
    EXPECT_EQ(m_hints->hints, 1);
    Call("Disable");
    EXPECT_FALSE(m_hints->IsEnabled());
    Call("ShowHint");
    Call("ShowHint");
    EXPECT_EQ(m_hints->hints, 1);
    Call("Enable");
    Call("ShowHint");
    EXPECT_EQ(m_hints->hints, 2);
    // The switch is a property like any other.
    ASSERT_TRUE(m_hints->FindProperty("HintSystemEnabled", "")->SetBool(false));
    Call("ShowHint");
    EXPECT_EQ(m_hints->hints, 2);
}

TEST_F(HintSystemTest, GlimmeringRunsOnlyWhileBothSwitchesAreOn)
{
    ASSERT_TRUE(m_hints->FindProperty("Glimmering delta time", "")->SetFloat(1.0f));
    m_hierarchy->Update(0.75f);
    m_hierarchy->Update(0.25f);
    EXPECT_EQ(m_hints->glimmers, 1);
    EXPECT_EQ(m_hints->GetGlimmeringTimer(), 0.0f);
    // A cut-scene pauses the glimmering; disabling the hints does too.
    m_hints->SetGlimmeringEnabled(false);
    m_hierarchy->Update(5.0f);
    EXPECT_EQ(m_hints->glimmers, 1);
    m_hints->SetGlimmeringEnabled(true);
    m_hints->Disable();
    m_hierarchy->Update(5.0f);
    EXPECT_EQ(m_hints->glimmers, 1);
    EXPECT_FALSE(m_hints->IsEnabled()) << "the glimmering switch leaves the hint switch alone";
    m_hints->Enable();
    m_hierarchy->Update(0.5f);
    EXPECT_EQ(m_hints->GetGlimmeringTimer(), 0.5f);
    EXPECT_TRUE(m_hints->IsGlimmeringEnabled());
}

TEST_F(HintSystemTest, TheSeededSearchDrawsFromTheSeededSequenceAndGoesOnFromIt)
{
    SetHintRandomSeed(0);
    std::vector<std::shared_ptr<IHierarchyObject>> results{nullptr, nullptr};
    EXPECT_TRUE(m_hints->FindNextHintSeeded(results));
    EXPECT_EQ(results.size(), 1u) << "the list is emptied first";
    EXPECT_TRUE(m_hints->seededDuringSearch);
    EXPECT_FALSE(IsHintRandomSeeded());
    EXPECT_EQ(m_hints->drawn, (std::vector<int32_t>{3, 2, 3}));
    // The next search continues the sequence, and the C library generator
    // was seeded with the state the search started from.
    EXPECT_TRUE(m_hints->FindNextHintSeeded(results));
    EXPECT_EQ(m_hints->drawn, (std::vector<int32_t>{3, 2, 3, 0, 4, 8}));
    const int32_t afterSearch = OrvexRand();
    OrvexSrand(2613);
    EXPECT_EQ(afterSearch, OrvexRand());

    // Gone with its hierarchy: no current hint system.
    std::weak_ptr<THintSystem> weak = m_hints;
    results.clear();
    m_hierarchy->DeleteObject(m_hints);
    m_hints.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(CHintSystem::GetInstance(), nullptr);
}

} // namespace HintTest_
} // namespace Orvex
