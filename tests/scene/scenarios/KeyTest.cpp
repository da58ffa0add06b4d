// Key frames: evaluation and interpolation over key types and blend modes,
// the spherical blends, time changes re-sorting the track, value capture,
// the copying and reference getters, equality and the start blend mode of
// keys made by a hierarchy.
#include "scene/scenarios/ScenarioTestSupport.h"

#include "core/rtti/TypeInfo.h"
#include "scene/scenarios/KeyBlending.h"

#include <cmath>
#include <functional>

namespace KeyTest {

using namespace Orvex;
using ScenarioTest::Fixture;

// Key values of one test row, one per key.
struct KeyValues {
    // Build() takes the list that fits the key's class and ignores the others. That list needs an
    // entry for every key, because it is indexed without a check.
    std::vector<float> floats;
    std::vector<bool> bools;
    std::vector<std::string> texts;
    std::vector<vec2> points;
    std::vector<color> tints;
};

// One evaluation: key number index at fraction of the way to the next key. The fields are filled
// by position in the tables below, so their order matters.
struct Case {
    const char* name;
    const char* keyClass;
    const char* property;
    KeyValues values;
    int mode;
    unsigned index;
    double fraction;
    // Reads the property and compares it with the expected value.
    std::function<::testing::AssertionResult(TScenarioTarget&)> check;
};

::testing::AssertionResult FloatIs(const TScenarioTarget& t, float expected) {
    // An absolute tolerance, enough for values up to a few hundred. A NaN fails, because the
    // comparison is then false.
    if (std::fabs(t.m_value - expected) <= 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "value " << t.m_value << ", expected " << expected;
}

auto Float(float expected) {
    // Captures the number by value, since the check runs long after this call has returned.
    return [expected](TScenarioTarget& t) { return FloatIs(t, expected); };
}
// For results that have to be a key's value untouched, as with hold, switch and the ends of a
// spline, where arithmetic rounding would be a change in behaviour.
auto ExactFloat(float expected) {
    return [expected](TScenarioTarget& t) {
        return t.m_value == expected
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "value " << t.m_value << " is not exactly " << expected;
    };
}
auto Flag(bool expected) {
    return [expected](TScenarioTarget& t) {
        return t.m_flag == expected ? ::testing::AssertionSuccess()
                                    : ::testing::AssertionFailure() << "flag " << t.m_flag;
    };
}
auto Text(const char* expected) {
    // Keeps the pointer and not the characters, so the text has to outlive the case table. The
    // string literals passed here do.
    return [expected](TScenarioTarget& t) {
        return t.m_text == expected ? ::testing::AssertionSuccess()
                                    : ::testing::AssertionFailure() << "text " << t.m_text;
    };
}
auto Point(vec2 expected) {
    return [expected](TScenarioTarget& t) {
        return (std::fabs(t.m_point.x - expected.x) <= 1e-4f && std::fabs(t.m_point.y - expected.y) <= 1e-4f)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "point " << t.m_point.x << ":" << t.m_point.y;
    };
}
auto Tint(color expected) {
    return [expected](TScenarioTarget& t) {
        // Compared exactly. The expected halves, such as 0.125 from 0.25, have exact float values,
        // so a linear blend at 0.5 can meet them.
        return t.m_tint == expected ? ::testing::AssertionSuccess()
                                    : ::testing::AssertionFailure() << "tint " << t.m_tint.r << ":" << t.m_tint.g << ":"
                                                                    << t.m_tint.b << ":" << t.m_tint.a;
    };
}

class KeyTest : public Fixture {
protected:
    // Keys of keyClass under a track of the property, with the values and
    // every key's blend mode set to mode.
    std::shared_ptr<TTestTrack> Build(const Case& c) {
        auto h = Make();
        auto track = MakeTrack(*h, c.property);
        // The longest list sets the number of keys, so a case can leave the lists of other types
        // empty.
        const size_t count = std::max({c.values.floats.size(), c.values.bools.size(), c.values.texts.size(),
                                       c.values.points.size(), c.values.tints.size()});
        for (size_t i = 0; i < count; ++i) {
            auto key = Create<CKey>(*h, "Key" + std::to_string(i), c.keyClass, track);
            EXPECT_TRUE(key) << c.keyClass;
            // Key i lies at time i, which keeps the order in the track equal to the order of the
            // value lists.
            key->SetTime(static_cast<float>(i));
            // Set after creation, because bool and text keys made by the hierarchy start with
            // another mode than the rest.
            key->SetBlendMode(c.mode);
            // The cast goes to the shared base, so float and angle keys are both filled here. The
            // casts below then fail for such a key and leave it alone.
            if (auto k = RttiCast<CKeyBaseFloat>(key))
                k->m_value = c.values.floats[i];
            if (auto k = RttiCast<CKeyBool>(key))
                k->m_state = c.values.bools[i];
            if (auto k = RttiCast<CKeyString>(key))
                k->m_state = c.values.texts[i];
            if (auto k = RttiCast<CKeyVec2>(key))
                k->m_position = c.values.points[i];
            if (auto k = RttiCast<CKeyColor>(key))
                k->m_color = c.values.tints[i];
        }
        return track;
    }
};

TEST_F(KeyTest, EvaluationOverKeyTypesAndBlendModes) {
    const KeyValues line{{0.0f, 10.0f}, {}, {}, {}, {}};
    // Uneven spacing at the end, 20 then 40, makes the inner, first and last segments give
    // different results at the same fraction.
    const KeyValues spline{{0.0f, 10.0f, 20.0f, 40.0f}, {}, {}, {}, {}};
    const KeyValues flags{{}, {false, true}, {}, {}, {}};
    const KeyValues texts{{}, {}, {"on", "off"}, {}, {}};
    const KeyValues points{{}, {}, {}, {{0.0f, 0.0f}, {10.0f, 20.0f}}, {}};
    const KeyValues tints{{}, {}, {}, {}, {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.25f, 1.0f}}};
    // The spline weights at 0.5 are -0.0625, 0.5625, 0.5625 and -0.0625. The inner segment takes
    // 0, 10, 20, 40: 5.625 + 11.25 - 2.5 = 14.375. The first takes 0, 0, 10, 20 and gives 4.375;
    // the last takes 10, 20, 40, 40 and gives 30.625. Angles blend as plain numbers, so 350 and 10
    // meet at 180.
    const std::vector<Case> cases = {
        {"float linear at 0.25", "CKeyFloat", "Value", line, 1, 0, 0.25, Float(2.5f)},
        {"float hold", "CKeyFloat", "Value", line, 0, 0, 0.9, ExactFloat(0.0f)},
        {"float mode 4 holds", "CKeyFloat", "Value", line, 4, 0, 0.9, ExactFloat(0.0f)},
        {"float mode 7 holds", "CKeyFloat", "Value", line, 7, 0, 0.9, ExactFloat(0.0f)},
        {"switch exactly at half", "CKeyFloat", "Value", line, 2, 0, 0.5, ExactFloat(10.0f)},
        {"no switch just before half", "CKeyFloat", "Value", line, 2, 0, 0.4999, ExactFloat(0.0f)},
        {"spline at 0 is the key", "CKeyFloat", "Value", spline, 3, 1, 0.0, ExactFloat(10.0f)},
        {"spline at 1 is the next key", "CKeyFloat", "Value", spline, 3, 1, 1.0, ExactFloat(20.0f)},
        // Index 0: the key's own value stands in for the one before it.
        {"spline first segment", "CKeyFloat", "Value", spline, 3, 0, 0.5, Float(4.375f)},
        // Index c - 2: the next value stands in for the one after it.
        {"spline last segment", "CKeyFloat", "Value", spline, 3, 2, 0.5, Float(30.625f)},
        {"spline inner segment", "CKeyFloat", "Value", spline, 3, 1, 0.5, Float(14.375f)},
        {"last key with mode 3", "CKeyFloat", "Value", spline, 3, 3, 0.5, ExactFloat(40.0f)},
        {"last key linear", "CKeyFloat", "Value", line, 1, 1, 0.5, ExactFloat(10.0f)},
        {"angle 350 to 10 passes 180",
         "CKeyAngle",
         "Value",
         {{350.0f, 10.0f}, {}, {}, {}, {}},
         1,
         0,
         0.5,
         Float(180.0f)},
        {"bool mode 1 holds", "CKeyBool", "Flag", flags, 1, 0, 0.9, Flag(false)},
        {"bool mode 2 holds", "CKeyBool", "Flag", flags, 2, 0, 0.9, Flag(false)},
        {"bool mode 3 holds", "CKeyBool", "Flag", flags, 3, 0, 0.9, Flag(false)},
        {"text mode 2 at half", "CKeyString", "Text", texts, 2, 0, 0.5, Text("off")},
        {"text mode 2 before half", "CKeyString", "Text", texts, 2, 0, 0.4999, Text("on")},
        {"text mode 1 holds", "CKeyString", "Text", texts, 1, 0, 0.9, Text("on")},
        {"text mode 3 holds", "CKeyString", "Text", texts, 3, 0, 0.9, Text("on")},
        {"vec2 linear", "CKeyVec2", "Point", points, 1, 0, 0.25, Point({2.5f, 5.0f})},
        {"vec2 spline at 0", "CKeyVec2", "Point", points, 3, 0, 0.0, Point({0.0f, 0.0f})},
        {"color switch", "CKeyColor", "Tint", tints, 2, 0, 0.5, Tint({1.0f, 0.5f, 0.25f, 1.0f})},
        {"color linear", "CKeyColor", "Tint", tints, 1, 0, 0.5, Tint({0.5f, 0.25f, 0.125f, 0.5f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto track = Build(c);
        // The result is read from the object that the track drives; Evaluate() writes through the
        // property and its return value is not used.
        auto target = std::dynamic_pointer_cast<TScenarioTarget>(track->m_object.lock());
        ASSERT_TRUE(target);
        const CKey::KeyList keys = track->Keys();
        // The key receives the whole list and its own index, since a blend needs the next key and
        // a spline also the one before and the one after that.
        keys[c.index]->Evaluate(track->GetTargetProperty(), keys, c.index, c.fraction);
        EXPECT_TRUE(c.check(*target));
    }
}

TEST_F(KeyTest, FractionZeroGivesTheKeysOwnValueUnderEveryMode) {
    // Modes 4 and 5 are included because an unknown mode has to behave like hold, not leave the
    // property untouched.
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        for (const char* cls : {"CKeyFloat", "CKeyVec2", "CKeyColor", "CKeyBool", "CKeyString"}) {
            SCOPED_TRACE(cls);
            const std::string kind = cls;
            const char* property = kind == "CKeyFloat"   ? "Value"
                                   : kind == "CKeyVec2"  ? "Point"
                                   : kind == "CKeyColor" ? "Tint"
                                   : kind == "CKeyBool"  ? "Flag"
                                                         : "Text";
            // All five lists are filled, so one row serves each class. The index and the empty
            // check are not used here: the key at index 0 is evaluated directly below.
            Case c{"",
                   cls,
                   property,
                   {{3.0f, 9.0f, 1.0f},
                    {true, false, true},
                    {"a", "b", "c"},
                    {{3.0f, 4.0f}, {9.0f, 9.0f}, {1.0f, 1.0f}},
                    {{0.25f, 0.5f, 0.75f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}},
                   mode,
                   1,
                   0.0,
                   nullptr};
            auto track = Build(c);
            auto target = std::dynamic_pointer_cast<TScenarioTarget>(track->m_object.lock());
            const CKey::KeyList keys = track->Keys();
            keys[0]->Evaluate(track->GetTargetProperty(), keys, 0, 0.0);
            // The first value of each type differs from the target's default. The five checks
            // together show that the driven property was written and the other four were left as
            // they were.
            EXPECT_EQ(target->m_value, kind == "CKeyFloat" ? 3.0f : 0.0f);
            EXPECT_EQ(target->m_point, (kind == "CKeyVec2" ? vec2{3.0f, 4.0f} : vec2{}));
            EXPECT_EQ(target->m_tint, (kind == "CKeyColor" ? color{0.25f, 0.5f, 0.75f, 1.0f} : color{}));
            EXPECT_EQ(target->m_flag, kind == "CKeyBool");
            EXPECT_EQ(target->m_text, kind == "CKeyString" ? "a" : "");
        }
    }
}

TEST_F(KeyTest, RotationKeysBlendSphericallyAndTheSplineRunsFromThisKeyToTheNext) {
    auto h = Make();
    auto track = MakeTrack(*h, "Turn");
    auto target = std::dynamic_pointer_cast<TScenarioTarget>(track->m_object.lock());
    const float r = std::sqrt(0.5f);
    // Turns of 0, 90 and 180 degrees about z, written as the sine and cosine of half the angle.
    const quaternion turns[] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, r, r}, {0.0f, 0.0f, 1.0f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        auto key = Create<CKeyQuaternion>(*h, "Key", "CKeyQuaternion", track);
        key->m_rotation = turns[i];
        key->SetTime(static_cast<float>(i));
    }
    // Taken after all times are set, since a change of time re-sorts the track and a list taken
    // earlier could be in another order.
    const CKey::KeyList keys = track->Keys();
    auto expectNear = [&](const quaternion& expected) {
        EXPECT_NEAR(target->m_turn.x, expected.x, 1e-5f);
        EXPECT_NEAR(target->m_turn.y, expected.y, 1e-5f);
        EXPECT_NEAR(target->m_turn.z, expected.z, 1e-5f);
        EXPECT_NEAR(target->m_turn.w, expected.w, 1e-5f);
    };
    // Linear: half of 90 degrees about z.
    keys[0]->Evaluate(track->GetTargetProperty(), keys, 0, 0.5);
    // Halfway from 0 to 90 degrees is 45, and a quaternion holds half of that: 22.5 degrees, or
    // 0.3926991 radians. No mode has been set yet, so this is the mode that rotation keys start
    // with.
    expectNear({0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f)});
    // Spline: this key's rotation at 0, the next key's at 1.
    for (const auto& key : keys)
        key->SetBlendMode(3);
    // The middle key has a neighbour on both sides, so a spline that ran from the previous key to
    // this one would give turns[0] here.
    keys[1]->Evaluate(track->GetTargetProperty(), keys, 1, 0.0);
    expectNear(turns[1]);
    keys[1]->Evaluate(track->GetTargetProperty(), keys, 1, 1.0);
    expectNear(turns[2]);
    // The first key has no predecessor; its segment must still end at the next key.
    keys[0]->Evaluate(track->GetTargetProperty(), keys, 0, 1.0);
    expectNear(turns[1]);
    // Switch at half and hold.
    keys[0]->SetBlendMode(2);
    keys[0]->Evaluate(track->GetTargetProperty(), keys, 0, 0.5);
    // Exact comparison, as a switch hands over the next key's rotation without any arithmetic.
    EXPECT_EQ(target->m_turn, turns[1]);
    keys[0]->SetBlendMode(0);
    keys[0]->Evaluate(track->GetTargetProperty(), keys, 0, 0.9);
    EXPECT_EQ(target->m_turn, turns[0]);
}

TEST(SlerpTest, ParallelAndOpposedRotations) {
    const quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    // |dot| = 1: the linear weights, no division by sin 0.
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // Two equal rotations have an angle of 0 between them, and the usual weights would be 0 /
        // 0. The result would then be NaN, which the next check looks for.
        const quaternion q = Slerp(identity, identity, t);
        EXPECT_FALSE(std::isnan(q.w));
        EXPECT_NEAR(q.w, 1.0f, 1e-6f);
    }
    // The same rotation with the opposite sign: the second weight is
    // negated, so the blend stays on the rotation instead of passing 0.
    const quaternion opposite{0.0f, 0.0f, 0.0f, -1.0f};
    // The weights are 0.5 and -0.5, so w is 0.5 * 1 + -0.5 * -1 = 1. Without the change of sign
    // the sum would be 0, which is no rotation.
    EXPECT_NEAR(Slerp(identity, opposite, 0.5f).w, 1.0f, 1e-6f);
    // A negative dot product takes the shorter arc: half of 90 degrees.
    const float r = std::sqrt(0.5f);
    const quaternion q = Slerp(identity, quaternion{0.0f, 0.0f, -r, -r}, 0.5f);
    // Divides the length out, so that the next two checks judge the direction alone.
    const float scale = 1.0f / std::sqrt(q.z * q.z + q.w * q.w);
    EXPECT_NEAR(q.z * scale, std::sin(0.3926991f), 1e-5f);
    EXPECT_NEAR(q.w * scale, std::cos(0.3926991f), 1e-5f);
    // The result is not normalised.
    EXPECT_NEAR(q.w, 0.5411961f + 0.3826834f, 1e-5f);
}

TEST(CatmullRomTest, WeightsAndEnds) {
    const SCatmullRomWeights w = CatmullRomWeights(0.5f);
    // The four weights are sixteenths, -1, 9, 9 and -1, which a float holds exactly, so they can
    // be compared without a tolerance.
    EXPECT_EQ(w.w0, -0.0625f);
    EXPECT_EQ(w.w1, 0.5625f);
    EXPECT_EQ(w.w2, 0.5625f);
    EXPECT_EQ(w.w3, -0.0625f);
    for (float t : {0.1f, 0.37f, 0.9f}) {
        const SCatmullRomWeights v = CatmullRomWeights(t);
        // Weights that sum to 1 keep a run of equal keys at their value; any other sum would scale
        // it.
        EXPECT_NEAR(v.w0 + v.w1 + v.w2 + v.w3, 1.0f, 1e-6f);
    }
    // The arguments are the values before, at, next and after next. At 0 and 1 the outer two must
    // drop out completely, so 7 and -2 leave no trace.
    EXPECT_EQ(CatmullRomBlend(7.0f, 3.0f, 9.0f, -2.0f, 0.0f), 3.0f);
    EXPECT_EQ(CatmullRomBlend(7.0f, 3.0f, 9.0f, -2.0f, 1.0f), 9.0f);
    // 0.5625 * 1 - 0.0625 * 1 = 0.5, the middle between two flat ends.
    EXPECT_EQ(CatmullRomBlend(0.0f, 0.0f, 1.0f, 1.0f, 0.5f), 0.5f);
}

TEST_F(KeyTest, ATimeChangeNotifiesAndReSortsOnlyWhenTheTimeDiffers) {
    auto h = Make();
    auto track = MakeTrack(*h, "Value");
    auto key = Create<CKeyFloat>(*h, "Key", "CKeyFloat", track);
    // Creating the key may already have sorted the track, so the checks count from here and not
    // from 0.
    const int before = track->sorts;
    // A new key is at time 0 already, so this is no change and must not sort.
    key->SetTime(0.0f);
    EXPECT_EQ(track->sorts, before);
    key->SetTime(2.5f);
    EXPECT_EQ(key->GetTime(), 2.5f);
    EXPECT_EQ(track->sorts, before + 1);
    key->SetTime(2.5f);
    EXPECT_EQ(track->sorts, before + 1);
    // An edit through the property system re-sorts as well; other
    // properties do not.
    ASSERT_TRUE(key->FindProperty("Time Offset", "")->SetFloat(1.0f));
    EXPECT_EQ(track->sorts, before + 2);
    // "Position" is the key's value here, which has no influence on the order of the track.
    ASSERT_TRUE(key->FindProperty("Position", "")->SetFloat(4.0f));
    EXPECT_EQ(track->sorts, before + 2);
    // Durations are not the key's.
    key->SetDuration(5.0f);
    EXPECT_EQ(key->GetDuration(), -1.0f);
    EXPECT_TRUE(key->IsKey());
    EXPECT_FALSE(key->IsAction());
    // A key outside a track changes its time quietly.
    auto loose = Create<CKeyFloat>(*h, "Loose", "CKeyFloat", h->GetRoot());
    // The parent is the root and not a track, so there is nothing to re-sort and the time must
    // still be stored.
    loose->SetTime(3.0f);
    EXPECT_EQ(loose->GetTime(), 3.0f);
}

TEST_F(KeyTest, CaptureApplyAndGetters) {
    auto h = Make();
    auto track = MakeTrack(*h, "Point");
    auto target = std::dynamic_pointer_cast<TScenarioTarget>(track->m_object.lock());
    target->m_point = vec2{7.0f, 8.0f};
    target->m_value = 5.0f;
    auto point = Create<CKeyVec2>(*h, "P", "CKeyVec2", track);
    point->CaptureValue(track->GetTargetProperty());
    EXPECT_EQ(point->GetValue(), (vec2{7.0f, 8.0f}));
    // Checks that a null property is tolerated. The value is replaced on the next line.
    point->CaptureValue(nullptr);
    point->SetValue(vec2{1.0f, 2.0f});
    point->ApplyValue(track->GetTargetProperty());
    EXPECT_EQ(target->m_point, (vec2{1.0f, 2.0f}));

    auto number = Create<CKeyFloat>(*h, "F", "CKeyFloat", track);
    // The key lies under the track of "Point" but reads "Value": capturing uses the property it is
    // given, not the one its track drives.
    number->CaptureValue(target->FindProperty("Value", ""));
    EXPECT_EQ(number->GetFloat(), 5.0f);

    // Copying getters of another type answer false and leave the output.
    vec2 out{9.0f, 9.0f};
    EXPECT_FALSE(number->TryGetVec2(out));
    // The earlier content has to survive a false answer, so a caller can put a fallback in the
    // variable before asking.
    EXPECT_EQ(out, (vec2{9.0f, 9.0f}));
    float f = 0.0f;
    EXPECT_TRUE(number->TryGetFloat(f));
    EXPECT_EQ(f, 5.0f);
    // Reference getters of another type give the shared defaults.
    EXPECT_EQ(number->GetColor(), (color{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(number->GetQuaternion(), (quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(number->GetString(), "");
    EXPECT_EQ(point->GetFloat(), 0.0f);

    // Equality reads the other key through this key's type.
    auto tint = Create<CKeyColor>(*h, "C", "CKeyColor", track);
    auto zero = Create<CKeyFloat>(*h, "Z", "CKeyFloat", track);
    // The colour key answers 0 when asked for a float, which equals this key's 0. For the number
    // key 5 is compared with 0, and for the colour key white with the all-zero default. Equality
    // is therefore not symmetric, and the order of the two keys matters.
    EXPECT_TRUE(zero->IsEqual(tint));
    EXPECT_FALSE(number->IsEqual(tint));
    EXPECT_FALSE(tint->IsEqual(zero));
    auto fire = Create<CKey>(*h, "Fire", "CKeyFireAction", track);
    // A fire key holds no value to compare and does not even equal itself, so this cannot serve as
    // a test for identity.
    EXPECT_FALSE(fire->IsEqual(fire));
    EXPECT_FALSE(number->IsEqual(nullptr));
    auto twin = Create<CKeyFloat>(*h, "Twin", "CKeyFloat", track);
    twin->m_value = 5.0f;
    EXPECT_TRUE(number->IsEqual(twin));
}

TEST_F(KeyTest, BoolAndTextKeysMadeByAHierarchyStartWithHoldAndKeepTheirSavedMode) {
    auto h = Make();
    auto track = MakeTrack(*h, "Flag");
    // The class default is 1, and the hierarchy sets these two types to 0 as it creates them. The
    // loop below shows that the other six keep 1.
    EXPECT_EQ(Create<CKey>(*h, "B", "CKeyBool", track)->GetBlendMode(), 0);
    EXPECT_EQ(Create<CKey>(*h, "S", "CKeyString", track)->GetBlendMode(), 0);
    for (const char* cls : {"CKeyFloat", "CKeyAngle", "CKeyColor", "CKeyVec2", "CKeyVec3", "CKeyQuaternion"})
        EXPECT_EQ(Create<CKey>(*h, "K", cls, track)->GetBlendMode(), 1) << cls;
    // Modes chosen by the author survive a save and a load, also the class
    // default 1 that the file leaves out.
    Create<CKey>(*h, "B1", "CKeyBool", track)->SetBlendMode(1);
    Create<CKey>(*h, "S2", "CKeyString", track)->SetBlendMode(2);
    auto loaded = ReloadDocument(h);
    EXPECT_EQ(RttiCast<CKey>(loaded->FindObject("scene.Track.B"))->GetBlendMode(), 0);
    EXPECT_EQ(RttiCast<CKey>(loaded->FindObject("scene.Track.B1"))->GetBlendMode(), 1);
    EXPECT_EQ(RttiCast<CKey>(loaded->FindObject("scene.Track.S2"))->GetBlendMode(), 2);
}

TEST_F(KeyTest, Registration) {
    auto info = CActionKey::GetStaticTypeInfo();
    EXPECT_EQ(info->GetClassFlags(), 12u);
    auto h = Make();
    // Placed directly under the root: a fire key can be made without a track.
    auto fire = Create<CKeyFireAction>(*h, "Fire", "CKeyFireAction", h->GetRoot());
    ASSERT_TRUE(fire);
    EXPECT_TRUE(fire->IsKey());
    EXPECT_TRUE(fire->IsA<CKey>());
    // "OnFire" is an action-list event: a field without storage in the
    // group "Events", run through the scene object's event firing.
    auto onFire = fire->GetTypeInfo()->FindField("OnFire", "Events");
    ASSERT_TRUE(onFire);
    EXPECT_NE(onFire->GetFlags() & 0x80u, 0u);
    // No actions are attached to the event, so there is nothing to run and both ways of firing it
    // answer false.
    EXPECT_FALSE(fire->FireEventActions("OnFire"));
    EXPECT_FALSE(fire->Fire());
    auto angle = Create<CKeyAngle>(*h, "Angle", "CKeyAngle", h->GetRoot());
    ASSERT_TRUE(angle);
    // This is the base that Build() casts to when it fills in angle values.
    EXPECT_TRUE(angle->IsA<CKeyBaseFloat>());
    EXPECT_EQ(angle->FindProperty("Position", "")->GetKind(), 3);
    auto rotation = Create<CKeyQuaternion>(*h, "Rotation", "CKeyQuaternion", h->GetRoot());
    // Starts as the identity and not as four zeros, which would be no rotation.
    EXPECT_EQ(rotation->GetQuaternion(), (quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
    auto tint = Create<CKeyColor>(*h, "Color", "CKeyColor", h->GetRoot());
    EXPECT_EQ(tint->GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f}));
}

} // namespace KeyTest
