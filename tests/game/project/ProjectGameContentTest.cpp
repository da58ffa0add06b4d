// The game content through the real project, file system and profiles: its
// play clock, its entries and HUD, its release, and the project's name
// look-ups (survey names, edition templates, save names).
#include "GameContentTestSupport.h"

#include "game/project/ProjectGameContent.h"

#include <chrono>
#include <thread>

namespace Orvex {

ORVEX_REGISTER_CLASS(TGcAchievements, 0) {}
ORVEX_REGISTER_CLASS(TGcProject, 0) {}

namespace ProjectGameContentTest_ {

using namespace GameContentTestSupport;

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The first object of that name in the subtree (the object itself included).
std::shared_ptr<IHierarchyObject> FindBelow(const std::shared_ptr<IHierarchyObject>& top, const std::string& name) {
    for (CHierarchyObjectIterator it(top); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (object->GetName() == name)
            return object;
    return nullptr;
}

// Two contents (main and bonus), one of an unknown type, the templates and a
// start-up menu; the main content holds a HUD, two locations sharing a zoom
// file, a diary and an entry without a file.
class GameContentTest : public GameContentFixture {
protected:
    void BuildGame(bool hudFile = true, bool hudTwinOnly = false) {
        std::map<std::string, std::vector<SMapObject>> maps = {
            {"menu.map", {{"Menu", "CHierarchyObject2D", {}}}},
            {"templates.map",
             {{"Plain", "CHierarchyObject", {}},
              {"Btn_SE", "CHierarchyObject", {}},
              {"Box", "CHierarchyObject", {}},
              {"Box_CE", "CHierarchyObject", {}},
              {"Box_Extras", "CHierarchyObject", {}}}},
            {"a.lorqmap", {{"SceneA", "CHierarchyObject2D", {}}, {"ZoomsA", "CHierarchyObject2D", {}}}},
            {"b.lorqmap", {{"SceneB", "CHierarchyObject2D", {}}}},
            {"zoom1.map", {{"Close", "CZoomContent", {}}, {"Close/Inner", "CZoomContent", {}}}},
            {"zoom2.map", {{"Other", "CZoomContent", {}}}},
            {"hudpart.map", {{"Panel", "CHierarchyObject2D", {}}}},
            {"bonus.map", {{"SceneBonus", "CHierarchyObject2D", {}}}},
            {"diary.map", {{"Page", "CHierarchyObject2D", {}}}},
        };
        const std::vector<SMapObject> hud = {{"HUDScene", "CHierarchyObject2D", {}},
                                             {"HUDScene/Slot", "CHierarchyObject2D", {}},
                                             {"Other", "CHierarchyObject2D", {}},
                                             {"TopScene2D", "CHierarchyObject2D", {}},
                                             {"After", "CHierarchyObject2D", {}}};
        if (hudFile)
            maps[hudTwinOnly ? "hud-source.xml" : "hud.lorqmap"] = hud;
        Build({{"Templates", "CProject_Templates", {{"Filename", "templates.map"}}},
               {"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/HUD", "CProject_HUD", {{"Filename", "hud.lorqmap"}}},
               {"Main/HUD/Part", "CProject_Hierarchy", {{"Filename", "hudpart.map"}}},
               {"Main/HUD/Missing", "CProject_Hierarchy", {{"Filename", "absent.map"}}},
               {"Main/A", "CProject_Location", {{"Filename", "a.lorqmap"}}},
               {"Main/A/Z1", "CProject_Zoom", {{"Filename", "zoom1.map"}}},
               {"Main/A/Z2", "CProject_Zoom", {{"Filename", "zoom2.map"}}},
               {"Main/B", "CProject_Location", {{"Filename", "b.lorqmap"}}},
               {"Main/B/Z", "CProject_Zoom", {{"Filename", "zoom1.map"}}},
               {"Main/Diary", "CProject_Diary", {{"Filename", "diary.map"}}},
               {"Main/NoFile", "CProject_Location", {}},
               {"Bonus", "CProject_GameContent", {{"Content Type", "1"}}},
               {"Bonus/BonusLoc", "CProject_Location", {{"Filename", "bonus.map"}}},
               {"Odd", "CProject_GameContent", {{"Content Type", "7"}}},
               {"Odd/OddLoc", "CProject_Location", {{"Filename", "bonus.map"}}}},
              maps);
        if (hudTwinOnly) {
            // Only the binary twin of the HUD file exists.
            std::shared_ptr<CHierarchy> h = Make();
            h->LoadWithOptions("hud-source.xml", nullptr);
            std::string bytes = BinaryOf(*h);
            h->Unload();
            WriteFile("hud.lorqbin", bytes);
            Remount();
            m_project->Shutdown(true);
            m_project = std::dynamic_pointer_cast<TGcProject>(m_root.LoadProject("gc.lorqproject", 0, false));
            m_project->Start();
            m_project->WaitForLoadingTask();
        }
        m_main = Content("Main");
        m_bonus = Content("Bonus");
    }
    // Makes the content current as the project does when it switches to it.
    void Open(const std::shared_ptr<CProject_GameContent>& content) {
        if (m_project->IsContentOpen())
            m_project->ReleaseGameContent();
        m_project->JumpTo(std::dynamic_pointer_cast<CProject_Hierarchy>(content == m_main    ? Entry("A")
                                                                        : content == m_bonus ? Entry("BonusLoc")
                                                                                             : Entry("OddLoc")));
        Frames(2);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_project->Update(1.0 / 60);
    }

    std::shared_ptr<CProject_GameContent> m_main;
    std::shared_ptr<CProject_GameContent> m_bonus;
};

TEST_F(GameContentTest, StartUpCollectsEachContentsEntriesAndFillsTheSlotsOfTypesZeroToTwo) {
    BuildGame();
    ASSERT_NE(m_main, nullptr);
    // Zoom and diary entries, and the entry without a file, are not tracked;
    // the HUD becomes the HUD part.
    std::vector<std::string> tracked;
    for (const auto& [entry, record] : m_main->GetEntries()) {
        EXPECT_TRUE(record.included);
        tracked.push_back(entry->GetName() + "=" + record.fileName);
    }
    std::sort(tracked.begin(), tracked.end());
    // The HUD part's own entries are tracked like the others.
    EXPECT_EQ(tracked,
              (std::vector<std::string>{"A=a.lorqmap", "B=b.lorqmap", "Missing=absent.map", "Part=hudpart.map"}));
    EXPECT_EQ(m_main->GetHUDPart(), EntryOf("HUD"));
    EXPECT_EQ(m_main->GetHUDFile(), "hud.lorqmap");

    EXPECT_EQ(m_project->GetEditionContent(0), m_main);
    EXPECT_EQ(m_project->GetEditionContent(1), m_bonus);
    EXPECT_EQ(m_project->GetEditionContent(2), nullptr);
    // The content of type 7 has no slot, but its entries are collected.
    EXPECT_EQ(Content("Odd")->GetEntries().size(), 1u);
    EXPECT_EQ(m_project->GetGameContentType(), 4);
}

TEST_F(GameContentTest, TheHUDFileIsKeptOnlyWhenItOrItsBinaryTwinExists) {
    struct SCase {
        bool file;
        bool twinOnly;
        const char* kept;
    };
    for (const SCase& c :
         {SCase{true, false, "hud.lorqmap"}, SCase{true, true, "hud.lorqmap"}, SCase{false, false, ""}}) {
        SCOPED_TRACE(std::string(c.kept) + (c.twinOnly ? " twin" : ""));
        std::filesystem::remove(m_folder / "Game/hud.lorqmap");
        std::filesystem::remove(m_folder / "Game/hud.lorqbin");
        // Each round starts without the saved game the last one wrote.
        std::filesystem::remove_all(m_folder / "data");
        BuildGame(c.file, c.twinOnly);
        EXPECT_EQ(m_main->GetHUDFile(), c.kept);
        Open(m_main);
        // Without a HUD file no content hierarchy is loaded.
        EXPECT_EQ(m_main->GetContentHierarchy() != nullptr, *c.kept != 0);
        EXPECT_EQ(m_main->GetHUDScene() != nullptr, *c.kept != 0);
        m_project->Shutdown(true);
        m_project.reset();
    }
}

TEST_F(GameContentTest, LoadingFromTheFilesBuildsTheHUDWithItsPartsAndOneZoomGroupPerZoomFile) {
    BuildGame();
    Open(m_main);
    ASSERT_TRUE(m_main->IsLoaded());
    EXPECT_EQ(m_project->GetGameContentType(), 0);
    EXPECT_FLOAT_EQ(m_main->GetProgress(), 1.0f);
    // The HUD: "TopScene2D" moved last, the part merged below the HUD scene
    // (it names no "Target"), the missing part skipped.
    std::shared_ptr<CHierarchy> hud = m_main->GetContentHierarchy();
    ASSERT_NE(hud, nullptr);
    std::shared_ptr<IHierarchyObject> root = hud->GetRoot();
    EXPECT_EQ(root->GetChild(root->GetChildCount() - 1)->GetName(), "TopScene2D");
    EXPECT_NE(FindBelow(m_main->GetHUDScene(), "Panel"), nullptr);
    EXPECT_EQ(m_main->GetHUDEntry(), nullptr);

    // A and B name zoom1.map: one group, made in the first location's hierarchy.
    std::shared_ptr<IHierarchyObject> group = m_main->GetZoomGroup("zoom1.map");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetTypeInfo()->GetName(), "CZoomGroup");
    EXPECT_EQ(group->GetHierarchy(), m_main->GetLoadedHierarchy(EntryOf("A")));
    EXPECT_EQ(
        m_main->GetLoadedHierarchy(EntryOf("B"))->CollectObjectsOfType(m_root.FindClassByName("CZoomGroup")).size(),
        0u);
    for (const char* name : {"Close", "Inner", "Other"}) {
        std::shared_ptr<IHierarchyObject> content =
            FindBelow(m_main->GetLoadedHierarchy(EntryOf("A"))->GetRoot(), name);
        ASSERT_NE(content, nullptr) << name;
        bool visible = true;
        content->FindProperty("Visible", "")->GetBool(visible);
        EXPECT_FALSE(visible) << name;
    }
    for (const char* name : {"A", "B"}) {
        const SGameContentRecord& record = m_main->GetEntries().at(EntryOf(name).get());
        const std::vector<std::string> expected = name == std::string("A")
                                                      ? std::vector<std::string>{"zoom1.map", "zoom2.map"}
                                                      : std::vector<std::string>{"zoom1.map"};
        EXPECT_EQ(record.zoomFiles, expected);
    }
    // Entries outside the table, and no entry, answer empty.
    EXPECT_EQ(m_main->GetLoadedHierarchy(EntryOf("Diary")), nullptr);
    EXPECT_EQ(m_main->GetLoadedHierarchy(nullptr), nullptr);
}

TEST_F(GameContentTest, UnloadPostsLeaveOnceAndTheNextLoadSearchesForTheHUDAgain) {
    BuildGame();
    Open(m_main);
    EXPECT_EQ(m_project->achievements->Count(1, 4), 1);
    std::shared_ptr<CHierarchy> a = m_main->GetLoadedHierarchy(EntryOf("A"));
    // The HUD scene, put into A as the project does, is found there by the
    // next load.
    std::shared_ptr<IHierarchyObject> hud = m_main->GetHUDScene();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetHierarchy(), m_project->GetCurrentHierarchy());

    m_main->UnloadGame();
    EXPECT_EQ(m_project->achievements->Count(2, 4), 1);
    EXPECT_FALSE(m_main->IsLoaded());
    EXPECT_TRUE(m_main->IsHUDSearchPending());
    EXPECT_EQ(m_main->GetHUDScene(), nullptr);
    EXPECT_EQ(m_main->GetLoadedHierarchy(EntryOf("A")), nullptr);
    EXPECT_FLOAT_EQ(m_main->GetProgress(), 0.0f);

    // A hierarchy file holding "HUDScene" makes its entry the HUD entry.
    WriteMap("b.lorqmap", {{"SceneB", "CHierarchyObject2D", {}}, {"HUDScene", "CHierarchyObject2D", {}}});
    Remount();
    EXPECT_EQ(m_main->LoadGame(false), EntryOf("B"));
    EXPECT_EQ(m_main->GetHUDScene()->GetHierarchy(), m_main->GetLoadedHierarchy(EntryOf("B")));
    // Loaded already: the same answer, nothing loads again.
    std::shared_ptr<CHierarchy> b = m_main->GetLoadedHierarchy(EntryOf("B"));
    EXPECT_EQ(m_main->LoadGame(false), EntryOf("B"));
    EXPECT_EQ(m_main->GetLoadedHierarchy(EntryOf("B")), b);
    EXPECT_EQ(m_project->achievements->Count(2, 4), 1);
    EXPECT_EQ(m_project->achievements->Count(1, 4), 2);
}

TEST_F(GameContentTest, PlayTimeRunsOnlyForTheCurrentContentWhileNeitherADialogNorTheHostPausesTheGame) {
    BuildGame();
    Open(m_main);
    m_bonus->SetPlayTime(5000);
    Frames(1);
    const uint32_t start = m_main->GetPlayTime();
    Sleep(40);
    Frames(1);
    const uint32_t played = m_main->GetPlayTime() - start;
    EXPECT_GE(played, 40u);
    EXPECT_LT(played, 2000u);
    // The other content keeps its own time.
    EXPECT_EQ(m_bonus->GetPlayTime(), 5000u);

    // A dialog that pauses the game stops the clock.
    m_project->dialogPause = true;
    Frames(1);
    uint32_t before = m_main->GetPlayTime();
    Sleep(40);
    Frames(1);
    EXPECT_EQ(m_main->GetPlayTime(), before);
    m_project->dialogPause = false;
    Frames(1);

    // A host pause is not counted when the game resumes.
    before = m_main->GetPlayTime();
    m_project->SetPaused(false);
    Sleep(60);
    m_project->SetPaused(true);
    Frames(1);
    EXPECT_LT(m_main->GetPlayTime() - before, 30u);

    // Near the top the clock stays there.
    m_main->SetPlayTime(4294967290u);
    Frames(1);
    Sleep(20);
    Frames(1);
    EXPECT_EQ(m_main->GetPlayTime(), 4294967295u);
    Frames(1);
    EXPECT_EQ(m_main->GetPlayTime(), 4294967295u);

    // Switching to the bonus content: the main content's time stands still.
    Open(m_bonus);
    EXPECT_EQ(m_project->GetGameContentType(), 1);
    m_bonus->SetPlayTime(5000);
    Frames(1);
    m_main->SetPlayTime(100);
    Sleep(20);
    Frames(1);
    EXPECT_EQ(m_main->GetPlayTime(), 100u);
    EXPECT_GE(m_bonus->GetPlayTime(), 5020u);
}

TEST_F(GameContentTest, FinishingStoresZeroPlayedTimeAndBlocksSavesUntilTheNextUnload) {
    BuildGame();
    Open(m_main);
    std::shared_ptr<IProfile> profile = Profiles()->CreateProfile("Ann");
    Profiles()->ActivateProfile(profile);
    profile->SetPlayedTime(0, 777);
    m_main->SetPlayTime(1234);
    m_main->FinishGame();
    EXPECT_TRUE(m_main->IsFinished());
    EXPECT_EQ(m_main->GetPlayTime(), 0u);
    EXPECT_EQ(profile->GetPlayedTime(0), 0u);
    m_main->UnloadGame();
    EXPECT_FALSE(m_main->IsFinished());
}

TEST_F(GameContentTest, ReleasingTheContentUnloadsItAndDropsIt) {
    BuildGame();
    m_project->ReleaseGameContent();
    Open(m_main);
    ASSERT_EQ(m_project->GetGameContent(), m_main);
    m_project->ReleaseGameContent();
    EXPECT_EQ(m_project->GetGameContent(), nullptr);
    EXPECT_FALSE(m_project->IsContentOpen());
    EXPECT_FALSE(m_main->IsLoaded());
    EXPECT_EQ(m_project->GetGameContentType(), 4);
    EXPECT_EQ(m_project->achievements->Count(2, 4), 1);
}

// --- names -------------------------------------------------------------------------------------

TEST_F(GameContentTest, FindTemplateTriesTheContentTypesSuffixThenTheLowerOnesDownToTheBareName) {
    BuildGame();
    // Templates present: Plain; Btn_SE; Box, Box_CE, Box_Extras.
    struct SCase {
        const char* name;
        int32_t type;
        const char* found;
    };
    const SCase cases[] = {
        {"Plain", 0, "Plain"}, {"Plain", 1, "Plain"}, {"Plain", 2, "Plain"},    {"Plain", 4, "Plain"},
        {"Btn", 0, "Btn_SE"},  {"Btn", 1, "Btn_SE"},  {"Btn", 2, "Btn_SE"},     {"Btn", 4, ""},
        {"Box", 0, "Box"},     {"Box", 1, "Box_CE"},  {"Box", 2, "Box_Extras"}, {"Box", 4, "Box"},
        {"Box", -1, "Box"},    {"Absent", 2, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type));
        std::shared_ptr<IHierarchyObject> found = m_project->FindTemplate(c.name, c.type);
        EXPECT_EQ(found ? found->GetName() : std::string(), c.found);
    }
    // The current content's type; 4 without one.
    EXPECT_EQ(m_project->FindTemplateForCurrentContent("Btn"), nullptr);
    Open(m_bonus);
    EXPECT_EQ(m_project->FindTemplateForCurrentContent("Box")->GetName(), "Box_CE");
}

TEST_F(GameContentTest, SurveyNamesComeFromTheTableThenTheEditionContentsElseUnknownHO) {
    BuildGame();
    Open(m_main);
    EXPECT_EQ(m_project->GetHOSurveyName(m_project->GetTemplatesHierarchy()), "templates.map");
    EXPECT_EQ(m_project->GetHOSurveyName(m_main->GetLoadedHierarchy(EntryOf("B"))), "b.lorqmap");
    EXPECT_EQ(m_project->GetHOSurveyName(Make()), "Unknown HO");
    EXPECT_EQ(m_project->GetHOSurveyName(nullptr), "Unknown HO");
    // The content of a type without a slot is not asked.
    Open(Content("Odd"));
    EXPECT_EQ(m_project->GetHOSurveyName(Content("Odd")->GetLoadedHierarchy(EntryOf("OddLoc"))), "Unknown HO");
}

TEST_F(GameContentTest, ASaveNameWithoutAnActiveProfileCreatesAndActivatesDeveloper) {
    BuildGame();
    ASSERT_EQ(Profiles()->GetActiveProfile(), nullptr);
    EXPECT_EQ(m_project->GetSaveFileName(1, false), "SaveCE_01");
    ASSERT_NE(Profiles()->GetActiveProfile(), nullptr);
    EXPECT_EQ(Profiles()->GetActiveProfile()->GetName(), "developer");
    EXPECT_EQ(Profiles()->GetProfileCount(), 1);
    EXPECT_EQ(m_project->GetSaveFileName(0, true), "Save_01_bak");
    EXPECT_EQ(m_project->GetSaveFileName(2, false), "SaveExtras_01");
    EXPECT_EQ(Profiles()->GetProfileCount(), 1);
}

} // namespace ProjectGameContentTest_
} // namespace Orvex
