/*
 * Supplies string hashing, number parsing, UTF-8 conversion, trimming, splitting and formatting,
 * plus two steady clocks. The UTF-8 part has two layers: the decoders take bytes as they come and
 * judge nothing, while Utf8CharSpan decides what is well formed and drives the validation and
 * repair functions. Text of unknown origin therefore goes through MakeValidUtf8 before it is
 * decoded. Case folding touches ASCII letters alone. The state kept between calls is the start of
 * the millisecond clock and, per thread, the hashes of recently reported texts.
 */
#include "core/rtti/StringUtils.h"

#include "core/rtti/Log.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cmath>
#include <cstring>

namespace Orvex {
namespace StringUtils_ {
namespace {

// Bytes from 0x80 up pass through both folds unchanged, so folding byte by byte cannot break a
// UTF-8 sequence.
unsigned char FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
unsigned char FoldUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Leaves digit unwritten when c is no hex digit, so the caller may read it only after true.
bool IsHexDigit(char c, int& digit) {
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    else
        return false;
    return true;
}

// strnicmp / strncmp over at most n characters, stopping where either side
// ends; only characters before the first n of text are read.
bool PrefixEquals(const char* text, size_t n, const char* word, bool ignoreCase) {
    // The limit n also cuts the word: text "tr" with n = 2 matches "true", while "true1" with n =
    // 5 fails on '1' against the word's terminator. The word is never read past that terminator,
    // because there the bytes either differ or are both zero.
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(text[i]);
        unsigned char b = static_cast<unsigned char>(word[i]);
        if (ignoreCase) {
            a = FoldLower(a);
            b = FoldLower(b);
        }
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
    return true;
}

// Payload bits of a lead byte: five, four or three for sequences of two, three or four bytes.
// Length 1 must be handled before the call, as it would get the mask for four.
uint32_t LeadMask(int length) { return length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u; }

// Decodes and encodes again instead of folding in place, so a byte that is no valid lead comes out
// as a two-byte character and the result can be longer than the reserved size.
std::string MapAscii(const char* begin, const char* end, bool upper) {
    std::string out;
    out.reserve(static_cast<size_t>(end - begin));
    const char* cursor = begin;
    while (cursor < end) {
        uint32_t cp = Utf8Decode(cursor, end) & 0xFFFFu;
        if (cp < 0x80)
            cp = upper ? FoldUpper(static_cast<unsigned char>(cp)) : FoldLower(static_cast<unsigned char>(cp));
        Utf8EncodeCodePoint(cp, out);
    }
    return out;
}

// Encodes each 16-bit unit by itself, so a unit takes one to three bytes and no state passes from
// one unit to the next.
void AppendWideUnit(char16_t unit, std::string& out) {
    uint32_t c = unit;
    if (c <= 0x7F) {
        out += static_cast<char>(c);
    } else if (c <= 0x7FF) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace
} // namespace StringUtils_

// ---------------------------------------------------------------------------
// Hashing and comparison
// ---------------------------------------------------------------------------

uint32_t HashString(const char* text, bool caseSensitive) {
    // Null returns this start value, the same result as an empty string.
    uint32_t a = 0x3F857D4Au;
    uint32_t h = 0xEEEEEEEEu;
    if (!text)
        return a;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Folding to upper case makes the caseless hash of "Abc" equal to the case-sensitive hash
        // of "ABC".
        uint32_t c = caseSensitive ? *p : StringUtils_::FoldUpper(*p);
        // The order matters: a takes in the old h, then h takes in the new a. All arithmetic wraps
        // at 32 bits; the one-letter text "A" gives 0xF02F7879.
        a = (a + h) ^ (c - 0x21A4EC00u);
        h = h * 33u + c + a + 3u;
    }
    return a;
}

// Null compares as an empty string. The result is the difference of the first unequal folded
// bytes, taken as unsigned: "abc" against "ABD" gives 99 - 100 = -1, and "ab" against "a" gives
// 98.
int CompareNoCase(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        int x = StringUtils_::FoldLower(*p);
        int y = StringUtils_::FoldLower(*q);
        // Testing x alone for the end is enough, since y equals x once the first test has failed.
        if (x != y || x == 0)
            return x - y;
    }
}

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

bool ParseBool(const char* text, size_t length, bool& out) {
    if (!text)
        return false;
    // The length limits the match, so "T" with length 1 already counts as true. The words for true
    // are tried first, which decides the case of length 0.
    if (StringUtils_::PrefixEquals(text, length, "true", true) ||
        StringUtils_::PrefixEquals(text, length, "1", false)) {
        out = true;
        return true;
    }
    if (StringUtils_::PrefixEquals(text, length, "false", true) ||
        StringUtils_::PrefixEquals(text, length, "0", false)) {
        out = false;
        return true;
    }
    return false;
}

// The length is ignored; ScanDouble alone finds where the number ends. On failure out keeps its
// old value.
bool ParseFloat(const char* text, size_t, float& out) {
    if (!text)
        return false;
    ENumberRange range = ENumberRange::InRange;
    double value = ScanDouble(text, nullptr, &range);
    if (range != ENumberRange::InRange)
        return false;
    float narrowed = NarrowToFloat(value);
    // Out of the float range: a finite number too large for a float, or a
    // non-zero number that becomes zero (subnormal floats are accepted).
    if (std::isinf(narrowed) && !std::isinf(value))
        return false;
    if (narrowed == 0.0f && value != 0.0)
        return false;
    out = narrowed;
    return true;
}

// Accepts "0x1F" with requireZero and "x1F" without it, both giving 31. On failure out is left
// alone, which lets ParseInt go on to try decimal.
bool ParseHexInt(const char* text, size_t length, int32_t& out, bool requireZero) {
    if (!text || length <= 2)
        return false;
    size_t start;
    if (requireZero) {
        if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
            return false;
        start = 2;
    } else {
        if (text[0] != 'x' && text[0] != 'X')
            return false;
        start = 1;
    }
    uint32_t value = 0;
    for (size_t i = start; i < length; ++i) {
        int digit;
        if (!StringUtils_::IsHexDigit(text[i], digit))
            return false;
        // Unsigned arithmetic wraps, so beyond eight digits only the last eight count. The bits
        // are then taken as signed: "0xFFFFFFFF" gives -1.
        value = value * 16u + static_cast<uint32_t>(digit);
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool ParseInt(const char* text, size_t length, int32_t& out) {
    if (!text)
        return false;
    // Hex comes first, because a decimal scan would see the leading 0 of "0x10" as a number of its
    // own.
    if (ParseHexInt(text, length, out, true))
        return true;
    ENumberRange range = ENumberRange::InRange;
    int32_t value = ScanInt32N(text, length, nullptr, &range);
    if (range != ENumberRange::InRange)
        return false;
    out = value;
    return true;
}

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------

uint32_t GetTickMilliseconds() {
    using Clock = std::chrono::steady_clock;
    // Set by the first call, so ticks count from then and not from program start.
    static const Clock::time_point start = Clock::now();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Wraps to 0 after 2^32 ms, about 49.7 days. Subtract two ticks as uint32_t and the difference
    // stays right across one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(elapsed));
}

// Counts nanoseconds from the steady clock's own epoch, so only differences mean anything.
// GetPerformanceFrequency must name the same unit: a difference of 500000000 divided by it is half
// a second.
int64_t GetPerformanceCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t GetPerformanceFrequency() { return 1000000000; }

// ---------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------

int Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF count as single characters, so the
    // decoders still move forward on them.
    return 1;
}

// Decodes one code point and moves the cursor past it. At the end it returns 0 without moving; a
// zero byte inside the text also returns 0, so loops test the cursor and not the result.
uint32_t Utf8Decode(const char*& cursor, const char* end) {
    if (cursor >= end)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(cursor);
    int length = Utf8SequenceLength(p[0]);
    if (length == 1) {
        ++cursor;
        return p[0];
    }
    // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC. Cut after E2 82
    // it gives 0x2080. The top bits of the further bytes are not checked.
    uint32_t cp = p[0] & StringUtils_::LeadMask(length);
    int i = 1;
    for (; i < length && cursor + i < end; ++i)
        cp = (cp << 6) | (p[i] & 0x3Fu);
    // A sequence cut by the end: the missing bytes count as zero bits.
    for (int k = i; k < length; ++k)
        cp <<= 6;
    // Counts only the bytes really read, so the cursor never passes end.
    cursor += i;
    return cp;
}

// The form for zero-terminated text. At the terminator it returns 0 but still steps over it, so a
// loop must stop at that 0 and not call again.
uint32_t Utf8Decode(const char*& cursor) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(cursor);
    int length = Utf8SequenceLength(p[0]);
    if (length == 1) {
        ++cursor;
        return p[0];
    }
    uint32_t cp = p[0] & StringUtils_::LeadMask(length);
    int i = 1;
    // Stopping at a zero byte leaves the cursor on the terminator of a cut sequence, so the next
    // call reports the end.
    for (; i < length && p[i] != 0; ++i)
        cp = (cp << 6) | (p[i] & 0x3Fu);
    for (int k = i; k < length; ++k)
        cp <<= 6;
    cursor += i;
    return cp;
}

// Inverse of the decoders: 0x20AC is appended as E2 82 AC. Surrogates and values past U+10FFFF are
// not filtered out.
void Utf8EncodeCodePoint(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Needs at < size. Returns at least 1, so callers that add the result always advance. For an
// ill-formed part it is the length of the good beginning: E2 82 41 gives 2, and the 'A' is looked
// at afresh.
size_t Utf8CharSpan(const char* text, size_t size, size_t at, bool& valid) {
    const auto* p = reinterpret_cast<const unsigned char*>(text) + at;
    const size_t left = size - at;
    const unsigned char lead = p[0];
    valid = true;
    if (lead < 0x80)
        return 1;
    // The length and the range of the second byte, which rules out overlong
    // forms, surrogates and code points past U+10FFFF; later bytes are any
    // continuation byte.
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads from 0xF5 up would pass
    // U+10FFFF, so they fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        valid = false;
        return 1;
    }
    size_t i = 1;
    for (; i < length && i < left; ++i) {
        const unsigned char byte = p[i];
        // The narrowed range applies to the second byte only. After 0xED it ends at 0x9F, which
        // makes U+D7FF the last code point before the surrogates.
        const bool fits = i == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
        if (!fits)
            break;
    }
    // Also false when the text ends inside the sequence, as i then stops at left.
    valid = i == length;
    // U+FFFE and U+FFFF are no characters, and the line breaker takes
    // U+FFFF for the end of the text: both are replaced like ill-formed parts.
    if (valid && lead == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)
        valid = false;
    return i;
}

bool IsValidUtf8(const char* text, size_t size) {
    for (size_t at = 0; at < size;) {
        // Shortcut for plain ASCII; Utf8CharSpan would give the same answer for these bytes.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        bool valid = false;
        at += Utf8CharSpan(text, size, at, valid);
        if (!valid)
            return false;
    }
    return true;
}

// Returns whether text was changed. Each ill-formed part becomes one U+FFFD however many bytes it
// spans, and since U+FFFD passes the check itself, a second call changes nothing.
bool ReplaceInvalidUtf8(std::string& text) {
    if (IsValidUtf8(text.data(), text.size()))
        return false;
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size();) {
        bool valid = false;
        const size_t span = Utf8CharSpan(text.data(), text.size(), at, valid);
        if (valid)
            out.append(text, at, span);
        else
            out += "\xEF\xBF\xBD";
        at += span;
    }
    text.swap(out);
    return true;
}

bool MakeValidUtf8(std::string& text, const char* where) {
    if (IsValidUtf8(text.data(), text.size()))
        return false;
    // The texts reported lately, by hash: a label laid out again, or a text
    // shown every frame, is not reported each time.
    constexpr size_t kRemembered = 16;
    thread_local uint32_t reported[kRemembered] = {};
    thread_local size_t next = 0;
    // Hashed before the repair, so the same bad input is recognised next time. Setting the lowest
    // bit keeps the hash from being 0, which marks an unused slot.
    const uint32_t hash = HashString(text.c_str(), true) | 1u;
    const bool known = std::find(std::begin(reported), std::end(reported), hash) != std::end(reported);
    ReplaceInvalidUtf8(text);
    if (!known) {
        reported[next] = hash;
        // The slots form a ring for each thread: the seventeenth different text overwrites the
        // first, which would then be reported again.
        next = (next + 1) % kRemembered;
        LogWarning("Text is not valid UTF-8 (%s): ill-formed bytes replaced by U+FFFD", where ? where : "text");
    }
    return true;
}

// Yields one unit per decoded code point, its low 16 bits. Each decode uses at least one byte, so
// the reserved size is enough.
std::u16string Utf8ToWide(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    while (cursor < end)
        out += static_cast<char16_t>(Utf8Decode(cursor, end) & 0xFFFFu);
    return out;
}

std::string WideToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text)
        StringUtils_::AppendWideUnit(unit, out);
    return out;
}

// Null gives an empty string, and the first zero unit ends the text; WideToUtf8 goes by size and
// carries zero units along.
std::string WideTextToUtf8(const char16_t* text) {
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text)
        StringUtils_::AppendWideUnit(*text, out);
    return out;
}

std::string Utf8ToUpper(const std::string& text) {
    return StringUtils_::MapAscii(text.data(), text.data() + text.size(), true);
}

std::string Utf8ToLower(const std::string& text) {
    return StringUtils_::MapAscii(text.data(), text.data() + text.size(), false);
}

std::string Utf8TextToLower(const char* text) {
    if (!text)
        return std::string();
    return StringUtils_::MapAscii(text, text + std::strlen(text), false);
}

// ---------------------------------------------------------------------------
// Other helpers
// ---------------------------------------------------------------------------

void UnescapeString(std::string& s) {
    size_t i = 0;
    int previous = -1; // none
    while (i < s.size()) {
        // previous is the byte before i. Removing the first backslash of a pair moves the
        // following character to i, where it becomes previous without being tested. So backslash,
        // backslash, n turns into a backslash and a plain n, not a line break.
        if (previous == '\\' && s[i] == '\\') {
            s.erase(i - 1, 1);
        } else if (previous == '\\' && s[i] == 'n') {
            // After the erase the 'n' sits at i - 1, where it is overwritten by the line break.
            s.erase(i - 1, 1);
            s[i - 1] = '\n';
        }
        // An escape at the very end shortens the string to i, leaving nothing to read.
        if (i >= s.size())
            break;
        previous = static_cast<unsigned char>(s[i]);
        ++i;
    }
}

std::string HexEncode(const void* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    if (!bytes)
        return out;
    out.reserve(count * 2);
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        // High half first: the byte 0x3A gives "3A".
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 0x0F];
    }
    return out;
}

std::string HexEncodeString(const std::string& bytes) { return HexEncode(bytes.data(), bytes.size()); }

// The set is passed with its size, so it needs no terminator. Text made up wholly of set
// characters gives an empty string; an empty set removes nothing.
std::string TrimRight(const std::string& text, std::string_view set) {
    size_t last = text.find_last_not_of(set.data(), std::string::npos, set.size());
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimLeft(const std::string& text, std::string_view set) {
    size_t first = text.find_first_not_of(set.data(), 0, set.size());
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Trim(const std::string& text, std::string_view set) { return TrimLeft(TrimRight(text, set), set); }

// Cuts the first token off text and removes exactly one separator: "a,,b" returns "a" and leaves
// ",b". Without a separator the whole text is the token, so "a" and "a," both leave text empty.
std::string TakeToken(std::string& text, std::string_view separators, bool trim) {
    size_t pos = text.find_first_of(separators.data(), 0, separators.size());
    std::string token;
    if (pos == std::string::npos) {
        token = text;
        text.clear();
    } else {
        token = text.substr(0, pos);
        text.erase(0, pos + 1);
    }
    if (trim) {
        token = Trim(token, kTrimSet);
        // The rest is trimmed too, so a separator that is also in kTrimSet does not produce empty
        // tokens when repeated.
        text = Trim(text, kTrimSet);
    }
    return token;
}

void SplitString(const std::string& text, std::string_view separators, std::vector<std::string>& out, bool trim) {
    // The copy is made before out is cleared, so text may be an element of out.
    std::string work = trim ? Trim(text, kTrimSet) : text;
    out.clear();
    if (work.empty())
        return;
    do {
        if (work.find_first_of(separators.data(), 0, separators.size()) == std::string::npos)
            break;
        out.push_back(TakeToken(work, separators, trim));
    } while (!work.empty());
    // Adds what follows the last separator, even if empty: "a,b" gives "a" and "b", "a," gives "a"
    // and "". Empty text has already returned with no pieces.
    out.push_back(work);
}

// Empty pieces keep their separators: "a", "" and "b" joined by "," give "a,,b". A null separator
// joins the pieces directly.
std::string JoinStrings(const std::vector<std::string>& pieces, const char* separator, bool trim) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && separator)
            out += separator;
        out += trim ? Trim(pieces[i], kTrimSet) : pieces[i];
    }
    return out;
}

void FormatShortStringV(std::string& out, const char* format, va_list args) {
    char buffer[2048];
    va_list copy;
    // Formatting uses up an argument list and may have to run twice, so each pass gets its own
    // copy and args stays with the caller, who ends it.
    va_copy(copy, args);
    int n = OrvexVsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (n < 0) {
        out.clear();
        return;
    }
    // n excludes the terminator, so up to 2047 characters fit here. The strnlen cuts the result at
    // a zero character printed by the format.
    if (static_cast<size_t>(n) < sizeof(buffer)) {
        out.assign(buffer, ::strnlen(buffer, static_cast<size_t>(n)));
        return;
    }
    // Longer than the stack buffer: formatted again at full size, not cut.
    std::string text(static_cast<size_t>(n), '\0');
    va_copy(copy, args);
    // The extra byte is the string's own terminator position, where the formatter writes its
    // closing zero.
    OrvexVsnprintf(text.data(), text.size() + 1, format, copy);
    va_end(copy);
    text.resize(::strnlen(text.data(), text.size()));
    // out is replaced only after formatting is done, so an argument may point into its old text.
    out = std::move(text);
}

std::string FormatShortString(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    FormatShortStringV(out, format, args);
    va_end(args);
    return out;
}

} // namespace Orvex
