// The engine root's interface: the one object that owns the engine services
// and hands them out, creates a few kinds of objects, loads the project file
// and forwards to the object map, the font tables, the editor-mode
// dispatcher and the pattern services.
//
// Getters answer a new shared pointer to the service held, or an empty one
// when the service does not exist (callers treat an empty service as absent).
// Everything runs on the main thread; the root takes no lock of its own.
//
// The root itself is CLorq (Lorq.h), reached through GetEngineRoot(); code
// below the engine reaches the same object as an ILorq through
// GetEngineInterface().
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CClassTypeInfo;
class CDropDownList;
class CEditorModeDispatcher;
class CLorqImageParser;
class CRenderWindow;
class CSchemaSelection;
class CXMLSaxParser;
class IAudioDevice;
class IConfig;
class ICurveManager;
class ICursor;
class IDeviceTypeInfo;
class IEditorModeListner;
class IAchievementServiceManager;
class IFeaturePack;
class IFileSystem;
class IGfxRenderer;
class IHierarchy;
class IHierarchyObject;
class IHost;
class IInput;
class IIOManager;
class IJSONManager;
class ILocaleSystem;
class ILorqAtlasManager;
class IObjectLibrary;
class IPortingManager;
class IProfileManager;
class IProject;
class IResourceInformationManager;
class ISoundManager;
class IStreamReader;
class IStreamWriter;
class ITextureInformationManager;
class IXMLNode;
struct LORQ_GUID;
struct SFontDescriptor;

// An object that hears the values the root dispatches (DispatchToListeners).
// The root gives the values no meaning of its own.
class ILorqListener {
public:
    virtual ~ILorqListener() = default;
    // Every listener is told every value.
    virtual void Notify(uint32_t value) = 0;
    // Listeners are asked in turn until one handles the value.
    virtual bool Handle(uint32_t value) = 0;
};

class ILorq {
public:
    virtual ~ILorq() = default;

    // Does nothing.
    virtual void ReservedOperation(uint32_t value) = 0;
    // A new hierarchy made with the editor flag and handed its own shared
    // pointer; empty when no hierarchy can be made.
    virtual std::shared_ptr<IHierarchy> CreateHierarchy(bool editor) = 0;
    // An element loaded from the rest of the stream; always returned, empty
    // when nothing can be read.
    virtual std::shared_ptr<IXMLNode> ParseXML(const std::shared_ptr<IStreamReader>& stream) = 0;
    virtual std::shared_ptr<IXMLNode> CreateXMLNode() = 0;
    // A parser opened on the rest of the stream; empty when nothing can be read.
    virtual std::shared_ptr<CXMLSaxParser> CreateSaxParser(const std::shared_ptr<IStreamReader>& stream) = 0;
    virtual std::shared_ptr<IFileSystem> GetFileSystem() = 0;
    virtual std::shared_ptr<ILocaleSystem> GetLocaleSystem() = 0;
    virtual std::shared_ptr<IConfig> GetConfig() = 0;
    // The editor's value list of a kind (5 to 11); empty for other kinds.
    virtual std::shared_ptr<CDropDownList> CreateDropDownList(int32_t kind) = 0;
    // The registered class of that name; empty without a registry or class.
    virtual std::shared_ptr<CClassTypeInfo> FindClassByName(const std::string& name) = 0;
    virtual std::shared_ptr<CSchemaSelection> CreateSchemaSelection() = 0;
    virtual std::shared_ptr<ILorqAtlasManager> GetAtlasManager() = 0;
    // The object registered under the identifier (the object map); empty
    // when it is absent or only reserved.
    virtual std::shared_ptr<IHierarchyObject> FindObjectById(const LORQ_GUID& id) = 0;
    // Loads a project file into a new hierarchy (tagged with the flag) and
    // answers its project; empty unless the file's root object is the one
    // project object of the hierarchy.
    virtual std::shared_ptr<IProject> LoadProject(const std::string& fileName, uint8_t flag, bool editor) = 0;
    // Pauses or resumes music and sounds with the application and shows the
    // system cursor while the application is inactive.
    virtual void SetAudioEnabled(bool enabled) = 0;
    virtual std::shared_ptr<IInput> GetInput() = 0;
    virtual std::shared_ptr<ICursor> GetCursor() = 0;
    virtual std::shared_ptr<ICurveManager> GetCurveManager() = 0;
    virtual std::shared_ptr<IIOManager> GetIOManager() = 0;
    virtual std::shared_ptr<ITextureInformationManager> GetTextureInformationManager() = 0;
    virtual std::shared_ptr<IResourceInformationManager> GetResourceInformationManager() = 0;
    virtual std::shared_ptr<IProfileManager> GetProfileManager() = 0;

    // Particle-system hierarchy files.
    virtual std::shared_ptr<IHierarchy> CreateParticleSystem(const std::string& folder, const std::string& fileName,
                                                             int32_t mode) = 0;
    virtual std::shared_ptr<IHierarchy> ReadParticleSystem(const std::shared_ptr<IStreamReader>& stream, int32_t tag,
                                                           bool editor) = 0;
    // Empty path: empty result; otherwise the file read through the file
    // system.
    virtual std::shared_ptr<IHierarchy> LoadParticleSystem(const std::string& path, int32_t tag, bool editor) = 0;
    virtual void WriteParticleSystem(const std::shared_ptr<IHierarchy>& hierarchy,
                                     const std::shared_ptr<IStreamWriter>& stream) = 0;
    virtual void SaveParticleSystem(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
                                    const std::string& fileName) = 0;

    // The pattern services (PatternServices.h).
    virtual std::vector<std::string> FindAllMatches(const std::string& pattern, const std::string& text) = 0;
    virtual bool MatchesPattern(const std::string& pattern, const std::string& text) = 0;
    virtual std::string ReplacePattern(const std::string& pattern, const std::string& text,
                                       const std::string& replacement) = 0;

    // The host given at start-up; null when none was given.
    virtual IHost* GetHost() = 0;
    virtual std::shared_ptr<ISoundManager> GetSoundManager() = 0;
    // A new reader of animated-image descriptors; empty when there is none.
    virtual std::shared_ptr<CLorqImageParser> CreateImageParser() = 0;
    // Does nothing in this program.
    virtual void LoadModule(const std::string& name) = 0;
    // Keeps the library until teardown; an empty pointer is ignored.
    virtual void RegisterObjectLibraries(const std::shared_ptr<IObjectLibrary>& library) = 0;

    // The font table and the glyph sets (FontScript.h).
    virtual std::vector<std::string> GetFontNames() = 0;
    virtual bool GetFont(const std::string& name, SFontDescriptor& out) = 0;
    virtual bool RemoveFont(const std::string& name) = 0;
    virtual bool UpdateFont(const std::string& name, const SFontDescriptor& descriptor) = 0;
    virtual bool AddFont(const std::string& name, const SFontDescriptor& descriptor) = 0;
    virtual bool GetGlyphSet(const std::string& fontFile, int32_t genSize, std::set<uint32_t>& out) = 0;
    virtual std::string GetFontCacheName(const SFontDescriptor& descriptor) = 0;

    virtual void SetDeviceProfile(const std::shared_ptr<IDeviceTypeInfo>& profile) = 0;
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() = 0;
    // The current profile's device class; -1 without a profile.
    virtual int32_t GetDeviceClass() = 0;
    // The file system's current language; "" without a file system.
    virtual std::string GetCurrentLanguage() = 0;
    // Appends the files one resource is made of (ResourceFileList.h).
    virtual bool ListResourceFiles(const std::string& path, std::vector<std::string>& out) = 0;
    // Has the sound manager, when there is one, append the sample files of
    // the sound script; answers true.
    virtual bool ChoosePlatformSample(const std::string& script, std::vector<std::string>& files) = 0;
    // Has the 2D renderer, when there is one, flush its caches, textures too.
    virtual void FlushRendererCaches() = 0;
    // Made on the first request.
    virtual std::shared_ptr<IPortingManager> GetPortingManager() = 0;

    // The editor-mode dispatcher (EditorModeDispatcher.h). Adding a listener
    // also switches the root into editor mode.
    virtual void AddEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) = 0;
    virtual void RemoveEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) = 0;
    // The dispatcher's mute flag.
    virtual void SetStateFlag(bool muted) = 0;
    virtual bool GetStateFlag() = 0;
    virtual CEditorModeDispatcher& GetEditorModeListener() = 0;

    // A new output window bound to the native window through the 2D
    // renderer, kept by the root; empty when it cannot be bound.
    virtual std::shared_ptr<CRenderWindow> CreateRenderWindow(int32_t window) = 0;
    virtual std::shared_ptr<IGfxRenderer> GetGfxRenderer() = 0;
    virtual std::shared_ptr<IJSONManager> GetJSONManager() = 0;
    // True once an editor-mode listener was added.
    virtual bool IsEditorMode() = 0;
    virtual void SetFeaturePack(const std::shared_ptr<IFeaturePack>& pack) = 0;
    virtual std::shared_ptr<IFeaturePack> GetFeaturePack() = 0;
    // The achievement services a service library registered; empty when
    // none did.
    virtual void SetAchievementServiceManager(const std::shared_ptr<IAchievementServiceManager>& manager) = 0;
    virtual std::shared_ptr<IAchievementServiceManager> GetAchievementServiceManager() = 0;
    // Reads the font scripts into the font table.
    virtual void LoadFonts() = 0;
    // The size in pixels of an image, through the 2D renderer; false without
    // a renderer or when no image object can be made.
    virtual bool GetImageSize(const std::string& name, int32_t& width, int32_t& height) = 0;

    // The listener list: duplicates allowed; removing drops every entry of
    // that object.
    virtual void AddListener(const std::shared_ptr<ILorqListener>& listener) = 0;
    virtual void RemoveListener(const std::shared_ptr<ILorqListener>& listener) = 0;
    // Notifies every listener (in list order, over a copy of the list), then
    // asks them in order to handle the value; true when one did.
    virtual bool DispatchToListeners(uint32_t value) = 0;
};

// The published engine root (GetEngineRoot) as its interface; null when
// none is published.
ILorq* GetEngineInterface();

} // namespace Orvex
