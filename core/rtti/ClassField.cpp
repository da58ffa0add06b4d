#include "core/rtti/ClassField.h"

#include "core/rtti/RttiClass.h"
#include "core/rtti/StringUtils.h"
#include "core/rtti/Values.h"

namespace Orvex {

namespace ClassFieldFile {
namespace {

constinit uint32_t g_fieldSerial = 0;

constexpr uint32_t kStringKindFlags = FIELDFLAG_FILE_NAME | FIELDFLAG_TEXT_KEY | FIELDFLAG_FONT_NAME;
constexpr uint32_t kModeList = 0x100;
constexpr uint32_t kModeReference = 0x80;

// The field's default as kept by cls, when cls lists that very field.
bool DefaultOfClass(const CClassTypeInfo* cls, const CClassField* field, const IValue*& out) {
    if (!cls || !cls->IsCompleted())
        return false;
    int index = field->GetIndex();
    const auto& fields = cls->GetFields();
    if (static_cast<size_t>(index) >= fields.size() || fields[static_cast<size_t>(index)].get() != field)
        return false;
    out = cls->GetFieldDefault(index);
    return true;
}

} // namespace
} // namespace ClassFieldFile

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
    if (code == VT_FLOAT || code == VT_DOUBLE)
        m_step = 0.01f;
    uint32_t mode = m_valueType.mode;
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
    if (code == VT_STRING) {
        if (m_flags & FIELDFLAG_FILE_NAME)
            m_kind = 12;
        else if (m_flags & FIELDFLAG_TEXT_KEY)
            m_kind = 14;
        else if (m_flags & FIELDFLAG_FONT_NAME)
            m_kind = 13;
        if (mode & ClassFieldFile::kModeList)
            m_kind |= 0x80;
    } else {
        m_flags &= ~ClassFieldFile::kStringKindFlags;
        if (code == VT_FLOAT || code == VT_DOUBLE) {
            m_precision = 2;
            m_step = 0.1f;
        }
    }
    return true;
}

const IValue* CClassField::GetDefault(const CRttiClass* object) const {
    const IValue* value = nullptr;
    if (object && ClassFieldFile::DefaultOfClass(object->GetTypeInfo().get(), this, value))
        return value;
    std::shared_ptr<CClassTypeInfo> owner = m_owner.lock();
    if (ClassFieldFile::DefaultOfClass(owner.get(), this, value))
        return value;
    return nullptr;
}

char* CClassField::MemberAddress(CRttiClass* object) const {
    return object ? reinterpret_cast<char*>(object) + m_offset : nullptr;
}

const char* CClassField::MemberAddress(const CRttiClass* object) const {
    return object ? reinterpret_cast<const char*>(object) + m_offset : nullptr;
}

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

std::shared_ptr<CClassField> MakeEventField(const char* prefix, const char* name) {
    auto field = std::make_shared<CClassField>(prefix, name, 0, 0);
    field->SetSelf(field);
    CClassField::SetFlags(field, FIELDFLAG_NO_READ | FIELDFLAG_NO_WRITE);
    return field;
}

FieldRef& FieldRef::operator=(const std::shared_ptr<CClassField>& field) {
    m_field = field;
    m_serial = field ? field->GetSerial() : 0;
    return *this;
}

} // namespace Orvex
