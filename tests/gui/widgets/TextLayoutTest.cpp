#include "LabelTestSupport.h"

#include "core/engine/XmlNode.h"
#include "core/rtti/StringUtils.h"

#include <linebreak.h>

#include <algorithm>
#include <random>

namespace LabelTest {

using TextLayout = LabelFixture;

// The width a case wraps in: the measured width of a text in "Default".
struct SWrapCase {
    const char* name;
    std::string text;
    std::string widthOf;
    Lines expected;
};

TEST_F(TextLayout, WrapsAtTheLastOpportunityThatFits) {
    const std::vector<SWrapCase> cases = {
        {"break after the space that fits", "Hello world", "Hello w", {"Hello ", "world"}},
        {"a long word overflows alone", "Extraordinarily", "Ext", {"Extraordinarily"}},
        {"the break follows the long word's space", "Extraordinarily long", "Ext", {"Extraordinarily ", "long"}},
        {"the last character is never measured", "ab cd", "ab c", {"ab cd"}},
        {"hard breaks end lines", "A\nB", "A long line of text", {"A", "B"}},
        {"a trailing line feed gives an empty line", "A\n", "A long line of text", {"A", ""}},
        {"blank lines stay", "A\n\nB", "A long line of text", {"A", "", "B"}},
        {"a carriage return stays", "A\r\nB", "A long line of text", {"A\r", "B"}},
        {"no text, no lines", "", "A", {}},
        {"the break character counts in its line", "one two three", "one two", {"one ", "two ", "three"}},
        {"several wraps", "one two three", "one two ", {"one two ", "three"}},
        // Every character after which a break is a must, in a text that
        // would fit whole.
        {"a line tabulation ends a line", "A\vB", "A long line of text", {"A\v", "B"}},
        {"a form feed ends a line", "A\fB", "A long line of text", {"A\f", "B"}},
        {"a lone carriage return ends a line", "A\rB", "A long line of text", {"A\r", "B"}},
        {"next line ends a line",
         "A\xC2\x85"
         "B",
         "A long line of text",
         {"A\xC2\x85", "B"}},
        {"a line separator ends a line",
         "A\xE2\x80\xA8"
         "B",
         "A long line of text",
         {"A\xE2\x80\xA8", "B"}},
        {"a paragraph separator ends a line",
         "A\xE2\x80\xA9"
         "B",
         "A long line of text",
         {"A\xE2\x80\xA9", "B"}},
        {"a text that fits is one line", "one two three", "one two three", {"one two three"}},
    };
    for (const SWrapCase& c : cases) {
        Lines lines{"stale"};
        WrapTextToLines(c.text, Width(c.widthOf), font.get(), lines);
        EXPECT_EQ(lines, c.expected) << c.name;
    }
    Lines lines{"stale"};
    WrapTextToLines("Hello world", 1000.0f, nullptr, lines);
    EXPECT_TRUE(lines.empty()) << "no font, no lines";
}

TEST_F(TextLayout, HardLinesDropOneLineFeedAndGiveNoTrailingEmptyLine) {
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"A\nB\n", {"A", "B"}}, {"A\n\nB", {"A", "", "B"}}, {"one", {"one"}}, {"", {}},
        {"\n", {""}},           {"x\r\ny", {"x\r", "y"}},
    };
    for (const auto& [text, expected] : cases) {
        Lines lines{"stale"};
        SplitHardLines(text, lines);
        EXPECT_EQ(lines, expected) << text;
    }
}

TEST_F(TextLayout, EscapedLineBreaksBecomeLineFeeds) {
    EXPECT_EQ(ExpandLineBreakEscapes("A\\nB"), "A\nB");
    EXPECT_EQ(ExpandLineBreakEscapes("\\\\n"), "\\\n");
    EXPECT_EQ(ExpandLineBreakEscapes("end\\"), "end\\");
    EXPECT_EQ(ExpandLineBreakEscapes("\\n\\n"), "\n\n");
}

TEST_F(TextLayout, WholePixelsRoundHalfUpAndStayInRange) {
    EXPECT_EQ(WholePixels(2.5f), 3);
    EXPECT_EQ(WholePixels(2.49f), 2);
    EXPECT_EQ(WholePixels(-0.7f), 0); // -0.2 truncates toward zero
    EXPECT_EQ(WholePixels(-1.7f), -1);
    EXPECT_EQ(WholePixels(1e20f), INT32_MAX);
    EXPECT_EQ(WholePixels(-1e20f), INT32_MIN);
    EXPECT_EQ(WholePixels(std::numeric_limits<float>::quiet_NaN()), 0);
}

// Each character a line of its own would fit: wrapping still keeps two
// characters together, and the full stop never starts a line.
TEST_F(TextLayout, JapaneseBreaksBetweenIdeographsNeverLeavingOneAlone) {
    SetLanguage("ja");
    const std::string text = "これは日本語のテキストです。ちょっと長い文章を書きます。";
    ASSERT_GT(Width("日"), 0.0f);
    for (const char* widthOf : {"日", "日本語", "日本語のテキ"}) {
        Lines lines;
        WrapTextToLines(text, Width(widthOf), font.get(), lines);
        ASSERT_GT(lines.size(), 1u) << widthOf;
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
            EXPECT_GE(CGfxFont::CountCharacters(line), 2u) << widthOf << ": " << line;
            EXPECT_NE(line.rfind("。", 0), 0u) << "a full stop starts a line: " << line;
        }
        EXPECT_EQ(joined, text) << widthOf;
    }
}

TEST_F(TextLayout, TheLanguageCodeChoosesTheBreakRules) {
    // The section sign is ambiguous in width: an ideograph in Chinese,
    // Japanese and Korean texts (a break may come before it), a letter
    // elsewhere (no break inside "aa\u00a7b").
    const std::string text = "aa\xC2\xA7"
                             "b";
    const std::vector<std::pair<std::string, char>> cases = {
        {"zh", LINEBREAK_STATUS_ALLOW}, {"zh_TW", LINEBREAK_STATUS_ALLOW}, {"ja", LINEBREAK_STATUS_ALLOW},
        {"ko", LINEBREAK_STATUS_ALLOW}, {"en", LINEBREAK_STATUS_NONE},     {"", LINEBREAK_STATUS_NONE},
        {"de", LINEBREAK_STATUS_NONE},
    };
    for (const auto& [language, afterA] : cases) {
        std::vector<char> statuses;
        ComputeLineBreaks(text, language, statuses);
        ASSERT_EQ(statuses.size(), text.size());
        EXPECT_EQ(statuses[1], afterA) << language;
        // The section sign's status sits at its last byte.
        EXPECT_EQ(statuses[2], LINEBREAK_STATUS_INSIDE) << language;
        EXPECT_EQ(statuses.back(), LINEBREAK_STATUS_MUST) << language;
    }

    // The label's wrap takes the engine root's language.
    SetLanguage("ja");
    Lines lines;
    WrapTextToLines(text, Width("aa"), font.get(), lines);
    EXPECT_EQ(lines, (Lines{"aa", "\xC2\xA7"
                                  "b"}));
    SetLanguage("en");
    WrapTextToLines(text, Width("aa"), font.get(), lines);
    EXPECT_EQ(lines, Lines{text});
}

// Text that is not UTF-8 reaches the line breaker and the glyphs with each
// ill-formed part replaced by U+FFFD, in every language's rules, and every
// other byte lands in exactly one line.
TEST_F(TextLayout, IllFormedTextIsLaidOutWithReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a lead byte, a byte that cannot follow it, a stray continuation", "a\xEF\xFF\xBF", "a" + r + r + r},
        {"cut sequences, a stray continuation and a zero", std::string("ab \xE3\x81 cd \x80 e") + '\0' + "f \xF0",
         "ab " + r + " cd " + r + " e" + std::string(1, '\0') + "f " + r},
        {"a surrogate before a line feed", "x\xED\xA0\x80\ny", "x" + r + r + r + "\ny"},
        {"an overlong form in Japanese text", "日本\xC0\xAF語", "日本" + r + r + "語"},
        {"U+FFFF, the breaker's end of text, after a cut sequence", "\xEF\x8E\xEF\xBF\xBF", r + r},
    };
    std::string withoutFeeds;
    for (const char* language : {"en", "ja"}) {
        SetLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            withoutFeeds = c.shown;
            withoutFeeds.erase(std::remove(withoutFeeds.begin(), withoutFeeds.end(), '\n'), withoutFeeds.end());
            for (float width : {0.0f, 5.0f, 1000.0f}) {
                Lines lines;
                WrapTextToLines(c.text, width, font.get(), lines);
                std::string joined;
                for (const std::string& line : lines) {
                    EXPECT_TRUE(IsValidUtf8(line.data(), line.size())) << line;
                    joined += line;
                }
                EXPECT_EQ(joined, withoutFeeds) << width;
            }
            Lines pieces;
            SplitHardLines(c.text, pieces);
            std::string joined;
            for (const std::string& piece : pieces)
                joined += piece;
            EXPECT_EQ(joined, withoutFeeds);
            // The statuses still fit the text as given: one per byte, the
            // end a must-break.
            std::vector<char> statuses;
            ComputeLineBreaks(c.text, language, statuses);
            ASSERT_EQ(statuses.size(), c.text.size());
            EXPECT_EQ(statuses.back(), LINEBREAK_STATUS_MUST);
        }
    }
}

// Flags are pairs of regional indicators, which the line breaker cannot
// class: texts holding them, also beside letters, single or ill-formed
// parts, lay out whole in every language, and a flag's two halves never
// land on different lines.
TEST_F(TextLayout, FlagsLayOutAndStayWhole) {
    const std::string fr = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
    const std::string de = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    const std::string lone = "\xF0\x9F\x87\xA6";
    const std::string texts[] = {
        fr,
        "Go " + fr + " " + de + " now",
        "a" + lone + "b",
        lone + ",",
        fr + de + "x",
        "bad \xE3\x81 " + fr,
        "line\n" + de,
    };
    for (const char* language : {"en", "ja"}) {
        SetLanguage(language);
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(language) + ": " + text);
            std::vector<char> statuses;
            ComputeLineBreaks(text, language, statuses);
            ASSERT_EQ(statuses.size(), text.size());
            EXPECT_EQ(statuses.back(), LINEBREAK_STATUS_MUST);
            for (float width : {0.0f, 5.0f, 1000.0f}) {
                Lines lines;
                WrapTextToLines(text, width, font.get(), lines);
                std::string joined;
                for (const std::string& line : lines)
                    joined += line;
                std::string expected = text;
                expected.erase(std::remove(expected.begin(), expected.end(), '\n'), expected.end());
                if (text.find("\xE3\x81 ") != std::string::npos)
                    expected.replace(expected.find("\xE3\x81 "), 3, "\xEF\xBF\xBD ");
                EXPECT_EQ(joined, expected) << width;
            }
        }
    }
    // At no width does a line end between the halves of a flag.
    Lines lines;
    WrapTextToLines(fr + de, 0.0f, font.get(), lines);
    for (const std::string& line : lines)
        EXPECT_EQ(line.size() % 8, 0u) << line;
}

// Captions that are not UTF-8, from a document, a binary form, a dictionary
// and code, load and lay out as U+FFFD.
TEST_F(TextLayout, LabelsShowIllFormedCaptionsAsReplacementCharacters) {
    const std::string bad = "a\xEF\xFF\xBF";
    const Lines shown{"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"};
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        SetLanguage(language);
        locale->SetEntryText("BAD_ENTRY", bad);
        auto fromCode = Add(bad, 300.0f, 100.0f);
        auto fromDocument = Add("@@CAPTION@@", 300.0f, 100.0f);
        auto fromDictionary = Add("", 300.0f, 100.0f);
        fromDictionary->SetCaption("BAD_ENTRY");
        fromCode->UpdateLayout();
        fromDictionary->UpdateLayout();
        EXPECT_EQ(TextsOf(*fromCode), shown);
        EXPECT_EQ(TextsOf(*fromDictionary), shown);

        // The caption's bytes stored as they are, in both forms.
        ReloadHierarchy();
        auto loaded = std::dynamic_pointer_cast<CLabel>(hierarchy->GetRoot()->FindChild(fromCode->GetName()));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(TextsOf(*loaded), shown);

        std::vector<uint8_t> bytes;
        hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        std::string document(bytes.begin(), bytes.end());
        const size_t at = document.find("@@CAPTION@@");
        ASSERT_NE(at, std::string::npos);
        document.replace(at, 11, bad);
        hierarchy->Unload();
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        hierarchy->LoadDocumentNode(ParseXML(std::string(document)), true);
        loaded = std::dynamic_pointer_cast<CLabel>(hierarchy->GetRoot()->FindChild(fromDocument->GetName()));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(TextsOf(*loaded), shown);
        auto loadedEntry =
            std::dynamic_pointer_cast<CLabel>(hierarchy->GetRoot()->FindChild(fromDictionary->GetName()));
        ASSERT_NE(loadedEntry, nullptr);
        EXPECT_EQ(TextsOf(*loadedEntry), shown);
    }
}

// Plain ASCII texts get, in every language, the statuses the line breaker
// itself gives them: each such character alone and beside each other one,
// after each kind of character, every short text of one character of each
// kind, and long random texts of them alone and mixed with characters of
// other kinds.
TEST(TextLayoutBreaks, PlainTextsBreakAsTheLineBreakerSays) {
    const std::string plain = "abcxyzABCXYZ#&*<=>@^_`~0123456789 .,:;!?'\"\n\r";
    const std::string others = "-/()[]{}|$%+\\\t\v\f\x01\x7F";
    const std::string kinds = "a1 .!'\n\r";
    const auto breakerSays = [](const std::string& text, const std::string& language) {
        std::vector<char> statuses(text.size(), LINEBREAK_STATUS_NONE);
        set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(),
                            language.empty() ? nullptr : language.c_str(), statuses.data());
        return statuses;
    };
    int failures = 0;
    const auto check = [&](const std::string& text, const std::string& language) {
        std::vector<char> statuses{LINEBREAK_STATUS_ALLOW};
        ComputeLineBreaks(text, language, statuses);
        if (statuses != breakerSays(text, language) && ++failures < 20)
            ADD_FAILURE() << language << ": \"" << text << "\"";
    };
    std::vector<char> first;
    ComputeLineBreaks("\xC3\xA9", "", first); // sets the breaker up
    std::mt19937 random(7);
    for (const std::string language : {"", "en", "ja", "zh_TW", "ko"}) {
        for (const char* before : {"", "a", "1", " ", "a ", ".", "!", "'", "\n", "\r", "\n "}) {
            for (char x : plain + others) {
                for (char y : plain + others)
                    check(before + std::string{x, y}, language);
                check(before + std::string{x}, language);
            }
        }
        const size_t longest = language.empty() || language == "ja" ? 6 : 4;
        std::string text;
        for (size_t length = 1; length <= longest; ++length) {
            std::vector<size_t> digits(length, 0);
            for (;;) {
                text.clear();
                for (size_t d : digits)
                    text.push_back(kinds[d]);
                check(text, language);
                size_t at = 0;
                while (at < length && ++digits[at] == kinds.size())
                    digits[at++] = 0;
                if (at == length)
                    break;
            }
        }
        // Long texts of the plain characters alone take the table all the
        // way; mixed with the others they mostly go to the breaker.
        const std::string mixed = plain + plain + others;
        for (const std::string* from : {&plain, &mixed}) {
            for (int i = 0; i < 3000; ++i) {
                text.resize(1 + random() % 40);
                for (char& c : text)
                    c = (*from)[random() % from->size()];
                check(text, language);
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

} // namespace LabelTest
