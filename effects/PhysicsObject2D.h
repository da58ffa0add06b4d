// A small two-dimensional mass-spring physics that moves panels.
//
// CPhysicsObject2D is a panel moved by one body: the first entry of its
// "PhysicsBody" list (children kept like an action list). Each frame with a
// positive time step it advances the body by the fixed step 1/60 s,
// whatever the frame's length, then updates as a panel. The player can drag
// it; when the drag ends the body wakes and its springs pull the panel back.
//
// CPhysicsBody2D is the base of bodies: its owner (the physics object it
// moves), the springs acting on it, whether it is awake, and forces for the
// next step only or for every step. CPhysicsBodyPoint2D is the point mass,
// the only body that moves anything.
//
// CSpringJoint2D is a damped spring between the 2D objects "Node A" and
// "Node B"; an empty end stands at the spring's own position. It takes its
// rest length "x0" from the positions once, at its first load outside the
// editor, and hands itself to the physics objects at its ends at every load
// (those whose body is bound by then: place springs after the objects they
// move).
//
// There is no world and no collision: a body moves its owner's absolute
// position, and a spring reads the absolute positions of its ends. A body
// asleep does not move; it wakes when loaded outside the editor, when a drag
// of its object ends and whenever a force is added, and it falls asleep at
// the end of a step whose squared speed is below 0.000001.
//
// Mini-game pieces derive from CPhysicsObject2D and call its Update and
// OnLoaded as their base operations; they use IntegrateEuler for their own
// falling motion.
#pragma once

#include "core/rtti/Reference.h"
#include "effects/IPhysicsObject2D.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CPhysicsBody2D;
class CSpringJoint2D;

// The step every physics object advances its body by, once per frame.
constexpr float kPhysicsStep = 0.016666668f;

// One coordinate, one step: position += dt * velocity, then
// velocity += dt * acceleration.
void IntegrateEuler(float acceleration, float dt, float& position, float& velocity);

class CPhysicsObject2D : public CPanel, public IPhysicsObject2D {
    ORVEX_CLASS(CPhysicsObject2D, CPanel)
public:
    // The name of the list of bodies.
    static constexpr const char* kBodyList = "PhysicsBody";

    CPhysicsObject2D();
    ~CPhysicsObject2D() override;

    // With a body and a positive step: one body step of kPhysicsStep; then
    // the panel's update with the frame's step.
    void Update(float timeStep) override;
    // The panel's load, then the first entry of "PhysicsBody" (when it is a
    // body) becomes the body; no entry leaves none.
    void OnLoaded() override;
    // Wakes the body; the panel stays where the drag's last update left it.
    void DoDragEnd(SDragGestureEventInfo& record) override;
    // Tap, press and drag: the player can pick the object up.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // Holds the body weakly, in place of the previous one.
    virtual void SetBody(const std::shared_ptr<CPhysicsBody2D>& body);
    // The body's operations of the same names; nothing without a body.
    virtual void AddJoint(const std::shared_ptr<CSpringJoint2D>& spring);
    void ApplyForce(const vec2& force) override;
    void AddConstantForce(const vec2& force) override;

    std::shared_ptr<CPhysicsBody2D> GetBody() const { return m_body.lock(); }
    // The warning the last load composed when the list held more than one
    // body (empty otherwise); nothing writes it out.
    const std::string& GetLoadWarning() const { return m_loadWarning; }

private:
    std::weak_ptr<CPhysicsBody2D> m_body;
    std::string m_loadWarning;
};

class CPhysicsBody2D : public CHierarchyObject {
    ORVEX_CLASS(CPhysicsBody2D, CHierarchyObject)
public:
    CPhysicsBody2D();
    ~CPhysicsBody2D() override;

    // Finds the owner (the grandparent when it is a physics object, else
    // the parent), binds itself to it, and wakes outside the editor.
    void OnLoaded() override;

    // One step of dt seconds; nothing here.
    virtual void Step(float dt) {}
    // Appends the spring (no check for duplicates).
    virtual void AddJoint(const std::shared_ptr<CSpringJoint2D>& spring);
    virtual void Wake() { m_awake = true; }
    // A force for the next step only; wakes.
    virtual void ApplyForce(const vec2& force);
    // A force for every step; wakes.
    virtual void AddConstantForce(const vec2& force);

    bool IsAwake() const { return m_awake; }
    std::shared_ptr<CHierarchyObject2D> GetOwner() const { return m_owner.lock(); }
    size_t GetSpringCount() const { return m_springs.size(); }
    const std::vector<vec2>& GetStepForces() const { return m_stepForces; }
    const std::vector<vec2>& GetConstantForces() const { return m_constantForces; }

protected:
    std::weak_ptr<CHierarchyObject2D> m_owner;
    std::vector<std::weak_ptr<CSpringJoint2D>> m_springs;
    bool m_awake = false;
    std::vector<vec2> m_stepForces;
    std::vector<vec2> m_constantForces;
};

class CPhysicsBodyPoint2D : public CPhysicsBody2D {
    ORVEX_CLASS(CPhysicsBodyPoint2D, CPhysicsBody2D)
public:
    // Below this squared speed a step puts the body to sleep.
    static constexpr float kSleepSpeedSquared = 0.000001f;

    CPhysicsBodyPoint2D();
    ~CPhysicsBodyPoint2D() override;

    // The body's load; the inverse mass is taken from "Mass" as read.
    void OnLoaded() override;
    // "Mass" changed: the inverse mass follows it.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Awake and owned: moves along each spring, then by the forces, then
    // drops the one-step forces and sleeps when slow enough.
    void Step(float dt) override;

    float GetInverseMass() const { return m_inverseMass; }

    float m_mass = 1.0f;
    vec2 m_velocity{0.0f, 0.0f};

private:
    // 1 / "Mass" when "Mass" is a finite number above 0; otherwise the
    // inverse mass keeps its value.
    void TakeInverseMass();

    float m_inverseMass = 1.0f;
};

class CSpringJoint2D : public CHierarchyObject2D {
    ORVEX_CLASS(CSpringJoint2D, CHierarchyObject2D)
public:
    CSpringJoint2D();
    ~CSpringJoint2D() override;

    // The 2D object's load; the rest length from the positions once
    // (outside the editor); then the physics objects at the ends take the
    // spring.
    void OnLoaded() override;

    // From end A to end B, in absolute positions.
    vec2 GetSpan();
    // -inverseMass * k * (|span| - x0) - b * axialVelocity.
    float GetForce(float inverseMass, float axialVelocity);
    std::shared_ptr<CHierarchyObject2D> GetNodeA() const { return m_nodeA.lock(); }
    std::shared_ptr<CHierarchyObject2D> GetNodeB() const { return m_nodeB.lock(); }

    float m_k = 2.0f;
    float m_b = 1.0f;
    float m_x0 = 0.0f;
    bool m_initRestFromPosition = true;
    reference_ptr<CHierarchyObject2D> m_nodeA;
    reference_ptr<CHierarchyObject2D> m_nodeB;
    bool m_initialized = false;

private:
    // The end's absolute position, or the spring's own when it is empty.
    vec2 EndPosition(const reference_ptr<CHierarchyObject2D>& end);
};

} // namespace Orvex
