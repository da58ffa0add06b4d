/*
 * Implements the engine's root object, the meeting point through which modules reach services,
 * objects, projects, fonts and display texts. The current root is published in a global atomic
 * pointer, and the free functions that go through it return neutral results while there is none.
 * Helpers made here get the shared link instead of a pointer to the root; the destructor empties
 * that link, so a helper that lives longer finds the root absent. Much of the rest checks whether
 * a service is there and forwards the call to it.
 */
#include "core/engine/Lorq.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/CurveManager.h"
#include "core/engine/IConfig.h"
#include "core/engine/IJSONManager.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/JSONManager.h"
#include "core/engine/LocaleSystem.h"
#include "core/engine/LorqAdapters.h"
#include "core/engine/MovieDescriptor.h"
#include "core/engine/ParticleSystemFile.h"
#include "core/engine/PatternServices.h"
#include "core/engine/PortingManager.h"
#include "core/engine/ResourceFileList.h"
#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"
#include "core/files/AnimatedImage.h"
#include "core/files/FileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/Values.h"
#include "game/project/IProject.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxRenderer.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/DropDownList.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/SchemaSelection.h"
#include "scene/hierarchy/RenderWindow.h"
#include "Source/LowLevel/ITexture.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <utility>

namespace Orvex {
namespace LorqCpp {
namespace {

// Does not own the root: whoever made it destroys it, and the destructor withdraws the pointer.
std::atomic<CLorq*> g_engineRoot{nullptr};

// A static inside a function is made on first call, so the text can be set even while other
// globals are being initialised.
std::string& StartupErrorText() {
    static std::string text;
    return text;
}

std::string& StartupErrorFilesText() {
    static std::string text;
    return text;
}

// The named-object table: made on first use, kept until the program ends.
std::map<std::string, void*>& NamedObjects() {
    // A heap object is not destroyed at exit, so code running in static destructors can still look
    // names up.
    static std::map<std::string, void*>* table = new std::map<std::string, void*>();
    return *table;
}

constexpr const char* kProjectExtension = ".lorqproject";
constexpr size_t kTwinSuffixLength = 7; // "project" of ".lorqproject"
// Cutting 7 characters from .lorqproject leaves .lorq, and this makes it .lorqbinproj.
constexpr const char* kTwinSuffix = "binproj";
constexpr const char* kJsonPrefix = "json:";
// Must stay equal to the length of kJsonPrefix, as ResolveDisplayText both compares and cuts by
// it.
constexpr size_t kJsonPrefixLength = 5;

bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    // The length is tested first; with a text shorter than the suffix the subtraction would wrap
    // around.
    return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// The integer part of value + 0.5 (the "indefinite" value when out of range).
int32_t RoundedSize(float value) {
    int32_t out = 0;
    // Adding a half before cutting rounds a size to the nearest whole number: 63.5 becomes 64,
    // while 63.4 becomes 63.9 and then 63.
    ValueTraits<float>::AsInt(value + 0.5f, &out);
    return out;
}

} // namespace
} // namespace LorqCpp

// --- publication and module state --------------------------------------------------

CLorq* GetEngineRoot() { return LorqCpp::g_engineRoot.load(); }

ILorq* GetEngineInterface() { return GetEngineRoot(); }

// Returns the root published before, which lets a caller put it back later; null withdraws the
// current one.
CLorq* SetEngineRoot(CLorq* root) { return LorqCpp::g_engineRoot.exchange(root); }

std::shared_ptr<IAudioDevice> GetAudioSystem() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetAudioDevice() : nullptr;
}

// With no root the text comes back unchanged and the result is false, so out can be displayed
// either way.
bool ResolveDisplayText(const std::string& text, std::string& out) {
    CLorq* root = GetEngineRoot();
    if (!root) {
        out = text;
        return false;
    }
    return root->ResolveDisplayText(text, out);
}

bool ResolveDisplayText(const char* text, size_t length, std::string& out) {
    // The length counts, not a terminator. A null pointer gives an empty text whatever the length
    // says.
    return ResolveDisplayText(text ? std::string(text, length) : std::string(), out);
}

void SetStartupErrorText(const std::string& text) { LorqCpp::StartupErrorText() = text; }

std::string GetStartupErrorText() { return LorqCpp::StartupErrorText(); }

void SetStartupErrorFilesText(const std::string& lines) { LorqCpp::StartupErrorFilesText() = lines; }

std::string GetStartupErrorFilesText() { return LorqCpp::StartupErrorFilesText(); }

// --- construction -----------------------------------------------------------------

CLorq::CLorq() : CLorq(SLorqServices()) {}

CLorq::CLorq(SLorqServices services) : m_services(std::move(services)), m_link(std::make_shared<SLorqLink>()) {
    // Helpers created later copy the link and ask it for the root on use, so this one assignment
    // reaches them all.
    m_link->root = this;
}

// The order matters: while the libraries are released, both the link and the global pointer still
// lead to this root, and only then are they cleared.
CLorq::~CLorq() {
    // Libraries may still talk to the root while they go.
    ReleaseObjectLibraries();
    // Services that outlive the root find it absent from now on.
    m_link->root = nullptr;
    // The exchange needs a variable for the expected value. It clears the global pointer only if
    // that still names this object, so a root published in the meantime stays in place.
    CLorq* self = this;
    LorqCpp::g_engineRoot.compare_exchange_strong(self, nullptr);
}

// --- objects ----------------------------------------------------------------------

std::shared_ptr<IHierarchy> CLorq::CreateHierarchy(bool editor) {
    if (!m_services.hierarchyFactory)
        return nullptr;
    std::shared_ptr<IHierarchy> hierarchy = m_services.hierarchyFactory(editor);
    // The hierarchy cannot get a shared handle to itself before the shared pointer exists, so it
    // is handed over here.
    if (hierarchy)
        hierarchy->SetSelf(hierarchy);
    return hierarchy;
}

std::shared_ptr<IXMLNode> CLorq::ParseXML(const std::shared_ptr<IStreamReader>& stream) {
    // A missing stream is treated as an empty document, so the caller gets what the parser makes
    // of empty input.
    if (!stream)
        return Orvex::ParseXML(std::string());
    return Orvex::ParseXML(*stream);
}

// The qualifier selects the free function; without it the method would call itself.
std::shared_ptr<IXMLNode> CLorq::CreateXMLNode() { return Orvex::CreateXMLNode(); }

std::shared_ptr<CXMLSaxParser> CLorq::CreateSaxParser(const std::shared_ptr<IStreamReader>& stream) {
    std::string bytes;
    if (!ReadRestOfStream(stream.get(), bytes))
        return nullptr;
    auto parser = std::make_shared<CXMLSaxParser>();
    // The parser receives the whole text and the name for messages, not the stream.
    if (!parser->Open(std::move(bytes), stream->GetName()))
        return nullptr;
    return parser;
}

std::shared_ptr<CDropDownList> CLorq::CreateDropDownList(int32_t kind) { return Orvex::CreateDropDownList(kind); }

std::shared_ptr<CClassTypeInfo> CLorq::FindClassByName(const std::string& name) {
    CRTTISystem* registry = CRTTISystem::Get();
    // Before the type registry exists, every class is simply unknown.
    return registry ? registry->FindClass(name) : nullptr;
}

std::shared_ptr<CSchemaSelection> CLorq::CreateSchemaSelection() { return Orvex::CreateSchemaSelection(); }

std::shared_ptr<IHierarchyObject> CLorq::FindObjectById(const LORQ_GUID& id) { return Orvex::FindObjectById(id); }

std::shared_ptr<CRttiClass> CLorq::CreateObject(const std::string& className, const std::string& objectName) {
    std::shared_ptr<CClassTypeInfo> cls = FindClassByName(className);
    if (!cls) {
        LogWarning("Cannot create an object of class \"%s\": no such class.", className.c_str());
        return nullptr;
    }
    // Held from choosing the id until the object is entered, so no other thread can register the
    // same id in between. No path returns before the unlock below.
    LockObjectMap();
    LORQ_GUID id = CreateObjectId();
    // Draws again until the id is neither null nor in use.
    while (id.IsNull() || IsObjectIdRegistered(id))
        id = CreateObjectId();
    std::shared_ptr<CRttiClass> object = cls->CreateInstance(id, objectName);
    // A class that yields no instance leaves the map unchanged.
    if (object)
        SetObjectEntry(object);
    UnlockObjectMap();
    // Reported after the unlock, so writing the log does not hold up others waiting for the object
    // map.
    if (!object)
        LogWarning("Class \"%s\" makes no instances.", className.c_str());
    return object;
}

std::shared_ptr<IProject> CLorq::LoadProject(const std::string& fileName, uint8_t flag, bool editor) {
    std::shared_ptr<IHierarchy> hierarchy = CreateHierarchy(editor);
    if (!hierarchy)
        return nullptr;
    // The tag is set before loading, so it is already in place while the objects are read.
    hierarchy->SetTag(flag);

    // The binary twin: ".lorqproject" becomes ".lorqbinproj". Other names
    // (too short to carry the extension, or of another kind) have no twin.
    std::string twin;
    if (LorqCpp::EndsWithNoCase(fileName, LorqCpp::kProjectExtension))
        twin = fileName.substr(0, fileName.size() - LorqCpp::kTwinSuffixLength) + LorqCpp::kTwinSuffix;
    std::shared_ptr<IFileSystem> files = GetFileSystem();
    // The binary twin is taken whenever it exists, with no comparison of dates. Without a file
    // system the named file itself is loaded.
    if (!twin.empty() && files && files->FileExists(twin))
        hierarchy->LoadBinaryFile(twin, true);
    else
        hierarchy->Load(fileName, true);

    std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot();
    std::shared_ptr<CClassTypeInfo> projectClass = FindClassByName(m_projectClassName);
    std::shared_ptr<IProject> project;
    // The root must be of the project class and the only object of it; a second project deeper in
    // the hierarchy makes the load fail.
    if (root && projectClass && root->IsKindOf(projectClass.get()) &&
        hierarchy->CollectObjectsOfType(projectClass).size() == 1)
        project = std::dynamic_pointer_cast<IProject>(root);
    // Also reached when loading itself failed, as the results of the two load calls are not looked
    // at; the checks on the root decide. What was loaded is taken down again.
    if (!project) {
        hierarchy->Unload();
        return nullptr;
    }
    project->SetLoadFlag(flag);
    return project;
}

// One switch for music, sound and cursor. Each service may be absent without affecting the others.
void CLorq::SetAudioEnabled(bool enabled) {
    if (std::shared_ptr<IMusicManager> music = m_services.musicManager)
        music->SetActive(enabled);
    if (std::shared_ptr<ISoundManager> sound = m_services.soundManager)
        sound->SetEnabled(enabled);
    // While audio is off, the inactive layer shows the system cursor; switching on again hands it
    // an empty name.
    if (std::shared_ptr<ICursor> cursor = m_services.cursor)
        cursor->SetNamedCursor(kInactiveCursorLayer, enabled ? std::string() : std::string("system"));
}

// --- particle systems -------------------------------------------------------------
// The file form lives in ParticleSystemFile.h.

std::shared_ptr<IHierarchy> CLorq::CreateParticleSystem(const std::string& folder, const std::string& fileName,
                                                        int32_t mode) {
    // The root is passed along so that the file code can use its services, such as making the
    // hierarchy.
    return ParticleSystemFile::Create(*this, folder, fileName, mode);
}

std::shared_ptr<IHierarchy> CLorq::ReadParticleSystem(const std::shared_ptr<IStreamReader>& stream, int32_t tag,
                                                      bool editor) {
    return ParticleSystemFile::Read(*this, stream, tag, editor);
}

std::shared_ptr<IHierarchy> CLorq::LoadParticleSystem(const std::string& path, int32_t tag, bool editor) {
    std::shared_ptr<IFileSystem> files = GetFileSystem();
    // An empty path is refused before the file system is asked.
    if (path.empty() || !files)
        return nullptr;
    std::shared_ptr<IStreamReader> stream = files->OpenRead(path, true);
    if (!stream)
        return nullptr;
    return ReadParticleSystem(stream, tag, editor);
}

void CLorq::WriteParticleSystem(const std::shared_ptr<IHierarchy>& hierarchy,
                                const std::shared_ptr<IStreamWriter>& stream) {
    ParticleSystemFile::Write(*this, hierarchy, stream);
}

void CLorq::SaveParticleSystem(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
                               const std::string& fileName) {
    ParticleSystemFile::Save(*this, hierarchy, folder, fileName);
}

// --- pattern services -------------------------------------------------------------

std::vector<std::string> CLorq::FindAllMatches(const std::string& pattern, const std::string& text) {
    return Orvex::PatternServices::FindAllMatches(pattern, text);
}

bool CLorq::MatchesPattern(const std::string& pattern, const std::string& text) {
    return Orvex::PatternServices::MatchesPattern(pattern, text);
}

std::string CLorq::ReplacePattern(const std::string& pattern, const std::string& text, const std::string& replacement) {
    return Orvex::PatternServices::ReplacePattern(pattern, text, replacement);
}

// --- modules ----------------------------------------------------------------------

std::shared_ptr<CLorqImageParser> CLorq::CreateImageParser() {
    // Every call makes a new parser on the file system in use at that moment.
    return std::make_shared<CLorqImageParser>(GetFileSystem());
}

void CLorq::RegisterObjectLibraries(const std::shared_ptr<IObjectLibrary>& library) {
    if (library)
        m_libraries.push_back(library);
}

void CLorq::ReleaseObjectLibraries() {
    // Taken from the back one at a time, so libraries go in the reverse order of registration and
    // a later one can still use an earlier one while it is released.
    while (!m_libraries.empty())
        m_libraries.pop_back();
}

// --- fonts ------------------------------------------------------------------------

std::vector<std::string> CLorq::GetFontNames() { return m_fonts.GetFontNames(); }

bool CLorq::GetFont(const std::string& name, SFontDescriptor& out) { return m_fonts.GetFont(name, out); }

bool CLorq::RemoveFont(const std::string& name) { return m_fonts.RemoveFont(name); }

bool CLorq::UpdateFont(const std::string& name, const SFontDescriptor& descriptor) {
    return m_fonts.UpdateFont(name, descriptor);
}

bool CLorq::AddFont(const std::string& name, const SFontDescriptor& descriptor) {
    // The host lives only for this call and reaches the root through the link, so the font script
    // must not keep a reference to it.
    CLorqFontScriptHost host(m_link);
    return m_fonts.AddFont(host, name, descriptor);
}

bool CLorq::GetGlyphSet(const std::string& fontFile, int32_t genSize, std::set<uint32_t>& out) {
    return m_fonts.GetGlyphSet(fontFile, genSize, out);
}

std::string CLorq::GetFontCacheName(const SFontDescriptor& descriptor) {
    return CFontScript::GetFontCacheName(descriptor);
}

void CLorq::LoadFonts() {
    CLorqFontScriptHost host(m_link);
    m_fonts.LoadFonts(host);
}

// --- device, language, resources --------------------------------------------------

int32_t CLorq::GetDeviceClass() { return GetDeviceClassOf(m_deviceProfile); }

std::string CLorq::GetCurrentLanguage() {
    std::shared_ptr<IFileSystem> files = GetFileSystem();
    return files ? files->GetLanguage() : std::string();
}

bool CLorq::ListResourceFiles(const std::string& path, std::vector<std::string>& out) {
    // As with the font host, this helper ends with the call.
    CLorqResourceFileSources sources(m_link);
    return Orvex::ListResourceFiles(path, sources, out);
}

bool CLorq::ResolveMovieSource(const std::string& movieName, std::string& out) {
    CLorqMovieDescriptorHost host(m_link);
    return Orvex::ResolveMovieSource(movieName, host, out);
}

// The result is true even without a sound manager, and files then stays as passed in; look at the
// list to learn whether samples were found.
bool CLorq::ChoosePlatformSample(const std::string& script, std::vector<std::string>& files) {
    if (std::shared_ptr<ISoundManager> sound = m_services.soundManager)
        sound->GetSampleFileNames(script, files);
    return true;
}

void CLorq::FlushRendererCaches() {
    if (std::shared_ptr<IGfxRenderer> renderer = m_services.gfxRenderer)
        renderer->FlushCaches(true);
}

std::shared_ptr<IPortingManager> CLorq::GetPortingManager() {
    // Made on first request and then shared by all later callers.
    if (!m_portingManager) {
        // The manager keeps the context it reads the root through.
        auto context = std::make_shared<CLorqPortingContext>(m_link);
        // The manager holds a plain pointer, so the deleter carries a share of the context and
        // keeps it alive until the manager has been deleted.
        m_portingManager = std::shared_ptr<IPortingManager>(new CPortingManager(context.get()),
                                                            [context](IPortingManager* manager) { delete manager; });
    }
    return m_portingManager;
}

bool CLorq::IsAtlasEnabled() {
    std::shared_ptr<IConfig> config = GetConfig();
    if (!config)
        return false;
    bool enabled = false;
    if (config->GetBool("UseAtlas", enabled))
        return enabled;
    // A setting that is not there yet is written back as false, so it appears in the configuration
    // and later calls find it. With no configuration at all, nothing is stored.
    config->SetBool("UseAtlas", false);
    return false;
}

// --- editor mode ------------------------------------------------------------------

void CLorq::AddEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) {
    m_editorDispatcher.AddListener(listener);
    // Adding a listener is what switches editor mode on; RemoveEditorModeListener does not switch
    // it off.
    m_editorMode = true;
}

void CLorq::RemoveEditorModeListener(const std::shared_ptr<IEditorModeListner>& listener) {
    m_editorDispatcher.RemoveListener(listener);
}

// --- graphics ---------------------------------------------------------------------

std::shared_ptr<CRenderWindow> CLorq::CreateRenderWindow(int32_t window) {
    auto renderWindow = std::make_shared<CRenderWindow>();
    // A window that cannot be initialised is dropped here and never enters the list.
    if (!renderWindow->Init(m_services.gfxRenderer, window))
        return nullptr;
    // The root keeps a share of its own, so the window lives on when the caller lets go of the
    // handle.
    m_renderWindows.push_back(renderWindow);
    return renderWindow;
}

bool CLorq::GetImageSize(const std::string& name, int32_t& width, int32_t& height) {
    std::shared_ptr<IGfxRenderer> renderer = m_services.gfxRenderer;
    if (!renderer)
        return false;
    if (std::shared_ptr<ITexture> texture = renderer->FindTexture(name)) {
        // A texture already known to the renderer answers without making an image. If either side
        // is zero it says nothing useful, and the image below is asked instead.
        if (texture->GetWidth() != 0 && texture->GetHeight() != 0) {
            width = texture->GetWidth();
            height = texture->GetHeight();
            return true;
        }
    }
    std::shared_ptr<IGfxImage2D> image = renderer->CreateImage2D();
    if (!image)
        return false;
    image->SetImage(name);
    // The image reports fractional sizes, while callers expect whole pixels.
    width = LorqCpp::RoundedSize(image->GetImageWidth());
    height = LorqCpp::RoundedSize(image->GetImageHeight());
    return true;
}

// --- listeners and named objects --------------------------------------------------

void CLorq::AddListener(const std::shared_ptr<ILorqListener>& listener) { m_listeners.push_back(listener); }

void CLorq::RemoveListener(const std::shared_ptr<ILorqListener>& listener) {
    // Removes every entry equal to the listener, so one added twice is gone after a single call.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CLorq::DispatchToListeners(uint32_t value) {
    // A copy: listeners may add or remove listeners meanwhile.
    const std::vector<std::shared_ptr<ILorqListener>> listeners = m_listeners;
    // Two passes: all listeners are notified before any may claim the value. The copied shared
    // pointers also keep a listener alive that is removed during the dispatch.
    for (const std::shared_ptr<ILorqListener>& listener : listeners) {
        if (listener)
            listener->Notify(value);
    }
    for (const std::shared_ptr<ILorqListener>& listener : listeners) {
        // The first listener to return true ends this pass, so the order of registration decides
        // who handles a value.
        if (listener && listener->Handle(value))
            return true;
    }
    return false;
}

void CLorq::RegisterNamedObject(const std::string& name, void* object) {
    if (name.empty() || !object)
        return;
    // A name used again gets the new pointer. The table owns nothing and is shared by all roots,
    // so an object has to outlive its entry's use.
    LorqCpp::NamedObjects()[name] = object;
}

void* CLorq::FindNamedObject(const std::string& name) {
    const std::map<std::string, void*>& table = LorqCpp::NamedObjects();
    // A plain find, because the index operator would add an entry for each unknown name.
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

// --- display texts ----------------------------------------------------------------

bool CLorq::ResolveDisplayText(const std::string& text, std::string& out) {
    // With json:title the variable title is looked up. A text shorter than the prefix just fails
    // the comparison.
    if (text.compare(0, LorqCpp::kJsonPrefixLength, LorqCpp::kJsonPrefix) == 0) {
        // Results are gathered in a local string, so text stays intact during the lookup even if a
        // caller passes one string for both arguments.
        std::string value;
        std::shared_ptr<IJSONManager> json = GetJSONManager();
        if (json && json->GetValue(text.substr(LorqCpp::kJsonPrefixLength), value)) {
            out = std::move(value);
            return true;
        }
        // An unknown variable is shown with its prefix and is not tried as a dictionary key.
        out = text;
        return false;
    }
    std::shared_ptr<ILocaleSystem> locale = GetLocaleSystem();
    if (!locale) {
        out = text;
        return false;
    }
    std::string translated;
    // For a missing key the localisation system supplies the key itself, so out is usable even
    // when the result is false.
    const bool found = locale->Translate(text.c_str(), translated);
    out = std::move(translated);
    return found;
}

// --- services that reach back into the root --------------------------------------

std::shared_ptr<IFileSystem> CLorq::MakeFileSystem() {
    // The file system keeps a plain pointer to its services; its owner keeps
    // them alive with it.
    auto services = std::make_shared<CLorqFileSystemServices>(m_link);
    // The deleter deletes the file system first, and its captured share of the services goes
    // afterwards, so the plain pointer stays valid throughout.
    return std::shared_ptr<IFileSystem>(new CFileSystem(services.get()),
                                        [services](IFileSystem* files) { delete files; });
}

std::shared_ptr<ILocaleSystem> CLorq::MakeLocaleSystem() {
    // Dictionaries are loaded during this call, so the adapter is asked for files before the new
    // system is returned.
    return CreateLocaleSystem(std::make_shared<CLorqLocaleServices>(m_link));
}

std::shared_ptr<ICurveManager> CLorq::MakeCurveManager() {
    return CreateCurveManager(std::make_shared<CLorqCurveStorage>(m_link));
}

std::shared_ptr<IJSONManager> CLorq::MakeJSONManager() {
    // The lambda captures the link and not this object, so a manager that outlives the root gets
    // an empty language. The language is asked for anew on each call.
    LorqLink link = m_link;
    return CreateJSONManager([link]() { return link->root ? link->root->GetCurrentLanguage() : std::string(); });
}

} // namespace Orvex
