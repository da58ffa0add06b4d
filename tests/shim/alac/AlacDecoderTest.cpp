// Our Apple Lossless decoder on its own: the magic cookie, packets written
// bit by bit (stored samples of every bit depth, element kinds, damage), and
// the packets of the committed fixtures against the PCM ffmpeg decodes.
#include "../../audio/CaffTestFiles.h"

#include "audio/AudioFiles.h"
#include "audio/CaffDecoder.h"
#include "core/files/FileSystemTestSupport.h"
#include "shim/alac/AlacDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Orvex;
using namespace Orvex::Shim;
using namespace OrvexTest;

namespace {

// Bits, most significant first.
class BitWriter {
public:
    // Writes the low count bits of value, highest first, so Put(0b101, 3) on an empty writer
    // leaves the byte 0xA0. count may be at most 32, since a wider shift of a 32-bit value is
    // undefined.
    void Put(uint32_t value, uint32_t count) {
        for (uint32_t i = count; i-- > 0;) {
            // A new byte starts as zero whenever the count reaches a byte boundary. Clear bits
            // then need no write, and the unused tail of the last byte reads as zeros.
            if (m_bits % 8 == 0)
                m_bytes.push_back('\0');
            if (value >> i & 1)
                m_bytes.back() = static_cast<char>(m_bytes.back() | (0x80 >> (m_bits % 8)));
            ++m_bits;
        }
    }
    // Pads with zero bits and adds nothing when the position is already on a byte boundary.
    void AlignToByte() {
        while (m_bits % 8)
            Put(0, 1);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    // Bits written so far; the remainder by 8 is the position inside the last byte of m_bytes.
    uint32_t m_bits = 0;
};

// Element tags, written as three bits, which is why 7 is the highest.
enum : uint32_t { kSce = 0, kCpe = 1, kCce = 2, kLfe = 3, kDse = 4, kFil = 6, kEnd = 7 };

// An audio element whose samples are stored as they are; samples[c] per
// channel. partialFrames states the frames in the element's header.
void PutStoredElement(BitWriter& bits, uint32_t tag, uint32_t depth, const std::vector<std::vector<int32_t>>& samples,
                      int64_t partialFrames = -1) {
    // The header takes 23 bits without a frame count and 55 with one, so the samples do not start
    // on a byte boundary.
    bits.Put(tag, 3);
    bits.Put(0, 4);  // instance
    bits.Put(0, 12); // unused
    // A set flag announces the 32-bit frame count below. Without it the decoder goes by the frame
    // length of its cookie. The count is not compared with samples, which lets a test state 9
    // frames and supply 3.
    bits.Put(partialFrames >= 0, 1);
    bits.Put(0, 2); // no shift
    bits.Put(1, 1); // stored
    if (partialFrames >= 0)
        bits.Put(static_cast<uint32_t>(partialFrames), 32);
    // Samples go out frame by frame, one from each channel in turn. The first channel sets the
    // number of frames, so the others must hold at least as many.
    for (size_t i = 0; i < samples[0].size(); ++i)
        for (const auto& channel : samples)
            bits.Put(static_cast<uint32_t>(channel[i]) & (depth == 32 ? ~0u : (1u << depth) - 1), depth);
}

std::string Config(uint32_t frameLength, uint8_t depth, uint8_t channels) {
    return AlacCookie(frameLength, depth, channels);
}

struct Decoded {
    int32_t status;
    uint32_t frames;
    std::string pcm;
};

// Decodes one packet into a fresh buffer. frames is the room offered to the decoder, not what the
// packet holds, and channels may differ from the cookie's; the error cases rely on both.
Decoded DecodePacket(CAlacDecoder& decoder, const std::string& packet, uint32_t frames, uint32_t channels) {
    const SAlacConfig& config = decoder.GetConfig();
    // The filler is not zero, so a silent channel passes only if the decoder really wrote its
    // zeros.
    std::string out(frames * channels * AlacSampleBytes(config.bitDepth), '\x55');
    std::vector<uint8_t> scratch(decoder.GetScratchSize());
    SAlacBitReader bits;
    bits.cur = reinterpret_cast<const uint8_t*>(packet.data());
    bits.end = bits.cur + packet.size();
    bits.byteSize = static_cast<uint32_t>(packet.size());
    // frames starts at 0, so a decoder that fails without setting it yields an empty pcm.
    Decoded decoded{0, 0, ""};
    decoded.status =
        decoder.Decode(bits, reinterpret_cast<uint8_t*>(out.data()), frames, channels, decoded.frames, scratch.data());
    // Keeps just the frames the decoder reports: 3 stereo frames of 16 bits in room for 8 give 12
    // bytes of 32.
    decoded.pcm = out.substr(0, decoded.frames * channels * AlacSampleBytes(config.bitDepth));
    return decoded;
}

// Lowest byte first, cut to the given width: 100 in two bytes is 64 00, and -1 is FF FF.
std::string LittleEndian(int64_t value, uint32_t bytes) {
    std::string out;
    for (uint32_t i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

} // namespace

TEST(AlacDecoder, ReadsTheMagicCookieBareOrWrappedInAtoms) {
    const std::string cookie = AlacCookie(4096, 24, 2, 44100);
    // Atom sizes count their own eight header bytes: 12 is the size, the type and the four letters
    // after it.
    const std::string frma = BE(12, 4) + "frmaalac";
    // 36 covers size, type, four zero bytes and the 24 bytes of configuration that each case
    // appends.
    const std::string alacAtom = BE(36, 4) + "alac" + BE(0, 4);
    // Replaces the byte after the four-byte frame length and leaves the total size unchanged.
    const std::string badVersion = cookie.substr(0, 4) + '\x01' + cookie.substr(5);
    struct Case {
        const char* what;
        std::string bytes;
        bool usable;
    };
    // The usable rows all wrap the same cookie, because the field checks at the end of the loop
    // expect one set of values for them.
    const Case cases[] = {
        {"the bare configuration", cookie, true},
        {"in 'frma' and 'alac' atoms", frma + alacAtom + cookie, true},
        {"in an 'alac' atom", alacAtom + cookie, true},
        {"followed by a channel layout", frma + alacAtom + cookie + BE(24, 4) + "chan" + std::string(16, '\0'), true},
        {"cut to 23 bytes", cookie.substr(0, 23), false},
        {"atoms with a configuration cut short", frma + alacAtom + cookie.substr(0, 12), false},
        {"empty", "", false},
        {"version 1", badVersion, false},
        {"bit depth 8", AlacCookie(4096, 8, 2), false},
        {"0 channels", AlacCookie(4096, 16, 0), false},
        {"9 channels", AlacCookie(4096, 16, 9), false},
        {"frame length 0", AlacCookie(0, 16, 2), false},
        {"a frame length past the limit", AlacCookie(kAlacMaxFrameLength + 1, 16, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SAlacConfig config;
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const uint32_t size = static_cast<uint32_t>(c.bytes.size());
        // The free function and Init get the same bytes and must agree, for accepted and refused
        // cookies alike.
        EXPECT_EQ(ReadAlacConfig(bytes, size, config), c.usable ? kAlacNoError : kAlacParamError);
        CAlacDecoder decoder;
        EXPECT_EQ(decoder.Init(bytes, size), c.usable ? kAlacNoError : kAlacParamError);
        if (!c.usable)
            continue;
        EXPECT_EQ(config.frameLength, 4096u);
        EXPECT_EQ(config.bitDepth, 24);
        // The three tuning values differ from one another, so reading them in the wrong order
        // fails here.
        EXPECT_EQ(config.pb, 40);
        EXPECT_EQ(config.mb, 10);
        EXPECT_EQ(config.kb, 14);
        EXPECT_EQ(config.numChannels, 2);
        EXPECT_EQ(config.maxRun, 255);
        EXPECT_EQ(config.sampleRate, 44100u);
        // 12 bytes for each of the 4096 frames, 49152 in all. Callers size the scratch buffer from
        // this after Init.
        EXPECT_EQ(decoder.GetScratchSize(), 4096u * 12);
    }
}

// Samples stored as they are, at every bit depth, in single channels and
// pairs: the output is little-endian, 20-bit samples left-justified in three
// bytes.
TEST(AlacDecoder, StoredSamplesOfEveryBitDepth) {
    for (uint32_t depth : {16u, 20u, 24u, 32u}) {
        SCOPED_TRACE(depth);
        // The largest positive sample, 32767 at depth 16; -top - 1 is then the lowest. 64-bit
        // arithmetic keeps the shift by 31 at depth 32 from overflowing.
        const int64_t top = (int64_t{1} << (depth - 1)) - 1;
        const std::vector<int32_t> left{0, 1, -1, static_cast<int32_t>(top), static_cast<int32_t>(-top - 1)};
        // Differs from left in every frame, so swapped channels cannot pass.
        const std::vector<int32_t> right{5, -7, static_cast<int32_t>(top / 3), -2, 0};
        const uint32_t bytes = AlacSampleBytes(depth);
        // A 20-bit sample moves up four bits to fill three bytes: 1 becomes 0x10 and is stored as
        // 10 00 00.
        const uint32_t justify = depth == 20 ? 4 : 0;

        // A pair, then a single channel: three channels.
        BitWriter bits;
        PutStoredElement(bits, kCpe, depth, {left, right});
        // This element starts in mid-byte: at depth 16 the pair takes 23 + 160 = 183 bits. Its
        // samples must land in the third channel, after the two of the pair.
        PutStoredElement(bits, kSce, depth, {right});
        bits.Put(kEnd, 3);
        CAlacDecoder decoder;
        // The elements state no frame count, so the frame length of 5 has to match the number of
        // samples.
        const std::string cookie = Config(5, static_cast<uint8_t>(depth), 3);
        ASSERT_EQ(decoder.Init(cookie.data(), static_cast<uint32_t>(cookie.size())), kAlacNoError);
        const Decoded decoded = DecodePacket(decoder, bits.Bytes(), 5, 3);
        ASSERT_EQ(decoded.status, kAlacNoError);
        EXPECT_EQ(decoded.frames, 5u);
        std::string expected;
        for (size_t i = 0; i < left.size(); ++i)
            expected += LittleEndian(int64_t{left[i]} << justify, bytes) +
                        LittleEndian(int64_t{right[i]} << justify, bytes) +
                        LittleEndian(int64_t{right[i]} << justify, bytes);
        EXPECT_EQ(decoded.pcm, expected);
    }
}

TEST(AlacDecoder, ElementKindsAndShortPackets) {
    CAlacDecoder decoder;
    // Frame length 8, while most packets below state 3 frames and so count as short.
    const std::string cookie = Config(8, 16, 2);
    ASSERT_EQ(decoder.Init(cookie.data(), static_cast<uint32_t>(cookie.size())), kAlacNoError);
    const std::vector<int32_t> a{100, -200, 300}, b{-1, 2, -3};
    // Both channels interleaved as 16-bit output: a's sample, then b's, for each of three frames.
    const std::string pair = LittleEndian(100, 2) + LittleEndian(-1, 2) + LittleEndian(-200, 2) + LittleEndian(2, 2) +
                             LittleEndian(300, 2) + LittleEndian(-3, 2);

    struct Case {
        const char* what;
        // Builds the packet when the case runs, into a writer of its own.
        std::function<void(BitWriter&)> write;
        // The output offered to the decoder, kept apart from the cookie's frame length of 8: a
        // packet that states 9 frames fits an output of 16 and must still be refused.
        uint32_t frames, channels;
        int32_t status;
        std::string pcm;
    };
    const Case cases[] = {
        {"a short packet states its frames",
         [&](BitWriter& w) {
             PutStoredElement(w, kCpe, 16, {a, b}, 3);
             w.Put(kEnd, 3);
         },
         8, 2, kAlacNoError, pair},
        {"fill and data stream elements are passed over",
         [&](BitWriter& w) {
             w.Put(kFil, 3);
             // The number of fill bytes, here the two that follow.
             w.Put(2, 4);
             w.Put(0xabcd, 16);
             w.Put(kDse, 3);
             w.Put(0, 4);
             // With this flag set the data starts on a byte boundary. The fill element took 23
             // bits and this header brings the total to 39, so one padding bit follows the byte
             // count.
             w.Put(1, 1); // aligned
             w.Put(1, 8); // one byte
             w.AlignToByte();
             w.Put(0x42, 8);
             PutStoredElement(w, kCpe, 16, {a, b}, 3);
             w.Put(kEnd, 3);
         },
         8, 2, kAlacNoError, pair},
        {"a channel the packet does not carry is silent",
         [&](BitWriter& w) {
             // This kind fills one channel, as a single channel element does. The second output
             // channel must come out as zeros, not as the filler of DecodePacket.
             PutStoredElement(w, kLfe, 16, {a}, 3);
             w.Put(kEnd, 3);
         },
         8, 2, kAlacNoError,
         LittleEndian(100, 2) + LittleEndian(0, 2) + LittleEndian(-200, 2) + LittleEndian(0, 2) + LittleEndian(300, 2) +
             LittleEndian(0, 2)},
        {"more frames than the output holds",
         [&](BitWriter& w) {
             // Three frames do not fit an output of two, and the packet is refused rather than cut
             // to fit.
             PutStoredElement(w, kCpe, 16, {a, b}, 3);
             w.Put(kEnd, 3);
         },
         2, 2, kAlacParamError, ""},
        {"more frames than the frame length", [&](BitWriter& w) { PutStoredElement(w, kSce, 16, {a}, 9); }, 16, 1,
         kAlacParamError, ""},
        {"a pair for one channel",
         [&](BitWriter& w) {
             PutStoredElement(w, kCpe, 16, {a, b}, 3);
         },
         8, 1, kAlacParamError, ""},
        {"elements of different lengths",
         [&](BitWriter& w) {
             // The elements of one packet must agree on the frame count; 3 and then 2 is an error.
             PutStoredElement(w, kSce, 16, {a}, 3);
             PutStoredElement(w, kSce, 16, {{1, 2}}, 2);
         },
         8, 2, kAlacParamError, ""},
        {"a coupling element",
         [&](BitWriter& w) {
             // Unlike fill and data stream elements, this kind is refused and not passed over. The
             // 29 zero bits round the packet up to four bytes.
             w.Put(kCce, 3);
             w.Put(0, 29);
         },
         8, 2, kAlacParamError, ""},
        {"only the end", [&](BitWriter& w) { w.Put(kEnd, 3); }, 8, 2, kAlacParamError, ""},
        {"bits set where the header has none",
         [&](BitWriter& w) {
             w.Put(kSce, 3);
             w.Put(0, 4);
             // The 12 unused bits must be zero; a single set bit is enough for a refusal. The
             // zeros after it keep the packet from ending inside the header.
             w.Put(1, 12);
             w.Put(0, 32);
             w.Put(0, 32);
         },
         8, 1, kAlacParamError, ""},
        {"samples cut short",
         [&](BitWriter& w) {
             w.Put(kSce, 3);
             w.Put(0, 16);
             // Frame count present, no shift, stored. Three 16-bit samples are then due, but one
             // follows.
             w.Put(0b1001, 4);
             w.Put(3, 32);
             w.Put(100, 16);
         },
         8, 1, kAlacParamError, ""},
        {"a compressed element cut inside its residuals",
         [&](BitWriter& w) {
             w.Put(kSce, 3);
             w.Put(0, 16);
             // The same flags with the stored bit clear, so prediction parameters and coded
             // residuals are expected in place of plain samples.
             w.Put(0b1000, 4);
             w.Put(8, 32);
             w.Put(0, 16);        // mix
             w.Put(0x04, 8);      // mode 0, shift 4
             w.Put(0x81, 8);      // pb factor 4, order 1
             w.Put(0x1234, 16);   // coefficient
             w.Put(0xffffff, 24); // prefixes of ones, then nothing
         },
         8, 1, kAlacParamError, ""},
        {"an empty packet", [](BitWriter&) {}, 8, 1, kAlacParamError, ""},
        {"0 channels", [&](BitWriter& w) { PutStoredElement(w, kSce, 16, {a}, 3); }, 8, 0, kAlacParamError, ""},
        {"9 channels", [&](BitWriter& w) { PutStoredElement(w, kSce, 16, {a}, 3); }, 8, 9, kAlacParamError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitWriter bits;
        c.write(bits);
        const Decoded decoded = DecodePacket(decoder, bits.Bytes(), c.frames, c.channels);
        EXPECT_EQ(decoded.status, c.status);
        // On failure the frame count must be 0, so that a caller takes nothing from the output
        // buffer.
        if (c.status == kAlacNoError)
            EXPECT_EQ(decoded.pcm, c.pcm);
        else
            EXPECT_EQ(decoded.frames, 0u);
    }

    // Without Init there is no configuration to decode by, and Decode must return an error.
    CAlacDecoder uninitialised;
    BitWriter bits;
    PutStoredElement(bits, kSce, 16, {a}, 3);
    EXPECT_EQ(DecodePacket(uninitialised, bits.Bytes(), 8, 1).status, kAlacParamError);
}

// The kit alone, packet by packet from the fixtures' packet tables.
TEST(AlacDecoder, DecodesTheFixturesPacketsToTheReferencePcm) {
    for (const SCafFixture& fixture : kCafFixtures) {
        // These fixtures are not Apple Lossless, so this decoder has no part in them.
        if (fixture.ima4)
            continue;
        SCOPED_TRACE(fixture.name);
        const std::string caf = ReadFixture(std::string(fixture.name) + ".caf");
        const std::string pcm = ReadFixture(std::string(fixture.name) + ".pcm");
        ASSERT_FALSE(caf.empty() || pcm.empty());
        // Declared before the file, so the file is released before the folder when the turn ends.
        TempFolder folder;
        WriteFileMakingFolders(folder / "fixture.caf", caf);
        std::shared_ptr<IAudioFile> file = cAudioFileSystem().Open(folder / "fixture.caf");
        ASSERT_TRUE(file);
        SCaffChunks chunks;
        ASSERT_TRUE(cCaffDecoder::ReadChunks(*file, true, false, chunks));
        CAlacDecoder decoder;
        ASSERT_EQ(decoder.Init(chunks.cookie.data(), static_cast<uint32_t>(chunks.cookie.size())), kAlacNoError);
        EXPECT_EQ(decoder.GetConfig().bitDepth, fixture.bitsPerSample);
        EXPECT_EQ(decoder.GetConfig().numChannels, fixture.channels);
        std::string decoded;
        for (size_t i = 0; i < chunks.packets; ++i) {
            // Packet offsets count from the start of the audio data, not of the file. The bytes
            // come from the copy already in memory.
            const std::string packet = caf.substr(chunks.dataStart + chunks.packetOffsets[i], chunks.packetSizes[i]);
            // Offers room for a full packet; one that states fewer frames adds only those to the
            // result.
            const Decoded out = DecodePacket(decoder, packet, chunks.framesPerPacket, fixture.channels);
            ASSERT_EQ(out.status, kAlacNoError) << "packet " << i;
            decoded += out.pcm;
        }
        // Compared as a bool so that a mismatch prints the two sizes and not the whole PCM.
        EXPECT_TRUE(decoded == pcm) << decoded.size() << " bytes against " << pcm.size();
    }
}
