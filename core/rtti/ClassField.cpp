/*
 * Implements the descriptors of class members: their identity, how an editor shows them, where
 * their defaults come from and how text becomes a value. A field gets its serial and name hashes
 * on construction, and Finalize then derives its kind and value type code from the type; SetFlags
 * relies on that code. The static setters take and return the shared pointer so that calls can be
 * chained, and they pass null through. Flag fields treat one masked bit of an integer member as a
 * bool. The readers at the end turn text into values, with a fast path for plain forms.
 */
#include "core/rtti/ClassField.h"

#include "core/rtti/ClassFieldImpl.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/StringUtils.h"
#include "core/rtti/ValueText.h"
#include "core/rtti/Values.h"

#include <cstring>

namespace Orvex {

namespace ClassFieldFile {
namespace {

// Incremented before use, so the first field gets 1 and 0 stays free to mean no field.
constinit uint32_t g_fieldSerial = 0;

constexpr uint32_t kStringKindFlags = FIELDFLAG_FILE_NAME | FIELDFLAG_TEXT_KEY | FIELDFLAG_FONT_NAME;
constexpr uint32_t kModeList = 0x100;
constexpr uint32_t kModeReference = 0x80;
// Mode bits of values that are not plain numbers (pointers, references,
// lists): such members are never tested for the fill pattern.
constexpr uint32_t kModeNotPlain = 0x1F4;
// The byte a debugging allocator fills unset memory with.
constexpr uint8_t kFillByte = 0xFE;

// The ring of bytes through which flag fields hand out a bit's address.
constinit uint8_t g_flagBytes[16] = {};
// Index of the slot handed out next, shared by all flag fields.
constinit unsigned g_nextFlagByte = 0;

// The field's default as kept by cls, when cls lists that very field.
bool DefaultOfClass(const CClassTypeInfo* cls, const CClassField* field, const IValue*& out) {
    if (!cls || !cls->IsCompleted())
        return false;
    // A field's index is meaningful only in a class that lists it, so the entry found there is
    // compared by address. A negative index becomes a huge size_t and fails the range test.
    int index = field->GetIndex();
    const auto& fields = cls->GetFields();
    if (static_cast<size_t>(index) >= fields.size() || fields[static_cast<size_t>(index)].get() != field)
        return false;
    out = cls->GetFieldDefault(index);
    return true;
}

} // namespace
} // namespace ClassFieldFile

// Null names become empty strings. The prefix "Door" and the name "Speed" give the full name
// "Door.Speed"; without a prefix the full name equals the name, with no leading dot, and shares
// its hash.
CClassField::CClassField(const char* prefix, const char* name, uint16_t memberOffset, uint16_t innerOffset)
    : m_serial(++ClassFieldFile::g_fieldSerial), m_offset(memberOffset), m_innerOffset(innerOffset),
      m_name(name ? name : ""), m_prefix(prefix ? prefix : "") {
    m_nameHash = HashString(m_name, true);
    if (m_prefix.empty()) {
        m_fullName = m_name;
        m_fullNameHash = m_nameHash;
    } else {
        m_fullName = m_prefix + "." + m_name;
        m_fullNameHash = HashString(m_fullName, true);
    }
}

CClassField::~CClassField() = default;

// Recomputes the kind and type code from scratch, so a kind set earlier through SetFlags is
// derived again from the flags. A field without a type is accepted and keeps type code 0.
bool CClassField::Finalize() {
    m_kind = 0;
    m_valueTypeCode = 0;
    if (m_flags & FIELDFLAG_READ_ONLY) {
        m_flags |= FIELDFLAG_EDITOR_0x20;
        m_kind = 1;
    }
    std::shared_ptr<CTypeInfo> type = m_valueType.GetType();
    if (!type)
        return true;
    int32_t code = type->GetValueType();
    // This step lasts only for fields that leave at one of the two early returns below. Other
    // float fields get 0.1 and a precision of 2 at the end, which also replaces values set before
    // Finalize.
    if (code == VT_FLOAT || code == VT_DOUBLE)
        m_step = 0.01f;
    uint32_t mode = m_valueType.mode;
    // For these modes the type code stays 0, so IsMemberSet reports such a member as set without
    // looking at its bytes.
    if (mode & 0x74)
        return true;
    if (mode & ClassFieldFile::kModeList) {
        m_flags |= FIELDFLAG_EDITOR_0x20;
        m_kind = 0x80;
    }
    if (mode & ClassFieldFile::kModeReference) {
        m_kind |= 7;
        m_valueTypeCode = VT_REFERENCE;
        return true;
    }
    m_kind |= type->GetPropertyKind();
    m_valueTypeCode = code;
    // The three string flags pick a special editor kind. If several are set, the file name wins
    // over the text key, and the text key over the font name.
    if (code == VT_STRING) {
        if (m_flags & FIELDFLAG_FILE_NAME)
            m_kind = 12;
        else if (m_flags & FIELDFLAG_TEXT_KEY)
            m_kind = 14;
        else if (m_flags & FIELDFLAG_FONT_NAME)
            m_kind = 13;
        // The assignments above replaced the whole kind, including the list bit set earlier, so it
        // is added again: a list of file names ends up as 12 | 0x80 = 0x8C.
        if (mode & ClassFieldFile::kModeList)
            m_kind |= 0x80;
    } else {
        // These flags have a meaning for strings only and are dropped from a field of another
        // type.
        m_flags &= ~ClassFieldFile::kStringKindFlags;
        if (code == VT_FLOAT || code == VT_DOUBLE) {
            m_precision = 2;
            m_step = 0.1f;
        }
    }
    return true;
}

// Tells whether a plain member was ever given a value, by looking for the fill pattern. An int
// counts as unset only when its bytes are FE FE FE FE; one differing byte makes it set. Whatever
// cannot be tested, such as a null object or a type outside the range, counts as set.
bool CClassField::IsMemberSet(const CRttiClass* object) const {
    if (m_valueTypeCode < VT_BOOL || m_valueTypeCode > VT_DOUBLE || (m_valueType.mode & ClassFieldFile::kModeNotPlain))
        return true;
    const auto* bytes = static_cast<const uint8_t*>(GetConstAddress(object));
    std::shared_ptr<CTypeInfo> type = m_valueType.GetType();
    if (!bytes || !type)
        return true;
    for (uint16_t i = 0; i < type->GetSize(); ++i) {
        if (bytes[i] != ClassFieldFile::kFillByte)
            return true;
    }
    return false;
}

// The base knows no value type and has nothing to offer; field classes with typed access, such as
// the flag field, override this.
std::unique_ptr<IVariant> CClassField::CreateVariant(CRttiClass* object) const { return nullptr; }

// The object's own class is asked first, because it may keep another default for an inherited
// field than the class that declares it. The owner is the fallback, also for a null object. Null
// means that neither lists this field as completed classes.
const IValue* CClassField::GetDefault(const CRttiClass* object) const {
    const IValue* value = nullptr;
    if (object && ClassFieldFile::DefaultOfClass(object->GetTypeInfo().get(), this, value))
        return value;
    std::shared_ptr<CClassTypeInfo> owner = m_owner.lock();
    if (ClassFieldFile::DefaultOfClass(owner.get(), this, value))
        return value;
    return nullptr;
}

// The offset is counted in bytes from the CRttiClass pointer itself, so it has to be measured from
// that base and not from another one. The inner offset is not added here.
char* CClassField::MemberAddress(CRttiClass* object) const {
    return object ? reinterpret_cast<char*>(object) + m_offset : nullptr;
}

const char* CClassField::MemberAddress(const CRttiClass* object) const {
    return object ? reinterpret_cast<const char*>(object) + m_offset : nullptr;
}

// Flags can be added here but not removed. The string kinds need the type code from Finalize; on a
// field that does not have the string code, the three string flags are filtered out of the
// request.
std::shared_ptr<CClassField> CClassField::SetFlags(const std::shared_ptr<CClassField>& field, uint32_t flags) {
    if (!field)
        return nullptr;
    if (field->m_valueTypeCode == VT_STRING) {
        if (flags & FIELDFLAG_FILE_NAME)
            field->m_kind = 12;
        else if (flags & FIELDFLAG_TEXT_KEY)
            field->m_kind = 14;
        else if (flags & FIELDFLAG_FONT_NAME)
            field->m_kind = 13;
        if (field->m_valueType.mode & ClassFieldFile::kModeList)
            field->m_kind |= 0x80;
    } else {
        flags &= ~ClassFieldFile::kStringKindFlags;
    }
    // Comes last so that read-only overrides a string kind chosen above; the kind is then exactly
    // 1, without the list bit.
    if (flags & FIELDFLAG_READ_ONLY) {
        field->m_kind = 1;
        flags |= FIELDFLAG_EDITOR_0x20;
    }
    field->m_flags |= flags;
    return field;
}

std::shared_ptr<CClassField> CClassField::SetDescription(const std::shared_ptr<CClassField>& field,
                                                         const std::string& text) {
    if (field)
        field->m_description = text;
    return field;
}

std::shared_ptr<CClassField> CClassField::SetGroup(const std::shared_ptr<CClassField>& field, const std::string& text) {
    if (field)
        field->m_group = text;
    return field;
}

std::shared_ptr<CClassField> CClassField::SetFileFilter(const std::shared_ptr<CClassField>& field,
                                                        const std::string& text) {
    if (field)
        field->m_fileFilter = text;
    return field;
}

std::shared_ptr<CClassField> CClassField::SetPrecision(const std::shared_ptr<CClassField>& field, uint8_t precision) {
    if (field)
        field->m_precision = precision;
    return field;
}

std::shared_ptr<CClassField> CClassField::SetStep(const std::shared_ptr<CClassField>& field, float step) {
    if (field)
        field->m_step = step;
    return field;
}

std::shared_ptr<CClassField> CClassField::SetExtraInt(const std::shared_ptr<CClassField>& field, uintptr_t value) {
    if (field)
        field->m_extra = value;
    return field;
}

// An event has no member behind it, so both offsets are 0 and the flags keep it out of reading and
// writing. Offset 0 must not be taken for the address of a real value.
std::shared_ptr<CClassField> MakeEventField(const char* prefix, const char* name) {
    auto field = std::make_shared<CClassField>(prefix, name, 0, 0);
    // An object cannot know its own shared pointer while it is being constructed, so each factory
    // here hands it over right afterwards.
    field->SetSelf(field);
    CClassField::SetFlags(field, FIELDFLAG_NO_READ | FIELDFLAG_NO_WRITE);
    return field;
}

const SObjectListHook kActionListHook{"CActionLogic"};
const SObjectListHook kConditionListHook{"CCondition"};

// Adds to the flags of a plain event field, so the result is neither read nor written and is
// read-only too. The hook travels as a word in the field's extra value, which is pointer-sized.
std::shared_ptr<CClassField> MakeObjectListEventField(const char* prefix, const char* name,
                                                      const SObjectListHook& hook) {
    std::shared_ptr<CClassField> field = CClassField::SetFlags(MakeEventField(prefix, name), FIELDFLAG_READ_ONLY);
    return CClassField::SetExtraInt(field, ObjectListHookWord(hook));
}

std::shared_ptr<CClassField> MakeActionListEventField(const char* prefix, const char* name) {
    return MakeObjectListEventField(prefix, name, kActionListHook);
}

std::shared_ptr<CClassField> MakeConditionListEventField(const char* prefix, const char* name) {
    return MakeObjectListEventField(prefix, name, kConditionListHook);
}

// ---------------------------------------------------------------------------
// Flag fields
// ---------------------------------------------------------------------------

cClassFlagFieldImpl<unsigned int, 0>::cClassFlagFieldImpl(const char* prefix, const char* name, uint16_t memberOffset,
                                                          uint32_t mask)
    : cClassSimpleFieldImplBase(prefix, name, memberOffset, 0) {
    m_bitMask = mask;
    m_flags |= FIELDFLAG_FLAG_BIT;
}

// True if at least one bit of the mask is set; a null object reads as false.
bool cClassFlagFieldImpl<unsigned int, 0>::IsSet(const CRttiClass* object) const {
    const unsigned int* word = Value(object);
    return word && (*word & m_bitMask) != 0;
}

// Changes the masked bits and leaves the others alone, since several flag fields can share a word.
// With word 5 and mask 2, switching on gives 7 and switching off again gives 5.
void cClassFlagFieldImpl<unsigned int, 0>::SetBit(CRttiClass* object, bool on) const {
    if (unsigned int* word = Value(object))
        *word = on ? (*word | m_bitMask) : (*word & ~m_bitMask);
}

std::shared_ptr<IValue> cClassFlagFieldImpl<unsigned int, 0>::CaptureDefault(const CRttiClass* prototype) const {
    if (!prototype)
        return nullptr;
    return std::make_shared<CSimpleValue<bool>>(IsSet(prototype));
}

bool cClassFlagFieldImpl<unsigned int, 0>::EqualsDefault(const CRttiClass* object, const IValue* def) const {
    // A missing default means false. The cast is unchecked, so the value must be a bool value such
    // as CaptureDefault and CreateValue make.
    bool expected = def ? static_cast<const CSimpleValue<bool>*>(def)->Get() : false;
    return IsSet(object) == expected;
}

// False has two meanings: the values differ, or the variant cannot be read as a bool.
bool cClassFlagFieldImpl<unsigned int, 0>::EqualsVariant(const CRttiClass* object, const IVariant& variant) const {
    bool value = false;
    if (!object || !variant.AsBool(&value))
        return false;
    return value == IsSet(object);
}

bool cClassFlagFieldImpl<unsigned int, 0>::IsEqual(const CRttiClass* object, const CClassField* field,
                                                   const CRttiClass* other) const {
    // Compares one field across two objects; a different descriptor is refused even if it covers
    // the same bit.
    if (field != this || !object || !other)
        return false;
    return IsSet(object) == IsSet(other);
}

// A single bit has no address, so its value is copied into the next of 16 shared bytes. The
// pointer holds this value until the ring comes round: the 17th call reuses the slot of the first.
// Writing through it does not change the object, which takes SetValue.
void* cClassFlagFieldImpl<unsigned int, 0>::GetAddress(CRttiClass* object) const {
    if (!object)
        return nullptr;
    uint8_t* slot = &ClassFieldFile::g_flagBytes[ClassFieldFile::g_nextFlagByte];
    ClassFieldFile::g_nextFlagByte = (ClassFieldFile::g_nextFlagByte + 1) % 16;
    *slot = IsSet(object) ? 1 : 0;
    return slot;
}

bool cClassFlagFieldImpl<unsigned int, 0>::SetValue(CRttiClass* object, const void* source, uint32_t) const {
    if (!object || !source)
        return false;
    // Reads one byte of the source and treats every nonzero value as on. Copying it into a uint8_t
    // avoids loading a bool from a byte that is neither 0 nor 1.
    uint8_t byte = 0;
    std::memcpy(&byte, source, 1);
    SetBit(object, byte != 0);
    return true;
}

bool cClassFlagFieldImpl<unsigned int, 0>::SetFromVariant(CRttiClass* object, const IVariant& variant, uint32_t) const {
    bool value = false;
    if (!object || !variant.AsBool(&value))
        return false;
    SetBit(object, value);
    return true;
}

// A bit holds no identifiers, so there is nothing to remap and the plain text reader does the
// work.
bool cClassFlagFieldImpl<unsigned int, 0>::SetFromTextRemapped(CRttiClass* object, const std::string& text,
                                                               uint32_t tag, const GuidRemap&) const {
    return SetFromText(object, text, tag);
}

bool cClassFlagFieldImpl<unsigned int, 0>::SetFromText(CRttiClass* object, const std::string& text, uint32_t) const {
    if (!object)
        return false;
    // The result reports a missing object only; text that is not a proper bool still sets or
    // clears the bit, as StringToBool decides.
    SetBit(object, StringToBool(text));
    return true;
}

std::unique_ptr<IVariant> cClassFlagFieldImpl<unsigned int, 0>::CreateVariant(CRttiClass* object) const {
    unsigned int* word = Value(object);
    if (!word)
        return nullptr;
    // The variant is given the address of the object's word together with the mask, not a copy of
    // the bit.
    return std::make_unique<CFlagVariantImpl<unsigned int>>(word, m_bitMask);
}

bool cClassFlagFieldImpl<unsigned int, 0>::GetText(const CRttiClass* object, std::string& out) const {
    if (!object)
        return false;
    out = BoolToString(IsSet(object));
    return true;
}

std::shared_ptr<IValue> cClassFlagFieldImpl<unsigned int, 0>::CreateValue() const {
    return std::make_shared<CSimpleValue<bool>>();
}

std::shared_ptr<CClassField> MakeFlagField(const char* prefix, const char* name, uint16_t offset, uint32_t mask) {
    auto field = std::make_shared<cClassFlagFieldImpl<unsigned int, 0>>(prefix, name, offset, mask);
    field->SetSelf(field);
    return field;
}

void LogListCountTooLarge(const std::string& field, uint32_t count, uint32_t read) {
    LogWarning("List \"%s\": the stored count %u exceeds the data left; %u elements read", field.c_str(), count, read);
}

// ---------------------------------------------------------------------------
// FieldRef
// ---------------------------------------------------------------------------

FieldRef& FieldRef::operator=(const std::shared_ptr<CClassField>& field) {
    // The serial is kept beside the pointer, with 0 for an empty reference, matching the serials
    // that start at 1.
    m_field = field;
    m_serial = field ? field->GetSerial() : 0;
    return *this;
}

// ---------------------------------------------------------------------------
// The field instances
// ---------------------------------------------------------------------------

bool cClassReferenceFieldImpl::Finalize() {
    // The target class is looked up here and not in the constructor, so it need not exist yet when
    // the field is made. Mode 0x80 leads the base method into its reference branch, which sets
    // VT_REFERENCE. Without a target type the method fails before the base is reached.
    m_valueType = STypeRef(0x80u, m_target ? m_target() : nullptr);
    if (!m_valueType.GetType())
        return false;
    return CClassField::Finalize();
}

std::shared_ptr<CClassField> MakeReferenceField(const char* prefix, const char* name, uint16_t offset,
                                                TargetClassFn target) {
    auto field = std::make_shared<cClassReferenceFieldImpl>(prefix, name, offset, target);
    field->SetSelf(field);
    return field;
}

// Explicit instantiations generate all members of these templates for the listed types here,
// including members that no caller uses, so a type lacking an operation they need fails to compile
// at this point.
template class CSimpleValue<base_reference_ptr>;
template class CVariantImpl<base_reference_ptr>;
template class CVariantValImpl<base_reference_ptr>;
template class cClassSimpleFieldImpl<base_reference_ptr, 0>;
template class cClassSimpleFieldImpl<bool, 0>;
template class cClassSimpleFieldImpl<int, 0>;
template class cClassSimpleFieldImpl<unsigned int, 0>;
template class cClassSimpleFieldImpl<float, 0>;
template class cClassSimpleFieldImpl<std::string, 0>;
template class cClassSimpleFieldImpl<vec2, 0>;
template class cClassSimpleFieldImpl<vec3, 0>;
template class cClassSimpleFieldImpl<color, 0>;
template class cClassSimpleFieldImpl<quaternion, 0>;
template class cClassSimpleFieldImpl<vec2, 1>;
template class cClassVectorFieldImpl<std::vector<int>, 0>;
template class cClassVectorFieldImpl<std::vector<float>, 0>;
template class cClassVectorFieldImpl<std::vector<vec2>, 0>;
template class cClassVectorFieldImpl<std::vector<std::string>, 0>;

// The same readers as ValueTraits<T>::FromText, on the text in place.
namespace FieldDetail {

// As in its siblings below, the result is true for any text, so a caller cannot detect malformed
// input by it. The long way receives the pointer without the length, so the characters after the
// view must end the text.
bool ReadTextView(std::string_view text, bool& out) {
    // "0" and "1" as the writers give them; any other text the long way.
    if (text.size() == 1 && (text[0] == '0' || text[0] == '1'))
        out = text[0] == '1';
    else
        out = StringToBool(text.data());
    return true;
}
bool ReadTextView(std::string_view text, int& out) {
    out = TextToInt32(text.data(), text.size());
    return true;
}
bool ReadTextView(std::string_view text, unsigned int& out) {
    // Read as a signed number and then converted, so "-1" becomes 4294967295.
    out = static_cast<unsigned int>(TextToInt32(text.data(), text.size()));
    return true;
}
// The plain forms the writers give are read at once; any other text as
// the text form's reader does.
// (StringToDouble's reader, taken in here: the plain form goes straight to
// its scanner.)
inline double ReadNumberView(std::string_view text) {
    double value = 0.0;
    const char* stop = nullptr;
    // A default-constructed view has a null pointer, which the scanners would read through. It
    // counts as 0.
    if (!text.data())
        return value;
    if (ScanPlainDecimal(text.data(), value, stop))
        return value;
    return ScanDouble(text.data());
}
bool ReadTextView(std::string_view text, float& out) {
    // Parsed as a double and narrowed once at the end, so both scanning paths round to float in
    // the same place.
    out = NarrowToFloat(ReadNumberView(text));
    return true;
}
bool ReadTextView(std::string_view text, double& out) {
    out = ReadNumberView(text);
    return true;
}
bool ReadTextView(std::string_view text, std::string& out) {
    // Copies by length, so the text needs no terminator and may contain zero bytes.
    out.assign(text);
    return true;
}
bool ReadTextView(std::string_view text, vec2& out) {
    double c[2];
    // The components are used only if the scan succeeds for all of them. Otherwise the array is
    // ignored and the slower reader starts again from the first character, so no half-read vector
    // reaches the output. The vec3 and color readers work in the same way.
    if (ScanPlainComponents(text.data(), text.size(), c, 2))
        out = vec2{NarrowToFloat(c[0]), NarrowToFloat(c[1])};
    else
        out = StringToVec2(text.data());
    return true;
}
bool ReadTextView(std::string_view text, vec3& out) {
    double c[3];
    if (ScanPlainComponents(text.data(), text.size(), c, 3))
        out = vec3{NarrowToFloat(c[0]), NarrowToFloat(c[1]), NarrowToFloat(c[2])};
    else
        out = StringToVec3(text.data());
    return true;
}
bool ReadTextView(std::string_view text, color& out) {
    double c[4];
    if (ScanPlainComponents(text.data(), text.size(), c, 4))
        out = color{NarrowToFloat(c[0]), NarrowToFloat(c[1]), NarrowToFloat(c[2]), NarrowToFloat(c[3])};
    else
        out = StringToVec4(text.data());
    return true;
}
bool ReadTextView(std::string_view text, LORQ_GUID& out) {
    out = StringToGuid(text.data(), text.size());
    return true;
}

} // namespace FieldDetail

} // namespace Orvex
