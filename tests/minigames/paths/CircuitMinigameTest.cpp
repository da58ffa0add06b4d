// The circuit puzzle on the play fixture: a source, a fragment between two
// connectors and three targets. Connectors turned by left clicks through
// the input queue; the power's events in fragment order (a cut path turns
// off what lies beyond it), the finish a second after the third target,
// "No Input" while it is pending, "CheckIfFinished" by name, skip by
// "Rotations to solve" and a saved game.
#include "../MinigamePlay.h"

#include <limits>

#include "minigames/paths/CircuitMinigame.h"

#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class CircuitTest : public MinigamePlay {
public:
    // S powers F1 through C1 (straight, across in states 0 and 2), F1 powers
    // T1 through C2; C3 (straight, up to S and down to T2) and C4 (across,
    // S to T3) reach the other targets. C1, C3 and C4 start turned away.
    std::shared_ptr<CCircuitMinigame> Board() {
        auto game = Make<CCircuitMinigame>("CCircuitMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        std::vector<std::shared_ptr<CCircuitFragment>> fragments;
        for (const char* name : {"S", "F1", "T1", "T2", "T3"})
            fragments.push_back(Piece<CCircuitFragment>(name, 0.0f, 0.0f, 10.0f, 10.0f, game, "CCircuitFragment"));
        fragments[0]->m_powerSource = true;
        game->m_target1 = fragments[2];
        game->m_target2 = fragments[3];
        game->m_target3 = fragments[4];
        struct SSpec {
            const char* name;
            float x;
            bool across;
            int32_t state;
            int first;
            int second;
        };
        const SSpec connectors[] = {{"C1", 100, true, 1, 0, 1},
                                    {"C2", 200, true, 0, 1, 2},
                                    {"C3", 300, false, 1, 0, 3},
                                    {"C4", 400, true, 3, 0, 4}};
        for (const SSpec& spec : connectors) {
            auto c = Piece<CCircuitConnector>(spec.name, spec.x, 300.0f, 60.0f, 60.0f, game, "CCircuitConnector");
            c->SetPivotInCenter(true);
            if (spec.across) {
                c->m_flowLeft = c->m_flowRight = true;
                c->m_left = fragments[static_cast<size_t>(spec.first)];
                c->m_right = fragments[static_cast<size_t>(spec.second)];
            } else {
                c->m_flowUp = c->m_flowDown = true;
                c->m_up = fragments[static_cast<size_t>(spec.first)];
                c->m_down = fragments[static_cast<size_t>(spec.second)];
            }
            c->m_rotationState = spec.state;
            c->SetRotation(spec.state * CQuarterTurn::kQuarter);
        }
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CCircuitMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CCircuitMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        for (const char* name : {"S", "F1", "T1", "T2", "T3"})
            for (const char* event : {"OnPowerTurnedOn", "OnPowerTurnedOff"})
                RecordList(game->FindChild(name), event);
        RecordList(game, "OnFinished");
        game->Start();
        return game;
    }
    static std::shared_ptr<CCircuitConnector> Connector(const CCircuitMinigame& game, const char* name) {
        return SceneCast<CCircuitConnector>(game.FindChild(name));
    }
    static std::shared_ptr<CCircuitFragment> Fragment(const CCircuitMinigame& game, const char* name) {
        return SceneCast<CCircuitFragment>(game.FindChild(name));
    }
    // A click on the connector, then frames until its turn has ended.
    void Turn(const CCircuitMinigame& game, const char* name) {
        auto connector = Connector(game, name);
        ASSERT_TRUE(connector) << name;
        Click(connector->GetWorldPosition());
        EXPECT_TRUE(connector->IsTurning()) << name;
        EXPECT_TRUE(StepUntilIdle(*connector)) << name;
    }
    static std::string Powered(const CCircuitMinigame& game) {
        std::string text;
        for (const char* name : {"S", "F1", "T1", "T2", "T3"})
            text += Fragment(game, name)->IsPowered() ? "1" : "0";
        return text;
    }
};

TEST_F(CircuitTest, ClicksPowerTheTargetsAndTheFinishFollowsASecondLater) {
    auto game = Board();
    ASSERT_TRUE(game);
    EXPECT_EQ(Powered(*game), "10000");
    TakeJournal();
    Turn(*game, "C1");
    EXPECT_EQ(Powered(*game), "11100");
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"F1 OnPowerTurnedOn", "T1 OnPowerTurnedOn"}));
    // The cut turns off what lies beyond it, once each, in fragment order.
    Turn(*game, "C1");
    EXPECT_EQ(Powered(*game), "10000");
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"F1 OnPowerTurnedOff", "T1 OnPowerTurnedOff"}));
    Turn(*game, "C1");
    Turn(*game, "C3");
    EXPECT_EQ(Powered(*game), "11110");
    TakeJournal();
    Turn(*game, "C4");
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"T3 OnPowerTurnedOn"}));
    EXPECT_TRUE(game->IsFinishPending());
    for (const char* name : {"C1", "C2", "C3", "C4"})
        EXPECT_TRUE(Connector(*game, name)->IsNoInput()) << name;
    // "CheckIfFinished" again while pending keeps the delay.
    Step(0.6f);
    EXPECT_TRUE(CallWithText(game, "CheckIfFinished", ""));
    Step(0.5f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Game OnFinished"}));
}

TEST_F(CircuitTest, CheckIfFinishedByNameFinishesAPoweredBoardWithoutATurn) {
    auto game = Board();
    ASSERT_TRUE(game);
    CallWithText(game, "CheckIfFinished", "");
    EXPECT_FALSE(game->IsFinishPending());
    for (const char* name : {"T1", "T2", "T3"})
        Fragment(*game, name)->m_powered = true;
    EXPECT_TRUE(CallWithText(game, "CheckIfFinished", ""));
    EXPECT_TRUE(game->IsFinishPending());
    game->FinishAnimations();
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(CircuitTest, SkipTurnsEveryConnectorToItsSolutionAndFinishes) {
    auto game = Board();
    ASSERT_TRUE(game);
    Connector(*game, "C4")->m_rotationsToSolve = 2;
    TakeJournal();
    game->Skip();
    Step(1.0f);
    ASSERT_TRUE(StepUntilIdle(*game, 100));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Connector(*game, "C4")->m_rotationState, 2);
    EXPECT_EQ(Powered(*game), "11111");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(CircuitTest, ASkipWhoseSolutionLeavesATargetDarkStillEnds) {
    auto game = Board();
    ASSERT_TRUE(game);
    Connector(*game, "C3")->m_rotationsToSolve = 1;
    game->Skip();
    Step(1.0f);
    ASSERT_TRUE(StepUntilIdle(*game, 100));
    EXPECT_EQ(Powered(*game), "11101");
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(CircuitTest, ASavedGameKeepsTurnsAndPowerFiringNothingAndPlaysOn) {
    auto game = Board();
    ASSERT_TRUE(game);
    Turn(*game, "C1");
    Turn(*game, "C3");
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_EQ(Connector(*again, "C1")->m_rotationState, 2);
    EXPECT_EQ(Powered(*again), "11110");
    TakeJournal();
    again->UpdatePower();
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{}) << "the saved power is what the turns give";
    Turn(*again, "C4");
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"T3 OnPowerTurnedOn"}));
    Step(1.2f);
    EXPECT_TRUE(again->IsFinished());
}

// A saved turn state outside 0 to 3 (the highest int there is) is set
// back to 0 with a log line as it loads; the next click turns it to 1.
TEST_F(CircuitTest, ASavedTurnStateOffTheFourQuartersIsSetBackWithALogLine) {
    for (int32_t state : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 4}) {
        SCOPED_TRACE(state);
        PlayFresh();
        auto game = Board();
        ASSERT_TRUE(game);
        Connector(*game, "C1")->m_rotationState = state;
        ScopedLogCapture log;
        auto again = Enter(SaveAndLoad(m_hierarchy));
        ASSERT_TRUE(again);
        EXPECT_NE(log.Text().find("\"rotation_state\""), std::string::npos) << log.Text();
        EXPECT_EQ(Connector(*again, "C1")->m_rotationState, 0);
        Turn(*again, "C1");
        EXPECT_EQ(Connector(*again, "C1")->m_rotationState, 1);
        m_hierarchy->Leave();
    }
}

// The quarter turn itself steps any state outside 0 to 3 to 0, without
// arithmetic on it.
TEST(QuarterTurnStates, AStateOutsideTheFourQuartersStepsToZero) {
    for (int32_t state : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 3, -1}) {
        CQuarterTurn turn;
        int32_t stepped = state;
        turn.Start(0.0f, stepped, 0.0f);
        EXPECT_EQ(stepped, 0) << state;
    }
}

} // namespace
} // namespace MinigameTest
