// Firing action lists and probe passes, next to only collecting the lists
// they walk (lists are collected afresh at every firing, never cached).
//
//   FireEvent_20x3 / CollectEvent_20x3: one event list of 20 actions with 3
//     item conditions each (all hold, so every condition is evaluated).
//   ProbeLocation / CollectLocation: a location of 2,000 logic objects with
//     5,000 actions and 10,000 conditions in their "OnClick" lists; a probe
//     pass fires every list (no action counts, so each is checked, asked
//     whether it counts and probed).
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "game/inventory/Item.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/objects/LogicObject.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class TBenchOwner : public CLogicObject {
    ORVEX_CLASS(TBenchOwner, CLogicObject)
};
ORVEX_REGISTER_CLASS(TBenchOwner, 0) { b.Event("Events", "OnClick"); }

namespace {

std::string Numbered(const char* prefix, int number) {
    std::string name(prefix);
    name.append(std::to_string(number));
    return name;
}

struct SLocation {
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CHierarchyObject>> owners;

    // owners: count of logic objects; actionsOf(i): actions in owner i's
    // list; conditions per action.
    template <class ActionsOf>
    SLocation(int ownerCount, ActionsOf actionsOf, int conditionsPerAction) {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        auto top = hierarchy->GetRoot();
        auto item = std::dynamic_pointer_cast<CItem>(hierarchy->CreateNamedObject("Key", "CItem", top));
        item->FindProperty("Object state", std::string())->SetInt(ITEMSTATE_IN_SLOT);
        for (int i = 0; i < ownerCount; ++i) {
            auto owner = std::dynamic_pointer_cast<CHierarchyObject>(
                hierarchy->CreateNamedObject(Numbered("Owner", i), "TBenchOwner", top));
            auto list = hierarchy->CreateNamedObject("OnClick", "CHierarchyObject", owner);
            for (int a = 0; a < actionsOf(i); ++a) {
                auto action = hierarchy->CreateNamedObject(Numbered("A", a), "CActionLogic", list);
                for (int c = 0; c < conditionsPerAction; ++c) {
                    auto condition = std::dynamic_pointer_cast<CItemInInvCondition>(
                        hierarchy->CreateNamedObject(Numbered("Conditions_", c), "CItemInInvCondition", action));
                    condition->m_item = item;
                }
            }
            owners.push_back(owner);
        }
    }
    ~SLocation() {
        owners.clear();
        hierarchy->Unload();
        hierarchy.reset();
        SetEngineRoot(previous);
    }
};

// What a firing walks, without evaluating: the event's list, then each
// action's condition list.
size_t CollectLists(const CHierarchyObject& owner) {
    size_t count = 0;
    const std::shared_ptr<CClassTypeInfo>& cls = owner.GetTypeInfo();
    if (!cls->FindField("OnClick", "Events"))
        return 0;
    for (const auto& entry : CollectNamedObjects(owner, "OnClick")) {
        const std::shared_ptr<CClassTypeInfo>& actionClass = entry->GetTypeInfo();
        if (actionClass->FindField("Conditions", ""))
            count += CollectNamedObjects(*entry, "Conditions").size();
    }
    return count;
}

void FireEvent_20x3(benchmark::State& state) {
    SLocation location(
        1, [](int) { return 20; }, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(location.owners[0]->FireEventActions("OnClick"));
}

void CollectEvent_20x3(benchmark::State& state) {
    SLocation location(
        1, [](int) { return 20; }, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(CollectLists(*location.owners[0]));
}

// 2,000 owners: the even ones hold 3 actions, the odd ones 2 (5,000), each
// with 2 conditions (10,000).
int LocationActions(int owner) { return owner % 2 == 0 ? 3 : 2; }

void ProbeLocation(benchmark::State& state) {
    SLocation location(2000, LocationActions, 2);
    for (auto _ : state) {
        CActionLogic::SetProbeMode(true);
        CActionLogic::ResetProbe();
        for (const auto& owner : location.owners)
            owner->FireEventActions("OnClick");
        benchmark::DoNotOptimize(CActionLogic::WasActionFound());
        CActionLogic::SetProbeMode(false);
    }
}

void CollectLocation(benchmark::State& state) {
    SLocation location(2000, LocationActions, 2);
    for (auto _ : state) {
        size_t count = 0;
        for (const auto& owner : location.owners)
            count += CollectLists(*owner);
        benchmark::DoNotOptimize(count);
    }
}

} // namespace

BENCHMARK(FireEvent_20x3);
BENCHMARK(CollectEvent_20x3);
BENCHMARK(ProbeLocation)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectLocation)->Unit(benchmark::kMillisecond);

} // namespace Orvex
