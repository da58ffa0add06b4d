// The lip-sync files: which image shows each mouth shape (the character
// file) and which phoneme starts when in one spoken text (the timeline).
//
// A phoneme code is 16 bits made of the first two bytes of the phoneme's
// name, the first byte low, the second (0 for a one-byte name) high; longer
// names are cut. Codes order as signed 16-bit numbers, times (milliseconds)
// as signed 32-bit numbers. The code of "x" is the rest shape.
//
// Binary forms are little-endian; a string is a 32-bit length and its bytes.
//   character ".lipbcha": "LC01", int32 T image names, int32 M mappings,
//     T strings, then M x {int16 code, int16 index into the names}
//   timeline ".lipbtex": "LS01", int32 N, then N x {int32 time, int16 code,
//     2 reserved bytes}
// Text forms: a character file whose first line contains "#bitmaps" and whose
// further lines "<phoneme> <any> <image> <any>" map shapes (other lines are
// skipped); a timeline document <lipsync> with <phn msStart=".." msSEnd="..">
// children whose text is the phoneme, closed by the rest shape at the last
// child's end.
//
// The binary readers take nothing on trust: counts must fit in the bytes
// that remain, a file that ends early or has the wrong magic gives nothing,
// and a mapping whose image index lies outside the names is dropped. Every
// reader clears its output first and leaves it empty when it refuses.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Orvex {

class IStreamReader;
class IStreamWriter;
class IXMLNode;

// Image file name per phoneme code.
using LipsyncShapes = std::map<int16_t, std::string>;
// Phoneme code per start time in milliseconds.
using LipsyncTimeline = std::map<int32_t, int16_t>;

namespace LipsyncFiles {

int16_t PhonemeCode(const std::string& name);
// The code of "x".
inline constexpr int16_t kRestCode = 'x';

// The character file's name up to its last "." (all of it without one),
// then ".lipbcha".
std::string BinaryCharacterName(const std::string& characterFile);
// The timelines of a text key: key + ".lipbtex" and key + ".liptext".
std::string BinaryTimelineName(const std::string& textKey);
std::string TextTimelineName(const std::string& textKey);

// From the stream's position. False (and no shapes) for the wrong magic, a
// count the bytes cannot hold, or a file that ends early.
bool ReadBinaryCharacter(IStreamReader& stream, LipsyncShapes& shapes);
// Each image name once, in the order the mappings (in code order) first use
// it; then the mappings in code order. True when every byte was written.
bool WriteBinaryCharacter(IStreamWriter& stream, const LipsyncShapes& shapes);
// The whole text of a character file. False (and no shapes) when the first
// line lacks "#bitmaps".
bool ReadTextCharacter(const std::string& text, LipsyncShapes& shapes);

bool ReadBinaryTimeline(IStreamReader& stream, LipsyncTimeline& timeline);
// The entries in time order; true when every byte was written.
bool WriteBinaryTimeline(IStreamWriter& stream, const LipsyncTimeline& timeline);
// The root element of a timeline document; false for any other root.
bool ReadTextTimeline(const IXMLNode& root, LipsyncTimeline& timeline);

} // namespace LipsyncFiles
} // namespace Orvex
