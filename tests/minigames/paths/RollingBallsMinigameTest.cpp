// The rolling balls puzzle on the play fixture, built from its text: two
// balls, walls round the board and two finish points. Played by clicks on
// balls and arrows through the input queue; the builder's format, the
// arrows, "ResetBoard" during a roll, skip, a saved game, a speed of zero
// and the board bound.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "minigames/paths/RollingBallsMinigame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// Ball9 at (1, 1) rolls right onto FinishPoint13 at (5, 1); Ball17 at
// (2, 2) rolls down to (2, 3), then right onto FinishPoint27 at (5, 3).
const char* const kRollingBoard = "#######\\n#@..._#\\n#.@...#\\n#...._#\\n#######";

// Board saves a built game and reads it back, and Enter plays the copy that was read, so the tests
// act on what the save kept and not on the object that Build made. Clicks select a ball, the
// arrows then shown tell where it may go, and Roll runs frames until it stops. Directions are 0
// up, 1 down, 2 left and 3 right.
class RollingBallsTest : public MinigamePlay {
public:
    std::shared_ptr<CRollingBallsMinigame> Build(const std::string& text) {
        auto game = Make<CRollingBallsMinigame>("CRollingBallsMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        game->m_ballTexture = "ball.png";
        // Setting the text makes the pieces at once, so the ball texture is given beforehand.
        EXPECT_TRUE(SetTextProperty(game, "Board description", text));
        return game;
    }
    std::shared_ptr<CRollingBallsMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CRollingBallsMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        // The recording is connected before Start, so that a finish reported from the start on
        // reaches the journal.
        RecordList(game, "OnFinished");
        game->Start();
        return game;
    }
    std::shared_ptr<CRollingBallsMinigame> Board(float speed = 100.0f) {
        auto built = Build(kRollingBoard);
        // The speed is set before the save, because the game returned is the one read back and not
        // this one.
        built->m_ballSpeed = speed;
        return Enter(SaveAndLoad(m_hierarchy));
    }
    // Pieces are children of the board's groups, not of the board itself, so each group is
    // searched in turn. The result is null when no group has the name or the piece is of another
    // type.
    template <class T = CRBObject>
    static std::shared_ptr<T> Piece(const CRollingBallsMinigame& game, const std::string& name) {
        for (int g = 0; g < game.GetChildCount(); ++g)
            if (auto found = game.GetChild(g)->FindChild(name))
                return SceneCast<T>(found);
        return nullptr;
    }
    // Takes the world position as the top left corner and adds half the size, which holds for an
    // object that is neither scaled nor turned.
    static vec2 Middle(CHierarchyObject2D& object) {
        const vec2 at = object.GetWorldPosition();
        return vec2{at.x + object.GetWidth() / 2.0f, at.y + object.GetHeight() / 2.0f};
    }
    static std::string Cell(const CRBObject& piece) {
        return std::to_string(piece.m_column) + "," + std::to_string(piece.m_row);
    }
    // The shown arrows, as their button types.
    static std::string Arrows(const CRollingBallsMinigame& game) {
        std::string shown;
        // The entries are weak pointers, so a button that is gone is passed over. The digits come
        // in the order of the list: "13" means that only down and right are shown.
        for (const auto& entry : game.GetButtons())
            if (auto button = entry.lock(); button && button->IsVisibleFlagSet())
                shown += std::to_string(button->m_direction);
        return shown;
    }
    void ClickPiece(const CRollingBallsMinigame& game, const std::string& name) {
        auto piece = Piece(game, name);
        ASSERT_TRUE(piece) << name;
        Click(Middle(*piece));
    }
    // The selected ball sent by the arrow of the direction, then frames until
    // it has arrived.
    void Roll(CRollingBallsMinigame& game, int32_t direction) {
        for (const auto& entry : game.GetButtons())
            if (auto button = entry.lock(); button && button->m_direction == direction) {
                // A failed ASSERT leaves this helper only; the calling test goes on.
                ASSERT_TRUE(button->IsVisibleFlagSet()) << direction;
                Click(Middle(*button));
            }
        // The limit of 100 frames makes a roll that never ends fail the check below instead of
        // hanging the test.
        for (int i = 0; i < 100 && game.IsRolling(); ++i)
            Step(0.1f);
        EXPECT_FALSE(game.IsRolling());
    }
};

// The line break in the text is the two characters backslash and n, hence the doubled backslash in
// these literals. The number in a piece's name counts the characters read, from 1, without the
// breaks and without padding short rows: in the ragged case "abc" takes 1 to 3 and "##.##" takes 4
// to 8, so the ball in the third row is Ball10.
TEST_F(RollingBallsTest, BuilderReadsTheTextFormat) {
    struct Case {
        const char* text;
        uint32_t width;
        uint32_t height;
        std::vector<std::string> pieces; // group/name, in group order
    };
    const std::vector<Case> cases = {
        {"#@\\n_#", 2, 2, {"Obstacles/Obstacle1", "Obstacles/Obstacle4", "FinishPoints/FinishPoint3", "Balls/Ball2"}},
        // A trailing escaped line break adds an empty last row.
        {"#.#\\n", 3, 2, {"Obstacles/Obstacle1", "Obstacles/Obstacle3"}},
        // Ragged rows: the longest sets the width.
        {"abc\\n##.##\\n.@._",
         5,
         3,
         {"Obstacles/Obstacle4", "Obstacles/Obstacle5", "Obstacles/Obstacle7", "Obstacles/Obstacle8",
          "FinishPoints/FinishPoint12", "Balls/Ball10"}},
        // A doubled backslash is one backslash, and the n after it a letter.
        {"\\\\n#", 3, 1, {"Obstacles/Obstacle3"}},
        {"", 0, 0, {}},
    };
    // One game takes all the texts in turn, so pieces left over from the text before would show up
    // in the next comparison.
    auto game = Build("@");
    for (const Case& row : cases) {
        ASSERT_TRUE(SetTextProperty(game, "Board description", row.text));
        EXPECT_EQ(game->m_boardWidth, row.width) << row.text;
        EXPECT_EQ(game->m_boardHeight, row.height) << row.text;
        std::vector<std::string> pieces;
        // The four groups are there even for an empty text; only their contents change.
        ASSERT_EQ(game->GetChildCount(), 4) << row.text;
        for (int g = 0; g < game->GetChildCount(); ++g) {
            auto group = game->GetChild(g);
            // The arrows do not come from the text, so they are counted here and kept out of the
            // piece list.
            if (group->GetName() == "MoveButtons") {
                ASSERT_EQ(group->GetChildCount(), 4);
                continue;
            }
            for (int i = 0; i < group->GetChildCount(); ++i)
                pieces.push_back(group->GetName() + "/" + group->GetChild(i)->GetName());
        }
        EXPECT_EQ(pieces, row.pieces) << row.text;
    }
    // Pieces sit on their cells at the object size; a rebuild replaces
    // pieces edited by hand.
    ASSERT_TRUE(SetTextProperty(game, "Board description", ".\\n.@"));
    auto ball = Piece<CRBBall>(*game, "Ball3");
    ASSERT_TRUE(ball);
    // Cells are 30 units wide and high, so column 1, row 1 lies at (30, 30).
    EXPECT_EQ(ball->GetPosition(), (vec2{30.0f, 30.0f}));
    EXPECT_EQ(Cell(*ball), "1,1");
    EXPECT_EQ(ball->m_startColumn, 1);
    EXPECT_EQ(ball->GetTextureName(), "ball.png");
    ball->m_pattern = "red";
    // The added cell comes after the ball, which therefore keeps its number and cell although it
    // is made anew.
    ASSERT_TRUE(SetTextProperty(game, "Board description", ".\\n.@."));
    auto rebuilt = Piece<CRBBall>(*game, "Ball3");
    ASSERT_TRUE(rebuilt);
    // The old ball is still held here, so its address cannot be reused and the comparison really
    // tells two objects apart.
    EXPECT_NE(rebuilt, ball);
    EXPECT_EQ(rebuilt->m_pattern, "");
    // The pieces take the board's blend mode as they are made.
    EXPECT_EQ(rebuilt->GetBlendMode(), game->GetBlendMode());
    game->SetBlendMode(1);
    ASSERT_TRUE(SetTextProperty(game, "Board description", ".\\n.@_"));
    for (const char* name : {"Ball3", "FinishPoint4"}) {
        auto piece = Piece<CRBObject>(*game, name);
        ASSERT_TRUE(piece) << name;
        EXPECT_EQ(piece->GetBlendMode(), 1) << name;
    }
}

TEST_F(RollingBallsTest, BuilderStopsAtTheBoardBound) {
    auto game = Build("@");
    const std::string row(100, '#');
    std::string text;
    for (int r = 0; r < 50; ++r)
        text += row + "\\n";
    // The capture begins after the small board is built, so the one line counted below belongs to
    // the large text.
    ScopedLogCapture log;
    ASSERT_TRUE(SetTextProperty(game, "Board description", text));
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_EQ(game->m_boardWidth, 100u);
    EXPECT_EQ(game->m_boardHeight, 40u);
    // The text asks for 50 rows of 100, which is 5000 cells; the 40 rows kept hold 100 * 40 = 4000
    // obstacles.
    EXPECT_EQ(game->FindChild("Obstacles")->GetChildCount(), 4000);
}

TEST_F(RollingBallsTest, ClicksRollBothBallsHome) {
    auto game = Board();
    ASSERT_TRUE(game);
    // The patterns are set on the running copy. Ball17 and FinishPoint27 keep theirs as built, so
    // the finish below covers a pair with a pattern and a pair without one.
    Piece<CRBBall>(*game, "Ball9")->m_pattern = "a";
    Piece<CRBFinishPoint>(*game, "FinishPoint13")->m_correctPattern = "a";
    EXPECT_EQ(Arrows(*game), "");
    ClickPiece(*game, "Ball9");
    // Walls above and to the left: no arrow towards them.
    EXPECT_EQ(Arrows(*game), "13");
    // A second click on the selected ball drops the selection, so a third one is needed before it
    // can roll.
    ClickPiece(*game, "Ball9");
    EXPECT_EQ(Arrows(*game), "");
    ClickPiece(*game, "Ball9");
    Roll(*game, 3);
    EXPECT_EQ(Cell(*Piece(*game, "Ball9")), "5,1");
    EXPECT_EQ(Piece(*game, "Ball9")->GetPosition(), (vec2{150.0f, 30.0f}));
    // The ball stays selected after its roll, and the arrows are worked out again for the new
    // cell: walls lie above and to the right of (5, 1), which leaves down and left.
    EXPECT_EQ(Arrows(*game), "12");
    EXPECT_FALSE(game->IsFinished());
    ClickPiece(*game, "Ball17");
    EXPECT_EQ(Arrows(*game), "0123");
    Roll(*game, 1);
    EXPECT_EQ(Cell(*Piece(*game, "Ball17")), "2,3");
    // A roll goes on to the last free cell: from (2, 3) up past the start at (2, 2) to (2, 1),
    // below the top wall.
    Roll(*game, 0);
    EXPECT_EQ(Cell(*Piece(*game, "Ball17")), "2,1");
    Roll(*game, 1);
    Roll(*game, 3);
    EXPECT_EQ(Cell(*Piece(*game, "Ball17")), "5,3");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Arrows(*game), "");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(RollingBallsTest, ResetDuringARollCompletesItAndRestores) {
    auto game = Board();
    ASSERT_TRUE(game);
    ClickPiece(*game, "Ball17");
    Click(Middle(*Piece(*game, "MoveButton_Right")));
    // A single frame leaves the ball between (2, 2) and (5, 2), so the reset meets a roll under
    // way.
    Step(0.1f);
    ASSERT_TRUE(game->IsRolling());
    ASSERT_TRUE(CallWithText(game, "ResetBoard", ""));
    EXPECT_FALSE(game->IsRolling());
    EXPECT_EQ(Cell(*Piece(*game, "Ball17")), "2,2");
    EXPECT_EQ(Piece(*game, "Ball17")->GetPosition(), (vec2{60.0f, 60.0f}));
    EXPECT_FALSE(game->GetSelectedBall());
    EXPECT_EQ(Arrows(*game), "");
    // A roll that outlived the reset would move the ball during this long frame.
    Step(1.0f);
    EXPECT_EQ(Piece(*game, "Ball17")->GetPosition(), (vec2{60.0f, 60.0f}));
    // Play goes on from the start.
    ClickPiece(*game, "Ball9");
    Roll(*game, 3);
    EXPECT_EQ(Cell(*Piece(*game, "Ball9")), "5,1");
}

TEST_F(RollingBallsTest, SkipPutsTheBallsOnTheirFinishPoints) {
    auto game = Board();
    ASSERT_TRUE(game);
    ClickPiece(*game, "Ball17");
    Click(Middle(*Piece(*game, "MoveButton_Down")));
    // The skip comes right after the arrow click, without waiting for Ball17 to arrive, so it has
    // to end that roll as well as place both balls.
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsRolling());
    EXPECT_EQ(Piece(*game, "Ball9")->GetPosition(), (vec2{150.0f, 30.0f}));
    EXPECT_EQ(Piece(*game, "Ball17")->GetPosition(), (vec2{150.0f, 90.0f}));
    EXPECT_EQ(Arrows(*game), "");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(RollingBallsTest, ASavedGamePlaysOnToTheFinish) {
    auto game = Board();
    ASSERT_TRUE(game);
    ClickPiece(*game, "Ball9");
    Roll(*game, 3);
    // Enter calls Start on the loaded game too, so the checks below also show that this start does
    // not put Ball9 back on its first cell.
    auto again = Enter(SaveLeaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_EQ(Cell(*Piece(*again, "Ball9")), "5,1");
    EXPECT_EQ(Piece(*again, "Ball9")->GetPosition(), (vec2{150.0f, 30.0f}));
    ClickPiece(*again, "Ball17");
    Roll(*again, 1);
    Roll(*again, 3);
    // Only Ball17 was rolled after loading, so the finish depends on Ball9 being counted at its
    // saved cell.
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(RollingBallsTest, ASpeedOfZeroArrivesAtOnce) {
    auto game = Board(0.0f);
    ASSERT_TRUE(game);
    ClickPiece(*game, "Ball9");
    Click(Middle(*Piece(*game, "MoveButton_Right")));
    // No Step follows the click: with a speed of zero the ball is already on its last cell, and
    // the arrows are shown for that cell.
    EXPECT_FALSE(game->IsRolling());
    EXPECT_EQ(Cell(*Piece(*game, "Ball9")), "5,1");
    EXPECT_EQ(Piece(*game, "Ball9")->GetPosition(), (vec2{150.0f, 30.0f}));
    EXPECT_EQ(Arrows(*game), "12");
}

} // namespace
} // namespace MinigameTest
