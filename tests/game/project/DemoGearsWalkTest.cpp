// The demo's walk from the mini-game hall into the gears room, where the
// pipes are turned by clicks until the water runs from the source to the
// drain, and the circuit's connectors are turned until the three lamps
// light. Each finish shows "Solved!" for a readable moment and then leads
// back to the gears room, also when the game was saved and resumed on the
// way, and when the player asked for a hint just before the last move (the
// first hint earns an achievement, whose panel hides nothing of the end).
#include "DemoSolvedMoment.h"
#include "DemoWalkSupport.h"

#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/paths/CircuitMinigame.h"
#include "minigames/paths/PipesMinigame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingGearsTest : public DemoSwitchingTest {
protected:
    template <class TGame>
    std::shared_ptr<TGame> EnterTheGearsGame(const char* switcher, const char* hierarchy) {
        return EnterTheGearsRoomGame<TGame>(switcher, hierarchy, m_input);
    }
    // A click on the piece's middle (its pivot), then frames until its
    // quarter turn has ended.
    template <class TPiece>
    void TurnOnce(TPiece& piece) {
        RoadClick(*m_project, *m_input, piece.GetWorldPosition());
        for (int frame = 0; frame < 120 && piece.IsTurning(); ++frame)
            RoadFrames(*m_project, 1);
        EXPECT_FALSE(piece.IsTurning()) << piece.GetName();
    }
    // The walks, saved half-way when the case asks for it.
    void TurnThePipes();
    void TurnTheConnectors();
    // Before the last move: the HUD's hint button clicked once it takes
    // clicks, when the case asks for it.
    void HintBeforeTheLastMove() {
        if (!m_hintBeforeTheLastMove)
            return;
        auto button = SceneCast<CWidget>(m_project->GetHUDScene()->FindChild("HintButton"));
        ASSERT_NE(button, nullptr);
        for (int frame = 0; frame < 300 && !button->AcceptsInput(); ++frame)
            RoadFrames(*m_project, 1);
        ClickWidgetThroughInput(*m_project, button);
        RoadFrames(*m_project, 1);
    }
    // From the last move: "Solved!" shows for the readable moment before
    // the way back leads to the gears room, and an achievement shown then
    // hides none of the game's end.
    void ExpectTheSolvedMomentAndBackInTheRoom(const char* game) {
        std::shared_ptr<CWidget> solved = CurrentWidget("Scene.Solved");
        ASSERT_NE(solved, nullptr);
        DemoSolvedMoment::SPresentationWatch watch;
        const int shown =
            DemoSolvedMoment::FramesShownBeforeTheWayBack(*m_project, *solved, game, [&] { watch.Look(*m_project); });
        EXPECT_GE(shown, DemoSolvedMoment::kReadableFrames);
        EXPECT_LE(shown, DemoSolvedMoment::kReadableFrames + DemoSolvedMoment::kReadableSlackFrames);
        if (m_hintBeforeTheLastMove)
            EXPECT_GT(watch.framesPresented, 0) << "the first hint's achievement shows";
        EXPECT_EQ(watch.hidden, std::vector<std::string>{});
        solved.reset();
        EXPECT_TRUE(BackInTheRoom("GearsRoom"));
    }
    std::shared_ptr<CNewInput> m_input;
    bool m_hintBeforeTheLastMove = false;
};

TEST_F(DemoSwitchingGearsTest, ThePipesAreTurnedUntilTheWaterRunsAndTheFinishLeadsBack) { TurnThePipes(); }

TEST_F(DemoSwitchingGearsTest, TheConnectorsAreTurnedUntilTheLampsLightAndTheFinishLeadsBack) { TurnTheConnectors(); }

// The same with the first hint asked just before the last move.
TEST_F(DemoSwitchingGearsTest, ThePipesSolvedJustAfterTheFirstHintShowTheirEndBesideItsAchievement) {
    m_hintBeforeTheLastMove = true;
    TurnThePipes();
}

TEST_F(DemoSwitchingGearsTest, TheConnectorsTurnedJustAfterTheFirstHintShowTheirEndBesideItsAchievement) {
    m_hintBeforeTheLastMove = true;
    TurnTheConnectors();
}

// The same with the game saved through the menu half-way through the
// walk's turns (the connectors after the first) and resumed.
using DemoGearsHalfWayTest = THalfWaySaved<DemoSwitchingGearsTest>;

TEST_P(DemoGearsHalfWayTest, ThePipesSavedHalfTurnedAreResumedUntilTheWaterRuns) { TurnThePipes(); }

TEST_P(DemoGearsHalfWayTest, TheConnectorsSavedAfterTheFirstTurnAreResumedUntilTheLampsLight) { TurnTheConnectors(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoGearsHalfWayTest);

// The clicks that bring the piece from its state to one showing both
// openings; 4 when no state does.
int ClicksToOpen(const CPipesElement& piece, EPieceSide a, EPieceSide b) {
    const SPieceOpenings authored{piece.m_flowUp, piece.m_flowDown, piece.m_flowLeft, piece.m_flowRight};
    for (int clicks = 0; clicks < 4; ++clicks) {
        const int32_t state = (piece.m_rotationState + clicks) % 4;
        if (IsOpenToward(authored, state, a) && IsOpenToward(authored, state, b))
            return clicks;
    }
    return 4;
}

void DemoSwitchingGearsTest::TurnThePipes() {
    auto game = EnterTheGearsGame<CPipesMinigame>("PipesPuzzle", "Pipes");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetGrid().size(), 3u);
    auto pipe = [&](const char* name) { return SceneCast<CPipesElement>(game->FindChild(name)); };
    // The openings each solution piece needs.
    const struct {
        const char* name;
        EPieceSide a;
        EPieceSide b;
    } solution[] = {{"Across", kSideLeft, kSideRight}, {"Bend", kSideLeft, kSideDown}, {"Down", kSideUp, kSideDown}};
    // The half-way save comes before the middle click of the walk (before
    // its only click when the scramble left one): the board is unsolved
    // then. A save after the solving click would find the finish come
    // while the menu leads away, and resume in the room.
    int clicks = 0;
    for (const auto& step : solution) {
        auto piece = pipe(step.name);
        ASSERT_TRUE(piece) << step.name;
        clicks += ClicksToOpen(*piece, step.a, step.b);
    }
    const int saveAt = clicks / 2;
    int clicked = 0;
    bool saved = false;
    for (const auto& step : solution) {
        auto piece = pipe(step.name);
        ASSERT_TRUE(piece) << step.name;
        for (int click = 0; click < 4 && !(piece->IsOpen(step.a) && piece->IsOpen(step.b)); ++click) {
            if (m_saveHalfWay && !saved && clicked == saveAt) {
                saved = true;
                ASSERT_FALSE(game->IsFinishPending());
                std::vector<int32_t> states;
                for (const auto& each : solution)
                    states.push_back(pipe(each.name)->m_rotationState);
                game = HalfWay(game);
                ASSERT_NE(game, nullptr);
                for (size_t i = 0; i < states.size(); ++i) {
                    ASSERT_TRUE(pipe(solution[i].name)) << solution[i].name;
                    EXPECT_EQ(pipe(solution[i].name)->m_rotationState, states[i])
                        << solution[i].name << " turned as saved";
                }
                piece = pipe(step.name);
                EXPECT_FALSE(game->IsFinishPending());
            }
            if (clicked == clicks - 1)
                HintBeforeTheLastMove();
            TurnOnce(*piece);
            ++clicked;
        }
        EXPECT_TRUE(piece->IsOpen(step.a) && piece->IsOpen(step.b)) << step.name;
    }
    EXPECT_EQ(clicked, clicks);
    EXPECT_TRUE(saved || !m_saveHalfWay) << "the scramble left the board solved";
    EXPECT_TRUE(game->IsFinishPending() || game->IsFinished());
    game.reset();
    ExpectTheSolvedMomentAndBackInTheRoom("Pipes");
}

void DemoSwitchingGearsTest::TurnTheConnectors() {
    auto game = EnterTheGearsGame<CCircuitMinigame>("CircuitPuzzle", "Circuit");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetConnectors().size(), 3u);
    for (const char* name : {"Connector1", "Connector2", "Connector3"}) {
        auto connector = SceneCast<CCircuitConnector>(game->FindChild(name));
        ASSERT_TRUE(connector) << name;
        if (std::string(name) == "Connector3")
            HintBeforeTheLastMove();
        TurnOnce(*connector);
        if (m_saveHalfWay && std::string(name) == "Connector1") {
            const float turned = connector->GetRotation();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            connector = SceneCast<CCircuitConnector>(game->FindChild(name));
            ASSERT_TRUE(connector);
            EXPECT_NEAR(connector->GetRotation(), turned, 1e-3f) << "turned as saved";
        }
    }
    for (const char* name : {"Lamp1", "Lamp2", "Lamp3"}) {
        auto lamp = SceneCast<CCircuitFragment>(game->FindChild(name));
        ASSERT_TRUE(lamp) << name;
        EXPECT_TRUE(lamp->IsPowered()) << name;
        auto glow = SceneCast<CHierarchyObject2D>(lamp->FindChild("Glow"));
        EXPECT_TRUE(glow && glow->IsVisibleFlagSet()) << name << " shows its glow";
    }
    game.reset();
    ExpectTheSolvedMomentAndBackInTheRoom("Circuit");
}

} // namespace
} // namespace Orvex
