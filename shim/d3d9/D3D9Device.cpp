// The drawing device's object model: the Direct3D object and its adapters,
// the device's state, resources, recording, loss and reset, and the vertex
// stage that hands each draw to the device core (DeviceCore.h) with its
// record for the target's frame log (shim/raster/FrameRecords.h). The swap
// chain and its present are in SwapChain.cpp.
#include "shim/d3d9/D3D9Device.h"

#include "shim/d3d9/DeviceCore.h"
#include "shim/raster/FrameRecords.h"
#include "shim/raster/SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace Orvex::D3D9 {
namespace D3D9DeviceCpp {
namespace {

bool IsKnownFormat(uint32_t f) {
    return f == Format::A8R8G8B8 || f == Format::X8R8G8B8 || f == Format::A8 || f == Format::Dxt1 ||
           f == Format::Dxt3 || f == Format::Dxt5;
}

// Zero is refused by the first test. Otherwise v - 1 flips the lowest set bit and the bits below
// it, so the AND is zero for a single set bit: 64 & 63 is 0, while 96 & 95 leaves 64.
bool IsPow2(uint32_t v) { return v && (v & (v - 1)) == 0; }

// Builds the machine that Machine() starts with and ResetMachine() returns to: one adapter, to
// which the loops add six sizes at two refresh rates, twelve modes in the order 640x480 at 60,
// 640x480 at 75, 800x600 at 60 and so on. EnumAdapterModes hands them out by that position.
MachineConfig DefaultMachine() {
    MachineConfig m;
    AdapterConfig a;
    a.identifier.driver = "orvexsoft";
    a.identifier.description = "Orvex software rasterizer";
    a.identifier.deviceName = "\\\\.\\DISPLAY1";
    // A made-up value that must not be dereferenced. It is non-null so that it differs from the
    // nullptr GetAdapterMonitor answers for an unknown adapter.
    a.monitor = reinterpret_cast<void*>(uintptr_t(1));
    const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    for (auto& s : sizes)
        for (uint32_t hz : {60u, 75u})
            a.modes.push_back(DisplayMode{s[0], s[1], hz, Format::X8R8G8B8});
    m.adapters.push_back(a);
    return m;
}

// Gives the float's exact bit pattern, widened to 64 bits, for recorded calls and digests.
// Comparing bits is stricter than comparing floats: 0.0 and -0.0 come out different, and a NaN
// equals itself when its bits match.
uint64_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Row of a times column of b. Vertices are row vectors here, with the translation in row 3, so the
// left factor applies first: Multiply(Multiply(world, view), proj) takes a point through world,
// then view, then projection. Swapping the factors changes the result.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Computes the constant colour of lit drawing, ambient light times the material's ambient plus its
// emissive, per channel. With ambientRs 0x00FF8000, a material of r 1.0 and g 0.5 and no emissive,
// green is 128 / 255 * 0.5, which rounds to 64, and the result is 0x00FF4000. The top byte stays
// zero.
uint32_t PackLit(const ColorValue& ambientMat, uint32_t ambientRs, const ColorValue& emissive) {
    // Listed blue first, so that index i matches byte i of the packed colour, whose lowest byte is
    // blue.
    const float mat[3] = {ambientMat.b, ambientMat.g, ambientMat.r};
    const float emi[3] = {emissive.b, emissive.g, emissive.r};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        float amb = float((ambientRs >> (8 * i)) & 0xFF) / 255.0f;
        // The clamp keeps a bright sum within its byte; without it a channel above 1.0 would carry
        // into the next one.
        float v = std::clamp(amb * mat[i] + emi[i], 0.0f, 1.0f);
        out |= uint32_t(std::lround(v * 255.0f)) << (8 * i);
    }
    return out;
}

// Whether two draw states were made from the same device states (what the
// rasterizer derives from them then agrees as well).
bool SameInputs(const DrawState& a, const DrawState& b) {
    // Textures are compared by the identity of their level list and not by their pixels, which is
    // enough while the states being compared belong to one queue generation. A field added to
    // DrawState from device state must be compared here too, or EmitDraw would take a kept state
    // that differs in it.
    for (int i = 0; i < 8; ++i) {
        const StageState& x = a.stages[i];
        const StageState& y = b.stages[i];
        if (x.texture != y.texture || x.colorOp != y.colorOp || x.colorArg1 != y.colorArg1 ||
            x.colorArg2 != y.colorArg2 || x.alphaOp != y.alphaOp || x.alphaArg1 != y.alphaArg1 ||
            x.alphaArg2 != y.alphaArg2 || x.texCoordIndex != y.texCoordIndex || x.constant != y.constant ||
            x.addressU != y.addressU || x.addressV != y.addressV || x.magFilter != y.magFilter ||
            x.minFilter != y.minFilter || x.mipFilter != y.mipFilter)
            return false;
    }
    return a.alphaBlend == b.alphaBlend && a.alphaTest == b.alphaTest && a.lighting == b.lighting &&
           a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend && a.blendOp == b.blendOp &&
           a.alphaFunc == b.alphaFunc && a.alphaRef == b.alphaRef && a.blendFactor == b.blendFactor &&
           a.textureFactor == b.textureFactor && a.cull == b.cull && a.fill == b.fill && a.litColor == b.litColor;
}

// Whether a draw state samples the image (a render target drawn with its
// own picture).
bool Samples(const DrawState& state, const Image& img) {
    // Looks through the mip levels of the textures bound at the eight stages, whatever the stage's
    // operation is, so a texture bound to a disabled stage counts as well. The match is on the
    // image object, which a texture level shares with the surface GetSurfaceLevel made for it.
    for (const StageState& g : state.stages)
        if (g.texture)
            for (const std::shared_ptr<Image>& level : *g.texture)
                if (level.get() == &img)
                    return true;
    return false;
}

} // namespace
} // namespace D3D9DeviceCpp

using namespace D3D9DeviceCpp;

Matrix IdentityMatrix() {
    Matrix m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// The one configuration shared by the whole process, built on first use. Callers get a reference,
// so changes made through it show in later Direct3D calls, while a device already created keeps
// its own copy of the caps. ResetMachine assigns in place, so references taken earlier stay valid.
MachineConfig& Machine() {
    static MachineConfig machine = DefaultMachine();
    return machine;
}
void ResetMachine() { Machine() = DefaultMachine(); }
bool LibraryAvailable() { return Machine().libraryPresent; }

// Object ---------------------------------------------------------------------

uint32_t Object::AddRef() { return ++m_refs; }
// The count is held in a local because the object may be gone by the return: after delete this no
// member may be touched. A caller that gets 0 must drop its pointer.
uint32_t Object::Release() {
    uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Surface --------------------------------------------------------------------

Surface::Surface(std::shared_ptr<DeviceCore> core, std::shared_ptr<Image> image)
    : m_core(std::move(core)), m_image(std::move(image)) {
    // Counts the surface among those that block Device::Reset. Render targets are left out: Reset
    // judges the back buffer by its reference count, and a render target texture is counted by
    // Texture. The body reads the members because the parameters have been moved from.
    if (m_image->pool == Pool::Default && !(m_image->usage & Usage::RenderTarget))
        ++m_core->defaultPoolResources;
}
Surface::~Surface() {
    // Must use the same condition as the constructor, or the count would drift and Reset would
    // refuse for ever or accept too early.
    if (m_image->pool == Pool::Default && !(m_image->usage & Usage::RenderTarget))
        --m_core->defaultPoolResources;
}
HResult Surface::GetDesc(SurfaceDesc* desc) const {
    if (!desc)
        return kErrInvalidCall;
    *desc = SurfaceDesc{m_image->format, m_image->usage, m_image->pool, uint32_t(m_image->width),
                        uint32_t(m_image->height)};
    return kOk;
}
HResult Surface::LockRect(LockedRect* locked, const Rect* rect, uint32_t) {
    return LockImage(m_core.get(), *m_image, locked, rect);
}
HResult Surface::UnlockRect() { return UnlockImage(*m_image); }

// Texture --------------------------------------------------------------------

Texture::Texture(std::shared_ptr<DeviceCore> core, std::vector<std::shared_ptr<Image>> levels, uint32_t pool)
    : m_core(std::move(core)), m_levels(std::make_shared<const std::vector<std::shared_ptr<Image>>>(std::move(levels))),
      m_pool(pool) {
    // Counted once for the whole texture, whatever its number of levels, and for render target
    // textures too. A default-pool texture that is still bound to a stage stays alive through that
    // binding and so keeps Reset from succeeding.
    if (m_pool == Pool::Default)
        ++m_core->defaultPoolResources;
}
Texture::~Texture() {
    if (m_pool == Pool::Default)
        --m_core->defaultPoolResources;
}
HResult Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
    if (level >= m_levels->size() || !desc)
        return kErrInvalidCall;
    const Image& img = *(*m_levels)[level];
    *desc = SurfaceDesc{img.format, img.usage, img.pool, uint32_t(img.width), uint32_t(img.height)};
    return kOk;
}
// Makes a new Surface object at each call, sharing the level's image: two calls give different
// pointers to the same pixels. The caller owns the returned reference, and the surface can outlive
// the texture because it holds the image itself.
HResult Texture::GetSurfaceLevel(uint32_t level, Surface** surface) {
    if (level >= m_levels->size() || !surface)
        return kErrInvalidCall;
    *surface = new Surface(m_core, (*m_levels)[level]);
    return kOk;
}
HResult Texture::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t) {
    if (level >= m_levels->size())
        return kErrInvalidCall;
    return LockImage(m_core.get(), *(*m_levels)[level], locked, rect);
}
HResult Texture::UnlockRect(uint32_t level) {
    if (level >= m_levels->size())
        return kErrInvalidCall;
    return UnlockImage(*(*m_levels)[level]);
}

// Buffers --------------------------------------------------------------------

HResult VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
    // Testing the offset first keeps the subtraction from wrapping. In a buffer of 100 bytes,
    // offset 96 with size 8 is refused because 8 exceeds the 4 bytes left; writing it as offset +
    // size could overflow 32 bits and pass.
    if (!data || offset > m_data.size() || size > m_data.size() - offset)
        return kErrInvalidCall;
    *data = m_data.data() + offset;
    return kOk;
}
// Nothing has to be done here or at Lock for queued draws: EmitDraw transforms the vertices during
// the draw call, so a buffer may be rewritten right after it without changing what was drawn.
HResult VertexBuffer::Unlock() { return kOk; }
HResult IndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
    if (!data || offset > m_data.size() || size > m_data.size() - offset)
        return kErrInvalidCall;
    *data = m_data.data() + offset;
    return kOk;
}
HResult IndexBuffer::Unlock() { return kOk; }

// Query ----------------------------------------------------------------------

HResult Query::Issue(uint32_t) {
    // Starts the waiting anew: issuing again before the answer was fetched puts the poll count
    // back to zero.
    m_issued = true;
    m_polls = 0;
    return kOk;
}
// Answers kFalse for the first pendingPolls calls after Issue, then the counts. With pendingPolls
// at 2 the first and second calls report that the answer is pending and the third delivers it.
// Later calls keep delivering until the next Issue.
HResult Query::GetData(void* data, uint32_t size, uint32_t) {
    if (!m_issued)
        return kErrInvalidCall;
    if (m_polls++ < pendingPolls)
        return kFalse;
    // A null or too small buffer gets nothing written and still answers kOk, so a caller can poll
    // for completion without fetching data.
    if (data && size >= sizeof(ResourceManagerInfo)) {
        ResourceManagerInfo info{};
        info.stats[RType::Texture].totalManaged = uint32_t(m_core->managedTextures);
        info.stats[RType::VertexBuffer].totalManaged = uint32_t(m_core->vertexBuffers);
        info.stats[RType::IndexBuffer].totalManaged = uint32_t(m_core->indexBuffers);
        // Copied as bytes, since the caller's pointer is untyped and may not be aligned for the
        // structure.
        std::memcpy(data, &info, sizeof info);
    }
    return kOk;
}

// Device ---------------------------------------------------------------------

struct Device::State {
    // The parameters as the implicit swap chain settled them, which may differ from what the
    // caller asked for. ResetState takes the viewport size from here.
    PresentParameters pp;
    Caps caps;
    uint32_t adapter = 0;
    // This and the two tables below have no initial values; ResetState fills them, which the
    // constructor calls before the device can be used.
    uint32_t rs[RS::Count];
    uint32_t samp[8][Samp::Count];
    uint32_t tss[8][TSS::Count];
    // A non-null pointer here, and in stream, indices, renderTarget and depth, holds a reference:
    // taken when it is set, dropped when it is replaced, in ResetState or in the destructor.
    Texture* textures[8] = {};
    Matrix world, view, proj;
    Viewport viewport;
    Material material;
    uint32_t fvf = 0;
    VertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0, streamStride = 0;
    IndexBuffer* indices = nullptr;
    Surface* renderTarget = nullptr;
    Surface* depth = nullptr;
    SwapChain* implicitChain = nullptr;
    bool inScene = false;
    int lostState = 0; // 0 fine, 1 lost, 2 needs a reset
    int failResets = 0;
    std::map<std::string, int> failCalls;
    bool recording = false;
    std::vector<DeviceCall> calls;
    // The draw state in force, or null after a setter changed something it is made from. It
    // belongs to the queue, so it may be used only while snapshotGeneration equals the queue's
    // generation. Setters of render, sampler and stage states, textures and the material must
    // clear it; transforms, viewport and vertex format clear stageValid instead.
    const DrawState* snapshot = nullptr;
    uint64_t snapshotGeneration = ~uint64_t(0);
    uint64_t snapshotDigest = 0, snapshotShape = 0;
    // The last draw states the queue keeps for its current generation, with
    // their digests: a state set again (a texture drawn again after another)
    // takes its kept copy. The queue's flush frees them, and no texture a
    // queued draw samples changes before it (a lock flushes first), so the
    // digests hold until then.
    struct KeptState {
        const DrawState* state;
        uint64_t digest, shape;
    };
    // The kept states form a ring: keptNext is the slot written next, and once eight are held the
    // oldest is overwritten. Overwriting drops only this entry; the DrawState itself stays with
    // the queue, where pending draws may still point to it.
    static constexpr size_t kKeptStates = 8;
    KeptState kept[kKeptStates] = {};
    size_t keptCount = 0, keptNext = 0;
    uint64_t keptGeneration = ~uint64_t(0);
    // The vertex numbers of an indexed draw, kept from draw to draw.
    std::vector<uint32_t> indexScratch;
    // What the vertex stage makes of the transforms, the viewport and the
    // vertex format, worked out again only after one of them changed
    // (stageValid false).
    struct VertexStage {
        Matrix m; // world x view x projection
        bool pretransformed = false;
        int diffuseAt = -1;
        uint32_t texSets = 0, texAt = 0;
        // Covers the vertex format, the combined matrix and the viewport rectangle. The stride is
        // not in it, so EmitDraw adds that for each logged draw.
        uint64_t digest = 0;
    } stage;
    bool stageValid = false;
};

Device::Device(const PresentParameters& pp, const Caps& caps, uint32_t adapter)
    : m_core(std::make_shared<DeviceCore>()), m_pacer(std::make_shared<PresentPacer>()),
      m_state(std::make_unique<State>()) {
    m_state->pp = pp;
    m_state->caps = caps;
    m_state->adapter = adapter;
    // The device's own reference to the chain. It has to exist before ResetState, which makes the
    // chain's back buffer the render target.
    m_state->implicitChain = new SwapChain(m_core, pp, true, m_pacer);
    // Cleared and read back, so that pp holds what the chain reports and not the caller's request.
    m_state->pp = PresentParameters{};
    m_state->implicitChain->GetPresentParameters(&m_state->pp);
    ResetState();
}

Device::~Device() {
    // Queued draws write through raw pixel pointers into the targets, so they finish before the
    // references that may keep those images alive are dropped.
    m_core->Flush();
    State& s = *m_state;
    for (auto*& t : s.textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    if (s.stream)
        s.stream->Release();
    if (s.indices)
        s.indices->Release();
    if (s.renderTarget)
        s.renderTarget->Release();
    if (s.depth)
        s.depth->Release();
    s.implicitChain->Release();
    // Surfaces and textures hold their own share of the core and may outlive the device, so the
    // core is marked here and not destroyed outright.
    m_core->alive = false;
}

// Puts the drawing state at its defaults and drops what is bound, then makes the back buffer the
// render target again. The constructor and Reset call it, in both cases after the implicit chain
// is made and pp is read back from it. Recording, requested failures and the scene and loss flags
// are left alone.
void Device::ResetState() {
    State& s = *m_state;
    std::fill(std::begin(s.rs), std::end(s.rs), 0u);
    s.rs[RS::ZEnable] = s.pp.enableAutoDepthStencil ? 1 : 0;
    s.rs[RS::FillMode] = Fill::Solid;
    s.rs[RS::ZWriteEnable] = 1;
    s.rs[RS::SrcBlend] = Blend::One;
    s.rs[RS::DestBlend] = Blend::Zero;
    s.rs[RS::CullMode] = Cull::CCW;
    s.rs[23] = Cmp::LessEqual;
    s.rs[RS::AlphaFunc] = Cmp::Always;
    s.rs[RS::Lighting] = 1;
    s.rs[RS::ColorVertex] = 1;
    s.rs[RS::BlendOp] = BlendOp::Add;
    s.rs[RS::BlendFactor] = 0xFFFFFFFFu;
    s.rs[RS::TextureFactor] = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < 8; ++i) {
        std::fill(std::begin(s.tss[i]), std::end(s.tss[i]), 0u);
        // Stage 0 multiplies the texture with the current colour and takes the texture's alpha;
        // the later stages start disabled.
        s.tss[i][TSS::ColorOp] = i == 0 ? TOP::Modulate : TOP::Disable;
        s.tss[i][TSS::ColorArg1] = TA::Texture;
        s.tss[i][TSS::ColorArg2] = TA::Current;
        s.tss[i][TSS::AlphaOp] = i == 0 ? TOP::SelectArg1 : TOP::Disable;
        s.tss[i][TSS::AlphaArg1] = TA::Texture;
        s.tss[i][TSS::AlphaArg2] = TA::Current;
        s.tss[i][TSS::TexCoordIndex] = i;
        s.tss[i][TSS::Constant] = 0xFFFFFFFFu;
        std::fill(std::begin(s.samp[i]), std::end(s.samp[i]), 0u);
        s.samp[i][Samp::AddressU] = TAddress::Wrap;
        s.samp[i][Samp::AddressV] = TAddress::Wrap;
        s.samp[i][Samp::MagFilter] = TexFilter::Point;
        s.samp[i][Samp::MinFilter] = TexFilter::Point;
        s.samp[i][Samp::MipFilter] = TexFilter::None;
        if (s.textures[i]) {
            s.textures[i]->Release();
            s.textures[i] = nullptr;
        }
    }
    s.world = s.view = s.proj = IdentityMatrix();
    s.viewport = Viewport{0, 0, s.pp.backBufferWidth, s.pp.backBufferHeight, 0.0f, 1.0f};
    s.material = Material{};
    s.fvf = 0;
    if (s.stream)
        s.stream->Release();
    s.stream = nullptr;
    s.streamOffset = s.streamStride = 0;
    if (s.indices)
        s.indices->Release();
    s.indices = nullptr;
    if (s.renderTarget)
        s.renderTarget->Release();
    s.renderTarget = s.implicitChain->BackBuffer();
    // BackBuffer() hands out the pointer without a reference for the caller, so the device takes
    // its own here. Reset counts on this one when it works out ownRefs.
    s.renderTarget->AddRef();
    if (s.depth)
        s.depth->Release();
    s.depth = nullptr;
    // Both caches are dropped, as the tables, the transforms and the viewport they were made from
    // have just been replaced.
    s.snapshot = nullptr;
    s.stageValid = false;
}

// Tells a call whether to fail on request, and uses up one of the requested failures. After
// FailNextCalls("Present", 2) two Present calls fail and the third goes through. Where it stands
// last in a chain of || tests, a call refused for its arguments does not use one up.
bool Device::Fails(const char* name) {
    // Asked at every call: no failure asked for costs no look-up.
    if (m_state->failCalls.empty())
        return false;
    auto it = m_state->failCalls.find(name);
    if (it == m_state->failCalls.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

// Called before the arguments are checked, so refused calls are recorded as well. Pointers are
// stored as integers: they identify an object in the list but hold no reference to it.
void Device::Record(const char* name, std::initializer_list<uint64_t> args) {
    if (m_state->recording)
        m_state->calls.push_back(DeviceCall{name, std::vector<uint64_t>(args)});
}

void Device::SetRecording(bool on) { m_state->recording = on; }
const std::vector<DeviceCall>& Device::Calls() const { return m_state->calls; }
void Device::ClearCalls() { m_state->calls.clear(); }
// State 1 makes Present and Reset answer kErrDeviceLost until MakeResettable moves the device to
// state 2, from which a successful Reset brings it back to 0. Drawing and state calls do not look
// at lostState and go on working meanwhile.
void Device::SimulateLost() { m_state->lostState = 1; }
void Device::MakeResettable() { m_state->lostState = 2; }
void Device::FailNextResets(int count) { m_state->failResets = count; }
void Device::FailNextCalls(const std::string& name, int count) { m_state->failCalls[name] = count; }
void Device::Flush() { m_core->Flush(); }
PresentParameters Device::PresentParams() const { return m_state->pp; }

HResult Device::TestCooperativeLevel() {
    Record("TestCooperativeLevel", {});
    return m_state->lostState == 0 ? kOk : (m_state->lostState == 1 ? kErrDeviceLost : kErrDeviceNotReset);
}

// Rebuilds the implicit swap chain with new parameters and returns the drawing state to its
// defaults. The checks that refuse it run before anything is released, so after a refusal the
// bound objects and the old chain are still in place. The caller's pp gets the back buffer size
// that was settled.
HResult Device::Reset(PresentParameters* pp) {
    State& s = *m_state;
    Record("Reset", {pp ? pp->backBufferWidth : 0, pp ? pp->backBufferHeight : 0});
    if (!pp)
        return kErrInvalidCall;
    // A lost device refuses before failResets is looked at, so a requested failure is kept for the
    // first attempt made once a reset is possible.
    if (s.lostState == 1)
        return kErrDeviceLost;
    if (s.failResets > 0) {
        --s.failResets;
        // After a refused reset TestCooperativeLevel reports that a reset is needed and Present
        // keeps failing, even if the device was fine before the call.
        s.lostState = 2;
        return kErrInvalidCall;
    }
    m_core->Flush();
    // Everything in the default pool must be released before a reset,
    // the implicit swap chain and its back buffer included.
    uint32_t ownRefs = s.renderTarget == s.implicitChain->BackBuffer() ? 2 : 1;
    if (m_core->defaultPoolResources > 0 || s.implicitChain->RefCount() > 1 ||
        s.implicitChain->BackBuffer()->RefCount() > ownRefs) {
        s.lostState = 2;
        return kErrInvalidCall;
    }
    // Let go before the chain, so that the old back buffer does not outlive it, and set to null so
    // that ResetState does not release it a second time.
    if (s.renderTarget) {
        s.renderTarget->Release();
        s.renderTarget = nullptr;
    }
    // The window changes mode only when windowed differs from the parameters in force, and does so
    // before the new chain is made for it. Without a window in the new parameters the previous one
    // is used.
    if (pp->windowed != s.pp.windowed)
        SetWindowFullScreen(pp->deviceWindow ? pp->deviceWindow : s.pp.deviceWindow, !pp->windowed);
    s.implicitChain->Release();
    s.implicitChain = new SwapChain(m_core, *pp, true, m_pacer);
    s.implicitChain->GetPresentParameters(&s.pp);
    pp->backBufferWidth = s.pp.backBufferWidth;
    pp->backBufferHeight = s.pp.backBufferHeight;
    s.inScene = false;
    s.lostState = 0;
    ResetState();
    return kOk;
}

HResult Device::Present(const Rect* source, const Rect* dest, void* overrideWindow, const void* dirty) {
    Record("Present", {});
    if (Fails("Present"))
        return kErrInvalidCall;
    if (m_state->lostState != 0)
        return kErrDeviceLost;
    return m_state->implicitChain->Present(source, dest, overrideWindow, dirty, 0);
}

HResult Device::GetSwapChain(uint32_t index, SwapChain** chain) {
    Record("GetSwapChain", {index});
    if (index != 0 || !chain || Fails("GetSwapChain"))
        return kErrInvalidCall;
    // The caller owns this reference and must release it before Reset, which refuses while the
    // chain's count is above 1.
    m_state->implicitChain->AddRef();
    *chain = m_state->implicitChain;
    return kOk;
}

HResult Device::CreateAdditionalSwapChain(PresentParameters* pp, SwapChain** chain) {
    Record("CreateAdditionalSwapChain", {pp ? pp->backBufferWidth : 0, pp ? pp->backBufferHeight : 0});
    if (!pp || !chain || Fails("CreateAdditionalSwapChain"))
        return kErrInvalidCall;
    *chain = new SwapChain(m_core, *pp, false, m_pacer);
    (*chain)->GetPresentParameters(pp);
    return kOk;
}

HResult Device::BeginScene() {
    Record("BeginScene", {});
    if (m_state->inScene || Fails("BeginScene"))
        return kErrInvalidCall;
    m_state->inScene = true;
    return kOk;
}

HResult Device::EndScene() {
    Record("EndScene", {});
    if (!m_state->inScene || Fails("EndScene"))
        return kErrInvalidCall;
    m_state->inScene = false;
    return kOk;
}

// Queues a colour fill of the viewport, or of the given rectangles cut to the viewport. It needs
// no open scene. A clear without the target flag succeeds and changes nothing.
HResult Device::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float, uint32_t) {
    Record("Clear", {count, flags, color});
    State& s = *m_state;
    if (Fails("Clear") || !s.renderTarget)
        return kErrInvalidCall;
    if (!(flags & ClearFlag::Target))
        return kOk;
    Image& img = *s.renderTarget->GetImage();
    Target target{img.pixels.data(), img.width, img.height, img.width, img.opaqueAlpha ? 0xFF000000u : 0u};
    ClipRect vp{int(s.viewport.x), int(s.viewport.y), int(s.viewport.x + s.viewport.width),
                int(s.viewport.y + s.viewport.height)};
    // Held while the fills are queued and logged, so that the pending list and the frame log get
    // them in the same order.
    std::lock_guard<std::mutex> lock(m_core->mutex);
    FrameLog* log = DeviceCore::LogOf(img);
    auto fill = [&](const ClipRect& r) {
        // A fill is a pending draw without a state or vertices, with its colour in the last field.
        // Going through the same list as the draws keeps it in order with them: what was drawn
        // earlier is covered, what comes later lies on top.
        m_core->pending.push_back(PendingDraw{0, nullptr, target, r, r, 0, 0, 0, color});
        if (log)
            log->Add(FillRecord(target, r, color));
    };
    // A count given without rectangles is treated like no count and fills the whole viewport.
    if (count == 0 || !rects) {
        fill(vp);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            fill(ClipRect{std::max(vp.x0, int(rects[i].left)), std::max(vp.y0, int(rects[i].top)),
                          std::min(vp.x1, int(rects[i].right)), std::min(vp.y1, int(rects[i].bottom))});
    }
    // Compared with the last entry alone, so a run of draws into one target adds it once.
    if (m_core->targetsInUse.empty() || m_core->targetsInUse.back() != s.renderTarget->GetImage())
        m_core->targetsInUse.push_back(s.renderTarget->GetImage());
    return kOk;
}

HResult Device::GetDeviceCaps(Caps* caps) const {
    if (!caps)
        return kErrInvalidCall;
    *caps = m_state->caps;
    return kOk;
}

HResult Device::SetRenderState(uint32_t state, uint32_t value) {
    Record("SetRenderState", {state, value});
    if (state >= RS::Count || Fails("SetRenderState"))
        return kErrInvalidCall;
    m_state->rs[state] = value;
    m_state->snapshot = nullptr;
    return kOk;
}

HResult Device::GetRenderState(uint32_t state, uint32_t* value) const {
    if (state >= RS::Count || !value)
        return kErrInvalidCall;
    *value = m_state->rs[state];
    return kOk;
}

HResult Device::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    Record("SetSamplerState", {sampler, type, value});
    if (sampler >= 8 || type >= Samp::Count || Fails("SetSamplerState"))
        return kErrInvalidCall;
    m_state->samp[sampler][type] = value;
    m_state->snapshot = nullptr;
    return kOk;
}

HResult Device::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    Record("SetTextureStageState", {stage, type, value});
    if (stage >= 8 || type >= TSS::Count || Fails("SetTextureStageState"))
        return kErrInvalidCall;
    m_state->tss[stage][type] = value;
    m_state->snapshot = nullptr;
    return kOk;
}

HResult Device::SetTexture(uint32_t stage, Texture* texture) {
    Record("SetTexture", {stage, uint64_t(reinterpret_cast<uintptr_t>(texture))});
    if (stage >= 8 || Fails("SetTexture"))
        return kErrInvalidCall;
    Texture*& slot = m_state->textures[stage];
    // The new texture gets its reference before the old one loses its own. If the same texture is
    // set again and this binding holds its last reference, the other order would delete it and
    // then store a dangling pointer. The other setters of bound objects keep this order too.
    if (texture)
        texture->AddRef();
    if (slot)
        slot->Release();
    slot = texture;
    m_state->snapshot = nullptr;
    return kOk;
}

HResult Device::SetTransform(uint32_t type, const Matrix* matrix) {
    // Written out here because the number of arguments varies: the type, then the sixteen matrix
    // entries row by row as float bits, or the type alone for a null matrix. Building the list
    // only while recording spares the work on ordinary calls.
    if (m_state->recording) {
        std::vector<uint64_t> args{type};
        if (matrix)
            for (int i = 0; i < 16; ++i)
                args.push_back(FloatBits(matrix->m[i / 4][i % 4]));
        m_state->calls.push_back(DeviceCall{"SetTransform", std::move(args)});
    }
    if (!matrix || Fails("SetTransform"))
        return kErrInvalidCall;
    m_state->stageValid = false;
    switch (type) {
    case TS::World:
        m_state->world = *matrix;
        return kOk;
    case TS::View:
        m_state->view = *matrix;
        return kOk;
    case TS::Projection:
        m_state->proj = *matrix;
        return kOk;
    default:
        return kErrInvalidCall;
    }
}

HResult Device::GetTransform(uint32_t type, Matrix* matrix) const {
    if (!matrix)
        return kErrInvalidCall;
    switch (type) {
    case TS::World:
        *matrix = m_state->world;
        return kOk;
    case TS::View:
        *matrix = m_state->view;
        return kOk;
    case TS::Projection:
        *matrix = m_state->proj;
        return kOk;
    default:
        return kErrInvalidCall;
    }
}

HResult Device::SetViewport(const Viewport* viewport) {
    Record("SetViewport", {viewport ? viewport->x : 0, viewport ? viewport->y : 0, viewport ? viewport->width : 0,
                           viewport ? viewport->height : 0});
    if (!viewport || Fails("SetViewport"))
        return kErrInvalidCall;
    // Taken as given, without comparing it with the target. EmitDraw cuts it to the image when it
    // makes the clip rectangle.
    m_state->viewport = *viewport;
    m_state->stageValid = false;
    return kOk;
}

HResult Device::GetViewport(Viewport* viewport) const {
    if (!viewport)
        return kErrInvalidCall;
    *viewport = m_state->viewport;
    return kOk;
}

HResult Device::SetMaterial(const Material* material) {
    Record("SetMaterial", {});
    if (!material || Fails("SetMaterial"))
        return kErrInvalidCall;
    m_state->material = *material;
    m_state->snapshot = nullptr;
    return kOk;
}

HResult Device::SetFVF(uint32_t fvf) {
    Record("SetFVF", {fvf});
    if (Fails("SetFVF"))
        return kErrInvalidCall;
    m_state->fvf = fvf;
    m_state->stageValid = false;
    return kOk;
}

HResult Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    Record("SetStreamSource", {stream, uint64_t(reinterpret_cast<uintptr_t>(buffer)), offset, stride});
    if (stream != 0 || Fails("SetStreamSource"))
        return kErrInvalidCall;
    if (buffer)
        buffer->AddRef();
    if (m_state->stream)
        m_state->stream->Release();
    m_state->stream = buffer;
    m_state->streamOffset = offset;
    m_state->streamStride = stride;
    return kOk;
}

HResult Device::SetIndices(IndexBuffer* buffer) {
    Record("SetIndices", {uint64_t(reinterpret_cast<uintptr_t>(buffer))});
    if (Fails("SetIndices"))
        return kErrInvalidCall;
    if (buffer)
        buffer->AddRef();
    if (m_state->indices)
        m_state->indices->Release();
    m_state->indices = buffer;
    return kOk;
}

HResult Device::SetRenderTarget(uint32_t index, Surface* surface) {
    Record("SetRenderTarget", {index, uint64_t(reinterpret_cast<uintptr_t>(surface))});
    if (index != 0 || !surface || Fails("SetRenderTarget"))
        return kErrInvalidCall;
    const Image& img = *surface->GetImage();
    // Refused before anything changes, so the previous target and viewport stay in force.
    if (!(img.usage & Usage::RenderTarget) || (img.format != Format::X8R8G8B8 && img.format != Format::A8R8G8B8))
        return kErrInvalidCall;
    // Draws queued for the previous target finish first: what follows may
    // sample it as a texture, from rows another band has not drawn yet.
    if (m_state->renderTarget != surface)
        m_core->Flush();
    surface->AddRef();
    if (m_state->renderTarget)
        m_state->renderTarget->Release();
    m_state->renderTarget = surface;
    // As on the real device, the viewport becomes the whole new target.
    m_state->viewport = Viewport{0, 0, uint32_t(img.width), uint32_t(img.height), 0.0f, 1.0f};
    m_state->stageValid = false;
    return kOk;
}

HResult Device::GetRenderTarget(uint32_t index, Surface** surface) {
    if (index != 0 || !surface || !m_state->renderTarget)
        return kErrInvalidCall;
    m_state->renderTarget->AddRef();
    *surface = m_state->renderTarget;
    return kOk;
}

HResult Device::SetDepthStencilSurface(Surface* surface) {
    Record("SetDepthStencilSurface", {uint64_t(reinterpret_cast<uintptr_t>(surface))});
    if (surface)
        surface->AddRef();
    if (m_state->depth)
        m_state->depth->Release();
    m_state->depth = surface;
    return kOk;
}

// Checks the vertex range against the bound stream and hands the vertices on without indices.
// Point, line and triangle lists are accepted; other types give perPrim 0 and are refused.
HResult Device::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    Record("DrawPrimitive", {type, startVertex, primitiveCount});
    State& s = *m_state;
    if (!s.inScene || !s.stream || s.streamStride == 0 || Fails("DrawPrimitive"))
        return kErrInvalidCall;
    uint64_t perPrim = type == PT::TriangleList ? 3 : (type == PT::LineList ? 2 : (type == PT::PointList ? 1 : 0));
    if (perPrim == 0)
        return kErrInvalidCall;
    // Whole vertices from the stream offset to the buffer's end. A buffer of 1000 bytes with
    // offset 40 and stride 24 holds 960 / 24 = 40: starting at vertex 30, three triangles need 39
    // and pass, four need 42 and are refused. The sums are in 64 bits, so large arguments cannot
    // wrap past the test.
    uint64_t available =
        s.streamOffset >= s.stream->GetLength() ? 0 : (s.stream->GetLength() - s.streamOffset) / s.streamStride;
    uint64_t needed = uint64_t(startVertex) + perPrim * primitiveCount;
    if (needed > available)
        return kErrInvalidCall;
    // The start vertex is already in the base pointer, so EmitDraw counts its vertices from 0.
    const uint8_t* base = s.stream->Data() + s.streamOffset + size_t(startVertex) * s.streamStride;
    EmitDraw(type, base, uint32_t(perPrim * primitiveCount), nullptr, uint32_t(perPrim * primitiveCount));
    return kOk;
}

// Turns the indices into absolute vertex numbers, checking each against the stream, and passes
// them to EmitDraw. minIndex and numVertices are recorded but play no part in the checks. An index
// out of range refuses the whole draw, with nothing queued and only the scratch list changed.
HResult Device::DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                     uint32_t startIndex, uint32_t primitiveCount) {
    Record("DrawIndexedPrimitive",
           {type, uint64_t(uint32_t(baseVertex)), minIndex, numVertices, startIndex, primitiveCount});
    State& s = *m_state;
    if (!s.inScene || !s.stream || !s.indices || s.streamStride == 0 || Fails("DrawIndexedPrimitive"))
        return kErrInvalidCall;
    uint64_t perPrim = type == PT::TriangleList ? 3 : (type == PT::LineList ? 2 : (type == PT::PointList ? 1 : 0));
    if (perPrim == 0)
        return kErrInvalidCall;
    const uint32_t indexSize = s.indices->GetFormat() == Format::Index32 ? 4 : 2;
    uint64_t count = perPrim * primitiveCount;
    // This comes before the resize below, so a huge primitive count is refused before memory is
    // taken for it. With 16-bit indices, start 6 and two triangles need (6 + 6) * 2 = 24 bytes.
    if ((uint64_t(startIndex) + count) * indexSize > s.indices->GetLength())
        return kErrInvalidCall;
    uint64_t available =
        s.streamOffset >= s.stream->GetLength() ? 0 : (s.stream->GetLength() - s.streamOffset) / s.streamStride;
    std::vector<uint32_t>& indices = s.indexScratch;
    indices.resize(count);
    const uint8_t* ib = s.indices->Data() + size_t(startIndex) * indexSize;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t idx;
        if (indexSize == 4)
            std::memcpy(&idx, ib + i * 4, 4);
        else {
            uint16_t v16;
            std::memcpy(&v16, ib + i * 2, 2);
            idx = v16;
        }
        // Signed 64-bit arithmetic, since the base may be negative: index 5 with base -2 is vertex
        // 3, and index 1 with base -2 gives -1, which is refused and not wrapped to a large
        // number.
        int64_t vertex = int64_t(idx) + baseVertex;
        if (vertex < 0 || uint64_t(vertex) >= available)
            return kErrInvalidCall;
        indices[i] = uint32_t(vertex);
    }
    EmitDraw(type, s.stream->Data() + s.streamOffset, uint32_t(available), indices.data(), uint32_t(count));
    return kOk;
}

// Turns one checked draw into a pending entry: finds or makes the draw state, brings the vertex
// stage up to date, transforms the vertices to the screen and logs the draw if the target's log
// compares frames. It returns nothing: a draw dropped for a vertex layout that does not fit the
// stride still answers kOk to the caller.
void Device::EmitDraw(uint32_t type, const uint8_t* vertexBase, uint32_t vertexCount, const uint32_t* indices,
                      uint32_t indexCount) {
    State& s = *m_state;
    if (!s.renderTarget)
        return;
    // Held to the end of the draw, as the state kept by the queue, the waiting vertices, the frame
    // log and the pending entry must belong together.
    std::lock_guard<std::mutex> lock(m_core->mutex);
    RasterQueue& queue = m_core->queue;
    // Either no setter cleared the snapshot and the queue still has it, or a state is built from
    // the tables. Draws in a row without a state change skip all of this.
    if (!s.snapshot || s.snapshotGeneration != queue.generation) {
        DrawState made;
        for (int i = 0; i < 8; ++i) {
            StageState& g = made.stages[i];
            const uint32_t* t = s.tss[i];
            g.colorOp = t[TSS::ColorOp];
            g.colorArg1 = t[TSS::ColorArg1];
            g.colorArg2 = t[TSS::ColorArg2];
            g.alphaOp = t[TSS::AlphaOp];
            g.alphaArg1 = t[TSS::AlphaArg1];
            g.alphaArg2 = t[TSS::AlphaArg2];
            g.texCoordIndex = t[TSS::TexCoordIndex];
            g.constant = t[TSS::Constant];
            g.addressU = s.samp[i][Samp::AddressU];
            g.addressV = s.samp[i][Samp::AddressV];
            g.magFilter = s.samp[i][Samp::MagFilter];
            g.minFilter = s.samp[i][Samp::MinFilter];
            g.mipFilter = s.samp[i][Samp::MipFilter];
            if (s.textures[i])
                g.texture = s.textures[i]->SharedLevels();
        }
        made.alphaBlend = s.rs[RS::AlphaBlendEnable] != 0;
        made.alphaTest = s.rs[RS::AlphaTestEnable] != 0;
        made.lighting = s.rs[RS::Lighting] != 0;
        made.srcBlend = s.rs[RS::SrcBlend];
        made.dstBlend = s.rs[RS::DestBlend];
        made.blendOp = s.rs[RS::BlendOp];
        made.alphaFunc = s.rs[RS::AlphaFunc];
        made.alphaRef = s.rs[RS::AlphaRef];
        made.blendFactor = s.rs[RS::BlendFactor];
        made.textureFactor = s.rs[RS::TextureFactor];
        made.cull = s.rs[RS::CullMode];
        made.fill = s.rs[RS::FillMode];
        // The lighting result is fixed into the draw state, which is why SetMaterial has to clear
        // the snapshot.
        made.litColor = PackLit(s.material.ambient, s.rs[RS::Ambient], s.material.emissive);
        // After a change of generation the kept pointers lead to freed states. The list must be
        // emptied before the search below, which reads through them.
        if (s.keptGeneration != queue.generation) {
            s.keptCount = s.keptNext = 0;
            s.keptGeneration = queue.generation;
        }
        const State::KeptState* found = nullptr;
        for (size_t i = 0; i < s.keptCount && !found; ++i)
            if (SameInputs(*s.kept[i].state, made))
                found = &s.kept[i];
        if (found) {
            s.snapshot = found->state;
            s.snapshotDigest = found->digest;
            s.snapshotShape = found->shape;
        } else {
            // Needed for a newly made state only: a state found in the ring had its levels listed
            // when it was made in this same generation.
            for (const StageState& g : made.stages)
                if (g.texture)
                    for (const std::shared_ptr<Image>& level : *g.texture)
                        m_core->sampledInUse.push_back(level.get());
            // The digests are taken first, because the next line moves the contents out of made.
            StateDigests(made, s.snapshotDigest, s.snapshotShape);
            s.snapshot = queue.Keep(std::make_unique<DrawState>(std::move(made)));
            s.kept[s.keptNext] = State::KeptState{s.snapshot, s.snapshotDigest, s.snapshotShape};
            s.keptNext = (s.keptNext + 1) % State::kKeptStates;
            // Grows to eight and stays there: after the first state keptNext is 1 and the count 1,
            // after the eighth keptNext is back at 0 and the count 8, after the ninth keptNext is
            // 1 and the maximum keeps 8.
            s.keptCount = std::max(s.keptCount, s.keptNext == 0 ? State::kKeptStates : s.keptNext);
        }
        s.snapshotGeneration = queue.generation;
    }
    const DrawState* state = s.snapshot;

    // Vertex layout and transform
    if (!s.stageValid) {
        State::VertexStage& g = s.stage;
        const uint32_t fvf = s.fvf;
        g.pretransformed = (fvf & 0xE) == 0x4;
        // Walks the fields in the order they lie in a vertex. An untransformed position with
        // normal, diffuse colour and one texture set gives 12 + 12 = 24 for the colour and 28 for
        // the coordinates, 36 bytes in all. A specular colour is stepped over and not read.
        uint32_t offset = g.pretransformed ? 16 : 12;
        if (fvf & FVF::Normal)
            offset += 12;
        g.diffuseAt = -1;
        if (fvf & FVF::Diffuse) {
            g.diffuseAt = int(offset);
            offset += 4;
        }
        if (fvf & FVF::Specular)
            offset += 4;
        g.texSets = std::min<uint32_t>(8, (fvf & FVF::TexCountMask) >> FVF::TexCountShift);
        g.texAt = offset;
        g.m = Multiply(Multiply(s.world, s.view), s.proj);
        FrameDigest d;
        d.Add(uint64_t(fvf));
        // The combined matrix goes in, not the three it came from, so different transforms with
        // the same product give the same digest.
        for (int i = 0; i < 16; ++i)
            d.Add(FloatBits(g.m.m[i / 4][i % 4]));
        const Viewport& v = s.viewport;
        // Two 32-bit values share one word, x in the upper half, so that (10, 20) and (20, 10)
        // stay different. The depth range is left out, as it has no part in the screen position.
        d.Add(uint64_t(v.x) << 32 | v.y);
        d.Add(uint64_t(v.width) << 32 | v.height);
        g.digest = d.Value();
        s.stageValid = true;
    }
    const State::VertexStage& stage = s.stage;
    const bool pretransformed = stage.pretransformed;
    const int diffuseAt = stage.diffuseAt;
    const uint32_t texSets = stage.texSets, texAt = stage.texAt;
    // The transform below reads up to this many bytes of each vertex. With a smaller stride it
    // would run into the next vertex and, at the last one, past the range the callers checked.
    if (texAt + texSets * 8 > s.streamStride)
        return;

    const Matrix& m = stage.m;
    const Viewport& vp = s.viewport;
    auto transform = [&](uint32_t index, ScreenVertex& out) {
        const uint8_t* p = vertexBase + size_t(index) * s.streamStride;
        float pos[4];
        if (pretransformed)
            std::memcpy(pos, p, 16);
        else
            std::memcpy(pos, p, 12);
        if (pretransformed) {
            out.x = pos[0];
            out.y = pos[1];
        } else {
            double c[4];
            // Worked out in double from the float inputs. The third component is computed with the
            // rest, but only x, y and w go into the screen position.
            for (int j = 0; j < 4; ++j)
                c[j] = double(pos[0]) * m.m[0][j] + double(pos[1]) * m.m[1][j] + double(pos[2]) * m.m[2][j] +
                       double(m.m[3][j]);
            // Written as a negated comparison so that a NaN w takes this branch too; w <= 1e-9
            // would let it through to the division.
            if (!(c[3] > 1e-9)) {
                out.x = out.y = std::nan(""); // behind the eye: not drawn
            } else {
                // Maps -1..1 to the viewport, with y turned over because screen rows grow
                // downwards. In a 640 x 480 viewport at the origin, 0.5 in both directions gives x
                // = 1.5 * 0.5 * 640 = 480 and y = 0.5 * 0.5 * 480 = 120.
                out.x = vp.x + (c[0] / c[3] + 1.0) * 0.5 * vp.width;
                out.y = vp.y + (1.0 - c[1] / c[3]) * 0.5 * vp.height;
            }
        }
        // Vertices without a colour count as opaque white. The channels are split lowest byte
        // first: 0xFF804020 becomes 32, 64, 128, 255.
        uint32_t diffuse = 0xFFFFFFFFu;
        if (diffuseAt >= 0)
            std::memcpy(&diffuse, p + diffuseAt, 4);
        for (int c = 0; c < 4; ++c)
            out.color[c] = double((diffuse >> (8 * c)) & 0xFF);
        for (uint32_t t = 0; t < texSets; ++t) {
            float uv[2];
            std::memcpy(uv, p + texAt + t * 8, 8);
            out.u[t] = uv[0];
            out.v[t] = uv[1];
        }
    };

    // The screen vertices go straight to the draws waiting for the queue.
    auto& screen = m_core->pendingVertices;
    // Remembered as a position and not a pointer, because the list may move in memory when later
    // draws make it grow. The pending entry stores it the same way.
    const size_t first = screen.size();
    screen.resize(first + indexCount);
    for (uint32_t i = 0; i < indexCount; ++i) {
        uint32_t index = indices ? indices[i] : i;
        if (index >= vertexCount && indices) {
            // Takes back the space claimed above, so that a dropped draw leaves no vertices behind
            // without an entry that uses them.
            screen.resize(first);
            return;
        }
        transform(index, screen[first + i]);
    }

    Image& img = *s.renderTarget->GetImage();
    Target target{img.pixels.data(), img.width, img.height, img.width, img.opaqueAlpha ? 0xFF000000u : 0u};
    // The viewport cut to the target. The sums are made in 64 bits so that a large width cannot
    // wrap: x 600 and width 200 on a target 640 wide end at 640.
    ClipRect clip{int(vp.x), int(vp.y), int(std::min<uint64_t>(uint64_t(vp.x) + vp.width, uint64_t(img.width))),
                  int(std::min<uint64_t>(uint64_t(vp.y) + vp.height, uint64_t(img.height)))};
    if (m_core->targetsInUse.empty() || m_core->targetsInUse.back() != s.renderTarget->GetImage())
        m_core->targetsInUse.push_back(s.renderTarget->GetImage());
    ClipRect bounds = clip;
    FrameLog* log = DeviceCore::LogOf(img);
    // A draw that reads the target it draws into gives pixels that depend on
    // what the target held before it: the drawing is drawn whole.
    if (log && log->Comparable() && Samples(*state, img))
        log->ReadsTarget();
    // Asked again, since ReadsTarget above may have changed the answer. Without a comparable log
    // the digests are skipped and the bounds stay the whole clip rectangle.
    if (log && log->Comparable()) {
        FrameDigest inputs;
        inputs.Add(stage.digest);
        inputs.Add(uint64_t(s.streamStride));
        // Digests the source bytes the layout covers, not padding beyond them in a wider stride.
        // Together with the stage digest and the stride they determine the screen vertices.
        inputs.Add(VertexBytesDigest(vertexBase, s.streamStride, texAt + texSets * 8, indices, indexCount));
        const FrameDraw record = DrawRecord(type, *state, s.snapshotDigest, s.snapshotShape, inputs.Value(), target,
                                            clip, screen.data() + first, indexCount, texSets, m_core->pieces);
        log->Add(record, &m_core->pieces);
        bounds = record.bounds;
    }
    m_core->pending.push_back(PendingDraw{type, state, target, clip, bounds, uint32_t(first), indexCount, texSets, 0});
}

// Creates the images of the mip chain and wraps them in a texture that the caller owns. Sizes that
// are not powers of two are refused when the caps ask for powers of two without the conditional
// exception.
HResult Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                              uint32_t pool, Texture** texture) {
    Record("CreateTexture", {width, height, levels, usage, format, pool});
    const Caps& caps = m_state->caps;
    if (!texture || width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight ||
        !IsKnownFormat(format) || Fails("CreateTexture"))
        return kErrInvalidCall;
    if ((caps.textureCaps & kTextureCapsPow2) && !(caps.textureCaps & kTextureCapsNonPow2Conditional) &&
        (!IsPow2(width) || !IsPow2(height)))
        return kErrInvalidCall;
    if (usage & Usage::RenderTarget) {
        if (pool != Pool::Default || (format != Format::X8R8G8B8 && format != Format::A8R8G8B8))
            return kErrInvalidCall;
        // A render target gets a single level, whatever number was asked for.
        levels = 1;
    }
    // Counts the levels down to 1 x 1: 256 x 64 gives 9, since 256 >> 8 is still 1 and 256 >> 9 is
    // 0. Asking for 0 levels, or for more than that, gives the full chain.
    uint32_t full = 1;
    while ((width >> full) || (height >> full))
        ++full;
    if (levels == 0 || levels > full)
        levels = full;
    std::vector<std::shared_ptr<Image>> images;
    for (uint32_t l = 0; l < levels; ++l) {
        // The shorter side reaches 1 first and stays there: level 7 of a 256 x 64 texture is 2 x
        // 1, where 64 >> 7 alone would be 0.
        images.push_back(MakeImage(format, int(std::max(1u, width >> l)), int(std::max(1u, height >> l)), usage, pool));
        images.back()->sampled = true;
    }
    *texture = new Texture(m_core, std::move(images), pool);
    if (pool == Pool::Managed)
        ++m_core->managedTextures;
    return kOk;
}

HResult Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool, VertexBuffer** vb) {
    Record("CreateVertexBuffer", {length, usage, fvf, pool});
    if (!vb || length == 0 || Fails("CreateVertexBuffer"))
        return kErrInvalidCall;
    *vb = new VertexBuffer(length, fvf, usage);
    ++m_core->vertexBuffers;
    return kOk;
}

HResult Device::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool, IndexBuffer** ib) {
    Record("CreateIndexBuffer", {length, usage, format, pool});
    if (!ib || length == 0 || (format != Format::Index16 && format != Format::Index32) || Fails("CreateIndexBuffer"))
        return kErrInvalidCall;
    *ib = new IndexBuffer(length, format);
    ++m_core->indexBuffers;
    return kOk;
}

HResult Device::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                            Surface** surface) {
    Record("CreateOffscreenPlainSurface", {width, height, format, pool});
    if (!surface || width == 0 || height == 0 || !IsKnownFormat(format) || Fails("CreateOffscreenPlainSurface"))
        return kErrInvalidCall;
    *surface = new Surface(m_core, MakeImage(format, int(width), int(height), 0, pool));
    return kOk;
}

HResult Device::GetRenderTargetData(Surface* renderTarget, Surface* destination) {
    Record("GetRenderTargetData",
           {uint64_t(reinterpret_cast<uintptr_t>(renderTarget)), uint64_t(reinterpret_cast<uintptr_t>(destination))});
    if (!renderTarget || !destination || Fails("GetRenderTargetData"))
        return kErrInvalidCall;
    const Image& src = *renderTarget->GetImage();
    Image& dst = *destination->GetImage();
    if (src.width != dst.width || src.height != dst.height || dst.IsRaw() || src.IsRaw() ||
        dst.pool != Pool::SystemMem || dst.locked)
        return kErrInvalidCall;
    // A screenshot of a back buffer: drawn whole, whatever was drawn before.
    {
        // The log is invalidated before the flush, since it is the flush that does the drawing.
        // The lock covers this block alone and is let go before Flush is called.
        std::lock_guard<std::mutex> lock(m_core->mutex);
        if (src.frameLog)
            src.frameLog->Invalidate();
    }
    // Until the queue has run, the source's pixels lack the draws still pending.
    m_core->Flush();
    dst.pixels = src.pixels;
    // The pixels were replaced outright, so the image gets a fresh version number, by which its
    // new contents can be told from the old.
    dst.version = NextImageVersion();
    dst.changedFrom = 0;
    return kOk;
}

HResult Device::CreateQuery(uint32_t type, Query** query) {
    Record("CreateQuery", {type});
    if (!query || Fails("CreateQuery"))
        return kErrInvalidCall;
    if (type != kQueryResourceManager)
        return kErrNotAvailable;
    *query = new Query(m_core);
    return kOk;
}

// Direct3D -------------------------------------------------------------------

uint32_t Direct3D::GetAdapterCount() const { return uint32_t(Machine().adapters.size()); }

HResult Direct3D::GetAdapterIdentifier(uint32_t adapter, uint32_t, AdapterIdentifier* id) const {
    if (adapter >= GetAdapterCount() || !id)
        return kErrInvalidCall;
    *id = Machine().adapters[adapter].identifier;
    return kOk;
}

uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter, uint32_t format) const {
    // An unknown adapter or a format other than X8R8G8B8 has no modes. EnumAdapterModes relies on
    // the 0: with it every mode number is out of range, so the adapter needs no check of its own
    // there.
    if (adapter >= GetAdapterCount() || format != Format::X8R8G8B8)
        return 0;
    return uint32_t(Machine().adapters[adapter].modes.size());
}

HResult Direct3D::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t mode, DisplayMode* out) const {
    if (mode >= GetAdapterModeCount(adapter, format) || !out)
        return kErrInvalidCall;
    *out = Machine().adapters[adapter].modes[mode];
    return kOk;
}

HResult Direct3D::GetDeviceCaps(uint32_t adapter, uint32_t, Caps* caps) const {
    if (adapter >= GetAdapterCount() || !caps)
        return kErrInvalidCall;
    *caps = Machine().adapters[adapter].caps;
    return kOk;
}

void* Direct3D::GetAdapterMonitor(uint32_t adapter) const {
    return adapter < GetAdapterCount() ? Machine().adapters[adapter].monitor : nullptr;
}

// Creates a device with a copy of the adapter's caps. On failure pp and the device pointer are
// left untouched; on success pp receives the parameters as the swap chain settled them.
HResult Direct3D::CreateDevice(uint32_t adapter, uint32_t type, void* focusWindow, uint32_t, PresentParameters* pp,
                               Device** device) {
    MachineConfig& m = Machine();
    if (!pp || !device || adapter >= m.adapters.size() || (type != DevType::Hal && type != DevType::Ref))
        return kErrInvalidCall;
    // Comes after the argument checks, so a requested failure is used up only by a call that would
    // otherwise have created a device.
    if (m.failDeviceCreations > 0) {
        --m.failDeviceCreations;
        return kErrNotAvailable;
    }
    // Worked on as a copy, so that the focus window can stand in for a missing device window
    // without changing the caller's structure before the device exists.
    PresentParameters params = *pp;
    if (!params.deviceWindow)
        params.deviceWindow = focusWindow;
    *device = new Device(params, m.adapters[adapter].caps, adapter);
    *pp = (*device)->PresentParams();
    return kOk;
}

// Answers null when the configured machine lacks the library, is set to fail, or the caller names
// another SDK version. Otherwise the caller owns the new object.
Direct3D* CreateDirect3D(uint32_t sdkVersion) {
    const MachineConfig& m = Machine();
    if (!m.libraryPresent || m.createFails || sdkVersion != kSdkVersion)
        return nullptr;
    return new Direct3D();
}

} // namespace Orvex::D3D9
