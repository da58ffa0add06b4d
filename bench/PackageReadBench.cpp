// Reading every entry of a 200 MB data package against reading the same
// bytes as loose files, both through the virtual file system (OpenRead and
// one Read per file). The install is generated into a temporary folder on
// first use (about 800 files of 1 KiB to 513 KiB, scattered over 16
// sub-folders) and removed when the program ends.
//
// Compare "ReadPackageEntries" with "ReadLooseFiles"; "PackageToLooseRatio"
// times both passes in turn and reports package time / loose time.
// "PackageToLooseShuffled" reads the files in a new random order each round
// (the same order for both sides) and alternates which side goes first; it
// reports the median of each side and the ratio of the medians.
#include "PairedRounds.h"

#include "core/engine/Config.h"
#include "core/files/FileSystem.h"
#include "core/files/FileSystemServices.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageWriter.h"
#include "core/files/Streams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace PackageReadBench {

// A floor, not an exact size: files are added while the running total is below it, so the last one
// can carry the install past 200 MiB by up to one file.
constexpr uint64_t kTotalBytes = 200ull << 20;
constexpr int kSubFolders = 16;

// Hands each file system its settings. The generated install never writes none.lorq; the values
// that matter are set through the public config field, before the CFileSystem that takes these
// services is constructed.
class Services final : public Orvex::IFileSystemServices {
public:
    explicit Services(const std::string& scratch) : config(std::make_shared<Orvex::CConfig>(scratch + "/none.lorq")) {}
    std::shared_ptr<Orvex::IConfig> GetConfig() override { return config; }
    std::shared_ptr<Orvex::IDeviceTypeInfo> GetDeviceProfile() override { return nullptr; }
    void SetStartupError(const std::string&) override {}
    bool IsResourceUsed(const std::string&) override { return false; }
    bool IsAtlasImage(const std::string&) override { return false; }
    std::shared_ptr<Orvex::CConfig> config;
};

// Fills the bytes with a pattern that depends only on the seed, so each run writes the same files.
// The added 1 gives seed 0 a non-zero start.
void FillPattern(std::vector<uint8_t>& bytes, uint64_t seed) {
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // One generator step serves eight bytes, taken from the lowest bits up: byte 10 is bits 16
        // to 23 of the second state.
        if ((i & 7) == 0)
            state = state * 6364136223846793005ull + 1442695040888963407ull;
        bytes[i] = static_cast<uint8_t>(state >> (8 * (i & 7)));
    }
}

// Owns the temporary folder and the two mounted views of it. The file systems get raw pointers to
// the services, so the services must outlive them.
struct Install {
    std::string root;
    std::vector<std::string> names;
    uint64_t totalBytes = 0;
    uint32_t largest = 0;
    uint64_t expectedSum = 0;
    std::unique_ptr<Services> packedServices;
    std::unique_ptr<Services> looseServices;
    std::unique_ptr<Orvex::CFileSystem> packed;
    std::unique_ptr<Orvex::CFileSystem> loose;
    bool ready = false;

    // Writes each file to both sides, then mounts both. An early return leaves ready false, yet
    // the object still counts as constructed, so the destructor runs and removes a half-written
    // folder.
    Install() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-packbench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
        // pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            return;
        // Set only once the folder exists; an empty root tells the destructor that there is
        // nothing to delete.
        root = buffer.data();
        std::filesystem::create_directories(root + "/packed");
        for (int i = 0; i < kSubFolders; ++i)
            std::filesystem::create_directories(root + "/loose/Data/sub" + std::to_string(i));

        Orvex::CPackageCreator creator(root + "/packed/Data", "", -1);
        uint32_t random = 12345;
        std::vector<uint8_t> bytes;
        for (int index = 0; totalBytes < kTotalBytes; ++index) {
            // The fixed start and the 32-bit wrap-around give the same sequence of sizes in each
            // run.
            random = random * 1103515245u + 12345u;
            // Sizes run from 1,024 to 525,311 bytes. The first random value is 3554416254; shifted
            // right by 8 it is 13884438, the remainder by 524,288 is 252,950, and the file gets
            // 253,974 bytes.
            const uint32_t size = 1024 + (random >> 8) % (512u << 10);
            bytes.resize(size);
            FillPattern(bytes, static_cast<uint64_t>(index));
            for (uint8_t byte : bytes)
                expectedSum += byte;
            char name[32];
            std::snprintf(name, sizeof name, "file_%04d.bin", index);
            names.push_back(name);
            totalBytes += size;
            largest = std::max(largest, size);

            auto stream = std::make_shared<Orvex::CMemoryStreamReader>(bytes, name);
            if (!creator.AddFile(stream))
                return;
            // Round-robin over the folders: file 17 goes to sub1. The stream closes at the end of
            // each pass, so its data is written out before the loose side is mounted.
            std::ofstream out(root + "/loose/Data/sub" + std::to_string(index % kSubFolders) + "/" + name,
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // The package has to be finished before the mount below opens it.
        if (!creator.Finish())
            return;

        packedServices = std::make_unique<Services>(root);
        packedServices->config->SetString("FileSystem.RootPaths", root + "/packed/Data");
        packedServices->config->SetBool("FileSystem.OnlyPacks", true);
        packed = std::make_unique<Orvex::CFileSystem>(packedServices.get());

        looseServices = std::make_unique<Services>(root);
        looseServices->config->SetString("FileSystem.RootPaths", root + "/loose/Data");
        looseServices->config->SetBool("FileSystem.NoPacks", true);
        loose = std::make_unique<Orvex::CFileSystem>(looseServices.get());

        // Both counts must equal the number of names, so that neither side is timed over fewer or
        // more files than the other.
        ready = packed->Mount(false, false) && loose->Mount(false, false) &&
                packed->GetFileCount() == static_cast<int32_t>(names.size()) &&
                loose->GetFileCount() == static_cast<int32_t>(names.size());
    }

    // The file systems go first, while their services and the folder still exist. The error_code
    // form keeps a failed removal from throwing out of the destructor.
    ~Install() {
        packed.reset();
        loose.reset();
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
};

// Built by the first benchmark that asks for it and shared by the later ones, so the generation is
// paid once and stays outside the timed loops.
Install& TheInstall() {
    static Install install;
    return install;
}

// Reads every file once; the number of bytes read (0 on any failure).
uint64_t ReadEverything(Orvex::IFileSystem& fileSystem, const Install& install, std::vector<uint8_t>& buffer,
                        uint64_t* sum = nullptr, const std::vector<size_t>* order = nullptr) {
    // The buffer must already hold install.largest bytes, which CheckInstall sees to; nothing here
    // grows it.
    uint64_t read = 0;
    const size_t count = install.names.size();
    for (size_t i = 0; i < count; ++i) {
        // The order holds indices into names; without one, files are read in the order they were
        // written. Both sides look a file up by its bare name, without the sub-folder.
        const std::string& name = install.names[order ? (*order)[i] : i];
        std::shared_ptr<Orvex::IStreamReader> stream = fileSystem.OpenRead(name, false);
        if (!stream)
            return 0;
        const uint32_t size = stream->GetSize();
        // A short read counts as a failure too, not only a missing file.
        if (stream->Read(buffer.data(), size) != static_cast<int32_t>(size))
            return 0;
        // Timed passes leave sum null, so adding up the bytes is not part of their figures.
        if (sum)
            for (uint32_t i = 0; i < size; ++i)
                *sum += buffer[i];
        benchmark::DoNotOptimize(buffer.data());
        read += size;
    }
    return read;
}

// Must run before the timed loop of each benchmark: it sizes that benchmark's own buffer, and once
// per process it compares both sides with the sum taken at generation. That comparison also reads
// every file once before the first timing.
bool CheckInstall(benchmark::State& state, Install& install, std::vector<uint8_t>& buffer) {
    if (!install.ready) {
        state.SkipWithError("the install could not be generated");
        return false;
    }
    buffer.resize(install.largest);
    static bool checked = false;
    if (!checked) {
        // The return values can be ignored here, since a pass that stops early leaves a partial
        // sum that shows up against expectedSum.
        uint64_t packedSum = 0, looseSum = 0;
        ReadEverything(*install.packed, install, buffer, &packedSum);
        ReadEverything(*install.loose, install, buffer, &looseSum);
        if (packedSum != install.expectedSum || looseSum != install.expectedSum) {
            state.SkipWithError("the bytes read differ from the bytes written");
            return false;
        }
        checked = true;
    }
    return true;
}

void ReadPackageEntries(benchmark::State& state) {
    Install& install = TheInstall();
    std::vector<uint8_t> buffer;
    if (!CheckInstall(state, install, buffer))
        return;
    for (auto _ : state)
        if (ReadEverything(*install.packed, install, buffer) != install.totalBytes)
            state.SkipWithError("a package read failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * install.totalBytes));
    state.counters["files"] = static_cast<double>(install.names.size());
}

void ReadLooseFiles(benchmark::State& state) {
    Install& install = TheInstall();
    std::vector<uint8_t> buffer;
    if (!CheckInstall(state, install, buffer))
        return;
    for (auto _ : state)
        if (ReadEverything(*install.loose, install, buffer) != install.totalBytes)
            state.SkipWithError("a loose read failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * install.totalBytes));
    state.counters["files"] = static_cast<double>(install.names.size());
}

// The library's own time covers both passes together, so the split comes from separate clock
// readings; the middle one ends the package pass and starts the loose one.
void PackageToLooseRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Install& install = TheInstall();
    std::vector<uint8_t> buffer;
    if (!CheckInstall(state, install, buffer))
        return;
    double packedSeconds = 0, looseSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        ReadEverything(*install.packed, install, buffer);
        auto middle = Clock::now();
        ReadEverything(*install.loose, install, buffer);
        auto end = Clock::now();
        packedSeconds += std::chrono::duration<double>(middle - start).count();
        looseSeconds += std::chrono::duration<double>(end - middle).count();
    }
    // Totals over rounds give means: 3 s in 10 rounds is reported as 300 ms.
    const double rounds = static_cast<double>(state.iterations());
    state.counters["package_ms"] = packedSeconds / rounds * 1000.0;
    state.counters["loose_ms"] = looseSeconds / rounds * 1000.0;
    state.counters["ratio"] = looseSeconds > 0 ? packedSeconds / looseSeconds : 0.0;
}

void PackageToLooseShuffled(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Install& install = TheInstall();
    std::vector<uint8_t> buffer;
    if (!CheckInstall(state, install, buffer))
        return;
    std::vector<size_t> order(install.names.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A fixed seed repeats the same series of orders in each run.
    std::mt19937 random(20261213u);
    std::vector<double> packedMs, looseMs;
    bool packedFirst = true;
    for (auto _ : state) {
        // Shuffled outside the loop over the sides, since both must read in the same order within
        // a round.
        std::shuffle(order.begin(), order.end(), random);
        for (int side = 0; side < 2; ++side) {
            // With packedFirst true, side 0 is the package and side 1 the loose files; with it
            // false, side 0 is loose and side 1 the package.
            const bool packedSide = (side == 0) == packedFirst;
            const auto start = Clock::now();
            const uint64_t read =
                ReadEverything(packedSide ? *install.packed : *install.loose, install, buffer, nullptr, &order);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (read != install.totalBytes)
                state.SkipWithError("a read failed");
            (packedSide ? packedMs : looseMs).push_back(ms);
        }
        packedFirst = !packedFirst;
    }
    // Medians keep a few disturbed rounds from moving the result, unlike the means of
    // PackageToLooseRatio.
    const double packed = PairedRounds::Median(packedMs), loose = PairedRounds::Median(looseMs);
    state.counters["package_ms"] = packed;
    state.counters["loose_ms"] = loose;
    state.counters["ratio"] = loose > 0 ? packed / loose : 0.0;
}

BENCHMARK(ReadPackageEntries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReadLooseFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Twice the minimum time of the single-sided benchmarks, as each iteration makes two passes.
BENCHMARK(PackageToLooseRatio)->Unit(benchmark::kMillisecond)->MinTime(4.0);
// An even count lets each side go first in exactly ten rounds.
BENCHMARK(PackageToLooseShuffled)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace PackageReadBench
