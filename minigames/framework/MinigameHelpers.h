// Look-ups every mini-game folder shares: a scene object as a mini-game
// piece, and the nearest ancestor of a class (a piece's mini-game).
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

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

} // namespace Orvex
