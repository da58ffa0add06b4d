#include "core/rtti/ObjectMap.h"
#include "core/rtti/RttiClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>


namespace Orvex {
namespace ObjectMapTest_ {

class ObjectMapTest : public ::testing::Test {
protected:
    void TearDown() override { m_map.Clear(); }

    static std::shared_ptr<CRttiClass> Make(const char* id, uint32_t tag = 0) {
        auto object = std::make_shared<CRttiClass>();
        LORQ_GUID guid = StringToGuid(id);
        guid.tag = tag;
        object->SetId(guid);
        return object;
    }

    CObjectMap m_map;
};

TEST_F(ObjectMapTest, RegisteredObjectsAreFoundAndKeptAlive) {
    auto object = Make("1:0:0:0:0:0:0:0:0:0:0");
    std::weak_ptr<CRttiClass> watch = object;
    m_map.Set(object);
    EXPECT_EQ(m_map.Find(object->GetId()), object);
    EXPECT_TRUE(m_map.IsRegistered(object->GetId()));
    const LORQ_GUID id = object->GetId();
    object.reset();
    EXPECT_FALSE(watch.expired()); // the map holds a strong pointer
    m_map.Remove(m_map.Find(id).get());
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(m_map.IsRegistered(id));
    EXPECT_EQ(m_map.Find(id), nullptr);
}

TEST_F(ObjectMapTest, ReservedIdentifiersHoldNoObject) {
    auto object = Make("2:0:0:0:0:0:0:0:0:0:0");
    std::weak_ptr<CRttiClass> watch = object;
    m_map.Set(object);
    object.reset();
    const LORQ_GUID id = StringToGuid("2:0:0:0:0:0:0:0:0:0:0");
    m_map.Reserve(id); // drops the registered object
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(m_map.IsRegistered(id));
    EXPECT_EQ(m_map.Find(id), nullptr);
    EXPECT_FALSE(m_map.HasObject(id));

    const LORQ_GUID fresh = StringToGuid("3:0:0:0:0:0:0:0:0:0:0");
    m_map.Reserve(fresh);
    EXPECT_TRUE(m_map.IsRegistered(fresh));
    EXPECT_EQ(m_map.Find(fresh), nullptr);
    EXPECT_EQ(m_map.GetCount(), 2u);
}

TEST_F(ObjectMapTest, RemovalCountMovesExactlyWhenEntriesGo) {
    // Loaders skip re-checking identifiers they reserved while this count
    // stays: anything that takes an entry away must move it, and nothing
    // else may (or the check would run for nothing).
    auto first = Make("4:0:0:0:0:0:0:0:0:0:0");
    auto other = Make("4:0:0:0:0:0:0:0:0:0:0"); // same key, another object
    const uint64_t start = m_map.GetRemovalCount();
    m_map.Grow(100);
    m_map.Reserve(StringToGuid("5:0:0:0:0:0:0:0:0:0:0"));
    EXPECT_TRUE(m_map.TryReserve(StringToGuid("6:0:0:0:0:0:0:0:0:0:0")));
    m_map.Set(first);
    m_map.Set(other); // replaces the entry's object, the entry stays
    m_map.Reserve(first->GetId());
    m_map.Remove(first.get()); // not the object registered: nothing goes
    EXPECT_EQ(m_map.GetRemovalCount(), start);
    m_map.Set(other);
    m_map.Remove(other.get());
    EXPECT_EQ(m_map.GetRemovalCount(), start + 1);
    EXPECT_FALSE(m_map.IsRegistered(other->GetId()));
    m_map.Clear();
    EXPECT_EQ(m_map.GetRemovalCount(), start + 2);
    EXPECT_FALSE(m_map.IsRegistered(StringToGuid("5:0:0:0:0:0:0:0:0:0:0")));
}

TEST_F(ObjectMapTest, SettingASecondObjectReplacesTheFirst) {
    auto first = Make("4:0:0:0:0:0:0:0:0:0:0");
    auto second = Make("4:0:0:0:0:0:0:0:0:0:0");
    m_map.Set(first);
    m_map.Set(second);
    EXPECT_EQ(m_map.Find(first->GetId()), second);
    EXPECT_EQ(m_map.GetCount(), 1u);

    // Removing the replaced object leaves the one now registered under the
    // key alone.
    m_map.Remove(first.get());
    EXPECT_EQ(m_map.Find(first->GetId()), second);
    m_map.Remove(second.get());
    EXPECT_FALSE(m_map.IsRegistered(first->GetId()));

    // So does removing an object whose key is only reserved.
    m_map.Reserve(first->GetId());
    m_map.Remove(first.get());
    EXPECT_TRUE(m_map.IsRegistered(first->GetId()));

    // An object that was never registered changes nothing.
    auto stranger = Make("5:0:0:0:0:0:0:0:0:0:0");
    m_map.Remove(stranger.get());
    m_map.Remove(nullptr);
    EXPECT_EQ(m_map.GetCount(), 1u);
}

TEST_F(ObjectMapTest, TagWordIsPartOfTheKey) {
    auto untagged = Make("6:0:0:0:0:0:0:0:0:0:0");
    auto tagged = Make("6:0:0:0:0:0:0:0:0:0:0", 1);
    m_map.Set(untagged);
    m_map.Set(tagged);
    EXPECT_EQ(m_map.GetCount(), 2u);
    EXPECT_EQ(m_map.Find(untagged->GetId()), untagged);
    EXPECT_EQ(m_map.Find(tagged->GetId()), tagged);
}

// Many entries added, reserved and removed in a random order, checked
// against a plain ordered map after every step: entries that share probe
// runs must stay findable when one of them goes, through growth and after.
TEST_F(ObjectMapTest, AgreesWithAPlainMapThroughManyChanges) {
    std::mt19937 random(1234u);
    std::map<int, std::shared_ptr<CRttiClass>> model; // key -> object (null: reserved)
    std::map<int, std::shared_ptr<CRttiClass>> objects;
    auto idOf = [](int key) {
        LORQ_GUID id =
            StringToGuid((std::to_string(key % 997) + ":0:0:0:0:0:0:0:0:0:" + std::to_string(key / 997)).c_str());
        id.tag = static_cast<uint32_t>(key % 3);
        return id;
    };
    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(random() % 3000);
        const LORQ_GUID id = idOf(key);
        switch (random() % 4) {
        case 0: {
            auto object = std::make_shared<CRttiClass>();
            object->SetId(id);
            m_map.Set(object);
            model[key] = object;
            break;
        }
        case 1:
            EXPECT_EQ(m_map.TryReserve(id), model.count(key) == 0);
            model.try_emplace(key, nullptr);
            break;
        case 2:
            m_map.Reserve(id);
            model[key] = nullptr;
            break;
        default: {
            auto it = model.find(key);
            if (it != model.end() && it->second) {
                m_map.Remove(it->second.get());
                model.erase(it);
            }
            break;
        }
        }
        ASSERT_EQ(m_map.GetCount(), model.size()) << "step " << step;
        if (step % 1000 == 999) {
            for (int k = 0; k < 3000; ++k) {
                auto it = model.find(k);
                ASSERT_EQ(m_map.IsRegistered(idOf(k)), it != model.end()) << "key " << k;
                ASSERT_EQ(m_map.Find(idOf(k)), it != model.end() ? it->second : nullptr) << "key " << k;
                ASSERT_EQ(m_map.HasObject(idOf(k)), it != model.end() && it->second) << "key " << k;
            }
        }
    }
    m_map.Grow(100000);
    for (const auto& [key, object] : model) {
        EXPECT_TRUE(m_map.IsRegistered(idOf(key)));
        EXPECT_EQ(m_map.Find(idOf(key)), object);
    }
}

TEST_F(ObjectMapTest, SetIfFreeRegistersUnlessAnObjectHoldsTheIdentifier) {
    // Absent, reserved and released entries take the object; one holding
    // another object keeps it and the map stays as it was.
    auto absent = Make("1:0:0:0:0:0:0:0:0:0:1");
    EXPECT_TRUE(m_map.SetIfFree(absent));
    EXPECT_EQ(m_map.Find(absent->GetId()), absent);

    auto reserved = Make("1:0:0:0:0:0:0:0:0:0:2");
    ASSERT_TRUE(m_map.TryReserve(reserved->GetId()));
    const uint64_t removals = m_map.GetRemovalCount();
    EXPECT_TRUE(m_map.SetIfFree(reserved));
    EXPECT_EQ(m_map.Find(reserved->GetId()), reserved);
    EXPECT_EQ(m_map.GetCount(), 2u);

    auto second = Make("1:0:0:0:0:0:0:0:0:0:2");
    std::weak_ptr<CRttiClass> watch = second;
    EXPECT_FALSE(m_map.SetIfFree(second));
    EXPECT_EQ(m_map.Find(reserved->GetId()), reserved);
    EXPECT_EQ(m_map.GetCount(), 2u);
    EXPECT_EQ(m_map.GetRemovalCount(), removals);
    second.reset();
    EXPECT_TRUE(watch.expired()) << "the map kept no handle of the refused object";

    // The same identifier with another tag is another key.
    auto tagged = Make("1:0:0:0:0:0:0:0:0:0:2", 5);
    EXPECT_TRUE(m_map.SetIfFree(tagged));
    EXPECT_EQ(m_map.GetCount(), 3u);

    // After the holder left, the identifier is free again.
    m_map.Remove(reserved.get());
    auto after = Make("1:0:0:0:0:0:0:0:0:0:2");
    EXPECT_TRUE(m_map.SetIfFree(after));
    EXPECT_EQ(m_map.Find(after->GetId()), after);
    EXPECT_TRUE(m_map.SetIfFree(nullptr));
    EXPECT_EQ(m_map.GetCount(), 3u);

    // Through many entries and the table's growth, it agrees with the test
    // it stands for: HasObject false, then Set.
    std::vector<std::shared_ptr<CRttiClass>> kept;
    for (int i = 0; i < 5000; ++i) {
        const int key = i % 3000;
        auto object =
            Make(("7:0:0:0:0:0:0:0:0:" + std::to_string(key / 256) + ":" + std::to_string(key % 256)).c_str());
        if (i % 4 == 1)
            m_map.Reserve(object->GetId());
        const bool free = !m_map.HasObject(object->GetId());
        ASSERT_EQ(m_map.SetIfFree(object), free) << i;
        if (free)
            kept.push_back(object);
        ASSERT_EQ(m_map.Find(object->GetId()) == object, free) << i;
    }
    EXPECT_EQ(m_map.GetCount(), 3u + 3000u);
}

TEST_F(ObjectMapTest, ReservingAndReleasingAListDoesWhatOneAtATimeDoes) {
    // A twin map gets the same calls one identifier at a time; the list has
    // repeats, null identifiers (with and without a tag), identifiers held by
    // objects and reserved before, and lies inside larger records.
    struct Record {
        uint64_t before = 0;
        LORQ_GUID id;
        char after[12] = {};
    };
    CObjectMap twin;
    std::mt19937 random(77u);
    auto idOf = [](unsigned key) {
        if (key % 50 == 0) {
            LORQ_GUID null;
            null.tag = key % 100 == 0 ? 0u : 9u;
            return null;
        }
        const std::string text = "5:0:0:0:0:0:0:0:0:" + std::to_string(key / 256) + ":" + std::to_string(key % 256);
        LORQ_GUID id = StringToGuid(text.c_str());
        id.tag = 9;
        return id;
    };
    std::vector<std::shared_ptr<CRttiClass>> held;
    for (unsigned key = 0; key < 4000; key += 7) {
        auto object = std::make_shared<CRttiClass>();
        object->SetId(idOf(key));
        if (key % 3 == 0 && key % 50 != 0) {
            m_map.Set(object);
            twin.Set(object);
            held.push_back(object);
        } else {
            m_map.Reserve(object->GetId());
            twin.Reserve(object->GetId());
        }
    }
    std::vector<Record> list(3000);
    for (Record& record : list)
        record.id = idOf(static_cast<unsigned>(random() % 4000));
    std::vector<uint8_t> added(list.size(), 2);
    std::vector<uint32_t> places(list.size());
    m_map.TryReserveEach(&list[0].id, sizeof(Record), list.size(), added.data(), places.data());
    for (size_t i = 0; i < list.size(); ++i) {
        LORQ_GUID bare = list[i].id;
        bare.tag = 0;
        const bool expected = !bare.IsNull() && twin.TryReserve(list[i].id);
        ASSERT_EQ(added[i], expected ? 1 : 0) << i;
    }
    ASSERT_EQ(m_map.GetCount(), twin.GetCount());

    // Released, but for the entries kept (and those objects hold), with the
    // places given, some of them wrong (and more gone stale as entries move
    // back while others are released).
    std::vector<uint8_t> keep(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        keep[i] = i % 5 == 0;
        if (i % 4 == 1)
            places[i] = places[(i + 1) % list.size()];
    }
    const uint64_t before = m_map.GetRemovalCount();
    m_map.ReleaseEach(&list[0].id, sizeof(Record), list.size(), keep.data(), places.data());
    size_t released = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!keep[i] && twin.ReleaseReservation(list[i].id))
            ++released;
    }
    ASSERT_GT(released, 0u);
    EXPECT_EQ(m_map.GetRemovalCount() - before, released);
    ASSERT_EQ(m_map.GetCount(), twin.GetCount());
    for (unsigned key = 0; key < 4000; ++key) {
        ASSERT_EQ(m_map.IsRegistered(idOf(key)), twin.IsRegistered(idOf(key))) << key;
        ASSERT_EQ(m_map.Find(idOf(key)), twin.Find(idOf(key))) << key;
    }
    // Without keep flags every reserved one goes; objects stay.
    m_map.ReleaseEach(&list[0].id, sizeof(Record), list.size(), nullptr);
    for (const Record& record : list)
        twin.ReleaseReservation(record.id);
    EXPECT_EQ(m_map.GetCount(), twin.GetCount());
    for (const auto& object : held)
        EXPECT_EQ(m_map.Find(object->GetId()), object);
    twin.Clear();
}

TEST_F(ObjectMapTest, RegisteringAtAGivenPlaceAgreesWithSetIfFreeWhereverThePlaceIs) {
    // Places from a reservation, some gone stale as entries before them were
    // released (later entries move back) or the table grew; wrong places and
    // none; identifiers an object holds.
    std::vector<LORQ_GUID> ids;
    for (int i = 0; i < 2000; ++i)
        ids.push_back(
            StringToGuid(("8:0:0:0:0:0:0:0:0:" + std::to_string(i / 256) + ":" + std::to_string(i % 256)).c_str()));
    std::vector<uint8_t> added(ids.size());
    std::vector<uint32_t> places(ids.size());
    m_map.TryReserveEach(ids.data(), sizeof(LORQ_GUID), ids.size(), added.data(), places.data());
    for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_NE(places[i], CObjectMap::kNoPlace) << i;
    std::vector<uint8_t> keep(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        keep[i] = i % 3 != 0;
    m_map.ReleaseEach(ids.data(), sizeof(LORQ_GUID), ids.size(), keep.data());
    std::vector<std::shared_ptr<CRttiClass>> objects;
    for (size_t i = 0; i < ids.size(); ++i) {
        auto object = std::make_shared<CRttiClass>();
        object->SetId(ids[i]);
        objects.push_back(object);
    }
    for (size_t i = 0; i < ids.size(); i += 7)
        m_map.Set(objects[i]); // held already: refused below
    {
        CObjectMap twin;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (keep[i])
                twin.Reserve(ids[i]);
        }
        for (size_t i = 0; i < ids.size(); i += 7)
            twin.Set(objects[i]);
        for (size_t i = 0; i < ids.size(); ++i) {
            auto second = std::make_shared<CRttiClass>();
            second->SetId(ids[i]);
            const uint32_t place = i % 5 == 0   ? CObjectMap::kNoPlace
                                   : i % 5 == 1 ? places[(i + 1) % ids.size()]
                                   : i % 5 == 2 ? ~uint32_t(0) - 1
                                                : places[i];
            ASSERT_EQ(m_map.SetIfFreeAt(second, place), twin.SetIfFree(second)) << i;
            ASSERT_EQ(m_map.Find(ids[i]), twin.Find(ids[i])) << i;
            if (i == 1000)
                m_map.Grow(20000); // every place moves
        }
        EXPECT_EQ(m_map.GetCount(), twin.GetCount());
        twin.Clear();
    }
}

TEST_F(ObjectMapTest, EntriesKeepTheirPlacesAndTheNextLoadTakesTheFreedOnes) {
    // A location's identifiers are reserved, the map grows, they are all
    // released (the location goes) and another location's are reserved:
    // places stay put through the growth, and the second list takes exactly
    // the places the first one left.
    auto listOf = [](int first) {
        std::vector<LORQ_GUID> ids;
        for (int i = first; i < first + 1500; ++i)
            ids.push_back(StringToGuid(("9:0:0:0:0:0:0:0:" + std::to_string(i % 7) + ":" + std::to_string(i / 256) +
                                        ":" + std::to_string(i % 256))
                                           .c_str()));
        return ids;
    };
    const std::vector<LORQ_GUID> first = listOf(0);
    const std::vector<LORQ_GUID> second = listOf(5000);
    std::vector<uint8_t> added(first.size());
    std::vector<uint32_t> places(first.size()), again(first.size());
    m_map.TryReserveEach(first.data(), sizeof(LORQ_GUID), first.size(), added.data(), places.data());
    m_map.Grow(40000);
    m_map.TryReserveEach(first.data(), sizeof(LORQ_GUID), first.size(), added.data(), again.data());
    EXPECT_EQ(again, places);
    for (uint8_t value : added)
        ASSERT_EQ(value, 0);
    std::vector<std::shared_ptr<CRttiClass>> objects;
    for (size_t i = 0; i < first.size(); i += 2) {
        objects.push_back(std::make_shared<CRttiClass>());
        objects.back()->SetId(first[i]);
        ASSERT_TRUE(m_map.SetIfFreeAt(objects.back(), places[i]));
        ASSERT_EQ(m_map.Find(first[i]), objects.back());
    }
    for (const auto& object : objects)
        m_map.Remove(object.get());
    m_map.ReleaseEach(first.data(), sizeof(LORQ_GUID), first.size(), nullptr, places.data());
    EXPECT_EQ(m_map.GetCount(), 0u);
    std::vector<uint32_t> next(second.size());
    m_map.TryReserveEach(second.data(), sizeof(LORQ_GUID), second.size(), added.data(), next.data());
    std::sort(places.begin(), places.end());
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, places);
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_TRUE(m_map.IsRegistered(second[i])) << i;
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_FALSE(m_map.IsRegistered(first[i])) << i;
}

// An object whose destruction unregisters another one, as scene objects do
// when their subtree goes.
class CallsBack : public CRttiClass {
public:
    CObjectMap* map = nullptr;
    std::shared_ptr<CRttiClass> partner;
    ~CallsBack() override {
        if (map && partner)
            map->Remove(partner.get());
    }
};

TEST_F(ObjectMapTest, ObjectsDestroyedByTheMapMayUseIt) {
    auto partner = Make("7:0:0:0:0:0:0:0:0:0:0");
    auto object = std::make_shared<CallsBack>();
    object->SetId(StringToGuid("8:0:0:0:0:0:0:0:0:0:0"));
    object->map = &m_map;
    object->partner = partner;
    m_map.Set(partner);
    m_map.Set(object);
    partner.reset();
    object.reset();
    m_map.Remove(m_map.Find(StringToGuid("8:0:0:0:0:0:0:0:0:0:0")).get());
    EXPECT_EQ(m_map.GetCount(), 0u);

    auto again = std::make_shared<CallsBack>();
    again->SetId(StringToGuid("9:0:0:0:0:0:0:0:0:0:0"));
    again->map = &m_map;
    again->partner = Make("10:0:0:0:0:0:0:0:0:0:0");
    m_map.Set(again->partner);
    m_map.Set(again);
    again.reset();
    m_map.Clear();
    EXPECT_EQ(m_map.GetCount(), 0u);
}

TEST_F(ObjectMapTest, ProcessWideMapAndLock) {
    auto object = Make("11:0:0:0:0:0:0:0:0:0:0");
    ASSERT_NE(GetObjectMap(), nullptr);
    LockObjectMap();
    LockObjectMap(); // re-entrant
    if (!IsObjectIdRegistered(object->GetId()))
        SetObjectEntry(object);
    UnlockObjectMap();
    UnlockObjectMap();
    EXPECT_EQ(FindObjectById(object->GetId()), object);

    // Another thread waits while the map is locked.
    bool sawObject = false;
    LockObjectMap();
    std::thread other([&] {
        LockObjectMap();
        sawObject = FindObjectById(object->GetId()) == nullptr;
        UnlockObjectMap();
    });
    RemoveObjectEntry(object);
    UnlockObjectMap();
    other.join();
    EXPECT_TRUE(sawObject);
    ReserveObjectId(object->GetId());
    EXPECT_TRUE(IsObjectIdRegistered(object->GetId()));
    GetObjectMap()->Clear();
}

// A load job's worker registers a whole hierarchy (growing the table on the
// way) while the main thread creates, removes and looks up objects of its
// own: no entry of either side, nor one registered before, goes missing.
TEST_F(ObjectMapTest, AWorkerRegistersWhileTheMainThreadChangesAndLooksUp) {
    constexpr int kWorker = 20000;
    constexpr int kMain = 4000;
    const auto idOf = [](uint16_t kind, uint32_t index) {
        LORQ_GUID id{};
        id.data1 = static_cast<int32_t>(index + 1);
        id.data2 = kind;
        return id;
    };
    std::vector<std::shared_ptr<CRttiClass>> before;
    for (uint32_t i = 0; i < 64; ++i) {
        before.push_back(std::make_shared<CRttiClass>());
        before.back()->SetId(idOf(1, i));
        m_map.Set(before.back());
    }
    std::vector<std::shared_ptr<CRttiClass>> loaded(kWorker), own(kMain);
    for (uint32_t i = 0; i < kWorker; ++i) {
        loaded[i] = std::make_shared<CRttiClass>();
        loaded[i]->SetId(idOf(2, i));
    }
    for (uint32_t i = 0; i < kMain; ++i) {
        own[i] = std::make_shared<CRttiClass>();
        own[i]->SetId(idOf(3, i));
    }
    std::thread worker([&] {
        for (int i = 0; i < kWorker; ++i) {
            if (i % 1000 == 0)
                m_map.Grow(1000);
            m_map.Set(loaded[static_cast<size_t>(i)]);
        }
    });
    int missed = 0;
    for (int i = 0; i < kMain; ++i) {
        m_map.Set(own[static_cast<size_t>(i)]);
        if (i % 2)
            m_map.Remove(own[static_cast<size_t>(i - 1)].get());
        missed += m_map.Find(before[static_cast<size_t>(i % 64)]->GetId()) ? 0 : 1;
    }
    worker.join();
    EXPECT_EQ(missed, 0);
    for (const auto& object : before)
        EXPECT_EQ(m_map.Find(object->GetId()), object);
    int lost = 0;
    for (const auto& object : loaded)
        lost += m_map.Find(object->GetId()) == object ? 0 : 1;
    for (int i = 1; i < kMain; i += 2)
        lost += m_map.Find(own[static_cast<size_t>(i)]->GetId()) == own[static_cast<size_t>(i)] ? 0 : 1;
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(m_map.GetCount(), before.size() + loaded.size() + kMain / 2);
}

std::vector<int> g_calls;
void FirstCallback() { g_calls.push_back(1); }
void SecondCallback() { g_calls.push_back(2); }

TEST_F(ObjectMapTest, ShutdownCallbacksRunInRegistrationOrder) {
    g_calls.clear();
    m_map.RegisterShutdownCallback(&FirstCallback);
    m_map.RegisterShutdownCallback(&SecondCallback);
    m_map.RegisterShutdownCallback(&FirstCallback); // registered twice: runs twice
    m_map.RegisterShutdownCallback(nullptr);
    EXPECT_EQ(m_map.GetShutdownCallbackCount(), 3u);
    m_map.RunShutdownCallbacks();
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 1}));
    m_map.RunShutdownCallbacks(); // each registration runs once
    EXPECT_EQ(g_calls.size(), 3u);
}

} // namespace ObjectMapTest_
} // namespace Orvex
