// The game-map tests' world: a project whose location entries each have a
// scene hierarchy (empty files, filled by the tests), a map scene with one
// map location per entry, connectors, switchers in the location scenes
// that lead from one location to another, and a hint system whose answers
// come from its table.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/HintSystem.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/GameMap.h"
#include "game/objects/GameMapLocation.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/scenarios/HierarchySwitcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

// A project whose hierarchy table the tests build.
class TMapProject : public CProject {
    ORVEX_CLASS(TMapProject, CProject)
public:
    void BuildTable() { BuildHierarchyTable(); }
};

// Counts its runs by its name (the list it sits in).
class TMapCountAction : public CActionLogic {
    ORVEX_CLASS(TMapCountAction, CActionLogic)
public:
    bool DoAction() override {
        ++Runs()[GetName()];
        return true;
    }
    static std::map<std::string, int>& Runs() {
        static std::map<std::string, int> runs;
        return runs;
    }
};

// A hint system whose answer for a scene comes from its own table (a scene
// the table does not name has no targets), counting the questions; it
// records, for every scene asked about, whether the map probe guard was
// clear and what the map's own hint answer was at that moment.
class TMapHints : public CHintSystem {
    ORVEX_CLASS(TMapHints, CHintSystem)
public:
    bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) override {
        ++m_targetQueries;
        guardDuringQuery.push_back(IsMapProbeGuardSet());
        if (auto map = probeMap.lock())
            offersDuringQuery.push_back(map->OffersHint());
        if (!hierarchy)
            return false;
        for (const auto& [scene, hasTargets] : m_targetTable)
            if (scene.lock() == hierarchy)
                return hasTargets;
        return false;
    }
    // The answer HasHintTargetsIn gives for the scene from now on.
    void SetTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy, bool hasTargets) {
        for (auto& [scene, answer] : m_targetTable) {
            if (scene.lock() == hierarchy) {
                answer = hasTargets;
                return;
            }
        }
        m_targetTable.emplace_back(hierarchy, hasTargets);
    }
    int GetTargetQueryCount() const { return m_targetQueries; }

    std::vector<bool> guardDuringQuery;
    std::vector<bool> offersDuringQuery;
    std::weak_ptr<CGameMap> probeMap;

private:
    std::vector<std::pair<std::weak_ptr<IHierarchy>, bool>> m_targetTable;
    int m_targetQueries = 0;
};

namespace MapTest {

struct SConnector {
    int start;
    int end;
    bool oneWay = false;
    bool locked = false;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        TMapCountAction::Runs().clear();
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_projectScene = NewHierarchy();
        m_project = std::dynamic_pointer_cast<TMapProject>(
            m_projectScene->CreateNamedObject("Project", "TMapProject", m_projectScene->GetRoot()));
        ASSERT_TRUE(m_project);
        m_hints = std::dynamic_pointer_cast<TMapHints>(
            m_projectScene->CreateNamedObject("Hints", "TMapHints", m_projectScene->GetRoot()));
        ASSERT_TRUE(m_hints);
        SetMapProbeGuard(true);
    }
    void TearDown() override {
        for (auto& hierarchy : m_made)
            hierarchy->Unload();
        for (auto& scene : m_scenes)
            if (scene)
                scene->Unload();
        m_made.clear();
        SetEngineRoot(m_previous);
    }
    std::shared_ptr<CHierarchy> NewHierarchy(bool editor = false) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        hierarchy->SetName("scene" + std::to_string(m_made.size()));
        m_made.push_back(hierarchy);
        return hierarchy;
    }
    template <class T>
    static std::shared_ptr<T> Create(CHierarchy& h, const std::string& name, const std::string& cls,
                                     std::shared_ptr<IHierarchyObject> parent = nullptr) {
        auto object = std::dynamic_pointer_cast<T>(h.CreateNamedObject(name, cls, parent ? parent : h.GetRoot()));
        EXPECT_TRUE(object) << cls;
        return object;
    }

    // count location entries with their scenes, the map scene (not yet
    // loaded) with a map and one map location per entry ("n", "g", "l" as
    // normal, grey and locked pictures), and the connectors.
    void Build(int count, const std::vector<SConnector>& connectors = {}, bool editor = false) {
        for (int i = 0; i < count; ++i) {
            auto entry =
                Create<CProject_Location>(*m_projectScene, "Place" + std::to_string(i), "CProject_Location", m_project);
            entry->m_fileName = "place" + std::to_string(i) + ".lorqmap";
            m_entries.push_back(entry);
        }
        m_project->BuildTable();
        for (const auto& entry : m_entries) {
            m_scenes.push_back(m_project->GetHierarchyForEntry(entry));
            ASSERT_TRUE(m_scenes.back());
        }
        m_mapScene = NewHierarchy(editor);
        m_mapScene->SetProject(m_project);
        m_map = Create<CGameMap>(*m_mapScene, "Map", "CGameMap");
        for (int i = 0; i < count; ++i) {
            auto location = Create<CGameMapLocation>(*m_mapScene, "Loc" + std::to_string(i), "CGameMapLocation", m_map);
            location->m_locationReference = m_entries[static_cast<size_t>(i)];
            location->m_normalTexture = "n";
            location->m_greyTexture = "g";
            location->m_lockedTexture = "l";
            m_locations.push_back(location);
        }
        for (size_t i = 0; i < connectors.size(); ++i) {
            auto connector =
                Create<CGameMapConnector>(*m_mapScene, "Link" + std::to_string(i), "CGameMapConnector", m_map);
            connector->m_start = m_locations[static_cast<size_t>(connectors[i].start)];
            connector->m_end = m_locations[static_cast<size_t>(connectors[i].end)];
            connector->m_oneWay = connectors[i].oneWay;
            connector->SetLocked(connectors[i].locked);
            m_connectors.push_back(connector);
        }
    }
    // A ready switcher in the scene of from that leads to to.
    std::shared_ptr<CHierarchySwitcher> Link(int from, int to) {
        CHierarchy& scene = *m_scenes[static_cast<size_t>(from)];
        auto switcher = Create<CHierarchySwitcher>(scene, "To" + std::to_string(to), "CHierarchySwitcher");
        switcher->SetTarget(m_entries[static_cast<size_t>(to)]);
        return switcher;
    }
    // What a load of the map scene does: every object's load step.
    void Load() {
        m_map->OnLoaded();
        for (auto& location : m_locations)
            location->OnLoaded();
        for (auto& connector : m_connectors)
            connector->OnLoaded();
    }
    // Load, then enter the map scene (the locations bind to their scenes).
    void LoadAndEnter() {
        Load();
        m_mapScene->Enter();
    }
    // Leaves the scene the player is in and enters the location's scene.
    void EnterPlace(int index) {
        for (auto& scene : m_scenes)
            scene->Leave();
        m_scenes[static_cast<size_t>(index)]->Enter();
    }
    std::shared_ptr<TMapCountAction> AddAction(const std::shared_ptr<IHierarchyObject>& owner,
                                               const std::string& list) {
        return Create<TMapCountAction>(*m_mapScene, list + "_1", "TMapCountAction", owner);
    }
    static int Runs(const std::string& list) { return TMapCountAction::Runs()[list + "_1"]; }

    CGameMapLocation& Loc(int index) { return *m_locations[static_cast<size_t>(index)]; }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
    std::shared_ptr<CHierarchy> m_projectScene;
    std::shared_ptr<TMapProject> m_project;
    std::shared_ptr<TMapHints> m_hints;
    std::vector<std::shared_ptr<CProject_Location>> m_entries;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
    std::shared_ptr<CHierarchy> m_mapScene;
    std::shared_ptr<CGameMap> m_map;
    std::vector<std::shared_ptr<CGameMapLocation>> m_locations;
    std::vector<std::shared_ptr<CGameMapConnector>> m_connectors;
};

} // namespace MapTest
} // namespace Orvex
