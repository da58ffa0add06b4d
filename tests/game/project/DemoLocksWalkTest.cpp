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
    std::shared_ptr<IHierarchyObject> EnterTheLockRoom() {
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
    std::shared_ptr<TGame> EnterTheLockGame(const char* switcher, const char* hierarchy) {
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
    std::shared_ptr<TGame> EnterTheCodeRoomGame(const char* switcher, const char* hierarchy) {
        if (!EnterTheLockRoom())
            return nullptr;
        TakeStep({"ToCodeRoom", nullptr, "CodeRoom", true});
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // The walks, saved half-way when the case asks for it.
    void RingTheBells();
    void TurnThePadlock();
    void PickTheLocks();
    void TurnTheSickles();
    void TurnThePairs();
    // Frames (at most four seconds) until the way back has led to the room;
    // whether it did.
    bool BackIn(const char* room) {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != room; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == room;
    }
};

TEST_F(DemoSwitchingLocksTest, TheLockRoomsRunesTakeAWrongCodeAndThenTheRightOne) {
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


TEST_F(DemoSwitchingLocksTest, TheLockRoomsBellsAreRungBackInOrderAndFinish) { RingTheBells(); }

TEST_F(DemoSwitchingLocksTest, TheLockRoomsPadlockOpensOnceEveryDigitIsLit) { TurnThePadlock(); }

TEST_F(DemoSwitchingLocksTest, TheLockRoomsPicklocksOpenTheirLocksOneAfterTheOther) { PickTheLocks(); }

TEST_F(DemoSwitchingLocksTest, TheCodeRoomsTrapDoorOpensWhenEverySickleIsTurnedHome) { TurnTheSickles(); }

TEST_F(DemoSwitchingLocksTest, TheCodeRoomsPairsAreAllTurnedByClicks) { TurnThePairs(); }

// The same with the game saved through the menu part-way through each
// puzzle's moves and resumed there.
using DemoLocksHalfWayTest = THalfWaySaved<DemoSwitchingLocksTest>;

TEST_P(DemoLocksHalfWayTest, TheBellsSavedAfterTheFirstBellRingAgainAndAreRungToTheEnd) { RingTheBells(); }

TEST_P(DemoLocksHalfWayTest, ThePadlockSavedAfterTwoTurnsOpensWithTheRest) { TurnThePadlock(); }

TEST_P(DemoLocksHalfWayTest, ThePicklocksSavedAfterTheFirstLockOpenTheOthers) { PickTheLocks(); }

TEST_P(DemoLocksHalfWayTest, TheTrapDoorSavedAfterTheFirstSickleOpensWithTheOthers) { TurnTheSickles(); }

TEST_P(DemoLocksHalfWayTest, ThePairsSavedAfterTwoPairsAreAllTurned) { TurnThePairs(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoLocksHalfWayTest);

void DemoSwitchingLocksTest::RingTheBells() {
    auto game = EnterTheLockGame<CSequenceMinigame>("BellsPuzzle", "Bells");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    if (!m_saveHalfWay) {
        // The bells ring a second after the start, one after another.
        RepeatTheShownSequence(*m_project, *game);
    } else {
        std::shared_ptr<CSequenceListBase> drawn = game->GetSelectedList();
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->m_sequence.size(), 3u);
        // Each bell by its path, to be found again in the resumed game.
        std::vector<std::string> bells;
        const std::shared_ptr<IHierarchyObject> root = m_project->GetCurrentHierarchy()->GetRoot();
        for (const auto& entry : drawn->m_sequence) {
            std::string path;
            for (std::shared_ptr<IHierarchyObject> at = entry.lock(); at && at != root; at = at->GetParent())
                path = path.empty() ? at->GetName() : at->GetName() + "." + path;
            bells.push_back(path);
        }
        for (int frame = 0; frame < 120 && !game->IsShowBusy(); ++frame)
            m_project->Update(1.0 / 60);
        for (int frame = 0; frame < 600 && game->IsShowBusy(); ++frame)
            m_project->Update(1.0 / 60);
        ASSERT_FALSE(game->IsShowBusy());
        ClickWidgetThroughInput(*m_project, m_project->GetCurrentHierarchy()->FindObject(bells[0]));
        RoadFrames(*m_project, 60);
        ASSERT_EQ(game->m_sequenceStep, 1);
        // Leaving for the menu finishes the bells' motions, which starts the
        // half-entered sequence over; resumed, the bells ring it once more
        // and are rung back from the first.
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_sequenceStep, 0);
        for (int frame = 0; frame < 120 && !game->IsShowBusy(); ++frame)
            m_project->Update(1.0 / 60);
        EXPECT_TRUE(game->IsShowBusy()) << "the resumed bells ring the sequence again";
        for (int frame = 0; frame < 600 && game->IsShowBusy(); ++frame)
            m_project->Update(1.0 / 60);
        ASSERT_FALSE(game->IsShowBusy());
        for (size_t i = 0; i < bells.size(); ++i) {
            ClickWidgetThroughInput(*m_project, m_project->GetCurrentHierarchy()->FindObject(bells[i]));
            RoadFrames(*m_project, 60);
            EXPECT_EQ(game->m_sequenceStep, static_cast<int32_t>(i + 1)) << bells[i];
        }
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("LockRoom"));
}

void DemoSwitchingLocksTest::TurnThePadlock() {
    auto game = EnterTheLockGame<CPadlockMinigame>("PadlockPuzzle", "Padlock");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    std::shared_ptr<CPadlockObject> dial = game->GetPadlock();
    ASSERT_NE(dial, nullptr);
    ASSERT_EQ(dial->GetPieces().size(), 4u);
    // A quarter right four times: each digit comes under the mark once.
    for (int press = 0; press < 4; ++press) {
        if (m_saveHalfWay && press == 2) {
            dial.reset();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            dial = game->GetPadlock();
            ASSERT_NE(dial, nullptr);
            ASSERT_EQ(dial->GetPieces().size(), 4u);
        }
        EXPECT_FALSE(game->IsFinished()) << press;
        std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        ClickWidgetThroughInput(*m_project, scene->FindChild("TurnRight"));
        RoadFrames(*m_project, 30);
        EXPECT_FALSE(dial->IsTurning());
    }
    for (const auto& piece : dial->GetPieces())
        EXPECT_EQ(piece->m_currentState, 1) << piece->GetName();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("LockRoom"));
}

void DemoSwitchingLocksTest::PickTheLocks() {
    auto game = EnterTheLockGame<CPicklockMinigame>("PicklockPuzzle", "Picklock");
    ASSERT_NE(game, nullptr);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        if (m_saveHalfWay && k == 2) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
        }
        std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        const std::string lock = "Lock" + std::to_string(k);
        ClickWidgetThroughInput(*m_project, scene->FindChild("Tray"));
        RoadFrames(*m_project, 10);
        EXPECT_EQ(game->m_picklockState, CPicklockMinigame::kInHand);
        ClickWidgetThroughInput(*m_project, scene->FindChild(lock));
        RoadFrames(*m_project, 40);
        EXPECT_EQ(game->m_picklockState, CPicklockMinigame::kInserted);
        ClickWidgetThroughInput(*m_project, scene->FindChild(lock));
        RoadFrames(*m_project, 40);
    }
    EXPECT_EQ(game->m_picklockIndex, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("LockRoom"));
}

void DemoSwitchingLocksTest::TurnTheSickles() {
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
        if (m_saveHalfWay && n == 1) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->GetSickles().size(), 3u);
            EXPECT_TRUE(game->IsDocked(0)) << "docked as saved";
        }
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

void DemoSwitchingLocksTest::TurnThePairs() {
    auto game = EnterTheCodeRoomGame<CMemoMinigame>("PairsPuzzle", "Pairs");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_pairs, 4);
    const auto cardsByTag = [&] {
        std::map<std::string, std::vector<std::string>> byTag;
        std::shared_ptr<IHierarchyObject> cards = m_project->GetCurrentHierarchy()->FindObject("Scene.Cards");
        if (cards)
            for (int i = 0; i < cards->GetChildCount(); ++i)
                if (auto card = SceneCast<CWidget>(cards->GetChild(i)); card && !card->GetTag().empty())
                    byTag[card->GetTag()].push_back(card->GetName());
        return byTag;
    };
    const auto card = [&](const std::string& name) { return CurrentWidget(("Scene.Cards." + name).c_str()); };
    const std::map<std::string, std::vector<std::string>> byTag = cardsByTag();
    ASSERT_EQ(byTag.size(), 4u);
    int turned = 0;
    for (const auto& [tag, pair] : byTag) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(pair.size(), 2u);
        if (m_saveHalfWay && turned == 2) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->m_pairs, 2);
            EXPECT_EQ(cardsByTag().size(), 2u) << "the pairs turned stay turned";
        }
        for (const std::string& name : pair) {
            ASSERT_NE(card(name), nullptr) << name;
            ClickWidgetThroughInput(*m_project, card(name));
            RoadFrames(*m_project, 30);
        }
        // A turned card holds its face a moment before the pair is judged.
        RoadFrames(*m_project, 90);
        EXPECT_TRUE(card(pair[0])->GetTag().empty());
        ++turned;
    }
    EXPECT_EQ(game->m_pairs, 0);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackIn("CodeRoom"));
}

} // namespace DemoLocksWalkTest_
} // namespace Orvex
