// What code below the particle system asks of a particle effect: play it,
// stop it, stop only its emitters so that the live particles run out or
// let them emit again; whether it removes itself from its hierarchy once it
// stops; and the GenMap that replaces the effect's own for this object.
// CParticleEffect2D implements it; callers reach it by cross-casting the
// scene object.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <string>

namespace Orvex {

class IParticleEffect2D {
public:
    virtual ~IParticleEffect2D() = default;

    // Plays the effect from its start; nothing while it plays.
    virtual void Play() = 0;
    // Lets emitters stopped by StopEmitters emit again, then plays.
    virtual void ResumeEmitters() = 0;
    // When the effect plays: stops it and drops its particles.
    virtual void Stop() = 0;
    // No new particles; the live ones run out.
    virtual void StopEmitters() = 0;
    // The "Playing" bit.
    virtual bool IsPlaying() const = 0;
    // Playing with its emitters not stopped.
    virtual bool IsEmitting() const = 0;
    virtual bool AreEmittersStopped() const = 0;
    // When set, stopping the effect removes it from its hierarchy.
    virtual void SetAutoDelete(bool on) = 0;
    virtual bool IsAutoDelete() const = 0;
    // A GenMap for this object only; an empty name restores the effect's.
    virtual void SetGenMapSize(const vec2& size) = 0;
    virtual void SetGenMapName(const std::string& name) = 0;
};

} // namespace Orvex
