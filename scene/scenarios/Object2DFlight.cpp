/*
 * Moves a 2D object between two points over time. Init turns the value and mode into a duration
 * through the virtual GetDuration and arms the flight; each Update then turns the elapsed time
 * into a fraction t, asks the virtual GetPosition for the point and places the object there. At t
 * = 1 Finish takes over. The sine flight overrides just those two virtuals, so timing, placing and
 * finishing are shared.
 */
#include "scene/scenarios/Object2DFlight.h"

#include "scene/hierarchy/HierarchyObject2D.h"

#include <cmath>

namespace Orvex {

namespace Object2DFlightFile {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kSqrt2 = 1.41421356f;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

} // namespace
} // namespace Object2DFlightFile

// --- straight flight -----------------------------------------------------------------------------

bool CObject2DFlight::GetPosition(float t, vec2& position) const {
    position = vec2{m_start.x + t * (m_end.x - m_start.x), m_start.y + t * (m_end.y - m_start.y)};
    return true;
}

float CObject2DFlight::GetDistance() const {
    return Object2DFlightFile::Length(m_end.x - m_start.x, m_end.y - m_start.y);
}

bool CObject2DFlight::GetDuration(float& duration) const { return DurationOverPath(GetDistance(), duration); }

// Leaves duration untouched when it answers false. With MODE_SPEED a path of 300 at speed 150
// gives 2; the test for a positive speed comes before the division, so a speed of 0 is refused.
bool CObject2DFlight::DurationOverPath(float pathLength, float& duration) const {
    if (m_mode == MODE_DURATION) {
        duration = m_value;
        return true;
    }
    if (m_mode == MODE_SPEED && m_value > 0.0f) {
        duration = pathLength / m_value;
        return true;
    }
    return false;
}

bool CObject2DFlight::Init(const std::shared_ptr<CHierarchyObject2D>& object, const vec2& start, const vec2& end,
                           float value, bool world, int32_t mode) {
    m_object = object;
    m_start = start;
    m_end = end;
    m_value = value;
    m_world = world;
    m_mode = mode;
    m_duration = 0.0f;
    m_elapsed = 0.0f;
    float duration = 0.0f;
    // The negated comparison also refuses a NaN duration, which a plain test for <= 0 would let
    // through.
    if (!GetDuration(duration) || !(duration > 0.0f)) {
        // A flight re-armed with values that give no time must not keep
        // running with the duration 0 (its position would divide by it).
        m_running = false;
        return false;
    }
    m_duration = duration;
    m_running = true;
    return true;
}

void CObject2DFlight::Update(float timeStep) {
    // The locked pointer keeps the object alive until the update is over, even if its callback
    // drops other references.
    std::shared_ptr<CHierarchyObject2D> object = m_object.lock();
    if (!m_running || !object)
        return;
    m_elapsed += timeStep;
    const float t = m_elapsed / m_duration;
    if (t >= 1.0f) {
        Finish();
        return;
    }
    vec2 point;
    GetPosition(t, point);
    Place(*object, point);
}

void CObject2DFlight::Finish() {
    if (!m_running)
        return;
    // Cleared before the callback: a Finish called from OnFlightFinished returns at once, and an
    // Init called from there leaves the flight running.
    m_running = false;
    if (std::shared_ptr<CHierarchyObject2D> object = m_object.lock()) {
        // Uses the stored end point rather than GetPosition(1), where rounding, or the sine term,
        // could leave a small offset.
        Place(*object, m_end);
        object->OnFlightFinished();
    }
}

void CObject2DFlight::Place(CHierarchyObject2D& object, const vec2& point) const {
    if (m_world)
        object.SetWorldPosition(point);
    else
        object.SetPosition(point);
}

// --- sine flight -------------------------------------------------------------------------------------

bool CObject2DSinFlight::GetPosition(float t, vec2& position) const {
    const vec2& start = GetStart();
    const vec2& end = GetEnd();
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float swing = m_amplitude * std::sin(static_cast<float>(m_repetitions) * Object2DFlightFile::kPi * t);
    // The normal is as long as the chord. When start and end coincide it becomes zero, so there is
    // no swing and no division by 0. From (0, 0) to (100, 0) with amplitude 20 and one repetition
    // the normal is (0, -1), and t = 0.5 gives (50, -20).
    const float length = Object2DFlightFile::Length(dy, -dx);
    const float nx = length > 0.0f ? dy / length : 0.0f;
    const float ny = length > 0.0f ? -dx / length : 0.0f;
    position = vec2{start.x + t * dx + swing * nx, start.y + t * dy + swing * ny};
    return true;
}

bool CObject2DSinFlight::GetDuration(float& duration) const {
    // Matters only in MODE_SPEED, as MODE_DURATION ignores the path. A chord of 100 with amplitude
    // 10 and 2 repetitions counts as about 128.3.
    const float swing = Object2DFlightFile::kSqrt2 * std::fabs(m_amplitude) * static_cast<float>(m_repetitions);
    return DurationOverPath(GetDistance() + swing, duration);
}

} // namespace Orvex
