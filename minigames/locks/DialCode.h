// What the two combination dials share: the symbols of their code ("L" or
// "R" and a digit), the five labels that show the entered symbols, and the
// pointer's angle round the dial's centre as both measure it.
#pragma once

#include "core/rtti/Reference.h"
#include "core/rtti/RttiTypes.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvex {

class CLabel;

namespace DialCode {

inline constexpr size_t kSymbols = 5;
inline constexpr int32_t kPositions = 10;
// Turning directions: 1 enters "R", 2 enters "L".
inline constexpr int32_t kRight = 1;
inline constexpr int32_t kLeft = 2;

using Labels = std::array<reference_ptr<CLabel>, kSymbols>;

// "L3", "R7": the direction's letter and the number.
std::string Symbol(int32_t direction, int32_t number);
// The text on the label of that place (0 the first), when it resolves.
void ShowOnLabel(const Labels& labels, size_t place, const std::string& text);
// Every label that resolves emptied.
void ClearLabels(const Labels& labels);
// The angle of the way from the dial's centre to the point, measured as
// atan2(x, y).
inline float PointerAngle(const vec2& centre, const vec2& point) {
    return std::atan2(point.x - centre.x, point.y - centre.y);
}

} // namespace DialCode
} // namespace Orvex
