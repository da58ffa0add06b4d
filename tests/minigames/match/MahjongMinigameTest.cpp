// The mahjong board read from its level description, dealt on a hierarchy
// loaded from its document (as a level comes in), shuffled, squeezed and
// restored from a saved game; the piece's looks and its glide. Whether a
// board can be cleared is checked by a search of its own over the pieces'
// cells and pictures, not by the game's rules.
#include "../MinigamePlay.h"

#include "core/rtti/Guid.h"
#include "gui/widgets/Label.h"
#include "minigames/match/MahjongMinigame.h"

#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace MinigameTest {
namespace MahjongBoard {

using Cell = std::tuple<int32_t, int32_t, int32_t>; // layer, row, column

// The level tables fill this by position in the order name, textures, ho, special, so a new field
// belongs at the end. {"Final", {...}, false, true} sets special and leaves ho off.
struct SType {
    const char* name;
    std::vector<std::string> textures;
    bool ho = false;
    bool special = false;
};

// Puts "|" between parts, the form the list properties take. The separator depends on the text so
// far, so empty parts at the front leave no trace: {"", "b"} gives "b", while {"a", "", ""} gives
// "a||". A level with empty layers therefore needs its first layer filled to keep the count.
std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "|") + part;
    return text;
}

} // namespace MahjongBoard

using namespace MahjongBoard;

class MahjongTest : public MinigamePlay {
public:
    // A game "Game" with the pieces' parent "Pieces" and the types, written
    // out and read back as a level's first load; the game deals there.
    std::shared_ptr<CMahjongMinigame> Load(const std::vector<std::string>& layers, const std::vector<SType>& types,
                                           bool withLabel = false) {
        auto source = NewHierarchy(false);
        auto game = Make<CMahjongMinigame>("CMahjongMinigame", "Game", nullptr, source);
        auto pieces = Make<CWidget>("CWidget", "Pieces", game, source);
        // A reference is written as the id's text, so the parent widget has to exist before this
        // line.
        Set(game, "Piece parent", GuidToString(pieces->GetId()));
        Set(game, "Level description", Join(layers));
        for (const SType& type : types) {
            auto made = Make<CMahjongPieceType>("CMahjongPieceType", type.name, game, source);
            Set(made, "Textures", Join(type.textures));
            Set(made, "HO item", type.ho ? "1" : "0");
            Set(made, "Special final item", type.special ? "1" : "0");
            // The hit map is named after the type, "Final" giving "Final.hit", so a test can tell
            // from a piece which type it was dealt from.
            Set(made, "Hitmap file", std::string(type.name) + ".hit");
        }
        if (withLabel) {
            auto label = Make<CLabel>("CLabel", "Counter", game, source);
            // The caption starts at a value no test expects, so a "0" read later was written by
            // the game.
            label->SetText("9");
            Set(game, "Pieces to collect count", GuidToString(label->GetId()));
        }
        // Match judges pictures by this copy and not by the game's own types. Clearable gives
        // sensible answers only after a Load has filled it.
        m_types = types;
        // The objects made above end their part here. The game returned is the one read back, so
        // pointers into the source must not be used to look at the board.
        return Reload(source);
    }
    // Serves both a first load and a resume: Load passes the fresh source, the save tests pass the
    // hierarchy that is being played. The result is looked up by name in the new copy, so pieces
    // held from before the call belong to the old board.
    std::shared_ptr<CMahjongMinigame> Reload(const std::shared_ptr<CHierarchy>& from) {
        std::shared_ptr<CHierarchy> loaded = SaveAndLoad(from);
        Play(loaded);
        return SceneCast<CMahjongMinigame>(loaded->GetRoot()->FindChild("Game"));
    }

    // Two pictures match when equal or of one normal type.
    bool Match(const std::string& a, const std::string& b) const {
        // Equal pictures are settled first because the loop below skips hidden-object and special
        // types. Two "final.png" match here although their type is special.
        if (a == b)
            return true;
        for (const SType& type : m_types) {
            // Pictures of these types match only when equal, so they must not be joined through
            // their type: "final.png" and "chain.png" are no pair.
            if (type.ho || type.special)
                continue;
            auto has = [&](const std::string& t) {
                return std::find(type.textures.begin(), type.textures.end(), t) != type.textures.end();
            };
            // The first normal type holding a decides the answer. For "duo1.png" that is true with
            // "duo2.png" and false with "f1.png"; a picture in no normal type falls through to
            // false.
            if (has(a))
                return has(b);
        }
        return false;
    }

    // True when the pieces can be taken in matching free pairs down to none,
    // the locked ones only as the last pair.
    bool Clearable(const CMahjongMinigame::PieceList& pieces, int32_t columns) const {
        // The remembered masks mean something only for this list of pieces, so the set starts
        // empty on each call.
        std::set<uint64_t> failed;
        // Bit i stands for pieces[i] and a set bit means it is still on the board. 28 pieces start
        // as the 28 lowest bits. The list must stay below 64 pieces, since a shift by 64 is
        // undefined.
        return Search(pieces, columns, (uint64_t{1} << pieces.size()) - 1, failed);
    }

    // Set by Load and left alone by Reload, so a restored board is judged by the types it was
    // first dealt from.
    std::vector<SType> m_types;

private:
    // Tries the matching free pairs depth first and stops at the first way down to an empty board.
    // What can still be taken depends only on which pieces are left, not on the order in which the
    // others went, so a mask that failed once need not be searched again. Without that memory, the
    // same position would be worked through once for each order leading to it.
    bool Search(const CMahjongMinigame::PieceList& pieces, int32_t columns, uint64_t left,
                std::set<uint64_t>& failed) const {
        if (left == 0)
            return true;
        if (failed.count(left))
            return false;
        // Built again from the mask at each step, so pieces already taken neither cover nor block
        // the rest.
        std::set<Cell> occupied;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (left & (uint64_t{1} << i))
                occupied.insert({pieces[i]->m_layer, pieces[i]->m_row, pieces[i]->m_column});
        // Counts cells and not pieces, which comes to the same number as long as no two pieces
        // share a cell.
        const int32_t remaining = static_cast<int32_t>(occupied.size());
        std::vector<size_t> free;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!(left & (uint64_t{1} << i)))
                continue;
            const CMahjongPiece& p = *pieces[i];
            // A locked piece may go only when two pieces are left. With four left, two of them
            // locked, the search has to take the other two first.
            if (p.m_locked && remaining > 2)
                continue;
            // Only a piece on the same row and column exactly one layer up covers this one.
            if (occupied.count({p.m_layer + 1, p.m_row, p.m_column}))
                continue;
            // One open side is enough. In a single row of four, columns 0 and 3 are free and
            // columns 1 and 2 are held between neighbours; once column 0 is taken, column 1
            // becomes free.
            if (p.m_column == 0 || p.m_column == columns - 1 || !occupied.count({p.m_layer, p.m_row, p.m_column - 1}) ||
                !occupied.count({p.m_layer, p.m_row, p.m_column + 1}))
                free.push_back(i);
        }
        // The second index starts behind the first, so a pair is tried once and a piece is never
        // paired with itself. The recursive call clears both bits, which lowers the piece count by
        // two at each level.
        for (size_t a = 0; a < free.size(); ++a)
            for (size_t b = a + 1; b < free.size(); ++b)
                if (Match(pieces[free[a]]->GetTextureName(), pieces[free[b]]->GetTextureName()) &&
                    Search(pieces, columns, left & ~(uint64_t{1} << free[a]) & ~(uint64_t{1} << free[b]), failed))
                    return true;
        // Reached only after no pair led to an empty board, so a mask stored here is a proven dead
        // end.
        failed.insert(left);
        return false;
    }
};

namespace {

// Tells which cells are held, not by whom, so the sets before and after a shuffle can be compared
// although the pieces changed places. Two pieces on one cell would make the set smaller and show
// up as a difference.
std::set<Cell> Cells(const CMahjongMinigame::PieceList& pieces) {
    std::set<Cell> cells;
    for (const auto& piece : pieces)
        cells.insert({piece->m_layer, piece->m_row, piece->m_column});
    return cells;
}

// Rows are split by a backslash and an n as two characters, as they stand in a document's text.
// The layers hold 18, 8 and 2 pieces, 28 together, and the top two sit at columns 2 and 3 of row
// 0.
const std::vector<std::string> kPyramid = {"XXXXXX\\nXXXXXX\\nXXXXXX", ".XXXX.\\n.XXXX.\\n......",
                                           "..XX..\\n......\\n......"};
// Types of one, two and four pictures, so a board can hold pairs that match by type as well as
// pairs with equal pictures.
const std::vector<SType> kTypes = {
    {"Plain", {"plain.png"}}, {"Duo", {"duo1.png", "duo2.png"}}, {"Four", {"f1.png", "f2.png", "f3.png", "f4.png"}}};

} // namespace

// Sets the layers on a bare game and calls the check directly, with no types and no deal, so only
// the measuring is tested.
TEST_F(MahjongTest, LevelDescriptionsAreMeasuredOrRejected) {
    // The four numbers are the expected measures, and a rejected level has them all at zero. Only
    // a capital X makes a piece: "Xx.X", "1234" and "XX" count 2, 0 and 2, which gives the 4 in
    // the table.
    struct SCase {
        std::vector<std::string> layers;
        bool valid;
        int32_t columns, rows, layerCount, pieces;
    } cases[] = {
        {{"XXXX\\nX..X\\nXXXX", "....\\n.XX.\\n...."}, true, 4, 3, 2, 12},
        {{"X.X\\nXXX"}, false, 0, 0, 0, 0},                    // five pieces
        {{"XX\\nXXX\\nXX"}, false, 0, 0, 0, 0},                // a longer row
        {{"XXX\\nXXX\\nXXX", "XXX\\nXXX"}, false, 0, 0, 0, 0}, // a row short
        {{"XXXX"}, true, 4, 1, 1, 4},                          // no newline: one row
        {{"Xx.X\\n1234\\nXX"}, true, 4, 3, 1, 4},              // a short last row: empty cells
        {{}, false, 0, 0, 0, 0},
    };
    for (const SCase& test : cases) {
        auto game = Make<CMahjongMinigame>("CMahjongMinigame", "Game");
        game->m_levelDescription = test.layers;
        EXPECT_EQ(game->CheckLevelDescription(), test.valid) << Join(test.layers);
        EXPECT_EQ(std::make_tuple(game->GetColumns(), game->GetRows(), game->GetLayers(), game->GetPieceCount()),
                  std::make_tuple(test.columns, test.rows, test.layerCount, test.pieces))
            << Join(test.layers);
        // The empty description has no layer 0 to look at. For the others the two-character row
        // mark must be gone from the first layer after the check, also where the level was
        // rejected.
        if (!test.layers.empty()) {
            EXPECT_EQ(game->m_levelDescription[0].find("\\n"), std::string::npos);
        }
    }
}

// Three ways to get no board: an odd count of five, a second layer whose first row is shorter than
// the others, and a good row of four with no types to deal from. The counter has to be written in
// these cases too, so it cannot keep the caption it was loaded with.
TEST_F(MahjongTest, AnInvalidDescriptionOrMissingTypesBuildNoPiecesAndTheCounterShowsZero) {
    for (const auto& [layers, types] : std::vector<std::pair<std::vector<std::string>, std::vector<SType>>>{
             {{"X.X\\nXXX"}, kTypes}, {{"XXXX\\nXXXX", "XXX\\nXXXX"}, kTypes}, {{"XXXX"}, {}}}) {
        auto game = Load(layers, types, true);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->FindChild("Pieces")->GetChildCount(), 0) << Join(layers);
        EXPECT_EQ(game->CountRemainingPieces(), 0);
        EXPECT_EQ(SceneCast<CLabel>(game->FindChild("Counter"))->GetCaption(), "0") << Join(layers);
    }
}

TEST_F(MahjongTest, SeededDealsAndShufflesLeaveClearableBoardsOnTheSameCells) {
    // Fixed seeds make a failing deal repeat. The seed has to go in before Load, because the deal
    // takes place while the level is loaded.
    for (uint32_t seed : {1u, 7u, 99u, 2024u}) {
        OrvexSrand(seed);
        auto game = Load(kPyramid, kTypes);
        ASSERT_TRUE(game);
        CMahjongMinigame::PieceList pieces = game->RemainingPieces();
        ASSERT_EQ(pieces.size(), 28u);
        auto parent = game->FindChild("Pieces");
        EXPECT_EQ(parent->GetChild(0)->GetName(), "piece0");
        // The grid and the pieces keep the cell separately, so looking a piece up by its own cell
        // must give that very piece.
        for (const auto& piece : pieces) {
            EXPECT_EQ(game->At(piece->m_layer, piece->m_row, piece->m_column), piece);
            EXPECT_FALSE(piece->GetTextureName().empty());
        }
        EXPECT_TRUE(Clearable(pieces, game->GetColumns())) << "deal, seed " << seed;

        const std::set<Cell> before = Cells(pieces);
        game->Shuffle();
        // A glide lasts one second, so 1.1 s lets all pieces arrive before their idle state and
        // exact positions are read.
        Step(1.1f);
        pieces = game->RemainingPieces();
        EXPECT_EQ(Cells(pieces), before) << seed;
        for (const auto& piece : pieces) {
            EXPECT_TRUE(piece->IsIdle());
            // CellPosition takes the column first and the layer third, while At takes layer, row,
            // column.
            EXPECT_EQ(piece->GetPosition(), game->CellPosition(piece->m_column, piece->m_row, piece->m_layer, 60, 80));
        }
        EXPECT_TRUE(Clearable(pieces, game->GetColumns())) << "shuffle, seed " << seed;
        // Drawing order: higher layers after lower ones.
        int32_t lastLayer = 0;
        // Children are drawn in their order, so the layers may never fall along the list. The cast
        // counts on the parent holding nothing but pieces here.
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            auto piece = SceneCast<CMahjongPiece>(parent->GetChild(i));
            EXPECT_GE(piece->m_layer, lastLayer);
            lastLayer = piece->m_layer;
        }
    }
}

// The special type's first picture is shown by the piece itself, the second by a child object
// named "lock" lying on it.
TEST_F(MahjongTest, TheSpecialFinalPairIsLockedUnderItsSecondPictureAndStaysLastThroughShuffles) {
    std::vector<SType> types = kTypes;
    types.push_back({"Final", {"final.png", "chain.png"}, false, true});
    {
        // Two cells leave room for one pair only, and the special type takes it, so both pieces
        // can be checked without searching for them.
        auto game = Load({"XX"}, types);
        CMahjongMinigame::PieceList pieces = game->RemainingPieces();
        ASSERT_EQ(pieces.size(), 2u);
        for (const auto& piece : pieces) {
            EXPECT_EQ(piece->GetTextureName(), "final.png");
            EXPECT_TRUE(piece->m_locked);
            EXPECT_TRUE(piece->m_hoPicker);
            EXPECT_EQ(piece->GetHitmapFile(), "Final.hit");
            // The piece holds its lock weakly, so the pointer has to be taken and tested before
            // use.
            auto lock = piece->m_lockObj.lock();
            ASSERT_TRUE(lock);
            EXPECT_EQ(lock->GetName(), "lock");
            EXPECT_EQ(lock->GetParent(), piece);
            EXPECT_EQ(lock->GetTextureName(), "chain.png");
        }
    }
    for (uint32_t seed : {3u, 11u}) {
        OrvexSrand(seed);
        auto game = Load(kPyramid, types);
        // Round 0 judges the deal and round 1 the board that the first shuffle left. The pair must
        // still be locked, and Clearable accepts it only as the last one.
        for (int round = 0; round < 2; ++round) {
            CMahjongMinigame::PieceList pieces = game->RemainingPieces();
            int locked = 0;
            for (const auto& piece : pieces)
                locked += piece->m_locked ? 1 : 0;
            EXPECT_EQ(locked, 2);
            EXPECT_TRUE(Clearable(pieces, game->GetColumns())) << seed << " " << round;
            game->Shuffle();
            Step(1.1f);
        }
    }
}

// Of the six pictures, columns 0 and 2 match as "plain.png" and columns 3 and 5 as the two
// pictures of Duo. "odd.png" in column 1 and "other.png" in column 4 have no partner, so only the
// four others may change places.
TEST_F(MahjongTest, PiecesWithoutAPartnerKeepTheirCellsThroughAShuffle) {
    auto game = Load({"XXXXXX"}, kTypes);
    const CMahjongMinigame::PieceList pieces = game->RemainingPieces();
    ASSERT_EQ(pieces.size(), 6u);
    const char* pictures[] = {"plain.png", "odd.png", "plain.png", "duo1.png", "other.png", "duo2.png"};
    // The pictures are replaced after the deal to make the partners known. This and the column
    // checks below rely on the list running from left to right along the single row.
    for (size_t i = 0; i < pieces.size(); ++i)
        pieces[i]->SetTexture(pictures[i]);
    const std::set<Cell> before = Cells(pieces);
    game->Shuffle();
    Step(1.1f);
    EXPECT_EQ(Cells(game->RemainingPieces()), before);
    EXPECT_EQ(pieces[1]->m_column, 1);
    EXPECT_EQ(pieces[4]->m_column, 4);
    for (const auto& piece : pieces)
        EXPECT_EQ(game->At(piece->m_layer, piece->m_row, piece->m_column), piece);
}

TEST_F(MahjongTest, TheDrawingOrderAfterAShuffleIsTheOrderOfMovingEachPieceUpOnePlaceAtATime) {
    OrvexSrand(31u);
    auto game = Load(kPyramid, kTypes);
    ASSERT_TRUE(game);
    auto parent = game->FindChild("Pieces");
    // Children that are not pieces of the grid stay among them: a marker
    // in the middle, and one piece under a parent of its own.
    auto marker = Make<CWidget>("CWidget", "Marker", parent);
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(marker->MoveUp());
    auto side = Make<CWidget>("CWidget", "Side", game);
    auto moved = parent->FindChild("piece5");
    // With one piece under another parent, a piece's rank on the whole board and its place among
    // its siblings no longer agree, which is the case the expected order has to get right.
    ASSERT_TRUE(m_hierarchy->MoveObject(moved, side, false));
    const auto names = [](const std::shared_ptr<IHierarchyObject>& holder) {
        std::vector<std::string> list;
        for (int i = 0; i < holder->GetChildCount(); ++i)
            list.push_back(holder->GetChild(i)->GetName());
        return list;
    };
    std::vector<std::string> firstOrder;
    // Rounds 0 to 2 run with piece5 under "Side" and rounds 3 and 4 with it back under "Pieces",
    // so each arrangement is shuffled more than once, starting from the order the round before
    // left.
    for (int round = 0; round < 5; ++round) {
        // The last rounds with every piece under one parent again.
        if (round == 3)
            ASSERT_TRUE(m_hierarchy->MoveObject(moved, parent, false));
        CMahjongMinigame::PieceList pieces = game->RemainingPieces();
        // The new cells are known as targets after this call. The children's order is read before
        // RebuildBoardFromTargets, so the expected order starts from the same list as the game's.
        game->Reshuffle();
        // Each piece in the order of its new cell (layer, row, column) is
        // moved towards the front one place at a time while its place is
        // greater than its rank.
        std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
            // Sorted by the target cell, since the pieces' own cells are still the old ones at
            // this point.
            return std::tie(a->m_targetLayer, a->m_targetRow, a->m_targetColumn) <
                   std::tie(b->m_targetLayer, b->m_targetRow, b->m_targetColumn);
        });
        std::map<IHierarchyObject*, std::vector<IHierarchyObject*>> orders;
        for (const auto& holder : {parent, std::shared_ptr<IHierarchyObject>(side)})
            for (int i = 0; i < holder->GetChildCount(); ++i)
                orders[holder.get()].push_back(holder->GetChild(i).get());
        int k = 0;
        for (const auto& piece : pieces) {
            std::vector<IHierarchyObject*>& order = orders[piece->GetParent().get()];
            auto at = std::find(order.begin(), order.end(), piece.get());
            // A piece only moves forward. One at place 5 with rank 2 is swapped three times and
            // pushes those at 2, 3 and 4 back by one; one already at or before its rank stays.
            // That is why foreign children such as the marker drift towards the end.
            for (int i = int(at - order.begin()); i > k; --i)
                std::swap(order[size_t(i)], order[size_t(i) - 1]);
            // The rank counts the pieces of both parents together. After the piece under "Side"
            // has had its turn, the next one under "Pieces" aims at a place one further on than
            // its number among its siblings.
            ++k;
        }
        game->RebuildBoardFromTargets();
        for (const auto& holder : {parent, std::shared_ptr<IHierarchyObject>(side)}) {
            std::vector<IHierarchyObject*> now;
            for (int i = 0; i < holder->GetChildCount(); ++i)
                now.push_back(holder->GetChild(i).get());
            EXPECT_EQ(now, orders[holder.get()]) << round << " " << holder->GetName();
        }
        // Taken in the first round, so the list compared below holds 27 pieces and the marker:
        // piece5 is under "Side" at that time.
        if (round == 0)
            firstOrder = names(parent);
        Step(1.1f);
    }
    // The order the first shuffle of this seed leaves.
    EXPECT_EQ(Join(firstOrder), "piece0|piece19|piece27|piece25|piece18|piece17|piece1|piece20|piece23|piece26|piece22|"
                                "piece4|piece11|piece7|piece13|piece12|piece10|piece2|piece3|piece21|piece16|piece6|"
                                "piece8|piece15|piece24|piece9|piece14|Marker");
    EXPECT_EQ(side->GetChildCount(), 0);
}

// Runs the steps of a deal by hand as far as the deck. Eight cells give four deck entries, one for
// each pair, and the two asked for as pickers come first even though no hidden-object type exists.
TEST_F(MahjongTest, PickerPairsComeFromTheNormalTypesWhenThereAreNoHOTypes) {
    auto game = Make<CMahjongMinigame>("CMahjongMinigame", "Game");
    for (const SType& type : kTypes)
        Set(Make<CMahjongPieceType>("CMahjongPieceType", type.name, game), "Textures", Join(type.textures));
    game->m_levelDescription = {"XXXXXXXX"};
    ASSERT_TRUE(game->CheckLevelDescription());
    game->CollectPieceTypes();
    ASSERT_TRUE(game->m_hoTypes.empty());
    game->BuildTypeDeck(2);
    ASSERT_EQ(game->GetDeck().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The entry refers to its type weakly, so it is of use only while the type object lives.
        EXPECT_TRUE(game->GetDeck()[i].type.lock());
        EXPECT_EQ(game->GetDeck()[i].picker, i < 2) << i;
    }
}

TEST_F(MahjongTest, SqueezeGathersThePiecesOnTheCentreAndKeepsTheirCells) {
    auto game = Load(kPyramid, kTypes);
    const std::set<Cell> before = Cells(game->RemainingPieces());
    Function<void()> squeeze;
    // Bound by name, the way an action list reaches the function.
    ASSERT_TRUE(game->BindFunction("Squeeze", squeeze));
    squeeze(SEventCallInfo{});
    for (const auto& piece : game->RemainingPieces()) {
        // The pieces are read right after the call with no step between, so they are put on the
        // centre at once and do not glide there.
        EXPECT_NEAR(piece->GetWorldPosition().x, 512.0f, 1e-3f);
        EXPECT_NEAR(piece->GetWorldPosition().y, 384.0f, 1e-3f);
        EXPECT_TRUE(piece->IsIdle());
    }
    // Only the positions changed. The cells are what a later shuffle or save works from.
    EXPECT_EQ(Cells(game->RemainingPieces()), before);
}

TEST_F(MahjongTest, ASavedBoardComesBackWithItsCellsPicturesFlagsAndLocksWithoutCollectedPieces) {
    std::vector<SType> types = kTypes;
    types.push_back({"Final", {"final.png", "chain.png"}, false, true});
    auto game = Load(kPyramid, types);
    CMahjongMinigame::PieceList pieces = game->RemainingPieces();
    // The pair on top is taken and has faded out.
    auto top = game->At(2, 0, 2);
    auto partner = game->At(2, 0, 3);
    ASSERT_TRUE(top && partner);
    // Collected directly and not by clicks, so neither the matching rule nor the selection plays a
    // part. With both arguments null the piece simply fades and shrinks to 0.6.
    top->StartCollect(nullptr, nullptr);
    partner->StartCollect(nullptr, nullptr);
    EXPECT_TRUE(top->IsCollected());
    // Three frames of 0.1 s reach the 0.3 s exactly: the fade ends there.
    Step(0.3f);
    EXPECT_FALSE(top->IsVisibleFlagSet());
    EXPECT_EQ(top->GetColor().a, 0.0f);
    EXPECT_EQ(top->GetScale(), (vec2{0.6f, 0.6f}));
    // Keyed by name because the reloaded pieces are new objects and pointers could not be
    // compared.
    std::map<std::string, std::tuple<Cell, std::string, bool, bool>> saved;
    // The list was taken before the pair went, so the two collected pieces are still in it and
    // have to be passed over.
    for (const auto& piece : pieces)
        if (piece != top && piece != partner)
            saved[piece->GetName()] = {{piece->m_layer, piece->m_row, piece->m_column},
                                       piece->GetTextureName(),
                                       piece->m_hoPicker,
                                       piece->m_locked};

    auto restored = Reload(m_hierarchy);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->IsLoadedFromSave());
    std::map<std::string, std::tuple<Cell, std::string, bool, bool>> back;
    for (const auto& piece : restored->RemainingPieces())
        back[piece->GetName()] = {{piece->m_layer, piece->m_row, piece->m_column},
                                  piece->GetTextureName(),
                                  piece->m_hoPicker,
                                  piece->m_locked};
    // Comparing whole maps also catches a piece too many or too few, such as a collected one
    // coming back.
    EXPECT_EQ(back, saved);
    EXPECT_FALSE(restored->At(2, 0, 2));
    for (const auto& piece : restored->RemainingPieces())
        if (piece->m_locked) {
            ASSERT_TRUE(piece->m_lockObj.lock());
            EXPECT_EQ(piece->m_lockObj.lock()->GetTextureName(), "chain.png");
        }
}

// The cells are changed in the pieces themselves and then saved. Column 99 lies beyond the end of
// a four-column row and layer -3 below the first, so both ends of the range are tried, and the two
// good pieces must still come back.
TEST_F(MahjongTest, ARestoredPieceNamingACellOutsideTheBoardStaysOutOfTheGrid) {
    auto game = Load({"XXXX"}, kTypes);
    auto stray = game->At(0, 0, 1);
    ASSERT_TRUE(stray);
    stray->m_column = 99;
    game->At(0, 0, 2)->m_layer = -3;
    auto restored = Reload(m_hierarchy);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->CountRemainingPieces(), 2);
    EXPECT_TRUE(restored->At(0, 0, 0));
    EXPECT_FALSE(restored->At(0, 0, 1));
    EXPECT_FALSE(restored->At(0, 0, 2));
    EXPECT_TRUE(restored->At(0, 0, 3));
}

// A saved cell far off the board (the lowest column there is): the piece is
// left out of the grid with a log line, hidden, and never counts as free.
TEST_F(MahjongTest, ARestoredPieceOnTheLowestColumnIsLeftOutHiddenAndNeverFree) {
    auto game = Load({"XXXX"}, kTypes);
    auto stray = game->At(0, 0, 1);
    ASSERT_TRUE(stray);
    // Taking one from this column overflows a signed 32-bit number, so it is the hardest value for
    // a look at the left neighbour.
    stray->m_column = std::numeric_limits<int32_t>::min();
    const std::string name = stray->GetName();
    // The capture has to start before the reload, since the line is logged while the save is read.
    ScopedLogCapture log;
    auto restored = Reload(m_hierarchy);
    ASSERT_TRUE(restored);
    EXPECT_NE(log.Text().find("names a cell outside the board"), std::string::npos) << log.Text();
    std::shared_ptr<CMahjongPiece> piece;
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    // The piece is not in the grid, so neither At nor RemainingPieces can find it. It is searched
    // by name among all objects of the hierarchy.
    m_hierarchy->CollectAllObjects(all);
    for (const auto& object : all)
        if (object->GetName() == name)
            piece = SceneCast<CMahjongPiece>(object);
    ASSERT_TRUE(piece);
    EXPECT_FALSE(piece->IsVisibleFlagSet());
    EXPECT_FALSE(restored->IsPieceFreeOrMoving(*piece));
    EXPECT_EQ(restored->CountRemainingPieces(), 3);
    // One more frame with the left-out piece still in the scene, which has to pass without it
    // touching the grid.
    Step(0.1f);
}

// Layers x rows x columns are bounded as every board is: a level over the
// bound builds no board (and sizes nothing by it) with a log line, at its
// first load and from a save; one at the bound is built.
TEST_F(MahjongTest, LevelsOverTheBoardBoundAreRefusedWithALogLine) {
    // A first row of 2 + 62 characters and 63 more rows of 64 make 64 x 64 = 4096 cells in one
    // layer, with two pieces.
    const std::string atBound = "XX" + std::string(62, '.') + [] {
        std::string rows;
        for (int row = 1; row < 64; ++row)
            rows += "\\n" + std::string(64, '.');
        return rows;
    }();
    struct SCase {
        const char* label;
        std::vector<std::string> layers;
        bool saved;
        bool built;
    };
    // A short text can ask for a huge board: 20000 layers of one row and 20000 columns come to 400
    // million cells from about 40000 characters.
    std::vector<std::string> wide(20000, "");
    wide[0] = "XX" + std::string(19998, '.');
    std::vector<std::string> square(6000, "");
    square[0] = "XX" + std::string(5998, '.');
    const std::vector<SCase> cases = {
        {"one 20000-column layer and 19999 empty ones", wide, false, false},
        {"a saved 6000 x 6000 level", square, true, false},
        {"4097 cells", {"XX" + std::string(4095, '.')}, false, false},
        {"64 x 64 cells", {atBound}, false, true},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.label);
        PlayFresh();
        // A capture for each case, so a refusal logged by an earlier one cannot be taken for this
        // one's.
        ScopedLogCapture log;
        std::shared_ptr<CMahjongMinigame> game;
        // A small board is dealt first and its description swapped before the save, so the bound
        // is met on resume and not at the first load.
        if (test.saved) {
            game = Load({"XXXX"}, kTypes);
            ASSERT_TRUE(game);
            game->m_levelDescription = test.layers;
            game = Reload(m_hierarchy);
        } else {
            game = Load(test.layers, kTypes);
        }
        ASSERT_TRUE(game);
        const bool refused = log.Text().find("no board is built") != std::string::npos;
        EXPECT_EQ(refused, !test.built) << log.Text();
        // The levels hold two X each, so a built board has exactly that pair.
        EXPECT_EQ(game->CountRemainingPieces(), test.built ? 2 : 0);
        if (!test.built) {
            EXPECT_EQ(game->GetLayers(), 0);
            EXPECT_EQ(game->GetColumns(), 0);
        }
        Step(0.1f);
    }
}

// Column 0 is free and column 1 is held between neighbours, so one row shows both the free and the
// blocked look.
TEST_F(MahjongTest, APieceShowsItsLooksAndGlidesToItsTarget) {
    UseDrawables();
    auto game = Load({"XXXX"}, {{"Plain", {"plain.png"}}});
    auto edge = game->At(0, 0, 0);
    auto inner = game->At(0, 0, 1);
    ASSERT_TRUE(edge && inner);
    const color white{1, 1, 1, 1};
    const color highlight = game->m_highlightColor;

    // Tint mode: hover tints a free piece; a selected piece ignores hover.
    game->m_useAdditiveSelection = false;
    // The mode was changed directly in the game's field, so the pieces are asked to work out their
    // colour again.
    edge->RefreshLook();
    inner->RefreshLook();
    EXPECT_EQ(inner->GetColor(), game->m_notCollectableColor);
    edge->OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(edge->GetColor(), highlight);
    edge->OnMouseLeave(nullptr, vec2{});
    EXPECT_EQ(edge->GetColor(), white);
    // The flag and the look are set by hand, without a click, so only the piece's own handling of
    // hover is tested.
    edge->m_selected = true;
    edge->ShowSelected();
    edge->OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(edge->GetColor(), game->m_selectionColor);
    edge->OnMouseLeave(nullptr, vec2{});
    EXPECT_EQ(edge->GetColor(), game->m_selectionColor);
    edge->m_selected = false;
    edge->RefreshLook();

    // Additive mode: the additive image carries the hover.
    game->m_useAdditiveSelection = true;
    auto last = game->At(0, 0, 3);
    last->OnMouseEnter(nullptr, vec2{});
    ASSERT_TRUE(last->GetAdditiveImage());
    // In this mode the hover is an alpha of 0.5 on the additive image while the piece's own colour
    // stays white. Leaving brings the alpha to 0 and keeps the image.
    EXPECT_FLOAT_EQ(last->GetAdditiveImage()->GetColor()->a, 0.5f);
    EXPECT_EQ(last->GetColor(), white);
    last->OnMouseLeave(nullptr, vec2{});
    EXPECT_EQ(*last->GetAdditiveImage()->GetColor(), (color{1, 1, 1, 0}));

    // The glide: 0.5625 of the way after 0.5 s, there after 1 s.
    const vec2 start = edge->GetPosition();
    edge->m_targetColumn = 2;
    edge->m_targetRow = 0;
    edge->m_targetLayer = 0;
    const vec2 target = game->CellPosition(2, 0, 0, 60, 80);
    // The target has to be filled in before this call. The piece takes over the new cell at once,
    // and only its position follows over time, so cell and position disagree during the glide.
    edge->StartMove();
    EXPECT_EQ(edge->m_column, 2);
    EXPECT_FALSE(game->IsPieceFree(*edge));
    edge->Update(0.5f);
    EXPECT_NEAR(edge->GetPosition().x, start.x + (target.x - start.x) * 0.5625f, 1e-3f);
    // The two updates add up to 1.1 s, more than the glide lasts, and the position must be exactly
    // the target with no overshoot.
    edge->Update(0.6f);
    EXPECT_EQ(edge->GetPosition(), target);
    EXPECT_TRUE(edge->IsIdle());
}

} // namespace MinigameTest
