// A project with game contents, written as files and loaded through the real
// root, file system and profile manager, for the game-content and save tests.
#pragma once

#include "ProjectTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "game/zoom/LocationSwitcher.h"

#include <map>
#include <string>
#include <vector>


namespace Orvex {

// A location switcher that counts how often its highlight (the touch
// effect) is shown and removed. Registered once, in ProjectTapsTest.cpp.
class TCountingLocSwitcher : public CLocationSwitcher {
    ORVEX_CLASS(TCountingLocSwitcher, CLocationSwitcher)
public:
    bool ShowTouchEffect() override {
        ++shown;
        return true;
    }
    void RemoveTouchEffect() override {
        ++removed;
        CLocationSwitcher::RemoveTouchEffect();
    }
    int shown = 0;
    int removed = 0;
};

} // namespace Orvex

namespace Orvex {

// Records the game events posted to the project.
class TGcAchievements : public CProject_Achievements {
    ORVEX_CLASS(TGcAchievements, CProject_Achievements)
public:
    void QueueGameEvent(const SProjectEventRecord& record) override { events.push_back(record); }
    int Count(int32_t code, int32_t subject) const {
        int count = 0;
        for (const SProjectEventRecord& record : events)
            count += record.code == code && record.value1 == subject ? 1 : 0;
        return count;
    }
    std::vector<SProjectEventRecord> events;
};

// A project whose dialogs pause the game on request and whose events are
// recorded.
class TGcProject : public CProject {
    ORVEX_CLASS(TGcProject, CProject)
public:
    std::shared_ptr<CProject_Achievements> GetAchievements() const override {
        return recordEvents ? achievements : CProject::GetAchievements();
    }
    using CProject::LoadGame;
    using CProject::SaveGame;
    bool dialogPause = false;
    // With realDialogs the project's own dialog step runs.
    bool realDialogs = false;
    std::shared_ptr<TGcAchievements> achievements = std::make_shared<TGcAchievements>();
    // False: the events reach the project's own achievements part.
    bool recordEvents = true;

protected:
    bool StepDialogs(float step) override { return realDialogs ? CProject::StepDialogs(step) : dialogPause; }
};

namespace GameContentTestSupport {

// One object of a written hierarchy: its path below the root (joined by
// "/"), class and property texts.
struct SMapObject {
    std::string path;
    std::string className;
    std::vector<std::pair<std::string, std::string>> set;
};

// A hidden-object scene: a round of one item on a background, and the
// hidden-object inventory.
inline std::vector<SMapObject> HiddenObjectSceneMap() {
    return {{"Scene", "CBaseScene2D", {}},
            {"Scene/Background", "CPanel", {{"Width", "1024"}, {"Height", "768"}}},
            {"Scene/Background/Round", "CHOInstance", {{"HO Required Items count", "1"}}},
            {"Scene/Background/Round/Cup", "CHOItem", {{"Width", "50"}, {"Height", "50"}}},
            {"Scene/Inventory", "CHOInventory", {{"No Input", "1"}}}};
}

// One node of the project tree: its path below the project (joined by "/"),
// class and property texts ("@Name" is the id of the node of that name).
struct SNode {
    std::string path;
    std::string className;
    std::vector<std::pair<std::string, std::string>> set;
};

// A project fixture whose saved games and profiles go to the test folder,
// through a real profile manager. A fixture that keeps a project shuts it
// down before calling TearDown here.
class ProfileFolderFixture : public ProjectTestSupport::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        m_env.Set("XDG_DATA_HOME", m_folder / "data");
        m_root.Services().profileManager = std::make_shared<CProfileManager>();
    }
    void TearDown() override {
        m_root.Services().profileManager.reset();
        ProjectFixture::TearDown();
    }
    OrvexTest::EnvGuard m_env;
};

class GameContentFixture : public ProfileFolderFixture {
protected:
    void SetUp() override {
        ProfileFolderFixture::SetUp();
        m_config->SetInt("USE_SAVE", 1);
    }
    void TearDown() override {
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        ProfileFolderFixture::TearDown();
    }

    std::shared_ptr<IHierarchyObject> Node(const std::shared_ptr<CHierarchy>& h, const std::string& path) {
        std::shared_ptr<IHierarchyObject> at = h->GetRoot();
        for (size_t from = 0; at && from <= path.size();) {
            const size_t slash = std::min(path.find('/', from), path.size());
            at = at->FindChild(path.substr(from, slash - from));
            from = slash + 1;
        }
        return at;
    }
    static std::string Parent(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    static std::string Leaf(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // Writes the project file "gc.lorqproject" and the hierarchy files, then
    // loads and starts the project.
    void Build(const std::vector<SNode>& nodes, const std::map<std::string, std::vector<SMapObject>>& maps) {
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "TGcProject", nullptr);
        for (const SNode& node : nodes) {
            const std::string parent = Parent(node.path);
            std::shared_ptr<IHierarchyObject> made =
                h->CreateNamedObject(Leaf(node.path), node.className, parent.empty() ? root : Node(h, parent));
            ASSERT_NE(made, nullptr) << node.path;
            m_ids[Leaf(node.path)] = GuidToString(made->GetId());
        }
        for (const SNode& node : nodes)
            for (const auto& [property, value] : node.set)
                Node(h, node.path)
                    ->FindProperty(property, "")
                    ->SetString(!value.empty() && value[0] == '@' ? m_ids[value.substr(1)] : value);
        for (const auto& [name, objects] : maps)
            WriteMap(name, objects);
        WriteFile("gc.lorqproject", DocumentOf(*h));
        h->Unload();
        Remount();
        m_project = std::dynamic_pointer_cast<TGcProject>(m_root.LoadProject("gc.lorqproject", 0, false));
        ASSERT_NE(m_project, nullptr);
        m_project->Start();
        m_project->WaitForLoadingTask();
    }

    void WriteMap(const std::string& file, const std::vector<SMapObject>& objects) {
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("root", "CHierarchyRoot", nullptr);
        for (const SMapObject& object : objects) {
            const std::string parent = Parent(object.path);
            std::shared_ptr<IHierarchyObject> made =
                h->CreateNamedObject(Leaf(object.path), object.className, parent.empty() ? root : Node(h, parent));
            ASSERT_NE(made, nullptr) << object.path;
            for (const auto& [property, value] : object.set)
                made->FindProperty(property, "")->SetString(value);
        }
        WriteFile(file, DocumentOf(*h));
        h->Unload();
    }

    std::shared_ptr<CProject_GameContent> Content(const std::string& name) {
        return std::dynamic_pointer_cast<CProject_GameContent>(Entry(name));
    }
    std::shared_ptr<CProject_Hierarchy> EntryOf(const std::string& name) {
        return std::dynamic_pointer_cast<CProject_Hierarchy>(Entry(name));
    }
    std::shared_ptr<IHierarchyObject> Entry(const std::string& name) {
        std::shared_ptr<IHierarchyObject> found;
        for (CHierarchyObjectIterator it(m_project); std::shared_ptr<IHierarchyObject> object = it.Current();
             it.Advance())
            if (object->GetName() == name)
                found = object;
        return found;
    }
    std::shared_ptr<CProfileManager> Profiles() { return GetProfileManager(); }
    // The profile folder on disk ("program_data:" is the user's data folder).
    std::string SaveFolder() {
        std::string folder = Profiles()->GetProfileFolder();
        const std::string scheme = "program_data:";
        if (folder.compare(0, scheme.size(), scheme) == 0)
            folder = m_folder / ("data/" + folder.substr(scheme.size()));
        return folder;
    }

    std::map<std::string, std::string> m_ids;
    std::shared_ptr<TGcProject> m_project;
};

} // namespace GameContentTestSupport
} // namespace Orvex
