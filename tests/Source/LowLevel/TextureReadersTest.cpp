/*
 * Checks the DDS, PVR and PKM readers against small files built in memory by the shared helpers.
 * The header tests vary one field at a time and look at acceptance, sizes and level counts, while
 * the reader tests decode whole images and compare single pixels with values worked out by hand.
 * Each compressed image repeats one block, so an expected colour holds at its far corner as well
 * as at its start. Other cases claim more data than they carry and must be refused.
 */
#include "RendererTestSupport.h"

#include "Source/LowLevel/Null/NullTexture.h"
#include "Source/LowLevel/TextureReaders.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

namespace TextureReadersTest {
using namespace Orvex;
using OrvexTest::DdsHeader;
using OrvexTest::PkmFile;
using OrvexTest::PvrFile;

// Expects four bytes per pixel and rows without padding, so it suits decoded images, not ones kept
// in compressed form. Nothing checks x and y against the image, so callers must stay inside it.
std::vector<uint8_t> Pixel(const STextureImage& image, int x, int y) {
    const uint8_t* p = image.pixels.data() + (size_t(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The final true asks the reader to decode compressed data to RGBA. Tests that want the stored
// blocks call the reader themselves with false.
bool ReadFromBytes(const std::vector<uint8_t>& bytes, bool pvr, STextureImage& image) {
    CGfxStream stream(bytes.data(), uint32_t(bytes.size()));
    return pvr ? ReadPVR(stream, image, true) : ReadPKM(stream, image, true);
}

// Blocks of PVRTC data, each with the same modulation and colour words.
std::vector<uint8_t> PvrtcBlocks(uint32_t count, uint32_t modulation, uint32_t colours) {
    std::vector<uint8_t> bytes(size_t(count) * 8);
    for (uint32_t i = 0; i < count; ++i) {
        // A block is 8 bytes: the modulation word first, then the word holding both colours.
        StoreUInt32LE(&bytes[i * 8], modulation);
        StoreUInt32LE(&bytes[i * 8 + 4], colours);
    }
    return bytes;
}

// Opaque red as colour A, opaque blue as colour B.
constexpr uint32_t kRedBlue = 0x801FFC00u;

TEST(DdsHeader, DXT1MipChainSumsItsLevels) {
    SDDSInfo info;
    const auto header = DdsHeader(256, 256, "DXT1", 0x1007 | 0x20000 | 0x80000, 32768, 8);
    ASSERT_TRUE(ParseDDSHeader(header.data(), true, DDS_RULES_NULL, info, "x.dds"));
    // The header's count of 8 yields 9 levels, from 256 down to 1. Level 0 takes 64 * 64 blocks of
    // 8 bytes, or 32768. The next ones add 8192, 2048, 512, 128 and 32, and the 4, 2 and 1 pixel
    // levels take a whole 8-byte block each, which gives 43704.
    EXPECT_EQ(info.levels, 9u);
    EXPECT_EQ(info.sizeInBytes, 43704u);
    ASSERT_TRUE(ParseDDSHeader(header.data(), false, DDS_RULES_NULL, info, "x.dds"));
    // The same header read without its mip chain counts level 0 alone, whatever number of levels
    // it declares.
    EXPECT_EQ(info.levels, 1u);
    EXPECT_EQ(info.sizeInBytes, 32768u);
}

TEST(DdsHeader, DeclaredSizeMustAgreeOnTheNullBackEnd) {
    struct Case {
        const char* what;
        std::vector<uint8_t> header;
        bool accepted;
    };
    // A 64 x 64 image has 16 * 16 blocks. DXT5 uses 16 bytes for each, so 4096 agrees and 1234
    // does not. DXT1 uses 8, so a pitch of 32 times 64 rows gives the needed 2048.
    const Case cases[] = {
        {"linear size disagrees", DdsHeader(64, 64, "DXT5", 0x80000, 1234, 0), false},
        {"linear size agrees", DdsHeader(64, 64, "DXT5", 0x80000, 4096, 0), true},
        {"no declared size", DdsHeader(64, 64, "DXT5", 0, 0, 0), true},
        {"pitch times height", DdsHeader(64, 64, "DXT1", 0x8, 32, 0), true},
        {"unknown code", DdsHeader(64, 64, "DXT2", 0, 0, 0), false},
        {"zero size", DdsHeader(0, 64, "DXT1", 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SDDSInfo info;
        EXPECT_EQ(ParseDDSHeader(c.header.data(), false, DDS_RULES_NULL, info, "x.dds"), c.accepted) << c.what;
    }
    // The device rules do not compare the declared size.
    SDDSInfo info;
    EXPECT_TRUE(ParseDDSHeader(cases[0].header.data(), false, DDS_RULES_D3D9, info, "x.dds"));
}

TEST(DdsHeader, AnAbsurdMipCountIsBoundedByTheSize) {
    SDDSInfo info;
    const auto header = DdsHeader(4, 4, "DXT1", 0x20000, 0, 0xFFFFFFF0u);
    ASSERT_TRUE(ParseDDSHeader(header.data(), true, DDS_RULES_NULL, info, "x.dds"));
    // Halving 4 x 4 gives sides of 4, 2 and 1, so the chain ends after three levels whatever the
    // header claims.
    EXPECT_EQ(info.levels, 3u);
}

TEST(PvrHeader, AcceptanceRules) {
    struct Case {
        const char* what;
        uint32_t headerSize, flags, surfaces;
        bool accepted;
    };
    // Every file here is 8 x 8 with 256 bytes of data, which is enough even for four bytes per
    // pixel. A refusal therefore comes from the header fields and not from missing data.
    const Case cases[] = {
        {"52, no surfaces, environment map", 52, 18 | 0x1000, 0, false},
        {"52, one surface, environment map", 52, 18 | 0x1000, 1, true},
        {"52, two surfaces", 52, 18, 2, false},
        {"44, environment map", 44, 18 | 0x1000, 0, false},
        {"44 plain", 44, 18, 0, true},
        {"twiddled RGBA 8888", 52, 18 | 0x200, 1, false},
        {"twiddled PVRTC 4bpp", 52, 25 | 0x200, 1, true},
        {"type out of range", 52, 26, 1, false},
        {"other header size", 48, 18, 1, false},
    };
    for (const Case& c : cases) {
        const auto bytes = PvrFile(c.headerSize, 8, 8, c.flags, 0, c.surfaces, std::vector<uint8_t>(256));
        CGfxStream stream(bytes.data(), uint32_t(bytes.size()));
        uint32_t width = 0, height = 0;
        EXPECT_EQ(CheckPVRHeader(stream, width, height), c.accepted) << c.what;
        // The check must leave the stream at its start, on refusal as well as on success, so that
        // a reader can follow it on the same stream.
        EXPECT_EQ(stream.GetPosition(), 0u) << c.what;
        if (c.accepted) {
            EXPECT_EQ(width, 8u) << c.what;
        }
    }
}

TEST(PvrReader, UncompressedAndCompressedSizes) {
    // Small images are stored as if they were larger. At 2 bits per pixel the 8 x 8 image counts
    // as 16 x 8, and at 4 bits the 4 x 4 one counts as 8 x 8, so both take 32 bytes. The 64 x 32
    // image is above the minimum: 2048 pixels at 4 bits are 1024 bytes.
    EXPECT_EQ(PVRTCDataSize(8, 8, true), 32u);
    EXPECT_EQ(PVRTCDataSize(4, 4, false), 32u);
    EXPECT_EQ(PVRTCDataSize(64, 32, false), 1024u);

    STextureImage image;
    ASSERT_TRUE(ReadFromBytes(PvrFile(52, 2, 2, 18, 0xFF000000u, 1, std::vector<uint8_t>(16, 9)), true, image));
    EXPECT_EQ(image.format, PVR_RGBA8888);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(image.pixels.size(), 16u);

    auto compressed = PvrFile(44, 8, 8, 24, 0, 0, PvrtcBlocks(4, 0, kRedBlue));
    CGfxStream kept(compressed.data(), uint32_t(compressed.size()));
    // Passing false keeps the blocks as they are: the format stays PVRTC and the 32 bytes are the
    // stored size, where decoding 8 x 8 pixels would give 256.
    ASSERT_TRUE(ReadPVR(kept, image, false));
    EXPECT_EQ(image.format, PVR_PVRTC2);
    EXPECT_EQ(image.pixels.size(), 32u);
    EXPECT_FALSE(image.hasAlpha);
}

TEST(PvrReader, PvrtcKnownAnswers) {
    struct Case {
        const char* what;
        uint32_t type, width, height, modulation, colours;
        std::vector<uint8_t> expected;
    };
    // PVRTC blends colours between neighbouring blocks, so identical blocks are needed for the
    // expected colour to be exact. In the translucent case the 3-bit alpha 7 becomes 14 of 15, and
    // 14 * 17 = 238.
    const Case cases[] = {
        {"4bpp, weight 0 gives colour A", 25, 8, 8, 0x00000000u, kRedBlue, {255, 0, 0, 255}},
        {"4bpp, weight 8 gives colour B", 25, 8, 8, 0xFFFFFFFFu, kRedBlue, {0, 0, 255, 255}},
        {"4bpp punch-through", 25, 8, 8, 0xAAAAAAAAu, kRedBlue | 1u, {16, 0, 16, 0}},
        {"2bpp, bit 0 gives colour A", 24, 16, 8, 0x00000000u, kRedBlue, {255, 0, 0, 255}},
        {"2bpp, bit 1 gives colour B", 24, 16, 8, 0xFFFFFFFFu, kRedBlue, {0, 0, 255, 255}},
        // Translucent A: alpha 3 bits = 7 (14 of 15), colour 0xF00 = white-ish red.
        {"translucent colour A", 25, 8, 8, 0x00000000u, 0x80007F00u, {255, 0, 0, 238}},
    };
    for (const Case& c : cases) {
        const uint32_t stored = PVRTCDataSize(c.width, c.height, c.type == 24);
        STextureImage image;
        ASSERT_TRUE(ReadFromBytes(
            PvrFile(52, c.width, c.height, c.type, 0, 1, PvrtcBlocks(stored / 8, c.modulation, c.colours)), true,
            image))
            << c.what;
        EXPECT_EQ(image.format, PVR_RGBA8888) << c.what;
        ASSERT_EQ(image.pixels.size(), size_t(c.width) * c.height * 4) << c.what;
        if (std::string(c.what) == "4bpp punch-through") {
            // Each 2-bit field of 0xAA... is 2, which the mode bit set by | 1u turns into
            // punch-through. Alpha alone is compared here.
            EXPECT_EQ(Pixel(image, 3, 3)[3], 0) << c.what;
            continue;
        }
        EXPECT_EQ(Pixel(image, 0, 0), c.expected) << c.what;
        EXPECT_EQ(Pixel(image, int(c.width) - 1, int(c.height) - 1), c.expected) << c.what;
    }
}

TEST(PvrReader, ImagesSmallerThanTwoBlocksDecodeWithinTheirBuffer) {
    for (uint32_t type : {24u, 25u}) {
        for (uint32_t side : {1u, 2u, 4u}) {
            // All six combinations are stored in the minimum of 32 bytes, four blocks, although
            // the image has at most 16 pixels. Decoding must write only side * side pixels, so the
            // buffer size and the last pixel are both checked.
            const uint32_t stored = PVRTCDataSize(side, side, type == 24);
            STextureImage image;
            ASSERT_TRUE(
                ReadFromBytes(PvrFile(52, side, side, type, 0, 1, PvrtcBlocks(stored / 8, 0, kRedBlue)), true, image));
            ASSERT_EQ(image.pixels.size(), size_t(side) * side * 4);
            EXPECT_EQ(Pixel(image, int(side) - 1, int(side) - 1), (std::vector<uint8_t>{255, 0, 0, 255}));
        }
    }
}

TEST(PvrReader, ClaimsBeyondTheFileAreRefusedWithALogLine) {
    ScopedLogCapture log;
    STextureImage image;
    EXPECT_FALSE(ReadFromBytes(PvrFile(52, 4096, 4096, 18, 0, 1, std::vector<uint8_t>(64)), true, image));
    EXPECT_FALSE(ReadFromBytes(PvrFile(52, 4096, 4096, 25, 0, 1, std::vector<uint8_t>(64)), true, image));
    // This width times 4 rows times 4 bytes is about 34 billion, more than 32 bits can hold, so
    // the size has to be refused without relying on a wrapped product.
    EXPECT_FALSE(ReadFromBytes(PvrFile(52, 0x7FFFFFFF, 4, 18, 0, 1, std::vector<uint8_t>(64)), true, image));
    // Each of the three refusals above writes exactly one log line. The truncated header below
    // comes after this count and is checked for refusal only.
    EXPECT_EQ(log.Count(), 3);
    // A truncated header.
    const auto header = PvrFile(52, 8, 8, 18, 0, 1, {});
    EXPECT_FALSE(ReadFromBytes(std::vector<uint8_t>(header.begin(), header.begin() + 30), true, image));
}

TEST(PkmReader, Etc1KnownAnswers) {
    struct Case {
        const char* what;
        uint32_t colorWord, indexWord;
        std::vector<uint8_t> left, right;
    };
    // In individual mode a 4-bit channel is repeated: 8 becomes 0x88, and adding 2 gives 0x8A.
    // Results are clamped, so 255 + 2 stays 255 and 0 - 2 stays 0. In the differential case red 31
    // and 30 expand to 255 and 247, and adding 183 clamps both to 255, while green and blue rise
    // from 0 to 183.
    const Case cases[] = {
        // Individual: (8, 4, 2) and (0, 15, 0), table 0, no flip; index 0 adds 2.
        {"individual", 0x804F2000u, 0x00000000u, {0x8A, 0x46, 0x24, 255}, {2, 255, 2, 255}},
        // Index 2 (most significant bit) subtracts 2 in the left sub-block;
        // pixel (3, 0) has bit 12: index 2 as well.
        {"negative modifier", 0x804F2000u, 0x10010000u, {0x86, 0x42, 0x20, 255}, {0, 253, 0, 255}},
        // Differential: red 31 with delta -1, table 7 for both, index 1 adds 183.
        {"differential", 0xFF0000FEu, 0x0000FFFFu, {255, 183, 183, 255}, {255, 183, 183, 255}},
    };
    for (const Case& c : cases) {
        STextureImage image;
        // An 8 x 4 image holds two blocks side by side. Without a flip, columns 0 and 1 of a block
        // belong to the left half and columns 2 and 3 to the right, which is why x = 0 and x = 3
        // are compared.
        ASSERT_TRUE(ReadFromBytes(PkmFile(8, 4, 8, 4, c.colorWord, c.indexWord), false, image)) << c.what;
        EXPECT_EQ(image.width, 8) << c.what;
        EXPECT_FALSE(image.hasAlpha) << c.what;
        EXPECT_EQ(Pixel(image, 0, 0), c.left) << c.what;
        EXPECT_EQ(Pixel(image, 3, 0), c.right) << c.what;
        // The second block repeats the first.
        EXPECT_EQ(Pixel(image, 4, 0), c.left) << c.what;
    }
}

TEST(PkmReader, RefusesPaddingAndBadHeaders) {
    STextureImage image;
    // A visible width of 6 inside a padded width of 8 is refused, although the blocks themselves
    // are complete.
    EXPECT_FALSE(ReadFromBytes(PkmFile(8, 4, 6, 4, 0, 0), false, image));
    auto wrongType = PkmFile(4, 4, 4, 4, 0, 0);
    // Byte 7 is the low byte of the big-endian type field that follows the magic and version.
    wrongType[7] = 1;
    EXPECT_FALSE(ReadFromBytes(wrongType, false, image));
    auto truncated = PkmFile(64, 64, 64, 64, 0, 0);
    // The whole file would be 16 header bytes plus 256 blocks of 8, or 2064 bytes, so the header
    // survives the cut but most blocks are missing.
    truncated.resize(100);
    EXPECT_FALSE(ReadFromBytes(truncated, false, image));

    const auto good = PkmFile(8, 8, 8, 8, 0, 0);
    CGfxStream stream(good.data(), uint32_t(good.size()));
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(CheckPKMHeader(stream, width, height));
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(width, 8u);
    CGfxStream compressed(good.data(), uint32_t(good.size()));
    ASSERT_TRUE(ReadPKM(compressed, image, false));
    EXPECT_EQ(image.format, 1);
    // Four blocks of 8 bytes, kept compressed because the last argument was false.
    EXPECT_EQ(image.pixels.size(), 32u);
}

} // namespace TextureReadersTest
