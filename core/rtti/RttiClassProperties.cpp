// Property handles on reflected objects: a cFieldProperty, or for list
// fields a cVectorFieldProperty, on (this object, the field).
#include "core/rtti/RttiClass.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/FieldProperty.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

std::shared_ptr<IProperty> CRttiClass::GetProperty(int index) {
    const auto& cls = GetTypeInfo();
    return cls ? MakeFieldProperty(*this, cls->GetField(index)) : nullptr;
}

std::shared_ptr<IProperty> CRttiClass::FindProperty(const std::string& name, const std::string& group) {
    const auto& cls = GetTypeInfo();
    return cls ? MakeFieldProperty(*this, cls->FindField(name, group)) : nullptr;
}

} // namespace Orvex
