// What code below the game objects asks of a game object: its activation.
// CGameObject implements it; callers reach it by cross-casting a scene
// object.
#pragma once

#include <memory>

namespace Orvex {

class IHierarchyObject;

class IGameObject {
public:
    virtual ~IGameObject() = default;

    // Brings the object into play; the base takes input again.
    virtual void Activate() = 0;
    // Takes the object out of play; the base ignores the pointer.
    virtual void Deactivate() = 0;
    // Uses the item on the object, or clicks the object without an item.
    virtual void Use(const std::shared_ptr<IHierarchyObject>& item) {}
};

} // namespace Orvex
