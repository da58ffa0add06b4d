// The demo's lock room walked by a player: through the mini-game hall into
// the lock room, whose runes take a wrong code (every rune dims again) and
// then the right one (the runes open), on into its puzzles (the bells, the
// padlock, the picklocks) and through its way on into the code room's trap
// door and pairs, each opened by clicks and drags through the input service and found
// finished.
#include "DemoWalkSupport.h"

#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/PadlockMinigame.h"
#include "minigames/locks/PicklockMinigame.h"
#include "minigames/locks/SequenceMinigame.h"
#include "minigames/locks/SequenceObject.h"
#include "minigames/locks/MemoMinigame.h"
#include "minigames/locks/TrapDoorMinigame.h"

#include <cmath>
#include <map>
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
    // On from the lock room through its way on into the code room and
    // through the switcher into the mini-game; its "Scene.Game" of the class.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheCodeRoomGame(const char* switcher, const char* hierarchy)
    {
        if (!EnterTheLockRoom())
            return nullptr;
        TakeStep({"ToCodeRoom", nullptr, "CodeRoom", true});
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

TEST_F(DemoSwitchingLocksTest, TheLockRoomsPadlockOpensOnceEveryDigitIsLit)
{
    auto game = EnterTheLockGame<CPadlockMinigame>("PadlockPuzzle", "Padlock");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    std::shared_ptr<CPadlockObject> dial = game->GetPadlock();
    ASSERT_NE(dial, nullptr);
    ASSERT_EQ(dial->GetPieces().size(), 4u);
    std::shared_ptr<IHierarchyObject> scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    // A quarter right four times: each digit comes under the mark once.
    for (int press = 0; press < 4; ++press) {
        EXPECT_FALSE(game->IsFinished()) << press;
        ClickWidgetThroughInput(project, scene->FindChild("TurnRight"));
        RoadFrames(project, 30);
        EXPECT_FALSE(dial->IsTurning());
    }
    for (const auto& piece : dial->GetPieces())
        EXPECT_EQ(piece->m_currentState, 1) << piece->GetName();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("LockRoom"));
}

TEST_F(DemoSwitchingLocksTest, TheLockRoomsPicklocksOpenTheirLocksOneAfterTheOther)
{
    auto game = EnterTheLockGame<CPicklockMinigame>("PicklockPuzzle", "Picklock");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    std::shared_ptr<IHierarchyObject> scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const std::string lock = "Lock" + std::to_string(k);
        ClickWidgetThroughInput(project, scene->FindChild("Tray"));
        RoadFrames(project, 10);
        EXPECT_EQ(game->m_picklockState, CPicklockMinigame::kInHand);
        ClickWidgetThroughInput(project, scene->FindChild(lock));
        RoadFrames(project, 40);
        EXPECT_EQ(game->m_picklockState, CPicklockMinigame::kInserted);
        ClickWidgetThroughInput(project, scene->FindChild(lock));
        RoadFrames(project, 40);
    }
    EXPECT_EQ(game->m_picklockIndex, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("LockRoom"));
}

TEST_F(DemoSwitchingLocksTest, TheCodeRoomsTrapDoorOpensWhenEverySickleIsTurnedHome)
{
    if (!EnterTheLockRoom())
        FAIL() << "the way into the lock room failed";
    TakeStep({"ToCodeRoom", nullptr, "CodeRoom", true});
    TakeStep({"TrapDoorPuzzle", nullptr, "TrapDoor", true});
    ASSERT_EQ(CurrentName(*m_project), "TrapDoor");
    CProject& project = *m_project;
    auto game = SceneCast<CTrapDoorMinigame>(project.GetCurrentHierarchy()->FindObject("Scene.Game"));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetSickles().size(), 3u);
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    // Each sickle's ring dragged round its pivot, its final angle's way.
    const float turns[] = {110.0f, 85.0f, -110.0f};
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const vec2 pivot = game->GetSickleImages()[n]->GetWorldPosition();
        const auto at = [&](float degrees) {
            const float r = degrees * 3.1415927f / 180.0f;
            return vec2{pivot.x + 80.0f * std::cos(r), pivot.y + 80.0f * std::sin(r)};
        };
        input->GetQueue()->OnMove(at(0.0f), 0);
        RoadFrames(project, 1);
        input->GetQueue()->OnButtonDown(at(0.0f), 0, 0);
        RoadFrames(project, 1);
        const float step = turns[n] > 0.0f ? 5.0f : -5.0f;
        for (float a = step; std::fabs(a) <= std::fabs(turns[n]); a += step) {
            input->GetQueue()->OnMove(at(a), 0);
            RoadFrames(project, 1);
        }
        input->GetQueue()->OnButtonUp(at(turns[n]), 0, 0);
        RoadFrames(project, 40);
        EXPECT_TRUE(game->IsDocked(n));
    }
    RoadFrames(project, 10);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("CodeRoom"));
}

TEST_F(DemoSwitchingLocksTest, TheCodeRoomsPairsAreAllTurnedByClicks)
{
    auto game = EnterTheCodeRoomGame<CMemoMinigame>("PairsPuzzle", "Pairs");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_EQ(game->m_pairs, 4);
    std::shared_ptr<IHierarchyObject> cards = project.GetCurrentHierarchy()->FindObject("Scene.Cards");
    ASSERT_NE(cards, nullptr);
    std::map<std::string, std::vector<std::shared_ptr<CWidget>>> byTag;
    for (int i = 0; i < cards->GetChildCount(); ++i)
        if (auto card = SceneCast<CWidget>(cards->GetChild(i)))
            byTag[card->GetTag()].push_back(card);
    ASSERT_EQ(byTag.size(), 4u);
    for (const auto& [tag, pair] : byTag) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(pair.size(), 2u);
        for (const auto& card : pair) {
            ClickWidgetThroughInput(project, card);
            RoadFrames(project, 30);
        }
        RoadFrames(project, 30);
        EXPECT_TRUE(pair[0]->GetTag().empty());
    }
    EXPECT_EQ(game->m_pairs, 0);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("CodeRoom"));
}

} // namespace DemoLocksWalkTest_
} // namespace Orvex
