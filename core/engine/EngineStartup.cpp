/*
 * Builds the engine root with its services and takes it down again, both under one re-entrant
 * lock. CreateEngineRoot publishes a bare root, fills its service slots in BuildUpToMount, mounts
 * the data and goes on in BuildAfterMount; DestroyEngineRoot runs TearDown and then unpublishes
 * the root. Services are made and stopped through a table of functions, copied at the start of
 * each run, so replacing the table affects only later runs. The order of the steps is part of the
 * contract, because later creators take the root and may ask it for services made earlier.
 */
#include "core/engine/EngineStartup.h"

#include "audio/AudioDevice.h"
#include "audio/IMusicManager.h"
#include "audio/MusicManager.h"
#include "audio/ISoundManager.h"
#include "audio/SoundManager.h"
#include "core/engine/Config.h"
#include "core/engine/CurveManager.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/engine/PortingManager.h"
#include "core/engine/TextRoutines.h"
#include "core/files/AtlasManager.h"
#include "core/files/CriticalSection.h"
#include "core/files/IFileSystem.h"
#include "core/files/IOManager.h"
#include "core/files/OsLayer.h"
#include "core/files/Profiler.h"
#include "core/files/ResourceInfoManager.h"
#include "core/files/TextureInfoManager.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "effects/EffectManager.h"
#include "game/project/Console.h"
#include "game/project/ProfileManager.h"
#include "graphics/GfxRenderer.h"
#include "graphics/IGfxRenderer.h"
#include "input/Cursor.h"
#include "input/NewInput.h"
#include "platform/windows/WindowsCursorImpl.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/ResourceCache.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orvex {
namespace EngineStartupCpp {
namespace {

// The creation lock, made by a static initialiser; it guards the start-up
// and the teardown, and the thread that holds it may enter it again.
CriticalSection g_creationLock;

// The root CreateEngineRoot made (and DestroyEngineRoot deletes).
CLorq* g_ownedRoot = nullptr;

// The table is a function-local static, so the defaults are built at first use and not during
// static initialisation. The callers in this file hold g_creationLock while they use the
// reference.
SEngineServiceCreators& CurrentCreators() {
    static SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
    return creators;
}

// The modules offered to the root's module loader.
const char* const kModuleNames[] = {"OrvexMinigames", "FeaturePack", "Game"};

struct SRendererName {
    const char* name;
    int32_t code;
};

// Compared in this order; the first match wins.
// clang-format off
const SRendererName kRendererNames[] = {
    {"Direct3D11", RENDERER_TYPE_DIRECT3D11}, {"Direct3D10", RENDERER_TYPE_DIRECT3D10},
    {"Direct3D9", RENDERER_TYPE_DIRECT3D9},   {"Direct3D8", RENDERER_TYPE_DIRECT3D8},
    {"OpenGL", RENDERER_TYPE_OPENGL},         {"OpenGLSL", RENDERER_TYPE_OPENGLSL},
    {"Null", RENDERER_TYPE_NULL},
};
// clang-format on

// Calls the entry; an empty entry makes nothing.
template <class F, class... Args>
auto Call(const F& creator, Args&&... args) -> decltype(creator(std::forward<Args>(args)...)) {
    using Result = decltype(creator(std::forward<Args>(args)...));
    // Calling an empty std::function would throw, so an empty entry gives a default-constructed
    // result instead: an empty pointer for the service creators, nothing for the void operations.
    // That is why tables may be partly filled.
    if (!creator) {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result();
    }
    return creator(std::forward<Args>(args)...);
}

// An integer switch of the configuration: exactly 1 counts.
bool IsSwitchedOn(const std::shared_ptr<IConfig>& config, const char* key) {
    // Starts at 0 so that a missing configuration reads as off. A value such as 2 or -1 is off as
    // well.
    int value = 0;
    if (config)
        config->GetInt(key, value);
    return value == 1;
}

// Steps 3 to 9: everything before the mount.
void BuildUpToMount(CLorq& root, const SLorqStartupParams& params, const SEngineServiceCreators& creators,
                    bool& lowResources) {
    SLorqServices& services = root.Services();

    const std::string platform = params.platformName ? *params.platformName : std::string("windows");
    std::shared_ptr<IDeviceTypeInfo> profile;
    // The profile stays empty when there is no porting manager or it gives no device for the name.
    // The root then keeps the profile it had, and the low-resource decision below is made from the
    // empty pointer, the mode and the requested size.
    if (std::shared_ptr<IPortingManager> porting = root.GetPortingManager())
        profile = porting->GetDeviceByName(platform.c_str());
    if (profile)
        root.SetDeviceProfile(profile);
    lowResources = DecideLowResources(profile, params.resourceMode, params.requestedWidth, params.requestedHeight);

    std::shared_ptr<IConfig> config =
        params.configPath ? std::make_shared<CConfig>(*params.configPath) : std::make_shared<CConfig>();
    // The configuration goes into its slot before the creators below run, so those that take the
    // root can already reach it.
    services.config = config;
    SetDefaultConfig(*config);
    // Set after the file and the defaults, so the language given by the host overrides whatever
    // they hold.
    if (params.language)
        config->SetString("CURRENT_LANGUAGE", *params.language);

    services.ioManager = Call(creators.createIOManager);
    services.fileSystem = Call(creators.createFileSystem, root);
    services.jsonManager = Call(creators.createJSONManager, root);
}

// Steps 11 to 23: everything after the mount.
void BuildAfterMount(CLorq& root, const SLorqStartupParams& params, const SEngineServiceCreators& creators) {
    SLorqServices& services = root.Services();
    const std::shared_ptr<IConfig> config = services.config;

    // A non-empty configured project is kept. When the key is missing or its value is empty, the
    // file system supplies the project file, which is why this waits until after the mount.
    std::string project;
    if (config && (!config->GetString("STARTUP_PROJECT", project) || project.empty()) && services.fileSystem)
        config->SetString("STARTUP_PROJECT", services.fileSystem->GetProjectFile());

    services.input = Call(creators.createInput);
    services.cursor = Call(creators.createCursor);
    services.curveManager = Call(creators.createCurveManager, root);
    // Loading opens pack files and reads the pack list from the configuration, so it needs both
    // the mounted file system and the finished configuration.
    if (services.curveManager)
        services.curveManager->Load();
    services.textureInformation = Call(creators.createTextureInformation);
    services.resourceInformation = Call(creators.createResourceInformation);
    services.localeSystem = Call(creators.createLocaleSystem, root);

    services.effectManager = Call(creators.createParticleEffectCache);

    services.atlasManager = Call(creators.createAtlasManager, root);
    if (services.atlasManager)
        services.atlasManager->Load();

    // Every class registers itself from its static initialiser and every
    // library is linked whole, so no class needs referencing here.

    std::vector<std::string> modules(std::begin(kModuleNames), std::end(kModuleNames));
    // Sorting makes the load order independent of the order in the table: FeaturePack, Game,
    // OrvexMinigames. It also puts equal names side by side, which std::unique needs to drop
    // duplicates, so a name listed twice is loaded once.
    std::sort(modules.begin(), modules.end());
    modules.erase(std::unique(modules.begin(), modules.end()), modules.end());
    // The root text is in place before the first module is loaded.
    if (params.rootText)
        root.SetRootText(*params.rootText);
    for (const std::string& module : modules)
        root.LoadModule(module);

    root.LoadFonts();

    const int32_t rendererType = GetConfiguredRendererType(config.get());
    // The renderer may come back empty. Start-up then goes on without a console overlay, and the
    // root is still answered.
    services.gfxRenderer = Call(creators.createGfxRenderer, params.host, root, rendererType);
    if (services.gfxRenderer)
        Call(creators.attachConsole, services.gfxRenderer);

    services.audioDevice = Call(creators.createAudioDevice, services.fileSystem, root, 0);

    services.soundManager = Call(creators.createSoundManager);
    // The manager is made even when sound is switched off, and then disabled, so the slot is
    // filled either way. Music below is handled alike.
    if (services.soundManager && IsSwitchedOn(config, "NO_SOUND"))
        services.soundManager->Disable();

    services.musicManager = Call(creators.createMusicManager);
    services.profileManager = Call(creators.createProfileManager);
    if (services.musicManager && IsSwitchedOn(config, "NO_MUSIC"))
        services.musicManager->Disable();
}

// Also runs on a root whose mount failed, where the slots filled after the mount are still empty.
// Resetting an empty pointer does nothing, and the renderer and atlas are tested before use. The
// release operations are called whether or not their service was made.
void TearDown(CLorq& root, const SEngineServiceCreators& creators) {
    // Objects still registered go first, while the services and registries
    // they reach as they die are all there.
    if (CObjectMap* map = GetObjectMap())
        map->Clear();
    RunShutdownCallbacks();

    SLorqServices& services = root.Services();
    services.soundManager.reset();
    Call(creators.releaseSoundManager);
    Call(creators.shutdownMusicManager);
    services.musicManager.reset();
    Call(creators.releaseProfileManager);
    services.profileManager.reset();
    // The device is handed over while the root still holds it. The root's own reference is dropped
    // further down, after the effect cache and the console have been released.
    Call(creators.shutdownAudioDevice, services.audioDevice);

    services.config.reset();
    services.fileSystem.reset();
    services.localeSystem.reset();
    services.input.reset();
    services.curveManager.reset();
    services.textureInformation.reset();
    services.resourceInformation.reset();
    services.cursor.reset();

    services.effectManager.reset();
    Call(creators.releaseParticleEffectCache);
    Call(creators.releaseConsole);

    services.audioDevice.reset();

    // Moving the pointer out empties the root's slot first, so the renderer can no longer be found
    // through the services while it shuts down. The local reference ends with this statement,
    // before the IO manager is released. The atlas below is cleared in the same way.
    if (std::shared_ptr<IGfxRenderer> renderer = std::move(services.gfxRenderer))
        renderer->Shutdown();

    services.ioManager.reset();

    if (std::shared_ptr<ILorqAtlasManager> atlas = std::move(services.atlasManager))
        atlas->Clear();

    Call(creators.deleteResourceCache);
    Call(creators.printProfilerReport);

    services.host = nullptr;
    root.ReleaseObjectLibraries();
}

} // namespace
} // namespace EngineStartupCpp

// Walks the name table and returns the code of the first match. For example, "direct3d9" fails the
// first two entries and matches the third, giving 0. Since 0 is a valid code, "not found" cannot
// be told by 0; an unlisted name gives RENDERER_TYPE_DEFAULT, which is 3.
int32_t GetConfiguredRendererType(const IConfig* config) {
    std::string name;
    if (!config || !config->GetString("RendererType", name))
        return RENDERER_TYPE_DEFAULT;
    for (const EngineStartupCpp::SRendererName& entry : EngineStartupCpp::kRendererNames) {
        if (EqualsNoCase(name, entry.name))
            return entry.code;
    }
    return RENDERER_TYPE_DEFAULT;
}

SEngineServiceCreators GetDefaultEngineServiceCreators() {
    SEngineServiceCreators creators;
    creators.createIOManager = []() -> std::shared_ptr<IIOManager> { return CreateIOManager(); };
    creators.createFileSystem = [](CLorq& root) { return root.MakeFileSystem(); };
    creators.createJSONManager = [](CLorq& root) { return root.MakeJSONManager(); };
    // A missing file system counts as a failed mount, just like a mount that answers false.
    creators.mountFileSystem = [](const std::shared_ptr<IFileSystem>& files, bool lowResources) {
        return files && files->Mount(true, lowResources);
    };
    // The input service binds its source when the host has a window; the
    // cursor's platform part finds the host's window at each change.
    creators.createInput = []() -> std::shared_ptr<IInput> { return CNewInput::Create(); };
    creators.createCursor = []() -> std::shared_ptr<ICursor> { return std::make_shared<CCursor>(&MakeCursorImpl); };
    creators.createCurveManager = [](CLorq& root) { return root.MakeCurveManager(); };
    creators.createTextureInformation = []() -> std::shared_ptr<ITextureInformationManager> {
        return CreateTextureInformationManager();
    };
    creators.createResourceInformation = []() -> std::shared_ptr<IResourceInformationManager> {
        return CreateResourceInformationManager();
    };
    creators.createLocaleSystem = [](CLorq& root) { return root.MakeLocaleSystem(); };
    creators.createParticleEffectCache = []() -> std::shared_ptr<IEffectManager> { return CEffectManager::Create(); };
    // The file system and configuration are taken from the root at the moment of creation, so this
    // entry has to run after both have been made.
    creators.createAtlasManager = [](CLorq& root) -> std::shared_ptr<ILorqAtlasManager> {
        return std::make_shared<CLorqAtlasManager>(root.GetFileSystem(), root.GetConfig());
    };
    creators.createGfxRenderer = [](IHost* host, CLorq& root, int32_t type) {
        return CreateGfxRenderer(host, &root, type);
    };
    // The console is made here, once a renderer exists, with its display.
    creators.attachConsole = [](const std::shared_ptr<IGfxRenderer>& renderer) {
        if (std::shared_ptr<CConsole> console = CConsole::GetInstance())
            console->CreateOverlay(renderer);
    };
    // The audio device over the platform's sound output (silent when the
    // platform has no audio); empty when it cannot start.
    creators.createAudioDevice = [](const std::shared_ptr<IFileSystem>& files, CLorq& root,
                                    int32_t type) -> std::shared_ptr<IAudioDevice> {
        // Creation and lookup are two steps: the first sets up the audio subsystem's own instance,
        // and the second fetches it for the root to hold.
        CreateAudioDevice(files, &root, type);
        return GetAudioDeviceInstance();
    };
    creators.createSoundManager = []() -> std::shared_ptr<ISoundManager> { return CreateSoundManager(); };
    creators.createMusicManager = []() -> std::shared_ptr<IMusicManager> { return CreateMusicManager(); };
    creators.createProfileManager = []() -> std::shared_ptr<IProfileManager> {
        return std::make_shared<CProfileManager>();
    };

    creators.releaseSoundManager = []() { ReleaseSoundManager(); };
    creators.shutdownMusicManager = []() { ShutdownMusicManager(); };
    // Nothing to stop here: the teardown drops the root's reference right after this call.
    creators.releaseProfileManager = []() {};
    // The device argument is ignored, because the release works on the subsystem's own instance. A
    // replacement entry may use the argument.
    creators.shutdownAudioDevice = [](const std::shared_ptr<IAudioDevice>&) { ReleaseAudioDevice(); };
    creators.releaseParticleEffectCache = []() { CEffectManager::Release(); };
    creators.releaseConsole = []() { CConsole::ReleaseInstance(); };
    creators.deleteResourceCache = []() { ResourceCache::ReleaseInstance(); };
    creators.printProfilerReport = []() { PrintProfilerReport(); };
    return creators;
}

// The swap leaves the previous table in the parameter, which is then returned, so a caller can put
// it back later. The lock makes other threads wait for a running start-up or teardown, but a
// creator on the same thread gets through.
SEngineServiceCreators SetEngineServiceCreators(SEngineServiceCreators creators) {
    ScopedLock lock(EngineStartupCpp::g_creationLock);
    std::swap(EngineStartupCpp::CurrentCreators(), creators);
    return creators;
}

CLorq* CreateEngineRoot(const SLorqStartupParams& params) {
    // Runs before the check for an existing root, so a call that only gets that root back still
    // changes the host of the operating-system layer. The host stored in the root's services stays
    // as it was.
    SetMainHost(params.host);
    CompleteTypeRegistration();

    ScopedLock lock(EngineStartupCpp::g_creationLock);
    // A second thread waits at the lock during a start-up and then finds the published root here.
    // The rest of its parameters are not used.
    if (CLorq* existing = GetEngineRoot())
        return existing;
    // A copy: a creator may not change the table under the start-up.
    const SEngineServiceCreators creators = EngineStartupCpp::CurrentCreators();

    OrvexSrand(static_cast<uint32_t>(std::time(nullptr)));

    auto* root = new CLorq();
    // Remembers that this root was allocated here. DestroyEngineRoot deletes only a root that
    // matches this pointer.
    EngineStartupCpp::g_ownedRoot = root;
    // Published before any service exists, so code called during the start-up can find the root
    // through GetEngineRoot. Its slots are still empty until their step has run.
    SetEngineRoot(root);
    root->Services().host = params.host;
    root->SetHierarchyFactory(
        [](bool editor) -> std::shared_ptr<IHierarchy> { return std::make_shared<CHierarchy>(editor); });

    bool lowResources = false;
    // Fills in the flag that the mount below reads. The mount entry is called directly and not
    // through Call, which would turn an empty entry into false and so into a failed start-up.
    // After a failed mount the root stays published and owned, so DestroyEngineRoot can still
    // release it.
    EngineStartupCpp::BuildUpToMount(*root, params, creators, lowResources);
    // Without a mount entry there is nothing to fail.
    if (creators.mountFileSystem && !creators.mountFileSystem(root->GetFileSystem(), lowResources))
        return nullptr;
    EngineStartupCpp::BuildAfterMount(*root, params, creators);
    return root;
}

void DestroyEngineRoot() {
    ScopedLock lock(EngineStartupCpp::g_creationLock);
    if (CLorq* root = GetEngineRoot()) {
        const SEngineServiceCreators creators = EngineStartupCpp::CurrentCreators();
        // The root stays published throughout the teardown, so objects and callbacks that run in
        // it can still reach it.
        EngineStartupCpp::TearDown(*root, creators);
        // Unpublished before the delete, so code run by the root's destructor gets null from
        // GetEngineRoot and not a half-destroyed object.
        SetEngineRoot(nullptr);
        if (root == EngineStartupCpp::g_ownedRoot) {
            EngineStartupCpp::g_ownedRoot = nullptr;
            delete root;
        }
    }
    SetMainHost(nullptr);
}

} // namespace Orvex
