/*
 * Builds PNG files in memory, decodes them with DecodePNG and compares the resulting RGBA bytes or
 * status code with what each test expects. In the round-trip tests MakeImage produces samples,
 * EncodePng turns them into a file, and ExpectDecodes compares the decoded pixels with those
 * ExpectedRgba computes from the same samples without touching the file. Tests that need exact
 * bytes assemble the file by hand instead, in the order PngStart, AppendIdat, IEND, with deflate
 * streams written bit by bit through BitWriter. Failure tests ask for one particular status and,
 * in most cases, an empty pixel buffer. Fixed seeds make each run produce the same images.
 */
#include "core/files/PngDecoder.h"
#include "core/files/PngTestWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace PngDecoderTest {
using namespace Orvex;
using namespace PngTestWriter;

// Small deterministic generator for sample data.
struct Lcg {
    // Advances modulo 2^32 through plain unsigned wraparound, so the same seed gives the same
    // samples on every platform.
    uint32_t state;
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of a power-of-two generator repeat after short periods, so they are dropped
        // and callers get 24-bit values.
        return state >> 8;
    }
};

// Samples that mix noise with repeated runs, so that coded blocks carry
// both literals and matches.
Image MakeImage(uint32_t width, uint32_t height, uint8_t colorType, uint8_t depth, uint32_t seed,
                uint32_t paletteSize = 0) {
    Image img;
    img.width = width;
    img.height = height;
    img.colorType = colorType;
    img.depth = depth;
    const uint32_t channels = Channels(colorType);
    // Colour type 3 samples are palette indices and must stay below the palette size. The default
    // paletteSize of 0 would make the modulo below divide by zero, so callers must pass a size for
    // that type.
    const uint32_t range = colorType == 3 ? paletteSize : (1u << depth);
    Lcg rng(seed);
    img.samples.resize(size_t(width) * height * channels);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t c = 0; c < channels; ++c) {
                // About one sample in three is noise. The rest depend only on x / 3, y / 2 and the
                // channel, so they repeat over cells 3 pixels wide and 2 rows high and give the
                // compressor something to match.
                uint32_t v = (rng.Next() % 3 == 0) ? rng.Next() : ((x / 3) * 37 + c * 11 + (y / 2) * 5);
                img.samples[(size_t(y) * width + x) * channels + c] = uint16_t(v % range);
            }
        }
    }
    return img;
}

// Each channel follows its own progression, so swapped channels or a wrong index show up as wrong
// colours. Values wrap at 256: entry 37 has red 37 * 7 + 1 = 260, stored as 4. More than 256
// entries are allowed, which the palette failure test uses.
Bytes MakePalette(uint32_t entries) {
    Bytes p;
    for (uint32_t i = 0; i < entries; ++i) {
        p.push_back(uint8_t(i * 7 + 1));
        p.push_back(uint8_t(255 - i));
        p.push_back(uint8_t(i * 3 + 100));
    }
    return p;
}

// What the decoder must deliver, worked out from the samples directly.
Bytes ExpectedRgba(const Image& img, const Bytes& palette, const Bytes& trns) {
    Bytes out;
    const uint32_t maxValue = (1u << img.depth) - 1;
    // Scales a sample to 8 bits. Depth 16 keeps the high byte, so 0x1234 becomes 0x12. Depths 1, 2
    // and 4 multiply by exactly 255, 85 or 17, so a 2-bit 2 gives 2 * 255 / 3 = 170 with no
    // rounding.
    auto level = [&](uint32_t v) -> uint8_t {
        if (img.depth == 16)
            return uint8_t(v >> 8);
        if (img.depth == 8)
            return uint8_t(v);
        return uint8_t(v * 255 / maxValue);
    };
    // Reads the i-th tRNS key as a big-endian 16-bit value. The size checks at the call sites come
    // first in each condition, so an empty trns is never indexed.
    auto key = [&](size_t i) { return (uint32_t(trns[2 * i]) << 8) | trns[2 * i + 1]; };
    for (uint32_t y = 0; y < img.height; ++y) {
        for (uint32_t x = 0; x < img.width; ++x) {
            uint8_t r = 0, g = 0, b = 0, a = 255;
            switch (img.colorType) {
            case 0: {
                uint32_t v = img.Sample(x, y, 0);
                r = g = b = level(v);
                // The key is compared with the raw sample, not with the scaled level, because at
                // depth 16 different samples can share one 8-bit level.
                if (trns.size() == 2 && v == key(0))
                    a = 0;
                break;
            }
            case 2: {
                uint32_t v[3] = {img.Sample(x, y, 0), img.Sample(x, y, 1), img.Sample(x, y, 2)};
                r = level(v[0]);
                g = level(v[1]);
                b = level(v[2]);
                if (trns.size() == 6 && v[0] == key(0) && v[1] == key(1) && v[2] == key(2))
                    a = 0;
                break;
            }
            case 3: {
                uint32_t i = img.Sample(x, y, 0);
                r = palette[3 * i];
                g = palette[3 * i + 1];
                b = palette[3 * i + 2];
                // A tRNS chunk may hold fewer alphas than the palette has entries; indices past
                // its end are opaque.
                a = i < trns.size() ? trns[i] : 255;
                break;
            }
            case 4:
                r = g = b = level(img.Sample(x, y, 0));
                a = level(img.Sample(x, y, 1));
                break;
            case 6:
                r = level(img.Sample(x, y, 0));
                g = level(img.Sample(x, y, 1));
                b = level(img.Sample(x, y, 2));
                a = level(img.Sample(x, y, 3));
                break;
            }
            out.insert(out.end(), {r, g, b, a});
        }
    }
    return out;
}

// Keeps the info in a local so that callers interested only in status and pixels can leave out the
// last argument. The info is copied out even when decoding fails.
int32_t Decode(const Bytes& png, Bytes& pixels, SPngInfo* infoOut = nullptr) {
    SPngInfo info;
    int32_t status = DecodePNG(pixels, info, png.data(), png.size());
    if (infoOut)
        *infoOut = info;
    return status;
}

// Checks that the file decodes to the expected pixels.
void ExpectDecodes(const Bytes& png, const Image& img, const Bytes& palette = {}, const Bytes& trns = {}) {
    Bytes pixels;
    SPngInfo info;
    // A failed ASSERT leaves only this helper, not the calling test, so the matrix loops carry on
    // with the next combination.
    ASSERT_EQ(Decode(png, pixels, &info), PNG_OK);
    EXPECT_EQ(info.width, img.width);
    EXPECT_EQ(info.height, img.height);
    Bytes expected = ExpectedRgba(img, palette, trns);
    ASSERT_EQ(pixels.size(), expected.size());
    // Stops at the first wrong byte, since one decoding error can spoil thousands of later ones.
    // For a 13-pixel-wide image, byte 61 is pixel 15, reported as (2, 1), channel 1.
    for (size_t i = 0; i < expected.size(); ++i) {
        if (pixels[i] != expected[i]) {
            size_t pixel = i / 4;
            ADD_FAILURE() << "first difference at pixel (" << pixel % img.width << ", " << pixel / img.width
                          << ") channel " << i % 4 << ": got " << int(pixels[i]) << ", want " << int(expected[i]);
            return;
        }
    }
}

struct ColorDepth {
    uint8_t colorType;
    uint8_t depth;
};
// The 15 pairs of colour type and depth that PNG permits. HeaderFailures covers a selection of
// forbidden ones.
const ColorDepth kAllColorDepths[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                      {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// The palette and tRNS that go with a colour type in the matrix below.
void SideChunks(uint8_t colorType, uint8_t depth, const Image& img, bool withTrns, Bytes& palette, Bytes& trns) {
    palette.clear();
    trns.clear();
    if (colorType == 3) {
        // With transparency, the alphas cover just over half of the palette: 3 of 4 entries at
        // depth 2, 129 of 256 at depth 8. The rest test the opaque default. At depth 1 both
        // entries get one.
        uint32_t entries = std::min(256u, 1u << depth);
        palette = MakePalette(entries);
        if (withTrns)
            for (uint32_t i = 0; i < entries / 2 + 1 && i < entries; ++i)
                trns.push_back(uint8_t(i * 40));
    } else if (withTrns && colorType == 0) {
        // Taking the key from a real pixel guarantees at least one transparent result. The image
        // must therefore be at least 2 x 2 here, and at least 3 wide for the RGB key below.
        uint16_t k = img.Sample(1, 1, 0);
        trns = {uint8_t(k >> 8), uint8_t(k)};
    } else if (withTrns && colorType == 2) {
        for (uint32_t c = 0; c < 3; ++c) {
            // All three key parts come from the same pixel, because RGB transparency needs every
            // channel to match at once.
            uint16_t k = img.Sample(2, 0, c);
            trns.push_back(uint8_t(k >> 8));
            trns.push_back(uint8_t(k));
        }
    }
}

// ---------------------------------------------------------------------------
// Every colour type and depth, interlaced or not, under every filter and
// every kind of deflate block.

TEST(PngDecoder, EveryFormatFilterAndBlockKind) {
    const int filters[] = {0, 1, 2, 3, 4, FILTER_CYCLE, FILTER_ADAPTIVE};
    const Block blocks[] = {Block::Stored, Block::Fixed, Block::Dynamic, Block::Mixed};
    uint32_t seed = 1;
    for (const ColorDepth& cd : kAllColorDepths) {
        for (int interlace = 0; interlace < 2; ++interlace) {
            for (int filter : filters) {
                for (Block block : blocks) {
                    // Depth 16 would give 65536, so the size is capped at 256. MakeImage ignores
                    // it except for colour type 3.
                    const uint32_t paletteSize = std::min(256u, 1u << cd.depth);
                    Image img = MakeImage(13, 11, cd.colorType, cd.depth, seed++, paletteSize);
                    PngOptions options;
                    options.filter = filter;
                    options.interlace = interlace == 1;
                    options.deflate.block = block;
                    options.deflate.blockBytes = 97; // several blocks per image
                    // seed has already been incremented for this image. As it starts at 1 and
                    // there are four block kinds per filter, its parity follows the block kind:
                    // Stored and Dynamic run without tRNS, Fixed and Mixed with it where the
                    // colour type allows one.
                    SideChunks(cd.colorType, cd.depth, img, (seed & 1) != 0, options.palette, options.trns);
                    SCOPED_TRACE("colour type " + std::to_string(cd.colorType) + " depth " + std::to_string(cd.depth) +
                                 " interlace " + std::to_string(interlace) + " filter " + std::to_string(filter) +
                                 " block " + std::to_string(int(block)));
                    ExpectDecodes(EncodePng(img, options), img, options.palette, options.trns);
                }
            }
        }
    }
}

// Sizes where Adam7 passes are empty or partial and rows end inside a byte.
TEST(PngDecoder, OddSizesInterlacedAndNot) {
    // In the 1 x 1 case only the first Adam7 pass has a pixel, and widths up to 4 leave the second
    // pass empty. At depth 1, width 9 puts a single used bit in the last byte of a full row.
    const uint32_t sizes[][2] = {{1, 1}, {2, 1}, {1, 5}, {3, 2}, {5, 5}, {7, 9}, {8, 8}, {9, 3}, {33, 5}, {17, 17}};
    uint32_t seed = 1000;
    for (const auto& size : sizes) {
        for (const ColorDepth& cd : kAllColorDepths) {
            for (int interlace = 0; interlace < 2; ++interlace) {
                Image img = MakeImage(size[0], size[1], cd.colorType, cd.depth, seed++, std::min(256u, 1u << cd.depth));
                PngOptions options;
                options.interlace = interlace == 1;
                if (cd.colorType == 3)
                    options.palette = MakePalette(std::min(256u, 1u << cd.depth));
                SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " colour type " +
                             std::to_string(cd.colorType) + " depth " + std::to_string(cd.depth) + " interlace " +
                             std::to_string(interlace));
                ExpectDecodes(EncodePng(img, options), img, options.palette);
            }
        }
    }
}

// A larger image in many IDAT chunks and many dynamic blocks, with long
// matches, and a flat one made of distance-1 runs.
TEST(PngDecoder, LargeImagesAndSplitData) {
    // 301 x 203 RGBA is 203 * (1 + 1204) = 244615 filtered bytes, several times deflate's 32 KiB
    // window, so a decoder that keeps only a window of history would have to wrap it repeatedly.
    Image photo = MakeImage(301, 203, 6, 8, 77);
    PngOptions options;
    options.filter = FILTER_ADAPTIVE;
    options.idatChunkBytes = 1000;
    options.deflate.blockBytes = 20000;
    options.deflate.chainDepth = 64;
    ExpectDecodes(EncodePng(photo, options), photo);

    Image flat = MakeImage(640, 480, 2, 8, 1);
    // Overwrites the generated samples, leaving one byte value that is interrupted only by the
    // filter byte at the start of each row.
    std::fill(flat.samples.begin(), flat.samples.end(), uint16_t(0x5A));
    PngOptions flatOptions;
    flatOptions.filter = 0;
    // Tiny chunks make codes and their extra bits straddle IDAT boundaries, so the chunk payloads
    // have to be read as one continuous stream.
    flatOptions.idatChunkBytes = 7;
    Bytes png = EncodePng(flat, flatOptions);
    // The filtered data is 480 * 1921 = 922080 bytes. Staying below 8000, chunk overhead included,
    // shows that the writer really coded long matches and that the decode below exercises them.
    EXPECT_LT(png.size(), 8000u);
    ExpectDecodes(png, flat);
}

// ---------------------------------------------------------------------------
// Chunks and transparency

TEST(PngDecoder, WrongCrcsStillDecode) {
    Image img = MakeImage(6, 4, 2, 8, 5);
    PngOptions options;
    // Chunk checksums do not decide whether a file is accepted. HeaderFailures relies on this too,
    // since it edits header bytes without updating the CRC.
    options.badCrc = true;
    ExpectDecodes(EncodePng(img, options), img);
}

TEST(PngDecoder, AncillaryChunksAreSkippedCriticalOnesFail) {
    Image img = MakeImage(6, 4, 0, 8, 6);
    PngOptions options;
    // The case of the first letter decides: lower case marks a chunk as ancillary, so unknown
    // types such as zzZZ may be passed over.
    options.extraChunks = {{"teXt", {'a', 0, 'b'}}, {"zzZZ", Bytes(100, 7)}};
    ExpectDecodes(EncodePng(img, options), img);

    // An upper-case first letter marks a critical chunk, and a decoder that does not know one
    // cannot claim to show the image correctly.
    options.extraChunks = {{"TeST", {1, 2, 3}}};
    Bytes pixels;
    EXPECT_EQ(Decode(EncodePng(img, options), pixels), PNG_ERR_CRITICAL_CHUNK);
    EXPECT_TRUE(pixels.empty());
}

TEST(PngDecoder, TwoBitGreyKey) {
    Image img;
    img.width = 4;
    img.height = 2;
    img.colorType = 0;
    img.depth = 2;
    img.samples = {0, 1, 2, 3, 1, 1, 3, 0};
    PngOptions options;
    // Even at depth 2 the key takes two big-endian bytes, here the value 1. It matches the raw
    // sample 1, whose displayed grey is 85.
    options.trns = {0, 1};
    Bytes pixels;
    ASSERT_EQ(Decode(EncodePng(img, options), pixels), PNG_OK);
    for (size_t i = 0; i < img.samples.size(); ++i) {
        const uint8_t grey = uint8_t(img.samples[i] * 85);
        EXPECT_EQ(pixels[4 * i], grey);
        EXPECT_EQ(pixels[4 * i + 1], grey);
        EXPECT_EQ(pixels[4 * i + 2], grey);
        EXPECT_EQ(pixels[4 * i + 3], img.samples[i] == 1 ? 0 : 255) << i;
    }
}

TEST(PngDecoder, SixteenBitKeysCompareWholeSamples) {
    Image grey;
    grey.width = 3;
    grey.height = 1;
    grey.colorType = 0;
    grey.depth = 16;
    // The middle sample differs from the key only in its low byte. All three come out as grey
    // 0x12, but only the outer two are transparent.
    grey.samples = {0x1234, 0x1235, 0x1234};
    PngOptions options;
    options.trns = {0x12, 0x34};
    Bytes pixels;
    ASSERT_EQ(Decode(EncodePng(grey, options), pixels), PNG_OK);
    EXPECT_EQ(pixels, (Bytes{0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0x12, 0x12, 0x12, 0}));

    Image rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.colorType = 2;
    rgb.depth = 16;
    // The second pixel differs from the key only in the low byte of blue, so its colour is the
    // same but it stays opaque.
    rgb.samples = {0xAB01, 0xCD02, 0xEF03, 0xAB01, 0xCD02, 0xEF04};
    options.trns = {0xAB, 0x01, 0xCD, 0x02, 0xEF, 0x03};
    ASSERT_EQ(Decode(EncodePng(rgb, options), pixels), PNG_OK);
    EXPECT_EQ(pixels, (Bytes{0xAB, 0xCD, 0xEF, 0, 0xAB, 0xCD, 0xEF, 255}));

    // An 8-bit image never matches a key above 255.
    Image small;
    small.width = 1;
    small.height = 1;
    small.colorType = 0;
    small.depth = 8;
    small.samples = {0x34};
    // The key is 0x0134. Comparing only its low byte would wrongly match the sample 0x34.
    options.trns = {0x01, 0x34};
    ASSERT_EQ(Decode(EncodePng(small, options), pixels), PNG_OK);
    EXPECT_EQ(pixels[3], 255);
}

TEST(PngDecoder, ShortPaletteTransparencyKeepsOpaqueRest) {
    Image img;
    img.width = 4;
    img.height = 1;
    img.colorType = 3;
    img.depth = 8;
    img.samples = {0, 1, 2, 3};
    PngOptions options;
    options.palette = MakePalette(4);
    options.trns = {10, 20};
    Bytes pixels;
    ASSERT_EQ(Decode(EncodePng(img, options), pixels), PNG_OK);
    EXPECT_EQ(pixels[3], 10);
    EXPECT_EQ(pixels[7], 20);
    EXPECT_EQ(pixels[11], 255);
    EXPECT_EQ(pixels[15], 255);
    // Byte 8 is the red of pixel 2, so it must equal the red of palette entry 2, which is 2 * 7 +
    // 1 = 15.
    EXPECT_EQ(pixels[8], options.palette[6]);
}

TEST(PngDecoder, OneBitGreyUpFilterUsesPreviousUnfilteredRow) {
    // Width 10: two bytes per row, the second holding 2 used bits.
    Image img;
    img.width = 10;
    img.height = 2;
    img.colorType = 0;
    img.depth = 1;
    img.samples = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, /**/ 0, 0, 1, 1, 1, 0, 1, 1, 0, 1};
    // Row 0 in its unfiltered form behind filter type 1. The last byte is replaced below by its
    // difference from the byte before it.
    Bytes filtered = {1, 0b10110010, 0b11000000};
    const uint8_t row1[2] = {0b00111011, 0b01000000};
    // Filter 2 against the first row's unfiltered bytes (0b10110010 and
    // 0b11000000), not against its filtered ones.
    filtered.push_back(2);
    // Filter arithmetic is modulo 256: 0x3B - 0xB2 is stored as 0x89, and adding 0xB2 gives 0x3B
    // again.
    filtered.push_back(uint8_t(row1[0] - 0b10110010));
    filtered.push_back(uint8_t(row1[1] - 0b11000000));
    // Row 0 uses filter 1 (sub) with bpp 1: undo it in the stored form.
    filtered[2] = uint8_t(0b11000000 - 0b10110010);
    Bytes png = PngStart(img, false);
    AppendIdat(png, Zlib(filtered), 0);
    AppendChunk(png, "IEND", {});
    ExpectDecodes(png, img);
}

TEST(PngDecoder, Adam7OneByOneUsesFirstPassOnly) {
    Image img;
    img.width = 1;
    img.height = 1;
    img.colorType = 6;
    img.depth = 8;
    img.samples = {9, 8, 7, 6};
    Bytes png = PngStart(img, true);
    // One filter byte and four channel bytes are the entire data. The six empty passes contribute
    // nothing, not even a filter byte, so a decoder expecting one for them would run out of input.
    AppendIdat(png, Zlib({0, 9, 8, 7, 6}), 0);
    AppendChunk(png, "IEND", {});
    Bytes pixels;
    ASSERT_EQ(Decode(png, pixels), PNG_OK);
    EXPECT_EQ(pixels, (Bytes{9, 8, 7, 6}));
}

// ---------------------------------------------------------------------------
// Damaged files

// A 1 x 1 8-bit grey file around the given zlib data.
Bytes GreyPixelPng(const Bytes& zlibData, uint32_t width = 1, uint32_t height = 1) {
    Image img;
    img.width = width;
    img.height = height;
    img.colorType = 0;
    img.depth = 8;
    // The data is inserted as given, so callers can pass broken zlib streams while everything
    // around them stays valid.
    Bytes png = PngStart(img, false);
    AppendIdat(png, zlibData, 0);
    AppendChunk(png, "IEND", {});
    return png;
}

// Writes a single final block with the fixed code: one bit for final, then type 1 in two bits,
// then the symbols. Leaving out the end-of-block symbol 256 produces a stream that stops inside
// the block.
Bytes FixedBlock(const std::vector<uint32_t>& symbols, bool endOfBlock = true) {
    BitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    for (uint32_t s : symbols)
        FixedLiteral(w, s);
    if (endOfBlock)
        FixedLiteral(w, 256);
    return w.Finish();
}

TEST(PngDecoder, HeaderFailures) {
    Image img = MakeImage(3, 3, 6, 8, 3);
    // Each case damages its own copy of this file. Offsets used below: chunk type at 12, width at
    // 16, height at 20, depth at 24, colour type at 25, compression, filter and interlace at 26 to
    // 28, and the length of the next chunk at 33.
    const Bytes good = EncodePng(img);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        int32_t status;
    };
    // These helpers return closures that outlive the call, so they must capture their parameters
    // by value.
    auto setHeaderByte = [](size_t offset, uint8_t value) { return [=](Bytes& b) { b[offset] = value; }; };
    auto setColorDepth = [](uint8_t colorType, uint8_t depth) {
        return [=](Bytes& b) {
            b[24] = depth;
            b[25] = colorType;
        };
    };
    // Writes both sizes big-endian, as IHDR stores them: 65536 becomes 00 01 00 00.
    auto setSize = [](uint32_t w, uint32_t h) {
        return [=](Bytes& b) {
            for (int i = 0; i < 4; ++i) {
                b[16 + i] = uint8_t(w >> (24 - 8 * i));
                b[20 + i] = uint8_t(h >> (24 - 8 * i));
            }
        };
    };
    // Some sizes probe arithmetic: 65536 squared is 2^32, which is 0 in 32 bits. Removing 12 bytes
    // takes off the whole empty IEND chunk, while removing 2 only cuts into its CRC; the two give
    // different statuses.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, PNG_ERR_TOO_SHORT},
        {"28 bytes", [](Bytes& b) { b.resize(28); }, PNG_ERR_TOO_SHORT},
        {"signature", setHeaderByte(1, 'p'), PNG_ERR_SIGNATURE},
        {"first chunk", setHeaderByte(12, 'i'), PNG_ERR_NO_IHDR},
        {"compression", setHeaderByte(26, 1), PNG_ERR_HEADER},
        {"filter method", setHeaderByte(27, 1), PNG_ERR_HEADER},
        {"interlace 2", setHeaderByte(28, 2), PNG_ERR_HEADER},
        {"grey 3", setColorDepth(0, 3), PNG_ERR_COLOR_DEPTH},
        {"rgb 4", setColorDepth(2, 4), PNG_ERR_COLOR_DEPTH},
        {"palette 16", setColorDepth(3, 16), PNG_ERR_COLOR_DEPTH},
        {"grey alpha 4", setColorDepth(4, 4), PNG_ERR_COLOR_DEPTH},
        {"rgba 1", setColorDepth(6, 1), PNG_ERR_COLOR_DEPTH},
        {"colour type 1", setColorDepth(1, 8), PNG_ERR_COLOR_DEPTH},
        {"colour type 5", setColorDepth(5, 8), PNG_ERR_COLOR_DEPTH},
        {"colour type 7", setColorDepth(7, 8), PNG_ERR_COLOR_DEPTH},
        {"width 0", setSize(0, 3), PNG_ERR_DIMENSIONS},
        {"height 0", setSize(3, 0), PNG_ERR_DIMENSIONS},
        {"65536 squared", setSize(65536, 65536), PNG_ERR_DIMENSIONS},
        {"width 2^31", setSize(0x80000000u, 1), PNG_ERR_DIMENSIONS},
        {"all ones", setSize(0xFFFFFFFFu, 0xFFFFFFFFu), PNG_ERR_DIMENSIONS},
        {"no IEND", [](Bytes& b) { b.resize(b.size() - 12); }, PNG_ERR_NO_IEND},
        {"IEND cut", [](Bytes& b) { b.resize(b.size() - 2); }, PNG_ERR_CHUNK},
        {"chunk length 2^31",
         [](Bytes& b) {
             b[33] = 0x80;
             b[34] = b[35] = b[36] = 0;
         },
         PNG_ERR_CHUNK},
        {"chunk past end",
         [](Bytes& b) {
             // Makes the length at least 0x00100000, about 1 MiB. That is a legal chunk length,
             // but far more than this small file holds.
             b[33] = 0x00;
             b[34] = 0x10;
         },
         PNG_ERR_CHUNK},
    };
    for (const Case& c : cases) {
        Bytes png = good;
        c.damage(png);
        // Starts with leftover bytes, so the emptiness check proves that a failed decode clears
        // the caller's buffer.
        Bytes pixels(5, 1);
        EXPECT_EQ(Decode(png, pixels), c.status) << c.name;
        EXPECT_TRUE(pixels.empty()) << c.name;
    }
    // The bound leaves room for big images: 8192 x 8192 passes the size
    // check and fails only for want of data.
    Bytes png = good;
    // The header now promises 256 MiB of RGBA output while the data still covers only 3 x 3
    // pixels.
    setSize(8192, 8192)(png);
    Bytes pixels;
    EXPECT_EQ(Decode(png, pixels), PNG_ERR_NOT_ENOUGH_DATA);
}

TEST(PngDecoder, PaletteAndTransparencyFailures) {
    // Indices are limited to 0 to 3, so the four-entry palette fits and the three-entry one fails
    // on index 3 alone. That case depends on the seed producing at least one 3.
    Image palette = MakeImage(4, 4, 3, 8, 9, 4);
    Image rgba = MakeImage(4, 4, 6, 8, 9);
    Image grey = MakeImage(4, 4, 0, 8, 9);
    Image rgb = MakeImage(4, 4, 2, 8, 9);
    struct Case {
        const char* name;
        // Points to one of the images above, which must stay alive until the loop has run.
        const Image* img;
        Bytes plte;
        Bytes trns;
        int32_t status;
    };
    // A tRNS chunk must be exactly 2 bytes for grey and 6 for RGB, no longer than the palette for
    // indexed images, and absent for RGBA. A missing palette is reported only when a pixel looks
    // up an index, hence the index status and not PNG_ERR_PALETTE.
    const Case cases[] = {
        {"257 palette entries", &palette, MakePalette(257), {}, PNG_ERR_PALETTE},
        {"more alphas than entries", &palette, MakePalette(4), Bytes(5, 0), PNG_ERR_TRNS},
        {"grey key of 1 byte", &grey, {}, {0}, PNG_ERR_TRNS},
        {"grey key of 6 bytes", &grey, {}, Bytes(6, 0), PNG_ERR_TRNS},
        {"rgb key of 2 bytes", &rgb, {}, {0, 0}, PNG_ERR_TRNS},
        {"tRNS on rgba", &rgba, {}, {0, 0}, PNG_ERR_TRNS},
        {"no palette", &palette, {}, {}, PNG_ERR_PALETTE_INDEX},
        {"index beyond palette", &palette, MakePalette(3), {}, PNG_ERR_PALETTE_INDEX},
    };
    for (const Case& c : cases) {
        PngOptions options;
        options.palette = c.plte;
        options.trns = c.trns;
        Bytes pixels;
        EXPECT_EQ(Decode(EncodePng(*c.img, options), pixels), c.status) << c.name;
        EXPECT_TRUE(pixels.empty()) << c.name;
    }
}

TEST(PngDecoder, ZlibAndDeflateFailures) {
    const Bytes pixel = {0, 77}; // one filtered 1 x 1 grey row
    const Bytes goodDeflate = Deflate(pixel);
    // Puts a chosen two-byte header before valid deflate data, so the header is the only possible
    // cause of failure.
    auto zlibWith = [&](uint8_t cmf, uint8_t flg) {
        Bytes z = {cmf, flg};
        z.insert(z.end(), goodDeflate.begin(), goodDeflate.end());
        return z;
    };
    // Dynamic header: literal/length code with only symbols 0 and 256 ...
    auto dynamicHeader = [](BitWriter& w, std::vector<uint8_t> lit, std::vector<uint8_t> dist) {
        WriteDynamicHeader(w, lit, dist, true);
    };

    struct Case {
        const char* name;
        Bytes zlib;
        int32_t status;
    };
    std::vector<Case> cases;
    cases.push_back({"no zlib data", {}, PNG_ERR_ZLIB_HEADER});
    cases.push_back({"one zlib byte", {0x78}, PNG_ERR_ZLIB_HEADER});
    // The two header bytes read as a big-endian number must be divisible by 31. 0x789C is 31 *
    // 996, so 0x789D fails.
    cases.push_back({"check value", zlibWith(0x78, 0x9D), PNG_ERR_ZLIB_HEADER});
    // The second byte is computed to satisfy the divisibility check, leaving the method as the
    // only error: 0x7700 % 31 is 22, so 9 is added. The window case below does the same.
    cases.push_back({"method 7", zlibWith(0x77, uint8_t(31 - (0x77 * 256) % 31)), PNG_ERR_ZLIB_HEADER});
    cases.push_back({"window 8", zlibWith(0x88, uint8_t(31 - (0x88 * 256) % 31)), PNG_ERR_ZLIB_HEADER});
    // 0x78BB is 31 * 997, so the check passes, and bit 5 of the second byte announces a
    // dictionary.
    cases.push_back({"preset dictionary", zlibWith(0x78, 0xBB), PNG_ERR_ZLIB_HEADER});
    cases.push_back({"empty deflate data", ZlibRaw({}), PNG_ERR_INPUT_END});
    {
        // Stored block whose complement is off by one.
        cases.push_back({"stored block", ZlibRaw({1, 2, 0, 0xFD, 0xFF, 0, 77}), PNG_OK});
        cases.push_back({"stored complement", ZlibRaw({1, 2, 0, 0xFC, 0xFF, 0, 77}), PNG_ERR_STORED_BLOCK});
        Bytes shortData = {1, 2, 0, 0xFD, 0xFF, 0};
        // The header is written by hand to leave out the trailer, whose bytes would otherwise be
        // taken for the missing stored byte.
        Bytes z = {0x78, 0x9C};
        z.insert(z.end(), shortData.begin(), shortData.end());
        cases.push_back({"stored bytes past the end", z, PNG_ERR_INPUT_END});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(3, 2);
        cases.push_back({"block type 3", ZlibRaw(w.Finish()), PNG_ERR_BLOCK_TYPE});
    }
    {
        Bytes z = {0x78, 0x9C};
        // Both pixel bytes are present, but the block takes 3 + 8 + 8 = 19 bits. The 5 padding
        // bits left are too few for the 7-bit end-of-block code, so input runs out.
        Bytes body = FixedBlock({0, 77}, false);
        z.insert(z.end(), body.begin(), body.end());
        cases.push_back({"no end of block", z, PNG_ERR_INPUT_END});
    }
    {
        Bytes z = Zlib(pixel, {Block::Fixed});
        z.resize(z.size() - 4); // no Adler-32 trailer: still fine
        cases.push_back({"no trailer", z, PNG_OK});
        Bytes cut = Zlib(pixel, {Block::Dynamic});
        // Takes off the 4 trailer bytes and the last 2 bytes of the deflate data itself.
        cut.resize(cut.size() - 6);
        cases.push_back({"cut dynamic block", cut, PNG_ERR_INPUT_END});
    }
    {
        BitWriter w;
        w.Put(0, 1); // not final, and no further block
        w.Put(1, 2);
        FixedLiteral(w, 0);
        FixedLiteral(w, 77);
        FixedLiteral(w, 256);
        Bytes z = {0x78, 0x9C};
        // The block takes 3 + 8 + 8 + 7 = 26 bits. The 6 padding bits hold a further stored-block
        // header, after which the length field has to come from whatever follows: nothing here,
        // the trailer in the case below.
        Bytes body = w.Finish();
        z.insert(z.end(), body.begin(), body.end());
        cases.push_back({"no final block", z, PNG_ERR_INPUT_END});
        // With the trailer behind it, the next block header reads a stored
        // block of length 0 and complement 0.
        cases.push_back({"no final block, trailer", ZlibRaw(body), PNG_ERR_STORED_BLOCK});
    }
    {
        // Symbols 286 and 287 produce nothing.
        cases.push_back({"symbols 286 and 287", ZlibRaw(FixedBlock({0, 286, 287, 77})), PNG_OK});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(1, 2);
        FixedLiteral(w, 0);
        FixedLiteral(w, 257); // length 3
        // Huffman codes go through PutCode and plain numbers through Put, because deflate packs
        // codes from their top bit and numbers from their lowest.
        w.PutCode(1, 5);      // distance 2, one byte written so far
        FixedLiteral(w, 256);
        cases.push_back({"distance before the start", ZlibRaw(w.Finish()), PNG_ERR_DISTANCE});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(1, 2);
        FixedLiteral(w, 0);
        FixedLiteral(w, 77);
        FixedLiteral(w, 257);
        // Five-bit fixed codes can express 30 and 31, but deflate gives them no distance. Two
        // bytes are already written, so the failure comes from the symbol and not from lack of
        // history.
        w.PutCode(30, 5);
        FixedLiteral(w, 256);
        cases.push_back({"distance symbol 30", ZlibRaw(w.Finish()), PNG_ERR_DISTANCE});
    }
    {
        // Code-length code {0: 1 bit, 16: 1 bit}; the first symbol repeats
        // a length that does not exist yet.
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        // The three count fields are stored minus their minimum, so zeros mean 257 literal
        // lengths, 1 distance length and 4 code-length lengths.
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(0, 4); // four code-length lengths: 16, 17, 18, 0
        w.Put(1, 3);
        w.Put(0, 3);
        w.Put(0, 3);
        w.Put(1, 3);
        // Canonical codes go by symbol value, not by the order in which lengths are sent: symbol 0
        // gets code 0 and symbol 16 gets code 1.
        w.PutCode(1, 1); // symbol 16
        w.Put(0, 2);
        cases.push_back({"repeat before any length", ZlibRaw(w.Finish()), PNG_ERR_HUFFMAN_HEADER});
    }
    {
        // Code-length code {0: 1 bit, 18: 1 bit}; two runs of 138 zeros
        // pass the 258 declared lengths.
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(0, 4);
        w.Put(0, 3);
        w.Put(0, 3);
        w.Put(1, 3);
        w.Put(1, 3);
        w.PutCode(1, 1);
        // Symbol 18 repeats zero 11 plus this 7-bit value times, so 127 means 138. Two runs make
        // 276, more than the 257 + 1 declared.
        w.Put(127, 7);
        w.PutCode(1, 1);
        w.Put(127, 7);
        cases.push_back({"zeros past the declared count", ZlibRaw(w.Finish()), PNG_ERR_HUFFMAN_HEADER});
    }
    {
        // All lengths zero: no end-of-block code.
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(0, 4);
        w.Put(0, 3);
        w.Put(0, 3);
        w.Put(1, 3);
        w.Put(1, 3);
        w.PutCode(1, 1);
        w.Put(127, 7); // 138
        w.PutCode(1, 1);
        // 11 + 109 = 120, which together with 138 fills the 258 lengths exactly. The run count is
        // therefore valid, and only the missing code for symbol 256 is at fault.
        w.Put(109, 7); // 120 more: 258
        cases.push_back({"end of block without a code", ZlibRaw(w.Finish()), PNG_ERR_HUFFMAN_HEADER});
    }
    {
        // Code-length code with three 1-bit codes over-fills the tree.
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(0, 4);
        // Symbols 16, 17 and 18 each claim half of the code space.
        w.Put(1, 3);
        w.Put(1, 3);
        w.Put(1, 3);
        w.Put(0, 3);
        cases.push_back({"over-full code-length code", ZlibRaw(w.Finish()), PNG_ERR_HUFFMAN_CODE});
    }
    {
        // Literal/length lengths that over-fill: three symbols of 1 bit.
        std::vector<uint8_t> lit(257, 0);
        lit[0] = 1;
        lit[77] = 1;
        lit[256] = 1;
        BitWriter w;
        // The single one-bit distance length is acceptable, so the literal lengths alone cause the
        // failure.
        dynamicHeader(w, lit, {1});
        cases.push_back({"over-full literal code", ZlibRaw(w.Finish()), PNG_ERR_HUFFMAN_CODE});
    }
    {
        // An incomplete literal code (0, 77 and 256 of 2 bits): the unused
        // sequence 11 reaches no symbol.
        std::vector<uint8_t> lit(257, 0);
        // Canonical assignment gives 0 the code 00, 77 the code 01 and 256 the code 10.
        lit[0] = 2;
        lit[77] = 2;
        lit[256] = 2;
        BitWriter w;
        dynamicHeader(w, lit, {1});
        w.PutCode(0, 2); // literal 0
        w.PutCode(3, 2); // nothing
        cases.push_back({"bits reaching no symbol", ZlibRaw(w.Finish()), PNG_ERR_HUFFMAN_CODE});

        BitWriter ok;
        dynamicHeader(ok, lit, {1});
        // The same incomplete code, but using only assigned sequences, so the gap in it does no
        // harm.
        ok.PutCode(0, 2);
        ok.PutCode(1, 2);
        ok.PutCode(2, 2);
        cases.push_back({"incomplete code used properly", ZlibRaw(ok.Finish()), PNG_OK});
    }
    {
        // A block that uses no distance code at all.
        std::vector<uint8_t> lit(257, 0);
        // Literal 0 gets the code 0, 77 gets 10 and 256 gets 11.
        lit[0] = 1;
        lit[256] = 2;
        lit[77] = 2;
        BitWriter w;
        // One distance length has to be sent even when none is used; a length of 0 says there is
        // no code. This is valid as long as no match occurs.
        dynamicHeader(w, lit, {0});
        w.PutCode(0, 1);
        w.PutCode(2, 2);
        w.PutCode(3, 2);
        cases.push_back({"no distance codes", ZlibRaw(w.Finish()), PNG_OK});
    }
    {
        // Codes of 15 bits go through the long-code path.
        std::vector<uint8_t> lit(257, 0);
        for (uint32_t i = 0; i < 15; ++i)
            lit[i] = uint8_t(i + 1);
        lit[15] = 15;
        lit[77] = 0;
        // Symbols 0..14 take lengths 1..15, 15 takes 15: a complete code.
        std::swap(lit[14], lit[77]);
        // The swaps hand both 15-bit lengths to the symbols the pixel needs, 77 and 256. Symbol 0
        // keeps its 1-bit code, and the set of lengths stays complete because values only move.
        std::swap(lit[15], lit[256]);
        BitWriter w;
        dynamicHeader(w, lit, {1});
        // Must come after the swaps, since the codes depend on the final lengths. Symbols 77 and
        // 256 get the last two codes, 0x7FFE and 0x7FFF.
        std::vector<uint32_t> codes = CanonicalCodes(lit);
        w.PutCode(codes[0], lit[0]);
        w.PutCode(codes[77], lit[77]);
        w.PutCode(codes[256], lit[256]);
        cases.push_back({"15-bit codes", ZlibRaw(w.Finish()), PNG_OK});
    }
    // Every stream meant to succeed encodes the same two bytes, 0 and 77, so one expected pixel
    // serves them all.
    for (const Case& c : cases) {
        Bytes pixels;
        int32_t status = Decode(GreyPixelPng(c.zlib), pixels);
        EXPECT_EQ(status, c.status) << c.name;
        if (status == PNG_OK)
            EXPECT_EQ(pixels, (Bytes{77, 77, 77, 255})) << c.name;
        else
            EXPECT_TRUE(pixels.empty()) << c.name;
    }
}

TEST(PngDecoder, ScanlineDataFailures) {
    Bytes pixels;
    // Too few bytes for the image: 2 x 2 grey needs 6 filtered bytes.
    EXPECT_EQ(Decode(GreyPixelPng(Zlib({0, 1, 2, 0, 3}), 2, 2), pixels), PNG_ERR_NOT_ENOUGH_DATA);
    // Filter type 5.
    EXPECT_EQ(Decode(GreyPixelPng(Zlib({0, 1, 2, 5, 3, 4}), 2, 2), pixels), PNG_ERR_FILTER);
    // A little trailing data is tolerated ...
    ASSERT_EQ(Decode(GreyPixelPng(Zlib({0, 1, 2, 0, 3, 4, 9, 9, 9}), 2, 2), pixels), PNG_OK);
    // Byte 12 is the red of the fourth pixel, which shows that the surplus bytes did not shift or
    // replace image data.
    EXPECT_EQ(pixels[12], 4);
    // ... a flood of it is not.
    Bytes flood(200000, 0);
    // The zeros form valid filter-0 rows, so the amount of data is the only fault. The buffer
    // still holds the previous successful image, so the next check also proves that it is cleared.
    EXPECT_EQ(Decode(GreyPixelPng(Zlib(flood), 2, 2), pixels), PNG_ERR_TOO_MUCH_DATA);
    EXPECT_TRUE(pixels.empty());
}

// Every prefix of a valid file, and every single-byte change of one, ends
// cleanly (the sanitizers watch the reads and writes).
TEST(PngDecoder, TruncatedAndCorruptedFilesFailCleanly) {
    Image img = MakeImage(9, 7, 6, 8, 21);
    PngOptions options;
    // Interlacing and mixed blocks bring more decoder paths within reach of a single damaged byte.
    options.interlace = true;
    options.deflate.block = Block::Mixed;
    options.deflate.blockBytes = 60;
    const Bytes good = EncodePng(img, options);
    Bytes pixels;
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + long(n));
        // Even a file lacking just its last byte must fail, because that byte belongs to the IEND
        // chunk's CRC.
        EXPECT_NE(Decode(cut, pixels), PNG_OK) << n;
    }
    Lcg rng(5);
    // Skips the 8-byte signature and the 25-byte IHDR chunk, so the declared size stays 9 x 7 and
    // the size expected after a success is known.
    for (size_t i = 33; i < good.size(); ++i) {
        Bytes bad = good;
        // The mask lies between 1 and 255, never 0, so the byte really changes.
        bad[i] ^= uint8_t(1 + rng.Next() % 255);
        int32_t status = Decode(bad, pixels);
        // Success is allowed, since damage to a chunk CRC, for example, does not stop decoding.
        // The pixels may then be wrong, so only their count of 252 bytes is checked.
        if (status == PNG_OK)
            EXPECT_EQ(pixels.size(), size_t(9 * 7 * 4));
        else
            EXPECT_TRUE(pixels.empty());
    }
}

} // namespace PngDecoderTest
