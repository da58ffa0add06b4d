// Flights: the running motion of a 2D object from a start point to an end
// point.
//
// CObject2DFlight flies along the straight line; CObject2DSinFlight adds a
// sideways sine swing. The object holds its running flight (StartFlight)
// and advances it from its own update; the flight holds the object only
// weakly, so a destroyed object leaves a flight that does nothing.
//
// Kinds: MODE_DURATION takes the value as the duration in seconds;
// MODE_SPEED takes it as a speed in pixels per second, divided into the
// path length. Init arms the flight only when that gives a positive
// duration. Motion is linear in time; the object is placed only in updates,
// through SetWorldPosition when the points are world positions, else
// SetPosition. The update that carries the elapsed time to the duration
// puts the object exactly on the end point and calls its OnFlightFinished.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CHierarchyObject2D;

class CObject2DFlight {
public:
    enum EMode : int32_t { MODE_DURATION = 0, MODE_SPEED = 1 };

    virtual ~CObject2DFlight() = default;
    // The path point at t (0 start, 1 end); always true.
    virtual bool GetPosition(float t, vec2& position) const;
    // The flight's duration from its points, value and kind; false when the
    // kind gives none (speed not positive, unknown kind).
    virtual bool GetDuration(float& duration) const;

    // Stores the flight, computes its duration and arms it when positive.
    // A flight that is not armed stays still (and is no longer running).
    bool Init(const std::shared_ptr<CHierarchyObject2D>& object, const vec2& start, const vec2& end, float value,
              bool world, int32_t mode);
    // Advances a running flight whose object still exists.
    void Update(float timeStep);
    // Ends a running flight: the object goes to the end point and hears
    // OnFlightFinished. Nothing for a flight that is not running.
    void Finish();

    bool IsRunning() const { return m_running; }
    // The duration Init computed (0 before).
    float GetComputedDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }
    std::shared_ptr<CHierarchyObject2D> GetObject() const { return m_object.lock(); }
    const vec2& GetStart() const { return m_start; }
    const vec2& GetEnd() const { return m_end; }

protected:
    // |end - start|.
    float GetDistance() const;
    // By the kind: the value itself, or the path length over the speed.
    bool DurationOverPath(float pathLength, float& duration) const;

private:
    void Place(CHierarchyObject2D& object, const vec2& point) const;

    std::weak_ptr<CHierarchyObject2D> m_object;
    bool m_running = false;
    vec2 m_start;
    vec2 m_end;
    float m_value = 0.0f;
    bool m_world = false;
    int32_t m_mode = MODE_DURATION;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
};

// The straight flight with a swing of amplitude x sin(repetitions x pi x t)
// along the path's normal (d.y, -d.x): 0 at both ends; repetitions counts
// half waves. A negative amplitude swings to the other side. At a speed the
// path length is estimated as the chord plus sqrt(2) x |amplitude| x
// repetitions.
class CObject2DSinFlight : public CObject2DFlight {
public:
    CObject2DSinFlight() = default;
    CObject2DSinFlight(float amplitude, int32_t repetitions) : m_amplitude(amplitude), m_repetitions(repetitions) {}

    bool GetPosition(float t, vec2& position) const override;
    bool GetDuration(float& duration) const override;

    float GetAmplitude() const { return m_amplitude; }
    int32_t GetRepetitions() const { return m_repetitions; }

private:
    float m_amplitude = 0.0f;
    int32_t m_repetitions = 0;
};

} // namespace Orvex
