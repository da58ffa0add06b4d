// Making and removing the objects of a 10,011-object hierarchy (root, 10
// groups of 10 sub-groups of 99 items): loading its binary form, unloading
// what a load built, and creating the same tree object by object at run time
// (with the sibling-name check of run-time creation).
//
// "Paired" runs the three in shuffled order each round and reports their
// medians and the ratios to the binary load in one run; compare the medians
// of two builds by running both programs in turn.
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class TCreateBenchItem : public CHierarchyObject {
    ORVEX_CLASS(TCreateBenchItem, CHierarchyObject)
public:
    int m_count = 0;
    float m_speed = 0.0f;
    std::string m_title;
};
ORVEX_REGISTER_CLASS(TCreateBenchItem, 0) {
    b.Field("Count", &TCreateBenchItem::m_count);
    b.Field("Speed", &TCreateBenchItem::m_speed);
    b.Field("Title", &TCreateBenchItem::m_title);
}

} // namespace Orvex

namespace HierarchyCreateBench {

using namespace Orvex;

struct Data {
    CLorq root;
    std::vector<uint8_t> archive;

    Data() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        SetEngineRoot(&root);
        auto h = Build();
        h->SaveBinary(std::make_shared<CMemoryStreamWriter>(archive));
        h->Unload();
    }

    std::shared_ptr<CHierarchy> Build() {
        auto h = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        h->SetName("bench");
        auto top = h->GetRoot();
        for (int g = 0; g < 10; ++g) {
            auto group = h->CreateNamedObject("Group" + std::to_string(g), "TCreateBenchItem", top);
            for (int s = 0; s < 10; ++s) {
                auto sub = h->CreateNamedObject("Sub" + std::to_string(s), "TCreateBenchItem", group);
                for (int i = 0; i < 99; ++i)
                    h->CreateNamedObject("Item" + std::to_string(i), "TCreateBenchItem", sub);
            }
        }
        return h;
    }

    std::shared_ptr<CHierarchy> Load() {
        auto h = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(archive), true);
        return h;
    }
};

Data& Get() {
    static Data data;
    return data;
}

void Paired(benchmark::State& state) {
    Data& data = Get();
    std::shared_ptr<CHierarchy> built;
    auto unload = [&built] {
        if (built)
            built->Unload();
        built.reset();
    };
    PairedRounds::Run(state, {
                                 {"load", [&data, &built] { built = data.Load(); }, nullptr, unload},
                                 {"unload", unload, [&data, &built] { built = data.Load(); }, nullptr},
                                 {"create", [&data, &built] { built = data.Build(); }, nullptr, unload},
                             });
}

BENCHMARK(Paired)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace HierarchyCreateBench

namespace HierarchyCreateBench {

// 4,000 children created one by one under one parent at run time, as a game
// makes the cells or pieces of a large board: every child asked for with its
// own name, and every child asked for with the same name (each then gets the
// next free numbered name). The second must stay within a few times the
// first. The parent and its children are deleted untimed after each call.
constexpr int kManyChildren = 4000;

void SameNamedChildren(benchmark::State& state) {
    Data& data = Get();
    auto h = std::dynamic_pointer_cast<CHierarchy>(data.root.CreateHierarchy(false));
    h->SetName("children");
    std::shared_ptr<IHierarchyObject> parent;
    std::vector<std::string> distinct;
    for (int i = 0; i < kManyChildren; ++i)
        distinct.push_back("Item" + std::to_string(i));
    auto prepare = [&] { parent = h->CreateNamedObject("Parent", "TCreateBenchItem", h->GetRoot()); };
    auto finish = [&] {
        h->DeleteObject(parent);
        parent.reset();
    };
    PairedRounds::Run(state, {
                                 {"distinct",
                                  [&] {
                                      for (const std::string& name : distinct)
                                          h->CreateNamedObject(name, "TCreateBenchItem", parent);
                                  },
                                  prepare, finish},
                                 {"same",
                                  [&] {
                                      for (int i = 0; i < kManyChildren; ++i)
                                          h->CreateNamedObject("Cell", "TCreateBenchItem", parent);
                                  },
                                  prepare, finish},
                             });
    h->Unload();
}

BENCHMARK(SameNamedChildren)->Unit(benchmark::kMillisecond)->Iterations(PairedRounds::Rounds(15));

} // namespace HierarchyCreateBench
