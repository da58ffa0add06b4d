// What the integrity check of the data packages costs at start-up: the
// whole file is read and checksummed before the package is mounted.
//
//   DemoMount/checked:1  the demo install's mount as the game makes it
//                        (every package checked), next to
//   DemoMount/checked:0  the same packages mounted without the check;
//   DemoCheck            the check alone, of both packages.
//                        Run from the demo install (`make bench` writes one
//                        under build/bench/install), or set ORVEX_DEMO_INSTALL.
//   Check1GB/blocks:1    the check of a generated 1 GB package, its file in
//   Check1GB/blocks:0    the page cache, with the checksum in blocks (the
//                        game's) and one step per byte (the reference).
//   Check1GBFromDisk     the same check with the file's pages dropped from
//                        the cache before each round (posix_fadvise): the
//                        first start after the machine started.
// The 1 GB package is written to the temporary folder on first use and
// removed when the program ends.
#include "core/engine/Config.h"
#include "core/files/FileStreams.h"
#include "core/files/FileSystem.h"
#include "core/files/FileSystemServices.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageFormat.h"
#include "core/files/PackageReader.h"
#include "core/files/PackageWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace PackageCheckBench {

using namespace Orvex;

class Services final : public IFileSystemServices {
public:
    explicit Services(const std::string& config) : config(std::make_shared<CConfig>(config)) {}
    std::shared_ptr<IConfig> GetConfig() override { return config; }
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() override { return nullptr; }
    void SetStartupError(const std::string&) override {}
    bool IsResourceUsed(const std::string&) override { return false; }
    bool IsAtlasImage(const std::string&) override { return false; }
    std::shared_ptr<CConfig> config;
};

std::string DemoInstall() {
    const char* folder = std::getenv("ORVEX_DEMO_INSTALL");
    const std::string install = std::filesystem::absolute(folder ? folder : "install").string();
    return std::filesystem::exists(install + "/Game.lrq") ? install : std::string();
}

void DemoMount(benchmark::State& state) {
    const bool checked = state.range(0) != 0;
    const std::string install = DemoInstall();
    if (install.empty()) {
        state.SkipWithError("no demo install (set ORVEX_DEMO_INSTALL)");
        return;
    }
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(install))
        if (entry.path().extension() == ".lrq")
            bytes += entry.file_size();
    Services services(install + "/none.lorq");
    services.config->SetString("FileSystem.RootPaths", install + "/Data;" + install + "/Game");
    services.config->SetBool("FileSystem.OnlyPacks", true);
    for (auto _ : state) {
        if (checked) {
            CFileSystem files(&services);
            if (!files.Mount(true, false)) {
                state.SkipWithError("the demo's packages did not mount");
                return;
            }
            benchmark::DoNotOptimize(files.GetFileCount());
        } else {
            FileMap map;
            for (const char* name : {"Game", "Game_en"}) {
                auto loader = std::make_shared<CPackageLoader>(install + "/" + name, -1);
                if (!loader->Load(map, false)) {
                    state.SkipWithError("the demo's packages did not mount");
                    return;
                }
            }
            benchmark::DoNotOptimize(map.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(DemoMount)->Arg(1)->Arg(0)->ArgName("checked")->Unit(benchmark::kMillisecond);

// The check alone, of both demo packages.
void DemoCheck(benchmark::State& state) {
    const std::string install = DemoInstall();
    if (install.empty()) {
        state.SkipWithError("no demo install (set ORVEX_DEMO_INSTALL)");
        return;
    }
    uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const char* name : {"Game", "Game_en"}) {
            std::shared_ptr<IStreamReader> file = OpenPackageFile(install + "/" + name);
            if (!file || !VerifyPackage(*file, -1)) {
                state.SkipWithError("a demo package failed its check");
                return;
            }
            bytes += file->GetSize();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(DemoCheck)->Unit(benchmark::kMillisecond);

struct BigPackage {
    std::string folder;
    std::string base;
    bool ready = false;

    BigPackage() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-checkbench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            return;
        folder = buffer.data();
        base = folder + "/Big";
        CPackageCreator creator(base, "", -1);
        std::vector<uint8_t> bytes(64u << 20);
        uint64_t state = 1;
        for (int entry = 0; entry < 16; ++entry) {
            for (uint8_t& byte : bytes) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                byte = static_cast<uint8_t>(state >> 56);
            }
            auto stream = std::make_shared<CMemoryStreamReader>(bytes, ("part" + std::to_string(entry)).c_str());
            if (!creator.AddFile(stream))
                return;
        }
        ready = creator.Finish();
    }
    ~BigPackage() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

BigPackage& TheBigPackage() {
    static BigPackage package;
    return package;
}

// Drops the file's pages from the page cache.
void DropFromCache(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

void CheckOnce(benchmark::State& state, const BigPackage& package) {
    std::shared_ptr<IStreamReader> file = OpenPackageFile(package.base);
    if (!file || !VerifyPackage(*file, -1))
        state.SkipWithError("the package failed its check");
}

void Check1GB(benchmark::State& state) {
    BigPackage& package = TheBigPackage();
    if (!package.ready) {
        state.SkipWithError("the package could not be written");
        return;
    }
    SetPlainChecksumForTesting(state.range(0) == 0);
    CheckOnce(state, package); // into the cache
    for (auto _ : state)
        CheckOnce(state, package);
    SetPlainChecksumForTesting(false);
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * std::filesystem::file_size(package.base + ".lrq")));
}
BENCHMARK(Check1GB)->Arg(1)->Arg(0)->ArgName("blocks")->Unit(benchmark::kMillisecond)->Iterations(5);

void Check1GBFromDisk(benchmark::State& state) {
    BigPackage& package = TheBigPackage();
    if (!package.ready) {
        state.SkipWithError("the package could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DropFromCache(package.base + ".lrq");
        state.ResumeTiming();
        CheckOnce(state, package);
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * std::filesystem::file_size(package.base + ".lrq")));
}
BENCHMARK(Check1GBFromDisk)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace PackageCheckBench
