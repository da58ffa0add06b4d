// Free string helpers used everywhere in the engine: the field-name hash,
// parsing of booleans and numbers, clocks, UTF-8 decoding and encoding,
// conversion to and from 16-bit wide strings (used only at operating-system
// calls), ASCII case mapping, unescaping, hex encoding, trimming, splitting,
// joining and bounded printf-style formatting.
//
// Text is UTF-8 in byte strings. Case folding touches the letters A-Z only.
#pragma once

#include "core/rtti/NumberText.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

// The trim set used by TakeToken, SplitString and JoinStrings.
inline constexpr const char* kTrimSet = " \t\r\n";

// ---------------------------------------------------------------------------
// Hashing and comparison
// ---------------------------------------------------------------------------

// Name hash of reflected fields. With caseSensitive false, a-z hash as A-Z.
// HashString("", x) == 0x3F857D4A, HashString("abc", true) == 0x9D3D521F.
uint32_t HashString(const char* text, bool caseSensitive);
inline uint32_t HashString(const std::string& text, bool caseSensitive) {
    return HashString(text.c_str(), caseSensitive);
}

// Byte-wise comparison after mapping A-Z onto a-z (bytes as 0..255):
// the difference of the first differing mapped pair, 0 when equal.
int CompareNoCase(const char* a, const char* b);

// ---------------------------------------------------------------------------
// Parsing: true on success; out is written only on success.
// ---------------------------------------------------------------------------

// Compares at most the first length characters (stopping where either side
// ends) with "true" (any case) or "1" -> true, then "false" (any case) or
// "0" -> false. "t", "TR" (with their own length) read as true.
bool ParseBool(const char* text, size_t length, bool& out);
inline bool ParseBool(const std::string& text, bool& out) { return ParseBool(text.c_str(), text.size(), out); }

// Leading decimal floating-point number as strtod reads it, narrowed to
// float. No number: 0 and success. Fails only when the number lies outside
// the float range (overflow, or a non-zero value below the smallest normal
// float). The length is not used: text must be zero-terminated.
bool ParseFloat(const char* text, size_t length, float& out);
inline bool ParseFloat(const std::string& text, float& out) { return ParseFloat(text.c_str(), text.size(), out); }

// "0x1F" (requireZero) or "x1F" (not requireZero); the rest of the first
// length characters must all be hex digits; fails when length <= 2.
// Wraps in 32 bits ("0xFFFFFFFF" gives -1). Nothing past length is read.
bool ParseHexInt(const char* text, size_t length, int32_t& out, bool requireZero);

// ParseHexInt(text, length, out, true); otherwise a decimal number as strtol
// reads it (white space, sign, digits up to the first other character; no
// digits gives 0). Fails when the decimal value is outside the int32 range.
// The decimal scan looks at most at the first length characters.
bool ParseInt(const char* text, size_t length, int32_t& out);
inline bool ParseInt(const std::string& text, int32_t& out) { return ParseInt(text.c_str(), text.size(), out); }

// ---------------------------------------------------------------------------
// Clocks (steady clock)
// ---------------------------------------------------------------------------

// Milliseconds since the first call in the process (the first call returns 0
// or close to it); wraps after about 49.7 days.
uint32_t GetTickMilliseconds();
// High-resolution counter and its counts per second.
int64_t GetPerformanceCounter();
int64_t GetPerformanceFrequency();

// ---------------------------------------------------------------------------
// UTF-8 and wide strings (one code point <-> one 16-bit unit, no surrogates)
// ---------------------------------------------------------------------------

// Length class of a lead byte: 1..4; continuation bytes and 0xF8..0xFF: 1.
int Utf8SequenceLength(unsigned char leadByte);

// Decodes one code point at cursor and advances it. Continuation bytes are
// not validated and overlong forms are accepted. A sequence cut off by end
// (or by a zero byte) decodes from the bytes that are there, the missing
// ones counting as zero bits, and the cursor stops at the cut.
// Nothing at or past end is read; at the end it answers 0 and stays.
uint32_t Utf8Decode(const char*& cursor, const char* end);
// The same over zero-terminated text: a zero byte ends a cut sequence and is
// never consumed as a continuation byte.
uint32_t Utf8Decode(const char*& cursor);

// Appends the UTF-8 form (1 to 4 bytes) of one code point.
void Utf8EncodeCodePoint(uint32_t codePoint, std::string& out);

// Well-formed UTF-8 (no overlong forms, surrogates, code points past
// U+10FFFF or cut sequences), without the noncharacters U+FFFE and U+FFFF. At text[at] (at < size): the length of the
// character there when valid is set, otherwise the length of the ill-formed
// part to replace (the longest start of a well-formed sequence, at least 1).
size_t Utf8CharSpan(const char* text, size_t size, size_t at, bool& valid);
bool IsValidUtf8(const char* text, size_t size);
// Replaces each ill-formed part (see Utf8CharSpan) by U+FFFD; true when it
// replaced any.
bool ReplaceInvalidUtf8(std::string& text);
// The same for text about to be shown or laid out; a text that needed it is
// logged with where it was found, once (a text reported lately is not
// reported again).
bool MakeValidUtf8(std::string& text, const char* where);

// Each decoded code point becomes one 16-bit unit (low 16 bits kept).
std::u16string Utf8ToWide(const std::string& text);
// Each unit becomes 1, 2 or 3 bytes; units are never paired.
std::string WideToUtf8(const std::u16string& text);
std::string WideTextToUtf8(const char16_t* text);

// Decode, keep the low 16 bits, map A-Z / a-z only, encode again.
std::string Utf8ToUpper(const std::string& text);
std::string Utf8ToLower(const std::string& text);
std::string Utf8TextToLower(const char* text);

// ---------------------------------------------------------------------------
// Other helpers
// ---------------------------------------------------------------------------

// In place: "\\\\" -> "\\", "\\n" -> line feed; the produced character never
// starts another escape; other backslashes stay.
void UnescapeString(std::string& text);

// Two upper-case hex digits per byte.
std::string HexEncode(const void* bytes, size_t count);
std::string HexEncodeString(const std::string& bytes);

// Copies without the trailing / leading / both characters that are in set.
std::string TrimRight(const std::string& text, std::string_view set = kTrimSet);
std::string TrimLeft(const std::string& text, std::string_view set = kTrimSet);
std::string Trim(const std::string& text, std::string_view set = kTrimSet);

// Cuts the text before its first separator character (every character of
// separators is one); text loses the token and that separator. With trim,
// token and rest are trimmed with kTrimSet.
std::string TakeToken(std::string& text, std::string_view separators, bool trim);

// Splits at every separator character, keeping empty pieces ("a,,b" gives
// three pieces, "a," two, "" none). out is cleared first.
void SplitString(const std::string& text, std::string_view separators, std::vector<std::string>& out, bool trim);

// Joins with separator between pieces (none when separator is null).
std::string JoinStrings(const std::vector<std::string>& pieces, const char* separator, bool trim);

// printf-style formatting through OrvexVsnprintf (three-digit exponents).
// Texts up to 2,047 characters are formatted in a 2,048-byte stack buffer;
// longer texts are not cut: they are formatted again into a buffer of their
// full size, so no caller ever loses the end of its text.
std::string FormatShortString(const char* format, ...) ORVEX_PRINTF_LIKE(1, 2);
void FormatShortStringV(std::string& out, const char* format, va_list args);

} // namespace Orvex
