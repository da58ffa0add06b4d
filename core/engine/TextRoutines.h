// Small text, file-name and bit routines used across the engine next to the
// string helpers of core/rtti/StringUtils.h: A-Z case-insensitive equality,
// in-place case mapping, UTF-8 counting and editing by character position,
// replacement, splitting at one character, the general printf-style
// formatter, file titles and a few bit tricks.
//
// A "character" is one UTF-8 sequence counted by its lead byte: < 0x80 one
// byte, 110xxxxx two, 1110xxxx three, 11110xxx four, any other byte one.
#pragma once

#include "core/rtti/NumberText.h"
#include "core/rtti/RttiTypes.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

// Equal after folding A-Z to a-z (no other letters folded).
bool EqualsNoCaseCStr(const char* a, const char* b);
bool EqualsNoCase(const std::string& a, const std::string& b);

// In place; only a-z / A-Z change; the walk stops at the first zero byte.
void ToUpperAscii(std::string& text);
void ToLowerAscii(std::string& text);

// atoi / atof narrowed to float (locale independent). Null gives 0.
int32_t TextToInt(const char* text);
float TextToFloat(const char* text);

// True when the first character is '1', 'T' or 't'.
bool ParseBoolChar(const char* text);

// Characters in [begin, end); a sequence cut by end still counts once.
size_t Utf8CharCount(const char* begin, const char* end);
size_t Utf8Length(const std::string& text);

// Bytes of count characters starting at character first. Positions past the
// end of the text are clamped to it (never read past the end).
std::string Utf8Substr(const std::string& text, size_t first, size_t count);
// Removes count characters starting at character first (clamped likewise).
std::string& Utf8Erase(std::string& text, size_t first, size_t count);
// Inserts the UTF-8 form of codePoint before character index (clamped: at
// most appends).
void Utf8InsertCodePoint(std::string& text, size_t index, uint32_t codePoint);

// Replaces every occurrence of find, searching on after each inserted
// replacement. An empty find changes nothing.
void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement);

// Appends the parts of text between separators to out (out is not cleared);
// empty parts stay, nothing is trimmed; an empty text appends nothing.
void SplitAtChar(std::vector<std::string>& out, char separator, const std::string& text);

// The general formatter (through OrvexVsnprintf, three-digit exponents); the
// text is never cut.
void FormatStringVInto(std::string& out, const char* format, va_list args);
void FormatStringInto(std::string& out, const char* format, ...) ORVEX_PRINTF_LIKE(2, 3);
std::string FormatStringV(const char* format, va_list args);
std::string FormatString(const char* format, ...) ORVEX_PRINTF_LIKE(1, 2);

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

// The name after the last '/' or '\', cut before its last '.':
// "gfx/fonts/title.orvexeffect" -> "title".
std::string GetFileTitle(const std::string& name);

// suffix inserted before the last '.' of the whole name, or appended when
// there is none: ("img.png", "_alpha") -> "img_alpha.png".
std::string InsertBeforeExtension(const std::string& name, const std::string& suffix);
// The same into out, which is emptied first.
void InsertBeforeExtension(std::string& out, const std::string& name, const std::string& suffix);

// ---------------------------------------------------------------------------
// Bits and directions
// ---------------------------------------------------------------------------

// Number of set bits.
uint32_t PopCount(uint32_t value);

// Position (0 = bit 31 ... 31 = bit 0) of the rank-th set bit counted from
// bit 31 down (rank 1 = highest set bit). rank 0 gives 0; a rank above the
// number of set bits (up to 255) gives 31.
uint32_t FindNthSetBit(uint32_t value, uint32_t rank);

// Bits of a byte in reverse order (bit 0 becomes bit 7).
uint8_t ReverseByteBits(uint8_t value);

// Direction of a 2D vector: 0 left, 1 right, 2 down (y < 0), 3 up (y > 0),
// 4 none (zero vector, exact diagonals, NaN).
int32_t Vec2Direction(const vec2& value);

} // namespace Orvex
