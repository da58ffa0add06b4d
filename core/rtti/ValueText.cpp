// The text forms of the value types. Kept apart from the reflection values
// so that readers of plain data files can link them alone.
#include "core/rtti/ValueText.h"

#include "core/rtti/NumberText.h"
#include "core/rtti/StringUtils.h"

#include <cstring>

namespace Orvex {
namespace ValueTextCpp {
namespace {

// A number's text as ScanDouble reads it, the plain form the writers
// produce taken the short way.
double ReadNumber(const char* text, const char*& stop) {
    double value = 0.0;
    if (ScanPlainDecimal(text, value, stop))
        return value;
    return ScanDouble(text, &stop);
}

// Reads n ":"-separated components; a missing ":" gives all zeros.
void ReadComponents(const char* text, float* out, int n) {
    for (int k = 0; k < n; ++k)
        out[k] = 0.0f;
    if (!text)
        return;
    float read[4] = {};
    const char* part = text;
    const char* stop = nullptr;
    read[0] = NarrowToFloat(ReadNumber(part, stop));
    for (int k = 1; k < n; ++k) {
        // A number's text holds no ':', so the first ':' from the part's
        // start is where its number stopped, when it stopped on one.
        const char* colon = *stop == ':' ? stop : std::strchr(part, ':');
        if (!colon)
            return;
        part = colon + 1;
        read[k] = NarrowToFloat(ReadNumber(part, stop));
    }
    for (int k = 0; k < n; ++k)
        out[k] = read[k];
}

} // namespace
} // namespace ValueTextCpp

std::string IntToString(int32_t value) { return OrvexFormat("%d", value); }
std::string UIntToString(uint32_t value) { return OrvexFormat("%u", value); }
std::string FloatToString(double value) { return FormatNumberG(value); }
std::string BoolToString(bool value) { return value ? "1" : "0"; }

std::string Vec2ToString(const vec2& v) {
    return OrvexFormat("%g:%g", static_cast<double>(v.x), static_cast<double>(v.y));
}

std::string Vec3ToString(const vec3& v) {
    return OrvexFormat("%g:%g:%g", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

std::string ColorToString(const color& c) {
    return OrvexFormat("%g:%g:%g:%g", static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b),
                       static_cast<double>(c.a));
}

int32_t StringToInt(const char* text) { return TextToInt32(text); }
uint32_t StringToUInt(const char* text) { return static_cast<uint32_t>(TextToInt32(text)); }
float StringToFloat(const char* text) { return NarrowToFloat(StringToDouble(text)); }
double StringToDouble(const char* text) {
    const char* stop = nullptr;
    return text ? ValueTextCpp::ReadNumber(text, stop) : 0.0;
}

bool StringToBool(const char* text) {
    if (!text)
        return false;
    return std::strcmp(text, "1") == 0 || CompareNoCase(text, "true") == 0;
}

vec2 StringToVec2(const char* text) {
    float c[2];
    ValueTextCpp::ReadComponents(text, c, 2);
    return vec2{c[0], c[1]};
}

vec3 StringToVec3(const char* text) {
    float c[3];
    ValueTextCpp::ReadComponents(text, c, 3);
    return vec3{c[0], c[1], c[2]};
}

color StringToVec4(const char* text) {
    float c[4];
    ValueTextCpp::ReadComponents(text, c, 4);
    return color{c[0], c[1], c[2], c[3]};
}

} // namespace Orvex
