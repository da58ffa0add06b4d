/*
 * Drives a particle emitter through a recording back end and compares the vertices, indices and
 * draw calls it yields. Particles are either copied in or read from a source; PrepareRender turns
 * them into quads in ranges taken from the shared buffers, and Render issues one indexed draw.
 * Each range has its own dirty flag, so a change rebuilds only what depends on it. Ranges grow in
 * blocks of thirty quads, which decides when new ones are taken.
 */
#include "DrawableTestSupport.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxParticleEmitter2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ParticleEmitterTest {
using namespace Orvex;
using OrvexTest::DrawableRenderer;
using OrvexTest::ReadIndices;
using OrvexTest::ReadVertices;

// Each particle's x is its index, so a test can tell which ones were kept and in what order. The
// size of 2 puts the left edge of an unrotated quad at x - 1.
std::vector<SParticleRenderData> Particles(size_t count) {
    std::vector<SParticleRenderData> out(count);
    for (size_t i = 0; i < count; ++i) {
        out[i].x = float(i);
        out[i].width = 2.0f;
        out[i].height = 2.0f;
    }
    return out;
}

class ParticleEmitter : public ::testing::Test {
protected:
    // The fixture's renderer already exists here, so Attach can reserve the ranges at once, sized
    // by the particles set just before. The vertices and indices are not built until a frame is
    // prepared.
    std::shared_ptr<CGfxParticleEmitter2D> Emitter(size_t particles) {
        auto emitter = std::make_shared<CGfxParticleEmitter2D>();
        emitter->SetImageName("spark");
        emitter->SetParticles(Particles(particles));
        emitter->Attach();
        return emitter;
    }

    DrawableRenderer r;
};

// Traces one particle through the whole path, from raw record to draw call. The third float, 99,
// must have no effect: the vertices come out with z = 0.
TEST_F(ParticleEmitter, TheFourteenFloatRecordBecomesARotatedTintedTexturedQuad) {
    ASSERT_TRUE(r.ok);
    r.Image("spark", 8, 8);
    // The record as the effect lays it out: 14 floats in order.
    const float fields[14] = {10.0f, 10.0f, 99.0f, float(M_PI / 2), 4.0f, 2.0f,  1.0f,
                              0.5f,  0.0f,  0.5f,  0.25f,           0.0f, 0.75f, 1.0f};
    SParticleRenderData particle;
    // Works only while the struct begins with these fourteen floats without gaps; reordering its
    // fields breaks the layout the effect writes.
    std::memcpy(&particle, fields, sizeof(fields));
    auto emitter = std::make_shared<CGfxParticleEmitter2D>();
    emitter->SetImageName("spark");
    emitter->SetColor(color{1.0f, 1.0f, 1.0f, 0.5f});
    emitter->Attach();
    EXPECT_TRUE(emitter->SetParticles({particle}));
    ASSERT_TRUE(r.Draw(*emitter));

    const std::vector<SGfxVertex21> v = ReadVertices<SGfxVertex21>(emitter->GetVertexRange(), 4);
    ASSERT_EQ(v.size(), 4u);
    // Rotated a quarter turn, width 4 and height 2 at (10, 10): the first
    // corner (-2, -1) lands at (11, 8).
    const float corners[4][2] = {{11, 8}, {11, 12}, {9, 8}, {9, 12}};
    const float uvs[4][2] = {{0.25f, 0.0f}, {0.75f, 0.0f}, {0.25f, 1.0f}, {0.75f, 1.0f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, corners[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[i].y, corners[i][1], 1e-5f) << i;
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_FLOAT_EQ(v[i].u, uvs[i][0]);
        EXPECT_FLOAT_EQ(v[i].v, uvs[i][1]);
        // (1, 0.5, 0, 0.5) times the drawable's (1, 1, 1, 0.5).
        EXPECT_EQ(v[i].diffuse, 0x3FFF7F00u);
    }
    EXPECT_EQ(ReadIndices(emitter->GetIndexRange(), 6), (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));

    ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
    const OrvexTest::SStageDraw& d = r.backEnd->stageDraws[0];
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.primitive, 1);
    // The indices count from 0 within the range, and the base vertex moves them to where the range
    // lies in the shared buffer. The vertex count is the whole range, while the primitive count
    // covers only the particles drawn.
    EXPECT_EQ(d.baseVertex, emitter->GetVertexRange().start);
    EXPECT_EQ(d.vertexCount, emitter->GetVertexRange().count);
    EXPECT_EQ(d.startIndex, emitter->GetIndexRange().start);
    EXPECT_EQ(d.primitiveCount, 2);
    EXPECT_EQ(d.texture[0], r.renderer->FindTexture("spark"));
}

// Capacity is (n / 30 + 1) * 30 quads in whole numbers, so a full block already takes the next
// one: 29 gives 30, but 30 gives 60. An empty emitter still holds one block. Every quad takes 4
// vertices and 6 indices.
TEST_F(ParticleEmitter, RangesHoldWholeBlocksOfThirtyParticles) {
    struct Case {
        size_t particles;
        int32_t quads;
    };
    for (const Case& c : {Case{0, 30}, Case{29, 30}, Case{30, 60}, Case{59, 60}}) {
        auto emitter = Emitter(c.particles);
        EXPECT_EQ(emitter->GetVertexRange().count, 4 * c.quads) << c.particles;
        EXPECT_EQ(emitter->GetIndexRange().count, 6 * c.quads) << c.particles;
    }
}

// An empty emitter counts as drawn successfully. The ranges stay dirty since nothing was written
// to them.
TEST_F(ParticleEmitter, NoParticlesDrawAndBuildNothing) {
    auto emitter = Emitter(0);
    EXPECT_TRUE(r.Draw(*emitter));
    EXPECT_TRUE(r.backEnd->stageDraws.empty());
    EXPECT_TRUE(emitter->GetVertexRange().dirty);
    EXPECT_TRUE(emitter->GetIndexRange().dirty);
}

TEST_F(ParticleEmitter, OnlyWhatChangedIsRebuilt) {
    auto emitter = Emitter(29);
    ASSERT_TRUE(r.Draw(*emitter));
    const VertexRangeHandle indices = emitter->GetIndexRange();
    EXPECT_FALSE(indices.dirty);

    // The colour is baked into the vertices, not the indices.
    emitter->SetColor(color{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(emitter->GetVertexRange().dirty);
    EXPECT_FALSE(emitter->GetIndexRange().dirty);
    ASSERT_TRUE(r.Draw(*emitter));
    EXPECT_EQ(ReadVertices<SGfxVertex21>(emitter->GetVertexRange(), 1)[0].diffuse, 0xFF00FF00u);

    // Crossing a block boundary takes new ranges and rebuilds the indices
    // for the whole capacity.
    emitter->SetParticles(Particles(30));
    emitter->PrepareRender(r.backEnd);
    // 30 particles need 60 quads: 60 * 4 = 240 vertices and 60 * 6 = 360 indices.
    EXPECT_EQ(emitter->GetVertexRange().count, 240);
    EXPECT_EQ(emitter->GetIndexRange().count, 360);
    EXPECT_FALSE(emitter->GetIndexRange().dirty);
    const std::vector<uint16_t> all = ReadIndices(emitter->GetIndexRange());
    ASSERT_EQ(all.size(), 360u);
    // The last quad is number 59: its indices start at 59 * 6 = 354 and its vertices at 59 * 4 =
    // 236. The pattern 0, 1, 2, 1, 3, 2 ends it on 236 + 2 = 238.
    EXPECT_EQ(all[354], 236);
    EXPECT_EQ(all[359], 238);

    // Within the block only the vertices are rebuilt.
    const VertexRangeHandle before = emitter->GetIndexRange();
    emitter->SetParticles(Particles(59));
    emitter->PrepareRender(r.backEnd);
    EXPECT_EQ(emitter->GetIndexRange().start, before.start);
    EXPECT_EQ(emitter->GetIndexRange().buffer, before.buffer);
    // Emptied so that entry 0 is the draw made by the next line; 59 particles give 118 triangles.
    r.backEnd->stageDraws.clear();
    ASSERT_TRUE(emitter->Render(r.backEnd));
    EXPECT_EQ(r.backEnd->stageDraws[0].primitiveCount, 118);
}

// The emitter sets its own blending for the draw and puts the former one back. Detach gives up the
// image and both ranges, after which Render refuses, but the image name is kept.
TEST_F(ParticleEmitter, BlendModesAndTheDetachedStateHoldNoResources) {
    auto emitter = Emitter(3);
    emitter->SetBlendMode(2);
    ASSERT_TRUE(r.Draw(*emitter));
    EXPECT_EQ(r.backEnd->stageDraws[0].srcBlend, 4);
    EXPECT_EQ(r.backEnd->stageDraws[0].dstBlend, 1);
    EXPECT_EQ(r.backEnd->GetDstBlend(), 5) << "the standing blending is restored";

    // The placeholder of an unknown image draws with the default texture.
    EXPECT_TRUE(emitter->SetImageName("nowhere"));
    ASSERT_TRUE(emitter->GetHeldImage());
    emitter->Detach();
    EXPECT_EQ(emitter->GetHeldImage(), nullptr);
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(emitter->GetVertexRange()));
    EXPECT_FALSE(CGfxIndexBufferManager::IsRangeValid(emitter->GetIndexRange()));
    EXPECT_FALSE(emitter->Render(r.backEnd));
    EXPECT_EQ(emitter->GetImageName(), "nowhere");
}

// Sixteen bits reach 65536 vertices, or 16384 quads, of which 546 whole blocks make 16380. One
// particle fewer, 16379, is the limit, because 16380 would already ask for the next block.
TEST_F(ParticleEmitter, MoreParticlesThanSixteenBitIndicesReachAreCut) {
    auto emitter = Emitter(20000);
    // Only the particles drawn are kept, the first ones in their order.
    ASSERT_EQ(emitter->GetParticles().size(), 16379u);
    EXPECT_EQ(emitter->GetParticles().back().x, 16378.0f);
    ASSERT_TRUE(r.Draw(*emitter));
    EXPECT_EQ(emitter->GetVertexRange().count, 4 * 16380);
    ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
    EXPECT_EQ(r.backEnd->stageDraws[0].primitiveCount, 2 * 16379);
    const std::vector<uint16_t> indices = ReadIndices(emitter->GetIndexRange());
    ASSERT_FALSE(indices.empty());
    // The indices cover the full capacity, not just the particles drawn: the last quad starts at
    // 65516 and ends on 65518, still within sixteen bits.
    EXPECT_EQ(indices.back(), 4 * 16380 - 2);
}

TEST_F(ParticleEmitter, ASourceIsReadWhenAFrameIsDrawnAndOnlyAfterItChanged) {
    auto held = std::make_shared<std::vector<SParticleRenderData>>(Particles(3));
    auto emitter = Emitter(50);
    // The source returns a plain pointer and its lock ends with the call, so the array must be
    // kept alive by its owner while the emitter reads it. Once the owner is gone the source
    // returns null, which counts as no particles.
    emitter->SetParticleSource([weak = std::weak_ptr<std::vector<SParticleRenderData>>(held)] {
        const std::shared_ptr<std::vector<SParticleRenderData>> particles = weak.lock();
        return particles ? particles.get() : nullptr;
    });
    EXPECT_EQ(emitter->GetParticles().data(), held->data()) << "the source's own array, no copy";
    // Draws one frame and returns how many particles it showed, at two triangles each; no draw
    // call at all counts as 0.
    const auto drawn = [&] {
        r.backEnd->stageDraws.clear();
        EXPECT_TRUE(r.Draw(*emitter));
        return r.backEnd->stageDraws.empty() ? 0 : r.backEnd->stageDraws[0].primitiveCount / 2;
    };
    EXPECT_EQ(drawn(), 3) << "the source replaces the copy handed in before";

    // Changed and told: drawn as it is now.
    held->resize(40);
    (*held)[0].x = 50.0f;
    (*held)[0].width = (*held)[0].height = 2.0f;
    emitter->ParticlesChanged();
    EXPECT_EQ(drawn(), 40);
    // x = 50 less half the width of 2 is 49. The same value after the untold change below shows
    // that the vertices were not rebuilt.
    EXPECT_NEAR(ReadVertices<SGfxVertex21>(emitter->GetVertexRange(), 1)[0].x, 49.0f, 1e-5f);

    // Changed but not told: the frames keep what was built, no more.
    held->resize(45);
    (*held)[0].x = 70.0f;
    EXPECT_EQ(drawn(), 40);
    EXPECT_NEAR(ReadVertices<SGfxVertex21>(emitter->GetVertexRange(), 1)[0].x, 49.0f, 1e-5f);
    // Fewer than were built: no more than there are.
    held->resize(10);
    // The count drawn is the smaller of what was built, 40, and what the source now holds, 10.
    EXPECT_EQ(drawn(), 10);

    // The source gone: nothing to draw, nothing read.
    held.reset();
    emitter->ParticlesChanged();
    EXPECT_TRUE(emitter->GetParticles().empty());
    EXPECT_EQ(drawn(), 0);

    // A copy handed in forgets the source.
    auto other = std::make_shared<std::vector<SParticleRenderData>>(Particles(2));
    emitter->SetParticleSource([other] { return other.get(); });
    emitter->SetParticles(Particles(5));
    other->resize(9);
    emitter->ParticlesChanged();
    EXPECT_EQ(drawn(), 5);
}

// Uses no fixture, since that would start a renderer before the emitter attaches. Attach then
// leaves the ranges invalid and the first draw takes them: 5 particles, one block, 120 vertices.
TEST(ParticleEmitterAlone, WithoutALowLevelRendererTheFirstFrameReservesTheRanges) {
    auto emitter = std::make_shared<CGfxParticleEmitter2D>();
    emitter->SetParticles(Particles(5));
    emitter->Attach();
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(emitter->GetVertexRange()));
    DrawableRenderer r;
    ASSERT_TRUE(r.Draw(*emitter));
    EXPECT_EQ(emitter->GetVertexRange().count, 120);
    EXPECT_EQ(r.backEnd->stageDraws.size(), 1u);
}

} // namespace ParticleEmitterTest
