/*
 * Each call here compiles its pattern with PCRE2, runs it and releases it again before returning.
 * The two services that scan a text share one loop, which passes the byte range of each match to a
 * callback. The group offsets behind that range live in the compiled pattern's match data and are
 * overwritten by the next match, so replacement texts are expanded inside the callback. The
 * whole-text test skips the loop and asks for a single match tied to both ends.
 */
#include "core/engine/PatternServices.h"

#include "core/rtti/Log.h"

// Must stand before the include: it makes the unsuffixed pcre2_ names mean the 8-bit functions, so
// offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <string_view>

namespace Orvex::PatternServices {
namespace {

// One compiled pattern with room for its groups; released on scope exit.
class CompiledPattern {
public:
    CompiledPattern() = default;
    // The destructor frees both raw handles, so a copy would free them a second time.
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;
    // Both PCRE2 calls accept null, which is what the handles hold after a failed or missing
    // Compile.
    ~CompiledPattern() {
        pcre2_match_data_free(m_matchData);
        pcre2_code_free(m_code);
    }

    // Call it once per object, and use the other methods only after it returned true; they pass
    // the handles on unchecked.
    bool Compile(const std::string& pattern) {
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error, &errorOffset,
                               nullptr);
        if (!m_code) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof(message));
            LogError("Pattern \"%s\" does not compile at offset %zu: %s", pattern.c_str(),
                     static_cast<size_t>(errorOffset), reinterpret_cast<const char*>(message));
            return false;
        }
        // Sized from the pattern, the offset table has a pair for the whole match and one for each
        // group. pcre2_match therefore has no cause to return 0, its sign for a table that is too
        // small, and callers can test for rc > 0.
        m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
        if (!m_matchData)
            return false;
        uint32_t count = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &count);
        m_groupCount = count;
        return true;
    }

    // pcre2_match's answer: > 0 on a match, PCRE2_ERROR_NOMATCH, or another
    // negative error (limits reached...).
    int Match(const std::string& text, size_t start, uint32_t options) {
        // The whole text is passed with a start offset, not a cut-off tail, so that \b and
        // lookbehind still see the bytes before start.
        return pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, options, m_matchData,
                           nullptr);
    }

    // Group n spans Groups()[2n] to Groups()[2n + 1], with group 0 as the whole match. The values
    // hold until the next Match.
    const PCRE2_SIZE* Groups() const { return pcre2_get_ovector_pointer(m_matchData); }
    uint32_t GroupCount() const { return m_groupCount; }

    // Number of the named group, or -1.
    int GroupByName(const std::string& name) const {
        const int number = pcre2_substring_number_from_name(m_code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
        return number >= 0 ? number : -1;
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_matchData = nullptr;
    uint32_t m_groupCount = 0;
};

void LogMatchFailure(const std::string& pattern, int rc) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(rc, message, sizeof(message));
    LogError("Pattern \"%s\" stopped matching: %s", pattern.c_str(), reinterpret_cast<const char*>(message));
}

// Calls onMatch(start, end) for every match, left to right. After an empty
// match the next try at the same place must not be empty; when there is none
// the search moves on by one byte. Stops quietly at the end, and with a log
// line on a matching error.
template <class OnMatch>
void ForEachMatch(CompiledPattern& compiled, const std::string& pattern, const std::string& text, OnMatch onMatch) {
    size_t start = 0;
    uint32_t options = 0;
    // The bound includes text.size() so that an empty match at the very end is found. With "a*" on
    // "baa" the matches are (0,0), (1,3) and (3,3).
    while (start <= text.size()) {
        const int rc = compiled.Match(text, start, options);
        if (rc == PCRE2_ERROR_NOMATCH) {
            // With no options set, no match means that none exists from start onwards. After an
            // empty match it only means that nothing longer begins at this place, so the search
            // must go on.
            if (options == 0)
                return;
            options = 0;
            ++start;
            continue;
        }
        if (rc < 0) {
            LogMatchFailure(pattern, rc);
            return;
        }
        const PCRE2_SIZE* groups = compiled.Groups();
        const size_t matchStart = groups[0];
        const size_t matchEnd = groups[1];
        if (matchEnd < matchStart || matchStart < start || matchEnd > text.size())
            return; // only possible with \K tricks; nothing sensible to report
        onMatch(matchStart, matchEnd);
        if (matchStart == matchEnd) {
            if (matchEnd == text.size())
                return;
            // Without these options the same empty match would be found at this place forever.
            options = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
        } else {
            options = 0;
        }
        start = matchEnd;
    }
}

// The text of group n of the current match, "" when it did not take part or
// does not exist.
std::string_view GroupText(const CompiledPattern& compiled, const std::string& text, long long number) {
    if (number < 0 || number > static_cast<long long>(compiled.GroupCount()))
        return {};
    const PCRE2_SIZE* groups = compiled.Groups();
    const PCRE2_SIZE begin = groups[2 * number];
    const PCRE2_SIZE end = groups[2 * number + 1];
    // A group in a branch that was not taken is unset: for "(a)|(b)" on "b", group 1 gives "" and
    // group 2 gives "b".
    if (begin == PCRE2_UNSET || end == PCRE2_UNSET || end < begin || end > text.size())
        return {};
    return std::string_view(text).substr(begin, end - begin);
}

// Appends the replacement with its substitutions expanded for the match
// [matchStart, matchEnd) of text.
void AppendExpanded(std::string& out, const std::string& replacement, const CompiledPattern& compiled,
                    const std::string& text, size_t matchStart, size_t matchEnd) {
    const std::string_view input(text);
    size_t i = 0;
    while (i < replacement.size()) {
        const char c = replacement[i];
        // A "$" as the last character has nothing to select and is copied.
        if (c != '$' || i + 1 == replacement.size()) {
            out += c;
            ++i;
            continue;
        }
        const char next = replacement[i + 1];
        switch (next) {
        case '$':
            out += '$';
            break;
        case '&':
            out += input.substr(matchStart, matchEnd - matchStart);
            break;
        case '`':
            out += input.substr(0, matchStart);
            break;
        case '\'':
            out += input.substr(matchEnd);
            break;
        case '+':
            // Without groups "$+" adds nothing; number 0 would wrongly insert the whole match.
            if (compiled.GroupCount() > 0)
                out += GroupText(compiled, text, compiled.GroupCount());
            break;
        case '_':
            out += input;
            break;
        case '{': {
            // "${...}" up to the first "}" on the same line.
            size_t close = i + 2;
            while (close < replacement.size() && replacement[close] != '}' && replacement[close] != '\n')
                ++close;
            if (close >= replacement.size() || replacement[close] != '}') {
                // Without a closing brace only the "$" is consumed, so later substitutions in the
                // same replacement are still expanded.
                out += '$';
                ++i;
                continue;
            }
            const std::string name = replacement.substr(i + 2, close - (i + 2));
            bool allDigits = !name.empty();
            long long number = 0;
            for (char d : name) {
                if (d < '0' || d > '9') {
                    allDigits = false;
                    break;
                }
                // Anything past the largest group number names no group.
                if (number <= 0xFFFF)
                    number = number * 10 + (d - '0');
            }
            if (!allDigits)
                number = compiled.GroupByName(name);
            out += GroupText(compiled, text, number);
            i = close + 1;
            continue;
        }
        default:
            // Only one digit is read: "$12" is group 1 followed by a "2", and "$0" is the whole
            // match.
            if (next >= '0' && next <= '9') {
                out += GroupText(compiled, text, next - '0');
                break;
            }
            out += '$';
            ++i;
            continue;
        }
        // Reached by the two-character substitutions; the other cases move i themselves and
        // continue.
        i += 2;
    }
}

} // namespace

std::vector<std::string> FindAllMatches(const std::string& pattern, const std::string& text) {
    std::vector<std::string> matches;
    CompiledPattern compiled;
    if (!compiled.Compile(pattern))
        return matches;
    ForEachMatch(compiled, pattern, text,
                 [&](size_t start, size_t end) { matches.push_back(text.substr(start, end - start)); });
    return matches;
}

bool MatchesPattern(const std::string& pattern, const std::string& text) {
    CompiledPattern compiled;
    if (!compiled.Compile(pattern))
        return false;
    // Anchoring the end makes the matcher try further alternatives until one reaches the last
    // byte: "a|ab" matches "ab", although its first branch stops after "a".
    const int rc = compiled.Match(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
        LogMatchFailure(pattern, rc);
    return rc > 0;
}

std::string ReplacePattern(const std::string& pattern, const std::string& text, const std::string& replacement) {
    CompiledPattern compiled;
    if (!compiled.Compile(pattern))
        return text;
    std::string result;
    // End of the last replaced match in text. Replacing "b" by "x" in "abcb" appends "a", "x",
    // "c", "x". The loop never reports a match that starts before the previous end, so start -
    // copied cannot wrap.
    size_t copied = 0;
    ForEachMatch(compiled, pattern, text, [&](size_t start, size_t end) {
        result.append(text, copied, start - copied);
        AppendExpanded(result, replacement, compiled, text, start, end);
        copied = end;
    });
    // Also covers the rest of the text after a matching error; with no match at all, copied is 0
    // and everything is appended.
    result.append(text, copied, std::string::npos);
    return result;
}

} // namespace Orvex::PatternServices
