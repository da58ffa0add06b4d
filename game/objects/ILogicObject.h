// What code below the game objects asks of them: a logic object's
// readiness and the active override of zoom contents, and an active
// element's current state. CLogicObject and CActiveElement implement these;
// callers reach them by cross-casting a scene object.
#pragma once

#include <string>

namespace Orvex {

class ILogicObject {
public:
    virtual ~ILogicObject() = default;

    // Whether the player can interact with the object now.
    virtual bool IsReady() = 0;
    // While the override is on, a zoom content reports itself visible,
    // enabled and accepting input, even when its close-up is not open.
    virtual bool GetActiveOverride() const = 0;
    virtual void SetActiveOverride(bool on) = 0;
};

class IActiveElement {
public:
    virtual ~IActiveElement() = default;

    // The current state's name ("Default" for a new element).
    virtual const std::string& GetCurrentState() const = 0;
};

} // namespace Orvex
