// CObject2DFlight: a straight, linear flight of a 2D object from a start
// point to an end point, the object's running motion.
//
// Start computes the duration (mode 0: the value is the duration in
// seconds; mode 1: the value is a speed in units per second, divided into
// the distance) and succeeds only with a positive duration. Update moves the
// target to start + (end - start) x elapsed / duration, through
// SetWorldPosition with the world flag, else SetPosition; when the elapsed
// time reaches the duration the flight finishes: the target goes to the end
// point and its OnFlightFinished runs.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace Orvex {

class CObject2DFlight {
public:
    enum EMode : int32_t { MODE_DURATION = 0, MODE_SPEED = 1 };

    virtual ~CObject2DFlight() = default;

    bool Start(const std::shared_ptr<CHierarchyObject2D>& target, const vec2& start, const vec2& end, float value,
               bool world, int32_t mode) {
        m_target = target;
        m_running = false;
        m_start = start;
        m_end = end;
        m_value = value;
        m_world = world;
        m_mode = mode;
        m_elapsed = 0.0f;
        m_duration = 0.0f;
        if (mode == MODE_DURATION) {
            m_duration = value;
        } else if (mode == MODE_SPEED) {
            if (!(value > 0.0f))
                return false;
            const float dx = end.x - start.x;
            const float dy = end.y - start.y;
            m_duration = std::sqrt(dx * dx + dy * dy) / value;
        } else {
            return false;
        }
        if (!(m_duration > 0.0f))
            return false;
        m_running = true;
        return true;
    }

    void Update(float timeStep) {
        std::shared_ptr<CHierarchyObject2D> target = m_target.lock();
        if (!m_running || !target)
            return;
        m_elapsed += timeStep;
        const float t = m_elapsed / m_duration;
        if (t >= 1.0f) {
            Finish();
            return;
        }
        Place(*target, vec2{m_start.x + (m_end.x - m_start.x) * t, m_start.y + (m_end.y - m_start.y) * t});
    }

    void Finish() {
        m_running = false;
        if (std::shared_ptr<CHierarchyObject2D> target = m_target.lock()) {
            Place(*target, m_end);
            target->OnFlightFinished();
        }
    }

    bool IsRunning() const { return m_running; }
    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }
    std::shared_ptr<CHierarchyObject2D> GetTarget() const { return m_target.lock(); }

private:
    void Place(CHierarchyObject2D& target, const vec2& point) const {
        if (m_world)
            target.SetWorldPosition(point);
        else
            target.SetPosition(point);
    }

    std::weak_ptr<CHierarchyObject2D> m_target;
    bool m_running = false;
    vec2 m_start;
    vec2 m_end;
    float m_value = 0.0f;
    bool m_world = false;
    int32_t m_mode = MODE_DURATION;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
};

} // namespace Orvex
