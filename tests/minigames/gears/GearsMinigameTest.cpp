// The gears with a ball on the play fixture, with frames of a tenth of a
// second: a network from the start S through A to a gate B (blocked) and
// on to the end E, with a dead end D off A, and one gear whose "On solved"
// list unblocks the gate and whose "On not solved" list blocks it. The
// pointer steers the ball; it waits at the gate until the gear's bound
// turns reach its solution, then runs on to the end and finishes. A reload
// mid-play, the skip, the gear's turns and the segments' rules.
#include "StepTurnsPlay.h"

#include "core/rtti/Log.h"
#include "game/logic/actions/SignalActions.h"
#include "minigames/framework/Angles.h"
#include "minigames/gears/GearsMinigame.h"
#include "minigames/paths/Pathpoint.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

class GearsBallTest : public StepTurnsPlay {
public:
    std::shared_ptr<CGearsMinigame> Board() {
        auto game = Make<CGearsMinigame>("CGearsMinigame", "Game");
        auto s = Point(*game, "S", 100.0f, 300.0f);
        auto a = Point(*game, "A", 300.0f, 300.0f);
        auto b = Point(*game, "B", 500.0f, 300.0f);
        auto e = Point(*game, "E", 700.0f, 300.0f);
        auto d = Point(*game, "D", 300.0f, 100.0f);
        s->m_start = true;
        e->m_end = true;
        b->m_blocked = true;
        s->m_successors.emplace_back(a);
        a->m_successors.emplace_back(b);
        a->m_successors.emplace_back(d);
        b->m_successors.emplace_back(e);
        auto ball = Piece<CWidget>("Ball", 100.0f, 300.0f, 20.0f, 20.0f, game, "CWidget");
        ball->SetPivotInCenter(true);
        game->m_ball = ball;
        auto gear = Piece<CGear>("Gear", 500.0f, 500.0f, 100.0f, 100.0f, game, "CGear");
        gear->SetPivotInCenter(true);
        gear->m_solution1 = 90;
        gear->m_solution2 = 270;
        gear->m_blockedPoint = b;
        Call(*gear, "On solved_Open", b, "Unblock");
        Call(*gear, "On not solved_Close", b, "Block");
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CPathpoint> Point(CGearsMinigame& game, const char* name, float x, float y) {
        auto point = Piece<CPathpoint>(name, x, y, 10.0f, 10.0f, game.GetSelfObject(), "CPathpoint");
        return point;
    }
    void Call(CGear& gear, const char* name, const std::shared_ptr<CPathpoint>& target, const char* method) {
        auto action = Make<CCallFunctionAction>("CCallFunctionAction", name, gear.GetSelfObject());
        action->m_object = target;
        action->m_function = method;
    }
    std::shared_ptr<CGearsMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        auto game = EnterGame<CGearsMinigame>(hierarchy);
        if (!game)
            return nullptr;
        RecordList(GearOf(*game), "On solved");
        RecordList(GearOf(*game), "On not solved");
        game->Start();
        return game;
    }
    static std::shared_ptr<CGear> GearOf(const CGearsMinigame& game) {
        return SceneCast<CGear>(game.FindChild("Gear"));
    }
    static std::shared_ptr<CPathpoint> PointOf(const CGearsMinigame& game, const char* name) {
        return SceneCast<CPathpoint>(game.FindChild(name));
    }
    static vec2 BallAt(const CGearsMinigame& game) { return game.m_ball.lock()->GetWorldPosition(); }
    // The pointer held at the point for the seconds.
    void Steer(const vec2& at, float seconds) {
        MoveTo(at);
        Step(seconds);
    }
};

TEST_F(GearsBallTest, ThePointerSteersTheBallToTheEndOnceTheGearOpensTheGate) {
    auto game = Board();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetPathpoints().size(), 5u);
    EXPECT_EQ(game->GetSegments().size(), 4u);
    EXPECT_NEAR(BallAt(*game).x, 100.0f, 1e-3f) << "on the start point";

    // Towards the end: past A the way to B points most nearly there; the
    // gate stops the ball at B.
    Steer(vec2{700.0f, 300.0f}, 6.0f);
    EXPECT_NEAR(BallAt(*game).x, 500.0f, 0.5f);
    EXPECT_NEAR(BallAt(*game).y, 300.0f, 0.5f);
    EXPECT_FALSE(game->IsFinished());

    // A turn of 45 degrees: not the solution; the gate stays shut.
    auto gear = GearOf(*game);
    TakeJournal();
    CallMethod(*gear, "RotateLeft45");
    EXPECT_TRUE(PointOf(*game, "B")->IsBlocked());
    Step(0.7f);
    EXPECT_EQ(gear->m_setting, 45);
    EXPECT_NEAR(gear->GetRotation(), -Angles::kPi / 4.0f, 1e-4f);
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Gear On not solved", "Gear On not solved"}));
    EXPECT_TRUE(PointOf(*game, "B")->IsBlocked());

    // Reloaded: the gear keeps its turn.
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    gear = GearOf(*again);
    EXPECT_EQ(gear->m_setting, 45);
    EXPECT_NEAR(gear->GetRotation(), -Angles::kPi / 4.0f, 1e-4f);
    Steer(vec2{700.0f, 300.0f}, 6.0f);
    EXPECT_NEAR(BallAt(*again).x, 500.0f, 0.5f) << "waits at the gate";

    // The second turn reaches the solution: the gate opens at its end and
    // the ball runs on to the end point.
    TakeJournal();
    CallMethod(*gear, "RotateLeft45");
    CallMethod(*gear, "RotateLeft45");
    Step(0.7f);
    EXPECT_EQ(gear->m_setting, 90) << "a call while turning is ignored";
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Gear On not solved", "Gear On solved"}));
    EXPECT_FALSE(PointOf(*again, "B")->IsBlocked());
    Steer(vec2{700.0f, 300.0f}, 3.0f);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_GT(BallAt(*again).x, 685.0f) << "within 5 % of the end";
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// A running game saved with the ball held at the closed gate comes back, in
// either form, with the ball where it was on the way it came by: it still
// waits at the gate, rolls back towards the start when the pointer says so,
// and runs on to the end once the gear opens the gate.
TEST_F(GearsBallTest, ABallSavedAtTheClosedGateComesBackOnItsWayThere) {
    for (const SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(form == SavedForms::EForm::Document ? "document" : "binary");
        PlayFresh();
        auto game = Board();
        ASSERT_TRUE(game);
        Steer(vec2{700.0f, 300.0f}, 6.0f);
        ASSERT_NEAR(BallAt(*game).x, 500.0f, 0.5f);
        auto back = EnterGame<CGearsMinigame>(SaveAndLoadAs(m_hierarchy, form));
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->IsActive());
        Steer(vec2{700.0f, 300.0f}, 2.0f);
        EXPECT_NEAR(BallAt(*back).x, 500.0f, 0.5f) << "still held at the gate";
        EXPECT_NEAR(BallAt(*back).y, 300.0f, 0.5f);
        Steer(vec2{400.0f, 300.0f}, 1.0f);
        EXPECT_LT(BallAt(*back).x, 495.0f) << "back along the way from A";
        EXPECT_GT(BallAt(*back).x, 300.0f);
        auto gear = GearOf(*back);
        ASSERT_TRUE(gear);
        CallMethod(*gear, "RotateLeft90");
        Step(0.7f);
        EXPECT_FALSE(PointOf(*back, "B")->IsBlocked());
        Steer(vec2{700.0f, 300.0f}, 5.0f);
        EXPECT_TRUE(back->IsFinished());
    }
}

// A game saved while its gear turns comes back with the gear at the end of
// that turn (its setting already is the turn's): the first frame ends the
// turn, opening the gate or keeping it shut as the setting says. Turns
// each way from setting 0, one after the other, each saved mid-way.
TEST_F(GearsBallTest, AGearSavedMidTurnComesBackAtTheEndOfItsTurn) {
    auto game = Board();
    ASSERT_TRUE(game);
    const struct {
        const char* method;
        int32_t setting;
        float rotation;
        bool solved;
    } turns[] = {{"RotateLeft90", 90, -Angles::kPi / 2.0f, true},
                 {"RotateLeft45", 135, -0.75f * Angles::kPi, false},
                 {"RotateRight90", 45, -Angles::kPi / 4.0f, false},
                 {"RotateRight45", 0, 0.0f, false},
                 {"RotateRight90", 270, Angles::kPi / 2.0f, true}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(std::string(turn.method) + " to " + std::to_string(turn.setting));
        CallMethod(*GearOf(*game), turn.method);
        Step(0.2f);
        ASSERT_TRUE(GearOf(*game)->IsTurning());
        ASSERT_GT(std::fabs(GearOf(*game)->GetRotation() - turn.rotation), 0.1f) << "saved mid-way";
        game = Enter(SaveAndLoad(m_hierarchy));
        ASSERT_TRUE(game);
        auto gear = GearOf(*game);
        EXPECT_EQ(gear->m_setting, turn.setting);
        EXPECT_NEAR(gear->GetRotation(), turn.rotation, 1e-4f) << "at the end of the turn at once";
        TakeJournal();
        Step(0.1f);
        EXPECT_FALSE(gear->IsTurning());
        EXPECT_NEAR(gear->GetRotation(), turn.rotation, 1e-4f);
        EXPECT_EQ(PlayNotes(TakeJournal()), Strings{turn.solved ? "Gear On solved" : "Gear On not solved"});
        EXPECT_EQ(PointOf(*game, "B")->IsBlocked(), !turn.solved);
        Step(1.0f);
        EXPECT_NEAR(gear->GetRotation(), turn.rotation, 1e-4f) << "and stays there";
    }
    // The last turn opened the gate: the ball runs through to the end.
    Steer(vec2{700.0f, 300.0f}, 8.0f);
    EXPECT_TRUE(game->IsFinished());
}

// A saved remaining turn that no turn leaves (beyond a quarter turn, not a
// number) is logged and dropped: the gear stays where it was saved, at
// rest, and turns on from there.
TEST_F(GearsBallTest, ADamagedSavedRemainingTurnIsLoggedAndTheGearStaysWhereItWas) {
    auto game = Board();
    ASSERT_TRUE(game);
    for (const char* value : {"1.6", "-7", "1e30", "nan", "inf"}) {
        SCOPED_TRACE(value);
        CallMethod(*GearOf(*game), "RotateLeft45");
        Step(0.2f);
        ASSERT_TRUE(GearOf(*game)->IsTurning());
        const float saved = GearOf(*game)->GetRotation();
        const int32_t setting = GearOf(*game)->m_setting;
        ScopedLogCapture log;
        game = Enter(SaveAndLoad(m_hierarchy,
                                 [&](std::string& document) { ReplaceValue(document, "gear_remaining_turn", value); }));
        ASSERT_TRUE(game);
        EXPECT_EQ(log.Count(), 1) << log.Text();
        auto gear = GearOf(*game);
        EXPECT_FALSE(gear->IsTurning());
        EXPECT_EQ(gear->m_remainingTurn, 0.0f);
        EXPECT_NEAR(gear->GetRotation(), saved, 1e-4f);
        EXPECT_EQ(gear->m_setting, setting);
        // It still turns, a whole step from where it stands.
        CallMethod(*gear, "RotateLeft45");
        Step(0.7f);
        EXPECT_NEAR(gear->GetRotation(), saved - Angles::kPi / 4.0f, 1e-4f);
    }
}

TEST_F(GearsBallTest, TheBallTakesTheWayThePointerShowsAndStopsAtADeadEnd) {
    auto game = Board();
    ASSERT_TRUE(game);
    // Up from A: the dead end D, where the ball stops with no speed.
    Steer(vec2{300.0f, 300.0f}, 3.0f);
    Steer(vec2{300.0f, 40.0f}, 4.0f);
    EXPECT_NEAR(BallAt(*game).x, 300.0f, 0.5f);
    EXPECT_NEAR(BallAt(*game).y, 100.0f, 0.5f);
    EXPECT_FLOAT_EQ(game->GetBallSpeed(), 0.0f);
    // And back down towards the start.
    Steer(vec2{80.0f, 300.0f}, 6.0f);
    EXPECT_NEAR(BallAt(*game).x, 100.0f, 1.0f);
    EXPECT_NEAR(BallAt(*game).y, 300.0f, 1.0f);
}

TEST_F(GearsBallTest, SkipSolvesTheGearsAndFinishesAndResetComments) {
    auto text = CommentText();
    auto game = Board();
    ASSERT_TRUE(game);
    ExpectTheFrameworksReset(*game, *text);
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    auto gear = GearOf(*game);
    EXPECT_EQ(gear->m_setting, 90);
    EXPECT_NEAR(gear->GetRotation(), Angles::kPi / 2.0f, 1e-4f) << "solve turns the rotation up by the difference";
    EXPECT_NEAR(BallAt(*game).x, 700.0f, 1e-3f);
    const Strings notes = PlayNotes(TakeJournal());
    EXPECT_EQ(OnFinishedCount(notes), 1);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "Gear On solved"), notes.end());
}

TEST_F(GearsBallTest, GearSettingsWrapOnceAndZeroLengthLinksMakeNoSegment) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto gear = GearOf(*game);
    gear->m_setting = 315;
    CallMethod(*gear, "RotateLeft90");
    EXPECT_EQ(gear->m_setting, 45);
    gear->FinishAnimations();
    EXPECT_FALSE(gear->IsTurning());
    gear->m_setting = 0;
    CallMethod(*gear, "RotateRight45");
    EXPECT_EQ(gear->m_setting, 315);
    gear->FinishAnimations();

    // A link to a point on the same spot and a self link add no segment.
    auto twin = Point(*game, "Twin", 700.0f, 300.0f);
    PointOf(*game, "E")->m_successors.emplace_back(twin);
    PointOf(*game, "E")->m_successors.emplace_back(PointOf(*game, "E"));
    auto loaded = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(loaded);
    Step(0.1f);
    EXPECT_EQ(loaded->GetSegments().size(), 4u) << "built again by the first frame of the restored game";
}

} // namespace
} // namespace MinigameTest
