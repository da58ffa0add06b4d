// Gears put on pins on the play fixture: a motor, two pins and a finish
// gear in a 2D scene, the two loose gears grabbed onto the pins through the
// widget input manager; the train turning by the radius ratio and the
// finish in the same frame; refused put-downs (overlap, neighbour pin, a
// pin of another kind) going back with "OnAttachFailed"; jams; a reload in
// the middle of play; the skip; Reset doing nothing.
#include "../MinigamePlay.h"

#include "minigames/gears/Gears2Minigame.h"
#include "scene/scenarios/BaseScene2D.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

class Gears2Test : public MinigamePlay {
public:
    // Where the loose gears wait.
    const vec2 kHomeA{200.0f, 550.0f};
    const vec2 kHomeB{350.0f, 550.0f};

    // A gear of the radius centred on the point.
    std::shared_ptr<CGear2Object> Gear(const std::string& name, const vec2& at, float radius,
                                       const std::shared_ptr<IHierarchyObject>& parent) {
        auto gear = Make<CGear2Object>("CGear2Object", name, parent);
        gear->SetWidth(radius * 2.0f);
        gear->SetHeight(radius * 2.0f);
        gear->SetPivotInCenter(true);
        gear->SetPosition(at);
        return gear;
    }
    std::shared_ptr<CGear2Pin> PinAt(const std::string& name, const vec2& at,
                                     const std::shared_ptr<IHierarchyObject>& parent) {
        auto pin = Make<CGear2Pin>("CGear2Pin", name, parent);
        pin->SetWidth(20.0f);
        pin->SetHeight(20.0f);
        pin->SetNoInput(true);
        pin->SetPivotInCenter(true);
        pin->SetPosition(at);
        return pin;
    }
    // The motor (radius 50) at (200, 300), pins at (270, 300) and (315, 300)
    // and the finish gear (radius 50) at (385, 300); the loose gears (radius
    // 25) wait below. On the pins the train meshes motor - A - B - finish.
    std::shared_ptr<CGears2Minigame> Board() {
        auto scene = Make<CBaseScene2D>("CWideScene2D", "Scene");
        auto game = Make<CGears2Minigame>("CGears2Minigame", "Gears", scene);
        game->SetNoInput(true);
        m_motor = Gear("Motor", vec2{200.0f, 300.0f}, 50.0f, game);
        m_motor->m_locked = true;
        m_motor->m_rotationSpeed = 1.0f;
        m_pin1 = PinAt("Pin1", vec2{270.0f, 300.0f}, game);
        m_pin2 = PinAt("Pin2", vec2{315.0f, 300.0f}, game);
        m_finish = Gear("Finish", vec2{385.0f, 300.0f}, 50.0f, game);
        m_finish->m_locked = true;
        m_a = Gear("A", kHomeA, 25.0f, game);
        m_b = Gear("B", kHomeB, 25.0f, game);
        m_a->m_skipAttachPin = m_pin1;
        m_b->m_skipAttachPin = m_pin2;
        game->m_finishGears.push_back(reference_ptr<CGear2Object>(m_finish));
        for (const auto& gear : {m_a, m_b})
            RecordList(gear, "OnAttachFailed");
        for (const auto& pin : {m_pin1, m_pin2}) {
            RecordList(pin, "OnGearAttached");
            RecordList(pin, "OnGearDetached");
        }
        RecordTrigger(game, "Minigame finished");
        game->OnLoaded();
        return game;
    }
    static std::shared_ptr<CGear2Object> FindGear(const CGears2Minigame& game, const std::string& name) {
        for (const auto& gear : game.GetGears())
            if (gear->GetName() == name)
                return gear;
        return nullptr;
    }

    static vec2 Plus(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }

    std::shared_ptr<CGear2Object> m_motor;
    std::shared_ptr<CGear2Object> m_finish;
    std::shared_ptr<CGear2Object> m_a;
    std::shared_ptr<CGear2Object> m_b;
    std::shared_ptr<CGear2Pin> m_pin1;
    std::shared_ptr<CGear2Pin> m_pin2;
};

TEST_F(Gears2Test, TheLooseGearsGrabbedOntoThePinsCloseTheTrainWhichTurnsByTheRatiosAndFinishes) {
    auto game = Board();
    ASSERT_EQ(game->GetGears().size(), 4u);
    ASSERT_EQ(game->GetMotors().size(), 1u);
    ASSERT_EQ(game->GetPins().size(), 2u);
    EXPECT_TRUE(m_a->IsPivotInCenter());
    EXPECT_EQ(m_a->m_radius, 25.0f);
    Play(m_hierarchy);
    game->Start();
    TakeJournal();

    // Over a loose gear the hand shows on level 8; leaving withdraws it.
    MoveTo(kHomeA);
    EXPECT_EQ(m_playCursor->At(CGear2Object::kCursorLevel), "type 2");
    MoveTo(vec2{700.0f, 700.0f});
    EXPECT_EQ(m_playCursor->At(CGear2Object::kCursorLevel), "");

    // The motor turns alone while the train is open.
    Step(0.1f);
    EXPECT_NEAR(m_motor->GetRotation(), 0.1f, 1e-5f);
    EXPECT_EQ(m_finish->GetRotation(), 0.0f);

    Grab(kHomeA, Plus(m_pin1->GetWorldPosition(), vec2{6.0f, -4.0f}));
    EXPECT_EQ(m_a->GetWorldPosition(), m_pin1->GetWorldPosition());
    EXPECT_EQ(m_a->m_attachedPin.lock(), m_pin1);
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Pin1 OnGearAttached"}));
    const float motorBefore = m_motor->GetRotation();
    const float aBefore = m_a->GetRotation();
    Step(0.1f);
    EXPECT_NEAR(m_motor->GetRotation() - motorBefore, 0.1f, 1e-5f);
    // Half the radius: twice the step, the other way.
    EXPECT_NEAR(m_a->GetRotation() - aBefore, -0.2f, 1e-5f);
    EXPECT_FALSE(game->IsFinished());
    TakeJournal();

    // The last gear closes the train; the finish comes in that frame.
    Grab(kHomeB, m_pin2->GetWorldPosition());
    EXPECT_EQ(m_b->m_attachedPin.lock(), m_pin2);
    const float finishBefore = m_finish->GetRotation();
    const float bBefore = m_b->GetRotation();
    Frame();
    m_hierarchy->Update(0.1f);
    EXPECT_NEAR(m_b->GetRotation() - bBefore, 0.2f, 1e-5f);
    EXPECT_NEAR(m_finish->GetRotation() - finishBefore, -0.1f, 1e-5f);
    EXPECT_TRUE(game->IsFinished());
    const Strings notes = TakeJournal();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Gears Minigame finished"), 1) << testing::PrintToString(notes);
    for (const auto& gear : game->GetGears())
        EXPECT_TRUE(gear->m_locked) << gear->GetName();
    // Locked gears offer no gesture: a grab does nothing.
    Grab(m_b->GetWorldPosition(), kHomeB);
    EXPECT_EQ(m_b->GetWorldPosition(), m_pin2->GetWorldPosition());
    // The gears turn on after the finish.
    const float after = m_finish->GetRotation();
    Step(0.1f);
    EXPECT_NE(m_finish->GetRotation(), after);
}

TEST_F(Gears2Test, ARefusedPutDownReturnsTheGearToWhereItWasTakenAndTellsItsPins) {
    auto game = Board();
    // A pin too close to the motor: the gear would cover it by 15 px,
    // more than a quarter of its radius (6.25 px).
    auto close = PinAt("Close", vec2{200.0f, 360.0f}, game);
    game->OnLoaded();
    Play(m_hierarchy);
    game->Start();
    Grab(kHomeA, close->GetWorldPosition());
    EXPECT_EQ(m_a->GetWorldPosition(), kHomeA);
    EXPECT_FALSE(m_a->m_attachedPin.lock());
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"A OnAttachFailed"}));
    // Away from every pin: refused as well.
    Grab(kHomeA, vec2{700.0f, 500.0f});
    EXPECT_EQ(m_a->GetWorldPosition(), kHomeA);
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"A OnAttachFailed"}));

    // Taken from its pin and refused elsewhere, the gear goes back on the
    // pin, which hears it leave and come back.
    Grab(kHomeA, m_pin1->GetWorldPosition());
    TakeJournal();
    Grab(m_pin1->GetWorldPosition(), close->GetWorldPosition());
    EXPECT_EQ(m_a->GetWorldPosition(), m_pin1->GetWorldPosition());
    EXPECT_EQ(m_a->m_attachedPin.lock(), m_pin1);
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Pin1 OnGearDetached", "A OnAttachFailed", "Pin1 OnGearAttached"}));
}

TEST_F(Gears2Test, PutDownRulesOverlapToleranceNeighbourPinsKindsAndTheEarlierOfTwoEqualPins) {
    // Gear A (radius 25) put down by the mini-game at a pin placed at the
    // distance from the motor (radius 50): meshing sum 75, tolerance 6.25.
    const struct {
        float distance;
        bool accepted;
    } overlaps[] = {{80.0f, true}, {75.0f, true}, {68.75f, true}, {68.7f, false}, {40.0f, false}};
    for (const auto& c : overlaps) {
        SCOPED_TRACE(c.distance);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board();
        auto pin = PinAt("Probe", vec2{200.0f + c.distance, 300.0f}, game);
        m_pin1->SetPosition(vec2{600.0f, 100.0f});
        m_pin2->SetPosition(vec2{700.0f, 100.0f});
        game->OnLoaded();
        EXPECT_EQ(game->TryDropGear(m_a, pin->GetWorldPosition()), c.accepted);
        EXPECT_EQ(m_a->m_attachedPin.lock() == pin, c.accepted);
    }

    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto game = Board();
    // A neighbour pin closer than the gear's radius refuses the pin.
    auto neighbour = PinAt("Neighbour", Plus(m_pin1->GetPosition(), vec2{0.0f, 20.0f}), game);
    game->OnLoaded();
    EXPECT_FALSE(game->TryDropGear(m_a, m_pin1->GetWorldPosition()));
    neighbour->SetPosition(vec2{600.0f, 600.0f});
    // A pin of another kind is not chosen.
    m_pin1->m_allowedGearsMask = 2;
    EXPECT_FALSE(game->TryDropGear(m_a, m_pin1->GetWorldPosition()));
    m_a->m_gearBitMask = 3;
    EXPECT_TRUE(game->TryDropGear(m_a, m_pin1->GetWorldPosition()));
    // Between two accepting pins at the same distance the earlier wins.
    auto first = PinAt("First", vec2{600.0f, 100.0f}, game);
    auto second = PinAt("Second", vec2{640.0f, 100.0f}, game);
    game->OnLoaded();
    EXPECT_TRUE(game->TryDropGear(m_b, vec2{620.0f, 100.0f}));
    EXPECT_EQ(m_b->m_attachedPin.lock(), first);
}

TEST_F(Gears2Test, TwoMotorsOrAnOddLoopJamTheTrainAndAZeroStepTurnsNothing) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    ASSERT_TRUE(game->TryDropGear(m_a, m_pin1->GetWorldPosition()));
    // A frame of no time turns nothing and never finishes.
    ASSERT_TRUE(game->TryDropGear(m_b, m_pin2->GetWorldPosition()));
    game->Update(0.0f);
    EXPECT_EQ(m_motor->GetRotation(), 0.0f);
    EXPECT_FALSE(game->IsFinished());

    // The finish gear made a second motor, from a fresh load: the train jams.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    game = Board();
    m_finish->m_rotationSpeed = 0.5f;
    game->OnLoaded();
    ASSERT_EQ(game->GetMotors().size(), 2u);
    Play(m_hierarchy);
    game->Start();
    ASSERT_TRUE(game->TryDropGear(m_a, m_pin1->GetWorldPosition()));
    ASSERT_TRUE(game->TryDropGear(m_b, m_pin2->GetWorldPosition()));
    game->Update(0.1f);
    for (const auto& gear : game->GetGears())
        EXPECT_EQ(gear->GetRotation(), 0.0f) << gear->GetName();
    EXPECT_FALSE(game->IsFinished());

    // Three gears meshing in a ring jam; the motor alone turns.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto scene = Make<CBaseScene2D>("CWideScene2D", "Scene");
    auto ring = Make<CGears2Minigame>("CGears2Minigame", "Ring", scene);
    ring->m_usePins = false;
    auto motor = Gear("M", vec2{100.0f, 100.0f}, 30.0f, ring);
    motor->m_locked = true;
    motor->m_rotationSpeed = 1.0f;
    auto x = Gear("X", vec2{150.0f, 100.0f}, 30.0f, ring);
    auto y = Gear("Y", vec2{125.0f, 143.0f}, 30.0f, ring);
    auto lone = Gear("Lone", vec2{400.0f, 400.0f}, 30.0f, ring);
    lone->m_locked = true;
    lone->m_rotationSpeed = 2.0f;
    ring->OnLoaded();
    ring->Update(0.1f);
    EXPECT_EQ(x->GetRotation(), 0.0f);
    EXPECT_EQ(y->GetRotation(), 0.0f);
    EXPECT_EQ(motor->GetRotation(), 0.0f);
    EXPECT_NEAR(lone->GetRotation(), 0.2f, 1e-5f);
}

TEST_F(Gears2Test, AGameReloadedInMidPlayKeepsItsAttachedGearsAndIsSolvedFromThere) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    Grab(kHomeA, m_pin1->GetWorldPosition());
    ASSERT_EQ(m_a->m_attachedPin.lock(), m_pin1);

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CGears2Minigame>(loaded->FindObject("Scene.Gears"));
    ASSERT_TRUE(again);
    auto a = FindGear(*again, "A");
    auto b = FindGear(*again, "B");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->m_attachedPin.lock());
    EXPECT_EQ(a->m_attachedPin.lock()->GetName(), "Pin1");
    EXPECT_EQ(a->GetWorldPosition(), a->m_attachedPin.lock()->GetWorldPosition());
    EXPECT_TRUE(again->IsActive());
    Play(loaded);
    TakeJournal();
    Grab(kHomeB, vec2{315.0f, 300.0f});
    Frame();
    loaded->Update(0.1f);
    EXPECT_TRUE(again->IsFinished());
}

TEST_F(Gears2Test, TheSkipPutsTheGearsOnTheirPinsAndFinishesAndResetChangesNothing) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    game->Reset();
    EXPECT_EQ(m_a->GetWorldPosition(), kHomeA);
    EXPECT_TRUE(game->IsActive());
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(m_a->GetWorldPosition(), m_pin1->GetWorldPosition());
    EXPECT_EQ(m_b->GetWorldPosition(), m_pin2->GetWorldPosition());
    EXPECT_EQ(m_b->m_attachedPin.lock(), m_pin2);
    const Strings notes = TakeJournal();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Gears Minigame finished"), 1);
    EXPECT_EQ(PlayNotes(notes), (Strings{"Pin1 OnGearAttached", "Pin2 OnGearAttached"}));
}

TEST_F(Gears2Test, ANewSizeKeepsTheRadiusAtHalfTheSmallerSide) {
    auto game = Board();
    m_a->SetWidth(80.0f);
    m_a->SetHeight(60.0f);
    EXPECT_EQ(m_a->m_radius, 30.0f);
    m_a->SetHeight(120.0f);
    EXPECT_EQ(m_a->m_radius, 40.0f);
}

} // namespace
} // namespace MinigameTest
