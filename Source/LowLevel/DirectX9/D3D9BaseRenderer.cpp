/*
 * Drives Direct3D 9 behind the common renderer interface: picks and creates the device, builds its
 * resources, sends render state and issues draws. Settings exist twice, as requested values and as
 * the m_a... copies last sent, so they can be compared or replayed on a fresh device. Init must
 * succeed before anything is drawn; a frame then runs BeginScene, Clear and Render calls, then
 * EndScene, with the renderer lock held while the scene is open. When the device is lost or its
 * presentation settings change, FreeD3DData drops what a reset cannot keep, the device is reset,
 * and ReloadResources rebuilds targets and state.
 */
#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"

#include "Source/LowLevel/DirectX9/D3D9Buffers.h"
#include "Source/LowLevel/DirectX9/D3D9RendererTarget.h"
#include "Source/LowLevel/DirectX9/D3D9Texture.h"
#include "core/engine/EngineStartup.h"
#include "shim/d3d9/D3D9Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvex {

namespace D3D9BaseRendererCpp {
namespace {

using namespace D3D9;

// Indexed by the renderer's own blend code, so the order of entries is part of the interface: code
// 4 gives SrcAlpha and code 5 InvSrcAlpha. Entry 0 doubles as the fallback in Lookup.
constexpr uint32_t kBlendTable[12] = {Blend::Zero,      Blend::One,          Blend::SrcColor,    Blend::InvSrcColor,
                                      Blend::SrcAlpha,  Blend::InvSrcAlpha,  Blend::DestAlpha,   Blend::InvDestAlpha,
                                      Blend::DestColor, Blend::InvDestColor, Blend::BlendFactor, Blend::InvBlendFactor};
constexpr uint32_t kCullTable[3] = {Cull::CW, Cull::CCW, Cull::None};
// Codes 0 and 1 both map to point sampling; just code 2 gives linear filtering.
constexpr uint32_t kFilterTable[3] = {TexFilter::Point, TexFilter::Point, TexFilter::Linear};
constexpr uint32_t kAddressTable[2] = {TAddress::Wrap, TAddress::Clamp};

// The array size is deduced from the table, so the bound follows when a table grows. A code
// outside the table yields the first entry: Lookup(kCullTable, 3) and Lookup(kCullTable, -1) both
// give Cull::CW.
template <size_t N>
uint32_t Lookup(const uint32_t (&table)[N], int32_t code) {
    return code >= 0 && size_t(code) < N ? table[code] : table[0];
}

// A raw copy, so both matrix types must keep their elements in the same order and of the same
// type; no transpose takes place.
D3D9::Matrix ToDevice(const Matrix4& m) {
    D3D9::Matrix out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

// Builds a sort key with the refresh rate, inverted, in the high half and the size in the low
// half. Ascending keys therefore put higher rates first, then smaller widths, then smaller
// heights: 75 Hz gives 1973 and 60 Hz gives 1988, so every 75 Hz mode precedes the 60 Hz ones.
uint64_t ModeKey(const SD3D9AdapterMode& mode) {
    return uint64_t(uint32_t(2048 - int32_t(mode.refreshRate))) << 32 |
           (uint32_t(mode.width) << 16 | uint32_t(mode.height));
}

} // namespace
} // namespace D3D9BaseRendererCpp

using namespace D3D9BaseRendererCpp;

// Gives null both when no renderer is current and when the current one is of another type, so
// callers must test the result.
cD3D9BaseRenderer* CurrentD3D9Renderer() {
    cRendererCommon* current = GetCurrentRenderer();
    if (!current || current->GetRendererType() != RENDERER_TYPE_DIRECT3D9)
        return nullptr;
    return dynamic_cast<cD3D9BaseRenderer*>(current);
}

// Capabilities start at zero, so code that reads them before Init sees a device with no features.
// The white material stored here is the one ForceRenderState sends to the device.
cD3D9BaseRenderer::cD3D9BaseRenderer()
    : m_pp(std::make_unique<D3D9::PresentParameters>()), m_material(std::make_unique<D3D9::Material>()),
      m_caps(std::make_unique<D3D9::Caps>()), m_aViewport(std::make_unique<D3D9::Viewport>()) {
    m_material->diffuse = D3D9::ColorValue{1, 1, 1, 1};
    m_material->ambient = D3D9::ColorValue{1, 1, 1, 1};
    *m_caps = D3D9::Caps{0, 0, 0, 0, 0, 0, 0, 0};
}

// ShutdownDevice goes first because releasing resources still uses the device and the bindings. It
// returns at once when there is no device, so the members are cleared here as well.
cD3D9BaseRenderer::~cD3D9BaseRenderer() {
    ShutdownDevice();
    m_adapterModes.clear();
    m_boundTarget.reset();
    m_aVertexDef.reset();
    m_aVertexBuffer.reset();
    m_aIndexBuffer.reset();
    m_adapterDeviceName.clear();
}

uint32_t cD3D9BaseRenderer::GetBackBufferWidth() const { return m_pp->backBufferWidth; }
uint32_t cD3D9BaseRenderer::GetBackBufferHeight() const { return m_pp->backBufferHeight; }

// Packs to 8 bits each of alpha, red, green and blue, from high to low, truncating fractions: {1,
// 0.5, 0, 1} becomes 0xFFFF7F00, since 0.5 * 255 = 127.5 is cut to 127. The mask keeps a value out
// of range from spilling into its neighbour; alpha needs none, as the shift by 24 drops its upper
// bits.
uint32_t cD3D9BaseRenderer::Pack(const color& c) {
    auto channel = [](float v) { return uint32_t(int64_t(v * 255.0)) & 0xFF; };
    uint32_t alpha = uint32_t(int64_t(c.a * 255.0));
    return alpha << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Compares exactly, with no tolerance. A NaN channel never equals itself, so such a colour counts
// as different on each comparison and is sent again.
bool cD3D9BaseRenderer::ColorDiffers(const color& a, const color& b) {
    return !(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a);
}

// Without a device the value is dropped here. The appliers record it before calling, so the record
// stays up to date even when nothing is sent.
void cD3D9BaseRenderer::SendRenderState(uint32_t state, uint32_t value) {
    if (m_device)
        m_device->SetRenderState(state, value);
}

void cD3D9BaseRenderer::SendSamplerState(uint32_t stage, uint32_t type, uint32_t value) {
    if (m_device)
        m_device->SetSamplerState(stage, type, value);
}

// ---------------------------------------------------------------------------
// Device creation

bool cD3D9BaseRenderer::CreateD3D() {
    // An existing Direct3D object is kept, so repeated calls do not create a second one.
    if (m_d3d)
        return true;
    if (!D3D9::LibraryAvailable())
        return false;
    m_d3d = D3D9::CreateDirect3D(D3D9::kSdkVersion);
    return m_d3d != nullptr;
}

// Reads m_hardwareTnL, so the capabilities must have been evaluated first. The multithreaded flag
// makes Direct3D guard its own calls with a lock, at some cost per call.
uint32_t cD3D9BaseRenderer::SelectDeviceInitMode(uint32_t& adapter, uint32_t& type) {
    adapter = 0;
    type = D3D9::DevType::Hal;
    uint32_t flags = m_hardwareTnL ? D3D9::Create::HardwareVertexProcessing : D3D9::Create::SoftwareVertexProcessing;
    return flags | D3D9::Create::Multithreaded;
}

// Needs m_d3d to be set. The adapter index is recorded just on success, because mode lists and
// ValidateAdapter later query the adapter the device really lives on.
bool cD3D9BaseRenderer::CreateDevice(uint32_t flags, uint32_t adapter, uint32_t type) {
    if (!CheckDXCall(m_d3d->CreateDevice(adapter, type, m_window, flags, m_pp.get(), &m_device)))
        return false;
    m_adapterIndex = adapter;
    return true;
}

// Returns false for a null window handle, when Direct3D is unavailable, or when each of the device
// attempts fails. The steps depend on each other: capabilities decide the creation flags, the
// presentation settings feed the device, and the default state needs the finished device.
bool cD3D9BaseRenderer::Init(const SNativeWindow& window, int32_t width, int32_t height) {
    if (window.handle == 0)
        return false;
    m_window = reinterpret_cast<void*>(window.handle);
    if (!CreateD3D())
        return false;
    m_d3d->GetDeviceCaps(0, D3D9::DevType::Hal, m_caps.get());
    D3D9::AdapterIdentifier identifier;
    m_d3d->GetAdapterIdentifier(0, 0, &identifier);

    const D3D9::Caps& caps = *m_caps;
    // Capped at kMaxStages because the per-stage arrays are sized by it, whatever the hardware
    // reports.
    m_stageCount = int32_t(std::min<uint32_t>(caps.maxSimultaneousTextures, kMaxStages));
    // The smaller of the two limits, so a square texture of this size fits in both directions. A
    // device reporting 8192 by 4096 gives 4096.
    m_maxTextureSize = int32_t(std::min(caps.maxTextureWidth, caps.maxTextureHeight));
    m_simultaneousTargets = int32_t(caps.numSimultaneousRTs);
    // True just when both bits are clear. Hardware that supports such sizes only under conditions
    // counts as not supporting them.
    m_nonPowerOfTwo = (caps.textureCaps & (D3D9::kTextureCapsPow2 | D3D9::kTextureCapsNonPow2Conditional)) == 0;
    m_hardwareTnL = (caps.devCaps & D3D9::kDevCapsHwTransformAndLight) != 0;
    m_cursorLowRes = (caps.cursorCaps & 0x2) != 0;
    m_cursorColor = (caps.cursorCaps & 0x1) != 0;
    m_vsyncSupported = (caps.presentationIntervals & D3D9::kPresentIntervalOne) != 0;
    m_vsync = m_vsyncSupported;
    m_ready = true;

    D3D9::PresentParameters& pp = *m_pp;
    // Starting from a fresh structure keeps values of an earlier Init from leaking into this one.
    pp = D3D9::PresentParameters{};
    pp.backBufferWidth = uint32_t(width);
    pp.backBufferHeight = uint32_t(height);
    pp.backBufferFormat = D3D9::Format::X8R8G8B8;
    pp.backBufferCount = 1;
    pp.swapEffect = D3D9::kSwapEffectDiscard;
    pp.deviceWindow = m_window;
    pp.windowed = true;
    // The depth format set next takes effect just when this flag is on; Direct3D ignores it
    // otherwise.
    pp.enableAutoDepthStencil = m_hasDepthBuffer;
    pp.autoDepthStencilFormat = D3D9::Format::D24S8;
    pp.presentationInterval = m_vsyncSupported ? D3D9::kPresentIntervalOne : D3D9::kPresentIntervalImmediate;

    uint32_t adapter = 0, type = 0;
    uint32_t flags = SelectDeviceInitMode(adapter, type);
    // Falls back in steps: first the mode chosen from the capabilities, then software vertex
    // processing on the hardware device, then the reference device. The && chain stops at the
    // first success. If all three fail, the Direct3D object is released again.
    if (!CreateDevice(flags, adapter, type) &&
        !CreateDevice(D3D9::Create::SoftwareVertexProcessing, 0, D3D9::DevType::Hal) &&
        !CreateDevice(D3D9::Create::SoftwareVertexProcessing, 0, D3D9::DevType::Ref)) {
        ReleaseDeviceObject(m_d3d);
        return false;
    }

    m_device->SetRenderState(D3D9::RS::ColorVertex, 1);
    // Must be set before the default state and window below, since several appliers skip their
    // device calls while it is false.
    m_deviceReady = true;
    SetCurrentRenderer(this);
    m_adapterState = 0;

    // Asked again because the first query came before an adapter was settled. The name and the
    // monitor handle kept here are what ValidateAdapter compares against to notice that the
    // display has changed.
    m_d3d->GetAdapterIdentifier(m_adapterIndex, 0, &identifier);
    m_adapterDeviceName = identifier.deviceName;
    m_adapterMonitor = m_d3d->GetAdapterMonitor(m_adapterIndex);

    SetDefaultStageState();
    CheckDisplayModes();

    Matrix4 projection;
    // The height test comes first to avoid dividing by zero; with a height of 0 no projection is
    // set here. A 1024 by 768 window gives an aspect ratio of about 1.333.
    if (height != 0 && MakePerspectiveFov(projection, 45.0f, float(width) / float(height), 0.001f, 1000.0f))
        SetProjTransform(projection);
    SetDefaultView();
    SetWorldTransform(Matrix4());

    // Takes its size from m_pp, so the presentation settings must already be filled in.
    UpdateDefaultWindow();
    DoEnableAlphaBlend(true);
    DoEnableZBuffer(false);

    *m_aViewport = D3D9::Viewport{0, 0, uint32_t(width), uint32_t(height), 0.0f, 1.0f};
    // The requested viewport is made equal to the applied one, so the first Clear finds no
    // difference and does not send it again.
    m_viewport[0] = 0;
    m_viewport[1] = 0;
    m_viewport[2] = width;
    m_viewport[3] = height;

    // Filter code 2 selects linear through kFilterTable, for both shrinking and enlarging on stage
    // 0.
    DoSetMinFilter(0, 2);
    DoSetMagFilter(0, 2);
    m_device->SetSamplerState(0, D3D9::Samp::MipFilter, 3);
    D3D9::Material ambientOnly;
    ambientOnly.ambient = D3D9::ColorValue{1, 1, 1, 1};
    m_device->SetMaterial(&ambientOnly);
    m_device->SetRenderState(D3D9::RS::Ambient, 0xFFFFFFFFu);

    std::memset(m_resourceQueryResult, 0, sizeof m_resourceQueryResult);
    // The query serves statistics alone, so its failure does not fail Init; EndScene skips the
    // device statistics while the pointer is null.
    if (!CheckDXCall(m_device->CreateQuery(D3D9::kQueryResourceManager, &m_resourceQuery)))
        m_resourceQuery = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// Display modes

void cD3D9BaseRenderer::EnumerateAdapterModes(D3D9::Direct3D* d3d, uint32_t adapter,
                                              std::vector<SD3D9AdapterMode>& list) {
    // Asks just for modes in the back buffer's own format. A mode that cannot be read is skipped,
    // and the rest are still listed.
    const uint32_t count = d3d->GetAdapterModeCount(adapter, D3D9::Format::X8R8G8B8);
    for (uint32_t i = 0; i < count; ++i) {
        D3D9::DisplayMode mode;
        if (!CheckDXCall(d3d->EnumAdapterModes(adapter, D3D9::Format::X8R8G8B8, i, &mode)))
            continue;
        SD3D9AdapterMode record{uint16_t(mode.width), uint16_t(mode.height), uint16_t(mode.refreshRate)};
        const uint64_t key = ModeKey(record);
        // Inserting before the first key that is not smaller keeps the list sorted at each step.
        // Equal modes are not merged, so duplicates stay side by side. ChooseFullScreenSize relies
        // on this order.
        auto at = std::find_if(list.begin(), list.end(), [&](const SD3D9AdapterMode& m) { return ModeKey(m) >= key; });
        list.insert(at, record);
    }
}

void cD3D9BaseRenderer::CheckDisplayModes() {
    // Direct3D 9 fixes its view of the adapters when the object is created, so a temporary second
    // object is used to see the present state. If it cannot be created, the old list stays as it
    // was.
    D3D9::Direct3D* extra = D3D9::LibraryAvailable() ? D3D9::CreateDirect3D(D3D9::kSdkVersion) : nullptr;
    if (!extra)
        return;
    m_adapterModes.clear();
    EnumerateAdapterModes(extra, m_adapterIndex, m_adapterModes);
    extra->Release();
}

// Appends to the caller's vector without clearing it, adapter by adapter, each group in ModeKey
// order. It works without a device, as it uses its own temporary Direct3D object.
bool cD3D9BaseRenderer::GetDisplayModes(std::vector<SDisplayMode>& modes) {
    D3D9::Direct3D* extra = D3D9::LibraryAvailable() ? D3D9::CreateDirect3D(D3D9::kSdkVersion) : nullptr;
    if (!extra)
        return false;
    for (uint32_t i = 0; i < extra->GetAdapterCount(); ++i) {
        std::vector<SD3D9AdapterMode> list;
        EnumerateAdapterModes(extra, i, list);
        for (const SD3D9AdapterMode& m : list)
            modes.push_back(SDisplayMode{uint16_t(i), m.refreshRate, m.width, m.height});
    }
    extra->Release();
    return true;
}

// Walks the sorted list backwards, so among 60 Hz modes the widest that fits wins, then the
// tallest. With 1024x768, 1280x720 and 1920x1080 listed, a request for 1300x800 passes over
// 1920x1080 and takes 1280x720. When nothing fits, width and height are left unchanged.
void cD3D9BaseRenderer::ChooseFullScreenSize(int32_t& width, int32_t& height) const {
    for (auto it = m_adapterModes.rbegin(); it != m_adapterModes.rend(); ++it) {
        if (it->width <= width && it->height <= height && it->refreshRate == 60) {
            width = it->width;
            height = it->height;
            return;
        }
    }
}

// Returns whether the renderer was in full screen before the call, not whether the switch worked;
// callers learn the outcome from IsFullScreen. If the mode is already the requested one, the size
// arguments are ignored and no reset happens.
bool cD3D9BaseRenderer::SetFullScreenMode(bool fullScreen, int32_t width, int32_t height) {
    if (m_pp->windowed == !fullScreen)
        return !m_pp->windowed;
    // The list is refreshed before a size is chosen, so the choice reflects the modes available
    // now.
    CheckDisplayModes();
    if (fullScreen)
        ChooseFullScreenSize(width, height);
    const bool previous = !m_pp->windowed;
    m_pp->windowed = !fullScreen;
    m_pp->backBufferWidth = uint32_t(width);
    m_pp->backBufferHeight = uint32_t(height);
    // After a failed reset the flag goes back to its earlier value, so that IsFullScreen does not
    // report a mode that was never entered.
    if (!ChangePresentPars())
        m_pp->windowed = !previous;
    return previous;
}

// The present back buffer size is passed on; when entering full screen it acts as the upper limit
// for the mode search.
bool cD3D9BaseRenderer::SetFullScreen(bool fullScreen) {
    return SetFullScreenMode(fullScreen, int32_t(m_pp->backBufferWidth), int32_t(m_pp->backBufferHeight));
}

// An unchanged size returns true without a reset. While the device is not ready the new size is
// still stored in m_pp, to be used by the next reset, and the result is false.
bool cD3D9BaseRenderer::SetResolution(int32_t width, int32_t height) {
    if (uint32_t(width) == m_pp->backBufferWidth && uint32_t(height) == m_pp->backBufferHeight)
        return true;
    if (!m_pp->windowed)
        ChooseFullScreenSize(width, height);
    m_pp->backBufferWidth = uint32_t(width);
    m_pp->backBufferHeight = uint32_t(height);
    if (!m_deviceReady)
        return false;
    return ChangePresentPars();
}

// Returns the previous setting, and also false when vertical sync is unsupported, so false alone
// does not tell the two apart. The interval is a presentation parameter and takes effect just
// through a device reset, which makes this call expensive.
bool cD3D9BaseRenderer::EnableVSync(bool enable) {
    if (!SupportsVSync())
        return false;
    const bool previous = m_vsync;
    m_vsync = enable;
    m_pp->presentationInterval = enable ? D3D9::kPresentIntervalOne : D3D9::kPresentIntervalImmediate;
    ChangePresentPars();
    return previous;
}

bool cD3D9BaseRenderer::IsFullScreen() {
    // m_pp is the authority; m_fullScreen is merely refreshed from it here.
    m_fullScreen = !m_pp->windowed;
    return m_fullScreen;
}

// ---------------------------------------------------------------------------
// Loss and reset

bool cD3D9BaseRenderer::ChangePresentPars() {
    // Direct3D 9 refuses to reset while resources outside the managed pool are still alive, so
    // they go first. Managed ones are kept because the runtime restores them itself.
    FreeD3DData(true);
    if (!m_device)
        return false;
    // The flag has to be stored before ReloadResources, which returns at once while it is false.
    m_deviceReady = CheckDXCall(m_device->Reset(m_pp.get()));
    if (m_deviceReady) {
        ReloadResources();
        m_adapterState = 0;
        m_adapterChanged = false;
        return true;
    }
    // Leaves a note for BeginScene to reload once the device answers again, and checks whether the
    // adapter itself has changed.
    m_reloadPending = true;
    ValidateAdapter();
    return false;
}

// On success with an open scene the lock stays held until EndScene. A true result does not prove
// that a scene is open: the lost-device path unlocks and returns true with m_sceneInProgress
// false, and the draw calls and EndScene then do nothing. Calling it during an open scene returns
// false and gives back just its own lock.
bool cD3D9BaseRenderer::BeginScene() {
    Lock();
    // Starts as a failure so that leaving the loop early, with no device or a changed adapter,
    // ends in the not-ready branch below.
    int32_t result = D3D9::kErrDeviceLost;
    int attempts = 0;
    for (;;) {
        if (m_adapterChanged || !m_device)
            break;
        result = m_device->TestCooperativeLevel();
        if (result == D3D9::kOk)
            break;
        // The device can be reset now, so try and then test again. After five failed rounds the
        // loop gives up with this same result, which makes the call return false.
        if (result == D3D9::kErrDeviceNotReset) {
            ChangePresentPars();
            if (++attempts >= 5)
                break;
            continue;
        }
        // A lost device cannot be reset yet. Its resources are freed now, so a later frame can
        // reset it as soon as the state allows.
        m_deviceReady = false;
        m_sceneInProgress = false;
        FreeD3DData(true);
        ValidateAdapter();
        Unlock();
        return true;
    }
    m_deviceReady = result == D3D9::kOk;
    if (!m_deviceReady) {
        Unlock();
        return false;
    }
    // Catches up on a reload that a failed reset left pending.
    if (m_reloadPending)
        ReloadResources();
    if (m_device && !m_sceneInProgress) {
        // The two pointers have different static types, so the bound target is cast to the shared
        // interface before the addresses are compared. The local copy keeps the target alive
        // during the switch.
        std::shared_ptr<IRenderTarget> current = m_currentWindow;
        if (current.get() != static_cast<IRenderTarget*>(m_boundTarget.get()))
            DoSetRenderTarget(current);
        m_sceneInProgress = m_boundTarget && m_boundTarget->BeginScene();
        if (m_sceneInProgress) {
            // The new frame number makes the stamps on textures and buffers out of date, so
            // CountFrameResources counts each of them afresh.
            ++m_frameCounter;
            m_statistics.frameTextures = m_statistics.frameTextureBytes = 0;
            m_statistics.frameVertexBuffers = m_statistics.frameVertexBufferBytes = 0;
            m_statistics.frameIndexBuffers = m_statistics.frameIndexBufferBytes = 0;
            m_statistics.frameFinished = false;
            return true;
        }
    }
    Unlock();
    return false;
}

// With keepManaged true, as before a reset, managed resources survive; with false, as at shutdown,
// each registered resource is released. The objects themselves remain, so they can be rebuilt
// later.
void cD3D9BaseRenderer::FreeD3DData(bool keepManaged) {
    Lock();
    Unlock();
    // Bindings are undone before the resources are released, because a bound resource is still
    // referenced by the device. m_currentWindow is left alone, which lets BeginScene bind the
    // right target again.
    DoSetRenderTarget(nullptr);
    DoSetVertexBuffer(nullptr);
    DoSetIndexBuffer(nullptr);
    if (m_defaultWindow)
        m_defaultWindow->Release();
    ReleaseDeviceObject(m_memorySurface);
    ReleaseDeviceObject(m_resourceQuery);
    // Forgetting the vertex definition matters: BindVertexDef skips the device call when the
    // definition is unchanged, but a reset device no longer has the vertex format.
    m_aVertexDef.reset();
    m_aVertexBuffer.reset();
    m_aIndexBuffer.reset();
    for (int32_t stage = 0; stage < m_stageCount; ++stage)
        DoSetTexture(uint8_t(stage), nullptr);
    ResourceGuard guard(*this);
    // The index advances just past live entries. Erasing an expired one moves the next entry into
    // the same slot, so stepping on would skip it.
    for (size_t i = 0; i < m_resources.size();) {
        std::shared_ptr<IRendererRes> resource = m_resources[i].lock();
        if (!resource) {
            m_resources.erase(m_resources.begin() + std::ptrdiff_t(i));
            continue;
        }
        // The locked pointer above keeps the resource alive during this call, even if its last
        // outside owner lets go meanwhile.
        if (!(keepManaged && resource->IsManaged()))
            resource->Release();
        ++i;
    }
}

// Yields 0 for the same adapter, 1 for a changed one and 2 when nothing can be determined. State 1
// sticks: later calls return it without looking again until ChangePresentPars resets the device
// successfully.
int32_t cD3D9BaseRenderer::ValidateAdapter() {
    if (m_adapterState == 1)
        return 1;
    D3D9::Direct3D* extra = D3D9::LibraryAvailable() ? D3D9::CreateDirect3D(D3D9::kSdkVersion) : nullptr;
    // This result is not stored, so the next call tries again.
    if (!extra)
        return 2;
    const uint32_t count = extra->GetAdapterCount();
    int32_t state;
    // The index must still exist: for adapter 1 with just one adapter left, 1 > 1 fails and the
    // state becomes 1; with none left it becomes 2.
    if (count > m_adapterIndex) {
        D3D9::AdapterIdentifier id;
        extra->GetAdapterIdentifier(m_adapterIndex, 0, &id);
        void* monitor = m_d3d ? m_d3d->GetAdapterMonitor(m_adapterIndex) : nullptr;
        // Both the device name and the monitor handle must match those stored by Init; a
        // difference in either counts as a changed adapter.
        state = (id.deviceName == m_adapterDeviceName && monitor == m_adapterMonitor) ? 0 : 1;
    } else {
        state = count > 0 ? 1 : 2;
    }
    extra->Release();
    m_adapterState = state;
    m_adapterChanged = state == 1;
    return state;
}

void cD3D9BaseRenderer::ReloadResources() {
    if (!m_deviceReady)
        return;
    Lock();
    Unlock();
    // The default window comes first, since the reset took its surfaces. The callback that follows
    // runs with that window in place, but before the other targets are rebuilt.
    UpdateDefaultWindow();
    if (std::shared_ptr<IRendererCallback> callback = m_callback.lock())
        callback->OnRendererEvent(1);
    ForceRenderState();
    // A reset sets the viewport back to the whole target, so the applied one has to be sent again.
    m_device->SetViewport(m_aViewport.get());
    DoSetProjTransform(m_projection);
    DoSetViewTransform(m_view);
    DoSetWorldTransform(m_world);
    {
        ResourceGuard guard(*this);
        for (size_t i = 0; i < m_resources.size();) {
            std::shared_ptr<IRendererRes> resource = m_resources[i].lock();
            if (!resource) {
                m_resources.erase(m_resources.begin() + std::ptrdiff_t(i));
                continue;
            }
            // The type code justifies the static casts. Just the two kinds of render target are
            // rebuilt here; other resource types are passed over. The default window is not
            // registered by UpdateDefaultWindow, which rebuilds it separately.
            if (resource->GetResourceType() == RES_WINDOW_TARGET)
                static_cast<cD3D9RenderWindow*>(resource.get())->Recreate();
            else if (resource->GetResourceType() == RES_RENDER_TEXTURE)
                static_cast<cD3D9RenderTexture*>(resource.get())->Recreate();
            ++i;
        }
    }
    if (!m_resourceQuery) {
        std::memset(m_resourceQueryResult, 0, sizeof m_resourceQueryResult);
        if (!CheckDXCall(m_device->CreateQuery(D3D9::kQueryResourceManager, &m_resourceQuery)))
            m_resourceQuery = nullptr;
    }
    m_reloadPending = false;
}

// Returns true at once without a device, so a second call does no harm. Order matters: resources
// and bindings go first, then the base class, then the device, and the Direct3D object that
// created it last.
bool cD3D9BaseRenderer::ShutdownDevice() {
    if (!m_device)
        return true;
    Lock();
    Unlock();
    FreeD3DData(false);
    ReleaseDeviceObject(m_resourceQuery);
    if (m_boundTarget)
        m_boundTarget->Release();
    m_boundTarget.reset();
    cRendererCommon::Shutdown();
    m_device->Flush();
    ReleaseDeviceObject(m_device);
    ReleaseDeviceObject(m_d3d);
    m_deviceReady = false;
    return true;
}

// ---------------------------------------------------------------------------
// Resources

D3D9::Surface* cD3D9BaseRenderer::GetMemorySurface(uint32_t format, uint32_t width, uint32_t height) {
    Lock();
    Unlock();
    // One system-memory surface is cached and reused while format and size match exactly; any
    // difference replaces it. The renderer owns it, so a returned pointer lasts just until a
    // request with other dimensions or until FreeD3DData. Null means no device or a failed
    // creation.
    if (m_memorySurface) {
        D3D9::SurfaceDesc desc;
        m_memorySurface->GetDesc(&desc);
        if (desc.format == format && desc.width == width && desc.height == height)
            return m_memorySurface;
        ReleaseDeviceObject(m_memorySurface);
    }
    if (!m_device)
        return nullptr;
    if (!CheckDXCall(
            m_device->CreateOffscreenPlainSurface(width, height, format, D3D9::Pool::SystemMem, &m_memorySurface)))
        m_memorySurface = nullptr;
    return m_memorySurface;
}

std::shared_ptr<ITexture> cD3D9BaseRenderer::CreateManagedTexture(uint16_t width, uint16_t height,
                                                                  const std::string& name) {
    auto* raw = new cD3D9Texture();
    // The handle takes ownership before Create runs, so the failure path disposes of the texture
    // through the same deleter as normal use.
    std::shared_ptr<ITexture> handle(raw, ReleaseCachedTexture);
    if (!raw->Create(width, height, nullptr, 0))
        return nullptr;
    raw->SetName(name.empty() ? MakeDynamicResourceName() : name);
    // One guard covers both registrations, so no other holder of the guard sees the texture in one
    // table and not in the other.
    ResourceGuard guard(*this);
    RegisterNamedTexture(handle);
    RegisterResource(handle);
    return handle;
}

// Replaces whatever the name stood for, or adds the name if it is new. The texture's own stored
// name is not changed.
void cD3D9BaseRenderer::RepointTextureName(const std::shared_ptr<ITexture>& texture, const std::string& name) {
    ResourceGuard guard(*this);
    m_namedResources[name] = texture;
}

void cD3D9BaseRenderer::LoadTexture(std::shared_ptr<ITexture>& out, const std::string& fileName) {
    // The lambda supplies the concrete texture class, which lets the base class handle naming
    // without knowing about Direct3D.
    out = LoadNamedTexture(
        fileName, [] { return new cD3D9Texture(); }, true);
}

void cD3D9BaseRenderer::CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height,
                                      const void* pixels, int32_t format) {
    // The lambda captures the arguments by reference, so it must not be kept beyond this call.
    out = CreateNamedTexture(
        new cD3D9Texture(), [&](cTexture& texture) { return texture.Create(width, height, pixels, format); }, "");
}

void cD3D9BaseRenderer::CreateVertexBuffer(std::shared_ptr<IVertexBuffer>& out,
                                           const std::shared_ptr<IVertexDef>& definition, int32_t count) {
    // Clearing the result first means that every failure below leaves the caller with null instead
    // of an older buffer. The other creation methods that fill an output argument follow the same
    // rule.
    out.reset();
    if (!definition)
        return;
    std::shared_ptr<IVertexBuffer> buffer(new cD3D9VertexBuffer(), ReleaseRendererResource);
    if (!buffer->Create(definition, count))
        return;
    RegisterResource(buffer);
    out = buffer;
}

void cD3D9BaseRenderer::CreateIndexBuffer(std::shared_ptr<IIndexBuffer>& out, int32_t count, bool indices32) {
    out.reset();
    auto* raw = new cD3D9IndexBuffer();
    // Wrapped before Create for the same reason as in CreateManagedTexture: a failed buffer is
    // released on return.
    std::shared_ptr<IIndexBuffer> buffer(raw, ReleaseRendererResource);
    if (!raw->Create(count, indices32))
        return;
    RegisterResource(buffer);
    out = buffer;
}

void cD3D9BaseRenderer::CreateRenderWindow(std::shared_ptr<IRenderTarget>& out, const SNativeWindow& window) {
    out.reset();
    if (window.handle == 0)
        return;
    void* handle = reinterpret_cast<void*>(window.handle);
    auto* raw = new cD3D9RenderWindow(false, handle);
    std::shared_ptr<IRenderTarget> target(raw, ReleaseRendererResource);
    int w = 0, h = 0;
    // The client size has to be read before it is used, and || guarantees that order. Either
    // failure leaves out null and lets the deleter dispose of the target.
    if (!D3D9::GetWindowClientSize(handle, w, h) || !raw->Create(uint16_t(w), uint16_t(h)))
        return;
    RegisterResource(target);
    out = target;
}

void cD3D9BaseRenderer::CreateRenderTexture(std::shared_ptr<IRenderTarget>& out, uint16_t width, uint16_t height,
                                            const char* name) {
    out.reset();
    const std::string given = name ? name : "";
    // A name already in use is refused instead of being redirected, and out stays null. Unnamed
    // textures skip the test and get a generated name below.
    if (!given.empty() && FindNamedResource(given))
        return;
    auto* raw = new cD3D9RenderTexture();
    std::shared_ptr<IRenderTarget> target(raw, ReleaseRendererResource);
    auto* rawTexture = new cD3D9Texture();
    // The target and its texture are separate resources with separate deleters, and both are
    // registered. Just the texture goes into the name table, so the rendered image can be found by
    // name like any other texture.
    std::shared_ptr<cD3D9Texture> texture(rawTexture, [](cD3D9Texture* t) { ReleaseCachedTexture(t); });
    if (!raw->Create(width, height, texture))
        return;
    rawTexture->SetName(given.empty() ? MakeDynamicResourceName() : given);
    ResourceGuard guard(*this);
    RegisterResource(target);
    RegisterResource(texture);
    RegisterNamedTexture(texture);
    out = target;
}

void cD3D9BaseRenderer::UpdateDefaultWindow() {
    // The window object is made once and becomes the current and the bound target. After a reset
    // just its surfaces are missing, so later calls merely run Create again with the present back
    // buffer size.
    if (!m_defaultWindow) {
        auto window = std::shared_ptr<cD3D9RenderWindow>(new cD3D9RenderWindow(true, m_window),
                                                         [](cD3D9RenderWindow* w) { ReleaseRendererResource(w); });
        m_defaultWindow = window;
        m_currentWindow = window;
        m_boundTarget = window;
    }
    static_cast<cD3D9RenderWindow*>(m_defaultWindow.get())
        ->Create(uint16_t(m_pp->backBufferWidth), uint16_t(m_pp->backBufferHeight));
}

// Drops the released target in favour of the default window, so no reference to it remains in
// m_boundTarget. Just the record changes here; no device call is made.
void cD3D9BaseRenderer::OnRenderTargetReleased(IRenderTarget* target) {
    if (target && target == static_cast<IRenderTarget*>(m_boundTarget.get()))
        m_boundTarget = std::dynamic_pointer_cast<cD3D9RenderTarget>(m_defaultWindow);
}

void cD3D9BaseRenderer::OnTextureReleased(cD3D9Texture* texture) {
    // m_aTexture holds plain pointers that do not keep a texture alive, so each must be cleared
    // before the texture goes. One texture may sit on several stages, so the loop does not stop at
    // the first match.
    for (int32_t stage = 0; stage < kMaxStages; ++stage) {
        if (m_aTexture[stage] == texture) {
            if (m_device)
                m_device->SetTexture(uint32_t(stage), nullptr);
            m_aTexture[stage] = nullptr;
            m_appliedFlag = true;
        }
    }
}

// ---------------------------------------------------------------------------
// Appliers

void cD3D9BaseRenderer::DoEnableAlphaBlend(bool enable) {
    // The appliers share a pattern: record the value in its m_a... field, raise m_appliedFlag,
    // then send it. Recording does not depend on the device being present.
    m_aAlphaBlend = enable;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::AlphaBlendEnable, enable);
}
void cD3D9BaseRenderer::DoEnableAlphaTest(bool enable) {
    m_aAlphaTest = enable;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::AlphaTestEnable, enable);
}
void cD3D9BaseRenderer::DoEnableZBuffer(bool enable) {
    m_aDepthTest = enable;
    m_appliedFlag = true;
    // Without a depth buffer the wish is recorded but the device is not told.
    if (HasDepthBuffer())
        SendRenderState(D3D9::RS::ZEnable, enable);
}
void cD3D9BaseRenderer::DoEnableZWrite(bool enable) {
    m_aDepthWrite = enable;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::ZWriteEnable, enable);
}
void cD3D9BaseRenderer::DoSetDrawMode(int32_t mode) {
    m_aDrawMode = mode;
    m_appliedFlag = true;
    // Direct3D numbers its fill modes from 1, while the renderer counts from 0: mode 2 is sent as
    // 3, solid fill. The range is not checked here. Comparison functions and blend operations are
    // shifted in the same way.
    SendRenderState(D3D9::RS::FillMode, uint32_t(mode + 1));
}
void cD3D9BaseRenderer::DoSetCullMode(int32_t mode) {
    m_aCullMode = mode;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::CullMode, Lookup(kCullTable, mode));
}
void cD3D9BaseRenderer::DoSetAlphaCmpFunc(int32_t func) {
    m_aAlphaCmp = func;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::AlphaFunc, uint32_t(func + 1));
}
void cD3D9BaseRenderer::DoSetAlphaRefVal(float value) {
    m_aAlphaRef = value;
    m_appliedFlag = true;
    // The device expects the reference as 0 to 255, and the fraction is cut off: 0.5 becomes 127.
    SendRenderState(D3D9::RS::AlphaRef, uint32_t(int64_t(value * 255.0)));
}
void cD3D9BaseRenderer::DoSetSrcBlend(int32_t factor) {
    m_aSrcBlend = factor;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::SrcBlend, Lookup(kBlendTable, factor));
}
void cD3D9BaseRenderer::DoSetDstBlend(int32_t factor) {
    m_aDstBlend = factor;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::DestBlend, Lookup(kBlendTable, factor));
}
void cD3D9BaseRenderer::DoSetBlendOp(int32_t op) {
    m_aBlendOp = op;
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::BlendOp, uint32_t(op + 1));
}
void cD3D9BaseRenderer::DoSetBlendColor(const color& value) {
    m_aBlendColor = value;
    m_aBlendPacked = Pack(value);
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::BlendFactor, m_aBlendPacked);
}
void cD3D9BaseRenderer::DoSetAmbientColor(const color& value) {
    m_aAmbientColor = value;
    m_aAmbientPacked = Pack(value);
    m_appliedFlag = true;
    SendRenderState(D3D9::RS::Ambient, m_aAmbientPacked);
}
void cD3D9BaseRenderer::DoSetClearColor(const color& value) {
    m_aClearColor = value;
    // Direct3D has no render state for the clear colour; the packed value waits here until Clear
    // passes it along.
    m_aClearPacked = Pack(value);
    m_appliedFlag = true;
}
void cD3D9BaseRenderer::DoSetTextureWrapU(uint8_t stage, int32_t mode) {
    // The stage indexes the array directly in this and the other sampler appliers, so callers must
    // keep it below kMaxStages.
    m_aWrapU[stage] = mode;
    m_appliedFlag = true;
    SendSamplerState(stage, D3D9::Samp::AddressU, Lookup(kAddressTable, mode));
}
void cD3D9BaseRenderer::DoSetTextureWrapV(uint8_t stage, int32_t mode) {
    m_aWrapV[stage] = mode;
    m_appliedFlag = true;
    SendSamplerState(stage, D3D9::Samp::AddressV, Lookup(kAddressTable, mode));
}
void cD3D9BaseRenderer::DoSetMinFilter(uint8_t stage, int32_t filter) {
    m_aMinFilter[stage] = filter;
    m_appliedFlag = true;
    SendSamplerState(stage, D3D9::Samp::MinFilter, Lookup(kFilterTable, filter));
}
void cD3D9BaseRenderer::DoSetMagFilter(uint8_t stage, int32_t filter) {
    m_aMagFilter[stage] = filter;
    m_appliedFlag = true;
    SendSamplerState(stage, D3D9::Samp::MagFilter, Lookup(kFilterTable, filter));
}
// The applied argument is the record to update, and it is written even without a device. It may be
// the same object as matrix, since copying a matrix onto itself changes nothing.
void cD3D9BaseRenderer::SendTransform(uint32_t type, Matrix4& applied, const Matrix4& matrix) {
    applied.Copy(matrix);
    m_appliedFlag = true;
    if (m_device) {
        D3D9::Matrix m = ToDevice(matrix);
        m_device->SetTransform(type, &m);
    }
}
void cD3D9BaseRenderer::DoSetProjTransform(const Matrix4& matrix) {
    SendTransform(D3D9::TS::Projection, m_aProjection, matrix);
}
void cD3D9BaseRenderer::DoSetWorldTransform(const Matrix4& matrix) { SendTransform(D3D9::TS::World, m_aWorld, matrix); }
// Direct3D 9 places pixel centres at whole coordinates, so shifting by half a pixel lines texels
// up with pixels. The shift goes just to the device. If it were recorded too, sending the recorded
// view again would add it once more, giving -1.0 after two sends instead of -0.5.
void cD3D9BaseRenderer::DoSetViewTransform(const Matrix4& matrix) {
    Matrix4 asked, sent; // matrix may be the recorded view itself
    asked.Copy(matrix);
    if (m_halfPixelOffset) {
        Matrix4 halfPixel;
        halfPixel.Translation(vec3{-0.5f, -0.5f, 0.0f});
        asked.Multiply(halfPixel, sent);
    } else {
        sent.Copy(asked);
    }
    SendTransform(D3D9::TS::View, m_aView, sent);
    m_aView.Copy(asked); // the recorded view is the one asked for
}
bool cD3D9BaseRenderer::DoSetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    *m_aViewport = D3D9::Viewport{uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height), 0.0f, 1.0f};
    m_appliedFlag = true;
    // False means no device or a refused viewport; the record has been updated in either case.
    return m_device && CheckDXCall(m_device->SetViewport(m_aViewport.get()));
}

bool cD3D9BaseRenderer::EnableHalfPixelOffset(bool enable) {
    const bool previous = m_halfPixelOffset;
    if (enable != previous) {
        m_halfPixelOffset = enable;
        // Sends the recorded view again, which holds no shift, so switching on and off any number
        // of times leaves no drift.
        DoSetViewTransform(m_aView);
    }
    return previous;
}

// Null, or a texture of another class, empties the stage. While the device is not ready the record
// is emptied even for a valid texture, so it does not claim a binding the device never received.
void cD3D9BaseRenderer::DoSetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) {
    auto* d3dTexture = dynamic_cast<cD3D9Texture*>(texture.get());
    if (d3dTexture && m_deviceReady) {
        m_device->SetTexture(stage, d3dTexture->GetD3DTexture());
        m_aTexture[stage] = d3dTexture;
        return;
    }
    if (m_deviceReady)
        m_device->SetTexture(stage, nullptr);
    m_aTexture[stage] = nullptr;
}

bool cD3D9BaseRenderer::BindVertexDef(const std::shared_ptr<IVertexDef>& definition) {
    if (!definition || !m_device)
        return false;
    // Skips the device call when the definition is already in force. The record is a weak pointer,
    // so a destroyed definition locks to null and never matches.
    if (m_aVertexDef.lock() == definition)
        return true;
    m_aVertexDef = definition;
    return definition->SetFVF(0);
}

// Unbinding with null counts as success; false means no device, no usable vertex definition, or a
// refused bind.
bool cD3D9BaseRenderer::DoSetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) {
    if (!m_device)
        return false;
    m_appliedFlag = true;
    auto* d3dBuffer = dynamic_cast<cD3D9VertexBuffer*>(buffer.get());
    if (d3dBuffer && m_deviceReady) {
        std::shared_ptr<IVertexDef> definition = buffer->GetVertexDef();
        // Fails for a null definition, so the stride can be read from it below without another
        // test.
        if (!BindVertexDef(definition))
            return false;
        if (CheckDXCall(
                m_device->SetStreamSource(0, d3dBuffer->GetD3DBuffer(), 0, uint32_t(definition->GetStride())))) {
            m_aVertexBuffer = buffer;
            return true;
        }
        // After a refused bind both the stream and the record are emptied, so they stay in
        // agreement. DoSetIndexBuffer does likewise.
        m_device->SetStreamSource(0, nullptr, 0, 0);
        m_aVertexBuffer.reset();
        return false;
    }
    m_aVertexBuffer.reset();
    if (m_deviceReady)
        m_device->SetStreamSource(0, nullptr, 0, 0);
    return true;
}

bool cD3D9BaseRenderer::DoSetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) {
    if (!m_device)
        return false;
    m_appliedFlag = true;
    auto* d3dBuffer = dynamic_cast<cD3D9IndexBuffer*>(buffer.get());
    if (d3dBuffer && m_deviceReady) {
        if (CheckDXCall(m_device->SetIndices(d3dBuffer->GetD3DBuffer()))) {
            m_aIndexBuffer = buffer;
            return true;
        }
        m_device->SetIndices(nullptr);
        m_aIndexBuffer.reset();
        return false;
    }
    m_aIndexBuffer.reset();
    if (m_deviceReady)
        m_device->SetIndices(nullptr);
    return true;
}

void cD3D9BaseRenderer::DoSetRenderTarget(const std::shared_ptr<IRenderTarget>& target) {
    if (!m_device)
        return;
    m_appliedFlag = true;
    // With null just this record is cleared; the device keeps its target, because Direct3D 9 does
    // not accept an empty target 0.
    m_boundTarget = std::dynamic_pointer_cast<cD3D9RenderTarget>(target);
    if (m_boundTarget && m_boundTarget->GetColorSurface() && m_deviceReady) {
        m_device->SetRenderTarget(0, m_boundTarget->GetColorSurface());
        if (HasDepthBuffer()) {
            auto* defaultWindow = dynamic_cast<cD3D9RenderTarget*>(m_defaultWindow.get());
            // Just the default window brings a depth surface; for other targets depth is detached,
            // so nothing is tested against a surface of another size.
            m_device->SetDepthStencilSurface(
                m_boundTarget.get() == defaultWindow && defaultWindow ? defaultWindow->GetDepthSurface() : nullptr);
        }
        // Direct3D 9 widens the viewport to the whole surface when target 0 changes, so it must be
        // sent after the switch.
        m_device->SetViewport(m_aViewport.get());
    }
}

// A reset device has lost its state, so everything is sent without comparing. Most values come
// from the requested settings; filters and wrap modes come from the applied records.
void cD3D9BaseRenderer::ForceRenderState() {
    if (!m_device)
        return;
    for (int32_t stage = 0; stage < std::min(m_stageCount, int32_t(kMaxStages)); ++stage) {
        uint8_t s = uint8_t(stage);
        DoSetMinFilter(s, m_aMinFilter[s]);
        DoSetMagFilter(s, m_aMagFilter[s]);
        DoSetTextureWrapU(s, m_aWrapU[s]);
        DoSetTextureWrapV(s, m_aWrapV[s]);
        DoSetTexture(s, GetStageTexture(s));
    }
    m_device->SetMaterial(m_material.get());
    DoEnableAlphaBlend(m_alphaBlend);
    DoEnableZBuffer(m_depthTest);
    DoEnableZWrite(m_depthWrite);
    DoEnableAlphaTest(m_alphaTest);
    DoSetSrcBlend(m_srcBlend);
    DoSetDstBlend(m_dstBlend);
    DoSetDrawMode(m_drawMode);
    DoSetBlendColor(m_blendColor);
    DoSetCullMode(m_cullMode);
    DoSetAlphaRefVal(m_alphaRef);
    DoSetAlphaCmpFunc(m_alphaCmp);
    DoSetAmbientColor(m_ambientColor);
    DoSetBlendOp(m_blendOp);
    // The vertex format is sent explicitly because binding the buffer below would skip it when the
    // definition is unchanged. The definition therefore comes before the buffer.
    if (std::shared_ptr<IVertexDef> definition = m_aVertexDef.lock())
        definition->SetFVF(0);
    DoSetIndexBuffer(GetCurrentIndexBuffer());
    DoSetVertexBuffer(GetCurrentVertexBuffer());
    DoSetProjTransform(m_projection);
    DoSetViewTransform(m_view);
    DoSetWorldTransform(m_world);
    m_device->SetRenderState(D3D9::RS::ColorVertex, 1);
}

// ---------------------------------------------------------------------------
// Drawing

void cD3D9BaseRenderer::Clear(bool target, bool depth) {
    if (!m_deviceReady)
        return;
    if (m_overdrawView)
        SetClearColor(color{1, 1, 1, 1});
    const bool clearDepth = depth && HasDepthBuffer();
    // Clear colour and viewport changes are caught up here. The viewport matters because Direct3D
    // clears just the area inside it.
    if (ColorDiffers(m_clearColor, m_aClearColor))
        DoSetClearColor(m_clearColor);
    if (uint32_t(m_viewport[0]) != m_aViewport->x || uint32_t(m_viewport[1]) != m_aViewport->y ||
        uint32_t(m_viewport[2]) != m_aViewport->width || uint32_t(m_viewport[3]) != m_aViewport->height)
        DoSetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    // Asking for depth alone without a depth buffer ends here; passing the depth flag to the
    // device without such a surface would make the whole clear fail.
    if (!target && !clearDepth)
        return;
    m_device->Clear(0, nullptr, (target ? D3D9::ClearFlag::Target : 0) | (clearDepth ? D3D9::ClearFlag::ZBuffer : 0),
                    m_aClearPacked, 1.0f, 0);
}

// Counts each resource once per frame, using the frame number stamped on it. A buffer drawn three
// times in frame 7 is counted at the first draw and found already stamped with 7 at the other two.
// Of the textures, just stage 0 is looked at.
void cD3D9BaseRenderer::CountFrameResources() {
    const int32_t frame = m_frameCounter;
    if (cD3D9Texture* texture = m_aTexture[0]) {
        if (texture->GetLastUsedFrame() != frame) {
            texture->SetLastUsedFrame(frame);
            ++m_statistics.frameTextures;
            m_statistics.frameTextureBytes += texture->GetSizeInBytes();
        }
    }
    if (auto index = std::dynamic_pointer_cast<cD3D9IndexBuffer>(m_aIndexBuffer.lock())) {
        if (index->GetLastUsedFrame() != frame) {
            index->SetLastUsedFrame(frame);
            ++m_statistics.frameIndexBuffers;
            m_statistics.frameIndexBufferBytes += index->GetIndexCount() * index->GetIndexSize();
        }
    }
    if (auto vertex = std::dynamic_pointer_cast<cD3D9VertexBuffer>(m_aVertexBuffer.lock())) {
        if (vertex->GetLastUsedFrame() != frame) {
            vertex->SetLastUsedFrame(frame);
            ++m_statistics.frameVertexBuffers;
            m_statistics.frameVertexBufferBytes += vertex->GetVertexCount() * vertex->GetStride();
        }
    }
}

bool cD3D9BaseRenderer::PrepareDraw(bool indexed, std::shared_ptr<IVertexBuffer>& vertices,
                                    std::shared_ptr<IIndexBuffer>& indices) {
    if (!m_sceneInProgress)
        return false;
    // Pending state goes first, because it can change which buffers are bound. The buffers are
    // then locked into strong pointers held by the caller, so they live until the draw has been
    // issued.
    ApplyRenderState();
    vertices = m_aVertexBuffer.lock();
    indices = indexed ? m_aIndexBuffer.lock() : nullptr;
    if (!vertices || (indexed && !indices))
        return false;
    CountFrameResources();
    return true;
}

void cD3D9BaseRenderer::Render(int32_t primitive, int32_t startVertex, int32_t primitiveCount) {
    std::shared_ptr<IVertexBuffer> vertices;
    std::shared_ptr<IIndexBuffer> indices;
    if (!PrepareDraw(false, vertices, indices) || startVertex < 0 || primitiveCount < 0)
        return;
    // Primitive 1 means triangles and 2 means lines; any other code gives 0 and draws nothing. The
    // 64-bit type keeps the range test below from overflowing. With 36 vertices, start 30 and 2
    // triangles reach 36 and are drawn, while 3 would reach 39 and the call does nothing.
    const int64_t perPrimitive = primitive == 1 ? 3 : (primitive == 2 ? 2 : 0);
    if (perPrimitive != 0 && startVertex + perPrimitive * primitiveCount <= vertices->GetVertexCount())
        m_device->DrawPrimitive(primitive == 1 ? D3D9::PT::TriangleList : D3D9::PT::LineList, uint32_t(startVertex),
                                uint32_t(primitiveCount));
}

void cD3D9BaseRenderer::Render(int32_t primitive) {
    std::shared_ptr<IVertexBuffer> vertices;
    std::shared_ptr<IIndexBuffer> indices;
    if (!PrepareDraw(false, vertices, indices) || (primitive != 1 && primitive != 2))
        return;
    // Draws the whole buffer, and the division drops an incomplete last primitive: 10 vertices
    // give 3 triangles and leave one vertex unused.
    const int32_t perPrimitive = primitive == 1 ? 3 : 2;
    m_device->DrawPrimitive(primitive == 1 ? D3D9::PT::TriangleList : D3D9::PT::LineList, 0,
                            uint32_t(vertices->GetVertexCount() / perPrimitive));
}

void cD3D9BaseRenderer::RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                                      int32_t primitiveCount) {
    std::shared_ptr<IVertexBuffer> vertices;
    std::shared_ptr<IIndexBuffer> indices;
    if (!PrepareDraw(true, vertices, indices) || startIndex < 0 || primitiveCount < 0)
        return;
    const int64_t perPrimitive = primitive == 1 ? 3 : (primitive == 2 ? 2 : 0);
    // Just the index range is checked: 12 indices allow 4 lines from index 4, since 4 + 2 * 4 =
    // 12. baseVertex and vertexCount go to the device as given, so the caller must keep them
    // within the vertex buffer.
    if (perPrimitive != 0 && startIndex + perPrimitive * primitiveCount <= indices->GetIndexCount())
        m_device->DrawIndexedPrimitive(primitive == 1 ? D3D9::PT::TriangleList : D3D9::PT::LineList, baseVertex, 0,
                                       uint32_t(vertexCount), uint32_t(startIndex), uint32_t(primitiveCount));
}

void cD3D9BaseRenderer::RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount) {
    std::shared_ptr<IVertexBuffer> vertices;
    std::shared_ptr<IIndexBuffer> indices;
    if (!PrepareDraw(true, vertices, indices) || (primitive != 1 && primitive != 2))
        return;
    // Uses as many whole primitives as the index buffer holds, starting at index 0; vertexCount
    // still has to come from the caller.
    const int32_t perPrimitive = primitive == 1 ? 3 : 2;
    m_device->DrawIndexedPrimitive(primitive == 1 ? D3D9::PT::TriangleList : D3D9::PT::LineList, baseVertex, 0,
                                   uint32_t(vertexCount), 0, uint32_t(indices->GetIndexCount() / perPrimitive));
}

// Closes what BeginScene opened and gives back its lock. Without an open scene it returns false
// and leaves the lock alone, since BeginScene did not keep it in that case.
bool cD3D9BaseRenderer::EndScene() {
    if (!m_device || !m_sceneInProgress)
        return false;
    // The lock must be given back here too, or the next thread to call BeginScene would wait
    // forever.
    if (!m_boundTarget || !m_boundTarget->EndScene()) {
        m_sceneInProgress = false;
        Unlock();
        return false;
    }
    if (m_resourceQuery) {
        m_resourceQuery->Issue(D3D9::kIssueEnd);
        // Waits until the result is ready. The flush flag pushes queued commands to the driver,
        // without which the wait might not end. Just the not-ready answer repeats the loop, so an
        // error such as a lost device ends it. The wait holds up the processor until the device
        // catches up.
        while (m_resourceQuery->GetData(m_resourceQueryResult, sizeof m_resourceQueryResult, D3D9::kGetDataFlush) ==
               D3D9::kFalse) {
        }
        D3D9::ResourceManagerInfo info;
        // Copied out of the raw result buffer first, so that each record can be picked by its
        // Direct3D resource type.
        std::memcpy(&info, m_resourceQueryResult, sizeof info);
        std::memcpy(m_statistics.deviceTextureStats, &info.stats[D3D9::RType::Texture], 44);
        std::memcpy(m_statistics.deviceVertexBufferStats, &info.stats[D3D9::RType::VertexBuffer], 44);
        std::memcpy(m_statistics.deviceIndexBufferStats, &info.stats[D3D9::RType::IndexBuffer], 44);
        // Set just when the query exists, so it stays false from BeginScene on when there are no
        // device statistics.
        m_statistics.frameFinished = true;
    }
    // The flip comes after the target has ended its scene, because Direct3D does not allow
    // presenting inside one.
    m_boundTarget->FlipBuffer();
    const D3D9::FrameCounts frames = D3D9::GetFrameCounts();
    m_statistics.framesDrawn = frames.drawn;
    m_statistics.framesPartial = frames.partial;
    m_statistics.framesSkipped = frames.skipped;
    m_sceneInProgress = false;
    Unlock();
    // The debug key combination (Control and T) calls DebugHook on Windows;
    // there is no hook here.
    return true;
}

} // namespace Orvex
