// The game left idle with vertical sync on, frames compared with the last one
// presented (drawn again only where they changed) and drawn whole, side by
// side: the real host (window, engine root, renderer, the demo's project)
// started on the demo install, left running its own message loop in
//   first-run  a fresh home: the name dialog over the main menu
//   menu       the main menu, the proposed name taken
//   location   the Harbour as it is shown: all still but the HUD's hint
//              compass, whose arrow trembles a little every frame
//   still      the Harbour with the compass's tremble set to none: nothing
//              moves
//   sprite     the Harbour with one small object moved by a pixel a frame
//   scroll     the Harbour with its whole painting moved by a pixel a frame
// For each it reports the frames per second, the frames drawn whole, in
// part and skipped, and the processor time per second of wall time of the
// whole process, of the main thread (the loop's) and of the others (the
// rasterizer's workers and the background workers), with the busiest of
// those.
//
// The packages are found beside the program, so run it from a copy in the
// demo install (`make bench` writes one under build/bench):
//   cp build/bench/bench/bench_VSyncIdleBench build/bench/install/
//   cd build/bench/install && ORVEX_DEMO_INSTALL=. ./bench_VSyncIdleBench
// SDL's offscreen driver is used unless DISPLAY is set; bench/xserver.sh
// starts a real X server with a window manager (installing them when
// missing): DISPLAY=$(bench/xserver.sh start :57 1920x1080) ...
// bench/compare-idle.sh runs an older commit's build of this benchmark and
// this tree's in turn on one core, each on its own demo install: a change
// in the code then shows apart from a change in the machine's speed.
// The table names each phase's picture (its size, F for full screen);
// ORVEX_IDLE_MODE "window" or "full" switches the game to that mode at its
// start as Alt+Enter does (a first run starts full screen). ORVEX_IDLE_SECONDS sets the seconds measured per phase
// (10 by default),
// ORVEX_IDLE_ROUNDS the rounds (1 by default), ORVEX_IDLE_PLACES the places
// (a comma-separated list, all by default), ORVEX_IDLE_REUSE "on" or "off"
// only that setting (both by default, for a profiler's run); the rounds
// interleave the two settings, so a change in the machine's load reaches
// both. ORVEX_IDLE_UNPACED set to anything but "" or "0" lets the frames run
// as fast as they go (the presents do not wait for the refresh): the frames
// per second then tell the cost of one frame with warm caches, a steadier
// figure for comparing two builds than the processor time of a paced run.
// ORVEX_IDLE_FIXED_STEP set likewise runs the frames unpaced on a game clock
// that moves 1/60 s a frame (the warm-up and the seconds measured are the
// game's), so the same frames are drawn in every run: for an instruction
// count under a profiler, which then tells one frame's work as the
// difference of two runs of different lengths.
#include "core/engine/Lorq.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"
#include "game/project/Project.h"
#include "graphics/IGfxRenderer.h"
#include "shim/d3d9/D3D9Device.h"
#include "shim/win32/Timer.h"
#include "shim/win32/Window.h"
#include "platform/windows/Application.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace VSyncIdleBench {

using namespace Orvex;

int64_t Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

bool EnvSet(const char* name) {
    const char* text = std::getenv(name);
    return text && *text && std::strcmp(text, "0") != 0;
}

// The game clock of ORVEX_IDLE_FIXED_STEP, in nanoseconds, moved by the frame
// hook.
int64_t g_fixedClock = 0;
bool g_fixedStep = false;
constexpr int64_t kFixedStepNs = 1000000000LL / 60;
int64_t FixedClock() { return g_fixedClock; }

double EnvNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atof(text) : fallback;
}

bool EnterInstall() {
    const char* folder = std::getenv("ORVEX_DEMO_INSTALL");
    std::error_code error;
    std::filesystem::current_path(folder ? folder : "install", error);
    return !error && std::filesystem::exists("Game.lrq");
}

// The profiles, the single-instance lock and the display stay out of the
// user's own; every phase starts on a home of its own (a first run).
void FreshHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-idle-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

void PrepareEnvironment() {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    unsetenv("ORVEX_UNPACED");
}

// Processor time of each thread of the process, in nanoseconds.
std::map<int, int64_t> ThreadTimes() {
    std::map<int, int64_t> times;
    const long ticks = sysconf(_SC_CLK_TCK);
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return times;
    while (dirent* entry = readdir(dir)) {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0)
            continue;
        std::ifstream stat("/proc/self/task/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        int64_t utime = 0, stime = 0;
        // Fields after the name: state is the 3rd of the line; utime the 14th.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::atoll(field.c_str());
            if (i == 15)
                stime = std::atoll(field.c_str());
        }
        times[tid] = (utime + stime) * (1000000000LL / ticks);
    }
    closedir(dir);
    return times;
}

enum class Place { FirstRun, Menu, Location, Still, Sprite, Scroll };
const char* PlaceName(Place p) {
    switch (p) {
    case Place::FirstRun:
        return "first-run";
    case Place::Menu:
        return "menu";
    case Place::Location:
        return "location";
    case Place::Still:
        return "still";
    case Place::Sprite:
        return "sprite";
    case Place::Scroll:
        return "scroll";
    }
    return "";
}

struct SPhase {
    Place place;
    bool reuse;
    // Results.
    int frames = 0;
    uint64_t drawn = 0, partial = 0, skipped = 0;
    double fps = 0, processCpu = 0, mainCpu = 0, busiestOther = 0;
    int width = 0, height = 0; // the window's client area
    bool full = false;         // full screen
    bool ok = false;
};

std::shared_ptr<CHierarchyObject2D> ObjectNamed(Application& app, const std::string& name) {
    const std::shared_ptr<CProject>& project = app.GetProject();
    if (!project || !project->GetCurrentHierarchy())
        return nullptr;
    for (const auto& object :
         project->GetCurrentHierarchy()->CollectObjectsOfType(CHierarchyObject2D::GetStaticTypeInfo()))
        if (object->GetName() == name)
            return std::dynamic_pointer_cast<CHierarchyObject2D>(object);
    return nullptr;
}

// Where a 2D object's middle is in the window (the picture is scaled to fit
// the client area, centred).
bool WindowPointOf(Application& app, const std::string& name, int& x, int& y) {
    std::shared_ptr<CHierarchyObject2D> object = ObjectNamed(app, name);
    if (!object)
        return false;
    const vec2 corner = object->GetWorldPosition();
    const vec2 picture = app.GetProject()->GetSetUpResolution();
    // Pointer events are in the window's pixels: a full-screen window covers
    // the display, larger than the picture it shows scaled.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(app.GetWindowHandle()), &ww, &wh);
    const float cw = float(ww > 0 ? ww : app.GetClientWidth()), ch = float(wh > 0 ? wh : app.GetClientHeight());
    const float scale = std::min(cw / picture.x, ch / picture.y);
    x = int(std::lround((cw - picture.x * scale) / 2 + (corner.x + object->GetWidth() / 2) * scale));
    y = int(std::lround((ch - picture.y * scale) / 2 + (corner.y + object->GetHeight() / 2) * scale));
    return true;
}

void PushMouse(Application& app, uint32_t type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(app.GetWindowHandle()));
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// What the frame hook sees of the running phase; it runs on the main thread
// at the end of every present, skipped frames' too.
struct SRecorder {
    Application* app = nullptr;
    Place place = Place::Menu;
    int64_t warmUpNs = 0, measureNs = 0;
    int64_t readyAt = 0;
    int framesSeen = 0, clickFrame = -1, menuFrame = -1;
    int frames = 0;
    uint64_t outcomes[3] = {};
    int64_t firstFrame = 0, lastFrame = 0;
    int64_t wallStart = 0, processStart = 0, mainStart = 0;
    int64_t wallEnd = 0, processEnd = 0, mainEnd = 0;
    std::map<int, int64_t> threadsStart, threadsEnd;
    std::shared_ptr<CHierarchyObject2D> moving;
    vec2 movingHome{};
    bool closing = false;
    int width = 0, height = 0;
    bool full = false;

    bool InLocation() const { return place != Place::FirstRun && place != Place::Menu; }

    bool Ready() {
        const std::shared_ptr<CProject>& project = app->GetProject();
        if (!InLocation())
            return project && project->GetCurrentEntry() && project->GetCurrentEntry()->GetName() == "MainMenu";
        const std::shared_ptr<CProject_Hierarchy>& entry = project ? project->GetCurrentEntry() : nullptr;
        return entry && entry->GetName() == "Harbour" && !project->IsSwitchInProgress();
    }

    // The menu's name dialog: the proposed name taken by a click on OK.
    void TakeTheName() {
        int x = 0, y = 0;
        // The dialog is there from the menu's load, during the splash
        // screen: it takes a click once the menu is shown.
        if (menuFrame < 0 && Ready())
            menuFrame = framesSeen;
        if (clickFrame < 0 && menuFrame >= 0 && framesSeen > menuFrame + 60 && WindowPointOf(*app, "OK", x, y)) {
            clickFrame = framesSeen;
            PushMouse(*app, SDL_MOUSEMOTION, x, y);
        }
        // The button is looked up only in the frames that press it: a search
        // of the hierarchy every frame would count in the measured time.
        const bool press = clickFrame >= 0 && (framesSeen == clickFrame + 3 || framesSeen == clickFrame + 6);
        if (press && WindowPointOf(*app, "OK", x, y))
            PushMouse(*app, framesSeen == clickFrame + 3 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, x, y);
        // The pointer rests in a corner afterwards.
        if (framesSeen == clickFrame + 30)
            PushMouse(*app, SDL_MOUSEMOTION, 2, 2);
    }

    // Whether the name dialog still shows: an OK button seen (the other
    // dialogs' are hidden), while the menu is not yet measured.
    bool NameAsked() {
        std::shared_ptr<CHierarchyObject2D> ok = ObjectNamed(*app, "OK");
        return ok && ok->IsVisibleInHierarchy();
    }

    // The compass's arrow stops trembling (it keeps where it stands).
    void HoldTheCompass() {
        const std::shared_ptr<IHierarchyObject> hud = app->GetProject()->GetHUDScene();
        auto compass = hud ? std::dynamic_pointer_cast<CRttiClass>(hud->FindChild("HintCompass")) : nullptr;
        if (!compass)
            return;
        for (const char* name : {"Clockwise tremble", "Counterclockwise tremble"})
            if (std::shared_ptr<IProperty> property = compass->FindProperty(name, std::string()))
                property->SetFloat(0.0f);
    }

    void Animate() {
        if (place != Place::Sprite && place != Place::Scroll)
            return;
        if (!moving) {
            moving = ObjectNamed(*app, place == Place::Sprite ? "Key" : "Background");
            if (!moving)
                return;
            movingHome = moving->GetPosition();
        }
        const float step = float(framesSeen % 16);
        moving->SetPosition(vec2{movingHome.x + step, movingHome.y});
    }

    void OnFrame(D3D9::FrameOutcome outcome) {
        if (g_fixedStep)
            g_fixedClock += kFixedStepNs;
        const int64_t now = g_fixedStep ? g_fixedClock : Now(CLOCK_MONOTONIC);
        ++framesSeen;
        if (closing)
            return;
        if (place == Place::Menu)
            TakeTheName();
        if (readyAt == 0) {
            if (Ready() &&
                (place != Place::Menu || (clickFrame >= 0 && framesSeen > clickFrame + 30 && !NameAsked()))) {
                readyAt = now;
                if (place == Place::Still)
                    HoldTheCompass();
            } else if (place == Place::Menu && clickFrame >= 0 && framesSeen > clickFrame + 600 && !closing) {
                // A click that missed would measure the dialog, not the menu.
                std::fprintf(stderr, "the name dialog did not close after the click on OK\n");
                closing = true;
                Shim::PostMessage(app->GetWindow(), Shim::WM_CLOSE, 0, 0);
            }
            return;
        }
        Animate();
        if (now - readyAt < warmUpNs)
            return;
        if (frames == 0) {
            // The picture's size: the back buffer (a full-screen one covers
            // the desktop), else the window's.
            if (!app->GetEngineRoot()->GetGfxRenderer()->GetBackBufferSize(width, height))
                SDL_GetWindowSize(static_cast<SDL_Window*>(app->GetWindowHandle()), &width, &height);
            full = app->GetProject()->IsFullscreen();
            wallStart = now;
            processStart = Now(CLOCK_PROCESS_CPUTIME_ID);
            mainStart = Now(CLOCK_THREAD_CPUTIME_ID);
            threadsStart = ThreadTimes();
        } else {
            ++outcomes[int(outcome)];
        }
        ++frames;
        if (now - wallStart >= measureNs) {
            wallEnd = now;
            processEnd = Now(CLOCK_PROCESS_CPUTIME_ID);
            mainEnd = Now(CLOCK_THREAD_CPUTIME_ID);
            threadsEnd = ThreadTimes();
            closing = true;
            Shim::PostMessage(app->GetWindow(), Shim::WM_CLOSE, 0, 0);
        }
    }
};

SRecorder* g_recorder = nullptr;

std::shared_ptr<CProject_Hierarchy> EntryNamed(const std::shared_ptr<CProject>& project, const std::string& name) {
    for (CHierarchyObjectIterator it(project); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (object->GetName() == name)
            if (auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(object))
                return entry;
    return nullptr;
}

void RunPhase(SPhase& phase, double seconds) {
    FreshHome();
    D3D9::SetFrameReuse(phase.reuse);
    g_fixedStep = EnvSet("ORVEX_IDLE_FIXED_STEP");
    g_fixedClock = 0;
    const Shim::PerformanceCounterSource realClock =
        g_fixedStep ? Shim::SetPerformanceCounterSource(&FixedClock) : nullptr;
    auto app = std::make_shared<Application>();
    if (!app->Init(app)) {
        std::fprintf(stderr, "the game did not start\n");
        return;
    }
    std::shared_ptr<IGfxRenderer> renderer = app->GetEngineRoot()->GetGfxRenderer();
    if (!renderer)
        return;
    renderer->EnableVSync(true);
    D3D9::SetPresentPacing(!EnvSet("ORVEX_IDLE_UNPACED") && !g_fixedStep);
    // The window mode asked for, switched to as the player's Alt+Enter does.
    const char* mode = std::getenv("ORVEX_IDLE_MODE");
    if (mode && ((std::strcmp(mode, "full") == 0) != app->GetProject()->IsFullscreen()))
        app->RequestWindowModeSwitch();
    SRecorder recorder;
    recorder.app = app.get();
    recorder.place = phase.place;
    if (recorder.InLocation()) {
        // The way the main menu's button takes: the loading screen loads the
        // game content and goes on into the location.
        std::shared_ptr<CProject_Hierarchy> loading = EntryNamed(app->GetProject(), "Loading");
        if (!loading)
            return;
        app->GetProject()->JumpTo(loading);
    }
    // The main menu's splash screen plays for 2.5 s; a location settles.
    recorder.warmUpNs = recorder.InLocation() ? 1000000000LL : 3000000000LL;
    recorder.measureNs = int64_t(seconds * 1e9);
    g_recorder = &recorder;
    D3D9::SetFrameHook([](D3D9::FrameOutcome outcome) {
        if (g_recorder)
            g_recorder->OnFrame(outcome);
    });
    const int mainThread = int(syscall(SYS_gettid));
    app->Run();
    D3D9::SetFrameHook(nullptr);
    g_recorder = nullptr;
    recorder.moving.reset();
    app.reset();
    D3D9::SetFrameReuse(true);
    D3D9::SetPresentPacing(true);
    if (g_fixedStep)
        Shim::SetPerformanceCounterSource(realClock);

    if (recorder.frames < 3 || recorder.wallEnd <= recorder.wallStart) {
        std::fprintf(stderr, "%d frames measured\n", recorder.frames);
        return;
    }
    const double wall = double(recorder.wallEnd - recorder.wallStart);
    phase.width = recorder.width;
    phase.height = recorder.height;
    phase.full = recorder.full;
    phase.frames = recorder.frames;
    phase.fps = double(recorder.frames - 1) / (wall / 1e9);
    phase.drawn = recorder.outcomes[int(D3D9::FrameOutcome::Drawn)];
    phase.partial = recorder.outcomes[int(D3D9::FrameOutcome::Partial)];
    phase.skipped = recorder.outcomes[int(D3D9::FrameOutcome::Skipped)];
    phase.processCpu = double(recorder.processEnd - recorder.processStart) / wall;
    phase.mainCpu = double(recorder.mainEnd - recorder.mainStart) / wall;
    for (const auto& [tid, end] : recorder.threadsEnd) {
        if (tid == mainThread)
            continue;
        const auto start = recorder.threadsStart.find(tid);
        const int64_t used = end - (start == recorder.threadsStart.end() ? 0 : start->second);
        phase.busiestOther = std::max(phase.busiestOther, double(used) / wall);
    }
    phase.ok = true;
}

std::vector<Place> PlacesWanted() {
    const std::vector<Place> all = {Place::FirstRun, Place::Menu,   Place::Location,
                                    Place::Still,    Place::Sprite, Place::Scroll};
    const char* list = std::getenv("ORVEX_IDLE_PLACES");
    if (!list || !*list)
        return all;
    std::vector<Place> wanted;
    for (Place p : all)
        if (std::string("," + std::string(list) + ",").find("," + std::string(PlaceName(p)) + ",") != std::string::npos)
            wanted.push_back(p);
    return wanted;
}

void BM_IdleFramesReusedAndDrawnWhole(benchmark::State& state) {
    if (!EnterInstall()) {
        state.SkipWithError("no demo install (set ORVEX_DEMO_INSTALL)");
        return;
    }
    PrepareEnvironment();
    const double seconds = EnvNumber("ORVEX_IDLE_SECONDS", 10.0);
    const int rounds = std::max(1, int(EnvNumber("ORVEX_IDLE_ROUNDS", 1.0)));
    const char* only = std::getenv("ORVEX_IDLE_REUSE");
    if (only && std::strcmp(only, "on") != 0 && std::strcmp(only, "off") != 0)
        only = nullptr;
    std::vector<SPhase> phases;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round)
            for (Place place : PlacesWanted())
                for (int k = 0; k < 2; ++k) {
                    // Alternate which setting goes first.
                    SPhase phase{place, (k == 0) == (round % 2 == 0)};
                    if (only && phase.reuse != (std::strcmp(only, "on") == 0))
                        continue;
                    RunPhase(phase, seconds);
                    if (!phase.ok) {
                        state.SkipWithError("the game did not start or reach the place");
                        return;
                    }
                    phases.push_back(phase);
                }
    }
    std::printf("\n%s\n%-10s %-6s %-11s %6s %7s %6s %7s %7s %9s %7s %8s %8s\n",
                std::getenv("DISPLAY") ? "X server" : "offscreen", "place", "reuse", "window", "frames", "fps", "drawn",
                "partial", "skipped", "process%", "main%", "others%", "busiest%");
    for (const SPhase& p : phases)
        std::printf("%-10s %-6s %-11s %6d %7.2f %6llu %7llu %7llu %9.1f %7.1f %8.1f %8.1f\n", PlaceName(p.place),
                    p.reuse ? "on" : "off",
                    (std::to_string(p.width) + "x" + std::to_string(p.height) + (p.full ? " F" : "")).c_str(), p.frames,
                    p.fps, static_cast<unsigned long long>(p.drawn), static_cast<unsigned long long>(p.partial),
                    static_cast<unsigned long long>(p.skipped), 100 * p.processCpu, 100 * p.mainCpu,
                    100 * (p.processCpu - p.mainCpu), 100 * p.busiestOther);
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f %.2f %.2f on %ld cores\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    for (const SPhase& p : phases) {
        const std::string key = std::string(PlaceName(p.place)) + (p.reuse ? "_on_" : "_off_");
        state.counters[key + "fps"] = p.fps;
        state.counters[key + "cpu_pct"] = 100 * p.processCpu;
    }
}
BENCHMARK(BM_IdleFramesReusedAndDrawnWhole)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace VSyncIdleBench
