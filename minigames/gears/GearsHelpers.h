// What the mini-games of this folder share about their pieces: every object
// of a class in the whole hierarchy, kept as weak references, and "No
// Input" on a list of them.
#pragma once

#include "minigames/framework/MinigameHelpers.h"
#include "scene/hierarchy/IHierarchy.h"

#include <memory>
#include <vector>

namespace Orvex {

// The root of the object's hierarchy; empty when it belongs to none.
inline std::shared_ptr<IHierarchyObject> HierarchyRootOf(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy ? hierarchy->GetRoot() : nullptr;
}

// Every T of the object's whole hierarchy, in walk order.
template <class T>
std::vector<std::weak_ptr<T>> CollectHierarchyOfClass(const CHierarchyObject& object) {
    std::vector<std::shared_ptr<T>> found;
    CollectSubtreeOfClass(HierarchyRootOf(object), found);
    return std::vector<std::weak_ptr<T>>(found.begin(), found.end());
}

// "No Input" on every piece of the list that still lives.
template <class T>
void TakeInputFrom(const std::vector<std::weak_ptr<T>>& pieces) {
    for (const std::weak_ptr<T>& weak : pieces)
        if (std::shared_ptr<T> piece = weak.lock())
            piece->SetNoInput(true);
}

} // namespace Orvex
