// The CAF decoder over both file kinds: files assembled chunk by chunk for
// what it accepts and refuses, and the committed IMA4 and Apple Lossless
// fixtures against the PCM ffmpeg decodes from them.
#include "AudioTestSupport.h"
#include "CaffTestFiles.h"

#include "audio/CaffDecoder.h"
#include "audio/VorbisDecoder.h"
#include "audio/WaveDecoder.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orvex;
using namespace OrvexTest;

namespace {

// Stereo IMA4 packet groups whose headers state predictor 0 and step 0.
std::string Ima4Groups(uint32_t groups, uint32_t channels = 2) {
    std::string out;
    // Each pass adds one channel's 34 bytes: 2 zero header bytes, then 32 bytes of nibbles. With
    // 1000 stereo groups that is 2000 passes and 68000 bytes. The pattern argument changes from
    // pass to pass, starting at 1.
    for (uint32_t g = 0; g < groups * channels; ++g)
        out += std::string(2, '\0') + PatternBytes(32, g + 1);
    return out;
}

// The description states 34 bytes per channel and 64 frames per packet, so it agrees with what
// Ima4Groups builds. The "free" chunk between description and data holds nothing the decoder needs
// and makes it step over a chunk of odd length.
std::string Ima4File(uint32_t groups, uint32_t channels = 2) {
    return Caf(CafDesc(22050, "ima4", 34 * channels, 64, channels, 0) + CafChunk("free", "xyz") +
               CafData(Ima4Groups(groups, channels)));
}

// An Apple Lossless file of one packet of two frames of 16-bit silence.
std::string AlacFile(const std::string& cookie, const std::string& table, uint32_t channels = 1) {
    // A single channel (instance 0, no partial frame, no shift) stored as it
    // is: 23 bits of header, two 16-bit samples, the end element.
    const std::string packet{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, static_cast<char>(0xc0)};
    // Bytes per packet is stated as 0, so the packet's size has to come from the table. The packet
    // uses 58 bits: 23 of header, 32 of samples and 3 set bits for the end element, which straddle
    // the bytes 0x01 and 0xc0; the rest pads it to 8 bytes. The channels argument alters the
    // description alone; the packet stays mono.
    return Caf(CafDesc(22050, "alac", 0, 2, channels, 0) + CafChunk("kuki", cookie) + table + CafData(packet));
}

} // namespace

// Runs a table of files through Probe and Open over both file kinds. The two answers are stated
// separately because Probe accepts some files whose tables or format values make Open fail.
TEST(CaffDecoder, FilesItAcceptsAndFilesItRefuses) {
    const std::string cookie = AlacCookie(2, 16, 1);
    // One packet of 8 bytes holding 2 valid frames, which matches the packet AlacFile writes. The
    // refused cases change one of these values at a time.
    const std::string table = CafPacketTable(1, 2, PacketSize(8));
    // Packet sizes are stored seven bits per byte, with the top bit saying that another byte
    // follows. Five bytes of 0x81 and a final 0x01 make a well-formed number of six bytes, whose
    // leading 1 stands for 2^35 and so does not fit 32 bits.
    std::string sixBytes(5, static_cast<char>(0x81));
    sixBytes += '\x01';
    struct Case {
        const char* what;
        std::string bytes;
        bool probes, opens;
        // Bytes of decoded PCM, compared only when the file opens; refused cases state 0.
        uint32_t length;
    };
    // Lengths are packets * frames * channels * 2 bytes: 1000 stereo groups give 1000 * 64 * 4 =
    // 256000, and the three stray bytes after two groups add nothing to 2 * 64 * 4 = 512. The case
    // with 1 << 31 valid mono frames needs 2^32 bytes, one more than a 32-bit length can state.
    const Case cases[] = {
        {"stereo IMA4 of 1,000 packet groups", Ima4File(1000), true, true, 256000},
        {"mono IMA4 of 3 packet groups", Ima4File(3, 1), true, true, 3 * 64 * 2},
        {"IMA4 with a data chunk ending in half a packet",
         Caf(CafDesc(22050, "ima4", 68, 64, 2, 0) + CafData(Ima4Groups(2) + "abc")), true, true, 512},
        {"a chunk of an unknown type claiming 64-bit sizes",
         Caf(CafChunk("uuid", "abcd", 0x100000004ll) + CafDesc(22050, "ima4", 68, 64, 2, 0) + CafData(Ima4Groups(1))),
         true, true, 256},
        {"Apple Lossless", AlacFile(cookie, table), true, true, 4},
        {"Apple Lossless with its cookie in 'frma' and 'alac' atoms",
         AlacFile(BE(12, 4) + "frmaalac" + BE(36, 4) + "alac" + BE(0, 4) + cookie, table), true, true, 4},
        {"'lpcm'", Caf(CafDesc(44100, "lpcm", 4, 1, 2, 16) + CafData(PatternBytes(400, 3))), false, false, 0},
        {"'aac '", Caf(CafDesc(44100, "aac ", 0, 1024, 2, 0) + CafData(PatternBytes(400, 3))), false, false, 0},
        {"a version-2 header", Caf(CafDesc(22050, "ima4", 68, 64, 2, 0) + CafData(Ima4Groups(1)), 2), false, false, 0},
        {"flags 1", Caf(CafDesc(22050, "ima4", 68, 64, 2, 0) + CafData(Ima4Groups(1)), 1, 1), false, false, 0},
        {"no audio description", Caf(CafData(Ima4Groups(1))), false, false, 0},
        {"Apple Lossless without a packet table",
         Caf(CafDesc(22050, "alac", 0, 2, 1, 0) + CafChunk("kuki", cookie) + CafData("abcdefgh")), false, false, 0},
        {"Apple Lossless without a cookie", Caf(CafDesc(22050, "alac", 0, 2, 1, 0) + table + CafData("abcdefgh")),
         false, false, 0},
        {"Apple Lossless with a cookie of bit depth 8", AlacFile(AlacCookie(2, 8, 1), table), false, false, 0},
        {"a cookie cut to 20 bytes", AlacFile(cookie.substr(0, 20), table), false, false, 0},
        // What the files state is bounded by what they hold.
        {"a chunk claiming more than the file holds",
         Caf(CafDesc(22050, "ima4", 68, 64, 2, 0) + CafChunk("data", BE(0, 4) + Ima4Groups(1), 100000)), false, false,
         0},
        {"an open-ended data chunk", Caf(CafDesc(22050, "ima4", 68, 64, 2, 0) + "data" + BE(~0ull, 8) + BE(0, 4)),
         false, false, 0},
        {"a chunk header cut short", Caf(CafDesc(22050, "ima4", 68, 64, 2, 0) + "data" + BE(0, 4)), false, false, 0},
        {"an audio description of 16 bytes", Caf(CafChunk("desc", std::string(16, '\0')) + CafData("")), false, false,
         0},
        {"a data chunk of 3 bytes", Caf(CafDesc(22050, "ima4", 68, 64, 2, 0) + CafChunk("data", "abc")), false, false,
         0},
        {"a packet table of 20 bytes",
         Caf(CafDesc(22050, "alac", 0, 2, 1, 0) + CafChunk("kuki", cookie) + CafChunk("pakt", std::string(20, '\0')) +
             CafData("abcdefgh")),
         false, false, 0},
        // Probing walks the chunks without the tables; opening reads them.
        {"a packet table claiming more packets than it holds", AlacFile(cookie, CafPacketTable(5, 2, PacketSize(8))),
         true, false, 0},
        {"a packet size of six bytes", AlacFile(cookie, CafPacketTable(1, 2, sixBytes)), true, false, 0},
        {"packets larger than the data chunk", AlacFile(cookie, CafPacketTable(1, 2, PacketSize(9))), true, false, 0},
        {"Apple Lossless of 9 channels", AlacFile(cookie, table, 9), true, false, 0},
        {"Apple Lossless of 0 channels", AlacFile(cookie, table, 0), true, false, 0},
        {"Apple Lossless of 0 frames per packet",
         Caf(CafDesc(22050, "alac", 0, 0, 1, 0) + CafChunk("kuki", cookie) + table + CafData("abcdefgh")), true, false,
         0},
        {"Apple Lossless of more valid frames than 32-bit lengths hold",
         AlacFile(cookie, CafPacketTable(1, 1ll << 31, PacketSize(8))), true, false, 0},
        {"IMA4 of 0 bytes per packet", Caf(CafDesc(22050, "ima4", 0, 64, 2, 0) + CafData(Ima4Groups(1))), true, false,
         0},
        {"IMA4 of 0 frames per packet", Caf(CafDesc(22050, "ima4", 68, 0, 2, 0) + CafData(Ima4Groups(1))), true, false,
         0},
        {"IMA4 of 0 channels", Caf(CafDesc(22050, "ima4", 68, 64, 0, 0) + CafData(Ima4Groups(1))), true, false, 0},
        {"IMA4 packets shorter than their channels need",
         Caf(CafDesc(22050, "ima4", 34, 64, 2, 0) + CafData(Ima4Groups(1))), true, false, 0},
        {"IMA4 at a negative sample rate", Caf(CafDesc(-1, "ima4", 68, 64, 2, 0) + CafData(Ima4Groups(1))), true, false,
         0},
        {"empty", "", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Packed, so the engine handle reads a package entry while the plain handle reads a loose
        // file with the same bytes.
        BothFileKinds files(c.bytes, true);
        // An empty file is checked through the plain handle alone, and both calls must refuse it.
        if (c.bytes.empty()) {
            ASSERT_TRUE(files.plain);
            EXPECT_FALSE(cCaffDecoder().Probe(files.plain));
            EXPECT_FALSE(cCaffDecoder().Open(files.plain));
            continue;
        }
        for (const auto& file : {files.engine, files.plain}) {
            // Both handles stay null when the install fails to mount, so this has to stop the test
            // before the file is used.
            ASSERT_TRUE(file);
            cCaffDecoder decoder;
            file->SeekAbsolute(0);
            {
                // The inner scope ends this capture before Open gets its own, so a message logged
                // while probing cannot be counted as Open's.
                ScopedLogCapture log;
                EXPECT_EQ(decoder.Probe(file), c.probes);
                EXPECT_EQ(log.Count(), 0) << "probing stays quiet";
            }
            EXPECT_EQ(file->Tell(), 0) << "Probe leaves the file where it was";
            // The other decoders take none of these files.
            EXPECT_FALSE(cWaveDecoder().Probe(file));
            EXPECT_FALSE(cVorbisDecoder().Probe(file));
            ScopedLogCapture log;
            // An assertion that stops the test, because the checks below differ for opened and
            // refused files and would mislead after a wrong answer.
            ASSERT_EQ(decoder.Open(file), c.opens);
            if (!c.opens) {
                EXPECT_EQ(file->Tell(), 0) << "a failed Open leaves the file where it was";
                // Past the header check, a refusal says why.
                const bool cafHeader = c.bytes.compare(0, 8, Caf("")) == 0;
                // The files with version 2 or flags 1 differ in the first eight bytes and must be
                // refused silently, as any foreign format would be. The other refused files must
                // log exactly one message.
                EXPECT_EQ(log.Count(), cafHeader ? 1 : 0) << log.Text();
                // Starts at a value other than 0, so the check below proves that a failing Read
                // writes the count itself.
                uint32_t delivered = 7;
                char byte;
                EXPECT_FALSE(decoder.Read(&byte, 1, delivered));
                EXPECT_EQ(delivered, 0u);
                EXPECT_FALSE(decoder.Seek(0));
                continue;
            }
            EXPECT_EQ(decoder.GetLength(), c.length);
            // A second Open on the same instance must fail; the loop makes a new decoder for each
            // file kind for that reason.
            EXPECT_FALSE(decoder.Open(file)) << "already opened";
        }
    }
}

// Checks the byte arithmetic of seeking and reading: offsets count bytes of PCM, and a stereo
// packet decodes to 64 frames of 4 bytes, which is 256 bytes.
TEST(CaffDecoder, StereoIma4ReportsItsFormatAndSeeksByPacket) {
    BothFileKinds files(Ima4File(1000), true);
    for (const auto& file : {files.engine, files.plain}) {
        ASSERT_TRUE(file);
        cCaffDecoder decoder;
        ASSERT_TRUE(decoder.Open(file));
        EXPECT_STREQ(decoder.GetName(), "CAFF Decoder");
        // The block size is 2 channels * 2 bytes = 4, and 22050 * 4 gives the 88200 bytes per
        // second.
        const SPcmFormat expected{1, 2, 22050, 88200, 4, 16, 20};
        EXPECT_EQ(*decoder.GetFormat(), expected);
        EXPECT_EQ(decoder.GetLength(), 256000u);
        EXPECT_EQ(decoder.GetPacketCount(), 1000u);

        struct Step {
            uint32_t offset;
            bool moves;
            uint32_t packet, offsetInPacket;
        };
        // Offsets round down to a whole frame: 263 is 7 bytes into packet 1, so frame 1. The last
        // step asks for the length itself, which is refused and leaves the position of the step
        // before, so the order of the steps matters.
        for (const Step s : {Step{256, true, 1, 0}, Step{260, true, 1, 1}, Step{263, true, 1, 1},
                             Step{255999, true, 999, 63}, Step{256000, false, 999, 63}}) {
            SCOPED_TRACE(s.offset);
            EXPECT_EQ(decoder.Seek(s.offset), s.moves);
            EXPECT_EQ(decoder.GetPacketIndex(), s.packet);
            EXPECT_EQ(decoder.GetOffsetInPacket(), s.offsetInPacket);
        }

        // From byte 260 the read drops the first frame of packet 1.
        std::string fromPacket(1000, '\0'), fromFrame(1000, '\0');
        uint32_t delivered = 0;
        ASSERT_TRUE(decoder.Seek(256));
        ASSERT_TRUE(decoder.Read(fromPacket.data(), 1000, delivered));
        EXPECT_EQ(delivered, 1000u);
        ASSERT_TRUE(decoder.Seek(260));
        // 996 bytes from 260 end at the same byte, 1256, as the 1000 bytes read from 256, so the
        // two buffers can be compared after skipping one frame.
        ASSERT_TRUE(decoder.Read(fromFrame.data(), 996, delivered));
        EXPECT_EQ(delivered, 996u);
        EXPECT_EQ(fromFrame.substr(0, 996), fromPacket.substr(4, 996));

        // Requests of less than a frame still take their packet.
        ASSERT_TRUE(decoder.Seek(0));
        char three[3];
        EXPECT_TRUE(decoder.Read(three, 3, delivered));
        EXPECT_EQ(delivered, 3u);

        // The packets run out before the request is met: what came stays.
        ASSERT_TRUE(decoder.Seek(255000));
        std::string tail(4000, '\0');
        // Only 1000 bytes remain after 255000. A false result therefore does not mean an empty
        // buffer, which is why ReadInPieces appends what was delivered before it looks at the
        // result.
        EXPECT_FALSE(decoder.Read(tail.data(), 4000, delivered));
        EXPECT_EQ(delivered, 1000u);

        // A closed decoder must answer like one that was never opened: length 0, and both Read and
        // Seek failing.
        decoder.Close();
        EXPECT_EQ(decoder.GetLength(), 0u);
        EXPECT_FALSE(decoder.Read(tail.data(), 4, delivered));
        EXPECT_FALSE(decoder.Seek(0));
    }
}

TEST(CaffDecoder, FixturesDecodeToTheReferencePcmReadThroughAndAfterSeeks) {
    for (const SCafFixture& fixture : kCafFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string caf = ReadFixture(std::string(fixture.name) + ".caf");
        const std::string pcm = ReadFixture(std::string(fixture.name) + ".pcm");
        // Two empty strings would compare equal further down, so empty fixtures stop the test
        // here.
        ASSERT_FALSE(caf.empty() || pcm.empty());
        BothFileKinds files(caf, true);
        for (const auto& file : {files.engine, files.plain}) {
            ASSERT_TRUE(file);
            cCaffDecoder decoder;
            ASSERT_TRUE(decoder.Probe(file));
            // There is no rewind between Probe and Open; this relies on Probe leaving the position
            // where it was.
            ASSERT_TRUE(decoder.Open(file));
            const SPcmFormat& format = *decoder.GetFormat();
            EXPECT_EQ(format.channels, fixture.channels);
            EXPECT_EQ(format.bitsPerSample, fixture.bitsPerSample);
            EXPECT_EQ(format.blockAlign, fixture.channels * fixture.bitsPerSample / 8);
            EXPECT_EQ(format.avgBytesPerSec, format.blockAlign * format.samplesPerSec);
            // The Apple Lossless length is what the packet table states: the
            // fixtures' tables count the short last packet whole.
            const size_t frames = pcm.size() / format.blockAlign;
            // Rounds up to whole packets of 4096 frames: 8193 frames would count as 12288. The
            // stated length can thus exceed the PCM that the reads below deliver.
            EXPECT_EQ(decoder.GetLength(), (fixture.ima4 ? frames : (frames + 4095) / 4096 * 4096) * format.blockAlign);
            // Pieces that end inside packets and frames alike.
            for (uint32_t piece : {100000u, 8192u, 999u}) {
                SCOPED_TRACE(piece);
                // The previous round read to the end, so each piece size has to start over.
                ASSERT_TRUE(decoder.Seek(0));
                const std::string decoded = ReadInPieces(decoder, piece);
                EXPECT_TRUE(decoded == pcm) << decoded.size() << " bytes against " << pcm.size();
            }
            // A fresh decoder per read, as the streaming refill does. Apple
            // Lossless packets decode alone; IMA4 from the middle starts from
            // the packet's header, as the reference decoding from there does.
            const uint32_t align = format.blockAlign;
            const uint32_t size = static_cast<uint32_t>(pcm.size());
            const std::string fromMiddle =
                fixture.ima4 ? ReadFixture(std::string(fixture.name) + "-from-packet-20.pcm") : "";
            // The byte offset of packet 20, for example 20 * 64 * 4 = 5120 in 16-bit stereo. The
            // separate reference file begins at this point.
            const uint32_t middle = 20 * 64 * align;
            // A seek target, the PCM to compare with, and the byte in that PCM where the output
            // must begin. The last differs from the target when the reference starts mid-file or
            // the target lies inside a frame.
            struct Seek {
                uint32_t offset;
                const std::string* reference;
                uint32_t from;
            };
            // The second target is three frames and one byte past the middle; the odd byte must be
            // dropped. In 16-bit stereo that is 5133, with output expected from byte 12 of the
            // reference.
            std::vector<Seek> seeks{{0, &pcm, 0}, {middle + align * 3 + 1, &fromMiddle, align * 3}};
            if (!fixture.ima4)
                seeks = {{0, &pcm, 0},
                         {align * 1000 + 1, &pcm, align * 1000},
                         {size / 2, &pcm, size / 2 / align * align},
                         {size - align * 3, &pcm, size - align * 3}};
            else
                ASSERT_EQ(fromMiddle.size(), size - middle);
            for (const Seek& seek : seeks) {
                SCOPED_TRACE(seek.offset);
                cCaffDecoder fresh;
                // The decoders share this file handle and earlier reads have moved it, so it is
                // rewound before the fresh one opens it.
                file->SeekAbsolute(0);
                ASSERT_TRUE(fresh.Open(file));
                ASSERT_TRUE(fresh.Seek(seek.offset));
                std::string buffer(20000, '\0');
                uint32_t delivered = 0;
                // The result is ignored because a read close to the end comes up short; the
                // delivered count is checked instead.
                fresh.Read(buffer.data(), 20000, delivered);
                ASSERT_EQ(delivered, std::min<size_t>(20000, seek.reference->size() - seek.from));
                EXPECT_TRUE(buffer.substr(0, delivered) == seek.reference->substr(seek.from, delivered));
            }
            // Reads that go on after a seek carry the decoding on.
            if (fixture.ima4) {
                // This decoder was opened before the fresh ones moved the shared file, so it must
                // find its packet again without relying on the file's position. Pieces of 333
                // bytes then split frames, and the predictor state has to carry over between
                // reads.
                ASSERT_TRUE(decoder.Seek(middle));
                EXPECT_TRUE(ReadInPieces(decoder, 333) == fromMiddle);
            }
        }
    }
}

// Damaged copies of the fixtures: refused when their structure breaks, and
// never read outside what they hold (the sanitizers watch).
TEST(CaffDecoder, TruncatedAndBitFlippedFixturesAnswerFalse) {
    for (const SCafFixture& fixture : kCafFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string caf = ReadFixture(std::string(fixture.name) + ".caf");
        ASSERT_FALSE(caf.empty());
        std::vector<std::string> damaged;
        // The cuts fall inside the 8-byte file header, right after the first chunk's header,
        // inside the header of the chunk that follows the description, halfway, and one byte
        // before the end.
        for (size_t cut : {size_t{7}, size_t{20}, size_t{60}, caf.size() / 2, caf.size() - 1})
            damaged.push_back(caf.substr(0, cut));
        for (const std::string& cut : damaged) {
            SCOPED_TRACE(cut.size());
            BothFileKinds files(cut);
            ASSERT_TRUE(files.plain);
            ScopedLogCapture log;
            EXPECT_FALSE(cCaffDecoder().Open(files.plain));
        }

        // Each flip is read through; where it breaks the structure the
        // decoder must say so rather than deliver.
        for (size_t at = 0; at < caf.size(); at += caf.size() / 97 + 1) {
            std::string flipped = caf;
            // The flipped bit varies with the position, and the stride keeps it to at most 97
            // flips however large the fixture is.
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
            BothFileKinds files(flipped);
            ASSERT_TRUE(files.plain);
            ScopedLogCapture log;
            cCaffDecoder decoder;
            // Either answer is acceptable here, since a flip in sample data leaves the structure
            // intact.
            if (!decoder.Open(files.plain))
                continue;
            const std::string decoded = ReadInPieces(decoder, 7000);
            // Flipped samples may decode to other values, but the amount is bounded by the stated
            // length plus one piece.
            EXPECT_LE(decoded.size(), decoder.GetLength() + 7000u);
        }
        // Byte 1 lies in the file type, byte 4 in the version and byte 9 in the type of the first
        // chunk, so Probe must refuse all three.
        for (size_t at : {size_t{1}, size_t{4}, size_t{9}}) {
            std::string flipped = caf;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
            BothFileKinds files(flipped);
            ScopedLogCapture log;
            EXPECT_FALSE(cCaffDecoder().Probe(files.plain)) << "header byte " << at;
        }
    }
}

TEST(CaffDecoder, DamagedApplePacketsFailTheRead) {
    const std::string caf = ReadFixture("alac16-stereo.caf");
    ASSERT_FALSE(caf.empty());
    SCaffChunks chunks;
    {
        BothFileKinds files(caf, true);
        ASSERT_TRUE(files.plain);
        ASSERT_TRUE(cCaffDecoder::ReadChunks(*files.plain, true, false, chunks));
        // The damage below goes into the second of three packets, so there is a good packet before
        // it and another after it.
        ASSERT_EQ(chunks.packets, 3u);
    }
    // The 12 bits after the element's instance must be 0; the second packet
    // gets one set.
    std::string flipped = caf;
    // Packet offsets count from the start of the packet data, so the two are added to get a
    // position in the file.
    const size_t second = chunks.dataStart + chunks.packetOffsets[1];
    // The element's type and instance take 7 bits, so the 12 zero bits run from the last bit of
    // byte 0 into byte 2 and cover byte 1 entirely.
    flipped[second + 1] = static_cast<char>(flipped[second + 1] | 0x04);
    BothFileKinds files(flipped);
    cCaffDecoder decoder;
    // Opening still succeeds, because the damage is inside a packet and shows only once that
    // packet is decoded.
    ASSERT_TRUE(decoder.Open(files.plain));
    std::string buffer(decoder.GetLength(), '\0');
    uint32_t delivered = 0;
    EXPECT_FALSE(decoder.Read(buffer.data(), decoder.GetLength(), delivered));
    // One packet is 4096 frames of 4 bytes, 16384 in total. Decoding stops at the damaged packet
    // and does not skip ahead to the third.
    EXPECT_EQ(delivered, 4096u * 4) << "the first packet came";
}

TEST(CaffDecoder, NewInstanceIsAFreshDecoderOfTheSameKind) {
    BothFileKinds files(Ima4File(2));
    cCaffDecoder prototype;
    std::shared_ptr<IDecoder> decoder = prototype.NewInstance();
    ASSERT_TRUE(decoder);
    EXPECT_NE(decoder.get(), &prototype);
    EXPECT_STREQ(decoder->GetName(), "CAFF Decoder");
    EXPECT_TRUE(decoder->Open(files.engine));
    // Opening the new instance must leave the prototype unopened, which shows that the two share
    // no state.
    EXPECT_EQ(prototype.GetLength(), 0u);
}
