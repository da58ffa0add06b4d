/*
 * Draws a wide image through recording back ends and checks the stage draws, the vertices read
 * back and the world matrix of each draw. A name resolves either to three atlas pieces or to one
 * whole image, and drawing needs the image set and attached first. Vertices stay in the image's
 * own pixels while the world matrix carries the requested size, so the tests look at the two
 * separately. The fixture shares one renderer and its list of recorded draws within a test, which
 * is why that list is cleared before a fresh count.
 */
#include "DrawableTestSupport.h"
#include "Source/LowLevel/RendererTestSupport.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxWideImage2D.h"
#include "graphics/resources/GfxImage.h"

#include <gtest/gtest.h>

namespace WideImageTest {
using namespace Orvex;
using OrvexTest::DrawableRenderer;
using OrvexTest::ReadVertices;

// "pan" cut into three pieces (34 + 64 + 34 pixels, 2 pixels of overlap
// at each seam: 128 x 32 in all), "door" held whole by the atlas, "plain"
// an image of its own, "torn" a split image whose right piece is missing.
class WideImages : public ::testing::Test {
protected:
    WideImages() {
        r.AtlasEntry("pan_left", 34, 32);
        r.AtlasEntry("pan_center", 64, 32);
        r.AtlasEntry("pan_right", 34, 32);
        // "door" gets an atlas entry but no image call here, and "plain" the reverse, so the two
        // single-quad cases take their sizes from different sources.
        r.AtlasEntry("door", 50, 20);
        r.AtlasEntry("torn_left", 34, 32);
        r.AtlasEntry("torn_center", 64, 32);
        r.Image("pan_left", 34, 32, 0xFFFF0000u);
        r.Image("pan_center", 64, 32, 0xFF00FF00u);
        r.Image("pan_right", 34, 32, 0xFF0000FFu);
        r.Image("plain", 8, 4);
    }

    // Sets the name before attaching, so the object comes back ready to draw. The return value of
    // SetImage is no sign of success; tests tell a failed load by an image width of 0 or a refused
    // draw.
    std::shared_ptr<CGfxWideImage2D> Wide(const std::string& name) {
        auto wide = std::make_shared<CGfxWideImage2D>();
        EXPECT_FALSE(wide->SetImage(name)) << "SetImage answers false even when every piece loads";
        wide->Attach();
        return wide;
    }

    DrawableRenderer r;
};

TEST_F(WideImages, ThreePiecesDrawAsThreeQuadsAtTheirPlacesScaledToTheSize) {
    ASSERT_TRUE(r.ok);
    auto wide = Wide("pan");
    wide->SetSize(64.0f, 16.0f);
    EXPECT_TRUE(wide->IsSplit());
    EXPECT_EQ(wide->GetImageWidth(), 128.0f);
    EXPECT_EQ(wide->GetImageHeight(), 32.0f);
    ASSERT_TRUE(r.Draw(*wide));

    ASSERT_EQ(r.backEnd->stageDraws.size(), 3u);
    const VertexRangeHandle& range = wide->GetVertexRange();
    // Draw order differs from left to right: the centre comes last, so it lies over both
    // neighbours where they overlap.
    const char* names[3] = {"pan_left", "pan_right", "pan_center"};
    for (int i = 0; i < 3; ++i) {
        const OrvexTest::SStageDraw& d = r.backEnd->stageDraws[size_t(i)];
        EXPECT_FALSE(d.indexed);
        EXPECT_EQ(d.primitive, 1);
        // All three pieces share one vertex range, six vertices each: the draws begin at offsets
        // 0, 6 and 12, and 18 vertices are used in all.
        EXPECT_EQ(d.baseVertex, range.start + 6 * i);
        EXPECT_EQ(d.primitiveCount, 2);
        EXPECT_EQ(d.texture[0], r.renderer->FindTexture(names[i])) << names[i];
        // The requested 64 x 16 over the full 128 x 32 gives 0.5 on both axes, the same for each
        // piece.
        EXPECT_FLOAT_EQ(d.world.m[0][0], 0.5f);
        EXPECT_FLOAT_EQ(d.world.m[1][1], 0.5f);
        EXPECT_FALSE(d.depthTest);
    }

    // Six vertices per piece in the full image's pixels: left 0-34,
    // right 94-128, centre 32-96.
    const std::vector<SGfxVertex21> v = ReadVertices<SGfxVertex21>(range, 18);
    ASSERT_EQ(v.size(), 18u);
    // The right piece is placed from the far edge, 128 - 34 = 94, and the centre starts 2 pixels
    // before the left one ends, 34 - 2 = 32, ending at 32 + 64 = 96.
    const float spans[3][2] = {{0, 34}, {94, 128}, {32, 96}};
    for (int i = 0; i < 3; ++i) {
        const SGfxVertex21* q = &v[size_t(6 * i)];
        // Within a piece's two triangles, vertex 0 is the top left corner, 2 the bottom left and 4
        // the bottom right.
        EXPECT_EQ(q[0].x, spans[i][0]);
        EXPECT_EQ(q[0].y, 0.0f);
        EXPECT_EQ(q[4].x, spans[i][1]);
        EXPECT_EQ(q[4].y, 32.0f);
        EXPECT_EQ(q[2].x, spans[i][0]);
        EXPECT_EQ(q[2].y, 32.0f);
        EXPECT_EQ(q[0].diffuse, 0xFFFFFFFFu);
    }
}

TEST_F(WideImages, WholeAndPlainImagesDrawOneQuadOfTheirSize) {
    struct Case {
        const char* name;
        float width, height;
    };
    for (const Case& c : {Case{"door", 50, 20}, Case{"plain", 8, 4}}) {
        // The recorder adds up draws across cases, so without this the second case would count
        // two.
        r.backEnd->stageDraws.clear();
        auto wide = Wide(c.name);
        EXPECT_FALSE(wide->IsSplit());
        EXPECT_EQ(wide->GetPieceCount(), 1) << c.name;
        EXPECT_EQ(wide->GetImageWidth(), c.width) << c.name;
        EXPECT_EQ(wide->GetImageHeight(), c.height) << c.name;
        EXPECT_EQ(wide->GetPieceRect(0).right, c.width);
        EXPECT_EQ(wide->GetPieceRect(0).bottom, c.height);
        // Only the width is doubled, so a mix-up of the axes would show in the matrix.
        wide->SetSize(c.width * 2.0f, c.height);
        ASSERT_TRUE(r.Draw(*wide)) << c.name;
        ASSERT_EQ(r.backEnd->stageDraws.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(r.backEnd->stageDraws[0].world.m[0][0], 2.0f);
        EXPECT_FLOAT_EQ(r.backEnd->stageDraws[0].world.m[1][1], 1.0f);
    }
}

TEST_F(WideImages, MissingPiecesAndUnknownImagesDrawNothing) {
    for (const char* name : {"torn", "nowhere"}) {
        auto wide = Wide(name);
        EXPECT_EQ(wide->GetImageWidth(), 0.0f) << name;
        EXPECT_FALSE(r.Draw(*wide)) << name;
    }
    // The list is not cleared between the names, so this covers both.
    EXPECT_TRUE(r.backEnd->stageDraws.empty());
    // A split image with a missing piece reserves no range at all.
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(Wide("torn")->GetVertexRange()));
}

TEST_F(WideImages, ResizingRebuildsNothingRecolouringRebuildsTheVertices) {
    auto wide = Wide("pan");
    // The first draw fills the vertices and clears the dirty flag; without it the checks below
    // could not tell a new change from the initial build.
    ASSERT_TRUE(r.Draw(*wide));
    EXPECT_FALSE(wide->GetVertexRange().dirty);
    wide->SetSize(300.0f, 80.0f);
    EXPECT_FALSE(wide->GetVertexRange().dirty);
    EXPECT_EQ(wide->GetWidth(), 300.0f);
    wide->SetColor(color{1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_TRUE(wide->GetVertexRange().dirty);
    ASSERT_TRUE(r.Draw(*wide));
    // Colours are packed as alpha, red, green, blue with the fraction cut off: 0.5 x 255 = 127.5
    // becomes 0x7F, and full red 0xFF.
    for (const SGfxVertex21& v : ReadVertices<SGfxVertex21>(wide->GetVertexRange(), 18))
        EXPECT_EQ(v.diffuse, 0x7FFF0000u);
}

TEST_F(WideImages, SwitchingFromAWholeToASplitImageDrawsAllThreePieces) {
    auto wide = Wide("plain");
    ASSERT_TRUE(r.Draw(*wide));
    wide->SetImage("pan");
    r.backEnd->stageDraws.clear();
    ASSERT_TRUE(r.Draw(*wide));
    EXPECT_EQ(r.backEnd->stageDraws.size(), 3u);
    // One quad needs six vertices and three need 18, so the range reserved for "plain" must not
    // simply be kept if it is smaller. A larger range is accepted.
    EXPECT_GE(wide->GetVertexRange().count, 18);
}

TEST_F(WideImages, DetachingGivesPiecesAndRangeBackAttachingTakesThemAgain) {
    auto wide = Wide("pan");
    // A raw pointer, so the test holds no share of the image itself while it watches the in-use
    // state change.
    CGfxImage* left = wide->GetPieceImage(0).get();
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->IsInUse());
    wide->Detach();
    EXPECT_FALSE(left->IsInUse());
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(wide->GetVertexRange()));
    EXPECT_EQ(wide->GetPieceImage(0), nullptr);
    EXPECT_EQ(wide->GetImageWidth(), 0.0f);
    EXPECT_FALSE(r.Draw(*wide));
    // No SetImage here: the name survives detaching, and attaching alone finds the pieces again.
    wide->Attach();
    EXPECT_TRUE(wide->IsSplit());
    EXPECT_TRUE(r.Draw(*wide));

    // Releasing and recreating the renderer resources (a back-end switch)
    // comes back to the same picture.
    wide->ReleaseRenderResources();
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(wide->GetVertexRange()));
    wide->RecreateRenderResources();
    r.backEnd->stageDraws.clear();
    EXPECT_TRUE(r.Draw(*wide));
    EXPECT_EQ(r.backEnd->stageDraws.size(), 3u);
}

// Masks come with the atlas page: the left piece lies on a page with an
// "_alpha" companion, the other two on one without.
TEST(WideImageMasks, EachPieceDrawsWithItsOwnMaskOrNone) {
    OrvexTest::GfxFiles files;
    auto atlas = std::make_shared<CLorqAtlasManager>(nullptr, nullptr);
    // Each entry covers its whole page, with width and height giving the piece's size in pixels.
    // The page name decides which mask file can apply.
    auto entry = [&](const std::string& name, const std::string& page, int32_t width) {
        auto data = std::make_shared<atlas_data>();
        data->texture = page;
        data->right = 1.0f;
        data->bottom = 1.0f;
        data->width = width;
        data->height = 16;
        atlas->SetEntry(name, data);
    };
    entry("sea_left", "pageA.png", 20);
    entry("sea_center", "pageB.png", 40);
    entry("sea_right", "pageB.png", 20);
    files.atlas = atlas;
    files.Write("pageA.png", OrvexTest::PngHeader(64, 64));
    files.Write("pageA_alpha.png", OrvexTest::PngHeader(64, 64));
    files.Write("pageB.png", OrvexTest::PngHeader(64, 64));
    files.Mount();

    auto backEnd = std::make_shared<OrvexTest::StageRecorder>();
    auto renderer = std::make_shared<CGfxRenderer>();
    ASSERT_TRUE(renderer->InitWith(renderer, nullptr, files.Root(), -1, backEnd));
    {
        // The inner block destroys the wide image before the renderer is shut down.
        auto wide = std::make_shared<CGfxWideImage2D>();
        wide->SetImage("sea");
        wide->Attach();
        ASSERT_TRUE(wide->IsSplit());
        ASSERT_TRUE(wide->GetPieceImage(0)->GetMaskTexture());
        wide->PrepareRender(backEnd);
        ASSERT_TRUE(wide->Render(backEnd));
        ASSERT_EQ(backEnd->stageDraws.size(), 3u);
        // The masked piece is drawn first on purpose: stage 1 state that was not reset would then
        // show up in the two draws after it.
        const OrvexTest::SStageDraw& left = backEnd->stageDraws[0];
        EXPECT_TRUE(left.enabled[1]);
        EXPECT_EQ(left.texture[1], wide->GetPieceImage(0)->GetMaskTexture());
        EXPECT_EQ(left.alphaArg0[1], 4);
        EXPECT_EQ(left.colorOp[1], 3);
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_FALSE(backEnd->stageDraws[i].enabled[1]) << "no mask left over from the left piece";
            EXPECT_EQ(backEnd->stageDraws[i].texture[1], nullptr);
        }
        // Looks at the back end's present state, not a recorded draw: the mask stage must also be
        // off for whatever draws next.
        EXPECT_FALSE(backEnd->IsStageEnabled(1));
    }
    renderer->Shutdown();
    // The flag is static and outlives this renderer, so it is put back for the tests that run
    // later in the same process.
    GfxContext::SetShuttingDown(false);
}

} // namespace WideImageTest
