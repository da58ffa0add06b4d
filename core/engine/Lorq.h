// CLorq, the engine root: the one object behind ILorq.
//
// The services it hands out are held in SLorqServices. The start-up fills
// them (the root offers Make* helpers for the services that need to reach
// back into the root: the file system, the localisation, the curves and the
// JSON variables) and the teardown empties them in its own order; tests fill
// only what they need. Services the root makes for itself: the porting
// manager (on first request) and the render windows.
//
// The services that reach back into the root do so through a link that the
// root cuts when it goes, so a service that outlives the root finds it
// absent instead of dangling.
//
// Exactly one root is published at a time (SetEngineRoot); GetEngineRoot()
// answers it everywhere. A root that is destroyed while published
// unpublishes itself.
#pragma once

#include "core/engine/EditorModeDispatcher.h"
#include "core/engine/FontScript.h"
#include "core/engine/ILorq.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CRttiClass;
class IDashboardProvider;
class IEffectManager;
class IMusicManager;
struct SLorqLink;

// The services of the root. Getters hand out copies; an empty member is an
// absent service.
struct SLorqServices {
    IHost* host = nullptr;
    std::shared_ptr<IConfig> config;
    std::shared_ptr<IFileSystem> fileSystem;
    std::shared_ptr<ILocaleSystem> localeSystem;
    std::shared_ptr<IInput> input;
    std::shared_ptr<ICursor> cursor;
    std::shared_ptr<ICurveManager> curveManager;
    std::shared_ptr<IIOManager> ioManager;
    std::shared_ptr<ITextureInformationManager> textureInformation;
    std::shared_ptr<IResourceInformationManager> resourceInformation;
    std::shared_ptr<ILorqAtlasManager> atlasManager;
    std::shared_ptr<ISoundManager> soundManager;
    std::shared_ptr<IJSONManager> jsonManager;
    std::shared_ptr<IGfxRenderer> gfxRenderer;
    std::shared_ptr<IAudioDevice> audioDevice;
    // Kept here while their subsystems run them.
    std::shared_ptr<IMusicManager> musicManager;
    std::shared_ptr<IProfileManager> profileManager;
    // The platform dashboard's provider; empty when the platform has none.
    std::shared_ptr<IDashboardProvider> dashboardProvider;
    // The particle-effect cache; empty before start-up made it.
    std::shared_ptr<IEffectManager> effectManager;
    // Makes the hierarchies of CreateHierarchy (argument: the editor flag).
    std::function<std::shared_ptr<IHierarchy>(bool editor)> hierarchyFactory;
};

class CLorq final : public ILorq {
public:
    // The class a project file's root object must be of.
    static constexpr const char* kProjectClassName = "CProject";
    // The cursor layer that shows the system cursor while audio is off.
    static constexpr int32_t kInactiveCursorLayer = 650000;

    CLorq();
    explicit CLorq(SLorqServices services);
    ~CLorq() override;
    CLorq(const CLorq&) = delete;
    CLorq& operator=(const CLorq&) = delete;

    // --- ILorq ---------------------------------------------------------------
    void ReservedOperation(uint32_t value) override {}
    std::shared_ptr<IHierarchy> CreateHierarchy(bool editor) override;
    std::shared_ptr<IXMLNode> ParseXML(const std::shared_ptr<IStreamReader>& stream) override;
    std::shared_ptr<IXMLNode> CreateXMLNode() override;
    std::shared_ptr<CXMLSaxParser> CreateSaxParser(const std::shared_ptr<IStreamReader>& stream) override;
    std::shared_ptr<IFileSystem> GetFileSystem() override { return m_services.fileSystem; }
    std::shared_ptr<ILocaleSystem> GetLocaleSystem() override { return m_services.localeSystem; }
    std::shared_ptr<IConfig> GetConfig() override { return m_services.config; }
    std::shared_ptr<CDropDownList> CreateDropDownList(int32_t kind) override;
    std::shared_ptr<CClassTypeInfo> FindClassByName(const std::string& name) override;
    std::shared_ptr<CSchemaSelection> CreateSchemaSelection() override;
    std::shared_ptr<ILorqAtlasManager> GetAtlasManager() override { return m_services.atlasManager; }
    std::shared_ptr<IHierarchyObject> FindObjectById(const LORQ_GUID& id) override;
    std::shared_ptr<IProject> LoadProject(const std::string& fileName, uint8_t flag, bool editor) override;
    void SetAudioEnabled(bool enabled) override;
    std::shared_ptr<IInput> GetInput() override { return m_services.input; }
    std::shared_ptr<ICursor> GetCursor() override { return m_services.cursor; }
    std::shared_ptr<ICurveManager> GetCurveManager() override { return m_services.curveManager; }
    std::shared_ptr<IIOManager> GetIOManager() override { return m_services.ioManager; }
    std::shared_ptr<ITextureInformationManager> GetTextureInformationManager() override {
        return m_services.textureInformation;
    }
    std::shared_ptr<IResourceInformationManager> GetResourceInformationManager() override {
        return m_services.resourceInformation;
    }
    std::shared_ptr<IProfileManager> GetProfileManager() override { return m_services.profileManager; }
    std::shared_ptr<IHierarchy> CreateParticleSystem(const std::string& folder, const std::string& fileName,
                                                     int32_t mode) override;
    std::shared_ptr<IHierarchy> ReadParticleSystem(const std::shared_ptr<IStreamReader>& stream, int32_t tag,
                                                   bool editor) override;
    std::shared_ptr<IHierarchy> LoadParticleSystem(const std::string& path, int32_t tag, bool editor) override;
    void WriteParticleSystem(const std::shared_ptr<IHierarchy>& hierarchy,
                             const std::shared_ptr<IStreamWriter>& stream) override;
    void SaveParticleSystem(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
                            const std::string& fileName) override;
    std::vector<std::string> FindAllMatches(const std::string& pattern, const std::string& text) override;
    bool MatchesPattern(const std::string& pattern, const std::string& text) override;
    std::string ReplacePattern(const std::string& pattern, const std::string& text,
                               const std::string& replacement) override;
    IHost* GetHost() override { return m_services.host; }
    std::shared_ptr<ISoundManager> GetSoundManager() override { return m_services.soundManager; }
    std::shared_ptr<CLorqImageParser> CreateImageParser() override;
    void LoadModule(const std::string& name) override {}
    void RegisterObjectLibraries(const std::shared_ptr<IObjectLibrary>& library) override;
    std::vector<std::string> GetFontNames() override;
    bool GetFont(const std::string& name, SFontDescriptor& out) override;
    bool RemoveFont(const std::string& name) override;
    bool UpdateFont(const std::string& name, const SFontDescriptor& descriptor) override;
    bool AddFont(const std::string& name, const SFontDescriptor& descriptor) override;
    bool GetGlyphSet(const std::string& fontFile, int32_t genSize, std::set<uint32_t>& out) override;
    std::string GetFontCacheName(const SFontDescriptor& descriptor) override;
    void SetDeviceProfile(const std::shared_ptr<IDeviceTypeInfo>& profile) override { m_deviceProfile = profile; }
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() override { return m_deviceProfile; }
    int32_t GetDeviceClass() override;
    std::string GetCurrentLanguage() override;
    bool ListResourceFiles(const std::string& path, std::vector<std::string>& out) override;
    bool ChoosePlatformSample(const std::string& script, std::vector<std::string>& files) override;
    void FlushRendererCaches() override;
    std::shared_ptr<IPortingManager> GetPortingManager() override;
    void AddEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) override;
    void RemoveEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) override;
    void SetStateFlag(bool muted) override { m_editorDispatcher.SetMuted(muted); }
    bool GetStateFlag() override { return m_editorDispatcher.IsMuted(); }
    CEditorModeDispatcher& GetEditorModeListener() override { return m_editorDispatcher; }
    std::shared_ptr<CRenderWindow> CreateRenderWindow(int32_t window) override;
    std::shared_ptr<IGfxRenderer> GetGfxRenderer() override { return m_services.gfxRenderer; }
    std::shared_ptr<IJSONManager> GetJSONManager() override { return m_services.jsonManager; }
    bool IsEditorMode() override { return m_editorMode; }
    void SetFeaturePack(const std::shared_ptr<IFeaturePack>& pack) override { m_featurePack = pack; }
    std::shared_ptr<IFeaturePack> GetFeaturePack() override { return m_featurePack; }
    void SetAchievementServiceManager(const std::shared_ptr<IAchievementServiceManager>& manager) override {
        m_achievementServices = manager;
    }
    std::shared_ptr<IAchievementServiceManager> GetAchievementServiceManager() override {
        return m_achievementServices;
    }
    void LoadFonts() override;
    bool GetImageSize(const std::string& name, int32_t& width, int32_t& height) override;
    void AddListener(const std::shared_ptr<ILorqListener>& listener) override;
    void RemoveListener(const std::shared_ptr<ILorqListener>& listener) override;
    bool DispatchToListeners(uint32_t value) override;

    // --- the root's own operations ---------------------------------------------
    // The configuration switch "UseAtlas"; when it cannot be read it is
    // written as false (0) and false is answered.
    bool IsAtlasEnabled();
    // Maps the name to the (unowned) object in the process-wide named-object
    // table, replacing an earlier entry; an empty name or null is ignored.
    void RegisterNamedObject(const std::string& name, void* object);
    // The object registered under the name; null when none.
    static void* FindNamedObject(const std::string& name);

    // A new object of the registered class, with a fresh identifier that no
    // registered object has, registered in the object map (remove it with
    // RemoveObjectEntry). Empty, logged, when the class does not exist or
    // makes no instances.
    std::shared_ptr<CRttiClass> CreateObject(const std::string& className, const std::string& objectName);

    // The movie file a movie descriptor chooses for the current device
    // (MovieDescriptor.h); false, out untouched, when none does.
    bool ResolveMovieSource(const std::string& movieName, std::string& out);
    // A text for display: "json:" followed by a key is the JSON variable of
    // that key, anything else the localisation of the whole text. False, and
    // out = the text unchanged, when the service is missing or has no answer
    // (the localisation then gives the key itself).
    bool ResolveDisplayText(const std::string& text, std::string& out);

    std::shared_ptr<IMusicManager> GetMusicManager() { return m_services.musicManager; }
    std::shared_ptr<IAudioDevice> GetAudioDevice() { return m_services.audioDevice; }

    // The services, for the start-up and the teardown to fill and empty.
    SLorqServices& Services() { return m_services; }
    void SetHierarchyFactory(std::function<std::shared_ptr<IHierarchy>(bool editor)> factory) {
        m_services.hierarchyFactory = std::move(factory);
    }

    // Services that reach back into this root (through its link). The file
    // system is mounted by the caller; the localisation has loaded the
    // current device's dictionaries; the curve manager is the one of the
    // process while any owner holds it; the JSON variables have read
    // "game.json" from the working directory.
    std::shared_ptr<IFileSystem> MakeFileSystem();
    std::shared_ptr<ILocaleSystem> MakeLocaleSystem();
    std::shared_ptr<ICurveManager> MakeCurveManager();
    std::shared_ptr<IJSONManager> MakeJSONManager();

    // The text the start-up record may carry.
    void SetRootText(const std::string& text) { m_rootText = text; }
    const std::string& GetRootText() const { return m_rootText; }

    // Releases the registered object libraries, last first.
    void ReleaseObjectLibraries();
    size_t GetObjectLibraryCount() const { return m_libraries.size(); }
    size_t GetListenerCount() const { return m_listeners.size(); }
    size_t GetRenderWindowCount() const { return m_renderWindows.size(); }

    // The class a loaded project's root must be of (kProjectClassName unless
    // changed; tests load projects of their own class).
    void SetProjectClassName(const std::string& name) { m_projectClassName = name; }

private:
    CFontScript m_fonts;
    std::vector<std::shared_ptr<CRenderWindow>> m_renderWindows;
    std::shared_ptr<IDeviceTypeInfo> m_deviceProfile;
    std::shared_ptr<IPortingManager> m_portingManager;
    std::shared_ptr<IFeaturePack> m_featurePack;
    std::shared_ptr<IAchievementServiceManager> m_achievementServices;
    CEditorModeDispatcher m_editorDispatcher;
    std::string m_rootText;
    bool m_editorMode = false;
    std::vector<std::shared_ptr<ILorqListener>> m_listeners;

    SLorqServices m_services;
    std::vector<std::shared_ptr<IObjectLibrary>> m_libraries;
    std::string m_projectClassName = kProjectClassName;
    std::shared_ptr<SLorqLink> m_link;
};

// The published root; null when none is.
CLorq* GetEngineRoot();
// Publishes the root (null: none) and answers the one published before.
// The caller keeps ownership.
CLorq* SetEngineRoot(CLorq* root);

// The audio device of the published root; empty when there is none.
std::shared_ptr<IAudioDevice> GetAudioSystem();

// CLorq::ResolveDisplayText of the published root; without one, out = the
// text and false.
bool ResolveDisplayText(const std::string& text, std::string& out);
bool ResolveDisplayText(const char* text, size_t length, std::string& out);

// The process-wide start-up error text ("no_packs" when the data mount found
// required packages missing); empty at program start.
void SetStartupErrorText(const std::string& text);
std::string GetStartupErrorText();
// Beside it, the packages at fault as the player is told of them, one line
// each ("Game.lrq is missing."); empty when the mount named none.
void SetStartupErrorFilesText(const std::string& lines);
std::string GetStartupErrorFilesText();

} // namespace Orvex
