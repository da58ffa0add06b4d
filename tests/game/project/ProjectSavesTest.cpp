// Saving and loading a game content through the real project, file system,
// packages and profiles: what a save holds and where the load resumes, the
// saves that write nothing, the backup, and saves that stop at any step or
// are killed at any instant.
#include "GameContentTestSupport.h"

#include "core/files/IFileSystem.h"
#include "game/project/ProjectGameContent.h"
#include "game/project/ProjectSaves.h"

#include <chrono>
#include <csignal>
#include <random>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace Orvex {
namespace ProjectSavesTest_ {

using namespace GameContentTestSupport;

class SavesTest : public GameContentFixture {
protected:
    void SetUp() override {
        GameContentFixture::SetUp();
        ProjectSaves::SetFailingStepForTesting(-1);
    }
    void TearDown() override {
        ProjectSaves::SetFailingStepForTesting(-1);
        ProjectSaves::SetDocumentFormForTesting(false);
        GameContentFixture::TearDown();
    }
    // A main content with a HUD and two locations naming one zoom file (one
    // of them with a name that is its own binary twin), and the extras.
    void BuildGame() {
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/HUD", "CProject_HUD", {{"Filename", "hud.lorqmap"}}},
               {"Main/A", "CProject_Location", {{"Filename", "a.lorqmap"}}},
               {"Main/A/Z1", "CProject_Zoom", {{"Filename", "zoom1.map"}}},
               {"Main/B", "CProject_Location", {{"Filename", "b.map"}}},
               {"Main/B/Z", "CProject_Zoom", {{"Filename", "zoom1.map"}}},
               {"Extras", "CProject_GameContent", {{"Content Type", "2"}}},
               {"Extras/X", "CProject_Location", {{"Filename", "x.map"}}}},
              {{"menu.map", {{"Menu", "CHierarchyObject2D", {}}}},
               {"hud.lorqmap", {{"HUDScene", "CHierarchyObject2D", {}}, {"TopScene2D", "CHierarchyObject2D", {}}}},
               {"a.lorqmap", {{"SceneA", "CHierarchyObject2D", {}}}},
               {"b.map", {{"SceneB", "CHierarchyObject2D", {}}}},
               {"x.map", {{"SceneX", "CHierarchyObject2D", {}}}},
               {"zoom1.map", {{"Close", "CZoomContent", {}}}}});
        m_main = Content("Main");
        m_profile = Profiles()->FindProfileByName("Ann");
        if (!m_profile)
            m_profile = Profiles()->CreateProfile("Ann");
        Profiles()->ActivateProfile(m_profile);
        m_saveFolder = SaveFolder();
        Enter("A");
    }
    // Switches to the entry as the project does (loading its content from
    // the save when it is another content).
    void Enter(const std::string& entry) {
        m_project->JumpTo(EntryOf(entry));
        m_project->Update(1.0 / 60);
        m_project->Update(1.0 / 60);
    }
    std::shared_ptr<CHierarchy> Loaded(const std::string& entry) { return m_main->GetLoadedHierarchy(EntryOf(entry)); }
    // Adds the mark "V<n>" to both locations: a save's version.
    void Mark(int version) {
        for (const char* entry : {"A", "B"})
            Loaded(entry)->CreateNamedObject("V" + std::to_string(version), "CHierarchyObject", nullptr);
    }
    // The marks of a location.
    std::set<std::string> Marks(const std::string& entry) {
        std::set<std::string> marks;
        std::shared_ptr<CHierarchy> h = Loaded(entry);
        std::shared_ptr<IHierarchyObject> root = h ? h->GetRoot() : nullptr;
        for (int i = 0; root && i < root->GetChildCount(); ++i)
            if (root->GetChild(i)->GetName()[0] == 'V')
                marks.insert(root->GetChild(i)->GetName());
        return marks;
    }
    static std::set<std::string> Versions(int upTo) {
        std::set<std::string> marks;
        for (int i = 1; i <= upTo; ++i)
            marks.insert(std::string("V").append(std::to_string(i)));
        return marks;
    }
    void Reload() {
        m_main->UnloadGame();
        m_main->LoadGame(true);
    }
    std::string Disk(const std::string& name) { return m_saveFolder + name; }
    bool Exists(const std::string& name) { return std::filesystem::exists(Disk(name)); }
    std::string Bytes(const std::string& name) {
        std::ifstream in(Disk(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary packages in the save folder.
    std::vector<std::string> Temporaries() {
        std::vector<std::string> found;
        std::error_code ignored;
        for (const auto& file : std::filesystem::directory_iterator(m_saveFolder, ignored))
            if (file.path().filename().string().find("_tmp") != std::string::npos)
                found.push_back(file.path().filename().string());
        return found;
    }

    std::shared_ptr<CProject_GameContent> m_main;
    std::shared_ptr<IProfile> m_profile;
    // The profile folder on disk while the project runs.
    std::string m_saveFolder;
};

TEST_F(SavesTest, ASaveHoldsTheHUDAndEveryLoadedHierarchyAndTheLoadResumesWhereTheHUDWas) {
    BuildGame();
    ASSERT_TRUE(m_main->IsLoaded());
    Enter("B");
    Mark(1);
    m_main->SetPlayTime(4500);
    m_main->SaveGame(false);
    EXPECT_EQ(m_profile->GetPlayedTime(0), 4500u);
    ASSERT_TRUE(Exists("Save_01.lrq"));
    EXPECT_EQ(Bytes("Save_01.lrq"), Bytes("Save_01_bak.lrq"));
    EXPECT_TRUE(Temporaries().empty());

    // The entries, under the main name: the HUD document and the binary twins.
    std::shared_ptr<IFileSystem> files = m_root.GetFileSystem();
    ASSERT_TRUE(files->MountPackage(Profiles()->GetProfileFolder() + "Save_01", true));
    for (const char* entry : {"Save_01_hud.lorqmap", "Save_01_a.lorqbin", "Save_01_b.map"})
        EXPECT_TRUE(files->FileExists(entry)) << entry;
    EXPECT_FALSE(files->FileExists("Save_01_a.lorqmap"));

    // Leave the content and come back: the player resumes in B, where the
    // HUD was, with every hierarchy as saved and the played time restored.
    Enter("Menu");
    EXPECT_FALSE(m_project->IsContentOpen());
    m_main->SetPlayTime(0);
    Enter("A");
    EXPECT_EQ(m_project->GetCurrentEntry(), EntryOf("B"));
    EXPECT_EQ(m_main->GetHUDEntry(), EntryOf("B"));
    EXPECT_EQ(Marks("A"), Versions(1));
    EXPECT_EQ(Marks("B"), Versions(1));
    // The time played until the switch saved the game again.
    EXPECT_GE(m_main->GetPlayTime(), 4500u);
    EXPECT_LT(m_main->GetPlayTime(), 9000u);
    ASSERT_NE(m_main->GetHUDScene(), nullptr);
    EXPECT_EQ(m_main->GetHUDScene()->GetHierarchy(), m_project->GetCurrentHierarchy());
    EXPECT_EQ(m_project->achievements->Count(1, 4), 2);

    // The zoom file both locations name has one group, in A's hierarchy.
    std::shared_ptr<CClassTypeInfo> group = m_root.FindClassByName("CZoomGroup");
    EXPECT_EQ(Loaded("A")->CollectObjectsOfType(group).size(), 1u);
    EXPECT_EQ(Loaded("B")->CollectObjectsOfType(group).size(), 0u);
    EXPECT_EQ(m_main->GetEntries().at(EntryOf("B").get()).zoomFiles, std::vector<std::string>{"zoom1.map"});
}

// A save whose hierarchies were written as documents is read from them: a
// location saved as a document (and none as a twin) comes back as saved,
// not from its authored file; a name that is its own twin stays binary.
TEST_F(SavesTest, ASaveHoldingALocationAsADocumentIsReadFromThatDocument) {
    BuildGame();
    Enter("B");
    Mark(1);
    ProjectSaves::SetDocumentFormForTesting(true);
    m_main->SaveGame(false);
    ProjectSaves::SetDocumentFormForTesting(false);

    std::shared_ptr<IFileSystem> files = m_root.GetFileSystem();
    ASSERT_TRUE(files->MountPackage(Profiles()->GetProfileFolder() + "Save_01", true));
    for (const char* entry : {"Save_01_hud.lorqmap", "Save_01_a.lorqmap", "Save_01_b.map"})
        EXPECT_TRUE(files->FileExists(entry)) << entry;
    EXPECT_FALSE(files->FileExists("Save_01_a.lorqbin"));

    Reload();
    EXPECT_EQ(Marks("A"), Versions(1));
    EXPECT_EQ(Marks("B"), Versions(1));
}

TEST_F(SavesTest, SavingWhileThePreviousSaveIsMountedThenLoadingReadsTheNewEntries) {
    BuildGame();
    Mark(1);
    m_main->SaveGame(false);
    Reload();
    EXPECT_EQ(Marks("B"), Versions(1));
    Mark(2);
    m_main->SaveGame(false);
    Reload();
    EXPECT_EQ(Marks("A"), Versions(2));
    EXPECT_EQ(Marks("B"), Versions(2));
}

TEST_F(SavesTest, RefusedSavesWriteNothingButStoreThePlayedTime) {
    struct SCase {
        const char* name;
        bool saveDisabled;
        bool finished;
        bool async;
    };
    for (const SCase& c : {SCase{"Save Disabled", true, false, false}, SCase{"finished", false, true, false},
                           SCase{"asynchronous", false, false, true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_folder / "data");
        BuildGame();
        m_main->m_saveDisabled = c.saveDisabled;
        if (c.finished)
            m_main->FinishGame();
        m_main->SetPlayTime(2500);
        m_main->SaveGame(c.async);
        EXPECT_EQ(m_profile->GetPlayedTime(0), 2500u);
        EXPECT_FALSE(Exists("Save_01.lrq"));
        EXPECT_FALSE(Exists("Save_01_bak.lrq"));
        m_main->m_saveDisabled = false;
        m_project->Shutdown(true);
        m_project.reset();
        Profiles()->DeleteProfile(m_profile);
    }
}

TEST_F(SavesTest, TheExtrasStoreNoPlayedTimeAndLoadWithNone) {
    BuildGame();
    Enter("X");
    std::shared_ptr<CProject_GameContent> extras = Content("Extras");
    ASSERT_EQ(m_project->GetGameContent(), extras);
    extras->SetPlayTime(3000);
    extras->SaveGame(false);
    EXPECT_TRUE(Exists("SaveExtras_01.lrq"));
    EXPECT_EQ(m_profile->GetPlayedTime(2), 0u);
    extras->UnloadGame();
    extras->LoadGame(true);
    EXPECT_EQ(extras->GetPlayTime(), 0u);
}

TEST_F(SavesTest, ADamagedOrMissingMainPackageLoadsFromTheBackupUnderTheMainName) {
    for (bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        std::filesystem::remove_all(m_folder / "data");
        BuildGame();
        Mark(1);
        m_main->SaveGame(false);
        // The program ends (saving once more), then the main package is
        // damaged or lost.
        m_project->Shutdown(true);
        m_project.reset();
        if (damaged) {
            std::string bytes = Bytes("Save_01.lrq");
            bytes[bytes.size() / 2] ^= 0x5A;
            std::ofstream(Disk("Save_01.lrq"), std::ios::binary) << bytes;
        } else {
            std::filesystem::remove(Disk("Save_01.lrq"));
        }
        ASSERT_TRUE(Exists("Save_01_bak.lrq"));
        // A fresh run of the program.
        Remount();
        m_project = std::dynamic_pointer_cast<TGcProject>(m_root.LoadProject("gc.lorqproject", 0, false));
        m_project->Start();
        m_project->WaitForLoadingTask();
        m_main = Content("Main");
        m_profile = Profiles()->GetActiveProfile();
        ASSERT_NE(m_profile, nullptr);
        m_main->LoadGame(true);
        EXPECT_EQ(Marks("A"), Versions(1));
        EXPECT_EQ(Marks("B"), Versions(1));
        m_project->Shutdown(true);
        m_project.reset();
    }
}

TEST_F(SavesTest, ASaveFailingAtAnyStepLeavesTheOldOrTheNewSaveWholeAndTheNextSaveClearsItsTemporaries) {
    BuildGame();
    Mark(1);
    m_main->SaveGame(false);
    int version = 1;
    bool completed = false;
    for (int step = 0; !completed && step < 20; ++step) {
        SCOPED_TRACE(step);
        Mark(version + 1);
        ProjectSaves::SetFailingStepForTesting(step);
        m_main->SaveGame(false);
        ProjectSaves::SetFailingStepForTesting(-1);
        Reload();
        const std::set<std::string> marks = Marks("A");
        ASSERT_TRUE(marks == Versions(version) || marks == Versions(version + 1)) << marks.size();
        EXPECT_EQ(Marks("B"), marks);
        completed = marks == Versions(version + 1) && Bytes("Save_01.lrq") == Bytes("Save_01_bak.lrq");
        version = static_cast<int>(marks.size());
        // The same with the main package gone: the backup holds a whole save.
        const std::string main = Bytes("Save_01.lrq");
        std::filesystem::remove(Disk("Save_01.lrq"));
        Reload();
        // (It may lag behind when refreshing it failed, but it is whole.)
        const std::set<std::string> backup = Marks("A");
        EXPECT_EQ(backup, Versions(static_cast<int>(backup.size())));
        EXPECT_GE(backup.size(), 1u);
        EXPECT_EQ(Marks("B"), backup);
        std::ofstream(Disk("Save_01.lrq"), std::ios::binary) << main;
        Reload();
        EXPECT_EQ(Marks("A"), Versions(version));
    }
    EXPECT_TRUE(completed);

    // Temporaries left by a save that stopped go at the next save, and when
    // the saved game is deleted.
    std::ofstream(Disk("Save_01_tmp.lrq")) << "partial";
    std::ofstream(Disk("Save_01_bak_tmp.lrq")) << "partial";
    ProjectSaves::SetFailingStepForTesting(1000);
    m_main->SaveGame(false);
    EXPECT_TRUE(Temporaries().empty());
    std::ofstream(Disk("Save_01_tmp.lrq")) << "partial";
    std::ofstream(Disk("Save_01_bak_tmp.lrq")) << "partial";
    EXPECT_TRUE(Profiles()->DeleteSavedGame(m_profile, 0));
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_FALSE(Exists("Save_01.lrq"));
}

TEST_F(SavesTest, ASaveKilledAtAnyInstantLeavesTheOldOrTheNewSaveLoadable) {
    BuildGame();
    // Enough objects that a save takes a while.
    for (const char* entry : {"A", "B"})
        for (int i = 0; i < 300; ++i)
            Loaded(entry)->CreateNamedObject("Filler" + std::to_string(i), "CHierarchyObject2D", nullptr);
    Mark(1);
    const auto start = std::chrono::steady_clock::now();
    m_main->SaveGame(false);
    const auto saveMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

    std::mt19937 random(12345);
    int version = 1;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves the next version over and over until killed.
            Mark(version + 1);
            for (;;)
                m_main->SaveGame(false);
        }
        std::uniform_int_distribution<int64_t> instant(0, 2 * saveMicroseconds + 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(instant(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        Reload();
        const std::set<std::string> marks = Marks("A");
        ASSERT_TRUE(marks == Versions(version) || marks == Versions(version + 1)) << marks.size();
        EXPECT_EQ(Marks("B"), marks);
        version = static_cast<int>(marks.size());
    }
    // The next save clears what the killed saves left.
    m_main->SaveGame(false);
    EXPECT_TRUE(Temporaries().empty());
}

} // namespace ProjectSavesTest_
} // namespace Orvex
