/*
 * Runs a puzzle in which the player drags knots about and the threads between them must end up
 * clear of each other. Set-up collects knots and threads, start connects the drag events, and each
 * accepted drag step moves a knot and recomputes the crossing flags. Those flags are the shared
 * state: the end of a drag reads them to decide whether to finish, and each thread's own update
 * turns a changed flag into a texture. Solving takes another path, a timed glide driven by the
 * frame update, which also ends in Finish.
 */
#include "minigames/paths/UntangleMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/SegmentGeometry.h"
#include "platform/windows/GestureEventInfo.h"

#include <cmath>
#include <cstdio>

namespace Orvex {

namespace UntangleMinigameFile {
namespace {

const char* const kDragStartMethod = "KnotDragStart";
const char* const kDragUpdateMethod = "KnotDragUpdate";
const char* const kDragEndMethod = "KnotDragEnd";
const char* const kSolutionProperty = "Solution";
const char* const kSetSolutionProperty = "Set solution";

} // namespace
} // namespace UntangleMinigameFile

namespace UMF = UntangleMinigameFile;

ORVEX_REGISTER_CLASS(CUntangledKnot, 0) {
    b.Field(UMF::kSolutionProperty, &CUntangledKnot::m_solution);
    b.Field(UMF::kSetSolutionProperty, &CUntangledKnot::m_setSolution);
}

ORVEX_REGISTER_CLASS(CUntangledThread, 0) {
    using C = CUntangledThread;
    b.Field("Knot A", &C::m_knotA);
    b.Field("Knot B", &C::m_knotB);
    b.Field("Collision texture", &C::m_collisionTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("No collision texture", &C::m_freeTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
}

ORVEX_REGISTER_CLASS(CUntangleMinigame, 0) {
    using C = CUntangleMinigame;
    b.Method(UMF::kDragStartMethod, &C::KnotDragStart);
    b.Method(UMF::kDragUpdateMethod, &C::KnotDragUpdate);
    b.Method(UMF::kDragEndMethod, &C::KnotDragEnd);
}

std::shared_ptr<CUntangledKnot> CastToUntangledKnot(const std::shared_ptr<IHierarchyObject>& object) {
    return SceneCast<CUntangledKnot>(object);
}

// --- knots ----------------------------------------------------------------------------------------

void CUntangledKnot::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CMinigameObject::OnPropertyChanged(property);
    // Only a change that leaves the switch on copies the position. A notice for the switch going
    // off ends here, so the reset at the bottom does not copy again.
    if (!property || property->GetName() != UMF::kSetSolutionProperty || !m_setSolution)
        return;
    const vec2 position = GetPosition();
    char text[64];
    std::snprintf(text, sizeof text, "%g:%g", static_cast<double>(position.x), static_cast<double>(position.y));
    if (std::shared_ptr<IProperty> solution = FindProperty(UMF::kSolutionProperty, ""))
        solution->SetString(text);
    property->SetString("0");
}

// --- threads ----------------------------------------------------------------------------------------

void CUntangledThread::Update(float timeStep) {
    CPanel::Update(timeStep);
    UpdateLayout();
    // The texture is set after a SetCrossing call, and once at the start because m_lookChanged
    // begins true, not on every frame.
    if (m_lookChanged) {
        SetTexture(m_crossing ? m_collisionTexture : m_freeTexture);
        m_lookChanged = false;
    }
}

void CUntangledThread::UpdateLayout() {
    std::shared_ptr<CHierarchyObject2D> a = m_knotA.lock();
    std::shared_ptr<CHierarchyObject2D> b = m_knotB.lock();
    if (!a || !b)
        return;
    const vec2 from = a->GetPosition();
    const vec2 to = b->GetPosition();
    const vec2 d{to.x - from.x, to.y - from.y};
    const float length = d.Length();
    SetHeight(length);
    SetPosition(from);
    float angle = 0.0f;
    // Two knots on one spot give length 0: the division is skipped and the angle is 0.
    if (length > 0.0f) {
        // acos gives the angle from the y axis without its side, so a thread leaning towards
        // positive x gets the negative angle. For d = (10, 0) the ratio is 0, acos gives pi/2 and
        // the rotation is -pi/2. The clamp keeps a ratio rounded just past 1 from turning into
        // NaN.
        angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, d.y / length)));
        if (d.x > 0.0f)
            angle = -angle;
    }
    SetRotation(angle);
}

bool CUntangledThread::Crosses(const CUntangledThread& other) const {
    std::shared_ptr<CHierarchyObject2D> a1 = m_knotA.lock();
    std::shared_ptr<CHierarchyObject2D> a2 = m_knotB.lock();
    std::shared_ptr<CHierarchyObject2D> b1 = other.m_knotA.lock();
    std::shared_ptr<CHierarchyObject2D> b2 = other.m_knotB.lock();
    if (!a1 || !a2 || !b1 || !b2)
        return false;
    // Threads tied to the same knot share that point in every layout, so without this test they
    // would count as crossing however the knots were placed.
    if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2)
        return false;
    return SegmentsCross(a1->GetWorldPosition(), a2->GetWorldPosition(), b1->GetWorldPosition(),
                         b2->GetWorldPosition());
}

// --- the mini-game -----------------------------------------------------------------------------------

void CUntangleMinigame::SetUpGame() {
    m_threads.clear();
    m_knots.clear();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    CollectSubtreeOfClass<CUntangledThread>(self, m_threads);
    CollectSubtreeOfClass<CUntangledKnot>(self, m_knots);
}

void CUntangleMinigame::StartGame() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots) {
        knot->SetNoInput(false);
        knot->SetAllowDrag(true);
        knot->SetMoveWithDrag(false);
        knot->ConnectTriggerOnce("OnDragStart", self, UMF::kDragStartMethod);
        knot->ConnectTriggerOnce("OnDragUpdate", self, UMF::kDragUpdateMethod);
        knot->ConnectTriggerOnce("OnDragEnd", self, UMF::kDragEndMethod);
    }
    // Threads begin with their crossing flag set, so the flags are worked out here to match the
    // opening layout.
    UpdateCrossings();
}

void CUntangleMinigame::KnotDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    std::shared_ptr<CUntangledKnot> knot = CastToUntangledKnot(info.sender);
    if (!knot)
        return;
    if (record)
        record->inputMode = knot->GetInputMode();
    while (knot->MoveDown()) {
    }
}

void CUntangleMinigame::KnotDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    std::shared_ptr<CUntangledKnot> knot = CastToUntangledKnot(info.sender);
    if (!knot || !record)
        return;
    const vec2 point{record->position.x + record->offset.x, record->position.y + record->offset.y};
    // A point that fails the hit test leaves the knot at its last accepted place.
    if (!HitTest(point.x, point.y))
        return;
    knot->SetWorldPosition(point);
    UpdateCrossings();
}

void CUntangleMinigame::KnotDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    // The flags come from the last UpdateCrossings call and are not recomputed here. A running
    // glide finishes the game itself, so a drag end during it is ignored.
    if (m_animating || !IsUntangled())
        return;
    DisableKnots();
    Finish();
}

void CUntangleMinigame::UpdateCrossings() {
    // Only set flags are cleared, because each SetCrossing call also makes the thread set its
    // texture again.
    for (const std::shared_ptr<CUntangledThread>& thread : m_threads)
        if (thread->IsCrossing())
            thread->SetCrossing(false);
    for (size_t i = 0; i < m_threads.size(); ++i)
        for (size_t j = i + 1; j < m_threads.size(); ++j) {
            CUntangledThread& t = *m_threads[i];
            CUntangledThread& u = *m_threads[j];
            // A pair already flagged on both sides can add nothing, so the geometry test is
            // skipped. If A meets B and B meets C, pair A-B flags both, A-C is still tested
            // because C is unflagged, and B-C then flags C.
            if ((t.IsCrossing() && u.IsCrossing()) || !t.Crosses(u))
                continue;
            if (!t.IsCrossing())
                t.SetCrossing(true);
            if (!u.IsCrossing())
                u.SetCrossing(true);
        }
}

bool CUntangleMinigame::IsUntangled() const {
    for (const std::shared_ptr<CUntangledThread>& thread : m_threads)
        if (thread->IsCrossing())
            return false;
    return true;
}

void CUntangleMinigame::DisableKnots() {
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
        knot->SetNoInput(true);
}

void CUntangleMinigame::Solve() {
    DisableKnots();
    m_animationTime = 0.0f;
    m_animating = true;
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
        knot->m_animationStart = knot->GetPosition();
}

void CUntangleMinigame::PlaceKnotsOnSolution() {
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots)
        knot->SetPosition(knot->m_solution);
    m_animating = false;
}

void CUntangleMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (!m_animating)
        return;
    m_animationTime += timeStep;
    if (m_animationTime >= kSolveSeconds) {
        m_animationTime = kSolveSeconds;
        // Placing the knots also clears m_animating, so IsAnimating no longer reports the glide by
        // the time Finish runs.
        PlaceKnotsOnSolution();
        Finish();
        UpdateCrossings();
        return;
    }
    // t stays below 1 here. A knot going from x 100 to x 300 stands at 150 after 0.25 seconds of
    // the one-second glide.
    const float t = m_animationTime / kSolveSeconds;
    for (const std::shared_ptr<CUntangledKnot>& knot : m_knots) {
        const vec2 from = knot->m_animationStart;
        knot->SetPosition(vec2{from.x + t * (knot->m_solution.x - from.x), from.y + t * (knot->m_solution.y - from.y)});
    }
    UpdateCrossings();
}

bool CUntangleMinigame::IsAnimating(float& remaining) {
    if (m_animating) {
        remaining = kSolveSeconds - m_animationTime;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CUntangleMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    // Without a running glide there is nothing to place, and Finish is not called.
    if (!m_animating)
        return;
    PlaceKnotsOnSolution();
    Finish();
}

void CUntangleMinigame::DetachFromHierarchy() {
    m_knots.clear();
    m_threads.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
