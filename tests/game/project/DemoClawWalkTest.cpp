// The demo's claw machine walked by a player: from the games room through
// its switcher into the machine, the claw steered by the arrow and release
// buttons through the input service to the plush and on to the chute,
// where the game finishes and the way back leads to the games room.
#include "DemoWalkSupport.h"

#include "minigames/match/AutomatMinigame.h"

namespace Orvex {
namespace DemoClawWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingClawTest : public DemoSwitchingTest {
protected:
    // Clicks the button and lets the claw finish whatever it started (at
    // most eight seconds).
    void Press(const char* button, CAutomatMinigame& game)
    {
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        ASSERT_NE(input, nullptr);
        auto widget = SceneCast<CWidget>(m_project->GetCurrentHierarchy()->FindObject(std::string("Scene.") + button));
        ASSERT_NE(widget, nullptr) << button;
        RoadClick(*m_project, *input, MiddleOf(*widget));
        for (int frame = 0; frame < 480 && (game.m_moving || game.m_animating) && !game.IsFinished(); ++frame)
            m_project->Update(1.0 / 60);
    }
};

TEST_F(DemoSwitchingClawTest, TheButtonsBringThePlushToTheChute)
{
    ASSERT_TRUE(EnterTheLighthouse());
    TakeStep({"Door", nullptr, "PuzzleRoom", true});
    TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
    TakeStep({"ToGamesRoom", nullptr, "GamesRoom", true});
    TakeStep({"ClawPuzzle", nullptr, "Claw", true});
    ASSERT_EQ(CurrentName(*m_project), "Claw");
    auto game = SceneCast<CAutomatMinigame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto prize = SceneCast<CHierarchyObject2D>(m_project->GetCurrentHierarchy()->FindObject("Scene.Prize"));
    ASSERT_NE(prize, nullptr);

    Press("Right", *game);
    EXPECT_EQ(game->m_clawPosX, 1);
    Press("Release", *game);
    EXPECT_TRUE(game->m_picked);
    EXPECT_FALSE(prize->IsVisibleFlagSet()) << "the plush rides in the jaws";
    for (const char* button : {"Down", "Down", "Right"})
        Press(button, *game);
    EXPECT_EQ(game->m_clawPosX, 2);
    EXPECT_EQ(game->m_clawPosY, 2);
    Press("Release", *game);
    EXPECT_TRUE(game->IsFinished());
    for (int frame = 0; frame < 300 && CurrentName(*m_project) != "GamesRoom"; ++frame)
        m_project->Update(1.0 / 60);
    EXPECT_EQ(CurrentName(*m_project), "GamesRoom");
}

} // namespace DemoClawWalkTest_
} // namespace Orvex
