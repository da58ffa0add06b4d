// The cursor's scene objects in a live hierarchy: presets offer themselves
// to the engine's cursor service, the cursor object sets the default
// cursor as it joins.
#include "core/engine/Config.h"
#include "core/files/IFileSystem.h"
#include "core/files/PngTestWriter.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/IGfxImage2D.h"
#include "input/Cursor.h"
#include "input/CursorObject.h"
#include "input/CursorPreset.h"
#include "InputTestSupport.h"
#include "platform/shim/ShimTestSupport.h"
#include "QuietCursorImpl.h"
#include "Source/LowLevel/Null/NullRenderer.h"

#include <filesystem>

namespace {

using namespace Orvex;

using CursorTestSupport::QuietCursorImpl;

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

// The cursor object is a scene object like any other: it stands on the
// pointer's scene position, the window position mapped into the picture,
// whatever the picture's offset and scale in the window.
TEST_F(CursorHierarchy, CursorObjectStandsOnThePointersScenePosition)
{
    auto object = std::dynamic_pointer_cast<CCursorObject>(
        hierarchy->CreateNamedObject("Cursor", "CCursorObject", hierarchy->GetRoot()));
    ASSERT_TRUE(object);
    CInputPositionsTransformer& mapping = input->GetPositionsTransformer();
    // A 1024 x 768 picture shown 1440 x 1080 at x = 240 on a 1920 x 1080 screen.
    mapping.SetOffset(vec2{240.0f, 0.0f});
    mapping.SetScale(vec2{768.0f / 1080.0f, 768.0f / 1080.0f});
    Queue().OnMove(vec2{960.0f, 540.0f}, 0);
    Frame();
    ASSERT_NEAR(input->GetPointerPosition().x, 512.0f, 0.01f);
    object->SetShown(true);
    EXPECT_NEAR(object->GetPosition().x, 512.0f, 0.01f);
    EXPECT_NEAR(object->GetPosition().y, 384.0f, 0.01f);

    // Each graphics refresh follows the pointer.
    Queue().OnMove(vec2{240.0f, 1080.0f}, 0);
    Frame();
    object->RefreshGraphics();
    EXPECT_NEAR(object->GetPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(object->GetPosition().y, 768.0f, 0.01f);
    hierarchy->DeleteObject(object);
}

// The real graphics renderer, noting what the cursor object hands it.
class NotingRenderer final : public CGfxRenderer {
public:
    void SetCursorImage(const std::shared_ptr<IGfxImage2D>& cursor) override
    {
        CGfxRenderer::SetCursorImage(cursor);
        images.push_back(cursor);
    }
    void SetCursorPivot(const vec2& pivot) override
    {
        CGfxRenderer::SetCursorPivot(pivot);
        pivots.push_back(pivot);
    }
    std::vector<std::shared_ptr<IGfxImage2D>> images;
    std::vector<vec2> pivots;
};

// A drawn cursor reaches the graphics renderer: its image on every change
// and at each graphics refresh while shown, its pivot at each update, and
// an empty image when it is withdrawn.
TEST_F(CursorHierarchy, CursorObjectHandsItsImageAndPivotToTheRenderer)
{
    OrvexTest::TempFolder folder;
    std::filesystem::create_directories(folder / "Data");
    PngTestWriter::Image png;
    png.width = 10;
    png.height = 6;
    png.colorType = 6;
    png.samples.assign(size_t(10 * 6 * 4), 200);
    const PngTestWriter::Bytes bytes = PngTestWriter::EncodePng(png);
    OrvexTest::WriteWholeFile(folder / "Data/arrow.png", std::string(bytes.begin(), bytes.end()));
    auto config = std::make_shared<CConfig>(folder / "absent-config.lorq");
    SetDefaultConfig(*config);
    config->SetString("FileSystem.RootPaths", folder / "Data");
    config->SetString("FileSystem.NoPacks", "1");
    Root().Services().config = config;
    std::shared_ptr<IFileSystem> files = Root().MakeFileSystem();
    ASSERT_TRUE(files->Mount(false, false));
    Root().Services().fileSystem = files;
    auto renderer = std::make_shared<NotingRenderer>();
    ASSERT_TRUE(renderer->InitWith(renderer, nullptr, &Root(), -1, std::make_shared<cNullRenderer>()));
    Root().Services().gfxRenderer = renderer;

    auto object = std::dynamic_pointer_cast<CCursorObject>(
        hierarchy->CreateNamedObject("Cursor", "CCursorObject", hierarchy->GetRoot()));
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->SetImage("arrow.png", {3.0f, -2.0f}, {2.0f, 2.0f}, 0.0f, {1, 1, 1, 1}));
    ASSERT_EQ(renderer->images.size(), 1u);
    ASSERT_TRUE(renderer->images.back());
    EXPECT_EQ(renderer->images.back()->GetImageWidth(), 10.0f);
    // The pivot is the hot spot from the image centre, in whole pixels.
    object->Update(0.016f);
    ASSERT_FALSE(renderer->pivots.empty());
    EXPECT_EQ(renderer->pivots.back().x, 8.0f);
    EXPECT_EQ(renderer->pivots.back().y, 1.0f);

    // Hidden, a refresh registers nothing; shown, it registers the image again.
    object->RefreshGraphics();
    EXPECT_EQ(renderer->images.size(), 1u);
    object->SetShown(true);
    object->RefreshGraphics();
    ASSERT_EQ(renderer->images.size(), 2u);
    EXPECT_EQ(renderer->images.back(), renderer->images.front());

    EXPECT_FALSE(object->SetImage("", {}, {1, 1}, 0, {1, 1, 1, 1}));
    ASSERT_EQ(renderer->images.size(), 3u);
    EXPECT_FALSE(renderer->images.back());

    hierarchy->DeleteObject(object);
    Root().Services().gfxRenderer.reset();
    renderer->Shutdown();
    GfxContext::SetShuttingDown(false);
    Root().Services().fileSystem.reset();
    Root().Services().config.reset();
}

} // namespace
