// What code below the game objects asks of them: a logic object's
// readiness, the active override of zoom contents and the item-drop
// reaction, and an active element's current state and click type.
// CLogicObject and CActiveElement implement these; callers reach them by
// cross-casting a scene object.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject;

class ILogicObject {
public:
    virtual ~ILogicObject() = default;

    // Whether the player can interact with the object now.
    virtual bool IsReady() = 0;
    // Whether the object lies in the close-up that is open now (and shown).
    virtual bool IsCurrentOfOwner() { return false; }
    // While the override is on, a zoom content reports itself visible,
    // enabled and accepting input, even when its close-up is not open.
    virtual bool GetActiveOverride() const = 0;
    virtual void SetActiveOverride(bool on) = 0;
    // The reaction to an item dropped on the object (the inventory's
    // use-item-on-object path); nothing by default.
    virtual void UseOnObject(std::shared_ptr<CHierarchyObject> item) {}
};

class IActiveElement {
public:
    virtual ~IActiveElement() = default;

    // The current state's name ("Default" for a new element).
    virtual const std::string& GetCurrentState() const = 0;
    // "Cursor type" becomes the text (what a click fires: "Close Up",
    // "Speech", anything else the use events); a ready element shows the
    // cursor of the new type at once while the pointer is over it.
    virtual void SetCursorType(const std::string& type) = 0;
};

} // namespace Orvex
