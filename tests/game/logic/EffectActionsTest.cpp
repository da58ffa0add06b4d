// The scene-object effect actions through real active elements, game
// objects, wide scenes, wavers and faders in a real hierarchy; physics
// objects and cloths are small classes of the test's own behind their
// interfaces.
#include "LogicTestSupport.h"

#include "core/rtti/Property.h"
#include "core/rtti/Random.h"
#include "effects/ICloth2D.h"
#include "effects/IPhysicsObject2D.h"
#include "game/logic/actions/EffectActions.h"
#include "game/objects/ActiveElement.h"
#include "game/objects/PassiveElement.h"
#include "game/objects/Waver.h"
#include "gui/widgets/Fader.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/WideScene2D.h"

#include <cmath>
#include <limits>

namespace LogicTest {

// A physics object that records the forces it is given.
class TPhysicsObject : public CHierarchyObject, public IPhysicsObject2D {
    ORVEX_CLASS(TPhysicsObject, CHierarchyObject)
public:
    // One-off and constant forces go to separate lists in the order they arrive, so a test can
    // tell which call the action made and how often.
    void ApplyForce(const vec2& force) override { forces.push_back(force); }
    void AddConstantForce(const vec2& force) override { constantForces.push_back(force); }
    std::vector<vec2> forces;
    std::vector<vec2> constantForces;
};
ORVEX_REGISTER_CLASS(TPhysicsObject, 0) {}

// A cloth that records the point grids it is given.
class TCloth : public CHierarchyObject, public ICloth2D {
    ORVEX_CLASS(TCloth, CHierarchyObject)
public:
    // Stores the text unparsed, so a test can compare it character by character, trailing blanks
    // included.
    void SetRelativePoints(const std::string& description) override { grids.push_back(description); }
    std::vector<std::string> grids;
};
ORVEX_REGISTER_CLASS(TCloth, 0) {}

namespace {

// Stands in for the cursor service and writes each call to the shared journal as layer and name.
// An empty name leaves the entry ending in a blank, as in "cursor 5 ".
class TCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t layer, const std::string& name) override {
        Journal().push_back("cursor " + std::to_string(layer) + " " + name);
    }
};

float Length(const vec2& v) { return std::hypot(v.x, v.y); }

} // namespace

// Gives each test an owner with an "OnUse" list for the actions to hang under, and a cursor
// service that writes to the journal. Targets are made by the tests themselves, which fire an
// action and then read the target's state or the journal.
class EffectActionsTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        owner = Make<TLogicOwner>("TLogicOwner", "Lamp");
        onUse = Make("CHierarchyObject", "OnUse", owner);
        m_root.Services().cursor = std::make_shared<TCursor>();
    }
    // The recording cursor is withdrawn first, so nothing torn down by the base fixture can reach
    // it through the services.
    void TearDown() override {
        m_root.Services().cursor.reset();
        LogicFixture::TearDown();
    }

    // The class name doubles as the object name, which is what the traces print through GetName().
    // A must fit the class registered under that name.
    template <class A>
    std::shared_ptr<A> Action(const std::string& className) {
        return Make<A>(className, className, onUse);
    }

    // Sets a switch by its property name, as authored data would. A failed ASSERT here leaves only
    // this helper: the failure is recorded, but the calling test goes on.
    static void SetFlag(const std::shared_ptr<CRttiClass>& object, const std::string& name, bool on) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
        ASSERT_TRUE(property) << name;
        ASSERT_TRUE(property->SetBool(on)) << name;
    }

    // A waver swaying one panel, loaded as a location load leaves it.
    std::shared_ptr<CWaver> MakeWaver() {
        // Builds the waver with its one element in an "Objects" list, fills in the fields, then
        // calls OnLoaded on the element and after it on the waver. Tests rely on amplitude 5 and
        // frequency 0.5 as the values of an untouched waver.
        auto flag = Make<CHierarchyObject2D>("CHierarchyObject2D", "Flag");
        auto waver = Make<CWaver>("CWaver", "Waver");
        auto list = Make("CHierarchyObject", "Objects", waver);
        auto element = Make<CWaverElement>("CWaverElement", "Element", list);
        element->m_object = flag;
        waver->SetCustomWord(waver->GetCustomWord() | CWaverBase::kAffectRotationBit | CWaverBase::kRotationFixedBit);
        waver->m_amplitude = 5.0f;
        waver->m_frequency = 0.5f;
        element->OnLoaded();
        waver->OnLoaded();
        return waver;
    }

    std::shared_ptr<TLogicOwner> owner;
    std::shared_ptr<CHierarchyObject> onUse;
};

// --- the property names and defaults the authored data relies on ------------------------------------

TEST_F(EffectActionsTest, EveryClassRegistersItsPropertiesWithTheirDefaults) {
    // One row per property: the text is what GetStringValue() returns at first, so a switch reads
    // "0" or "1" and a vector "0:0".
    struct SField {
        const char* className;
        const char* property;
        const char* text;
    };
    // clang-format off
    const SField fields[] = {
        {"CChangeAETypeAction", "Cursor type", ""},
        {"CRenderToTextureAction", "Render Texture Downscale", "1"},
        {"CRenderToTextureAction", "Texture Name", ""},
        {"CToggleGlimmeringAction", "Enable Glimmering", "0"},
        {"CTriggerWaverAction", "Activate", "1"},
        {"CTriggerWaverAction", "Clear waver changes", "0"},
        {"CTriggerWaverAction", "Change Delay", "0"},
        {"CTriggerFaderAction", "Activate", "1"},
        {"CTriggerFaderAction", "Set Damping", "0"},
        {"CTriggerFaderAction", "Minimum Fade", "0"},
        {"CForceImpulseAction", "Randomize value", "0"},
        {"CForceImpulseAction", "Min value", "10000"},
        {"CForceImpulseAction", "Max value", "100000"},
        {"CForceImpulseAction", "Value", "100000"},
        {"CForceImpulseAction", "Randomize direction", "0"},
        {"CForceImpulseAction", "Direction", "0:0"},
        {"CChangeClothParams", "Points Description Relative", ""},
    };
    // clang-format on
    for (const SField& field : fields) {
        SCOPED_TRACE(std::string(field.className) + " " + field.property);
        // Class and property name together give each object its own name, since the same class
        // appears in several rows. The class is chosen by its string, so the base pointer type
        // serves for all rows.
        auto action = Make<CActionLogic>(field.className, std::string(field.className) + field.property);
        std::shared_ptr<IProperty> property = action->FindProperty(field.property, std::string());
        ASSERT_TRUE(property);
        EXPECT_EQ(property->GetStringValue(), field.text);
    }
    // The reference fields, each empty at first.
    // clang-format off
    const std::pair<const char*, const char*> references[] = {
        {"CChangeAETypeAction", "Active Element"}, {"CSwapBackgroundAction", "Target"},
        {"CToggleGlimmeringAction", "Target Object"}, {"CTriggerWaverAction", "Waver"},
        {"CTriggerFaderAction", "Fader"},         {"CForceImpulseAction", "Target"},
        {"CChangeClothParams", "Target"},           {"CDestroyLorqObjectAction", "Target"},
    };
    // clang-format on
    for (auto [className, name] : references) {
        // The same lookup by name for the fields that hold a reference; these are not compared as
        // text but by firing the action with nothing assigned.
        SCOPED_TRACE(std::string(className) + " " + name);
        auto action = Make<CActionLogic>(className, std::string(className) + name);
        std::shared_ptr<IProperty> property = action->FindProperty(name, std::string());
        ASSERT_TRUE(property);
        // An action with nothing to act on answers false.
        EXPECT_FALSE(action->Fire());
    }
}

// --- missing and mistaken targets ------------------------------------------------------------------

TEST_F(EffectActionsTest, TargetsOfAnotherClassAnswerFalseAndChangeNothing) {
    auto sign = Make<TPlainWidget>("TPlainWidget", "Sign");
    // A scene, but not a wide one: it is close enough to a valid target to show that the swap
    // action checks for the wide class.
    auto plainScene = Make<CNonWideScene2D>("CNonWideScene2D", "Close");
    auto waver2 = Make<CWaver2>("CWaver2", "Waver2");
    // Kept so that the check at the end can show that no switch in the waver's word was touched.
    const uint32_t waver2Word = waver2->GetCustomWord();

    auto ae = Action<CChangeAETypeAction>("CChangeAETypeAction");
    ae->m_activeElement = sign;
    auto swap = Action<CSwapBackgroundAction>("CSwapBackgroundAction");
    // Assigned by id and not by pointer, so the reference can name an object whose class does not
    // fit the field. The fader below is set the same way.
    swap->m_target.AssignGuid(plainScene->GetId());
    auto glimmer = Action<CToggleGlimmeringAction>("CToggleGlimmeringAction");
    glimmer->m_targetObject = sign;
    auto waver = Action<CTriggerWaverAction>("CTriggerWaverAction");
    // "Activate" is on by default. Switched off, the action would have something to change if it
    // took the CWaver2 for a valid waver.
    SetFlag(waver, "Activate", false);
    waver->m_waver = waver2;
    auto fader = Action<CTriggerFaderAction>("CTriggerFaderAction");
    fader->m_fader.AssignGuid(sign->GetId());
    auto impulse = Action<CForceImpulseAction>("CForceImpulseAction");
    impulse->m_target = sign;
    auto cloth = Action<CChangeClothParams>("CChangeClothParams");
    cloth->m_target = sign;

    // The actions have different pointer types, so they are gathered as raw base pointers; the
    // locals above own them for the whole loop.
    for (CActionLogic* action : std::initializer_list<CActionLogic*>{ae.get(), swap.get(), glimmer.get(), waver.get(),
                                                                     fader.get(), impulse.get(), cloth.get()}) {
        SCOPED_TRACE(action->GetName());
        EXPECT_FALSE(action->Fire());
    }
    EXPECT_EQ(plainScene->GetTypeInfo()->GetName(), "CNonWideScene2D");
    EXPECT_EQ(waver2->GetCustomWord(), waver2Word) << "a CWaver2 is no CWaver";
    EXPECT_TRUE(Journal().empty());
}

// Here the target resolves and still Fire answers false. The crate must stay attached and
// findable, and the reference must still lead to it.
TEST_F(EffectActionsTest, TheDestroyActionKeepsItsReferenceAndDoesNothing) {
    auto crate = Make<CHierarchyObject2D>("CHierarchyObject2D", "Crate");
    auto action = Action<CDestroyLorqObjectAction>("CDestroyLorqObjectAction");
    action->m_target = crate;
    EXPECT_FALSE(action->Fire());
    EXPECT_TRUE(crate->IsAttached());
    EXPECT_EQ(m_hierarchy->GetRoot()->FindChild("Crate"), crate);
    EXPECT_EQ(action->m_target.lock(), crate);
}

// --- active elements and game objects ----------------------------------------------------------------

TEST_F(EffectActionsTest, ChangingTheTypeOfAHoveredElementShowsItsNewCursorAtOnce) {
    auto door = Make<CActiveElement>("CActiveElement", "Door");
    // Makes the door the hovered element, the condition under which a new type shows at once.
    door->OnMouseEnter(nullptr, vec2{});
    auto action = Action<CChangeAETypeAction>("CChangeAETypeAction");
    action->m_activeElement = door;
    action->m_cursorType = "Speech";
    // Empties the journal after the hover, so that what is compared below comes from Fire alone.
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(door->GetCursorType(), "Speech");
    EXPECT_EQ(Journal(), (Strings{"cursor 5 Speech"}));

    // Not hovered: the type changes, the cursor of the layer is cleared.
    door->OnMouseLeave(nullptr, vec2{});
    action->m_cursorType = "Close Up";
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(door->GetCursorType(), "Close Up");
    // The entry ends in a blank because the name is empty: layer 5 is cleared and "Close Up" is
    // not shown.
    EXPECT_EQ(Journal(), (Strings{"cursor 5 "}));
}

// The property and the object's flag run in opposite senses: "Enable Glimmering" at its default 0
// sets the no-glimmering flag, and 1 clears it. Firing twice with the same setting must not toggle
// it back.
TEST_F(EffectActionsTest, GlimmeringIsSwitchedOffByDefaultAndOnWhenAsked) {
    auto window = Make<CPassiveElement>("CPassiveElement", "Window");
    ASSERT_FALSE(window->IsNoGlimmering());
    auto action = Action<CToggleGlimmeringAction>("CToggleGlimmeringAction");
    action->m_targetObject = window;
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(window->IsNoGlimmering());
    EXPECT_TRUE(action->Fire()) << "again: stays off";
    EXPECT_TRUE(window->IsNoGlimmering());
    SetFlag(action, "Enable Glimmering", true);
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(window->IsNoGlimmering());
}

// --- scenes ------------------------------------------------------------------------------------------

TEST_F(EffectActionsTest, SwappingTheBackgroundTwiceShowsTheFirstOneAgain) {
    auto scene = Make<CWideScene2D>("CWideScene2D", "Shore");
    // Placed under the scene it acts on, not under the "OnUse" list.
    auto action = Make<CSwapBackgroundAction>("CSwapBackgroundAction", "Swap", scene);
    action->m_target = scene;
    EXPECT_TRUE(action->Fire());
    // The index goes 0, 1, 0: each run moves to the other of two backgrounds.
    EXPECT_EQ(scene->GetCurrentBackground(), 1);
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(scene->GetCurrentBackground(), 0);
}

TEST_F(EffectActionsTest, RenderToTextureAsksOnlyTheFirstSceneOfThatNameAndAlwaysAnswersTrue) {
    // The order in which the scenes are made matters, since the action takes the first match in
    // the hierarchy's order. This one comes first, but its name is set to "mirror " with a
    // trailing blank and must not match.
    auto other = Make<CNonWideScene2D>("CNonWideScene2D", "Other");
    auto first = Make<CWideScene2D>("CWideScene2D", "First");
    auto second = Make<CNonWideScene2D>("CNonWideScene2D", "Second");
    SetString(other, "Render Texture Name", "mirror ");
    SetString(first, "Render Texture Name", "mirror");
    SetString(second, "Render Texture Name", "mirror");
    // Sits under the second matching scene, which shows that the action does not prefer the scene
    // it belongs to.
    auto action = Make<CRenderToTextureAction>("CRenderToTextureAction", "Render", second);

    // Differs from the scenes' "mirror" only in case. No scene is asked, yet Fire answers true.
    action->m_textureName = "Mirror";
    EXPECT_TRUE(action->Fire()) << "no scene of that name, compared exactly";
    for (auto scene : {std::static_pointer_cast<CBaseScene2D>(other), std::static_pointer_cast<CBaseScene2D>(first),
                       std::static_pointer_cast<CBaseScene2D>(second)})
        EXPECT_FALSE(scene->IsRenderTextureRequested()) << scene->GetName();

    action->m_textureName = "mirror";
    // Pairs of the downscale asked for and the one the scene receives. The value is held within 1
    // to 16: 0 and the smallest integer become 1, 40 becomes 16 and 3 passes unchanged.
    for (auto [asked, requested] : {std::pair{0, 1}, {40, 16}, {3, 3}, {std::numeric_limits<int32_t>::min(), 1}}) {
        action->m_downscale = asked;
        EXPECT_TRUE(action->Fire());
        EXPECT_TRUE(first->IsRenderTextureRequested());
        EXPECT_EQ(first->GetRenderTextureDownscale(), requested) << asked;
    }
    EXPECT_FALSE(other->IsRenderTextureRequested());
    EXPECT_FALSE(second->IsRenderTextureRequested()) << "only the first in the hierarchy's order";

    // It never counts for a probe.
    CActionLogic::SetProbeMode(true);
    // Clears the found mark before the run, so the check below concerns this Fire only. The mark
    // stays unset even though a scene named "mirror" exists.
    CActionLogic::ResetProbe();
    action->Fire();
    EXPECT_FALSE(CActionLogic::WasActionFound());
}

// --- wavers and faders ---------------------------------------------------------------------------------

TEST_F(EffectActionsTest, AWaverWithoutChangeFlagsIsOnlySwitchedAndClearedWhenAsked) {
    auto waver = MakeWaver();
    // One pending change, there to show which of the two runs below leaves the queue alone and
    // which empties it.
    waver->QueueChange(1.0f, 2.0f, 3.0f, IWaver::kChangeAmplitude, 0.0f);
    auto action = Action<CTriggerWaverAction>("CTriggerWaverAction");
    action->m_waver = waver;
    // Far from the waver's own 5 and 0.5, so they would be noticed if the action applied them
    // although no change flag is set.
    action->m_amplitude = 50.0f;
    action->m_frequency = 9.0f;

    SetFlag(action, "Activate", false);
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(waver->IsActive());
    EXPECT_EQ(waver->GetChanges().size(), 1u) << "nothing queued, nothing dropped";

    SetFlag(action, "Activate", true);
    // Clearing drops the pending change without applying it: the amplitude stays 5 and the
    // frequency 0.5.
    SetFlag(action, "Clear waver changes", true);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(waver->IsActive());
    EXPECT_TRUE(waver->GetChanges().empty());
    EXPECT_FLOAT_EQ(waver->m_amplitude, 5.0f);
    EXPECT_FLOAT_EQ(waver->m_frequency, 0.5f);
}

TEST_F(EffectActionsTest, AFrequencyChangeReplacesThePendingOnesAndReachesItsTargetAfterDelayAndTime) {
    auto waver = MakeWaver();
    // Two pending changes, one for both values and one for the frequency alone. With clearing on,
    // both must go, leaving just the action's own.
    waver->QueueChange(4.0f, 7.0f, 7.0f, IWaver::kChangeFrequency | IWaver::kChangeAmplitude, 0.0f);
    waver->QueueChange(4.0f, 8.0f, 8.0f, IWaver::kChangeFrequency, 1.0f);
    auto action = Action<CTriggerWaverAction>("CTriggerWaverAction");
    action->m_waver = waver;
    SetFlag(action, "Clear waver changes", true);
    SetFlag(action, "Change Frequency", true);
    action->m_frequency = 2.5f;
    // Given a value while its change flag stays off, so the queued change must carry the frequency
    // bit only and the amplitude must remain 5.
    action->m_amplitude = 40.0f;
    action->m_changeTime = 1.0f;
    action->m_changeDelay = 0.5f;
    EXPECT_TRUE(action->Fire());
    ASSERT_EQ(waver->GetChanges().size(), 1u);
    // Read only before the updates below, which complete the change and empty the list.
    const SWaverChange& change = waver->GetChanges()[0];
    EXPECT_EQ(change.mask, IWaver::kChangeFrequency);
    EXPECT_FLOAT_EQ(change.targetFrequency, 2.5f);
    EXPECT_FLOAT_EQ(change.durationLeft, 1.0f);
    EXPECT_FLOAT_EQ(change.delayLeft, 0.5f);

    // Half the delay: nothing moves yet.
    m_hierarchy->Update(0.25f);
    // At 0.25 of the 0.5 delay the frequency must still be the original one.
    EXPECT_FLOAT_EQ(waver->m_frequency, 0.5f);
    // Six more steps bring the time to 0.25 + 1.5 = 1.75, past the 0.5 delay plus the 1.0 change
    // time, so the target is reached and the change leaves the queue.
    for (int step = 0; step < 6; ++step)
        m_hierarchy->Update(0.25f);
    EXPECT_FLOAT_EQ(waver->m_frequency, 2.5f);
    EXPECT_FLOAT_EQ(waver->m_amplitude, 5.0f) << "the amplitude bit was clear";
    EXPECT_TRUE(waver->GetChanges().empty());
}

TEST_F(EffectActionsTest, AFaderIsStoppedWithItsValuesKeptOrGivenNewValuesAsTheyAre) {
    auto glow = Make<CFader>("CFader", "Glow");
    // Starting values inside 0 to 1, distinct from those of the action, so a kept value cannot be
    // confused with a written one.
    glow->SetMinFade(0.2f);
    glow->SetMaxFade(0.8f);
    glow->SetDampingTime(3.0f);
    auto action = Action<CTriggerFaderAction>("CTriggerFaderAction");
    action->m_fader = glow;
    // Both fades lie outside 0 to 1, which makes it visible whether they pass through unchanged.
    action->m_minimumFade = -0.5f;
    action->m_maximumFade = 1.5f;
    action->m_dampingTime = 9.0f;

    // With "Set Fade" and "Set Damping" off, the run only stops the fader; the action's own three
    // numbers must not reach it.
    SetFlag(action, "Activate", false);
    EXPECT_TRUE(action->Fire());
    EXPECT_FALSE(glow->IsActive());
    // Reads the fader through its named properties. A read that fails leaves -1, which none of the
    // expected values equals.
    auto value = [&](const char* name) {
        float v = -1.0f;
        glow->FindProperty(name, std::string())->GetFloat(v);
        return v;
    };
    EXPECT_FLOAT_EQ(value("Min Fade"), 0.2f);
    EXPECT_FLOAT_EQ(value("Max Fade"), 0.8f);
    EXPECT_FLOAT_EQ(value("Damping time"), 3.0f);

    // Written directly: the fader's own clamping of an edit does not run.
    SetFlag(action, "Activate", true);
    // Each group of values needs its own switch: one for the two fades, one for the damping time.
    SetFlag(action, "Set Fade", true);
    SetFlag(action, "Set Damping", true);
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(glow->IsActive());
    EXPECT_FLOAT_EQ(value("Min Fade"), -0.5f);
    EXPECT_FLOAT_EQ(value("Max Fade"), 1.5f);
    EXPECT_FLOAT_EQ(value("Damping time"), 9.0f);
}

// --- impulses and cloth -----------------------------------------------------------------------------------

TEST_F(EffectActionsTest, AFixedImpulseIsTheNormalisedDirectionTimesTheValue) {
    // The expected push is the direction divided by its length, times the value. For (3, 4) the
    // length is 5, so 0.6 and 0.8 times 100000 give 60000 and 80000.
    struct SCase {
        const char* name;
        float value;
        vec2 direction;
        vec2 expected;
    };
    // Just below the largest float, so squaring it in float would overflow to infinity. The
    // correct result for two equal components is 10 divided by the square root of 2 on each axis,
    // about 7.071.
    constexpr float kHuge = 3.0e38f;
    const SCase cases[] = {
        {"(3, 4) by 100000", 100000.0f, {3.0f, 4.0f}, {60000.0f, 80000.0f}},
        {"zero stays zero", 100000.0f, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {"a negative value pushes the other way", -10.0f, {0.0f, 2.0f}, {0.0f, -10.0f}},
        {"huge components do not overflow the length", 10.0f, {kHuge, kHuge}, {7.0710678f, 7.0710678f}},
        {"an undefined direction pushes nowhere", 10.0f, {std::nanf(""), 1.0f}, {0.0f, 0.0f}},
    };
    auto ball = Make<TPhysicsObject>("TPhysicsObject", "Ball");
    auto action = Action<CForceImpulseAction>("CForceImpulseAction");
    action->m_target = ball;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ball->forces.clear();
        action->m_value = c.value;
        action->m_direction = c.direction;
        EXPECT_TRUE(action->Fire());
        // Exactly one force is handed on in every case, including those where the push is zero.
        ASSERT_EQ(ball->forces.size(), 1u);
        EXPECT_NEAR(ball->forces[0].x, c.expected.x, 0.01f);
        EXPECT_NEAR(ball->forces[0].y, c.expected.y, 0.01f);
    }

    // A push that is no finite vector is not handed on.
    ball->forces.clear();
    // Infinity times the direction (1, 0) is no finite push: Fire still answers true, but the
    // object receives no call.
    action->m_value = std::numeric_limits<float>::infinity();
    action->m_direction = vec2{1.0f, 0.0f};
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(ball->forces.empty());
}

TEST_F(EffectActionsTest, DrawnImpulsesTakeTheMagnitudeFirstThenTheAngleAndRepeatUnderOneSeed) {
    auto ball = Make<TPhysicsObject>("TPhysicsObject", "Ball");
    auto action = Action<CForceImpulseAction>("CForceImpulseAction");
    action->m_target = ball;
    SetFlag(action, "Randomize value", true);
    SetFlag(action, "Randomize direction", true);
    // Deliberately above the maximum: the action must accept the two bounds in either order.
    action->m_minValue = 500.0f;
    action->m_maxValue = 100.0f;
    // A fixed direction that must be ignored while the direction is drawn at random.
    action->m_direction = vec2{1.0f, 0.0f};

    // Repeats the action's draws by hand. The first number sets the magnitude, 500 - 400 * r1, and
    // the second the angle, a fraction of a full turn. Swapping the two draws would change the
    // result for the same seed.
    OrvexSrand(77);
    const float r1 = static_cast<float>(OrvexRand() % 10000) / 10000.0f;
    const float r2 = static_cast<float>(OrvexRand() % 10000) / 10000.0f;
    const float magnitude = 500.0f + (100.0f - 500.0f) * r1;
    const float angle = 6.2831855f * r2;
    // Seeds again so that Fire draws the same two numbers as the calculation above; the second
    // reseeding below does the same for the repeat.
    OrvexSrand(77);
    EXPECT_TRUE(action->Fire());
    OrvexSrand(77);
    EXPECT_TRUE(action->Fire());
    ASSERT_EQ(ball->forces.size(), 2u);
    EXPECT_NEAR(ball->forces[0].x, magnitude * std::cos(angle), 0.01f);
    EXPECT_NEAR(ball->forces[0].y, magnitude * std::sin(angle), 0.01f);
    // Exact equality is right here: both runs do the same arithmetic on the same draws, unlike the
    // comparison with the values worked out by hand.
    EXPECT_EQ(ball->forces[0].x, ball->forces[1].x);
    EXPECT_EQ(ball->forces[0].y, ball->forces[1].y);

    // Min above max: every magnitude lies between them; a drawn direction
    // has length 1.
    for (int i = 0; i < 200; ++i) {
        ball->forces.clear();
        ASSERT_TRUE(action->Fire());
        const float length = Length(ball->forces.at(0));
        // The draw goes from 0 to 0.9999, so the magnitude runs from 500 down to 100.04 and
        // reaches the first bound but never the second. The 0.01 allows for rounding in the sine
        // and cosine.
        EXPECT_GT(length, 100.0f - 0.01f);
        EXPECT_LE(length, 500.0f + 0.01f);
    }
    // Now only the direction is drawn. Whatever the angle, the length must stay at the fixed 250,
    // which shows that the two switches work independently.
    SetFlag(action, "Randomize value", false);
    action->m_value = 250.0f;
    for (int i = 0; i < 20; ++i) {
        ball->forces.clear();
        ASSERT_TRUE(action->Fire());
        EXPECT_NEAR(Length(ball->forces.at(0)), 250.0f, 0.01f);
    }
}

TEST_F(EffectActionsTest, TheClothGetsTheGridTextAsItIs) {
    auto sail = Make<TCloth>("TCloth", "Sail");
    auto action = Action<CChangeClothParams>("CChangeClothParams");
    action->m_target = sail;
    EXPECT_TRUE(action->Fire()) << "an empty text is handed on too";
    // The trailing blank must arrive too, which shows that the action neither trims nor parses the
    // text.
    action->m_pointsDescription = "0 0;1 0;0 1 ";
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(sail->grids, (Strings{"", "0 0;1 0;0 1 "}));
}

} // namespace LogicTest
