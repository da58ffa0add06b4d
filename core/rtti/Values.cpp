/*
 * Converts single values between the engine's value types and to and from their text. For each
 * type, ToText and FromText handle the text form, while the As functions write the value into a
 * target of another type and answer whether that worked. Text work is handed to the ValueText
 * functions, whose readers do not fail, so malformed text mostly arrives as a zero value with a
 * true result. Float and double share one set of helpers that work on double. The flag variant
 * differs in that it reads through a pointer to a word and can answer false.
 */
#include "core/rtti/Values.h"

#include "core/rtti/Guid.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/StringUtils.h"

#include <cstring>

namespace Orvex {

// ---------------------------------------------------------------------------
// Traits: bool
// ---------------------------------------------------------------------------

bool ValueTraits<bool>::ToText(const bool& v, std::string& out) {
    out = BoolToString(v);
    return true;
}
// A true result does not mean the text was well formed: "yes" or an empty text gives false in v
// and still answers true.
bool ValueTraits<bool>::FromText(const std::string& text, bool& v, uint32_t) {
    v = StringToBool(text);
    return true;
}
// The As functions of the traits write through t without testing it, so the caller must pass a
// valid target.
bool ValueTraits<bool>::AsText(const bool& v, std::string* t) {
    *t = BoolToString(v);
    return true;
}
bool ValueTraits<bool>::AsBool(const bool& v, bool* t) {
    *t = v;
    return true;
}

// ---------------------------------------------------------------------------
// Traits: int
// ---------------------------------------------------------------------------

bool ValueTraits<int>::ToText(const int& v, std::string& out) {
    out = IntToString(v);
    return true;
}
bool ValueTraits<int>::FromText(const std::string& text, int& v, uint32_t) {
    v = StringToInt(text);
    return true;
}
// Keeps the low eight bits instead of clamping: 300 gives 44 and -1 gives 255.
bool ValueTraits<int>::AsByte(const int& v, uint8_t* t) {
    *t = static_cast<uint8_t>(v & 0xFF);
    return true;
}
bool ValueTraits<int>::AsText(const int& v, std::string* t) {
    *t = IntToString(v);
    return true;
}
bool ValueTraits<int>::AsBool(const int& v, bool* t) {
    *t = v != 0;
    return true;
}
bool ValueTraits<int>::AsDouble(const int& v, double* t) {
    *t = static_cast<double>(v);
    return true;
}
// A float holds whole numbers exactly only up to 2^24, so larger ones may be rounded: 16777217
// becomes 16777216. AsDouble is exact for the whole int range.
bool ValueTraits<int>::AsFloat(const int& v, float* t) {
    *t = static_cast<float>(v);
    return true;
}
// Same 32 bits, new reading: -1 gives 4294967295.
bool ValueTraits<int>::AsUnsigned(const int& v, uint32_t* t) {
    *t = static_cast<uint32_t>(v);
    return true;
}
bool ValueTraits<int>::AsInt(const int& v, int32_t* t) {
    *t = v;
    return true;
}

// ---------------------------------------------------------------------------
// Traits: unsigned int
// ---------------------------------------------------------------------------

bool ValueTraits<unsigned int>::ToText(const unsigned int& v, std::string& out) {
    // Written as signed because StringToUInt reads through a signed parse that saturates.
    // 3000000000 is written as "-1294967296", which reads back to the same bits; the text
    // "3000000000" would come back as 2147483647.
    out = IntToString(static_cast<int32_t>(v));
    return true;
}
bool ValueTraits<unsigned int>::FromText(const std::string& text, unsigned int& v, uint32_t) {
    v = StringToUInt(text);
    return true;
}
bool ValueTraits<unsigned int>::AsByte(const unsigned int& v, uint8_t* t) {
    *t = static_cast<uint8_t>(v & 0xFFu);
    return true;
}
// Must stay the same signed form as ToText, so that 4294967295 gives "-1" by either route.
bool ValueTraits<unsigned int>::AsText(const unsigned int& v, std::string* t) {
    *t = IntToString(static_cast<int32_t>(v));
    return true;
}
bool ValueTraits<unsigned int>::AsBool(const unsigned int& v, bool* t) {
    *t = v != 0;
    return true;
}
// The numeric value is kept here, unlike in the text form: 4294967295 gives 4294967295.0, not -1.
bool ValueTraits<unsigned int>::AsDouble(const unsigned int& v, double* t) {
    *t = static_cast<double>(v);
    return true;
}
bool ValueTraits<unsigned int>::AsFloat(const unsigned int& v, float* t) {
    *t = static_cast<float>(v);
    return true;
}
bool ValueTraits<unsigned int>::AsUnsigned(const unsigned int& v, uint32_t* t) {
    *t = v;
    return true;
}
// Values from 2^31 upward turn negative: 4294967295 gives -1.
bool ValueTraits<unsigned int>::AsInt(const unsigned int& v, int32_t* t) {
    *t = static_cast<int32_t>(v);
    return true;
}

// ---------------------------------------------------------------------------
// Traits: float and double (shared conversions)
// ---------------------------------------------------------------------------

namespace Values_ {
namespace {

bool RealAsByte(double v, uint8_t* t) {
    *t = static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt32(v)) & 0xFFu);
    return true;
}
bool RealAsText(double v, std::string* t) {
    *t = FloatToString(v);
    return true;
}
// Tests the real number itself, not its whole part: 0.25 gives true although RealAsInt makes 0 of
// it. Negative zero gives false.
bool RealAsBool(double v, bool* t) {
    *t = v != 0.0; // NaN compares unequal: true
    return true;
}
// Goes through 64 bits because the upper half of the unsigned range does not fit an int32_t:
// 3000000000.0 stays 3000000000. The final cast keeps the low 32 bits, so -1.0 gives 4294967295
// and 4294967296.0 gives 0.
bool RealAsUnsigned(double v, uint32_t* t) {
    *t = static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(v)));
    return true;
}
bool RealAsInt(double v, int32_t* t) {
    *t = TruncateToInt32(v);
    return true;
}

} // namespace
} // namespace Values_

// The "%g" form keeps six significant digits, so a trip through text can lose precision: 16777216
// is written as "1.67772e+007" and reads back as 16777200.
bool ValueTraits<float>::ToText(const float& v, std::string& out) {
    out = FloatToString(v);
    return true;
}
bool ValueTraits<float>::FromText(const std::string& text, float& v, uint32_t) {
    v = StringToFloat(text);
    return true;
}
bool ValueTraits<float>::AsByte(const float& v, uint8_t* t) { return Values_::RealAsByte(v, t); }
bool ValueTraits<float>::AsText(const float& v, std::string* t) { return Values_::RealAsText(v, t); }
bool ValueTraits<float>::AsBool(const float& v, bool* t) { return Values_::RealAsBool(v, t); }
bool ValueTraits<float>::AsDouble(const float& v, double* t) {
    *t = static_cast<double>(v);
    return true;
}
bool ValueTraits<float>::AsFloat(const float& v, float* t) {
    *t = v;
    return true;
}
bool ValueTraits<float>::AsUnsigned(const float& v, uint32_t* t) { return Values_::RealAsUnsigned(v, t); }
bool ValueTraits<float>::AsInt(const float& v, int32_t* t) { return Values_::RealAsInt(v, t); }

bool ValueTraits<double>::ToText(const double& v, std::string& out) {
    out = FloatToString(v);
    return true;
}
bool ValueTraits<double>::FromText(const std::string& text, double& v, uint32_t) {
    v = StringToDouble(text);
    return true;
}
bool ValueTraits<double>::AsByte(const double& v, uint8_t* t) { return Values_::RealAsByte(v, t); }
bool ValueTraits<double>::AsText(const double& v, std::string* t) { return Values_::RealAsText(v, t); }
bool ValueTraits<double>::AsBool(const double& v, bool* t) { return Values_::RealAsBool(v, t); }
bool ValueTraits<double>::AsDouble(const double& v, double* t) {
    *t = v;
    return true;
}
// Narrows with the same helper as StringToFloat, so a number gives the same float whether it
// arrives as a double or is read from text.
bool ValueTraits<double>::AsFloat(const double& v, float* t) {
    *t = NarrowToFloat(v);
    return true;
}
bool ValueTraits<double>::AsUnsigned(const double& v, uint32_t* t) { return Values_::RealAsUnsigned(v, t); }
bool ValueTraits<double>::AsInt(const double& v, int32_t* t) { return Values_::RealAsInt(v, t); }

// ---------------------------------------------------------------------------
// Traits: std::string
// ---------------------------------------------------------------------------

bool ValueTraits<std::string>::ToText(const std::string& v, std::string& out) {
    out = v;
    return true;
}
// Text is taken over unchanged, with no trimming or escaping, so a string survives ToText and
// FromText exactly.
bool ValueTraits<std::string>::FromText(const std::string& text, std::string& v, uint32_t) {
    v = text;
    return true;
}
// The identifier text; a reference target takes the identifier the way an
// identifier value gives it.
bool ValueTraits<std::string>::AsReference(const std::string& v, base_reference_ptr* t) {
    // The answer is that of the identifier conversion, not a fixed true, so both kinds of value
    // follow one rule for references.
    return ValueTraits<LORQ_GUID>::AsReference(StringToGuid(v), t);
}
bool ValueTraits<std::string>::AsGuid(const std::string& v, LORQ_GUID* t) {
    *t = StringToGuid(v);
    return true;
}
// All four components are required: "1:1:1" lacks a ":" and gives the all-zero colour, alpha
// included, yet the result is true.
bool ValueTraits<std::string>::AsColor(const std::string& v, color* t) {
    *t = StringToVec4(v);
    return true;
}
bool ValueTraits<std::string>::AsVec3(const std::string& v, vec3* t) {
    *t = StringToVec3(v);
    return true;
}
// Reading stops after the components needed, so "1:2:3" gives (1,2).
bool ValueTraits<std::string>::AsVec2(const std::string& v, vec2* t) {
    *t = StringToVec2(v);
    return true;
}
bool ValueTraits<std::string>::AsText(const std::string& v, std::string* t) {
    *t = v;
    return true;
}
// Follows the text rule, not the number rule: the string "2" gives false, while the int 2 gives
// true.
bool ValueTraits<std::string>::AsBool(const std::string& v, bool* t) {
    *t = StringToBool(v);
    return true;
}
bool ValueTraits<std::string>::AsDouble(const std::string& v, double* t) {
    *t = StringToDouble(v);
    return true;
}
bool ValueTraits<std::string>::AsFloat(const std::string& v, float* t) {
    *t = StringToFloat(v);
    return true;
}
bool ValueTraits<std::string>::AsUnsigned(const std::string& v, uint32_t* t) {
    *t = StringToUInt(v);
    return true;
}
// Parses digits only and stops at the first other character: "12.9" gives 12 and "1e3" gives 1,
// whereas AsDouble reads the latter as 1000.
bool ValueTraits<std::string>::AsInt(const std::string& v, int32_t* t) {
    *t = StringToInt(v);
    return true;
}

// ---------------------------------------------------------------------------
// Traits: vectors, colour, quaternion
// ---------------------------------------------------------------------------

bool ValueTraits<vec2>::ToText(const vec2& v, std::string& out) {
    out = Vec2ToString(v);
    return true;
}
bool ValueTraits<vec2>::FromText(const std::string& text, vec2& v, uint32_t) {
    v = StringToVec2(text);
    return true;
}
bool ValueTraits<vec2>::AsVec2(const vec2& v, vec2* t) {
    *t = v;
    return true;
}
bool ValueTraits<vec2>::AsText(const vec2& v, std::string* t) {
    *t = Vec2ToString(v);
    return true;
}

bool ValueTraits<vec3>::ToText(const vec3& v, std::string& out) {
    out = Vec3ToString(v);
    return true;
}
bool ValueTraits<vec3>::FromText(const std::string& text, vec3& v, uint32_t) {
    v = StringToVec3(text);
    return true;
}
bool ValueTraits<vec3>::AsVec3(const vec3& v, vec3* t) {
    *t = v;
    return true;
}
bool ValueTraits<vec3>::AsText(const vec3& v, std::string* t) {
    *t = Vec3ToString(v);
    return true;
}

bool ValueTraits<color>::ToText(const color& v, std::string& out) {
    out = ColorToString(v);
    return true;
}
bool ValueTraits<color>::FromText(const std::string& text, color& v, uint32_t) {
    v = StringToVec4(text);
    return true;
}
bool ValueTraits<color>::AsColor(const color& v, color* t) {
    *t = v;
    return true;
}
bool ValueTraits<color>::AsText(const color& v, std::string* t) {
    *t = ColorToString(v);
    return true;
}

// A quaternion has no text form. Both directions answer false and leave the output as it was, so a
// caller must test the result before using it.
bool ValueTraits<quaternion>::ToText(const quaternion&, std::string&) { return false; }
bool ValueTraits<quaternion>::FromText(const std::string&, quaternion&, uint32_t) { return false; }
bool ValueTraits<quaternion>::AsQuaternion(const quaternion& v, quaternion* t) {
    *t = v;
    return true;
}

// ---------------------------------------------------------------------------
// CFlagVariantImpl<unsigned int>
// ---------------------------------------------------------------------------

bool CFlagVariantImpl<unsigned int>::AsByte(uint8_t* target) const {
    // The readers of this class share this guard: without a target or a word they answer false and
    // write nothing. Otherwise the result is 1 or 0, whatever the flag's place in the word.
    if (!target || !m_word)
        return false;
    *target = IsSet() ? 1 : 0;
    return true;
}

// Gives the same two texts as BoolToString, so StringToBool reads them back.
bool CFlagVariantImpl<unsigned int>::AsText(std::string* target) const {
    if (!target || !m_word)
        return false;
    *target = IsSet() ? "1" : "0";
    return true;
}

bool CFlagVariantImpl<unsigned int>::AsBool(bool* target) const {
    if (!target || !m_word)
        return false;
    *target = IsSet();
    return true;
}

bool CFlagVariantImpl<unsigned int>::AsDouble(double* target) const {
    if (!target || !m_word)
        return false;
    *target = IsSet() ? 1.0 : 0.0;
    return true;
}

bool CFlagVariantImpl<unsigned int>::AsFloat(float* target) const {
    if (!target || !m_word)
        return false;
    *target = IsSet() ? 1.0f : 0.0f;
    return true;
}

bool CFlagVariantImpl<unsigned int>::AsUnsigned(uint32_t* target) const {
    if (!target || !m_word)
        return false;
    *target = IsSet() ? 1u : 0u;
    return true;
}

bool CFlagVariantImpl<unsigned int>::AsInt(int32_t* target) const {
    if (!target || !m_word)
        return false;
    *target = IsSet() ? 1 : 0;
    return true;
}

// The clone is a plain bool holding the flag's state at this moment. It keeps no tie to the word,
// so later changes of the word do not reach it and it may outlive the word.
std::shared_ptr<IVariant> CFlagVariantImpl<unsigned int>::Clone() const {
    return std::make_shared<CVariantValImpl<bool>>(IsSet());
}

// ---------------------------------------------------------------------------
// Instances
// ---------------------------------------------------------------------------

template class CSimpleValue<bool>;
// An explicit instantiation compiles every member of the template, used or not, so a type added
// here needs all the trait functions those members call.
template class CSimpleValue<int>;
template class CSimpleValue<unsigned int>;
template class CSimpleValue<float>;
template class CSimpleValue<std::string>;
template class CSimpleValue<vec2>;
template class CSimpleValue<vec3>;
template class CSimpleValue<color>;
template class CSimpleValue<quaternion>;

// Both variant lists include double, which the CSimpleValue list above does not.
template class CVariantImpl<bool>;
template class CVariantImpl<int>;
template class CVariantImpl<unsigned int>;
template class CVariantImpl<float>;
template class CVariantImpl<double>;
template class CVariantImpl<std::string>;
template class CVariantImpl<vec2>;
template class CVariantImpl<vec3>;
template class CVariantImpl<color>;
template class CVariantImpl<quaternion>;

template class CVariantValImpl<bool>;
template class CVariantValImpl<int>;
template class CVariantValImpl<unsigned int>;
template class CVariantValImpl<float>;
template class CVariantValImpl<double>;
template class CVariantValImpl<std::string>;
template class CVariantValImpl<vec2>;
template class CVariantValImpl<vec3>;
template class CVariantValImpl<color>;
template class CVariantValImpl<quaternion>;

} // namespace Orvex
