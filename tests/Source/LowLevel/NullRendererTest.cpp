/*
 * Exercises the renderer back end that works without a graphics device, from selection by code or
 * configured name to resource creation and file loading. Most tests build a NullRendererHolder,
 * whose renderer becomes the current one, and then call it through the general interface. The file
 * tests mount small generated images first and check which sizes, byte counts and alpha flags the
 * loaders derive from them. Null textures and buffers consult whichever renderer is current, so
 * the last test swaps in one that reports another type and expects them to refuse.
 */
#include "RendererTestSupport.h"

#include "Source/LowLevel/Null/NullTexture.h"
#include "Source/LowLevel/TextureReaders.h"
#include "core/engine/Config.h"
#include "core/engine/EngineStartup.h"

#include <gtest/gtest.h>

namespace NullRendererTest {
using namespace Orvex;
using OrvexTest::DdsHeader;
using OrvexTest::GfxFiles;
using OrvexTest::NullRendererHolder;
using OrvexTest::PkmFile;
using OrvexTest::PngHeader;
using OrvexTest::PvrFile;

// The list mixes small codes with -1 and 42 to show that an unknown code also yields a usable
// renderer instead of a null pointer.
TEST(RendererFactory, NonDirect3DCodesGiveTheNullBackEnd) {
    for (int32_t code : {1, 5, 2, 3, -1, 42}) {
        std::shared_ptr<IRenderer> renderer = CreateLowLevelRenderer(code);
        ASSERT_TRUE(renderer) << code;
        EXPECT_EQ(renderer->GetRendererType(), -1) << code;
    }
    for (int32_t code : {0, 6, 7}) {
        // Direct3D 9 or nothing, never the null back end.
        std::shared_ptr<IRenderer> renderer = CreateLowLevelRenderer(code);
        // Creation may return null for these codes, so the type is checked only when a renderer
        // came back. A machine without Direct3D 9 therefore still passes.
        if (renderer) {
            EXPECT_EQ(renderer->GetRendererType(), 0) << code;
        }
    }
}

// Covers the path from the configuration string through GetConfiguredRendererType to the factory.
// A different letter case and a name such as Vulkan must end at the null back end too, not in a
// failure.
TEST(RendererFactory, ConfiguredOpenGLNamesGiveTheNullBackEnd) {
    for (const char* name : {"OpenGL", "OpenGLSL", "Null", "opengl", "Vulkan"}) {
        CConfig config;
        config.SetString("RendererType", name);
        std::shared_ptr<IRenderer> renderer = CreateLowLevelRenderer(GetConfiguredRendererType(&config));
        ASSERT_TRUE(renderer) << name;
        EXPECT_EQ(renderer->GetRendererType(), RENDERER_TYPE_NULL) << name;
    }
}

TEST(NullRenderer, InitSetsCapabilitiesAndTheDefaultWindowOnce) {
    NullRendererHolder holder;
    cNullRenderer& renderer = *holder.renderer;
    EXPECT_EQ(GetCurrentRenderer(), &renderer);
    EXPECT_EQ(renderer.GetRendererType(), -1);
    EXPECT_EQ(renderer.GetMaxTextureSize(), 16384);
    EXPECT_TRUE(renderer.SupportsNonPowerOfTwo());
    EXPECT_EQ(renderer.GetStageCount(), 8);
    ASSERT_TRUE(renderer.GetDefaultWindow());
    EXPECT_EQ(renderer.GetDefaultWindow(), renderer.GetRenderWindow());
    EXPECT_EQ(renderer.GetDefaultWindow()->GetWidth(), 800);
    EXPECT_EQ(renderer.GetDefaultWindow()->GetHeight(), 600);
    // A resolution change must leave the default window as it was created: width and height still
    // read 800 and 600 afterwards.
    renderer.SetResolution(1024, 768);
    EXPECT_EQ(renderer.GetDefaultWindow()->GetWidth(), 800);
    EXPECT_EQ(renderer.GetRenderWindow()->GetHeight(), 600);
    EXPECT_FALSE(renderer.IsFullScreen());
    EXPECT_FLOAT_EQ(renderer.GetViewTransform()->m[3][2], 4.0f);
}

// Every operation of the interface runs through a frame without a device.
TEST(NullRenderer, AcceptsEveryRendererCall) {
    NullRendererHolder holder;
    IRenderer& r = *holder.renderer;
    std::vector<SDisplayMode> modes;
    EXPECT_TRUE(r.GetDisplayModes(modes));
    EXPECT_TRUE(modes.empty());
    EXPECT_TRUE(r.EnableHalfPixelOffset(true));
    EXPECT_TRUE(r.SetFullScreenMode(true, 640, 480));
    EXPECT_TRUE(r.SetFullScreen(false));
    EXPECT_TRUE(r.EnableVSync(true));
    EXPECT_FALSE(r.IsAdapterChanged());
    r.SetCallback(nullptr);

    uint32_t pixels[4] = {};
    std::shared_ptr<ITexture> texture;
    r.CreateTexture(texture, 2, 2, pixels);
    ASSERT_TRUE(texture);
    std::shared_ptr<IVertexBuffer> vertices;
    r.CreateVertexBufferForFormat(vertices, 37, 8);
    std::shared_ptr<IIndexBuffer> indices;
    r.CreateIndexBuffer(indices, 12, false);
    std::shared_ptr<IRenderTarget> target;
    r.CreateRenderTexture(target, 32, 32, "pass");
    // Starts null and must still be null after the call, since this back end has no placeholder to
    // hand out.
    std::shared_ptr<IRendererRes> placeholder;
    r.CreatePlaceholderResource(placeholder);
    EXPECT_FALSE(placeholder);
    // The calls below dereference these handles, so a failed creation has to stop the test here.
    ASSERT_TRUE(vertices && indices && target);

    EXPECT_TRUE(r.BeginScene());
    r.Clear(true, false);
    r.SetRenderWindow(nullptr);
    r.SetViewport(0, 0, 800, 600);
    r.SetTexture(0, texture);
    // A render target's colour texture can be bound to a stage like an ordinary texture.
    r.SetTexture(1, target->GetTexture());
    r.EnableStage(1, true);
    r.SetColorOp(1, 3);
    r.SetAlphaOp(1, 4);
    r.SetColorArg(1, 0, 2);
    r.SetAlphaArg(1, 1, 3);
    r.SetStageConstColor(1, color{0.5f, 0.5f, 0.5f, 1});
    r.SetTexCoordsIndex(1, 1);
    r.SetTextureWrapU(0, 0);
    r.SetTextureWrapV(0, 0);
    r.SetMinFilter(0, 1);
    r.SetMagFilter(0, 1);
    r.EnableAlphaBlend(false);
    r.EnableAlphaTest(true);
    r.SetAlphaCmpFunc(4);
    r.SetAlphaRefVal(0.5f);
    r.EnableZBuffer(true);
    r.EnableZWrite(false);
    r.EnableLighting(true);
    r.SetAmbientColor(color{0, 0, 0, 1});
    r.SetBlendColor(color{1, 1, 1, 1});
    r.SetClearColor(color{0, 0, 1, 1});
    r.SetSrcBlend(1);
    r.SetDstBlend(0);
    r.SetBlendOp(1);
    r.SetDrawMode(1);
    r.SetCullMode(0);
    r.EnableOverdrawView(true);
    r.SetOverdrawFactor(0.87f);
    Matrix4 ortho;
    ASSERT_TRUE(MakeOrtho2DProjection(ortho, 800, 600, 0, 2));
    r.SetProjTransform(ortho);
    r.SetViewTransform(Matrix4());
    r.SetWorldTransform(Matrix4::Translation(1, 1, 0));
    EXPECT_TRUE(r.SetVertexBuffer(vertices));
    EXPECT_TRUE(r.SetIndexBuffer(indices));
    r.RenderIndexed(1, 0, 8, 0, 4);
    r.RenderIndexed(1, 8, 4);
    r.Render(2, 0, 4);
    r.Render(1);
    r.DebugHook();
    EXPECT_TRUE(r.EndScene());
    EXPECT_TRUE(r.GetStatistics()->frameFinished);
    // With no device there is no image to hand over, so capture, copy to a window and pixel
    // readback report failure, while the drawing calls above are simply accepted.
    EXPECT_FALSE(r.CaptureFrameForGdi(800, 600));
    EXPECT_FALSE(r.CopyToWindowDC());
    // Resizing also changes the texture behind the target, from 32x32 to 64x16. A zero dimension
    // is refused.
    EXPECT_TRUE(target->Resize(64, 16));
    EXPECT_EQ(target->GetTexture()->GetWidth(), 64);
    EXPECT_FALSE(target->Resize(0, 16));
    EXPECT_FALSE(target->ReadPixels(pixels, sizeof pixels));
    EXPECT_TRUE(target->EnableBackupCopy(true));
    uint16_t pitch = 0;
    // There is no pixel memory behind a null texture, so callers have to be prepared for a null
    // pointer from Lock.
    EXPECT_EQ(texture->Lock(pitch), nullptr);
    r.Lock();
    r.Unlock();
}

// Creation reports failure only by leaving the output pointer null. Null pixels and a zero width
// are both refused, and one pixel is enough source data for a 4x4 request here.
TEST(NullRenderer, TextureCreationNeedsPixelsAndSizes) {
    NullRendererHolder holder;
    uint32_t pixel = 0;
    std::shared_ptr<ITexture> texture;
    holder.renderer->CreateTexture(texture, 4, 4, nullptr);
    EXPECT_FALSE(texture);
    holder.renderer->CreateTexture(texture, 0, 4, &pixel);
    EXPECT_FALSE(texture);
    holder.renderer->CreateTexture(texture, 4, 4, &pixel, 2);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), 2);
    // A texture created from pixels keeps its format but counts zero bytes, unlike one loaded from
    // a file, whose size comes from the image header.
    EXPECT_EQ(texture->GetSizeInBytes(), 0);
}

// Members are built before the constructor body runs, so the renderer already exists when the
// files are written and mounted. Destruction runs in reverse, so the holder goes before the files.
class NullTextureFiles : public ::testing::Test {
protected:
    NullTextureFiles() {
        files.Write("wide.png", PngHeader(256, 128));
        files.Write("blocks.dds", DdsHeader(256, 256, "DXT1", 0x20000 | 0x80000, 32768, 8));
        files.Write("bad.dds", DdsHeader(64, 64, "DXT5", 0x80000, 1, 0));
        files.Write("plain.pvr", PvrFile(52, 8, 4, 18, 0xFF000000u, 1, std::vector<uint8_t>(128)));
        files.Write("etc.pkm", PkmFile(8, 8, 8, 8, 0, 0));
        files.Write("junk.png", std::string("not an image"));
        // A JPEG whose Huffman table runs past its symbols, and a PNM header
        // whose width overflows an int: no reader of the engine sizes either.
        files.Write("huffman.jpg", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x16, 0x01, 0x00, 0x00, 0x00,
                                                        0x00, 0x00, 0x00, 0x23, 0x01, 0xEE, 0xA1, 0xFF, 0xE0, 0x00});
        files.Write("huge.pnm", std::string("P6\n99999999999 1\n255\n"));
        files.Mount();
    }

    // Returns null when loading fails, because the local pointer starts empty and is the only
    // result.
    std::shared_ptr<ITexture> Load(const std::string& name) {
        std::shared_ptr<ITexture> texture;
        holder.renderer->LoadTexture(texture, name);
        return texture;
    }

    GfxFiles files;
    NullRendererHolder holder;
};

TEST_F(NullTextureFiles, LoadedTexturesKnowTheirSizesAndAreCounted) {
    struct Case {
        const char* name;
        uint16_t width, height;
        int32_t bytes;
        bool alpha;
    };
    int32_t liveBytes = 0;
    std::vector<std::shared_ptr<ITexture>> held;
    // Expected bytes follow the format: wide.png is 256 * 128 * 4 = 131072, while DXT1 takes half
    // a byte per texel, 256 * 256 / 2 = 32768. The PKM image counts as 8 * 8 * 4 = 256, four bytes
    // per texel, and has no alpha.
    for (const Case& c : {Case{"wide.png", 256, 128, 131072, true}, Case{"blocks.dds", 256, 256, 32768, true},
                          Case{"plain.pvr", 8, 4, 128, true}, Case{"etc.pkm", 8, 8, 256, false}}) {
        std::shared_ptr<ITexture> texture = Load(c.name);
        ASSERT_TRUE(texture) << c.name;
        EXPECT_EQ(texture->GetWidth(), c.width) << c.name;
        EXPECT_EQ(texture->GetHeight(), c.height) << c.name;
        EXPECT_EQ(texture->GetSizeInBytes(), c.bytes) << c.name;
        EXPECT_EQ(texture->HasAlphaChannel(), c.alpha) << c.name;
        EXPECT_TRUE(texture->IsCreated()) << c.name;
        EXPECT_EQ(texture->GetName(), c.name);
        liveBytes += c.bytes;
        // Keeps the textures alive past the loop. Without it each would be released at the end of
        // its iteration and the live count below would be 0 instead of 4.
        held.push_back(texture);
    }
    EXPECT_EQ(holder.renderer->GetStatistics()->liveTextures, 4);
    EXPECT_EQ(holder.renderer->GetStatistics()->liveTextureBytes, liveBytes);
    // Null textures are never cached.
    held.clear();
    EXPECT_EQ(holder.renderer->GetTextureCacheCount(), 0u);
    EXPECT_EQ(holder.renderer->GetStatistics()->liveTextures, 0);

    for (const char* name : {"bad.dds", "junk.png", "absent.png", "huffman.jpg", "huge.pnm"})
        EXPECT_FALSE(Load(name)) << name;
}

// Calls the loaders directly on a local texture, bypassing the renderer's LoadTexture, so the test
// releases it itself.
TEST_F(NullTextureFiles, MipMappedHeaderOfTheNullLoader) {
    cNullTexture texture;
    ASSERT_TRUE(texture.TryLoadDXT("blocks.dds", true));
    // Equals nine DXT1 levels from 256x256 down to 1x1, the last three taking a whole 8-byte block
    // each: 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8 = 43704.
    EXPECT_EQ(texture.GetSizeInBytes(), 43704);
    EXPECT_FALSE(texture.TryLoadPVR("plain.pvr", true));
    texture.Release();
}

// A back end other than the null one being current.
class OtherRenderer : public cNullRenderer {
public:
    // Only the reported type differs. Everything else is inherited, so a refusal by a null
    // resource can come only from this value.
    int32_t GetRendererType() override { return 0; }
};

TEST(NullRenderer, ResourcesRefuseToWorkUnderAnotherBackEnd) {
    OtherRenderer other;
    // Init makes this renderer the current one, which is what the resources below look at. No
    // NullRendererHolder is used, as it would bring in a renderer of the null type.
    other.Init(SNativeWindow{}, 100, 100);
    uint32_t pixel = 0;
    cNullTexture texture;
    // The same size and pixel pointer are accepted under a null renderer, so the arguments are not
    // the cause of the refusal.
    EXPECT_FALSE(texture.Create(1, 1, &pixel, 0));
    EXPECT_FALSE(texture.CreateRenderTarget(4, 4));
    cNullIndexBuffer indices;
    EXPECT_FALSE(indices.Create(4, false));
    other.Shutdown();
}

} // namespace NullRendererTest
