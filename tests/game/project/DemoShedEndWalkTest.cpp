// The end of the shed's hidden-object round as a player meets it: the key
// opens the Harbour's door, the three things are clicked through the input,
// and the last find ends the round. "All three found!" then shows under the
// shed's title, clear of the scene's junk, for as long as every mini-game's
// "Solved!", before the inventory's way back fades the shed out to the
// Harbour; a save during that moment resumes in the Harbour.
#include "DemoSolvedMoment.h"
#include "DemoWalkSupport.h"

#include "game/hiddenobject/HOInventory.h"
#include "game/objects/ActiveElement.h"
#include "gui/widgets/BaseLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoShedEndTest : public DemoSwitchingTest {
protected:
    // From the menu into the Harbour, the key through the bar onto the door
    // and into the shed; the three things clicked, a few frames apart.
    void FindTheShedsThings() {
        ASSERT_TRUE(StartDemo());
        TakeStep({"Play", "Loading", "Harbour", true});
        SItemRoad road;
        ASSERT_TRUE(road.Find(*m_project));
        CProject& project = *m_project;
        auto door = std::dynamic_pointer_cast<CActiveElement>(project.GetCurrentHierarchy()->FindObject("Scene.Door"));
        ASSERT_NE(door, nullptr);
        RoadClick(project, *road.input, MiddleOf(*road.keyObject));
        for (int frame = 0; frame < 60 * 10 && road.key->IsFlying(); ++frame)
            RoadFrames(project, 1);
        TakeTheKeyFromTheBar(project, road);
        ASSERT_FALSE(HasFatalFailure());
        RoadClick(project, *road.input, MiddleOf(*door));
        ASSERT_EQ(door->GetCurrentState(), "Open");
        road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
        RoadFrames(project, 90);
        TakeStep({"ToHOScene", nullptr, "HOScene", true});
        ASSERT_EQ(CurrentName(project), "HOScene");
        for (const char* item : {"Background.Round.Note", "Background.Round.Photo", "Background.Round.Drawer"}) {
            ClickWidgetThroughInput(project, project.GetCurrentHierarchy()->FindObject(std::string("Scene.") + item));
            RoadFrames(project, 20);
        }
    }
};

TEST_F(DemoShedEndTest, TheRoundsWordsShowAsLongAsASolvedMomentBeforeTheShedFadesToTheHarbour) {
    UseTheGameTexts();
    FindTheShedsThings();
    ASSERT_FALSE(HasFatalFailure());
    auto inventory = SceneCast<CHOInventory>(CurrentWidget("Scene.Inventory"));
    auto words = CurrentWidget("Scene.Solved");
    ASSERT_TRUE(inventory && words);
    auto text = SceneCast<CBaseLabel>(words->FindChild("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->BuildShownText(), "All three found!");
    EXPECT_EQ(DemoSolvedMoment::Shown(*words), 0.0f) << "nothing shows before the end";
    const int shown = DemoSolvedMoment::FramesShownAfterTheRoundEnds(*m_project, *inventory, *words, "HOScene");
    EXPECT_GE(shown, DemoSolvedMoment::kReadableFrames);
    EXPECT_LE(shown, DemoSolvedMoment::kReadableFrames + DemoSolvedMoment::kReadableSlackFrames);
    EXPECT_EQ(DemoSolvedMoment::CoveredBy(*m_project, DemoSolvedMoment::BoxOf(*words), words),
              std::vector<std::string>{});
    inventory.reset();
    words.reset();
    text.reset();
    EXPECT_TRUE(BackInTheRoom("Harbour"));
}

// Escape and "Main menu" while the words show: the save takes the way back
// at once, so the resumed game is in the Harbour, not in the finished shed.
TEST_F(DemoShedEndTest, ASaveWhileTheRoundsWordsShowResumesInTheHarbour) {
    FindTheShedsThings();
    ASSERT_FALSE(HasFatalFailure());
    auto inventory = SceneCast<CHOInventory>(CurrentWidget("Scene.Inventory"));
    ASSERT_NE(inventory, nullptr);
    for (int frame = 0; frame < 600 && inventory->GetCurrentRound(); ++frame)
        RoadFrames(*m_project, 1);
    ASSERT_EQ(inventory->GetCurrentRound(), nullptr) << "the round has ended";
    inventory.reset();
    RoadFrames(*m_project, 30);
    ASSERT_EQ(CurrentName(*m_project), "HOScene") << "the words still show";
    PressEscape(*m_project);
    std::shared_ptr<CWidget> menu = m_project->GetCurrentHierarchy()->GetTopDialog();
    ASSERT_NE(menu, nullptr);
    ClickWidgetThroughInput(*m_project, menu->FindChild("BackToMenu"));
    RoadFrames(*m_project, 20);
    std::shared_ptr<CWidget> question = m_project->GetCurrentHierarchy()->GetTopDialog();
    ASSERT_NE(question, nullptr);
    ClickWidgetThroughInput(*m_project, question->FindChild("OK"));
    menu.reset();
    question.reset();
    FramesWhileAJobRuns(*m_project, [&] { return CurrentName(*m_project) != "MainMenu"; });
    ASSERT_EQ(CurrentName(*m_project), "MainMenu");
    RoadFrames(*m_project, 20);
    TakeStep({"Play", "Loading", "Harbour", true});
}

} // namespace
} // namespace Orvex
