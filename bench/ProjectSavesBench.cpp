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
// longest and mean frame steps are reported next to the job's duration and
// to the frames of the same project with no job running.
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
    SavesBench() {
        // Profiles and saves go under the install's folder.
        setenv("XDG_DATA_HOME", (m_install.folder / "data").c_str(), 1);
        m_install.root.Services().profileManager = std::make_shared<CProfileManager>();
        Generate();
        m_install.Mount();
        m_project = std::dynamic_pointer_cast<CProject>(m_install.root.LoadProject("saves.lorqproject", 0, false));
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
    ~SavesBench() {
        m_content.reset();
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        m_install.root.Services().profileManager.reset();
    }

    bool Ready() const { return m_content && m_content->GetEntries().size() == kLocations; }
    // The frame steps of a run of frames: the longest and their sum, in
    // milliseconds, and how many there were. The longest step's processor
    // time of the main thread tells a frame that worked long from one that
    // waited (or was not scheduled).
    struct SFrames {
        double longest = 0.0;
        double longestCpu = 0.0;
        double total = 0.0;
        int count = 0;
        void Add(std::pair<double, double> step) {
            longest = std::max(longest, step.first);
            longestCpu = std::max(longestCpu, step.second);
            total += step.first;
            ++count;
        }
        void Add(const SFrames& other) {
            longest = std::max(longest, other.longest);
            longestCpu = std::max(longestCpu, other.longestCpu);
            total += other.total;
            count += other.count;
        }
        double Mean() const { return count ? total / count : 0.0; }
    };
    // One frame of the project at 60 Hz: its step in milliseconds on the
    // clock and in the thread's processor time; the rest of the 1/60 s is
    // slept, as the host's loop would spend it.
    std::pair<double, double> Frame() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point frame = Clock::now();
        const double cpu = PairedRounds::ThreadCpuMs();
        m_project->Update(1.0 / 60);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frame).count();
        const double cpuMs = PairedRounds::ThreadCpuMs() - cpu;
        std::this_thread::sleep_until(frame + std::chrono::microseconds(16667));
        return {ms, cpuMs};
    }
    // Frames with no job connected.
    SFrames RunIdle(int count) {
        SFrames frames;
        for (int i = 0; i < count; ++i)
            frames.Add(Frame());
        return frames;
    }
    // Runs the content's load (save false) or save job as a screen does:
    // the project's "UpdateWorkingThread" polls it each frame until it
    // completes. The frames and the job's duration in milliseconds.
    std::pair<SFrames, double> RunJob(bool save) {
        using Clock = std::chrono::steady_clock;
        if (!save)
            m_content->UnloadGame();
        const char* poll = save ? "PollAsyncSaving" : "PollAsyncLoading";
        m_project->ConnectTrigger("UpdateWorkingThread", m_content, poll);
        std::shared_ptr<CTrigger> trigger = m_project->FindTrigger("UpdateWorkingThread");
        SFrames frames;
        const Clock::time_point start = Clock::now();
        while (trigger && trigger->GetHandlerCount() > 0)
            frames.Add(Frame());
        const double job = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A save releases the content; the next round loads it again.
        if (save && !m_content->IsLoaded())
            m_content->LoadGame(true);
        return {frames, job};
    }
    void Save() { m_content->SaveGame(false); }
    void Load() {
        m_content->UnloadGame();
        m_content->LoadGame(true);
    }
    // The binary forms of the loaded hierarchies, written to memory.
    void WriteBinary() {
        m_blobs.clear();
        for (const auto& [entry, record] : m_content->GetEntries()) {
            auto stream = std::make_shared<CMemoryStreamWriter>();
            record.hierarchy->SaveBinary(stream);
            m_blobs.push_back(stream->GetData());
        }
    }
    // The same forms read back into fresh hierarchies.
    void ReadBinary() {
        for (const std::vector<uint8_t>& blob : m_blobs) {
            std::shared_ptr<CHierarchy> h = m_install.NewHierarchy();
            h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(blob, "blob"), true);
            m_read.push_back(h);
        }
    }
    void DropRead() {
        for (const auto& h : m_read)
            h->Unload();
        m_read.clear();
    }

private:
    void Generate() {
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

void BM_SaveNextToBinaryWrites(benchmark::State& state) {
    SavesBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("the generated content did not load");
        return;
    }
    PairedRounds::Run(state, {{"write_binary", [&] { bench.WriteBinary(); }, nullptr, nullptr},
                              {"save", [&] { bench.Save(); }, nullptr, nullptr}});
}
BENCHMARK(BM_SaveNextToBinaryWrites)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadNextToBinaryReads(benchmark::State& state) {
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

// Each round: idle frames, a save job's frames, idle frames, a load job's
// frames. Longest and mean frame steps of each kind, the jobs' durations,
// and the ratios of the jobs' frames to the idle ones.
void BM_FramesWhileJobsRun(benchmark::State& state) {
    SavesBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("the generated content did not load");
        return;
    }
    constexpr int kIdleFrames = 30;
    bench.Save();
    SavesBench::SFrames idle, saving, loading;
    double loadJob = 0.0, saveJob = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        idle.Add(bench.RunIdle(kIdleFrames));
        const auto [saveFrames, saveMs] = bench.RunJob(true);
        idle.Add(bench.RunIdle(kIdleFrames));
        const auto [loadFrames, loadMs] = bench.RunJob(false);
        saving.Add(saveFrames);
        loading.Add(loadFrames);
        saveJob += saveMs;
        loadJob += loadMs;
        ++rounds;
    }
    const auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["idle_longest_frame_ms"] = idle.longest;
    state.counters["idle_longest_frame_cpu_ms"] = idle.longestCpu;
    state.counters["save_longest_frame_cpu_ms"] = saving.longestCpu;
    state.counters["load_longest_frame_cpu_ms"] = loading.longestCpu;
    state.counters["idle_mean_frame_ms"] = idle.Mean();
    state.counters["save_longest_frame_ms"] = saving.longest;
    state.counters["save_mean_frame_ms"] = saving.Mean();
    state.counters["save_job_ms"] = saveJob / rounds;
    state.counters["load_longest_frame_ms"] = loading.longest;
    state.counters["load_mean_frame_ms"] = loading.Mean();
    state.counters["load_job_ms"] = loadJob / rounds;
    state.counters["save_vs_idle_mean"] = ratio(saving.Mean(), idle.Mean());
    state.counters["load_vs_idle_mean"] = ratio(loading.Mean(), idle.Mean());
}
BENCHMARK(BM_FramesWhileJobsRun)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ProjectSavesBench
