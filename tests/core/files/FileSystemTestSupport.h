// Helpers for the file-system and package tests: engine-root services with a
// real configuration store, a temporary install, and package writing.
#pragma once

#include "core/engine/Config.h"
#include "core/engine/PortingManager.h"
#include "core/files/FileSystem.h"
#include "core/files/FileSystemServices.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageWriter.h"
#include "shim/ShimTestSupport.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest {

// Stands in for the engine root that CFileSystem asks about its surroundings. Its answers are
// public fields, so a test can change the device or the two name sets between calls on the same
// file system.
class FakeFileSystemServices final : public Orvex::IFileSystemServices {
public:
    // Nothing in these tests creates the named file, so settings come only from what a test stores
    // itself.
    explicit FakeFileSystemServices(const std::string& scratchFolder)
        : config(std::make_shared<Orvex::CConfig>(scratchFolder + "/absent-config.lorq")) {}

    std::shared_ptr<Orvex::IConfig> GetConfig() override { return config; }
    // Null until UseDevice has run, so code asking for the profile has to cope with having none.
    std::shared_ptr<Orvex::IDeviceTypeInfo> GetDeviceProfile() override { return device; }
    void SetStartupError(const std::string& text) override { startupError = text; }
    bool IsResourceUsed(const std::string& name) override { return used.count(name) > 0; }
    bool IsAtlasImage(const std::string& name) override { return atlas.count(name) > 0; }

    void UseDevice(int32_t deviceClass, const char* name = "test_device") {
        device = Orvex::CreateDeviceProfile(99, name, name, {}, deviceClass);
    }

    std::shared_ptr<Orvex::CConfig> config;
    std::shared_ptr<Orvex::IDeviceTypeInfo> device;
    std::string startupError;
    std::set<std::string> used;
    std::set<std::string> atlas;
};

using EntryList = std::vector<std::pair<std::string, std::string>>;

// A chained package at basePath + ".lrq", written through the streaming writer.
inline bool WriteTestPackage(const std::string& basePath, const EntryList& entries, int32_t deviceClass = -1) {
    // The first refused entry ends the work with false and without Finish. An empty list goes
    // straight to Finish and gives a package with no entries.
    Orvex::CPackageCreator creator(basePath, "", deviceClass);
    for (const auto& [name, bytes] : entries) {
        auto stream = std::make_shared<Orvex::CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                                   name.c_str());
        if (!creator.AddFile(stream))
            return false;
    }
    return creator.Finish();
}

inline void WriteFileMakingFolders(const std::string& path, const std::string& bytes) {
    // A folder that already exists is no error here, while a real failure throws, because no error
    // code is passed.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteWholeFile(path, bytes);
}

// Reads a whole stream from where it stands.
inline std::string ReadAll(Orvex::IStreamReader& stream) {
    // GetSize only sizes the buffer; the count Read returns decides the length, and zero or a
    // negative count gives an empty string.
    std::string bytes(stream.GetSize(), '\0');
    int32_t got = stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// The bytes a mapped name reads as, or "<none>".
inline std::string ReadMapped(Orvex::IFileSystem& fileSystem, const std::string& name) {
    std::shared_ptr<Orvex::IStreamReader> stream = fileSystem.OpenRead(name, false);
    return stream ? ReadAll(*stream) : std::string("<none>");
}

// A deterministic byte pattern.
inline std::string PatternBytes(size_t count, uint32_t seed) {
    std::string bytes(count, '\0');
    // Unsigned arithmetic wraps, so a seed gives the same bytes on every platform. The added 1
    // starts seed 0 from state 1: the first step makes 0x41C67EA6, and its bits 16 to 23 give the
    // byte 0xC6.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 16);
    }
    return bytes;
}

} // namespace OrvexTest
