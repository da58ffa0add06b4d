// How actions and conditions reach the objects they name.
//
// A reference field of an action or condition stores the target's
// identifier; resolving it answers the live object or nothing. The classes
// of the game layers above this one (items, inventories, active elements,
// game and logic objects, zoom contents) are reached through their
// interfaces (ILogicObject.h, IInventory.h) and tested by class name through
// the type system.
#pragma once

#include "core/rtti/Reference.h"

#include <memory>
#include <string_view>

namespace Orvex {

class IHierarchyObject;

// The live object the reference names (any class), or empty.
std::shared_ptr<IHierarchyObject> ResolveObject(const base_reference_ptr& reference);

// The resolved object as the interface I (cross-cast), or empty when the
// reference does not resolve or the object does not offer I.
template <class I>
std::shared_ptr<I> ResolveAs(const base_reference_ptr& reference) {
    return std::dynamic_pointer_cast<I>(ResolveObject(reference));
}

// Whether the object's class is the registered class of that name or
// derives from it; false for an empty object or an unknown class.
bool IsOfClassNamed(const IHierarchyObject* object, std::string_view className);

// The object itself when it is of the class, else its nearest ancestor that
// is; empty when none is.
std::shared_ptr<IHierarchyObject> FindSelfOrAncestorOfClass(const std::shared_ptr<IHierarchyObject>& object,
                                                           std::string_view className);

} // namespace Orvex
