// The diary's map markers through a real engine root, project, profile
// manager and hint system: a project with three location entries, two of
// them loaded (A holds a click target, B nothing) and one never loaded (N);
// a marker on a page of its own.
#include "HintTestClasses.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/DiaryMapObjective.h"
#include "game/hints/HintSystem.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "gui/widgets/Widget.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// A project whose hierarchy table the marker tests build.
class TMapObjectiveProject : public CProject {
    ORVEX_CLASS(TMapObjectiveProject, CProject)
public:
    void BuildTable() { BuildHierarchyTable(); }
};
ORVEX_REGISTER_CLASS(TMapObjectiveProject, 0) {}

// A marker that counts its refreshes.
class TCountedMapObjective : public CDiaryMapObjective {
    ORVEX_CLASS(TCountedMapObjective, CDiaryMapObjective)
public:
    // Counts before it calls the base, so a count of 0 in the expert cases means that the marker's
    // update did not ask for a refresh at all, not that the refresh changed nothing.
    void Refresh() override {
        ++refreshes;
        CDiaryMapObjective::Refresh();
    }
    int refreshes = 0;
};
ORVEX_REGISTER_CLASS(TCountedMapObjective, 0) {}

namespace DiaryMapObjectiveTest_ {

class MapObjectiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        // Both variables point into the temporary folder before the profile manager is made, so
        // that a profile written during a test stays out of the user's own home.
        m_env.Set("HOME", m_folder / "home");
        m_env.Set("XDG_DATA_HOME", m_folder / "data");
        SLorqServices services;
        services.hierarchyFactory = [](bool editor) { return std::make_shared<CHierarchy>(editor); };
        m_root = std::make_unique<CLorq>(std::move(services));
        m_previous = SetEngineRoot(m_root.get());
        m_manager = std::make_shared<CProfileManager>();
        m_root->Services().profileManager = m_manager;
        m_profile = std::dynamic_pointer_cast<CProfile>(m_manager->CreateProfile("Ann"));
        ASSERT_TRUE(m_profile);
        m_profile->SetDifficulty(0);

        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(false));
        ASSERT_TRUE(m_hierarchy);
        m_hints = Make<CHintSystem>("CHintSystem", "Hints");
        ASSERT_EQ(CHintSystem::GetInstance(), m_hints);
        m_project = Make<TMapObjectiveProject>("TMapObjectiveProject", "Project");
        for (const char* name : {"A", "B", "N"}) {
            auto entry = Make<CProject_Location>("CProject_Location", name, m_project);
            entry->m_fileName = std::string(name) + ".lorqmap";
            m_entries[name] = entry;
        }
        // N is left without a file name: the project never loads it.
        m_entries["N"]->m_fileName.clear();
        // The table is built after the file names are final: A and B have one and get a hierarchy,
        // N has none and gets null. The fixture itself writes no such files.
        m_project->BuildTable();
        for (const char* name : {"A", "B"}) {
            m_scenes[name] = m_project->GetHierarchyForEntry(m_entries[name]);
            ASSERT_TRUE(m_scenes[name]) << name;
        }
        ASSERT_FALSE(m_project->GetHierarchyForEntry(m_entries["N"]));
        // The target lives in A's own hierarchy, apart from the page and the marker. Its
        // "clickable" flag is the switch by which a test gives A something to do or takes it away.
        m_target = MakeIn<THintProbeTarget>("A", "THintProbeTarget", "Lamp");
        m_target->clickable = true;
        ASSERT_TRUE(m_hints->HasHintTargetsIn(m_scenes["A"]));
        ASSERT_FALSE(m_hints->HasHintTargetsIn(m_scenes["B"]));

        m_page = Make<CWidget>("CWidget", "MapPage");
        m_marker = Make<TCountedMapObjective>("TCountedMapObjective", "Marker", m_page);
    }
    // Pointers to objects go before the hierarchies that hold them are unloaded, and the previous
    // engine root is put back before this one is destroyed, so that the engine is not left
    // pointing at a dead root.
    void TearDown() override {
        m_marker.reset();
        m_page.reset();
        m_target.reset();
        for (auto& [name, scene] : m_scenes)
            scene->Unload();
        m_scenes.clear();
        m_entries.clear();
        m_project.reset();
        m_hints.reset();
        m_hierarchy->Unload();
        m_hierarchy.reset();
        m_root->Services().profileManager.reset();
        SetEngineRoot(m_previous);
        m_root.reset();
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        // No parent means the root of the hierarchy. The check is an EXPECT because a function
        // that returns a value cannot use ASSERT, so a failed creation is reported and null is
        // returned.
        auto object = std::dynamic_pointer_cast<T>(
            m_hierarchy->CreateNamedObject(name, className, parent ? parent : m_hierarchy->GetRoot()));
        EXPECT_TRUE(object) << className << " " << name;
        return object;
    }
    template <class T>
    std::shared_ptr<T> MakeIn(const std::string& scene, const std::string& className, const std::string& name) {
        CHierarchy& hierarchy = *m_scenes[scene];
        auto object = std::dynamic_pointer_cast<T>(hierarchy.CreateNamedObject(name, className, hierarchy.GetRoot()));
        EXPECT_TRUE(object) << className << " " << name;
        return object;
    }
    // The marker lists the entries by name, in that order.
    void List(const std::vector<std::string>& names) {
        // Replaces the earlier list. Names must be A, B or N: the map's operator[] would add an
        // empty entry for another name.
        m_marker->m_hierarchies.clear();
        for (const std::string& name : names)
            m_marker->m_hierarchies.emplace_back(m_entries[name]);
    }
    void Frame() { m_hierarchy->Update(0.1f); }

    OrvexTest::TempFolder m_folder;
    OrvexTest::EnvGuard m_env;
    std::unique_ptr<CLorq> m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CProfileManager> m_manager;
    std::shared_ptr<CProfile> m_profile;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CHintSystem> m_hints;
    std::shared_ptr<TMapObjectiveProject> m_project;
    std::map<std::string, std::shared_ptr<CProject_Location>> m_entries;
    std::map<std::string, std::shared_ptr<CHierarchy>> m_scenes;
    std::shared_ptr<THintProbeTarget> m_target;
    std::shared_ptr<CWidget> m_page;
    std::shared_ptr<TCountedMapObjective> m_marker;
};

// Each case: the player's level, the listed entries, the marker's saved
// visibility; then the first frames with the page shown.
TEST_F(MapObjectiveTest, TheMarkerShowsExactlyWhenAListedLoadedHierarchyHoldsATarget) {
    struct SCase {
        const char* what;
        int32_t difficulty;
        std::vector<std::string> listed;
        bool savedVisible;
        bool shown;
        int refreshes;
    };
    // How a row reads: {"N", "B"} saved visible skips N, which has no hierarchy, finds no target
    // in B and hides the marker, with one refresh. {"N"} alone leaves nothing to decide by, so the
    // saved value stays. Levels 2 and 3 hide it with 0 refreshes.
    const SCase cases[] = {
        {"targets left", 0, {"A"}, false, true, 1},
        {"nothing left", 0, {"B"}, true, false, 1},
        {"A then B: any loaded one with targets shows it", 0, {"A", "B"}, false, true, 1},
        {"B then A", 0, {"B", "A"}, false, true, 1},
        {"a hierarchy not loaded keeps the saved visibility (shown)", 0, {"N"}, true, true, 1},
        {"a hierarchy not loaded keeps the saved visibility (hidden)", 0, {"N"}, false, false, 1},
        {"the loaded one decides beside one not loaded", 0, {"N", "B"}, true, false, 1},
        {"an empty list keeps the visibility", 0, {}, true, true, 1},
        {"advanced players see the marker", 1, {"A"}, false, true, 1},
        {"expert level 2 hides it without asking", 2, {"A"}, true, false, 0},
        {"expert level 3 hides it without asking", 3, {"A"}, true, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_profile->SetDifficulty(c.difficulty);
        auto marker = Make<TCountedMapObjective>("TCountedMapObjective", "Case", m_page);
        m_marker = marker;
        List(c.listed);
        marker->SetVisible(c.savedVisible);
        // Three frames with the page shown throughout: the refresh belongs to one showing, so a
        // count above 1 would mean it repeats while the page stays open.
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        EXPECT_EQ(marker->IsVisibleFlagSet(), c.shown);
        EXPECT_EQ(marker->refreshes, c.refreshes);
        EXPECT_EQ(marker->HasSeenParentVisible(), c.difficulty < 2) << "the expert rule leaves the parent flag";
        m_hierarchy->DeleteObject(marker);
    }
}

TEST_F(MapObjectiveTest, EachShowingOfThePageRefreshesOnceAndNotWhileItStaysShown) {
    List({"A"});
    m_marker->SetVisible(false);
    // The marker has not yet seen its parent visible, so the first frame counts as a showing:
    // refreshes goes from 0 to 1 and A's target turns the marker on.
    Frame();
    EXPECT_EQ(m_marker->refreshes, 1);
    EXPECT_TRUE(m_marker->IsVisibleFlagSet());
    // The last action of A is done while the map stays open: the marker
    // waits for the next showing.
    m_target->clickable = false;
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(m_marker->refreshes, 1);
    EXPECT_TRUE(m_marker->IsVisibleFlagSet());

    m_page->SetVisible(false);
    // With the page hidden the marker's update clears its memory of the parent, without a refresh.
    // That cleared flag is what makes the next showing count as new.
    Frame();
    Frame();
    EXPECT_FALSE(m_marker->HasSeenParentVisible());
    EXPECT_EQ(m_marker->refreshes, 1);
    m_page->SetVisible(true);
    // Two frames but one refresh: the count goes from 1 to 2, and as A's target is no longer
    // clickable the marker is now hidden.
    Frame();
    Frame();
    EXPECT_EQ(m_marker->refreshes, 2);
    EXPECT_FALSE(m_marker->IsVisibleFlagSet());

    // Something to do in A again: the next showing shows the marker.
    m_target->clickable = true;
    m_page->SetVisible(false);
    Frame();
    m_page->SetVisible(true);
    Frame();
    EXPECT_EQ(m_marker->refreshes, 3);
    EXPECT_TRUE(m_marker->IsVisibleFlagSet());
}

TEST_F(MapObjectiveTest, OnAnExpertLevelAVisibleMarkerIsHiddenInItsFirstUpdateAndNeverRefreshed) {
    m_profile->SetDifficulty(3);
    List({"A"});
    m_marker->SetVisible(true);
    Frame();
    EXPECT_FALSE(m_marker->IsVisibleFlagSet());
    m_page->SetVisible(false);
    Frame();
    m_page->SetVisible(true);
    // Made visible again by hand to show that the expert rule works in later updates too, not just
    // in the first.
    m_marker->SetVisible(true);
    Frame();
    EXPECT_FALSE(m_marker->IsVisibleFlagSet());
    EXPECT_EQ(m_marker->refreshes, 0);

    // Without an active profile the rule does not apply.
    ASSERT_TRUE(m_manager->DeleteProfile(m_profile));
    ASSERT_FALSE(m_manager->GetActiveProfile());
    // On the expert level the marker did not record that its parent was visible, so with the rule
    // gone this frame counts as a first showing: one refresh, and A's target shows the marker.
    Frame();
    EXPECT_EQ(m_marker->refreshes, 1);
    EXPECT_TRUE(m_marker->IsVisibleFlagSet());
}

TEST_F(MapObjectiveTest, WithoutAHintSystemOrAResolvableEntryTheVisibilityStays) {
    List({"A"});
    m_marker->m_hierarchies.insert(m_marker->m_hierarchies.begin(), reference_ptr<CProject_Hierarchy>());
    // Both the scene and the fixture hold the hint system, so it is deleted from one and released
    // by the other before the instance is asserted to be gone.
    m_hierarchy->DeleteObject(m_hints);
    m_hints.reset();
    ASSERT_FALSE(CHintSystem::GetInstance());
    m_marker->SetVisible(false);
    Frame();
    // The refresh runs, but with no hint system to ask it leaves the marker hidden although A
    // holds a clickable target.
    EXPECT_EQ(m_marker->refreshes, 1);
    EXPECT_FALSE(m_marker->IsVisibleFlagSet());
}

TEST_F(MapObjectiveTest, AFilesHierarchyPropertyFillsTheListWhichIsSavedAsHierarchies) {
    struct SCase {
        const char* name;
        const char* group;
        bool resolves;
    };
    std::shared_ptr<CClassField> field = m_marker->GetTypeInfo()->FindField("Hierarchies", std::string());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetDescription(), "A reference to Hierarchies, about which the information is provided.");
    // The alias "Hierarchy" counts with that exact spelling and no group: a group name, a trailing
    // digit or a small first letter gives no field.
    const SCase cases[] = {
        {"Hierarchy", "", true}, {"Hierarchy", "Events", false}, {"Hierarchy1", "", false}, {"hierarchy", "", false}};
    for (const SCase& c : cases) {
        bool whole = false;
        EXPECT_EQ(m_marker->FindExtraProperty(c.name, c.group, whole), c.resolves ? field : nullptr)
            << c.name << " " << c.group;
        EXPECT_EQ(whole, c.resolves) << "the alias's value is the whole list";
    }

    // A file of its own holding one marker that lists A and N.
    auto file = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(false));
    auto marker = std::dynamic_pointer_cast<CDiaryMapObjective>(
        file->CreateNamedObject("Marker", "CDiaryMapObjective", file->GetRoot()));
    ASSERT_TRUE(marker);
    // The entries belong to the project in another hierarchy, so the file has to store references
    // that are resolved outside of it.
    marker->m_hierarchies = {reference_ptr<CProject_Hierarchy>(m_entries["A"]),
                             reference_ptr<CProject_Hierarchy>(m_entries["N"])};
    auto stream = std::make_shared<CMemoryStreamWriter>();
    file->SaveDocument(stream);
    file->Unload();
    std::string saved(stream->GetData().begin(), stream->GetData().end());
    const std::string written = "<PROPERTY NAME=\"Hierarchies\">";
    const size_t at = saved.find(written);
    ASSERT_NE(at, std::string::npos) << saved;
    // The document holds one marker, so the first match is its property. Just the name changes to
    // the alias and the value stays as it was saved, which gives a file in the form the loader has
    // to accept.
    saved.replace(at, written.size(), "<PROPERTY NAME=\"Hierarchy\">");

    auto reloaded = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(false));
    reloaded->LoadDocumentNode(ParseXML(saved.data(), saved.size()), true);
    auto copy = std::dynamic_pointer_cast<CDiaryMapObjective>(reloaded->GetRoot()->FindChild("Marker"));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->m_hierarchies.size(), 2u);
    // Compared by pointer: the two references must reach the very entries of the project in
    // m_hierarchy, in the saved order.
    EXPECT_EQ(copy->m_hierarchies[0].lock(), m_entries["A"]);
    EXPECT_EQ(copy->m_hierarchies[1].lock(), m_entries["N"]);

    auto again = std::make_shared<CMemoryStreamWriter>();
    reloaded->SaveDocument(again);
    const std::string resaved(again->GetData().begin(), again->GetData().end());
    // The alias is for reading: a list that came in as "Hierarchy" goes out as "Hierarchies"
    // again.
    EXPECT_NE(resaved.find(written), std::string::npos) << resaved;
    EXPECT_EQ(resaved.find("<PROPERTY NAME=\"Hierarchy\">"), std::string::npos);
    reloaded->Unload();
}

} // namespace DiaryMapObjectiveTest_
} // namespace Orvex
