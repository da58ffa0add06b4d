// The safe room's door handle, door lock and two dial safes walked by a
// player: from the safe room through each switcher into the mini-game,
// solved by clicks, circles and drags through the input queue, found
// finished, and the way back taken to the safe room.
#include "DemoWalkSupport.h"

#include "minigames/framework/BaseMinigame.h"
#include "minigames/locks/DoorLockMinigame.h"
#include "minigames/locks/DoorPuzzleMinigame.h"
#include "minigames/locks/NewSafeLockMinigame.h"
#include "minigames/locks/SafeLock.h"

#include <cmath>
#include <string>

namespace Orvex {
namespace DemoDialSafeWalkTest_ {

using namespace DemoWalk;

class DemoDialSafeWalkTest : public DemoSafeRoomTest {
protected:
    std::shared_ptr<CNewInput> Input() const {
        return std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    }
    std::shared_ptr<IHierarchyObject> SceneObject(const std::string& name) const {
        return m_project->GetCurrentHierarchy()->FindObject("Scene." + name);
    }
    static float Degrees(CHierarchyObject2D& object) { return object.GetWorldRotation() * 180.0f / 3.1415927f; }
    // Five turns round the dial from the right by the sweeps (degrees,
    // clockwise on screen), each entering one more symbol (entered counts
    // them) once the frames after it have passed.
    // Saved half-way (after the second symbol) when the case asks for it:
    // the resumed game and its "Dial" replace those given.
    template <class TDial, class TEntered>
    void TurnTheCode(std::shared_ptr<CBaseMinigame>& game, std::shared_ptr<TDial>& dial, const float (&sweeps)[5],
                     int frames, TEntered entered) {
        auto input = Input();
        ASSERT_TRUE(input);
        const vec2 centre = dial->GetWorldPosition();
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(game->IsFinished());
            RoadCircle(*m_project, *input, centre, 90.0f, 0.0f, sweeps[i]);
            RoadFrames(*m_project, frames);
            EXPECT_EQ(entered(), static_cast<int32_t>(i + 1));
            if (m_saveHalfWay && i == 1) {
                game = HalfWay(game);
                ASSERT_NE(game, nullptr);
                dial = SceneCast<TDial>(game->FindChild("Dial"));
                ASSERT_TRUE(dial);
                EXPECT_EQ(entered(), 2) << "the symbols entered before the save";
            }
        }
    }
    // The walks, saved half-way when the case asks for it.
    void TurnTheHandle();
    void CircleTheLevers();
    void TurnTheDial();
    void TurnTheOldDial();
};

TEST_F(DemoDialSafeWalkTest, TheDoorHandleTurnsAQuarterAtEachClickAndTheDoorIsPushedOpen) { TurnTheHandle(); }

TEST_F(DemoDialSafeWalkTest, TheDoorLockOpensOnceItsLeversAreCircledHome) { CircleTheLevers(); }

TEST_F(DemoDialSafeWalkTest, TheDialSafeOpensToItsCodeTurnedByDrags) { TurnTheDial(); }

TEST_F(DemoDialSafeWalkTest, TheOldDialSafeOpensToItsCodeTurnedWithTheButtonHeld) { TurnTheOldDial(); }

// The same with the game saved through the menu part-way and resumed.
using DemoDialSafeHalfWayTest = THalfWaySaved<DemoDialSafeWalkTest>;

TEST_P(DemoDialSafeHalfWayTest, TheHandleSavedAfterTwoClicksIsResumedAndTheDoorPushedOpen) { TurnTheHandle(); }

TEST_P(DemoDialSafeHalfWayTest, TheDoorLockSavedWithOneLeverHomeIsResumedAndOpens) { CircleTheLevers(); }

TEST_P(DemoDialSafeHalfWayTest, TheDialSafeSavedAfterTwoSymbolsIsResumedAndOpens) { TurnTheDial(); }

TEST_P(DemoDialSafeHalfWayTest, TheOldDialSafeSavedAfterTwoSymbolsIsResumedAndOpens) { TurnTheOldDial(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoDialSafeHalfWayTest);

void DemoDialSafeWalkTest::TurnTheHandle() {
    auto game = EnterTheSafeRoomGame<CDoorPuzzleMinigame>("DoorHandlePuzzle", "DoorHandle");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    auto handle = SceneCast<CPanel>(SceneObject("Handle"));
    ASSERT_TRUE(handle);
    RoadFrames(project, 120);
    EXPECT_NEAR(Degrees(*handle), 540.0f, 0.1f) << "the start spins the handle one and a half turns";
    auto input = Input();
    ASSERT_TRUE(input);
    for (int click = 1; click <= 4; ++click) {
        // The handle turns about its middle, where its pivot lies.
        RoadClick(project, *input, MiddleOf(*handle));
        RoadFrames(project, 130);
        EXPECT_NEAR(Degrees(*handle), 540.0f + 90.0f * static_cast<float>(click), 0.1f) << click;
        if (m_saveHalfWay && click == 2) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            handle = SceneCast<CPanel>(SceneObject("Handle"));
            ASSERT_TRUE(handle);
            EXPECT_NEAR(Degrees(*handle), 720.0f, 0.1f) << "turned as saved";
        }
    }
    EXPECT_FALSE(game->IsFinished());
    ClickWidgetThroughInput(project, SceneObject("Push"));
    RoadFrames(project, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheSafeRoom());
}

void DemoDialSafeWalkTest::CircleTheLevers() {
    auto game = EnterTheSafeRoomGame<CDoorLockMinigame>("DoorLockPuzzle", "DoorLock");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    auto input = Input();
    ASSERT_TRUE(input);
    ASSERT_EQ(game->GetLevers().size(), 3u);
    ASSERT_EQ(game->GetLeverImages().size(), 3u);
    // With the clock by 120 and 90 degrees, the third back by 120.
    const float sweeps[] = {100.0f, 80.0f, -100.0f};
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(game->IsFinished());
        const vec2 pivot = game->GetLeverImages()[n]->GetWorldPosition();
        RoadCircle(project, *input, pivot, 70.0f, 0.0f, sweeps[n]);
        RoadFrames(project, 45);
        EXPECT_TRUE(game->GetLevers()[n]->IsNoInput()) << "the lever docked";
        if (m_saveHalfWay && n == 0) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->GetLevers().size(), 3u);
            ASSERT_EQ(game->GetLeverImages().size(), 3u);
            EXPECT_TRUE(game->GetLevers()[0]->IsNoInput()) << "docked as saved";
        }
    }
    RoadFrames(project, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheSafeRoom());
}

void DemoDialSafeWalkTest::TurnTheDial() {
    auto game = EnterTheSafeRoomGame<CBaseMinigame>("SafeDialPuzzle", "SafeDial");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    auto dial = SceneCast<CNewSafeLockMinigame>(game->FindChild("Dial"));
    ASSERT_TRUE(dial);
    // L3, R7, L1, R5, L9: down 3, up 6, down 4, up 6, down 4; each snaps.
    const float sweeps[] = {-110.0f, 216.0f, -144.0f, 216.0f, -144.0f};
    TurnTheCode(game, dial, sweeps, 40, [&] { return dial->m_enteredLength; });
    EXPECT_FALSE(dial->m_corrupted);
    EXPECT_TRUE(dial->m_locked);
    RoadFrames(project, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheSafeRoom());
}

void DemoDialSafeWalkTest::TurnTheOldDial() {
    auto game = EnterTheSafeRoomGame<CBaseMinigame>("MouseDialPuzzle", "MouseDial");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    auto dial = SceneCast<CSafeLock>(game->FindChild("Dial"));
    ASSERT_TRUE(dial);
    // R7, L2, R9, L5, R4: up 3, down 5, up 3, down 6, up 1.
    const float sweeps[] = {108.0f, -180.0f, 108.0f, -216.0f, 36.0f};
    TurnTheCode(game, dial, sweeps, 5, [&] { return dial->GetEnteredCount(); });
    EXPECT_FALSE(dial->IsCorrupted());
    RoadFrames(project, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheSafeRoom());
}

} // namespace DemoDialSafeWalkTest_
} // namespace Orvex
