// The demo's games room walked by a player: through the mini-game hall into
// the games room and on into its puzzles, each played by clicks and drags
// through the input service until it finishes and leads back to the room.
#include "DemoWalkSupport.h"

#include "minigames/match/CollectMoneyMinigame.h"
#include "minigames/match/MatchMinigame.h"

namespace Orvex {
namespace DemoGamesWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingGamesTest : public DemoSwitchingTest {
protected:
    template <class TGame>
    std::shared_ptr<TGame> EnterTheGame(const char* switcher, const char* hierarchy) {
        return EnterTheGamesRoomGame<TGame>(switcher, hierarchy);
    }
    bool BackIn(const char* room) { return BackInTheRoom(room); }
    std::shared_ptr<CWidget> Widget(const char* path) { return CurrentWidget(path); }
    // The walks, saved half-way when the case asks for it.
    void MatchThePairs();
    void DragTheJunkOff();
};

TEST_F(DemoSwitchingGamesTest, ThePairsTakeAWrongPairAndThenTheTwoStars) { MatchThePairs(); }

TEST_F(DemoSwitchingGamesTest, TheJunkIsDraggedOffTheCoinWhichFinishes) { DragTheJunkOff(); }

// The same with the game saved through the menu part-way and resumed.
using DemoGamesHalfWayTest = THalfWaySaved<DemoSwitchingGamesTest>;

TEST_P(DemoGamesHalfWayTest, ThePairsSavedAfterTheWrongPairAreResumedAndMatched) { MatchThePairs(); }

TEST_P(DemoGamesHalfWayTest, TheJunkSavedHalfClearedIsResumedAndTheCoinFinishes) { DragTheJunkOff(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoGamesHalfWayTest);

void DemoSwitchingGamesTest::MatchThePairs() {
    auto game = EnterTheGame<CMatchMinigame>("PairMatchPuzzle", "PairMatch");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    CProject& project = *m_project;
    RoadClick(project, *input, MiddleOf(*Widget("Scene.Game.Board.Moon")));
    EXPECT_NE(game->m_selected.lock(), nullptr);
    RoadClick(project, *input, MiddleOf(*Widget("Scene.Game.Board.Sun")));
    EXPECT_EQ(game->m_selected.lock(), nullptr);
    RoadFrames(project, 60);
    if (m_saveHalfWay) {
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_selected.lock(), nullptr);
    }
    RoadClick(project, *input, MiddleOf(*Widget("Scene.Game.Board.StarB")));
    RoadClick(project, *input, MiddleOf(*Widget("Scene.Game.Board.StarA")));
    RoadFrames(project, 90);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("GamesRoom"));
}

void DemoSwitchingGamesTest::DragTheJunkOff() {
    auto game = EnterTheGame<CCollectMoneyMinigame>("JunkPilePuzzle", "JunkPile");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    CProject& project = *m_project;
    // Into the chest the plank springs back; elsewhere each piece stays.
    auto plank = Widget("Scene.Game.Pile.Plank");
    const vec2 start = plank->GetWorldPosition();
    auto chest = Widget("Scene.Game.Chest");
    ASSERT_TRUE(chest);
    RoadDrag(project, *input, MiddleOf(*plank), MiddleOf(*chest));
    EXPECT_EQ(plank->GetWorldPosition(), start);
    float y = 520.0f;
    for (const char* piece : {"Plank", "Rag", "Can", "Crate"}) {
        if (m_saveHalfWay && std::string(piece) == "Can") {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
        }
        auto junk = Widget((std::string("Scene.Game.Pile.") + piece).c_str());
        RoadDrag(project, *input, MiddleOf(*junk), vec2{200.0f, y});
        EXPECT_NE(junk->GetWorldPosition(), start) << piece;
        y -= 110.0f;
    }
    RoadClick(project, *input, MiddleOf(*Widget("Scene.Game.Pile.Coin")));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("GamesRoom"));
}

} // namespace DemoGamesWalkTest_
} // namespace Orvex
