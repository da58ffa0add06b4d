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

// The interface I of the object a reference resolved to, remembered for the
// last object: resolving the same live object again costs no cross-cast.
template <class I>
class InterfaceCache {
public:
    // The object as I, or empty when it is empty or does not offer I.
    std::shared_ptr<I> Cast(const std::shared_ptr<IHierarchyObject>& object) {
        if (!object)
            return nullptr;
        // A live object that is still the remembered one cannot have been
        // replaced at the same address.
        if (m_object.lock() != object) {
            m_interface = dynamic_cast<I*>(object.get());
            m_object = object;
        }
        return m_interface ? std::shared_ptr<I>(object, m_interface) : nullptr;
    }

private:
    std::weak_ptr<IHierarchyObject> m_object;
    I* m_interface = nullptr;
};

// Whether the object's class is the registered class of that name or
// derives from it; false for an empty object or an unknown class.
bool IsOfClassNamed(const IHierarchyObject* object, std::string_view className);

// Calls the object's script method of that name that takes and returns
// nothing; false when it has none.
bool CallPlainMethod(IHierarchyObject& object, const char* method);

// The object itself when it is of the class, else its nearest ancestor that
// is; empty when none is.
std::shared_ptr<IHierarchyObject> FindSelfOrAncestorOfClass(const std::shared_ptr<IHierarchyObject>& object,
                                                            std::string_view className);

} // namespace Orvex
