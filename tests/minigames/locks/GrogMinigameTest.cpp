// The grog symbol tracing on the play fixture: two symbols of a mask and
// three pieces side by side, traced by pointer moves with the bare cursor
// and by the ladle's drag, through the phases to "OnFinished"; the trace
// rules (out of turn, piece 0 again, a missing predecessor), the strict
// switch delay, the skip, a saved game played on, and the ladle's taking
// up, putting down and its owner.
#include "../MinigamePlay.h"

#include "input/WidgetsInputManager.h"
#include "minigames/locks/GrogMinigame.h"

#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class GrogTest : public MinigamePlay {
public:
    // The mini-game over (0, 0)-(800, 600), its symbols "S1" and "S2" (each
    // a mask under pieces P0, P1, P2 at x 100, 200, 300, y 100, 100 wide),
    // hidden until chosen; with a ladle at (600, 400) when asked.
    void Board(bool withLadle, int32_t symbols = 2) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CGrogMinigame>("CGrogMinigame", "Game");
        game->SetWidth(800);
        game->SetHeight(600);
        game->SetNoInput(false);
        game->m_symbolsToGenerate = symbols;
        game->m_switchDelay = 0.5f;
        game->m_fadeTime = 0.5f;
        auto parent = Make<CWidget>("CWidget", "Symbols", game);
        parent->SetNoInput(true);
        game->m_symbolsParent = parent;
        for (const char* name : {"S1", "S2"}) {
            auto group = Make<CWidget>("CWidget", name, parent);
            group->SetNoInput(true);
            group->SetVisible(false);
            auto mask = Piece<CGrogFocusObject>("M", 100, 100, 300, 100, group, "CGrogFocusObject");
            mask->SetNoInput(true);
            for (int k = 2; k >= 0; --k) {
                auto piece = Piece<CGrogFocusObject>("P" + std::to_string(k), 100.0f + 100.0f * k, 100, 100, 100, group,
                                                     "CGrogFocusObject");
                piece->SetNoInput(true);
                piece->m_type = 1;
                piece->m_orderNumber = k;
            }
        }
        if (withLadle) {
            auto ladle = Piece<CGrogLadleObject>("Ladle", 600, 400, 60, 60, game, "CGrogLadleObject");
            ladle->m_cursorTexture = "ladle.png";
            game->m_ladle = ladle;
        }
    }
    // Saved, read back, entered, noted and started.
    std::shared_ptr<CGrogMinigame> Enter() {
        std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
        Play(loaded);
        loaded->Enter();
        m_game = SceneCast<CGrogMinigame>(loaded->GetRoot()->FindChild("Game"));
        if (!m_game)
            return nullptr;
        for (const char* event : {"OnFinished", "OnSymbolComplete", "OnFirstSymbolSet"})
            RecordList(m_game, event);
        m_game->Start();
        TakeJournal();
        return m_game;
    }
    std::shared_ptr<CGrogFocusObject> PieceNo(int k) const { return m_game->GetPieceByOrder(k); }
    static vec2 PieceCentre(int k) { return vec2{150.0f + 100.0f * k, 150.0f}; }
    std::shared_ptr<CGrogLadleObject> Ladle() const { return SceneCast<CGrogLadleObject>(m_game->FindChild("Ladle")); }
    std::vector<bool> Reached() const {
        std::vector<bool> reached;
        for (int k = 0; k < 3; ++k)
            reached.push_back(PieceNo(k)->m_active);
        return reached;
    }
    // The pieces traced in order by the bare pointer, without a button.
    void HoverTrace(const std::vector<int>& order) {
        for (int k : order)
            MoveTo(PieceCentre(k));
    }
    // The ladle taken by a click and dragged through the pieces.
    void LadleTrace(const std::vector<int>& order) {
        auto ladle = Ladle();
        if (!ladle->IsTaken())
            Click(vec2{630, 430});
        std::vector<vec2> path{vec2{630, 430}};
        for (int k : order)
            path.push_back(PieceCentre(k));
        DragAlong(path);
        Step(0.2f);
    }
    // Frames through the phases until the next symbol can be traced.
    void WaitForTheNextSymbol() { Step(1.6f); }

    std::shared_ptr<CGrogMinigame> m_game;
};

TEST_F(GrogTest, SymbolsAreTracedByTheBarePointerAndByTheLadleToTheFinishAfterASkipAndAfterASavedGame) {
    for (bool withLadle : {false, true}) {
        SCOPED_TRACE(withLadle ? "the ladle" : "the bare pointer");
        auto trace = [&](const std::vector<int>& order) {
            if (withLadle)
                LadleTrace(order);
            else
                HoverTrace(order);
        };
        // Played from the start: two symbols, one after the other.
        Board(withLadle);
        ASSERT_TRUE(Enter());
        EXPECT_EQ(m_game->GetSymbols().size(), 2u);
        const int32_t first = m_game->m_activeSymbol;
        ASSERT_GE(first, 0);
        trace({0, 1, 2});
        EXPECT_EQ(m_game->m_state, CGrogMinigame::StateTraced);
        WaitForTheNextSymbol();
        EXPECT_EQ(m_game->m_completed, 1);
        EXPECT_EQ(m_game->m_state, CGrogMinigame::StateTracing);
        EXPECT_NE(m_game->m_activeSymbol, first) << "never the same symbol twice running";
        trace({0, 1, 2});
        Step(1.2f);
        EXPECT_TRUE(m_game->IsFinished());
        Strings notes = TakeJournal();
        EXPECT_EQ(OnFinishedCount(notes), 1);
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "Game OnSymbolComplete"), 1);
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "Game OnFirstSymbolSet"), 2);
        if (withLadle) {
            EXPECT_FALSE(Ladle()->IsTaken());
            EXPECT_FALSE(m_game->HasCustomCursor());
        }

        // Skipped.
        Board(withLadle);
        ASSERT_TRUE(Enter());
        m_game->Skip();
        EXPECT_TRUE(m_game->IsFinished());
        EXPECT_EQ(m_game->m_activeSymbol, -1);
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

        // Saved after the first symbol and half the second, played on.
        Board(withLadle);
        ASSERT_TRUE(Enter());
        trace({0, 1, 2});
        WaitForTheNextSymbol();
        const int32_t second = m_game->m_activeSymbol;
        // The bare pointer's trace survives between moves; the ladle's ends
        // with its drag.
        if (!withLadle)
            trace({0, 1});
        ASSERT_TRUE(Enter());
        EXPECT_EQ(m_game->m_activeSymbol, second);
        EXPECT_EQ(m_game->m_completed, 1);
        EXPECT_EQ(Reached(), (std::vector<bool>{!withLadle, !withLadle, false}));
        trace(withLadle ? std::vector<int>{0, 1, 2} : std::vector<int>{2});
        Step(1.2f);
        EXPECT_TRUE(m_game->IsFinished());
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
}

TEST_F(GrogTest, OutOfTurnWipesPieceZeroRestartsAndTheSwitchDelayIsStrict) {
    Board(false, 1);
    ASSERT_TRUE(Enter());
    HoverTrace({0});
    EXPECT_EQ(Reached(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(TakeJournal(), (Strings{"Game OnFirstSymbolSet"}));
    // Piece 2 right after piece 0: wiped.
    MoveTo(PieceCentre(2));
    EXPECT_EQ(Reached(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(PieceNo(0)->GetColor().a, 0.0f);
    // Piece 0 again restarts; piece 1 follows; back onto 0 restarts again.
    HoverTrace({0, 1, 0});
    EXPECT_EQ(Reached(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(TakeJournal(), (Strings{"Game OnFirstSymbolSet", "Game OnFirstSymbolSet"}));
    // Off every focus object: wiped.
    MoveTo(vec2{700, 500});
    EXPECT_EQ(Reached(), (std::vector<bool>{false, false, false}));
    HoverTrace({0, 1, 2});
    EXPECT_EQ(m_game->m_state, CGrogMinigame::StateTraced);
    // Exactly the switch delay: no fade yet; a little more: fading.
    m_game->Update(0.5f);
    EXPECT_EQ(m_game->m_state, CGrogMinigame::StateTraced);
    m_game->Update(0.01f);
    EXPECT_EQ(m_game->m_state, CGrogMinigame::StateFadingOut);
    EXPECT_TRUE(PieceNo(0)->IsFading());
    m_game->Update(0.5f);
    EXPECT_TRUE(m_game->IsFinished()) << "one symbol to generate";
}

// A pointer resting exactly on the edge two touching pieces share is over
// one of them: a slow stroke across the edges keeps its trace, with the bare
// pointer and with the ladle.
TEST_F(GrogTest, AStrokeAcrossTheSharedEdgesOfThePiecesKeepsItsTrace) {
    for (const bool withLadle : {false, true}) {
        SCOPED_TRACE(withLadle);
        Board(withLadle, 1);
        ASSERT_TRUE(Enter());
        const std::vector<vec2> stroke{PieceCentre(0), vec2{200, 150}, PieceCentre(1), vec2{300, 150}, PieceCentre(2)};
        if (withLadle) {
            Click(vec2{630, 430});
            std::vector<vec2> path{vec2{630, 430}};
            path.insert(path.end(), stroke.begin(), stroke.end());
            DragAlong(path);
        } else {
            for (const vec2& at : stroke)
                MoveTo(at);
        }
        EXPECT_EQ(Reached(), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(m_game->m_state, CGrogMinigame::StateTraced);
    }
}

TEST_F(GrogTest, SymbolsWithoutFocusObjectsAreLeftOutAndAMissingPredecessorRefusesThePiece) {
    Board(false, 1);
    auto parent = m_hierarchy->GetRoot()->FindChild("Game")->FindChild("Symbols");
    Make<CWidget>("CWidget", "Empty", parent);
    auto s1 = parent->FindChild("S1");
    // S2 loses its piece 1: piece 2 has no predecessor.
    auto s2 = parent->FindChild("S2");
    m_hierarchy->DeleteObject(s2->FindChild("P1"));
    ASSERT_TRUE(Enter());
    EXPECT_EQ(m_game->GetSymbols().size(), 2u) << "the empty one is left out";
    for (int round = 0; round < 2; ++round) {
        m_game->SetActiveSymbol(1);
        m_game->OnMaskLeave();
        HoverTrace({0});
        MoveTo(PieceCentre(2));
        EXPECT_FALSE(m_game->GetPieceByOrder(2)->m_active);
        EXPECT_FALSE(m_game->GetPieceByOrder(0)->m_active) << "refused and wiped";
        MoveTo(vec2{700, 500});
    }
    // The chooser never picks the symbol it stands on while others exist.
    for (int i = 0; i < 20; ++i) {
        const int32_t before = m_game->m_activeSymbol;
        m_game->ChooseNextSymbol();
        EXPECT_NE(m_game->m_activeSymbol, before);
    }
}

TEST_F(GrogTest, TheLadleIsTakenAndPutDownByClicksAndTheRightButtonAndIsPutDownByTheFinish) {
    Board(true, 1);
    ASSERT_TRUE(Enter());
    auto ladle = Ladle();
    RecordList(ladle, "OnLadleTaken");
    RecordList(ladle, "OnLadlePutDown");
    TakeJournal();
    Click(vec2{630, 430});
    EXPECT_TRUE(ladle->IsTaken());
    EXPECT_TRUE(m_game->HasCustomCursor());
    EXPECT_EQ(TakeJournal(), (Strings{"Ladle OnLadleTaken"}));
    Click(vec2{630, 430});
    EXPECT_FALSE(ladle->IsTaken());
    EXPECT_FALSE(m_game->HasCustomCursor());
    EXPECT_EQ(TakeJournal(), (Strings{"Ladle OnLadlePutDown"}));
    // The right button's release puts it down.
    Click(vec2{630, 430});
    m_input->GetQueue()->OnButtonDown(vec2{630, 430}, 1, 0);
    Frame();
    m_input->GetQueue()->OnButtonUp(vec2{630, 430}, 1, 0);
    Step(0.1f);
    EXPECT_FALSE(ladle->IsTaken());
    // Held at the finish: put down, the cursor given back.
    Click(vec2{630, 430});
    ASSERT_TRUE(ladle->IsTaken());
    TakeJournal();
    m_game->Finish();
    EXPECT_FALSE(ladle->IsTaken());
    EXPECT_FALSE(m_game->HasCustomCursor());
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    Strings notes = TakeJournal();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front(), "Ladle OnLadlePutDown");
    // The drag flew it home.
    EXPECT_EQ(ladle->GetPosition(), (vec2{600, 400}));
}

// The scene left with the ladle in hand (the player walks away, or saves
// through the menu): the ladle is put down, so the normal cursor is back
// and the buttons and switchers of the next scene take clicks again.
TEST_F(GrogTest, LeavingTheSceneWithTheLadleTakenPutsItDownAndGivesTheButtonsBack) {
    Board(true, 1);
    ASSERT_TRUE(Enter());
    std::shared_ptr<CWidgetsInputManager> manager = m_input->GetWidgetsInputManager();
    ASSERT_NE(manager, nullptr);
    auto button = Make<CWidget>("CButton", "Button");
    Click(vec2{630, 430});
    auto ladle = Ladle();
    ASSERT_TRUE(ladle->IsTaken());
    ASSERT_FALSE(manager->GetFilter().IsAllowed(button));
    m_hierarchy->Leave();
    EXPECT_FALSE(ladle->IsTaken());
    EXPECT_FALSE(m_game->HasCustomCursor());
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    EXPECT_TRUE(manager->GetFilter().IsAllowed(button));
}

TEST_F(GrogTest, ALadleThatIsNoDirectChildOfAGrogGameDoesNothing) {
    Board(false, 1);
    auto game = m_hierarchy->GetRoot()->FindChild("Game");
    auto holder = Make<CWidget>("CWidget", "Holder", game);
    auto ladle = Piece<CGrogLadleObject>("Stray", 600, 400, 60, 60, holder, "CGrogLadleObject");
    ASSERT_TRUE(Enter());
    ladle = SceneCast<CGrogLadleObject>(m_game->FindChild("Holder")->FindChild("Stray"));
    ASSERT_TRUE(ladle);
    EXPECT_FALSE(ladle->GetMinigame());
    Click(vec2{630, 430});
    ladle->TakeUp();
    EXPECT_FALSE(ladle->IsTaken());
    ladle->PutDown();
    ladle->ResetTraceIf(true);
    EXPECT_FALSE(m_game->HasCustomCursor());
}

} // namespace
} // namespace MinigameTest
