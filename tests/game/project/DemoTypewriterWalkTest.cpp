// The demo's typewriter walked on by a player: through the mini-game hall
// and the lock room into the code room and straight through its typewriter
// door, where two keys are missing and a note says they lie in the code
// room; back there the two keys are picked up into the bag; through the
// typewriter door again, each key is taken from its slot of the bar and
// clicked onto its empty place, which starts the game: the note gives way
// to the help line and Skip is offered. Then keys are swapped by clicks
// through the input service, the lever types the word letter by letter and
// the finished typewriter leads back to the code room, whose mark of it
// shows.
#include "DemoDrawnPlaces.h"

#include "game/hints/HintSystem.h"
#include "gui/widgets/Label.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/SymbolsMinigame.h"

#include <string>

namespace Orvex {
namespace DemoTypewriterWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingTypewriterTest : public DemoSwitchingTest {
protected:
    // From the menu through the Lighthouse, the puzzle room, the hall and
    // the lock room into the code room; whether it got there.
    bool EnterTheCodeRoom() {
        if (!EnterTheLighthouse())
            return false;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToLockRoom", nullptr, "LockRoom", true});
        TakeStep({"ToCodeRoom", nullptr, "CodeRoom", true});
        return !::testing::Test::HasFatalFailure() && CurrentName(*m_project) == "CodeRoom";
    }
    std::shared_ptr<IHierarchyObject> Scene() const {
        return m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    }
    // The HUD's hint button clicked once it is charged; the hint system's
    // targets.
    const CHintSystem::HintList& AskForAHint() {
        std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
        EXPECT_NE(hints, nullptr);
        auto button = SceneCast<CWidget>(m_project->GetHUDScene()->FindChild("HintButton"));
        EXPECT_NE(button, nullptr);
        for (int frame = 0; frame < 60 * 30 && (hints->IsRecharging() || button->IsNoInput()); ++frame)
            RoadFrames(*m_project, 1);
        ClickWidgetThroughInput(*m_project, button);
        RoadFrames(*m_project, 2);
        return hints->GetLastTargets();
    }
    // What the letter row shows by column from the left ('-' for an empty
    // place).
    static std::string Row(const CSymbolsMinigame::Slots& row) {
        std::string text;
        for (size_t i = row.size(); i-- > 0;)
            text += row[i]->HasEmptyTexture() ? '-' : CSymbolsMinigame::GetKeyChar(row[i]);
        return text;
    }
    // The walk, saved half-way when the case asks for it.
    void ArrangeTheKeysAndType();
};

TEST_F(DemoSwitchingTypewriterTest, TheTypewritersKeysArePutInAndArrangedAndTheLeverTypesTheWord) {
    ArrangeTheKeysAndType();
}

// The same with the game saved through the menu after the first swap and
// resumed: the keys stand as they were left and the lever types the word.
using DemoTypewriterHalfWayTest = THalfWaySaved<DemoSwitchingTypewriterTest>;

TEST_P(DemoTypewriterHalfWayTest, TheTypewriterSavedHalfArrangedIsResumedAndTypesTheWord) { ArrangeTheKeysAndType(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoTypewriterHalfWayTest);

void DemoSwitchingTypewriterTest::ArrangeTheKeysAndType() {
    UseTheGameTexts();
    ASSERT_TRUE(EnterTheCodeRoom());
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    const auto shown = [](const std::string& key) {
        return GetEngineRoot()->GetLocaleSystem()->TranslateText(key.c_str());
    };

    // In first, without the keys: the game does not start, and a note says
    // where the keys are; back to the code room.
    TakeStep({"TypewriterPuzzle", nullptr, "Typewriter", true});
    ASSERT_EQ(CurrentName(project), "Typewriter");
    {
        auto unstarted = SceneCast<CSymbolsMinigame>(project.GetCurrentHierarchy()->FindObject("Scene.Game"));
        ASSERT_NE(unstarted, nullptr);
        EXPECT_FALSE(unstarted->IsActive());
        auto note = SceneCast<CLabel>(project.GetCurrentHierarchy()->FindObject("Scene.Missing"));
        ASSERT_NE(note, nullptr) << "the missing keys are told of";
        EXPECT_TRUE(note->IsVisibleFlagSet());
        const std::string told = shown(note->GetCaption());
        EXPECT_NE(told.find("code room"), std::string::npos) << told;
        // The hint agrees: back to the code room.
        const CHintSystem::HintList& targets = AskForAHint();
        ASSERT_FALSE(targets.empty());
        EXPECT_EQ(targets.back()->kind, HINT_KIND_TAKE_HIERARCHY_SWITCHER);
        EXPECT_EQ(targets.back()->hierarchySwitcher, Scene()->FindChild("Back"));
    }
    TakeStep({"Back", nullptr, "CodeRoom", true});
    ASSERT_EQ(CurrentName(project), "CodeRoom");
    {
        // There, the hint shows a key to pick up.
        const CHintSystem::HintList& targets = AskForAHint();
        ASSERT_FALSE(targets.empty());
        EXPECT_EQ(targets.back()->kind, HINT_KIND_PICK_UP_ITEM);
        ASSERT_NE(targets.back()->queried, nullptr);
        EXPECT_EQ(targets.back()->queried->GetName().rfind("TypewriterKey", 0), 0u)
            << targets.back()->queried->GetName();
    }

    // The two keys lie in the room: clicked, they fly into the bag.
    std::vector<std::shared_ptr<CItem>> keys;
    for (const char* name : {"TypewriterKeyS", "TypewriterKeyM"}) {
        SCOPED_TRACE(name);
        auto object = SceneCast<CItemObject>(Scene()->FindChild(name));
        ASSERT_NE(object, nullptr);
        std::shared_ptr<CItem> key = object->GetLinkedItem();
        ASSERT_NE(key, nullptr);
        RoadClick(project, *input, MiddleOf(*object));
        for (int frame = 0; frame < 600 && (key->IsFlying() || !key->GetInventorySlot()); ++frame)
            RoadFrames(project, 1);
        ASSERT_NE(key->GetInventorySlot(), nullptr);
        keys.push_back(key);
    }
    RoadFrames(project, 30);

    TakeStep({"TypewriterPuzzle", nullptr, "Typewriter", true});
    ASSERT_EQ(CurrentName(project), "Typewriter");
    auto game = SceneCast<CSymbolsMinigame>(project.GetCurrentHierarchy()->FindObject("Scene.Game"));
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->IsActive()) << "two keys are missing";
    ASSERT_EQ(game->GetLetters().size(), 8u);
    EXPECT_EQ(Row(game->GetLetters()), "lq-yfk-d");
    EXPECT_EQ(Row(game->GetNumbers()), "13021310");

    // Each key from its slot of the bar onto its empty place: it goes in
    // and leaves the bag.
    auto hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    auto bar = std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory"));
    ASSERT_NE(bar, nullptr);
    const auto column = [&](size_t n) { return game->GetLetters()[game->GetLetters().size() - 1 - n]; };
    const struct {
        size_t key;
        size_t column;
        const char* row;
    } insertions[] = {{0, 2, "lqsyfk-d"}, {1, 6, "lqsyfkmd"}};
    for (const auto& insertion : insertions) {
        SCOPED_TRACE(insertion.row);
        const std::shared_ptr<CItem>& key = keys[insertion.key];
        std::shared_ptr<CInventorySlot> slot = key->GetInventorySlot();
        ASSERT_NE(slot, nullptr);
        input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
        RoadFrames(project, 60);
        ASSERT_TRUE(bar->IsOpen());
        RoadClick(project, *input, MiddleOf(*slot));
        RoadFrames(project, 30);
        ASSERT_EQ(bar->GetHeldItem(), key);
        RoadClick(project, *input, column(insertion.column)->GetWorldPosition());
        RoadFrames(project, 10);
        EXPECT_EQ(Row(game->GetLetters()), insertion.row);
        EXPECT_FALSE(bar->GetHeldItem());
        EXPECT_EQ(key->GetObjectState(), ITEMSTATE_USED_UP);
        input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
        RoadFrames(project, 60);
    }
    // All sixteen keys in: the game starts, the note gives way to the help
    // line and Skip is offered.
    RoadFrames(project, 10);
    ASSERT_TRUE(game->IsActive());
    auto note = SceneCast<CLabel>(project.GetCurrentHierarchy()->FindObject("Scene.Missing"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->IsVisibleFlagSet());
    auto help = SceneCast<CLabel>(hud->FindChild("MgHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsVisibleFlagSet());
    EXPECT_NE(shown(help->GetCaption()).find("ROSALIND"), std::string::npos) << shown(help->GetCaption());
    std::shared_ptr<CWidget> skip = CHUD::GetInstance()->GetMgSkipButton();
    ASSERT_NE(skip, nullptr);
    for (int frame = 0; frame < 60 * 5 && !skip->AcceptsInput(); ++frame)
        RoadFrames(project, 1);
    EXPECT_TRUE(skip->AcceptsInput()) << "Skip offered";

    // Click a key, click the key it belongs with (they change places and
    // the second is carried on), click the first place again.
    for (const auto& swap : {std::pair<size_t, size_t>{0, 1}, std::pair<size_t, size_t>{4, 5}}) {
        if (m_saveHalfWay && swap.first == 4) {
            const std::string letters = Row(game->GetLetters());
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_FALSE(game->IsHoldingKey());
            EXPECT_EQ(Row(game->GetLetters()), letters);
            EXPECT_EQ(Row(game->GetNumbers()), "13021310");
        }
        RoadClick(project, *input, column(swap.first)->GetWorldPosition());
        RoadFrames(project, 5);
        EXPECT_TRUE(game->IsHoldingKey());
        RoadClick(project, *input, column(swap.second)->GetWorldPosition());
        RoadFrames(project, 5);
        EXPECT_TRUE(game->IsHoldingKey()) << "the displaced key is carried on";
        RoadClick(project, *input, column(swap.first)->GetWorldPosition());
        RoadFrames(project, 5);
        EXPECT_FALSE(game->IsHoldingKey());
    }
    EXPECT_EQ(Row(game->GetLetters()), "qlsykfmd");

    // The lever types the word, a letter at a time, and the typewriter
    // finishes and leads back to the code room.
    ClickWidgetThroughInput(project, Scene()->FindChild("Lever"));
    RoadFrames(project, 40);
    EXPECT_TRUE(game->IsPrinting());
    const std::string early = game->GetPrintedWord();
    EXPECT_FALSE(early.empty());
    EXPECT_EQ(early, std::string("ROSALIND").substr(0, early.size()));
    EXPECT_LT(early.size(), 8u);
    RoadFrames(project, 150);
    EXPECT_EQ(game->GetPrintedWord(), "ROSALIND");
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark(project, "CodeRoom", "TypewriterPuzzleSolved");
}

} // namespace DemoTypewriterWalkTest_
} // namespace Orvex
