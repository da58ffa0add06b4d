/*
 * Pins down the exact results of the string helpers: hashing, number parsing, UTF-8 and 16-bit
 * text conversion, trimming, splitting, formatting and the repair of ill-formed text. Many tests
 * run a table of inputs through one function and compare the results with literal values, so a
 * changed edge case shows up as a single failing row. The parser tables load the output variable
 * with a marker first, which proves that a failed parse leaves it alone. The final test swaps the
 * log sink for its own and has to put the former one back.
 */
#include "core/rtti/StringUtils.h"

#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <string>
#include <thread>
#include <vector>

namespace Orvex {
namespace StringUtilsTest_ {

using Pieces = std::vector<std::string>;

// Packs its arguments into a va_list, the form FormatShortStringV takes, and writes into the
// caller's string, so that a test can see old contents being replaced.
void FormatInto(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatShortStringV(out, format, args);
    va_end(args);
}

TEST(StringUtilsHash, KnownValues) {
    EXPECT_EQ(HashString("", true), 0x3F857D4Au);
    EXPECT_EQ(HashString("", false), 0x3F857D4Au);
    EXPECT_EQ(HashString("abc", true), 0x9D3D521Fu);
    EXPECT_EQ(HashString("a", true), 0xF02F7859u);
    EXPECT_EQ(HashString("A", true), 0xF02F7879u);
    // With false, letters are folded to upper case before hashing: "a" then gives 0xF02F7879, the
    // value of "A", and not 0xF02F7859.
    EXPECT_EQ(HashString("a", false), HashString("A", true));
    EXPECT_EQ(HashString("Board Width", false), HashString("BOARD WIDTH", true));
    EXPECT_NE(HashString("Board Width", true), HashString("board width", true));
    EXPECT_EQ(HashString(std::string("abc"), true), 0x9D3D521Fu);
    // Bytes from 0x80 up are hashed as unsigned values and never folded.
    EXPECT_EQ(HashString("\xC3\xA4", false), HashString("\xC3\xA4", true));
}

TEST(StringUtilsHash, CompareNoCaseFoldsOnlyAsciiLetters) {
    EXPECT_EQ(CompareNoCase("Hello", "hELLO"), 0);
    EXPECT_LT(CompareNoCase("abc", "abd"), 0);
    EXPECT_GT(CompareNoCase("abc", "ab"), 0);
    // The result is the difference of the first unequal bytes. "ab" ends first, so its terminating
    // zero meets 'c': 0 - 99 = -99.
    EXPECT_EQ(CompareNoCase("ab", "abc"), -'c');
    // 0xC4 is compared as 196, not folded onto 0xE4.
    EXPECT_EQ(CompareNoCase("\xC4", "\xE4"), 0xC4 - 0xE4);
    EXPECT_GT(CompareNoCase("\xC4", "a"), 0);
    // '[' (0x5B) against 'A' folded to 'a' (0x61).
    EXPECT_EQ(CompareNoCase("[", "A"), 0x5B - 0x61);
}

// The length is kept apart from the text, so a row can end the input early or claim more than the
// text holds. For rows with ok false, value merely picks the marker.
struct BoolCase {
    const char* text;
    size_t length;
    bool ok;
    bool value;
};

// A non-empty prefix of "true" or "false" in either case is accepted, as are the single digits 1
// and 0. "truth" with length 3 is read as "tru" and passes, "truex" runs past the word and fails,
// and "true" with length 10 ends at its terminating zero.
TEST(StringUtilsParse, ParseBoolMatchesWordPrefixes) {
    const BoolCase cases[] = {
        {"TRUE", 4, true, true},  {"true", 4, true, true},   {"t", 1, true, true},     {"TR", 2, true, true},
        {"1", 1, true, true},     {"false", 5, true, false}, {"fa", 2, true, false},   {"F", 1, true, false},
        {"0", 1, true, false},    {"10", 2, false, false},   {"yes", 3, false, false}, {"truex", 5, false, false},
        {"true", 10, true, true}, {"01", 2, false, false},   {"truth", 3, true, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected value makes a success that writes nothing
        // fail as well.
        bool out = !c.value;
        bool untouched = out;
        EXPECT_EQ(ParseBool(c.text, c.length, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : untouched) << c.text;
    }
}

TEST(StringUtilsParse, ParseBoolReadsOnlyTheGivenLength) {
    // The array has no terminating zero, so the length alone can stop the parser; one more byte
    // read would lie outside the array.
    const char notTerminated[4] = {'t', 'r', 'u', 'e'};
    bool out = false;
    EXPECT_TRUE(ParseBool(notTerminated, 4, out));
    EXPECT_TRUE(out);
}

struct IntCase {
    const char* text;
    size_t length;
    bool ok;
    int32_t value;
};

// A leading 0x selects hexadecimal, where surplus high bits drop out: 0x100000000 gives 0 and
// 0xFFFFFFFF gives -1. Decimal text outside the int32 range is refused instead. Reading stops at
// the first character that does not fit, so "12abc" is 12, "-0x10" is read as decimal up to the x
// and gives 0, and "abc" succeeds with 0.
TEST(StringUtilsParse, ParseIntHexThenDecimal) {
    // clang-format off
    const IntCase cases[] = {
        {"0x1f", 4, true, 31},
        {"0X1F", 4, true, 31},
        {"0x", 2, true, 0},
        {"0xZZ", 4, true, 0},
        {"12abc", 5, true, 12},
        {"-0x10", 5, true, 0},
        {" 42", 3, true, 42},
        {"-17", 3, true, -17},
        {"2147483647", 10, true, 2147483647},
        {"-2147483648", 11, true, INT32_MIN},
        {"2147483648", 10, false, 0},
        {"-2147483649", 11, false, 0},
        {"0xFFFFFFFF", 10, true, -1},
        {"0x100000000", 11, true, 0},
        {"abc", 3, true, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // 777 is not the expected value of a row, so finding it afterwards means that nothing was
        // written.
        int32_t out = 777;
        EXPECT_EQ(ParseInt(c.text, c.length, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 777) << c.text;
    }
    int32_t out = 0;
    EXPECT_TRUE(ParseInt(std::string("0x7fffffff"), out));
    EXPECT_EQ(out, INT32_MAX);
}

// Stricter than ParseInt: at least one digit must follow the prefix, and a single foreign
// character refuses the whole text. requireZero chooses between the forms "0x1" and "x1"; neither
// mode accepts the other's form. "0x1F" with length 3 is read as "0x1" and gives 1.
TEST(StringUtilsParse, ParseHexIntModes) {
    struct HexCase {
        const char* text;
        size_t length;
        bool requireZero;
        bool ok;
        int32_t value;
    };
    const HexCase cases[] = {
        {"x1F", 3, false, true, 31}, {"X1f", 3, false, true, 31},  {"0x1G", 4, true, false, 0},
        {"0x1", 3, true, true, 1},   {"x1", 2, false, false, 0},   {"0x", 2, true, false, 0},
        {"x1F", 3, true, false, 0},  {"0x1F", 4, false, false, 0}, {"0x1F", 3, true, true, 1},
        {"0xAB", 5, true, false, 0}, // the terminating zero is not a hex digit
    };
    for (const auto& c : cases) {
        int32_t out = 555;
        EXPECT_EQ(ParseHexInt(c.text, c.length, out, c.requireZero), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 555) << c.text;
    }
}

TEST(StringUtilsParse, ParseFloat) {
    float out = 9.0f;
    // Text without a number counts as a successful parse of zero, so the return value does not
    // tell whether digits were present.
    EXPECT_TRUE(ParseFloat("abc", 3, out));
    EXPECT_EQ(out, 0.0f);
    // Leading blanks are skipped and the rest after the number is ignored: 1.5e2 is 150.
    EXPECT_TRUE(ParseFloat(" 1.5e2xyz", 9, out));
    EXPECT_EQ(out, 150.0f);
    EXPECT_TRUE(ParseFloat("1.23457e+006", 12, out));
    EXPECT_EQ(out, 1234570.0f);
    EXPECT_TRUE(ParseFloat("-0.25", 5, out));
    EXPECT_EQ(out, -0.25f);

    // The marker is set once for the five refusals that follow; the comparison after them shows
    // that none of them wrote to it.
    out = 9.0f;
    EXPECT_FALSE(ParseFloat("1e999", 5, out));
    EXPECT_FALSE(ParseFloat("1e39", 4, out)); // beyond the float range
    EXPECT_FALSE(ParseFloat("-1e39", 5, out));
    EXPECT_FALSE(ParseFloat("1e-50", 5, out)); // non-zero, but zero as a float
    EXPECT_FALSE(ParseFloat("1e-400", 6, out));
    EXPECT_EQ(out, 9.0f);
    // Zero is a proper result when the digits themselves are zero, unlike 1e-50, which becomes
    // zero by losing its value.
    EXPECT_TRUE(ParseFloat("0e-50", 5, out));
    EXPECT_EQ(out, 0.0f);
    // Infinity is accepted when it is spelled out, although a number too large for a float is
    // refused.
    EXPECT_TRUE(ParseFloat("inf", 3, out));
    EXPECT_TRUE(std::isinf(out));
}

TEST(StringUtilsClock, TicksStartNearZeroAndAdvance) {
    uint32_t first = GetTickMilliseconds();
    // The count must start near the program's own start; the test fails if more than ten seconds
    // have passed by then.
    EXPECT_LT(first, 10000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint32_t second = GetTickMilliseconds();
    // The unsigned difference stays right even if the counter wraps between the two readings. 15
    // instead of 20 leaves room for a coarse clock.
    EXPECT_GE(second - first, 15u);
    int64_t a = GetPerformanceCounter();
    int64_t b = GetPerformanceCounter();
    EXPECT_GE(b, a);
    // A billion counts per second makes one count a nanosecond.
    EXPECT_EQ(GetPerformanceFrequency(), 1000000000);
}

// Utf8Decode moves the cursor it is given, so value and advance are both checked. For E2 82 AC the
// bits are 0x2000 + 0x80 + 0x2C = 0x20AC. A byte that cannot start a sequence yields its own value
// and moves the cursor by one.
TEST(StringUtilsUtf8, DecodeSequences) {
    struct DecodeCase {
        std::string bytes;
        uint32_t codePoint;
        size_t advance;
    };
    const DecodeCase cases[] = {
        {"A", 0x41, 1},
        {"\xC3\xB1", 0xF1, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\x80", 0x80, 1},
        {"\xFF", 0xFF, 1},
        {"\xC0\x80", 0, 2},          // overlong forms are accepted
        {"\xE2\x41\x41", 0x2041, 3}, // continuation bytes are not tested
    };
    for (const auto& c : cases) {
        const char* cursor = c.bytes.data();
        EXPECT_EQ(Utf8Decode(cursor, c.bytes.data() + c.bytes.size()), c.codePoint);
        EXPECT_EQ(static_cast<size_t>(cursor - c.bytes.data()), c.advance);
        // The zero-terminated form must agree with the form that takes an end pointer.
        const char* cursor2 = c.bytes.c_str();
        EXPECT_EQ(Utf8Decode(cursor2), c.codePoint);
    }
}

TEST(StringUtilsUtf8, CutSequenceNeverReadsPastTheEnd) {
    // A lead byte announcing three bytes with only one following it; the
    // bytes after the range are poisoned by being outside the vector.
    std::vector<char> bytes = {'\xE2', '\x82'};
    const char* cursor = bytes.data();
    const char* end = bytes.data() + bytes.size();
    // The missing third byte adds no bits, so the value is 0x2000 + 0x80 = 0x2080.
    uint32_t cp = Utf8Decode(cursor, end);
    EXPECT_EQ(cursor, end);
    EXPECT_EQ(cp, (0x2u << 12) | (0x02u << 6));
    // Zero-terminated form stops at the terminator.
    const char* text = "\xF0\x9F";
    const char* c2 = text;
    Utf8Decode(c2);
    EXPECT_EQ(c2, text + 2);
    EXPECT_EQ(Utf8ToWide(std::string("a\xE2", 2)).size(), 2u);
    const char* atEnd = end;
    // At the end the result is 0 and the cursor stays put. A zero byte in the text decodes to 0
    // too, so a loop has to compare the cursor with the end.
    EXPECT_EQ(Utf8Decode(atEnd, end), 0u);
    EXPECT_EQ(atEnd, end);
}

// The rows sit on both sides of each length change: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000.
TEST(StringUtilsUtf8, EncodeLengths) {
    struct EncodeCase {
        uint32_t codePoint;
        std::string bytes;
    };
    // clang-format off
    const EncodeCase cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The leading "x" proves that the encoder appends and does not overwrite.
        std::string out = "x";
        Utf8EncodeCodePoint(c.codePoint, out);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << c.codePoint;
    }
}

TEST(StringUtilsUtf8, WideConversions) {
    // Wide text holds one 16-bit unit per code point and no surrogate pairs: 0x1F600 keeps its low
    // 16 bits, 0xF600. Round trips therefore hold up to U+FFFF.
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), std::u16string(1, static_cast<char16_t>(0xF600)));
    EXPECT_EQ(Utf8ToWide("a\xC3\xB1\xE2\x82\xAC"), std::u16string(u"a\u00F1\u20AC"));
    // A lone surrogate is encoded like any other unit, in three bytes, a sequence that IsValidUtf8
    // rejects.
    EXPECT_EQ(WideToUtf8(std::u16string(1, static_cast<char16_t>(0xD83D))), "\xED\xA0\xBD");
    EXPECT_EQ(WideToUtf8(u"a\u00F1\u20AC"), "a\xC3\xB1\xE2\x82\xAC");
    EXPECT_EQ(WideTextToUtf8(u"Z\u07FF"), "Z\xDF\xBF");
    EXPECT_EQ(WideTextToUtf8(nullptr), "");
    std::string roundTrip = "Caf\xC3\xA9 \xE2\x82\xAC";
    EXPECT_EQ(WideToUtf8(Utf8ToWide(roundTrip)), roundTrip);
}

TEST(StringUtilsUtf8, CaseMappingTouchesAsciiOnly) {
    // The literal is split because B and C are hexadecimal digits and would otherwise become part
    // of the \x84 escape.
    EXPECT_EQ(Utf8ToLower("\xC3\x84"
                          "BC"),
              "\xC3\x84"
              "bc");
    EXPECT_EQ(Utf8ToUpper("\xC3\xA4"
                          "bc"),
              "\xC3\xA4"
              "BC");
    EXPECT_EQ(Utf8TextToLower("MiXeD 123"), "mixed 123");
    // A stray byte decodes to its own value and is written back encoded.
    EXPECT_EQ(Utf8ToLower("\x80"), "\xC2\x80");
}

// Just two escapes are known, \n and the doubled backslash; \t and a backslash at the end stay as
// they are. The scan runs from left to right, so two backslashes followed by n become one
// backslash and the letter n, not a line break.
TEST(StringUtilsText, UnescapeString) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"a\\nb", "a\nb"},   {"\\\\", "\\"},     {"\\t", "\\t"},     {"\\\\n", "\\n"},
        {"\\\\\\n", "\\\n"}, {"end\\", "end\\"}, {"\\n\\n", "\n\n"}, {"", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        UnescapeString(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(StringUtilsText, HexEncode) {
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    EXPECT_EQ(HexEncode(bytes, 2), "00AB");
    EXPECT_EQ(HexEncode(bytes, 4), "00AB7F10");
    EXPECT_EQ(HexEncode(bytes, 0), "");
    EXPECT_EQ(HexEncodeString("Az"), "417A");
}

TEST(StringUtilsText, Trimming) {
    // The second argument is a set of characters, not a suffix: both the slash and the backslash
    // go, whatever their order.
    EXPECT_EQ(TrimRight("path\\/", "\\/"), "path");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  x  "), "x  ");
    EXPECT_EQ(TrimRight("  x  "), "  x");
    EXPECT_EQ(TrimRight("", "/"), "");
    EXPECT_EQ(TrimLeft("////", "/"), "");
}

TEST(StringUtilsText, TakeToken) {
    std::string text = "key = value ; rest";
    // With trimming, blanks leave the token and the start of the remaining text as well; the calls
    // with false below keep them. When no separator is left, the whole rest is the token and the
    // text becomes empty.
    EXPECT_EQ(TakeToken(text, "=", true), "key");
    EXPECT_EQ(text, "value ; rest");
    EXPECT_EQ(TakeToken(text, ";", false), "value ");
    EXPECT_EQ(text, " rest");
    EXPECT_EQ(TakeToken(text, ";", false), " rest");
    EXPECT_EQ(text, "");
}

TEST(StringUtilsText, SplitStringKeepsEmptyPieces) {
    struct Case {
        std::string text;
        std::string separators;
        bool trim;
        Pieces pieces;
    };
    // Each separator character splits on its own, so a text with n of them gives n + 1 pieces:
    // "a," gives two. Text that is empty, or blank while trimming, gives no piece at all.
    const Case cases[] = {
        {"", ",", false, {}},
        {"   ", ",", true, {}},
        {" a , b ", ",", true, {"a", "b"}},
        {"a;b,c", ";,", false, {"a", "b", "c"}},
        {"a,,b", ",", false, {"a", "", "b"}},
        {"a,", ",", false, {"a", ""}},
        {",", ",", false, {"", ""}},
        {"abc", ",", false, {"abc"}},
        {" a , b ", ",", false, {" a ", " b "}},
    };
    for (const auto& c : cases) {
        // The old entry must be gone afterwards, since the result replaces the vector's contents.
        Pieces out = {"stale"};
        SplitString(c.text, c.separators, out, c.trim);
        EXPECT_EQ(out, c.pieces) << "[" << c.text << "]";
    }
}

TEST(StringUtilsText, JoinStrings) {
    EXPECT_EQ(JoinStrings({}, ",", false), "");
    EXPECT_EQ(JoinStrings({" a "}, ",", true), "a");
    EXPECT_EQ(JoinStrings({"a", "b", "c"}, ", ", false), "a, b, c");
    // Trimming applies to the pieces and leaves the separator alone, so its blank survives. A null
    // separator, below, joins the pieces directly.
    EXPECT_EQ(JoinStrings({" a ", " b "}, ", ", true), "a, b");
    EXPECT_EQ(JoinStrings({"a", "b"}, nullptr, false), "ab");
}

TEST(StringUtilsFormat, ShortStringUsesEngineNumbers) {
    // The exponent has three digits, where %g in standard C would print e+06. ParseFloat reads
    // this form back.
    EXPECT_EQ(FormatShortString("%g", 1234567.0), "1.23457e+006");
    EXPECT_EQ(FormatShortString("%s=%d", "x", 5), "x=5");
    std::string out = "old";
    FormatInto(out, "");
    EXPECT_EQ(out, "");
    FormatInto(out, "%.1f|%x", 0.25, 255u);
    // 0.25 lies exactly between 0.2 and 0.3 and is rounded to the even digit.
    EXPECT_EQ(out, "0.2|ff");
}

TEST(StringUtilsFormat, LongTextsAreNotCut) {
    std::string exact(2047, 'a');
    EXPECT_EQ(FormatShortString("%s", exact.c_str()), exact);
    std::string longer(5000, 'b');
    EXPECT_EQ(FormatShortString("%s!", longer.c_str()), longer + "!");
}

// Every ill-formed part (the longest start of a well-formed sequence, or a
// single byte) becomes one U+FFFD; well-formed text is left as it is.
TEST(StringUtilsUtf8, IllFormedPartsBecomeOneReplacementCharacterEach) {
    // U+FFFD in UTF-8. E2 82 at the end is a proper start of a longer sequence and becomes one
    // mark, while in E0 80 80 the second byte may not follow E0, so three marks result.
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"well-formed", "h\xC3\xA9llo \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
         "h\xC3\xA9llo \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"lead then a non-continuation, then a stray continuation", "a\xEF\xFF\xBF", "a" + r + r + r},
        {"overlong two-byte form", "\xC0\x80x", r + r + "x"},
        {"overlong three-byte form", "\xE0\x80\x80", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"sequence cut by the end", "ok\xE2\x82", "ok" + r},
        {"sequence cut by an ASCII byte",
         "\xF0\x9F\x98"
         "A",
         r + "A"},
        {"bytes never in UTF-8", "\xFE\xFF", r + r},
        {"a zero byte is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
        // The line breaker reads U+FFFF as the end of the text.
        {"cut sequence, then the noncharacter U+FFFF", "\xEF\x8E\xEF\xBF\xBF", r + r},
        {"U+FFFE", "x\xEF\xBF\xBE", "x" + r},
        {"U+FFFD itself stays", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.in;
        // The return value tells whether the text was changed. U+FFFE and U+FFFF count as
        // ill-formed here although their encoding is regular.
        EXPECT_EQ(ReplaceInvalidUtf8(text), c.in != c.out);
        EXPECT_EQ(text, c.out);
        EXPECT_TRUE(IsValidUtf8(text.data(), text.size()));
        EXPECT_EQ(IsValidUtf8(c.in.data(), c.in.size()), c.in == c.out);
    }
}

TEST(StringUtilsUtf8, MakeValidLogsATextOnceWhileItIsRemembered) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it must be taken out before the test returns. Until
    // then the checks are EXPECT, because a failing ASSERT would leave the function early.
    LogSink previous = SetLogSink([&lines](ELogLevel, const std::string& line) { lines.push_back(line); });
    std::string first = "caption \xFF";
    // Copied before the repair, so that both calls see the same ill-formed text and the second one
    // has nothing new to log.
    std::string again = first;
    std::string fine = "fine";
    EXPECT_TRUE(MakeValidUtf8(first, "label \"L\""));
    EXPECT_TRUE(MakeValidUtf8(again, "label \"L\""));
    EXPECT_FALSE(MakeValidUtf8(fine, "label \"L\""));
    SetLogSink(previous);
    EXPECT_EQ(first, "caption \xEF\xBF\xBD");
    EXPECT_EQ(again, first);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("label \"L\""), std::string::npos);
}

} // namespace StringUtilsTest_
} // namespace Orvex
