// The virtual file system's interface: one flat namespace of logical file
// names (bare names with their extension, "text.xml"), found ignoring the
// case of A-Z, built from the root folders and the data packages of the
// install; plus writing, file management and package creation.
//
// A "name" below is a logical name; a "path" is a disk name as the file
// layer understands it (full paths as they are, "program_data:" names in the
// user's application-data folder, anything else in the program's folder).
// Absent names answer false, 0, an empty pointer or the empty text.
//
// Operations that put a name into a folder (OpenWrite, CopyToDesktop,
// CopyToDocuments, DeleteFile, CreateFolder, RenameDiskFile, ReplaceDiskFile) work on the
// lexically normalised path and refuse one that "..", or a full path where
// a relative one is due, leads out of its folder (with a log line, except
// CreateFolder, which does nothing outside the mounted folders).
// DeleteFolder, ClearFolder, CopyToPath and CopyPackage work on the
// lexically normalised path and act only inside the folders the program
// owns: the mounted folders, the user's application-data folder (inside it,
// never the whole of it) and the folders named with AddOwnedFolder; a path
// that leads anywhere else is refused with a log line. DeleteFilePath takes
// the path it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IStreamReader;
class IStreamWriter;

// Writes a package in the chained form, one file after the other.
class IPackageFactory {
public:
    virtual ~IPackageFactory() = default;
    // Appends the stream's bytes, from its start, as an entry named by its
    // GetName. False when there is no output, the name does not fit, the
    // stream delivers fewer than GetSize bytes or a write fails; after a
    // failure the package is never finished.
    virtual bool AddFile(const std::shared_ptr<IStreamReader>& stream) = 0;
    // Writes the trailer and closes the file; false when there is no output
    // or an earlier step failed.
    virtual bool Finish() = 0;
};

// Flags of IFileSystem::OpenWrite.
enum EWriteFlags : uint32_t {
    WRITE_NEW_ONLY = 1,      // the file must not exist yet
    WRITE_READ_TOO = 2,      // open read-and-write ("wb+") instead of "wb"; both truncate
    WRITE_RELOCATE = 4,      // move a mapped name into the given folder
    WRITE_OUTSIDE = 8,       // write outside the mounted folders, without mapping
    WRITE_ALLOW_MAPPED = 16, // with WRITE_OUTSIDE: a mapped name may be written
};

// One element of ListFiles and ListFilesByExtension.
struct SListedFile {
    std::string name; // the logical name with A-Z lower-cased
    uint32_t size = 0;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // The full mount; false only when a required data package is missing.
    virtual bool Mount(bool requirePacks, bool lowResolution) = 0;
    virtual std::shared_ptr<IStreamWriter> OpenWrite(const std::string& name, const std::string& folder,
                                                     uint32_t flags) = 0;
    // A loose file, a package entry, or (wholeIntoMemory) a memory copy of
    // the entry. An unmapped name is opened as a disk path once anything is
    // mapped.
    virtual std::shared_ptr<IStreamReader> OpenRead(const std::string& name, bool wholeIntoMemory) = 0;
    virtual std::shared_ptr<IStreamReader> OpenReadStream(const std::string& name) = 0;
    virtual void BuildPacks(const std::string& languages, bool base, bool highResolution, bool lowResolution) = 0;
    // A chained package written to folder + name + ".lrq".
    virtual std::shared_ptr<IPackageFactory> CreatePackage(const std::string& name, const std::string& folder) = 0;
    virtual bool FileExists(const std::string& name) = 0;
    virtual std::string GetFilePath(const std::string& name) = 0;
    // Rebuilds the map; with a writer, loose files only and a report of the
    // names that shadow one another.
    virtual void Refresh(const std::shared_ptr<IStreamWriter>& reportWriter) = 0;
    virtual void CreateFolder(const std::string& path) = 0;
    // Names the whole regular expression matches.
    virtual void ListFiles(const std::string& pattern, std::vector<SListedFile>& result, bool clear) = 0;
    // Names whose extension is one of these (without dot; A-Z case ignored).
    virtual void ListFilesByExtension(const std::vector<std::string>& extensions, std::vector<SListedFile>& result,
                                      bool clear) = 0;
    // Deletes folder + name (joined without a separator, then normalised);
    // refused when that leads out of the folder the joined path starts in.
    virtual void DeleteFile(const std::string& folder, const std::string& name) = 0;
    virtual void DeleteFolder(const std::string& path) = 0;
    virtual void ClearFolder(const std::string& path) = 0;
    // Names a folder (a path as above) as the program's own, for
    // DeleteFolder, ClearFolder, CopyToPath and CopyPackage; the folder
    // itself and everything inside it.
    virtual void AddOwnedFolder(const std::string& path) = 0;
    virtual uint32_t GetFileSize(const std::string& name) = 0;
    virtual bool MountPackage(const std::string& name, bool verify) = 0;
    virtual bool UnmountPackage(const std::string& name) = 0;
    virtual bool RemovePackage(const std::string& name) = 0;
    virtual bool CheckPackage(const std::string& name, bool& exists) = 0;
    virtual const std::string& GetLanguage() = 0;
    virtual int32_t GetLanguageCount() = 0;
    virtual std::string GetLanguageAt(int32_t index) = 0;
    virtual void SetLanguage(const std::string& language) = 0;
    virtual bool GetRootPaths(std::vector<std::string>& out) = 0;
    virtual bool GetPackNames(std::vector<std::string>& out) = 0;
    virtual std::string GetFileRoot(const std::string& name) = 0;
    // The copies answer whether the whole file was copied. They put the file
    // into the desktop or documents folder under its name as written, so
    // they refuse (false, nothing written) a full path, a drive or prefix
    // and a name with a ".." part.
    virtual bool CopyToDesktop(const std::string& name) = 0;
    virtual bool CopyToDocuments(const std::string& name) = 0;
    virtual std::string GetProjectFile() = 0;
    virtual bool CopyToPath(const std::string& name, const std::string& targetPath) = 0;
    virtual bool CopyPackage(const std::string& from, const std::string& to) = 0;
    virtual bool RenameDiskFile(const std::string& from, const std::string& to) = 0;
    // As RenameDiskFile, but replaces an existing target, and only once the
    // source's bytes are on disk: a crash leaves the old or the new file.
    virtual bool ReplaceDiskFile(const std::string& from, const std::string& to) = 0;
    virtual bool MovePackage(const std::string& from, const std::string& to) = 0;
    virtual void SetAutoRefresh(bool autoRefresh) = 0;
    virtual bool IsLowResolution() = 0;
    // The path, lexically normalised, is a mounted folder or lies inside one
    // (A-Z case ignored).
    virtual bool IsInMountedFolder(const std::string& path) = 0;
    virtual void GetFileNames(std::vector<std::string>& out) = 0;
    virtual int32_t GetFileCount() = 0;
};

} // namespace Orvex
