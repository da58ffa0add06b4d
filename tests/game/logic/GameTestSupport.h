// Fixture of the tests of game-state conditions and game-flow actions: the
// action fixture's root and hierarchy, plus a real file system over a
// temporary folder and a real profile manager with one active profile.
#pragma once

#include "LogicTestSupport.h"
#include "core/engine/FolderFilesSupport.h"
#include "game/project/ProfileManagerSupport.h"

#include "core/engine/Config.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "shim/ShimTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace LogicTest {

// A project whose game content a test can open.
class TGameProject : public CProject {
public:
    using CProject::OpenGameContent;
};

// Points the config and the data home into m_folder before the first mount and before the profile
// manager exists, so what the tests write stays in the temporary folder. m_project, m_manager and
// m_profile are held here as well as by the services, so they live on when a Drop method clears a
// service.
class GameFixture : public LogicFixture {
public:
    void SetUp() override {
        LogicFixture::SetUp();
        OrvexTest::UseFolderConfig(m_root, m_folder);
        // ProfileDisk relies on this value: the profile folder is expected at
        // data/Co/Game/SE/profile/ below m_folder.
        m_env.Set("XDG_DATA_HOME", m_folder / "data");
        Remount();
        m_project = std::make_shared<TGameProject>();
        m_manager = OrvexTest::UseProfileManager(m_root, m_project, "Game/SE");
        m_profile = std::dynamic_pointer_cast<CProfile>(m_manager->CreateProfile("Ann"));
        ASSERT_TRUE(m_profile);
        // Tests change m_profile directly and expect the conditions to see it, so it must be the
        // very object the manager holds as active.
        ASSERT_EQ(m_manager->GetActiveProfile(), m_profile);
    }
    void TearDown() override {
        // The hierarchy lets go of the project and the services are cleared before the base
        // fixture tears down what it built.
        m_hierarchy->SetProject(nullptr);
        m_root.Services().profileManager.reset();
        m_root.Services().fileSystem.reset();
        m_root.Services().config.reset();
        LogicFixture::TearDown();
    }
    void Remount() { OrvexTest::MountFolderFiles(m_root); }
    // The hierarchy's objects see the project.
    void AttachProject() { m_hierarchy->SetProject(m_project); }
    // Clears only the root's pointer. m_manager keeps the object alive, so MakeSave can still ask
    // it for the profile folder.
    void DropProfileManager() { m_root.Services().profileManager.reset(); }
    // A manager without profiles takes the place of the fixture's one.
    void DropActiveProfile() { m_root.Services().profileManager = std::make_shared<CProfileManager>(); }

    // The disk path of a file in the profile folder.
    std::string ProfileDisk(const std::string& name) const { return m_folder / ("data/Co/Game/SE/profile/" + name); }
    // A saved-game package written with the package writer; damaged: one
    // byte in its middle flipped afterwards.
    void MakeSave(const std::string& name, bool damaged) {
        // The name carries no extension here; on disk the package is name plus ".lrq", so
        // "Save_01" becomes Save_01.lrq.
        std::shared_ptr<IPackageFactory> package =
            m_root.GetFileSystem()->CreatePackage(name, m_manager->GetProfileFolder());
        ASSERT_TRUE(package);
        auto entry = std::make_shared<CMemoryStreamWriter>();
        entry->WriteRaw("saved game bytes");
        ASSERT_TRUE(package->AddFile(std::make_shared<CMemoryStreamReader>(entry->GetData(), "entry")));
        ASSERT_TRUE(package->Finish());
        if (damaged) {
            const std::string path = ProfileDisk(name + ".lrq");
            std::string bytes = OrvexTest::ReadWholeFile(path);
            ASSERT_FALSE(bytes.empty());
            // A XOR with a mask that is not zero must change the byte, and the file keeps its
            // size. In a file of 100 bytes the changed index is 50.
            bytes[bytes.size() / 2] ^= 0x5A;
            // The temporary stream closes at the end of the statement, so the damaged bytes are on
            // disk when the method returns.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
    }

    // Declared first and thus destroyed last of these members, so the folder outlives the manager
    // and the profile.
    OrvexTest::TempFolder m_folder;
    OrvexTest::EnvGuard m_env;
    std::shared_ptr<TGameProject> m_project;
    std::shared_ptr<CProfileManager> m_manager;
    std::shared_ptr<CProfile> m_profile;
};

// A loaded project: a main menu, a location and a diary entry marked as
// main menu, each map holding the conditions.
class LoadedGameFixture : public GameFixture {
public:
    void TearDown() override {
        // Null when Build was not called or could not load the project.
        if (m_game)
            m_game->Shutdown(true);
        m_game.reset();
        // Build unloads its project document itself but leaves it in this list, so that one gets a
        // second Unload here.
        for (auto& h : m_made)
            h->Unload();
        m_made.clear();
        GameFixture::TearDown();
    }
    std::shared_ptr<CHierarchy> NewHierarchy() {
        auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_made.push_back(h);
        return h;
    }
    void WriteGameFile(const std::string& name, CHierarchy& h) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        h.SaveDocument(stream);
        std::ofstream(m_folder / ("Game/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(stream->GetData().data()),
                   static_cast<std::streamsize>(stream->GetData().size()));
    }
    // Needs m_locationId, so Build creates the project entries before it writes the maps. The
    // conditions are direct children of the map's root, where Current looks for them.
    void WriteMap(const std::string& name) {
        std::shared_ptr<CHierarchy> h = NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject(name, "CHierarchyRoot", nullptr);
        h->CreateNamedObject("InMenu", "CIsInMainMenuCondition", root);
        h->CreateNamedObject("FromMenu", "CIsOpenedFromMainMenuCondition", root);
        std::shared_ptr<IHierarchyObject> visited =
            h->CreateNamedObject("Visited", "CIsLocationVisitedCondition", root);
        visited->FindProperty("Location", "")->SetString(m_locationId);
        WriteGameFile(name + ".map", *h);
    }
    // The order is fixed: entries first, because their ids exist only then, next the maps that
    // name the location's id, then the project file, and a remount before loading. m_game is read
    // back from disk and is not the document built here.
    void Build() {
        std::shared_ptr<CHierarchy> h = NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "CProject", nullptr);
        std::string menuId;
        for (const auto& [name, className] : {std::pair<const char*, const char*>{"MainMenu", "CProject_Hierarchy"},
                                              {"Loc", "CProject_Location"},
                                              {"Diary", "CProject_Diary"}}) {
            std::shared_ptr<IHierarchyObject> entry = h->CreateNamedObject(name, className, root);
            entry->FindProperty("Filename", "")->SetString(std::string(name) + ".map");
            entry->FindProperty("Is Main Menu", "")->SetString(std::string(name) == "Loc" ? "0" : "1");
            if (std::string(name) == "Loc")
                m_locationId = GuidToString(entry->GetId());
            if (std::string(name) == "MainMenu")
                menuId = GuidToString(entry->GetId());
        }
        root->FindProperty("StartUp Hierarchy", "")->SetString(menuId);
        for (const char* name : {"MainMenu", "Loc", "Diary"})
            WriteMap(name);
        WriteGameFile("game.lorqproject", *h);
        h->Unload();
        Remount();
        m_game = std::dynamic_pointer_cast<CProject>(m_root.LoadProject("game.lorqproject", 0, false));
        ASSERT_TRUE(m_game);
        m_game->Start();
        m_game->WaitForLoadingTask();
        m_game->EnterFirstHierarchy();
    }
    std::shared_ptr<CProject_Hierarchy> Entry(const char* name) {
        return std::dynamic_pointer_cast<CProject_Hierarchy>(m_game->FindChild(name));
    }
    std::shared_ptr<CCondition> Current(const char* name) {
        return std::dynamic_pointer_cast<CCondition>(m_game->GetCurrentHierarchy()->GetRoot()->FindChild(name));
    }
    // A jump need not take effect at once, so up to four frames of 1/60 s are run, ending early
    // when the entry is current. The closing assertion leaves only this method; the calling test
    // goes on after a failure.
    void GoTo(const char* name) {
        m_game->JumpTo(Entry(name));
        for (int i = 0; i < 4 && m_game->GetCurrentEntry() != Entry(name); ++i)
            m_game->Update(1.0 / 60);
        ASSERT_EQ(m_game->GetCurrentEntry(), Entry(name));
    }

    std::vector<std::shared_ptr<CHierarchy>> m_made;
    std::shared_ptr<CProject> m_game;
    std::string m_locationId;
};

} // namespace LogicTest
