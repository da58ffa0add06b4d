// Breaking label texts into lines.
//
// Break opportunities come from the Unicode line-breaking rules (libunibreak)
// in the current language of the engine root: codes beginning with "zh",
// "ja" or "ko" get the rules of those languages, every other code the
// default rules. Widths come from the font's per-character advances (no
// kerning); nothing is hyphenated, cut short or shrunk.
//
// Positions and counts are in UTF-8 characters, as the font counts them: a
// lead byte starts a character of its sequence's length, any other byte is
// one character of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

class IGfxFont;

// The status of the position right after a character (libunibreak's codes).
enum ELineBreakStatus : char {
    LINEBREAK_STATUS_MUST = 0,
    LINEBREAK_STATUS_ALLOW = 1,
    LINEBREAK_STATUS_NONE = 2,
    // The bytes of a character before its last one.
    LINEBREAK_STATUS_INSIDE = 3,
};

// Whole pixels: the integer part (toward zero) of value + 0.5, kept within
// the int32 range; NaN gives 0.
int32_t WholePixels(float value);

// The text with every backslash followed by "n" replaced by a line feed.
std::string ExpandLineBreakEscapes(const std::string& text);
// The same, taking the text over when it holds no backslash.
std::string ExpandLineBreakEscapes(std::string&& text);

// One status per byte of the text (the status of a character sits at its
// last byte), for the language code given. Each ill-formed UTF-8 part counts
// as one character, U+FFFD.
void ComputeLineBreaks(const std::string& text, const std::string& language, std::vector<char>& statuses);

// The engine root's current language ("" without a root).
std::string CurrentBreakLanguage();

// Lines of the text that fit the width in the font: a line ends after the
// last break opportunity that still fits (the break character, a space for
// instance, stays at its end), a word wider than the width overflows, a
// wrap never leaves one character alone on a line, and hard breaks always
// end a line. A text ending in a line feed gives a last empty line; one
// trailing line feed is taken off every line. No font or an empty text:
// no lines. Text that is not well-formed UTF-8 is laid out with each
// ill-formed part replaced by U+FFFD (and logged); so are the lines.
void WrapTextToLines(const std::string& text, float maxWidth, IGfxFont* font, std::vector<std::string>& lines);

// One line of a text: its bytes begin .. end (exclusive).
struct STextLineRange {
    size_t begin = 0;
    size_t end = 0;
};

// WrapTextToLines for a text that is well-formed UTF-8 (BuildShownText's
// for instance), each line given as the range of its bytes in the text
// (one trailing line feed already off).
void WrapWellFormedText(const std::string& text, float maxWidth, IGfxFont* font, std::vector<STextLineRange>& lines);

// The text cut at its hard breaks only, one trailing line feed taken off
// every piece; a text ending in a line feed gives no extra empty piece.
// Ill-formed UTF-8 as for WrapTextToLines.
void SplitHardLines(const std::string& text, std::vector<std::string>& lines);

} // namespace Orvex
