#include "core/engine/LocaleSystem.h"

#include "core/engine/LocaleEditor.h"
#include "core/rtti/Log.h"

#include "core/engine/LocaleTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Orvex {
namespace {

using LocaleTestSupport::CMemoryLocaleServices;
using LocaleTestSupport::MakeJSON;
using LocaleTestSupport::Sheet;

class LocaleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        services = std::make_shared<CMemoryLocaleServices>();
        system = CLocaleSystem::Create(services);
        ASSERT_TRUE(system);
    }

    void SetTexts(const LocaleTextMap& texts) { system->GetEditor()->ReplaceTexts(texts); }

    std::string Text(const char* key) { return system->TranslateText(key); }

    std::shared_ptr<CMemoryLocaleServices> services;
    std::shared_ptr<CLocaleSystem> system;
};

TEST_F(LocaleSystemTest, MissingKeysTranslateToThemselves) {
    SetTexts({{"GAME_TITLE", "The Castle"}});
    std::string out = "old";
    EXPECT_TRUE(system->Translate("GAME_TITLE", out));
    EXPECT_EQ(out, "The Castle");
    EXPECT_FALSE(system->Translate("game_title", out)); // keys are case-sensitive
    EXPECT_EQ(out, "game_title");
    EXPECT_FALSE(system->Translate(nullptr, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(system->HasText("GAME_TITLE"));
    EXPECT_FALSE(system->HasText("MISSING"));
}

// A text the dictionaries lack shows its key on screen: the log names each
// such key once, however often it is asked for.
TEST_F(LocaleSystemTest, EachMissingKeyIsLoggedOnce) {
    SetTexts({{"GAME_TITLE", "The Castle"}, {"GREETING", "Hello $(NAME)"}});
    ScopedLogCapture log;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Text("DEMO_HARBOUR"), "DEMO_HARBOUR");
        EXPECT_EQ(Text("GAME_TITLE"), "The Castle");
        EXPECT_EQ(Text("DEMO_LIGHTHOUSE"), "DEMO_LIGHTHOUSE");
        EXPECT_EQ(Text(""), "");
    }
    EXPECT_EQ(log.Count(), 2);
    EXPECT_NE(log.Text().find("DEMO_HARBOUR"), std::string::npos);
    EXPECT_NE(log.Text().find("DEMO_LIGHTHOUSE"), std::string::npos);
}

TEST_F(LocaleSystemTest, ReferencesAreReplacedByTheirTextsOrLeftAsWritten) {
    services->json = MakeJSON(R"j({ "Score": "42", "Inner": "$(NAME)" })j");
    SetTexts({
        {"NAME", "Bob"},
        {"HELLO", "Hello $(NAME)!"},
        {"TWICE", "$(NAME) and $(NAME)"},
        {"MISSING", "Hello $(NOBODY)!"},
        {"OPEN", "Hello $(NAME"},
        {"NESTED", "$(A$(NAME))"},
        {"SCORE", "Score: $(json:Score)"},
        {"NO_VAR", "Score: $(json:Lives)"},
        {"JSON_FIRST", "$(json:Inner)"},
        {"SPACED", "$( NAME )"},
        {"CHAIN", "[$(HELLO)]"},
    });
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"HELLO", "Hello Bob!"},         {"TWICE", "Bob and Bob"},
        {"MISSING", "Hello $(NOBODY)!"}, {"OPEN", "Hello $(NAME"},
        {"NESTED", "$(A$(NAME))"}, // one reference, "$(A$(NAME)", to a missing key
        {"SCORE", "Score: 42"},          {"NO_VAR", "Score: $(json:Lives)"},
        {"JSON_FIRST", "$(NAME)"}, // references inside an inserted value stay
        {"SPACED", "$( NAME )"},   // keys are not trimmed
        {"CHAIN", "[Hello Bob!]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.key), c.text) << c.key;

    // A text that is not in the table resolves the same way.
    EXPECT_EQ(system->ExpandText("$(NAME) scored $(json:Score)"), "Bob scored 42");
    EXPECT_EQ(system->ExpandText("no references"), "no references");
    EXPECT_FALSE(system->HasText("$(NAME) scored $(json:Score)"));

    // Without variables, JSON references stay.
    services->json.reset();
    EXPECT_EQ(system->ExpandText("$(json:Score)"), "$(json:Score)");
}

TEST_F(LocaleSystemTest, CyclesEnd) {
    SetTexts({{"A", "x$(B)"}, {"B", "y$(A)"}, {"SELF", "me$(SELF)"}});
    // Expanding B inserts A as it stands while A is being expanded (x$(B));
    // B's value yx$(B) holds $(B) itself, so A keeps its reference.
    EXPECT_EQ(Text("A"), "x$(B)");
    EXPECT_EQ(Text("B"), "yx$(B)");
    EXPECT_EQ(Text("SELF"), "me$(SELF)");
}

TEST_F(LocaleSystemTest, ResolvedTextsAreKeptUntilTheirEntryIsReplaced) {
    SetTexts({{"NAME", "Bob"}, {"HELLO", "Hello $(NAME)!"}});
    EXPECT_EQ(Text("HELLO"), "Hello Bob!");
    system->SetEntryText("NAME", "Ann");
    EXPECT_EQ(Text("NAME"), "Ann");
    EXPECT_EQ(Text("HELLO"), "Hello Bob!"); // resolved earlier, not refreshed
    system->SetEntryText("HELLO", "Hi $(NAME)");
    EXPECT_EQ(Text("HELLO"), "Hi Ann");
}

TEST_F(LocaleSystemTest, HostileTextsAreBounded) {
    // A chain of texts each inserting the next stops at the nesting bound.
    LocaleTextMap chain;
    const int length = 500;
    for (int i = 0; i < length; ++i)
        chain["K" + std::to_string(i)] = i + 1 < length ? "<$(K" + std::to_string(i + 1) + ")" : std::string("end");
    SetTexts(chain);
    {
        ScopedLogCapture log;
        const std::string first = Text("K0");
        EXPECT_GE(log.Count(), 1);
        EXPECT_NE(first.find("$(K"), std::string::npos);
        EXPECT_EQ(first.find("end"), std::string::npos);
    }
    EXPECT_EQ(Text("K499"), "end");
    EXPECT_EQ(Text("K450"), std::string(49, '<') + "end");

    // Texts that double at every level are cut off at the size bound.
    LocaleTextMap doubling;
    for (int i = 0; i < 40; ++i)
        doubling["D" + std::to_string(i)] = "$(D" + std::to_string(i + 1) + ")$(D" + std::to_string(i + 1) + ")";
    doubling["D40"] = "ab";
    SetTexts(doubling);
    ScopedLogCapture log;
    const std::string big = Text("D0");
    EXPECT_LE(big.size(), CLocaleSystem::kMaxTextSize);
    EXPECT_GE(log.Count(), 1);
}

TEST_F(LocaleSystemTest, DictionariesLoadInOrderAndLaterFilesWin) {
    services->files["text.xml"] = Sheet({{"TITLE", "Castle"}, {"DUP", "first"}, {"DUP", "second"}, {"ONLY_A", "a"}});
    services->files["extra.xml"] = Sheet({{"TITLE", "Fortress"}, {"ONLY_B", "b"}}, "ss:Worksheet");
    services->files["broken.xml"] = "<Workbook><Worksheet><Table><Row><Cell><Data>X</Data></Cell>";
    services->dictionaries = "text.xml; missing.xml ;broken.xml;;extra.xml";

    system->LoadDictionaries(""); // the device's list
    EXPECT_EQ(Text("TITLE"), "Fortress");
    EXPECT_EQ(Text("DUP"), "first");
    EXPECT_EQ(Text("ONLY_A"), "a");
    EXPECT_EQ(Text("ONLY_B"), "b");
    EXPECT_FALSE(system->HasText("X")); // the broken file adds nothing
    EXPECT_EQ(system->GetTextCount(), 4u);
    EXPECT_EQ(system->GetEditor()->GetDictionaryName(), "text.xml");

    system->LoadDictionaries("extra.xml"); // replaces the table
    EXPECT_EQ(system->GetTextCount(), 2u);
    EXPECT_FALSE(system->HasText("ONLY_A"));
    EXPECT_EQ(system->GetEditor()->GetDictionaryName(), "text.xml"); // the first one loaded, ever

    services->dictionaries.clear();
    system->LoadDictionaries("");
    EXPECT_EQ(system->GetTextCount(), 0u);
}

TEST_F(LocaleSystemTest, StartupLoadsTheDevicesDictionaries) {
    services->files["text.xml"] = Sheet({{"TITLE", "Castle"}});
    services->dictionaries = "text.xml";
    std::shared_ptr<CLocaleSystem> started = CreateLocaleSystem(services);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->TranslateText("TITLE"), "Castle");
    EXPECT_EQ(started->GetEditor()->GetDictionaryName(), "text.xml");
    EXPECT_FALSE(started->GetStoredFlag());
    started->SetStoredFlag(7);
    EXPECT_TRUE(started->GetStoredFlag());

    // Without any services there is simply nothing to load.
    std::shared_ptr<CLocaleSystem> bare = CreateLocaleSystem(nullptr);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetTextCount(), 0u);
    EXPECT_EQ(bare->ExpandText("$(json:X)"), "$(json:X)");
}

TEST_F(LocaleSystemTest, UsedCharactersFollowTheResolvedTextsAndAreRebuiltOnlyAfterChanges) {
    SetTexts({{"A", "ab$(B)"}, {"B", "\xC3\xA9\xE2\x98\xBA"}}); // é ☺
    std::set<uint32_t> used;
    system->GetUsedCharacters(used);
    EXPECT_EQ(used, (std::set<uint32_t>{'a', 'b', 0xE9, 0x263A})); // '$', '(', ')' and 'B' never show

    system->ClearTexts(); // not a change of texts: the set stays
    system->GetUsedCharacters(used);
    EXPECT_EQ(used.size(), 4u);
    system->LoadDictionaries("nothing.xml");
    system->GetUsedCharacters(used);
    EXPECT_EQ(used.size(), 4u);

    system->SetEntryText("C", "z");
    system->GetUsedCharacters(used);
    EXPECT_EQ(used, (std::set<uint32_t>{'z'}));
}

} // namespace
} // namespace Orvex
