// The demo's safe room walked by a player: through the mini-game hall's
// second-row door into the safe room and on into its puzzles, each solved by
// clicks and drags through the input service and found finished, its way
// back leading to the safe room.
#include "DemoWalkSupport.h"

#include "minigames/framework/BaseMinigame.h"
#include "minigames/locks/CipherRotateField.h"
#include "minigames/locks/CipherSlideField.h"
#include "minigames/locks/CipherSlideRoot.h"

#include <string>

namespace Orvex {
namespace DemoSafeRoomWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingSafeRoomTest : public DemoSwitchingTest {
protected:
    // From the menu through the Lighthouse, the puzzle room and the hall
    // into the safe room and through the switcher into the mini-game; its
    // "Scene.Game" of the class, none when a step failed.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheSafeRoomGame(const char* switcher, const char* hierarchy)
    {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToSafeRoom", nullptr, "SafeRoom", true});
        if (::testing::Test::HasFatalFailure() || CurrentName(*m_project) != "SafeRoom")
            return nullptr;
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most four seconds) until the way back has led to the safe
    // room; whether it did.
    bool BackInTheSafeRoom()
    {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "SafeRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "SafeRoom";
    }
    // A click on the slide wheel below (up) or above (down) its middle.
    void ClickSlideWheel(CCipherSlideField& wheel, bool up)
    {
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        ASSERT_NE(input, nullptr);
        const vec2 corner = wheel.GetWorldPosition();
        const float y = wheel.GetDividerY() + (up ? 30.0f : -30.0f);
        RoadClick(*m_project, *input, vec2{corner.x + wheel.GetWidth() / 2, y});
        RoadFrames(*m_project, 40);
    }
};

TEST_F(DemoSwitchingSafeRoomTest, TheCipherFinishesOnceTheWheelsShowTheCode)
{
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

    // 1 up to 4, 9 down to 7, the round wheel 0 on to 2.
    for (int click = 0; click < 3; ++click)
        ClickSlideWheel(*first, true);
    EXPECT_EQ(first->m_current, 4);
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

} // namespace DemoSafeRoomWalkTest_
} // namespace Orvex
