// The cursor animation action through the engine root's real cursor
// service, input service and active-widgets filter, a real inventory and a
// real scenario: what a run hides and blocks, what its end, leaving the
// hierarchy or losing the action gives back, and the following widget.
#include "AnimationTestSupport.h"

#include "game/logic/LogicReferences.h"
#include "game/logic/actions/CursorAnimationAction.h"
#include "input/Cursor.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/QuietCursorImpl.h"
#include "input/WidgetsInputManager.h"

namespace LogicTest {
namespace {

using Action = CPlayCursorAnimationAction;

// Holds the services, widgets, scenario and inventory that a cursor animation run touches. SetUp
// gives the root the cursor and input kept here and builds one action wired to the objects. The
// tests then fire it and compare State() with kIdle or kRunning, so any single effect left behind
// by a run shows up as a difference.
class CursorAnimationTest : public AnimationFixture {
public:
    void SetUp() override {
        AnimationFixture::SetUp();
        m_root.Services().cursor = cursor;
        m_root.Services().input = input;
        owner = Make<TLogicOwner>("TLogicOwner", "Door");
        scenario = MakeScenario("Wave", {0.0f, 1.0f});
        other = Make<TPlainWidget>("TPlainWidget", "Other");
        follower = Make<TPlainWidget>("TPlainWidget", "Wand");
        // Hidden beforehand because kIdle expects the follower not to be shown; a run shows it and
        // its end hides it again.
        follower->Hide();
        lamp = Make<TPlainWidget>("TPlainWidget", "Lamp");
        // Lamp gets 3 while Chest keeps the mode it was created with, 7 in kIdle. Two different
        // values prove that each affected object gets back its own mode and not a shared one.
        lamp->SetInputMode(3);
        chest = Make<TPlainWidget>("TPlainWidget", "Chest");
        inventory = Make<CInventory>("CInventory", "Inventory");
        item = Make("CHierarchyObject", "Key");
        onClick = Make("CHierarchyObject", "OnClick", owner);
        // Comes last: MakeAction copies scenario, follower, lamp, chest and onClick into the new
        // action, so they must be set by now.
        action = MakeAction("Wave");
    }

    // Plays "Wave" with "Wand" following, item drops blocked, "Lamp" and
    // "Chest" affected.
    std::shared_ptr<Action> MakeAction(const std::string& name) {
        auto made = Make<Action>("CPlayCursorAnimationAction", name, onClick);
        made->m_target = scenario;
        made->m_followingWidget = follower;
        made->m_blockItemDrop = true;
        made->m_affectedObjects.resize(2);
        made->m_affectedObjects[0] = lamp;
        made->m_affectedObjects[1] = chest;
        return made;
    }
    // The base fixture is torn down while the services are still in place; only then does the root
    // let go of them. The inventory instance is static, so it is cleared to keep this test's
    // inventory from reaching the next one.
    void TearDown() override {
        AnimationFixture::TearDown();
        m_root.Services().cursor.reset();
        m_root.Services().input.reset();
        IInventory::SetInstance(nullptr);
    }

    // Queues a move and runs one input update to process it. Tests compare widgets with
    // GetPointerPosition() afterwards instead of with p, so they do not depend on how the input
    // service maps coordinates.
    void MovePointer(const vec2& p) {
        input->GetQueue()->OnMove(p, 0);
        input->Update(m_hierarchy);
    }

    // What a run puts in force, read from the services.
    struct SState {
        bool pointerHidden;
        bool screenBlocked;
        bool dropAllowed;
        int32_t lampMode;
        int32_t chestMode;
        bool followerShown;
        // Compares all six fields, so one EXPECT_EQ on State() checks every effect of a run
        // together.
        bool operator==(const SState&) const = default;
    };
    // The pointer counts as hidden only if the current cursor state belongs to the action's own
    // layer and is disabled. The screen block is read through "Other", a widget the action does
    // not list, so it is refused exactly when the filter is in force.
    SState State() {
        SCursorState current = cursor->GetCurrentState();
        return SState{current.layer == Action::kCursorLayer && current.enabled == 0,
                      !input->GetWidgetsInputManager()->GetFilter().IsAllowed(other),
                      inventory->CanPlayerDropItem(),
                      lamp->GetInputMode(),
                      chest->GetInputMode(),
                      follower->IsVisibleFlagSet()};
    }
    // Values follow the field order of SState. Across a run Lamp goes 3, 12, 3 and Chest 7, 12, 7,
    // so a change to Lamp's mode in SetUp must be repeated here.
    static constexpr SState kIdle{false, false, true, 3, 7, false};
    static constexpr SState kRunning{true, true, false, 12, 12, true};

    // Built as a member initializer, before SetUp runs, so the service exists when SetUp hands it
    // to the root. The factory ignores its argument and returns the quiet implementation.
    std::shared_ptr<CCursor> cursor =
        std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
    std::shared_ptr<CNewInput> input = CNewInput::Create();
    std::shared_ptr<TLogicOwner> owner;
    std::shared_ptr<CScenario> scenario;
    std::shared_ptr<TPlainWidget> other, follower, lamp, chest;
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CHierarchyObject> item, onClick;
    std::shared_ptr<Action> action;
};

// GoogleTest picks this overload for SState in place of its default byte dump, so a failed
// comparison prints no field values.
void PrintTo(const CursorAnimationTest::SState& s, std::ostream* out) {}

TEST_F(CursorAnimationTest, RegistersItsPropertiesWithTheirDefaults) {
    auto fresh = Make<Action>("CPlayCursorAnimationAction", "Fresh");
    EXPECT_FALSE(fresh->m_followCursor);
    EXPECT_FALSE(fresh->m_blockItemDrop);
    EXPECT_TRUE(fresh->m_blockScreen);
    EXPECT_FALSE(fresh->GetReverseAnimation());
    EXPECT_FALSE(fresh->IsPlaying());
    for (const char* name : {"Target", "Cursor Following widget", "Follow the cursor", "Block Item Drop",
                             "Block screen", "Reverse Animation", "Affected Objects", "Playing"})
        EXPECT_TRUE(fresh->FindProperty(name, std::string())) << name;
    // Writes through the named property and reads through the getter, which shows that both work
    // on the same setting.
    ASSERT_TRUE(fresh->FindProperty("Reverse Animation", std::string())->SetBool(true));
    EXPECT_TRUE(fresh->GetReverseAnimation());
}

TEST_F(CursorAnimationTest, PointerHiddenAndScreenBlockedUntilTheScenariosEnd) {
    ASSERT_EQ(State(), kIdle);
    // Moves the pointer before the start, so the follower has a position to be placed at that is
    // not simply where it was created.
    MovePointer(vec2{300.0f, 200.0f});
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(action->IsPlaying());
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_EQ(State(), kRunning);
    // m_followCursor is off here, yet the follower is placed at the pointer once, at the start.
    EXPECT_EQ(follower->GetPosition(), input->GetPointerPosition());

    // The two updates bring the time to 0.6 and then 1.2, either side of the 1.0 given to
    // MakeScenario: the first must keep every block, the second must end the run.
    m_hierarchy->Update(0.6f);
    EXPECT_EQ(State(), kRunning);
    m_hierarchy->Update(0.6f);
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_FALSE(action->IsPlaying());
    EXPECT_EQ(State(), kIdle);
}

TEST_F(CursorAnimationTest, TheRunEndsWhenItsHierarchyIsLeftOrTheActionIsLost) {
    struct SCase {
        const char* name;
        std::function<void(CursorAnimationTest&)> lose;
    };
    for (const SCase& c : std::vector<SCase>{
             {"the action is removed",
              [](CursorAnimationTest& f) { f.m_hierarchy->DeleteObjectById(f.action->GetId()); }},
             {"the location is left", [](CursorAnimationTest& f) { f.m_hierarchy->Leave(); }},
         }) {
        SCOPED_TRACE(c.name);
        // Entered on each round, because the second case leaves the hierarchy and the run needs an
        // entered one.
        m_hierarchy->Enter();
        // A new action for each round, since the first case deletes its action. The fixture still
        // holds a pointer to the deleted one, so the state must come back on removal and not wait
        // for the destructor.
        action = MakeAction(std::string("Wave ") + c.name);
        ASSERT_TRUE(action->Fire());
        // Without this check the final comparison with kIdle would also pass for a run that never
        // started.
        ASSERT_EQ(State(), kRunning);
        c.lose(*this);
        EXPECT_EQ(State(), kIdle);
    }
}

TEST_F(CursorAnimationTest, UnloadingTheHierarchyMidRunGivesThePointerAndScreenBack) {
    ASSERT_TRUE(action->Fire());
    // Drops the fixture's own pointer so that it does not keep the action alive through the
    // unloading.
    action.reset();
    m_hierarchy->Unload();
    // The widgets went with the hierarchy, so only the pointer, the screen filter and the item
    // drop are checked here, not the whole State().
    SCursorState current = cursor->GetCurrentState();
    EXPECT_FALSE(current.layer == Action::kCursorLayer && current.enabled == 0);
    EXPECT_TRUE(input->GetWidgetsInputManager()->GetFilter().IsAllowed(other));
    EXPECT_TRUE(inventory->CanPlayerDropItem());
    // Puts a fresh hierarchy in place of the unloaded one before the base TearDown runs.
    m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
}

TEST_F(CursorAnimationTest, TwoStartsThenTheEndRestoreTheOriginalInputSettings) {
    ASSERT_TRUE(action->Fire());
    m_hierarchy->Update(0.5f);
    // Lamp and Chest are at 12 by now. If a second start saved the modes again, the end would
    // restore 12 and not 3 and 7.
    ASSERT_TRUE(action->Fire());
    EXPECT_EQ(State(), kRunning);
    // The time is 0.5 + 0.6 = 1.1 from the first start but only 0.6 from the second, so the end
    // arrives here because the second Fire did not rewind the scenario.
    m_hierarchy->Update(0.6f);
    EXPECT_EQ(State(), kIdle);
    // Once connected: a later end of the scenario, played by other means,
    // changes nothing.
    lamp->SetInputMode(5);
    // Plays the scenario without the action. A connection left over from the run would set Lamp
    // back to 3 at this end and overwrite the 5.
    scenario->Play();
    m_hierarchy->Update(1.2f);
    EXPECT_EQ(lamp->GetInputMode(), 5);
}

TEST_F(CursorAnimationTest, AnAffectedObjectMissingAtTheStartGetsTheDefaultSettingAtTheEnd) {
    auto late = Make<TPlainWidget>("TPlainWidget", "Late");
    late->SetInputMode(2);
    const LORQ_GUID id = late->GetId();
    action->m_affectedObjects.push_back(reference_ptr<CHierarchyObject2D>(id));
    m_hierarchy->DeleteObjectById(id);
    // With the object deleted and the last pointer here released, the third entry resolves to
    // nothing when the run starts, so no mode is saved for it.
    late.reset();
    ASSERT_TRUE(action->Fire());

    auto back = Make<TPlainWidget>("TPlainWidget", "Back");
    back->SetInputMode(2);
    // The same slot now resolves, but there is no saved mode for it. The end therefore writes
    // kDefaultInputMode, not the 2 the widget had.
    action->m_affectedObjects[2] = back;
    CallPlainMethod(*action, "ShowCursor");
    EXPECT_EQ(back->GetInputMode(), Action::kDefaultInputMode);
}

TEST_F(CursorAnimationTest, ALoopingScenarioKeepsTheBlocksUntilShowCursorIsCalledByName) {
    scenario->SetLooping(true);
    ASSERT_TRUE(action->Fire());
    // Each update of 1.2 passes the point where a scenario that does not loop would have ended the
    // run.
    m_hierarchy->Update(1.2f);
    m_hierarchy->Update(1.2f);
    EXPECT_EQ(State(), kRunning);
    EXPECT_TRUE(CallPlainMethod(*action, "ShowCursor"));
    EXPECT_EQ(State(), kIdle);
}

TEST_F(CursorAnimationTest, TheFollowingWidgetTracksThePointerUnlessAnItemIsHandled) {
    struct SCase {
        const char* name;
        bool follow;
        bool holdItem;
        int32_t interactionState;
        bool placedAtStart;
        bool followsLater;
    };
    const vec2 start{300.0f, 200.0f};
    const vec2 later{500.0f, 400.0f};
    for (const SCase& c : std::vector<SCase>{
             {"placed once without Follow the cursor", false, false, 4, true, false},
             {"follows every frame", true, false, 4, true, true},
             {"an item dragged in state 2 holds it still", true, true, 2, false, false},
             {"an item selected in state 1 does not", true, true, 1, true, true},
         }) {
        SCOPED_TRACE(c.name);
        // Put away from both pointer positions, so a match with the pointer can only come from the
        // action placing it in this round.
        follower->SetPosition(vec2{0.0f, 0.0f});
        action->m_followCursor = c.follow;
        inventory->SetSelectedItem(c.holdItem ? item : nullptr);
        inventory->SetInteractionState(c.interactionState);
        MovePointer(start);
        // Kept in a copy because the pointer moves on before the round is over.
        const vec2 atStart = input->GetPointerPosition();
        ASSERT_TRUE(action->Fire());
        EXPECT_TRUE(follower->IsVisibleFlagSet());
        EXPECT_EQ(follower->GetPosition() == atStart, c.placedAtStart);
        MovePointer(later);
        m_hierarchy->Update(0.1f);
        // Compares two truth values, so a case can also demand that the widget did not move. In
        // state 2 with an item it stays at (0, 0) throughout, though it is still shown.
        EXPECT_EQ(follower->GetPosition() == input->GetPointerPosition(), c.followsLater);
        CallPlainMethod(*action, "ShowCursor");
        EXPECT_FALSE(follower->IsVisibleFlagSet());
        // The next round then fires on a stopped scenario and not on one still playing from this
        // round.
        scenario->Stop();
    }
}

TEST_F(CursorAnimationTest, TheProbeAndAnUnresolvedTargetChangeNothing) {
    // In probe mode Fire answers true and logs the events it could raise, but neither plays the
    // scenario nor hides or blocks anything.
    Probe(true);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(Logged("available OnPlay_1"));
    EXPECT_TRUE(Logged("available OnEnd_1"));
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_EQ(State(), kIdle);
    Probe(false);

    // An empty target makes Fire answer false both in a real run and in a probe, before any effect
    // is put in force.
    action->m_target = reference_ptr<CScenario>();
    EXPECT_FALSE(action->Fire());
    Probe(true);
    EXPECT_FALSE(action->Fire());
    Probe(false);
    EXPECT_EQ(State(), kIdle);
    EXPECT_FALSE(action->IsPlaying());
}

TEST_F(CursorAnimationTest, ReverseAnimationPlaysBackwardsAndTheBlocksAreOptional) {
    // Sets the bit in the custom word directly, the other way in besides the "Reverse Animation"
    // property.
    action->SetCustomWord(action->GetCustomWord() | Action::kReverseAnimationBit);
    action->m_blockScreen = false;
    action->m_blockItemDrop = false;
    // With item drop blocking off, a run must also start when there is no inventory instance. The
    // check at the end goes through the fixture's own pointer for that reason.
    IInventory::SetInstance(nullptr);
    ASSERT_TRUE(action->Fire());
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FALSE(scenario->IsForward());
    EXPECT_TRUE(Logged("do OnPlayBackward_1"));
    EXPECT_TRUE(input->GetWidgetsInputManager()->GetFilter().IsAllowed(other));
    EXPECT_TRUE(inventory->CanPlayerDropItem());
}

} // namespace
} // namespace LogicTest
