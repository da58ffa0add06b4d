// The demo's typewriter walked on by a player: through the mini-game hall
// and the lock room into the code room, where the two missing keys are
// picked up into the bag; through the code room's typewriter door, where
// each key is taken from its slot of the bar and clicked onto its empty
// place, which starts the game; then keys are swapped by clicks through the
// input service, the lever types the word letter by letter and the finished
// typewriter leads back to the code room.
#include "DemoWalkSupport.h"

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
    bool EnterTheCodeRoom()
    {
        if (!EnterTheLighthouse())
            return false;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToLockRoom", nullptr, "LockRoom", true});
        TakeStep({"ToCodeRoom", nullptr, "CodeRoom", true});
        return !::testing::Test::HasFatalFailure() && CurrentName(*m_project) == "CodeRoom";
    }
    std::shared_ptr<IHierarchyObject> Scene() const
    {
        return m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    }
    // What the letter row shows by column from the left ('-' for an empty
    // place).
    static std::string Row(const CSymbolsMinigame::Slots& row)
    {
        std::string text;
        for (size_t i = row.size(); i-- > 0;)
            text += row[i]->HasEmptyTexture() ? '-' : CSymbolsMinigame::GetKeyChar(row[i]);
        return text;
    }
    // The walk, saved half-way when the case asks for it.
    void ArrangeTheKeysAndType();
};

TEST_F(DemoSwitchingTypewriterTest, TheTypewritersKeysArePutInAndArrangedAndTheLeverTypesTheWord)
{
    ArrangeTheKeysAndType();
}

// The same with the game saved through the menu after the first swap and
// resumed: the keys stand as they were left and the lever types the word.
using DemoTypewriterHalfWayTest = THalfWaySaved<DemoSwitchingTypewriterTest>;

TEST_P(DemoTypewriterHalfWayTest, TheTypewriterSavedHalfArrangedIsResumedAndTypesTheWord)
{
    ArrangeTheKeysAndType();
}

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoTypewriterHalfWayTest);

void DemoSwitchingTypewriterTest::ArrangeTheKeysAndType()
{
    ASSERT_TRUE(EnterTheCodeRoom());
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);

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
    // All sixteen keys in: the game starts.
    RoadFrames(project, 10);
    ASSERT_TRUE(game->IsActive());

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
    EXPECT_TRUE(BackInTheRoom("CodeRoom"));
}

} // namespace DemoTypewriterWalkTest_
} // namespace Orvex
