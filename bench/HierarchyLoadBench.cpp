// Loading a hierarchy of 10,000 objects (root, 10 groups of 10 sub-groups of
// 99 items; a dozen properties per item; every tenth item connected to its
// neighbour) from its document form and from its binary chunk form, next to
// the XML parser alone on the same document text.
//
// Compare "LoadDocument" (parse + build) and "LoadBinary" with "ParseXmlOnly";
// "Paired" runs the three in shuffled order each round and reports their
// medians and the ratios to the parse in one run (the hierarchy built by a
// load is unloaded outside the timing).
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Reference.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// Groups, sub-groups and items are all of this class, but only the items get their fields filled
// in; the 110 objects above them keep the defaults given here.
class TBenchItem : public CHierarchyObject {
    ORVEX_CLASS(TBenchItem, CHierarchyObject)
public:
    int m_a = 0, m_b = 0, m_c = 0;
    float m_x = 0.0f, m_y = 0.0f, m_z = 0.0f;
    bool m_flag = false;
    std::string m_title, m_sound;
    vec2 m_position;
    color m_tint;
    // Points at the item created just before this one in the same sub-group, and stays unset on
    // the first item there.
    reference_ptr<CHierarchyObject> m_target;
    // Empty on purpose of the data: it gives the saved connections a method to name, and nothing
    // here depends on it doing work.
    void Ping() {}
};
// Objects and connections are made by string, so the class name, "Ping" and "OnPing" must match
// the strings passed to CreateNamedObject and ConnectTrigger below.
ORVEX_REGISTER_CLASS(TBenchItem, 0) {
    b.Field("A", &TBenchItem::m_a);
    b.Field("B", &TBenchItem::m_b);
    b.Field("C", &TBenchItem::m_c);
    b.Field("X", &TBenchItem::m_x);
    b.Field("Y", &TBenchItem::m_y);
    b.Field("Z", &TBenchItem::m_z);
    b.Field("Flag", &TBenchItem::m_flag);
    b.Field("Title", &TBenchItem::m_title);
    b.Field("Sound", &TBenchItem::m_sound);
    b.Field("Position", &TBenchItem::m_position);
    b.Field("Tint", &TBenchItem::m_tint);
    b.Field("Target", &TBenchItem::m_target);
    b.Method("Ping", &TBenchItem::Ping);
    b.Trigger<void()>("OnPing");
}

} // namespace Orvex

namespace HierarchyLoadBench {

using namespace Orvex;

// Holds both saved forms of one hierarchy, so the document and binary loads rebuild the same
// content. The root lives here too, because later loads create their hierarchies from it.
struct Data {
    CLorq root;
    std::string document;
    std::vector<uint8_t> archive;
    int objects = 0;

    // The order matters: types are registered and the factory and engine root set before the first
    // hierarchy is made, and both saves and the count come before the unload.
    Data() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        SetEngineRoot(&root);
        auto h = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        h->SetName("bench");
        auto top = h->GetRoot();
        // Runs from 1 to 9,900 across all sub-groups, so items differ in content even where their
        // names repeat. The first item of the second sub-group gets 100: m_b is 300, m_x is 50,
        // m_z is 0.01, m_flag is false and m_sound is "sound_15".
        int serial = 0;
        for (int g = 0; g < 10; ++g) {
            auto group = h->CreateNamedObject("Group" + std::to_string(g), "TBenchItem", top);
            for (int s = 0; s < 10; ++s) {
                auto sub = h->CreateNamedObject("Sub" + std::to_string(s), "TBenchItem", group);
                // Starts empty for each sub-group, which keeps targets and connections from
                // crossing into another one.
                std::shared_ptr<TBenchItem> previous;
                for (int i = 0; i < 99; ++i) {
                    auto item = std::dynamic_pointer_cast<TBenchItem>(
                        h->CreateNamedObject("Item" + std::to_string(i), "TBenchItem", sub));
                    ++serial;
                    item->m_a = serial;
                    item->m_b = serial * 3;
                    item->m_c = -serial;
                    item->m_x = serial * 0.5f;
                    item->m_y = serial * 0.25f;
                    // The increment above comes first, so the divisor is never zero. Unlike the
                    // halves and quarters, most of these values have no exact float form.
                    item->m_z = 1.0f / static_cast<float>(serial);
                    item->m_flag = (serial & 1) != 0;
                    item->m_title = "TEXT_KEY_" + std::to_string(serial);
                    item->m_sound = "sound_" + std::to_string(serial % 17);
                    item->m_position = vec2{static_cast<float>(i), static_cast<float>(s)};
                    item->m_tint = color{0.5f, 0.25f, 1.0f, 0.75f};
                    if (previous) {
                        item->m_target = reference_ptr<CHierarchyObject>(previous);
                        // Item 0 has no previous item, so this holds for i = 10, 20 up to 90: nine
                        // connections per sub-group, 900 in all. Item10's trigger calls Ping on
                        // Item9.
                        if (i % 10 == 0)
                            item->ConnectTrigger("OnPing", previous, "Ping");
                    }
                    previous = item;
                }
            }
        }
        std::vector<uint8_t> text;
        h->SaveDocument(std::make_shared<CMemoryStreamWriter>(text));
        document.assign(text.begin(), text.end());
        h->SaveBinary(std::make_shared<CMemoryStreamWriter>(archive));
        // Counted from the tree itself rather than from the loop limits. The loops create 10 + 100
        // + 9,900 = 10,010 objects besides the root.
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        h->CollectAllObjects(all);
        objects = static_cast<int>(all.size());
        h->Unload();
    }
};

// Built on the first call and kept for the rest of the run. Each benchmark calls this before its
// timing loop, so generating and saving the data is not measured.
Data& Get() {
    static Data data;
    return data;
}

void ParseXmlOnly(benchmark::State& state) {
    Data& data = Get();
    for (auto _ : state) {
        // The node goes out of scope inside the loop, so releasing the parsed tree counts as part
        // of the time.
        std::shared_ptr<IXMLNode> node = ParseXML(data.document.data(), data.document.size());
        benchmark::DoNotOptimize(node);
    }
    state.counters["bytes"] = static_cast<double>(data.document.size());
}

// Creating the empty hierarchy and parsing the text are both timed along with the build, so
// subtracting the parse-only time gives roughly the cost of building.
void LoadDocument(benchmark::State& state) {
    Data& data = Get();
    for (auto _ : state) {
        auto h = std::dynamic_pointer_cast<CHierarchy>(data.root.CreateHierarchy(false));
        h->LoadDocumentNode(ParseXML(data.document.data(), data.document.size()), true);
        state.PauseTiming();
        h->Unload();
        state.ResumeTiming();
    }
    state.counters["objects"] = data.objects;
}

void LoadBinary(benchmark::State& state) {
    Data& data = Get();
    for (auto _ : state) {
        auto h = std::dynamic_pointer_cast<CHierarchy>(data.root.CreateHierarchy(false));
        // A new reader for each pass starts again at the beginning of the same archive.
        h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(data.archive), true);
        state.PauseTiming();
        h->Unload();
        state.ResumeTiming();
    }
    state.counters["objects"] = data.objects;
    // The size of the binary archive, whereas the counter of the same name in ParseXmlOnly is the
    // size of the text.
    state.counters["bytes"] = static_cast<double>(data.archive.size());
}

void Paired(benchmark::State& state) {
    Data& data = Get();
    std::shared_ptr<CHierarchy> loaded;
    // Resetting the pointer makes a second call harmless and drops the hierarchy here, outside the
    // timing, instead of when the next load assigns over it.
    auto unload = [&loaded] {
        if (loaded)
            loaded->Unload();
        loaded.reset();
    };
    // The two loads share one variable, so each has to hand its hierarchy to unload before the
    // other runs. The parse leaves that variable alone and needs no such step.
    PairedRounds::Run(state,
                      {
                          {"parse",
                           [&data] {
                               std::shared_ptr<IXMLNode> node = ParseXML(data.document.data(), data.document.size());
                               benchmark::DoNotOptimize(node);
                           },
                           nullptr, nullptr},
                          {"document",
                           [&data, &loaded] {
                               loaded = std::dynamic_pointer_cast<CHierarchy>(data.root.CreateHierarchy(false));
                               loaded->LoadDocumentNode(ParseXML(data.document.data(), data.document.size()), true);
                           },
                           nullptr, unload},
                          {"binary",
                           [&data, &loaded] {
                               loaded = std::dynamic_pointer_cast<CHierarchy>(data.root.CreateHierarchy(false));
                               loaded->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(data.archive), true);
                           },
                           nullptr, unload},
                      });
    state.counters["objects"] = data.objects;
}

// Fixed at 40 rounds, while the three single benchmarks leave their iteration counts to the
// library.
BENCHMARK(Paired)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(ParseXmlOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinary)->Unit(benchmark::kMillisecond);

} // namespace HierarchyLoadBench
