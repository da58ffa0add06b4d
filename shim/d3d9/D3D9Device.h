// The drawing device of the Linux platform layer: a small fixed-function
// device object model (the Direct3D object with its adapters and modes, the
// device, textures with levels, surfaces, swap chains, vertex and index
// buffers, the resource-manager query) whose pixels come from our own
// software rasterizer (shim/raster/SoftRaster.h).
//
// Objects are reference counted: every Create/Get hands out one reference,
// Release drops it. The device keeps references to what is bound to it.
// Codes and constants use the standard Direct3D 9 numbering so the renderer's
// back end can translate its own codes as it would on Windows.
//
// The device can record every call it receives (SetRecording), and device
// loss, failed resets and missing libraries can be simulated (Machine()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::D3D9 {

using HResult = int32_t;

constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kErrDeviceLost = static_cast<HResult>(0x88760868u);
constexpr HResult kErrDeviceNotReset = static_cast<HResult>(0x88760869u);
constexpr HResult kErrNotAvailable = static_cast<HResult>(0x8876086Au);
constexpr HResult kErrInvalidCall = static_cast<HResult>(0x8876086Cu);
constexpr HResult kErrOutOfMemory = static_cast<HResult>(0x8007000Eu);

constexpr bool Succeeded(HResult r) { return r >= 0; }

constexpr uint32_t kSdkVersion = 32;

// ---------------------------------------------------------------------------
// Standard constants
// ---------------------------------------------------------------------------

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

namespace Format {
constexpr uint32_t Unknown = 0;
constexpr uint32_t A8R8G8B8 = 21;
constexpr uint32_t X8R8G8B8 = 22;
constexpr uint32_t A8 = 28;
constexpr uint32_t D24S8 = 75;
constexpr uint32_t Index16 = 101;
constexpr uint32_t Index32 = 102;
constexpr uint32_t Dxt1 = MakeFourCC('D', 'X', 'T', '1');
constexpr uint32_t Dxt3 = MakeFourCC('D', 'X', 'T', '3');
constexpr uint32_t Dxt5 = MakeFourCC('D', 'X', 'T', '5');
} // namespace Format

namespace Pool {
constexpr uint32_t Default = 0;
constexpr uint32_t Managed = 1;
constexpr uint32_t SystemMem = 2;
} // namespace Pool

namespace Usage {
constexpr uint32_t RenderTarget = 0x1;
constexpr uint32_t WriteOnly = 0x8;
constexpr uint32_t SoftwareProcessing = 0x10;
} // namespace Usage

namespace RS {
constexpr uint32_t ZEnable = 7;
constexpr uint32_t FillMode = 8;
constexpr uint32_t ZWriteEnable = 14;
constexpr uint32_t AlphaTestEnable = 15;
constexpr uint32_t SrcBlend = 19;
constexpr uint32_t DestBlend = 20;
constexpr uint32_t CullMode = 22;
constexpr uint32_t AlphaRef = 24;
constexpr uint32_t AlphaFunc = 25;
constexpr uint32_t AlphaBlendEnable = 27;
constexpr uint32_t TextureFactor = 60;
constexpr uint32_t Lighting = 137;
constexpr uint32_t Ambient = 139;
constexpr uint32_t ColorVertex = 141;
constexpr uint32_t BlendOp = 171;
constexpr uint32_t BlendFactor = 193;
constexpr uint32_t Count = 256;
} // namespace RS

namespace Blend {
constexpr uint32_t Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6, DestAlpha = 7,
                   InvDestAlpha = 8, DestColor = 9, InvDestColor = 10, SrcAlphaSat = 11, BothSrcAlpha = 12,
                   BothInvSrcAlpha = 13, BlendFactor = 14, InvBlendFactor = 15;
}
namespace BlendOp {
constexpr uint32_t Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5;
}
namespace Cmp {
constexpr uint32_t Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7,
                   Always = 8;
}
namespace Cull {
constexpr uint32_t None = 1, CW = 2, CCW = 3;
}
namespace Fill {
constexpr uint32_t Point = 1, Wireframe = 2, Solid = 3;
}

namespace TSS {
constexpr uint32_t ColorOp = 1, ColorArg1 = 2, ColorArg2 = 3, AlphaOp = 4, AlphaArg1 = 5, AlphaArg2 = 6,
                   TexCoordIndex = 11, Constant = 32, Count = 33;
}
namespace TOP {
constexpr uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2X = 5, Modulate4X = 6, Add = 7,
                   AddSigned = 8, AddSigned2X = 9, Subtract = 10, AddSmooth = 11;
}
namespace TA {
constexpr uint32_t Diffuse = 0, Current = 1, Texture = 2, TFactor = 3, Specular = 4, Temp = 5, Constant = 6,
                   SelectMask = 0xF, Complement = 0x10, AlphaReplicate = 0x20;
}

namespace Samp {
constexpr uint32_t AddressU = 1, AddressV = 2, MagFilter = 5, MinFilter = 6, MipFilter = 7, Count = 14;
}
namespace TAddress {
constexpr uint32_t Wrap = 1, Mirror = 2, Clamp = 3, Border = 4;
}
namespace TexFilter {
constexpr uint32_t None = 0, Point = 1, Linear = 2;
}

namespace TS {
constexpr uint32_t View = 2, Projection = 3, World = 256;
}

namespace PT {
constexpr uint32_t PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4;
}

namespace FVF {
constexpr uint32_t Xyz = 0x2, Normal = 0x10, Diffuse = 0x40, Specular = 0x80, Tex1 = 0x100, Tex2 = 0x200,
                   TexCountMask = 0xF00, TexCountShift = 8;
}

namespace Create {
constexpr uint32_t Multithreaded = 0x4, SoftwareVertexProcessing = 0x20, HardwareVertexProcessing = 0x40;
}
namespace DevType {
constexpr uint32_t Hal = 1, Ref = 2;
}
namespace ClearFlag {
constexpr uint32_t Target = 1, ZBuffer = 2;
}
namespace Lock {
constexpr uint32_t ReadOnly = 0x10;
}
constexpr uint32_t kPresentIntervalOne = 0x1;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;
constexpr uint32_t kSwapEffectDiscard = 1;
constexpr uint32_t kQueryResourceManager = 5;
constexpr uint32_t kIssueEnd = 0x1;
constexpr uint32_t kGetDataFlush = 0x1;
constexpr uint32_t kDevCapsHwTransformAndLight = 0x10000;
constexpr uint32_t kTextureCapsPow2 = 0x2;
constexpr uint32_t kTextureCapsNonPow2Conditional = 0x100;

// Resource type numbers, used to index the resource-manager statistics.
namespace RType {
constexpr uint32_t Surface = 1, Texture = 3, VertexBuffer = 6, IndexBuffer = 7, Count = 8;
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct Matrix {
    float m[4][4];
};
Matrix IdentityMatrix();

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};
struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
};

struct PresentParameters {
    uint32_t backBufferWidth = 0, backBufferHeight = 0;
    uint32_t backBufferFormat = 0;
    uint32_t backBufferCount = 0;
    uint32_t multiSampleType = 0, multiSampleQuality = 0;
    uint32_t swapEffect = 0;
    void* deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    uint32_t autoDepthStencilFormat = 0;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRateInHz = 0;
    uint32_t presentationInterval = 0;
};

struct Caps {
    uint32_t devCaps = kDevCapsHwTransformAndLight;
    uint32_t textureCaps = 0;
    uint32_t cursorCaps = 0x3;
    uint32_t presentationIntervals = kPresentIntervalOne | kPresentIntervalImmediate;
    uint32_t maxTextureWidth = 4096, maxTextureHeight = 4096;
    uint32_t maxSimultaneousTextures = 8;
    uint32_t numSimultaneousRTs = 1;
};

struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0, format = 0;
};

struct AdapterIdentifier {
    std::string driver, description, deviceName;
};

struct LockedRect {
    int32_t pitch = 0;
    void* bits = nullptr;
};

struct SurfaceDesc {
    uint32_t format = 0, usage = 0, pool = 0, width = 0, height = 0;
};

// 44 bytes each; the resource-manager query fills one per resource type.
struct ResourceStats {
    uint32_t thrashing = 0, approxBytesDownloaded = 0, numEvicts = 0, numVidCreates = 0, lastPri = 0, numUsed = 0,
             numUsedInVidMem = 0, workingSet = 0, workingSetBytes = 0, totalManaged = 0, totalBytes = 0;
};
struct ResourceManagerInfo {
    ResourceStats stats[RType::Count];
};
static_assert(sizeof(ResourceManagerInfo) == 352);

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One recorded device call: its name and its arguments as integers (pointers
// by address, floats by bit pattern, matrices and records not expanded).
struct DeviceCall {
    std::string name;
    std::vector<uint64_t> args;
    bool operator==(const DeviceCall&) const = default;
};

// ---------------------------------------------------------------------------
// The simulated machine: adapters, and faults tests can ask for
// ---------------------------------------------------------------------------

struct AdapterConfig {
    AdapterIdentifier identifier;
    void* monitor = nullptr;
    std::vector<DisplayMode> modes; // X8R8G8B8 modes
    Caps caps;
};

struct MachineConfig {
    bool libraryPresent = true;          // the drawing library can be loaded
    bool createFails = false;            // the Direct3D object cannot be made
    int failDeviceCreations = 0;         // the next N CreateDevice calls fail
    std::vector<AdapterConfig> adapters; // one 1024 x 768 ... adapter by default
};

// The process-wide configuration; ResetMachine restores the defaults.
MachineConfig& Machine();
void ResetMachine();

// Copies a presented back buffer into a window. The default presenter treats
// the window handle as an SDL window; tests install their own.
using PresentHook = std::function<bool(void* window, const uint32_t* pixels, int width, int height, int pitchPixels)>;
void SetPresentHook(PresentHook hook);
bool PresentToSdlWindow(void* window, const uint32_t* pixels, int width, int height, int pitchPixels);

// Whether the drawing library can be loaded (the machine's setting).
bool LibraryAvailable();

// Window services the back end needs: the client size of a window and
// changing it. The defaults treat the handle as an SDL window; tests install
// their own.
//
// Full screen on this platform is desktop full screen: the display mode is
// never changed, the window covers the desktop and a full-screen swap chain
// gets the desktop's size (desktopSize; without an answer the requested
// size stays). With hooks installed but no desktopSize there is no answer.
// A reset that changes the implicit swap chain between windowed and full
// screen takes the device window into or out of desktop full screen
// (fullScreen; with other hooks installed but not this one, nothing).
//
// The refresh rate of the display a window is on paces presentation
// (refreshRate; with other hooks installed but not this one there is no
// answer).
struct WindowHooks {
    std::function<bool(void* window, int& width, int& height)> clientSize;
    std::function<bool(void* window, int width, int height)> resizeClient;
    std::function<bool(void* window, int& width, int& height)> desktopSize;
    std::function<bool(void* window, bool fullScreen)> fullScreen;
    std::function<bool(void* window, int& hertz)> refreshRate;
};
void SetWindowHooks(WindowHooks hooks);
bool GetWindowClientSize(void* window, int& width, int& height);
bool ResizeWindowClient(void* window, int width, int height);
bool GetWindowDesktopSize(void* window, int& width, int& height);
bool SetWindowFullScreen(void* window, bool fullScreen);
bool GetWindowRefreshRate(void* window, int& hertz);

// Presentation pacing (vertical sync). A present with the presentation
// interval one returns at the next refresh of the display its window is on:
// the display's refresh rate, or 60 Hz when it cannot be known (no window,
// no display, a rate out of reason). The refreshes of a device keep one
// cadence: each deadline is the previous one plus a period, so frames do not
// drift. A present that comes after its deadline (a frame that took longer
// than a period) returns at once and the next deadline is the first refresh
// after it. The wait sleeps. Any other interval returns at once.
//
// The clock counts nanoseconds of the monotonic clock; tests install a
// scripted one (both functions, or neither for the real clock).
struct PresentClock {
    std::function<int64_t()> now;
    std::function<void(int64_t until)> sleepUntil;
};
void SetPresentClock(PresentClock clock);
// An unpaced run never waits for the display, whatever the interval (test
// programs, measurements of the drawing itself). Without a call the
// environment decides: ORVEX_UNPACED set to anything but "" or "0" makes the
// run unpaced.
void SetPresentPacing(bool paced);
bool IsPresentPaced();
constexpr int kDefaultRefreshRate = 60;
// The period between two refreshes of the window's display, in nanoseconds.
int64_t RefreshPeriodNs(void* window);

// Waits out the refreshes of one device (PresentClock above).
class PresentPacer {
public:
    // Returns at the next refresh for a period of periodNs.
    void WaitForRefresh(int64_t periodNs);

private:
    int64_t m_next = 0;
    int64_t m_period = 0;
};

// Frames drawn as the one last presented. A swap chain compares each frame's
// draws with those of the frame it presented last (shim/raster/FrameLog.h):
// a frame drawn the same way is neither drawn nor presented (its present
// still waits for the refresh), a frame that differs in small rectangles is
// drawn only there, with the pixels a whole drawing would give (only the
// draws that changed count, when the frame has as many draws as the last; a
// draw's triangles are set up for the rasterizer only once it is known to
// reach pixels to draw; a few small rectangles are drawn on the presenting
// thread alone). A frame whose draws do not all lie in rectangles it cleared
// first, a back buffer changed between presents (locked, drawn before the
// present), a present to another window and the first present after
// RedrawPresentedFrames are drawn whole.
enum class FrameOutcome : uint8_t { Drawn, Partial, Skipped };
// Off: every frame is drawn and presented whole. Without a call the
// environment decides: ORVEX_FULL_REDRAW set to anything but "" or "0"
// turns it off.
void SetFrameReuse(bool on);
bool IsFrameReuseOn();
// Off: frames drawn in part draw every layer under their changed rectangles
// again, none is kept apart. Without a call the environment decides:
// ORVEX_BASE_CACHE set to "0" turns it off.
void SetBaseLayerCache(bool on);
bool IsBaseLayerCacheOn();
// The windows lost their pictures (exposed, resized): each swap chain draws
// and presents its next frame whole.
void RedrawPresentedFrames();
// Frames presented by outcome since the program started.
struct FrameCounts {
    uint64_t drawn = 0, partial = 0, skipped = 0;
    // Drawings of a render target started from its bottom layers kept apart.
    uint64_t fromKeptLayers = 0;
};
FrameCounts GetFrameCounts();
// Called at the end of every present, a skipped frame's too.
using FrameHook = std::function<void(FrameOutcome outcome)>;
void SetFrameHook(FrameHook hook);
// The check of frame reuse, for tests: every drawing of a render target is
// also drawn whole over a copy of the target kept as drawings drawn whole
// would have left it (frame tracking off), and after the drawing the target
// must hold the same pixels, whether it was drawn whole, in part, skipped or
// started from its kept bottom layers; a target that differs is counted,
// reported to the hook (on the drawing thread) and its copy taken again
// from it. Without a call the environment decides: ORVEX_FRAME_COMPARE set
// to anything but "" or "0" turns it on.
struct FrameMismatch {
    int width = 0, height = 0;
    int differing = 0;               // pixels
    int firstX = 0, firstY = 0;      // the first that differs, row by row
    uint32_t tracked = 0, whole = 0; // its pixel as drawn and as drawn whole
};
using FrameMismatchHook = std::function<void(const FrameMismatch&)>;
void SetFrameCompare(bool on);
bool IsFrameCompareOn();
// Answers the hook it replaces.
FrameMismatchHook SetFrameMismatchHook(FrameMismatchHook hook);
uint64_t FrameCompareMismatches();

// Worker threads of the rasterizer besides the caller (0: one per core less
// one, at most 7; negative: none).
// The pixels are the same whatever the number.
void SetRasterThreads(int workers);
// Draw every triangle through the general per-pixel loop (tests compare the
// specialised loops with it).
void SetRasterReferenceOnly(bool on);

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    uint32_t AddRef();
    uint32_t Release();
    uint32_t RefCount() const { return m_refs; }

protected:
    virtual ~Object() = default;

private:
    uint32_t m_refs = 1;
};

struct DeviceCore;
struct Image;
class FrameLog;
class Device;

class Surface : public Object {
public:
    HResult GetDesc(SurfaceDesc* desc) const;
    HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t flags);
    HResult UnlockRect();

    // Internal
    Surface(std::shared_ptr<DeviceCore> core, std::shared_ptr<Image> image);
    ~Surface() override;
    const std::shared_ptr<Image>& GetImage() const { return m_image; }

private:
    std::shared_ptr<DeviceCore> m_core;
    std::shared_ptr<Image> m_image;
};

class Texture : public Object {
public:
    uint32_t GetLevelCount() const { return uint32_t(m_levels->size()); }
    HResult GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;
    HResult GetSurfaceLevel(uint32_t level, Surface** surface);
    HResult LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags);
    HResult UnlockRect(uint32_t level);
    void GenerateMipSubLevels() {}

    // Internal
    Texture(std::shared_ptr<DeviceCore> core, std::vector<std::shared_ptr<Image>> levels, uint32_t pool);
    ~Texture() override;
    const std::vector<std::shared_ptr<Image>>& Levels() const { return *m_levels; }
    const std::shared_ptr<const std::vector<std::shared_ptr<Image>>>& SharedLevels() const { return m_levels; }

private:
    std::shared_ptr<DeviceCore> m_core;
    std::shared_ptr<const std::vector<std::shared_ptr<Image>>> m_levels;
    uint32_t m_pool;
};

class VertexBuffer : public Object {
public:
    HResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HResult Unlock();
    uint32_t GetLength() const { return uint32_t(m_data.size()); }
    uint32_t GetFVF() const { return m_fvf; }

    // Internal
    VertexBuffer(uint32_t length, uint32_t fvf, uint32_t usage) : m_data(length), m_fvf(fvf), m_usage(usage) {}
    const uint8_t* Data() const { return m_data.data(); }
    uint32_t GetUsage() const { return m_usage; }

private:
    std::vector<uint8_t> m_data;
    uint32_t m_fvf;
    uint32_t m_usage;
};

class IndexBuffer : public Object {
public:
    HResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HResult Unlock();
    uint32_t GetLength() const { return uint32_t(m_data.size()); }
    uint32_t GetFormat() const { return m_format; }

    // Internal
    IndexBuffer(uint32_t length, uint32_t format) : m_data(length), m_format(format) {}
    const uint8_t* Data() const { return m_data.data(); }

private:
    std::vector<uint8_t> m_data;
    uint32_t m_format;
};

class SwapChain : public Object {
public:
    HResult GetBackBuffer(uint32_t index, uint32_t type, Surface** surface);
    HResult Present(const Rect* source, const Rect* dest, void* overrideWindow, const void* dirty, uint32_t flags);
    HResult GetPresentParameters(PresentParameters* pp) const;

    // Internal
    SwapChain(std::shared_ptr<DeviceCore> core, const PresentParameters& pp, bool implicit,
              std::shared_ptr<PresentPacer> pacer);
    ~SwapChain() override;
    Surface* BackBuffer() const { return m_backBuffer; }

private:
    std::shared_ptr<DeviceCore> m_core;
    std::shared_ptr<PresentPacer> m_pacer;
    PresentParameters m_pp;
    Surface* m_backBuffer = nullptr;
    bool m_implicit;
    // What the window was last given.
    bool m_presented = false;
    uint64_t m_presentedVersion = 0, m_presentedEpoch = 0;
    void* m_presentedWindow = nullptr;
};

class Query : public Object {
public:
    HResult Issue(uint32_t flags);
    HResult GetData(void* data, uint32_t size, uint32_t flags);

    // Internal
    explicit Query(std::shared_ptr<DeviceCore> core) : m_core(std::move(core)) {}
    // How many times GetData answers "not yet" after an Issue (tests).
    int pendingPolls = 0;

private:
    std::shared_ptr<DeviceCore> m_core;
    bool m_issued = false;
    int m_polls = 0;
};

class Device : public Object {
public:
    // Cooperative level, presentation, scenes
    HResult TestCooperativeLevel();
    HResult Reset(PresentParameters* pp);
    HResult Present(const Rect* source, const Rect* dest, void* overrideWindow, const void* dirty);
    HResult GetSwapChain(uint32_t index, SwapChain** chain);
    HResult CreateAdditionalSwapChain(PresentParameters* pp, SwapChain** chain);
    HResult BeginScene();
    HResult EndScene();
    HResult Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
    HResult GetDeviceCaps(Caps* caps) const;

    // States
    HResult SetRenderState(uint32_t state, uint32_t value);
    HResult GetRenderState(uint32_t state, uint32_t* value) const;
    HResult SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
    HResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    HResult SetTexture(uint32_t stage, Texture* texture);
    HResult SetTransform(uint32_t type, const Matrix* matrix);
    HResult GetTransform(uint32_t type, Matrix* matrix) const;
    HResult SetViewport(const Viewport* viewport);
    HResult GetViewport(Viewport* viewport) const;
    HResult SetMaterial(const Material* material);
    HResult SetFVF(uint32_t fvf);
    HResult SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    HResult SetIndices(IndexBuffer* buffer);
    HResult SetRenderTarget(uint32_t index, Surface* surface);
    HResult GetRenderTarget(uint32_t index, Surface** surface);
    HResult SetDepthStencilSurface(Surface* surface);

    // Drawing
    HResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
    HResult DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                 uint32_t startIndex, uint32_t primitiveCount);

    // Resources
    HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                          uint32_t pool, Texture** texture);
    HResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool, VertexBuffer** vb);
    HResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool, IndexBuffer** ib);
    HResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                        Surface** surface);
    HResult GetRenderTargetData(Surface* renderTarget, Surface* destination);
    HResult CreateQuery(uint32_t type, Query** query);

    // Test controls
    void SetRecording(bool on);
    const std::vector<DeviceCall>& Calls() const;
    void ClearCalls();
    // Lost: TestCooperativeLevel answers "lost" until MakeResettable, then
    // "not reset" until a Reset succeeds.
    void SimulateLost();
    void MakeResettable();
    void FailNextResets(int count);
    void FailNextCalls(const std::string& name, int count);
    // Pixels drawn so far (waits for drawing in flight).
    void Flush();
    PresentParameters PresentParams() const;

    // Internal
    Device(const PresentParameters& pp, const Caps& caps, uint32_t adapter);
    ~Device() override;
    DeviceCore& Core() { return *m_core; }

private:
    struct State;
    bool Fails(const char* name);
    void Record(const char* name, std::initializer_list<uint64_t> args);
    void ResetState();
    void EmitDraw(uint32_t type, const uint8_t* vertexBase, uint32_t vertexCount, const uint32_t* indices,
                  uint32_t indexCount);

    std::shared_ptr<DeviceCore> m_core;
    // One cadence for every swap chain of the device.
    std::shared_ptr<PresentPacer> m_pacer;
    std::unique_ptr<State> m_state;
    friend class SwapChain;
};

class Direct3D : public Object {
public:
    uint32_t GetAdapterCount() const;
    HResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* id) const;
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) const;
    HResult EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t mode, DisplayMode* out) const;
    HResult GetDeviceCaps(uint32_t adapter, uint32_t type, Caps* caps) const;
    void* GetAdapterMonitor(uint32_t adapter) const;
    HResult CreateDevice(uint32_t adapter, uint32_t type, void* focusWindow, uint32_t behaviourFlags,
                         PresentParameters* pp, Device** device);
};

// Null when the library is missing, the version is not kSdkVersion or the
// machine refuses.
Direct3D* CreateDirect3D(uint32_t sdkVersion);

} // namespace Orvex::D3D9
