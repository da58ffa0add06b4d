/*
 * Moves a target object towards a goal, one step per Update. Start records the target's position
 * and arms the flight, Update waits out the delay and then advances m_savedPos, and Finish lands
 * the target and fires the trigger. m_flying gates all of this: Stop just clears it, and
 * FinishAnimations uses it to decide whether there is a flight to land.
 */
#include "game/inventory/ObjectFlightAction.h"

#include "core/rtti/ClassRegistration.h"
#include "game/inventory/PlaneVector.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

namespace ObjectFlightActionFile {
namespace {
constexpr const char* kOnFinished = "OnFinished";
} // namespace
} // namespace ObjectFlightActionFile

ORVEX_REGISTER_CLASS(CObjectFlightAction, 0x8) {
    using C = CObjectFlightAction;
    b.Field("Target Object", &C::m_targetObject).Desc("The object that is moved.");
    b.Field("Destination Object", &C::m_destinationObject)
        .Desc("When set, its position is the destination, followed while it moves.");
    b.Field("Destination Pos", &C::m_destinationPos).Desc("The destination when there is no destination object.");
    b.Field("Destination Shift", &C::m_destinationShift).Desc("Added to the destination.");
    b.Field("Destroy on finish", &C::m_destroyOnFinish);
    b.Field("Flight Speed", &C::m_flightSpeed).Desc("Pixels per second.");
    b.Field("Delay", &C::m_delay).Desc("Seconds to wait after the start before moving.");
    b.Field("Absolute mode", &C::m_absoluteMode)
        .Desc("World positions; when off, each object's own Position in its parent.");
    b.Field("m_Flying", &C::m_flying).Flags(FIELDFLAG_MARKED);
    b.Field("m_SavedPos", &C::m_savedPos).Flags(FIELDFLAG_MARKED);
    b.Method("Stop", &C::Stop);
    b.Method("KillSelf", &C::KillSelf);
    b.Method("Finish", &C::Finish);
    b.Trigger<void()>(ObjectFlightActionFile::kOnFinished);
}

void CObjectFlightAction::SetTargetObject(const std::shared_ptr<CHierarchyObject2D>& object) {
    m_targetObject = object;
}

void CObjectFlightAction::SetDestinationObject(const std::shared_ptr<CHierarchyObject2D>& object) {
    m_destinationObject = object;
}

// Reads both the target and the destination, and Place writes with the same switch, so the two
// must agree on the mode or the target would jump between coordinate systems.
vec2 CObjectFlightAction::PositionOf(CHierarchyObject2D& object) const {
    return m_absoluteMode ? object.GetWorldPosition() : object.GetPosition();
}

void CObjectFlightAction::Place(CHierarchyObject2D& object, const vec2& point) const {
    if (m_absoluteMode)
        object.SetWorldPosition(point);
    else
        object.SetPosition(point);
}

void CObjectFlightAction::Start(bool run) {
    if (!run)
        return;
    // An unresolved target returns before anything is written, so a flight already running keeps
    // its state.
    std::shared_ptr<CHierarchyObject2D> target = m_targetObject.lock();
    if (!target)
        return;
    m_savedPos = PositionOf(*target);
    m_flying = true;
    m_delayCountdown = m_delay;
}

void CObjectFlightAction::Stop() { m_flying = false; }

void CObjectFlightAction::KillSelf() {
    if (std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
        hierarchy->DeleteObjectById(GetId());
}

void CObjectFlightAction::UpdateDestination() {
    // The position is copied into the field, so if the destination object disappears in flight,
    // the last place read remains the goal.
    if (std::shared_ptr<CHierarchyObject2D> destination = m_destinationObject.lock())
        m_destinationPos = PositionOf(*destination);
}

void CObjectFlightAction::Finish() {
    if (!m_flying)
        return;
    // A handler of "OnFinished" may delete the action; it lives to the end.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CHierarchyObject2D> target = m_targetObject.lock()) {
        // Read again so that the landing uses where the destination is now, not where the last
        // step saw it.
        UpdateDestination();
        Place(*target, Goal());
    }
    // Cleared before the trigger, so a handler that calls Finish again returns at once and one
    // that calls Start is not overridden afterwards.
    m_flying = false;
    FireTrigger(ObjectFlightActionFile::kOnFinished);
    if (m_destroyOnFinish)
        KillSelf();
}

void CObjectFlightAction::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    if (!m_flying)
        return;
    // With a delay of 0.5 and frames of 0.25 the countdown goes 0.25, then 0, and the second frame
    // already moves, by a full frame's step.
    m_delayCountdown -= timeStep;
    if (m_delayCountdown > 0.0f)
        return;
    const float step = timeStep * m_flightSpeed;
    std::shared_ptr<CHierarchyObject2D> target = m_targetObject.lock();
    if (!target) {
        Finish();
        return;
    }
    UpdateDestination();
    const vec2 goal = Goal();
    const vec2 delta{goal.x - m_savedPos.x, goal.y - m_savedPos.y};
    // At speed 100 a frame of 0.25 seconds steps 25 pixels. With 20 left it lands now; with
    // exactly 25 left it moves onto the goal, and the next frame finishes because 25 exceeds 0.
    if (step > VectorLength(delta)) {
        Finish();
        return;
    }
    // The delta can be zero here when the step is 0 too, as with a zero time step at the goal, so
    // a plain division by the length would not do.
    const vec2 direction = NormalizedOrZero(delta);
    m_savedPos = vec2{m_savedPos.x + direction.x * step, m_savedPos.y + direction.y * step};
    Place(*target, m_savedPos);
}

// While flying the base is not asked, so the remaining time is left as the caller passed it.
bool CObjectFlightAction::IsAnimating(float& remaining) { return m_flying || CHierarchyObject::IsAnimating(remaining); }

void CObjectFlightAction::FinishAnimations() {
    CHierarchyObject::FinishAnimations();
    // Also lands a flight still waiting out its delay, since m_flying is set from Start on.
    if (m_flying)
        Finish();
}

} // namespace Orvex
