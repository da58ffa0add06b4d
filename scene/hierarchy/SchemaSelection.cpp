/*
 * Merges several selected objects into one schema with one merged property per field of the class
 * they share. AddObject and RemoveObject do the main work: they change the object list, bring the
 * cached common class up to date and then trim or extend the property list to match. A merged
 * property collects its handles in the order the objects were added, so a read through the front
 * handle shows the earliest one's value. Class-level queries answer from the cached common class,
 * while the function and trigger listings ask the first object that is still alive.
 */
#include "scene/hierarchy/SchemaSelection.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/FieldProperty.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/TypeInfo.h"

#include <algorithm>

namespace Orvex {

namespace SchemaSelectionCpp {
namespace {

// GetId, GetName and GetClassName return references, so their fallback values need static storage;
// a temporary would dangle.
const std::string kEmpty;
const LORQ_GUID kNullId{};

} // namespace
} // namespace SchemaSelectionCpp

// ---------------------------------------------------------------------------
// CPropertySelection

void CPropertySelection::AddHandle(const std::shared_ptr<IProperty>& handle) {
    // Null handles are dropped here, which lets the loops over m_handles call through each entry
    // without a check.
    if (handle)
        m_handles.push_back(handle);
}

// The handles double as sub-properties, numbered from 0 in the order they were added; an index
// outside that range gives null.
std::shared_ptr<IProperty> CPropertySelection::GetSubProperty(int index) const {
    if (index < 0 || index >= static_cast<int>(m_handles.size()))
        return nullptr;
    return m_handles[static_cast<size_t>(index)];
}

bool CPropertySelection::ValuesDiffer() const {
    if (m_handles.size() < 2)
        return false;
    // The comparison belongs to cFieldPropertyBase, not to IProperty. When the first handle is of
    // another kind nothing can be compared, and the values count as different.
    const auto* first = dynamic_cast<const cFieldPropertyBase*>(m_handles.front().get());
    if (!first)
        return true;
    // Comparing against the first handle alone is enough: with values 5, 5, 7 the second pass
    // finds the difference, and if no handle differs from the first, they all agree.
    for (size_t i = 1; i < m_handles.size(); ++i) {
        if (!first->IsEqual(*m_handles[i]))
            return true;
    }
    return false;
}

// Looks at the whole selection, whereas IsFlagged answers for the first handle only. An empty
// selection gives false.
bool CPropertySelection::AnyFlagged() const {
    for (const auto& handle : m_handles) {
        if (handle->IsFlagged())
            return true;
    }
    return false;
}

// "First": the first handle answers; an empty selection answers the default.
#define ORVEX_SEL_FIRST(expr, fallback)                                                                                \
    do {                                                                                                               \
        const IProperty* first = First();                                                                              \
        return first ? first->expr : (fallback);                                                                       \
    } while (false)

// "All": every handle, in order.
#define ORVEX_SEL_ALL(expr)                                                                                            \
    do {                                                                                                               \
        bool any = false;                                                                                              \
        for (const auto& handle : m_handles)                                                                           \
            any = handle->expr || any;                                                                                 \
        return any;                                                                                                    \
    } while (false)

std::string CPropertySelection::GetName() const { ORVEX_SEL_FIRST(GetName(), std::string()); }
// The fallback for an empty selection is 1, while CSchemaSelection::GetPropertyKind answers 0 for
// an index out of range.
int CPropertySelection::GetKind() const { ORVEX_SEL_FIRST(GetKind(), 1); }
std::string CPropertySelection::GetEditorGroup() const { ORVEX_SEL_FIRST(GetEditorGroup(), std::string()); }
std::string CPropertySelection::GetGroup() const { ORVEX_SEL_FIRST(GetGroup(), std::string()); }
std::string CPropertySelection::GetObjectClassName() const { ORVEX_SEL_FIRST(GetObjectClassName(), std::string()); }
std::string CPropertySelection::GetDescription() const { ORVEX_SEL_FIRST(GetDescription(), std::string()); }
std::string CPropertySelection::GetFullName() const { ORVEX_SEL_FIRST(GetFullName(), std::string()); }

// The getters with an out parameter leave it untouched when the selection is empty, so the caller
// should set it to a default beforehand.
void CPropertySelection::GetColor(color& out) const {
    if (const IProperty* first = First())
        first->GetColor(out);
}
void CPropertySelection::GetQuaternion(quaternion& out) const {
    if (const IProperty* first = First())
        first->GetQuaternion(out);
}
void CPropertySelection::GetVec3(vec3& out) const {
    if (const IProperty* first = First())
        first->GetVec3(out);
}
void CPropertySelection::GetVec2(vec2& out) const {
    if (const IProperty* first = First())
        first->GetVec2(out);
}
void CPropertySelection::GetGuid(LORQ_GUID& out) const {
    if (const IProperty* first = First())
        first->GetGuid(out);
}
void CPropertySelection::GetString(std::string& out) const {
    if (const IProperty* first = First())
        first->GetString(out);
}
void CPropertySelection::GetDouble(double& out) const {
    if (const IProperty* first = First())
        first->GetDouble(out);
}
void CPropertySelection::GetFloat(float& out) const {
    if (const IProperty* first = First())
        first->GetFloat(out);
}
void CPropertySelection::GetInt(int32_t& out) const {
    if (const IProperty* first = First())
        first->GetInt(out);
}
void CPropertySelection::GetBool(bool& out) const {
    if (const IProperty* first = First())
        first->GetBool(out);
}

// In these setters the handle's call stands to the left of "|| any", so it runs for each handle
// even after an earlier one succeeded; swapping the operands would stop the writes at the first
// success. The result is true when at least one handle accepted the value: answers of false, true,
// false give true. An empty selection gives false.
bool CPropertySelection::SetColor(const color& value) { ORVEX_SEL_ALL(SetColor(value)); }
bool CPropertySelection::SetQuaternion(const quaternion& value) { ORVEX_SEL_ALL(SetQuaternion(value)); }
bool CPropertySelection::SetVec3(const vec3& value) { ORVEX_SEL_ALL(SetVec3(value)); }
bool CPropertySelection::SetVec2(const vec2& value) { ORVEX_SEL_ALL(SetVec2(value)); }
bool CPropertySelection::SetGuid(const LORQ_GUID& value) { ORVEX_SEL_ALL(SetGuid(value)); }
bool CPropertySelection::SetString(const std::string& value) { ORVEX_SEL_ALL(SetString(value)); }
// A null pointer is written as an empty string, and the write then reaches each handle through
// SetString.
bool CPropertySelection::SetCString(const char* value) { return SetString(value ? std::string(value) : std::string()); }
bool CPropertySelection::SetDouble(double value) { ORVEX_SEL_ALL(SetDouble(value)); }
bool CPropertySelection::SetFloat(float value) { ORVEX_SEL_ALL(SetFloat(value)); }
bool CPropertySelection::SetInt(int32_t value) { ORVEX_SEL_ALL(SetInt(value)); }
bool CPropertySelection::SetBool(bool value) { ORVEX_SEL_ALL(SetBool(value)); }

bool CPropertySelection::SetFromVariant(const IVariant& value) {
    return m_handles.empty() ? false : m_handles.front()->SetFromVariant(value);
}

// List element operations: reads go to the first handle; the changing
// operations are not offered on a selection.
bool CPropertySelection::GetElementId(uint32_t index, LORQ_GUID& out) const {
    // On an empty selection the result is false and out keeps its value; the same holds for the
    // two reads below.
    ORVEX_SEL_FIRST(GetElementId(index, out), false);
}
bool CPropertySelection::GetElement(uint32_t index, void* out, int32_t valueType) const {
    ORVEX_SEL_FIRST(GetElement(index, out, valueType), false);
}
bool CPropertySelection::GetElementText(uint32_t index, std::string& out) const {
    ORVEX_SEL_FIRST(GetElementText(index, out), false);
}
bool CPropertySelection::SetElementId(uint32_t, const LORQ_GUID&) { return false; }
bool CPropertySelection::SetElement(uint32_t, const void*, int32_t) { return false; }
bool CPropertySelection::SetElementFromText(uint32_t, const std::string&) { return false; }
bool CPropertySelection::InsertElementId(uint32_t, const LORQ_GUID&) { return false; }
bool CPropertySelection::InsertElement(uint32_t, const void*, int32_t) { return false; }
bool CPropertySelection::InsertDefaultElement(uint32_t) { return false; }
bool CPropertySelection::EraseElement(uint32_t) { return false; }
bool CPropertySelection::MoveElementDown(uint32_t) { return false; }
bool CPropertySelection::MoveElementUp(uint32_t) { return false; }
bool CPropertySelection::ResizeElements(uint32_t) { return false; }
bool CPropertySelection::RemoveLastElement() { return false; }
// An empty selection answers -1 rather than 0, so it does not look like a list without elements.
int32_t CPropertySelection::GetElementCount() const { ORVEX_SEL_FIRST(GetElementCount(), -1); }

bool CPropertySelection::IsFileName() const { ORVEX_SEL_FIRST(IsFileName(), false); }
bool CPropertySelection::IsFontName() const { ORVEX_SEL_FIRST(IsFontName(), false); }
bool CPropertySelection::IsText() const { ORVEX_SEL_FIRST(IsText(), false); }
bool CPropertySelection::TestFlags(uint32_t mask) const { ORVEX_SEL_FIRST(TestFlags(mask), false); }
bool CPropertySelection::IsList() const { ORVEX_SEL_FIRST(IsList(), false); }
uint32_t CPropertySelection::GetFlags() const { ORVEX_SEL_FIRST(GetFlags(), 0u); }
int32_t CPropertySelection::GetValueType() const { ORVEX_SEL_FIRST(GetValueType(), 0); }
std::shared_ptr<CClassField> CPropertySelection::GetField() const { ORVEX_SEL_FIRST(GetField(), nullptr); }
std::shared_ptr<IVariant> CPropertySelection::GetValueCopy() const { ORVEX_SEL_FIRST(GetValueCopy(), nullptr); }

// The handles' own results are ignored: the answer is true even when a handle refuses the text or
// the selection is empty. Callers cannot use it to detect a failed conversion.
bool CPropertySelection::SetFromText(const std::string& text) {
    for (const auto& handle : m_handles)
        handle->SetFromText(text);
    return true;
}

int32_t CPropertySelection::GetIntValue() const { ORVEX_SEL_FIRST(GetIntValue(), 0); }
float CPropertySelection::GetFloatValue() const { ORVEX_SEL_FIRST(GetFloatValue(), 0.0f); }
double CPropertySelection::GetDoubleValue() const { ORVEX_SEL_FIRST(GetDoubleValue(), 0.0); }
bool CPropertySelection::GetBoolValue() const { ORVEX_SEL_FIRST(GetBoolValue(), false); }
std::string CPropertySelection::GetStringValue() const { ORVEX_SEL_FIRST(GetStringValue(), std::string()); }
LORQ_GUID CPropertySelection::GetGuidValue() const { ORVEX_SEL_FIRST(GetGuidValue(), LORQ_GUID{}); }
// The extra parentheses around the fallback are required: the preprocessor does not treat braces
// as grouping, so the commas inside would otherwise split it into several macro arguments.
// LORQ_GUID{} above has no comma and does without them.
vec2 CPropertySelection::GetVec2Value() const { ORVEX_SEL_FIRST(GetVec2Value(), (vec2{0.0f, 0.0f})); }
vec3 CPropertySelection::GetVec3Value() const { ORVEX_SEL_FIRST(GetVec3Value(), (vec3{0.0f, 0.0f, 0.0f})); }
quaternion CPropertySelection::GetQuaternionValue() const {
    ORVEX_SEL_FIRST(GetQuaternionValue(), (quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
}
color CPropertySelection::GetColorValue() const { ORVEX_SEL_FIRST(GetColorValue(), (color{0.0f, 0.0f, 0.0f, 1.0f})); }

bool CPropertySelection::IsFlagged() const { ORVEX_SEL_FIRST(IsFlagged(), false); }
bool CPropertySelection::HasValueList() const { ORVEX_SEL_FIRST(HasValueList(), false); }
std::vector<std::string> CPropertySelection::GetValueList() const {
    ORVEX_SEL_FIRST(GetValueList(), std::vector<std::string>());
}
// The same index goes to each handle, while GetValueList shows the first handle's list. The choice
// means the same for all objects only if their lists have the same order.
void CPropertySelection::SelectValue(int index) {
    for (const auto& handle : m_handles)
        handle->SelectValue(index);
}
int CPropertySelection::GetPrecision() const { ORVEX_SEL_FIRST(GetPrecision(), 2); }
float CPropertySelection::GetStep() const { ORVEX_SEL_FIRST(GetStep(), 0.1f); }
float CPropertySelection::GetDisplayScale() const { ORVEX_SEL_FIRST(GetDisplayScale(), 1.0f); }
std::string CPropertySelection::GetFileFilter() const { ORVEX_SEL_FIRST(GetFileFilter(), std::string()); }

// True only if each handle is at its default; one changed object is enough for false. An empty
// selection answers true.
bool CPropertySelection::IsDefault() const {
    for (const auto& handle : m_handles) {
        if (!handle->IsDefault())
            return false;
    }
    return true;
}

std::string CPropertySelection::GetExtraText() const { ORVEX_SEL_FIRST(GetExtraText(), std::string()); }

// A class must suit each handle, since one that a single object refuses cannot be assigned to the
// whole selection. An empty selection accepts any class.
bool CPropertySelection::AcceptsClass(const CTypeInfo* type) const {
    for (const auto& handle : m_handles) {
        if (!handle->AcceptsClass(type))
            return false;
    }
    return true;
}

std::shared_ptr<CTypeInfo> CPropertySelection::GetTargetClass() const { ORVEX_SEL_FIRST(GetTargetClass(), nullptr); }

#undef ORVEX_SEL_FIRST
#undef ORVEX_SEL_ALL

// ---------------------------------------------------------------------------
// CSchemaSelection

const LORQ_GUID& CSchemaSelection::GetId() const { return SchemaSelectionCpp::kNullId; }

// Shares the range check of GetSelectionProperty; only the pointer type is widened to the
// interface.
std::shared_ptr<IProperty> CSchemaSelection::GetProperty(int index) { return GetSelectionProperty(index); }

std::shared_ptr<CPropertySelection> CSchemaSelection::GetSelectionProperty(int index) const {
    if (index < 0 || index >= static_cast<int>(m_properties.size()))
        return nullptr;
    return m_properties[static_cast<size_t>(index)];
}

int CSchemaSelection::GetPropertyKind(int index) const {
    std::shared_ptr<CPropertySelection> property = GetSelectionProperty(index);
    return property ? property->GetKind() : 0;
}

// Both name and group must match exactly, so fields of the same name in different groups stay
// apart. The name and group compared are those of each entry's first handle, and the first match
// in list order wins.
std::shared_ptr<IProperty> CSchemaSelection::FindProperty(const std::string& name, const std::string& group) {
    for (const auto& property : m_properties) {
        if (property->GetName() == name && property->GetGroup() == group)
            return property;
    }
    return nullptr;
}

const std::string& CSchemaSelection::GetName() const { return SchemaSelectionCpp::kEmpty; }

// Like the function and trigger look-ups below, this reads the cached class and never computes it.
// AddObject and RemoveObject call GetCommonClass themselves, so the cache is filled without the
// caller asking; when the objects share no class, the answer is empty.
const std::string& CSchemaSelection::GetClassName() const {
    return m_commonClass ? m_commonClass->GetName() : SchemaSelectionCpp::kEmpty;
}

int CSchemaSelection::GetFunctionCount() const { return m_commonClass ? m_commonClass->GetFunctionCount() : 0; }

std::shared_ptr<CFunctionDef> CSchemaSelection::GetFunction(int index) const {
    return m_commonClass ? m_commonClass->GetFunction(index) : nullptr;
}

std::shared_ptr<CFunctionDef> CSchemaSelection::FindFunction(const std::string& name) const {
    return m_commonClass ? m_commonClass->FindFunction(name) : nullptr;
}

std::shared_ptr<CFunctionDef> CSchemaSelection::FindFunction(const std::string& name,
                                                             const std::shared_ptr<CFunctionType>& type) const {
    return m_commonClass ? m_commonClass->FindFunction(name, type) : nullptr;
}

int CSchemaSelection::GetTriggerDefCount() const { return m_commonClass ? m_commonClass->GetTriggerCount() : 0; }

std::shared_ptr<CTriggerDef> CSchemaSelection::GetTriggerDef(int index) const {
    return m_commonClass ? m_commonClass->GetTrigger(index) : nullptr;
}

// The four listing methods ask a live object instead of the common class, so the names come from
// the first object alone. The local shared pointer keeps that object alive during the call. They
// also drop vanished entries, which can lower GetObjectCount and shift the indexes used with
// GetObject.
bool CSchemaSelection::ListFunctionsOfType(const std::shared_ptr<CFunctionType>& type,
                                           std::vector<std::string>& names) {
    std::shared_ptr<CRttiClass> first = DropVanished();
    return first ? first->ListFunctionsOfType(type, names) : false;
}

bool CSchemaSelection::ListFunctionsForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                                  std::vector<std::string>& names) {
    std::shared_ptr<CRttiClass> first = DropVanished();
    return first ? first->ListFunctionsForTriggerDef(definition, names) : false;
}

bool CSchemaSelection::ListFunctionsForTrigger(const std::shared_ptr<CTrigger>& trigger,
                                               std::vector<std::string>& names) {
    std::shared_ptr<CRttiClass> first = DropVanished();
    return first ? first->ListFunctionsForTrigger(trigger, names) : false;
}

bool CSchemaSelection::ListTriggerDefsForFunction(const std::shared_ptr<CFunctionDef>& method,
                                                  std::vector<std::string>& names) {
    std::shared_ptr<CRttiClass> first = DropVanished();
    return first ? first->ListTriggerDefsForFunction(method, names) : false;
}

bool CSchemaSelection::IsKindOfClassName(const std::string& name) {
    return m_commonClass ? m_commonClass->IsKindOfName(name) : false;
}

// Null has two meanings here: the index is out of range, or the entry is still counted but its
// object is gone.
std::shared_ptr<CRttiClass> CSchemaSelection::GetObject(int index) const {
    if (index < 0 || index >= static_cast<int>(m_objects.size()))
        return nullptr;
    return m_objects[static_cast<size_t>(index)].lock();
}

// Removing the expired entries keeps the order of the rest, so the front entry is the live object
// that was selected earliest.
std::shared_ptr<CRttiClass> CSchemaSelection::DropVanished() {
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [](const std::weak_ptr<CRttiClass>& entry) { return entry.expired(); }),
                    m_objects.end());
    return m_objects.empty() ? nullptr : m_objects.front().lock();
}

std::shared_ptr<CClassTypeInfo> CSchemaSelection::ComputeCommonClass() const {
    // Strong references are taken once, so the two passes below see the same objects and none can
    // disappear between them.
    std::vector<std::shared_ptr<CRttiClass>> live;
    for (const auto& entry : m_objects) {
        if (std::shared_ptr<CRttiClass> object = entry.lock())
            live.push_back(std::move(object));
    }
    // The class nearest to the root; the first of equally near ones wins.
    const CTypeInfo* root = CRttiClass::GetStaticTypeInfo().get();
    // The shared class cannot lie deeper than the shallowest object's class, so the search starts
    // there and only has to climb. With distances 4, 2 and 3 from the root class, the class at
    // distance 2 is tried first; if one object is not a kind of it, its base at distance 1 is
    // next.
    std::shared_ptr<CClassTypeInfo> candidate;
    int best = 999999;
    for (const auto& object : live) {
        const std::shared_ptr<CClassTypeInfo>& cls = object->GetTypeInfo();
        // An object without type information proposes no candidate, but it still takes part in the
        // check below.
        if (!cls)
            continue;
        int distance = cls->GetDistance(root);
        // A negative distance is skipped, so such a class never becomes the starting point. The
        // strict comparison is what lets the first of equally near classes win.
        if (distance >= 0 && distance < best) {
            best = distance;
            candidate = cls;
        }
    }
    while (candidate) {
        bool all = true;
        for (const auto& object : live) {
            if (!object->IsKindOf(candidate.get())) {
                all = false;
                break;
            }
        }
        if (all)
            break;
        // Climbing past the last base class makes the candidate null, which ends the loop and
        // reports that there is no shared class. A null candidate from the first pass skips the
        // loop with the same result.
        candidate = candidate->GetBaseClass();
    }
    return candidate;
}

// Only a class that was found is cached; after a null result the next call computes again. The
// cached class is returned without looking at the objects, so code that changes m_objects must
// reset it whenever the old answer may no longer hold.
std::shared_ptr<CClassTypeInfo> CSchemaSelection::GetCommonClass() {
    if (m_commonClass)
        return m_commonClass;
    if (m_objects.empty())
        return nullptr;
    m_commonClass = ComputeCommonClass();
    return m_commonClass;
}

// Run this after the common class has been updated. If that class moves from a derived class to
// its base, entries declared in the derived class go, and those declared in the base or above it
// stay. Entries whose declaring class is unset or gone are removed too.
void CSchemaSelection::FilterProperties() {
    if (!m_commonClass) {
        m_properties.clear();
        return;
    }
    const CClassTypeInfo* common = m_commonClass.get();
    m_properties.erase(std::remove_if(m_properties.begin(), m_properties.end(),
                                      [common](const std::shared_ptr<CPropertySelection>& property) {
                                          std::shared_ptr<CClassTypeInfo> declaring = property->GetDeclaringClass();
                                          return !declaring || !common->IsKindOf(declaring.get());
                                      }),
                       m_properties.end());
}

void CSchemaSelection::AddObject(const std::shared_ptr<CRttiClass>& object) {
    if (!object)
        return;
    // Adding an object twice would give its properties two handles each. Vanished entries lock to
    // null and so never match the non-null object.
    for (const auto& entry : m_objects) {
        if (entry.lock() == object)
            return;
    }
    // The entry must be in the list before the class is computed, because ComputeCommonClass reads
    // m_objects.
    m_objects.push_back(object);
    // A further object can only leave the common class as it is or move it towards the root, so
    // the cache stays valid as long as the new object derives from it.
    if (m_commonClass && !object->IsKindOf(m_commonClass.get()))
        m_commonClass.reset();
    if (!GetCommonClass()) {
        m_properties.clear();
        return;
    }
    // The first object defines the property list; later ones only narrow it and add their handles.
    if (m_objects.size() == 1) {
        m_properties.clear();
        int count = object->GetPropertyCount();
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<IProperty> handle = object->GetProperty(i);
            if (!handle)
                continue;
            auto property = std::make_shared<CPropertySelection>();
            property->AddHandle(handle);
            // A handle without a field leaves the declaring class unset, so its entry is shown for
            // a single object but falls to FilterProperties when a second one joins.
            if (std::shared_ptr<CClassField> field = handle->GetField())
                property->SetDeclaringClass(field->GetOwnerClass());
            m_properties.push_back(std::move(property));
        }
        return;
    }
    // Filtering comes first, so the look-ups below run only for the entries that remain.
    FilterProperties();
    for (const auto& property : m_properties) {
        // Matching goes by name and group because a property's index may differ between classes.
        // If the object has no such property, the entry simply gets no handle for it.
        if (std::shared_ptr<IProperty> handle = object->FindProperty(property->GetName(), property->GetGroup()))
            property->AddHandle(handle);
    }
}

void CSchemaSelection::RemoveObject(const std::shared_ptr<CRttiClass>& object) {
    // Taken before any entry is erased, as the later steps depend on how the class changed.
    std::shared_ptr<CClassTypeInfo> oldClass = GetCommonClass();
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        // Vanished entries met on the way are erased as well, up to the matching one, where the
        // loop stops. A null object never matches, so passing null clears out all vanished
        // entries.
        std::shared_ptr<CRttiClass> entry = it->lock();
        if (!entry) {
            it = m_objects.erase(it);
            continue;
        }
        if (object && entry == object) {
            m_objects.erase(it);
            break;
        }
        ++it;
    }
    // Without this reset GetCommonClass would return the cached class and the change would go
    // unnoticed.
    m_commonClass.reset();
    std::shared_ptr<CClassTypeInfo> newClass = GetCommonClass();
    if (newClass == oldClass)
        return;
    if (!newClass) {
        m_properties.clear();
        return;
    }
    // Fewer fields are taken as a move towards the root: nothing new can appear, and filtering is
    // enough.
    if (oldClass && newClass->GetFieldCount() < oldClass->GetFieldCount()) {
        FilterProperties();
        return;
    }
    // The common class moved down: its fields declared below the old class
    // are new to the selection.
    std::vector<std::shared_ptr<CRttiClass>> live;
    for (const auto& entry : m_objects) {
        if (std::shared_ptr<CRttiClass> alive = entry.lock())
            live.push_back(std::move(alive));
    }
    // The index i serves both the class's field list and each object's GetProperty, so this relies
    // on objects listing their properties in the field order of the common class.
    int count = newClass->GetFieldCount();
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<CClassField> field = newClass->GetField(i);
        if (!field)
            continue;
        std::shared_ptr<CClassTypeInfo> declaring = field->GetOwnerClass();
        // Fields declared in the old class or above it already have entries; adding them again
        // would list them twice. If the old class had fields from A and B, and the new class C
        // derives from B, only those declared in C pass. Without an old class nothing is skipped.
        if (oldClass && declaring && oldClass->IsKindOf(declaring.get()))
            continue;
        auto property = std::make_shared<CPropertySelection>();
        for (const auto& alive : live)
            property->AddHandle(alive->GetProperty(i));
        // An entry without handles would have no name or value to show, and the front() call below
        // needs at least one handle.
        if (property->GetHandles().empty())
            continue;
        if (std::shared_ptr<CClassField> first = property->GetHandles().front()->GetField())
            property->SetDeclaringClass(first->GetOwnerClass());
        m_properties.push_back(std::move(property));
    }
}

// The common class goes together with the lists; if it stayed, GetCommonClass would keep returning
// it for an empty selection.
void CSchemaSelection::ClearSelection() {
    m_objects.clear();
    m_properties.clear();
    m_commonClass.reset();
}

// Entering blocks while another thread holds the lock. The caller holds nothing on return, so this
// waits for a holder to finish but does not keep a new one out.
void CSchemaSelection::WaitForLock() {
    m_lock.Enter();
    m_lock.Leave();
}

std::shared_ptr<CSchemaSelection> CreateSchemaSelection() {
    // The selection can learn its own pointer only after make_shared has returned, hence the
    // separate step. It is stored as a weak pointer, so the object does not keep itself alive.
    auto selection = std::make_shared<CSchemaSelection>();
    selection->SetSelf(selection);
    return selection;
}

} // namespace Orvex
