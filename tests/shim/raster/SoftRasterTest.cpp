// Pixels of the software rasterizer: blend factors and operations, stage
// operations and their rules, alpha test, sampling, formats and mip levels,
// and the specialised loops and threads against the general loop.
#include "shim/D3D9TestSupport.h"

#include "shim/raster/SoftRaster.h"

#include <random>
#include <string>

namespace OrvexTest {
namespace {

// Draws small scenes through the device, reads the pixels back and compares them. The first tests
// check against colours worked out by hand; the later ones render one scene with the general loop,
// the specialised loops and, in some, four threads, and demand identical pixels. Device state set
// by a test stays in force for its later draws, so a test sets whatever an earlier draw changed.
// Tests whose expected value includes alpha switch to a render-target texture first, because that
// step also replaces the projection and everything drawn afterwards lands in it. The references to
// that texture and its surface belong to the fixture object, while textures and back buffers
// obtained in a test are released there.
class SoftRasterTest : public DeviceFixture {
protected:
    // A render-target texture with alpha, bound to the device.
    Surface* UseAlphaTarget(int w, int h) {
        // The two references obtained here go into members that TearDown releases. A second call
        // in one test would overwrite them, so a test calls this at most once, directly or through
        // UseComparisonTarget(true).
        EXPECT_EQ(device->CreateTexture(uint32_t(w), uint32_t(h), 1, Usage::RenderTarget, Format::A8R8G8B8,
                                        Pool::Default, &rtTexture),
                  kOk);
        EXPECT_EQ(rtTexture->GetSurfaceLevel(0, &rtSurface), kOk);
        EXPECT_EQ(device->SetRenderTarget(0, rtSurface), kOk);
        // The projection has to follow the size of the new target, as vertex positions are given
        // in its pixels.
        Matrix proj = PixelProjection(float(w), float(h));
        device->SetTransform(TS::Projection, &proj);
        return rtSurface;
    }
    // The 64 x 64 target of a comparison: one with alpha, or the back buffer.
    Surface* UseComparisonTarget(bool withAlpha) {
        // The two branches differ in ownership and effect. With alpha, the returned surface is the
        // fixture's own, which the caller must not release, and the device now draws into it.
        // Without alpha, the caller gets a reference it must release, and the device's target is
        // left as it is, so the back buffer must still be the bound one.
        if (withAlpha)
            return UseAlphaTarget(64, 64);
        Surface* target = nullptr;
        SwapChain* chain = nullptr;
        device->GetSwapChain(0, &chain);
        chain->GetBackBuffer(0, 0, &target);
        // The swap chain was needed only to reach its back buffer, and GetSwapChain handed out a
        // reference of its own.
        chain->Release();
        return target;
    }
    // Releases the surface and its texture before the base fixture tears itself down. Both members
    // stay null in tests that never ask for an alpha target, hence the checks.
    void TearDown() override {
        if (rtSurface)
            rtSurface->Release();
        if (rtTexture)
            rtTexture->Release();
        DeviceFixture::TearDown();
    }
    // Makes stage 0 pass the vertex colour through, alpha included, whatever texture is bound.
    // Selecting argument 2 for both operations means that argument 1 can keep any earlier setting.
    void DiffuseOnly() {
        device->SetTextureStageState(0, TSS::ColorOp, TOP::SelectArg2);
        device->SetTextureStageState(0, TSS::ColorArg2, TA::Diffuse);
        device->SetTextureStageState(0, TSS::AlphaOp, TOP::SelectArg2);
        device->SetTextureStageState(0, TSS::AlphaArg2, TA::Diffuse);
    }
    Texture* rtTexture = nullptr;
    Surface* rtSurface = nullptr;
};

// Both filters share one expectation. Linear filtering returns a texel unchanged only if the
// sample falls exactly on that texel's centre, so a slip of a fraction of a pixel passes with
// point filtering but mixes neighbours with linear.
TEST_F(SoftRasterTest, QuadsShiftedByHalfAPixelMapTexelsOntoPixels) {
    // Each texel carries its own index in two channels, so a shifted or swapped texel can be
    // recognised: texel 5 is 0xFF500005 and must appear at pixel (11, 21), column 1 and row 1 of
    // the quad.
    std::vector<uint32_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[size_t(i)] = 0xFF000000u | uint32_t(i * 16) << 16 | uint32_t(i);
    Texture* tex = MakeTexture(4, 4, texels);
    device->SetTexture(0, tex);
    for (uint32_t filter : {TexFilter::Point, TexFilter::Linear}) {
        device->SetSamplerState(0, Samp::MagFilter, filter);
        device->SetSamplerState(0, Samp::MinFilter, filter);
        device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
        Quad(10, 20, 14, 24, 0xFFFFFFFF);
        auto px = BackBuffer();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(px[size_t(20 + y) * width + 10 + x], texels[size_t(y * 4 + x)])
                    << filter << " " << x << "," << y;
        // Nothing outside the quad: the right and bottom edges are not filled.
        EXPECT_EQ(px[size_t(20) * width + 14], 0xFF000000u);
        EXPECT_EQ(px[size_t(24) * width + 10], 0xFF000000u);
        EXPECT_EQ(px[size_t(19) * width + 10], 0xFF000000u);
        EXPECT_EQ(px[size_t(20) * width + 9], 0xFF000000u);
    }
    tex->Release();
}

// Four triangles around the shared vertex (20.6, 30.4) fill one quadrilateral, so each inner edge
// belongs to two of them. The fractional positions keep the edges off any regular pixel pattern,
// and the fill rule alone decides who owns a pixel on an edge.
TEST_F(SoftRasterTest, AdjacentTrianglesCoverEachPixelOnce) {
    // An additive draw shows any pixel covered twice.
    DiffuseOnly();
    device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
    device->SetRenderState(RS::AlphaBlendEnable, 1);
    device->SetRenderState(RS::SrcBlend, Blend::One);
    device->SetRenderState(RS::DestBlend, Blend::One);
    const uint32_t c = 0xFF101010;
    QuadVertex fan[] = {{3.3f, 2.7f, 0, c, 0, 0},   {40.1f, 5.2f, 0, c, 0, 0},  {20.6f, 30.4f, 0, c, 0, 0},
                        {40.1f, 5.2f, 0, c, 0, 0},  {50.9f, 40.0f, 0, c, 0, 0}, {20.6f, 30.4f, 0, c, 0, 0},
                        {20.6f, 30.4f, 0, c, 0, 0}, {50.9f, 40.0f, 0, c, 0, 0}, {8.0f, 60.0f, 0, c, 0, 0},
                        {3.3f, 2.7f, 0, c, 0, 0},   {20.6f, 30.4f, 0, c, 0, 0}, {8.0f, 60.0f, 0, c, 0, 0}};
    DrawVertices(fan, 12);
    int covered = 0;
    for (uint32_t p : BackBuffer()) {
        // Only black or one addition is allowed. A pixel filled by both neighbours would hold
        // 0x202020. The mask leaves out the alpha byte, which is no part of this check.
        EXPECT_TRUE((p & 0xFFFFFF) == 0 || (p & 0xFFFFFF) == 0x101010) << std::hex << p;
        covered += (p & 0xFFFFFF) != 0;
    }
    // Guards against passing with nothing drawn: the quadrilateral has an area of about 1903
    // pixels, so a count of 1000 or less means that whole triangles are missing.
    EXPECT_GT(covered, 1000);
}

// One row of the blend table: the two factors, the operation, and the complete ARGB pixel expected
// from the fixed source and destination colours.
struct BlendCase {
    uint32_t src, dst, op, expected;
};

// Expected values are the blend equation per channel in units of 1/255, rounded and clamped. For
// SrcAlpha and InvSrcAlpha, red is 192 x 128/255 + 16 x 127/255 = 104.3, giving 0x68. Subtract
// clamps below zero: green 32.1 - 63.7 becomes 0. Min and Max ignore the factors. The BothSrcAlpha
// row names Zero for the destination yet expects the SrcAlpha and InvSrcAlpha result, as that
// factor sets both sides.
TEST_F(SoftRasterTest, BlendFactorsAndOperations) {
    // Source 0x80C04020 over destination 0x401080FF, blend factor 0x20406080.
    const BlendCase cases[] = {
        {Blend::One, Blend::Zero, BlendOp::Add, 0x80C04020u},
        {Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add, 0x6068608Fu},
        {Blend::SrcAlpha, Blend::One, BlendOp::Add, 0x8070A0FFu},
        {Blend::One, Blend::InvSrcAlpha, BlendOp::Add, 0xA0C8809Fu},
        {Blend::One, Blend::One, BlendOp::Add, 0xC0D0C0FFu},
        {Blend::SrcColor, Blend::InvSrcColor, BlendOp::Add, 0x609570E3u},
        {Blend::DestAlpha, Blend::InvDestAlpha, BlendOp::Add, 0x503C70C7u},
        {Blend::DestColor, Blend::InvDestColor, BlendOp::Add, 0x501B6020u},
        {Blend::SrcAlphaSat, Blend::One, BlendOp::Add, 0xC070A0FFu},
        {Blend::BlendFactor, Blend::InvBlendFactor, BlendOp::Add, 0x483C688Fu},
        {Blend::Zero, Blend::SrcColor, BlendOp::Add, 0x200C2020u},
        {Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Subtract, 0x20580000u},
        {Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::RevSubtract, 0x0000206Fu},
        {Blend::One, Blend::One, BlendOp::Min, 0x40104020u},
        {Blend::One, Blend::One, BlendOp::Max, 0x80C080FFu},
        {Blend::InvSrcColor, Blend::DestColor, BlendOp::Add, 0x503070FFu},
        {Blend::InvSrcAlpha, Blend::SrcAlpha, BlendOp::Add, 0x60686090u},
        {Blend::InvDestAlpha, Blend::DestAlpha, BlendOp::Add, 0x70945058u},
        {Blend::InvDestColor, Blend::One, BlendOp::Add, 0xA0C4A0FFu},
        {Blend::InvBlendFactor, Blend::BlendFactor, BlendOp::Add, 0x78945890u},
        {Blend::BothSrcAlpha, Blend::Zero, BlendOp::Add, 0x6068608Fu},
        {Blend::BothInvSrcAlpha, Blend::Zero, BlendOp::Add, 0x60686090u},
    };
    // The destination's alpha has to be stored for this table: the DestAlpha and SrcAlphaSat rows
    // read it, and the top byte of each expected value checks it. SrcAlphaSat, for instance,
    // scales colour by the smaller of 128 and 255 - 64, so by 128, but alpha by one: 128 + 64 =
    // 0xC0.
    UseAlphaTarget(8, 8);
    DiffuseOnly();
    device->SetRenderState(RS::AlphaBlendEnable, 1);
    // Read only by the four BlendFactor and InvBlendFactor uses in the table, channel by channel.
    // With BlendFactor and InvBlendFactor, red is 192 x 64/255 + 16 x 191/255 = 60.2, giving 0x3C.
    device->SetRenderState(RS::BlendFactor, 0x20406080u);
    for (const BlendCase& c : cases) {
        device->SetRenderState(RS::SrcBlend, c.src);
        device->SetRenderState(RS::DestBlend, c.dst);
        device->SetRenderState(RS::BlendOp, c.op);
        // Blending reads what is already there, so each case needs the destination colour
        // restored; otherwise its result would depend on the case before it.
        device->Clear(0, nullptr, ClearFlag::Target, 0x401080FFu, 1, 0);
        Quad(0, 0, 8, 8, 0x80C04020u);
        auto px = ReadTarget(rtSurface);
        // Index 27 is column 3 of row 3 in the 8 x 8 target, well inside the quad, so edge rules
        // play no part.
        EXPECT_EQ(px[27], c.expected) << std::hex << "src " << c.src << " dst " << c.dst << " op " << c.op << " got "
                                      << px[27];
    }
}

// One row of the stage table. Colour and alpha have separate operations and arguments because a
// stage computes them independently, and some rows mix two different operations.
struct StageCase {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, expected;
};

// Each channel is computed on 0 to 255 as a fraction. Modulate gives red 0x40 x 0x80/255 = 0x20.
// Add saturates: green 0xC0 + 0x80 becomes 0xFF. Subtract takes argument 2 from argument 1 and
// stops at 0, so texture minus diffuse leaves only green, 0xC0 - 0x80 = 0x40, and swapping the
// arguments leaves red and blue instead.
TEST_F(SoftRasterTest, StageOperationsAndArguments) {
    // Texture 0x8040C020, diffuse 0xFF808080, stage constant 0x40FF0010.
    const StageCase cases[] = {
        {TOP::Modulate, TA::Texture, TA::Diffuse, TOP::Modulate, TA::Texture, TA::Diffuse, 0x80206010u},
        {TOP::Add, TA::Texture, TA::Diffuse, TOP::Add, TA::Texture, TA::Diffuse, 0xFFC0FFA0u},
        {TOP::Subtract, TA::Texture, TA::Diffuse, TOP::Subtract, TA::Texture, TA::Diffuse, 0x00004000u},
        {TOP::Subtract, TA::Diffuse, TA::Texture, TOP::SelectArg2, TA::Texture, TA::Diffuse, 0xFF400060u},
        {TOP::SelectArg1, TA::Constant, TA::Diffuse, TOP::SelectArg1, TA::Constant, TA::Diffuse, 0x40FF0010u},
        {TOP::Modulate, TA::Texture, TA::Constant, TOP::SelectArg1, TA::Texture, TA::Diffuse, 0x80400002u},
        // Stage 0 CURRENT is the diffuse colour.
        {TOP::Add, TA::Current, TA::Texture, TOP::Modulate, TA::Current, TA::Constant, 0x40C0FFA0u},
        {TOP::SelectArg2, TA::Texture, TA::Current, TOP::SelectArg2, TA::Texture, TA::Current, 0xFF808080u},
    };
    UseAlphaTarget(4, 4);
    // With a single texel, filter and texture coordinates cannot influence the sampled colour, so
    // a wrong result points to the stage arithmetic.
    Texture* tex = MakeTexture(1, 1, {0x8040C020u});
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, TSS::Constant, 0x40FF0010u);
    for (const StageCase& c : cases) {
        device->SetTextureStageState(0, TSS::ColorOp, c.colorOp);
        device->SetTextureStageState(0, TSS::ColorArg1, c.colorArg1);
        device->SetTextureStageState(0, TSS::ColorArg2, c.colorArg2);
        device->SetTextureStageState(0, TSS::AlphaOp, c.alphaOp);
        device->SetTextureStageState(0, TSS::AlphaArg1, c.alphaArg1);
        device->SetTextureStageState(0, TSS::AlphaArg2, c.alphaArg2);
        Quad(0, 0, 4, 4, 0xFF808080u);
        // Index 5 is pixel (1, 1) of the 4 x 4 target.
        EXPECT_EQ(ReadTarget(rtSurface)[5], c.expected)
            << std::hex << "op " << c.colorOp << " args " << c.colorArg1 << "," << c.colorArg2;
    }
    tex->Release();
}

// Three rules are checked in turn on the same device state, so the later parts depend on what the
// earlier ones left set. Each part changes only the states that its own rule needs.
TEST_F(SoftRasterTest, StagesStopAtTheFirstDisabledOneAndMissingTexturesAreWhite) {
    UseAlphaTarget(4, 4);
    Texture* tex = MakeTexture(1, 1, {0x8040C020u});
    device->SetTexture(0, tex);
    // Argument 1 is not set here and relies on the Direct3D default, the texture. Stage 0
    // therefore yields the texel 0x8040C020 for stage 1 to work on as its current colour.
    device->SetTextureStageState(0, TSS::ColorOp, TOP::SelectArg1);
    device->SetTextureStageState(0, TSS::AlphaOp, TOP::SelectArg1);
    device->SetTextureStageState(1, TSS::ColorOp, TOP::Modulate);
    device->SetTextureStageState(1, TSS::ColorArg1, TA::Current);
    device->SetTextureStageState(1, TSS::ColorArg2, TA::Constant);
    device->SetTextureStageState(1, TSS::AlphaOp, TOP::Modulate);
    device->SetTextureStageState(1, TSS::AlphaArg1, TA::Current);
    device->SetTextureStageState(1, TSS::AlphaArg2, TA::Constant);
    // Stage 1 multiplies the texel by this constant: alpha 0x80 x 0x40/255 = 0x20, red 0x40 x
    // 0xFF/255 = 0x40, green 0, and blue 0x20 x 0x10/255 = 2. That is the 0x20400002 expected
    // below.
    device->SetTextureStageState(1, TSS::Constant, 0x40FF0010u);
    // Stage 2 is disabled; stage 3 would turn everything black.
    device->SetTextureStageState(3, TSS::ColorOp, TOP::SelectArg1);
    device->SetTextureStageState(3, TSS::ColorArg1, TA::Constant);
    device->SetTextureStageState(3, TSS::Constant, 0);
    Quad(0, 0, 4, 4, 0xFF808080u);
    EXPECT_EQ(ReadTarget(rtSurface)[5], 0x20400002u);

    // Stage 0 disabled: the diffuse colour.
    device->SetTextureStageState(0, TSS::ColorOp, TOP::Disable);
    // Stage 1 is still enabled with its constant, so an unchanged diffuse colour also shows that
    // no stage after a disabled stage 0 runs.
    Quad(0, 0, 4, 4, 0x11223344u);
    EXPECT_EQ(ReadTarget(rtSurface)[5], 0x11223344u);

    // No texture: the texture argument is opaque white.
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, TSS::ColorOp, TOP::Modulate);
    device->SetTextureStageState(0, TSS::ColorArg1, TA::Texture);
    device->SetTextureStageState(0, TSS::ColorArg2, TA::Diffuse);
    device->SetTextureStageState(0, TSS::AlphaOp, TOP::Modulate);
    device->SetTextureStageState(0, TSS::AlphaArg1, TA::Texture);
    device->SetTextureStageState(0, TSS::AlphaArg2, TA::Diffuse);
    // Stage 0 is enabled again in this part, so stage 1 would run as well and multiply the result
    // by its constant. It has to be switched off for white times diffuse to come out as the plain
    // diffuse colour.
    device->SetTextureStageState(1, TSS::ColorOp, TOP::Disable);
    Quad(0, 0, 4, 4, 0x11223344u);
    EXPECT_EQ(ReadTarget(rtSurface)[5], 0x11223344u);
    tex->Release();
}

// The pixel's alpha is the left side of the comparison and the reference the right side. Values at
// and next to the reference tell the strict and inclusive functions apart: with reference 0x80,
// Greater drops 0x80 but keeps 0x81, while GreaterEqual keeps 0x80.
TEST_F(SoftRasterTest, AlphaTestComparesWithTheReference) {
    struct Case {
        uint32_t func, alpha;
        bool drawn;
    } cases[] = {{Cmp::Greater, 0x80, false}, {Cmp::Greater, 0x81, true}, {Cmp::GreaterEqual, 0x80, true},
                 {Cmp::Less, 0x7F, true},     {Cmp::Equal, 0x80, true},   {Cmp::NotEqual, 0x80, false},
                 {Cmp::Never, 0xFF, false},   {Cmp::Always, 0x00, true}};
    UseAlphaTarget(4, 4);
    DiffuseOnly();
    device->SetRenderState(RS::AlphaTestEnable, 1);
    device->SetRenderState(RS::AlphaRef, 0x80);
    for (const Case& c : cases) {
        device->SetRenderState(RS::AlphaFunc, c.func);
        // The clear colour differs from the drawn one in each channel, so a rejected pixel is
        // recognised by the untouched value 0x01020304 and not merely by a missing alpha.
        device->Clear(0, nullptr, ClearFlag::Target, 0x01020304u, 1, 0);
        Quad(0, 0, 4, 4, c.alpha << 24 | 0x00A0B0C0u);
        EXPECT_EQ(ReadTarget(rtSurface)[5], c.drawn ? (c.alpha << 24 | 0x00A0B0C0u) : 0x01020304u)
            << c.func << " " << c.alpha;
    }
}

// Four pixels across two texels put the samples at texel positions -0.25, 0.25, 0.75 and 1.25,
// counted from the first texel's centre. Linear at 0.25 gives a quarter of white, 63.75, so 64. At
// -0.25 the left neighbour decides: clamped it is the black texel again, giving 0, but wrapped it
// is the white one, giving 64.
TEST_F(SoftRasterTest, PointAndLinearSamplingWithWrapAndClamp) {
    struct Case {
        uint32_t filter, address;
        uint32_t red[4];
    } cases[] = {{TexFilter::Point, TAddress::Clamp, {0, 0, 255, 255}},
                 {TexFilter::Point, TAddress::Wrap, {0, 0, 255, 255}},
                 {TexFilter::Linear, TAddress::Clamp, {0, 64, 191, 255}},
                 {TexFilter::Linear, TAddress::Wrap, {64, 64, 191, 191}}};
    Texture* tex = MakeTexture(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    device->SetTexture(0, tex);
    for (const Case& c : cases) {
        device->SetSamplerState(0, Samp::MagFilter, c.filter);
        device->SetSamplerState(0, Samp::MinFilter, c.filter);
        device->SetSamplerState(0, Samp::AddressU, c.address);
        device->SetSamplerState(0, Samp::AddressV, c.address);
        Quad(0, 0, 4, 1, 0xFFFFFFFF);
        auto px = BackBuffer();
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ((px[size_t(x)] >> 16) & 0xFF, c.red[x]) << c.filter << " " << c.address << " x " << x;
    }
    // Wrapping repeats the texture: u from 0 to 2 over 4 pixels.
    device->SetSamplerState(0, Samp::MagFilter, TexFilter::Point);
    device->SetSamplerState(0, Samp::AddressU, TAddress::Wrap);
    // The samples fall at u = 0.25, 0.75, 1.25 and 1.75. Wrapping drops the whole part, so the two
    // texels appear twice in turn. Row 2 is used so that the row drawn by the cases above cannot
    // be mistaken for this result.
    Quad(0, 2, 4, 3, 0xFFFFFFFF, 0, 0, 2, 1);
    auto px = BackBuffer();
    const uint32_t expected[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(px[size_t(2) * width + x], expected[x]);
    tex->Release();
}

// Formats are checked in two ways: A8 and one DXT1 block are drawn through the sampler, while the
// rarer block modes are passed straight to DecodeDxt and its output pixels are compared.
TEST_F(SoftRasterTest, AlphaOnlyAndCompressedFormats) {
    UseAlphaTarget(4, 4);
    // A8: alpha from the texture, colour from the diffuse.
    Texture* a8 = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, Format::A8, Pool::Managed, &a8), kOk);
    LockedRect lr;
    ASSERT_EQ(a8->LockRect(0, &lr, nullptr, 0), kOk);
    *static_cast<uint8_t*>(lr.bits) = 0x5A;
    a8->UnlockRect(0);
    device->SetTexture(0, a8);
    // Colour bypasses the texture because an A8 texture has no colour of its own to offer. Alpha
    // is the product 0x5A x 0xFF/255, which stays 0x5A.
    device->SetTextureStageState(0, TSS::ColorOp, TOP::SelectArg2);
    device->SetTextureStageState(0, TSS::ColorArg2, TA::Diffuse);
    device->SetTextureStageState(0, TSS::AlphaOp, TOP::Modulate);
    device->SetTextureStageState(0, TSS::AlphaArg1, TA::Texture);
    device->SetTextureStageState(0, TSS::AlphaArg2, TA::Diffuse);
    Quad(0, 0, 4, 4, 0xFF102030u);
    EXPECT_EQ(ReadTarget(rtSurface)[5], 0x5A102030u);
    a8->Release();

    // DXT1: red and blue end points, indices 0 1 2 3 across the first row.
    Texture* dxt = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::Dxt1, Pool::Managed, &dxt), kOk);
    ASSERT_EQ(dxt->LockRect(0, &lr, nullptr, 0), kOk);
    // A pitch of a compressed level counts bytes per row of blocks, not per row of pixels. A width
    // of 4 is one DXT1 block of 8 bytes.
    EXPECT_EQ(lr.pitch, 8);
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
    std::memcpy(lr.bits, block, 8);
    dxt->UnlockRect(0);
    device->SetTexture(0, dxt);
    device->SetTextureStageState(0, TSS::ColorOp, TOP::SelectArg1);
    device->SetTextureStageState(0, TSS::ColorArg1, TA::Texture);
    device->SetTextureStageState(0, TSS::AlphaOp, TOP::SelectArg1);
    device->SetTextureStageState(0, TSS::AlphaArg1, TA::Texture);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    auto px = ReadTarget(rtSurface);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0xFF0000FFu);
    // The third and fourth palette entries are mixes in thirds of the two end points: two thirds
    // of 255 is 170, or 0xAA, and one third is 85, or 0x55. The fourth entry has the shares
    // exchanged.
    EXPECT_EQ(px[2], 0xFFAA0055u);
    EXPECT_EQ(px[3], 0xFF5500AAu);
    EXPECT_EQ(px[4], 0xFFFF0000u);
    dxt->Release();

    // Three-colour DXT1 (first end point not above the second): index 3 is transparent.
    uint32_t out[16];
    const uint8_t three[8] = {0x1F, 0x00, 0x00, 0xF8, 0xC0, 0x00, 0x00, 0x00};
    DecodeDxt(Format::Dxt1, three, 8, 4, 4, out);
    EXPECT_EQ(out[0], 0xFF0000FFu);
    EXPECT_EQ(out[3], 0x00000000u);
    // DXT3: explicit 4-bit alpha.
    uint8_t dxt3[16] = {0x1F, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    DecodeDxt(Format::Dxt3, dxt3, 16, 4, 4, out);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    // Four alpha bits are widened by a factor of 17, so 1 becomes 0x11 and 15 becomes 0xFF. Full
    // range is therefore reached at both ends.
    EXPECT_EQ(out[1], 0x11FF0000u);
    EXPECT_EQ(out[2], 0x00FF0000u);
    // DXT5: interpolated alpha, 255 and 0 with six steps between.
    uint8_t dxt5[16] = {0xFF, 0x00, 0x88, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    DecodeDxt(Format::Dxt5, dxt5, 16, 4, 4, out);
    EXPECT_EQ(out[0] >> 24, 255u);
    EXPECT_EQ(out[1] >> 24, 0u);
    // The first step between the end points is six sevenths of 255, or 218.57, and the expected
    // value drops the fraction.
    EXPECT_EQ(out[2] >> 24, 218u);
    // A level narrower than a block only writes its own pixels.
    uint32_t small[2] = {0xDEADBEEF, 0xDEADBEEF};
    // The second word is a guard. A decoder that wrote the whole 4 x 4 block for this 1 x 1 level
    // would overwrite it, and in a real level would run past the end of the memory.
    DecodeDxt(Format::Dxt1, block, 8, 1, 1, small);
    EXPECT_EQ(small[0], 0xFFFF0000u);
    EXPECT_EQ(small[1], 0xDEADBEEFu);
}

// Each level has its own flat colour, so the colour of a pixel tells which level was sampled. The
// level follows from texels per pixel: 4 texels over 4 pixels is level 0, over 2 pixels a ratio of
// 2 and level 1, over 1 pixel a ratio of 4 and level 2.
TEST_F(SoftRasterTest, MinifiedQuadsUseTheMatchingMipLevel) {
    Texture* tex = nullptr;
    // Zero levels asks for the full chain down to 1 x 1: sizes 4, 2 and 1, hence the three levels
    // checked next.
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, Format::A8R8G8B8, Pool::Managed, &tex), kOk);
    ASSERT_EQ(tex->GetLevelCount(), 3u);
    const uint32_t colors[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (uint32_t l = 0; l < 3; ++l) {
        SurfaceDesc desc;
        tex->GetLevelDesc(l, &desc);
        LockedRect lr;
        ASSERT_EQ(tex->LockRect(l, &lr, nullptr, 0), kOk);
        // Rows are stepped by the pitch that the lock returned, divided by 4 to count 32-bit
        // texels, because a row in memory may be longer than the level is wide.
        for (uint32_t y = 0; y < desc.height; ++y)
            for (uint32_t x = 0; x < desc.width; ++x)
                static_cast<uint32_t*>(lr.bits)[y * uint32_t(lr.pitch) / 4 + x] = colors[l];
        tex->UnlockRect(l);
    }
    device->SetTexture(0, tex);
    device->SetSamplerState(0, Samp::MipFilter, TexFilter::Point);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    Quad(8, 0, 10, 2, 0xFFFFFFFF);
    Quad(16, 0, 17, 1, 0xFFFFFFFF);
    auto px = BackBuffer();
    EXPECT_EQ(px[0], colors[0]);
    EXPECT_EQ(px[8], colors[1]);
    EXPECT_EQ(px[16], colors[2]);
    // Without a mip filter the first level is sampled.
    device->SetSamplerState(0, Samp::MipFilter, TexFilter::None);
    // The same 2 x 2 size took level 1 above, so reading the colour of level 0 here is the effect
    // of the mip filter alone.
    Quad(24, 0, 26, 2, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(24, 0), colors[0]);
    tex->Release();
}

// Nothing reads the first target back between drawing into it and sampling it, so the drawing has
// to be complete by the time the second draw samples it, without help from the test.
TEST_F(SoftRasterTest, ATargetDrawnBeforeASwitchCanBeSampledAfterIt) {
    // Top half red and bottom half blue, then drawn upside down into the
    // back buffer: every band must see the whole of the first target.
    Surface* target = UseAlphaTarget(64, 64);
    DiffuseOnly();
    Quad(0, 0, 64, 32, 0xFFFF0000u);
    Quad(0, 32, 64, 64, 0xFF0000FFu);
    SwapChain* chain = nullptr;
    device->GetSwapChain(0, &chain);
    Surface* back = nullptr;
    chain->GetBackBuffer(0, 0, &back);
    chain->Release();
    ASSERT_EQ(device->SetRenderTarget(0, back), kOk);
    Matrix proj = PixelProjection(64, 64);
    device->SetTransform(TS::Projection, &proj);
    device->SetTexture(0, rtTexture);
    // Only the colour operation changes. Alpha still comes from the diffuse colour, which is
    // opaque, so both expected pixels have 0xFF there.
    device->SetTextureStageState(0, TSS::ColorOp, TOP::SelectArg1);
    device->SetTextureStageState(0, TSS::ColorArg1, TA::Texture);
    // The v coordinates run from 1 to 0, which turns the picture over: row 5 samples v = 1 -
    // 5.5/64, in the blue half, and row 60 samples the red half.
    Quad(0, 0, 64, 64, 0xFFFFFFFF, 0, 1, 1, 0);
    auto px = ReadTarget(back);
    EXPECT_EQ(px[size_t(5) * 64 + 5], 0xFF0000FFu);
    EXPECT_EQ(px[size_t(60) * 64 + 5], 0xFFFF0000u);
    // The stage is cleared while the texture is still alive, ahead of its release in TearDown.
    device->SetTexture(0, nullptr);
    back->Release();
    (void)target;
}

// From x = 2 to x = 6 exactly four pixels are drawn, 2 to 5. Leaving out the end lets connected
// lines share a vertex without drawing that pixel twice.
TEST_F(SoftRasterTest, LinesLeaveOutTheirLastPixel) {
    DiffuseOnly();
    device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
    QuadVertex line[2] = {{2, 5, 0, 0xFFFF0000u, 0, 0}, {6, 5, 0, 0xFFFF0000u, 0, 0}};
    void* data = nullptr;
    vb->Lock(0, sizeof line, &data, 0);
    std::memcpy(data, line, sizeof line);
    vb->Unlock();
    ASSERT_EQ(device->DrawPrimitive(PT::LineList, 0, 1), kOk);
    auto px = BackBuffer();
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(px[size_t(5) * width + x], (x >= 2 && x < 6) ? 0xFFFF0000u : 0xFF000000u) << x;
}

TEST_F(SoftRasterTest, ClearFillsTheViewportOnly) {
    device->Clear(0, nullptr, ClearFlag::Target, 0xFF0000FFu, 1, 0);
    // Origin (4, 6) and size 10 x 8 cover columns 4 to 13 and rows 6 to 13. The checks take the
    // first and last pixel inside, then one just below and one just to the left.
    Viewport vp{4, 6, 10, 8, 0, 1};
    device->SetViewport(&vp);
    device->Clear(0, nullptr, ClearFlag::Target, 0x00FF0000u, 1, 0);
    auto px = BackBuffer();
    EXPECT_EQ(px[size_t(6) * width + 4], 0xFFFF0000u); // X8: alpha reads back as 255
    EXPECT_EQ(px[size_t(13) * width + 13], 0xFFFF0000u);
    EXPECT_EQ(px[size_t(14) * width + 13], 0xFF0000FFu);
    EXPECT_EQ(px[size_t(6) * width + 3], 0xFF0000FFu);
}

// Random quads through every specialised loop, drawn again through the
// general loop alone and with another number of threads: the same pixels.
TEST_F(SoftRasterTest, SpecialisedLoopsAndThreadsMatchTheGeneralLoop) {
    // A fixed seed gives the same scene in each run, so a reported pixel can be reproduced. Adding
    // or removing a draw from the generator changes everything after it.
    std::mt19937 rng(1234);
    auto rnd = [&](int n) { return int(rng() % uint32_t(n)); };
    std::vector<uint32_t> texels(16 * 16);
    // About a quarter of the texels are fully transparent, a quarter fully opaque and half have
    // random alpha. Loops that treat the two extremes specially thus meet all three kinds, often
    // side by side.
    for (uint32_t& t : texels) {
        uint32_t a = rnd(4) == 0 ? 0 : (rnd(3) == 0 ? 255 : uint32_t(rnd(256)));
        t = a << 24 | (rng() & 0xFFFFFF);
    }
    Texture* tex = MakeTexture(16, 16, texels);
    Texture* odd = MakeTexture(3, 5, std::vector<uint32_t>(texels.begin(), texels.begin() + 15));

    // Holds everything random about one quad. The list is made once and replayed by each
    // rendering, so that the renderings differ only in the loop and thread settings. Shape 0 is
    // 1:1, 1 is scaled and 2 is rotated; texture 0 means none.
    struct Draw {
        int texture, blend, texMode, filter, address, addressV, shape;
        uint32_t color;
        float x, y, w, h, angle, u0, v0, u1, v1;
    };
    std::vector<Draw> draws;
    for (int i = 0; i < 400; ++i) {
        Draw d;
        d.texture = rnd(3);
        d.blend = rnd(6);
        d.texMode = rnd(3);
        d.filter = rnd(2);
        d.address = rnd(4);
        // Half of the quads use the same mode in both directions and half use the next mode for v,
        // so a loop that took one direction's mode for both would show.
        d.addressV = (d.address + rnd(2)) % 4;
        d.shape = rnd(3);
        d.color = rnd(3) == 0 ? 0xFFFFFFFFu : (rng() | (rnd(2) ? 0xFF000000u : 0u));
        // Positions from -10 to 69 on a 64 x 64 target push many quads over an edge, which
        // exercises clipping along with the loops.
        d.x = float(rnd(80) - 10);
        d.y = float(rnd(80) - 10);
        d.w = float(1 + rnd(40));
        d.h = float(1 + rnd(40));
        if (d.shape == 0) { // 1:1
            d.w = 16;
            d.h = 16;
        }
        d.angle = d.shape == 2 ? float(rnd(628)) / 100.0f : 0.0f;
        d.u0 = d.shape == 0 ? 0.0f : float(rnd(40) - 20) / 10.0f;
        d.v0 = d.shape == 0 ? 0.0f : float(rnd(40) - 20) / 10.0f;
        // The span is added to the start, so the coordinates always increase, by 0.1 to 4.0.
        // Together with starts from -2.0 to 1.9 this samples far outside the texture and uses the
        // address modes.
        d.u1 = d.shape == 0 ? 1.0f : d.u0 + float(rnd(40) + 1) / 10.0f;
        d.v1 = d.shape == 0 ? 1.0f : d.v0 + float(rnd(40) + 1) / 10.0f;
        if (d.shape == 0 && rnd(2)) { // whole texels off the origin
            // The 1:1 shape starts with u0 = 0 and u1 = 1, so adding the shifted u0 to u1 keeps
            // the span at exactly one texture. A shift of 3 gives 0.1875 to 1.1875: three whole
            // texels, with the last three columns beyond the edge.
            d.u0 += float(rnd(8)) / 16.0f;
            d.u1 += d.u0;
            d.v0 += float(rnd(8)) / 16.0f;
            d.v1 += d.v0;
        }
        draws.push_back(d);
    }
    // Each row is the enable flag, the source factor and the destination factor, indexed by a
    // draw's blend number.
    const uint32_t blends[6][3] = {{0, Blend::One, Blend::Zero},     {1, Blend::SrcAlpha, Blend::InvSrcAlpha},
                                   {1, Blend::SrcAlpha, Blend::One}, {1, Blend::One, Blend::InvSrcAlpha},
                                   {1, Blend::One, Blend::One},      {1, Blend::DestColor, Blend::Zero}};
    const uint32_t modes[3][3] = {{TOP::Modulate, TA::Texture, TA::Diffuse},
                                  {TOP::SelectArg1, TA::Texture, TA::Diffuse},
                                  {TOP::SelectArg2, TA::Texture, TA::Diffuse}};

    // Replays the list from a fresh clear and sets each state the draws vary before each quad, so
    // the result does not depend on what the previous rendering left behind.
    auto render = [&](Surface* target, int w, int h) {
        device->Clear(0, nullptr, ClearFlag::Target, 0x80402010u, 1, 0);
        for (const Draw& d : draws) {
            device->SetTexture(0, d.texture == 0 ? nullptr : (d.texture == 1 ? tex : odd));
            device->SetRenderState(RS::AlphaBlendEnable, blends[d.blend][0]);
            device->SetRenderState(RS::SrcBlend, blends[d.blend][1]);
            device->SetRenderState(RS::DestBlend, blends[d.blend][2]);
            for (uint32_t t : {TSS::ColorOp, TSS::AlphaOp})
                device->SetTextureStageState(0, t, modes[d.texMode][0]);
            for (uint32_t t : {TSS::ColorArg1, TSS::AlphaArg1})
                device->SetTextureStageState(0, t, modes[d.texMode][1]);
            for (uint32_t t : {TSS::ColorArg2, TSS::AlphaArg2})
                device->SetTextureStageState(0, t, modes[d.texMode][2]);
            uint32_t f = d.filter ? TexFilter::Linear : TexFilter::Point;
            device->SetSamplerState(0, Samp::MagFilter, f);
            device->SetSamplerState(0, Samp::MinFilter, f);
            // Each mode places the texels beyond the edges that the pixels
            // near them mix.
            const uint32_t addresses[4] = {TAddress::Wrap, TAddress::Clamp, TAddress::Mirror, TAddress::Border};
            device->SetSamplerState(0, Samp::AddressU, addresses[d.address]);
            device->SetSamplerState(0, Samp::AddressV, addresses[d.addressV]);
            if (d.angle == 0.0f) {
                Quad(d.x, d.y, d.x + d.w, d.y + d.h, d.color, d.u0, d.v0, d.u1, d.v1);
            } else {
                float c = std::cos(d.angle), s = std::sin(d.angle), cx = d.x + d.w / 2, cy = d.y + d.h / 2;
                // Turns a corner about the quad's centre. For a 10 x 10 quad and a quarter turn,
                // the corner (0, 0) becomes (-5, -5) and lands at (cx + 5, cy - 5), which is
                // clockwise on a screen whose y grows downwards.
                auto at = [&](float px, float py, float u, float v) {
                    px -= d.w / 2;
                    py -= d.h / 2;
                    return QuadVertex{cx + px * c - py * s, cy + px * s + py * c, 0, d.color, u, v};
                };
                // Both triangles take the diagonal's ends from the same calls with the same
                // arguments, so they share bit-equal vertices and leave no gap or double pixel
                // along it.
                QuadVertex q[6] = {at(0, 0, d.u0, d.v0),   at(d.w, 0, d.u1, d.v0),   at(0, d.h, d.u0, d.v1),
                                   at(d.w, 0, d.u1, d.v0), at(d.w, d.h, d.u1, d.v1), at(0, d.h, d.u0, d.v1)};
                DrawVertices(q, 6);
            }
        }
        (void)w;
        (void)h;
        return ReadTarget(target);
    };

    // The back buffer has to come first. UseComparisonTarget(false) does not bind it again, so
    // after the alpha target had been selected the draws would go there while the back buffer was
    // read.
    for (int withAlpha = 0; withAlpha < 2; ++withAlpha) {
        Surface* target = UseComparisonTarget(withAlpha != 0);
        // Each drawing is drawn anew, not found the same as the last one.
        SetFrameReuse(false);
        SetRasterReferenceOnly(true);
        SetRasterThreads(-1);
        auto reference = render(target, 64, 64);
        SetRasterReferenceOnly(false);
        // One setting changes at a time: this rendering differs from the reference only in the
        // loops used, and the next one differs from this only in its threads. A mismatch therefore
        // names its cause.
        auto fast = render(target, 64, 64);
        SetRasterThreads(4);
        auto threaded = render(target, 64, 64);
        SetRasterThreads(0);
        SetFrameReuse(true);
        int differences = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            // The counter moves only for pixels that differ, since the comparison before it ends
            // the test otherwise. The first five are reported and the rest merely counted, so a
            // broad failure stays readable.
            if (reference[i] != fast[i] && differences++ < 5)
                ADD_FAILURE() << std::hex << "pixel " << std::dec << i << std::hex << " general " << reference[i]
                              << " specialised " << fast[i];
        }
        EXPECT_EQ(differences, 0);
        EXPECT_EQ(fast, threaded);
        if (!withAlpha)
            target->Release();
    }
    tex->Release();
    odd->Release();
}

// A picture drawn scaled onto the back buffer with alpha blending, as a
// scene drawn first into a texture reaches the screen: runs of opaque pixels
// with translucent ones among them, axis-aligned and rotated, its texels
// alone and tinted by an opaque and a translucent colour, through the
// specialised loops and the general one.
TEST_F(SoftRasterTest, AMostlyOpaquePictureBlendedByItsAlphaMatchesTheGeneralLoop) {
    std::mt19937 rng(99);
    // One texel in 24 gets a random alpha and the others are opaque, so opaque runs are long yet
    // broken at irregular places, where a loop that copies opaque pixels must return to blending.
    std::vector<uint32_t> texels(32 * 32);
    for (uint32_t& t : texels)
        t = (rng() % 24 == 0 ? (rng() & 0xFFu) : 0xFFu) << 24 | (rng() & 0xFFFFFFu);
    Texture* tex = MakeTexture(32, 32, texels);
    Surface* target = UseComparisonTarget(false);
    auto render = [&] {
        device->Clear(0, nullptr, ClearFlag::Target, 0xFF402010u, 1, 0);
        device->SetTexture(0, tex);
        device->SetRenderState(RS::AlphaBlendEnable, 1);
        device->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
        device->SetSamplerState(0, Samp::MagFilter, TexFilter::Linear);
        device->SetSamplerState(0, Samp::MinFilter, TexFilter::Linear);
        device->SetSamplerState(0, Samp::AddressU, TAddress::Clamp);
        device->SetSamplerState(0, Samp::AddressV, TAddress::Clamp);
        // The first colour is not used by its operation, which takes the texel alone. The second
        // tints but keeps alpha at 0xFF, so opaque texels stay opaque; the third scales alpha by
        // 0x90/255 and leaves no pixel opaque.
        const uint32_t colors[3] = {0xFFFFFFFFu, 0xFFC0E080u, 0x90FFFFFFu};
        for (int k = 0; k < 3; ++k) {
            const uint32_t op = k == 0 ? TOP::SelectArg1 : TOP::Modulate;
            for (uint32_t t : {TSS::ColorOp, TSS::AlphaOp})
                device->SetTextureStageState(0, t, op);
            for (uint32_t t : {TSS::ColorArg1, TSS::AlphaArg1})
                device->SetTextureStageState(0, t, TA::Texture);
            for (uint32_t t : {TSS::ColorArg2, TSS::AlphaArg2})
                device->SetTextureStageState(0, t, TA::Diffuse);
            // 32 texels over 45 pixels, the scale of a 768-line picture
            // shown on 1080 lines.
            const float x = 2.0f + 7.0f * float(k), y = 1.0f + 8.0f * float(k);
            // 45/32 is 1.40625, the same as 1080/768. The quads move by 7 and 8 pixels per pass,
            // and the last one ends at 61 and 62, still within the 64 x 64 target.
            Quad(x, y, x + 45.0f, y + 45.0f, colors[k], 0.0f, 0.0f, 1.0f, 1.0f);
            // The square reaches 20 pixels each way from the centre (32, 32), so its corners are
            // 28.3 away at the most and no angle takes it over the target's edge.
            const float c = std::cos(0.3f + float(k)), sn = std::sin(0.3f + float(k)), cx = 32.0f, cy = 32.0f;
            auto at = [&](float px, float py, float u, float v) {
                return QuadVertex{cx + px * c - py * sn, cy + px * sn + py * c, 0, colors[k], u, v};
            };
            QuadVertex q[6] = {at(-20, -20, 0, 0), at(20, -20, 1, 0), at(-20, 20, 0, 1),
                               at(20, -20, 1, 0),  at(20, 20, 1, 1),  at(-20, 20, 0, 1)};
            DrawVertices(q, 6);
        }
        return ReadTarget(target);
    };
    SetFrameReuse(false);
    SetRasterReferenceOnly(true);
    const auto reference = render();
    SetRasterReferenceOnly(false);
    const auto fast = render();
    SetFrameReuse(true);
    int differences = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        if (reference[i] != fast[i] && differences++ < 5)
            ADD_FAILURE() << "pixel " << i << std::hex << " general " << reference[i] << " specialised " << fast[i];
    EXPECT_EQ(differences, 0);
    device->SetTexture(0, nullptr);
    target->Release();
    tex->Release();
}

// The specialised loops with the alpha test, textures of one colour, and
// drawings whose opaque rectangles and fills hide what was drawn before
// them, against the general loop drawing every command: rotated, scaled and
// 1:1 quads, each blend mode, texture mode and address mode, each comparison
// with references at both ends and between.
TEST_F(SoftRasterTest, AlphaTestedAndHiddenDrawsMatchTheGeneralLoop) {
    std::mt19937 rng(4321);
    auto rnd = [&](int n) { return int(rng() % uint32_t(n)); };
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t& t : texels) {
        const uint32_t a = rnd(4) == 0 ? 0 : (rnd(3) == 0 ? 255 : uint32_t(rnd(256)));
        t = a << 24 | (rng() & 0xFFFFFF);
    }
    Texture* tex = MakeTexture(16, 16, texels);
    // One colour repeated (a plain rectangle's texture).
    Texture* plain = MakeTexture(4, 4, std::vector<uint32_t>(16, 0x9A40C080u));
    const uint32_t blends[5][3] = {{0, Blend::One, Blend::Zero},
                                   {1, Blend::SrcAlpha, Blend::InvSrcAlpha},
                                   {1, Blend::SrcAlpha, Blend::One},
                                   {1, Blend::One, Blend::InvSrcAlpha},
                                   {1, Blend::One, Blend::One}};
    const uint32_t modes[3][3] = {{TOP::Modulate, TA::Texture, TA::Diffuse},
                                  {TOP::SelectArg1, TA::Texture, TA::Diffuse},
                                  {TOP::SelectArg2, TA::Texture, TA::Diffuse}};
    // The pairs include tests that pass nothing (Greater 0xFF, Less 0), tests that pass everything
    // (GreaterEqual 0, LessEqual 0xFF), and ones that split off only one extreme (Equal 0xFF,
    // NotEqual 0), where a shortcut for the whole draw is most tempting.
    struct Case {
        uint32_t func, ref;
    } cases[] = {{Cmp::Greater, 0},      {Cmp::Greater, 0x80}, {Cmp::Greater, 0xFF}, {Cmp::GreaterEqual, 0x40},
                 {Cmp::GreaterEqual, 0}, {Cmp::Less, 0},       {Cmp::Less, 0x90},    {Cmp::LessEqual, 0xFF},
                 {Cmp::Equal, 0xFF},     {Cmp::NotEqual, 0},   {Cmp::Never, 0x10},   {Cmp::Always, 0x10}};

    // One drawing: a fill, then quads, some of them opaque rectangles over
    // most of the target, a fill of a part, and alpha-tested sparks.
    auto render = [&](Surface* target, const Case& c, uint32_t seed) {
        // The scene is not stored but generated anew from the seed. A private generator per call
        // makes the three renderings of a case identical and leaves the outer generator untouched
        // by the drawing.
        std::mt19937 draws(seed);
        auto pick = [&](int n) { return int(draws() % uint32_t(n)); };
        device->Clear(0, nullptr, ClearFlag::Target, 0x80402010u, 1, 0);
        device->SetRenderState(RS::AlphaFunc, c.func);
        device->SetRenderState(RS::AlphaRef, c.ref);
        for (int i = 0; i < 60; ++i) {
            // One step in twelve is a fill instead of a quad. Its left and top lie in 0 to 39 and
            // its right and bottom in 30 to 69, so the rectangles vary widely and may extend past
            // the target. The colour is forced opaque, and the fill hides whatever it covers.
            if (pick(12) == 0) {
                const Rect part{pick(40), pick(40), 30 + pick(40), 30 + pick(40)};
                device->SetRenderState(RS::AlphaTestEnable, 0);
                device->Clear(1, &part, ClearFlag::Target, draws() | 0xFF000000u, 1, 0);
                continue;
            }
            const int blend = pick(5), mode = pick(3), shape = pick(4);
            // Shape 0 is neither tested nor blended, so it replaces all it covers and makes the
            // earlier draws beneath it irrelevant. Two in three of the other quads are
            // alpha-tested; those may leave holes and must not count as hiding anything.
            const bool tested = shape == 0 ? false : pick(3) != 0;
            device->SetRenderState(RS::AlphaTestEnable, tested ? 1 : 0);
            // Out of five values, one means no texture, one the single-colour texture and three
            // the random one.
            const int texture = pick(5);
            device->SetTexture(0, texture == 0 ? nullptr : (texture == 1 ? plain : tex));
            device->SetRenderState(RS::AlphaBlendEnable, shape == 0 ? 0 : blends[blend][0]);
            device->SetRenderState(RS::SrcBlend, blends[blend][1]);
            device->SetRenderState(RS::DestBlend, blends[blend][2]);
            for (uint32_t t : {TSS::ColorOp, TSS::AlphaOp})
                device->SetTextureStageState(0, t, modes[mode][0]);
            for (uint32_t t : {TSS::ColorArg1, TSS::AlphaArg1})
                device->SetTextureStageState(0, t, modes[mode][1]);
            for (uint32_t t : {TSS::ColorArg2, TSS::AlphaArg2})
                device->SetTextureStageState(0, t, modes[mode][2]);
            const uint32_t f = pick(3) ? TexFilter::Linear : TexFilter::Point;
            device->SetSamplerState(0, Samp::MagFilter, f);
            device->SetSamplerState(0, Samp::MinFilter, f);
            const uint32_t addresses[4] = {TAddress::Clamp, TAddress::Wrap, TAddress::Mirror, TAddress::Border};
            device->SetSamplerState(0, Samp::AddressU, addresses[pick(4)]);
            device->SetSamplerState(0, Samp::AddressV, addresses[pick(4)]);
            const uint32_t color = pick(3) == 0 ? 0xFFFFFFFFu : uint32_t(draws());
            // Starts between -8 and 15 with sides of 40 to 79 pixels cover a large part of the 64
            // x 64 target. The texture repeats or extends one to three times across it, depending
            // on the address mode.
            if (shape == 0) { // an opaque rectangle over much of the target
                const float x = float(pick(24) - 8), y = float(pick(24) - 8);
                Quad(x, y, x + 40 + float(pick(40)), y + 40 + float(pick(40)), color, 0, 0, float(1 + pick(3)),
                     float(1 + pick(3)));
            } else if (shape == 1) { // 1:1
                const float x = float(pick(64) - 8), y = float(pick(64) - 8);
                Quad(x, y, x + 16, y + 16, color);
            } else if (shape == 2) { // scaled
                // The span is 0.1 to 3.0 textures over 2 to 41 pixels, so both magnified and
                // minified quads occur, starting at a fraction of a texel.
                const float x = float(pick(64) - 8), y = float(pick(64) - 8);
                Quad(x, y, x + float(2 + pick(40)), y + float(2 + pick(40)), color, 0.1f, 0.2f,
                     0.1f + float(1 + pick(30)) / 10.0f, 0.2f + float(1 + pick(30)) / 10.0f);
            } else { // rotated
                const float angle = float(pick(628)) / 100.0f, w = float(4 + pick(24)), h = float(4 + pick(24));
                const float cx = float(pick(64)), cy = float(pick(64));
                const float cs = std::cos(angle), sn = std::sin(angle);
                auto at = [&](float px, float py, float u, float v) {
                    px -= w / 2;
                    py -= h / 2;
                    return QuadVertex{cx + px * cs - py * sn, cy + px * sn + py * cs, 0, color, u, v};
                };
                QuadVertex q[6] = {at(0, 0, 0, 0), at(w, 0, 1, 0), at(0, h, 0, 1),
                                   at(w, 0, 1, 0), at(w, h, 1, 1), at(0, h, 0, 1)};
                DrawVertices(q, 6);
            }
        }
        return ReadTarget(target);
    };

    SetFrameReuse(false);
    for (int withAlpha = 0; withAlpha < 2; ++withAlpha) {
        Surface* target = UseComparisonTarget(withAlpha != 0);
        for (const Case& c : cases) {
            // Drawn once per case and handed to all three renderings. Taking a new seed for each
            // would compare different scenes.
            const uint32_t seed = uint32_t(rng());
            SetRasterReferenceOnly(true);
            SetRasterThreads(-1);
            const auto reference = render(target, c, seed);
            SetRasterReferenceOnly(false);
            const auto fast = render(target, c, seed);
            SetRasterThreads(4);
            const auto threaded = render(target, c, seed);
            SetRasterThreads(0);
            int differences = 0;
            for (size_t i = 0; i < reference.size(); ++i)
                if (reference[i] != fast[i] && differences++ < 3)
                    ADD_FAILURE() << std::hex << "function " << c.func << " reference " << c.ref << " pixel "
                                  << std::dec << i << std::hex << " general " << reference[i] << " specialised "
                                  << fast[i];
            EXPECT_EQ(differences, 0) << "function " << c.func << " reference " << c.ref << " alpha " << withAlpha;
            EXPECT_EQ(fast, threaded);
        }
        if (!withAlpha)
            target->Release();
    }
    // Frame reuse and the alpha test were switched for the whole run of cases and are put back
    // once all of them are done.
    SetFrameReuse(true);
    device->SetRenderState(RS::AlphaTestEnable, 0);
    tex->Release();
    plain->Release();
}

// Wide rectangles sampled bilinearly, which mix each texture row once for
// all the pixel rows that read it: magnified (the full-screen picture's
// 1.40625 among them), minified, flipped, reaching past the texture's edges,
// wider than the columns mixed at a time, in each blend and texture mode.
TEST_F(SoftRasterTest, WideLinearRectanglesMatchTheGeneralLoop) {
    std::mt19937 rng(777);
    auto rnd = [&](int n) { return int(rng() % uint32_t(n)); };
    // Neither side is a power of two, so wrapping cannot be done by masking coordinate bits, and
    // the texel size 1/37 or 1/23 is not exact in binary.
    std::vector<uint32_t> texels(37 * 23);
    for (uint32_t& t : texels)
        t = uint32_t(rnd(4) == 0 ? 0 : rnd(256)) << 24 | (rng() & 0xFFFFFF);
    Texture* tex = MakeTexture(37, 23, texels);
    const uint32_t blends[5][3] = {{0, Blend::One, Blend::Zero},
                                   {1, Blend::SrcAlpha, Blend::InvSrcAlpha},
                                   {1, Blend::SrcAlpha, Blend::One},
                                   {1, Blend::One, Blend::InvSrcAlpha},
                                   {1, Blend::One, Blend::One}};
    const uint32_t addresses[4] = {TAddress::Clamp, TAddress::Wrap, TAddress::Mirror, TAddress::Border};
    const float scales[] = {1.40625f, 2.5f, 3.0f, 0.7f, 1.0f};
    // One rectangle with its states, made in advance so that the three renderings replay the same
    // list.
    struct Draw {
        int blend, modulate, addressU, addressV;
        uint32_t color;
        float x, y, w, h, u0, v0, u1, v1;
    };
    std::vector<Draw> draws;
    for (int i = 0; i < 80; ++i) {
        Draw d{rnd(5), rnd(2), rnd(4), rnd(4), rnd(2) ? 0xFFFFFFFFu : uint32_t(rng()), 0, 0, 0, 0, 0, 0, 0, 0};
        // The two directions are scaled independently, so a rectangle can be magnified across and
        // minified down.
        const float sx = scales[rnd(5)], sy = scales[rnd(5)];
        // Texture spans from a little before the first texel to a little past
        // the last, or inside it; the pixels then follow the scale.
        const bool past = rnd(3) == 0;
        d.u0 = past ? -0.15f : float(rnd(10)) / 37.0f;
        d.u1 = past ? 1.2f : d.u0 + float(10 + rnd(20)) / 37.0f;
        d.v0 = past ? -0.1f : float(rnd(6)) / 23.0f;
        d.v1 = past ? 1.15f : d.v0 + float(8 + rnd(12)) / 23.0f;
        // A quarter of the rectangles are stretched twelvefold to become really wide: 20 texels at
        // 1.40625 give 337.5 pixels instead of about 28. The cap of 690 also keeps 700 - int(d.w)
        // positive further down, as the random helper divides by that number.
        d.w = std::min(690.0f, (d.u1 - d.u0) * 37.0f * sx * (rnd(4) == 0 ? 12.0f : 1.0f));
        d.h = (d.v1 - d.v0) * 23.0f * sy;
        // Flips the picture by exchanging the coordinates. This has to follow the size
        // calculation, where a reversed span would give a negative width or height.
        if (rnd(3) == 0)
            std::swap(d.u0, d.u1);
        if (rnd(3) == 0)
            std::swap(d.v0, d.v1);
        // Quarter-pixel offsets move the sample points relative to the texels. The right end stays
        // below 701, inside the 704-pixel target.
        d.x = float(rnd(700 - int(d.w))) + float(rnd(4)) / 4.0f;
        // Starting up to 10 pixels above the target cuts off some first rows. The lower bound of 1
        // keeps the random helper from dividing by zero; the tallest rectangle here is 1.25 x 23 x
        // 3 = 86.25 pixels.
        d.y = float(rnd(std::max(1, 150 - int(d.h)))) - 10.0f + float(rnd(4)) / 4.0f;
        draws.push_back(d);
    }
    auto render = [&](Surface* target) {
        device->Clear(0, nullptr, ClearFlag::Target, 0x80402010u, 1, 0);
        device->SetTexture(0, tex);
        device->SetSamplerState(0, Samp::MagFilter, TexFilter::Linear);
        device->SetSamplerState(0, Samp::MinFilter, TexFilter::Linear);
        for (const Draw& d : draws) {
            device->SetRenderState(RS::AlphaBlendEnable, blends[d.blend][0]);
            device->SetRenderState(RS::SrcBlend, blends[d.blend][1]);
            device->SetRenderState(RS::DestBlend, blends[d.blend][2]);
            for (uint32_t t : {TSS::ColorOp, TSS::AlphaOp})
                device->SetTextureStageState(0, t, d.modulate ? TOP::Modulate : TOP::SelectArg1);
            for (uint32_t t : {TSS::ColorArg1, TSS::AlphaArg1})
                device->SetTextureStageState(0, t, TA::Texture);
            for (uint32_t t : {TSS::ColorArg2, TSS::AlphaArg2})
                device->SetTextureStageState(0, t, TA::Diffuse);
            device->SetSamplerState(0, Samp::AddressU, addresses[d.addressU]);
            device->SetSamplerState(0, Samp::AddressV, addresses[d.addressV]);
            Quad(d.x, d.y, d.x + d.w, d.y + d.h, d.color, d.u0, d.v0, d.u1, d.v1);
        }
        return ReadTarget(target);
    };

    Surface* target = UseAlphaTarget(704, 160);
    SetFrameReuse(false);
    SetRasterReferenceOnly(true);
    SetRasterThreads(-1);
    const auto reference = render(target);
    SetRasterReferenceOnly(false);
    const auto fast = render(target);
    SetRasterThreads(4);
    const auto threaded = render(target);
    SetRasterThreads(0);
    SetFrameReuse(true);
    int differences = 0;
    // The target is 704 pixels wide, so the remainder and quotient by 704 turn an index back into
    // a column and row for the message.
    for (size_t i = 0; i < reference.size(); ++i)
        if (reference[i] != fast[i] && differences++ < 5)
            ADD_FAILURE() << "pixel " << i % 704 << ", " << i / 704 << std::hex << " general " << reference[i]
                          << " specialised " << fast[i];
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(fast, threaded);
    tex->Release();
}

// Sprites drawn where a fast path could part from the general loop: 1:1
// rectangles whose texels land on pixel centres (point and linear), half a
// pixel or half a texel off them, reaching past the texture's edges clamped
// or wrapped, cut by the target's edge, tinted translucent; rotated and
// scaled pictures sampled bilinearly with every addressing mode, blend mode
// and the alpha test, on a texture wider than 127 texels (coordinates past
// 31 bits) and on a small one. Each case alone, through the specialised
// loops and the general one.
TEST_F(SoftRasterTest, SpriteFastPathsMatchTheGeneralLoop) {
    std::mt19937 rng(4242);
    auto picture = [&](int w, int h) {
        // Quarters: transparent, opaque, random alpha, runs of each.
        std::vector<uint32_t> px(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Numbers the quarters 0 and 1 across the top and 2 and 3 across the bottom. The
                // last has runs of five columns with alpha 0, 127 and 254 in turn: at (100, 100)
                // of the 160 x 144 picture, 100/5 = 20, 20 % 3 = 2, so alpha is 254, just short of
                // opaque.
                const int quarter = (x * 2 / w) + 2 * (y * 2 / h);
                uint32_t a = quarter == 0 ? 0 : quarter == 1 ? 255 : quarter == 2 ? rng() & 0xFF : ((x / 5) % 3) * 127;
                px[size_t(y) * w + x] = a << 24 | (rng() & 0xFFFFFF);
            }
        return px;
    };
    Texture* wide = MakeTexture(160, 144, picture(160, 144));
    Texture* small = MakeTexture(64, 64, picture(64, 64));
    const uint32_t blends[5][3] = {{0, Blend::One, Blend::Zero},
                                   {1, Blend::SrcAlpha, Blend::InvSrcAlpha},
                                   {1, Blend::SrcAlpha, Blend::One},
                                   {1, Blend::One, Blend::InvSrcAlpha},
                                   {1, Blend::One, Blend::One}};
    const uint32_t addresses[4] = {TAddress::Clamp, TAddress::Wrap, TAddress::Mirror, TAddress::Border};
    // Describes one sprite drawn alone on a cleared target. The name is carried along for failure
    // messages; the offsets are in texels and are turned into texture coordinates only when drawn,
    // because the two textures differ in size.
    struct Case {
        std::string name;
        bool wideTexture, linear, alphaTest;
        int blend, addressU, addressV;
        uint32_t color;
        float x, y, scale, angle, u0, v0; // u0, v0: texels off the first
    };
    std::vector<Case> cases;
    // Each of the 20 combinations of texture, filter and blend mode gives eight 1:1 cases, and the
    // ten linear ones add nine rotated cases each, 250 cases in all.
    for (int tw = 0; tw < 2; ++tw)
        for (int linear = 0; linear < 2; ++linear)
            for (int blend = 0; blend < 5; ++blend) {
                const bool w = tw != 0;
                const std::string tag = std::string(w ? " wide" : " small") + (linear ? " linear" : " point") +
                                        " blend " + std::to_string(blend);
                cases.push_back(
                    {"1:1 on centres" + tag, w, linear != 0, false, blend, 0, 0, 0xFFFFFFFFu, 10, 20, 1, 0, 0, 0});
                cases.push_back({"1:1 half a pixel off" + tag, w, linear != 0, false, blend, 0, 0, 0xFFFFFFFFu, 10.5f,
                                 20.5f, 1, 0, 0, 0});
                cases.push_back({"1:1 half a texel off" + tag, w, linear != 0, false, blend, 0, 0, 0xFFFFFFFFu, 10, 20,
                                 1, 0, 0.5f, 0.5f});
                cases.push_back({"1:1 wrapped past the edges" + tag, w, linear != 0, false, blend, 1, 1, 0xFFFFFFFFu,
                                 10, 20, 1, 0, -17, -9});
                cases.push_back({"1:1 clamped past the edges" + tag, w, linear != 0, false, blend, 0, 0, 0xFFFFFFFFu,
                                 10, 20, 1, 0, -17, 9});
                // On the 256 x 256 target the sprite loses 30 columns on the left and everything
                // below its 56th row, so drawing starts inside the texture, not at its first
                // texel.
                cases.push_back({"1:1 cut by the target's edge" + tag, w, linear != 0, false, blend, 0, 1, 0xFFFFFFFFu,
                                 -30, 200, 1, 0, 0, 0});
                cases.push_back({"1:1 translucent tint" + tag, w, linear != 0, false, blend, 0, 0, 0x80C0FF40u, 10, 20,
                                 1, 0, 0, 0});
                cases.push_back(
                    {"1:1 alpha-tested" + tag, w, linear != 0, true, blend, 0, 0, 0xFFFFFFFFu, 10, 20, 1, 0, 0, 0});
                if (!linear)
                    continue;
                const float scales[] = {0.75f, 1.0f, 1.6f};
                const float angles[] = {0.3f, 2.5f, 4.0f};
                for (int a = 0; a < 3; ++a)
                    for (int sc = 0; sc < 3; ++sc) {
                        // Spreads the address modes over the angles, scales and blends without
                        // trying all combinations. With a = 2, sc = 1 and blend = 3 the index is 6
                        // % 4 = 2, mirrored in u, and (2 + 2) % 4 = 0, clamped in v.
                        const int address = (a + sc + blend) % 4;
                        cases.push_back({"rotated " + std::to_string(angles[a]) + " scaled " +
                                             std::to_string(scales[sc]) + " address " + std::to_string(address) + tag,
                                         w, true, (a + sc) % 5 == 0, blend, address, (address + a) % 4,
                                         sc == 1 ? 0x90FFC080u : 0xFFFFFFFFu, 40.0f + float(a) * 0.25f, 30.0f,
                                         scales[sc], angles[a], sc == 2 ? -7.0f : 0.0f, 0});
                    }
            }
    Surface* target = UseAlphaTarget(256, 256);
    auto render = [&](const Case& c) {
        device->Clear(0, nullptr, ClearFlag::Target, 0x80402010u, 1, 0);
        Texture* tex = c.wideTexture ? wide : small;
        const float tw = c.wideTexture ? 160.0f : 64.0f, th = c.wideTexture ? 144.0f : 64.0f;
        device->SetTexture(0, tex);
        device->SetRenderState(RS::AlphaBlendEnable, blends[c.blend][0]);
        device->SetRenderState(RS::SrcBlend, blends[c.blend][1]);
        device->SetRenderState(RS::DestBlend, blends[c.blend][2]);
        device->SetRenderState(RS::AlphaTestEnable, c.alphaTest ? 1 : 0);
        device->SetRenderState(RS::AlphaFunc, Cmp::Greater);
        device->SetRenderState(RS::AlphaRef, 0x40);
        for (uint32_t t : {TSS::ColorOp, TSS::AlphaOp})
            device->SetTextureStageState(0, t, TOP::Modulate);
        for (uint32_t t : {TSS::ColorArg1, TSS::AlphaArg1})
            device->SetTextureStageState(0, t, TA::Texture);
        for (uint32_t t : {TSS::ColorArg2, TSS::AlphaArg2})
            device->SetTextureStageState(0, t, TA::Diffuse);
        const uint32_t f = c.linear ? TexFilter::Linear : TexFilter::Point;
        device->SetSamplerState(0, Samp::MagFilter, f);
        device->SetSamplerState(0, Samp::MinFilter, f);
        device->SetSamplerState(0, Samp::AddressU, addresses[c.addressU]);
        device->SetSamplerState(0, Samp::AddressV, addresses[c.addressV]);
        // Converts texels to coordinates: 17 texels left of a 160-texel picture is -0.10625. The
        // span added later is always exactly 1, so the size on screen alone sets the scale.
        const float u0 = c.u0 / tw, v0 = c.v0 / th, w = tw * c.scale, h = th * c.scale;
        if (c.angle == 0.0f) {
            Quad(c.x, c.y, c.x + w, c.y + h, c.color, u0, v0, u0 + 1, v0 + 1);
        } else {
            const float cs = std::cos(c.angle), sn = std::sin(c.angle), cx = c.x + w / 2, cy = c.y + h / 2;
            auto at = [&](float px, float py, float u, float v) {
                px -= w / 2;
                py -= h / 2;
                // Direct3D 9 puts pixel centres at whole coordinates. Taking off half a pixel
                // makes the positions count from pixel edges, so texels keep their alignment with
                // pixels before the turn.
                return QuadVertex{cx + px * cs - py * sn - 0.5f, cy + px * sn + py * cs - 0.5f, 0, c.color, u, v};
            };
            QuadVertex q[6] = {at(0, 0, u0, v0),     at(w, 0, u0 + 1, v0),     at(0, h, u0, v0 + 1),
                               at(w, 0, u0 + 1, v0), at(w, h, u0 + 1, v0 + 1), at(0, h, u0, v0 + 1)};
            DrawVertices(q, 6);
        }
        return ReadTarget(target);
    };
    SetFrameReuse(false);
    SetRasterThreads(-1);
    for (const Case& c : cases) {
        // Adds the case's name to each failure reported within this pass of the loop, as the pixel
        // messages alone would not tell the cases apart.
        SCOPED_TRACE(c.name);
        SetRasterReferenceOnly(true);
        const auto reference = render(c);
        SetRasterReferenceOnly(false);
        const auto fast = render(c);
        int differences = 0;
        // The target is cleared at the start of each rendering, so a difference belongs to this
        // sprite alone and cannot be carried over from an earlier case.
        for (size_t i = 0; i < reference.size(); ++i)
            if (reference[i] != fast[i] && differences++ < 3)
                ADD_FAILURE() << "pixel " << i % 256 << ", " << i / 256 << std::hex << " general " << reference[i]
                              << " specialised " << fast[i];
        EXPECT_EQ(differences, 0);
    }
    SetRasterThreads(0);
    SetFrameReuse(true);
    device->SetRenderState(RS::AlphaTestEnable, 0);
    wide->Release();
    small->Release();
}

} // namespace
} // namespace OrvexTest
