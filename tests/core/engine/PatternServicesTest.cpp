#include "core/engine/PatternServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PS = Orvex::PatternServices;

namespace {

using Strings = std::vector<std::string>;

// The patterns the engine's own callers pass.
const char* const kWordPattern = "[.A-Za-z0-9_-]+\\b";
const char* const kPngFileName = "[^\\\\/:*?\"<>|]+[.]png";

TEST(PatternServicesTest, HitMapNameFromImageName) {
    EXPECT_EQ(PS::ReplacePattern("[.]PNG", "button.PNG", "_hitmap.bmp"), "button_hitmap.bmp");
    // Case-sensitive: a small-letter extension stays as it is.
    EXPECT_EQ(PS::ReplacePattern("[.]PNG", "button.png", "_hitmap.bmp"), "button.png");
}

TEST(PatternServicesTest, WholeTextMatch) {
    struct Case {
        const char* pattern;
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"[.]png", "a.png", false}, // a match that does not cover the whole text
        {"a[.]png", "a.png", true},
        {"a[.]png", "a.png ", false},
        {"a[.]png", "xa.png", false},
        {"[.]png", "aXpng", false},                   // "[.]" is a literal dot, not any character
        {kPngFileName, "textures/button.png", false}, // "/" cannot occur in the name
        {kPngFileName, "button_01.png", true},
        {kPngFileName, "button.PNG", false},
        {"a|ab", "ab", true}, // the whole text may match through a later alternative
        {"", "", true},
        {"x*", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PS::MatchesPattern(c.pattern, c.text), c.expected) << c.pattern << " on " << c.text;
}

TEST(PatternServicesTest, AllMatchesLeftToRight) {
    EXPECT_EQ(PS::FindAllMatches(kWordPattern, "cd objects"), (Strings{"cd", "objects"}));
    EXPECT_EQ(PS::FindAllMatches(kWordPattern, "  play  music.main_theme -loop "),
              (Strings{"play", "music.main_theme", "-loop"}));
    EXPECT_EQ(PS::FindAllMatches("[a-z]+[.]curves", "engine.curves\nui.curves\nnotes.txt\nfx.curves"),
              (Strings{"engine.curves", "ui.curves", "fx.curves"}));
    // Matches never overlap: the search goes on where the last match ended.
    EXPECT_EQ(PS::FindAllMatches("aa", "aaaaa"), (Strings{"aa", "aa"}));
    EXPECT_TRUE(PS::FindAllMatches("z", "abc").empty());
    EXPECT_TRUE(PS::FindAllMatches("z", "").empty());
}

TEST(PatternServicesTest, EmptyMatchesDoNotStallTheSearch) {
    // An empty match is kept once, then the search moves on.
    EXPECT_EQ(PS::FindAllMatches("x*", "axb"), (Strings{"", "x", "", ""}));
    EXPECT_EQ(PS::ReplacePattern("x*", "axb", "-"), "-a--b-");
    EXPECT_EQ(PS::ReplacePattern("\\b", "ab cd", "|"), "|ab| |cd|");
}

TEST(PatternServicesTest, ReplacementSubstitutions) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"b+", "abbc", "[$$]", "a[$]c"},
        {"b+", "abbc", "[$&]", "a[bb]c"},
        {"b+", "abbc", "[$`]", "a[a]c"},
        {"b+", "abbc", "[$']", "a[c]c"},
        {"b+", "abbc", "[$_]", "a[abbc]c"},
        {"(a)(b)?(c)", "ac", "[$+]", "[c]"},
        {"(a)(c)?", "a", "[$+]", "[]"}, // the last group took no part
        {"b", "abc", "[$+]", "a[]c"},   // no group at all
        {"(\\w+)@(\\w+)", "me@host", "$2 at $1", "host at me"},
        {"(a)", "a", "$12", "a2"},  // one digit only
        {"(a)", "a", "[$7]", "[]"}, // no such group
        {"(?<word>\\w+)", "hi", "<${word}>", "<hi>"},
        {"(x)(y)", "xy", "${2}${1}", "yx"},
        {"(x)", "x", "${nothing}", ""},
        {"x", "x", "${}", ""},
        {"x", "x", "${open", "${open"}, // no closing brace: copied
        {"x", "x", "${a\n}", "${a\n}"}, // a line break ends the name
        {"x", "x", "$ $x $", "$ $x $"}, // any other "$" is plain text
        {"x", "x", "$", "$"},
        {"(x)", "axbxc", "<$1|$`|$'>", "a<x|a|bxc>b<x|axb|c>c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PS::ReplacePattern(c.pattern, c.text, c.replacement), c.expected)
            << c.pattern << " / " << c.replacement;
}

TEST(PatternServicesTest, ReplacesEveryMatchAndCopiesTheRest) {
    EXPECT_EQ(PS::ReplacePattern("o", "foo boo", "0"), "f00 b00");
    EXPECT_EQ(PS::ReplacePattern("q", "foo", "0"), "foo");
    EXPECT_EQ(PS::ReplacePattern("o", "", "0"), "");
    // A replacement holding the pattern is not searched again.
    EXPECT_EQ(PS::ReplacePattern("a", "aa", "aa"), "aaaa");
}

TEST(PatternServicesTest, BadPatternMatchesNothing) {
    EXPECT_FALSE(PS::MatchesPattern("[a-", "a"));
    EXPECT_TRUE(PS::FindAllMatches("(", "(((").empty());
    EXPECT_EQ(PS::ReplacePattern("*", "text", "x"), "text");
}

TEST(PatternServicesTest, RunawayBacktrackingFailsCleanly) {
    // Exponential backtracking hits the library's limit: a log line, and the
    // search ends as if nothing (more) matched.
    const std::string text = std::string(26, 'a') + "!";
    const char* const pattern = "(\\w+\\s?)*$";
    EXPECT_FALSE(PS::MatchesPattern(pattern, text));
    EXPECT_TRUE(PS::FindAllMatches(pattern, text).empty());
    EXPECT_EQ(PS::ReplacePattern(pattern, text, "x"), text);
}

TEST(PatternServicesTest, BytesBeyondAsciiAndZeroBytes) {
    // UTF-8 texts pass through byte for byte.
    EXPECT_EQ(PS::ReplacePattern("[.]PNG", "kn\xC3\xB6pfe.PNG", "_hitmap.bmp"), "kn\xC3\xB6pfe_hitmap.bmp");
    const std::string withZero("a\0b", 3);
    EXPECT_TRUE(PS::MatchesPattern("a.b", withZero));
    EXPECT_EQ(PS::FindAllMatches("b", withZero), (Strings{"b"}));
}

} // namespace
