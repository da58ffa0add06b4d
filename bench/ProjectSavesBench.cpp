// Saving and loading a game content: a generated content of 20 locations of
// 2,000 objects each, saved (package under a temporary name, check, rename,
// backup copy, check, rename) and loaded from that save, next to writing and
// reading the same hierarchies' binary forms alone, in memory. A save should
// cost little more than its writes.
//
// Paired, interleaved rounds (PairedRounds.h): "write_binary" and "save" in
// one benchmark, "read_binary" and "load" in the other.
//
// The third runs the same save and load as a loading or saving screen's
// background job: the project's frames go on, each polling the job, and the
// longest frame step is reported next to the job's duration.
#include "GeneratedProject.h"
#include "PairedRounds.h"

#include "core/files/MemoryStreams.h"
#include "core/rtti/Property.h"
#include "core/rtti/Trigger.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "game/project/ProjectGameContent.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace ProjectSavesBench {

using namespace Orvex;

constexpr int kLocations = 20;
constexpr int kObjectsPerLocation = 2000;

class SavesBench {
public:
    SavesBench()
    {
        // Profiles and saves go under the install's folder.
        setenv("XDG_DATA_HOME", (m_install.folder / "data").c_str(), 1);
        m_install.root.Services().profileManager = std::make_shared<CProfileManager>();
        Generate();
        m_install.Mount();
        m_project =
            std::dynamic_pointer_cast<CProject>(m_install.root.LoadProject("saves.lorqproject", 0, false));
        if (!m_project)
            return;
        m_project->Start();
        m_project->WaitForLoadingTask();
        for (CHierarchyObjectIterator it(m_project); std::shared_ptr<IHierarchyObject> o = it.Current(); it.Advance())
            if (auto content = std::dynamic_pointer_cast<CProject_GameContent>(o))
                m_content = content;
        if (m_content)
            m_content->LoadGame(false);
    }
    ~SavesBench()
    {
        m_content.reset();
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        m_install.root.Services().profileManager.reset();
    }

    bool Ready() const { return m_content && m_content->GetEntries().size() == kLocations; }
    // Runs the content's load (save false) or save job as a screen does:
    // the project's "UpdateWorkingThread" polls it each frame of 1/60 s
    // until it completes. The longest frame step and the job's duration, in
    // milliseconds.
    std::pair<double, double> RunJob(bool save)
    {
        using Clock = std::chrono::steady_clock;
        if (!save)
            m_content->UnloadGame();
        const char* poll = save ? "PollAsyncSaving" : "PollAsyncLoading";
        m_project->ConnectTrigger("UpdateWorkingThread", m_content, poll);
        std::shared_ptr<CTrigger> trigger = m_project->FindTrigger("UpdateWorkingThread");
        double longest = 0.0;
        const Clock::time_point start = Clock::now();
        while (trigger && trigger->GetHandlerCount() > 0) {
            const Clock::time_point frame = Clock::now();
            m_project->Update(1.0 / 60);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - frame).count());
            // The rest of a 60 Hz frame, as the host's loop would spend it.
            std::this_thread::sleep_until(frame + std::chrono::microseconds(16667));
        }
        const double job = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A save releases the content; the next round loads it again.
        if (save && !m_content->IsLoaded())
            m_content->LoadGame(true);
        return {longest, job};
    }
    void Save() { m_content->SaveGame(false); }
    void Load()
    {
        m_content->UnloadGame();
        m_content->LoadGame(true);
    }
    // The binary forms of the loaded hierarchies, written to memory.
    void WriteBinary()
    {
        m_blobs.clear();
        for (const auto& [entry, record] : m_content->GetEntries()) {
            auto stream = std::make_shared<CMemoryStreamWriter>();
            record.hierarchy->SaveBinary(stream);
            m_blobs.push_back(stream->GetData());
        }
    }
    // The same forms read back into fresh hierarchies.
    void ReadBinary()
    {
        for (const std::vector<uint8_t>& blob : m_blobs) {
            std::shared_ptr<CHierarchy> h = m_install.NewHierarchy();
            h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(blob, "blob"), true);
            m_read.push_back(h);
        }
    }
    void DropRead()
    {
        for (const auto& h : m_read)
            h->Unload();
        m_read.clear();
    }

private:
    void Generate()
    {
        m_install.WriteMaps("loc", kLocations, kObjectsPerLocation);
        std::shared_ptr<CHierarchy> h = m_install.NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("bench", "CProject", nullptr);
        std::shared_ptr<IHierarchyObject> content = h->CreateNamedObject("Main", "CProject_GameContent", root);
        for (int i = 0; i < kLocations; ++i)
            h->CreateNamedObject("Location" + std::to_string(i), "CProject_Location", content)
                ->FindProperty("Filename", "")
                ->SetString(BenchSupport::ProjectInstall::MapName("loc", i));
        m_install.Write("saves.lorqproject", BenchSupport::ProjectInstall::DocumentOf(*h));
        h->Unload();
    }

    BenchSupport::ProjectInstall m_install;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProject_GameContent> m_content;
    std::vector<std::vector<uint8_t>> m_blobs;
    std::vector<std::shared_ptr<CHierarchy>> m_read;
};

void BM_SaveNextToBinaryWrites(benchmark::State& state)
{
    SavesBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("the generated content did not load");
        return;
    }
    PairedRounds::Run(state, {{"write_binary", [&] { bench.WriteBinary(); }, nullptr, nullptr},
                              {"save", [&] { bench.Save(); }, nullptr, nullptr}});
}
BENCHMARK(BM_SaveNextToBinaryWrites)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadNextToBinaryReads(benchmark::State& state)
{
    SavesBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("the generated content did not load");
        return;
    }
    bench.Save();
    bench.WriteBinary();
    PairedRounds::Run(state, {{"read_binary", [&] { bench.ReadBinary(); }, nullptr, [&] { bench.DropRead(); }},
                              {"load", [&] { bench.Load(); }, nullptr, nullptr}});
}
BENCHMARK(BM_LoadNextToBinaryReads)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FramesWhileJobsRun(benchmark::State& state)
{
    SavesBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("the generated content did not load");
        return;
    }
    bench.Save();
    double longestLoadFrame = 0.0, longestSaveFrame = 0.0, loadJob = 0.0, saveJob = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        const auto [saveFrame, saveMs] = bench.RunJob(true);
        const auto [loadFrame, loadMs] = bench.RunJob(false);
        longestSaveFrame = std::max(longestSaveFrame, saveFrame);
        longestLoadFrame = std::max(longestLoadFrame, loadFrame);
        saveJob += saveMs;
        loadJob += loadMs;
        ++rounds;
    }
    state.counters["save_longest_frame_ms"] = longestSaveFrame;
    state.counters["save_job_ms"] = saveJob / rounds;
    state.counters["load_longest_frame_ms"] = longestLoadFrame;
    state.counters["load_job_ms"] = loadJob / rounds;
}
BENCHMARK(BM_FramesWhileJobsRun)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ProjectSavesBench
