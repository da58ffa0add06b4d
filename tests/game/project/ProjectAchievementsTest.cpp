// The project's achievements part through the real project, file system and
// profile manager: the game-event queue (stamping, frame boundaries, the
// worker thread), the per-user ".ach" files across profile switches and
// deletions, the service user and "Primary Type".
#include "GameContentTestSupport.h"

#include "core/engine/ObjectLibrary.h"
#include "core/engine/ProjectEventRecord.h"
#include "game/project/ProjectAchievements.h"
#include "services/AchievementContainer.h"
#include "services/AchievementService.h"
#include "services/IFeaturePack.h"
#include "services/RecordingAchievement.h"
#include "services/TestFeaturePack.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace Orvex {

// Registration lets the "ach.map" of BuildGame name this type and makes m_collected a stored
// field, which is what StoredCount reads back from disk. The push and pull counters are not
// registered here, so a freshly loaded recorder starts them anew.
ORVEX_REGISTER_CLASS(TRecordingAchievement, 0) { b.Field("Collected Items", &TRecordingAchievement::m_collected); }

namespace ProjectAchievementsTest_ {

using namespace GameContentTestSupport;

// The service kinds a test registers, with what they answer (the records
// are the null back end's).
class TService : public NullAchievementService {
public:
    bool IsActive() const override { return active; }
    std::string GetUserId() const override { return user; }
    bool KeepsAchievements() const override { return keeps; }
    bool active = true;
    std::string user = "svc-user";
    // True means the service stores the achievements itself and the part writes no ".ach" file for
    // its user. False leaves storage to the game, which then keeps a file under the service's user
    // id.
    bool keeps = true;
};

class TProvider : public IAchievementServiceProvider {
public:
    bool IsEnabled() const override { return enabled; }
    std::shared_ptr<IAchievementService> GetService() override { return service; }
    bool enabled = true;
    // GetService hands out this same object each time, so a test can change its fields after
    // registering the provider and the part sees the new answers on its next question.
    std::shared_ptr<TService> service = std::make_shared<TService>();
};

class TServices : public IAchievementServiceManager {
public:
    std::shared_ptr<IAchievementServiceProvider> GetProvider(int32_t kind) override {
        auto found = providers.find(kind);
        // A kind nobody registered answers null, and find keeps the lookup from adding an empty
        // entry as operator[] would.
        return found != providers.end() ? found->second : nullptr;
    }
    std::map<int32_t, std::shared_ptr<TProvider>> providers;
};

// A container that records what it is handed, in the order handed, and may
// post one more event to the part from inside its handling.
class TRecordingContainer : public IAchievementContainer {
public:
    bool HandleEvent(const SProjectEventRecord& event) override {
        handled.push_back(event);
        if (postWhileHandling) {
            // Cleared before posting, so a single extra event is queued. Left set, every handled
            // event would queue another and the queue would never run empty.
            postWhileHandling = false;
            part->QueueGameEvent(SProjectEventRecord(GAME_SUBJECT_HINT, GAME_EVENT_USE));
        }
        return false;
    }
    void PushProgressToServices() override {}
    void PullProgressFromServices() override {}
    std::vector<SProjectEventRecord> handled;
    // Not owned. It must be set before postWhileHandling is, because HandleEvent uses it
    // unchecked; a container that only records may leave it null.
    CProject_Achievements* part = nullptr;
    bool postWhileHandling = false;
};

class AchievementsTest : public GameContentFixture {
protected:
    void SetUp() override {
        GameContentFixture::SetUp();
        // The manager starts without providers. Tests add them to m_services later, which works
        // because the root holds the same object.
        m_root.SetAchievementServiceManager(m_services);
    }
    void TearDown() override {
        // The base fixture goes down first, so the manager is still in place while the project is
        // being torn down.
        GameContentFixture::TearDown();
        m_root.SetAchievementServiceManager(nullptr);
    }
    // Builds a project with a main menu, an achievements map holding one recorder, and a main game
    // with the single location A. It has to run before anything that uses m_part.
    void BuildGame() {
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Achievements", "CProject_Achievements", {{"Filename", "ach.map"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}}},
              {{"menu.map", {{"Menu", "CHierarchyObject2D", {}}}},
               {"ach.map",
                {{"Container", "CAchievementContainer", {}}, {"Container/Recorder", "TRecordingAchievement", {}}}},
               {"a.map", {{"SceneA", "CHierarchyObject2D", {}}}}});
        // Everything reaches the project's own part from here on.
        m_project->recordEvents = false;
        m_part = m_project->GetAchievements();
        ASSERT_NE(m_part, nullptr);
        // The part must work on the very hierarchy the project loaded for the entry, not on a
        // copy, or Recorder would look at other objects than the project does.
        ASSERT_EQ(m_part->GetAchievementsHierarchy(), Loaded("Achievements"));
    }
    std::shared_ptr<CHierarchy> Loaded(const std::string& entry) {
        return m_project->GetHierarchyForEntry(EntryOf(entry));
    }
    // The recording achievement of the loaded achievements.
    std::shared_ptr<TRecordingAchievement> Recorder() {
        // Walked afresh on each call because taking up another user loads new objects. A recorder
        // pointer kept across a switch would still show the old user's count.
        std::shared_ptr<CHierarchy> h = m_part->GetAchievementsHierarchy();
        // (GetRoot would make an empty hierarchy a root.)
        std::shared_ptr<IHierarchyObject> root = h && h->HasRoot() ? h->GetRoot() : nullptr;
        std::shared_ptr<IHierarchyObject> container = root ? root->FindChild("Container") : nullptr;
        // Each missing step passes null on and the cast of null is null, so callers can test the
        // result alone.
        return std::dynamic_pointer_cast<TRecordingAchievement>(container ? container->FindChild("Recorder") : nullptr);
    }
    // The items the achievements counted.
    int32_t Handled() { return Recorder() ? Recorder()->m_collected : -1; }
    // The achievements judge only inside a game content: the player goes
    // into the main game's location.
    void EnterGame() {
        m_project->JumpTo(EntryOf("A"));
        // Entering is not immediate: the content is current after two frames, and the third takes
        // the events that entering itself queued, so later counts start from an empty queue.
        Frames(3);
        ASSERT_NE(m_project->GetGameContent(), nullptr);
    }
    // Finds or creates, so a test can name the same player repeatedly without making a second
    // profile.
    std::shared_ptr<IProfile> Player(const std::string& name) {
        std::shared_ptr<IProfile> profile = Profiles()->FindProfileByName(name);
        return profile ? profile : Profiles()->CreateProfile(name);
    }
    // This changes the profile manager only. The part takes up the new user in its next frame, so
    // tests run Frames(1) before looking at the achievements.
    void Activate(const std::string& name) { Profiles()->ActivateProfile(Player(name)); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_project->Update(1.0 / 60);
    }
    // Only queues the events. The recorder's count moves when a later frame processes them, and
    // only inside a game content.
    void Post(int count) {
        for (int i = 0; i < count; ++i)
            m_part->QueueGameEvent(SProjectEventRecord(GAME_SUBJECT_ITEM, GAME_EVENT_COLLECT));
    }
    // The user's achievements file on disk, and the count it stores.
    std::string AchFile(const std::string& user) {
        return SaveFolder() + CProject_Achievements::AchievementsFileName(user);
    }
    bool HasFile(const std::string& user) { return std::filesystem::exists(AchFile(user)); }
    // Parses the file into a fresh hierarchy instead of asking the loaded one, so the result
    // proves what was written to disk. A file without the recorder gives -1.
    int32_t StoredCount(const std::string& user) {
        std::shared_ptr<CHierarchy> h = Make();
        std::ifstream in(AchFile(user), std::ios::binary);
        // Stream buffer iterators take the bytes as they are; formatted reading would skip white
        // space.
        const std::string text(std::istreambuf_iterator<char>(in), {});
        h->LoadDocumentNode(ParseXML(text.data(), text.size()), true);
        std::shared_ptr<IHierarchyObject> root = h->GetRoot();
        std::shared_ptr<IHierarchyObject> container = root ? root->FindChild("Container") : nullptr;
        auto recorder =
            std::dynamic_pointer_cast<TRecordingAchievement>(container ? container->FindChild("Recorder") : nullptr);
        return recorder ? recorder->m_collected : -1;
    }

    std::shared_ptr<TServices> m_services = std::make_shared<TServices>();
    std::shared_ptr<CProject_Achievements> m_part;
};

TEST_F(AchievementsTest, TheFileNameIsTheUpperCaseHexOfTheUsersBytes) {
    EXPECT_EQ(CProject_Achievements::AchievementsFileName("Ann"), "416E6E.ach");
    // The escape \xA9 ends before "z", which is no hex digit, so the string is the bytes C3, A9
    // and 7A. Bytes from 80 up must be treated as unsigned to come out as exactly two digits.
    EXPECT_EQ(CProject_Achievements::AchievementsFileName("\xC3\xA9z"), "C3A97A.ach");
}

TEST_F(AchievementsTest, UserIdComesFromAnAvailableServiceElseTheActiveProfileElseTheDefault) {
    BuildGame();
    auto provider = std::make_shared<TProvider>();
    m_services->providers[2] = provider;
    struct SCase {
        const char* what;
        int32_t primaryType;
        bool active, enabled;
        const char* serviceUser;
        const char* profile; // nullptr: no active profile
        const char* expected;
    };
    // The first case has everything available and the next three each take away one condition. The
    // fifth asks for kind 1 while the provider is registered as kind 2, and the last has neither a
    // provider of its kind nor a profile.
    const SCase cases[] = {
        {"service user", 2, true, true, "svc", "Ann", "svc"},
        {"service inactive", 2, false, true, "svc", "Ann", "Ann"},
        {"provider disabled", 2, true, false, "svc", "Ann", "Ann"},
        {"service without a user", 2, true, true, "", "Ann", "Ann"},
        {"no provider of the kind", 1, true, true, "svc", "Ann", "Ann"},
        {"nothing at all", 0, true, true, "svc", nullptr, CProject_Achievements::kDefaultUserId},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight to the field, so no switch of user runs here; the loop asks only which
        // id would be chosen.
        m_part->m_primaryType = c.primaryType;
        provider->service->active = c.active;
        provider->enabled = c.enabled;
        provider->service->user = c.serviceUser;
        // A new manager per case starts without an active profile. With a shared one, Ann from the
        // earlier cases would still be active in the last case and hide the default id. The new
        // manager must be given the project again.
        m_root.Services().profileManager = std::make_shared<CProfileManager>();
        Profiles()->SetProject(m_project);
        if (c.profile)
            Activate(c.profile);
        EXPECT_EQ(m_part->GetUserId(), c.expected);
    }
}

TEST_F(AchievementsTest, ARecordWithoutATimeCarriesThePlayTimeInSecondsAndOneWithATimeKeepsIt) {
    BuildGame();
    Activate("Ann");
    std::shared_ptr<CProject_GameContent> main = Content("Main");
    m_project->JumpTo(EntryOf("A"));
    Frames(2);
    ASSERT_EQ(m_project->GetGameContent(), main);
    // One more frame empties the queue of what entering the location posted, so the records below
    // sit at indices 0 to 4.
    Frames(1);
    ASSERT_TRUE(m_part->GetQueuedEvents().empty());

    std::shared_ptr<IHierarchyObject> scene = Loaded("A")->GetRoot()->FindChild("SceneA");
    auto poster = std::dynamic_pointer_cast<CHierarchyObject>(scene);
    ASSERT_NE(poster, nullptr);
    // The play time is set in milliseconds and stamped in seconds: 2500 becomes 2.5 in the records
    // that bring no time.
    main->SetPlayTime(2500);
    // A negative time means "none given", so this record is stamped with 2.5.
    poster->PostProjectEvent(GAME_EVENT_USE, GAME_SUBJECT_HINT, -1.0f);
    poster->PostProjectEvent3(GAME_EVENT_FINISH, GAME_RESULT_SKIP, GAME_SUBJECT_MINIGAME, 7.0f);
    // Zero is a time of its own and stays 0, although the play time at this moment is 2.5.
    poster->PostProjectEventTo(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM, scene, 0.0f);
    // "Leave" is still stamped 2.5, so the release has to post it while the content's play time
    // can be read.
    m_project->ReleaseGameContent();
    // Without a content (and from the main menu's hierarchy).
    auto menu = std::dynamic_pointer_cast<CHierarchyObject>(Loaded("Menu")->GetRoot());
    // With no content there is no play time to read, and the stamp falls back to 0.
    menu->PostProjectEvent(GAME_EVENT_MOVE, GAME_SUBJECT_MINIGAME, -1.0f);

    // Read before any further frame, since a frame would process the records and empty the queue.
    const std::vector<SProjectEventRecord> queued = m_part->GetQueuedEvents();
    struct SExpected {
        int32_t event, subject, result;
        float time;
    };
    // The release posts "Leave" for the game before the last record.
    const SExpected expected[] = {{GAME_EVENT_USE, GAME_SUBJECT_HINT, GAME_RESULT_NONE, 2.5f},
                                  {GAME_EVENT_FINISH, GAME_SUBJECT_MINIGAME, GAME_RESULT_SKIP, 7.0f},
                                  {GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM, GAME_RESULT_NONE, 0.0f},
                                  {GAME_EVENT_LEAVE, GAME_SUBJECT_GAME, GAME_RESULT_NONE, 2.5f},
                                  {GAME_EVENT_MOVE, GAME_SUBJECT_MINIGAME, GAME_RESULT_NONE, 0.0f}};
    ASSERT_EQ(queued.size(), std::size(expected));
    for (size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queued[i].code, expected[i].event);
        EXPECT_EQ(queued[i].value1, expected[i].subject);
        EXPECT_EQ(queued[i].value2, expected[i].result);
        // Stamped records count as having a time too, even where the stamp is 0.
        EXPECT_EQ(queued[i].hasDelay, 1);
        EXPECT_FLOAT_EQ(queued[i].delay, expected[i].time);
    }
    EXPECT_EQ(queued[2].target, poster);
}

TEST_F(AchievementsTest, AnEventPostedWhileProcessingWaitsForTheNextFrameAndNoContainerDropsThem) {
    BuildGame();
    Activate("Ann");
    // Ann's achievements must be loaded before the test container is set, because loading a user
    // brings in a container of its own.
    Frames(1);
    auto recorder = std::make_shared<TRecordingContainer>();
    recorder->part = m_part.get();
    recorder->postWhileHandling = true;
    m_part->SetContainer(recorder);
    // Handling the first of these posts a third. The frame hands over the two it took at its start
    // and leaves the third queued, then the next frame brings the total to three.
    Post(2);
    Frames(1);
    ASSERT_EQ(recorder->handled.size(), 2u);
    EXPECT_EQ(m_part->GetQueuedEvents().size(), 1u);
    Frames(1);
    ASSERT_EQ(recorder->handled.size(), 3u);
    EXPECT_EQ(recorder->handled[2].value1, GAME_SUBJECT_HINT);

    // Without a container the frame drops what was queued.
    m_part->SetContainer(nullptr);
    Post(3);
    Frames(1);
    EXPECT_TRUE(m_part->GetQueuedEvents().empty());
    // Setting the container again and running a frame leaves the count at 3, which shows the three
    // events were dropped and not held back.
    m_part->SetContainer(recorder);
    Frames(1);
    EXPECT_EQ(recorder->handled.size(), 3u);
}

TEST_F(AchievementsTest, PostsFromWorkerThreadsDuringProcessingAreNeitherLostNorTorn) {
    BuildGame();
    Activate("Ann");
    Frames(1);
    auto recorder = std::make_shared<TRecordingContainer>();
    m_part->SetContainer(recorder);
    std::shared_ptr<IHierarchyObject> target = Loaded("Menu")->GetRoot();
    auto scene = std::dynamic_pointer_cast<CHierarchyObject>(target);

    constexpr int kThreads = 3;
    constexpr int kPerThread = 4000;
    // Counts the workers still posting. Each lowers it after its last post, so once it reads 0
    // every record has been queued.
    std::atomic<int> running{kThreads};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // worker runs. The rest is captured by reference and outlives the workers, which are
        // joined below.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // value 1 names the thread, value 2 counts; odd records carry
                // their own time.
                SProjectEventRecord record(t, i, GAME_EVENT_ENTER, scene);
                if (i % 2)
                    m_part->QueueGameEvent(SProjectEventRecord(record, static_cast<float>(i)));
                else
                    m_part->QueueGameEvent(record);
            }
            --running;
        });
    }
    // The main thread takes the queue meanwhile, as the frames do.
    while (running > 0)
        m_part->ProcessGameEvents();
    // Joined before the first ASSERT that follows, as a failing ASSERT returns from the test and
    // destroying a joinable thread ends the program.
    for (std::thread& worker : workers)
        worker.join();
    // Takes what was posted between the last pass of the loop and the end of the workers.
    m_part->ProcessGameEvents();

    ASSERT_EQ(recorder->handled.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (const SProjectEventRecord& record : recorder->handled) {
        ASSERT_GE(record.value1, 0);
        // Checked before value 1 is used as an index into the counters.
        ASSERT_LT(record.value1, kThreads);
        // In posting order per thread, whole.
        ASSERT_EQ(record.value2, next[static_cast<size_t>(record.value1)]++);
        ASSERT_EQ(record.code, GAME_EVENT_ENTER);
        ASSERT_EQ(record.target, scene);
        ASSERT_EQ(record.hasDelay, 1);
        // Odd records keep their own time: record 7 has 7.0. Even ones came without a time and get
        // 0, as no game content is running.
        ASSERT_EQ(record.delay, record.value2 % 2 ? static_cast<float>(record.value2) : 0.0f);
    }
    EXPECT_TRUE(m_part->GetQueuedEvents().empty());
}

TEST_F(AchievementsTest, SwitchingProfilesSavesTheOldUsersFileAndLoadsTheNewUsersOrTheAuthoredOnes) {
    BuildGame();
    Player("Bob");
    Activate("Ann");
    Frames(1);
    EXPECT_EQ(m_part->GetStoredUserId(), "Ann");
    ASSERT_NE(Recorder(), nullptr);
    EXPECT_EQ(Recorder()->pushes, 1);
    EnterGame();
    Post(3);
    Frames(1);
    EXPECT_EQ(Handled(), 3);
    // A change saves at once.
    EXPECT_EQ(StoredCount("Ann"), 3);

    // Earned but not yet saved when the switch comes.
    Recorder()->m_collected = 4;
    Activate("Bob");
    Frames(1);
    EXPECT_EQ(m_part->GetStoredUserId(), "Bob");
    EXPECT_EQ(StoredCount("Ann"), 4);
    // Loading a user does not create a file; the first change does.
    EXPECT_FALSE(HasFile("Bob"));
    EXPECT_EQ(Handled(), 0) << "Bob starts from the authored achievements";
    // Still 1 and not 2, because this is a newly loaded recorder that was pushed once, like Ann's
    // before it.
    EXPECT_EQ(Recorder()->pushes, 1);
    Post(1);
    Frames(1);
    EXPECT_EQ(StoredCount("Bob"), 1);

    Activate("Ann");
    Frames(1);
    EXPECT_EQ(Handled(), 4);
    // The events reach the newly loaded container.
    Post(1);
    Frames(1);
    // Ann's 4 came back from her file and the new event makes 5, while Bob's file keeps his 1.
    EXPECT_EQ(StoredCount("Ann"), 5);
    EXPECT_EQ(StoredCount("Bob"), 1);
}

TEST_F(AchievementsTest, ADamagedFileStartsFromTheAuthoredAchievements) {
    BuildGame();
    Activate("Ann");
    Frames(1);
    EnterGame();
    Post(2);
    Frames(1);
    ASSERT_EQ(StoredCount("Ann"), 2);
    // Leaving Ann first writes her file for the last time and makes the later return a real load.
    // Damaging it while she was current would let the next save replace the damaged text.
    Activate("Bob");
    Frames(1);
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before Ann is activated.
    std::ofstream(AchFile("Ann"), std::ios::binary | std::ios::trunc) << "<HIERARCHY><OBJECT NAME=";
    Activate("Ann");
    Frames(1);
    EXPECT_EQ(Handled(), 0);
    EXPECT_NE(Recorder(), nullptr);

    // The damaged file is kept beside, so a later save does not write over it.
    std::ifstream kept(AchFile("Ann") + ".corrupted1", std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "<HIERARCHY><OBJECT NAME=");
}

TEST_F(AchievementsTest, DeletingAProfileDeletesItsFileAndForTheCurrentUserClearsTheAchievements) {
    BuildGame();
    Activate("Bob");
    Frames(1);
    EnterGame();
    Post(1);
    Frames(1);
    Activate("Ann");
    Frames(1);
    Post(2);
    Frames(1);
    ASSERT_TRUE(HasFile("Ann"));
    ASSERT_TRUE(HasFile("Bob"));

    // Not the current user: only the file goes.
    Profiles()->DeleteProfile(Player("Bob"));
    // No frame runs in between: the part removes the file during the deletion itself.
    EXPECT_FALSE(HasFile("Bob"));
    EXPECT_EQ(m_part->GetStoredUserId(), "Ann");
    EXPECT_EQ(Handled(), 2);

    // Another profile has to exist before Ann goes, since Bob is already deleted and the manager
    // needs one to make active.
    Player("Cid");
    Profiles()->DeleteProfile(Player("Ann"));
    EXPECT_FALSE(HasFile("Ann"));
    EXPECT_EQ(m_part->GetStoredUserId(), "");
    EXPECT_FALSE(m_part->GetAchievementsHierarchy()->HasRoot());
    // The next frame takes up the profile now active, without writing the
    // deleted player's file again.
    Frames(1);
    EXPECT_EQ(m_part->GetStoredUserId(), "Cid");
    EXPECT_EQ(Handled(), 0);
    // Taking up Cid is a switch, and a switch normally saves the old user. Ann must have been
    // forgotten by then, or her file would come back.
    EXPECT_FALSE(HasFile("Ann"));
}

TEST_F(AchievementsTest, ChangingPrimaryTypeSavesUnderTheOldUserFirstThenLoadsTheNewOnes) {
    BuildGame();
    auto provider = std::make_shared<TProvider>();
    m_services->providers[1] = provider;
    Activate("Ann");
    Frames(1);
    EnterGame();
    Post(2);
    Frames(1);
    // Unsaved again, so the 5 found in the file below proves the save ran before the new user was
    // loaded.
    Recorder()->m_collected = 5;

    // A service that keeps the achievements itself: the authored ones, and
    // nothing written for its user.
    m_part->FindProperty("Primary Type", "")->SetString("1");
    EXPECT_EQ(StoredCount("Ann"), 5);
    EXPECT_EQ(m_part->GetStoredUserId(), "svc-user");
    EXPECT_TRUE(m_part->IsServiceUser());
    EXPECT_EQ(Handled(), 0);
    EXPECT_EQ(Recorder()->pushes, 1);
    EXPECT_EQ(Recorder()->pulls, 1);
    Post(1);
    Frames(1);
    // The events still count for a service user; only the file is left out.
    EXPECT_EQ(Handled(), 1);
    EXPECT_FALSE(HasFile("svc-user"));

    // Back to the player's own achievements: the service user is not saved.
    m_part->FindProperty("Primary Type", "")->SetString("0");
    EXPECT_EQ(m_part->GetStoredUserId(), "Ann");
    // Read back from Ann's file. The service user's count of 1 is not carried over.
    EXPECT_EQ(Handled(), 5);
    EXPECT_FALSE(HasFile("svc-user"));

    // A service that leaves storage to the game has a file of its own.
    provider->service->keeps = false;
    m_part->FindProperty("Primary Type", "")->SetString("1");
    EXPECT_FALSE(m_part->IsServiceUser());
    Post(1);
    Frames(1);
    // The count is 1 and not 2: this user had no file, so the achievements started from the
    // authored ones again.
    EXPECT_EQ(StoredCount("svc-user"), 1);
}

TEST_F(AchievementsTest, WithThisPlatformsFeaturePackNoServiceIsActiveAndTheAchFilesAreKept) {
    // The pack becomes the root's achievement-service manager in place of
    // the test's own.
    std::shared_ptr<FeaturePackObjectsLibrary> library = CreateFeaturePackLibrary(&m_root);
    ASSERT_NE(library, nullptr);
    ASSERT_NE(m_root.GetAchievementServiceManager(), nullptr);
    ASSERT_NE(m_root.GetAchievementServiceManager(), m_services);
    BuildGame();
    Activate("Ann");
    for (int32_t kind : {0, 1, 2}) {
        m_part->m_primaryType = kind;
        EXPECT_EQ(m_part->GetUserId(), "Ann") << kind;
    }
    // Back to kind 0 before the first frame, which is when the part takes up its user and loads.
    m_part->m_primaryType = 0;
    Frames(1);
    EXPECT_EQ(m_part->GetStoredUserId(), "Ann");
    EXPECT_FALSE(m_part->IsServiceUser());
    EnterGame();
    Post(2);
    Frames(1);
    EXPECT_EQ(StoredCount("Ann"), 2);

    // Releasing the library takes its pack and its manager off the root again.
    library.reset();
    EXPECT_EQ(m_root.GetAchievementServiceManager(), nullptr);
    EXPECT_EQ(m_root.GetFeaturePack(), nullptr);
}

// A feature pack whose only service is a log-in of one kind.
class TCredentials final : public IFeaturePackCredentials {
public:
    int32_t GetKind() const override { return kind; }
    void Login(std::function<void(bool, const std::string&)> done) override {
        // Counted before the callback, and also when no callback is given. The log-in answers at
        // once with a failure, so nothing is left pending after the call.
        ++logins;
        if (done)
            done(false, "");
    }
    void Logout() override {}
    bool IsLoggedIn() const override { return false; }
    int32_t kind = 3;
    int logins = 0;
};

class TLoginPack final : public OrvexTest::TTestFeaturePack {
public:
    // Members are initialised before the constructor body, so credentials exists here. The kind is
    // read once as the key; changing it later would not move the entry.
    TLoginPack() { credentialsByKind[credentials->kind] = credentials; }
    std::shared_ptr<TCredentials> credentials = std::make_shared<TCredentials>();
};

TEST_F(AchievementsTest, TheDefaultLoginAsksThePackForTheProjectsDefaultCredentials) {
    BuildGame();
    auto pack = std::make_shared<TLoginPack>();
    Profiles()->SetProject(m_project);
    struct SCase {
        const char* what;
        bool withPack, withProject;
        int32_t defaultCredentials;
        int expectedLogins;
    };
    // The pack has credentials for kind 3 alone. A log-in needs the pack, the project and a
    // matching kind together, so each case after the first removes one of them.
    const SCase cases[] = {
        {"the project's kind", true, true, 3, 1},
        {"a kind without credentials", true, true, 0, 0},
        {"no feature pack", false, true, 3, 0},
        {"no project", true, false, 3, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same pack serves all cases, so its counter starts again from 0 each time. The local
        // pointer keeps it readable even in the case where the root has no pack.
        pack->credentials->logins = 0;
        m_root.SetFeaturePack(c.withPack ? pack : nullptr);
        Profiles()->SetProject(c.withProject ? m_project : nullptr);
        m_project->m_defaultCredentials = c.defaultCredentials;
        Profiles()->LoginDefaultService();
        EXPECT_EQ(pack->credentials->logins, c.expectedLogins);
    }
    // The last case leaves the manager without a project, so both are put back before the fixture
    // is torn down.
    m_root.SetFeaturePack(nullptr);
    Profiles()->SetProject(m_project);
}

} // namespace ProjectAchievementsTest_
} // namespace Orvex
