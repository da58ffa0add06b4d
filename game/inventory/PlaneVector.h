// Small plane-vector helpers of the inventory's motions.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cmath>

namespace Orvex {

inline float VectorLength(const vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The vector scaled to length 1; the zero vector stays the zero vector
// (never a division by zero).
inline vec2 NormalizedOrZero(const vec2& v) {
    const float length = VectorLength(v);
    if (!(length > 0.0f))
        return v;
    return vec2{v.x / length, v.y / length};
}

} // namespace Orvex
