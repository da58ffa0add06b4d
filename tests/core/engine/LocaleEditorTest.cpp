/*
 * Checks the locale editor by feeding it spreadsheet text and comparing the key-to-text maps it
 * reads and the bytes it writes. In the fixture tests, input goes into the in-memory services
 * under a file name, the editor loads it by that name, and exports are picked up again from the
 * same services object. Editor and localisation system work on one table, so a change made through
 * one is looked up through the other. The last test runs the same path against a real folder on
 * disk.
 */
#include "core/engine/LocaleEditor.h"

#include "core/engine/LocaleServices.h"
#include "core/engine/LocaleSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Log.h"

#include "core/engine/LocaleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Orvex {
namespace {

using LocaleTestSupport::CMemoryLocaleServices;
using LocaleTestSupport::MakeJSON;
using LocaleTestSupport::Sheet;

class LocaleEditorTest : public ::testing::Test {
protected:
    // Services come first because the system is created from them, and the editor is obtained from
    // the system. Each test gets a fresh set, so files and flags set in one test never reach the
    // next.
    void SetUp() override {
        services = std::make_shared<CMemoryLocaleServices>();
        system = CLocaleSystem::Create(services);
        ASSERT_TRUE(system);
        editor = system->GetEditor();
    }

    // Reads a file the services hold; "<failed>" when the read fails.
    LocaleTextMap Load(const std::string& name, bool* ok = nullptr) {
        // The map is returned even when the load fails, and may then hold the rows read so far. A
        // test that cares about the result passes ok.
        LocaleTextMap out;
        const bool loaded = editor->LoadDictionaryFile(name, out);
        if (ok)
            *ok = loaded;
        return out;
    }

    std::shared_ptr<CMemoryLocaleServices> services;
    std::shared_ptr<CLocaleSystem> system;
    std::shared_ptr<ILocaleEditor> editor;
};

TEST(LocaleCellText, EntitiesDecodeAsTranslatorsWriteThem) {
    // "&cr;" yields two characters, a backslash and an n, while "&#10;" yields a real line feed.
    // Numeric references become UTF-8: 0x263A gives the three bytes E2 98 BA. A reference without
    // digits counts as 0 and gives one zero byte, so the expected text is built with a count and
    // character; a "\0" literal would turn into an empty string.
    const struct {
        std::string cell;
        std::string text;
    } cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&quot;Hi&quot; &apos;you&apos; &lt;b&gt;", "\"Hi\" 'you' <b>"},
        {"a&nbsp;b", "a b"},
        {"Line&cr;Two", "Line\\nTwo"},
        {"&#10;", "\n"},
        {"&#x263A;", "\xE2\x98\xBA"},
        {"&#X41;&#0x42;", "AB"},
        {"&foo;", "foo;"}, // only the ampersand is dropped
        {"&#65", "#65"},   // no ';' anywhere after it
        {"&#65 x;", "A"},  // the number stops at the blank; all through ';' is consumed
        {"&#xyz;", std::string(1, '\0')},
        {"&#;", std::string(1, '\0')},
        {"&#99999999999;z", "#99999999999;z"}, // out of range
        {"&ampX&ltY", "&<"},                   // fixed lengths, whatever stands in place of ';'
        {"a&", "a"},
        {"end&quot", "end\""}, // never runs past the end of the cell
        {"end&am", "endam"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLocaleEditor::DecodeCellText(c.cell), c.text) << c.cell;
}

TEST_F(LocaleEditorTest, SpreadsheetsReadRowByRow) {
    // The pairs can only describe rows of two cells, so rows of other shapes are spliced in
    // afterwards just before the closing table tag. The searched text, indentation included, must
    // occur in the sheet: inserting at npos throws std::out_of_range.
    services->files["text.xml"] = Sheet({
        {"A&amp;B", "Tom &amp; Jerry"}, // the key cell decodes the five XML entities
        {"K&cr;&#65;&foo;", "other"},   // and keeps every other '&' as written
        {"FIRST", "one"},
        {"FIRST", "again"}, // the first row of a key wins
        {"SPACED", "  two  "},
        {"MULTI", "line 1\nline 2"},
    });
    // Rows with one cell are dropped; cells after the second are ignored;
    // an empty "Data" reads as "".
    services->files["text.xml"].insert(
        services->files["text.xml"].find("  </Table>"),
        "<Row><Cell><Data>LONELY</Data></Cell></Row>\n"
        "<Row><Cell><Data>THREE</Data></Cell><Cell><Data>3</Data></Cell>"
        "<Cell><Data>x</Data></Cell></Row>\n"
        "<Row><Cell><Data>EMPTY</Data></Cell><Cell><Data ss:Type=\"String\"/></Cell></Row>\n"
        "<Row><Cell><Data>RICH</Data></Cell><Cell><ss:Data><Font>b</Font></ss:Data></Cell></Row>\n");
    bool ok = false;
    const LocaleTextMap texts = Load("text.xml", &ok);
    ASSERT_TRUE(ok);
    // The whole map is compared, so a surplus key fails as well as a missing one. LONELY has no
    // second cell, and RICH, whose second cell holds nested markup, leaves no entry either.
    const LocaleTextMap expected = {
        {"A&B", "Tom & Jerry"}, {"K&cr;&#65;&foo;", "other"}, {"FIRST", "one"},
        {"SPACED", "  two  "},  {"MULTI", "line 1\nline 2"},  {"THREE", "3"},
        {"EMPTY", ""},
    };
    EXPECT_EQ(texts, expected);

    // The prefixed worksheet element is read on the second attempt.
    services->files["prefixed.xml"] = Sheet({{"K", "v"}}, "ss:Worksheet");
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ(Load("prefixed.xml", &ok), (LocaleTextMap{{"K", "v"}}));
    EXPECT_TRUE(ok);
}

TEST_F(LocaleEditorTest, FilesThatAreNotSpreadsheetsAreRefused) {
    const std::string good = Sheet({{"K1", "v1"}, {"K2", "v2"}});
    // Rows finished before the damage stay in the map although the load returns false. Cutting at
    // "v2" leaves only K1 complete, so 1; dropping just the workbook's end tag leaves both rows,
    // so 2. The binary case passes an explicit length because its first byte is zero and would
    // otherwise end the string at once.
    const struct {
        const char* name;
        std::string bytes;
        size_t rowsKept;
    } cases[] = {
        {"empty", "", 0},
        {"not xml", "just some words", 0},
        {"other root", "<Document><Worksheet><Table></Table></Worksheet></Document>", 0},
        {"no table", "<Workbook><Worksheet></Worksheet></Workbook>", 0},
        {"cut in a row", good.substr(0, good.find("v2")), 1},
        {"no workbook end", good.substr(0, good.find("</Workbook>")), 2},
        {"binary", std::string("\0<Workbook>\xff<Worksheet\x01<Table><Row", 33), 0},
    };
    for (const auto& c : cases) {
        services->files[c.name] = c.bytes;
        LocaleTextMap out = {{"stale", "x"}};
        EXPECT_FALSE(editor->LoadDictionaryFile(c.name, out)) << c.name;
        // The stale entry is not counted in rowsKept: with one row kept the size must be 1, not 2,
        // so old content has to go before the rows arrive.
        if (c.rowsKept) {
            EXPECT_EQ(out.size(), c.rowsKept) << c.name;
        }
    }
    LocaleTextMap out;
    EXPECT_FALSE(editor->LoadDictionaryFile("absent.xml", out));

    // A stream claiming more bytes than the bound is refused before reading.
    class HugeStream final : public CStreamReaderBase {
    public:
        int32_t Read(void*, uint32_t) override { return 0; }
        bool Skip(int32_t) override { return false; }
        bool Seek(int32_t) override { return true; }
        int32_t Tell() override { return 0; }
        bool IsEOF() override { return false; }
        // The interface reports sizes in 32 bits, so the bound plus one must fit in them; a larger
        // bound would wrap here to a small size.
        uint32_t GetSize() override { return static_cast<uint32_t>(CLocaleEditor::kMaxFileSize + 1); }
        const std::string& GetName() override { return m_name; }

    private:
        std::string m_name = "huge.xml";
    } huge;
    // Capturing begins only now, so messages from the refusals above don't count towards the
    // single one expected.
    ScopedLogCapture log;
    EXPECT_FALSE(CLocaleEditor::ReadSpreadsheet(huge, out, "Worksheet"));
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(LocaleEditorTest, ExportWritesTheWorkbookLayout) {
    ASSERT_TRUE(editor->ExportSpreadsheet("text.xml", "../Data", {{"KEY", "a < b"}}));
    // Compared byte for byte, tabs and line ends included. The key is the first cell and the text
    // the second, the order the reader relies on, and "<" leaves as "&lt;".
    const std::string expected =
        "<?xml version=\"1.0\"?>\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n"
        "\t<Worksheet ss:Name=\"Arkusz1\">\n"
        "\t\t<Table ss:ExpandedColumnCount=\"2\" x:FullColumns=\"1\" x:FullRows=\"1\">\n"
        "\t\t\t<Column ss:AutoFitWidth=\"0\" ss:Width=\"200\"/>\n"
        "\t\t\t<Column ss:AutoFitWidth=\"0\" ss:Width=\"500\"/>\n"
        "\t\t\t<Row>\n"
        "\t\t\t\t<Cell>\n"
        "\t\t\t\t\t<Data ss:Type=\"String\">KEY</Data>\n"
        "\t\t\t\t</Cell>\n"
        "\t\t\t\t<Cell>\n"
        "\t\t\t\t\t<Data ss:Type=\"String\">a &lt; b</Data>\n"
        "\t\t\t\t</Cell>\n"
        "\t\t\t</Row>\n"
        "\t\t</Table>\n"
        "\t</Worksheet>\n"
        "</Workbook>\n";
    EXPECT_EQ(services->Written("../Data/text.xml"), expected);

    services->refuseCreate = true;
    EXPECT_FALSE(editor->ExportSpreadsheet("text.xml", "../Data", {{"KEY", "v"}}));
}

TEST_F(LocaleEditorTest, ExportedSpreadsheetsReadBackToTheSameTexts) {
    // Key cells decode only the five XML entities, so a tab or line break in a key cannot travel
    // as a numeric reference; it would come back as the typed reference.
    const LocaleTextMap texts = {
        {"ENTITIES", "Tom & Jerry say \"<hi>\" & 'bye'"},
        {"LITERAL", "&amp; &#65; &cr; stay as typed"},
        {"LINES", "first\nsecond\r\nthird"},
        {"UNICODE", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x98\xBA"},
        {"EMPTY", ""},
        {"PADDED", "  keep  "},
        // Keys hold every awkward character too.
        {"a&b", "key with an ampersand"},
        {"say \"hi\" > 'there' < now", "quotes & brackets"},
        {"&amp; &lt;&gt;&quot;&apos; &#65; &cr; &nbsp; &foo; &", "entities typed into a key"},
        {"  padded key\twith tab\nand line\r\n", "&amp;&#10;"},
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x98\xBA", "\xE2\x98\xBA & \"\xE2\x98\xBA\""},
        {"", "an empty key"},
    };
    ASSERT_TRUE(editor->ExportSpreadsheet("text.xml", "out", texts));
    const std::string written = services->Written("out/text.xml");
    EXPECT_NE(written.find("&lt;hi&gt;"), std::string::npos);
    EXPECT_NE(written.find("&quot;"), std::string::npos);
    // The ampersand itself must be escaped. A typed "&amp;" is written as "&amp;amp;", and
    // decoding once restores "&amp;"; written unescaped, it would read back as "&".
    EXPECT_NE(written.find("&amp;amp;"), std::string::npos);

    services->Publish("out/text.xml", "text.xml");
    bool ok = false;
    EXPECT_EQ(Load("text.xml", &ok), texts);
    EXPECT_TRUE(ok);

    // And through the localisation system.
    system->LoadDictionaries("text.xml");
    EXPECT_EQ(system->TranslateText("ENTITIES"), texts.at("ENTITIES"));
}

TEST_F(LocaleEditorTest, TheTableExportsResolvedTexts) {
    services->json = MakeJSON(R"j({ "Score": "42" })j");
    editor->ReplaceTexts({{"NAME", "Bob"}, {"HELLO", "Hello $(NAME)!"}, {"SCORE", "$(json:Score) & more"}});
    EXPECT_TRUE(editor->HasText("HELLO"));
    EXPECT_EQ(editor->TranslateText("HELLO"), "Hello Bob!");

    LocaleTextMap resolved;
    // Exported texts are the resolved ones: "Hello $(NAME)!" comes out as "Hello Bob!". After
    // reloading such a file, HELLO is fixed text and no longer follows changes to NAME.
    editor->GetTexts(resolved);
    const LocaleTextMap expected = {{"HELLO", "Hello Bob!"}, {"NAME", "Bob"}, {"SCORE", "42 & more"}};
    EXPECT_EQ(resolved, expected);

    ASSERT_TRUE(editor->ExportSpreadsheet("text.xml", "", resolved));
    // An empty folder still gets the separator, hence the leading slash.
    services->Publish("/text.xml", "text.xml");
    editor->ClearTexts();
    EXPECT_FALSE(editor->HasText("HELLO"));
    system->LoadDictionaries("text.xml");
    editor->GetTexts(resolved);
    EXPECT_EQ(resolved, expected);

    editor->SetEntryText("NEW", "n");
    EXPECT_EQ(system->TranslateText("NEW"), "n");
}

TEST_F(LocaleEditorTest, WithoutItsSystemTheEditorStillReadsAndWritesFiles) {
    services->files["text.xml"] = Sheet({{"K", "v"}});
    EXPECT_EQ(editor->GetDictionaryName(), "");
    // Drops the test's reference to the system while the editor and the services live on. From
    // here on, table calls must do nothing harmful, and file calls need only the services.
    system.reset();

    std::string out = "old";
    EXPECT_FALSE(editor->Translate("K", out));
    // A failed lookup overwrites the output with the key; the old content is not kept.
    EXPECT_EQ(out, "K");
    EXPECT_EQ(editor->TranslateText("K"), "K");
    EXPECT_FALSE(editor->HasText("K"));
    EXPECT_EQ(editor->GetDictionaryName(), "");
    editor->SetEntryText("X", "y");
    editor->ClearTexts();
    LocaleTextMap texts = {{"stale", "x"}};
    editor->GetTexts(texts);
    // Without a system the passed map is left as it was, so the stale entry is still there.
    EXPECT_EQ(texts.size(), 1u);

    EXPECT_EQ(Load("text.xml"), (LocaleTextMap{{"K", "v"}}));
    EXPECT_TRUE(editor->ExportSpreadsheet("copy.xml", "", {{"K", "v"}}));
}

TEST(LooseFileLocaleServices, DictionariesOnDiskLoadAndExport) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orvex_locale_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "out");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the services read it.
    std::ofstream(dir / "text.xml", std::ios::binary) << Sheet({{"TITLE", "Castle"}, {"HELLO", "Hi $(TITLE)"}});
    std::ofstream(dir / "more.xml", std::ios::binary) << Sheet({{"TITLE", "Fortress &amp; Keep"}});

    // Names are separated by ";", and the absent none.xml does not stop more.xml from loading.
    // Within one file the first row of a key wins, but across files the later one does: TITLE goes
    // from "Castle" to "Fortress & Keep", which HELLO then picks up.
    auto services = std::make_shared<CLooseFileLocaleServices>(dir.string(), "text.xml;none.xml;more.xml", nullptr);
    std::shared_ptr<CLocaleSystem> system = CreateLocaleSystem(services);
    ASSERT_TRUE(system);
    EXPECT_EQ(system->TranslateText("HELLO"), "Hi Fortress & Keep");
    EXPECT_EQ(system->GetEditor()->GetDictionaryName(), "text.xml");

    LocaleTextMap texts;
    system->GetEditor()->GetTexts(texts);
    ASSERT_TRUE(system->GetEditor()->ExportSpreadsheet("export.xml", "out", texts));
    // Export does not create folders, which is why "out" was made beforehand.
    EXPECT_FALSE(system->GetEditor()->ExportSpreadsheet("export.xml", "no/such/folder", texts));
    LocaleTextMap back;
    ASSERT_TRUE(system->GetEditor()->LoadDictionaryFile("out/export.xml", back));
    EXPECT_EQ(back, texts);

    std::error_code ignored;
    // The overload taking an error code doesn't throw on a file system error, so failed cleanup
    // cannot fail the test.
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
} // namespace Orvex
