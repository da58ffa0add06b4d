// Animation, scenario, effect and cut-scene actions: playing and stopping
// scenarios and panels, setting times, particle effects, sibling moves and
// cut-scenes, with their probes; through real scenarios in a real
// hierarchy.
#include "ActionFakes.h"
#include "AnimationTestSupport.h"

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Property.h"
#include "effects/ParticleEffect2D.h"
#include "game/logic/actions/AnimationActions.h"

#include <cmath>
#include <functional>

namespace LogicTest {
namespace {

// Adds the same "Door" and "OnClick" pair to the animation fixture, whose scenarios record their
// event lists in the journal.
class AnimationActionsTest : public AnimationFixture {
protected:
    void SetUp() override {
        AnimationFixture::SetUp();
        owner = Make<TLogicOwner>("TLogicOwner", "Door");
        onClick = Make("CHierarchyObject", "OnClick", owner);
    }
    void TearDown() override {
        // The HUD instance is global, so it is cleared before the hierarchy goes down; otherwise
        // the next test would find the HUD of this one.
        IHUD::SetInstance(nullptr);
        AnimationFixture::TearDown();
    }

    template <class A>
    std::shared_ptr<A> Action(const std::string& className) {
        // The class name is also the object name, so an action can be found by the path
        // "Door.OnClick.CPlayAnimationAction". Two actions of one class in a test would share that
        // name.
        return Make<A>(className, className, onClick);
    }

    std::shared_ptr<TLogicOwner> owner;
    std::shared_ptr<CHierarchyObject> onClick;
};

// --- the edge cases as a table ---------------------------------------------------------------------

struct SEdgeCase {
    const char* name;
    // Arranges the case, fires what it needs and checks the outcome.
    std::function<void(AnimationActionsTest&)> run;
};

TEST_F(AnimationActionsTest, EdgeCases) {
    // The lambdas capture nothing and get the fixture as an argument. Each hangs its action under
    // a holder of its own, apart from "OnClick".
    const SEdgeCase cases[] = {
        {"play on a target that is neither scenario nor panel: body false, probe true",
         [](AnimationActionsTest& f) {
             auto action =
                 f.Make<CPlayAnimationAction>("CPlayAnimationAction", "Play", f.Make("CHierarchyObject", "A"));
             action->m_target = f.Make<IHierarchyObject>("TPlainWidget", "Sign");
             // The body needs a scenario or a panel and refuses the plain widget. The probe
             // answers true for the same target, so its answer does not promise that the body will
             // succeed.
             EXPECT_FALSE(action->Fire());
             Probe(true);
             EXPECT_TRUE(action->Fire());
             // The mode is static; left on, it would keep the bodies of the following cases from
             // running.
             Probe(false);
         }},
        {"jump to end on a looping scenario fires OnEnd, not OnLoop, and keeps Auto loop",
         [](AnimationActionsTest& f) {
             auto scenario = f.MakeScenario("Swing", {0.0f, 4.0f});
             scenario->SetLooping(true);
             scenario->Play();
             auto action = f.Make<CStopAnimAction>("CStopAnimAction", "Stop", f.Make("CHierarchyObject", "A"));
             action->m_scenario = scenario;
             action->m_jumpToEnd = true;
             Journal().clear();
             // Finishing takes the scenario to its end for good instead of wrapping round, so
             // OnEnd fires although the scenario loops. The loop setting itself has to survive for
             // the next play.
             EXPECT_TRUE(action->Fire());
             EXPECT_TRUE(Logged("do OnEnd_1"));
             EXPECT_FALSE(Logged("do OnLoop_1"));
             EXPECT_FALSE(scenario->IsPlaying());
             EXPECT_TRUE(scenario->IsLooping());
         }},
        {"Moves Count 5 on the second-to-last child makes it the last; 0 moves nothing",
         [](AnimationActionsTest& f) {
             auto parent = f.Make("CHierarchyObject", "Shelf");
             for (const char* name : {"A", "B", "C", "D"})
                 f.Make("CHierarchyObject", name, parent);
             auto action = f.Make<CMoveObjectAction>("CMoveObjectAction", "Move", f.Make("CHierarchyObject", "L"));
             // Index 2 is "C" in the order A, B, C, D.
             action->m_target = std::dynamic_pointer_cast<IHierarchyObject>(parent->GetChild(2));
             action->m_movesCount = 5;
             // Five steps are cut to the one there is room for: A, B, D, C.
             EXPECT_TRUE(action->Fire());
             EXPECT_EQ(parent->GetChild(3)->GetName(), "C");
             action->m_movesCount = 0;
             EXPECT_TRUE(action->Fire());
             EXPECT_EQ(parent->GetChild(3)->GetName(), "C");
             // A negative count moves towards the front: from index 3 by two to index 1, which
             // gives A, C, B, D.
             action->m_movesCount = -2;
             EXPECT_TRUE(action->Fire());
             EXPECT_EQ(parent->GetChild(1)->GetName(), "C");
             EXPECT_EQ(parent->GetChild(3)->GetName(), "D");
         }},
        {"an invoker with an empty Movie starts, no panel plays, the action answers false",
         [](AnimationActionsTest& f) {
             auto action =
                 f.Make<CInvokeCutsceneAction>("CInvokeCutsceneAction", "Cut", f.Make("CHierarchyObject", "A"));
             action->m_target = f.Make<IHierarchyObject>("TCutsceneInvoker", "Intro");
             // Nothing refers to this panel. It is there so that a wrongly started one would show
             // up in the journal.
             f.Make<TRecordingPanel>("TRecordingPanel", "Screen");
             Journal().clear();
             // False although the invoker was played: the answer here does not tell whether
             // something was started.
             EXPECT_FALSE(action->Fire());
             EXPECT_EQ(Journal(), (Strings{"invoke Intro"}));
         }},
    };
    for (const SEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, so objects of earlier cases are still in the hierarchy;
        // only the journal starts empty.
        Journal().clear();
        c.run(*this);
    }
}

// --- play -------------------------------------------------------------------------------------------

TEST_F(AnimationActionsTest, PlayAppliesDirectionAndLengthThenPlays) {
    auto scenario = MakeScenario("Walk", {0.0f, 1.0f, 4.0f});
    auto action = Action<CPlayAnimationAction>("CPlayAnimationAction");
    EXPECT_FALSE(action->Fire()) << "no target";

    action->m_target = scenario;
    // The options are bits of the custom word, and SetCustomWord() replaces them all at once.
    action->SetCustomWord(CPlayAnimationAction::kSetTimeBit);
    action->m_time = 2.0f;
    EXPECT_TRUE(action->Fire());
    // The length goes from 4 to 2, so every key time is multiplied by 0.5: 1 becomes 0.5 and 4
    // becomes 2.
    EXPECT_EQ(KeyTimes(*scenario), (std::vector<float>{0.0f, 0.5f, 2.0f}));
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FLOAT_EQ(scenario->GetDuration(), 2.0f);
    EXPECT_TRUE(Logged("do OnPlay_1"));

    // Backwards on a scenario already running backwards: nothing changes,
    // the run goes on.
    scenario->Stop();
    scenario->SetForward(false);
    scenario->Play();
    // Moves the run away from its starting point, so that a restart would show as a changed time.
    scenario->Update(0.5f);
    const float time = scenario->GetTime();
    // The set-time bit is no longer in the word, so this fire deals with the direction alone.
    action->SetCustomWord(CPlayAnimationAction::kSetDirectionBit | CPlayAnimationAction::kBackwardBit);
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(scenario->IsForward());
    EXPECT_FLOAT_EQ(scenario->GetTime(), time);
    EXPECT_FALSE(Logged("do OnPlayBackward_1")) << "not restarted";
}

TEST_F(AnimationActionsTest, SetTimeOnAScenarioWithoutLengthScalesNoKey) {
    // Both keys lie at 0, so the length is 0 and scaling to 3 would divide by zero. The keys must
    // stay as they are, and the scenario must still be played.
    auto scenario = MakeScenario("Blink", {0.0f, 0.0f});
    auto action = Action<CPlayAnimationAction>("CPlayAnimationAction");
    action->m_target = scenario;
    action->SetCustomWord(CPlayAnimationAction::kSetTimeBit);
    action->m_time = 3.0f;
    EXPECT_TRUE(action->Fire());
    for (float t : KeyTimes(*scenario))
        EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(std::isfinite(scenario->GetDuration()));
    EXPECT_TRUE(Logged("do OnPlay_1"));
}

TEST_F(AnimationActionsTest, PlayStartsAPanel) {
    auto action = Action<CPlayAnimationAction>("CPlayAnimationAction");
    action->m_target = Make<IHierarchyObject>("TRecordingPanel", "Flag");
    EXPECT_TRUE(action->Fire());
    // The whole journal is compared, so the panel gets no stop, frame or time call besides the
    // play.
    EXPECT_EQ(Journal(), (Strings{"panel play Flag"}));
}

TEST_F(AnimationActionsTest, ProbingChangesNothingAndReportsTheListsOfTheBodysDirection) {
    auto scenario = MakeScenario("Walk", {0.0f, 1.0f, 4.0f});
    auto action = Action<CPlayAnimationAction>("CPlayAnimationAction");
    action->m_target = scenario;
    // With these bits a real fire would rescale the keys and turn the scenario round, so each
    // unchanged value below is proof that the body did not run.
    action->SetCustomWord(CPlayAnimationAction::kSetTimeBit | CPlayAnimationAction::kSetDirectionBit |
                          CPlayAnimationAction::kBackwardBit);
    action->m_time = 2.0f;
    Probe(true);
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(KeyTimes(*scenario), (std::vector<float>{0.0f, 1.0f, 4.0f}));
    EXPECT_TRUE(scenario->IsForward());
    EXPECT_FALSE(scenario->IsPlaying());
    // The scenario still runs forward at this point. The list is chosen by the direction the body
    // would set, not by the present one.
    EXPECT_TRUE(Logged("available OnPlayBackward_1"));
    EXPECT_FALSE(Logged("available OnPlay_1"));
    EXPECT_TRUE(Logged("available OnEnd_1"));
    EXPECT_FALSE(Logged("do OnEnd_1")) << "lists only report";

    // Without "Set direction" the scenario's own direction.
    action->SetCustomWord(CPlayAnimationAction::kSetTimeBit);
    // Also resets the found flag. With the flag on, the actions in the lists would answer without
    // being asked and leave no "available" line.
    Probe(true);
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(Logged("available OnPlay_1"));
    EXPECT_EQ(KeyTimes(*scenario), (std::vector<float>{0.0f, 1.0f, 4.0f}));
}

TEST_F(AnimationActionsTest, ANewTargetOrSetTimeWritesTheScenariosLengthIntoTime) {
    auto scenario = MakeScenario("Walk", {0.0f, 2.5f});
    auto action = Action<CPlayAnimationAction>("CPlayAnimationAction");
    std::shared_ptr<IProperty> target = action->FindProperty("Target", std::string());
    ASSERT_TRUE(target);
    // Set through the property and not through m_target, because the length is copied in answer to
    // a property change.
    target->SetGuid(scenario->GetId());
    EXPECT_FLOAT_EQ(action->m_time, 2.5f);

    // The last key now lies at 6, but "Time" keeps 2.5 until "Set time" is switched on.
    scenario->GetTrack(0)->SetKeyTime(1, 6.0f);
    action->FindProperty("Set time", std::string())->SetBool(true);
    EXPECT_FLOAT_EQ(action->m_time, 6.0f);

    // Loading writes no length over the authored one.
    action->m_time = 2.0f;
    // The authored 2 differs from the scenario's length of 6. If setting the target or the flag
    // during loading copied the length, the loaded action would show 6.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "document");
        std::vector<uint8_t> bytes;
        if (binary)
            m_hierarchy->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
        else
            m_hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        // A second hierarchy, so the loaded action is a separate object and has to be looked up by
        // its path.
        auto loaded = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        if (binary)
            loaded->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        else
            loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
        auto copy = std::dynamic_pointer_cast<CPlayAnimationAction>(
            loaded->FindObjectNoCase("Door.OnClick.CPlayAnimationAction"));
        ASSERT_TRUE(copy);
        EXPECT_FLOAT_EQ(copy->m_time, 2.0f);
        EXPECT_TRUE(copy->GetSetTime());
        loaded->Unload();
    }

    // A panel target leaves "Time" alone.
    action->m_time = 1.0f;
    target->SetGuid(Make("TRecordingPanel", "Flag")->GetId());
    // A panel has no scenario length to copy, so the 1 set just before stays.
    EXPECT_FLOAT_EQ(action->m_time, 1.0f);
}

// --- stop, positioning ----------------------------------------------------------------------------------

TEST_F(AnimationActionsTest, StopFinishesOrStopsScenariosAndPanels) {
    auto scenario = MakeScenario("Walk", {0.0f, 4.0f});
    auto action = Action<CStopAnimAction>("CStopAnimAction");
    EXPECT_FALSE(action->Fire());
    action->m_scenario = scenario;
    scenario->Play();
    // Stops in the middle of the run, so an OnEnd line could only come from the stop itself.
    scenario->Update(1.0f);
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_FALSE(Logged("do OnEnd_1")) << "a plain stop fires nothing";

    struct SCase {
        // The frame count the panel reports; the jump goes to the last frame, which is one less.
        int32_t frames;
        bool jump;
        Strings journal;
    };
    auto panel = Make<TRecordingPanel>("TRecordingPanel", "Flag");
    Make<TRecordingAction>("TRecordingAction", "OnEnd_1", panel);
    action->m_scenario = std::dynamic_pointer_cast<IHierarchyObject>(panel);
    // 5 frames give frame 4 and 1 frame gives frame 0. With 0 frames the result is held at 0
    // instead of becoming -1. The stop comes before the frame is set, and OnEnd fires only with
    // the jump.
    for (const SCase& c : std::vector<SCase>{
             {5, false, {"panel stop Flag"}},
             {5, true, {"panel stop Flag", "panel frame 4", "do OnEnd_1"}},
             {1, true, {"panel stop Flag", "panel frame 0", "do OnEnd_1"}},
             {0, true, {"panel stop Flag", "panel frame 0", "do OnEnd_1"}},
         }) {
        SCOPED_TRACE(c.frames);
        panel->frames = c.frames;
        action->m_jumpToEnd = c.jump;
        Journal().clear();
        EXPECT_TRUE(action->Fire());
        EXPECT_EQ(Journal(), c.journal);
    }

    action->m_scenario = Make<IHierarchyObject>("TPlainWidget", "Sign");
    // A target that is neither scenario nor panel is refused, as with the play action.
    EXPECT_FALSE(action->Fire());
}

TEST_F(AnimationActionsTest, TimeActionsPositionAndKeepThePlayState) {
    auto panel = Make<TRecordingPanel>("TRecordingPanel", "Flag");
    auto jump = Action<CJumpToAnimationTimeAction>("CJumpToAnimationTimeAction");
    EXPECT_FALSE(jump->Fire());
    jump->m_target = panel;
    jump->m_timeToSet = 1.5f;
    EXPECT_TRUE(jump->Fire());
    // std::to_string writes a float with six decimals, hence "1.500000".
    EXPECT_EQ(Journal(), (Strings{"panel time 1.500000"}));

    auto scenario = MakeScenario("Walk", {0.0f, 4.0f});
    auto set = Action<CSetScenarioTimeAction>("CSetScenarioTimeAction");
    EXPECT_FALSE(set->Fire());
    set->m_target = scenario;
    set->m_time = 2.0f;
    EXPECT_TRUE(set->Fire());
    EXPECT_FLOAT_EQ(scenario->GetTime(), 2.0f);
    // Setting the time of a stopped scenario does not start it.
    EXPECT_FALSE(scenario->IsPlaying());
    scenario->Play();
    // A negative time is held at 0, and a scenario that is playing goes on playing.
    set->m_time = -1.0f;
    EXPECT_TRUE(set->Fire());
    EXPECT_FLOAT_EQ(scenario->GetTime(), 0.0f);
    EXPECT_TRUE(scenario->IsPlaying());
}

// --- particle effects ----------------------------------------------------------------------------------

TEST_F(AnimationActionsTest, EffectsPlayStopAndStopOnlyTheirEmitters) {
    auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "Sparks");
    auto play = Action<CPlayFXAction>("CPlayFXAction");
    auto stop = Action<CStopFXAction>("CStopFXAction");
    EXPECT_FALSE(play->Fire());
    EXPECT_FALSE(stop->Fire());
    play->m_particle = effect;
    stop->m_particle = effect;

    EXPECT_TRUE(play->Fire());
    EXPECT_TRUE(effect->IsPlaying());
    stop->m_stopOnlyEmitters = true;
    // Only the emitters end here, so the effect still counts as playing. The next play must switch
    // them on again, and the full stop after it ends the effect itself.
    EXPECT_TRUE(stop->Fire());
    EXPECT_TRUE(effect->IsPlaying()) << "live particles run out";
    EXPECT_TRUE(effect->AreEmittersStopped());
    EXPECT_TRUE(play->Fire());
    EXPECT_FALSE(effect->AreEmittersStopped());
    stop->m_stopOnlyEmitters = false;
    EXPECT_TRUE(stop->Fire());
    EXPECT_FALSE(effect->IsPlaying());

    play->m_particle = Make<IHierarchyObject>("TPlainWidget", "Sign");
    EXPECT_FALSE(play->Fire());
}

// --- cut-scenes ------------------------------------------------------------------------------------------

TEST_F(AnimationActionsTest, CutsceneScenarioPlaysUnderTheHudsBlackBarsUntilItsEnd) {
    auto hud = Make<THud>("THud", "HUD");
    // The action finds the HUD through this instance, so it has to be set before the fire.
    IHUD::SetInstance(hud);
    auto scenario = MakeScenario("Intro", {0.0f, 1.0f});
    auto action = Action<CInvokeCutsceneAction>("CInvokeCutsceneAction");
    EXPECT_FALSE(action->Fire());
    action->m_target = scenario;
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_TRUE(Logged("bars shown"));
    EXPECT_FALSE(Logged("bars hidden"));
    // The scenario lasts 1 second: after the first step it stands at 0.6, and the second carries
    // it past the end.
    m_hierarchy->Update(0.6f);
    m_hierarchy->Update(0.6f);
    EXPECT_FALSE(scenario->IsPlaying());
    // Counted, not just looked for, since hiding the bars twice would be wrong too.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "bars hidden"), 1);

    // Without a HUD the scenario plays with no bars and no connection.
    IHUD::SetInstance(nullptr);
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    m_hierarchy->Update(1.2f);
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "bars shown"), 0);
}

TEST_F(AnimationActionsTest, CutsceneSwitchesInvokesAndPlaysMovies) {
    auto action = Action<CInvokeCutsceneAction>("CInvokeCutsceneAction");
    // The switcher is created by its registered name and handled through the general class type.
    auto switcher = Make<CRttiClass>("CHierarchySwitcher", "Exit");
    action->m_target = std::dynamic_pointer_cast<IHierarchyObject>(switcher);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(SwitcherActive(switcher));

    auto movie = Make<TRecordingPanel>("TRecordingPanel", "Movie");
    action->m_target = Make<IHierarchyObject>("TCutsceneInvoker", "Intro");
    action->m_movie = movie;
    Journal().clear();
    // The invoker runs first and the movie second, and the answer is false although both were
    // started.
    EXPECT_FALSE(action->Fire());
    EXPECT_EQ(Journal(), (Strings{"invoke Intro", "panel play Movie"}));

    action->m_target = std::dynamic_pointer_cast<IHierarchyObject>(movie);
    // Cleared so that the single play line can only come from the panel as target.
    action->m_movie = reference_ptr<CPanel>();
    Journal().clear();
    EXPECT_FALSE(action->Fire());
    EXPECT_EQ(Journal(), (Strings{"panel play Movie"}));

    // It counts in a probe once "Target" resolves.
    Probe(true);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(CActionLogic::WasActionFound());
    action->m_target = reference_ptr<IHierarchyObject>();
    // Switches the found flag off again; the find of the probe before would otherwise still be
    // there.
    Probe(true);
    // Without a target the probe still answers true, so only the found flag tells the two cases
    // apart.
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(CActionLogic::WasActionFound());
}

} // namespace
} // namespace LogicTest
