// The demo's safe room walked by a player: through the mini-game hall's
// second-row door into the safe room and on into its puzzles, each solved by
// clicks and drags through the input service and found finished, its way
// back leading to the safe room.
#include "DemoWalkSupport.h"

#include "minigames/framework/BaseMinigame.h"
#include "minigames/locks/BasementSafeMinigame.h"
#include "minigames/locks/CipherRotateField.h"
#include "minigames/locks/CipherSlideField.h"
#include "minigames/locks/CipherSlideField2.h"
#include "minigames/locks/CipherSlideRoot.h"
#include "minigames/locks/DigitMask.h"

#include "core/rtti/Function.h"

#include <string>
#include <utility>

namespace Orvex {
namespace DemoSafeRoomWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingSafeRoomTest : public DemoSafeRoomTest {
protected:
    // A click on the slide wheel below (up) or above (down) its middle.
    void ClickSlideWheel(CCipherSlideField& wheel, bool up) {
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        ASSERT_NE(input, nullptr);
        const vec2 corner = wheel.GetWorldPosition();
        const float y = wheel.GetDividerY() + (up ? 30.0f : -30.0f);
        RoadClick(*m_project, *input, vec2{corner.x + wheel.GetWidth() / 2, y});
        RoadFrames(*m_project, 40);
    }
    // The walks, saved half-way when the case asks for it.
    void SetTheCipher();
    void OpenTheBasementSafe();
};

TEST_F(DemoSwitchingSafeRoomTest, TheCipherFinishesOnceTheWheelsShowTheCode) { SetTheCipher(); }

TEST_F(DemoSwitchingSafeRoomTest, TheBasementSafeOpensToItsWordAndFinishes) { OpenTheBasementSafe(); }

// The same with the game saved through the menu part-way and resumed.
using DemoSafeRoomHalfWayTest = THalfWaySaved<DemoSwitchingSafeRoomTest>;

TEST_P(DemoSafeRoomHalfWayTest, TheCipherSavedHalfSetIsResumedAndSetToTheCode) { SetTheCipher(); }

TEST_P(DemoSafeRoomHalfWayTest, TheBasementSafeSavedHalfTurnedIsResumedAndOpens) { OpenTheBasementSafe(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoSafeRoomHalfWayTest);

void DemoSwitchingSafeRoomTest::SetTheCipher() {
    auto game = EnterTheSafeRoomGame<CBaseMinigame>("CipherPuzzle", "Cipher");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    auto root = SceneCast<CCipherSlideRoot>(game->FindChild("Cipher"));
    ASSERT_NE(root, nullptr);
    auto first = SceneCast<CCipherSlideField>(root->FindChild("First"));
    auto second = SceneCast<CCipherSlideField>(root->FindChild("Second"));
    auto round = SceneCast<CCipherRotateField>(root->FindChild("Round"));
    ASSERT_TRUE(first && second && round);
    EXPECT_EQ(first->m_current, 1);
    EXPECT_EQ(second->m_current, 9);
    EXPECT_TRUE(root->IsHintTarget());
    auto spin = SceneCast<CCipherSlideField2>(root->FindChild("Spin"));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->m_currentPosition, 0);
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);

    // A click on the spinning wheel's upper cell moves it one digit down the
    // loop, one on its lower cell moves it back, one on the middle nothing.
    const vec2 corner = spin->GetWorldPosition();
    const float middleX = corner.x + spin->GetWidth() / 2;
    const float middleY = corner.y + spin->GetHeight() / 2;
    for (const auto& [dy, digit] : {std::pair{-80.0f, 9}, std::pair{80.0f, 0}, std::pair{0.0f, 0}}) {
        SCOPED_TRACE(dy);
        RoadClick(project, *input, vec2{middleX, middleY + dy});
        RoadFrames(project, 90);
        EXPECT_EQ(spin->GetScrollSpeed(), 0.0f);
        EXPECT_EQ(spin->m_currentPosition, digit);
    }

    // The spinning wheel flung upwards runs on and comes to rest on a
    // digit; its bound "Solve" then slides it the shorter way to 5.
    RoadDrag(project, *input, vec2{middleX, middleY + 60.0f}, vec2{middleX, middleY - 60.0f}, 4);
    RoadFrames(project, 240);
    EXPECT_EQ(spin->GetScrollSpeed(), 0.0f);
    EXPECT_NE(spin->m_currentPosition, 0) << "the fling moved the wheel";
    Function<void()> solve;
    ASSERT_TRUE(spin->BindFunction("Solve", solve));
    solve(SEventCallInfo{});
    RoadFrames(project, 240);
    EXPECT_EQ(spin->m_currentPosition, 5);

    // 1 up to 4, 9 down to 7, the round wheel 0 on to 2.
    for (int click = 0; click < 3; ++click)
        ClickSlideWheel(*first, true);
    EXPECT_EQ(first->m_current, 4);
    if (m_saveHalfWay) {
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        root = SceneCast<CCipherSlideRoot>(game->FindChild("Cipher"));
        ASSERT_NE(root, nullptr);
        first = SceneCast<CCipherSlideField>(root->FindChild("First"));
        second = SceneCast<CCipherSlideField>(root->FindChild("Second"));
        round = SceneCast<CCipherRotateField>(root->FindChild("Round"));
        spin = SceneCast<CCipherSlideField2>(root->FindChild("Spin"));
        ASSERT_TRUE(first && second && round && spin);
        EXPECT_EQ(first->m_current, 4);
        EXPECT_EQ(second->m_current, 9);
        EXPECT_EQ(round->m_current, 0);
        EXPECT_EQ(spin->m_currentPosition, 5);
        EXPECT_FALSE(root->IsSolved());
        EXPECT_FALSE(game->IsFinished());
    }
    for (int click = 0; click < 2; ++click)
        ClickSlideWheel(*second, false);
    EXPECT_EQ(second->m_current, 7);
    EXPECT_FALSE(game->IsFinished());
    for (int click = 0; click < 2; ++click) {
        ClickWidgetThroughInput(project, round);
        RoadFrames(project, 40);
    }
    EXPECT_EQ(round->m_current, 2);
    EXPECT_TRUE(root->IsSolved());
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheSafeRoom());
}

void DemoSwitchingSafeRoomTest::OpenTheBasementSafe() {
    auto game = EnterTheSafeRoomGame<CBasementSafeMinigame>("BasementSafePuzzle", "BasementSafe");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    std::shared_ptr<IHierarchyObject> scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    auto mask = SceneCast<CDigitMask>(scene->FindChild("Mask"));
    ASSERT_TRUE(mask);
    RoadFrames(project, 120);
    EXPECT_FALSE(mask->IsVisibleFlagSet()) << "the plate is wiped away when the game starts";
    ASSERT_EQ(game->GetWindows().size(), 4u);
    // O, P, E, N: 3, 4, 2 and 7 letters to the right.
    for (const char* button : {"Turn3Right", "Turn4Right", "Turn2Right", "Turn7Right"}) {
        SCOPED_TRACE(button);
        if (m_saveHalfWay && std::string(button) == "Turn2Right") {
            game = HalfWay(game, "Scene.Game");
            ASSERT_NE(game, nullptr);
            scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
            ASSERT_NE(scene, nullptr);
            mask = SceneCast<CDigitMask>(scene->FindChild("Mask"));
            ASSERT_TRUE(mask);
            EXPECT_FALSE(mask->IsVisibleFlagSet()) << "the plate stays wiped away";
            EXPECT_EQ(game->GetWindows().size(), 4u);
        }
        EXPECT_FALSE(game->IsFinished());
        ClickWidgetThroughInput(project, scene->FindChild(button));
        for (int frame = 0; frame < 300 && (frame < 2 || game->IsBusy()); ++frame)
            RoadFrames(project, 1);
        RoadFrames(project, 2);
    }
    EXPECT_TRUE(game->IsCodeCorrect());
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheSafeRoom());
}

} // namespace DemoSafeRoomWalkTest_
} // namespace Orvex
