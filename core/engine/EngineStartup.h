// Bringing the engine root up and taking it down.
//
// CreateEngineRoot builds the one root (CLorq) and its services in a fixed
// order under the process-wide creation lock; DestroyEngineRoot releases
// them in another fixed order under the same lock. The services are made
// through a table of creators (SEngineServiceCreators): the default table
// makes the services that exist and, for those whose subsystems have not
// arrived yet, holds stubs that make nothing, so the order stays the same
// when they arrive. Tests put a table of recording creators in place with
// ScopedEngineServiceCreators.
//
// Start-up, in order:
//   host to the operating-system layer, class registry completed (both on
//   every call, before the lock); lock; an existing root is answered as it
//   is; random seed; root made and published; device profile; low-resource
//   decision; configuration (file, then the start-up defaults over it);
//   "CURRENT_LANGUAGE"; IO manager, file system, JSON variables; mount
//   (a failed mount answers null and leaves the half-built root published);
//   "STARTUP_PROJECT"; input, cursor, curves (then loaded), texture and
//   resource information, localisation; particle-effect cache; atlas (then
//   loaded); module list; fonts; renderer type; 2D renderer; console; audio
//   device; sound manager ("NO_SOUND"); music and profile managers
//   ("NO_MUSIC").
//
// Teardown, in order, when a root is published: shutdown callbacks; sound,
// music, profile and audio shutdown; holders of the configuration, file
// system, localisation, input, curves, texture and resource information
// and cursor; the root's hold on the particle-effect cache, then the cache
// and the console; audio device; renderer
// (shut down first); IO manager; atlas (unloaded first); resource cache and
// profiler report; host and object libraries; the root. The operating-
// system layer's host is cleared in every case.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Orvex {

class CLorq;
class IAudioDevice;
class IConfig;
class ICurveManager;
class IEffectManager;
class ICursor;
class IFileSystem;
class IGfxRenderer;
class IHost;
class IInput;
class IIOManager;
class IJSONManager;
class ILocaleSystem;
class ILorqAtlasManager;
class IMusicManager;
class IProfileManager;
class IResourceInformationManager;
class ISoundManager;
class ITextureInformationManager;

// What the host passes to CreateEngineRoot. An absent text is "none".
struct SLorqStartupParams {
    // Kept by the root (ILorq::GetHost) and given to the operating-system
    // layer and to the renderer.
    IHost* host = nullptr;
    // The configuration file; none reads the default file.
    std::optional<std::string> configPath;
    // The device-profile name; none means "windows".
    std::optional<std::string> platformName;
    // 0 automatic, 1 low resources, anything else normal resources.
    int32_t resourceMode = 0;
    // Stored as "CURRENT_LANGUAGE" when given.
    std::optional<std::string> language;
    // The requested client size counts only when both are above 0.
    float requestedWidth = -1.0f;
    float requestedHeight = -1.0f;
    // Copied into the root's text when given.
    std::optional<std::string> rootText;
};

// The renderer type codes the start-up hands to the 2D renderer.
enum ERendererType : int32_t {
    RENDERER_TYPE_NULL = -1,
    RENDERER_TYPE_DIRECT3D9 = 0,
    RENDERER_TYPE_OPENGL = 1,
    RENDERER_TYPE_DIRECT3D8 = 2,
    RENDERER_TYPE_DEFAULT = 3,
    RENDERER_TYPE_OPENGLSL = 5,
    RENDERER_TYPE_DIRECT3D10 = 6,
    RENDERER_TYPE_DIRECT3D11 = 7,
};

// The code of "RendererType" (names compared ignoring A-Z case);
// RENDERER_TYPE_DEFAULT without a configuration, a value or a known name.
int32_t GetConfiguredRendererType(const IConfig* config);

// The creators of the services and the operations that stop them. An empty
// entry makes nothing (or does nothing).
struct SEngineServiceCreators {
    // --- start-up, in order -----------------------------------------------------
    std::function<std::shared_ptr<IIOManager>()> createIOManager;
    std::function<std::shared_ptr<IFileSystem>(CLorq& root)> createFileSystem;
    std::function<std::shared_ptr<IJSONManager>(CLorq& root)> createJSONManager;
    // The data mount; false stops the start-up (the file system sets the
    // start-up error text when packages are missing).
    std::function<bool(const std::shared_ptr<IFileSystem>& files, bool lowResources)> mountFileSystem;
    std::function<std::shared_ptr<IInput>()> createInput;
    std::function<std::shared_ptr<ICursor>()> createCursor;
    // The start-up makes the manager load its packs.
    std::function<std::shared_ptr<ICurveManager>(CLorq& root)> createCurveManager;
    std::function<std::shared_ptr<ITextureInformationManager>()> createTextureInformation;
    std::function<std::shared_ptr<IResourceInformationManager>()> createResourceInformation;
    std::function<std::shared_ptr<ILocaleSystem>(CLorq& root)> createLocaleSystem;
    // The root keeps the cache it answers (SLorqServices::effectManager).
    std::function<std::shared_ptr<IEffectManager>()> createParticleEffectCache;
    // The start-up makes the manager load the atlas.
    std::function<std::shared_ptr<ILorqAtlasManager>(CLorq& root)> createAtlasManager;
    // Empty when the renderer cannot start.
    std::function<std::shared_ptr<IGfxRenderer>(IHost* host, CLorq& root, int32_t rendererType)> createGfxRenderer;
    // Makes the console (when it is not there yet) and hands it the renderer;
    // called only when a renderer exists.
    std::function<void(const std::shared_ptr<IGfxRenderer>& renderer)> attachConsole;
    // Makes the audio device and answers the instance it then hands out.
    std::function<std::shared_ptr<IAudioDevice>(const std::shared_ptr<IFileSystem>& files, CLorq& root, int32_t flags)>
        createAudioDevice;
    std::function<std::shared_ptr<ISoundManager>()> createSoundManager;
    std::function<std::shared_ptr<IMusicManager>()> createMusicManager;
    std::function<std::shared_ptr<IProfileManager>()> createProfileManager;

    // --- teardown, in order -------------------------------------------------------
    std::function<void()> releaseSoundManager;
    std::function<void()> shutdownMusicManager;
    std::function<void()> releaseProfileManager;
    // Shuts the device down and releases the subsystem's own instance.
    std::function<void(const std::shared_ptr<IAudioDevice>& device)> shutdownAudioDevice;
    std::function<void()> releaseParticleEffectCache;
    std::function<void()> releaseConsole;
    std::function<void()> deleteResourceCache;
    std::function<void()> printProfilerReport;
};

// The creators of this program: the services that exist, and stubs that
// make nothing for the particle-effect cache and music.
SEngineServiceCreators GetDefaultEngineServiceCreators();

// The table the start-up and the teardown use (the default one until
// replaced); answers the one in place before.
SEngineServiceCreators SetEngineServiceCreators(SEngineServiceCreators creators);

// Puts a table in place for its own lifetime.
class ScopedEngineServiceCreators {
public:
    explicit ScopedEngineServiceCreators(SEngineServiceCreators creators)
        : m_previous(SetEngineServiceCreators(std::move(creators))) {}
    ~ScopedEngineServiceCreators() { SetEngineServiceCreators(std::move(m_previous)); }
    ScopedEngineServiceCreators(const ScopedEngineServiceCreators&) = delete;
    ScopedEngineServiceCreators& operator=(const ScopedEngineServiceCreators&) = delete;

private:
    SEngineServiceCreators m_previous;
};

// Builds and publishes the root; answers the root already published when
// there is one, and null when the data mount failed (the half-built root
// then stays published until DestroyEngineRoot).
CLorq* CreateEngineRoot(const SLorqStartupParams& params);

// Tears the published root down and deletes it when CreateEngineRoot made
// it (a root published by its owner is unpublished and left to the owner).
// Harmless without a root.
void DestroyEngineRoot();

} // namespace Orvex
