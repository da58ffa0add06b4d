// Text forms of the engine's value types, as they appear in property
// documents, configuration values and the editor.
//
//   int "%d", unsigned "%u" (UIntToString; unsigned *values* write "%d" of
//   the same bits, see Values.h), float/double "%g" with a three-digit
//   exponent, bool "1"/"0", vec2 "%g:%g", vec3 "%g:%g:%g",
//   color "%g:%g:%g:%g".
//
// Readers never fail: malformed text gives 0, false or the all-zero vector.
// A vector text missing one of its ":" gives the all-zero vector.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <string>

namespace Orvex {

std::string IntToString(int32_t value);
std::string UIntToString(uint32_t value);
std::string FloatToString(double value);
std::string BoolToString(bool value);
std::string Vec2ToString(const vec2& value);
std::string Vec3ToString(const vec3& value);
std::string ColorToString(const color& value);

// atoi: white space, sign, digits up to the first other character; no
// digits gives 0; out-of-range values saturate; no hexadecimal.
int32_t StringToInt(const char* text);
inline int32_t StringToInt(const std::string& text) { return StringToInt(text.c_str()); }
// atoi, then the same 32 bits as unsigned ("-1" gives 4294967295).
uint32_t StringToUInt(const char* text);
inline uint32_t StringToUInt(const std::string& text) { return StringToUInt(text.c_str()); }
// atof narrowed to float / atof.
float StringToFloat(const char* text);
inline float StringToFloat(const std::string& text) { return StringToFloat(text.c_str()); }
double StringToDouble(const char* text);
inline double StringToDouble(const std::string& text) { return StringToDouble(text.c_str()); }

// True exactly for "1" and for "true" in any case of A-Z.
bool StringToBool(const char* text);
inline bool StringToBool(const std::string& text) { return StringToBool(text.c_str()); }

// Numbers separated by ":" ("1:2" -> (1,2); "1" -> (0,0); "1:" -> (1,0)).
vec2 StringToVec2(const char* text);
inline vec2 StringToVec2(const std::string& text) { return StringToVec2(text.c_str()); }
vec3 StringToVec3(const char* text);
inline vec3 StringToVec3(const std::string& text) { return StringToVec3(text.c_str()); }
color StringToVec4(const char* text);
inline color StringToVec4(const std::string& text) { return StringToVec4(text.c_str()); }

} // namespace Orvex
