// Mahjong played inside a real hidden-object round with a real hidden-object
// inventory: the game's hierarchy is written out, read back (as the custom
// map brings it in) and handed to the round's target node; a scripted player
// clicks free matching pairs through the input queue until the round's items
// are found. The free-piece and matching rules, the locked final pair, the
// automatic shuffle of a stuck board, a save reloaded mid-game, the hint, the
// counter, the shuffle button and the piece types' hit-map generation.
#include "shim/ShimTestSupport.h"
#include "../MinigamePlay.h"

#include "core/engine/Config.h"
#include "core/files/IFileSystem.h"
#include "core/files/PngTestWriter.h"
#include "core/rtti/Guid.h"
#include "effects/ParticleEffect2D.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItem.h"
#include "game/objects/Comment.h"
#include "game/project/ProjectCustomMap.h"
#include "minigames/match/MahjongMinigame.h"
#include "scene/scenarios/HitMap.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include <unistd.h>

namespace MinigameTest {
namespace {

// Reference properties are set from the id's text.
std::string RefTo(const std::shared_ptr<IHierarchyObject>& object) { return GuidToString(object->GetId()); }

float Distance(const vec2& a, const vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Gives the list properties their text, {"key.png", "chain.png"} becoming "key.png|chain.png".
std::string JoinTexts(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "|") + part;
    return text;
}

// Filled by position in the tables below, so the order of the fields matters and a new one goes
// last.
struct SPieceType {
    const char* name;
    std::vector<std::string> textures;
    bool ho = false;
    bool special = false;
};

// Three normal types, two hidden-object types and the special final one. With three items to find,
// the final pair counts as one picker pair and the hidden-object types supply the other two.
const std::vector<SPieceType> kRoundTypes = {
    {"Red", {"red.png"}},           {"Blue", {"blue.png"}},       {"Four", {"f1.png", "f2.png", "f3.png", "f4.png"}},
    {"Shell", {"shell.png"}, true}, {"Coin", {"coin.png"}, true}, {"Key", {"key.png", "chain.png"}, false, true}};

// Two layers: a ring of eight below two in the middle, and a pair on top.
const std::vector<std::string> kRoundLevel = {"XXXXXX\\nXXXXXX\\nXXXXXX", "......\\n.XXXX.\\n......"};

// SetUp builds the round but no game. Most tests then call LoadGame, which leaves the mini-game in
// front and ready for clicks; until then m_game is null.
class MahjongPlayTest : public MinigamePlay {
public:
    // The scene: a hidden-object inventory and a started three-item round
    // whose mini-game hierarchy goes to the node "Target".
    void SetUp() override {
        MinigamePlay::SetUp();
        // The inventory is made before the round starts, and the check at the end of SetUp makes
        // sure it is the active one.
        m_hoInventory = Make<CHOInventory>("CHOInventory", "HOInventory");
        m_round = Make<CHOInstance>("CHOInstance", "Round");
        // This number decides how many picker pairs are dealt: three items ask for three pairs,
        // six pieces.
        Set(m_round, "HO Required Items count", "3");
        // The items stand at x 100, 400 and 700, far enough apart that a piece within one unit of
        // an anchor belongs to one item only.
        float x = 100.0f;
        for (const char* name : {"Cup", "Lamp", "Bell"}) {
            auto item = Make<CHOItem>("CHOItem", name, m_round);
            Set(item, "HO Item name", name);
            item->SetPosition(vec2{x, 700.0f});
            item->SetWidth(40.0f);
            item->SetHeight(40.0f);
            // Items made in code have not come through a document load, so their load step is
            // called here, after name, place and size are set.
            item->OnLoaded();
            x += 300.0f;
        }
        // Done once the three items exist, so that the round can find them.
        m_round->LinkItems();
        m_map = Make<CProject_CustomMap>("CProject_CustomMap", "MahjongMap");
        m_target = Make<CWidget>("CWidget", "Target");
        Set(m_round, "Minigame hierarchy", RefTo(m_map));
        Set(m_round, "Minigame target node", RefTo(m_target));
        m_hierarchy->Enter();
        m_round->StartHoGame();
        ASSERT_EQ(CHOInventory::GetActive(), m_hoInventory);
        // Empties the journal, so that what the start of the round recorded is not counted by a
        // test.
        TakeJournal();
    }

    // The game "Game" (pieces under "Pieces" at the screen's middle, a
    // counter, a selection panel, a half-second flight and a win scenario)
    // read from its document into a hierarchy of the project, dealt there,
    // and delivered below the target; then brought to the front.
    void LoadGame(const std::vector<std::string>& level, const std::vector<SPieceType>& types) {
        auto source = NewHierarchy(false);
        auto game = Make<CMahjongMinigame>("CMahjongMinigame", "Game", nullptr, source);
        auto pieces = Make<CHierarchyObject2D>("CHierarchyObject2D", "Pieces", game, source);
        pieces->SetPosition(vec2{640.0f, 330.0f});
        Set(game, "Piece parent", RefTo(pieces));
        Set(game, "Level description", JoinTexts(level));
        for (const SPieceType& type : types) {
            auto made = Make<CMahjongPieceType>("CMahjongPieceType", type.name, game, source);
            Set(made, "Textures", JoinTexts(type.textures));
            Set(made, "HO item", type.ho ? "1" : "0");
            Set(made, "Special final item", type.special ? "1" : "0");
        }
        auto counter = Make<CLabel>("CLabel", "Counter", game, source);
        Set(game, "Pieces to collect count", RefTo(counter));
        auto panel = Make<CPanel>("CPanel", "Selection", game, source);
        Set(game, "Selection panel 1", RefTo(panel));
        // The flight lasts 0.5 s and the win scenario 1 s. The waiting times in the tests are
        // chosen around these two numbers.
        Set(game, "Collection scenario", RefTo(MakeFlight(game, source)));
        Set(game, "Win game scenario", RefTo(MakeScenario("Win", game, 1.0f, source)));

        std::vector<uint8_t> bytes;
        source->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        // The source is unloaded and forgotten before its copy is read, so from here on the game
        // exists only in the copy.
        source->Unload();
        std::erase(m_hierarchies, source);
        auto loaded = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_hierarchies.push_back(loaded);
        // The project is set before the document is read, so it is there while the game loads and
        // deals.
        loaded->SetProject(m_project);
        loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
        std::shared_ptr<IHierarchyObject> top = loaded->GetRoot();
        // A moved child leaves this root, so the first child is taken until none is left. The
        // assertion also ends the loop when a move fails, which would otherwise repeat forever.
        while (top->GetChildCount() > 0)
            ASSERT_TRUE(loaded->MoveToHierarchy(top->GetChild(0), m_target));
        // Fired by hand only after the game lies below the target, since the round looks for the
        // game there.
        m_map->FireTrigger("OnLoad");
        m_game = SceneCast<CMahjongMinigame>(m_target->FindChild("Game"));
        ASSERT_TRUE(m_game);
        // Writes "Game OnAutomaticReshuffle" to the journal when the list runs, the very text
        // Reshuffles counts.
        RecordList(m_game, "OnAutomaticReshuffle");
        // The round's frame after the load, then the player's switch.
        Step(0.1f);
        m_round->ShowMinigame(true);
        Step(0.2f);
        ASSERT_TRUE(m_game->IsActive());
        ASSERT_FALSE(m_game->IsInHoMode());
    }
    // "Fly": a placeholder's position from (0, 0) through (100, -50) to
    // (0, 0) in half a second.
    std::shared_ptr<CScenario> MakeFlight(const std::shared_ptr<IHierarchyObject>& parent,
                                          const std::shared_ptr<CHierarchy>& in) {
        auto flight = Make<CScenario>("CScenario", "Fly", parent, in);
        auto placeholder = Make<CPanel>("CPanel", "Placeholder", flight, in);
        // Only the placeholder's movement matters, so it is kept from being drawn.
        placeholder->SetVisible(false);
        auto track = Make<CTrack>("CTrack", "Move", flight, in);
        Set(track, "Object", RefTo(placeholder));
        Set(track, "Property", "Position");
        // The path starts and ends at zero, so it can serve as a detour added to a piece's way:
        // the piece swings out by (100, -50) halfway and still ends on its goal.
        const std::pair<const char*, const char*> keys[] = {{"0", "0:0"}, {"0.25", "100:-50"}, {"0.5", "0:0"}};
        int n = 0;
        for (const auto& [time, at] : keys) {
            auto key = Make<CKeyVec2>("CKeyVec2", "K" + std::to_string(n++), track, in);
            Set(key, "Time Offset", time);
            Set(key, "Position", at);
        }
        return flight;
    }

    // A left click on the piece's middle through the input queue.
    void ClickPiece(const std::shared_ptr<CMahjongPiece>& piece) { Click(piece->GetWorldPosition()); }
    // Clicks a random free pair and lets its collection (and any shuffle)
    // end; false when there is none.
    bool TakeAFreePair() {
        // Either pointer may be empty when no two free pieces match, which ends the loops that
        // call this.
        const auto [a, b] = m_game->FindFreePair();
        if (!a || !b)
            return false;
        ClickPiece(a);
        EXPECT_EQ(m_game->m_selected.lock(), a);
        ClickPiece(b);
        // A piece may be caught while it is being collected or after it has already been hidden,
        // so either state is accepted.
        EXPECT_TRUE(a->IsCollected() || !a->IsVisibleFlagSet()) << a->GetName();
        EXPECT_TRUE(b->IsCollected() || !b->IsVisibleFlagSet()) << b->GetName();
        // Long enough for the 0.5 s flight and for the 1 s glide of an automatic shuffle, so the
        // board is at rest for the next turn.
        Step(1.2f);
        return true;
    }
    int32_t FoundItems() const { return m_round->m_foundItems; }
    // Reading the journal also empties it. The result covers the time since the last reading, and
    // a second call in a row gives 0.
    long Reshuffles() {
        const Strings journal = TakeJournal();
        return std::count(journal.begin(), journal.end(), std::string("Game OnAutomaticReshuffle"));
    }

    // These point into the hierarchy being played. A test that loads a save has to look them up
    // again, or it would go on watching the old objects.
    std::shared_ptr<CHOInventory> m_hoInventory;
    std::shared_ptr<CHOInstance> m_round;
    std::shared_ptr<CProject_CustomMap> m_map;
    std::shared_ptr<CWidget> m_target;
    std::shared_ptr<CMahjongMinigame> m_game;
};

TEST_F(MahjongPlayTest, APlayerClearsPairsUntilThePickersHaveFoundEveryItemAndTheWinEndsTheRound) {
    // The seed is set before the load because the deal happens during it.
    OrvexSrand(5);
    LoadGame(kRoundLevel, kRoundTypes);
    // The layers hold 18 and 4 pieces.
    ASSERT_EQ(m_game->CountRemainingPieces(), 22);
    int pickers = 0;
    for (const auto& piece : m_game->RemainingPieces())
        pickers += piece->m_hoPicker ? 1 : 0;
    EXPECT_EQ(pickers, 6) << "two HO pairs and the locked final pair for three items";
    auto counter = SceneCast<CLabel>(m_game->FindChild("Counter"));
    // Whatever its property is called, the label shows the number of free pairs and not of pieces.
    EXPECT_EQ(counter->GetCaption(), std::to_string(m_game->CountFreePairs()));

    std::set<std::string> flownTo;
    // Eleven pairs can be taken at most, so the limit of 40 only ends a run that makes no
    // progress.
    for (int turn = 0; turn < 40 && FoundItems() < 3; ++turn) {
        const auto [a, b] = m_game->FindFreePair();
        ASSERT_TRUE(a && b) << "a free pair at every turn, turn " << turn;
        // Read before the clicks, together with the found count, since collecting changes what is
        // being compared.
        const bool picker = b->m_hoPicker;
        const int32_t before = FoundItems();
        ClickPiece(a);
        ClickPiece(b);
        if (!picker) {
            Step(1.2f);
            EXPECT_EQ(counter->GetCaption(), std::to_string(m_game->CountFreePairs()));
            continue;
        }
        EXPECT_EQ(a->GetLayer(), 12) << "a flying piece draws above the board";
        // After 0.3 s of a 0.5 s flight the pieces must still be seen. The next step brings it to
        // 0.7 s, when the item is found and the pieces are gone.
        Step(0.3f);
        EXPECT_TRUE(a->IsVisibleFlagSet()) << "it flies for the scenario's time";
        Step(0.4f);
        EXPECT_EQ(FoundItems(), before + 1) << "a picker pair finds one item";
        EXPECT_EQ(a->GetColor().a, 0.0f);
        // Both pieces ended their flight on a found item.
        for (const char* name : {"Cup", "Lamp", "Bell"}) {
            auto item = SceneCast<CHOItemBase>(m_round->FindChild(name));
            // The collected piece keeps its last position, so the place where the flight ended can
            // still be read. A found item alone is not enough, as earlier turns found some too.
            if (item->IsItemFound() && Distance(a->GetWorldPosition(), item->GetAnchorPoint()) < 1.0f) {
                EXPECT_LT(Distance(b->GetWorldPosition(), item->GetAnchorPoint()), 1.0f);
                flownTo.insert(name);
            }
        }
        // The third item sets off the win, so the checks on a running board are left out.
        if (FoundItems() == 3)
            break;
        Step(0.5f);
        EXPECT_EQ(counter->GetCaption(), std::to_string(m_game->CountFreePairs()));
        if (m_game->CountRemainingPieces() == 2) {
            for (const auto& piece : m_game->RemainingPieces())
                EXPECT_FALSE(piece->m_locked) << "the final pair opens when it is the last";
        }
    }
    EXPECT_EQ(FoundItems(), 3);
    // A set of names, so three entries mean that the pairs flew to three different items.
    EXPECT_EQ(flownTo.size(), 3u);
    EXPECT_EQ(m_game->CountRemainingPieces(), 0);
    // Lets the 1 s win scenario run out, because the round ends only with it.
    Step(1.5f);
    EXPECT_TRUE(m_game->IsWinReached());
    EXPECT_NE(m_hoInventory->GetCurrentRound(), m_round) << "the win scenario's end ends the round";
}

// Lays out a board by hand on which one taken pair leaves nothing to take, and follows the
// automatic shuffle that has to open it again.
TEST_F(MahjongPlayTest, ATakenPairThatLeavesNoFreePairShufflesOnceAndPlayGoesOn) {
    LoadGame({"X..X\\nXXXX"}, {{"A", {"a.png"}}, {"B", {"b.png"}}, {"C", {"c.png"}}});
    // The top pair is free; below it A B A B, of which only the ends are.
    const char* pictures[] = {"c.png", "a.png", "b.png", "a.png", "b.png", "c.png"};
    for (const auto& piece : m_game->RemainingPieces()) {
        // Without pickers the pairs are plain ones, so no item is found while the shuffle is
        // tested.
        piece->m_hoPicker = false;
        // Row 0 has pieces only in columns 0 and 3, which take pictures 0 and 5. Row 1 takes its
        // column plus one, so columns 0 to 3 show a, b, a, b.
        const int index = piece->m_row == 0 ? (piece->m_column == 0 ? 0 : 5) : piece->m_column + 1;
        piece->SetTexture(pictures[index]);
    }
    EXPECT_EQ(m_game->CountFreePairs(), 1);
    // Cleared just before the clicks, so the count of one belongs to this pair alone.
    TakeJournal();
    ClickPiece(m_game->At(0, 0, 0));
    ClickPiece(m_game->At(0, 0, 3));
    // Checked with no waiting step, so the shuffle starts as soon as the pair is taken and not
    // after its collection.
    EXPECT_EQ(Reshuffles(), 1) << "the stuck board is shuffled with its action list";
    // Row and column of the four pieces left. The two emptied cells of row 0 must stay empty, as a
    // shuffle only trades places among the cells still held.
    const std::set<std::pair<int32_t, int32_t>> cells = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
    std::set<std::pair<int32_t, int32_t>> after;
    for (const auto& piece : m_game->RemainingPieces())
        after.insert({piece->m_row, piece->m_column});
    EXPECT_EQ(after, cells) << "on the cells the pieces held";
    Step(1.2f);
    EXPECT_GE(m_game->CountFreePairs(), 1);

    // "PerformShuffle" shuffles without the automatic shuffle's list.
    Function<void()> shuffle;
    // Fetched by name, the way an action list calls it.
    ASSERT_TRUE(m_game->BindFunction("PerformShuffle", shuffle));
    shuffle(SEventCallInfo{});
    EXPECT_TRUE(m_game->RemainingPieces().front()->IsMoving());
    EXPECT_EQ(Reshuffles(), 0);
    Step(1.2f);
    while (TakeAFreePair()) {
    }
    EXPECT_EQ(m_game->CountRemainingPieces(), 0);
    // Once one of the two pairs has gone, the last two pieces have at most one neighbour each and
    // both are free, so no automatic shuffle is needed.
    EXPECT_EQ(Reshuffles(), 0);
}

// The upper layer lies on columns 1 and 2. The outer pieces are free, and their pictures are set
// to different types so that the same two clicks test selecting and a failed match.
TEST_F(MahjongPlayTest, ClicksSelectDeselectAndIgnoreWhatIsNotFree) {
    LoadGame({"XXXX", ".XX."}, {{"A", {"a.png"}}, {"Four", {"f1.png", "f2.png", "f3.png", "f4.png"}}});
    auto edge = m_game->At(0, 0, 0);
    auto covered = m_game->At(0, 0, 1);
    auto top = m_game->At(1, 0, 1);
    auto other = m_game->At(0, 0, 3);
    for (const auto& piece : m_game->RemainingPieces())
        piece->m_hoPicker = false;
    edge->SetTexture("a.png");
    other->SetTexture("f1.png");
    // The piece on it lies over its middle: the game hears the click.
    m_game->OnPieceClicked(covered);
    EXPECT_FALSE(m_game->m_selected.lock()) << "a covered piece is not taken";
    ClickPiece(edge);
    EXPECT_EQ(m_game->m_selected.lock(), edge);
    EXPECT_TRUE(edge->m_selected);
    // The panel is moved below the selected piece, so it is found as that piece's child and not as
    // the game's.
    auto panel = SceneCast<CPanel>(edge->FindChild("Selection"));
    ASSERT_TRUE(panel) << "the selection panel lies on the selected piece";
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    ClickPiece(edge);
    EXPECT_FALSE(m_game->m_selected.lock()) << "the selection clicked again";
    EXPECT_FALSE(edge->m_selected);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    ClickPiece(edge);
    // A wrong second piece drops the selection altogether. It does not become the new selection.
    ClickPiece(other);
    EXPECT_FALSE(m_game->m_selected.lock()) << "no match: nothing stays selected";
    EXPECT_FALSE(other->m_selected);
    EXPECT_FALSE(edge->IsCollected());
    // A right click does nothing.
    m_input->GetQueue()->OnMove(edge->GetWorldPosition(), 0);
    Frame();
    // Button 1 is the right one. The frames between move, press and release let the queue deliver
    // them one after the other, as with a real mouse.
    m_input->GetQueue()->OnButtonDown(edge->GetWorldPosition(), 1, 0);
    Frame();
    m_input->GetQueue()->OnButtonUp(edge->GetWorldPosition(), 1, 0);
    Frame();
    EXPECT_FALSE(m_game->m_selected.lock());
    // Behind the scene no click reaches the game.
    m_round->ShowMinigame(false);
    Step(0.2f);
    // The handler is called directly, past the input queue, so the refusal comes from the game
    // itself and not from the hidden scene catching the click.
    edge->OnMouseClick(CLICK_LEFT, edge->GetWorldPosition());
    EXPECT_FALSE(m_game->m_selected.lock());
    EXPECT_FALSE(m_game->CanInteract());
    EXPECT_FALSE(top->IsCollected());
}

// Checks the rules against tables of cells and pictures. The board has five columns, two rows and
// three layers, 14 pieces in all, and is never played.
TEST_F(MahjongPlayTest, TheFreeAndMatchingRulesFollowTheTables) {
    LoadGame(
        {"XXXXX\\nXXXXX", ".....\\n.XXX.", "..X..\\n....."},
        {{"A", {"a.png"}}, {"Four", {"f1.png", "f2.png", "f3.png", "f4.png"}}, {"Ho", {"h1.png", "h2.png"}, true}});
    for (const auto& piece : m_game->RemainingPieces())
        piece->m_hoPicker = false;
    // Layer 1 holds columns 1 to 3 of row 1, layer 2 only column 2 of row 0. The piece at (1, 1,
    // 1) is free because (1, 1, 0) is empty, although (0, 1, 0) is held: sides are looked at
    // within one layer.
    const struct {
        int32_t layer, row, column;
        bool free;
        const char* why;
    } cells[] = {
        {0, 0, 0, true, "the first column"},
        {0, 0, 4, true, "the last column"},
        {0, 0, 1, false, "neighbours on both sides"},
        {0, 1, 1, false, "a piece on the same cell one layer up"},
        {0, 1, 0, true, "an end column with a neighbour on its other side"},
        {1, 1, 1, true, "its left side empty in its layer"},
        {1, 1, 2, false, "neighbours on both sides in its layer"},
        {2, 0, 2, true, "on top"},
    };
    for (const auto& c : cells) {
        auto piece = m_game->At(c.layer, c.row, c.column);
        ASSERT_TRUE(piece) << c.why;
        EXPECT_EQ(m_game->IsPieceFree(*piece), c.free) << c.why;
    }
    // Makes pieces that are not on the board, since matching looks at pictures and not at cells.
    auto piece = [&](const char* texture) {
        auto made = Make<CMahjongPiece>("CMahjongPiece", texture);
        made->SetTexture(texture);
        return made;
    };
    // "f1.png" and "f3.png" match through their normal type, while "h1.png" and "h2.png" do not,
    // because a hidden-object type asks for equal pictures. "x.png" belongs to no type and matches
    // nothing but itself.
    const struct {
        const char* a;
        const char* b;
        bool match;
    } pairs[] = {{"a.png", "a.png", true},    {"f1.png", "f3.png", true}, {"f2.png", "a.png", false},
                 {"h1.png", "h2.png", false}, {"h2.png", "h2.png", true}, {"x.png", "f1.png", false}};
    for (const auto& p : pairs)
        EXPECT_EQ(m_game->IsMatchingPair(*piece(p.a), *piece(p.b)), p.match) << p.a << " " << p.b;
    auto same = piece("a.png");
    EXPECT_FALSE(m_game->IsMatchingPair(*same, *same)) << "a piece does not match itself";

    // A locked piece is never free and not counted; a moving one counts.
    auto edge = m_game->At(0, 0, 0);
    edge->m_locked = true;
    EXPECT_FALSE(m_game->IsPieceFree(*edge));
    // The lock counts before anything else, so the wider question that also admits moving pieces
    // says no as well.
    EXPECT_FALSE(m_game->IsPieceFreeOrMoving(*edge));
    edge->m_locked = false;
    // The target is the piece's own cell, so the call changes nothing but the state: the piece is
    // moving and still holds its place.
    edge->m_targetLayer = 0;
    edge->m_targetRow = 0;
    edge->m_targetColumn = 0;
    edge->StartMove();
    EXPECT_FALSE(m_game->IsPieceFree(*edge));
    EXPECT_TRUE(m_game->IsPieceFreeOrMoving(*edge));
}

TEST_F(MahjongPlayTest, HOPairsAreDealtWithOnePictureTwiceSoTheyCanBeTaken) {
    // Three picker pairs from a type of four pictures: pairs of two
    // pictures would leave two of them without a partner.
    LoadGame({"XXXXXXXX"}, {{"A", {"a.png"}}, {"Ho", {"h1.png", "h2.png", "h3.png", "h4.png"}, true}});
    // Counted by picture over the pickers only. Three pairs may repeat a picture, so a count of 2,
    // 4 or 6 is right and an odd one would leave a piece without a partner.
    std::map<std::string, int> shown;
    int pickers = 0;
    for (const auto& piece : m_game->RemainingPieces())
        if (piece->m_hoPicker) {
            ++shown[piece->GetTextureName()];
            ++pickers;
        }
    EXPECT_EQ(pickers, 6);
    for (const auto& [texture, count] : shown)
        EXPECT_EQ(count % 2, 0) << texture;
}

// Two pieces on one cell could never both be free, as the upper covers the lower. The game has to
// open the locks and also bring the upper one down once such a pair is the last.
TEST_F(MahjongPlayTest, TheLockedFinalPairOpensWhenItIsLastAndALastStackIsLaidSideBySide) {
    LoadGame({"X.XX", "X..."}, {{"A", {"a.png"}}, {"Key", {"key.png", "chain.png"}, false, true}});
    // The final pair stacked on the first cell, a plain pair beside it.
    auto bottom = m_game->At(0, 0, 0);
    auto high = m_game->At(1, 0, 0);
    for (const auto& piece : m_game->RemainingPieces()) {
        // "final" is a keyword only in certain places in C++, so it can be used as a variable name
        // here.
        const bool final = piece == bottom || piece == high;
        // Picture, lock and picker flag are set together, so the board stands as if the special
        // type had been dealt onto the stack.
        piece->SetTexture(final ? "key.png" : "a.png");
        piece->m_locked = final;
        piece->m_hoPicker = final;
    }
    EXPECT_FALSE(m_game->IsPieceFree(*high)) << "locked";
    // Taking the plain pair leaves only the stack, which sets off both the opening and the move.
    ClickPiece(m_game->At(0, 0, 2));
    ClickPiece(m_game->At(0, 0, 3));
    EXPECT_FALSE(bottom->m_locked);
    EXPECT_FALSE(high->m_locked);
    EXPECT_TRUE(high->IsMoving()) << "the top of the last stack comes down";
    // The grid gives the new cell to the piece as soon as it starts to move, long before it
    // arrives.
    EXPECT_EQ(m_game->At(0, 0, 1), high) << "beside the one under it";
    EXPECT_EQ(m_game->At(0, 0, 0), bottom);
    EXPECT_EQ(m_game->CountFreePairs(), 1) << "moving pieces count as free";
    Step(1.2f);
    // The column goes first: this is the place of column 1, row 0, layer 0.
    EXPECT_EQ(high->GetPosition(), m_game->CellPosition(1, 0, 0, 60, 80));
    const int32_t before = FoundItems();
    ClickPiece(bottom);
    ClickPiece(high);
    Step(1.2f);
    EXPECT_EQ(FoundItems(), before + 1) << "the final pair is a picker pair";
    EXPECT_EQ(m_game->CountRemainingPieces(), 0);
}

TEST_F(MahjongPlayTest, ASaveReloadedMidGamePlaysOnToTheSameEnd) {
    OrvexSrand(8);
    LoadGame(kRoundLevel, kRoundTypes);
    // Three turns with the waiting time of TakeAFreePair, so no flight or glide is under way when
    // the board is saved.
    for (int turn = 0; turn < 3; ++turn)
        ASSERT_TRUE(TakeAFreePair());
    const int32_t remaining = m_game->CountRemainingPieces();
    const int32_t found = FoundItems();
    // The numbers to compare were read before this, because the old hierarchy is left on the way.
    std::shared_ptr<CHierarchy> restored = SaveLeaveAndLoad(m_hierarchy);
    Play(restored);
    restored->Enter();
    // The fixture's pointers are turned to the restored objects. The helpers work through them, so
    // clicks and counts now go to the new board.
    m_hoInventory = SceneCast<CHOInventory>(restored->GetRoot()->FindChild("HOInventory"));
    m_round = SceneCast<CHOInstance>(restored->GetRoot()->FindChild("Round"));
    m_target = SceneCast<CWidget>(restored->GetRoot()->FindChild("Target"));
    ASSERT_TRUE(m_hoInventory && m_round && m_target);
    m_game = SceneCast<CMahjongMinigame>(m_target->FindChild("Game"));
    ASSERT_TRUE(m_game);
    EXPECT_TRUE(m_game->IsLoadedFromSave());
    EXPECT_EQ(m_game->CountRemainingPieces(), remaining) << "collected pieces stay off the board";
    EXPECT_EQ(FoundItems(), found);
    // The restored round is started and switched to the mini-game again, the same steps as after a
    // fresh load.
    m_round->StartHoGame();
    m_round->ShowMinigame(true);
    Step(0.2f);
    ASSERT_FALSE(m_game->IsInHoMode());
    for (int turn = 0; turn < 40 && FoundItems() < 3; ++turn)
        ASSERT_TRUE(TakeAFreePair()) << turn;
    EXPECT_EQ(FoundItems(), 3);
    // The final pair stays locked until it is the last and finds an item of its own, so the third
    // item and the empty board come together.
    EXPECT_EQ(m_game->CountRemainingPieces(), 0);
}

TEST_F(MahjongPlayTest, SurplusPickerPairsBecomeNormalPairsOnResume) {
    OrvexSrand(3);
    // Eight pieces for three items: three picker pairs of "h.png" and one plain pair of "a.png".
    LoadGame({"XXXXXXXX"}, {{"A", {"a.png"}}, {"Ho", {"h.png"}, true}});
    auto pickers = [&] {
        int count = 0;
        for (const auto& piece : m_game->RemainingPieces())
            count += piece->m_hoPicker ? 1 : 0;
        return count;
    };
    EXPECT_EQ(pickers(), 6);
    // Two items found in the scene itself: one picker pair is enough.
    m_round->ShowMinigame(false);
    Step(0.2f);
    // The items are found in the scene while the mini-game is hidden, so its board still holds
    // pairs for them.
    for (const char* name : {"Cup", "Lamp"})
        SceneCast<CHOItemBase>(m_round->FindChild(name))->PickItem();
    ASSERT_EQ(m_round->GetItemsLeft(), 1);
    m_round->ShowMinigame(true);
    Step(0.2f);
    // One item left needs one pair. The board is put right when the player comes back to it, and
    // four of the six pickers lose the flag.
    EXPECT_EQ(pickers(), 2);
    // The pieces that lost the flag also change their picture to that of the normal type, so a
    // player cannot mistake them for pickers.
    for (const auto& piece : m_game->RemainingPieces())
        EXPECT_EQ(piece->GetTextureName(), piece->m_hoPicker ? "h.png" : "a.png");
}

TEST_F(MahjongPlayTest, TheHintPlaysItsEffectsOnAFreePairAndTheCounterShowsOnlyAtTheEasiestDifficulty) {
    LoadGame({"XXXX"}, {{"A", {"a.png"}}});
    auto counter = SceneCast<CLabel>(m_game->FindChild("Counter"));
    // The change of player is noticed in a frame, hence the step before the label is read.
    SetPlayer(2);
    Step(0.1f);
    EXPECT_FALSE(counter->IsVisibleFlagSet());
    SetPlayer(0);
    Step(0.1f);
    EXPECT_TRUE(counter->IsVisibleFlagSet());
    // Four equal pieces in a row have only the two ends free, which makes one pair.
    EXPECT_EQ(counter->GetCaption(), "1");

    std::vector<std::pair<std::string, std::string>> texts;
    counter->SetFontName("Digits");
    // The caption changes during play, so the game reports the ten digits for the label's font and
    // not just the text shown now.
    m_game->CollectFontTexts(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(std::string("Digits"), std::string("0123456789"))),
              texts.end());

    auto first = Make<CParticleEffect2D>("CParticleEffect2D", "Hint1", m_game);
    auto second = Make<CParticleEffect2D>("CParticleEffect2D", "Hint2", m_game);
    Set(m_game, "Hint particle effect 1", RefTo(first));
    Set(m_game, "Hint particle effect 2", RefTo(second));
    m_game->ShowHint();
    std::set<std::pair<float, float>> at;
    // Both places are compared as sets, because either effect may go to either piece. The floats
    // can be compared exactly, as the effects are expected on the pieces' own positions.
    for (const auto& piece : {m_game->At(0, 0, 0), m_game->At(0, 0, 3)})
        at.insert({piece->GetWorldPosition().x, piece->GetWorldPosition().y});
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{first->GetWorldPosition().x, first->GetWorldPosition().y},
                                                     {second->GetWorldPosition().x, second->GetWorldPosition().y}}));
}

// The button is locked from the click on, through its use and its recharge, and opens again when
// the recharge has ended.
TEST_F(MahjongPlayTest, TheShuffleButtonShufflesAndLocksForItsRecharge) {
    LoadGame({"XXXX"}, {{"A", {"a.png"}}});
    // The button lies beside the game below the target and has no reference to it. It looks the
    // game up in the hierarchy.
    auto button = Make<CMahjongShuffleButton>("CMahjongShuffleButton", "Shuffle", m_target);
    button->SetPosition(vec2{100.0f, 100.0f});
    button->SetWidth(80.0f);
    button->SetHeight(40.0f);
    // Kept outside the loop, whose counter has the same name and hides it there. The trigger check
    // after the loop means this scenario.
    auto use = MakeScenario("Use", button, 0.5f, m_hierarchy);
    auto recharge = MakeScenario("Recharge", button, 1.0f, m_hierarchy);
    Set(button, "Use scenario", RefTo(use));
    Set(button, "Recharge scenario", RefTo(recharge));
    // The recharge scenario is one second long as made. This value stretches it, which the
    // duration check shows.
    Set(button, "Recharge time", "3");
    EXPECT_EQ(button->FindMinigame(), m_game);
    // Used twice, since a second use is what would show a recharge connected again on each click.
    for (int use = 0; use < 2; ++use) {
        // The middle of the button: 100 + 80 / 2 and 100 + 40 / 2.
        Click(vec2{140.0f, 120.0f});
        EXPECT_TRUE(m_game->At(0, 0, 0)->IsMoving()) << use;
        EXPECT_TRUE(button->IsNoInput());
        Step(1.2f);
        Click(vec2{140.0f, 120.0f});
        EXPECT_FALSE(m_game->At(0, 0, 0)->IsMoving()) << "no click while it recharges";
        EXPECT_NEAR(recharge->GetDuration(), 3.0f, 1e-3f);
        Step(2.0f);
        // The use takes 0.5 s and the recharge 3 s, so it ends about 3.5 s after the click. At
        // this point 3.2 s have been stepped, with a further second to come, which ends it.
        EXPECT_TRUE(recharge->IsPlaying()) << "the recharge plays once, for its time";
        Step(1.0f);
        EXPECT_FALSE(button->IsNoInput());
    }
    std::shared_ptr<CTrigger> onEnd = use->GetTrigger("OnEnd");
    ASSERT_TRUE(onEnd);
    EXPECT_EQ(onEnd->GetHandlerCount(), 1) << "the recharge follows every use through one connection";
    // A second game in the hierarchy: the button finds none.
    Make<CMahjongMinigame>("CMahjongMinigame", "Second", m_target);
    // With two games in the hierarchy the choice would be open, so the result is empty and not
    // simply the first one.
    EXPECT_FALSE(button->FindMinigame());
}

TEST_F(MahjongPlayTest, EveryDealOfTheDemoBoardIsClearedByAPlayerTakingAnyFreePairs) {
    // The demo's board and types, dealt with many seeds; the player takes a
    // random free pair each turn (not the dealing order), so it also runs
    // into stuck boards, which the automatic shuffle must open again.
    const std::vector<std::string> level = {"XXXXXX\\nXXXXXX\\nXXXXXX\\nXXXXXX", "......\\n.XXXX.\\n.XXXX.\\n......"};
    // With three items the hidden-object types and "Key" have to supply the pickers; the gold type
    // brings in pairs that match by type and not by picture.
    const std::vector<SPieceType> types = {{"Red", {"mj_red.png"}},
                                           {"Green", {"mj_green.png"}},
                                           {"Blue", {"mj_blue.png"}},
                                           {"Gold", {"mj_gold_sun.png", "mj_gold_moon.png"}},
                                           {"Star", {"mj_ho_star.png"}, true},
                                           {"Eye", {"mj_ho_eye.png"}, true},
                                           {"Bell", {"mj_ho_bell.png"}, true},
                                           {"Key", {"mj_key.png", "mj_lock.png"}, false, true}};
    long reshuffles = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        OrvexSrand(seed);
        // Built inside the running hierarchy without LoadGame, so the fixture's m_game stays null
        // here. The seed in the name tells the deals apart.
        auto game = Make<CMahjongMinigame>("CMahjongMinigame", "Deal" + std::to_string(seed), m_target);
        auto pieces = Make<CHierarchyObject2D>("CHierarchyObject2D", "Pieces", game);
        // The fields are filled directly, so no document is involved.
        game->m_pieceParent = pieces;
        game->m_levelDescription = level;
        for (const SPieceType& type : types) {
            auto made = Make<CMahjongPieceType>("CMahjongPieceType", type.name, game);
            made->m_textures = type.textures;
            made->m_hoItem = type.ho;
            made->m_specialFinal = type.special;
        }
        RecordList(game, "OnAutomaticReshuffle");
        // The steps of a load by hand: the types are collected and the level measured before
        // BuildBoard, which deals from both.
        game->CollectPieceTypes();
        ASSERT_TRUE(game->CheckLevelDescription());
        game->BuildBoard();
        ASSERT_EQ(game->CountRemainingPieces(), 32);
        // Drops whatever building the board recorded, so that only shuffles during play are
        // counted.
        TakeJournal();
        // 32 pieces are gone after 16 turns, so the limit of 60 only stops a run that does not
        // end.
        for (int turn = 0; turn < 60 && game->CountRemainingPieces() > 0; ++turn) {
            const auto [a, b] = game->FindFreePair();
            ASSERT_TRUE(a && b) << "no free pair with " << game->CountRemainingPieces() << " pieces left";
            // The clicks go straight to the game, so 40 boards can be played without placing a
            // pointer or switching scenes.
            game->OnPieceClicked(a);
            game->OnPieceClicked(b);
            ASSERT_TRUE(a->IsCollected() && b->IsCollected());
            Step(1.1f);
        }
        EXPECT_EQ(game->CountRemainingPieces(), 0);
        const Strings journal = TakeJournal();
        // Compared by the end of the line, since the game's name in front changes with the seed,
        // as in "Deal7 OnAutomaticReshuffle".
        reshuffles += std::count_if(journal.begin(), journal.end(),
                                    [](const std::string& line) { return line.ends_with(" OnAutomaticReshuffle"); });
        // Removed before the next seed, so the target never holds two of these games.
        m_hierarchy->DeleteObject(game);
    }
    // Random play does get stuck now and then: the shuffle was needed.
    EXPECT_GT(reshuffles, 0);
}

// The piece types' hit maps, generated through a real file system mounted
// on a temporary "Game" folder that holds Pieces/Star.png, a picture whose
// left half is solid.
class MahjongHitmapTest : public MinigamePlay {
public:
    void SetUp() override {
        MinigamePlay::SetUp();
        // The process id in the name keeps test runs going on at the same time out of each other's
        // folder.
        m_folder = std::filesystem::temp_directory_path() / ("mahjong_hitmap_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "Game" / "Pieces");
        PngTestWriter::Image image;
        image.width = 40;
        image.height = 20;
        // Colour type 6 is RGB with alpha, four samples a pixel. The alpha is 255 for x below 20
        // and 0 from there on, which makes the solid left half.
        image.colorType = 6;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                image.samples.insert(image.samples.end(), {200, 100, 50, uint16_t(x < 20 ? 255 : 0)});
        const std::vector<uint8_t> png = PngTestWriter::EncodePng(image);
        std::ofstream(m_folder / "Game" / "Pieces" / "Star.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The file named here is not created, so the settings are the defaults and the two set
        // below.
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", (m_folder / "Game").string());
        config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = config;
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        // Mounted before it is handed to the services, so the type finds a working file system
        // when it reads and writes.
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
    }
    // The file system and settings are released before their folder is deleted, and the base class
    // goes last, the reverse of SetUp.
    void TearDown() override {
        m_root.Services().fileSystem.reset();
        m_root.Services().config.reset();
        std::filesystem::remove_all(m_folder);
        MinigamePlay::TearDown();
    }
    // Sets the flag through its property and not through the field, since it is the property's
    // change that starts the generation.
    static void Tick(CMahjongPieceType& type) {
        std::shared_ptr<IProperty> tick = type.FindProperty("Generate hitmap", std::string());
        ASSERT_TRUE(tick);
        tick->SetBool(true);
    }

    std::filesystem::path m_folder;
};

TEST_F(MahjongHitmapTest, TheTickWritesTheMaskBesideTheBaseAndClearsItself) {
    // The mask's name is that of the base in lower case with the ending replaced, "Star.png"
    // giving "star_hitmap.bmp" in the same folder.
    const std::filesystem::path written = m_folder / "Game" / "Pieces" / "star_hitmap.bmp";
    auto type = Make<CMahjongPieceType>("CMahjongPieceType", "Star");
    // The name as the file system maps it, in mixed case.
    Set(type, "Textures", "Star.png");
    // Quality 0 halves the 40 x 20 picture to 20 x 10, quality 1 keeps its size.
    for (const auto& [quality, width, height] : {std::tuple{0, 20, 10}, std::tuple{1, 40, 20}}) {
        // Removed before each pass, so a file found afterwards was written by this tick and not by
        // the one before.
        std::filesystem::remove(written);
        Set(type, "Generation quality", std::to_string(quality));
        Tick(*type);
        EXPECT_FALSE(type->m_generateHitmap) << "the tick clears itself";
        EXPECT_EQ(type->m_hitmapFile, "star_hitmap.bmp");
        ASSERT_TRUE(std::filesystem::is_regular_file(written)) << written;
        const std::string file = OrvexTest::ReadWholeFile(written);
        std::vector<uint8_t> bytes(file.begin(), file.end());
        CMemoryStreamReader stream(bytes, "star_hitmap.bmp");
        CHitmapImage mask(stream);
        ASSERT_TRUE(mask.IsValid());
        EXPECT_EQ(mask.GetWidth(), width) << quality;
        EXPECT_EQ(mask.GetHeight(), height) << quality;
        // The mask is asked in fractions of its size, so the same points serve both sizes: 0.1
        // falls in the solid left half and 0.9 in the clear right one.
        EXPECT_TRUE(mask.HitTest(0.1f, 0.5f));
        EXPECT_FALSE(mask.HitTest(0.9f, 0.5f));
    }
    // A JPG base: nothing written, the tick cleared, the old name kept.
    std::filesystem::remove(written);
    // The base named here goes before the type's first picture, which is still "Star.png" and
    // would have given a mask.
    Set(type, "Hitmap generation base", "Star.jpg");
    Tick(*type);
    EXPECT_FALSE(type->m_generateHitmap);
    EXPECT_FALSE(std::filesystem::exists(written));
    // The name is still the one from the passes above, so a tick that writes nothing leaves the
    // type pointing where it did.
    EXPECT_EQ(type->m_hitmapFile, "star_hitmap.bmp");
}

} // namespace
} // namespace MinigameTest
