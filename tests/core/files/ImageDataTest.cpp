/*
 * Builds small BMP, DDS, JPEG and PNG files in memory and checks that the image loaders return the
 * expected pixels and metadata, or refuse the file. Helpers write the BMP and DDS headers byte by
 * byte, libjpeg-turbo and stb encode the JPEGs, and PngTestWriter encodes the PNGs. The bytes go
 * to the SImageData loaders through a memory stream, or straight to ReadImageSize, DecodeImageRGBA
 * and ScanJPEGLayout as pointer and length. Lossless formats are compared byte for byte; JPEG
 * results are compared within a tolerance, against the source picture or stb's decoding. Damaged
 * inputs are mostly made from a valid file by changing a few bytes or cutting it.
 */
#include "core/files/ImageData.h"
#include "core/files/JpegDecoder.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PngTestWriter.h"

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
// A second JPEG reader, to compare the engine's decoding with.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
#undef FAST_BITS

namespace ImageDataTest {
using namespace Orvex;
using Bytes = std::vector<uint8_t>;

// Takes the bytes by value and moves them on, so a test can pass a temporary or keep its own
// vector for another load.
std::shared_ptr<IStreamReader> StreamOf(Bytes bytes) {
    return std::make_shared<CMemoryStreamReader>(std::move(bytes), "image");
}

// Appends the low `bytes` bytes of the value, least significant first: PutLE(b, 54, 4) adds 54, 0,
// 0, 0. `bytes` must not exceed 4, since shifting a 32-bit value by 32 or more is undefined.
void PutLE(Bytes& b, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(value >> (8 * i)));
}

// ---------------------------------------------------------------------------
// BMP

// A BMP file: file header, 40-byte information header, the palette when
// given, then `rows` as stored (bottom row first), each padded to 4 bytes.
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression, const Bytes& palette,
              const std::vector<Bytes>& rows) {
    Bytes b = {'B', 'M'};
    PutLE(b, 0, 4); // file size: not used
    PutLE(b, 0, 4);
    // Where the pixel rows start: 14 bytes of file header plus 40 of information header, then the
    // palette. A full 256-entry palette of 1024 bytes puts the rows at 1078.
    PutLE(b, 54 + uint32_t(palette.size()), 4);
    PutLE(b, 40, 4);
    // The casts keep the two's complement bits, so a test can declare a negative size: -3 is
    // written as FD FF FF FF.
    PutLE(b, uint32_t(width), 4);
    PutLE(b, uint32_t(height), 4);
    PutLE(b, 1, 2);
    PutLE(b, bitCount, 2);
    PutLE(b, compression, 4);
    // Five unused 4-byte fields complete the information header: 20 bytes are written above from
    // its size field on, and these 20 make the declared 40.
    for (int i = 0; i < 5; ++i)
        PutLE(b, 0, 4);
    b.insert(b.end(), palette.begin(), palette.end());
    for (const Bytes& row : rows) {
        b.insert(b.end(), row.begin(), row.end());
        // A 6-byte row gets two filler bytes, a 12-byte row none. The filler is not zero, so a
        // reader that takes it for pixels fails the comparison.
        for (size_t pad = row.size(); pad % 4 != 0; ++pad)
            b.push_back(0xEE);
    }
    return b;
}

TEST(ImageData, Bmp24BitRowsAreFlippedAndSwapped) {
    // Stored bottom row first, blue-green-red.
    const std::vector<Bytes> rows = {
        {1, 2, 3, 4, 5, 6},    // bottom row
        {7, 8, 9, 10, 11, 12}, // top row
    };
    auto image = SImageData::LoadBMP(StreamOf(MakeBmp(2, 2, 24, 0, {}, rows)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // For BMP, depth is counted in bits. The DDS, JPEG and PNG tests expect bytes per pixel in the
    // same field (4 or 3).
    EXPECT_EQ(image->depth, 24u);
    EXPECT_EQ(image->format, "RGB");
    EXPECT_EQ(image->levels, 1u);
    EXPECT_EQ(image->dataSize, 12u);
    // The row stored last, 7 to 12, comes out first, and each triple is reversed: 7, 8, 9 becomes
    // 9, 8, 7.
    EXPECT_EQ(image->pixels, (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
}

TEST(ImageData, Bmp8BitPaletteDropsRowPadding) {
    Bytes palette(1024, 0);
    for (int i = 0; i < 256; ++i) {
        palette[4 * i] = uint8_t(i);         // blue
        palette[4 * i + 1] = uint8_t(i + 1); // green
        palette[4 * i + 2] = uint8_t(i + 2); // red
        // The fourth byte of a palette entry must not reach the output; 0x99 would stand out
        // there, as no expected value comes near it.
        palette[4 * i + 3] = 0x99;
    }
    // Each row holds three indices and gets one 0xEE filler byte. Read as an index, that byte
    // would add a fourth pixel and shift what follows.
    const std::vector<Bytes> rows = {{10, 20, 30}, {40, 50, 60}};
    auto image = SImageData::LoadBMP(StreamOf(MakeBmp(3, 2, 8, 0, palette, rows)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->depth, 24u);
    EXPECT_EQ(image->dataSize, 18u);
    // Index 40 looks up blue 40, green 41, red 42 and comes out as 42, 41, 40. The row of 40, 50,
    // 60 was stored last, so it leads.
    EXPECT_EQ(image->pixels, (Bytes{42, 41, 40, 52, 51, 50, 62, 61, 60, 12, 11, 10, 22, 21, 20, 32, 31, 30}));
}

TEST(ImageData, Bmp32BitAndCompressionNames) {
    const std::vector<Bytes> rows = {{1, 2, 3, 0xFF}};
    auto image = SImageData::LoadBMP(StreamOf(MakeBmp(1, 1, 32, 0, {}, rows)));
    ASSERT_TRUE(image);
    // The fourth byte of a 32-bit pixel is dropped: the result has three bytes per pixel, just
    // like a 24-bit file.
    EXPECT_EQ(image->pixels, (Bytes{3, 2, 1}));
    EXPECT_EQ(image->dataSize, 3u);

    // The compression value is only named; rows are read as they stand.
    auto unknown = SImageData::LoadBMP(StreamOf(MakeBmp(1, 1, 24, 6, {}, {{1, 2, 3}})));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->format, "Unknown");
    EXPECT_EQ(unknown->pixels, (Bytes{3, 2, 1}));
    // The position in this list is the compression value, so the order matters. 6 is the first
    // value past the six names and gives "Unknown".
    const char* names[] = {"RGB", "RLE8", "RLE4", "BITFIELDS", "JPEG", "PNG", "Unknown"};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(SImageData::BmpCompressionName(i), names[i]);
}

TEST(ImageData, BmpFailures) {
    const std::vector<Bytes> oneRow = {{1, 2, 3}};
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes notBm = MakeBmp(1, 1, 24, 0, {}, oneRow);
    notBm[1] = 'A';
    // Four pixels take 12 bytes, which needs no row filler, so the byte cut from the end is pixel
    // data and not padding.
    Bytes truncated = MakeBmp(4, 4, 24, 0, {}, {Bytes(12, 1), Bytes(12, 2), Bytes(12, 3), Bytes(12, 4)});
    truncated.resize(truncated.size() - 1);
    // An 8-bit file without its 1024 palette bytes: only the four bytes of the padded row follow
    // the header.
    Bytes noPalette = MakeBmp(2, 1, 8, 0, {}, {{0, 0}});
    // Both oversized cases carry a single short row. 100000 x 100000 x 3 is 30,000,000,000 bytes,
    // and a row of 2^31 - 1 pixels takes over 6,000,000,000; neither fits in 32 bits, so a size
    // computed in 32 bits would wrap to something smaller.
    const Case cases[] = {
        {"empty", {}},
        {"not BM", notBm},
        {"header cut", Bytes(notBm.begin(), notBm.begin() + 30)},
        {"4 bits", MakeBmp(2, 1, 4, 0, {}, {{0x12}})},
        {"1 bit", MakeBmp(8, 1, 1, 0, {}, {{0xFF}})},
        {"16 bits", MakeBmp(1, 1, 16, 0, {}, {{1, 2}})},
        {"height 0", MakeBmp(1, 0, 24, 0, {}, {})},
        {"height -1", MakeBmp(1, -1, 24, 0, {}, oneRow)},
        {"width 0", MakeBmp(0, 1, 24, 0, {}, {{}})},
        {"width -3", MakeBmp(-3, 1, 24, 0, {}, oneRow)},
        {"rows cut", truncated},
        {"palette cut", noPalette},
        {"huge size, few bytes", MakeBmp(100000, 100000, 24, 0, {}, oneRow)},
        {"2^31 - 1 wide", MakeBmp(0x7FFFFFFF, 1, 24, 0, {}, oneRow)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(SImageData::LoadBMP(StreamOf(c.file))) << c.name;
    // A missing stream is refused in the same way as a bad file: an empty result, no crash.
    EXPECT_FALSE(SImageData::LoadBMP(nullptr));
}

// ---------------------------------------------------------------------------
// DDS

struct DdsHeader {
    // The defaults describe a single 4 x 4 DXT1 block, which needs 8 bytes of data. A test then
    // sets just the fields it is about.
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t pitchOrLinearSize = 0;
    uint32_t mipMapCount = 0;
    uint32_t formatFlags = 4;
    // MakeDds copies exactly four bytes from this pointer without looking at its length, so it
    // must point to at least four.
    const char* fourCC = "DXT1";
    uint32_t bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
};

// Writes the 4-byte magic, the 124-byte header and then the data as given. The data is not checked
// against the header, which lets tests declare sizes that the data does not match.
Bytes MakeDds(const DdsHeader& h, const Bytes& data) {
    Bytes b = {'D', 'D', 'S', ' '};
    Bytes header(124, 0);
    // Offsets count from the start of the header, after the magic, so put(8, ...) ends up at byte
    // 12 of the file. Fields that are not put stay zero.
    auto put = [&](size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[offset + i] = uint8_t(v >> (8 * i));
    };
    put(0, 124);
    // Height comes before width in this header, the reverse of the BMP order.
    put(8, h.height);
    put(12, h.width);
    put(16, h.pitchOrLinearSize);
    put(24, h.mipMapCount);
    put(72, 32);
    put(76, h.formatFlags);
    std::memcpy(header.data() + 80, h.fourCC, 4);
    put(84, h.bitCount);
    for (int i = 0; i < 4; ++i)
        put(88 + 4 * size_t(i), h.masks[i]);
    b.insert(b.end(), header.begin(), header.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Header of an uncompressed 32-bit picture. The masks apply to a little-endian value, so the bytes
// 1, 2, 3, 4 are blue 1, green 2, red 3 and alpha 4. `pitch` is the length of a stored row in
// bytes: 8 for two packed pixels.
DdsHeader Argb(uint32_t width, uint32_t height, uint32_t pitch) {
    DdsHeader h;
    h.width = width;
    h.height = height;
    h.pitchOrLinearSize = pitch;
    h.formatFlags = 0x41;
    h.fourCC = "\0\0\0\0";
    h.bitCount = 32;
    h.masks[0] = 0x00FF0000;
    h.masks[1] = 0x0000FF00;
    h.masks[2] = 0x000000FF;
    h.masks[3] = 0xFF000000;
    return h;
}

// One colour block: endpoints and sixteen 2-bit indices (texel 0 first).
Bytes ColorBlock(uint16_t c0, uint16_t c1, const std::vector<uint32_t>& indices) {
    Bytes b;
    PutLE(b, c0, 2);
    PutLE(b, c1, 2);
    uint32_t bits = 0;
    // The list repeats until all sixteen texels are set, so {0} gives a solid block and {0, 1, 2,
    // 3} makes each row run through the four colours, as the byte 0xE4. An empty list would divide
    // by zero.
    for (size_t i = 0; i < 16; ++i)
        bits |= (indices[i % indices.size()] & 3) << (2 * i);
    PutLE(b, bits, 4);
    return b;
}

TEST(ImageData, DdsUncompressedArgb) {
    // Stored blue, green, red, alpha; delivered alpha, red, green, blue.
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    auto image = SImageData::LoadDDS(StreamOf(MakeDds(Argb(2, 2, 8), data)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, "A8R8G8B8");
    EXPECT_EQ(image->depth, 4u);
    EXPECT_EQ(image->dataSize, 16u);
    EXPECT_EQ(image->levels, 1u);
    // Each pixel's four bytes are reversed, but the rows keep their order; unlike BMP, the first
    // stored row is the top one.
    EXPECT_EQ(image->pixels, (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}));

    // A pitch of 0 means packed rows; a longer pitch pads each row.
    auto packed = SImageData::LoadDDS(StreamOf(MakeDds(Argb(2, 2, 0), data)));
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->pixels, image->pixels);
    // With a pitch of 12, each 8-byte row is followed by four bytes that must be skipped. The
    // result has to equal that of the packed file.
    const Bytes padded = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0};
    auto wide = SImageData::LoadDDS(StreamOf(MakeDds(Argb(2, 2, 12), padded)));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixels, image->pixels);
}

TEST(ImageData, Dxt1Colours) {
    // c0 > c1: four opaque colours. 0xFFFF widens to 248, 252, 248.
    DdsHeader h;
    // The count of 3 is expected back as 4 levels, while a count of 0 gives 1. The file holds the
    // block of the first level alone, and dataSize covers just that: 4 x 4 x 4 = 64 bytes.
    h.mipMapCount = 3;
    auto image = SImageData::LoadDDS(StreamOf(MakeDds(h, ColorBlock(0xFFFF, 0x0000, {0, 1, 2, 3}))));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, "DXT1");
    EXPECT_EQ(image->levels, 4u);
    EXPECT_EQ(image->dataSize, 64u);
    // Alpha comes first. Widening shifts without filling the low bits: 31 becomes 248 and 63
    // becomes 252. Colour 2 is two thirds of c0, 2 * 248 / 3 = 165 and 2 * 252 / 3 = 168; colour 3
    // is one third, 82 and 84. Fractions are cut off, not rounded.
    const Bytes row0 = {255, 248, 252, 248, 255, 0, 0, 0, 255, 165, 168, 165, 255, 82, 84, 82};
    EXPECT_EQ(Bytes(image->pixels.begin(), image->pixels.begin() + 16), row0);

    // c0 <= c1: colour 2 is the mean, colour 3 transparent black.
    auto three = SImageData::LoadDDS(StreamOf(MakeDds(DdsHeader(), ColorBlock(0x0000, 0xFFFF, {0, 1, 2, 3}))));
    ASSERT_TRUE(three);
    const Bytes row1 = {255, 0, 0, 0, 255, 248, 252, 248, 255, 124, 126, 124, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(three->pixels.begin(), three->pixels.begin() + 16), row1);
    EXPECT_EQ(three->levels, 1u);
}

TEST(ImageData, Dxt3AndDxt5Alpha) {
    // DXT3: 4-bit alphas times 17, texel 0 in the lowest bits.
    Bytes block3;
    // Texel i gets alpha i: 0x3210 is stored as 0x10, 0x32, whose half bytes from the low end are
    // 0, 1, 2, 3. Times 17, the range 0 to 15 fills 0 to 255.
    PutLE(block3, 0x3210, 2);
    PutLE(block3, 0x7654, 2);
    PutLE(block3, 0xBA98, 2);
    PutLE(block3, 0xFEDC, 2);
    Bytes colors = ColorBlock(0x0000, 0xFFFF, {0}); // four-colour rule even with c0 <= c1
    colors[4] = 0xFF;                               // texels 0-3 use colour 3
    block3.insert(block3.end(), colors.begin(), colors.end());
    DdsHeader h3;
    h3.fourCC = "DXT3";
    auto dxt3 = SImageData::LoadDDS(StreamOf(MakeDds(h3, block3)));
    ASSERT_TRUE(dxt3);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(dxt3->pixels[4 * i], i * 17) << i;
    // Colour 3 is two thirds of c1 here: 2 * 248 / 3 = 165 and 2 * 252 / 3 = 168. The three-colour
    // rule of DXT1 would have given black for the same block.
    EXPECT_EQ(Bytes(dxt3->pixels.begin() + 1, dxt3->pixels.begin() + 4), (Bytes{165, 168, 165}));

    // DXT5 with a0 = 0 <= a1 = 255: index 6 is 0, index 7 is 255; with
    // a0 = 200 > a1 = 60 the six values between step in sevenths.
    auto dxt5 = [](uint8_t a0, uint8_t a1, const std::vector<uint32_t>& indices) {
        Bytes b = {a0, a1};
        // Sixteen 3-bit indices take 48 bits, hence the 64-bit value, of which the six low bytes
        // are written. The indices are not masked as in ColorBlock, so each must be 0 to 7 or it
        // would spill into its neighbour.
        uint64_t bits = 0;
        for (size_t i = 0; i < 16; ++i)
            bits |= uint64_t(indices[i % indices.size()]) << (3 * i);
        for (int i = 0; i < 6; ++i)
            b.push_back(uint8_t(bits >> (8 * i)));
        Bytes c = ColorBlock(0xFFFF, 0, {0});
        b.insert(b.end(), c.begin(), c.end());
        DdsHeader h;
        h.fourCC = "DXT5";
        return SImageData::LoadDDS(StreamOf(MakeDds(h, b)));
    };
    auto low = dxt5(0, 255, {0, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(low);
    // Indices 2 to 5 step in fifths between the ends: 255 / 5 = 51, so 51, 102, 153 and 204.
    const uint8_t lowAlphas[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(low->pixels[4 * i], lowAlphas[i]) << i;
    auto high = dxt5(200, 60, {0, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(high);
    // The step is (200 - 60) / 7 = 20, so index 2 gives (6 * 200 + 60) / 7 = 180 and index 7 gives
    // 80.
    const uint8_t highAlphas[8] = {200, 60, 180, 160, 140, 120, 100, 80};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(high->pixels[4 * i], highAlphas[i]) << i;
    EXPECT_EQ(Bytes(high->pixels.begin() + 1, high->pixels.begin() + 4), (Bytes{248, 252, 248}));
}

TEST(ImageData, DxtBlocksRunLeftToRightThenDownAndClip) {
    // 8 x 8: four blocks of solid colours placed in reading order.
    const uint16_t solid[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    Bytes data;
    for (uint16_t c : solid) {
        Bytes b = ColorBlock(c, 0, {0});
        data.insert(data.end(), b.begin(), b.end());
    }
    DdsHeader h;
    h.width = 8;
    h.height = 8;
    // The linear size is that of the whole level: four blocks of 8 bytes.
    h.pitchOrLinearSize = 32;
    auto image = SImageData::LoadDDS(StreamOf(MakeDds(h, data)));
    ASSERT_TRUE(image);
    // Rows are packed at the picture's own width, also when that is not a multiple of 4, as in the
    // 5 x 3 picture below.
    auto pixel = [&](const SImageData& img, int x, int y) {
        const uint8_t* p = img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
        return Bytes(p, p + 4);
    };
    EXPECT_EQ(pixel(*image, 0, 0), (Bytes{255, 248, 0, 0}));
    EXPECT_EQ(pixel(*image, 7, 3), (Bytes{255, 0, 252, 0}));
    EXPECT_EQ(pixel(*image, 3, 4), (Bytes{255, 0, 0, 248}));
    EXPECT_EQ(pixel(*image, 7, 7), (Bytes{255, 248, 252, 248}));

    // 5 x 3: two blocks wide, one high; texels outside are dropped.
    h.width = 5;
    h.height = 3;
    // Sizes round up to whole blocks: 5 x 3 needs 2 x 1 blocks, 16 bytes. The pixels are not
    // rounded up, so dataSize is 5 * 3 * 4 = 60.
    h.pitchOrLinearSize = 16;
    auto clipped = SImageData::LoadDDS(StreamOf(MakeDds(h, Bytes(data.begin(), data.begin() + 16))));
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->dataSize, 60u);
    EXPECT_EQ(pixel(*clipped, 3, 2), (Bytes{255, 248, 0, 0}));
    // Column 4 is the first one of the second block and the only one of it that is kept.
    EXPECT_EQ(pixel(*clipped, 4, 2), (Bytes{255, 0, 252, 0}));
}

TEST(ImageData, DdsFailures) {
    const Bytes block = ColorBlock(0xFFFF, 0, {0});
    struct Case {
        const char* name;
        Bytes file;
    };
    // Starts from the default header, which loads with one block, and lets the caller spoil a
    // single property, so the refusal can be put down to that property.
    auto with = [&](auto change, const Bytes& data) {
        DdsHeader h;
        change(h);
        return MakeDds(h, data);
    };
    Bytes badMagic = MakeDds(DdsHeader(), block);
    badMagic[3] = 'X';
    Bytes headerCut = MakeDds(DdsHeader(), {});
    headerCut.resize(100);
    // A linear size that is not 0 has to match the level: for one 8-byte block, both 16 and 4 are
    // refused. Height 0xFFFFFFFC is -4 as a signed number, and 0x10000 x 0x10000 is 2^32 pixels,
    // which wraps to 0 in 32 bits. A 2-pixel row needs a pitch of 8, so 4 is too short.
    const Case cases[] = {
        {"empty", {}},
        {"magic", badMagic},
        {"header cut", headerCut},
        {"linear size beyond the level", with([](DdsHeader& h) { h.pitchOrLinearSize = 16; }, Bytes(16, 0))},
        {"linear size huge", with([](DdsHeader& h) { h.pitchOrLinearSize = 0xFFFFFFF0u; }, block)},
        {"linear size short of the level", with([](DdsHeader& h) { h.pitchOrLinearSize = 4; }, block)},
        {"blocks cut", with([](DdsHeader& h) { h.width = 8; }, block)},
        {"other code", with([](DdsHeader& h) { h.fourCC = "DXT2"; }, Bytes(16, 0))},
        {"no code flag", with([](DdsHeader& h) { h.formatFlags = 0; }, block)},
        {"width 0", with([](DdsHeader& h) { h.width = 0; }, block)},
        {"height negative", with([](DdsHeader& h) { h.height = 0xFFFFFFFCu; }, block)},
        {"huge size", with([](DdsHeader& h) { h.width = h.height = 0x10000; }, block)},
        {"pitch short of a row", MakeDds(Argb(2, 2, 4), Bytes(16, 0))},
        {"pitch beyond the data", MakeDds(Argb(2, 2, 0x40000000), Bytes(16, 0))},
        {"pixels cut", MakeDds(Argb(2, 2, 8), Bytes(15, 0))},
        {"24-bit masks",
         [] {
             DdsHeader h = Argb(2, 2, 8);
             h.bitCount = 24;
             h.formatFlags = 0x40;
             return MakeDds(h, Bytes(16, 0));
         }()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(SImageData::LoadDDS(StreamOf(c.file))) << c.name;
    EXPECT_FALSE(SImageData::LoadDDS(nullptr));
}

// ---------------------------------------------------------------------------
// JPEG

TEST(ImageData, JpegDecodesCloseToTheSource) {
    const int width = 48, height = 32;
    Bytes source(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = source.data() + (size_t(y) * width + x) * 3;
            // All three gradients stay within a byte (at most 235, 217 and 175), so no value
            // wraps. A wrap would make a sharp edge, which JPEG reproduces badly, and upset the
            // limits below.
            p[0] = uint8_t(x * 5);
            p[1] = uint8_t(y * 7);
            p[2] = uint8_t(128 + (x - y));
        }
    Bytes jpeg;
    // The encoder may deliver its output in several pieces, so each call appends to the vector
    // passed as context.
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<Bytes*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    ASSERT_NE(stbi_write_jpg_to_func(sink, &jpeg, width, height, 3, source.data(), 95), 0);

    auto image = SImageData::LoadJPEG(StreamOf(jpeg));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_EQ(image->depth, 3u);
    EXPECT_EQ(image->format, "JPEG");
    EXPECT_EQ(image->levels, 1u);
    ASSERT_EQ(image->dataSize, source.size());
    // The size must be asserted before the loop below, which reads image->pixels by the length of
    // the source.
    ASSERT_EQ(image->pixels.size(), source.size());
    double total = 0;
    int worst = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        int d = std::abs(int(image->pixels[i]) - int(source[i]));
        total += d;
        worst = std::max(worst, d);
    }
    // JPEG is lossy, so the mean error shows whether the picture as a whole is right, and the
    // worst error catches single badly wrong samples.
    EXPECT_LT(total / double(source.size()), 3.0);
    EXPECT_LT(worst, 40);

    EXPECT_FALSE(SImageData::LoadJPEG(StreamOf({})));
    EXPECT_FALSE(SImageData::LoadJPEG(StreamOf(Bytes(jpeg.begin(), jpeg.begin() + 20))));
    EXPECT_FALSE(SImageData::LoadJPEG(StreamOf(Bytes(500, 0x42))));
    // The JPEG reader takes no PNG.
    PngTestWriter::Image png;
    png.width = png.height = 1;
    png.samples = {1, 2, 3, 4};
    EXPECT_FALSE(SImageData::LoadJPEG(StreamOf(PngTestWriter::EncodePng(png))));
}

// A JPEG of the pixels (3 bytes each, or 4 for CMYK) through libjpeg-turbo's
// own encoder.
Bytes CompressJpeg(const Bytes& pixels, int width, int height, int pixelFormat, int subsampling, int flags) {
    // Compresses at quality 90; the 0 after the width means packed rows. With `out` null the
    // library allocates the buffer itself, so it is copied and then released with tjFree. A
    // failure returns an empty vector, which callers check for before using the file.
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed =
        tjCompress2(handle, pixels.data(), width, 0, height, pixelFormat, &out, &size, subsampling, 90, flags);
    Bytes jpeg;
    if (failed == 0)
        jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return jpeg;
}

// A smooth picture with edges, 3 or 4 bytes per pixel.
Bytes TestPicture(int width, int height, int channels) {
    // Each channel has its own slope, and alternate 8 x 8 squares are raised by 60: channel 0 at
    // (8, 0) is 8 * 3 + 60 = 84. Sums above 255 wrap, which adds more edges.
    Bytes pixels(size_t(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(size_t(y) * width + x) * channels + c] =
                    uint8_t((x * (3 + c) + y * (5 - c) + ((x / 8 + y / 8) % 2) * 60) & 0xFF);
    return pixels;
}

// The place of the first marker of that kind, or 0.
size_t FindMarker(const Bytes& jpeg, uint8_t kind) {
    // Starts after the two bytes of the start marker, so 0 is never a real place and can mean "not
    // found". This is a plain byte search that does not step over segments: the same pair inside a
    // segment's content would match as well.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == kind)
            return i;
    return 0;
}

Bytes WithDeclaredSize(Bytes jpeg, uint32_t width, uint32_t height) {
    // The frame marker is 0xC0 in a baseline file and 0xC2 in a progressive one.
    const size_t frame = FindMarker(jpeg, 0xC0) ? FindMarker(jpeg, 0xC0) : FindMarker(jpeg, 0xC2);
    EXPECT_NE(frame, 0u);
    // After the marker (2 bytes), the length (2) and the precision (1) come height and width, high
    // byte first: 1040 is written as 0x04, 0x10. The coded data is untouched, so the file now
    // declares a size it was not made for.
    jpeg[frame + 5] = uint8_t(height >> 8);
    jpeg[frame + 6] = uint8_t(height);
    jpeg[frame + 7] = uint8_t(width >> 8);
    jpeg[frame + 8] = uint8_t(width);
    return jpeg;
}

TEST(ImageData, JpegDecodesLikeOtherReadersInEveryCommonForm) {
    const int width = 61, height = 37; // not a whole number of blocks
    const struct {
        const char* name;
        int pixelFormat;
        int subsampling;
        int flags;
        double meanLimit;
    } forms[] = {
        {"baseline 4:4:4", TJPF_RGB, TJSAMP_444, 0, 1.0},
        {"baseline 4:2:0", TJPF_RGB, TJSAMP_420, 0, 4.0}, // the readers upsample colour differently
        {"baseline 4:2:2", TJPF_RGB, TJSAMP_422, 0, 4.0},
        {"grey", TJPF_RGB, TJSAMP_GRAY, 0, 1.0},
        {"progressive", TJPF_RGB, TJSAMP_444, TJFLAG_PROGRESSIVE, 1.0},
        {"CMYK", TJPF_CMYK, TJSAMP_444, 0, 1.0},
    };
    for (const auto& form : forms) {
        const int channels = form.pixelFormat == TJPF_CMYK ? 4 : 3;
        // The source picture has four channels for CMYK, but the loader is expected to deliver
        // three bytes per pixel for every form.
        const Bytes jpeg = CompressJpeg(TestPicture(width, height, channels), width, height, form.pixelFormat,
                                        form.subsampling, form.flags);
        ASSERT_FALSE(jpeg.empty()) << form.name;
        auto image = SImageData::LoadJPEG(StreamOf(jpeg));
        ASSERT_TRUE(image) << form.name;
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        EXPECT_EQ(image->depth, 3u);
        EXPECT_EQ(image->format, "JPEG");
        EXPECT_EQ(image->levels, 1u);
        ASSERT_EQ(image->dataSize, uint32_t(width * height * 3)) << form.name;
        ASSERT_EQ(image->pixels.size(), image->dataSize);

        int w = 0, h = 0, n = 0;
        // Asks for three channels whatever the file holds, so grey and CMYK files can be compared
        // byte by byte too; n receives the file's own channel count.
        stbi_uc* theirs = stbi_load_from_memory(jpeg.data(), int(jpeg.size()), &w, &h, &n, 3);
        ASSERT_TRUE(theirs) << form.name;
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        double total = 0;
        for (size_t i = 0; i < image->pixels.size(); ++i)
            total += std::abs(int(image->pixels[i]) - int(theirs[i]));
        stbi_image_free(theirs);
        EXPECT_LT(total / double(image->pixels.size()), form.meanLimit) << form.name;
    }
}

// CMYK files are stored inverted (as image editors write them): full ink
// values are white, and a black channel of 0 is black.
TEST(ImageData, SolidCmykColoursComeOutAsTheirRgb) {
    // The expected values fit ink times black divided by 255: 128 * 255 / 255 = 128, and a black
    // of 0 makes every channel 0.
    const struct {
        uint8_t c, m, y, k;
        uint8_t r, g, b;
    } colours[] = {
        {255, 255, 255, 255, 255, 255, 255}, // no ink: white
        {255, 255, 255, 0, 0, 0, 0},         // full black
        {255, 0, 0, 255, 255, 0, 0},         // full magenta and yellow: red
        {128, 128, 128, 255, 128, 128, 128},
    };
    for (const auto& colour : colours) {
        Bytes pixels;
        // A solid picture has no detail to lose, so a tolerance of 3 is enough for the rounding of
        // the codec.
        for (int i = 0; i < 16 * 16; ++i)
            pixels.insert(pixels.end(), {colour.c, colour.m, colour.y, colour.k});
        const Bytes jpeg = CompressJpeg(pixels, 16, 16, TJPF_CMYK, TJSAMP_444, TJFLAG_ACCURATEDCT);
        auto image = SImageData::LoadJPEG(StreamOf(jpeg));
        ASSERT_TRUE(image);
        for (size_t i = 0; i < image->pixels.size(); i += 3) {
            EXPECT_NEAR(image->pixels[i], colour.r, 3) << i;
            EXPECT_NEAR(image->pixels[i + 1], colour.g, 3) << i;
            EXPECT_NEAR(image->pixels[i + 2], colour.b, 3) << i;
        }
    }
}

TEST(ImageData, HostileJpegsAreRefusedQuickly) {
    const Bytes real = CompressJpeg(TestPicture(64, 48, 3), 64, 48, TJPF_RGB, TJSAMP_420, 0);
    ASSERT_FALSE(real.empty());

    // A Huffman table whose code counts add up to more than 256 symbols.
    Bytes badTable = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    badTable.insert(badTable.end(), 16, 0x20);
    Bytes realWithBadTable = real;
    const size_t dht = FindMarker(realWithBadTable, 0xC4);
    ASSERT_NE(dht, 0u);
    // The counts begin 5 bytes after the marker's place: marker 2, length 2, id 1. Sixteen counts
    // of 0x40 announce 1024 symbols while the segment's length stays as it was.
    for (size_t i = 0; i < 16; ++i)
        realWithBadTable[dht + 5 + i] = 0x40;

    // 16384 x 8192 keeps both sides within the limit, so it has to be refused for another reason:
    // over 400 MB of pixels cannot come from so few coded bytes.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"over-full Huffman table", badTable},
        {"over-full Huffman table in a real file", realWithBadTable},
        {"65304 x 1040 declared", WithDeclaredSize(real, 65304, 1040)},
        {"16385 x 1 declared", WithDeclaredSize(real, 16385, 1)},
        {"1 x 16385 declared", WithDeclaredSize(real, 1, 16385)},
        {"16384 x 8192 declared in a few bytes", WithDeclaredSize(real, 16384, 8192)},
        {"0 wide", WithDeclaredSize(real, 0, 48)},
        {"only the start", Bytes(real.begin(), real.begin() + 20)},
    };
    for (const auto& c : cases) {
        // The time is part of the test: a refusal must come before any work in proportion to the
        // declared size.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(SImageData::LoadJPEG(StreamOf(c.file))) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << c.name;
    }

    // Damage anywhere in a real file: a refusal or a picture of the declared
    // size, never a crash (the sanitizers watch the reads and writes).
    for (size_t length = 0; length < real.size(); length += 7) {
        auto image = SImageData::LoadJPEG(StreamOf(Bytes(real.begin(), real.begin() + length)));
        if (image) {
            // Cutting the end leaves the declared size alone, so a picture must be exactly 64 x
            // 48.
            EXPECT_EQ(image->pixels.size(), size_t(64 * 48 * 3));
        }
    }
    // Starts at 2 so that the start marker survives and the damage reaches the later stages. A
    // flipped byte may be part of the declared size, so the pixels are measured against the size
    // the image reports.
    for (size_t at = 2; at < real.size(); at += 5) {
        Bytes flipped = real;
        flipped[at] ^= 0x5A;
        auto image = SImageData::LoadJPEG(StreamOf(flipped));
        if (image) {
            EXPECT_EQ(image->pixels.size(), size_t(image->width) * image->height * 3);
        }
    }
}

TEST(ImageData, NoLoaderTakesASideLongerThanTheLargestTexture) {
    const int32_t longest = SImageData::kMaxSide;
    // Pins the limit, because sizes such as 16385 in the JPEG cases are written as numbers and
    // would stop testing the edge if it moved.
    ASSERT_EQ(longest, 16384);

    // At the limit: taken.
    auto bmp = SImageData::LoadBMP(StreamOf(MakeBmp(longest, 1, 24, 0, {}, {Bytes(size_t(longest) * 3, 7)})));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, longest);
    PngTestWriter::Image tall;
    tall.width = 1;
    tall.height = uint32_t(longest);
    tall.samples.assign(size_t(longest) * 4, 9);
    ASSERT_TRUE(SImageData::LoadPNG(StreamOf(PngTestWriter::EncodePng(tall))));
    ASSERT_TRUE(SImageData::LoadDDS(StreamOf(MakeDds(Argb(uint32_t(longest), 1, 0), Bytes(size_t(longest) * 4)))));

    // One more: refused, before any pixel is read.
    EXPECT_FALSE(SImageData::LoadBMP(StreamOf(MakeBmp(longest + 1, 1, 24, 0, {}, {Bytes(size_t(longest + 1) * 3)}))));
    EXPECT_FALSE(SImageData::LoadBMP(StreamOf(MakeBmp(1, longest + 1, 24, 0, {}, {}))));
    tall.height = uint32_t(longest + 1);
    tall.samples.assign(size_t(longest + 1) * 4, 9);
    EXPECT_FALSE(SImageData::LoadPNG(StreamOf(PngTestWriter::EncodePng(tall))));
    EXPECT_FALSE(
        SImageData::LoadDDS(StreamOf(MakeDds(Argb(uint32_t(longest + 1), 1, 0), Bytes(size_t(longest + 1) * 4)))));
    DdsHeader dxt;
    dxt.width = 4;
    // Four more instead of one keeps a whole number of blocks: 16388 / 4 = 4097 blocks of 8 bytes,
    // all supplied. The data is complete, so the side alone is the reason to refuse.
    dxt.height = uint32_t(longest + 4);
    EXPECT_FALSE(SImageData::LoadDDS(StreamOf(MakeDds(dxt, Bytes(size_t(longest + 4) / 4 * 8)))));
}

// ---------------------------------------------------------------------------
// PNG

TEST(ImageData, PngPixelsComeAlphaFirst) {
    PngTestWriter::Image img;
    img.width = 2;
    img.height = 1;
    img.samples = {10, 20, 30, 40, 1, 2, 3, 4};
    auto image = SImageData::LoadPNG(StreamOf(PngTestWriter::EncodePng(img)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->depth, 4u);
    EXPECT_EQ(image->format, "PNG");
    EXPECT_EQ(image->levels, 1u);
    EXPECT_EQ(image->dataSize, 8u);
    // The writer takes red, green, blue, alpha; the loader moves alpha to the front, so 10, 20,
    // 30, 40 becomes 40, 10, 20, 30.
    EXPECT_EQ(image->pixels, (Bytes{40, 10, 20, 30, 4, 1, 2, 3}));

    Bytes damaged = PngTestWriter::EncodePng(img);
    // Byte 25 follows the signature (8), the chunk's length and type (8), width and height (8) and
    // the bit depth (1). The chunk's checksum is not updated, so it no longer matches either.
    damaged[25] = 7; // colour type 7
    EXPECT_FALSE(SImageData::LoadPNG(StreamOf(damaged)));
    EXPECT_FALSE(SImageData::LoadPNG(StreamOf({})));
    EXPECT_FALSE(SImageData::LoadPNG(nullptr));
}

Bytes FromHex(const char* hex) {
    // Reads two digits at a time, so "ffd8" gives 0xFF, 0xD8. A single digit left at the end is
    // ignored.
    Bytes out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(uint8_t(std::stoul(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

// A progressive file that declares a huge picture and fills its bytes with
// a comment and scans that code nothing: what the coded bytes can hold is
// counted from the scans' data alone.
TEST(ImageData, JpegPaddingAndEmptyScansCountNothingTowardsTheDeclaredSize) {
    const Bytes real = CompressJpeg(TestPicture(64, 48, 3), 64, 48, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE);
    ASSERT_FALSE(real.empty());
    const size_t firstScan = FindMarker(real, 0xDA);
    ASSERT_NE(firstScan, 0u);
    // The size of the scan header with its marker: the big-endian length counts its own two bytes
    // but not the two of the marker.
    const size_t scanHeader = 2 + ((size_t(real[firstScan + 2]) << 8) | real[firstScan + 3]);

    // Tables and frame (8192 x 8192 declared), a comment filling the space,
    // then 480 scan headers without data and the end marker: 64 KB in all.
    Bytes padded = WithDeclaredSize(Bytes(real.begin(), real.begin() + firstScan), 8192, 8192);
    const size_t scans = 480;
    // Must be computed before anything is appended, as it uses the current size. The result is the
    // comment's length field, which counts itself but not its marker, so comment - 2 filler bytes
    // follow. It has to fit in 16 bits.
    const size_t comment = 65536 - padded.size() - scans * scanHeader - 2 - 2; // its marker, the end marker
    ASSERT_LT(comment, 65535u);
    padded.insert(padded.end(), {0xFF, 0xFE, uint8_t(comment >> 8), uint8_t(comment)});
    padded.insert(padded.end(), comment - 2, 'x');
    for (size_t i = 0; i < scans; ++i)
        padded.insert(padded.end(), real.begin() + firstScan, real.begin() + firstScan + scanHeader);
    padded.insert(padded.end(), {0xFF, 0xD9});
    ASSERT_EQ(padded.size(), 65536u);

    SJpegLayout layout;
    ASSERT_TRUE(ScanJPEGLayout(layout, padded.data(), padded.size()));
    // The scan headers and the comment count for nothing, although they make up nearly all of the
    // 64 KB. The layout is still whole: having no coded data is not the same as being cut short.
    EXPECT_EQ(layout.entropyBytes, 0u);
    EXPECT_TRUE(layout.whole);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SImageData::LoadJPEG(StreamOf(padded)));
    int32_t width = 0, height = 0;
    EXPECT_FALSE(ReadImageSize(padded.data(), padded.size(), width, height));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    // The real file with the same comment in front of its scans still reads:
    // its coded bytes hold its pixels.
    ASSERT_TRUE(ScanJPEGLayout(layout, real.data(), real.size()));
    EXPECT_GT(layout.entropyBytes, 100u);
    EXPECT_LT(layout.entropyBytes, real.size());
    Bytes commented(real.begin(), real.begin() + firstScan);
    // The length 0xFF00 includes its own two bytes, hence 0xFF00 - 2 bytes of filler.
    commented.insert(commented.end(), {0xFF, 0xFE, 0xFF, 0x00});
    commented.insert(commented.end(), 0xFF00 - 2, 'x');
    commented.insert(commented.end(), real.begin() + firstScan, real.end());
    auto image = SImageData::LoadJPEG(StreamOf(commented));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 64);
}

// Textures are sized and decoded from the first bytes by the engine's own
// PNG and BMP readers and libjpeg-turbo, and nothing else: other kinds, the
// inputs that broke other readers, and a JPEG cut short are refused.
TEST(ImageData, TextureImagesAreSizedAndDecodedByTheHardenedReaders) {
    const Bytes jpeg = CompressJpeg(TestPicture(64, 48, 3), 64, 48, TJPF_RGB, TJSAMP_444, 0);
    PngTestWriter::Image img;
    img.width = 2;
    img.height = 1;
    img.samples = {10, 20, 30, 40, 1, 2, 3, 4};
    const Bytes png = PngTestWriter::EncodePng(img);
    const Bytes bmp = MakeBmp(2, 1, 24, 0, {}, {{30, 20, 10, 3, 2, 1}});
    Bytes dds = {'D', 'D', 'S', ' '};
    dds.resize(4 + 124);
    // Offsets are the header's own plus 4 for the magic; the sizes are below 256, so the low byte
    // is enough.
    dds[4 + 8] = 16;  // height
    dds[4 + 12] = 32; // width

    const struct {
        const char* name;
        Bytes file;
        int32_t width, height; // 0: refused
        bool decodes;
    } cases[] = {
        {"PNG", png, 2, 1, true},
        {"BMP", bmp, 2, 1, true},
        {"JPEG", jpeg, 64, 48, true},
        {"JPEG cut short", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), 0, 0, false},
        {"JPEG without its end marker", Bytes(jpeg.begin(), jpeg.end() - 2), 0, 0, false},
        {"DDS (read by the texture readers)", dds, 0, 0, false},
        {"Huffman table past its symbols", FromHex("ffd8ffc40016010000000000002301eea1ffe000"), 0, 0, false},
        {"PNM with a huge width", Bytes({'P', '6', '\n', '9', '9', '9',  '9', '9', '9', '9',  '9',
                                         '9', '9', '9',  ' ', '1', '\n', '2', '5', '5', '\n', 0}),
         0, 0, false},
        {"GIF", Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}), 0, 0, false},
        {"empty", Bytes(), 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1 shows that a refusal writes 0 to both sizes and does not just leave
        // them alone.
        int32_t width = -1, height = -1;
        EXPECT_EQ(ReadImageSize(c.file.data(), c.file.size(), width, height), c.width != 0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // Starts with one byte in it, so a refused decode must empty the vector to pass the size
        // check.
        Bytes pixels{1};
        EXPECT_EQ(DecodeImageRGBA(c.file.data(), c.file.size(), pixels, width, height), c.decodes);
        EXPECT_EQ(pixels.size(), c.decodes ? size_t(c.width) * c.height * 4 : 0u);
    }
    Bytes pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(DecodeImageRGBA(png.data(), png.size(), pixels, width, height));
    // Here alpha stays last, unlike in LoadPNG, which puts it first.
    EXPECT_EQ(pixels, (Bytes{10, 20, 30, 40, 1, 2, 3, 4}));
    ASSERT_TRUE(DecodeImageRGBA(bmp.data(), bmp.size(), pixels, width, height));
    // The BMP row was stored blue first (30, 20, 10). It has no alpha, so each pixel gets 255,
    // fully opaque.
    EXPECT_EQ(pixels, (Bytes{10, 20, 30, 255, 1, 2, 3, 255}));

    // A JPEG cut short still gives the processor-side loader what it holds.
    EXPECT_TRUE(SImageData::LoadJPEG(StreamOf(Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2))));
}

} // namespace ImageDataTest
