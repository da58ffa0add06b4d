// Boxed values and variants of the engine's value types.
//
// - IValue: an owned value that can be copied, set from raw memory or text
//   and turned into text. CSimpleValue<T> holds one T; list values
//   (CVectorValue<T>) implement the element operations as well.
// - ICastInterface / IVariant / CVariant: a view answering requests for its
//   value as a given type, converting where a conversion exists.
//   CVariantImpl<T> views a T living elsewhere, CVariantValImpl<T> owns its
//   copy, CFlagVariantImpl<unsigned int> views one bit of a flags word.
//
// Everything a value type needs (text form, equality, tagged assignment,
// identifier remapping, variant conversions) sits in one traits template,
// ValueTraits<T>. The class templates below only forward to it, so a new
// value type (identifiers, references) is added by specialising ValueTraits
// in its own header; the class templates themselves may also be specialised.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "core/rtti/ValueText.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class GuidRemap;
class IVariant;

// ---------------------------------------------------------------------------
// IValue
// ---------------------------------------------------------------------------

class IValue {
public:
    virtual ~IValue() = default;

    // Copies *source (a T of the value's type) into the held value. tag is
    // the hierarchy tag; only reference values use it.
    virtual bool SetValue(const void* source, uint32_t tag) = 0;
    virtual void* GetAddress() = 0;
    virtual std::shared_ptr<IValue> Clone() const = 0;
    // Maps held object identifiers through a load's old-to-new table.
    virtual void RemapReferences(const GuidRemap& remap) {}
    virtual bool SetFromText(const std::string& text, uint32_t tag) = 0;
    // Writes the text form; false (out untouched) when there is none.
    virtual bool ToText(std::string& out) const = 0;

    // Element operations of list values. A simple value does nothing and
    // answers false, 0 or an empty result. Element pointers point at one
    // element of the list's element type.
    virtual bool GetElementText(uint32_t index, std::string& out) const { return false; }
    virtual bool AppendElementFromText(const std::string& text) { return false; }
    virtual bool RemoveLastElement() { return false; }
    virtual bool InsertDefaultElement(uint32_t index) { return false; }
    virtual bool InsertElementFromText(uint32_t index, const std::string& text) { return false; }
    virtual bool SetElementFromText(uint32_t index, const std::string& text) { return false; }
    virtual bool ResizeElements(uint32_t count) { return false; }
    virtual bool EraseElement(uint32_t index) { return false; }
    virtual bool MoveElementDown(uint32_t index) { return false; }
    virtual bool MoveElementUp(uint32_t index) { return false; }
    virtual uint32_t GetElementCount() const { return 0; }
    virtual bool GetElement(uint32_t index, void* out) const { return false; }
    virtual bool AppendElement(const void* element) { return false; }
    virtual bool InsertElement(uint32_t index, const void* element) { return false; }
    virtual bool SetElement(uint32_t index, const void* element) { return false; }
};

// ---------------------------------------------------------------------------
// Variants
// ---------------------------------------------------------------------------

// Each conversion writes the value as the target type and answers true, or
// answers false and leaves the target untouched (also for a null target).
class ICastInterface {
public:
    virtual ~ICastInterface() = default;
    virtual bool AsReference(base_reference_ptr* target) const = 0;
    virtual bool AsGuid(LORQ_GUID* target) const = 0;
    virtual bool AsColor(color* target) const = 0;
    virtual bool AsQuaternion(quaternion* target) const = 0;
    virtual bool AsVec3(vec3* target) const = 0;
    virtual bool AsVec2(vec2* target) const = 0;
    virtual bool AsByte(uint8_t* target) const = 0;
    virtual bool AsText(std::string* target) const = 0;
    virtual bool AsBool(bool* target) const = 0;
    virtual bool AsDouble(double* target) const = 0;
    virtual bool AsFloat(float* target) const = 0;
    virtual bool AsUnsigned(uint32_t* target) const = 0;
    virtual bool AsInt(int32_t* target) const = 0;
};

class IVariant : public ICastInterface {
public:
    // A new variant that owns a copy of the value.
    virtual std::shared_ptr<IVariant> Clone() const = 0;
};

// Base of the concrete variants: every conversion answers false.
class CVariant : public IVariant {
public:
    bool AsReference(base_reference_ptr*) const override { return false; }
    bool AsGuid(LORQ_GUID*) const override { return false; }
    bool AsColor(color*) const override { return false; }
    bool AsQuaternion(quaternion*) const override { return false; }
    bool AsVec3(vec3*) const override { return false; }
    bool AsVec2(vec2*) const override { return false; }
    bool AsByte(uint8_t*) const override { return false; }
    bool AsText(std::string*) const override { return false; }
    bool AsBool(bool*) const override { return false; }
    bool AsDouble(double*) const override { return false; }
    bool AsFloat(float*) const override { return false; }
    bool AsUnsigned(uint32_t*) const override { return false; }
    bool AsInt(int32_t*) const override { return false; }
};

// ---------------------------------------------------------------------------
// Value traits
// ---------------------------------------------------------------------------

// Defaults for a value type: no conversion, plain copy, operator== equality,
// nothing to remap. A specialisation derives from it and declares what its
// type offers; its own functions hide the defaults.
//
// A ValueTraits<T> specialisation provides:
//   static constexpr EValueType kType;
//   static bool ToText(const T& value, std::string& out);   // false: no text
//   static bool FromText(const std::string& text, T& value, uint32_t tag);
// and where the defaults do not fit:
//   static bool Assign(T& target, const T& source, uint32_t tag);
//   static bool Equal(const T& a, const T& b);
//   static void Remap(T& value, const GuidRemap& remap);
//   static bool AsInt(const T& value, int32_t* target);  ... (any As*)
// The As* functions are called with a non-null target.
struct ValueTraitsBase {
    template <class T>
    static bool Assign(T& target, const T& source, uint32_t) {
        target = source;
        return true;
    }
    template <class T>
    static bool Equal(const T& a, const T& b) {
        return a == b;
    }
    template <class T>
    static void Remap(T&, const GuidRemap&) {}

    template <class T>
    static bool AsReference(const T&, base_reference_ptr*) {
        return false;
    }
    template <class T>
    static bool AsGuid(const T&, LORQ_GUID*) {
        return false;
    }
    template <class T>
    static bool AsColor(const T&, color*) {
        return false;
    }
    template <class T>
    static bool AsQuaternion(const T&, quaternion*) {
        return false;
    }
    template <class T>
    static bool AsVec3(const T&, vec3*) {
        return false;
    }
    template <class T>
    static bool AsVec2(const T&, vec2*) {
        return false;
    }
    template <class T>
    static bool AsByte(const T&, uint8_t*) {
        return false;
    }
    template <class T>
    static bool AsText(const T&, std::string*) {
        return false;
    }
    template <class T>
    static bool AsBool(const T&, bool*) {
        return false;
    }
    template <class T>
    static bool AsDouble(const T&, double*) {
        return false;
    }
    template <class T>
    static bool AsFloat(const T&, float*) {
        return false;
    }
    template <class T>
    static bool AsUnsigned(const T&, uint32_t*) {
        return false;
    }
    template <class T>
    static bool AsInt(const T&, int32_t*) {
        return false;
    }
};

template <class T>
struct ValueTraits;

template <>
struct ValueTraits<bool> : ValueTraitsBase {
    static constexpr EValueType kType = VT_BOOL;
    static bool ToText(const bool& value, std::string& out);
    static bool FromText(const std::string& text, bool& value, uint32_t tag);
    static bool AsText(const bool& value, std::string* target);
    static bool AsBool(const bool& value, bool* target);
};

template <>
struct ValueTraits<int> : ValueTraitsBase {
    static constexpr EValueType kType = VT_INT32;
    static bool ToText(const int& value, std::string& out);
    static bool FromText(const std::string& text, int& value, uint32_t tag);
    static bool AsByte(const int& value, uint8_t* target);
    static bool AsText(const int& value, std::string* target);
    static bool AsBool(const int& value, bool* target);
    static bool AsDouble(const int& value, double* target);
    static bool AsFloat(const int& value, float* target);
    static bool AsUnsigned(const int& value, uint32_t* target);
    static bool AsInt(const int& value, int32_t* target);
};

// Written as "%d" of the same 32 bits (values from 2^31 up read negative).
template <>
struct ValueTraits<unsigned int> : ValueTraitsBase {
    static constexpr EValueType kType = VT_UINT32;
    static bool ToText(const unsigned int& value, std::string& out);
    static bool FromText(const std::string& text, unsigned int& value, uint32_t tag);
    static bool AsByte(const unsigned int& value, uint8_t* target);
    static bool AsText(const unsigned int& value, std::string* target);
    static bool AsBool(const unsigned int& value, bool* target);
    static bool AsDouble(const unsigned int& value, double* target);
    static bool AsFloat(const unsigned int& value, float* target);
    static bool AsUnsigned(const unsigned int& value, uint32_t* target);
    static bool AsInt(const unsigned int& value, int32_t* target);
};

// Conversions to integers truncate toward zero; a value outside the target
// range (or NaN) gives the integer "indefinite" value 0x80000000 (through a
// 64-bit integer for AsUnsigned: 0x8000000000000000, low 32 bits kept).
template <>
struct ValueTraits<float> : ValueTraitsBase {
    static constexpr EValueType kType = VT_FLOAT;
    static bool ToText(const float& value, std::string& out);
    static bool FromText(const std::string& text, float& value, uint32_t tag);
    static bool AsByte(const float& value, uint8_t* target);
    static bool AsText(const float& value, std::string* target);
    static bool AsBool(const float& value, bool* target);
    static bool AsDouble(const float& value, double* target);
    static bool AsFloat(const float& value, float* target);
    static bool AsUnsigned(const float& value, uint32_t* target);
    static bool AsInt(const float& value, int32_t* target);
};

template <>
struct ValueTraits<double> : ValueTraitsBase {
    static constexpr EValueType kType = VT_DOUBLE;
    static bool ToText(const double& value, std::string& out);
    static bool FromText(const std::string& text, double& value, uint32_t tag);
    static bool AsByte(const double& value, uint8_t* target);
    static bool AsText(const double& value, std::string* target);
    static bool AsBool(const double& value, bool* target);
    static bool AsDouble(const double& value, double* target);
    static bool AsFloat(const double& value, float* target);
    static bool AsUnsigned(const double& value, uint32_t* target);
    static bool AsInt(const double& value, int32_t* target);
};

template <>
struct ValueTraits<std::string> : ValueTraitsBase {
    static constexpr EValueType kType = VT_STRING;
    static bool Equal(const std::string& a, const std::string& b) { return a == b; }
    static bool ToText(const std::string& value, std::string& out);
    static bool FromText(const std::string& text, std::string& value, uint32_t tag);
    static bool AsReference(const std::string& value, base_reference_ptr* target);
    static bool AsGuid(const std::string& value, LORQ_GUID* target);
    static bool AsColor(const std::string& value, color* target);
    static bool AsVec3(const std::string& value, vec3* target);
    static bool AsVec2(const std::string& value, vec2* target);
    static bool AsText(const std::string& value, std::string* target);
    static bool AsBool(const std::string& value, bool* target);
    static bool AsDouble(const std::string& value, double* target);
    static bool AsFloat(const std::string& value, float* target);
    static bool AsUnsigned(const std::string& value, uint32_t* target);
    static bool AsInt(const std::string& value, int32_t* target);
};

template <>
struct ValueTraits<vec2> : ValueTraitsBase {
    static constexpr EValueType kType = VT_VEC2;
    static bool ToText(const vec2& value, std::string& out);
    static bool FromText(const std::string& text, vec2& value, uint32_t tag);
    static bool AsVec2(const vec2& value, vec2* target);
    static bool AsText(const vec2& value, std::string* target);
};

template <>
struct ValueTraits<vec3> : ValueTraitsBase {
    static constexpr EValueType kType = VT_VEC3;
    static bool ToText(const vec3& value, std::string& out);
    static bool FromText(const std::string& text, vec3& value, uint32_t tag);
    static bool AsVec3(const vec3& value, vec3* target);
    static bool AsText(const vec3& value, std::string* target);
};

template <>
struct ValueTraits<color> : ValueTraitsBase {
    static constexpr EValueType kType = VT_COLOR;
    static bool ToText(const color& value, std::string& out);
    static bool FromText(const std::string& text, color& value, uint32_t tag);
    static bool AsColor(const color& value, color* target);
    static bool AsText(const color& value, std::string* target);
};

// No text form: ToText and FromText answer false.
template <>
struct ValueTraits<quaternion> : ValueTraitsBase {
    static constexpr EValueType kType = VT_QUATERNION;
    static bool ToText(const quaternion& value, std::string& out);
    static bool FromText(const std::string& text, quaternion& value, uint32_t tag);
    static bool AsQuaternion(const quaternion& value, quaternion* target);
};

// ---------------------------------------------------------------------------
// CSimpleValue<T>
// ---------------------------------------------------------------------------

template <class T>
class CSimpleValue : public IValue {
public:
    CSimpleValue() : m_value() {}
    explicit CSimpleValue(const T& value) : m_value(value) {}

    bool SetValue(const void* source, uint32_t tag) override {
        if (!source)
            return false;
        return ValueTraits<T>::Assign(m_value, *static_cast<const T*>(source), tag);
    }
    void* GetAddress() override { return &m_value; }
    std::shared_ptr<IValue> Clone() const override { return std::make_shared<CSimpleValue<T>>(m_value); }
    void RemapReferences(const GuidRemap& remap) override { ValueTraits<T>::Remap(m_value, remap); }
    bool SetFromText(const std::string& text, uint32_t tag) override {
        return ValueTraits<T>::FromText(text, m_value, tag);
    }
    bool ToText(std::string& out) const override { return ValueTraits<T>::ToText(m_value, out); }

    T& Get() { return m_value; }
    const T& Get() const { return m_value; }

private:
    T m_value;
};

// ---------------------------------------------------------------------------
// CVariantImpl<T>, CVariantValImpl<T>
// ---------------------------------------------------------------------------

// A view on a T that lives elsewhere (not owned; must not outlive it).
template <class T>
class CVariantImpl : public CVariant {
public:
    explicit CVariantImpl(T* value) : m_value(value) {}

    bool AsReference(base_reference_ptr* t) const override {
        return t && m_value && ValueTraits<T>::AsReference(*m_value, t);
    }
    bool AsGuid(LORQ_GUID* t) const override { return t && m_value && ValueTraits<T>::AsGuid(*m_value, t); }
    bool AsColor(color* t) const override { return t && m_value && ValueTraits<T>::AsColor(*m_value, t); }
    bool AsQuaternion(quaternion* t) const override {
        return t && m_value && ValueTraits<T>::AsQuaternion(*m_value, t);
    }
    bool AsVec3(vec3* t) const override { return t && m_value && ValueTraits<T>::AsVec3(*m_value, t); }
    bool AsVec2(vec2* t) const override { return t && m_value && ValueTraits<T>::AsVec2(*m_value, t); }
    bool AsByte(uint8_t* t) const override { return t && m_value && ValueTraits<T>::AsByte(*m_value, t); }
    bool AsText(std::string* t) const override { return t && m_value && ValueTraits<T>::AsText(*m_value, t); }
    bool AsBool(bool* t) const override { return t && m_value && ValueTraits<T>::AsBool(*m_value, t); }
    bool AsDouble(double* t) const override { return t && m_value && ValueTraits<T>::AsDouble(*m_value, t); }
    bool AsFloat(float* t) const override { return t && m_value && ValueTraits<T>::AsFloat(*m_value, t); }
    bool AsUnsigned(uint32_t* t) const override { return t && m_value && ValueTraits<T>::AsUnsigned(*m_value, t); }
    bool AsInt(int32_t* t) const override { return t && m_value && ValueTraits<T>::AsInt(*m_value, t); }

    // A new CVariantValImpl<T> holding a copy of the viewed value (empty when
    // the view has no value).
    std::shared_ptr<IVariant> Clone() const override;

    T* GetPointer() const { return m_value; }

protected:
    T* m_value;
};

// A variant that owns its copy of the value.
template <class T>
class CVariantValImpl : public CVariantImpl<T> {
public:
    CVariantValImpl() : CVariantImpl<T>(nullptr), m_held() { this->m_value = &m_held; }
    explicit CVariantValImpl(const T& value) : CVariantImpl<T>(nullptr), m_held(value) { this->m_value = &m_held; }
    CVariantValImpl(const CVariantValImpl& other) : CVariantImpl<T>(nullptr), m_held(other.m_held) {
        this->m_value = &m_held;
    }
    CVariantValImpl& operator=(const CVariantValImpl& other) {
        m_held = other.m_held;
        return *this;
    }

    T& Get() { return m_held; }
    const T& Get() const { return m_held; }

private:
    T m_held;
};

template <class T>
std::shared_ptr<IVariant> CVariantImpl<T>::Clone() const {
    if (!m_value)
        return nullptr;
    return std::make_shared<CVariantValImpl<T>>(*m_value);
}

// ---------------------------------------------------------------------------
// CFlagVariantImpl<unsigned int>: one bit of a 32-bit flags word
// ---------------------------------------------------------------------------

template <class T>
class CFlagVariantImpl;

template <>
class CFlagVariantImpl<unsigned int> : public CVariant {
public:
    CFlagVariantImpl(unsigned int* word, unsigned int mask) : m_word(word), m_mask(mask) {}

    // 1 / 0, 1.0 / 0.0, "1" / "0"; vector and reference conversions fail.
    bool AsByte(uint8_t* target) const override;
    bool AsText(std::string* target) const override;
    bool AsBool(bool* target) const override;
    bool AsDouble(double* target) const override;
    bool AsFloat(float* target) const override;
    bool AsUnsigned(uint32_t* target) const override;
    bool AsInt(int32_t* target) const override;

    // A CVariantValImpl<bool> holding (word AND mask) != 0.
    std::shared_ptr<IVariant> Clone() const override;

    bool IsSet() const { return m_word && (*m_word & m_mask) != 0; }
    unsigned int* GetWord() const { return m_word; }
    unsigned int GetMask() const { return m_mask; }

private:
    unsigned int* m_word;
    unsigned int m_mask;
};

// ---------------------------------------------------------------------------
// Instances compiled once, in Values.cpp.
// ---------------------------------------------------------------------------

extern template class CSimpleValue<bool>;
extern template class CSimpleValue<int>;
extern template class CSimpleValue<unsigned int>;
extern template class CSimpleValue<float>;
extern template class CSimpleValue<std::string>;
extern template class CSimpleValue<vec2>;
extern template class CSimpleValue<vec3>;
extern template class CSimpleValue<color>;
extern template class CSimpleValue<quaternion>;

extern template class CVariantImpl<bool>;
extern template class CVariantImpl<int>;
extern template class CVariantImpl<unsigned int>;
extern template class CVariantImpl<float>;
extern template class CVariantImpl<double>;
extern template class CVariantImpl<std::string>;
extern template class CVariantImpl<vec2>;
extern template class CVariantImpl<vec3>;
extern template class CVariantImpl<color>;
extern template class CVariantImpl<quaternion>;

extern template class CVariantValImpl<bool>;
extern template class CVariantValImpl<int>;
extern template class CVariantValImpl<unsigned int>;
extern template class CVariantValImpl<float>;
extern template class CVariantValImpl<double>;
extern template class CVariantValImpl<std::string>;
extern template class CVariantValImpl<vec2>;
extern template class CVariantValImpl<vec3>;
extern template class CVariantValImpl<color>;
extern template class CVariantValImpl<quaternion>;

} // namespace Orvex
