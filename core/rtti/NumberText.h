// The engine's own number text: printf-style formatting and number parsing
// that behave the same on every platform and never depend on the process
// locale.
//
// Numbers are written the way the engine's data files expect them: "%g"
// (and %e/%E/%G) with an exponent of at least three digits
// (1234567 -> "1.23457e+006", 1e-5 -> "1e-005"); the decimal point is always
// '.'. Readers accept exponents of any number of digits.
//
// Every formatting routine of the engine (FormatShortString, FormatString,
// the value text forms...) goes through OrvexVsnprintf.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define ORVEX_PRINTF_LIKE(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define ORVEX_PRINTF_LIKE(formatIndex, firstArg)
#endif

namespace Orvex {

// ---------------------------------------------------------------------------
// printf
// ---------------------------------------------------------------------------

// vsnprintf with the engine's conventions: writes at most size bytes
// (terminating zero included, always terminated when size > 0) and returns
// the length the complete text has (without the terminator), or -1 when the
// format is malformed beyond recovery. Every conversion of the C library is
// supported (flags, width, precision, '*', length modifiers hh h l ll j z t L
// and the I, I32, I64 modifiers of data written on Windows); %e %E %g %G
// print at least three exponent digits; %n stores nothing (it only consumes
// its argument). The C locale is used for every conversion.
int OrvexVsnprintf(char* buffer, size_t size, const char* format, va_list args);
int OrvexSnprintf(char* buffer, size_t size, const char* format, ...) ORVEX_PRINTF_LIKE(3, 4);

// Formats into a new string of any length.
std::string OrvexFormatV(const char* format, va_list args);
std::string OrvexFormat(const char* format, ...) ORVEX_PRINTF_LIKE(1, 2);

// ---------------------------------------------------------------------------
// Number formatting
// ---------------------------------------------------------------------------

// "%g" of value with a three-digit exponent; "inf", "-inf", "nan", "-nan"
// for the special values.
std::string FormatNumberG(double value);

// The same into a caller's buffer; returns the full length like snprintf.
// 32 bytes always suffice.
int FormatNumberG(char* buffer, size_t size, double value);

// ---------------------------------------------------------------------------
// Number parsing (the C library's atoi / strtol / atof / strtod semantics,
// independent of the locale)
// ---------------------------------------------------------------------------

// Range report of the scanners.
enum class ENumberRange : int32_t {
    InRange = 0,
    Overflow = 1,  // the magnitude is too large: the result is saturated
    Underflow = 2, // (floating point only) too small, the result is 0 or subnormal
};

// Decimal 32-bit integer as strtol(text, end, 10) does for a 32-bit long:
// leading white space (" \t\n\v\f\r"), optional '+' or '-', decimal digits,
// stopping at the first other character. No digits: 0, *end = text.
// Out of range: INT32_MAX or INT32_MIN and Overflow.
// ScanInt32N looks at most at length bytes (and never past a zero byte).
int32_t ScanInt32(const char* text, const char** end = nullptr, ENumberRange* range = nullptr);
int32_t ScanInt32N(const char* text, size_t length, const char** end = nullptr, ENumberRange* range = nullptr);

// atoi for a 32-bit int: ScanInt32, saturating. A null text gives 0.
int32_t TextToInt32(const char* text);
// The same for a text whose length the caller knows: text[length] must be
// its terminating zero. One to nine digits after an optional '-', filling
// the text, are read at once.
int32_t TextToInt32(const char* text, size_t length);

// strtod: leading white space, optional sign, then a decimal number (digits,
// optional point and fraction, optional exponent), a hexadecimal number
// ("0x" digits, optional fraction, optional binary exponent "p"), "inf",
// "infinity" or "nan" / "nan(chars)" in any case. No number: 0, *end = text.
// Overflow gives +-HUGE_VAL, underflow 0 or a subnormal value.
double ScanDouble(const char* text, const char** end = nullptr, ENumberRange* range = nullptr);

// atof: ScanDouble without the report. A null text gives 0.
double TextToDouble(const char* text);

// The plain decimal form the engine writes ("-12.5", "640", ".25": an
// optional '-', digits with an optional point, at most 15 significant
// digits, no exponent) at the start of text: true with exactly the value
// and end ScanDouble gives; false, with nothing changed, for any other text
// (ScanDouble then reads it).
bool ScanPlainDecimal(const char* text, double& value, const char*& end);
// count plain decimals joined by ':' that fill a text of known length
// (text[length] must be its terminating zero), read in one pass: true with
// their values, for each exactly what ScanDouble gives; false for any other
// text.
bool ScanPlainComponents(const char* text, size_t length, double* values, int count);

// ---------------------------------------------------------------------------
// Conversions without undefined behaviour
// ---------------------------------------------------------------------------

// double -> float as the FPU does it: values beyond the float range become
// +-infinity, NaN stays NaN. Values inside the float range convert in
// place; NarrowToFloatOutside takes the others (and gives the same as
// NarrowToFloat for any value).
float NarrowToFloatOutside(double value);
inline float NarrowToFloat(double value) {
    constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
    if (value >= -kFloatMax && value <= kFloatMax)
        return static_cast<float>(value);
    return NarrowToFloatOutside(value);
}

// Truncation toward zero; NaN and values outside the target range give the
// x86 "integer indefinite" value (INT32_MIN / INT64_MIN), as the compiled
// conversions of the engine's original platform do.
int32_t TruncateToInt32(double value);
int64_t TruncateToInt64(double value);

// Truncation toward zero kept within [low, high]: values beyond it give the
// nearer bound, NaN gives 0 (kept within the bounds). For data values turned
// into pixels, sizes and colour bytes.
inline int32_t ClampToInt32(double value, int32_t low = std::numeric_limits<int32_t>::min(),
                            int32_t high = std::numeric_limits<int32_t>::max()) {
    if (value != value)
        return low > 0 ? low : (high < 0 ? high : 0);
    if (value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<int32_t>(value);
}

} // namespace Orvex
