// The hint compass: the shorter turn at its speed, standing still, the
// tremble, the targets by hint kind, and the hint request that aims it.
#include "HintTestClasses.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/HintCompass.h"
#include "game/hints/HintData.h"
#include "game/hints/HintSystem.h"
#include "game/inventory/ItemObject.h"
#include "game/objects/ActiveElement.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace Orvex {
namespace HintCompassTest_ {

// Drives a real compass and its arrow panel step by step and compares the arrow's rotation with
// angles worked out by hand. The fixture installs its own engine root, builds both objects in one
// hierarchy and puts the previous root back afterwards. A test sets the compass's fields, calls
// PointAt or SetTarget, and then lets Run feed Update while Rotation reads the panel. Angles are
// radians, 0 pointing up and growing clockwise with y growing downwards, so right is kPi / 2 and
// down is kPi.
constexpr float kPi = std::numbers::pi_v<float>;

// A compass at (0, 0) whose arrow turns about (100, 100).
class HintCompassTest : public ::testing::Test {
protected:
    // The hierarchy factory is set before CreateHierarchy so that the cast to CHierarchy can
    // succeed, and the root is installed before the first object is made.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        ASSERT_NE(m_hierarchy, nullptr);
        m_compass = Make<CHintCompass>("CHintCompass", "Compass");
        m_arrow = Make<CPanel>("CPanel", "Arrow", m_compass);
        m_arrow->SetPosition(vec2{100.0f, 100.0f});
        m_compass->m_arrow = m_arrow;
    }
    // Unloads while this fixture's root is still installed, then restores the pointer
    // SetEngineRoot returned, so that nothing global points at m_root once the fixture is
    // destroyed.
    void TearDown() override {
        m_hierarchy->Unload();
        SetEngineRoot(m_previous);
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return MakeHintObject<T>(*m_hierarchy, className, name, parent);
    }
    // The step count is rounded, not cut off: a float quotient such as 1.3 / 0.05 may land just
    // below 26 and would otherwise lose a step.
    void Run(float seconds, float step = 0.05f) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / step)); ++i)
            m_compass->Update(step);
    }
    float Rotation() const { return m_arrow->GetRotation(); }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CHintCompass> m_compass;
    std::shared_ptr<CPanel> m_arrow;
};

TEST_F(HintCompassTest, TheArrowTurnsTheShorterWayAtItsSpeedAndEndsOnTheTarget) {
    struct Case {
        const char* name;
        float start;
        vec2 point;
        float turn;
        float duration;
    };
    // Durations follow from 0.2 circles per second: a quarter takes 0.25 / 0.2 = 1.25 s, half a
    // circle 2.5 s. From 3 * kPi / 2 to straight up the short way is on to 2 * kPi, hence +kPi /
    // 2.
    const Case cases[] = {
        {"a quarter clockwise at 0.2 circles per second", 0.0f, {300.0f, 100.0f}, kPi / 2, 1.25f},
        {"a quarter counterclockwise", 0.0f, {-50.0f, 100.0f}, -kPi / 2, 1.25f},
        {"three quarters clockwise away", 3 * kPi / 2, {100.0f, 0.0f}, kPi / 2, 1.25f},
        {"three quarters counterclockwise away", -3 * kPi / 2, {100.0f, 0.0f}, -kPi / 2, 1.25f},
        {"half a circle", 0.0f, {100.0f, 400.0f}, kPi, 2.5f},
        {"already there", kPi / 2, {300.0f, 100.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_arrow->SetRotation(c.start);
        // A negative time keeps the arrow still after its turn, so no tremble blurs the comparison
        // with the end angle.
        m_compass->m_standStillTime = -1.0f;
        m_compass->PointAt(c.point);
        EXPECT_NEAR(m_compass->GetTurn(), c.turn, 1e-4f);
        EXPECT_NEAR(m_compass->GetTurnDuration(), c.duration, 1e-4f);
        // fmod keeps the sign, so a start of -3 * kPi / 2 stays negative and the expected end is
        // -2 * kPi, not 0.
        const float from = std::fmod(c.start, 2 * kPi);
        if (c.duration > 0.0f) {
            // Half of 1.25 s is 0.625 s, which is 25 steps of 0.025 but no whole number of the
            // default 0.05 steps.
            Run(c.duration / 2, 0.025f);
            EXPECT_NEAR(Rotation(), from + c.turn / 2, 1e-3f) << "halfway at half the time";
        }
        Run(c.duration / 2 + 0.1f);
        EXPECT_FALSE(m_compass->IsTurning());
        EXPECT_NEAR(Rotation(), from + c.turn, 1e-5f) << "exactly on the target";
    }
}

TEST_F(HintCompassTest, AfterItsTurnTheArrowStandsStillThenTremblesWithinItsBounds) {
    struct Case {
        const char* name;
        float standStill;
        float clockwise;
        float counterclockwise;
        bool trembles;
    };
    const Case cases[] = {
        {"a second of standing still, then trembling", 1.0f, 1.0f, 1.0f, true},
        {"standing still forever", -1.0f, 1.0f, 1.0f, false},
        {"no tremble", 0.5f, 0.0f, 0.0f, false},
    };
    OrvexSrand(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_arrow->SetRotation(0.0f);
        m_compass->m_standStillTime = c.standStill;
        m_compass->m_clockwiseTremble = c.clockwise;
        m_compass->m_counterclockwiseTremble = c.counterclockwise;
        m_compass->PointAt(vec2{300.0f, 100.0f});
        // 26 steps make 1.3 s: the 1.25 s turn plus 0.05 s of standing still. The next run adds
        // the standing time less 0.1 s, so it ends 0.05 s before a tremble may begin.
        Run(1.3f);
        ASSERT_NEAR(Rotation(), kPi / 2, 1e-6f);
        if (c.standStill > 0.0f) {
            Run(c.standStill - 0.1f);
            EXPECT_NEAR(Rotation(), kPi / 2, 1e-6f) << "standing still";
        }
        bool moved = false;
        for (int i = 0; i < 100; ++i) {
            const float before = Rotation();
            m_compass->Update(0.1f);
            const float step = Rotation() - before;
            // The tremble fields are bounds in radians per second, so one step of 0.1 s may move
            // the arrow by at most a tenth of them either way.
            EXPECT_LE(step, c.clockwise * 0.1f + 1e-6f);
            EXPECT_GE(step, -c.counterclockwise * 0.1f - 1e-6f);
            moved = moved || step != 0.0f;
        }
        EXPECT_EQ(moved, c.trembles);
    }
    // A new target during the tremble turns from where the arrow is.
    m_compass->m_standStillTime = 0.0f;
    // Counterclockwise is still 0 from the last case, so within 1 s the arrow can only get from
    // kPi / 2 to about 2.57. That is below kPi, so the short way back up is counterclockwise by
    // the whole angle.
    m_compass->m_clockwiseTremble = 1.0f;
    Run(1.0f);
    const float now = Rotation();
    m_compass->PointAt(vec2{100.0f, 0.0f});
    EXPECT_NEAR(m_compass->GetTurn(), -std::fmod(now, 2 * kPi), 1e-4f);
}

TEST_F(HintCompassTest, NoRotationSpeedTurnsAtOnceAndNoArrowTurnsNothing) {
    m_compass->m_rotationSpeed = 0.0f;
    m_compass->m_standStillTime = -1.0f;
    m_compass->PointAt(vec2{300.0f, 100.0f});
    EXPECT_NEAR(Rotation(), kPi / 2, 1e-6f);
    EXPECT_FALSE(m_compass->IsTurning());
    m_compass->Update(0.1f);
    EXPECT_NEAR(Rotation(), kPi / 2, 1e-6f);

    m_compass->m_rotationSpeed = 0.2f;
    // The compass loses its arrow, but the fixture's m_arrow still holds the panel, so its
    // rotation can be read. With an arrow, this target would start a half circle of 2.5 s, and one
    // second of it would show.
    m_compass->m_arrow = reference_ptr<CPanel>();
    m_compass->PointAt(vec2{-50.0f, 100.0f});
    m_compass->Update(1.0f);
    EXPECT_NEAR(Rotation(), kPi / 2, 1e-6f);
}

TEST_F(HintCompassTest, TheRecordsKindPicksWhatToPointAtAndTheHintRequestAimsIt) {
    auto lamp = Make<CActiveElement>("CActiveElement", "Lamp");
    lamp->SetPosition(vec2{300.0f, 100.0f});
    m_compass->m_standStillTime = -1.0f;

    auto map = std::make_shared<SHintData>(HINT_KIND_OPEN_MAP);
    auto close = std::make_shared<SHintData>(HINT_KIND_CLOSE_ZOOM);
    auto empty = std::make_shared<SHintData>(HINT_KIND_CLICK_OBJECT);
    for (const auto& record : {map, close, empty}) {
        m_compass->SetTarget(record);
        EXPECT_FALSE(m_compass->IsTurning()) << record->kind;
        EXPECT_EQ(m_compass->GetTurn(), 0.0f) << record->kind << " leaves the compass as it is";
    }

    // An item is pointed at where it is shown: its object in the scene.
    auto itemObject = Make<CItemObject>("CItemObject", "KeyObject");
    itemObject->SetPosition(vec2{100.0f, 400.0f});
    auto item = Make<CItem>("CItem", "Key");
    item->SetItemObject(itemObject);
    auto use = std::make_shared<SHintData>(HINT_KIND_USE_ITEM);
    // The record carries both an item and a target. The item's object lies straight below the
    // pivot and gives kPi, while the lamp would give kPi / 2, so the expected turn tells which one
    // was used.
    use->item = item;
    use->target = lamp;
    m_compass->SetTarget(use);
    EXPECT_NEAR(m_compass->GetTurn(), kPi, 1e-4f);
    // Lets the 2.5 s turn end, so that the next one starts from exactly kPi and the lamp on the
    // right is a quarter back.
    Run(3.0f);

    // The hint system hands the compass the presented record.
    auto hints = Make<CHintSystem>("CHintSystem", "Hints");
    Make<THintCountAction>("THintCountAction", "OnUse_Count", lamp);
    hints->m_hintCompass = m_compass;
    hints->OnLoaded();
    hints->ForceShowHint();
    ASSERT_FALSE(hints->GetLastTargets().empty());
    EXPECT_EQ(hints->GetLastTargets().back()->target, lamp);
    EXPECT_TRUE(m_compass->IsTurning());
    EXPECT_NEAR(m_compass->GetTurn(), -kPi / 2, 1e-4f) << "from down to the right";
}

} // namespace HintCompassTest_
} // namespace Orvex
