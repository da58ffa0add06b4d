#include "FrameTestSupport.h"

#include "gui/widgets/AVSyncTimer.h"
#include "gui/widgets/MoviePanel.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

namespace WidgetTest {
namespace {

// A movie panel showing "intro.ogv" (its triggers recorded) and a scenario
// of 10 s whose track keys the width of "Target"; music and audio device
// are set up by each test.
class MoviePanelTest : public FrameFixture {
public:
    void SetUp() override {
        FrameFixture::SetUp();
        renderer->movies = true;
        target = Add("Target", 0, 0, 1, 1);
        scenario = MakeScenario("Sync", 10.0f);
        movie = Add<CMoviePanel>("Movie", 0, 0, 320, 240, nullptr, "CMoviePanel");
        ASSERT_TRUE(movie);
        movie->SetTexture("intro.ogv");
        Watch(movie);
        SetReference(movie, "Fire Track Scenario", scenario);
    }

    // A scenario whose one track keys the target's width over the seconds.
    std::shared_ptr<CScenario> MakeScenario(const std::string& name, float seconds) {
        auto made =
            std::dynamic_pointer_cast<CScenario>(hierarchy->CreateNamedObject(name, "CScenario", hierarchy->GetRoot()));
        EXPECT_TRUE(made);
        if (!made)
            return made;
        auto track = std::dynamic_pointer_cast<CTrack>(hierarchy->CreateNamedObject("Track", "CTrack", made));
        track->m_object = target;
        track->m_property = "Width";
        for (float time : {0.0f, seconds}) {
            auto key = std::dynamic_pointer_cast<CKeyFloat>(
                hierarchy->CreateNamedObject("Key" + std::to_string(static_cast<int>(time)), "CKeyFloat", track));
            key->SetTime(time);
            key->m_value = time;
        }
        return made;
    }
    // Music that can play: a device and a manager.
    void WithMusic(float position) {
        Root().Services().audioDevice = device;
        Root().Services().musicManager = music;
        music->position = position;
    }
    std::shared_ptr<TMovie> Movie() const { return std::dynamic_pointer_cast<TMovie>(movie->GetImage()); }

    std::shared_ptr<TMusic> music = std::make_shared<TMusic>();
    std::shared_ptr<TAudioDevice> device = std::make_shared<TAudioDevice>();
    std::shared_ptr<CWidget> target;
    std::shared_ptr<CScenario> scenario;
    std::shared_ptr<CMoviePanel> movie;
};

struct SClockCase {
    bool music;
    float position;
    float offset;
    float expected;
};

TEST_F(MoviePanelTest, SyncClockIsTheSongPositionPlusTheOffsetNeverBelowZero) {
    const SClockCase cases[] = {
        {true, 1.0f, -2.5f, 0.0f}, // held back past the start: 0, not -1.5
        {true, 1.0f, 0.25f, 1.25f}, {true, 3.0f, -1.0f, 2.0f}, {true, 0.0f, 0.5f, 0.5f}, // no song playing
        {false, 5.0f, 3.0f, 0.0f},                                                       // no music manager
    };
    for (const SClockCase& c : cases) {
        Root().Services().musicManager.reset();
        if (c.music)
            WithMusic(c.position);
        CAVSyncTimer timer(c.offset);
        EXPECT_FLOAT_EQ(timer.GetTime(), c.expected) << c.position << " + " << c.offset;
    }

    CAVSyncTimer timer(0.0f);
    Root().Services().audioDevice.reset();
    EXPECT_FALSE(timer.IsValid()); // no device: no clock
    Root().Services().audioDevice = device;
    EXPECT_TRUE(timer.IsValid());
    device->suspended = true;
    EXPECT_FALSE(timer.IsValid());
}

struct SSyncCase {
    const char* what;
    bool avSync;
    bool device;
    bool suspended;
    bool music;
    bool disabled;
    bool timer;
};

TEST_F(MoviePanelTest, PlayMakesAClockOnlyWhenMusicCanPlay) {
    const SSyncCase cases[] = {
        {"music can play", true, true, false, true, false, true},
        {"music disabled", true, true, false, true, true, false},
        {"no music manager", true, true, false, false, false, false},
        {"no audio device", true, false, false, true, false, false},
        {"device suspended", true, true, true, true, false, false},
        {"AV Sync off", false, true, false, true, false, false},
    };
    int index = 0;
    for (const SSyncCase& c : cases) {
        ++index;
        Root().Services().audioDevice = c.device ? device : nullptr;
        Root().Services().musicManager = c.music ? music : nullptr;
        device->suspended = c.suspended;
        music->disabled = c.disabled;
        // A fresh scenario whose duration has not been computed yet.
        auto fresh = MakeScenario("Sync" + std::to_string(index), static_cast<float>(index));
        SetReference(movie, "Fire Track Scenario", fresh);
        SetProperty(movie, "AV Sync", [&](IProperty& p) { return p.SetBool(c.avSync); });
        movie->Stop();
        movie->SetTexture("other.ogv");
        movie->SetTexture("intro.ogv");
        ASSERT_EQ(fresh->GetDuration(), 0.0f) << c.what;

        movie->Play();
        EXPECT_TRUE(movie->IsPlaying()) << c.what;
        EXPECT_EQ(movie->GetSyncTimer() != nullptr, c.timer) << c.what;
        EXPECT_EQ(Movie()->clock != nullptr, c.timer) << c.what;
        if (c.timer) {
            EXPECT_EQ(Movie()->clock, movie->GetSyncTimer()) << c.what;
        }
        // The scenario's duration is recomputed whenever AV Sync is on.
        EXPECT_EQ(fresh->GetDuration(), c.avSync ? static_cast<float>(index) : 0.0f) << c.what;
    }
}

TEST_F(MoviePanelTest, ScenarioFollowsTheMusicClockUntilItsEnd) {
    WithMusic(2.0f);
    SetProperty(movie, "Time Offset", [](IProperty& p) { return p.SetFloat(0.5f); });
    movie->Play();
    EXPECT_EQ(Log(), (Lines{"Movie OnStart"}));
    ASSERT_TRUE(movie->GetSyncTimer());
    EXPECT_FLOAT_EQ(movie->GetSyncTimer()->GetOffset(), 0.5f);

    hierarchy->Update(0.1f);
    EXPECT_FLOAT_EQ(scenario->GetTime(), 2.5f);
    EXPECT_EQ(Movie()->frame, 250);

    // Play while playing: no new clock, no events.
    std::shared_ptr<CAVSyncTimer> clock = movie->GetSyncTimer();
    Log().clear();
    movie->Play();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(movie->GetSyncTimer(), clock);
    EXPECT_EQ(Movie()->clocksTaken, 1);

    music->position = 6.0f;
    hierarchy->Update(0.1f);
    EXPECT_FLOAT_EQ(scenario->GetTime(), 6.5f);

    // With AV Sync off the scenario stays where it is.
    SetProperty(movie, "AV Sync", [](IProperty& p) { return p.SetBool(false); });
    music->position = 7.0f;
    hierarchy->Update(0.1f);
    EXPECT_FLOAT_EQ(scenario->GetTime(), 6.5f);
    SetProperty(movie, "AV Sync", [](IProperty& p) { return p.SetBool(true); });

    // Past its end the scenario finishes there and is no longer moved.
    music->position = 12.0f;
    hierarchy->Update(0.1f);
    EXPECT_FLOAT_EQ(scenario->GetTime(), 10.0f);
    music->position = 1.0f;
    hierarchy->Update(0.1f);
    EXPECT_FLOAT_EQ(scenario->GetTime(), 10.0f);
}

TEST_F(MoviePanelTest, WithoutMusicTheMoviePlaysOnTheFrameStep) {
    // No music manager: the game has none yet.
    Root().Services().audioDevice = device;
    movie->Play();
    EXPECT_EQ(movie->GetSyncTimer(), nullptr);
    EXPECT_FLOAT_EQ(scenario->GetDuration(), 10.0f);
    for (int i = 0; i < 3; ++i)
        hierarchy->Update(0.1f);
    EXPECT_EQ(Movie()->frame, 30);
    EXPECT_FLOAT_EQ(scenario->GetTime(), 0.0f);
    EXPECT_EQ(Log(), (Lines{"Movie OnStart"}));
}

TEST_F(MoviePanelTest, AMissingOrForeignScenarioIsIgnored) {
    WithMusic(3.0f);
    hierarchy->DeleteObject(scenario);
    scenario.reset();
    movie->Play();
    ASSERT_TRUE(movie->GetSyncTimer());
    hierarchy->Update(0.1f);
    EXPECT_EQ(Movie()->frame, 300);

    // A reference to an object that is no scenario.
    SetReference(movie, "Fire Track Scenario", target);
    movie->Stop();
    movie->Play();
    hierarchy->Update(0.1f);
    EXPECT_EQ(Movie()->frame, 300);
}

TEST_F(MoviePanelTest, WithoutAMovieNothingTakesTheClock) {
    WithMusic(3.0f);
    // A still image has no decoder to hand the clock to.
    movie->SetTexture("poster.png");
    movie->Play();
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->GetSyncTimer(), nullptr);
    EXPECT_TRUE(Log().empty());
    // The movie drops a clock that cannot serve.
    movie->SetTexture("intro.ogv");
    device->suspended = false;
    movie->Play();
    ASSERT_TRUE(movie->GetSyncTimer());
    device->suspended = true;
    hierarchy->Update(0.1f);
    EXPECT_EQ(movie->GetSyncTimer(), nullptr);
    EXPECT_EQ(Movie()->frame, 10);
}

TEST_F(MoviePanelTest, DrawablesAttachedOnlyWhileVisibleInAnActiveHierarchy) {
    auto still = Add<CPanel>("Still", 0, 0, 10, 10, nullptr, "CPanel");
    still->SetTexture("still.ogv");
    auto item = std::dynamic_pointer_cast<IGfxObject2D>(movie->GetImage());
    ASSERT_TRUE(item);
    ASSERT_FALSE(hierarchy->IsActive());
    EXPECT_FALSE(item->IsAttached());

    hierarchy->Activate();
    EXPECT_TRUE(item->IsAttached());
    movie->SetVisible(false);
    EXPECT_FALSE(item->IsAttached());
    EXPECT_FALSE(item->GetVisible());
    movie->SetVisible(true);
    EXPECT_TRUE(item->IsAttached());
    EXPECT_TRUE(item->GetVisible());
    // A plain panel only hides its drawable.
    still->SetVisible(false);
    EXPECT_TRUE(still->GetGfxItems()[0]->IsAttached());

    // Hidden through its parent.
    auto box = Add("Box", 0, 0, 10, 10);
    auto inner = Add<CMoviePanel>("Inner", 0, 0, 10, 10, box, "CMoviePanel");
    inner->SetTexture("inner.ogv");
    ASSERT_EQ(inner->GetGfxItems().size(), 1u);
    EXPECT_TRUE(inner->GetGfxItems()[0]->IsAttached());
    box->SetVisible(false);
    EXPECT_FALSE(inner->GetGfxItems()[0]->IsAttached());
    // An image made while the panel is hidden is not attached.
    inner->SetTexture("");
    inner->SetTexture("again.ogv");
    ASSERT_EQ(inner->GetGfxItems().size(), 1u);
    EXPECT_FALSE(inner->GetGfxItems()[0]->IsAttached());
    box->SetVisible(true);
    EXPECT_TRUE(inner->GetGfxItems()[0]->IsAttached());

    // An inactive hierarchy attaches nothing; activating it attaches only
    // the visible panels.
    hierarchy->Deactivate();
    EXPECT_FALSE(item->IsAttached());
    movie->SetVisible(false);
    movie->SetVisible(true);
    EXPECT_FALSE(item->IsAttached());
    movie->SetVisible(false);
    hierarchy->Activate();
    EXPECT_FALSE(item->IsAttached());
    EXPECT_TRUE(inner->GetGfxItems()[0]->IsAttached());
    movie->SetVisible(true);
    EXPECT_TRUE(item->IsAttached());
}

} // namespace
} // namespace WidgetTest
