// CFileSystem, the one implementation of IFileSystem.
//
// Mount: for each root folder R of "FileSystem.RootPaths" (in order) and the
// current language L, the pack names are R, R + "_lores" or "_hires", R + "_"
// + L and R + resolution + "_" + L. First the packages of all pack names are
// mounted in that order (a later entry replacing an earlier mapping of its
// name), each checked whole against its trailer's checksum first (a package
// that is there and fails the check, or does not mount, fails the mount),
// then the folders of the same names are walked breadth first, and a
// loose file replaces any earlier mapping. The packages "Game" and "Game_" + L
// are required unless "FileSystem.NoPacks" is set; "FileSystem.OnlyPacks"
// ignores loose files; "FileSystem.AutoRefreshMap" = "1" rebuilds the map
// once when a look-up fails. Folder listings are sorted, so which of two
// files wins never depends on the system's listing order.
//
// The file system takes no lock of its own: the map is rebuilt only by the
// thread that owns it, while no other thread looks names up. Package-entry
// reads are serialised by the package lock (PackageReader.h).
#pragma once

#include "core/files/FileDescriptor.h"
#include "core/files/IFileSystem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CPackageLoader;
class IConfig;
class IFileSystemServices;

class CFileSystem final : public IFileSystem {
public:
    // services is the engine root's; it must outlive the file system (may be
    // null: no configuration, no device, no start-up error sink).
    explicit CFileSystem(IFileSystemServices* services = nullptr);
    ~CFileSystem() override;
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    bool Mount(bool requirePacks, bool lowResolution) override;
    std::shared_ptr<IStreamWriter> OpenWrite(const std::string& name, const std::string& folder,
                                             uint32_t flags) override;
    std::shared_ptr<IStreamReader> OpenRead(const std::string& name, bool wholeIntoMemory) override;
    std::shared_ptr<IStreamReader> OpenReadStream(const std::string& name) override;
    void BuildPacks(const std::string& languages, bool base, bool highResolution, bool lowResolution) override;
    std::shared_ptr<IPackageFactory> CreatePackage(const std::string& name, const std::string& folder) override;
    bool FileExists(const std::string& name) override;
    std::string GetFilePath(const std::string& name) override;
    void Refresh(const std::shared_ptr<IStreamWriter>& reportWriter) override;
    void CreateFolder(const std::string& path) override;
    void ListFiles(const std::string& pattern, std::vector<SListedFile>& result, bool clear) override;
    void ListFilesByExtension(const std::vector<std::string>& extensions, std::vector<SListedFile>& result,
                              bool clear) override;
    void DeleteFile(const std::string& folder, const std::string& name) override;
    void DeleteFolder(const std::string& path) override;
    void ClearFolder(const std::string& path) override;
    void AddOwnedFolder(const std::string& path) override;
    uint32_t GetFileSize(const std::string& name) override;
    bool MountPackage(const std::string& name, bool verify) override;
    bool UnmountPackage(const std::string& name) override;
    bool RemovePackage(const std::string& name) override;
    bool CheckPackage(const std::string& name, bool& exists) override;
    const std::string& GetLanguage() override { return m_currentLanguage; }
    int32_t GetLanguageCount() override { return static_cast<int32_t>(m_languages.size()); }
    std::string GetLanguageAt(int32_t index) override;
    void SetLanguage(const std::string& language) override;
    bool GetRootPaths(std::vector<std::string>& out) override;
    bool GetPackNames(std::vector<std::string>& out) override;
    std::string GetFileRoot(const std::string& name) override;
    bool CopyToDesktop(const std::string& name) override;
    bool CopyToDocuments(const std::string& name) override;
    std::string GetProjectFile() override { return m_projectFile; }
    bool CopyToPath(const std::string& name, const std::string& targetPath) override;
    bool CopyPackage(const std::string& from, const std::string& to) override;
    bool RenameDiskFile(const std::string& from, const std::string& to) override;
    bool ReplaceDiskFile(const std::string& from, const std::string& to) override;
    bool MovePackage(const std::string& from, const std::string& to) override;
    void SetAutoRefresh(bool autoRefresh) override { m_autoRefresh = autoRefresh; }
    bool IsLowResolution() override { return m_lowResolution; }
    bool IsInMountedFolder(const std::string& path) override;
    void GetFileNames(std::vector<std::string>& out) override;
    int32_t GetFileCount() override { return static_cast<int32_t>(m_files.size()); }

    // Deletes a disk file by path; the system's success.
    bool DeleteFilePath(const std::string& path);

    // The mapping of a name (no auto-refresh); null when unmapped.
    std::shared_ptr<SFileDescriptor> FindFile(const std::string& name) const;
    // The device class packages are read and written for.
    int32_t GetDeviceClass() const;
    const FileMap& GetFileMap() const { return m_files; }

private:
    // FindFile, with one rebuild of the map when auto-refresh is on.
    std::shared_ptr<SFileDescriptor> LookUp(const std::string& name);
    bool ConfigString(const char* key, std::string& out) const;
    bool ConfigBool(const char* key) const;
    void LoadRootPaths();
    void FindLanguages();
    void ChooseDefaultLanguage();
    bool MountAll();
    void ChooseProjectFile();
    bool CopyFileOut(const std::string& name, const std::u16string& target);
    // CopyFileOut into folder + name, refused when the name leads out of it.
    bool CopyIntoFolder(const std::string& name, const std::u16string& folder);
    // The disk name of a package file, in the disk's spelling where it exists.
    static std::string PackageFileName(const std::string& name);
    // The path normalised into out when it lies in a folder the program
    // owns (see IFileSystem); otherwise false, with a log line naming the
    // operation.
    bool NormalizeOwnedPath(const char* operation, const std::string& path, std::string& out) const;

    IFileSystemServices* m_services;
    FileMap m_files;
    std::map<std::string, std::shared_ptr<CPackageLoader>> m_packages;
    std::vector<std::string> m_skipNames;
    std::vector<std::string> m_packNames;
    std::vector<std::string> m_rootPaths;
    std::vector<std::string> m_ownedFolders; // normalised
    bool m_autoRefresh = false;
    bool m_requirePacks = false;
    bool m_lowResolution = false;
    std::string m_currentLanguage;
    std::vector<std::string> m_languages;
    std::string m_projectFile;
    std::shared_ptr<IStreamWriter> m_reportWriter;
};

} // namespace Orvex
