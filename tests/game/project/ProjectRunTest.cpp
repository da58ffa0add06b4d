// The running project: start-up, the first hierarchy, the frame, the render
// step and the teardown, through the engine root's real objects.
#include "ProjectTestSupport.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/files/IOManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "game/project/Project.h"
#include "input/CursorObject.h"
#include "input/InputPositionsTransformer.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/scenarios/BaseScene2D.h"

namespace Orvex {

// A 2D scene the cursor object goes into.
class TRunScene2D : public CBaseScene2D {
    ORVEX_CLASS(TRunScene2D, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TRunScene2D, 0) {}

// A project whose later steps are recorded: the dialog step (an open
// in-game menu pauses the game) and the saves.
class TRunProject : public CProject {
    ORVEX_CLASS(TRunProject, CProject)
public:
    // Returned by StepDialogs, so a test pauses the game by setting it before the next Update.
    bool menuOpen = false;
    std::vector<float> dialogSteps;
    // One pair for each save, in the order of SaveGameState's parameters: first whether it came
    // from the working thread, then whether it was forced.
    std::vector<std::pair<bool, bool>> saves;
    int contentLoads = 0;

    // Lets a test open a content while the current hierarchy lies outside it, without going
    // through a start-up entry inside the content.
    void OpenContentOutsideContents(const std::shared_ptr<CProject_GameContent>& content) { OpenGameContent(content); }

protected:
    bool StepDialogs(float step) override {
        // The step is noted before the answer is given, so the list also shows the frames in which
        // the menu is open.
        dialogSteps.push_back(step);
        return menuOpen;
    }
    void SaveGameState(bool fromWorkingThread, bool force) override { saves.emplace_back(fromWorkingThread, force); }
    // Only counts the call: no content is really loaded, and a test can check that opening one
    // asked for it once.
    void LoadGameContent(const std::shared_ptr<CProject_GameContent>&) override { ++contentLoads; }
};
ORVEX_REGISTER_CLASS(TRunProject, 0) {}

namespace ProjectRunTest_ {

class RecordingSound final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    void Update(float step) override { steps.push_back(step); }
    std::vector<float> steps;
};

class RecordingMusic final : public IMusicManager {
public:
    void SetActive(bool) override {}
    void Update(float step) override { steps.push_back(step); }
    std::vector<float> steps;
};

class RecordingCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t layer, const std::string& name) override { named.emplace_back(layer, name); }
    // Null is recorded as well. A null entry shows that the project took its cursor object back.
    void SetCursorObject(const std::shared_ptr<CCursorObject>& object) override { objects.push_back(object); }
    void Update(float step) override { steps.push_back(step); }
    std::vector<std::pair<int32_t, std::string>> named;
    std::vector<std::shared_ptr<CCursorObject>> objects;
    std::vector<float> steps;
};

struct SEntry {
    // A parent has to be listed before its children, because LoadRun looks the parent up among the
    // objects it has already made.
    std::string path; // names from the project down, joined by "/"
    std::string className;
    std::string fileName;
    bool mainMenu = false;
};

class ProjectRunTest : public ProjectTestSupport::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        m_root.Services().soundManager = m_sound;
        m_root.Services().musicManager = m_music;
        m_root.Services().cursor = m_cursor;
    }
    void TearDown() override {
        // Tests that shut the project down themselves also reset m_project, so that it is not shut
        // down a second time here. The project goes before the services it uses.
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        m_root.Services().ioManager.reset();
        m_root.Services().cursor.reset();
        ProjectFixture::TearDown();
    }

    // A map file: a root with a 2D scene (and, when asked, a second one).
    void WriteMap(const std::string& fileName, int scenes = 1) {
        // Builds the map as a real hierarchy, writes out its document and unloads it again. The
        // root is named after the file up to the first dot, so "start.lorqmap" gives "start", and
        // the scenes are called "Scene0", "Scene1" and so on.
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root =
            h->CreateNamedObject(fileName.substr(0, fileName.find('.')), "CHierarchyRoot", nullptr);
        for (int i = 0; i < scenes; ++i)
            h->CreateNamedObject("Scene" + std::to_string(i), "TRunScene2D", root);
        WriteFile(fileName, DocumentOf(*h));
        h->Unload();
    }

    // Writes the project (and a map for every file it names) and loads it
    // through the engine root.
    std::shared_ptr<TRunProject> LoadRun(const std::vector<SEntry>& entries, const std::string& startup,
                                         const std::vector<std::pair<std::string, std::string>>& settings = {}) {
        std::shared_ptr<CHierarchy> h = Make();
        std::map<std::string, std::shared_ptr<IHierarchyObject>> made;
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "TRunProject", nullptr);
        // The empty path stands for the project itself, so that an entry without a slash finds its
        // parent in the same way as a nested one.
        made[""] = root;
        for (const SEntry& entry : entries) {
            // Splits at the last slash: "Folder/Flagged2" gives the parent "Folder" and the name
            // "Flagged2", while "Start" gives the empty parent and keeps its whole name.
            const size_t slash = entry.path.rfind('/');
            const std::string parent = slash == std::string::npos ? "" : entry.path.substr(0, slash);
            const std::string name = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
            std::shared_ptr<IHierarchyObject> object = h->CreateNamedObject(name, entry.className, made[parent]);
            made[entry.path] = object;
            if (!entry.fileName.empty()) {
                object->FindProperty("Filename", "")->SetString(entry.fileName);
                // Every named file gets a map with a single scene. A test that needs more writes
                // the file again after LoadRun and before Start.
                WriteMap(entry.fileName);
            }
            if (entry.mainMenu)
                object->FindProperty("Is Main Menu", "")->SetString("1");
        }
        // The start-up is passed as a path but stored as the object's id, which exists only now
        // that the entries are made. An empty path leaves the property untouched.
        if (!startup.empty())
            root->FindProperty("StartUp Hierarchy", "")->SetString(GuidToString(made[startup]->GetId()));
        for (const auto& [property, value] : settings)
            root->FindProperty(property, "")->SetString(value);
        WriteFile("run.lorqproject", DocumentOf(*h));
        h->Unload();
        // Comes after the last file is written and before the project is loaded, so that the load
        // sees the new files.
        Remount();
        // Also kept in the fixture, so that TearDown can shut the project down when a test ends
        // early. The result is null when the load gives no TRunProject.
        m_project = std::dynamic_pointer_cast<TRunProject>(m_root.LoadProject("run.lorqproject", 0, false));
        return m_project;
    }

    // Searches the table by the entry's own name, without its folder, and returns null when there
    // is none. The pointer leads into the project's table, which Shutdown empties, so it must not
    // be kept beyond that.
    static const SProjectHierarchyRecord* Record(const CProject& project, const std::string& name) {
        for (const auto& [entry, record] : project.GetHierarchyTable())
            if (record.entry->GetName() == name)
                return &record;
        return nullptr;
    }

    std::shared_ptr<RecordingSound> m_sound = std::make_shared<RecordingSound>();
    std::shared_ptr<RecordingMusic> m_music = std::make_shared<RecordingMusic>();
    std::shared_ptr<RecordingCursor> m_cursor = std::make_shared<RecordingCursor>();
    std::shared_ptr<TRunProject> m_project;
};

TEST_F(ProjectRunTest, TheProfileFolderTakesTheEditionSuffix) {
    struct SCase {
        bool survey;
        bool ce;
        const char* folder;
    };
    // The survey flag is tested in both editions because it takes precedence: with it set, the
    // folder is "Game/Survey" whether or not the CE flag is set.
    for (const SCase& c : {SCase{true, true, "Game/Survey"}, SCase{true, false, "Game/Survey"},
                           SCase{false, true, "Game/CE"}, SCase{false, false, "Game/SE"}}) {
        CProject project;
        project.m_gameName = "Game";
        project.m_survey = c.survey;
        project.m_isCE = c.ce;
        EXPECT_EQ(project.GetProfileFolder(), c.folder);
    }
}

// Shared by several tests, so a new entry also changes the names expected of the hierarchy table.
// Of the twelve entries seven belong there; Folder, Zoom, NoFile, Content and Inside do not.
// Entries that leave out the last field are not flagged as main menu.
const std::vector<SEntry> kTree{
    {"Start", "CProject_Location", "start.lorqmap"},
    {"MainMenu", "CProject_Hierarchy", "menu.lorqmap"},
    {"Flagged", "CProject_Hierarchy", "flagged.lorqmap", true},
    {"Later", "CProject_Location", "later.lorqmap"},
    {"Folder", "CProject_Group", ""},
    {"Folder/Flagged2", "CProject_Location", "flagged2.lorqmap", true},
    {"Folder/Templates", "CProject_Templates", "templates.lorqmap"},
    {"Folder/Templates2", "CProject_Templates", "templates2.lorqmap"},
    {"Zoom", "CProject_Zoom", "zoom.lorqmap"},
    {"NoFile", "CProject_Location", ""},
    {"Content", "CProject_GameContent", ""},
    {"Content/Inside", "CProject_Location", "inside.lorqmap"},
};

TEST_F(ProjectRunTest, StartLoadsTheFirstHierarchyMenusAndTemplatesAtOnceAndTheRestOnTheTask) {
    // With a manager in the services, Start leaves part of the loading to a task; the next test
    // sets none and gets everything loaded at once.
    m_root.Services().ioManager = CreateIOManager();
    std::shared_ptr<TRunProject> project = LoadRun(kTree, "Start");
    ASSERT_NE(project, nullptr);
    project->Start();
    // Zoom entries, entries without a file and entries of a game content are
    // not in the table.
    std::vector<std::string> names;
    for (const auto& [entry, record] : project->GetHierarchyTable())
        names.push_back(record.entry->GetName());
    // Sorted because the test is about which entries are in the table, not about the order in
    // which it lists them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Flagged", "Flagged2", "Later", "MainMenu", "Start", "Templates",
                                               "Templates2"}));
    // "Later" is the one table entry missing from this list, since it is neither the start-up, a
    // menu nor a templates entry. Its record is looked at only after the task has been waited for.
    for (const char* name : {"Start", "MainMenu", "Flagged", "Flagged2", "Templates", "Templates2"}) {
        const SProjectHierarchyRecord* record = Record(*project, name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->pendingLoad, 0) << name;
        EXPECT_TRUE(record->hierarchy->HasRoot()) << name;
        EXPECT_EQ(record->hierarchy->GetProject(), project) << name;
    }
    // The later of two flagged entries is the main menu; the first templates
    // entry gives the templates hierarchy.
    EXPECT_EQ(project->GetMainMenuEntry()->GetName(), "Flagged2");
    EXPECT_EQ(project->GetTemplatesHierarchy(), Record(*project, "Templates")->hierarchy);
    // The rest is the task's.
    EXPECT_TRUE(project->HasLoadingTask());
    // Without this wait the checks on "Later" would depend on how far the task has come.
    project->WaitForLoadingTask();
    EXPECT_FALSE(project->HasLoadingTask());
    EXPECT_EQ(Record(*project, "Later")->pendingLoad, 0);
    EXPECT_TRUE(Record(*project, "Later")->hierarchy->HasRoot());
}

TEST_F(ProjectRunTest, WithoutABackgroundThreadEverythingIsLoadedBeforeStartReturns) {
    std::shared_ptr<TRunProject> project = LoadRun(kTree, "Start");
    ASSERT_NE(project, nullptr);
    project->Start();
    EXPECT_FALSE(project->HasLoadingTask());
    EXPECT_TRUE(Record(*project, "Later")->hierarchy->HasRoot());
    // The hierarchy returned is the one already in the table, not a second copy loaded for the
    // entry.
    EXPECT_EQ(project->EnterFirstHierarchy(), Record(*project, "Start")->hierarchy);
    EXPECT_EQ(project->GetCurrentEntry()->GetName(), "Start");
    EXPECT_EQ(project->GetCurrentKind(), CProject::KIND_LOCATION);
    EXPECT_FALSE(project->IsInMainMenu());
    EXPECT_TRUE(Record(*project, "Start")->hierarchy->IsEntered());
    EXPECT_TRUE(Record(*project, "Start")->hierarchy->IsActive());
}

TEST_F(ProjectRunTest, AnUnresolvableStartUpLeavesNoCurrentHierarchyAndFramesStillRun) {
    std::shared_ptr<TRunProject> project = LoadRun({{"Menu", "CProject_Hierarchy", "menu.lorqmap"}}, "");
    ASSERT_NE(project, nullptr);
    project->Start();
    {
        // Captures what is logged while the start-up entry cannot be found. The block ends the
        // capture before the frames below run.
        ScopedLogCapture log;
        EXPECT_EQ(project->EnterFirstHierarchy(), nullptr);
    }
    EXPECT_EQ(project->GetCurrentHierarchy(), nullptr);
    EXPECT_EQ(project->GetCurrentEntry(), nullptr);
    EXPECT_EQ(project->GetCurrentKind(), CProject::KIND_OTHER);
    project->Update(0.05);
    project->Update(0.1);
    project->Render();
    EXPECT_EQ(project->GetFrameCount(), 2u);
    auto own = std::dynamic_pointer_cast<CHierarchy>(project->GetHierarchy());
    // The project's own hierarchy is stepped even without a current one. Its last step is 0.1,
    // that of the second frame, as the speed has not been changed.
    EXPECT_FLOAT_EQ(own->GetLastStep(), 0.1f);
    EXPECT_EQ(m_music->steps.size(), 2u);
}

TEST_F(ProjectRunTest, TheCursorObjectGoesIntoTheLastSceneAndLeavesWithTheHierarchy) {
    std::shared_ptr<TRunProject> project = LoadRun({{"Start", "CProject_Location", "two.lorqmap"}}, "Start");
    // LoadRun has just written this file with one scene. It is replaced before Start, which loads
    // the start-up map, and the files are mounted again so that the new one is found.
    WriteMap("two.lorqmap", 2);
    Remount();
    project->Start();
    std::shared_ptr<CHierarchy> current = std::dynamic_pointer_cast<CHierarchy>(project->EnterFirstHierarchy());
    ASSERT_NE(current, nullptr);
    std::shared_ptr<CCursorObject> cursor = project->GetCursorObject();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetName(), "CCursorObject");
    // The scenes are "Scene0" and "Scene1"; the cursor object must hang below the last.
    EXPECT_EQ(cursor->GetParent()->GetName(), "Scene1");
    ASSERT_EQ(m_cursor->objects.size(), 1u);
    EXPECT_EQ(m_cursor->objects[0], cursor);
    // Gives up the test's own references, the local one and the recorded one, so that they do not
    // keep the cursor object alive through the shutdown. The cleared list then shows just what
    // Shutdown sends.
    cursor.reset();
    m_cursor->objects.clear();

    project->Shutdown(true);
    ASSERT_EQ(m_cursor->objects.size(), 1u);
    EXPECT_EQ(m_cursor->objects[0], nullptr);
    EXPECT_EQ(project->GetCursorObject(), nullptr);
    EXPECT_EQ(project->GetCurrentHierarchy(), nullptr);
    EXPECT_TRUE(project->GetHierarchyTable().empty());
    EXPECT_EQ(project->GetHierarchy(), nullptr);
    m_project.reset();
}

TEST_F(ProjectRunTest, AnOpenInGameMenuFreezesTheSceneCursorAndSoundButNotTheRest) {
    std::shared_ptr<TRunProject> project = LoadRun({{"Start", "CProject_Location", "start.lorqmap"}}, "Start");
    project->Start();
    std::shared_ptr<CHierarchy> current = std::dynamic_pointer_cast<CHierarchy>(project->EnterFirstHierarchy());
    ASSERT_NE(current, nullptr);
    auto own = std::dynamic_pointer_cast<CHierarchy>(project->GetHierarchy());
    // At speed 2 a frame of 0.05 seconds gives a scaled step of 0.1, so the expected values also
    // show that the speed is applied.
    project->SetSpeed(2.0f);
    struct SCase {
        bool menu;
        float scene;
    };
    // The last case repeats the first to show that the scene, cursor and sound go on once the menu
    // is closed.
    for (const SCase& c : {SCase{false, 0.1f}, SCase{true, 0.0f}, SCase{false, 0.1f}}) {
        project->menuOpen = c.menu;
        m_cursor->steps.clear();
        project->Update(0.05);
        EXPECT_EQ(project->IsPausedByDialog(), c.menu);
        EXPECT_FLOAT_EQ(current->GetLastStep(), c.scene);
        ASSERT_EQ(m_cursor->steps.size(), 1u);
        EXPECT_FLOAT_EQ(m_cursor->steps[0], c.scene);
        EXPECT_FLOAT_EQ(m_sound->steps.back(), c.scene);
        // Music, the project's own hierarchy and the dialogs get the scaled step in all three
        // cases. Dialogs in particular must keep running, since their step is what reports the
        // menu as open or closed.
        EXPECT_FLOAT_EQ(m_music->steps.back(), 0.1f);
        EXPECT_FLOAT_EQ(own->GetLastStep(), 0.1f);
        EXPECT_FLOAT_EQ(project->dialogSteps.back(), 0.1f);
    }
}

TEST_F(ProjectRunTest, TheFrameCaptureRunsOnceTwoSecondsOfScaledTimeAfterTheEntry) {
    std::shared_ptr<TRunProject> project = LoadRun({{"Start", "CProject_Location", "start.lorqmap"}}, "Start");
    project->Start();
    project->EnterFirstHierarchy();
    // At speed 0 a hundred frames make ten seconds of real time but no scaled time, so the capture
    // must not run.
    project->SetSpeed(0.0f);
    for (int i = 0; i < 100; ++i)
        project->Update(0.1);
    EXPECT_EQ(project->GetRenderToBitmapCount(), 0u);
    project->SetSpeed(2.0f);
    // At speed 2 each frame adds 0.2: nine frames come to 1.8 and are too few, and the tenth
    // reaches 2.0.
    for (int i = 0; i < 9; ++i)
        project->Update(0.1);
    EXPECT_EQ(project->GetRenderToBitmapCount(), 0u);
    project->Update(0.1);
    EXPECT_EQ(project->GetRenderToBitmapCount(), 1u);
    // Thirty more frames add six scaled seconds, enough for further captures if the timer started
    // again.
    for (int i = 0; i < 30; ++i)
        project->Update(0.1);
    EXPECT_EQ(project->GetRenderToBitmapCount(), 1u);
}

TEST_F(ProjectRunTest, AStartUpInsideAGameContentOpensTheContent) {
    m_root.Services().ioManager = CreateIOManager();
    std::shared_ptr<TRunProject> project = LoadRun(kTree, "Content/Inside");
    project->Start();
    project->EnterFirstHierarchy();
    // The task was waited for before the content loaded.
    EXPECT_FALSE(project->HasLoadingTask());
    EXPECT_EQ(project->contentLoads, 1);
    EXPECT_TRUE(project->IsContentOpen());
    ASSERT_NE(project->GetGameContent(), nullptr);
    EXPECT_EQ(project->GetGameContent()->GetName(), "Content");
    EXPECT_EQ(project->GetCurrentEntry()->GetName(), "Inside");
    // Leaving the game inside the content saves it.
    project->Shutdown(true);
    // Neither from the working thread nor forced. A content left open outside the contents is
    // saved with true as the first value instead, as the next test shows.
    EXPECT_EQ(project->saves, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_FALSE(project->IsContentOpen());
    m_project.reset();
}

TEST_F(ProjectRunTest, AContentLeftOpenOutsideTheContentsIsSavedOnlyWhenSavingIsOn) {
    for (int useSave : {1, 0}) {
        SCOPED_TRACE(useSave);
        // Set before the project is loaded, because IsSavingDisabled is checked straight after the
        // load.
        m_config->SetInt("USE_SAVE", useSave);
        std::shared_ptr<TRunProject> project = LoadRun(kTree, "Start");
        EXPECT_EQ(project->IsSavingDisabled(), useSave == 0);
        project->Start();
        project->EnterFirstHierarchy();
        // The current hierarchy is "Start", so the content is open while the game stands outside
        // it, which is the case that depends on the setting.
        project->OpenContentOutsideContents(
            std::dynamic_pointer_cast<CProject_GameContent>(project->FindChild("Content")));
        project->Shutdown(true);
        EXPECT_EQ(project->saves.size(), useSave ? 1u : 0u);
        if (useSave) {
            EXPECT_EQ(project->saves[0], std::make_pair(true, false));
        }
        EXPECT_FALSE(project->IsContentOpen());
        // The next round loads a project of its own, so this one is given up first. On the last
        // round it keeps TearDown from shutting it down again.
        m_project.reset();
    }
}

TEST_F(ProjectRunTest, TeardownWaitsForTheLoaderAndReleasesEverything) {
    m_root.Services().ioManager = CreateIOManager();
    // Weak pointers watch the two objects without keeping them alive, so they expire only if
    // nobody else holds a reference.
    std::weak_ptr<CHierarchy> later;
    std::weak_ptr<CProject> weakProject;
    {
        std::shared_ptr<TRunProject> project = LoadRun(kTree, "Start");
        project->Start();
        later = Record(*project, "Later")->hierarchy;
        project->EnterFirstHierarchy();
        project->Update(0.02);
        // No wait for the loading task comes before this, so Shutdown itself has to deal with a
        // task that may still be running.
        project->Shutdown(true);
        EXPECT_FALSE(project->HasLoadingTask());
        weakProject = project;
        m_project.reset();
    }
    EXPECT_TRUE(later.expired());
    EXPECT_TRUE(weakProject.expired());
    EXPECT_EQ(CProject::GetCurrent(), nullptr);
}

} // namespace ProjectRunTest_
} // namespace Orvex

namespace Orvex {
namespace ProjectRunTest_ {

// The frame's input steps through the engine's input service.
TEST_F(ProjectRunTest, TheFrameResetsTheInputAfterAResumeAndTracksThePointerArea) {
    std::shared_ptr<CNewInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    // In the services before the project is loaded and started, so that the frames find it there.
    m_root.Services().input = input;
    std::shared_ptr<TRunProject> project = LoadRun({{"Start", "CProject_Location", "start.lorqmap"}}, "Start");
    project->Start();
    project->EnterFirstHierarchy();

    // A held key survives frames until the game resumes from a pause (the
    // first frame binds the input to the hierarchy).
    project->Update(0.02);
    input->ApplyKeyDown(KEY_SHIFT, *input->GetWidgetsInputManager());
    project->Update(0.02);
    EXPECT_TRUE(input->IsKeyHeld(KEY_SHIFT));
    project->SetActive(false);
    // A frame during the pause leaves the key held. It is gone only after the game has been made
    // active again and one more frame has run.
    project->Update(0.02);
    EXPECT_TRUE(input->IsKeyHeld(KEY_SHIFT));
    project->SetActive(true);
    project->Update(0.02);
    EXPECT_FALSE(input->IsKeyHeld(KEY_SHIFT));

    // The pointer area: coming inside clears the layer; leaving shows the
    // default cursor in full screen only.
    CInputPositionsTransformer& mapping = input->GetPositionsTransformer();
    m_cursor->named.clear();
    struct SCase {
        vec2 point;
        bool fullScreen;
        std::vector<std::pair<int32_t, std::string>> named;
    };
    // The cases build on each other, as a call is expected only on a change. The second stays
    // inside and expects nothing; the third leaves in a window, also nothing; the fourth comes
    // back in full screen and clears the layer; the fifth leaves downwards, with y = 150 beyond
    // 100, and shows the default cursor.
    const SCase cases[] = {
        {{50.0f, 50.0f}, false, {{18, ""}}},
        {{50.0f, 50.0f}, false, {}},
        {{200.0f, 50.0f}, false, {}},
        {{50.0f, 50.0f}, true, {{18, ""}}},
        {{50.0f, 150.0f}, true, {{18, "Default"}}},
    };
    for (const SCase& c : cases) {
        // A mode change sets the mapping afresh: the test's own goes in after it.
        if (c.fullScreen != project->IsFullscreen())
            project->OnWindowModeChanged(true);
        // The wide clamp rectangle lets points outside the valid area through unchanged, and with
        // no offset and a scale of 1 the mapped point equals the given one. So (200, 50) really
        // counts as outside the area from 0 to 100.
        mapping.SetClampRect({-1000.0f, -1000.0f}, {1000.0f, 1000.0f});
        mapping.SetValidArea({0.0f, 0.0f}, {100.0f, 100.0f});
        mapping.SetOffset({0.0f, 0.0f});
        mapping.SetScale({1.0f, 1.0f});
        mapping.Transform(c.point);
        // Cleared after a possible mode change, so that only the cursor calls of this one frame
        // are compared.
        m_cursor->named.clear();
        project->Update(0.02);
        EXPECT_EQ(m_cursor->named, c.named) << c.point.x << "," << c.point.y;
    }
    m_root.Services().input.reset();
}

} // namespace ProjectRunTest_
} // namespace Orvex
