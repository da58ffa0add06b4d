// The claw machine and its joystick on the play fixture: the claw steered by
// buttons whose value actions send the commands, then by the joystick's
// knob dragged with queued pointer events, to the prize and on to the
// chute; the release, grab and drop chain through the scenarios' ends, also
// after a stop and restart and after a saved game comes back; reset and
// skip; the grid, the travel and the depth scale; the joystick's knob,
// spring-back and direction flags.
#include "../GridPlay.h"

#include "game/logic/actions/SignalActions.h"
#include "minigames/match/AutomatJoystick.h"
#include "minigames/match/AutomatMinigame.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/scenarios/BaseScene2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace MinigameTest {
namespace {

// The play fixture with the grid boards' sound manager, which notes the
// sounds played.
class AutomatMinigameTest : public GridPlay {
public:
    // The machine at (100, 100), 300 x 200, with the default 3 x 3 cells and
    // upright sides (no skew), so cell (a, b) lies at (100 + 150 a, 100 +
    // 100 b); the claw, the three scenarios (half a second each), the
    // prize on cell (1, 0), the chute on cell (2, 2), five command buttons
    // at the bottom and the joystick (centre (600, 400), 140 square, knob
    // radius 20: R = 50).
    std::shared_ptr<CAutomatMinigame> Machine() {
        UseDrawables();
        m_scene = Make<CBaseScene2D>("CWideScene2D", "Scene");
        auto game = Make<CAutomatMinigame>("CAutomatMinigame", "Claw", m_scene);
        game->SetPosition(vec2{100.0f, 100.0f});
        game->SetWidth(300.0f);
        game->SetHeight(200.0f);
        game->m_skewAngle1 = 0.0f;
        game->m_skewAngle2 = 0.0f;
        game->m_targetPos = vec2{1.0f, 0.0f};
        game->m_dropPos = vec2{2.0f, 2.0f};
        game->m_farScale = vec2{0.5f, 0.5f};
        game->m_clawMoveSound = "claw.snd";
        m_claw = Make<CWidget>("CWidget", "Arm", m_scene);
        m_claw->SetNoInput(true);
        game->m_claw = m_claw;
        game->m_releaseScenario = MakeScenario("Lower", game, 0.5f, nullptr);
        game->m_grabScenario = MakeScenario("Grab", game, 0.5f, nullptr);
        game->m_dropScenario = MakeScenario("Drop", game, 0.5f, nullptr);
        m_joystick = Make<CAutomatJoystick>("CAutomatJoystick", "Stick", m_scene);
        m_joystick->SetWidth(140.0f);
        m_joystick->SetHeight(140.0f);
        m_joystick->SetPosition(vec2{600.0f, 400.0f});
        game->m_joystick = m_joystick;
        const char* commands[] = {"moveup", "movedown", "moveleft", "moveright", "release"};
        for (int i = 0; i < 5; ++i) {
            auto button = Piece<CWidget>(commands[i], 100.0f + 110.0f * i, 600.0f, 100.0f, 50.0f, m_scene, "CWidget");
            auto send = Make<CSendValueAction>("CSendValueAction", "OnClick_Send", button);
            send->m_value = commands[i];
            send->m_target = game;
        }
        for (const char* list : {"OnOverTarget", "OnGrab", "OnDrop", "OnFinished"})
            RecordList(game, list);
        Play(m_hierarchy);
        return game;
    }
    void Press(const char* command) {
        const std::string names[] = {"moveup", "movedown", "moveleft", "moveright", "release"};
        for (int i = 0; i < 5; ++i)
            if (names[i] == command)
                Click(vec2{150.0f + 110.0f * i, 625.0f});
    }
    // Frames until the claw has arrived (at most five seconds).
    void Arrive(CAutomatMinigame& game) {
        for (int i = 0; i < 50 && game.m_moving; ++i)
            Step(0.1f);
    }
    // The claw's place within a hundredth of a pixel (the slant of an
    // upright side is not exactly 0 in floats).
    ::testing::AssertionResult ClawAt(const vec2& expected) {
        const vec2 at = m_claw->GetWorldPosition();
        if (std::abs(at.x - expected.x) < 0.01f && std::abs(at.y - expected.y) < 0.01f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the claw is at " << at.x << "," << at.y;
    }
    static std::string Cell(const CAutomatMinigame& game) {
        return std::to_string(game.m_clawPosX) + "," + std::to_string(game.m_clawPosY);
    }
    std::shared_ptr<CBaseScene2D> m_scene;
    std::shared_ptr<CWidget> m_claw;
    std::shared_ptr<CAutomatJoystick> m_joystick;
};

TEST_F(AutomatMinigameTest, ButtonsSteerTheClawToThePrizeAndIntoTheChuteWithOneGrabAfterARestart) {
    auto game = Machine();
    game->Start();
    EXPECT_TRUE(ClawAt(vec2{100.0f, 100.0f})) << "the claw starts on cell (0, 0)";
    // A stop and a second start must not wire the scenarios twice.
    game->Stop();
    game->Start();
    TakeJournal();

    Press("moveleft");
    EXPECT_FALSE(game->m_moving) << "no column left of 0";
    EXPECT_EQ(TakeJournal(), Strings{}) << "and no move sound";
    Press("moveright");
    EXPECT_TRUE(game->m_moving);
    EXPECT_EQ(TakeJournal(), (Strings{"sound claw.snd"}));
    Press("moveright");
    Press("release");
    EXPECT_EQ(Cell(*game), "1,0") << "moves are ignored while the claw travels";
    EXPECT_FALSE(game->m_animating) << "the release waits for the claw to stop";
    EXPECT_EQ(TakeJournal(), Strings{});
    Arrive(*game);
    EXPECT_TRUE(ClawAt(vec2{250.0f, 100.0f}));
    EXPECT_EQ(m_claw->GetScale(), (vec2{0.5f, 0.5f})) << "the far row takes the far scale";
    EXPECT_TRUE(game->m_animating) << "released where the claw stopped";
    EXPECT_EQ(TakeJournal(), (Strings{"Claw OnOverTarget"}));
    Press("release");
    EXPECT_EQ(TakeJournal(), Strings{}) << "a release while the claw animates is ignored";
    Press("movedown");
    EXPECT_EQ(Cell(*game), "1,0") << "no moves while the claw animates";
    Step(0.6f);
    EXPECT_TRUE(game->m_picked);
    EXPECT_EQ(TakeJournal(), (Strings{"Claw OnGrab"})) << "once, after a stop and restart too";
    Step(0.6f);
    EXPECT_FALSE(game->m_animating);

    for (const char* command : {"movedown", "movedown", "moveright"}) {
        Press(command);
        Arrive(*game);
    }
    EXPECT_EQ(Cell(*game), "2,2");
    EXPECT_TRUE(ClawAt(vec2{400.0f, 300.0f}));
    EXPECT_EQ(m_claw->GetScale(), (vec2{1.0f, 1.0f})) << "the near row keeps the claw's size";
    TakeJournal();
    Press("release");
    EXPECT_TRUE(game->IsFinished());
    const Strings end = TakeJournal();
    EXPECT_EQ(std::count(end.begin(), end.end(), "Claw OnFinished"), 1);
    EXPECT_EQ(std::count(end.begin(), end.end(), "Claw OnDrop"), 0) << "no OnDrop over the chute";
}

TEST_F(AutomatMinigameTest, TheKnobDraggedRightStepsTheClawUntilItIsLetGo) {
    auto game = Machine();
    game->m_targetPos = vec2{1.0f, 1.0f};
    game->m_dropPos = vec2{1.9f, 1.2f};
    game->Start();
    TakeJournal();

    // Held right: the claw takes one cell; let go, the knob springs back
    // before it arrives, so no second cell follows.
    const auto hold = [&](const vec2& to, float seconds) {
        MoveTo(vec2{600.0f, 400.0f});
        m_input->GetQueue()->OnButtonDown(vec2{600.0f, 400.0f}, 0, 0);
        Frame();
        MoveTo(vec2{600.0f + (to.x - 600.0f) * 0.1f, 400.0f + (to.y - 400.0f) * 0.1f});
        MoveTo(to);
        Step(seconds);
        m_input->GetQueue()->OnButtonUp(to, 0, 0);
        Frame();
    };
    hold(vec2{800.0f, 400.0f}, 0.3f);
    EXPECT_TRUE(game->m_moving);
    EXPECT_EQ(Cell(*game), "1,0");
    Arrive(*game);
    EXPECT_EQ(m_joystick->GetKnob(), m_joystick->GetCentre());
    EXPECT_EQ(Cell(*game), "1,0");
    hold(vec2{600.0f, 600.0f}, 0.3f);
    Arrive(*game);
    EXPECT_EQ(Cell(*game), "1,1");
    EXPECT_EQ(TakeJournal(), (Strings{"sound claw.snd", "sound claw.snd"})) << "one cell per hold";

    game->ReceiveCustomValue("release");
    Step(0.6f);
    EXPECT_TRUE(game->m_picked);
    EXPECT_EQ(TakeJournal(), (Strings{"Claw OnOverTarget", "Claw OnGrab"}));
    Step(0.6f);
    game->ReceiveCustomValue("release");
    EXPECT_TRUE(game->IsFinished()) << "(1.9, 1.2) names cell (1, 1)";
}

TEST_F(AutomatMinigameTest, AReleaseElsewhereLosesThePrize) {
    auto game = Machine();
    game->Start();
    game->ReceiveCustomValue("moveright");
    Arrive(*game);
    game->ReceiveCustomValue("release");
    Step(1.2f);
    TakeJournal();
    game->ReceiveCustomValue("release");
    EXPECT_FALSE(game->m_picked);
    EXPECT_FALSE(game->IsFinished());
    EXPECT_EQ(TakeJournal(), (Strings{"Claw OnDrop"}));
    Step(0.6f);
    EXPECT_FALSE(game->m_animating) << "the drop scenario's end frees the claw";
    game->ReceiveCustomValue("MoveLeft");
    EXPECT_FALSE(game->m_moving) << "commands are case-sensitive";
}

// A release waiting for the claw to stop is dropped when the glide is cut
// short (as leaving the location does) or the machine is reset: the claw
// goes down only when the player asks again.
TEST_F(AutomatMinigameTest, AWaitingReleaseIsDroppedWhenTheGlideIsCutShortOrTheClawReset) {
    auto game = Machine();
    game->Start();
    game->ReceiveCustomValue("moveright");
    game->ReceiveCustomValue("release");
    game->FinishAnimations();
    EXPECT_FALSE(game->m_moving);
    game->ReceiveCustomValue("movedown");
    Arrive(*game);
    EXPECT_FALSE(game->m_animating) << "the release went with the cut glide";
    game->ReceiveCustomValue("moveleft");
    game->ReceiveCustomValue("release");
    game->Reset();
    game->ReceiveCustomValue("moveright");
    Arrive(*game);
    EXPECT_FALSE(game->m_animating) << "no release left from before the reset";
    TakeJournal();
    game->ReceiveCustomValue("release");
    EXPECT_EQ(TakeJournal(), (Strings{"Claw OnOverTarget"}));
}

TEST_F(AutomatMinigameTest, ASavedGameCarryingThePrizeResumesOnItsCellAndFinishesInTheChute) {
    auto game = Machine();
    game->Start();
    game->ReceiveCustomValue("moveright");
    Arrive(*game);
    game->ReceiveCustomValue("release");
    Step(1.2f);
    ASSERT_TRUE(game->m_picked);
    game->ReceiveCustomValue("movedown");
    Step(0.5f);
    ASSERT_TRUE(game->m_moving) << "saved on its way to cell (1, 1)";

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CAutomatMinigame>(loaded->FindObject("Scene.Claw"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->m_picked);
    EXPECT_TRUE(again->IsActive());
    EXPECT_EQ(Cell(*again), "1,1");
    Play(loaded);
    again->OnEnter();
    TakeJournal();
    Arrive(*again);
    auto arm = SceneCast<CWidget>(loaded->FindObject("Scene.Arm"));
    EXPECT_NEAR(arm->GetWorldPosition().x, 250.0f, 0.01f) << "it heads for its saved cell";
    EXPECT_NEAR(arm->GetWorldPosition().y, 200.0f, 0.01f);
    again->ReceiveCustomValue("movedown");
    Arrive(*again);
    again->ReceiveCustomValue("moveright");
    Arrive(*again);
    again->ReceiveCustomValue("release");
    EXPECT_TRUE(again->IsFinished());
}

TEST_F(AutomatMinigameTest, ResetPutsTheClawBackAndASkipFinishes) {
    auto game = Machine();
    game->Reset();
    EXPECT_EQ(TakeJournal(), Strings{}) << "nothing while not running";
    game->Start();
    game->ReceiveCustomValue("movedown");
    Step(0.3f);
    game->m_picked = true;
    game->Reset();
    EXPECT_EQ(Cell(*game), "0,0");
    EXPECT_FALSE(game->m_moving || game->m_animating || game->m_picked);
    EXPECT_TRUE(ClawAt(vec2{100.0f, 100.0f}));
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
}

// The grid, the travel per frame, the busy answer and the line bounds.
TEST_F(AutomatMinigameTest, GridTravelAndLineBounds) {
    auto game = Machine();
    game->m_skewAngle1 = 0.5235988f;
    game->m_skewAngle2 = 0.5235988f;
    const float slant = 200.0f * std::tan(0.5235988f);
    struct Row {
        int column, row;
        float x, y;
    } rows[] = {
        {0, 0, slant, 0.0f}, {1, 0, 150.0f + slant, 0.0f}, {2, 2, 300.0f, 200.0f}, {1, 1, 150.0f + slant / 2, 100.0f}};
    for (const Row& row : rows) {
        const vec2 point = game->GetGridPoint(row.column, row.row);
        EXPECT_NEAR(point.x, row.x, 0.01f) << row.column << "," << row.row;
        EXPECT_NEAR(point.y, row.y, 0.01f) << row.column << "," << row.row;
    }
    game->m_skewAngle1 = 0.0f;
    game->m_skewAngle2 = 0.7f;
    EXPECT_NEAR(game->GetGridPoint(2, 0).x, 300.0f + (2.0f / 3.0f) * 200.0f * std::tan(0.7f), 0.01f)
        << "the share runs over the row count + 1";

    game->m_skewAngle2 = 0.0f;
    game->Start();
    game->ReceiveCustomValue("moveright");
    float busy = 0.0f;
    EXPECT_TRUE(game->IsAnimating(busy));
    EXPECT_EQ(busy, 10000.0f);
    m_hierarchy->Update(0.1f);
    EXPECT_NEAR(m_claw->GetWorldPosition().x, 110.0f, 0.001f) << "10 pixels at a frame of 0.1 s";
    m_claw->SetWorldPosition(vec2{245.0f, 100.0f});
    m_hierarchy->Update(0.1f);
    EXPECT_TRUE(ClawAt(vec2{250.0f, 100.0f})) << "within 10 pixels it arrives";
    EXPECT_FALSE(game->m_moving);
    game->ReceiveCustomValue("movedown");
    game->FinishAnimations();
    EXPECT_TRUE(ClawAt(vec2{250.0f, 200.0f}));
    EXPECT_FALSE(game->m_moving);

    struct Bound {
        const char* name;
        const char* text;
        int32_t kept;
    } bounds[] = {{"Horizontal Lines", "0", 1}, {"Vertical Lines", "-3", 1}, {"Horizontal Lines", "5000", 1000}};
    for (const Bound& bound : bounds) {
        ASSERT_TRUE(SetTextProperty(game, bound.name, bound.text));
        EXPECT_EQ(std::string(bound.name) == "Vertical Lines" ? game->m_verticalLines : game->m_horizontalLines,
                  bound.kept)
            << bound.name << " " << bound.text;
    }
}

// Saved lines and claw cells outside the grid are bounded as the game
// loads, each with a log line, and the claw plays on to finite points.
TEST_F(AutomatMinigameTest, SavedLinesAndClawCellsAreBoundedOnLoadWithALogLine) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct SCase {
        const char* field;
        std::function<void(CAutomatMinigame&)> damage;
        int32_t horizontal, vertical;
    } cases[] = {
        {"Horizontal Lines", [](CAutomatMinigame& game) { game.m_horizontalLines = kMax; }, 1000, 2},
        {"Horizontal Lines", [](CAutomatMinigame& game) { game.m_horizontalLines = -1; }, 1, 2},
        {"Vertical Lines", [](CAutomatMinigame& game) { game.m_verticalLines = 0; }, 2, 1},
        {"Claw Pos X", [](CAutomatMinigame& game) { game.m_clawPosX = kMax; }, 2, 2},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.field);
        PlayFresh();
        auto game = Machine();
        test.damage(*game);
        ScopedLogCapture log;
        auto loaded = SaveAndLoad(m_hierarchy);
        auto again = SceneCast<CAutomatMinigame>(loaded->FindObject("Scene.Claw"));
        ASSERT_TRUE(again);
        EXPECT_NE(log.Text().find(std::string("\"") + test.field + "\""), std::string::npos) << log.Text();
        EXPECT_EQ(again->m_horizontalLines, test.horizontal);
        EXPECT_EQ(again->m_verticalLines, test.vertical);
        EXPECT_EQ(Cell(*again), "0,0");
        Play(loaded);
        loaded->Enter();
        again->Start();
        for (const char* command : {"moveright", "movedown", "moveleft", "moveup"}) {
            again->ReceiveCustomValue(command);
            Arrive(*again);
        }
        const vec2 at = SceneCast<CWidget>(loaded->FindObject("Scene.Arm"))->GetWorldPosition();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << at.x << "," << at.y;
        loaded->Leave();
    }
}

// The grid guides are drawn only while the hierarchy is open in the editor.
TEST_F(AutomatMinigameTest, GridGuidesOnlyInTheEditor) {
    for (bool editor : {false, true}) {
        m_hierarchy = NewHierarchy(editor);
        auto renderer = std::make_shared<TOverlayRenderer>();
        m_root.Services().gfxRenderer = renderer;
        auto game = Make<CAutomatMinigame>("CAutomatMinigame", "Claw");
        game->SetPosition(vec2{100.0f, 100.0f});
        game->SetWidth(300.0f);
        game->SetHeight(200.0f);
        game->RefreshGraphics();
        // Three rows, three columns, and two crosses of two lines (target
        // and drop; no claw).
        EXPECT_EQ(renderer->lines.size(), editor ? 10u : 0u) << editor;
        m_root.Services().gfxRenderer.reset();
    }
}

// --- joystick ------------------------------------------------------------------------------------------

class AutomatJoystickTest : public MinigamePlay {
public:
    // 260 square around (300, 300), knob radius 20: R = 110.
    std::shared_ptr<CAutomatJoystick> Stick() {
        UseDrawables();
        auto stick = Make<CAutomatJoystick>("CAutomatJoystick", "Stick");
        stick->SetWidth(260.0f);
        stick->SetHeight(260.0f);
        stick->SetPosition(vec2{300.0f, 300.0f});
        return stick;
    }
    static SDragGestureEventInfo At(const vec2& point) {
        SDragGestureEventInfo record;
        record.position = point;
        return record;
    }
};

TEST_F(AutomatJoystickTest, KnobHeldOnItsCircleSpringsBackAndSetsFlagsNearTheEnds) {
    auto stick = Stick();
    EXPECT_EQ(stick->GetTravel(), 110.0f);
    EXPECT_EQ(stick->GetKnob(), (vec2{130.0f, 130.0f}));
    std::set<int32_t> kinds;
    stick->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_DRAG})) << "drags only, never clicks";

    // The start test is strict: exactly r away is outside the knob.
    SDragGestureEventInfo edge = At(vec2{320.0f, 300.0f});
    stick->DoDragStart(edge);
    EXPECT_FALSE(stick->IsDragging());
    SDragGestureEventInfo pull = At(vec2{300.0f, 150.0f});
    stick->DoDragUpdate(pull);
    EXPECT_EQ(stick->GetKnob(), (vec2{130.0f, 130.0f})) << "a drag begun off the knob moves nothing";
    SDragGestureEventInfo inside = At(vec2{310.0f, 300.0f});
    stick->DoDragStart(inside);
    EXPECT_TRUE(stick->IsDragging());

    struct Row {
        vec2 to;
        vec2 knob;
        bool up, down, left, right;
    } rows[] = {
        {{300.0f, 100.0f}, {130.0f, 20.0f}, true, false, false, false},  // far out: held on R
        {{300.0f, 230.0f}, {130.0f, 60.0f}, true, false, false, false},  // 40 from the top end: within 0.43 R
        {{300.0f, 240.0f}, {130.0f, 70.0f}, false, false, false, false}, // 50 from it: 0.43 R is 47.3
        {{500.0f, 300.0f}, {240.0f, 130.0f}, false, false, false, true},
        {{300.0f, 700.0f}, {130.0f, 240.0f}, false, true, false, false},
        {{0.0f, 0.0f}, {130.0f - 77.78175f, 130.0f - 77.78175f}, false, false, false, false}, // diagonal
    };
    for (const Row& row : rows) {
        SDragGestureEventInfo record = At(row.to);
        stick->DoDragUpdate(record);
        stick->Update(0.0f);
        EXPECT_NEAR(stick->GetKnob().x, row.knob.x, 0.01f) << row.to.x << "," << row.to.y;
        EXPECT_NEAR(stick->GetKnob().y, row.knob.y, 0.01f) << row.to.x << "," << row.to.y;
        EXPECT_EQ(stick->IsUp(), row.up) << row.to.x << "," << row.to.y;
        EXPECT_EQ(stick->IsDown(), row.down) << row.to.x << "," << row.to.y;
        EXPECT_EQ(stick->IsLeft(), row.left) << row.to.x << "," << row.to.y;
        EXPECT_EQ(stick->IsRight(), row.right) << row.to.x << "," << row.to.y;
    }
    vec2 direction;
    SDragGestureEventInfo up = At(vec2{300.0f, 190.0f});
    stick->DoDragUpdate(up);
    stick->Update(0.0f);
    stick->GetDirection(direction);
    EXPECT_EQ(direction, (vec2{0.0f, -1.0f}));

    // Let go 100 pixels above the centre: back in half a second.
    SDragGestureEventInfo hundred = At(vec2{300.0f, 200.0f});
    stick->DoDragUpdate(hundred);
    stick->DoDragEnd(hundred);
    stick->Update(0.25f);
    EXPECT_NEAR(stick->GetKnob().y, 80.0f, 0.01f);
    stick->Update(0.25f);
    EXPECT_EQ(stick->GetKnob(), (vec2{130.0f, 130.0f}));
    stick->GetDirection(direction);
    EXPECT_EQ(direction, (vec2{0.0f, 0.0f}));
}

TEST_F(AutomatJoystickTest, ImagesFollowTheKnobAndTheGuidesShowTheFlags) {
    auto stick = Stick();
    auto knob = std::dynamic_pointer_cast<TPlayImage>(stick->GetKnobImage());
    auto rod = std::dynamic_pointer_cast<TPlayImage>(stick->GetStickImage());
    ASSERT_TRUE(knob && rod);
    EXPECT_EQ(knob->imageName, "pm_galka.png");
    EXPECT_EQ(knob->size, (vec2{40.0f, 40.0f}));
    EXPECT_EQ(rod->imageName, "pm_drazek.png");
    EXPECT_EQ(rod->size, (vec2{16.0f, 64.0f}));
    SDragGestureEventInfo start = At(vec2{300.0f, 300.0f});
    stick->DoDragStart(start);
    SDragGestureEventInfo right = At(vec2{400.0f, 300.0f});
    stick->DoDragUpdate(right);
    stick->Update(0.0f);
    EXPECT_EQ(knob->GetTransform()->GetTranslation(), (vec2{210.0f, 110.0f})) << "centred on the knob";
    // The stick's far end (its bottom middle before the turn) reaches the
    // knob: (8, 64) shifted by -8, scaled by 100 / 64, turned, placed.
    const vec2 tip = rod->GetTransform()->TransformPoint(vec2{8.0f, 64.0f});
    EXPECT_NEAR(tip.x, 230.0f, 0.01f);
    EXPECT_NEAR(tip.y, 130.0f, 0.01f);
}

} // namespace
} // namespace MinigameTest
