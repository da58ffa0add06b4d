// Binding the object's methods into callables.
#include "core/rtti/Function.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

// The method of that name whose signature serves the callable (exact type
// first, then a method taking fewer leading arguments), bound to this
// object's identifier. On failure the callable keeps its caller.
bool CRttiClass::BindFunction(const std::string& name, IFunctionBase& callable) {
    const auto& cls = GetTypeInfo();
    if (!cls)
        return false;
    std::shared_ptr<CFunctionDef> method = cls->FindFunction(name, callable.GetFunctionType());
    return method && method->Bind(callable, GetId());
}

} // namespace Orvex
