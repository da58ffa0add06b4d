/*
 * Implements the text, file-name and bit helpers as free functions that share no state. The UTF-8
 * editing functions turn a character index into a byte offset through one stepping helper, whose
 * clamped result is always a valid position for the string call that follows. The formatting
 * functions all end in FormatStringVInto, which measures the text in a first pass and writes it in
 * a second. The bit routines work without loops or tables.
 */
#include "core/engine/TextRoutines.h"

#include "core/rtti/StringUtils.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Orvex {
namespace TextRoutines_ {
namespace {

// Byte position after stepping over count characters from pos, never past
// the end of the text.
size_t StepCharacters(const std::string& text, size_t pos, size_t count) {
    // A sequence cut short at the end can carry pos past it, hence the clamp on return: a
    // three-byte lead as the last byte gives size + 2, and size is returned.
    while (count > 0 && pos < text.size()) {
        pos += static_cast<size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[pos])));
        --count;
    }
    return pos < text.size() ? pos : text.size();
}

} // namespace
} // namespace TextRoutines_

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

bool EqualsNoCaseCStr(const char* a, const char* b) { return CompareNoCase(a, b) == 0; }

bool EqualsNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a.c_str(), b.c_str()) == 0; }

void ToUpperAscii(std::string& text) {
    for (char& c : text) {
        if (c == '\0')
            break;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
}

void ToLowerAscii(std::string& text) {
    for (char& c : text) {
        if (c == '\0')
            break;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
}

int32_t TextToInt(const char* text) { return TextToInt32(text); }

float TextToFloat(const char* text) { return NarrowToFloat(TextToDouble(text)); }

// Reads just the first byte: "true" and "1x" give true, "yes" and " 1" give false, as do null and
// an empty text.
bool ParseBoolChar(const char* text) { return text && (text[0] == '1' || text[0] == 'T' || text[0] == 't'); }

size_t Utf8CharCount(const char* begin, const char* end) {
    size_t count = 0;
    if (!begin || !end)
        return 0;
    while (begin < end) {
        size_t step = static_cast<size_t>(Utf8SequenceLength(static_cast<unsigned char>(*begin)));
        size_t left = static_cast<size_t>(end - begin);
        // The step is cut to the bytes left so that begin lands exactly on end and the loop stops;
        // a pointer moved beyond the buffer would be undefined.
        begin += step < left ? step : left;
        ++count;
    }
    return count;
}

size_t Utf8Length(const std::string& text) { return Utf8CharCount(text.data(), text.data() + text.size()); }

std::string Utf8Substr(const std::string& text, size_t first, size_t count) {
    // A count larger than the rest runs to the end of the text. With a one-byte, a two-byte and a
    // one-byte character, first 1 and count 1 give start 1 and end 3.
    size_t start = TextRoutines_::StepCharacters(text, 0, first);
    size_t end = TextRoutines_::StepCharacters(text, start, count);
    return text.substr(start, end - start);
}

std::string& Utf8Erase(std::string& text, size_t first, size_t count) {
    size_t start = TextRoutines_::StepCharacters(text, 0, first);
    size_t end = TextRoutines_::StepCharacters(text, start, count);
    text.erase(start, end - start);
    return text;
}

void Utf8InsertCodePoint(std::string& text, size_t index, uint32_t codePoint) {
    size_t at = TextRoutines_::StepCharacters(text, 0, index);
    std::string bytes;
    Utf8EncodeCodePoint(codePoint, bytes);
    text.insert(at, bytes);
}

void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement) {
    if (find.empty())
        return;
    size_t pos = text.find(find);
    while (pos != std::string::npos) {
        text.replace(pos, find.size(), replacement);
        // Going on behind the inserted text keeps a replacement that contains find from looping
        // forever: "a" to "aa" turns "aba" into "aabaa".
        pos = text.find(find, pos + replacement.size());
    }
}

void SplitAtChar(std::vector<std::string>& out, char separator, const std::string& text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
        // The last byte closes the final part. After a trailing separator start equals the size,
        // so "a," gives "a" and an empty part.
        if (i + 1 == text.size())
            out.push_back(text.substr(start));
    }
}

// Short texts are formatted in a buffer on the caller's stack (the shared
// buffer of older versions gave nothing but a data race); longer ones in a
// buffer of their exact size. The text is never cut.
void FormatStringVInto(std::string& out, const char* format, va_list args) {
    // A formatting pass uses up its va_list, so each pass gets a fresh copy and args is left for
    // the caller to end.
    va_list copy;
    va_copy(copy, args);
    int length = OrvexVsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        out.clear();
        return;
    }
    // The length leaves out the closing zero: 1023 characters still fit the stack buffer, 1024
    // take the other path.
    if (length < 1024) {
        char buffer[1024];
        va_copy(copy, args);
        OrvexVsnprintf(buffer, sizeof(buffer), format, copy);
        va_end(copy);
        // out is written only after both passes, so an argument may point into its old text.
        // strnlen ends the result at an embedded zero byte, such as one from %c.
        out.assign(buffer, ::strnlen(buffer, static_cast<size_t>(length)));
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    va_copy(copy, args);
    OrvexVsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    out.assign(buffer.data(), ::strnlen(buffer.data(), static_cast<size_t>(length)));
}

void FormatStringInto(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatStringVInto(out, format, args);
    va_end(args);
}

std::string FormatStringV(const char* format, va_list args) {
    std::string out;
    FormatStringVInto(out, format, args);
    return out;
}

std::string FormatString(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    FormatStringVInto(out, format, args);
    va_end(args);
    return out;
}

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

std::string GetFileTitle(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    std::string title = slash == std::string::npos ? name : name.substr(slash + 1);
    // Searched after the folders are cut off, so a dot in a folder name does no harm: "a.b/c"
    // gives "c". For ".cfg" the title is empty.
    size_t dot = title.rfind('.');
    if (dot != std::string::npos)
        title.erase(dot);
    return title;
}

std::string InsertBeforeExtension(const std::string& name, const std::string& suffix) {
    std::string out;
    InsertBeforeExtension(out, name, suffix);
    return out;
}

void InsertBeforeExtension(std::string& out, const std::string& name, const std::string& suffix) {
    // Since out is emptied before name is read, neither name nor suffix may be the same string as
    // out.
    out.clear();
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        out = name + suffix;
        return;
    }
    out = name;
    out.insert(dot, suffix);
}

// ---------------------------------------------------------------------------
// Bits and directions
// ---------------------------------------------------------------------------

uint32_t PopCount(uint32_t v) {
    // Sums neighbouring bits in fields of 2, 4 and 8 bits; the multiplication then adds the four
    // byte sums in the top byte. For 0xFF the byte sum is 8, the product 0x08080808 and the result
    // 8.
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0Fu;
    return (v * 0x01010101u) >> 24;
}

uint32_t FindNthSetBit(uint32_t v, uint32_t r) {
    // Partial sums of the parallel bit count.
    uint32_t a = v - ((v >> 1) & 0x55555555u);
    uint32_t b = (a & 0x33333333u) + ((a >> 2) & 0x33333333u);
    uint32_t c = (b + (b >> 4)) & 0x0F0F0F0Fu;
    uint32_t d = (c + (c >> 8)) & 0x00FF00FFu;
    // Select by rank: r > t is bit 8 of t - r (r from 0 to 255).
    uint32_t s = 32;
    uint32_t t, lower;
    // Each round halves the window below bit s. t counts the set bits in its upper half; if r is
    // larger, the wanted bit lies in the lower half, so r drops by t and s moves down. For
    // 0x80000001 and rank 2, s goes 32, 16, 8, 4, 2, 1 and the result is 31.
    t = (d >> (s - 16)) & 0xFFu;
    lower = ((t - r) >> 8) & 1u;
    r -= t & (0u - lower);
    s -= lower << 4;
    // The masks 0xF, 0x7 and 0x3 are just wide enough for the largest count of a byte (8), a
    // nibble (4) and a pair (2).
    t = (c >> (s - 8)) & 0xFu;
    lower = ((t - r) >> 8) & 1u;
    r -= t & (0u - lower);
    s -= lower << 3;
    t = (b >> (s - 4)) & 0x7u;
    lower = ((t - r) >> 8) & 1u;
    r -= t & (0u - lower);
    s -= lower << 2;
    t = (a >> (s - 2)) & 0x3u;
    lower = ((t - r) >> 8) & 1u;
    r -= t & (0u - lower);
    s -= lower << 1;
    t = (v >> (s - 1)) & 0x1u;
    lower = ((t - r) >> 8) & 1u;
    s -= lower;
    // s is now the bit number plus one, from 1 to 32, so the result stays within 0 to 31.
    return 32 - s;
}

uint8_t ReverseByteBits(uint8_t value) {
    uint32_t b = value;
    // Swaps nibbles, then pairs, then single bits: 0x01 becomes 0x10, 0x40 and at last 0x80.
    b = ((b & 0xF0u) >> 4) | ((b & 0x0Fu) << 4);
    b = ((b & 0xCCu) >> 2) | ((b & 0x33u) << 2);
    b = ((b & 0xAAu) >> 1) | ((b & 0x55u) << 1);
    return static_cast<uint8_t>(b);
}

int32_t Vec2Direction(const vec2& v) {
    float x = v.x, y = v.y;
    if (x == 0.0f && y == 0.0f)
        return 4;
    // The strict comparisons pick the longer axis: (3, -4) gives 2 because 4 > 3, while (2, 2) and
    // NaN fail each test and reach the final 4.
    if (y > 0.0f && y > std::fabs(x))
        return 3;
    if (y < 0.0f && -y > std::fabs(x))
        return 2;
    if (x > 0.0f && x > std::fabs(y))
        return 1;
    if (x < 0.0f && -x > std::fabs(y))
        return 0;
    return 4;
}

} // namespace Orvex
