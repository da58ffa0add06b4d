#include "video/OggDecoder.h"

#include "MovieTestSupport.h"
#include "core/rtti/Log.h"
#include "video/YuvConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;
using OrvexTest::CMemoryTexture;
using OrvexTest::STheoraMovieOptions;

class OggDecoderTest : public ::testing::Test {
protected:
    // The tiny movie whose picture starts at (2, 4) of its coded frame.
    static std::string OffsetMovie() {
        STheoraMovieOptions options;
        options.pictureX = 2;
        options.pictureY = 4;
        return OrvexTest::EncodeTheoraMovie(options);
    }

    // Writes the movie as "movie.ogv", mounts, opens and starts a decoder.
    std::shared_ptr<COggDecoder> Play(const std::string& bytes, const std::string& name = "movie.ogv") {
        engine.Write(name, bytes);
        engine.Start();
        auto decoder = std::make_shared<COggDecoder>();
        EXPECT_TRUE(decoder->Open(name));
        EXPECT_TRUE(decoder->Start());
        return decoder;
    }

    // Every texel of the picture against the reference frame through the
    // formulas, within two units.
    static void ExpectPicture(const CMemoryTexture& texture, const OrvexTest::SReferenceFrame& frame) {
        const uint32_t chromaW = (frame.width + 1) / 2;
        for (uint32_t row = 0; row < frame.height; ++row)
            for (uint32_t x = 0; x < frame.width; ++x) {
                const std::vector<uint8_t> bytes = texture.Bytes(int(x), int(row));
                const size_t chroma = size_t(row / 2) * chromaW + x / 2;
                const std::vector<int> want =
                    OrvexTest::FormulaRgb(frame.y[size_t(row) * frame.width + x], frame.cb[chroma], frame.cr[chroma]);
                ASSERT_LE(std::abs(int(bytes[2]) - want[0]), 2) << x << "," << row;
                ASSERT_LE(std::abs(int(bytes[1]) - want[1]), 2) << x << "," << row;
                ASSERT_LE(std::abs(int(bytes[0]) - want[2]), 2) << x << "," << row;
                ASSERT_EQ(bytes[3], 255);
            }
    }

    OrvexTest::MovieEngine engine;
};

TEST_F(OggDecoderTest, PlaysTheTheoraStreamOfAFileWhoseSoundComesFirst) {
    STheoraMovieOptions options;
    options.withVorbis = true;
    options.vorbisSerial = 50;
    options.theoraSerial = 100;
    const std::string movie = OrvexTest::EncodeTheoraMovie(options);
    ASSERT_FALSE(movie.empty());
    const auto reference = OrvexTest::ReferenceFrames(movie);
    ASSERT_EQ(reference.size(), options.frames);

    auto decoder = Play(movie);
    EXPECT_EQ(decoder->GetVideoSerial(), 100);
    int32_t width = 0, height = 0, count = 0;
    ASSERT_TRUE(decoder->GetPictureSize(&width, &height));
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 12);
    ASSERT_TRUE(decoder->GetFrameSize(&width, &height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    EXPECT_TRUE(decoder->GetFrameCount(&count));
    EXPECT_EQ(count, -1);

    // Every frame in turn, through the sound's pages in the middle.
    for (size_t i = 0; i < reference.size(); ++i) {
        // Just before the frame's end (a float target may round above it).
        ASSERT_TRUE(decoder->DecodeTo(float(reference[i].endTime) - 0.001f, true)) << i;
        EXPECT_FLOAT_EQ(decoder->GetTime(), float(reference[i].endTime));
        auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
        ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
        ExpectPicture(*texture, reference[i]);
    }
    EXPECT_EQ(decoder->GetDecodedPacketCount(), reference.size());
    // Past the last frame: the end of the movie.
    EXPECT_FALSE(decoder->DecodeTo(1.0f, false));
}

TEST_F(OggDecoderTest, PlaysTheTheoraStreamOfLowestSerial) {
    STheoraMovieOptions options;
    options.theoraSerial = 100;
    options.secondTheora = true;
    options.secondTheoraSerial = 30; // grey, and second in the file
    auto decoder = Play(OrvexTest::EncodeTheoraMovie(options));
    EXPECT_EQ(decoder->GetVideoSerial(), 30);
    ASSERT_TRUE(decoder->DecodeTo(0.1f, true));
    auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
    for (int x : {0, 1, 10, 19})
        EXPECT_EQ(texture->Bytes(x, 0), (std::vector<uint8_t>{130, 130, 130, 255})) << x;
}

TEST_F(OggDecoderTest, DecodesByTimeAndRewindsForAnEarlierOne) {
    const std::string movie = OrvexTest::EncodeTheoraMovie(STheoraMovieOptions{});
    const auto reference = OrvexTest::ReferenceFrames(movie);
    ASSERT_EQ(reference.size(), 6u);
    auto decoder = Play(movie);

    // Right after Start the frame ending at 0 is not decoded yet: one packet.
    EXPECT_EQ(decoder->GetTime(), 0.0f);
    ASSERT_TRUE(decoder->DecodeTo(0.0f, false));
    EXPECT_EQ(decoder->GetDecodedPacketCount(), 1u);
    EXPECT_FLOAT_EQ(decoder->GetTime(), 0.04f);
    // Still inside that frame: nothing more.
    ASSERT_TRUE(decoder->DecodeTo(0.01f, false));
    EXPECT_EQ(decoder->GetDecodedPacketCount(), 1u);
    // Relative moves add up: 0.01 + 0.1 is due with the frame ending at 0.12.
    ASSERT_TRUE(decoder->DecodeTo(0.1f, false));
    EXPECT_EQ(decoder->GetDecodedPacketCount(), 3u);
    EXPECT_FLOAT_EQ(decoder->GetTime(), 0.12f);

    // Earlier: back to the start and forward again to the frame ending at 0.08.
    ASSERT_TRUE(decoder->DecodeTo(0.05f, true));
    EXPECT_EQ(decoder->GetDecodedPacketCount(), 5u);
    EXPECT_FLOAT_EQ(decoder->GetTime(), 0.08f);
    auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
    ExpectPicture(*texture, reference[1]);

    // Rewind itself: time 0, no frame to copy until the next decode.
    EXPECT_TRUE(decoder->Rewind());
    EXPECT_EQ(decoder->GetTime(), 0.0f);
    EXPECT_FALSE(decoder->CopyFrameToTexture(texture));
    ASSERT_TRUE(decoder->DecodeTo(0.0f, true));
    ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
    ExpectPicture(*texture, reference[0]);
}

TEST_F(OggDecoderTest, CopiesThePictureRegionFromItsOffsetToTexelZero) {
    const std::string movie = OffsetMovie();
    const auto reference = OrvexTest::ReferenceFrames(movie);
    ASSERT_FALSE(reference.empty());
    auto decoder = Play(movie);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(decoder->GetFrameSize(&width, &height));
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 16);

    // Before the first decode: refused, untouched.
    auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    EXPECT_FALSE(decoder->CopyFrameToTexture(texture));
    EXPECT_EQ(texture->lockCount, 0);

    ASSERT_TRUE(decoder->DecodeTo(0.0f, true));
    ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
    EXPECT_FALSE(texture->locked);
    ExpectPicture(*texture, reference[0]);
    // The bright corner mark lands at (0, 0).
    const std::vector<int> mark = OrvexTest::FormulaRgb(230, OrvexTest::TestCb(0, 0, 0), OrvexTest::TestCr(0, 0, 0));
    const std::vector<uint8_t> corner = texture->Bytes(0, 0);
    EXPECT_NEAR(corner[2], mark[0], 6);
    EXPECT_NEAR(corner[1], mark[1], 6);
    EXPECT_NEAR(corner[0], mark[2], 6);
    // Only the picture is written: the rest of the coded-frame-sized
    // texture keeps what it held.
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 32; ++x)
            if (x >= 20 || row >= 12) {
                ASSERT_EQ(texture->Texel(x, row), 0xCDCDCDCDu) << x << "," << row;
            }

    // A texture smaller than the picture gets what it holds.
    auto small = std::make_shared<CMemoryTexture>(8, 4, TEXFMT_ARGB8888);
    ASSERT_TRUE(decoder->CopyFrameToTexture(small));
    EXPECT_EQ(small->Texel(0, 0), texture->Texel(0, 0));
    EXPECT_EQ(small->Texel(7, 3), texture->Texel(7, 3));
}

TEST_F(OggDecoderTest, WritesEachAcceptedFormatAndRefusesTheOthers) {
    const std::string movie = OffsetMovie();
    const auto reference = OrvexTest::ReferenceFrames(movie);
    auto decoder = Play(movie);
    ASSERT_TRUE(decoder->DecodeTo(0.1f, true));
    const OrvexTest::SReferenceFrame& frame = reference[2];

    // Packed Y'CbCrA: the samples themselves, chroma shared by 2 x 2 blocks.
    auto packed = std::make_shared<CMemoryTexture>(32, 16, kTextureFormatPackedYuva, true, 160);
    ASSERT_TRUE(decoder->CopyFrameToTexture(packed));
    for (uint32_t row = 0; row < frame.height; ++row)
        for (uint32_t x = 0; x < frame.width; ++x) {
            const size_t chroma = size_t(row / 2) * ((frame.width + 1) / 2) + x / 2;
            ASSERT_EQ(packed->Bytes(int(x), int(row)),
                      (std::vector<uint8_t>{frame.y[row * frame.width + x], frame.cb[chroma], frame.cr[chroma], 255}))
                << x << "," << row;
        }

    // Red first on a texture that does not store blue first.
    auto rgba = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888, false);
    auto bgra = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888, true);
    ASSERT_TRUE(decoder->CopyFrameToTexture(rgba));
    ASSERT_TRUE(decoder->CopyFrameToTexture(bgra));
    const std::vector<uint8_t> a = rgba->Bytes(5, 5), b = bgra->Bytes(5, 5);
    EXPECT_EQ(a, (std::vector<uint8_t>{b[2], b[1], b[0], b[3]}));

    // Format 2 and any other: refused, not even locked.
    for (int32_t format : {int32_t(TEXFMT_A8), 1, 12}) {
        auto other = std::make_shared<CMemoryTexture>(32, 16, format);
        EXPECT_FALSE(decoder->CopyFrameToTexture(other)) << format;
        EXPECT_EQ(other->lockCount, 0) << format;
    }
    EXPECT_FALSE(decoder->CopyFrameToTexture(nullptr));
    // A lock that gives no pixels: true, nothing written.
    auto refusing = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    refusing->refuseLock = true;
    EXPECT_TRUE(decoder->CopyFrameToTexture(refusing));
    EXPECT_EQ(refusing->Texel(0, 0), 0xCDCDCDCDu);
}

TEST_F(OggDecoderTest, StartStopAndRewindCyclesLeaveNothingBehind) {
    STheoraMovieOptions options;
    options.withVorbis = true;
    const std::string movie = OrvexTest::EncodeTheoraMovie(options);
    const auto reference = OrvexTest::ReferenceFrames(movie);
    auto decoder = Play(movie);
    auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(decoder->DecodeTo(0.1f, true)) << cycle;
        EXPECT_TRUE(decoder->Rewind());
        ASSERT_TRUE(decoder->DecodeTo(0.15f, true)) << cycle;
        ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
        ExpectPicture(*texture, reference[3]);
        EXPECT_TRUE(decoder->Stop());
        EXPECT_FALSE(decoder->GetFrameSize(nullptr, nullptr));
        EXPECT_FALSE(decoder->DecodeTo(0.1f, true));
        EXPECT_FALSE(decoder->CopyFrameToTexture(texture));
        EXPECT_EQ(decoder->GetTime(), 0.0f);
        ASSERT_TRUE(decoder->Start()) << cycle;
    }
    // Opened again without a stop, and destroyed while playing.
    EXPECT_TRUE(decoder->Open("movie.ogv"));
    EXPECT_TRUE(decoder->Start());
    EXPECT_TRUE(decoder->DecodeTo(0.05f, true));
}

TEST_F(OggDecoderTest, NamesFilesAndStreamsThatCannotPlay) {
    STheoraMovieOptions options;
    options.withVorbis = true;
    const std::string movie = OrvexTest::EncodeTheoraMovie(options);
    // Sound only: the Theora pages taken out.
    std::string soundOnly;
    OrvexTest::ForEachOggPage(movie, [&](const ogg_page& page) {
        if (ogg_page_serialno(&page) == options.vorbisSerial)
            OrvexTest::AppendOggPage(soundOnly, page);
    });
    engine.Write("sound.ogv", soundOnly);
    engine.Write("text.ogv", "not a movie at all, just words");
    engine.Start();

    COggDecoder decoder;
    EXPECT_FALSE(decoder.Open(""));
    EXPECT_FALSE(decoder.Start());
    EXPECT_TRUE(decoder.Open("absent.ogv"));
    EXPECT_FALSE(decoder.Start());
    // Each says once, at Start, why it shows nothing; the words text.ogv is
    // made of are no Ogg pages either.
    const std::pair<const char*, int> silentFiles[] = {{"sound.ogv", 1}, {"text.ogv", 2}};
    for (const auto& [name, lines] : silentFiles) {
        COggDecoder silent;
        ASSERT_TRUE(silent.Open(name));
        ScopedLogCapture log;
        EXPECT_TRUE(silent.Start()) << name;
        EXPECT_EQ(log.Count(), lines) << log.Text();
        EXPECT_NE(log.Text().find(std::string(name) + " holds no Theora stream"), std::string::npos) << log.Text();
        int32_t width = 7, height = 7;
        EXPECT_FALSE(silent.GetPictureSize(&width, &height)) << name;
        EXPECT_FALSE(silent.GetFrameSize(&width, &height)) << name;
        EXPECT_EQ(width, 7);
        EXPECT_EQ(silent.GetTime(), 0.0f);
        EXPECT_FALSE(silent.DecodeTo(0.0f, true)) << name;
        auto texture = std::make_shared<CMemoryTexture>(4, 4, TEXFMT_ARGB8888);
        EXPECT_FALSE(silent.CopyFrameToTexture(texture));
        EXPECT_TRUE(silent.Rewind());
        EXPECT_FALSE(silent.DecodeTo(0.0f, true)) << name;
        EXPECT_EQ(log.Count(), lines) << "a rewind says nothing more: " << log.Text();
    }
}

// The movie with its Theora frame claimed 16 wide in macroblocks times
// mbWide (and one macroblock high, as the encoded frames are).
std::string WithFrameWidthInBlocks(const std::string& movie, uint16_t mbWide) {
    return OrvexTest::WithTheoraFrameInBlocks(movie, mbWide, 1);
}

TEST_F(OggDecoderTest, RefusesAFrameBeyondTheLargestSide) {
    const std::string movie = OrvexTest::EncodeTheoraMovie(STheoraMovieOptions{});
    engine.Write("huge.ogv", WithFrameWidthInBlocks(movie, 1025)); // 16400 wide
    engine.Write("edge.ogv", WithFrameWidthInBlocks(movie, 4));    // 64 wide, still plays
    engine.Start();
    COggDecoder huge;
    ASSERT_TRUE(huge.Open("huge.ogv"));
    ScopedLogCapture log;
    EXPECT_TRUE(huge.Start());
    EXPECT_FALSE(huge.GetFrameSize(nullptr, nullptr));
    EXPECT_FALSE(huge.DecodeTo(0.0f, true));
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_NE(log.Text().find("huge.ogv: a Theora frame of 16400 x 16 is too large"), std::string::npos) << log.Text();
    // A looped panel rewinds such a movie every frame: no line more.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_TRUE(huge.Rewind());
        EXPECT_FALSE(huge.DecodeTo(0.0f, false));
    }
    EXPECT_EQ(log.Count(), 1) << log.Text();

    COggDecoder edge;
    ASSERT_TRUE(edge.Open("edge.ogv"));
    EXPECT_TRUE(edge.Start());
    EXPECT_EQ(log.Count(), 1) << log.Text();
    int32_t width = 0, height = 0;
    ASSERT_TRUE(edge.GetFrameSize(&width, &height));
    EXPECT_EQ(width, 64);
}

// Each side within its bound but more pixels than a frame may have: a
// 4 KB file claiming 16384 x 16384 would have libtheora and the frame
// buffer take gigabytes and decode for minutes. Refused at Start, before
// any buffer of that size is made.
TEST_F(OggDecoderTest, RefusesAFrameOfMorePixelsThanTheCap) {
    EXPECT_TRUE(MovieFrameSizeFits(4096, 4096));
    EXPECT_TRUE(MovieFrameSizeFits(16384, 1024));
    EXPECT_FALSE(MovieFrameSizeFits(4097, 4096));
    EXPECT_FALSE(MovieFrameSizeFits(16385, 1));
    EXPECT_FALSE(MovieFrameSizeFits(0, 16));

    const std::string movie = OrvexTest::EncodeTheoraMovie(STheoraMovieOptions{});
    const struct {
        const char* name;
        uint16_t mbWide, mbHigh;
        const char* line;
    } cases[] = {
        {"square.ogv", 1024, 1024, "square.ogv: a Theora frame of 16384 x 16384 is too large to play"},
        {"over.ogv", 257, 256, "over.ogv: a Theora frame of 4112 x 4096 is too large to play"},
    };
    for (const auto& c : cases)
        engine.Write(c.name, OrvexTest::WithTheoraFrameInBlocks(movie, c.mbWide, c.mbHigh));
    engine.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COggDecoder decoder;
        ASSERT_TRUE(decoder.Open(c.name));
        ScopedLogCapture log;
        EXPECT_TRUE(decoder.Start());
        EXPECT_FALSE(decoder.GetFrameSize(nullptr, nullptr));
        EXPECT_FALSE(decoder.DecodeTo(0.04f, true));
        EXPECT_TRUE(decoder.Rewind());
        EXPECT_FALSE(decoder.DecodeTo(0.0f, true));
        EXPECT_EQ(decoder.GetDecodedPacketCount(), 0u);
        EXPECT_EQ(log.Count(), 1) << log.Text();
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    }
}

// Chroma outside the studio range, as an encoder's overshoot leaves it:
// Y 239, Cb 3, Cr 133 shows blue near 7, as the formulas give.
TEST_F(OggDecoderTest, ShowsChromaOutsideTheStudioRangeAsTheFormulasDo) {
    STheoraMovieOptions options;
    options.frames = 1;
    options.picture = [](uint32_t, uint32_t x, uint32_t, uint8_t yuv[3]) {
        yuv[0] = 239;
        yuv[1] = x < 10 ? 3 : 252;
        yuv[2] = x < 10 ? 133 : 20;
    };
    const std::string movie = OrvexTest::EncodeTheoraMovie(options);
    const std::vector<OrvexTest::SReferenceFrame> reference = OrvexTest::ReferenceFrames(movie);
    ASSERT_EQ(reference.size(), 1u);
    std::shared_ptr<COggDecoder> decoder = Play(movie);
    ASSERT_TRUE(decoder->DecodeTo(0.0f, true));
    auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
    ExpectPicture(*texture, reference[0]);
    EXPECT_LE(texture->Bytes(4, 6)[0], 12);
}

TEST_F(OggDecoderTest, TruncatedAndDamagedFilesEndTheMovie) {
    STheoraMovieOptions options;
    options.withVorbis = true;
    const std::string movie = OrvexTest::EncodeTheoraMovie(options);
    uint32_t seed = 12345;
    size_t cuts = 0;
    std::vector<std::string> damaged = OrvexTest::DamagedCopies(movie, 23, 12, 6, seed, cuts);
    std::string garbage(5000, '\0');
    for (char& c : garbage) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    damaged.push_back("OggS" + garbage);
    for (size_t i = 0; i < damaged.size(); ++i)
        engine.Write("damaged" + std::to_string(i) + ".ogv", damaged[i]);
    engine.Start();

    auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    int reported = 0;
    for (size_t i = 0; i < damaged.size(); ++i) {
        COggDecoder decoder;
        ASSERT_TRUE(decoder.Open("damaged" + std::to_string(i) + ".ogv"));
        ScopedLogCapture log;
        decoder.Start();
        int steps = 0;
        while (decoder.DecodeTo(0.04f, false) && steps < 100) {
            decoder.CopyFrameToTexture(texture);
            ++steps;
        }
        if (i < cuts) {
            EXPECT_LT(steps, 100) << i;
        }
        decoder.Rewind();
        decoder.DecodeTo(0.5f, true);
        decoder.Stop();
        // Skipped bytes are reported once a start, however often they are
        // met; a changed byte spoils its page's checksum, so the copies
        // with changed bytes say so when that page is read.
        EXPECT_LE(log.Count(), 2) << i << ": " << log.Text();
        if (i >= cuts && log.Text().find("is damaged: bytes that make no Ogg page are skipped") != std::string::npos)
            ++reported;
        if (i + 1 == damaged.size()) {
            EXPECT_NE(log.Text().find("holds no Theora stream"), std::string::npos) << log.Text();
        }
    }
    EXPECT_GT(reported, 0);
}

} // namespace
