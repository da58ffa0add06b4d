/*
 * Exercises a font table that is filled from XML scripts, changed by direct calls and grouped into
 * glyph sets keyed by source and generated size. An in-memory host supplies the files,
 * configuration, device profile and used characters, and records which files were requested and
 * how often the characters were asked for. Each test puts script text into the host, lets the font
 * table read it, then checks the descriptors, character sets or the record of opened files.
 * Several tests change the host between calls on the same table, so the order of steps inside them
 * matters.
 */
#include "core/engine/Config.h"
#include "core/engine/FontScript.h"
#include "core/engine/PortingManager.h"
#include "core/engine/TextRoutines.h"
#include "core/files/MemoryStreams.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace FontScriptTest_ {

// The name must match exactly, including case. ADD_FAILURE records the failure without leaving the
// function, as the fatal macros cannot be used in a function that returns a value. The caller then
// goes on with a null profile.
std::shared_ptr<IDeviceTypeInfo> BuiltInProfile(const std::string& name) {
    for (const auto& profile : GetBuiltInDeviceProfiles())
        if (name == profile->GetName())
            return profile;
    ADD_FAILURE() << "no built-in profile " << name;
    return {};
}

// Mounted files (names compare ignoring A-Z case), a configuration with the
// start-up values, an optional device profile and the dictionaries' used
// characters.
class FakeFontHost : public IFontScriptHost {
public:
    // Default member initializers run before the constructor body, so config already exists here
    // although it is declared further down.
    FakeFontHost() { SetDefaultConfig(*config); }

    // The name is logged before the lookup, so a request for an absent file is recorded as well.
    // The LoadFonts tests rely on this when they expect "lorq.lorqfont" in the log without
    // providing it.
    std::shared_ptr<IStreamReader> OpenFile(const std::string& name) override {
        opened.push_back(name);
        const std::string* bytes = Find(name);
        if (!bytes)
            return {};
        return std::make_shared<CMemoryStreamReader>(bytes->data(), static_cast<uint32_t>(bytes->size()), name.c_str());
    }
    bool FileExists(const std::string& name) override { return Find(name) != nullptr; }
    std::shared_ptr<IConfig> GetConfig() override { return config; }
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() override { return device; }
    // Replaces what the caller passed instead of adding to it. The counter lets a test tell a
    // reused character set from a refilled one.
    void GetUsedCharacters(CharacterSet& out) override {
        ++usedCharacterCalls;
        out = used;
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    std::shared_ptr<CConfig> config = std::make_shared<CConfig>("no-such-config-file.lorq");
    std::shared_ptr<IDeviceTypeInfo> device = BuiltInProfile("windows");
    // Both codes lie above 687, the end of the range that scripts add, so a test can tell that
    // they came from the host.
    CharacterSet used{0x4E2D, 0x6587};
    int usedCharacterCalls = 0;

private:
    // A linear scan, because the map orders its keys with case and its own find would miss other
    // spellings. The pointer refers into the map and is valid only while that entry exists.
    const std::string* Find(const std::string& name) const {
        for (const auto& [fileName, bytes] : files)
            if (EqualsNoCase(fileName, name))
                return &bytes;
        return nullptr;
    }
};

std::string Script(const std::string& fonts) { return "<fontscript>" + fonts + "</fontscript>"; }

class FontScriptTest : public ::testing::Test {
protected:
    // A missing font is reported as a non-fatal failure and a descriptor is still returned, so
    // later expectations in the test run too.
    SFontDescriptor Font(const std::string& name) {
        SFontDescriptor out;
        EXPECT_TRUE(fonts.GetFont(name, out)) << name;
        return out;
    }

    // GoogleTest builds a new fixture for each test, so every test begins with an empty font table
    // and a host with its initial values.
    FakeFontHost host;
    CFontScript fonts;
};

TEST_F(FontScriptTest, AttributesFillTheDescriptor) {
    // The script also carries "bold" and "charset", which no expectation below reads; they must
    // not stop the font from being read.
    host.files["s.lorqfont"] =
        Script("<font name=\"Title\" source=\"fonts/serif.ttf\" size=\"24\" gensize=\"32\" lineheight=\"30\""
               " ascender=\"22\" descender=\"-6\" shadowoffset=\"1:-2\" shadowcolor=\"0.5:0.25:0:0.75\""
               " dynamic=\"true\" charset=\"abc\" bold=\"1\"/>"
               "<FONT name=\"plain\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "s.lorqfont"));

    const SFontDescriptor title = Font("title");
    EXPECT_EQ(title.source, "fonts/serif.ttf");
    EXPECT_EQ(title.size, 24);
    EXPECT_EQ(title.genSize, 32);
    EXPECT_EQ(title.lineHeight, 30);
    EXPECT_EQ(title.ascender, 22);
    EXPECT_EQ(title.descender, -6);
    EXPECT_EQ(title.hasLineHeight, 1);
    EXPECT_EQ(title.hasAscender, 1);
    EXPECT_EQ(title.hasDescender, 1);
    EXPECT_EQ(title.shadowOffset, (vec2{1, -2}));
    EXPECT_EQ(title.hasShadow, 1);
    EXPECT_EQ(title.shadowColor, (color{0.5f, 0.25f, 0, 0.75f}));
    EXPECT_EQ(title.dynamic, 1);

    // With no optional attributes the size is 12, the generated size follows it, and the shadow
    // colour is opaque black. The sum below checks five flags at once.
    const SFontDescriptor plain = Font("PLAIN");
    EXPECT_EQ(plain.source, "");
    EXPECT_EQ(plain.size, 12);
    EXPECT_EQ(plain.genSize, 12);
    EXPECT_EQ(plain.hasLineHeight + plain.hasAscender + plain.hasDescender + plain.hasShadow + plain.dynamic, 0);
    EXPECT_EQ(plain.shadowColor, (color{0, 0, 0, 1}));

    EXPECT_EQ(fonts.GetFontNames(), (std::vector<std::string>{"plain", "title"}));
}

TEST_F(FontScriptTest, NamesAreLowerCasedAndFoundInAnyCase) {
    // Elements with an empty name, without a name or with another tag add no font, and they do not
    // end the reading: "Body" comes after them and is still found.
    host.files["s.lorqfont"] = Script("<font name=\"Title\"/><font name=\"\"/><font source=\"x.ttf\"/>"
                                      "<other name=\"skipped\"/><font name=\"Body\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "s.lorqfont"));
    EXPECT_EQ(fonts.GetFontNames(), (std::vector<std::string>{"body", "title"}));
    SFontDescriptor out;
    EXPECT_TRUE(fonts.GetFont("title", out));
    EXPECT_TRUE(fonts.GetFont("TITLE", out));
    EXPECT_FALSE(fonts.GetFont("skipped", out));
}

TEST_F(FontScriptTest, SizesAndGeneratedSizesPerDevice) {
    struct Case {
        const char* device; // null: no current profile
        const char* attributes;
        int32_t size;
        int32_t genSize;
    };
    // Without "gensize" the size is scaled for the device and rounded to nearest: on the iphone 20
    // * 0.46875 = 9.375 gives 9, and 12 * 0.46875 = 5.625 gives 6. An explicit "gensize" is taken
    // unscaled. A size of zero or one that is not a number becomes 12, while a negative size is
    // kept.
    const Case cases[] = {
        {"windows", "size=\"20\"", 20, 20},
        {"iphone", "size=\"20\"", 20, 9},   // 9.375
        {"iphone4", "size=\"20\"", 20, 19}, // 18.75
        {"ipad", "size=\"20\"", 20, 20},
        {nullptr, "size=\"20\"", 20, 20},
        {"iphone", "size=\"20\" gensize=\"40\"", 20, 40},
        {"iphone", "size=\"0\"", 12, 6}, // 5.625
        {"windows", "size=\"abc\"", 12, 12},
        {"windows", "size=\"-8\"", -8, -8},
    };
    for (const Case& c : cases) {
        host.device = c.device ? BuiltInProfile(c.device) : nullptr;
        // Every pass rewrites the same file and reads it into the same table, so "f" must be
        // replaced by the new element for the next expectations to hold.
        host.files["s.lorqfont"] = Script(std::string("<font name=\"f\" ") + c.attributes + "/>");
        ASSERT_TRUE(fonts.ReadFontScript(host, "s.lorqfont"));
        const SFontDescriptor f = Font("f");
        EXPECT_EQ(f.size, c.size) << c.attributes << " on " << (c.device ? c.device : "none");
        EXPECT_EQ(f.genSize, c.genSize) << c.attributes << " on " << (c.device ? c.device : "none");
    }
}

TEST_F(FontScriptTest, ShadowFlagFollowsTheOffset) {
    // The flag depends on the offset's value and not on the attribute being present: "0:0" leaves
    // it clear, and one non-zero component sets it.
    host.files["s.lorqfont"] = Script("<font name=\"zero\" shadowoffset=\"0:0\"/>"
                                      "<font name=\"one\" shadowoffset=\"1:0\"/>"
                                      "<font name=\"bad\" shadowoffset=\"7\"/>"
                                      "<font name=\"off\" dynamic=\"0\" shadowcolor=\"1:1\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "s.lorqfont"));
    EXPECT_EQ(Font("zero").hasShadow, 0);
    EXPECT_EQ(Font("one").hasShadow, 1);
    EXPECT_EQ(Font("bad").hasShadow, 0); // a text without ":" reads as (0, 0)
    EXPECT_EQ(Font("off").dynamic, 0);
    // A malformed colour turns fully transparent, whereas a font without the attribute keeps the
    // opaque black default.
    EXPECT_EQ(Font("off").shadowColor, (color{0, 0, 0, 0})); // given, malformed
}

TEST_F(FontScriptTest, InvalidScriptsAddNothing) {
    // The root element has to be "fontscript" in any case; well-formed XML under another root is
    // refused.
    host.files["wrong.lorqfont"] = "<fonts><font name=\"x\"/></fonts>";
    host.files["garbage.lorqfont"] = "\x01\x02 not xml";
    host.files["empty.lorqfont"] = "";
    host.files["upper.lorqfont"] = "<FontScript><Font name=\"ok\"/></FontScript>";
    EXPECT_FALSE(fonts.ReadFontScript(host, "missing.lorqfont"));
    EXPECT_FALSE(fonts.ReadFontScript(host, "wrong.lorqfont"));
    EXPECT_FALSE(fonts.ReadFontScript(host, "garbage.lorqfont"));
    EXPECT_FALSE(fonts.ReadFontScript(host, "empty.lorqfont"));
    // All four failed reads used this one table, so a font or glyph set left behind by any of them
    // would show here.
    EXPECT_TRUE(fonts.GetFontNames().empty());
    EXPECT_TRUE(fonts.GetGlyphSets().empty());
    EXPECT_TRUE(fonts.ReadFontScript(host, "upper.lorqfont"));
    EXPECT_EQ(fonts.GetFontNames(), std::vector<std::string>{"ok"});
}

TEST_F(FontScriptTest, CharacterSetIsFilledOnceAndCopiedIntoEveryFont) {
    host.files["a.lorqfont"] = Script("<font name=\"a\" source=\"A.ttf\" size=\"10\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "a.lorqfont"));
    const CharacterSet& set = fonts.GetCharacterSet();
    // The two host characters plus codes 32 to 687, which are 656, make 658. Neither host
    // character falls inside the range, so none is counted twice.
    EXPECT_EQ(set.size(), 2u + (688u - 32u));
    EXPECT_EQ(set.count(31), 0u);
    EXPECT_EQ(set.count(32), 1u);
    EXPECT_EQ(set.count(687), 1u);
    EXPECT_EQ(set.count(688), 0u);
    EXPECT_EQ(set.count(0x4E2D), 1u);
    EXPECT_EQ(Font("a").charset, set);

    // A second script reuses the set: the dictionaries are not asked again.
    host.used = {0x3042};
    host.files["b.lorqfont"] = Script("<font name=\"b\" source=\"B.ttf\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "b.lorqfont"));
    EXPECT_EQ(host.usedCharacterCalls, 1);
    EXPECT_EQ(Font("b").charset.count(0x4E2D), 1u);
    EXPECT_EQ(Font("b").charset.count(0x3042), 0u);
}

TEST_F(FontScriptTest, FontsOfOneFileAndSizeShareAGlyphSet) {
    // The generated size is part of the key, not the nominal size: "b" has size 20 but generates
    // at 16 and therefore shares the set of "a". "c" differs only in the case of its path and gets
    // its own.
    host.files["s.lorqfont"] = Script("<font name=\"a\" source=\"Fonts/Sans.ttf\" size=\"16\"/>"
                                      "<font name=\"b\" source=\"Fonts/Sans.ttf\" size=\"20\" gensize=\"16\"/>"
                                      "<font name=\"c\" source=\"fonts/sans.ttf\" size=\"16\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "s.lorqfont"));
    EXPECT_EQ(fonts.GetGlyphSets().size(), 2u); // file names keep their case

    // A font added later brings its own characters; updating it onto the
    // shared key makes that set the union.
    host.used = {0x1F600};
    SFontDescriptor extra;
    extra.source = "Other.ttf";
    ASSERT_TRUE(fonts.AddFont(host, "extra", extra));
    extra.source = "Fonts/Sans.ttf";
    extra.genSize = 16;
    ASSERT_TRUE(fonts.UpdateFont("extra", extra));

    CharacterSet sans;
    ASSERT_TRUE(fonts.GetGlyphSet("Fonts/Sans.ttf", 16, sans));
    EXPECT_EQ(sans.count(0x4E2D), 1u);
    EXPECT_EQ(sans.count(0x1F600), 1u);
    // Code 500 can come only from the script's range, since added fonts bring 32 to 126. Finding
    // it together with 0x1F600 shows that the update merged the sets instead of replacing one.
    EXPECT_EQ(sans.count(500), 1u);

    // GetGlyphSet adds to what the caller has.
    CharacterSet mine{7};
    EXPECT_TRUE(fonts.GetGlyphSet("fonts/sans.ttf", 16, mine));
    EXPECT_EQ(mine.count(7), 1u);
    // The size must match exactly; 17 does not fall back to the set made for 16.
    EXPECT_FALSE(fonts.GetGlyphSet("Fonts/Sans.ttf", 17, mine));
    EXPECT_FALSE(fonts.GetGlyphSet("Other.ttf", 12, mine)); // AddFont leaves the glyph sets alone
}

TEST_F(FontScriptTest, AddUpdateAndRemove) {
    host.files["s.lorqfont"] = Script("<font name=\"body\" source=\"b.ttf\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "s.lorqfont"));

    SFontDescriptor d;
    d.source = "n.ttf";
    d.charset = {1, 2, 3};
    // The existing "body" blocks the name in any case, so adding is refused rather than treated as
    // an update.
    EXPECT_FALSE(fonts.AddFont(host, "BODY", d));
    host.used = {0x6587};
    ASSERT_TRUE(fonts.AddFont(host, "New", d));
    const SFontDescriptor added = Font("new");
    EXPECT_EQ(added.source, "n.ttf");
    // The caller's charset {1, 2, 3} is ignored. The one used character and the 95 codes from 32
    // to 126 make 96.
    EXPECT_EQ(added.charset.size(), 1u + 95u); // used characters and 32..126
    EXPECT_EQ(added.charset.count(126), 1u);
    EXPECT_EQ(added.charset.count(127), 0u);
    EXPECT_EQ(added.charset.count(1), 0u);
    EXPECT_EQ(fonts.GetCharacterSet(), added.charset); // the root's set was refilled

    SFontDescriptor changed;
    changed.source = "m.ttf";
    changed.size = 40;
    changed.genSize = 41;
    changed.charset = {9};
    EXPECT_FALSE(fonts.UpdateFont("absent", changed));
    // The update takes the source and sizes from the new descriptor but keeps the font's own
    // characters, so {9} is dropped. It also creates the glyph set for the new key, which is
    // looked up below.
    ASSERT_TRUE(fonts.UpdateFont("NEW", changed));
    const SFontDescriptor updated = Font("new");
    EXPECT_EQ(updated.source, "m.ttf");
    EXPECT_EQ(updated.genSize, 41);
    EXPECT_EQ(updated.charset, added.charset); // kept
    CharacterSet glyphs;
    ASSERT_TRUE(fonts.GetGlyphSet("m.ttf", 41, glyphs));
    EXPECT_EQ(glyphs, added.charset);

    EXPECT_TRUE(fonts.RemoveFont("Body"));
    EXPECT_FALSE(fonts.RemoveFont("body"));
    // AddFont stores the name as written, unlike a script, which lower-cases it. Lookup still
    // ignores case.
    EXPECT_EQ(fonts.GetFontNames(), std::vector<std::string>{"New"});
    EXPECT_TRUE(fonts.GetGlyphSet("b.ttf", 12, glyphs)); // glyph sets stay
}

TEST_F(FontScriptTest, CacheName) {
    SFontDescriptor d;
    d.source = "Fonts/Arial.ttf";
    d.genSize = 24;
    // The source is upper-cased, dots become underscores and slashes stay; the generated size
    // follows after one more underscore. A negative size keeps its sign, as in the second example.
    EXPECT_EQ(CFontScript::GetFontCacheName(d), "FONTS/ARIAL_TTF_24");
    d.source = "a.b.c";
    d.genSize = -3;
    EXPECT_EQ(CFontScript::GetFontCacheName(d), "A_B_C_-3");
}

TEST_F(FontScriptTest, LoadFontsReadsTheEngineScriptThenTheDeviceVariant) {
    host.files["lorq.lorqfont"] = Script("<font name=\"console\" source=\"mono.ttf\"/>");
    host.files["fonts.lorqfont"] = Script("<font name=\"title\" source=\"desktop.ttf\"/>");
    host.files["ipad_fonts.lorqfont"] = Script("<font name=\"title\" source=\"tablet.ttf\"/>");

    host.device = BuiltInProfile("ipad");
    fonts.LoadFonts(host);
    // When the variant exists, the plain script is not opened at all, so the variant has to define
    // every font the device needs beyond the engine's own.
    EXPECT_EQ(host.opened, (std::vector<std::string>{"lorq.lorqfont", "ipad_fonts.lorqfont"}));
    EXPECT_EQ(Font("title").source, "tablet.ttf");
    EXPECT_EQ(Font("console").source, "mono.ttf");

    // Other devices, or no device, read the "FONT_FILE" script itself.
    for (const char* device : {"windows", "iphone", ""}) {
        // The empty name in the list means that no device profile is set.
        host.device = *device ? BuiltInProfile(device) : nullptr;
        // The log grows across calls, so it is cleared to hold only the names from this pass.
        host.opened.clear();
        fonts.LoadFonts(host);
        EXPECT_EQ(host.opened, (std::vector<std::string>{"lorq.lorqfont", "fonts.lorqfont"})) << device;
        EXPECT_EQ(Font("title").source, "desktop.ttf") << device;
    }

    // The ipad without its variant falls back too.
    host.files.erase("ipad_fonts.lorqfont");
    host.device = BuiltInProfile("ipad");
    fonts.LoadFonts(host);
    EXPECT_EQ(Font("title").source, "desktop.ttf");
}

TEST_F(FontScriptTest, LoadFontsStartsFromAnEmptyTableAndHonoursFontFile) {
    host.files["old.lorqfont"] = Script("<font name=\"old\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "old.lorqfont"));
    host.files["custom.lorqfont"] = Script("<font name=\"custom\" source=\"c.ttf\"/>");
    EXPECT_EQ(fonts.GetFontNames().size(), 1u);

    // A configuration without the start-up values, so "FONT_FILE" is the only entry set here.
    host.config = std::make_shared<CConfig>("no-such-config-file.lorq");
    host.config->SetString("FONT_FILE", "custom.lorqfont");
    fonts.LoadFonts(host); // no lorq.lorqfont: goes on with the next script
    EXPECT_EQ(fonts.GetFontNames(), std::vector<std::string>{"custom"});
    CharacterSet glyphs;
    // "old" had neither source nor size, so its glyph set is kept under an empty source and size
    // 12. Reloading empties the font table but not the glyph sets.
    EXPECT_TRUE(fonts.GetGlyphSet("", 12, glyphs)); // earlier glyph sets stay

    host.config = std::make_shared<CConfig>("no-such-config-file.lorq"); // no FONT_FILE
    host.opened.clear();
    fonts.LoadFonts(host);
    // Without "FONT_FILE" the engine script is still tried, and no second name is requested.
    EXPECT_EQ(host.opened, std::vector<std::string>{"lorq.lorqfont"});
    EXPECT_TRUE(fonts.GetFontNames().empty());

    // LoadFonts has to cope with a host that has no configuration at all.
    host.config = nullptr;
    fonts.LoadFonts(host);
    EXPECT_TRUE(fonts.GetFontNames().empty());
}

TEST_F(FontScriptTest, LaterElementOfTheSameNameReplacesTheEarlierOne) {
    // Both names become "t". The second element replaces the whole descriptor, so the line height
    // and the dynamic flag of the first are not inherited.
    host.files["s.lorqfont"] = Script("<font name=\"t\" source=\"one.ttf\" lineheight=\"5\" dynamic=\"1\"/>"
                                      "<font name=\"T\" source=\"two.ttf\"/>");
    ASSERT_TRUE(fonts.ReadFontScript(host, "s.lorqfont"));
    const SFontDescriptor t = Font("t");
    EXPECT_EQ(t.source, "two.ttf");
    EXPECT_EQ(t.hasLineHeight, 0);
    EXPECT_EQ(t.dynamic, 0);
    // Glyph sets are gathered from the table after the whole script.
    CharacterSet glyphs;
    EXPECT_FALSE(fonts.GetGlyphSet("one.ttf", 12, glyphs));
    EXPECT_TRUE(fonts.GetGlyphSet("two.ttf", 12, glyphs));
}

} // namespace FontScriptTest_
} // namespace Orvex
