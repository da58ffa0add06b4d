// Wavers in a real hierarchy: the wave's bound and its plain forms, the
// channels an element moves, the update with its change queue and
// amplitude blend, the loads (the one-time rotation conversion through the
// document form, the automatic change, seeded phases) and CWaver2's rest
// records with the hierarchy's finish of every motion.
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Property.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "game/objects/Waver.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// Checks wavers by building small scenes, stepping the hierarchy with chosen frame times and
// comparing the moved 2D objects with values worked out by hand. The fixture installs a private
// engine root, makes hierarchies through it and restores the previous root afterwards. The usual
// path is a target object, an element that stores the target's rest values on load, and a waver
// that collects its elements on load and moves them on update. Load order therefore matters: rest
// values must be taken before anything is displaced. Time advances by frame time times frequency,
// so a time of 0.25 is the crest of a plain sine and 0.75 its trough.
constexpr float kPi = 3.1415927f;

// Gives each test its own root and a fresh game (non-editor) hierarchy in m_h. Further hierarchies
// should come from Make, so that TearDown unloads them too.
class WaverTest : public ::testing::Test {
protected:
    // The order counts: types are registered before objects are created by class name, and the
    // factory is set before Make asks the root for a hierarchy.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_h = Make(false);
    }
    // Hierarchies are unloaded while m_root is still the engine root; the previous root comes back
    // only after that.
    void TearDown() override {
        for (auto& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        SetEngineRoot(m_previous);
    }
    // The new hierarchy is also kept in m_made, so a test may pass it on as a raw pointer or drop
    // its own reference until TearDown.
    std::shared_ptr<CHierarchy> Make(bool editor) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        hierarchy->SetName("scene");
        m_made.push_back(hierarchy);
        return hierarchy;
    }
    // Creates an object by class name and returns it as a T. A null h means m_h, and a null parent
    // means the root of the chosen hierarchy. If the result is not a T, the failure is recorded
    // and null returned; ASSERT_TRUE cannot be used here because the function returns a value.
    template <class T>
    std::shared_ptr<T> Create(const std::string& name, const std::string& cls,
                              std::shared_ptr<IHierarchyObject> parent = nullptr, CHierarchy* h = nullptr) {
        CHierarchy& owner = h ? *h : *m_h;
        auto object =
            std::dynamic_pointer_cast<T>(owner.CreateNamedObject(name, cls, parent ? parent : owner.GetRoot()));
        EXPECT_TRUE(object) << cls;
        return object;
    }
    // A 2D object at (100, 50), 40 x 20, scale (1, 1), rotation 0.5, colour
    // (0.2, 0.4, 0.6, 0.5).
    std::shared_ptr<CHierarchyObject2D> MakeTarget(const std::string& name, CHierarchy* h = nullptr) {
        // The scale is left at what a new object has; the other values differ from one another, so
        // that a mixed-up channel shows in a comparison.
        auto target = Create<CHierarchyObject2D>(name, "CHierarchyObject2D", nullptr, h);
        target->SetPosition(vec2{100.0f, 50.0f});
        target->SetWidth(40.0f);
        target->SetHeight(20.0f);
        target->SetRotation(0.5f);
        target->SetColor(color{0.2f, 0.4f, 0.6f, 0.5f});
        return target;
    }
    // A CWaver with one element on target (under the "Objects" child), the
    // given channel flags, loaded as a hierarchy load leaves it; "Amplitude"
    // and "Randomize" set through their properties.
    std::shared_ptr<CWaver> MakeWaver(const std::shared_ptr<CHierarchyObject2D>& target, uint32_t flags,
                                      float amplitude, float frequency, float randomize = 0.0f) {
        // The child must be called "Objects", because the waver looks for its elements under that
        // name when it loads.
        auto waver = Create<CWaver>("Waver", "CWaver");
        auto list = Create<CHierarchyObject>("Objects", "CHierarchyObject", waver);
        auto element = Create<CWaverElement>("Element", "CWaverElement", list);
        element->m_object = target;
        // The flags are added with OR because a new waver already carries its active bit in this
        // word; plain assignment would switch it off.
        waver->SetCustomWord(waver->GetCustomWord() | flags);
        // Going through the property runs the change handling that works out the amplitude
        // multiplier. Writing m_amplitude alone would leave the multiplier at 0 and the wave flat.
        SetFloat(*waver, "Amplitude", amplitude);
        SetFloat(*waver, "Randomize", randomize);
        waver->m_frequency = frequency;
        // Loading the element stores the target's present state as its rest values, here x = 100
        // and y = 50, before any update can move it.
        element->OnLoaded();
        waver->OnLoaded();
        return waver;
    }
    // Returns void so that the ASSERT macros can be used. A failed ASSERT leaves only this helper;
    // the calling test runs on with the failure recorded.
    static void SetFloat(CRttiClass& object, const std::string& name, float value) {
        std::shared_ptr<IProperty> property = object.FindProperty(name, "");
        ASSERT_TRUE(property) << name;
        ASSERT_TRUE(property->SetFloat(value)) << name;
    }
    // Saved in document form and loaded into a new hierarchy.
    std::shared_ptr<CHierarchy> Reload(const std::shared_ptr<CHierarchy>& h) {
        // The copy shares no objects with h and is held in m_made, so a caller can search the
        // returned hierarchy without keeping the pointer.
        std::vector<uint8_t> bytes;
        h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        auto loaded = Make(false);
        loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
        return loaded;
    }

    // Declared first and so destroyed last: m_h still holds its hierarchy after TearDown has
    // cleared m_made, and that hierarchy goes before the root that made it.
    CLorq m_root;
    // The root that was in place before the test, put back by TearDown.
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
    std::shared_ptr<CHierarchy> m_h;
};

// Pins the property names to their bits in the custom word. Moving a bit would change the meaning
// of words already saved.
TEST_F(WaverTest, RegisteredMembersFlagsAndBits) {
    auto waver = Create<CWaver>("Waver", "CWaver");
    auto waver2 = Create<CWaver2>("Waver2", "CWaver2");
    EXPECT_TRUE(waver->IsActive());
    EXPECT_TRUE(waver2->IsActive());
    const std::vector<std::pair<const char*, uint32_t>> bits = {
        {"Active", 13}, {"X", 14},       {"Y", 15},       {"Rotation", 16}, {"Width", 17},
        {"Height", 18}, {"Scale X", 19}, {"Scale Y", 20}, {"Alpha", 21},    {"Rotation Fixed", 23}};
    for (const auto& [name, bit] : bits) {
        std::shared_ptr<IProperty> property = waver->FindProperty(name, "");
        ASSERT_TRUE(property) << name;
        // Cleared in each round so that bits of earlier rounds cannot hide a wrong one. For "X"
        // the expected word is bit 14 plus the rotation-fixed bit.
        waver->SetCustomWord(0);
        ASSERT_TRUE(property->SetBool(true)) << name;
        // Every property change also sets "Rotation Fixed".
        EXPECT_EQ(waver->GetCustomWord(), (1u << bit) | CWaverBase::kRotationFixedBit) << name;
    }
    // The two classes differ in their properties: CWaver2 has an object list of its own and no
    // "Rotation Fixed".
    EXPECT_FALSE(waver2->FindProperty("Rotation Fixed", ""));
    EXPECT_TRUE(waver2->FindProperty("Objects List", ""));
    for (const char* name : {"Ampl Multipler", "Affect", "Rotation Fixed"})
        EXPECT_TRUE(waver->GetTypeInfo()->FindField(name, "")->GetFlags() & FIELDFLAG_MARKED) << name;
    auto element = Create<CWaverElement>("Element", "CWaverElement");
    for (const char* name : {"Saved Pos", "Saved Size", "Saved Rot", "Saved Scale", "Saved Color"})
        EXPECT_TRUE(element->GetTypeInfo()->FindField(name, "")->GetFlags() & FIELDFLAG_MARKED) << name;
    EXPECT_FALSE(element->GetTypeInfo()->FindField("Object", "")->GetFlags() & FIELDFLAG_MARKED);
}

// Setting a channel property also updates m_affect, which uses the kChannel values rather than the
// kAffect bits of the custom word. Switching X off must remove that channel alone and leave Alpha
// set.
TEST_F(WaverTest, AffectFollowsTheChannelFlags) {
    auto waver = Create<CWaver>("Waver", "CWaver");
    waver->FindProperty("X", "")->SetBool(true);
    waver->FindProperty("Alpha", "")->SetBool(true);
    EXPECT_EQ(waver->m_affect, CWaverBase::kChannelX | CWaverBase::kChannelAlpha);
    waver->FindProperty("X", "")->SetBool(false);
    waver->FindProperty("Scale Y", "")->SetBool(true);
    EXPECT_EQ(waver->m_affect, CWaverBase::kChannelAlpha | CWaverBase::kChannelScaleY);
}

// Samples the wave densely to show that randomising changes its shape but never lifts it above the
// amplitude, then checks the cases with a known exact value.
TEST_F(WaverTest, WaveStaysWithinTheAmplitudeAndHasItsPlainForms) {
    auto waver = Create<CWaver>("Waver", "CWaver");
    waver->m_amplitudeOffset = 5.0f;
    // Fixed phases instead of drawn ones make the sampled peaks the same on each run.
    waver->m_secondPhase = 1.3f;
    waver->m_thirdPhase = 4.1f;
    for (float amplitude : {3.0f, -2.0f}) {
        SetFloat(*waver, "Amplitude", amplitude);
        // Steps -2 to 12 give "Randomize" values from -0.2 to 1.2, so both ends of the clamp are
        // crossed.
        for (int step = -2; step <= 12; ++step) {
            // Values outside 0..1 are clamped on change.
            SetFloat(*waver, "Randomize", step * 0.1f);
            EXPECT_GE(waver->m_randomize, 0.0f);
            EXPECT_LE(waver->m_randomize, 1.0f);
            float peak = 0.0f;
            for (float t = 0.0f; t < 40.0f; t += 0.0131f)
                peak = std::max(peak, std::fabs(waver->WaveValue(t, amplitude) - 5.0f));
            // The peak is bounded on both sides. For amplitude 3 it must lie above 0.9 and not
            // above 3.00003: the small surplus allows for float rounding, and the lower bound
            // catches a multiplier that flattens the wave.
            EXPECT_LE(peak, std::fabs(amplitude) * 1.00001f) << step;
            EXPECT_GT(peak, std::fabs(amplitude) * 0.3f) << step;
        }
    }
    // No randomising: multiplier 1 and a pure sine.
    SetFloat(*waver, "Randomize", 0.0f);
    // With the multiplier at 1, t = 0.25 gives 5 + 4 * 1 = 9 and t = 1.75 gives 5 - 4 = 1.
    EXPECT_FLOAT_EQ(waver->m_amplitudeMultiplier, 1.0f);
    for (float t : {0.0f, 0.1f, 0.25f, 0.6f, 1.75f})
        EXPECT_NEAR(waver->WaveValue(t, 4.0f), 5.0f + 4.0f * std::sin(2.0f * kPi * t), 1e-5f) << t;
    // "Phase shift" is added to the time.
    waver->m_phaseShift = 0.25f;
    // A shift of 0.25 at time 0 gives the same 9 as time 0.25 gave without a shift.
    EXPECT_NEAR(waver->WaveValue(0.0f, 4.0f), 9.0f, 1e-5f);
    // A multiplier still 0 (no change of "Amplitude" or "Randomize" yet).
    auto fresh = Create<CWaver>("Fresh", "CWaver");
    // Written to the field directly, which skips the property's change handling. The multiplier
    // stays 0, so only the offset of 2.5 remains at any time.
    fresh->m_amplitude = 10.0f;
    fresh->m_amplitudeOffset = 2.5f;
    for (float t : {0.0f, 0.25f, 0.8f})
        EXPECT_FLOAT_EQ(fresh->WaveValue(t, 10.0f), 2.5f);
}

// Applies one wave value to a displaced object under different masks. A waved channel becomes its
// rest value plus the wave value, whatever it was before; a channel outside the mask keeps what it
// had.
TEST_F(WaverTest, ElementMovesTheChosenChannelsFromItsRestValues) {
    using B = CWaverBase;
    // One mask and the complete state expected after Apply, so that a change to a channel outside
    // the mask is noticed as well.
    struct Case {
        uint32_t mask;
        vec2 position;
        float rotation, width, height;
        vec2 scale;
        color tint;
    };
    const color rest{0.2f, 0.4f, 0.6f, 0.5f};
    // A quarter is exact in binary, so sums such as 100.25, 1.25 and 0.75 can be compared with
    // EXPECT_EQ.
    const float v = 0.25f;
    // The 7s, 3s and 0.9s are the displaced values set in the loop below. With X alone, x becomes
    // 100 + 0.25 while y stays 7. The rotation factor equals 3.14 / 180: the wave value counts as
    // degrees and is added to a rotation in radians, using 3.14 for pi as the conversion on load
    // does.
    const std::vector<Case> cases = {
        {B::kChannelX | B::kChannelY, {100.25f, 50.25f}, 0.5f, 40, 20, {1, 1}, rest},
        {B::kChannelX, {100.25f, 7.0f}, 0.5f, 40, 20, {1, 1}, rest},
        {B::kChannelY, {7.0f, 50.25f}, 0.5f, 40, 20, {1, 1}, rest},
        {B::kChannelRotation, {7, 7}, 0.5f + 0.25f * 0.017444444820284843f, 40, 20, {1, 1}, rest},
        {B::kChannelWidth | B::kChannelHeight, {7, 7}, 0.5f, 40.25f, 20.25f, {1, 1}, rest},
        {B::kChannelAlpha, {7, 7}, 0.5f, 40, 20, {1, 1}, {0.9f, 0.9f, 0.9f, 0.75f}},
        {B::kChannelScaleX | B::kChannelScaleY, {7, 7}, 0.5f, 40, 20, {1.25f, 1.25f}, rest},
        {B::kChannelScaleX, {7, 7}, 0.5f, 40, 20, {1.25f, 3.0f}, rest},
        {B::kChannelScaleY, {7, 7}, 0.5f, 40, 20, {3.0f, 1.25f}, rest},
    };
    for (const Case& c : cases) {
        auto target = MakeTarget("Target");
        auto element = Create<CWaverElement>("Element", "CWaverElement");
        element->m_object = target;
        // Must come before the object is displaced, or the displaced values would become the rest
        // values.
        element->OnLoaded();
        ASSERT_TRUE(element->IsSaved());
        // Move the object off its rest values: only the waved channels
        // return to them.
        target->SetPosition(vec2{7.0f, 7.0f});
        target->SetScale(vec2{3.0f, 3.0f});
        // Only the alpha case changes the colour, since the others expect the rest colour. Apply
        // must then give 0.5 + 0.25 = 0.75 for alpha and leave red, green and blue at 0.9.
        if (c.mask & B::kChannelAlpha)
            target->SetColor(color{0.9f, 0.9f, 0.9f, 0.1f});
        if (c.mask & (B::kChannelScaleX | B::kChannelScaleY)) {
            // Channels not waved keep their current values.
        } else {
            // Cases without a scale channel expect a scale of 1, and Apply would not bring it back
            // for them.
            target->SetScale(vec2{1.0f, 1.0f});
        }
        element->Apply(v, c.mask);
        EXPECT_EQ(target->GetPosition(), c.position) << c.mask;
        EXPECT_FLOAT_EQ(target->GetRotation(), c.rotation) << c.mask;
        EXPECT_FLOAT_EQ(target->GetWidth(), c.width) << c.mask;
        EXPECT_FLOAT_EQ(target->GetHeight(), c.height) << c.mask;
        EXPECT_EQ(target->GetScale(), c.scale) << c.mask;
        EXPECT_EQ(target->GetColor(), c.tint) << c.mask;
        // The next case creates objects with the same names, so this pair is taken out of the
        // hierarchy first.
        m_h->GetRoot()->RemoveChild(target);
        m_h->GetRoot()->RemoveChild(element);
    }
    // An element whose object is gone does nothing.
    auto element = Create<CWaverElement>("Lonely", "CWaverElement");
    // With no object to read, the load must not mark the rest values as saved. The Apply below has
    // no check after it: the point is that it returns without touching a missing object.
    element->OnLoaded();
    EXPECT_FALSE(element->IsSaved());
    element->Apply(1.0f, 0xFF);
}

// A repeated load must keep the first rest values, or a displaced object would gradually drift
// away from its place.
TEST_F(WaverTest, ElementTakesItsRestValuesOnceAndNeverInTheEditor) {
    auto target = MakeTarget("Target");
    auto element = Create<CWaverElement>("Element", "CWaverElement");
    element->m_object = target;
    element->OnLoaded();
    target->SetPosition(vec2{1.0f, 2.0f});
    // By now the object stands at (1, 2); taking the rest values again would replace (100, 50).
    element->OnLoaded();
    EXPECT_EQ(element->m_savedPosition, (vec2{100.0f, 50.0f}));
    EXPECT_EQ(element->m_savedSize, (vec2{40.0f, 20.0f}));
    EXPECT_FLOAT_EQ(element->m_savedRotation, 0.5f);
    EXPECT_EQ(element->m_savedColor, (color{0.2f, 0.4f, 0.6f, 0.5f}));

    auto editor = Make(true);
    auto editorTarget = MakeTarget("Target", editor.get());
    auto editorElement = Create<CWaverElement>("Element", "CWaverElement", nullptr, editor.get());
    editorElement->m_object = editorTarget;
    // In an editor hierarchy the load leaves the element unsaved and its stored values at zero,
    // although the object is present.
    editorElement->OnLoaded();
    EXPECT_FALSE(editorElement->IsSaved());
    EXPECT_EQ(editorElement->m_savedPosition, (vec2{0.0f, 0.0f}));
}

// The saved scene contains the displaced position, so the rest values and their saved mark have to
// travel with it.
TEST_F(WaverTest, ASaveWhileDisplacedReloadsWithTheFirstRestValues) {
    auto target = MakeTarget("Target");
    MakeWaver(target, CWaverBase::kAffectXBit, 10.0f, 1.0f);
    // Frequency 1 and 0.25 seconds give time 0.25, the crest: 100 + 10 = 110.
    m_h->Update(0.25f);
    ASSERT_NEAR(target->GetPosition().x, 110.0f, 1e-4f) << "saved at the wave's peak";
    // Both forms of a saved location: the document and the binary form.
    for (bool binary : {false, true}) {
        std::shared_ptr<CHierarchy> loaded;
        if (binary) {
            std::vector<uint8_t> bytes;
            m_h->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
            loaded = Make(false);
            loaded->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes, "saved"), true);
        } else {
            loaded = Reload(m_h);
        }
        auto element = RttiCast<CWaverElement>(loaded->FindObject("Waver.Objects.Element"));
        ASSERT_TRUE(element) << binary;
        EXPECT_TRUE(element->IsSaved()) << binary;
        // Had the load taken the position from the scene, this would be 110, and the update below
        // would move the object to 120.
        EXPECT_EQ(element->m_savedPosition, (vec2{100.0f, 50.0f})) << binary;
        auto waver = RttiCast<CWaver>(loaded->FindObject("Waver"));
        ASSERT_TRUE(waver) << binary;
        // The wave starts again from time 0: a quarter period later the
        // object is at the same peak, not one amplitude further.
        loaded->Update(0.25f);
        auto reloadedTarget = RttiCast<CHierarchyObject2D>(loaded->FindObject("Target"));
        ASSERT_TRUE(reloadedTarget) << binary;
        // The wider tolerance leaves room for the document form, which stores numbers as rounded
        // text.
        EXPECT_NEAR(reloadedTarget->GetPosition().x, 110.0f, 1e-3f) << binary;
    }
}

TEST_F(WaverTest, UpdateWavesTheElementsWhileActive) {
    auto target = MakeTarget("Target");
    auto waver = MakeWaver(target, CWaverBase::kAffectXBit | CWaverBase::kAffectYBit, 10.0f, 1.0f);
    ASSERT_EQ(waver->GetElements().size(), 1u);
    m_h->Update(0.25f);
    EXPECT_FLOAT_EQ(waver->GetTime(), 0.25f);
    // Both coordinates by the same value: along the diagonal.
    EXPECT_NEAR(target->GetPosition().x, 110.0f, 1e-4f);
    // Y rests at 50, so the same value of 10 gives 60.
    EXPECT_NEAR(target->GetPosition().y, 60.0f, 1e-4f);

    // Switching off freezes the waver: its time stands still and the object stays where the wave
    // left it instead of returning to rest.
    waver->SetActive(false);
    m_h->Update(0.25f);
    EXPECT_FLOAT_EQ(waver->GetTime(), 0.25f);
    EXPECT_NEAR(target->GetPosition().x, 110.0f, 1e-4f);
    waver->SetActive(true);
    // The time goes on from 0.25 to 0.75, the trough, which gives 100 - 10 = 90 and 50 - 10 = 40.
    m_h->Update(0.5f);
    EXPECT_NEAR(target->GetPosition().x, 90.0f, 1e-4f);
    EXPECT_NEAR(target->GetPosition().y, 40.0f, 1e-4f);
}

TEST_F(WaverTest, EditorHierarchyDoesNotWave) {
    auto editor = Make(true);
    auto target = MakeTarget("Target", editor.get());
    auto waver = Create<CWaver>("Waver", "CWaver", nullptr, editor.get());
    waver->SetCustomWord(waver->GetCustomWord() | CWaverBase::kAffectXBit);
    waver->m_amplitude = 10.0f;
    waver->m_frequency = 1.0f;
    waver->OnLoaded();
    // In a game hierarchy this frame would take the time to 0.25; in the editor it has to stay at
    // 0.
    editor->Update(0.25f);
    EXPECT_FLOAT_EQ(waver->GetTime(), 0.0f);
    EXPECT_EQ(target->GetPosition(), (vec2{100.0f, 50.0f}));
}

// The list takes the children of "Objects" first, then the waver's own children whose names start
// with the prefix. "Other" lies outside both groups and is left out.
TEST_F(WaverTest, ElementsComeFromTheObjectsChildAndPrefixedChildren) {
    auto waver = Create<CWaver>("Waver", "CWaver");
    auto list = Create<CHierarchyObject>("Objects", "CHierarchyObject", waver);
    auto first = Create<CWaverElement>("A", "CWaverElement", list);
    Create<CHierarchyObject>("NotAnElement", "CHierarchyObject", list);
    auto prefixed = Create<CWaverElement>("Objects_1", "CWaverElement", waver);
    Create<CWaverElement>("Other", "CWaverElement", waver);
    waver->OnLoaded();
    const auto& elements = waver->GetElements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].lock(), first);
    // A child that is not an element still takes a slot, as an empty weak pointer. Code that walks
    // the list has to check the result of lock().
    EXPECT_FALSE(elements[1].lock());
    EXPECT_EQ(elements[2].lock(), prefixed);
    // A second load rebuilds the list rather than adding to it.
    waver->OnLoaded();
    EXPECT_EQ(waver->GetElements().size(), 3u);
}

// Follows one change through waiting, blending and removal, with frame times that do not line up
// with its end.
TEST_F(WaverTest, ChangeQueueDelaysBlendsAndEnds) {
    auto target = MakeTarget("Target");
    auto waver = MakeWaver(target, CWaverBase::kAffectXBit, 0.0f, 1.0f);
    // The arguments are duration 1, target frequency 3, target amplitude 10, the mask and a delay
    // of 0.5. The mask picks the targets that take effect, so the 3 is ignored here.
    waver->QueueChange(1.0f, 3.0f, 10.0f, SWaverChange::kAmplitudeMask, 0.5f);
    m_h->Update(0.25f);
    ASSERT_EQ(waver->GetChanges().size(), 1u);
    EXPECT_FALSE(waver->GetChanges()[0].started);
    EXPECT_FLOAT_EQ(waver->m_amplitude, 0.0f);
    // Starts this frame and already takes its first step.
    m_h->Update(0.25f);
    ASSERT_EQ(waver->GetChanges().size(), 1u);
    EXPECT_TRUE(waver->GetChanges()[0].started);
    EXPECT_FLOAT_EQ(waver->m_amplitude, 2.5f);
    // 0.25 + 0.5 of the one second has passed, so the amplitude is 7.5 on the way from 0 to 10.
    m_h->Update(0.5f);
    EXPECT_FLOAT_EQ(waver->m_amplitude, 7.5f);
    // The frequency is not in the mask.
    EXPECT_FLOAT_EQ(waver->m_frequency, 1.0f);
    // Only 0.25 seconds were left. The longer frame must stop at 10 and not run on to 12.5, and
    // the finished record leaves the queue.
    m_h->Update(0.5f);
    EXPECT_FLOAT_EQ(waver->m_amplitude, 10.0f);
    EXPECT_TRUE(waver->GetChanges().empty());
}

TEST_F(WaverTest, ZeroDurationJumpsAndRecordsOfOneFrameStartFromTheirOwnValues) {
    auto target = MakeTarget("Target");
    auto waver = MakeWaver(target, CWaverBase::kAffectXBit, 2.0f, 1.0f);
    // Three records meet in one frame: one without duration, one that blends and one that is still
    // delayed. They are handled in the order they were queued.
    waver->QueueChange(0.0f, 4.0f, 10.0f, SWaverChange::kAmplitudeMask | SWaverChange::kFrequencyMask, 0.0f);
    waver->QueueChange(1.0f, 0.0f, 20.0f, SWaverChange::kAmplitudeMask, 0.0f);
    waver->QueueChange(1.0f, 0.0f, 30.0f, SWaverChange::kAmplitudeMask, 5.0f);
    m_h->Update(0.5f);
    // The first jumped to its targets and left; the second started from
    // the amplitude the first had set; the third still waits.
    EXPECT_FLOAT_EQ(waver->m_frequency, 4.0f);
    ASSERT_EQ(waver->GetChanges().size(), 2u);
    EXPECT_FLOAT_EQ(waver->GetChanges()[0].startAmplitude, 10.0f);
    // The second record blends from 10 to 20 over one second, so half a second gives 15. Had it
    // started from the original 2, the result would be 11.
    EXPECT_FLOAT_EQ(waver->m_amplitude, 15.0f);
    EXPECT_FALSE(waver->GetChanges()[1].started);
    // Clearing drops the running blend as well; the amplitude stays at the 15 it had reached and
    // moves neither on to 20 nor back.
    waver->ClearChanges();
    m_h->Update(0.5f);
    EXPECT_FLOAT_EQ(waver->m_amplitude, 15.0f);
}

// With an empty element list the update still advances the time but leaves the queue alone, so
// even a change without delay or duration does not start.
TEST_F(WaverTest, WaverWithoutElementsAdvancesItsTimeButNotItsQueue) {
    auto waver = Create<CWaver>("Waver", "CWaver");
    waver->m_frequency = 2.0f;
    waver->OnLoaded();
    waver->QueueChange(0.0f, 9.0f, 9.0f, 3, 0.0f);
    m_h->Update(0.5f);
    // The time grows by frame time times frequency: 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(waver->GetTime(), 1.0f);
    ASSERT_EQ(waver->GetChanges().size(), 1u);
    EXPECT_FALSE(waver->GetChanges()[0].started);
    EXPECT_FLOAT_EQ(waver->m_amplitude, 0.0f);
}

// An amplitude set during play is blended in over several frames. The test follows the object
// frame by frame and limits how far it may move in each.
TEST_F(WaverTest, AmplitudeChangeWhileWavingBlendsInWithoutAJump) {
    auto target = MakeTarget("Target");
    auto waver = MakeWaver(target, CWaverBase::kAffectXBit, 10.0f, 0.5f);
    const float dt = 1.0f / 60.0f;
    // Half a cycle in: the old wave is at its crest.
    for (int i = 0; i < 30; ++i)
        m_h->Update(dt);
    // 30 frames of 1/60 second at frequency 0.5 bring the time to 0.25, where the sine is 1.
    EXPECT_NEAR(target->GetPosition().x, 110.0f, 1e-3f);
    waver->SetAmplitude(20.0f);
    float last = target->GetPosition().x;
    // Switching at once would jump by 10; the blend keeps every step near
    // the largest step the new wave itself takes in one frame.
    const float maxStep = 20.0f * 2.0f * kPi * 0.5f * dt * 1.5f;
    int frames = 0;
    for (; frames < 5000; ++frames) {
        m_h->Update(dt);
        const float x = target->GetPosition().x;
        ASSERT_LE(std::fabs(x - last), maxStep) << frames;
        last = x;
        // The first frame is excluded so that a weight of 0 read before the blend is under way
        // cannot end the loop.
        if (frames > 0 && waver->GetBlendWeight() == 0.0f)
            break;
    }
    // Shows that the loop ended because the blend finished and not because it ran out of frames.
    ASSERT_LT(frames, 5000);
    m_h->Update(dt);
    // With the blend over, the offset from the rest position of 100 must be the new wave alone,
    // with no trace of the amplitude of 10.
    EXPECT_NEAR(target->GetPosition().x - 100.0f, waver->WaveValue(waver->GetTime(), 20.0f), 1e-3f);
}

TEST_F(WaverTest, EnterRestartsTheAmplitudeWithoutBlend) {
    auto target = MakeTarget("Target");
    auto waver = MakeWaver(target, CWaverBase::kAffectXBit, 10.0f, 1.0f);
    waver->SetAmplitude(4.0f);
    // Entering adopts the new amplitude at once, so the next crest is 100 + 4 = 104 and no blend
    // weight is left.
    waver->OnEnter();
    EXPECT_FLOAT_EQ(waver->GetCurrentAmplitude(), 4.0f);
    m_h->Update(0.25f);
    EXPECT_FLOAT_EQ(waver->GetBlendWeight(), 0.0f);
    EXPECT_NEAR(target->GetPosition().x, 104.0f, 1e-4f);
}

// On load, an amplitude that drives rotation is turned from radians into degrees, unless a
// position channel such as X shares it or the flag says it was done. Alpha beside rotation does
// not prevent it.
TEST_F(WaverTest, RotationOnlyAmplitudeIsConvertedOnceAndSavedWithTheFlag) {
    struct Case {
        uint32_t flags;
        bool converted;
    };
    const std::vector<Case> cases = {
        {CWaverBase::kAffectRotationBit, true},
        {CWaverBase::kAffectRotationBit | CWaverBase::kAffectAlphaBit, true},
        {CWaverBase::kAffectRotationBit | CWaverBase::kAffectXBit, false},
        {CWaverBase::kAffectRotationBit | CWaverBase::kRotationFixedBit, false},
        {CWaverBase::kAffectWidthBit, false},
    };
    for (const Case& c : cases) {
        // A hierarchy for each case keeps its document down to the one waver under test.
        auto h = Make(false);
        auto waver = Create<CWaver>("Waver", "CWaver", nullptr, h.get());
        waver->SetCustomWord(waver->GetCustomWord() | c.flags);
        // Set on the field, not through the property: a property change would set the
        // rotation-fixed flag and so suppress the conversion.
        waver->m_amplitude = 0.5f;
        auto loaded = Reload(h);
        auto first = RttiCast<CWaver>(loaded->FindObject("Waver"));
        ASSERT_TRUE(first);
        // For 0.5 the converted value is about 28.66. It uses 3.14 and not kPi, so a more exact pi
        // would fail the comparison.
        const float expected = c.converted ? 0.5f / 3.14f * 180.0f : 0.5f;
        EXPECT_FLOAT_EQ(first->m_amplitude, expected) << c.flags;
        // The flag is set after the load in the cases without a conversion too, so a later load
        // leaves their amplitude alone.
        EXPECT_TRUE(first->IsRotationFixed()) << c.flags;
        EXPECT_FLOAT_EQ(first->GetCurrentAmplitude(), expected) << c.flags;
        // The second round trip shows that the flag is saved. If it were lost, 28.66 would be
        // converted again to about 1643.
        auto again = RttiCast<CWaver>(Reload(loaded)->FindObject("Waver"));
        ASSERT_TRUE(again);
        // The document keeps six significant digits.
        EXPECT_NEAR(again->m_amplitude, expected, expected * 1e-5f) << c.flags;
    }
}

TEST_F(WaverTest, LoadQueuesTheAutomaticChangeAndDrawsSeededPhases) {
    auto waver = Create<CWaver>("Waver", "CWaver");
    waver->m_autoChangeTime = 2.0f;
    waver->m_newFrequency = 3.0f;
    waver->m_newAmplitude = 4.0f;
    // The expected phases are drawn first, then the same seed is set again so that the load
    // repeats the draws. Their order is part of the check: the second phase comes before the
    // third.
    OrvexSrand(77);
    const float second = OrvexRandUnit() * 2.0f * kPi;
    const float third = OrvexRandUnit() * 2.0f * kPi;
    OrvexSrand(77);
    waver->OnLoaded();
    EXPECT_FLOAT_EQ(waver->m_secondPhase, second);
    EXPECT_FLOAT_EQ(waver->m_thirdPhase, third);
    EXPECT_TRUE(waver->IsInitialised());
    ASSERT_EQ(waver->GetChanges().size(), 1u);
    const SWaverChange& change = waver->GetChanges()[0];
    // The one automatic change time serves as both delay and duration: the waver waits 2 seconds
    // and then blends for 2 seconds.
    EXPECT_FLOAT_EQ(change.durationLeft, 2.0f);
    EXPECT_FLOAT_EQ(change.delayLeft, 2.0f);
    EXPECT_FLOAT_EQ(change.targetFrequency, 3.0f);
    EXPECT_FLOAT_EQ(change.targetAmplitude, 4.0f);
    EXPECT_EQ(change.mask, 3);
    // Only the first load makes it.
    waver->OnLoaded();
    // A second record here would run the same change again after each further load.
    EXPECT_EQ(waver->GetChanges().size(), 1u);
}

// CWaver2 moves the objects in its own list without element objects and keeps their rest positions
// in records beside it.
TEST_F(WaverTest, Waver2WavesItsListAndReturnsItToRestWhenMotionsFinish) {
    auto a = MakeTarget("A");
    auto b = MakeTarget("B");
    // Done before the load, so (10, 10) becomes the rest position of b.
    b->SetPosition(vec2{10.0f, 10.0f});
    auto waver = Create<CWaver2>("Waver2", "CWaver2");
    // The empty reference in the middle checks that records keep the same index as the list: it
    // gets a zeroed record instead of being skipped, or b would be paired with the wrong one.
    waver->m_objects = {reference_ptr<CHierarchyObject2D>(a), reference_ptr<CHierarchyObject2D>(),
                        reference_ptr<CHierarchyObject2D>(b)};
    waver->FindProperty("Y", "")->SetBool(true);
    SetFloat(*waver, "Amplitude", 5.0f);
    waver->m_frequency = 1.0f;
    waver->OnLoaded();
    ASSERT_EQ(waver->GetRestRecords().size(), 3u);
    EXPECT_EQ(waver->GetRestRecords()[1].position, (vec2{0.0f, 0.0f}));
    float remaining = 0.0f;
    // Loading alone does not count as animating; that begins with the first update that moves the
    // objects.
    EXPECT_FALSE(waver->IsAnimating(remaining));
    m_h->Update(0.25f);
    EXPECT_TRUE(waver->IsAnimating(remaining));
    EXPECT_NEAR(a->GetPosition().y, 55.0f, 1e-4f);
    EXPECT_NEAR(b->GetPosition().y, 15.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b->GetPosition().x, 10.0f);
    // Finishing the motions puts the objects back on their rest records: a returns from y = 55 to
    // 50, b from 15 to 10.
    m_h->FinishAllMotions(0);
    EXPECT_FALSE(waver->IsAnimating(remaining));
    EXPECT_EQ(a->GetPosition(), (vec2{100.0f, 50.0f}));
    EXPECT_EQ(b->GetPosition(), (vec2{10.0f, 10.0f}));
    // Waving goes on with the next frame.
    m_h->Update(0.5f);
    EXPECT_TRUE(waver->IsAnimating(remaining));
    // The finish did not reset the time: it went from 0.25 to 0.75, the trough, so y is 50 - 5 =
    // 45. A restarted wave would stand at 50 here.
    EXPECT_NEAR(a->GetPosition().y, 45.0f, 1e-4f);
}

} // namespace
} // namespace Orvex
