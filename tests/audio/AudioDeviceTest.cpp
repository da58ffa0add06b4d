// The audio device and its sound objects over the real audio system on the
// virtual output; the null device; the global device's life.
#include "audio/AudioDevice.h"

#include "audio/AudioDeviceTestSupport.h"
#include "audio/IAudioSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AudioDeviceTest {
using namespace Orvex;
using OrvexTest::WavSeconds;

// Each test gets a freshly started device over three loose files: one second of sound, two
// seconds, and a file that holds no audio. The files are written before Start, which mounts the
// install.
class AudioDeviceTest : public OrvexTest::VirtualAudioRoot {
protected:
    void SetUp() override {
        VirtualAudioRoot::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before anything uses the root.
        if (IsSkipped())
            return;
        m_install.Loose("one.wav", WavSeconds(1.0));
        m_install.Loose("two.wav", WavSeconds(2.0));
        m_install.Loose("bad.wav", "no sound in here");
        ASSERT_TRUE(Start());
        m_device = GetAudioDeviceInstance();
        ASSERT_TRUE(std::dynamic_pointer_cast<CAudio2Device>(m_device));
    }
    void TearDown() override {
        // The test's own reference goes first, ahead of the base class, which releases the global
        // device and then clears the root's services.
        m_device.reset();
        VirtualAudioRoot::TearDown();
    }
    // A failed load is only recorded, since a fatal assertion cannot be used in a function that
    // returns a value. The caller still gets the sound, and the test goes on.
    std::shared_ptr<ISoundLow> Loaded(const std::string& name) {
        std::shared_ptr<ISoundLow> sound = m_device->CreateSound();
        EXPECT_TRUE(sound && sound->Load(name)) << name;
        return sound;
    }
    // Null when the sound is not a CAudio2Sound, so a test that may meet another kind must check
    // the result.
    static std::shared_ptr<ISoundControler> ControlerOf(const std::shared_ptr<ISoundLow>& sound) {
        auto concrete = std::dynamic_pointer_cast<CAudio2Sound>(sound);
        return concrete ? concrete->GetControler() : nullptr;
    }

    std::shared_ptr<IAudioDevice> m_device;
};

TEST_F(AudioDeviceTest, SettersClampStoreAndReachTheControlerOnPlay) {
    // Pairs of setter and getter let one loop check three properties: volume 1.5 must be kept as
    // 1.0, pitch 0.1 as 0.5. A fourth property would need its own branch where the controller is
    // read, because the last branch there takes the pan.
    struct SCase {
        const char* what;
        void (ISfxBase::*set)(float);
        float (ISfxBase::*get)();
        float given, stored;
    } cases[] = {
        {"volume above 1", &ISfxBase::SetVolume, &ISfxBase::GetVolume, 1.5f, 1.0f},
        {"volume below 0", &ISfxBase::SetVolume, &ISfxBase::GetVolume, -0.5f, 0.0f},
        {"pitch below 0.5", &ISfxBase::SetPitch, &ISfxBase::GetPitch, 0.1f, 0.5f},
        {"pitch above 2", &ISfxBase::SetPitch, &ISfxBase::GetPitch, 3.0f, 2.0f},
        {"pan below -1", &ISfxBase::SetPan, &ISfxBase::GetPan, -2.0f, -1.0f},
        {"pan inside", &ISfxBase::SetPan, &ISfxBase::GetPan, 0.25f, 0.25f},
    };
    for (const SCase& c : cases) {
        std::shared_ptr<ISoundLow> sound = m_device->CreateSound();
        // The value is set before any file is loaded, so the sound object itself has to keep it.
        ASSERT_TRUE(sound);
        ((*sound).*c.set)(c.given);
        EXPECT_FLOAT_EQ(((*sound).*c.get)(), c.stored) << c.what;
        // The stored value survives loading, unloading and loading again,
        // and reaches the new controller when the sound plays.
        ASSERT_TRUE(sound->Load("one.wav"));
        sound->Unload();
        EXPECT_FALSE(sound->IsLoaded());
        ASSERT_TRUE(sound->Load("one.wav"));
        EXPECT_FLOAT_EQ(((*sound).*c.get)(), c.stored) << c.what;
        ASSERT_TRUE(sound->Play(0.0f));
        std::shared_ptr<ISoundControler> controler = ControlerOf(sound);
        ASSERT_TRUE(controler);
        const float reached = c.set == &ISfxBase::SetVolume  ? controler->GetVolume()
                              : c.set == &ISfxBase::SetPitch ? controler->GetPitch()
                                                             : controler->GetPan();
        EXPECT_FLOAT_EQ(reached, c.stored) << c.what;
    }

    // While loaded, a setter reaches the controller at once.
    std::shared_ptr<ISoundLow> sound = Loaded("one.wav");
    sound->SetVolume(0.25f);
    sound->SetLooped(true);
    EXPECT_FLOAT_EQ(ControlerOf(sound)->GetVolume(), 0.25f);
    EXPECT_TRUE(sound->IsLooped());

    CNullDevice null;
    null.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(null.GetVolume(), 1.5f) << "the null device stores the master volume as given";
}

TEST_F(AudioDeviceTest, PauseResumesWhereItStoodAndStopStartsOver) {
    std::shared_ptr<ISoundLow> sound = Loaded("two.wav");
    // Pausing a sound that never started must not leave it marked as paused.
    sound->Pause();
    EXPECT_FALSE(sound->IsPaused()) << "nothing plays";

    ASSERT_TRUE(sound->Play(0.0f));
    Advance(0.5);
    // The tolerance of 0.01 s is 441 frames at 44.1 kHz.
    EXPECT_NEAR(sound->GetPosition(), 0.5f, 0.01f);
    sound->Pause();
    EXPECT_TRUE(sound->IsPaused());
    EXPECT_FALSE(sound->IsPlaying());
    // A second Pause must change nothing: it neither toggles the state nor loses the place to
    // resume from.
    sound->Pause();
    EXPECT_TRUE(sound->IsPaused());
    // The output runs on for 0.3 s during the pause. A position that followed the output would
    // read 0.8 after Resume and not 0.5.
    Advance(0.3);
    ASSERT_TRUE(sound->Resume());
    EXPECT_FALSE(sound->IsPaused());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_NEAR(sound->GetPosition(), 0.5f, 0.01f) << "goes on where it was paused";
    Advance(0.25);
    EXPECT_NEAR(sound->GetPosition(), 0.75f, 0.01f);

    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    // After Stop there is no paused place left, yet Resume still succeeds and acts as a start from
    // the beginning.
    ASSERT_TRUE(sound->Resume());
    EXPECT_NEAR(sound->GetPosition(), 0.0f, 0.01f) << "starts over after Stop";

    // Not looping, the sound ends by itself.
    Advance(2.1);
    // The output moved 2.1 s through a sound of 2.0 s, so the end has been passed. The position is
    // then back at exactly zero.
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetPosition(), 0.0f);
}

TEST_F(AudioDeviceTest, LengthFollowsThePitchAndAStartPastTheEndPlaysFromWhereItStands) {
    std::shared_ptr<ISoundLow> sound = Loaded("two.wav");
    EXPECT_FLOAT_EQ(sound->GetLength(), 2.0f);
    // The length is the playing time at the current pitch: 2.0 s at pitch 2 lasts 1.0 s. Setting
    // the pitch back to 1 must give the full 2.0 s again.
    sound->SetPitch(2.0f);
    EXPECT_FLOAT_EQ(sound->GetLength(), 1.0f);
    sound->SetPitch(1.0f);
    EXPECT_FLOAT_EQ(sound->GetLength(), 2.0f);

    std::shared_ptr<ISoundLow> one = Loaded("one.wav");
    // A start at 2.0 s lies past the end of a file of one second. The call is still accepted, and
    // this fresh sound plays from 0, where it stands.
    EXPECT_TRUE(one->Play(2.0f));
    EXPECT_TRUE(one->IsPlaying());
    EXPECT_NEAR(one->GetPosition(), 0.0f, 0.01f);
}

TEST_F(AudioDeviceTest, AClonePlaysOnItsOwnWithDefaultSettings) {
    std::shared_ptr<ISoundLow> unloaded = m_device->CreateSound();
    // With nothing loaded there is nothing to clone, and the answer is null.
    EXPECT_FALSE(unloaded->Clone());

    std::shared_ptr<ISoundLow> sound = Loaded("two.wav");
    // Every setting is moved off its default, so that one carried over to the clone would show.
    sound->SetVolume(0.3f);
    sound->SetPitch(1.5f);
    sound->SetPan(-0.5f);
    sound->SetLooped(true);
    std::shared_ptr<ISoundLow> clone = sound->Clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->IsLoaded());
    EXPECT_FLOAT_EQ(clone->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(clone->GetPitch(), 1.0f);
    EXPECT_FLOAT_EQ(clone->GetPan(), 0.0f);
    EXPECT_FALSE(clone->IsLooped());
    // The original runs at pitch 1.5, so its length reads about 2.0 / 1.5 = 1.33 s. The clone has
    // pitch 1 and still reports that same length.
    EXPECT_FLOAT_EQ(clone->GetLength(), sound->GetLength()) << "the length is copied as it stands";

    ASSERT_TRUE(clone->Play(0.0f));
    EXPECT_TRUE(clone->IsPlaying());
    EXPECT_FALSE(sound->IsPlaying());
    // Only the clone plays during this half second. Two sounds sharing one position would read
    // alike below, but they must stand at 0.5 and 0.
    Advance(0.5);
    ASSERT_TRUE(sound->Play(0.0f));
    EXPECT_NEAR(clone->GetPosition(), 0.5f, 0.01f);
    EXPECT_NEAR(sound->GetPosition(), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(ControlerOf(clone)->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(ControlerOf(sound)->GetVolume(), 0.3f);
    clone->Stop();
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(AudioDeviceTest, UnloadedSoundsAndFilesThatDoNotLoadDoNothing) {
    std::shared_ptr<ISoundLow> sound = m_device->CreateSound();
    // One file exists but holds no audio, the other was never written. Both fail the same way and
    // leave the sound unloaded, so that Play and Resume are refused too.
    EXPECT_FALSE(sound->Load("bad.wav"));
    EXPECT_FALSE(sound->Load("missing.wav"));
    EXPECT_FALSE(sound->IsLoaded());
    EXPECT_FALSE(sound->Play(0.0f));
    EXPECT_FALSE(sound->Resume());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetPosition(), 0.0f);

    // A music object streams; both faces reach the same sound.
    std::shared_ptr<IMusicLow> music = m_device->CreateMusic();
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->Load("two.wav"));
    EXPECT_TRUE(music->Play(0.0f));
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioDeviceTest, OneGlobalDeviceUntilReleased) {
    // Even another root and another device type cannot replace the device that is already there.
    auto other = std::make_shared<CLorq>();
    EXPECT_FALSE(CreateAudioDevice(m_install.FileSystem(), other.get(), kAudioDeviceNull));
    EXPECT_EQ(GetAudioDeviceInstance(), m_device) << "the first device stays";

    m_device->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(m_device->GetVolume(), 0.5f);
    EXPECT_FALSE(m_device->IsSuspended());

    // A sound made before the release keeps its controller but loads
    // nothing once the system is gone.
    std::shared_ptr<ISoundLow> kept = Loaded("one.wav");
    std::shared_ptr<ISoundLow> empty = m_device->CreateSound();
    // The test still holds the device object, so it can be questioned after the global one is
    // gone.
    ReleaseAudioDevice();
    EXPECT_FALSE(GetAudioDeviceInstance());
    EXPECT_FALSE(m_device->CreateSound());
    EXPECT_FALSE(m_device->CreateMusic());
    // The 0.5 set above is no longer answered once the device is released.
    EXPECT_FLOAT_EQ(m_device->GetVolume(), 1.0f);
    EXPECT_FALSE(empty->Load("one.wav"));
    EXPECT_FALSE(kept->Clone());
    EXPECT_TRUE(kept->IsLoaded());
    // A second release finds no device and must do nothing.
    ReleaseAudioDevice();

    // Refusals: no file system, no root.
    EXPECT_FALSE(CreateAudioDevice(nullptr, &m_root, kAudioDeviceNull));
    EXPECT_FALSE(CreateAudioDevice(m_install.FileSystem(), nullptr, kAudioDeviceNull));
    // A refused creation must not leave a global device behind.
    EXPECT_FALSE(GetAudioDeviceInstance());

    // The null device: silent objects.
    ASSERT_TRUE(CreateAudioDevice(m_install.FileSystem(), &m_root, kAudioDeviceNull));
    std::shared_ptr<IAudioDevice> null = GetAudioDeviceInstance();
    ASSERT_TRUE(std::dynamic_pointer_cast<CNullDevice>(null));
    EXPECT_FLOAT_EQ(null->GetVolume(), 0.0f);
    std::shared_ptr<ISoundLow> silent = null->CreateSound();
    ASSERT_TRUE(silent);
    // Load and Play report success for any name, so callers that check them carry on, while
    // IsPlaying stays false. Clone gives null even though the sound counts as loaded.
    EXPECT_TRUE(silent->Load("anything"));
    EXPECT_TRUE(silent->Play(0.0f));
    EXPECT_FALSE(silent->IsPlaying());
    EXPECT_TRUE(silent->IsLoaded());
    EXPECT_FLOAT_EQ(silent->GetVolume(), 1.0f);
    EXPECT_FALSE(silent->Clone());
    EXPECT_TRUE(null->CreateMusic());
}

// A device that cannot start leaves no device behind, and nothing else is
// tried.
TEST_F(AudioDeviceTest, ADeviceThatCannotStartLeavesNone) {
    // SetUp has already started a device, and CreateAudioDevice refuses while one exists. Without
    // this release the failure below would prove nothing about the missing window.
    ReleaseAudioDevice();
    m_root.Services().audioDevice.reset();
    m_root.Services().host = nullptr; // no window for the sound device
    EXPECT_FALSE(CreateAudioDevice(m_install.FileSystem(), &m_root, kAudioDeviceSound));
    EXPECT_FALSE(GetAudioDeviceInstance());
    EXPECT_FALSE(GetCurrentAudioSystem());
}

} // namespace AudioDeviceTest
