// CFileSystem: writing files, file and folder management, and packages.
#include "core/files/FileStreams.h"
#include "core/files/FileSystem.h"
#include "core/files/FileSystemIterator.h"
#include "core/files/OsLayer.h"
#include "core/files/PackageFormat.h"
#include "core/files/PackageReader.h"
#include "core/files/PackageWriter.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <algorithm>
#include <vector>

namespace Orvex {

namespace FileSystemWriteCpp {
namespace {

constexpr uint32_t kCopyChunkSize = 1u << 20;

std::shared_ptr<CStreamWriter> OpenWriter(const std::string& path, uint32_t flags)
{
    auto writer = std::make_shared<CStreamWriter>(path);
    if (!writer->Open((flags & WRITE_READ_TOO) ? FILE_MODE_WRITE_READ : FILE_MODE_WRITE))
        return nullptr;
    return writer;
}

// Copies the source from where it stands to a new file at the full path;
// true only when all GetSize bytes were read and written.
bool CopyStreamTo(IStreamReader& source, const std::string& target)
{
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

// A folder argument that stands for the program's own folder.
bool IsProgramFolder(const std::string& path)
{
    std::string trimmed = Trim(path, " \t\r\n/\\");
    return trimmed.empty() || trimmed == ".";
}

} // namespace
} // namespace FileSystemWriteCpp

std::string CFileSystem::PackageFileName(const std::string& name)
{
    return MatchDiskNameCase(name + "." + PackageFormat::kExtension);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

std::shared_ptr<IStreamWriter> CFileSystem::OpenWrite(const std::string& name, const std::string& folder,
                                                      uint32_t flags)
{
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
        const std::string diskFolder = MatchDiskNameCase(folder);
        std::string target = diskFolder + "/" + name;
        if (mapped) {
            if (flags & WRITE_NEW_ONLY)
                return nullptr;
            if (!(flags & WRITE_RELOCATE)) {
                target = mapped->path;
            } else if (mapped->path != target) {
                DeleteFilePath(mapped->path);
                m_files.erase(name);
                CreateDirectoryRecursive(ResolvePath(diskFolder));
            }
        } else {
            if (folder.empty())
                return nullptr;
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
    const std::string diskFolder = MatchDiskNameCase(folder);
    const std::string target = diskFolder + "/" + name;
    if (flags & WRITE_NEW_ONLY) {
        CStreamReader probe(target);
        if (probe.Open())
            return nullptr;
    }
    CreateDirectoryRecursive(ResolvePath(diskFolder));
    return OpenWriter(target, flags);
}

void CFileSystem::CreateFolder(const std::string& path)
{
    if (IsInMountedFolder(path))
        CreateDirectoryRecursive(ResolvePath(MatchDiskNameCase(path)));
}

// ---------------------------------------------------------------------------
// Deleting and renaming
// ---------------------------------------------------------------------------

void CFileSystem::DeleteFile(const std::string& folder, const std::string& name)
{
    RemoveFile(folder + name);
}

bool CFileSystem::DeleteFilePath(const std::string& path)
{
    return RemoveFile(path);
}

void CFileSystem::DeleteFolder(const std::string& path)
{
    if (FileSystemWriteCpp::IsProgramFolder(path)) {
        LogWarning("Refusing to delete the program's folder");
        return;
    }
    RemoveDirectoryTree(ResolvePath(path), true);
}

void CFileSystem::ClearFolder(const std::string& path)
{
    if (FileSystemWriteCpp::IsProgramFolder(path)) {
        LogWarning("Refusing to clear the program's folder");
        return;
    }
    RemoveDirectoryTree(ResolvePath(path), false);
}

bool CFileSystem::RenameDiskFile(const std::string& from, const std::string& to)
{
    return RenameFile(ResolvePath(from), ResolvePath(to));
}

// ---------------------------------------------------------------------------
// Copying out
// ---------------------------------------------------------------------------

bool CFileSystem::CopyFileOut(const std::string& name, const std::u16string& target)
{
    if (target.empty())
        return false;
    std::shared_ptr<IStreamReader> source = OpenRead(name, false);
    if (!source)
        return false;
    return FileSystemWriteCpp::CopyStreamTo(*source, WideToNarrow(target));
}

bool CFileSystem::CopyToPath(const std::string& name, const std::string& targetPath)
{
    return CopyFileOut(name, ResolvePath(targetPath));
}

bool CFileSystem::CopyToDesktop(const std::string& name)
{
    const std::u16string folder = GetDesktopFolder();
    return !folder.empty() && CopyFileOut(name, folder + NarrowToWide(name));
}

bool CFileSystem::CopyToDocuments(const std::string& name)
{
    const std::u16string folder = GetDocumentsFolder();
    return !folder.empty() && CopyFileOut(name, folder + NarrowToWide(name));
}

// ---------------------------------------------------------------------------
// Package files
// ---------------------------------------------------------------------------

std::shared_ptr<IPackageFactory> CFileSystem::CreatePackage(const std::string& name, const std::string& folder)
{
    return std::make_shared<CPackageCreator>(name, folder, GetDeviceClass());
}

bool CFileSystem::RemovePackage(const std::string& name)
{
    const bool unmounted = UnmountPackage(name);
    RemoveFile(PackageFileName(name));
    return unmounted;
}

bool CFileSystem::CopyPackage(const std::string& from, const std::string& to)
{
    // The package file itself, whatever the file map holds.
    CStreamReader source(PackageFileName(from));
    if (!source.Open())
        return false;
    const std::string target = WideToNarrow(ResolvePath(std::string(to) + "." + PackageFormat::kExtension));
    return !target.empty() && FileSystemWriteCpp::CopyStreamTo(source, target);
}

bool CFileSystem::MovePackage(const std::string& from, const std::string& to)
{
    UnmountPackage(from);
    return RenameDiskFile(PackageFileName(from), to + "." + PackageFormat::kExtension);
}

bool CFileSystem::CheckPackage(const std::string& name, bool& exists)
{
    std::shared_ptr<IStreamReader> file = OpenPackageFile(name);
    exists = file != nullptr;
    return file && VerifyPackage(*file, GetDeviceClass());
}

void CFileSystem::BuildPacks(const std::string& languages, bool base, bool highResolution, bool lowResolution)
{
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
