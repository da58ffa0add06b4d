// The book case on the play fixture: shelves read from the blocks' places
// (short rows padded with empty cells), homes kept in the blocks, the
// shuffle by legal moves, blocks slid home by presses (with the arrow) and
// by touch drags, fixed blocks, skipping, the key object's slide at start,
// and a saved game that keeps its homes and arrangement.
#include "../MinigamePlay.h"
#include "../SlidingPlan.h"

#include "minigames/framework/DelayedActions.h"
#include "minigames/tiles/BookCaseMinigame.h"

#include <cmath>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// Fixture whose helpers turn the grid into short strings, so a whole arrangement can be compared
// at once: Cells gives what stands where now, Homes gives where the blocks belong, with "/"
// between shelves and "-" for an empty cell. Plan takes two such strings and yields the block
// names in the order to move them, which PlayPlan then feeds to the real input. All of this relies
// on block names of one letter.
class BookCaseTest : public MinigamePlay {
public:
    struct SBlock {
        const char* name;
        vec2 at;
    };
    // The book case "BookCase" with its blocks (60 x 80) at their places.
    std::shared_ptr<CBookCaseMinigame> Board(const std::vector<SBlock>& blocks) {
        // The blocks get positions only, no row or column; the game works out the grid from them
        // at its start. They hang under "Shelf", not under the game itself, so tests look them up
        // through that child.
        auto game = Make<CBookCaseMinigame>("CBookCaseMinigame", "BookCase");
        auto shelf = Make<CHierarchyObject2D>("CHierarchyObject2D", "Shelf", game);
        for (const SBlock& block : blocks)
            Piece(block.name, block.at.x, block.at.y, 60.0f, 80.0f, shelf);
        RecordList(game, "OnFinished");
        return game;
    }
    // Two shelves of three places, the last of the lower one empty.
    std::shared_ptr<CBookCaseMinigame> TwoShelves() {
        // Read as "ABC/DE-": the lower shelf has no third block, so cell (1, 2) becomes the gap
        // that the shuffle and the moves use.
        return Board({{"A", {100, 100}}, {"B", {170, 100}}, {"C", {240, 100}}, {"D", {100, 200}}, {"E", {170, 200}}});
    }
    // An empty cell is still an entry in the grid, one without an owner, which is why padding
    // shows up as "-" and row lengths stay visible.
    static std::string Cells(const CBookCaseMinigame& game) {
        std::string text;
        for (const auto& row : game.GetGrid()) {
            if (!text.empty())
                text += "/";
            for (const auto& block : row)
                text += block->GetOwner() ? block->GetOwner()->GetName() : std::string("-");
        }
        return text;
    }
    // The arrangement with every block at home.
    static std::string Homes(const CBookCaseMinigame& game) {
        // Starts from rows of "-" shaped like the current grid, then writes the blocks in by their
        // stored home and not by the cell they stand in. A shuffled board therefore still gives
        // "ABC/DE-". The home indices are used unchecked, so they must lie inside the grid.
        std::vector<std::string> rows;
        for (const auto& row : game.GetGrid())
            rows.push_back(std::string(row.size(), '-'));
        for (const auto& row : game.GetGrid())
            for (const auto& block : row)
                if (block->GetOwner())
                    rows[static_cast<size_t>(block->m_homeRow)][static_cast<size_t>(block->m_homeColumn)] =
                        block->GetOwner()->GetName()[0];
        std::string text;
        for (const std::string& row : rows)
            text += (text.empty() ? "" : "/") + row;
        return text;
    }
    static std::string Plan(const std::string& from, const std::string& to) { return SlidingPlan::Plan(from, to); }
    // Whether two places agree to a hundredth of a pixel (a walk adds up
    // its steps in floats).
    static bool Near(const vec2& a, const vec2& b) {
        return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
    }
    // Taken from the block's present place, so it has to be asked again after a slide; for a 60 x
    // 80 block it is the local point (30, 40) in world coordinates.
    static vec2 Middle(CMinigameObject& block) {
        return block.LocalToWorld(vec2{block.GetWidth() / 2, block.GetHeight() / 2}, true);
    }
    // Searches the grid by first letter, so the block is found wherever it has moved to; null when
    // no cell holds it.
    std::shared_ptr<CMinigameObject> Object(const CBookCaseMinigame& game, char name) {
        for (const auto& row : game.GetGrid())
            for (const auto& block : row)
                if (block->GetOwner() && block->GetOwner()->GetName()[0] == name)
                    return block->GetOwner();
        return nullptr;
    }
    // Each block of the plan pressed (or, with touch, dragged towards the
    // gap) and left to slide.
    void PlayPlan(const std::shared_ptr<CBookCaseMinigame>& game, const std::string& plan, bool touch) {
        // Block and middle are looked up afresh for every letter because earlier moves have
        // changed the board. The ASSERT leaves only this helper, not the calling test, so callers
        // check the end state themselves.
        for (char name : plan) {
            auto object = Object(*game, name);
            ASSERT_TRUE(object) << name;
            const vec2 at = Middle(*object);
            if (touch) {
                int32_t row = -1, column = -1;
                game->FindBlock(object, row, column);
                vec2 toward;
                // Columns run along x and rows along y, hence dc goes into x and dr into y. With
                // the gap to the right (dr 0, dc 1) the drag is (40, 0), passing through (20, 0).
                // 40 px is more than a third of either side of the block (20 and about 26.7).
                // Neighbours beyond the grid's edge are asked for too, so the cell is tested
                // before use.
                for (auto [dr, dc] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
                    if (auto cell = game->GetBlock(row + dr, column + dc); cell && cell->IsEmpty())
                        toward = vec2{40.0f * dc, 40.0f * dr};
                DragAlong({at, vec2{at.x + toward.x / 2, at.y + toward.y / 2}, vec2{at.x + toward.x, at.y + toward.y}});
            } else {
                Click(at);
            }
            // Lets the slide end before the next letter, whose press point depends on where the
            // blocks have come to rest.
            Step(0.4f);
        }
    }
};

TEST_F(BookCaseTest, ShelvesAreReadFromTheBlocksPlacesAndShortRowsGetEmptyCells) {
    const struct {
        const char* what;
        std::vector<SBlock> blocks;
        const char* cells;
    } cases[] = {
        {"authored in any order, 19 px apart in y is one shelf",
         {{"C", {240, 119}}, {"A", {100, 100}}, {"B", {170, 110}}},
         "ABC"},
        {"20 px apart is a shelf of its own", {{"A", {100, 100}}, {"B", {170, 120}}}, "A/B"},
        {"a short shelf is padded where its blocks stop lining up",
         {{"A", {100, 100}},
          {"B", {170, 100}},
          {"C", {240, 100}},
          {"D", {310, 100}},
          {"E", {100, 200}},
          {"F", {170, 200}},
          {"G", {240, 200}},
          {"H", {310, 200}},
          {"I", {100, 300}},
          {"J", {240, 300}},
          {"K", {310, 300}}},
         "ABCD/EFGH/I-JK"},
        {"less than three quarters of a block width off still lines up",
         {{"A", {100, 100}}, {"B", {170, 100}}, {"C", {144, 200}}},
         "AB/C-"},
        {"three quarters off is the next place", {{"A", {100, 100}}, {"B", {170, 100}}, {"C", {145, 200}}}, "AB/-C"},
    };
    // The start also shuffles, so the cells may already differ from the authored order; the homes
    // still tell how the shelves were read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board(c.blocks);
        game->Start();
        EXPECT_EQ(Homes(*game), c.cells);
    }
    // The empty cell takes the long row's x and its own row's y. With every
    // block fixed the shuffle moves nothing, and the first update finds the
    // board solved.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto game = Board({{"A", {100, 100}}, {"B", {170, 100}}, {"C", {100, 205}}});
    // Must come before the start, since the shuffle runs there and has to find the blocks fixed
    // already.
    for (const char* name : {"A", "B", "C"})
        SceneCast<CMinigameObject>(game->FindChild("Shelf")->FindChild(name))->SetNoInput(true);
    Play(m_hierarchy);
    game->Start();
    ASSERT_EQ(Cells(*game), "AB/C-");
    // The 170 can only come from B in the long row and the 205 only from C, which is why C is not
    // placed at a round 200.
    EXPECT_EQ(game->GetBlock(1, 1)->GetPosition(), (vec2{170.0f, 205.0f}));
    EXPECT_FALSE(game->IsFinished());
    Step(0.1f);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(BookCaseTest, PressesSlideTheShuffledBlocksHomeWithTheArrowShowingTheMove) {
    auto game = TwoShelves();
    auto arrow = Piece<CWidget>("Arrow", 0, 0, 20, 20, game, "CWidget");
    auto scenario = MakeScenario("ArrowPulse", game, 1.0f, m_hierarchy);
    // The scenario's track is pointed at the arrow, so playing the scenario acts on that widget.
    std::dynamic_pointer_cast<CTrack>(scenario->GetChild(0))->m_object = arrow;
    game->m_arrowScenario = scenario;
    Play(m_hierarchy);
    game->Start();
    // Drops whatever was noted up to the start, so the count at the end covers the play alone.
    TakeJournal();
    EXPECT_EQ(Homes(*game), "ABC/DE-");
    const std::string start = Cells(*game);
    EXPECT_NE(start, "ABC/DE-");
    EXPECT_FALSE(arrow->IsVisibleFlagSet());
    // Homes are kept in the blocks.
    int32_t x = -1, y = -1;
    Object(*game, 'E')->GetSavedIndex(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 1));

    const std::string plan = Plan(start, "ABC/DE-");
    ASSERT_NE(plan, "?");
    // Over the first block to move, the arrow points towards the gap.
    auto first = Object(*game, plan[0]);
    // Hovering is enough to bring up the arrow, but it is checked after an update. Moving off to
    // an empty spot hides it without one.
    MoveTo(Middle(*first));
    Step(0.1f);
    EXPECT_TRUE(arrow->IsVisibleFlagSet());
    EXPECT_TRUE(scenario->IsPlaying());
    MoveTo(vec2{900.0f, 700.0f});
    EXPECT_FALSE(arrow->IsVisibleFlagSet());
    // A block with no free neighbour stays where it is.
    for (const auto& row : game->GetGrid()) {
        for (const auto& block : row) {
            int32_t dx = 0, dy = 0;
            // Only blocks that cannot move are pressed, so the board must still equal start
            // afterwards; the plan was computed from that arrangement and would not fit any other.
            if (block->GetOwner() && !game->CanMove(block, dx, dy, true)) {
                Click(Middle(*block->GetOwner()));
                Step(0.4f);
                EXPECT_EQ(Cells(*game), start);
            }
        }
    }
    PlayPlan(game, plan, false);
    // One more update, in which the game finds the board solved and finishes.
    Step(0.1f);
    EXPECT_EQ(Cells(*game), "ABC/DE-");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_TRUE(Object(*game, 'A')->IsNoInput());
}

TEST_F(BookCaseTest, TouchDragsLongerThanAThirdOfABlockSlideItOnce) {
    // Switched on before the board starts, and checked, because the drags below are meant to
    // arrive as touch input.
    m_input->SetTouchEmulationMode(0x22u);
    ASSERT_TRUE(m_input->IsTouchAvailable());
    auto game = TwoShelves();
    Play(m_hierarchy);
    game->Start();
    const std::string start = Cells(*game);
    const std::string plan = Plan(start, "ABC/DE-");
    ASSERT_NE(plan, "?");
    // A drag of a third of the width moves nothing.
    auto first = Object(*game, plan[0]);
    int32_t row = -1, column = -1;
    game->FindBlock(first, row, column);
    const vec2 at = Middle(*first);
    vec2 toward;
    // The same search for the gap as in PlayPlan, but with 20 px, exactly a third of the 60 px
    // width: the limit itself does not yet count. A vertical drag of 20 px is below a third of the
    // height as well.
    for (auto [dr, dc] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
        if (auto cell = game->GetBlock(row + dr, column + dc); cell && cell->IsEmpty())
            toward = vec2{20.0f * dc, 20.0f * dr};
    DragAlong({at, vec2{at.x + toward.x / 2, at.y + toward.y / 2}, vec2{at.x + toward.x, at.y + toward.y}});
    Step(0.4f);
    EXPECT_EQ(Cells(*game), start);
    // A drag must give exactly one slide, otherwise the remaining letters of the plan would no
    // longer match the board.
    PlayPlan(game, plan, true);
    Step(0.1f);
    EXPECT_TRUE(game->IsFinished());
    m_input->SetTouchEmulationMode(0);
}

TEST_F(BookCaseTest, SkipSlidesEveryBlockHomeAndAFixedBlockNeverMoves) {
    auto game = Board({{"A", {100, 100}},
                       {"B", {170, 100}},
                       {"C", {240, 100}},
                       {"D", {100, 200}},
                       {"E", {170, 200}},
                       {"F", {240, 200}},
                       {"G", {100, 300}},
                       {"H", {170, 300}}});
    // E is the centre of a 3 x 3 board, so the shuffle has to work around it; the next checks show
    // that E kept its cell while the board as a whole changed.
    SceneCast<CMinigameObject>(game->FindChild("Shelf")->FindChild("E"))->SetNoInput(true);
    Play(m_hierarchy);
    game->Start();
    EXPECT_EQ(Object(*game, 'E')->GetPosition(), (vec2{170.0f, 200.0f}));
    EXPECT_EQ(game->GetBlock(1, 1)->GetOwner()->GetName(), "E");
    EXPECT_NE(Cells(*game), "ABC/DEF/GH-");
    game->Skip();
    // Brackets the length of the skip: unfinished after 0.5 s, finished by 1.2 s.
    Step(0.5f);
    EXPECT_FALSE(game->IsFinished());
    Step(0.7f);
    EXPECT_TRUE(game->IsFinished());
    for (const auto& row : game->GetGrid()) {
        for (const auto& block : row) {
            if (auto object = block->GetOwner()) {
                // Rebuilds the authored place from the home cell, with columns 70 px and rows 100
                // px apart: H, home in row 2, column 1, belongs at (170, 300). The blocks got
                // there in steps, so the comparison allows for rounding.
                EXPECT_TRUE(Near(object->GetPosition(),
                                 vec2{100.0f + 70.0f * block->m_homeColumn, 100.0f + 100.0f * block->m_homeRow}))
                    << object->GetName();
            }
        }
    }
}

TEST_F(BookCaseTest, TheKeyObjectIsShownAndSlidesToTheSpotItsNeighboursDefine) {
    // These boards have no empty cell, so the shuffle has no legal move and K keeps its
    // neighbours. In the 2 x 2 case K goes from (90, 95) to C's x and B's y, (100, 100). In the
    // one-block rows nothing lies below K, and its x of 100 comes from A above; with no neighbour
    // beside it, y is 0.
    const struct {
        const char* what;
        std::vector<SBlock> blocks;
        const char* key;
        vec2 after;
    } cases[] = {
        {"a 2 x 2 grid: x from the row below, y from the block to the right",
         {{"K", {90, 95}}, {"B", {170, 100}}, {"C", {100, 200}}, {"D", {170, 200}}},
         "K",
         {100, 100}},
        {"a single row: x stays 0", {{"A", {100, 100}}, {"K", {170, 110}}, {"C", {240, 100}}}, "K", {0, 100}},
        {"a row of one block: y stays 0", {{"A", {100, 100}}, {"K", {110, 200}}}, "K", {100, 0}},
        {"no key object", {{"A", {100, 100}}, {"K", {110, 200}}}, "", {110, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board(c.blocks);
        auto key = SceneCast<CMinigameObject>(game->FindChild("Shelf")->FindChild("K"));
        key->SetVisible(false);
        if (*c.key)
            game->m_keyObject = key;
        Play(m_hierarchy);
        game->Start();
        EXPECT_EQ(key->IsVisibleFlagSet(), *c.key != 0);
        Step(2.1f);
        EXPECT_TRUE(Near(key->GetPosition(), c.after));
    }
    // A key object no block holds is shown and stays; every start slides a
    // held one towards the spot again, from where it stands. (A block that
    // can never be home keeps the game from finishing between the starts.)
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto game = Board({{"A", {100, 100}}, {"K", {110, 200}}});
    auto loose = Piece("Loose", 500, 500, 60, 80);
    loose->SetVisible(false);
    game->m_keyObject = loose;
    Play(m_hierarchy);
    game->Start();
    // Row 7 lies outside the two shelves, so this block never counts as home. It is set after the
    // first start and has to outlast the later ones. Homes must not be called on this board any
    // more, as it would index past its rows.
    game->GetBlock(0, 0)->m_homeRow = 7;
    Step(2.1f);
    EXPECT_TRUE(loose->IsVisibleFlagSet());
    EXPECT_EQ(loose->GetPosition(), (vec2{500.0f, 500.0f}));
    auto key = SceneCast<CMinigameObject>(game->FindChild("Shelf")->FindChild("K"));
    // Two different starting points must end at the same spot, (100, 0).
    for (const vec2& from : {vec2{110.0f, 200.0f}, vec2{130.0f, 40.0f}}) {
        key->SetPosition(from);
        game->Stop();
        game->m_keyObject = key;
        game->Start();
        Step(1.0f);
        // Halfway through, the key must still be on its way; without this check a jump straight to
        // the spot would pass too.
        EXPECT_FALSE(Near(key->GetPosition(), vec2{100.0f, 0.0f}));
        Step(1.1f);
        EXPECT_TRUE(Near(key->GetPosition(), vec2{100.0f, 0.0f}));
    }
    EXPECT_FALSE(game->IsFinished());
}

TEST_F(BookCaseTest, ASavedGameKeepsItsHomesAndArrangementAndPlaysOnToTheFinish) {
    auto game = TwoShelves();
    Play(m_hierarchy);
    game->Start();
    const std::string plan = Plan(Cells(*game), "ABC/DE-");
    // One move is played before saving and at least one must be left for the loaded game.
    ASSERT_GE(plan.size(), 2u);
    PlayPlan(game, plan.substr(0, 1), false);
    const std::string played = Cells(*game);

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CBookCaseMinigame>(loaded->GetRoot()->FindChild("BookCase"));
    ASSERT_TRUE(again);
    // From here the input has to reach the loaded copy; the game played above is a separate object
    // and is not used again.
    Play(loaded);
    // The loaded game is entered, not started again, and goes on from the saved arrangement.
    again->OnEnter();
    EXPECT_EQ(Cells(*again), played);
    // Tells kept homes from homes read anew: had the blocks' present places been taken as homes,
    // this would equal the played arrangement instead.
    EXPECT_EQ(Homes(*again), "ABC/DE-");
    // The rest of the old plan solves the board only if the arrangement came back exactly as
    // saved.
    PlayPlan(again, plan.substr(1), false);
    Step(0.1f);
    EXPECT_TRUE(again->IsFinished());
}

} // namespace
} // namespace MinigameTest
