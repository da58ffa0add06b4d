// Binding the object's methods into callables.
// TODO(bound methods): find the method with the callable's function type and
// bind it to this object's identifier; until then nothing is bound.
#include "core/rtti/RttiClass.h"

namespace Orvex {

bool CRttiClass::BindFunction(const std::string& name, IFunctionBase& callable) { return false; }

} // namespace Orvex
