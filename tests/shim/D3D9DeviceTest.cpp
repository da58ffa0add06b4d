// The drawing device's object model: recorded calls, presentation, loss and
// reset, resource rules, the resource query and the simulated machine.
#include "D3D9TestSupport.h"

#include <SDL2/SDL.h>

namespace OrvexTest {
namespace {

// Checks the device through its return codes, its call log and the pixels it produces. The tests
// on D3D9DeviceTest start from the fixture's 64 x 64 device with its vertex buffer bound and its
// scene already begun, so a test that presents ends the scene first. Some tests close that device
// and work on a machine they have changed; whatever they leave in the fixture's pointers is
// released at tear-down. The two presenter tests use no device: they hand pixel arrays straight to
// PresentToSdlWindow and read the window's surface back, and are skipped where SDL's offscreen
// video can't start.
class D3D9DeviceTest : public DeviceFixture {};

TEST_F(D3D9DeviceTest, RecordsTheCallsItReceives) {
    // Recording starts here, after the fixture has set the device up, so none of the set-up calls
    // are in the list.
    device->SetRecording(true);
    device->SetRenderState(RS::AlphaBlendEnable, 1);
    device->SetSamplerState(0, Samp::MinFilter, TexFilter::Linear);
    device->SetTextureStageState(1, TSS::ColorOp, TOP::Disable);
    Quad(0, 0, 2, 2, 0xFFFFFFFF);
    // The quad adds one entry, six vertices drawn as two triangles; locking and filling the vertex
    // buffer leaves no entry of its own.
    const std::vector<DeviceCall> expected = {
        {"SetRenderState", {RS::AlphaBlendEnable, 1}},
        {"SetSamplerState", {0, Samp::MinFilter, TexFilter::Linear}},
        {"SetTextureStageState", {1, TSS::ColorOp, TOP::Disable}},
        {"DrawPrimitive", {PT::TriangleList, 0, 2}},
    };
    EXPECT_EQ(device->Calls(), expected);
    // Emptied first, so that an empty list below proves the last call was not recorded.
    device->ClearCalls();
    device->SetRecording(false);
    device->SetRenderState(RS::AlphaBlendEnable, 0);
    EXPECT_TRUE(device->Calls().empty());
}

TEST_F(D3D9DeviceTest, PresentHandsTheBackBufferToThePresenter) {
    // No rectangles are given, so the whole target is cleared. The colour has a zero top byte, yet
    // the presenter is handed 0xFF there: the back buffer's format stores no alpha.
    device->Clear(0, nullptr, ClearFlag::Target, 0x00336699u, 1, 0);
    device->EndScene();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), kOk);
    ASSERT_EQ(presents, 1);
    EXPECT_EQ(presentedWidth, 64);
    EXPECT_EQ(presented[0], 0xFF336699u);
    EXPECT_EQ(presented.back(), 0xFF336699u);
}

TEST_F(D3D9DeviceTest, ALostDeviceIsResetOnceItsDefaultResourcesAreGone) {
    Texture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &target), kOk);
    Texture* managed = MakeTexture(1, 1, {0xFF112233u});
    // Ends the scene the fixture began, before the device is lost.
    device->EndScene();

    device->SimulateLost();
    // The codes go through two stages: while the device is lost a reset is refused with the same
    // "lost" code, and only after MakeResettable does the device ask for a reset.
    EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceLost);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), kErrDeviceLost);
    PresentParameters pp = device->PresentParams();
    EXPECT_EQ(device->Reset(&pp), kErrDeviceLost);
    device->MakeResettable();
    EXPECT_EQ(device->TestCooperativeLevel(), kErrDeviceNotReset);
    // A render-target texture still alive keeps the reset from succeeding.
    EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
    target->Release();
    // So does a held back buffer.
    SwapChain* chain = nullptr;
    // GetSwapChain hands out a reference the caller must release; until then the reset is refused
    // even though the texture is gone.
    device->GetSwapChain(0, &chain);
    EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
    chain->Release();
    // Nothing holds the reset back any more, so the refusal below is the one simulated failure,
    // used up by that call; the next reset succeeds.
    device->FailNextResets(1);
    EXPECT_EQ(device->Reset(&pp), kErrInvalidCall);
    pp.backBufferWidth = 32;
    pp.backBufferHeight = 16;
    ASSERT_EQ(device->Reset(&pp), kOk);
    EXPECT_EQ(device->TestCooperativeLevel(), kOk);

    // The reset restored the default state: set up again and draw on.
    device->SetFVF(0x142);
    // The vertex buffer is in the managed pool, so it neither blocked the reset nor needs to be
    // made again, only bound again. Culling is left at its default: Quad's triangles run clockwise
    // on screen, which Direct3D's default counter-clockwise culling keeps.
    device->SetStreamSource(0, vb, 0, sizeof(QuadVertex));
    Matrix proj = PixelProjection(32, 16);
    device->SetTransform(TS::Projection, &proj);
    device->SetRenderState(RS::Lighting, 0);
    device->SetTexture(0, managed); // managed contents survive
    ASSERT_EQ(device->BeginScene(), kOk);
    Quad(0, 0, 32, 16, 0xFFFFFFFF);
    // Keeps the row length used by Pixel in step with the new size; BackBuffer itself asks the
    // surface for its size.
    width = 32;
    auto px = BackBuffer();
    EXPECT_EQ(px.size(), 32u * 16u);
    // The vertex colour is white, so the default modulation leaves the texel's colour as it is.
    EXPECT_EQ(px[0], 0xFF112233u);
    managed->Release();
}

TEST_F(D3D9DeviceTest, DrawsOutsideTheBuffersOrTheSceneAreRefused) {
    // The fixture's buffer holds 6 * 64 = 384 vertices, enough for 128 triangles; 129 would need
    // 387.
    EXPECT_EQ(device->DrawPrimitive(PT::TriangleList, 0, 129), kErrInvalidCall);
    EXPECT_EQ(device->DrawPrimitive(7, 0, 1), kErrInvalidCall);
    IndexBuffer* ib = nullptr;
    // Twelve bytes hold the six 16-bit indices. The first triangle uses 0, 1, 2 and is valid; the
    // second, 1, 3, 9999, points far outside the vertices.
    ASSERT_EQ(device->CreateIndexBuffer(12, Usage::WriteOnly, Format::Index16, Pool::Managed, &ib), kOk);
    void* data = nullptr;
    ib->Lock(0, 12, &data, 0);
    const uint16_t idx[6] = {0, 1, 2, 1, 3, 9999};
    std::memcpy(data, idx, sizeof idx);
    ib->Unlock();
    device->SetIndices(ib);
    EXPECT_EQ(device->DrawIndexedPrimitive(PT::TriangleList, 0, 0, 4, 0, 1), kOk);
    EXPECT_EQ(device->DrawIndexedPrimitive(PT::TriangleList, 0, 0, 4, 0, 2), kErrInvalidCall); // index 9999
    // Two triangles from index 3 would read indices 3 to 8, but the buffer ends at 5.
    EXPECT_EQ(device->DrawIndexedPrimitive(PT::TriangleList, 0, 0, 4, 3, 2), kErrInvalidCall); // past the end
    device->EndScene();
    // The same kind of draw is refused once the scene has ended, and so is ending it a second
    // time.
    EXPECT_EQ(device->DrawPrimitive(PT::TriangleList, 0, 1), kErrInvalidCall);
    EXPECT_EQ(device->EndScene(), kErrInvalidCall);
    ib->Release();
}

TEST_F(D3D9DeviceTest, IndexedQuadsDrawFromSharedVertices) {
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(24, Usage::WriteOnly, Format::Index32, Pool::Managed, &ib), kOk);
    void* data = nullptr;
    ib->Lock(0, 24, &data, 0);
    const uint32_t idx[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(data, idx, sizeof idx);
    ib->Unlock();
    // Vertex 0 is a decoy: the draw passes a base vertex of 1, so indices 0 to 3 reach vertices 1
    // to 4. The corners already include the half-pixel shift that Quad would make, so the square
    // from 3.5 to 5.5 and 1.5 to 3.5 covers columns 4 and 5 of rows 2 and 3.
    QuadVertex v[5] = {{0, 0, 0, 0, 0, 0},
                       {3.5f, 1.5f, 0, 0xFF00FF00u, 0, 0},
                       {5.5f, 1.5f, 0, 0xFF00FF00u, 0, 0},
                       {3.5f, 3.5f, 0, 0xFF00FF00u, 0, 0},
                       {5.5f, 3.5f, 0, 0xFF00FF00u, 0, 0}};
    vb->Lock(0, sizeof v, &data, 0);
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    device->SetIndices(ib);
    // No texture is bound, so the stage is told to pass the vertex colour through.
    device->SetTextureStageState(0, TSS::ColorOp, TOP::SelectArg2);
    device->SetTextureStageState(0, TSS::ColorArg2, TA::Diffuse);
    ASSERT_EQ(device->DrawIndexedPrimitive(PT::TriangleList, 1, 0, 4, 0, 2), kOk);
    auto px = BackBuffer();
    EXPECT_EQ(px[size_t(2) * width + 4], 0xFF00FF00u);
    EXPECT_EQ(px[size_t(3) * width + 5], 0xFF00FF00u);
    // Row 4 lies just below the square and keeps the black it started with.
    EXPECT_EQ(px[size_t(4) * width + 4], 0xFF000000u);
    ib->Release();
}

TEST_F(D3D9DeviceTest, ResourceRulesOfTheAdapter) {
    Texture* t = nullptr;
    // Sides that are not powers of two are accepted by the default machine; the limited adapter
    // below refuses this same size.
    EXPECT_EQ(device->CreateTexture(300, 200, 1, 0, Format::A8R8G8B8, Pool::Managed, &t), kOk);
    t->Release();
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, 11, Pool::Managed, &t), kErrInvalidCall);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, Usage::RenderTarget, Format::A8, Pool::Default, &t), kErrInvalidCall);
    EXPECT_EQ(device->CreateTexture(8192, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, &t), kErrInvalidCall);
    // Render-target textures cannot be locked; managed ones can, once at a time.
    ASSERT_EQ(device->CreateTexture(8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &t), kOk);
    LockedRect lr;
    t->Release();
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, &t), kOk);
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
    // A second lock is refused while the first is held, and the unlock further down is refused
    // because nothing is locked any more.
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kErrInvalidCall);
    EXPECT_EQ(t->UnlockRect(0), kOk);
    EXPECT_EQ(t->UnlockRect(0), kErrInvalidCall);
    t->Release();

    // An adapter limited to powers of two.
    Close();
    // The limit has to be set before the device is created. The new objects go into the fixture's
    // own pointers, emptied by Close, so tear-down releases them.
    ResetMachine();
    Machine().adapters[0].caps.textureCaps = kTextureCapsPow2;
    d3d = CreateDirect3D(kSdkVersion);
    PresentParameters pp;
    pp.windowed = true;
    ASSERT_EQ(d3d->CreateDevice(0, DevType::Hal, nullptr, 0, &pp, &device), kOk);
    // Puts the shared machine back for later tests. The device still refuses 300 x 200 afterwards,
    // so it goes by the limits it was created with.
    ResetMachine();
    EXPECT_EQ(device->CreateTexture(300, 200, 1, 0, Format::A8R8G8B8, Pool::Managed, &t), kErrInvalidCall);
    EXPECT_EQ(device->CreateTexture(512, 256, 1, 0, Format::A8R8G8B8, Pool::Managed, &t), kOk);
    t->Release();
}

TEST_F(D3D9DeviceTest, AResetBetweenWindowedAndFullScreenTakesTheWindowAlong) {
    std::vector<std::pair<void*, bool>> switches;
    WindowHooks hooks;
    // The desktop size differs from the 64 x 64 back buffer, so the test can tell which of the two
    // a full-screen reset takes.
    hooks.desktopSize = [](void*, int& w, int& h) {
        w = 96;
        h = 48;
        return true;
    };
    hooks.fullScreen = [&switches](void* window, bool on) {
        switches.emplace_back(window, on);
        return true;
    };
    SetWindowHooks(hooks);
    PresentParameters pp = device->PresentParams();
    ASSERT_EQ(device->Reset(&pp), kOk); // the same mode: the window stays
    EXPECT_TRUE(switches.empty());
    pp.windowed = false;
    ASSERT_EQ(device->Reset(&pp), kOk);
    // The reset writes the size it chose back into the parameters, which is why the windowed size
    // is set again before returning.
    EXPECT_EQ(pp.backBufferWidth, 96u);
    pp.windowed = true;
    pp.backBufferWidth = 64;
    pp.backBufferHeight = 64;
    ASSERT_EQ(device->Reset(&pp), kOk);
    // One switch on and one off, both for the device's own window; the first reset, which changed
    // no mode, adds nothing.
    const std::vector<std::pair<void*, bool>> expected{{pp.deviceWindow, true}, {pp.deviceWindow, false}};
    EXPECT_EQ(switches, expected);
    // The hook refers to the local list, so it is removed before that list goes out of scope.
    SetWindowHooks({});
}

TEST_F(D3D9DeviceTest, TheResourceQueryAnswersAfterItsPolls) {
    Query* q = nullptr;
    EXPECT_EQ(device->CreateQuery(99, &q), kErrNotAvailable);
    ASSERT_EQ(device->CreateQuery(kQueryResourceManager, &q), kOk);
    ResourceManagerInfo info{};
    // A query that was never issued has no answer to give, not even "not yet".
    EXPECT_EQ(q->GetData(&info, sizeof info, kGetDataFlush), kErrInvalidCall);
    // Two polls are answered with kFalse after the query is issued, and the third delivers the
    // data.
    q->pendingPolls = 2;
    q->Issue(kIssueEnd);
    EXPECT_EQ(q->GetData(&info, sizeof info, kGetDataFlush), kFalse);
    EXPECT_EQ(q->GetData(&info, sizeof info, kGetDataFlush), kFalse);
    EXPECT_EQ(q->GetData(&info, sizeof info, kGetDataFlush), kOk);
    // The one managed vertex buffer is the fixture's.
    EXPECT_EQ(info.stats[RType::VertexBuffer].totalManaged, 1u);
    q->Release();
}

TEST_F(D3D9DeviceTest, TheMachineCanRefuseTheLibraryAndTheDevice) {
    Close();
    ResetMachine();
    Machine().libraryPresent = false;
    EXPECT_EQ(CreateDirect3D(kSdkVersion), nullptr);
    Machine().libraryPresent = true;
    EXPECT_EQ(CreateDirect3D(31), nullptr);
    Direct3D* d = CreateDirect3D(kSdkVersion);
    ASSERT_NE(d, nullptr);
    // One failure is queued and the first attempt takes it, so the second, for the reference
    // device, succeeds.
    Machine().failDeviceCreations = 1;
    PresentParameters pp;
    pp.windowed = true;
    Device* dev = nullptr;
    EXPECT_EQ(d->CreateDevice(0, DevType::Hal, nullptr, 0, &pp, &dev), kErrNotAvailable);
    EXPECT_EQ(d->CreateDevice(0, DevType::Ref, nullptr, 0, &pp, &dev), kOk);
    EXPECT_EQ(d->GetAdapterCount(), 1u);
    // Display modes are listed for the format without alpha only; the one with alpha has none.
    EXPECT_GT(d->GetAdapterModeCount(0, Format::X8R8G8B8), 0u);
    EXPECT_EQ(d->GetAdapterModeCount(0, Format::A8R8G8B8), 0u);
    // These objects are locals the fixture knows nothing of, so they are released here, device
    // first. The machine is then reset so its settings don't reach other tests.
    dev->Release();
    d->Release();
    ResetMachine();
}

TEST(D3D9PresenterTest, TheDefaultPresenterCopiesIntoAnSdlWindow) {
    // Declared before the window is made, so SDL is shut down only after the window has been
    // destroyed.
    OffscreenVideo video;
    if (!video.Ok())
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, 8, 4, 0);
    ASSERT_NE(window, nullptr);
    // Rows are 10 pixels long for a picture 8 wide; a presenter that took the width for the row
    // length would misplace the pixel in row 3.
    std::vector<uint32_t> pixels(10 * 4, 0xFF000000u);
    pixels[1] = 0xFF123456u;          // (1, 0)
    pixels[10 * 3 + 7] = 0xFFABCDEFu; // (7, 3); rows are 10 pixels apart
    EXPECT_TRUE(PresentToSdlWindow(window, pixels.data(), 8, 4, 10));
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    // Goes through the surface's own format, so the channel order doesn't matter, but assumes four
    // bytes a pixel. The result has no alpha, hence the expected values without 0xFF on top.
    auto at = [&](int x, int y) {
        uint32_t raw = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                          size_t(y) * surface->pitch + size_t(x) * 4);
        uint8_t r, g, b;
        SDL_GetRGB(raw, surface->format, &r, &g, &b);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    };
    EXPECT_EQ(at(1, 0), 0x123456u);
    EXPECT_EQ(at(7, 3), 0xABCDEFu);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_FALSE(PresentToSdlWindow(nullptr, pixels.data(), 8, 4, 10));

    // A window of another size shows the buffer scaled to fit, its aspect
    // kept and centred between black bars: 2 x 1 pixels in 8 x 4 take the
    // whole window; 2 x 2 pixels take its middle 4 x 4.
    const uint32_t wide[] = {0xFFFF0000u, 0xFF0000FFu};
    EXPECT_TRUE(PresentToSdlWindow(window, wide, 2, 1, 2));
    surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(0, 3), 0xFF0000u);
    EXPECT_EQ(at(7, 0), 0x0000FFu);
    // The height limits the scale to 2, so the picture is 4 wide and starts at column (8 - 4) / 2
    // = 2.
    const uint32_t square[] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    EXPECT_TRUE(PresentToSdlWindow(window, square, 2, 2, 2));
    surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(at(x, 1), x >= 2 && x < 6 ? 0x00FF00u : 0u) << x;
    SDL_DestroyWindow(window);
}

// A window the player resized shows the whole picture scaled to fit: every
// row and column of the fitted rectangle holds the picture, every pixel
// outside it the black bars, so no row of the window is left as it was.
// The sizes are windows of a 1280 x 768 picture resized by hand.
TEST(D3D9PresenterTest, AScaledPictureCoversItsRectangleAndTheBarsTheRest) {
    OffscreenVideo video;
    if (!video.Ok())
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    constexpr int kWidth = 1280, kHeight = 768;
    // All white, so blending between neighbouring pixels can't change a colour and only the
    // covered area is tested.
    const std::vector<uint32_t> picture(size_t(kWidth) * kHeight, 0xFFFFFFFFu);
    struct Case {
        int windowWidth, windowHeight;
        // x1 and y1 are the first column and row past the picture.
        int x0, y0, x1, y1; // the picture's rectangle in the window
    };
    // The smaller of the two ratios sets the scale and the other side is rounded to the nearest
    // pixel. For 1366 x 701 the width is 1280 * 701 / 768 = 1168.3, so 1168; half of the 198 spare
    // columns gives x0 = 99 and x1 = 1267.
    const Case cases[] = {
        {1366, 701, 99, 0, 1267, 701},  // bars left and right
        {1000, 700, 0, 50, 1000, 650},  // bars above and below
        {1101, 803, 0, 71, 1101, 732},  // an odd number of spare rows
        {2000, 1201, 0, 0, 2000, 1200}, // larger: one spare row, at the bottom
    };
    for (const Case& c : cases) {
        SDL_Window* window = SDL_CreateWindow("scaled", 0, 0, c.windowWidth, c.windowHeight, 0);
        ASSERT_NE(window, nullptr);
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        // What the window showed before: neither the picture nor the bars.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x80, 0x40, 0x20));
        EXPECT_TRUE(PresentToSdlWindow(window, picture.data(), kWidth, kHeight, kWidth));
        surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        // Wrong pixels are counted and only the first is remembered, so a failure gives one
        // message for a window instead of one for each of up to 2.4 million pixels.
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                const uint32_t raw = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                        size_t(y) * surface->pitch + size_t(x) * 4);
                uint8_t r, g, b;
                SDL_GetRGB(raw, surface->format, &r, &g, &b);
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                const bool right = inside ? (r == 255 && g == 255 && b == 255) : (r == 0 && g == 0 && b == 0);
                // The count goes up only for a wrong pixel, and the position is taken only while
                // the count was still zero.
                if (!right && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        EXPECT_EQ(wrong, 0) << c.windowWidth << " x " << c.windowHeight << ": the first wrong pixel at (" << firstX
                            << ", " << firstY << ")";
        SDL_DestroyWindow(window);
    }
}

} // namespace
} // namespace OrvexTest
