// The cursor service: layer priority, presets, the choice between the
// platform cursor and the drawn one, visibility and the engine's wiring.
#include "core/engine/EngineStartup.h"
#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "platform/windows/ICursorImpl.h"
#include "platform/windows/WindowsCursorImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

// A platform part that shows every image it is given unless told to fail,
// and records what it was asked.
class FakeCursorImpl final : public ICursorImpl {
public:
    bool SetImage(const SCursorState& state) override {
        images.push_back(state.presetImage.empty() ? state.name : state.presetImage);
        const bool made = !failImages && state.name.find("missing") == std::string::npos;
        if (made)
            current = images.back();
        return made;
    }
    void ApplyCursor() override { ++applied; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    bool IsShown() override { return shown; }
    int32_t GetSystemCursorWidth() override { return 32; }
    int32_t GetSystemCursorHeight() override { return 32; }
    void ResetToArrow() override { current = "arrow"; }
    void SetCursorHandle(Handle) override {}
    Handle CreateCursorFromPixels(const SCursorPixels&) override { return 1; }

    std::vector<std::string> images;
    // What the platform cursor shows: the last image made, or "arrow".
    std::string current;
    bool failImages = false;
    bool shown = false;
    int applied = 0;
};

struct CursorFixture : ::testing::Test {
    void SetUp() override {
        cursor = std::make_shared<CCursor>([this](bool) {
            impl = std::make_shared<FakeCursorImpl>();
            return impl;
        });
    }
    std::shared_ptr<FakeCursorImpl> impl;
    std::shared_ptr<CCursor> cursor;
};

// One step of a layer case: set a name on a layer (empty clears it), or
// remove the layer.
struct LayerStep {
    int32_t layer;
    const char* name;
    bool remove = false;
};
struct LayerCase {
    const char* title;
    std::vector<LayerStep> steps;
    const char* shown; // name of the current state
    int32_t layer;     // its layer
    uint32_t displayMode;
};

TEST_F(CursorFixture, HighestLayerWins) {
    const LayerCase cases[] = {
        {"no layer: the default state", {}, "", -1, 0},
        {"hand on 5 over pointer on 3", {{5, "Hand"}, {3, "Pointer"}}, "Hand", 5, 1},
        {"order of setting does not matter", {{3, "Pointer"}, {5, "Hand"}}, "Hand", 5, 1},
        {"clearing 5 brings the pointer back", {{5, "Hand"}, {3, "Pointer"}, {5, ""}}, "Pointer", 3, 1},
        {"removing 5 does too", {{5, "Hand"}, {3, "Pointer"}, {5, "", true}}, "Pointer", 3, 1},
        {"the inactive layer is over all", {{5, "Hand"}, {650000, "system"}}, "system", 650000, 0},
        {"and goes again", {{5, "Hand"}, {650000, "system"}, {650000, ""}}, "Hand", 5, 1},
        {"a negative layer under the default one", {{-1, "Default"}, {-7, "Gears"}}, "Default", -1, 1},
        {"a later name replaces the layer's", {{2, "Use"}, {2, "Speech"}}, "Speech", 2, 1},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        for (const LayerStep& step : c.steps) {
            if (step.remove)
                cursor->RemoveLayer(step.layer);
            else
                cursor->SetNamedCursor(step.layer, step.name);
        }
        const SCursorState state = cursor->GetCurrentState();
        EXPECT_EQ(state.name, c.shown);
        EXPECT_EQ(state.layer, c.layer);
        EXPECT_EQ(state.displayMode, c.displayMode);
    }
}

TEST_F(CursorFixture, TypedCursorsAndUnknownTypes) {
    EXPECT_STREQ(GetCursorTypeName(0), "Default");
    EXPECT_STREQ(GetCursorTypeName(22), "HO Punish");
    EXPECT_STREQ(GetCursorTypeName(23), "Gears");
    EXPECT_STREQ(GetCursorTypeName(24), "Unknown");
    EXPECT_STREQ(GetCursorTypeName(-1), "Unknown");

    cursor->SetTypedCursor(4, 2);
    EXPECT_EQ(cursor->GetCurrentState().name, "Hand");
    // "Unknown" names no type, so it is taken as an image file name.
    cursor->SetTypedCursor(4, 24);
    EXPECT_EQ(cursor->GetCurrentState().name, "Unknown");
    EXPECT_EQ(impl->images.back(), "Unknown");
}

TEST_F(CursorFixture, ScaledOrRotatedStatesAreNotShownNatively) {
    // Without a cursor object nothing of its own is shown, and the platform
    // part is not asked.
    cursor->SetScaledCursor(1, "big.png", {2.0f, 2.0f});
    EXPECT_EQ(cursor->GetCurrentState().displayMode, 0u);
    cursor->SetCursor(1, "turned.png", {1.0f, 1.0f}, {3.0f, 4.0f}, 0.5f);
    EXPECT_EQ(cursor->GetCurrentState().displayMode, 0u);
    EXPECT_TRUE(impl->images.empty());
    EXPECT_EQ(cursor->GetCurrentState().hotspot, (vec2{3.0f, 4.0f}));

    // An image the platform part cannot make shows the arrow.
    impl->failImages = true;
    cursor->SetNamedCursor(1, "broken.png");
    EXPECT_EQ(cursor->GetCurrentState().displayMode, 0u);
    EXPECT_TRUE(cursor->UsesPlatformCursor());
    EXPECT_EQ(impl->current, "arrow");
}

// A picture on a high layer (the held item's) lasts only as long as its
// layer: when the layer goes, the platform cursor never keeps the picture,
// whatever lies below.
TEST_F(CursorFixture, APictureGoesWithItsLayerWhateverLiesBelow) {
    struct SCase {
        const char* title;
        std::vector<LayerStep> below;
        const char* shownAfter;
    };
    const SCase cases[] = {
        {"no layer below", {}, "arrow"},
        {"a type without a picture below", {{9, "Hand missing"}}, "arrow"},
        {"the system cursor over it all", {{650000, "system"}}, "arrow"},
        {"a picture below", {{9, "hand.png"}}, "hand.png"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        cursor->SetNamedCursor(12, "key.png");
        for (const LayerStep& step : c.below)
            cursor->SetNamedCursor(step.layer, step.name);
        if (c.below.empty() || c.below.front().layer < 12) {
            EXPECT_EQ(impl->current, "key.png");
        }
        cursor->SetNamedCursor(12, "");
        EXPECT_EQ(impl->current, c.shownAfter);
    }
}

TEST_F(CursorFixture, PresetsResolveTypeNamesAndSwitchAtOnce) {
    auto standard = std::make_shared<CCursorPreset>();
    auto custom = std::make_shared<CCursorPreset>();
    custom->SetCustomPreset(true);
    standard->SetEntry(2, {"hand.png", {1.0f, 2.0f}, 0, {5.0f, 6.0f}});
    standard->SetEntry(1, {"pointer.png", {0.0f, 0.0f}, 0, {}});
    custom->SetEntry(2, {"fancy_hand.png", {7.0f, 8.0f}, 0, {}});
    custom->SetEntry(1, {"fancy_pointer.png", {0.0f, 0.0f}, 0, {}});

    cursor->SetNamedCursor(3, "Pointer");
    cursor->SetNamedCursor(5, "Hand");
    EXPECT_EQ(cursor->GetCurrentState().presetImage, "");

    cursor->SetDefaultPreset(standard);
    cursor->SetCustomPreset(custom);
    // The custom cursor option is on by default.
    EXPECT_EQ(cursor->GetCurrentState().presetImage, "fancy_hand.png");
    EXPECT_EQ(cursor->GetCurrentState().hotspot, (vec2{7.0f, 8.0f}));
    EXPECT_EQ(cursor->GetPresetImageName("Pointer"), "fancy_pointer.png");
    EXPECT_EQ(cursor->GetPresetImageName("pointer"), "");
    EXPECT_EQ(cursor->GetPresetImageName("hand.png"), "");

    cursor->SetCustomCursorEnabled(false);
    EXPECT_EQ(impl->images.back(), "hand.png");
    EXPECT_EQ(cursor->GetCurrentState().hintContextOffset, (vec2{5.0f, 6.0f}));
    EXPECT_EQ(cursor->GetLayerState(3).presetImage, "pointer.png");

    // The first preset of a kind stays while it lives; an empty offer (the
    // preset left its hierarchy) changes nothing then.
    auto other = std::make_shared<CCursorPreset>();
    other->SetEntry(2, {"other.png", {}, 0, {}});
    cursor->SetDefaultPreset(other);
    cursor->SetDefaultPreset(nullptr);
    EXPECT_EQ(cursor->GetCurrentState().presetImage, "hand.png");
    standard.reset();
    cursor->SetDefaultPreset(other);
    EXPECT_EQ(cursor->GetCurrentState().presetImage, "other.png");
}

// With only a custom preset, switching the custom cursor option off leaves
// no preset: every layer of a type name drops the custom picture at once,
// the one set before the switch too, and gets it back when switched on.
TEST_F(CursorFixture, SwitchingToASideWithoutAPresetDropsThePictures) {
    auto custom = std::make_shared<CCursorPreset>();
    custom->SetCustomPreset(true);
    custom->SetEntry(0, {"fancy_arrow.png", {1.0f, 1.0f}, 0, {3.0f, 4.0f}});
    custom->SetEntry(2, {"fancy_hand.png", {7.0f, 8.0f}, 0, {}});
    cursor->SetCustomPreset(custom);
    cursor->SetNamedCursor(-1, "Default");
    cursor->SetNamedCursor(3, "Hand");
    EXPECT_EQ(cursor->GetLayerState(-1).presetImage, "fancy_arrow.png");
    EXPECT_EQ(impl->current, "fancy_hand.png");

    cursor->SetCustomCursorEnabled(false);
    for (int32_t layer : {-1, 3}) {
        EXPECT_EQ(cursor->GetLayerState(layer).presetImage, "") << layer;
        EXPECT_EQ(cursor->GetLayerState(layer).hintContextOffset, (vec2{0.0f, 0.0f})) << layer;
    }
    EXPECT_EQ(impl->images.back(), "Hand") << "the type's name, which names no picture";
    cursor->SetNamedCursor(3, "");
    EXPECT_EQ(impl->images.back(), "Default");

    cursor->SetCustomCursorEnabled(true);
    EXPECT_EQ(impl->current, "fancy_arrow.png");
    EXPECT_EQ(cursor->GetCurrentState().hintContextOffset, (vec2{3.0f, 4.0f}));
}

TEST_F(CursorFixture, DisabledLayersAndVisibilityHideTheCursor) {
    cursor->SetNamedCursor(5, "Hand");
    EXPECT_TRUE(impl->shown);
    cursor->SetLayerEnabled(5, false);
    EXPECT_FALSE(cursor->IsLayerEnabled(5));
    EXPECT_FALSE(impl->shown);
    cursor->SetLayerEnabled(5, true);
    EXPECT_TRUE(impl->shown);
    cursor->SetVisible(false);
    EXPECT_FALSE(impl->shown);
    cursor->SetVisible(true);
    EXPECT_TRUE(impl->shown);

    // A disabled lower layer does not matter while a higher one is current.
    cursor->SetLayerEnabled(2, false);
    EXPECT_TRUE(impl->shown);
    EXPECT_TRUE(cursor->IsLayerEnabled(99));
    EXPECT_EQ(cursor->GetLayerState(99).layer, -1);
}

TEST(CursorService, WithoutAPlatformPartNothingIsSet) {
    CCursor cursor(nullptr);
    EXPECT_FALSE(cursor.GetImpl());
    EXPECT_FALSE(cursor.SetCursor(5, "Hand", {1.0f, 1.0f}, {0.0f, 0.0f}, 0.0f));
    EXPECT_FALSE(cursor.ApplyCurrent());
    EXPECT_EQ(cursor.GetCurrentState().name, "");
    EXPECT_EQ(cursor.GetCursorSize(), (vec2{0.0f, 0.0f}));
}

TEST(CursorService, HotspotTypes) {
    struct Case {
        int32_t type;
        vec2 expected;
    };
    const vec2 given{3.0f, 4.0f};
    const Case cases[] = {
        {0, given},      {1, {0, 0}},     {2, {0, -20}},  {3, {0, 20}},   {4, {10, 0}},  {5, {-10, 0}}, {6, {10, -20}},
        {7, {-10, -20}}, {8, {10, 20}},   {9, {-10, 20}}, {10, {0, -10}}, {11, {0, 10}}, {12, {5, 0}},  {13, {-5, 0}},
        {14, {5, -10}},  {15, {-5, -10}}, {16, {5, 10}},  {17, {-5, 10}}, {18, given},   {-3, given},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ComputeCursorHotspot(c.type, given, 20.0f, 40.0f), c.expected);
    }
}

TEST_F(CursorFixture, AnimationRunsOnlyForThePlatformCursor) {
    // The inactive layer shows the system's cursor: nothing of its own, so
    // no animation is advanced (the fake part would count nothing either
    // way; the state's display mode is what decides).
    cursor->SetNamedCursor(5, "Hand");
    EXPECT_EQ(cursor->GetCurrentState().displayMode, 1u);
    cursor->SetNamedCursor(650000, "system");
    EXPECT_EQ(cursor->GetCurrentState().displayMode, 0u);
    EXPECT_TRUE(cursor->UsesPlatformCursor());
}

TEST(CursorService, EngineRootMakesTheRealServiceAndShowsTheSystemCursorWhileInactive) {
    const SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
    std::shared_ptr<ICursor> made = creators.createCursor();
    auto cursor = std::dynamic_pointer_cast<CCursor>(made);
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(std::dynamic_pointer_cast<WindowsCursorImpl>(cursor->GetImpl()));

    CLorq root;
    root.Services().cursor = cursor;
    cursor->SetNamedCursor(5, "Hand");
    root.SetAudioEnabled(false);
    EXPECT_EQ(cursor->GetCurrentState().name, "system");
    EXPECT_EQ(cursor->GetCurrentState().layer, 650000);
    root.SetAudioEnabled(true);
    EXPECT_EQ(cursor->GetCurrentState().name, "Hand");
    root.Services().cursor.reset();
}

} // namespace

namespace {

using namespace Orvex;

TEST(CursorPresetFields, EachTypeHasItsFourFieldsOverItsOwnEntry) {
    CompleteTypeRegistration();
    auto preset = std::make_shared<CCursorPreset>();
    const auto& type = preset->GetTypeInfo();
    ASSERT_TRUE(type);
    ASSERT_TRUE(type->FindField("Custom Preset", ""));
    for (int32_t t = 0; t < kCursorTypeCount; ++t) {
        const std::string name = GetCursorTypeName(t);
        SCOPED_TRACE(name);
        auto image = type->FindField(name, "");
        auto hotspot = type->FindField(name + " HotSpot", "");
        auto offset = type->FindField(name + " Hint Context Offset", "");
        auto kind = type->FindField(name + " HotSpot Type", "");
        ASSERT_TRUE(image && hotspot && offset && kind);
        ASSERT_TRUE(image->SetFromText(preset.get(), name + ".cur", 0));
        ASSERT_TRUE(kind->SetFromText(preset.get(), std::to_string(t + 1), 0));
        const SCursorPresetEntry entry = preset->GetEntry(t);
        EXPECT_EQ(entry.image, name + ".cur");
        EXPECT_EQ(entry.hotspotType, t + 1);
        EXPECT_EQ(hotspot->GetAddress(preset.get()), static_cast<void*>(&preset->m_hotspots[t]));
        EXPECT_EQ(offset->GetAddress(preset.get()), static_cast<void*>(&preset->m_hintContextOffsets[t]));
    }
}

} // namespace
