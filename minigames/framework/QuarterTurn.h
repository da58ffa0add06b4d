// What the boards of pieces turned a quarter at a time by clicks share:
// the openings a piece shows from its authored side flags and its number of
// quarter turns, the eased quarter turn itself, the finish that follows a
// solved board after a delay, and the snap of a value lying just short of a
// whole number.
#pragma once

#include <cstdint>

namespace Orvex {

class CHierarchyObject2D;

// A value less than 0.001 short of the next whole number away from zero
// becomes that number (2.9996 gives 3, -2.9996 gives -3); any other value,
// a value just past a whole number among them, is returned as it is.
float SnapNearInteger(float x);

enum EPieceSide : int32_t { kSideUp = 0, kSideDown = 1, kSideLeft = 2, kSideRight = 3 };

// The sides a piece is open to in its authored orientation.
struct SPieceOpenings {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};

// Whether the piece, turned clockwise by state quarter turns (0 to 3), is
// open to the side; a state outside 0 to 3 opens no side.
bool IsOpenToward(const SPieceOpenings& authored, int32_t state, EPieceSide side);

// A piece's quarter turn: from the current rotation towards
// state x a quarter + the initial rotation, eased at both ends
// (Catmull-Rom over the turn's time). Idle until started.
class CQuarterTurn {
public:
    static constexpr float kQuarter = 1.5707964f;
    static constexpr float kFull = 6.2831855f;

    // One quarter turn forward: the state steps on (4 wraps to 0, a state
    // outside 0 to 3 becomes 0) and the
    // target lies a full turn further when it would lie behind the start.
    void Start(float rotation, int32_t& state, float initial);
    // Towards the state given (no full turn added: the piece may turn
    // backwards).
    void StartTo(float rotation, int32_t& state, int32_t target, float initial);
    // The turn advanced by dt over a turn of the duration; the rotation to
    // show goes to rotation. True when the turn ended now: the rotation is
    // then the target, less a full turn when it reached one.
    bool Advance(float dt, float duration, float& rotation);
    // A running turn ended at once on its target as it stands (no full turn
    // taken off); true when one was running.
    bool FinishNow(float& rotation);
    bool IsTurning() const { return m_time >= 0.0f; }
    float Target() const { return m_target; }

    // The same on a piece's "Rotation": started from it, advanced or
    // finished into it; true when the turn ended now.
    void Start(const CHierarchyObject2D& piece, int32_t& state, float initial);
    void StartTo(const CHierarchyObject2D& piece, int32_t& state, int32_t target, float initial);
    bool Advance(CHierarchyObject2D& piece, float dt, float duration);
    bool FinishNow(CHierarchyObject2D& piece);

private:
    float m_time = -1.0f;
    float m_start = 0.0f;
    float m_target = 0.0f;
};

// The finish a solved board announces and runs after a delay: pending from
// Arm until the delay has passed (Advance answers true once) or it is taken
// at once (TakeNow).
class CDelayedFinish {
public:
    void Arm() {
        m_pending = true;
        m_timer = 0.0f;
    }
    bool IsPending() const { return m_pending; }
    // True once the pending finish has waited more than the delay; it is
    // then no longer pending.
    bool Advance(float dt, float delay);
    // True when a finish was pending; it is no longer.
    bool TakeNow();

private:
    bool m_pending = false;
    float m_timer = 0.0f;
};

} // namespace Orvex
