// The cursor's scene objects in a live hierarchy: presets offer themselves
// to the engine's cursor service, the cursor object sets the default
// cursor as it joins.
#include "input/Cursor.h"
#include "input/CursorObject.h"
#include "input/CursorPreset.h"
#include "InputTestSupport.h"
#include "platform/windows/ICursorImpl.h"

namespace {

using namespace Orvex;

class QuietCursorImpl final : public ICursorImpl {
public:
    bool SetImage(const SCursorState&) override { return true; }
    void ApplyCursor() override {}
    void Show() override {}
    void Hide() override {}
    bool IsShown() override { return true; }
    int32_t GetSystemCursorWidth() override { return 32; }
    int32_t GetSystemCursorHeight() override { return 32; }
    void ResetToArrow() override {}
    void SetCursorHandle(Handle) override {}
    Handle CreateCursorFromPixels(const SCursorPixels&) override { return 1; }
};

class CursorHierarchy : public InputTest::InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        cursor = std::make_shared<CCursor>([](bool) { return std::make_shared<QuietCursorImpl>(); });
        Root().Services().cursor = cursor;
    }
    void TearDown() override
    {
        InputFixture::TearDown();
        Root().Services().cursor.reset();
    }
    std::shared_ptr<CCursor> cursor;
};

TEST_F(CursorHierarchy, PresetsOfferThemselvesWhenLoaded)
{
    auto preset = std::dynamic_pointer_cast<CCursorPreset>(
        hierarchy->CreateNamedObject("Cursors", "CCursorPreset", hierarchy->GetRoot()));
    ASSERT_TRUE(preset);
    preset->SetEntry(2, {"hand.png", {}, 0, {}});
    cursor->SetCustomCursorEnabled(false);
    preset->OnLoaded();
    EXPECT_EQ(cursor->GetPresetImageName("Hand"), "hand.png");

    // A custom preset is used only while the custom cursor option is on.
    auto custom = std::dynamic_pointer_cast<CCursorPreset>(
        hierarchy->CreateNamedObject("Custom", "CCursorPreset", hierarchy->GetRoot()));
    ASSERT_TRUE(custom);
    custom->SetCustomPreset(true);
    custom->SetEntry(2, {"custom_hand.png", {}, 0, {}});
    custom->OnLoaded();
    EXPECT_EQ(cursor->GetPresetImageName("Hand"), "hand.png");
    cursor->SetCustomCursorEnabled(true);
    EXPECT_EQ(cursor->GetPresetImageName("Hand"), "custom_hand.png");
}

TEST_F(CursorHierarchy, CursorObjectSetsTheDefaultCursorAsItJoins)
{
    auto object = std::dynamic_pointer_cast<CCursorObject>(
        hierarchy->CreateNamedObject("Cursor", "CCursorObject", hierarchy->GetRoot()));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetInputMode(), 14);
    cursor->SetCursorObject(object);
    ASSERT_FALSE(object->IsDetached());
    EXPECT_EQ(cursor->GetLayerState(-1).name, "Default");
    // No image file exists here: a scaled cursor cannot be drawn either,
    // and nothing of its own is shown.
    cursor->SetScaledCursor(3, "missing.png", {2.0f, 2.0f});
    EXPECT_EQ(cursor->GetCurrentState().displayMode, 0u);
    EXPECT_FALSE(object->SetImage("", {}, {1, 1}, 0, {1, 1, 1, 1}));
}

} // namespace
