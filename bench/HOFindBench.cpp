// A find in a hidden-object round of 200 items (the size of a large scene),
// from the click to the round's count: the item's find, the inventory's
// find step, the word list's update over the round's 200 names and their
// column layout, the count. Next to it a plain walk over the same 200
// items reading their found flag, the least any find must do.
//
// "Find/Interleaved" runs, in shuffled order every round:
// - "walk": every item of the round visited, its flags read;
// - "find": the next unfound item picked (the round is reset and started
//   again, untimed, when all are found).
// It reports the median milliseconds of each and "find/walk".
#include "core/engine/Lorq.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItem.h"
#include "scene/hierarchy/Hierarchy.h"
#include "PairedRounds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace HOFindBench {

using namespace Orvex;

constexpr int kItems = 200;

void Find(benchmark::State& state) {
    if (!CompleteTypeRegistration()) {
        state.SkipWithError("type registration failed");
        return;
    }
    CLorq root;
    root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
    CLorq* previous = SetEngineRoot(&root);
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
    hierarchy->CreateNamedObject("Scene", "CHierarchyRoot", nullptr);
    auto inventory = SceneCast<CHOInventory>(hierarchy->CreateNamedObject("Inventory", "CHOInventory", nullptr));
    inventory->SetWidth(1280.0f);
    inventory->SetHeight(120.0f);
    auto round = SceneCast<CHOInstance>(hierarchy->CreateNamedObject("Round", "CHOInstance", nullptr));
    round->m_requiredItemsCount = kItems;
    std::vector<std::shared_ptr<CHOItem>> items;
    for (int i = 0; i < kItems; ++i) {
        // Names of the lengths a list shows, a few shared.
        auto item = SceneCast<CHOItem>(hierarchy->CreateNamedObject("Item" + std::to_string(i), "CHOItem", round));
        item->FindProperty("HO Item name", "")->SetString("Thing number " + std::to_string(i % 180));
        item->OnLoaded();
        item->SetPosition(vec2{static_cast<float>(i % 20) * 60.0f, static_cast<float>(i / 20) * 60.0f});
        items.push_back(item);
    }
    round->LinkItems();
    hierarchy->Enter();
    round->StartHoGame();
    size_t next = 0;
    int found = 0;
    PairedRounds::Run(state, {
                                 {"walk",
                                  [&]() {
                                      int seen = 0;
                                      for (CHierarchyObjectIterator it(round); auto object = it.Current(); it.Advance())
                                          if (auto item = SceneCast<CHOItemBase>(object); item && item->IsItemFound())
                                              ++seen;
                                      found = seen;
                                      benchmark::DoNotOptimize(found);
                                  },
                                  nullptr, nullptr},
                                 {"find", [&]() { items[next++]->PickItem(); },
                                  [&]() {
                                      if (next < items.size() && round->IsStarted())
                                          return;
                                      hierarchy->Leave();
                                      round->Reset();
                                      hierarchy->Enter();
                                      round->StartHoGame();
                                      next = 0;
                                  },
                                  nullptr},
                             });
    hierarchy->Unload();
    SetEngineRoot(previous);
}

BENCHMARK(Find)->Name("Find/Interleaved")->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace HOFindBench
