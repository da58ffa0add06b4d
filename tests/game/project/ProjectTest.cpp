/*
 * Checks how a CProject takes its settings from XML held in memory, and how it behaves without a
 * file system, a display or a renderer. The fixture installs its own CLorq as the engine root and
 * gives it a factory for hierarchies. Load parses a document into a new hierarchy, keeps that
 * hierarchy in the fixture and hands back its root object as a project. The tests that call Load
 * also call Shutdown, before TearDown puts the earlier engine root back.
 */
#include "game/project/Project.h"

#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/rtti/Log.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvex {
namespace ProjectTest_ {

const char* const kProject = R"(<HIERARCHY>
  <OBJECT CLASSNAME="CProject" GUID="21:1:1:1:1:1:1:1:1:1:1" NAME="demo">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">21:1:1:1:1:1:1:1:1:1:2</PROPERTY>
      <PROPERTY NAME="is_ce">0</PROPERTY>
      <PROPERTY NAME="Widescreen Project">1</PROPERTY>
      <PROPERTY NAME="Native Resolution">2</PROPERTY>
      <PROPERTY NAME="Game name">Demo Game</PROPERTY>
    </SCHEMA>
    <OBJECT CLASSNAME="CProject_Hierarchy" GUID="21:1:1:1:1:1:1:1:1:1:2" NAME="Menu">
      <SCHEMA><PROPERTY NAME="Filename">Menu.lorqmap</PROPERTY></SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// A root without files: project documents are read from memory.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document names its classes as text, so the types have to be registered before a
        // hierarchy is loaded.
        CompleteTypeRegistration();
        m_previous = SetEngineRoot(&m_root);
        m_root.SetHierarchyFactory([](bool editor) -> std::shared_ptr<IHierarchy> {
            return std::make_shared<CHierarchy>(editor);
        });
    }
    void TearDown() override { SetEngineRoot(m_previous); }

    // The hierarchy is kept in m_hierarchy so that it outlives this call. The result is null when
    // the root object is not a CProject, which is why callers assert on it first.
    std::shared_ptr<CProject> Load(const char* document)
    {
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_hierarchy->LoadDocumentNode(ParseXML(std::string(document)), true);
        return std::dynamic_pointer_cast<CProject>(m_hierarchy->GetRoot());
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_hierarchy;
};

TEST_F(ProjectTest, TheSettingsComeFromTheProjectFileAndTheDefaultsFromTheClass)
{
    // The class defaults differ from the values in kProject (is_ce true against 0, resolution 1
    // against 2), so the later checks can pass only if the document was read.
    CProject fresh;
    EXPECT_TRUE(fresh.IsCE());
    EXPECT_EQ(fresh.m_nativeResolution, 1u);
    EXPECT_EQ(fresh.GetProjectName(), "UNKNOWN_GAME_NAME");
    EXPECT_FLOAT_EQ(fresh.GetPreferredAspect(), 1.3333334f);  // not a wide-screen project

    std::shared_ptr<CProject> project = Load(kProject);
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(project->IsCE());
    EXPECT_TRUE(project->m_widescreen);
    EXPECT_EQ(project->m_nativeResolution, 2u);
    EXPECT_EQ(project->GetProjectName(), "Demo Game");
    // The setting holds a GUID ending in 2, which is that of the nested "Menu" entry, so locking
    // the reference has to give that child.
    std::shared_ptr<CProject_Hierarchy> entry = project->m_startupHierarchy.lock();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFileName(), "Menu.lorqmap");
    // Without a display the screen does not count as wide.
    EXPECT_FLOAT_EQ(project->GetPreferredAspect(), 1.3333334f);

    EXPECT_EQ(project->GetHierarchy(), m_hierarchy);
    project->Shutdown(false);
    // The project's own hierarchy is let go.
    EXPECT_FALSE(m_hierarchy->HasRoot());
    // The fixture still holds the hierarchy, so null here means that the project dropped its link,
    // not that the hierarchy was destroyed.
    EXPECT_EQ(project->GetHierarchy(), nullptr);
}

TEST_F(ProjectTest, AStartUpHierarchyThatDoesNotLoadLeavesTheProjectRunningWithoutOne)
{
    std::shared_ptr<CProject> project = Load(kProject);
    ASSERT_NE(project, nullptr);
    project->Start();
    {
        ScopedLogCapture log;
        EXPECT_EQ(project->EnterFirstHierarchy(), nullptr);  // no file system, no file
        // The capture covers just the failed entry, so exactly one message has to come from it.
        EXPECT_EQ(log.Count(), 1);
    }
    EXPECT_EQ(project->GetCurrentHierarchy(), nullptr);
    project->Update(0.05);
    project->Update(0.1);
    EXPECT_EQ(project->GetFrameCount(), 2u);
    // Run time is the sum of the steps passed to Update: 0.05 + 0.1 gives 0.15000000000000002 in
    // double arithmetic.
    EXPECT_DOUBLE_EQ(project->GetRunTime(), 0.15000000000000002);
    project->Shutdown(false);
}

TEST_F(ProjectTest, TheFullScreenFlagFollowsOnlyAcceptedSwitches)
{
    CProject project;
    EXPECT_FALSE(project.SwitchDisplayMode());  // no renderer to switch
    project.OnWindowModeSwitched(false);
    EXPECT_FALSE(project.IsFullscreen());
    // The flag toggles on true and keeps its value on false: it goes from false to true here and
    // back to false on the next accepted switch.
    project.OnWindowModeSwitched(true);
    EXPECT_TRUE(project.IsFullscreen());
    project.OnWindowModeSwitched(true);
    EXPECT_FALSE(project.IsFullscreen());
}

} // namespace ProjectTest_
} // namespace Orvex
