// CObjectFlightAction: an invisible scene object that moves another 2D
// object ("Target Object") in a straight line at a constant speed ("Flight
// Speed", pixels per second) to a destination, then fires "OnFinished".
//
// The destination is "Destination Object" when it resolves (re-read every
// frame, so a moving object is followed), else "Destination Pos"; "Destination
// Shift" is added to either. In absolute mode positions are world positions;
// otherwise each object's own "Position" (in its parent's coordinates) is
// read and written, whatever the parents. "Delay" holds the target still
// for that many seconds after Start.
//
// The flight's own point ("m_SavedPos") drives the target: anything else
// that moves the target meanwhile is overwritten every frame. The arrival
// test is strict: a step equal to the remaining distance still moves, and
// the next frame finishes. A lost target finishes the flight without moving
// anything; a speed of 0 never arrives. "m_Flying" and "m_SavedPos" are
// stored with the scene.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CHierarchyObject2D;

class CObjectFlightAction : public CHierarchyObject {
    ORVEX_CLASS(CObjectFlightAction, CHierarchyObject)
public:
    // --- flight control ----------------------------------------------------------------
    // Ends the flight where the target is; nothing is fired.
    virtual void Stop();
    // Asks the hierarchy to delete this object (nothing while detached).
    virtual void KillSelf();
    // With run set and a resolving target: the flight starts from the
    // target's current position with a fresh delay (also while flying).
    virtual void Start(bool run);
    virtual void StartNow() { Start(true); }
    // Each writes its field and nothing else.
    virtual void SetTargetObject(const std::shared_ptr<CHierarchyObject2D>& object);
    virtual void SetDestinationObject(const std::shared_ptr<CHierarchyObject2D>& object);
    virtual void SetDestinationPos(const vec2& position) { m_destinationPos = position; }
    virtual void SetDestroyOnFinish(bool destroy) { m_destroyOnFinish = destroy; }
    virtual void SetDestinationShift(const vec2& shift) { m_destinationShift = shift; }
    virtual void SetFlightSpeed(float speed) { m_flightSpeed = speed; }
    virtual void SetAbsoluteMode(bool absolute) { m_absoluteMode = absolute; }

    // Lands a running flight at once: the target (when it resolves) goes to
    // the destination plus the shift, "OnFinished" fires and, with "Destroy
    // on finish", the action deletes itself. Nothing when not flying.
    void Finish();
    // "Destination Pos" takes the destination object's position when it
    // resolves; otherwise it is left alone.
    void UpdateDestination();

    // --- scene-object operations ----------------------------------------------------------
    // Children first, then one flight step.
    void Update(float timeStep) override;
    // Busy while flying.
    bool IsAnimating(float& remaining) override;
    // After the base's request, lands a running flight.
    void FinishAnimations() override;

    bool IsFlying() const { return m_flying; }
    const vec2& GetSavedPos() const { return m_savedPos; }
    const vec2& GetDestinationPos() const { return m_destinationPos; }
    float GetDelayCountdown() const { return m_delayCountdown; }

private:
    // The object's world position (absolute mode) or "Position".
    vec2 PositionOf(CHierarchyObject2D& object) const;
    void Place(CHierarchyObject2D& object, const vec2& point) const;
    vec2 Goal() const {
        return vec2{m_destinationPos.x + m_destinationShift.x, m_destinationPos.y + m_destinationShift.y};
    }

    reference_ptr<CHierarchyObject2D> m_targetObject;
    reference_ptr<CHierarchyObject2D> m_destinationObject;
    vec2 m_destinationPos;
    vec2 m_destinationShift;
    bool m_destroyOnFinish = false;
    float m_flightSpeed = 100.0f;
    float m_delay = 0.0f;
    bool m_absoluteMode = true;
    bool m_flying = false;
    vec2 m_savedPos;
    // Seconds still to wait before moving; not stored.
    float m_delayCountdown = 0.0f;
};

} // namespace Orvex
