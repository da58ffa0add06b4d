/*
 * Checks the conversions between numbers and text, then the narrowing, truncating and clamping of
 * doubles, and last the pseudo-random generator. Formatting and parsing are driven by tables of
 * text, expected value and, for scans, the number of characters consumed. The faster readers are
 * also compared with a reference, either the C library's strtod or the general scan, over
 * hand-picked and generated texts. Generated inputs use fixed seeds, so a failure repeats on the
 * next run. The process locale and the generator's seed are shared state: tests that switch the
 * locale put it back, and the tests of the random sequence seed the generator first.
 */
#include "core/rtti/LocalRandom.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/Random.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <vector>
#include <clocale>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace Orvex {
namespace NumberTextTest_ {

// One row passes a single double through the variable arguments, so the format must consume
// exactly one floating-point value. The expected text also supplies the expected return value, its
// length.
struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

// The exponent is widened before the field width is applied. 1.23457e+006 has 12 characters, so
// %12g adds nothing and %14g adds two spaces. Zero padding goes between the sign and the digits:
// -1.23457e+006 has 13 characters, so %014g inserts one zero and %015g two. The binary exponent of
// %a is not widened.
TEST(NumberTextFormat, GeneralFormWidensExponentToThreeDigits) {
    // clang-format off
    const FormatCase cases[] = {
        {"%g", 1234567.0, "1.23457e+006"},
        {"%g", 1e-5, "1e-005"},
        {"%g", 0.1, "0.1"},
        {"%g", 0.5, "0.5"},
        {"%g", 100000.0, "100000"},
        {"%g", 1e6, "1e+006"},
        {"%g", 1e-4, "0.0001"},
        {"%g", -2.5e-7, "-2.5e-007"},
        {"%g", 1e100, "1e+100"},
        {"%g", 1e-300, "1e-300"},
        {"%g", 0.0, "0"},
        {"%e", 1.5, "1.500000e+000"},
        {"%E", 12345.0, "1.234500E+004"},
        {"%G", 1e-10, "1E-010"},
        {"%.3e", 9.9996, "1.000e+001"},
        {"%f", 1e6, "1000000.000000"},
        {"%.2f", 3.14159, "3.14"},
        {"%12g", 1234567.0, "1.23457e+006"},
        {"%14g", 1234567.0, "  1.23457e+006"},
        {"%-14g|", 1234567.0, "1.23457e+006  |"},
        {"%014g", -1234567.0, "-01.23457e+006"},
        {"%015g", -1234567.0, "-001.23457e+006"},
        {"% 015g", 1234567.0, " 001.23457e+006"},
        {"%+g", 1e-5, "+1e-005"},
        {"%6g", 1.5, "   1.5"},
        {"%06g", 1.5, "0001.5"},
        {"%a", 1.0, "0x1p+0"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The longest expected text has 15 characters, so nothing is truncated here and the return
        // value can be compared with the whole text's length.
        char buffer[64];
        int n = OrvexSnprintf(buffer, sizeof(buffer), c.format, c.value);
        EXPECT_STREQ(buffer, c.expected) << c.format << " of " << c.value;
        EXPECT_EQ(n, static_cast<int>(std::string(c.expected).size())) << c.format;
    }
}

// Infinity and NaN have no exponent to widen. The zero flag does not apply to them either: %06g
// pads inf with three spaces, not zeros.
TEST(NumberTextFormat, SpecialValuesAsTheCLibraryWritesThem) {
    EXPECT_EQ(FormatNumberG(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(FormatNumberG(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(FormatNumberG(std::nan("")), "nan");
    EXPECT_EQ(OrvexFormat("%06g", std::numeric_limits<double>::infinity()), "   inf");
    EXPECT_EQ(FormatNumberG(1234567.0), "1.23457e+006");
    EXPECT_EQ(FormatNumberG(static_cast<double>(FLT_MAX)), "3.40282e+038");
}

// Each conversion must fetch an argument of exactly its own size, or the ones after it would be
// read from the wrong place; several conversions in one format expose that. The narrow forms keep
// the low bits: 300 - 256 is 44 for %hhd and 70000 - 65536 is 4464 for %hd.
TEST(NumberTextFormat, EveryConversionIsDelegated) {
    EXPECT_EQ(OrvexFormat("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, -42, 7), "42|   42|42   |-0042|+7");
    EXPECT_EQ(OrvexFormat("%u %x %X %o %#x", 4294967295u, 255u, 255u, 8u, 255u), "4294967295 ff FF 10 0xff");
    // An int given to %hhd and %hd is cut to its char and short, as printf does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    EXPECT_EQ(OrvexFormat("%ld %lld %zu %hhd %hd", -5L, 1LL << 40, static_cast<size_t>(7), 300, 70000),
              "-5 1099511627776 7 44 4464");
#pragma GCC diagnostic pop
// The Windows length modifiers are unknown to the compiler's format check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    EXPECT_EQ(OrvexFormat("%I64d %I32d %Id", 1LL << 40, 5, static_cast<ptrdiff_t>(-3)), "1099511627776 5 -3");
#pragma GCC diagnostic pop
    // A precision on %s limits how many characters are taken, so abcdef under %.2s gives ab, while
    // a width only pads.
    EXPECT_EQ(OrvexFormat("[%s] [%8s] [%-4s] [%.2s]", "abc", "abc", "ab", "abcdef"), "[abc] [     abc] [ab  ] [ab]");
    EXPECT_EQ(OrvexFormat("%c%c", 'o', 'k'), "ok");
    EXPECT_EQ(OrvexFormat("100%%"), "100%");
    // Each star takes an int from the arguments ahead of the value it applies to: width 4 for 1,
    // width 3 for 2, then precision 2 for 1.0.
    EXPECT_EQ(OrvexFormat("%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 1.0), "   1|2  |1.00");
    // A negative width given through a star means left alignment in a field of its absolute size,
    // so 1 is followed by three spaces.
    EXPECT_EQ(OrvexFormat("%*d", -4, 1), "1   ");
    // A long double is passed differently from a double, so the L modifier has to select the
    // argument type; the exponent is widened all the same.
    EXPECT_EQ(OrvexFormat("%Lg", static_cast<long double>(1234567.0)), "1.23457e+006");
    EXPECT_EQ(OrvexFormat("%p", static_cast<void*>(nullptr)), "(nil)");
}

// Malformed formats on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
TEST(NumberTextFormat, PercentNStoresNothingAndUnknownConversionsStay) {
    // The start value of -1 can't be a character count, so a store through the pointer would show.
    // The text around %n closes up as if the conversion were not there.
    int stored = -1;
    EXPECT_EQ(OrvexFormat("ab%ncd", &stored), "abcd");
    EXPECT_EQ(stored, -1);
    // An unknown conversion is copied through with its percent sign, and so is one cut off by the
    // end of the format, including a width already read.
    EXPECT_EQ(OrvexFormat("a%yb"), "a%yb");
    EXPECT_EQ(OrvexFormat("tail %"), "tail %");
    EXPECT_EQ(OrvexFormat("tail %5"), "tail %5");
}
#pragma GCC diagnostic pop

TEST(NumberTextFormat, TruncatesLikeSnprintfAndReportsFullLength) {
    char buffer[8];
    // Filled with a non-zero byte so that the terminator found below must have been written by the
    // formatter.
    std::memset(buffer, 'x', sizeof(buffer));
    int n = OrvexSnprintf(buffer, sizeof(buffer), "%g-%s", 1234567.0, "tail");
    // The return value is the untruncated length: 12 characters of number, one dash and 4 of tail
    // make 17. The 8-byte buffer keeps the first 7 and the terminator.
    EXPECT_EQ(n, 17);
    EXPECT_STREQ(buffer, "1.23457");
    // A null buffer of size 0 only measures; nothing is written. With size 1 there is room for the
    // terminator alone, yet the full length is still returned.
    EXPECT_EQ(OrvexSnprintf(nullptr, 0, "%d", 12345), 5);
    char one[1] = {'x'};
    EXPECT_EQ(OrvexSnprintf(one, 1, "abc"), 3);
    EXPECT_EQ(one[0], '\0');
    // A result of 3000 + 6 characters must arrive whole, with the widened exponent still intact at
    // its end.
    std::string longText = OrvexFormat("%s%g", std::string(3000, 'a').c_str(), 1e-5);
    EXPECT_EQ(longText.size(), 3006u);
    EXPECT_EQ(longText.substr(3000), "1e-005");
}

// A process locale with a decimal comma must not change number texts.
TEST(NumberTextFormat, IgnoresTheProcessLocale) {
    // Locale names differ between systems, so several spellings are tried and the first one
    // installed is used.
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    // Copied into a string because the storage setlocale returns may be overwritten by the next
    // call.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : candidates) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    // These checks run even when no locale could be switched; the test is then reported as
    // skipped, since the comma case was not exercised.
    EXPECT_EQ(FormatNumberG(0.5), "0.5");
    EXPECT_EQ(OrvexFormat("%.2f", 2.25), "2.25");
    EXPECT_DOUBLE_EQ(TextToDouble("1.5"), 1.5);
    // Restored before the skip below, which returns from the test; otherwise later tests would run
    // under the switched locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

// The consumed count runs from the start of the text, so it includes leading white space and the
// sign. It is 0 when no digits follow them.
struct IntCase {
    const char* text;
    int32_t expected;
    ENumberRange range;
    size_t consumed;
};

// Saturation still consumes the whole number: 2147483648 gives INT32_MAX with all 10 characters
// read, and 23 nines are read to the end. Only decimal is understood, so 0x10 reads as 0 and stops
// at the x. In the second row four white-space characters plus -7 make 6 consumed.
TEST(NumberTextParse, ScanInt32FollowsStrtolWithSaturation) {
    // clang-format off
    const IntCase cases[] = {
        {"42", 42, ENumberRange::InRange, 2},
        {"  \t\n-7x", -7, ENumberRange::InRange, 6},
        {"+13", 13, ENumberRange::InRange, 3},
        {"12abc", 12, ENumberRange::InRange, 2},
        {"abc", 0, ENumberRange::InRange, 0},
        {"-", 0, ENumberRange::InRange, 0},
        {" + 1", 0, ENumberRange::InRange, 0},
        {"0x10", 0, ENumberRange::InRange, 1},
        {"2147483647", INT32_MAX, ENumberRange::InRange, 10},
        {"-2147483648", INT32_MIN, ENumberRange::InRange, 11},
        {"2147483648", INT32_MAX, ENumberRange::Overflow, 10},
        {"-2147483649", INT32_MIN, ENumberRange::Overflow, 11},
        {"99999999999999999999999", INT32_MAX, ENumberRange::Overflow, 23},
        {"", 0, ENumberRange::InRange, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        const char* end = nullptr;
        // Starts at a value no row expects, so the scan must set the range on success too and not
        // just on overflow.
        ENumberRange range = ENumberRange::Underflow;
        EXPECT_EQ(ScanInt32(c.text, &end, &range), c.expected) << c.text;
        EXPECT_EQ(range, c.range) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
        EXPECT_EQ(TextToInt32(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(TextToInt32(nullptr), 0);
}

TEST(NumberTextParse, ScanInt32ReadsNothingPastItsLength) {
    // The length is the only bound here: with 2 the scan must give 12 and leave the third digit
    // alone, and with 0 it must read nothing.
    const char digits[3] = {'1', '2', '3'}; // not terminated
    EXPECT_EQ(ScanInt32N(digits, 2), 12);
    EXPECT_EQ(ScanInt32N(digits, 3), 123);
    EXPECT_EQ(ScanInt32N(digits, 0), 0);
    // A zero byte ends the number even inside the given length. The literal is split because \034
    // in one piece would be read as a single octal escape.
    EXPECT_EQ(ScanInt32N("12\0"
                         "34",
                         5),
              12);
}

struct DoubleCase {
    const char* text;
    double expected;
    size_t consumed;
};

// An exponent or prefix without digits is given back: 1e and 1e+ consume only the 1, and 0x only
// the 0. A comma is never a decimal point, so 1,5 stops after one character. Hexadecimal fractions
// count in sixteenths: 0x1.8 is 1 + 8/16 = 1.5.
TEST(NumberTextParse, ScanDoubleFollowsStrtod) {
    // clang-format off
    const DoubleCase cases[] = {
        {"1.5", 1.5, 3},
        {"  -2.5e3xyz", -2500.0, 8},
        {"1.23457e+006", 1234570.0, 12},
        {"1e-005", 1e-5, 6},
        {".5", 0.5, 2},
        {"5.", 5.0, 2},
        {"1e", 1.0, 1},
        {"1e+", 1.0, 1},
        {"0x1p4", 16.0, 5},
        {"0x1.8", 1.5, 5},
        {"0x", 0.0, 1},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"+.e1", 0.0, 0},
        {"1,5", 1.0, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        const char* end = nullptr;
        // No row expects Overflow, so this start value shows whether the scan writes the range
        // when it succeeds.
        ENumberRange range = ENumberRange::Overflow;
        EXPECT_DOUBLE_EQ(ScanDouble(c.text, &end, &range), c.expected) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
        EXPECT_EQ(range, ENumberRange::InRange) << c.text;
    }
    // Kept out of the table because NaN compares unequal to everything, itself included, and needs
    // its own predicate. The words are accepted in either letter case and with a sign.
    EXPECT_TRUE(std::isinf(TextToDouble("inf")));
    EXPECT_TRUE(std::isinf(TextToDouble("-Infinity")));
    EXPECT_TRUE(std::isnan(TextToDouble("nan")));
    EXPECT_TRUE(std::isnan(TextToDouble("NAN(123)")));
    EXPECT_EQ(TextToDouble(nullptr), 0.0);
}

TEST(NumberTextParse, ScanDoubleMatchesTheCLibraryBitForBit) {
    // Plain decimal texts take a faster path than the library's; both must
    // give the same value, end and range, at the limits of the range too.
    // clang-format off
    std::vector<std::string> texts = {"0",        "-0",       "0.000",     "0e10",        "00012.5000",
                                      "1e-400",   "-1e-400",  "4.9406564584124654e-324",  "2.2250738585072014e-308",
                                      "2.2250738585072011e-308", "1.7976931348623157e308", "1.7976931348623159e308",
                                      "123456789012345678901234567890", "0.1", "-0.30000000000000004", "1-2",
                                      "7.e5", "9..5", "3e+0x", "-.5e-1",
                                      // short plain decimals at the edges of their exact path
                                      "640", "5.", "-0.0", "1.5.3", "0.0000000000000000000001",
                                      "0.00000000000000000000001", "000000000000000000001.5", "999999999999999",
                                      "9999999999999999", "99999999999999.9", "0.333333333333333",
                                      "0.3333333333333333", "-123456789.012345"};
    // clang-format on
    uint64_t state = 12345;
    // A 64-bit linear congruential step. The top 31 bits are returned because the low bits of such
    // a generator repeat after short periods, which would show in the small remainders taken
    // below.
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    };
    for (int i = 0; i < 3000; ++i) {
        std::string t = (next() % 3 == 0) ? "-" : "";
        // One to 19 digits, so the values lie on both sides of the 53 bits a double holds exactly.
        for (uint32_t d = 1 + next() % 19; d > 0; --d)
            t += static_cast<char>('0' + next() % 10);
        if (next() % 2) {
            t += '.';
            // The fraction may come out empty, which leaves a text ending in a bare point, such as
            // 12.
            for (uint32_t d = next() % 12; d > 0; --d)
                t += static_cast<char>('0' + next() % 10);
        }
        if (next() % 3 == 0) {
            t += 'e';
            // Exponents run from -350 to 349, past both ends of the double range, so overflow to
            // infinity and underflow to zero both occur.
            t += std::to_string(static_cast<int>(next() % 700) - 350);
        }
        texts.push_back(t);
    }
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied before the next setlocale call can invalidate it. The C locale is needed
    // because strtod, the reference here, follows the process locale's decimal point.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "C");
    for (const std::string& t : texts) {
        char* libraryEnd = nullptr;
        // strtod sets errno on a range error but doesn't clear it on success, so an earlier ERANGE
        // would otherwise be counted against this text.
        errno = 0;
        const double expected = std::strtod(t.c_str(), &libraryEnd);
        const bool rangeError = errno == ERANGE;
        const char* end = nullptr;
        ENumberRange range = ENumberRange::InRange;
        const double got = ScanDouble(t.c_str(), &end, &range);
        // Compared as bytes because == treats -0 and 0 as equal, and texts such as -0 and -1e-400
        // must keep their sign.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << t;
        EXPECT_EQ(end, libraryEnd) << t;
        // Overflow and underflow both correspond to ERANGE; this line checks only that the two
        // readers agree on whether there was a range error.
        EXPECT_EQ(range != ENumberRange::InRange, rangeError) << t;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Each text in a buffer of exactly its size (its terminating zero the last
// byte), so that a reader looking past the text's end shows under the
// address checker.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    // memcpy with the full size carries zero bytes inside the text across, where a C string copy
    // would stop at the first one.
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Texts around the plain forms the writers give: signs, white space, points,
// exponents, hexadecimal and special words, nine and ten digits, overflow,
// a zero byte inside, separators where numbers belong.
std::vector<std::string> OddNumberTexts() {
    // clang-format off
    std::vector<std::string> texts = {"", "0", "-0", "7", "-7", "+7", " 7", "7 ", "\t-7", "00012", "-00012",
                                      "123456789", "-123456789", "999999999", "1234567890", "-1234567890",
                                      "2147483647", "-2147483648", "2147483648", "-2147483649", "99999999999",
                                      "-", "+", "--1", "-+1", "1-", "0x10", "0X1f", "-0x1", "x", "5x", "1e5",
                                      "1E-2", "1e", "2.5e3", ".5", "-.5", "5.", "-5.", ".", "-.", "..5", "1.2.3",
                                      "0.5", "2500.25", "0.000999000999", "0.000999001", "1", "-5678", "30021",
                                      "1.5x", "nan", "-inf", "Infinity", "1,5", "1:2", ":", "0.0000000000000000000001",
                                      "0.00000000000000000000001", "000000000000000000001.5", "999999999999999",
                                      "9999999999999999", "0.333333333333333", "0.3333333333333333"};
    // clang-format on
    texts.push_back(std::string("12\0"
                                "34",
                                5));
    // The explicit length keeps the bytes after the zero, and the split literal keeps the 5 from
    // joining the octal escape. The sign here has no digit before the zero byte, so the number
    // reads as 0.
    texts.push_back(std::string("-\0"
                                "5",
                                3));
    texts.push_back(std::string("0.5\0"
                                "7",
                                5));
    texts.push_back(std::string(1, '\0'));
    return texts;
}

TEST(NumberTextParse, LengthGivenReadersMatchTheGeneralScan) {
    for (const std::string& text : OddNumberTexts()) {
        SCOPED_TRACE(text);
        const auto exact = ExactCopy(text);
        // The general scan sees only the terminator, so for 12, a zero byte and 34 it gives 12;
        // the reader that is told all 5 bytes must stop at the same place.
        EXPECT_EQ(TextToInt32(exact.get(), text.size()), ScanInt32(exact.get()));
        double plain = 0.0;
        const char* plainEnd = nullptr;
        const char* end = nullptr;
        const double general = ScanDouble(exact.get(), &end);
        // The short way may decline a text, and its outputs are compared only when it answers. An
        // answer must match the general scan in value, bit for bit, and in where it stopped.
        if (ScanPlainDecimal(exact.get(), plain, plainEnd)) {
            EXPECT_EQ(std::memcmp(&plain, &general, sizeof plain), 0);
            EXPECT_EQ(plainEnd, end);
        }
    }
    EXPECT_EQ(TextToInt32(nullptr, 0), 0);
    // The plain forms the writers give take the short way.
    for (const char* text : {"0.5", "-12.5", "640", ".25", "5.", "-0", "0.000999001", "999999999999999"}) {
        double value = 0.0;
        const char* end = nullptr;
        // The comparison above would also pass for a reader that always declined, so these texts
        // have to be accepted and consumed to their end.
        EXPECT_TRUE(ScanPlainDecimal(text, value, end)) << text;
        EXPECT_EQ(end, text + std::strlen(text)) << text;
        EXPECT_EQ(value, std::strtod(text, nullptr)) << text;
    }
}

TEST(NumberTextParse, PlainComponentsMatchTheComponentRule) {
    // The rule: each number read by ScanDouble from its start, the next
    // one after the ':' where it stopped. The one-pass reader must give the
    // same values whenever it answers, and answer for the written forms.
    auto byRule = [](const char* text, size_t length, double* values, int count) {
        // The reference for the one-pass reader. It fails if a part holds no number, if a part
        // before the last isn't followed by a colon, or if the last number ends short of the given
        // length. For 1:2:3 only a count of 3 succeeds: 2 leaves text over and 4 finds no third
        // colon.
        const char* part = text;
        for (int k = 0; k < count; ++k) {
            const char* stop = nullptr;
            values[k] = ScanDouble(part, &stop);
            if (stop == part)
                return false;
            if (k + 1 < count) {
                if (*stop != ':')
                    return false;
                part = stop + 1;
            } else if (stop != text + length) {
                return false;
            }
        }
        return true;
    };
    // clang-format off
    std::vector<std::string> texts = {"0.5:0.25:1:0.75", "37:4", "-1.5:2", "1:2:3", "1:2:3:4:5", ".5:-.5", "5.:6.",
                                      "1:", ":1", "::", "1::2", "1e2:3", "1:2e3", "0x1:2", "1:0x2", " 1:2", "1 :2",
                                      "1:2 ", "+1:2", "nan:1", "1:inf", "1.2.3:4", "-:1", "1:-", "12345678901234567:1",
                                      "1:0.0000000000000000000001", "-0:-0.0", "1;2"};
    // clang-format on
    std::mt19937 random(5);
    // Fragments joined at random give mostly malformed texts, with the odd valid list among them;
    // the fixed seed makes the set the same each run.
    const char* pieces[] = {"0", "-", ".", ":", "5", "25", "e", "x", "+", " ", "999999999999999", "1.5"};
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        texts.push_back(text);
    }
    // The rule stops at the zero byte, at offset 3 of 6, so a count of 2 must fail even though the
    // part before it looks like a complete pair.
    texts.push_back(std::string("1:2\0"
                                ":3",
                                6));
    texts.push_back(std::string("1\0"
                                ":2",
                                4));
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto exact = ExactCopy(text);
        for (int count = 2; count <= 4; ++count) {
            double read[4] = {};
            double expected[4] = {};
            const bool expectedRead = byRule(exact.get(), text.size(), expected, count);
            // A one-way check: the reader may decline what the rule accepts, but may never accept
            // what the rule rejects. The values are compared as bytes so that -0 differs from 0.
            if (ScanPlainComponents(exact.get(), text.size(), read, count)) {
                ASSERT_TRUE(expectedRead) << count;
                EXPECT_EQ(std::memcmp(read, expected, sizeof(double) * static_cast<size_t>(count)), 0) << count;
            }
        }
    }
    double values[4] = {};
    // Because declining passes above, the written forms are required to succeed here. The lengths
    // passed, 15 and 5, are the exact text sizes.
    EXPECT_TRUE(ScanPlainComponents("0.5:0.25:1:0.75", 15, values, 4));
    EXPECT_EQ(values[1], 0.25);
    EXPECT_TRUE(ScanPlainComponents("37:-4", 5, values, 2));
    EXPECT_EQ(values[1], -4.0);
    EXPECT_FALSE(ScanPlainComponents(nullptr, 0, values, 2));
}

// Overflow gives an infinity with the number's sign, underflow gives zero. The last scan starts
// with the range still at Underflow, so a representable number must reset it.
TEST(NumberTextParse, ScanDoubleReportsRange) {
    ENumberRange range = ENumberRange::InRange;
    EXPECT_TRUE(std::isinf(ScanDouble("1e999", nullptr, &range)));
    EXPECT_EQ(range, ENumberRange::Overflow);
    EXPECT_TRUE(std::isinf(ScanDouble("-1e999", nullptr, &range)));
    EXPECT_EQ(range, ENumberRange::Overflow);
    EXPECT_EQ(ScanDouble("1e-999", nullptr, &range), 0.0);
    EXPECT_EQ(range, ENumberRange::Underflow);
    ScanDouble("1e308", nullptr, &range);
    EXPECT_EQ(range, ENumberRange::InRange);
}

TEST(NumberTextConvert, NarrowingAndTruncationAreDefined) {
    EXPECT_EQ(NarrowToFloat(1.5), 1.5f);
    EXPECT_TRUE(std::isinf(NarrowToFloat(1e39)));
    EXPECT_LT(NarrowToFloat(-1e39), 0.0f);
    EXPECT_TRUE(std::isinf(NarrowToFloat(-1e39)));
    EXPECT_EQ(NarrowToFloat(static_cast<double>(FLT_MAX)), FLT_MAX);
    EXPECT_TRUE(std::isnan(NarrowToFloat(std::nan(""))));
    // The in-place conversion and the general one agree everywhere, at the
    // edges of the float range too.
    const double fltMax = static_cast<double>(FLT_MAX);
    // Neighbouring floats just below 2^128 are 2^104 apart. Adding 2^103 to FLT_MAX is therefore
    // the exact tie, which rounding to nearest sends to infinity, while 2^102 is a quarter step
    // and rounds back. 1e-46 lies under half the smallest subnormal float and 1e-40 is itself
    // subnormal.
    const double edges[] = {0.0,
                            -0.0,
                            1e-46,
                            -1e-46,
                            1e-40,
                            0.1,
                            -2.5,
                            1e38,
                            fltMax,
                            -fltMax,
                            std::nextafter(fltMax, 1e300),
                            std::nextafter(-fltMax, -1e300),
                            fltMax + std::ldexp(1.0, 103),
                            fltMax + std::ldexp(1.0, 102),
                            1e300,
                            -1e300,
                            HUGE_VAL,
                            -HUGE_VAL};
    for (double value : edges) {
        const float inPlace = NarrowToFloat(value);
        const float general = NarrowToFloatOutside(value);
        // Byte comparison makes the sign of a zero count, which matters for -0.0 and -1e-46.
        EXPECT_EQ(std::memcmp(&inPlace, &general, sizeof inPlace), 0) << value;
    }

    // The fraction is dropped before the range matters, so 2147483647.9 still fits. From
    // 2147483648.0 on, and for NaN, the result is INT32_MIN whatever the sign; it does not
    // saturate as ClampToInt32 does. The 64-bit form does the same with 1e19, which is above 2^63.
    EXPECT_EQ(TruncateToInt32(-1.9), -1);
    EXPECT_EQ(TruncateToInt32(2147483647.9), INT32_MAX);
    EXPECT_EQ(TruncateToInt32(-2147483648.9), INT32_MIN);
    EXPECT_EQ(TruncateToInt32(2147483648.0), INT32_MIN);
    EXPECT_EQ(TruncateToInt32(std::nan("")), INT32_MIN);
    EXPECT_EQ(TruncateToInt64(-1.5), -1);
    EXPECT_EQ(TruncateToInt64(1e19), INT64_MIN);
}

TEST(RandomGenerator, MatchesTheClassicGeneratorAndStaysInRange) {
    // The C standard's example generator, seeded with 1.
    OrvexSrand(1);
    // The state wraps modulo 2^32 as unsigned arithmetic, and 15 of its upper bits form the
    // number. From 1 the first state is 1103527590, which divided by 65536 gives 16838.
    uint32_t next = 1;
    for (int i = 0; i < 1000; ++i) {
        next = next * 1103515245u + 12345u;
        int32_t expected = static_cast<int32_t>((next / 65536u) % 32768u);
        int32_t value = OrvexRand();
        // ASSERT ends the test at the first mismatch, since the two sequences would stay apart
        // from there on.
        ASSERT_EQ(value, expected) << i;
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kOrvexRandMax);
    }
}

TEST(RandomGenerator, SeedRestartsTheSequence) {
    OrvexSrand(12345);
    // The two declarators are evaluated left to right, so a is the first number after the seed and
    // b the second.
    int32_t a = OrvexRand(), b = OrvexRand();
    OrvexSrand(12345);
    EXPECT_EQ(OrvexRand(), a);
    EXPECT_EQ(OrvexRand(), b);
    OrvexSrand(54321);
    bool differs = false;
    // The first draw is compared with a and the later three with b. One difference is enough, so a
    // chance match with the other seed's numbers doesn't fail the test.
    for (int i = 0; i < 4; ++i)
        differs |= OrvexRand() != (i == 0 ? a : b);
    EXPECT_TRUE(differs);
    for (int i = 0; i < 200; ++i) {
        float u = OrvexRandUnit();
        ASSERT_GE(u, 0.0f);
        // The fraction has steps of one ten-thousandth and stops at 9999/10000, so 1.0 is never
        // reached.
        ASSERT_LE(u, 0.9999f);
    }
}

TEST(RandomGenerator, UnitFractionIsTheFloatQuotientForEveryNumber) {
    // The quotient as a float division rounds it, the divisor hidden from
    // the compiler so that it divides.
    volatile float steps = 10000.0f;
    // The range is small enough to try each number. 12345, for example, leaves 2345 and gives
    // 0.2345. The bytes must match, so a result one rounding step off, as multiplying by a
    // reciprocal can give, is rejected.
    for (int32_t number = 0; number <= kOrvexRandMax; ++number) {
        const float quotient = static_cast<float>(number % 10000) / steps;
        const float unit = RandUnitOf(number);
        ASSERT_EQ(std::memcmp(&unit, &quotient, sizeof(float)), 0) << number;
    }
}

// Unlike TruncateToInt32, values outside the range go to the nearer bound, and fractions are cut
// toward zero: 127.5 gives 127. In these cases NaN behaves like 0 brought into the range, so it
// gives 0 by default and for 0 to 255, but 10 for 10 to 20.
TEST(NumberTextClamp, ClampToInt32KeepsDataValuesInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ClampToInt32(2.9), 2);
    EXPECT_EQ(ClampToInt32(-2.9), -2);
    EXPECT_EQ(ClampToInt32(1e10), INT32_MAX);
    EXPECT_EQ(ClampToInt32(-1e10), INT32_MIN);
    EXPECT_EQ(ClampToInt32(std::numeric_limits<double>::infinity()), INT32_MAX);
    EXPECT_EQ(ClampToInt32(nan), 0);
    EXPECT_EQ(ClampToInt32(1e10, 0, 255), 255);
    EXPECT_EQ(ClampToInt32(-3.0, 0, 255), 0);
    EXPECT_EQ(ClampToInt32(nan, 0, 255), 0);
    EXPECT_EQ(ClampToInt32(nan, 10, 20), 10);
    EXPECT_EQ(ClampToInt32(127.5, 0, 255), 127);
}

} // namespace NumberTextTest_
} // namespace Orvex
