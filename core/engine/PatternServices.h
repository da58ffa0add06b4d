// The engine root's three regular-expression services: every match of a
// pattern in a text, whole-text match, and replacement with $-substitutions.
//
// Patterns use the common Perl-like syntax (classes with ranges, negation and
// escapes, repetition, \b, "[.]" for a literal dot). Each call compiles its
// pattern afresh, case-sensitive, and keeps no state, so the services may be
// called from anywhere without setup. A pattern that does not compile is
// reported in the log and behaves as a pattern that matches nothing.
//
// Replacement texts recognise these substitutions; a "$" followed by anything
// else is copied as it stands:
//   $$  one dollar sign          $&  the whole match
//   $`  the text before it       $'  the text after it
//   $+  the last group           $_  the whole input text
//   $n  group n (one digit)      ${name} or ${n}  the group of that name or number
// A group that did not take part in the match, or does not exist, gives "".
#pragma once

#include <string>
#include <vector>

namespace Orvex::PatternServices {

// The text of every match, left to right, each search starting where the
// previous match ended (matches never overlap; an empty match is kept and the
// search then moves on by one byte).
std::vector<std::string> FindAllMatches(const std::string& pattern, const std::string& text);

// True when the whole text, from its first to its last byte, matches the pattern.
bool MatchesPattern(const std::string& pattern, const std::string& text);

// The text with every match, left to right, replaced by the expanded
// replacement; unmatched parts are copied. Without any match, or when the
// pattern does not compile, the text comes back unchanged.
std::string ReplacePattern(const std::string& pattern, const std::string& text, const std::string& replacement);

} // namespace Orvex::PatternServices
