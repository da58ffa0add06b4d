// The hint target search through a real hint system, inventory, zoom
// contents and switchers, hidden-object round and game map in one hierarchy.
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hints/HintRandom.h"
#include "game/hints/HintSystem.h"
#include "game/hints/PAHintLogic.h"
#include "HintTestClasses.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/GameMap.h"
#include "game/objects/GameMapLocation.h"
#include "game/objects/GameObject.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "game/zoom/LocationSwitcher.h"
#include "game/zoom/MinigameSwitcher.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomSwitcher.h"
#include "minigames/framework/IMinigame.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// Make and MakeIn ask for classes by string, so the names spelled in the tests have to match the
// ones registered here.
ORVEX_REGISTER_CLASS(THintCountAction, 0) {}
ORVEX_REGISTER_CLASS(THintProbeTarget, 0) {}
ORVEX_REGISTER_CLASS(THintMinigame, 0) {}

// A project whose hierarchy table the walk tests build.
class THintProject : public CProject {
    ORVEX_CLASS(THintProject, CProject)
public:
    // Forwards to the inherited BuildHierarchyTable. HintWalk::SetUp calls it once all its
    // locations hang under the project and before it asks for their hierarchies.
    void BuildTable() { BuildHierarchyTable(); }
};
ORVEX_REGISTER_CLASS(THintProject, 0) {}

namespace HintSearchTest_ {

// A zoom scene with a content open, answered ahead of the registry.
class TOpenZoom : public IZoomScene {
public:
    // The answer is constant, so making this scene active is enough for the search to see an open
    // zoom; no zoom content has to be built or shown.
    bool IsContentOpen() const override { return true; }
};

// Gives each test its own engine root, hierarchy, hint system and inventory. The engine root,
// active zoom scene and hint seed live outside the fixture, so SetUp saves the root and the seed
// and TearDown puts them back. HintWalk builds on the same pair of calls.
class HintSearch : public ::testing::Test {
public:
    // The order matters: types are registered before objects are created by class name, the
    // hierarchy factory is set before CreateHierarchy uses it, and m_root is installed as engine
    // root before the hierarchy and its objects come to life.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        THintCountAction::Runs() = 0;
        m_seed = GetHintRandomSeed();
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // The replaced root is kept because m_root is a member of the fixture and dies with it;
        // TearDown has to reinstall the old pointer before that.
        m_previous = SetEngineRoot(&m_root);
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        ASSERT_TRUE(m_hierarchy);
        m_hints = Make<CHintSystem>("CHintSystem", "Hints");
        m_inventory = Make<CInventory>("CInventory", "Inventory");
        // The search tests read the held item through m_inventory, so the object made here has to
        // be the one GetInstance hands out.
        ASSERT_EQ(CInventory::GetInstance(), m_inventory);
        SetMapProbeGuard(true);
    }
    // Releases the fixture's own pointers first, then unloads the hierarchy while m_root is still
    // the engine root, and swaps the root back last. The table test also calls this between cases,
    // so it has to leave the fixture ready for another SetUp.
    void TearDown() override {
        IZoomScene::SetActive(nullptr);
        m_zoom.reset();
        SetHintRandomSeeded(false);
        SetHintRandomSeed(m_seed);
        m_hints.reset();
        m_inventory.reset();
        m_hierarchy->Unload();
        SetEngineRoot(m_previous);
    }

    // Creates the object by class name and casts it to T; a null parent means the root of
    // m_hierarchy. A fatal ASSERT cannot be used in a function that returns a value, so a wrong
    // name or type is reported by EXPECT and null is returned.
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto object = std::dynamic_pointer_cast<T>(
            m_hierarchy->CreateNamedObject(name, className, parent ? parent : m_hierarchy->GetRoot()));
        EXPECT_TRUE(object) << className << " " << name;
        return object;
    }
    std::shared_ptr<THintProbeTarget> Probe(const std::string& name,
                                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return Make<THintProbeTarget>("THintProbeTarget", name, parent);
    }
    // A closed close-up (hidden) under the root.
    std::shared_ptr<CZoomContent> Content(const std::string& name) {
        auto content = Make<CZoomContent>("CZoomContent", name);
        content->SetVisible(false);
        return content;
    }
    std::shared_ptr<CZoomSwitcher> Switcher(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent,
                                            const std::shared_ptr<CZoomContent>& target) {
        auto switcher = Make<CZoomSwitcher>("CZoomSwitcher", name, parent);
        switcher->m_target = target;
        return switcher;
    }
    // Both settings go through the named properties. The pair decides how the search may treat the
    // item: the cases below offer an item in the scene once as not collectable, which is proposed,
    // and once as collectable, which is not.
    std::shared_ptr<CItem> Item(const std::string& name, bool collectable, int32_t state) {
        auto item = Make<CItem>("CItem", name);
        EXPECT_TRUE(item->FindProperty("Collectable", "")->SetBool(collectable));
        EXPECT_TRUE(item->FindProperty("Object state", "")->SetInt(state));
        return item;
    }

    // Keeps the order of the records: the final target is at the front and the step to take first
    // is at the back. A click behind a zoom switcher therefore reads as click, then switcher.
    static std::vector<int32_t> Kinds(const CHintSystem::HintList& list) {
        std::vector<int32_t> kinds;
        for (const auto& record : list)
            kinds.push_back(record->kind);
        return kinds;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    int32_t m_seed = 0;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CHintSystem> m_hints;
    std::shared_ptr<CInventory> m_inventory;
    std::shared_ptr<TOpenZoom> m_zoom;
};

// Each case builds its scene; the search from the hierarchy's root (no
// shuffle) must give those kinds, then the case checks what it names.
TEST_F(HintSearch, TheStepsFindTheirTargetsInOrder) {
    // The build function fills a fresh scene and returns the check for it. The check captures the
    // objects it compares by value, as shared pointers, so they outlive the build call.
    struct Case {
        const char* name;
        std::function<std::function<void(const CHintSystem::HintList&)>(HintSearch&)> build;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {
        {"an unfound round in progress comes before a click",
         [](HintSearch& t) {
             auto round = t.Make<CHOInstance>("CHOInstance", "Round");
             EXPECT_TRUE(round->FindProperty("LaunchOnEnter", "")->SetBool(true));
             round->SetNoInput(true); // not ready: no item is picked
             t.Probe("Clickable")->clickable = true;
             return [round](const CHintSystem::HintList& found) {
                 EXPECT_EQ(found.back()->round, round);
                 EXPECT_EQ(found.back()->hiddenItem, nullptr);
             };
         },
         {HINT_KIND_FIND_HIDDEN_OBJECT}},
        {"a ready round without an unfound item lets the other steps run",
         [](HintSearch& t) {
             // Unlike the case before, input is left alone, so the round counts as ready. It holds
             // no item to find, and the search must pass over it instead of stopping there.
             auto round = t.Make<CHOInstance>("CHOInstance", "Round");
             EXPECT_TRUE(round->FindProperty("LaunchOnEnter", "")->SetBool(true));
             auto clickable = t.Probe("Clickable");
             clickable->clickable = true;
             return [clickable](const CHintSystem::HintList& found) { EXPECT_EQ(found.back()->target, clickable); };
         },
         {HINT_KIND_CLICK_OBJECT}},
        {"a playable mini-game ranks above a click; one that cannot be played does not",
         [](HintSearch& t) {
             // The clickable object is made first, so scene order alone would favour it; the
             // mini-game has to win by the rank of its step. The closed game likewise precedes the
             // open one and must be skipped.
             t.Probe("Clickable")->clickable = true;
             auto closed = t.Make<THintMinigame>("THintMinigame", "Closed");
             closed->interactive = false;
             auto open = t.Make<THintMinigame>("THintMinigame", "Open");
             return [open](const CHintSystem::HintList& found) { EXPECT_EQ(found.back()->minigame, open); };
         },
         {HINT_KIND_PLAY_MINIGAME}},
        {"a click found by probing the element's actions runs no action body",
         [](HintSearch& t) {
             // The idle object comes first in the scene and offers nothing, so the search must
             // move on to the lamp. The lamp is a real active element whose action counts its
             // runs; the count is reset in SetUp and has to stay at zero.
             t.Probe("Idle");
             auto lamp = t.Make<CActiveElement>("CActiveElement", "Lamp");
             t.Make<THintCountAction>("THintCountAction", "OnUse_Count", lamp);
             return [lamp](const CHintSystem::HintList& found) {
                 EXPECT_EQ(found.back()->target, lamp);
                 EXPECT_EQ(THintCountAction::Runs(), 0);
             };
         },
         {HINT_KIND_CLICK_OBJECT}},
        {"an item offered by the scene is tried as the held item and the held item comes back",
         [](HintSearch& t) {
             // The player's hand holds another item from the start. The door accepts only the key,
             // so a match needs the key to stand in as the selected item for a moment, and the
             // selection read afterwards must again be the held one.
             auto held = t.Item("Held", true, ITEMSTATE_HELD);
             auto key = t.Item("Key", false, ITEMSTATE_IN_SCENE);
             auto door = t.Probe("Door");
             door->wanted = key;
             door->offered = {key};
             t.m_inventory->SetSelectedItem(held);
             return [held, key, door, &t](const CHintSystem::HintList& found) {
                 EXPECT_EQ(found.back()->item, key);
                 EXPECT_EQ(found.back()->target, door);
                 EXPECT_EQ(t.m_inventory->GetSelectedItem(), held);
             };
         },
         {HINT_KIND_USE_ITEM}},
        {"a collectable item that is not in its slot is never proposed; the pick-up follows",
         [](HintSearch& t) {
             // The same door and key as in the case before, but the key is collectable and still
             // in the scene. The door must never see it as held, so heldSeen stays empty and the
             // search falls through to the pick-up step.
             auto key = t.Item("Key", true, ITEMSTATE_IN_SCENE);
             auto door = t.Probe("Door");
             door->wanted = key;
             door->offered = {key};
             door->queried = true;
             return [door, &t](const CHintSystem::HintList& found) {
                 EXPECT_TRUE(door->heldSeen.empty());
                 EXPECT_EQ(found.back()->queried, door);
                 EXPECT_EQ(t.m_inventory->GetSelectedItem(), nullptr) << "the empty hand is restored too";
             };
         },
         {HINT_KIND_PICK_UP_ITEM}},
        {"a target two switcher steps away is reported through the switcher that starts the path",
         [](HintSearch& t) {
             // The path runs ToFirst, First, ToSecond, Second, Far. Two switchers are crossed but
             // only two records come out: the click on Far and the first switcher. ToSecond is not
             // reported, as the player cannot reach it yet.
             auto first = t.Content("First");
             auto second = t.Content("Second");
             auto start = t.Switcher("ToFirst", nullptr, first);
             t.Switcher("ToSecond", first, second);
             auto far = t.Probe("Far", second);
             far->clickable = true;
             return [start, far](const CHintSystem::HintList& found) {
                 EXPECT_EQ(found.front()->target, far);
                 EXPECT_EQ(found.back()->zoomSwitcher, start);
             };
         },
         {HINT_KIND_CLICK_OBJECT, HINT_KIND_TAKE_ZOOM_SWITCHER}},
        {"two switchers leading to each other end the walk with nothing",
         [](HintSearch& t) {
             // After ToFirst the walk could go First, Second, First without end. It has to stop at
             // content it has already visited, and since nothing there can be done, the result is
             // empty and the check is not called.
             auto first = t.Content("First");
             auto second = t.Content("Second");
             t.Switcher("ToFirst", nullptr, first);
             t.Switcher("ToSecond", first, second);
             t.Switcher("Back", second, first);
             return [](const CHintSystem::HintList&) {};
         },
         {}},
        {"the map comes last, after the switchers",
         [](HintSearch& t) {
             // The map is created before the switcher, so its later rank comes from the order of
             // the steps and not from its place in the scene.
             t.Make<CGameMap>("CGameMap", "Map");
             auto content = t.Content("Content");
             t.Switcher("ToContent", nullptr, content);
             t.Probe("Inside", content)->clickable = true;
             return [](const CHintSystem::HintList&) {};
         },
         {HINT_KIND_CLICK_OBJECT, HINT_KIND_TAKE_ZOOM_SWITCHER}},
        {"with nothing else the map is opened",
         [](HintSearch& t) {
             auto map = t.Make<CGameMap>("CGameMap", "Map");
             return [map](const CHintSystem::HintList& found) { EXPECT_EQ(found.back()->map, map); };
         },
         {HINT_KIND_OPEN_MAP}},
        {"an open zoom is closed before the map is opened",
         [](HintSearch& t) {
             t.Make<CGameMap>("CGameMap", "Map");
             t.m_zoom = std::make_shared<TOpenZoom>();
             IZoomScene::SetActive(t.m_zoom);
             return [](const CHintSystem::HintList&) {};
         },
         {HINT_KIND_CLOSE_ZOOM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so each case first drops the current
        // scene and builds a new one. The last case's scene is left for the framework's own
        // TearDown.
        TearDown();
        SetUp();
        auto check = c.build(*this);
        CHintSystem::HintList found;
        const bool any = m_hints->FindHintTargetsHere(found);
        EXPECT_EQ(any, !c.kinds.empty());
        EXPECT_EQ(Kinds(found), c.kinds);
        // The checks read found.back(), which is not valid on an empty list.
        if (any)
            check(found);
        // The search leaves no trace: probe mode off, nothing left behind.
        EXPECT_FALSE(CActionLogic::IsProbeMode());
        EXPECT_TRUE(m_hints->GetSearchEngine()->GetResults().empty());
    }
}

TEST_F(HintSearch, TheSceneQueryNeverAsksToCloseTheZoomAndFindsNothingOnceTheHintSystemHasLeft) {
    auto zoom = std::make_shared<TOpenZoom>();
    IZoomScene::SetActive(zoom);
    CHintSystem::HintList found;
    EXPECT_TRUE(m_hints->FindHintTargetsHere(found));
    EXPECT_EQ(Kinds(found), std::vector<int32_t>{HINT_KIND_CLOSE_ZOOM});
    // The player's hint above reports closing the zoom, yet the same scene counts as having no
    // targets here. Once a clickable object is added the answer turns true, although the zoom is
    // still open.
    EXPECT_FALSE(m_hints->HasHintTargetsIn(m_hierarchy)) << "the open zoom is no target of a scene";
    EXPECT_FALSE(m_hints->HasHintTargetsIn(nullptr));
    Probe("Clickable")->clickable = true;
    EXPECT_TRUE(m_hints->HasHintTargetsIn(m_hierarchy));
    // The scene query must not leave the engine in its probe-only state, or later searches for the
    // player would be affected.
    EXPECT_FALSE(m_hints->GetSearchEngine()->IsProbeOnly());

    // Gone from its hierarchy, the hint system finds nothing.
    m_hierarchy->DeleteObject(m_hints);
    EXPECT_EQ(m_hints->GetSearchEngine(), nullptr);
    EXPECT_FALSE(m_hints->HasHintTargetsIn(m_hierarchy));
    EXPECT_FALSE(m_hints->FindHintTargetsHere(found));
    EXPECT_FALSE(m_hints->FindHintTargetsSeeded(found));
}

TEST_F(HintSearch, WithoutAnInventoryTheHeldItemAndTheInventoryAreSkipped) {
    auto key = Item("Key", false, ITEMSTATE_IN_SCENE);
    auto door = Probe("Door");
    door->wanted = key;
    door->offered = {key};
    door->queried = true;
    m_hierarchy->DeleteObject(m_inventory);
    // The fixture's pointer would keep the inventory alive after it leaves the hierarchy, so it is
    // dropped too; the assertion confirms that no instance remains. With an inventory this door
    // would give a use-item hint.
    m_inventory.reset();
    ASSERT_EQ(CInventory::GetInstance(), nullptr);
    CHintSystem::HintList found;
    ASSERT_TRUE(m_hints->FindHintTargetsHere(found));
    EXPECT_EQ(Kinds(found), std::vector<int32_t>{HINT_KIND_PICK_UP_ITEM});
    EXPECT_TRUE(door->heldSeen.empty());
}

TEST_F(HintSearch, OneSeedGivesOneTargetAndWithoutShuffleTheSceneOrderDecides) {
    std::vector<std::shared_ptr<THintProbeTarget>> objects;
    for (int i = 0; i < 12; ++i) {
        objects.push_back(Probe("Object" + std::to_string(i)));
        objects.back()->clickable = true;
    }
    // Sets the seed anew for each search, so a pick depends on the seed and not on earlier
    // searches. Seeded mode must be off again when the search returns.
    auto seeded = [&](int32_t seed) {
        SetHintRandomSeed(seed);
        CHintSystem::HintList found;
        EXPECT_TRUE(m_hints->FindHintTargetsSeeded(found));
        EXPECT_FALSE(IsHintRandomSeeded());
        return found.empty() ? nullptr : found.back()->target;
    };
    std::vector<std::shared_ptr<CGameObject>> picks;
    for (int32_t seed : {7, 7, 1234, 1234, 32000})
        picks.push_back(seeded(seed));
    // Picks 0 and 1 share seed 7, picks 2 and 3 share seed 1234. The fifth seed is only required
    // to find something.
    EXPECT_EQ(picks[0], picks[1]);
    EXPECT_EQ(picks[2], picks[3]);
    std::vector<std::shared_ptr<CGameObject>> more;
    for (int32_t seed = 0; seed < 20; ++seed)
        more.push_back(seeded(seed));
    EXPECT_GT(std::count_if(more.begin(), more.end(), [&](const auto& pick) { return pick != more[0]; }), 0)
        << "different seeds shuffle differently";

    // Runs after all the seeded searches, so a leftover generator state would show here. Without
    // shuffle each search must give Object0, the first one created.
    for (int i = 0; i < 3; ++i) {
        CHintSystem::HintList found;
        ASSERT_TRUE(m_hints->FindHintTargetsHere(found));
        EXPECT_EQ(found.back()->target, objects.front());
    }
}

TEST_F(HintSearch, TheFastForwardGetsTheRecordsAsActions) {
    auto key = Item("Key", false, ITEMSTATE_IN_SCENE);
    auto content = Content("Content");
    auto start = Switcher("ToContent", nullptr, content);
    auto door = Probe("Door", content);
    door->wanted = key;
    door->offered = {key};
    std::vector<SHintAction> actions;
    // The actions keep the order of the records, target first. For an item use, the door goes into
    // object and the key into item; for a switcher step, object is the switcher itself.
    m_hints->CollectNextActions(actions);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, HINT_KIND_USE_ITEM);
    EXPECT_EQ(actions[0].object, door);
    EXPECT_EQ(actions[0].item, key);
    EXPECT_EQ(actions[1].kind, HINT_KIND_TAKE_ZOOM_SWITCHER);
    EXPECT_EQ(actions[1].object, std::static_pointer_cast<IHierarchyObject>(start));
}

// Three loaded locations of a project; the hint system lives in the
// project's own scene.
class HintWalk : public HintSearch {
public:
    // The base SetUp comes first because the project is created in its hierarchy. The entries must
    // exist under the project before the table is built, and the scenes are fetched from that
    // table by entry.
    void SetUp() override {
        HintSearch::SetUp();
        m_project = Make<THintProject>("THintProject", "Project");
        for (int i = 0; i < 3; ++i) {
            auto entry = Make<CProject_Location>("CProject_Location", "Place" + std::to_string(i), m_project);
            entry->m_fileName = "place" + std::to_string(i) + ".lorqmap";
            m_entries.push_back(entry);
        }
        m_project->BuildTable();
        for (const auto& entry : m_entries) {
            m_scenes.push_back(m_project->GetHierarchyForEntry(entry));
            ASSERT_TRUE(m_scenes.back());
        }
    }
    // The location scenes are unloaded while the project's hierarchy and the test's engine root
    // still exist; the base TearDown then removes both.
    void TearDown() override {
        for (const auto& scene : m_scenes)
            scene->Unload();
        m_scenes.clear();
        m_entries.clear();
        m_project.reset();
        HintSearch::TearDown();
    }
    // Make always creates in the project's own hierarchy; this one creates under the root of the
    // location scene with the given index, 0 to 2.
    template <class T>
    std::shared_ptr<T> MakeIn(int scene, const std::string& className, const std::string& name) {
        CHierarchy& hierarchy = *m_scenes[static_cast<size_t>(scene)];
        auto object = std::dynamic_pointer_cast<T>(hierarchy.CreateNamedObject(name, className, hierarchy.GetRoot()));
        EXPECT_TRUE(object) << className << " " << name;
        return object;
    }
    // Puts a switcher in one scene that leads to another scene's project entry. Way(0, 1,
    // "CLocationSwitcher") makes "CLocationSwitcher1" in scene 0.
    std::shared_ptr<CHierarchySwitcher> Way(int from, int to, const std::string& className) {
        auto switcher = MakeIn<CHierarchySwitcher>(from, className, className + std::to_string(to));
        switcher->SetTarget(m_entries[static_cast<size_t>(to)]);
        return switcher;
    }
    // Starts at the root of the given location rather than in the scene where the hint system
    // lives. The list is emptied first so that one list can serve several searches.
    bool SearchFrom(int scene, CHintSystem::HintList& found) {
        found.clear();
        return m_hints->FindHintTargets(SceneCast<CHierarchyObject>(m_scenes[static_cast<size_t>(scene)]->GetRoot()),
                                        found, true, false);
    }

    std::shared_ptr<THintProject> m_project;
    std::vector<std::shared_ptr<CProject_Location>> m_entries;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
};

TEST_F(HintWalk, TheSceneQueryFollowsNoSwitcherOfTheDiaryMapButThePlayersHintDoes) {
    auto location = Way(0, 1, "CLocationSwitcher");
    // Without this precondition the false answer of the scene query below would say nothing about
    // diary map switchers.
    ASSERT_TRUE(location->IsOnDiaryMap());
    MakeIn<THintProbeTarget>(1, "THintProbeTarget", "Target")->clickable = true;
    EXPECT_FALSE(m_hints->HasHintTargetsIn(m_scenes[0]));
    CHintSystem::HintList found;
    ASSERT_TRUE(SearchFrom(0, found));
    EXPECT_EQ(Kinds(found), (std::vector<int32_t>{HINT_KIND_CLICK_OBJECT, HINT_KIND_TAKE_HIERARCHY_SWITCHER}));
    EXPECT_EQ(found.back()->hierarchySwitcher, location);

    // A mini-game switcher is followed by both.
    auto minigame = Way(0, 2, "CMinigameSwitcher");
    MakeIn<THintProbeTarget>(2, "THintProbeTarget", "Board")->clickable = true;
    EXPECT_TRUE(m_hints->HasHintTargetsIn(m_scenes[0]));
    ASSERT_TRUE(SearchFrom(0, found));
    EXPECT_EQ(found.back()->hierarchySwitcher, location) << "among the others, the order of the scene decides";
    // Hiding the location switcher takes it out of the search, which leaves the mini-game switcher
    // as the only way to a target.
    location->SetVisible(false);
    ASSERT_TRUE(SearchFrom(0, found));
    EXPECT_EQ(found.back()->kind, HINT_KIND_TAKE_MINIGAME_SWITCHER);
    EXPECT_EQ(found.back()->hierarchySwitcher, minigame);
}

TEST_F(HintWalk, AZoomSwitcherIsTriedBeforeALocationSwitcherAndTheNearerSceneWins) {
    Way(0, 1, "CLocationSwitcher");
    MakeIn<THintProbeTarget>(1, "THintProbeTarget", "Target")->clickable = true;
    auto content = MakeIn<CZoomContent>(0, "CZoomContent", "Drawer");
    content->SetVisible(false);
    auto zoom = MakeIn<CZoomSwitcher>(0, "CZoomSwitcher", "DrawerSwitcher");
    zoom->m_target = content;
    // The switcher to scene 2 is made at the root and then moved into the hidden drawer, so it can
    // be reached only through the zoom switcher.
    ASSERT_TRUE(Way(0, 2, "CLocationSwitcher")->MoveToParent(content, false));
    MakeIn<THintProbeTarget>(2, "THintProbeTarget", "Far")->clickable = true;
    CHintSystem::HintList found;
    ASSERT_TRUE(SearchFrom(0, found));
    EXPECT_EQ(found.back()->kind, HINT_KIND_TAKE_HIERARCHY_SWITCHER)
        << "scene 1 is one step away, scene 2 two (through the drawer)";

    // With something to do inside the drawer, the zoom switcher comes first.
    auto inner = MakeIn<THintProbeTarget>(0, "THintProbeTarget", "Inside");
    // The drawer's target is now one step away, just like scene 1. At equal distance the kind of
    // switcher decides, and the zoom switcher ranks first.
    ASSERT_TRUE(inner->MoveToParent(content, false));
    inner->clickable = true;
    ASSERT_TRUE(SearchFrom(0, found));
    EXPECT_EQ(found.back()->kind, HINT_KIND_TAKE_ZOOM_SWITCHER);
    EXPECT_EQ(found.back()->zoomSwitcher, zoom);
}

} // namespace HintSearchTest_
} // namespace Orvex
