/*
 * Stepping a ring and solving it both end in Turn, which rotates the widget on the spot or records
 * a running rotator, and either way raises m_checkPending and stretches m_remainingTime to the
 * longest turn. Update counts that time down and then tests the rings once, so overlapping turns
 * share one test. Solve takes this path too instead of finishing directly. The sign of a ring's
 * angle goes with its direction: StartGame deals positive angles to clockwise rings and negative
 * ones to the others, which suits the rounding toward zero in the step arithmetic.
 */
#include "minigames/gears/FishMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/QuarterTurn.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

ORVEX_REGISTER_CLASS(CFishMinigame, 0) {
    using C = CFishMinigame;
    // The field names repeat from ring to ring, so the group name in front is what tells the four
    // sets apart.
    b.Field("Outmost Ring", "Outmost Ring", &C::m_outmostRing);
    b.Field("Outmost Ring", "Rotates clockwise", &C::m_outmostClockwise);
    b.Field("Outmost Ring", "Possible steps", &C::m_outmostSteps);
    b.Field("Outer Ring", "Outer Ring", &C::m_outerRing);
    b.Field("Outer Ring", "Rotates clockwise", &C::m_outerClockwise);
    b.Field("Outer Ring", "Possible steps", &C::m_outerSteps);
    b.Field("Inner Ring", "Inner Ring", &C::m_innerRing);
    b.Field("Inner Ring", "Rotates clockwise", &C::m_innerClockwise);
    b.Field("Inner Ring", "Possible steps", &C::m_innerSteps);
    b.Field("Inmost Ring", "Inmost Ring", &C::m_inmostRing);
    b.Field("Inmost Ring", "Rotates clockwise", &C::m_inmostClockwise);
    b.Field("Inmost Ring", "Possible steps", &C::m_inmostSteps);
    b.Field("Rotation speed", &C::m_rotationSpeed).Desc("Turning speed in full turns per second");
    b.Method("RotateOutmost", &C::RotateOutmost);
    b.Method("RotateOuter", &C::RotateOuter);
    b.Method("RotateInner", &C::RotateInner);
    b.Method("RotateInmost", &C::RotateInmost);
}

CFishMinigame::CFishMinigame() = default;

CFishMinigame::~CFishMinigame() = default;

// The result refers to the ring member instead of copying it, so it must not outlive the
// mini-game.
CFishMinigame::SRing CFishMinigame::Ring(ERing which) const {
    switch (which) {
    case kOutmost:
        return SRing{m_outmostRing, m_outmostClockwise, m_outmostSteps};
    case kOuter:
        return SRing{m_outerRing, m_outerClockwise, m_outerSteps};
    case kInner:
        return SRing{m_innerRing, m_innerClockwise, m_innerSteps};
    default:
        return SRing{m_inmostRing, m_inmostClockwise, m_inmostSteps};
    }
}

int32_t CFishMinigame::StepsOf(const SRing& ring) { return std::max<int32_t>(2, ring.steps); }

float CFishMinigame::StepsTurned(float angle, int32_t steps) {
    return SnapNearInteger(angle / (Angles::kTurn / static_cast<float>(steps)));
}

// The angle is in radians; only RotateObject is given degrees. A turn of 45 degrees at 0.2 turns
// per second takes 0.125 / 0.2 = 0.625 seconds.
void CFishMinigame::Turn(CWidget& ring, float angle) {
    // A speed of 0 or less turns at once.
    const float time = m_rotationSpeed > 0.0f ? std::fabs(angle / (m_rotationSpeed * Angles::kTurn)) : 0.0f;
    auto target = std::static_pointer_cast<CHierarchyObject2D>(ring.GetSelfObject());
    if (time <= 0.0f) {
        ring.RotateBy(angle);
    } else {
        m_turns.push_back(RotateObject(target, Angles::RadiansToDegrees(angle), time, 0.0f));
    }
    // Set for an instant turn too, so that the next update still tests the rings.
    m_checkPending = true;
    m_remainingTime = std::max(m_remainingTime, time);
}

void CFishMinigame::TurnRingOneStep(const SRing& ring) {
    std::shared_ptr<CWidget> widget = ring.ring.lock();
    if (!widget)
        return;
    const int32_t n = StepsOf(ring);
    const float step = Angles::kTurn / static_cast<float>(n);
    const float angle = widget->GetRotation();
    // Dropping the fraction gives the last boundary passed, so a ring between steps goes only the
    // rest of the way: with 8 steps, a clockwise ring at 60 degrees has turned 1.33 steps, aims
    // for boundary 2 at 90 and turns by 30.
    const float whole = std::trunc(StepsTurned(angle, n));
    const float k = ring.clockwise ? whole + 1.0f : whole - 1.0f;
    Turn(*widget, step * k - angle);
}

bool CFishMinigame::IsRingHome(const SRing& ring) {
    std::shared_ptr<CWidget> widget = ring.ring.lock();
    if (!widget)
        return true;
    const int32_t n = StepsOf(ring);
    const float whole = std::trunc(StepsTurned(widget->GetRotation(), n));
    // Far beyond any number of turns a float holds exactly: not home.
    if (!(std::fabs(whole) < 1.0e9f))
        return false;
    // With 6 steps, 12 steps turned are two full turns and count as home; 13 leave 1 and do not.
    return static_cast<int64_t>(whole) % n == 0;
}

bool CFishMinigame::IsSolved() {
    for (ERing which : {kOutmost, kOuter, kInner, kInmost})
        if (!IsRingHome(Ring(which)))
            return false;
    return true;
}

void CFishMinigame::SolveRing(const SRing& ring) {
    std::shared_ptr<CWidget> widget = ring.ring.lock();
    if (!widget)
        return;
    const float angle = widget->GetRotation();
    // The remainder keeps the angle's sign. Clockwise at 450 degrees it is 90 and the ring turns
    // 270 more; counter-clockwise at -90 the turn is -270. A ring already home makes one whole
    // turn.
    const float r = angle - std::trunc(angle / Angles::kTurn) * Angles::kTurn;
    Turn(*widget, ring.clockwise ? Angles::kTurn - r : -Angles::kTurn - r);
}

void CFishMinigame::StartGame() {
    for (ERing which : {kOutmost, kOuter, kInner, kInmost}) {
        const SRing ring = Ring(which);
        std::shared_ptr<CWidget> widget = ring.ring.lock();
        if (!widget)
            continue;
        const int32_t n = StepsOf(ring);
        // A non-negative draw with 6 steps gives 1 to 5, so neither 0 nor a full turn comes up.
        // With the minimum of 2 steps the result is 1.
        const int32_t k = OrvexRand() % (n - 1) + 1;
        const float angle = static_cast<float>(k) * (Angles::kTurn / static_cast<float>(n));
        widget->SetRotation(ring.clockwise ? angle : -angle);
    }
}

void CFishMinigame::Solve() {
    for (ERing which : {kOutmost, kOuter, kInner, kInmost})
        SolveRing(Ring(which));
}

bool CFishMinigame::IsAnimating(float& remaining) {
    if (m_remainingTime > 0.0f)
        return true;
    return CBaseMinigame::IsAnimating(remaining);
}

void CFishMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    if (m_remainingTime <= 0.0f)
        return;
    for (const std::shared_ptr<CRotator>& turn : m_turns)
        if (turn)
            turn->FinishNow();
    m_turns.clear();
    m_remainingTime = -1.0f;
    Finish();
}

void CFishMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (m_remainingTime > 0.0f) {
        // The update that uses up the time still returns here, so the test falls in the one after
        // it.
        m_remainingTime -= timeStep;
        return;
    }
    if (!m_checkPending)
        return;
    if (IsSolved())
        Finish();
    m_checkPending = false;
    m_turns.clear();
}

void CFishMinigame::Finish() {
    CBaseMinigame::Finish();
    for (ERing which : {kOutmost, kOuter, kInner, kInmost})
        if (std::shared_ptr<CWidget> widget = Ring(which).ring.lock())
            widget->SetNoInput(true);
}

} // namespace Orvex
