// The boards whose pieces total numbers, on the play fixture: the adder's
// tiles under a check-solution board, the dice, the battery and the crossed
// wires. One play table solves each from its start by synthetic input to
// "OnFinished", skips each to a solved, finished board, and saves each in
// the middle of play, reloads it and plays on to the finish; then each
// game's own rules: the check-solution polling, the battery's tags and
// tints, the dice faces, and the crossed wires' fades, over-limit reset and
// input gate.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "game/inventory/ItemBox.h"
#include "game/inventory/Item.h"
#include "gui/widgets/Label.h"
#include "minigames/locks/AdderMinigame.h"
#include "minigames/paths/BatteryMinigame.h"
#include "minigames/paths/CheckSolutionMinigame.h"
#include "minigames/paths/CrossedWiresMinigame.h"
#include "minigames/paths/DiceMinigame.h"
#include "scene/scenarios/Scenario.h"

#include <functional>
#include <string>
#include <vector>

namespace MinigameTest {

// A piece that answers as told and counts the questions.
class TCountingPiece : public CMinigameObject {
    ORVEX_CLASS(TCountingPiece, CMinigameObject)
public:
    // The count goes up whichever answer is given, so a test can tell "asked and answered false"
    // from "not asked at all".
    bool IsCorrect() override {
        ++asked;
        return correct;
    }
    // A skip only makes the piece ready to answer true. The board still has to ask it again in a
    // later frame before it can finish.
    void ApplySolution() override { correct = true; }
    bool correct = false;
    int asked = 0;
};

ORVEX_REGISTER_CLASS(TCountingPiece, 0) {}

namespace {

class LinkBoardsTest : public MinigamePlay {
public:
    template <class T>
    std::shared_ptr<T> Find(const char* name) const {
        return SceneCast<T>(m_hierarchy->GetRoot()->FindChild(name));
    }
    // Searches whatever hierarchy is current. After Enter that is the loaded copy, so pieces have
    // to be looked up again by name; pointers taken while the board was being built still point
    // into the old one. A missing parent gives null.
    template <class T>
    std::shared_ptr<T> FindIn(const char* parent, const char* name) const {
        auto up = m_hierarchy->GetRoot()->FindChild(parent);
        return up ? SceneCast<T>(up->FindChild(name)) : nullptr;
    }
    // The board saved and read back (a saved game), entered, its notes
    // recorded and the mini-game started.
    std::shared_ptr<CBaseMinigame> Enter(const std::shared_ptr<CHierarchy>& from) {
        // The board built by a test is not the one that is played: each board goes through a save
        // and a load first, so a property that fails to survive saving shows up as a failed play.
        // Calling this again with the current m_hierarchy saves a half-played board the same way.
        std::shared_ptr<CHierarchy> loaded = SaveAndLoad(from);
        Play(loaded);
        loaded->Enter();
        auto game = SceneCast<CBaseMinigame>(loaded->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        // Recorded on the loaded copy and before Start, so that a finish in the very first frame
        // is noted too.
        RecordList(game, "OnFinished");
        game->Start();
        return game;
    }
    // A click in the middle of the widget.
    void ClickOn(const char* name, const char* parent = "Game") {
        auto widget = FindIn<CHierarchyObject2D>(parent, name);
        // A failed ASSERT leaves only this helper; the calling test goes on without the click and
        // fails at its own checks.
        ASSERT_TRUE(widget) << name;
        const vec2 at = widget->GetWorldPosition();
        const vec2 pivot = widget->GetPivot();
        // Position minus pivot is the top left corner, and half the size leads from there to the
        // middle. For tile T1 at (100, 200) with pivot (30, 30) and size 60 x 60 that is 100 - 30
        // + 30 = 100 and 200 - 30 + 30 = 200.
        Click(vec2{at.x - pivot.x + widget->GetWidth() / 2.0f, at.y - pivot.y + widget->GetHeight() / 2.0f});
    }

    // --- boards ------------------------------------------------------------------------------
    // Two tiles (1, 2, 3, 4 and 5, 6, 7, 8 up, right, down, left) and a
    // connector wanting 9 (the first tile turned once, the second twice).
    void AdderBoard() {
        auto game = Make<CCheckSolutionMinigame>("CCheckSolutionMinigame", "Game");
        auto connector = Make<CAdderConnector>("CAdderConnector", "Conn", game);
        connector->m_solutionNumber = 9;
        // Only the first row spells out std::tuple; the braced rows after it take their type from
        // it. The last number is how many turns the skip gives the tile, and the solved board is
        // checked against the same numbers.
        for (auto [name, x, first, solution] : {std::tuple{"T1", 100.0f, 1, 1}, {"T2", 300.0f, 5, 2}}) {
            auto tile = Piece<CAdderElement>(name, x, 200, 60, 60, game, "CAdderElement");
            // The pivot is half of 60 each way, so the tile turns about its own middle and stays
            // where it was. ClickOn allows for it.
            tile->SetPivot(vec2{30, 30});
            // The tiles start at 1 + 5 = 6. One turn of T1 brings up 2 (sum 7), and two turns of
            // T2 bring up 6 and then 7 (sums 8 and 9), so on this route the wanted 9 is met only
            // at the last turn.
            tile->m_numberUp = first;
            tile->m_numberRight = first + 1;
            tile->m_numberDown = first + 2;
            tile->m_numberLeft = first + 3;
            tile->m_solution = solution;
            connector->m_elements.emplace_back(tile);
        }
        game->m_connectors.emplace_back(connector);
    }
    void TurnTile(const char* name) {
        ClickOn(name);
        // Time has to pass after each click, because T2 is clicked twice in a row and the second
        // click must find the tile at rest.
        Step(0.6f);
    }
    // Three dice of three faces; links D1+D2 = 3 and D2+D3 = 2 (solved at
    // 1, 2, 0).
    void DiceBoard() {
        auto game = Make<CDiceMinigame>("CDiceMinigame", "Game");
        // These faces fit both links: 1 + 2 = 3 and 2 + 0 = 2. Playing by hand ends on the same
        // faces, so one set of checks serves the played and the skipped board.
        const uint32_t skip[] = {1, 2, 0};
        for (int i = 0; i < 3; ++i) {
            auto die =
                Piece<CDiceObject>("D" + std::to_string(i + 1), 100.0f + 150.0f * i, 200, 60, 60, game, "CDiceObject");
            // The number of pictures is the number of faces, so values run from 0 to 2 and the
            // picture's index is the value.
            die->m_textures = {"face0.png", "face1.png", "face2.png"};
            die->m_valueOnSkip = skip[i];
        }
        for (auto [name, a, b, sum] : {std::tuple{"L12", "D1", "D2", 3u}, {"L23", "D2", "D3", 2u}}) {
            auto link = Piece<CDiceLink>(name, 0, 0, 10, 10, game, "CDiceLink");
            // The link is only there to be looked at; without input it cannot take a click meant
            // for a die.
            link->SetNoInput(true);
            link->m_goodTexture = "good.png";
            link->m_badTexture = "bad.png";
            // The dice are looked up by name in the game, so they have to be made before the
            // links.
            link->m_firstDice = SceneCast<CDiceObject>(game->FindChild(a));
            link->m_secondDice = SceneCast<CDiceObject>(game->FindChild(b));
            link->m_diceSum = sum;
        }
    }
    void RollDie(const char* name) {
        ClickOn(name);
        Step(0.2f);
    }
    // A link of four boxes wanting 10, its label and scenarios; four items
    // "Cell1" to "Cell4" tagged 1:255:0:0, 2:0:255:0, 3:0:0:255 and
    // 4:255:255:255, in the items' own hierarchy.
    void BatteryBoard() {
        MakeHudAndInventory();
        auto game = Make<CBatteryMinigame>("CBatteryMinigame", "Game");
        auto link = Piece<CBatteryLink>("Link", 0, 0, 10, 10, game, "CBatteryLink");
        link->SetNoInput(true);
        link->m_requiredValue = 10;
        link->m_label = Make<CLabel>("CLabel", "Sum", game);
        link->m_onScenario = MakeScenario("On", game, 0.2f, m_hierarchy);
        link->m_offScenario = MakeScenario("Off", game, 0.2f, m_hierarchy);
        // The link has four separate fields, not a list. Their addresses in an array let the loop
        // below fill them in box order.
        reference_ptr<CItemBox>* fields[] = {&link->m_box1, &link->m_box2, &link->m_box3, &link->m_box4};
        for (int i = 0; i < 4; ++i) {
            auto box = Piece<CItemBox>("B" + std::to_string(i + 1), 100.0f + 150.0f * i, 300, 80, 80, game, "CItemBox");
            box->m_itemPatternName = "Cell";
            *fields[i] = box;
        }
        // The items live outside the board's hierarchy, so saving and loading the board leaves
        // them alone and Cell() still finds them afterwards. Each call of BatteryBoard makes a
        // fresh set.
        m_items = NewHierarchy(false);
        // The first number is the item's value: 1 + 2 + 3 + 4 = 10, which is just what the link
        // wants, so all four are needed. The other three are the tint's red, green and blue.
        const char* tags[] = {"1:255:0:0", "2:0:255:0", "3:0:0:255", "4:255:255:255"};
        for (int i = 0; i < 4; ++i) {
            auto item = Make<CItem>("CItem", "Cell" + std::to_string(i + 1), nullptr, m_items);
            item->SetTag(tags[i]);
        }
    }
    std::shared_ptr<CItem> Cell(int n) const {
        return SceneCast<CItem>(m_items->GetRoot()->FindChild("Cell" + std::to_string(n)));
    }
    void Insert(int cell, const char* box) {
        auto target = FindIn<CItemBox>("Game", box);
        ASSERT_TRUE(target) << box;
        // The item is put in directly, without dragging it from the inventory. The step afterwards
        // gives the link time to see the new contents.
        ASSERT_TRUE(target->InsertItem(Cell(cell))) << cell;
        Step(0.1f);
    }
    // Three switches and three lamps wanting one connection each: S1 is
    // wired to L1 and L2, S2 to L2, S3 to L3 (solved by S1 and S3).
    void WiresBoard(bool withScenario = false) {
        auto game = Make<CCrossedWiresMinigame>("CCrossedWiresMinigame", "Game");
        std::vector<std::shared_ptr<CCrossedWiresMGElement>> lamps;
        for (int i = 0; i < 3; ++i) {
            auto lamp = Piece<CCrossedWiresMGElement>("L" + std::to_string(i + 1), 100.0f + 150.0f * i, 100, 60, 60,
                                                      game, "CCrossedWiresMGElement");
            lamp->SetNoInput(true);
            // One picture for each count from 0 to 2. The picture for 2 matters although the limit
            // is 1: a lamp without a picture for its count starts no fade, and the over-limit test
            // counts that fade.
            lamp->m_stateTextures = {"lamp0.png", "lamp1.png", "lamp2.png"};
            lamp->m_maxActiveConnections = 1;
            lamp->m_fadeTime = 0.5f;
            lamps.push_back(lamp);
        }
        // L2 is the only lamp wired to two switches, so it is the only one that can go past its
        // limit of 1 and need this scenario.
        if (withScenario)
            lamps[1]->m_maxExceededScenario = MakeScenario("Flash", game, 0.5f, m_hierarchy);
        // Indexes into lamps, counted from 0. S1 and S3 together give each lamp one connection; S1
        // and S2 together give L2 two.
        const std::vector<std::vector<int>> wires = {{0, 1}, {1}, {2}};
        const bool required[] = {true, false, true};
        for (int i = 0; i < 3; ++i) {
            auto button = Piece<CCrossedWiresMGButton>("S" + std::to_string(i + 1), 100.0f + 150.0f * i, 300, 60, 60,
                                                       game, "CCrossedWiresMGButton");
            for (int lamp : wires[static_cast<size_t>(i)])
                button->m_connectedElements.emplace_back(lamps[static_cast<size_t>(lamp)]);
            button->m_requiredForSolution = required[i];
        }
    }
    void Toggle(const char* name) {
        ClickOn(name);
        // Longer than the lamps' 0.5 s fade, so the switches take input again when this returns.
        // Tests that want to look at the board during a fade use ClickOn instead.
        Step(0.7f);
    }
    std::vector<bool> Switches() const {
        std::vector<bool> states;
        for (const char* name : {"S1", "S2", "S3"})
            states.push_back(FindIn<CCrossedWiresMGButton>("Game", name)->IsChecked());
        return states;
    }
    // The counts in the order L1, L2, L3. They change with the click itself, not at the end of the
    // fade, so they can be read while lamps are still fading.
    std::vector<uint32_t> Counts() const {
        std::vector<uint32_t> counts;
        for (const char* name : {"L1", "L2", "L3"})
            counts.push_back(FindIn<CCrossedWiresMGElement>("Game", name)->m_activeConnections);
        return counts;
    }

    // Filled by BatteryBoard only and null for the other boards, so Cell() and Insert() need that
    // board to be built first.
    std::shared_ptr<CHierarchy> m_items;
};

// Each row: the board, the first half of a solution, the second half, and
// what a solved board shows.
struct SPlayRow {
    // The steps get the fixture rather than pieces, because the hierarchy is replaced by each
    // load. They find their pieces by name at the time they run, which lets the same step work on
    // a fresh, a skipped or a reloaded board.
    const char* game;
    std::function<void(LinkBoardsTest&)> board;
    std::function<void(LinkBoardsTest&)> firstHalf;
    std::function<void(LinkBoardsTest&)> secondHalf;
    std::function<void(LinkBoardsTest&)> expectSolved;
};

// The two halves have to be split so that the first one alone does not solve the board, since the
// test checks that it is still unfinished in between. A new board needs only a new row here.
std::vector<SPlayRow> PlayRows() {
    return {
        {"adder tiles under a check-solution board", [](LinkBoardsTest& t) { t.AdderBoard(); },
         [](LinkBoardsTest& t) { t.TurnTile("T1"); },
         [](LinkBoardsTest& t) {
             t.TurnTile("T2");
             t.TurnTile("T2");
         },
         [](LinkBoardsTest& t) {
             EXPECT_EQ(t.FindIn<CAdderElement>("Game", "T1")->m_rotationState, 1);
             EXPECT_EQ(t.FindIn<CAdderElement>("Game", "T2")->m_rotationState, 2);
             EXPECT_TRUE(t.FindIn<CAdderConnector>("Game", "Conn")->m_combinationSet);
         }},
        {"dice", [](LinkBoardsTest& t) { t.DiceBoard(); }, [](LinkBoardsTest& t) { t.RollDie("D2"); },
         [](LinkBoardsTest& t) {
             // All dice start at 0. After the first half D2 shows 1; this turn makes it 2, so D2 +
             // D3 = 2 + 0 is good, and D1 going to 1 then makes D1 + D2 = 3.
             t.RollDie("D2");
             t.RollDie("D1");
         },
         [](LinkBoardsTest& t) {
             EXPECT_EQ(t.FindIn<CDiceObject>("Game", "D1")->m_value, 1u);
             EXPECT_EQ(t.FindIn<CDiceObject>("Game", "D2")->m_value, 2u);
             EXPECT_EQ(t.FindIn<CDiceObject>("Game", "D2")->GetTextureName(), "face2.png");
             EXPECT_EQ(t.FindIn<CDiceLink>("Game", "L12")->GetTextureName(), "good.png");
             EXPECT_TRUE(t.FindIn<CDiceObject>("Game", "D1")->IsNoInput()) << "finished dice take no input";
         }},
        {"battery", [](LinkBoardsTest& t) { t.BatteryBoard(); },
         [](LinkBoardsTest& t) {
             t.Insert(1, "B1");
             t.Insert(2, "B2");
         },
         [](LinkBoardsTest& t) {
             // The first half left 1 + 2 = 3 in the link. These two bring it to 6 and then to 10,
             // with no box left empty.
             t.Insert(3, "B3");
             t.Insert(4, "B4");
         },
         [](LinkBoardsTest& t) {
             auto link = t.FindIn<CBatteryLink>("Game", "Link");
             EXPECT_TRUE(link->m_on);
             EXPECT_EQ(link->m_sum, 10);
         }},
        {"crossed wires", [](LinkBoardsTest& t) { t.WiresBoard(); }, [](LinkBoardsTest& t) { t.Toggle("S3"); },
         [](LinkBoardsTest& t) { t.Toggle("S1"); },
         [](LinkBoardsTest& t) {
             EXPECT_EQ(t.Switches(), (std::vector<bool>{true, false, true}));
             // Two switches are enough for three lamps: S1 lights L1 and L2, S3 lights L3.
             EXPECT_EQ(t.Counts(), (std::vector<uint32_t>{1, 1, 1}));
             EXPECT_EQ(t.FindIn<CCrossedWiresMGElement>("Game", "L1")->GetTextureName(), "lamp1.png");
         }},
    };
}

TEST_F(LinkBoardsTest, EachBoardIsPlayedToItsFinishSkippedToItsSolutionAndPlayedOnAfterASavedGame) {
    for (const SPlayRow& row : PlayRows()) {
        SCOPED_TRACE(row.game);
        // Played from the start.
        m_hierarchy = NewHierarchy(false);
        // Each of the three passes builds its board in a new hierarchy, so nothing solved in one
        // pass can help the next.
        m_hierarchy->SetProject(m_project);
        row.board(*this);
        std::shared_ptr<CBaseMinigame> game = Enter(m_hierarchy);
        ASSERT_TRUE(game);
        row.firstHalf(*this);
        // Shows that the second half is really needed, and that the finish noted below is not left
        // over from the first half.
        EXPECT_FALSE(game->IsFinished());
        row.secondHalf(*this);
        Step(0.2f);
        EXPECT_TRUE(game->IsFinished());
        row.expectSolved(*this);
        // Taking the journal also empties it, so each pass counts only its own finish and a
        // doubled "OnFinished" is seen.
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

        // Skipped from the start.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        row.board(*this);
        game = Enter(m_hierarchy);
        ASSERT_TRUE(game);
        game->Skip();
        // Long enough for boards that do not finish inside Skip itself, such as the check-solution
        // board, which finishes in the next frame.
        Step(1.2f);
        EXPECT_TRUE(game->IsFinished());
        // The battery's skip finishes without touching the links.
        if (!SceneCast<CBatteryMinigame>(game))
            row.expectSolved(*this);
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

        // Saved in the middle, read back and played on.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        row.board(*this);
        game = Enter(m_hierarchy);
        ASSERT_TRUE(game);
        row.firstHalf(*this);
        // Saves the half-played copy, not the board as built, and calls Start on a game that was
        // already running when saved. The second half can only solve the board if neither the load
        // nor this Start throws the first half away.
        game = Enter(m_hierarchy);
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->IsActive());
        EXPECT_FALSE(game->IsFinished());
        row.secondHalf(*this);
        Step(0.2f);
        EXPECT_TRUE(game->IsFinished());
        row.expectSolved(*this);
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
}

// --- check solution --------------------------------------------------------------------------------

TEST_F(LinkBoardsTest, TheCheckSolutionBoardAsksEveryResolvingPieceEachFrameAndFinishesWhenAllAnswerTrue) {
    auto game = Make<CCheckSolutionMinigame>("CCheckSolutionMinigame", "Game");
    RecordList(game, "OnFinished");
    auto first = Make<TCountingPiece>("TCountingPiece", "First", game);
    auto second = Make<TCountingPiece>("TCountingPiece", "Second", game);
    auto gone = Make<TCountingPiece>("TCountingPiece", "Gone", game);
    // The deleted piece stands between the two others, so the board has to pass over it to reach
    // the second one. Stopping there would leave second->asked at 0.
    game->m_connectors = {reference_ptr<CMinigameObject>(first), reference_ptr<CMinigameObject>(gone),
                          reference_ptr<CMinigameObject>(second)};
    second->correct = true;
    m_hierarchy->DeleteObject(gone);
    game->Start();
    // Step moves in frames of 0.1 s, so 0.3 s are three frames and each piece is asked three
    // times.
    Step(0.3f);
    EXPECT_EQ(first->asked, 3);
    EXPECT_EQ(second->asked, 3) << "asked also after the first answered false";
    EXPECT_FALSE(game->IsFinished()) << "a piece that is gone does not decide";
    game->Skip();
    EXPECT_FALSE(game->IsFinished()) << "the solution is applied; the next frame finishes";
    Step(0.1f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    Step(0.2f);
    // Three questions before the skip and one in the frame that finished the board. The two frames
    // just stepped add none.
    EXPECT_EQ(first->asked, 4) << "a finished board asks nothing";

    auto empty = Make<CCheckSolutionMinigame>("CCheckSolutionMinigame", "Empty");
    Step(0.1f);
    EXPECT_FALSE(empty->IsFinished()) << "not before its start";
    empty->Start();
    // One single update in place of Step, so that the finish is pinned to the first frame after
    // the start.
    m_hierarchy->Update(0.1f);
    EXPECT_TRUE(empty->IsFinished()) << "an empty list finishes in the first frame after the start";
}

// --- dice --------------------------------------------------------------------------------------------

TEST_F(LinkBoardsTest, DiceCycleTheirFacesLockedDiceStayAndLinksFollowAtOnce) {
    DiceBoard();
    auto game = SceneCast<CDiceMinigame>(Enter(m_hierarchy));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetLinks().size(), 2u);
    EXPECT_EQ(game->GetDice().size(), 3u);
    auto d1 = FindIn<CDiceObject>("Game", "D1");
    // D2 + D3 stays wrong, so the game never finishes here.
    FindIn<CDiceObject>("Game", "D3")->m_value = 1;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 4; ++i) {
        // Three faces wrap round: from 0 the four turns give 1, 2, 0 and 1, so the last turn shows
        // that the cycle goes on after the wrap.
        RollDie("D1");
        seen.push_back(d1->m_value);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 0, 1}));
    EXPECT_EQ(d1->GetTextureName(), "face1.png");
    // A right click turns nothing; a locked die stays.
    const vec2 at = d1->GetWorldPosition();
    MoveTo(vec2{at.x + 30, at.y + 30});
    // Button 1 is the right one. The events go into the queue by hand, with a frame after each, so
    // that press and release are handled in separate frames as in a real click.
    m_input->GetQueue()->OnButtonDown(vec2{at.x + 30, at.y + 30}, 1, 0);
    Frame();
    m_input->GetQueue()->OnButtonUp(vec2{at.x + 30, at.y + 30}, 1, 0);
    Frame();
    EXPECT_EQ(d1->m_value, 1u);
    d1->m_locked = true;
    RollDie("D1");
    EXPECT_EQ(d1->m_value, 1u);
    // D1 + D2 = 3 is good while D2 shows 2; one more turn makes it bad in
    // the next frame.
    RollDie("D2");
    // D1 stands locked at 1 and D3 at 1. The first turn of D2 gives sums of 2 and 2, the second 3
    // and 3; the links want 3 and 2, so one of them is unmet each time and the board stays in
    // play.
    RollDie("D2");
    auto l12 = FindIn<CDiceLink>("Game", "L12");
    EXPECT_EQ(l12->GetTextureName(), "good.png");
    FindIn<CDiceObject>("Game", "D3")->m_locked = true;
    // D2 wraps from 2 to 0, so D1 + D2 falls from 3 to 1.
    RollDie("D2");
    EXPECT_EQ(l12->GetTextureName(), "bad.png");
    // An out-of-range skip face is set back to 0 at the next change.
    auto d3 = FindIn<CDiceObject>("Game", "D3");
    // Set through the property's text, as an editor or a loaded file would, so that the die's own
    // check of the change runs. A plain write to the field would keep the 7. With three faces the
    // valid range is 0 to 2.
    EXPECT_TRUE(SetTextProperty(d3, "Dice value to show on skip", "7"));
    EXPECT_EQ(d3->m_valueOnSkip, 0u);
}

// --- battery -----------------------------------------------------------------------------------------

TEST_F(LinkBoardsTest, TheBatteryTotalsTaggedItemsTintsItsBoxesAndTurnsOffWhenOneIsTakenOut) {
    BatteryBoard();
    auto game = SceneCast<CBatteryMinigame>(Enter(m_hierarchy));
    ASSERT_TRUE(game);
    RecordList(FindIn<CScenario>("Game", "On"), "OnEnd");
    auto link = FindIn<CBatteryLink>("Game", "Link");
    auto b4 = FindIn<CItemBox>("Game", "B4");
    Insert(1, "B1");
    Insert(2, "B2");
    Insert(3, "B3");
    EXPECT_EQ(link->m_sum, 6);
    EXPECT_FALSE(link->m_on);
    EXPECT_EQ(FindIn<CLabel>("Game", "Sum")->GetCaption(), "6");
    // Three boxes whose values meet a target of 6 with one box empty: off.
    link->m_requiredValue = 6;
    // With Cell4 in, the sum is 10 against a target of 6. Taking it out leaves 1 + 2 + 3 = 6,
    // which does meet the target, so only the empty box can be what keeps the link off.
    Insert(4, "B4");
    b4->RemoveItem();
    Step(0.1f);
    EXPECT_FALSE(link->m_on) << "an empty box keeps the link off";
    link->m_requiredValue = 10;
    Insert(4, "B4");
    EXPECT_EQ(link->m_sum, 10);
    EXPECT_TRUE(link->m_on);
    EXPECT_TRUE(FindIn<CScenario>("Game", "On")->IsPlaying());
    const color red = FindIn<CItemBox>("Game", "B1")->GetColor();
    // The tag's 0 to 255 becomes 0 to 1: "1:255:0:0" gives red 255 / 255 = 1, with full alpha
    // added.
    EXPECT_EQ(red, (color{1, 0, 0, 1}));
    EXPECT_EQ(FindIn<CItemBox>("Game", "B3")->GetColor(), (color{0, 0, 1, 1}));
    EXPECT_TRUE(game->IsFinished());
    // One taken out: the rest, off, the box white again.
    ASSERT_TRUE(b4->RemoveItem());
    Step(0.1f);
    // 10 - 4 = 6. The game has finished by now, but its link goes on following the boxes.
    EXPECT_EQ(link->m_sum, 6);
    EXPECT_FALSE(link->m_on);
    EXPECT_TRUE(FindIn<CScenario>("Game", "Off")->IsPlaying());
    EXPECT_EQ(b4->GetColor(), (color{1, 1, 1, 1}));
}

TEST_F(LinkBoardsTest, ItemTagsAreReadAsValueAndTintAndDamagedOnesAsZeroWhite) {
    BatteryBoard();
    // The parsing needs no running game, so the link of the freshly built board is used without
    // Enter.
    auto link = FindIn<CBatteryLink>("Game", "Link");
    ASSERT_TRUE(link);
    auto item = Cell(1);
    struct Row {
        const char* tag;
        int32_t value;
        color tint;
        bool logged;
    };
    // Tints are written as bytes in the tags and compared as fractions: 128 becomes about 0.502.
    const float k = 1.0f / 255.0f;
    // The rules behind the rows: the value may be hex with "0x" or "x" ("x1F" is 16 + 15 = 31) and
    // may be negative; an empty field counts as 0; fields after the fourth are ignored; fewer than
    // four give zero and white without a log line. A field that is no whole number, or a colour
    // outside 0 to 255, makes the whole tag zero and white and is logged.
    const Row rows[] = {
        {"3:255:128:0", 3, color{1, 128 * k, 0, 1}, false}, {"0x10:0:0:0:extra", 16, color{0, 0, 0, 1}, false},
        {"x1F:255:255:255", 31, color{1, 1, 1, 1}, false},  {"1:2:3", 0, color{1, 1, 1, 1}, false},
        {":255::0", 0, color{1, 0, 0, 1}, false},           {"-2:0:255:0", -2, color{0, 1, 0, 1}, false},
        {"five:0:0:0", 0, color{1, 1, 1, 1}, true},         {"1:256:0:0", 0, color{1, 1, 1, 1}, true},
        {"1:0:-1:0", 0, color{1, 1, 1, 1}, true},           {"1:0:0:7q", 0, color{1, 1, 1, 1}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        item->SetTag(row.tag);
        std::vector<std::string> lines;
        LogSink previous = SetLogSink([&](ELogLevel, const std::string& line) { lines.push_back(line); });
        const CBatteryLink::STag tag = link->ParseItemTag(item);
        // The sink writes to lines, which lives only for this row, so the previous sink has to be
        // back before the row ends. It is restored ahead of the checks.
        SetLogSink(previous);
        EXPECT_EQ(tag.value, row.value);
        EXPECT_EQ(tag.tint, row.tint);
        // Compared both ways: a damaged tag must be logged, and a readable or merely short one
        // must stay quiet.
        EXPECT_EQ(!lines.empty(), row.logged);
    }
    EXPECT_EQ(link->ParseItemTag(nullptr).value, 0);
}

TEST_F(LinkBoardsTest, ABatteryWithoutLinksNeverFinishesAndLinksOnBeforeTheStartFinishAtOnce) {
    BatteryBoard();
    auto link = FindIn<CBatteryLink>("Game", "Link");
    link->m_requiredValue = 0;
    // Two boxes only: only those need filling.
    link->m_box3.Reset();
    // With the third and fourth boxes unset, the link rests on B1 and B2 alone, and cells 1 and 2
    // give the 3 it wants.
    link->m_box4.Reset();
    link->m_requiredValue = 3;
    // The steps of Enter are written out here without Start, because the link has to be on while
    // the game is not yet running.
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    loaded->Enter();
    auto game = SceneCast<CBatteryMinigame>(loaded->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(game);
    for (auto [cell, box] : {std::pair{1, "B1"}, {2, "B2"}})
        ASSERT_TRUE(SceneCast<CItemBox>(game->FindChild(box))->InsertItem(Cell(cell)));
    Step(0.2f);
    EXPECT_TRUE(SceneCast<CBatteryLink>(game->FindChild("Link"))->m_on) << "links work before the start";
    EXPECT_FALSE(game->IsFinished());
    game->Start();
    // A single frame, so a finish that came any later would fail the check.
    m_hierarchy->Update(0.1f);
    EXPECT_TRUE(game->IsFinished()) << "in its first running frame";

    // A second game in the same hierarchy, with no link at all. Having nothing left to switch on
    // does not count as solved, unlike the check-solution board's empty list.
    auto lone = Make<CBatteryMinigame>("CBatteryMinigame", "Lone", nullptr, loaded);
    lone->Start();
    Step(0.3f);
    EXPECT_TRUE(lone->IsActive());
    EXPECT_FALSE(lone->IsFinished());
}

// --- crossed wires -----------------------------------------------------------------------------------

TEST_F(LinkBoardsTest, ALampPastItsNumberResetsTheBoardOnceItsFadesAndScenarioHaveEnded) {
    for (bool withScenario : {false, true}) {
        SCOPED_TRACE(withScenario ? "with a scenario" : "without a scenario");
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        WiresBoard(withScenario);
        auto game = SceneCast<CCrossedWiresMinigame>(Enter(m_hierarchy));
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetSwitches().size(), 3u);
        EXPECT_EQ(game->GetLamps().size(), 3u) << "the set-up's lists are made afresh";
        // Toggle waits until L2's fade to count 1 is over, so the two fades counted after the next
        // click both come from S1.
        Toggle("S2");
        // S1 takes L1 from 0 to 1 and L2 from 1 to 2, past its limit. No time is stepped here,
        // since the checks below need the fades still pending.
        ClickOn("S1");
        EXPECT_EQ(game->GetPendingFades(), 2);
        EXPECT_EQ(Counts(), (std::vector<uint32_t>{1, 2, 0}));
        // Input waits for the fades.
        ClickOn("S3");
        EXPECT_FALSE(FindIn<CCrossedWiresMGButton>("Game", "S3")->IsChecked());
        // Enough for the 0.5 s fades to end. Without a scenario the reset follows at once; with
        // one, its own 0.5 s have to pass as well.
        Step(0.6f);
        if (withScenario) {
            EXPECT_EQ(game->GetRunningScenarios(), 1);
            EXPECT_EQ(Switches(), (std::vector<bool>{true, true, false})) << "the scenario runs first";
            Step(0.6f);
        }
        EXPECT_EQ(Switches(), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(Counts(), (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ(FindIn<CCrossedWiresMGElement>("Game", "L2")->GetTextureName(), "lamp0.png");
        EXPECT_FALSE(game->IsResetRequested());
        EXPECT_FALSE(game->IsFinished());
        // Played on to the finish.
        Toggle("S1");
        // The clicks after the reset are taken again, and the counts start from 0: had L2 kept its
        // old connections, S1 would push it past its limit once more.
        Toggle("S3");
        EXPECT_TRUE(game->IsFinished());
    }
}

TEST_F(LinkBoardsTest, SwitchesTakeOnlyLeftClicksWhileRunningAndALampWithoutAPictureHoldsNothingUp) {
    WiresBoard();
    auto game = SceneCast<CCrossedWiresMinigame>(Enter(m_hierarchy));
    ASSERT_TRUE(game);
    auto s3 = FindIn<CCrossedWiresMGButton>("Game", "S3");
    // Half of the switch's 60 x 60 size is added to its position to reach the middle.
    const vec2 at{s3->GetWorldPosition().x + 30, s3->GetWorldPosition().y + 30};
    MoveTo(at);
    m_input->GetQueue()->OnButtonDown(at, 1, 0);
    Frame();
    m_input->GetQueue()->OnButtonUp(at, 1, 0);
    Frame();
    EXPECT_FALSE(s3->IsChecked()) << "a right click";
    // A lamp with no picture for its new count changes its count but
    // starts no fade: no fade is waited for.
    FindIn<CCrossedWiresMGElement>("Game", "L3")->m_stateTextures = {"lamp0.png"};
    // ClickOn and not Toggle: with no time stepped, the zero below means that no fade was started,
    // not that one has already ended.
    ClickOn("S3");
    EXPECT_TRUE(s3->IsChecked());
    EXPECT_EQ(Counts(), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(game->GetPendingFades(), 0);
    ClickOn("S1");
    EXPECT_EQ(game->GetPendingFades(), 2) << "the switches were not held up";
    Step(0.6f);
    // L3 counts as lit by its number of connections, even though it has no picture to show for it.
    EXPECT_TRUE(game->IsFinished());
    // A finished board takes no input.
    Toggle("S2");
    EXPECT_FALSE(FindIn<CCrossedWiresMGButton>("Game", "S2")->IsChecked());
}

TEST_F(LinkBoardsTest, ALampWithoutAnOverlayCountsNoFadeAndTheSwitchesStayFree) {
    WiresBoard();
    auto game = SceneCast<CCrossedWiresMinigame>(Enter(m_hierarchy));
    ASSERT_TRUE(game);
    auto l3 = FindIn<CCrossedWiresMGElement>("Game", "L3");
    ASSERT_TRUE(l3->GetOverlay());
    // Made bare and outside the board, so it has no overlay, unlike the loaded L3 checked above.
    // The owner is set by hand, so that a fade, if one were counted, would show up in this game's
    // pending number.
    auto lone = Make<CCrossedWiresMGElement>("CCrossedWiresMGElement", "Lone");
    lone->m_stateTextures = {"lamp0.png", "lamp1.png"};
    lone->SetOwner(game);
    lone->IncreaseState();
    EXPECT_EQ(lone->m_activeConnections, 1u);
    EXPECT_EQ(game->GetPendingFades(), 0) << "no overlay, no fade, nothing pending";
    // A fade counted but never ended would keep the input shut for good; the switch taking its
    // click shows that none was.
    Toggle("S3");
    EXPECT_TRUE(FindIn<CCrossedWiresMGButton>("Game", "S3")->IsChecked());
}

} // namespace
} // namespace MinigameTest
