/*
 * Resolves stored identifiers to live objects through a weak cache backed by the identifier map,
 * and gives reference values their text, assignment and conversion forms. The identifier is the
 * authority: the cache only saves a lookup, and Resolve tests it against the identifier before
 * using it.
 */
#include "core/rtti/Reference.h"

#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

base_reference_ptr::~base_reference_ptr() = default;

// The result is true for whatever text comes in, so it does not tell whether the text named an
// object.
bool base_reference_ptr::SetFromText(const std::string& text) {
    m_id = StringToGuid(text);
    m_cache.reset();
    return true;
}

void base_reference_ptr::Remap(const GuidRemap& remap) {
    m_id = remap.Map(m_id);
    m_cache.reset();
}

std::shared_ptr<IHierarchyObject> base_reference_ptr::Resolve(const CClassTypeInfo* type) const {
    std::shared_ptr<IHierarchyObject> object = m_cache.lock();
    // The cache serves only while its object is attached and still carries
    // this identifier; otherwise the identifier decides.
    if (object && (!object->IsAttached() || object->GetId() != m_id)) {
        object.reset();
        m_cache.reset();
    }
    if (!object) {
        object = FindObjectById(m_id);
        if (!object)
            return nullptr;
    }
    if (type) {
        const auto& cls = object->GetTypeInfo();
        // The class is tested on cached objects too, because assigning or caching an object does
        // not run this test. A mismatch empties the cache, so the next call starts again from the
        // identifier.
        if (!cls || !cls->IsKindOf(type)) {
            m_cache.reset();
            return nullptr;
        }
    }
    m_cache = object;
    return object;
}

bool ReferenceValueTraits::ToText(const base_reference_ptr& value, std::string& out) {
    GuidToStringAlt(value.GetGuid(), out);
    return true;
}

bool ReferenceValueTraits::FromText(const std::string& text, base_reference_ptr& value, uint32_t tag) {
    value.SetFromText(text);
    // SetFromText replaces the whole identifier, tag word included, so the tag has to be stamped
    // after it.
    value.SetTag(tag);
    return true;
}

bool ReferenceValueTraits::Assign(base_reference_ptr& target, const base_reference_ptr& source, uint32_t tag) {
    target.SetGuid(source.GetGuid());
    target.SetTag(tag);
    return true;
}

bool ReferenceValueTraits::AsReference(const base_reference_ptr& value, base_reference_ptr* target) {
    target->AssignGuid(value.GetGuid());
    return true;
}

bool ReferenceValueTraits::AsGuid(const base_reference_ptr& value, LORQ_GUID* target) {
    *target = value.GetGuid();
    return true;
}

bool ReferenceValueTraits::AsText(const base_reference_ptr& value, std::string* target) {
    GuidToStringAlt(value.GetGuid(), *target);
    return true;
}

} // namespace Orvex
