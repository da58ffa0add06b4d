// Small shared vocabulary of the run-time type system: value-type codes, the
// float vector records and forward declarations of the reflection classes.
// Keep this header light: it is included nearly everywhere.
#pragma once

#include <cstdint>

namespace Orvex {

// Value-type codes, stored as 32 bits in type descriptors and fields,
// written as 16 bits in chunk dictionaries and 8 bits in property records.
enum EValueType : int32_t {
    VT_NONE = 0,
    VT_VOID = 1,
    VT_BOOL = 2,
    VT_BYTE = 3,
    VT_CHAR = 4,
    VT_INT16 = 5,
    VT_UINT16 = 6,
    VT_INT32 = 7,
    VT_UINT32 = 8,
    VT_FLOAT = 9,
    VT_DOUBLE = 10,
    VT_STRING = 11,
    VT_GUID = 12,
    VT_REFERENCE = 13,
    VT_VEC2 = 14,
    VT_VEC3 = 15,
    VT_COLOR = 16,
    VT_QUATERNION = 17,
};

struct vec2 {
    float x = 0.0f, y = 0.0f;
    bool operator==(const vec2&) const = default;

    // Component by component, the larger value (a's when b is not larger).
    static vec2 Max(const vec2& a, const vec2& b) { return vec2{b.x < a.x ? a.x : b.x, b.y < a.y ? a.y : b.y}; }
    // a + (b - a) * t for each component, the difference and its product
    // with t rounded to float first; t is not clamped.
    static vec2 Lerp(const vec2& a, const vec2& b, float t) {
        const float sx = (b.x - a.x) * t;
        const float sy = (b.y - a.y) * t;
        return vec2{a.x + sx, a.y + sy};
    }
    // sqrt(x * x + y * y): each square and their sum rounded to float, the
    // root taken in double and rounded (Geometry.cpp).
    float Length() const;
};

struct vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const vec3&) const = default;
};

// A float truncated toward zero into 32 bits. NaN and values beyond the
// range have no such number (converting them is undefined): they give 0.
constexpr int32_t TruncToInt32(float value) {
    return value >= -2147483648.0f && value < 2147483648.0f ? static_cast<int32_t>(value) : 0;
}

struct color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    bool operator==(const color&) const = default;

    // One 32-bit vertex colour: alpha in bits 24-31, then red, green, blue.
    // Each component is multiplied by 255 and truncated toward zero, without
    // clamping: keep the components within 0 to 1. A NaN or a product
    // beyond 32 bits counts as 0.
    uint32_t ToARGB() const {
        const auto channel = [](float value) { return static_cast<uint32_t>(TruncToInt32(value * 255.0f)); };
        return (channel(a) << 24) + (channel(r) << 16) + (channel(g) << 8) + channel(b);
    }
    // Component by component, each product rounded to float; nothing is
    // clamped.
    color operator*(const color& other) const { return color{r * other.r, g * other.g, b * other.b, a * other.a}; }
};

struct quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    bool operator==(const quaternion&) const = default;
};

struct LORQ_GUID;
class base_reference_ptr;
class CRttiClass;
class CTypeInfo;
class CClassTypeInfo;
class CClassField;
class IValue;
class ICastInterface;

} // namespace Orvex
