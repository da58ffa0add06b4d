// What code below the particle system asks of a particle effect: play it,
// stop it, or stop only its emitters so that the live particles run out;
// and whether it removes itself from its hierarchy once it stops.
// CParticleEffect2D implements it; callers reach it by cross-casting the
// scene object.
#pragma once

namespace Orvex {

class IParticleEffect2D {
public:
    virtual ~IParticleEffect2D() = default;

    // Plays the effect; nothing while it plays.
    virtual void Play() = 0;
    // Lets emitters stopped by StopEmitters emit again, then plays.
    virtual void PlayWithEmitters() = 0;
    // When the effect plays: stops it and drops its particles.
    virtual void Stop() = 0;
    // No new particles; the live ones run out.
    virtual void StopEmitters() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool AreEmittersStopped() const = 0;
    // When set, stopping the effect removes it from its hierarchy.
    virtual void SetDeleteWhenStopped(bool on) = 0;
    virtual bool IsDeleteWhenStopped() const = 0;
};

} // namespace Orvex
