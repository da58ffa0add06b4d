// A simple cloth drawn through the graphics renderer and the real back end
// (the drawing device and its software rasterizer) at two times: the
// presented frames match their golden images, and they differ from each
// other only because the inner lines moved.
#include "core/engine/Lorq.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "effects/SimpleCloth.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/GoldenImage.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// Builds an engine root, host and renderer for this test alone, draws one cloth with a generated
// texture, and sets the wave time by hand so that no clock affects the picture. The frames are
// copied out while the engine is up and judged after it is shut down and the previous root is
// back. The cloth covers x 8 to 88 and y 8 to 56 of the 96 by 64 frame, which leaves a bare margin
// all round.
constexpr int kClothFrameWidth = 96;
constexpr int kClothFrameHeight = 64;

// Eight-pixel checks of two colours with a blue gradient, so that a bend shows.
std::vector<uint32_t> ClothTexture() {
    std::vector<uint32_t> pixels;
    // Texels are stored row by row, so y is the outer loop. The gradient is OR-ed into the blue
    // byte: at x 8, y 0 the check is odd and 0xFFE0C040 | 24 gives 0xFFE0C058. Both colours have
    // red set, so no texel is black, and the corner checks below rely on that.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            pixels.push_back(((x / 8 + y / 8) % 2 ? 0xFFE0C040u : 0xFF802030u) | uint32_t(x * 3));
    return pixels;
}

void SetClothProperty(CRttiClass& object, const std::string& name, float value) {
    std::shared_ptr<IProperty> property = object.FindProperty(name, "");
    // An unknown name ends only this helper, before the null property is used; the calling test
    // records the failure and runs on.
    ASSERT_TRUE(property) << name;
    property->SetFloat(value);
}

TEST(SimpleClothGolden, TwoTimesOfTheWaveMatchTheirPictures) {
    ASSERT_TRUE(CompleteTypeRegistration());
    OrvexTest::DeviceFrameCapture capture(kClothFrameWidth, kClothFrameHeight);
    CLorq root;
    root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
    CLorq* previous = SetEngineRoot(&root);
    OrvexTest::FixedSizeHost host(kClothFrameWidth, kClothFrameHeight);
    auto renderer = std::make_shared<CGfxRenderer>();
    root.Services().gfxRenderer = renderer;
    renderer->SetResolution(kClothFrameWidth, kClothFrameHeight, kClothFrameWidth, kClothFrameHeight);
    ASSERT_TRUE(renderer->Init(renderer, &host, &root, 0));
    std::vector<std::vector<uint32_t>> frames;
    {
        const std::vector<uint32_t> texture = ClothTexture();
        ASSERT_TRUE(renderer->CreateImage("cloth", texture.data(), 64, 32));
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        auto cloth = std::dynamic_pointer_cast<CSimpleCloth>(
            hierarchy->CreateNamedObject("Cloth", "CSimpleCloth", hierarchy->GetRoot()));
        ASSERT_TRUE(cloth);
        cloth->FindProperty("Texture Name", "")->SetString("cloth");
        SetClothProperty(*cloth, "Width", 80.0f);
        SetClothProperty(*cloth, "Height", 48.0f);
        // Two rows give one inner row line. With a single row both lines would be edges, and the
        // row amplitude would move nothing.
        cloth->FindProperty("Rows Count", "")->SetInt(2);
        SetClothProperty(*cloth, "Column Amplitude", 0.3f);
        SetClothProperty(*cloth, "Row Amplitude", 0.3f);
        // Fetched only after the sizes and counts are set, because a grid that cannot be built
        // leaves the cloth without a drawable.
        auto drawable = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(cloth->GetDrawable());
        ASSERT_TRUE(drawable);

        auto scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        const Matrix4 at = Matrix4().Translation(vec3{8.0f, 8.0f, 0.0f});
        drawable->SetAbsoluteTransform(&at);
        drawable->SetOrder(renderer->NextDrawOrder());
        drawable->SetVisible(true);
        drawable->Attach();
        scene->AddObject(drawable);
        for (float t : {0.5f, 2.0f}) {
            cloth->AnimatePoints(t);
            // The passes are given for each frame.
            renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
            ASSERT_TRUE(renderer->RenderFrame());
            // Copied at once, since the next time round the loop renders through the same capture.
            frames.push_back(capture.presented);
        }
        // The hierarchy is unloaded and the block's pointers to cloth, drawable and scene are
        // dropped before the renderer shuts down.
        hierarchy->Unload();
    }
    renderer->Shutdown();
    // This flag belongs to the class, not to this renderer, so it is cleared for the tests that
    // run later in the process.
    GfxContext::SetShuttingDown(false);
    root.Services().gfxRenderer.reset();
    SetEngineRoot(previous);

    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[0].size(), size_t(kClothFrameWidth * kClothFrameHeight));
    // Guards against a wave that stands still, which two identical golden images would not reveal.
    EXPECT_NE(frames[0], frames[1]) << "the cloth moved between the two times";
    // The outline stays: the cloth's corners are inked at both times.
    for (const auto& frame : frames) {
        // Pixels (9, 9) and (86, 54) lie just inside opposite corners of the cloth, and (2, 2)
        // lies in the margin. The mask drops alpha, so only colour counts.
        EXPECT_NE(frame[size_t(9 * kClothFrameWidth + 9)] & 0xFFFFFFu, 0u);
        EXPECT_NE(frame[size_t(54 * kClothFrameWidth + 86)] & 0xFFFFFFu, 0u);
        EXPECT_EQ(frame[size_t(2 * kClothFrameWidth + 2)] & 0xFFFFFFu, 0u);
    }
    const char* names[2] = {"simple_cloth_t05.png", "simple_cloth_t20.png"};
    for (size_t i = 0; i < 2; ++i) {
        const OrvexTest::SGoldenResult golden =
            OrvexTest::CompareWithGolden(names[i], frames[i], kClothFrameWidth, kClothFrameHeight);
        // When the comparison has just written the image, there is nothing older to compare with.
        if (golden.written)
            continue;
        ASSERT_TRUE(golden.decoded) << "no golden image at " << OrvexTest::GoldenPath(names[i]);
        EXPECT_EQ(golden.differing, 0) << names[i];
    }
}

} // namespace
} // namespace Orvex
