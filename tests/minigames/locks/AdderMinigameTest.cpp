// The adder's number tiles and connectors on the play fixture: quarter
// turns by clicks and taps through the real input, refused during a turn,
// for right clicks, while the cursor is hidden, while the mini-game is in
// its hidden-object mode and outside any mini-game; the number each state
// shows; the connector's events once per change and never while a tile
// turns; the solution applied at once.
#include "../MinigamePlay.h"

#include "minigames/framework/Angles.h"
#include "minigames/locks/AdderMinigame.h"
#include "minigames/paths/CheckSolutionMinigame.h"

#include <cmath>

namespace MinigameTest {

// A board whose hidden-object mode is switched by hand.
class TAdderHoGame : public CBaseMinigame {
    ORVEX_CLASS(TAdderHoGame, CBaseMinigame)
public:
    bool IsInHoMode() const override { return hoMode; }
    bool hoMode = false;
};
ORVEX_REGISTER_CLASS(TAdderHoGame, 0) {}

// A cursor whose current state can be hidden.
class TAdderCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t, const std::string&) override {}
    SCursorState GetCurrentState() override {
        SCursorState state;
        state.enabled = hidden ? 0 : 1;
        return state;
    }
    bool hidden = false;
};

namespace {

class AdderTest : public MinigamePlay {
public:
    // The mini-game, one tile (1, 2, 3, 4 up, right, down, left) centred at
    // (200, 200), and a connector listing it.
    void Board() {
        m_game = Make<TAdderHoGame>("TAdderHoGame", "Game");
        m_tile = Tile("Tile", 200.0f, m_game);
        m_connector = Make<CAdderConnector>("CAdderConnector", "Conn", m_game);
        m_connector->m_elements.emplace_back(m_tile);
        RecordList(m_connector, "OnCorrectCombinationSet");
        RecordList(m_connector, "OnCorrectCombinationFailed");
    }
    std::shared_ptr<CAdderElement> Tile(const std::string& name, float x,
                                        const std::shared_ptr<IHierarchyObject>& parent) {
        auto tile = Piece<CAdderElement>(name, x, 200, 60, 60, parent, "CAdderElement");
        tile->SetPivot(vec2{30, 30});
        tile->m_numberUp = 1;
        tile->m_numberRight = 2;
        tile->m_numberDown = 3;
        tile->m_numberLeft = 4;
        return tile;
    }
    void ClickTile(int32_t button = 0) {
        const vec2 at = m_tile->GetWorldPosition();
        MoveTo(at);
        m_input->GetQueue()->OnButtonDown(at, button, 0);
        Frame();
        m_input->GetQueue()->OnButtonUp(at, button, 0);
        Frame();
    }

    std::shared_ptr<TAdderHoGame> m_game;
    std::shared_ptr<CAdderElement> m_tile;
    std::shared_ptr<CAdderConnector> m_connector;
};

TEST_F(AdderTest, AClickTurnsATileAQuarterInHalfASecondAndFourMakeAWholeTurn) {
    Board();
    m_game->Start();
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 1);
    EXPECT_TRUE(m_tile->IsTurning());
    Step(0.2f);
    const float midway = m_tile->GetWorldRotation();
    EXPECT_GT(midway, 0.1f);
    EXPECT_LT(midway, CAdderElement::kQuarterTurn - 0.1f);
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 1) << "refused while the turn runs";
    ClickTile(1);
    EXPECT_EQ(m_tile->m_rotationState, 1) << "a right click never turns";
    Step(0.4f);
    EXPECT_FALSE(m_tile->IsTurning());
    EXPECT_NEAR(m_tile->GetWorldRotation(), CAdderElement::kQuarterTurn, 1e-4f);
    for (int i = 0; i < 3; ++i) {
        ClickTile();
        Step(0.6f);
    }
    EXPECT_EQ(m_tile->m_rotationState, 0);
    EXPECT_NEAR(m_tile->GetWorldRotation(), 4.0f * CAdderElement::kQuarterTurn, 1e-3f) << "a whole turn on";
    // The fifth click starts from the state's own angle.
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 1);
    Step(0.6f);
    EXPECT_NEAR(m_tile->GetWorldRotation(), CAdderElement::kQuarterTurn, 1e-4f);
    // A tile placed at another angle jumps to its state's angle first.
    m_tile->SetWorldRotation(0.3f);
    ClickTile();
    Step(0.6f);
    EXPECT_NEAR(m_tile->GetWorldRotation(), 2.0f * CAdderElement::kQuarterTurn, 1e-4f);
}

TEST_F(AdderTest, ClicksAreRefusedWhileHiddenLockedStoppedOrOutsideAMinigame) {
    Board();
    auto cursor = std::make_shared<TAdderCursor>();
    m_root.Services().cursor = cursor;
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 0) << "the mini-game does not run";
    m_game->Start();
    cursor->hidden = true;
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 0) << "the cursor is hidden";
    cursor->hidden = false;
    m_game->hoMode = true;
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 0) << "input locked";
    m_game->hoMode = false;
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 1);
    // A tile outside any mini-game never turns, its click events still fire.
    m_tile = Tile("Loose", 500.0f, nullptr);
    RecordList(m_tile, "OnClick");
    TakeJournal();
    ClickTile();
    EXPECT_EQ(m_tile->m_rotationState, 0);
    EXPECT_EQ(TakeJournal(), (Strings{"Loose OnClick"}));
}

TEST_F(AdderTest, AConnectorCountsEachStatesNumberAndFiresOncePerChangeNeverWhileATileTurns) {
    Board();
    m_game->Start();
    // Numbers 1, 2, 3, 4 in states 0, 1, 2, 3; 5 and -1 count "Number up".
    for (auto [state, number] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 1}, {-1, 1}}) {
        m_tile->m_rotationState = state;
        m_connector->m_solutionNumber = number;
        m_connector->m_combinationSet = false;
        EXPECT_TRUE(m_connector->IsCorrect()) << state;
    }
    TakeJournal();
    m_tile->ShowState(0);
    m_connector->m_combinationSet = false;
    m_connector->m_solutionNumber = 2;
    EXPECT_FALSE(m_connector->IsCorrect());
    EXPECT_TRUE(TakeJournal().empty());
    ClickTile();
    EXPECT_FALSE(m_connector->IsCorrect()) << "the tile still turns";
    EXPECT_TRUE(TakeJournal().empty());
    Step(0.6f);
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_TRUE(m_connector->IsCorrect());
    EXPECT_EQ(TakeJournal(), (Strings{"Conn OnCorrectCombinationSet"}));
    ClickTile();
    Step(0.6f);
    EXPECT_FALSE(m_connector->IsCorrect());
    EXPECT_FALSE(m_connector->IsCorrect());
    EXPECT_EQ(TakeJournal(), (Strings{"Conn OnCorrectCombinationFailed"}));
    // The solution at once, reported by the next poll; a tile that is gone
    // adds nothing.
    m_tile->m_solution = 1;
    auto gone = Tile("Gone", 500.0f, m_game);
    gone->m_numberUp = 50;
    m_connector->m_elements.emplace_back(gone);
    m_hierarchy->DeleteObject(gone);
    m_connector->ApplySolution();
    EXPECT_EQ(m_tile->m_rotationState, 1);
    EXPECT_NEAR(m_tile->GetWorldRotation(), CAdderElement::kQuarterTurn, 1e-4f);
    EXPECT_TRUE(m_connector->IsCorrect());
    EXPECT_EQ(TakeJournal(), (Strings{"Conn OnCorrectCombinationSet"}));
    // An empty list sums to 0.
    m_connector->m_elements.clear();
    EXPECT_FALSE(m_connector->IsCorrect());
    m_connector->m_solutionNumber = 0;
    EXPECT_TRUE(m_connector->IsCorrect());
}

TEST_F(AdderTest, TileStatesAndTheLatchComeBackWithASavedGame) {
    Board();
    m_game->Start();
    ClickTile();
    Step(0.6f);
    m_connector->m_solutionNumber = 2;
    EXPECT_TRUE(m_connector->IsCorrect());
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    auto tile = SceneCast<CAdderElement>(loaded->GetRoot()->FindChild("Game")->FindChild("Tile"));
    auto connector = SceneCast<CAdderConnector>(loaded->GetRoot()->FindChild("Game")->FindChild("Conn"));
    ASSERT_TRUE(tile && connector);
    EXPECT_EQ(tile->m_rotationState, 1);
    EXPECT_NEAR(tile->GetRotation(), CAdderElement::kQuarterTurn, 1e-4f);
    EXPECT_TRUE(connector->m_combinationSet);
    EXPECT_EQ(connector->m_elements.size(), 1u);
    EXPECT_EQ(connector->m_elements[0].lock(), tile);
}

} // namespace
} // namespace MinigameTest
