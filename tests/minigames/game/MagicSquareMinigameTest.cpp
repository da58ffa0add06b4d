// The magic-square mini-game on the grid play fixture: a 150 x 150 board at
// (100, 100) (three 50-pixel cells a side) with 40-pixel number tiles,
// written out and read back so that it is built as a loaded board is. The
// layout, the lines and their actions are read directly; drags and grabs go
// through the real input; the entry's shuffle, skip, a reloaded game, the
// line actions' single runs and the editor's preview follow.
#include "../GridPlay.h"

#include "minigames/game/MagicSquareMinigame.h"

#include <functional>
#include <numeric>

namespace MinigameTest {
namespace {

constexpr float kSquareSide = 150.0f;

class MagicSquareTest : public GridPlay {
public:
    // Records the screen messages, the cells' texts and the lines.
    class TSquareOverlay final : public TStubGfxRenderer {
    public:
        void DrawDebugText(const std::string& text, const color& colour, uint16_t, uint16_t) override {
            messages.push_back({vec2{}, text, colour});
        }
        void DrawDebugItem(const vec2& position, const std::string& text, const color& colour) override {
            texts.push_back({position, text, colour});
        }
        void AddDebugLine(const vec2& from, const vec2& to, const color& colour) override {
            lines.push_back({from, to, colour});
        }
        std::vector<SOverlayText> messages, texts;
        std::vector<SOverlayLine> lines;
    };

    // A board "Square" of the layout with tiles "N<value>" in child order,
    // magic number 15, sounds "insert" and "remove"; edit may change it
    // before it is saved and loaded back. In the editor it is not reloaded.
    void Board(const std::string& layout, uint32_t size, const std::vector<int32_t>& values,
               const std::function<void(MagicSquareTest&)>& edit = nullptr, bool editor = false) {
        m_hierarchy = NewHierarchy(editor);
        m_hierarchy->SetProject(m_project);
        auto board = Make<CMagicSquareMinigame>("CMagicSquareMinigame", "Square");
        ASSERT_TRUE(board);
        m_game = board;
        board->SetNoInput(true);
        board->SetPosition(vec2{kOrigin, kOrigin});
        board->SetWidth(kSquareSide);
        board->SetHeight(kSquareSide);
        board->m_size = size;
        board->m_magicNumber = 15;
        board->m_boardLayout = layout;
        board->m_insertSound = "insert";
        board->m_removeSound = "remove";
        for (size_t i = 0; i < values.size(); ++i) {
            std::string name = "N" + std::to_string(values[i]);
            if (board->FindChild(name))
                name += "_" + std::to_string(i);
            auto tile = Piece<CMagicSquareMGElement>(name, 0, 400, 40, 40, board, "CMagicSquareMGElement");
            tile->m_value = values[i];
        }
        if (edit)
            edit(*this);
        if (!editor) {
            Play(SaveAndLoad(m_hierarchy));
            m_game = SceneCast<CMagicSquareMinigame>(m_hierarchy->GetRoot()->FindChild("Square"));
            ASSERT_TRUE(m_game);
            RecordList(m_game, "Element Inserted");
            RecordList(m_game, "Element Removed");
        }
    }
    // The usual play board: a fixed 5 in the middle, eight tiles; the child
    // order 7 2 6 / 9 5 1 / 4 3 8 has only its first row and the middle
    // row correct, and exchanging 7 and 2 solves it.
    void PlayBoard(const std::function<void(MagicSquareTest&)>& edit = nullptr) {
        Board("x,x,x,x,5,x,x,x,x", 3, {7, 2, 6, 9, 1, 4, 3, 8}, edit);
    }
    // A line action "<name>" under the board whose "OnTrigger" notes
    // "OnTrigger_<name>" (a note that a saved game keeps).
    std::shared_ptr<CMagicSquareCustomAction> Action(const std::string& name) {
        auto action = Make<CMagicSquareCustomAction>("CMagicSquareCustomAction", name, m_game);
        Make("TNoteAction", "OnTrigger_" + name, action);
        return action;
    }
    // Created actions C0.. and broken actions B0.. for the first lines.
    void LineActions(uint32_t lines) {
        for (uint32_t k = 0; k < lines; ++k) {
            m_game->m_lineCreated.push_back(Action("C" + std::to_string(k)));
            m_game->m_lineBroken.push_back(Action("B" + std::to_string(k)));
        }
    }
    std::shared_ptr<CMagicSquareMGElement> Tile(const std::string& name) const {
        return SceneCast<CMagicSquareMGElement>(m_game->FindChild(name));
    }
    // "Current state " as text, "-" for an empty cell.
    std::string State() const {
        std::string text;
        for (int32_t value : m_game->m_currentState)
            text += (text.empty() ? "" : ",") +
                    (value == CMagicSquareMinigame::kEmptyCell ? std::string("-") : std::to_string(value));
        return text;
    }
    // "Elements positions" as tile names, "-" for none.
    std::string Positions() const {
        std::string text;
        for (const auto& entry : m_game->m_positions) {
            auto tile = entry.lock();
            text += (text.empty() ? "" : " ") + (tile ? tile->GetName() : std::string("-"));
        }
        return text;
    }
    // The world point of a cell's centre.
    static vec2 CellAt(uint32_t cell) { return At(cell % 3, cell / 3); }
    // The lines that contain the word, of the journal (taken) or the given
    // lines.
    static Strings Only(const std::string& word) { return Only(word, TakeJournal()); }
    // The sounds and the board's events of the journal (taken).
    static Strings Heard() {
        Strings kept;
        for (const std::string& line : TakeJournal())
            if (line.rfind("sound ", 0) == 0 || line.find("Square Element") == 0)
                kept.push_back(line);
        return kept;
    }
    static Strings Only(const std::string& word, const Strings& lines) {
        Strings kept;
        for (const std::string& line : lines)
            if (line.find(word) != std::string::npos)
                kept.push_back(line);
        return kept;
    }
    void StartGame() {
        m_game->Start();
        ASSERT_TRUE(m_game->IsActive());
        TakeJournal();
    }
    bool AnyFlying() const {
        for (const auto& tile : m_game->CollectTiles())
            if (tile->IsMotionRunning())
                return true;
        return false;
    }

    std::shared_ptr<CMagicSquareMinigame> m_game;
};

TEST_F(MagicSquareTest, TheLayoutGivesFixedNumbersAndTileCellsFilledInChildOrder) {
    const struct {
        const char* layout;
        uint32_t size;
        std::vector<int32_t> tiles;
        std::string state;
        std::string positions;
        bool valid;
        int32_t tileCells;
    } cases[] = {
        {"x,5,x,10,x,x,2,x,8", 3, {1, 3, 4, 6, 7}, "1,5,3,10,4,6,2,7,8", "N1 - N3 - N4 N6 - N7 -", true, 5},
        // Trimmed to three fields: invalid, yet cells 0 and 2 take tiles and
        // the cells without a field take the next ones.
        {" x , 5 , x ", 3, {1, 3, 4, 6, 7}, "1,5,3,4,6,7,-,-,-", "N1 - N3 N4 N6 N7 - - -", false, 2},
        {"X,x,x,x,x,x,x,x,x", 3, {1, 2, 3, 4, 5, 6, 7, 8}, "0,1,2,3,4,5,6,7,8", "- N1 N2 N3 N4 N5 N6 N7 N8", true, 8},
        {"", 3, {1, 2}, "", "", false, 0},
        {"x,x,x,x", 2, {4}, "4,-,-,-", "N4 - - -", true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        Board(c.layout, c.size, c.tiles);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Positions(), c.positions);
        EXPECT_EQ(m_game->IsLayoutValid(), c.valid);
        EXPECT_EQ(m_game->GetTileCellCount(), c.tileCells);
        for (size_t i = 0; i < m_game->m_positions.size(); ++i)
            if (auto tile = m_game->m_positions[i].lock()) {
                EXPECT_EQ(tile->GetPosition(), m_game->GetCellCenter(static_cast<uint32_t>(i))) << i;
                EXPECT_TRUE(tile->IsPivotInCenter());
            }
    }
}

TEST_F(MagicSquareTest, LinesAreRowsColumnsAndTheTwoDiagonalsAndOnlyChangesRunTheirActions) {
    Board("x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x", 4, {});
    EXPECT_EQ(m_game->GetLineCount(), 10u);
    EXPECT_EQ(m_game->LineCells(1), (std::vector<uint32_t>{4, 5, 6, 7}));
    EXPECT_EQ(m_game->LineCells(5), (std::vector<uint32_t>{1, 5, 9, 13}));
    EXPECT_EQ(m_game->LineCells(8), (std::vector<uint32_t>{0, 5, 10, 15}));
    EXPECT_EQ(m_game->LineCells(9), (std::vector<uint32_t>{12, 9, 6, 3}));

    // A solved square of fixed numbers; the actions only for the rows.
    Board("2,7,6,9,5,1,4,3,8", 3, {}, [](MagicSquareTest& t) { t.LineActions(3); });
    const Strings everyRowCreated{"OnTrigger_C0", "OnTrigger_C1", "OnTrigger_C2"};
    EXPECT_EQ(Only("OnTrigger"), everyRowCreated) << "the load's pass; no entries for the other lines";
    EXPECT_TRUE(m_game->AreAllLinesCorrect());
    m_game->CheckLines(false);
    EXPECT_EQ(Only("OnTrigger"), Strings{}) << "nothing changed";
    m_game->CheckLines(true);
    EXPECT_EQ(Only("OnTrigger"), everyRowCreated);
    m_game->m_currentState[3] = 8;
    m_game->CheckLines(false);
    EXPECT_EQ(Only("OnTrigger"), Strings{"OnTrigger_B1"}) << "row 1 broke; column 0 has no action";
    EXPECT_FALSE(m_game->GetLineStates()[3]);
    m_game->CheckLines(true);
    EXPECT_EQ(Only("OnTrigger"), (Strings{"OnTrigger_C0", "OnTrigger_B1", "OnTrigger_C2"}));
    m_game->m_currentState[3] = CMagicSquareMinigame::kEmptyCell;
    EXPECT_EQ(m_game->LineSum(1), CMagicSquareMinigame::kEmptyCell + 6);

    // The cell geometry: 0 lies outside, the far edge is past the last cell.
    const struct {
        float at;
        int32_t cell;
    } points[] = {{0.0f, -1}, {-5.0f, -1}, {0.1f, 0}, {49.9f, 0}, {50.0f, 1}, {149.9f, 2}, {150.0f, 3}};
    for (const auto& p : points) {
        EXPECT_EQ(m_game->ColumnAt(p.at), p.cell) << p.at;
        EXPECT_EQ(m_game->RowAt(p.at), p.cell) << p.at;
    }
    EXPECT_EQ(m_game->GetCellCenter(5), (vec2{125.0f, 75.0f}));
}

TEST_F(MagicSquareTest, ReleasesFlyHomeSwapOrHandTheDisplacedTileOver) {
    struct Case {
        const char* what;
        std::function<void(MagicSquareTest&)> act;
        std::string stateAtDrop;
        std::string positions;
        Strings atDrop; // sounds and events of the pick-up and the drop
        Strings landed; // those of the landings
        std::string state;
    };
    using T = MagicSquareTest;
    const Strings picked{"sound remove", "Square Element Removed"};
    const Strings landing{"sound insert", "Square Element Inserted"};
    const Case cases[] = {
        {"over its own cell", [](T& t) { t.DragOut(CellAt(0), CellAt(0)); }, "7,2,6,9,5,1,4,3,8",
         "N7 N2 N6 N9 - N1 N4 N3 N8", picked, landing, "7,2,6,9,5,1,4,3,8"},
        {"over the fixed cell", [](T& t) { t.DragOut(CellAt(0), CellAt(4)); }, "7,2,6,9,5,1,4,3,8",
         "N7 N2 N6 N9 - N1 N4 N3 N8", picked, landing, "7,2,6,9,5,1,4,3,8"},
        {"outside the board",
         [](T& t) {
             t.DragOut(CellAt(0), vec2{400, 400});
         },
         "7,2,6,9,5,1,4,3,8", "N7 N2 N6 N9 - N1 N4 N3 N8", picked, landing, "7,2,6,9,5,1,4,3,8"},
        {"dragged onto a tile",
         [](T& t) { t.DragOut(CellAt(2), CellAt(8)); },
         "7,2,8,9,5,1,4,3,6",
         "N7 N2 N8 N9 - N1 N4 N3 N6",
         picked,
         {"sound insert", "Square Element Inserted", "sound insert", "Square Element Inserted"},
         "7,2,8,9,5,1,4,3,6"},
        // The grab's second click puts 9 down on 4, whose cell it takes; 4
        // goes into the player's hand without a pick-up of its own, and its
        // new cell stays empty until it is put down (there, at home).
        {"grabbed onto a tile", [](T& t) { t.Grab(CellAt(3), CellAt(6)); }, "7,2,6,-,5,1,9,3,8",
         "N7 N2 N6 N4 - N1 N9 N3 N8", picked, landing, "7,2,6,-,5,1,9,3,8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayBoard();
        StartGame();
        c.act(*this);
        EXPECT_EQ(State(), c.stateAtDrop) << "values change at once";
        EXPECT_EQ(Positions(), c.positions);
        EXPECT_EQ(Heard(), c.atDrop);
        Step(1.0f);
        EXPECT_FALSE(AnyFlying());
        EXPECT_EQ(Heard(), c.landed);
        EXPECT_EQ(State(), c.state);
        for (size_t i = 0; i < m_game->m_positions.size(); ++i)
            if (auto tile = m_game->m_positions[i].lock(); tile && !tile->IsHeld() && tile->GetName() != "N4") {
                EXPECT_EQ(tile->GetPosition(), m_game->GetCellCenter(static_cast<uint32_t>(i))) << tile->GetName();
            }
        EXPECT_FALSE(m_game->IsFinished());
    }
    // The tile handed over follows the pointer; put down on its new cell it
    // flies there and fills it.
    auto four = Tile("N4");
    const vec2 before = four->GetPosition();
    MoveTo(vec2{CellAt(6).x + 200, CellAt(6).y + 100});
    EXPECT_EQ(four->GetPosition(), (vec2{before.x + 200, before.y + 100})) << "carried";
    Click(CellAt(3));
    Step(1.0f);
    EXPECT_EQ(State(), "7,2,6,4,5,1,9,3,8");
    EXPECT_EQ(four->GetPosition(), m_game->GetCellCenter(3));
    EXPECT_EQ(Heard(), (Strings{"sound insert", "Square Element Inserted"}));
}

TEST_F(MagicSquareTest, LineActionsFollowAPickUpAndTheLastGoodSwapFinishesWhileTilesFly) {
    PlayBoard([](MagicSquareTest& t) {
        t.m_game->m_lineCreated.push_back(t.Action("C0"));
        t.m_game->m_lineBroken.push_back(t.Action("B0"));
        t.m_game->m_removeSound.clear();
    });
    StartGame();
    // 7 taken from the correct first row and put back.
    DragOut(CellAt(0), vec2{400, 400});
    const Strings journal = TakeJournal();
    EXPECT_EQ(Only("Square", journal), Strings{"Square Element Removed"}) << "no remove sound, the event all the same";
    EXPECT_EQ(Only("sound", journal), Strings{});
    EXPECT_EQ(Only("OnTrigger", journal), (Strings{"OnTrigger_B0", "OnTrigger_C0"}))
        << "broken at the pick-up, made again as it is sent home";
    Step(1.0f);
    EXPECT_EQ(Only("OnTrigger"), Strings{});
    m_game->Update(0.0f);
    EXPECT_FALSE(m_game->IsFinished());

    DragOut(CellAt(0), CellAt(1));
    EXPECT_EQ(Only("OnTrigger"), (Strings{"OnTrigger_B0", "OnTrigger_C0"}))
        << "broken at the pick-up, made at the drop";
    EXPECT_TRUE(m_game->AreAllLinesCorrect());
    EXPECT_FALSE(m_game->IsFinished());
    Step(0.1f);
    EXPECT_TRUE(m_game->IsFinished()) << "on the next frame";
    EXPECT_TRUE(AnyFlying());
    std::set<int32_t> kinds;
    Tile("N7")->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty()) << "a finished board's tiles take nothing";
}

// A tile's number (a 2-D child) is raised with the tile while it is held
// and while it flies, so the carried tile is drawn with its number on it,
// and comes down with it after the landing.
TEST_F(MagicSquareTest, ATilesNumberRisesAndFallsWithTheTile) {
    PlayBoard([](MagicSquareTest& t) { t.Make<CHierarchyObject2D>("CHierarchyObject2D", "Number", t.Tile("N9")); });
    StartGame();
    auto number = SceneCast<CHierarchyObject2D>(Tile("N9")->FindChild("Number"));
    ASSERT_NE(number, nullptr);
    Step(0.1f);
    EXPECT_EQ(number->GetLayer(), CMagicSquareMGElement::kRestLayer);
    Click(CellAt(3));
    Step(0.1f);
    ASSERT_TRUE(Tile("N9")->IsHeld());
    EXPECT_EQ(number->GetLayer(), CMagicSquareMGElement::kRaisedLayer) << "held";
    MoveTo(CellAt(0));
    Click(CellAt(0));
    Step(0.1f);
    EXPECT_EQ(number->GetLayer(), CMagicSquareMGElement::kRaisedLayer) << "flying";
    Step(1.0f);
    EXPECT_EQ(number->GetLayer(), CMagicSquareMGElement::kRestLayer) << "landed";
}

TEST_F(MagicSquareTest, TilesTakeGesturesOnlyWhileTheBoardRunsAndAnEmptyInsertSoundRunsNoInsertEvent) {
    PlayBoard([](MagicSquareTest& t) { t.m_game->m_insertSound.clear(); });
    std::set<int32_t> kinds;
    Tile("N7")->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty()) << "before the start";
    StartGame();
    Tile("N7")->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP, GESTURE_DRAG, GESTURE_GRAB}));
    DragOut(CellAt(2), CellAt(8));
    Step(0.1f);
    EXPECT_EQ(Tile("N6")->GetLayer(), CMagicSquareMGElement::kRaisedLayer) << "while it flies";
    Step(1.0f);
    EXPECT_EQ(Tile("N6")->GetLayer(), CMagicSquareMGElement::kRestLayer);
    EXPECT_EQ(Only("Square"), Strings{"Square Element Removed"}) << "no landing event without an insert sound";
    // A grab ended with the right button sends the tile home.
    Click(CellAt(3));
    EXPECT_EQ(State(), "7,2,8,-,5,1,4,3,6");
    MoveTo(CellAt(6));
    m_input->GetQueue()->OnButtonDown(CellAt(6), 1, 0);
    Frame();
    m_input->GetQueue()->OnButtonUp(CellAt(6), 1, 0);
    Frame();
    Step(1.0f);
    EXPECT_EQ(State(), "7,2,8,9,5,1,4,3,6");
    EXPECT_EQ(Positions(), "N7 N2 N8 N9 - N1 N4 N3 N6");
}

TEST_F(MagicSquareTest, EnteringShufflesUntilALineIsWrongAndASkipLaysOutTheSolution) {
    Board("x,x,x,x,5,x,x,x,x", 3, {2, 7, 6, 9, 1, 4, 3, 8});
    const std::string solved = Positions();
    EXPECT_TRUE(m_game->AreAllLinesCorrect());
    m_game->OnEnter();
    EXPECT_TRUE(m_game->m_randomized);
    EXPECT_FALSE(m_game->AreAllLinesCorrect());
    EXPECT_NE(Positions(), solved);
    StartGame();
    for (size_t i = 0; i < 9; ++i)
        if (auto tile = m_game->m_positions[i].lock()) {
            EXPECT_EQ(tile->GetPosition(), m_game->GetCellCenter(static_cast<uint32_t>(i))) << "moved at once";
        }
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(Positions(), solved);
    EXPECT_EQ(State(), "2,7,6,9,5,1,4,3,8");
    EXPECT_FALSE(AnyFlying());
    for (size_t i = 0; i < 9; ++i)
        if (auto tile = m_game->m_positions[i].lock()) {
            EXPECT_EQ(tile->GetPosition(), m_game->GetCellCenter(static_cast<uint32_t>(i)));
        }

    // Every arrangement of equal tiles is correct: the entry gives up.
    Board("x,x,x,x,x,x,x,x,x", 3, {5, 5, 5, 5, 5, 5, 5, 5, 5});
    m_game->OnEnter();
    EXPECT_TRUE(m_game->m_randomized);
    EXPECT_TRUE(m_game->AreAllLinesCorrect());
    // A hostile count of steps is cut to a bounded shuffle.
    Board("x,x,x,x,5,x,x,x,x", 3, {2, 7, 6, 9, 1, 4, 3, 8},
          [](MagicSquareTest& t) { t.m_game->m_shuffleSteps = 4000000000u; });
    m_game->OnEnter();
    EXPECT_TRUE(m_game->m_randomized);
    EXPECT_FALSE(m_game->AreAllLinesCorrect());
    // An invalid layout is not shuffled, yet randomized.
    Board("x,x,5", 3, {2, 7});
    const std::string kept = Positions();
    m_game->OnEnter();
    EXPECT_TRUE(m_game->m_randomized);
    EXPECT_EQ(Positions(), kept);
    EXPECT_TRUE(m_game->m_solution.empty());
}

TEST_F(MagicSquareTest, AReloadedGameKeepsItsArrangementAndRunsEveryLineActionOnce) {
    Board("x,x,x,x,5,x,x,x,x", 3, {2, 7, 6, 9, 1, 4, 3, 8}, [](MagicSquareTest& t) { t.LineActions(8); });
    m_game->OnEnter();
    const std::string positions = Positions();
    const std::string state = State();
    TakeJournal();
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CMagicSquareMinigame>(m_hierarchy->GetRoot()->FindChild("Square"));
    ASSERT_TRUE(m_game);
    EXPECT_EQ(Positions(), positions);
    EXPECT_EQ(State(), state);
    const Strings ran = Only("OnTrigger");
    ASSERT_EQ(ran.size(), 8u);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(ran[k], (m_game->GetLineStates()[k] ? "OnTrigger_C" : "OnTrigger_B") + std::to_string(k));
    for (size_t i = 0; i < 9; ++i)
        if (auto tile = m_game->m_positions[i].lock()) {
            EXPECT_EQ(tile->GetPosition(), m_game->GetCellCenter(static_cast<uint32_t>(i)));
        }
    m_game->OnEnter();
    EXPECT_EQ(Positions(), positions) << "not shuffled again";
}

TEST_F(MagicSquareTest, AnOnlyOnceActionRunsOnceAndStaysSpentInASavedGame) {
    Board("2,7,6,9,5,1,4,3,8", 3, {}, [](MagicSquareTest& t) {
        auto once = t.Action("Once");
        Set(once, "Only Once", "true");
        EXPECT_EQ(once->GetCustomWord(), 0x400u) << "bit 10";
        std::string text;
        once->FindProperty("Only Once", "")->GetString(text);
        EXPECT_EQ(text, "1");
        t.Action("Always");
        t.Action("Empty");
        auto empty = SceneCast<CMagicSquareCustomAction>(t.m_game->FindChild("Empty"));
        t.m_hierarchy->DeleteObject(empty->FindChild("OnTrigger_Empty"));
        Set(empty, "Only Once", "1");
        t.m_game->m_lineCreated.push_back(once);
    });
    EXPECT_EQ(Only("OnTrigger"), Strings{"OnTrigger_Once"}) << "the load's pass";
    auto once = SceneCast<CMagicSquareCustomAction>(m_game->FindChild("Once"));
    auto always = SceneCast<CMagicSquareCustomAction>(m_game->FindChild("Always"));
    auto empty = SceneCast<CMagicSquareCustomAction>(m_game->FindChild("Empty"));
    EXPECT_EQ(once->GetCustomWord(), 0xC00u) << "spent: bit 11 too";
    EXPECT_FALSE(once->Execute(false));
    EXPECT_TRUE(always->Execute(false));
    EXPECT_TRUE(always->Execute(false));
    EXPECT_FALSE(always->WasExecuted());
    EXPECT_EQ(Only("OnTrigger"), (Strings{"OnTrigger_Always", "OnTrigger_Always"}));
    empty->Execute(true);
    EXPECT_FALSE(empty->WasExecuted()) << "a probe spends nothing";
    empty->Execute(false);
    EXPECT_TRUE(empty->WasExecuted()) << "spent though its list is empty";

    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CMagicSquareMinigame>(m_hierarchy->GetRoot()->FindChild("Square"));
    ASSERT_TRUE(m_game);
    once = SceneCast<CMagicSquareCustomAction>(m_game->FindChild("Once"));
    EXPECT_TRUE(once->WasExecuted());
    EXPECT_EQ(Only("OnTrigger"), Strings{}) << "spent in the saved game too";
}

TEST_F(MagicSquareTest, TheEditorPreviewDrawsTheGridTheCellsAndTheLayoutsErrors) {
    auto renderer = std::make_shared<TSquareOverlay>();
    m_root.Services().gfxRenderer = renderer;
    Board("x,5,x,10,x,x,2,x,8", 3, {1, 3}, nullptr, true);
    Set(m_game, "Board Layout", " x , 5 , x ");
    m_game->RefreshGraphics();
    ASSERT_EQ(renderer->lines.size(), 8u);
    EXPECT_EQ(renderer->lines[0].from, (vec2{100, 100}));
    EXPECT_EQ(renderer->lines[0].to, (vec2{100, 250}));
    EXPECT_EQ(renderer->lines[3].from, (vec2{100, 150})) << "the second horizontal line";
    EXPECT_EQ(renderer->lines[3].to, (vec2{250, 150}));
    for (const auto& line : renderer->lines)
        EXPECT_EQ(line.colour, (color{0, 0, 1, 1}));
    ASSERT_EQ(renderer->texts.size(), 9u);
    std::string cells;
    for (const auto& text : renderer->texts)
        cells += text.text;
    EXPECT_EQ(cells, "x5xxxxxxx") << "the reset and the fields read; no tile placed";
    EXPECT_EQ(renderer->texts[4].at, CellAt(4));
    EXPECT_EQ(renderer->texts[4].colour, (color{0, 1, 0, 1}));
    ASSERT_EQ(renderer->messages.size(), 1u) << "two tiles for two tile cells";
    EXPECT_EQ(renderer->messages[0].text, "Incorrect board layout");

    renderer->lines.clear();
    renderer->texts.clear();
    renderer->messages.clear();
    Set(m_game, "Size", "2");
    Set(m_game, "Board Layout", "x,7,x,x");
    m_game->RefreshGraphics();
    EXPECT_EQ(renderer->lines.size(), 6u);
    ASSERT_EQ(renderer->messages.size(), 1u);
    EXPECT_EQ(renderer->messages[0].text, "Wrong number of elements connected. Need:3 Have:2");
    EXPECT_EQ(renderer->messages[0].colour, (color{1, 0, 0, 1}));
    EXPECT_EQ(Tile("N1")->GetPosition(), (vec2{0, 400})) << "the editor places no tile";

    // A size too big for the board is refused.
    Set(m_game, "Size", "100000");
    EXPECT_FALSE(m_game->IsLayoutValid());
    EXPECT_EQ(m_game->m_currentState.size(), 4u);
}

// A size of -1 (the highest unsigned size) is refused with a log line as
// the board loads and leaves a board of no cells: a tile dropped anywhere,
// far right of the board among them, finds no cell and flies home.
TEST_F(MagicSquareTest, ARefusedSizeLeavesNoCellsForADroppedTile) {
    ScopedLogCapture log;
    Board("x,x,x,x,5,x,x,x,x", 3, {7, 2, 6, 9, 1, 4, 3, 8},
          [](MagicSquareTest& t) { t.m_game->m_size = static_cast<uint32_t>(-1); });
    EXPECT_NE(log.Text().find("is refused"), std::string::npos) << log.Text();
    EXPECT_EQ(m_game->m_size, 0u);
    StartGame();
    auto tile = Tile("N7");
    ASSERT_TRUE(tile);
    const vec2 home = tile->GetWorldPosition();
    for (const vec2& to : {vec2{kOrigin + 3000.0f, kOrigin + 10.0f}, vec2{kOrigin + 10.0f, kOrigin + 3000.0f},
                           vec2{kOrigin + 0.75f * kSquareSide, kOrigin + 0.8f * kSquareSide}}) {
        DragAlong({home, vec2{home.x + 5.0f, home.y}, to});
        Step(2.0f);
        EXPECT_EQ(tile->GetWorldPosition(), home);
    }
}

} // namespace
} // namespace MinigameTest
