// The demo's code room walked on by a player: through the mini-game hall
// and the lock room into the code room, then into its memory gate, whose
// gems are released by the gate's button and carried home one by one
// through the input service until the gate finishes and shows "Solved!" as
// its skip button slides away; its vending machine,
// whose shelves are slid by their arrow buttons to the code; its meter,
// whose sliders are moved by their arrows until the dial has stopped on
// both proper numbers.
#include "DemoSolvedMoment.h"
#include "DemoWalkSupport.h"

#include "core/engine/IPortingManager.h"
#include "minigames/locks/MemoGateMinigame.h"
#include "minigames/locks/MeterMinigame.h"
#include "minigames/locks/VendingMachineMinigame.h"

#include <cmath>
#include <string>

namespace Orvex {
namespace DemoCodeRoomWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingCodeRoomTest : public DemoSwitchingTest {
protected:
    // From the menu through the Lighthouse, the puzzle room, the hall and
    // the lock room into the code room and on through the switcher; the
    // mini-game "Scene.Game" of the class, none when a step failed.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheCodeRoomGame(const char* switcher, const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToLockRoom", nullptr, "LockRoom", true});
        TakeStep({"ToCodeRoom", nullptr, "CodeRoom", true});
        TakeStep({switcher, nullptr, hierarchy, true});
        if (::testing::Test::HasFatalFailure() || CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    std::shared_ptr<CWidget> SceneWidget(const std::string& path) const {
        return SceneCast<CWidget>(m_project->GetCurrentHierarchy()->FindObject("Scene." + path));
    }
    bool BackIn(const char* room) {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != room; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == room;
    }
    // The walks, saved half-way when the case asks for it.
    void CarryTheGemsHome();
    void SlideTheShelves();
    void StopTheDial();
};

TEST_F(DemoSwitchingCodeRoomTest, TheMemoryGatesGemsAreReleasedAndCarriedHome) { CarryTheGemsHome(); }

TEST_F(DemoSwitchingCodeRoomTest, TheVendingMachinesShelvesAreSlidToTheCode) { SlideTheShelves(); }

TEST_F(DemoSwitchingCodeRoomTest, TheMetersSlidersStopTheDialOnBothNumbers) { StopTheDial(); }

// The same with the game saved through the menu part-way and resumed.
using DemoCodeRoomHalfWayTest = THalfWaySaved<DemoSwitchingCodeRoomTest>;

TEST_P(DemoCodeRoomHalfWayTest, TheGatesGemsSavedAfterTheFirstIsHomeAreResumedAndCarriedHome) { CarryTheGemsHome(); }

TEST_P(DemoCodeRoomHalfWayTest, TheShelvesSavedAfterTheFirstSlideAreResumedAndSlidToTheCode) { SlideTheShelves(); }

TEST_P(DemoCodeRoomHalfWayTest, TheMeterSavedAfterTwoSlidesIsResumedAndStopsOnBothNumbers) { StopTheDial(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoCodeRoomHalfWayTest);

void DemoSwitchingCodeRoomTest::CarryTheGemsHome() {
    auto game = EnterTheCodeRoomGame<CMemoGateMinigame>("MemoryGatePuzzle", "MemoryGate");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_TRUE(game->IsActive());
    RoadFrames(project, 90);
    auto gems = game->GetGems();
    ASSERT_EQ(gems.size(), 4u);
    for (const auto& gem : gems) {
        EXPECT_EQ(gem->GetWorldPosition(), gem->GetHomeSlot()->GetWorldPosition());
        EXPECT_NEAR(gem->GetColor().a, 1.0f, 1e-4f) << "faded in";
    }
    ClickWidgetThroughInput(project, SceneWidget("Release"));
    const auto resting = [&] {
        for (const auto& gem : gems)
            if (gem->GetVelocity() != vec2{})
                return false;
        return true;
    };
    RoadFrames(project, 30);
    for (int frame = 0; frame < 900 && !resting(); ++frame)
        RoadFrames(project, 1);
    for (const auto& gem : gems) {
        EXPECT_FALSE(gem->IsNoInput());
        EXPECT_NE(gem->GetWorldPosition(), gem->GetHomeSlot()->GetWorldPosition()) << "out of its slot";
        EXPECT_EQ(gem->GetVelocity(), vec2{}) << "at rest";
    }
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    std::shared_ptr<IPortingManager> porting = GetEngineRoot()->GetPortingManager();
    const vec2 offset = porting ? porting->GetDragOffset() : vec2{};
    // Gems may lie on one another: each is taken at a point of it that no
    // gem drawn above it (a later child) covers.
    const auto uncovered = [&](const std::shared_ptr<CMemoGem>& gem, vec2& at) {
        const auto parent = gem->GetParent();
        int mine = 0;
        for (int i = 0; i < parent->GetChildCount(); ++i)
            if (parent->GetChild(i) == gem)
                mine = i;
        const vec2 centre = gem->GetWorldPosition();
        for (const vec2& d : {vec2{0, 0}, vec2{-18, 0}, vec2{18, 0}, vec2{0, -18}, vec2{0, 18}, vec2{-13, -13},
                              vec2{13, -13}, vec2{-13, 13}, vec2{13, 13}}) {
            at = vec2{centre.x + d.x, centre.y + d.y};
            bool covered = false;
            for (int i = mine + 1; i < parent->GetChildCount(); ++i)
                if (auto other = SceneCast<CMemoGem>(parent->GetChild(i))) {
                    const vec2 c = other->GetWorldPosition();
                    covered = covered || std::hypot(c.x - at.x, c.y - at.y) < 30.0f;
                }
            if (!covered)
                return true;
        }
        return false;
    };
    bool saved = !m_saveHalfWay;
    for (int round = 0; round < 8; ++round) {
        for (size_t i = 0; i < gems.size(); ++i) {
            const std::shared_ptr<CMemoGem> gem = gems[i];
            vec2 at;
            if (gem->IsOnHome() || !uncovered(gem, at))
                continue;
            SCOPED_TRACE(gem->GetName());
            const vec2 home = gem->GetHomeSlot()->GetWorldPosition();
            // Wherever it was taken, the gem's centre follows the pointer
            // plus the device's drag offset.
            RoadDrag(project, *input, at, vec2{home.x - offset.x, home.y - offset.y});
            EXPECT_TRUE(gem->IsOnHome());
            EXPECT_EQ(gem->GetWorldPosition(), home);
            RoadFrames(project, 10);
            if (!saved) {
                saved = true;
                std::vector<vec2> places;
                for (const auto& each : gems)
                    places.push_back(each->GetWorldPosition());
                game = HalfWay(game);
                ASSERT_NE(game, nullptr);
                gems = game->GetGems();
                ASSERT_EQ(gems.size(), places.size());
                // (A document keeps a position to a hundredth of a pixel.)
                for (size_t k = 0; k < gems.size(); ++k) {
                    EXPECT_NEAR(gems[k]->GetWorldPosition().x, places[k].x, 0.01f) << gems[k]->GetName();
                    EXPECT_NEAR(gems[k]->GetWorldPosition().y, places[k].y, 0.01f) << gems[k]->GetName();
                }
                EXPECT_TRUE(gems[i]->IsOnHome());
            }
        }
    }
    // The last gem home: the gems glow and fade out of their sockets, then
    // "Solved!" shows for the readable moment as the skip button slides
    // out, before the way back.
    game.reset();
    gems.clear();
    std::shared_ptr<CWidget> solved = SceneWidget("Solved");
    ASSERT_NE(solved, nullptr);
    DemoSolvedMoment::SSkipWatch skip;
    const int shown =
        DemoSolvedMoment::FramesShownBeforeTheWayBack(project, *solved, "MemoryGate", [&] { skip.Look(project); });
    EXPECT_GE(shown, DemoSolvedMoment::kReadableFrames);
    EXPECT_LE(shown, DemoSolvedMoment::kReadableFrames + DemoSolvedMoment::kReadableSlackFrames);
    skip.ExpectASlideOut();
    solved.reset();
    EXPECT_TRUE(BackIn("CodeRoom"));
}

void DemoSwitchingCodeRoomTest::SlideTheShelves() {
    auto game = EnterTheCodeRoomGame<CVendingMachineMinigame>("VendingPuzzle", "Vending");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetShelves().size(), 3u);
    EXPECT_EQ(game->GetCode(), "222");
    RoadFrames(project, 60);
    const auto& middle = game->GetShelves()[0]->GetSlots()[2];
    EXPECT_TRUE(middle.selected->IsVisibleFlagSet()) << "the start lights the selected slots";
    EXPECT_FALSE(game->GetShelves()[0]->GetSlots()[0].selected->IsVisibleFlagSet());
    const struct {
        const char* button;
        const char* code;
    } presses[] = {{"Shelf1Left", "102"}, {"Shelf2Right", "014"}, {"Shelf2Right", "421"}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        ClickWidgetThroughInput(project, SceneWidget(press.button));
        RoadFrames(project, 50);
        EXPECT_EQ(game->GetCode(), press.code);
        if (m_saveHalfWay && &press == &presses[0]) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->GetCode(), press.code);
        }
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("CodeRoom"));
}

void DemoSwitchingCodeRoomTest::StopTheDial() {
    auto game = EnterTheCodeRoomGame<CMeterMinigame>("MeterPuzzle", "Meter");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_TRUE(game->IsActive());
    std::shared_ptr<CMeter> meter = game->GetMeter();
    ASSERT_NE(meter, nullptr);
    const struct {
        const char* button;
        uint32_t step;
    } presses[] = {{"BigSlideRight", 5}, {"SmallSlideRight", 6}, {"SmallSlideRight", 7}, {"BigSlideRight", 12}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        ClickWidgetThroughInput(project, SceneWidget(press.button));
        RoadFrames(project, 70);
        EXPECT_EQ(meter->m_currentStep, press.step);
        if (m_saveHalfWay && &press == &presses[1]) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            meter = game->GetMeter();
            ASSERT_NE(meter, nullptr);
            EXPECT_EQ(meter->m_currentStep, press.step);
        }
    }
    EXPECT_EQ(meter->m_toLastProperStep, 1);
    RoadFrames(project, 10);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("CodeRoom"));
}

} // namespace DemoCodeRoomWalkTest_
} // namespace Orvex
