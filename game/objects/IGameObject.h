// What code below and beside the game objects asks of a game object: its
// activation, glimmering and the hint system's direct tests and probe runs.
// CGameObject implements it; callers reach it by cross-casting a scene
// object.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject;

class IGameObject {
public:
    virtual ~IGameObject() = default;

    // Brings the object into play; the base takes input again.
    virtual void Activate() = 0;
    // Takes the object out of play; the base ignores the pointer.
    virtual void Deactivate() = 0;
    // Activate for true, Deactivate for false.
    virtual void SetShown(bool shown) { shown ? Activate() : Deactivate(); }

    // Whether the glimmering cue may play on the object.
    virtual bool CanGlimmer() { return false; }
    // Allows (true) or forbids (false) the glimmering cue: clears or sets
    // the object's "No glimmering".
    virtual void SetGlimmering(bool glimmering) {}
    // Direct tests: whether the held item, or a click, does something now.
    virtual bool CanUseSelectedItem() { return false; }
    virtual bool CanClick() { return false; }
    // The item and click reactions in probe mode: the same event lists as
    // for real, no other side effect.
    virtual void ProbeUseSelectedItem() {}
    // False when the item probe can find nothing whichever item is held
    // (the object has no item reactions at all), so a search may leave the
    // probe out.
    virtual bool MayReactToItems() { return true; }
    virtual void ProbeClick() {}
    // Applies the item to the object, or clicks it when the item is empty.
    virtual void Use(const std::shared_ptr<CHierarchyObject>& item) {}
};

} // namespace Orvex
