// The resource information manager: the set of resource names the game uses
// (sounds, music and, once loaded, the used textures and movies), asked file
// by file by the package builder, and the developer reports gathered from a
// whole project: "hoItems.html", "missingTexts.html",
// "usedSoundsAndMusic.html" and the spreadsheet "usedTexts.xml", all in
// "dumps/".
//
// The project side comes in through IResourceProjectSource.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class IResourceFileAccess;

// What one hierarchy (or the project hierarchy) describes.
struct SHierarchyResources {
    std::vector<std::string> sounds;
    std::vector<std::string> textKeys;
    std::vector<std::string> missingTextLines;
    std::vector<std::string> itemTextKeys;
    std::vector<std::string> itemTextures;
};

// One song of the project.
struct SProjectSongInfo {
    std::string fileName; // "Song"
    bool ceOnly = false;  // "CE_Only"
};

class IResourceProjectSource {
public:
    virtual ~IResourceProjectSource() = default;
    // Loads the project file; false when it yields no project.
    virtual bool LoadProject(const std::string& fileName) = 0;
    // The project's "is_ce" setting.
    virtual bool IsCollectorsEdition() = 0;
    // The "Filename" of every CProject_Hierarchy under the project, in
    // pre-order.
    virtual std::vector<std::string> GetHierarchyFiles() = 0;
    // Loads the hierarchy (binary twin preferred), appends its sounds, text
    // keys, missing-text lines and hidden-object items, and unloads it.
    // Nothing for a file that does not load.
    virtual void DescribeHierarchy(const std::string& fileName, SHierarchyResources& out) = 0;
    // The project hierarchy's own sounds, text keys and missing-text lines.
    virtual void DescribeProject(SHierarchyResources& out) = 0;
    virtual std::vector<SProjectSongInfo> GetSongs() = 0;
    virtual void UnloadProject() = 0;
    // The current device's file for a movie descriptor name.
    virtual bool ResolveMovieSource(const std::string& name, std::string& fileName) = 0;
    // The names in the "used" group of the resource hierarchy file; false
    // when the file or the group is missing.
    virtual bool ReadUsedTextureGroup(const std::string& fileName, std::vector<std::string>& names) = 0;
    // The text of the key in the current language; false when it has none.
    virtual bool GetLocalizedText(const std::string& key, std::string& text) = 0;
    // The device class of the current device (2: iOS).
    virtual int32_t GetDeviceClass() = 0;
};

// A song's music file as the device plays it: on device class 2 a name that
// contains ".ogg" has its last three characters replaced by "caf".
std::string GetSongPlatformFileName(const std::string& song, int32_t deviceClass);

// The service the engine root hands out; the package builder asks
// GetResourceState.
class IResourceInformationManager {
public:
    virtual ~IResourceInformationManager() = default;
    virtual int32_t GetResourceState(const std::string& name) const = 0;
    virtual bool IsResourceUsed(const std::string& name) const = 0;
    virtual void GatherResources(const std::string& projectFile, bool hoReport, bool copyImages,
                                 bool textAndSoundReports) = 0;
    virtual void WriteAllReports(const std::string& projectFile) = 0;
    virtual void AddUsedTextures(const std::string& resourceHierarchyFile) = 0;
    virtual void WriteHOItemsReport(const std::string& projectFile, const std::vector<std::string>& itemTextKeys,
                                    const std::vector<std::string>& itemTextures, bool copyImages) = 0;
    virtual void WriteTextAndSoundReports(const std::string& projectFile, std::vector<std::string>& textKeys,
                                          const std::vector<std::string>& missingTextLines) = 0;
};

class CResourceInformationManager final : public IResourceInformationManager {
public:
    CResourceInformationManager() = default;

    void SetFileAccess(const std::shared_ptr<IResourceFileAccess>& files) { m_files = files; }
    void SetProjectSource(const std::shared_ptr<IResourceProjectSource>& project) { m_project = project; }

    // 0 when the name is in the used set, 2 otherwise (exact, case-sensitive).
    int32_t GetResourceState(const std::string& name) const override { return m_used.count(name) ? 0 : 2; }
    bool IsResourceUsed(const std::string& name) const override { return m_used.count(name) != 0; }
    // Loads the project, adds its sounds and songs to the used set and
    // writes the requested reports. Nothing when the project does not load.
    void GatherResources(const std::string& projectFile, bool hoReport, bool copyImages,
                         bool textAndSoundReports) override;
    void WriteAllReports(const std::string& projectFile) override { GatherResources(projectFile, true, true, true); }
    // Adds the used textures (and the device's movie files) from
    // "usedtextures.dump", or else from the resource hierarchy's "used" group.
    void AddUsedTextures(const std::string& resourceHierarchyFile) override;
    // "dumps/hoItems.html"; item images are copied to "dumps/images/_" plus
    // the texture's bare file name.
    void WriteHOItemsReport(const std::string& projectFile, const std::vector<std::string>& itemTextKeys,
                            const std::vector<std::string>& itemTextures, bool copyImages) override;
    // "missingTexts.html", "usedSoundsAndMusic.html" and "usedTexts.xml" in
    // "dumps/"; the spreadsheet needs the dictionary "text.xml".
    void WriteTextAndSoundReports(const std::string& projectFile, std::vector<std::string>& textKeys,
                                  const std::vector<std::string>& missingTextLines) override;

    const std::set<std::string>& GetUsedSet() const { return m_used; }

private:
    std::string ResolveMovieName(const std::string& name);
    void CopyItemImage(const std::string& texture);

    std::set<std::string> m_used;
    std::shared_ptr<IResourceFileAccess> m_files;
    std::shared_ptr<IResourceProjectSource> m_project;
};

// A new instance, kept as the process-wide one (replacing any earlier).
std::shared_ptr<CResourceInformationManager> CreateResourceInformationManager();

} // namespace Orvex
