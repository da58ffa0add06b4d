/*
 * Drives the Direct Sound audio system over a virtual output, which the tests move on by a chosen
 * number of frames and whose mix they compare with the source samples. The fixture starts one
 * system with a window for each test; sounds loaded from it are controllers, through which the
 * tests reach the buffer and the device buffer beneath. The system's worker thread runs beside the
 * test, so a test either ticks the system itself with Update or polls until the worker has done
 * its part. Log messages gather in one global list, which has to be cleared before a test compares
 * it whole. The last tests make the worker fault in a child process and look at the trace files it
 * leaves.
 */
#include "audio/AudioSystem.h"
#include "audio/DSAudioSystem.h"

#include "audio/AudioTestSupport.h"
#include "audio/VorbisTestFiles.h"
#include "core/files/FileSystemTestSupport.h"
#include "shim/ShimTestSupport.h"
#include "shim/dsound/DSound.h"
#include "shim/dsound/SoundTestWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace AudioSystemTest {
using namespace Orvex;

std::vector<std::string> g_messages;
// Keeps the level in front of the text, as in "0 Cooperative level set ... OK", so one comparison
// checks both.
void KeepMessage(int level, const char* message) { g_messages.push_back(std::to_string(level) + " " + message); }

// 16-bit stereo samples that differ from frame to frame (and between the
// two sides), as bytes.
std::string Pattern(uint32_t frames, uint32_t seed = 0) {
    std::string data(static_cast<size_t>(frames) * 4, '\0');
    for (uint32_t i = 0; i < frames; ++i) {
        // The left side climbs by 7 a frame from -30000 and wraps before 30000. The subtraction is
        // unsigned, and the cast brings the wrapped value back into the 16-bit range.
        const int16_t left = static_cast<int16_t>((i * 7 + seed) % 60000 - 30000);
        // Runs from -1 down to -20000 and is never zero, so no frame of the pattern can be taken
        // for silence.
        const int16_t right = static_cast<int16_t>(-(static_cast<int32_t>(i % 20000)) - 1);
        std::memcpy(&data[4 * static_cast<size_t>(i)], &left, 2);
        std::memcpy(&data[4 * static_cast<size_t>(i) + 2], &right, 2);
    }
    return data;
}

// One byte is one frame here, so the byte count sets the length directly: 44100 bytes at 22,050 Hz
// last 2 s. The byte 0x90 lies above 0x80, the middle of 8-bit audio, and so is not silence.
std::string Wav8(uint32_t bytes, uint32_t rate = 22050) {
    return OrvexTest::Riff(OrvexTest::Chunk("fmt ", OrvexTest::FormatPayload(1, 1, rate, 8)) +
                           OrvexTest::Chunk("data", std::string(bytes, '\x90')));
}

// An odd last byte is dropped, as only whole samples are copied.
std::vector<int16_t> AsSamples(const std::string& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A running audio system on the virtual output, with a game window.
class RunningAudio : public ::testing::Test {
protected:
    void SetUp() override {
        Shim::SetSoundOutputKind(Shim::SOUND_OUTPUT_VIRTUAL);
        if (!m_window.Window())
            GTEST_SKIP() << "no offscreen window";
        // The list is emptied and the log directed here before the system exists, so that the
        // messages of Initialize are caught from the first one.
        g_messages.clear();
        SetAudioLogDestination(&KeepMessage);
        m_system = std::dynamic_pointer_cast<cDSAudioSystem>(CreateAudioSystem());
        ASSERT_TRUE(m_system);
        ASSERT_TRUE(m_system->Initialize(m_window.Handle()));
        ASSERT_EQ(GetCurrentAudioSystem(), m_system);
    }
    void TearDown() override {
        // Null after a skipped SetUp. A test may have shut the system down already, so a second
        // Shutdown has to be harmless.
        if (m_system)
            m_system->Shutdown();
        m_system.reset();
        SetAudioLogDestination(nullptr);
        Shim::SetSoundOutputKind(Shim::SOUND_OUTPUT_SDL);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = m_folder / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Null when the controller is of another kind; DeviceBufferOf passes that null on.
    static std::shared_ptr<cSoundBuffer> BufferOf(const std::shared_ptr<ISoundControler>& sound) {
        auto controler = std::dynamic_pointer_cast<cSoundControler>(sound);
        return controler ? controler->GetBuffer() : nullptr;
    }
    static std::shared_ptr<Shim::DirectSoundBuffer> DeviceBufferOf(const std::shared_ptr<ISoundControler>& sound) {
        auto buffer = std::dynamic_pointer_cast<cDSSoundBuffer>(BufferOf(sound));
        return buffer ? buffer->GetDeviceBuffer() : nullptr;
    }
    // Plays the output on in steps of 4096 frames with a worker tick after
    // each (the worker ticks on its own as well), until the sound stopped
    // or the frames are used up; the frames mixed meanwhile.
    std::vector<int16_t> PlayOn(ISoundControler& sound, uint32_t frames, bool untilStopped = true) {
        std::vector<int16_t> mix;
        // Half of a stream's ring is 131072 bytes, or 32768 frames of 16-bit stereo. Steps of 4096
        // give the worker eight ticks in each half, enough to refill one before the output comes
        // round to it. The total is rounded up to whole steps.
        for (uint32_t done = 0; done < frames; done += 4096) {
            m_system->GetDevice()->AdvanceVirtualOutput(4096);
            m_system->Update();
            const std::vector<int16_t> part = m_system->GetDevice()->TakeRecording();
            mix.insert(mix.end(), part.begin(), part.end());
            // Asked only after the recording was taken, so the step in which the sound ended is
            // part of the mix.
            if (untilStopped && !sound.IsPlaying())
                break;
        }
        return mix;
    }

    OrvexTest::TempFolder m_folder;
    OrvexTest::SoundTestWindow m_window;
    std::shared_ptr<cDSAudioSystem> m_system;
};

TEST_F(RunningAudio, InitializesInOrderAndOnlyOnce) {
    EXPECT_EQ(g_messages, (std::vector<std::string>{
                              "0 Initialize of Direct Sound audio system ...", "0 Direct Sound object created ... OK",
                              "0 Cooperative level set ... OK", "0 Working thread created ... OK"}));
    // A second system may be created while the first runs; only its Initialize is refused.
    auto second = CreateAudioSystem();
    EXPECT_FALSE(second->Initialize(m_window.Handle())) << "one system at a time";

    m_system->Shutdown();
    EXPECT_FALSE(GetCurrentAudioSystem());
    EXPECT_FALSE(m_system->LoadSound(Write("a.wav", OrvexTest::PlainWav(Pattern(10))).c_str(), false));
    g_messages.clear();
    // The address of an int is a non-null pointer that is no window. The first system is shut down
    // by now, so the handle is the only reason left to refuse.
    int notAWindow = 0;
    EXPECT_FALSE(second->Initialize(&notAWindow));
    EXPECT_EQ(g_messages, (std::vector<std::string>{"2 Invalid handle passed to 'Initialize' function"}));
}

TEST_F(RunningAudio, RegistersWaveVorbisAndCaffAndRefusesOtherFiles) {
    EXPECT_TRUE(m_system->LoadSound(Write("a.wav", OrvexTest::PlainWav(Pattern(10))).c_str(), false));
    EXPECT_TRUE(m_system->LoadSound(Write("a.ogg", OrvexTest::EncodeVorbis(2, 44100, 2000)).c_str(), false));
    // The two loads above may have logged as well, and the comparison below covers the whole list.
    g_messages.clear();
    const std::string text = Write("a.txt", "not a sound at all, only words");
    EXPECT_FALSE(m_system->LoadSound(text.c_str(), false));
    EXPECT_EQ(g_messages, (std::vector<std::string>{"1 Can't find decoder for file '" + text + "'",
                                                    "1 Can't load audio file '" + text + "'"}));
    EXPECT_FALSE(m_system->LoadSound((m_folder / "missing.wav").c_str(), false));
    EXPECT_FALSE(m_system->LoadSound(nullptr, false));
}

// How a sound is held by its decoded length and whether streaming was asked.
TEST_F(RunningAudio, StaticOrStreamingByLength) {
    // Two limits decide. A sound asked to stream is held whole up to 262144 bytes, and one not
    // asked up to 5242880; one byte more makes it stream. A stream always gets a ring of 262144
    // bytes, while a whole sound gets its own size rounded up to even, so 1001 becomes 1002.
    struct SCase {
        uint32_t bytes;
        bool asked;
        bool streams;
        uint32_t bufferSize;
    } cases[] = {
        {262144, true, false, 262144},    {262145, true, true, 262144},   {262145, false, false, 262146},
        {5242880, false, false, 5242880}, {5242881, false, true, 262144}, {1001, true, false, 1002},
    };
    for (const SCase& c : cases) {
        // The size 262145 appears twice, so the flag goes into the name too.
        const std::string path = Write("size" + std::to_string(c.bytes) + (c.asked ? "s" : "") + ".wav", Wav8(c.bytes));
        auto sound = m_system->LoadSound(path.c_str(), c.asked);
        ASSERT_TRUE(sound) << c.bytes;
        auto buffer = BufferOf(sound);
        EXPECT_EQ(buffer->IsStreaming(), c.streams) << c.bytes;
        EXPECT_EQ(buffer->GetBufferSize(), c.bufferSize) << c.bytes;
        EXPECT_EQ(DeviceBufferOf(sound)->GetSize(), c.bufferSize) << c.bytes;
        // The length stays the true byte count, without the rounding of the buffer.
        EXPECT_EQ(buffer->GetLength(), c.bytes);
    }
}

TEST_F(RunningAudio, PitchPositionsAndConversions) {
    // 2 s at 22,050 Hz, 8-bit mono.
    auto slow = m_system->LoadSound(Write("slow.wav", Wav8(44100)).c_str(), false);
    ASSERT_TRUE(slow);
    EXPECT_FLOAT_EQ(slow->GetLength(), 2.0f);
    // Pitch scales the device's rate: 22,050 Hz times 2 is 44,100 Hz, and the 2 s shrink to 1 s.
    slow->SetPitch(2.0f);
    uint32_t frequency = 0;
    ASSERT_EQ(DeviceBufferOf(slow)->GetFrequency(&frequency), Shim::DS_OK);
    EXPECT_EQ(frequency, 44100u);
    EXPECT_FLOAT_EQ(slow->GetLength(), 1.0f);
    slow->SetPitch(3.0f);
    EXPECT_FLOAT_EQ(slow->GetPitch(), 2.0f) << "clamped";

    // 2 s of 44.1 kHz 16-bit stereo.
    auto sound = m_system->LoadSound(Write("two.wav", OrvexTest::PlainWav(Pattern(88200), 2, 44100)).c_str(), false);
    ASSERT_TRUE(sound);
    // At 176400 bytes a second, 1.5 s is byte 264600. Byte 6 lies inside the second frame and is
    // taken back to that frame's start at 4, since starting off a frame boundary would mix up the
    // two sides. A negative time starts at 0.
    struct SStart {
        float seconds;
        uint32_t byte;
    } starts[] = {{1.5f, 264600}, {0.0f, 0}, {6.0f / 176400.0f, 4}, {-1.0f, 0}};
    for (const SStart& s : starts) {
        ASSERT_TRUE(sound->Play(s.seconds));
        EXPECT_EQ(sound->GetPositionBytes(), s.byte) << s.seconds;
        sound->Stop();
    }
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPositionBytes(), 0u);

    // The volumes fit 1000 times the natural logarithm: ln 0.5 is about -0.693, giving -693, while
    // 0.00001 would give about -11513 and is held at -10000. The pans fit the same rule applied to
    // one minus the value with the sign turned, so 1.0 reaches the limit of 10000.
    struct SConversion {
        float value;
        int32_t volume, pan;
    } conversions[] = {
        {1.0f, 0, 10000},
        {0.5f, -693, 693},
        {0.0f, -10000, 0},
        {0.00001f, -10000, 0},
    };
    for (const SConversion& c : conversions) {
        EXPECT_EQ(VolumeToDirectSound(c.value), c.volume) << c.value;
        EXPECT_EQ(PanToDirectSound(c.value), c.pan) << c.value;
        // The left side must mirror the right exactly.
        EXPECT_EQ(PanToDirectSound(-c.value), -c.pan) << c.value;
    }

    // A tiny volume is silence on the device, not the louder volume kept.
    sound->SetVolume(0.5f);
    sound->SetVolume(0.00001f);
    int32_t volume = 0;
    ASSERT_EQ(DeviceBufferOf(sound)->GetVolume(&volume), Shim::DS_OK);
    EXPECT_EQ(volume, -10000);
}

TEST_F(RunningAudio, StaticSoundMixesAsTheFileAndStops) {
    const std::string data = Pattern(30000, 5);
    auto sound = m_system->LoadSound(Write("s.wav", OrvexTest::PlainWav(data, 2, 44100)).c_str(), false);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->PlayFromStart());
    // The 10000 frames beyond the data let the system notice the end; the surplus is cut off
    // before the comparison.
    std::vector<int16_t> mix = PlayOn(*sound, 40000);
    EXPECT_FALSE(sound->IsPlaying());
    ASSERT_GE(mix.size(), data.size() / 2);
    mix.resize(data.size() / 2);
    EXPECT_EQ(mix, AsSamples(data));
}

// A 300 KB stream that does not loop: every sample once, then silence and
// the end.
TEST_F(RunningAudio, UnloopedStreamPlaysEverySampleOnceThenStops) {
    // More than the 262144 bytes up to which a sound is held whole, so asking for streaming takes
    // effect.
    const std::string data = Pattern(76800, 3); // 307,200 bytes
    auto sound = m_system->LoadSound(Write("long.wav", OrvexTest::PlainWav(data, 2, 44100)).c_str(), true);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(BufferOf(sound)->IsStreaming());
    ASSERT_TRUE(sound->PlayFromStart());
    // A full ring is 65536 frames, so three rings' worth is left after the data for the silence
    // and the stop.
    std::vector<int16_t> mix = PlayOn(*sound, 76800 + 3 * 65536);
    EXPECT_FALSE(sound->IsPlaying()) << "it stops on its own";
    ASSERT_GE(mix.size(), data.size() / 2);
    const std::vector<int16_t> expected = AsSamples(data);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), mix.begin())) << "the data, whole and in order";
    for (size_t i = expected.size(); i < mix.size(); ++i)
        ASSERT_EQ(mix[i], 0) << "nothing after the data but silence, at " << i;
}

// Started inside its last 256 KB, a stream plays to its end and stops,
// whichever half of the ring the end lands in; started at its very end it
// plays nothing stale.
TEST_F(RunningAudio, StreamStartedNearItsEndPlaysToTheEndAndStops) {
    const std::string data = Pattern(150000, 9); // 600,000 bytes
    const std::string path = Write("end.wav", OrvexTest::PlainWav(data, 2, 44100));
    const std::vector<int16_t> all = AsSamples(data);
    // Distances from the end in bytes. They place the end in different parts of the ring; 262144
    // leaves exactly one full ring to play, and 0 leaves nothing at all.
    for (uint32_t fromEnd : {100000u, 200000u, 262144u, 0u}) {
        auto sound = m_system->LoadSound(path.c_str(), true);
        ASSERT_TRUE(sound);
        const uint32_t start = static_cast<uint32_t>(data.size()) - fromEnd;
        // A byte past the start, so that rounding cannot fall a frame short.
        ASSERT_TRUE(sound->Play(static_cast<float>(start + 1) / 176400.0f));
        std::vector<int16_t> mix = PlayOn(*sound, 150000 + 3 * 65536);
        EXPECT_FALSE(sound->IsPlaying()) << fromEnd;
        ASSERT_GE(mix.size(), fromEnd / 2) << fromEnd;
        // Offsets in bytes are halved to count 16-bit samples. With a distance of 0 this compares
        // an empty range, and the loop below then demands silence from the first sample on.
        EXPECT_TRUE(std::equal(all.begin() + start / 2, all.end(), mix.begin())) << fromEnd;
        for (size_t i = fromEnd / 2; i < mix.size(); ++i)
            ASSERT_EQ(mix[i], 0) << fromEnd << " at " << i;
    }
}

// A looped Vorbis stream whose data end inside a half goes on from its
// start without a gap; what is heard is the decoded file, again and again.
TEST_F(RunningAudio, LoopedVorbisStreamContinuesWithoutAGap) {
    const std::string ogg = OrvexTest::EncodeVorbis(2, 44100, 100000);
    ASSERT_FALSE(ogg.empty());
    // The reference is decoded separately from the audio system, so an error in its streaming
    // cannot hide in both.
    const std::vector<int16_t> decoded = AsSamples(OrvexTest::DecodeVorbisPlainly(ogg));
    ASSERT_EQ(decoded.size(), 200000u); // 400,000 bytes: the end falls inside a half
    auto sound = m_system->LoadSound(Write("loop.ogg", ogg).c_str(), true);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(BufferOf(sound)->IsStreaming());
    sound->SetLooped(true);
    ASSERT_TRUE(sound->PlayFromStart());
    // A looped sound does not stop, so the frame count alone ends the run. 250000 frames are two
    // and a half rounds of the 100000 in the file, which crosses the seam twice.
    const std::vector<int16_t> mix = PlayOn(*sound, 250000, false);
    EXPECT_TRUE(sound->IsPlaying());
    ASSERT_GE(mix.size(), 500000u);
    for (size_t i = 0; i < 500000; ++i)
        ASSERT_EQ(mix[i], decoded[i % decoded.size()]) << "at sample " << i;
}

TEST_F(RunningAudio, BufferWhoseLastControllerGoesIsFreedAtTheNextTick) {
    auto sound = m_system->LoadSound(Write("s.wav", OrvexTest::PlainWav(Pattern(44100), 2, 44100)).c_str(), false);
    ASSERT_TRUE(sound);
    auto clone = m_system->CloneSound(sound);
    ASSERT_TRUE(clone);
    ASSERT_TRUE(sound->PlayFromStart());
    // Weak pointers, because a shared one held by the test would itself keep the buffers alive.
    std::weak_ptr<cSoundBuffer> buffer = BufferOf(sound);
    std::weak_ptr<Shim::DirectSoundBuffer> device = DeviceBufferOf(sound);
    m_system->Update();
    EXPECT_FALSE(buffer.expired());
    EXPECT_EQ(m_system->GetActiveBufferCount(), 1u);
    // The clone counts as a second loaded buffer, though only the original is playing.
    EXPECT_EQ(m_system->GetLoadedBufferCount(), 2u);

    // The controller goes while its sound still plays; being active must not keep the buffer
    // alive.
    sound.reset();
    m_system->Update();
    EXPECT_TRUE(buffer.expired());
    EXPECT_TRUE(device.expired()) << "its device buffer is gone, so it is silent";
    EXPECT_EQ(m_system->GetLoadedBufferCount(), 1u);
    m_system->Update();
    EXPECT_EQ(m_system->GetActiveBufferCount(), 0u);
    EXPECT_TRUE(clone->PlayFromStart()) << "the clone keeps the shared samples";
}

// The worker's own passes over a stretch of wall time.
uint64_t WorkerPassesOver(cAudioSystem& system, std::chrono::milliseconds stretch) {
    // Nothing here moves the virtual output, so a sound that is playing stays where it is while
    // the passes are counted.
    const uint64_t before = system.GetWorkerPassCount();
    std::this_thread::sleep_for(stretch);
    return system.GetWorkerPassCount() - before;
}

// Polls until done answers true or the limit passed; done's last answer.
template <class Done>
bool Eventually(Done done, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Past the limit the condition is asked once more, so a test thread that was held up does
        // not miss a change that came in time. The condition may therefore run many times and must
        // not alter what it checks.
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Linux lists one entry per thread in this folder. The count covers the whole process and not just
// the audio system, so it only means something when compared with an earlier one.
size_t ThreadsOfThisProcess() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Nothing playing, the worker sleeps; a stream started wakes it at once and
// keeps it passing every 4 ms, refilling the half the output left, until
// the stream stops.
TEST_F(RunningAudio, WorkerSleepsWithoutWorkAndPassesEvery4MsWhileAStreamPlays) {
    using std::chrono::milliseconds;
    // Gives the worker time to finish what the start left it before counting begins.
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_LE(WorkerPassesOver(*m_system, milliseconds(400)), 1u) << "ticking, it would pass about 100 times";

    // Ten seconds of sound, far more than the test plays, so the stream cannot end by itself.
    const std::string path = Write("stream.wav", OrvexTest::PlainWav(Pattern(441000), 2, 44100));
    auto stream = m_system->LoadSound(path.c_str(), true);
    ASSERT_TRUE(stream);
    const std::shared_ptr<cSoundBuffer> buffer = BufferOf(stream);
    ASSERT_TRUE(buffer->IsStreaming());
    // Read before the start, or the pass that Play causes could already be counted and the wait
    // would miss it.
    const uint64_t beforePlay = m_system->GetWorkerPassCount();
    ASSERT_TRUE(stream->PlayFromStart());
    EXPECT_TRUE(Eventually([&] { return m_system->GetWorkerPassCount() > beforePlay; }, milliseconds(50)))
        << "a start wakes the worker at once";
    const uint64_t passes = WorkerPassesOver(*m_system, milliseconds(400));
    // 400 ms at 4 ms a pass gives at most about 100. The lower bound is much looser, as a busy
    // machine may delay the worker.
    EXPECT_GE(passes, 40u) << "a pass every 4 ms (and its own work)";
    EXPECT_LE(passes, 101u);

    // The worker moves the decode position on its own thread, so it is read under the audio lock.
    // The lock is let go after each reading; held through the wait, it would keep the worker from
    // refilling.
    const auto decoded = [&] {
        ScopedLock hold(GetAudioLock());
        return buffer->GetDecodePosition();
    };
    const uint32_t filled = decoded();
    // 32768 frames of 4 bytes are exactly half the ring, and 64 more carry the output safely over
    // the middle. Only then is the first half free, and its refill moves the decode position on by
    // 131072 bytes.
    m_system->GetDevice()->AdvanceVirtualOutput(32768 + 64); // into the ring's second half
    EXPECT_TRUE(Eventually([&] { return decoded() == filled + 131072; })) << "the worker refilled the first half";

    stream->Stop();
    EXPECT_TRUE(Eventually([&] { return m_system->GetActiveBufferCount() == 0; }));
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_LE(WorkerPassesOver(*m_system, milliseconds(400)), 1u) << "asleep again once the stream stopped";
}

// The other work wakes the sleeping worker too: a sound held whole is
// watched for its end at a relaxed pace, a fade moves at the 4 ms step, a
// buffer whose last controller went is released, and a shutdown ends the
// thread.
TEST_F(RunningAudio, WorkerWakesForWholeSoundsFadesReleasesAndShutdown) {
    using std::chrono::milliseconds;
    // 22050 frames are 88200 bytes, well below the streaming limits, so the sound is held whole
    // and needs no refills.
    auto whole = m_system->LoadSound(Write("whole.wav", OrvexTest::PlainWav(Pattern(22050), 2, 44100)).c_str(), false);
    ASSERT_TRUE(whole);
    ASSERT_FALSE(BufferOf(whole)->IsStreaming());
    ASSERT_TRUE(whole->PlayFromStart());
    const uint64_t watching = WorkerPassesOver(*m_system, milliseconds(400));
    // One pass in about 100 ms makes four in this stretch; the bounds leave a factor of two either
    // way.
    EXPECT_GE(watching, 2u);
    EXPECT_LE(watching, 8u) << "about one pass in 100 ms";
    // Moves the output 64 frames past the last one, so the next look of the worker finds the sound
    // ended.
    m_system->GetDevice()->AdvanceVirtualOutput(22050 + 64);
    EXPECT_TRUE(Eventually([&] { return m_system->GetActiveBufferCount() == 0; })) << "its end noticed";

    m_system->FadeOut(0.2f);
    // The comparison is exact, so the fade has to land on zero and not merely come near it.
    EXPECT_TRUE(Eventually([&] { return m_system->GetFadeFactor() == 0.0f; }));
    EXPECT_EQ(GetGlobalVolumeFactor(), 0.0f);
    // Brings the factor back at once, leaving no fade to keep the worker awake.
    m_system->FadeIn(0.0f);

    whole.reset();
    EXPECT_TRUE(Eventually([&] { return m_system->GetLoadedBufferCount() == 0; })) << "released";
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_LE(WorkerPassesOver(*m_system, milliseconds(200)), 1u);

    // Counted while the worker still runs, so that its end shows as a smaller number.
    const size_t threads = ThreadsOfThisProcess();
    m_system->Shutdown();
    EXPECT_TRUE(Eventually([&] { return ThreadsOfThisProcess() < threads; })) << "the worker ended";
}

// The master fade: the worker's ticks move the factor, the master volume
// stays. A system that is not initialised has no worker: the test ticks.
TEST(AudioSystemFade, FadeOutOverTwoSecondsTakesAbout500Ticks) {
    auto system = std::dynamic_pointer_cast<cAudioSystem>(CreateAudioSystem());
    ASSERT_TRUE(system);
    system->SetVolume(0.8f);
    // The global factor is the master volume times the fade factor; with no fade it equals the
    // volume.
    EXPECT_FLOAT_EQ(GetGlobalVolumeFactor(), 0.8f);
    system->FadeOut(2.0f);
    // Two seconds at 4 ms a tick are 500 ticks. After 495 something must still be heard, and after
    // 505 the factor must be exactly zero; the margin of five on each side allows for rounding.
    for (int tick = 0; tick < 495; ++tick)
        system->Update();
    EXPECT_GT(GetGlobalVolumeFactor(), 0.0f);
    EXPECT_FLOAT_EQ(system->GetVolume(), 0.8f);
    for (int tick = 0; tick < 10; ++tick)
        system->Update();
    EXPECT_EQ(GetGlobalVolumeFactor(), 0.0f);
    EXPECT_EQ(system->GetFadeFactor(), 0.0f);
    EXPECT_FLOAT_EQ(system->GetVolume(), 0.8f);

    system->FadeIn(0.0f);
    EXPECT_FLOAT_EQ(GetGlobalVolumeFactor(), 0.8f) << "at once";
    // The factor is already full, so a fade in must hold it and not start again from silence.
    system->FadeIn(1.0f);
    system->Update();
    EXPECT_FLOAT_EQ(GetGlobalVolumeFactor(), 0.8f) << "already there";
    system->FadeOut(0.0f);
    EXPECT_EQ(GetGlobalVolumeFactor(), 0.0f);
    system->FadeIn(0.0f);
    // Also leaves the global factor at 1 for the tests that run after this one.
    system->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(GetGlobalVolumeFactor(), 1.0f);
}

// A decoder that faults when a refill reads past the start.
class FaultingDecoder final : public IDecoder {
public:
    // The new decoder has not sought yet, so it reads without a fault until it is sent past the
    // start.
    std::shared_ptr<IDecoder> NewInstance() override { return std::make_shared<FaultingDecoder>(); }
    bool Probe(const std::shared_ptr<IAudioFile>& file) override {
        const std::string name = file->GetName();
        // Goes by the name alone. The size check keeps the subtraction from wrapping and refuses a
        // name that is nothing but the ending.
        return name.size() > 6 && name.compare(name.size() - 6, 6, ".fault") == 0;
    }
    bool Open(const std::shared_ptr<IAudioFile>& file) override {
        m_format.formatTag = 1;
        m_format.channels = 2;
        m_format.samplesPerSec = 44100;
        m_format.avgBytesPerSec = 176400;
        m_format.blockAlign = 4;
        m_format.bitsPerSample = 16;
        return true;
    }
    void Close() override {}
    bool Read(void* destination, uint32_t count, uint32_t& delivered) override {
        // The first fill starts at offset 0 and passes on the loading thread. A refill seeks
        // further in, so the signal is raised on the worker, and raise delivers it to the thread
        // that calls it.
        if (m_sought)
            std::raise(SIGSEGV);
        std::memset(destination, 0, count);
        delivered = count;
        m_position += count;
        return true;
    }
    bool Seek(uint32_t offset) override {
        m_position = offset;
        // A seek back to the start does not count, or the first fill could fault already.
        m_sought = offset > 0;
        return true;
    }
    // One megabyte is above the 262144 bytes where asked streaming begins, and four times the
    // ring, so refills are needed.
    uint32_t GetLength() override { return 1u << 20; }
    const SPcmFormat* GetFormat() override { return &m_format; }
    const char* GetName() override { return "Faulting"; }

private:
    SPcmFormat m_format;
    uint32_t m_position = 0;
    bool m_sought = false; // a refill's fresh decoder
};

// In the child of a death test: a stream whose refill faults on the worker.
void FaultOnTheWorker(const std::string& folder) {
    // The trace files are expected in Out below this folder, so it has to become the working
    // folder before anything faults.
    if (chdir(folder.c_str()) != 0)
        std::_Exit(3);
    Shim::SetSoundOutputKind(Shim::SOUND_OUTPUT_VIRTUAL);
    OrvexTest::SoundTestWindow window;
    auto system = std::dynamic_pointer_cast<cDSAudioSystem>(CreateAudioSystem());
    if (!window.Window() || !system->Initialize(window.Handle()))
        std::_Exit(4);
    // Without this no registered decoder would claim the .fault file, and loading would fail.
    system->AddDecoder(std::make_shared<FaultingDecoder>());
    std::ofstream(folder + "/a.fault") << "x";
    auto sound = system->LoadSound((folder + "/a.fault").c_str(), true);
    if (!sound || !sound->PlayFromStart())
        std::_Exit(5);
    // Into the second half: the worker refills the first, and faults.
    system->GetDevice()->AdvanceVirtualOutput(40000);
    // The main thread only waits here for the worker to end the process. If it does not, exit code
    // 6 tells the parent so, as 3, 4 and 5 name the earlier steps; none of them passes for the
    // expected signal.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::_Exit(6);
}

// The death tests run in a fresh process that runs the test again up to
// the dying statement: the folders the parent made reach it by name.
std::string FolderForDeathTests(const char* variable, std::optional<OrvexTest::TempFolder>& own) {
    // In the child the variable is already set, so the optional stays empty and the child does not
    // remove the parent's folder when it ends. In the parent the caller holds the folder, which
    // lasts as long as the test.
    if (const char* inherited = std::getenv(variable))
        return inherited;
    own.emplace();
    setenv(variable, own->Path().c_str(), 1);
    return own->Path();
}

TEST(AudioWorkerCrash, FaultWritesNumberedTraceFiles) {
    // The parent has had threads running, and a plain fork would copy only the calling one. This
    // style starts the program anew instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<OrvexTest::TempFolder> own, ownBare;
    const std::string folder = FolderForDeathTests("ORVEX_AUDIO_CRASH_FOLDER", own);
    const std::string bare = FolderForDeathTests("ORVEX_AUDIO_CRASH_BARE_FOLDER", ownBare);
    // The child runs this line too; an existing folder is no error.
    std::filesystem::create_directories(folder + "/Out");
    // The fault raised is SIGSEGV, but the process has to end by SIGABRT, after the trace is
    // written.
    EXPECT_EXIT(FaultOnTheWorker(folder), testing::KilledBySignal(SIGABRT), "");
    const std::string first = folder + "/Out/AudioCrash000.txt";
    ASSERT_TRUE(std::filesystem::exists(first));
    std::ifstream in(first);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, 2), "\n\n");
    // Two of the line ends are the blank lines at the top, so more than three means at least two
    // frames were written.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 3) << "one line per frame";

    EXPECT_EXIT(FaultOnTheWorker(folder), testing::KilledBySignal(SIGABRT), "");
    // The first trace is still there, so the second crash must take the next number and leave it
    // alone.
    EXPECT_TRUE(std::filesystem::exists(folder + "/Out/AudioCrash001.txt"));

    // Without the folder no trace is written, and the process still ends.
    EXPECT_EXIT(FaultOnTheWorker(bare), testing::KilledBySignal(SIGABRT), "");
    EXPECT_FALSE(std::filesystem::exists(bare + "/Out"));
    // The folders go with this test. A repeated run in the same process would otherwise find their
    // names and use folders that no longer exist.
    unsetenv("ORVEX_AUDIO_CRASH_FOLDER");
    unsetenv("ORVEX_AUDIO_CRASH_BARE_FOLDER");
}

} // namespace AudioSystemTest
