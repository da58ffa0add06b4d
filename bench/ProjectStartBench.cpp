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
#include "PairedRounds.h"

#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/IOManager.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/project/Project.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace ProjectStartBench {

using namespace Orvex;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 40;
constexpr int kObjectsPerEntry = 2000;

std::string DocumentOf(CHierarchy& h)
{
    auto stream = std::make_shared<CMemoryStreamWriter>();
    h.SaveDocument(stream);
    return std::string(stream->GetData().begin(), stream->GetData().end());
}

// The generated data and a root whose file system reads it.
class StartBench {
public:
    StartBench()
    {
        CompleteTypeRegistration();
        m_folder = std::filesystem::temp_directory_path() / "orvex-project-start-bench";
        std::filesystem::create_directories(m_folder / "Game");
        m_config = std::make_shared<CConfig>((m_folder / "absent.lorq").string());
        SetDefaultConfig(*m_config);
        m_config->SetString("FileSystem.RootPaths", (m_folder / "Game").string());
        m_config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = m_config;
        m_root.Services().ioManager = CreateIOManager();
        m_root.SetHierarchyFactory([](bool editor) -> std::shared_ptr<IHierarchy> {
            return std::make_shared<CHierarchy>(editor);
        });
        m_previous = SetEngineRoot(&m_root);
        Generate();
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        files->Mount(false, false);
        m_root.Services().fileSystem = files;
    }
    ~StartBench()
    {
        m_root.Services().fileSystem.reset();
        m_root.Services().ioManager.reset();
        SetEngineRoot(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Start to the first frame; taskMs receives the wait for the rest.
    double FirstFrame(const char* projectFile, double* taskMs)
    {
        auto project = std::dynamic_pointer_cast<CProject>(m_root.LoadProject(projectFile, 0, false));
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
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(m_folder / "Game" / name, std::ios::binary);
        out << bytes;
    }
    void Generate()
    {
        for (int i = 0; i < kEntries; ++i) {
            auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
            std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Map" + std::to_string(i), "CHierarchyRoot",
                                                                          nullptr);
            std::shared_ptr<IHierarchyObject> parent;
            for (int n = 0; n < kObjectsPerEntry; ++n) {
                // Groups of 50 under 40 folders.
                if (n % 50 == 0)
                    parent = h->CreateNamedObject("Folder" + std::to_string(n / 50), "CHierarchyObject2D", root);
                std::shared_ptr<IHierarchyObject> object =
                    h->CreateNamedObject("Object" + std::to_string(n), "CHierarchyObject2D", parent);
                object->FindProperty("Width", "")->SetString(std::to_string(10 + n % 90));
            }
            Write("map" + std::to_string(i) + ".lorqmap", DocumentOf(*h));
            h->Unload();
        }
        WriteProject("full.lorqproject", kEntries);
        WriteProject("menu_only.lorqproject", 1);
    }
    void WriteProject(const std::string& name, int entries)
    {
        auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("bench", "CProject", nullptr);
        for (int i = 0; i < entries; ++i) {
            std::shared_ptr<IHierarchyObject> entry =
                h->CreateNamedObject(i == 0 ? "MainMenu" : "Location" + std::to_string(i),
                                     i == 0 ? "CProject_Hierarchy" : "CProject_Location", root);
            entry->FindProperty("Filename", "")->SetString("map" + std::to_string(i) + ".lorqmap");
            if (i == 0) {
                entry->FindProperty("Is Main Menu", "")->SetString("1");
                root->FindProperty("StartUp Hierarchy", "")->SetString(GuidToString(entry->GetId()));
            }
        }
        Write(name, DocumentOf(*h));
        h->Unload();
    }

    std::filesystem::path m_folder;
    std::shared_ptr<CConfig> m_config;
    CLorq m_root;
    CLorq* m_previous = nullptr;
};

void BM_StartToMainMenuFirstFrame(benchmark::State& state)
{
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
