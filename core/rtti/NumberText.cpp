#include "core/rtti/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <type_traits>
#include <vector>

namespace Orvex {
namespace NumberText_ {
namespace {

// The "C" locale, created once. Formatting switches the calling thread to
// it for the duration of a call (uselocale is per thread), parsing passes it
// explicitly, so the process locale never changes a number's text.
locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

class CLocaleScope {
public:
    CLocaleScope() {
        locale_t c = CLocale();
        if (c)
            m_previous = uselocale(c);
    }
    ~CLocaleScope() {
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = nullptr;
};

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bounded output of OrvexVsnprintf: counts everything, stores what fits.
class Sink {
public:
    Sink(char* buffer, size_t size) : m_buffer(size ? buffer : nullptr), m_size(size) {}

    void Put(const char* text, size_t count) {
        if (m_buffer && m_length < m_size - 1) {
            size_t room = m_size - 1 - m_length;
            size_t n = count < room ? count : room;
            std::memcpy(m_buffer + m_length, text, n);
        }
        m_length += count;
    }
    void Put(char c, size_t count) {
        for (size_t i = 0; i < count; ++i)
            Put(&c, 1);
    }
    void Finish() {
        if (m_buffer)
            m_buffer[m_length < m_size - 1 ? m_length : m_size - 1] = '\0';
    }
    size_t Length() const { return m_length; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif

// One conversion through the C library, into text.
template <class Arg>
bool FormatOne(std::string& text, const char* piece, Arg arg) {
    char small[256];
    int n = std::snprintf(small, sizeof(small), piece, arg);
    if (n < 0)
        return false;
    if (static_cast<size_t>(n) < sizeof(small)) {
        text.assign(small, static_cast<size_t>(n));
        return true;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    n = std::snprintf(big.data(), big.size(), piece, arg);
    if (n < 0)
        return false;
    text.assign(big.data(), static_cast<size_t>(n));
    return true;
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Makes the exponent of an %e/%g text at least three digits long and returns
// whether the text is a finite number (an exponent or digits, not inf/nan).
void WidenExponent(std::string& text) {
    size_t e = text.find_last_of("eE");
    if (e == std::string::npos || e + 1 >= text.size())
        return;
    size_t digits = e + 1;
    if (text[digits] == '+' || text[digits] == '-')
        ++digits;
    size_t count = text.size() - digits;
    if (count < 3)
        text.insert(digits, 3 - count, '0');
}

bool StartsWithDigit(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == ' '))
        ++i;
    return i < text.size() && (IsDigit(text[i]) || text[i] == '.');
}

// Pads a number text to width the way printf does it.
void Pad(std::string& text, int width, bool left, bool zero) {
    if (width <= 0 || text.size() >= static_cast<size_t>(width))
        return;
    size_t fill = static_cast<size_t>(width) - text.size();
    if (left) {
        text.append(fill, ' ');
    } else if (zero && StartsWithDigit(text)) {
        size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == ' ')) ? 1 : 0;
        text.insert(at, fill, '0');
    } else {
        text.insert(0, fill, ' ');
    }
}

struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length; // normalised for this C library: hh h l ll j z t L
    char conversion = 0;
};

std::string BuildPiece(const Directive& directive, bool withWidth) {
    std::string piece = "%";
    piece += directive.flags;
    if (withWidth && directive.width >= 0)
        piece += std::to_string(directive.width);
    if (directive.precision >= 0) {
        piece += '.';
        piece += std::to_string(directive.precision);
    }
    piece += directive.length;
    piece += directive.conversion;
    return piece;
}

// Formats one signed integer conversion.
bool FormatSigned(std::string& out, const Directive& directive, const std::string& piece, va_list& args) {
    const std::string& l = directive.length;
    if (l == "l")
        return FormatOne(out, piece.c_str(), va_arg(args, long));
    if (l == "ll")
        return FormatOne(out, piece.c_str(), va_arg(args, long long));
    if (l == "j")
        return FormatOne(out, piece.c_str(), va_arg(args, intmax_t));
    if (l == "z")
        return FormatOne(out, piece.c_str(), va_arg(args, std::make_signed_t<size_t>));
    if (l == "t")
        return FormatOne(out, piece.c_str(), va_arg(args, ptrdiff_t));
    return FormatOne(out, piece.c_str(), va_arg(args, int));
}

bool FormatUnsigned(std::string& out, const Directive& directive, const std::string& piece, va_list& args) {
    const std::string& l = directive.length;
    if (l == "l")
        return FormatOne(out, piece.c_str(), va_arg(args, unsigned long));
    if (l == "ll")
        return FormatOne(out, piece.c_str(), va_arg(args, unsigned long long));
    if (l == "j")
        return FormatOne(out, piece.c_str(), va_arg(args, uintmax_t));
    if (l == "z")
        return FormatOne(out, piece.c_str(), va_arg(args, size_t));
    if (l == "t")
        return FormatOne(out, piece.c_str(), va_arg(args, ptrdiff_t));
    return FormatOne(out, piece.c_str(), va_arg(args, unsigned int));
}

// Reads the length modifier at p; returns the normalised modifier.
std::string ReadLength(const char*& p) {
    switch (*p) {
    case 'h':
        if (p[1] == 'h') {
            p += 2;
            return "hh";
        }
        ++p;
        return "h";
    case 'l':
        if (p[1] == 'l') {
            p += 2;
            return "ll";
        }
        ++p;
        return "l";
    case 'q':
        ++p;
        return "ll";
    case 'L':
        ++p;
        return "L";
    case 'j':
        ++p;
        return "j";
    case 'z':
    case 'Z':
        ++p;
        return "z";
    case 't':
        ++p;
        return "t";
    case 'I':
        // Length modifiers of data files written on Windows.
        if (p[1] == '6' && p[2] == '4') {
            p += 3;
            return "ll";
        }
        if (p[1] == '3' && p[2] == '2') {
            p += 3;
            return "";
        }
        ++p;
        return "z";
    default:
        return "";
    }
}

// The small steps of the number readers, always inlined into them.
#if defined(__GNUC__) || defined(__clang__)
#define NUMBER_INLINE __attribute__((always_inline)) inline
#else
#define NUMBER_INLINE inline
#endif

// The value of a decimal's digits (below 10^15, so a double holds them
// exactly) with decimals (at most 22) of them after the point: one
// correctly rounded division by an exact power of ten.
NUMBER_INLINE double DecimalValue(uint64_t digits, unsigned decimals, bool negative) {
    static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Whole numbers need no division (by one, it would change nothing).
    const double whole = static_cast<double>(digits);
    const double magnitude = decimals == 0 ? whole : whole / kPowers[decimals];
    return negative ? -magnitude : magnitude;
}

// Short plain decimals ("0.25", "-12.5", "640"), as the engine's writers
// produce them: at most 15 significant digits and 22 decimals, no exponent.
// The digits then form an integer a double holds exactly and the power of
// ten is exact too, so one correctly rounded division gives exactly the
// value strtod gives. p is past an optional '-' (negative tells) and starts
// with a digit or with '.' and a digit. False, with nothing changed, for
// anything longer or with an exponent.
NUMBER_INLINE bool ScanShortDecimal(const char* p, bool negative, double& value, const char*& stop) {
    const char* const start = p;
    uint64_t digits = 0;
    for (unsigned d; (d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9; ++p)
        digits = digits * 10 + d;
    size_t count = static_cast<size_t>(p - start);
    size_t decimals = 0;
    const char* point = nullptr;
    if (*p == '.') {
        point = p;
        const char* const fraction = ++p;
        for (unsigned d; (d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9; ++p)
            digits = digits * 10 + d;
        decimals = static_cast<size_t>(p - fraction);
        count += decimals;
    }
    // Below 10^15 is at most 15 digits from the first that is not zero,
    // when the word holds them all: leading zeros aside, at most 19.
    if (count > 19) {
        const char* first = start;
        while (first < p && (*first == '0' || *first == '.'))
            ++first;
        const bool pointAfter = point && point >= first;
        if (static_cast<size_t>(p - first) - pointAfter > 19)
            return false;
    }
    if (digits >= 1000000000000000ull || decimals > 22 || *p == 'e' || *p == 'E')
        return false;
    value = DecimalValue(digits, static_cast<unsigned>(decimals), negative);
    stop = p;
    return true;
}

// Where a plain decimal number starts (past an optional '-'): at a digit,
// or at '.' and a digit, but not at "0x" (a hexadecimal number); null when
// the text starts otherwise.
NUMBER_INLINE const char* PlainDecimalStart(const char* text) {
    const char* p = text + (*text == '-');
    const bool digitFirst = (*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9');
    const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    return digitFirst && !hexPrefix ? p : nullptr;
}

// One to nine decimal digits, maybe after '-', filling [text, text +
// length): true with their value (no white space, '+' or overflow to mind).
inline bool ScanPlainInt32(const char* text, size_t length, int32_t& value) {
    const bool negative = length != 0 && text[0] == '-';
    const char* p = text + negative;
    const char* const end = text + length;
    if (static_cast<size_t>(end - p) - 1 >= 9)
        return false;
    uint32_t magnitude = 0;
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (d > 9)
            return false;
        magnitude = magnitude * 10 + d;
    }
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

} // namespace
} // namespace NumberText_

int OrvexVsnprintf(char* buffer, size_t size, const char* format, va_list argsIn) {
    using namespace NumberText_;
    Sink sink(buffer, size);
    if (!format) {
        sink.Finish();
        return 0;
    }
    CLocaleScope localeScope;
    va_list args;
    va_copy(args, argsIn);

    bool failed = false;
    std::string text;
    const char* p = format;
    while (*p && !failed) {
        if (*p != '%') {
            const char* start = p;
            while (*p && *p != '%')
                ++p;
            sink.Put(start, static_cast<size_t>(p - start));
            continue;
        }
        const char* directiveStart = p++;
        if (*p == '%') {
            sink.Put("%", 1);
            ++p;
            continue;
        }

        Directive directive;
        while (*p && std::strchr("-+ #0'", *p)) {
            if (directive.flags.find(*p) == std::string::npos)
                directive.flags += *p;
            ++p;
        }
        if (*p == '*') {
            int w = va_arg(args, int);
            if (w < 0) {
                if (directive.flags.find('-') == std::string::npos)
                    directive.flags += '-';
                w = (w == INT_MIN) ? INT_MAX : -w;
            }
            directive.width = w;
            ++p;
        } else if (IsDigit(*p)) {
            long long w = 0;
            while (IsDigit(*p)) {
                if (w < INT_MAX)
                    w = w * 10 + (*p - '0');
                ++p;
            }
            directive.width = static_cast<int>(w < INT_MAX ? w : INT_MAX);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                int prec = va_arg(args, int);
                directive.precision = prec < 0 ? -1 : prec;
                ++p;
            } else {
                long long prec = 0;
                while (IsDigit(*p)) {
                    if (prec < INT_MAX)
                        prec = prec * 10 + (*p - '0');
                    ++p;
                }
                directive.precision = static_cast<int>(prec < INT_MAX ? prec : INT_MAX);
            }
        }
        directive.length = ReadLength(p);
        directive.conversion = *p;
        if (!*p) {
            // A format ending inside a conversion: write it as it is.
            sink.Put(directiveStart, static_cast<size_t>(p - directiveStart));
            break;
        }
        ++p;

        switch (directive.conversion) {
        case 'd':
        case 'i':
            if (directive.length == "L")
                directive.length = "ll";
            failed = !FormatSigned(text, directive, BuildPiece(directive, true), args);
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (directive.length == "L")
                directive.length = "ll";
            failed = !FormatUnsigned(text, directive, BuildPiece(directive, true), args);
            break;
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            // Formatted without the width, the exponent widened, then padded.
            std::string piece = BuildPiece(directive, false);
            if (directive.length == "L")
                failed = !FormatOne(text, piece.c_str(), va_arg(args, long double));
            else
                failed = !FormatOne(text, piece.c_str(), va_arg(args, double));
            if (!failed) {
                WidenExponent(text);
                Pad(text, directive.width, directive.flags.find('-') != std::string::npos,
                    directive.flags.find('0') != std::string::npos);
            }
            break;
        }
        case 'f':
        case 'F':
        case 'a':
        case 'A': {
            std::string piece = BuildPiece(directive, true);
            if (directive.length == "L")
                failed = !FormatOne(text, piece.c_str(), va_arg(args, long double));
            else
                failed = !FormatOne(text, piece.c_str(), va_arg(args, double));
            break;
        }
        case 'c':
            if (directive.length == "l")
                failed = !FormatOne(text, BuildPiece(directive, true).c_str(), va_arg(args, wint_t));
            else {
                directive.length.clear();
                failed = !FormatOne(text, BuildPiece(directive, true).c_str(), va_arg(args, int));
            }
            break;
        case 'C':
            directive.conversion = 'c';
            directive.length = "l";
            failed = !FormatOne(text, BuildPiece(directive, true).c_str(), va_arg(args, wint_t));
            break;
        case 's':
            if (directive.length == "l")
                failed = !FormatOne(text, BuildPiece(directive, true).c_str(), va_arg(args, const wchar_t*));
            else {
                directive.length.clear();
                failed = !FormatOne(text, BuildPiece(directive, true).c_str(), va_arg(args, const char*));
            }
            break;
        case 'S':
            directive.conversion = 's';
            directive.length = "l";
            failed = !FormatOne(text, BuildPiece(directive, true).c_str(), va_arg(args, const wchar_t*));
            break;
        case 'p':
            directive.length.clear();
            failed = !FormatOne(text, BuildPiece(directive, true).c_str(), va_arg(args, void*));
            break;
        case 'n':
            // Writing through a pointer taken from the format is not
            // supported: the argument is consumed, nothing is stored.
            (void)va_arg(args, void*);
            text.clear();
            break;
        default:
            // Unknown conversion: written as it stands, no argument used.
            text.assign(directiveStart, static_cast<size_t>(p - directiveStart));
            break;
        }
        if (!failed)
            sink.Put(text.data(), text.size());
    }
    va_end(args);
    sink.Finish();
    if (failed)
        return -1;
    return sink.Length() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(sink.Length());
}

int OrvexSnprintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = OrvexVsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

std::string OrvexFormatV(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = OrvexVsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof(small))
        return std::string(small, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n), '\0');
    va_copy(copy, args);
    OrvexVsnprintf(text.data(), text.size() + 1, format, copy);
    va_end(copy);
    return text;
}

std::string OrvexFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = OrvexFormatV(format, args);
    va_end(args);
    return text;
}

std::string FormatNumberG(double value) {
    char buffer[64];
    int n = OrvexSnprintf(buffer, sizeof(buffer), "%g", value);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

int FormatNumberG(char* buffer, size_t size, double value) { return OrvexSnprintf(buffer, size, "%g", value); }

int32_t ScanInt32N(const char* text, size_t length, const char** end, ENumberRange* range) {
    using NumberText_::IsCSpace;
    using NumberText_::IsDigit;
    if (range)
        *range = ENumberRange::InRange;
    if (!text) {
        if (end)
            *end = text;
        return 0;
    }
    size_t i = 0;
    while (i < length && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= length || !IsDigit(text[i])) {
        if (end)
            *end = text;
        return 0;
    }
    // Accumulate up to just past the 32-bit range, then only consume digits.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t value = 0;
    bool overflow = false;
    while (i < length && IsDigit(text[i])) {
        if (!overflow) {
            value = value * 10 + (text[i] - '0');
            if (value > limit)
                overflow = true;
        }
        ++i;
    }
    if (end)
        *end = text + i;
    if (overflow) {
        if (range)
            *range = ENumberRange::Overflow;
        return negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t ScanInt32(const char* text, const char** end, ENumberRange* range) {
    return ScanInt32N(text, SIZE_MAX, end, range);
}

int32_t TextToInt32(const char* text) { return ScanInt32N(text, SIZE_MAX, nullptr, nullptr); }

int32_t TextToInt32(const char* text, size_t length) {
    int32_t value = 0;
    if (text && NumberText_::ScanPlainInt32(text, length, value))
        return value;
    return ScanInt32N(text, SIZE_MAX, nullptr, nullptr);
}

bool ScanPlainComponents(const char* text, size_t length, double* values, int count) {
    using namespace NumberText_;
    if (!text || count <= 0)
        return false;
    const char* p = text;
    const char* const end = text + length;
    for (int k = 0;; ++k) {
        const char* start = PlainDecimalStart(p);
        const char* stop = nullptr;
        if (!start || !ScanShortDecimal(start, start != p, values[k], stop))
            return false;
        // Each number ends at the ':' before the next one, the last at the
        // text's end.
        if (k + 1 == count)
            return stop == end;
        if (stop == end || *stop != ':')
            return false;
        p = stop + 1;
    }
}

bool ScanPlainDecimal(const char* text, double& value, const char*& end) {
    const char* p = NumberText_::PlainDecimalStart(text);
    return p && NumberText_::ScanShortDecimal(p, p != text, value, end);
}

double ScanDouble(const char* text, const char** end, ENumberRange* range) {
    if (range)
        *range = ENumberRange::InRange;
    if (!text) {
        if (end)
            *end = text;
        return 0.0;
    }
    // Plain decimal numbers (as every writer of this engine produces them)
    // take the locale-free exact parser; its result is the correctly rounded
    // value strtod gives. Signs, white space, hexadecimal forms, special
    // words and anything out of the normal range go the long way, which
    // also reports the range.
    if (const char* p = NumberText_::PlainDecimalStart(text)) {
        double value = 0.0;
        const char* stop = nullptr;
        if (NumberText_::ScanShortDecimal(p, p != text, value, stop)) {
            if (end)
                *end = stop;
            return value;
        }
        // The number can only use these bytes; from_chars stops where
        // strtod would inside them.
        const char* limit = p;
        while ((*limit >= '0' && *limit <= '9') || *limit == '.' || *limit == 'e' || *limit == 'E' || *limit == '+' ||
               *limit == '-')
            ++limit;
        const std::from_chars_result r = std::from_chars(text, limit, value, std::chars_format::general);
        bool exact = std::isnormal(value);
        if (!exact && value == 0.0) {
            // A true zero: no digit other than 0 before the exponent.
            exact = true;
            for (const char* q = p; q < r.ptr && *q != 'e' && *q != 'E'; ++q)
                exact = exact && (*q == '0' || *q == '.');
        }
        if (r.ec == std::errc() && exact) {
            if (end)
                *end = r.ptr;
            return value;
        }
    }
    locale_t c = NumberText_::CLocale();
    int savedErrno = errno;
    errno = 0;
    char* stop = nullptr;
    double value;
    if (c) {
        value = strtod_l(text, &stop, c);
    } else {
        NumberText_::CLocaleScope scope;
        value = std::strtod(text, &stop);
    }
    bool rangeError = errno == ERANGE;
    errno = savedErrno;
    if (end)
        *end = stop;
    if (rangeError && range)
        *range = std::isinf(value) ? ENumberRange::Overflow : ENumberRange::Underflow;
    return value;
}

double TextToDouble(const char* text) { return ScanDouble(text, nullptr, nullptr); }

float NarrowToFloatOutside(double value) {
    if (std::isnan(value))
        return static_cast<float>(value);
    if (value > static_cast<double>(FLT_MAX))
        return value >= static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103) ? HUGE_VALF : FLT_MAX;
    if (value < -static_cast<double>(FLT_MAX))
        return value <= -static_cast<double>(FLT_MAX) - std::ldexp(1.0, 103) ? -HUGE_VALF : -FLT_MAX;
    return static_cast<float>(value);
}

int32_t TruncateToInt32(double value) {
    // Every int32 is exact in a double; the bounds are exclusive after
    // truncation toward zero.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int64_t TruncateToInt64(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

} // namespace Orvex
