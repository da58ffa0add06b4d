// A wide image cut into three atlas pieces, drawn at half scale through the
// graphics renderer and the real back end (the drawing device and its
// software rasterizer): the presented frame matches the golden image, and
// the three pieces form the same picture as the uncut image drawn beside
// them.
#include "GoldenImage.h"
#include "core/engine/Lorq.h"
#include "core/files/AtlasManager.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/GfxWideImage2D.h"

#include <gtest/gtest.h>

namespace WideImageGoldenTest {
using namespace Orvex;

constexpr int kWidth = 80;
constexpr int kHeight = 40;
// The full image and its pieces: left 0-34, centre 32-96, right 94-128.
constexpr int kImageWidth = 128;
constexpr int kImageHeight = 32;
constexpr int kPieces[3][2] = {{0, 34}, {32, 96}, {94, 128}};
const char* const kPieceNames[3] = {"panorama_left", "panorama_center", "panorama_right"};

// Red grows to the right, green downwards, blue in stripes of eight
// columns, so that a piece drawn at a wrong place shows.
uint32_t Pixel(int x, int y) {
    return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 8) << 8 | uint32_t((x / 8) % 2 ? 0xC0 : 0x20);
}

std::vector<uint32_t> Cut(int left, int right) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = left; x < right; ++x)
            pixels.push_back(Pixel(x, y));
    return pixels;
}

TEST(WideImageGolden, ThreePiecesAtHalfScaleFormOnePicture) {
    OrvexTest::DeviceFrameCapture capture(kWidth, kHeight);
    std::vector<uint32_t>& presented = capture.presented;

    auto atlas = std::make_shared<CLorqAtlasManager>(nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        auto entry = std::make_shared<atlas_data>();
        entry->texture = "atlas.png";
        entry->width = kPieces[i][1] - kPieces[i][0];
        entry->height = kImageHeight;
        atlas->SetEntry(kPieceNames[i], entry);
    }
    SLorqServices services;
    services.atlasManager = atlas;
    CLorq root(services);

    OrvexTest::FixedSizeHost host(kWidth, kHeight);
    auto renderer = std::make_shared<CGfxRenderer>();
    renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
    ASSERT_TRUE(renderer->Init(renderer, &host, &root, 0));
    ASSERT_EQ(renderer->GetLowLevelRenderer()->GetRendererType(), 0) << "the device back end came up";
    {
        for (int i = 0; i < 3; ++i) {
            const std::vector<uint32_t> piece = Cut(kPieces[i][0], kPieces[i][1]);
            ASSERT_TRUE(renderer->CreateImage(kPieceNames[i], piece.data(), uint32_t(kPieces[i][1] - kPieces[i][0]),
                                              kImageHeight));
        }
        const std::vector<uint32_t> whole = Cut(0, kImageWidth);
        ASSERT_TRUE(renderer->CreateImage("uncut", whole.data(), kImageWidth, kImageHeight));

        auto scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        auto wide = std::make_shared<CGfxWideImage2D>();
        wide->SetImage("panorama");
        wide->SetSize(kImageWidth / 2.0f, kImageHeight / 2.0f);
        const Matrix4 top = Matrix4().Translation(vec3{8.0f, 2.0f, 0.0f});
        wide->SetAbsoluteTransform(&top);
        wide->SetOrder(renderer->NextDrawOrder());
        wide->Attach();
        ASSERT_TRUE(wide->IsSplit());
        scene->AddObject(wide);

        auto uncut = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
        uncut->SetImage("uncut");
        uncut->SetSize(kImageWidth / 2.0f, kImageHeight / 2.0f);
        const Matrix4 bottom = Matrix4().Translation(vec3{8.0f, 22.0f, 0.0f});
        uncut->SetAbsoluteTransform(&bottom);
        uncut->SetOrder(renderer->NextDrawOrder());
        uncut->Attach();
        scene->AddObject(uncut);

        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        ASSERT_TRUE(renderer->RenderFrame());
    }
    renderer->Shutdown();
    GfxContext::SetShuttingDown(false);

    ASSERT_EQ(presented.size(), size_t(kWidth * kHeight));
    // The pieces and the uncut image give the same pixels, seams included.
    int seamErrors = 0, inked = 0;
    for (int y = 0; y < kImageHeight / 2; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t a = presented[size_t((2 + y) * kWidth + x)];
            const uint32_t b = presented[size_t((22 + y) * kWidth + x)];
            seamErrors += a != b ? 1 : 0;
            inked += (a & 0xFFFFFFu) != 0 ? 1 : 0;
        }
    EXPECT_EQ(seamErrors, 0);
    EXPECT_EQ(inked, (kImageWidth / 2) * (kImageHeight / 2));

    const OrvexTest::SGoldenResult golden =
        OrvexTest::CompareWithGolden("wide_image_half.png", presented, kWidth, kHeight);
    if (golden.written)
        GTEST_SKIP() << "wrote " << OrvexTest::GoldenPath("wide_image_half.png");
    ASSERT_TRUE(golden.decoded) << "no golden image at " << OrvexTest::GoldenPath("wide_image_half.png");
    EXPECT_EQ(golden.differing, 0) << "pixels differing from the golden image";
}

} // namespace WideImageGoldenTest
