// Side-by-side timing for the benchmark programs: each round runs every
// contender once, in a freshly shuffled order, so that a machine shared with
// other work slows all of them alike; the figures are per-contender medians
// and the ratios of those medians to the first contender, both for the time
// on the clock and for the processor time of the calling thread (which a
// machine crowded with other work disturbs much less).
//
// A contender may have untimed steps right before each timed call (for
// example giving freed memory back to the system, so that the call pays for
// fresh pages as a first load does) and right after it (tearing down what
// the call built).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <time.h>

namespace PairedRounds {

struct Contender {
    std::string name;
    std::function<void()> run;
    std::function<void()> prepare; // untimed, before each call; may be empty
    std::function<void()> finish;  // untimed, after each call; may be empty
};

// Processor time of the calling thread, in milliseconds.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// The number of rounds: ORVEX_BENCH_ROUNDS when set to a positive number
// (fewer rounds for builds whose slow forms take seconds each), else the
// fallback.
inline int Rounds(int fallback) {
    const char* text = std::getenv("ORVEX_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : fallback;
}

// Runs rounds of the contenders, one benchmark iteration per round, and
// reports "<name>_ms" (median milliseconds) for each and "<name>/<first>"
// (ratio of medians) for every contender after the first; "<name>_cpu_ms" and
// "<name>/<first>_cpu" give the same for the thread's processor time.
inline void Run(benchmark::State& state, const std::vector<Contender>& contenders, uint32_t seed = 20261213u) {
    std::vector<std::vector<double>> times(contenders.size());
    std::vector<std::vector<double>> cpu(contenders.size());
    std::vector<size_t> order(contenders.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::mt19937 random(seed);
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), random);
        for (size_t index : order) {
            const Contender& c = contenders[index];
            state.PauseTiming();
            if (c.prepare)
                c.prepare();
            state.ResumeTiming();
            const double cpuStart = ThreadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            c.run();
            const auto stop = std::chrono::steady_clock::now();
            cpu[index].push_back(ThreadCpuMs() - cpuStart);
            times[index].push_back(std::chrono::duration<double, std::milli>(stop - start).count());
            if (c.finish) {
                state.PauseTiming();
                c.finish();
                state.ResumeTiming();
            }
        }
    }
    const double first = Median(times[0]);
    const double firstCpu = Median(cpu[0]);
    for (size_t i = 0; i < contenders.size(); ++i) {
        const double median = Median(times[i]);
        const double medianCpu = Median(cpu[i]);
        state.counters[contenders[i].name + "_ms"] = median;
        state.counters[contenders[i].name + "_cpu_ms"] = medianCpu;
        if (i > 0 && first > 0.0)
            state.counters[contenders[i].name + "/" + contenders[0].name] = median / first;
        if (i > 0 && firstCpu > 0.0)
            state.counters[contenders[i].name + "/" + contenders[0].name + "_cpu"] = medianCpu / firstCpu;
    }
}

} // namespace PairedRounds
