#include "core/engine/TextRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Orvex {
namespace TextRoutinesTest_ {

using Parts = std::vector<std::string>;

const std::string kAnB = "a\xC3\xB1"
                         "b"; // a, n with tilde, b: four bytes

TEST(TextRoutinesText, CaseInsensitiveEquality) {
    EXPECT_TRUE(EqualsNoCaseCStr("Hello", "hELLO"));
    EXPECT_FALSE(EqualsNoCaseCStr("Hello", "Hell"));
    EXPECT_FALSE(EqualsNoCaseCStr("\xC3\x84", "\xC3\xA4"));
    EXPECT_TRUE(EqualsNoCase(std::string("ABC"), std::string("abc")));
}

TEST(TextRoutinesText, InPlaceCaseMapping) {
    std::string s = "\xC3\x84"
                    "BC";
    ToLowerAscii(s);
    EXPECT_EQ(s, "\xC3\x84"
                 "bc");
    ToUpperAscii(s);
    EXPECT_EQ(s, "\xC3\x84"
                 "BC");
    std::string withZero("ab\0cd", 5);
    ToUpperAscii(withZero);
    EXPECT_EQ(withZero, std::string("AB\0cd", 5));
}

TEST(TextRoutinesText, NumbersAndBoolFromText) {
    EXPECT_EQ(TextToInt("  -12x"), -12);
    EXPECT_EQ(TextToInt("0x10"), 0);
    EXPECT_EQ(TextToInt(nullptr), 0);
    EXPECT_EQ(TextToFloat("2.5e1"), 25.0f);
    EXPECT_EQ(TextToFloat("nope"), 0.0f);
    for (const char* yes : {"1", "true", "T", "tx"})
        EXPECT_TRUE(ParseBoolChar(yes)) << yes;
    for (const char* no : {"0", "false", "yes", " 1", ""})
        EXPECT_FALSE(ParseBoolChar(no)) << no;
    EXPECT_FALSE(ParseBoolChar(nullptr));
}

TEST(TextRoutinesUtf8, CountingAndCutting) {
    EXPECT_EQ(Utf8Length(kAnB), 3u);
    const char* lone = "\x80";
    EXPECT_EQ(Utf8CharCount(lone, lone + 1), 1u);
    EXPECT_EQ(Utf8Length(""), 0u);
    const char cut[] = {'a', '\xE2', '\x82'}; // a three-byte sequence cut by the end
    EXPECT_EQ(Utf8CharCount(cut, cut + 3), 2u);

    EXPECT_EQ(Utf8Substr(kAnB, 1, 1), "\xC3\xB1");
    EXPECT_EQ(Utf8Substr(kAnB, 0, 3), kAnB);
    EXPECT_EQ(Utf8Substr(kAnB, 2, 1), "b");

    std::string erased = kAnB;
    EXPECT_EQ(Utf8Erase(erased, 1, 1), "ab");
    EXPECT_EQ(erased, "ab");

    std::string inserted = "ab";
    Utf8InsertCodePoint(inserted, 1, 0x20AC);
    EXPECT_EQ(inserted, "a\xE2\x82\xAC"
                        "b");
    Utf8InsertCodePoint(inserted, 0, 0x1F600);
    EXPECT_EQ(inserted, "\xF0\x9F\x98\x80"
                        "a\xE2\x82\xAC"
                        "b");
    Utf8InsertCodePoint(inserted, 4, 'z');
    EXPECT_EQ(Utf8Substr(inserted, 4, 1), "z");
}

TEST(TextRoutinesUtf8, PositionsPastTheEndAreClamped) {
    EXPECT_EQ(Utf8Substr(kAnB, 2, 10), "b");
    EXPECT_EQ(Utf8Substr(kAnB, 7, 1), "");
    std::string s = kAnB;
    Utf8Erase(s, 1, 99);
    EXPECT_EQ(s, "a");
    Utf8InsertCodePoint(s, 50, '!');
    EXPECT_EQ(s, "a!");
    // A lead byte whose sequence runs past the end.
    std::string cut = "a\xF0";
    EXPECT_EQ(Utf8Substr(cut, 1, 1), "\xF0");
    EXPECT_EQ(Utf8Substr(cut, 1, 2), "\xF0");
}

TEST(TextRoutinesText, ReplaceAll) {
    struct Case {
        std::string text, find, replacement, result;
    };
    const Case cases[] = {
        {"aaaa", "aa", "aaa", "aaaaaa"}, {"a.b.c", ".", "::", "a::b::c"}, {"abc", "x", "y", "abc"}, {"xx", "x", "", ""},
        {"abc", "", "y", "abc"},
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        ReplaceAll(s, c.find, c.replacement);
        EXPECT_EQ(s, c.result) << c.text << " / " << c.find;
    }
}

TEST(TextRoutinesText, SplitAtChar) {
    Parts out;
    SplitAtChar(out, ',', "a,b,");
    EXPECT_EQ(out, (Parts{"a", "b", ""}));
    out.clear();
    SplitAtChar(out, ',', "");
    EXPECT_TRUE(out.empty());
    SplitAtChar(out, ',', ",");
    EXPECT_EQ(out, (Parts{"", ""}));
    out = {"keep"};
    SplitAtChar(out, ',', "abc");
    EXPECT_EQ(out, (Parts{"keep", "abc"}));
    out.clear();
    SplitAtChar(out, ';', " a ;; b");
    EXPECT_EQ(out, (Parts{" a ", "", " b"}));
}

TEST(TextRoutinesFormat, BufferSizesAroundTheSharedBuffer) {
    for (size_t length : {0u, 1u, 1022u, 1023u, 1024u, 1025u, 5000u}) {
        std::string payload(length, 'q');
        std::string out = "old";
        FormatStringInto(out, "%s", payload.c_str());
        EXPECT_EQ(out, payload) << length;
        EXPECT_EQ(FormatString("%s", payload.c_str()), payload) << length;
    }
    EXPECT_EQ(FormatString("%g|%d|%s", 1234567.0, -3, "x"), "1.23457e+006|-3|x");
    EXPECT_EQ(FormatString("%5.1f", 2.25), "  2.2");
}

TEST(TextRoutinesFiles, FileTitle) {
    struct Case {
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {"gfx/fonts/title.orvexeffect", "title"}, {"a.b/c", "c"}, {"plain", "plain"},
        {"dir\\sub\\file.tar.gz", "file.tar"},    {"dir/", ""},   {".hidden", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileTitle(c.name), c.title) << c.name;
}

TEST(TextRoutinesFiles, InsertBeforeExtension) {
    EXPECT_EQ(InsertBeforeExtension("img.png", "_alpha"), "img_alpha.png");
    EXPECT_EQ(InsertBeforeExtension("img", "_alpha"), "img_alpha");
    EXPECT_EQ(InsertBeforeExtension("a.dir/img", "_x"), "a_x.dir/img");
    EXPECT_EQ(InsertBeforeExtension("a/b.c.png", "_x"), "a/b.c_x.png");
    std::string out = "stale";
    InsertBeforeExtension(out, "x.y", "1");
    EXPECT_EQ(out, "x1.y");
}

TEST(TextRoutinesBits, PopCountAndReverse) {
    EXPECT_EQ(PopCount(255), 8u);
    EXPECT_EQ(PopCount(0), 0u);
    EXPECT_EQ(PopCount(0xFFFFFFFFu), 32u);
    EXPECT_EQ(PopCount(0x80000001u), 2u);
    EXPECT_EQ(ReverseByteBits(1), 128);
    EXPECT_EQ(ReverseByteBits(176), 13);
    EXPECT_EQ(ReverseByteBits(0xFF), 0xFF);
    for (unsigned b = 0; b < 256; ++b)
        EXPECT_EQ(ReverseByteBits(ReverseByteBits(static_cast<uint8_t>(b))), b);
}

// Plain reference: the rank-th set bit from bit 31 down.
uint32_t NthSetBitReference(uint32_t v, uint32_t rank) {
    if (rank == 0)
        return 0;
    uint32_t seen = 0;
    for (int bit = 31; bit >= 0; --bit) {
        if (v & (1u << bit)) {
            if (++seen == rank)
                return static_cast<uint32_t>(31 - bit);
        }
    }
    return 31;
}

TEST(TextRoutinesBits, FindNthSetBit) {
    EXPECT_EQ(FindNthSetBit(0x80000000u, 1), 0u);
    EXPECT_EQ(FindNthSetBit(1, 1), 31u);
    EXPECT_EQ(FindNthSetBit(15, 2), 29u);
    EXPECT_EQ(FindNthSetBit(15, 5), 31u);
    EXPECT_EQ(FindNthSetBit(0, 1), 31u);
    EXPECT_EQ(FindNthSetBit(0x12345678u, 0), 0u);
    EXPECT_EQ(FindNthSetBit(0x12345678u, 255), 31u);
    const uint32_t words[] = {0xFFFFFFFFu, 0x12345678u, 0x80000001u, 0x00F00F00u, 0xDEADBEEFu, 0x00010000u};
    for (uint32_t v : words)
        for (uint32_t r = 0; r <= 40; ++r)
            EXPECT_EQ(FindNthSetBit(v, r), NthSetBitReference(v, r)) << std::hex << v << " rank " << std::dec << r;
}

TEST(TextRoutinesBits, Vec2Direction) {
    struct Case {
        float x, y;
        int32_t direction;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 0, 4},  {-0.0f, 0, 4}, {0, 2, 3},  {0.5f, -2, 2}, {3, 1, 1},
        {-3, 1, 0}, {1, 1, 4},     {-2, 2, 4}, {nan, 1, 4},   {1, nan, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vec2Direction(vec2{c.x, c.y}), c.direction) << c.x << "," << c.y;
}

} // namespace TextRoutinesTest_
} // namespace Orvex
