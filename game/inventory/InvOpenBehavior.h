// Opening behaviours: small scene objects listed in an inventory's "Open
// Behavior" that turn its open progress (0 closed, 1 open) into something
// visible. Every behaviour of a list receives the same progress at the same
// moment, clamped into [0, 1] first; the owner takes the largest duration
// as the length of the whole opening.
//
// CInvOpenBehaviorScenario poses a scenario at the progress's share of its
// length (without playing it); CInvOpenBehaviorColor blends the owner's
// "Color" from "Start" to "End"; CInvOpenBehaviorMove eases its "Position"
// from "Start" to "End" and answers the reverse question for a dragged
// pointer; CInvOpenBehaviorItemsBlock lets a game inventory's items be used
// only once it is open beyond "Block Threshold".
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

class CHierarchyObject2D;
class CScenario;

class CInvOpenBehavior : public CHierarchyObject {
    ORVEX_CLASS(CInvOpenBehavior, CHierarchyObject)
public:
    // Seconds a full opening takes with this behaviour.
    virtual float GetDuration() { return 1.0f; }
    // Applies the progress to the owning inventory; nothing here.
    virtual void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) {}

    bool IsActive() const { return m_active; }

    // Inactive behaviours are left out when the owner collects its list.
    bool m_active = true;
};

class CInvOpenBehaviorScenario : public CInvOpenBehavior {
    ORVEX_CLASS(CInvOpenBehaviorScenario, CInvOpenBehavior)
public:
    // The scenario's length; 0 without one, so it never lengthens the
    // opening.
    float GetDuration() override;
    // The scenario's time becomes length × progress and its tracks apply
    // their values there.
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) override;

    reference_ptr<CScenario> m_scenario;
};

class CInvOpenBehaviorColor : public CInvOpenBehavior {
    ORVEX_CLASS(CInvOpenBehaviorColor, CInvOpenBehavior)
public:
    float GetDuration() override { return m_time; }
    // The inventory's "Color" becomes "Start" + ("End" - "Start") × progress.
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) override;

    float m_time = 1.0f;
    color m_start{1.0f, 1.0f, 1.0f, 1.0f};
    color m_end{1.0f, 1.0f, 1.0f, 1.0f};
};

class CInvOpenBehaviorMove : public CInvOpenBehavior {
    ORVEX_CLASS(CInvOpenBehaviorMove, CInvOpenBehavior)
public:
    float GetDuration() override { return m_time; }
    // The inventory's "Position" becomes "Start" + ("End" - "Start") × e,
    // e the progress itself when "Linear" is set, else eased in and out:
    // (1 + sin(pi p - pi / 2)) / 2.
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) override;
    // The reverse for a pointer dragging the inventory: the progress at
    // which the inventory's position is the projection of the world point
    // (taken into the parent's coordinates) on the segment from "Start" to
    // "End", clamped into [0, 1]; 0 without an inventory, and for every
    // point when "Start" equals "End".
    virtual float ProgressForPosition(const vec2& point, const std::shared_ptr<CHierarchyObject2D>& inventory);

    // The easing of ApplyProgress and its inverse, for a progress in [0, 1].
    float Ease(float progress) const;
    float Unease(float eased) const;

    float m_time = 1.0f;
    vec2 m_start{1.0f, 1.0f};
    vec2 m_end{1.0f, 1.0f};
    bool m_linear = false;
};

class CInvOpenBehaviorItemsBlock : public CInvOpenBehavior {
    ORVEX_CLASS(CInvOpenBehaviorItemsBlock, CInvOpenBehavior)
public:
    float GetDuration() override { return m_time; }
    // On a game inventory (CInventory) the open flag becomes progress >
    // "Block Threshold" (strictly); other owners are left alone.
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) override;

    float m_time = 1.0f;
    float m_blockThreshold = 0.01f;
};

} // namespace Orvex
