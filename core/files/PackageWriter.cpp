/*
 * Writes packages by two routes that share the same low-level steps. Streaming writes a header
 * with count 0 and lets AddFile append index entry and data in turn until Finish; building
 * collects entries from a folder, assigns their offsets and writes the whole index before the
 * data. Either way a block is scrambled, then added to the checksum, then written, and the trailer
 * comes last because it stores the checksum of everything before it. The first failed write sets
 * m_failed, which blocks further output until OpenOutput starts a new package.
 */
#include "core/files/PackageWriter.h"

#include "core/engine/IPortingManager.h"
#include "core/engine/TextRoutines.h"
#include "core/files/FileStreams.h"
#include "core/files/FileSystemIterator.h"
#include "core/files/FileSystemServices.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Orvex {

namespace PackageWriterCpp {
namespace {

constexpr uint32_t kCopyChunkSize = PackageFormat::kReadChunkSize;

// Compares without regard to case and expects the extension without its dot, so "PNG" matches
// "png".
bool ExtensionIs(const std::string& extension, std::initializer_list<const char*> candidates) {
    for (const char* candidate : candidates)
        if (EqualsNoCaseCStr(extension.c_str(), candidate))
            return true;
    return false;
}

} // namespace
} // namespace PackageWriterCpp

// ---------------------------------------------------------------------------
// CPackageFileInfo
// ---------------------------------------------------------------------------

uint32_t CPackageFileInfo::GetOffset() const { return ReadPackageWord(indexEntry + PackageFormat::kEntryOffsetField); }

// Decoded from the index entry on every call, like offset and name, so there is no second copy to
// keep in step when WriteIndexed fills in the offset.
uint32_t CPackageFileInfo::GetSize() const { return ReadPackageWord(indexEntry + PackageFormat::kEntrySizeField); }

std::string CPackageFileInfo::GetName() const { return GetPackageEntryName(indexEntry); }

// ---------------------------------------------------------------------------
// CPackageCreator
// ---------------------------------------------------------------------------

CPackageCreator::CPackageCreator(int32_t deviceClass) : m_deviceClass(deviceClass) {}

// m_entries is still empty here, so the header gets count 0, which the loader takes as the chained
// form. A constructor returns no result: when the open fails there is no output, and when the
// header fails m_failed is set; AddFile returns false in both cases.
CPackageCreator::CPackageCreator(const std::string& name, const std::string& folder, int32_t deviceClass)
    : m_deviceClass(deviceClass) {
    if (OpenOutput(name, folder))
        WriteHeader();
}

// Returns false so that callers can mark the package failed and leave in one statement.
bool CPackageCreator::Fail() {
    m_failed = true;
    return false;
}

bool CPackageCreator::OpenOutput(const std::string& name, const std::string& folder) {
    m_output.reset();
    m_failed = false;
    const std::string path = MatchDiskNameCase(folder + name + "." + PackageFormat::kExtension);
    auto writer = std::make_shared<CStreamWriter>(path);
    if (!writer->Open(FILE_MODE_WRITE)) {
        LogWarning("Cannot create package %s", path.c_str());
        return false;
    }
    m_output = std::move(writer);
    // The random start goes into the trailer, from which VerifyPackage begins the same sum.
    // Converting to unsigned before the remainder keeps it within the table. Plain packages store
    // fixed markers instead and need no start.
    if (!IsPlainPackageDevice(m_deviceClass))
        m_checksum.Init(static_cast<uint32_t>(OrvexRand()) % PackageFormat::kChecksumTableSize);
    return true;
}

bool CPackageCreator::WriteHeader() {
    if (!m_output || m_failed)
        return false;
    uint8_t header[PackageFormat::kHeaderSize];
    BuildPackageHeader(header, static_cast<uint32_t>(m_entries.size()));
    ScrambleBytes(header, PackageFormat::kHeaderSize, m_deviceClass);
    // Added after scrambling, because VerifyPackage sums the bytes as they lie in the file.
    m_checksum.AddBytes(header, PackageFormat::kHeaderSize);
    if (m_output->Write(header, PackageFormat::kHeaderSize) != static_cast<int32_t>(PackageFormat::kHeaderSize))
        return Fail();
    return true;
}

bool CPackageCreator::WriteIndexEntry(const uint8_t (&entry)[PackageFormat::kIndexEntrySize]) {
    if (!m_output || m_failed)
        return false;
    // The caller's entry must stay plain: WriteIndexed calls GetSize on the same entries again
    // after their index has been written.
    uint8_t stored[PackageFormat::kIndexEntrySize];
    std::memcpy(stored, entry, sizeof stored);
    ScrambleBytes(stored, sizeof stored, m_deviceClass);
    m_checksum.AddBytes(stored, sizeof stored);
    if (m_output->Write(stored, sizeof stored) != static_cast<int32_t>(sizeof stored))
        return Fail();
    return true;
}

bool CPackageCreator::WriteData(const void* bytes, uint32_t count) {
    if (!m_output || m_failed)
        return false;
    // Nothing to write is a success, even with a null pointer; a null pointer with a count above 0
    // fails the package.
    if (count == 0)
        return true;
    if (!bytes)
        return Fail();
    m_chunk.resize(PackageWriterCpp::kCopyChunkSize);
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    // A full chunk goes out per round and the last one takes the remainder. m_chunk is a member,
    // so its storage is reused between calls.
    for (uint32_t done = 0; done < count;) {
        const uint32_t part = std::min(count - done, PackageWriterCpp::kCopyChunkSize);
        std::memcpy(m_chunk.data(), source + done, part);
        ScrambleBytes(m_chunk.data(), part, m_deviceClass);
        m_checksum.AddBytes(m_chunk.data(), part);
        if (m_output->Write(m_chunk.data(), part) != static_cast<int32_t>(part))
            return Fail();
        done += part;
    }
    return true;
}

// Relies on its callers for an open, unfailed output: both call it only after the index has been
// written successfully.
bool CPackageCreator::CopyData(IStreamReader& source, uint32_t count) {
    m_chunk.resize(PackageWriterCpp::kCopyChunkSize);
    for (uint32_t done = 0; done < count;) {
        const uint32_t want = std::min(count - done, PackageWriterCpp::kCopyChunkSize);
        const int32_t got = source.Read(m_chunk.data(), want);
        // The index already promises count bytes, so a source that ends early fails the package. A
        // merely short read is fine: 60 of 100 bytes are written and the next round asks for the
        // other 40.
        if (got <= 0) {
            LogWarning("Package entry %s: read %u of %u bytes", source.GetName().c_str(), done, count);
            return Fail();
        }
        const uint32_t part = std::min(static_cast<uint32_t>(got), want);
        ScrambleBytes(m_chunk.data(), part, m_deviceClass);
        m_checksum.AddBytes(m_chunk.data(), part);
        if (m_output->Write(m_chunk.data(), part) != static_cast<int32_t>(part))
            return Fail();
        done += part;
    }
    return true;
}

bool CPackageCreator::WriteTrailer() {
    if (!m_output || m_failed)
        return false;
    // The trailer words are not added to the checksum, which covers only what precedes them. Their
    // order, value then start, is the order in which VerifyPackage reads them.
    uint32_t first = m_checksum.GetValue();
    uint32_t second = m_checksum.GetStart();
    if (IsPlainPackageDevice(m_deviceClass)) {
        first = PackageFormat::kMobileMarker1;
        second = PackageFormat::kMobileMarker2;
    }
    if (m_output->WriteUnsigned(first) != 4 || m_output->WriteUnsigned(second) != 4)
        return Fail();
    return true;
}

// Makes every check that can refuse the stream before the first byte is written, since a written
// index entry cannot be taken back. After such a refusal other streams can still be added; a
// failure while writing ends the package.
bool CPackageCreator::AddFile(const std::shared_ptr<IStreamReader>& stream) {
    if (!m_output || m_failed || !stream)
        return false;
    const std::string name = stream->GetName();
    const uint32_t size = stream->GetSize();
    const int32_t position = m_output->Tell();
    if (position < 0)
        return Fail();
    // The output stands where the index entry will go, so the data begins one entry length later.
    // The 64-bit sum lets the limit test below see values that would wrap in 32 bits.
    const uint64_t offset = static_cast<uint64_t>(position) + PackageFormat::kIndexEntrySize;
    // Refusals that write nothing leave the package whole.
    if (offset + size > static_cast<uint64_t>(INT32_MAX)) {
        LogWarning("Package entry %s does not fit the package", name.c_str());
        return false;
    }
    CPackageFileInfo info;
    if (!BuildPackageIndexEntry(info.indexEntry, name, static_cast<uint32_t>(offset), size)) {
        LogWarning("Package entry name \"%s\" is not a bare file name of at most %u bytes", name.c_str(),
                   PackageFormat::kMaxNameLength);
        return false;
    }
    if (!stream->Seek(0)) {
        LogWarning("Package entry %s cannot be read from its start", name.c_str());
        return false;
    }
    // The order is what makes the chain: the loader expects the data directly behind its index
    // entry. A stream of size 0 leaves an entry without data.
    return WriteIndexEntry(info.indexEntry) && CopyData(*stream, size);
}

// A failed package is closed without a trailer and gives false. A second call also gives false,
// because the output is already gone.
bool CPackageCreator::Finish() {
    if (!m_output)
        return false;
    const bool written = WriteTrailer();
    m_output.reset(); // closes the file
    return written;
}

bool CPackageCreator::WriteIndexed() {
    if (!m_output || m_failed)
        return false;
    // The index comes before the data, so all offsets must be known before anything is written.
    // The first entry's data starts right behind the index and each later one where its
    // predecessor ends: if that start were 500, sizes 30 and 20 would give offsets 500 and 530.
    uint64_t position =
        PackageFormat::kHeaderSize + static_cast<uint64_t>(m_entries.size()) * PackageFormat::kIndexEntrySize;
    for (const std::shared_ptr<CPackageFileInfo>& entry : m_entries) {
        const uint32_t size = entry->GetSize();
        if (position + size > static_cast<uint64_t>(INT32_MAX)) {
            LogWarning("Package entries do not fit one package (at %s)", entry->sourcePath.c_str());
            m_output.reset();
            return Fail();
        }
        WritePackageWord(entry->indexEntry + PackageFormat::kEntryOffsetField, static_cast<uint32_t>(position));
        position += size;
    }
    bool written = WriteHeader();
    for (size_t i = 0; written && i < m_entries.size(); ++i)
        written = WriteIndexEntry(m_entries[i]->indexEntry);
    // Data must follow in the order in which the offsets were assigned, with nothing in between.
    for (size_t i = 0; written && i < m_entries.size(); ++i) {
        const CPackageFileInfo& entry = *m_entries[i];
        CStreamReader source(entry.sourcePath);
        if (!source.Open()) {
            LogWarning("Cannot open %s for packing", entry.sourcePath.c_str());
            written = Fail();
            break;
        }
        // Copies the size recorded when the folder was walked. A file that has shrunk since then
        // fails the package; one that has grown is cut at the recorded size, so the offsets behind
        // it stay right.
        written = CopyData(source, entry.GetSize());
    }
    written = written && WriteTrailer();
    m_output.reset();
    return written;
}

bool CPackageCreator::SavePackage(const std::string& name) { return OpenOutput(name, "") && WriteIndexed(); }

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

bool ShouldPackFile(const std::string& name, IFileSystem& fileSystem, IFileSystemServices* services) {
    using PackageWriterCpp::ExtensionIs;
    // Only the last dot counts: "a.b.png" has the extension "png" and the base "a.b". A name
    // without a dot is not packed.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = name.substr(dot + 1);
    const std::string base = name.substr(0, dot);

    std::shared_ptr<IDeviceTypeInfo> profile = services ? services->GetDeviceProfile() : nullptr;
    const int32_t deviceClass = GetDeviceClassOf(profile);
    // An empty name stands in for a missing one, because strcmp needs a valid pointer.
    const char* deviceName = profile && profile->GetName() ? profile->GetName() : "";
    const bool iOS = deviceClass == DEVICE_CLASS_IOS;
    const bool android = deviceClass == DEVICE_CLASS_ANDROID;
    const bool kindle = std::strcmp(deviceName, "kindle_fire") == 0;
    const bool metro = std::strcmp(deviceName, "metro") == 0;
    auto used = [services](const std::string& resource) { return services && services->IsResourceUsed(resource); };

    if (ExtensionIs(extension, {"desc"}))
        return true;
    if (ExtensionIs(extension, {"pvr", "dds", "pkm"})) {
        std::string lowered = base;
        ToLowerAscii(lowered);
        // Font textures are chosen by platform: pvr for iOS and Android, pkm for Android only, dds
        // for everything but iOS. Other textures of these types are always packed. The search runs
        // on a lowered copy, so "Font_Main.dds" counts as a font.
        if (lowered.find("font_") != std::string::npos) {
            if (ExtensionIs(extension, {"pvr"}))
                return iOS || android;
            if (ExtensionIs(extension, {"pkm"}))
                return android;
            return !iOS;
        }
        return true;
    }
    if (ExtensionIs(extension, {"png", "jpg", "bmp"}))
        return !(services && services->IsAtlasImage(name)) && used(name);
    // iOS, kindle_fire and metro take caf, all other devices wav, and snd goes everywhere. The
    // form a device does not take matches no later test and ends at the final false.
    if (ExtensionIs(extension, {"snd"}) || (ExtensionIs(extension, {"caf"}) && (iOS || kindle || metro)) ||
        (ExtensionIs(extension, {"wav"}) && !(iOS || kindle || metro)))
        return used(name);
    if (ExtensionIs(extension, {"ogg"}) && !iOS)
        return used(name);
    if (ExtensionIs(extension, {"lorqbin", "lorqimage", "orvexeffect"}))
        return true;
    if (ExtensionIs(extension, {"lorqmap"}))
        return false;
    // The source form is packed only when no .orvexeffect file of the same base name exists.
    if (ExtensionIs(extension, {"lorq_effect"}))
        return !fileSystem.FileExists(base + ".orvexeffect");
    if (ExtensionIs(extension, {"ogv"}))
        return used(name) && !fileSystem.FileExists(base + ".webm");
    if (ExtensionIs(extension, {"webm"})) {
        std::string movie = base;
        // An alpha movie is packed along with its main movie: "intro_alpha.webm" is reduced to
        // "intro" and goes in when "intro.ogv" or "intro.webm" is used.
        const size_t alpha = movie.rfind("_alpha");
        if (alpha != std::string::npos)
            movie.erase(alpha);
        return used(movie + ".ogv") || used(movie + ".webm");
    }
    if (ExtensionIs(extension, {"orvexmovie"}))
        return used(name);
    if (ExtensionIs(extension, {"xml"})) {
        // Sound-group lists are tool input, not game data.
        std::shared_ptr<IStreamReader> file = fileSystem.OpenRead(name, false);
        if (!file)
            return true;
        // Eleven characters are compared, and the zeroed twelfth ends the string. A file that
        // cannot be opened or is shorter than that is packed.
        char start[12] = {};
        const int32_t got = file->Read(start, 11);
        return !(got == 11 && EqualsNoCaseCStr(start, "<Group name"));
    }
    if (ExtensionIs(extension, {"lorqfont", "lipbcha", "lipbtex", "lorqbinproj", "orvexatlas"}))
        return true;
    // Cutting the 7 letters of "project" turns "game.lorqproject" into "game.lorq", and the added
    // ending gives "game.lorqbinproj". The project file is packed only when that binary form is
    // absent.
    if (ExtensionIs(extension, {"lorqproject"}))
        return !fileSystem.FileExists(name.substr(0, name.size() - 7) + "binproj");
    return false;
}

bool BuildPackFromFolder(CPackageCreator& creator, const std::string& name, IFileSystem& fileSystem,
                         IFileSystemServices* services, const std::vector<std::string>& skipNames) {
    if (name.empty())
        return true;
    // Entries left in the creator by earlier use would otherwise go into this package too.
    creator.GetEntries().clear();
    // The same path names the folder to walk and, with the extension added, the package, which
    // therefore lands beside the folder.
    const std::string root = MatchDiskNameCase(name);
    WalkFolders({root}, skipNames, [&](const std::string& folder, const SFileEntry& file) {
        if (file.size == 0 || !ShouldPackFile(file.name, fileSystem, services))
            return;
        auto info = std::make_shared<CPackageFileInfo>();
        info->sourcePath = folder + "/" + file.name;
        // Offset 0 is a placeholder until WriteIndexed. Only the file name is stored, not its
        // subfolder, so equal names from two subfolders become two entries, and on loading the
        // later one replaces the earlier.
        if (!BuildPackageIndexEntry(info->indexEntry, file.name, 0, file.size)) {
            LogWarning("%s: the name is not a bare file name that fits a package entry", info->sourcePath.c_str());
            // An unusable name costs only this one file; the walk goes on and the package is still
            // built.
            return;
        }
        creator.GetEntries().push_back(std::move(info));
    });
    // With nothing to pack, no output is opened, so a package already on disk stays as it is.
    if (creator.GetEntries().empty())
        return true;
    const bool saved = creator.SavePackage(root);
    if (!saved)
        LogWarning("Package %s was not written", root.c_str());
    creator.GetEntries().clear();
    return saved;
}

} // namespace Orvex
