// The cursor's scene objects in a live hierarchy: presets offer themselves
// to the engine's cursor service, the cursor object sets the default
// cursor as it joins, follows the pointer and is drawn under it.
#include "core/engine/FolderFilesSupport.h"
#include "core/files/PngTestWriter.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GoldenImage.h"
#include "graphics/IGfxImage2D.h"
#include "input/Cursor.h"
#include "input/CursorObject.h"
#include "input/CursorPreset.h"
#include "InputTestSupport.h"
#include "shim/ShimTestSupport.h"
#include "QuietCursorImpl.h"
#include "Source/LowLevel/DirectX9/D3D9Renderer.h"
#include "Source/LowLevel/IRendererRes.h"
#include "Source/LowLevel/Null/NullRenderer.h"

#include <array>

namespace {

using namespace Orvex;

using CursorTestSupport::QuietCursorImpl;

class CursorHierarchy : public InputTest::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        cursor = std::make_shared<CCursor>([](bool) { return std::make_shared<QuietCursorImpl>(); });
        Root().Services().cursor = cursor;
    }
    void TearDown() override {
        InputFixture::TearDown();
        Root().Services().cursor.reset();
        Root().Services().fileSystem.reset();
        Root().Services().config.reset();
    }

    // The engine's file system over a folder that holds "arrow.png", an
    // image of width x height pixels of one colour (red, green, blue, alpha).
    void MountArrow(int width, int height, const std::array<uint8_t, 4>& colour) {
        OrvexTest::UseFolderConfig(Root(), folder);
        PngTestWriter::Image png;
        png.width = uint32_t(width);
        png.height = uint32_t(height);
        png.colorType = 6;
        for (int i = 0; i < width * height; ++i)
            png.samples.insert(png.samples.end(), colour.begin(), colour.end());
        const PngTestWriter::Bytes bytes = PngTestWriter::EncodePng(png);
        OrvexTest::WriteWholeFile(folder / "Game/arrow.png", std::string(bytes.begin(), bytes.end()));
        OrvexTest::MountFolderFiles(Root());
    }

    std::shared_ptr<CCursor> cursor;
    OrvexTest::TempFolder folder;
};

TEST_F(CursorHierarchy, PresetsOfferThemselvesWhenLoaded) {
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

TEST_F(CursorHierarchy, CursorObjectSetsTheDefaultCursorAsItJoins) {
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
TEST_F(CursorHierarchy, CursorObjectStandsOnThePointersScenePosition) {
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

// The whole way from the pointer to the screen in full screen: a 64 x 48
// game on a 128 x 72 screen shows its picture 96 x 72 at x = 16; the pointer
// maps into the scene, the cursor object stands there, and the renderer's
// copy of its image lands on the screen with the hot spot under the pointer,
// scaled as the picture is, also when the cursor has a scale of its own.
TEST_F(CursorHierarchy, InFullScreenTheDrawnCursorLandsUnderThePointer) {
    MountArrow(4, 4, {0xE0, 0xA0, 0x10, 0xFF});
    OrvexTest::DeviceFrameCapture device{64, 48};
    OrvexTest::FixedSizeHost host{64, 48};
    auto backEnd = std::make_shared<cD3D9Renderer>();
    auto renderer = std::make_shared<CGfxRenderer>();
    ASSERT_TRUE(renderer->InitWith(renderer, &host, &Root(), -1, backEnd));
    Root().Services().gfxRenderer = renderer;
    renderer->SetResolution(64, 48, 64, 48);
    auto object = std::dynamic_pointer_cast<CCursorObject>(
        hierarchy->CreateNamedObject("Cursor", "CCursorObject", hierarchy->GetRoot()));
    ASSERT_TRUE(object);
    device.desktopWidth = 128;
    device.desktopHeight = 72;
    renderer->SetResolution(128, 72, 64, 48);
    ASSERT_TRUE(renderer->SetFullScreen(true));
    CInputPositionsTransformer& mapping = input->GetPositionsTransformer();
    mapping.SetOffset(vec2{16.0f, 0.0f});
    mapping.SetScale(vec2{64.0f / 96.0f, 48.0f / 72.0f});
    // Screen pixel (49, 45) shows the scene point (22, 30).
    Queue().OnMove(vec2{49.0f, 45.0f}, 0);
    Frame();

    // The 4-pixel image, its hot spot at its centre (pivot (2, 2)), shown
    // 1.5 times as large as the scene has it, centred on (49, 45).
    const struct {
        float scale;
        int left, top, side;
    } cases[] = {{1.0f, 46, 42, 6}, {2.0f, 43, 39, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(object->SetImage("arrow.png", {0.0f, 0.0f}, {c.scale, c.scale}, 0.0f, {1, 1, 1, 1}));
        object->SetShown(true);
        object->Update(0.016f);
        object->RefreshGraphics();
        EXPECT_TRUE(renderer->RenderFrame());
        std::shared_ptr<IRenderTarget> window = backEnd->GetDefaultWindow();
        ASSERT_TRUE(window);
        ASSERT_EQ(int(window->GetWidth()), 128);
        std::vector<uint32_t> pixels(size_t(128) * 72);
        ASSERT_TRUE(window->ReadPixels(pixels.data(), uint32_t(pixels.size() * 4)));
        EXPECT_EQ(OrvexTest::Describe(OrvexTest::FindColour(pixels, 128, 72, 0xE0A010u)),
                  OrvexTest::Describe(OrvexTest::Square(c.left, c.top, c.side)));
    }

    ASSERT_TRUE(renderer->SetFullScreen(false));
    hierarchy->DeleteObject(object);
    Root().Services().gfxRenderer.reset();
    renderer->Shutdown();
    GfxContext::SetShuttingDown(false);
}

// The real graphics renderer, noting what the cursor object hands it.
class NotingRenderer final : public CGfxRenderer {
public:
    void SetCursorImage(const std::shared_ptr<IGfxImage2D>& cursor) override {
        CGfxRenderer::SetCursorImage(cursor);
        images.push_back(cursor);
    }
    void SetCursorPivot(const vec2& pivot) override {
        CGfxRenderer::SetCursorPivot(pivot);
        pivots.push_back(pivot);
    }
    std::vector<std::shared_ptr<IGfxImage2D>> images;
    std::vector<vec2> pivots;
};

// A drawn cursor reaches the graphics renderer: its image on every change
// and at each graphics refresh while shown, its pivot at each update, and
// an empty image when it is withdrawn.
TEST_F(CursorHierarchy, CursorObjectHandsItsImageAndPivotToTheRenderer) {
    MountArrow(10, 6, {200, 200, 200, 200});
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
    // The drawable is as large as its image.
    EXPECT_EQ(renderer->images.back()->GetWidth(), 10.0f);
    EXPECT_EQ(renderer->images.back()->GetHeight(), 6.0f);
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
}

} // namespace
