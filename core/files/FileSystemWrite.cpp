// CFileSystem: writing files, file and folder management, and packages.
#include "core/files/FileStreams.h"
#include "core/files/FileSystem.h"
#include "core/files/FileSystemIterator.h"
#include "core/files/OsLayer.h"
#include "core/files/PackageFormat.h"
#include "core/files/PackageReader.h"
#include "core/files/PackageWriter.h"
#include "core/files/PathNames.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <algorithm>
#include <vector>

namespace Orvex {

namespace FileSystemWriteCpp {
namespace {

constexpr uint32_t kCopyChunkSize = 1u << 20;

std::shared_ptr<CStreamWriter> OpenWriter(const std::string& path, uint32_t flags) {
    auto writer = std::make_shared<CStreamWriter>(path);
    if (!writer->Open((flags & WRITE_READ_TOO) ? FILE_MODE_WRITE_READ : FILE_MODE_WRITE))
        return nullptr;
    return writer;
}

// A relative name without a drive or prefix (":"), without a separator in
// front and without a ".." part.
bool IsPlainRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0)
            return false;
        start = stop + 1;
    }
    return true;
}

// Copies the source from where it stands to a new file at the full path;
// true only when all GetSize bytes were read and written.
bool CopyStreamTo(IStreamReader& source, const std::string& target) {
    CStreamWriter writer(target);
    if (!writer.Open(FILE_MODE_WRITE)) {
        LogWarning("Cannot write %s", target.c_str());
        return false;
    }
    const uint32_t size = source.GetSize();
    std::vector<uint8_t> chunk(std::min(size, kCopyChunkSize));
    for (uint32_t done = 0; done < size;) {
        const uint32_t want = std::min(size - done, kCopyChunkSize);
        const int32_t got = source.Read(chunk.data(), want);
        if (got <= 0) {
            LogWarning("Copy to %s stopped after %u of %u bytes", target.c_str(), done, size);
            return false;
        }
        if (writer.Write(chunk.data(), static_cast<uint32_t>(got)) != got) {
            LogWarning("Writing %s failed", target.c_str());
            return false;
        }
        done += static_cast<uint32_t>(got);
    }
    return true;
}

// The folder that DeleteFile's folder and name, joined without a separator,
// must stay in: the folder argument up to its last separator, or the start
// it names ("program_data:", a drive, the program's folder).
std::string FolderOfJoin(const std::string& folder) {
    const size_t cut = folder.find_last_of("/\\");
    if (cut != std::string::npos)
        return folder.substr(0, cut + 1);
    const size_t prefixLength = std::char_traits<char>::length(kProgramDataPrefix);
    if (folder.compare(0, prefixLength, kProgramDataPrefix) == 0)
        return kProgramDataPrefix;
    if (folder.size() > 1 && folder[1] == ':')
        return folder.substr(0, 2);
    return std::string();
}

void WarnLeavingFolder(const char* operation, const std::string& name, const std::string& folder) {
    LogWarning("%s: \"%s\" leads out of the folder \"%s\"; refused", operation, name.c_str(), folder.c_str());
}

// A folder argument that stands for the program's own folder.
bool IsProgramFolder(const std::string& path) {
    std::string trimmed = Trim(path, " \t\r\n/\\");
    return trimmed.empty() || trimmed == ".";
}

} // namespace
} // namespace FileSystemWriteCpp

std::string CFileSystem::PackageFileName(const std::string& name) {
    return MatchDiskNameCase(name + "." + PackageFormat::kExtension);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

std::shared_ptr<IStreamWriter> CFileSystem::OpenWrite(const std::string& name, const std::string& folder,
                                                      uint32_t flags) {
    using FileSystemWriteCpp::OpenWriter;

    // A mapping that no longer names a loose file on disk is dropped.
    std::shared_ptr<SFileDescriptor> mapped = FindFile(name);
    if (mapped) {
        bool stale = mapped->package != nullptr;
        if (!stale) {
            CStreamReader probe(mapped->path);
            stale = !probe.Open();
        }
        if (stale) {
            m_files.erase(name);
            mapped.reset();
        }
    }

    if (!(flags & WRITE_OUTSIDE)) {
        if (flags & WRITE_ALLOW_MAPPED)
            return nullptr;
        if ((flags & WRITE_RELOCATE) && folder.empty())
            return nullptr;
        if (!folder.empty() && !IsInMountedFolder(folder))
            return nullptr;
        const std::string diskFolder = MatchDiskNameCase(NormalizePath(folder));
        // Empty when the name leads out of the folder.
        std::string target = JoinInsideFolder(diskFolder, name);
        if (mapped) {
            if (flags & WRITE_NEW_ONLY)
                return nullptr;
            if (!(flags & WRITE_RELOCATE)) {
                target = mapped->path;
            } else if (target.empty()) {
                FileSystemWriteCpp::WarnLeavingFolder("OpenWrite", name, folder);
                return nullptr;
            } else if (NormalizePath(mapped->path) != target) {
                DeleteFilePath(mapped->path);
                m_files.erase(name);
                CreateDirectoryRecursive(ResolvePath(diskFolder));
            }
        } else {
            if (folder.empty())
                return nullptr;
            if (target.empty()) {
                FileSystemWriteCpp::WarnLeavingFolder("OpenWrite", name, folder);
                return nullptr;
            }
            CreateDirectoryRecursive(ResolvePath(diskFolder));
        }
        std::shared_ptr<CStreamWriter> writer = OpenWriter(target, flags);
        if (!writer)
            return nullptr;
        auto descriptor = std::make_shared<SFileDescriptor>();
        descriptor->path = target;
        m_files.erase(name);
        m_files.emplace(name, std::move(descriptor));
        return writer;
    }

    if (folder.empty() || IsInMountedFolder(folder))
        return nullptr;
    if (!(flags & WRITE_ALLOW_MAPPED) && mapped)
        return nullptr;
    const std::string diskFolder = MatchDiskNameCase(NormalizePath(folder));
    const std::string target = JoinInsideFolder(diskFolder, name);
    if (target.empty()) {
        FileSystemWriteCpp::WarnLeavingFolder("OpenWrite", name, folder);
        return nullptr;
    }
    if (flags & WRITE_NEW_ONLY) {
        CStreamReader probe(target);
        if (probe.Open())
            return nullptr;
    }
    CreateDirectoryRecursive(ResolvePath(diskFolder));
    return OpenWriter(target, flags);
}

void CFileSystem::CreateFolder(const std::string& path) {
    if (IsInMountedFolder(path))
        CreateDirectoryRecursive(ResolvePath(MatchDiskNameCase(NormalizePath(path))));
}

// ---------------------------------------------------------------------------
// Deleting and renaming
// ---------------------------------------------------------------------------

void CFileSystem::DeleteFile(const std::string& folder, const std::string& name) {
    // Joined without a separator, so "Data" and "n" delete "Datan"; the
    // result must stay in the folder the joined path starts in.
    const std::string base = FileSystemWriteCpp::FolderOfJoin(folder);
    const std::string target = JoinInsideFolder(base, folder.substr(base.size()) + name);
    if (target.empty()) {
        FileSystemWriteCpp::WarnLeavingFolder("DeleteFile", folder + name, base);
        return;
    }
    RemoveFile(target);
}

bool CFileSystem::DeleteFilePath(const std::string& path) { return RemoveFile(path); }

bool CFileSystem::NormalizeOwnedPath(const char* operation, const std::string& path, std::string& out) const {
    std::string normal;
    bool owned = false;
    // A relative path that climbs out of the folder it starts in is in none.
    if (NormalizeWithinStart(path, normal) && !normal.empty()) {
        const auto inside = [&normal](const std::vector<std::string>& folders) {
            return std::any_of(folders.begin(), folders.end(),
                               [&normal](const std::string& folder) { return IsPathInside(normal, folder); });
        };
        // The user's data folder: anything inside it, never the whole of it.
        const std::string dataStart = kProgramDataPrefix;
        const std::string dataFolder = NormalizePath(WideToNarrow(ResolvePath(dataStart)));
        owned = inside(m_packNames) || inside(m_ownedFolders) ||
                (normal.size() > dataStart.size() && normal.compare(0, dataStart.size(), dataStart) == 0) ||
                (!dataFolder.empty() && IsPathInside(normal, dataFolder) && !IsPathInside(dataFolder, normal));
    }
    if (!owned) {
        LogWarning("%s: \"%s\" lies outside the program's folders; refused", operation, path.c_str());
        return false;
    }
    out = normal;
    return true;
}

void CFileSystem::AddOwnedFolder(const std::string& path) {
    std::string normal;
    if (!NormalizeWithinStart(path, normal) || normal.empty()) {
        LogWarning("AddOwnedFolder: \"%s\" is no folder of its own; refused", path.c_str());
        return;
    }
    if (std::find(m_ownedFolders.begin(), m_ownedFolders.end(), normal) == m_ownedFolders.end())
        m_ownedFolders.push_back(normal);
}

void CFileSystem::DeleteFolder(const std::string& path) {
    if (FileSystemWriteCpp::IsProgramFolder(path)) {
        LogWarning("Refusing to delete the program's folder");
        return;
    }
    std::string owned;
    if (NormalizeOwnedPath("DeleteFolder", path, owned))
        RemoveDirectoryTree(ResolvePath(MatchDiskNameCase(owned)), true);
}

void CFileSystem::ClearFolder(const std::string& path) {
    if (FileSystemWriteCpp::IsProgramFolder(path)) {
        LogWarning("Refusing to clear the program's folder");
        return;
    }
    std::string owned;
    if (NormalizeOwnedPath("ClearFolder", path, owned))
        RemoveDirectoryTree(ResolvePath(MatchDiskNameCase(owned)), false);
}

bool CFileSystem::RenameDiskFile(const std::string& from, const std::string& to) {
    // Full paths are taken as they are; a relative one must stay in the
    // folder it starts in.
    std::string fromPath;
    std::string toPath;
    if (!NormalizeWithinStart(from, fromPath) || !NormalizeWithinStart(to, toPath)) {
        LogWarning("RenameDiskFile: \"%s\" or \"%s\" leads out of its folder; refused", from.c_str(), to.c_str());
        return false;
    }
    return RenameFile(ResolvePath(fromPath), ResolvePath(toPath));
}

bool CFileSystem::ReplaceDiskFile(const std::string& from, const std::string& to) {
    std::string fromPath;
    std::string toPath;
    if (!NormalizeWithinStart(from, fromPath) || !NormalizeWithinStart(to, toPath)) {
        LogWarning("ReplaceDiskFile: \"%s\" or \"%s\" leads out of its folder; refused", from.c_str(), to.c_str());
        return false;
    }
    return ReplaceFile(ResolvePath(fromPath), ResolvePath(toPath));
}

// ---------------------------------------------------------------------------
// Copying out
// ---------------------------------------------------------------------------

bool CFileSystem::CopyFileOut(const std::string& name, const std::u16string& target) {
    if (target.empty())
        return false;
    std::shared_ptr<IStreamReader> source = OpenRead(name, false);
    if (!source)
        return false;
    return FileSystemWriteCpp::CopyStreamTo(*source, WideToNarrow(target));
}

bool CFileSystem::CopyToPath(const std::string& name, const std::string& targetPath) {
    std::string owned;
    if (!NormalizeOwnedPath("CopyToPath", targetPath, owned))
        return false;
    return CopyFileOut(name, ResolvePath(MatchDiskNameCase(owned)));
}

bool CFileSystem::CopyIntoFolder(const std::string& name, const std::u16string& folder) {
    if (folder.empty())
        return false;
    const std::string narrowFolder = WideToNarrow(folder);
    // The name is one the folder will hold as it is written: a full path or
    // a ".." part would put the copy somewhere else.
    const std::string target =
        FileSystemWriteCpp::IsPlainRelativeName(name) ? JoinInsideFolder(narrowFolder, name) : std::string();
    if (target.empty()) {
        FileSystemWriteCpp::WarnLeavingFolder("Copy", name, narrowFolder);
        return false;
    }
    return CopyFileOut(name, NarrowToWide(target));
}

bool CFileSystem::CopyToDesktop(const std::string& name) { return CopyIntoFolder(name, GetDesktopFolder()); }

bool CFileSystem::CopyToDocuments(const std::string& name) { return CopyIntoFolder(name, GetDocumentsFolder()); }

// ---------------------------------------------------------------------------
// Package files
// ---------------------------------------------------------------------------

std::shared_ptr<IPackageFactory> CFileSystem::CreatePackage(const std::string& name, const std::string& folder) {
    return std::make_shared<CPackageCreator>(name, folder, GetDeviceClass());
}

bool CFileSystem::RemovePackage(const std::string& name) {
    const bool unmounted = UnmountPackage(name);
    RemoveFile(PackageFileName(name));
    return unmounted;
}

bool CFileSystem::CopyPackage(const std::string& from, const std::string& to) {
    const std::string extension = std::string(".") + PackageFormat::kExtension;
    std::string fromPath, toPath;
    if (!NormalizeOwnedPath("CopyPackage", from + extension, fromPath) ||
        !NormalizeOwnedPath("CopyPackage", to + extension, toPath))
        return false;
    // The package file itself, whatever the file map holds.
    CStreamReader source(MatchDiskNameCase(fromPath));
    if (!source.Open())
        return false;
    const std::string target = WideToNarrow(ResolvePath(MatchDiskNameCase(toPath)));
    return !target.empty() && FileSystemWriteCpp::CopyStreamTo(source, target);
}

bool CFileSystem::MovePackage(const std::string& from, const std::string& to) {
    UnmountPackage(from);
    return RenameDiskFile(PackageFileName(from), to + "." + PackageFormat::kExtension);
}

bool CFileSystem::CheckPackage(const std::string& name, bool& exists) {
    std::shared_ptr<IStreamReader> file = OpenPackageFile(name);
    exists = file != nullptr;
    return file && VerifyPackage(*file, GetDeviceClass());
}

void CFileSystem::BuildPacks(const std::string& languages, bool base, bool highResolution, bool lowResolution) {
    LoadRootPaths();
    std::vector<std::string> codes;
    if (languages.empty()) {
        for (int32_t i = 0; i < GetLanguageCount(); ++i)
            codes.push_back(GetLanguageAt(i));
    } else {
        SplitString(languages, ",", codes, true);
    }

    const bool low = lowResolution && m_lowResolution;
    const bool high = highResolution && !m_lowResolution;
    std::vector<std::string> names;
    for (const std::string& root : m_rootPaths) {
        if (base)
            names.push_back(root);
        if (low)
            names.push_back(root + "_lores");
        if (high)
            names.push_back(root + "_hires");
    }
    for (const std::string& code : codes) {
        for (const std::string& root : m_rootPaths) {
            if (base)
                names.push_back(root + "_" + code);
            if (low)
                names.push_back(root + "_lores_" + code);
            if (high)
                names.push_back(root + "_hires_" + code);
        }
    }
    for (const std::string& name : names) {
        CPackageCreator creator(GetDeviceClass());
        BuildPackFromFolder(creator, name, *this, m_services, m_skipNames);
    }
}

} // namespace Orvex
