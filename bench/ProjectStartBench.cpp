// The project's start-up: a generated project of 40 entries of 2,000
// objects each, timed from Start to the main menu's first frame (Start,
// EnterFirstHierarchy, one Update and one Render), next to the background
// task's time for the other 39 entries, and next to the same road in a
// project that holds only the main menu. The first frame must not grow with
// the other entries.
//
// Paired, interleaved rounds (PairedRounds.h): "full" (40 entries) and
// "menu_only" (1 entry) each run their first frame once per round, in a
// shuffled order; the task's time is measured after the full project's
// first frame (the wait is not part of the first frame).
#include "GeneratedProject.h"
#include "PairedRounds.h"

#include "core/rtti/Property.h"
#include "game/project/Project.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace ProjectStartBench {

using namespace Orvex;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 40;
constexpr int kObjectsPerEntry = 2000;

// The generated data and a root whose file system reads it.
class StartBench {
public:
    StartBench() {
        m_install.WriteMaps("map", kEntries, kObjectsPerEntry);
        WriteProject("full.lorqproject", kEntries);
        WriteProject("menu_only.lorqproject", 1);
        m_install.Mount();
    }

    // Start to the first frame; taskMs receives the wait for the rest.
    double FirstFrame(const char* projectFile, double* taskMs) {
        auto project = std::dynamic_pointer_cast<CProject>(m_install.root.LoadProject(projectFile, 0, false));
        if (!project)
            return -1.0;
        const Clock::time_point start = Clock::now();
        project->Start();
        project->EnterFirstHierarchy();
        project->Update(0.016);
        project->Render();
        const Clock::time_point firstFrame = Clock::now();
        project->WaitForLoadingTask();
        if (taskMs)
            *taskMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        project->Shutdown(true);
        return std::chrono::duration<double, std::milli>(firstFrame - start).count();
    }

private:
    void WriteProject(const std::string& name, int entries) {
        std::shared_ptr<CHierarchy> h = m_install.NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("bench", "CProject", nullptr);
        for (int i = 0; i < entries; ++i) {
            std::shared_ptr<IHierarchyObject> entry =
                h->CreateNamedObject(i == 0 ? "MainMenu" : "Location" + std::to_string(i),
                                     i == 0 ? "CProject_Hierarchy" : "CProject_Location", root);
            entry->FindProperty("Filename", "")->SetString(BenchSupport::ProjectInstall::MapName("map", i));
            if (i == 0) {
                entry->FindProperty("Is Main Menu", "")->SetString("1");
                root->FindProperty("StartUp Hierarchy", "")->SetString(GuidToString(entry->GetId()));
            }
        }
        m_install.Write(name, BenchSupport::ProjectInstall::DocumentOf(*h));
        h->Unload();
    }

    BenchSupport::ProjectInstall m_install;
};

void BM_StartToMainMenuFirstFrame(benchmark::State& state) {
    StartBench bench;
    std::vector<double> full, menuOnly, task;
    bool fullFirst = true;
    for (auto _ : state) {
        // Alternate which road runs first in a round.
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == fullFirst) {
                double taskMs = 0.0;
                full.push_back(bench.FirstFrame("full.lorqproject", &taskMs));
                task.push_back(taskMs);
            } else {
                menuOnly.push_back(bench.FirstFrame("menu_only.lorqproject", nullptr));
            }
        }
        fullFirst = !fullFirst;
        if (full.back() < 0.0 || menuOnly.back() < 0.0) {
            state.SkipWithError("the generated project did not load");
            return;
        }
    }
    const double a = PairedRounds::Median(full);
    const double b = PairedRounds::Median(menuOnly);
    state.counters["full_first_frame_ms"] = a;
    state.counters["menu_only_first_frame_ms"] = b;
    state.counters["full/menu_only"] = b > 0.0 ? a / b : 0.0;
    state.counters["full_start_to_task_end_ms"] = PairedRounds::Median(task);
}
BENCHMARK(BM_StartToMainMenuFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace ProjectStartBench
