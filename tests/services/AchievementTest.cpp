// Achievements in a real hierarchy under the engine root: progress, the
// registration with the container above, and the link to the platform
// records, with logged-in credentials and recording achievement services
// of a test feature pack, and with this platform's own pack.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/engine/ObjectLibrary.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "scene/hierarchy/Hierarchy.h"
#include "services/Achievement.h"
#include "services/AchievementContainer.h"
#include "services/AchievementService.h"
#include "services/IFeaturePack.h"
#include "services/UnifiedAchievement.h"
#include "services/TestFeaturePack.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// An achievement kind that counts its state resets.
class TCountingAchievement : public CAchievement {
    ORVEX_CLASS(TCountingAchievement, CAchievement)
public:
    // The base ResetState is not called, so a test sees from the count alone whether PullProgress
    // ran the reset.
    void ResetState() override { ++resets; }
    int resets = 0;
};
// The class is registered at run time because the tests make it by its name,
// "TCountingAchievement", through CreateNamedObject.
ORVEX_REGISTER_CLASS(TCountingAchievement, 0) {}

namespace AchievementTest_ {

// The order in which the kinds' services are asked, over all services.
std::vector<std::string>& Asked() {
    // One list serves the services of all kinds, so the order between kinds is kept. It outlives a
    // single test, which is why SetUp clears it.
    static std::vector<std::string> asked;
    return asked;
}

// A service that writes down what it is asked and what it is told.
class TKindService final : public NullAchievementService {
public:
    explicit TKindService(int32_t kind) : kind(kind) {}
    std::shared_ptr<IAchievement> CreateAchievement(const std::string& name) override {
        // Written down before the base class is called, so a request that the base refuses, such
        // as a duplicate name, still shows up. Kind 2 asked for "fb" gives "2:fb".
        Asked().push_back(std::to_string(kind) + ":" + name);
        return NullAchievementService::CreateAchievement(name);
    }
    void BackendReportProgress(const std::string& name, float progress) override {
        // std::to_string writes a float with six decimals, so 0.5 for "gc.hero" is expected as
        // "gc.hero=0.500000".
        reports.push_back(name + "=" + std::to_string(progress));
    }
    int32_t kind;
    std::vector<std::string> reports;
};

// Login and Logout do nothing and the login callback is never run. A test changes the login state
// by writing loggedIn directly.
class TCredentials final : public IFeaturePackCredentials {
public:
    explicit TCredentials(int32_t kind) : kind(kind) {}
    int32_t GetKind() const override { return kind; }
    void Login(std::function<void(bool, const std::string&)>) override {}
    void Logout() override {}
    bool IsLoggedIn() const override { return loggedIn; }
    int32_t kind;
    bool loggedIn = true;
};

// Logged-in credentials and a recording service for kinds 0, 1 and 2.
class TPack final : public OrvexTest::TTestFeaturePack {
public:
    TPack() {
        for (int32_t kind : {0, 1, 2}) {
            credentials[kind] = std::make_shared<TCredentials>(kind);
            auto service = std::make_shared<TKindService>(kind);
            // An EXPECT and not an ASSERT: the fatal macros return from the function, which does
            // not compile in a constructor.
            EXPECT_TRUE(service->Init(service));
            // Each object is stored twice. The typed maps let the tests reach loggedIn and
            // reports, and the ByKind maps inherited from the base class hold the same objects
            // under their interfaces.
            services[kind] = service;
            credentialsByKind[kind] = credentials[kind];
            achievementServicesByKind[kind] = service;
        }
    }
    // Kind 0's credentials gone.
    void DropKind0() {
        // Both maps have to lose the entry, or the pack would disagree with itself about kind 0.
        // Its service stays; without credentials it is not asked for a record.
        credentials.erase(0);
        credentialsByKind.erase(0);
    }
    std::map<int32_t, std::shared_ptr<TCredentials>> credentials;
    std::map<int32_t, std::shared_ptr<TKindService>> services;
};

// Each test has an engine root of its own, installed for the length of the test. Hierarchies have
// to come from Make, so that TearDown can unload them while that root and its feature pack are
// still in place.
class AchievementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.Services().config = std::make_shared<CConfig>("absent-config.lorq");
        // Make relies on this factory: it casts what CreateHierarchy returns to CHierarchy, and
        // would hand out null for another type.
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // SetEngineRoot returns the root it replaces, which TearDown puts back. m_root dies with
        // the fixture and must not stay installed.
        m_previous = SetEngineRoot(&m_root);
        Asked().clear();
    }
    void TearDown() override {
        // The order matters: objects in these hierarchies may hold links to records in the pack's
        // services, so they are unloaded first, then the pack goes, and the engine root is changed
        // last.
        for (auto& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        m_root.SetFeaturePack(nullptr);
        SetEngineRoot(m_previous);
    }
    std::shared_ptr<CHierarchy> Make() {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_made.push_back(hierarchy);
        return hierarchy;
    }
    template <class T>
    std::shared_ptr<T> Create(CHierarchy& h, const std::string& name, const std::string& cls,
                              const std::shared_ptr<IHierarchyObject>& parent) {
        // The result is null when the created object is not a T, so cls and T have to agree.
        return std::dynamic_pointer_cast<T>(h.CreateNamedObject(name, cls, parent));
    }
    // Sets a property through its handle, as the editor and the loader do.
    static void Set(CAchievement& achievement, const char* group, const char* name, const std::string& text) {
        // FindProperty takes the name first and the group second, the reverse of this helper's own
        // parameters.
        std::shared_ptr<IProperty> property = achievement.FindProperty(name, group);
        ASSERT_NE(property, nullptr) << name;
        ASSERT_TRUE(property->SetString(text)) << name;
    }
    static size_t Count(const CAchievementContainer& container, const std::shared_ptr<CAchievement>& achievement) {
        // A count instead of a yes or no, so that an achievement listed twice by its container is
        // noticed too.
        size_t count = 0;
        for (const auto& listed : container.GetAchievements())
            count += listed == achievement ? 1 : 0;
        return count;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
};

TEST_F(AchievementTest, ProgressOnlyGrowsIsClampedAndTravelsWithTheHierarchy) {
    auto h = Make();
    auto container = Create<CAchievementContainer>(*h, "Container", "CAchievementContainer", h->GetRoot());
    auto achievement = Create<TCountingAchievement>(*h, "First", "TCountingAchievement", container);
    ASSERT_NE(achievement, nullptr);
    struct SStep {
        float set;
        float progress;
        bool completed;
    };
    // The rows build on each other because they share one achievement. After 0.5, both 0.3 and
    // -1.0 leave 0.5; 1.7 is cut to 1.0 and completes; 0.2 can't take that back. A platform record
    // differs here, as its progress may go down until it is completed.
    const SStep steps[] = {
        {0.5f, 0.5f, false}, {0.3f, 0.5f, false}, {-1.0f, 0.5f, false}, {1.7f, 1.0f, true}, {0.2f, 1.0f, true}};
    for (const SStep& step : steps) {
        achievement->SetProgress(step.set);
        EXPECT_EQ(achievement->GetProgress(), step.progress) << step.set;
        EXPECT_EQ(achievement->IsCompleted(), step.completed) << step.set;
    }

    // Without a link PullProgress keeps "Progress" and still resets the
    // kind's counting state.
    auto second = Create<TCountingAchievement>(*h, "Second", "TCountingAchievement", container);
    second->SetProgress(0.25f);
    ASSERT_EQ(second->GetLink(), nullptr);
    second->PullProgress();
    EXPECT_EQ(second->GetProgress(), 0.25f);
    // One reset in total: another one during creation or in SetProgress would make it two.
    EXPECT_EQ(second->resets, 1);

    // Saved and read back, the progress stays (a field of flag 1).
    std::vector<uint8_t> bytes;
    h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    auto again = Make();
    again->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
    auto loaded = std::dynamic_pointer_cast<CAchievement>(again->FindObject("Container.Second"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetProgress(), 0.25f);
    EXPECT_FALSE(loaded->IsCompleted());
    EXPECT_TRUE(loaded->IsRegistered());
    auto loadedContainer = std::dynamic_pointer_cast<CAchievementContainer>(again->FindObject("Container"));
    ASSERT_NE(loadedContainer, nullptr);
    // Exactly one entry: loading has to register the achievement with the container of the new
    // hierarchy, and must not do so twice.
    EXPECT_EQ(Count(*loadedContainer, loaded), 1u);
}

TEST_F(AchievementTest, TheRegistrationFollowsTheContainerAbove) {
    auto h = Make();
    auto first = Create<CAchievementContainer>(*h, "First", "CAchievementContainer", h->GetRoot());
    auto group = Create<CHierarchyObject>(*h, "Group", "CHierarchyObject", first);
    auto second = Create<CAchievementContainer>(*h, "Second", "CAchievementContainer", h->GetRoot());

    // Outside any container: initialized and linked, registered nowhere.
    auto loose = Create<CAchievement>(*h, "Loose", "CAchievement", h->GetRoot());
    ASSERT_NE(loose, nullptr);
    // IsRegistered is true although no container lists the achievement, so it can't stand in for a
    // look at the container's list. The checks below use Count for that.
    EXPECT_TRUE(loose->IsRegistered());
    EXPECT_EQ(loose->FindContainer(), nullptr);
    EXPECT_EQ(Count(*first, loose) + Count(*second, loose), 0u);

    // Below a plain object inside the first container: the first.
    auto achievement = Create<CAchievement>(*h, "Deep", "CAchievement", group);
    // The search goes up through the parents and passes over "Group", which is no container.
    EXPECT_EQ(achievement->FindContainer(), first);
    EXPECT_EQ(Count(*first, achievement), 1u);

    // Moved under the other container, the registration moves along.
    ASSERT_TRUE(achievement->MoveToParent(second, false));
    EXPECT_EQ(Count(*first, achievement), 0u);
    EXPECT_EQ(Count(*second, achievement), 1u);

    // A subtree operation registers it again, once.
    achievement->OnChildrenChanged();
    EXPECT_EQ(Count(*second, achievement), 1u);
    EXPECT_EQ(second->GetAchievements().size(), 1u);

    // Detached: unregistered.
    achievement->DetachFromHierarchy();
    // The local pointer keeps the achievement alive, so the empty list comes from the detaching
    // and not from the object's destruction.
    EXPECT_EQ(second->GetAchievements().size(), 0u);
}

TEST_F(AchievementTest, LoggedInKindsAreAskedInThePrimaryTypesOrderEachUnderItsOwnIdentifier) {
    auto pack = std::make_shared<TPack>();
    // The pack is in place before the achievement is made, so the empty list below is due to the
    // empty identifiers and not to a lack of services.
    m_root.SetFeaturePack(pack);
    auto h = Make();
    auto container = Create<CAchievementContainer>(*h, "Container", "CAchievementContainer", h->GetRoot());
    auto achievement = Create<CAchievement>(*h, "Hero", "CAchievement", container);
    // Nothing to ask under while the identifiers are empty.
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(achievement->GetLink(), nullptr);

    struct SCase {
        const char* what;
        int32_t primaryType;
        const char* gameCenter;
        const char* facebook;
        std::vector<std::string> asked;
    };
    // The primary kind is asked first and the others follow in the order 1, 2, 0. With primary 2
    // that leaves 1 and 0, with primary 1 it leaves 2 and 0. Kind 1 goes by the GameCenter ID and
    // is skipped when that is empty, kind 2 goes by the Facebook ID, and kind 0 prefers the
    // GameCenter ID but falls back to the Facebook ID.
    const SCase cases[] = {
        {"primary 2", 2, "gc", "fb", {"2:fb", "1:gc", "0:gc"}},
        {"primary 0", 0, "gc", "fb", {"0:gc", "1:gc", "2:fb"}},
        {"primary 1", 1, "gc", "fb", {"1:gc", "2:fb", "0:gc"}},
        {"kind 0 without a GameCenter ID", 0, "", "fb", {"0:fb", "2:fb"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fields are written directly and not through their properties, since setting a
        // property can relink at once. The single LinkToServices call below then accounts for
        // everything in Asked.
        achievement->m_gameCenterId = c.gameCenter;
        achievement->m_facebookId = c.facebook;
        achievement->m_primaryType = c.primaryType;
        Asked().clear();
        achievement->LinkToServices();
        EXPECT_EQ(Asked(), c.asked);
        // The services hold the records of this link alone: the old ones
        // left with the old link.
        size_t records = 0;
        for (const auto& entry : pack->services)
            records += entry.second->GetAchievements().size();
        // The last case shows this best: it asks for two records, and any left over from the three
        // of the case before would raise the total above 2.
        EXPECT_EQ(records, c.asked.size());
    }

    // A logged-out kind is not asked.
    pack->credentials[1]->loggedIn = false;
    Asked().clear();
    achievement->LinkToServices();
    EXPECT_EQ(Asked(), (std::vector<std::string>{"0:fb", "2:fb"}));
    EXPECT_EQ(pack->services[1]->GetAchievements().size(), 0u);
}

TEST_F(AchievementTest, ALinkOfTwoRecordsUpdatesBothAnswersFromTheFirstAndFreesItsIdentifiers) {
    auto pack = std::make_shared<TPack>();
    pack->DropKind0();
    m_root.SetFeaturePack(pack);
    auto h = Make();
    auto container = Create<CAchievementContainer>(*h, "Container", "CAchievementContainer", h->GetRoot());
    auto achievement = Create<CAchievement>(*h, "Hero", "CAchievement", container);
    Set(*achievement, "Identifiers", "Facebook ID", "fb.hero");
    Set(*achievement, "Identifiers", "Primary Type", "1");
    // Setting this property relinks at once, so the link read next is built from all three values.
    // Primary type 1 puts the record "gc.hero" first, and the link takes its name and service from
    // that record.
    Set(*achievement, "Identifiers", "GameCenter ID", "gc.hero");
    auto link = std::dynamic_pointer_cast<UnifiedAchievement>(achievement->GetLink());
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->GetRecords().size(), 2u);
    EXPECT_EQ(link->GetName(), "gc.hero");
    EXPECT_EQ(link->GetService(), pack->services[1]);

    achievement->SetProgress(0.5f);
    EXPECT_EQ(pack->services[1]->reports, (std::vector<std::string>{"gc.hero=0.500000"}));
    EXPECT_EQ(pack->services[2]->reports, (std::vector<std::string>{"fb.hero=0.500000"}));
    // The first record answers: completed there alone, completed here.
    link->GetRecords()[0]->Complete();
    EXPECT_TRUE(achievement->IsCompleted());
    // IsCompleted asks the link, but GetProgress returns the achievement's own stored value. That
    // stays at 0.5 until PullProgress copies the first record's 1.0.
    EXPECT_EQ(achievement->GetProgress(), 0.5f);
    achievement->PullProgress();
    EXPECT_EQ(achievement->GetProgress(), 1.0f);

    // Changing "GameCenter ID" relinks at once; the old records left their
    // services with the old link, so the old identifiers can be created again.
    link.reset();
    Set(*achievement, "Identifiers", "GameCenter ID", "gc.other");
    ASSERT_NE(achievement->GetLink(), nullptr);
    EXPECT_EQ(achievement->GetLink()->GetName(), "gc.other");
    EXPECT_EQ(pack->services[1]->FindAchievement("gc.hero"), nullptr);
    EXPECT_NE(pack->services[1]->CreateAchievement("gc.hero"), nullptr);
    // One record and not two: the new link's "fb.hero" has taken the place of the old one.
    EXPECT_EQ(pack->services[2]->GetAchievements().size(), 1u);

    // Detaching drops the link and its records.
    achievement->DetachFromHierarchy();
    EXPECT_EQ(achievement->GetLink(), nullptr);
    // Looked up by name and not counted, because the "gc.hero" created above by the test belongs
    // to no link and stays in this service.
    EXPECT_EQ(pack->services[1]->FindAchievement("gc.other"), nullptr);
    EXPECT_EQ(pack->services[2]->GetAchievements().size(), 0u);
}

TEST_F(AchievementTest, WithThisPlatformsPackTheLinkStaysEmptyAndProgressAloneDecides) {
    // Creating the library also gives m_root its feature pack, which SetUp does not do.
    std::shared_ptr<FeaturePackObjectsLibrary> library = CreateFeaturePackLibrary(&m_root);
    ASSERT_NE(library, nullptr);
    ASSERT_NE(m_root.GetFeaturePack(), nullptr);
    auto h = Make();
    auto container = Create<CAchievementContainer>(*h, "Container", "CAchievementContainer", h->GetRoot());
    auto achievement = Create<CAchievement>(*h, "Hero", "CAchievement", container);
    Set(*achievement, "Identifiers", "GameCenter ID", "gc.hero");
    Set(*achievement, "Identifiers", "Facebook ID", "fb.hero");
    EXPECT_EQ(achievement->GetLink(), nullptr);
    std::shared_ptr<IAchievementService> null = m_root.GetFeaturePack()->GetAchievementService(nullptr);
    ASSERT_NE(null, nullptr);
    // Both identifiers are set, yet no record was made in the service that the pack returns for
    // null credentials.
    EXPECT_TRUE(null->GetAchievements().empty());
    achievement->SetProgress(0.99f);
    // Without a link only the stored progress counts, and 0.99 is not rounded up to completion.
    EXPECT_FALSE(achievement->IsCompleted());
    achievement->SetProgress(1.0f);
    EXPECT_TRUE(achievement->IsCompleted());
}

TEST(UnifiedAchievementTest, AnEmptyListMakesNoLink) {
    EXPECT_EQ(CreateUnifiedAchievement({}), nullptr);
    // A null entry does not count as a record, so a link that exists has a first record to answer
    // from.
    EXPECT_EQ(CreateUnifiedAchievement({nullptr}), nullptr);
}

} // namespace AchievementTest_
} // namespace Orvex
