// Sound and music actions over recording sound and music managers on the
// real engine root, with the real project, hierarchies, locations and
// ambient sounds: what each action asks of the managers, in order.
#include "GameTestSupport.h"

#include "audio/RecordingAudio.h"
#include "audio/SoundManager.h"
#include "audio/SoundScript.h"
#include "core/rtti/Property.h"
#include "game/logic/actions/SoundActions.h"
#include "game/objects/AmbientSound.h"
#include "game/objects/Location.h"
#include "game/project/ProjectMusic.h"

#include <memory>
#include <string>
#include <vector>

namespace LogicTest {

// Busy until its motions are finished; finishing them fires its "Finish"
// action list (as a scenario's end runs its lists while a hierarchy skips).
class TSoundFinisher : public CHierarchyObject {
    ORVEX_CLASS(TSoundFinisher, CHierarchyObject)
public:
    // Reports the same one second for as long as the object is busy, so the hierarchy finds a
    // motion to finish however often it asks.
    bool IsAnimating(float& remaining) override {
        remaining = 1.0f;
        return busy;
    }
    void FinishAnimations() override {
        // Cleared before the list is fired, so an action in the list already finds this object at
        // rest.
        busy = false;
        FireEventActions("Finish");
    }
    bool busy = true;
};
// Declares the "Finish" event under which FinishAnimations() looks up its actions.
ORVEX_REGISTER_CLASS(TSoundFinisher, 0) { b.Event("Events", "Finish"); }

namespace {

// Puts recording sound and music managers into the services of the engine root, so that tests can
// read what the actions asked of them. Both managers write to one journal, which keeps the order
// between sound and music calls, and TakeJournal() hands out the lines since it was last called.
// The sound manager also keeps its instances in the order they were started, for Instance() to
// pick from. Tests take a manager away by resetting its service, to see the actions answer false.
class SoundActionsTest : public GameFixture {
public:
    void SetUp() override {
        GameFixture::SetUp();
        m_root.Services().soundManager = m_sound;
        m_root.Services().musicManager = m_music;
    }
    void TearDown() override {
        // Taken out before the base tear-down, so whatever is still unwound there finds no manager
        // in the services. A test may have reset a service already; a second reset does nothing.
        m_root.Services().soundManager.reset();
        m_root.Services().musicManager.reset();
        GameFixture::TearDown();
    }
    std::shared_ptr<CPlaySoundAction> MakePlay(const std::string& name, const std::string& sound,
                                               const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto action = Make<CPlaySoundAction>("CPlaySoundAction", name, parent);
        action->m_sound = sound;
        return action;
    }
    std::shared_ptr<CRecordingSoundInstance> Instance(size_t index) const {
        // Counts from 0 in the order of starting. An index past the end gives null, so a test
        // fails on an assertion instead of reading outside the vector.
        return index < m_sound->GetInstances().size() ? m_sound->GetInstances()[index] : nullptr;
    }
    std::vector<std::string> TakeJournal() {
        // Copied before the clearing, so each comparison covers only what happened since the last
        // call. Some tests ignore the result and call this just to drop lines.
        std::vector<std::string> lines = *m_journal;
        m_journal->clear();
        return lines;
    }

    // Has to stay above the two managers: members are initialised in the order of their
    // declaration, and both managers are built from this pointer.
    std::shared_ptr<AudioJournal> m_journal = std::make_shared<AudioJournal>();
    std::shared_ptr<CRecordingSoundManager> m_sound = std::make_shared<CRecordingSoundManager>(m_journal);
    std::shared_ptr<CRecordingMusicManager> m_music = std::make_shared<CRecordingMusicManager>(m_journal);
};

using Lines = std::vector<std::string>;

TEST_F(SoundActionsTest, PlayingStartsTheSoundWithItsSettingsAndStaysSilentWhileTheSceneIsSkipped) {
    auto play = MakePlay("Bell", "bell.snd");
    // Three different values, so two settings passed in the wrong places would show up in the
    // checks below.
    play->m_volume = 0.5f;
    play->m_pitch = 1.5f;
    play->m_pan = -0.25f;
    EXPECT_TRUE(play->Fire());
    EXPECT_EQ(TakeJournal(), (Lines{"sound bell.snd"}));
    ASSERT_TRUE(Instance(0));
    EXPECT_EQ(play->GetLastSound(), Instance(0));
    EXPECT_FLOAT_EQ(Instance(0)->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Instance(0)->GetPitch(), 1.5f);
    EXPECT_FLOAT_EQ(Instance(0)->GetPan(), -0.25f);

    // A sound that cannot be had starts nothing, and still answers true.
    auto missing = MakePlay("Missing", "missing.snd");
    m_sound->SetMissing("missing.snd");
    EXPECT_TRUE(missing->Fire());
    // Null because this action never had an instance. An action that played before keeps its old
    // one when a later fire starts nothing, as the fast-forward case below shows.
    EXPECT_EQ(missing->GetLastSound(), nullptr);

    // While the project plays forward: silence, and true.
    AttachProject();
    ASSERT_TRUE(m_project->RequestFastForward(play, false));
    EXPECT_TRUE(play->Fire());
    // The journal was last taken before the missing sound was fired, so this also shows that the
    // failed start left no line.
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(play->GetLastSound(), Instance(0)) << "the earlier instance is still the one remembered";
    // Taking the project off ends the fast-forward for this hierarchy. Otherwise the next case
    // would be silent for the wrong reason.
    m_hierarchy->SetProject(nullptr);

    // While the hierarchy finishes its motions: the same.
    auto finisher = Make<TSoundFinisher>("TSoundFinisher", "Scenario");
    // The "Finish" at the start of the name puts the action into the finisher's event list, so it
    // is fired from within FinishAnimations().
    auto skipped = Make<CPlaySoundAction>("CPlaySoundAction", "Finish_Bell", finisher);
    skipped->m_sound = "bell.snd";
    // The pass finds the finisher busy and calls its FinishAnimations(), which fires the action
    // above while the hierarchy is still finishing its motions.
    m_hierarchy->FinishAllMotions(0);
    EXPECT_FALSE(finisher->busy);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(skipped->GetLastSound(), nullptr);
    EXPECT_TRUE(skipped->Fire()) << "outside the pass it plays";
    EXPECT_EQ(TakeJournal(), (Lines{"sound bell.snd"}));

    m_root.Services().soundManager.reset();
    // A missing manager is the one case here that answers false; a missing sound and a skipped
    // scene both answer true.
    EXPECT_FALSE(play->Fire()) << "no sound manager";
}

TEST_F(SoundActionsTest, PlayingTwiceKeepsBothAndLeavingOrDetachingEndsOnlyTheLastSoftly) {
    auto play = MakePlay("Bell", "bell.snd");
    // Entered first, so that the Leave() further down really leaves something.
    m_hierarchy->Enter();
    ASSERT_TRUE(play->Fire());
    // The second start takes the place of the first as the remembered instance but does not stop
    // it.
    ASSERT_TRUE(play->Fire());
    ASSERT_TRUE(Instance(0) && Instance(1));
    EXPECT_TRUE(Instance(0)->IsPlaying());
    EXPECT_TRUE(Instance(1)->IsPlaying());
    TakeJournal();
    m_hierarchy->Leave();
    // "end" is the soft way out, "stop" the cut at once. There is a single line although two
    // instances were playing, because the action only knows its last one.
    EXPECT_EQ(TakeJournal(), (Lines{"end bell.snd"}));
    EXPECT_TRUE(Instance(0)->IsPlaying());
    EXPECT_FALSE(Instance(1)->IsPlaying());
    // Forgotten after the leave, so a later detach has nothing to end a second time.
    EXPECT_EQ(play->GetLastSound(), nullptr);

    // Deleting the action (it detaches) ends its sound the same way.
    ASSERT_TRUE(play->Fire());
    TakeJournal();
    m_hierarchy->DeleteObjectById(play->GetId());
    EXPECT_EQ(TakeJournal(), (Lines{"end bell.snd"}));
    // The third start of this test, hence index 2. The first instance was still playing, and the
    // single "end" line above shows that the deletion did not reach it either.
    EXPECT_FALSE(Instance(2)->IsPlaying());
}

TEST_F(SoundActionsTest, VolumePitchAndPanSetThroughThePropertiesAreKeptInTheirRanges) {
    struct SCase {
        const char* property;
        float written;
        float kept;
    };
    // Each property gets one value outside either limit and one inside. The ranges are 0 to 1 for
    // volume, 0.5 to 2 for pitch and -1 to 1 for pan: a pitch of 0.1 becomes 0.5, while 1.25
    // stays.
    const SCase cases[] = {
        {"Volume", 1.5f, 1.0f}, {"Volume", -0.5f, 0.0f}, {"Volume", 0.25f, 0.25f},
        {"Pitch", 0.1f, 0.5f},  {"Pitch", 3.0f, 2.0f},   {"Pitch", 1.25f, 1.25f},
        {"Pan", -3.0f, -1.0f},  {"Pan", 2.0f, 1.0f},     {"Pan", 0.5f, 0.5f},
    };
    for (const char* className : {"CPlaySoundAction", "CPlayUniqueSoundAction"}) {
        auto play = Make<CPlaySoundAction>(className, className);
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(className) + " " + c.property);
            std::shared_ptr<IProperty> property = play->FindProperty(c.property, std::string());
            ASSERT_TRUE(property);
            // Writing a value outside the range still answers true: it is pulled to the nearest
            // limit, not refused.
            ASSERT_TRUE(property->SetFloat(c.written));
            EXPECT_FLOAT_EQ(property->GetFloatValue(), c.kept);
        }
    }
}

TEST_F(SoundActionsTest, AUniqueSoundCutsTheLastOneOfItsGroupAtOnceWhicheverHierarchyStartedIt) {
    auto other = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
    ASSERT_TRUE(other);
    auto first = Make<CPlayUniqueSoundAction>("CPlayUniqueSoundAction", "First");
    first->m_sound = "gull.snd";
    auto second = std::dynamic_pointer_cast<CPlayUniqueSoundAction>(
        other->CreateNamedObject("Second", "CPlayUniqueSoundAction", other->GetRoot()));
    ASSERT_TRUE(second);
    second->m_sound = "wave.snd";
    // Groups default to 0, so "First" and "Second" share one without any setting, although they
    // live in different hierarchies.
    EXPECT_EQ(second->m_groupId, 0);
    auto elsewhere = Make<CPlayUniqueSoundAction>("CPlayUniqueSoundAction", "Elsewhere");
    elsewhere->m_sound = "horn.snd";
    elsewhere->m_groupId = 7;
    auto plain = MakePlay("Plain", "bell.snd");

    ASSERT_TRUE(first->Fire());
    ASSERT_TRUE(elsewhere->Fire());
    ASSERT_TRUE(plain->Fire());
    TakeJournal();
    ASSERT_TRUE(second->Fire());
    // The old sound goes before the new one starts, and it goes with "stop", not with the soft
    // "end" that leaving a hierarchy uses.
    EXPECT_EQ(TakeJournal(), (Lines{"stop gull.snd", "sound wave.snd"}));
    EXPECT_TRUE(elsewhere->GetLastSound()->IsPlaying()) << "another group";
    EXPECT_TRUE(plain->GetLastSound()->IsPlaying()) << "plain sounds are no group's";
    // The same action again cuts its own previous instance.
    ASSERT_TRUE(second->Fire());
    // The group now remembers "wave.snd", so the action cuts its own sound, where a plain play
    // action would let both run.
    EXPECT_EQ(TakeJournal(), (Lines{"stop wave.snd", "sound wave.snd"}));

    // Silent while skipping, the group's instance is still cut.
    AttachProject();
    ASSERT_TRUE(m_project->RequestFastForward(first, false));
    ASSERT_TRUE(first->Fire());
    // The cut is there and no "sound gull.snd" follows it. The instance cut was started from the
    // other hierarchy, which is not skipping.
    EXPECT_EQ(TakeJournal(), (Lines{"stop wave.snd"}));
    m_hierarchy->SetProject(nullptr);
    // This hierarchy was made by the test itself, so the test also unloads it.
    other->Unload();
}

TEST_F(SoundActionsTest, StoppingASoundMatchesItsNameExactlyAndFadesOnlyWhenAsked) {
    auto rain = MakePlay("Rain", "Rain.snd");
    ASSERT_TRUE(rain->Fire());
    ASSERT_TRUE(rain->Fire());
    auto stop = Make<CStopSoundAction>("CStopSoundAction", "Stop");
    // Differs from the playing sound only in the case of its first letter, which is enough for no
    // match.
    stop->m_sound = "rain.snd";
    TakeJournal();
    EXPECT_TRUE(stop->Fire()) << "no match answers true";
    // The number at the end is the fade flag, 0 as long as "m_useFade" is untouched. The request
    // reaches the manager even though it matches nothing.
    EXPECT_EQ(TakeJournal(), (Lines{"stopsound rain.snd 0"}));
    EXPECT_TRUE(Instance(0)->IsPlaying());

    stop->m_sound = "Rain.snd";
    stop->m_useFade = true;
    EXPECT_TRUE(stop->Fire());
    // One request ends every instance of that name, here both. With the fade they get the soft
    // "end"; without it, as below, they get "stop".
    EXPECT_EQ(TakeJournal(), (Lines{"stopsound Rain.snd 1", "end Rain.snd", "end Rain.snd"}));
    ASSERT_TRUE(rain->Fire());
    stop->m_useFade = false;
    TakeJournal();
    EXPECT_TRUE(stop->Fire());
    // Only the newly started instance is stopped: the two that were faded out earlier get no
    // further line.
    EXPECT_EQ(TakeJournal(), (Lines{"stopsound Rain.snd 0", "stop Rain.snd"}));

    m_root.Services().soundManager.reset();
    EXPECT_FALSE(stop->Fire());
}

// The stop and ambient-volume actions over the real manager: a script given
// as text plays under the name "CustomGivenSound".
TEST_F(SoundActionsTest, TheStopAndAmbientActionsReachTheRealManager) {
    auto manager = std::make_shared<CSoundManager>();
    m_root.Services().soundManager = manager;
    const std::string loop = "<S Looped=\"1\" Ambient=\"1\"><CSoundContainer/></S>";
    // Held weakly, so the test does not keep the instances alive itself, and their expiry shows
    // that the manager has let go of them.
    std::weak_ptr<ISoundInstance> faded = manager->PlayText(loop);
    std::weak_ptr<ISoundInstance> cut = manager->PlayText(loop);
    ASSERT_FALSE(faded.expired());
    ASSERT_EQ(manager->GetPlaying().size(), 2u);

    auto stop = Make<CStopSoundAction>("CStopSoundAction", "Stop");
    // Both sounds were given as text and so share this name; the one stop takes them both.
    stop->m_sound = "CustomGivenSound";
    stop->m_useFade = false;
    EXPECT_TRUE(stop->Fire());
    EXPECT_TRUE(manager->GetPlaying().empty());
    EXPECT_TRUE(faded.expired() && cut.expired()) << "dropped at once";

    auto ambient = Make<CSetAmbientVolumeAction>("CSetAmbientVolumeAction", "Quiet");
    ambient->m_volume = 0.25f;
    ambient->m_fadeTime = 1.0f;
    EXPECT_TRUE(ambient->Fire());
    EXPECT_FLOAT_EQ(manager->GetAmbientVolumeTarget(), 0.25f);
    // Firing only sets the target. The volume itself moves in Update().
    EXPECT_FLOAT_EQ(manager->GetAmbientVolume(), 1.0f) << "fades in the updates";
    manager->Update(0.5f);
    // The way from 1 to 0.25 is 0.75 in one second, so half a second takes off 0.375 and leaves
    // 0.625.
    EXPECT_FLOAT_EQ(manager->GetAmbientVolume(), 0.625f);
    manager->Update(0.5f);
    // This brings the total to 1.5 seconds, longer than the fade, to show that the volume holds at
    // its target and does not run past it.
    manager->Update(0.5f);
    EXPECT_FLOAT_EQ(manager->GetAmbientVolume(), 0.25f);
}

TEST_F(SoundActionsTest, TheAmbientVolumeIsClampedAndSetAtOnceWithoutAFadeTime) {
    auto ambient = Make<CSetAmbientVolumeAction>("CSetAmbientVolumeAction", "Quiet");
    EXPECT_FLOAT_EQ(ambient->m_volume, 1.0f);
    EXPECT_FLOAT_EQ(ambient->m_fadeTime, 0.0f);
    // Written straight into the member, past the property, so the limit has to be applied when the
    // action is fired: -1 arrives as 0.
    ambient->m_volume = -1.0f;
    EXPECT_TRUE(ambient->Fire());
    EXPECT_EQ(TakeJournal(), (Lines{"fade 0 0"}));
    EXPECT_FLOAT_EQ(m_sound->GetAmbientVolumeTarget(), 0.0f);
    ambient->m_volume = 0.5f;
    ambient->m_fadeTime = 2.0f;
    EXPECT_TRUE(ambient->Fire());
    // The volume comes first, then the fade time in seconds.
    EXPECT_EQ(TakeJournal(), (Lines{"fade 0.5 2"}));
    m_root.Services().soundManager.reset();
    EXPECT_FALSE(ambient->Fire());
}

TEST_F(SoundActionsTest, MusicActionsCallTheMusicManagerAndAnswerFalseWithoutIt) {
    auto calm = Make<CProject_MusicPlaylist>("CProject_MusicPlaylist", "Calm");
    auto force = Make<CForcePlaylistAction>("CForcePlaylistAction", "Force");
    EXPECT_FALSE(force->Fire()) << "no playlist";
    // The reference takes any hierarchy object; the class is looked at only on firing, and the
    // manager is not asked when it is wrong.
    force->m_playlist = Make<CHierarchyObject>("CHierarchyObject", "NotAPlaylist");
    EXPECT_FALSE(force->Fire()) << "another class";
    EXPECT_TRUE(TakeJournal().empty());
    force->m_playlist = calm;
    force->m_stopOnLocationLeave = true;
    EXPECT_TRUE(force->Fire());
    EXPECT_EQ(m_music->GetForcedPlaylist(), calm);

    auto stop = Make<CStopSongAction>("CStopSongAction", "Stop");
    EXPECT_TRUE(stop->Fire());
    auto silence = Make<CStopSongForTimeAction>("CStopSongForTimeAction", "Silence");
    EXPECT_FLOAT_EQ(silence->m_silenceTime, 1.0f);
    EXPECT_TRUE(silence->Fire());
    auto multiplier = Make<CSetMusicVolumeMultiplerAction>("CSetMusicVolumeMultiplerAction", "Louder");
    // Above the limit: the journal below shows that it arrives as 1.
    multiplier->m_volume = 1.5f;
    EXPECT_TRUE(multiplier->Fire());
    // Four actions leave five lines, as a "play" follows the forced playlist before the stop. The
    // 1 after "Calm" is "m_stopOnLocationLeave".
    EXPECT_EQ(TakeJournal(), (Lines{"force Calm 1", "play", "stopmusic", "silence 1", "multiplier 1"}));

    m_root.Services().musicManager.reset();
    // The forced playlist is still valid here, so for every action the false answer is due to the
    // missing manager.
    for (const std::shared_ptr<CActionLogic>& action :
         std::vector<std::shared_ptr<CActionLogic>>{force, stop, silence, multiplier})
        EXPECT_FALSE(action->Fire()) << action->GetName();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(SoundActionsTest, LocationActionsReachARealLocationAndADestroyingStopLeavesNothingToStart) {
    auto location = Make<CLocation>("CLocation", "Location");
    // The location finds its ambient sounds through a child of this name, so the list must carry
    // it.
    auto list = Make<CHierarchyObject>("CGroup", CLocation::kAmbientSoundsList, location);
    auto rain = Make<CAmbientSound>("CAmbientSound", "Rain", list);
    rain->m_sound = "rain.snd";
    auto start = Make<CStartLocationAmbientsAction>("CStartLocationAmbientsAction", "Start");
    auto stop = Make<CStopLocationAmbientsAction>("CStopLocationAmbientsAction", "Stop");
    EXPECT_FALSE(start->Fire()) << "no target";
    EXPECT_FALSE(stop->Fire()) << "no target";
    start->m_target = rain;
    EXPECT_FALSE(start->Fire()) << "not a location";
    start->m_target = location;
    stop->m_target = location;

    EXPECT_TRUE(start->Fire());
    EXPECT_EQ(TakeJournal(), (Lines{"sound rain.snd"}));
    EXPECT_TRUE(stop->Fire());
    EXPECT_EQ(TakeJournal(), (Lines{"stop rain.snd"}));
    // A plain stop leaves the sound in the list, so it can be started again. This is the contrast
    // to the destroying stop below.
    EXPECT_TRUE(start->Fire());
    TakeJournal();
    stop->m_destroySounds = true;
    EXPECT_TRUE(stop->Fire());
    EXPECT_EQ(TakeJournal(), (Lines{"stop rain.snd"}));
    EXPECT_TRUE(rain->IsDetached());
    // The location is still there, so the start answers true even though its list has become
    // empty.
    EXPECT_TRUE(start->Fire());
    EXPECT_TRUE(TakeJournal().empty()) << "nothing left to start";
}

TEST_F(SoundActionsTest, ASwapWithoutALocationDoesNothingAndOneGivenByCodeTakesThePlaylist) {
    auto location = Make<CLocation>("CLocation", "Location");
    auto calm = Make<CProject_MusicPlaylist>("CProject_MusicPlaylist", "Calm");
    auto storm = Make<CProject_MusicPlaylist>("CProject_MusicPlaylist", "Storm");
    location->m_playlist = calm;
    auto swap = Make<CSwapLocationPlaylistAction>("CSwapLocationPlaylistAction", "Swap");
    swap->m_playlist = storm;
    // Set so that the empty journal below says more: even a forced new track does not touch the
    // music of a location that is not current.
    swap->m_forceNewTrack = true;
    // Without a location the swap answers true and changes nothing, unlike the ambient actions,
    // which answer false without a target.
    EXPECT_TRUE(swap->Fire()) << "no location named";
    EXPECT_EQ(location->GetPlaylist(), calm);

    swap->SetLocation(location);
    EXPECT_TRUE(swap->Fire());
    EXPECT_EQ(location->GetPlaylist(), storm);
    // The location's hierarchy is not the project's current one: the music
    // is left alone.
    EXPECT_TRUE(TakeJournal().empty());
    // An object that is no playlist clears the location's.
    swap->m_playlist = Make<CHierarchyObject>("CHierarchyObject", "NotAPlaylist");
    EXPECT_TRUE(swap->Fire());
    EXPECT_EQ(location->GetPlaylist(), nullptr);

    m_root.Services().musicManager.reset();
    swap->m_playlist = storm;
    EXPECT_FALSE(swap->Fire());
    // The playlist is still null and not "Storm": without a music manager the swap gives up before
    // it touches the location.
    EXPECT_EQ(location->GetPlaylist(), nullptr);
}

} // namespace
} // namespace LogicTest
