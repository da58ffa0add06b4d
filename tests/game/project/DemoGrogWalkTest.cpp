// The demo's walk from the mini-game hall into the wires room's grog: the
// ladle is taken up by a click, and each symbol shown is traced by dragging
// the ladle over its pieces in order, through the input queue as a player
// would. The symbols fade one into the other; the last one traced finishes
// the game, puts the ladle down, and the way back leads to the wires room,
// which marks the grog solved.
#include "DemoWalkSupport.h"

#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/locks/GrogMinigame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingGrogTest : public DemoSwitchingTest {
protected:
    std::shared_ptr<CGrogMinigame> EnterTheGrog() {
        auto game = EnterTheHallGame<CGrogMinigame>("ToWiresRoom", "WiresRoom", "GrogPuzzle", "Grog");
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return game;
    }
    // Frames (at most five seconds) until the board takes a trace again.
    void WaitForTracing(CGrogMinigame& game) {
        for (int frame = 0; frame < 300 && game.IsActive() && game.m_state != CGrogMinigame::StateTracing; ++frame)
            RoadFrames(*m_project, 1);
    }
    // The middles of the active symbol's pieces, in the order they are traced.
    static std::vector<vec2> PiecesInOrder(const CGrogMinigame& game) {
        std::vector<vec2> middles;
        if (game.m_activeSymbol < 0 || static_cast<size_t>(game.m_activeSymbol) >= game.GetSymbols().size())
            return middles;
        for (const std::weak_ptr<CGrogFocusObject>& entry : game.GetSymbols()[game.m_activeSymbol])
            if (std::shared_ptr<CGrogFocusObject> focus = entry.lock(); focus && !focus->IsMask())
                middles.push_back(MiddleOf(*focus));
        return middles;
    }
    // The walk, saved half-way (between the two symbols) when the case
    // asks for it.
    void TraceTheSymbols();
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingGrogTest, TheLadleTracesEverySymbolThroughTheInputAndTheFinishLeadsBack) { TraceTheSymbols(); }

// The same with the game saved through the menu once the first symbol is
// traced and the second shown, and resumed: the ladle, put down by the
// leave, is taken up again and traces the second symbol to the finish.
using DemoGrogHalfWayTest = THalfWaySaved<DemoSwitchingGrogTest>;

TEST_P(DemoGrogHalfWayTest, TheSymbolsSavedAfterTheFirstAreResumedUntilTheFinish) { TraceTheSymbols(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoGrogHalfWayTest);

void DemoSwitchingGrogTest::TraceTheSymbols() {
    auto game = EnterTheGrog();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetSymbols().size(), 2u);
    EXPECT_EQ(game->m_symbolsToGenerate, 2);
    std::shared_ptr<CGrogLadleObject> ladle = game->GetLadle();
    ASSERT_TRUE(ladle);

    // A click takes the ladle up.
    RoadClick(*m_project, *m_input, MiddleOf(*ladle));
    RoadFrames(*m_project, 5);
    ASSERT_TRUE(ladle->IsTaken());

    std::vector<int32_t> traced;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WaitForTracing(*game);
        if (m_saveHalfWay && round == 1) {
            const int32_t shown = game->m_activeSymbol;
            ladle.reset();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->m_completed, 1);
            EXPECT_EQ(game->m_activeSymbol, shown) << "the symbol shown when saved";
            EXPECT_EQ(game->m_state, CGrogMinigame::StateTracing);
            ASSERT_EQ(game->GetSymbols().size(), 2u);
            ladle = game->GetLadle();
            ASSERT_TRUE(ladle);
            EXPECT_FALSE(ladle->IsTaken()) << "the leave put the ladle down";
            RoadClick(*m_project, *m_input, MiddleOf(*ladle));
            RoadFrames(*m_project, 5);
            ASSERT_TRUE(ladle->IsTaken());
        }
        ASSERT_EQ(game->m_state, CGrogMinigame::StateTracing);
        ASSERT_GE(game->m_activeSymbol, 0);
        traced.push_back(game->m_activeSymbol);
        const std::vector<vec2> pieces = PiecesInOrder(*game);
        ASSERT_EQ(pieces.size(), 3u);
        // Out of turn first: the ladle dragged from its place onto the last
        // piece lights nothing.
        RoadDragThrough(*m_project, *m_input, {MiddleOf(*ladle), pieces.back()});
        for (int frame = 0; frame < 60 && ladle->IsMotionRunning(); ++frame)
            RoadFrames(*m_project, 1);
        EXPECT_EQ(game->m_state, CGrogMinigame::StateTracing);
        // Then in order, piece by piece, from where the ladle lies.
        std::vector<vec2> road{MiddleOf(*ladle)};
        road.insert(road.end(), pieces.begin(), pieces.end());
        RoadDragThrough(*m_project, *m_input, road);
        EXPECT_NE(game->m_state, CGrogMinigame::StateTracing) << "the symbol is traced";
        for (int frame = 0; frame < 60 && ladle->IsMotionRunning(); ++frame)
            RoadFrames(*m_project, 1);
    }
    EXPECT_NE(traced[0], traced[1]) << "the other symbol comes next";
    for (int frame = 0; frame < 180 && !game->IsFinished(); ++frame)
        RoadFrames(*m_project, 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(game->m_completed, 2);
    EXPECT_FALSE(ladle->IsTaken()) << "the finish puts the ladle down";
    ASSERT_TRUE(BackInTheRoom("WiresRoom"));
    auto mark = CurrentWidget("Scene.GrogPuzzleSolved");
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->IsVisibleFlagSet());
}

} // namespace
} // namespace Orvex
