// The hint system's presentation: effect copies under
// "HintTempObjectsParent" beside a real HUD, in place or flown, queued by a
// delay, following their objects, cleared by CancelHint; the switcher hint
// with its navigation comment; glimmering by difficulty, once per candidate
// and inside the open zoom.
#include "HintTestClasses.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "effects/ParticleEffect2D.h"
#include "game/hints/HintCompass.h"
#include "game/hints/HintSystem.h"
#include "game/inventory/ItemObject.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/Comment.h"
#include "game/objects/HUD.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/LocationSwitcher.h"
#include "game/zoom/ZoomContent.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace HintPresentationTest_ {

// A zoom scene whose open content the test names.
class TPresentationZoom : public IZoomScene {
public:
    // Both answers come from the one field, so the zoom counts as open exactly while content is
    // set.
    bool IsContentOpen() const override { return content != nullptr; }
    std::shared_ptr<IHierarchyObject> GetCurrentOpenContent() const override { return content; }

    std::shared_ptr<IHierarchyObject> content;
};

// A hierarchy with a screen, a HUD on it at (0, 0), a loaded hint system, a
// "Minor" comment panel, a flight template "Glow" (its first track moves its
// own panel "Spot" from (100, 100) at 0 s to (0, 0) at 0.5 s, a second track
// lights it over 1 s) and a pulse template "Pulse" (its only track lights
// its panel, so an in-place copy can follow its target); the player plays
// at level 0.
class HintPresentationTest : public ::testing::Test {
protected:
    // The profile is started first because its difficulty level decides whether Glimmer does
    // anything. The flight test also calls this directly, after TearDown, to begin each case with
    // fresh objects.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_profile = m_engine.Start();
        ASSERT_TRUE(m_profile);
        m_profile->SetDifficulty(0);

        m_hierarchy = m_engine.MakeHierarchy();
        ASSERT_NE(m_hierarchy, nullptr);
        m_screen = Make<CHierarchyObject2D>("CHierarchyObject2D", "Screen");
        m_hud = Make<CHUD>("CHUD", "HUD", m_screen);
        m_hud->OnLoaded();
        m_hints = Make<CHintSystem>("CHintSystem", "Hints");
        m_hints->OnLoaded();
        m_glow = MakeTemplate("Glow", true);
        m_pulse = MakeTemplate("Pulse", false);
        m_target = Make<CActiveElement>("CActiveElement", "Target");
        m_target->SetPosition(vec2{600.0f, 100.0f});
        MakeCommentPanel();
    }
    // The active zoom is global and would outlast the test, so it is cleared before the fixture
    // lets go of its own. The hierarchy is unloaded before the engine stops. The null check
    // matters when SetUp ended early.
    void TearDown() override {
        IZoomScene::SetActive(nullptr);
        m_zoom.reset();
        m_hints.reset();
        m_hud.reset();
        if (m_hierarchy)
            m_hierarchy->Unload();
        m_hierarchy.reset();
        m_engine.Stop();
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return MakeHintObject<T>(*m_hierarchy, className, name, parent);
    }
    // The flight track has to be made before the shine track: the tests read the flown keys from
    // track 0. Without it track 0 is the colour track, and nothing in the template moves the
    // panel.
    std::shared_ptr<CScenario> MakeTemplate(const std::string& name, bool flies) {
        auto scenario = Make<CScenario>("CScenario", name);
        auto spot = Make<CPanel>("CPanel", "Spot", scenario);
        if (flies) {
            auto flight = Make<CTrack>("CTrack", "Flight", scenario);
            flight->m_object = std::static_pointer_cast<CHierarchyObject>(spot);
            flight->m_property = "Position";
            const std::pair<float, vec2> keys[] = {{0.0f, {100.0f, 100.0f}}, {0.5f, {0.0f, 0.0f}}};
            for (const auto& [time, value] : keys) {
                auto key = Make<CKeyVec2>("CKeyVec2", "Key" + std::to_string(time), flight);
                key->SetTime(time);
                key->m_position = value;
            }
        }
        auto shine = Make<CTrack>("CTrack", "Shine", scenario);
        shine->m_object = std::static_pointer_cast<CHierarchyObject>(spot);
        shine->m_property = "Color";
        // Alpha goes from 0 at 0 s to 1 at 1 s, which makes the template 1 s long. The flight's
        // second key at 0.5 s therefore lies halfway, and stays halfway when a copy is stretched.
        for (int i = 0; i < 2; ++i) {
            auto key = Make<CKeyColor>("CKeyColor", "Key" + std::to_string(i), shine);
            key->SetTime(static_cast<float>(i));
            key->m_color = color{1.0f, 1.0f, 1.0f, static_cast<float>(i)};
        }
        return scenario;
    }
    // The label is assigned and the panel hidden before OnLoaded, so that a comment shown later
    // can be told from the starting state.
    void MakeCommentPanel() {
        auto panel = Make<CComment>("CComment", "Comment");
        auto label = Make<CLabel>("CLabel", "Text", panel);
        panel->m_textLabel = label;
        panel->SetVisible(false);
        panel->OnLoaded();
        m_commentLabel = label;
        m_comment = panel;
    }
    std::shared_ptr<IHierarchyObject> TempParent() const { return m_screen->FindChild("HintTempObjectsParent"); }
    // The scenario copies under the temporary-objects parent.
    std::vector<std::shared_ptr<CScenario>> Copies() const {
        std::vector<std::shared_ptr<CScenario>> copies;
        if (std::shared_ptr<IHierarchyObject> parent = TempParent())
            for (int i = 0; i < parent->GetChildCount(); ++i)
                if (auto copy = SceneCast<CScenario>(parent->GetChild(i)))
                    copies.push_back(copy);
        return copies;
    }
    // A null copy or one without a track 0 gives (-1, -1), a point no test expects, so the
    // comparison fails instead of the helper crashing.
    static vec2 Key(const std::shared_ptr<CScenario>& copy, unsigned index) {
        vec2 value{-1.0f, -1.0f};
        std::shared_ptr<CTrack> track = copy ? copy->GetTrack(0) : nullptr;
        if (track)
            track->GetKeyVec2(index, value);
        return value;
    }
    static std::shared_ptr<CPanel> SpotOf(const std::shared_ptr<CScenario>& copy) {
        return copy ? SceneCast<CPanel>(copy->FindChild("Spot")) : nullptr;
    }
    // Updates the whole hierarchy, so the hint system, the copies and the fading widgets share the
    // same time. The default step makes ten frames one second.
    void Frames(int count, float step = 0.1f) {
        for (int i = 0; i < count; ++i)
            m_hierarchy->Update(step);
    }
    // A hidden panel counts as no text, so a caption left over from an earlier hint can't satisfy
    // a check.
    std::string CommentText() const { return m_comment->IsShown() ? m_commentLabel->GetCaption() : std::string(); }

    THintEngine m_engine;
    std::shared_ptr<CProfile> m_profile;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CHierarchyObject2D> m_screen;
    std::shared_ptr<CHUD> m_hud;
    std::shared_ptr<CHintSystem> m_hints;
    std::shared_ptr<CScenario> m_glow;
    std::shared_ptr<CScenario> m_pulse;
    std::shared_ptr<CActiveElement> m_target;
    std::shared_ptr<CComment> m_comment;
    std::shared_ptr<CLabel> m_commentLabel;
    std::shared_ptr<TPresentationZoom> m_zoom;
};

// The item's effect is made first, so copies[0] belongs to the item's object and copies[1] to the
// target.
TEST_F(HintPresentationTest, WithoutFloatingEveryEffectPlaysInPlaceAndAUseItemHintPlaysBothAtOnce) {
    m_hints->m_floatingEffect = false;
    m_hints->m_itemHintScenario = m_pulse;
    m_hints->m_aeHintScenario = m_pulse;
    auto itemObject = Make<CItemObject>("CItemObject", "KeyObject");
    itemObject->SetPosition(vec2{200.0f, 300.0f});
    auto item = Make<CItem>("CItem", "Key");
    item->SetItemObject(itemObject);

    auto record = std::make_shared<SHintData>(HINT_KIND_USE_ITEM);
    record->item = item;
    record->target = m_target;
    m_hints->PresentHint({record});
    ASSERT_NE(TempParent(), nullptr) << "made beside the HUD";
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& copy : copies) {
        EXPECT_TRUE(copy->IsPlaying()) << "both at once";
        EXPECT_NE(SpotOf(copy), nullptr) << "each copy has its own panel";
    }
    EXPECT_EQ(m_hints->GetPendingScenarioCount(), 0u);
    // In place the 3 s delay is ignored as well: this third copy isn't in the list above, yet it
    // is gone with the others after 1.2 s, when a queued one would still be waiting.
    EXPECT_EQ(m_hints->PlayHintScenario(m_pulse, m_target, itemObject, 3.0f), 0.0f) << "no arrival time in place";

    // The in-place copies keep their targets' positions, which move.
    m_target->SetPosition(vec2{640.0f, 120.0f});
    Frames(1);
    EXPECT_EQ(SpotOf(copies[0])->GetWorldPosition(), (vec2{200.0f, 300.0f}));
    EXPECT_EQ(SpotOf(copies[1])->GetWorldPosition(), (vec2{640.0f, 120.0f}));
    // Each copy removes itself at its end; the template stays.
    Frames(11);
    // The local list still owns the two copies, so the check looks under the parent to see that
    // they have left it. Twelve frames outlast the template's 1 s.
    EXPECT_TRUE(Copies().empty());
    EXPECT_FALSE(m_pulse->IsDetached());
}

TEST_F(HintPresentationTest, AFlightLastsItsDistanceOverTheSpeedButAtLeastTheMinimumTime) {
    struct Case {
        const char* name;
        vec2 target;
        vec2 hud;
        float speed;
        float minimum;
        float flight;
    };
    // The first flight is 500 / 100 = 5 s. The second covers 50 pixels, which would take 0.5 s, so
    // the minimum of 1 s applies. The third is 500 / 250 = 2 s: its length is counted from the
    // template's own start (100, 100), although key 0 is then placed with the HUD's offset at
    // (120, 130).
    const Case cases[] = {
        {"500 pixels at 100 per second", {600.0f, 100.0f}, {0.0f, 0.0f}, 100.0f, 1.0f, 5.0f},
        {"a short flight takes the minimum", {130.0f, 140.0f}, {0.0f, 0.0f}, 100.0f, 1.0f, 1.0f},
        {"the HUD's position moves the start", {600.0f, 100.0f}, {20.0f, 30.0f}, 250.0f, 0.5f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new hierarchy and hint system, so the fixture is taken down and set up
        // again within the one test. The settings must come after that, since SetUp replaces the
        // objects they are written to.
        TearDown();
        SetUp();
        m_hints->m_floatingEffect = true;
        m_hints->m_floatingEffectSpeed = c.speed;
        m_hints->m_floatingEffectMinTime = c.minimum;
        m_hud->SetPosition(c.hud);
        m_target->SetPosition(c.target);
        const float arrival = m_hints->PlayHintScenario(m_glow, m_target, nullptr, 0.0f);
        const auto copies = Copies();
        ASSERT_EQ(copies.size(), 1u);
        const std::shared_ptr<CScenario>& copy = copies[0];
        EXPECT_TRUE(copy->IsPlaying());
        EXPECT_NEAR(copy->GetDuration(), c.flight, 1e-4f);
        // The whole copy is stretched from 1 s to the flight time, so key 1 moves from 0.5 s to
        // half of it: in a 5 s flight the effect arrives after 2.5 s.
        EXPECT_NEAR(arrival, c.flight * 0.5f, 1e-4f) << "when key 1 is reached";
        EXPECT_EQ(Key(copy, 0), (vec2{100.0f + c.hud.x, 100.0f + c.hud.y}));
        EXPECT_EQ(Key(copy, 1), c.target);
        EXPECT_EQ(Key(m_glow, 1), (vec2{0.0f, 0.0f})) << "the template keeps its keys";
        // Two frames more than the flight, 52 for 5 s, so that float rounding can't leave the copy
        // just short of its end.
        Frames(static_cast<int>(c.flight * 10.0f) + 2);
        EXPECT_TRUE(Copies().empty()) << "removed at its end";
    }
}

TEST_F(HintPresentationTest, AFlownEffectsKeysFollowTheStartObjectAndTheMovingTarget) {
    m_hints->m_floatingEffect = true;
    auto start = Make<CHierarchyObject2D>("CHierarchyObject2D", "Slot");
    start->SetPosition(vec2{50.0f, 700.0f});
    // With a start object given, key 0 takes that object's position instead of the template's
    // (100, 100).
    m_hints->PlayHintScenario(m_glow, m_target, start, 0.0f);
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Key(copies[0], 0), (vec2{50.0f, 700.0f}));
    m_target->SetPosition(vec2{900.0f, 400.0f});
    start->SetPosition(vec2{60.0f, 690.0f});
    // One update is enough to rewrite both keys, so the flight heads for where the target is now
    // and not for where it was when the effect began.
    Frames(1);
    EXPECT_EQ(Key(copies[0], 1), (vec2{900.0f, 400.0f}));
    EXPECT_EQ(Key(copies[0], 0), (vec2{60.0f, 690.0f}));
    Frames(100);
    EXPECT_TRUE(Copies().empty());
    // The follow lists shrink with the copies: a target that goes is no
    // trouble either.
    m_hierarchy->DeleteObject(m_target);
    Frames(1);
}

TEST_F(HintPresentationTest, AParticleEffectIsNeverFlownButPlaysAtTheTargetInPlace) {
    auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "Sparkle");
    m_hints->m_floatingEffect = true;
    // The delay comes back unchanged, so an effect to be chained after this one waits no longer
    // than it would have without it.
    EXPECT_EQ(m_hints->PlayHintScenario(effect, m_target, nullptr, 1.5f), 1.5f);
    std::shared_ptr<IHierarchyObject> parent = TempParent();
    // The temporary parent may not exist yet when nothing has been played, so both no parent and
    // an empty one are accepted.
    EXPECT_TRUE(!parent || parent->GetChildCount() == 0) << "nothing played";

    m_hints->m_floatingEffect = false;
    m_hints->PlayHintScenario(effect, m_target, nullptr, 0.0f);
    ASSERT_NE(TempParent(), nullptr);
    ASSERT_EQ(TempParent()->GetChildCount(), 1);
    auto copy = SceneCast<CParticleEffect2D>(TempParent()->GetChild(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWorldPosition(), m_target->GetWorldPosition());
    // A particle effect has no scenario end to remove it, so the copy carries the auto-delete
    // flag. It must be set on the copy alone, or the template would be lost after its first use.
    EXPECT_TRUE(copy->IsAutoDelete());
    EXPECT_FALSE(effect->IsAutoDelete()) << "the template stays";
}

TEST_F(HintPresentationTest, ADelayedEffectWaitsInTheQueueAndFinishingMotionsStartsIt) {
    m_hints->m_floatingEffect = true;
    m_hints->m_floatingEffectSpeed = 100.0f;
    // The returned time includes the wait: 2 s of delay, plus half of the 500 / 100 = 5 s flight,
    // makes 4.5 s.
    EXPECT_NEAR(m_hints->PlayHintScenario(m_glow, m_target, nullptr, 2.0f), 4.5f, 1e-4f);
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    float remaining = 0.0f;
    EXPECT_FALSE(copies[0]->IsPlaying());
    EXPECT_TRUE(m_hints->IsAnimating(remaining));
    // 19 frames end at 1.9 s, just before the delay runs out, and two more at 2.1 s, just after
    // it. Exactly 20 would leave the result to float rounding.
    Frames(19);
    EXPECT_FALSE(copies[0]->IsPlaying());
    Frames(2);
    EXPECT_TRUE(copies[0]->IsPlaying()) << "after its 2 s";
    // Animating here means waiting in the queue: it is over as soon as the effect starts, though
    // the copy still has almost 5 s to play.
    EXPECT_FALSE(m_hints->IsAnimating(remaining));

    m_hints->PlayHintScenario(m_glow, m_target, nullptr, 5.0f);
    copies = Copies();
    // The first copy is only about 0.1 s into its flight, so it is still under the parent and the
    // new one is at index 1.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_FALSE(copies[1]->IsPlaying());
    // Starts the waiting effect without its 5 s having passed, and no frame is run in between.
    m_hints->FinishAnimations();
    EXPECT_TRUE(copies[1]->IsPlaying());
    EXPECT_EQ(m_hints->GetPendingScenarioCount(), 0u);
}

TEST_F(HintPresentationTest, CancelHintFinishesQueuedEffectsStopsPlayingOnesAndFadesTheirWidgets) {
    m_hints->m_floatingEffect = true;
    m_hints->PlayHintScenario(m_glow, m_target, nullptr, 0.0f);
    m_hints->PlayHintScenario(m_glow, m_target, nullptr, 3.0f);
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    std::weak_ptr<CScenario> queued = copies[1];
    std::shared_ptr<CScenario> playing = copies[0];
    std::shared_ptr<CPanel> spot = SpotOf(playing);
    ASSERT_TRUE(spot);
    // 0.3 s is well inside the 3 s delay, so at the cancel one copy is playing and the other is
    // still queued.
    Frames(3);
    // The list would keep the queued copy alive and the weak pointer could not expire. The playing
    // copy and its panel have their own pointers and stay readable.
    copies.clear();

    m_hints->CancelHint();
    EXPECT_TRUE(queued.expired()) << "started and finished at once: it removed itself";
    EXPECT_EQ(m_hints->GetPendingScenarioCount(), 0u);
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_TRUE(spot->IsForceColor());
    EXPECT_TRUE(spot->IsFading());
    // Six frames are 0.6 s, still inside the fade; two more make 0.8 s and pass its end at 0.7 s.
    Frames(6);
    EXPECT_TRUE(spot->IsVisibleFlagSet()) << "0.7 s of fading";
    Frames(2);
    EXPECT_FALSE(spot->IsVisibleFlagSet());

    // Without a HUD there is no parent to clear.
    IHUD::SetInstance(nullptr);
    auto other = Make<CHintSystem>("CHintSystem", "Other");
    other->CancelHint();
    EXPECT_EQ(other->GetTempObjectsParent(), nullptr);
}

TEST_F(HintPresentationTest, TheSwitcherHintShowsItsArrowFollowsTheSwitcherAndNamesTheFartherScenesObject) {
    auto switcher = Make<CLocationSwitcher>("CLocationSwitcher", "ToCellar");
    switcher->SetPosition(vec2{1000.0f, 500.0f});
    ASSERT_TRUE(switcher->FindProperty("Hint Image", "")->SetString("arrow_down.png"));
    auto door = Make<CActiveElement>("CActiveElement", "CellarDoor");
    // The text sits on the object of the farther scene, not on the switcher. The hint system must
    // go through the earlier records to find it.
    door->m_switcherHint = "GO_DOWN_WITH_THE_KEY";
    auto faraway = std::make_shared<SHintData>(HINT_KIND_USE_ITEM);
    faraway->target = door;
    auto other = std::make_shared<SHintData>(HINT_KIND_OPEN_MAP);
    auto walk = std::make_shared<SHintData>(HINT_KIND_TAKE_HIERARCHY_SWITCHER);
    walk->hierarchySwitcher = switcher;
    m_hints->m_locationSwitcherHintScenario = m_glow;

    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "in place");
        m_hints->m_floatingEffect = floating;
        m_hints->m_flyToLocationSwitcherScenario = floating ? m_pulse : nullptr;
        // The last record is the one presented, the walk to the switcher. The records before it
        // tell why to go there: the map record has no target to name, so the text comes from the
        // door.
        m_hints->PresentHint({faraway, other, walk});
        EXPECT_EQ(CommentText(), "GO_DOWN_WITH_THE_KEY") << "other kinds are passed over";
        // Closed by hand so that the second pass has to show the comment again; otherwise the text
        // of the first would still be there.
        m_comment->CloseComment(false);
        std::shared_ptr<CScenario> arrow;
        for (const auto& copy : Copies())
            if (copy->GetTrackCount() == 2 && copy->GetTrack(0)->m_property == "Position")
                arrow = copy;
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(SpotOf(arrow)->GetTextureName(), "arrow_down.png");
        // Floating, the switcher's effect waits for the flight's arrival.
        EXPECT_EQ(arrow->IsPlaying(), !floating);
        EXPECT_EQ(m_hints->GetPendingScenarioCount(), floating ? 1u : 0u);
        switcher->SetPosition(vec2{980.0f, 520.0f});
        Frames(1);
        // Both keys are put on the switcher, so the arrow stays on it for its whole length and
        // moves along with it. The template's (100, 100) and (0, 0) are both replaced.
        EXPECT_EQ(Key(arrow, 0), (vec2{980.0f, 520.0f}));
        EXPECT_EQ(Key(arrow, 1), (vec2{980.0f, 520.0f}));
        // Cancelling empties the queue and starts the fades, and 2 s of frames outlast their 0.7
        // s, so the next pass counts its pending effects from zero.
        m_hints->CancelHint();
        Frames(20);
        m_hints->CancelHint();
    }
}

// No frame is run in this test, so no copy reaches its end and the number of copies is a running
// total: 1 after the first hint, unchanged by the mini-game and the empty cases, then 2.
TEST_F(HintPresentationTest, KindsPointTheHighlightShowTheirTextsAndAskMinigamesForTheirOwnHint) {
    m_hints->m_aeHintScenario = m_pulse;
    m_target->m_gpaHint = "PULL_THE_LEVER";
    auto click = std::make_shared<SHintData>(HINT_KIND_CLICK_OBJECT);
    click->target = m_target;
    m_hints->PresentHint({click});
    EXPECT_EQ(CommentText(), "PULL_THE_LEVER");
    EXPECT_EQ(Copies().size(), 1u);

    // A mini-game shows its own hint instead of the effect.
    auto game = Make<THintMinigame>("THintMinigame", "Game");
    auto play = std::make_shared<SHintData>(HINT_KIND_CLICK_OBJECT);
    play->target = game;
    m_hints->PresentHint({play});
    EXPECT_EQ(Copies().size(), 1u);

    // Kind 8 without an open zoom, kind 9 without a map and an empty list
    // show nothing.
    m_hints->PresentHint({std::make_shared<SHintData>(HINT_KIND_CLOSE_ZOOM)});
    m_hints->PresentHint({std::make_shared<SHintData>(HINT_KIND_OPEN_MAP)});
    m_hints->PresentHint({});
    EXPECT_EQ(Copies().size(), 1u);

    // The map's button: "AE hint scenario" on the first 2D target.
    m_hints->PointAtTargets({Make<CHierarchyObject>("CHierarchyObject", "NotDrawn"), m_target});
    EXPECT_EQ(Copies().size(), 2u);
    EXPECT_EQ(m_hints->GetPointedTargets().size(), 2u);
}

TEST_F(HintPresentationTest, GlimmeringTakesEveryCandidateOnceNeverOnLevelTwoAndOnlyInsideAnOpenZoom) {
    m_hints->m_glimmeringScenario = m_pulse;
    // The fixture's own target would otherwise be a fifth candidate, and four calls would no
    // longer make a full round.
    m_target->SetGlimmering(false);
    std::map<std::string, std::shared_ptr<CHierarchyObject2D>> boxes;
    for (const char* name : {"A", "B", "C", "D"}) {
        // Each object gets a parent of its own, because a glimmer is played under its object's
        // parent. Counting a box's scenarios then tells which object was taken. No frame runs, so
        // the copies stay and add up.
        boxes[name] = Make<CHierarchyObject2D>("CHierarchyObject2D", std::string("Box") + name);
        Make<CActiveElement>("CActiveElement", name, boxes[name]);
    }
    // The glimmers so far, by the copies each box holds.
    auto glimmers = [&](const std::string& name) {
        int count = 0;
        for (int i = 0; i < boxes[name]->GetChildCount(); ++i)
            count += SceneCast<CScenario>(boxes[name]->GetChild(i)) ? 1 : 0;
        return count;
    };

    m_profile->SetDifficulty(2);
    m_hints->Glimmer();
    EXPECT_TRUE(m_hints->GetGlimmerCandidates().empty()) << "no glimmering at level 2";

    m_profile->SetDifficulty(0);
    // The seed makes the order repeatable, but the counts don't depend on it: the four calls of a
    // round must use up all four candidates before one can come again.
    OrvexSrand(7);
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < 4; ++i)
            m_hints->Glimmer();
        for (const char* name : {"A", "B", "C", "D"})
            EXPECT_EQ(glimmers(name), round) << name << " once in round " << round;
    }
    EXPECT_EQ(Copies().size(), 0u) << "played under the objects' parents";

    // With a zoom open only its objects are taken, at once.
    auto content = Make<CZoomContent>("CZoomContent", "Closeup");
    // Stored under its own name so that the counting helper, which captures the map by reference,
    // works for the zoom's content too.
    boxes["Z"] = content;
    Make<CActiveElement>("CActiveElement", "InZoom", content);
    m_zoom = std::make_shared<TPresentationZoom>();
    m_zoom->content = content;
    IZoomScene::SetActive(m_zoom);
    m_hints->Glimmer();
    m_hints->Glimmer();
    EXPECT_EQ(glimmers("Z"), 2);
    // Four boxes with two glimmers each from the earlier rounds make 8, so neither call during the
    // zoom went outside it.
    EXPECT_EQ(glimmers("A") + glimmers("B") + glimmers("C") + glimmers("D"), 8);

    // Leaving the location forgets the candidates.
    m_hints->OnLeave();
    EXPECT_TRUE(m_hints->GetGlimmerCandidates().empty());
}

} // namespace HintPresentationTest_
} // namespace Orvex
