/*
 * Plays small VP8 movies, built in memory, through CWebmDecoder and compares the texels it writes
 * with pictures decoded separately from the same frames. The fixture encodes three frames of 20 x
 * 12 and keeps both the encoded bytes and their decoded pictures. A test wraps such frames in WebM
 * files, hands them to the engine before starting it, then takes a decoder through Open, Start,
 * DecodeTo and CopyFrameToTexture in that order. Further tests feed it companions holding alpha,
 * frames whose size disagrees with their track, and cut or damaged files, and check block counts,
 * return values and log lines.
 */
#include "video/WebmDecoder.h"

#include "MovieTestSupport.h"
#include "WebmTestSupport.h"
#include "core/rtti/Log.h"
#include "video/YuvConversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;
using OrvexTest::CMemoryTexture;

// The picture converted by the routines themselves: what a texture of the
// picture's size must hold.
std::vector<uint32_t> Converted(const OrvexTest::SVpxPicture& picture) {
    // The result is packed without row padding, so texel (x, row) sits at row * width + x. The
    // chroma planes have half the width rounded up: 20 luma columns give a chroma stride of 10,
    // and 21 would give 11. The output stride is in bytes, hence width * 4.
    std::vector<uint32_t> out(size_t(picture.width) * picture.height);
    YuvToRgb(out.data(), picture.y.data(), picture.cb.data(), picture.cr.data(), int32_t(picture.width),
             int32_t(picture.height), int32_t(picture.width), int32_t((picture.width + 1) / 2),
             int32_t(picture.width * 4), YuvTables(), 1, false, false);
    return out;
}

class WebmDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames = OrvexTest::EncodeVp8(20, 12, 3);
        // A fatal failure in SetUp keeps the test body from running, so the tests may index
        // frames[2] and reference[2] without checking the sizes again.
        ASSERT_EQ(frames.size(), 3u);
        // VP8 is lossy, so the expected pictures come from decoding the encoded frames, not from
        // what went into the encoder. This lets the tests ask for exact equality of texels.
        reference = OrvexTest::DecodeVp8(frames);
        ASSERT_EQ(reference.size(), 3u);
        // Blocks at 0, 40 and 80 ms, in two clusters.
        movie = OrvexTest::WebmFile(20, 12, OrvexTest::EvenBlocks(frames, 40));
    }

    std::unique_ptr<CWebmDecoder> Started(const std::string& name) {
        auto decoder = std::make_unique<CWebmDecoder>();
        // The fatal ASSERT macros need a function returning void, so a failed Open or Start is
        // only recorded here and the decoder is returned all the same. The caller's own assertions
        // then have to end the test.
        EXPECT_TRUE(decoder->Open(name)) << name;
        EXPECT_TRUE(decoder->Start()) << name;
        return decoder;
    }

    OrvexTest::MovieEngine engine;
    std::vector<std::string> frames;
    std::vector<OrvexTest::SVpxPicture> reference;
    std::string movie;
};

TEST(WebmDecoderAlpha, NamesCompanionsAndMapsAlphaLuma) {
    // The suffix goes before the last dot of the file name: "a.b.webm" splits at ".webm", not at
    // ".b". A dot in a folder name does not count as an extension, so "movies.v2/clip" gets its
    // suffix at the very end.
    const std::pair<std::string, std::string> names[] = {
        {"clip", "clip_alpha"},
        {"a.b.webm", "a.b_alpha.webm"},
        {"intro.webm", "intro_alpha.webm"},
        {"movies.v2/clip", "movies.v2/clip_alpha"},
    };
    for (const auto& [name, companion] : names)
        EXPECT_EQ(CWebmDecoder::CompanionName(name), companion);
    // The pairs fit (luma - 16) * 255 / 224 with the fraction dropped, held within 0 to 255. Luma
    // 128 gives 112 * 255 / 224 = 127.5, so 127; 239 gives 253.86, so 253; 240 is the first to
    // reach 255. Both sides of each end are listed to catch a wrap below 16 or above 240.
    const std::pair<int, int> alphas[] = {{0, 0}, {15, 0}, {16, 0}, {128, 127}, {239, 253}, {240, 255}, {255, 255}};
    for (const auto& [luma, alpha] : alphas)
        EXPECT_EQ(CWebmDecoder::AlphaTable()[luma], alpha) << luma;
    EXPECT_EQ(CWebmDecoder::AlphaTable(), CWebmDecoder::AlphaTable());
}

TEST_F(WebmDecoderTest, DecodesEveryBlockUpToTheOneDue) {
    engine.Write("movie.webm", movie);
    engine.Start();
    auto decoder = Started("movie.webm");
    EXPECT_FALSE(decoder->HasAlpha());
    int32_t width = 0, height = 0, count = 0;
    EXPECT_TRUE(decoder->GetFrameSize(&width, &height));
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 12);
    // The count is reported as unknown, with false and -1, even though the index below already
    // holds three entries. Callers have to handle that answer.
    EXPECT_FALSE(decoder->GetFrameCount(&count));
    EXPECT_EQ(count, -1);
    ASSERT_EQ(decoder->GetFrameIndex().size(), 3u);
    EXPECT_EQ(decoder->GetFrameIndex()[1].timeMs, 40u);
    EXPECT_EQ(decoder->GetFrameIndex()[2].timeMs, 80u);

    auto texture = std::make_shared<CMemoryTexture>(20, 12, TEXFMT_ARGB8888);
    EXPECT_FALSE(decoder->CopyFrameToTexture(texture)); // nothing decoded yet
    // Decoding goes on up to the first block whose time is not before the one asked for. At 50 ms
    // the block at 40 is too early and the one at 80 is due, so blocks 0, 1 and 2 are all decoded.
    // The picture shown is block 2, while GetTime keeps the 0.05 that was asked for.
    ASSERT_TRUE(decoder->DecodeTo(0.05f, true));
    EXPECT_EQ(decoder->GetDecodedBlockCount(), 3u);
    EXPECT_EQ(decoder->GetLastDecodedIndex(), 2);
    EXPECT_FLOAT_EQ(decoder->GetTime(), 0.05f);
    ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
    const std::vector<uint32_t> expected = Converted(reference[2]);
    for (int row = 0; row < 12; ++row)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(texture->Texel(x, row), expected[size_t(row) * 20 + x]) << x << "," << row;
    // Past the last block's time: the end.
    EXPECT_FALSE(decoder->DecodeTo(0.081f, true));

    // 0.04 then 0.02: back to the start, blocks 0 and 1 again.
    auto again = Started("movie.webm");
    ASSERT_TRUE(again->DecodeTo(0.04f, true));
    EXPECT_EQ(again->GetDecodedBlockCount(), 2u);
    // The count adds up over the decoder's life and is not reset by going back: two blocks for
    // 0.04 and two more for 0.02 make four. Block 0 has to be decoded again because a VP8 frame
    // that is not a key frame builds on the ones before it.
    ASSERT_TRUE(again->DecodeTo(0.02f, true));
    EXPECT_EQ(again->GetDecodedBlockCount(), 4u);
    EXPECT_EQ(again->GetLastDecodedIndex(), 1);
    // Relative: 0.02 + 0.01 is still due with block 1.
    ASSERT_TRUE(again->DecodeTo(0.01f, false));
    EXPECT_EQ(again->GetDecodedBlockCount(), 4u);
    ASSERT_TRUE(again->CopyFrameToTexture(texture));
    EXPECT_EQ(texture->Texel(3, 3), Converted(reference[1])[3 * 20 + 3]);
}

TEST_F(WebmDecoderTest, TurnsTimeCodesIntoMillisecondsWithTheSegmentsScale) {
    // The same 40 ms steps in ticks of half a millisecond and of 2 ms.
    engine.Write("half.webm", OrvexTest::WebmFile(20, 12, OrvexTest::EvenBlocks(frames, 80), 500000));
    // The segment's scale is in nanoseconds per tick. A step of 80 ticks at 500000 ns and one of
    // 20 ticks at 2000000 ns are both 40 ms, so both files must index the last block at 80 ms.
    // Ticks taken as milliseconds would give 160 and 40.
    engine.Write("double.webm", OrvexTest::WebmFile(20, 12, OrvexTest::EvenBlocks(frames, 20), 2000000));
    engine.Start();
    for (const char* name : {"half.webm", "double.webm"}) {
        auto decoder = Started(name);
        ASSERT_EQ(decoder->GetFrameIndex().size(), 3u) << name;
        EXPECT_EQ(decoder->GetFrameIndex()[2].timeMs, 80u) << name;
        // Just short of block 1's time, so block 1 is already the one due and two blocks are
        // decoded. A scale applied wrongly would change this count.
        ASSERT_TRUE(decoder->DecodeTo(0.039f, true)) << name;
        EXPECT_EQ(decoder->GetDecodedBlockCount(), 2u) << name;
        ASSERT_TRUE(decoder->DecodeTo(0.05f, true)) << name;
        EXPECT_EQ(decoder->GetDecodedBlockCount(), 3u) << name;
        EXPECT_FALSE(decoder->DecodeTo(0.081f, true)) << name;
    }
}

TEST_F(WebmDecoderTest, IndexesOnlyFrameZeroOfTheVideoTracksBlocks) {
    // An audio track before the video, its blocks between the video's; a
    // block group; a laced block of two frames.
    std::vector<OrvexTest::SWebmBlock> blocks = OrvexTest::EvenBlocks(frames, 40, 3);
    OrvexTest::SWebmBlock sound;
    sound.track = 2;
    sound.relativeTicks = 10;
    sound.frames = {"sound bytes"};
    blocks.insert(blocks.begin() + 1, sound);
    // The sound block inserted at position 1 has moved the later ones up: blocks[2] now holds
    // video frame 1 and blocks[3] video frame 2.
    blocks[2].inGroup = true;
    // Both laced frames carry the same bytes, so the size check below tells whether the index took
    // one frame or the whole lace: it must be the size of a single frames[2].
    blocks[3].frames = {frames[2], frames[2]};
    engine.Write("mixed.webm", OrvexTest::WebmFile(20, 12, blocks, 1000000, true));
    engine.Start();
    auto decoder = Started("mixed.webm");
    const auto& index = decoder->GetFrameIndex();
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[1].timeMs, 40u);
    EXPECT_EQ(index[1].size, frames[1].size());
    EXPECT_EQ(index[2].size, frames[2].size());
    // Index positions count from the start of the file. Building the file again with the same
    // arguments gives the bytes to cut them from, which shows that lacing and block headers are
    // not part of the indexed range.
    const std::string file = OrvexTest::WebmFile(20, 12, blocks, 1000000, true);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(file.substr(index[i].position, index[i].size), frames[i]) << i;
    ASSERT_TRUE(decoder->DecodeTo(0.04f, true));
    EXPECT_EQ(decoder->GetDecodedBlockCount(), 2u);
    ASSERT_TRUE(decoder->DecodeTo(0.08f, true));
    auto texture = std::make_shared<CMemoryTexture>(20, 12, TEXFMT_ARGB8888);
    ASSERT_TRUE(decoder->CopyFrameToTexture(texture));
    EXPECT_EQ(texture->Texel(7, 5), Converted(reference[2])[5 * 20 + 7]);
}

TEST_F(WebmDecoderTest, TakesAlphaFromTheCompanion) {
    // Companions of flat luma: one value per test movie.
    const std::pair<int, const char*> flats[] = {{16, "a16"}, {128, "a128"}, {240, "a240"}};
    for (const auto& [luma, name] : flats) {
        const std::vector<std::string> alphaFrames = OrvexTest::EncodeVp8(20, 12, 3, luma);
        // The companion is found by name alone, so the same movie is written once for each flat
        // value, beside its own "_alpha" file.
        engine.Write(std::string(name) + ".webm", movie);
        engine.Write(std::string(name) + "_alpha.webm",
                     OrvexTest::WebmFile(20, 12, OrvexTest::EvenBlocks(alphaFrames, 40)));
    }
    // Another size: opaque. Unreadable: the movie does not open.
    engine.Write("other.webm", movie);
    engine.Write("other_alpha.webm",
                 OrvexTest::WebmFile(16, 16, OrvexTest::EvenBlocks(OrvexTest::EncodeVp8(16, 16, 3, 50), 40)));
    engine.Write("broken.webm", movie);
    engine.Write("broken_alpha.webm", "this is no WebM file");
    engine.Start();

    for (const auto& [luma, name] : flats) {
        const auto alphaPictures = OrvexTest::DecodeVp8(OrvexTest::EncodeVp8(20, 12, 3, luma));
        auto decoder = Started(std::string(name) + ".webm");
        ASSERT_TRUE(decoder->HasAlpha());
        ASSERT_TRUE(decoder->DecodeTo(0.05f, true));
        EXPECT_EQ(decoder->GetDecodedAlphaBlockCount(), 3u);
        auto rgb = std::make_shared<CMemoryTexture>(20, 12, TEXFMT_ARGB8888);
        auto packed = std::make_shared<CMemoryTexture>(20, 12, kTextureFormatPackedYuva);
        ASSERT_TRUE(decoder->CopyFrameToTexture(rgb));
        ASSERT_TRUE(decoder->CopyFrameToTexture(packed));
        const std::vector<uint32_t> colours = Converted(reference[2]);
        for (int row = 0; row < 12; ++row)
            for (int x = 0; x < 20; ++x) {
                // Alpha is the companion's decoded luma put through the table, taken at the same
                // pixel and from the same block as the colour. The companion's luma is used as
                // decoded, since the codec may shift the flat value a little.
                const uint8_t alpha = CWebmDecoder::AlphaTable()[alphaPictures[2].y[size_t(row) * 20 + x]];
                // Colour fills the low 24 bits and alpha replaces the top byte, so the companion
                // must leave the converted colour as it was.
                ASSERT_EQ(rgb->Texel(x, row), (colours[size_t(row) * 20 + x] & 0xFFFFFFu) | (uint32_t(alpha) << 24))
                    << name << " " << x << "," << row;
                // One chroma sample covers 2 x 2 pixels and a chroma row holds 10 of them. Pixel
                // (7, 5) uses 2 * 10 + 3 = 23.
                const size_t chroma = size_t(row / 2) * 10 + x / 2;
                ASSERT_EQ(packed->Bytes(x, row),
                          (std::vector<uint8_t>{reference[2].y[size_t(row) * 20 + x], reference[2].cb[chroma],
                                                reference[2].cr[chroma], alpha}))
                    << name << " " << x << "," << row;
            }
        // The flat value comes through the codec near enough to land on its alpha.
        const uint8_t expected = CWebmDecoder::AlphaTable()[luma];
        // The table climbs by a little over one alpha step for each luma step, so a codec error of
        // one luma level can move alpha by 2.
        EXPECT_NEAR(rgb->Bytes(10, 6)[3], expected, 2) << name;
    }

    // Capturing starts after the matching companions have played, so the count of 2 at the end
    // covers just the companion of another size and the unreadable one.
    ScopedLogCapture log;
    auto other = Started("other.webm");
    EXPECT_FALSE(other->HasAlpha());
    EXPECT_NE(log.Text().find("other.webm: its alpha companion other_alpha.webm is 16 x 16, not 20 x 12; the movie "
                              "plays opaque"),
              std::string::npos)
        << log.Text();
    ASSERT_TRUE(other->DecodeTo(0.0f, true));
    auto texture = std::make_shared<CMemoryTexture>(20, 12, TEXFMT_ARGB8888);
    ASSERT_TRUE(other->CopyFrameToTexture(texture));
    for (int row = 0; row < 12; ++row)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(texture->Bytes(x, row)[3], 255);

    CWebmDecoder broken;
    EXPECT_FALSE(broken.Open("broken.webm"));
    EXPECT_NE(log.Text().find("Movie broken_alpha.webm is no WebM file"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Count(), 2) << log.Text();
}

TEST_F(WebmDecoderTest, ExtendsIntoALargerTextureAndReadsNoFurtherThanTheFrame) {
    engine.Write("movie.webm", movie);
    // The track claims more than the frames hold.
    engine.Write("claims.webm", OrvexTest::WebmFile(32, 24, OrvexTest::EvenBlocks(frames, 40)));
    engine.Start();
    auto decoder = Started("movie.webm");
    ASSERT_TRUE(decoder->DecodeTo(0.0f, true));
    const std::vector<uint32_t> expected = Converted(reference[0]);

    // Wider and taller (as a device rounding up to powers of two gives).
    auto wide = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    ASSERT_TRUE(decoder->CopyFrameToTexture(wide));
    for (int row = 0; row < 12; ++row) {
        // Column 19 is the frame's last. It is repeated once into column 20 and column 21 stays
        // untouched, so a wider texture gets exactly one extra column.
        EXPECT_EQ(wide->Texel(19, row), expected[size_t(row) * 20 + 19]);
        EXPECT_EQ(wide->Texel(20, row), wide->Texel(19, row)) << row;
        EXPECT_EQ(wide->Texel(21, row), 0xCDCDCDCDu) << row;
    }
    EXPECT_EQ(wide->Texel(0, 12), 0xCDCDCDCDu); // an even height gets no extra row
    auto packed = std::make_shared<CMemoryTexture>(32, 16, kTextureFormatPackedYuva);
    ASSERT_TRUE(decoder->CopyFrameToTexture(packed));
    EXPECT_EQ(packed->Bytes(20, 4), packed->Bytes(19, 4));
    // The packed format does get an extra row, unlike the ARGB one above: row 12 repeats row 11
    // with its alpha byte set to 255, and row 13 is left alone.
    std::vector<uint8_t> below = packed->Bytes(5, 11);
    below[3] = 255;
    EXPECT_EQ(packed->Bytes(5, 12), below);
    EXPECT_EQ(packed->Texel(5, 13), 0xCDCDCDCDu);

    // Narrower than the frame: what the texture holds.
    auto narrow = std::make_shared<CMemoryTexture>(8, 4, TEXFMT_ARGB8888);
    ASSERT_TRUE(decoder->CopyFrameToTexture(narrow));
    // The expected texel is looked up with the frame's width of 20, not the texture's 8: the copy
    // takes the top left corner and does not scale.
    EXPECT_EQ(narrow->Texel(7, 3), expected[3 * 20 + 7]);

    // A frame smaller than its track is refused: nothing is decoded or
    // written, and there is no size to make a texture of.
    CWebmDecoder claims;
    ASSERT_TRUE(claims.Open("claims.webm"));
    ScopedLogCapture log;
    EXPECT_FALSE(claims.Start());
    EXPECT_NE(log.Text().find("a key frame of 20 x 12 in a video track of 32 x 24 is refused"), std::string::npos)
        << log.Text();
    // Starting from -1 shows that GetFrameSize really writes 0 after a refused Start and does not
    // just leave the caller's values.
    int32_t width = -1, height = -1;
    claims.GetFrameSize(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(claims.DecodeTo(0.0f, true));
    auto full = std::make_shared<CMemoryTexture>(32, 24, TEXFMT_ARGB8888);
    EXPECT_FALSE(claims.CopyFrameToTexture(full));
    EXPECT_EQ(full->lockCount, 0);

    // This decoder still holds a decoded frame, so the refusal comes from the format alone. A lock
    // count of 0 shows that the format is checked before the texture is locked.
    for (int32_t format : {int32_t(TEXFMT_A8), 3}) {
        auto other = std::make_shared<CMemoryTexture>(20, 12, format);
        EXPECT_FALSE(decoder->CopyFrameToTexture(other));
        EXPECT_EQ(other->lockCount, 0);
    }
}

TEST_F(WebmDecoderTest, StopsStartsAgainAndRefusesWhatIsNoMovie) {
    engine.Write("movie.webm", movie);
    engine.Write("text.webm", "plain words, no EBML");
    engine.Write("empty.webm", "");
    // Cut to 60 bytes, the file may or may not get through Open. The test accepts either, but if
    // Open succeeds, Start has to fail.
    engine.Write("noVideo.webm", OrvexTest::WebmFile(20, 12, {}).substr(0, 60));
    engine.Start();

    CWebmDecoder decoder;
    int32_t width = 5, height = 5;
    // Without an opened movie the size query still succeeds and overwrites the 5 with 0, so its
    // return value alone does not say that there is a picture.
    EXPECT_TRUE(decoder.GetPictureSize(&width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(decoder.Start());
    EXPECT_FALSE(decoder.DecodeTo(0.0f, true));
    ASSERT_TRUE(decoder.Open("movie.webm"));
    // Open is called once for all three rounds: Stop drops the decoded picture and sets the time
    // to 0 but keeps the movie, so Start alone brings it back. Between Stop and the next Start,
    // both decoding and copying fail.
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(decoder.Start()) << cycle;
        ASSERT_TRUE(decoder.DecodeTo(0.04f, true)) << cycle;
        EXPECT_TRUE(decoder.Rewind());
        EXPECT_EQ(decoder.GetTime(), 0.0f);
        ASSERT_TRUE(decoder.DecodeTo(0.08f, true)) << cycle;
        // False is the expected answer even though a running movie has just been stopped, so it
        // must not be read as a failure.
        EXPECT_FALSE(decoder.Stop());
        EXPECT_EQ(decoder.GetTime(), 0.0f);
        EXPECT_FALSE(decoder.DecodeTo(0.0f, true));
        EXPECT_FALSE(decoder.CopyFrameToTexture(std::make_shared<CMemoryTexture>(20, 12, TEXFMT_ARGB8888)));
    }
    ASSERT_TRUE(decoder.Start());
    ASSERT_TRUE(decoder.Start()); // twice: the first codec is released
    ASSERT_TRUE(decoder.DecodeTo(0.0f, true));

    // A file that is not there is no damage; the others say why they are
    // refused.
    const std::pair<const char*, bool> refusedFiles[] = {
        {"absent.webm", false}, {"text.webm", true}, {"empty.webm", true}};
    for (const auto& [name, logged] : refusedFiles) {
        ScopedLogCapture log;
        CWebmDecoder refused;
        EXPECT_FALSE(refused.Open(name)) << name;
        EXPECT_FALSE(refused.Start()) << name;
        EXPECT_EQ(log.Count(), logged ? 1 : 0) << log.Text();
        EXPECT_EQ(log.Text().find(std::string("Movie ") + name + " is no WebM file") != std::string::npos, logged)
            << log.Text();
    }
    CWebmDecoder noVideo;
    if (noVideo.Open("noVideo.webm")) {
        EXPECT_FALSE(noVideo.Start());
    }
}

// Key frames naming another size than their track's (libvpx would decode
// each at the size it names: 16357 x 16359 takes seconds and most of a
// gigabyte). The first frame of the movie or of its companion refuses the
// movie at Start, with no size for a texture; a later key frame ends the
// movie there. One line a Start, however often a looped panel comes back.
TEST_F(WebmDecoderTest, RefusesKeyFramesOfAnotherSizeThanTheirTrack) {
    const std::vector<std::string> small = OrvexTest::EncodeVp8(32, 24, 3);
    const std::vector<std::string> larger = OrvexTest::EncodeVp8(64, 48, 1);
    ASSERT_EQ(small.size(), 3u);
    ASSERT_EQ(larger.size(), 1u);
    const std::vector<std::string> claiming = {OrvexTest::WithKeyFrameSize(small[0], 16357, 16359), small[1], small[2]};
    const std::string hostile = OrvexTest::WebmFile(32, 24, OrvexTest::EvenBlocks(claiming, 40));
    // The file stays under 4 KB although its first frame claims 16357 x 16359: neither the file's
    // length nor its track's 32 x 24 hints at the size the frame names.
    EXPECT_LT(hostile.size(), 4096u);
    engine.Write("claims.webm", hostile);
    engine.Write("masked.webm", OrvexTest::WebmFile(32, 24, OrvexTest::EvenBlocks(small, 40)));
    engine.Write("masked_alpha.webm", hostile);
    // The single frame of the larger stream opens that stream, so it is a key frame. Here it
    // becomes the third block, due at 80 ms, after two that fit the track.
    engine.Write("resized.webm",
                 OrvexTest::WebmFile(32, 24, OrvexTest::EvenBlocks({small[0], small[1], larger[0]}, 40)));
    engine.Start();

    const struct {
        const char* name;
        const char* line;
        bool starts;
        uint32_t blocksBeforeTheEnd;
    } cases[] = {
        {"claims.webm", "claims.webm: a key frame of 16357 x 16359 in a video track of 32 x 24 is refused", false, 0},
        {"masked.webm", "masked_alpha.webm: a key frame of 16357 x 16359 in a video track of 32 x 24 is refused", false,
         0},
        {"resized.webm", "resized.webm: a key frame of 64 x 48 in a video track of 32 x 24 is refused", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWebmDecoder decoder;
        ASSERT_TRUE(decoder.Open(c.name));
        ScopedLogCapture log;
        EXPECT_EQ(decoder.Start(), c.starts);
        int32_t width = -1, height = -1;
        EXPECT_TRUE(decoder.GetFrameSize(&width, &height));
        EXPECT_EQ(width, c.starts ? 32 : 0);
        EXPECT_EQ(height, c.starts ? 24 : 0);
        int steps = 0;
        // Steps are relative. In "resized.webm" the first reaches 40 ms and decodes blocks 0 and
        // 1; the second asks for 80 ms, meets the refused key frame and returns false, leaving one
        // step and two counted blocks. The limit of 10 ends the loop if the refusal never comes.
        while (decoder.DecodeTo(0.04f, false) && steps < 10)
            ++steps;
        EXPECT_EQ(steps, c.starts ? 1 : 0);
        EXPECT_EQ(decoder.GetDecodedBlockCount(), c.blocksBeforeTheEnd);
        // Each pass does what a looped panel does: rewind, then ask for the refused frame again.
        // The log must still hold its single line afterwards.
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_TRUE(decoder.Rewind());
            EXPECT_FALSE(decoder.DecodeTo(0.08f, true));
        }
        EXPECT_EQ(log.Count(), 1) << log.Text();
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    }
}

// An element header claiming size bytes (the body is not written).
std::string ClaimingHeader(uint32_t id, uint64_t size) {
    // Relies on EbmlElement ending an empty element with an eight byte size field: the last seven
    // bytes are overwritten, lowest byte last, and the one before them stays as the length marker.
    // For 1 << 40 the byte at i = 5 becomes 1 and the others 0. Only the low 56 bits of the size
    // are kept.
    std::string out = OrvexTest::EbmlElement(id, "");
    for (int i = 0; i < 7; ++i)
        out[out.size() - 1 - size_t(i)] = char((size >> (8 * i)) & 0xFF);
    return out;
}

TEST_F(WebmDecoderTest, ElementsClaimingMoreThanTheFileAreNotRead) {
    // A segment of unknown size whose information holds a title of a
    // terabyte, or whose track holds codec-private data of a terabyte: the
    // file ends a few bytes later.
    const std::string whole = OrvexTest::WebmFile(20, 12, OrvexTest::EvenBlocks(frames, 40));
    // Everything before the segment's four byte ID is the genuine EBML header, so the file is
    // still recognised as WebM and the bad sizes are met only further in.
    const std::string header = whole.substr(0, whole.find(std::string("\x18\x53\x80\x67", 4)));
    // All 56 size bits set is how EBML writes an unknown size, so the segment itself claims
    // nothing that the file's length could contradict.
    const std::string segment = ClaimingHeader(0x18538067, 0x00FFFFFFFFFFFFFFull);
    const uint64_t tera = uint64_t(1) << 40;
    // The parent claims two terabytes so that the one terabyte child fits inside it. A check
    // against the parent alone would let the child through; only the length of the file shows that
    // the claim is false.
    engine.Write("title.webm", header + segment + ClaimingHeader(0x1549A966, 2 * tera) + ClaimingHeader(0x7BA9, tera) +
                                   "a few bytes");
    engine.Write("private.webm", header + segment + ClaimingHeader(0x1654AE6B, 2 * tera) +
                                     ClaimingHeader(0xAE, 2 * tera - 64) + OrvexTest::EbmlUInt(0x83, 1) +
                                     ClaimingHeader(0x63A2, tera) + "a few bytes");
    engine.Start();
    for (const char* name : {"title.webm", "private.webm"}) {
        CWebmDecoder decoder;
        // Open succeeds on these files. The capture begins after it, so the damage lines looked
        // for below have to come from Start or DecodeTo.
        ASSERT_TRUE(decoder.Open(name)) << name;
        ScopedLogCapture log;
        EXPECT_FALSE(decoder.Start()) << name;
        EXPECT_FALSE(decoder.DecodeTo(0.1f, true)) << name;
        EXPECT_NE(log.Text().find(std::string("Movie ") + name + " is damaged: "), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("claim more than the file holds and are skipped"), std::string::npos) << log.Text();
    }
}

TEST_F(WebmDecoderTest, TruncatedAndDamagedFilesEndTheMovie) {
    // A fixed seed keeps the damaged copies the same from run to run, so a failing index names the
    // same file again.
    uint32_t seed = 777;
    size_t cuts = 0;
    const std::vector<std::string> damaged = OrvexTest::DamagedCopies(movie, 29, 16, 4, seed, cuts);
    for (size_t i = 0; i < damaged.size(); ++i)
        engine.Write("cut" + std::to_string(i) + ".webm", damaged[i]);
    // A companion cut short beside a whole movie.
    engine.Write("half.webm", movie);
    // The companion is the same movie cut to two thirds, so its data runs out while the main file
    // is still whole.
    engine.Write("half_alpha.webm", movie.substr(0, movie.size() * 2 / 3));
    engine.Start();

    auto texture = std::make_shared<CMemoryTexture>(32, 16, TEXFMT_ARGB8888);
    // The extra round at i == damaged.size() plays "half.webm". Refusing a file at Open or Start
    // is as good an outcome as playing part of it, so both just move on to the next.
    for (size_t i = 0; i <= damaged.size(); ++i) {
        CWebmDecoder decoder;
        if (!decoder.Open(i < damaged.size() ? "cut" + std::to_string(i) + ".webm" : std::string("half.webm")))
            continue;
        if (!decoder.Start())
            continue;
        int steps = 0;
        while (decoder.DecodeTo(0.04f, false) && steps < 50) {
            decoder.CopyFrameToTexture(texture);
            ++steps;
        }
        // The blocks end at 80 ms, so a file that is only cut short has to stop long before 50
        // steps of 40 ms. The copies after the first `cuts` are not held to this, because changed
        // bytes can land in a time code and move a block far ahead.
        if (i < cuts || i == damaged.size()) {
            EXPECT_LT(steps, 50) << i;
        }
        // Going back to the start after the end, copying and stopping only have to return. Their
        // results are ignored because they depend on where the damage lies.
        decoder.DecodeTo(0.0f, true);
        decoder.CopyFrameToTexture(texture);
        decoder.Stop();
    }
}

} // namespace
