// SameValue: the comparison of notifying setters.
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

// Whether a setter that holds `held` changes anything by taking `value`.
// Equal values are no change, and neither is NaN over NaN (NaN never
// compares equal, so a setter that notifies its changes would otherwise
// notify the same NaN again and again, and a handler that writes the
// property back would never stop).
template <class T>
bool SameValue(const T& held, const T& value) {
    return held == value;
}
inline bool SameValue(float held, float value) { return held == value || (held != held && value != value); }
inline bool SameValue(double held, double value) { return held == value || (held != held && value != value); }
inline bool SameValue(const vec2& held, const vec2& value) {
    return SameValue(held.x, value.x) && SameValue(held.y, value.y);
}
inline bool SameValue(const vec3& held, const vec3& value) {
    return SameValue(held.x, value.x) && SameValue(held.y, value.y) && SameValue(held.z, value.z);
}
inline bool SameValue(const color& held, const color& value) {
    return SameValue(held.r, value.r) && SameValue(held.g, value.g) && SameValue(held.b, value.b) &&
           SameValue(held.a, value.a);
}
inline bool SameValue(const quaternion& held, const quaternion& value) {
    return SameValue(held.x, value.x) && SameValue(held.y, value.y) && SameValue(held.z, value.z) &&
           SameValue(held.w, value.w);
}

} // namespace Orvex
