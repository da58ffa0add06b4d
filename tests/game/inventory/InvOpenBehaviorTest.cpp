// Opening behaviours in a real hierarchy, driven with the progress an
// inventory hands them: the eased move and its inverse (also under a
// transformed parent), the colour blend, the items block on a game
// inventory, the scenario pose, the clamp, and the registration.
#include "InventoryTestSupport.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/TypeInfo.h"
#include "game/inventory/InvOpenBehavior.h"
#include "game/inventory/Inventory.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <cmath>
#include <numbers>

namespace InventoryTest {
namespace {

// Holds a bar and a move behaviour that runs it from y 700 when closed to y 600 when open, with x
// fixed at 0. The behaviour is the bar's child, yet each call names the object to act on, so one
// behaviour can be tried on the bar, on another object or on null. Tests rewrite its fields
// between calls, and the next call must use the new values.
class OpenBehaviorTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        bar = Make<CHierarchyObject2D>("CHierarchyObject2D", "Bar");
        move = Make<CInvOpenBehaviorMove>("CInvOpenBehaviorMove", "Move", bar);
        move->m_start = vec2{0.0f, 700.0f};
        move->m_end = vec2{0.0f, 600.0f};
    }
    std::shared_ptr<CHierarchyObject2D> bar;
    std::shared_ptr<CInvOpenBehaviorMove> move;
};

TEST_F(OpenBehaviorTest, MoveEasesThePositionAndClampsTheProgress) {
    // The eased share of the way is (1 - cos(pi * progress)) / 2. At progress 0.25 that is (1 -
    // 0.7071) / 2 = 0.1464, so the bar has moved 14.64 of its 100 units and stands near 685.36.
    const float quarter = 700.0f - 100.0f * (1.0f - std::cos(std::numbers::pi_v<float> / 4.0f)) / 2.0f;
    struct Case {
        bool linear;
        float progress;
        float y;
    };
    // Easing and the linear move agree at 0, 0.5 and 1, so the quarter rows are the ones that tell
    // them apart: 685.36 against 675. Progress -1 and 2 must land exactly on the two ends.
    for (const Case& c :
         {Case{false, 0.5f, 650.0f}, Case{false, 0.25f, quarter}, Case{false, 0.0f, 700.0f}, Case{false, 1.0f, 600.0f},
          Case{false, -1.0f, 700.0f}, Case{false, 2.0f, 600.0f}, Case{true, 0.25f, 675.0f}, Case{true, 2.0f, 600.0f}}) {
        move->m_linear = c.linear;
        move->ApplyProgress(c.progress, bar);
        EXPECT_NEAR(bar->GetPosition().y, c.y, 1e-3f) << c.linear << " " << c.progress;
        EXPECT_FLOAT_EQ(bar->GetPosition().x, 0.0f);
    }
    EXPECT_NEAR(quarter, 685.355f, 1e-3f);
    // With no object there is nothing to read back; the call just has to return.
    move->ApplyProgress(0.5f, nullptr);
}

TEST_F(OpenBehaviorTest, ProgressForPositionProjectsThePointOnTheSegment) {
    struct Case {
        bool linear;
        vec2 point;
        float progress;
    };
    // Inverting the easing gives acos(1 - 2 * share) / pi. For a share of 0.25 that is acos(0.5) /
    // pi = 1/3, while the linear move answers 0.25 for the same point.
    const float third = 1.0f / 3.0f; // the eased progress that puts the bar at a quarter of the way
    // The segment is vertical, so a sideways offset must not count: (40, 675) projects to y 675, a
    // quarter of the way. Points past an end are clamped: y 580 lies 120 units along a 100 unit
    // segment and still answers 1.
    for (const Case& c : {Case{false, {0.0f, 650.0f}, 0.5f}, Case{false, {0.0f, 800.0f}, 0.0f},
                          Case{false, {0.0f, 500.0f}, 1.0f}, Case{false, {40.0f, 675.0f}, third},
                          Case{true, {40.0f, 675.0f}, 0.25f}, Case{true, {-900.0f, 580.0f}, 1.0f}}) {
        move->m_linear = c.linear;
        EXPECT_NEAR(move->ProgressForPosition(c.point, bar), c.progress, 1e-4f)
            << c.linear << " " << c.point.x << ":" << c.point.y;
    }
    // Without an object the answer is 0, although this same point gives 0.5 for the bar.
    EXPECT_FLOAT_EQ(move->ProgressForPosition(vec2{0.0f, 650.0f}, nullptr), 0.0f);

    // A segment without length answers 0 everywhere, never a NaN.
    move->m_linear = false;
    move->m_end = move->m_start;
    // The comparison is exact because a NaN equals nothing, so a division by the zero length would
    // fail here.
    for (const vec2& point : {vec2{0.0f, 700.0f}, vec2{0.0f, 0.0f}, vec2{-50.0f, 900.0f}})
        EXPECT_EQ(move->ProgressForPosition(point, bar), 0.0f);
}

// ApplyProgress writes a position local to the parent, while ProgressForPosition takes a world
// point, so the inverse has to go back through the parent's transform. At progress 0.5 the local y
// is 650 and the world y is 20 + 650 * 0.5 = 345. Measured directly against 700 to 600, that would
// clamp to 1.
TEST_F(OpenBehaviorTest, ProgressForPositionUndoesApplyProgressUnderATransformedParent) {
    auto frame = Make<CHierarchyObject2D>("CHierarchyObject2D", "Frame");
    frame->SetPosition(vec2{100.0f, 20.0f});
    frame->SetScale(vec2{2.0f, 0.5f});
    auto inner = Make<CHierarchyObject2D>("CHierarchyObject2D", "Inner", frame);
    for (bool linear : {false, true}) {
        move->m_linear = linear;
        for (float progress : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
            move->ApplyProgress(progress, inner);
            // The eased curve is flat near both ends, so a tiny rounding error in the position
            // becomes a larger one in the recovered progress. The tolerance has to leave room for
            // that.
            EXPECT_NEAR(move->ProgressForPosition(inner->GetWorldPosition(), inner), progress, 1e-3f)
                << linear << " " << progress;
        }
    }
}

TEST_F(OpenBehaviorTest, ColourBlendsFromStartToEnd) {
    auto fade = Make<CInvOpenBehaviorColor>("CInvOpenBehaviorColor", "Fade", bar);
    // Only the end colour is set. The expected values also pin the default start, opaque white,
    // which makes alpha 1 - progress within the range.
    fade->m_end = color{1.0f, 1.0f, 1.0f, 0.0f};
    // The first entry spells out std::pair because the element type of the list is deduced from
    // it; the bare braces after it are then converted.
    for (const auto& [progress, alpha] : {std::pair{0.5f, 0.5f}, {0.25f, 0.75f}, {-1.0f, 1.0f}, {2.0f, 0.0f}}) {
        fade->ApplyProgress(progress, bar);
        EXPECT_EQ(bar->GetColor(), (color{1.0f, 1.0f, 1.0f, alpha})) << progress;
    }
    // The duration starts at 1 and follows m_time, which an inventory turns into its opening
    // speed.
    EXPECT_FLOAT_EQ(fade->GetDuration(), 1.0f);
    fade->m_time = 0.4f;
    EXPECT_FLOAT_EQ(fade->GetDuration(), 0.4f);
}

TEST_F(OpenBehaviorTest, ItemsBlockOpensAGameInventoryOnlyBeyondItsThreshold) {
    auto inventory = Make<CInventory>("CInventory", "Inventory");
    auto block = Make<CInvOpenBehaviorItemsBlock>("CInvOpenBehaviorItemsBlock", "Block", inventory);
    EXPECT_FLOAT_EQ(block->m_blockThreshold, 0.01f);
    EXPECT_TRUE(inventory->IsOpen()) << "open until a progress is first applied";
    block->m_blockThreshold = 0.9f;
    // The comparison is strict: a progress of 0.9 at threshold 0.9 keeps the inventory closed and
    // 0.91 opens it. The last row leaves it open, the state the final check expects to find after
    // the calls with other owners.
    for (const auto& [progress, open] :
         {std::pair{0.95f, true}, {0.9f, false}, {0.5f, false}, {2.0f, true}, {-1.0f, false}, {0.91f, true}}) {
        block->ApplyProgress(progress, inventory);
        EXPECT_EQ(inventory->IsOpen(), open) << progress;
    }
    // Any other owner is left alone.
    block->ApplyProgress(1.0f, bar);
    block->ApplyProgress(1.0f, nullptr);
    EXPECT_TRUE(inventory->IsOpen());
}

TEST_F(OpenBehaviorTest, ScenarioIsPosedAtTheProgressWithoutPlaying) {
    auto behaviour = Make<CInvOpenBehaviorScenario>("CInvOpenBehaviorScenario", "Pose", bar);
    EXPECT_FLOAT_EQ(behaviour->GetDuration(), 0.0f) << "without a scenario the opening is not lengthened";
    behaviour->ApplyProgress(0.5f, bar);

    auto scenario = Make<CScenario>("CScenario", "Open", bar);
    auto track = Make<CTrack>("CTrack", "Track", scenario);
    // The track drives the bar's width, which gives the pose a value that can be read back without
    // playing the scenario.
    track->m_object = bar;
    track->m_property = "Width";
    // Two keys make a ramp from width 0 at 0 s to width 10 at 2 s.
    for (const auto& [time, value] : {std::pair{0.0f, 0.0f}, {2.0f, 10.0f}}) {
        auto key = Make<CKey>("CKeyFloat", "Key" + std::to_string(static_cast<int>(time)), track);
        key->SetTime(time);
        RttiCast<CKeyBaseFloat>(key)->m_value = value;
    }
    // The keys were added by hand, so the duration is refreshed before the behaviour reports it.
    scenario->UpdateDuration();
    behaviour->m_scenario = scenario;
    EXPECT_FLOAT_EQ(behaviour->GetDuration(), 2.0f);
    // Progress is a share of the scenario's duration: 0.25 of 2 s is 0.5 s, where the ramp has
    // reached 2.5. Values outside 0 to 1 hold the first or the last pose.
    for (const auto& [progress, width] : {std::pair{0.25f, 2.5f}, {-1.0f, 0.0f}, {2.0f, 10.0f}}) {
        behaviour->ApplyProgress(progress, bar);
        EXPECT_FLOAT_EQ(bar->GetWidth(), width) << progress;
    }
    EXPECT_FALSE(scenario->IsPlaying());
}

TEST_F(OpenBehaviorTest, RegistrationKeepsTheBaseOutOfTheClassChoices) {
    struct Case {
        const char* cls;
        std::vector<std::string> fields;
    };
    // Own fields leave out inherited ones, so "Active" is listed for the base alone although each
    // derived class has it too. The order of the names is compared as well.
    for (const Case& c : {Case{"CInvOpenBehavior", {"Active"}}, Case{"CInvOpenBehaviorScenario", {"Scenario"}},
                          Case{"CInvOpenBehaviorColor", {"Time", "Start", "End"}},
                          Case{"CInvOpenBehaviorMove", {"Time", "Start", "End", "Linear"}},
                          Case{"CInvOpenBehaviorItemsBlock", {"Time", "Block Threshold"}}}) {
        std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get()->FindClass(c.cls);
        ASSERT_TRUE(type) << c.cls;
        std::vector<std::string> names;
        for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
            names.push_back(field->GetName());
        EXPECT_EQ(names, c.fields) << c.cls;
        // The flag is set on the base class and on none of the four derived ones.
        EXPECT_EQ(type->TestFlag4(), std::string(c.cls) == "CInvOpenBehavior") << c.cls;
        // The flag does not stop creation: the base is made by name here just like the others, and
        // each object starts active.
        auto behaviour = Make<CInvOpenBehavior>(c.cls, std::string("Made") + c.cls);
        EXPECT_TRUE(behaviour->IsActive()) << c.cls;
    }
    auto base = Make<CInvOpenBehavior>("CInvOpenBehavior", "Base");
    EXPECT_FLOAT_EQ(base->GetDuration(), 1.0f);
    // The base has no effect of its own to check, so this call only has to be accepted.
    base->ApplyProgress(0.5f, bar);
    auto move2 = Make<CInvOpenBehaviorMove>("CInvOpenBehaviorMove", "Defaults");
    EXPECT_EQ(move2->m_start, (vec2{1.0f, 1.0f}));
    EXPECT_EQ(move2->m_end, (vec2{1.0f, 1.0f}));
    EXPECT_FALSE(move2->m_linear);
}

} // namespace
} // namespace InventoryTest
