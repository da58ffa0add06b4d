/*
 * Drives the DirectSound layer through its public calls and checks the sound it mixes, its cursors
 * and its refusals. Most tests use the virtual output, where time stands still until Advance asks
 * for frames and hands back the 16-bit stereo mix, so results can be compared sample by sample.
 * The last two run against the silent and the SDL output and measure real time with wide margins.
 * The output kind is process-wide and has to be set before a device is created, which the guard
 * and the fixture see to. Lengths, offsets and cursors of buffers are in bytes, while Advance
 * counts output frames.
 */
#include "shim/dsound/DSound.h"

#include "core/files/CriticalSection.h"
#include "shim/ShimTestSupport.h"
#include "shim/dsound/SoundTestWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace DSoundTest {
using namespace Orvex::Shim;

// Output kinds are process-wide: every test puts back the default.
class OutputKind {
public:
    explicit OutputKind(ESoundOutput kind) { SetSoundOutputKind(kind); }
    // Goes back to the fixed default, not to the kind that was set before. After a nested guard
    // ends, the process is on SDL even if an outer guard chose another kind.
    ~OutputKind() { SetSoundOutputKind(SOUND_OUTPUT_SDL); }
};

// Fills in a consistent PCM format, deriving the frame size and byte rate: 16-bit stereo at 44100
// Hz has 4 bytes a frame and 176400 a second.
WAVEFORMATEX Pcm(uint16_t bits, uint16_t channels, uint32_t rate) {
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

std::shared_ptr<DirectSoundBuffer> MakeBuffer(DirectSound& device, const WAVEFORMATEX& format, uint32_t bytes,
                                              uint32_t flags = 0x100E0) {
    DSBUFFERDESC description;
    description.dwSize = DSBUFFERDESC::kDescriptionSize;
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = &format;
    std::shared_ptr<DirectSoundBuffer> buffer;
    // A refusal is recorded as a failure but does not end the calling test, which goes on with
    // whatever pointer came back.
    EXPECT_EQ(device.CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    return buffer;
}

// Copies bytes into the buffer under a lock. The range must lie within the buffer, as the layer
// grants one region and does not wrap to the start. A failed ASSERT here leaves this helper and
// not the test that called it.
void Fill(DirectSoundBuffer& buffer, const void* bytes, uint32_t count, uint32_t offset = 0) {
    void* first = nullptr;
    uint32_t firstBytes = 0;
    void* second = nullptr;
    uint32_t secondBytes = 0;
    ASSERT_EQ(buffer.Lock(offset, count, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    ASSERT_EQ(firstBytes, count);
    EXPECT_EQ(second, nullptr);
    std::memcpy(first, bytes, count);
    ASSERT_EQ(buffer.Unlock(first, firstBytes, nullptr, 0), DS_OK);
}

// 16-bit mono samples 100, 200, 300, ...
std::shared_ptr<DirectSoundBuffer> Ramp(DirectSound& device, uint32_t frames, uint32_t rate = 44100) {
    std::vector<int16_t> samples(frames);
    // Frame i holds 100 * (i + 1), so a mixed value tells which frame was read and is never
    // mistaken for silence. This works up to 327 frames; the next value, 32800, no longer fits 16
    // bits.
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(100 * (i + 1));
    auto buffer = MakeBuffer(device, Pcm(16, 1, rate), frames * 2);
    Fill(*buffer, samples.data(), frames * 2);
    return buffer;
}

// The play position in bytes: divide by the frame size to get frames.
uint32_t PlayCursor(DirectSoundBuffer& buffer) {
    uint32_t play = 0;
    EXPECT_EQ(buffer.GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
}

uint32_t Status(DirectSoundBuffer& buffer) {
    uint32_t status = 0;
    EXPECT_EQ(buffer.GetStatus(&status), DS_OK);
    return status;
}

class VirtualSound : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DirectSoundCreate(nullptr, &m_device, nullptr), DS_OK); }
    // Mixes this many frames and returns what was recorded since the last call, as interleaved
    // left and right values: 150 frames give 300 values.
    std::vector<int16_t> Advance(uint32_t frames) {
        EXPECT_TRUE(m_device->AdvanceVirtualOutput(frames));
        return m_device->TakeRecording();
    }

    // Declared before the device on purpose: the virtual kind is in force when SetUp creates the
    // device, and it is put back only after the device pointer is gone.
    OutputKind m_kind{SOUND_OUTPUT_VIRTUAL};
    std::shared_ptr<DirectSound> m_device;
};

TEST(SoundLayer, EntryPointsByName) {
    auto create = reinterpret_cast<DirectSoundCreateProc>(GetSoundProcAddress("DirectSoundCreate"));
    ASSERT_NE(create, nullptr);
    // A name the layer does not offer gives null, like a null name, so callers can test for the
    // entry point.
    EXPECT_EQ(GetSoundProcAddress("DirectSoundCaptureCreate"), nullptr);
    EXPECT_EQ(GetSoundProcAddress(nullptr), nullptr);
    OutputKind kind(SOUND_OUTPUT_VIRTUAL);
    std::shared_ptr<DirectSound> device;
    EXPECT_EQ(create(nullptr, &device, nullptr), DS_OK);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetOutputKind(), SOUND_OUTPUT_VIRTUAL);
}

TEST_F(VirtualSound, LoopingCursorWrapsAndUnloopedBufferStopsAtItsEnd) {
    auto looped = Ramp(*m_device, 100);
    ASSERT_EQ(looped->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 150 frames out of a buffer of 100: one wrap, leaving the cursor at frame 50, byte 100.
    std::vector<int16_t> mix = Advance(150);
    EXPECT_EQ(PlayCursor(*looped), 50u * 2);
    EXPECT_EQ(Status(*looped), static_cast<uint32_t>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    ASSERT_EQ(mix.size(), 300u);
    for (uint32_t i = 0; i < 150; ++i) {
        // After the wrap the ramp starts over, so output frame 100 is 100 again, with no gap or
        // repeated frame at the seam.
        const int16_t expected = static_cast<int16_t>(100 * (i % 100 + 1));
        ASSERT_EQ(mix[2 * i], expected) << i;
        ASSERT_EQ(mix[2 * i + 1], expected) << i; // mono is heard on both sides
    }
    ASSERT_EQ(looped->Stop(), DS_OK);
    // Stop clears the looping flag together with the playing flag.
    EXPECT_EQ(Status(*looped), 0u);
    EXPECT_EQ(PlayCursor(*looped), 50u * 2) << "Stop keeps the cursor";

    auto once = Ramp(*m_device, 100);
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    // Exactly the length of the buffer. The last frame, 10000, must still be heard, and the status
    // must already read stopped without any further mixing.
    mix = Advance(100);
    EXPECT_EQ(Status(*once), 0u) << "stopped right at its end";
    EXPECT_EQ(mix[2 * 99], 100 * 100);
    // Neither buffer plays now, so the output is pure silence; a buffer read past its end would
    // show here.
    mix = Advance(20);
    for (int16_t value : mix)
        ASSERT_EQ(value, 0);
}

TEST_F(VirtualSound, DuplicatesShareSamplesAndPlayIndependently) {
    auto original = Ramp(*m_device, 200);
    ASSERT_EQ(original->SetVolume(-500), DS_OK);
    std::shared_ptr<DirectSoundBuffer> copy;
    ASSERT_EQ(m_device->DuplicateSoundBuffer(original, &copy), DS_OK);
    int32_t volume = 0;
    ASSERT_EQ(copy->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -500) << "a duplicate starts with the original's settings";
    // Both are set back to full volume separately, since after duplication each has settings of
    // its own.
    ASSERT_EQ(original->SetVolume(0), DS_OK);
    ASSERT_EQ(copy->SetVolume(0), DS_OK);

    // The original on the left only, the duplicate 30 frames ahead on the right.
    ASSERT_EQ(original->SetPan(-10000), DS_OK);
    ASSERT_EQ(copy->SetPan(10000), DS_OK);
    // 30 frames of two bytes each.
    ASSERT_EQ(copy->SetCurrentPosition(30 * 2), DS_OK);
    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    std::vector<int16_t> mix = Advance(50);
    for (uint32_t i = 0; i < 50; ++i) {
        ASSERT_EQ(mix[2 * i], 100 * (i + 1)) << i;
        // The duplicate reads frame i + 30, whose value is 100 * (i + 31): 3100 at the start,
        // while the original gives 100.
        ASSERT_EQ(mix[2 * i + 1], 100 * (i + 31)) << i;
    }
    // Written through one, heard through the other; stopping one leaves the other.
    const int16_t marks[2] = {-7, -8};
    // The duplicate began at frame 30 and has played 50, so it reads frame 80 next. The marks
    // written there through the original must be the next thing heard.
    Fill(*original, marks, sizeof(marks), 80 * 2);
    ASSERT_EQ(original->Stop(), DS_OK);
    mix = Advance(2);
    // Zeros on the left because the original is stopped; the marks on the right come from the
    // duplicate.
    EXPECT_EQ(mix, (std::vector<int16_t>{0, -7, 0, -8}));
    EXPECT_EQ(Status(*copy), static_cast<uint32_t>(DSBSTATUS_PLAYING));

    // The samples live as long as a duplicate does.
    original.reset();
    // Back to the first mark, this time with the original buffer released: the value must still be
    // there.
    ASSERT_EQ(copy->SetCurrentPosition(80 * 2), DS_OK);
    mix = Advance(1);
    EXPECT_EQ(mix[1], -7);

    std::shared_ptr<DirectSound> other;
    {
        // A guard of its own for the second device. When the scope ends the process-wide kind is
        // SDL, which no longer matters, as both devices exist by then.
        OutputKind kind(SOUND_OUTPUT_VIRTUAL);
        ASSERT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DS_OK);
    }
    std::shared_ptr<DirectSoundBuffer> foreign;
    // A duplicate shares samples within one device, so a buffer that belongs to another is
    // refused.
    EXPECT_EQ(other->DuplicateSoundBuffer(copy, &foreign), DSERR_INVALIDPARAM) << "another device's buffer";
}

TEST_F(VirtualSound, LockOfOneRegionRefusedPastTheEnd) {
    auto buffer = MakeBuffer(*m_device, Pcm(16, 2, 44100), 400);
    // Bounds of a 400-byte buffer. The last two bytes are granted although a frame has four, so a
    // lock need not cover whole frames. An empty range is refused. 0xFFFFFFFE + 4 wraps to 2 in 32
    // bits, so the bounds check must not rely on that sum.
    struct SCase {
        uint32_t offset, bytes;
        bool granted;
    } cases[] = {
        {0, 400, true},  {398, 2, true}, {399, 2, false},         {400, 1, false},
        {0, 401, false}, {0, 0, false},  {0xFFFFFFFEu, 4, false},
    };
    for (const SCase& c : cases) {
        void* first = nullptr;
        uint32_t firstBytes = 0;
        // The pointers for a second region may be null.
        const HRESULT result = buffer->Lock(c.offset, c.bytes, &first, &firstBytes, nullptr, nullptr, 0);
        EXPECT_EQ(result == DS_OK, c.granted) << c.offset << "+" << c.bytes;
        if (result == DS_OK) {
            // Each granted region is released at once, or the next row would be refused for the
            // open lock and not for its range.
            EXPECT_EQ(buffer->Unlock(first, firstBytes, nullptr, 0), DS_OK);
        }
    }
    // One region at a time.
    void* first = nullptr;
    uint32_t firstBytes = 0;
    ASSERT_EQ(buffer->Lock(0, 8, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
    void* again = nullptr;
    // Refused although bytes 100 to 107 do not overlap the locked ones.
    EXPECT_NE(buffer->Lock(100, 8, &again, &firstBytes, nullptr, nullptr, 0), DS_OK);
    // The size is written out because the refused Lock was handed firstBytes too and may have
    // changed it.
    EXPECT_EQ(buffer->Unlock(first, 8, nullptr, 0), DS_OK);
    EXPECT_NE(buffer->Unlock(first, 8, nullptr, 0), DS_OK) << "nothing is locked any more";
}

TEST_F(VirtualSound, DescriptionsTheLayerRefuses) {
    const WAVEFORMATEX good = Pcm(16, 2, 22050);
    // Each row spoils one thing and keeps the rest valid. The 24-bit and three-channel rows use
    // 1200 bytes, 200 whole frames of 6, so they cannot fail for a broken length; the row with 3
    // bytes is short of a single 4-byte frame.
    struct SCase {
        const char* what;
        uint32_t size, flags, bytes;
        WAVEFORMATEX format;
    } cases[] = {
        {"a wrong record size", 20, 0x100E0, 1000, good},
        {"an unknown flag", 36, 0x100E1, 1000, good},
        {"no whole frame", 36, 0x100E0, 3, good},
        {"24 bits", 36, 0x100E0, 1200, Pcm(24, 2, 22050)},
        {"three channels", 36, 0x100E0, 1200, Pcm(16, 3, 22050)},
        {"a rate of 50", 36, 0x100E0, 1200, Pcm(16, 2, 50)},
        {"not PCM", 36, 0x100E0, 1000,
         [] {
             WAVEFORMATEX f = Pcm(16, 2, 22050);
             f.wFormatTag = 3;
             return f;
         }()},
        {"a wrong frame size", 36, 0x100E0, 1000,
         [] {
             WAVEFORMATEX f = Pcm(16, 2, 22050);
             // 16-bit stereo needs 4 bytes a frame, so 2 contradicts the other fields.
             f.nBlockAlign = 2;
             return f;
         }()},
    };
    for (const SCase& c : cases) {
        DSBUFFERDESC description;
        description.dwSize = c.size;
        description.dwFlags = c.flags;
        description.dwBufferBytes = c.bytes;
        description.lpwfxFormat = &c.format;
        std::shared_ptr<DirectSoundBuffer> buffer;
        EXPECT_NE(m_device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK) << c.what;
        // A refused call must also leave the caller's pointer empty.
        EXPECT_FALSE(buffer) << c.what;
    }
    // 8-bit unsigned stereo and any rate in range are taken.
    auto small = MakeBuffer(*m_device, Pcm(8, 2, 11025), 4);
    ASSERT_TRUE(small);
    // Unsigned 8-bit samples are centred on 128 and scaled by 256: 0xC0 is 192 and gives 16384,
    // 0x40 is 64 and gives -16384.
    const uint8_t bytes[4] = {0xC0, 0x40, 0xC0, 0x40};
    Fill(*small, bytes, 4);
    // Raises the buffer from 11025 Hz to the output rate, so each output frame takes one stored
    // frame.
    ASSERT_EQ(small->SetFrequency(44100), DS_OK);
    ASSERT_EQ(small->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Three frames from a loop of two, so the wrap is covered as well.
    EXPECT_EQ(Advance(3), (std::vector<int16_t>{16384, -16384, 16384, -16384, 16384, -16384}));
}

// Volume, pan and frequency against a steady 16-bit mono level of 10000.
TEST_F(VirtualSound, VolumePanAndFrequencyTable) {
    // Gains follow exp(value / 1000): -693 gives exp(-0.693), about 0.5. A positive pan lowers the
    // left side and a negative one the right, while the other side stays at full level.
    struct SCase {
        const char* what;
        int32_t volume, pan;
        uint32_t frequency;
        int16_t left, right;
        // 100 output frames consume 100 * frequency / 44100 stored frames of two bytes: at 88200
        // Hz that is 200 frames, or 400 bytes.
        uint32_t cursorAfter100; // bytes
    } cases[] = {
        {"full", 0, 0, 44100, 10000, 10000, 200},
        {"-693 halves", -693, 0, 44100, 5000, 5000, 200},
        {"-10000 is silence", -10000, 0, 44100, 0, 0, 200},
        {"pan 10000 silences the left", 0, 10000, 44100, 0, 10000, 200},
        {"pan -693 halves the right", 0, -693, 44100, 10000, 5000, 200},
        {"double frequency consumes twice as fast", 0, 0, 88200, 10000, 10000, 400},
        {"half frequency", 0, 0, 22050, 10000, 10000, 100},
    };
    // A constant level makes interpolation irrelevant, so only the gains show. The 1000 frames
    // outlast the 200 that the fastest row consumes.
    std::vector<int16_t> level(1000, 10000);
    for (const SCase& c : cases) {
        // A new buffer for each row. The one before is released while still playing, and the
        // levels below hold only if it drops out of the mix.
        auto buffer = MakeBuffer(*m_device, Pcm(16, 1, 44100), 2000);
        Fill(*buffer, level.data(), 2000);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK) << c.what;
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK) << c.what;
        ASSERT_EQ(buffer->SetFrequency(c.frequency), DS_OK) << c.what;
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const std::vector<int16_t> mix = Advance(100);
        // Read in the middle of the run, with a tolerance of 1 for rounding: 10000 * exp(-0.693)
        // is about 5000.7.
        EXPECT_NEAR(mix[2 * 50], c.left, 1) << c.what;
        EXPECT_NEAR(mix[2 * 50 + 1], c.right, 1) << c.what;
        EXPECT_EQ(PlayCursor(*buffer), c.cursorAfter100) << c.what;
    }

    // Out-of-range values are refused and the previous value stays.
    auto buffer = MakeBuffer(*m_device, Pcm(16, 1, 44100), 2000);
    ASSERT_EQ(buffer->SetVolume(-693), DS_OK);
    // The calls run in order while the table is being built, all on the one buffer, so the getters
    // below see what is left after all six refusals. A position equal to the length is refused
    // because it lies one past the last byte.
    struct SRefused {
        const char* what;
        HRESULT result;
    } refused[] = {
        {"volume -10001", buffer->SetVolume(-10001)},
        {"volume 1", buffer->SetVolume(1)},
        {"pan 10001", buffer->SetPan(10001)},
        {"frequency 99", buffer->SetFrequency(99)},
        {"frequency 200001", buffer->SetFrequency(200001)},
        {"position at the end", buffer->SetCurrentPosition(2000)},
    };
    for (const SRefused& r : refused)
        EXPECT_EQ(r.result, DSERR_INVALIDPARAM) << r.what;
    int32_t volume = 0;
    uint32_t frequency = 0;
    ASSERT_EQ(buffer->GetVolume(&volume), DS_OK);
    ASSERT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    // The volume set before the refusals and the frequency taken from the format are both
    // unchanged.
    EXPECT_EQ(volume, -693);
    EXPECT_EQ(frequency, 44100u);
}

TEST_F(VirtualSound, InterpolatesBetweenFramesAtOtherRates) {
    // At 22050 Hz each output frame advances half a stored frame, so four samples fill eight
    // output frames with midpoints in between.
    const int16_t samples[4] = {0, 1000, 2000, 3000};
    auto buffer = MakeBuffer(*m_device, Pcm(16, 1, 22050), 8);
    Fill(*buffer, samples, 8);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> mix = Advance(8);
    // The last value repeats: at position 3.5 there is no next frame in a buffer that does not
    // loop, so the last sample is held and not blended towards zero.
    const int16_t expected[8] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mix[2 * i], expected[i]) << i;
    // The position reaches 4.0 after the eighth frame, which ends the buffer.
    EXPECT_EQ(Status(*buffer), 0u);
}

TEST_F(VirtualSound, ClipsTheSumToSixteenBits) {
    std::vector<int16_t> loud(64, 30000);
    auto a = MakeBuffer(*m_device, Pcm(16, 1, 44100), 128);
    auto b = MakeBuffer(*m_device, Pcm(16, 1, 44100), 128);
    Fill(*a, loud.data(), 128);
    // Reuses the vector for the second buffer, which is possible only because the first was filled
    // before this.
    for (int16_t& s : loud)
        s = -30000;
    Fill(*b, loud.data(), 128);
    ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
    // Set while the buffer plays, and before it is duplicated, so that a2 takes over the same pan.
    ASSERT_EQ(a->SetPan(10000), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    std::shared_ptr<DirectSoundBuffer> a2;
    ASSERT_EQ(m_device->DuplicateSoundBuffer(a, &a2), DS_OK);
    ASSERT_EQ(a2->Play(0, 0, 0), DS_OK);
    std::shared_ptr<DirectSoundBuffer> b2;
    ASSERT_EQ(m_device->DuplicateSoundBuffer(b, &b2), DS_OK);
    ASSERT_EQ(b2->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> mix = Advance(1);
    // Left: the two quiet ones (a's left side is silenced in both), clipped;
    // right: the four cancel out.
    EXPECT_EQ(mix[0], -32768);
    // The sum must be clipped once, at the end. Clipping after each buffer would turn 30000 +
    // 30000 into 32767 and leave -27233 after the two negative ones.
    EXPECT_EQ(mix[1], 0);
    ASSERT_EQ(b2->Stop(), DS_OK);
    ASSERT_EQ(b->Stop(), DS_OK);
    // With both negative buffers stopped, the right side holds 60000 and hits the upper limit.
    const std::vector<int16_t> loudMix = Advance(1);
    EXPECT_EQ(loudMix[1], 32767) << "30000 + 30000 clipped";
}

// The mixer's vector paths (groups of frames read from one window of the
// buffer, chosen by the step and by how near the end they are) against a
// plain reading of linear interpolation, over many frames handed out in
// uneven pieces, across loop ends and a stop at the end.
TEST_F(VirtualSound, MixMatchesPlainInterpolationAtEveryRateAndFormat) {
    struct SCase {
        uint16_t bits;
        uint16_t channels;
        uint32_t frames;
        uint32_t frequency;
        bool looping;
    };
    // The rates cover steps below, at and above one frame, including exact ratios such as 22050
    // and 88200. The buffers of 5 and 12 frames loop many times. The one at 61000 Hz does not loop
    // and ends after 1085 of the 2043 output frames.
    const SCase cases[] = {
        {16, 2, 1000, 19845, true},  {16, 1, 1000, 19845, true},  {16, 2, 1000, 44100, true},
        {16, 1, 1000, 44100, true},  {16, 2, 1000, 52800, true},  {16, 1, 1000, 52800, true},
        {16, 2, 1000, 80000, true},  {16, 1, 1000, 80000, true},  {16, 2, 1000, 88200, true},
        {16, 1, 1000, 88200, true},  {16, 2, 1000, 200000, true}, {16, 1, 999, 200000, true},
        {16, 2, 5, 30000, true},     {16, 1, 12, 47000, true},    {16, 2, 12, 47000, true},
        {16, 2, 1500, 61000, false}, {16, 1, 1500, 23000, false}, {8, 2, 1000, 52800, true},
        {8, 1, 700, 30000, true},    {16, 2, 1000, 22050, true},  {16, 1, 1000, 22050, true},
        {16, 2, 1000, 33075, true},  {16, 1, 900, 11025, false},
    };
    // 2043 frames in all. Uneven pieces make the mixer carry its exact position, fraction
    // included, from one call to the next.
    const uint32_t pieces[] = {1, 7, 333, 600, 1100, 2};
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const SCase& c : cases) {
        const std::string what = std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels, " +
                                 std::to_string(c.frames) + " frames at " + std::to_string(c.frequency) + " Hz";
        const uint32_t values = c.frames * c.channels;
        std::vector<double> samples(values);
        std::vector<uint8_t> bytes(values * c.bits / 8);
        for (uint32_t i = 0; i < values; ++i) {
            if (c.bits == 16) {
                // Values from -8000 to 7999, well inside 16 bits, so clipping plays no part in the
                // comparison.
                const auto v = static_cast<int16_t>(static_cast<int32_t>(random() % 16000) - 8000);
                std::memcpy(bytes.data() + 2 * i, &v, 2);
                samples[i] = v;
            } else {
                bytes[i] = static_cast<uint8_t>(random());
                // The expected value uses the same centring and scaling that 8-bit samples get in
                // the mix: 0 is -32768 and 255 is 32512.
                samples[i] = (static_cast<double>(bytes[i]) - 128.0) * 256.0;
            }
        }
        auto buffer = MakeBuffer(*m_device, Pcm(c.bits, c.channels, 44100), static_cast<uint32_t>(bytes.size()));
        Fill(*buffer, bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_EQ(buffer->SetVolume(-300), DS_OK);
        // Together with the volume this gives gains of about 0.74 on the left and 0.22 on the
        // right, so swapped sides are noticed.
        ASSERT_EQ(buffer->SetPan(-1200), DS_OK);
        ASSERT_EQ(buffer->SetFrequency(c.frequency), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, c.looping ? DSBPLAY_LOOPING : 0), DS_OK);
        std::vector<int16_t> mix;
        for (uint32_t piece : pieces) {
            const std::vector<int16_t> part = Advance(piece);
            mix.insert(mix.end(), part.begin(), part.end());
        }
        // Released once its sound is recorded; a looping buffer that went on playing would be
        // heard in the next case.
        buffer.reset();

        const double gainLeft = std::exp(-0.3);
        const double gainRight = std::exp(-0.3) * std::exp(-1.2);
        // Positions are fixed point, with the frame in the upper 32 bits and the fraction in the
        // lower.
        const uint64_t end = static_cast<uint64_t>(c.frames) << 32;
        // Stored frames per output frame, rounded down: 22050 Hz gives 0x80000000, exactly half a
        // frame, and 88200 Hz gives 2 << 32.
        const uint64_t step = (static_cast<uint64_t>(c.frequency) << 32) / 44100;
        uint64_t pos = 0;
        bool playing = true;
        int wrong = 0;
        for (size_t j = 0; j < mix.size() / 2; ++j) {
            // Passing the end stops a plain buffer for good. A looping one keeps the part beyond
            // the end: position 5.2 in five frames goes on at 0.2. Starting again at 0 would shift
            // everything after the seam.
            if (playing && pos >= end) {
                playing = c.looping;
                pos %= end;
            }
            double left = 0.0;
            double right = 0.0;
            if (playing) {
                const uint32_t i = static_cast<uint32_t>(pos >> 32);
                // The partner of the last frame is frame 0 in a loop, and otherwise the frame
                // itself, which holds the last value.
                const uint32_t next = i + 1 < c.frames ? i + 1 : (c.looping ? 0 : i);
                // The cast drops the frame number, and dividing by 2 to the 32nd turns the rest
                // into a fraction from 0 up to, but not including, 1.
                const double f = static_cast<double>(static_cast<uint32_t>(pos)) / 4294967296.0;
                const auto at = [&](uint32_t frame, uint32_t side) {
                    // Mono has one value per frame, which serves both sides.
                    return samples[static_cast<size_t>(frame) * c.channels + (c.channels == 2 ? side : 0)];
                };
                left = (at(i, 0) + (at(next, 0) - at(i, 0)) * f) * gainLeft;
                right = (at(i, 1) + (at(next, 1) - at(i, 1)) * f) * gainRight;
                pos += step;
            }
            // One step of difference is allowed for rounding. Each mismatch is counted, but only
            // the first three of a case are printed, so a broken path does not flood the log.
            if ((std::abs(mix[2 * j] - left) > 1.0 || std::abs(mix[2 * j + 1] - right) > 1.0) && wrong++ < 3)
                ADD_FAILURE() << what << ": frame " << j << " is " << mix[2 * j] << ", " << mix[2 * j + 1]
                              << " instead of " << left << ", " << right;
        }
        EXPECT_EQ(wrong, 0) << what;
    }
}

TEST_F(VirtualSound, InactiveWindowSilencesTheMixUntilItIsActiveAgain) {
    OrvexTest::SoundTestWindow window;
    // Without a window there is no focus to change, so the test is skipped and not failed.
    if (!window.Window())
        GTEST_SKIP() << "no offscreen window";
    EXPECT_EQ(m_device->SetCooperativeLevel(window.Handle(), DSSCL_PRIORITY), DS_OK);
    // A pointer that is not null but does not point to a window must be refused too. Neither
    // refusal may replace the window set above, since the rest of the test depends on it.
    int notAWindow = 0;
    EXPECT_EQ(m_device->SetCooperativeLevel(&notAWindow, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);

    std::vector<int16_t> level(1000, 8000);
    auto ours = MakeBuffer(*m_device, Pcm(16, 1, 44100), 2000);
    Fill(*ours, level.data(), 2000);
    auto global = MakeBuffer(*m_device, Pcm(16, 1, 44100), 2000, 0x100E0 | DSBCAPS_GLOBALFOCUS);
    Fill(*global, level.data(), 2000);
    // With one buffer on each side, a single output frame shows which of the two is heard.
    ASSERT_EQ(global->SetPan(-10000), DS_OK); // heard on the left only
    ASSERT_EQ(ours->SetPan(10000), DS_OK);    // heard on the right only
    ASSERT_EQ(ours->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(global->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    EXPECT_EQ(Advance(1), (std::vector<int16_t>{8000, 8000}));
    window.SetFocus(false);
    // Makes sure the change of focus has taken effect before the mix is judged by it.
    EXPECT_FALSE(IsWindowActive(window.Window()));
    // The last of 20 values, the right side of the tenth frame.
    EXPECT_EQ(Advance(10)[19], 0) << "our buffer is silent while the window is inactive";
    // One frame before the window lost focus and ten after it: an inactive window mutes the buffer
    // but does not pause it.
    EXPECT_EQ(PlayCursor(*ours), 11u * 2) << "its cursor moves on";
    EXPECT_EQ(Advance(1), (std::vector<int16_t>{8000, 0})) << "a global-focus buffer is still heard";
    window.SetFocus(true);
    // The first frame after the focus returns is at full level again.
    EXPECT_EQ(Advance(1), (std::vector<int16_t>{8000, 8000}));
}

TEST(SoundOutputs, SilentOutputMovesTheCursorsInRealTime) {
    OutputKind kind(SOUND_OUTPUT_SILENT);
    std::shared_ptr<DirectSound> device;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(device->GetOutputKind(), SOUND_OUTPUT_SILENT);
    // Only a virtual device can be advanced by hand; here the clock does it.
    EXPECT_FALSE(device->AdvanceVirtualOutput(10));
    // One second of sound, so the cursor does not wrap during a sleep of 100 ms.
    auto buffer = MakeBuffer(*device, Pcm(16, 2, 44100), 44100 * 4);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint32_t cursor = PlayCursor(*buffer);
    // Measured after the cursor was read, so it covers at least the time the cursor had to move
    // and can serve as an upper bound even when the sleep runs long.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 4 * 441 bytes are 10 ms of sound, so the cursor must have covered at least 90 ms, 15876
    // bytes.
    EXPECT_GE(cursor, 44100u * 4 / 10 - 4 * 441);
    EXPECT_LE(cursor, static_cast<uint32_t>(seconds * 44100 * 4) + 4 * 441);

    // A short sound that does not loop ends on its own.
    auto once = MakeBuffer(*device, Pcm(16, 1, 44100), 441 * 2);
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    // Three times the 10 ms that 441 frames last. Nothing but the status is asked for afterwards,
    // so the end must be noticed without other calls.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Status(*once), 0u);
}

// The output thread never waits on a lock of the engine: with a lock that
// stands for the engine's audio lock held for 200 ms, SDL's output goes on
// pulling and the play cursor moves.
TEST(SoundOutputs, SdlOutputKeepsPullingWhileTheEnginesLockIsHeld) {
    OrvexTest::EnvGuard env;
    // Has to be set before the device is created, since SDL picks its driver when audio starts.
    env.Set("SDL_AUDIODRIVER", "dummy");
    OutputKind kind(SOUND_OUTPUT_SDL);
    std::shared_ptr<DirectSound> device;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    // The device may end up on another kind of output, which would make the measurement
    // meaningless.
    if (device->GetOutputKind() != SOUND_OUTPUT_SDL)
        GTEST_SKIP() << "SDL's dummy audio driver did not start";
    // Two seconds of sound, so the cursor cannot wrap within 200 ms; a wrap would make the
    // unsigned difference below meaningless.
    auto buffer = MakeBuffer(*device, Pcm(16, 2, 44100), 44100 * 4 * 2);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    Orvex::CriticalSection audioLock;
    uint32_t before = 0;
    uint32_t after = 0;
    std::thread worker;
    {
        Orvex::ScopedLock hold(audioLock);
        // Another thread of the engine waits on the lock all the while.
        worker = std::thread([&] { Orvex::ScopedLock waits(audioLock); });
        // Both readings are taken inside the scope, so the difference covers just the time the
        // lock was held.
        before = PlayCursor(*buffer);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        after = PlayCursor(*buffer);
    }
    // After the scope, because the worker can finish only once the lock is released; joining
    // inside would wait forever.
    worker.join();
    // 8820 bytes are 50 ms at 176400 bytes a second. The margin against 200 ms allows for a driver
    // that pulls in blocks and starts late.
    EXPECT_GT(after - before, 44100u * 4 / 20) << "at least 50 ms of sound went by";
    // Lets go of the device while the buffer is still held; without this line the buffer, declared
    // later, would be released first.
    device.reset();
}

} // namespace DSoundTest
