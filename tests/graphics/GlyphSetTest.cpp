#include "FontTestSupport.h"

#include "graphics/resources/GfxFontInstance.h"
#include "graphics/resources/GfxStream.h"

#include <gtest/gtest.h>

namespace GlyphSetTest {
using namespace Orvex;
using OrvexTest::DescFile;
using OrvexTest::DescGlyph;
using OrvexTest::FontLayer;
using OrvexTest::GfxFiles;

std::vector<std::pair<uint32_t, SGlyph*>> Listed(std::vector<SGlyph>& glyphs) {
    std::vector<std::pair<uint32_t, SGlyph*>> listed;
    for (size_t i = 0; i < glyphs.size(); ++i)
        listed.emplace_back(static_cast<uint32_t>('A' + i), &glyphs[i]);
    return listed;
}

SGlyph Sized(int16_t width, int16_t height) {
    SGlyph glyph;
    glyph.width = width;
    glyph.height = height;
    return glyph;
}

TEST(GlyphPacking, FiveSmallGlyphsShareOneRowOfOnePage) {
    std::vector<SGlyph> glyphs(5, Sized(10, 12));
    auto pages = GlyphPacking::LayOutPages(Listed(glyphs), 50, 5, 10, false);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 64);
    EXPECT_EQ(pages[0].height, 16);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].x, static_cast<int16_t>(10 * i));
        EXPECT_EQ(glyphs[i].y, 0);
        EXPECT_EQ(glyphs[i].state, SGlyph::kPlaced);
    }
    // Without the power-of-two rule the page keeps the height it needs.
    std::vector<SGlyph> again(5, Sized(10, 12));
    EXPECT_EQ(GlyphPacking::LayOutPages(Listed(again), 50, 5, 10, true)[0].height, 12);
}

// The columns a glyph is placed over run from its x to x + width, both
// included: a glyph above starting at that last column pushes it down, one
// whose right edge ends at its x does not.
TEST(GlyphPacking, TheColumnRangeIncludesItsLastColumnButNotALeftNeighbour) {
    // Page width 64: three 16-wide glyphs make the first row (a fourth
    // would reach the edge), the fourth and fifth start the second at x 0
    // and 16.
    std::vector<SGlyph> glyphs = {Sized(16, 2), Sized(16, 3), Sized(16, 4), Sized(16, 5), Sized(16, 6)};
    auto pages = GlyphPacking::LayOutPages(Listed(glyphs), 80, 5, 16, true);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].width, 64);
    EXPECT_EQ(glyphs[3].x, 0);
    EXPECT_EQ(glyphs[4].x, 16);
    // Under columns 0..16: the glyphs at x 0 (bottom 2) and x 16 (bottom 3).
    EXPECT_EQ(glyphs[3].y, 4);
    // Under columns 16..32: x 16 (bottom 3) and x 32 (bottom 4); the glyphs
    // ending at column 16 (bottoms 2 and 9) do not count.
    EXPECT_EQ(glyphs[4].y, 5);
}

TEST(GlyphPacking, RowsStackOverTheGlyphsTheyOverlapWithOnePixelGap) {
    // Page width 64. The third glyph fits beside the first; the second
    // does not, starts a row at x = 0 and sits one pixel below both
    // glyphs it overlaps, the one starting exactly at its right edge
    // included.
    std::vector<SGlyph> glyphs = {Sized(40, 5), Sized(40, 6), Sized(20, 7)};
    auto pages = GlyphPacking::LayOutPages(Listed(glyphs), 100, 10, 40, false);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 64);
    EXPECT_EQ(glyphs[0].x, 0);
    EXPECT_EQ(glyphs[0].y, 0);
    EXPECT_EQ(glyphs[2].x, 40);
    EXPECT_EQ(glyphs[2].y, 0);
    EXPECT_EQ(glyphs[1].x, 0);
    EXPECT_EQ(glyphs[1].y, 8);
    EXPECT_EQ(pages[0].codes, (std::vector<uint32_t>{'A', 'C', 'B'}));
    EXPECT_EQ(pages[0].height, 16);
}

TEST(GlyphPacking, TallColumnsSpillOntoFurtherPagesAndOversizedGlyphsFail) {
    // Two 600-pixel glyphs as wide as the page cannot share a 1024-pixel
    // page; a glyph taller than any page is marked failed instead of being
    // retried for ever.
    std::vector<SGlyph> glyphs = {Sized(64, 600), Sized(64, 600), Sized(8, 2000)};
    auto pages = GlyphPacking::LayOutPages(Listed(glyphs), 136, 3, 64, false);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(glyphs[0].page, 0);
    EXPECT_EQ(glyphs[1].page, 1);
    EXPECT_EQ(pages[1].height, 1024);
    EXPECT_EQ(glyphs[2].state, SGlyph::kFailed);
    EXPECT_EQ(glyphs[2].page, 0);
}

TEST(GlyphPacking, NothingToPlaceStillGivesOneNarrowPage) {
    auto pages = GlyphPacking::LayOutPages({}, 0, 3, 0, false);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 64);
    EXPECT_EQ(pages[0].height, 1);
}

class GlyphSets : public ::testing::Test {
protected:
    GlyphSets() {
        files.Write("DejaVuSans.ttf", OrvexTest::DemoFontBytes());
        files.Write("PAGE.png", OrvexTest::PngHeader(128, 64));
    }
    FontLayer layer;
    GfxFiles files;
};

TEST_F(GlyphSets, FreeTypeRendersGreyGlyphsOntoPageTextures) {
    files.Mount();
    auto set = std::make_shared<CGfxFontInstance>();
    const uint32_t missing = 0x10FFFD;
    ASSERT_TRUE(set->BuildGlyphs("DejaVuSans.ttf", 16, {' ', 'A', 'g', missing}));
    EXPECT_TRUE(set->IsValid());
    EXPECT_FALSE(set->IsPreRendered());
    EXPECT_EQ(set->GetLoadFlags(), 4);
    EXPECT_EQ(set->GetGenSize(), 16);
    EXPECT_GT(set->GetAscender(), 0);
    EXPECT_LT(set->GetDescender(), 0);
    ASSERT_EQ(set->GetPageCount(), 1u);
    EXPECT_EQ(set->GetPage(0).width, 64);

    const SGlyph& a = set->GetGlyph('A');
    EXPECT_EQ(a.state, SGlyph::kComplete);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.advance, 0);
    EXPECT_EQ(set->GetHighestTop(), std::max(a.top, set->GetGlyph('g').top));
    EXPECT_LT(set->GetLowestBottom(), 0); // the descender of g
    EXPECT_FLOAT_EQ(a.umax - a.umin, a.width / 64.0f);
    EXPECT_EQ(&set->GetGlyph(160), &set->GetGlyph(' '));
    EXPECT_EQ(set->GetGlyph(missing).state, SGlyph::kFailed);

    std::shared_ptr<void> pages = set->AcquirePages();
    ASSERT_TRUE(pages);
    EXPECT_EQ(set->AcquirePages(), pages);
    std::shared_ptr<ITexture> texture = set->GetPageTexture(0);
    ASSERT_TRUE(texture);
    const std::vector<uint32_t>& pixels = layer.keeper->created.at(texture.get());
    uint32_t ink = 0;
    bool grey = false;
    for (int16_t y = a.y; y < a.y + a.height; ++y)
        for (int16_t x = a.x; x < a.x + a.width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * 64 + x];
            EXPECT_EQ(pixel & 0x00FFFFFFu, 0x00FFFFFFu);
            ink += pixel >> 24;
            grey = grey || ((pixel >> 24) != 0 && (pixel >> 24) != 255);
        }
    EXPECT_GT(ink, 0u);
    EXPECT_TRUE(grey);
    // The character the font lacks is gone: it draws as the missing box,
    // one page past the last, with the default texture.
    EXPECT_EQ(set->GetGlyphs().count(missing), 0u);
    const SGlyph& box = set->GetGlyph(missing);
    EXPECT_EQ(&box, &set->GetMissingGlyph());
    EXPECT_EQ(box.page, 1);
    EXPECT_EQ(box.width, (set->GetAscender() - set->GetDescender()) / 2);
    EXPECT_EQ(box.height, set->GetAscender() - set->GetDescender() - 1);
    EXPECT_EQ(set->GetPageTexture(box.page), GfxContext::GetDefaultTexture());

    pages.reset();
    EXPECT_FALSE(set->GetPageTexture(0));
    EXPECT_EQ(set->GetPage(0).width, 64);
    ASSERT_TRUE(set->AcquirePages());
}

TEST_F(GlyphSets, SmallSizesRenderOneBitGlyphs) {
    files.Mount();
    auto set = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(set->BuildGlyphs("DejaVuSans.ttf", 7, {'W', 'a'}));
    EXPECT_EQ(set->GetLoadFlags(), 4 | 0x20000);
    std::shared_ptr<void> pages = set->AcquirePages();
    const std::vector<uint32_t>& pixels = layer.keeper->created.at(set->GetPageTexture(0).get());
    bool any = false;
    for (uint32_t pixel : pixels) {
        EXPECT_TRUE(pixel == 0x00FFFFFFu || pixel == 0xFFFFFFFFu) << std::hex << pixel;
        any = any || pixel == 0xFFFFFFFFu;
    }
    EXPECT_TRUE(any);
}

TEST_F(GlyphSets, BuildingRefusesWhatCannotBeRendered) {
    files.Write("junk.ttf", std::string("not a font at all"));
    files.Mount();
    struct Case {
        const char* file;
        int32_t size;
        std::set<uint32_t> characters;
    };
    for (const Case& c : {Case{"DejaVuSans.ttf", 16, {}}, Case{"DejaVuSans.ttf", 0, {'A'}}, Case{"none.ttf", 16, {'A'}},
                          Case{"junk.ttf", 16, {'A'}}}) {
        auto set = std::make_shared<CGfxFontInstance>();
        EXPECT_FALSE(set->BuildGlyphs(c.file, c.size, c.characters)) << c.file << " " << c.size;
        EXPECT_FALSE(set->IsValid());
    }
}

TEST_F(GlyphSets, DescriptionsFillAPreRenderedSet) {
    const std::vector<DescGlyph> glyphs = {
        {'A', 2, 9, 11, 11, 1, 10, 0, 0, 0, 0.0f, 0.0f, 0.25f, 0.5f},
        {'g', 2, 8, 12, 8, 0, 9, 9, 0, 0, 0.25f, 0.0f, 0.5f, 0.5f},
    };
    // The header announces five records; only two are there.
    files.Write("A_TTF_16.desc", DescFile(5, "PAGE.png", 16, 12, -4, 19, glyphs));
    files.Write("SHORT_16.desc", std::string(100, '\0'));
    files.Mount();

    auto set = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(set->LoadDescription("A_TTF_16"));
    EXPECT_TRUE(set->IsPreRendered());
    EXPECT_TRUE(set->IsValid());
    EXPECT_EQ(set->GetGlyphs().size(), 2u);
    EXPECT_EQ(set->GetFileName(), "PAGE.png");
    EXPECT_EQ(set->GetGenSize(), 16);
    EXPECT_EQ(set->GetAscender(), 12);
    EXPECT_EQ(set->GetDescender(), -4);
    EXPECT_EQ(set->GetLineHeight(), 19);
    EXPECT_EQ(set->GetHighestTop(), 11);
    EXPECT_EQ(set->GetLowestBottom(), -4);
    EXPECT_EQ(set->GetGlyph('g').x, 9);
    EXPECT_FLOAT_EQ(set->GetGlyph('g').umax, 0.5f);
    EXPECT_EQ(set->GetMissingGlyph().width, 8);
    EXPECT_EQ(set->GetMissingGlyph().page, 1);

    std::shared_ptr<void> pages = set->AcquirePages();
    ASSERT_TRUE(set->GetPageTexture(0));
    EXPECT_EQ(set->GetPage(0).width, 128);
    EXPECT_EQ(set->GetPage(0).height, 64);

    for (const char* key : {"SHORT_16", "NONE_16"}) {
        auto bad = std::make_shared<CGfxFontInstance>();
        EXPECT_FALSE(bad->LoadDescription(key)) << key;
        EXPECT_FALSE(bad->IsValid());
    }
}

TEST_F(GlyphSets, ATextureNameWithoutEndStopsAtItsField) {
    files.Write("LONG_16.desc", DescFile(0, std::string(300, 'x'), 16, 12, -4, 19, {}));
    files.Mount();
    auto set = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(set->LoadDescription("LONG_16"));
    // The 256 name bytes run into the size field; the name stops there.
    EXPECT_EQ(set->GetFileName(), std::string(256, 'x'));
}

// FreeType's read requests on a font file: a seek-only request (count 0)
// at the current position touches nothing; one elsewhere only moves; a
// read past the end answers what was there.
TEST(GfxStreamReadCallback, SeeksOnlyWhenElsewhereAndAnswersBytesRead) {
    class CountingStream final : public CGfxStream {
    public:
        CountingStream(const uint8_t* data, uint32_t size) : CGfxStream(data, size) {}
        uint32_t Read(void* buffer, uint32_t count) override {
            ++reads;
            return CGfxStream::Read(buffer, count);
        }
        bool Seek(uint32_t position) override {
            ++seeks;
            return CGfxStream::Seek(position);
        }
        int reads = 0;
        int seeks = 0;
    };
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CountingStream stream(bytes, sizeof bytes);
    unsigned char buffer[16] = {};

    EXPECT_EQ(GfxStreamReadCallback(stream, 0, buffer, 0), 0ul);
    EXPECT_EQ(stream.seeks + stream.reads, 0);

    EXPECT_EQ(GfxStreamReadCallback(stream, 6, buffer, 0), 0ul);
    EXPECT_EQ(stream.seeks, 1);
    EXPECT_EQ(stream.reads, 0);
    EXPECT_EQ(stream.GetPosition(), 6u);

    EXPECT_EQ(GfxStreamReadCallback(stream, 6, buffer, 16), 4ul);
    EXPECT_EQ(stream.seeks, 1);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(buffer[3], 9);

    EXPECT_EQ(GfxStreamReadCallback(stream, 2, buffer, 3), 3ul);
    EXPECT_EQ(stream.seeks, 2);
    EXPECT_EQ(buffer[0], 2);
}

// Codes below 256 are answered from a table beside the map: each answer is
// the map's own record, or the missing glyph where the map has none, for a
// rendered set and for a described one alike (a second fill adds to both),
// and for a set whose pages were made, which dropped the characters the
// font lacks (U+0085 among them).
TEST_F(GlyphSets, LatinCodesAnswerTheSetsOwnRecords) {
    const std::vector<DescGlyph> glyphs = {
        {'A', 2, 9, 11, 11, 1, 10, 0, 0, 0, 0.0f, 0.0f, 0.25f, 0.5f},
        {255, 2, 8, 12, 8, 0, 9, 9, 0, 0, 0.25f, 0.0f, 0.5f, 0.5f},
        {256, 2, 8, 12, 8, 0, 9, 9, 0, 0, 0.25f, 0.0f, 0.5f, 0.5f},
    };
    files.Write("A_TTF_16.desc", DescFile(3, "PAGE.png", 16, 12, -4, 19, glyphs));
    files.Mount();
    auto rendered = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(rendered->BuildGlyphs("DejaVuSans.ttf", 16, {' ', 'A', 'g', 0xE9, 0x20AC}));
    auto described = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(described->LoadDescription("A_TTF_16"));
    auto both = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(both->LoadDescription("A_TTF_16"));
    ASSERT_TRUE(both->BuildGlyphs("DejaVuSans.ttf", 16, {'b', 'A'}));
    auto drawn = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(drawn->BuildGlyphs("DejaVuSans.ttf", 16, {' ', 'A', 0x85, 0xE9, 0x10FFFD}));
    const std::shared_ptr<void> pages = drawn->AcquirePages();
    ASSERT_EQ(drawn->GetGlyphs().count(0x85), 0u);
    for (const auto& set : {rendered, described, both, drawn}) {
        for (uint32_t code = 0; code < 300; ++code) {
            const uint32_t key = code == 160 ? 32 : code;
            auto it = set->GetGlyphs().find(key);
            const SGlyph* expected = it == set->GetGlyphs().end() ? &set->GetMissingGlyph() : &it->second;
            EXPECT_EQ(&set->GetGlyph(code), expected) << code;
        }
        EXPECT_EQ(&set->GetGlyph(0x20AC),
                  set->GetGlyphs().count(0x20AC) ? &set->GetGlyphs().at(0x20AC) : &set->GetMissingGlyph());
    }
    EXPECT_EQ(both->GetGlyphs().count('b'), 1u);
    EXPECT_EQ(&both->GetGlyph('b'), &both->GetGlyphs().at('b'));
    EXPECT_NE(&rendered->GetGlyph(0xE9), &rendered->GetMissingGlyph());
}

} // namespace GlyphSetTest
