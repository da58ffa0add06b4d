// The interpolation shared by key frames, timed actions and the compact key
// stores: the uniform Catmull-Rom spline, linear blends, the spherical blend
// of rotations (Slerp) and the spherical quadrangle blend (Squad).
//
// Every function works in single precision. The Catmull-Rom weights of t are
//   w0 = t (t (2 - t) - 1) / 2      w1 = (t t (3t - 5) + 2) / 2
//   w2 = t (t (4 - 3t) + 1) / 2     w3 = t t (t - 1) / 2
// each rounded to float before it scales its control value (t t is formed
// first, as written), and the sum of the four products is rounded once.
// The result is p1 at t = 0 and p2 at t = 1; t is not clamped.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <string>

namespace Orvex {

class IProperty;

struct SCatmullRomWeights {
    float w0 = 0.0f, w1 = 1.0f, w2 = 0.0f, w3 = 0.0f;
};

SCatmullRomWeights CatmullRomWeights(float t);

// The spline per component; colours are not clamped.
float CatmullRomBlend(float p0, float p1, float p2, float p3, float t);
vec2 CatmullRomBlend(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3, float t);
vec3 CatmullRomBlend(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, float t);
color CatmullRomBlend(const color& p0, const color& p1, const color& p2, const color& p3, float t);

// v + (n - v) t per component; t is not clamped.
float LerpKeyValue(float v, float n, float t);
vec2 LerpKeyValue(const vec2& v, const vec2& n, float t);
vec3 LerpKeyValue(const vec3& v, const vec3& n, float t);
color LerpKeyValue(const color& v, const color& n, float t);

// start (1 - t) + target t per component (the timed actions' blend).
float MixValue(float start, float target, float t);
vec2 MixValue(const vec2& start, const vec2& target, float t);
vec3 MixValue(const vec3& start, const vec3& target, float t);
color MixValue(const color& start, const color& target, float t);

// Spherical blend over the shorter arc; the weights fall back to 1 - t and
// t when the rotations are parallel. The result is not normalised.
quaternion Slerp(const quaternion& q1, const quaternion& q2, float t);
// Slerp(Slerp(a1, a4, t), Slerp(a2, a3, t), 2 t (1 - t)): a1 at t = 0, a4
// at t = 1.
quaternion Squad(const quaternion& a1, const quaternion& a2, const quaternion& a3, const quaternion& a4, float t);

// Writes a key value through the property's setter of its type.
void WriteKeyValue(IProperty& property, float value);
void WriteKeyValue(IProperty& property, bool value);
void WriteKeyValue(IProperty& property, const std::string& value);
void WriteKeyValue(IProperty& property, const vec2& value);
void WriteKeyValue(IProperty& property, const vec3& value);
void WriteKeyValue(IProperty& property, const color& value);
void WriteKeyValue(IProperty& property, const quaternion& value);

// Reads a property through its getter of the value's type; the value is
// left as it was when the property cannot give it.
void ReadKeyValue(const IProperty& property, float& value);
void ReadKeyValue(const IProperty& property, bool& value);
void ReadKeyValue(const IProperty& property, std::string& value);
void ReadKeyValue(const IProperty& property, vec2& value);
void ReadKeyValue(const IProperty& property, vec3& value);
void ReadKeyValue(const IProperty& property, color& value);
void ReadKeyValue(const IProperty& property, quaternion& value);

// Key blend modes.
enum EKeyBlendMode : int {
    KEYBLEND_HOLD = 0,
    KEYBLEND_LINEAR = 1,
    KEYBLEND_SWITCH = 2, // the next value from half way on
    KEYBLEND_SPLINE = 3,
    KEYBLEND_HOLD_TOO = 4,
};

} // namespace Orvex
