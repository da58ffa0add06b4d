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
    std::shared_ptr<TGame> EnterThePathsGame(const char* switcher, const char* hierarchy) {
        auto game = EnterTheHallGame<TGame>("ToPathsRoom", "PathsRoom", switcher, hierarchy);
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return game;
    }
    void ClickMiddle(CHierarchyObject2D& object) {
        const vec2 at = object.GetWorldPosition();
        RoadClick(*m_project, *m_input, vec2{at.x + object.GetWidth() / 2.0f, at.y + object.GetHeight() / 2.0f});
    }
    // The walks, saved half-way when the case asks for it.
    void LightTheLamps();
    void TradeTheBlocks();
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingToggleTest, EveryLampIsLitByPressesAndTheFinishLeadsBack) { LightTheLamps(); }

TEST_F(DemoSwitchingToggleTest, TheGroupsOfBlocksTradePlacesByClicksAndTheFinishLeadsBack) { TradeTheBlocks(); }

// The same with the game saved through the menu part-way and resumed.
using DemoToggleHalfWayTest = THalfWaySaved<DemoSwitchingToggleTest>;

TEST_P(DemoToggleHalfWayTest, TheLampsSavedHalfLitAreResumedAndLit) { LightTheLamps(); }

TEST_P(DemoToggleHalfWayTest, TheBlocksSavedHalfTradedAreResumedAndTraded) { TradeTheBlocks(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoToggleHalfWayTest);

// Which lamps are lit, row by row.
template <class TGame>
std::string Lit(const TGame& game) {
    std::string text;
    for (const auto& row : game.GetGrid()) {
        for (const auto& button : row)
            text += !button ? "?" : button->IsToggled() ? "1" : "0";
        text += "/";
    }
    return text;
}

void DemoSwitchingToggleTest::LightTheLamps() {
    auto game = EnterThePathsGame<CButtonsMinigame>("ToggleButtonsPuzzle", "ToggleButtons");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetGrid().size(), 3u);
    ASSERT_EQ(game->GetGrid().front().size(), 3u);
    // The four corners light a ring round a dark cross; the middle lights it.
    for (const char* name : {"B00", "B02", "B20", "B22", "B11"}) {
        if (m_saveHalfWay && std::string(name) == "B20") {
            const std::string lit = Lit(*game);
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(Lit(*game), lit);
        }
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

void DemoSwitchingToggleTest::TradeTheBlocks() {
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
    int moves = 0;
    for (int32_t x : {2, 4, 5, 3, 1, 0, 2, 4, 6, 5, 3, 1, 2, 4, 3}) {
        if (m_saveHalfWay && moves++ == 7) {
            const std::string before = layout();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            board = SceneCast<CJumpingBlocksBoard>(game->FindChild("Board"));
            ASSERT_TRUE(board);
            EXPECT_EQ(layout(), before);
        }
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
