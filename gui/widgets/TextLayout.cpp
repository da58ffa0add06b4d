#include "gui/widgets/TextLayout.h"

#include "core/engine/ILorq.h"
#include "core/engine/TextRoutines.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/StringUtils.h"
#include "graphics/resources/GfxFont.h"

#include <linebreak.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <utility>

namespace Orvex {

namespace TextLayoutFile {
namespace {

// The per-text work arrays, kept between calls so that laying out many
// labels allocates only when a text is longer than any before it.
struct SLayoutScratch {
    std::vector<char> bytes;      // status per byte
    std::vector<uint32_t> starts; // first byte of each character, then the text size
    std::vector<char> statuses;   // status per character
    std::vector<float> lefts;
    std::vector<float> advances;
};

SLayoutScratch& Scratch() {
    thread_local SLayoutScratch scratch;
    return scratch;
}

// The tables are set up once per process, before the first break is computed.
void EnsureLineBreakTables() {
    static const bool ready = [] {
        init_linebreak();
        return true;
    }();
    (void)ready;
}

// The line breaker has no rules for regional indicators (U+1F1E6 to
// U+1F1FF, the halves of flags) and stops the program on one next to
// another character. The breaker reads such text with each of them as
// U+10000, a letter of the same UTF-8 length: the statuses keep their
// bytes, a flag's two halves stay together and breaks around a flag
// follow a word's. Returns the text itself when it holds none, else the
// copy made in letters.
const std::string& RegionalIndicatorsAsLetters(const std::string& text, std::string& letters) {
    letters.clear();
    const size_t size = text.size();
    for (size_t i = 0; i + 3 < size; ++i) {
        if (static_cast<unsigned char>(text[i]) != 0xF0 || static_cast<unsigned char>(text[i + 1]) != 0x9F ||
            static_cast<unsigned char>(text[i + 2]) != 0x87)
            continue;
        const auto last = static_cast<unsigned char>(text[i + 3]);
        if (last < 0xA6 || last > 0xBF)
            continue;
        if (letters.empty())
            letters = text;
        letters.replace(i, 4, "\xF0\x90\x80\x80");
        i += 3;
    }
    return letters.empty() ? text : letters;
}

// Plain ASCII texts skip the line breaker. Every character of the set
// below belongs to one of a few break classes (letters and the symbols
// classed with them, digits, space, the infix separators . , : ;, ! and ?,
// the quotes ' and ", line feed, carriage return) among which the breaking
// rules look no further back than the last character that is not a space,
// and no further ahead than the next character. The status after each
// character is then a table look-up: the table is filled, once per thread
// and language, from the line breaker's own answers on short samples, so
// it gives what the breaker gives. Any other byte sends the text to the
// breaker.
constexpr uint8_t kNoAsciiBreakClass = 0xFF;
constexpr int kAsciiBreakClasses = 8;
constexpr int kAsciiSpaceClass = 2;
constexpr char kAsciiBreakSample[kAsciiBreakClasses] = {'a', '1', ' ', '.', '!', '\'', '\n', '\r'};
// Contexts: the start of the text (0), the spaces that begin it (1), else
// 2 + the class of the last character that is not a space.
constexpr int kAsciiBreakContexts = 2 + kAsciiBreakClasses;

struct SAsciiBreakClasses {
    uint8_t of[128];
};

constexpr SAsciiBreakClasses MakeAsciiBreakClasses() {
    SAsciiBreakClasses c{};
    for (uint8_t& v : c.of)
        v = kNoAsciiBreakClass;
    for (int ch = 'a'; ch <= 'z'; ++ch)
        c.of[ch] = 0;
    for (int ch = 'A'; ch <= 'Z'; ++ch)
        c.of[ch] = 0;
    for (char ch : {'#', '&', '*', '<', '=', '>', '@', '^', '_', '`', '~'})
        c.of[static_cast<unsigned char>(ch)] = 0;
    for (int ch = '0'; ch <= '9'; ++ch)
        c.of[ch] = 1;
    c.of[' '] = 2;
    for (char ch : {'.', ',', ':', ';'})
        c.of[static_cast<unsigned char>(ch)] = 3;
    c.of['!'] = 4;
    c.of['?'] = 4;
    c.of['\''] = 5;
    c.of['"'] = 5;
    c.of['\n'] = 6;
    c.of['\r'] = 7;
    return c;
}

constexpr SAsciiBreakClasses kAsciiBreakClassOf = MakeAsciiBreakClasses();

struct SAsciiBreakRules {
    std::string language;
    // [context][class of the character][class of the next one]
    char status[kAsciiBreakContexts][kAsciiBreakClasses][kAsciiBreakClasses];
};

const SAsciiBreakRules& AsciiBreakRules(const std::string& language) {
    thread_local std::vector<std::unique_ptr<SAsciiBreakRules>> known;
    for (const auto& rules : known) {
        if (rules->language == language)
            return *rules;
    }
    EnsureLineBreakTables();
    auto rules = std::make_unique<SAsciiBreakRules>();
    rules->language = language;
    const char* lang = language.empty() ? nullptr : language.c_str();
    std::string sample;
    char out[8];
    for (int context = 0; context < kAsciiBreakContexts; ++context) {
        for (int c = 0; c < kAsciiBreakClasses; ++c) {
            for (int next = 0; next < kAsciiBreakClasses; ++next) {
                // A letter first keeps the context's character off the
                // start of the text.
                sample.clear();
                if (context == 1) {
                    sample.push_back(' ');
                } else if (context > 1) {
                    sample.push_back('a');
                    sample.push_back(kAsciiBreakSample[context - 2]);
                }
                const size_t at = sample.size();
                sample.push_back(kAsciiBreakSample[c]);
                sample.push_back(kAsciiBreakSample[next]);
                set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(sample.data()), sample.size(), lang, out);
                rules->status[context][c][next] = out[at];
            }
        }
    }
    known.push_back(std::move(rules));
    return *known.back();
}

// The statuses of a text made of the characters above only; false (the
// statuses unfinished) at the first other byte.
bool AsciiLineBreaks(const std::string& text, const std::string& language, std::vector<char>& statuses) {
    const size_t size = text.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    uint8_t next = bytes[0] < 128 ? kAsciiBreakClassOf.of[bytes[0]] : kNoAsciiBreakClass;
    if (next == kNoAsciiBreakClass)
        return false;
    const SAsciiBreakRules& rules = AsciiBreakRules(language);
    int context = 0;
    for (size_t i = 0; i + 1 < size; ++i) {
        const uint8_t c = next;
        next = bytes[i + 1] < 128 ? kAsciiBreakClassOf.of[bytes[i + 1]] : kNoAsciiBreakClass;
        if (next == kNoAsciiBreakClass)
            return false;
        statuses[i] = rules.status[context][c][next];
        if (c != kAsciiSpaceClass)
            context = 2 + c;
        else if (context == 0)
            context = 1;
    }
    statuses[size - 1] = LINEBREAK_STATUS_MUST;
    return true;
}

bool IsAsciiOnly(const std::string& text) {
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

// Character starts and per-character statuses of the text. The last
// character always ends with a must-break (the end of the text), also when
// the text ends inside a sequence libunibreak does not count.
void CollectCharacters(const std::string& text, SLayoutScratch& s) {
    const size_t size = text.size();
    if (IsAsciiOnly(text)) {
        // One character per byte: the byte statuses are the characters'.
        ComputeLineBreaks(text, CurrentBreakLanguage(), s.statuses);
        s.starts.resize(size + 1);
        std::iota(s.starts.begin(), s.starts.end(), uint32_t{0});
        if (!s.statuses.empty())
            s.statuses.back() = LINEBREAK_STATUS_MUST;
        return;
    }
    ComputeLineBreaks(text, CurrentBreakLanguage(), s.bytes);
    // At most one character per byte.
    s.starts.resize(size + 1);
    s.statuses.resize(size);
    size_t count = 0;
    for (size_t i = 0; i < size; ++count) {
        s.starts[count] = static_cast<uint32_t>(i);
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t next = i + (lead < 0x80 ? 1 : static_cast<size_t>(Utf8SequenceLength(lead)));
        const size_t last = (next < size ? next : size) - 1;
        const char status = s.bytes[last];
        s.statuses[count] = status == LINEBREAK_STATUS_INSIDE ? static_cast<char>(LINEBREAK_STATUS_NONE) : status;
        i = next;
    }
    s.starts[count] = static_cast<uint32_t>(size);
    s.starts.resize(count + 1);
    s.statuses.resize(count);
    if (!s.statuses.empty())
        s.statuses.back() = LINEBREAK_STATUS_MUST;
}

// Characters first .. last (inclusive) as a new line.
void Emit(const std::string& text, const SLayoutScratch& s, size_t first, size_t last,
          std::vector<STextLineRange>& lines) {
    size_t end = s.starts[last + 1];
    if (end > text.size())
        end = text.size();
    lines.push_back({s.starts[first], end});
}

// The text itself when it is well-formed UTF-8; otherwise fixed, made a
// copy with each ill-formed part replaced by U+FFFD (logged).
const std::string& WellFormed(const std::string& text, std::string& fixed) {
    if (IsValidUtf8(text.data(), text.size()))
        return text;
    fixed = text;
    MakeValidUtf8(fixed, "text layout");
    return fixed;
}

// The number of characters of the well-formed text, and whether it holds
// a character after which the breaking rules always break: line feed, line
// and form feed tabulation, carriage return, next line (U+0085), line
// separator (U+2028) and paragraph separator (U+2029). Without one, the
// only must-break is the text's end.
size_t CountCharacters(const std::string& text, bool& hardBreak) {
    const size_t size = text.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // An ASCII text, the usual caption, in one pass of plain byte tests:
    // a character per byte, and only line feed .. carriage return break.
    unsigned char high = 0;
    unsigned char breaks = 0;
    for (size_t i = 0; i < size; ++i) {
        high |= bytes[i];
        breaks |= static_cast<unsigned char>(bytes[i] - 0x0A) <= 0x03;
    }
    if (high < 0x80) {
        hardBreak = breaks != 0;
        return size;
    }
    size_t count = 0;
    hardBreak = false;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = bytes[i];
        count += (byte & 0xC0) != 0x80;
        if (byte < 0x80) {
            hardBreak |= byte >= 0x0A && byte <= 0x0D;
        } else if (byte == 0xC2) {
            hardBreak |= i + 1 < size && bytes[i + 1] == 0x85;
        } else if (byte == 0xE2) {
            hardBreak |= i + 2 < size && bytes[i + 1] == 0x80 && (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9);
        }
    }
    return count;
}

void DropTrailingLineFeeds(const std::string& text, std::vector<STextLineRange>& lines) {
    for (STextLineRange& line : lines) {
        if (line.end > line.begin && text[line.end - 1] == '\n')
            --line.end;
    }
}

// The lines of the ranges as strings.
void LinesOf(const std::string& text, const std::vector<STextLineRange>& ranges, std::vector<std::string>& lines) {
    lines.clear();
    lines.reserve(ranges.size());
    for (const STextLineRange& range : ranges)
        lines.emplace_back(text, range.begin, range.end - range.begin);
}

} // namespace
} // namespace TextLayoutFile

int32_t WholePixels(float value) { return ClampToInt32(static_cast<double>(value) + 0.5); }

std::string ExpandLineBreakEscapes(std::string&& text) {
    if (text.find('\\') == std::string::npos)
        return std::move(text);
    return ExpandLineBreakEscapes(static_cast<const std::string&>(text));
}

std::string ExpandLineBreakEscapes(const std::string& text) {
    if (text.find('\\') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void ComputeLineBreaks(const std::string& text, const std::string& language, std::vector<char>& statuses) {
    statuses.assign(text.size(), LINEBREAK_STATUS_NONE);
    if (text.empty())
        return;
    if (TextLayoutFile::AsciiLineBreaks(text, language, statuses))
        return;
    TextLayoutFile::EnsureLineBreakTables();
    const char* lang = language.empty() ? nullptr : language.c_str();
    if (IsValidUtf8(text.data(), text.size())) {
        std::string letters;
        const std::string& breakable = TextLayoutFile::RegionalIndicatorsAsLetters(text, letters);
        set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(breakable.data()), breakable.size(), lang, statuses.data());
        return;
    }
    // The breaker reads well-formed text only: each ill-formed part is
    // broken as one U+FFFD, whose status goes to the part's last byte.
    std::string fixed = text;
    ReplaceInvalidUtf8(fixed);
    std::string letters;
    TextLayoutFile::RegionalIndicatorsAsLetters(fixed, letters);
    if (!letters.empty())
        fixed.swap(letters);
    std::vector<char> fixedStatuses(fixed.size(), LINEBREAK_STATUS_NONE);
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(fixed.data()), fixed.size(), lang, fixedStatuses.data());
    for (size_t at = 0, fixedAt = 0; at < text.size();) {
        bool valid = false;
        const size_t span = Utf8CharSpan(text.data(), text.size(), at, valid);
        const size_t fixedSpan = valid ? span : 3;
        for (size_t k = 0; k + 1 < span; ++k)
            statuses[at + k] = valid ? fixedStatuses[fixedAt + k] : static_cast<char>(LINEBREAK_STATUS_INSIDE);
        statuses[at + span - 1] = fixedStatuses[fixedAt + fixedSpan - 1];
        at += span;
        fixedAt += fixedSpan;
    }
}

std::string CurrentBreakLanguage() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCurrentLanguage() : std::string();
}

void WrapWellFormedText(const std::string& text, float maxWidth, IGfxFont* font, std::vector<STextLineRange>& lines) {
    lines.clear();
    if (!font || text.empty())
        return;
    TextLayoutFile::SLayoutScratch& s = TextLayoutFile::Scratch();
    // A text without hard breaks that fits the width whole is its one line,
    // whatever its break opportunities: they are looked up only when some
    // character would overflow. (The count is the one CollectCharacters
    // makes.)
    bool hardBreaks = false;
    const size_t n = TextLayoutFile::CountCharacters(text, hardBreaks);
    if (hardBreaks)
        TextLayoutFile::CollectCharacters(text, s);
    // A font without glyphs leaves the measures untouched: they read as 0.
    s.lefts.assign(n, 0.0f);
    s.advances.assign(n, 0.0f);
    font->GetCharAdvances(text.c_str(), static_cast<uint32_t>(n), s.lefts.data(), s.advances.data());
    if (!hardBreaks) {
        bool fits = true;
        for (size_t i = 1; i < n && fits; ++i)
            fits = !(maxWidth < s.lefts[i] + s.advances[i] - s.lefts[0]);
        if (fits) {
            lines.push_back({0, text.size()});
            return;
        }
        TextLayoutFile::CollectCharacters(text, s);
    }

    size_t lineStart = 0;
    size_t lastBreak = 0;
    float origin = s.lefts[0];
    for (size_t i = 0; i < n; ++i) {
        const char status = s.statuses[i];
        const float right = s.lefts[i] + s.advances[i];
        if (status == LINEBREAK_STATUS_MUST) {
            TextLayoutFile::Emit(text, s, lineStart, i, lines);
            origin = right;
            lastBreak = i;
            lineStart = i + 1;
            continue;
        }
        if (maxWidth < right - origin && i > 0 && lastBreak > lineStart) {
            TextLayoutFile::Emit(text, s, lineStart, lastBreak, lines);
            origin = s.lefts[lastBreak] + s.advances[lastBreak];
            lineStart = lastBreak + 1;
        }
        if (status == LINEBREAK_STATUS_ALLOW)
            lastBreak = i;
    }
    if (lineStart < n)
        TextLayoutFile::Emit(text, s, lineStart, n - 1, lines);
    if (text.back() == '\n')
        lines.push_back({text.size(), text.size()});
    TextLayoutFile::DropTrailingLineFeeds(text, lines);
}

void WrapTextToLines(const std::string& source, float maxWidth, IGfxFont* font, std::vector<std::string>& lines) {
    lines.clear();
    if (!font || source.empty())
        return;
    std::string fixed;
    const std::string& text = TextLayoutFile::WellFormed(source, fixed);
    std::vector<STextLineRange> ranges;
    WrapWellFormedText(text, maxWidth, font, ranges);
    TextLayoutFile::LinesOf(text, ranges, lines);
}

void SplitHardLines(const std::string& source, std::vector<std::string>& lines) {
    lines.clear();
    if (source.empty())
        return;
    std::string fixed;
    const std::string& text = TextLayoutFile::WellFormed(source, fixed);
    TextLayoutFile::SLayoutScratch& s = TextLayoutFile::Scratch();
    TextLayoutFile::CollectCharacters(text, s);
    const size_t n = s.statuses.size();
    std::vector<STextLineRange> ranges;
    size_t lineStart = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s.statuses[i] == LINEBREAK_STATUS_MUST) {
            TextLayoutFile::Emit(text, s, lineStart, i, ranges);
            lineStart = i + 1;
        }
    }
    if (lineStart < n)
        TextLayoutFile::Emit(text, s, lineStart, n - 1, ranges);
    TextLayoutFile::DropTrailingLineFeeds(text, ranges);
    TextLayoutFile::LinesOf(text, ranges, lines);
}

} // namespace Orvex
