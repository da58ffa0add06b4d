// Locations, ambient sounds, mechanics sounds and level actions in real
// hierarchies owned by a real project, with recording sound and music
// managers on the engine root: what each asks of the managers, in order.
#include "game/project/ProjectTestSupport.h"

#include "audio/AudioDeviceTestSupport.h"
#include "audio/ISfxBase.h"
#include "audio/RecordingAudio.h"
#include "audio/SampleFile.h"
#include "audio/SoundManager.h"
#include "audio/SoundScript.h"
#include "core/rtti/Guid.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Property.h"
#include "game/objects/CurrentLocationNotifier.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/logic/Condition.h"
#include "game/objects/AmbientSound.h"
#include "game/objects/LevelActions.h"
#include "game/objects/Location.h"
#include "game/objects/MechanicsSound.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "game/project/Project.h"
#include "game/project/ProjectMusic.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// Writes "<name> level enter" for each firing of a connected trigger.
class TLevelRecorder : public CHierarchyObject {
    // Counts how often Note is called; two tests' worth of recorders never share a count, because
    // each trigger is connected to an instance of its own.
    ORVEX_CLASS(TLevelRecorder, CHierarchyObject)
public:
    void Note(const SEventCallInfo&) { ++notes; }
    int notes = 0;
};
// ConnectTrigger is given the method by this string, so "Note" here and in the tests must agree.
// The counter is not registered as a property, so a recorder rebuilt from a saved document starts
// again at 0.
ORVEX_REGISTER_CLASS(TLevelRecorder, 0) { b.Method("Note", &TLevelRecorder::Note); }

// A location subclass, for the default-input rule.
class TOwnLocation : public CLocation {
    ORVEX_CLASS(TOwnLocation, CLocation)
};
// Nothing to add to the base class, but the registration lets the hierarchy create the class by
// its name, "TOwnLocation".
ORVEX_REGISTER_CLASS(TOwnLocation, 0) {}

namespace LocationTestFile {
namespace {

// A condition whose answer the test sets.
class TFixedCondition : public CCondition {
public:
    bool Evaluate() override { return holds; }
    bool holds = true;
};

class LocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The objects of these tests are created from class names, so the types must be registered
        // before the first CreateNamedObject.
        ASSERT_TRUE(CompleteTypeRegistration());
        // The root builds hierarchies through this factory, so it has to be set before the first
        // CreateHierarchy below. The result is cast back to CHierarchy there.
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_root.Services().soundManager = m_sound;
        m_root.Services().musicManager = m_music;
        // Leaves no current list for the test and keeps the one from before, which TearDown puts
        // back. MechanicsSoundsTest depends on this: its own list becomes current only because no
        // live one is in the way.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(nullptr);
        // The project lives in a hierarchy of its own, apart from the level hierarchy that the
        // tests enter and leave.
        m_projectHierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_project =
            std::dynamic_pointer_cast<CProject>(m_projectHierarchy->CreateNamedObject("Project", "CProject", nullptr));
        ASSERT_TRUE(m_project);
        m_calm = MakeIn<CProject_MusicPlaylist>(m_projectHierarchy, "CProject_MusicPlaylist", "Calm", m_project);
        m_storm = MakeIn<CProject_MusicPlaylist>(m_projectHierarchy, "CProject_MusicPlaylist", "Storm", m_project);
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        // Ties the level to the project, the one on which the tests request a fast forward and
        // expect the level's sounds to go quiet.
        m_hierarchy->SetProject(m_project);
        m_location = Make<CLocation>("CLocation", "Location");
    }
    void TearDown() override {
        // The level is unloaded before the project it refers to, and both while the managers and
        // this engine root are still in place. The previous root returns last.
        m_hierarchy->Unload();
        m_projectHierarchy->Unload();
        m_project.reset();
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        m_root.Services().soundManager.reset();
        m_root.Services().musicManager.reset();
        SetEngineRoot(m_previous);
    }

    template <class T>
    static std::shared_ptr<T> MakeIn(const std::shared_ptr<CHierarchy>& hierarchy, const std::string& className,
                                     const std::string& name, const std::shared_ptr<IHierarchyObject>& parent) {
        // The cast gives null when the class is not registered as expected or is not a T. The
        // check reports it but does not stop the test, since a function that returns a value
        // cannot use ASSERT, so the caller then holds a null pointer.
        auto object = std::dynamic_pointer_cast<T>(hierarchy->CreateNamedObject(name, className, parent));
        EXPECT_TRUE(object) << className;
        return object;
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return MakeIn<T>(m_hierarchy, className, name, parent);
    }
    // An ambient sound listed under the location's "Ambient Sounds".
    std::shared_ptr<CAmbientSound> AddAmbient(const std::string& name, const std::string& sound) {
        // The first call makes the group and later calls reuse it, so the ambients stand in the
        // list in the order they were added. The expected journals rely on that order.
        std::shared_ptr<IHierarchyObject> list = m_location->FindChild(CLocation::kAmbientSoundsList);
        if (!list)
            list = m_hierarchy->CreateNamedObject(CLocation::kAmbientSoundsList, "CGroup", m_location);
        auto ambient = Make<CAmbientSound>("CAmbientSound", name, list);
        ambient->m_sound = sound;
        return ambient;
    }
    // A fixed condition in the owner's list.
    static std::shared_ptr<TFixedCondition> AddCondition(const std::shared_ptr<CHierarchyObject>& owner,
                                                         const std::string& list, bool holds) {
        // TFixedCondition is not registered and cannot be created by class name, so the name, the
        // child link and the parent are all set by hand here.
        auto condition = std::make_shared<TFixedCondition>();
        condition->holds = holds;
        // A condition is a direct child of its owner, matched to its list by the start of its
        // name. The child count, read before the child is added, makes the names differ: an owner
        // without children gets "<list>_0", then "<list>_1".
        condition->SetNameSilently(list + "_" + std::to_string(owner->GetChildCount()));
        owner->AddChild(condition);
        condition->SetParent(owner);
        return condition;
    }
    // Hands out the lines so far and empties the journal, so each comparison sees just the calls
    // since the last take. It is cleared in place because both managers write to this same object.
    std::vector<std::string> TakeJournal() {
        std::vector<std::string> lines = *m_journal;
        m_journal->clear();
        return lines;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    // Must be declared before the two managers: members are initialised in declaration order and
    // both constructors take the journal. Sharing one journal is what makes the order between
    // sound calls and music calls visible.
    std::shared_ptr<AudioJournal> m_journal = std::make_shared<AudioJournal>();
    std::shared_ptr<CRecordingSoundManager> m_sound = std::make_shared<CRecordingSoundManager>(m_journal);
    std::shared_ptr<CRecordingMusicManager> m_music = std::make_shared<CRecordingMusicManager>(m_journal);
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<CHierarchy> m_projectHierarchy;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProject_MusicPlaylist> m_calm;
    std::shared_ptr<CProject_MusicPlaylist> m_storm;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CLocation> m_location;
};

TEST_F(LocationTest, EnteringSetsTheVolumesAndLeavingGivesBackThoseTakenAtEnter) {
    struct SCase {
        float ambientVolume;
        float musicVolume;
        // The lines expected at entry plus a closing "leave", which is dropped before the
        // comparison.
        std::vector<std::string> enter;
    };
    // In the last row a music volume of 1.5 comes out as multiplier 1, so the value is capped at
    // 1, while 0.6 in the first row passes unchanged.
    const SCase cases[] = {
        {0.4f, 0.6f, {"fade 0.4 1", "multiplier 0.6", "leave"}},
        // 0 leaves a volume as it is; leaving still fades back to it.
        {0.0f, 0.0f, {"leave"}},
        {0.0f, 1.5f, {"multiplier 1", "leave"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ambientVolume) + " " + std::to_string(c.musicVolume));
        // Gives both managers known volumes, 0.8 and 0.7, for the location to take at entry.
        // Setting them writes journal lines too, so these are thrown away.
        m_sound->FadeVolume(0.8f, 0.0f);
        m_music->SetVolumeMultiplier(0.7f);
        TakeJournal();
        m_location->m_ambientSoundsVolume = c.ambientVolume;
        m_location->m_musicVolume = c.musicVolume;
        m_hierarchy->Enter();
        // The music is restored only at leave; entering plays no playlist
        // without one.
        std::vector<std::string> entered = TakeJournal();
        std::vector<std::string> expected = c.enter;
        expected.pop_back();
        EXPECT_EQ(entered, expected);
        // Meanwhile someone else changes the volumes.
        m_sound->FadeVolume(0.1f, 0.0f);
        m_music->SetVolumeMultiplier(0.2f);
        TakeJournal();
        m_hierarchy->Leave();
        // The same for every row: 0.8 and 0.7 from before the entry, not 0.1 and 0.2 set in
        // between, and also when the location changed nothing itself.
        EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"fade 0.8 1", "multiplier 0.7", "leave"}));
    }
}

TEST_F(LocationTest, ThePlaylistStartsOnlyWhenItsConditionsHoldAllOrAny) {
    struct SCase {
        bool all;
        std::vector<bool> conditions;
        bool plays;
    };
    // Without conditions the playlist plays in both modes, so an empty "any" list counts as met.
    // One true and one false condition separate the modes: "all" stays silent, "any" plays.
    const SCase cases[] = {
        {true, {}, true},
        {false, {}, true},
        {true, {true, true}, true},
        {true, {true, false}, false},
        {false, {true, false}, true},
        {false, {false, false}, false},
    };
    m_location->m_playlist = m_calm;
    // Shows up as the 1 in "playlist Calm 1 0"; where a test leaves the flag alone, entering gives
    // 0 in that place.
    m_location->m_replaceImmediately = true;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.all ? "all of " : "any of ") + std::to_string(c.conditions.size()));
        std::vector<std::shared_ptr<TFixedCondition>> made;
        for (bool holds : c.conditions)
            made.push_back(AddCondition(m_location, CLocation::kPlaylistConditionList, holds));
        m_location->m_allConditions = c.all;
        m_hierarchy->Enter();
        std::vector<std::string> expected;
        if (c.plays)
            expected = {"playlist Calm 1 0", "play"};
        EXPECT_EQ(TakeJournal(), expected);
        m_hierarchy->Leave();
        TakeJournal();
        // The rows share one location, so conditions left behind would count in the next row.
        for (const auto& condition : made)
            m_location->RemoveChild(condition);
    }
}

TEST_F(LocationTest, AmbientsStartAndStopWithTheLocationAndAreGoneAfterARemovingStop) {
    m_location->m_playlist = m_calm;
    m_projectHierarchy->DeleteObject(m_calm); // the playlist no longer resolves
    auto rain = AddAmbient("Rain", "rain.snd");
    rain->m_volume = 0.5f;
    rain->m_pitch = 1.25f;
    rain->m_pan = -0.5f;
    auto wind = AddAmbient("Wind", "wind.wav");
    auto muted = AddAmbient("Muted", "muted.snd");
    // Muted is still returned by GetAmbientSounds below but has no line in the journal: the
    // condition is asked when the sound would start, not when the list is read.
    AddCondition(muted, CAmbientSound::kConditionsList, false);
    // An object of another class in the list is passed over.
    Make<CLevelActions>("CLevelActions", "Stray", m_location->FindChild(CLocation::kAmbientSoundsList));
    std::vector<std::shared_ptr<CAmbientSound>> listed;
    ASSERT_TRUE(m_location->GetAmbientSounds(listed));
    EXPECT_EQ(listed, (std::vector<std::shared_ptr<CAmbientSound>>{rain, wind, muted}));

    // No music without a playlist, the ambients still start.
    m_hierarchy->Enter();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound rain.snd", "sound wind.wav"}));
    auto playing = std::dynamic_pointer_cast<CRecordingSoundInstance>(rain->GetPlayingSound());
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->GetVolume(), 0.5f);
    EXPECT_EQ(playing->GetPitch(), 1.25f);
    EXPECT_EQ(playing->GetPan(), -0.5f);
    // A sound that still plays is not started again; one that ended is.
    std::dynamic_pointer_cast<CRecordingSoundInstance>(wind->GetPlayingSound())->End();
    m_location->StartAmbients();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound wind.wav"}));

    m_hierarchy->Leave();
    // The volumes are given back first, then the ambients stop in list order. Nothing set a volume
    // in this test, so both return to 1. Muted never started and has no stop line.
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"fade 1 1", "multiplier 1", "stop rain.snd", "stop wind.wav", "leave"}));
    // Stop answers whether it had a playing sound to stop, and leaving has already stopped this
    // one.
    EXPECT_FALSE(rain->Stop());

    m_location->StartAmbients();
    TakeJournal();
    // With true the ambients are also taken out of the hierarchy. GetAmbientSounds then answers
    // false, so Muted, which never played, is gone as well, and another start finds nothing to
    // play.
    m_location->StopAmbients(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"stop rain.snd", "stop wind.wav"}));
    EXPECT_TRUE(rain->IsDetached());
    listed.clear();
    EXPECT_FALSE(m_location->GetAmbientSounds(listed));
    m_location->StartAmbients();
    EXPECT_TRUE(TakeJournal().empty());
}

// The real sound manager over the audio device on the virtual output, with
// the location's ambient loop in the install.
TEST_F(LocationTest, TheRealManagerLoopsTheAmbientAndFadesToTheLocationsVolumeAndBack) {
    // Declared first and so destroyed last, after the window, the host and the install. As a
    // destructor it also runs when the test is skipped or an ASSERT returns early, releasing the
    // device before the output kind is switched back.
    struct SVirtualOutput {
        SVirtualOutput() { Shim::SetSoundOutputKind(Shim::SOUND_OUTPUT_VIRTUAL); }
        ~SVirtualOutput() {
            ReleaseAudioDevice();
            Shim::SetSoundOutputKind(Shim::SOUND_OUTPUT_SDL);
        }
    } output;
    OrvexTest::SoundTestWindow window;
    if (!window.Window())
        GTEST_SKIP() << "no offscreen window";
    OrvexTest::WindowHost host(window.Handle());
    OrvexTest::AudioInstall install;
    install.Loose("waves.wav", OrvexTest::WavSeconds(1.0));
    install.Loose("waves.snd", "<Sound Looped=\"1\" Ambient=\"1\">"
                               "<CSample><File FileName=\"waves.wav\" Looped=\"1\"/></CSample></Sound>");
    ASSERT_TRUE(install.Mount());
    // The host and the file system are on the root before the device is created with that root,
    // and the sound manager is made only once the device is there.
    m_root.Services().host = &host;
    m_root.Services().fileSystem = install.FileSystem();
    ASSERT_TRUE(CreateAudioDevice(install.FileSystem(), &m_root, kAudioDeviceSound));
    m_root.Services().audioDevice = GetAudioDeviceInstance();
    auto manager = std::make_shared<CSoundManager>();
    // Takes the place of the recording sound manager on the root, so this test looks at the
    // manager and the sound itself instead of the journal.
    m_root.Services().soundManager = manager;
    // Clears the root before the locals it refers to are destroyed: the host is a plain pointer to
    // a local, and TearDown still unloads the hierarchies on this root afterwards. It must
    // therefore stay declared after them.
    struct SRestore {
        CLorq& root;
        ~SRestore() {
            root.Services().soundManager.reset();
            root.Services().audioDevice.reset();
            root.Services().fileSystem.reset();
            root.Services().host = nullptr;
        }
    } restore{m_root};

    auto waves = AddAmbient("Waves", "waves.snd");
    m_location->m_ambientSoundsVolume = 0.4f;
    m_hierarchy->Enter();
    ASSERT_EQ(manager->ListPlaying(), 1u);
    std::shared_ptr<CSoundInstance> playing = manager->GetPlaying().front();
    EXPECT_EQ(playing->GetName(), "waves.snd");
    // The ambient and the manager hold the same instance, so the volumes checked below are those
    // of the location's own sound.
    EXPECT_EQ(waves->GetPlayingSound(), playing);
    auto sample = std::dynamic_pointer_cast<CSample>(playing->GetChild(0));
    ASSERT_TRUE(sample && sample->GetFiles().size() == 1u && sample->GetFiles()[0]->GetSound());
    const std::shared_ptr<ISoundLow> sound = sample->GetFiles()[0]->GetSound();
    // What reaches the low-level sound is the sound volume times the ambient volume, here 0.7 * 1.
    // Entering has only set the fade's target; the ambient volume moves in Update.
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.7f) << "the sound volume, the ambient one still 1";

    manager->Update(0.5f);
    EXPECT_TRUE(sound->IsPlaying()) << "started at the first update";
    // The two factors are equal by chance: the first is the sound volume, the second the ambient
    // volume halfway through its one-second fade from 1 to 0.4, 1 - 0.6 * 0.5 = 0.7.
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.7f * 0.7f);
    manager->Update(0.5f);
    manager->Update(0.5f);
    // The second update completes the fade and the third goes beyond it, yet the volume stays at
    // 0.4, which makes the sound 0.7 * 0.4 = 0.28.
    EXPECT_NEAR(manager->GetAmbientVolume(), 0.4f, 1e-6f);
    EXPECT_NEAR(sound->GetVolume(), 0.7f * 0.4f, 1e-6f);
    for (int i = 0; i < 4; ++i)
        manager->Update(0.5f);
    // Seven updates have now covered 3.5 seconds, against a sample of one second.
    EXPECT_TRUE(sound->IsPlaying()) << "the loop goes on";
    EXPECT_EQ(manager->ListPlaying(), 1u);

    m_hierarchy->Leave();
    // Only the target changes at once. The volume itself needs the two updates below, 0.5 and 0.6,
    // which pass the one second of the fade and end exactly on 1.
    EXPECT_FLOAT_EQ(manager->GetAmbientVolumeTarget(), 1.0f) << "back to the volume taken at entry";
    manager->Update(0.5f);
    EXPECT_EQ(manager->ListPlaying(), 0u) << "the ambient stopped with the location";
    EXPECT_TRUE(waves->GetPlayingSound() == nullptr);
    manager->Update(0.6f);
    EXPECT_FLOAT_EQ(manager->GetAmbientVolume(), 1.0f);
}

TEST_F(LocationTest, AmbientSoundsNeedAManagerAndStayQuietDuringAFastForward) {
    auto rain = AddAmbient("Rain", "rain.snd");
    auto missing = AddAmbient("Missing", "missing.snd");
    m_sound->SetMissing("missing.snd");
    // A sound the manager cannot find makes Start answer false and, as the empty journal below
    // shows, leaves no line.
    EXPECT_FALSE(missing->Start());
    m_project->RequestFastForward(nullptr, false);
    // During a fast forward Start answers true without asking the manager for a sound, so true
    // does not mean that something is playing.
    EXPECT_TRUE(rain->Start());
    EXPECT_TRUE(TakeJournal().empty());
    m_root.Services().soundManager.reset();
    // The fast forward is still requested, yet the answer is now false: a missing manager decides
    // before the fast forward does.
    EXPECT_FALSE(rain->Start());
}

TEST_F(LocationTest, ASwappedPlaylistOfALocationThatIsNotCurrentOnlyPlaysAtTheNextEnter) {
    m_location->m_playlist = m_calm;
    // The call asks for playing now, but the location has not been entered, so the playlist is
    // only stored and the music manager hears nothing.
    m_location->SwapPlaylist(m_storm, true, true);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(m_location->GetPlaylist(), m_storm);
    m_hierarchy->Enter();
    // The numbers are those of an ordinary entry, the same as in "playlist Calm 0 0" of the
    // running project; the arguments given to the swap are not carried over.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"playlist Storm 0 0", "play"}));
}

TEST_F(LocationTest, WithoutManagersEnteringAndLeavingStillWork) {
    m_root.Services().soundManager.reset();
    m_root.Services().musicManager.reset();
    // A playlist, a volume and an ambient give entering and leaving a reason to reach for each
    // manager, so each of those paths meets the empty service.
    m_location->m_playlist = m_calm;
    m_location->m_ambientSoundsVolume = 0.5f;
    AddAmbient("Rain", "rain.snd");
    m_hierarchy->Enter();
    m_hierarchy->Leave();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(LocationTest, OnlyAPlainLocationTakesNoInputByDefault) {
    auto own = Make<TOwnLocation>("TOwnLocation", "Own");
    // The rule goes by the exact class: applying the defaults turns input off for a CLocation,
    // while an object of a derived class keeps accepting it.
    m_location->ApplyNewObjectDefaults();
    own->ApplyNewObjectDefaults();
    EXPECT_FALSE(m_location->AcceptsInput());
    EXPECT_TRUE(own->AcceptsInput());
}

TEST_F(LocationTest, LevelActionsFireOncePerGameAlsoAcrossASaveAndReload) {
    auto actions = Make<CLevelActions>("CLevelActions", "Level");
    auto again = Make<CLevelActions>("CLevelActions", "Always");
    // "Level" keeps the default, firing once, and "Always" has it switched off. After two entries
    // the counts are therefore 1 and 2.
    again->m_onEnterOnlyOnce = false;
    auto recorder = Make<TLevelRecorder>("TLevelRecorder", "Recorder");
    ASSERT_TRUE(actions->ConnectTrigger(CLevelActions::kOnLevelEnter, recorder, "Note"));
    auto always = Make<TLevelRecorder>("TLevelRecorder", "AlwaysRecorder");
    ASSERT_TRUE(again->ConnectTrigger(CLevelActions::kOnLevelEnter, always, "Note"));
    for (int i = 0; i < 2; ++i) {
        m_hierarchy->Enter();
        m_hierarchy->Leave();
    }
    EXPECT_EQ(recorder->notes, 1);
    EXPECT_EQ(always->notes, 2);
    EXPECT_TRUE(actions->m_onEnterAlreadyInvoked);

    // The saved game keeps the mark.
    auto stream = std::make_shared<CMemoryStreamWriter>();
    m_hierarchy->SaveDocument(stream);
    const std::string saved(stream->GetData().begin(), stream->GetData().end());
    // The text in saved is all that goes on from here. TearDown unloads this hierarchy a second
    // time, so Unload has to bear being called again.
    m_hierarchy->Unload();
    auto reloaded = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
    reloaded->LoadDocumentNode(ParseXML(saved.data(), saved.size()), true);
    auto level = std::dynamic_pointer_cast<CLevelActions>(reloaded->GetRoot()->FindChild("Level"));
    ASSERT_TRUE(level);
    // Read before the reloaded hierarchy is entered, so the mark can only have come from the
    // document.
    EXPECT_TRUE(level->m_onEnterAlreadyInvoked);
    auto reloadedRecorder = std::dynamic_pointer_cast<TLevelRecorder>(reloaded->GetRoot()->FindChild("Recorder"));
    ASSERT_TRUE(reloadedRecorder);
    reloaded->Enter();
    // The mark holds the trigger back on this first entry after loading, so the new recorder's
    // count does not move.
    EXPECT_EQ(reloadedRecorder->notes, 0);
    reloaded->Leave();
    // This hierarchy is a local that TearDown does not know, so it is unloaded here.
    reloaded->Unload();
}

// --- mechanics sounds --------------------------------------------------------------------

class MechanicsSoundsTest : public LocationTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it clears the current list and makes the project that this
        // list is attached to.
        LocationTest::SetUp();
        m_list = MakeIn<CProject_MechanicsSounds>(m_projectHierarchy, "CProject_MechanicsSounds", "Sounds", m_project);
    }
    std::shared_ptr<CMechanicsSound> AddSound(const std::string& name, const std::string& file) {
        // A new entry is appended to the group, so the last child is the one wanted. This holds
        // only for a name not yet in the list: for a known name nothing is added and the last
        // child may be another sound.
        m_list->EnsureSound(name);
        std::shared_ptr<IHierarchyObject> group = m_list->FindChild(CProject_MechanicsSounds::kListName);
        auto sound = std::dynamic_pointer_cast<CMechanicsSound>(group->GetChild(group->GetChildCount() - 1));
        EXPECT_TRUE(sound);
        sound->m_soundFile = file;
        return sound;
    }
    std::shared_ptr<CProject_MechanicsSounds> m_list;
};

TEST_F(MechanicsSoundsTest, TheFirstAttachedListIsCurrentAndFindsSoundsByExactName) {
    // Nobody called SetCurrent with this list; attaching it to the project was enough.
    EXPECT_EQ(CProject_MechanicsSounds::GetCurrent(), m_list);
    // A later list does not replace a live one.
    auto later = MakeIn<CProject_MechanicsSounds>(m_projectHierarchy, "CProject_MechanicsSounds", "Later", m_project);
    EXPECT_EQ(CProject_MechanicsSounds::GetCurrent(), m_list);

    AddSound("Button_Click", "click.wav");
    // A second entry of the same name, made outside EnsureSound.
    std::shared_ptr<IHierarchyObject> group = m_list->FindChild(CProject_MechanicsSounds::kListName);
    // EnsureSound would not add a name twice, so the twin is created directly in the group. The
    // journal below has "click.wav" and not "twin.wav": the earlier entry wins.
    auto twin = MakeIn<CMechanicsSound>(m_projectHierarchy, "CMechanicsSound", "Button_Click", group);
    twin->m_soundFile = "twin.wav";
    // A loose entry named by the list's prefix counts as well.
    auto loose = MakeIn<CMechanicsSound>(m_projectHierarchy, "CMechanicsSound",
                                         std::string(CProject_MechanicsSounds::kListName) + "_x", m_list);
    loose->m_soundFile = "loose.wav";

    auto button = Make<CLevelActions>("CLevelActions", "Button");
    EXPECT_TRUE(button->PlayMechanicsSound("Button_Click"));
    // Differs from the entry only in case, and is not found.
    EXPECT_FALSE(button->PlayMechanicsSound("button_click"));
    EXPECT_FALSE(button->PlayMechanicsSound("Unknown"));
    EXPECT_TRUE(button->PlayMechanicsSound(std::string(CProject_MechanicsSounds::kListName) + "_x"));
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound click.wav", "sound loose.wav"}));
}

TEST_F(MechanicsSoundsTest, LaterPlaysStartFromTheKeptSoundAndAFastForwardPlaysNothing) {
    auto click = AddSound("Button_Click", "click.wav");
    auto broken = AddSound("Broken", "broken.wav");
    m_sound->SetMissing("broken.wav");
    auto button = Make<CLevelActions>("CLevelActions", "Button");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(button->PlayMechanicsSound("Button_Click"));
    // The first play asks the manager for a new sound; the next two start the sound kept by the
    // entry, which the journal writes as "again".
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound click.wav", "again click.wav", "again click.wav"}));
    // Found counts, whatever the sound did.
    EXPECT_TRUE(button->PlayMechanicsSound("Broken"));
    // Played directly, the entry reports the failure that PlayMechanicsSound does not pass on.
    EXPECT_FALSE(broken->Play());

    m_project->RequestFastForward(nullptr, false);
    EXPECT_TRUE(button->PlayMechanicsSound("Button_Click"));
    // The fast forward is looked at before the name: this unknown sound answers true here, but
    // false in the test above.
    EXPECT_TRUE(button->PlayMechanicsSound("Unknown"));
    EXPECT_TRUE(TakeJournal().empty());

    m_root.Services().soundManager.reset();
    EXPECT_FALSE(click->Play());
}

TEST_F(MechanicsSoundsTest, DeclaringASoundCreatesTheGroupAndTheEntryOnce) {
    auto button = Make<CLevelActions>("CLevelActions", "Button");
    // No group exists yet; the first declaration creates it. Three declarations with one repeated
    // name leave two entries, in the order of declaration.
    button->RegisterMechanicsSound("Close_up");
    button->RegisterMechanicsSound("Close_up");
    button->RegisterMechanicsSound("Item_Wrong_Use");
    std::shared_ptr<IHierarchyObject> group = m_list->FindChild(CProject_MechanicsSounds::kListName);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetClassName(), "CGroup");
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(group->GetChild(0)->GetName(), "Close_up");
    EXPECT_EQ(group->GetChild(0)->GetClassName(), "CMechanicsSound");
    EXPECT_EQ(group->GetChild(1)->GetName(), "Item_Wrong_Use");
    // Without a current list nothing happens.
    CProject_MechanicsSounds::SetCurrent(nullptr);
    EXPECT_FALSE(button->PlayMechanicsSound("Close_up"));
    button->RegisterMechanicsSound("Other");
    EXPECT_EQ(group->GetChildCount(), 2);
}

// --- inside a running project ------------------------------------------------------------

// A project of two locations, "Here" entered first and "There"; the map of
// "Here" holds a location with the playlist "Calm" and, in a frame, three
// notifiers: for "Here", for "There" and for no entry.
class RunningLocationTest : public ProjectTestSupport::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // On the root before the project starts, so that the journal also holds what the first
        // entry asks for.
        m_root.Services().soundManager = m_sound;
        m_root.Services().musicManager = m_music;
        // The project and its maps are built as objects, written as documents and then loaded
        // again, so the tests run on what the project itself loads.
        std::shared_ptr<CHierarchy> tree = Make();
        std::shared_ptr<IHierarchyObject> game = tree->CreateNamedObject("game", "CProject", nullptr);
        auto here = tree->CreateNamedObject("Here", "CProject_Location", game);
        here->FindProperty("Filename", "")->SetString("here.lorqmap");
        auto there = tree->CreateNamedObject("There", "CProject_Location", game);
        there->FindProperty("Filename", "")->SetString("there.lorqmap");
        auto calm = tree->CreateNamedObject("Calm", "CProject_MusicPlaylist", game);
        auto storm = tree->CreateNamedObject("Storm", "CProject_MusicPlaylist", game);
        // The tree is unloaded below, so only the id is kept. It survives saving and loading, and
        // the swap test uses it to find the loaded playlist.
        m_stormId = storm->GetId();
        // References between documents are written as the text of an id. This one names the entry
        // that EnterFirstHierarchy goes to.
        game->FindProperty("StartUp Hierarchy", "")->SetString(GuidToString(here->GetId()));

        std::shared_ptr<CHierarchy> map = Make();
        auto root = map->CreateNamedObject("Here", "CHierarchyRoot", nullptr);
        auto location = map->CreateNamedObject("Location", "CLocation", root);
        location->FindProperty("Location Playlist", "")->SetString(GuidToString(calm->GetId()));
        auto frame = map->CreateNamedObject("Frame", "CPanel", location);
        // Plain pointers, valid because here and there are held until SetUp ends. The null entry
        // leaves the "Hierarchy" of "Lost" unset.
        const std::pair<const char*, const IHierarchyObject*> notifiers[] = {
            {"Mine", here.get()}, {"Theirs", there.get()}, {"Lost", nullptr}};
        for (const auto& [name, entry] : notifiers) {
            auto notifier = map->CreateNamedObject(name, "CCurrentLocationNotifier", frame);
            if (entry)
                notifier->FindProperty("Hierarchy", "")->SetString(GuidToString(entry->GetId()));
        }
        WriteFile("here.lorqmap", DocumentOf(*map));
        map->Unload();
        std::shared_ptr<CHierarchy> other = Make();
        other->CreateNamedObject("There", "CHierarchyRoot", nullptr);
        WriteFile("there.lorqmap", DocumentOf(*other));
        other->Unload();
        WriteFile("run.lorqproject", DocumentOf(*tree));
        tree->Unload();
        // Comes after the last file is written and before the project is loaded from those files.
        Remount();
        m_project = std::dynamic_pointer_cast<CProject>(m_root.LoadProject("run.lorqproject", 0, false));
        ASSERT_TRUE(m_project);
        m_project->Start();
        m_current = std::dynamic_pointer_cast<CHierarchy>(m_project->EnterFirstHierarchy());
        ASSERT_TRUE(m_current);
    }
    void TearDown() override {
        // TearDown also runs after an ASSERT has ended SetUp early, when there may be no project.
        // The shutdown comes before the managers are taken off the root.
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        m_current.reset();
        m_root.Services().soundManager.reset();
        m_root.Services().musicManager.reset();
        ProjectFixture::TearDown();
    }
    template <class T>
    std::shared_ptr<T> Find(const std::string& path) {
        std::shared_ptr<IHierarchyObject> at = m_current->GetRoot();
        size_t start = 0;
        // Walks down from the root one name at a time: "Location.Frame.Mine" has dots at 8 and 14,
        // so the parts start at 0, 9 and 15. A name that is not found ends the walk with null, and
        // an object that is not a T gives null too.
        while (at && start <= path.size()) {
            const size_t dot = path.find('.', start);
            at = at->FindChild(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
        return std::dynamic_pointer_cast<T>(at);
    }

    std::shared_ptr<AudioJournal> m_journal = std::make_shared<AudioJournal>();
    std::shared_ptr<CRecordingSoundManager> m_sound = std::make_shared<CRecordingSoundManager>(m_journal);
    std::shared_ptr<CRecordingMusicManager> m_music = std::make_shared<CRecordingMusicManager>(m_journal);
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CHierarchy> m_current;
    LORQ_GUID m_stormId;
};

TEST_F(RunningLocationTest, EnteringTheFirstLocationPlaysItsPlaylistAndASwapPlaysAtOnce) {
    // The entry took place in SetUp, which leaves the journal as it is.
    EXPECT_EQ(*m_journal, (std::vector<std::string>{"playlist Calm 0 0", "play"}));
    m_journal->clear();
    auto location = Find<CLocation>("Location");
    ASSERT_TRUE(location);
    auto storm = std::dynamic_pointer_cast<CProject_MusicPlaylist>(FindObjectById(m_stormId));
    ASSERT_TRUE(storm);
    // Asked not to play now, the swap only stores the playlist.
    location->SwapPlaylist(storm, false, true);
    EXPECT_TRUE(m_journal->empty());
    // Storm is already the stored playlist, yet asking for it again with playing on still starts
    // it: the swap does not stop at an unchanged playlist.
    location->SwapPlaylist(storm, true, false);
    EXPECT_EQ(*m_journal, (std::vector<std::string>{"playlist Storm 0 1", "play"}));
    EXPECT_EQ(location->GetPlaylist(), storm);
}

TEST_F(RunningLocationTest, ANotifierShowsItselfOnlyInItsEntrysHierarchyEachTimeItsParentIsShown) {
    auto frame = Find<CWidget>("Location.Frame");
    auto mine = Find<CCurrentLocationNotifier>("Location.Frame.Mine");
    auto theirs = Find<CCurrentLocationNotifier>("Location.Frame.Theirs");
    auto lost = Find<CCurrentLocationNotifier>("Location.Frame.Lost");
    ASSERT_TRUE(frame && mine && theirs && lost);
    // Hidden beforehand, so that a notifier which showed itself without an entry would be noticed.
    lost->SetVisible(false);
    m_current->Update(0.01f);
    EXPECT_TRUE(mine->IsVisibleFlagSet());
    EXPECT_FALSE(theirs->IsVisibleFlagSet());
    // A missing entry leaves the visibility as it is.
    EXPECT_FALSE(lost->IsVisibleFlagSet());

    // While the parent stays shown nothing is checked again.
    mine->SetVisible(false);
    theirs->SetVisible(true);
    m_current->Update(0.01f);
    EXPECT_FALSE(mine->IsVisibleFlagSet());
    EXPECT_TRUE(theirs->IsVisibleFlagSet());
    // Hidden and shown again, the parent makes them check once more.
    frame->SetVisible(false);
    // This update runs while the frame is hidden, so the notifiers meet the parent in that state
    // before it is shown again.
    m_current->Update(0.01f);
    frame->SetVisible(true);
    m_current->Update(0.01f);
    EXPECT_TRUE(mine->IsVisibleFlagSet());
    EXPECT_FALSE(theirs->IsVisibleFlagSet());
}

} // namespace
} // namespace LocationTestFile
} // namespace Orvex
