/*
 * Supplies the arithmetic behind key evaluation: Catmull-Rom, linear and spherical blends, plus
 * overloads that move a typed value into or out of a property. Vector and colour versions apply
 * the float version to each component, while rotations go through Slerp, from which Squad is
 * built. The functions keep no state and do not clamp t, so callers are expected to pass a
 * fraction from 0 to 1.
 */
#include "scene/scenarios/KeyBlending.h"

#include "core/rtti/Property.h"

#include <cmath>

namespace Orvex {

SCatmullRomWeights CatmullRomWeights(float t) {
    SCatmullRomWeights w;
    const float tt = t * t;
    // The four weights add up to 1 for every t. At t = 0 they are 0, 1, 0, 0 and at t = 1 they are
    // 0, 0, 1, 0, so the curve passes exactly through p1 and p2. At t = 0.5 they are -0.0625,
    // 0.5625, 0.5625, -0.0625.
    w.w0 = t * (t * (2.0f - t) - 1.0f) / 2.0f;
    w.w1 = (tt * (3.0f * t - 5.0f) + 2.0f) / 2.0f;
    w.w2 = t * (t * (4.0f - 3.0f * t) + 1.0f) / 2.0f;
    w.w3 = tt * (t - 1.0f) / 2.0f;
    return w;
}

namespace KeyBlendingFile {
namespace {

float Spline(const SCatmullRomWeights& w, float p0, float p1, float p2, float p3) {
    const float sum = w.w0 * p0 + w.w1 * p1 + w.w2 * p2 + w.w3 * p3;
    return sum;
}

} // namespace
} // namespace KeyBlendingFile

float CatmullRomBlend(float p0, float p1, float p2, float p3, float t) {
    return KeyBlendingFile::Spline(CatmullRomWeights(t), p0, p1, p2, p3);
}

vec2 CatmullRomBlend(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3, float t) {
    using KeyBlendingFile::Spline;
    // The weights depend on t alone, so one set serves all components.
    const SCatmullRomWeights w = CatmullRomWeights(t);
    return vec2{Spline(w, p0.x, p1.x, p2.x, p3.x), Spline(w, p0.y, p1.y, p2.y, p3.y)};
}

vec3 CatmullRomBlend(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, float t) {
    using KeyBlendingFile::Spline;
    const SCatmullRomWeights w = CatmullRomWeights(t);
    return vec3{Spline(w, p0.x, p1.x, p2.x, p3.x), Spline(w, p0.y, p1.y, p2.y, p3.y),
                Spline(w, p0.z, p1.z, p2.z, p3.z)};
}

color CatmullRomBlend(const color& p0, const color& p1, const color& p2, const color& p3, float t) {
    using KeyBlendingFile::Spline;
    const SCatmullRomWeights w = CatmullRomWeights(t);
    // Channels are not clamped, so a spline between bright colours can go above 1 or, between dark
    // ones, below 0.
    return color{Spline(w, p0.r, p1.r, p2.r, p3.r), Spline(w, p0.g, p1.g, p2.g, p3.g),
                 Spline(w, p0.b, p1.b, p2.b, p3.b), Spline(w, p0.a, p1.a, p2.a, p3.a)};
}

float LerpKeyValue(float v, float n, float t) {
    // At t = 0 this returns v exactly. At t = 1 rounding in n - v can leave the result slightly
    // off n when the two differ greatly in size.
    const float step = (n - v) * t;
    return v + step;
}

vec2 LerpKeyValue(const vec2& v, const vec2& n, float t) {
    return vec2{LerpKeyValue(v.x, n.x, t), LerpKeyValue(v.y, n.y, t)};
}

vec3 LerpKeyValue(const vec3& v, const vec3& n, float t) {
    return vec3{LerpKeyValue(v.x, n.x, t), LerpKeyValue(v.y, n.y, t), LerpKeyValue(v.z, n.z, t)};
}

color LerpKeyValue(const color& v, const color& n, float t) {
    return color{LerpKeyValue(v.r, n.r, t), LerpKeyValue(v.g, n.g, t), LerpKeyValue(v.b, n.b, t),
                 LerpKeyValue(v.a, n.a, t)};
}

float MixValue(float start, float target, float t) {
    // Weighting both ends separately returns finite start and target values exactly at t = 0 and t
    // = 1, which LerpKeyValue does not promise for its far end.
    const float a = start * (1.0f - t);
    const float b = target * t;
    return a + b;
}

vec2 MixValue(const vec2& start, const vec2& target, float t) {
    return vec2{MixValue(start.x, target.x, t), MixValue(start.y, target.y, t)};
}

vec3 MixValue(const vec3& start, const vec3& target, float t) {
    return vec3{MixValue(start.x, target.x, t), MixValue(start.y, target.y, t), MixValue(start.z, target.z, t)};
}

color MixValue(const color& start, const color& target, float t) {
    return color{MixValue(start.r, target.r, t), MixValue(start.g, target.g, t), MixValue(start.b, target.b, t),
                 MixValue(start.a, target.a, t)};
}

quaternion Slerp(const quaternion& q1, const quaternion& q2, float t) {
    // For unit quaternions this is the cosine of the angle between them; inputs are not normalised
    // here.
    const float c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    const float a = std::fabs(c);
    float w0 = 1.0f - t;
    float w1 = t;
    // Equal or opposite inputs give a = 1, where sin(theta) is 0 and the division would fail, so
    // the plain linear weights stay. Rounding can also push a above 1, where acos would return
    // NaN, and the test covers that too.
    if (1.0f - a > 0.0f) {
        const float theta = std::acos(a);
        const float s = std::sin(theta);
        w0 = std::sin((1.0f - t) * theta) / s;
        w1 = std::sin(t * theta) / s;
    }
    // A quaternion and its negative describe the same rotation. Flipping the second weight when
    // the cosine is negative takes the shorter way round, so at t = 1 the result may be -q2.
    if (c < 0.0f)
        w1 = -w1;
    return quaternion{w0 * q1.x + w1 * q2.x, w0 * q1.y + w1 * q2.y, w0 * q1.z + w1 * q2.z, w0 * q1.w + w1 * q2.w};
}

quaternion Squad(const quaternion& a1, const quaternion& a2, const quaternion& a3, const quaternion& a4, float t) {
    // The factor is 0 at both ends and peaks at 0.5 for t = 0.5. The curve therefore starts at a1
    // and ends at a4, while a2 and a3 only bend it in between.
    const float blend = 2.0f * t * (1.0f - t);
    return Slerp(Slerp(a1, a4, t), Slerp(a2, a3, t), blend);
}

// The argument's type picks the setter, which lets the key templates write any value type with one
// call. Pass a std::string for texts: a string literal would convert to bool first and reach
// SetBool.
void WriteKeyValue(IProperty& property, float value) { property.SetFloat(value); }
void WriteKeyValue(IProperty& property, bool value) { property.SetBool(value); }
void WriteKeyValue(IProperty& property, const std::string& value) { property.SetString(value); }
void WriteKeyValue(IProperty& property, const vec2& value) { property.SetVec2(value); }
void WriteKeyValue(IProperty& property, const vec3& value) { property.SetVec3(value); }
void WriteKeyValue(IProperty& property, const color& value) { property.SetColor(value); }
void WriteKeyValue(IProperty& property, const quaternion& value) { property.SetQuaternion(value); }

// Nothing reports whether a value was read, so callers should pass an initialised variable, as
// CaptureInto does.
void ReadKeyValue(const IProperty& property, float& value) { property.GetFloat(value); }
void ReadKeyValue(const IProperty& property, bool& value) { property.GetBool(value); }
void ReadKeyValue(const IProperty& property, std::string& value) { property.GetString(value); }
void ReadKeyValue(const IProperty& property, vec2& value) { property.GetVec2(value); }
void ReadKeyValue(const IProperty& property, vec3& value) { property.GetVec3(value); }
void ReadKeyValue(const IProperty& property, color& value) { property.GetColor(value); }
void ReadKeyValue(const IProperty& property, quaternion& value) { property.GetQuaternion(value); }

} // namespace Orvex
