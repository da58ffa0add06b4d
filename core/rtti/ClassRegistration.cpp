/*
 * Adds a declared field to its class when the declaration ends, and takes a class out of the
 * registry when its registration object is destroyed. Options gathered on the declaration are
 * applied in two rounds, before and after AddField.
 */
#include "core/rtti/ClassRegistration.h"

#include "core/rtti/RttiSystem.h"

namespace Orvex {

CClassTypeRegistration::~CClassTypeRegistration() {
    if (CRTTISystem* registry = CRTTISystem::Get())
        registry->UnregisterType(m_class.get());
    m_class.reset();
}

std::shared_ptr<CClassField> FieldDeclaration::Commit() {
    // Commit may be called by hand and is called again by the destructor; the second call only
    // returns the first result.
    if (m_committed)
        return m_added;
    m_committed = true;
    if (m_class && m_field) {
        constexpr uint32_t kStringKinds = FIELDFLAG_FILE_NAME | FIELDFLAG_TEXT_KEY | FIELDFLAG_FONT_NAME;
        if (m_storage) {
            if (std::shared_ptr<CClassField> storage = m_storage->lock())
                m_field->SetStorageField(storage);
        }
        CClassField::SetFlags(m_field, m_flags);
        m_added = m_class->AddField(m_field);
        if (m_added) {
            // The string kinds need the value type, known once the field is added.
            if (m_flags & kStringKinds)
                CClassField::SetFlags(m_added, m_flags & kStringKinds);
            if (m_hasExtra)
                CClassField::SetExtraInt(m_added, m_extra);
            if (m_description)
                CClassField::SetDescription(m_added, m_description);
            if (m_hasGroup)
                CClassField::SetGroup(m_added, m_group ? m_group : "");
            if (m_fileFilter)
                CClassField::SetFileFilter(m_added, m_fileFilter);
            if (m_hasPrecision)
                CClassField::SetPrecision(m_added, m_precision);
            if (m_hasStep)
                CClassField::SetStep(m_added, m_step);
        }
    }
    // Runs even when the field was refused, so an old reference is overwritten with empty.
    if (m_ref)
        *m_ref = m_added;
    return m_added;
}

} // namespace Orvex
