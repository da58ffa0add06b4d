// The timed actions a mini-game owns and advances in its own update: fade a
// piece in or out (CSimpleFader), turn it by an angle in degrees (CRotator),
// move it along straight segments (CPathWalker over CPath / CLinePath).
//
// Each action may wait a start delay (the mini-game counts it down), says
// when it is finished and can be brought to its end state at once. Actions
// hold their piece weakly: a destroyed piece ends fades and turns, and a
// walker whose piece is gone keeps consuming its segments without moving
// anything.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace Orvex {

class CHierarchyObject2D;

class CForwarder {
public:
    explicit CForwarder(const std::shared_ptr<CHierarchyObject2D>& target) : m_target(target) {}
    virtual ~CForwarder();
    CForwarder(const CForwarder&) = delete;
    CForwarder& operator=(const CForwarder&) = delete;

    // Brings the action to its end state at once.
    virtual void FinishNow() = 0;
    virtual bool IsFinished() = 0;
    // Drops the target reference.
    virtual void DetachTarget() { m_target.reset(); }
    // Moves the action on by a step in seconds.
    virtual void Advance(float step) = 0;

    // Seconds to wait before the first advance.
    float GetDelay() const { return m_delay; }
    void SetDelay(float seconds) { m_delay = seconds; }
    std::shared_ptr<CHierarchyObject2D> GetTarget() const { return m_target.lock(); }

private:
    float m_delay = 0.0f;
    std::weak_ptr<CHierarchyObject2D> m_target;
};

// Fades the target's alpha in (direction non-zero) or out over the
// duration, keeping its red, green and blue; a fade-out that reaches alpha 0
// hides a widget. A duration of 0 or less jumps to the final alpha.
class CSimpleFader : public CForwarder {
public:
    CSimpleFader(const std::shared_ptr<CHierarchyObject2D>& target, int32_t direction, float duration);

    void FinishNow() override;
    // The target is gone, or the whole duration has passed.
    bool IsFinished() override;
    void Advance(float step) override;

private:
    int32_t m_direction;
    float m_elapsed = 0.0f;
    float m_duration;
};

// Turns the target's world rotation by a change in degrees over a time
// (0.01 s for a time of exactly 0); the last step lands exactly on the
// final angle and lets the target go.
class CRotator : public CForwarder {
public:
    CRotator(const std::shared_ptr<CHierarchyObject2D>& target, float changeDegrees, float time);

    void FinishNow() override;
    // The target is gone, or its rotation has reached the final angle in
    // the direction of the turn (a speed of 0 finishes at once).
    bool IsFinished() override;
    void Advance(float step) override;

    float GetFinalAngle() const { return m_finalAngle; }
    float GetSpeed() const { return m_speed; }

private:
    float CurrentDegrees(CHierarchyObject2D& target) const;

    float m_finalAngle = 0.0f;
    float m_speed = 0.0f;
};

// One segment of a path: where it stands at a time, relative to its start.
class CPath {
public:
    virtual ~CPath();
    virtual vec2 GetOffset(float time) const = 0;
    virtual float GetDuration() const = 0;
};

// A straight segment crossing a displacement at constant speed in a time.
class CLinePath : public CPath {
public:
    CLinePath(float time, const vec2& displacement);

    // velocity * time.
    vec2 GetOffset(float time) const override;
    // length / speed; 0 for a segment that does not move.
    float GetDuration() const override;

    const vec2& GetVelocity() const { return m_velocity; }
    float GetLength() const { return m_length; }

private:
    vec2 m_velocity;
    float m_length = 0.0f;
};

// Walks the target along its segments one after the other, each a relative
// move in the target's parent coordinates.
class CPathWalker : public CForwarder {
public:
    explicit CPathWalker(const std::shared_ptr<CHierarchyObject2D>& target) : CForwarder(target) {}

    // Appends a copy of the segment; a segment of duration 0 is dropped.
    void AddSegment(const CLinePath& segment);
    // Walks every remaining segment to its end.
    void FinishNow() override;
    // No segment remains.
    bool IsFinished() override { return m_segments.empty(); }
    void Advance(float step) override;

    // Where the walk ends: the target's world position (or its position,
    // for the local form) plus what remains of every segment; (0, 0)
    // without a target.
    vec2 GetDestination() const;
    vec2 GetLocalDestination() const;
    size_t GetSegmentCount() const { return m_segments.size(); }
    float GetTravelled() const { return m_travelled; }

private:
    vec2 RemainingDisplacement() const;

    std::deque<std::shared_ptr<CPath>> m_segments;
    float m_travelled = 0.0f;
};

} // namespace Orvex
