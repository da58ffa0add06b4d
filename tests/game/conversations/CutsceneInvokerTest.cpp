// The cut-scene invoker in a real hierarchy: a 2D scene holding the
// invoker at home, a HUD with its black bars, cut-scene layer and skip
// button, a hint system, a project and the engine's input service. Steps
// are CInvokeCutsceneAction objects aimed at scenarios that end by
// themselves as the hierarchy updates; the invoker's event lists write a
// journal.
#include "core/engine/Lorq.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/conversations/CutsceneInvoker.h"
#include "game/hints/HintSystem.h"
#include "game/logic/LogicClass.h"
#include "game/logic/actions/AnimationActions.h"
#include "game/objects/HUD.h"
#include "game/project/Project.h"
#include "game/project/ProjectGameContent.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/AlphaScenario.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"
#include "scene/scenarios/WideScene2D.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace CutsceneTest {

using Strings = std::vector<std::string>;

// The journal outlives a single test because it is a function-local static, so SetUp empties it
// before the test body runs. Entries stand in the order the actions ran, which is what the
// event-order checks compare.
Strings& CutJournal() {
    static Strings journal;
    return journal;
}

// Writes its list's name (what precedes the first "_") when it runs.
class TCutJournalAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TCutJournalAction, CActionLogic)
public:
    bool DoAction() override {
        const std::string& name = GetName();
        // "OnSkip_Note" is written as "OnSkip". A name without an underscore is written whole,
        // since find then returns npos and substr runs to the end.
        CutJournal().push_back(name.substr(0, name.find('_')));
        return true;
    }
};
ORVEX_REGISTER_ACTION(TCutJournalAction) {}

// Counts the requests to cancel the hint effects.
class TCutHints : public CHintSystem {
    ORVEX_CLASS(TCutHints, CHintSystem)
public:
    // The base method is not called, so a cancel leaves the hints as they are and only raises the
    // count.
    void CancelHint() override { ++cancels; }
    int cancels = 0;
};
ORVEX_REGISTER_CLASS(TCutHints, 0) {}

// A method the skip button's data connects its "OnClick" to.
class TCutListener : public CHierarchyObject {
    ORVEX_CLASS(TCutListener, CHierarchyObject)
public:
    // Registered by name below, so that ConnectTrigger can be given the string "Heard". An entry
    // "listener" in the journal proves that the connection is still alive.
    void Heard() { CutJournal().push_back("listener"); }
};
ORVEX_REGISTER_CLASS(TCutListener, 0) { b.Method("Heard", &TCutListener::Heard); }

// A project whose game content opens without loading anything.
class TCutProject final : public CProject {
public:
    // Passes the content on to OpenGameContent; with the empty LoadGameContent override below, a
    // test can set the content's fields by hand and open it without any data behind it.
    void Open(const std::shared_ptr<CProject_GameContent>& content) { OpenGameContent(content); }
    void LoadGameContent(const std::shared_ptr<CProject_GameContent>&) override {}
};

// These must match the names of the invoker's event lists. MakeInvoker appends "_Note" to each for
// its journal action, and the action cuts it off again when it writes. The order here has no
// bearing on the order in which the events fire.
const Strings kEvents = {"OnStepForward", "OnSkip", "OnFinished", "OnScenarioPlay", "OnScenarioEnd", "OnCutscenePlay"};

// The members are public because the drivers in EventOrders receive a plain CutsceneInvokerTest&.
// Protected members could not be reached through a reference to the base class from inside a
// TEST_F body.
class CutsceneInvokerTest : public ::testing::Test {
public:
    // The order matters: the engine root and its input service are in place before the hierarchy
    // is created, and the hierarchy has its project before any object is made.
    // TheEndRequestsASaveUnlessToldOrInACutsceneContent also calls this by hand, so it must work a
    // second time on the same fixture after TearDown.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // The call hands back the root it replaces, as SetInstance does for the HUD below; both
        // are kept so that TearDown can put them back for the next test.
        m_previous = SetEngineRoot(&m_root);
        m_root.Services().input = m_input;
        m_previousHud = IHUD::SetInstance(nullptr);
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        ASSERT_TRUE(m_hierarchy);
        m_hierarchy->SetProject(m_project);

        m_scene = Make<CWideScene2D>("CWideScene2D", "Scene");
        m_home = Make<CHierarchyObject2D>("CHierarchyObject2D", "Home", m_scene);
        // Off the origin on purpose: an invoker that merely sat at its parent's position would be
        // at (40, 30), so the check for world position (0, 0) proves that it moves itself to the
        // corner.
        m_home->SetPosition(vec2{40.0f, 30.0f});

        m_hud = Make<CHUD>("CHUD", "HUD", m_scene);
        m_layer = Make<CHierarchyObject2D>("CHierarchyObject2D", "Layer", m_hud);
        m_skip = Make<CWidget>("CWidget", "Skip", m_hud);
        m_bars = Make<CWidget>("CWidget", "Bars", m_hud);
        m_showBars = MakeScenario("ShowScenario", m_bars, 0.5f);
        m_hideBars = MakeScenario("HideScenario", m_bars, 0.5f);
        // The references are filled in before OnLoaded, the state an object read from a file would
        // be in when it is told that loading is over.
        m_hud->m_blackbarsWidget = m_bars;
        m_hud->m_cutsceneParent = m_layer;
        m_hud->m_cutsceneSkipButton = m_skip;
        m_hud->OnLoaded();

        m_hints = Make<TCutHints>("TCutHints", "Hints");
        // Ten seconds is longer than the time that passes in the tests checking IsPaused, so the
        // recharge cannot run out there and be mistaken for one that is held or released.
        m_recharge = MakeScenario("Recharge", m_hints, 10.0f);
        m_hints->m_rechargeScenario = m_recharge;
        m_hints->OnLoaded();
        m_recharge->Play();
        CutJournal().clear();
    }
    // Runs after a failed SetUp too, when there may be no hierarchy yet, hence the check. The
    // project is detached before the unload, and the global HUD and root are restored last, once
    // the objects of this test have been unloaded.
    void TearDown() override {
        if (m_hierarchy) {
            m_hierarchy->SetProject(nullptr);
            m_hierarchy->Unload();
        }
        m_root.Services().input.reset();
        IHUD::SetInstance(m_previousHud);
        SetEngineRoot(m_previous);
    }

    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto object = std::dynamic_pointer_cast<T>(
            m_hierarchy->CreateNamedObject(name, className, parent ? parent : m_hierarchy->GetRoot()));
        // An unknown or unsuitable class name is reported with both names, but the test goes on
        // and the caller receives null.
        EXPECT_TRUE(object) << className << " " << name;
        return object;
    }
    // A scenario of that length whose track moves a dummy's "Alpha".
    std::shared_ptr<CScenario> MakeScenario(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent,
                                            float length) {
        return OrvexTest::MakeAlphaScenario(*m_hierarchy, name, parent, m_scene, length);
    }
    // An invoker of the class at home whose steps are scenarios of the
    // lengths (a negative length: a step whose action names nothing), with
    // a journal action in every event list; loaded as from a file.
    std::shared_ptr<CCutsceneInvoker> MakeInvoker(const std::vector<float>& lengths,
                                                  const std::string& className = "CCutsceneInvoker") {
        // The running number keeps names apart when one test builds several invokers: the first is
        // "Intro1" with scenarios "Step1_0", "Step1_1", the second "Intro2" with "Step2_0".
        auto invoker = Make<CCutsceneInvoker>(className, "Intro" + std::to_string(++m_made), m_home);
        for (size_t i = 0; i < lengths.size(); ++i) {
            auto action =
                Make<CInvokeCutsceneAction>("CInvokeCutsceneAction", "Scenarios_" + std::to_string(i + 1), invoker);
            // The action stays in the list with its target unset. Nothing is added to m_steps for
            // it, so after a negative length the indices of m_steps no longer match the step
            // numbers.
            if (lengths[i] < 0.0f)
                continue;
            // The scenario hangs below the scene, not below the invoker, so it stays where it is
            // when the invoker is moved into the HUD's layer and back.
            auto scenario =
                MakeScenario("Step" + std::to_string(m_made) + "_" + std::to_string(i), m_scene, lengths[i]);
            action->m_target = scenario;
            m_steps.push_back(scenario);
        }
        for (const std::string& event : kEvents)
            Make<TCutJournalAction>("TCutJournalAction", event + "_Note", invoker);
        // Comes last because loading gathers the steps; a child added afterwards is not counted
        // until OnLoaded runs again.
        invoker->OnLoaded();
        return invoker;
    }
    void Run(float seconds) {
        // Time passes in ticks of 0.1 s, so a length is rounded up to whole ticks: 1.0 gives ten
        // updates. The small tolerance absorbs the rounding of repeated float additions, which
        // could otherwise leave the sum just short of the target and add an eleventh.
        for (float done = 0.0f; done < seconds - 1e-4f; done += 0.1f)
            m_hierarchy->Update(0.1f);
    }
    // Reading empties the journal, so each comparison sees only what was written since the last
    // call. Calling it and dropping the result discards the entries so far.
    Strings Take() {
        Strings taken;
        taken.swap(CutJournal());
        return taken;
    }
    // Null when the filter holds no entry for the cut-scene category. The pointer leads into the
    // filter's own list, so it is fetched anew after anything that may change the filter.
    const CActiveWidgetsFilter::SEntry* CutsceneEntry() {
        for (const CActiveWidgetsFilter::SEntry& entry : m_input->GetWidgetsInputManager()->GetFilter().GetEntries())
            if (entry.key == WIDGET_CATEGORY_CUTSCENE)
                return &entry;
        return nullptr;
    }

    // Declared first and therefore destroyed last, so the root outlives the hierarchy and the
    // objects held by the members below.
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CNewInput> m_input = CNewInput::Create();
    std::shared_ptr<IHUD> m_previousHud;
    std::shared_ptr<TCutProject> m_project = std::make_shared<TCutProject>();
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CWideScene2D> m_scene;
    std::shared_ptr<CHierarchyObject2D> m_home;
    std::shared_ptr<CHUD> m_hud;
    std::shared_ptr<CHierarchyObject2D> m_layer;
    std::shared_ptr<CWidget> m_skip;
    std::shared_ptr<CWidget> m_bars;
    std::shared_ptr<CScenario> m_showBars;
    std::shared_ptr<CScenario> m_hideBars;
    std::shared_ptr<TCutHints> m_hints;
    std::shared_ptr<CScenario> m_recharge;
    // Filled by MakeInvoker in step order and added to by each further invoker; a test that
    // indexes it after building several has to clear it in between.
    std::vector<std::shared_ptr<CScenario>> m_steps;
    int m_made = 0;
};

// --- class --------------------------------------------------------------------------------------------

TEST_F(CutsceneInvokerTest, RegistersItsPropertiesEventsAndMethodsInOrder) {
    std::vector<std::string> names;
    for (const std::shared_ptr<CClassField>& field : CCutsceneInvoker::GetStaticTypeInfo()->GetOwnFields()) {
        names.push_back(field->GetFullName());
        // Exactly these two fields carry the mark, and the comparison works both ways: a missing
        // mark on them fails, and so does a mark on a plain setting.
        const bool runState = field->GetFullName() == "Original Parent" || field->GetFullName() == "Already played";
        EXPECT_EQ((field->GetFlags() & FIELDFLAG_MARKED) != 0, runState) << field->GetFullName();
    }
    // clang-format off
    const Strings expected = {"Scenarios",
                              "Steps count",
                              "Step Forward On Scenario End",
                              "Step Forward On Click",
                              "Show blackbars",
                              "Show skip",
                              "Custom skip button",
                              "Skip Auto Save",
                              "Cutscene zoom rectangle",
                              "Original Parent",
                              "Already played",
                              "Events.OnStepForward",
                              "Events.OnSkip",
                              "Events.OnFinished",
                              "Events.OnScenarioPlay",
                              "Events.OnScenarioEnd",
                              "Events.OnCutscenePlay"};
    // clang-format on
    EXPECT_EQ(names, expected);
    // These can be called by name from triggers and data, while the two looked up after them must
    // stay out of reach.
    for (const char* method : {"ScenarioFinished", "SkipCutscene", "DoStop"})
        EXPECT_TRUE(CCutsceneInvoker::GetStaticTypeInfo()->FindFunction(method, nullptr)) << method;
    EXPECT_FALSE(CCutsceneInvoker::GetStaticTypeInfo()->FindFunction("DoDeactivate", nullptr));
    EXPECT_FALSE(CCutsceneInvoker::GetStaticTypeInfo()->FindFunction("Invoke", nullptr));
    auto looped = m_root.FindClassByName("CCutsceneInvokerLooped");
    ASSERT_TRUE(looped);
    EXPECT_TRUE(looped->IsKindOf(CCutsceneInvoker::GetStaticTypeInfo().get()));

    // Loaded, it covers the logical scene from the top-left corner and
    // takes only the cut-scene actions of its list as steps.
    auto invoker = MakeInvoker({1.0f, -1.0f});
    Make<CHierarchyObject>("CHierarchyObject", "Scenarios_3", invoker);
    // The second load tells two errors apart by the count: appending to the old list would give
    // more than two steps, and taking the plain object as a step would give three.
    invoker->OnLoaded();
    EXPECT_EQ(invoker->GetStepCount(), 2u) << "gathered afresh, the plain object passed over";
    EXPECT_FLOAT_EQ(invoker->GetWidth(), static_cast<float>(m_project->GetLogicalSceneWidth()));
    EXPECT_FLOAT_EQ(invoker->GetHeight(), 768.0f);
    EXPECT_FLOAT_EQ(invoker->GetWorldPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(invoker->GetWorldPosition().y, 0.0f);
    EXPECT_TRUE(invoker->MakeStep(0));
    EXPECT_FALSE(invoker->MakeStep(1)) << "an action naming nothing";
    // Two steps have the indices 0 and 1, so 2 is just past the end and answers false instead of
    // failing.
    EXPECT_FALSE(invoker->MakeStep(2));
}

// --- event orders -----------------------------------------------------------------------------------

TEST_F(CutsceneInvokerTest, EventOrders) {
    struct SCase {
        const char* name;
        std::vector<float> steps;
        const char* className;
        std::function<void(CutsceneInvokerTest&, CCutsceneInvoker&)> drive;
        Strings expected;
    };
    const vec2 at{10.0f, 10.0f};
    const std::vector<SCase> cases = {
        {"two steps ending by themselves",
         {1.0f, 1.0f},
         "CCutsceneInvoker",
         [](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             // When the first scenario ends, the invoker steps on before it reports the end, so
             // OnStepForward and the second OnScenarioPlay come ahead of the first OnScenarioEnd.
             // The last step writes OnFinished in place of OnStepForward, again followed by its
             // OnScenarioEnd.
             invoker.Play();
             f.Run(1.0f);
             f.Run(1.0f);
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnScenarioEnd", "OnFinished",
          "OnScenarioEnd"}},
        {"a skip in the first step of three",
         {1.0f, 1.0f, 1.0f},
         "CCutsceneInvoker",
         [](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             invoker.Play();
             f.Run(0.5f);
             // The skip walks through the two remaining steps, starting each, and then writes
             // OnFinished and OnSkip. No OnScenarioEnd appears, and the two seconds afterwards
             // show that the scenarios left behind no longer report to the invoker.
             invoker.SkipCutscene();
             f.Run(2.0f);
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnStepForward", "OnScenarioPlay",
          "OnFinished", "OnSkip"}},
        {"a skip while idle",
         {1.0f},
         "CCutsceneInvoker",
         [](CutsceneInvokerTest&, CCutsceneInvoker& invoker) { invoker.SkipCutscene(); },
         {"OnSkip"}},
        {"\"Steps count\" 1 with three steps runs three",
         {0.5f, 0.5f, 0.5f},
         "CCutsceneInvoker",
         [](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             invoker.Play();
             // The count has been raised to the number of steps gathered, so a count that is too
             // small cuts nothing off.
             EXPECT_EQ(invoker.m_stepsCount, 3u);
             f.Run(0.6f);
             f.Run(0.6f);
             f.Run(0.6f);
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnScenarioEnd", "OnStepForward",
          "OnScenarioPlay", "OnScenarioEnd", "OnFinished", "OnScenarioEnd"}},
        {"\"Steps count\" 3 with one step: the empty steps wait for clicks",
         {0.5f},
         "CCutsceneInvoker",
         [at](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             invoker.m_stepsCount = 3;
             invoker.Play();
             f.Run(0.5f);
             // Steps two and three have no action behind them. They still write OnScenarioPlay,
             // but nothing can end them, so after five seconds the invoker is still playing and
             // each needs a click; a touch counts like a left click.
             f.Run(5.0f);
             EXPECT_TRUE(invoker.IsPlaying());
             invoker.OnMouseClick(CLICK_LEFT, at);
             invoker.OnMouseClick(CLICK_TOUCH, at);
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnScenarioEnd", "OnStepForward",
          "OnScenarioPlay", "OnFinished"}},
        {"right and middle clicks never step; left clicks do",
         {5.0f, 5.0f},
         "CCutsceneInvoker",
         [at](CutsceneInvokerTest&, CCutsceneInvoker& invoker) {
             invoker.Play();
             invoker.OnMouseClick(CLICK_RIGHT, at);
             invoker.OnMouseClick(CLICK_MIDDLE, at);
             EXPECT_EQ(invoker.GetCurrentStepIndex(), 0u);
             // The first left click moves to step two and the second finishes. Steps left by a
             // click write no OnScenarioEnd.
             invoker.OnMouseClick(CLICK_LEFT, at);
             invoker.OnMouseClick(CLICK_LEFT, at);
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnFinished"}},
        {"looped: a click on a looped step ends its loop and steps on",
         {1.0f, 1.0f},
         "CCutsceneInvokerLooped",
         [at](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             f.m_steps[0]->SetLooping(true);
             invoker.Play();
             // Three seconds are three passes of a one-second scenario, and none of them counts as
             // an end. The single OnScenarioEnd expected below comes from the second step, which
             // runs out by itself after the click.
             f.Run(3.0f);
             EXPECT_EQ(invoker.GetCurrentStepIndex(), 0u) << "a looped step does not end";
             invoker.OnMouseClick(CLICK_LEFT, at);
             EXPECT_FALSE(f.m_steps[0]->IsLooping());
             f.Run(1.0f);
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnFinished", "OnScenarioEnd"}},
        {"looped: without stepping on click the looped step ends after its pass",
         {1.0f, 1.0f},
         "CCutsceneInvokerLooped",
         [at](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             invoker.m_stepForwardOnClick = false;
             f.m_steps[0]->SetLooping(true);
             invoker.Play();
             f.Run(0.5f);
             // With stepping on click turned off, the click ends only the loop. The scenario
             // finishes the pass it is in, from 0.5 s to 1.0 s, and then steps on as a plain one
             // would.
             invoker.OnMouseClick(CLICK_LEFT, at);
             EXPECT_EQ(invoker.GetCurrentStepIndex(), 0u);
             f.Run(0.5f);
             EXPECT_EQ(invoker.GetCurrentStepIndex(), 1u);
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnScenarioEnd"}},
        {"looped: a click on a plain step passes the looped one after it",
         {1.0f, 1.0f, 1.0f},
         "CCutsceneInvokerLooped",
         [at](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             f.m_steps[1]->SetLooping(true);
             invoker.Play();
             // One click moves two steps, from index 0 to 2: the looped step in between is started
             // and left at once, which is why OnStepForward and OnScenarioPlay appear twice.
             invoker.OnMouseClick(CLICK_LEFT, at);
             EXPECT_EQ(invoker.GetCurrentStepIndex(), 2u);
             EXPECT_FALSE(f.m_steps[1]->IsLooping());
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnStepForward", "OnScenarioPlay"}},
        {"looped: a skip ends every loop first and keeps the zoom",
         {1.0f, 1.0f},
         "CCutsceneInvokerLooped",
         [](CutsceneInvokerTest& f, CCutsceneInvoker& invoker) {
             f.m_steps[0]->SetLooping(true);
             f.m_steps[1]->SetLooping(true);
             invoker.Play();
             // Both loops are cleared, also that of the second step, which had not been reached
             // when the skip came.
             invoker.SkipCutscene();
             EXPECT_FALSE(f.m_steps[0]->IsLooping());
             EXPECT_FALSE(f.m_steps[1]->IsLooping());
             EXPECT_FALSE(invoker.IsPlaying());
         },
         {"OnScenarioPlay", "OnCutscenePlay", "OnStepForward", "OnScenarioPlay", "OnFinished", "OnSkip"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes m_steps[0] the first step of this case's invoker. Earlier invokers stay in the
        // same hierarchy, and the two cases before the last leave theirs playing. That does no
        // harm because the cases after them let no time pass; a new case that calls Run belongs
        // ahead of them.
        m_steps.clear();
        auto invoker = MakeInvoker(c.steps, c.className);
        Take();
        c.drive(*this, *invoker);
        EXPECT_EQ(Take(), c.expected);
    }
}

// A step with a movie and a scenario plays both and ends with the movie.
TEST_F(CutsceneInvokerTest, AStepWithMovieAndScenarioEndsOnTheMovie) {
    auto invoker = MakeInvoker({0.5f, 0.5f});
    // A plain panel serves as the movie, since the test fires its "OnEnd" by hand. The movie is
    // set after loading, so the step has to read it when it starts.
    auto movie = Make<CPanel>("CPanel", "Movie", m_scene);
    std::dynamic_pointer_cast<CInvokeCutsceneAction>(invoker->FindChild("Scenarios_1"))->m_movie = movie;
    invoker->Play();
    EXPECT_TRUE(m_steps[0]->IsPlaying());
    // Twice the scenario's length, so its end has certainly come and gone while the movie is still
    // open.
    Run(1.0f);
    EXPECT_EQ(invoker->GetCurrentStepIndex(), 0u) << "the scenario's end is not the step's";
    movie->FireTrigger("OnEnd");
    EXPECT_EQ(invoker->GetCurrentStepIndex(), 1u);
    // The ended step's movie is no longer connected.
    movie->FireTrigger("OnEnd");
    EXPECT_EQ(invoker->GetCurrentStepIndex(), 1u);
}

// --- what a cut-scene holds while it plays ------------------------------------------------------------

TEST_F(CutsceneInvokerTest, PlayingMovesIntoTheLayerUnderBarsAndFilterAndAllGoesBackAtTheEnd) {
    auto invoker = MakeInvoker({1.0f});
    // Every starting flag is the opposite of what playing needs, so the checks show both that Play
    // changes it and that the end restores the old value rather than a fixed one.
    invoker->Hide();
    invoker->SetNoInput(true);
    m_skip->Hide();
    invoker->Play();
    EXPECT_EQ(invoker->GetParent(), m_layer);
    EXPECT_EQ(invoker->m_originalParent.lock(), m_home);
    EXPECT_TRUE(invoker->IsVisibleFlagSet());
    EXPECT_FALSE(invoker->IsNoInput());
    EXPECT_TRUE(invoker->WasPlayed());
    EXPECT_TRUE(m_showBars->IsPlaying());
    EXPECT_TRUE(m_skip->IsVisibleFlagSet());
    EXPECT_TRUE(m_recharge->IsPaused());
    EXPECT_EQ(m_hints->cancels, 1);
    float remaining = 0.0f;
    EXPECT_TRUE(invoker->IsAnimating(remaining));
    const CActiveWidgetsFilter::SEntry* entry = CutsceneEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->allowedClasses, (Strings{"CWidget"}));
    // The comparison includes the order: the invoker first, then the skip button. Other widgets
    // are not named, so no further object is let through by its id.
    EXPECT_EQ(entry->allowedObjects, (std::vector<LORQ_GUID>{invoker->GetId(), m_skip->GetId()}));

    // The skip button skips.
    m_skip->OnMouseClick(CLICK_LEFT, vec2{5.0f, 5.0f});
    EXPECT_FALSE(invoker->IsPlaying());
    EXPECT_EQ(invoker->GetParent(), m_home);
    EXPECT_FALSE(invoker->m_originalParent.lock());
    EXPECT_FALSE(invoker->IsVisibleFlagSet());
    EXPECT_TRUE(invoker->IsNoInput());
    EXPECT_FALSE(m_skip->IsVisibleFlagSet());
    EXPECT_TRUE(m_hideBars->IsPlaying()) << "the bars' hide plays on after the invoker stopped";
    EXPECT_FALSE(m_recharge->IsPaused());
    EXPECT_FALSE(invoker->IsAnimating(remaining));
    entry = CutsceneEntry();
    // Both outcomes are accepted: the entry may be gone, or it may remain with empty lists.
    EXPECT_TRUE(!entry || (entry->allowedClasses.empty() && entry->allowedObjects.empty()));
    EXPECT_TRUE(m_project->IsSaveRequested());
    // With a single step there is nothing to step forward to, so the skip goes straight to
    // OnFinished and OnSkip.
    EXPECT_EQ(Take(), (Strings{"OnScenarioPlay", "OnCutscenePlay", "OnFinished", "OnSkip"}));
    Run(1.0f);
    EXPECT_EQ(Take(), Strings{}) << "the bars' end reaches nothing of the invoker";
}

TEST_F(CutsceneInvokerTest, TwoPlaysThenTheEndLeaveTheInvokerUnderItsFirstParent) {
    auto invoker = MakeInvoker({1.0f, 1.0f});
    invoker->Play();
    Run(0.5f);
    // The invoker already sits in the layer at this point. Remembering its current parent again
    // would make the layer its home, and the end would leave it there.
    invoker->Play();
    EXPECT_EQ(invoker->m_originalParent.lock(), m_home);
    EXPECT_EQ(invoker->GetCurrentStepIndex(), 0u);
    // The first step's scenario, still connected, would end the second
    // run's first step twice over.
    Run(1.0f);
    EXPECT_EQ(invoker->GetCurrentStepIndex(), 1u);
    Run(1.0f);
    EXPECT_FALSE(invoker->IsPlaying());
    EXPECT_EQ(invoker->GetParent(), m_home);
    // Playing again restarts the run without finishing the first one, so only the real end is
    // counted.
    EXPECT_EQ(std::count(CutJournal().begin(), CutJournal().end(), "OnFinished"), 1);
}

TEST_F(CutsceneInvokerTest, ShowSkipFalseRemovesEveryConnectionOfTheButton) {
    auto listener = Make<TCutListener>("TCutListener", "Listener");
    m_skip->ConnectTrigger("OnClick", listener, "Heard");
    auto invoker = MakeInvoker({1.0f});
    invoker->m_showSkip = false;
    // Shown beforehand, so that the hidden button after Play is the invoker's doing.
    m_skip->Show();
    invoker->Play();
    EXPECT_FALSE(m_skip->IsVisibleFlagSet());
    Take();
    m_skip->OnMouseClick(CLICK_LEFT, vec2{5.0f, 5.0f});
    EXPECT_EQ(Take(), Strings{}) << "neither the data's connection nor a skip";
    EXPECT_TRUE(invoker->IsPlaying());

    // With "Show skip" the end of a cut-scene clears the button too.
    m_skip->ConnectTrigger("OnClick", listener, "Heard");
    invoker->m_showSkip = true;
    invoker->Play();
    Run(1.0f);
    Take();
    m_skip->OnMouseClick(CLICK_LEFT, vec2{5.0f, 5.0f});
    EXPECT_EQ(Take(), Strings{});
}

TEST_F(CutsceneInvokerTest, WithoutBlackBarsTheHintsAreNotCancelledButTheRechargeIsHeld) {
    auto invoker = MakeInvoker({1.0f});
    invoker->m_showBlackbars = false;
    invoker->Play();
    // Cancelling the hint effects goes with showing the bars, whereas pausing the recharge belongs
    // to every cut-scene and is undone at its end.
    EXPECT_EQ(m_hints->cancels, 0);
    EXPECT_TRUE(m_recharge->IsPaused());
    EXPECT_FALSE(m_showBars->IsPlaying());
    Run(1.0f);
    EXPECT_FALSE(invoker->IsPlaying());
    EXPECT_FALSE(m_recharge->IsPaused());
    EXPECT_FALSE(m_hideBars->IsPlaying());
}

TEST_F(CutsceneInvokerTest, TheZoomingRectangleGoesAtTheEndOfTheFirstStep) {
    auto rectangle = Make<CZoomingRectangle>("CZoomingRectangle", "Zoom", m_scene);
    auto invoker = MakeInvoker({1.0f, 1.0f});
    invoker->m_zoomRectangle = rectangle;
    invoker->Play();
    EXPECT_EQ(m_scene->GetExternalZoomingRectangle(), rectangle);
    Run(1.0f);
    EXPECT_TRUE(invoker->IsPlaying());
    // The rectangle is released with the first step although the second is still playing, so the
    // scene does not keep it for the rest of the cut-scene.
    EXPECT_EQ(m_scene->GetExternalZoomingRectangle(), nullptr);
}

TEST_F(CutsceneInvokerTest, TheEndRequestsASaveUnlessToldOrInACutsceneContent) {
    struct SCase {
        const char* name;
        bool skipAutoSave;
        int32_t contentType;
        bool saves;
    };
    const SCase cases[] = {
        {"a plain end", false, 0, true},
        {"\"Skip Auto Save\"", true, 0, false},
        {"inside a cut-scene content", false, 2, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh hierarchy and project, so a save requested by one cannot show up
        // in the next. The new project is made between the two calls: TearDown detaches the old
        // one, and SetUp hands m_project to the new hierarchy. The framework's own SetUp and
        // TearDown form the outer pair.
        TearDown();
        m_project = std::make_shared<TCutProject>();
        SetUp();
        auto content = Make<CProject_GameContent>("CProject_GameContent", "Content");
        content->m_contentType = c.contentType;
        m_project->Open(content);
        auto invoker = MakeInvoker({0.5f});
        invoker->m_skipAutoSave = c.skipAutoSave;
        invoker->Play();
        Run(0.6f);
        EXPECT_FALSE(invoker->IsPlaying());
        EXPECT_EQ(m_project->IsSaveRequested(), c.saves);
    }
}

// The project's back command finishes a playing invoker: it is skipped.
TEST_F(CutsceneInvokerTest, FinishingTheAnimationsSkipsAPlayingCutscene) {
    auto invoker = MakeInvoker({5.0f, 5.0f});
    invoker->Play();
    Take();
    // Calls go through the interface, which is how code that knows nothing of the concrete class
    // reaches an invoker.
    std::shared_ptr<ICutsceneInvoker> face = invoker;
    ASSERT_TRUE(face->IsPlaying());
    face->FinishAnimations();
    EXPECT_FALSE(invoker->IsPlaying());
    EXPECT_EQ(Take(), (Strings{"OnStepForward", "OnScenarioPlay", "OnFinished", "OnSkip"}));
    face->FinishAnimations();
    EXPECT_EQ(Take(), Strings{}) << "an idle invoker is not skipped";
}

// A damaged "Steps count" is cut, so that a skip through the empty steps
// ends at once instead of running for hours.
TEST_F(CutsceneInvokerTest, AHugeStepsCountIsCutSoThatASkipEnds) {
    auto invoker = MakeInvoker({1.0f});
    // The largest 32-bit count. Play cuts it to kMaxStepsCount and logs that once, and the skip
    // then has a bounded number of steps to walk.
    invoker->m_stepsCount = 0xFFFFFFFFu;
    ScopedLogCapture log;
    invoker->Play();
    EXPECT_EQ(invoker->m_stepsCount, CCutsceneInvoker::kMaxStepsCount);
    EXPECT_EQ(log.Count(), 1);
    Take();
    invoker->SkipCutscene();
    EXPECT_FALSE(invoker->IsPlaying());
    // Held in a variable because a second Take would return an empty list, and count needs both
    // ends of the same one. From step 0 the skip makes one change fewer than there are steps, as
    // three steps give two; leaving the last one writes OnFinished instead.
    const Strings taken = Take();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "OnStepForward"),
              static_cast<std::ptrdiff_t>(CCutsceneInvoker::kMaxStepsCount) - 1);
}

} // namespace CutsceneTest
} // namespace Orvex
