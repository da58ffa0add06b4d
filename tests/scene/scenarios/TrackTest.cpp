// Tracks: key look-ups, stepping forward and backward between keys, values
// by property kind from key objects and from compact stores, ordering of
// keys and timed actions, and fire tracks forward, backward and by seek.
#include "scene/scenarios/ScenarioPlayTestSupport.h"

#include "core/rtti/ObjectMap.h"
#include "core/rtti/ObjectPool.h"
#include "scene/scenarios/TrackData.h"

#include <cmath>
#include <functional>
#include <string>

namespace TrackTest {

using namespace Orvex;
using ScenarioTest::PlayFixture;
using Events = std::vector<std::string>;

// Holds a hierarchy with one target and one scenario, built anew for each test, so a test may
// change values, keys or objects freely.
class TrackTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        h = Make();
        target = Create<TScenarioTarget>(*h, "Target", "TScenarioTarget", h->GetRoot());
        scenario = MakeScenario(*h);
    }
    // Each pair is a key's time and then its value. The track drives the "Value" property of the
    // shared target, so tests read the result from target->m_value.
    std::shared_ptr<CTrack> Track(const std::vector<std::pair<float, float>>& keys) {
        return AddTrack(*h, scenario, target, "Value", keys);
    }

    std::shared_ptr<CHierarchy> h;
    std::shared_ptr<TScenarioTarget> target;
    std::shared_ptr<CScenario> scenario;
};

TEST_F(TrackTest, FindKeyIndexAndNearestKey) {
    // Without keys the look-up answers -1 and the nearest key is null, so a caller has to check
    // before using either.
    auto none = AddTrack(*h, scenario, target, "Value", {}, "None");
    EXPECT_EQ(none->FindKeyIndex(3.0f), -1);
    EXPECT_FALSE(none->GetNearestKey(3.0f));
    auto single = AddTrack(*h, scenario, target, "Value", {{5.0f, 0.0f}}, "Single");
    // A time before the only key still gives index 0: the answer is -1 for an empty list, not for
    // a time that is too early.
    EXPECT_EQ(single->FindKeyIndex(0.0f), 0);
    // Added out of order: the list keeps them by time.
    auto track = AddTrack(*h, scenario, target, "Value", {{3.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}});
    // The expected index is that of the last key at or before t, held to the ends of the list.
    // With keys at 1, 2 and 3, 2.5 gives 1, 7.0 gives 2 and -4.0 gives 0.
    const struct {
        float t;
        int index;
    } cases[] = {{0.5f, 0}, {1.0f, 0}, {1.5f, 0}, {2.0f, 1}, {2.5f, 1}, {3.0f, 2}, {7.0f, 2}, {-4.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(track->FindKeyIndex(c.t), c.index) << c.t;
    EXPECT_FLOAT_EQ(track->GetNearestKey(1.5f)->GetTime(), 1.0f) << "a tie goes to the earlier key";
    // 1.6 is 0.6 away from the key at 1.0 but 0.4 from the one at 2.0, so the later key wins,
    // although FindKeyIndex would pick the earlier.
    EXPECT_FLOAT_EQ(track->GetNearestKey(1.6f)->GetTime(), 2.0f);
    EXPECT_FLOAT_EQ(track->GetNearestKey(9.0f)->GetTime(), 3.0f);
    EXPECT_FLOAT_EQ(track->GetDuration(), 3.0f);
    // The key at 1.0 was passed second and is now first in the list: its name does not follow its
    // sorted position.
    EXPECT_EQ(track->GetKey(0)->GetName(), "Key1");
    // Removing a key child takes it out of the list.
    h->DeleteObject(track->GetKey(1));
    EXPECT_EQ(track->GetKeyCount(), 2u);
    // With the key at 2.0 gone, the one at 3.0 moves from index 2 to 1, so an index kept from
    // before a deletion is stale.
    EXPECT_FLOAT_EQ(track->GetKey(1)->GetTime(), 3.0f);
}

TEST_F(TrackTest, ASingleKeyNeverRunsButApplyAtWritesIt) {
    // No key holds 99, so any write by the track would show.
    target->m_value = 99.0f;
    auto track = Track({{1.0f, 5.0f}});
    scenario->Play();
    EXPECT_FALSE(track->IsRunning());
    h->Update(0.5f);
    h->Update(1.0f);
    EXPECT_FLOAT_EQ(target->m_value, 99.0f);
    // ApplyAt works on a track that is not running. 3.0 lies past the only key, whose value 5 is
    // taken as it is.
    track->ApplyAt(3.0f);
    EXPECT_FLOAT_EQ(target->m_value, 5.0f);
}

TEST_F(TrackTest, StepsBetweenKeysAndStopsExactlyOnTheLast) {
    target->m_value = 99.0f;
    auto track = Track({{0.5f, 0.0f}, {1.5f, 10.0f}});
    scenario->Play();
    EXPECT_FLOAT_EQ(target->m_value, 0.0f) << "the start writes the first key";
    EXPECT_TRUE(track->IsRunning());
    // Overwrites what the start wrote, so that the next check can tell "not written" from "written
    // again with 0".
    target->m_value = 42.0f;
    h->Update(0.25f);
    EXPECT_FLOAT_EQ(target->m_value, 42.0f) << "nothing before the first key";
    // The running index is -1 until the first key is reached, unlike FindKeyIndex, which gives 0
    // for such a time.
    EXPECT_EQ(track->GetKeyIndex(), -1);
    // The clock is now at 1.0, halfway from 0.5 to 1.5, hence 5.
    h->Update(0.75f);
    EXPECT_FLOAT_EQ(target->m_value, 5.0f);
    h->Update(0.6f);
    // The clock reached 1.6, past the last key. The comparison is exact because the end must give
    // the key's own value, not one extrapolated or rounded.
    EXPECT_EQ(target->m_value, 10.0f);
    EXPECT_FALSE(track->IsRunning());

    // Backward from the end: key 0 exactly once the clock passes it.
    track->Start(1.5f, false);
    // Running backward, 1.5 - 0.5 puts the clock at 1.0, again the middle of the keys.
    h->Update(0.5f);
    EXPECT_FLOAT_EQ(target->m_value, 5.0f);
    // 1.0 - 0.75 = 0.25 lies below the first key at 0.5, which ends the backward run on that key's
    // value.
    h->Update(0.75f);
    EXPECT_EQ(target->m_value, 0.0f);
    EXPECT_FALSE(track->IsRunning());
    // Resuming a finished track re-applies its key and stops again.
    target->m_value = 42.0f;
    track->SetPaused(false);
    EXPECT_TRUE(track->IsRunning());
    h->Update(0.1f);
    EXPECT_FALSE(track->IsRunning());
    EXPECT_EQ(target->m_value, 0.0f);
}

TEST_F(TrackTest, EqualKeyTimesSwitchAtThatTime) {
    target->m_value = 99.0f;
    auto track = Track({{1.0f, 0.0f}, {1.0f, 0.0f}});
    // Values by list order: the earlier key in the list holds 1.
    RttiCast<CKeyFloat>(track->GetKey(0))->m_value = 1.0f;
    RttiCast<CKeyFloat>(track->GetKey(1))->m_value = 2.0f;
    // The start writes the first of the two keys, and its value 1 holds until the shared time is
    // reached.
    track->Start(0.0f, true);
    EXPECT_EQ(target->m_value, 1.0f);
    h->Update(0.5f);
    EXPECT_EQ(target->m_value, 1.0f);
    // The clock is exactly 1.0. The keys have no time between them to blend over, so the value
    // jumps from 1 to 2 and the track ends.
    h->Update(0.5f);
    EXPECT_EQ(target->m_value, 2.0f);
    EXPECT_FALSE(track->IsRunning());
}

TEST_F(TrackTest, FinishModesAndFinishAt) {
    auto track = Track({{0.0f, 0.0f}, {2.0f, 20.0f}});
    // Mode 0 ends on the 0 that Start wrote, though the track's value at 1.0 would be 10. Mode 1
    // gives the last key's 20 whatever the time. Mode 2 gives the value at the time passed: 0.5 /
    // 2.0 * 20 = 5.
    const struct {
        int mode;
        float time;
        float value;
    } cases[] = {{0, 1.0f, 0.0f}, {1, 1.0f, 20.0f}, {2, 0.5f, 5.0f}};
    for (const auto& c : cases) {
        // Finish stops the track, so each case starts it again; this also puts the first key's 0
        // back into the target.
        track->Start(0.0f, true);
        track->Finish(c.time, c.mode);
        EXPECT_FALSE(track->IsRunning());
        EXPECT_FLOAT_EQ(target->m_value, c.value) << c.mode;
    }
    track->FinishAt(0.0f);
    EXPECT_FLOAT_EQ(target->m_value, 0.0f);
    // Any blend at 0.5 would be 5, but FinishAt gives the last key's 20 here, while 0.0 above gave
    // the first key's 0.
    track->FinishAt(0.5f);
    EXPECT_FLOAT_EQ(target->m_value, 20.0f);
}

TEST_F(TrackTest, TargetPropertyByNameAndGroupAndEditingThroughHandles) {
    auto object = Create<CHierarchyObject>(*h, "Sprite", "CHierarchyObject2D", h->GetRoot());
    auto track = Create<CTrack>(*h, "Track", "CTrack", scenario);
    EXPECT_FALSE(track->GetTargetProperty());
    track->SetTargetByGuid(object->GetId());
    EXPECT_EQ(track->GetTarget(), object);
    // The name comes first in the call but the group comes first in the stored text. The target
    // has no such property, so the look-up below stays null.
    track->SetProperty("Name", "Group");
    EXPECT_EQ(track->m_property, "Group.Name");
    EXPECT_FALSE(track->GetTargetProperty());
    // Writing the field directly is enough: the next look-up goes by the new text.
    track->m_property = "Position";
    ASSERT_TRUE(track->GetTargetProperty());
    EXPECT_EQ(track->GetTargetProperty()->GetName(), "Position");
    EXPECT_TRUE(track->UsesCompactKeys());
    auto ex = MakeScenario(*h, "Ex", "CScenarioEx");
    // Both the scenario's class and the track's own class decide: a plain track under CScenarioEx
    // keeps key objects, and so does a fire track under a plain scenario.
    EXPECT_FALSE(Create<CTrack>(*h, "Track", "CTrack", ex)->UsesCompactKeys());
    EXPECT_FALSE(Create<CTrack>(*h, "Fire", "CFireActionsTrack", scenario)->UsesCompactKeys());
}

// One row: a property of the target, two keys of a class, the values set
// on the keys, the blend mode and a time between them.
struct KindCase {
    const char* property;
    const char* keyClass;
    // In the rows below, 1 blends between the two keys, while with 2 the second key's value
    // already holds at 3.0, before its own time of 4.0.
    int mode;
    // Receives the key and its index, 0 or 1. The rows dereference their cast unchecked, so
    // keyClass must name the class that setValue casts to.
    std::function<void(CKey&, int)> setValue;
    // Judges the target at 3.0 with keys at 0.0 and 4.0, three quarters of the way: a float going
    // from 0 to 10 must read 7.5.
    std::function<bool(const TScenarioTarget&)> check;
};

TEST_F(TrackTest, ValuesByPropertyKindFromKeysAndFromTheCompactStore) {
    const KindCase cases[] = {
        {"Value", "CKeyFloat", 1, [](CKey& k, int i) { RttiCast<CKeyFloat>(k.GetSelf())->m_value = 10.0f * i; },
         [](const TScenarioTarget& t) { return std::fabs(t.m_value - 7.5f) < 1e-4f; }},
        {"Flag", "CKeyBool", 2, [](CKey& k, int i) { RttiCast<CKeyBool>(k.GetSelf())->m_state = i == 1; },
         [](const TScenarioTarget& t) { return t.m_flag; }},
        {"Text", "CKeyString", 2,
         [](CKey& k, int i) { RttiCast<CKeyString>(k.GetSelf())->m_state = i ? "after" : "before"; },
         [](const TScenarioTarget& t) { return t.m_text == "after"; }},
        {"Point", "CKeyVec2", 1,
         [](CKey& k, int i) {
             RttiCast<CKeyVec2>(k.GetSelf())->m_position = vec2{4.0f * i, 8.0f * i};
         },
         [](const TScenarioTarget& t) {
             return std::fabs(t.m_point.x - 3.0f) < 1e-4f && std::fabs(t.m_point.y - 6.0f) < 1e-4f;
         }},
        {"Space", "CKeyVec3", 1,
         [](CKey& k, int i) {
             RttiCast<CKeyVec3>(k.GetSelf())->m_position = vec3{0.0f, 0.0f, 4.0f * i};
         },
         [](const TScenarioTarget& t) { return std::fabs(t.m_space.z - 3.0f) < 1e-4f; }},
        {"Tint", "CKeyColor", 1,
         [](CKey& k, int i) {
             // Alpha is 1 in both keys, so blending must leave it at exactly 1 while red goes to
             // 0.75.
             RttiCast<CKeyColor>(k.GetSelf())->m_color = color{1.0f * i, 0.0f, 0.0f, 1.0f};
         },
         [](const TScenarioTarget& t) { return std::fabs(t.m_tint.r - 0.75f) < 1e-4f && t.m_tint.a == 1.0f; }},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (bool store : {false, true}) {
            SCOPED_TRACE(std::string(c.property) + (store ? " store" : " keys"));
            // A new target for each pass, so a value written from the key objects cannot satisfy
            // the check of the compact store.
            auto fresh = Create<TScenarioTarget>(*h, "T" + std::to_string(n), "TScenarioTarget", h->GetRoot());
            auto track = AddTrack(*h, scenario, fresh, c.property, {{0.0f, 0.0f}, {4.0f, 0.0f}},
                                  "Track" + std::to_string(n++), "CTrack", c.keyClass);
            for (unsigned i = 0; i < 2; ++i) {
                c.setValue(*track->GetKey(i), static_cast<int>(i));
                track->GetKey(i)->SetBlendMode(c.mode);
            }
            if (store) {
                CKey::KeyList keys{track->GetKey(0), track->GetKey(1)};
                // The store is built from the keys, so their values and blend modes have to be set
                // before this.
                auto data = CreateTrackData(GetKeyKind(keys), keys);
                ASSERT_TRUE(data);
                track->SetTrackData(data);
                // Starts at a value no row uses, so a mode left unwritten would fail the
                // comparison.
                int mode = -1;
                EXPECT_TRUE(track->GetKeyBlendMode(1, mode));
                EXPECT_EQ(mode, c.mode);
            }
            track->ApplyAt(3.0f);
            EXPECT_TRUE(c.check(*fresh));
        }
    }
}

TEST_F(TrackTest, ActionsSortStablyByEndTimeInATrackWithoutKeys) {
    auto track = Track({});
    auto add = [&](const char* name, float start, float duration) {
        auto action = Create<CActionFloat>(*h, name, "CActionFloat", track);
        action->SetTime(start);
        action->SetDuration(duration);
        return action;
    };
    auto a = add("A", 0.0f, 3.0f);
    auto b = add("B", 1.0f, 1.0f);
    auto c = add("C", 0.0f, 2.0f);
    // The times are set after Create has put the actions under the track, so the order is brought
    // up to date explicitly.
    track->SortKeys();
    ASSERT_EQ(track->GetActionCount(), 3u);
    EXPECT_EQ(track->GetAction(0), c) << "equal end times keep their order";
    EXPECT_EQ(track->GetAction(1), b);
    EXPECT_EQ(track->GetAction(2), a);
    EXPECT_EQ(track->GetLastAction(), a);
    // With no keys, the action that ends last gives the duration: A, at 0.0 + 3.0.
    EXPECT_FLOAT_EQ(track->GetDuration(), 3.0f);
    EXPECT_EQ(track->FindActionIndex(0.5f), 0);
    h->DeleteObject(b);
    EXPECT_EQ(track->GetActionCount(), 2u);
    EXPECT_EQ(track->GetAction(1), a);
}

TEST_F(TrackTest, ATrackOfActionsRunsThemOnItsClock) {
    auto track = Track({});
    // The action is given no target of its own; it moves the value of the track's target.
    auto action = Create<CActionFloat>(*h, "Move", "CActionFloat", track);
    action->SetTime(0.5f);
    action->SetDuration(1.0f);
    action->SetTargetValue(10.0f);
    scenario->Play();
    EXPECT_FLOAT_EQ(scenario->GetDuration(), 1.5f);
    // The action runs from 0.5 to 1.5, so at 1.0 it is half done and the value is 5 on its way
    // from 0 to 10.
    h->Update(1.0f);
    EXPECT_FLOAT_EQ(target->m_value, 5.0f);
    scenario->Pause();
    // Were the clock not held, this step would take it to 2.0 and complete the action.
    h->Update(1.0f);
    EXPECT_FLOAT_EQ(target->m_value, 5.0f);
    scenario->Unpause();
    h->Update(1.0f);
    EXPECT_FLOAT_EQ(target->m_value, 10.0f);
}

// Adds a fire track with keys at 0.5 and 1.0, each holding an action that writes its name to the
// journal, so the journal shows which keys fired and in what order.
class FireTrackTest : public TrackTest {
protected:
    void SetUp() override {
        // Must come first: the fire track is added to the hierarchy and scenario made there.
        TrackTest::SetUp();
        fire = AddTrack(*h, scenario, nullptr, "", {{0.5f, 0.0f}, {1.0f, 0.0f}}, "Fire", "CFireActionsTrack",
                        "CKeyFireAction");
        AddJournalAction(*h, fire->GetKey(0), "OnFire_half");
        AddJournalAction(*h, fire->GetKey(1), "OnFire_one");
    }
    std::shared_ptr<CTrack> fire;
};

TEST_F(FireTrackTest, ForwardFiresEveryPassedKeyInOrderAndStops) {
    fire->Start(0.4f, true);
    EXPECT_TRUE(Journal().empty()) << "nothing fires at the start time";
    // One step takes the clock from 0.4 to 1.2, over both keys; neither may be skipped, and the
    // earlier fires first.
    h->Update(0.8f);
    EXPECT_EQ(Journal(), (Events{"OnFire_half", "OnFire_one"}));
    EXPECT_FALSE(fire->IsRunning());
    EXPECT_FLOAT_EQ(fire->GetDuration(), 1.0f);
}

TEST_F(FireTrackTest, BackwardNeverFiresTheFirstKey) {
    fire->Start(1.2f, false);
    h->Update(0.1f);
    EXPECT_TRUE(Journal().empty());
    // The clock goes from 1.1 to 0.9 and passes the key at 1.0. The next step takes it below 0.5,
    // where the first key stays silent.
    h->Update(0.2f);
    EXPECT_EQ(Journal(), (Events{"OnFire_one"}));
    h->Update(1.0f);
    EXPECT_EQ(Journal(), (Events{"OnFire_one"}));
}

TEST_F(FireTrackTest, SeekingFiresTheKeysOnTheWay) {
    fire->SetTime(1.0f);
    EXPECT_EQ(Journal(), (Events{"OnFire_half", "OnFire_one"}));
    // Seeking to the time the track is already at fires the key standing there once more, but not
    // the earlier one.
    fire->SetTime(1.0f);
    EXPECT_EQ(Journal(), (Events{"OnFire_half", "OnFire_one", "OnFire_one"}));
    EventJournal().clear();
    // A seek backward follows the rule of backward play: the key at 1.0 fires, the first key does
    // not.
    fire->SetTime(0.0f);
    EXPECT_EQ(Journal(), (Events{"OnFire_one"}));
    // A scenario seek past its end finishes the fire track there.
    EventJournal().clear();
    scenario->SetTime(3.0f);
    EXPECT_EQ(Journal(), (Events{"OnFire_half", "OnFire_one"}));
}

TEST_F(TrackTest, ABinaryFileLoadsAgainAndAgainWithItsOwnIdentifiers) {
    // The archive lists the identifiers of the keys the compact store took
    // in: they get no object when it loads. Each load of the file, after
    // the one before was unloaded, must find the stored identifiers free
    // (the track's target keeps its identifier, no reference is remapped)
    // and leave nothing behind in the object map.
    Track({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 5.0f}});
    const LORQ_GUID targetId = target->GetId();
    std::vector<uint8_t> bytes;
    h->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
    // The original has to go before the first load, since its objects still hold the identifiers
    // stored in the bytes.
    h->Unload();
    // Counted after the unload, so it covers just what lives outside the hierarchy and serves as
    // the base for every later count.
    const size_t before = GetObjectMap()->GetCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto copy = Make();
        copy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        auto track = std::dynamic_pointer_cast<CTrack>(copy->FindObject("Scenario.Track"));
        ASSERT_TRUE(track);
        EXPECT_EQ(track->GetKeyCount(), 3u);
        ASSERT_TRUE(track->GetTarget());
        EXPECT_EQ(track->GetTarget()->GetId(), targetId);
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        copy->CollectAllObjects(all);
        // The map may grow by the collected objects and no more; an entry left for a key in the
        // compact store would make the count too high.
        EXPECT_EQ(GetObjectMap()->GetCount(), before + all.size());
        copy->Unload();
        EXPECT_EQ(GetObjectMap()->GetCount(), before);
    }
    // Two copies at once: the second takes fresh identifiers for the
    // objects the first holds, and the keys' reservations of both still go.
    auto first = Make();
    first->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
    auto second = Make();
    second->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
    std::vector<std::shared_ptr<IHierarchyObject>> firstAll, secondAll;
    first->CollectAllObjects(firstAll);
    second->CollectAllObjects(secondAll);
    // The loop below pairs the two lists by index, so a difference in size has to end the test
    // here.
    ASSERT_EQ(firstAll.size(), secondAll.size());
    for (size_t i = 0; i < firstAll.size(); ++i) {
        EXPECT_NE(firstAll[i]->GetId(), secondAll[i]->GetId());
        EXPECT_EQ(FindObjectById(secondAll[i]->GetId()), secondAll[i]);
    }
    EXPECT_EQ(GetObjectMap()->GetCount(), before + firstAll.size() + secondAll.size());
    // Unloading the second copy must take away its own entries and leave those of the first, which
    // is still loaded.
    second->Unload();
    EXPECT_EQ(GetObjectMap()->GetCount(), before + firstAll.size());
    first->Unload();
    EXPECT_EQ(GetObjectMap()->GetCount(), before);
}

TEST_F(TrackTest, ListsOfTracksKeysAndChildrenTakeNoMoreBlocksRoundAfterRound) {
    // The lists of children, of a scenario's tracks and of a track's keys
    // live in pooled blocks: a hierarchy made, reloaded from each form and
    // unloaded leaves no block of theirs behind, so a second round ends
    // where the first did.
    const auto round = [this](size_t tracks, size_t keys) {
        auto made = Make();
        auto owner = MakeScenario(*made);
        auto sink = Create<TScenarioTarget>(*made, "Target", "TScenarioTarget", made->GetRoot());
        for (size_t t = 0; t < tracks; ++t) {
            std::vector<std::pair<float, float>> times;
            // Times run downward, 3, 2, 1 for three keys, so each key added belongs in front of
            // those before it.
            for (size_t k = 0; k < keys; ++k)
                times.emplace_back(static_cast<float>(keys - k), static_cast<float>(k));
            AddTrack(*made, owner, sink, "Value", times, "Track" + std::to_string(t));
        }
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(form);
            auto loaded = form == 0 ? ReloadDocument(made) : ReloadBinary(made);
            auto scenario = std::dynamic_pointer_cast<CScenario>(loaded->FindObject("Scenario"));
            ASSERT_TRUE(scenario);
            ASSERT_EQ(scenario->GetTrackCount(), tracks);
            for (unsigned t = 0; t < tracks; ++t) {
                ASSERT_TRUE(scenario->GetTrack(t));
                EXPECT_EQ(scenario->GetTrack(t)->GetName(), "Track" + std::to_string(t));
                EXPECT_EQ(scenario->GetTrack(t)->GetKeyCount(), keys);
            }
            // The binary pass thus starts from the hierarchy that the document pass loaded, and
            // the last one loaded is unloaded below.
            made = loaded;
        }
        made->Unload();
    };
    struct Case {
        size_t tracks;
        size_t keys;
    };
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{5, 9}, Case{40, 2}}) {
        SCOPED_TRACE(std::to_string(c.tracks) + " tracks of " + std::to_string(c.keys) + " keys");
        round(c.tracks, c.keys);
        // Read after a first round rather than before it, so blocks taken once and kept do not
        // count; growth from one round to the next does.
        const long long balance = GetPooledBlockBalance();
        round(c.tracks, c.keys);
        EXPECT_EQ(GetPooledBlockBalance(), balance);
    }
}

} // namespace TrackTest
