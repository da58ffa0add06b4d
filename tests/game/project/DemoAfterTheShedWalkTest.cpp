// The demo's Harbour after the shed, as a player meets it: the key opens the
// door, the shed's three things are found, and the round's remark ("All
// three found!") comes back with the player to the Harbour. The remark
// fades after its own time wherever the player goes, and a save never
// brings it back; the hint button still finds the next thing to do.
#include "DemoWalkSupport.h"

#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPageContent.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/HintData.h"
#include "game/hints/HintSystem.h"
#include "game/hints/HintCompass.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoAfterTheShedTest : public DemoSwitchingTest {
protected:
    void Frames(int count) { RoadFrames(*m_project, count); }

    // From the menu into the Harbour, the key through the bar onto the door,
    // into the shed and its three things found; back in the Harbour.
    void WalkThroughTheShed() {
        ASSERT_TRUE(StartDemo());
        TakeStep({"Play", "Loading", "Harbour", true});
        SItemRoad road;
        ASSERT_TRUE(road.Find(*m_project));
        CProject& project = *m_project;
        std::shared_ptr<IHierarchyObject> harbour = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        auto door = std::dynamic_pointer_cast<CActiveElement>(harbour->FindChild("Door"));
        ASSERT_NE(door, nullptr);
        RoadClick(project, *road.input, MiddleOf(*road.keyObject));
        for (int frame = 0; frame < 60 * 10 && road.key->IsFlying(); ++frame)
            Frames(1);
        TakeTheKeyFromTheBar(project, road);
        if (HasFatalFailure())
            return;
        RoadClick(project, *road.input, MiddleOf(*door));
        ASSERT_EQ(door->GetCurrentState(), "Open");
        road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
        Frames(90);

        TakeStep({"ToHOScene", nullptr, "HOScene", true});
        ASSERT_EQ(CurrentName(project), "HOScene");
        std::shared_ptr<IHierarchyObject> round =
            project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene")->FindChild("Background")->FindChild("Round");
        ASSERT_NE(round, nullptr);
        for (const char* item : {"Note", "Photo", "Drawer"}) {
            ClickWidgetThroughInput(project, round->FindChild(item));
            Frames(40);
        }
        for (int frame = 0; frame < 240 && CurrentName(project) != "Harbour"; ++frame)
            Frames(1);
        ASSERT_EQ(CurrentName(project), "Harbour");
    }
    // The HUD's comment panel and its text.
    std::shared_ptr<CComment> Comment() {
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        return hud ? SceneCast<CComment>(hud->FindChild("Comment")) : nullptr;
    }
    // Whether the player reads the remark: the panel's text is drawn and not
    // wholly transparent (the panel's own colour reaches it only where the
    // panel forces its colour on its children).
    bool RemarkOnScreen() {
        std::shared_ptr<CComment> comment = Comment();
        std::shared_ptr<CLabel> text = comment ? comment->m_textLabel.lock() : nullptr;
        return text && text->IsVisibleInHierarchy() && text->GetWorldColor().a > 0.0f;
    }
    // Frames (at most the seconds) until the remark has left the screen;
    // whether it has.
    bool RemarkGoneWithin(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && RemarkOnScreen(); ++frame)
            Frames(1);
        return !RemarkOnScreen();
    }
};

// The round's remark is made as the player leaves the shed; a remark
// belongs to the location it was made in, so it is not carried into the
// Harbour, nor anywhere after, nor by a saved game.
TEST_F(DemoAfterTheShedTest, TheRoundsRemarkStaysInTheShed) {
    WalkThroughTheShed();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(RemarkOnScreen()) << "the remark left with the shed";
    Frames(60 * 6);
    EXPECT_FALSE(RemarkOnScreen()) << "gone for good";
    TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
    Frames(2);
    EXPECT_FALSE(RemarkOnScreen()) << "in the Lighthouse";
    // Saved on the way to the menu, and a new start.
    TakeStep({"ToMainMenu", "Saving", "MainMenu", false});
    TakeStep({"Play", "Loading", "Lighthouse", true});
    EXPECT_FALSE(RemarkOnScreen()) << "after the save";
    m_project->Shutdown(true);
    m_project.reset();
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Lighthouse", true});
    EXPECT_FALSE(RemarkOnScreen()) << "after a new start";
}

// A remark made in the Harbour (the key tried on the crate) fades there
// after its time; one still reading when the player leaves is gone in the
// next location, and no save brings a remark back: neither the save on the
// way to the menu nor one written while a remark reads (as when the game
// ends), after a new start.
TEST_F(DemoAfterTheShedTest, ARemarkFadesInItsLocationLeavesWithItAndNeverComesBackFromASave) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    {
        SItemRoad road;
        ASSERT_TRUE(road.Find(*m_project));
        CProject& project = *m_project;
        RoadClick(project, *road.input, MiddleOf(*road.keyObject));
        for (int frame = 0; frame < 60 * 10 && road.key->IsFlying(); ++frame)
            Frames(1);
        const auto tryTheKeyOnTheCrate = [&] {
            TakeTheKeyFromTheBar(project, road);
            ASSERT_FALSE(HasFatalFailure());
            RoadClick(project, *road.input, MiddleOf(*road.crate));
            ASSERT_TRUE(RemarkOnScreen()) << "the crate's remark";
        };
        tryTheKeyOnTheCrate();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(RemarkGoneWithin(12.0f)) << "the remark fades in the Harbour";
        Frames(30);
        tryTheKeyOnTheCrate();
        if (HasFatalFailure())
            return;
        road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
        Frames(30);
        ASSERT_TRUE(RemarkOnScreen());
        TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
        EXPECT_FALSE(RemarkOnScreen()) << "left behind in the Harbour";
        Frames(60 * 12);
        EXPECT_FALSE(RemarkOnScreen()) << "in the Lighthouse";
    }
    TakeStep({"ToMainMenu", "Saving", "MainMenu", false});
    TakeStep({"Play", "Loading", "Lighthouse", true});
    Frames(2);
    EXPECT_FALSE(RemarkOnScreen()) << "after the save on the way to the menu";

    // The game saved while a remark reads, then a new start.
    ASSERT_TRUE(CComment::Show(CComment::kMinorType, CComment::kDefaultPreset, "DEMO_HO_DONE", 4.0f));
    ASSERT_TRUE(RemarkOnScreen());
    m_project->SaveGameState(true, false);
    m_project->Shutdown(true);
    m_project.reset();
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Lighthouse", true});
    for (int frame = 0; frame < 60 * 2; ++frame) {
        ASSERT_FALSE(RemarkOnScreen()) << "a remark is never saved as shown, frame " << frame;
        Frames(1);
    }
}

// With the shed done, the search's crowbar waits for the Harbour's crate:
// the hint points at it, and once the crate is open what is left lies in the
// Lighthouse, so the next hint points at the way there. Each hint puts a
// glow on its target and turns the compass to it.
TEST_F(DemoAfterTheShedTest, TheHintsInTheHarbourAfterTheShedPointAtTheCrateThenTheWayToTheLighthouse) {
    WalkThroughTheShed();
    if (HasFatalFailure())
        return;
    CProject& project = *m_project;
    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    Frames(60);
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
    auto compass = SceneCast<CHintCompass>(hud->FindChild("HintCompass"));
    ASSERT_TRUE(hints && compass);
    std::shared_ptr<IHierarchyObject> way = project.GetCurrentHierarchy()->FindObject("Scene.ToLighthouse");
    ASSERT_NE(way, nullptr);
    std::shared_ptr<CHierarchyObject2D> glows = hints->GetTempObjectsParent();
    ASSERT_NE(glows, nullptr);

    ClickWidgetThroughInput(project, hud->FindChild("HintButton"));
    Frames(2);
    ASSERT_FALSE(hints->GetLastTargets().empty()) << "the hint found something to do";
    EXPECT_NE(hints->GetLastTargets().back()->hierarchySwitcher, way) << "the crate comes first";
    EXPECT_GT(glows->GetChildCount(), 0) << "a glow on the crate";
    EXPECT_TRUE(compass->IsTurning());
    Frames(60 * 5);

    TakeItemFromTheBar(project, road, ItemInTheBar(road, "Crowbar"));
    if (HasFatalFailure())
        return;
    RoadClick(project, *road.input, MiddleOf(*road.crate));
    RoadFrames(project, 30);
    ASSERT_FALSE(road.crate->IsVisibleFlagSet()) << "the crate gives way";
    road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    Frames(60);

    hints->ForceShowHint();
    Frames(2);
    const CHintSystem::HintList& targets = hints->GetLastTargets();
    ASSERT_FALSE(targets.empty()) << "the hint found the way on";
    EXPECT_EQ(targets.back()->kind, 5);
    EXPECT_EQ(targets.back()->hierarchySwitcher, way);
    EXPECT_GT(glows->GetChildCount(), 0) << "a glow on its way";
    EXPECT_TRUE(compass->IsTurning());
}

// The diary's objectives along the Harbour's road: each task done sets the
// next, and the "added" and "completed" labels name them. Back from the
// shed with its crowbar the shed's task is done and the crate's set, once
// however often the Harbour is entered; the crowbar opens the crate, whose
// opened look with its chart shows in its place, the chart's page joins
// the journal and the lighthouse's puzzles are the next task. Saved
// through the menu and resumed, all of it is kept and no task is doubled.
TEST_F(DemoAfterTheShedTest, TheObjectivesFollowTheRoadThroughTheShedToTheCrateAndOn) {
    UseTheGameTexts();
    WalkThroughTheShed();
    if (HasFatalFailure())
        return;
    CProject& project = *m_project;
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    std::shared_ptr<IHierarchyObject> tab = hud->FindChild("Diary")->FindChild("Objectives");
    const auto generator = [&] { return SceneCast<CDiaryPageGenerator>(tab->FindChild("Generator")); };
    ASSERT_NE(generator(), nullptr);
    const auto states = [&] {
        std::vector<int32_t> all;
        for (const char* name : {"FindKey", "SearchShed", "OpenCrate", "Puzzles"}) {
            auto objective = SceneCast<CDiaryObjective>(generator()->FindChild(name));
            all.push_back(objective ? objective->GetState() : -1);
        }
        return all;
    };
    const auto announced = [&](const char* label, const char* prefix, const char* title) {
        auto shown = SceneCast<CBaseLabel>(tab->FindChild(label));
        std::shared_ptr<ILocaleSystem> texts = GetEngineRoot()->GetLocaleSystem();
        EXPECT_TRUE(shown && shown->GetCaption() == texts->TranslateText(prefix) + texts->TranslateText(title))
            << label << " " << title;
    };
    const auto chartPage = [&]() -> std::shared_ptr<CDiaryPageContent> {
        for (CHierarchyObjectIterator it(hud); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
            if (object->GetName() == "Page3")
                return SceneCast<CDiaryPageContent>(object->FindChild("Entry"));
        return nullptr;
    };
    Frames(30);
    EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 1, 0})) << "the shed searched, the crate to open";
    announced("Completed", "DEMO_OBJECTIVE_DONE", "DEMO_OBJECTIVE_SHED");
    announced("Added", "DEMO_OBJECTIVE_ADDED", "DEMO_OBJECTIVE_CRATE");

    // Out and back again with the crowbar still in the bar: nothing more.
    TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
    TakeStep({"ToHarbour", nullptr, "Harbour", true});
    ASSERT_EQ(CurrentName(project), "Harbour");
    EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 1, 0}));
    EXPECT_EQ(generator()->GetEntries().size(), 3u);

    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    auto opened = SceneCast<CWidget>(project.GetCurrentHierarchy()->FindObject("Scene.CrateOpened"));
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsVisibleInHierarchy()) << "shut until the crowbar opens it";
    TakeItemFromTheBar(project, road, ItemInTheBar(road, "Crowbar"));
    if (HasFatalFailure())
        return;
    RoadClick(project, *road.input, MiddleOf(*road.crate));
    Frames(30);
    EXPECT_FALSE(road.crate->IsVisibleFlagSet()) << "the crate gives way";
    EXPECT_TRUE(opened->IsVisibleInHierarchy()) << "the opened crate shows what it held";
    EXPECT_TRUE(opened->IsNoInput());
    EXPECT_EQ(opened->GetWorldPosition(), road.crate->GetWorldPosition()) << "in the crate's place";
    EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 2, 1})) << "the crate opened, the lighthouse next";
    announced("Completed", "DEMO_OBJECTIVE_DONE", "DEMO_OBJECTIVE_CRATE");
    announced("Added", "DEMO_OBJECTIVE_ADDED", "DEMO_OBJECTIVE_PUZZLES");
    ASSERT_NE(chartPage(), nullptr);
    EXPECT_TRUE(chartPage()->IsUnlocked()) << "the chart's page joins the journal";

    road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    Frames(30);
    SaveThroughTheMenuAndResume();
    ASSERT_EQ(CurrentName(project), "Harbour");
    hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    tab = hud->FindChild("Diary")->FindChild("Objectives");
    ASSERT_NE(generator(), nullptr);
    EXPECT_EQ(states(), (std::vector<int32_t>{2, 2, 2, 1}));
    EXPECT_EQ(generator()->GetEntries().size(), 4u) << "each task once";
    opened = SceneCast<CWidget>(project.GetCurrentHierarchy()->FindObject("Scene.CrateOpened"));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->IsVisibleInHierarchy());
    ASSERT_NE(chartPage(), nullptr);
    EXPECT_TRUE(chartPage()->IsUnlocked());
}

} // namespace
} // namespace Orvex
