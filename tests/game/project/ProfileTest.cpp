// Player profiles through the real engine root, file system and project:
// the profile files, the manager's list rules, activation, deletion, and
// saves that stop half-way.
#include "ChildProcess.h"
#include "ProjectTestSupport.h"

#include "audio/IMusicManager.h"
#include "core/engine/EngineStartup.h"
#include "audio/ISoundManager.h"
#include "core/files/MemoryStreams.h"
#include "game/objects/IComment.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "input/LowLevelInput.h"
#include "platform/windows/ICursor.h"

#include <algorithm>
#include <set>

namespace Orvex {
namespace {

using ProjectTestSupport::ProjectFixture;

// Drives the profile manager and its profiles against real files in the test's own folder, often
// changing the bytes on disk between a save and a reload. The small doubles record what
// activation, saving and deletion tell the sound, music, cursor, comment and monitors. The fixture
// installs a manager in the engine root, and Reload swaps in a fresh one, so what a test sees
// afterwards was read from the files. The write limit is shared by the whole process and is lifted
// again after use, while the hooks that kill the program are set in a child process.
class VolumeSound final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    void SetVolume(float v) override { volume = v; }
    // No test sets a volume of -1, so this value means that SetVolume was never called.
    float volume = -1.0f;
};

class VolumeMusic final : public IMusicManager {
public:
    void SetActive(bool) override {}
    void SetVolume(float v) override { volume = v; }
    float volume = -1.0f;
};

class CustomCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t, const std::string&) override {}
    void SetCursorObject(const std::shared_ptr<CCursorObject>&) override {}
    void Update(float) override {}
    void SetCustomCursorEnabled(bool enabled) override { custom = enabled; }
    // An int rather than a bool, so that -1 (never called) differs from 0 (off) and 1 (on).
    int custom = -1;
};

class SpeakingComment final : public IComment {
public:
    void HideComment() override {}
    void StopVoice() override { ++stops; }
    int stops = 0;
};

// Writes the notifications into one list in the order they arrive, with the profile's name, as in
// "save deleted Ann 0". Tests can therefore check the order as well as the content.
class RecordingMonitor final : public IProfileMonitor {
public:
    void OnProfilesSaved() override { log.push_back("saved"); }
    void OnProfileDeleted(const std::shared_ptr<IProfile>& p) override { log.push_back("deleted " + p->GetName()); }
    void OnSavedGameDeleted(const std::shared_ptr<IProfile>& p, int32_t kind) override {
        log.push_back("save deleted " + p->GetName() + " " + std::to_string(kind));
    }
    void OnProfileActivated(const std::shared_ptr<IProfile>& p) override { log.push_back("activated " + p->GetName()); }
    std::vector<std::string> log;
};

// The using line makes SetUpProfiles callable from a test, which runs this one start-up step
// without the rest.
class TProfileProject : public CProject {
public:
    using CProject::SetUpProfiles;
};

class ProfileTest : public ProjectFixture {
public:
    // The base goes first, since the folder and the root it prepares are used right after. The
    // data folder is redirected before any manager is made, so no profile lands in the user's real
    // one.
    void SetUp() override {
        ProjectFixture::SetUp();
        m_env.Set("XDG_DATA_HOME", m_folder / "data");
        m_project = std::make_shared<CProject>();
        m_root.Services().profileManager = NewManager();
        // -1 means no limit. The value outlives a test, so it is set again here as well as in
        // TearDown.
        ProfileFiles::SetWriteLimitForTesting(-1);
    }
    // The write limit, the cheat flag and the voices flag belong to the process, not to the
    // fixture, and would leak into the next test. The manager is released before the base takes
    // the root down.
    void TearDown() override {
        ProfileFiles::SetWriteLimitForTesting(-1);
        SetCheatProfileActive(false);
        IComment::SetVoicesEnabled(true);
        m_root.Services().profileManager.reset();
        ProjectFixture::TearDown();
    }
    // Neither installs the manager nor reads any file; the caller does that. The three settings
    // give the folder program_data:Co/Game/SE/profile/, the same place that Disk names as a plain
    // path.
    std::shared_ptr<CProfileManager> NewManager() {
        auto manager = std::make_shared<CProfileManager>();
        manager->SetProject(m_project);
        manager->SetCompanyFolderName("Co");
        manager->SetGameFolderName("Game/SE");
        return manager;
    }
    // A fresh manager that reads the files, installed as the process's one.
    std::shared_ptr<CProfileManager> Reload() {
        std::shared_ptr<CProfileManager> manager = NewManager();
        // Installed before loading, so code that asks for the process's manager during the load
        // finds this one.
        m_root.Services().profileManager = manager;
        manager->LoadProfiles();
        return manager;
    }
    std::shared_ptr<CProfileManager> Manager() { return GetProfileManager(); }
    // An empty name gives the folder itself, which the tests use to clear or copy it whole.
    std::string Disk(const std::string& name) const { return m_folder / ("data/Co/Game/SE/profile/" + name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Disk(name)); }
    // A missing file reads as an empty string, so the result alone does not tell a missing file
    // from an empty one.
    std::string Read(const std::string& name) const {
        std::ifstream in(Disk(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Tests remove the whole folder, and opening an output file does not create its
        // directories.
        std::filesystem::create_directories(Disk(""));
        std::ofstream(Disk(name), std::ios::binary) << bytes;
    }
    // Replaces the text of one element of a written file.
    void Edit(const std::string& file, const std::string& element, const std::string& text) {
        // Changes only the text between the first pair of tags: with "Difficulty" and "2",
        // <Difficulty>1</Difficulty> becomes <Difficulty>2</Difficulty>. The rest of the file
        // stays as the game wrote it, its hash included, which is what makes the change look like
        // one from outside.
        std::string bytes = Read(file);
        const std::string open = "<" + element + ">";
        const size_t start = bytes.find(open);
        ASSERT_NE(start, std::string::npos) << element;
        const size_t end = bytes.find("</" + element + ">", start);
        bytes.replace(start + open.size(), end - start - open.size(), text);
        Write(file, bytes);
    }
    // Takes the tags out together with the text, so the loader finds no element at all rather than
    // an empty one. The element has to be in the file.
    void Remove(const std::string& file, const std::string& element) {
        std::string bytes = Read(file);
        const size_t start = bytes.find("<" + element + ">");
        const std::string close = "</" + element + ">";
        const size_t end = bytes.find(close, start);
        bytes.erase(start, end + close.size() - start);
        Write(file, bytes);
    }
    // Goes through the engine's own package factory, so the undamaged form is a real saved game.
    // The folder comes from the installed manager, which must therefore be set up before the call.
    void MakeSave(const std::string& name, bool damaged) {
        std::shared_ptr<IFileSystem> files = m_root.GetFileSystem();
        std::shared_ptr<IPackageFactory> package = files->CreatePackage(name, Manager()->GetProfileFolder());
        auto entry = std::make_shared<CMemoryStreamWriter>();
        entry->WriteRaw("saved game bytes");
        package->AddFile(std::make_shared<CMemoryStreamReader>(entry->GetData(), "entry"));
        package->Finish();
        if (damaged) {
            std::string bytes = Read(name + ".lrq");
            // Exclusive-or with a value other than 0 always changes the byte. The length stays the
            // same, so the damage shows only in the content.
            bytes[bytes.size() / 2] ^= 0x5A;
            Write(name + ".lrq", bytes);
        }
    }
    // Keeps the list order, which several tests compare: the newest profile stands first.
    std::vector<std::string> Names(const CProfileManager& manager) const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < manager.GetProfileCount(); ++i)
            names.push_back(manager.GetProfile(i)->GetName());
        return names;
    }
    // Gives access to what the tests need from the concrete class, such as the save slot and the
    // corrupted mark. The result is null for any other kind of profile.
    std::shared_ptr<CProfile> Own(const std::shared_ptr<IProfile>& profile) {
        return std::dynamic_pointer_cast<CProfile>(profile);
    }

    OrvexTest::EnvGuard m_env;
    std::shared_ptr<CProject> m_project;
};

TEST_F(ProfileTest, ACreatedAndSavedProfileLoadsBackWithEveryFieldAndUncorrupted) {
    std::shared_ptr<IProfile> made = Manager()->CreateProfile("Ann Lee");
    ASSERT_NE(made, nullptr);
    // The fields get values that differ from one another where they could be mixed up, such as
    // 0.25 and 0.5 for the two volumes or one and two steps of progress.
    made->SetSoundVolume(0.25f);
    made->SetMusicVolume(0.5f);
    made->SetCustomCursor(false);
    made->SetDifficulty(3);
    made->IncrementGameProgress(0);
    EXPECT_EQ(made->IncrementGameProgress(1), 1);
    EXPECT_EQ(made->IncrementGameProgress(1), 2);
    made->SetPlayedTime(0, 4000000000u); // past the signed range
    made->SetPlayedTime(1, 1234);
    made->SetTutorialEnabled(false);
    made->SetLeftHandedMode(true);
    made->EnableCEContent();
    made->EnableExtras();
    made->SetVoiceoversEnabled(false);
    // The fields were set after the profile had been created, so another save is needed to bring
    // them to disk.
    ASSERT_TRUE(Manager()->SaveProfiles());
    EXPECT_TRUE(Exists("GlobalProfile.prf"));
    EXPECT_TRUE(Exists("Profile_01.prf"));

    std::shared_ptr<CProfileManager> again = Reload();
    ASSERT_EQ(again->GetProfileCount(), 1);
    std::shared_ptr<IProfile> back = again->GetProfile(0);
    EXPECT_EQ(back->GetName(), "Ann Lee");
    EXPECT_FLOAT_EQ(back->GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(back->GetMusicVolume(), 0.5f);
    EXPECT_FALSE(back->IsCustomCursor());
    EXPECT_EQ(back->GetDifficulty(), 3);
    // The first profile gets slot 1; slots count from 1, not from 0.
    EXPECT_EQ(Own(back)->GetSaveSlot(), 1);
    EXPECT_EQ(back->GetGameProgress(0), 1);
    EXPECT_EQ(back->GetGameProgress(1), 2);
    EXPECT_EQ(back->GetPlayedTime(0), 4000000000u);
    EXPECT_EQ(back->GetPlayedTime(1), 1234u);
    EXPECT_FALSE(back->IsTutorialEnabled());
    EXPECT_TRUE(back->IsLeftHandedMode());
    EXPECT_TRUE(back->IsCEContentEnabled());
    EXPECT_TRUE(back->IsExtrasEnabled());
    EXPECT_FALSE(back->AreVoiceoversEnabled());
    EXPECT_FALSE(back->IsCorrupted());
    EXPECT_EQ(again->GetActiveProfile(), back);
    // A global file written by a save says that the first run is over; see the element checked at
    // the end.
    EXPECT_FALSE(again->IsFirstRun());

    // The files carry the element names and number forms as written.
    const std::string file = Read("Profile_01.prf");
    // The played time 4000000000 does not fit a signed 32-bit number and is written as 4000000000
    // - 4294967296 = -294967296. Reading it back as unsigned gives the old value. The element
    // names are compared letter for letter, because files already written carry them in this
    // spelling.
    for (const char* text : {"<Player_name>Ann Lee</Player_name>", "<Sound_volume>0.25</Sound_volume>",
                             "<Save_data_index>1</Save_data_index>", "<CE_Contetnt_Enabled>1</CE_Contetnt_Enabled>",
                             "<PlayedTime_SE>-294967296</PlayedTime_SE>", "<Corrupted>0</Corrupted>"})
        EXPECT_NE(file.find(text), std::string::npos) << text;
    EXPECT_NE(Read("GlobalProfile.prf").find("<First_Run>0</First_Run>"), std::string::npos);
}

TEST_F(ProfileTest, ReadingTriesTenToAHundredFilesWhateverTheCountSays) {
    // The count neither limits nor extends the load: 3 beside 12 files gives 12 profiles, 0 beside
    // 4 gives 4, and -7 beside 11 gives 11. What does limit it is the ceiling of 100: with 101
    // files, the last one is left out.
    struct SCase {
        int count;
        int files;
        int loaded;
    };
    // Files the folder holds beyond the count load too: a count that is
    // behind never loses a profile.
    for (const SCase& c : {SCase{3, 12, 12}, SCase{250, 101, 100}, SCase{0, 4, 4}, SCase{-7, 11, 11}}) {
        std::filesystem::remove_all(Disk(""));
        Write("GlobalProfile.prf", "<root><Profiles_count>" + std::to_string(c.count) +
                                       "</Profiles_count><Active_profile_index>2</Active_profile_index></root>");
        // The profile class writes each document itself, with a slot equal to the file number, so
        // the files load as uncorrupted ones.
        for (int i = 1; i <= c.files; ++i) {
            CProfile profile(std::string("P").append(std::to_string(i)));
            profile.SetSaveSlot(i);
            Write(ProfileFiles::ProfileFileName(i), profile.ToDocument());
        }
        std::shared_ptr<CProfileManager> manager = Reload();
        EXPECT_EQ(manager->GetProfileCount(), c.loaded) << c.count;
        // The active index names the file: number 3.
        ASSERT_NE(manager->GetActiveProfile(), nullptr);
        // The stored index 2 counts from 0 and the files from 1, hence P3.
        EXPECT_EQ(manager->GetActiveProfile()->GetName(), "P3");
        if (c.count == 250) {
            // Position 99 is the last one in a full list of 100, so the files were taken in number
            // order without a gap.
            EXPECT_EQ(manager->GetProfile(99)->GetName(), "P100");
        }
    }

    // After a save with three profiles no higher file is left. (Ten files
    // are read whatever smaller count the global file gives.)
    std::shared_ptr<CProfileManager> manager = Manager();
    // The last case left 11 profiles, so this deletes eight, each time the last in the list.
    while (manager->GetProfileCount() > 3)
        ASSERT_TRUE(manager->DeleteProfile(manager->GetProfile(manager->GetProfileCount() - 1)));
    for (int i = 4; i <= 101; ++i)
        EXPECT_FALSE(Exists(ProfileFiles::ProfileFileName(i))) << i;
    EXPECT_TRUE(Exists("Profile_03.prf"));
}

TEST_F(ProfileTest, EditsOutsideTheGameAndDamagedSavedGamesMarkTheProfileCorrupted) {
    struct SCase {
        const char* what;
        // Takes the test as its argument, so the lambdas in the table capture nothing and still
        // reach Edit, Remove and MakeSave.
        std::function<void(ProfileTest&)> change;
        bool corrupted;
    };
    // Volume and difficulty may be changed by hand, while progress, played time and name may not.
    // Saved games count for all three kinds: a damaged one spoils the profile unless a good backup
    // stands beside it, and a damaged backup with no main file spoils it too.
    const std::vector<SCase> cases{
        {"nothing", [](ProfileTest&) {}, false},
        {"Sound_volume", [](ProfileTest& t) { t.Edit("Profile_01.prf", "Sound_volume", "0.1"); }, false},
        {"Difficulty", [](ProfileTest& t) { t.Edit("Profile_01.prf", "Difficulty", "2"); }, false},
        {"Progress_SE", [](ProfileTest& t) { t.Edit("Profile_01.prf", "Progress_SE", "9"); }, true},
        {"PlayedTime_CE", [](ProfileTest& t) { t.Edit("Profile_01.prf", "PlayedTime_CE", "5"); }, true},
        {"Player_name", [](ProfileTest& t) { t.Edit("Profile_01.prf", "Player_name", "Bob"); }, true},
        {"missing Corrupted", [](ProfileTest& t) { t.Remove("Profile_01.prf", "Corrupted"); }, true},
        {"damaged save, no backup", [](ProfileTest& t) { t.MakeSave("SaveCE_01", true); }, true},
        {"damaged save, damaged backup",
         [](ProfileTest& t) {
             t.MakeSave("Save_01", true);
             t.MakeSave("Save_01_bak", true);
         },
         true},
        {"damaged save, good backup",
         [](ProfileTest& t) {
             // The same damage as in the case before; the readable backup alone turns the answer
             // to uncorrupted.
             t.MakeSave("Save_01", true);
             t.MakeSave("Save_01_bak", false);
         },
         false},
        {"only a damaged backup", [](ProfileTest& t) { t.MakeSave("SaveExtras_01_bak", true); }, true},
        {"good saves", [](ProfileTest& t) { t.MakeSave("Save_01", false); }, false},
    };
    for (const SCase& c : cases) {
        std::filesystem::remove_all(Disk(""));
        // The manager of the case before still lists an "Ann" and would refuse the name a second
        // time.
        m_root.Services().profileManager = NewManager();
        // Creating the profile already writes the files that the change then works on.
        ASSERT_NE(Manager()->CreateProfile("Ann"), nullptr);
        c.change(*this);
        std::shared_ptr<CProfileManager> manager = Reload();
        ASSERT_EQ(manager->GetProfileCount(), 1) << c.what;
        EXPECT_EQ(manager->GetProfile(0)->IsCorrupted(), c.corrupted) << c.what;
        // A corrupted profile is listed but never active.
        EXPECT_EQ(manager->GetActiveProfile() == nullptr, c.corrupted) << c.what;
    }
}

TEST_F(ProfileTest, AMissingNameReadsAsTheCorruptedTextAndAnUnreadableFileIsLeftOut) {
    Write("GlobalProfile.prf", "<root><Profiles_count>3</Profiles_count></root>");
    // This file has no name element and the next has an empty one. Both are still XML and load as
    // profiles, unlike the third.
    Write("Profile_01.prf", "<root><Corrupted>0</Corrupted></root>");
    Write("Profile_02.prf", "<root><Player_name></Player_name></root>");
    Write("Profile_03.prf", "\x01\x02 not xml");
    std::shared_ptr<CProfileManager> manager = Reload();
    ASSERT_EQ(manager->GetProfileCount(), 2);
    EXPECT_EQ(manager->GetProfile(0)->GetName(), "CORRUPTED_DATA");
    EXPECT_EQ(manager->GetProfile(1)->GetName(), "CORRUPTED_DATA");
    // A stored Corrupted value of 0 does not help: the loader judges the file for itself.
    EXPECT_TRUE(manager->GetProfile(0)->IsCorrupted()); // its hash does not match
    EXPECT_EQ(manager->GetActiveProfile(), nullptr);
    // The file that is no profile is moved aside, kept whole; the two
    // corrupted ones keep a copy of what they held before being rewritten.
    EXPECT_FALSE(Exists("Profile_03.prf"));
    EXPECT_EQ(Read("Profile_03.prf.corrupted1"), "\x01\x02 not xml");
    EXPECT_EQ(Read("Profile_01.prf.corrupted1"), "<root><Corrupted>0</Corrupted></root>");
    EXPECT_EQ(Read("Profile_02.prf.corrupted1"), "<root><Player_name></Player_name></root>");
    // Three copies were put aside, yet there is a single notice. TakeNotices also empties the
    // list, so a later call reports only what is new.
    EXPECT_EQ(manager->TakeNotices(), (std::vector<std::string>{ProfileNotices::kSetAside}));
    // Written back marked corrupted, they are not set aside a second time.
    ASSERT_TRUE(manager->SaveProfiles());
    // The second load finds the corrupted mark already in the files, so it makes no new copies and
    // gives no notice.
    std::shared_ptr<CProfileManager> again = Reload();
    EXPECT_EQ(again->GetProfileCount(), 2);
    EXPECT_TRUE(again->TakeNotices().empty());
    EXPECT_FALSE(Exists("Profile_01.prf.corrupted2"));
}

TEST_F(ProfileTest, WithoutAGlobalFileNothingLoadsAndTheFlagsKeepTheirStart) {
    std::shared_ptr<CProfileManager> manager = NewManager();
    // No folder exists yet, so the load answers false and the checks below see the values a new
    // manager starts with.
    EXPECT_FALSE(manager->LoadProfiles());
    EXPECT_TRUE(manager->IsFullscreen());
    // The picture keeps its shape until the player chooses otherwise.
    EXPECT_TRUE(manager->IsAspectCorrection());
    EXPECT_TRUE(manager->IsFirstRun());
    EXPECT_EQ(manager->GetActiveProfileIndex(), -1);

    // A file that does not say keeps it too; one that says 0 stretches.
    Write("GlobalProfile.prf", "<root><Fullscreen>1</Fullscreen></root>");
    // The same manager loads again and again here, so each check also shows what a load does to
    // the values of the one before.
    EXPECT_TRUE(manager->LoadProfiles());
    EXPECT_TRUE(manager->IsAspectCorrection());
    Write("GlobalProfile.prf", "<root><Aspect_correction>0</Aspect_correction></root>");
    EXPECT_TRUE(manager->LoadProfiles());
    EXPECT_FALSE(manager->IsAspectCorrection());

    Write("GlobalProfile.prf", "<root><Fullscreen>0</Fullscreen><Aspect_correction>7x</Aspect_correction></root>");
    EXPECT_TRUE(manager->LoadProfiles());
    EXPECT_FALSE(manager->IsFullscreen());
    // The text "7x" reads as true although the load before had left the flag false, so the old
    // value is not carried over.
    EXPECT_TRUE(manager->IsAspectCorrection());
    // None of these files has a First_Run element, so the flag keeps its starting value.
    EXPECT_TRUE(manager->IsFirstRun());
}

TEST_F(ProfileTest, SaveNamesFollowTheSlotAndTheKind) {
    // The kind picks the prefix: 1 gives SaveCE, 2 gives SaveExtras, and 0 or an unknown kind such
    // as 5 gives Save. The slot is padded to at least two digits, so 7 becomes 07 while 100 stays
    // 100. Slot -1 means no slot and gives an empty name, whose backup name is then just "_bak".
    struct SCase {
        int32_t slot;
        int32_t kind;
        const char* name;
    };
    for (const SCase& c :
         {SCase{7, 0, "Save_07"}, SCase{7, 1, "SaveCE_07"}, SCase{7, 2, "SaveExtras_07"}, SCase{7, 5, "Save_07"},
          SCase{12, 0, "Save_12"}, SCase{100, 1, "SaveCE_100"}, SCase{-1, 0, ""}, SCase{-1, 2, ""}}) {
        CProfile profile;
        profile.SetSaveSlot(c.slot);
        EXPECT_EQ(profile.GetSaveName(c.kind), c.name);
        EXPECT_EQ(profile.GetBackupSaveName(c.kind), std::string(c.name) + "_bak");
    }
    CProfile profile;
    // Progress and played time exist for the indexes 0 and 1. Writing to 2 or 3 changes nothing,
    // and reading 3 or -1 gives 0.
    EXPECT_EQ(profile.IncrementGameProgress(2), 0);
    profile.SetPlayedTime(3, 50);
    EXPECT_EQ(profile.GetPlayedTime(3), 0u);
    EXPECT_EQ(profile.GetGameProgress(-1), 0);
    EXPECT_EQ(ProfileFiles::ProfileFileName(1), "Profile_01.prf");
    EXPECT_EQ(ProfileFiles::ProfileFileName(100), "Profile_100.prf");
}

TEST_F(ProfileTest, NewProfilesTakeTheSmallestFreeSlotGoFirstAndActivateOnlyTheFirst) {
    std::shared_ptr<CProfileManager> manager = Manager();
    for (const char* name : {"", " \t\n ", "  "})
        EXPECT_EQ(manager->CreateProfile(name), nullptr) << "[" << name << "]";
    std::shared_ptr<IProfile> a = manager->CreateProfile("Ann");
    std::shared_ptr<IProfile> b = manager->CreateProfile("Bob");
    std::shared_ptr<IProfile> c = manager->CreateProfile("Cy");
    // An exact duplicate is refused. The two checks further down show that a different case or an
    // added space already makes another name.
    EXPECT_EQ(manager->CreateProfile("Ann"), nullptr);
    EXPECT_EQ(manager->GetActiveProfile(), a);
    // Each new profile goes to the front, so the list runs opposite to the order of creation,
    // while the first one made stays active.
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Cy", "Bob", "Ann"}));
    EXPECT_TRUE(manager->IsValidNewProfileName("ann"));
    EXPECT_TRUE(manager->IsValidNewProfileName(" Ann")); // compared as passed in

    // A saved game left with a free slot (its profile was lost or set
    // aside) is neither taken over nor deleted: the slot is passed over.
    ASSERT_TRUE(manager->DeleteProfile(b));
    // Bob had slot 2. A single leftover backup, even of another kind than 0, is enough to keep
    // that slot from being reused.
    MakeSave("SaveCE_02_bak", false);
    const std::string left = Read("SaveCE_02_bak.lrq");
    std::shared_ptr<IProfile> e = manager->CreateProfile("Eve");
    // Slots 1 and 3 belong to Ann and Cy, and 2 is blocked by the leftover file, so 4 is the
    // smallest one left.
    EXPECT_EQ(Own(e)->GetSaveSlot(), 4);
    EXPECT_EQ(Read("SaveCE_02_bak.lrq"), left);

    // Slots 1, 3 and 4 in use give 2 once its files are gone.
    std::filesystem::remove(Disk("SaveCE_02_bak.lrq"));
    std::shared_ptr<IProfile> d = manager->CreateProfile(" Dee ");
    EXPECT_EQ(Own(d)->GetSaveSlot(), 2);
    // The spaces around the name are kept, although a name made of nothing but white space is
    // refused.
    EXPECT_EQ(d->GetName(), " Dee ");
    EXPECT_EQ(manager->GetProfile(0), d);
    EXPECT_EQ(manager->GetActiveProfile(), a);

    // Names are bounded: what no name box lets a player type is refused,
    // before anything is written.
    const std::string longest(CProfileManager::kMaxNameBytes, 'n');
    EXPECT_TRUE(manager->IsValidNewProfileName(longest));
    // The limit itself is still allowed; one byte more is not.
    EXPECT_FALSE(manager->IsValidNewProfileName(longest + "n"));
    EXPECT_EQ(manager->CreateProfile(std::string(1536 * 1024, 'x')), nullptr);
    // Ann, Cy, Eve and Dee: the refused name left no trace in the list.
    EXPECT_EQ(manager->GetProfileCount(), 4);
    ASSERT_NE(manager->CreateProfile(longest), nullptr);
    // The reloaded list has the same order as the one in memory, so the files are numbered in list
    // order with the newest first.
    EXPECT_EQ(Names(*Reload()), (std::vector<std::string>{longest, " Dee ", "Eve", "Cy", "Ann"}));

    // A fresh name beside a taken one.
    EXPECT_EQ(manager->FreeProfileName("Ann"), "Ann1");
    // A free name comes back as it is, while the taken one above had a number added at its end.
    EXPECT_EQ(manager->FreeProfileName("Zed"), "Zed");
}

TEST_F(ProfileTest, DeletingTheActiveProfilePicksTheLastUncorruptedOne) {
    struct SCase {
        const char* removed;
        const char* active; // before deleting
        const char* after;
    };
    // The list is A, B, C, D with C corrupted. Removing the active A leaves D as the last good
    // one. Removing the active D passes over C and picks B. Removing B while A is active leaves A
    // active.
    for (const SCase& c : {SCase{"A", "A", "D"}, SCase{"D", "D", "B"}, SCase{"B", "A", "A"}}) {
        std::shared_ptr<CProfileManager> manager = NewManager();
        m_root.Services().profileManager = manager;
        std::map<std::string, std::shared_ptr<IProfile>> made;
        for (const char* name : {"D", "C", "B", "A"})
            made[name] = manager->CreateProfile(name);
        ASSERT_EQ(Names(*manager), (std::vector<std::string>{"A", "B", "C", "D"}));
        // C stands just before D, so the case that deletes D has to pass over it.
        Own(made["C"])->SetCorrupted(true);
        // Without this call D would be active, being the first one created.
        manager->ActivateProfile(made[c.active]);
        auto monitor = std::make_shared<RecordingMonitor>();
        // Added only after the activation above, so an "activated" entry in the log could come
        // only from the deletion.
        manager->AddMonitor(monitor);
        ASSERT_TRUE(manager->DeleteProfile(made[c.removed]));
        ASSERT_NE(manager->GetActiveProfile(), nullptr);
        EXPECT_EQ(manager->GetActiveProfile()->GetName(), c.after) << c.removed;
        // Chosen without activation: no notification of it.
        EXPECT_EQ(std::count(monitor->log.begin(), monitor->log.end(), std::string("activated ") + c.after), 0);
        EXPECT_EQ(monitor->log.front(), std::string("deleted ") + c.removed);
    }
    std::shared_ptr<CProfileManager> manager = NewManager();
    m_root.Services().profileManager = manager;
    std::shared_ptr<IProfile> only = manager->CreateProfile("Only");
    ASSERT_TRUE(manager->DeleteProfile(only));
    EXPECT_EQ(manager->GetActiveProfile(), nullptr);
    // -1 stands for no active profile, matching the null pointer.
    EXPECT_EQ(manager->GetActiveProfileIndex(), -1);
}

TEST_F(ProfileTest, AProfileNotInTheListIsRefusedBeforeAnythingIsDeleted) {
    std::shared_ptr<IProfile> kept = Manager()->CreateProfile("Ann");
    MakeSave("Save_01", false);
    auto stranger = std::make_shared<CProfile>("Stranger");
    // Sharing the slot means that the stranger's save name is the same as Ann's. Deleting by name
    // before checking the list would destroy her saved game.
    stranger->SetSaveSlot(1); // Ann's slot
    auto monitor = std::make_shared<RecordingMonitor>();
    Manager()->AddMonitor(monitor);
    EXPECT_FALSE(Manager()->DeleteProfile(stranger));
    EXPECT_TRUE(Exists("Save_01.lrq"));
    EXPECT_TRUE(monitor->log.empty());

    // Deleting a saved game itself needs only the profile.
    EXPECT_FALSE(Manager()->DeleteSavedGame(nullptr, 0));
    // The package is mounted when the deletion comes, so the file has to go even while the file
    // system has it open for use.
    ASSERT_TRUE(m_root.GetFileSystem()->MountPackage(Manager()->GetProfileFolder() + "Save_01", true));
    EXPECT_TRUE(Manager()->DeleteSavedGame(kept, 0));
    EXPECT_FALSE(Exists("Save_01.lrq"));
    // The log holds this one entry, so the refused calls before it notified nobody.
    EXPECT_EQ(monitor->log, (std::vector<std::string>{"save deleted Ann 0"}));
}

TEST_F(ProfileTest, ActivationAppliesTheSettingsAndTheCheatNameIsComparedExactly) {
    auto sound = std::make_shared<VolumeSound>();
    auto music = std::make_shared<VolumeMusic>();
    auto cursor = std::make_shared<CustomCursor>();
    m_root.Services().soundManager = sound;
    m_root.Services().musicManager = music;
    m_root.Services().cursor = cursor;
    auto comment = std::make_shared<SpeakingComment>();
    IComment::Register(comment);

    auto quiet = std::make_shared<CProfile>("Quiet");
    quiet->SetSoundVolume(0.2f);
    quiet->SetMusicVolume(1.5f); // stored as given; the manager clamps
    quiet->SetCustomCursor(false);
    quiet->SetVoiceoversEnabled(false);
    auto monitor = std::make_shared<RecordingMonitor>();
    Manager()->AddMonitor(monitor);
    // The profile was never added to the manager's list; activation does not ask for that.
    Manager()->ActivateProfile(quiet);
    EXPECT_FLOAT_EQ(sound->volume, 0.2f);
    EXPECT_FLOAT_EQ(music->volume, 1.5f);
    EXPECT_EQ(cursor->custom, 0);
    EXPECT_FALSE(IComment::AreVoicesEnabled());
    // Switching the voices off also stops the one that may be speaking, and does so once.
    EXPECT_EQ(comment->stops, 1);
    EXPECT_EQ(monitor->log, (std::vector<std::string>{"activated Quiet"}));
    EXPECT_FALSE(Exists("GlobalProfile.prf")); // activation saves nothing

    auto broken = std::make_shared<CProfile>("Broken");
    broken->SetCorrupted(true);
    Manager()->ActivateProfile(broken);
    // Activating a corrupted profile changes nothing: the one active before stays.
    EXPECT_EQ(Manager()->GetActiveProfile(), quiet);

    struct SCase {
        const char* name;
        bool cheat;
    };
    // A space at the end or a different case is enough to miss the name. The true case comes
    // first, so the false ones after it also show that activating another profile switches the
    // flag off again.
    for (const SCase& c : {SCase{"k7vmob", true}, SCase{"k7vmob ", false}, SCase{"K7vmob", false}, SCase{"x", false}}) {
        Manager()->ActivateProfile(std::make_shared<CProfile>(c.name));
        EXPECT_EQ(IsCheatProfileActive(), c.cheat) << c.name;
    }
    // A name in the configuration takes the place of the built-in one instead of being added to
    // it, as the second activation below shows.
    m_config->SetString("CHEAT_PROFILE_NAME", "tester");
    Manager()->ActivateProfile(std::make_shared<CProfile>("tester"));
    EXPECT_TRUE(IsCheatProfileActive());
    Manager()->ActivateProfile(std::make_shared<CProfile>("k7vmob"));
    EXPECT_FALSE(IsCheatProfileActive());
    m_root.Services().soundManager.reset();
    m_root.Services().musicManager.reset();
    m_root.Services().cursor.reset();
}

TEST_F(ProfileTest, MonitorsAreHeldWeaklyAndRemovedByIdentity) {
    auto kept = std::make_shared<RecordingMonitor>();
    auto gone = std::make_shared<RecordingMonitor>();
    auto removed = std::make_shared<RecordingMonitor>();
    Manager()->AddMonitor(kept);
    Manager()->AddMonitor(gone);
    Manager()->AddMonitor(removed);
    // Removal takes the plain address, while the test still owns the object and can read its log
    // afterwards.
    Manager()->RemoveMonitor(removed.get());
    // This drops the last owner. The save below has to pass over the dead entry and still reach
    // the monitor that is left.
    gone.reset();
    EXPECT_TRUE(Manager()->SaveProfiles());
    EXPECT_EQ(kept->log, (std::vector<std::string>{"saved"}));
    EXPECT_TRUE(removed->log.empty());

    // A manager with no project and no folder names: it cannot save, and its folder is the bare
    // last part of the path.
    std::shared_ptr<CProfileManager> orphan = std::make_shared<CProfileManager>();
    EXPECT_FALSE(orphan->SaveProfiles()); // no project
    EXPECT_EQ(orphan->GetProfileFolder(), "profile/");
    EXPECT_EQ(Manager()->GetProfileFolder(), "program_data:Co/Game/SE/profile/");
}

// A save stopped at every file in turn (a crash, or a write that fails
// there) leaves files from which every profile loads, old or new; the failed
// save answers false.
TEST_F(ProfileTest, ASaveStoppedAtAnyFileLosesNoProfile) {
    // Each change runs on the same four profiles. The names in kept must survive wherever the
    // writing stops; the one being created or deleted is left out, as it may be there or not.
    struct SChange {
        const char* what;
        std::function<void(CProfileManager&)> run;
        std::vector<std::string> kept; // in the list before and after
    };
    const std::vector<SChange> changes{
        {"create", [](CProfileManager& m) { m.CreateProfile("New"); }, {"A", "B", "C", "D"}},
        {"delete first", [](CProfileManager& m) { m.DeleteProfile(m.GetProfile(0)); }, {"B", "C", "D"}},
        {"delete middle", [](CProfileManager& m) { m.DeleteProfile(m.GetProfile(2)); }, {"A", "B", "D"}},
        {"save", [](CProfileManager& m) { m.SaveProfiles(); }, {"A", "B", "C", "D"}},
    };
    // The files before every change, made once.
    {
        std::shared_ptr<CProfileManager> manager = NewManager();
        m_root.Services().profileManager = manager;
        // Created from D to A, so that the list and the files read A to D.
        for (const char* name : {"D", "C", "B", "A"})
            manager->CreateProfile(name);
        std::filesystem::copy(Disk(""), m_folder / "before");
    }
    for (const SChange& change : changes) {
        // -1: a save that runs whole.
        for (int32_t limit = -1; limit < 12; ++limit) {
            // Every run starts from the same files, so one that stopped early cannot affect the
            // next.
            std::filesystem::remove_all(Disk(""));
            std::filesystem::copy(m_folder / "before", Disk(""));
            std::shared_ptr<CProfileManager> manager = Reload();
            ASSERT_EQ(Names(*manager), (std::vector<std::string>{"A", "B", "C", "D"}));

            // Set only after the load and lifted before the next one, so the limit counts the
            // writes of the change alone. With a limit of 3, three writes go through and the next
            // one fails.
            ProfileFiles::SetWriteLimitForTesting(limit);
            change.run(*manager);
            ProfileFiles::SetWriteLimitForTesting(-1);

            std::shared_ptr<CProfileManager> after = Reload();
            std::vector<std::string> names = Names(*after);
            if (limit < 0) {
                // A run without a limit must leave on disk exactly what the manager holds in
                // memory, order included.
                EXPECT_EQ(names, Names(*manager)) << change.what;
            }
            for (const std::string& name : change.kept)
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
                    << change.what << ", stopped after " << limit << " writes: " << name << " lost";
            // A profile that loads from a mixture of old and new data would show here as
            // corrupted.
            for (int32_t i = 0; i < after->GetProfileCount(); ++i)
                EXPECT_FALSE(after->GetProfile(i)->IsCorrupted()) << change.what << ", " << limit;
        }
    }
    // With a limit of 0 the very first write fails. The save after it succeeds with the same
    // manager, so a failure does not stay with it.
    ProfileFiles::SetWriteLimitForTesting(0);
    EXPECT_FALSE(Manager()->SaveProfiles());
    ProfileFiles::SetWriteLimitForTesting(-1);
    EXPECT_TRUE(Manager()->SaveProfiles());
}

TEST_F(ProfileTest, TheEngineStartUpMakesTheManagerAndTheProjectRegistersAndLoads) {
    const SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
    std::shared_ptr<IProfileManager> made = creators.createProfileManager();
    // The creator hands out the interface; the cast shows that the default choice is the concrete
    // manager used here.
    ASSERT_NE(std::dynamic_pointer_cast<CProfileManager>(made), nullptr);

    // The project's start-up step hands the folders over and loads.
    auto manager = std::dynamic_pointer_cast<CProfileManager>(made);
    m_root.Services().profileManager = manager;
    // Fullscreen starts as true, so a false at the end proves that this file was read.
    Write("GlobalProfile.prf", "<root><Fullscreen>0</Fullscreen></root>");
    {
        CProfile ann("Ann");
        // Saved directly, without a manager, since the files must be there before the project's
        // step loads them.
        ASSERT_TRUE(ann.Save("Profile_01.prf", "program_data:Co/Game/SE/profile/"));
    }
    auto project = std::make_shared<TProfileProject>();
    project->m_companyName = "Co";
    project->m_gameName = "Game";
    // With this flag false, the folder built from the names ends its game part with SE.
    project->m_isCE = false;
    manager->SetProject(project);
    project->SetUpProfiles();
    // The test never set the folder names on this manager, so they can only have come from the
    // project.
    EXPECT_EQ(manager->GetProfileFolder(), "program_data:Co/Game/SE/profile/");
    ASSERT_NE(manager->GetActiveProfile(), nullptr);
    EXPECT_EQ(manager->GetActiveProfile()->GetName(), "Ann");
    EXPECT_FALSE(manager->IsFullscreen());
}

// The global file holds the settings only: whatever became of it, every
// profile file loads, the next save deletes none of them, and a damaged
// global file is kept aside.
TEST_F(ProfileTest, ADamagedOrMissingGlobalFileCostsTheSettingsButNoProfile) {
    struct SCase {
        const char* what;
        const char* global; // nullptr: no file
        bool toldAndKept;
    };
    // A file of zero length counts as damaged: it is set aside and the player is told. A missing
    // file or a count that is too low gives no notice, as nothing was damaged.
    const SCase cases[] = {
        {"garbage", "\x13\x37 garbage <<", true},
        {"zero-length", "", true},
        {"missing", nullptr, false},
        {"a count behind the files", "<root><Profiles_count>1</Profiles_count></root>", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Disk(""));
        std::shared_ptr<CProfileManager> first = NewManager();
        m_root.Services().profileManager = first;
        // Twelve profiles are more than the ten files that are tried in any case, so the load has
        // to find the last two without help from a count. Creating them backwards puts P1 first.
        for (int i = 12; i >= 1; --i)
            ASSERT_NE(first->CreateProfile("P" + std::to_string(i)), nullptr);
        if (c.global)
            Write("GlobalProfile.prf", c.global);
        else
            std::filesystem::remove(Disk("GlobalProfile.prf"));

        std::shared_ptr<CProfileManager> manager = Reload();
        EXPECT_EQ(manager->GetProfileCount(), 12);
        // No case gives an active index, yet one of the sound profiles is chosen.
        ASSERT_NE(manager->GetActiveProfile(), nullptr);
        EXPECT_TRUE(manager->IsFullscreen());
        if (c.toldAndKept) {
            EXPECT_EQ(manager->TakeNotices(), (std::vector<std::string>{ProfileNotices::kSettingsReset}));
            // The copy holds the very bytes of the damaged file, so nothing of it is lost.
            EXPECT_EQ(Read("GlobalProfile.prf.corrupted1"), c.global);
        } else {
            EXPECT_TRUE(manager->TakeNotices().empty());
        }
        // The save on quitting writes every profile back.
        ASSERT_TRUE(manager->SaveProfiles());
        for (int i = 1; i <= 12; ++i)
            EXPECT_TRUE(Exists(ProfileFiles::ProfileFileName(i))) << i;
        // Loads once more, because a save made after the settings were lost must not have dropped
        // a profile either.
        EXPECT_EQ(Reload()->GetProfileCount(), 12);
    }
}

// A profile file the game cannot open (its permissions, an input/output
// error) is no damaged one: it is left as it is, the player is told, and no
// save writes over it; once it can be read, the profile is back.
TEST_F(ProfileTest, AnUnreadableProfileFileIsLeftUntouchedAndNeverWrittenOver) {
    std::shared_ptr<CProfileManager> first = Manager();
    ASSERT_NE(first->CreateProfile("Bob"), nullptr);
    ASSERT_NE(first->CreateProfile("Ann"), nullptr); // Ann in file 1, Bob in 2
    const std::string bob = Read("Profile_02.prf");
    // The child gives up root rights below and still has to reach and write the folder.
    OrvexTest::OpenToEveryone(m_folder.Path());
    // Mode 0 forbids opening the file to an ordinary user. Root would read it regardless, which is
    // why the child drops its rights first.
    chmod(Disk("Profile_01.prf").c_str(), 0);

    // A check that fails in a child process would not be counted in this one, so each step has its
    // own exit code: 90 for the rights, 91 for the list, 92 for the notice, 93 for creating and
    // saving.
    const int code = OrvexTest::RunInChild([&]() {
        if (!OrvexTest::DropRootInChild())
            return 90;
        std::shared_ptr<CProfileManager> manager = Reload();
        if (Names(*manager) != std::vector<std::string>{"Bob"})
            return 91;
        const std::vector<std::string> told = manager->TakeNotices();
        // The notice must begin with the fixed text and name the file somewhere after it.
        if (told.size() != 1 || told[0].find(ProfileNotices::kUnreadable) != 0 ||
            told[0].find("Profile_01.prf") == std::string::npos)
            return 92;
        // A new profile and a save: the unreadable file keeps its number.
        if (!manager->CreateProfile("Cy") || !manager->SaveProfiles())
            return 93;
        return 0;
    });
    EXPECT_EQ(code, 0);
    chmod(Disk("Profile_01.prf").c_str(), 0644);
    std::shared_ptr<CProfileManager> after = Reload();
    std::vector<std::string> names = Names(*after);
    // Sorted, because the test is about which profiles are there, not about their places.
    std::sort(names.begin(), names.end());
    // Ann is back from the file that could not be read, beside Cy, who was created in the meantime
    // and did not take her file.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    EXPECT_TRUE(after->TakeNotices().empty());
}

// What a write stopped half-way leaves is cleared when the profiles load;
// a write that fails is never ignored: the player is told once.
TEST_F(ProfileTest, LeftOverTemporariesGoAtStartAndFailedWritesAreTold) {
    ASSERT_NE(Manager()->CreateProfile("Ann"), nullptr);
    // The first three follow the names that unfinished writes use and are cleared. The fourth ends
    // in .tmp as well but matches no file of the game, so it must stay.
    Write("Profile_01.prf.7.tmp", "half");
    Write("GlobalProfile.prf.12.tmp", "");
    Write("Save_01_tmp.lrq", "half a save");
    Write("notes.tmp", "the player's own");
    std::shared_ptr<CProfileManager> manager = Reload();
    EXPECT_FALSE(Exists("Profile_01.prf.7.tmp"));
    EXPECT_FALSE(Exists("GlobalProfile.prf.12.tmp"));
    EXPECT_FALSE(Exists("Save_01_tmp.lrq"));
    EXPECT_TRUE(Exists("notes.tmp"));
    EXPECT_TRUE(Exists("Profile_01.prf"));

    const std::string before = Read("Profile_01.prf");
    ProfileFiles::SetWriteLimitForTesting(0);
    // Changes a profile that is already on disk, so the comparison below would notice a half-done
    // write.
    manager->GetActiveProfile()->SetDifficulty(3);
    EXPECT_FALSE(manager->SaveProfiles());
    std::shared_ptr<IProfile> made = manager->CreateProfile("Bob");
    ProfileFiles::SetWriteLimitForTesting(-1);
    // The profile plays on this session; the files are as they were.
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(Read("Profile_01.prf"), before);
    // Both the save and the creation failed to write, but the notice appears a single time.
    EXPECT_EQ(manager->TakeNotices(), (std::vector<std::string>{ProfileNotices::kNotSaved}));
}

// Ten profiles growing to eleven, and eleven shrinking to ten, with the
// program killed before each change the profile files make on disk: every
// profile that was saved before loads afterwards, once, uncorrupted. (One
// child process per step: some seconds for each change.)
enum class EProfileSetChange { TenToEleven, ElevenToTen };

// The parameter chooses which of the two changes is run. The fixture prepares the files for both,
// since shrinking starts from the larger set.
class ProfileSetKilledTest : public ProfileTest, public ::testing::WithParamInterface<EProfileSetChange> {
protected:
    // Ten profiles saved into "ten", and the same with "New" added into
    // "eleven"; the names of the ten.
    std::vector<std::string> SaveTenAndEleven() {
        std::shared_ptr<CProfileManager> manager = Manager();
        for (int i = 10; i >= 1; --i)
            EXPECT_NE(manager->CreateProfile("P" + std::to_string(i)), nullptr);
        // Taken before "New" is added: these are the names that must survive the growth.
        std::vector<std::string> ten = Names(*manager);
        std::filesystem::copy(Disk(""), m_folder / "ten");
        EXPECT_NE(manager->CreateProfile("New"), nullptr);
        std::filesystem::copy(Disk(""), m_folder / "eleven");
        return ten;
    }
};

TEST_P(ProfileSetKilledTest, KilledAtAnyStepLosesNoProfile) {
    const std::vector<std::string> ten = SaveTenAndEleven();
    // The helper returns a value and therefore checks with EXPECT, which does not stop the test;
    // this line does.
    ASSERT_FALSE(HasFailure());
    struct SChange {
        const char* what;
        const char* before;
        std::function<void(CProfileManager&)> run;
        std::vector<std::string> kept;
        const char* optional; // may be there or not, depending on the step
    };
    std::vector<std::string> elevenKept = ten;
    // A new profile goes to the front of the list, and so does its name here.
    elevenKept.insert(elevenKept.begin(), "New");
    std::vector<std::string> withoutP3 = elevenKept;
    std::erase(withoutP3, "P3");
    const SChange change =
        GetParam() == EProfileSetChange::TenToEleven
            ? SChange{"ten to eleven", "ten", [](CProfileManager& m) { m.CreateProfile("New"); }, ten, "New"}
            : SChange{"eleven to ten", "eleven", [](CProfileManager& m) { m.DeleteProfile(m.FindProfileByName("P3")); },
                      withoutP3, "P3"};
    int killedAt = 1;
    for (;; ++killedAt) {
        SCOPED_TRACE(std::string(change.what) + ", killed at step " + std::to_string(killedAt));
        std::filesystem::remove_all(Disk(""));
        std::filesystem::copy(m_folder / change.before, Disk(""));
        // Runs in a child process so that the kill ends only that process and this one can look at
        // what is left on disk.
        const int code = OrvexTest::RunInChild([&]() {
            std::shared_ptr<CProfileManager> manager = Reload();
            int steps = 0;
            // Set after the load, so only the steps of the change are counted. SIGKILL cannot be
            // caught and runs no clean-up, just like a program killed from outside.
            ProfileFiles::SetFileStepHookForTesting([&]() {
                if (++steps == killedAt)
                    raise(SIGKILL);
            });
            change.run(*manager);
            return 0;
        });
        std::shared_ptr<CProfileManager> after = Reload();
        std::vector<std::string> names = Names(*after);
        std::vector<std::string> expected = change.kept;
        // A profile being added or removed may be there or not when the kill comes early, so it is
        // expected only if it was found.
        if (std::find(names.begin(), names.end(), change.optional) != names.end())
            expected.push_back(change.optional);
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        // Comparing whole sorted lists also catches a profile that loaded twice.
        EXPECT_EQ(names, expected);
        for (int32_t i = 0; i < after->GetProfileCount(); ++i)
            EXPECT_FALSE(after->GetProfile(i)->IsCorrupted()) << after->GetProfile(i)->GetName();
        EXPECT_TRUE(after->TakeNotices().empty());
        // The loader cleared what the killed write left.
        for (const auto& entry : std::filesystem::directory_iterator(Disk("")))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        // The child reached its end, so the change has fewer steps than killedAt and no later step
        // is left to test.
        if (code == 0)
            break;
        // A child ended by a signal is reported as the negative signal number. Any other code
        // means that it failed in some other way.
        ASSERT_EQ(code, -SIGKILL);
        // Stops the loop if the change never runs to its end.
        ASSERT_LT(killedAt, 200);
    }
    // The change ran whole at last, after being killed at every step.
    EXPECT_GT(killedAt, 10);
}

INSTANTIATE_TEST_SUITE_P(Changes, ProfileSetKilledTest,
                         ::testing::Values(EProfileSetChange::TenToEleven, EProfileSetChange::ElevenToTen),
                         [](const ::testing::TestParamInfo<EProfileSetChange>& info) {
                             // The names appear in the test list in place of plain numbers, and
                             // may hold only letters, digits and underscores.
                             return info.param == EProfileSetChange::TenToEleven ? std::string("TenToEleven")
                                                                                 : std::string("ElevenToTen");
                         });

// What loads after a kill that left a profile in two files saves and loads
// again the same, each profile once.
TEST_F(ProfileSetKilledTest, AProfileLeftInTwoFilesLoadsAndSavesOnce) {
    // Declared with TEST_F, so this test has no parameter and must not call GetParam.
    SaveTenAndEleven();
    ASSERT_FALSE(HasFailure());
    std::filesystem::remove_all(Disk(""));
    std::filesystem::copy(m_folder / "eleven", Disk(""));
    // With "New" in file 1 and P1 in file 2, file 10 holds P9. It is now in file 12 too, just past
    // the eleven files.
    std::filesystem::copy_file(Disk("Profile_10.prf"), Disk("Profile_12.prf"));
    std::shared_ptr<CProfileManager> doubled = Reload();
    // Twelve files give eleven profiles: the second copy of P9 is recognised as the same profile.
    EXPECT_EQ(doubled->GetProfileCount(), 11);
    ASSERT_TRUE(doubled->SaveProfiles());
    EXPECT_EQ(Reload()->GetProfileCount(), 11);
    // The save also removes the file beyond the end of the list, so the copy does not come back.
    EXPECT_FALSE(Exists("Profile_12.prf"));
}

// A damaged profile set aside leaves the list but keeps its files: its
// profile file and saved games are renamed, never deleted, and a program
// killed before any change on disk loses none of them and no other profile.
// (One child process per step.)
TEST_F(ProfileTest, SettingADamagedProfileAsideKeepsItsFilesWhereverTheProgramStops) {
    {
        std::shared_ptr<CProfileManager> manager = Manager();
        for (const char* name : {"D", "C", "B", "A"})
            ASSERT_NE(manager->CreateProfile(name), nullptr);
        // Created third, after D and C, B has slot 3; hence the names with Save_03 below.
        Own(manager->FindProfileByName("B"))->SetCorrupted(true);
        ASSERT_TRUE(manager->SaveProfiles());
        // Another object with the same name is refused: the manager asks for the very profile in
        // its list, not for one called the same.
        EXPECT_FALSE(manager->SetAsideProfile(std::make_shared<CProfile>("B")));
        std::filesystem::copy(Disk(""), m_folder / "before");
    }
    // The files that hold B: its profile file (under any name) and its
    // saved games (main and backup, under their names or set aside).
    auto holdsB = [this](std::vector<std::string>& saves) {
        bool profile = false;
        for (const auto& entry : std::filesystem::directory_iterator(Disk(""))) {
            const std::string name = entry.path().filename().string();
            // Tests for the beginning of the name, so it finds Save_03.lrq, Save_03_bak.lrq and
            // the same names with .corrupted1 added.
            if (name.rfind("Save_03", 0) == 0)
                saves.push_back(name);
            CProfile probe;
            // Finds B by what the file holds rather than by its number, since the profile file may
            // be renamed in the meantime.
            if (name.rfind("Profile_", 0) == 0 && probe.Load(entry.path().string()) && probe.GetName() == "B")
                profile = true;
        }
        // A directory is listed in no fixed order, and the names are compared as a list later.
        std::sort(saves.begin(), saves.end());
        return profile;
    };
    int killedAt = 1;
    for (;; ++killedAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killedAt));
        std::filesystem::remove_all(Disk(""));
        std::filesystem::copy(m_folder / "before", Disk(""));
        const int code = OrvexTest::RunInChild([&]() {
            std::shared_ptr<CProfileManager> manager = Reload();
            std::shared_ptr<IProfile> b = manager->FindProfileByName("B");
            // Checks the starting point: B must be listed, still marked as corrupted, and own slot
            // 3. Code 2 tells this failure from a refused set-aside, which gives 3.
            if (!b || !b->IsCorrupted() || b->GetSaveName(0) != "Save_03")
                return 2;
            // Saved games written since the start: the set-aside moves them.
            MakeSave("Save_03", false);
            MakeSave("Save_03_bak", false);
            int steps = 0;
            // Set after the two saved games are written, so making them is not counted among the
            // steps.
            ProfileFiles::SetFileStepHookForTesting([&]() {
                if (++steps == killedAt)
                    raise(SIGKILL);
            });
            return manager->SetAsideProfile(b) ? 0 : 3;
        });
        ASSERT_TRUE(code == 0 || code == -SIGKILL) << code;
        std::vector<std::string> saves;
        EXPECT_TRUE(holdsB(saves));
        // Main file and backup are both there at every step, under the old name or the new one,
        // and neither exists twice.
        EXPECT_EQ(saves.size(), 2u);
        if (code == 0) {
            EXPECT_EQ(saves, (std::vector<std::string>{"Save_03.lrq.corrupted1", "Save_03_bak.lrq.corrupted1"}));
        }
        std::shared_ptr<CProfileManager> after = Reload();
        std::vector<std::string> names = Names(*after);
        // After an early kill B may still be in the list, so it is taken out before comparing the
        // others.
        std::erase(names, "B");
        EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "D"}));
        for (int32_t i = 0; i < after->GetProfileCount(); ++i)
            EXPECT_EQ(after->GetProfile(i)->IsCorrupted(), after->GetProfile(i)->GetName() == "B");
        if (code == 0) {
            // Once the set-aside has run whole, B must no longer load at all.
            EXPECT_EQ(Names(*after), (std::vector<std::string>{"A", "C", "D"}));
            break;
        }
        ASSERT_LT(killedAt, 200);
    }
    // Shows that the program really was killed at several steps before the change ran whole.
    EXPECT_GT(killedAt, 3);
}

} // namespace
} // namespace Orvex
