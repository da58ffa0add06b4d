// The match-three game and its board objects, on hierarchies written out and
// read back (a level's first load, a saved game coming back): the grid the
// tiles give, the editor's tile generation, the life cycle with its own
// pause and save fields, and one board object's life from fall to deletion.
#include "../MinigamePlay.h"

#include "core/rtti/Guid.h"
#include "minigames/match/MatchManyMinigame.h"
#include "minigames/match/MatchManyPieces.h"

namespace MinigameTest {

// A gem that counts the settle notices it hears.
class TSettleGem : public CMMGem {
    // MatchObjectTest::Start saves and reloads a level holding this gem, so the class needs its
    // own name and the registration below: the reader has to create it again from "TSettleGem".
    ORVEX_CLASS(TSettleGem, CMMGem)
public:
    void OnBoardSettled() override { ++settled; }
    int settled = 0;
};
ORVEX_REGISTER_CLASS(TSettleGem, 0) {}

namespace MatchManyBoard {

// These tests set properties as text, so a link to another object is written as that object's id.
// The target has to exist before the link is set.
std::string GuidOf(const std::shared_ptr<IHierarchyObject>& object) { return GuidToString(object->GetId()); }

std::string Text(const std::shared_ptr<CHierarchy>& hierarchy) {
    std::vector<uint8_t> bytes;
    hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    return std::string(bytes.begin(), bytes.end());
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". A class name is also counted inside a longer name that contains it.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A test may still hold the object through m_gem after the board has deleted it, so a weak pointer
// that locks proves nothing by itself. The object counts as alive only while it also has a
// hierarchy and is attached.
bool Alive(const std::weak_ptr<CMMObject>& object) {
    std::shared_ptr<CMMObject> held = object.lock();
    return held && held->GetHierarchy() != nullptr && held->IsAttached();
}

} // namespace MatchManyBoard

using namespace MatchManyBoard;

// The play tests share one order: build a level, SaveAndLoad, Play, seat the gems, Start. The
// loaded objects are not those of the source, so they are looked up again by path.
class MatchManyTest : public MinigamePlay {
public:
    // The level: "Holder" / "Game" with "Gem templates" (one gem "Red"),
    // "Garbage" and "Tiles" holding the tiles at the points, each with a
    // copy of "Red" when asked for.
    std::shared_ptr<CHierarchy> Level(const std::vector<vec2>& tiles, bool withGems) {
        auto source = NewHierarchy(false);
        auto holder = Make<CWidget>("CWidget", "Holder", nullptr, source);
        auto game = Make<CMatchManyMinigame>("CMatchManyMinigame", "Game", holder, source);
        auto templates = Make<CWidget>("CWidget", "Templates", game, source);
        auto red = Make<CMMGem>("CMMGem", "Red", templates, source);
        Set(red, "Texture stage 0", "red.png");
        Set(red, "Texture stage 1", "red_cracked.png");
        auto garbage = Make<CWidget>("CWidget", "Garbage", game, source);
        auto group = Make<CWidget>("CWidget", "Tiles", game, source);
        Set(game, "Gem templates", GuidOf(templates));
        Set(game, "Garbage", GuidOf(garbage));
        for (size_t i = 0; i < tiles.size(); ++i) {
            auto tile = Piece<CMMTile>("tile" + std::to_string(i), tiles[i].x, tiles[i].y, 40, 40, group, "CMMTile");
            if (withGems) {
                auto gem = Make<CMMGem>("CMMGem", "gem" + std::to_string(i), tile, source);
                Set(gem, "template_object", GuidOf(red));
            }
        }
        return source;
    }
    std::shared_ptr<CMatchManyMinigame> Game(const std::shared_ptr<CHierarchy>& in) {
        return SceneCast<CMatchManyMinigame>(in->FindObject("Holder.Game"));
    }
    // The tiles' copies become their current gems (the tile set-up does it
    // when play makes them).
    static void SeatGems(const std::shared_ptr<CMatchManyMinigame>& game) {
        // The grid has to be built first, since the loop walks its cells. Holes and tiles without
        // children are skipped, and a tile's first child is taken as its gem. The tests call this
        // before Start.
        game->BuildGrid();
        for (const auto& row : game->GetGrid())
            for (const auto& tile : row)
                if (tile && tile->GetChildCount() > 0)
                    tile->SetCurrentGem(SceneCast<CMMObject>(tile->GetChild(0)));
    }
};

// --- the grid ------------------------------------------------------------------------------------

TEST_F(MatchManyTest, TheGridTakesColumnsAndRowsFromTheTilePositions) {
    struct SCase {
        const char* what;
        std::vector<vec2> tiles;
        size_t rows;
        // 0 means that neither the column count nor the cells are checked for this case.
        size_t columns;
        std::vector<std::pair<size_t, size_t>> empty; // (row, column) holes
        int sameColumn = -1;                          // whether the first two tiles share a column (-1: not asked)
    };
    // In the third case the steps along x are 50 and then 100, so one column is missing between
    // the last two tiles: four columns with a hole at (0, 2). The fourth case has the same steps
    // along y and still gives three rows. The first two cases place the limit for sharing a column
    // above 9.9 px and at no more than 10.
    const std::vector<SCase> cases = {
        {"9.9 px apart share a column", {{0, 0}, {9.9f, 50}}, 2, 1, {}, 1},
        {"10 px apart do not", {{0, 0}, {10, 50}, {0, 100}, {10, 100}}, 3, 0, {}, 0},
        {"a column gap gains an empty column", {{0, 0}, {50, 0}, {150, 0}}, 1, 4, {{0, 2}}},
        {"a row gap of the same size gains none", {{0, 0}, {0, 50}, {0, 150}}, 3, 1, {}},
        {"one tile", {{30, 30}}, 1, 1, {}},
    };
    for (const SCase& c : cases) {
        auto loaded = SaveAndLoad(Level(c.tiles, false));
        auto game = Game(loaded);
        ASSERT_TRUE(game) << c.what;
        game->BuildGrid();
        const auto& grid = game->GetGrid();
        ASSERT_EQ(grid.size(), c.rows) << c.what;
        if (c.sameColumn >= 0) {
            auto tiles = game->FindChild("Tiles");
            const vec2 first = FindObjectGroup(SceneCast<CMMTile>(tiles->FindChild("tile0")), grid);
            const vec2 second = FindObjectGroup(SceneCast<CMMTile>(tiles->FindChild("tile1")), grid);
            // A negative x on both sides would compare equal, so both tiles must first prove to be
            // in the grid before their columns are compared.
            ASSERT_GE(first.x, 0.0f) << c.what;
            ASSERT_GE(second.x, 0.0f) << c.what;
            EXPECT_EQ(first.x == second.x, c.sameColumn == 1) << c.what;
        }
        if (c.columns == 0)
            continue;
        size_t filled = 0;
        for (size_t r = 0; r < grid.size(); ++r) {
            ASSERT_EQ(grid[r].size(), c.columns) << c.what;
            for (size_t col = 0; col < grid[r].size(); ++col) {
                const bool hole = std::find(c.empty.begin(), c.empty.end(), std::make_pair(r, col)) != c.empty.end();
                EXPECT_EQ(grid[r][col] == nullptr, hole) << c.what << " cell " << r << "," << col;
                filled += grid[r][col] ? 1 : 0;
            }
        }
        // The number of filled cells equals the number of tiles, so no tile was dropped and none
        // took the cell of another.
        EXPECT_EQ(filled, c.tiles.size()) << c.what;
    }
}

TEST_F(MatchManyTest, GenerateTilesFillsTheTilesGroupInTheEditorOnly) {
    for (const bool editor : {true, false}) {
        auto in = NewHierarchy(editor);
        auto game = Make<CMatchManyMinigame>("CMatchManyMinigame", "Game", nullptr, in);
        Set(game, "Rows count", "3");
        Set(game, "Columns count", "2");
        Set(game, "Tile size", "40");
        // Setting this property acts like a button: the tiles are made at once, from the counts
        // and the size set before it, so the order of the calls matters.
        ASSERT_TRUE(SetTextProperty(game, "Generate tiles", "1"));
        auto tiles = game->FindChild("Tiles");
        if (!editor) {
            EXPECT_FALSE(tiles);
            continue;
        }
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->GetChildCount(), 6);
        // The name gives the row and then the column, while the position is column times size, row
        // times size: tile_2_1 lies at 1 * 40 = 40 across and 2 * 40 = 80 down.
        for (const auto& [name, at] :
             std::vector<std::pair<std::string, vec2>>{{"tile_0_1", {40, 0}}, {"tile_2_1", {40, 80}}}) {
            auto tile = SceneCast<CMMTile>(tiles->FindChild(name));
            ASSERT_TRUE(tile) << name;
            EXPECT_EQ(tile->GetPosition(), at) << name;
            EXPECT_EQ(tile->GetWidth(), 40.0f);
            EXPECT_EQ(tile->GetHeight(), 40.0f);
            EXPECT_EQ(tile->GetTextureName(), "tile_template.png");
        }
        EXPECT_FALSE(game->m_generateTiles);
        // A size beyond any board generates nothing more.
        Set(game, "Rows count", "100000");
        ASSERT_TRUE(SetTextProperty(game, "Generate tiles", "1"));
        // The six tiles from before are still there: a refused request neither adds tiles nor
        // clears the old ones.
        EXPECT_EQ(tiles->GetChildCount(), 6);
        std::string value;
        game->FindProperty("Generate tiles", "")->GetString(value);
        EXPECT_TRUE(value == "0" || value == "false") << value;
    }
}

// --- life cycle ----------------------------------------------------------------------------------

TEST_F(MatchManyTest, AFreshLevelWaitsPausedForItsStartAndASavedOneComesBackActive) {
    auto source = Level({{0, 0}, {50, 0}, {0, 50}}, true);
    // The redeclared fields at their defaults are not written.
    const std::string first = Text(source);
    EXPECT_EQ(Count(first, "\"is_paused\""), 0u);
    EXPECT_EQ(Count(first, "\"loaded_from_save\""), 0u);

    auto loaded = SaveAndLoad(source);
    Play(loaded);
    auto game = Game(loaded);
    ASSERT_TRUE(game);
    // After Play the board is set up but not running. The Here getters are true while IsPaused of
    // CHOMinigame and IsLoadedFromSave are false, so the two pairs are separate values and must
    // not be read for each other.
    EXPECT_FALSE(game->IsBoardActive());
    EXPECT_TRUE(game->IsPausedHere());
    EXPECT_TRUE(game->IsLoadedFromSaveHere());
    EXPECT_FALSE(game->CHOMinigame::IsPaused());
    EXPECT_FALSE(game->IsLoadedFromSave());
    ASSERT_EQ(game->GetGemTemplates().size(), 1u);

    SeatGems(game);
    game->Start();
    EXPECT_TRUE(game->IsBoardActive());
    auto garbage = game->GetGarbage();
    // The grid is 2 by 2 with a hole at row 1, column 1. Three tiles with gems go with three
    // ghosts, numbered from 0, and the hole adds none.
    ASSERT_EQ(garbage->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto ghost = SceneCast<CMMGhost>(garbage->FindChild("ghost_" + std::to_string(i)));
        ASSERT_TRUE(ghost) << i;
        EXPECT_FALSE(ghost->IsVisibleFlagSet());
        EXPECT_EQ(ghost->GetBlendMode(), 2);
    }
    // Pause and resume: without scenarios the holder is hidden and shown;
    // the same state again changes nothing.
    auto holder = SceneCast<CWidget>(loaded->FindObject("Holder"));
    game->SetHoMode(false);
    EXPECT_TRUE(holder->IsVisibleFlagSet());
    game->SetHoMode(true);
    EXPECT_FALSE(holder->IsVisibleFlagSet());
    // Shown by hand, so that a second SetHoMode(true) would betray itself by hiding the holder
    // again if it acted on an unchanged state.
    holder->SetVisible(true);
    game->SetHoMode(true);
    EXPECT_TRUE(holder->IsVisibleFlagSet());
    game->SetHoMode(false);
    EXPECT_FALSE(game->IsPausedOrPlaying());

    // A piece part-way through its stages.
    auto gem = SceneCast<CMMGem>(loaded->FindObject("Holder.Game.Tiles.tile1.gem1"));
    ASSERT_TRUE(gem);
    Set(gem, "current tex stage", "1");
    gem->SetState(CMMObject::Falling);
    gem->SetPosition(vec2{0, -20});

    const std::string saved = Text(loaded);
    EXPECT_EQ(Count(saved, "\"is_paused\""), 0u); // back at its default
    EXPECT_EQ(Count(saved, "\"loaded_from_save\""), 1u);
    auto restored = SaveAndLoad(loaded);
    auto again = Game(restored);
    ASSERT_TRUE(again);
    // Neither Play nor Start is called on the restored level: loading alone brings the board back
    // active, with its grid built.
    EXPECT_TRUE(again->IsBoardActive());
    EXPECT_TRUE(again->IsLoadedFromSaveHere());
    EXPECT_FALSE(again->IsLoadedFromSave());
    ASSERT_EQ(again->GetGrid().size(), 2u);
    EXPECT_EQ(again->GetGrid()[0].size(), 2u);
    // The saved ghosts are taken over and not made a second time; a second set would give six.
    EXPECT_EQ(again->GetGhostPool().size(), 3u);
    EXPECT_EQ(again->GetGarbage()->GetChildCount(), 3);
    auto back = SceneCast<CMMGem>(restored->FindObject("Holder.Game.Tiles.tile1.gem1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_currentTexStage, 1);
    EXPECT_EQ(back->GetState(), CMMObject::Falling);
    EXPECT_EQ(back->GetTemplate()->GetName(), "Red");
    EXPECT_EQ(back->GetTextureStageCount(), 2);
    EXPECT_EQ(back->GetTextureStageName(1), "red_cracked.png");
    // The stage number and the stage list came back, but the texture name is a value of its own
    // and still names the first stage.
    EXPECT_EQ(back->GetTextureName(), "red.png");
    // A save of the restored level names CMMGem as often as the first one, so loading added no
    // second copies from the template.
    EXPECT_EQ(Count(Text(restored), "CMMGem"), Count(saved, "CMMGem"));
}

// Pieces are clicked, not carried: a gem takes taps only, so a drag across
// the board leaves it in its tile; a board saved with a resting gem off its
// tile's middle comes back with the gem in place, a falling one goes on.
TEST_F(MatchManyTest, PiecesTakeNoDragAndASavedBoardBringsRestingPiecesBackToTheirTiles) {
    auto source = Level({{0, 0}, {50, 0}, {0, 50}}, true);
    auto loaded = SaveAndLoad(source);
    Play(loaded);
    auto game = Game(loaded);
    ASSERT_TRUE(game);
    SeatGems(game);
    game->Start();
    auto resting = SceneCast<CMMGem>(loaded->FindObject("Holder.Game.Tiles.tile0.gem0"));
    auto falling = SceneCast<CMMGem>(loaded->FindObject("Holder.Game.Tiles.tile1.gem1"));
    ASSERT_TRUE(resting && falling);
    std::set<int32_t> kinds;
    resting->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, std::set<int32_t>{GESTURE_TAP});

    // A position is relative to the parent tile, so (50, 0) puts this gem over tile1 while it
    // still belongs to tile0.
    resting->SetPosition(vec2{50, 0});
    falling->SetState(CMMObject::Falling);
    falling->SetPosition(vec2{0, -20});
    auto restored = SaveAndLoad(loaded);
    ASSERT_TRUE(Game(restored));
    auto back = SceneCast<CMMGem>(restored->FindObject("Holder.Game.Tiles.tile0.gem0"));
    auto still = SceneCast<CMMGem>(restored->FindObject("Holder.Game.Tiles.tile1.gem1"));
    ASSERT_TRUE(back && still);
    EXPECT_EQ(back->GetPosition(), vec2{});
    EXPECT_EQ(still->GetPosition(), (vec2{0, -20}));
}

TEST_F(MatchManyTest, TheWinWithoutAFoundItemFinishesAtOnceAndClearsTheBoard) {
    auto loaded = SaveAndLoad(Level({{0, 0}, {50, 0}}, true));
    Play(loaded);
    auto game = Game(loaded);
    SeatGems(game);
    game->Start();
    game->SetHoMode(false);
    // No item was found in this test, so there is no pick-up to wait for. The checks follow
    // without a Step, which means the clearing is done inside this call.
    game->OnRoundItemsFound();
    EXPECT_TRUE(game->IsGameFinished());
    EXPECT_TRUE(game->MayEndRound());
    EXPECT_FALSE(game->IsBoardActive());
    EXPECT_EQ(game->GetGarbage()->GetChildCount(), 0);
    for (const auto& row : game->GetGrid())
        for (const auto& tile : row) {
            // No null check is needed for these cells: the two tiles stand side by side in one
            // row, so the grid has no hole.
            EXPECT_EQ(tile->GetChildCount(), 0);
            EXPECT_FALSE(tile->GetCurrentGem());
        }
}

// --- a board object's life -----------------------------------------------------------------------

class MatchObjectTest : public MatchManyTest {
public:
    // A started level of one tile at (100, 100) holding a copy "gem0" of the
    // template "Red" destroyed the given way, read back; plus a second
    // tile with a gem that hears settle notices.
    void Start(const std::string& destruction, bool garbage = true) {
        auto source = Level({{100, 100}}, true);
        auto tile = source->FindObject("Holder.Game.Tiles.tile0");
        auto gem = source->FindObject("Holder.Game.Tiles.tile0.gem0");
        Set(gem, "Destruction type", destruction);
        Set(gem, "Width", "40");
        Set(gem, "Height", "40");
        auto other = Piece<CMMTile>("tile1", 150, 100, 40, 40, tile->GetParent(), "CMMTile");
        auto listener = Make<TSettleGem>("TSettleGem", "listener", other, source);
        Set(listener, "template_object", GuidOf(source->FindObject("Holder.Game.Templates.Red")));
        if (!garbage)
            Set(source->FindObject("Holder.Game"), "Garbage", "");
        m_level = SaveAndLoad(source);
        Play(m_level);
        m_game = Game(m_level);
        SeatGems(m_game);
        m_game->Start();
        m_game->SetHoMode(false);
        m_gem = SceneCast<CMMObject>(m_level->FindObject("Holder.Game.Tiles.tile0.gem0"));
        m_listener = SceneCast<TSettleGem>(m_level->FindObject("Holder.Game.Tiles.tile1.listener"));
        ASSERT_TRUE(m_gem && m_listener);
    }
    std::shared_ptr<CHierarchy> m_level;
    std::shared_ptr<CMatchManyMinigame> m_game;
    std::shared_ptr<CMMObject> m_gem;
    std::shared_ptr<TSettleGem> m_listener;
};

TEST_F(MatchObjectTest, AFallSettlesAtTheTileCentreAndTellsTheBoard) {
    struct SCase {
        vec2 from;
        float speedX;
    };
    // The horizontal speed points to the tile's middle: +200 from x -30, -200 from x 30. At x 0 it
    // is -200 too, so zero counts with the right side. The third start lies 10 px below the
    // middle, where a fall has already passed its end.
    for (const SCase& c : {SCase{{-30, -60}, 200}, SCase{{30, -60}, -200}, SCase{{0, 10}, -200}}) {
        // A new level for each start also gives a new listener, so settled is compared with 1 and
        // not with a running sum.
        Start("0");
        m_gem->SetPosition(c.from);
        m_gem->SetState(CMMObject::Falling);
        EXPECT_EQ(m_gem->GetFallSpeed().x, c.speedX);
        Step(0.05f, 0.05f);
        if (c.from.y < 0) {
            EXPECT_EQ(m_gem->GetState(), CMMObject::Falling);
        }
        Step(2.0f, 0.05f);
        EXPECT_EQ(m_gem->GetState(), CMMObject::Idle);
        EXPECT_EQ(m_gem->GetPosition(), (vec2{0, 0}));
        EXPECT_EQ(m_listener->settled, 1);
        EXPECT_EQ(m_gem->GetFallSpeed(), (vec2{0, 0}));
    }
}

TEST_F(MatchObjectTest, EachDestructionKindEndsWithTheObjectDeleted) {
    for (const char* kind : {"0", "1", "2", "3"}) {
        Start(kind);
        std::weak_ptr<CMMObject> gem = m_gem;
        auto tile = m_gem->GetTile();
        ASSERT_EQ(tile->GetCurrentGem(), m_gem);
        // Compared as text: "0" and "1" come before "2". These two kinds have a body and leave the
        // screen, which is checked again at the end.
        if (std::string(kind) < "2") {
            EXPECT_TRUE(m_gem->GetBody()) << kind;
        }
        m_gem->Destroy(0.25f);
        m_gem->Destroy(5.0f); // a second call keeps the first delay
        EXPECT_EQ(m_gem->GetState(), CMMObject::Delayed);
        EXPECT_TRUE(m_gem->IsNoInput());
        Step(0.2f);
        // 0.2 s is short of the 0.25 s delay; the next step makes it 0.4 s, which is past the
        // first delay and far below the 5 s of the second call.
        EXPECT_EQ(m_gem->GetState(), CMMObject::Delayed) << kind;
        Step(0.2f);
        // Left its tile for the garbage (or gone: nothing to show).
        EXPECT_FALSE(tile->GetCurrentGem()) << kind;
        if (Alive(gem)) {
            EXPECT_EQ(m_gem->GetParent(), m_game->GetGarbage()) << kind;
            EXPECT_NE(m_gem->GetName(), "gem0");
        }
        for (int i = 0; i < 100 && Alive(gem); ++i)
            Step(0.1f);
        EXPECT_FALSE(Alive(gem)) << kind;
        if (std::string(kind) < "2") {
            // Deleted once wholly off the screen.
            const vec2 last = m_gem->GetWorldPosition();
            // m_gem still holds the deleted object, so its last place can be read. The screen is
            // 1280 by 768; at the left and the top the piece's own 40 px must be past the edge
            // too.
            EXPECT_TRUE(last.x + 40 < 0 || last.x > 1280 || last.y + 40 < 0 || last.y > 768)
                << kind << " " << last.x << "," << last.y;
        }
        m_gem.reset();
    }
}

TEST_F(MatchObjectTest, ATemplateNeverChangesState) {
    Start("2");
    auto red = SceneCast<CMMObject>(m_level->FindObject("Holder.Game.Templates.Red"));
    // Destroy leaves a template alone, even with no delay. A state set directly is kept as it is:
    // a second of play neither moves it on to Idle nor takes the template away.
    red->Destroy(0.0f);
    red->SetState(CMMObject::Falling);
    Step(1.0f);
    EXPECT_EQ(red->GetState(), CMMObject::Falling);
    EXPECT_TRUE(red->IsAttached());
}

TEST_F(MatchObjectTest, AnObjectWithoutATileStillLeavesOrIsDeleted) {
    for (const bool garbage : {true, false}) {
        Start("0", garbage);
        // Taken out of its tile: under the game, or (without "Garbage")
        // under the holder, with no ancestor far enough up to take it.
        Step(0.1f); // a frame of play: the piece knows its game
        if (garbage)
            m_level->MoveObject(m_gem, m_game, false);
        else
            m_level->MoveObject(m_gem, m_level->FindObject("Holder"), false);
        std::weak_ptr<CMMObject> gem = m_gem;
        // With a garbage group the object lives on there for its way out; with none there is
        // nowhere to put it, so it is deleted outright.
        m_gem->Destroy(0.0f);
        Step(0.2f);
        if (garbage) {
            ASSERT_TRUE(Alive(gem));
            EXPECT_EQ(m_gem->GetParent(), m_game->GetGarbage());
        } else {
            EXPECT_FALSE(Alive(gem));
        }
        m_gem.reset();
    }
}

} // namespace MinigameTest
