// A first frame through the real back end (the drawing device and its
// software rasterizer): a background and a few images drawn by the graphics
// renderer, presented, and compared pixel for pixel with a golden image.
// With ORVEX_UPDATE_GOLDEN set, a missing or differing golden image is
// written instead (look at it before committing it).
#include "GoldenImage.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"

#include <gtest/gtest.h>

namespace FirstFrameTest {
using namespace Orvex;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

TEST(FirstFrame, BackgroundAndImagesMatchTheGoldenImage) {
    OrvexTest::DeviceFrameCapture capture(kWidth, kHeight);
    std::vector<uint32_t>& presented = capture.presented;

    OrvexTest::FixedSizeHost host(kWidth, kHeight);
    auto renderer = std::make_shared<CGfxRenderer>();
    renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
    ASSERT_TRUE(renderer->Init(renderer, &host, nullptr, 0));
    ASSERT_EQ(renderer->GetLowLevelRenderer()->GetRendererType(), 0) << "the device back end came up";

    {
        // A vertical gradient background, a half-transparent disc-like spot
        // and a checker, tinted and additive.
        std::vector<uint32_t> sky(8 * 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sky[size_t(y * 8 + x)] = 0xFF000000u | uint32_t(20 + y * 25) << 8 | uint32_t(60 + y * 24);
        ASSERT_TRUE(renderer->CreateImage("sky", sky.data(), 8, 8));
        std::vector<uint32_t> spot(4 * 4, 0x80FFFF00u);
        spot[0] = spot[3] = spot[12] = spot[15] = 0x00000000u;
        ASSERT_TRUE(renderer->CreateImage("spot", spot.data(), 4, 4));
        std::vector<uint32_t> checker(4 * 4);
        for (int i = 0; i < 16; ++i)
            checker[size_t(i)] = ((i + i / 4) % 2) ? 0xFFFFFFFFu : 0xFF404040u;
        ASSERT_TRUE(renderer->CreateImage("checker", checker.data(), 4, 4));

        auto scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        std::vector<std::shared_ptr<CGfxImage2D>> images;
        auto add = [&](const char* name, float x, float y, float w, float h, int32_t layer) {
            auto image = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
            image->SetImage(name);
            image->SetSize(w, h);
            const Matrix4 at = Matrix4().Translation(vec3{x, y, 0.0f});
            image->SetAbsoluteTransform(&at);
            image->SetLayer(layer);
            image->SetOrder(renderer->NextDrawOrder());
            image->Attach();
            scene->AddObject(image);
            images.push_back(image);
            return image;
        };
        add("sky", 0, 0, kWidth, kHeight, 0)->SetBlendMode(0);
        add("spot", 6, 8, 24, 24, 2);
        add("checker", 36, 12, 20, 20, 1)->SetTextureRect(0.0f, 0.0f, 2.0f, 2.0f);
        images.back()->SetTiled(true);
        auto glow = add("spot", 40, 26, 16, 16, 3);
        glow->SetBlendMode(2);
        glow->SetColor(color{1.0f, 0.4f, 0.4f, 1.0f});
        add("checker", 0, 0, 8, 8, 4)->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});

        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        ASSERT_TRUE(renderer->RenderFrame());
    }
    renderer->Shutdown();
    GfxContext::SetShuttingDown(false);

    ASSERT_EQ(presented.size(), size_t(kWidth * kHeight));
    const OrvexTest::SGoldenResult golden = OrvexTest::CompareWithGolden("first_frame.png", presented, kWidth, kHeight);
    if (golden.written)
        GTEST_SKIP() << "wrote " << OrvexTest::GoldenPath("first_frame.png");
    ASSERT_TRUE(golden.decoded) << "no golden image at " << OrvexTest::GoldenPath("first_frame.png");
    EXPECT_EQ(golden.differing, 0) << "pixels differing from the golden image";
}

} // namespace FirstFrameTest
