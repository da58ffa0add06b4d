// Helpers of the type-system tests: registry completion and a small field
// template over test-only member types, so that the tests do not depend on
// the engine's own field templates.
#pragma once

#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/Values.h"

#include <memory>
#include <string>

namespace RttiTest {

// Completes the registry once for the whole test program.
inline void EnsureRegistryComplete() {
    static const bool done = Orvex::CompleteTypeRegistration();
    (void)done;
}

// Test-only member types: a number, a text and an 8-bit flags word.
struct TScore {
    int32_t value = 0;
    bool operator==(const TScore&) const = default;
};
struct TLabel {
    std::string text;
    bool operator==(const TLabel&) const = default;
};
struct TByteWord {
    uint8_t bits = 0;
    bool operator==(const TByteWord&) const = default;
};

template <class T>
class TestValue : public Orvex::IValue {
public:
    explicit TestValue(const T& value) : m_value(value) {}
    bool SetValue(const void* source, uint32_t) override {
        m_value = *static_cast<const T*>(source);
        return true;
    }
    void* GetAddress() override { return &m_value; }
    std::shared_ptr<Orvex::IValue> Clone() const override { return std::make_shared<TestValue<T>>(m_value); }
    bool SetFromText(const std::string&, uint32_t) override { return false; }
    bool ToText(std::string&) const override { return false; }
    const T& Get() const { return m_value; }

private:
    T m_value;
};

// A field over a member of type T described by a value-type descriptor.
template <class T, Orvex::EBasicType Basic>
class TestField : public Orvex::CClassField {
public:
    TestField(const char* prefix, const char* name, uint16_t offset) : CClassField(prefix, name, offset, 0) {}

    bool Finalize() override {
        m_valueType = Orvex::STypeRef(0, Orvex::GetBasicTypeInfo(Basic));
        return m_valueType.GetType() ? CClassField::Finalize() : false;
    }
    std::shared_ptr<Orvex::IValue> CaptureDefault(const Orvex::CRttiClass* prototype) const override {
        if (!prototype)
            return nullptr;
        return std::make_shared<TestValue<T>>(Member(prototype));
    }
    bool EqualsDefault(const Orvex::CRttiClass* object, const Orvex::IValue* def) const override {
        static const T zero{};
        const T& expected = def ? static_cast<const TestValue<T>*>(def)->Get() : zero;
        return Member(object) == expected;
    }

    const T& Member(const Orvex::CRttiClass* object) const {
        return *reinterpret_cast<const T*>(MemberAddress(object));
    }
    T& Member(Orvex::CRttiClass* object) const { return *reinterpret_cast<T*>(MemberAddress(object)); }
};

// One bit of a flags word, bound to a storage field when the class adds it.
class TestFlagField : public Orvex::CClassField {
public:
    TestFlagField(const char* name, uint16_t offset) : CClassField("", name, offset, 0) {
        m_flags |= Orvex::FIELDFLAG_FLAG_BIT;
    }
    bool Finalize() override {
        m_valueType = Orvex::STypeRef(0, Orvex::GetBasicTypeInfo(Orvex::EBasicType::Bool));
        return CClassField::Finalize();
    }
};

template <class C, class Owner>
std::shared_ptr<Orvex::CClassField> MakeFlag(Orvex::ClassBuilder<C>& b, const char* name, TByteWord Owner::*word) {
    auto field = std::make_shared<TestFlagField>(name, b.OffsetOf(word));
    field->SetSelf(field);
    return field;
}

} // namespace RttiTest

namespace Orvex {

template <>
struct FieldFactory<RttiTest::TScore> {
    static std::shared_ptr<CClassField> Make(const char* prefix, const char* name, uint16_t offset) {
        auto field = std::make_shared<RttiTest::TestField<RttiTest::TScore, EBasicType::Int32>>(prefix, name, offset);
        field->SetSelf(field);
        return field;
    }
};

template <>
struct FieldFactory<RttiTest::TLabel> {
    static std::shared_ptr<CClassField> Make(const char* prefix, const char* name, uint16_t offset) {
        auto field = std::make_shared<RttiTest::TestField<RttiTest::TLabel, EBasicType::String>>(prefix, name, offset);
        field->SetSelf(field);
        return field;
    }
};

template <>
struct FieldFactory<RttiTest::TByteWord> {
    static std::shared_ptr<CClassField> Make(const char* prefix, const char* name, uint16_t offset) {
        auto field = std::make_shared<RttiTest::TestField<RttiTest::TByteWord, EBasicType::Byte>>(prefix, name, offset);
        field->SetSelf(field);
        return field;
    }
};

} // namespace Orvex
