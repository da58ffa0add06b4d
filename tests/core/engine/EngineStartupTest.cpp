/*
 * Checks in which order the engine root makes its services, what it decides from configuration and
 * parameters, and in which order it lets the services go. One group of tests installs a table of
 * recording creators, which write lines into the fixture's log as do the fake services, and then
 * compares or searches that log. The last group starts from the default creators, over packages or
 * loose files in a temporary folder. The root is published globally and a second start-up returns
 * the existing one, so a test has to begin without a root, and the fixture destroys what is left
 * at the end.
 */
#include "LocaleTestSupport.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/Config.h"
#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/engine/EngineStartup.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/engine/ObjectLibrary.h"
#include "core/engine/PortingManager.h"
#include "core/files/AtlasManager.h"
#include "core/files/IFileSystem.h"
#include "core/files/IOManager.h"
#include "core/files/MemoryStreams.h"
#include "core/files/OsLayer.h"
#include "core/files/PackageWriter.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "effects/IEffectManager.h"
#include "game/project/Console.h"
#include "game/project/ProfileManager.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/StubGfxRenderer.h"
#include "shim/ShimTestSupport.h"
#include "platform/windows/ICursor.h"
#include "platform/windows/IHost.h"
#include "input/NewInput.h"
#include "platform/windows/IInput.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace EngineStartupTest_ {

using OrvexTest::TempFolder;
using Log = std::vector<std::string>;

// --- recording services -------------------------------------------------------------

class FakeHost final : public IHost {
public:
    void* GetWindowHandle() override { return nullptr; }
    int32_t GetClientWidth() override { return 800; }
    int32_t GetClientHeight() override { return 600; }
};

// Logs "~name" when the last owner lets go.
class Logged {
public:
    Logged(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    virtual ~Logged() { m_log.push_back("~" + m_name); }

protected:
    // Refers to the log of the fixture, which has to outlive the last owner of the service, even
    // one that lets go during TearDown.
    Log& m_log;
    std::string m_name;
};

class LoggedInput final : public IInput, Logged {
public:
    using Logged::Logged;
    bool AdmitsWidget(const std::shared_ptr<CWidget>&) override { return true; }
};

class LoggedCursor final : public ICursor, Logged {
public:
    using Logged::Logged;
    void SetNamedCursor(int32_t, const std::string&) override {}
};

class LoggedRenderer final : public TStubGfxRenderer, Logged {
public:
    using Logged::Logged;
    // Writes a line of its own so that the teardown test can see the renderer being shut down
    // before its last owner goes: "renderer shutdown" comes before "~renderer".
    bool Shutdown() override {
        m_log.push_back("renderer shutdown");
        return true;
    }
};

class LoggedSound final : public ISoundManager, Logged {
public:
    using Logged::Logged;
    // SetEnabled and Disable write different lines, so a test can tell which of the two the
    // start-up used.
    void SetEnabled(bool enabled) override { m_log.push_back(enabled ? "sound on" : "sound off"); }
    void Disable() override { m_log.push_back("sound disabled"); }
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
};

class LoggedMusic final : public IMusicManager, Logged {
public:
    using Logged::Logged;
    void SetActive(bool enabled) override { m_log.push_back(enabled ? "music on" : "music off"); }
    void Disable() override { m_log.push_back("music disabled"); }
};

class LoggedProfiles final : public CProfileManager, Logged {
public:
    using Logged::Logged;
};

class LoggedLibrary final : public IObjectLibrary, Logged {
public:
    // The base is initialised first and copies name into its label; name is moved into the member
    // after that. GetName thus answers "first" while the log reads "~library first".
    LoggedLibrary(Log& log, std::string name) : Logged(log, "library " + name), m_libraryName(std::move(name)) {}
    const std::string& GetName() const override { return m_libraryName; }

private:
    std::string m_libraryName;
};

// A holder that owns no object (the getters answer it as absent) but logs
// "~name" when emptied: stands in for services whose interfaces the test
// does not need to implement.
template <class T>
std::shared_ptr<T> Token(Log& log, const std::string& name) {
    // A shared_ptr runs its deleter when the last owner goes even if the pointer is null, which
    // unique_ptr would not do. The captured reference leads to the caller's vector, so that vector
    // must outlive the token, while the table of creators need not.
    std::shared_ptr<void> owner(nullptr, [&log, name](void*) { log.push_back("~" + name); });
    // Shares the count of owner but stores null, so a check such as if (service) fails although
    // the holder still has something to release.
    return std::shared_ptr<T>(owner, static_cast<T*>(nullptr));
}

std::string ConfigValue(CLorq& root, const char* key) {
    // The marker stays when the root has no configuration or the key is missing, which keeps an
    // absent key apart from an empty value.
    std::string value = "<none>";
    if (std::shared_ptr<IConfig> config = root.GetConfig())
        config->GetString(key, value);
    return value;
}

// Every creator and release operation, each writing a line. The music and
// profile managers and the sound manager are kept by their "subsystems"
// (the test) as well as by the root, as the real ones keep their instances.
struct SRecordingCreators {
    // Refers to the fixture's log. The creators capture this, so the table must stay alive while
    // they can be called; the tests declare it before the scoped creators, which are therefore
    // destroyed first.
    Log& log;
    bool mountSucceeds = true;
    bool makeRenderer = true;
    // Run by the input creator (a point after the defaults were written).
    std::function<void(CLorq&)> afterMount;
    std::shared_ptr<ISoundManager> soundInstance;
    std::shared_ptr<IMusicManager> musicInstance;
    std::shared_ptr<IProfileManager> profileInstance;

    SEngineServiceCreators Make() {
        SEngineServiceCreators c;
        c.createIOManager = [this]() {
            // This creator runs first and gets no root as a parameter, so it reads the global one.
            // Its line shows that the root was published and its device profile chosen before any
            // service is made.
            CLorq* root = GetEngineRoot();
            log.push_back(std::string("io published=") + (root ? "1" : "0") + " device=" +
                          (root && root->GetDeviceProfile() ? root->GetDeviceProfile()->GetName() : "<none>"));
            // From here on the configuration holder logs when it is emptied.
            std::shared_ptr<IConfig> config = root->Services().config;
            Log* lines = &log; // the deleter may run after this table is gone
            // The new holder points at the same object but owns it through the old shared pointer
            // kept in the deleter. Emptying the holder writes the line and then drops that
            // pointer; without mutable the deleter could not reset its own copy.
            root->Services().config = std::shared_ptr<IConfig>(config.get(), [lines, config](IConfig*) mutable {
                lines->push_back("~config");
                config.reset();
            });
            return Token<IIOManager>(log, "io");
        };
        c.createFileSystem = [this](CLorq& root) {
            log.push_back("fileSystem roots=" + ConfigValue(root, "FileSystem.RootPaths") +
                          " language=" + ConfigValue(root, "CURRENT_LANGUAGE"));
            return Token<IFileSystem>(log, "fileSystem");
        };
        c.createJSONManager = [this](CLorq&) {
            log.push_back("json");
            return Token<IJSONManager>(log, "json");
        };
        c.mountFileSystem = [this](const std::shared_ptr<IFileSystem>&, bool low) {
            // The low flag is the start-up's decision about low resources, which makes it visible
            // to the tests. The result comes from mountSucceeds, and false makes the start-up stop
            // here.
            log.push_back(std::string("mount low=") + (low ? "1" : "0"));
            return mountSucceeds;
        };
        c.createInput = [this]() -> std::shared_ptr<IInput> {
            log.push_back("input");
            if (afterMount)
                afterMount(*GetEngineRoot());
            return std::make_shared<LoggedInput>(log, "input");
        };
        c.createCursor = [this]() -> std::shared_ptr<ICursor> {
            log.push_back("cursor");
            return std::make_shared<LoggedCursor>(log, "cursor");
        };
        c.createCurveManager = [this](CLorq&) {
            log.push_back("curves");
            return Token<ICurveManager>(log, "curves");
        };
        c.createTextureInformation = [this]() {
            log.push_back("textureInfo");
            return Token<ITextureInformationManager>(log, "textureInfo");
        };
        c.createResourceInformation = [this]() {
            log.push_back("resourceInfo");
            return Token<IResourceInformationManager>(log, "resourceInfo");
        };
        c.createLocaleSystem = [this](CLorq&) {
            log.push_back("locale");
            return Token<ILocaleSystem>(log, "locale");
        };
        c.createParticleEffectCache = [this]() {
            log.push_back("particleCache");
            return Token<IEffectManager>(log, "particleCache");
        };
        c.createAtlasManager = [this](CLorq&) {
            log.push_back("atlas");
            Log* lines = &log;
            // A real atlas manager instead of a token, so that the root answers a non-null one.
            // The deleter has to delete the object itself, because a custom deleter replaces the
            // default one.
            return std::shared_ptr<ILorqAtlasManager>(new CLorqAtlasManager(nullptr, nullptr),
                                                      [lines](ILorqAtlasManager* atlas) {
                                                          lines->push_back("~atlas");
                                                          delete atlas;
                                                      });
        };
        c.createGfxRenderer = [this](IHost* host, CLorq& root, int32_t type) -> std::shared_ptr<IGfxRenderer> {
            // The host counts as "given" when it is non-null and the same pointer that the root
            // holds.
            log.push_back("renderer type=" + std::to_string(type) +
                          " host=" + (host && host == root.GetHost() ? "given" : "other") +
                          " fonts=" + std::to_string(root.GetFontNames().size()));
            if (!makeRenderer)
                return nullptr;
            return std::make_shared<LoggedRenderer>(log, "renderer");
        };
        c.attachConsole = [this](const std::shared_ptr<IGfxRenderer>& renderer) {
            log.push_back(std::string("console renderer=") + (renderer ? "1" : "0"));
        };
        c.createAudioDevice = [this](const std::shared_ptr<IFileSystem>&, CLorq&, int32_t flags) {
            log.push_back("audio flags=" + std::to_string(flags));
            return Token<IAudioDevice>(log, "audio");
        };
        c.createSoundManager = [this]() {
            log.push_back("sound");
            // From here on there are two owners, this table and the root that receives the copy,
            // and the destructor line appears when the second one lets go. "~sound" directly after
            // "release sound" therefore shows that the root had already emptied its holder. The
            // music and profile managers work the same way.
            soundInstance = std::make_shared<LoggedSound>(log, "sound");
            return soundInstance;
        };
        c.createMusicManager = [this]() {
            log.push_back("music");
            musicInstance = std::make_shared<LoggedMusic>(log, "music");
            return musicInstance;
        };
        c.createProfileManager = [this]() {
            log.push_back("profiles");
            profileInstance = std::make_shared<LoggedProfiles>(log, "profiles");
            return profileInstance;
        };
        c.releaseSoundManager = [this]() {
            log.push_back("release sound");
            soundInstance.reset();
        };
        c.shutdownMusicManager = [this]() {
            log.push_back("shutdown music");
            musicInstance.reset();
        };
        c.releaseProfileManager = [this]() {
            log.push_back("release profiles");
            profileInstance.reset();
        };
        c.shutdownAudioDevice = [this](const std::shared_ptr<IAudioDevice>&) { log.push_back("shutdown audio"); };
        c.releaseParticleEffectCache = [this]() { log.push_back("release particleCache"); };
        c.releaseConsole = [this]() { log.push_back("release console"); };
        c.deleteResourceCache = [this]() { log.push_back("delete resourceCache"); };
        c.printProfilerReport = [this]() {
            log.push_back(std::string("profiler report root=") + (GetEngineRoot() ? "1" : "0"));
        };
        return c;
    }
};

// Shutdown callbacks are plain functions: they write into the log of the
// test that runs.
Log* g_callbackLog = nullptr;
// Uses g_callbackLog without a null check, so it may run from SetUp, which sets the pointer, until
// TearDown clears it.
void FirstCallback() { g_callbackLog->push_back("callback 1"); }
void SecondCallback() { g_callbackLog->push_back("callback 2"); }

// clang-format off
const Log kStartupOrder = {
    "io published=1 device=windows",
    "fileSystem roots=Data;Game language=fr",
    "json",
    "mount low=0",
    "input",
    "cursor",
    "curves",
    "textureInfo",
    "resourceInfo",
    "locale",
    "particleCache",
    "atlas",
    "renderer type=0 host=given fonts=0",
    "console renderer=1",
    "audio flags=0",
    "sound",
    "music",
    "profiles",
};
// clang-format on

class EngineStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateEngineRoot would return a leftover root as it is and call no creator, so the test
        // stops here instead of comparing an empty log.
        ASSERT_EQ(GetEngineRoot(), nullptr);
        m_previousError = GetStartupErrorText();
        g_callbackLog = &m_log;
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in the test body, so the next test still finds
        // no root. The call comes before g_callbackLog is cleared, because destroying a root may
        // run callbacks that are still registered.
        DestroyEngineRoot();
        EXPECT_EQ(GetEngineRoot(), nullptr) << "a test left a published engine root";
        EXPECT_EQ(GetMainHost(), nullptr);
        SetStartupErrorText(m_previousError);
        g_callbackLog = nullptr;
    }

    // A configuration file in the test's folder.
    std::string WriteConfig(const std::string& options) {
        // The path is fixed, so each call replaces the file of the call before. Params writes an
        // empty configuration to it too, which is why a test with its own options calls
        // WriteConfig after Params.
        const std::string path = m_folder / "startup.lorq";
        OrvexTest::WriteWholeFile(path, "<?xml version=\"1.0\"?>\n<CONFIG>\n" + options + "</CONFIG>\n");
        return path;
    }

    SLorqStartupParams Params() {
        SLorqStartupParams params;
        params.host = &m_host;
        params.configPath = WriteConfig("");
        return params;
    }

    TempFolder m_folder;
    FakeHost m_host;
    Log m_log;
    std::string m_previousError;
};

// --- order ---------------------------------------------------------------------------

TEST_F(EngineStartupTest, ServicesAreMadeAndReleasedInTheirFixedOrders) {
    SRecordingCreators recording{m_log};
    ScopedEngineServiceCreators creators(recording.Make());
    SLorqStartupParams params = Params();
    // The file's values come first; the start-up defaults and the language
    // of the record are written over them.
    params.configPath =
        WriteConfig("  <OPTION NAME=\"FileSystem\"><OPTION NAME=\"RootPaths\">Elsewhere</OPTION></OPTION>\n"
                    "  <OPTION NAME=\"CURRENT_LANGUAGE\">de</OPTION>\n"
                    "  <OPTION NAME=\"RendererType\">direct3d9</OPTION>\n");
    // The file says "Elsewhere" and "de", yet the file-system creator logs "Data;Game" and "fr".
    // The renderer type is not written over, so direct3d9 from the file arrives as type=0.
    params.language = "fr";
    params.rootText = "root text";

    CLorq* root = CreateEngineRoot(params);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(m_log, kStartupOrder);
    EXPECT_EQ(GetEngineRoot(), root);
    EXPECT_EQ(root->GetHost(), &m_host);
    EXPECT_EQ(GetMainHost(), &m_host);
    EXPECT_EQ(root->GetRootText(), "root text");
    ASSERT_NE(root->GetDeviceProfile(), nullptr);
    EXPECT_STREQ(root->GetDeviceProfile()->GetName(), "windows");
    EXPECT_NE(root->GetInput(), nullptr);
    EXPECT_NE(root->GetCursor(), nullptr);
    EXPECT_NE(root->GetGfxRenderer(), nullptr);
    EXPECT_NE(root->GetSoundManager(), nullptr);
    EXPECT_NE(root->GetMusicManager(), nullptr);
    EXPECT_NE(root->GetProfileManager(), nullptr);
    EXPECT_NE(root->GetAtlasManager(), nullptr);
    // Without a file system to search, the project name stays unset.
    EXPECT_EQ(ConfigValue(*root, "STARTUP_PROJECT"), "<none>");

    // A second start-up answers the same root and makes nothing.
    EXPECT_EQ(CreateEngineRoot(params), root);
    EXPECT_EQ(m_log.size(), kStartupOrder.size());

    // Two libraries and two callbacks make the order visible: the teardown runs the callbacks in
    // the order of registration but lets the libraries go in reverse, "second" before "first".
    root->RegisterObjectLibraries(std::make_shared<LoggedLibrary>(m_log, "first"));
    root->RegisterObjectLibraries(std::make_shared<LoggedLibrary>(m_log, "second"));
    RegisterShutdownCallback(&FirstCallback);
    RegisterShutdownCallback(&SecondCallback);

    m_log.clear();
    DestroyEngineRoot();
    // clang-format off
    const Log expected = {
        "callback 1",
        "callback 2",
        "release sound",  // the holder first, then the subsystem's instance
        "~sound",
        "shutdown music",
        "~music",
        "release profiles",
        "~profiles",
        "shutdown audio",
        "~config",
        "~fileSystem",
        "~locale",
        "~input",
        "~curves",
        "~textureInfo",
        "~resourceInfo",
        "~cursor",
        "~particleCache",
        "release particleCache",
        "release console",
        "~audio",
        "renderer shutdown",
        "~renderer",
        "~io",
        "~atlas",
        "delete resourceCache",
        "profiler report root=1",
        "~library second",
        "~library first",
        "~json",  // goes with the root itself
    };
    // clang-format on
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(GetEngineRoot(), nullptr);
    EXPECT_EQ(GetMainHost(), nullptr);

    // The callbacks ran once and are forgotten.
    m_log.clear();
    DestroyEngineRoot();
    RunShutdownCallbacks();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(EngineStartupTest, DestroyWithoutARootOnlyClearsTheHostOfTheOperatingSystemLayer) {
    SRecordingCreators recording{m_log};
    ScopedEngineServiceCreators creators(recording.Make());
    // Set directly, since there is no root that would have set it. The empty log below shows that
    // none of the recorded release operations ran either.
    SetMainHost(&m_host);
    DestroyEngineRoot();
    EXPECT_EQ(GetMainHost(), nullptr);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(EngineStartupTest, ARootPublishedByItsOwnerIsTornDownButNotDeleted) {
    SRecordingCreators recording{m_log};
    ScopedEngineServiceCreators creators(recording.Make());
    CLorq own;
    own.Services().cursor = std::make_shared<LoggedCursor>(m_log, "cursor");
    // The root is a local object owned by the test, so deleting it in the teardown would be
    // undefined behaviour. CreateEngineRoot answers it without calling a creator. After
    // DestroyEngineRoot the object can still be asked for its cursor, which is gone.
    SetEngineRoot(&own);
    EXPECT_EQ(CreateEngineRoot(Params()), &own);
    EXPECT_TRUE(m_log.empty());
    DestroyEngineRoot();
    EXPECT_EQ(GetEngineRoot(), nullptr);
    EXPECT_EQ(own.GetCursor(), nullptr);
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "~cursor"), m_log.end());
}

// --- decisions -----------------------------------------------------------------------

TEST_F(EngineStartupTest, RendererTypeNames) {
    // Names match without regard to case: "DIRECT3D9" gives 0 and "direct3d10" gives 6. An unknown
    // name, an empty value and a missing key all give 3.
    const struct {
        const char* value; // null: no key
        int32_t code;
    } cases[] = {
        {"Direct3D11", 7}, {"direct3d10", 6}, {"DIRECT3D9", 0}, {"Direct3D8", 2}, {"opengl", 1},
        {"OpenGLSL", 5},   {"null", -1},      {"Vulkan", 3},    {"", 3},          {nullptr, 3},
    };
    for (const auto& c : cases) {
        // Each row gets a new configuration on a path that is not written, so the value of the row
        // before cannot remain.
        auto config = std::make_shared<CConfig>(m_folder / "absent.lorq");
        if (c.value)
            config->SetString("RendererType", c.value);
        EXPECT_EQ(GetConfiguredRendererType(config.get()), c.code) << (c.value ? c.value : "(none)");
    }
    EXPECT_EQ(GetConfiguredRendererType(nullptr), RENDERER_TYPE_DEFAULT);
}

TEST_F(EngineStartupTest, LowResourcesFollowTheModeTheProfileAndTheRequestedSize) {
    // Mode 1 forces low resources, modes 2 and 7 give normal ones, and mode 0 decides by size. For
    // "iphone" with no requested size, the first resolution 480x320 is within 480:320, so low is
    // true; a requested 1280x800 is beyond it, so low is false. With 1280 and -1 the request is
    // ignored and 480x320 decides again. Without a matching profile, mode 0 gives false.
    const struct {
        const char* platform; // null: none ("windows")
        int32_t mode;
        float width, height;
        bool low;
        const char* device;
    } cases[] = {
        {nullptr, 0, -1.0f, -1.0f, false, "windows"}, // no "LowResourcesResolution"
        {nullptr, 1, -1.0f, -1.0f, true, "windows"},
        {"iphone", 0, -1.0f, -1.0f, true, "iphone"}, // 480:320, first resolution 480x320
        {"iphone", 0, 1280.0f, 800.0f, false, "iphone"},
        {"iphone", 0, 1280.0f, -1.0f, true, "iphone"}, // a size counts only when both are given
        {"iphone", 2, -1.0f, -1.0f, false, "iphone"},
        {"iphone", 7, -1.0f, -1.0f, false, "iphone"},
        {"no such device", 0, -1.0f, -1.0f, false, "<none>"},
        {"no such device", 1, -1.0f, -1.0f, true, "<none>"},
    };
    for (const auto& c : cases) {
        SRecordingCreators recording{m_log};
        ScopedEngineServiceCreators creators(recording.Make());
        SLorqStartupParams params = Params();
        if (c.platform)
            params.platformName = c.platform;
        params.resourceMode = c.mode;
        params.requestedWidth = c.width;
        params.requestedHeight = c.height;
        // The log still holds the teardown lines of the round before. The positions read below
        // count from an empty log: 0 is the io creator, 3 is the mount.
        m_log.clear();
        CLorq* root = CreateEngineRoot(params);
        ASSERT_NE(root, nullptr);
        const std::string what = std::string(c.platform ? c.platform : "(none)") + " mode " + std::to_string(c.mode);
        EXPECT_EQ(m_log.at(0), std::string("io published=1 device=") + c.device) << what;
        EXPECT_EQ(m_log.at(3), std::string("mount low=") + (c.low ? "1" : "0")) << what;
        // Without this the next round would get the same root back and make nothing, and
        // m_log.at(0) would throw on the empty log.
        DestroyEngineRoot();
    }
}

TEST_F(EngineStartupTest, OnlyExactlyOneSwitchesSoundAndMusicOff) {
    // The start-up defaults write "NO_SOUND" and "NO_MUSIC" as 0 over the
    // file, so the values are set between the mount and the managers.
    const struct {
        const char* noSound;
        const char* noMusic;
        Log switched;
    } cases[] = {
        {"1", "0", {"sound disabled"}},
        {"2", "1", {"music disabled"}},
        {"1", "1", {"sound disabled", "music disabled"}},
        {"true", "-1", {}},
    };
    for (const auto& c : cases) {
        SRecordingCreators recording{m_log};
        // Runs inside the input creator, so after the mount and before the sound and music
        // managers are made. Capturing c by reference works because the row outlives the start-up
        // of its round.
        recording.afterMount = [&c](CLorq& root) {
            root.GetConfig()->SetString("NO_SOUND", c.noSound);
            root.GetConfig()->SetString("NO_MUSIC", c.noMusic);
        };
        ScopedEngineServiceCreators creators(recording.Make());
        m_log.clear();
        ASSERT_NE(CreateEngineRoot(Params()), nullptr);
        // Collects the lines that switch something off by either route, so SetEnabled(false) or
        // SetActive(false) in place of Disable would show up as a difference.
        Log switched;
        for (const std::string& line : m_log)
            if (line == "sound disabled" || line == "sound off" || line == "music off" || line == "music disabled")
                switched.push_back(line);
        EXPECT_EQ(switched, c.switched) << c.noSound << " " << c.noMusic;
        DestroyEngineRoot();
    }
}

TEST_F(EngineStartupTest, AFailedRendererLeavesTheConsoleWithoutOne) {
    SRecordingCreators recording{m_log};
    recording.makeRenderer = false;
    ScopedEngineServiceCreators creators(recording.Make());
    CLorq* root = CreateEngineRoot(Params());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetGfxRenderer(), nullptr);
    // Looks for renderer=1, so a console attached with a null renderer and no attachment at all
    // both pass. The type in the next check is 3 because the file written by Params names no
    // renderer.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "console renderer=1"), 0);
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "renderer type=3 host=given fonts=0"), m_log.end());
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "profiles"), m_log.end()); // the start-up went on
}

TEST_F(EngineStartupTest, AFailedMountStopsAfterTheMountAndLeavesTheHalfBuiltRootPublished) {
    SRecordingCreators recording{m_log};
    recording.mountSucceeds = false;
    ScopedEngineServiceCreators creators(recording.Make());
    EXPECT_EQ(CreateEngineRoot(Params()), nullptr);
    EXPECT_EQ(m_log.back(), "mount low=0");
    // A null result from CreateEngineRoot does not mean that no root is published. The half-built
    // one keeps what was made before the mount, such as its configuration, and blocks a fresh
    // start until DestroyEngineRoot is called.
    CLorq* half = GetEngineRoot();
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half->GetConfig(), nullptr);
    EXPECT_EQ(half->GetInput(), nullptr);
    EXPECT_EQ(half->GetAtlasManager(), nullptr);
    // A later start-up answers the half-built root as it is.
    const size_t lines = m_log.size();
    EXPECT_EQ(CreateEngineRoot(Params()), half);
    EXPECT_EQ(m_log.size(), lines);
    DestroyEngineRoot();
    EXPECT_EQ(GetEngineRoot(), nullptr);
}

// --- over a real install ------------------------------------------------------------

// A temporary install with the root folders "Data" and "Game": the start-up
// defaults name them relative to the program, so the file-system creator
// points them into the install before the file system is made.
class EngineInstallTest : public EngineStartupTest {
protected:
    // adjust may change the configuration further at that point.
    SEngineServiceCreators InstallCreators(std::function<void(IConfig&)> adjust = nullptr) {
        SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
        const std::string roots = m_folder / "Data" + ";" + m_folder / "Game";
        // Copied before the entry is replaced, so that the new creator can call the default one.
        // The lambda captures by value because the returned table outlives this function.
        auto make = creators.createFileSystem;
        creators.createFileSystem = [roots, make, adjust](CLorq& root) {
            // The defaults have been written by now and the paths are not yet read. The same value
            // in the configuration file would be lost, because the defaults "Data;Game" are
            // written over it.
            root.GetConfig()->SetString("FileSystem.RootPaths", roots);
            if (adjust)
                adjust(*root.GetConfig());
            return make(root);
        };
        return creators;
    }

    // A failed ASSERT in here records the failure and leaves this helper, not the test that called
    // it.
    void WritePackage(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        CPackageCreator creator(m_folder / name, "", DEVICE_CLASS_WINDOWS);
        for (const auto& [file, bytes] : entries) {
            // The size comes from the string and not from a terminating zero, so binary entries
            // such as the curve pack go in whole.
            auto stream =
                std::make_shared<CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()), file.c_str());
            ASSERT_TRUE(creator.AddFile(stream));
        }
        ASSERT_TRUE(creator.Finish());
    }
};

TEST_F(EngineInstallTest, StartUpOverPackagesAndTearDownCompletely) {
    std::string curvePack;
    {
        CMemoryStreamWriter pack;
        pack.WriteInt(1);
        CCatmulRomSpline curve("fade", "engine.curves");
        curve.AddPoint({0.0f, 0.0f});
        curve.AddPoint({1.0f, 1.0f});
        ASSERT_TRUE(curve.Write(pack));
        // Copied through iterators and not as a C string, so zero bytes do not cut the data short.
        // The string then outlives the writer, which ends with this block.
        curvePack.assign(pack.GetData().begin(), pack.GetData().end());
    }
    // Each entry feeds a check below: the curve "fade" is found as "FADE", the font "Title" is
    // listed as "title", and the project file name becomes STARTUP_PROJECT.
    WritePackage("Game", {{"engine.curves", curvePack},
                          {"lorq.lorqfont", "<fontscript><font name=\"Title\" source=\"serif.ttf\"/></fontscript>"},
                          {"adventure.lorqproject", "<HIERARCHY/>"}});
    // The start-up settles on "en" although Params sets no language, and GAME_TITLE is resolved
    // through this sheet.
    WritePackage("Game_en", {{"text.xml", LocaleTestSupport::Sheet({{"GAME_TITLE", "The Adventure"}})}});

    // An empty project name counts as none.
    ScopedEngineServiceCreators creators(
        InstallCreators([](IConfig& config) { config.SetString("STARTUP_PROJECT", ""); }));
    CLorq* root = CreateEngineRoot(Params());
    ASSERT_NE(root, nullptr) << GetStartupErrorText();

    EXPECT_EQ(ConfigValue(*root, "STARTUP_PROJECT"), "adventure.lorqproject");
    EXPECT_EQ(root->GetCurrentLanguage(), "en");
    ASSERT_NE(root->GetCurveManager(), nullptr);
    EXPECT_NE(root->GetCurveManager()->FindCurve("FADE"), nullptr);
    EXPECT_EQ(root->GetFontNames(), std::vector<std::string>{"title"});
    std::string title;
    EXPECT_TRUE(root->ResolveDisplayText("GAME_TITLE", title));
    EXPECT_EQ(title, "The Adventure");
    EXPECT_NE(root->GetIOManager(), nullptr);
    EXPECT_NE(root->GetJSONManager(), nullptr);
    EXPECT_NE(root->GetAtlasManager(), nullptr);
    EXPECT_NE(root->GetLocaleSystem(), nullptr);
    // The input service exists from the start; services whose subsystems
    // have not arrived are absent. The 2D renderer comes up for the
    // configured type, on the null back end when no device can be made.
    EXPECT_NE(std::dynamic_pointer_cast<CNewInput>(root->GetInput()), nullptr);
    ASSERT_NE(root->GetGfxRenderer(), nullptr);
    EXPECT_EQ(root->GetGfxRenderer()->GetRendererType(), RENDERER_TYPE_DEFAULT);
    // The developer console is made after the renderer, with its display in
    // the renderer's overlay scene; the teardown lets it go.
    std::weak_ptr<CConsole> console = CConsole::GetInstance();
    // The test holds a weak pointer, which does not keep the console alive. That is why expired()
    // after the teardown shows that the last real owner has let go.
    ASSERT_FALSE(console.expired());
    EXPECT_EQ(console.lock()->GetDisplayLines().size(), size_t(CConsole::kDisplayLines));
    EXPECT_NE(console.lock()->GetBackground(), nullptr);
    // Hierarchies are made by the scene layer, ready to find their objects.
    std::shared_ptr<IHierarchy> hierarchy = root->CreateHierarchy(false);
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_NE(dynamic_cast<CHierarchy*>(hierarchy.get()), nullptr);
    // Unloaded and released before the teardown, so the test holds no hierarchy of its own when
    // the root goes.
    hierarchy->Unload();
    hierarchy.reset();

    // Called after the start-up, with the new root. The libraries keep that root in static
    // pointers, which would dangle after the root is destroyed, so the checks at the end expect
    // the teardown to set them back to null.
    CreateAndRegisterObjectLibraries(root);
    EXPECT_EQ(root->GetObjectLibraryCount(), 3u);
    EXPECT_EQ(ExternalObjectsLibrary::GetRoot(), root);

    DestroyEngineRoot();
    EXPECT_EQ(GetEngineRoot(), nullptr);
    EXPECT_TRUE(console.expired());
    EXPECT_EQ(ExternalObjectsLibrary::GetRoot(), nullptr);
    EXPECT_EQ(OrvexMinigamesObjectsLibrary::GetRoot(), nullptr);
}

TEST_F(EngineInstallTest, AnExplicitStartupProjectIsKept) {
    // The package holds a project that a search could find, yet the configured "menu.lorqproject"
    // stays, although no package written here contains a file of that name.
    WritePackage("Game", {{"adventure.lorqproject", "<HIERARCHY/>"}});
    WritePackage("Game_en", {{"text.xml", LocaleTestSupport::Sheet({})}});
    ScopedEngineServiceCreators creators(InstallCreators());
    SLorqStartupParams params = Params();
    params.configPath = WriteConfig("  <OPTION NAME=\"STARTUP_PROJECT\">menu.lorqproject</OPTION>\n");
    CLorq* root = CreateEngineRoot(params);
    ASSERT_NE(root, nullptr) << GetStartupErrorText();
    EXPECT_EQ(ConfigValue(*root, "STARTUP_PROJECT"), "menu.lorqproject");
}

TEST_F(EngineInstallTest, MissingPackagesGiveNoRootAndNoPacks) {
    std::filesystem::create_directories(m_folder / "Game"); // loose files only
    // A loose project file does not stand in for a package: the start-up still ends with
    // "no_packs", and STARTUP_PROJECT stays unset.
    OrvexTest::WriteWholeFile(m_folder / "Game/adventure.lorqproject", "<HIERARCHY/>");
    ScopedEngineServiceCreators creators(InstallCreators());
    // Emptied first, so that the text compared below must come from this start-up. TearDown puts
    // the earlier text back.
    SetStartupErrorText("");
    ScopedLogCapture log;
    EXPECT_EQ(CreateEngineRoot(Params()), nullptr);
    EXPECT_EQ(GetStartupErrorText(), "no_packs");
    CLorq* half = GetEngineRoot();
    ASSERT_NE(half, nullptr);
    // The IO, file-system and JSON services are made before the mount and stay on the published
    // root. The curve manager and the locale system come after it and are absent.
    EXPECT_NE(half->GetFileSystem(), nullptr);
    EXPECT_NE(half->GetJSONManager(), nullptr);
    EXPECT_NE(half->GetIOManager(), nullptr);
    EXPECT_EQ(half->GetCurveManager(), nullptr);
    EXPECT_EQ(half->GetLocaleSystem(), nullptr);
    EXPECT_EQ(ConfigValue(*half, "STARTUP_PROJECT"), "<none>");
}

} // namespace EngineStartupTest_
} // namespace Orvex
