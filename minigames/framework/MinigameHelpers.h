// Look-ups every mini-game folder shares: a scene object as a mini-game
// piece, and the nearest ancestor of a class (a piece's mini-game), also
// through a weak cache a piece keeps (TAncestorCache).
#pragma once

#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/IHierarchy.h"

#include <memory>
#include <vector>

namespace Orvex {

class CMinigameObject;

// The object as a mini-game piece; empty when it is none.
std::shared_ptr<CMinigameObject> CastToMinigameObject(const std::shared_ptr<IHierarchyObject>& object);

// The nearest ancestor of the object, starting at its parent, that is a T;
// empty when there is none.
template <class T>
std::shared_ptr<T> FindAncestorOfClass(const IHierarchyObject& object) {
    for (std::shared_ptr<IHierarchyObject> up = object.GetParent(); up; up = up->GetParent())
        if (std::shared_ptr<T> found = SceneCast<T>(up))
            return found;
    return nullptr;
}

// The weak cache of a piece's owner: the nearest ancestor that is a T, found
// by FindAncestorOfClass the first time and kept as a weak reference. The
// cached owner serves while it lives and is attached to a hierarchy; once it
// is gone (deleted, or taken out of its hierarchy) the next Get looks the
// owner up again. A piece moved under another owner calls Reset. The cache
// never keeps its owner alive.
template <class T>
class TAncestorCache {
public:
    std::shared_ptr<T> Get(const IHierarchyObject& piece) {
        if (std::shared_ptr<T> owner = m_owner.lock(); owner && owner->IsAttached())
            return owner;
        std::shared_ptr<T> owner = FindAncestorOfClass<T>(piece);
        m_owner = owner;
        return owner;
    }
    // The owner as cached, without a look-up; empty once it is gone.
    std::shared_ptr<T> Peek() const { return m_owner.lock(); }
    void Reset() { m_owner.reset(); }

private:
    std::weak_ptr<T> m_owner;
};

// Appends the root and every descendant that is a T, pre-order (each object
// before its children, children in order).
template <class T>
void CollectSubtreeOfClass(const std::shared_ptr<IHierarchyObject>& root, std::vector<std::shared_ptr<T>>& found) {
    if (!root)
        return;
    if (std::shared_ptr<T> object = SceneCast<T>(root))
        found.push_back(object);
    for (int i = 0; i < root->GetChildCount(); ++i)
        CollectSubtreeOfClass<T>(root->GetChild(i), found);
}

// The one object of class T in the object's hierarchy (the root and all its
// descendants); empty when the hierarchy holds none or several, or the
// object belongs to none.
template <class T>
std::shared_ptr<T> FindSingleInHierarchy(const IHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    std::vector<std::shared_ptr<T>> found;
    if (hierarchy)
        CollectSubtreeOfClass<T>(hierarchy->GetRoot(), found);
    return found.size() == 1 ? found.front() : nullptr;
}

} // namespace Orvex
