// The game left idle, with vertical sync on and off side by side: the real
// host (window, engine root, renderer, the demo's project) started on the
// demo install under SDL's offscreen driver, left in the main menu and in
// the first location while its own message loop runs. For each phase it
// reports the frames per second, the median and 99th-percentile interval
// between presented frames, and the processor time per second of wall time
// of the whole process and of the main thread (the loop's) and the others
// (the rasterizer's workers and the background workers).
//
// The packages are found beside the program, so run it from a copy in the
// demo install (`make bench` writes one under build/bench):
//   cp build/bench/bench/bench_VSyncIdleBench build/bench/install/
//   cd build/bench/install && ORVEX_DEMO_INSTALL=. ./bench_VSyncIdleBench
// ORVEX_IDLE_SECONDS sets the seconds measured per phase (10 by default),
// ORVEX_IDLE_ROUNDS the rounds (1 by default); the rounds interleave the two
// settings, so a change in the machine's load reaches both.
#include "core/engine/Lorq.h"
#include "game/project/Project.h"
#include "graphics/IGfxRenderer.h"
#include "platform/shim/d3d9/D3D9Device.h"
#include "platform/shim/win32/Window.h"
#include "platform/windows/Application.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace VSyncIdleBench {

using namespace Orvex;

int64_t Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double EnvNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atof(text) : fallback;
}

bool EnterInstall()
{
    const char* folder = std::getenv("ORVEX_DEMO_INSTALL");
    std::error_code error;
    std::filesystem::current_path(folder ? folder : "install", error);
    return !error && std::filesystem::exists("Game.lrq");
}

// The profiles, the single-instance lock and the display stay out of the
// user's own.
void PrepareEnvironment()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-idle-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern : "/tmp");
    }();
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    unsetenv("ORVEX_UNPACED");
}

struct SPhase {
    bool vsync;
    bool location;
    // Results.
    int frames = 0;
    double fps = 0, medianMs = 0, p99Ms = 0, processCpu = 0, mainCpu = 0;
    bool ok = false;
};

// What the present hook sees of the running phase.
struct SRecorder {
    Application* app = nullptr;
    bool location = false;
    int64_t warmUpNs = 0, measureNs = 0;
    int64_t readyAt = 0;
    std::vector<int64_t> presents;
    int64_t wallStart = 0, processStart = 0, mainStart = 0;
    int64_t wallEnd = 0, processEnd = 0, mainEnd = 0;
    bool closing = false;

    bool Ready()
    {
        if (!location)
            return true;
        const std::shared_ptr<CProject>& project = app->GetProject();
        const std::shared_ptr<CProject_Hierarchy>& entry = project ? project->GetCurrentEntry() : nullptr;
        return entry && entry->GetName() == "Harbour" && !project->IsSwitchInProgress();
    }

    void OnPresent()
    {
        const int64_t now = Now(CLOCK_MONOTONIC);
        if (closing)
            return;
        if (readyAt == 0) {
            if (Ready())
                readyAt = now;
            return;
        }
        if (now - readyAt < warmUpNs)
            return;
        if (presents.empty()) {
            wallStart = now;
            processStart = Now(CLOCK_PROCESS_CPUTIME_ID);
            mainStart = Now(CLOCK_THREAD_CPUTIME_ID);
        }
        presents.push_back(now);
        if (now - wallStart >= measureNs) {
            wallEnd = now;
            processEnd = Now(CLOCK_PROCESS_CPUTIME_ID);
            mainEnd = Now(CLOCK_THREAD_CPUTIME_ID);
            closing = true;
            Shim::PostMessage(app->GetWindow(), Shim::WM_CLOSE, 0, 0);
        }
    }
};

SRecorder* g_recorder = nullptr;

std::shared_ptr<CProject_Hierarchy> EntryNamed(const std::shared_ptr<CProject>& project, const std::string& name)
{
    for (CHierarchyObjectIterator it(project); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (object->GetName() == name)
            if (auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(object))
                return entry;
    return nullptr;
}

void RunPhase(SPhase& phase, double seconds)
{
    auto app = std::make_shared<Application>();
    if (!app->Init(app)) {
        std::fprintf(stderr, "the game did not start\n");
        return;
    }
    std::shared_ptr<IGfxRenderer> renderer = app->GetEngineRoot()->GetGfxRenderer();
    if (!renderer)
        return;
    renderer->EnableVSync(phase.vsync);
    if (phase.location) {
        // The way the main menu's button takes: the loading screen loads the
        // game content and goes on into the location.
        std::shared_ptr<CProject_Hierarchy> loading = EntryNamed(app->GetProject(), "Loading");
        if (!loading)
            return;
        app->GetProject()->JumpTo(loading);
    }
    SRecorder recorder;
    recorder.app = app.get();
    recorder.location = phase.location;
    // The main menu's splash screen plays for 2.5 s; a location settles.
    recorder.warmUpNs = phase.location ? 1000000000LL : 3000000000LL;
    recorder.measureNs = int64_t(seconds * 1e9);
    g_recorder = &recorder;
    D3D9::SetPresentHook([](void* window, const uint32_t* pixels, int width, int height, int pitch) {
        if (g_recorder)
            g_recorder->OnPresent();
        return D3D9::PresentToSdlWindow(window, pixels, width, height, pitch);
    });
    app->Run();
    D3D9::SetPresentHook(nullptr);
    g_recorder = nullptr;
    app.reset();

    const std::vector<int64_t>& t = recorder.presents;
    if (t.size() < 3 || recorder.wallEnd <= recorder.wallStart) {
        std::fprintf(stderr, "%zu frames measured\n", t.size());
        return;
    }
    std::vector<double> intervals;
    for (size_t i = 1; i < t.size(); ++i)
        intervals.push_back(double(t[i] - t[i - 1]) / 1e6);
    std::sort(intervals.begin(), intervals.end());
    const double wall = double(recorder.wallEnd - recorder.wallStart);
    phase.frames = int(t.size());
    phase.fps = double(t.size() - 1) / (double(t.back() - t.front()) / 1e9);
    phase.medianMs = intervals[intervals.size() / 2];
    phase.p99Ms = intervals[std::min(intervals.size() - 1, size_t(double(intervals.size()) * 0.99))];
    phase.processCpu = double(recorder.processEnd - recorder.processStart) / wall;
    phase.mainCpu = double(recorder.mainEnd - recorder.mainStart) / wall;
    phase.ok = true;
}

void BM_IdleVSyncOnAndOff(benchmark::State& state)
{
    if (!EnterInstall()) {
        state.SkipWithError("no demo install (set ORVEX_DEMO_INSTALL)");
        return;
    }
    PrepareEnvironment();
    const double seconds = EnvNumber("ORVEX_IDLE_SECONDS", 10.0);
    const int rounds = std::max(1, int(EnvNumber("ORVEX_IDLE_ROUNDS", 1.0)));
    std::vector<SPhase> phases;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round)
            for (bool location : {false, true})
                for (int k = 0; k < 2; ++k) {
                    // Alternate which setting goes first.
                    SPhase phase{(k == 0) == (round % 2 == 0), location};
                    RunPhase(phase, seconds);
                    if (!phase.ok) {
                        state.SkipWithError("the game did not start or reach the location");
                        return;
                    }
                    phases.push_back(phase);
                }
    }
    std::printf("\n%-9s %-6s %7s %7s %9s %9s %9s %9s %9s\n", "place", "vsync", "frames", "fps", "median_ms",
                "p99_ms", "process%", "main%", "others%");
    for (const SPhase& p : phases)
        std::printf("%-9s %-6s %7d %7.2f %9.2f %9.2f %9.1f %9.1f %9.1f\n", p.location ? "location" : "menu",
                    p.vsync ? "on" : "off", p.frames, p.fps, p.medianMs, p.p99Ms, 100 * p.processCpu,
                    100 * p.mainCpu, 100 * (p.processCpu - p.mainCpu));
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f %.2f %.2f on %ld cores\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    for (const SPhase& p : phases) {
        const std::string key = std::string(p.location ? "location_" : "menu_") + (p.vsync ? "on_" : "off_");
        state.counters[key + "fps"] = p.fps;
        state.counters[key + "p99_ms"] = p.p99Ms;
        state.counters[key + "cpu_pct"] = 100 * p.processCpu;
    }
}
BENCHMARK(BM_IdleVSyncOnAndOff)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace VSyncIdleBench
