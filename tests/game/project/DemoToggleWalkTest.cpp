// The demo's walk from the mini-game hall into the paths room's toggle
// buttons and jumping blocks, each solved by clicks as a player would: every
// lamp lit by five presses, the two groups of blocks traded in fifteen
// moves. Each finish leads back to the paths room.
#include "DemoWalkSupport.h"

#include "game/project/Project.h"
#include "gui/widgets/ToggleButton.h"
#include "input/NewInput.h"
#include "minigames/locks/ButtonsMinigame.h"
#include "minigames/paths/JumpingBlocksMinigame.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingToggleTest : public DemoSwitchingTest {
protected:
    template <class TGame>
    std::shared_ptr<TGame> EnterThePathsGame(const char* switcher, const char* hierarchy)
    {
        auto game = EnterTheHallGame<TGame>("ToPathsRoom", "PathsRoom", switcher, hierarchy);
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return game;
    }
    void ClickMiddle(CHierarchyObject2D& object)
    {
        const vec2 at = object.GetWorldPosition();
        RoadClick(*m_project, *m_input, vec2{at.x + object.GetWidth() / 2.0f, at.y + object.GetHeight() / 2.0f});
    }
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingToggleTest, EveryLampIsLitByPressesAndTheFinishLeadsBack)
{
    auto game = EnterThePathsGame<CButtonsMinigame>("ToggleButtonsPuzzle", "ToggleButtons");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetGrid().size(), 3u);
    ASSERT_EQ(game->GetGrid().front().size(), 3u);
    // The four corners light a ring round a dark cross; the middle lights it.
    for (const char* name : {"B00", "B02", "B20", "B22", "B11"}) {
        EXPECT_FALSE(game->IsFinished()) << name;
        auto button = SceneCast<CToggleButton>(game->FindChild(name));
        ASSERT_TRUE(button) << name;
        ClickMiddle(*button);
    }
    for (const auto& row : game->GetGrid())
        for (const auto& button : row)
            EXPECT_TRUE(button && button->IsToggled());
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("PathsRoom"));
}

TEST_F(DemoSwitchingToggleTest, TheGroupsOfBlocksTradePlacesByClicksAndTheFinishLeadsBack)
{
    auto game = EnterThePathsGame<CJumpingBlocksMinigame>("JumpingBlocksPuzzle", "JumpingBlocks");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto board = SceneCast<CJumpingBlocksBoard>(game->FindChild("Board"));
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Columns(), 7);
    auto layout = [&] {
        std::string text;
        for (int32_t x = 0; x < board->Columns(); ++x) {
            auto block = board->At(x, 0);
            text += !block ? "." : block->m_blockType == 0 ? "_" : std::to_string(block->m_blockType);
        }
        return text;
    };
    EXPECT_EQ(layout(), "111_222");
    for (int32_t x : {2, 4, 5, 3, 1, 0, 2, 4, 6, 5, 3, 1, 2, 4, 3}) {
        auto block = board->At(x, 0);
        ASSERT_TRUE(block) << x;
        ClickMiddle(*block);
    }
    EXPECT_EQ(layout(), "222_111");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("PathsRoom"));
}

} // namespace
} // namespace Orvex
