// The demo's lock room walked by a player: through the mini-game hall into
// the lock room, whose runes take a wrong code (every rune dims again) and
// then the right one (the runes open), and on into its puzzles, each opened
// by clicks and drags through the input service and found finished.
#include "DemoWalkSupport.h"

#include "minigames/locks/SequenceMinigame.h"
#include "minigames/locks/SequenceObject.h"

#include <string>
#include <vector>

namespace Orvex {
namespace DemoLocksWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingLocksTest : public DemoSwitchingTest {
protected:
    // From the menu through the Lighthouse, the puzzle room and the hall
    // into the lock room; its scene, none when a step failed.
    std::shared_ptr<IHierarchyObject> EnterTheLockRoom()
    {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToLockRoom", nullptr, "LockRoom", true});
        if (::testing::Test::HasFatalFailure() || CurrentName(*m_project) != "LockRoom")
            return nullptr;
        return m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    }
    // On from the lock room through the switcher into the mini-game; its
    // "Scene.Game" of the class.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheLockGame(const char* switcher, const char* hierarchy)
    {
        if (!EnterTheLockRoom())
            return nullptr;
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most four seconds) until the way back has led to the room;
    // whether it did.
    bool BackIn(const char* room)
    {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != room; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == room;
    }
};

TEST_F(DemoSwitchingLocksTest, TheLockRoomsRunesTakeAWrongCodeAndThenTheRightOne)
{
    std::shared_ptr<IHierarchyObject> scene = EnterTheLockRoom();
    ASSERT_NE(scene, nullptr);
    CProject& project = *m_project;
    auto code = SceneCast<CSequenceObject>(scene->FindChild("RuneCode"));
    auto opened = SceneCast<CWidget>(scene->FindChild("Opened"));
    ASSERT_TRUE(code && opened);
    std::vector<std::shared_ptr<CWidget>> runes;
    for (const char* name : {"RuneFehu", "RuneTiwaz", "RuneGebo", "RuneIngwaz"}) {
        runes.push_back(SceneCast<CWidget>(scene->FindChild(name)));
        ASSERT_TRUE(runes.back()) << name;
    }
    const color dim = runes[0]->GetColor();
    EXPECT_TRUE(code->IsHintTarget());
    EXPECT_EQ(code->GetPosition(), runes[0]->GetPosition()) << "the code stands on the rune to press";

    // Fehu, Tiwaz, Gebo, Ingwaz: the second is wrong, which the runes tell
    // only after the fourth press.
    for (size_t rune : {0u, 1u, 2u, 3u}) {
        ClickWidgetThroughInput(project, runes[rune]);
        RoadFrames(project, 30);
        if (rune < 3) {
            EXPECT_NE(runes[rune]->GetColor(), dim) << "each press lights its rune";
        }
    }
    EXPECT_EQ(code->m_currentSymbol, 0);
    EXPECT_FALSE(code->m_failed);
    EXPECT_FALSE(code->m_resolved);
    RoadFrames(project, 60);
    for (const auto& rune : runes)
        EXPECT_EQ(rune->GetColor(), dim) << rune->GetName() << " dims again";
    EXPECT_FALSE(opened->IsVisibleFlagSet());

    // Fehu, Gebo, Tiwaz, Ingwaz: the clue's order.
    for (size_t rune : {0u, 2u, 1u, 3u}) {
        ClickWidgetThroughInput(project, runes[rune]);
        RoadFrames(project, 30);
    }
    EXPECT_TRUE(code->m_resolved);
    EXPECT_TRUE(opened->IsVisibleFlagSet());
    EXPECT_FALSE(code->IsHintTarget());
}

TEST_F(DemoSwitchingLocksTest, TheLockRoomsBellsAreRungBackInOrderAndFinish)
{
    auto game = EnterTheLockGame<CSequenceMinigame>("BellsPuzzle", "Bells");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    // The bells ring a second after the start, one after another.
    RepeatTheShownSequence(*m_project, *game);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("LockRoom"));
}

} // namespace DemoLocksWalkTest_
} // namespace Orvex
