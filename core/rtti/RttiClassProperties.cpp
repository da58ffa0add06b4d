// Property handles on reflected objects.
// TODO(property handles): make cFieldProperty / cVectorFieldProperty handles
// on (this object, the field); until then no handle is made.
#include "core/rtti/RttiClass.h"

#include "core/rtti/TypeInfo.h"

namespace Orvex {

std::shared_ptr<IProperty> CRttiClass::GetProperty(int index) { return nullptr; }

std::shared_ptr<IProperty> CRttiClass::FindProperty(const std::string& name, const std::string& group) {
    return nullptr;
}

} // namespace Orvex
