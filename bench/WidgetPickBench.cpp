// Picking the widget under a point in a generated menu hierarchy of 2,010
// widgets: 10 menus of 10 panels of 19 buttons, each placed at random in its
// parent and some sticking out of it; every tenth widget has a 64 x 64 hit
// map (five files shared among them). 10,000 random points are picked.
//
// "Pick" is the time per pick; "Walk" one walk of the same tree that visits
// every object (the hierarchy's pre-order iterator). "PickVersusWalk" runs
// the two in paired, interleaved rounds (100 picks, then one walk) in one
// process and reports both per operation and their ratio: a pick should
// cost no more than the walk.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/RttiSystem.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/ResourceCache.h"
#include "LooseInstall.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace WidgetPickBench {

using namespace Orvex;

constexpr int kMenus = 10;
constexpr int kPanelsPerMenu = 10;
constexpr int kButtonsPerPanel = 19;
constexpr int kPoints = 10000;
constexpr int kHitMapFiles = 5;

// A top-down 1-bit bitmap of 64 x 64 random pixels.
std::vector<uint8_t> RandomHitMap(std::mt19937& random) {
    std::vector<uint8_t> out(62, 0);
    StoreUInt16LE(out.data(), 0x4D42);
    StoreUInt32LE(out.data() + 10, 62);
    StoreUInt32LE(out.data() + 14, 40);
    StoreUInt32LE(out.data() + 18, 64);
    StoreUInt32LE(out.data() + 22, uint32_t(-64));
    StoreUInt16LE(out.data() + 26, 1);
    StoreUInt16LE(out.data() + 28, 1);
    StoreUInt32LE(out.data() + 54, 0xFF000000u);
    StoreUInt32LE(out.data() + 58, 0xFFFFFFFFu);
    for (int i = 0; i < 64 * 8; ++i)
        out.push_back(uint8_t(random()));
    return out;
}

struct Scene {
    Scene() {
        if (!CompleteTypeRegistration())
            std::abort();
        std::mt19937 random(20261213);
        for (int i = 0; i < kHitMapFiles; ++i) {
            std::vector<uint8_t> bytes = RandomHitMap(random);
            std::ofstream out(install.Game() / ("map" + std::to_string(i) + "_hitmap.bmp"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        install.Mount();

        hierarchy = std::dynamic_pointer_cast<CHierarchy>(install.root.CreateHierarchy(false));
        int count = 0;
        auto add = [&](const std::string& name, const std::shared_ptr<IHierarchyObject>& parent, float width,
                       float height, float parentWidth, float parentHeight) {
            auto widget = std::dynamic_pointer_cast<CWidget>(hierarchy->CreateNamedObject(name, "CWidget", parent));
            // Up to a fifth of the parent's size outside it.
            std::uniform_real_distribution<float> x(-0.2f * parentWidth, parentWidth - 0.8f * width);
            std::uniform_real_distribution<float> y(-0.2f * parentHeight, parentHeight - 0.8f * height);
            widget->SetPosition(vec2{x(random), y(random)});
            widget->SetWidth(width);
            widget->SetHeight(height);
            if (++count % 10 == 0)
                widget->SetHitmapFile("map" + std::to_string(count % kHitMapFiles) + "_hitmap.bmp");
            ++widgets;
            return widget;
        };
        for (int m = 0; m < kMenus; ++m) {
            auto menu = add("Menu" + std::to_string(m), hierarchy->GetRoot(), 600, 500, 1024, 768);
            for (int p = 0; p < kPanelsPerMenu; ++p) {
                auto panel = add("Panel" + std::to_string(p), menu, 200, 150, 600, 500);
                for (int b = 0; b < kButtonsPerPanel; ++b)
                    add("Button" + std::to_string(b), panel, 40, 24, 200, 150);
            }
        }
        std::uniform_real_distribution<float> px(1.0f, 1024.0f);
        std::uniform_real_distribution<float> py(1.0f, 768.0f);
        for (int i = 0; i < kPoints; ++i)
            points.push_back(vec2{px(random), py(random)});
        // Load the hit maps once, as the first picks would.
        for (const vec2& point : points)
            hierarchy->Pick(point, false);
    }
    ~Scene() {
        hierarchy->Unload();
        hierarchy.reset();
        ResourceCache::ReleaseInstance();
    }

    int Walk() {
        int visited = 0;
        for (CHierarchyObjectIterator it(hierarchy->GetRoot()); it.Current(); it.Advance())
            ++visited;
        return visited;
    }

    BenchSupport::LooseInstall install;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<vec2> points;
    int widgets = 0;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Pick(benchmark::State& state) {
    Scene& scene = TheScene();
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        std::shared_ptr<IHierarchyObject> picked = scene.hierarchy->Pick(scene.points[next], false);
        hits += picked ? 1 : 0;
        benchmark::DoNotOptimize(picked);
        next = (next + 1) % scene.points.size();
    }
    state.counters["widgets"] = scene.widgets;
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(Pick);

void Walk(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Walk());
    state.counters["objects"] = scene.Walk();
}
BENCHMARK(Walk);

void PickVersusWalk(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Scene& scene = TheScene();
    constexpr int kPicksPerRound = 100;
    size_t next = 0;
    double pickSeconds = 0.0;
    double walkSeconds = 0.0;
    int64_t picks = 0;
    int64_t walks = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kPicksPerRound; ++i) {
            benchmark::DoNotOptimize(scene.hierarchy->Pick(scene.points[next], false));
            next = (next + 1) % scene.points.size();
        }
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(scene.Walk());
        const Clock::time_point end = Clock::now();
        pickSeconds += std::chrono::duration<double>(middle - start).count();
        walkSeconds += std::chrono::duration<double>(end - middle).count();
        picks += kPicksPerRound;
        ++walks;
    }
    const double pickNs = pickSeconds * 1e9 / double(picks);
    const double walkNs = walkSeconds * 1e9 / double(walks);
    state.counters["pick_ns"] = pickNs;
    state.counters["walk_ns"] = walkNs;
    state.counters["pick_over_walk"] = pickNs / walkNs;
}
BENCHMARK(PickVersusWalk);

} // namespace WidgetPickBench
