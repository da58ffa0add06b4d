// The map actions on a real map, and the location-group resolved
// indicator over real project scenes with the hint system's table.
#include "GameMapTestSupport.h"

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "game/logic/actions/MapActions.h"
#include "game/objects/HierarchyPointer.h"
#include "game/objects/LocationGroupResolvedIndicator.h"
#include "game/objects/ProgressController.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {
namespace MapTest {
namespace {

using MapActionsTest = Fixture;

TEST_F(MapActionsTest, ControlMapTogglesByTheTargetState) {
    Build(1);
    auto controller = Create<CColorProgressControler>(*m_mapScene, "Fade", "CColorProgressControler");
    controller->m_time = 2.0f;
    m_map->m_progressController = controller;
    auto toggle = Create<CControlMapAction>(*m_mapScene, "Toggle", "CControlMapAction");
    EXPECT_EQ(toggle->m_controlType, CControlMapAction::kToggle);
    EXPECT_TRUE(toggle->GetTypeInfo()->FindField("Control Type", "")->GetFlags() & 0x40);
    LoadAndEnter();
    EXPECT_TRUE(toggle->Fire());
    EXPECT_TRUE(m_map->IsShown());
    m_mapScene->Update(1.0f);
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 0.5f);
    // Toggled again within the animation: hides from where it is.
    EXPECT_TRUE(toggle->Fire());
    EXPECT_FALSE(m_map->IsShown());
    EXPECT_FLOAT_EQ(m_map->GetProgressRate(), -0.5f);
    m_mapScene->Update(0.5f);
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 0.25f);

    toggle->m_instant = true;
    toggle->m_controlType = CControlMapAction::kShow;
    EXPECT_TRUE(toggle->Fire());
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 1.0f);
    toggle->m_controlType = 3;
    EXPECT_TRUE(toggle->Fire());
    EXPECT_TRUE(m_map->IsShown());
    toggle->m_controlType = CControlMapAction::kHide;
    EXPECT_TRUE(toggle->Fire());
    EXPECT_FALSE(m_map->IsShown());
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 0.0f);

    // A hierarchy without a map: nothing, and still success.
    auto elsewhere = Create<CControlMapAction>(*m_scenes[0], "Toggle", "CControlMapAction");
    EXPECT_TRUE(elsewhere->Fire());
    EXPECT_FALSE(m_map->IsShown());
    // Through a map pointer.
    auto pointer = Create<CGameMapPointer>(*m_scenes[0], "Pointer", "CGameMapPointer");
    pointer->m_gameMap = m_map;
    EXPECT_TRUE(elsewhere->Fire());
    EXPECT_TRUE(m_map->IsShown());
}

TEST_F(MapActionsTest, LockingTakesEffectAtTheNextReachabilityPass) {
    Build(3, {{0, 1}, {1, 2}});
    Link(0, 1);
    Link(1, 0);
    Link(1, 2);
    auto refresh = Create<CRefreshMapAction>(*m_mapScene, "Refresh", "CRefreshMapAction");
    refresh->m_map = m_map;
    auto lock = Create<CLockMapElementsAction>(*m_mapScene, "Lock", "CLockMapElementsAction");
    auto plain = Create<CHierarchyObject>(*m_mapScene, "Plain", "CHierarchyObject");
    lock->m_targets = {reference_ptr<CHierarchyObject>(m_locations[1]), reference_ptr<CHierarchyObject>(plain),
                       reference_ptr<CHierarchyObject>()};
    LoadAndEnter();
    EnterPlace(0);
    ASSERT_TRUE(Loc(1).m_reachable);
    EXPECT_TRUE(lock->Fire());
    EXPECT_TRUE(Loc(1).IsLocked());
    // Nothing changes until the next pass.
    EXPECT_TRUE(Loc(1).m_reachable);
    EXPECT_EQ(Loc(1).GetTextureName(), "g");
    EXPECT_TRUE(refresh->Fire());
    EXPECT_FALSE(Loc(1).m_reachable);
    EXPECT_EQ(Loc(1).GetTextureName(), "l");
    // A locked location cannot be travelled to.
    m_map->m_clickActionType = CGameMap::kClickRunActions;
    AddAction(m_locations[1], "OnLocationClicked");
    Loc(1).m_visited = true;
    Loc(1).OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_EQ(Runs("OnLocationClicked"), 0);
    // Unlocking lets the next pass make it reachable again.
    lock->m_lock = false;
    EXPECT_TRUE(lock->Fire());
    EXPECT_FALSE(Loc(1).IsLocked());
    EXPECT_FALSE(Loc(1).m_reachable);
    refresh->Fire();
    EXPECT_TRUE(Loc(1).m_reachable);
    // Connectors lock too.
    lock->m_targets = {reference_ptr<CHierarchyObject>(m_connectors[0])};
    lock->m_lock = true;
    lock->Fire();
    EXPECT_TRUE(m_connectors[0]->IsLocked());
    refresh->Fire();
    EXPECT_FALSE(Loc(1).m_reachable);
    // A refresh action without a map does nothing and succeeds.
    refresh->m_map = reference_ptr<CHierarchyObject>();
    EXPECT_TRUE(refresh->Fire());
}

TEST_F(MapActionsTest, MarkAsVisitedSetsTheFlagsUntilTheNextPass) {
    Build(3, {{0, 1}});
    Link(0, 1);
    auto mark = Create<CMarkAsVisitedAction>(*m_mapScene, "Mark", "CMarkAsVisitedAction");
    mark->m_targets = {reference_ptr<CHierarchyObject>(m_locations[2]),
                       reference_ptr<CHierarchyObject>(m_connectors[0])};
    LoadAndEnter();
    EnterPlace(0);
    Loc(2).SetLocked(true);
    EXPECT_TRUE(mark->Fire());
    EXPECT_TRUE(Loc(2).m_visited);
    EXPECT_TRUE(Loc(2).m_reachable);
    EXPECT_TRUE(Loc(2).m_revealed);
    EXPECT_TRUE(Loc(2).IsVisibleFlagSet());
    // The current location stays.
    EXPECT_TRUE(Loc(0).IsCurrent());
    EXPECT_FALSE(Loc(2).IsCurrent());
    m_map->RefreshMap();
    EXPECT_FALSE(Loc(2).m_reachable);
    EXPECT_TRUE(Loc(2).m_visited);
}

TEST_F(MapActionsTest, EnableMapElementsGoesThroughTheMap) {
    Build(3, {{0, 1}});
    auto group = Create<CHierarchyObject>(*m_mapScene, "Group", "CHierarchyObject", m_map);
    auto inner = Create<CGameMapLocation>(*m_mapScene, "Inner", "CGameMapLocation", group);
    auto enable = Create<CEnableMapElementsAction>(*m_mapScene, "Enable", "CEnableMapElementsAction");
    // Registered as flag bits: "Enable" on, "Mark As Visited" off.
    EXPECT_TRUE(enable->GetEnable());
    EXPECT_FALSE(enable->GetMarkAsVisited());
    EXPECT_TRUE(enable->GetTypeInfo()->FindField("Enable", ""));
    EXPECT_TRUE(enable->GetTypeInfo()->FindField("Mark As Visited", ""));
    LoadAndEnter();
    inner->OnLoaded();
    enable->m_map = m_map;

    // The defaults reveal and show a location, leaving visited and reachable.
    Loc(2).m_reachable = true;
    enable->m_mapObjects = m_locations[2];
    EXPECT_TRUE(enable->Fire());
    EXPECT_TRUE(Loc(2).m_revealed);
    EXPECT_TRUE(Loc(2).IsVisibleFlagSet());
    EXPECT_FALSE(Loc(2).m_visited);
    EXPECT_TRUE(Loc(2).m_reachable);

    // Disabling a visited location keeps it visited, takes reach and
    // reveal, and hides it.
    Loc(2).m_visited = true;
    enable->SetEnable(false);
    EXPECT_TRUE(enable->Fire());
    EXPECT_TRUE(Loc(2).m_visited);
    EXPECT_FALSE(Loc(2).m_reachable);
    EXPECT_FALSE(Loc(2).m_revealed);
    EXPECT_FALSE(Loc(2).IsVisibleFlagSet());

    // Enabled and marked visited, through a group object.
    enable->SetEnable(true);
    enable->SetMarkAsVisited(true);
    enable->m_mapObjects = group;
    EXPECT_TRUE(enable->Fire());
    EXPECT_TRUE(inner->m_visited);
    EXPECT_TRUE(inner->m_reachable);
    EXPECT_TRUE(inner->m_revealed);
    EXPECT_TRUE(inner->IsVisibleFlagSet());

    // A connector follows the map's "Auto Show Connections".
    enable->SetMarkAsVisited(false);
    enable->m_mapObjects = m_connectors[0];
    EXPECT_TRUE(enable->Fire());
    EXPECT_TRUE(m_connectors[0]->IsVisibleFlagSet());
    m_map->m_autoShowConnections = false;
    EXPECT_TRUE(enable->Fire());
    EXPECT_FALSE(m_connectors[0]->IsVisibleFlagSet());

    // No element: nothing, and success.
    enable->m_mapObjects = reference_ptr<CHierarchyObject>();
    EXPECT_TRUE(enable->Fire());
}

TEST_F(MapActionsTest, EnableMapElementsWithoutAMapChangesNothing) {
    Build(2);
    auto plain = Create<CHierarchyObject>(*m_mapScene, "Plain", "CHierarchyObject");
    auto enable = Create<CEnableMapElementsAction>(*m_mapScene, "Enable", "CEnableMapElementsAction");
    LoadAndEnter();
    enable->SetMarkAsVisited(true);
    enable->m_mapObjects = m_locations[1];
    // Empty, naming another class (here a map location), or gone.
    const std::vector<reference_ptr<CHierarchyObject>> maps = {reference_ptr<CHierarchyObject>(),
                                                               reference_ptr<CHierarchyObject>(plain),
                                                               reference_ptr<CHierarchyObject>(m_locations[0])};
    for (const reference_ptr<CHierarchyObject>& map : maps) {
        enable->m_map = map;
        EXPECT_TRUE(enable->Fire());
        EXPECT_FALSE(Loc(1).m_revealed);
        EXPECT_FALSE(Loc(1).m_visited);
    }
    enable->m_map = m_map;
    m_mapScene->DeleteObject(m_map);
    EXPECT_TRUE(enable->Fire());
    EXPECT_FALSE(Loc(1).m_visited);
}

// --- the location-group indicator --------------------------------------------------------------------

class IndicatorTest : public Fixture {
protected:
    // Scenes 0..count-1, the indicator in scene 0 with groups of scene
    // indices (-1: a pointer that names nothing; -2: a child that is no
    // pointer; -3: an entry whose scene is not loaded).
    std::shared_ptr<CLocationGroupResolvedIndicator> MakeIndicator(int count,
                                                                   const std::vector<std::vector<int>>& groups) {
        Build(count);
        auto indicator =
            Create<CLocationGroupResolvedIndicator>(*m_scenes[0], "Indicator", "CLocationGroupResolvedIndicator");
        int made = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            auto group =
                Create<CHierarchyObject>(*m_scenes[0], "Group" + std::to_string(g), "CHierarchyObject", indicator);
            for (int index : groups[g]) {
                const std::string name = "P" + std::to_string(made++);
                if (index == -2) {
                    Create<CHierarchyObject>(*m_scenes[0], name, "CHierarchyObject", group);
                    continue;
                }
                auto pointer = Create<CHierarchyPointer>(*m_scenes[0], name, "CHierarchyPointer", group);
                if (index >= 0)
                    pointer->m_target = m_entries[static_cast<size_t>(index)];
                if (index == -3)
                    pointer->m_target =
                        Create<CProject_Location>(*m_projectScene, "Unloaded" + name, "CProject_Location", m_project);
            }
        }
        AddAction(indicator, "OnActionsFound");
        AddAction(indicator, "OnNoActionsFound");
        indicator->OnLoaded();
        return indicator;
    }
};

TEST_F(IndicatorTest, GroupsComeFromTheChildren) {
    auto indicator = MakeIndicator(2, {{0, -2, 1}, {}, {-1}});
    // The two action lists' entries are children too: each opens a group.
    ASSERT_EQ(indicator->GetGroups().size(), 5u);
    EXPECT_EQ(indicator->GetGroups()[0].size(), 2u);
    EXPECT_TRUE(indicator->GetGroups()[1].empty());
    EXPECT_EQ(indicator->GetGroups()[2].size(), 1u);
    EXPECT_TRUE(indicator->m_indicate);
    EXPECT_TRUE(indicator->GetTypeInfo()->FindField("indicate", "")->GetFlags() & FIELDFLAG_MARKED);
}

TEST_F(IndicatorTest, FirstCheckRunsInTheFirstUpdateAndEventsOnlyOnChange) {
    auto indicator = MakeIndicator(3, {{1, 0, 2}});
    m_hints->SetTargetsIn(m_scenes[2], true);
    m_scenes[0]->Update(0.01f);
    EXPECT_FALSE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnActionsFound"), 1);
    // Within the second nothing is asked again, however the scenes change.
    const int queries = m_hints->GetTargetQueryCount();
    m_hints->SetTargetsIn(m_scenes[2], false);
    m_scenes[0]->Update(0.5f);
    EXPECT_EQ(m_hints->GetTargetQueryCount(), queries);
    EXPECT_FALSE(indicator->m_indicate);
    m_scenes[0]->Update(0.6f);
    EXPECT_TRUE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnNoActionsFound"), 1);
    // Nothing left, nothing changed: no event.
    m_scenes[0]->Update(1.1f);
    EXPECT_EQ(Runs("OnNoActionsFound"), 1);
    EXPECT_EQ(Runs("OnActionsFound"), 1);
}

TEST_F(IndicatorTest, OnlyTheFirstGroupNamingTheSceneIsProbed) {
    auto indicator = MakeIndicator(3, {{1, 0}, {0, 2}});
    m_hints->SetTargetsIn(m_scenes[2], true);
    m_scenes[0]->Update(0.01f);
    EXPECT_TRUE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnActionsFound"), 0);
    m_hints->SetTargetsIn(m_scenes[1], true);
    m_scenes[0]->Update(1.01f);
    EXPECT_FALSE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnActionsFound"), 1);
}

// A scene that no group names is not known to be done: the indicator
// never says it is resolved there, and asks the hint system nothing.
TEST_F(IndicatorTest, SceneInNoGroupIsNeverCalledResolved) {
    auto indicator = MakeIndicator(3, {{1, 2}, {-1}});
    ASSERT_TRUE(indicator->m_indicate);
    m_scenes[0]->Update(0.01f);
    EXPECT_FALSE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnActionsFound"), 1);
    m_scenes[0]->Update(1.01f);
    m_scenes[0]->Update(1.01f);
    EXPECT_FALSE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnActionsFound"), 1);
    EXPECT_EQ(Runs("OnNoActionsFound"), 0);
    EXPECT_EQ(m_hints->GetTargetQueryCount(), 0);
}

TEST_F(IndicatorTest, UnloadedScenesCountAsResolved) {
    auto indicator = MakeIndicator(1, {{-3, 0, -3}});
    m_scenes[0]->Update(0.01f);
    EXPECT_TRUE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnActionsFound"), 0);
    // Only the loaded scene was asked.
    EXPECT_EQ(m_hints->GetTargetQueryCount(), 1);
}

TEST_F(IndicatorTest, WithoutProjectOrHintSystemNothingHappens) {
    auto indicator = MakeIndicator(2, {{0, 1}});
    m_hints->SetTargetsIn(m_scenes[1], true);
    m_scenes[0]->SetProject(nullptr);
    m_scenes[0]->Update(5.0f);
    EXPECT_TRUE(indicator->m_indicate);
    m_scenes[0]->SetProject(m_project);
    IHintSystem::SetInstance(nullptr);
    m_scenes[0]->Update(0.01f);
    EXPECT_TRUE(indicator->m_indicate);
    EXPECT_EQ(Runs("OnActionsFound"), 0);
}

TEST_F(IndicatorTest, IndicateSurvivesSaveAndReload) {
    auto indicator = MakeIndicator(2, {{0, 1}});
    indicator->m_indicate = false;
    std::vector<uint8_t> bytes;
    m_scenes[0]->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    auto loaded = NewHierarchy();
    loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
    auto again = RttiCast<CLocationGroupResolvedIndicator>(loaded->FindObject("Indicator"));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->m_indicate);
    // Its groups were rebuilt by the load.
    ASSERT_FALSE(again->GetGroups().empty());
    EXPECT_EQ(again->GetGroups()[0].size(), 2u);
}

} // namespace
} // namespace MapTest
} // namespace Orvex
