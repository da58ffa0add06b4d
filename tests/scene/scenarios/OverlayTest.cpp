// Texture and text overlays through the real engine root, hierarchies,
// graphics renderer and drawables: what each pushes to its drawable and
// when, the text overlay's size taken from its text, and a texture overlay
// drawn by the real back end.
#include "Scene2DTestSupport.h"

#include "core/rtti/Function.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GoldenImage.h"
#include "gui/widgets/LabelTestSupport.h"
#include "scene/scenarios/TextOverlay.h"
#include "scene/scenarios/TextureOverlay.h"

#include <cmath>

namespace Scene2DTest {

class TextureOverlayTest : public Fixture {
protected:
    // Returns null when the object can't be created, so callers assert on the result. The 200 x
    // 100 size is what later checks of the image's size rely on.
    std::shared_ptr<CTextureOverlay> MakeOverlay(const std::shared_ptr<IHierarchyObject>& parent) {
        auto overlay = Create<CTextureOverlay>(*hierarchy, "Overlay", "CTextureOverlay", parent);
        if (overlay) {
            overlay->SetWidth(200.0f);
            overlay->SetHeight(100.0f);
        }
        return overlay;
    }
    // Gives null both when the overlay has no drawable and when the drawable is of another type.
    static std::shared_ptr<CGfxImage2D> ImageOf(const CTextureOverlay& overlay) {
        return std::dynamic_pointer_cast<CGfxImage2D>(overlay.GetImageItem());
    }
};

TEST_F(TextureOverlayTest, PropertiesAreRegisteredInOrderWithTheirDefaults) {
    const std::shared_ptr<CClassTypeInfo>& info = CTextureOverlay::GetClassInfo();
    const char* const names[] = {"Texture Name",    "Alpha Blend Mode", "Color texture", "Coords (Top)",
                                 "Coords (Bottom)", "Coords (Left)",    "Coords (Right)"};
    // Starting at -1 lets the first field sit at index 0. Positions only have to rise from one
    // name to the next, so other fields may stand between them.
    int previous = -1;
    for (const char* name : names) {
        std::shared_ptr<CClassField> field = info->FindField(name, "");
        ASSERT_NE(field, nullptr) << name;
        int index = 0;
        // Fields are matched by pointer, so this finds the position of the very entry FindField
        // returned, not of another one with the same name.
        while (index < info->GetFieldCount() && info->GetField(index) != field)
            ++index;
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
    EXPECT_EQ(info->FindField("Coords (Top)", "")->GetDescription(), "Texture coordinates");
    EXPECT_TRUE(info->FindField("Texture Name", "")->GetFlags() & FIELDFLAG_FILE_NAME);
    EXPECT_TRUE(info->FindField("Alpha Blend Mode", "")->GetFlags() & 64);
    EXPECT_NE(info->FindFunction("FadeTest"), nullptr);

    // Built directly, not through a hierarchy, so the values seen are those of the constructor.
    // The default coordinates from 0 to 1 cover the whole texture.
    CTextureOverlay overlay;
    EXPECT_TRUE(overlay.m_textureName.empty());
    EXPECT_EQ(overlay.m_blendMode, 0);
    EXPECT_EQ(overlay.m_left, 0.0f);
    EXPECT_EQ(overlay.m_top, 0.0f);
    EXPECT_EQ(overlay.m_right, 1.0f);
    EXPECT_EQ(overlay.m_bottom, 1.0f);
    // Without a hierarchy there is no drawable, and nothing to push to.
    EXPECT_EQ(overlay.GetImageItem(), nullptr);
    overlay.m_textureName = "a.png";
    overlay.RefreshImage();
    EXPECT_EQ(overlay.GetImageItem(), nullptr);

    const std::shared_ptr<CClassTypeInfo>& text = CTextOverlay::GetClassInfo();
    EXPECT_TRUE(text->FindField("Font Name", "")->GetFlags() & FIELDFLAG_FONT_NAME);
    EXPECT_TRUE(text->FindField("Caption", "")->GetFlags() & FIELDFLAG_TEXT_KEY);
    CTextOverlay textOverlay;
    EXPECT_EQ(textOverlay.m_spaceWidth, 1.0f);
    EXPECT_EQ(textOverlay.m_fontName, "Default");
    EXPECT_TRUE(textOverlay.m_caption.empty());
}

TEST_F(TextureOverlayTest, SettingsReachTheImageWhenLoadedAndWhenChanged) {
    auto scene = MakeScene();
    auto overlay = MakeOverlay(scene);
    ASSERT_TRUE(overlay);
    auto image = ImageOf(*overlay);
    ASSERT_NE(image, nullptr);
    // One drawable only: the colour texture, though a property, must not add a second.
    ASSERT_EQ(overlay->GetGfxItems().size(), 1u);

    // Plain assignments to the fields give no property notice, so the image learns of these values
    // only when OnLoaded pushes them together. The width and height checked below come from
    // MakeOverlay.
    overlay->m_textureName = "white.png";
    overlay->m_blendMode = 2;
    overlay->m_left = overlay->m_top = 0.25f;
    overlay->m_right = overlay->m_bottom = 0.75f;
    overlay->OnLoaded();
    EXPECT_EQ(image->GetImageName(), "white.png");
    EXPECT_EQ(image->GetBlendMode(), 2);
    EXPECT_EQ(image->GetWidth(), 200.0f);
    EXPECT_EQ(image->GetHeight(), 100.0f);
    EXPECT_TRUE(image->GetVisible());

    // Each change reaches the image at once.
    ASSERT_TRUE(overlay->FindProperty("Width", "")->SetFloat(320.0f));
    // From here on the values go through properties, whose change notice does the pushing;
    // OnLoaded is not called again.
    EXPECT_EQ(image->GetWidth(), 320.0f);
    ASSERT_TRUE(overlay->FindProperty("Alpha Blend Mode", "")->SetInt(0));
    EXPECT_EQ(image->GetBlendMode(), 0);
    ASSERT_TRUE(overlay->FindProperty("Texture Name", "")->SetString("other.png"));
    EXPECT_EQ(image->GetImageName(), "other.png");
    ASSERT_TRUE(overlay->FindProperty("Color", "")->SetColor(color{1.0f, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(*image->GetColor(), (color{1.0f, 0.5f, 0.25f, 0.5f}));
    // The colour texture is kept and drawn by nothing.
    ASSERT_TRUE(overlay->FindProperty("Color texture", "")->SetString("tint.png"));
    EXPECT_EQ(overlay->m_colorTextureName, "tint.png");
    EXPECT_EQ(image->GetImageName(), "other.png");
    EXPECT_EQ(image->GetWidth(), 320.0f);
    overlay->Hide();
    EXPECT_FALSE(image->GetVisible());
    overlay->Show();
    EXPECT_TRUE(image->GetVisible());

    // Leaving the hierarchy releases the image.
    std::weak_ptr<CGfxImage2D> weak = image;
    // The test drops its own reference first, so that the weak pointer tells whether anything else
    // still holds the image. `overlay` itself stays alive here, which shows that leaving the
    // hierarchy releases the image, not the overlay's destruction.
    image.reset();
    hierarchy->DeleteObject(overlay);
    EXPECT_EQ(overlay->GetImageItem(), nullptr);
    EXPECT_TRUE(weak.expired());
}

TEST_F(TextureOverlayTest, FadeTestPulsesThroughAPhaseAllOverlaysShare) {
    auto scene = MakeScene();
    auto first = MakeOverlay(scene);
    auto second = Create<CTextureOverlay>(*hierarchy, "Second", "CTextureOverlay", scene);
    ASSERT_TRUE(first && second);
    // The phase is static and may have been moved by earlier tests in the same process, so
    // expectations are built from its present value and not from 0.
    const float start = CTextureOverlay::GetFadeTestPhase();
    first->FadeTest();
    // A call first adds 0.05 to the phase and then sets the four colour components to
    // |sin(phase)|. The absolute value keeps them between 0 and 1 where the sine is negative.
    const float one = std::fabs(std::sin(start + 0.05f));
    EXPECT_NEAR(first->GetColor().r, one, 1e-5f);
    EXPECT_NEAR(first->GetColor().a, one, 1e-5f);
    // Called by name, as scripts do; the second overlay goes on from the
    // phase the first one reached.
    Function<void()> fadeTest;
    // Binding by name goes through the class's registered functions, so this fails if FadeTest is
    // left out of the registration even though the direct call above works.
    ASSERT_TRUE(second->BindFunction("FadeTest", fadeTest));
    fadeTest(SEventCallInfo{});
    const float two = std::fabs(std::sin(start + 0.1f));
    EXPECT_NEAR(second->GetColor().g, two, 1e-5f);
    EXPECT_NEAR(second->GetColor().a, two, 1e-5f);
    EXPECT_NEAR(CTextureOverlay::GetFadeTestPhase(), start + 0.1f, 1e-5f);
    // The colour reaches the drawable through the property's notice.
    EXPECT_NEAR(ImageOf(*second)->GetColor()->b, two, 1e-5f);

    // From a fresh start, ten calls reach the phase 0.5.
    CTextureOverlay::ResetFadeTestPhase();
    // Ten steps of 0.05 make 0.5, and sin(0.5) is 0.479426. The tolerance leaves room for the
    // rounding of ten float additions.
    for (int call = 0; call < 10; ++call)
        first->FadeTest();
    const color reached = first->GetColor();
    for (float component : {reached.r, reached.g, reached.b, reached.a})
        EXPECT_NEAR(component, 0.479426f, 1e-4f);
}

// A texture overlay drawn by the real back end: with the coordinates
// (0.25, 0.25, 0.75, 0.75) its whole size shows the middle quarter of the
// texture.
TEST(TextureOverlayDrawing, TheMiddleQuarterOfTheTextureFillsTheOverlay) {
    // The renderer gets the same size for both pairs of its resolution, so a scene unit is one
    // pixel and overlay positions can be used as pixel positions below.
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    // Objects are created below by class name, which needs the registration to be complete.
    ASSERT_TRUE(CompleteTypeRegistration());
    OrvexTest::DeviceFrameCapture capture(kWidth, kHeight);
    // The renderer is given a bare pointer to the host, so the host is declared before it and
    // destroyed after it.
    OrvexTest::FixedSizeHost host(kWidth, kHeight);
    auto renderer = std::make_shared<CGfxRenderer>();
    renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
    ASSERT_TRUE(renderer->Init(renderer, &host, nullptr, 0));

    // 4 x 4 texels: a blue ring around four distinct middle texels.
    const uint32_t blue = 0xFF0000FFu, red = 0xFFFF0000u, green = 0xFF00FF00u, yellow = 0xFFFFFF00u, grey = 0xFF808080u;
    // Texels are 0xAARRGGBB, row by row, with index row * 4 + column. Indices 5 and 6 are columns
    // 1 and 2 of row 1; 9 and 10 are the same columns of row 2.
    std::vector<uint32_t> texels(16, blue);
    texels[5] = red;
    texels[6] = green;
    texels[9] = yellow;
    texels[10] = grey;
    // The image is made under the name that the overlay later carries as its texture name, which
    // is how the two meet.
    ASSERT_TRUE(renderer->CreateImage("quarters.png", texels.data(), 4, 4));

    SLorqServices services;
    services.gfxRenderer = renderer;
    services.hierarchyFactory = [](bool editor) { return std::make_shared<CHierarchy>(editor); };
    auto root = std::make_unique<CLorq>(std::move(services));
    // The previous root is kept so that the end of the test can put it back.
    CLorq* previous = SetEngineRoot(root.get());
    auto project = std::make_shared<TestProject>();
    SetSceneProject(project);
    {
        // The inner block ends the lifetime of the hierarchy, scene and overlay pointers before
        // the root and the renderer are taken down.
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        auto scene = std::dynamic_pointer_cast<CNonWideScene2D>(
            hierarchy->CreateNamedObject("Scene", "CNonWideScene2D", hierarchy->GetRoot()));
        ASSERT_TRUE(scene);
        scene->OnLoaded();
        auto overlay = std::dynamic_pointer_cast<CTextureOverlay>(
            hierarchy->CreateNamedObject("Overlay", "CTextureOverlay", scene));
        ASSERT_TRUE(overlay);
        overlay->SetPosition(vec2{100.0f, 100.0f});
        overlay->SetWidth(400.0f);
        overlay->SetHeight(200.0f);
        overlay->m_textureName = "quarters.png";
        overlay->m_left = overlay->m_top = 0.25f;
        overlay->m_right = overlay->m_bottom = 0.75f;
        overlay->OnLoaded();
        hierarchy->Activate();
        hierarchy->Render();
        // One whole frame, row by row; the size check guards the indexing in `at`.
        ASSERT_EQ(capture.presented.size(), size_t(kWidth * kHeight));
        // The presented colour at a point of the overlay, compared with a
        // texel's colour within the filter's rounding.
        auto at = [&](float fx, float fy) {
            // With the overlay at (100, 100) and 400 x 200 in size, at(0.25, 0.25) reads pixel x =
            // 200, y = 150, which is index 150 * 1024 + 200 = 153800.
            const int x = 100 + int(fx * 400.0f), y = 100 + int(fy * 200.0f);
            return capture.presented[size_t(y * kWidth + x)];
        };
        auto close = [](uint32_t a, uint32_t b) {
            // Shifts 0, 8 and 16 compare blue, green and red; alpha is left out. The channels are
            // turned into int first so that the differences can be negative.
            for (int shift = 0; shift < 24; shift += 8) {
                const int da = int((a >> shift) & 0xFF), db = int((b >> shift) & 0xFF);
                if (da - db > 4 || db - da > 4)
                    return false;
            }
            return true;
        };
        // The two middle texels of each direction span the whole overlay:
        // their centres sit a quarter in from each edge.
        EXPECT_PRED2(close, at(0.25f, 0.25f), red);
        // A quarter across the overlay the texture coordinate is 0.25 + 0.25 * 0.5 = 0.375, or 1.5
        // texels of 4: the centre of column 1. Three quarters across gives 0.625, the centre of
        // column 2. At a centre the filter mixes in no neighbour, so the colours can be compared
        // closely.
        EXPECT_PRED2(close, at(0.75f, 0.25f), green);
        EXPECT_PRED2(close, at(0.25f, 0.75f), yellow);
        EXPECT_PRED2(close, at(0.75f, 0.75f), grey);
        // With the whole texture, points near the edges show the blue ring.
        overlay->FindProperty("Coords (Left)", "")->SetFloat(0.0f);
        // Set through properties, so the new coordinates reach the image without another OnLoaded.
        overlay->FindProperty("Coords (Top)", "")->SetFloat(0.0f);
        overlay->FindProperty("Coords (Right)", "")->SetFloat(1.0f);
        overlay->FindProperty("Coords (Bottom)", "")->SetFloat(1.0f);
        hierarchy->Render();
        // 0.1 of 4 texels is 0.4 and 0.9 is 3.6, both in the outer half of an edge texel. The
        // filter can blend only ring texels there, so the result is blue whether the edge clamps
        // or wraps.
        EXPECT_PRED2(close, at(0.1f, 0.1f), blue);
        EXPECT_PRED2(close, at(0.9f, 0.9f), blue);
        // Unloaded while the engine root and the renderer still exist.
        hierarchy->Unload();
    }
    SetSceneProject(nullptr);
    // The previous root goes back before this one is destroyed, so the global pointer does not
    // point at a dead object in between. The renderer is shut down last, after the root that
    // shares it is gone.
    SetEngineRoot(previous);
    root.reset();
    renderer->Shutdown();
    // This flag is shared by the whole process; it is cleared so that later tests do not start
    // with the graphics marked as shutting down.
    GfxContext::SetShuttingDown(false);
}

} // namespace Scene2DTest

namespace TextOverlayTest {
using namespace Orvex;

class TextOverlays : public LabelTest::LabelFixture {
protected:
    // Placed straight under the hierarchy's root, with no scene around it. The cast yields null if
    // creation fails.
    std::shared_ptr<CTextOverlay> Add() {
        return std::dynamic_pointer_cast<CTextOverlay>(
            hierarchy->CreateNamedObject("Text", "CTextOverlay", hierarchy->GetRoot()));
    }
    static std::shared_ptr<IGfxText2D> TextOf(const CTextOverlay& overlay) {
        return std::dynamic_pointer_cast<IGfxText2D>(overlay.GetTextItem());
    }
};

TEST_F(TextOverlays, TheTranslatedCaptionSizesTheOverlayFromTheNextUpdate) {
    // The caption property holds the key and the drawable holds the text found for it, so the two
    // differ throughout this test.
    locale->SetEntryText("GREETING", "Hello there");
    auto overlay = Add();
    ASSERT_TRUE(overlay);
    auto text = TextOf(*overlay);
    ASSERT_NE(text, nullptr);
    // Authored sizes do not last.
    overlay->SetWidth(500.0f);
    overlay->SetHeight(300.0f);
    ASSERT_TRUE(overlay->FindProperty("Caption", "")->SetString("GREETING"));
    EXPECT_EQ(text->GetText(), "Hello there");
    EXPECT_EQ(overlay->GetWidth(), 500.0f) << "the size follows at the next update";
    // A step of zero time is enough: the measuring depends on the update being called, not on time
    // passing.
    hierarchy->Update(0.0f);
    EXPECT_FLOAT_EQ(overlay->GetWidth(), Width("Hello there"));
    EXPECT_FLOAT_EQ(overlay->GetHeight(), 19.0f) << "ascender 15 minus descender -4";
    // Nothing about the text changed here, yet the width must return, so the size is taken again
    // on a later update and not only after a change of caption.
    overlay->SetWidth(10.0f);
    hierarchy->Update(0.1f);
    EXPECT_FLOAT_EQ(overlay->GetWidth(), Width("Hello there"));

    // Another font: taken at once, measured at the next update.
    ASSERT_TRUE(overlay->FindProperty("Font Name", "")->SetString("Big"));
    EXPECT_EQ(text->GetFontName(), "Big");
    hierarchy->Update(0.0f);
    // The caption is the same, so the new height comes from the font alone.
    EXPECT_FLOAT_EQ(overlay->GetHeight(), 28.0f);
    // "Space Width" and the editor's handles change nothing.
    const float width = overlay->GetWidth();
    ASSERT_TRUE(overlay->FindProperty("Space Width", "")->SetFloat(5.0f));
    // The handle call is followed by an update before the check, so what is compared is the size
    // as measured from the text.
    overlay->ResizeByHandle(vec2{40.0f, 40.0f}, CHierarchyObject2D::HANDLE_BOTTOM_RIGHT);
    hierarchy->Update(0.0f);
    EXPECT_EQ(overlay->GetWidth(), width);
    EXPECT_EQ(text->GetText(), "Hello there");

    // Colour and visibility.
    auto item = overlay->GetTextItem();
    ASSERT_TRUE(overlay->FindProperty("Color", "")->SetColor(color{0.5f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(*item->GetColor(), (color{0.5f, 0.5f, 1.0f, 1.0f}));
    overlay->Hide();
    EXPECT_FALSE(item->GetVisible());
}

TEST_F(TextOverlays, ANewLanguageIsShownWhenTheGraphicsComeBack) {
    locale->SetEntryText("GREETING", "Hello");
    auto overlay = Add();
    // Set as a field, without a notice; OnLoaded is what looks the key up and hands the text to
    // the drawable.
    overlay->m_caption = "GREETING";
    overlay->OnLoaded();
    auto text = TextOf(*overlay);
    EXPECT_EQ(text->GetText(), "Hello");
    locale->SetEntryText("GREETING", "Bonjour");
    // Changing the locale entry does not itself touch the drawable's text; this call looks the
    // unchanged key up again.
    overlay->RefreshLocalizedText();
    EXPECT_EQ(text->GetText(), "Bonjour");
    locale->SetEntryText("GREETING", "Hallo");
    // No RefreshLocalizedText this time: going through activation must bring in the new text by
    // itself. The cycle includes a Deactivate so that the last Activate is a real return of the
    // graphics.
    hierarchy->Activate();
    hierarchy->Deactivate();
    hierarchy->Activate();
    EXPECT_EQ(text->GetText(), "Hallo");
    // A key without a text shows the key.
    overlay->FindProperty("Caption", "")->SetString("NO_SUCH_KEY");
    EXPECT_EQ(text->GetText(), "NO_SUCH_KEY");
}

} // namespace TextOverlayTest
