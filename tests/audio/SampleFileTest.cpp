// Sample files through the audio device on the virtual output: combined
// values, fades, forced ends, pausing, the ".caf" variant, copies and the
// debug-log lines.
#include "audio/SampleFile.h"

#include "audio/AudioDeviceTestSupport.h"
#include "audio/CaffTestFiles.h"
#include "audio/ISfxBase.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace SampleFileTest {
using namespace Orvex;
using OrvexTest::WavSeconds;

// Steps of an eighth of a second add up exactly in floats.
constexpr float kStep = 0.125f;

// A mono IMA4 CAF of that many packets of 64 frames at 22,050 Hz (silence).
std::string SilentCaf(uint32_t packets) {
    std::string data;
    // A mono IMA4 packet is 34 bytes: a 2-byte header and 32 bytes holding 64 samples of 4 bits.
    for (uint32_t i = 0; i < packets; ++i)
        data += std::string(34, '\0');
    // The description has to agree with the packets above: 34 bytes and 64 frames each, one
    // channel, and 0 bits per sample because the data is compressed.
    return OrvexTest::Caf(OrvexTest::CafDesc(22050, "ima4", 34, 64, 1, 0) + OrvexTest::CafData(data));
}

// Puts WAV files of known length into the install before the root starts. The tests hold each file
// directly and step it themselves, and they read the result at the sound object, where the
// combined values arrive.
class SampleFileTest : public OrvexTest::VirtualAudioRoot {
protected:
    void SetUp() override {
        VirtualAudioRoot::SetUp();
        // The base setup may have skipped the test, which ends only that function, so this one has
        // to leave as well.
        if (IsSkipped())
            return;
        m_install.Loose("half.wav", WavSeconds(0.5));
        m_install.Loose("one.wav", WavSeconds(1.0));
        m_install.Loose("three.wav", WavSeconds(3.0));
        m_install.Loose("ten.wav", WavSeconds(10.0));
        m_install.Loose("x.wav", WavSeconds(1.0));
        // 172 × 64 / 22,050 is about 0.5 s, half the length of x.wav, so the length alone tells
        // which of the two was loaded. y.wav has no such partner.
        m_install.Loose("x.caf", SilentCaf(172));
        m_install.Loose("y.wav", WavSeconds(1.0));
        ASSERT_TRUE(Start());
    }

    // A file of that name with its data loaded.
    static std::unique_ptr<CSampleFile> Loaded(const std::string& name) {
        auto file = std::make_unique<CSampleFile>();
        file->SetFileName(name);
        file->LoadData();
        // An expectation and not an assertion, because assertions can only be used in functions
        // that return nothing.
        EXPECT_TRUE(file->GetSound() && file->GetSound()->IsLoaded()) << name;
        return file;
    }
    // The volume at the sound, after own, parent and master values are combined; GetOwnVolume
    // gives the file's own part.
    static float VolumeOf(const CSampleFile& file) { return file.GetSound()->GetVolume(); }
};

TEST_F(SampleFileTest, OwnParentAndMasterValuesCombine) {
    std::unique_ptr<CSampleFile> file = Loaded("one.wav");
    file->SetVolume(0.8f);
    file->SetParentVolume(0.5f);
    file->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(VolumeOf(*file), 0.4f) << "0.8 × 0.5; the master factor waits for a play";
    // Clamped to 1, and the change sends the whole product: 1 × 0.5 × 0.5 = 0.25. The master
    // volume set while the file was idle is included from here on.
    file->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(file->GetOwnVolume(), 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(*file), 0.25f);

    file->SetPitch(3.0f);
    EXPECT_FLOAT_EQ(file->GetOwnPitch(), 2.0f);
    file->SetPitch(1.5f);
    file->SetParentPitch(2.0f);
    EXPECT_FLOAT_EQ(file->GetSound()->GetPitch(), 2.0f) << "1.5 × 2 clamped";

    file->SetPan(0.5f);
    // Opposite sides add up: -1 + 0.5 = -0.5.
    file->SetParentPan(-1.0f);
    EXPECT_FLOAT_EQ(file->GetSound()->GetPan(), -0.5f);

    // The master volume reaches the sound while the file plays.
    file->SetVolume(0.8f);
    file->Play();
    // While the file plays no further call is needed: 0.8 × 0.5 × 0.25 = 0.1.
    file->SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(*file), 0.1f);

    // On the same side the own pan covers part of the room the parent leaves: 0.5 + 0.5 × (1 -
    // 0.5) = 0.75, and a parent at 1 leaves none. On opposite sides the two are added: -0.5 + 0.5
    // = 0.
    struct SPan {
        float parent, own, composed;
    } pans[] = {{0.0f, 0.3f, 0.3f},  {0.0f, -0.7f, -0.7f}, {0.5f, 0.5f, 0.75f},
                {-0.5f, 0.5f, 0.0f}, {1.0f, 0.3f, 1.0f},   {-1.0f, 0.5f, -0.5f}};
    for (const SPan& p : pans)
        EXPECT_FLOAT_EQ(ComposePan(p.parent, p.own), p.composed) << p.parent << " with " << p.own;
}

TEST_F(SampleFileTest, FadeInReachesOwnTimesParentTimesMaster) {
    std::unique_ptr<CSampleFile> file = Loaded("three.wav");
    file->SetVolume(0.8f);
    file->SetParentVolume(0.5f);
    file->SetMasterVolume(0.5f);
    file->SetFadeInTime(2.0f);
    file->Play();
    EXPECT_TRUE(file->IsActive());
    // The sound runs from the start of the fade, silent at first, so the fade takes up the first 2
    // s of the file and does not delay it.
    EXPECT_TRUE(file->GetSound()->IsPlaying());
    EXPECT_FLOAT_EQ(VolumeOf(*file), 0.0f);
    Run(*file, 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(*file), 0.1f) << "half way: 0.2 of 0.4, times the master 0.5";
    EXPECT_TRUE(file->IsFading());
    Run(*file, 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(*file), 0.2f) << "0.4 × master";
    EXPECT_FALSE(file->IsFading());
}

TEST_F(SampleFileTest, FadeOutBeforeTheEndStartsOnceAndStopsTheSound) {
    std::unique_ptr<CSampleFile> file = Loaded("three.wav");
    file->SetFadeOutTime(1.0f);
    file->Play();
    // The fade is due at 3 - 1 = 2 s, but only once the position is past that point, not when it
    // is just reached.
    Run(*file, 2.0f);
    EXPECT_FALSE(file->IsFading()) << "the position has not passed 2 s";
    Run(*file, kStep);
    EXPECT_TRUE(file->IsFading());
    // The step that starts the fade already counts towards it: 0.125 of 1 s is gone.
    EXPECT_FLOAT_EQ(VolumeOf(*file), 1.0f - kStep);
    Run(*file, 1.0f - kStep);
    EXPECT_FALSE(file->IsFading());
    EXPECT_FLOAT_EQ(VolumeOf(*file), 0.0f);
    EXPECT_FALSE(file->GetSound()->IsPlaying()) << "stopped at 0";
    EXPECT_TRUE(file->IsActive()) << "reported at the next update";
    // The sound stopped in the update before; the file notices in this one, so code that waits for
    // the end sees it one update later.
    Run(*file, kStep);
    EXPECT_FALSE(file->IsActive());

    // A fade-out longer than the file starts at once, runs once and ends.
    std::unique_ptr<CSampleFile> shorter = Loaded("half.wav");
    shorter->SetFadeOutTime(2.0f);
    shorter->Play();
    // With 2 s of fade in a file of 0.5 s the start point lies before the beginning, so the first
    // update is past it.
    Run(*shorter, kStep);
    EXPECT_TRUE(shorter->IsFading());
    Run(*shorter, 2.0f);
    EXPECT_FALSE(shorter->IsActive());
    EXPECT_FALSE(shorter->IsFading());
    Run(*shorter, 1.0f);
    EXPECT_FALSE(shorter->IsActive()) << "the stopped sound does not start a second fade";
    EXPECT_FALSE(shorter->IsFading());

    // A looped file never fades before its end.
    std::unique_ptr<CSampleFile> looped = Loaded("one.wav");
    looped->SetLooped(true);
    looped->SetFadeOutTime(0.5f);
    looped->Play();
    // Three passes of the file, each of them going beyond the 0.5 s mark where a file played once
    // would begin to fade.
    Run(*looped, 3.0f);
    EXPECT_TRUE(looped->IsActive());
    EXPECT_FALSE(looped->IsFading());
    EXPECT_TRUE(looped->GetSound()->IsPlaying());
    EXPECT_FLOAT_EQ(VolumeOf(*looped), 1.0f);
}

TEST_F(SampleFileTest, ForceEndFadesFromWhereTheVolumeStands) {
    // In the middle of a fade-in to 0.6.
    std::unique_ptr<CSampleFile> rising = Loaded("three.wav");
    rising->SetVolume(0.6f);
    rising->SetFadeInTime(2.0f);
    rising->Play();
    Run(*rising, 1.0f);
    rising->ForceEnd();
    EXPECT_FALSE(rising->IsLooped());
    // An update of no length sends the volume without moving the fade: it begins at 0.3, half way
    // to 0.6, and does not jump to the full value first.
    rising->Update(0.0f);
    EXPECT_FLOAT_EQ(VolumeOf(*rising), 0.3f);
    Run(*rising, 1.0f);
    // Half of the 2 s has gone, so half of 0.3 is left.
    EXPECT_FLOAT_EQ(VolumeOf(*rising), 0.15f) << "over the forced-end time of 2 s";
    Run(*rising, 1.0f);
    EXPECT_FALSE(rising->GetSound()->IsPlaying());
    Run(*rising, kStep);
    EXPECT_FALSE(rising->IsActive());

    // During a fade-out before the end: 0.5 s left, forced end 2 s: the
    // running fade stays.
    std::unique_ptr<CSampleFile> ending = Loaded("three.wav");
    ending->SetFadeOutTime(1.0f);
    ending->Play();
    // Comes to 2.5 s, where the fade that began at 2 s stands at 0.5.
    Run(*ending, 2.0f + kStep + 0.5f - kStep);
    ASSERT_TRUE(ending->IsFading());
    ending->ForceEnd();
    ending->Update(kStep);
    // The old fade loses 0.125 in this step. A new one over 2 s would have lost only 0.5 × 0.125 /
    // 2 and would outlast the sound.
    EXPECT_FLOAT_EQ(VolumeOf(*ending), 0.5f - kStep);

    // 3 s left: a new fade from the current volume over 2 s.
    std::unique_ptr<CSampleFile> longer = Loaded("ten.wav");
    longer->SetFadeOutTime(4.0f);
    longer->Play();
    // The 4 s fade of a 10 s file is due at 6 s, and one more step takes the position past it.
    Run(*longer, 6.0f + kStep);
    ASSERT_TRUE(longer->IsFading());
    // Up to 7 s: one of the four seconds of fade has gone, which leaves 0.75.
    Run(*longer, 1.0f - kStep);
    EXPECT_FLOAT_EQ(VolumeOf(*longer), 0.75f);
    longer->ForceEnd();
    longer->Update(0.5f);
    // A quarter of the 2 s takes a quarter of 0.75. The old fade would have stood at 0.625 by now.
    EXPECT_FLOAT_EQ(VolumeOf(*longer), 0.5625f) << "0.75 falling over 2 s";

    // Paused: stopped at once.
    std::unique_ptr<CSampleFile> paused = Loaded("three.wav");
    paused->Play();
    Run(*paused, 0.5f);
    paused->SetPaused(true);
    EXPECT_TRUE(paused->IsActive());
    // A paused sound does not move on, so there is nothing to fade; the file is inactive at once,
    // without waiting for an update.
    paused->ForceEnd();
    EXPECT_FALSE(paused->IsActive());
    EXPECT_FALSE(paused->GetSound()->IsPlaying());
    EXPECT_FALSE(paused->GetSound()->IsPaused()) << "Stop forgets the paused position";
}

TEST_F(SampleFileTest, PauseKeepsTheFileActiveAndResumesWhereItStood) {
    std::unique_ptr<CSampleFile> file = Loaded("three.wav");
    file->SetPaused(true);
    EXPECT_FALSE(file->IsPaused()) << "not active";
    file->Play();
    Run(*file, 1.0f);
    file->SetPaused(true);
    EXPECT_TRUE(file->IsPaused());
    EXPECT_TRUE(file->GetSound()->IsPaused());
    // Updates go on during the pause. They must not take the silent sound for one that has ended,
    // nor move its position, which is still 1 s after the resume.
    Run(*file, 1.0f);
    EXPECT_TRUE(file->IsActive());
    file->Play();
    EXPECT_TRUE(file->IsPaused()) << "Play does nothing while active";
    file->SetPaused(false);
    EXPECT_TRUE(file->GetSound()->IsPlaying());
    EXPECT_NEAR(file->GetSound()->GetPosition(), 1.0f, 0.01f);
    file->Stop();
    EXPECT_FALSE(file->IsActive());
    EXPECT_FALSE(file->GetSound()->IsPlaying());
}

TEST_F(SampleFileTest, PrefersTheCafVariantWhenTheDataHoldOne) {
    // Whatever follows the dot is replaced, so x.w finds x.caf too. A name without an extension,
    // an empty one, and one with no CAF beside it stay as given.
    struct SCase {
        const char* given;
        const char* chosen;
    } cases[] = {{"x.wav", "x.caf"}, {"y.wav", "y.wav"}, {"x", "x"}, {"x.w", "x.caf"}, {"", ""}};
    for (const SCase& c : cases) {
        CSampleFile file;
        file.SetFileName(c.given);
        // No data has been loaded here: the choice is made when the name is set, and the name is
        // replaced for good.
        EXPECT_EQ(file.GetFileName(), c.chosen) << c.given;
    }
    std::unique_ptr<CSampleFile> file = Loaded("x.wav");
    EXPECT_NEAR(file->GetLength(), 172.0f * 64.0f / 22050.0f, 0.001f) << "the CAF file's length";
    file->Play();
    EXPECT_TRUE(file->GetSound()->IsPlaying());
    std::vector<std::string> names;
    file->CollectFileNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"x.caf"});
}

TEST_F(SampleFileTest, CopiesShareTheLoadedDataOrMakeTheirOwn) {
    std::unique_ptr<CSampleFile> prototype = Loaded("one.wav");
    prototype->SetVolume(0.5f);
    prototype->SetLooped(true);
    prototype->SetFadeInTime(0.25f);
    prototype->SetPlayId(7);
    prototype->SetDepth(2);

    // Sharing gives the copy a sound object of its own over the data already loaded, so the two
    // play independently.
    CSampleFile shared(*prototype, true);
    ASSERT_TRUE(shared.GetSound());
    EXPECT_NE(shared.GetSound(), prototype->GetSound());
    EXPECT_TRUE(shared.GetSound()->IsLoaded()) << "the prototype's data";
    EXPECT_FLOAT_EQ(shared.GetOwnVolume(), 0.5f);
    EXPECT_TRUE(shared.IsLooped());
    EXPECT_FLOAT_EQ(shared.GetFadeInTime(), 0.25f);
    EXPECT_EQ(shared.GetPlayId(), 7);
    EXPECT_EQ(shared.GetDepth(), 2);
    EXPECT_FLOAT_EQ(shared.GetLength(), 1.0f);
    EXPECT_FALSE(shared.IsActive());
    shared.Play();
    EXPECT_TRUE(shared.GetSound()->IsPlaying());
    EXPECT_FALSE(prototype->GetSound()->IsPlaying());

    // Without sharing, the copy takes the settings but starts with an empty sound object and has
    // to load for itself.
    CSampleFile own(*prototype, false);
    ASSERT_TRUE(own.GetSound());
    EXPECT_FALSE(own.GetSound()->IsLoaded()) << "a new sound object";
    own.LoadData();
    EXPECT_TRUE(own.GetSound()->IsLoaded());
    EXPECT_TRUE(own.GetSound()->IsLooped() || !own.GetSound()->IsPlaying());

    // Sharing with a prototype whose data is not loaded leaves no sound.
    CSampleFile unloaded;
    unloaded.SetFileName("one.wav");
    CSampleFile copy(unloaded, true);
    EXPECT_FALSE(copy.GetSound());
    std::vector<std::shared_ptr<ISoundLow>> sounds;
    // The copy has taken over the file name, so it can still load the data by itself when its
    // sounds are asked for.
    copy.CollectSounds(sounds);
    ASSERT_EQ(sounds.size(), 1u) << "collecting loads the data first";
    EXPECT_TRUE(sounds[0] && sounds[0]->IsLoaded());
}

// A name the data does not hold (a disk path outside its folders) is not
// read, even when a file stands there.
TEST_F(SampleFileTest, OnlyFilesTheDataHoldAreRead) {
    const std::string outside = m_install.Root() / "outside.wav";
    // The file really exists, so a failure to load it comes from the name being refused and not
    // from a missing file.
    OrvexTest::WriteWholeFile(outside, WavSeconds(1.0));
    OrvexTest::SoundLogCapture log;
    for (const std::string& name : {outside, std::string("../outside.wav"), std::string("missing.wav")}) {
        // Emptied each round, so the comparison below also shows that a failed load writes exactly
        // one line.
        log.Clear();
        CSampleFile file;
        file.SetFileName(name);
        file.LoadData();
        // A failed load leaves a sound object without data, not a null one.
        ASSERT_TRUE(file.GetSound()) << name;
        EXPECT_FALSE(file.GetSound()->IsLoaded()) << name;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"E:[0,0]  Can't load sample file '" + name + "'"});
    }
    std::unique_ptr<CSampleFile> inside = Loaded("one.wav");
    EXPECT_TRUE(inside->GetSound()->IsLoaded());
}

// Fades that would never end (an endless time in the data) end at once, so
// the file still ends with its sound.
TEST_F(SampleFileTest, EndlessFadesEndAtOnce) {
    const float endless = std::numeric_limits<float>::infinity();
    // Fade-in: full volume from the first update, over when the sound is.
    std::unique_ptr<CSampleFile> rising = Loaded("half.wav");
    rising->SetVolume(0.5f);
    rising->SetFadeInTime(endless);
    rising->Play();
    // Dividing by an endless time would leave the fade at 0 for good and the file silent; instead
    // it counts as finished in the first update.
    rising->Update(kStep);
    EXPECT_FALSE(rising->IsFading());
    EXPECT_FLOAT_EQ(VolumeOf(*rising), 0.5f);
    Run(*rising, 1.0f);
    EXPECT_FALSE(rising->IsActive());

    // Fade-out before the end: the file goes quiet and ends.
    std::unique_ptr<CSampleFile> ending = Loaded("three.wav");
    ending->SetFadeOutTime(endless);
    ending->Play();
    // The start point lies endlessly far before the beginning, so the fade begins and ends in the
    // first step, and the second reports the file as over.
    Run(*ending, 2.0f * kStep);
    EXPECT_FALSE(ending->IsActive());

    // Forced end of a looped file: stopped at the next update.
    std::unique_ptr<CSampleFile> looped = Loaded("one.wav");
    // A looped sound never ends by itself, so a forced end that never finished would leave the
    // file playing for ever.
    looped->SetLooped(true);
    looped->SetForcedEndTime(endless);
    looped->Play();
    Run(*looped, 0.5f);
    looped->ForceEnd();
    Run(*looped, 2.0f * kStep);
    EXPECT_FALSE(looped->GetSound()->IsPlaying());
    EXPECT_FALSE(looped->IsActive());
}

TEST_F(SampleFileTest, LogLinesCarryThePlayIdAndDepth) {
    OrvexTest::SoundLogCapture log;
    CSampleFile file;
    // Set before loading, because the line about the failed load already carries both numbers. The
    // text after the bracket moves in with the depth: two spaces at depth 0, three at depth 1.
    file.SetPlayId(3);
    file.SetDepth(1);
    file.SetFileName("missing.wav");
    file.LoadData();
    file.Play();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "E:[3,1]   Can't load sample file 'missing.wav'",
                               "I:[3,1]   CSampleFile::Play sample='missing.wav' , vol=1.000000 , pitch=1.000000 , "
                               "pan=0.000000",
                           }));
    // The raw text ends its lines with CR and LF, which the split lines do not show.
    EXPECT_EQ(log.Text().substr(log.Text().size() - 2), "\r\n");
    EXPECT_TRUE(file.IsActive()) << "marked playing until the next update";
    file.Update(kStep);
    EXPECT_FALSE(file.IsActive());

    // Without a device there is no sound object: the file never starts.
    log.Clear();
    // The device goes before the next file is made, so that file finds none to get a sound object
    // from.
    ReleaseAudioDevice();
    m_root.Services().audioDevice.reset();
    CSampleFile silent;
    silent.SetFileName("one.wav");
    EXPECT_FALSE(silent.GetSound());
    silent.Play();
    // Unlike the file above, which had a sound object without data and was marked playing, this
    // one has no object at all and stays inactive.
    EXPECT_FALSE(silent.IsActive());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"I:[0,0]  Can't play 'one.wav' - there is no sample loaded"});

    // Without a stream the lines are dropped.
    GetSoundDebugLog().SetStream(nullptr);
    silent.Play();
    // Still the one line from before: the second call wrote nothing, and did not fail for lack of
    // a stream.
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace SampleFileTest
