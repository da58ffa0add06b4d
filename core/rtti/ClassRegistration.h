// Registering a reflected class: included by the class's .cpp file.
//
//   ORVEX_REGISTER_CLASS(CFoo, 0) {
//       b.CurrentGroup("Board");
//       b.Field("Board Width", &CFoo::m_boardWidth).Desc("Cells across").Step(1.0f);
//       b.Field("Motion", "Speed", &CFoo::m_speed).Flags(FIELDFLAG_ALWAYS_WRITE);
//       b.Field("Title", &CFoo::m_title).Flags(FIELDFLAG_TEXT_KEY).Ref(s_titleField);
//       b.Event("Events", "Good Item Inserted");     // an action-list event
//       b.ConditionList("", "Conditions");
//       b.Method("Show", &CFoo::Show);
//       s_onStart = b.Trigger<void()>("OnStart");
//   }
//
// The macro defines the class's descriptor accessors and a static
// registration object, and opens the member registration, whose body lists
// the class's own members, one line per member. It runs once, when the
// registry is completed, with a prototype of the class; the builder deduces
// each member's type and offset from the member pointer. Field options
// (Flags, Desc, Group, Filter, Precision, Step, Extra, Storage, Ref) apply
// in any order; the field is added to the class at the end of its line.
// Action-list events need nothing beyond b.Event: it gives them the editor
// flag 0x80 (kind 1, flags 0x3A0) and the action-list hook, without which
// compaction would take their hidden event groups for stray ones.
//
// ORVEX_REGISTER_CLASS_AS(CFoo, "Name", flags) registers under another name.
// Class flags: CLASSFLAG_NO_INSTANCES, CLASSFLAG_MARK_FIELDS,
// CLASSFLAG_NOT_LISTED (TypeInfo.h).
#pragma once

#include "core/rtti/ClassField.h"
#include "core/rtti/ClassFieldImpl.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/MethodBinding.h"
#include "core/rtti/ObjectPool.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TriggerImpl.h"
#include "core/rtti/TypeInfo.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace Orvex {

// Holds a class descriptor for the program's lifetime; at exit it takes the
// class out of the registry (when the registry still exists).
class CClassTypeRegistration {
public:
    explicit CClassTypeRegistration(std::shared_ptr<CClassTypeInfo> cls) : m_class(std::move(cls)) {}
    ~CClassTypeRegistration();
    CClassTypeRegistration(const CClassTypeRegistration&) = delete;
    CClassTypeRegistration& operator=(const CClassTypeRegistration&) = delete;

private:
    std::shared_ptr<CClassTypeInfo> m_class;
};

// One field line of a member registration. The field is added to the class
// when the declaration ends (at the end of the statement), after the options
// given on the line: registration flags first, then AddField, then the
// string-kind flags and the editor hints.
class FieldDeclaration {
public:
    FieldDeclaration(const std::shared_ptr<CClassTypeInfo>& cls, std::shared_ptr<CClassField> field)
        : m_class(cls), m_field(std::move(field)) {}
    ~FieldDeclaration() { Commit(); }
    FieldDeclaration(const FieldDeclaration&) = delete;
    FieldDeclaration& operator=(const FieldDeclaration&) = delete;

    FieldDeclaration& Flags(uint32_t flags) {
        m_flags |= flags;
        return *this;
    }
    FieldDeclaration& Desc(const char* text) {
        m_description = text;
        return *this;
    }
    // The editor group ("Graphics", "Logic").
    FieldDeclaration& Group(const char* text) {
        m_group = text;
        m_hasGroup = true;
        return *this;
    }
    // The file filter of a file-name field ("Effect (*.orvexeffect)").
    FieldDeclaration& Filter(const char* text) {
        m_fileFilter = text;
        return *this;
    }
    FieldDeclaration& Precision(uint8_t decimals) {
        m_precision = decimals;
        m_hasPrecision = true;
        return *this;
    }
    FieldDeclaration& Step(float step) {
        m_step = step;
        m_hasStep = true;
        return *this;
    }
    FieldDeclaration& Extra(uintptr_t value) {
        m_extra = value;
        m_hasExtra = true;
        return *this;
    }
    // For flag fields: the flags-word field whose bits the field takes.
    FieldDeclaration& Storage(const FieldRef& storage) {
        m_storage = &storage;
        return *this;
    }
    // Receives the added field (nothing when it was refused).
    FieldDeclaration& Ref(FieldRef& ref) {
        m_ref = &ref;
        return *this;
    }

    // Adds the field now; the field, or empty when it was refused.
    std::shared_ptr<CClassField> Commit();

private:
    std::shared_ptr<CClassTypeInfo> m_class;
    std::shared_ptr<CClassField> m_field;
    std::shared_ptr<CClassField> m_added;
    bool m_committed = false;
    uint32_t m_flags = 0;
    const char* m_description = nullptr;
    const char* m_group = nullptr;
    bool m_hasGroup = false;
    const char* m_fileFilter = nullptr;
    uint8_t m_precision = 0;
    bool m_hasPrecision = false;
    float m_step = 0.0f;
    bool m_hasStep = false;
    uintptr_t m_extra = 0;
    bool m_hasExtra = false;
    const FieldRef* m_storage = nullptr;
    FieldRef* m_ref = nullptr;
};

// The member registration's view of a class: b.Field, b.Flag, b.Event,
// b.ConditionList, b.EditorEvent, b.Method, b.Trigger, b.CurrentGroup.
template <class C>
class ClassBuilder {
public:
    ClassBuilder(const std::shared_ptr<CClassTypeInfo>& cls, C* prototype) : m_class(cls), m_prototype(prototype) {}

    const std::shared_ptr<CClassTypeInfo>& GetClass() const { return m_class; }

    // A field over a member of C (or of a base of C); type and offset come
    // from the member pointer.
    template <class M, class Owner>
    FieldDeclaration Field(const char* name, M Owner::*member) {
        return Field("", name, member);
    }
    template <class M, class Owner>
    FieldDeclaration Field(const char* prefix, const char* name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the class or a base");
        return FieldDeclaration(m_class, FieldFactory<M>::Make(prefix, name, OffsetOf(member)));
    }

    // One bit (mask) of a 32-bit flags member, seen as a bool.
    template <class Owner>
    FieldDeclaration Flag(const char* name, uint32_t Owner::*word, uint32_t mask) {
        return Flag("", name, word, mask);
    }
    template <class Owner>
    FieldDeclaration Flag(const char* prefix, const char* name, uint32_t Owner::*word, uint32_t mask) {
        static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the class or a base");
        return FieldDeclaration(m_class, MakeFlagField(prefix, name, OffsetOf(word), mask));
    }

    // An action-list event of the class (no member): shown without a value
    // editor (kind 1, flags 0x3A0), offering "CActionLogic" objects. This is
    // how every event whose actions the hierarchy keeps is declared.
    FieldDeclaration Event(const char* prefix, const char* name) {
        return FieldDeclaration(m_class, MakeActionListEventField(prefix, name));
    }
    // A condition list ("Conditions", "Stop Conditions"): as Event, offering
    // "CCondition" objects.
    FieldDeclaration ConditionList(const char* prefix, const char* name) {
        return FieldDeclaration(m_class, MakeConditionListEventField(prefix, name));
    }
    // A bare editor event (flags 0x300, kind 0, no hook), for the few
    // member-less entries that are no action list; they give their own
    // flags (a component list: .Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20)).
    FieldDeclaration EditorEvent(const char* prefix, const char* name) {
        return FieldDeclaration(m_class, MakeEventField(prefix, name));
    }

    // A field made by hand (indirect members and the like).
    FieldDeclaration Add(std::shared_ptr<CClassField> field) { return FieldDeclaration(m_class, std::move(field)); }

    // A script-callable method; empty when refused.
    template <class PM>
    std::shared_ptr<CFunctionDef> Method(const char* name, PM method, uint32_t flags = 0) {
        return m_class->AddFunction(MethodDefFactory<PM>::Make(name, method, flags));
    }

    // An event of signature Sig; empty when refused.
    template <class Sig>
    std::shared_ptr<CTriggerDef> Trigger(const char* name) {
        return m_class->AddTrigger(TriggerDefFactory<Sig>::Make(name));
    }

    // The group that the class's following fields without a group take.
    void CurrentGroup(const char* group) { CClassTypeInfo::SetCurrentGroup(group); }

    // Byte offset of a member from the object's CRttiClass address.
    template <class M, class Owner>
    uint16_t OffsetOf(M Owner::*member) const {
        if (!m_prototype)
            return 0;
        const CRttiClass* root = m_prototype;
        const char* address = reinterpret_cast<const char*>(&(m_prototype->*member));
        return static_cast<uint16_t>(address - reinterpret_cast<const char*>(root));
    }

private:
    std::shared_ptr<CClassTypeInfo> m_class;
    C* m_prototype;
};

// The factory, in-place constructor, base binder and member registration of
// a class.
template <class C>
struct ClassRoutines {
    static std::shared_ptr<CRttiClass> Factory(const LORQ_GUID& id, const std::string& name) {
        // One pooled block for the object and its counts (see ObjectPool.h).
        std::shared_ptr<C> object = std::allocate_shared<C>(PooledAllocator<C>());
        object->SetId(id);
        object->OnCreated(name);
        return object;
    }
    static CRttiClass* Construct(void* memory) { return memory ? new (memory) C() : nullptr; }
    static bool BindBase(const std::shared_ptr<CClassTypeInfo>& cls) {
        if constexpr (!std::is_same_v<C, CRttiClass>)
            cls->SetBaseType(C::BaseClass::GetStaticTypeInfo());
        return true;
    }
    static bool RegisterMembers(const std::shared_ptr<CClassTypeInfo>& cls, CRttiClass* prototype) {
        // Each class starts without a current group, whatever the class
        // completed before it left behind.
        CClassTypeInfo::SetCurrentGroup(std::string());
        ClassBuilder<C> builder(cls, static_cast<C*>(prototype));
        C::RegisterMembers(builder);
        return true;
    }
    static constexpr SClassRegistrationTable kTable{&BindBase, &RegisterMembers};
};

template <class C>
std::shared_ptr<CClassTypeInfo> CreateClassTypeInfo(const char* name, uint32_t classFlags) {
    static_assert(std::is_base_of_v<CRttiClass, C>, "a reflected class derives from CRttiClass");
    static_assert(std::is_same_v<typename C::ThisClass, C>, "the class must declare ORVEX_CLASS");
    static_assert(!std::is_abstract_v<C>, "reflected classes are never abstract (prototypes are real objects)");
    static_assert(std::is_default_constructible_v<C>, "reflected classes are default-constructible");
    static_assert(sizeof(C) <= 0xFFFF, "object size is recorded in 16 bits");
    static_assert(alignof(C) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "prototype memory has the default alignment");
    if constexpr (!std::is_same_v<C, CRttiClass>)
        static_assert(std::is_base_of_v<typename C::BaseClass, C>, "ORVEX_CLASS names a base of the class");
    return CClassTypeInfo::Create(name, static_cast<uint16_t>(sizeof(C)), &ClassRoutines<C>::Factory,
                                  &ClassRoutines<C>::Construct, &ClassRoutines<C>::kTable, classFlags);
}

} // namespace Orvex

#define ORVEX_REGISTER_CLASS(ClassName, classFlags) ORVEX_REGISTER_CLASS_AS(ClassName, #ClassName, classFlags)

#define ORVEX_REGISTER_CLASS_AS(ClassName, registeredName, classFlags)                                                 \
    const std::shared_ptr<::Orvex::CClassTypeInfo>& ClassName::GetStaticTypeInfo() {                                   \
        static const std::shared_ptr<::Orvex::CClassTypeInfo> s_typeInfo =                                             \
            ::Orvex::CreateClassTypeInfo<ClassName>(registeredName, classFlags);                                       \
        return s_typeInfo;                                                                                             \
    }                                                                                                                  \
    const std::shared_ptr<::Orvex::CClassTypeInfo>& ClassName::GetTypeInfo() const { return GetStaticTypeInfo(); }     \
    static const ::Orvex::CClassTypeRegistration s_orvexClassRegistration_##ClassName(ClassName::GetStaticTypeInfo()); \
    void ClassName::RegisterMembers([[maybe_unused]] ::Orvex::ClassBuilder<ClassName>& b)
