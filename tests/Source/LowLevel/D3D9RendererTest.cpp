// The fixed-function device back end over the drawing device: state sent
// only when it changes, loss and reset, targets, textures (PNG and DDS),
// buffers and display modes, checked through the calls the device records
// and through pixels.
#include "RendererTestSupport.h"

#include "Source/LowLevel/DirectX9/D3D9Buffers.h"
#include "Source/LowLevel/DirectX9/D3D9Renderer.h"
#include "Source/LowLevel/DirectX9/D3D9Texture.h"
#include "core/files/PngTestWriter.h"
#include "shim/d3d9/D3D9Device.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace OrvexTest {
namespace {

using namespace Orvex;
namespace D = Orvex::D3D9;

// The layout must match kVertexFormatColorTex1, since Quad copies these records into the buffer as
// raw bytes: 12 bytes of position, 4 of colour and 8 of texture coordinates make the 24-byte
// stride that BuffersDefinitionsAndDrawRanges checks. A reordered or added field would shift what
// the device reads.
struct Vertex {
    float x, y, z;
    // Packed as 0xAARRGGBB: 0xFF00FF00 is opaque green, 0x80000000 black at alpha 128.
    uint32_t color;
    float u, v;
};

// Keeps every event code in order of arrival, so a test can check both which events came and that
// none came twice.
class CallbackProbe : public IRendererCallback {
public:
    void OnRendererEvent(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// The simulated machine and the hooks are global, so each test resets them before and after
// itself. A test that needs other adapters, caps or failures changes D::Machine() first and calls
// Start afterwards.
class D3D9RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        D::ResetMachine();
        // The hook captures this fixture, so it has to be removed before the fixture goes;
        // TearDown does that.
        D::SetPresentHook([this](void*, const uint32_t*, int, int, int) {
            ++presents;
            return true;
        });
        // The window claims 32 x 16, unlike the 64 x 48 that Start asks for, so a size taken from
        // the window instead of from Init would show up in the tests. The second hook accepts any
        // resize and does nothing.
        D::SetWindowHooks(D::WindowHooks{[](void*, int& w, int& h) {
                                             w = 32;
                                             h = 16;
                                             return true;
                                         },
                                         [](void*, int, int) { return true; }});
    }
    // The renderer goes first, while the hooks and the machine it was started with are still in
    // place. It may be null here, because a test need not have called Start.
    void TearDown() override {
        if (renderer)
            renderer->Shutdown();
        renderer.reset();
        D::SetPresentHook(nullptr);
        D::SetWindowHooks({});
        D::ResetMachine();
    }

    // Brings up a windowed renderer in which one unit is one pixel and y runs down, with a
    // six-vertex buffer already bound. It returns void because the ASSERT macros leave the
    // function with a plain return.
    void Start(int32_t w = 64, int32_t h = 48) {
        renderer = std::make_shared<cD3D9Renderer>();
        ASSERT_TRUE(renderer->Init(SNativeWindow{0x1234}, w, h));
        device = renderer->GetDevice();
        ASSERT_NE(device, nullptr);
        Matrix4 ortho;
        MakeOrtho2DProjection(ortho, float(w), float(h), 0.0f, 1.0f);
        renderer->SetProjTransform(ortho);
        renderer->SetViewTransform(Matrix4());
        // Direct3D 9 puts pixel centres on whole coordinates; the half-pixel shift makes a quad
        // from 0 to 4 cover exactly pixels 0 to 3.
        renderer->EnableHalfPixelOffset(true);
        // Six vertices are one Quad. The range checks in BuffersDefinitionsAndDrawRanges count on
        // this size.
        renderer->CreateVertexBufferForFormat(vertices, kVertexFormatColorTex1, 6);
        ASSERT_TRUE(vertices);
        renderer->SetVertexBuffer(vertices);
    }

    // Overwrites the whole buffer with two triangles, clockwise on the screen, and draws them (1
    // is a triangle list, from vertex 0, 2 triangles). The vertices stay in the buffer, so a later
    // Render(1, 0, 2) draws the same quad again without a write.
    void Quad(float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFF) {
        const Vertex q[6] = {{x0, y0, 0, color, 0, 0}, {x1, y0, 0, color, 1, 0}, {x0, y1, 0, color, 0, 1},
                             {x1, y0, 0, color, 1, 0}, {x1, y1, 0, color, 1, 1}, {x0, y1, 0, color, 0, 1}};
        ASSERT_TRUE(vertices->Write(0, 6, q));
        renderer->Render(1, 0, 2);
    }

    // Returns a copy of the calls made during the action alone; what was recorded earlier is
    // cleared first. Most state setters only reach the device with the next draw, so an action
    // that checks them has to end in a Render.
    std::vector<D::DeviceCall> Recorded(const std::function<void()>& action) {
        device->ClearCalls();
        device->SetRecording(true);
        action();
        device->SetRecording(false);
        return device->Calls();
    }

    // Compares names only; the arguments are ignored.
    static int Count(const std::vector<D::DeviceCall>& calls, const std::string& name) {
        return int(std::count_if(calls.begin(), calls.end(), [&](const D::DeviceCall& c) { return c.name == name; }));
    }

    std::shared_ptr<cD3D9Renderer> renderer;
    // Borrowed from the renderer in Start and null before it. Not to be used once the renderer is
    // shut down.
    D::Device* device = nullptr;
    std::shared_ptr<IVertexBuffer> vertices;
    // Counts calls of the present hook, so frames drawn into a render texture leave it unchanged.
    int presents = 0;
};

// Init gets past two failed device creations but not three, which is why the counter is set first
// to 3 and then to 2.
TEST_F(D3D9RendererTest, FactoryAndCapabilities) {
    // Both renderer types lead to the same class; asking for Direct3D 11 is not an error.
    EXPECT_TRUE(std::dynamic_pointer_cast<cD3D9Renderer>(CreateLowLevelRenderer(RENDERER_TYPE_DIRECT3D9)));
    EXPECT_TRUE(std::dynamic_pointer_cast<cD3D9Renderer>(CreateLowLevelRenderer(RENDERER_TYPE_DIRECT3D11)));
    D::Machine().libraryPresent = false;
    EXPECT_FALSE(CreateLowLevelRenderer(RENDERER_TYPE_DIRECT3D9));
    D::Machine().libraryPresent = true;

    D::Machine().failDeviceCreations = 3;
    renderer = std::make_shared<cD3D9Renderer>();
    EXPECT_FALSE(renderer->Init(SNativeWindow{0x1234}, 64, 48));
    // An empty window handle is refused too.
    EXPECT_FALSE(renderer->Init(SNativeWindow{}, 64, 48));
    renderer.reset();

    D::Machine().failDeviceCreations = 2; // the reference device is the last resort
    Start();
    EXPECT_EQ(renderer->GetRendererType(), RENDERER_TYPE_DIRECT3D9);
    EXPECT_EQ(GetCurrentRenderer(), renderer.get());
    EXPECT_EQ(renderer->GetStageCount(), 8);
    EXPECT_EQ(renderer->GetMaxTextureSize(), 4096);
    EXPECT_TRUE(renderer->SupportsNonPowerOfTwo());
    EXPECT_TRUE(renderer->IsVSyncEnabled());
    EXPECT_FALSE(renderer->IsFullScreen());
    // The size given to Init counts, not the 32 x 16 the window hook reports.
    EXPECT_EQ(renderer->GetDefaultWindow()->GetWidth(), 64);
}

TEST_F(D3D9RendererTest, ASecondDrawWithoutStateChangesSendsNothingButTheDraw) {
    Start();
    ASSERT_TRUE(renderer->BeginScene());
    // The first draw sends all state still pending. Without it the recording below would hold that
    // state as well as the draw.
    Quad(0, 0, 4, 4);
    auto calls = Recorded([&] { renderer->Render(1, 0, 2); });
    EXPECT_EQ(calls, (std::vector<D::DeviceCall>{{"DrawPrimitive", {D::PT::TriangleList, 0, 2}}}));

    // The list is compared whole, order included. Alpha 0.5 becomes 0.5 x 255 = 127.5, cut to 127.
    // EnableZBuffer(true) leaves no call, because the depth test is already on.
    calls = Recorded([&] {
        renderer->SetMinFilter(0, 0);
        renderer->SetAlphaRefVal(0.5f);
        renderer->EnableZBuffer(true);
        renderer->Render(1, 0, 2);
    });
    EXPECT_EQ(calls, (std::vector<D::DeviceCall>{{"SetSamplerState", {0, D::Samp::MinFilter, D::TexFilter::Point}},
                                                 {"SetRenderState", {D::RS::AlphaRef, 127}},
                                                 {"DrawPrimitive", {D::PT::TriangleList, 0, 2}}}));

    // A disabled stage keeps its operation until it is enabled.
    calls = Recorded([&] {
        renderer->SetColorOp(1, 1);
        renderer->Render(1, 0, 2);
    });
    EXPECT_EQ(Count(calls, "SetTextureStageState"), 0);
    calls = Recorded([&] {
        // Enabling the stage sends the operation stored above: code 1 arrives as Add.
        renderer->EnableStage(1, true);
        renderer->Render(1, 0, 2);
    });
    EXPECT_NE(
        std::find(calls.begin(), calls.end(), D::DeviceCall{"SetTextureStageState", {1, D::TSS::ColorOp, D::TOP::Add}}),
        calls.end());
    renderer->EndScene();
}

// Each case sets one state and draws, then looks for the translated call. The cases run in order
// on one renderer and keep what earlier ones set, so a new case must choose a value that differs
// from the current one; otherwise the cache sends nothing and the case fails.
TEST_F(D3D9RendererTest, EngineCodesReachTheDeviceTranslated) {
    Start();
    ASSERT_TRUE(renderer->BeginScene());
    Quad(0, 0, 2, 2);
    struct Case {
        std::function<void()> set;
        D::DeviceCall expected;
    };
    // Indexed by the engine's blend code: code 4, for example, must arrive as SrcAlpha.
    const uint32_t blends[12] = {D::Blend::Zero,         D::Blend::One,          D::Blend::SrcColor,
                                 D::Blend::InvSrcColor,  D::Blend::SrcAlpha,     D::Blend::InvSrcAlpha,
                                 D::Blend::DestAlpha,    D::Blend::InvDestAlpha, D::Blend::DestColor,
                                 D::Blend::InvDestColor, D::Blend::BlendFactor,  D::Blend::InvBlendFactor};
    std::vector<Case> cases;
    // The code is captured by value, since the setters run only after this loop has ended.
    for (int32_t code = 0; code < 12; ++code)
        cases.push_back(
            {[&, code] { renderer->SetDstBlend(code); }, {"SetRenderState", {D::RS::DestBlend, blends[code]}}});
    cases.push_back({[&] { renderer->SetBlendOp(4); }, {"SetRenderState", {D::RS::BlendOp, D::BlendOp::Max}}});
    cases.push_back({[&] { renderer->SetCullMode(0); }, {"SetRenderState", {D::RS::CullMode, D::Cull::CW}}});
    cases.push_back({[&] { renderer->SetDrawMode(1); }, {"SetRenderState", {D::RS::FillMode, D::Fill::Wireframe}}});
    cases.push_back({[&] { renderer->SetAlphaCmpFunc(4); }, {"SetRenderState", {D::RS::AlphaFunc, D::Cmp::Greater}}});
    cases.push_back(
        {[&] { renderer->SetTextureWrapU(0, 0); }, {"SetSamplerState", {0, D::Samp::AddressU, D::TAddress::Wrap}}});
    cases.push_back(
        {[&] { renderer->SetColorOp(0, 2); }, {"SetTextureStageState", {0, D::TSS::ColorOp, D::TOP::Subtract}}});
    cases.push_back(
        {[&] { renderer->SetAlphaOp(0, 3); }, {"SetTextureStageState", {0, D::TSS::AlphaOp, D::TOP::SelectArg1}}});
    // The argument index counts from 0 while the device's names count from 1, so index 1 is
    // ColorArg2. Source 2 is the constant and source 3 the diffuse colour.
    cases.push_back(
        {[&] { renderer->SetColorArg(0, 1, 2); }, {"SetTextureStageState", {0, D::TSS::ColorArg2, D::TA::Constant}}});
    cases.push_back(
        {[&] { renderer->SetAlphaArg(0, 0, 3); }, {"SetTextureStageState", {0, D::TSS::AlphaArg1, D::TA::Diffuse}}});
    cases.push_back({[&] {
                         // The colour is given as red, green, blue, alpha and sent as ARGB, each
                         // part times 255 and cut: 0.25 gives 63 (0x3F), 1 gives 0xFF, 0.5 gives
                         // 127 (0x7F), 0 gives 0, so 0x3FFF7F00.
                         renderer->SetStageConstColor(0, color{1, 0.5f, 0, 0.25f});
                     },
                     {"SetTextureStageState", {0, D::TSS::Constant, 0x3FFF7F00u}}});
    for (const Case& c : cases) {
        auto calls = Recorded([&] {
            c.set();
            renderer->Render(1, 0, 2);
        });
        // The call is searched for, not compared with the whole list, so other state sent along
        // with it does no harm.
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.expected), calls.end())
            << c.expected.name << " " << c.expected.args[0] << " " << c.expected.args[1];
    }
    renderer->EndScene();
}

// The offset is part of the view matrix. Switching it sends that matrix at once, which is why
// these actions need no Render.
TEST_F(D3D9RendererTest, HalfPixelOffsetResendsTheView) {
    Start();
    auto calls = Recorded([&] { renderer->EnableHalfPixelOffset(false); });
    ASSERT_EQ(calls.size(), 1u);
    // args[0] names the transform and the 16 elements follow row by row, so element (3, 0) is at 1
    // + 3 x 4 + 0 = 13.
    EXPECT_EQ(calls[0].args[0], D::TS::View);
    EXPECT_EQ(calls[0].args[13], 0u); // element (3, 0): no shift
    calls = Recorded([&] { renderer->EnableHalfPixelOffset(true); });
    ASSERT_EQ(calls.size(), 1u);
    float shifted;
    // The arguments hold the bits of the floats, so the value is copied back bit by bit; a cast
    // would convert the number instead.
    uint32_t bits = uint32_t(calls[0].args[13]);
    std::memcpy(&shifted, &bits, 4);
    EXPECT_EQ(shifted, -0.5f);
}

TEST_F(D3D9RendererTest, ALostDeviceIsResetAndDrawingContinues) {
    Start();
    auto probe = std::make_shared<CallbackProbe>();
    renderer->SetCallback(probe);
    std::shared_ptr<IRenderTarget> target;
    renderer->CreateRenderTexture(target, 16, 16, "canvas");
    ASSERT_TRUE(target);

    device->SimulateLost();
    // A lost device is no error to the caller: BeginScene answers true but opens no scene, and the
    // matching EndScene answers false.
    EXPECT_TRUE(renderer->BeginScene()); // the frame is skipped
    EXPECT_FALSE(renderer->IsSceneInProgress());
    EXPECT_FALSE(renderer->EndScene());
    EXPECT_FALSE(target->GetTexture()->IsCreated()); // default-pool objects were released

    device->MakeResettable();
    // This BeginScene resets the device, recreates the render texture and reports code 1 exactly
    // once. The vertex buffer bound in Start goes on working after it.
    ASSERT_TRUE(renderer->BeginScene());
    EXPECT_EQ(probe->codes, std::vector<int32_t>{1});
    EXPECT_TRUE(target->GetTexture()->IsCreated());
    renderer->SetClearColor(color{0, 0, 1, 1});
    renderer->Clear(true, false);
    renderer->EnableAlphaBlend(false);
    // Operation 4 takes the second argument alone, and that is set to source 3, the diffuse
    // colour, below. The quad then shows its vertex colour with no texture bound.
    renderer->SetColorOp(0, 4); // diffuse only
    renderer->SetAlphaOp(0, 4);
    renderer->SetColorArg(0, 1, 3);
    renderer->SetAlphaArg(0, 1, 3);
    Quad(2, 2, 6, 6, 0xFF00FF00u);
    EXPECT_TRUE(renderer->EndScene());
    // Only the second frame was presented; the skipped one does not count.
    EXPECT_EQ(presents, 1);
    std::vector<uint32_t> px(64 * 48);
    ASSERT_TRUE(renderer->GetDefaultWindow()->ReadPixels(px.data(), uint32_t(px.size() * 4)));
    // Pixel (3, 3) lies inside the quad from 2 to 6 and is green; pixel (0, 0) keeps the blue of
    // the clear. The mask drops the top byte.
    EXPECT_EQ(px[3 * 64 + 3] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x0000FFu);
    // The whole picture needs 64 x 48 x 4 = 12288 bytes; a buffer one byte short is refused, not
    // filled in part.
    EXPECT_FALSE(renderer->GetDefaultWindow()->ReadPixels(px.data(), uint32_t(px.size() * 4 - 1)));
}

TEST_F(D3D9RendererTest, ADeviceThatStaysUnresetIsTriedFiveTimesPerFrame) {
    Start();
    device->SimulateLost();
    device->MakeResettable();
    // Far more failures than one frame can use up, so it is the renderer's own limit that ends the
    // attempts.
    device->FailNextResets(100);
    auto calls = Recorded([&] { EXPECT_FALSE(renderer->BeginScene()); });
    EXPECT_EQ(Count(calls, "Reset"), 5);
    EXPECT_FALSE(renderer->EndScene());
    // A different adapter after a failed reset is final.
    D::Machine().adapters[0].identifier.deviceName = "\\\\.\\DISPLAY2";
    // The resets go on failing here, and now the adapter's device name differs as well, which
    // IsAdapterChanged reports from then on.
    EXPECT_FALSE(renderer->BeginScene());
    EXPECT_TRUE(renderer->IsAdapterChanged());
}

TEST_F(D3D9RendererTest, APngDrawnIntoARenderTextureReadsBackAsBgrx) {
    GfxFiles files;
    PngTestWriter::Image image;
    image.width = 2;
    image.height = 2;
    // Colour type 6 is RGBA. The samples run row by row: red and green above, blue and the
    // half-transparent (10, 20, 30) below.
    image.colorType = 6;
    image.samples = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 128};
    files.Write("tiles.png", PngTestWriter::EncodePng(image));
    files.Mount();
    Start();
    std::shared_ptr<ITexture> texture;
    renderer->LoadTexture(texture, "tiles.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetSizeInBytes(), 16);

    // A picture that claims more than the device holds is refused before decoding.
    files.Write("huge.png", PngHeader(5000, 8));
    files.Mount();
    std::shared_ptr<ITexture> huge;
    // 5000 is over the adapter's limit of 4096, so the pointer stays null.
    renderer->LoadTexture(huge, "huge.png");
    EXPECT_FALSE(huge);

    std::shared_ptr<IRenderTarget> target;
    renderer->CreateRenderTexture(target, 4, 4, "canvas");
    ASSERT_TRUE(target);
    std::shared_ptr<IRenderTarget> second;
    renderer->CreateRenderTexture(second, 4, 4, "canvas");
    EXPECT_FALSE(second); // the name is taken
    // Start set the projection for 64 x 48. With another target, projection and viewport must both
    // be set to its size, or the quad would cover only a corner of it.
    renderer->SetRenderWindow(target);
    Matrix4 ortho;
    MakeOrtho2DProjection(ortho, 4, 4, 0, 1);
    renderer->SetProjTransform(ortho);
    renderer->SetViewport(0, 0, 4, 4);
    renderer->SetMinFilter(0, 1);
    renderer->SetMagFilter(0, 1);
    ASSERT_TRUE(renderer->BeginScene());
    renderer->SetClearColor(color{1, 1, 1, 1});
    renderer->Clear(true, false);
    renderer->SetTexture(0, texture);
    Quad(0, 0, 4, 4);
    ASSERT_TRUE(renderer->EndScene());
    EXPECT_EQ(presents, 0); // render textures are not presented

    std::vector<uint8_t> px(4 * 4 * 4);
    ASSERT_TRUE(target->ReadPixels(px.data(), uint32_t(px.size())));
    // Reads the bytes blue, green, red into 0xRRGGBB and leaves the fourth byte out. Each texel
    // covers 2 x 2 pixels of the target, so the four pixels checked lie in four different texels.
    // For the blended one, green is 10 + 127 = 137 (0x89) and blue 15 + 127 = 142 (0x8E).
    auto bgr = [&](int x, int y) {
        const uint8_t* p = &px[size_t(y * 4 + x) * 4];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    EXPECT_EQ(bgr(0, 0), 0xFF0000u); // red: bytes blue 0, green 0, red 255
    EXPECT_EQ(bgr(3, 0), 0x00FF00u);
    EXPECT_EQ(bgr(1, 3), 0x0000FFu);
    // (10, 20, 30) at alpha 128 over white: 10 x 128 / 255 + 255 x 127 / 255 = 5 + 127 for red.
    EXPECT_EQ(bgr(3, 3), 0x84898Eu);
}

TEST_F(D3D9RendererTest, ANewDeviceModulatesTheTextureAlphaByTheVertexAlpha) {
    // The first draw on a new device, with no stage state changed: an opaque
    // white texture under a half-transparent black vertex colour blends to
    // grey over white, as the cached default (modulate) says.
    GfxFiles files;
    PngTestWriter::Image image;
    image.width = 1;
    image.height = 1;
    image.colorType = 6;
    image.samples = {255, 255, 255, 255};
    files.Write("white.png", PngTestWriter::EncodePng(image));
    files.Mount();
    Start();
    std::shared_ptr<ITexture> texture;
    renderer->LoadTexture(texture, "white.png");
    ASSERT_TRUE(texture);
    std::shared_ptr<IRenderTarget> target;
    renderer->CreateRenderTexture(target, 4, 4, "modulated");
    ASSERT_TRUE(target);
    renderer->SetRenderWindow(target);
    Matrix4 ortho;
    MakeOrtho2DProjection(ortho, 4, 4, 0, 1);
    renderer->SetProjTransform(ortho);
    renderer->SetViewport(0, 0, 4, 4);
    ASSERT_TRUE(renderer->BeginScene());
    renderer->SetClearColor(color{1, 1, 1, 1});
    renderer->Clear(true, false);
    renderer->SetTexture(0, texture);
    // White times black stays black, and alpha 255 times 128 stays 128. If the alpha came from the
    // texture alone, the quad would be opaque and the pixels 0 instead of 127. No stage call may
    // be added above, as it would hide the default under test.
    Quad(0, 0, 4, 4, 0x80000000u);
    ASSERT_TRUE(renderer->EndScene());

    std::vector<uint8_t> px(4 * 4 * 4);
    ASSERT_TRUE(target->ReadPixels(px.data(), uint32_t(px.size())));
    // Black at alpha 128 over white: 255 x 127 / 255 = 127 in every channel.
    EXPECT_NEAR(px[0], 127, 1);
    EXPECT_NEAR(px[1], 127, 1);
    EXPECT_NEAR(px[2], 127, 1);
}

// While the backup is on, both GetTexture and a lookup by name give the copy instead of the
// texture that is drawn into; switching it off gives the first texture back under both.
TEST_F(D3D9RendererTest, BackupCopiesKeepOpaquePixelsAndTakeTheName) {
    Start();
    std::shared_ptr<IRenderTarget> target;
    renderer->CreateRenderTexture(target, 4, 4, "canvas");
    ASSERT_TRUE(target);
    std::shared_ptr<ITexture> drawn = target->GetTexture();
    ASSERT_TRUE(target->EnableBackupCopy(true));
    std::shared_ptr<ITexture> backup = target->GetTexture();
    EXPECT_NE(backup, drawn);
    std::shared_ptr<ITexture> byName;
    // No file is mounted here: LoadTexture finds the render texture by its name.
    renderer->LoadTexture(byName, "canvas");
    EXPECT_EQ(byName, backup);

    renderer->SetRenderWindow(target);
    ASSERT_TRUE(renderer->BeginScene());
    renderer->SetClearColor(color{0.5f, 0, 0, 0});
    renderer->Clear(true, false);
    // The copy holds the frame once EndScene has returned, so it is locked only after that.
    ASSERT_TRUE(renderer->EndScene());
    uint16_t pitch = 0;
    auto* pixels = static_cast<uint32_t*>(backup->Lock(pitch));
    ASSERT_NE(pixels, nullptr);
    // The clear had alpha 0, yet the copy is opaque: its alpha is 0xFF. Red is 0.5 x 255 = 127.5,
    // cut to 0x7F.
    EXPECT_EQ(pixels[0], 0xFF7F0000u);
    backup->Unlock();

    ASSERT_TRUE(target->EnableBackupCopy(false));
    EXPECT_EQ(target->GetTexture(), drawn);
    renderer->LoadTexture(byName, "canvas");
    EXPECT_EQ(byName, drawn);
}

TEST_F(D3D9RendererTest, ThirtyTwoBitDdsRowsAreReadAtTheirOwnWidth) {
    // A 2 x 2 image and its 1 x 1 level: 8-byte rows, 4-byte last level.
    std::vector<uint8_t> file = DdsHeader(2, 2, "\0\0\0\0", 0x20000, 0, 1);
    // Patches the pixel format in the header: 0x41 marks uncompressed RGB with alpha, and the
    // masks for red, green, blue and alpha follow from byte 92 on.
    StoreUInt32LE(&file[80], 0x41);
    StoreUInt32LE(&file[92], 0x00FF0000u);
    StoreUInt32LE(&file[96], 0x0000FF00u);
    StoreUInt32LE(&file[100], 0x000000FFu);
    StoreUInt32LE(&file[104], 0xFF000000u);
    // Four words for the 2 x 2 level, then one for the 1 x 1 level. All differ, so a row read at
    // the wrong width shows up as a wrong number.
    for (uint32_t word : {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u}) {
        uint8_t b[4];
        StoreUInt32LE(b, word);
        file.insert(file.end(), b, b + 4);
    }
    GfxFiles files;
    files.Write("wall.dds", file);
    files.Mount();
    Start();
    std::shared_ptr<ITexture> texture;
    renderer->LoadTexture(texture, "wall.dds");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetSizeInBytes(), 16 + 4);
    auto* d3d = dynamic_cast<cD3D9Texture*>(texture.get());
    ASSERT_EQ(d3d->GetD3DTexture()->GetLevelCount(), 2u);
    D::LockedRect lr;
    ASSERT_EQ(d3d->GetD3DTexture()->LockRect(0, &lr, nullptr, 0), D::kOk);
    const auto* level0 = static_cast<const uint32_t*>(lr.bits);
    EXPECT_EQ(level0[0], 0xFF000001u);
    // Index 2 is the start of the second row only because a row is 2 pixels, 8 bytes, without
    // padding.
    EXPECT_EQ(level0[2], 0xFF000003u); // second row
    d3d->GetD3DTexture()->UnlockRect(0);
    ASSERT_EQ(d3d->GetD3DTexture()->LockRect(1, &lr, nullptr, 0), D::kOk);
    EXPECT_EQ(*static_cast<const uint32_t*>(lr.bits), 0xFF000005u);
    d3d->GetD3DTexture()->UnlockRect(1);

    // A zero alpha mask is refused and no other reader takes the file.
    StoreUInt32LE(&file[104], 0);
    // The file is the one that loaded above but for the alpha mask, so only the mask can be the
    // reason for the refusal.
    files.Write("bad.dds", file);
    files.Mount();
    std::shared_ptr<ITexture> refused;
    renderer->LoadTexture(refused, "bad.dds");
    EXPECT_FALSE(refused);
}

TEST_F(D3D9RendererTest, TexturesOnAnAdapterWithoutNonPowerOfTwoSizes) {
    // Set before Start, so that the renderer comes up on an adapter with this limit.
    D::Machine().adapters[0].caps.textureCaps = D::kTextureCapsPow2;
    Start();
    EXPECT_FALSE(renderer->SupportsNonPowerOfTwo());
    std::shared_ptr<ITexture> texture;
    // Each side goes up to the next power of two by itself: 300 to 512, 200 to 256. Render
    // textures below follow the same rule.
    renderer->CreateTexture(texture, 300, 200, nullptr, 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(texture->GetSizeInBytes(), 307200);
    // The pointer still held the 512 x 256 texture; a refused format empties it instead of leaving
    // the old one.
    renderer->CreateTexture(texture, 8, 8, nullptr, 11);
    EXPECT_FALSE(texture);
    renderer->CreateTexture(texture, 8, 8, nullptr, 2);
    ASSERT_TRUE(texture);
    uint16_t pitch = 0;
    // A texture can exist and still not be lockable: for this format Lock answers null, so callers
    // have to check.
    EXPECT_EQ(texture->Lock(pitch), nullptr);
    std::shared_ptr<IRenderTarget> target;
    renderer->CreateRenderTexture(target, 300, 200, "x");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetWidth(), 512);
    EXPECT_EQ(target->GetHeight(), 256);
}

TEST_F(D3D9RendererTest, BuffersDefinitionsAndDrawRanges) {
    Start();
    std::shared_ptr<IVertexDef> a, b;
    renderer->CreateVertexDef(a, kVertexFormatColorTex1);
    renderer->CreateVertexDef(b, kVertexFormatColorTex1);
    // Definitions are shared: the same format gives the same object.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetStride(), 24);
    // 0x142 is position (0x002), diffuse colour (0x040) and one texture set (0x100). A second set
    // makes it 0x242 and adds 8 bytes to the stride: 24 + 8 = 32.
    EXPECT_EQ(dynamic_cast<cD3D9VertexDef*>(a.get())->GetFVF(), 0x142u);
    renderer->CreateVertexDef(b, kVertexFormatColorTex2);
    EXPECT_EQ(dynamic_cast<cD3D9VertexDef*>(b.get())->GetFVF(), 0x242u);
    EXPECT_EQ(b->GetStride(), 32);
    std::shared_ptr<IVertexBuffer> none;
    renderer->CreateVertexBuffer(none, nullptr, 6);
    EXPECT_FALSE(none);
    // Start and count must fit in the six vertices: 4 + 2 = 6 does, 5 + 2 = 7 does not and gives
    // null.
    EXPECT_NE(vertices->Lock(4, 2), nullptr);
    vertices->Unlock();
    EXPECT_EQ(vertices->Lock(5, 2), nullptr);
    std::shared_ptr<IIndexBuffer> indices;
    renderer->CreateIndexBuffer(indices, 6, false);
    ASSERT_TRUE(indices);
    const uint32_t wide[6] = {0, 1, 2, 1, 4, 2};
    // The buffer was made for 16-bit indices, so a 32-bit write is refused, even though these
    // values would fit.
    EXPECT_FALSE(indices->Write32(0, 6, wide));
    const uint16_t narrow[6] = {0, 1, 2, 1, 4, 2};
    EXPECT_TRUE(indices->Write16(0, 6, narrow));
    renderer->SetIndexBuffer(indices);

    ASSERT_TRUE(renderer->BeginScene());
    Quad(0, 0, 2, 2);
    // Draws that reach past a buffer are dropped whole, not shortened. For the last one, 3 + 2 x 3
    // = 9 is more than the 6 indices. Only two of the four calls reach the device.
    auto calls = Recorded([&] {
        renderer->Render(1, 1, 2); // 1 + 6 > 6: nothing
        renderer->Render(2);       // 6 vertices: three lines
        renderer->RenderIndexed(1, 0, 4, 0, 2);
        renderer->RenderIndexed(1, 0, 4, 3, 2); // past the indices: nothing
    });
    EXPECT_EQ(calls, (std::vector<D::DeviceCall>{{"DrawPrimitive", {D::PT::LineList, 0, 3}},
                                                 {"DrawIndexedPrimitive", {D::PT::TriangleList, 0, 0, 4, 0, 2}}}));
    // Three draws used the vertex buffer in this frame, yet it counts once.
    EXPECT_EQ(renderer->GetStatistics()->frameVertexBuffers, 1);
    EXPECT_EQ(renderer->GetStatistics()->frameIndexBuffers, 1);
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_TRUE(renderer->GetStatistics()->frameFinished);
}

TEST_F(D3D9RendererTest, DisplayModesAndTheFullScreenSize) {
    D::AdapterConfig& adapter = D::Machine().adapters[0];
    // Listed out of order on purpose of the sorting checks: GetDisplayModes must order them
    // itself.
    adapter.modes = {{1280, 1024, 60, D::Format::X8R8G8B8},
                     {800, 600, 60, D::Format::X8R8G8B8},
                     {1024, 768, 75, D::Format::X8R8G8B8},
                     {1024, 768, 60, D::Format::X8R8G8B8}};
    D::AdapterConfig second = adapter;
    second.modes = {{640, 480, 60, D::Format::X8R8G8B8}};
    // push_back can move the elements, so the reference adapter must not be used after this line.
    D::Machine().adapters.push_back(second);
    Start();
    std::vector<SDisplayMode> modes;
    ASSERT_TRUE(renderer->GetDisplayModes(modes));
    // Sorted by adapter, then refresh rate from high to low, then width: 1024 x 768 at 75 Hz, then
    // 800, 1024 and 1280 at 60 Hz, then the second adapter's mode.
    ASSERT_EQ(modes.size(), 5u);
    EXPECT_EQ(modes[0].refreshRate, 75);
    EXPECT_EQ(modes[1].width, 800);
    EXPECT_EQ(modes[3].width, 1280);
    EXPECT_EQ(modes[4].adapter, 1);

    EXPECT_FALSE(renderer->SetFullScreenMode(false, 100, 100)); // already windowed: nothing
    // The answer does not tell success: entering full screen answers false although IsFullScreen
    // is true afterwards, and leaving it answers true. The size becomes the largest 60 Hz mode
    // that fits in 1100 x 900: 1280 x 1024 is too big, so 1024 x 768 is taken over 800 x 600.
    EXPECT_FALSE(renderer->SetFullScreenMode(true, 1100, 900));
    EXPECT_TRUE(renderer->IsFullScreen());
    EXPECT_EQ(renderer->GetDefaultWindow()->GetWidth(), 1024);
    EXPECT_EQ(renderer->GetDefaultWindow()->GetHeight(), 768);
    EXPECT_TRUE(renderer->SetFullScreenMode(false, 640, 480));
    EXPECT_TRUE(renderer->SetResolution(640, 480));
    EXPECT_TRUE(renderer->SetFullScreenMode(true, 640, 480) == false);
    // The smallest mode of the first adapter is 800 x 600, larger than 640 x 480. The second
    // adapter has a 640 x 480 mode, but the window is not on it.
    EXPECT_EQ(renderer->GetDefaultWindow()->GetWidth(), 640); // no 60 Hz mode fits: kept
}

} // namespace
} // namespace OrvexTest
