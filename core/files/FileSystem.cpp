/*
 * Maps each file name to a loose disk file or a package entry and opens files through that map.
 * Mount reads the settings, finds the languages and lets MountAll fill the map, packages first and
 * folders after; Refresh empties the map and has MountAll fill it again. Most queries by name go
 * through LookUp, which may rebuild the map on a miss, while FindFile never does. The pack names
 * built by MountAll fix what is mounted and in which order, and later tell which root a file
 * belongs to.
 */
#include "core/files/FileSystem.h"

#include "core/engine/IConfig.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/PatternServices.h"
#include "core/engine/TextRoutines.h"
#include "core/files/FileStreams.h"
#include "core/files/FileSystemIterator.h"
#include "core/files/FileSystemServices.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageReader.h"
#include "core/files/PathNames.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <algorithm>

namespace Orvex {

namespace FileSystemCpp {
namespace {

// The file title of the one root that defines the languages and whose
// packages are required.
constexpr char kGameTitle[] = "Game";

// The "/" right after the prefix keeps sibling folders apart. For the folder "Data/Game" (9
// characters), "Data/Game/a.txt" has "/" at index 9 and matches, while "Data/Game_en/a.txt" has
// "_" there and does not.
bool HasFolderPrefix(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path[folder.size()] == '/' &&
           EqualsNoCase(path.substr(0, folder.size()), folder);
}

} // namespace
} // namespace FileSystemCpp

// Two names that differ only in case are neither less than the other, so a container ordered by
// this treats "Map.txt" and "map.TXT" as one key.
bool SFileNameLess::operator()(const std::string& a, const std::string& b) const {
    return CompareNoCase(a.c_str(), b.c_str()) < 0;
}

CFileSystem::CFileSystem(IFileSystemServices* services) : m_services(services) {}

CFileSystem::~CFileSystem() = default;

// ---------------------------------------------------------------------------
// Configuration and device
// ---------------------------------------------------------------------------

bool CFileSystem::ConfigString(const char* key, std::string& out) const {
    // Without services or without a configuration this returns false and leaves out as the caller
    // set it, which is why callers pass in an empty string.
    std::shared_ptr<IConfig> config = m_services ? m_services->GetConfig() : nullptr;
    return config && config->GetString(key, out);
}

bool CFileSystem::ConfigBool(const char* key) const {
    std::shared_ptr<IConfig> config = m_services ? m_services->GetConfig() : nullptr;
    // The value starts as false and GetBool's result is not looked at, so a switch counts as off
    // when there is no configuration.
    bool value = false;
    if (config)
        config->GetBool(key, value);
    return value;
}

int32_t CFileSystem::GetDeviceClass() const {
    return m_services ? GetDeviceClassOf(m_services->GetDeviceProfile()) : DEVICE_CLASS_NONE;
}

// ---------------------------------------------------------------------------
// Mount
// ---------------------------------------------------------------------------

bool CFileSystem::Mount(bool requirePacks, bool lowResolution) {
    m_requirePacks = requirePacks;
    m_lowResolution = lowResolution;
    m_projectFile.clear();

    std::string autoRefresh;
    m_autoRefresh = ConfigString("FileSystem.AutoRefreshMap", autoRefresh) && autoRefresh == "1";
    m_skipNames = {".svn", ".", ".."};

    // The roots have to be known before the languages, which are looked for beside them, and the
    // language has to be settled before MountAll, which builds it into the pack names.
    LoadRootPaths();
    FindLanguages();

    std::string language;
    if (ConfigString("CURRENT_LANGUAGE", language)) {
        ToLowerAscii(language);
        // A configured language counts only if its data was found on disk. The found codes are in
        // lower case, so the setting is lowered first: "DE" selects "de". Otherwise a language
        // chosen earlier stays, or a default is picked.
        if (!language.empty() && std::find(m_languages.begin(), m_languages.end(), language) != m_languages.end())
            m_currentLanguage = language;
    }
    if (m_currentLanguage.empty())
        ChooseDefaultLanguage();

    LoadRootPaths();
    return MountAll();
}

// The setting is read only while the list is empty, so a later change to it has no effect on a
// Refresh once the roots are loaded. Backslashes become "/" because HasFolderPrefix tests for "/"
// alone.
void CFileSystem::LoadRootPaths() {
    if (!m_rootPaths.empty())
        return;
    std::string roots;
    ConfigString("FileSystem.RootPaths", roots);
    SplitString(roots, ";", m_rootPaths, true);
    for (std::string& root : m_rootPaths)
        std::replace(root.begin(), root.end(), '\\', '/');
}

void CFileSystem::FindLanguages() {
    m_languages.clear();
    for (const std::string& root : m_rootPaths) {
        const std::string title = GetFileTitle(root);
        if (title != FileSystemCpp::kGameTitle)
            continue;
        const size_t slash = root.find_last_of("/\\");
        // The language folders and packages lie beside the root, so its parent is listed:
        // "Data/Game" gives "Data/", and a bare "Game" gives "./".
        const std::string parent = slash == std::string::npos ? std::string("./") : root.substr(0, slash + 1);
        const std::string prefix = title + "_";
        CFileSystemIterator iterator(MatchDiskNameCase(parent), true);
        SFileEntry entry;
        while (iterator.Next(entry)) {
            if (entry.name.compare(0, prefix.size(), prefix) != 0)
                continue;
            // The lengths admit exactly two characters after the underscore. With the title "Game"
            // (4), a folder such as "Game_en" has 7 characters and a package such as "Game_en.lrq"
            // has 11, with ".lrq" starting at index 7. The code is then the two characters at
            // index 5. "Game_hires" fits neither length and is passed over.
            const bool folder = entry.isFolder && entry.name.size() == title.size() + 3;
            const bool package = !entry.isFolder && entry.name.size() == title.size() + 7 &&
                                 entry.name.compare(title.size() + 3, 4, ".lrq") == 0;
            if (folder || package)
                m_languages.push_back(Utf8ToLower(entry.name.substr(prefix.size(), 2)));
        }
    }
}

// English is preferred when it is there or when nothing was found; a single language found is
// taken whatever it is. The result is never an unset choice, so the pack names can be built even
// without language data.
void CFileSystem::ChooseDefaultLanguage() {
    if (m_languages.empty())
        m_currentLanguage = "en";
    else if (m_languages.size() == 1)
        m_currentLanguage = m_languages.front();
    else if (std::find(m_languages.begin(), m_languages.end(), "en") != m_languages.end())
        m_currentLanguage = "en";
    else
        m_currentLanguage = m_languages.front();
}

bool CFileSystem::MountAll() {
    bool noPacks = ConfigBool("FileSystem.NoPacks");
    const bool onlyPacks = ConfigBool("FileSystem.OnlyPacks");
    const std::string resolution = m_lowResolution ? "_lores" : "_hires";
    // A report run skips the packages, so the duplicates it lists are clashes between loose files
    // only, and the required-package checks below do not run either.
    if (m_reportWriter)
        noPacks = true;

    // Look-ups during the mount must not remount.
    const bool autoRefresh = m_autoRefresh;
    m_autoRefresh = false;

    // The order of this list is the order of precedence, lowest first: for the root "Data/Game",
    // "en" and high resolution it is "Data/Game", "Data/Game_hires", "Data/Game_en",
    // "Data/Game_hires_en". A package later in the list replaces names mapped by an earlier one.
    m_packNames.clear();
    for (const std::string& root : m_rootPaths) {
        m_packNames.push_back(root);
        m_packNames.push_back(root + resolution);
        m_packNames.push_back(root + "_" + m_currentLanguage);
        m_packNames.push_back(root + resolution + "_" + m_currentLanguage);
    }

    if (!noPacks) {
        // Runs parallel to m_packNames: one result is pushed for each name, in the same order, so
        // mounted[i] below belongs to m_packNames[i].
        std::vector<bool> mounted;
        bool anyMounted = false;
        bool damaged = false;
        // What the player is told, one line per package at fault.
        std::string atFault;
        for (const std::string& name : m_packNames) {
            // Each package is checked against its trailer's checksum: the
            // whole file is read once, so that a damaged byte anywhere in
            // the data is found before the game runs on it.
            mounted.push_back(MountPackage(name, true));
            anyMounted = anyMounted || mounted.back();
            // A package that is there but does not mount is damaged (cut
            // short, changed anywhere, or its index names bytes it does not
            // hold): the game would run on damaged data, so it does not
            // start.
            if (!mounted.back() && OpenPackageFile(name)) {
                LogError("The data package %s.lrq is damaged", name.c_str());
                atFault += name + ".lrq is damaged.\n";
                damaged = true;
            }
        }
        bool missing = false;
        if (m_requirePacks || onlyPacks) {
            missing = !anyMounted;
            if (missing)
                LogError("No data package was found");
            const std::string languageTitle = std::string(FileSystemCpp::kGameTitle) + "_" + m_currentLanguage;
            for (size_t i = 0; i < m_packNames.size(); ++i) {
                if (mounted[i])
                    continue;
                const std::string title = GetFileTitle(m_packNames[i]);
                // Only the base package and the one for the current language are required, by
                // title and regardless of case. With "en" these are "Game" and "Game_en";
                // "Game_hires" and packages of roots with other titles may be absent.
                if (EqualsNoCase(title, FileSystemCpp::kGameTitle) || EqualsNoCase(title, languageTitle)) {
                    LogError("Required data package %s.lrq did not mount", m_packNames[i].c_str());
                    // A package that exists but failed to mount already has its "damaged" line
                    // from the loop above, so only an absent one is added here. Each package at
                    // fault is thus named once.
                    if (!OpenPackageFile(m_packNames[i]))
                        atFault += m_packNames[i] + ".lrq is missing.\n";
                    missing = true;
                }
            }
        }
        if (missing || damaged) {
            if (m_services) {
                m_services->SetStartupError("no_packs");
                // Drops the newline after the last entry, so the list ends with text. The check
                // matters because pop_back on an empty string is undefined.
                if (!atFault.empty())
                    atFault.pop_back();
                m_services->SetStartupErrorFiles(atFault);
            }
            // This early exit has to restore the setting just as the normal end does, or look-ups
            // would stop refreshing after a failed mount. What was mapped so far stays in the map.
            m_autoRefresh = autoRefresh;
            return false;
        }
    }

    if (!onlyPacks) {
        std::vector<std::string> folders;
        folders.reserve(m_packNames.size());
        // The starting folders are turned into the disk's own spelling first, so a root configured
        // in another case is still found where the disk tells cases apart.
        for (const std::string& name : m_packNames)
            folders.push_back(MatchDiskNameCase(name));
        // The walk finishes all starting folders before it enters any subfolder, and the last file
        // seen wins. So "Game/sub/a.txt" replaces "Game_en/a.txt", although "Game_en" comes later
        // in the pack names.
        WalkFolders(folders, m_skipNames, [this](const std::string& folder, const SFileEntry& file) {
            auto found = m_files.find(file.name);
            if (found != m_files.end()) {
                if (m_reportWriter)
                    m_reportWriter->WriteRaw("<b>" + file.name + "</b>: " + folder + "\\" + file.name + ", " +
                                             found->second->path + "</br>");
                // The old mapping is removed first because emplace does nothing when the key is
                // already there. Its path is needed for the report line above, so the erase comes
                // after that.
                m_files.erase(found);
            }
            auto descriptor = std::make_shared<SFileDescriptor>();
            descriptor->path = folder + "/" + file.name;
            descriptor->size = file.size;
            m_files.emplace(file.name, std::move(descriptor));
            // This is a provisional pick, the first loose match of the walk. ChooseProjectFile
            // runs afterwards over the complete map, and what it finds there takes its place.
            if (m_projectFile.empty() && file.name.find("lorqproject") != std::string::npos)
                m_projectFile = file.name;
        });
    }

    ChooseProjectFile();
    m_autoRefresh = autoRefresh;
    return true;
}

// The fixed names are tried in order of preference, then the first name in map order that contains
// either extension. With no match m_projectFile keeps its value. FileExists may refresh, so this
// has to run while MountAll holds auto-refresh off, or a miss would start another mount.
void CFileSystem::ChooseProjectFile() {
    for (const char* candidate : {"game.lorqbinproj", "brevanta.lorqbinproj", "brevanta.lorqproject"}) {
        if (FileExists(candidate)) {
            m_projectFile = candidate;
            return;
        }
    }
    for (const auto& [name, descriptor] : m_files) {
        if (name.find("lorqbinproj") != std::string::npos || name.find("lorqproject") != std::string::npos) {
            m_projectFile = name;
            return;
        }
    }
}

// Rebuilds the map from nothing with the current language and roots; the languages are not
// searched for again, and the result of MountAll is not passed on. The report writer is held only
// for the duration of the rebuild, since its presence changes what MountAll does.
void CFileSystem::Refresh(const std::shared_ptr<IStreamWriter>& reportWriter) {
    m_projectFile.clear();
    m_files.clear();
    m_packages.clear();
    m_reportWriter = reportWriter;
    if (m_reportWriter)
        m_reportWriter->WriteText("<h3>Duplicated files</h3>");
    LoadRootPaths();
    MountAll();
    m_reportWriter.reset();
}

// The loader enters the names into m_files itself and is kept in m_packages only when Load
// succeeds. Mounting a name a second time puts the new loader in place of the old one.
bool CFileSystem::MountPackage(const std::string& name, bool verify) {
    auto loader = std::make_shared<CPackageLoader>(name, GetDeviceClass());
    if (!loader->Load(m_files, verify))
        return false;
    m_packages[name] = std::move(loader);
    return true;
}

bool CFileSystem::UnmountPackage(const std::string& name) { return m_packages.erase(name) > 0; }

// ---------------------------------------------------------------------------
// Look-ups and reading
// ---------------------------------------------------------------------------

std::shared_ptr<SFileDescriptor> CFileSystem::FindFile(const std::string& name) const {
    auto found = m_files.find(name);
    return found == m_files.end() ? nullptr : found->second;
}

std::shared_ptr<SFileDescriptor> CFileSystem::LookUp(const std::string& name) {
    std::shared_ptr<SFileDescriptor> descriptor = FindFile(name);
    // With auto-refresh on, every miss costs a full rebuild, including the checksum pass over each
    // package. The name is then tried once more and no further, so an absent file cannot cause a
    // loop.
    if (!descriptor && m_autoRefresh) {
        Refresh(nullptr);
        descriptor = FindFile(name);
    }
    return descriptor;
}

bool CFileSystem::FileExists(const std::string& name) { return LookUp(name) != nullptr; }

std::string CFileSystem::GetFilePath(const std::string& name) {
    std::shared_ptr<SFileDescriptor> descriptor = LookUp(name);
    return descriptor ? descriptor->path : std::string();
}

uint32_t CFileSystem::GetFileSize(const std::string& name) {
    std::shared_ptr<SFileDescriptor> descriptor = LookUp(name);
    return descriptor ? descriptor->size : 0;
}

std::shared_ptr<IStreamReader> CFileSystem::OpenRead(const std::string& name, bool wholeIntoMemory) {
    std::shared_ptr<SFileDescriptor> descriptor = LookUp(name);
    // The test comes after LookUp because a refresh there may just have filled the map. While the
    // map is empty nothing opens, not even a name that is a valid disk path.
    if (m_files.empty())
        return nullptr;
    if (!descriptor || !descriptor->package) {
        // A loose file, or an unmapped name read as a disk path.
        const std::string path = descriptor ? descriptor->path : name;
        auto reader = std::make_shared<CStreamReader>(path);
        if (reader->Open())
            return reader;
        // A mapped file already carries a path built from the disk walk, so another spelling is
        // not tried. Only unmapped names go on to the search below.
        if (descriptor)
            return nullptr;
        const std::string matched = MatchDiskNameCase(path);
        // An unchanged name means no other spelling was found, and opening it again would only
        // repeat the failure.
        if (matched == path)
            return nullptr;
        reader = std::make_shared<CStreamReader>(matched);
        return reader->Open() ? reader : nullptr;
    }
    // The entry reader is given the shared descriptor, so a caller that holds the stream does not
    // depend on the map still listing the name.
    auto entry = std::make_shared<CStreamReaderPackage>(descriptor);
    if (!wholeIntoMemory)
        return entry;
    std::shared_ptr<IStreamReader> source = std::move(entry);
    return std::make_shared<CMemoryStreamReader>(source, descriptor->size, name.c_str());
}

std::shared_ptr<IStreamReader> CFileSystem::OpenReadStream(const std::string& name) { return OpenRead(name, false); }

// ---------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------

void CFileSystem::ListFiles(const std::string& pattern, std::vector<SListedFile>& result, bool clear) {
    // With clear off the matches are appended to what the caller has, and a file already listed
    // there appears again.
    if (clear)
        result.clear();
    for (const auto& [name, descriptor] : m_files) {
        if (!PatternServices::MatchesPattern(pattern, name))
            continue;
        std::string lowered = name;
        ToLowerAscii(lowered);
        result.push_back({std::move(lowered), descriptor->size});
    }
}

void CFileSystem::ListFilesByExtension(const std::vector<std::string>& extensions, std::vector<SListedFile>& result,
                                       bool clear) {
    if (clear)
        result.clear();
    for (const auto& [name, descriptor] : m_files) {
        // Only the part after the last dot counts, so "a.b.txt" has the extension "txt". The
        // wanted extensions are therefore given without a dot, and names with no dot are never
        // listed.
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string extension = name.substr(dot + 1);
        bool wanted = false;
        for (const std::string& candidate : extensions)
            wanted = wanted || EqualsNoCase(extension, candidate);
        if (!wanted)
            continue;
        std::string lowered = name;
        ToLowerAscii(lowered);
        result.push_back({std::move(lowered), descriptor->size});
    }
}

void CFileSystem::GetFileNames(std::vector<std::string>& out) {
    for (const auto& [name, descriptor] : m_files)
        out.push_back(name);
}

// ---------------------------------------------------------------------------
// Languages, roots and folders
// ---------------------------------------------------------------------------

std::string CFileSystem::GetLanguageAt(int32_t index) {
    if (m_languages.empty())
        return std::string();
    // An index out of range picks the nearest language: of two, -1 gives the first and 9 the
    // second. The empty case has to be handled before this, because clamp needs an upper bound
    // that is not below 0.
    const int32_t last = static_cast<int32_t>(m_languages.size()) - 1;
    return m_languages[static_cast<size_t>(std::clamp(index, 0, last))];
}

// The language is part of the pack names, so changing it takes a complete rebuild; files of the
// former language would otherwise stay mapped.
void CFileSystem::SetLanguage(const std::string& language) {
    m_currentLanguage = language;
    Refresh(nullptr);
}

bool CFileSystem::GetRootPaths(std::vector<std::string>& out) {
    out = m_rootPaths;
    return true;
}

bool CFileSystem::GetPackNames(std::vector<std::string>& out) {
    out = m_packNames;
    return true;
}

// Finds the pack name whose folder holds the mapped path. It uses FindFile, so asking about an
// unknown name gives an empty string and never starts a rebuild. Case is ignored because the walk
// may have used the disk's spelling of the pack name.
std::string CFileSystem::GetFileRoot(const std::string& name) {
    std::shared_ptr<SFileDescriptor> descriptor = FindFile(name);
    if (!descriptor)
        return std::string();
    for (const std::string& pack : m_packNames)
        if (FileSystemCpp::HasFolderPrefix(descriptor->path, pack))
            return pack;
    return std::string();
}

bool CFileSystem::IsInMountedFolder(const std::string& path) {
    // Compared in normal form, so "Data/../../x" is not inside "Data".
    for (const std::string& pack : m_packNames)
        if (IsPathInside(path, pack))
            return true;
    return false;
}

} // namespace Orvex
