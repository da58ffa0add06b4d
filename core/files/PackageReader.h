// Reading data packages (".lrq", see PackageFormat.h): the loader that opens
// one package and enters its entries in a file map, the integrity check, and
// the read stream over one entry.
//
// Mounting reads only the header and the index; entry data is read later
// through CStreamReaderPackage. Every entry stream of every package reads
// under one process-wide re-entrant lock, because the entry streams of one
// package share its open file and that file's position.
//
// Everything read from a package is bounded by the file's size: a package
// whose header, entry count or index points past its end is refused whole
// (indexed form) or ends its chain there (chained form), and nothing of it
// enters the map.
#pragma once

#include "core/files/FileDescriptor.h"
#include "core/files/Streams.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CriticalSection;

// The lock every package-entry stream holds while it reads or moves.
CriticalSection& GetPackageLock();

class CPackageLoader : public std::enable_shared_from_this<CPackageLoader> {
public:
    // The base name (a disk name without ".lrq"); every "/" becomes "\".
    // deviceClass chooses the stored form (see PackageFormat.h).
    explicit CPackageLoader(const std::string& baseName, int32_t deviceClass = -1);
    CPackageLoader(const CPackageLoader&) = delete;
    CPackageLoader& operator=(const CPackageLoader&) = delete;

    // Opens the package (verifying it first when asked) and enters each of
    // its entries in the map, a later entry of a name replacing an earlier
    // mapping of that name. Entries whose names are not bare file names
    // (IsBareFileName) are left out, with one log line for the package. On
    // failure the map is left as it was. The loader must be owned by a
    // shared pointer: the descriptors keep it.
    bool Load(FileMap& map, bool verify);

    const std::string& GetPath() const { return m_path; }
    int32_t GetDeviceClass() const { return m_deviceClass; }
    // The open package file; empty until Load opened it.
    const std::shared_ptr<IStreamReader>& GetFile() const { return m_file; }

    // Reads entry bytes at an absolute file position, descrambled, under the
    // package lock; the number of bytes delivered.
    uint32_t ReadAt(uint32_t position, void* buffer, uint32_t count);

private:
    std::string m_path;
    int32_t m_deviceClass;
    std::shared_ptr<IStreamReader> m_file;
    // Where the package file stands, as far as the package streams know;
    // -1 when unknown. Guarded by the package lock.
    int64_t m_cursor = -1;
};

// The package file of a base name (base name + ".lrq") opened for reading;
// empty when it does not open. A name whose letters A-Z differ in case from
// the disk still finds its file.
std::shared_ptr<IStreamReader> OpenPackageFile(const std::string& baseName);

// The integrity check of a package file (see PackageFormat.h). False for a
// file shorter than its trailer and for any short read. Leaves the stream at
// position 0.
bool VerifyPackage(IStreamReader& file, int32_t deviceClass);

// The read stream over one package entry. Positions and sizes are those of
// the entry; a position moved outside the entry reads nothing.
class CStreamReaderPackage final : public CStreamReaderBase {
public:
    explicit CStreamReaderPackage(std::shared_ptr<SFileDescriptor> entry);

    int32_t ReadString(std::string& value) override;
    int32_t Read(void* buffer, uint32_t count) override;
    bool Skip(int32_t offset) override;
    bool Seek(int32_t position) override;
    int32_t Tell() override;
    bool IsEOF() override;
    uint32_t GetSize() override { return m_entry->size; }
    const std::string& GetName() override { return m_entry->path; }

private:
    std::shared_ptr<SFileDescriptor> m_entry;
    // Absolute position in the package file.
    uint32_t m_position;
};

} // namespace Orvex
