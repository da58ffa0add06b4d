/*
 * Changes a 2D object step by step: fades its alpha, turns it, or walks it along a queue of
 * segments. The owner feeds time in through Advance and asks IsFinished, while FinishNow jumps to
 * the end state. The fade and the walk count their own time; the turn has no clock and reads its
 * progress back from the target's rotation. The target is fetched anew on every call and may be
 * gone by then.
 */
#include "minigames/framework/DelayedActions.h"

#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>
#include <cfloat>

namespace Orvex {

namespace DelayedActionsFile {
namespace {

constexpr float kDegreesPerRadian = 57.29577951308232f;
// The time a turn of time 0 takes.
constexpr float kZeroTurnTime = 0.01f;

vec2 Difference(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 Sum(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }

} // namespace
} // namespace DelayedActionsFile

namespace DAF = DelayedActionsFile;

CForwarder::~CForwarder() = default;

CPath::~CPath() = default;

// --- fade ----------------------------------------------------------------------------------------

CSimpleFader::CSimpleFader(const std::shared_ptr<CHierarchyObject2D>& target, int32_t direction, float duration)
    : CForwarder(target), m_direction(direction), m_duration(duration) {}

void CSimpleFader::Advance(float step) {
    m_elapsed += step;
    // A duration of 0 or less counts as complete at once, which also avoids the division. Half a
    // second into a 2 s fade t is 0.25, so alpha is 0.25 for a nonzero direction and 0.75 for
    // direction 0.
    const float t = m_duration > 0.0f ? std::min(m_elapsed / m_duration, 1.0f) : 1.0f;
    const float alpha = m_direction != 0 ? t : 1.0f - t;
    std::shared_ptr<CHierarchyObject2D> target = GetTarget();
    if (!target)
        return;
    color colour = target->GetColor();
    colour.a = alpha;
    target->SetColor(colour);
    if (m_direction == 0 && alpha <= 0.0f)
        if (std::shared_ptr<CWidget> widget = std::dynamic_pointer_cast<CWidget>(target))
            widget->Hide();
}

bool CSimpleFader::IsFinished() { return !GetTarget() || m_elapsed >= m_duration; }

// Equal elapsed time and duration make t exactly 1 whatever the real duration was, so the empty
// step applies the end alpha and IsFinished holds afterwards.
void CSimpleFader::FinishNow() {
    m_elapsed = 1.0f;
    m_duration = 1.0f;
    Advance(0.0f);
}

// --- turn ----------------------------------------------------------------------------------------

CRotator::CRotator(const std::shared_ptr<CHierarchyObject2D>& target, float changeDegrees, float time)
    : CForwarder(target) {
    // The goal is fixed here, not when the turn begins. From 30 degrees, a change of -90 in 2 s
    // gives a goal of -60 and a speed of -45 degrees per second.
    m_finalAngle = (target ? CurrentDegrees(*target) : 0.0f) + changeDegrees;
    m_speed = changeDegrees / (time == 0.0f ? DAF::kZeroTurnTime : time);
}

float CRotator::CurrentDegrees(CHierarchyObject2D& target) const {
    return target.GetWorldRotation() * DAF::kDegreesPerRadian;
}

bool CRotator::IsFinished() {
    std::shared_ptr<CHierarchyObject2D> target = GetTarget();
    if (!target)
        return true;
    const float current = CurrentDegrees(*target);
    // The sign of the speed tells from which side the goal is reached; a speed of 0 meets one of
    // the two tests, so a turn by nothing is finished at once.
    return (m_speed >= 0.0f && current >= m_finalAngle) || (m_speed <= 0.0f && current <= m_finalAngle);
}

void CRotator::Advance(float step) {
    if (IsFinished())
        return;
    std::shared_ptr<CHierarchyObject2D> target = GetTarget();
    target->SetWorldRotation((CurrentDegrees(*target) + m_speed * step) / DAF::kDegreesPerRadian);
    // A step can overshoot the goal, so the exact final angle is set as soon as it is reached or
    // passed.
    if (IsFinished())
        FinishNow();
}

void CRotator::FinishNow() {
    if (std::shared_ptr<CHierarchyObject2D> target = GetTarget()) {
        target->SetWorldRotation(m_finalAngle / DAF::kDegreesPerRadian);
        DetachTarget();
    }
}

// --- paths ---------------------------------------------------------------------------------------

CLinePath::CLinePath(float time, const vec2& displacement) {
    m_length = displacement.Length();
    // A segment that does not move keeps the velocity (0, 0): scaling the
    // zero direction by 0 / time would make it NaN for a time of 0.
    if (m_length == 0.0f)
        return;
    // A displacement of (30, 40) in 2 s has length 50, direction (0.6, 0.8) and speed 25, hence
    // velocity (15, 20).
    const vec2 direction{displacement.x / m_length, displacement.y / m_length};
    const float speed = m_length / time;
    m_velocity = vec2{direction.x * speed, direction.y * speed};
}

vec2 CLinePath::GetOffset(float time) const { return vec2{m_velocity.x * time, m_velocity.y * time}; }

float CLinePath::GetDuration() const {
    if (m_velocity == vec2{})
        return 0.0f;
    return m_length / m_velocity.Length();
}

void CPathWalker::AddSegment(const CLinePath& segment) {
    if (segment.GetDuration() != 0.0f)
        m_segments.push_back(std::make_shared<CLinePath>(segment));
}

void CPathWalker::Advance(float step) {
    // One step may span several segments: with durations 0.5 and 1, a step of 0.7 finishes the
    // first and spends the remaining 0.2 on the second.
    while (step > 0.0f && !m_segments.empty()) {
        const std::shared_ptr<CPath> first = m_segments.front();
        const float duration = first->GetDuration();
        const float part = std::min(step, duration - m_travelled);
        if (std::shared_ptr<CHierarchyObject2D> target = GetTarget()) {
            const vec2 from = first->GetOffset(std::min(m_travelled, duration));
            const vec2 to = first->GetOffset(std::min(m_travelled + part, duration));
            // Moving by a difference, not to a fixed place, keeps any movement the target gets
            // from elsewhere.
            target->MoveBy(DAF::Difference(to, from));
        }
        m_travelled += part;
        if (duration <= m_travelled) {
            m_segments.pop_front();
            m_travelled = 0.0f;
        }
        step -= part;
    }
}

// Subtracting a segment's short duration from so large a step is lost in rounding, so the loop
// runs until the queue is empty.
void CPathWalker::FinishNow() { Advance(FLT_MAX); }

vec2 CPathWalker::RemainingDisplacement() const {
    vec2 rest;
    bool first = true;
    for (const std::shared_ptr<CPath>& segment : m_segments) {
        const float duration = segment->GetDuration();
        // Only the front segment can be partly walked; the later ones count in full.
        const float from = first ? std::min(m_travelled, duration) : 0.0f;
        rest = DAF::Sum(rest, DAF::Difference(segment->GetOffset(duration), segment->GetOffset(from)));
        first = false;
    }
    return rest;
}

vec2 CPathWalker::GetDestination() const {
    std::shared_ptr<CHierarchyObject2D> target = GetTarget();
    return target ? DAF::Sum(target->GetWorldPosition(), RemainingDisplacement()) : vec2{};
}

vec2 CPathWalker::GetLocalDestination() const {
    std::shared_ptr<CHierarchyObject2D> target = GetTarget();
    return target ? DAF::Sum(target->GetPosition(), RemainingDisplacement()) : vec2{};
}

} // namespace Orvex
