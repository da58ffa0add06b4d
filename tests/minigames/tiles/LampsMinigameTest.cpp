// The lamps on the play fixture: light along the four walks up to walls,
// lantern copies from the compartment and the pre-placed tiles with their
// pairing, lanterns dragged or grabbed onto the board (refused on walls,
// back where they came from), the finish when every tile is lit, the solve
// animation, and a saved game whose lanterns and light come back.
#include "../MinigamePlay.h"

#include "minigames/tiles/LampsMinigame.h"

#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class LampsTest : public MinigamePlay {
public:
    static constexpr float kTile = 64.0f;
    // The board's corner in the scene.
    const vec2 kBoard{100.0f, 100.0f};

    // The lamps "Lamps" over a board of rows split by '/': '.' a tile, '#'
    // a wall, 'S' a solution tile, 'I' a tile with a lantern at start; one
    // compartment picture per lantern in stock.
    std::shared_ptr<CLampsMinigame> Board(const std::string& layout = "S../.#./..S", int pictures = 2,
                                          bool useGrab = false) {
        auto game = Make<CLampsMinigame>("CLampsMinigame", "Lamps");
        game->m_useGrab = useGrab;
        auto compartment = Make<CHierarchyObject2D>("CHierarchyObject2D", "Compartment", game);
        for (int i = 0; i < pictures; ++i) {
            auto slot = Piece<CWidget>("Slot" + std::to_string(i), 400.0f, 100.0f + 80.0f * i, 40.0f, 40.0f,
                                       compartment, "CWidget");
            slot->SetPivotInCenter(true);
        }
        auto tiles = Make<CHierarchyObject2D>("CHierarchyObject2D", "Tiles", game);
        tiles->SetPosition(kBoard);
        int r = 0;
        int c = 0;
        for (char cell : layout) {
            if (cell == '/') {
                ++r;
                c = 0;
                continue;
            }
            auto tile = Piece<CLampsTile>("Tile" + std::to_string(r) + std::to_string(c), kTile * c, kTile * r, kTile,
                                          kTile, tiles, "CLampsTile");
            tile->m_isDisabled = cell == '#';
            tile->m_isSolution = cell == 'S';
            tile->m_isInitiallyOccupied = cell == 'I';
            if (tile->m_isDisabled)
                tile->SetEnabled(false);
            ++c;
        }
        auto lanterns = Make<CHierarchyObject2D>("CHierarchyObject2D", "Lanterns", game);
        lanterns->SetPosition(vec2{kBoard.x + kTile / 2, kBoard.y + kTile / 2});
        auto source = Piece<CLampsLantern>("Template", 0.0f, 0.0f, 40.0f, 40.0f, game, "CLampsLantern");
        source->SetPivotInCenter(true);
        source->SetTexture("lantern.png");
        source->SetVisible(false);
        game->m_tilesParent = tiles;
        game->m_lanternsParent = lanterns;
        game->m_lanternsTemplate = source;
        game->m_lanternCompartment = compartment;
        game->m_solveAnimationDuration = 3.0f;
        RecordList(game, "OnFinished");
        return game;
    }
    // Where the compartment's picture lies (its pivot), in the scene.
    static vec2 Slot(const CLampsMinigame& game, size_t picture) {
        return game.GetPictures().at(picture)->GetWorldPosition();
    }
    // The scene point in the middle of a board cell.
    vec2 Cell(int32_t column, int32_t row) const {
        return vec2{kBoard.x + kTile * column + kTile / 2, kBoard.y + kTile * row + kTile / 2};
    }
    // Light counts row by row ('#' a wall, '+' a lit tile that is shown).
    static std::string Light(const CLampsMinigame& game) {
        std::string text;
        for (const auto& row : game.GetTiles()) {
            if (!text.empty())
                text += "/";
            for (const auto& tile : row)
                text += tile->m_isDisabled ? std::string("#") : std::to_string(tile->m_lightCount);
        }
        return text;
    }
    static std::string Shown(const CLampsMinigame& game) {
        std::string text;
        for (const auto& row : game.GetTiles()) {
            if (!text.empty())
                text += "/";
            for (const auto& tile : row)
                text += tile->m_isDisabled ? '#' : tile->IsVisibleFlagSet() ? '+' : '.';
        }
        return text;
    }
    // The lantern carried from one scene point to another, by the board's
    // gesture or by the other one.
    void Carry(const CLampsMinigame& game, const vec2& from, const vec2& to, bool otherGesture = false) {
        if (game.m_useGrab != otherGesture)
            Grab(from, to);
        else
            DragAlong({from, vec2{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
        Frame();
    }
};

TEST_F(LampsTest, LightRunsTheFourWalksUpToTheWallsAndCountsEveryLanternThatReachesATile) {
    const struct {
        const char* layout;
        std::vector<std::pair<int32_t, int32_t>> lanterns;
        const char* light;
    } cases[] = {
        {"..../..../..../....", {{1, 1}}, "0100/1111/0100/0100"},
        {"..#./..../.#../....", {{1, 1}}, "01#0/1111/0#00/0000"},
        {"..#./..../.#../....", {{0, 1}, {3, 1}}, "10#1/2222/1#01/1001"},
        {"#.#/.../#.#", {{1, 1}}, "#1#/111/#1#"},
        {"###/#.#/###", {{1, 1}}, "###/#1#/###"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board(c.layout, 0);
        game->BuildTileGrid();
        for (const auto& [column, row] : c.lanterns)
            game->UpdateLight(column, row, true);
        EXPECT_EQ(Light(*game), c.light);
        // Taking the first lantern away leaves the light of the others.
        game->UpdateLight(c.lanterns.front().first, c.lanterns.front().second, false);
        for (size_t i = 1; i < c.lanterns.size(); ++i)
            game->UpdateLight(c.lanterns[i].first, c.lanterns[i].second, false);
        for (const auto& row : game->GetTiles())
            for (const auto& tile : row)
                EXPECT_EQ(tile->m_lightCount, 0) << tile->GetName();
    }
}

TEST_F(LampsTest, LanternsCarriedOntoTheBoardLightItAndTheLastOneFinishes) {
    for (bool useGrab : {false, true}) {
        SCOPED_TRACE(useGrab ? "grab" : "drag");
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board("S../.#./..S", 2, useGrab);
        Play(m_hierarchy);
        game->Start();
        TakeJournal();
        ASSERT_EQ(game->GetLanterns().size(), 2u);
        ASSERT_EQ(game->GetLanternCount(), 2u);
        auto first = game->GetLanterns()[0];
        EXPECT_EQ(first->GetName(), "TemplateA0");
        EXPECT_EQ(game->GetLanterns()[1]->GetName(), "TemplateA1");
        EXPECT_EQ(first->GetWorldPosition(), Slot(*game, 0));
        EXPECT_EQ(first->GetColor().a, 0.0f);
        ASSERT_EQ(game->m_temp1.size(), 2u);
        EXPECT_EQ(game->m_temp2[1].GetGuid(), game->GetLanterns()[1]->GetId());
        EXPECT_EQ(Shown(*game), ".../.#./...");

        // The other gesture does nothing; a wall sends the lantern back to
        // its picture.
        Carry(*game, Slot(*game, 0), Cell(0, 0), true);
        EXPECT_FALSE(first->m_onMap);
        Carry(*game, Slot(*game, 0), Cell(1, 1));
        EXPECT_FALSE(first->m_onMap);
        EXPECT_EQ(first->GetWorldPosition(), Slot(*game, 0));
        EXPECT_TRUE(game->GetPictures()[0]->IsVisibleFlagSet());

        Carry(*game, Slot(*game, 0), Cell(0, 0));
        ASSERT_TRUE(first->m_onMap);
        EXPECT_EQ(first->GetPosition(), (vec2{0.0f, 0.0f}));
        EXPECT_FALSE(game->GetPictures()[0]->IsVisibleFlagSet());
        EXPECT_EQ(Shown(*game), "+++/+#./+..");
        // Picked up from the board and dropped off it: back on its cell.
        Carry(*game, Cell(0, 0), vec2{700.0f, 600.0f});
        EXPECT_TRUE(first->m_onMap);
        EXPECT_EQ(first->GetPosition(), (vec2{0.0f, 0.0f}));
        EXPECT_EQ(Light(*game), "111/1#0/100");
        EXPECT_FALSE(game->IsFinished());

        Carry(*game, Slot(*game, 1), Cell(2, 2));
        EXPECT_EQ(Shown(*game), "+++/+#+/+++");
        EXPECT_TRUE(game->IsFinished());
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
        EXPECT_TRUE(first->IsNoInput());
    }
}

// A saved lantern position far off the board (or no number) is on no cell:
// lifting and dropping it there changes no light and returns it, with a
// log line; the game plays on to its finish.
TEST_F(LampsTest, ASavedLanternPositionOffTheBoardIsOnNoCellWithALogLine) {
    for (float far : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(far);
        PlayFresh();
        auto game = Board();
        game->Start();
        Carry(*game, Slot(*game, 0), Cell(0, 0));
        auto loaded = SaveAndLoad(m_hierarchy);
        auto again = SceneCast<CLampsMinigame>(loaded->GetRoot()->FindChild("Lamps"));
        ASSERT_TRUE(again);
        Play(loaded);
        auto placed = again->GetLanterns()[1];
        ASSERT_TRUE(placed->m_onMap);
        placed->SetPosition(vec2{far, far});
        ScopedLogCapture log;
        again->LiftLantern(placed);
        again->DropLantern(placed, false);
        EXPECT_NE(log.Text().find("\"Position\""), std::string::npos) << log.Text();
        EXPECT_FALSE(again->IsFinished());
        Carry(*again, Slot(*again, 1), Cell(2, 2));
        Step(0.5f);
    }
}

TEST_F(LampsTest, APreplacedLanternStartsLitAndACancelledGestureReturnsItToItsCell) {
    auto game = Board("S../.#./..I", 1);
    Play(m_hierarchy);
    game->Start();
    ASSERT_EQ(game->GetLanterns().size(), 2u);
    auto placed = game->GetLanterns()[1];
    EXPECT_EQ(placed->GetName(), "TemplateI0");
    EXPECT_TRUE(placed->m_onMap);
    EXPECT_TRUE(game->GetTile(2, 2)->m_isOccupied);
    EXPECT_EQ(Light(*game), "001/0#1/111");
    EXPECT_EQ(game->GetLanternCount(), 2u);
    // A drag cut off by the input: the lantern goes back, lit.
    MoveTo(Cell(2, 2));
    m_input->GetQueue()->OnButtonDown(Cell(2, 2), 0, 0);
    Frame();
    MoveTo(Cell(1, 2));
    MoveTo(Cell(0, 2));
    CancelInput();
    EXPECT_TRUE(placed->m_onMap);
    EXPECT_EQ(placed->GetPosition(), (vec2{2 * kTile, 2 * kTile}));
    EXPECT_EQ(Light(*game), "001/0#1/111");
    // A lantern can go back onto the cell it was taken from.
    DragAlong({Cell(2, 2), Cell(1, 2), Cell(2, 2)});
    Frame();
    EXPECT_EQ(placed->GetPosition(), (vec2{2 * kTile, 2 * kTile}));
    EXPECT_EQ(Light(*game), "001/0#1/111");
    Carry(*game, Slot(*game, 0), Cell(0, 0));
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(LampsTest, SkipGlidesTheLanternsOntoTheSolutionLightsThemAndFinishesAfterTheAnimation) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    Carry(*game, Slot(*game, 0), Cell(1, 0));
    ASSERT_TRUE(game->GetLanterns()[0]->m_onMap);
    game->Skip();
    EXPECT_TRUE(game->IsSolving());
    EXPECT_FALSE(game->GetPictures()[1]->IsVisibleFlagSet());
    // Lifted: the board goes dark while they glide.
    Step(0.5f);
    EXPECT_EQ(Shown(*game), ".../.#./...");
    Step(0.7f);
    // Placed after a third of the three seconds.
    EXPECT_EQ(game->GetLanterns()[0]->GetPosition(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(game->GetLanterns()[1]->GetPosition(), (vec2{2 * kTile, 2 * kTile}));
    EXPECT_TRUE(game->GetLanterns()[1]->m_onMap);
    EXPECT_EQ(Shown(*game), "+++/+#+/+++");
    Step(1.5f);
    EXPECT_FALSE(game->IsFinished());
    Step(1.0f);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(LampsTest, ASavedGameBringsBackItsLanternsAndTheirLightAndPlaysOnToTheFinish) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    Carry(*game, Slot(*game, 0), Cell(0, 0));
    const std::string light = Light(*game);

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CLampsMinigame>(loaded->GetRoot()->FindChild("Lamps"));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->GetLanterns().size(), 2u);
    EXPECT_EQ(Light(*again), light);
    EXPECT_EQ(Shown(*again), "+++/+#./+..");
    // The lantern carried went to the end of its siblings.
    EXPECT_EQ(again->GetLanterns()[1]->GetName(), "TemplateA0");
    EXPECT_TRUE(again->GetLanterns()[1]->m_onMap);
    EXPECT_FALSE(again->GetLanterns()[0]->m_onMap);
    EXPECT_FALSE(again->GetPictures()[0]->IsVisibleFlagSet());
    Play(loaded);
    Carry(*again, Slot(*again, 1), Cell(2, 2));
    EXPECT_TRUE(again->IsFinished());

    // More solution tiles than lanterns after a load: the solve takes the
    // lanterns there are.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto uneven = Board("S.S/.#./..S");
    Play(m_hierarchy);
    uneven->Start();
    Carry(*uneven, Slot(*uneven, 0), Cell(0, 0));
    auto reloaded = SaveAndLoad(m_hierarchy);
    auto short_ = SceneCast<CLampsMinigame>(reloaded->GetRoot()->FindChild("Lamps"));
    ASSERT_TRUE(short_);
    EXPECT_EQ(short_->GetLanternCount(), 3u);
    ASSERT_EQ(short_->GetLanterns().size(), 2u);
    Play(reloaded);
    short_->Skip();
    Step(3.5f);
    EXPECT_TRUE(short_->IsFinished());
}

} // namespace
} // namespace MinigameTest
