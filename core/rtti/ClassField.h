// Field descriptors: one published member of a reflected class.
//
// CClassField is the common base: display name and optional group prefix
// (full name "prefix.name"), flags, editor hints, the member's offset inside
// an object (counted from the object's CRttiClass address) and its value type.
// On its own it stands for an editor event of a class (MakeEventField). The
// typed field templates derive from it, one per member type.
//
// Defaults: when a class is completed, every field of the class (inherited
// ones included) captures its value from a prototype of that very class;
// the class keeps these values. IsDefault(object) compares the object's
// member with the default of the object's own class, so two subclasses that
// initialise an inherited member differently each keep their own default.
//
// Member operations take the address of an object of the owning class (or a
// subclass). The typed field templates live in ClassFieldImpl.h (included by
// the class registrations through ClassRegistration.h):
//   cClassSimpleFieldImpl<T, Indirect>      bool, int, unsigned int, float,
//                                           std::string, vec2, vec3, color,
//                                           quaternion, reference_ptr<C>
//   cClassFlagFieldImpl<unsigned int, 0>    one bit of a 32-bit flags word
//   cClassVectorFieldImpl<std::vector<T>,0> lists of int, float, vec2,
//                                           std::string, reference_ptr<C>,
//                                           std::shared_ptr<C>
//
// Typed pointers (SetValue, the element operations) point at one value of
// the member's type, or one element of a list; for references they point at
// a base_reference_ptr (any reference_ptr<C> converted to its base).
#pragma once

#include "core/rtti/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orvex {

class CRttiClass;
class GuidRemap;
class IStreamReader;
class IStreamWriter;
class IValue;
class IVariant;

// Field flags.
enum EFieldFlags : uint32_t {
    FIELDFLAG_MARKED = 0x1,          // reported by the property handle
    FIELDFLAG_RADIANS = 0x2,         // stored in radians, shown in degrees
    FIELDFLAG_FILE_NAME = 0x4,       // string edited as a file name (kind 12)
    FIELDFLAG_TEXT_KEY = 0x8,        // string edited as a text key (kind 14)
    FIELDFLAG_FONT_NAME = 0x10,      // string edited as a font name (kind 13)
    FIELDFLAG_EDITOR_0x20 = 0x20,    // list fields, read-only fields, marked classes
    FIELDFLAG_READ_ONLY = 0x80,      // no value editor (kind 1)
    FIELDFLAG_NO_READ = 0x100,       // never read from documents, not stored
    FIELDFLAG_NO_WRITE = 0x200,      // never written to documents, not stored
    FIELDFLAG_NO_READ_2 = 0x400,     // never read from documents
    FIELDFLAG_NO_WRITE_2 = 0x800,    // never written to documents
    FIELDFLAG_FLAG_BIT = 0x1000,     // one bit of a flags word, not stored
    FIELDFLAG_ALWAYS_WRITE = 0x2000, // written even when it holds its default
    FIELDFLAG_FLAG_STORAGE = 0x10000 // a flags word whose bits flag fields take
};

// Fields whose flags carry one of these bits are left out of the binary forms.
constexpr uint32_t kFieldNotStoredMask = FIELDFLAG_NO_READ | FIELDFLAG_NO_WRITE | FIELDFLAG_FLAG_BIT;

class CClassField {
public:
    CClassField(const char* prefix, const char* name, uint16_t memberOffset, uint16_t innerOffset);
    virtual ~CClassField();
    CClassField(const CClassField&) = delete;
    CClassField& operator=(const CClassField&) = delete;

    // --- operations the class descriptor needs -------------------------
    // True for list fields.
    virtual bool IsVector() const { return false; }
    // Sets the value type's descriptor (typed fields) and derives the editor
    // kind and value-type code; false refuses the field.
    virtual bool Finalize();
    // The prototype's member as a new value box, the default the prototype's
    // class keeps for this field; empty when there is nothing to keep (event
    // fields, references and lists, whose defaults are empty).
    virtual std::shared_ptr<IValue> CaptureDefault(const CRttiClass* prototype) const { return nullptr; }
    // Whether the object's member equals def (a box made by CaptureDefault,
    // or null for the zero / empty value of the type). Event fields: true.
    virtual bool EqualsDefault(const CRttiClass* object, const IValue* def) const { return true; }

    // The default of the object's own class (the owner class's when the
    // object's class kept none); null for the zero of the type.
    const IValue* GetDefault(const CRttiClass* object) const;
    bool IsDefault(const CRttiClass* object) const { return EqualsDefault(object, GetDefault(object)); }

    // --- member operations ------------------------------------------------
    // The defaults here are those of event fields: false, 0, null, nothing
    // changed. tag is the hierarchy tag written into every identifier a
    // setter stores (0 outside a hierarchy); other types ignore it.

    // Whether the variant, read as the member's type, equals the member
    // (false when it cannot give that type).
    virtual bool EqualsVariant(const CRttiClass* object, const IVariant& variant) const { return false; }
    // Whether the members of two objects are equal; false unless field is
    // this field and both objects are given. Lists never compare equal.
    virtual bool IsEqual(const CRttiClass* object, const CClassField* field, const CRttiClass* other) const {
        return false;
    }
    // The member's address (flag fields: a byte holding the bit, 1 or 0,
    // from a ring of 16 bytes reused in turn).
    virtual void* GetAddress(CRttiClass* object) const { return nullptr; }
    // Copies *source (a value of the member's type) into the member.
    virtual bool SetValue(CRttiClass* object, const void* source, uint32_t tag) const { return false; }
    // Maps stored identifiers through a load's old-to-new table.
    virtual void RemapReferences(CRttiClass* object, const GuidRemap& remap) const {}
    // False only when every byte of a numeric member still holds the fill
    // pattern 0xFE (a member that no constructor set).
    virtual bool IsMemberSet(const CRttiClass* object) const;
    // The variant writes its value as the member's type into the member;
    // false (member untouched) when it cannot.
    virtual bool SetFromVariant(CRttiClass* object, const IVariant& variant, uint32_t tag) const { return false; }
    // As SetFromText; identifiers read are first mapped through the table.
    virtual bool SetFromTextRemapped(CRttiClass* object, const std::string& text, uint32_t tag,
                                     const GuidRemap& remap) const {
        return false;
    }
    // Reads the member's text form; malformed text gives the type's
    // fallback value. False for types without a text form.
    virtual bool SetFromText(CRttiClass* object, const std::string& text, uint32_t tag) const { return false; }
    // SetFromTextRemapped on a text that the caller keeps and that ends with
    // a zero byte at text.size(), as a parsed element's text does: the
    // value types read it in place, others take a copy.
    virtual bool SetFromTextView(CRttiClass* object, std::string_view text, uint32_t tag,
                                 const GuidRemap& remap) const {
        return SetFromTextRemapped(object, std::string(text), tag, remap);
    }
    // A variant viewing the member in place (must not outlive the object).
    virtual std::unique_ptr<IVariant> CreateVariant(CRttiClass* object) const;
    // The member's text form (lists: the elements' texts joined by "|").
    virtual bool GetText(const CRttiClass* object, std::string& out) const { return false; }
    // A new value box of the member's type holding the zero value (lists:
    // an empty list).
    virtual std::shared_ptr<IValue> CreateValue() const { return nullptr; }
    // Binary form; each answers the number of bytes moved.
    virtual int32_t ReadBinary(CRttiClass* object, IStreamReader& stream) const { return 0; }
    // The binary form held in memory: reads the value from the size bytes
    // as ReadBinary would from a stream holding exactly those bytes, and
    // answers true; false (nothing read) leaves the bytes to ReadBinary.
    virtual bool ReadBinaryBytes(CRttiClass* object, const uint8_t* bytes, uint32_t size) const { return false; }
    // How ReadBinaryBytes fills the member when it does no more than this,
    // for readers that walk many objects' bytes themselves and would
    // rather not ask the field each time. Copy: the member's own first
    // `bytes` bytes; Bool: one byte, true when not zero; String: a 32-bit
    // count, then the text (a count beyond the bytes there takes what is
    // there). A form shorter than the member's is left to ReadBinary, as
    // ReadBinaryBytes leaves it. None: only ReadBinaryBytes reads it.
    enum class EPlainBinary : uint8_t { None, Copy, Bool, String };
    struct SPlainBinary {
        EPlainBinary kind = EPlainBinary::None;
        uint8_t bytes = 0;
        // Where the member lies in the object (see GetOffset).
        uint16_t offset = 0;
    };
    virtual SPlainBinary GetPlainBinary() const { return {}; }
    // Lists: reads one element and appends it.
    virtual int32_t ReadElementBinary(CRttiClass* object, IStreamReader& stream) const { return 0; }
    virtual int32_t WriteBinary(const CRttiClass* object, IStreamWriter& stream) const { return 0; }

    // --- element operations of list fields ---------------------------------
    // Other fields answer false or 0. Insertions take index <= count, the
    // other indexed operations index < count; an index outside answers false
    // and changes nothing. The setters drop a stored reference's cached
    // object and write the tag into its identifier.
    virtual bool InsertDefaultElement(CRttiClass* object, uint32_t index) const { return false; }
    virtual bool InsertElementFromText(CRttiClass* object, uint32_t index, const std::string& text,
                                       uint32_t tag) const {
        return false;
    }
    virtual bool InsertElement(CRttiClass* object, uint32_t index, const void* element, uint32_t tag) const {
        return false;
    }
    virtual bool AppendElementFromText(CRttiClass* object, const std::string& text, uint32_t tag) const {
        return false;
    }
    virtual bool AppendElement(CRttiClass* object, const void* element, uint32_t tag) const { return false; }
    virtual bool SetElementFromText(CRttiClass* object, uint32_t index, const std::string& text, uint32_t tag) const {
        return false;
    }
    virtual bool SetElement(CRttiClass* object, uint32_t index, const void* element, uint32_t tag) const {
        return false;
    }
    virtual bool GetElementText(const CRttiClass* object, uint32_t index, std::string& out) const { return false; }
    // Copies the element into *out (a reference: identifier and cache).
    virtual bool GetElement(const CRttiClass* object, uint32_t index, void* out) const { return false; }
    // True also for an empty list.
    virtual bool RemoveLastElement(CRttiClass* object) const { return false; }
    virtual bool ResizeElements(CRttiClass* object, uint32_t count) const { return false; }
    virtual bool EraseElement(CRttiClass* object, uint32_t index) const { return false; }
    // Swap the element with the next / the previous one; false at the ends.
    virtual bool MoveElementDown(CRttiClass* object, uint32_t index) const { return false; }
    virtual bool MoveElementUp(CRttiClass* object, uint32_t index) const { return false; }
    virtual uint32_t GetElementCount(const CRttiClass* object) const { return 0; }

    // The address of the stored data (flag fields: the flags word); null
    // when there is none (event fields, an indirect field over a null
    // pointer).
    virtual const void* GetConstAddress(const CRttiClass* object) const { return nullptr; }

    // --- registration setters (chainable; an empty field stays empty) -----
    // ORs flags into the field and derives the editor kind: string kinds from
    // 0x4 / 0x8 / 0x10 (dropped for other types), kind 1 and 0x20 from 0x80.
    static std::shared_ptr<CClassField> SetFlags(const std::shared_ptr<CClassField>& field, uint32_t flags);
    static std::shared_ptr<CClassField> SetDescription(const std::shared_ptr<CClassField>& field,
                                                       const std::string& text);
    static std::shared_ptr<CClassField> SetGroup(const std::shared_ptr<CClassField>& field, const std::string& text);
    static std::shared_ptr<CClassField> SetFileFilter(const std::shared_ptr<CClassField>& field,
                                                      const std::string& text);
    static std::shared_ptr<CClassField> SetPrecision(const std::shared_ptr<CClassField>& field, uint8_t precision);
    static std::shared_ptr<CClassField> SetStep(const std::shared_ptr<CClassField>& field, float step);
    // An editor helper's address (a drop-down list provider); never read here.
    static std::shared_ptr<CClassField> SetExtraInt(const std::shared_ptr<CClassField>& field, uintptr_t value);

    std::shared_ptr<CClassField> GetSelf() const { return m_self.lock(); }
    void SetSelf(const std::shared_ptr<CClassField>& self) { m_self = self; }

    const STypeRef& GetValueTypeRef() const { return m_valueType; }
    std::shared_ptr<CTypeInfo> GetValueTypeInfo() const { return m_valueType.GetType(); }
    uint32_t GetFlags() const { return m_flags; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetValueType() const { return m_valueTypeCode; }
    uint32_t GetSerial() const { return m_serial; }
    uint32_t GetBitMask() const { return m_bitMask; }
    uint32_t GetNameHash() const { return m_nameHash; }
    uint32_t GetFullNameHash() const { return m_fullNameHash; }
    float GetStep() const { return m_step; }
    uint16_t GetOffset() const { return m_offset; }
    uint16_t GetInnerOffset() const { return m_innerOffset; }
    uint16_t GetIndex() const { return m_index; }
    uint8_t GetPrecision() const { return m_precision; }
    uint8_t GetFlagSlot() const { return m_flagSlot; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetPrefix() const { return m_prefix; }
    const std::string& GetFullName() const { return m_fullName; }
    const std::string& GetGroup() const { return m_group; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetFileFilter() const { return m_fileFilter; }
    const std::string& GetExtraText() const { return m_extraText; }
    uintptr_t GetExtraInt() const { return m_extra; }
    std::shared_ptr<CClassTypeInfo> GetOwnerClass() const { return m_owner.lock(); }
    std::shared_ptr<CClassField> GetStorageField() const { return m_storage.lock(); }
    // Binds a flag field to the flags-word field whose bits it shares.
    void SetStorageField(const std::shared_ptr<CClassField>& storage) { m_storage = storage; }

protected:
    friend class CClassTypeInfo;

    // Member address inside an object (null object: null).
    char* MemberAddress(CRttiClass* object) const;
    const char* MemberAddress(const CRttiClass* object) const;

    STypeRef m_valueType;
    uint32_t m_flags = 0;
    int32_t m_kind = 0;
    int32_t m_valueTypeCode = 0;
    uint32_t m_serial = 0;
    uint32_t m_bitMask = 0;
    uint32_t m_nameHash = 0;
    uint32_t m_fullNameHash = 0;
    float m_step = 1.0f;
    uint16_t m_offset = 0;
    uint16_t m_innerOffset = 0;
    uint16_t m_index = 0;
    uint8_t m_precision = 2;
    uint8_t m_flagSlot = 255;
    std::string m_name;
    std::string m_prefix;
    std::string m_fullName;
    std::string m_group;
    std::string m_description;
    std::string m_fileFilter;
    std::string m_extraText;
    uintptr_t m_extra = 0;
    std::weak_ptr<CClassField> m_self;
    std::weak_ptr<CClassTypeInfo> m_owner;
    std::weak_ptr<CClassField> m_storage;
};

// An editor event of a class: a bare field with flags 0x300 and no member.
std::shared_ptr<CClassField> MakeEventField(const char* prefix, const char* name);

// An editor hook kept in a field's extra word (SetExtraInt): the editor
// offers the objects of the named class in a drop-down list for the field.
struct SObjectListHook {
    const char* className;
};
// "CActionLogic": the actions an action-list event runs.
extern const SObjectListHook kActionListHook;
// "CCondition": the conditions a condition list checks.
extern const SObjectListHook kConditionListHook;

inline uintptr_t ObjectListHookWord(const SObjectListHook& hook) { return reinterpret_cast<uintptr_t>(&hook); }
// Whether the field's extra word holds that very hook.
inline bool HasObjectListHook(const CClassField& field, const SObjectListHook& hook) {
    return field.GetExtraInt() == ObjectListHookWord(hook);
}

// An action-list event (an event field whose actions sit in the hierarchy
// under the event's name): no value editor (0x80, so kind 1 and flags 0x3A0
// once added to its class) and the action-list hook.
std::shared_ptr<CClassField> MakeActionListEventField(const char* prefix, const char* name);
// A condition list ("Conditions", "Stop Conditions"): the same with the
// condition hook.
std::shared_ptr<CClassField> MakeConditionListEventField(const char* prefix, const char* name);
// A list of objects of another class kept like an action list (ambient
// sounds, wave elements): the same with that class's hook, which must live
// as long as the program.
std::shared_ptr<CClassField> MakeObjectListEventField(const char* prefix, const char* name,
                                                      const SObjectListHook& hook);

// A class's reference to one of its own fields, matched by serial number.
class FieldRef {
public:
    FieldRef() = default;
    FieldRef& operator=(const std::shared_ptr<CClassField>& field);
    std::shared_ptr<CClassField> lock() const { return m_field.lock(); }
    bool Matches(const std::shared_ptr<CClassField>& field) const { return field && field->GetSerial() == m_serial; }
    bool Matches(const CClassField* field) const { return field && field->GetSerial() == m_serial; }
    uint32_t GetSerial() const { return m_serial; }

private:
    std::weak_ptr<CClassField> m_field;
    uint32_t m_serial = 0;
};

// How the class builder (ClassRegistration.h) makes the field of a member
// type M. Specialised per member type by the field templates
// (ClassFieldImpl.h):
//   static std::shared_ptr<CClassField> Make(const char* prefix, const char* name, uint16_t offset);
template <class M, class Enable = void>
struct FieldFactory;

// One bit (mask) of a 32-bit flags member at offset, seen as a bool. When
// the class binds the field to a flags-word field (Storage), the class
// chooses the bit instead.
std::shared_ptr<CClassField> MakeFlagField(const char* prefix, const char* name, uint16_t offset, uint32_t mask);

} // namespace Orvex
