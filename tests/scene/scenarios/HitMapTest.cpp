// Hit maps: reading 1-bit bitmaps, hit tests, set-pixel counting and
// look-up, building masks from image alpha, writing them back, and the
// cache that reads them through the engine's file system.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/ImageData.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"
#include "shim/ShimTestSupport.h"
#include "scene/scenarios/HitMap.h"
#include "scene/scenarios/HitMapCacheFixture.h"
#include "scene/scenarios/ResourceCache.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace HitMapTest {

using namespace Orvex;
using Bytes = std::vector<uint8_t>;

// --- files --------------------------------------------------------------------------------

void Put16(Bytes& out, uint16_t value) {
    // Grows first and takes the address afterwards, because a resize may move the buffer. The
    // store then overwrites the two fresh bytes at the end: 0x4D42 becomes 42 4D.
    out.resize(out.size() + 2);
    StoreUInt16LE(out.data() + out.size() - 2, value);
}

// Same scheme as Put16 with four bytes. Callers pass negative heights through uint32_t, so -1 is
// stored as FF FF FF FF.
void Put32(Bytes& out, uint32_t value) {
    out.resize(out.size() + 4);
    StoreUInt32LE(out.data() + out.size() - 4, value);
}

// A 1-bit bitmap; rows are given in file order, each rowBytes long.
struct Bmp {
    // A bare Bmp is 8 pixels wide and one row high, stored top-down because the height is
    // negative. Nothing ties rows to width and height, so a case can claim more than it stores.
    int32_t width = 8;
    int32_t height = -1;
    std::vector<Bytes> rows;
    // 62 is 14 bytes of file header, 40 of info header and two palette entries of 4 bytes. Make()
    // writes the palette for exactly this offset and for no other.
    uint32_t dataOffset = 62;
    // Changes the stored field and nothing else: Make() still writes a 40-byte info header,
    // whatever size is claimed here.
    uint32_t infoSize = 40;
    uint16_t magic = 0x4D42;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 1;
    uint32_t compression = 0;
    uint32_t colour0 = 0xFF000000u; // black
    uint32_t colour1 = 0xFFFFFFFFu; // white

    // Writes the fields in file order, then the palette, filler up to dataOffset and the rows as
    // given. Nothing is checked or corrected, since broken files are built here as well.
    Bytes Make() const {
        Bytes out;
        Put16(out, magic);
        // The file-size field stays 0 even in the files that must be accepted, so a reader that
        // insisted on a matching size would fail these tests.
        Put32(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, dataOffset);
        Put32(out, infoSize);
        Put32(out, uint32_t(width));
        Put32(out, uint32_t(height));
        Put16(out, planes);
        Put16(out, bitsPerPixel);
        Put32(out, compression);
        // Five zero fields complete the 40-byte info header: image size, two resolutions and two
        // colour counts. With them the output is 54 bytes long.
        for (int i = 0; i < 5; ++i)
            Put32(out, 0);
        if (dataOffset == 62) {
            Put32(out, colour0);
            Put32(out, colour1);
        }
        // Fills the gap before the pixels with 0xEE, so bytes read from the wrong place are not
        // zeros: offset 70 gives 16 filler bytes after the 54 of headers. The limit keeps a
        // claimed offset such as 0xFFFFFFF0 from allocating gigabytes.
        if (dataOffset < 4096)
            out.resize(dataOffset, 0xEE);
        for (const Bytes& row : rows)
            out.insert(out.end(), row.begin(), row.end());
        return out;
    }
};

// The stream ends with this call while the image is returned and questioned later, so the image
// has to hold its own bits.
CHitmapImage Read(const Bytes& file) {
    CMemoryStreamReader stream(file, "test.bmp");
    return CHitmapImage(stream);
}

Bytes Repeat(size_t count, uint8_t value) { return Bytes(count, value); }

// A decoded image of alpha, red, green, blue pixels.
SImageData Image(int32_t width, int32_t height, uint8_t alpha) {
    // Builds a picture whose depth, dataSize and pixel count agree; tests then spoil one of them
    // at a time. The colour bytes are 0x80, above the alpha limit of 50, so a build that read a
    // colour channel as alpha would set pixels in a transparent image.
    SImageData image;
    image.width = width;
    image.height = height;
    image.depth = 4;
    image.format = "PNG";
    image.dataSize = uint32_t(width * height * 4);
    image.pixels.assign(image.dataSize, 0x80);
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        image.pixels[i] = alpha;
    return image;
}

void SetAlpha(SImageData& image, int32_t x, int32_t y, uint8_t alpha) {
    // Alpha is the first of the four bytes. In a 4-pixel-wide image, (3, 1) is pixel 1 * 4 + 3 = 7
    // and so byte 28. The position is not checked against the image.
    image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4] = alpha;
}

// --- reading ------------------------------------------------------------------------------

TEST(HitMapRead, RowOrderPolarityAndPadding) {
    struct Case {
        const char* what;
        Bmp file;
        int32_t width, height;
        Bytes bits;
    };
    Bmp wide;
    wide.width = 33;
    wide.height = -2;
    // 33 pixels need two 32-bit words, so a row is 8 bytes. Pixel 32 is the top bit of byte 4,
    // which is why 0x80 remains there and the 31 padding bits behind it must go.
    wide.rows = {Repeat(8, 0xFF), Repeat(8, 0xFF)};

    Bmp whiteFirst;
    whiteFirst.width = 8;
    whiteFirst.height = -1;
    whiteFirst.colour0 = 0xFFFFFFFFu;
    whiteFirst.colour1 = 0xFF000000u;
    // Inverting the whole row gives F0 FF FF FF. The expected F0 00 00 00 therefore also shows
    // that padding is clear after the inversion, not just before it.
    whiteFirst.rows = {Bytes{0x0F, 0, 0, 0}};

    Bmp bottomUp;
    bottomUp.width = 8;
    bottomUp.height = 3;
    bottomUp.rows = {Bytes{0x01, 0, 0, 0}, Bytes{0x02, 0, 0, 0}, Bytes{0x03, 0, 0, 0}};

    // The same stored rows under the opposite height sign, so the two cases differ in row order
    // and in nothing else.
    Bmp topDown = bottomUp;
    topDown.height = -3;

    // Without the 62-byte layout no palette is read: never inverted.
    Bmp noPalette;
    noPalette.width = 8;
    noPalette.height = -1;
    noPalette.dataOffset = 70;
    noPalette.rows = {Bytes{0x0F, 0xFF, 0, 0}};

    // A greyer entry 0 than entry 1 still inverts.
    Bmp grey;
    grey.width = 4;
    grey.height = -1;
    grey.colour0 = 0x00808080u;
    grey.colour1 = 0x00407F7Fu;
    // 0x50 inverts to 0xAF, and a width of 4 keeps the upper half: 0xA0. The 0xAA behind it lies
    // in the padding and has to vanish.
    grey.rows = {Bytes{0x50, 0xAA, 0, 0}};

    const Case cases[] = {
        {"width 33 clears bits 33 to 63", wide, 33, 2,
         Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}},
        {"white first inverts", whiteFirst, 8, 1, Bytes{0xF0, 0, 0, 0}},
        {"positive height: last stored row on top", bottomUp, 8, 3, Bytes{0x03, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0, 0, 0}},
        {"negative height: rows as stored", topDown, 8, 3, Bytes{0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0}},
        {"data elsewhere: no palette", noPalette, 8, 1, Bytes{0x0F, 0, 0, 0}},
        {"brighter entry 0 inverts", grey, 4, 1, Bytes{0xA0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHitmapImage image = Read(c.file.Make());
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(image.GetBits(), c.bits);
    }
    // 2 rows of 33 pixels. Counting the stored padding too would give 128.
    EXPECT_EQ(Read(wide.Make()).GetSetPixelCount(), 66);
}

TEST(HitMapRead, RefusesWhatIsNotAWholeOneBitMask) {
    Bmp good;
    good.width = 8;
    good.height = -2;
    good.rows = {Repeat(4, 0xFF), Repeat(4, 0xFF)};
    // The unchanged file must be accepted first. Otherwise the refusals below could all come from
    // a fault in the common base instead of from the one change each case makes.
    ASSERT_TRUE(Read(good.Make()).IsValid());

    std::vector<std::pair<std::string, Bytes>> cases;
    // Each case starts from a fresh copy of the good file, so changes do not add up from one case
    // to the next.
    auto add = [&](const std::string& what, auto change) {
        Bmp file = good;
        change(file);
        cases.emplace_back(what, file.Make());
    };
    add("wrong magic", [](Bmp& f) { f.magic = 0x4D43; });
    // 39 and 64 lie on either side of the accepted 40; the bytes that follow are the same as in
    // the good file.
    add("info header of 39", [](Bmp& f) { f.infoSize = 39; });
    add("info header of 64", [](Bmp& f) { f.infoSize = 64; });
    add("two planes", [](Bmp& f) { f.planes = 2; });
    add("8 bits per pixel", [](Bmp& f) { f.bitsPerPixel = 8; });
    add("compressed", [](Bmp& f) { f.compression = 1; });
    add("width 0", [](Bmp& f) { f.width = 0; });
    add("negative width", [](Bmp& f) { f.width = -8; });
    add("height 0", [](Bmp& f) { f.height = 0; });
    // The lowest 32-bit value has no positive counterpart, so taking its absolute value as a row
    // count would overflow.
    add("lowest height", [](Bmp& f) { f.height = std::numeric_limits<int32_t>::min(); });
    // Three rows of 4 bytes need 12 bytes of pixels, and the file holds 8.
    add("rows beyond the file", [](Bmp& f) { f.height = -3; });
    // A row of 0x7FFFFFFF pixels takes 2^28 bytes, and that times the height is near 2^59. A size
    // worked out in 32 bits would wrap and might then look small enough for the file.
    add("huge claims", [](Bmp& f) {
        f.width = 0x7FFFFFFF;
        f.height = 0x7FFFFFFF;
    });
    // For this offset Make() writes neither palette nor filler, so the file is just the 54 header
    // bytes. Adding a row size to the offset in 32 bits would wrap round to a small number.
    add("data offset beyond the file", [](Bmp& f) {
        f.dataOffset = 0xFFFFFFF0u;
        f.rows.clear();
    });
    Bytes shortRow = good.Make();
    // The good file has 62 + 8 = 70 bytes. At 69 the first row is whole and the second lacks one
    // byte, and the mask as a whole has to be refused.
    shortRow.pop_back();
    cases.emplace_back("last row cut short", shortRow);
    const Bytes whole = good.Make();
    // The cuts fall before the first byte, inside the magic, in the file header, in the info
    // header, right before the palette and between its two entries.
    for (size_t cut : {0, 1, 10, 30, 54, 58})
        cases.emplace_back("header cut at " + std::to_string(cut), Bytes(whole.begin(), whole.begin() + cut));

    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        // Set up before the map is built, so that the message logged while reading is counted
        // below.
        ScopedLogCapture log;
        CMemoryStreamReader stream(file, "test.bmp");
        // Goes through CHitMap instead of CHitmapImage: a map around a refused image must still
        // answer each question, with zeros and false, and never fail on the empty bits.
        CHitMap map(stream);
        EXPECT_FALSE(map.IsValid());
        EXPECT_EQ(map.GetWidth(), 0);
        EXPECT_EQ(map.GetHeight(), 0);
        EXPECT_EQ(map.GetSetPixelCount(), 0);
        EXPECT_FALSE(map.HitTest(0.5f, 0.5f));
        int32_t column = -1, row = -1;
        EXPECT_FALSE(map.GetSetPixel(0, column, row));
        EXPECT_GE(log.Count(), 1) << "a refusal is logged";
        // GetImage() is followed without a null check, so a refused map has to keep an image
        // object, one without bits.
        EXPECT_TRUE(map.GetImage()->GetBits().empty());
    }
}

// --- questions ----------------------------------------------------------------------------

TEST(HitMapQuestions, HitTestInUnitCoordinates) {
    // With one pixel, u = 1 scales to column 1, which does not exist. It has to be brought back to
    // column 0, or the far edge of a full mask would not be hit.
    Bmp one;
    one.width = 1;
    one.height = -1;
    one.rows = {Bytes{0x80, 0, 0, 0}};
    CMemoryStreamReader oneStream(one.Make());
    CHitMap single(oneStream);
    for (float u : {0.0f, 0.3f, 1.0f})
        for (float v : {0.0f, 0.7f, 1.0f})
            EXPECT_TRUE(single.HitTest(u, v)) << u << ", " << v;

    // 10 x 2: top row has pixels 0 and 9, bottom row pixel 5.
    Bmp file;
    file.width = 10;
    file.height = -2;
    // Bit 7 of a byte is its leftmost pixel: 0x80 is pixel 0, 0x40 in the second byte is pixel 9
    // and 0x04 is pixel 5.
    file.rows = {Bytes{0x80, 0x40, 0, 0}, Bytes{0x04, 0x00, 0, 0}};
    CMemoryStreamReader stream(file.Make());
    CHitMap map(stream);
    struct Case {
        float u, v;
        bool hit;
    };
    // Coordinates scale by 10 and 2 and drop the fraction: (0.95, 0.49) is column 9, row 0, and
    // (0.55, 1.0) is column 5 with row 2 brought back to 1. Pixel (0, 0) is set, so the two
    // negative cases would hit if values below 0 were brought back in the same way.
    const Case cases[] = {
        {0.0f, 0.0f, true},   {0.05f, 0.2f, true},  {0.1f, 0.0f, false}, {1.0f, 0.0f, true},
        {0.95f, 0.49f, true}, {0.5f, 0.5f, true},   {0.55f, 1.0f, true}, {0.45f, 1.0f, false},
        {0.0f, 1.0f, false},  {2.0f, 0.0f, true},   // beyond 1: the last column
        {-0.5f, 0.0f, false}, {0.0f, -3.0f, false}, // left of or above the mask
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.HitTest(c.u, c.v), c.hit) << c.u << ", " << c.v;
}

TEST(HitMapQuestions, EverySetPixelOnceInOrder) {
    // Rows of 40 pixels: words of 32 and 8; pixels 1, 3 and 35 in row 0,
    // none in row 1, 0 and 31 in row 2.
    Bmp file;
    file.width = 40;
    file.height = -3;
    file.rows = {Bytes{0x50, 0, 0, 0, 0x10, 0, 0, 0}, Bytes(8, 0), Bytes{0x80, 0, 0, 0x01, 0, 0, 0, 0}};
    CMemoryStreamReader stream(file.Make());
    CHitMap map(stream);
    ASSERT_EQ(map.GetSetPixelCount(), 5);
    // Words go from left to right and rows from top to bottom, but within a word the rightmost set
    // pixel comes first: 3 before 1, then 35 from the second word, and 31 before 0. Callers that
    // pick pixels by number depend on this order.
    const std::pair<int32_t, int32_t> expected[] = {{3, 0}, {1, 0}, {35, 0}, {31, 2}, {0, 2}};
    for (int32_t n = 0; n < 5; ++n) {
        int32_t column = -1, row = -1;
        ASSERT_TRUE(map.GetSetPixel(n, column, row)) << n;
        EXPECT_EQ(std::make_pair(column, row), expected[n]) << n;
    }
    int32_t column = -1, row = -1;
    // The numbers run from 0 to count - 1, so the count itself is the first one refused at the
    // upper end.
    EXPECT_FALSE(map.GetSetPixel(5, column, row));
    EXPECT_FALSE(map.GetSetPixel(-1, column, row));
}

TEST(HitMapQuestions, LargeMaskCountsBeyondSixteenBits) {
    Bmp file;
    file.width = 300;
    file.height = -300;
    // 300 pixels take ten words, 40 bytes, and the stored rows set all 320 bits. The 20 padding
    // bits of each row must be neither counted nor handed out.
    file.rows.assign(300, Repeat(40, 0xFF));
    CMemoryStreamReader stream(file.Make());
    CHitMap map(stream);
    ASSERT_EQ(map.GetSetPixelCount(), 90000);
    // One mark per pixel. 90000 answers, all inside the mask and none repeated, together mean that
    // each pixel was found exactly once.
    std::vector<uint8_t> seen(300 * 300, 0);
    for (int32_t n = 0; n < 90000; ++n) {
        int32_t column = -1, row = -1;
        ASSERT_TRUE(map.GetSetPixel(n, column, row)) << n;
        // Has to come before the look-up in seen, which is indexed with these values.
        ASSERT_TRUE(column >= 0 && column < 300 && row >= 0 && row < 300) << n;
        ASSERT_FALSE(seen[size_t(row) * 300 + size_t(column)]) << "pixel found twice at " << n;
        seen[size_t(row) * 300 + size_t(column)] = 1;
    }
    int32_t column = -1, row = -1;
    EXPECT_FALSE(map.GetSetPixel(90000, column, row));
    // Past the 16-bit range: row 218 begins at 65400, so n = 65536 is its
    // 137th pixel, the 9th from the right of its fifth 32-pixel group.
    ASSERT_TRUE(map.GetSetPixel(65536, column, row));
    EXPECT_EQ(std::make_pair(column, row), std::make_pair(151, 218));
}

// --- building -----------------------------------------------------------------------------

TEST(HitMapBuild, OpaqueTransparentAndSizes) {
    CHitmapImage full(Image(4, 4, 255), 1);
    ASSERT_TRUE(full.IsValid());
    EXPECT_EQ(full.GetWidth(), 4);
    EXPECT_EQ(full.GetHeight(), 4);
    EXPECT_EQ(full.GetSetPixelCount(), 16);
    // Growth beyond the right edge is dropped: each row keeps its four pixels, and the 28 padding
    // bits stay 0.
    EXPECT_EQ(full.GetBits(), (Bytes{0xF0, 0, 0, 0, 0xF0, 0, 0, 0, 0xF0, 0, 0, 0, 0xF0, 0, 0, 0}));
    const SImageHeader& header = *full.GetHeader();
    // The header describes the mask and not the source picture: 4 rows of 4 bytes, at a depth of
    // 1.
    EXPECT_EQ(header.dataSize, 16u);
    EXPECT_EQ(header.depth, 1u);
    EXPECT_EQ(header.format, "BMP");
    EXPECT_EQ(header.levels, 0u);

    CHitmapImage empty(Image(4, 4, 50), 1);
    ASSERT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.GetSetPixelCount(), 0) << "alpha 50 is not above 50";
    EXPECT_EQ(empty.GetBits(), Bytes(16, 0));

    // 100 pixels round up to four words, so a row is 16 bytes.
    CHitmapImage halved(Image(200, 100, 0), 2);
    EXPECT_EQ(halved.GetWidth(), 100);
    EXPECT_EQ(halved.GetHeight(), 50);
    EXPECT_EQ(halved.GetBits().size(), size_t(16 * 50));

    // 3 / 6 and 5 / 6 are both 0. Such a mask counts as valid but has no pixel to hit, so HitTest
    // must cope with a width of 0.
    CHitmapImage tooBig(Image(3, 5, 255), 6);
    ASSERT_TRUE(tooBig.IsValid()) << "a step beyond the image gives a zero-sized mask";
    EXPECT_EQ(tooBig.GetWidth(), 0);
    EXPECT_FALSE(tooBig.HitTest(0.5f, 0.5f));
    EXPECT_EQ(tooBig.GetSetPixelCount(), 0);

    // One opaque pixel in a 2 x 2 block is enough for the block.
    SImageData sparse = Image(4, 2, 0);
    // Alpha 51 is the lowest that counts. Pixel (3, 1) falls into block 1 of a 2 x 1 mask, 0x40,
    // and growing adds block 0, which makes 0xC0.
    SetAlpha(sparse, 3, 1, 51);
    CHitmapImage blocks(sparse, 2);
    EXPECT_EQ(blocks.GetBits(), (Bytes{0xC0, 0, 0, 0})) << "then grown into the neighbouring block";

    ScopedLogCapture log;
    SImageData rgb = Image(4, 4, 255);
    // depth still says 4. It is the data size, 48 instead of 64, that shows there are not four
    // bytes per pixel.
    rgb.dataSize = 4 * 4 * 3;
    rgb.pixels.resize(rgb.dataSize);
    CHitmapImage noAlpha(rgb, 1);
    EXPECT_FALSE(noAlpha.IsValid());
    CMemoryStreamWriter writer;
    EXPECT_FALSE(noAlpha.WriteBmp(writer));
    EXPECT_TRUE(writer.GetData().empty()) << "nothing is written for an invalid mask";
    // A step of 0 would divide by zero when the mask size is worked out.
    EXPECT_FALSE(CHitmapImage(Image(4, 4, 255), 0).IsValid());
    SImageData shortPixels = Image(4, 4, 255);
    // dataSize still claims 64 bytes while 20 are there, so the build has to compare the claim
    // with the buffer before it reads.
    shortPixels.pixels.resize(20);
    EXPECT_FALSE(CHitmapImage(shortPixels, 1).IsValid());
}

// The build step by step as written, on full grids: a check of the faster
// build that keeps only what can still change.
Bytes ReferenceBuild(const SImageData& image, int32_t s) {
    // The mask sits in a grid with 11 spare cells on each side. Shapes at the image's edge can
    // then grow outwards and be shrunk again like any other, and the 3 x 3 and 5 x 5
    // neighbourhoods of mask cells never leave the grid. Columns or rows left over by the division
    // are ignored.
    const int32_t w = image.width / s, h = image.height / s, m = 11;
    const int32_t gw = w + 2 * m, gh = h + 2 * m;
    std::vector<uint8_t> a(size_t(gw * gh), 0);
    auto at = [gw](std::vector<uint8_t>& g, int32_t x, int32_t y) -> uint8_t& { return g[size_t(y * gw + x)]; };
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            // A block takes the highest alpha found in it, so one pixel above 50 sets the whole
            // block.
            int best = 0;
            for (int32_t dy = 0; dy < s; ++dy)
                for (int32_t dx = 0; dx < s; ++dx)
                    best = std::max<int>(best, image.pixels[size_t(((j * s + dy) * image.width + i * s + dx) * 4)]);
            at(a, m + i, m + j) = best > 50;
        }
    // Copied before the thinning below starts: a is worn down to thin lines first, while b keeps
    // the full shape.
    std::vector<uint8_t> b = a;

    // Top and middle rows of the patterns; the bottom row is filled with ones below. They cover
    // all 16 states of the two upper corners and the two sides, so together they say: the cell is
    // set, the one above it is empty and the three below it are set.
    const char* rows[16][2] = {{"000", "010"}, {"000", "110"}, {"100", "010"}, {"001", "010"},
                               {"000", "011"}, {"101", "010"}, {"000", "111"}, {"100", "110"},
                               {"001", "011"}, {"100", "011"}, {"001", "110"}, {"101", "011"},
                               {"001", "111"}, {"100", "111"}, {"101", "110"}, {"101", "111"}};
    std::array<std::array<int, 9>, 16> patterns{};
    for (int p = 0; p < 16; ++p)
        for (int c = 0; c < 3; ++c) {
            patterns[p][c] = rows[p][0][c] == '1';
            patterns[p][3 + c] = rows[p][1][c] == '1';
            patterns[p][6 + c] = 1;
        }
    // Repeats until a pass clears nothing. Cells are cleared and never set here, so the loop must
    // end.
    for (;;) {
        // All four directions of a pass look at this one state, not at each other's results. A bar
        // two cells thick therefore loses both its sides in the same pass, and just its ends
        // remain.
        const std::vector<uint8_t> copy = a;
        bool cleared = false;
        for (int turn = 0; turn < 4; ++turn) {
            for (int32_t y = 1; y < gh - 1; ++y)
                for (int32_t x = 1; x < gw - 1; ++x)
                    for (const auto& p : patterns) {
                        bool same = true;
                        for (int k = 0; k < 9 && same; ++k)
                            same = copy[size_t((y + k / 3 - 1) * gw + x + k % 3 - 1)] == p[k];
                        if (same) {
                            at(a, x, y) = 0;
                            cleared = true;
                        }
                    }
            // A quarter turn: the old right column becomes the new top row, so the full bottom row
            // moves to the right side. Four turns restore the patterns, and the next pass starts
            // with the same direction.
            for (auto& p : patterns) {
                std::array<int, 9> turned{};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        turned[r * 3 + c] = p[c * 3 + 2 - r];
                p = turned;
            }
        }
        if (!cleared)
            break;
    }
    // The 5 x 5 neighbourhood without its centre and its four corners, 24 - 4 = 20 cells, which
    // gives rounder growth than a square.
    const int offsets[20][2] = {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1},
                                {2, -1},  {-2, 0}, {-1, 0}, {1, 0},   {2, 0},   {-2, 1}, {-1, 1},
                                {0, 1},   {1, 1},  {2, 1},  {-1, 2},  {0, 2},   {1, 2}};
    // Turns each cell of value from into to when one of its 20 neighbours already is to. With 0
    // and 1 it grows the shape, with 1 and 0 it shrinks it.
    auto step = [&](std::vector<uint8_t>& g, int times, uint8_t from, uint8_t to) {
        for (int t = 0; t < times; ++t) {
            // Without the snapshot, cells changed earlier in the same round would pass the change
            // on, and one round could run across the grid.
            const std::vector<uint8_t> before = g;
            // The offsets reach two cells, so the outer two rows and columns are left alone to
            // stay within the grid.
            for (int32_t y = 2; y < gh - 2; ++y)
                for (int32_t x = 2; x < gw - 2; ++x) {
                    if (before[size_t(y * gw + x)] != from)
                        continue;
                    for (const auto& o : offsets)
                        if (before[size_t((y + o[1]) * gw + x + o[0])] == to) {
                            at(g, x, y) = to;
                            break;
                        }
                }
        }
    };
    // Counts shrink with the step: step 1 grows a 4 times, step 3 once and step 5 not at all.
    step(a, 4 / s, 0, 1);
    // b grows more rounds than it is shrunk afterwards, so narrow gaps and holes close. Step 1
    // grows 10 and shrinks 8, step 3 grows 3 and shrinks 1, and step 5 grows 2 and does not
    // shrink.
    step(b, 10 / s, 0, 1);
    if (10 / s - 2 >= 1)
        step(b, 10 / s - 2, 1, 0);
    const int32_t rowBytes = (w + 31) / 32 * 4;
    // A pixel is set when either grid has it, and the margin is dropped. The leftmost pixel is the
    // highest bit: i = 9 sets 0x40 in byte 1.
    Bytes bits(size_t(rowBytes * h), 0);
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
            if (at(a, m + i, m + j) | at(b, m + i, m + j))
                bits[size_t(j * rowBytes + i / 8)] |= uint8_t(0x80 >> (i % 8));
    return bits;
}

// A blob with spurs, holes and a thin line, touching the image's edge.
SImageData Shapes(int32_t width, int32_t height) {
    SImageData image = Image(width, height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // At 75 x 52 this is a disc of radius 15 around (25, 26), cut by diagonal gaps
            // wherever x + y is a multiple of 7.
            const int32_t dx = x - width / 3, dy = y - height / 2;
            bool solid = dx * dx + dy * dy < (width / 5) * (width / 5) && (x + y) % 7 != 0;
            solid = solid || (y == height / 4 && x > width / 2);               // a thin line
            solid = solid || (x == width - 3 && y > height / 2 && y % 3 != 0); // a broken one
            solid = solid || (x < 6 && y < 9) || ((x * 13 + y * 7) % 97 == 0); // a corner and dust
            // Solid pixels get 60 to 249 and the others 0 to 50, so the limit is met exactly but
            // not passed by the pixels that should stay empty.
            SetAlpha(image, x, y, solid ? uint8_t(60 + (x + y) % 190) : uint8_t((x * y) % 51));
        }
    return image;
}

TEST(HitMapBuild, MatchesTheStepByStepBuild) {
    // The steps cover different paths: 2 leaves a column over, 3 a row, and 5 two rows, and at 5
    // neither the regrowth of the thinned grid nor the shrinking takes place.
    for (int32_t step : {1, 2, 3, 5}) {
        SCOPED_TRACE(step);
        const SImageData image = Shapes(75, 52);
        CHitmapImage built(image, step);
        ASSERT_TRUE(built.IsValid());
        EXPECT_EQ(built.GetBits(), ReferenceBuild(image, step));
    }
}

TEST(HitMapBuild, TheMaskInterfaceWritesTheBuiltMaskOrNothing) {
    const SImageData image = Shapes(70, 45);
    std::shared_ptr<IHitMapMask> mask = BuildHitMapMask(image, 2);
    ASSERT_NE(mask, nullptr);
    // 70 / 2 and 45 / 2 rounded down; the last image row belongs to no block.
    EXPECT_EQ(mask->GetWidth(), 35);
    EXPECT_EQ(mask->GetHeight(), 22);
    CMemoryStreamWriter viaInterface;
    ASSERT_TRUE(mask->WriteBmp(viaInterface));
    CMemoryStreamWriter direct;
    ASSERT_TRUE(CHitmapImage(image, 2).WriteBmp(direct));
    EXPECT_EQ(viaInterface.GetData(), direct.GetData());

    SImageData rgb = Image(4, 4, 255);
    // The pixel buffer keeps its 64 bytes and just the claimed size changes. Where the constructor
    // leaves an invalid object, BuildHitMapMask answers null.
    rgb.dataSize = 4 * 4 * 3;
    EXPECT_EQ(BuildHitMapMask(rgb, 1), nullptr) << "three bytes per pixel";
    EXPECT_EQ(BuildHitMapMask(Image(4, 4, 255), 0), nullptr) << "step below 1";
}

TEST(HitMapBuild, WrittenMaskReadsBackBitForBit) {
    CHitmapImage built(Shapes(70, 45), 1);
    ASSERT_TRUE(built.IsValid());
    ASSERT_GT(built.GetSetPixelCount(), 0);
    CMemoryStreamWriter writer;
    ASSERT_TRUE(built.WriteBmp(writer));
    const Bytes& file = writer.GetData();
    // 70 pixels round up to three words, 12 bytes a row, so 540 bytes of pixels and a file of 602.
    const uint32_t dataSize = 3 * 4 * 45; // rows of 96 bits
    ASSERT_EQ(file.size(), 62 + dataSize);

    // The header as written.
    Bytes header;
    Put16(header, 0x4D42);
    Put32(header, 62 + dataSize);
    Put32(header, 0);
    Put32(header, 62);
    Put32(header, 40);
    Put32(header, 70);
    // The negative height says that the first stored row is the top one, so the mask can be
    // written in the order it is held.
    Put32(header, uint32_t(-45));
    Put16(header, 1);
    Put16(header, 1);
    Put32(header, 0);
    Put32(header, dataSize);
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, 0);
    Put32(header, 0);
    // Black first and white second is the order that is read without inverting, so a set bit in
    // the file is a set pixel.
    Put32(header, 0xFF000000u);
    Put32(header, 0xFFFFFFFFu);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 62), header);

    CHitmapImage read = Read(file);
    ASSERT_TRUE(read.IsValid());
    EXPECT_EQ(read.GetWidth(), 70);
    EXPECT_EQ(read.GetHeight(), 45);
    EXPECT_EQ(read.GetBits(), built.GetBits());
    EXPECT_EQ(read.GetSetPixelCount(), built.GetSetPixelCount());
}

// --- the cache ----------------------------------------------------------------------------

class HitMapCache : public OrvexTest::HitMapCacheFixture {
protected:
    void SetUp() override {
        // The base class releases the cache and sets the root up first. The folder is needed
        // because WriteFile opens its stream without creating folders and reports no failure.
        HitMapCacheFixture::SetUp();
        std::filesystem::create_directories(m_folder / "Game/ui");
    }
};

TEST_F(HitMapCache, ReadsOnceAndKeepsOnlyValidMaps) {
    Bmp file;
    file.width = 8;
    file.height = -1;
    file.rows = {Bytes{0xF0, 0, 0, 0}};
    WriteFile("ui/door_hitmap.bmp", file.Make());
    Bmp broken = file;
    broken.compression = 1;
    WriteFile("ui/broken_hitmap.bmp", broken.Make());

    // This asks the cache before there is a file system. The failure must not be remembered, since
    // the same name has to succeed after Mount().
    EXPECT_FALSE(ResourceCache::GetInstance().Get("door_hitmap.bmp")) << "no file system yet";
    Mount();
    ResourceCache& cache = ResourceCache::GetInstance();
    std::shared_ptr<CHitMap> door = cache.Get("door_hitmap.bmp");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetSetPixelCount(), 4);
    // 0.1 * 8 falls in column 0, which 0xF0 sets; 0.9 * 8 falls in column 7, which it leaves
    // clear.
    EXPECT_TRUE(door->HitTest(0.1f, 0.5f));
    EXPECT_FALSE(door->HitTest(0.9f, 0.5f));

    // Logical names are bare file names, wherever the file lies.
    // A second request answers the same map without reading the file again.
    std::filesystem::remove(m_folder / "Game/ui/door_hitmap.bmp");
    // Compares pointers, not contents. With the file gone, a second read could not give a map at
    // all.
    EXPECT_EQ(cache.Get("door_hitmap.bmp"), door);
    EXPECT_EQ(&ResourceCache::GetInstance(), &cache);

    {
        ScopedLogCapture log;
        EXPECT_FALSE(cache.Get("broken_hitmap.bmp"));
        EXPECT_FALSE(cache.Get("missing_hitmap.bmp"));
    }
    // An invalid map is not kept: once the file is mended it is read.
    WriteFile("ui/broken_hitmap.bmp", file.Make());
    // No new Mount() is needed here, because the file was already in the folder when it was
    // mounted and just its bytes have changed.
    std::shared_ptr<CHitMap> mended = cache.Get("broken_hitmap.bmp");
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->GetWidth(), 8);
    EXPECT_EQ(cache.Get("broken_hitmap.bmp"), mended);
    // Nor is a missing one: once the file is there (and mounted) it is read.
    WriteFile("missing_hitmap.bmp", file.Make());
    // This file did not exist at the first mount, so the folder has to be mounted again. The cache
    // object stays the same one.
    Mount();
    std::shared_ptr<CHitMap> found = cache.Get("missing_hitmap.bmp");
    ASSERT_TRUE(found);
    // The bytes equal those of the door's file, yet maps are kept by name, so this has to be a
    // separate object.
    EXPECT_NE(found, door);
    EXPECT_EQ(found->GetSetPixelCount(), 4);
}

} // namespace HitMapTest
