// What the lock and code rooms' puzzles show a player, walked by pointer:
// the bells ring their sequence again each time the player comes back, the
// riddle shows a box for each letter of its answer and no more, a wrong
// pair of cards stays face up long enough to be read, and the picklocks do
// what their help line says.
#include "DemoWalkSupport.h"

#include "minigames/locks/MemoMinigame.h"
#include "minigames/locks/PicklockMinigame.h"
#include "minigames/locks/RiddleMinigame.h"
#include "minigames/locks/SequenceMinigame.h"

#include <map>
#include <string>
#include <vector>

namespace Orvex {
namespace DemoPuzzleCluesWalkTest_ {

using namespace DemoWalk;

class DemoPuzzleCluesTest : public DemoSwitchingTest {
protected:
    // Through the hall into the lock room, or on into the code room; the
    // mini-game "Scene.Game" of the class behind the switcher.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheLockRoomGame(const char* switcher, const char* hierarchy) {
        return EnterTheHallGame<TGame>({{"ToLockRoom", "LockRoom"}}, switcher, hierarchy);
    }
    template <class TGame>
    std::shared_ptr<TGame> EnterTheCodeRoomGame(const char* switcher, const char* hierarchy) {
        return EnterTheHallGame<TGame>({{"ToLockRoom", "LockRoom"}, {"ToCodeRoom", "CodeRoom"}}, switcher, hierarchy);
    }
    // Frames (at most the count) until the sequence's show has begun;
    // whether it did.
    bool ShowBegins(CSequenceBoard& game, int frames) {
        for (int frame = 0; frame < frames && !game.IsShowBusy(); ++frame)
            m_project->Update(1.0 / 60);
        return game.IsShowBusy();
    }
    // The text the player reads for a text key.
    std::string Read(const std::string& key) { return GetEngineRoot()->GetLocaleSystem()->TranslateText(key.c_str()); }
};

// Watched once and left before a bell is rung, the bells ring their
// sequence again soon after the player comes back, and are then rung
// back to the end.
TEST_F(DemoPuzzleCluesTest, TheBellsRingTheirSequenceAgainWhenThePlayerComesBack) {
    auto game = EnterTheLockRoomGame<CSequenceMinigame>("BellsPuzzle", "Bells");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(ShowBegins(*game, 120));
    for (int frame = 0; frame < 600 && game->IsShowBusy(); ++frame)
        m_project->Update(1.0 / 60);
    ASSERT_FALSE(game->IsShowBusy());

    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        TakeStep({"Back", nullptr, "LockRoom", true});
        TakeStep({"BellsPuzzle", nullptr, "Bells", true});
        ASSERT_EQ(CurrentName(*m_project), "Bells");
        game = SceneCast<CSequenceMinigame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->IsActive());
        EXPECT_TRUE(ShowBegins(*game, 150)) << "the bells ring again within two and a half seconds";
    }
    RepeatTheShownSequence(*m_project, *game);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("LockRoom"));
}

// The riddle's row has a box for each letter of the answer and no more:
// every box shown holds a letter, every letter shown stands on a box.
TEST_F(DemoPuzzleCluesTest, TheRiddleShowsABoxForEachLetterOfItsAnswer) {
    UseTheGameTexts();
    auto game = EnterTheCodeRoomGame<CRiddleMinigame>("RiddlePuzzle", "Riddle");
    ASSERT_NE(game, nullptr);
    std::shared_ptr<IHierarchyObject> tiles = m_project->GetCurrentHierarchy()->FindObject("Scene.Tiles");
    ASSERT_NE(tiles, nullptr);
    std::vector<std::shared_ptr<CWidget>> boxes;
    for (int i = 0; i < tiles->GetChildCount(); ++i)
        if (auto box = SceneCast<CWidget>(tiles->GetChild(i)); box && box->IsVisibleInHierarchy())
            boxes.push_back(box);
    std::vector<std::shared_ptr<CRiddleLetter>> shown;
    for (const auto& letter : game->GetLetters())
        if (letter->IsVisibleInHierarchy())
            shown.push_back(letter);
    auto question = SceneCast<CLabel>(m_project->GetCurrentHierarchy()->FindObject("Scene.Question"));
    ASSERT_NE(question, nullptr);
    const std::string answer =
        Read(question->GetCaption().find("CLOCK") != std::string::npos ? "DEMO_RIDDLE_CLOCK_ANSWER"
                                                                       : "DEMO_RIDDLE_PIANO_ANSWER");
    EXPECT_EQ(shown.size(), answer.size());
    ASSERT_EQ(boxes.size(), shown.size()) << "a box for each letter";
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i]->GetName());
        EXPECT_EQ(boxes[i]->GetWorldPosition(), shown[i]->GetWorldPosition());
        EXPECT_EQ(boxes[i]->GetWidth(), shown[i]->GetWidth());
        EXPECT_EQ(boxes[i]->GetHeight(), shown[i]->GetHeight());
    }
}

// A wrong pair of cards: both faces stay fully up, side by side, for more
// than a second before they turn down again; the pairs are then matched to
// the end.
TEST_F(DemoPuzzleCluesTest, AWrongPairOfCardsStaysFaceUpLongEnoughToBeRead) {
    auto game = EnterTheCodeRoomGame<CMemoMinigame>("PairsPuzzle", "Pairs");
    ASSERT_NE(game, nullptr);
    std::shared_ptr<IHierarchyObject> cards = m_project->GetCurrentHierarchy()->FindObject("Scene.Cards");
    ASSERT_NE(cards, nullptr);
    std::map<std::string, std::vector<std::shared_ptr<CWidget>>> byTag;
    for (int i = 0; i < cards->GetChildCount(); ++i)
        if (auto card = SceneCast<CWidget>(cards->GetChild(i)); card && !card->GetTag().empty())
            byTag[card->GetTag()].push_back(card);
    ASSERT_EQ(byTag.size(), 4u);
    const std::shared_ptr<CWidget> first = byTag.begin()->second[0], second = byTag.rbegin()->second[0];
    const auto faceUp = [](const std::shared_ptr<CWidget>& card) {
        auto face = SceneCast<CWidget>(card->FindChild("GFX"));
        return face && face->GetColor().a >= 0.95f;
    };
    ClickWidgetThroughInput(*m_project, first);
    RoadFrames(*m_project, 20);
    ClickWidgetThroughInput(*m_project, second);
    int bothUp = 0;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        m_project->Update(1.0 / 60);
        bothUp += faceUp(first) && faceUp(second) ? 1 : 0;
    }
    EXPECT_GE(bothUp, 60) << "frames with both faces up";
    EXPECT_FALSE(faceUp(first)) << "turned down again";
    EXPECT_FALSE(faceUp(second));
    EXPECT_EQ(game->m_pairs, 4);

    for (const auto& [tag, pair] : byTag) {
        SCOPED_TRACE(tag);
        for (const auto& card : pair) {
            ClickWidgetThroughInput(*m_project, card);
            RoadFrames(*m_project, 20);
        }
        RoadFrames(*m_project, 90);
    }
    EXPECT_EQ(game->m_pairs, 0);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("CodeRoom"));
}

// The picklocks' help line, as the HUD shows it, names the clicks the game
// takes; those clicks, made in its order, open each lock in turn.
TEST_F(DemoPuzzleCluesTest, ThePicklocksHelpNamesTheClicksThatOpenTheLocks) {
    UseTheGameTexts();
    auto game = EnterTheLockRoomGame<CPicklockMinigame>("PicklockPuzzle", "Picklock");
    ASSERT_NE(game, nullptr);
    auto help = SceneCast<CBaseLabel>(m_project->GetHUDScene()->FindChild("MgHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsVisibleInHierarchy());
    const std::string said = Read(help->GetCaption());
    const size_t take = said.find("Click the tray"), insert = said.find("its lock"),
                 open = said.find("click the lock again");
    ASSERT_NE(take, std::string::npos) << said;
    ASSERT_NE(insert, std::string::npos) << said;
    ASSERT_NE(open, std::string::npos) << said;
    EXPECT_LT(take, insert);
    EXPECT_LT(insert, open);
    std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->FindObject("Scene");
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        auto lock = SceneCast<CWidget>(scene->FindChild("Lock" + std::to_string(k)));
        ASSERT_NE(lock, nullptr);
        ClickWidgetThroughInput(*m_project, scene->FindChild("Tray"));
        RoadFrames(*m_project, 10);
        EXPECT_EQ(game->m_picklockState, CPicklockMinigame::kInHand);
        ClickWidgetThroughInput(*m_project, lock);
        RoadFrames(*m_project, 40);
        EXPECT_EQ(game->m_picklockState, CPicklockMinigame::kInserted);
        ClickWidgetThroughInput(*m_project, lock);
        RoadFrames(*m_project, 40);
        EXPECT_NE(lock->GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f})) << "opened, the lock greys";
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("LockRoom"));
}

} // namespace DemoPuzzleCluesWalkTest_
} // namespace Orvex
