/*
 * Runs the timed quarter turn of a piece, tells which sides it shows as open, and times a delayed
 * finish. Start or StartTo records the angles and updates the caller's state at once; repeated
 * Advance calls then produce the rotation until one answers true. A negative time marks an idle
 * turn, and the overloads taking a piece only read and write its rotation around the plain ones.
 */
#include "minigames/framework/QuarterTurn.h"

#include "core/rtti/Geometry.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <cmath>

namespace Orvex {

float SnapNearInteger(float x) {
    if (x > 0.0f) {
        // For 2.9996 the gap to 3 is 0.0004, so 3 is returned; 2.5 is left alone.
        const double up = std::ceil(static_cast<double>(x));
        return static_cast<float>(up - x) < 0.001f ? static_cast<float>(up) : x;
    }
    const double down = std::floor(static_cast<double>(x));
    return static_cast<float>(down - x) > -0.001f ? static_cast<float>(down) : x;
}

// Looks up which authored side now faces the asked direction. After one clockwise turn the left
// side faces up, so kSideUp in state 1 answers authored.left. The table's rows must keep the order
// of the EPieceSide values.
bool IsOpenToward(const SPieceOpenings& authored, int32_t state, EPieceSide side) {
    // Rows: the current side; columns: the authored side it shows in states
    // 0 to 3 (a turn is clockwise).
    static const EPieceSide kShown[4][4] = {
        {kSideUp, kSideLeft, kSideDown, kSideRight},
        {kSideDown, kSideRight, kSideUp, kSideLeft},
        {kSideLeft, kSideDown, kSideRight, kSideUp},
        {kSideRight, kSideUp, kSideLeft, kSideDown},
    };
    // Must come before the lookup, as both values index the table.
    if (state < 0 || state > 3 || side < kSideUp || side > kSideRight)
        return false;
    switch (kShown[side][state]) {
    case kSideUp:
        return authored.up;
    case kSideDown:
        return authored.down;
    case kSideLeft:
        return authored.left;
    case kSideRight:
        return authored.right;
    }
    return false;
}

void CQuarterTurn::Start(float rotation, int32_t& state, float initial) {
    m_time = 0.0f;
    m_start = rotation;
    // A state outside 0 to 3 (a damaged save) starts again at 0.
    state = state >= 3 || state < 0 ? 0 : state + 1;
    m_target = static_cast<float>(state) * kQuarter + initial;
    // From state 3 at about 4.712 with initial 0, the target 0 becomes 6.283, so the piece turns
    // on forwards instead of three quarters back.
    if (m_start > m_target)
        m_target += kFull;
}

void CQuarterTurn::StartTo(float rotation, int32_t& state, int32_t target, float initial) {
    m_time = 0.0f;
    m_start = rotation;
    state = target;
    m_target = static_cast<float>(state) * kQuarter + initial;
}

bool CQuarterTurn::Advance(float dt, float duration, float& rotation) {
    if (m_time < 0.0f)
        return false;
    m_time += dt;
    // A duration of zero ends the turn here, before the divisions by it below.
    if (duration <= m_time) {
        m_time = -1.0f;
        // The stored target is reduced too, so Target() gives the shortened angle afterwards.
        if (m_target >= kFull)
            m_target -= kFull;
        rotation = m_target;
        return true;
    }
    // The curve runs from 0 to duration, so eased / duration is the share of the turn done.
    const float eased = CatmullRomInterpolate(-0.02f, 0.0f, duration, duration + 0.02f, m_time / duration);
    rotation = m_start + (m_target - m_start) * eased / duration;
    return false;
}

bool CQuarterTurn::FinishNow(float& rotation) {
    if (m_time < 0.0f)
        return false;
    m_time = -1.0f;
    rotation = m_target;
    return true;
}

void CQuarterTurn::Start(const CHierarchyObject2D& piece, int32_t& state, float initial) {
    Start(piece.GetRotation(), state, initial);
}

void CQuarterTurn::StartTo(const CHierarchyObject2D& piece, int32_t& state, int32_t target, float initial) {
    StartTo(piece.GetRotation(), state, target, initial);
}

bool CQuarterTurn::Advance(CHierarchyObject2D& piece, float dt, float duration) {
    // Without this test an idle piece would have its rotation written back on every call.
    if (!IsTurning())
        return false;
    float rotation = piece.GetRotation();
    const bool ended = Advance(dt, duration, rotation);
    piece.SetRotation(rotation);
    return ended;
}

bool CQuarterTurn::FinishNow(CHierarchyObject2D& piece) {
    float rotation = 0.0f;
    if (!FinishNow(rotation))
        return false;
    piece.SetRotation(rotation);
    return true;
}

bool CDelayedFinish::Advance(float dt, float delay) {
    if (!m_pending)
        return false;
    m_timer += dt;
    // The wait must exceed the delay, so even a delay of 0 needs a call with a positive dt.
    if (m_timer <= delay)
        return false;
    m_pending = false;
    return true;
}

bool CDelayedFinish::TakeNow() {
    const bool was = m_pending;
    // Clearing the mark keeps a later Advance from reporting the same finish again.
    m_pending = false;
    return was;
}

} // namespace Orvex
