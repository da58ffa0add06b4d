// The engine root's start-up makes the global audio device through its
// default creators and its teardown releases it: with a window the device
// runs, on the silent output when SDL has no audio; without a window the
// root runs without a device.
#include "audio/AudioDevice.h"

#include "audio/AudioDeviceTestSupport.h"
#include "audio/ISfxBase.h"
#include "core/engine/EngineStartup.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageWriter.h"
#include "core/files/FileSystemTestSupport.h"
#include "shim/ShimTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AudioDeviceStartupTest {
using namespace Orvex;

// Starts a real engine root on a temporary install: two small packages and a configuration naming
// the Null renderer. SetUp only prepares files, environment and service creators. Each test then
// calls Start with its own host, which alone decides whether an audio device is made.
class AudioDeviceStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is global to the process, so one left behind by another test would make these
        // results meaningless.
        ASSERT_EQ(GetEngineRoot(), nullptr);
        // No SDL audio driver can start: the sound device falls back to its
        // silent output.
        m_env.Set("SDL_AUDIODRIVER", "no-such-driver");
        WritePackage("Game", "beep.wav", OrvexTest::WavSeconds(0.5));
        WritePackage("Game_en", "readme.txt", "the language package must be there");
        OrvexTest::WriteWholeFile(m_folder / "startup.lorq",
                                  "<?xml version=\"1.0\"?>\n<CONFIG>\n"
                                  "  <OPTION NAME=\"RendererType\">Null</OPTION>\n</CONFIG>\n");
        SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
        // Two root paths joined by a semicolon. The slash binds tighter than the plus, so each
        // path is complete before joining.
        const std::string roots = m_folder / "Data" + ";" + m_folder / "Game";
        // The default creator is copied before it is replaced, so the wrapper below can still call
        // it. Both captures are by value because the lambda runs after SetUp has returned.
        auto make = creators.createFileSystem;
        creators.createFileSystem = [roots, make](CLorq& root) {
            // The paths must be in the root's configuration before make builds the file system
            // from that root, and the root does not exist until start-up, hence the wrapper.
            root.GetConfig()->SetString("FileSystem.RootPaths", roots);
            return make(root);
        };
        m_creators = std::make_unique<ScopedEngineServiceCreators>(std::move(creators));
    }
    void TearDown() override {
        // The tests already destroy the root themselves. This call covers one that stopped early
        // at a failed assertion, so it must accept that no root is left. The creators are released
        // after it.
        DestroyEngineRoot();
        m_creators.reset();
    }

    // A failed assertion in this helper ends only the helper, not the SetUp that called it.
    void WritePackage(const std::string& name, const char* file, const std::string& bytes) {
        CPackageCreator creator(m_folder / name, "", DEVICE_CLASS_WINDOWS);
        auto stream = std::make_shared<CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()), file);
        ASSERT_TRUE(creator.AddFile(stream));
        ASSERT_TRUE(creator.Finish());
    }

    CLorq* Start(IHost* host) {
        SLorqStartupParams params;
        params.host = host;
        params.configPath = m_folder / "startup.lorq";
        return CreateEngineRoot(params);
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the window and
    // the creators.
    OrvexTest::TempFolder m_folder;
    OrvexTest::EnvGuard m_env;
    OrvexTest::SoundTestWindow m_window;
    std::unique_ptr<ScopedEngineServiceCreators> m_creators;
};

TEST_F(AudioDeviceStartupTest, WithAWindowTheRootHoldsTheDeviceUntilTeardown) {
    if (!m_window.Window())
        GTEST_SKIP() << "no offscreen window";
    OrvexTest::WindowHost host(m_window.Handle());
    CLorq* root = Start(&host);
    ASSERT_NE(root, nullptr) << GetStartupErrorText();
    std::shared_ptr<IAudioDevice> device = GetAudioSystem();
    ASSERT_TRUE(std::dynamic_pointer_cast<CAudio2Device>(device));
    EXPECT_EQ(device, GetAudioDeviceInstance());
    EXPECT_EQ(device, root->GetAudioDevice());
    // The static cast is valid because the dynamic cast above has already proved the device's
    // type.
    auto system =
        std::dynamic_pointer_cast<cDSAudioSystem>(std::static_pointer_cast<CAudio2Device>(device)->GetSystem());
    ASSERT_TRUE(system && system->GetDevice());
    EXPECT_EQ(system->GetDevice()->GetOutputKind(), Shim::SOUND_OUTPUT_SILENT);

    // Its sounds read through the engine's file system (here a package
    // entry) and play on the silent output.
    std::shared_ptr<ISoundLow> sound = device->CreateSound();
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->Load("beep.wav"));
    EXPECT_FLOAT_EQ(sound->GetLength(), 0.5f);
    EXPECT_TRUE(sound->Play(0.0f));
    EXPECT_TRUE(sound->IsPlaying());

    std::weak_ptr<IAudioDevice> watched = device;
    // The test's own reference has to go first. Otherwise the weak pointer would stay valid after
    // teardown and could not show that the root released the device.
    device.reset();
    DestroyEngineRoot();
    EXPECT_FALSE(GetAudioDeviceInstance());
    EXPECT_FALSE(GetAudioSystem());
    EXPECT_TRUE(watched.expired());
    // The test still holds the sound, which outlives the root, yet it can no longer be cloned.
    EXPECT_FALSE(sound->Clone()) << "the system is gone";
}

TEST_F(AudioDeviceStartupTest, WithoutAWindowTheRootRunsWithoutADevice) {
    // A host with a null window handle is enough to leave the device out, and start-up still
    // succeeds.
    OrvexTest::WindowHost host(nullptr);
    CLorq* root = Start(&host);
    ASSERT_NE(root, nullptr) << GetStartupErrorText();
    EXPECT_FALSE(GetAudioSystem());
    EXPECT_FALSE(GetAudioDeviceInstance());
    DestroyEngineRoot();
    EXPECT_FALSE(GetAudioDeviceInstance());
}

} // namespace AudioDeviceStartupTest
