// The picross on the play fixture: its clue texts and stage texts, a board
// authored in rows (in any order) read into tiles and clue lines, presses
// on the cover that fill tiles, lock completed lines and finish the stage,
// the cross over a locked tile, skipping, Reset, a saved game coming back,
// and boards that break the limits left unbuilt.
#include "../MinigamePlay.h"

#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "minigames/tiles/PicrossMinigame.h"

#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// Builds small picross boards, drives them with clicks at computed positions and stepped time, and
// compares the outcome as short strings. Board authors the scene, Play and then Start bring it to
// life, Press clicks through the cover, and Marks, Texts and the journal report what happened.
// Time has to be stepped between presses on one tile, because a tile ignores presses while it
// animates. The clue and stage text rules are tested on static functions, with no scene. This
// default stage reads as rows XX.., .XX., X..X and an empty last row.
constexpr const char* kStage = "XX..#.XX.#X..X#....";

// The board's size, the tiles and clue labels authored, and the stage.
struct SShape {
    // The limit cases fill these fields by position, so their order matters. The declared size is
    // separate from the authored tiles so that the two can disagree.
    uint32_t width = 4;
    uint32_t height = 4;
    int tileColumns = 4;
    int tileRows = 4;
    // Labels per row clue, then the number of label lines above the board, then the labels in each
    // of those lines.
    int rowLabels = 2;
    int columnLines = 2;
    int columnLabels = 4;
    std::string stage = kStage;
};

class PicrossTest : public MinigamePlay {
public:
    // Board places tiles from these values and Press aims with them, so the two stay aligned. Tile
    // (row 1, column 2) sits at (280, 240) and its press lands at (298, 258).
    static constexpr float kX0 = 200.0f;
    static constexpr float kY0 = 200.0f;
    static constexpr float kCell = 40.0f;

    // The picross "Picross" of the shape: tiles, clue labels and the cover
    // under it, the tiles authored bottom row first and right to left.
    std::shared_ptr<CPicrossMinigame> Board(const SShape& shape = SShape()) {
        auto game = Make<CPicrossMinigame>("CPicrossMinigame", "Picross");
        game->m_boardWidth = shape.width;
        game->m_boardHeight = shape.height;
        auto board = Make<CHierarchyObject2D>("CHierarchyObject2D", "Board", game);
        game->m_board = board;
        // Odd columns sit 9 px lower, so tiles of one row do not share a y and the game has to
        // group them with some tolerance. Press aims 18 px below the row's line, which still hits
        // a shifted tile spanning 9 to 45 px.
        for (int r = shape.tileRows - 1; r >= 0; --r)
            for (int c = shape.tileColumns - 1; c >= 0; --c)
                Piece("Tile" + std::to_string(r) + std::to_string(c), kX0 + kCell * c, kY0 + kCell * r + (c % 2) * 9.0f,
                      36.0f, 36.0f, board);
        // The clues end next to the tiles: with two labels, k = 0 is at x 120 and k = 1 at x 160.
        for (int r = 0; r < shape.tileRows; ++r)
            for (int k = 0; k < shape.rowLabels; ++k)
                Label("Row" + std::to_string(r) + std::to_string(k), kX0 - kCell * (shape.rowLabels - k),
                      kY0 + kCell * r, board);
        for (int k = 0; k < shape.columnLines; ++k)
            for (int c = 0; c < shape.columnLabels; ++c)
                Label("Col" + std::to_string(k) + std::to_string(c), kX0 + kCell * c,
                      kY0 - kCell * (shape.columnLines - k), board);
        // The cover keeps its 4 x 4 cell size whatever the shape, so a press on cell (0, 0)
        // reaches it even where the board stays unbuilt.
        m_cover = Piece<CPanel>("Cover", kX0, kY0, kCell * 4, kCell * 4, game, "CPanel");
        game->m_coverButton = m_cover;
        m_cross = Piece<CWidget>("Cross", 0.0f, 0.0f, 36.0f, 36.0f, game, "CWidget");
        m_cross->SetVisible(false);
        game->m_crossObject = m_cross;
        // Both scenarios last 0.3 s, which is why the tests step 0.4 s after a press.
        game->m_showTileScenario = MakeScenario("ShowTile", game, 0.3f, m_hierarchy);
        game->m_hideTileScenario = MakeScenario("HideTile", game, 0.3f, m_hierarchy);
        // Every stage gets the same text, so the expected marks do not depend on which stage is
        // active.
        for (int32_t i = 0; i < CPicrossMinigame::kStageCount; ++i)
            game->StageDefinition(i) = shape.stage;
        game->m_solvedTileColor = color{0.0f, 1.0f, 0.0f, 1.0f};
        game->m_solvedDisabledTileColor = color{0.2f, 0.2f, 0.2f, 1.0f};
        RecordList(game, "OnFinished");
        RecordList(game, "OnTilePressed");
        return game;
    }
    std::shared_ptr<CLabel> Label(const std::string& name, float x, float y,
                                  const std::shared_ptr<IHierarchyObject>& parent) {
        auto label = Piece<CLabel>(name, x, y, 30.0f, 30.0f, parent, "CLabel");
        // The placeholder tells a label the game blanked, read as [], from one it never touched.
        label->SetCaption("?");
        return label;
    }
    // The press of the cell through the cover.
    void Press(int32_t row, int32_t column) { Click(vec2{kX0 + kCell * column + 18.0f, kY0 + kCell * row + 18.0f}); }
    // The board's marks row by row: X filled, . empty; a locked tile in
    // lower case (x, o).
    static std::string Marks(const CPicrossMinigame& game) {
        // Rows are joined with # as in the stage text, so a result can be read against the stage
        // directly.
        std::string text;
        for (const auto& row : game.GetTiles()) {
            if (!text.empty())
                text += "#";
            for (const auto& tile : row)
                text += tile->IsLocked() ? (tile->IsFilled() ? 'x' : 'o') : (tile->IsFilled() ? 'X' : '.');
        }
        return text;
    }
    static std::string Texts(const std::vector<std::shared_ptr<CLabel>>& line) {
        std::string text;
        for (const auto& label : line)
            text += "[" + label->GetCaption() + "]";
        return text;
    }
    // Every solution cell that is not filled yet pressed, row by row.
    void PressTheSolution(const std::shared_ptr<CPicrossMinigame>& game) {
        for (size_t r = 0; r < game->GetTiles().size(); ++r)
            for (size_t c = 0; c < game->GetTiles()[r].size(); ++c) {
                const auto& tile = game->GetTiles()[r][c];
                // Inequality also picks a wrongly filled tile, and pressing it empties it again.
                if (tile->m_solution != tile->IsFilled()) {
                    Press(static_cast<int32_t>(r), static_cast<int32_t>(c));
                    Step(0.4f);
                }
            }
    }

    std::shared_ptr<CPanel> m_cover;
    std::shared_ptr<CWidget> m_cross;
};

TEST_F(PicrossTest, CluesCountTheRunsFromTheEndAndStagesReadTheirRowMarks) {
    // Runs fill the labels from the last one back: spare labels in front stay blank and runs that
    // do not fit are dropped from the front. XX.XXX.X has runs 2, 3, 1, so two labels show 3 and
    // 1. An empty line shows a single 0.
    const struct {
        const char* line;
        size_t labels;
        std::vector<std::string> texts;
    } clues[] = {
        {"XX.XXX.X", 4, {"", "2", "3", "1"}},
        {"XX.XXX.X", 2, {"3", "1"}},
        {"....", 3, {"", "", "0"}},
        {"XXXX", 2, {"", "4"}},
        {"X..X", 1, {"1"}},
        {"X", 0, {}},
    };
    for (const auto& c : clues) {
        std::vector<bool> line;
        for (const char* p = c.line; *p; ++p)
            line.push_back(*p == 'X');
        EXPECT_EQ(CPicrossMinigame::ClueTexts(line, c.labels), c.texts) << c.line << " " << c.labels;
    }
    using Rows = std::vector<std::vector<bool>>;
    const Rows two = {{true, true}, {false, false}};
    // A row ends at #, at a real newline or at a backslash followed by n. Either case of X fills a
    // cell and other characters leave it empty, so "O1 " gives three empty cells. A trailing #
    // adds an empty row.
    const struct {
        const char* definition;
        Rows rows;
    } stages[] = {
        {"XX#..", two},       {"XX\\n..", two}, {"XX\n..", two}, {"xX#O1 ", {{true, true}, {false, false, false}}},
        {"X#", {{true}, {}}},
    };
    for (const auto& s : stages)
        EXPECT_EQ(CPicrossMinigame::ParseStage(s.definition), s.rows) << s.definition;
}

TEST_F(PicrossTest, PressesFillTheStageLinesLockAsTheyMatchAndTheLastFinishes) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    TakeJournal();
    ASSERT_TRUE(game->IsBoardInitialized());
    // Authored in any order, read in rows; the all-empty last row is done
    // at once.
    EXPECT_EQ(game->GetTiles()[1][2]->GetOwner()->GetName(), "Tile12");
    EXPECT_EQ(Marks(*game), "....#....#....#oooo");
    EXPECT_EQ(Texts(game->GetRowClues()[0]), "[][2]");
    EXPECT_EQ(Texts(game->GetRowClues()[2]), "[1][1]");
    EXPECT_EQ(Texts(game->GetRowClues()[3]), "[][0]");
    // Column clues are indexed by label line first and column second, the reverse of row clues.
    // Column 0 holds X.X. and so reads 1,1, while column 1 holds XX.. and leaves its upper label
    // blank.
    std::string columns;
    for (uint32_t c = 0; c < 4; ++c)
        columns +=
            "[" + game->GetColumnClues()[0][c]->GetCaption() + "," + game->GetColumnClues()[1][c]->GetCaption() + "]";
    EXPECT_EQ(columns, "[1,1][,2][,1][,1]");
    // A completed line hides its clue, while the open row 0 still shows its own.
    EXPECT_FALSE(game->GetRowClues()[3][1]->IsVisibleFlagSet());
    EXPECT_TRUE(game->GetRowClues()[0][1]->IsVisibleFlagSet());

    // A wrong mark first, taken back; a press while the tile animates does
    // nothing.
    Press(0, 3);
    Press(0, 3);
    EXPECT_EQ(Marks(*game), "...X#....#....#oooo");
    Step(0.4f);
    Press(0, 3);
    Step(0.4f);
    EXPECT_EQ(Marks(*game), "....#....#....#oooo");
    // Three presses leave two entries, since the one made during the animation raises no event.
    EXPECT_EQ(TakeJournal(), (Strings{"Picross OnTilePressed", "Picross OnTilePressed"}));

    Press(0, 0);
    Step(0.4f);
    Press(0, 1);
    Step(0.4f);
    // Row 0 matches and locks.
    EXPECT_EQ(Marks(*game), "xxoo#....#....#oooo");
    EXPECT_FALSE(game->GetRowClues()[0][1]->IsVisibleFlagSet());
    // Locking colours filled tiles with the solved colour and empty ones with the disabled colour.
    EXPECT_EQ(game->GetTiles()[0][0]->GetOwner()->GetColor(), (color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(game->GetTiles()[0][2]->GetOwner()->GetColor(), (color{0.2f, 0.2f, 0.2f, 1.0f}));
    // A press on a locked tile flashes the cross over it and changes nothing.
    Press(0, 1);
    EXPECT_TRUE(m_cross->IsVisibleFlagSet());
    EXPECT_EQ(m_cross->GetWorldPosition(), game->GetTiles()[0][1]->GetPosition());
    Step(2.0f);
    EXPECT_FALSE(m_cross->IsVisibleFlagSet());
    EXPECT_EQ(Marks(*game), "xxoo#....#....#oooo");

    TakeJournal();
    PressTheSolution(game);
    Step(0.2f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Marks(*game), "xxoo#oxxo#xoox#oooo");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_EQ(game->m_activeStageNo, 1);
}

TEST_F(PicrossTest, SkipShowsTheStageAndFinishesAfterTheAnimationsAndResetEmptiesTheBoard) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    Press(1, 1);
    Step(0.4f);
    game->Reset();
    Step(0.4f);
    // Reset leaves even the all-empty last row unlocked with its clue showing, whereas Start had
    // locked it at once.
    EXPECT_EQ(Marks(*game), "....#....#....#....");
    EXPECT_TRUE(game->GetRowClues()[3][1]->IsVisibleFlagSet());

    game->Skip();
    // Skip only starts the tile animations here; the finish comes once they have run out, within
    // the 0.5 s step.
    EXPECT_FALSE(game->IsFinished());
    EXPECT_TRUE(game->GetTiles()[0][0]->IsAnimating());
    Step(0.5f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Marks(*game), "xxoo#oxxo#xoox#oooo");
}

TEST_F(PicrossTest, ASavedGameKeepsItsMarksAndPlaysOnToTheFinish) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    Press(0, 0);
    Step(0.4f);
    Press(0, 1);
    Step(0.4f);
    // Row 1 is .XX., so this mark is wrong. The save then holds a locked row, an open wrong mark
    // and untouched cells together.
    Press(1, 3);
    Step(0.4f);
    const std::string played = Marks(*game);
    ASSERT_EQ(played, "xxoo#...X#....#oooo");

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CPicrossMinigame>(loaded->GetRoot()->FindChild("Picross"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsActive());
    EXPECT_TRUE(again->m_initBoardOnLocEnter);
    Play(loaded);
    // Start is not called on the loaded game; OnEnter sets up the board, and the marks are
    // compared after it.
    again->OnEnter();
    ASSERT_TRUE(again->IsBoardInitialized());
    EXPECT_EQ(Marks(*again), played);
    EXPECT_EQ(Texts(again->GetRowClues()[2]), "[1][1]");
    TakeJournal();
    // The cover's connection came back with the game.
    Press(1, 3);
    Step(0.4f);
    EXPECT_EQ(Marks(*again), "xxoo#....#....#oooo");
    PressTheSolution(again);
    Step(0.2f);
    EXPECT_TRUE(again->IsFinished());
}

TEST_F(PicrossTest, ABoardBreakingTheLimitsStaysUnbuiltAndPressesDoNothing) {
    const struct {
        const char* what;
        SShape shape;
    } cases[] = {
        {"a single row", {4, 1, 4, 1, 2, 2, 4, "XX.."}},
        {"a single column", {1, 4, 1, 4, 2, 2, 1, "X#X#X#X"}},
        {"a row short of tiles", {4, 4, 3, 4, 2, 2, 4, kStage}},
        {"too few rows of tiles", {4, 4, 4, 3, 2, 2, 4, "XX"}},
        {"a column line short of labels", {4, 4, 4, 4, 2, 2, 3, kStage}},
        {"no row clues", {4, 4, 4, 4, 0, 2, 4, kStage}},
        {"a stage row past the board", {4, 4, 4, 4, 2, 2, 4, "XX..X"}},
        {"a stage past the last row", {4, 4, 4, 4, 2, 2, 4, "#####X"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new hierarchy for each case keeps the previous case's objects out of the way of the
        // click.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board(c.shape);
        Play(m_hierarchy);
        game->Start();
        EXPECT_FALSE(game->IsBoardInitialized());
        EXPECT_TRUE(game->GetTiles().empty());
        Press(0, 0);
        Step(0.4f);
        // A board without tiles has no unsolved cell left, so this guards against an empty board
        // counting as solved.
        EXPECT_FALSE(game->IsFinished());
    }
}

} // namespace
} // namespace MinigameTest
