/*
 * Moves a ball along a network of path segments after the pointer, while turning gears block
 * points on its way. StartGame, or the first active Update after a load, builds the network
 * through SetUpNetwork. From then on Update lets StepBall move the ball on the current segment and
 * calls ChooseNextSegment only when the ball has run over an end. A gear acts through its
 * pathpoint, blocked in StartTurn and freed in EndTurn. The sign of m_speed follows the segment's
 * direction from first to second, so a change of segment has to settle it anew.
 */
#include "minigames/gears/GearsMinigame.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "input/NewInput.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/gears/GearsHelpers.h"
#include "minigames/framework/SegmentGeometry.h"
#include "minigames/paths/Pathpoint.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Orvex {

namespace GearsMinigameFile {
namespace {

const char* const kOnSolved = "On solved";
const char* const kOnNotSolved = "On not solved";

} // namespace
} // namespace GearsMinigameFile

namespace GMF = GearsMinigameFile;

ORVEX_REGISTER_CLASS(CGear, 0) {
    using C = CGear;
    b.Field("Solution 1", &C::m_solution1);
    b.Field("Solution 2", &C::m_solution2);
    b.Field("Pathpoint to block", &C::m_blockedPoint);
    b.Field("gear_current_setting", &C::m_setting).Flags(FIELDFLAG_MARKED);
    b.Field("gear_remaining_turn", &C::m_remainingTurn).Flags(FIELDFLAG_MARKED | FIELDFLAG_RADIANS);
    b.Method("RotateLeft45", &C::RotateLeft45);
    b.Method("RotateLeft90", &C::RotateLeft90);
    b.Method("RotateRight90", &C::RotateRight90);
    b.Method("RotateRight45", &C::RotateRight45);
    b.Event("Events", GMF::kOnSolved);
    b.Event("Events", GMF::kOnNotSolved);
}

ORVEX_REGISTER_CLASS(CGearsMinigame, 0) {
    b.Field("Ball", &CGearsMinigame::m_ball);
    b.Field("Ball way from", &CGearsMinigame::m_ballFrom).Flags(FIELDFLAG_MARKED);
    b.Field("Ball way to", &CGearsMinigame::m_ballTo).Flags(FIELDFLAG_MARKED);
}

// --- the gears -----------------------------------------------------------------------------------

CGear::CGear() = default;

CGear::~CGear() = default;

// The setting takes the value of the turn's end at once, while the rotation follows over
// kTurnSeconds. A game saved mid-turn therefore already holds the final setting. A call during a
// turn is ignored.
void CGear::StartTurn(int32_t degrees) {
    if (m_turning)
        return;
    m_setting += degrees;
    // One correction is enough for steps below a full circle: 315 + 90 = 405 becomes 45, and 45 -
    // 90 = -45 becomes 315.
    if (m_setting >= 360)
        m_setting -= 360;
    else if (m_setting < 0)
        m_setting += 360;
    m_turnAngle = -Angles::DegreesToRadians(static_cast<float>(degrees));
    m_remainingTurn = m_turnAngle;
    m_elapsed = 0.0f;
    m_turning = true;
    m_startRotation = GetRotation();
    FireEventActions(GMF::kOnNotSolved);
    if (std::shared_ptr<CPathpoint> point = m_blockedPoint.lock())
        point->Block();
}

void CGear::EndTurn() {
    m_turning = false;
    m_remainingTurn = 0.0f;
    if (std::shared_ptr<CPathpoint> point = m_blockedPoint.lock())
        point->Unblock();
    CheckSolved();
}

void CGear::CheckSolved() {
    FireEventActions(m_setting == m_solution1 || m_setting == m_solution2 ? GMF::kOnSolved : GMF::kOnNotSolved);
}

void CGear::Solve() {
    SetRotation(GetRotation() + Angles::DegreesToRadians(static_cast<float>(m_solution1 - m_setting)));
    m_setting = m_solution1;
    FireEventActions(GMF::kOnSolved);
}

bool CGear::IsAnimating(float& remaining) {
    if (m_turning)
        return true;
    return CPanel::IsAnimating(remaining);
}

void CGear::FinishAnimations() {
    CPanel::FinishAnimations();
    if (!m_turning)
        return;
    // Only the waiting is cut short: the gear jumps to the turn's end, and EndTurn still frees the
    // pathpoint and fires the event.
    m_elapsed = 0.0f;
    SetRotation(m_startRotation + m_turnAngle);
    EndTurn();
}

void CGear::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_turning)
        return;
    m_elapsed += timeStep;
    // The comparison is strict and OnLoaded sets m_elapsed to exactly kTurnSeconds, so the first
    // frame with a positive step ends a restored turn.
    const bool ended = m_elapsed > kTurnSeconds;
    if (ended)
        m_elapsed = kTurnSeconds;
    // The angle is worked out from the start rotation each frame instead of being added up, so
    // rounding errors do not gather.
    SetRotation(m_startRotation + m_turnAngle * m_elapsed / kTurnSeconds);
    m_remainingTurn = m_turnAngle * (1.0f - m_elapsed / kTurnSeconds);
    if (ended)
        EndTurn();
}

void CGear::OnLoaded() {
    CPanel::OnLoaded();
    if (m_turning)
        return;
    const float left = std::exchange(m_remainingTurn, 0.0f);
    if (left == 0.0f)
        return;
    if (!std::isfinite(left) || std::fabs(left) > Angles::kPi / 2.0f + 1e-4f) {
        LogWarning("Gear '%s': a remaining turn of %g radians is no part of a turn; the gear stays where it is",
                   GetName().c_str(), static_cast<double>(left));
        return;
    }
    // The setting already is the turn's: the gear goes to the turn's end
    // now, and the next frame ends the turn.
    m_turnAngle = left;
    m_startRotation = GetRotation();
    SetRotation(m_startRotation + m_turnAngle);
    m_elapsed = kTurnSeconds;
    m_turning = true;
}

// --- the mini-game -------------------------------------------------------------------------------

CGearsMinigame::CGearsMinigame() = default;

CGearsMinigame::~CGearsMinigame() = default;

void CGearsMinigame::CollectPathpoints() {
    std::vector<std::shared_ptr<CPathpoint>> found;
    CollectSubtreeOfClass(HierarchyRootOf(*this), found);
    m_points.assign(found.begin(), found.end());
    // With several start or end points, the last one found is kept.
    for (const std::shared_ptr<CPathpoint>& point : found) {
        if (point->IsStart())
            m_start = point;
        if (point->IsEnd())
            m_end = point;
    }
}

void CGearsMinigame::BuildSegments() {
    std::vector<std::shared_ptr<CPathpoint>> points;
    for (const std::weak_ptr<CPathpoint>& weak : m_points)
        if (std::shared_ptr<CPathpoint> point = weak.lock())
            points.push_back(point);
    // The qualifier picks the free function; the plain name would find this method.
    m_segments = Orvex::BuildSegments(points);
}

// Both ends also go into registered fields, because the segments are built anew after a load and
// the current one is then found by its points. A null segment clears all three.
void CGearsMinigame::SetCurrentSegment(const std::shared_ptr<SSegment>& segment) {
    m_current = segment;
    m_ballFrom = segment ? segment->first.lock() : nullptr;
    m_ballTo = segment ? segment->second.lock() : nullptr;
}

void CGearsMinigame::SetUpNetwork(bool resume) {
    CollectPathpoints();
    BuildSegments();
    m_setUpDone = true;
    if (resume) {
        std::shared_ptr<CPathpoint> from = m_ballFrom.lock();
        std::shared_ptr<CPathpoint> to = m_ballTo.lock();
        // A resumed ball keeps its loaded place, so the method returns before the ball is put on
        // the start point. If the two ends are missing or form no segment, the game begins at the
        // start instead.
        if (std::shared_ptr<SSegment> way = from && to ? FindSegment(m_segments, from.get(), to.get()) : nullptr) {
            SetCurrentSegment(way);
            return;
        }
    }
    std::shared_ptr<CPathpoint> start = m_start.lock();
    SetCurrentSegment(FindSegmentAt(m_segments, start.get()));
    std::shared_ptr<CWidget> ball = m_ball.lock();
    if (ball && start)
        ball->SetWorldPosition(start->GetWorldPosition());
}

void CGearsMinigame::StartGame() { SetUpNetwork(false); }

vec2 CGearsMinigame::Pointer() const {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    return input ? input->GetPointerPosition() : vec2{};
}

void CGearsMinigame::PlaceBall(const SSegment& segment, float t) {
    if (std::shared_ptr<CWidget> ball = m_ball.lock())
        ball->SetWorldPosition(segment.At(t));
}

float CGearsMinigame::StepBall(const SSegment& segment, float dt) {
    std::shared_ptr<CWidget> ball = m_ball.lock();
    vec2 a, b;
    if (!ball || !segment.Ends(a, b))
        return 0.0f;
    const vec2 p = ball->GetWorldPosition();
    const vec2 c = Pointer();
    const float tb = segment.Project(p);
    const float tc = segment.Project(c);
    const float length = DistanceBetween(a, b);
    float accel = kAcceleration * dt;
    if (tc < tb)
        accel = -accel;
    m_speed += accel;
    // The speed limit shrinks near the pointer: at half of kSlowDistance it is half of kTopSpeed,
    // and with the pointer on the ball it is 0, so the ball comes to rest there instead of
    // swinging past.
    const float d = std::clamp(DistanceBetween(c, p), 0.0f, kSlowDistance);
    const float limit = kTopSpeed * d / kSlowDistance;
    m_speed = std::clamp(m_speed, -limit, limit);
    if (length <= 0.0f)
        return 0.0f;
    const float dtT = m_speed * dt / length;
    const float t = tb + dtT;
    if (t >= 0.0f && t <= 1.0f) {
        PlaceBall(segment, t);
        return 0.0f;
    }
    // From 0.9 a move of 0.2 leads to 1.1; the overshoot of 0.1 is half the move, so half of dt is
    // left over. Update only asks whether the result is above 0.
    const float overshoot = t > 1.0f ? t - 1.0f : t;
    const float leftover = dtT != 0.0f ? dt * std::fabs(overshoot / dtT) : dt;
    PlaceBall(segment, std::clamp(t, 0.0f, 1.0f));
    return leftover;
}

void CGearsMinigame::ChooseNextSegment(float t) {
    std::shared_ptr<SSegment> current = m_current.lock();
    if (!current)
        return;
    std::shared_ptr<SSegment> best = current;
    float bestScore = std::numeric_limits<float>::lowest();
    const vec2 c = Pointer();
    std::shared_ptr<CPathpoint> reached = t >= 0.01f ? current->second.lock() : current->first.lock();
    // At a blocked point the ball keeps its segment and waits at the end; the choice is made again
    // the next time it is pushed over.
    if (!reached || reached->IsBlocked())
        return;
    const vec2 at = reached->GetWorldPosition();
    if (reached->GetLinkCount() > 1) {
        for (int32_t i = 0; i < reached->GetLinkCount(); ++i) {
            std::shared_ptr<CPathpoint> link = reached->GetLink(i);
            // A link without a segment (gone, or added since) is no way on.
            std::shared_ptr<SSegment> candidate = FindSegment(m_segments, reached.get(), link.get());
            std::shared_ptr<CPathpoint> far = candidate ? candidate->OtherEnd(reached.get()) : nullptr;
            if (!far)
                continue;
            const vec2 toward = far->GetWorldPosition();
            // This is the dot product of the ways to the pointer and to the neighbour. With the
            // pointer at (10, 2) from here, a neighbour at (5, 0) scores 50 and one at (0, 5)
            // scores 10. The lengths are not divided out, so a farther neighbour weighs more.
            const float score = (c.x - at.x) * (toward.x - at.x) + (c.y - at.y) * (toward.y - at.y);
            if (score > bestScore) {
                best = candidate;
                bestScore = score;
            }
        }
    }
    std::shared_ptr<CPathpoint> other = best->OtherEnd(reached.get());
    if (other)
        reached->FirePassingEvents(*other);
    if (best == current)
        m_speed = 0.0f;
    // Two segments that share their first or their second point run against each other there, so
    // the sign changes. A ball going from A to B at a positive speed needs a negative one to go on
    // along the segment C to B. On an unchanged segment the speed is already 0.
    if (current->second.lock() == best->second.lock() || current->first.lock() == best->first.lock())
        m_speed = -m_speed;
    SetCurrentSegment(best);
}

void CGearsMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsFinished())
        return;
    // A game that runs without having started here came back from a save.
    if (IsActive() && !m_setUpDone)
        SetUpNetwork(true);
    std::shared_ptr<SSegment> current = m_current.lock();
    std::shared_ptr<CWidget> ball = m_ball.lock();
    if (!current || !ball)
        return;
    const float leftover = StepBall(*current, timeStep);
    const float t = current->Project(ball->GetWorldPosition());
    std::shared_ptr<CPathpoint> first = current->first.lock();
    std::shared_ptr<CPathpoint> second = current->second.lock();
    // An end point may be either end of its segment and counts as reached within 5 percent of the
    // length. The test comes before ChooseNextSegment, so the ball is not sent on from there.
    if ((t < 0.05f && first && first->IsEnd()) || (t > 0.95f && second && second->IsEnd())) {
        Finish();
        return;
    }
    if (leftover > 0.0f)
        ChooseNextSegment(t);
}

void CGearsMinigame::Solve() {
    std::vector<std::shared_ptr<CGear>> gears;
    FindObjectsOfClass(gears, GetSelfObject());
    for (const std::shared_ptr<CGear>& gear : gears)
        gear->Solve();
    std::shared_ptr<CWidget> ball = m_ball.lock();
    // m_end gets its value in CollectPathpoints; without an end point the ball stays where it is,
    // and the game finishes all the same.
    std::shared_ptr<CPathpoint> end = m_end.lock();
    if (ball && end)
        ball->SetWorldPosition(end->GetWorldPosition());
    Finish();
}

} // namespace Orvex
