// CHintCompass: a panel whose arrow ("Arrow panel") turns towards the
// target of the last hint.
//
// The hint system hands it every presented record (SetTarget); the record's
// kind picks the object to point at and PointAt starts a turn from the
// arrow's current world rotation to the direction of that object's world
// position, measured from the screen's up direction (0, -1). The arrow
// always turns the shorter way, at "Rotation speed" full circles per second
// (0 or less: at once), and ends exactly on the target angle. Then it
// stands still for "Stand still time" seconds (for good when negative) and
// afterwards trembles: every frame its rotation moves by a random angle per
// second between -"Counterclockwise tremble" and +"Clockwise tremble".
// Angles are radians, the unit of the arrow's rotation.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CHierarchyObject2D;
class CItem;
struct SHintData;

// Where an item is shown: its inventory slot while it lies in one, else its
// item object in the scene; empty when it has neither.
std::shared_ptr<CHierarchyObject2D> ItemShowingObject(const CItem& item);

class CHintCompass : public CPanel {
    ORVEX_CLASS(CHintCompass, CPanel)
public:
    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Starts a turn towards the world point; nothing without an arrow.
    virtual void PointAt(const vec2& point);
    // Points at the record's object: the pick-up object (kind 0), the
    // clicked or used-on object (1), the item where it is shown (2: its
    // slot, or its object in the scene), the mini-game (3), the
    // hidden object (4), the hierarchy switcher (5, 7), the zoom switcher
    // (6), the open zoom's close control (8). Kind 9, other kinds, an empty
    // slot, or kind 8 without an open zoom or close control: nothing.
    virtual void SetTarget(const std::shared_ptr<SHintData>& target);

    // The panel's update, then the turn, the stand-still or the tremble.
    void Update(float timeStep) override;

    // --- state read by tests ---------------------------------------------------------
    float GetTurn() const { return m_turn; }
    float GetTurnDuration() const { return m_duration; }
    bool IsTurning() const { return m_duration > m_elapsed; }

    reference_ptr<CPanel> m_arrow;
    float m_rotationSpeed = 0.2f;
    float m_standStillTime = 1.0f;
    float m_clockwiseTremble = 1.0f;
    float m_counterclockwiseTremble = 1.0f;

private:
    float m_start = 0.0f;
    float m_turn = 0.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_countdown = 0.0f;
};

} // namespace Orvex
