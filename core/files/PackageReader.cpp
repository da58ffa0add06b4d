/*
 * Turns a package's index into file descriptors in a map, then serves entry bytes on demand
 * through one stream per entry. Load collects the whole index in a temporary list and touches the
 * map only once the package is accepted. Each descriptor holds a shared pointer to its loader, so
 * the open package file lives as long as a descriptor does. A stream clamps a request to its entry
 * and passes it to ReadAt, which moves the shared file and descrambles under the common lock.
 * ReadAt delivers nothing until Load has succeeded.
 */
#include "core/files/PackageReader.h"

#include "core/files/CriticalSection.h"
#include "core/files/FileStreams.h"
#include "core/files/FileSystemIterator.h"
#include "core/files/OsLayer.h"
#include "core/files/PackageFormat.h"
#include "core/files/PathNames.h"
#include "core/rtti/Log.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace Orvex {

namespace PackageReaderCpp {
namespace {

// Index data held back until the whole package is accepted, so a refusal halfway leaves the
// caller's map untouched.
struct SPendingEntry {
    std::string name;
    uint32_t offset;
    uint32_t size;
};

// An entry whose data lies inside the file.
bool EntryFits(uint32_t offset, uint32_t size, uint32_t fileSize) {
    // Subtracting avoids the wrap that offset + size could suffer. With fileSize 100, offset 90
    // and size 4294967280 the 32-bit sum would wrap to 74 and seem to fit; here the size is
    // compared with 10 and refused.
    return offset <= fileSize && size <= fileSize - offset;
}

} // namespace
} // namespace PackageReaderCpp

CriticalSection& GetPackageLock() {
    // A function-local static is built on the first call, so the lock exists however early another
    // static object asks for it.
    static CriticalSection lock;
    return lock;
}

// ---------------------------------------------------------------------------
// CPackageLoader
// ---------------------------------------------------------------------------

CPackageLoader::CPackageLoader(const std::string& baseName, int32_t deviceClass)
    : m_path(baseName), m_deviceClass(deviceClass) {
    ToBackslashes(m_path);
}

bool CPackageLoader::Load(FileMap& map, bool verify) {
    using PackageReaderCpp::EntryFits;
    using PackageReaderCpp::SPendingEntry;
    namespace Format = PackageFormat;

    std::shared_ptr<IStreamReader> file = OpenPackageFile(m_path);
    if (!file)
        return false;
    // The check leaves the file at its start, but the header read below seeks to 0 itself and so
    // works with or without it.
    if (verify && !VerifyPackage(*file, m_deviceClass)) {
        LogWarning("Package %s failed its integrity check", m_path.c_str());
        return false;
    }

    const uint32_t fileSize = file->GetSize();
    uint8_t header[Format::kHeaderSize];
    // Seek takes a signed 32-bit position, so a file above INT32_MAX bytes could not be addressed
    // throughout and is refused. The minimum size also keeps the later fileSize - kHeaderSize from
    // wrapping.
    if (fileSize < Format::kHeaderSize || fileSize > static_cast<uint32_t>(INT32_MAX) || !file->Seek(0) ||
        file->Read(header, Format::kHeaderSize) != static_cast<int32_t>(Format::kHeaderSize)) {
        LogWarning("Package %s is too short or unreadable", m_path.c_str());
        return false;
    }
    // The writer stores bytes through this same routine, so applying it again must restore them.
    // It must also not depend on how a run is split: the writer scrambles index entry by entry,
    // while the indexed branch below restores them in one call.
    ScrambleBytes(header, Format::kHeaderSize, m_deviceClass);
    const uint32_t count = ReadPackageWord(header + Format::kCountOffset);

    std::vector<SPendingEntry> entries;
    if (count > 0) {
        // Indexed form: the whole index follows the header.
        if (count > (fileSize - Format::kHeaderSize) / Format::kIndexEntrySize) {
            LogWarning("Package %s claims %u entries, more than the file holds", m_path.c_str(), count);
            return false;
        }
        // The test above divides the bytes left instead of multiplying count, so it cannot
        // overflow, and this buffer is never larger than the file itself.
        std::vector<uint8_t> index(static_cast<size_t>(count) * Format::kIndexEntrySize);
        if (file->Read(index.data(), static_cast<uint32_t>(index.size())) != static_cast<int32_t>(index.size())) {
            LogWarning("Package %s: the index could not be read", m_path.c_str());
            return false;
        }
        ScrambleBytes(index.data(), static_cast<uint32_t>(index.size()), m_deviceClass);
        entries.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* raw = index.data() + static_cast<size_t>(i) * Format::kIndexEntrySize;
            SPendingEntry entry{GetPackageEntryName(raw), ReadPackageWord(raw + Format::kEntryOffsetField),
                                ReadPackageWord(raw + Format::kEntrySizeField)};
            if (!EntryFits(entry.offset, entry.size, fileSize)) {
                LogWarning("Package %s: entry %s lies outside the file", m_path.c_str(), entry.name.c_str());
                return false;
            }
            entries.push_back(std::move(entry));
        }
    } else {
        // Chained form: each index entry is followed by its data; whatever
        // is too short to be an index entry (the trailer) ends the chain.
        uint32_t position = Format::kHeaderSize;
        // The unsigned subtraction cannot wrap: position starts at the header size, already
        // checked against the file, and afterwards moves only to ends that EntryFits has accepted.
        while (fileSize - position >= Format::kIndexEntrySize) {
            uint8_t raw[Format::kIndexEntrySize];
            if (!file->Seek(static_cast<int32_t>(position)) ||
                file->Read(raw, Format::kIndexEntrySize) != static_cast<int32_t>(Format::kIndexEntrySize)) {
                LogWarning("Package %s: the index entry at %u could not be read", m_path.c_str(), position);
                return false;
            }
            ScrambleBytes(raw, Format::kIndexEntrySize, m_deviceClass);
            SPendingEntry entry{GetPackageEntryName(raw), ReadPackageWord(raw + Format::kEntryOffsetField),
                                ReadPackageWord(raw + Format::kEntrySizeField)};
            const uint32_t dataStart = position + Format::kIndexEntrySize;
            // A package cut short names bytes it no longer holds: refused
            // whole, so that nothing runs on part of its data.
            if (!EntryFits(dataStart, entry.size, fileSize) || !EntryFits(entry.offset, entry.size, fileSize)) {
                LogWarning("Package %s ends inside entry %s", m_path.c_str(), entry.name.c_str());
                return false;
            }
            entries.push_back(std::move(entry));
            // The next index entry is found from the data size alone; the stored offset is checked
            // but does not steer the chain. An entry of size 0 still advances by one index entry,
            // so the loop ends.
            position = dataStart + entries.back().size;
        }
        // What follows the last entry is the trailer, or a part of it when
        // only the trailer was cut. Nothing at all there, or more than a
        // trailer, means the chain was cut between entries.
        const uint32_t tail = fileSize - position;
        if (tail == 0 || tail > Format::kTrailerSize) {
            LogWarning("Package %s: %u bytes after its last entry where its trailer should be; the package is cut "
                       "or damaged",
                       m_path.c_str(), tail);
            return false;
        }
    }

    // Empty when no shared pointer owns the loader. This is tested before any member or the map
    // changes.
    std::shared_ptr<CPackageLoader> self = weak_from_this().lock();
    if (!self)
        return false;
    m_file = std::move(file);
    // Parsing moved the file, so the first ReadAt has to seek.
    m_cursor = -1;
    // Names with a folder, a drive or ".." are not logical names: copies and
    // writes of them would land outside their folder. They are left out.
    size_t refused = 0;
    std::string firstRefused;
    for (SPendingEntry& pending : entries) {
        if (!IsBareFileName(pending.name)) {
            if (refused++ == 0)
                firstRefused = pending.name;
            continue;
        }
        // A repeated name gets a new descriptor instead of an edited one, so a stream that holds
        // the earlier descriptor keeps reading its own entry.
        auto descriptor = std::make_shared<SFileDescriptor>();
        descriptor->path = pending.name;
        descriptor->size = pending.size;
        descriptor->package = self;
        descriptor->offset = pending.offset;
        map[pending.name] = std::move(descriptor);
    }
    if (refused > 0)
        LogWarning("Package %s: %zu entries are not bare file names and were left out (first: \"%s\")", m_path.c_str(),
                   refused, firstRefused.c_str());
    return true;
}

// Reads in chunks until count is reached or the file gives less than asked. The lock covers seek,
// read and cursor update together, since another stream moving the file in between would mix up
// the data.
uint32_t CPackageLoader::ReadAt(uint32_t position, void* buffer, uint32_t count) {
    ScopedLock lock(GetPackageLock());
    if (!m_file || !buffer || count == 0)
        return 0;
    // Consecutive reads need no seek: after 100 bytes from position 0 the cursor is 100, and a
    // read at 100 goes straight on. The cursor is 64 bits wide so that -1 differs from every
    // 32-bit position.
    if (m_cursor != static_cast<int64_t>(position)) {
        if (position > static_cast<uint32_t>(INT32_MAX) || !m_file->Seek(static_cast<int32_t>(position))) {
            m_cursor = -1;
            return 0;
        }
        m_cursor = position;
    }
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        const uint32_t chunk = std::min(count - total, PackageFormat::kReadChunkSize);
        int32_t got = m_file->Read(bytes + total, chunk);
        if (got <= 0)
            break;
        // Only the bytes received are descrambled; the rest of the caller's buffer stays as it
        // was.
        ScrambleBytes(bytes + total, static_cast<uint32_t>(got), m_deviceClass);
        total += static_cast<uint32_t>(got);
        if (static_cast<uint32_t>(got) < chunk)
            break;
    }
    // After a short read the file's position is not trusted.
    m_cursor = total == count ? static_cast<int64_t>(position) + total : -1;
    return total;
}

// ---------------------------------------------------------------------------
// Opening and checking
// ---------------------------------------------------------------------------

std::shared_ptr<IStreamReader> OpenPackageFile(const std::string& baseName) {
    if (baseName.empty())
        return {};
    auto reader = std::make_shared<CStreamReader>(MatchDiskNameCase(baseName + "." + PackageFormat::kExtension));
    if (!reader->Open())
        return {};
    return reader;
}

// The trailer's two words are the expected checksum and the start value it was computed from. The
// size is tested first, because size - kTrailerSize would wrap for a shorter file.
bool VerifyPackage(IStreamReader& file, int32_t deviceClass) {
    namespace Format = PackageFormat;
    const uint32_t size = file.GetSize();
    bool valid = false;
    uint32_t stored = 0;
    uint32_t start = 0;
    if (size >= Format::kTrailerSize && size <= static_cast<uint32_t>(INT32_MAX) &&
        file.Seek(static_cast<int32_t>(size - Format::kTrailerSize)) && file.ReadUnsigned(stored) == 4 &&
        file.ReadUnsigned(start) == 4) {
        // Plain packages carry two fixed markers instead of a checksum, so their contents are not
        // read here.
        if (IsPlainPackageDevice(deviceClass)) {
            valid = stored == Format::kMobileMarker1 && start == Format::kMobileMarker2;
        } else if (file.Seek(0)) {
            RollingChecksum checksum;
            // The sum runs over the stored bytes, still scrambled, from the header up to the
            // trailer, just as the writer feeds them. Descrambling first would give a different
            // value.
            checksum.Init(start);
            std::vector<uint8_t> chunk(Format::kVerifyChunkSize);
            uint32_t left = size - Format::kTrailerSize;
            bool complete = true;
            while (left > 0) {
                const uint32_t want = std::min(left, Format::kVerifyChunkSize);
                if (file.Read(chunk.data(), want) != static_cast<int32_t>(want)) {
                    complete = false;
                    break;
                }
                checksum.AddBytes(chunk.data(), want);
                left -= want;
            }
            valid = complete && checksum.GetValue() == stored;
        }
    }
    file.Seek(0);
    return valid;
}

// ---------------------------------------------------------------------------
// CStreamReaderPackage
// ---------------------------------------------------------------------------

CStreamReaderPackage::CStreamReaderPackage(std::shared_ptr<SFileDescriptor> entry)
    : m_entry(std::move(entry)), m_position(m_entry->offset) {}

// Holds the lock over the whole string, so no other package stream reads in between. ReadAt takes
// the same lock again, which works because it is re-entrant.
int32_t CStreamReaderPackage::ReadString(std::string& value) {
    ScopedLock lock(GetPackageLock());
    return CStreamReaderBase::ReadString(value);
}

int32_t CStreamReaderPackage::Read(void* buffer, uint32_t count) {
    // Added in 64 bits, because offset + size of two 32-bit values may not fit in 32.
    const uint64_t end = static_cast<uint64_t>(m_entry->offset) + m_entry->size;
    if (!buffer || !m_entry->package || m_position < m_entry->offset || m_position >= end)
        return 0;
    const uint64_t left = end - m_position;
    // For an entry at offset 1000 with size 50, a read of 100 at position 1030 is cut to 20 and
    // leaves the position at 1050; the next read returns 0.
    if (count > left)
        count = static_cast<uint32_t>(left);
    // The result is a signed 32-bit number, so one call cannot report more than this.
    if (count > static_cast<uint32_t>(INT32_MAX))
        count = static_cast<uint32_t>(INT32_MAX);
    const uint32_t got = m_entry->package->ReadAt(m_position, buffer, count);
    m_position += got;
    return static_cast<int32_t>(got);
}

bool CStreamReaderPackage::Skip(int32_t offset) {
    // A negative offset works through unsigned wrap-around: from 1030, -10 is added as 4294967286
    // and gives 1020. The position moves even when the result is false.
    m_position += static_cast<uint32_t>(offset);
    return m_position >= m_entry->offset && m_position - m_entry->offset <= m_entry->size;
}

bool CStreamReaderPackage::Seek(int32_t position) {
    // Also moves when it returns false; Read then delivers nothing until a later move brings the
    // position back inside. The end itself (position == size) is a valid target.
    m_position = m_entry->offset + static_cast<uint32_t>(position);
    return position >= 0 && static_cast<uint32_t>(position) <= m_entry->size;
}

// Relative to the entry's start, so it is negative after a move before that start.
int32_t CStreamReaderPackage::Tell() { return static_cast<int32_t>(m_position - m_entry->offset); }

bool CStreamReaderPackage::IsEOF() {
    // A position before the entry's start does not count as the end, although Read returns 0 there
    // too.
    return m_position >= m_entry->offset && m_position - m_entry->offset >= m_entry->size;
}

} // namespace Orvex
