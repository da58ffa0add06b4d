/*
 * Turns stored identifiers into live objects and works on them by class or method name, so callers
 * need not include the concrete classes. The ancestor search applies the class test at each level,
 * starting with the object itself.
 */
#include "game/logic/LogicReferences.h"

#include "core/rtti/Function.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

std::shared_ptr<IHierarchyObject> ResolveObject(const base_reference_ptr& reference) {
    if (reference.IsNull())
        return nullptr;
    // The typed reference is built from the bare identifier just for this lookup; the caller
    // receives shared ownership.
    return reference_ptr<IHierarchyObject>(reference.GetGuid()).lock();
}

bool IsOfClassNamed(const IHierarchyObject* object, std::string_view className) {
    if (!object)
        return false;
    CRTTISystem* registry = CRTTISystem::Get();
    std::shared_ptr<CClassTypeInfo> wanted = registry ? registry->FindClass(className) : nullptr;
    // An unregistered name leaves wanted empty, which answers false before IsKindOf is reached.
    return wanted && object->IsKindOf(wanted.get());
}

bool CallPlainMethod(IHierarchyObject& object, const char* method) {
    Function<void()> call;
    if (!object.BindFunction(method, call))
        return false;
    call(SEventCallInfo{});
    return true;
}

std::shared_ptr<IHierarchyObject> FindSelfOrAncestorOfClass(const std::shared_ptr<IHierarchyObject>& object,
                                                            std::string_view className) {
    for (std::shared_ptr<IHierarchyObject> current = object; current; current = current->GetParent()) {
        if (IsOfClassNamed(current.get(), className))
            return current;
    }
    return nullptr;
}

} // namespace Orvex
