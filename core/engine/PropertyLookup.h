// Finding an object's property by its name alone, for code that knows a
// property's name but not the group its class declares it in.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class IHierarchyObject;
class IProperty;

// The first property of that name, whatever its group; empty when none.
std::shared_ptr<IProperty> FindPropertyByName(IHierarchyObject& object, const std::string& name);

} // namespace Orvex
