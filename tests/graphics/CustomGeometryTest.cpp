/*
 * Tests drawables whose vertices and indices the caller supplies, in a plain and an animated form.
 * Geometry is either built anew between Begin and End or overwritten between BeginUpdate and
 * EndUpdate in arrays that Allocate has sized. Those arrays stay with the drawable; Draw copies
 * them into pooled ranges when something has changed, and the test back end records the texture
 * stages of each draw. The animated form also asks an element for its current frame and fits the
 * texture coordinates to that frame's part of the atlas page. The fixtures supply the renderer,
 * and a drawable is attached before it is drawn.
 */
#include "DrawableTestSupport.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/resources/GfxImage.h"
#include "video/IGfxAnimatedElement.h"

#include <gtest/gtest.h>

namespace CustomGeometryTest {
using namespace Orvex;
using OrvexTest::DrawableRenderer;
using OrvexTest::ReadIndices;
using OrvexTest::ReadVertices;
using OrvexTest::SStageDraw;

// The 32-byte layout the ranges of CGfxCustom2D are read back in. It has room for both coordinate
// sets even when no texture is used.
struct SCustomVertex {
    float x, y, z;
    uint32_t diffuse;
    float u1, v1, u2, v2;
};

class CustomGeometry : public ::testing::Test {
protected:
    // Builds one attached triangle without colours or texture coordinates, which End accepts. The
    // checks are EXPECT because the fatal ASSERT forms work only in functions that return void.
    std::shared_ptr<CGfxCustom2D> Triangle() {
        auto custom = std::make_shared<CGfxCustom2D>();
        custom->Attach();
        EXPECT_TRUE(custom->Begin(1));
        custom->AddVertex(0.0f, 0.0f);
        custom->AddVertex(vec2{10.0f, 0.0f});
        custom->AddVertex(0.0f, 10.0f);
        custom->AddIndex(0);
        custom->AddIndex(1);
        custom->AddIndex(2);
        EXPECT_TRUE(custom->End());
        return custom;
    }

    DrawableRenderer r;
};

TEST_F(CustomGeometry, ATriangleDrawsInWhiteTimesTheDrawableColour) {
    ASSERT_TRUE(r.ok);
    auto custom = Triangle();
    EXPECT_EQ(custom->GetPrimitiveCount(), 1);
    custom->SetColor(color{1.0f, 0.5f, 0.0f, 1.0f});
    ASSERT_TRUE(r.Draw(*custom));
    ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
    const SStageDraw& d = r.backEnd->stageDraws[0];
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.primitive, 1);
    // The draw carries the start of the range as its base vertex, so the stored indices stay 0, 1,
    // 2 wherever the pool placed the vertices.
    EXPECT_EQ(d.baseVertex, custom->GetVertexRange().start);
    EXPECT_EQ(d.vertexCount, 3);
    EXPECT_EQ(d.startIndex, custom->GetIndexRange().start);
    EXPECT_EQ(d.primitiveCount, 1);

    const std::vector<SCustomVertex> v = ReadVertices<SCustomVertex>(custom->GetVertexRange());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].x, 10.0f);
    EXPECT_EQ(v[2].y, 10.0f);
    // Positions without colours count as white, so the drawable's colour comes through as ARGB.
    // Green 0.5 gives 127.5, which is cut to 0x7F.
    for (const SCustomVertex& vertex : v)
        EXPECT_EQ(vertex.diffuse, 0xFFFF7F00u);
    EXPECT_EQ(ReadIndices(custom->GetIndexRange()), (std::vector<uint16_t>{0, 1, 2}));
}

TEST_F(CustomGeometry, BuildingProtocolRulesAndFailures) {
    // This drawable is neither attached nor drawn: the rules tested here concern the arrays and
    // the building state alone.
    CGfxCustom2D custom;
    // Colours neither absent nor one per position: End fails and clears.
    ASSERT_TRUE(custom.Begin(1));
    EXPECT_FALSE(custom.Begin(1)) << "no second Begin while building";
    EXPECT_FALSE(custom.BeginUpdate()) << "no update while building";
    for (int i = 0; i < 4; ++i)
        custom.AddVertex(float(i), 0.0f);
    custom.AddColor(color{1.0f, 0.0f, 0.0f, 1.0f});
    custom.AddColor(color{0.0f, 1.0f, 0.0f, 1.0f});
    // Two colours for four positions match neither accepted count, 0 or 4. The failed End drops
    // the arrays and also leaves the building state, so the next Begin is accepted.
    EXPECT_FALSE(custom.End());
    EXPECT_TRUE(custom.GetPositions().empty());
    EXPECT_TRUE(custom.GetColors().empty());
    EXPECT_FALSE(custom.IsBuilding());
    EXPECT_FALSE(custom.End()) << "End outside building";

    // A quad's two triangles; an unknown type keeps the previous one.
    ASSERT_TRUE(custom.Begin(2));
    // Ending without a single vertex is allowed.
    EXPECT_TRUE(custom.End());
    ASSERT_TRUE(custom.Begin(9));
    EXPECT_EQ(custom.GetPrimitiveType(), 2);
    custom.AddQuad(0, 1, 2, 3);
    // The quad is split along the diagonal from its first to its third corner, so both triangles
    // share 0 and 2.
    EXPECT_EQ(custom.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(custom.GetPrimitiveCount(), 3) << "line lists count two indices a primitive";
    EXPECT_TRUE(custom.End());

    // Values outside both protocols are ignored.
    custom.AddVertex(1.0f, 1.0f);
    custom.AddIndex(7);
    EXPECT_TRUE(custom.GetPositions().empty());
    // The six indices are those of the quad; the stray 7 was not added to them.
    EXPECT_EQ(custom.GetIndices().size(), 6u);
}

TEST_F(CustomGeometry, UpdatesOverwriteInPlaceAndNeedALowLevelRenderer) {
    auto custom = std::make_shared<CGfxCustom2D>();
    custom->Attach();
    // Three vertices and one triangle are sized at once, colours and both coordinate sets
    // included, because an update writes into existing slots and does not grow the arrays.
    ASSERT_TRUE(custom->Allocate(1, 3, 1));
    custom->SetPrimitiveCount(1);
    EXPECT_EQ(custom->GetPositions().size(), 3u);
    EXPECT_EQ(custom->GetColors().size(), 3u);
    EXPECT_EQ(custom->GetTexCoords2().size(), 3u);
    EXPECT_EQ(custom->GetIndices().size(), 3u);

    ASSERT_TRUE(custom->BeginUpdate());
    EXPECT_FALSE(custom->BeginUpdate());
    for (int i = 0; i < 4; ++i)
        custom->AddVertex(float(i + 1), 2.0f);
    // These three fill the whole index array, so the AddIndex that follows finds no slot left.
    custom->AddTriangle(2, 1, 0);
    custom->AddIndex(1) /* beyond the allocated indices: ignored */;
    EXPECT_EQ(custom->GetPositions().size(), 3u);
    EXPECT_EQ(custom->GetPositions()[2].x, 3.0f) << "the fourth vertex is ignored";
    EXPECT_EQ(custom->GetIndices(), (std::vector<uint16_t>{2, 1, 0}));
    ASSERT_TRUE(custom->EndUpdate());
    ASSERT_TRUE(r.Draw(*custom));
    const std::vector<SCustomVertex> v = ReadVertices<SCustomVertex>(custom->GetVertexRange());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].x, 1.0f);
    EXPECT_EQ(v[2].x, 3.0f);

    // A second round reuses the ranges.
    const VertexRangeHandle before = custom->GetVertexRange();
    ASSERT_TRUE(custom->BeginUpdate());
    // Each BeginUpdate starts writing at the front again, so this vertex replaces the first one
    // and is not added as a fourth.
    custom->AddVertex(5.0f, 5.0f);
    ASSERT_TRUE(custom->EndUpdate());
    ASSERT_TRUE(r.Draw(*custom));
    EXPECT_EQ(custom->GetVertexRange().start, before.start);
    EXPECT_EQ(ReadVertices<SCustomVertex>(custom->GetVertexRange())[0].x, 5.0f);
}

// A plain TEST without the fixture, whose DrawableRenderer gives the other tests their low-level
// renderer. The refused EndUpdate leaves the update open.
TEST(CustomGeometryAlone, EndUpdateWithoutALowLevelRendererStaysUpdating) {
    CGfxCustom2D custom;
    custom.Allocate(1, 3, 1);
    ASSERT_TRUE(custom.BeginUpdate());
    EXPECT_FALSE(custom.EndUpdate());
    EXPECT_TRUE(custom.IsUpdating());
}

TEST_F(CustomGeometry, IndicesPastTheVerticesAreNeitherBuiltNorDrawn) {
    auto custom = std::make_shared<CGfxCustom2D>();
    custom->Attach();
    ASSERT_TRUE(custom->Begin(1));
    custom->AddVertex(0.0f, 0.0f);
    custom->AddVertex(1.0f, 0.0f);
    custom->AddVertex(0.0f, 1.0f);
    // With three vertices the highest valid index is 2. End does not look at this, as it returns
    // true below; the index is found when Draw builds the ranges.
    custom->AddTriangle(0, 1, 3);
    ASSERT_TRUE(custom->End());
    EXPECT_FALSE(r.Draw(*custom));
    // The drawable stays dirty, so the failed build is not taken for a finished one.
    EXPECT_TRUE(custom->IsDirty());
    EXPECT_TRUE(r.backEnd->stageDraws.empty());
}

TEST_F(CustomGeometry, TexturesGoOnTheirStagesWithTheirCoordinateSets) {
    r.Image("one", 4, 4);
    r.Image("two", 4, 4);
    auto custom = Triangle();
    custom->SetTexture("one");
    custom->SetTexture2("two");
    custom->SetTexture2ColorOp(4);
    custom->SetTexture2AlphaOp(2);
    // One pair of texture switches and the stage on which the second texture is then expected.
    struct Case {
        bool first, second;
        int secondStage; // -1: none
    };
    // The second texture keeps stage 1 even when the first is off and stage 0 stays empty; it does
    // not move down.
    for (const Case& c : {Case{false, true, 1}, Case{true, true, 1}, Case{true, false, -1}}) {
        custom->SetTextureEnabled(c.first);
        custom->SetTexture2Enabled(c.second);
        // The recorded draws pile up over the cases, so they are cleared to leave this case's draw
        // at index 0.
        r.backEnd->stageDraws.clear();
        ASSERT_TRUE(r.Draw(*custom));
        ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
        // The stage state is read from the record made during the draw, because the drawable puts
        // the stages back afterwards, as the end of this test checks.
        const SStageDraw& d = r.backEnd->stageDraws[0];
        EXPECT_EQ(d.texture[0], c.first ? r.renderer->FindTexture("one") : nullptr);
        if (c.secondStage >= 0) {
            const auto k = size_t(c.secondStage);
            EXPECT_EQ(d.texture[k], r.renderer->FindTexture("two"));
            EXPECT_TRUE(d.enabled[k]);
            EXPECT_EQ(d.texCoords[k], 1) << "the second coordinate set";
            EXPECT_EQ(d.colorOp[k], 4);
            EXPECT_EQ(d.alphaOp[k], 2);
        } else {
            EXPECT_EQ(d.texture[1], nullptr);
            EXPECT_FALSE(d.enabled[1]);
        }
    }
    // Every stage is given back empty and as it was.
    for (uint8_t stage = 0; stage < 4; ++stage)
        EXPECT_EQ(r.backEnd->GetTexCoordsIndex(stage), 0);
    EXPECT_FALSE(r.backEnd->IsStageEnabled(1));
}

TEST_F(CustomGeometry, ColourFillDrawsAsAlphaBlendingOnCustomGeometryOnly) {
    auto custom = Triangle();
    // Mode 4 is the colour fill. Both kinds of drawable get the same mode, so the difference in
    // the recorded argument comes from their classes alone.
    custom->SetBlendMode(4);
    ASSERT_TRUE(r.Draw(*custom));

    auto animated = std::make_shared<CGfxAnimatedCustom2D>();
    animated->Attach();
    animated->Begin(1);
    for (int i = 0; i < 3; ++i)
        animated->AddVertex(float(i), float(i % 2));
    animated->AddTriangle(0, 1, 2);
    ASSERT_TRUE(animated->End());
    animated->SetBlendMode(4);
    ASSERT_TRUE(r.Draw(*animated));

    ASSERT_EQ(r.backEnd->stageDraws.size(), 2u);
    EXPECT_EQ(r.backEnd->stageDraws[0].colorArg0[0], 1) << "custom: the texture's colour";
    EXPECT_EQ(r.backEnd->stageDraws[1].colorArg0[0], 2) << "animated: the constant colour";
}

TEST_F(CustomGeometry, BothTexturesKeepANearlyTransparentDrawableVisible) {
    auto custom = Triangle();
    custom->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
    // Alpha 0 hides this drawable, and one enabled texture does not change that; it takes both.
    // The switches alone count here, as no texture name has been set.
    EXPECT_FALSE(custom->IsVisible());
    custom->SetTextureEnabled(true);
    EXPECT_FALSE(custom->IsVisible());
    custom->SetTexture2Enabled(true);
    EXPECT_TRUE(custom->IsVisible());
}

TEST_F(CustomGeometry, GeometrySurvivesDetachingAndIsBuiltAgainAfterAttaching) {
    auto custom = Triangle();
    ASSERT_TRUE(r.Draw(*custom));
    // Detaching gives the pooled range back but keeps the caller's arrays, from which the draw
    // after the next Attach builds the ranges again.
    custom->Detach();
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(custom->GetVertexRange()));
    EXPECT_EQ(custom->GetPositions().size(), 3u);
    custom->Attach();
    r.backEnd->stageDraws.clear();
    ASSERT_TRUE(r.Draw(*custom));
    EXPECT_EQ(r.backEnd->stageDraws.size(), 1u);

    custom->ClearGeometry();
    EXPECT_TRUE(custom->GetPositions().empty());
    // Nothing is left to build after clearing, so Draw reports failure although the drawable is
    // still attached.
    EXPECT_FALSE(r.Draw(*custom));
}

// --- animated geometry ---------------------------------------------------------------------------

// A stop-motion kind for names ending ".flip": two frames, atlas images
// "flip0" and "flip1"; every update shows the next frame.
class FlipElement final : public CGfxAnimatedElement {
public:
    bool Load(const std::string&) override { return true; }
    // Looks the image up anew on each call, so the answer follows m_currentFrame; without a
    // renderer instance it is null.
    std::shared_ptr<CGfxImage> GetCurrentImage() override {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        return renderer ? renderer->AcquireImage(m_currentFrame ? "flip1" : "flip0") : nullptr;
    }
    // The elapsed time is ignored: each call swaps frame 0 and 1. Setting m_frameChanged tells the
    // owner that its texture coordinates no longer fit.
    bool Advance(float) override {
        m_currentFrame = 1 - m_currentFrame;
        m_frameChanged = true;
        return true;
    }
    bool SetPosition(uint32_t frame) override {
        m_currentFrame = static_cast<int32_t>(frame);
        return true;
    }
};

// Registers the stop-motion kind for as long as the fixture lives. The factory answers null for
// other names, which leaves them to be used as still images.
class AnimatedGeometry : public CustomGeometry {
protected:
    AnimatedGeometry() {
        m_kind = RegisterAnimatedElementKind([](const std::string& name) -> std::shared_ptr<CGfxAnimatedElement> {
            // The length is tested first because size() - 5 is unsigned and would wrap round to a
            // huge position for a shorter name.
            if (name.size() < 5 || name.compare(name.size() - 5, 5, ".flip") != 0)
                return nullptr;
            auto element = std::make_shared<FlipElement>();
            // Load does not set the number of frames, so the factory does.
            element->m_frameCount = 2;
            return element;
        });
        // The two frames side by side on one 64 x 32 atlas page.
        r.atlas->SetEntry("flip0", MakeAtlasEntry("atlas.png", 64, 32, 0, 32, 0, 32, false));
        // Pixels 32 to 64 of a page 64 wide become u 0.5 to 1, and those of "flip0", 0 to 32,
        // become u 0 to 0.5.
        r.atlas->SetEntry("flip1", MakeAtlasEntry("atlas.png", 64, 32, 32, 64, 0, 32, false));
    }
    // Takes the kind out again so that it does not reach later tests. This runs before the base
    // class destroys its renderer.
    ~AnimatedGeometry() override { UnregisterAnimatedElementKind(m_kind); }

    size_t m_kind = 0;
};

TEST_F(AnimatedGeometry, CoordinatesFollowTheFrameShown) {
    auto animated = std::make_shared<CGfxAnimatedCustom2D>();
    EXPECT_FALSE(animated->PlayAnimation(false)) << "no element yet";
    EXPECT_EQ(animated->GetAnimationFrameCount(), 0);
    // The ending of the name selects the registered kind, so the element exists from here on; it
    // is opened by Attach.
    animated->SetTexture("door.flip");
    ASSERT_TRUE(animated->GetAnimatedElement());
    animated->Attach();
    EXPECT_TRUE(animated->GetAnimatedElement()->m_opened);
    ASSERT_TRUE(animated->Begin(1));
    animated->AddVertex(0.0f, 0.0f);
    animated->AddVertex(32.0f, 0.0f);
    animated->AddVertex(0.0f, 32.0f);
    // Coordinates are given from 0 to 1 across one frame, not across the atlas page; building the
    // vertices maps them to the page.
    animated->AddTexCoord(vec2{0.0f, 0.0f});
    animated->AddTexCoord(vec2{1.0f, 0.0f});
    animated->AddTexCoord(vec2{0.0f, 1.0f});
    animated->AddTriangle(0, 1, 2);
    ASSERT_TRUE(animated->End());
    // The argument asks for looping, as the two checks below show.
    EXPECT_TRUE(animated->PlayAnimation(true));
    EXPECT_TRUE(animated->IsAnimationPlaying());
    EXPECT_TRUE(animated->IsAnimationLooped());
    EXPECT_EQ(animated->GetAnimationFrameCount(), 2);

    ASSERT_TRUE(r.Draw(*animated));
    std::vector<SGfxVertex21> v = ReadVertices<SGfxVertex21>(animated->GetVertexRange());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[1].u, 0.5f) << "frame 0: the left half of the page";

    // The next frame rebuilds the coordinates although nothing else changed.
    animated->Update(0.1f);
    EXPECT_EQ(animated->GetAnimationFrame(), 1);
    // The new frame does not mark the drawable dirty, so Draw has to take notice of the element's
    // own change as well.
    EXPECT_FALSE(animated->IsDirty());
    ASSERT_TRUE(r.Draw(*animated));
    v = ReadVertices<SGfxVertex21>(animated->GetVertexRange());
    // Vertex 0 was given u 0, which maps to 32 / 64 = 0.5 in frame 1; vertex 1 was given 1 and
    // maps to 64 / 64 = 1.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f) << "frame 1: the right half";
    EXPECT_FLOAT_EQ(v[1].u, 1.0f);
    ASSERT_EQ(r.backEnd->stageDraws.size(), 2u);
    EXPECT_NE(r.backEnd->stageDraws[1].texture[0], nullptr);

    animated->Detach();
    // Detaching closes the element but does not drop it, so the pointer can still be followed
    // here.
    EXPECT_FALSE(animated->GetAnimatedElement()->m_opened);
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(animated->GetVertexRange()));
}

TEST_F(AnimatedGeometry, AStillImageTexturesTheGeometryWithoutAnElement) {
    r.Image("still", 4, 4);
    auto animated = std::make_shared<CGfxAnimatedCustom2D>();
    animated->Attach();
    animated->SetTexture("still");
    // No registered kind claims this name, so the drawable holds the image itself and has no
    // element.
    EXPECT_EQ(animated->GetAnimatedElement(), nullptr);
    ASSERT_TRUE(animated->GetHeldImage());
    animated->Begin(1);
    for (int i = 0; i < 3; ++i)
        animated->AddVertex(float(i), 1.0f);
    animated->AddTriangle(0, 1, 2);
    animated->End();
    ASSERT_TRUE(r.Draw(*animated));
    EXPECT_EQ(r.backEnd->stageDraws.back().texture[0], r.renderer->FindTexture("still"));
    // With no element there is nothing to play, and the question is answered with false.
    EXPECT_FALSE(animated->IsAnimationPlaying());
}

} // namespace CustomGeometryTest
