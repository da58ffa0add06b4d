// The texture information manager: a developer service that works out which
// image and movie files the project uses, compares that with what the file
// system holds, and sorts every texture into used (referenced and present),
// missing (referenced, absent) or unused (present, never referenced). It
// keeps the problem messages, writes the used-texture list and the report
// "dumps/texturesDump.html".
//
// The project side comes in through ITextureProjectSource: the project's
// entries, the scan of one hierarchy file or of the project hierarchy, and
// the files of composite resources. ScanObjectFileReferences reports the
// file-name properties of one reflected object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CRttiClass;
class IResourceFileAccess;
class IStreamWriter;

// One texture. Fields this manager does not set keep their initial values.
struct TextureDescriptor {
    explicit TextureDescriptor(const std::string& textureName) : name(textureName), nameCopy(textureName) {}

    int32_t atlasCategory = 1;
    bool excludeFromAtlas = false;
    bool forceCommonGroup = false;
    std::string text;
    // Context names under which the texture was referenced; first-seen order.
    std::vector<std::string> contexts;
    std::string rootFolder;
    // Full paths of the referencing objects; no duplicates.
    std::vector<std::string> references;
    int32_t value0 = 0;
    int32_t value1 = 0;
    int32_t fileSize = 0;
    std::string name;
    std::string nameCopy;
    int32_t value3 = 0;
    int32_t value4 = 0;
    float scale0 = 1.0f;
    float scale1 = 1.0f;
    bool flag0 = false;
    bool propertyFlag = false;
    bool flag1 = false;
    bool flag2 = false;
    bool onDisk = false;
    bool flag3 = false;
    bool hitMap = false;
    float atlasDownscaleFactor = 1.0f;
    float sceneDownscaleFactor = 1.0f;
};

// State codes of GetTextureState.
enum ETextureState : int32_t { TEXTURE_USED = 0, TEXTURE_UNUSED = 1, TEXTURE_MISSING = 2 };

class ITextureInformationListener {
public:
    virtual ~ITextureInformationListener() = default;
    virtual void OnProgress(float percent) = 0;
    virtual void OnFinished() = 0;
    virtual void OnStarted() = 0;
    virtual void OnStatusText(const std::string& text) = 0;
};

// The scene object that holds a reference.
struct STextureReferrer {
    std::string fullPath;
    // The object is an inventory item (CItem or derived).
    bool isItem = false;
    // The atlas downscale factor of the enclosing 2-D scene, when there is one.
    bool hasScene = false;
    float sceneDownscale = 1.0f;
};

class ITextureReferenceSink {
public:
    virtual ~ITextureReferenceSink() = default;
    virtual void RecordResourceReference(const std::string& context, const STextureReferrer& object,
                                         const std::string& value, bool hitMap, bool propertyFlag) = 0;
};

// One project entry (a CProject_Hierarchy object or derived).
struct SProjectEntryInfo {
    // Identity of the entry (the same object listed twice has one key).
    std::string key;
    std::string className;
    std::string name;
    std::string fullPath;
    bool hasParent = false;
    std::string parentFullPath;
    bool useOwnResGroup = false; // "Use Own Res Group" (zoom entries)
    bool noResGroup = false;     // "No Res Group"
    std::string fileName;        // "Filename"
    // Children that are project entries, in child order.
    std::vector<SProjectEntryInfo> children;
};

class ITextureProjectSource {
public:
    virtual ~ITextureProjectSource() = default;
    // The project's objects of CProject_Location, CProject_HUD,
    // CProject_InGameMenu, CProject_Hierarchy and CProject_CutScene: five
    // lists in that order.
    virtual std::vector<std::vector<SProjectEntryInfo>> CollectEntryLists() = 0;
    // Loads the hierarchy file in editor mode, reports every file-name
    // property of its objects under the context, and unloads it. Nothing for
    // a file that does not load.
    virtual void ScanHierarchyFile(const std::string& fileName, const std::string& context,
                                   ITextureReferenceSink& sink) = 0;
    // The same for the project hierarchy itself.
    virtual void ScanProjectHierarchy(const std::string& context, ITextureReferenceSink& sink) = 0;
    // The files a composite resource uses (animated image frames, effect
    // textures).
    virtual std::vector<std::string> CollectResourceFiles(const std::string& name) = 0;
    // The texture names a lip-sync character file lists.
    virtual std::vector<std::string> CollectLipSyncTextures(const std::string& name) = 0;
};

// Reports the object's non-empty file-name properties (kind 12) and the
// non-empty elements of its file-name lists (kind 12 | 0x80) to the sink.
void ScanObjectFileReferences(CRttiClass& object, const STextureReferrer& referrer, const std::string& context,
                              ITextureReferenceSink& sink);

using TextureMap = std::map<std::string, std::shared_ptr<TextureDescriptor>>;

// The service the engine root hands out.
class ITextureInformationManager {
public:
    virtual ~ITextureInformationManager() = default;
    using UsedGroupReader = bool (*)(const std::string& fileName, std::vector<std::string>& names, void* context);
    virtual void LoadUsedTextures(const std::string& resourceHierarchyFile, UsedGroupReader reader = nullptr,
                                  void* readerContext = nullptr) = 0;
    virtual void SaveUsedTextures(const std::shared_ptr<IStreamWriter>& stream) = 0;
    virtual void AddListener(ITextureInformationListener* listener) = 0;
    virtual void RemoveListener(ITextureInformationListener* listener) = 0;
    virtual void RemoveAllListeners() = 0;
    virtual const std::vector<std::string>& GetMessages() const = 0;
    virtual void GetUsedTextures(std::vector<std::shared_ptr<TextureDescriptor>>& out) const = 0;
    virtual void Reset() = 0;
    virtual int32_t GetTextureState(const std::string& name) const = 0;
    virtual std::shared_ptr<TextureDescriptor> FindTextureDescriptor(const std::string& name) const = 0;
    virtual bool GatherTextureInformation(const std::shared_ptr<ITextureProjectSource>& project) = 0;
};

class CTextureInformationManager final : public ITextureInformationManager, public ITextureReferenceSink {
public:
    CTextureInformationManager() = default;

    void SetFileAccess(const std::shared_ptr<IResourceFileAccess>& files) { m_files = files; }

    // Fills the used map from the list "usedtextures.dump" (when the file
    // system holds it) or else from the names the reader gives (the "used"
    // group of the resource hierarchy file; the map is replaced only when
    // the reader answers true).
    void LoadUsedTextures(const std::string& resourceHierarchyFile, UsedGroupReader reader = nullptr,
                          void* readerContext = nullptr) override;
    // Writes the used list as XML to the stream, then the HTML report.
    void SaveUsedTextures(const std::shared_ptr<IStreamWriter>& stream) override;

    // A listener is kept once; the manager does not own it.
    void AddListener(ITextureInformationListener* listener) override;
    void RemoveListener(ITextureInformationListener* listener) override;
    void RemoveAllListeners() override { m_listeners.clear(); }
    // The messages of the last gathering.
    const std::vector<std::string>& GetMessages() const override { return m_messages; }
    // Appends the used descriptors in key order.
    void GetUsedTextures(std::vector<std::shared_ptr<TextureDescriptor>>& out) const override;
    void Reset() override;
    // By the A-Z lower-cased name, looked up in the missing, used and unused
    // maps in that order; a name in none is missing.
    int32_t GetTextureState(const std::string& name) const override;
    std::shared_ptr<TextureDescriptor> FindTextureDescriptor(const std::string& name) const override;
    // Gathers and classifies; true when no texture is missing. False without
    // a project source or file access.
    bool GatherTextureInformation(const std::shared_ptr<ITextureProjectSource>& project) override;

    // Writes "dumps/texturesDump.html"; false when it cannot be created.
    bool WriteTexturesReport();

    const TextureMap& GetAllTextures() const { return m_all; }
    const TextureMap& GetUsed() const { return m_used; }
    const TextureMap& GetUnused() const { return m_unused; }
    const TextureMap& GetMissing() const { return m_missing; }

    // Progress of a whole update: the weighted step fractions in percent
    // (a full update ends at 105); throttled to whole-percent steps except
    // near the ends. BeginProgress reports 0 without the throttle.
    void ReportProgress();
    void SetStatusText(const std::string& text);
    void BeginProgress();
    void EndProgress();
    void SetSynchronisationFraction(float fraction) { m_synchronisationFraction = fraction; }

    // ITextureReferenceSink
    void RecordResourceReference(const std::string& context, const STextureReferrer& object, const std::string& value,
                                 bool hitMap, bool propertyFlag) override;

    // Context names of project entries.
    static std::string GetEntryContext(const SProjectEntryInfo& entry);
    static std::string GetChildContext(const SProjectEntryInfo& entry);
    // Whether the lower-cased name is a bare texture or movie file name.
    static bool IsTextureFileName(const std::string& key);

private:
    std::shared_ptr<TextureDescriptor> RecordTexture(const std::string& name, const std::string& context);
    void RecordName(const std::string& name, const std::string& context, const STextureReferrer& object);
    void GatherFromFileSystem();
    void GatherFromHierarchies();
    void GatherFromProjectEntry(const SProjectEntryInfo& entry, const std::string& context);
    void ClassifyTextures();
    void CollectMissingMessages();
    bool IsVisited(const std::string& key) const;

    std::vector<ITextureInformationListener*> m_listeners;
    float m_fileSystemFraction = 0.0f;
    float m_hierarchiesFraction = 0.0f;
    float m_classificationFraction = 0.0f;
    float m_synchronisationFraction = 0.0f;
    float m_lastPercent = 0.0f;
    TextureMap m_all;
    TextureMap m_used;
    TextureMap m_unused;
    TextureMap m_missing;
    std::shared_ptr<ITextureProjectSource> m_project;
    std::vector<std::string> m_visited;
    std::vector<std::string> m_messages;
    std::shared_ptr<IResourceFileAccess> m_files;
};

// The one instance, made on the first call.
std::shared_ptr<CTextureInformationManager> CreateTextureInformationManager();

} // namespace Orvex
