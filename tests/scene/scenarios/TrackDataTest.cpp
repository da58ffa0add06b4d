// Compact key stores: interpolation, typed access, the stream form and its
// damaged forms, the agreement of a track's key objects with the store they
// fold into, and the group and link objects.
#include "scene/scenarios/ScenarioTestSupport.h"

#include "core/rtti/Log.h"
#include "scene/scenarios/Group.h"
#include "scene/scenarios/TrackData.h"

#include <cmath>
#include <cstring>

namespace TrackDataTest {

using namespace Orvex;
using ScenarioTest::Fixture;

// Drives compact key stores through one scratch scene. SetUp makes a fresh hierarchy, a track on
// the property "Value" and the target that the track's weak link points at. A test then adds key
// objects as children of the track, folds track->Keys() into a store with CreateTrackData, and
// checks the store through Apply, which writes into the target, through its typed getters, or
// through its bytes. The typical order is add keys, fold, clear keys, so a store has to go on
// answering after its keys are gone.
class TrackDataTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        h = Make();
        track = MakeTrack(*h, "Value");
        target = std::dynamic_pointer_cast<TScenarioTarget>(track->m_object.lock());
    }

    // A key of cls at time, with mode; set fills its value.
    template <class K>
    std::shared_ptr<K> AddKey(const char* cls, float time, int mode, const std::function<void(K&)>& set) {
        // Being a child of the track is what puts the key into track->Keys(). A failed creation is
        // reported with EXPECT because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        auto key = Create<K>(*h, "Key", cls, track);
        EXPECT_TRUE(key) << cls;
        key->SetTime(time);
        key->SetBlendMode(mode);
        set(*key);
        return key;
    }
    // Deletes index 0 until the track is empty, since the remaining children move down after a
    // deletion. Folded stores made earlier are still used after this call, so they may not depend
    // on the key objects.
    void ClearKeys() {
        while (track->GetChildCount() > 0)
            h->DeleteObject(track->GetChild(0));
    }
    std::shared_ptr<IProperty> Property(const char* name) { return target->FindProperty(name, ""); }

    // The byte count that Write returns is compared with what actually arrived in the vector, so
    // every test that serialises a store through this helper checks the return value too.
    static std::vector<uint8_t> Bytes(const CTrackData& store) {
        std::vector<uint8_t> bytes;
        CMemoryStreamWriter writer(bytes);
        const int32_t written = store.Write(writer);
        EXPECT_EQ(written, static_cast<int32_t>(bytes.size()));
        return bytes;
    }
    // Picks the stream overload of CreateTrackData. Refused input comes back as a null pointer,
    // which the tests for damaged streams look for.
    static std::shared_ptr<CTrackData> Read(const std::vector<uint8_t>& bytes) {
        CMemoryStreamReader reader(bytes);
        return CreateTrackData(reader);
    }

    std::shared_ptr<CHierarchy> h;
    std::shared_ptr<TTestTrack> track;
    std::shared_ptr<TScenarioTarget> target;
};

TEST_F(TrackDataTest, InterpolationCases) {
    auto floats = std::make_shared<CTrackDataFloat>();
    {
        const float values[] = {0.0f, 10.0f, 20.0f, 40.0f};
        for (int i = 0; i < 4; ++i)
            AddKey<CKeyFloat>("CKeyFloat", float(i), 3, [&](CKeyFloat& k) { k.m_value = values[i]; });
        // The cast checks that the float kind really produces the concrete float store. From here
        // on the values come from the store, because the keys are deleted before the first Apply.
        floats = std::dynamic_pointer_cast<CTrackDataFloat>(CreateTrackData(TRACKDATA_FLOAT, track->Keys()));
        ASSERT_TRUE(floats);
        ClearKeys();
    }
    AddKey<CKeyVec2>("CKeyVec2", 0.0f, 1, [](CKeyVec2& k) { k.m_position = {0.0f, 0.0f}; });
    AddKey<CKeyVec2>("CKeyVec2", 2.0f, 1, [](CKeyVec2& k) { k.m_position = {10.0f, 20.0f}; });
    auto points = CreateTrackData(TRACKDATA_VEC2, track->Keys());
    ClearKeys();
    const float colourRed[] = {0.0f, 1.0f, 1.0f, 0.0f};
    // Red runs 0, 1, 1, 0 so that the middle segment of a cubic curve bulges above 1. Alpha stays
    // at 1 in all four keys and should therefore come out flat.
    for (int i = 0; i < 4; ++i)
        AddKey<CKeyColor>("CKeyColor", float(i), 3, [&](CKeyColor& k) {
            k.m_color = {colourRed[i], 0.0f, 0.0f, 1.0f};
        });
    auto tints = CreateTrackData(TRACKDATA_COLOR, track->Keys());
    ClearKeys();
    AddKey<CKeyBool>("CKeyBool", 0.0f, 1, [](CKeyBool& k) { k.m_state = false; });
    AddKey<CKeyBool>("CKeyBool", 1.0f, 1, [](CKeyBool& k) { k.m_state = true; });
    auto flags = CreateTrackData(TRACKDATA_BOOL, track->Keys());
    ClearKeys();
    ASSERT_TRUE(points && tints && flags);

    // Presets the target to -1, which none of the expected results equals, so an Apply that
    // answers true without writing shows up as a wrong value. The index i names the earlier key of
    // a segment, and s is the fraction of the way to the next key.
    auto value = [&](unsigned i, float s) {
        target->m_value = -1.0f;
        EXPECT_TRUE(floats->Apply(Property("Value"), i, s));
        return target->m_value;
    };
    // Mode 2: the next key exactly from half way on.
    floats->SetBlendMode(0, 2);
    // The mode of the earlier key rules its segment: key 0 now has mode 2, so its own 0 holds at
    // 0.4999 and the 10 of key 1 takes over at exactly 0.5.
    EXPECT_EQ(value(0, 0.5f), 10.0f);
    EXPECT_EQ(value(0, 0.4999f), 0.0f);
    // Catmull-Rom: the own value twice on the first segment, the next value
    // twice on the last; the ends of a segment are its two keys.
    EXPECT_NEAR(value(1, 0.5f), 14.375f, 1e-4f);
    EXPECT_EQ(value(1, 0.0f), 10.0f);
    EXPECT_EQ(value(1, 1.0f), 20.0f);
    floats->SetBlendMode(0, 3);
    // Segment 0 has no key before it, so its own value stands in: 0, 0, 10, 20 gives (90 - 20) /
    // 16 = 4.375. Segment 2 has no key after its end, so 10, 20, 40, 40 gives (-10 + 180 + 360 -
    // 40) / 16 = 30.625.
    EXPECT_NEAR(value(0, 0.5f), 4.375f, 1e-4f);
    EXPECT_NEAR(value(2, 0.5f), 30.625f, 1e-4f);
    EXPECT_EQ(value(2, 1.0f), 40.0f);
    // Hold under 0 and 4; the last key holds whatever its mode.
    floats->SetBlendMode(1, 0);
    EXPECT_EQ(value(1, 0.7f), 10.0f);
    floats->SetBlendMode(1, 4);
    EXPECT_EQ(value(1, 0.7f), 10.0f);
    // Index 3 is the last key and still has mode 3. With no next key to blend towards, the
    // fraction is ignored and its own 40 is written.
    EXPECT_EQ(value(3, 0.5f), 40.0f);
    // Mode 5 writes nothing, except at fraction 0.
    floats->SetBlendMode(1, 5);
    // The target is preset by hand here because the value helper expects Apply to succeed. Mode 5
    // must both answer false and leave the -1 alone.
    target->m_value = -1.0f;
    EXPECT_FALSE(floats->Apply(Property("Value"), 1, 0.5f));
    EXPECT_EQ(target->m_value, -1.0f);
    EXPECT_EQ(value(1, 0.0f), 10.0f);
    // Index 4 is one past the last of four keys. It is refused even at fraction 0, where an
    // existing key would give its own value, and a null property is refused as well.
    EXPECT_FALSE(floats->Apply(Property("Value"), 4, 0.0f));
    EXPECT_FALSE(floats->Apply(nullptr, 0, 0.0f));

    // Linear vec2 at a quarter.
    EXPECT_TRUE(points->Apply(Property("Point"), 0, 0.25f));
    EXPECT_EQ(target->m_point, (vec2{2.5f, 5.0f}));

    // Colour overshoot is kept.
    EXPECT_TRUE(tints->Apply(Property("Tint"), 1, 0.5f));
    // Red values 0, 1, 1, 0 give (9 + 9) / 16 = 1.125, which must not be clamped to 1. Alpha, with
    // four equal values, stays at exactly 1.
    EXPECT_NEAR(target->m_tint.r, 1.125f, 1e-6f);
    EXPECT_EQ(target->m_tint.a, 1.0f);

    // Bool: modes 1 and 3 hold the earlier value, 2 switches at half way.
    for (int mode : {1, 3, 0, 4}) {
        flags->SetBlendMode(0, mode);
        EXPECT_TRUE(flags->Apply(Property("Flag"), 0, 0.9f));
        EXPECT_FALSE(target->m_flag) << mode;
    }
    flags->SetBlendMode(0, 2);
    EXPECT_TRUE(flags->Apply(Property("Flag"), 0, 0.4f));
    EXPECT_FALSE(target->m_flag);
    EXPECT_TRUE(flags->Apply(Property("Flag"), 0, 0.5f));
    EXPECT_TRUE(target->m_flag);
    flags->SetBlendMode(0, 5);
    // The flag is cleared first because key 1 holds true: if mode 5 wrongly switched at half way,
    // the flag would turn true.
    target->m_flag = false;
    EXPECT_FALSE(flags->Apply(Property("Flag"), 0, 0.5f));
    EXPECT_FALSE(target->m_flag);

    // Text rules.
    std::string text;
    const std::vector<std::string> texts = {"on", "off"};
    EXPECT_TRUE(BlendKeyTexts(2, texts, 0, 0.5f, text));
    EXPECT_EQ(text, "off");
    EXPECT_TRUE(BlendKeyTexts(2, texts, 0, 0.49f, text));
    EXPECT_EQ(text, "on");
    EXPECT_TRUE(BlendKeyTexts(3, texts, 0, 0.9f, text));
    EXPECT_EQ(text, "on");
    // Index 1 is the last text, so mode 2 has nothing to switch to and yields "off" itself. The
    // two refusals below cover mode 5 between keys and an index equal to the number of texts,
    // which fails even at fraction 0.
    EXPECT_TRUE(BlendKeyTexts(2, texts, 1, 0.9f, text));
    EXPECT_EQ(text, "off");
    EXPECT_FALSE(BlendKeyTexts(5, texts, 0, 0.5f, text));
    EXPECT_FALSE(BlendKeyTexts(0, texts, 2, 0.0f, text));
}

// Uses a vec3 store of three keys. A typed getter or setter succeeds when both the type and the
// index fit, and a refused getter must leave the caller's variable as it was, which is why v and f
// hold odd values beforehand.
TEST_F(TrackDataTest, TypedAccessAnswersOnlyForTheStoresOwnType) {
    AddKey<CKeyVec3>("CKeyVec3", 0.5f, 1, [](CKeyVec3& k) { k.m_position = {1.0f, 2.0f, 3.0f}; });
    AddKey<CKeyVec3>("CKeyVec3", 1.5f, 2, [](CKeyVec3& k) { k.m_position = {1.0f, 2.0f, 3.0f}; });
    AddKey<CKeyVec3>("CKeyVec3", 2.5f, 0, [](CKeyVec3& k) { k.m_position = {0.0f, 2.0f, 3.0f}; });
    auto store = CreateTrackData(TRACKDATA_VEC3, track->Keys());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetKind(), TRACKDATA_VEC3);
    EXPECT_EQ(store->GetKeyCount(), 3u);
    vec3 v{9.0f, 9.0f, 9.0f};
    EXPECT_TRUE(store->GetVec3(2, v));
    EXPECT_EQ(v, (vec3{0.0f, 2.0f, 3.0f}));
    v = vec3{9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(store->GetVec3(3, v));
    EXPECT_EQ(v, (vec3{9.0f, 9.0f, 9.0f}));
    float f = 7.0f;
    EXPECT_FALSE(store->GetFloat(0, f));
    EXPECT_EQ(f, 7.0f);
    vec2 p;
    EXPECT_FALSE(store->GetVec2(0, p));
    std::string s;
    EXPECT_FALSE(store->GetString(0, s));
    bool b = false;
    EXPECT_FALSE(store->GetBool(0, b));
    color c;
    EXPECT_FALSE(store->GetColor(0, c));
    EXPECT_FALSE(store->SetFloat(0, 1.0f));
    EXPECT_FALSE(store->SetColor(0, color{}));
    // Keys 0 and 1 hold the same vector but differ in time (0.5 and 1.5) and mode (1 and 2), so
    // equality looks at the value alone. An index past the end compares as unequal instead of
    // failing.
    EXPECT_TRUE(store->KeysEqual(0, 1));
    EXPECT_FALSE(store->KeysEqual(1, 2));
    EXPECT_FALSE(store->KeysEqual(0, 3));
    // Changing x of key 2 from 0 to 1 makes it match key 1, which shows that KeysEqual reads the
    // stored value as it is now.
    EXPECT_TRUE(store->SetVec3(2, vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(store->KeysEqual(1, 2));
    EXPECT_FALSE(store->SetVec3(3, vec3{}));

    int mode = -1;
    float time = -1.0f;
    EXPECT_TRUE(store->GetBlendMode(1, mode));
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(store->GetKeyTime(2, time));
    EXPECT_EQ(time, 2.5f);
    // Times change in place: the key does not move.
    EXPECT_TRUE(store->SetKeyTime(2, 0.0f));
    EXPECT_TRUE(store->GetKeyTime(2, time));
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(store->GetKeyCount(), 3u);
    EXPECT_TRUE(store->SetBlendMode(0, 3));
    EXPECT_FALSE(store->SetBlendMode(3, 3));
    EXPECT_FALSE(store->GetBlendMode(3, mode));
    EXPECT_FALSE(store->SetKeyTime(3, 1.0f));
    EXPECT_FALSE(store->GetKeyTime(3, time));
}

TEST_F(TrackDataTest, KeyKindsAndStoreCreation) {
    EXPECT_EQ(GetKeyKind({}), 0);
    // An empty list has no kind of its own, as the line above shows, but naming the kind
    // explicitly still gives an empty store and not null.
    EXPECT_FALSE(CreateTrackData(TRACKDATA_FLOAT, {}) == nullptr);
    AddKey<CKeyFloat>("CKeyFloat", 0.0f, 1, [](CKeyFloat&) {});
    // Angle keys count as floats, so the mixture of both classes has one common kind. Adding a
    // colour key breaks the agreement and the answer falls back to 0.
    AddKey<CKeyAngle>("CKeyAngle", 1.0f, 1, [](CKeyAngle&) {});
    EXPECT_EQ(GetKeyKind(track->Keys()), TRACKDATA_FLOAT);
    AddKey<CKeyColor>("CKeyColor", 2.0f, 1, [](CKeyColor&) {});
    EXPECT_EQ(GetKeyKind(track->Keys()), 0);
    // Keys of another type are skipped when a store is made.
    auto floats = CreateTrackData(TRACKDATA_FLOAT, track->Keys());
    ASSERT_TRUE(floats);
    // Two of the three keys fit. Creation does not reject a mixed list, it drops the colour key,
    // so a caller who must not lose keys has to ask GetKeyKind first.
    EXPECT_EQ(floats->GetKeyCount(), 2u);
    ClearKeys();
    AddKey<CKeyQuaternion>("CKeyQuaternion", 0.0f, 1, [](CKeyQuaternion&) {});
    EXPECT_EQ(GetKeyKind(track->Keys()), TRACKDATA_QUATERNION);
    // Having a kind is not enough to be folded: quaternion keys are recognised, yet no store
    // exists for them and creation answers null.
    EXPECT_FALSE(CreateTrackData(TRACKDATA_QUATERNION, track->Keys()));
    ClearKeys();
    AddKey<CKey>("CKeyFireAction", 0.0f, 1, [](CKey&) {});
    EXPECT_EQ(GetKeyKind(track->Keys()), 0);
    for (int kind : {0, 1, 2, 4, 7, 10, 12})
        EXPECT_FALSE(CreateTrackData(kind, track->Keys())) << kind;
    const std::pair<const char*, int> kinds[] = {{"CKeyBool", 5}, {"CKeyString", 6}, {"CKeyVec2", 8},
                                                 {"CKeyVec3", 9}, {"CKeyColor", 11}, {"CKeyFloat", 3}};
    for (const auto& [cls, kind] : kinds) {
        ClearKeys();
        // The class is chosen by name and handled through the base CKey, so one loop serves six
        // classes. The values stay at their defaults because kind and count are what matter here.
        AddKey<CKey>(cls, 0.0f, 1, [](CKey&) {});
        EXPECT_EQ(GetKeyKind(track->Keys()), kind) << cls;
        auto store = CreateTrackData(kind, track->Keys());
        ASSERT_TRUE(store) << cls;
        EXPECT_EQ(store->GetKind(), kind);
        EXPECT_EQ(store->GetKeyCount(), 1u);
    }
}

TEST_F(TrackDataTest, EveryStoreRoundTripsThroughItsStreamForm) {
    struct Kind {
        int kind;
        // Bytes one value takes in the stream. The expected total is built from it: 8 for the
        // header plus, per key, the value and 8 more for time and mode. Two floats take 8 + 2 * 12
        // = 32 bytes, three texts 8 + 3 * 36 = 116.
        uint32_t valueSize;
        std::function<void()> addKeys;
    };
    const std::vector<Kind> kinds = {
        {3, 4,
         [&] {
             AddKey<CKeyFloat>("CKeyFloat", 0.0f, 0, [](CKeyFloat& k) { k.m_value = -1.5f; });
             AddKey<CKeyAngle>("CKeyAngle", 0.25f, 3, [](CKeyAngle& k) { k.m_value = 1e30f; });
         }},
        {5, 1,
         [&] {
             AddKey<CKeyBool>("CKeyBool", 0.0f, 2, [](CKeyBool& k) { k.m_state = true; });
             // Mode 7 lies outside the modes 0 to 5 that the playback tests use. The stream has to
             // carry the key's mode through unchanged and not refuse or correct it.
             AddKey<CKeyBool>("CKeyBool", 1.0f, 7, [](CKeyBool& k) { k.m_state = false; });
             AddKey<CKeyBool>("CKeyBool", 2.0f, 0, [](CKeyBool& k) { k.m_state = true; });
         }},
        {6, 28,
         [&] {
             AddKey<CKeyString>("CKeyString", 0.0f, 2, [](CKeyString& k) { k.m_state = "on"; });
             // Fifteen bytes is the longest text that fits a text record, so this key tests the
             // upper limit, and the empty text after it tests the lower one.
             AddKey<CKeyString>("CKeyString", 1.0f, 1, [](CKeyString& k) { k.m_state = "fifteen bytes.."; });
             AddKey<CKeyString>("CKeyString", 2.0f, 0, [](CKeyString& k) { k.m_state = ""; });
         }},
        {8, 8, [&] { AddKey<CKeyVec2>("CKeyVec2", 3.0f, 1, [](CKeyVec2& k) {
                         k.m_position = {1.0f, -2.0f};
                     }); }},
        {9, 12,
         [&] {
             AddKey<CKeyVec3>("CKeyVec3", 0.0f, 4, [](CKeyVec3& k) { k.m_position = {1.0f, 2.0f, 3.0f}; });
             AddKey<CKeyVec3>("CKeyVec3", 5.0f, 1, [](CKeyVec3& k) { k.m_position = {-1.0f, 0.5f, 0.0f}; });
         }},
        {11, 16,
         [&] {
             AddKey<CKeyColor>("CKeyColor", 0.5f, 3, [](CKeyColor& k) { k.m_color = {0.1f, 0.2f, 0.3f, 0.4f}; });
             AddKey<CKeyColor>("CKeyColor", 1.5f, 2, [](CKeyColor& k) { k.m_color = {2.0f, -1.0f, 0.0f, 1.0f}; });
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        ClearKeys();
        k.addKeys();
        // The list is kept as the reference for the comparisons below. The keys were added in
        // ascending time, so keys[i] and index i of the store mean the same key.
        const CKey::KeyList keys = track->Keys();
        auto store = CreateTrackData(k.kind, keys);
        ASSERT_TRUE(store);
        const std::vector<uint8_t> bytes = Bytes(*store);
        ASSERT_EQ(bytes.size(), 8 + keys.size() * (k.valueSize + 8));
        int32_t header[2];
        std::memcpy(header, bytes.data(), 8);
        EXPECT_EQ(header[0], k.kind);
        EXPECT_EQ(header[1], static_cast<int32_t>(keys.size()));

        auto back = Read(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetKind(), k.kind);
        ASSERT_EQ(back->GetKeyCount(), keys.size());
        for (unsigned i = 0; i < keys.size(); ++i) {
            int mode = -1;
            float time = -1.0f;
            EXPECT_TRUE(back->GetBlendMode(i, mode));
            EXPECT_EQ(mode, keys[i]->GetBlendMode());
            EXPECT_TRUE(back->GetKeyTime(i, time));
            EXPECT_EQ(time, keys[i]->GetTime());
        }
        // The stores agree value by value, and write the same bytes.
        for (unsigned i = 0; i < keys.size(); ++i) {
            // The second variable of each pair starts with a different value from the first, so a
            // getter that answers true without writing cannot pass as equal. The whole expression
            // must be true for the store's own type and false for the other five, whose getters
            // refuse.
            float f1 = 0, f2 = 1;
            bool b1 = false, b2 = true;
            std::string s1, s2 = "x";
            vec2 p1, p2{1, 1};
            vec3 q1, q2{1, 1, 1};
            color c1, c2{1, 1, 1, 1};
            EXPECT_EQ(store->GetFloat(i, f1) && back->GetFloat(i, f2) && f1 == f2, k.kind == 3);
            EXPECT_EQ(store->GetBool(i, b1) && back->GetBool(i, b2) && b1 == b2, k.kind == 5);
            EXPECT_EQ(store->GetString(i, s1) && back->GetString(i, s2) && s1 == s2, k.kind == 6);
            EXPECT_EQ(store->GetVec2(i, p1) && back->GetVec2(i, p2) && p1 == p2, k.kind == 8);
            EXPECT_EQ(store->GetVec3(i, q1) && back->GetVec3(i, q2) && q1 == q2, k.kind == 9);
            EXPECT_EQ(store->GetColor(i, c1) && back->GetColor(i, c2) && c1 == c2, k.kind == 11);
        }
        // Writing the store that was read back must give identical bytes, which also covers parts
        // of a record that no getter shows.
        EXPECT_EQ(Bytes(*back), bytes);
    }
}

TEST_F(TrackDataTest, TextRecordLayout) {
    AddKey<CKeyString>("CKeyString", 1.5f, 2, [](CKeyString& k) { k.m_state = "on"; });
    AddKey<CKeyString>("CKeyString", 2.0f, 0, [](CKeyString& k) { k.m_state = "sixteen bytes..."; });
    auto store = CreateTrackData(TRACKDATA_STRING, track->Keys());
    ASSERT_TRUE(store);
    const std::vector<uint8_t> bytes = Bytes(*store);
    // The value records come first, together, and the time and mode pairs follow: 8 for the
    // header, 2 * 28 for the texts, 2 * 8 for the pairs, 80 in all. A text record is therefore not
    // next to its own time.
    ASSERT_EQ(bytes.size(), 8u + 2 * 28 + 2 * 8);
    const uint8_t* first = bytes.data() + 8;
    EXPECT_EQ(std::memcmp(first, "on\0", 3), 0);
    uint32_t length = 0, capacity = 0;
    // Within a 28-byte record the length lies at offset 16 and the capacity at 20. The capacity
    // stays 15 for a text of two bytes, so it does not follow the length.
    std::memcpy(&length, first + 16, 4);
    std::memcpy(&capacity, first + 20, 4);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(capacity, 15u);
    float time = 0.0f;
    int32_t mode = 0;
    // The pairs start after both text records, at 8 + 56 = 64; the mode of key 0 is four bytes
    // further on, at 68.
    std::memcpy(&time, bytes.data() + 8 + 56, 4);
    std::memcpy(&mode, bytes.data() + 8 + 60, 4);
    EXPECT_EQ(time, 1.5f);
    EXPECT_EQ(mode, 2);
    // A text of 16 bytes does not fit the record: it reads back empty.
    auto back = Read(bytes);
    ASSERT_TRUE(back);
    std::string text;
    EXPECT_TRUE(back->GetString(0, text));
    EXPECT_EQ(text, "on");
    // The second key is still there and its getter still succeeds; its content is what got lost.
    // Folding such a text is therefore lossy at this level.
    EXPECT_TRUE(back->GetString(1, text));
    EXPECT_EQ(text, "");
}

TEST_F(TrackDataTest, EmptyShortAndHostileStreams) {
    // A count of 0: eight bytes, an empty store that applies nothing.
    auto empty = CreateTrackData(TRACKDATA_COLOR, {});
    ASSERT_TRUE(empty);
    const std::vector<uint8_t> emptyBytes = Bytes(*empty);
    EXPECT_EQ(emptyBytes.size(), 8u);
    auto back = Read(emptyBytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetKeyCount(), 0u);
    EXPECT_FALSE(back->Apply(Property("Tint"), 0, 0.0f));

    // Has to exist before the damaged streams are read, since the last check counts the messages
    // logged while it is in place.
    ScopedLogCapture log;
    // Every cut of a store's stream gives no store at all.
    AddKey<CKeyVec2>("CKeyVec2", 0.0f, 1, [](CKeyVec2& k) { k.m_position = {1.0f, 2.0f}; });
    AddKey<CKeyVec2>("CKeyVec2", 1.0f, 1, [](CKeyVec2& k) { k.m_position = {3.0f, 4.0f}; });
    const std::vector<uint8_t> bytes = Bytes(*CreateTrackData(TRACKDATA_VEC2, track->Keys()));
    // Two vec2 keys make 8 + 2 * 16 = 40 bytes, so the cuts run from 0 to 39. A stream one byte
    // short is refused outright; no store with fewer keys comes back.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
            << cut;
    EXPECT_TRUE(Read(bytes));
    // Counts beyond the data, negative counts and unknown kinds.
    for (int32_t count : {3, 0x7FFFFFFF, -1}) {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(changed.data() + 4, &count, 4);
        EXPECT_FALSE(Read(changed)) << count;
    }
    std::vector<uint8_t> unknown = bytes;
    // The kind is the first word of the header and this is its low byte: it turns 8 into 10, a
    // number for which the creation test gets no store either.
    unknown[0] = 10;
    EXPECT_FALSE(Read(unknown));
    EXPECT_GT(log.Count(), 0);
}

// The key-object path of a track and the store folded from the same keys
// write the same values for every mode, index and fraction; a key's own
// evaluation keeps its own rule for booleans.
TEST_F(TrackDataTest, KeyObjectsPlayLikeTheStoreTheyFoldInto) {
    struct Kind {
        int kind;
        const char* property;
        std::function<void(int mode)> addKeys;
        std::function<std::string()> read;
    };
    // Prints the whole target, not just the animated member, so a write to the wrong property is
    // noticed too. The %a format gives floats in exact hexadecimal form, which makes the text
    // comparison as strict as comparing the values exactly.
    auto text = [&] {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%a %d %s %a:%a %a:%a:%a %a:%a:%a:%a", target->m_value,
                      int(target->m_flag), target->m_text.c_str(), target->m_point.x, target->m_point.y,
                      target->m_space.x, target->m_space.y, target->m_space.z, target->m_tint.r, target->m_tint.g,
                      target->m_tint.b, target->m_tint.a);
        return std::string(buffer);
    };
    const std::vector<Kind> kinds = {
        {3, "Value",
         [&](int mode) {
             const float v[] = {1.0f, 4.0f, -2.0f, 8.0f};
             for (int i = 0; i < 4; ++i)
                 AddKey<CKeyFloat>("CKeyFloat", float(i), mode, [&](CKeyFloat& k) { k.m_value = v[i]; });
         },
         text},
        {5, "Flag",
         [&](int mode) {
             for (int i = 0; i < 3; ++i)
                 AddKey<CKeyBool>("CKeyBool", float(i), mode, [&](CKeyBool& k) { k.m_state = i % 2 == 1; });
         },
         text},
        {6, "Text",
         [&](int mode) {
             const char* v[] = {"a", "bb", "ccc"};
             for (int i = 0; i < 3; ++i)
                 AddKey<CKeyString>("CKeyString", float(i), mode, [&](CKeyString& k) { k.m_state = v[i]; });
         },
         text},
        {8, "Point",
         [&](int mode) {
             for (int i = 0; i < 4; ++i)
                 AddKey<CKeyVec2>("CKeyVec2", float(i), mode, [&](CKeyVec2& k) {
                     k.m_position = {float(i * i), float(3 - i)};
                 });
         },
         text},
        {9, "Space",
         [&](int mode) {
             for (int i = 0; i < 3; ++i)
                 AddKey<CKeyVec3>("CKeyVec3", float(i), mode, [&](CKeyVec3& k) {
                     k.m_position = {float(i), 0.3f * float(i * i), -1.0f};
                 });
         },
         text},
        {11, "Tint",
         [&](int mode) {
             for (int i = 0; i < 4; ++i)
                 AddKey<CKeyColor>("CKeyColor", float(i), mode, [&](CKeyColor& k) {
                     k.m_color = {float(i % 2), 0.1f * float(i), 1.0f, 0.5f};
                 });
         },
         text},
    };
    for (const Kind& k : kinds) {
        for (int mode = 0; mode <= 5; ++mode) {
            ClearKeys();
            k.addKeys(mode);
            const CKey::KeyList keys = track->Keys();
            auto store = CreateTrackData(k.kind, keys);
            ASSERT_TRUE(store);
            for (unsigned i = 0; i < keys.size(); ++i) {
                for (float s : {0.0f, 0.25f, 0.4999f, 0.5f, 0.75f, 1.0f}) {
                    SCOPED_TRACE(testing::Message() << k.property << " mode " << mode << " key " << i << " at " << s);
                    // The key path runs first and its result is saved before the store writes the
                    // same property. Where both refuse, the two readings show the same untouched
                    // state, so the answers are compared separately.
                    const bool byKeys = EvaluateKeyObjects(Property(k.property), keys, i, s);
                    const std::string written = k.read();
                    const bool byStore = store->Apply(Property(k.property), i, s);
                    EXPECT_EQ(byKeys, byStore);
                    EXPECT_EQ(k.read(), written);
                }
            }
        }
    }
    // Under mode 2 a boolean track switches at half way, while the key's
    // own evaluation holds.
    ClearKeys();
    AddKey<CKeyBool>("CKeyBool", 0.0f, 2, [](CKeyBool& k) { k.m_state = false; });
    AddKey<CKeyBool>("CKeyBool", 1.0f, 2, [](CKeyBool& k) { k.m_state = true; });
    const CKey::KeyList keys = track->Keys();
    EXPECT_TRUE(EvaluateKeyObjects(Property("Flag"), keys, 0, 0.5f));
    EXPECT_TRUE(target->m_flag);
    // The flag is true from the call before, so holding here means actively writing the false of
    // key 0 over it.
    keys[0]->Evaluate(Property("Flag"), keys, 0, 0.5);
    EXPECT_FALSE(target->m_flag);
    // Properties of other kinds are not animated.
    EXPECT_FALSE(EvaluateKeyObjects(Property("Turn"), keys, 0, 0.0f));
    EXPECT_FALSE(EvaluateKeyObjects(Property("Count"), keys, 0, 0.0f));
    EXPECT_FALSE(EvaluateKeyObjects(nullptr, keys, 0, 0.0f));
    EXPECT_FALSE(EvaluateKeyObjects(Property("Flag"), keys, 2, 0.0f));
    // A key of another kind cannot give the value at fraction 0.
    EXPECT_FALSE(EvaluateKeyObjects(Property("Value"), keys, 0, 0.0f));
}

TEST_F(TrackDataTest, GroupsHoldChildrenAndDefaultLinksWriteNoProperties) {
    auto group = Create<CGroup>(*h, "Balls", "CGroup", h->GetRoot());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetChildCount(), 0);
    auto ball = Create<CHierarchyObject>(*h, "Ball", "CGroup", group);
    EXPECT_EQ(h->FindObject("scene.Balls"), group);
    EXPECT_EQ(h->FindObject("scene.Balls.Ball"), ball);
    EXPECT_EQ(group->FindChild("Ball"), ball);

    auto plain = Create<CLink>(*h, "Plain", "CLink", h->GetRoot());
    auto shared = Create<CLink>(*h, "Shared", "CLink", h->GetRoot());
    ASSERT_TRUE(plain && shared);
    shared->m_shared = true;
    // The trailing space is deliberate test data: it has to survive saving and loading, so the
    // text may not be trimmed on the way.
    shared->m_target = "Location.Door ";
    std::vector<uint8_t> bytes;
    h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    const std::string document(bytes.begin(), bytes.end());
    const size_t plainAt = document.find("NAME=\"Plain\"");
    const size_t sharedAt = document.find("NAME=\"Shared\"");
    ASSERT_NE(plainAt, std::string::npos);
    ASSERT_NE(sharedAt, std::string::npos);
    // Guards the subtraction below, which is unsigned and would wrap if the links were written in
    // the other order.
    ASSERT_LT(plainAt, sharedAt);
    // The slice ends just before the second link's NAME attribute. That matters because this link
    // is itself called "Shared": its quoted name would otherwise be found and mistaken for the
    // property of that name.
    const std::string plainPart = document.substr(plainAt, sharedAt - plainAt);
    EXPECT_EQ(plainPart.find("\"Shared\""), std::string::npos) << plainPart;
    EXPECT_EQ(plainPart.find("\"Target\""), std::string::npos) << plainPart;

    auto loaded = ReloadDocument(h);
    auto again = RttiCast<CLink>(loaded->FindObject("scene.Shared"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->m_shared);
    EXPECT_EQ(again->m_target, "Location.Door ");
    EXPECT_EQ(RttiCast<CGroup>(loaded->FindObject("scene.Balls"))->GetChildCount(), 1);
}

} // namespace TrackDataTest
