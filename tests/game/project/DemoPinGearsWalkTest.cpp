// The demo's walk from the mini-game hall through the gears room into the
// second gears room, where the loose gears are put on their pins until the
// motor turns the finish gear, and the invitation's gears are carried from
// their slots into their pins until they all turn. Each finish shows its
// mark in the second gears room and leads back there.
#include "DemoWalkSupport.h"

#include "game/inventory/ItemBox.h"
#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/gears/Gears2Minigame.h"
#include "minigames/gears/InvitationMinigame.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingPinGearsTest : public DemoSwitchingTest {
protected:
    template <class TGame>
    std::shared_ptr<TGame> EnterTheSecondGearsRoomGame(const char* switcher, const char* hierarchy) {
        auto game = EnterTheHallGame<TGame>({{"ToGearsRoom", "GearsRoom"}, {"ToGearsRoom2", "GearsRoom2"}}, switcher,
                                            hierarchy);
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return m_input ? game : nullptr;
    }
    // A mouse grab: a click takes the piece, the pointer carries it in
    // steps of a frame, a second click puts it down.
    void Carry(const vec2& from, const vec2& to) {
        RoadClick(*m_project, *m_input, from);
        for (int step = 1; step <= 8; ++step) {
            const float t = static_cast<float>(step) / 8.0f;
            m_input->GetQueue()->OnMove(vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, 0);
            RoadFrames(*m_project, 1);
        }
        RoadClick(*m_project, *m_input, to);
        RoadFrames(*m_project, 2);
    }
    // The invitation's gears carried from their slots into their pins, the
    // game saved half-way when the case asks for it; the rotation and the
    // way back.
    void PlayTheInvitation();
    // The loose gears put on their pins, saved half-way when the case asks
    // for it; the train's turn and the way back.
    void PutTheGearsOnThePins();
    // Frames until the finished game's way back has led to the second gears
    // room, whose mark of the puzzle then shows.
    void ExpectBackWithTheMark(const char* mark) {
        ASSERT_TRUE(BackInTheRoom("GearsRoom2"));
        auto shown =
            SceneCast<CHierarchyObject2D>(m_project->GetCurrentHierarchy()->FindObject(std::string("Scene.") + mark));
        ASSERT_NE(shown, nullptr) << mark;
        EXPECT_TRUE(shown->IsVisibleFlagSet()) << mark;
    }
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingPinGearsTest, TheLooseGearsArePutOnThePinsTheTrainTurnsAndTheFinishLeadsBack) {
    PutTheGearsOnThePins();
}

void DemoSwitchingPinGearsTest::PutTheGearsOnThePins() {
    auto game = EnterTheSecondGearsRoomGame<CGears2Minigame>("GearsOnPinsPuzzle", "GearsOnPins");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetGears().size(), 4u);
    ASSERT_EQ(game->GetPins().size(), 2u);
    auto gear = [&](const char* name) { return SceneCast<CGear2Object>(game->FindChild(name)); };
    auto pin = [&](const char* name) { return SceneCast<CGear2Pin>(game->FindChild(name)); };
    auto finish = gear("Finish");
    ASSERT_TRUE(finish && gear("Loose1") && gear("Loose2") && pin("Pin1") && pin("Pin2"));
    const float still = finish->GetRotation();

    Carry(gear("Loose1")->GetWorldPosition(), pin("Pin1")->GetWorldPosition());
    EXPECT_EQ(gear("Loose1")->m_attachedPin.lock(), pin("Pin1"));
    EXPECT_EQ(finish->GetRotation(), still);
    EXPECT_FALSE(game->IsFinished());
    if (m_saveHalfWay) {
        finish.reset();
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->GetGears().size(), 4u);
        ASSERT_EQ(game->GetPins().size(), 2u);
        finish = gear("Finish");
        ASSERT_TRUE(finish && gear("Loose1") && gear("Loose2") && pin("Pin1") && pin("Pin2"));
        EXPECT_EQ(gear("Loose1")->m_attachedPin.lock(), pin("Pin1")) << "the first gear stays on its pin";
        EXPECT_EQ(finish->GetRotation(), still);
    }
    Carry(gear("Loose2")->GetWorldPosition(), pin("Pin2")->GetWorldPosition());
    EXPECT_EQ(gear("Loose2")->m_attachedPin.lock(), pin("Pin2"));
    for (int frame = 0; frame < 60 && !game->IsFinished(); ++frame)
        RoadFrames(*m_project, 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_NE(finish->GetRotation(), still);
    ExpectBackWithTheMark("GearsOnPinsPuzzleSolved");
}

TEST_F(DemoSwitchingPinGearsTest, TheInvitationsGearsAreCarriedIntoTheirPinsTurnAndTheFinishLeadsBack) {
    PlayTheInvitation();
}

// The same with the game saved through the menu after the first gear and
// resumed: the final rotation turns the gears as without the save.
using DemoPinGearsHalfWayTest = THalfWaySaved<DemoSwitchingPinGearsTest>;

TEST_P(DemoPinGearsHalfWayTest, TheInvitationSavedAfterTheFirstGearIsResumedAndTurns) { PlayTheInvitation(); }

TEST_P(DemoPinGearsHalfWayTest, TheLooseGearsSavedWithOneOnItsPinAreResumedAndTheTrainTurns) { PutTheGearsOnThePins(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoPinGearsHalfWayTest);

void DemoSwitchingPinGearsTest::PlayTheInvitation() {
    auto game = EnterTheSecondGearsRoomGame<CInvitationMinigame>("InvitationPuzzle", "Invitation");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetLeftPins().size(), 2u);
    ASSERT_EQ(game->GetRightPins().size(), 1u);
    EXPECT_EQ(game->GetWidestGear(), 120.0f);
    auto find = [&](const char* path) {
        return SceneCast<CInvitationPin>(m_project->GetCurrentHierarchy()->FindObject(path));
    };
    const struct {
        const char* slot;
        const char* pin;
    } moves[] = {{"Scene.Game.LeftSlots.Slot2", "Scene.Game.LeftPins.PinBig"},
                 {"Scene.Game.LeftSlots.Slot1", "Scene.Game.LeftPins.PinSmall"},
                 {"Scene.Game.RightSlots.Slot3", "Scene.Game.RightPins.PinMiddle"}};
    for (const auto& move : moves) {
        if (&move == &moves[1] && m_saveHalfWay) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->GetWidestGear(), 120.0f);
        }
        auto slot = find(move.slot);
        auto pin = find(move.pin);
        ASSERT_TRUE(slot && pin) << move.slot;
        ASSERT_TRUE(slot->GetInsertedCItem()) << move.slot;
        Carry(slot->GetWorldPosition(), pin->GetWorldPosition());
        EXPECT_EQ(slot->GetInsertedCItem(), nullptr) << move.slot;
        EXPECT_TRUE(pin->IsCorrect()) << move.pin;
    }
    auto big = find("Scene.Game.LeftPins.PinBig");
    auto middle = find("Scene.Game.RightPins.PinMiddle");
    EXPECT_TRUE(game->IsSolved() || game->IsRotationStarted());
    for (int frame = 0; frame < 240 && !game->IsFinished(); ++frame)
        RoadFrames(*m_project, 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_GT(big->GetRotation(), 5.0f);
    EXPECT_LT(middle->GetRotation(), -4.0f);
    ExpectBackWithTheMark("InvitationPuzzleSolved");
}

} // namespace
} // namespace Orvex
