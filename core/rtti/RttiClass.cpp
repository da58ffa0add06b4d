/*
 * Answers questions about a reflected object's properties, methods and trigger definitions by
 * passing them to the class descriptor. The descriptor comes from the virtual GetTypeInfo, so an
 * object seen through a base pointer still answers for its own class. Without a descriptor the
 * answers are 0, false, null or an empty name. Questions about the object's own name or its
 * hierarchy get neutral defaults that derived classes can override.
 */
#include "core/rtti/RttiClass.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

namespace RttiClassFile {
namespace {
// The name functions return references, so their empty answer must be an object that outlives the
// call.
const std::string kEmptyText;
} // namespace
} // namespace RttiClassFile

// The empty body registers no members: the root adds no fields, methods or triggers of its own.
ORVEX_REGISTER_CLASS_AS(CRttiClass, "CRttiClass", CLASSFLAG_NOT_LISTED) {}

CRttiClass::CRttiClass() = default;

CRttiClass::~CRttiClass() {
    // Releases the trigger list while the object still counts as live. Left to the member's own
    // destruction, it would go after this body, when the count has already dropped.
    m_triggers.reset();
    if (m_liveCount)
        m_liveCount->fetch_sub(1);
}

// --- properties ------------------------------------------------------------------

int CRttiClass::GetPropertyCount() const {
    const auto& cls = GetTypeInfo();
    return cls ? cls->GetFieldCount() : 0;
}

// The answer is 0 both without a descriptor and when the descriptor has no field for index.
int CRttiClass::GetPropertyKind(int index) const {
    const auto& cls = GetTypeInfo();
    std::shared_ptr<CClassField> field = cls ? cls->GetField(index) : nullptr;
    return field ? field->GetKind() : 0;
}

bool CRttiClass::HasPropertyGroup(const std::string& prefix) const {
    const auto& cls = GetTypeInfo();
    return cls && cls->HasFieldGroup(prefix);
}

// --- names and type tests -----------------------------------------------------------

const std::string& CRttiClass::GetName() const { return RttiClassFile::kEmptyText; }

const std::string& CRttiClass::GetClassName() const {
    const auto& cls = GetTypeInfo();
    return cls ? cls->GetName() : RttiClassFile::kEmptyText;
}

bool CRttiClass::IsKindOf(const CTypeInfo* type) const {
    // Class descriptors keep the base test of CTypeInfo::IsKindOf: it is
    // made in place, without a virtual call (every reflected cast runs it).
    const auto& cls = GetTypeInfo();
    return cls && cls->IsInTreeOf(type);
}

bool CRttiClass::IsSameType(const CTypeInfo* type) const {
    const auto& cls = GetTypeInfo();
    return cls && cls->IsSameType(type);
}

// IsA and RttiPointerCast ask through this function, and so end in the final IsKindOf.
bool CRttiClass::IsKindOfClass(const CClassTypeInfo* cls) const { return IsKindOf(cls); }

bool CRttiClass::IsKindOfObject(const std::shared_ptr<IHierarchyObject>& other) const { return false; }

std::shared_ptr<IHierarchy> CRttiClass::GetHierarchy() const { return nullptr; }

std::shared_ptr<IHierarchyObject> CRttiClass::GetHierarchyObject() { return nullptr; }

// --- methods -------------------------------------------------------------------------

int CRttiClass::GetFunctionCount() const {
    const auto& cls = GetTypeInfo();
    return cls ? cls->GetFunctionCount() : 0;
}

std::shared_ptr<CFunctionDef> CRttiClass::GetFunction(int index) const {
    const auto& cls = GetTypeInfo();
    return cls ? cls->GetFunction(index) : nullptr;
}

std::shared_ptr<CFunctionDef> CRttiClass::FindFunction(const std::string& name) const {
    const auto& cls = GetTypeInfo();
    return cls ? cls->FindFunction(name) : nullptr;
}

std::shared_ptr<CFunctionDef> CRttiClass::FindFunction(const std::string& name,
                                                       const std::shared_ptr<CFunctionType>& type) const {
    const auto& cls = GetTypeInfo();
    return cls ? cls->FindFunction(name, type) : nullptr;
}

// Appends to names and keeps what it already holds. The result tells whether names holds anything
// at the end, earlier entries included, so a caller who wants to know whether a method matched
// passes an empty vector.
bool CRttiClass::ListFunctionsOfType(const std::shared_ptr<CFunctionType>& type, std::vector<std::string>& names) {
    if (!type)
        return false;
    if (const auto& cls = GetTypeInfo()) {
        for (const auto& method : cls->GetFunctions()) {
            // Compares shared pointers, so a method matches only when it refers to the very same
            // CFunctionType object, not one that merely describes the same signature.
            if (method->GetFunctionType() == type)
                names.push_back(method->GetName());
        }
    }
    return !names.empty();
}

bool CRttiClass::ListFunctionsForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                            std::vector<std::string>& names) {
    if (!definition)
        return false;
    // A definition without a function type ends in the null test of ListFunctionsOfType and
    // answers false.
    return ListFunctionsOfType(definition->GetFunctionType(), names);
}

// --- trigger definitions -----------------------------------------------------------

int CRttiClass::GetTriggerDefCount() const {
    // Counts the triggers the class defines; the CTrigger objects in this object's own list (see
    // TriggerHead) play no part.
    const auto& cls = GetTypeInfo();
    return cls ? cls->GetTriggerCount() : 0;
}

std::shared_ptr<CTriggerDef> CRttiClass::GetTriggerDef(int index) const {
    const auto& cls = GetTypeInfo();
    return cls ? cls->GetTrigger(index) : nullptr;
}

// The reverse of ListFunctionsForTriggerDef: finds the class's triggers that share the method's
// function type object. It appends and reports in the same way as ListFunctionsOfType.
bool CRttiClass::ListTriggerDefsForFunction(const std::shared_ptr<CFunctionDef>& method,
                                            std::vector<std::string>& names) {
    if (!method)
        return false;
    if (const auto& cls = GetTypeInfo()) {
        for (const auto& trigger : cls->GetTriggers()) {
            if (trigger->GetFunctionType() == method->GetFunctionType())
                names.push_back(trigger->GetName());
        }
    }
    return !names.empty();
}

// --- class hooks ----------------------------------------------------------------------

std::shared_ptr<CClassField> CRttiClass::FindExtraProperty(const std::string& name, const std::string& group,
                                                           bool& flag) {
    // Null means there is no extra property; flag keeps the value the caller gave it.
    return nullptr;
}

} // namespace Orvex
