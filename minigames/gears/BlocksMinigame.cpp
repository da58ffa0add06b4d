/*
 * Plays a board of blocks that stand on path points and have to reach a given point and rotation.
 * A drag slides a block along the open links of its current point; a click on a rotator swings the
 * blocks at its sides round its centre to the next connected side. Rotators steer the dragging by
 * closing the points at their sides except the one they face. When a drag or swing ends, the block
 * settles on its point and CheckSolved runs. SetUpGame comes before play, as it links blocks and
 * rotators to the game.
 */
#include "minigames/gears/BlocksMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Geometry.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/gears/GearsHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/framework/SegmentGeometry.h"
#include "minigames/framework/SpeedTurn.h"
#include "minigames/paths/Pathpoint.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"

#include <cmath>

namespace Orvex {

namespace BlocksMinigameFile {
namespace {

// Blocks and rotators turn half a turn a second.
constexpr float kTurnSpeed = Angles::kPi;

// The rotation in whole degrees, floor(degrees + 0.5); a rotation that is
// not finite or beyond any turn counts as 0.
int64_t WholeDegrees(float radians) {
    // The half makes floor round to the nearest degree: 89.7 gives floor(90.2) = 90 and -90.4
    // gives floor(-89.9) = -90. The range is tested before the cast, as casting NaN or a value too
    // large for int64_t is undefined.
    const double degrees = std::floor(static_cast<double>(radians) * 180.0 / Angles::kPi + 0.5);
    return std::isfinite(degrees) && std::fabs(degrees) < 1.0e15 ? static_cast<int64_t>(degrees) : 0;
}

// The world box of the object: its first and fourth corners, ordered.
SFloatRect WorldBox(CHierarchyObject2D& object) {
    const std::array<vec2, 4> corners = object.GetWorldCorners();
    return RectFromCorners(corners[0].x, corners[0].y, corners[3].x, corners[3].y);
}

// One frame of a swing at the turning speed, the way it turns; true when
// the swing ended now.
bool SwingStep(CHierarchyObject2D& object, float& angle, bool counterClockwise, float dt) {
    const float step = SpendTurn(angle, kTurnSpeed, dt);
    object.RotateBy(counterClockwise ? -step : step);
    return angle <= 0.0f;
}

} // namespace
} // namespace BlocksMinigameFile

namespace BMGF = BlocksMinigameFile;

ORVEX_REGISTER_CLASS(CBlock, 0) {
    using C = CBlock;
    b.Field("Start pathpoint", &C::m_startPoint);
    b.Field("Correct pathpoint", &C::m_correctPoint);
    b.Field("Correct rotation", &C::m_correctRotation);
    b.Field("Next pathpoint", &C::m_nextPoint).Flags(FIELDFLAG_MARKED);
    b.Field("Angle to rotate", &C::m_angleToRotate).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CBlocksRotator, 0) {
    using C = CBlocksRotator;
    b.Field("Top Connected Pathpoint", &C::m_top);
    b.Field("Bottom Connected Pathpoint", &C::m_bottom);
    b.Field("Left Connected Pathpoint", &C::m_left);
    b.Field("Right Connected Pathpoint", &C::m_right);
    b.Field("Counterclockwise Rotation", &C::m_counterClockwise);
    b.Field("Steps To Change Rotation", &C::m_stepsToChange);
    b.Field("Rotator Angle", &C::m_rotatorAngle);
    b.Field("Angle to rotate", &C::m_angleToRotate).Flags(FIELDFLAG_MARKED);
}

// No fields of its own: points, blocks and rotators are found in the subtree by SetUpGame.
ORVEX_REGISTER_CLASS(CBlocksMinigame, 0) {}

// --- the blocks ----------------------------------------------------------------------------------

CBlock::CBlock() = default;

CBlock::~CBlock() = default;

// The "Start pathpoint" doubles as the current one: drags and swings overwrite it as the block
// travels. Points are compared by identity.
bool CBlock::IsAtPathpoint(const CPathpoint* point) const {
    std::shared_ptr<CPathpoint> at = m_startPoint.lock();
    return at && at.get() == point;
}

bool CBlock::IsCorrect() const {
    if (m_dragging || m_startPoint.lock() != m_correctPoint.lock())
        return false;
    // Brought into 0..359 before the comparison: a rotation of -90.2 degrees rounds to -90 and
    // becomes 270. "Correct rotation" therefore has to be given in that range; 360 or -90 would
    // never match.
    int64_t degrees = BMGF::WholeDegrees(GetRotation()) % 360;
    if (degrees < 0)
        degrees += 360;
    return degrees == m_correctRotation;
}

void CBlock::PlaceCorrectly() {
    std::shared_ptr<CPathpoint> correct = m_correctPoint.lock();
    if (!correct)
        return;
    m_startPoint = correct;
    SetWorldPosition(correct->GetWorldPosition());
    SetRotation(Angles::DegreesToRadians(static_cast<float>(m_correctRotation)));
}

std::shared_ptr<CPathpoint> CBlock::FindNearestPathpoint(const vec2& point) const {
    std::shared_ptr<CPathpoint> best = m_startPoint.lock();
    if (!best)
        return nullptr;
    float bestDistance = DistanceBetween(best->GetWorldPosition(), point);
    for (int32_t i = 0; i < best->GetLinkCount(); ++i) {
        std::shared_ptr<CPathpoint> link = best->GetLink(i);
        if (!link || link->IsNoInput())
            continue;
        const float distance = DistanceBetween(link->GetWorldPosition(), point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = link;
        }
    }
    return best;
}

vec2 CBlock::ProjectOntoLinks(const vec2& point, CPathpoint& from) const {
    const vec2 origin = from.GetWorldPosition();
    // The current point is the fallback, so with no open link the result is that point. From (0,
    // 0) with a link to (100, 0), the pointer (40, 30) gives (40, 0), 30 away against 50 from the
    // origin.
    vec2 best = origin;
    float bestDistance = DistanceBetween(origin, point);
    for (int32_t i = 0; i < from.GetLinkCount(); ++i) {
        std::shared_ptr<CPathpoint> link = from.GetLink(i);
        if (!link || link->IsNoInput())
            continue;
        const vec2 closest = ClosestPointOnSegment(point, origin, link->GetWorldPosition());
        const float distance = DistanceBetween(closest, point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = closest;
        }
    }
    return best;
}

void CBlock::StartRotation(float angle, const vec2& centre, const std::shared_ptr<CPathpoint>& next,
                           bool counterClockwise) {
    m_angleToRotate = angle;
    SetPivotInCenter(false);
    // The pivot moved onto the centre (the picture stays where it is), so
    // that the block swings round it.
    const vec2 at = GetWorldPosition();
    // The way to the centre is a world vector, but the pivot is set in the block's own unrotated
    // space, so the vector is turned back by the block's rotation. At 90 degrees, v = (100, 0)
    // becomes (0, -100).
    const vec2 v{centre.x - at.x, centre.y - at.y};
    const float rho = GetWorldRotation();
    const float c = std::cos(-rho);
    const float s = std::sin(-rho);
    const vec2 pivot = GetPivot();
    SetPivot(vec2{pivot.x + v.x * c - v.y * s, pivot.y + v.x * s + v.y * c});
    m_nextPoint = next;
    m_counterClockwise = counterClockwise;
}

bool CBlock::IsAnimating(float& remaining) {
    if (IsTurning())
        return true;
    return CPanel::IsAnimating(remaining);
}

void CBlock::Update(float timeStep) {
    if (!IsTurning())
        return;
    if (!BMGF::SwingStep(*this, m_angleToRotate, m_counterClockwise, timeStep))
        return;
    // The pivot returns to the middle before the block is set on its new point, so that the middle
    // lands there. The point is updated before CheckSolved reads it. Position is snapped, rotation
    // is not: IsCorrect rounds it.
    SetPivotInCenter(true);
    m_startPoint = m_nextPoint;
    if (std::shared_ptr<CPathpoint> point = m_startPoint.lock())
        SetWorldPosition(point->GetWorldPosition());
    // A swing can finish the board as well as a drag.
    if (std::shared_ptr<CBlocksMinigame> game = m_minigame.lock())
        game->CheckSolved();
}

void CBlock::OnLoaded() {
    CPanel::OnLoaded();
    std::shared_ptr<CPathpoint> point = m_startPoint.lock();
    // A block loaded in mid-swing is left alone: moving it now would tear it off its arc, and the
    // end of the swing places it.
    if (point && !IsTurning())
        SetWorldPosition(point->GetWorldPosition());
}

void CBlock::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_DRAG); }

void CBlock::DoDragStart(SDragGestureEventInfo& record) {
    std::shared_ptr<CBlocksMinigame> game = m_minigame.lock();
    // Without this flag the later drag calls do nothing. A turning rotator blocks every new drag,
    // as the open sides change when it stops.
    if (game && game->IsActive() && !game->IsRotatorTurning() && !IsTurning())
        m_dragging = true;
}

void CBlock::DoDragUpdate(SDragGestureEventInfo& record) {
    std::shared_ptr<CPathpoint> current = m_startPoint.lock();
    std::shared_ptr<CBlocksMinigame> game = m_minigame.lock();
    if (!m_dragging || !current || !game)
        return;
    const vec2 pointer = record.position;
    std::shared_ptr<CPathpoint> nearest = FindNearestPathpoint(pointer);
    const vec2 onPath = ProjectOntoLinks(pointer, *current);
    const vec2 at = GetWorldPosition();
    // Two limits: the pointer has to stay near the path, and the block may not jump far along it
    // in one update. The negated form refuses NaN as well.
    if (!(DistanceBetween(onPath, pointer) < kDragReach) || !(DistanceBetween(onPath, at) < kDragReach))
        return;
    // Moved first and tested afterwards, because OverlapsOtherBlock reads the block's world box; a
    // refused step is taken back. The holder test keeps two blocks from claiming one point even
    // when their boxes do not meet.
    SetWorldPosition(onPath);
    std::shared_ptr<CBlock> holder = game->BlockAt(nearest.get());
    if (game->OverlapsOtherBlock(*this) || (holder && holder.get() != this)) {
        SetWorldPosition(at);
        return;
    }
    // Taking the nearer point as current is what carries a drag past one link: on a link 100 long
    // with the pointer at 60, the far end becomes current and the next update follows its links.
    m_startPoint = nearest;
}

void CBlock::DoDragEnd(SDragGestureEventInfo& record) {
    std::shared_ptr<CPathpoint> current = m_startPoint.lock();
    if (!m_dragging || !current)
        return;
    SetWorldPosition(current->GetWorldPosition());
    m_dragging = false;
    if (std::shared_ptr<CBlocksMinigame> game = m_minigame.lock())
        game->CheckSolved();
}

// --- the rotators --------------------------------------------------------------------------------

CBlocksRotator::CBlocksRotator() = default;

CBlocksRotator::~CBlocksRotator() = default;

std::shared_ptr<CPathpoint> CBlocksRotator::SideAt(int32_t degrees) const {
    // Degrees run clockwise from the top. The double modulo also maps negative angles: -90 becomes
    // 270, the left side. Angles off a quarter turn have no side.
    switch (((degrees % 360) + 360) % 360) {
    case 0:
        return m_top.lock();
    case 90:
        return m_right.lock();
    case 180:
        return m_bottom.lock();
    case 270:
        return m_left.lock();
    default:
        return nullptr;
    }
}

int32_t CBlocksRotator::StepsToNextStop(int32_t angle) const {
    // Looks up to four quarters ahead in the turning direction, the fourth being the starting side
    // again, so a single connected side means a full turn. With only top and bottom connected,
    // from 0 the quarter at 90 is empty and 180 finds the bottom: 2.
    const int64_t from = static_cast<int64_t>(angle % 360) + 360;
    for (int32_t k = 1; k <= 4; ++k) {
        const int64_t a = m_counterClockwise ? from - 90 * k : from + 90 * k;
        if (SideAt(static_cast<int32_t>(a % 360)))
            return k;
    }
    return 0;
}

float CBlocksRotator::GetDegreesToNextStop(int32_t angle) const {
    const int32_t k = StepsToNextStop(angle);
    return k == 0 ? 360.0f : 90.0f * static_cast<float>(k);
}

std::shared_ptr<CPathpoint> CBlocksRotator::GetNextStop(int32_t angle) const {
    const int32_t k = StepsToNextStop(angle);
    if (k == 0)
        return nullptr;
    const int32_t from = angle % 360 + 360;
    return SideAt(m_counterClockwise ? from - 90 * k : from + 90 * k);
}

void CBlocksRotator::RefreshStops() {
    // All sides are closed before the faced one opens; the other way round the loop would close it
    // again. FindNearestPathpoint and ProjectOntoLinks skip closed points, so a drag does not
    // enter them.
    for (const reference_ptr<CPathpoint>* side : {&m_top, &m_bottom, &m_left, &m_right})
        if (std::shared_ptr<CPathpoint> point = side->lock())
            point->SetNoInput(true);
    if (std::shared_ptr<CPathpoint> open = SideAt(m_rotatorAngle))
        open->SetNoInput(false);
}

bool CBlocksRotator::IsAnimating(float& remaining) {
    if (IsTurning())
        return true;
    return CPanel::IsAnimating(remaining);
}

void CBlocksRotator::Update(float timeStep) {
    if (!IsTurning())
        return;
    if (!BMGF::SwingStep(*this, m_angleToRotate, m_counterClockwise, timeStep))
        return;
    // Rounded because SideAt knows only exact quarters: 89.99 has to become 90, or no side would
    // open.
    int64_t degrees = BMGF::WholeDegrees(GetRotation());
    while (degrees < 0)
        degrees += 360;
    m_rotatorAngle = static_cast<int32_t>(degrees % 360);
    // Counts finished turns down and reverses on the last: with 3, the third turn flips the
    // direction and leaves 0, and the next click refills the count. A setting of 0 never reverses.
    if (m_stepsToChange != 0) {
        if (m_turnsLeft == 1)
            m_counterClockwise = !m_counterClockwise;
        if (m_turnsLeft > 0)
            --m_turnsLeft;
    }
    RefreshStops();
}

void CBlocksRotator::OnLoaded() {
    CPanel::OnLoaded();
    m_turnsLeft = m_stepsToChange;
    if (m_rotatorAngle % 90 != 0) {
        m_rotatorAngle = 0;
        SetRotation(0.0f);
    }
}

void CBlocksRotator::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    std::shared_ptr<CBlocksMinigame> game = m_minigame.lock();
    if (!PassesPieceClickGate(game.get(), kind, SPieceClickTests{false, !IsTurning()}))
        return;
    const float angle = Angles::DegreesToRadians(GetDegreesToNextStop(m_rotatorAngle));
    std::shared_ptr<CPathpoint> next = GetNextStop(m_rotatorAngle);
    if (m_turnsLeft == 0)
        m_turnsLeft = m_stepsToChange;
    m_angleToRotate = angle;
    const vec2 centre = GetWorldPosition();
    // Each block gets the rotator's own angle, centre and direction and turns at the same speed,
    // which keeps them in step. The block's copy of the direction still holds if the rotator
    // reverses first.
    for (const reference_ptr<CPathpoint>* side : {&m_top, &m_right, &m_bottom, &m_left})
        if (std::shared_ptr<CPathpoint> point = side->lock())
            if (std::shared_ptr<CBlock> block = game->BlockAt(point.get()))
                block->StartRotation(angle, centre, next, m_counterClockwise);
}

// --- the mini-game -------------------------------------------------------------------------------

CBlocksMinigame::CBlocksMinigame() = default;

CBlocksMinigame::~CBlocksMinigame() = default;

void CBlocksMinigame::SetUpGame() {
    auto self = std::static_pointer_cast<CBlocksMinigame>(GetSelfObject());
    m_points = CollectHierarchyOfClass<CPathpoint>(*this);
    // Every point opens first, then RefreshStops closes the sides of the rotators; in the reverse
    // order their closing would be undone.
    for (const std::weak_ptr<CPathpoint>& weak : m_points)
        if (std::shared_ptr<CPathpoint> point = weak.lock())
            point->SetNoInput(false);
    m_blocks = CollectHierarchyOfClass<CBlock>(*this);
    for (const std::weak_ptr<CBlock>& weak : m_blocks)
        if (std::shared_ptr<CBlock> block = weak.lock())
            block->SetMinigame(self);
    m_rotators = CollectHierarchyOfClass<CBlocksRotator>(*this);
    for (const std::weak_ptr<CBlocksRotator>& weak : m_rotators)
        if (std::shared_ptr<CBlocksRotator> rotator = weak.lock()) {
            rotator->SetMinigame(self);
            rotator->RefreshStops();
        }
}

std::shared_ptr<CBlock> CBlocksMinigame::BlockAt(const CPathpoint* point) const {
    if (!point)
        return nullptr;
    for (const std::weak_ptr<CBlock>& weak : m_blocks)
        if (std::shared_ptr<CBlock> block = weak.lock(); block && block->IsAtPathpoint(point))
            return block;
    return nullptr;
}

bool CBlocksMinigame::OverlapsOtherBlock(CBlock& block) const {
    const SFloatRect box = BMGF::WorldBox(block);
    for (const std::weak_ptr<CBlock>& weak : m_blocks) {
        std::shared_ptr<CBlock> other = weak.lock();
        if (!other || other.get() == &block)
            continue;
        SFloatRect shared;
        if (rect::Intersect(shared, box, BMGF::WorldBox(*other)))
            return true;
    }
    return false;
}

bool CBlocksMinigame::IsRotatorTurning() const {
    for (const std::weak_ptr<CBlocksRotator>& weak : m_rotators)
        if (std::shared_ptr<CBlocksRotator> rotator = weak.lock(); rotator && rotator->IsTurning())
            return true;
    return false;
}

void CBlocksMinigame::CheckSolved() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // An empty list would pass the loop below with nothing tested, so it is refused here. Expired
    // blocks are skipped.
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive() || m_blocks.empty())
        return;
    for (const std::weak_ptr<CBlock>& weak : m_blocks)
        if (std::shared_ptr<CBlock> block = weak.lock(); block && !block->IsCorrect())
            return;
    Finish();
}

void CBlocksMinigame::Finish() {
    TakeInputFrom(m_blocks);
    TakeInputFrom(m_rotators);
    CBaseMinigame::Finish();
}

void CBlocksMinigame::Solve() {
    // No win test follows: the game finishes even if a block has no correct point to be placed on.
    for (const std::weak_ptr<CBlock>& weak : m_blocks)
        if (std::shared_ptr<CBlock> block = weak.lock())
            block->PlaceCorrectly();
    Finish();
}

void CBlocksMinigame::DetachFromHierarchy() {
    m_points.clear();
    m_blocks.clear();
    m_rotators.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
