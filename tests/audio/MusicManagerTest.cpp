// The music manager over the engine root, project songs and playlists in a
// hierarchy, and the audio device on the virtual output: playlists in order
// and looped, weights, playlist switches, forced playlists, stopping for a
// while, the cut-scene hold, song delays, fades, volume and unloading, and
// the A/V sync timer reading the song position.
#include "audio/MusicManager.h"

#include "audio/AudioDeviceTestSupport.h"
#include "audio/ISfxBase.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/project/Project.h"
#include "game/project/ProjectMusic.h"
#include "gui/widgets/AVSyncTimer.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MusicManagerTest {
using namespace Orvex;
using OrvexTest::WavSeconds;

// An eighth of a second is exact in binary, so sums of frames land on whole seconds without drift:
// 8 frames make exactly 1 s.
constexpr float kFrame = 0.125f;

// Sets up a manager, a hierarchy with one project and three idle songs on the virtual output. The
// tests move time by hand through Frame and Run, so what they expect at a given second does not
// depend on the speed of the machine.
class MusicManagerTest : public OrvexTest::VirtualAudioRoot {
protected:
    void SetUp() override {
        VirtualAudioRoot::SetUp();
        // A skip in the base setup returns only from the base function, so it has to be asked for
        // again here before anything is built.
        if (IsSkipped())
            return;
        // The objects below are created by class name, which needs the types registered first.
        ASSERT_TRUE(CompleteTypeRegistration());
        m_install.Loose("a.wav", WavSeconds(4.0));
        m_install.Loose("b.wav", WavSeconds(4.0));
        m_install.Loose("long.wav", WavSeconds(20.0));
        ASSERT_TRUE(Start());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_manager = std::make_shared<CMusicManager>();
        // The service entry and the fixture's pointer share one manager; teardown has to let go of
        // both.
        m_root.Services().musicManager = m_manager;
        m_tree = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_project = std::dynamic_pointer_cast<CProject>(m_tree->CreateNamedObject("Project", "CProject", nullptr));
        ASSERT_TRUE(m_project);
        m_a = MakeSong("A", "a.wav");
        m_b = MakeSong("B", "b.wav");
        m_long = MakeSong("Long", "long.wav");
    }
    void TearDown() override {
        // The tree is null when setup was skipped or stopped early. It is unloaded while the
        // manager and the audio root still exist, and the base teardown comes last.
        if (m_tree)
            m_tree->Unload();
        m_project.reset();
        m_root.Services().musicManager.reset();
        m_manager.reset();
        VirtualAudioRoot::TearDown();
    }

    std::shared_ptr<CProject_Song> MakeSong(const std::string& name, const std::string& file) {
        auto song =
            std::dynamic_pointer_cast<CProject_Song>(m_tree->CreateNamedObject(name, "CProject_Song", m_project));
        EXPECT_TRUE(song);
        song->m_filename = file;
        // The song is built in code, so its load step is called by hand, after the file name is
        // set.
        song->OnLoaded();
        // Frame updates and Run watches just the songs in this list, so a song made in another way
        // would stand still.
        m_songs.push_back(song);
        return song;
    }
    // A playlist of the songs with those weights, fades and delay of 1 s.
    std::shared_ptr<CProject_MusicPlaylist> MakePlaylist(const std::string& name,
                                                         const std::vector<std::shared_ptr<CProject_Song>>& songs,
                                                         bool looped, bool random = false,
                                                         const std::vector<float>& weights = {}) {
        auto playlist = std::dynamic_pointer_cast<CProject_MusicPlaylist>(
            m_tree->CreateNamedObject(name, "CProject_MusicPlaylist", m_project));
        EXPECT_TRUE(playlist);
        playlist->m_fadeInTime = 1.0f;
        playlist->m_fadeOutTime = 1.0f;
        playlist->m_delayTime = 1.0f;
        playlist->m_looped = looped;
        playlist->m_random = random;
        for (size_t i = 0; i < songs.size(); ++i) {
            // The links are children of the playlist named Songs_0, Songs_1 and so on, in playing
            // order.
            auto link = std::dynamic_pointer_cast<CProject_SongLink>(
                m_tree->CreateNamedObject("Songs_" + std::to_string(i), "CProject_SongLink", playlist));
            EXPECT_TRUE(link);
            link->m_song = songs[i];
            // Songs past the end of the weights keep the link's default weight.
            if (i < weights.size())
                link->m_weight = weights[i];
        }
        // Called last, when the links and their songs are in place. Tests may still change the
        // times afterwards, before they play the list.
        playlist->OnLoaded();
        return playlist;
    }

    static bool Sounding(const std::shared_ptr<CProject_Song>& song) {
        // A song has no sound object after its data is unloaded, and that counts as silent, as do
        // a start delay and a pause.
        std::shared_ptr<IMusicLow> sound = song->GetSound();
        return sound && sound->IsPlaying();
    }
    // One frame: the output, the songs (as the project hierarchy's walk
    // does) and the manager.
    void Frame(float step = kFrame) {
        // The order matters: the output moves first, then the songs see where their sounds stand,
        // and the manager last acts on song states of the same frame.
        Advance(step);
        for (const std::shared_ptr<CProject_Song>& song : m_songs)
            song->Update(step);
        m_manager->Update(step);
    }
    // Runs frames and answers the names of the songs in the order their
    // sounds began to play.
    std::vector<std::string> Run(float seconds) {
        std::vector<std::string> starts;
        // Songs already sounding when the run begins are noted here, so they are not reported as
        // starts.
        std::vector<bool> was(m_songs.size());
        for (size_t i = 0; i < m_songs.size(); ++i)
            was[i] = Sounding(m_songs[i]);
        // Time goes in whole frames: 4.875 s is 39 frames, and a length between two frames is
        // rounded up.
        for (float done = 0.0f; done < seconds; done += kFrame) {
            Frame();
            for (size_t i = 0; i < m_songs.size(); ++i) {
                const bool now = Sounding(m_songs[i]);
                // Only the change from silent to sounding counts. Songs that begin in the same
                // frame are listed in the order they were made.
                if (now && !was[i])
                    starts.push_back(m_songs[i]->GetName());
                was[i] = now;
            }
        }
        return starts;
    }

    std::shared_ptr<CMusicManager> m_manager;
    std::shared_ptr<CHierarchy> m_tree;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProject_Song> m_a, m_b, m_long;
    std::vector<std::shared_ptr<CProject_Song>> m_songs;
};

TEST_F(MusicManagerTest, PlaylistsPlayInOrderOnceOrLooped) {
    // With 1 s of delay and 4 s songs, a start comes about every 4 s: A at 1 s, B at 5, A at 9, B
    // at 13. The looped case stops looking at 14.5 s, before a fifth start.
    struct {
        bool looped;
        float seconds;
        std::vector<std::string> starts;
        bool playingAfter;
    } const cases[] = {
        {false, 16.0f, {"A", "B"}, false},
        {true, 14.0f, {"A", "B", "A", "B"}, true},
    };
    for (const auto& c : cases) {
        // A new manager for each case, so that no playlist, song or index is carried over from the
        // one before.
        m_manager = std::make_shared<CMusicManager>();
        m_root.Services().musicManager = m_manager;
        auto playlist = MakePlaylist(c.looped ? "Looped" : "Once", {m_a, m_b}, c.looped);
        m_manager->SetPlaylist(playlist, false, false);
        m_manager->Play();
        EXPECT_TRUE(m_manager->IsPlaying());
        EXPECT_EQ(m_manager->GetCurrentSong(), m_a);
        // The song to follow is already chosen when the first one has not yet begun.
        EXPECT_EQ(m_manager->GetNextSong(), m_b);
        // The first song waits out the delay; then plays from the start.
        Run(0.5f);
        EXPECT_FALSE(Sounding(m_a));
        EXPECT_EQ(m_manager->GetPosition(), 0.0f);
        EXPECT_EQ(Run(c.seconds), c.starts) << c.looped;
        // A playlist that is not looped ends by itself: the manager is no longer playing, although
        // nobody called Stop.
        EXPECT_EQ(m_manager->IsPlaying(), c.playingAfter) << c.looped;
        m_manager->Stop();
        // Stopping fades over the playlist's 1 s, so the songs need these frames to fall silent;
        // the next case also relies on finding them idle.
        Run(2.0f);
        for (const auto& song : m_songs)
            EXPECT_FALSE(Sounding(song));
    }
}

TEST_F(MusicManagerTest, SongFadesOutNearItsEndAndTheNextFollowsAfterTheDelay) {
    auto playlist = MakePlaylist("Once", {m_a, m_b}, false);
    playlist->m_delayTime = 0.0f;
    m_manager->SetPlaylist(playlist, false, false);
    m_manager->Play();
    // Long enough for the 1 s fade-in to be complete, hence the level of 1 below.
    Run(2.0f);
    ASSERT_TRUE(Sounding(m_a));
    EXPECT_EQ(m_a->GetFadeLevel(), 1.0f);
    // A (4 s) begins its 1 s fade-out at 3 s, and B starts with it (delay 0).
    Run(1.25f);
    EXPECT_TRUE(m_a->IsFadingOut());
    EXPECT_TRUE(Sounding(m_b));
    EXPECT_EQ(m_manager->GetCurrentSong(), m_b);
    // At 4.25 s the 4 s file is over.
    Run(1.0f);
    EXPECT_FALSE(Sounding(m_a));
}

TEST_F(MusicManagerTest, RandomWithAllWeightsZeroAlwaysChoosesTheFirstEntry) {
    auto playlist = MakePlaylist("Zero", {m_a, m_b, m_long}, true, true, {0.0f, 0.0f, 0.0f});
    // Twenty draws, because a truly random choice among three songs could hit the first one once
    // or twice by chance.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(playlist->PickNextSong(), m_a);
        EXPECT_EQ(playlist->GetCurrentIndex(), 0);
    }
    auto weighted = MakePlaylist("OnlyB", {m_a, m_b}, true, true, {0.0f, 1.0f});
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(weighted->PickNextSong(), nullptr);
}

TEST_F(MusicManagerTest, SetPlaylistImmediatelyKeepsASharedSongAndReplacesAnother) {
    auto first = MakePlaylist("First", {m_long, m_b}, true);
    auto shares = MakePlaylist("Shares", {m_a, m_long}, true);
    auto other = MakePlaylist("Other", {m_a, m_b}, true);
    m_manager->SetPlaylist(first, false, false);
    m_manager->Play();
    // Covers the 1 s delay and the 1 s fade-in, so the song is at full level when the playlist
    // changes.
    Run(3.0f);
    ASSERT_TRUE(Sounding(m_long));

    // Long is in both playlists, so it plays on untouched even though an immediate change was
    // asked for.
    m_manager->SetPlaylist(shares, true, false);
    EXPECT_EQ(m_manager->GetCurrentSong(), m_long);
    EXPECT_FALSE(m_long->IsFadingOut());
    // Long stands second in the new playlist, yet A follows: the index there is still 0, and the
    // entry at that index is taken, not the one after Long.
    EXPECT_EQ(m_manager->GetNextSong(), m_a); // Q's entry at Q's current index

    // Long is not in this playlist, so it fades out while A becomes the current song at once.
    m_manager->SetPlaylist(other, true, false);
    EXPECT_TRUE(m_long->IsFadingOut());
    EXPECT_EQ(m_manager->GetCurrentSong(), m_a);
    EXPECT_EQ(m_manager->GetCurrentPlaylist(), other);
    EXPECT_TRUE(m_manager->IsPlaying());
}

TEST_F(MusicManagerTest, AForcedPlaylistThatRunsOutReturnsToTheLocationsPlaylist) {
    auto location = MakePlaylist("Location", {m_long, m_b}, true);
    auto forced = MakePlaylist("Forced", {m_a}, false);
    m_manager->SetPlaylist(location, false, false);
    m_manager->Play();
    Run(2.0f);
    ASSERT_TRUE(Sounding(m_long));

    // Forcing takes any hierarchy object, hence the cast; the second argument says whether leaving
    // the location would stop the forced playlist.
    m_manager->ForcePlaylist(std::static_pointer_cast<IHierarchyObject>(forced), false);
    EXPECT_TRUE(m_manager->IsForced());
    EXPECT_EQ(m_manager->GetCurrentSong(), m_a);
    // A plays out and the location playlist takes over again with the song
    // chosen to follow before the force.
    Run(8.0f);
    EXPECT_FALSE(m_manager->IsForced());
    EXPECT_EQ(m_manager->GetCurrentPlaylist(), location);
    EXPECT_EQ(m_manager->GetCurrentSong(), m_b);
    m_manager->Play();
    EXPECT_TRUE(m_manager->IsPlaying());
}

TEST_F(MusicManagerTest, StopForTimeRestartsTheSongFromItsBeginningLater) {
    auto playlist = MakePlaylist("Long", {m_long}, true);
    // Without a fade-out the stop is heard at once, so the silence can be checked with no frame in
    // between.
    playlist->m_fadeOutTime = 0.0f;
    playlist->m_fadeInTime = 0.0f;
    m_manager->SetPlaylist(playlist, false, false);
    m_manager->Play();
    Run(3.0f);
    ASSERT_TRUE(Sounding(m_long));
    m_manager->StopForTime(5.0f);
    EXPECT_FALSE(Sounding(m_long));
    // The manager still counts as playing while it waits, as the song is due to come back.
    EXPECT_TRUE(m_manager->IsPlaying());
    // 39 frames, one short of the 5 s.
    Run(4.875f);
    EXPECT_FALSE(Sounding(m_long));
    // Two more frames reach 5.125 s. The playlist's own 1 s delay is not added to the wait, or the
    // song would still be silent.
    Run(0.25f);
    EXPECT_TRUE(Sounding(m_long));
    // The song stood at about 2 s when it was stopped, so a small position shows a new start and
    // not a resume.
    EXPECT_LT(m_manager->GetPosition(), 0.5f);
}

TEST_F(MusicManagerTest, ADialogPausesASongSyncedWithCutscenes) {
    auto playlist = MakePlaylist("Cutscene", {m_long}, true);
    playlist->m_syncWithCutscene = true;
    m_manager->SetPlaylist(playlist, false, false);
    m_manager->Play();
    Run(2.0f);
    ASSERT_TRUE(Sounding(m_long));
    m_project->SetPausedByDialog(true);
    // The dialog's flag is acted on in the updates, so it takes a frame to show, both here and
    // when it is cleared.
    Frame();
    EXPECT_FALSE(Sounding(m_long));
    // Paused and not stopped: the sound keeps its place for when the dialog closes.
    EXPECT_TRUE(m_long->GetSound()->IsPaused());
    m_project->SetPausedByDialog(false);
    Frame();
    EXPECT_TRUE(Sounding(m_long));
}

TEST_F(MusicManagerTest, SongDelaysFadesVolumeAndUnloading) {
    // Delays 2 and 2: exactly 2 s of waiting, active, position 0.
    m_long->m_minDelay = 2.0f;
    // Equal bounds take the chance out of the delay, and with the playlist's delay at 0 nothing
    // else holds the song back.
    m_long->m_maxDelay = 2.0f;
    auto playlist = MakePlaylist("Long", {m_long}, true);
    playlist->m_delayTime = 0.0f;
    playlist->m_fadeInTime = 0.0f;
    m_manager->SetPlaylist(playlist, false, false);
    m_manager->Play();
    // 15 frames are 1.875 s; the 16th, after the loop, completes the 2 s and starts the sound.
    for (int i = 0; i < 15; ++i) {
        Frame();
        EXPECT_TRUE(m_long->IsActive());
        EXPECT_FALSE(Sounding(m_long));
        EXPECT_EQ(m_manager->GetPosition(), 0.0f);
    }
    Frame();
    EXPECT_TRUE(Sounding(m_long));

    // "Volume" through the property system clamps to 0..1.
    std::shared_ptr<IProperty> volume = m_long->FindProperty("Volume", "");
    ASSERT_TRUE(volume);
    volume->SetString("1.4");
    EXPECT_EQ(m_long->m_volume, 1.0f);
    volume->SetString("-1");
    EXPECT_EQ(m_long->m_volume, 0.0f);
    volume->SetString("1");

    // Play during a fade-out restarts after it.
    m_long->Stop(1.0f);
    // The call succeeds but does not cut the fade short.
    EXPECT_TRUE(m_long->Play(false, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_long->IsFadingOut());
    Run(1.0f);
    EXPECT_FALSE(m_long->IsFadingOut());
    // Being active after the fade shows that the call to play was kept and not lost.
    EXPECT_TRUE(m_long->IsActive());

    // The manager's volume clamps and reaches the sound.
    m_manager->SetVolume(1.5f);
    EXPECT_EQ(m_manager->GetVolume(), 1.0f);
    m_manager->SetVolume(-0.2f);
    EXPECT_EQ(m_manager->GetVolume(), 0.0f);
    // No frame has run since the volume was set, so the manager passes it on to the sound
    // directly.
    EXPECT_EQ(m_long->GetSound()->GetVolume(), 0.0f);
    m_manager->SetVolume(0.7f);
}

TEST_F(MusicManagerTest, UnloadingAndReloadingResumesWhereTheSongStood) {
    auto playlist = MakePlaylist("Long", {m_long}, true);
    playlist->m_delayTime = 0.0f;
    m_manager->SetPlaylist(playlist, false, false);
    m_manager->Play();
    Run(10.0f);
    ASSERT_TRUE(Sounding(m_long));
    // Read before the unload, because the sound that knows the position goes away with the data.
    const float at = m_manager->GetPosition();
    EXPECT_NEAR(at, 10.0f, 0.2f);
    m_manager->ExecuteCommand("unloaddata");
    EXPECT_FALSE(m_long->GetSound());
    EXPECT_FALSE(m_manager->IsPlaying());
    // Loading the song's data is enough to bring it back at the old position; nobody calls Play.
    m_long->LoadData();
    ASSERT_TRUE(Sounding(m_long));
    EXPECT_NEAR(m_long->GetSound()->GetPosition(), at, 0.05f);
}

TEST_F(MusicManagerTest, TheConsoleWords) {
    auto playlist = MakePlaylist("AB", {m_a, m_b}, true);
    m_manager->ExecuteCommand("next"); // idle: nothing
    EXPECT_FALSE(m_manager->IsPlaying());
    m_manager->SetPlaylist(playlist, false, false);
    m_manager->Play();
    // Acts at once, with no frame run, and even though A is still in its start delay.
    m_manager->ExecuteCommand("next");
    EXPECT_EQ(m_manager->GetCurrentSong(), m_b);
    m_manager->ExecuteCommand("disable");
    EXPECT_TRUE(m_manager->IsDisabled());
    EXPECT_TRUE(m_manager->IsPlaying()); // a song already playing plays on
    // While disabled, stopping is final: the Play after it starts nothing.
    m_manager->Stop();
    m_manager->Play();
    EXPECT_FALSE(m_manager->IsPlaying());
}

TEST_F(MusicManagerTest, TheSyncTimerFollowsTheSongPositionPlusItsOffset) {
    auto playlist = MakePlaylist("Long", {m_long}, true);
    playlist->m_delayTime = 1.0f;
    m_manager->SetPlaylist(playlist, false, false);
    m_manager->Play();
    Run(0.5f);
    EXPECT_FLOAT_EQ(CAVSyncTimer(1.5f).GetTime(), 1.5f); // during the start delay
    // 0.5 + 13 = 13.5 s, less the 1 s delay, puts the song at about 12.5 s.
    Run(13.0f);
    const float position = m_manager->GetPosition();
    EXPECT_NEAR(position, 12.5f, 0.1f);
    EXPECT_FLOAT_EQ(CAVSyncTimer(-2.0f).GetTime(), m_manager->GetPosition() - 2.0f);
    // 12.5 - 20 would be negative; the time stops at 0.
    EXPECT_EQ(CAVSyncTimer(-20.0f).GetTime(), 0.0f);
    EXPECT_TRUE(CAVSyncTimer(0.0f).IsValid());
    // The fixture still holds the manager, but the timer looks it up through the services. Without
    // it the time is 0, and not the offset of 5 as during a delay.
    m_root.Services().musicManager.reset();
    EXPECT_EQ(CAVSyncTimer(5.0f).GetTime(), 0.0f);
    m_root.Services().audioDevice.reset();
    EXPECT_FALSE(CAVSyncTimer(0.0f).IsValid());
}

} // namespace MusicManagerTest
