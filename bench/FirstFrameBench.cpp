// The road from start-up to the demo's first frame, next to the part of the
// same road that only mounts the data packages and parses the start-up
// hierarchy. The packages are found beside the program, so run it from a
// copy in the demo install (`make bench` writes one under build/bench):
//   cp build/bench/bench/bench_FirstFrameBench build/bench/install/
//   cd build/bench/install && ORVEX_DEMO_INSTALL=. ./bench_FirstFrameBench
//
// Each iteration runs the two in turn (paired, interleaved rounds):
//   first frame  the host's start-up (window, engine root, renderer, project,
//                first hierarchy) and one rendered frame;
//   mount+parse  an engine root that only reads its configuration and mounts
//                the packages, then the start-up hierarchy loaded.
// The iteration time is the first-frame road; the counters give both means
// and their ratio. Process start (loading the program, static registration)
// comes before either and is not in the figures.
#include "core/engine/EngineStartup.h"
#include "core/engine/Lorq.h"
#include "game/project/Project.h"
#include "platform/windows/Application.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace FirstFrameBench {

using namespace Orvex;
using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool EnterInstall() {
    const char* folder = std::getenv("ORVEX_DEMO_INSTALL");
    std::error_code error;
    std::filesystem::current_path(folder ? folder : "install", error);
    return !error && std::filesystem::exists("Game.lrq");
}

double FirstFrameRound() {
    const Clock::time_point start = Clock::now();
    auto application = std::make_shared<Application>();
    if (!application->Init(application))
        return -1.0;
    application->Render();
    const double elapsed = Millis(start, Clock::now());
    application.reset();
    return elapsed;
}

double MountAndParseRound() {
    SEngineServiceCreators only;
    const SEngineServiceCreators defaults = GetDefaultEngineServiceCreators();
    only.createIOManager = defaults.createIOManager;
    only.createFileSystem = defaults.createFileSystem;
    only.mountFileSystem = defaults.mountFileSystem;
    ScopedEngineServiceCreators scoped(only);

    const Clock::time_point start = Clock::now();
    CLorq* root = CreateEngineRoot(SLorqStartupParams{});
    double elapsed = -1.0;
    if (root) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        hierarchy->Load("MainMenu.lorqmap", true);
        elapsed = hierarchy->HasRoot() ? Millis(start, Clock::now()) : -1.0;
        hierarchy->Unload();
    }
    DestroyEngineRoot();
    return elapsed;
}

void BM_FirstFrameAndMountParse(benchmark::State& state) {
    if (!EnterInstall()) {
        state.SkipWithError("no demo install (set ORVEX_DEMO_INSTALL)");
        return;
    }
    double firstFrame = 0.0, mountParse = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const double a = FirstFrameRound();
        const double b = MountAndParseRound();
        if (a < 0.0 || b < 0.0) {
            state.SkipWithError("the start-up failed");
            return;
        }
        firstFrame += a;
        mountParse += b;
        ++rounds;
        state.SetIterationTime(a / 1000.0);
    }
    state.counters["first_frame_ms"] = firstFrame / double(rounds);
    state.counters["mount_parse_ms"] = mountParse / double(rounds);
    state.counters["ratio"] = firstFrame / mountParse;
}
BENCHMARK(BM_FirstFrameAndMountParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace FirstFrameBench
