// The map's question whether a scene still holds something to do
// (CHintSystem::HasHintTargetsIn), next to a bare walk over the same
// objects. The map asks it for its locations while the game runs, so one
// answer must stay well under a 16.7 ms frame.
//
//   Walk: one virtual call (IsReady) on each game object of the 20 scenes.
//   Query: HasHintTargetsIn on the first scene, where nothing is left to do
//     anywhere: the scene search fails, then the switcher walk visits the
//     other 19 scenes (mini-game switchers lead from each scene to the next
//     and back) and searches each of them.
// Each scene is a loaded location of the project: 300 game objects, of
// which 240 are active elements with an "OnUse" list whose one action waits
// for an item nobody holds, 40 are hidden elements and 20 are item objects
// whose items are used up; beside them two mini-game switchers and a
// location switcher (on the diary map, so the query does not follow it).
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/HintSystem.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/ItemObject.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/objects/ActiveElement.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "game/zoom/LocationSwitcher.h"
#include "game/zoom/MinigameSwitcher.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// A project whose hierarchy table the benchmark builds.
class TBenchHintProject : public CProject {
    ORVEX_CLASS(TBenchHintProject, CProject)
public:
    void BuildTable() { BuildHierarchyTable(); }
};
ORVEX_REGISTER_CLASS(TBenchHintProject, 0) {}

namespace {

constexpr int kScenes = 20;
constexpr int kActiveElements = 240;
constexpr int kHiddenElements = 40;
constexpr int kItemObjects = 20;
constexpr int kCarriedItems = 6;

std::string Numbered(const char* prefix, int number) { return prefix + std::to_string(number); }

struct SHintWorld {
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> projectScene;
    std::shared_ptr<TBenchHintProject> project;
    std::shared_ptr<CHintSystem> hints;
    std::shared_ptr<CInventory> inventory;
    std::vector<std::shared_ptr<CProject_Location>> entries;
    std::vector<std::shared_ptr<CHierarchy>> scenes;
    std::vector<std::shared_ptr<CGameObject>> objects;

    template <class T>
    static std::shared_ptr<T> Make(CHierarchy& hierarchy, const std::string& name, const char* className,
                                   const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return std::dynamic_pointer_cast<T>(
            hierarchy.CreateNamedObject(name, className, parent ? parent : hierarchy.GetRoot()));
    }

    SHintWorld() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        projectScene = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        project = Make<TBenchHintProject>(*projectScene, "Project", "TBenchHintProject");
        hints = Make<CHintSystem>(*projectScene, "Hints", "CHintSystem");
        inventory = Make<CInventory>(*projectScene, "Inventory", "CInventory");
        auto nobodysItem = Make<CItem>(*projectScene, "Crowbar", "CItem");
        // The bar holds six items, each tried on every ready object.
        auto slots = Make<CPanel>(*projectScene, "Slots", "CPanel", inventory);
        slots->SetWidth(1040.0f);
        slots->SetHeight(100.0f);
        inventory->m_slotsPanel = slots;
        auto first = Make<CInventorySlot>(*projectScene, "Slot", "CInventorySlot", slots);
        first->SetWidth(80.0f);
        first->SetHeight(80.0f);
        inventory->OnEnter();
        for (int i = 0; i < kCarriedItems; ++i) {
            auto carried = Make<CItem>(*projectScene, Numbered("Carried", i), "CItem");
            inventory->AddItem(carried);
            carried->OnFlightEnd();
        }
        for (int s = 0; s < kScenes; ++s) {
            auto entry = Make<CProject_Location>(*projectScene, Numbered("Place", s), "CProject_Location", project);
            entry->m_fileName = Numbered("place", s) + ".lorqmap";
            entries.push_back(entry);
        }
        project->BuildTable();
        for (const auto& entry : entries)
            scenes.push_back(project->GetHierarchyForEntry(entry));
        for (int s = 0; s < kScenes; ++s) {
            CHierarchy& scene = *scenes[static_cast<size_t>(s)];
            for (int i = 0; i < kActiveElements + kHiddenElements; ++i) {
                auto element = Make<CActiveElement>(scene, Numbered("Element", i), "CActiveElement");
                auto action = Make<CActionLogic>(scene, "OnUse_0", "CActionLogic", element);
                auto condition = Make<CItemPickedCondition>(scene, "Conditions_item", "CItemPickedCondition", action);
                condition->m_item = nobodysItem;
                if (i >= kActiveElements)
                    element->SetVisible(false);
                objects.push_back(element);
            }
            for (int i = 0; i < kItemObjects; ++i) {
                // Picked up already: the object is gone from the picture.
                auto item = Make<CItem>(scene, Numbered("Item", i), "CItem");
                auto object = Make<CItemObject>(scene, Numbered("ItemObject", i), "CItemObject");
                object->m_itemReference = item;
                object->SetVisible(false);
                objects.push_back(object);
            }
            // The way on, the way back and a location switcher.
            for (int to : {s + 1, s - 1}) {
                if (to < 0 || to >= kScenes)
                    continue;
                auto way = Make<CMinigameSwitcher>(scene, Numbered("To", to), "CMinigameSwitcher");
                way->SetTarget(entries[static_cast<size_t>(to)]);
            }
            auto location = Make<CLocationSwitcher>(scene, "ToMap", "CLocationSwitcher");
            location->SetTarget(entries[0]);
        }
    }
    ~SHintWorld() {
        objects.clear();
        hints.reset();
        inventory.reset();
        for (auto& scene : scenes)
            scene->Unload();
        projectScene->Unload();
        SetEngineRoot(previous);
    }
};

void BM_HintQuery(benchmark::State& state) {
    SHintWorld world;
    int ready = 0;
    int found = 0;
    PairedRounds::Run(
        state, {
                   {"Walk",
                    [&] {
                        for (const auto& object : world.objects)
                            ready += object->IsReady() ? 1 : 0;
                    },
                    {},
                    {}},
                   {"Query", [&] { found += world.hints->HasHintTargetsIn(world.scenes.front()) ? 1 : 0; }, {}, {}},
               });
    benchmark::DoNotOptimize(ready);
    if (found != 0)
        state.SkipWithError("the query found something to do");
    // An item object left in the last scene is something to do: the walk
    // reaches it from the first scene.
    world.objects.back()->SetVisible(true);
    if (!world.hints->HasHintTargetsIn(world.scenes.front()))
        state.SkipWithError("the walk did not reach the last scene");
    state.counters["objects"] = static_cast<double>(world.objects.size());
}

BENCHMARK(BM_HintQuery)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Orvex
