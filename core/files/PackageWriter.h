// Writing data packages (".lrq", see PackageFormat.h), in two ways:
//   streaming: IFileSystem::CreatePackage gives a CPackageCreator that writes
//     the header at once and appends one stream after the other in the
//     chained form (saved games are written so);
//   building: IFileSystem::BuildPacks turns each mounted data folder into an
//     indexed package beside it, with the files ShouldPackFile chooses.
//
// The writer never changes the caller's bytes: it scrambles a copy. Every
// write must move its full count; a short read or write fails the package,
// which then never gets its trailer (and so never verifies).
#pragma once

#include "core/files/IFileSystem.h"
#include "core/files/PackageFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IFileSystemServices;
class IStreamReader;
class IStreamWriter;

// One file to be packed.
struct CPackageFileInfo {
    // Building: the disk path of the file. Streaming: empty.
    std::string sourcePath;
    // The plain index entry in its file layout (name field, offset, size).
    uint8_t indexEntry[PackageFormat::kIndexEntrySize] = {};
    // Streaming: the stream the bytes come from. Building: empty.
    std::shared_ptr<IStreamReader> source;

    uint32_t GetOffset() const;
    uint32_t GetSize() const;
    std::string GetName() const;
};

class CPackageCreator final : public IPackageFactory {
public:
    // A creator without output, for building.
    explicit CPackageCreator(int32_t deviceClass);
    // Streaming: opens folder + name + ".lrq" and writes the header of the
    // chained form (count 0).
    CPackageCreator(const std::string& name, const std::string& folder, int32_t deviceClass);

    bool AddFile(const std::shared_ptr<IStreamReader>& stream) override;
    bool Finish() override;

    // Opens folder + name + ".lrq" (joined without separator) write-only and
    // restarts the checksum at a random table position.
    bool OpenOutput(const std::string& name, const std::string& folder);
    bool HasOutput() const { return m_output != nullptr; }

    // The header with the current number of entries.
    bool WriteHeader();
    bool WriteIndexEntry(const uint8_t (&entry)[PackageFormat::kIndexEntrySize]);
    // Scrambles a copy of the bytes, feeds it to the checksum and writes it.
    bool WriteData(const void* bytes, uint32_t count);
    bool WriteTrailer();
    // A complete indexed package from the entries (offsets assigned here).
    bool WriteIndexed();
    // OpenOutput (name, "") and WriteIndexed.
    bool SavePackage(const std::string& name);

    std::vector<std::shared_ptr<CPackageFileInfo>>& GetEntries() { return m_entries; }
    const RollingChecksum& GetChecksum() const { return m_checksum; }

private:
    // Reads exactly count bytes of the source from where it stands and
    // writes them as entry data.
    bool CopyData(IStreamReader& source, uint32_t count);
    bool Fail();

    std::vector<std::shared_ptr<CPackageFileInfo>> m_entries;
    RollingChecksum m_checksum;
    std::shared_ptr<IStreamWriter> m_output;
    int32_t m_deviceClass;
    bool m_failed = false;
    std::vector<uint8_t> m_chunk;
};

// Whether a data file goes into the packages built for the current device
// (services may be empty: then nothing counts as used or as atlas image).
bool ShouldPackFile(const std::string& name, IFileSystem& fileSystem, IFileSystemServices* services);

// Collects the files of one folder tree that ShouldPackFile accepts and, when
// there are any, writes them as the indexed package name + ".lrq". False
// when a package was due and could not be written.
bool BuildPackFromFolder(CPackageCreator& creator, const std::string& name, IFileSystem& fileSystem,
                         IFileSystemServices* services, const std::vector<std::string>& skipNames);

} // namespace Orvex
