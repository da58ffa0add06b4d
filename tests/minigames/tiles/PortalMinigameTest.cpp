// The portal on the play fixture: its uniform cells, rows and columns
// shifted by "ReceiveCustomValue" commands (mirrored with "Auto
// Feedback"), instant or gliding with pooled ghosts, the finish when the
// required cells hold their types, skipping, and a saved game coming back.
#include "../MinigamePlay.h"

#include "minigames/tiles/PortalMinigame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class PortalTest : public MinigamePlay {
public:
    // A portal of the size and grid with one texture per cell; its pieces
    // take the types 0, 1, ... row by row, and the required cells ask for
    // exactly that arrangement.
    std::shared_ptr<CPortalMinigame> Board(int32_t columns = 3, int32_t rows = 3, vec2 size = {300.0f, 300.0f},
                                           int32_t space = 0) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CPortalMinigame>("CPortalMinigame", "Portal");
        game->SetWidth(size.x);
        game->SetHeight(size.y);
        game->m_horizontalPieces = columns;
        game->m_verticalPieces = rows;
        game->m_space = space;
        for (int32_t i = 0; i < columns * rows; ++i)
            game->m_pieceTextures.push_back("p" + std::to_string(i) + ".png");
        game->BuildBoard();
        for (const auto& piece : game->GetBoardPieces()) {
            piece->m_type = piece->m_gridY * columns + piece->m_gridX;
            piece->SetTexture(game->GetPieceTexture(piece->m_type));
            game->m_requiredPositions.push_back(std::to_string(piece->m_gridX) + ":" + std::to_string(piece->m_gridY) +
                                                ":" + std::to_string(piece->m_type));
        }
        game->ParseRequiredPositions();
        RecordList(game, "OnFinished");
        return game;
    }
    // The types cell by cell, rows split by '/'.
    static std::string Types(const CPortalMinigame& game) {
        std::string text;
        for (int32_t r = 0; r < game.m_verticalPieces; ++r) {
            if (r > 0)
                text += "/";
            for (int32_t c = 0; c < game.m_horizontalPieces; ++c) {
                auto piece = game.GetPiece(c, r);
                text += piece ? std::to_string(piece->m_type) : std::string("-");
            }
        }
        return text;
    }
    // The command sent, then frames until the board rests and one more for
    // its test.
    void Send(const std::shared_ptr<CPortalMinigame>& game, const std::string& command) {
        ASSERT_TRUE(CallWithText(game, "ReceiveCustomValue", command));
        ASSERT_TRUE(StepUntilIdle(*game));
        Step(0.1f);
    }
};

TEST_F(PortalTest, CellsAreUniformWithTheSpaceSplitAroundEachPiece) {
    auto game = Board(4, 3, vec2{400.0f, 300.0f}, 2);
    ASSERT_EQ(game->GetBoardPieces().size(), 12u);
    const struct {
        int32_t c, r;
        vec2 at;
    } cases[] = {{0, 0, {1.0f, 1.0f}}, {2, 1, {201.0f, 101.0f}}, {3, 2, {301.0f, 201.0f}}};
    for (const auto& c : cases) {
        auto piece = game->GetPiece(c.c, c.r);
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->GetPosition(), c.at) << c.c << "," << c.r;
        EXPECT_FLOAT_EQ(piece->GetWidth(), 98.0f);
        EXPECT_FLOAT_EQ(piece->GetHeight(), 98.0f);
        EXPECT_TRUE(piece->IsMarked());
        EXPECT_TRUE(piece->IsNoInput());
    }
    // A board built by itself deals every texture once.
    std::vector<int32_t> seen;
    auto fresh = Make<CPortalMinigame>("CPortalMinigame", "Fresh");
    fresh->m_pieceTextures = {"a.png", "b.png", "c.png"};
    fresh->BuildBoard();
    ASSERT_EQ(fresh->GetBoardPieces().size(), 12u);
    for (const auto& piece : fresh->GetBoardPieces())
        seen.push_back(piece->m_type);
    for (int32_t t = 0; t < 3; ++t)
        EXPECT_NE(std::find(seen.begin(), seen.end(), t), seen.end());
}

TEST_F(PortalTest, CommandsShiftOneCellAndQueueTheirMirror) {
    const struct {
        const char* command;
        bool feedback;
        const char* after;
    } cases[] = {
        {"h:1:5", true, "072/514/638"},   // row 1 right, then column 1 down
        {"h:1:5", false, "012/534/678"},  // row 1 only
        {"h:1:-1", false, "012/453/678"}, // left
        {"v:0:1", false, "612/045/378"},  // column 0 down
        {"v:7:1", true, "012/345/678"},   // neither column 7 nor row 7 exists
        {"h:-1:1", false, "012/345/678"}, // a negative line is none
        {"h:1:0", false, "012/345/678"},  {"x:1:1", true, "012/345/678"}, {"h:1", true, "012/345/678"},
    };
    for (const auto& c : cases) {
        auto game = Board();
        game->m_autoFeedback = c.feedback;
        game->Start();
        Send(game, c.command);
        EXPECT_EQ(Types(*game), c.after) << c.command << " " << c.feedback;
        for (const auto& piece : game->GetBoardPieces())
            EXPECT_EQ(piece->GetPosition(), game->CellCorner(piece->m_gridX, piece->m_gridY)) << c.command;
    }
}

TEST_F(PortalTest, CommandsWaitForAnActiveBoardAtRest) {
    auto game = Board();
    game->m_moveAnimation = true;
    CallWithText(game, "ReceiveCustomValue", "h:0:1");
    EXPECT_TRUE(game->GetCommands().empty());
    game->Start();
    CallWithText(game, "ReceiveCustomValue", "h:0:1");
    EXPECT_EQ(game->GetCommands().size(), 2u);
    Step(0.1f);
    Step(0.1f);
    ASSERT_TRUE(game->IsBusyFlagSet());
    CallWithText(game, "ReceiveCustomValue", "h:2:1");
    EXPECT_EQ(game->GetCommands().size(), 1u);
}

TEST_F(PortalTest, AnAnimatedShiftSendsAGhostOffWithTheWrappedLook) {
    auto game = Board();
    game->m_moveAnimation = true;
    game->m_autoFeedback = false;
    game->Start();
    ASSERT_TRUE(CallWithText(game, "ReceiveCustomValue", "h:1:1"));
    Step(0.1f);
    ASSERT_EQ(game->GetGhosts().size(), 1u);
    auto ghost = game->GetGhosts()[0];
    // The piece that wrapped to column 0 is type 5; its look leaves right.
    EXPECT_EQ(ghost->GetTextureName(), "p5.png");
    EXPECT_TRUE(ghost->IsMoving());
    EXPECT_EQ(ghost->GetTarget(), (vec2{300.0f, 100.0f}));
    EXPECT_EQ(game->GetPiece(0, 1)->m_type, 5);
    EXPECT_EQ(game->GetPiece(0, 1)->GetTarget(), (vec2{0.0f, 100.0f}));
    Step(0.1f);
    EXPECT_TRUE(ghost->IsVisibleFlagSet());
    ASSERT_TRUE(StepUntilIdle(*game));
    Step(0.1f);
    EXPECT_FALSE(ghost->IsVisibleFlagSet());
    EXPECT_EQ(Types(*game), "012/534/678");
    // The next shift, to the left, reuses the resting ghost.
    Send(game, "h:1:-1");
    EXPECT_EQ(game->GetGhosts().size(), 1u);
    EXPECT_EQ(ghost->GetTextureName(), "p5.png");
    EXPECT_EQ(Types(*game), "012/345/678");
    EXPECT_EQ(game->GetPiece(2, 2)->GetPosition(), (vec2{200.0f, 200.0f}));
}

TEST_F(PortalTest, SolvedByCommandsFromAFewMovesAway) {
    for (bool animated : {false, true}) {
        auto game = Board();
        game->m_moveAnimation = animated;
        game->m_autoFeedback = false;
        game->Start();
        // Mixed by the player's own commands, then put back.
        for (const char* command : {"h:0:1", "v:2:1", "h:2:-1"})
            Send(game, command);
        ASSERT_FALSE(game->IsFinished());
        EXPECT_EQ(Types(*game), "208/341/756") << animated;
        TakeJournal();
        for (const char* command : {"h:2:1", "v:2:-1"})
            Send(game, command);
        EXPECT_EQ(OnFinishedCount(Journal()), 0) << animated;
        Send(game, "h:0:-1");
        EXPECT_TRUE(game->IsFinished()) << animated;
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1) << animated;
        // Pieces on required cells show their second face.
        EXPECT_EQ(game->GetPiece(1, 1)->GetFace(), 1);
    }
}

TEST_F(PortalTest, ASolvedStartWaitsForAGlideOnlyWhenAnimated) {
    auto game = Board();
    game->Start();
    Step(0.1f);
    EXPECT_TRUE(game->IsFinished());

    game = Board();
    game->m_moveAnimation = true;
    game->Start();
    Step(0.3f);
    EXPECT_FALSE(game->IsFinished());
    // Two turns of one row with the mirrors: the board comes back solved.
    game->m_autoFeedback = false;
    Send(game, "h:0:1");
    Send(game, "h:0:-1");
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(PortalTest, SkippingFinishesAtOnceWithoutRearranging) {
    auto game = Board();
    game->m_autoFeedback = false;
    game->Start();
    Send(game, "h:0:1");
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Types(*game), "201/345/678");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // The board's own mark keeps a second round from finishing again.
    game->CompleteGame();
    EXPECT_TRUE(game->m_boardFinished);
}

TEST_F(PortalTest, ASavedGameComesBackAsItWasAndAnIncompleteOneIsRebuilt) {
    auto game = Board();
    game->m_autoFeedback = false;
    game->Start();
    Send(game, "h:0:1");
    Send(game, "v:1:1");
    const std::string played = Types(*game);
    game->m_boardFinished = true;
    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CPortalMinigame>(loaded->GetRoot()->FindChild("Portal"));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->m_boardFinished);
    EXPECT_EQ(again->GetBoardPieces().size(), 9u);
    EXPECT_EQ(Types(*again), played);
    for (const auto& piece : again->GetBoardPieces())
        EXPECT_EQ(piece->GetPosition(), again->CellCorner(piece->m_gridX, piece->m_gridY));

    // One piece less: the board is dealt again, complete.
    auto broken = SaveAndLoad(
        m_hierarchy, [](std::string& document) { EXPECT_TRUE(RemoveFirstObjectNamed(document, "PortalPiece")); });
    auto rebuilt = SceneCast<CPortalMinigame>(broken->GetRoot()->FindChild("Portal"));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->GetBoardPieces().size(), 9u);
    std::vector<std::shared_ptr<CPortalPiece>> all;
    CollectSubtreeOfClass<CPortalPiece>(rebuilt, all);
    EXPECT_EQ(all.size(), 9u);
}

} // namespace
} // namespace MinigameTest
