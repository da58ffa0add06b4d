/*
 * Tests the path from a font script to measured text and page textures. A named font scales a
 * glyph set that it shares with other fonts of the same source file and generation size, and the
 * manager caches both by name or key. GetResource looks a font up, while AcquireResource also
 * takes its pages into use; the pages go when the last such handle is dropped. The later tests
 * repeat these steps on two threads at once, released together by a latch, to check that pages,
 * glyph records and the font itself survive the overlap.
 */
#include "FontTestSupport.h"

#include "core/engine/FontScript.h"
#include "graphics/resources/GfxFont.h"
#include "graphics/resources/GfxFontInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>
#include <vector>

namespace FontTest {
using namespace Orvex;
using OrvexTest::DescFile;
using OrvexTest::DescGlyph;
using OrvexTest::FontLayer;
using OrvexTest::GfxFiles;

// Small, Large and Fixed share a source and a generation size of 40, so they use one glyph set at
// scales 0.5, 0.75 and 0.3. Label generates at 12 and gets its own set. Baked and Static are not
// dynamic and depend on a prepared description; the one for Static is absent until a test writes
// it.
const char* const kScript = R"(<fontscript>
  <font name="Small" source="DejaVuSans.ttf" size="20" gensize="40" dynamic="1"/>
  <font name="Large" source="DejaVuSans.ttf" size="30" gensize="40" dynamic="1"
        shadowoffset="2:3" shadowcolor="0:0:0:0.5"/>
  <font name="Fixed" source="DejaVuSans.ttf" size="12" gensize="40" ascender="17" dynamic="1"/>
  <font name="Baked" source="a.ttf" size="16" gensize="16"/>
  <font name="Static" source="gone.ttf" size="16" gensize="16"/>
  <font name="Label" source="DejaVuSans.ttf" size="12" gensize="12" dynamic="1"/>
</fontscript>
)";

const std::vector<DescGlyph> kBaked = {
    {'A', 2, 9, 11, 11, 1, 10, 0, 0, 0, 0.0f, 0.0f, 0.25f, 0.5f},
    {'g', 2, 8, 12, 8, 0, 9, 9, 0, 0, 0.25f, 0.0f, 0.5f, 0.5f},
};

// The layer is declared before the installation, so it is built first and destroyed last. files
// and fonts are references into the installation: assigning to fonts in a test replaces the
// manager that the installation holds. The test library builds a new fixture for each test.
class Fonts : public ::testing::Test {
protected:
    FontLayer layer;
    OrvexTest::FontInstall install{kScript, kBaked};
    GfxFiles& files = install.files;
    std::shared_ptr<CGfxFontManager>& fonts = install.fonts;
};

TEST_F(Fonts, KeysAreUpperCasedWithDotsReplaced) {
    SFontDescriptor description;
    description.source = "fonts/Arial.ttf";
    description.genSize = 24;
    // The slash stays, the dot becomes an underscore, and the generation size is appended, so one
    // file generated at 24 and at 40 gives two different keys.
    EXPECT_EQ(CGfxFontManager::MakeFontKey(description), "FONTS/ARIAL_TTF_24");
}

TEST_F(Fonts, ScriptFontsWithOneFileAndGenerationSizeShareOneScaledGlyphSet) {
    std::shared_ptr<CGfxFont> small = fonts->AcquireResource("Small");
    // Spelled in lower case on purpose: the lookup ignores the case of letters and finds Large.
    std::shared_ptr<CGfxFont> large = fonts->AcquireResource("large");
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->GetInstance(), large->GetInstance());
    EXPECT_EQ(fonts->GetInstanceCount(), 1u);
    const std::shared_ptr<CGfxFontInstance>& set = small->GetInstance();
    EXPECT_EQ(set->GetKey(), "DEJAVUSANS_TTF_40");
    // Adds a half and cuts toward zero. That rounds positive values to the nearest, but a negative
    // descender such as -11 at 0.75 is -8.25, then -7.75, and ends as -7.
    auto scaled = [](int16_t value, float scale) { return static_cast<int32_t>(value * scale + 0.5f); };
    EXPECT_EQ(small->GetAscender(), scaled(set->GetAscender(), 0.5f));
    EXPECT_EQ(large->GetAscender(), scaled(set->GetAscender(), 0.75f));
    EXPECT_EQ(large->GetDescender(), scaled(set->GetDescender(), 0.75f));
    EXPECT_EQ(large->GetHeight(), large->GetAscender() - large->GetDescender());
    // The base ascender is that of the glyph set, before scaling.
    EXPECT_EQ(small->GetBaseAscender(), set->GetAscender());
    EXPECT_FALSE(small->HasShadowOffset());
    EXPECT_TRUE(large->HasShadowOffset());
    EXPECT_EQ(*large->GetShadowOffset(), (vec2{2.0f, 3.0f}));
    // Alpha 0.5 of the shadow times 0.5 of the tint.
    EXPECT_EQ(large->GetPackedShadowColor(color{1, 1, 1, 0.5f}), 63u << 24);

    // The pages exist while the fonts are in use.
    EXPECT_TRUE(set->GetPageTexture(0));
    // Large still uses the shared pages, so dropping Small must not release them; only the second
    // reset does.
    small.reset();
    EXPECT_TRUE(set->GetPageTexture(0));
    large.reset();
    EXPECT_FALSE(set->GetPageTexture(0));
}

TEST_F(Fonts, MeasuringScalesAdvancesAndInk) {
    std::shared_ptr<CGfxFont> font = fonts->AcquireResource("Small");
    ASSERT_TRUE(font);
    const SGlyph& a = font->GetGlyph('A');
    const SGlyph& g = font->GetGlyph('g');
    // Starting values that no correct result would leave in place, so an output that is not
    // written shows up.
    float top = -1.0f, bottom = 1.0f;
    EXPECT_FLOAT_EQ(font->MeasureString("Ag", &top, &bottom), 0.5f * (a.advance + g.advance));
    EXPECT_FLOAT_EQ(top, 0.5f * std::max(a.top, g.top));
    // The lower edge of a glyph is its top minus its height, and g reaches below A.
    EXPECT_FLOAT_EQ(bottom, 0.5f * (g.top - g.height));
    // Counts characters, so only A is measured; null is accepted for both outputs.
    EXPECT_FLOAT_EQ(font->MeasureChars(1, "Ag", nullptr, nullptr), 0.5f * a.advance);
    EXPECT_FLOAT_EQ(font->MeasureString("", &top, &bottom), 0.0f);
    // Empty text still writes both outputs, replacing the values from the call before.
    EXPECT_FLOAT_EQ(top, 0.0f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);

    float positions[2], advances[2];
    // A position is where a character starts, so the first is 0 and the second is the scaled
    // advance of A.
    font->GetCharAdvances("Ag", 2, positions, advances);
    EXPECT_FLOAT_EQ(positions[0], 0.0f);
    EXPECT_FLOAT_EQ(positions[1], 0.5f * a.advance);
    EXPECT_FLOAT_EQ(advances[1], 0.5f * g.advance);
}

// A loading job's labels look their fonts up while the main thread does:
// threads that ask at once for new fonts of one glyph set get one font per
// name over one set, filled once.
TEST_F(Fonts, ThreadsAskingAtOnceShareOneFontPerNameAndOneGlyphSet) {
    constexpr int kThreads = 6;
    std::vector<std::shared_ptr<CGfxFont>> got(kThreads);
    std::vector<float> widths(kThreads, -1.0f);
    // Holds the threads until the last one arrives, so the lookups overlap instead of running in
    // the order the threads were started.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Odd threads ask for Small and even ones for Large. Each thread writes only its own
            // elements of the two vectors, so these writes need no lock.
            got[i] = fonts->GetResource(i % 2 ? "Small" : "Large");
            if (got[i])
                widths[i] = got[i]->MeasureString("Ag", nullptr, nullptr);
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(fonts->GetCount(), 2u);
    EXPECT_EQ(fonts->GetInstanceCount(), 1u);
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(got[i]);
        // Pointers are compared with what the manager lists, so a second font built by a losing
        // thread would fail here even if it measured the same.
        EXPECT_EQ(got[i].get(), fonts->Find(i % 2 ? "Small" : "Large").get());
        EXPECT_EQ(got[i]->GetInstance().get(), fonts->FindInstance("DEJAVUSANS_TTF_40").get());
        // The entry starts at -1 and stays there if the lookup failed.
        EXPECT_GT(widths[i], 0.0f);
    }
}

TEST(FontCharacters, CountingFollowsLeadBytes) {
    struct Case {
        std::string text;
        uint32_t count;
    };
    // A lead byte announces its length, so the five bytes of the third text are three characters.
    // Stray continuation bytes count one each, and a sequence cut short by the end of the text
    // counts as one.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"\xC3\xA9t\xC3\xA9", 3}, Case{"\xE2\x80\x99", 1},
                          Case{"\xF0\x9F\x98\x80!", 2}, Case{"\x80\x81\x82", 3}, Case{"\xE2\x80", 1}})
        EXPECT_EQ(CGfxFont::CountCharacters(c.text), c.count) << c.text;
}

// Cached resources are found by name with A-Z taken as a-z and every
// other byte as it is, shorter names first.
TEST(ResourceNames, OrderFoldsCapitalLettersOnly) {
    struct Case {
        std::string a, b;
        bool less, greater;
    };
    // When neither name is less than the other, the two are the same key, as with Default and
    // DEFAULT.
    const SGfxNameLess less;
    // Folding toward lower case matters for the bytes between the two alphabets: Z becomes z
    // (0x7A) and sorts after the underscore (0x5F), while unfolded Z (0x5A) would sort before it.
    // The last pair differs only in accented capitals, whose bytes are not folded, so A9 sorts
    // after 89.
    for (const Case& c :
         {Case{"Default", "Default", false, false}, Case{"Default", "DEFAULT", false, false},
          Case{"default", "Defaulu", true, false}, Case{"Abc", "abd", true, false}, Case{"B", "a", false, true},
          Case{"a_", "A[", false, true}, Case{"Z", "_", false, true}, Case{"Y", "z", true, false},
          Case{"Font", "FONTS", true, false}, Case{"", "a", true, false}, Case{"\xC3\xA9", "\xC3\x89", false, true}}) {
        EXPECT_EQ(less(c.a, c.b), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(less(c.b, c.a), c.greater) << c.b << " < " << c.a;
    }
}

TEST_F(Fonts, MetricOverridesHoldAtEverySize) {
    std::shared_ptr<CGfxFont> font = fonts->AcquireResource("Fixed");
    ASSERT_TRUE(font);
    // The override is taken as it is, although the font scales its glyphs by 12/40; scaled like a
    // glyph metric, 17 would come out near 5.
    EXPECT_EQ(font->GetAscender(), 17);
}

TEST_F(Fonts, PreRenderedDescriptionsAreFoundUnderTheKey) {
    std::shared_ptr<CGfxFont> font = fonts->AcquireResource("Baked");
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->GetInstance()->IsPreRendered());
    // Size and generation size are both 16, so the scale is 1 and the metrics are those of the
    // description.
    EXPECT_EQ(font->GetAscender(), 12);
    EXPECT_EQ(font->GetLineHeight(), 19);
    EXPECT_TRUE(font->GetPageTexture(0));
}

TEST_F(Fonts, FontsThatCannotBeBuiltAreEmptyAndNotRetried) {
    // Nowhere has no script entry at all, while Static has one but no description to load; both
    // give an empty pointer.
    EXPECT_FALSE(fonts->AcquireResource("Nowhere"));
    EXPECT_FALSE(fonts->AcquireResource("Static"));
    // The set is listed although it is invalid, and that entry is what stops the next lookup from
    // trying again.
    ASSERT_TRUE(fonts->FindInstance("GONE_TTF_16"));
    EXPECT_FALSE(fonts->FindInstance("GONE_TTF_16")->IsValid());
    // The failed set stays listed: the description is not looked for again.
    files.Write("GONE_TTF_16.desc", DescFile(0, "page.png", 16, 12, -4, 19, {}));
    // A valid description now lies under the set's key, yet the font stays empty because the
    // failed set is reused.
    EXPECT_FALSE(fonts->AcquireResource("Static"));
}

TEST_F(Fonts, RebuildFollowsAChangedScriptEntry) {
    std::shared_ptr<CGfxFont> font = fonts->AcquireResource("Small");
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->NeedsRebuild());
    // Holds the old set alive, so the new one cannot be placed at the same address and pass for it
    // in the comparison below.
    const std::shared_ptr<CGfxFontInstance> before = font->GetInstance();

    SFontDescriptor changed;
    ASSERT_TRUE(files.Root()->GetFont("Small", changed));
    // Only the size changes, so the key of the glyph set stays the same and the scale becomes
    // 10/40 = 0.25.
    changed.size = 10;
    ASSERT_TRUE(files.Root()->UpdateFont("Small", changed));
    EXPECT_TRUE(font->NeedsRebuild());
    // The font is rebuilt in place: the handle taken before the change reports the new size, and
    // its pages are in use again without another AcquireResource.
    fonts->RefreshUsed();
    EXPECT_EQ(font->GetSize(), 10);
    EXPECT_EQ(font->GetAscender(), static_cast<int32_t>(font->GetInstance()->GetAscender() * 0.25f + 0.5f));
    // The glyph set is replaced too, even though its key has not changed.
    EXPECT_NE(font->GetInstance(), before);
    EXPECT_TRUE(font->HasPages());
    EXPECT_TRUE(font->GetPageTexture(0));
    EXPECT_FALSE(font->NeedsRebuild());
}

// Labels of a hierarchy loaded in the background measure their texts while
// the frame makes the pages of the same glyph set, the first time, which
// drops the records of the characters the font lacks (U+007F to U+009F
// here): every measure sees the set before that or after it, whole.
TEST_F(Fonts, TextMeasuredWhileAnotherThreadMakesThePagesSeesTheSetBeforeOrAfter) {
    const std::string text = "A\xC2\x85g \x7F\xC2\x9F"
                             "x\xC2\x90\xC3\xA9\xC2\x81";
    // Ten characters in fifteen bytes, five of them lacking in the font. The count sizes the two
    // arrays that GetCharAdvances fills.
    const uint32_t count = CGfxFont::CountCharacters(text);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // The pages of a set are made the first time only once, so each round starts with a new
        // manager and has to register it in GfxContext as well.
        fonts = std::make_shared<CGfxFontManager>();
        GfxContext::SetFontManager(fonts);
        // GetResource does not make the pages, so the record of the failed character is still
        // there to be checked.
        std::shared_ptr<CGfxFont> font = fonts->GetResource("Label");
        ASSERT_TRUE(font);
        ASSERT_EQ(font->GetGlyph(0x85).state, SGlyph::kFailed);
        const float before = font->MeasureString(text, nullptr, nullptr);

        std::atomic<bool> made{false};
        std::latch start(2);
        std::set<float> widths;
        std::set<float> advanceSums;
        int measures = 0;
        std::thread job([&] {
            std::vector<float> positions(count), advances(count);
            start.arrive_and_wait();
            bool last = false;
            do {
                // The flag is read before measuring. The pass that sees it set therefore runs
                // wholly after the pages were made, which guarantees at least one measure of the
                // later state.
                last = made.load();
                widths.insert(font->MeasureString(text, nullptr, nullptr));
                font->GetCharAdvances(text.c_str(), count, positions.data(), advances.data());
                // The start of the last character plus its advance is the whole width, so this
                // must agree with MeasureString.
                advanceSums.insert(positions.back() + advances.back());
                ++measures;
            } while (!last);
        });
        start.arrive_and_wait();
        std::shared_ptr<CGfxFont> drawn = fonts->AcquireResource("Label");
        made = true;
        // The sets and the counter belong to the job until this join; reading them earlier would
        // be a data race.
        job.join();

        ASSERT_TRUE(drawn && drawn->HasPages());
        EXPECT_EQ(font->GetInstance()->GetGlyphs().count(0x85), 0u);
        // With its record gone, the character resolves to the glyph shown for missing ones, and
        // the addresses prove it is that very object.
        EXPECT_EQ(&font->GetGlyph(0x85), &font->GetInstance()->GetMissingGlyph());
        const float after = font->MeasureString(text, nullptr, nullptr);
        // The two widths must differ, or the check below could not tell the two states apart.
        EXPECT_GT(after, before);
        for (const std::set<float>& seen : {widths, advanceSums})
            for (float width : seen)
                EXPECT_TRUE(width == before || width == after) << width << " is neither " << before << " nor " << after;
        EXPECT_GT(measures, 0);
    }
}

// Two fonts of one glyph set taken into use on two threads at once make the
// pages once; the last handle dropped on one thread while the other takes
// the set's pages again leaves those pages with their textures.
TEST_F(Fonts, PagesTakenAndDroppedOnTwoThreadsAtOnceAreMadeOnceAndKeptWhileHeld) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        fonts = std::make_shared<CGfxFontManager>();
        GfxContext::SetFontManager(fonts);
        // Builds both fonts over their set without making pages. The handles are dropped at once,
        // and the cache keeps the set that is looked up next.
        ASSERT_TRUE(fonts->GetResource("Small") && fonts->GetResource("Large"));
        const std::shared_ptr<CGfxFontInstance> set = fonts->FindInstance("DEJAVUSANS_TTF_40");
        ASSERT_TRUE(set);
        // Forgets the textures made so far, so the list holds only what the two threads create.
        layer.keeper->created.clear();

        std::shared_ptr<CGfxFont> small, large;
        {
            std::latch start(2);
            std::thread job([&] {
                start.arrive_and_wait();
                small = fonts->AcquireResource("Small");
            });
            start.arrive_and_wait();
            large = fonts->AcquireResource("Large");
            job.join();
        }
        ASSERT_TRUE(small && large);
        // One texture per page: if both threads had made the pages, there would be more textures
        // than pages.
        EXPECT_EQ(layer.keeper->created.size(), set->GetPageCount());
        EXPECT_TRUE(set->GetPageTexture(0));

        // Leaves small as the only user, so the job's reset below may be the one that releases the
        // pages.
        large.reset();
        {
            std::latch start(2);
            std::thread job([&] {
                start.arrive_and_wait();
                small.reset();
            });
            start.arrive_and_wait();
            large = fonts->AcquireResource("Large");
            job.join();
        }
        // Both orders must end the same way: if small goes first, the pages are made again for
        // large; if large comes first, they were never released.
        ASSERT_TRUE(large && large->HasPages());
        EXPECT_TRUE(set->GetPageTexture(0));
    }
}

// The font cache going away on one thread while a loading job drops the
// last usage handle of one of its fonts on another: the font is deleted
// once, after its pages are let go (a double deletion or a font freed after
// its deletion shows under the address sanitizer, a font nobody deletes
// as a leak).
TEST_F(Fonts, TheCacheAndTheLastUserLettingGoAtOnceDeleteTheFontOnce) {
    // The overlap of the two resets is very short and each round is cheap with a pre-rendered
    // font, so many more rounds run than in the tests above.
    for (int round = 0; round < 300; ++round) {
        auto cache = std::make_shared<CGfxFontManager>();
        GfxContext::SetFontManager(cache);
        std::shared_ptr<CGfxFont> used = cache->AcquireResource("Baked");
        ASSERT_TRUE(used && used->HasPages());
        // Keeps the glyph set alive past the font, so its page use can still be asked for after
        // both owners are gone.
        const std::shared_ptr<CGfxFontInstance> set = used->GetInstance();
        std::latch start(2);
        std::thread job([&] {
            start.arrive_and_wait();
            used.reset();
        });
        start.arrive_and_wait();
        cache.reset();
        job.join();
        // Checked after the join, when the font's last handle is gone: whichever thread let go
        // last, its use of the pages must have ended.
        EXPECT_FALSE(set->ArePagesInUse());
    }
}

} // namespace FontTest
