// CBaseMinigameElement: the plain logic of a mini-game piece beside the
// scene object that shows it (its owner, a CMinigameObject held weakly). It
// reads and sets the owner's place and size and switches the piece's over
// cursor and input for the player; every operation does nothing (or answers
// the neutral value) once the owner is gone. Not reflected: mini-games hold
// their elements through shared pointers.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CMinigameObject;

class CBaseMinigameElement {
public:
    explicit CBaseMinigameElement(const std::shared_ptr<CMinigameObject>& owner) : m_owner(owner) {}
    virtual ~CBaseMinigameElement() = default;

    virtual std::shared_ptr<CMinigameObject> GetOwner() const { return m_owner.lock(); }
    // The owner's world position ((0, 0) without one).
    virtual vec2 GetPosition() const;
    // Moves the owner to the world point.
    virtual void SetPosition(const vec2& point);
    virtual float GetWidth() const;
    virtual float GetHeight() const;
    virtual bool IsOwnerGone() const { return m_owner.expired(); }
    // Each element class answers its own question; false here.
    virtual bool IsCorrect() const { return false; }
    // Hover on, then input on.
    virtual void Activate();
    // Hover off, then input off.
    virtual void Deactivate();
    // The over cursor of an active element: "Default" (0) here.
    virtual int32_t GetHoverCursorType() const { return 0; }

    // The owner's over cursor: the element's type, or 0.
    void SetHoverEnabled(bool on);
    // The owner's "No Input": the opposite of the switch.
    void SetInputEnabled(bool on);

private:
    std::weak_ptr<CMinigameObject> m_owner;
};

} // namespace Orvex
