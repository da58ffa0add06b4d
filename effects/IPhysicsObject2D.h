// What code below the physics layer asks of a physics object: a push for
// the next step of its body, or a force that keeps acting. The physics
// object implements it; callers reach it by cross-casting a scene object.
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

class IPhysicsObject2D {
public:
    virtual ~IPhysicsObject2D() = default;

    // Adds the force to the body's forces of its next integration step and
    // wakes the body; nothing when the object has no body.
    virtual void ApplyForce(const vec2& force) = 0;
    // An impulse is a force for one step: the same as ApplyForce.
    virtual void ApplyImpulse(const vec2& impulse) { ApplyForce(impulse); }
    // Adds a force that acts in every step of the body and wakes the body;
    // nothing when the object has no body.
    virtual void AddConstantForce(const vec2& force) = 0;
};

} // namespace Orvex
