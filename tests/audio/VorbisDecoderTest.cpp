// The Ogg Vorbis decoder over both file kinds, against vorbisfile's own
// decoding of the same bytes.
#include "AudioTestSupport.h"
#include "VorbisTestFiles.h"

#include "audio/VorbisDecoder.h"
#include "audio/WaveDecoder.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Orvex;
using namespace OrvexTest;

namespace {

// One encoded file opened through the engine (a package entry) and as a
// plain file, with the reference PCM.
struct VorbisFiles {
    // Declared first and so destroyed last: the open files below are released before the
    // installation they came from.
    AudioInstall install;
    // The order matters: members are initialised as declared, and pcm is decoded from ogg.
    std::string ogg, pcm;
    std::shared_ptr<IAudioFile> engine, plain;

    // After a failed encoding or mount both files stay null, so a test has to assert on the ones
    // it uses.
    VorbisFiles(int channels, long rate, uint32_t frames)
        : ogg(EncodeVorbis(channels, rate, frames)), pcm(DecodeVorbisPlainly(ogg)) {
        install.Packed("music.ogg", ogg);
        install.Loose("plain.ogg", ogg);
        if (ogg.empty() || !install.Mount())
            return;
        engine = CAudio2FileSystem(install.FileSystem()).Open("music.ogg");
        plain = cAudioFileSystem().Open(install.DiskPath("plain.ogg"));
    }
};

// Reads in pieces until Read refuses, and adds only the bytes delivered, those of the refused read
// included. lastReadFailed tells a proper end from running into the guard, which stops a decoder
// that keeps succeeding without reaching its end.
std::string ReadAllPcm(IDecoder& decoder, uint32_t piece, bool& lastReadFailed) {
    std::string out, buffer(piece, '\0');
    uint32_t delivered = 0;
    lastReadFailed = false;
    for (int guard = 0; guard < 100000; ++guard) {
        if (!decoder.Read(buffer.data(), piece, delivered)) {
            lastReadFailed = true;
            out.append(buffer.data(), delivered);
            break;
        }
        out.append(buffer.data(), delivered);
    }
    return out;
}

} // namespace

TEST(VorbisDecoder, AMonoFileReportsSixteenBitFramesOfTwoBytes) {
    VorbisFiles files(1, 22050, 22050);
    ASSERT_TRUE(files.engine);
    cVorbisDecoder decoder;
    ASSERT_TRUE(decoder.Open(files.engine));
    EXPECT_STREQ(decoder.GetName(), "OGG Vorbis Decoder");
    // One channel of 16 bits makes a frame of 2 bytes, so 22050 frames a second are 44100 bytes a
    // second.
    const SPcmFormat expected{1, 1, 22050, 44100, 2, 16, 20};
    EXPECT_EQ(*decoder.GetFormat(), expected);
    EXPECT_EQ(decoder.GetStreamInfo().channels, 1);
    EXPECT_EQ(decoder.GetStreamInfo().rate, 22050);
    EXPECT_EQ(decoder.GetLength(), files.pcm.size());
    // The length counts bytes, not frames: 22050 frames of 2 bytes are 44100.
    EXPECT_EQ(decoder.GetLength(), 22050u * 2);
}

TEST(VorbisDecoder, DecodesByteForByteAsVorbisfileThroughBothFileKinds) {
    // The 777 extra frames keep the length from being a multiple of the read size. 44877 frames of
    // 4 bytes are 179508 bytes, so 17 reads come back full, the 18th brings 9508 and the 19th
    // fails.
    VorbisFiles files(2, 44100, 44100 + 777);
    ASSERT_TRUE(files.engine && files.plain);
    ASSERT_NE(files.pcm, "<failed>");
    for (const auto& file : {files.engine, files.plain}) {
        cVorbisDecoder decoder;
        ASSERT_TRUE(decoder.Open(file));
        EXPECT_EQ(decoder.GetLength(), files.pcm.size());
        bool lastFailed = false;
        // Reads of 10,000 bytes: the last one reaches the end with fewer and
        // still succeeds; only the read after it fails.
        const std::string pcm = ReadAllPcm(decoder, 10000, lastFailed);
        EXPECT_TRUE(lastFailed);
        // Compared inside EXPECT_TRUE, so a failure prints the two sizes and not the binary data.
        EXPECT_TRUE(pcm == files.pcm) << pcm.size() << " bytes against " << files.pcm.size();
    }
}

TEST(VorbisDecoder, SeekThenReadGivesTheBytesOfReadingThrough) {
    VorbisFiles files(2, 44100, 30000);
    ASSERT_TRUE(files.engine);
    const uint32_t length = static_cast<uint32_t>(files.pcm.size());
    // Offsets inside a frame go to the start of that frame.
    struct Case {
        // Stereo frames take 4 bytes, so 40002 falls two bytes into the frame at 40000, and 77777
        // one byte into the frame at 77776.
        uint32_t offset, frameStart;
    };
    for (const Case c :
         {Case{0, 0}, Case{4, 4}, Case{40002, 40000}, Case{77777, 77776}, Case{length - 8, length - 8}}) {
        SCOPED_TRACE(c.offset);
        // A fresh instance per read, as the streaming refill does.
        cVorbisDecoder decoder;
        // The cases share one file object, and the decoder before may have left it anywhere, so it
        // is rewound before it is opened again.
        files.engine->SeekAbsolute(0);
        ASSERT_TRUE(decoder.Open(files.engine));
        ASSERT_TRUE(decoder.Seek(c.offset));
        std::string buffer(4096, '\0');
        uint32_t delivered = 0;
        EXPECT_TRUE(decoder.Read(buffer.data(), 4096, delivered));
        // Near the end less is left than asked for: at length - 8 only 8 bytes come, and Read
        // still succeeds.
        const size_t expected = std::min<size_t>(4096, length - c.frameStart);
        ASSERT_EQ(delivered, expected);
        EXPECT_TRUE(buffer.substr(0, delivered) == files.pcm.substr(c.frameStart, delivered));
    }
}

TEST(VorbisDecoder, ProbesLeaveTheFileInPlaceAndEachDecoderTakesOnlyItsOwnFiles) {
    VorbisFiles files(1, 8000, 8000);
    AudioInstall wavInstall;
    wavInstall.Loose("a.wav", PlainWav(PatternBytes(64, 1)));
    wavInstall.Loose("noise.ogg", "OggS" + PatternBytes(5000, 2));
    // A Vorbis stream begins with three header packets, and 60 bytes cannot hold them all,
    // although the beginning is genuine.
    wavInstall.Loose("cut.ogg", files.ogg.substr(0, 60));
    ASSERT_TRUE(wavInstall.Mount());
    CAudio2FileSystem engine(wavInstall.FileSystem());
    std::shared_ptr<IAudioFile> wav = engine.Open("a.wav");
    std::shared_ptr<IAudioFile> noise = engine.Open("noise.ogg");
    std::shared_ptr<IAudioFile> cut = engine.Open("cut.ogg");
    ASSERT_TRUE(files.engine && wav && noise && cut);

    cVorbisDecoder vorbis;
    cWaveDecoder wave;
    struct Case {
        const char* what;
        std::shared_ptr<IAudioFile> file;
        bool vorbisTakes, waveTakes;
    };
    for (const Case& c : {Case{"vorbis", files.engine, true, false}, Case{"wav", wav, false, true},
                          Case{"noise after an Ogg mark", noise, false, false},
                          Case{"vorbis cut inside its headers", cut, false, false}}) {
        SCOPED_TRACE(c.what);
        // Position 3 is not the start, so a probe that rewinds to 0 instead of restoring the old
        // position is caught. The answers do not count here; they are checked from 0 below.
        c.file->SeekAbsolute(3);
        vorbis.Probe(c.file);
        EXPECT_EQ(c.file->Tell(), 3);
        wave.Probe(c.file);
        EXPECT_EQ(c.file->Tell(), 3);
        c.file->SeekAbsolute(0);
        EXPECT_EQ(vorbis.Probe(c.file), c.vorbisTakes);
        EXPECT_EQ(c.file->Tell(), 0);
        EXPECT_EQ(wave.Probe(c.file), c.waveTakes);
        EXPECT_EQ(c.file->Tell(), 0);
        // Starts after the probes, so only lines written by Open are counted.
        ScopedLogCapture log;
        cVorbisDecoder opened;
        EXPECT_EQ(opened.Open(c.file), c.vorbisTakes);
        EXPECT_EQ(log.Count(), c.vorbisTakes ? 0 : 1) << "a refusal says why";
    }
}

TEST(VorbisDecoder, ClosedAndUnopenedDecodersRefuseEverything) {
    VorbisFiles files(1, 8000, 4000);
    ASSERT_TRUE(files.engine);
    cVorbisDecoder decoder;
    std::string buffer(16, '\0');
    // Starts at 3, so the 0 below shows that a refused Read still writes the count.
    uint32_t delivered = 3;
    EXPECT_FALSE(decoder.Read(buffer.data(), 16, delivered));
    EXPECT_EQ(delivered, 0u);
    EXPECT_FALSE(decoder.Seek(0));
    ASSERT_TRUE(decoder.Open(files.engine));
    EXPECT_TRUE(decoder.Read(buffer.data(), 16, delivered));
    decoder.Close();
    // After Close the decoder answers like one never opened: it has no length and refuses to read
    // or seek.
    EXPECT_EQ(decoder.GetLength(), 0u);
    EXPECT_FALSE(decoder.Read(buffer.data(), 16, delivered));
    EXPECT_FALSE(decoder.Seek(0));
    // Opened again on the same file, from its start.
    files.engine->SeekAbsolute(0);
    ASSERT_TRUE(decoder.Open(files.engine));
    EXPECT_TRUE(decoder.Read(buffer.data(), 16, delivered));
    EXPECT_EQ(buffer, files.pcm.substr(0, 16));
    EXPECT_STREQ(decoder.NewInstance()->GetName(), "OGG Vorbis Decoder");
}

// The streaming refill's way: a fresh file and decoder for every buffer. The
// stream a decoder leaves behind is taken over by the next one on the same
// file, in either direction of seeking, and the bytes stay those of reading
// through.
TEST(VorbisDecoder, FreshDecodersPerRefillDeliverTheBytesOfReadingThrough) {
    VorbisFiles files(2, 44100, 50000);
    ASSERT_TRUE(files.engine && files.plain);
    // Parked streams are kept outside the single decoder, so those of earlier tests are dropped
    // first and the count below speaks for this test.
    cVorbisDecoder::ReleaseParkedStreams();
    const uint32_t length = static_cast<uint32_t>(files.pcm.size());
    // A multiple of the 4-byte frame, so no seek is rounded down. 50000 frames are 200000 bytes,
    // which gives nine offsets from 0 to 192000, the last with 8000 bytes left.
    const uint32_t piece = 24000;
    std::vector<uint32_t> forward, backward;
    for (uint32_t offset = 0; offset < length; offset += piece)
        forward.push_back(offset);
    backward.assign(forward.rbegin(), forward.rend());

    struct Kind {
        const char* what;
        // Gives a new file object at each call, so a parked stream has to be matched by the file
        // behind the object and not by the object itself.
        std::function<std::shared_ptr<IAudioFile>()> open;
    };
    const Kind kinds[] = {
        {"engine", [&] { return CAudio2FileSystem(files.install.FileSystem()).Open("music.ogg"); }},
        {"plain", [&] { return cAudioFileSystem().Open(files.install.DiskPath("plain.ogg")); }},
    };
    for (const Kind& kind : kinds) {
        // Goes over pointers, so the address can tell the trace which order is running.
        for (const auto* order : {&forward, &backward}) {
            SCOPED_TRACE(std::string(kind.what) + (order == &forward ? " forward" : " backward"));
            std::string buffer(piece, '\0');
            for (uint32_t offset : *order) {
                std::shared_ptr<IAudioFile> file = kind.open();
                ASSERT_TRUE(file);
                // Lives for one turn of the loop only; its end is the moment at which the stream
                // can be left for the next decoder.
                cVorbisDecoder decoder;
                ASSERT_TRUE(decoder.Open(file));
                ASSERT_EQ(decoder.GetLength(), length);
                ASSERT_TRUE(decoder.Seek(offset));
                uint32_t delivered = 0;
                // The result is not looked at, because the delivered count and the bytes are
                // checked instead.
                decoder.Read(buffer.data(), piece, delivered);
                ASSERT_EQ(delivered, std::min(piece, length - offset)) << offset;
                ASSERT_TRUE(buffer.substr(0, delivered) == files.pcm.substr(offset, delivered)) << offset;
            }
        }
    }
    EXPECT_GE(cVorbisDecoder::GetParkedStreamCount(), 1u);

    // Without a seek a decoder reads from the start, whoever had the stream.
    cVorbisDecoder fromStart;
    // The last engine read above took the piece at offset 0 and ended at 24000. A stream taken
    // over from there must not make this decoder begin in the middle.
    ASSERT_TRUE(fromStart.Open(kinds[0].open()));
    std::string head(4000, '\0');
    uint32_t delivered = 0;
    EXPECT_TRUE(fromStart.Read(head.data(), 4000, delivered));
    EXPECT_TRUE(head == files.pcm.substr(0, 4000));
    // The end itself is a place to seek to, with nothing after it.
    EXPECT_TRUE(fromStart.Seek(length));
    EXPECT_FALSE(fromStart.Read(head.data(), 4000, delivered));
    EXPECT_EQ(delivered, 0u);
    // One frame past the end is refused, while the end itself was accepted.
    EXPECT_FALSE(fromStart.Seek(length + 4));
    cVorbisDecoder::ReleaseParkedStreams();
    EXPECT_EQ(cVorbisDecoder::GetParkedStreamCount(), 0u);
}

// A file rewritten under the same name is opened anew, not decoded with the
// stream parked from its former content; and only a few streams are kept.
TEST(VorbisDecoder, ARewrittenFileIsNotTakenOverAndFewStreamsAreKept) {
    cVorbisDecoder::ReleaseParkedStreams();
    AudioInstall install;
    const std::string first = EncodeVorbis(1, 8000, 9000, 1), second = EncodeVorbis(1, 8000, 9000, 2);
    ASSERT_FALSE(first.empty() || second.empty());
    // Rate and frame count are the same for both, so the encoded bytes have to differ or the
    // rewrite below would prove nothing.
    ASSERT_NE(first.substr(0, 64), second.substr(0, 64));
    install.Loose("song.ogg", first);
    // Six more names, so that more files are decoded than the four streams that may stay parked.
    for (int i = 0; i < 6; ++i)
        install.Loose("other" + std::to_string(i) + ".ogg", first);
    ASSERT_TRUE(install.Mount());
    // The decoder goes away on return, so its stream may already be parked at the next call. Both
    // returns are std::string because the lambda needs one return type, and the marker text cannot
    // pass for the expected PCM.
    auto decodeAll = [&](const std::string& name) {
        cVorbisDecoder decoder;
        std::shared_ptr<IAudioFile> file = cAudioFileSystem().Open(install.DiskPath(name));
        if (!file || !decoder.Open(file))
            return std::string("<not opened>");
        bool lastFailed = false;
        return ReadAllPcm(decoder, 5000, lastFailed);
    };
    EXPECT_TRUE(decodeAll("song.ogg") == DecodeVorbisPlainly(first));
    // Replaces the content while the stream of the first decoding may still be parked. The file is
    // opened by its disk path, so the installation is not mounted again.
    install.Loose("song.ogg", second);
    EXPECT_TRUE(decodeAll("song.ogg") == DecodeVorbisPlainly(second));

    for (int i = 0; i < 6; ++i)
        decodeAll("other" + std::to_string(i) + ".ogg");
    EXPECT_LE(cVorbisDecoder::GetParkedStreamCount(), 4u);
    cVorbisDecoder::ReleaseParkedStreams();
}
