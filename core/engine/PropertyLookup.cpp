/*
 * Walks the object's properties in index order and compares names exactly; the count is read once
 * up front, and empty property handles are stepped over.
 */
#include "core/engine/PropertyLookup.h"

#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/Property.h"

namespace Orvex {

std::shared_ptr<IProperty> FindPropertyByName(IHierarchyObject& object, const std::string& name) {
    const int count = object.GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<IProperty> property = object.GetProperty(i);
        if (property && property->GetName() == name)
            return property;
    }
    return nullptr;
}

} // namespace Orvex
