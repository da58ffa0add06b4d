// Picking an item from its slot and using it on a scene object, next to a
// plain walk over the location's objects.
//
//   Walk: a location of 200 active elements; one virtual call (IsReady) on
//     each.
//   Pick: the key's slot hands a left-button grab to the inventory, which
//     picks the key (its pick events, sound, input filter, cursor picture).
//   Use: the grab ends on the last element: the offer (its "UseOnObject"
//     looked up), the probe in the action system's probe mode with its
//     project event, the element's "OnUseItem" list (one action whose item
//     condition holds) and its "OnClick" list and event.
// Every element holds an "OnUseItem" list of three actions with an item
// condition each, as a location's usable objects do.
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/objects/ActiveElement.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

constexpr int kObjects = 200;
constexpr int kActionsPerObject = 3;

class TBenchProject final : public CProject {
public:
    std::shared_ptr<CProject_Achievements> GetAchievements() const override { return part; }
    std::shared_ptr<CProject_Achievements> part = std::make_shared<CProject_Achievements>();
};

std::string Numbered(const char* prefix, int number) { return prefix + std::to_string(number); }

struct SItemLocation {
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CNewInput> input;
    std::shared_ptr<TBenchProject> project = std::make_shared<TBenchProject>();
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CItem> key;
    std::shared_ptr<CInventorySlot> slot;
    std::vector<std::shared_ptr<CActiveElement>> elements;

    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const char* className,
                            const std::shared_ptr<IHierarchyObject>& parent) {
        return std::dynamic_pointer_cast<T>(hierarchy->CreateNamedObject(name, className, parent));
    }

    SItemLocation() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        input = CNewInput::Create();
        root.Services().input = input;
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        hierarchy->SetProject(project);
        auto top = hierarchy->GetRoot();
        inventory = Make<CInventory>("Inventory", "CInventory", top);
        auto panel = Make<CPanel>("Slots", "CPanel", inventory);
        panel->SetWidth(1040.0f);
        panel->SetHeight(100.0f);
        inventory->m_slotsPanel = panel;
        auto first = Make<CInventorySlot>("Slot", "CInventorySlot", panel);
        first->SetWidth(80.0f);
        first->SetHeight(80.0f);
        inventory->OnEnter();
        inventory->Open();
        key = Make<CItem>("Key", "CItem", top);
        auto other = Make<CItem>("Crowbar", "CItem", top);
        inventory->AddItem(key);
        key->OnFlightEnd();
        slot = key->GetInventorySlot();
        for (int i = 0; i < kObjects; ++i) {
            auto element = Make<CActiveElement>(Numbered("Element", i), "CActiveElement", top);
            element->SetPosition(vec2{static_cast<float>(i % 20) * 60.0f, static_cast<float>(i / 20) * 60.0f});
            element->SetWidth(50.0f);
            element->SetHeight(50.0f);
            // The last element's last action takes the key; every other
            // action waits for another item.
            for (int a = 0; a < kActionsPerObject; ++a) {
                auto action = Make<CActionLogic>(Numbered("OnUseItem_", a), "CActionLogic", element);
                auto condition = Make<CItemPickedCondition>("Conditions_item", "CItemPickedCondition", action);
                const bool takesKey = i == kObjects - 1 && a == kActionsPerObject - 1;
                condition->m_item = takesKey ? key : other;
            }
            elements.push_back(element);
        }
    }
    ~SItemLocation() {
        elements.clear();
        slot.reset();
        key.reset();
        inventory.reset();
        hierarchy->SetProject(nullptr);
        hierarchy->Unload();
        hierarchy.reset();
        root.Services().input.reset();
        SetEngineRoot(previous);
    }

    SGrabGestureEventInfo Grab(const std::shared_ptr<CWidget>& target) const {
        SGrabGestureEventInfo record;
        record.source = GESTURESOURCE_MOUSE;
        record.button = CLICK_LEFT;
        record.dropTarget = target;
        record.position = vec2{1100.0f, 700.0f};
        return record;
    }
    void Pick() {
        SGrabGestureEventInfo record = Grab(nullptr);
        slot->DoGrabStart(record);
    }
    void Use() {
        SGrabGestureEventInfo record = Grab(elements.back());
        slot->DoGrabEnd(record);
    }
    void PutBack() { inventory->DropItem(true); }
};

void BM_ItemUse(benchmark::State& state) {
    SItemLocation location;
    int ready = 0;
    PairedRounds::Run(state,
                      {
                          {"Walk",
                           [&] {
                               for (const auto& element : location.elements)
                                   ready += element->IsReady() ? 1 : 0;
                           },
                           {},
                           {}},
                          {"Pick", [&] { location.Pick(); }, {}, [&] { location.PutBack(); }},
                          {"Use", [&] { location.Use(); }, [&] { location.Pick(); }, [&] { location.PutBack(); }},
                      });
    benchmark::DoNotOptimize(ready);
    // Every use on the last element is accepted (its last action takes the
    // key): the probe posts "Good".
    int good = 0;
    for (const SProjectEventRecord& record : location.project->part->GetQueuedEvents())
        good += record.code == GAME_EVENT_USE && record.value2 == GAME_RESULT_GOOD ? 1 : 0;
    if (good == 0)
        state.SkipWithError("the key was never accepted");
    state.counters["accepted_uses"] = good;
}

BENCHMARK(BM_ItemUse)->Iterations(400)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Orvex
