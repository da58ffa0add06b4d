// The settings nodes of a loaded project: the hidden settings node and the
// porting settings handing their platform groups to the porting manager.
#include "GameContentTestSupport.h"

#include "core/engine/IPortingManager.h"
#include "game/project/ProjectSettings.h"

#include <algorithm>

namespace Orvex {
namespace ProjectSettingsTest_ {

using namespace GameContentTestSupport;

class SettingsTest : public GameContentFixture {
protected:
    std::shared_ptr<IPortingManager> Porting() { return m_root.GetPortingManager(); }
    // The groups the porting manager keeps for the named device profile.
    std::vector<std::string> GroupsOf(const std::string& platform) {
        std::shared_ptr<IPortingManager> porting = Porting();
        std::shared_ptr<IDeviceTypeInfo> previous = porting->GetSelectedDevice();
        porting->SelectDevice(porting->GetDeviceByName(platform.c_str()));
        std::vector<std::string> groups = porting->GetSelectedDeviceGroups();
        porting->SelectDevice(previous);
        return groups;
    }
    std::string SecondPlatform() { return Porting()->GetDevices().at(1)->GetName(); }
};

TEST_F(SettingsTest, TheSettingsNodeHidesItselfInTheEditor) {
    Build({{"Settings", "CProject_Settings", {}}}, {});
    EXPECT_TRUE(Entry("Settings")->IsMarked());
    std::shared_ptr<IHierarchyObject> made = m_project->CreateChild("Fresh", "CProject_Settings");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsMarked());
}

TEST_F(SettingsTest, BindingsApplyInListOrderAndEditingOneReappliesAll) {
    const std::string second = SecondPlatform();
    Build({{"Porting", "CProject_PortingSettings", {}},
           {"Porting/Platform Groups Map", "CHierarchyObject", {}},
           {"Porting/Platform Groups Map/First", "CPlatformGroupBinding", {{"Platform", "windows"}, {"Groups", "a,b"}}},
           {"Porting/Platform Groups Map/Other", "CPlatformGroupBinding", {{"Platform", second}, {"Groups", "o"}}},
           {"Porting/Platform Groups Map_1", "CPlatformGroupBinding", {{"Platform", "windows"}, {"Groups", "c"}}},
           {"Porting/Platform Groups Map_2", "CPlatformGroupBinding", {{"Platform", "Windows"}, {"Groups", "x"}}},
           {"Porting/Platform Groups Mapping", "CPlatformGroupBinding", {{"Platform", "windows"}, {"Groups", "y"}}}},
          {});
    auto porting = std::dynamic_pointer_cast<CProject_PortingSettings>(Entry("Porting"));
    ASSERT_NE(porting, nullptr);
    EXPECT_EQ(porting->GetProfileNames()[0], "windows");
    EXPECT_EQ(porting->GetProfileNames()[1], second);

    // The later binding for windows is the one kept; the unknown "Windows"
    // and the child outside the list change nothing.
    EXPECT_EQ(GroupsOf("windows"), std::vector<std::string>{"c"});
    EXPECT_EQ(GroupsOf(second), std::vector<std::string>{"o"});

    // Editing the first windows binding re-applies all, in order.
    Entry("First")->FindProperty("Groups", "")->SetString("d");
    EXPECT_EQ(GroupsOf("windows"), std::vector<std::string>{"c"});
    Entry("Platform Groups Map_1")->FindProperty("Groups", "")->SetString("e,f");
    EXPECT_EQ(GroupsOf("windows"), (std::vector<std::string>{"e", "f"}));
    Entry("Other")->FindProperty("Platform", "")->SetString("windows");
    EXPECT_EQ(GroupsOf("windows"), (std::vector<std::string>{"e", "f"}));

    // A binding outside every porting-settings node changes nothing.
    std::shared_ptr<IHierarchyObject> loose = m_project->CreateChild("Loose", "CPlatformGroupBinding");
    loose->FindProperty("Platform", "")->SetString("windows");
    loose->FindProperty("Groups", "")->SetString("z");
    EXPECT_EQ(GroupsOf("windows"), (std::vector<std::string>{"e", "f"}));
}

} // namespace ProjectSettingsTest_
} // namespace Orvex
