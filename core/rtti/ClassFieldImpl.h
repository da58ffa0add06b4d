// The typed field templates: simple fields, the flag field and list fields,
// and the FieldFactory specialisations through which the class builder makes
// a field from a member pointer. Included by ClassRegistration.h (class
// registrations) and by the code that builds fields by hand.
//
// Per member type T:
//   text form        ValueTraits<T> (Values.h, Reference.h); quaternion has
//                    none; malformed text gives the type's fallback value
//   binary form      FieldBinary<T> below: bool 1 byte, int / unsigned /
//                    float 4, vec2 8, vec3 12, color 16, a string its 32-bit
//                    length and bytes, a reference its 20 identifier bytes
//                    (tag word included); quaternion none
//   default          captured from the prototype of each class (references
//                    and lists: always the empty value)
//
// Lists (std::vector<T>): text "a|b|c" (ListOps, VectorValue.h); binary a
// 32-bit count, then the elements. A stored count is checked against the
// bytes the stream still holds before anything is allocated.
#pragma once

#include "core/files/Streams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/Reference.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/Values.h"
#include "core/rtti/VectorValue.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Orvex {

// ---------------------------------------------------------------------------
// Type classification
// ---------------------------------------------------------------------------

namespace FieldDetail {

template <class T>
struct IsReference : std::false_type {};
template <class C>
struct IsReference<reference_ptr<C>> : std::true_type {};

// A reference of any target class, the one every reference field holds
// included: a base_reference_ptr, read and written through it.
template <class T>
inline constexpr bool kIsReferenceValue = std::is_base_of_v<base_reference_ptr, T>;

template <class T>
struct IsSharedObject : std::false_type {};
template <class C>
struct IsSharedObject<std::shared_ptr<C>> : std::true_type {};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// Member types that make a simple field.
template <class T>
inline constexpr bool kIsSimpleMember =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, float> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, vec2> || std::is_same_v<T, vec3> || std::is_same_v<T, color> ||
    std::is_same_v<T, quaternion> || IsReference<T>::value;

// Element types that make a list field.
template <class T>
inline constexpr bool kIsListElement =
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, vec2> || std::is_same_v<T, std::string> ||
    IsReference<T>::value || IsSharedObject<T>::value;

// The class descriptor a reference to C (or a list of C objects) is bound
// to; references to the scene-object interface are bound to the scene-object
// class. Empty while that class is not registered.
template <class C>
std::shared_ptr<CTypeInfo> TargetClassOf() {
    if constexpr (requires { C::GetStaticTypeInfo(); }) {
        static_assert(std::is_same_v<typename C::ThisClass, C>, "the target class must declare its own ORVEX_CLASS");
        return C::GetStaticTypeInfo();
    } else {
        static_assert(std::is_same_v<C, IHierarchyObject>, "references name reflected classes");
        CRTTISystem* registry = CRTTISystem::Get();
        return registry ? registry->FindClass("CHierarchyObject") : nullptr;
    }
}

// The value type of a member: mode word and descriptor. Mode 0 for plain
// values, 0x80 references, 0x100 lists, 0x180 lists of references, 0x120
// lists of shared pointers to objects (the pointee's class descriptor; such
// a list has no editor kind and no value code).
template <class T>
STypeRef TypeRefOf() {
    if constexpr (IsList<T>::value) {
        STypeRef element = TypeRefOf<typename T::value_type>();
        return STypeRef(0x100u | element.mode, element.GetType());
    } else if constexpr (IsReference<T>::value) {
        return STypeRef(0x80u, TargetClassOf<typename T::element_type>());
    } else if constexpr (IsSharedObject<T>::value) {
        return STypeRef(0x20u, TargetClassOf<typename T::element_type>());
    } else {
        return STypeRef(0u, GetBasicTypeInfo(BasicTypeOf<T>::value));
    }
}

// Reads a variant as T; false when it cannot give a T.
template <class T>
bool ReadVariant(const IVariant& variant, T& out) {
    if constexpr (std::is_same_v<T, bool>)
        return variant.AsBool(&out);
    else if constexpr (std::is_same_v<T, int>)
        return variant.AsInt(&out);
    else if constexpr (std::is_same_v<T, unsigned int>)
        return variant.AsUnsigned(&out);
    else if constexpr (std::is_same_v<T, float>)
        return variant.AsFloat(&out);
    else if constexpr (std::is_same_v<T, double>)
        return variant.AsDouble(&out);
    else if constexpr (std::is_same_v<T, std::string>)
        return variant.AsText(&out);
    else if constexpr (std::is_same_v<T, vec2>)
        return variant.AsVec2(&out);
    else if constexpr (std::is_same_v<T, vec3>)
        return variant.AsVec3(&out);
    else if constexpr (std::is_same_v<T, color>)
        return variant.AsColor(&out);
    else if constexpr (std::is_same_v<T, quaternion>)
        return variant.AsQuaternion(&out);
    else if constexpr (kIsReferenceValue<T>)
        return variant.AsReference(&out);
    else
        return false;
}

// The text forms of the plain value types read in place, from a text that
// ends with a zero byte at text.size(): each gives exactly what
// ValueTraits<T>::FromText gives for the same text. Kept out of the
// exported symbols, so that the field instances (all made in
// ClassField.cpp, beside them) take them in without a call.
#if defined(__GNUC__) || defined(__clang__)
#define ORVEX_TEXT_VIEW_READER __attribute__((visibility("hidden")))
#else
#define ORVEX_TEXT_VIEW_READER
#endif
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, bool& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, int& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, unsigned int& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, float& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, double& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, std::string& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, vec2& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, vec3& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, color& out);
ORVEX_TEXT_VIEW_READER bool ReadTextView(std::string_view text, LORQ_GUID& out);

template <class T>
concept ReadsTextView = requires(std::string_view text, T& value) {
    ReadTextView(text, value);
};

} // namespace FieldDetail

// ---------------------------------------------------------------------------
// Binary form of one value
// ---------------------------------------------------------------------------

// Read(stream, value) and Write(stream, value) answer the bytes moved;
// kMinBytes is the least one stored value takes (bounds stored counts).
// ReadBytes(bytes, size, value) reads the value from size bytes in memory
// exactly as Read would from a stream that holds just those bytes, and
// answers true; false (value untouched) where it leaves a short form to
// Read.
template <class T, class Enable = void>
struct FieldBinary {
    static constexpr bool kStored = false;
    static constexpr uint32_t kMinBytes = 0;
    static int32_t Read(IStreamReader&, T&) { return 0; }
    static bool ReadBytes(const uint8_t*, uint32_t, T&) { return true; }
    static int32_t Write(IStreamWriter&, const T&) { return 0; }
};

namespace FieldDetail {
// A value stored as its own little-endian bytes, read in place when all of
// them are there.
template <class T>
bool ReadPlainBytes(const uint8_t* bytes, uint32_t size, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (size < sizeof(T))
        return false;
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}
} // namespace FieldDetail

template <>
struct FieldBinary<bool> {
    static constexpr bool kStored = true;
    static constexpr uint32_t kMinBytes = 1;
    static int32_t Read(IStreamReader& s, bool& v) { return s.ReadBool(v); }
    static bool ReadBytes(const uint8_t* bytes, uint32_t size, bool& v) {
        if (size < 1)
            return false;
        v = bytes[0] != 0;
        return true;
    }
    static int32_t Write(IStreamWriter& s, const bool& v) { return s.WriteBool(v); }
};

template <>
struct FieldBinary<int> {
    static constexpr bool kStored = true;
    static constexpr uint32_t kMinBytes = 4;
    static int32_t Read(IStreamReader& s, int& v) { return s.ReadInt(v); }
    static bool ReadBytes(const uint8_t* bytes, uint32_t size, int& v) {
        return FieldDetail::ReadPlainBytes(bytes, size, v);
    }
    static int32_t Write(IStreamWriter& s, const int& v) { return s.WriteInt(v); }
};

template <>
struct FieldBinary<unsigned int> {
    static constexpr bool kStored = true;
    static constexpr uint32_t kMinBytes = 4;
    static int32_t Read(IStreamReader& s, unsigned int& v) { return s.ReadUnsigned(v); }
    static bool ReadBytes(const uint8_t* bytes, uint32_t size, unsigned int& v) {
        return FieldDetail::ReadPlainBytes(bytes, size, v);
    }
    static int32_t Write(IStreamWriter& s, const unsigned int& v) { return s.WriteUnsigned(v); }
};

template <>
struct FieldBinary<float> {
    static constexpr bool kStored = true;
    static constexpr uint32_t kMinBytes = 4;
    static int32_t Read(IStreamReader& s, float& v) { return s.ReadFloat(v); }
    static bool ReadBytes(const uint8_t* bytes, uint32_t size, float& v) {
        return FieldDetail::ReadPlainBytes(bytes, size, v);
    }
    static int32_t Write(IStreamWriter& s, const float& v) { return s.WriteFloat(v); }
};

// A string: its 32-bit length, then its bytes. A read takes exactly what is
// stored, the empty string included.
template <>
struct FieldBinary<std::string> {
    static constexpr bool kStored = true;
    static constexpr uint32_t kMinBytes = 4;
    static int32_t Read(IStreamReader& s, std::string& v) { return s.ReadString(v); }
    // A count beyond the bytes there gives what is there, as Read does.
    static bool ReadBytes(const uint8_t* bytes, uint32_t size, std::string& v) {
        uint32_t count = 0;
        if (!FieldDetail::ReadPlainBytes(bytes, size, count))
            return false;
        const uint32_t left = size - 4;
        v.assign(reinterpret_cast<const char*>(bytes + 4), count < left ? count : left);
        return true;
    }
    static int32_t Write(IStreamWriter& s, const std::string& v) { return s.WriteString(v); }
};

// The float records (vec2, vec3, color), component by component.
namespace FieldDetail {
template <class T>
inline constexpr bool kIsFloatRecord = std::is_same_v<T, vec2> || std::is_same_v<T, vec3> || std::is_same_v<T, color>;
} // namespace FieldDetail

template <class T>
struct FieldBinary<T, std::enable_if_t<FieldDetail::kIsFloatRecord<T>>> {
    static constexpr bool kStored = true;
    static constexpr uint32_t kMinBytes = sizeof(T);
    static constexpr int kCount = static_cast<int>(sizeof(T) / sizeof(float));
    static int32_t Read(IStreamReader& s, T& v) {
        float parts[kCount];
        std::memcpy(parts, &v, sizeof(parts));
        int32_t total = 0;
        for (float& part : parts)
            total += s.ReadFloat(part);
        std::memcpy(&v, parts, sizeof(parts));
        return total;
    }
    static bool ReadBytes(const uint8_t* bytes, uint32_t size, T& v) {
        static_assert(sizeof(T) == kCount * sizeof(float));
        return FieldDetail::ReadPlainBytes(bytes, size, v);
    }
    static int32_t Write(IStreamWriter& s, const T& v) {
        float parts[kCount];
        std::memcpy(parts, &v, sizeof(parts));
        int32_t total = 0;
        for (float part : parts)
            total += s.WriteFloat(part);
        return total;
    }
};

// A reference: its 20 identifier bytes, tag word included; the cached
// object is left alone.
template <>
struct FieldBinary<base_reference_ptr> {
    static constexpr bool kStored = true;
    static constexpr uint32_t kMinBytes = static_cast<uint32_t>(kObjectIdBytes);
    static int32_t Read(IStreamReader& s, base_reference_ptr& v) {
        LORQ_GUID id = v.GetGuid();
        int32_t read = ReadObjectId(s, id);
        v.AssignGuid(id);
        return read;
    }
    static bool ReadBytes(const uint8_t* bytes, uint32_t size, base_reference_ptr& v) {
        if (size < kObjectIdBytes)
            return false;
        v.AssignGuid(LoadObjectIdAt(bytes));
        return true;
    }
    static int32_t Write(IStreamWriter& s, const base_reference_ptr& v) { return WriteObjectId(s, v.GetGuid()); }
};

template <class C>
struct FieldBinary<reference_ptr<C>> : FieldBinary<base_reference_ptr> {};

// ---------------------------------------------------------------------------
// cClassSimpleFieldImplBase: value type and member address
// ---------------------------------------------------------------------------

// Indirect = 1: the member at the offset is a pointer; the value lies at the
// pointer plus the inner offset (nothing when the pointer is null).
// IsFlag = 1: the member is a flags word seen as a bool.
template <class T, int Indirect, int IsFlag>
class cClassSimpleFieldImplBase : public CClassField {
public:
    using CClassField::CClassField;

    bool Finalize() override {
        if constexpr (std::is_same_v<T, base_reference_ptr>)
            return false; // the reference field names its target class (cClassReferenceFieldImpl)
        else if constexpr (IsFlag)
            m_valueType = STypeRef(0u, GetBasicTypeInfo(EBasicType::Bool));
        else
            m_valueType = FieldDetail::TypeRefOf<T>();
        if (!m_valueType.GetType())
            return false;
        return CClassField::Finalize();
    }

    const void* GetConstAddress(const CRttiClass* object) const override { return Value(object); }

protected:
    T* Value(CRttiClass* object) const { return const_cast<T*>(Value(static_cast<const CRttiClass*>(object))); }
    const T* Value(const CRttiClass* object) const {
        const char* member = MemberAddress(object);
        if (!member)
            return nullptr;
        if constexpr (Indirect) {
            const void* pointee = nullptr;
            std::memcpy(&pointee, member, sizeof(pointee));
            if (!pointee)
                return nullptr;
            return reinterpret_cast<const T*>(static_cast<const char*>(pointee) + m_innerOffset);
        } else {
            return reinterpret_cast<const T*>(member);
        }
    }
};

// ---------------------------------------------------------------------------
// cClassSimpleFieldImpl: one value of type T
// ---------------------------------------------------------------------------

template <class T, int Indirect>
class cClassSimpleFieldImpl : public cClassSimpleFieldImplBase<T, Indirect, 0> {
    using Base = cClassSimpleFieldImplBase<T, Indirect, 0>;
    using Traits = ValueTraits<T>;
    static constexpr bool kReference = FieldDetail::kIsReferenceValue<T>;
    // What typed pointers point at.
    using Arg = std::conditional_t<kReference, base_reference_ptr, T>;

public:
    using Base::Base;

    std::shared_ptr<IValue> CaptureDefault(const CRttiClass* prototype) const override {
        // A reference's default is always the empty reference.
        if constexpr (kReference) {
            return nullptr;
        } else {
            const T* value = this->Value(prototype);
            if (!value)
                return nullptr;
            return std::make_shared<CSimpleValue<T>>(*value);
        }
    }

    bool EqualsDefault(const CRttiClass* object, const IValue* def) const override {
        const T* value = this->Value(object);
        if (!value)
            return true;
        return Traits::Equal(*value, DefaultValue(def));
    }

    bool EqualsVariant(const CRttiClass* object, const IVariant& variant) const override {
        const T* value = this->Value(object);
        if (!value)
            return false;
        T read{};
        if (!FieldDetail::ReadVariant(variant, read))
            return false;
        return Traits::Equal(read, *value);
    }

    bool IsEqual(const CRttiClass* object, const CClassField* field, const CRttiClass* other) const override {
        if (field != this || !object || !other)
            return false;
        const T* a = this->Value(object);
        const T* b = this->Value(other);
        if (!a || !b)
            return a == b;
        return Traits::Equal(*a, *b);
    }

    void* GetAddress(CRttiClass* object) const override { return this->Value(object); }

    bool SetValue(CRttiClass* object, const void* source, uint32_t tag) const override {
        T* value = this->Value(object);
        if (!value || !source)
            return false;
        return Traits::Assign(*value, *static_cast<const Arg*>(source), tag);
    }

    void RemapReferences(CRttiClass* object, const GuidRemap& remap) const override {
        if constexpr (kReference) {
            if (T* value = this->Value(object))
                value->Remap(remap);
        }
    }

    bool SetFromVariant(CRttiClass* object, const IVariant& variant, uint32_t tag) const override {
        T* value = this->Value(object);
        if (!value)
            return false;
        bool result = FieldDetail::ReadVariant(variant, *value);
        if constexpr (kReference) {
            // The tag is written whatever the variant answered.
            value->DropCache();
            value->SetTag(tag);
        }
        return result;
    }

    bool SetFromTextRemapped(CRttiClass* object, const std::string& text, uint32_t tag,
                             const GuidRemap& remap) const override {
        if constexpr (kReference) {
            T* value = this->Value(object);
            if (!value)
                return false;
            value->SetFromText(text);
            value->AssignGuid(remap.Map(value->GetGuid()));
            value->SetTag(tag);
            return true;
        } else {
            return SetFromText(object, text, tag);
        }
    }

    bool SetFromText(CRttiClass* object, const std::string& text, uint32_t tag) const override {
        T* value = this->Value(object);
        if (!value)
            return false;
        return Traits::FromText(text, *value, tag);
    }

    bool SetFromTextView(CRttiClass* object, std::string_view text, uint32_t tag,
                         const GuidRemap& remap) const override {
        if constexpr (kReference) {
            T* value = this->Value(object);
            if (!value)
                return false;
            // As SetFromText, the identifier mapping and the tag.
            value->DropCache();
            value->AssignGuid(remap.Map(StringToGuid(text.data(), text.size())));
            value->SetTag(tag);
            return true;
        } else if constexpr (FieldDetail::ReadsTextView<T>) {
            T* value = this->Value(object);
            if (!value)
                return false;
            return FieldDetail::ReadTextView(text, *value);
        } else {
            return SetFromTextRemapped(object, std::string(text), tag, remap);
        }
    }

    std::unique_ptr<IVariant> CreateVariant(CRttiClass* object) const override {
        T* value = this->Value(object);
        if (!value)
            return nullptr;
        return std::make_unique<CVariantImpl<T>>(value);
    }

    bool GetText(const CRttiClass* object, std::string& out) const override {
        const T* value = this->Value(object);
        if (!value)
            return false;
        return Traits::ToText(*value, out);
    }

    std::shared_ptr<IValue> CreateValue() const override { return std::make_shared<CSimpleValue<T>>(); }

    int32_t ReadBinary(CRttiClass* object, IStreamReader& stream) const override {
        if constexpr (!FieldBinary<T>::kStored) {
            return 0;
        } else {
            T* value = this->Value(object);
            if (!value) {
                // Keep the stream in step: read the value and drop it.
                T discarded{};
                return FieldBinary<T>::Read(stream, discarded);
            }
            return FieldBinary<T>::Read(stream, *value);
        }
    }

    bool ReadBinaryBytes(CRttiClass* object, const uint8_t* bytes, uint32_t size) const override {
        if constexpr (!FieldBinary<T>::kStored) {
            return true;
        } else {
            // Without a member there is nothing to fill: the stored value
            // is passed over with its chunk.
            T* value = this->Value(object);
            return !value || FieldBinary<T>::ReadBytes(bytes, size, *value);
        }
    }

    CClassField::SPlainBinary GetPlainBinary() const override {
        using Kind = CClassField::EPlainBinary;
        if constexpr (Indirect || !FieldBinary<T>::kStored) {
            return {};
        } else if constexpr (std::is_same_v<T, bool>) {
            return {Kind::Bool, 1, this->GetOffset()};
        } else if constexpr (std::is_same_v<T, std::string>) {
            return {Kind::String, 4, this->GetOffset()};
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, float> ||
                             FieldDetail::kIsFloatRecord<T>) {
            // Read by ReadPlainBytes: the member's own bytes.
            static_assert(sizeof(T) <= 0xFF);
            return {Kind::Copy, static_cast<uint8_t>(sizeof(T)), this->GetOffset()};
        } else {
            return {};
        }
    }

    int32_t WriteBinary(const CRttiClass* object, IStreamWriter& stream) const override {
        if constexpr (!FieldBinary<T>::kStored) {
            return 0;
        } else {
            const T* value = this->Value(object);
            if (!value)
                return FieldBinary<T>::Write(stream, DefaultValue(this->GetDefault(object)));
            return FieldBinary<T>::Write(stream, *value);
        }
    }

private:
    static const T& DefaultValue(const IValue* def) {
        static const T zero{};
        if constexpr (kReference)
            return zero;
        else
            return def ? static_cast<const CSimpleValue<T>*>(def)->Get() : zero;
    }
};

// ---------------------------------------------------------------------------
// cClassReferenceFieldImpl: a reference_ptr<C> member, whatever C is
// ---------------------------------------------------------------------------

// Every reference member is read and written through its base_reference_ptr
// (the reference's identifier and cache; reference_ptr<C> adds only the
// class test of lock()), so one field kind, compiled once, serves them all;
// the target class's descriptor, which its value type names, is asked for
// when the class is finalised.
using TargetClassFn = std::shared_ptr<CTypeInfo> (*)();

class cClassReferenceFieldImpl final : public cClassSimpleFieldImpl<base_reference_ptr, 0> {
public:
    cClassReferenceFieldImpl(const char* prefix, const char* name, uint16_t offset, TargetClassFn target)
        : cClassSimpleFieldImpl(prefix, name, offset, 0), m_target(target) {}

    bool Finalize() override;

private:
    TargetClassFn m_target;
};

// A reference field over the member at offset, with its self reference set.
std::shared_ptr<CClassField> MakeReferenceField(const char* prefix, const char* name, uint16_t offset,
                                                TargetClassFn target);

// ---------------------------------------------------------------------------
// cClassFlagFieldImpl: one bit of a 32-bit flags word, seen as a bool
// ---------------------------------------------------------------------------

template <class T, int Indirect>
class cClassFlagFieldImpl;

template <>
class cClassFlagFieldImpl<unsigned int, 0> : public cClassSimpleFieldImplBase<unsigned int, 0, 1> {
public:
    cClassFlagFieldImpl(const char* prefix, const char* name, uint16_t memberOffset, uint32_t mask);

    std::shared_ptr<IValue> CaptureDefault(const CRttiClass* prototype) const override;
    bool EqualsDefault(const CRttiClass* object, const IValue* def) const override;
    bool EqualsVariant(const CRttiClass* object, const IVariant& variant) const override;
    bool IsEqual(const CRttiClass* object, const CClassField* field, const CRttiClass* other) const override;
    void* GetAddress(CRttiClass* object) const override;
    bool SetValue(CRttiClass* object, const void* source, uint32_t tag) const override;
    bool SetFromVariant(CRttiClass* object, const IVariant& variant, uint32_t tag) const override;
    bool SetFromTextRemapped(CRttiClass* object, const std::string& text, uint32_t tag,
                             const GuidRemap& remap) const override;
    bool SetFromText(CRttiClass* object, const std::string& text, uint32_t tag) const override;
    std::unique_ptr<IVariant> CreateVariant(CRttiClass* object) const override;
    bool GetText(const CRttiClass* object, std::string& out) const override;
    std::shared_ptr<IValue> CreateValue() const override;
    // Flags are not kept in the binary form: nothing to read.
    bool ReadBinaryBytes(CRttiClass*, const uint8_t*, uint32_t) const override { return true; }

private:
    // Whether the object's bit is set; false without an object.
    bool IsSet(const CRttiClass* object) const;
    void SetBit(CRttiClass* object, bool on) const;
};

// Logs a stored list count that the stream cannot hold, and how many
// elements were read (ClassField.cpp).
void LogListCountTooLarge(const std::string& field, uint32_t count, uint32_t read);

// ---------------------------------------------------------------------------
// cClassVectorFieldImpl: a std::vector<T> member
// ---------------------------------------------------------------------------

template <class V, int Indirect>
class cClassVectorFieldImpl;

template <class T>
class cClassVectorFieldImpl<std::vector<T>, 0> : public cClassSimpleFieldImplBase<std::vector<T>, 0, 0> {
    using Base = cClassSimpleFieldImplBase<std::vector<T>, 0, 0>;
    using Element = ListElementTraits<T>;
    using List = std::vector<T>;

public:
    using Base::Base;

    bool IsVector() const override { return true; }
    // A list's default is the empty list.
    std::shared_ptr<IValue> CaptureDefault(const CRttiClass*) const override { return nullptr; }
    bool EqualsDefault(const CRttiClass* object, const IValue*) const override {
        const List* list = this->Value(object);
        return !list || list->empty();
    }
    bool EqualsVariant(const CRttiClass*, const IVariant&) const override { return false; }
    bool IsEqual(const CRttiClass*, const CClassField*, const CRttiClass*) const override { return false; }
    void* GetAddress(CRttiClass* object) const override { return this->Value(object); }

    bool SetValue(CRttiClass* object, const void* source, uint32_t tag) const override {
        List* list = this->Value(object);
        if (!list || !source)
            return false;
        List copy = *static_cast<const List*>(source);
        for (T& element : copy)
            ListOps::Stamp(element, tag);
        *list = std::move(copy);
        return true;
    }

    void RemapReferences(CRttiClass* object, const GuidRemap& remap) const override {
        if (List* list = this->Value(object))
            ListOps::Remap(*list, remap);
    }

    bool SetFromVariant(CRttiClass*, const IVariant&, uint32_t) const override { return false; }

    bool SetFromTextRemapped(CRttiClass* object, const std::string& text, uint32_t tag,
                             const GuidRemap& remap) const override {
        List* list = this->Value(object);
        return list && ListOps::FromText(*list, text, tag, &remap);
    }
    bool SetFromText(CRttiClass* object, const std::string& text, uint32_t tag) const override {
        List* list = this->Value(object);
        return list && ListOps::FromText(*list, text, tag, nullptr);
    }

    std::unique_ptr<IVariant> CreateVariant(CRttiClass*) const override { return nullptr; }

    bool GetText(const CRttiClass* object, std::string& out) const override {
        const List* list = this->Value(object);
        return list && ListOps::ToText(*list, out);
    }

    std::shared_ptr<IValue> CreateValue() const override { return std::make_shared<CVectorValue<T>>(); }

    // The stored count, then the elements read in place. A count that the
    // bytes left in the stream (a property's own chunk or record) cannot
    // hold is bounded by them before anything is allocated: the elements the
    // bytes hold whole are read, the list ends with the last of them (an
    // element cut off by the end of the bytes is not made), and the short
    // list is logged.
    int32_t ReadBinary(CRttiClass* object, IStreamReader& stream) const override {
        if constexpr (!FieldBinary<T>::kStored) {
            return 0;
        } else {
            List* list = this->Value(object);
            if (!list)
                return 0;
            uint32_t count = 0;
            int32_t total = stream.ReadUnsigned(count);
            if (total != 4)
                return total;
            const uint64_t fits = RemainingBytes(stream) / FieldBinary<T>::kMinBytes;
            const uint32_t bounded = count <= fits ? count : static_cast<uint32_t>(fits);
            list->resize(bounded);
            size_t read = 0;
            for (; read < bounded && RemainingBytes(stream) >= FieldBinary<T>::kMinBytes; ++read)
                total += ReadElement(stream, (*list)[read]);
            list->resize(read);
            if (read < count)
                LogListCountTooLarge(this->GetFullName(), count, static_cast<uint32_t>(read));
            return total;
        }
    }

    int32_t ReadElementBinary(CRttiClass* object, IStreamReader& stream) const override {
        if constexpr (!FieldBinary<T>::kStored) {
            return 0;
        } else {
            List* list = this->Value(object);
            if (!list)
                return 0;
            T element{};
            int32_t read = ReadElement(stream, element);
            list->push_back(std::move(element));
            return read;
        }
    }

    // Lists of live objects store only the count 0.
    int32_t WriteBinary(const CRttiClass* object, IStreamWriter& stream) const override {
        const List* list = this->Value(object);
        if (!list)
            return 0;
        if constexpr (!FieldBinary<T>::kStored) {
            return stream.WriteUnsigned(0);
        } else {
            int32_t total = stream.WriteUnsigned(static_cast<uint32_t>(list->size()));
            for (const T& element : *list)
                total += FieldBinary<T>::Write(stream, element);
            return total;
        }
    }

    bool InsertDefaultElement(CRttiClass* object, uint32_t index) const override {
        List* list = this->Value(object);
        return list && ListOps::InsertDefault(*list, index);
    }
    bool InsertElementFromText(CRttiClass* object, uint32_t index, const std::string& text,
                               uint32_t tag) const override {
        List* list = this->Value(object);
        return list && ListOps::InsertParsed(*list, index, text, &tag);
    }
    bool InsertElement(CRttiClass* object, uint32_t index, const void* element, uint32_t tag) const override {
        List* list = this->Value(object);
        return list && ListOps::InsertCopy(*list, index, element, &tag);
    }
    bool AppendElementFromText(CRttiClass* object, const std::string& text, uint32_t tag) const override {
        List* list = this->Value(object);
        return list && ListOps::InsertParsed(*list, static_cast<uint32_t>(list->size()), text, &tag);
    }
    bool AppendElement(CRttiClass* object, const void* element, uint32_t tag) const override {
        List* list = this->Value(object);
        return list && ListOps::InsertCopy(*list, static_cast<uint32_t>(list->size()), element, &tag);
    }
    bool SetElementFromText(CRttiClass* object, uint32_t index, const std::string& text, uint32_t tag) const override {
        List* list = this->Value(object);
        return list && ListOps::SetParsed(*list, index, text, &tag);
    }
    bool SetElement(CRttiClass* object, uint32_t index, const void* element, uint32_t tag) const override {
        List* list = this->Value(object);
        return list && ListOps::SetCopy(*list, index, element, &tag);
    }
    bool GetElementText(const CRttiClass* object, uint32_t index, std::string& out) const override {
        const List* list = this->Value(object);
        return list && ListOps::GetText(*list, index, out);
    }
    bool GetElement(const CRttiClass* object, uint32_t index, void* out) const override {
        const List* list = this->Value(object);
        return list && ListOps::GetCopy(*list, index, out);
    }
    bool RemoveLastElement(CRttiClass* object) const override {
        List* list = this->Value(object);
        return list && ListOps::RemoveLast(*list);
    }
    bool ResizeElements(CRttiClass* object, uint32_t count) const override {
        List* list = this->Value(object);
        if (!list)
            return false;
        list->resize(count);
        return true;
    }
    bool EraseElement(CRttiClass* object, uint32_t index) const override {
        List* list = this->Value(object);
        return list && ListOps::Erase(*list, index);
    }
    bool MoveElementDown(CRttiClass* object, uint32_t index) const override {
        List* list = this->Value(object);
        return list && ListOps::MoveDown(*list, index);
    }
    bool MoveElementUp(CRttiClass* object, uint32_t index) const override {
        List* list = this->Value(object);
        return list && ListOps::MoveUp(*list, index);
    }
    uint32_t GetElementCount(const CRttiClass* object) const override {
        const List* list = this->Value(object);
        return list ? static_cast<uint32_t>(list->size()) : 0;
    }

private:
    // One element's image. An element of a fixed size that the stream cuts
    // short is the default element: a short read changes only the bytes it
    // delivered, which would mix them with what the element held before (an
    // old value, or nothing that was ever stored).
    static int32_t ReadElement(IStreamReader& stream, T& element) {
        int32_t read = 0;
        if constexpr (FieldDetail::IsReference<T>::value)
            read = FieldBinary<T>::Read(stream, static_cast<base_reference_ptr&>(element));
        else
            read = FieldBinary<T>::Read(stream, element);
        if constexpr (!std::is_same_v<T, std::string>) {
            if (read < static_cast<int32_t>(FieldBinary<T>::kMinBytes))
                element = T{};
        }
        return read;
    }

    // The bytes the stream holds after its position.
    static uint64_t RemainingBytes(IStreamReader& stream) {
        int32_t position = stream.Tell();
        uint32_t size = stream.GetSize();
        return (position >= 0 && static_cast<uint32_t>(position) <= size)
                   ? static_cast<uint64_t>(size - static_cast<uint32_t>(position))
                   : 0;
    }
};

// ---------------------------------------------------------------------------
// Factories
// ---------------------------------------------------------------------------

// The field of a member of type M (a simple or list member), with its weak
// self reference set; not yet added to a class.
template <class M>
std::shared_ptr<CClassField> MakeClassField(const char* prefix, const char* name, uint16_t offset) {
    return FieldFactory<M>::Make(prefix, name, offset);
}

// A field over a T that lies inner bytes into the object a pointer member
// (at offset) points at; a null pointer reads as "no value".
template <class T>
std::shared_ptr<CClassField> MakeIndirectField(const char* prefix, const char* name, uint16_t offset, uint16_t inner) {
    static_assert(FieldDetail::kIsSimpleMember<T>, "indirect fields hold simple values");
    auto field = std::make_shared<cClassSimpleFieldImpl<T, 1>>(prefix, name, offset, inner);
    field->SetSelf(field);
    return field;
}

template <class M>
struct FieldFactory<M, std::enable_if_t<FieldDetail::kIsSimpleMember<M>>> {
    static std::shared_ptr<CClassField> Make(const char* prefix, const char* name, uint16_t offset) {
        if constexpr (FieldDetail::IsReference<M>::value) {
            // Read through the base: it must be the whole reference.
            static_assert(sizeof(M) == sizeof(base_reference_ptr));
            return MakeReferenceField(prefix, name, offset, &FieldDetail::TargetClassOf<typename M::element_type>);
        }
        auto field = std::make_shared<cClassSimpleFieldImpl<M, 0>>(prefix, name, offset, 0);
        field->SetSelf(field);
        return field;
    }
};

template <class E>
struct FieldFactory<std::vector<E>, std::enable_if_t<FieldDetail::kIsListElement<E>>> {
    static std::shared_ptr<CClassField> Make(const char* prefix, const char* name, uint16_t offset) {
        auto field = std::make_shared<cClassVectorFieldImpl<std::vector<E>, 0>>(prefix, name, offset, 0);
        field->SetSelf(field);
        return field;
    }
};

// The field instances are compiled once, in ClassField.cpp; the lists of
// references stamp their own for each target class where a class registers
// one.
extern template class CSimpleValue<base_reference_ptr>;
extern template class CVariantImpl<base_reference_ptr>;
extern template class CVariantValImpl<base_reference_ptr>;
extern template class cClassSimpleFieldImpl<base_reference_ptr, 0>;
extern template class cClassSimpleFieldImpl<bool, 0>;
extern template class cClassSimpleFieldImpl<int, 0>;
extern template class cClassSimpleFieldImpl<unsigned int, 0>;
extern template class cClassSimpleFieldImpl<float, 0>;
extern template class cClassSimpleFieldImpl<std::string, 0>;
extern template class cClassSimpleFieldImpl<vec2, 0>;
extern template class cClassSimpleFieldImpl<vec3, 0>;
extern template class cClassSimpleFieldImpl<color, 0>;
extern template class cClassSimpleFieldImpl<quaternion, 0>;
extern template class cClassSimpleFieldImpl<vec2, 1>;
extern template class cClassVectorFieldImpl<std::vector<int>, 0>;
extern template class cClassVectorFieldImpl<std::vector<float>, 0>;
extern template class cClassVectorFieldImpl<std::vector<vec2>, 0>;
extern template class cClassVectorFieldImpl<std::vector<std::string>, 0>;

} // namespace Orvex
