// The maze on the play fixture: boards read from text, arrows placed and
// turned by clicks through the input queue, runs sent off by a click on the
// GO button, the way back at double speed with the keys coming back, the
// reset, a saved game with arrows on the board, leaving and entering again,
// the skip and the board bound.
#include "../MinigamePlay.h"

#include "minigames/paths/MazeMinigame.h"

#include <string>
#include <vector>

namespace MinigameTest {
namespace {

constexpr float kSide = 400.0f;

// Right along row 1, down column 2 (an arrow at (2, 1) turns down at once),
// left along row 3 (the arrow at (2, 3) finds down walled and left free) to
// the exit at (0, 3).
const char* const kTwoArrowBoard = "c..\\nxx.\\nf..\\n..x";

class MazeTest : public MinigamePlay {
public:
    // "Game" (kSide square) with its figure, GO button, key and arrow
    // patterns, built from the text.
    void Build(const std::string& text, float moveTime = 0.25f) {
        auto game = Make<CMazeMinigame>("CMazeMinigame", "Game");
        game->SetWidth(kSide);
        game->SetHeight(kSide);
        game->SetNoInput(false);
        game->m_characterMoveTime = moveTime;
        game->m_textureFiles.resize(16);
        for (size_t i = 0; i < game->m_textureFiles.size(); ++i)
            game->m_textureFiles[i] = "wall" + std::to_string(i) + ".png";
        auto character = Piece<CWidget>("Figure", 0, 0, 20, 20, game, "CWidget");
        character->SetNoInput(true);
        auto go = Piece<CWidget>("GO", 700, 500, 80, 40, nullptr, "CWidget");
        auto key = Piece<CWidget>("KeyPattern", -300, -300, 20, 20, nullptr, "CWidget");
        key->SetNoInput(true);
        key->SetVisible(false);
        auto arrow = Piece<CWidget>("ArrowPattern", -300, -300, 20, 20, nullptr, "CWidget");
        arrow->SetNoInput(true);
        arrow->SetVisible(false);
        game->m_character = character;
        game->m_goButton = go;
        game->m_keyPattern = key;
        game->m_arrowPattern = arrow;
        game->m_board = text;
    }
    // The built hierarchy saved and loaded, entered and started.
    std::shared_ptr<CMazeMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CMazeMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        for (const char* event : {"OnFinished", "OnCharacterStop", "OnCharacterReturn", "OnCharacterStartMove",
                                  "OnCharacterMoveRight", "OnCharacterMoveDown", "OnCharacterMoveLeft"})
            RecordList(game, event);
        game->Start();
        return game;
    }
    std::shared_ptr<CMazeMinigame> Board(const std::string& text, float moveTime = 0.25f) {
        Build(text, moveTime);
        return Enter(SaveAndLoad(m_hierarchy));
    }
    static vec2 CellMiddle(const CMazeMinigame& game, int32_t column, int32_t row) {
        const vec2 origin = game.GetCellOrigin(column, row);
        return vec2{origin.x + kSide / static_cast<float>(game.GetColumnCount()) / 2.0f,
                    origin.y + kSide / static_cast<float>(game.GetRowCount()) / 2.0f};
    }
    void ClickCell(const CMazeMinigame& game, int32_t column, int32_t row) { Click(CellMiddle(game, column, row)); }
    void ClickGo() { Click(vec2{740, 520}); }
    std::shared_ptr<CWidget> Figure() const {
        return SceneCast<CWidget>(m_hierarchy->GetRoot()->FindChild("Game")->FindChild("Figure"));
    }
    // The maze's copies of that kind ("Key", "Arrow") under it.
    static int Copies(const CMazeMinigame& game, const std::string& kind) {
        int count = 0;
        const std::string prefix = std::string(CMazeMinigame::kCopyPrefix) + kind + "_";
        for (int i = 0; i < game.GetChildCount(); ++i)
            count += game.GetChild(i)->GetName().rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // The figure stands on the point (to a rounding of the timed move).
    void ExpectAt(const vec2& point) {
        const vec2 at = Figure()->GetPosition();
        EXPECT_NEAR(at.x, point.x, 0.01f);
        EXPECT_NEAR(at.y, point.y, 0.01f);
    }
    // Frames until the run is over (idle or finished).
    void RunOut(const CMazeMinigame& game) {
        for (int i = 0; i < 400 && game.GetRunState() != CMazeMinigame::kIdle; ++i)
            Step(0.1f);
    }
};

TEST_F(MazeTest, BoardTextGivesAnEvenPaddedGrid) {
    struct Case {
        const char* text;
        int32_t columns;
        int32_t rows;
        int32_t startColumn; // -1: none
        int32_t startRow;
        int32_t keys;
    };
    const std::vector<Case> cases = {
        {"c..f", 4, 4, 0, 1, 0},
        // 3 then 5 cells: 6 columns, both rows filled up on the right.
        {"c..\\nk.x.f", 6, 4, 0, 1, 1},
        {"", 2, 4, -1, -1, 0},
        // Unknown characters and a real line break add nothing (no row
        // either); the last start wins.
        {"c?\n.C", 4, 4, 2, 1, 0},
        {".\\n.\\nkK", 2, 6, -1, -1, 2},
    };
    for (const Case& row : cases) {
        Build(row.text);
        auto game = SceneCast<CMazeMinigame>(m_hierarchy->GetRoot()->FindChild("Game"));
        game->ParseBoard();
        EXPECT_EQ(game->GetColumnCount(), row.columns) << row.text;
        EXPECT_EQ(game->GetRowCount(), row.rows) << row.text;
        EXPECT_EQ(game->CountKeys(), row.keys) << row.text;
        std::shared_ptr<CMazeBlock> start = game->GetStartCell();
        EXPECT_EQ(start ? start->column : -1, row.startColumn) << row.text;
        EXPECT_EQ(start ? start->row : -1, row.startRow) << row.text;
        for (int32_t r = 0; r < game->GetRowCount(); ++r)
            EXPECT_TRUE(game->GetBlock(game->GetColumnCount() - 1, r)) << row.text;
        EXPECT_FALSE(game->GetBlock(game->GetColumnCount(), 1));
        EXPECT_FALSE(game->GetBlock(-1, 1));
        m_hierarchy->DeleteObject(game);
        for (const char* name : {"GO", "KeyPattern", "ArrowPattern"})
            m_hierarchy->DeleteObject(m_hierarchy->GetRoot()->FindChild(name));
    }
}

TEST_F(MazeTest, BoardImagesTakeTheWallPatternOfTheirBlock) {
    UseDrawables();
    auto game = Board("x.\\n.x\\n11");
    // 2 columns, 1 + 3 + 2 = 6 rows: three images, one per 2 x 2 block.
    ASSERT_EQ(game->GetBoardImages().size(), 3u);
    // Rows 0/1: walls at (0, 1) only -> 2; rows 2/3: (1, 2), (0, 3), (1, 3)
    // -> 4 + 2 + 1; rows 4/5: none.
    const std::vector<std::string> expected = {"wall2.png", "wall7.png", "wall0.png"};
    for (size_t i = 0; i < expected.size(); ++i) {
        auto image = ImageView(game->GetBoardImages()[i].lock());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetImageName(), expected[i]);
        EXPECT_FLOAT_EQ(image->GetImageWidth(), 2.5f * kSide / 2.0f);
    }
    // A list shorter than the index draws with no name.
    game->m_textureFiles.resize(3);
    EXPECT_EQ(game->GetTextureName(0, 2), "");
    EXPECT_EQ(game->GetTextureName(0, 0), "wall2.png");
}

TEST_F(MazeTest, OneRowBoardIsSolvedByGo) {
    auto game = Board("c..f");
    ASSERT_TRUE(game);
    ExpectAt(game->GetCellPosition(0, 1));
    // A click on the board outside GO starts nothing.
    TakeJournal();
    ClickGo();
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kForward);
    RunOut(*game);
    EXPECT_TRUE(game->IsFinished());
    ExpectAt(game->GetCellPosition(3, 1));
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnCharacterMoveRight"), 3);
    EXPECT_EQ(OnFinishedCount(journal), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnCharacterStartMove"), 1);
}

TEST_F(MazeTest, TwoArrowsPlacedAfterLeavingAndEnteringSolveTheBoard) {
    auto game = Board(kTwoArrowBoard);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetColumnCount(), 4);
    EXPECT_EQ(game->GetRowCount(), 6);
    // Leaving and entering again wires nothing twice.
    game->Stop();
    m_hierarchy->Leave();
    m_hierarchy->Enter();
    game->Start();
    ClickCell(*game, 2, 1);
    ClickCell(*game, 2, 3);
    EXPECT_EQ(Copies(*game, "Arrow"), 2);
    EXPECT_EQ(game->GetBlock(2, 1)->arrowDirection, 1);
    EXPECT_EQ(game->GetBlock(2, 3)->arrowDirection, 2);
    // One click turns an arrow once: down -> left (its down is free, its
    // left too).
    ClickCell(*game, 2, 1);
    EXPECT_EQ(game->GetBlock(2, 1)->arrowDirection, 2);
    ClickCell(*game, 2, 1); // up: (2, 0)
    ClickCell(*game, 2, 1); // right: (3, 1)
    ClickCell(*game, 2, 1); // down again
    EXPECT_EQ(game->GetBlock(2, 1)->arrowDirection, 1);
    // Walls and the exit take no arrow.
    ClickCell(*game, 0, 2);
    ClickCell(*game, 0, 3);
    EXPECT_EQ(Copies(*game, "Arrow"), 2);
    TakeJournal();
    ClickGo();
    // A click and a second GO during the run change nothing.
    ClickCell(*game, 1, 1);
    ClickGo();
    RunOut(*game);
    EXPECT_TRUE(game->IsFinished());
    ExpectAt(game->GetCellPosition(0, 3));
    EXPECT_EQ(Copies(*game, "Arrow"), 0);
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnCharacterMoveDown"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnCharacterMoveLeft"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnCharacterStartMove"), 1);
}

TEST_F(MazeTest, WallSendsTheFigureBackAtDoubleSpeedAndTheKeysReturn) {
    auto game = Board("ckx.f", 1.0f);
    ASSERT_TRUE(game);
    auto key = game->GetBlock(1, 1)->keyObject.lock();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetPosition(), game->GetCellPosition(1, 1));
    TakeJournal();
    ClickGo();
    Step(1.15f);
    ExpectAt(game->GetCellPosition(1, 1));
    Step(0.2f);
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kBack);
    EXPECT_EQ(game->GetKeysPicked(), 1);
    // Half the time per cell on the way back.
    Step(0.6f);
    ExpectAt(game->GetCellPosition(0, 1));
    RunOut(*game);
    Step(0.3f);
    EXPECT_FALSE(game->IsFinished());
    EXPECT_TRUE(game->GetPath().empty());
    EXPECT_EQ(game->GetBlock(1, 1)->keyObject.lock(), key);
    EXPECT_TRUE(key->IsVisibleInHierarchy());
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnCharacterReturn"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnCharacterStop"), 1);
}

TEST_F(MazeTest, LeavingMidRunForgetsTheWalkedPath) {
    auto game = Board("c..x", 1.0f);
    ASSERT_TRUE(game);
    ClickGo();
    Step(1.55f);
    EXPECT_EQ(game->GetPath().size(), 2u);
    game->Stop();
    m_hierarchy->Leave();
    m_hierarchy->Enter();
    game->Start();
    EXPECT_TRUE(game->GetPath().empty());
    ExpectAt(game->GetCellPosition(0, 1));
    // The next run walks out two cells and back two, to the start.
    ClickGo();
    RunOut(*game);
    ExpectAt(game->GetCellPosition(0, 1));
    EXPECT_TRUE(game->GetPath().empty());
}

TEST_F(MazeTest, ExitWithAKeyMissingSendsTheFigureBack) {
    // The key lies below the way; an arrow on the start goes down past it
    // only when turned there, so a straight run reaches the exit without it.
    auto game = Board("c..f\\nk...");
    ASSERT_TRUE(game);
    ClickGo();
    Step(1.0f);
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kBack);
    RunOut(*game);
    EXPECT_FALSE(game->IsFinished());
    ExpectAt(game->GetCellPosition(0, 1));
}

TEST_F(MazeTest, ResetClearsTheArrowsAndTheKeysAndEnteringShowsTheKeysAgain) {
    auto game = Board(kTwoArrowBoard + std::string("k"));
    ASSERT_TRUE(game);
    ClickCell(*game, 2, 1);
    ClickCell(*game, 1, 1);
    EXPECT_EQ(Copies(*game, "Arrow"), 2);
    EXPECT_EQ(Copies(*game, "Key"), 1);
    game->Reset();
    EXPECT_EQ(Copies(*game, "Arrow"), 0);
    EXPECT_EQ(Copies(*game, "Key"), 0);
    EXPECT_FALSE(game->GetBlock(3, 4)->keyObject.lock());
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kIdle);
    // The next visit sets the board up afresh, keys and all.
    m_hierarchy->Leave();
    m_hierarchy->Enter();
    EXPECT_EQ(Copies(*game, "Key"), 1);
    EXPECT_TRUE(game->GetBlock(3, 4)->keyObject.lock());
}

// A key pattern that would copy a maze into itself: the maze itself, or a
// maze whose pattern is its own parent or itself. Each copy would be a maze
// that copies again as it is entered; such a pattern is refused with a log
// line, from the authored map and from a save.
TEST_F(MazeTest, KeyPatternHoldingTheMazeIsRefused) {
    enum EPattern { Itself, Parent, SelfCopyingMaze };
    for (EPattern pattern : {Itself, Parent, SelfCopyingMaze}) {
        SCOPED_TRACE(pattern);
        PlayFresh();
        Build("c.kf");
        auto game = SceneCast<CMazeMinigame>(m_hierarchy->GetRoot()->FindChild("Game"));
        ASSERT_TRUE(game);
        if (pattern == Itself) {
            game->m_keyPattern = game;
        } else if (pattern == Parent) {
            auto holder = Piece<CWidget>("Holder", 0, 0, 10, 10, nullptr, "CWidget");
            auto inner = Make<CMazeMinigame>("CMazeMinigame", "Inner", holder);
            inner->m_board = "ck";
            inner->m_keyPattern = holder;
            game->m_keyPattern = holder;
        } else {
            auto other = Make<CMazeMinigame>("CMazeMinigame", "Other");
            other->m_board = "ck";
            other->m_keyPattern = other;
            game->m_keyPattern = other;
        }
        for (bool saved : {false, true}) {
            ScopedLogCapture log;
            auto entered = Enter(saved ? SaveAndLoad(m_hierarchy) : m_hierarchy);
            ASSERT_TRUE(entered);
            EXPECT_NE(log.Text().find("is refused as a pattern"), std::string::npos) << log.Text();
            // A pattern that holds the game is no key at all (the key cell
            // still counts, so the exit sends the figure back); another
            // maze is copied as a key, but the copy's own pattern, which
            // holds it, is refused.
            const bool keyShown = pattern != Itself;
            EXPECT_EQ(Copies(*entered, "Key"), keyShown ? 1 : 0);
            ClickGo();
            RunOut(*entered);
            EXPECT_EQ(entered->IsFinished(), keyShown);
            m_hierarchy->Leave();
        }
    }
}

TEST_F(MazeTest, SavedWithArrowsComesBackAsSetUpAndIsSolved) {
    // The two-arrow board with a key on the first arrow's cell.
    auto game = Board("c.k\\nxx.\\nf..\\n..x", 1.0f);
    ASSERT_TRUE(game);
    ClickCell(*game, 2, 1);
    ClickCell(*game, 2, 3);
    // Halfway along the first cell of a run.
    ClickGo();
    Step(0.5f);
    EXPECT_EQ(Copies(*game, "Arrow"), 2);
    auto loaded = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Copies(*loaded, "Arrow"), 0);
    EXPECT_EQ(Copies(*loaded, "Key"), 1);
    EXPECT_TRUE(loaded->GetBlock(2, 1)->keyObject.lock());
    EXPECT_TRUE(loaded->GetPath().empty());
    EXPECT_EQ(loaded->GetRunState(), CMazeMinigame::kIdle);
    ExpectAt(loaded->GetCellPosition(0, 1));
    ClickCell(*loaded, 2, 1);
    ClickCell(*loaded, 2, 3);
    TakeJournal();
    ClickGo();
    RunOut(*loaded);
    EXPECT_TRUE(loaded->IsFinished());
    EXPECT_EQ(loaded->GetKeysPicked(), 1);
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(MazeTest, SkipFinishes) {
    auto game = Board(kTwoArrowBoard);
    ASSERT_TRUE(game);
    ClickCell(*game, 2, 1);
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(MazeTest, ArrowTurnsSkipBlockedDirections) {
    // (1, 2) is walled in on all four sides: one click turns it full round.
    auto game = Board("cx\\nx.x\\n.x");
    ASSERT_TRUE(game);
    ClickCell(*game, 1, 2);
    auto arrow = game->GetBlock(1, 2)->arrowObject.lock();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(game->GetBlock(1, 2)->arrowDirection, 0);
    EXPECT_NEAR(arrow->GetRotation(), 4 * 1.5707964f, 1e-5f);
    // The start cell: right walled, down walled, left off the grid: up.
    ClickCell(*game, 0, 1);
    EXPECT_EQ(game->GetBlock(0, 1)->arrowDirection, 3);
}

TEST_F(MazeTest, NoStartCellAndOversizedBoardsStartNothing) {
    auto game = Board("..f");
    ASSERT_TRUE(game);
    ClickGo();
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kIdle);
    Step(0.5f);
    EXPECT_FALSE(game->IsFinished());
    // A board over the bound is refused whole.
    ASSERT_TRUE(SetTextProperty(game, "Board", "c" + std::string(5000, '.')));
    EXPECT_EQ(game->GetRowCount(), 0);
    std::string tall = "c";
    for (int i = 0; i < 1100; ++i)
        tall += "\\n...";
    ASSERT_TRUE(SetTextProperty(game, "Board", tall));
    EXPECT_EQ(game->GetRowCount(), 0);
    ClickGo();
    EXPECT_EQ(game->GetRunState(), CMazeMinigame::kIdle);
    ASSERT_TRUE(SetTextProperty(game, "Board", "c.f"));
    EXPECT_EQ(game->GetRowCount(), 4);
}

} // namespace
} // namespace MinigameTest
