/*
 * Moves 2D scene objects with a small point-mass simulation made of bodies, springs and applied
 * forces. Loading does the wiring: a body finds the object it moves and sets itself as that
 * object's body, and a spring then adds itself to the bodies of the physics objects at its two
 * ends. From then on the object's update advances its body by one fixed step, and the body pulls
 * what it needs from its springs and force lists and writes the new world position to its owner.
 * Bodies fall asleep when slow and ignore everything until woken, by a force, the end of a drag or
 * a load outside the editor. Links between objects, bodies and springs are weak, so they are
 * locked before use.
 */
#include "effects/PhysicsObject2D.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/IHierarchy.h"

#include <cmath>

namespace Orvex {

namespace PhysicsFile {
namespace {

// The editor's choice of body classes for the "PhysicsBody" list.
const SObjectListHook kPhysicsBodyHook{"CPhysicsBody2D"};

vec2 Add(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Scale(const vec2& v, float s) { return vec2{v.x * s, v.y * s}; }
float Dot(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }
float Length(const vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// An object that is in no hierarchy counts as outside the editor, so its body is woken and its
// spring measured on load.
bool InEditor(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

} // namespace
} // namespace PhysicsFile

ORVEX_REGISTER_CLASS(CPhysicsObject2D, 0) {
    // The bodies live under the "PhysicsBody" child the way an action list
    // does; the editor offers body classes for it.
    b.Add(MakeObjectListEventField("", CPhysicsObject2D::kBodyList, PhysicsFile::kPhysicsBodyHook))
        .Flags(FIELDFLAG_EDITOR_0x20);
}

ORVEX_REGISTER_CLASS(CPhysicsBody2D, 0) {}

ORVEX_REGISTER_CLASS(CPhysicsBodyPoint2D, 0) {
    using C = CPhysicsBodyPoint2D;
    b.Field("Mass", &C::m_mass).Desc("Mass of the object");
    b.Field("Velocity", &C::m_velocity).Desc("Current velocity of the object").Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CSpringJoint2D, 0) {
    using C = CSpringJoint2D;
    b.Field("k", &C::m_k).Desc("Spring constant");
    b.Field("b", &C::m_b).Desc("Spring dumping factor");
    b.Field("x0", &C::m_x0).Desc("Spring resting length");
    b.Field("Init rest from position", &C::m_initRestFromPosition)
        .Desc("Tells to init spring rest distance from initial positions");
    b.Field("Node A", &C::m_nodeA).Desc("Object at the one end of the spring");
    b.Field("Node B", &C::m_nodeB).Desc("Object at the secont end of the spring");
    b.Field("initialized", &C::m_initialized).Flags(FIELDFLAG_MARKED);
}

void IntegrateEuler(float acceleration, float dt, float& position, float& velocity) {
    position += dt * velocity;
    velocity += dt * acceleration;
}

// --- physics object ------------------------------------------------------------------------------------

CPhysicsObject2D::CPhysicsObject2D() = default;

CPhysicsObject2D::~CPhysicsObject2D() = default;

void CPhysicsObject2D::Update(float timeStep) {
    // The frame time only decides whether to step. A zero or negative one holds the body still,
    // and any positive one advances it by the same kPhysicsStep, however long the frame was.
    if (std::shared_ptr<CPhysicsBody2D> body = m_body.lock(); body && timeStep > 0.0f)
        body->Step(kPhysicsStep);
    CPanel::Update(timeStep);
}

void CPhysicsObject2D::OnLoaded() {
    CPanel::OnLoaded();
    const std::vector<std::shared_ptr<IHierarchyObject>> bodies = CollectNamedObjects(*this, kBodyList);
    m_loadWarning.clear();
    if (bodies.size() > 1)
        m_loadWarning = "Object " + GetFullName() + " has more than one physics body! Using first one!";
    m_body.reset();
    if (!bodies.empty())
        m_body = SceneCast<CPhysicsBody2D>(bodies.front());
}

// A sleeping body skips its springs, so an object dropped away from its rest position would stay
// there unless its body is woken.
void CPhysicsObject2D::DoDragEnd(SDragGestureEventInfo&) {
    if (std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->Wake();
}

void CPhysicsObject2D::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_PRESS);
    kinds.insert(GESTURE_DRAG);
}

void CPhysicsObject2D::SetBody(const std::shared_ptr<CPhysicsBody2D>& body) { m_body = body; }

// The body must already be set: without one the spring is dropped, not kept for later.
void CPhysicsObject2D::AddJoint(const std::shared_ptr<CSpringJoint2D>& spring) {
    if (std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->AddJoint(spring);
}

void CPhysicsObject2D::ApplyForce(const vec2& force) {
    if (std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->ApplyForce(force);
}

void CPhysicsObject2D::AddConstantForce(const vec2& force) {
    if (std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->AddConstantForce(force);
}

// --- bodies ----------------------------------------------------------------------------------------------

CPhysicsBody2D::CPhysicsBody2D() = default;

CPhysicsBody2D::~CPhysicsBody2D() = default;

void CPhysicsBody2D::OnLoaded() {
    CHierarchyObject::OnLoaded();
    // In the list the body's parent is the list's container and the physics
    // object its grandparent; placed directly under the object, the parent.
    std::shared_ptr<IHierarchyObject> parent = GetParent();
    std::shared_ptr<IHierarchyObject> grandparent = parent ? parent->GetParent() : nullptr;
    std::shared_ptr<CHierarchyObject2D> owner = grandparent ? SceneCast<CHierarchyObject2D>(grandparent) : nullptr;
    if (!SceneCast<CPhysicsObject2D>(owner) && parent)
        owner = SceneCast<CHierarchyObject2D>(parent);
    // The owner need not be a physics object. A body under some other 2D object keeps its parent
    // as owner, but is then set as no object's body.
    m_owner = owner;
    if (std::shared_ptr<CPhysicsObject2D> object = SceneCast<CPhysicsObject2D>(owner))
        object->SetBody(std::static_pointer_cast<CPhysicsBody2D>(GetSelfObject()));
    if (!PhysicsFile::InEditor(*this))
        Wake();
}

void CPhysicsBody2D::AddJoint(const std::shared_ptr<CSpringJoint2D>& spring) { m_springs.push_back(spring); }

void CPhysicsBody2D::ApplyForce(const vec2& force) {
    m_stepForces.push_back(force);
    Wake();
}

// Unlike the forces of ApplyForce, which Step clears after use, these stay in the sum of each
// later step.
void CPhysicsBody2D::AddConstantForce(const vec2& force) {
    m_constantForces.push_back(force);
    Wake();
}

CPhysicsBodyPoint2D::CPhysicsBodyPoint2D() = default;

CPhysicsBodyPoint2D::~CPhysicsBodyPoint2D() = default;

void CPhysicsBodyPoint2D::OnLoaded() {
    CPhysicsBody2D::OnLoaded();
    // A "Mass" read from a file passes no change notice.
    TakeInverseMass();
}

void CPhysicsBodyPoint2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPhysicsBody2D::OnPropertyChanged(property);
    // The name must match the one the field is registered under, or an edited mass would not reach
    // m_inverseMass, the only form Step uses.
    if (property && property->GetName() == "Mass")
        TakeInverseMass();
}

void CPhysicsBodyPoint2D::TakeInverseMass() {
    // A mass of 0 or below, or NaN, would give the body an infinite or
    // undefined acceleration: the inverse mass stays as it was.
    if (std::isfinite(m_mass) && m_mass > 0.0f)
        m_inverseMass = 1.0f / m_mass;
}

void CPhysicsBodyPoint2D::Step(float dt) {
    using namespace PhysicsFile;
    std::shared_ptr<CHierarchyObject2D> owner = m_owner.lock();
    if (!m_awake || !owner)
        return;
    // Springs act one after another: each sees the position and velocity left by the one before,
    // so their order affects the result.
    for (const std::weak_ptr<CSpringJoint2D>& weak : m_springs) {
        std::shared_ptr<CSpringJoint2D> spring = weak.lock();
        if (!spring)
            continue;
        const vec2 span = spring->GetSpan();
        const float length = Length(span);
        // From the spring's other end towards this body's end.
        vec2 u{0.0f, 0.0f};
        // With both ends at one point there is no direction to divide out; u stays zero and the
        // spring neither moves nor accelerates the body.
        if (length != 0.0f) {
            std::shared_ptr<CHierarchyObject2D> nodeB = spring->GetNodeB();
            const bool atB = nodeB && nodeB->GetId() == owner->GetId();
            // The span runs from node A to node B. With A at (0, 0) and B at (3, 4) the length is
            // 5, and u is (0.6, 0.8) for the body at B and (-0.6, -0.8) for the one at A. An owner
            // that is not B is taken to be A.
            u = Scale(span, (atB ? 1.0f : -1.0f) / length);
        }
        const float vu = Dot(m_velocity, u);
        const float force = spring->GetForce(m_inverseMass, vu);
        // Only the part of the velocity along the spring moves the body here, and it is the part
        // from before this spring's force, as in IntegrateEuler.
        owner->SetWorldPosition(Add(owner->GetWorldPosition(), Scale(u, dt * vu)));
        m_velocity = Add(m_velocity, Scale(u, dt * force));
    }
    if (!m_stepForces.empty() || !m_constantForces.empty()) {
        vec2 sum{0.0f, 0.0f};
        for (const vec2& force : m_stepForces)
            sum = Add(sum, force);
        for (const vec2& force : m_constantForces)
            sum = Add(sum, force);
        // Forces, unlike the value a spring returns, still have to be divided by the mass: a sum
        // of (0, 10) on a mass of 2 accelerates by (0, 5).
        const vec2 acceleration = Scale(sum, m_inverseMass);
        vec2 position = owner->GetWorldPosition();
        IntegrateEuler(acceleration.x, dt, position.x, m_velocity.x);
        IntegrateEuler(acceleration.y, dt, position.y, m_velocity.y);
        owner->SetWorldPosition(position);
    }
    m_stepForces.clear();
    // Tested after the forces have changed the velocity, so a push on a resting body counts before
    // it can fall asleep again. Both sides are squared, which saves the root.
    if (m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y < kSleepSpeedSquared)
        m_awake = false;
}

// --- springs ---------------------------------------------------------------------------------------------

CSpringJoint2D::CSpringJoint2D() = default;

CSpringJoint2D::~CSpringJoint2D() = default;

// A missing end stands at the spring's own position, which lets a spring tie one body to a fixed
// point.
vec2 CSpringJoint2D::EndPosition(const reference_ptr<CHierarchyObject2D>& end) {
    std::shared_ptr<CHierarchyObject2D> object = end.lock();
    return object ? object->GetWorldPosition() : GetWorldPosition();
}

vec2 CSpringJoint2D::GetSpan() {
    const vec2 a = EndPosition(m_nodeA);
    const vec2 b = EndPosition(m_nodeB);
    return vec2{b.x - a.x, b.y - a.y};
}

// The result is an acceleration along u, with the inverse mass already in the spring term, so it
// must not be scaled again. For k 10, rest length 3, length 5, inverse mass 0.5 and no axial
// velocity it is -10: negative pulls the body towards the other end, positive pushes it away.
float CSpringJoint2D::GetForce(float inverseMass, float axialVelocity) {
    return -inverseMass * m_k * (PhysicsFile::Length(GetSpan()) - m_x0) - m_b * axialVelocity;
}

void CSpringJoint2D::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    std::shared_ptr<CHierarchyObject2D> nodeA = m_nodeA.lock();
    std::shared_ptr<CHierarchyObject2D> nodeB = m_nodeB.lock();
    if (!PhysicsFile::InEditor(*this) && !m_initialized) {
        // Either end missing stands at the spring's own position; with both
        // missing the stored length stays.
        if (m_initRestFromPosition && (nodeA || nodeB))
            m_x0 = PhysicsFile::Length(GetSpan());
        // Set even when nothing was measured. Once it is true, later loads keep m_x0 as it is,
        // rather than taking a stretched spring's current length as its rest length.
        if (std::shared_ptr<IProperty> property = FindProperty("initialized", std::string()))
            property->SetBool(true);
    }
    std::shared_ptr<CSpringJoint2D> self = std::static_pointer_cast<CSpringJoint2D>(GetSelfObject());
    for (const std::shared_ptr<CHierarchyObject2D>& end : {nodeA, nodeB}) {
        // With physics objects at both ends the spring joins both bodies, and each body's step
        // moves only its own owner. An end of another kind is just an anchor whose position is
        // read.
        if (std::shared_ptr<CPhysicsObject2D> object = SceneCast<CPhysicsObject2D>(end))
            object->AddJoint(self);
    }
}

} // namespace Orvex
