#include "core/engine/JSONManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Orvex::CJSONManager;
using Orvex::CJSONNode;

class JSONManagerTest : public ::testing::Test {
protected:
    // The current language is read on every lookup, so tests switch it freely.
    std::string language = "en";
    CJSONManager manager{[this] { return language; }};

    std::string Value(const std::string& key) const {
        std::string out = "<untouched>";
        manager.GetValue(key, out);
        return out;
    }
};

TEST_F(JSONManagerTest, PlainTextMembersIgnoreLetterCase) {
    ASSERT_TRUE(manager.LoadText(R"({ "TITLE": "Hello", "Empty": "" })"));
    EXPECT_EQ(Value("TITLE"), "Hello");
    EXPECT_EQ(Value("title"), "Hello");
    EXPECT_EQ(manager.GetValueRef("Title"), "Hello");
    EXPECT_EQ(Value("EMPTY"), "");
    std::string out = "kept";
    EXPECT_FALSE(manager.GetValue("MISSING", out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(manager.GetValueRef("MISSING"), "");
    // "." has no meaning in keys.
    EXPECT_FALSE(manager.GetValue("TITLE.x", out));
}

TEST_F(JSONManagerTest, TextPerLanguageWithFallbackToTheFirstLanguageByName) {
    ASSERT_TRUE(manager.LoadText(R"({ "TITLE": { "en": "Castle", "de": "Burg" } })"));
    EXPECT_EQ(Value("TITLE"), "Castle");
    language = "fr";
    EXPECT_EQ(Value("TITLE"), "Burg");
    language = "EN"; // language texts are text members: their names ignore case
    EXPECT_EQ(Value("TITLE"), "Castle");
    // Object members must match the key's case exactly.
    EXPECT_EQ(Value("title"), "<untouched>");
}

TEST_F(JSONManagerTest, LookupPassesRunOverAllDocumentsInTurn) {
    // The current language's text wins over a plain text, which wins over
    // another language's text, whichever document holds them.
    ASSERT_TRUE(manager.LoadText(R"({ "K": { "en": "lang-en" }, "M": { "de": "m-de" } })"));
    ASSERT_TRUE(manager.LoadText(R"({ "K": "plain", "M": "m-plain", "N": "second" })"));
    EXPECT_EQ(manager.GetDocumentCount(), 2u);
    EXPECT_EQ(Value("K"), "lang-en");
    EXPECT_EQ(Value("M"), "m-plain");
    language = "de";
    EXPECT_EQ(Value("K"), "plain");
    EXPECT_EQ(Value("M"), "m-de");
    EXPECT_EQ(Value("N"), "second");
}

TEST_F(JSONManagerTest, UnquotedValueLeavesTheMemberWaiting) {
    ASSERT_TRUE(manager.LoadText(R"({ "A": 5, "B": "x", "C": true, "D": null })"));
    EXPECT_EQ(Value("A"), "x");
    EXPECT_EQ(Value("B"), "<untouched>");
    EXPECT_EQ(Value("C"), "D"); // the name D became C's value; null passed over
}

TEST_F(JSONManagerTest, OnlyEscapedQuotesAreUnescaped) {
    ASSERT_TRUE(manager.LoadText(R"({ "Q": "say \"hi\"", "N": "a\nb", "S": "back\\slash", "T": "x\\" })"));
    EXPECT_EQ(Value("Q"), "say \"hi\"");
    EXPECT_EQ(Value("N"), "a\\nb");
    EXPECT_EQ(Value("S"), "back\\\\slash");
    EXPECT_EQ(Value("T"), "x\\\\");
}

TEST_F(JSONManagerTest, LaterValueReplacesEarlierInAnyCase) {
    ASSERT_TRUE(manager.LoadText(R"({ "Name": "one", "NAME": "two", "G": {"a":"1"}, "G": {"b":"2"} })"));
    EXPECT_EQ(Value("name"), "two");
    language = "a";
    EXPECT_EQ(Value("G"), "2"); // the second object replaced the first
}

TEST_F(JSONManagerTest, TableRowsAreTheObjectsOfAnArray) {
    ASSERT_TRUE(manager.LoadText(R"({
        "ROWS": [ { "name": "first", "id": "1" }, "loose text", 42, { "name": "second" }, { "name": "third" } ],
        "EMPTY": [],
        "TEXT": "not a table"
    })"));
    EXPECT_EQ(manager.GetRowCount("ROWS"), 3u);
    EXPECT_EQ(manager.GetRowField("ROWS", 0, "id"), "1");
    EXPECT_EQ(manager.GetRowField("ROWS", 1, "name"), "second");
    EXPECT_EQ(manager.GetRowField("ROWS", 1, "NAME"), "second");
    EXPECT_EQ(manager.GetRowField("ROWS", 1, "id"), "");
    EXPECT_EQ(manager.GetRowField("ROWS", 3, "name"), "");
    EXPECT_EQ(manager.GetRowField("ROWS", 0xFFFFFFFFu, "name"), "");
    EXPECT_EQ(manager.GetRowCount("rows"), 0u); // tables are object members: exact case
    EXPECT_EQ(manager.GetRowCount("EMPTY"), 0u);
    EXPECT_EQ(manager.GetRowCount("TEXT"), 0u);
    EXPECT_EQ(manager.GetRowField("NOPE", 0, "name"), "");
}

TEST_F(JSONManagerTest, TablePerLanguage) {
    ASSERT_TRUE(manager.LoadText(R"({
        "LEVELS": { "en": [ {"t":"Easy"} ], "de": [ {"t":"Leicht"}, {"t":"Schwer"} ] },
        "FLAT": [ {"t":"only"} ]
    })"));
    EXPECT_EQ(manager.GetRowCount("LEVELS"), 1u);
    EXPECT_EQ(manager.GetRowField("LEVELS", 0, "t"), "Easy");
    language = "fr";
    EXPECT_EQ(manager.GetRowCount("LEVELS"), 2u);
    EXPECT_EQ(manager.GetRowField("LEVELS", 1, "t"), "Schwer");
    EXPECT_EQ(manager.GetRowCount("FLAT"), 1u);
}

TEST_F(JSONManagerTest, ArrayWithoutColonIsANodeWithoutRows) {
    // An array always makes a node under the current name; only after ":"
    // does it collect rows. The name stays for what follows.
    ASSERT_TRUE(manager.LoadText(R"({ "A" [ {"x":"1"} ] : "v" })"));
    auto doc = manager.GetDocument(0);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->objectMembers.count("A"), 1u);
    EXPECT_TRUE(doc->objectMembers.at("A")->elements.empty());
    EXPECT_EQ(Value("A"), "v");
}

TEST_F(JSONManagerTest, UnclosedQuoteTakesNothing) {
    // The walk meets a quote (after a backslash) that no later quote closes:
    // the name G and the pending ":" stay, so the object lands under G.
    ASSERT_TRUE(manager.LoadText(R"({"G": \"{\"k\"}})"));
    auto doc = manager.GetDocument(0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->objectMembers.count("G"), 1u);
    EXPECT_TRUE(doc->textMembers.empty());
}

TEST_F(JSONManagerTest, BracesPairWithoutRegardToQuotes) {
    ASSERT_TRUE(manager.LoadText(R"({"A":"}", "O":{"t":"a}b"}, "X":"y"})"));
    EXPECT_EQ(Value("A"), "}");
    language = "t";
    EXPECT_EQ(Value("O"), "a}b");
    // The brace inside "a}b" closed O, and the walk went on from there.
    EXPECT_EQ(Value("X"), "<untouched>");
}

TEST_F(JSONManagerTest, TextsWithoutADocument) {
    const char* const texts[] = {"", "no braces at all", "} {", "{ unclosed", "\"k\": \"v\" }"};
    for (const char* text : texts) {
        EXPECT_FALSE(manager.LoadText(text)) << text;
    }
    EXPECT_EQ(manager.GetDocumentCount(), 0u);
    EXPECT_EQ(Value("k"), "<untouched>");
    EXPECT_EQ(manager.GetRowCount("k"), 0u);
    EXPECT_EQ(manager.GetRowField("k", 0, "f"), "");
    // Text around the outermost braces is ignored; "{}" is an empty document.
    EXPECT_TRUE(manager.LoadText("junk { \"k\" : \"v\" } junk"));
    EXPECT_TRUE(manager.LoadText("{}"));
    EXPECT_EQ(manager.GetDocumentCount(), 2u);
    EXPECT_EQ(Value("k"), "v");
}

TEST_F(JSONManagerTest, UnbalancedBracketsArePassedOver) {
    ASSERT_TRUE(manager.LoadText(R"({ "A": { "B": "1", "T": [ {"x":"2"}, { "C": "3" })"));
    // The unclosed "{" after A stands alone: an empty object; the walk goes on.
    EXPECT_EQ(Value("B"), "1");
    EXPECT_EQ(Value("C"), "<untouched>");
}

TEST_F(JSONManagerTest, DeepNestingIsRefused) {
    auto nested = [](int levels) {
        std::string text = "{";
        for (int i = 0; i < levels; ++i)
            text += "\"a\":{";
        text += "\"k\":\"v\"";
        for (int i = 0; i < levels; ++i)
            text += "}";
        return text + "}";
    };
    EXPECT_TRUE(manager.LoadText(nested(CJSONManager::kMaxNesting)));
    EXPECT_FALSE(manager.LoadText(nested(CJSONManager::kMaxNesting + 1)));
    EXPECT_FALSE(manager.LoadText(nested(200000)));
    EXPECT_EQ(manager.GetDocumentCount(), 1u);
}

TEST_F(JSONManagerTest, HostileTextsAreRefusedQuickly) {
    const auto started = std::chrono::steady_clock::now();
    // Arrays whose closing brackets lie past their objects make every row
    // rescan all later ones: the work doubles with each such object.
    std::string rescans = "{";
    for (int i = 0; i < 60; ++i)
        rescans += "\"n\":{\"b\":[}";
    rescans += "\"z\":{\"k\":\"v\"}";
    for (int i = 0; i < 60; ++i)
        rescans += "]";
    rescans += "}";
    EXPECT_FALSE(manager.LoadText(rescans));

    // Escaped quotes that nothing closes: every one searches to the end.
    std::string quotes = "{\"k\":";
    for (int i = 0; i < 200000; ++i)
        quotes += "\\\"";
    quotes += "}";
    EXPECT_FALSE(manager.LoadText(quotes));

    // Many unpaired braces and brackets cost one step each: read normally.
    std::string open = "{";
    for (int i = 0; i < 200000; ++i)
        open += "\"a\":[{";
    open += "}";
    EXPECT_TRUE(manager.LoadText(open));
    EXPECT_EQ(manager.GetDocumentCount(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(JSONManagerTest, OversizedTextIsRefusedUnread) {
    std::string huge(CJSONManager::kMaxFileSize + 1, ' ');
    huge.front() = '{';
    huge.back() = '}';
    EXPECT_FALSE(manager.LoadText(huge));
    EXPECT_EQ(manager.GetDocumentCount(), 0u);
}

// A scratch folder, removed again at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        m_path = std::filesystem::temp_directory_path() / ("orvex-json-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path m_path;
};

TEST_F(JSONManagerTest, LoadsAFileWhole) {
    ScratchFolder folder("file");
    folder.Write("vars.json", "\xEF\xBB\xBF{ \"GAME_NAME\": { \"en\": \"The Castle\" }, \"V\": \"1.0\" }\n");
    folder.Write("empty.json", "");
    EXPECT_TRUE(manager.LoadFile((folder.Path() / "vars.json").string()));
    EXPECT_FALSE(manager.LoadFile((folder.Path() / "empty.json").string()));
    EXPECT_FALSE(manager.LoadFile((folder.Path() / "missing.json").string()));
    EXPECT_EQ(manager.GetDocumentCount(), 1u);
    EXPECT_EQ(Value("GAME_NAME"), "The Castle");
    EXPECT_EQ(Value("v"), "1.0");
}

TEST(JSONManagerStartupTest, ReadsGameJsonFromTheWorkingDirectory) {
    ScratchFolder folder("startup");
    folder.Write("game.json", "{ \"GAME_TITLE\": \"Orvex\" }");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    auto manager = Orvex::CreateJSONManager([] { return std::string("en"); });
    std::filesystem::current_path(previous);
    EXPECT_EQ(manager->GetValueRef("GAME_TITLE"), "Orvex");

    // Without the file: no document, every lookup empty.
    ScratchFolder none("startup-none");
    std::filesystem::current_path(none.Path());
    auto bare = Orvex::CreateJSONManager(nullptr);
    std::filesystem::current_path(previous);
    EXPECT_EQ(bare->GetDocumentCount(), 0u);
    EXPECT_EQ(bare->GetValueRef("GAME_TITLE"), "");
}

} // namespace
