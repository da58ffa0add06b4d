// A track's binary custom data: folding its keys into a store at the first
// write under a plain scenario, the record tagged 3, the tracks that keep
// their key objects, playback from keys and from the store agreeing, and
// the redundant-key pass.
#include "scene/scenarios/ScenarioTestSupport.h"

#include "core/rtti/ByteOrder.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/TrackData.h"

#include <cstring>

namespace Orvex {

// A "Position" in the group "Graphics" and a plain "Position" beside it.
class TGroupedTarget : public CHierarchyObject {
    ORVEX_CLASS(TGroupedTarget, CHierarchyObject)
public:
    vec2 m_graphics;
    vec2 m_plain;
};

ORVEX_REGISTER_CLASS(TGroupedTarget, 0) {
    // Both fields are called "Position", so the group is what tells them apart. The three-argument
    // form takes the group first, and a lookup without a group has to reach m_plain.
    b.Field("Graphics", "Position", &TGroupedTarget::m_graphics);
    b.Field("Position", &TGroupedTarget::m_plain);
}

// Texts that name a file, a font and a text key.
class TNamedTextsTarget : public CHierarchyObject {
    ORVEX_CLASS(TNamedTextsTarget, CHierarchyObject)
public:
    std::string m_file;
    std::string m_font;
    std::string m_key;
};

ORVEX_REGISTER_CLASS(TNamedTextsTarget, 0) {
    // The three fields are ordinary strings in memory and differ in their flags. Text keys must
    // drive them in the same way whether the track plays from key objects or from a store.
    b.Field("File", &TNamedTextsTarget::m_file).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Font", &TNamedTextsTarget::m_font).Flags(FIELDFLAG_FONT_NAME);
    b.Field("Key", &TNamedTextsTarget::m_key).Flags(FIELDFLAG_TEXT_KEY);
}

} // namespace Orvex

namespace TrackFoldTest {

using namespace Orvex;
using ScenarioTest::Fixture;

// Reads a little-endian word at a byte offset. The bounds check appears twice because EXPECT does
// not stop the function: a short buffer is reported as a failure and then answered with 0, so
// nothing is read past its end.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    EXPECT_LE(at + 4, bytes.size());
    return at + 4 <= bytes.size() ? LoadUInt32LE(bytes.data() + at) : 0u;
}
// Reinterprets the word's bits as a float through memcpy, which avoids aliasing trouble. An offset
// out of range has been reported by Word by then and yields 0.0.
float Single(const std::vector<uint8_t>& bytes, size_t at) {
    const uint32_t word = Word(bytes, at);
    float value = 0.0f;
    std::memcpy(&value, &word, 4);
    return value;
}

// Everything a track can write into the target, for comparisons.
struct SState {
    float value;
    bool flag;
    std::string text;
    vec2 point;
    vec3 space;
    color tint;
    // Compares member by member and exactly, without a tolerance, so two playback paths must agree
    // to the last bit of a float (apart from the sign of zero).
    bool operator==(const SState&) const = default;
};
// Fills the aggregate by position, so the order here has to follow the order of SState's members.
// A property added to the target goes unchecked until it is added in both places.
SState StateOf(const TScenarioTarget& t) { return {t.m_value, t.m_flag, t.m_text, t.m_point, t.m_space, t.m_tint}; }

// Builds a scenario with one track and one target, fills the track with keys and triggers the fold
// by writing its custom data. The three members describe the latest scene: a further
// MakeScenarioTrack replaces them, so a test that loops must be done with the previous scene by
// then.
class TrackFold : public Fixture {
protected:
    // A track under a scenario of scenarioClass animating property of a
    // fresh target.
    std::shared_ptr<CTrack> MakeScenarioTrack(const std::string& scenarioClass, const std::string& property,
                                              const std::string& trackClass = "CTrack") {
        h = Make();
        // The scenario's class matters to the result: under CScenario and CFaderScenario suitable
        // tracks fold, under CScenarioEx the keys stay. The track has to be a child of the
        // scenario, while the target sits beside it under the root.
        scenario = Create<CScenario>(*h, "Scenario", scenarioClass, h->GetRoot());
        target = Create<TScenarioTarget>(*h, "Target", "TScenarioTarget", h->GetRoot());
        auto track = Create<CTrack>(*h, "Track", trackClass, scenario);
        track->m_object = target;
        track->m_property = property;
        return track;
    }
    // A key of cls at time with mode whose value is the i-th of its kind.
    std::shared_ptr<CKey> AddKey(const std::shared_ptr<CTrack>& track, const std::string& cls, float time, int mode,
                                 int i) {
        // The name uses the child count before the new key is added, so the keys of one track are
        // called Key0, Key1 and so on in the order of adding, not of time.
        auto key = Create<CKey>(*h, "Key" + std::to_string(track->GetChildCount()), cls, track);
        EXPECT_TRUE(key) << cls;
        key->SetTime(time);
        key->SetBlendMode(mode);
        // Gives 0.25, 1.75, 3.25 and 4.75 for i from 0 to 3. Neighbouring keys differ, so a
        // segment that holds, switches or blends can be told apart.
        const float v = static_cast<float>(i) * 1.5f + 0.25f;
        // The base class catches both float and angle keys. Classes without a branch, such as
        // quaternion and fire action keys, keep their default value, which is enough for tests
        // that look at whether a track folds.
        if (auto k = RttiCast<CKeyBaseFloat>(key))
            k->m_value = v;
        else if (auto k = RttiCast<CKeyBool>(key))
            k->m_state = (i % 2) == 1;
        else if (auto k = RttiCast<CKeyString>(key))
            k->m_state = "t" + std::to_string(i);
        else if (auto k = RttiCast<CKeyVec2>(key))
            k->m_position = {v, -v};
        else if (auto k = RttiCast<CKeyVec3>(key))
            k->m_position = {v, 2 * v, -v};
        else if (auto k = RttiCast<CKeyColor>(key))
            k->m_color = {v / 8.0f, 1.0f - v / 8.0f, 0.5f, v / 10.0f};
        return key;
    }
    // Not a mere read: writing the custom data is what folds the track, after which its key
    // objects are gone. Values to be compared with key playback must be sampled before this call.
    // A track that keeps its keys also answers true, but writes no bytes.
    static std::vector<uint8_t> CustomData(CTrack& track) {
        std::vector<uint8_t> bytes;
        CMemoryStreamWriter writer(bytes);
        EXPECT_TRUE(track.WriteCustomData(writer));
        return bytes;
    }
    static int KeyChildren(const CTrack& track) {
        int count = 0;
        for (int i = 0; i < track.GetChildCount(); ++i)
            count += RttiCast<CKey>(track.GetChild(i)) ? 1 : 0;
        return count;
    }

    std::shared_ptr<CHierarchy> h;
    std::shared_ptr<CScenario> scenario;
    std::shared_ptr<TScenarioTarget> target;
};

TEST_F(TrackFold, ThreeFloatKeysUnderAScenarioFoldIntoARecordOfSize44) {
    auto track = MakeScenarioTrack("CScenario", "Value");
    // The keys are added in the order 2, 0, 1 on purpose, so the checks on the record below also
    // show that folding sorts by time.
    AddKey(track, "CKeyFloat", 2.0f, 1, 2);
    AddKey(track, "CKeyFloat", 0.0f, 1, 0);
    AddKey(track, "CKeyFloat", 1.0f, 3, 1);
    // Sampled now because the write deletes the key objects. The times cover both ends, points
    // inside each segment and 2.5, which lies past the last key.
    std::vector<float> before;
    for (float t : {0.0f, 0.4f, 1.0f, 1.7f, 2.5f}) {
        track->ApplyAt(t);
        before.push_back(target->m_value);
    }
    const auto bytes = CustomData(*track);
    // The store takes 8 + 3 * (4 + 8) = 44 bytes, and a size word and a tag word precede it. The
    // size counts the store alone, so 44 is recorded where 52 bytes are written.
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(Word(bytes, 0), 44u) << "size word patched after the store";
    EXPECT_EQ(Word(bytes, 4), 3u);
    EXPECT_EQ(Word(bytes, 8), 3u) << "kind float";
    EXPECT_EQ(Word(bytes, 12), 3u) << "key count";
    // The values fill offsets 16 to 27, and the time and mode pairs start at 28. The second pair
    // begins at 36, so its mode is at 40: that is the 3 of the key at time 1, which was added
    // last.
    EXPECT_FLOAT_EQ(Single(bytes, 16), 0.25f) << "values in time order";
    EXPECT_FLOAT_EQ(Single(bytes, 28), 0.0f) << "first key record: time";
    EXPECT_EQ(Word(bytes, 40), 3u) << "second key record: blend mode";
    EXPECT_EQ(KeyChildren(*track), 0);
    EXPECT_EQ(track->GetChildCount(), 0);
    ASSERT_TRUE(track->GetTrackData());
    EXPECT_EQ(track->GetKeyCount(), 3u);
    EXPECT_FALSE(h->FindObject("scene.Scenario.Track.Key0")) << "key objects are deleted from the hierarchy";
    size_t i = 0;
    for (float t : {0.0f, 0.4f, 1.0f, 1.7f, 2.5f}) {
        track->ApplyAt(t);
        // Exact equality is intended: folding may not change a played value even by rounding.
        EXPECT_EQ(target->m_value, before[i++]) << "at " << t;
    }
    // A second write writes the same store again.
    EXPECT_EQ(CustomData(*track), bytes);
}

// One reason for a track to keep its key objects: the scenario class, the track class, or the
// classes of its keys. The name becomes part of the gtest test name, so it may contain letters and
// digits but no spaces.
struct SKeptCase {
    const char* name;
    const char* scenarioClass;
    const char* trackClass;
    std::vector<const char*> keyClasses;
};

class TrackKept : public TrackFold, public ::testing::WithParamInterface<SKeptCase> {};

TEST_P(TrackKept, WritesNothingAndKeepsItsKeys) {
    const SKeptCase& c = GetParam();
    auto track = MakeScenarioTrack(c.scenarioClass, "Value", c.trackClass);
    for (size_t i = 0; i < c.keyClasses.size(); ++i)
        AddKey(track, c.keyClasses[i], static_cast<float>(i), 1, static_cast<int>(i));
    // Nothing is written, not even an empty record. Together with the untouched keys and the
    // missing store this shows that a refused fold leaves the track as it was.
    EXPECT_TRUE(CustomData(*track).empty());
    EXPECT_EQ(KeyChildren(*track), static_cast<int>(c.keyClasses.size()));
    EXPECT_FALSE(track->GetTrackData());
}

// Each case fails to fold for a different cause. Mixed kinds have no common kind, quaternion keys
// have a kind but no store, and the empty track sits under CFaderScenario, a class that does fold
// in other tests, so the lack of keys is what decides there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackKept,
    ::testing::Values(SKeptCase{"ScenarioEx", "CScenarioEx", "CTrack", {"CKeyFloat", "CKeyFloat", "CKeyFloat"}},
                      SKeptCase{"MixedKinds", "CScenario", "CTrack", {"CKeyFloat", "CKeyColor"}},
                      SKeptCase{"Rotation", "CScenario", "CTrack", {"CKeyQuaternion", "CKeyQuaternion"}},
                      SKeptCase{"FireActions", "CScenario", "CFireActionsTrack", {"CKeyFireAction"}},
                      SKeptCase{"NoKeys", "CFaderScenario", "CTrack", {}}),
    [](const ::testing::TestParamInfo<SKeptCase>& info) { return info.param.name; });

// Key objects and the store they fold into play the same values, for every
// kind and blend mode (bool and text switch under mode 2).
TEST_F(TrackFold, KeyObjectsAndStorePlayIdenticalValues) {
    struct SKind {
        const char* keyClass;
        const char* property;
    };
    const SKind kinds[] = {{"CKeyFloat", "Value"}, {"CKeyAngle", "Value"}, {"CKeyBool", "Flag"}, {"CKeyString", "Text"},
                           {"CKeyVec2", "Point"},  {"CKeyVec3", "Space"},  {"CKeyColor", "Tint"}};
    // With keys at 0, 1, 2 and 3 the list hits the keys themselves, both sides of a half-way
    // switch (1.49 and 1.5) and a time past the end (4.0).
    const float times[] = {0.0f, 0.3f, 0.5f, 0.75f, 1.0f, 1.49f, 1.5f, 2.2f, 3.0f, 4.0f};
    for (const SKind& kind : kinds) {
        for (int mode = 0; mode <= 4; ++mode) {
            // Mode 4 runs under CFaderScenario, which lets the same loop show that a second
            // scenario class folds its tracks too.
            auto track = MakeScenarioTrack(mode == 4 ? "CFaderScenario" : "CScenario", kind.property);
            for (int i = 0; i < 4; ++i)
                AddKey(track, kind.keyClass, static_cast<float>(i), mode, i);
            // These samples have to be complete before the write below, which turns the keys into
            // a store. The second pass at the same times then plays from that store.
            std::vector<SState> fromKeys;
            for (float t : times) {
                track->ApplyAt(t);
                fromKeys.push_back(StateOf(*target));
            }
            ASSERT_FALSE(CustomData(*track).empty()) << kind.keyClass;
            ASSERT_TRUE(track->GetTrackData());
            for (size_t i = 0; i < std::size(times); ++i) {
                track->ApplyAt(times[i]);
                EXPECT_TRUE(StateOf(*target) == fromKeys[i]) << kind.keyClass << " mode " << mode << " at " << times[i];
            }
            if (mode == 2 && std::string(kind.keyClass) == "CKeyBool") {
                track->ApplyAt(0.5f);
                EXPECT_TRUE(target->m_flag) << "bool mode 2 switches at half way";
            }
            // Takes down this scene before the next round replaces h with a new one.
            h->Unload();
        }
    }
}

TEST_F(TrackFold, OneTextKeyWritesTheTextRecord) {
    auto track = MakeScenarioTrack("CScenario", "Text");
    auto key = AddKey(track, "CKeyString", 0.5f, 2, 0);
    RttiCast<CKeyString>(key)->m_state = "on";
    const auto bytes = CustomData(*track);
    // Size and tag take 8 bytes, the store's kind and count another 8, the text record 28 and the
    // time and mode pair 8, together 52. The size word again leaves out the first 8, hence 44.
    ASSERT_EQ(bytes.size(), 8u + 8u + 28u + 8u);
    EXPECT_EQ(Word(bytes, 0), 44u);
    EXPECT_EQ(Word(bytes, 4), 3u);
    EXPECT_EQ(Word(bytes, 8), 6u) << "kind text";
    EXPECT_EQ(Word(bytes, 12), 1u);
    const size_t record = 16;
    // The explicit length of 3 keeps the terminating zero in both strings. Without it the
    // comparison would stop after "on" and not show that the text is terminated inside the record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + record), 3), std::string("on\0", 3));
    EXPECT_EQ(Word(bytes, record + 16), 2u) << "length";
    EXPECT_EQ(Word(bytes, record + 20), 15u) << "capacity";
    EXPECT_FLOAT_EQ(Single(bytes, record + 28), 0.5f);
    EXPECT_EQ(Word(bytes, record + 32), 2u);
    EXPECT_EQ(KeyChildren(*track), 0);
}

// A text of 16 bytes or more has no room in the text record: the track
// keeps its key objects and the text survives the binary form.
TEST_F(TrackFold, ALongTextStaysAKeyObjectAndSurvivesSaveAndLoad) {
    auto track = MakeScenarioTrack("CScenario", "Text");
    // This text is short and would fit a record by itself. It stays a key object as well because a
    // track folds as a whole or not at all.
    AddKey(track, "CKeyString", 0.0f, 0, 0);
    auto key = AddKey(track, "CKeyString", 1.0f, 0, 1);
    const std::string longText = "twenty bytes of text";
    ASSERT_EQ(longText.size(), 20u);
    RttiCast<CKeyString>(key)->m_state = longText;
    EXPECT_TRUE(CustomData(*track).empty());
    EXPECT_EQ(KeyChildren(*track), 2);
    auto loaded = ReloadBinary(h);
    auto back = RttiCast<CTrack>(loaded->FindObject("scene.Scenario.Track"));
    auto shown = RttiCast<TScenarioTarget>(loaded->FindObject("scene.Target"));
    ASSERT_TRUE(back && shown);
    EXPECT_FALSE(back->GetTrackData());
    std::string text;
    ASSERT_TRUE(back->GetKeyString(1, text));
    EXPECT_EQ(text, longText);
    // Time 1.5 lies past the last key, so the long text is held and reaches the target of the
    // loaded scene.
    back->ApplyAt(1.5f);
    EXPECT_EQ(shown->m_text, longText);
}

// Saved and loaded through the binary form, a folded track comes back with
// a store that plays as the keys did; reading replaces any store.
TEST_F(TrackFold, AFoldedTrackComesBackWithItsStore) {
    auto track = MakeScenarioTrack("CScenario", "Point");
    for (int i = 0; i < 3; ++i)
        AddKey(track, "CKeyVec2", static_cast<float>(i), 3, i);
    track->ApplyAt(1.25f);
    // Taken from the key objects before the scene goes through the binary form, where saving folds
    // the track.
    const vec2 expected = target->m_point;
    auto loaded = ReloadBinary(h);
    auto back = RttiCast<CTrack>(loaded->FindObject("scene.Scenario.Track"));
    auto shown = RttiCast<TScenarioTarget>(loaded->FindObject("scene.Target"));
    ASSERT_TRUE(back && shown);
    ASSERT_TRUE(back->GetTrackData());
    EXPECT_EQ(back->GetKeyCount(), 3u);
    EXPECT_EQ(KeyChildren(*back), 0);
    back->ApplyAt(1.25f);
    EXPECT_EQ(shown->m_point, expected);

    // An empty float store is a valid thing to write: its record carries a kind and a count of 0.
    // Reading it back must yield a float store, not null.
    auto other = std::make_shared<CTrackDataFloat>();
    back->SetTrackData(other);
    const auto bytes = CustomData(*back);
    back->SetTrackData(nullptr);
    CMemoryStreamReader reader(bytes);
    // A store of another kind is put in place first, so finding the float kind afterwards proves
    // that reading replaced it.
    back->SetTrackData(std::make_shared<CTrackDataBool>());
    EXPECT_TRUE(back->ReadCustomData(reader, GuidRemap()));
    ASSERT_TRUE(back->GetTrackData());
    EXPECT_EQ(back->GetTrackData()->GetKind(), TRACKDATA_FLOAT);
    // No tagged record: the store stays as it was.
    std::vector<uint8_t> none;
    CMemoryStreamReader empty(none);
    // Having nothing to read is no error: the call answers true and the float store from the
    // previous read is still there.
    EXPECT_TRUE(back->ReadCustomData(empty, GuidRemap()));
    EXPECT_EQ(back->GetTrackData()->GetKind(), TRACKDATA_FLOAT);
}

// A folded track written as a document (which holds no store) writes its
// store as key objects: the document read back plays every kind as the keys
// did before folding, and the written track keeps its store.
TEST_F(TrackFold, AFoldedTrackSavedAsADocumentPlaysAsItsKeysDid) {
    const struct {
        const char* keyClass;
        const char* property;
    } kinds[] = {{"CKeyFloat", "Value"}, {"CKeyBool", "Flag"},  {"CKeyString", "Text"},
                 {"CKeyVec2", "Point"},  {"CKeyVec3", "Space"}, {"CKeyColor", "Tint"}};
    const float times[] = {0.0f, 0.5f, 1.25f, 2.0f, 2.7f};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.keyClass);
        auto track = MakeScenarioTrack("CFaderScenario", kind.property);
        for (int i = 0; i < 3; ++i)
            AddKey(track, kind.keyClass, static_cast<float>(i), i == 1 ? 2 : 1, i);
        std::vector<SState> fromKeys;
        for (float t : times) {
            track->ApplyAt(t);
            fromKeys.push_back(StateOf(*target));
        }
        // The binary round trip is what provides a folded track. The document is then saved from
        // this loaded scene, where the values exist in the store and not as key objects.
        auto folded = ReloadBinary(h);
        auto store = RttiCast<CTrack>(folded->FindObject("scene.Scenario.Track"));
        ASSERT_TRUE(store && store->GetTrackData());
        // The written track itself plays from its store again.
        const std::shared_ptr<CTrackData> before = store->GetTrackData();
        std::vector<uint8_t> written;
        folded->SaveDocument(std::make_shared<CMemoryStreamWriter>(written));
        // Compares pointers, so the very same store must be in place after saving. One rebuilt
        // with equal contents would not pass.
        EXPECT_EQ(store->GetTrackData(), before);
        EXPECT_EQ(KeyChildren(*store), 0);
        auto read = ReloadDocument(folded);
        auto back = RttiCast<CTrack>(read->FindObject("scene.Scenario.Track"));
        auto shown = RttiCast<TScenarioTarget>(read->FindObject("scene.Target"));
        ASSERT_TRUE(back && shown);
        EXPECT_EQ(back->GetTrackData(), nullptr);
        EXPECT_EQ(KeyChildren(*back), 3);
        auto scenarioBack = RttiCast<CScenario>(read->FindObject("scene.Scenario"));
        ASSERT_TRUE(scenarioBack);
        // The keys lie at 0, 1 and 2, so a duration of 2 shows that the key times came through the
        // document as well.
        EXPECT_FLOAT_EQ(scenarioBack->UpdateDuration(), 2.0f);
        for (size_t i = 0; i < std::size(times); ++i) {
            back->ApplyAt(times[i]);
            EXPECT_TRUE(StateOf(*shown) == fromKeys[i]) << "at " << times[i];
        }
        read->Unload();
    }
}

// A text track on a property that names a file, a font or a text key (an
// image swapped by a scenario) plays from its key objects as from its
// store: a document read back shows the same names.
TEST_F(TrackFold, TextKeysOnNamedTextPropertiesPlayFromKeyObjectsAsFromTheStore) {
    for (const char* property : {"File", "Font", "Key"}) {
        SCOPED_TRACE(property);
        h = Make();
        scenario = Create<CScenario>(*h, "Scenario", "CScenario", h->GetRoot());
        auto named = Create<TNamedTextsTarget>(*h, "Target", "TNamedTextsTarget", h->GetRoot());
        auto track = Create<CTrack>(*h, "Track", "CTrack", scenario);
        ASSERT_TRUE(named && track);
        track->m_object = named;
        track->m_property = property;
        AddKey(track, "CKeyString", 0.0f, 0, 0);
        AddKey(track, "CKeyString", 1.0f, 0, 1);
        const float times[] = {0.0f, 0.5f, 1.0f, 1.5f};
        // Plays a track at the four times and reads the shown text back through the property, by
        // name, so one helper serves all three fields. Track and target are parameters because it
        // runs on three scenes: the original, the folded and the reread one.
        auto shownAt = [&](CTrack& played, TNamedTextsTarget& shown) {
            std::vector<std::string> texts;
            for (float t : times) {
                played.ApplyAt(t);
                std::string text;
                shown.FindProperty(property, std::string())->GetString(text);
                texts.push_back(text);
            }
            return texts;
        };
        const std::vector<std::string> fromKeys = shownAt(*track, *named);
        // The keys have mode 0, which holds: "t0" lasts until the second key at time 1 takes over,
        // and "t1" stays past the end.
        EXPECT_EQ(fromKeys, (std::vector<std::string>{"t0", "t0", "t1", "t1"}));
        auto folded = ReloadBinary(h);
        auto store = RttiCast<CTrack>(folded->FindObject("scene.Scenario.Track"));
        auto foldedTarget = RttiCast<TNamedTextsTarget>(folded->FindObject("scene.Target"));
        ASSERT_TRUE(store && store->GetTrackData() && foldedTarget);
        EXPECT_EQ(shownAt(*store, *foldedTarget), fromKeys);
        auto read = ReloadDocument(folded);
        auto back = RttiCast<CTrack>(read->FindObject("scene.Scenario.Track"));
        auto shown = RttiCast<TNamedTextsTarget>(read->FindObject("scene.Target"));
        ASSERT_TRUE(back && shown);
        EXPECT_EQ(back->GetTrackData(), nullptr);
        EXPECT_EQ(shownAt(*back, *shown), fromKeys);
        read->Unload();
    }
}

TEST_F(TrackFold, RemoveRedundantKeysKeepsTheEndsOfEachRun) {
    auto track = MakeScenarioTrack("CScenario", "Value");
    EXPECT_TRUE(track->RemoveRedundantKeys()) << "an empty track answers true";
    const float values[] = {1, 1, 1, 1, 2};
    for (int i = 0; i < 5; ++i) {
        // Adds the keys from time 4 down to 0 with modes cycling through 0, 1 and 2. The run of
        // equal values must be found in time order, and differing modes do not keep a key from
        // being redundant.
        auto key = AddKey(track, "CKeyFloat", static_cast<float>(4 - i), i % 3, 0);
        RttiCast<CKeyBaseFloat>(key)->m_value = values[4 - i];
    }
    EXPECT_FALSE(track->RemoveRedundantKeys());
    ASSERT_EQ(track->GetKeyCount(), 3u);
    std::vector<float> kept, keptTimes;
    for (unsigned i = 0; i < 3; ++i) {
        float v = 0, t = 0;
        EXPECT_TRUE(track->GetKeyFloat(i, v) && track->GetKeyTime(i, t));
        kept.push_back(v);
        keptTimes.push_back(t);
    }
    // The value 1 runs from time 0 to 3. Its inner keys at 1 and 2 go, while both ends stay:
    // without the key at 3 the change to 2 would begin at time 0 and not at time 3.
    EXPECT_EQ(kept, (std::vector<float>{1, 1, 2}));
    EXPECT_EQ(keptTimes, (std::vector<float>{0, 3, 4}));
    EXPECT_EQ(KeyChildren(*track), 3);
    // Through the compaction pass's interface.
    ICompactableTrack& compactable = *track;
    // The answer does not tell whether keys were removed. The first pass dropped two of five and
    // answered false, and this one, starting with the three kept keys, answers false too; the
    // empty track above answered true.
    EXPECT_FALSE(compactable.CompactKeys());
}

// Hostile custom data: a count beyond the section gives no store; a text
// record claiming a capacity above 15 reads as an empty text.
TEST_F(TrackFold, HostileRecordsAreRefused) {
    auto track = MakeScenarioTrack("CScenario", "Text");
    RttiCast<CKeyString>(AddKey(track, "CKeyString", 0.0f, 0, 0))->m_state = "hello";
    auto bytes = CustomData(*track);
    ASSERT_EQ(bytes.size(), 52u);
    // Drops the store made by the fold, so a store found after a read can have come from that read
    // alone.
    track->SetTrackData(nullptr);

    auto huge = bytes;
    // Offset 12 is the key count, after size, tag and kind. The read still answers true below: a
    // bad record costs the track its store but does not fail the loading.
    StoreUInt32LE(huge.data() + 12, 0x7FFFFFFFu);
    CMemoryStreamReader hugeReader(huge);
    EXPECT_TRUE(track->ReadCustomData(hugeReader, GuidRemap()));
    EXPECT_FALSE(track->GetTrackData());

    auto wide = bytes;
    // The text record starts at 16 and its capacity lies 20 bytes in. The text itself is intact,
    // so the claimed capacity of 40 is what makes it read as empty.
    StoreUInt32LE(wide.data() + 16 + 20, 40u);
    CMemoryStreamReader wideReader(wide);
    EXPECT_TRUE(track->ReadCustomData(wideReader, GuidRemap()));
    ASSERT_TRUE(track->GetTrackData());
    // The preset shows that the getter succeeds and really writes an empty text, as opposed to
    // leaving the variable alone.
    std::string text = "unchanged";
    EXPECT_TRUE(track->GetKeyString(0, text));
    EXPECT_EQ(text, "");
}

TEST_F(TrackFold, GroupedPropertyNamesFindTheirGroup) {
    auto track = MakeScenarioTrack("CScenario", "Graphics.Position");
    auto grouped = Create<TGroupedTarget>(*h, "Grouped", "TGroupedTarget", h->GetRoot());
    ASSERT_TRUE(grouped);
    // Points the track away from the target it was made with. The name before the dot now has to
    // select the group, so the write lands in m_graphics and leaves the plain field of the same
    // name at zero.
    track->m_object = grouped;
    ASSERT_TRUE(track->GetTargetProperty());
    track->GetTargetProperty()->SetVec2({3.0f, 4.0f});
    EXPECT_EQ(grouped->m_graphics, (vec2{3.0f, 4.0f}));
    EXPECT_EQ(grouped->m_plain, (vec2{0.0f, 0.0f}));
    // Changing the name must take effect at the next GetTargetProperty call. Of the three parts
    // the first, "Position", is used and the others are ignored, so this write reaches m_plain.
    track->m_property = "Position.x.y";
    ASSERT_TRUE(track->GetTargetProperty()) << "more than two parts: the first, without a group";
    track->GetTargetProperty()->SetVec2({5.0f, 6.0f});
    EXPECT_EQ(grouped->m_plain, (vec2{5.0f, 6.0f}));
}

} // namespace TrackFoldTest
