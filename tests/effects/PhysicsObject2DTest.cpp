// The mass-spring physics in a real hierarchy: a physics object with a point
// body in its "PhysicsBody" list, springs to hook objects, loaded through the
// document form so that every load step runs as a scene load runs it. The
// frame step, sleeping, forces, rest lengths, mass, the drag's end and the
// impulse action.
#include "EffectsTestHierarchy.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "effects/PhysicsObject2D.h"
#include "game/logic/actions/EffectActions.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

constexpr float kDt = kPhysicsStep;

float Distance(const vec2& a, const vec2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

class PhysicsTest : public OrvexTest::EffectsHierarchyTest {
protected:
    template <class T>
    std::shared_ptr<T> Create(const std::string& name, const std::string& cls,
                              std::shared_ptr<IHierarchyObject> parent = nullptr) {
        auto object = std::dynamic_pointer_cast<T>(m_h->CreateNamedObject(name, cls, parent ? parent : m_h->GetRoot()));
        EXPECT_TRUE(object) << cls;
        return object;
    }
    std::shared_ptr<CHierarchyObject2D> Hook(const std::string& name, const vec2& at) {
        auto hook = Create<CHierarchyObject2D>(name, "CHierarchyObject2D");
        hook->SetPosition(at);
        return hook;
    }
    // The sign at (100, 200) with its point body in the "PhysicsBody" list.
    std::shared_ptr<CPhysicsObject2D> Sign(const vec2& at = vec2{100.0f, 200.0f}) {
        auto sign = Create<CPhysicsObject2D>("Sign", "CPhysicsObject2D");
        sign->SetPosition(at);
        auto list = Create<CHierarchyObject>(CPhysicsObject2D::kBodyList, "CHierarchyObject", sign);
        Create<CPhysicsBodyPoint2D>("Point", "CPhysicsBodyPoint2D", list);
        return sign;
    }
    std::shared_ptr<CSpringJoint2D> Spring(const std::string& name, const std::shared_ptr<CHierarchyObject2D>& a,
                                           const std::shared_ptr<CHierarchyObject2D>& b, float k, float damping) {
        auto spring = Create<CSpringJoint2D>(name, "CSpringJoint2D");
        if (a)
            spring->m_nodeA = a;
        if (b)
            spring->m_nodeB = b;
        spring->m_k = k;
        spring->m_b = damping;
        return spring;
    }
    // Saved in document form and loaded into a new hierarchy (for the
    // editor or the game).
    std::shared_ptr<CHierarchy> Copy(bool editor) {
        std::vector<uint8_t> bytes;
        m_h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        std::shared_ptr<CHierarchy> loaded = NewHierarchy(editor);
        loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
        return loaded;
    }
    // The game's copy takes the place of the hierarchy.
    void Reload() { m_h = Copy(false); }
    template <class T>
    std::shared_ptr<T> Find(const std::string& path) {
        auto object = RttiCast<T>(m_h->FindObject(path));
        EXPECT_TRUE(object) << path;
        return object;
    }
    std::shared_ptr<CPhysicsObject2D> LoadedSign() { return Find<CPhysicsObject2D>("Sign"); }
    std::shared_ptr<CPhysicsBodyPoint2D> LoadedPoint() { return Find<CPhysicsBodyPoint2D>("Sign.PhysicsBody.Point"); }
    static void SetProperty(CRttiClass& object, const std::string& name, float value) {
        std::shared_ptr<IProperty> property = object.FindProperty(name, "");
        ASSERT_TRUE(property) << name;
        property->SetFloat(value);
    }
};

// --- classes and loading ------------------------------------------------------------------------------

TEST_F(PhysicsTest, ClassesRegisterTheirFieldsWithDefaultsAndFlags) {
    CRTTISystem* registry = CRTTISystem::Get();
    for (const char* name : {"CPhysicsObject2D", "CPhysicsBody2D", "CPhysicsBodyPoint2D", "CSpringJoint2D"})
        EXPECT_TRUE(registry->FindClass(name)) << name;
    auto point = Create<CPhysicsBodyPoint2D>("Point", "CPhysicsBodyPoint2D");
    auto spring = Create<CSpringJoint2D>("Spring", "CSpringJoint2D");
    EXPECT_EQ(point->m_mass, 1.0f);
    EXPECT_EQ(point->GetInverseMass(), 1.0f);
    EXPECT_FALSE(point->IsAwake());
    EXPECT_EQ(spring->m_k, 2.0f);
    EXPECT_EQ(spring->m_b, 1.0f);
    EXPECT_EQ(spring->m_x0, 0.0f);
    EXPECT_TRUE(spring->m_initRestFromPosition);
    EXPECT_FALSE(spring->m_initialized);
    struct SField {
        std::shared_ptr<CRttiClass> object;
        const char* name;
        bool marked;
    };
    const SField fields[] = {{point, "Mass", false}, {point, "Velocity", true}, {spring, "k", false},
                             {spring, "x0", false},  {spring, "Node B", false}, {spring, "initialized", true}};
    for (const SField& f : fields) {
        std::shared_ptr<IProperty> property = f.object->FindProperty(f.name, "");
        ASSERT_TRUE(property) << f.name;
        EXPECT_EQ((property->GetFlags() & FIELDFLAG_MARKED) != 0, f.marked) << f.name;
    }
    // The player can take hold of the object and drag it.
    std::set<int32_t> kinds;
    Sign()->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP, GESTURE_PRESS, GESTURE_DRAG}));
}

TEST_F(PhysicsTest, LoadBindsTheFirstBodyOfTheListAndWakesItOnlyOutsideTheEditor) {
    Sign();
    Reload();
    auto sign = LoadedSign();
    auto point = LoadedPoint();
    ASSERT_TRUE(sign && point);
    EXPECT_EQ(sign->GetBody(), point);
    EXPECT_EQ(point->GetOwner(), sign);
    EXPECT_TRUE(point->IsAwake());
    EXPECT_TRUE(sign->GetLoadWarning().empty());

    // In the editor the body is bound but stays asleep.
    std::shared_ptr<CHierarchy> editor = Copy(true);
    auto editorPoint = RttiCast<CPhysicsBodyPoint2D>(editor->FindObject("Sign.PhysicsBody.Point"));
    ASSERT_TRUE(editorPoint);
    EXPECT_FALSE(editorPoint->IsAwake());
    EXPECT_TRUE(editorPoint->GetOwner());

    // A second body: the warning is composed and one of the two is bound.
    auto second = Create<CPhysicsBodyPoint2D>("Second", "CPhysicsBodyPoint2D", m_h->FindObject("Sign.PhysicsBody"));
    sign->OnLoaded();
    EXPECT_EQ(sign->GetLoadWarning(), "Object scene.Sign has more than one physics body! Using first one!");
    EXPECT_EQ(sign->GetBody(), point);

    // A first entry that is no body leaves none; the forwarding operations
    // then do nothing.
    auto other = Create<CPhysicsObject2D>("Other", "CPhysicsObject2D");
    Create<CHierarchyObject>("PhysicsBody_Plain", "CHierarchyObject", other);
    other->OnLoaded();
    EXPECT_FALSE(other->GetBody());
    other->ApplyForce(vec2{1.0f, 1.0f});
    other->AddConstantForce(vec2{1.0f, 1.0f});
    other->Update(kDt);

    // A body placed directly under the physics object finds it as parent.
    auto direct = Create<CPhysicsBodyPoint2D>("Direct", "CPhysicsBodyPoint2D", other);
    direct->OnLoaded();
    EXPECT_EQ(direct->GetOwner(), other);
    EXPECT_EQ(other->GetBody(), direct);
}

// --- stepping -----------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, EachFrameWithAPositiveStepAdvancesTheBodyExactlyOneSixtiethOfASecond) {
    struct SCase {
        const char* name;
        float frame;
        int steps;
    };
    const SCase cases[] = {{"zero", 0.0f, 0},        {"negative", -0.5f, 0},     {"tiny", 0.0001f, 1},
                           {"one sixtieth", kDt, 1}, {"half a second", 0.5f, 1}, {"ten seconds", 10.0f, 1}};
    Sign();
    Reload();
    auto sign = LoadedSign();
    auto point = LoadedPoint();
    ASSERT_TRUE(sign && point);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        point->m_velocity = vec2{0.0f, 0.0f};
        point->ApplyForce(vec2{0.0f, 600.0f});
        sign->Update(c.frame);
        EXPECT_EQ(point->m_velocity.y, c.steps ? kDt * 600.0f : 0.0f);
        // The one-step force is spent by a step, kept without one.
        EXPECT_EQ(point->GetStepForces().size(), c.steps ? 0u : 1u);
        point->ApplyForce(vec2{0.0f, 0.0f});
        sign->Update(kDt); // spends what is left
    }
}

TEST_F(PhysicsTest, ABodyStepsOnlyWhenAwakeAndSleepsBelowTheSpeedThreshold) {
    // Between two springs at their rest lengths: asleep after its first step,
    // not moved.
    auto left = Hook("Left", vec2{0.0f, 200.0f});
    auto right = Hook("Right", vec2{300.0f, 200.0f});
    auto sign = Sign();
    Spring("SpringLeft", left, sign, 5.0f, 1.0f);
    Spring("SpringRight", sign, right, 5.0f, 1.0f);
    Reload();
    sign = LoadedSign();
    auto point = LoadedPoint();
    ASSERT_TRUE(sign && point);
    EXPECT_EQ(point->GetSpringCount(), 2u);
    ASSERT_TRUE(point->IsAwake());
    sign->Update(kDt);
    EXPECT_FALSE(point->IsAwake());
    EXPECT_EQ(sign->GetWorldPosition(), (vec2{100.0f, 200.0f}));

    // A velocity alone moves nothing; the body sleeps only once it is slow.
    auto free = Create<CPhysicsObject2D>("Free", "CPhysicsObject2D");
    free->SetPosition(vec2{10.0f, 20.0f});
    auto body = Create<CPhysicsBodyPoint2D>("Body", "CPhysicsBodyPoint2D", free);
    body->OnLoaded();
    struct SCase {
        float speed;
        bool awakeAfter;
    };
    for (const SCase& c : {SCase{0.5f, true}, SCase{0.0011f, true}, SCase{0.0009f, false}, SCase{0.0f, false}}) {
        SCOPED_TRACE(c.speed);
        body->Wake();
        body->m_velocity = vec2{c.speed, 0.0f};
        free->Update(kDt);
        EXPECT_EQ(body->IsAwake(), c.awakeAfter);
        EXPECT_EQ(free->GetWorldPosition(), (vec2{10.0f, 20.0f}));
        EXPECT_EQ(body->m_velocity.x, c.speed);
    }
    // Asleep, a body does not step even with a force left over.
    body->m_velocity = vec2{5.0f, 0.0f};
    free->Update(kDt);
    EXPECT_EQ(free->GetWorldPosition(), (vec2{10.0f, 20.0f}));
}

TEST_F(PhysicsTest, AConstantForceAcceleratesEachStepAfterMovingWithTheVelocityBeforeIt) {
    Sign(vec2{50.0f, 60.0f});
    Reload();
    auto sign = LoadedSign();
    auto point = LoadedPoint();
    ASSERT_TRUE(sign && point);
    sign->AddConstantForce(vec2{0.0f, 400.0f});
    float y = 60.0f;
    float v = 0.0f;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        sign->Update(1.0f / 30.0f);
        y += kDt * v;
        v += kDt * 400.0f;
        EXPECT_FLOAT_EQ(sign->GetWorldPosition().y, y);
        EXPECT_FLOAT_EQ(point->m_velocity.y, v);
        EXPECT_EQ(sign->GetWorldPosition().x, 50.0f);
    }
    EXPECT_FLOAT_EQ(point->m_velocity.y, 3.0f * 400.0f / 60.0f);
    EXPECT_EQ(point->GetConstantForces().size(), 1u);
    EXPECT_TRUE(point->IsAwake());

    float position = 1.0f;
    float velocity = 2.0f;
    IntegrateEuler(10.0f, 0.5f, position, velocity);
    EXPECT_EQ(position, 2.0f);
    EXPECT_EQ(velocity, 7.0f);
}

// --- rest lengths and mass ---------------------------------------------------------------------------

TEST_F(PhysicsTest, TheRestLengthIsTakenOnceFromThePositionsOfTheEndsThatAreSet) {
    struct SCase {
        const char* name;
        bool nodeA;
        bool nodeB;
        bool fromPosition;
        float x0;
    };
    // The spring stands at (10, 10), A at (10, 40), B at (50, 40).
    const SCase cases[] = {
        {"both ends", true, true, true, 40.0f},
        {"only A", true, false, true, 30.0f},
        {"only B", false, true, true, 50.0f},
        {"neither keeps x0", false, false, true, 7.0f},
        {"not from position keeps x0", true, true, false, 7.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_h = NewHierarchy(false);
        auto a = Hook("A", vec2{10.0f, 40.0f});
        auto b = Hook("B", vec2{50.0f, 40.0f});
        auto spring = Spring("Spring", c.nodeA ? a : nullptr, c.nodeB ? b : nullptr, 2.0f, 1.0f);
        spring->SetPosition(vec2{10.0f, 10.0f});
        spring->m_x0 = 7.0f;
        spring->m_initRestFromPosition = c.fromPosition;
        Reload();
        auto loaded = Find<CSpringJoint2D>("Spring");
        ASSERT_TRUE(loaded);
        EXPECT_FLOAT_EQ(loaded->m_x0, c.x0);
        EXPECT_TRUE(loaded->m_initialized);

        // Saved and loaded again with the ends moved: not measured again.
        Find<CHierarchyObject2D>("A")->SetPosition(vec2{300.0f, 300.0f});
        Find<CHierarchyObject2D>("B")->SetPosition(vec2{-300.0f, 0.0f});
        Reload();
        loaded = Find<CSpringJoint2D>("Spring");
        ASSERT_TRUE(loaded);
        EXPECT_FLOAT_EQ(loaded->m_x0, c.x0);
    }

    // The editor measures nothing.
    m_h = NewHierarchy(false);
    Spring("Spring", Hook("A", vec2{0.0f, 0.0f}), Hook("B", vec2{0.0f, 90.0f}), 2.0f, 1.0f);
    std::shared_ptr<CHierarchy> editor = Copy(true);
    auto inEditor = RttiCast<CSpringJoint2D>(editor->FindObject("Spring"));
    ASSERT_TRUE(inEditor);
    EXPECT_EQ(inEditor->m_x0, 0.0f);
    EXPECT_FALSE(inEditor->m_initialized);
}

TEST_F(PhysicsTest, MassScalesTheForcesAndTheSpringTermButNotTheDamping) {
    // A sign hanging 100 below its hook on a spring whose rest length is
    // then shortened to 80, so that it pulls 20 pixels' worth upwards;
    // "Mass" set through the property or read from the file.
    struct SCase {
        const char* name;
        float mass;
        bool fromFile;
        float inverseMass;
    };
    const SCase cases[] = {{"mass 1", 1.0f, false, 1.0f},
                           {"mass 2 by the property", 2.0f, false, 0.5f},
                           {"mass 2 from the file", 2.0f, true, 0.5f},
                           {"mass 0 is ignored", 0.0f, false, 1.0f},
                           {"negative mass is ignored", -2.0f, true, 1.0f},
                           {"NaN is ignored", std::numeric_limits<float>::quiet_NaN(), false, 1.0f},
                           {"infinity is ignored", std::numeric_limits<float>::infinity(), true, 1.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_h = NewHierarchy(false);
        auto hook = Hook("Hook", vec2{100.0f, 100.0f});
        auto sign = Sign(vec2{100.0f, 200.0f});
        Spring("Spring", hook, sign, 3.0f, 0.5f);
        if (c.fromFile)
            Find<CPhysicsBodyPoint2D>("Sign.PhysicsBody.Point")->m_mass = c.mass;
        Reload();
        auto point = LoadedPoint();
        sign = LoadedSign();
        ASSERT_TRUE(point && sign);
        if (!c.fromFile)
            SetProperty(*point, "Mass", c.mass);
        EXPECT_EQ(point->GetInverseMass(), c.inverseMass);
        Find<CSpringJoint2D>("Spring")->m_x0 = 80.0f;

        // The spring term: from rest, one step gives dt * (-m⁻¹ k 20) along
        // the spring, towards the hook.
        sign->Update(kDt);
        EXPECT_FLOAT_EQ(point->m_velocity.y, kDt * (-c.inverseMass * 3.0f * 20.0f));
        EXPECT_EQ(point->m_velocity.x, 0.0f);

        // The damping term alone: at the rest length, moving along the
        // spring at 60 px/s, the velocity loses dt * b * 60 whatever the mass.
        Find<CSpringJoint2D>("Spring")->m_x0 = Distance(vec2{100.0f, 100.0f}, sign->GetWorldPosition());
        point->m_velocity = vec2{0.0f, 60.0f};
        point->Wake();
        const float before = sign->GetWorldPosition().y;
        sign->Update(kDt);
        EXPECT_FLOAT_EQ(sign->GetWorldPosition().y, before + kDt * 60.0f);
        EXPECT_NEAR(point->m_velocity.y, 60.0f - kDt * 0.5f * 60.0f, 0.01f);

        // A force: dt * m⁻¹ * F.
        point->m_velocity = vec2{0.0f, 0.0f};
        Find<CSpringJoint2D>("Spring")->m_k = 0.0f;
        Find<CSpringJoint2D>("Spring")->m_b = 0.0f;
        sign->ApplyForce(vec2{600.0f, 0.0f});
        sign->Update(kDt);
        EXPECT_FLOAT_EQ(point->m_velocity.x, kDt * c.inverseMass * 600.0f);
    }
}

// --- dragging and pushing --------------------------------------------------------------------------------

TEST_F(PhysicsTest, AfterADragEndsTheSpringsPullTheSignBackTowardsRest) {
    // Hung from two hooks by springs of 100 pixels, in a V.
    auto left = Hook("Left", vec2{140.0f, 100.0f});
    auto right = Hook("Right", vec2{260.0f, 100.0f});
    auto sign = Sign(vec2{200.0f, 180.0f});
    Spring("SpringLeft", left, sign, 40.0f, 4.0f);
    Spring("SpringRight", right, sign, 40.0f, 4.0f);
    Reload();
    sign = LoadedSign();
    auto point = LoadedPoint();
    ASSERT_TRUE(sign && point);
    sign->Update(kDt);
    ASSERT_FALSE(point->IsAwake()) << "at rest after loading";

    // The player drags it 60 pixels to the right and lets go; the end of
    // the drag leaves it where the last update put it.
    SDragGestureEventInfo drag;
    drag.offset = vec2{0.0f, 0.0f};
    sign->DragStart(drag);
    drag.position = vec2{260.0f, 180.0f};
    sign->DragUpdate(drag);
    sign->Update(kDt);
    EXPECT_FALSE(point->IsAwake()) << "a drag alone wakes nothing";
    drag.position = vec2{400.0f, 400.0f};
    sign->DragEnd(drag);
    EXPECT_EQ(sign->GetWorldPosition(), (vec2{260.0f, 180.0f}));
    EXPECT_TRUE(point->IsAwake());

    const vec2 rest{200.0f, 180.0f};
    const float away = Distance(rest, sign->GetWorldPosition());
    for (int frame = 0; frame < 10; ++frame)
        sign->Update(kDt);
    EXPECT_LT(Distance(rest, sign->GetWorldPosition()), away - 5.0f) << "on its way back";
    for (int frame = 0; frame < 4 * 60; ++frame)
        sign->Update(kDt);
    EXPECT_LT(Distance(rest, sign->GetWorldPosition()), 2.0f) << "back at rest within four seconds";
}

TEST_F(PhysicsTest, TheImpulseActionPushesThePhysicsObjectThroughItsInterface) {
    // On a spring, a push changes the velocity for one step; the sign then
    // moves along its spring.
    auto hook = Hook("Hook", vec2{200.0f, 100.0f});
    auto sign = Sign(vec2{200.0f, 200.0f});
    Spring("Spring", hook, sign, 40.0f, 4.0f);
    Create<CForceImpulseAction>("Push", "CForceImpulseAction");
    Reload();
    sign = LoadedSign();
    auto point = LoadedPoint();
    auto action = Find<CForceImpulseAction>("Push");
    ASSERT_TRUE(sign && point && action);
    sign->Update(kDt);
    ASSERT_FALSE(point->IsAwake());
    action->m_target = sign;
    action->m_value = 300.0f;
    action->m_direction = vec2{0.0f, 2.0f};
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(point->IsAwake());
    EXPECT_EQ(point->GetStepForces().size(), 1u);
    sign->Update(kDt);
    EXPECT_FLOAT_EQ(point->m_velocity.y, 300.0f * kDt);
    EXPECT_TRUE(point->GetStepForces().empty()) << "the push lasts one step";
    sign->Update(kDt);
    EXPECT_GT(sign->GetWorldPosition().y, 200.0f + 0.5f * kDt * 300.0f * kDt);
    EXPECT_EQ(sign->GetWorldPosition().x, 200.0f);
}

} // namespace
} // namespace Orvex
