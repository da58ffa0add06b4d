// The demo's claw machine walked by a player: from the games room through
// its switcher into the machine; the claw steered by an arrow button to the
// plush and released as soon as its jaws are over it, while it still
// glides; carried with the joystick's knob to the near row and on by an
// arrow to the chute, released over it again while it glides; the game
// finishes, the way back leads to the games room and its mark of the claw
// machine shows.
#include "DemoDrawnPlaces.h"

#include "minigames/match/AutomatJoystick.h"
#include "minigames/match/AutomatMinigame.h"

namespace Orvex {
namespace DemoClawWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingClawTest : public DemoSwitchingTest {
protected:
    // From the menu through the Lighthouse, the puzzle room, the hall and
    // the games room into the machine; its game, or null off that way.
    std::shared_ptr<CAutomatMinigame> EnterTheClaw() {
        if (!EnterTheLighthouse())
            return nullptr;
        const SStep route[] = {{"Door", nullptr, "PuzzleRoom", true},
                               {"ToMinigameHall", nullptr, "MinigameHall", true},
                               {"ToGamesRoom", nullptr, "GamesRoom", true},
                               {"ClawPuzzle", nullptr, "Claw", true}};
        for (const SStep& step : route)
            TakeStep(step);
        if (CurrentName(*m_project) != "Claw")
            return nullptr;
        return SceneCast<CAutomatMinigame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Clicks the button and lets the claw finish whatever it started (at
    // most eight seconds).
    void Press(const char* button, CAutomatMinigame& game) {
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        ASSERT_NE(input, nullptr);
        auto widget = SceneCast<CWidget>(m_project->GetCurrentHierarchy()->FindObject(std::string("Scene.") + button));
        ASSERT_NE(widget, nullptr) << button;
        RoadClick(*m_project, *input, MiddleOf(*widget));
        for (int frame = 0; frame < 480 && (game.m_moving || game.m_animating) && !game.IsFinished(); ++frame)
            m_project->Update(1.0 / 60);
    }
    // The walk, saved half-way when the case asks for it.
    void BringThePlushToTheChute();
};

TEST_F(DemoSwitchingClawTest, TheClawReleasedOverThePlushGrabsItAndOverTheChuteDropsIt) { BringThePlushToTheChute(); }

// The same with the game saved through the menu with the plush in the jaws
// and resumed.
using DemoClawHalfWayTest = THalfWaySaved<DemoSwitchingClawTest>;

TEST_P(DemoClawHalfWayTest, ThePlushSavedInTheJawsIsResumedAndBroughtToTheChute) { BringThePlushToTheChute(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoClawHalfWayTest);

void DemoSwitchingClawTest::BringThePlushToTheChute() {
    std::shared_ptr<CAutomatMinigame> game = EnterTheClaw();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const auto object = [&](const char* path) {
        return SceneCast<CHierarchyObject2D>(project.GetCurrentHierarchy()->FindObject(path));
    };
    const auto click = [&](const char* button) {
        auto widget = CurrentWidget((std::string("Scene.") + button).c_str());
        ASSERT_NE(widget, nullptr) << button;
        RoadClick(project, *input, MiddleOf(*widget));
    };
    // Frames (at most eight seconds) until the jaws' middle lies over the
    // drawn object; the player clicks Release then, whether or not the
    // claw has stopped.
    const auto releaseOver = [&](const char* path) {
        auto jaws = object("Scene.Arm.Jaws");
        auto over = object(path);
        ASSERT_TRUE(jaws && over) << path;
        const auto jawsOver = [&] {
            const SDrawnBox box = DrawnBox(*over);
            const float middle = DrawnBox(*jaws).Middle().x;
            return middle > box.topLeft.x && middle < box.bottomRight.x;
        };
        for (int frame = 0; frame < 480 && !jawsOver(); ++frame)
            RoadFrames(project, 1);
        ASSERT_TRUE(jawsOver()) << path;
        EXPECT_TRUE(game->m_moving) << "released while the claw glides";
        click("Release");
        for (int frame = 0; frame < 480 && (game->m_moving || game->m_animating) && !game->IsFinished(); ++frame)
            RoadFrames(project, 1);
    };

    click("Right");
    releaseOver("Scene.Prize");
    EXPECT_EQ(game->m_clawPosX, 1);
    EXPECT_TRUE(game->m_picked) << "the plush grabbed";
    auto prize = object("Scene.Prize");
    ASSERT_NE(prize, nullptr);
    EXPECT_FALSE(prize->IsVisibleFlagSet()) << "the plush rides in the jaws";
    if (m_saveHalfWay) {
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_clawPosX, 1);
        EXPECT_EQ(game->m_clawPosY, 0);
        EXPECT_TRUE(game->m_picked) << "still in the jaws";
        prize = object("Scene.Prize");
        ASSERT_NE(prize, nullptr);
        EXPECT_FALSE(prize->IsVisibleFlagSet());
        EXPECT_FALSE(game->IsFinished());
    }

    // The knob held down until the claw heads for the near row, then let
    // go: the claw stops there.
    auto stick = SceneCast<CAutomatJoystick>(project.GetCurrentHierarchy()->FindObject("Scene.Stick"));
    ASSERT_NE(stick, nullptr);
    const vec2 knob = DrawnPoint(*stick, stick->GetKnob());
    const vec2 pulled{knob.x, knob.y + stick->GetTravel()};
    input->GetQueue()->OnMove(knob, 0);
    RoadFrames(project, 1);
    input->GetQueue()->OnButtonDown(knob, 0, 0);
    RoadFrames(project, 1);
    for (int step = 1; step <= 6; ++step) {
        input->GetQueue()->OnMove(vec2::Lerp(knob, pulled, static_cast<float>(step) / 6.0f), 0);
        RoadFrames(project, 1);
    }
    for (int frame = 0; frame < 60 * 12 && game->m_clawPosY < 2; ++frame)
        RoadFrames(project, 1);
    EXPECT_EQ(game->m_clawPosY, 2);
    input->GetQueue()->OnButtonUp(pulled, 0, 0);
    for (int frame = 0; frame < 60 * 8 && game->m_moving; ++frame)
        RoadFrames(project, 1);
    EXPECT_EQ(game->m_clawPosX, 1);
    EXPECT_EQ(game->m_clawPosY, 2);
    EXPECT_TRUE(game->m_picked);

    click("Right");
    releaseOver("Scene.Chute");
    EXPECT_EQ(game->m_clawPosX, 2);
    EXPECT_EQ(game->m_clawPosY, 2);
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark(project, "GamesRoom", "ClawPuzzleSolved");
}

// The jaws, drawn as the player sees them, hang centred on the claw's point
// on every row from the first frame on, before any release has moved them,
// and after one; the plush lies under the target cell's point, rides
// centred under the jaws once grabbed, and the chute lies under the drop
// cell's point.
TEST_F(DemoSwitchingClawTest, TheJawsHangOnTheClawsPointOnEveryRowFromTheStart) {
    std::shared_ptr<CAutomatMinigame> game = EnterTheClaw();
    ASSERT_NE(game, nullptr);
    std::shared_ptr<CHierarchy> machine = m_project->GetCurrentHierarchy();
    const auto object = [&](const char* path) { return SceneCast<CHierarchyObject2D>(machine->FindObject(path)); };
    auto jaws = object("Scene.Arm.Jaws");
    auto held = object("Scene.Arm.Jaws.Held");
    auto prize = object("Scene.Prize");
    auto chute = object("Scene.Chute");
    ASSERT_TRUE(jaws && held && prize && chute);
    // The middle of the object's picture in the scene, through its whole
    // chain of placements and scales.
    const auto drawnMiddle = [](CHierarchyObject2D& drawn) {
        return drawn.GetWorldMatrix()->TransformPoint(vec2{drawn.GetWidth() / 2, drawn.GetHeight() / 2});
    };
    const auto cellPoint = [&](int32_t column, int32_t row) {
        const vec2 corner = game->GetWorldPosition(), point = game->GetGridPoint(column, row);
        return vec2{corner.x + point.x, corner.y + point.y};
    };
    const auto expectJawsOnTheirPoint = [&](const char* when) {
        SCOPED_TRACE(testing::Message() << when << ", cell " << game->m_clawPosX << ":" << game->m_clawPosY);
        const vec2 point = cellPoint(game->m_clawPosX, game->m_clawPosY), middle = drawnMiddle(*jaws);
        EXPECT_NEAR(middle.x, point.x, 0.5f);
        EXPECT_NEAR(middle.y, point.y, 0.5f);
    };
    RoadFrames(*m_project, 5);
    expectJawsOnTheirPoint("on entering");
    const vec2 target = cellPoint(1, 0), drop = cellPoint(2, 2);
    EXPECT_NEAR(drawnMiddle(*prize).x, target.x, 0.5f) << "the plush under the target cell";
    EXPECT_GT(drawnMiddle(*prize).y, target.y);
    EXPECT_NEAR(drawnMiddle(*chute).x, drop.x, 0.5f) << "the chute under the drop cell";
    for (const char* button : {"Down", "Down", "Right", "Up", "Up"}) {
        Press(button, *game);
        expectJawsOnTheirPoint("before a release");
    }
    Press("Release", *game);
    ASSERT_TRUE(game->m_picked);
    expectJawsOnTheirPoint("after the grab");
    EXPECT_NEAR(drawnMiddle(*held).x, drawnMiddle(*jaws).x, 0.5f) << "the plush rides centred in the jaws";
    EXPECT_GT(drawnMiddle(*held).y, drawnMiddle(*jaws).y);
    for (const char* button : {"Down", "Down"}) {
        Press(button, *game);
        expectJawsOnTheirPoint("carrying the plush");
    }
}

// The machine as the player sees it while the help line shows at the top:
// the grid of the claw's places is drawn on the floor through every grid
// point, and neither the claw on any place nor a control lies under the
// help line.
TEST_F(DemoSwitchingClawTest, TheGridIsDrawnAndTheHelpLineCoversNoPlaceOrControl) {
    std::shared_ptr<CAutomatMinigame> game = EnterTheClaw();
    ASSERT_NE(game, nullptr);
    auto help = SceneCast<CWidget>(m_project->GetHUDScene()->FindChild("MgHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsVisibleFlagSet());
    const vec2 helpCorner = help->GetWorldPosition();
    const float helpBottom = helpCorner.y + help->GetHeight();
    const auto underHelp = [&](float left, float top, float right) {
        return top < helpBottom && right > helpCorner.x && left < helpCorner.x + help->GetWidth();
    };
    auto grid = CurrentWidget("Scene.Grid");
    ASSERT_NE(grid, nullptr) << "no grid drawn";
    EXPECT_TRUE(grid->IsVisibleFlagSet());
    auto claw = CurrentWidget("Scene.Arm");
    ASSERT_NE(claw, nullptr);
    const vec2 gridCorner = grid->GetWorldPosition();
    for (int32_t row = 0; row <= game->m_horizontalLines; ++row)
        for (int32_t column = 0; column <= game->m_verticalLines; ++column) {
            SCOPED_TRACE(testing::Message() << column << ":" << row);
            const vec2 corner = game->GetWorldPosition(), point = game->GetGridPoint(column, row);
            const vec2 at{corner.x + point.x, corner.y + point.y};
            EXPECT_GT(at.x, gridCorner.x);
            EXPECT_LT(at.x, gridCorner.x + grid->GetWidth());
            EXPECT_GT(at.y, gridCorner.y);
            EXPECT_LT(at.y, gridCorner.y + grid->GetHeight());
            // The claw hangs centred on its place, at most at its full size.
            EXPECT_FALSE(
                underHelp(at.x - claw->GetWidth() / 2, at.y - claw->GetHeight() / 2, at.x + claw->GetWidth() / 2));
        }
    for (const char* control : {"Up", "Left", "Right", "Down", "Release", "Stick", "Prize", "Chute"}) {
        auto widget = CurrentWidget((std::string("Scene.") + control).c_str());
        ASSERT_NE(widget, nullptr) << control;
        const vec2 middle = MiddleOf(*widget);
        EXPECT_FALSE(underHelp(middle.x - widget->GetWidth() / 2, middle.y - widget->GetHeight() / 2,
                               middle.x + widget->GetWidth() / 2))
            << control;
    }
}

} // namespace DemoClawWalkTest_
} // namespace Orvex
