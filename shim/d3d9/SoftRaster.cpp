// The general loop of the software rasterizer: triangle set-up, the
// per-pixel stage pipeline, blending, sampling, lines and points, the queue
// and its banded replay.
#include "shim/d3d9/SoftRaster.h"

#include "shim/d3d9/D3D9Device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <thread>

namespace Orvex::D3D9 {

namespace SoftRasterCpp {
namespace {

constexpr int64_t kOne = int64_t(1) << kPlaneBits;
constexpr int64_t kHalf = kOne >> 1;
constexpr double kPlaneScale = double(kOne);
constexpr double kPlaneLimit = 1e11; // keeps a + px dx + py dy inside 64 bits
constexpr int kSubPixel = 256;
// Positions are snapped to 1/256 pixel. Within kNarrowLimit a triangle's edge
// arithmetic fits 64 bits; within kGuardBand it fits 128 bits and is exact;
// geometry reaching beyond the guard band is clipped to it first.
constexpr double kNarrowLimit = 1 << 19;
constexpr double kGuardBand = 4294967296.0; // 2^32

template <typename T>
T FloorDiv(T a, int64_t b) // b > 0
{
    T q = a / b;
    if ((a % b) != 0 && a < 0)
        --q;
    return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv<int64_t>(-a, b); }

int64_t Snap(double v) { return std::llround(v * kSubPixel); }

// The bound one edge puts on a row's span: E(px) = e0 + px ex >= 0 holds for
// px >= ceil(-e0 / ex) when ex > 0 and px <= floor(e0 / -ex) when ex < 0.
// Both are floor(m / a) for a suitable m and a > 0; moving down one row adds
// a fixed amount to m, so the quotient and remainder are stepped exactly.
template <typename T>
struct EdgeStep {
    enum Kind : uint8_t { Left, Right, Flat } kind = Flat;
    T q = 0;
    int64_t r = 0, a = 1, dq = 0, dr = 0;
    void Start(T e0, int64_t ex, int64_t ey)
    {
        T m;
        int64_t d;
        if (ex > 0) {
            kind = Left;
            a = ex;
            m = -e0 + a - 1;
            d = -ey;
        } else if (ex < 0) {
            kind = Right;
            a = -ex;
            m = e0;
            d = ey;
        } else {
            kind = Flat;
            q = e0; // the sign alone matters
            dq = ey;
            return;
        }
        q = FloorDiv<T>(m, a);
        r = int64_t(m - q * a);
        dq = FloorDiv<int64_t>(d, a);
        dr = d - dq * a;
    }
    // Without a branch on the remainder: a triangle's rows carry or not at
    // random. A flat edge keeps r = dr = 0 < a and never carries.
    void Next()
    {
        r += dr;
        const int64_t carry = r >= a;
        r -= carry * a;
        q += dq + carry;
    }
};

// floor(value x 2^24 + 0.5), without a library call.
int64_t Quantize(double value)
{
    const double y = std::clamp(value, -kPlaneLimit, kPlaneLimit) * kPlaneScale + 0.5;
    const int64_t t = int64_t(y);
    return t - (double(t) > y ? 1 : 0);
}

int64_t AddressCoord(int64_t i, int64_t n, uint32_t mode)
{
    switch (mode) {
    case TAddress::Clamp:
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    case TAddress::Border:
        return (i < 0 || i >= n) ? -1 : i;
    case TAddress::Mirror: {
        int64_t p = 2 * n;
        int64_t m = i % p;
        if (m < 0)
            m += p;
        return m < n ? m : p - 1 - m;
    }
    default: {
        if ((n & (n - 1)) == 0)
            return i & (n - 1);
        int64_t m = i % n;
        return m < 0 ? m + n : m;
    }
    }
}

uint32_t Fetch(const Image& img, int64_t x, int64_t y)
{
    if (x < 0 || y < 0)
        return 0; // border colour
    return img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
}

uint32_t Channel(uint32_t c, int i) { return (c >> (8 * i)) & 0xFF; }

uint32_t StageOp(uint32_t op, uint32_t a, uint32_t b)
{
    switch (op) {
    case TOP::SelectArg1:
        return a;
    case TOP::SelectArg2:
        return b;
    case TOP::Modulate:
        return Mul255(a, b);
    case TOP::Modulate2X:
        return std::min<uint32_t>(255, Mul255(a, b) << 1);
    case TOP::Modulate4X:
        return std::min<uint32_t>(255, Mul255(a, b) << 2);
    case TOP::Add:
        return std::min<uint32_t>(255, a + b);
    case TOP::AddSigned:
        return uint32_t(std::clamp(int(a + b) - 128, 0, 255));
    case TOP::AddSigned2X:
        return uint32_t(std::clamp((int(a + b) - 128) * 2, 0, 255));
    case TOP::Subtract:
        return a > b ? a - b : 0;
    case TOP::AddSmooth:
        return std::min<uint32_t>(255, a + b - Mul255(a, b));
    default:
        return a;
    }
}

// An argument's four channels (b, g, r, a).
void Argument(uint32_t arg, int stage, const DrawState& state, const uint32_t* diffuse, const uint32_t* current,
              uint32_t texel, uint32_t* out)
{
    uint32_t word = 0;
    const uint32_t* direct = nullptr;
    switch (arg & TA::SelectMask) {
    case TA::Diffuse:
        direct = diffuse;
        break;
    case TA::Current:
        direct = stage == 0 ? diffuse : current;
        break;
    case TA::Texture:
        word = texel;
        break;
    case TA::TFactor:
        word = state.textureFactor;
        break;
    case TA::Constant:
        word = state.stages[stage].constant;
        break;
    default:
        word = 0; // specular and temporaries are not kept
        break;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = direct ? direct[i] : Channel(word, i);
    if (arg & TA::AlphaReplicate)
        out[0] = out[1] = out[2] = out[3];
    if (arg & TA::Complement)
        for (int i = 0; i < 4; ++i)
            out[i] = 255 - out[i];
}

uint32_t BlendFactorValue(uint32_t factor, int c, const uint32_t* s, const uint32_t* d, uint32_t blendFactor)
{
    switch (factor) {
    case Blend::Zero:
        return 0;
    case Blend::One:
        return 255;
    case Blend::SrcColor:
        return s[c];
    case Blend::InvSrcColor:
        return 255 - s[c];
    case Blend::SrcAlpha:
        return s[3];
    case Blend::InvSrcAlpha:
        return 255 - s[3];
    case Blend::DestAlpha:
        return d[3];
    case Blend::InvDestAlpha:
        return 255 - d[3];
    case Blend::DestColor:
        return d[c];
    case Blend::InvDestColor:
        return 255 - d[c];
    case Blend::SrcAlphaSat:
        return c == 3 ? 255 : std::min(s[3], 255 - d[3]);
    case Blend::BlendFactor:
        return Channel(blendFactor, c);
    case Blend::InvBlendFactor:
        return 255 - Channel(blendFactor, c);
    default:
        return 255;
    }
}

bool AlphaPasses(uint32_t func, uint32_t a, uint32_t ref)
{
    switch (func) {
    case Cmp::Never:
        return false;
    case Cmp::Less:
        return a < ref;
    case Cmp::Equal:
        return a == ref;
    case Cmp::LessEqual:
        return a <= ref;
    case Cmp::Greater:
        return a > ref;
    case Cmp::NotEqual:
        return a != ref;
    case Cmp::GreaterEqual:
        return a >= ref;
    default:
        return true;
    }
}

uint32_t ColorAt(const Plane& p, int px, int py)
{
    int64_t v = (p.At(px, py) + kHalf) >> kPlaneBits;
    return uint32_t(std::clamp<int64_t>(v, 0, 255));
}

void SpanGeneric(const Triangle& t, uint32_t* row, int x0, int x1, int py)
{
    PixelInputs in;
    const DrawState& st = *t.state;
    for (int px = x0; px < x1; ++px) {
        for (int c = 0; c < 4; ++c)
            in.color[c] = int32_t(ColorAt(t.color[c], px, py));
        for (int s = 0; s < st.stageCount; ++s) {
            in.u[s] = t.sampling[s].u.At(px, py);
            in.v[s] = t.sampling[s].v.At(px, py);
        }
        ShadePixel(st, t.sampling, in, row[px], t.target.alphaOr);
    }
}

// The plane through three values at three positions.
struct PlaneSolver {
    double x0, y0, e1x, e1y, e2x, e2y, inv;
    bool Init(const double* x, const double* y)
    {
        x0 = x[0];
        y0 = y[0];
        e1x = x[1] - x[0];
        e1y = y[1] - y[0];
        e2x = x[2] - x[0];
        e2y = y[2] - y[0];
        double det = e1x * e2y - e2x * e1y;
        if (det == 0)
            return false;
        inv = 1.0 / det;
        return true;
    }
    void Gradient(double a0, double a1, double a2, double& b, double& c) const
    {
        b = ((a1 - a0) * e2y - (a2 - a0) * e1y) * inv;
        c = ((a2 - a0) * e1x - (a1 - a0) * e2x) * inv;
    }
    Plane Make(double a0, double a1, double a2) const
    {
        double b, c;
        Gradient(a0, a1, a2, b, c);
        Plane p;
        p.dx = Quantize(b);
        p.dy = Quantize(c);
        p.a = Quantize(a0 - b * x0 - c * y0);
        return p;
    }
};

// Worker pool -------------------------------------------------------------

// Workers sleep until a job is posted. Items are claimed from a counter that
// carries the job's number, so a worker waking late can never take an item of
// a later job; the caller waits for the items to be done, not for every
// worker to wake (on a busy machine some may not get to run at all), and
// sleeps meanwhile, as the workers do between jobs.
class WorkerPool {
public:
    ~WorkerPool() { Stop(); }

    void Configure(int workers)
    {
        std::lock_guard<std::mutex> runLock(m_runMutex);
        Stop();
        m_requested = workers;
        m_started = false;
    }

    void Run(int count, void (*job)(void*, int), void* context, int helpers)
    {
        std::lock_guard<std::mutex> runLock(m_runMutex);
        if (!m_started)
            Start();
        if (m_threads.empty() || count <= 1) {
            for (int i = 0; i < count; ++i)
                job(context, i);
            return;
        }
        uint32_t generation;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            generation = ++m_generation;
            m_job = job;
            m_context = context;
            m_count = count;
            m_done.store(0);
            m_next.store(uint64_t(generation) << 32);
        }
        // Only as many workers as the job is worth are woken (a worker
        // that comes back late for its next job takes part all the same).
        if (helpers >= int(m_threads.size()))
            m_wake.notify_all();
        else
            for (int i = 0; i < helpers; ++i)
                m_wake.notify_one();
        Work(generation, job, context, count);
        // The last items may still be drawing on workers: sleep until the
        // one that finishes the job wakes us.
        for (int done = m_done.load(std::memory_order_acquire); done < count;
             done = m_done.load(std::memory_order_acquire))
            m_done.wait(done, std::memory_order_acquire);
    }

private:
    void Start()
    {
        int workers = m_requested;
        if (workers == 0)
            workers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 7);
        m_stop = false;
        for (int i = 0; i < std::max(workers, 0); ++i)
            m_threads.emplace_back([this] { Loop(); });
        m_started = true;
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
        m_threads.clear();
    }
    void Work(uint32_t generation, void (*job)(void*, int), void* context, int count)
    {
        for (;;) {
            uint64_t v = m_next.load();
            do {
                if (uint32_t(v >> 32) != generation || int(uint32_t(v)) >= count)
                    return;
            } while (!m_next.compare_exchange_weak(v, v + 1));
            job(context, int(uint32_t(v)));
            if (m_done.fetch_add(1, std::memory_order_release) + 1 == count)
                m_done.notify_all();
        }
    }
    void Loop()
    {
        uint32_t seen = 0;
        for (;;) {
            void (*job)(void*, int);
            void* context;
            int count;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
                job = m_job;
                context = m_context;
                count = m_count;
            }
            Work(seen, job, context, count);
        }
    }

    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
    void (*m_job)(void*, int) = nullptr;
    void* m_context = nullptr;
    int m_count = 0;
    std::atomic<uint64_t> m_next{0};
    std::atomic<int> m_done{0};
    uint32_t m_generation = 0;
    bool m_stop = false;
    bool m_started = false;
    int m_requested = 0;
};

WorkerPool& TheWorkerPool()
{
    static WorkerPool pool;
    return pool;
}

std::atomic<bool> g_referenceOnly{false};

} // namespace
} // namespace SoftRasterCpp

using namespace SoftRasterCpp;

void AddOutside(const ClipRect& r, const ClipRect& e, std::vector<ClipRect>& out)
{
    const ClipRect parts[4] = {{r.x0, r.y0, r.x1, std::min(r.y1, e.y0)},
                               {r.x0, std::max(r.y0, e.y1), r.x1, r.y1},
                               {r.x0, std::max(r.y0, e.y0), std::min(r.x1, e.x0), std::min(r.y1, e.y1)},
                               {std::max(r.x0, e.x1), std::max(r.y0, e.y0), r.x1, std::min(r.y1, e.y1)}};
    for (const ClipRect& part : parts)
        if (part.x0 < part.x1 && part.y0 < part.y1)
            out.push_back(part);
}

void TakeCover(std::vector<ClipRect>& parts, const ClipRect& cover)
{
    for (size_t k = parts.size(); k-- > 0;) {
        const ClipRect part = parts[k];
        if (std::max(part.x0, cover.x0) >= std::min(part.x1, cover.x1) ||
            std::max(part.y0, cover.y0) >= std::min(part.y1, cover.y1))
            continue;
        parts[k] = parts.back();
        parts.pop_back();
        AddOutside(part, cover, parts);
    }
}

void SetRasterThreads(int workers) { TheWorkerPool().Configure(workers); }
void SetRasterReferenceOnly(bool on) { g_referenceOnly = on; }
void RunParallel(int count, void (*job)(void*, int), void* context, int helpers)
{
    TheWorkerPool().Run(count, job, context, helpers);
}

bool Image::IsRaw() const { return format == Format::A8 || format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5; }

void Image::Decode()
{
    if (format == Format::A8) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = uint32_t(raw[size_t(y) * rawPitch + x]) << 24;
    } else if (IsRaw()) {
        DecodeDxt(format, raw.data(), rawPitch, width, height, pixels.data());
    }
}

bool Image::AllOpaque() const
{
    if (locked)
        return false;
    if (opaqueAlpha)
        return true;
    // A render target's pixels change with every drawing into it.
    if (usage & Usage::RenderTarget)
        return false;
    if (m_opaqueVersion != version) {
        m_opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >= 0xFF000000u; });
        m_opaqueVersion = version;
    }
    return m_opaque;
}

uint32_t SampleTexel(const Image& img, uint32_t au, uint32_t av, uint32_t filter, int64_t u, int64_t v)
{
    const int64_t w = img.width, h = img.height;
    if (filter != TexFilter::Linear) {
        int64_t x = AddressCoord(u >> kPlaneBits, w, au);
        int64_t y = AddressCoord(v >> kPlaneBits, h, av);
        return Fetch(img, x, y);
    }
    int64_t ul = u - kHalf, vl = v - kHalf;
    uint32_t fu = uint32_t(ul >> 16) & 0xFF, fv = uint32_t(vl >> 16) & 0xFF;
    uint32_t quad[4];
    TexelQuad(img, au, av, ul >> kPlaneBits, vl >> kPlaneBits, quad);
    return BilinearMix(quad[0], quad[1], quad[2], quad[3], fu, fv);
}

void TexelQuad(const Image& img, uint32_t au, uint32_t av, int64_t tx, int64_t ty, uint32_t* quad)
{
    const int64_t w = img.width, h = img.height;
    int64_t x0 = AddressCoord(tx, w, au), x1 = AddressCoord(tx + 1, w, au);
    int64_t y0 = AddressCoord(ty, h, av), y1 = AddressCoord(ty + 1, h, av);
    quad[0] = Fetch(img, x0, y0);
    quad[1] = Fetch(img, x1, y0);
    quad[2] = Fetch(img, x0, y1);
    quad[3] = Fetch(img, x1, y1);
}

bool ShadePixel(const DrawState& state, const StageSampling* sampling, const PixelInputs& in, uint32_t& dst,
                uint32_t alphaOr)
{
    uint32_t diffuse[4];
    for (int i = 0; i < 4; ++i)
        diffuse[i] = uint32_t(std::clamp(in.color[i], 0, 255));
    if (state.lighting)
        for (int i = 0; i < 3; ++i)
            diffuse[i] = Channel(state.litColor, i);

    uint32_t current[4] = {diffuse[0], diffuse[1], diffuse[2], diffuse[3]};
    for (int s = 0; s < state.stageCount; ++s) {
        const StageState& st = state.stages[s];
        uint32_t texel = 0xFFFFFFFF;
        if (st.texture && sampling[s].level)
            texel = SampleTexel(*sampling[s].level, st.addressU, st.addressV, sampling[s].filter, in.u[s], in.v[s]);
        uint32_t a1[4], a2[4], next[4];
        Argument(st.colorArg1, s, state, diffuse, current, texel, a1);
        Argument(st.colorArg2, s, state, diffuse, current, texel, a2);
        for (int c = 0; c < 3; ++c)
            next[c] = StageOp(st.colorOp, a1[c], a2[c]);
        if (st.alphaOp == TOP::Disable) {
            next[3] = s == 0 ? diffuse[3] : current[3];
        } else {
            Argument(st.alphaArg1 & ~TA::AlphaReplicate, s, state, diffuse, current, texel, a1);
            Argument(st.alphaArg2 & ~TA::AlphaReplicate, s, state, diffuse, current, texel, a2);
            next[3] = StageOp(st.alphaOp, a1[3], a2[3]);
        }
        for (int c = 0; c < 4; ++c)
            current[c] = next[c];
    }

    if (state.alphaTest && !AlphaPasses(state.alphaFunc, current[3], state.alphaRef & 0xFF))
        return false;

    uint32_t out[4];
    if (!state.alphaBlend) {
        for (int c = 0; c < 4; ++c)
            out[c] = current[c];
    } else {
        uint32_t d[4];
        for (int c = 0; c < 4; ++c)
            d[c] = Channel(dst | alphaOr, c);
        uint32_t srcFactor = state.srcBlend, dstFactor = state.dstBlend;
        bool both = false, bothInv = false;
        if (srcFactor == Blend::BothSrcAlpha)
            both = true;
        else if (srcFactor == Blend::BothInvSrcAlpha)
            bothInv = true;
        for (int c = 0; c < 4; ++c) {
            uint32_t fs, fd;
            if (both) {
                fs = current[3];
                fd = 255 - current[3];
            } else if (bothInv) {
                fs = 255 - current[3];
                fd = current[3];
            } else {
                fs = BlendFactorValue(srcFactor, c, current, d, state.blendFactor);
                fd = BlendFactorValue(dstFactor, c, current, d, state.blendFactor);
            }
            uint32_t sTerm = Mul255(current[c], fs), dTerm = Mul255(d[c], fd);
            switch (state.blendOp) {
            case BlendOp::Subtract:
                out[c] = sTerm > dTerm ? sTerm - dTerm : 0;
                break;
            case BlendOp::RevSubtract:
                out[c] = dTerm > sTerm ? dTerm - sTerm : 0;
                break;
            case BlendOp::Min:
                out[c] = std::min(current[c], d[c]);
                break;
            case BlendOp::Max:
                out[c] = std::max(current[c], d[c]);
                break;
            default:
                out[c] = std::min<uint32_t>(255, sTerm + dTerm);
                break;
            }
        }
    }
    dst = (out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) | alphaOr;
    return true;
}

namespace SoftRasterCpp {
namespace {

// The alpha the stages give every pixel of a draw whose vertices all carry
// alpha diffuseAlpha, as ShadePixel works it out (the alpha channel reads
// no colour channel); -1 when it may vary: a stage's alpha reads a texture
// with a texel of another alpha, or one whose border it may sample.
int StagesAlpha(const DrawState& state, uint32_t diffuseAlpha)
{
    const uint32_t diffuse[4] = {0, 0, 0, diffuseAlpha};
    uint32_t current[4] = {0, 0, 0, diffuseAlpha};
    auto readsTexture = [](uint32_t arg) { return (arg & TA::SelectMask) == TA::Texture; };
    for (int s = 0; s < state.stageCount; ++s) {
        const StageState& st = state.stages[s];
        if (st.alphaOp == TOP::Disable) {
            current[3] = s == 0 ? diffuse[3] : current[3];
            continue;
        }
        const uint32_t arg1 = st.alphaArg1 & ~TA::AlphaReplicate, arg2 = st.alphaArg2 & ~TA::AlphaReplicate;
        const bool reads = (st.alphaOp != TOP::SelectArg2 && readsTexture(arg1)) ||
                           (st.alphaOp != TOP::SelectArg1 && readsTexture(arg2));
        if (reads && st.texture && !st.texture->empty()) {
            if (st.addressU == TAddress::Border || st.addressV == TAddress::Border)
                return -1;
            for (const std::shared_ptr<Image>& level : *st.texture)
                if (!level->AllOpaque())
                    return -1;
        }
        // Every texel read has alpha 255 (a stage without a texture reads white).
        uint32_t a1[4], a2[4];
        Argument(arg1, s, state, diffuse, current, 0xFFFFFFFFu, a1);
        Argument(arg2, s, state, diffuse, current, 0xFFFFFFFFu, a2);
        current[3] = StageOp(st.alphaOp, a1[3], a2[3]);
    }
    return int(current[3]);
}

// Whether a pixel drawn with state is the source colour alone when the
// source alpha is alpha (-1: not known).
bool WritesSourceAlone(const DrawState& state, int alpha)
{
    if (state.alphaTest || state.fill != Fill::Solid)
        return false;
    if (!state.alphaBlend)
        return true;
    if (state.blendOp != BlendOp::Add)
        return false;
    const bool full = alpha == 255;
    if (state.srcBlend == Blend::BothSrcAlpha)
        return full;
    const bool sourceOne = state.srcBlend == Blend::One || (state.srcBlend == Blend::SrcAlpha && full);
    const bool targetZero = state.dstBlend == Blend::Zero || (state.dstBlend == Blend::InvSrcAlpha && full);
    return sourceOne && targetZero;
}

// Whether a blended state's weights depend on the source alpha.
bool WeighsByAlpha(const DrawState& state)
{
    return state.alphaBlend && !(state.srcBlend == Blend::One && state.dstBlend == Blend::Zero);
}

int64_t RectArea(const ClipRect& r) { return int64_t(r.x1 - r.x0) * int64_t(r.y1 - r.y0); }

} // namespace
} // namespace SoftRasterCpp

ClipRect OverwrittenRect(const DrawState& state, const ScreenVertex* v, uint32_t count, const ClipRect& clip)
{
    constexpr uint32_t kQuad = 6;
    if (count < kQuad || !WritesSourceAlone(state, 255))
        return ClipRect{};
    const bool byAlpha = WeighsByAlpha(state);
    const double alpha = v[0].color[3];
    if (byAlpha && !(alpha == 255 && WritesSourceAlone(state, StagesAlpha(state, 255))))
        return ClipRect{};
    // The quads' pixels: a rectangle with corners X0, Y0, X1, Y1 (snapped)
    // covers the pixel centres from its left and top edges up to, not
    // including, its right and bottom ones, whichever diagonal halves it.
    constexpr size_t kMostJoined = 16;
    // The first kMostJoined quads kept for the tiling test, without an
    // allocation for every draw recorded; the largest over all of them.
    std::array<ClipRect, kMostJoined> quads;
    size_t found = 0;
    ClipRect largest;
    for (uint32_t q = 0; q + kQuad <= count; q += kQuad) {
        const ScreenVertex* t = v + q;
        int64_t X[kQuad], Y[kQuad];
        bool usable = true;
        for (uint32_t i = 0; i < kQuad && usable; ++i) {
            usable = std::fabs(t[i].x) < kNarrowLimit && std::fabs(t[i].y) < kNarrowLimit &&
                     (!byAlpha || t[i].color[3] == alpha);
            if (usable) {
                X[i] = Snap(t[i].x);
                Y[i] = Snap(t[i].y);
            }
        }
        if (!usable)
            continue;
        const int64_t x0 = *std::min_element(X, X + kQuad), x1 = *std::max_element(X, X + kQuad);
        const int64_t y0 = *std::min_element(Y, Y + kQuad), y1 = *std::max_element(Y, Y + kQuad);
        if (x0 == x1 || y0 == y1)
            continue;
        // Each triangle three corners of the rectangle, lacking opposite ones.
        int missing[2] = {-1, -1};
        for (int h = 0; h < 2 && usable; ++h) {
            int corners = 0;
            for (int i = 3 * h; i < 3 * h + 3; ++i) {
                if ((X[i] != x0 && X[i] != x1) || (Y[i] != y0 && Y[i] != y1))
                    usable = false;
                corners |= 1 << ((X[i] == x1 ? 1 : 0) + (Y[i] == y1 ? 2 : 0));
            }
            missing[h] = corners == 7 ? 3 : corners == 11 ? 2 : corners == 13 ? 1 : corners == 14 ? 0 : -1;
            const int a = 3 * h;
            const Wide area = Wide(X[a + 1] - X[a]) * (Y[a + 2] - Y[a]) - Wide(X[a + 2] - X[a]) * (Y[a + 1] - Y[a]);
            if ((state.cull == Cull::CCW && area < 0) || (state.cull == Cull::CW && area > 0))
                usable = false;
        }
        if (!usable || missing[0] < 0 || missing[1] < 0 || missing[0] + missing[1] != 3)
            continue;
        const ClipRect r{int(std::max<int64_t>(clip.x0, CeilDiv(x0, kSubPixel))),
                         int(std::max<int64_t>(clip.y0, CeilDiv(y0, kSubPixel))),
                         int(std::min<int64_t>(clip.x1, CeilDiv(x1, kSubPixel))),
                         int(std::min<int64_t>(clip.y1, CeilDiv(y1, kSubPixel)))};
        if (r.x0 >= r.x1 || r.y0 >= r.y1)
            continue;
        if (found == 0 || RectArea(r) > RectArea(largest))
            largest = r;
        if (found < kMostJoined)
            quads[found] = r;
        ++found;
    }
    if (found == 0)
        return ClipRect{};
    // Quads that tile their bounding box (no two share a pixel, their areas
    // add up to its area) cover it all.
    if (found > 1 && found <= kMostJoined) {
        ClipRect box = quads[0];
        int64_t area = 0;
        bool apart = true;
        for (size_t i = 0; i < found; ++i) {
            const ClipRect& a = quads[i];
            box = ClipRect{std::min(box.x0, a.x0), std::min(box.y0, a.y0), std::max(box.x1, a.x1),
                           std::max(box.y1, a.y1)};
            area += RectArea(a);
            for (size_t j = i + 1; j < found && apart; ++j) {
                const ClipRect& b = quads[j];
                apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
            }
        }
        if (apart && area == RectArea(box))
            return box;
    }
    return largest;
}

void ClassifyState(DrawState& state)
{
    state.stageCount = 0;
    while (state.stageCount < 8 && state.stages[state.stageCount].colorOp != TOP::Disable)
        ++state.stageCount;

    // 0 diffuse, 1 texture, 2 modulate, -1 other
    auto classify = [](uint32_t op, uint32_t a1, uint32_t a2) {
        auto isTex = [](uint32_t a) { return a == TA::Texture; };
        auto isDiff = [](uint32_t a) { return a == TA::Diffuse || a == TA::Current; };
        switch (op) {
        case TOP::SelectArg1:
            return isTex(a1) ? 1 : (isDiff(a1) ? 0 : -1);
        case TOP::SelectArg2:
            return isTex(a2) ? 1 : (isDiff(a2) ? 0 : -1);
        case TOP::Modulate:
            if ((isTex(a1) && isDiff(a2)) || (isDiff(a1) && isTex(a2)))
                return 2;
            if (isDiff(a1) && isDiff(a2))
                return -1;
            return -1;
        default:
            return -1;
        }
    };
    state.texMode = TexMode::General;
    if (state.stageCount == 0) {
        state.texMode = TexMode::DiffuseOnly;
    } else if (state.stageCount == 1) {
        const StageState& s = state.stages[0];
        int color = classify(s.colorOp, s.colorArg1, s.colorArg2);
        int alpha = s.alphaOp == TOP::Disable ? 0 : classify(s.alphaOp, s.alphaArg1, s.alphaArg2);
        if (color == alpha && color >= 0)
            state.texMode = color == 0 ? TexMode::DiffuseOnly : (color == 1 ? TexMode::TexOnly : TexMode::Modulate);
    }

    state.blendMode = BlendMode::General;
    if (!state.alphaBlend) {
        state.blendMode = BlendMode::Opaque;
    } else if (state.blendOp == BlendOp::Add) {
        uint32_t s = state.srcBlend, d = state.dstBlend;
        if (s == Blend::SrcAlpha && d == Blend::InvSrcAlpha)
            state.blendMode = BlendMode::Alpha;
        else if (s == Blend::SrcAlpha && d == Blend::One)
            state.blendMode = BlendMode::Additive;
        else if (s == Blend::One && d == Blend::InvSrcAlpha)
            state.blendMode = BlendMode::Premultiplied;
        else if (s == Blend::One && d == Blend::One)
            state.blendMode = BlendMode::AddOne;
        else if (s == Blend::One && d == Blend::Zero)
            state.blendMode = BlendMode::Opaque;
    }
}

// Queue ---------------------------------------------------------------------

RasterQueue::RasterQueue() = default;
RasterQueue::~RasterQueue() = default;

const DrawState* RasterQueue::Keep(std::unique_ptr<DrawState> state)
{
    ClassifyState(*state);
    m_states.push_back(std::move(state));
    return m_states.back().get();
}

void RasterQueue::SetUpSampling(const DrawState& state, const ScreenVertex* const* v, int count,
                                uint32_t texCoordSets, const double* pos, StageSampling* out) const
{
    // pos: x0, y0, x1, y1, x2, y2 of a triangle (count 3), else unused
    PlaneSolver solver{};
    bool solved = count == 3 && solver.Init(std::array<double, 3>{pos[0], pos[2], pos[4]}.data(),
                                            std::array<double, 3>{pos[1], pos[3], pos[5]}.data());
    for (int s = 0; s < state.stageCount; ++s) {
        const StageState& st = state.stages[s];
        StageSampling& smp = out[s];
        smp = StageSampling{};
        if (!st.texture || st.texture->empty())
            continue;
        uint32_t set = st.texCoordIndex & 0xFFFF;
        double us[3] = {0, 0, 0}, vs[3] = {0, 0, 0};
        if (set < texCoordSets)
            for (int i = 0; i < count; ++i) {
                us[i] = v[i]->u[set];
                vs[i] = v[i]->v[set];
            }
        const auto& levels = *st.texture;
        const Image& base = *levels[0];
        size_t level = 0;
        uint32_t filter = st.magFilter;
        if (solved) {
            double bu, cu, bv, cv;
            solver.Gradient(us[0] * base.width, us[1] * base.width, us[2] * base.width, bu, cu);
            solver.Gradient(vs[0] * base.height, vs[1] * base.height, vs[2] * base.height, bv, cv);
            const double rho2 = std::max(bu * bu + bv * bv, cu * cu + cv * cv);
            if (rho2 > 1.0) {
                filter = st.minFilter;
                if (st.mipFilter != TexFilter::None && levels.size() > 1)
                    level = std::min(levels.size() - 1, size_t(std::floor(0.5 * std::log2(rho2) + 0.5)));
            }
        }
        smp.level = levels[level].get();
        smp.filter = filter >= TexFilter::Linear ? TexFilter::Linear : TexFilter::Point;
        double w = smp.level->width, h = smp.level->height;
        if (solved) {
            smp.u = solver.Make(us[0] * w, us[1] * w, us[2] * w);
            smp.v = solver.Make(vs[0] * h, vs[1] * h, vs[2] * h);
        }
    }
}

namespace SoftRasterCpp {
namespace {

struct Point2 {
    double x, y;
};

// Where the segment from an inside point to an outside one crosses the
// guard band's side coordinate(axis) = side x kGuardBand; interpolated from
// the inside end, where the precision is.
Point2 CrossBand(const Point2& from, const Point2& to, int axis, double side)
{
    const double f = axis == 0 ? from.x : from.y, g = axis == 0 ? to.x : to.y;
    const double t = (side * kGuardBand - f) / (g - f);
    Point2 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    (axis == 0 ? p.x : p.y) = side * kGuardBand;
    return p;
}

bool InBand(const Point2& p, int axis, double side) { return (axis == 0 ? p.x : p.y) * side <= kGuardBand; }

// Clips a convex polygon to one side of the guard band.
int ClipToBand(const Point2* in, int n, Point2* out, int axis, double side)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Point2& a = in[i];
        const Point2& b = in[(i + 1) % n];
        const bool ia = InBand(a, axis, side), ib = InBand(b, axis, side);
        if (ia)
            out[count++] = a;
        if (ia != ib)
            out[count++] = ia ? CrossBand(a, b, axis, side) : CrossBand(b, a, axis, side);
    }
    return count;
}

} // namespace
} // namespace SoftRasterCpp

void RasterQueue::AddTriangle(const DrawState* state, const Target& target, const ClipRect& clip,
                              const ScreenVertex* vin, uint32_t texCoordSets)
{
    const ScreenVertex* v[3] = {&vin[0], &vin[1], &vin[2]};
    bool inBand = true;
    for (int i = 0; i < 3; ++i) {
        // A position that is not a number has no pixels (the device marks vertices behind the eye so).
        if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y))
            return;
        inBand = inBand && std::fabs(v[i]->x) <= kGuardBand && std::fabs(v[i]->y) <= kGuardBand;
    }
    if (inBand) {
        int64_t X[3], Y[3];
        double pos[6];
        for (int i = 0; i < 3; ++i) {
            X[i] = Snap(v[i]->x);
            Y[i] = Snap(v[i]->y);
            pos[2 * i] = double(X[i]) / kSubPixel;
            pos[2 * i + 1] = double(Y[i]) / kSubPixel;
        }
        SetUpTriangle(state, target, clip, X, Y, v, pos, texCoordSets);
        return;
    }

    // Beyond the guard band: the part inside it, cut into a fan. The pieces
    // share their snapped corners, so the fill rule gives every pixel to one
    // piece; their colours and texture coordinates come from the whole triangle.
    const double area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
    if (!(area != 0) || (state->cull == Cull::CCW && area < 0) || (state->cull == Cull::CW && area > 0))
        return;
    Point2 a[8], b[8];
    for (int i = 0; i < 3; ++i)
        a[i] = Point2{v[i]->x, v[i]->y};
    int n = 3;
    n = ClipToBand(a, n, b, 0, 1);
    n = ClipToBand(b, n, a, 0, -1);
    n = ClipToBand(a, n, b, 1, 1);
    n = ClipToBand(b, n, a, 1, -1);
    if (n < 3)
        return;
    int64_t PX[8], PY[8];
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(a[i].x) || !std::isfinite(a[i].y))
            return;
        PX[i] = Snap(std::clamp(a[i].x, -kGuardBand, kGuardBand));
        PY[i] = Snap(std::clamp(a[i].y, -kGuardBand, kGuardBand));
    }
    const double pos[6] = {v[0]->x, v[0]->y, v[1]->x, v[1]->y, v[2]->x, v[2]->y};
    for (int i = 1; i + 1 < n; ++i) {
        // The pieces keep the whole triangle's winding.
        const int64_t X[3] = {PX[0], PX[i], PX[i + 1]}, Y[3] = {PY[0], PY[i], PY[i + 1]};
        SetUpTriangle(state, target, clip, X, Y, v, pos, texCoordSets);
    }
}

// X, Y: the covered triangle in 1/256 pixels; attrV and attrPos: the vertices
// its colours and texture coordinates are interpolated between.
void RasterQueue::SetUpTriangle(const DrawState* state, const Target& target, const ClipRect& clip,
                                const int64_t* Xin, const int64_t* Yin, const ScreenVertex* const* attrV,
                                const double* attrPos, uint32_t texCoordSets)
{
    int64_t X[3] = {Xin[0], Xin[1], Xin[2]}, Y[3] = {Yin[0], Yin[1], Yin[2]};
    const ScreenVertex* v[3] = {attrV[0], attrV[1], attrV[2]};
    double pos[6];
    std::copy(attrPos, attrPos + 6, pos);
    const Wide area = Wide(X[1] - X[0]) * (Y[2] - Y[0]) - Wide(X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return;
    // Positive area is clockwise on screen (y down).
    if ((state->cull == Cull::CCW && area < 0) || (state->cull == Cull::CW && area > 0))
        return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(pos[2], pos[4]);
        std::swap(pos[3], pos[5]);
    }

    Triangle& t = m_triangles.emplace_back();
    t.state = state;
    t.flatColor = 0;
    t.srcColor = 0;
    t.target = target;
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    t.box.x0 = int(std::max<int64_t>(clip.x0, CeilDiv(minX, kSubPixel)));
    t.box.x1 = int(std::min<int64_t>(clip.x1, FloorDiv<int64_t>(maxX, kSubPixel) + 1));
    t.box.y0 = int(std::max<int64_t>(clip.y0, CeilDiv(minY, kSubPixel)));
    t.box.y1 = int(std::min<int64_t>(clip.y1, FloorDiv<int64_t>(maxY, kSubPixel) + 1));
    if (t.box.x0 >= t.box.x1 || t.box.y0 >= t.box.y1) {
        m_triangles.pop_back();
        return;
    }

    constexpr int64_t narrow = int64_t(kNarrowLimit) * kSubPixel;
    t.wide = false;
    for (int i = 0; i < 3; ++i)
        t.wide = t.wide || X[i] <= -narrow || X[i] >= narrow || Y[i] <= -narrow || Y[i] >= narrow;
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
        t.ex[i] = -dy * kSubPixel;
        t.ey[i] = dx * kSubPixel;
        t.ec[i] = -Wide(dx) * Y[a] + Wide(dy) * X[a];
        bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        t.bias[i] = topLeft ? 0 : -1;
    }

    PlaneSolver solver{};
    solver.Init(std::array<double, 3>{pos[0], pos[2], pos[4]}.data(),
                std::array<double, 3>{pos[1], pos[3], pos[5]}.data());
    t.flat = true;
    for (int c = 0; c < 4; ++c) {
        const double c0 = v[0]->color[c];
        if (c0 == v[1]->color[c] && c0 == v[2]->color[c])
            t.color[c] = Plane{Quantize(c0), 0, 0}; // what the solver gives, sooner
        else
            t.color[c] = solver.Make(c0, v[1]->color[c], v[2]->color[c]);
        if (t.color[c].dx != 0 || t.color[c].dy != 0)
            t.flat = false;
    }
    if (t.flat) {
        for (int c = 0; c < 4; ++c)
            t.flatColor |= ColorAt(t.color[c], 0, 0) << (8 * c);
    }
    SetUpSampling(*state, v, 3, texCoordSets, pos, t.sampling);
    t.span = ChooseSpan(t, g_referenceOnly);
    if (!g_referenceOnly && !t.wide && MergeHalves(t, X, Y, clip)) {
        m_triangles.pop_back();
        return;
    }

    Command cmd;
    cmd.kind = Command::Tri;
    cmd.index = uint32_t(m_triangles.size() - 1);
    cmd.y0 = t.box.y0;
    cmd.y1 = t.box.y1;
    cmd.x0 = t.box.x0;
    cmd.x1 = t.box.x1;
    m_commands.push_back(cmd);
}

namespace SoftRasterCpp {
namespace {
bool SamePlane(const Plane& a, const Plane& b) { return a.a == b.a && a.dx == b.dx && a.dy == b.dy; }

// Whether two set-up triangles shade every pixel alike.
bool SameShading(const Triangle& a, const Triangle& b)
{
    if (a.state != b.state || a.span != b.span || a.flat != b.flat || a.flatColor != b.flatColor ||
        a.srcColor != b.srcColor || a.target.pixels != b.target.pixels || a.target.pitch != b.target.pitch ||
        a.target.alphaOr != b.target.alphaOr)
        return false;
    for (int c = 0; c < 4; ++c)
        if (!SamePlane(a.color[c], b.color[c]))
            return false;
    for (int s = 0; s < a.state->stageCount; ++s) {
        const StageSampling &x = a.sampling[s], &y = b.sampling[s];
        if (x.level != y.level || (x.level && (x.filter != y.filter || !SamePlane(x.u, y.u) || !SamePlane(x.v, y.v))))
            return false;
    }
    return true;
}
} // namespace
} // namespace SoftRasterCpp

// Quads of a 2D layer come as two triangles halving an axis-aligned
// rectangle along a diagonal. The fill rule gives each pixel on the diagonal
// to one of them, so together they cover the rectangle's pixels (left and
// top edges in, right and bottom out): drawn as one, each row is one span
// and no edges are stepped. t is the newest triangle, X and Y its corners.
bool RasterQueue::MergeHalves(Triangle& t, const int64_t* X, const int64_t* Y, const ClipRect& clip)
{
    const int64_t x0 = std::min({X[0], X[1], X[2]}), x1 = std::max({X[0], X[1], X[2]});
    const int64_t y0 = std::min({Y[0], Y[1], Y[2]}), y1 = std::max({Y[0], Y[1], Y[2]});
    int corners = 0; // bit (x == x1) + 2 (y == y1) for each corner present
    for (int i = 0; i < 3; ++i) {
        if ((X[i] != x0 && X[i] != x1) || (Y[i] != y0 && Y[i] != y1))
            corners = -1;
        else if (corners >= 0)
            corners |= 1 << ((X[i] == x1 ? 1 : 0) + (Y[i] == y1 ? 2 : 0));
    }
    const int missing = corners == 7 ? 3 : corners == 11 ? 2 : corners == 13 ? 1 : corners == 14 ? 0 : -1;
    const uint32_t index = uint32_t(m_triangles.size() - 1);
    HalfQuad& h = m_half;
    if (missing >= 0 && h.triangle + 1 == index && h.missing + missing == 3 && h.x0 == x0 && h.x1 == x1 &&
        h.y0 == y0 && h.y1 == y1 && h.clip.x0 == clip.x0 && h.clip.y0 == clip.y0 && h.clip.x1 == clip.x1 &&
        h.clip.y1 == clip.y1 && !m_commands.empty() && m_commands.back().kind == Command::Tri &&
        m_commands.back().index == h.triangle && SameShading(m_triangles[h.triangle], t)) {
        Triangle& whole = m_triangles[h.triangle];
        whole.rect = true;
        whole.box.x0 = int(std::max<int64_t>(clip.x0, CeilDiv(x0, kSubPixel)));
        whole.box.x1 = int(std::min<int64_t>(clip.x1, CeilDiv(x1, kSubPixel)));
        whole.box.y0 = int(std::max<int64_t>(clip.y0, CeilDiv(y0, kSubPixel)));
        whole.box.y1 = int(std::min<int64_t>(clip.y1, CeilDiv(y1, kSubPixel)));
        Command& cmd = m_commands.back();
        cmd.y0 = whole.box.y0;
        cmd.y1 = std::max(whole.box.y0, whole.box.y1);
        cmd.x0 = whole.box.x0;
        cmd.x1 = whole.box.x1;
        cmd.mayHide = whole.state->blendMode == BlendMode::Opaque && !whole.state->alphaTest;
        h = HalfQuad{};
        return true;
    }
    h = HalfQuad{missing >= 0 ? index : ~0u, missing, x0, y0, x1, y1, clip};
    return false;
}

namespace SoftRasterCpp {
namespace {
PixelInputs InputsAt(const ScreenVertex& a, const ScreenVertex& b, double t, const DrawState& state,
                     const StageSampling* sampling, uint32_t texCoordSets)
{
    PixelInputs in{};
    for (int c = 0; c < 4; ++c)
        in.color[c] = int32_t(std::clamp(std::floor(a.color[c] + (b.color[c] - a.color[c]) * t + 0.5), 0.0, 255.0));
    for (int s = 0; s < state.stageCount; ++s) {
        if (!sampling[s].level)
            continue;
        uint32_t set = state.stages[s].texCoordIndex & 0xFFFF;
        if (set >= texCoordSets)
            continue;
        double u = a.u[set] + (b.u[set] - a.u[set]) * t;
        double v = a.v[set] + (b.v[set] - a.v[set]) * t;
        in.u[s] = Quantize(u * sampling[s].level->width);
        in.v[s] = Quantize(v * sampling[s].level->height);
    }
    return in;
}
} // namespace
} // namespace SoftRasterCpp

void RasterQueue::AddLine(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex& a,
                          const ScreenVertex& b, uint32_t texCoordSets)
{
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    // The part inside the guard band gives the pixels; the whole line the colours.
    Point2 p[2] = {{a.x, a.y}, {b.x, b.y}};
    for (int axis = 0; axis < 2; ++axis)
        for (double side : {1.0, -1.0}) {
            const bool i0 = InBand(p[0], axis, side), i1 = InBand(p[1], axis, side);
            if (!i0 && !i1)
                return; // wholly beyond the band
            if (!i0)
                p[0] = CrossBand(p[1], p[0], axis, side);
            else if (!i1)
                p[1] = CrossBand(p[0], p[1], axis, side);
        }
    double ends[4];
    for (int i = 0; i < 2; ++i) {
        ends[2 * i] = std::clamp(p[i].x, -kGuardBand, kGuardBand);
        ends[2 * i + 1] = std::clamp(p[i].y, -kGuardBand, kGuardBand);
    }
    if (!std::isfinite(ends[0] + ends[1] + ends[2] + ends[3]))
        return;
    AddLineSnapped(state, target, clip, a, b, ends, texCoordSets);
}

// ends: x0, y0, x1, y1 of the covered part (inside the guard band) of the line a b.
void RasterQueue::AddLineSnapped(const DrawState* state, const Target& target, const ClipRect& clip,
                                 const ScreenVertex& a, const ScreenVertex& b, const double* ends,
                                 uint32_t texCoordSets)
{
    const int64_t X0 = Snap(ends[0]), Y0 = Snap(ends[1]), X1 = Snap(ends[2]), Y1 = Snap(ends[3]);
    const bool xMajor = std::abs(X1 - X0) >= std::abs(Y1 - Y0);
    const int64_t M0 = xMajor ? X0 : Y0, M1 = xMajor ? X1 : Y1, N0 = xMajor ? Y0 : X0, N1 = xMajor ? Y1 : X1;
    if (M0 == M1)
        return;
    // The pixels whose centres the line passes along its major axis; the last one is left out.
    const int64_t first = FloorDiv<int64_t>(M0 + kSubPixel / 2, kSubPixel);
    const int64_t last = FloorDiv<int64_t>(M1 + kSubPixel / 2, kSubPixel);
    int64_t lo = last >= first ? first : last + 1, hi = last >= first ? last - 1 : first;
    lo = std::max<int64_t>(lo, xMajor ? clip.x0 : clip.y0);
    hi = std::min<int64_t>(hi, (xMajor ? clip.x1 : clip.y1) - 1);
    if (lo > hi)
        return;
    // The minor position of the pixel at m, the line's end for pixels before
    // it: round(N0 + (N1 - N0) (M - M0) / (M1 - M0)) exactly, halves rounding up.
    const int64_t D = M1 - M0, Mlo = std::min(M0, M1), Mhi = std::max(M0, M1);
    const int64_t sign = D > 0 ? 1 : -1;
    const Wide den = Wide(D) * sign * kSubPixel;
    auto minorAt = [&](int64_t m) {
        const int64_t M = std::clamp<int64_t>(m * kSubPixel, Mlo, Mhi);
        const Wide num = (Wide(N0) * D + Wide(N1 - N0) * (M - M0) + Wide(D) * (kSubPixel / 2)) * sign;
        return int64_t(FloorDiv<Wide>(num, int64_t(den)));
    };
    // The minor positions run monotonically: a line passing the clip on one side has nothing to draw.
    const int64_t nlo = minorAt(lo), nhi = minorAt(hi);
    const int64_t c0 = xMajor ? clip.y0 : clip.x0, c1 = xMajor ? clip.y1 : clip.x1;
    if ((nlo < c0 && nhi < c0) || (nlo >= c1 && nhi >= c1))
        return;

    auto record = std::make_unique<LineRecord>();
    const ScreenVertex* both[2] = {&a, &b};
    SetUpSampling(*state, both, 2, texCoordSets, nullptr, record->sampling);
    const double major0 = xMajor ? a.x : a.y, d = (xMajor ? b.x : b.y) - major0;
    Command cmd;
    cmd.kind = Command::Pixel;
    cmd.index = uint32_t(m_pixels.size());
    cmd.y0 = clip.y1;
    cmd.y1 = clip.y0;
    for (int64_t m = lo; m <= hi; ++m) {
        const int64_t n = minorAt(m);
        if (n < c0 || n >= c1)
            continue;
        const int px = int(xMajor ? m : n), py = int(xMajor ? n : m);
        const double t = d != 0 ? std::clamp((double(m) - major0) / d, 0.0, 1.0) : 0.0;
        m_pixels.push_back(PointPixel{target, px, py, state, InputsAt(a, b, t, *state, record->sampling, texCoordSets),
                                      record->sampling});
        cmd.y0 = std::min(cmd.y0, py);
        cmd.y1 = std::max(cmd.y1, py + 1);
    }
    cmd.count = uint32_t(m_pixels.size()) - cmd.index;
    m_lineRecords.push_back(std::move(record));
    if (cmd.count > 0)
        m_commands.push_back(cmd);
}

void RasterQueue::AddPoint(const DrawState* state, const Target& target, const ClipRect& clip, const ScreenVertex& a,
                           uint32_t texCoordSets)
{
    // Far points (and positions that are not numbers) lie outside every target.
    if (!(std::fabs(a.x) < kGuardBand && std::fabs(a.y) < kGuardBand))
        return;
    const int64_t px = int64_t(std::floor(a.x + 0.5)), py = int64_t(std::floor(a.y + 0.5));
    if (px < clip.x0 || px >= clip.x1 || py < clip.y0 || py >= clip.y1)
        return;
    auto record = std::make_unique<LineRecord>();
    const ScreenVertex* point[1] = {&a};
    SetUpSampling(*state, point, 1, texCoordSets, nullptr, record->sampling);
    Command cmd;
    cmd.kind = Command::Pixel;
    cmd.index = uint32_t(m_pixels.size());
    cmd.count = 1;
    cmd.y0 = int(py);
    cmd.y1 = int(py) + 1;
    m_pixels.push_back(PointPixel{target, int(px), int(py), state,
                                  InputsAt(a, a, 0, *state, record->sampling, texCoordSets), record->sampling});
    m_lineRecords.push_back(std::move(record));
    m_commands.push_back(cmd);
}

void RasterQueue::AddFill(const Target& target, const ClipRect& rect, uint32_t color)
{
    ClipRect r = rect;
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, target.width);
    r.y1 = std::min(r.y1, target.height);
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    Command cmd;
    cmd.kind = Command::Fill;
    cmd.mayHide = true;
    cmd.index = uint32_t(m_fills.size());
    cmd.y0 = r.y0;
    cmd.y1 = r.y1;
    cmd.x0 = r.x0;
    cmd.x1 = r.x1;
    m_fills.push_back(FillRect{target, r, color | target.alphaOr});
    m_commands.push_back(cmd);
}

namespace SoftRasterCpp {
namespace {
// Each edge bounds a row's span by a quotient (left edges from below, right
// edges from above), stepped exactly from row to row; T holds the quotient.
template <typename T>
void DrawRows(const Triangle& t, int y0, int y1, int cx0, int cx1)
{
    EdgeStep<T> steps[3];
    for (int i = 0; i < 3; ++i)
        steps[i].Start(T(t.ec[i] + Wide(y0) * t.ey[i] + t.bias[i]), t.ex[i], t.ey[i]);
    const T left = std::max(t.box.x0, cx0), right = std::min(t.box.x1, cx1) - 1;
    // A small triangle's spans are drawn together by its own loop.
    constexpr int kMostSpans = 64;
    RowSpan spans[kMostSpans];
    int count = 0;
    for (int py = y0; py < y1; ++py) {
        T xl = left, xr = right;
        for (int i = 0; i < 3; ++i) {
            const EdgeStep<T>& e = steps[i];
            if (e.kind == EdgeStep<T>::Left)
                xl = std::max(xl, e.q);
            else if (e.kind == EdgeStep<T>::Right)
                xr = std::min(xr, e.q);
            else if (e.q < 0)
                xr = xl - 1;
        }
        if (xl <= xr) {
            if (!t.spans) {
                t.span(t, t.target.pixels + size_t(py) * t.target.pitch, int(xl), int(xr + 1), py);
            } else {
                spans[count++] = RowSpan{py, int(xl), int(xr + 1)};
                if (count == kMostSpans) {
                    t.spans(t, spans, count);
                    count = 0;
                }
            }
        }
        for (auto& e : steps)
            e.Next();
    }
    if (count > 0)
        t.spans(t, spans, count);
}

// No clip: every pixel of every target.
constexpr ClipRect kWholeTarget{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
// A drawing of rectangles with no more pixels than this stays on the
// calling thread, and a larger one wakes a worker for each so many: waking
// the workers costs the process more than a few hundred thousand pixels of
// an idle scene's redraw (a menu's sparks drawn with all workers woken took
// half as much processor time again as drawn alone).
constexpr int64_t kMostPixelsDrawnAlone = 256 * 1024, kPixelsPerHelper = 256 * 1024;
// A band's rectangle of a base layer cut into more parts than this by the
// commands that hide it is copied whole.
constexpr size_t kMostPartsCopied = 16;
} // namespace
} // namespace SoftRasterCpp

void RasterQueue::PickMeeting(const Bin& bin, const ClipRect& r, std::vector<uint32_t>& picked)
{
    picked.clear();
    const size_t n = bin.commands.size();
    const int* x0 = bin.x0.data();
    const int* x1 = bin.x1.data();
    const int* y0 = bin.y0.data();
    const int* y1 = bin.y1.data();
    // Eight boxes at a time without a branch between them (vector compares).
    constexpr size_t kBlock = 8;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned meets = 0;
        for (size_t k = 0; k < kBlock; ++k)
            meets |= unsigned((x0[i + k] < r.x1) & (r.x0 < x1[i + k]) & (y0[i + k] < r.y1) & (r.y0 < y1[i + k]))
                     << k;
        for (; meets; meets &= meets - 1)
            picked.push_back(bin.commands[i + size_t(__builtin_ctz(meets))]);
    }
    for (; i < n; ++i)
        if (x0[i] < r.x1 && r.x0 < x1[i] && y0[i] < r.y1 && r.y0 < y1[i])
            picked.push_back(bin.commands[i]);
}

const uint32_t* RasterQueue::TargetPixels(const Command& cmd) const
{
    switch (cmd.kind) {
    case Command::Fill:
        return m_fills[cmd.index].target.pixels;
    case Command::Pixel:
        return m_pixels[cmd.index].target.pixels;
    default:
        return m_triangles[cmd.index].target.pixels;
    }
}

const Target* RasterQueue::Overwrites(const Command& cmd, ClipRect& covered) const
{
    const Target* target = nullptr;
    ClipRect box;
    if (cmd.kind == Command::Fill) {
        target = &m_fills[cmd.index].target;
        box = m_fills[cmd.index].rect;
    } else if (cmd.kind == Command::Tri) {
        const Triangle& t = m_triangles[cmd.index];
        if (!t.rect || t.state->blendMode != BlendMode::Opaque || t.state->alphaTest)
            return nullptr;
        target = &t.target;
        box = t.box;
    } else {
        return nullptr;
    }
    covered = ClipRect{box.x0, std::max(box.y0, cmd.y0), box.x1, std::min(box.y1, cmd.y1)};
    return target;
}

const uint32_t* RasterQueue::Hides(const Command& cmd, int y0, int y1, const ClipRect& clip) const
{
    ClipRect covered;
    const Target* target = Overwrites(cmd, covered);
    if (!target)
        return nullptr;
    const int x0 = std::max(clip.x0, 0), x1 = std::min(clip.x1, target->width);
    y1 = std::min(y1, target->height);
    const bool all = x0 < x1 && y0 < y1 && covered.x0 <= x0 && covered.x1 >= x1 && covered.y0 <= y0 && covered.y1 >= y1;
    return all ? target->pixels : nullptr;
}

// Every pixel a command changes in this band is computed from its own
// coordinates alone (the spans step exact integer planes from their first
// pixel), so a clipped run draws the pixels a whole one would.
//
// A command that overwrites every pixel of the band's part of the clip with
// pixels of its own (an opaque fill or rectangle, no alpha test) hides the
// commands on its target before it there: they are not drawn.
//
// With a base layer the band's commands are drawn in two runs, those the
// base holds and those after them, and a command hides only others of its
// own run: the base keeps the pixels a whole flush leaves after its run.
void RasterQueue::RunBand(int band, const ClipRect& clip)
{
    const int bandTop = band * m_bandHeight;
    const int by0 = std::max(bandTop, clip.y0), by1 = std::min(bandTop + m_bandHeight, clip.y1);
    const Bin& whole = m_bins[size_t(band)];
    const uint32_t* bin = whole.commands.data();
    size_t count = whole.commands.size();
    if (whole.x0.size() == count && count > 0) {
        // The commands of a rectangle: only those that meet it change its
        // pixels or hide others there.
        thread_local std::vector<uint32_t> picked;
        PickMeeting(whole, ClipRect{clip.x0, by0, clip.x1, by1}, picked);
        bin = picked.data();
        count = picked.size();
    }
    if (!m_base) {
        RunCommands(bin, count, by0, by1, clip);
        return;
    }
    const BaseLayer& base = *m_base;
    const size_t split = size_t(std::lower_bound(bin, bin + count, base.command) - bin);
    if (base.make)
        RunCommands(bin, split, by0, by1, clip);
    const Target& t = base.target;
    const int x0 = std::max(clip.x0, 0), x1 = std::min(clip.x1, t.width);
    // Pixels that commands of the run overwrite whatever lay under them (a
    // movie's new frame, the cells of an opaque banner over the kept
    // background) need no copy first. Cut into many parts, the band's
    // rectangle is copied whole.
    const ClipRect all{x0, std::max(by0, 0), x1, std::min(by1, t.height)};
    thread_local std::vector<ClipRect> left;
    left.assign(1, all);
    if (!base.make && !g_referenceOnly) {
        for (size_t k = split; k < count && !left.empty() && left.size() <= kMostPartsCopied; ++k) {
            ClipRect covered;
            const Command& cmd = m_commands[bin[k]];
            const Target* over = cmd.mayHide ? Overwrites(cmd, covered) : nullptr;
            if (over && over->pixels == t.pixels)
                TakeCover(left, covered);
        }
        if (left.size() > kMostPartsCopied)
            left.assign(1, all);
    }
    for (const ClipRect& r : left)
        for (int y = r.y0; r.x0 < r.x1 && y < r.y1; ++y) {
            uint32_t* row = t.pixels + size_t(y) * t.pitch + r.x0;
            uint32_t* kept = base.pixels + size_t(y) * t.pitch + r.x0;
            if (base.make)
                std::copy_n(row, r.x1 - r.x0, kept);
            else
                std::copy_n(kept, r.x1 - r.x0, row);
        }
    RunCommands(bin + split, count - split, by0, by1, clip);
}

void RasterQueue::RunCommands(const uint32_t* bin, size_t count, int by0, int by1, const ClipRect& clip)
{
    size_t firstShown = 0;
    const uint32_t* hidden = nullptr;
    if (!g_referenceOnly)
        for (size_t k = count; k-- > 1;)
            if (m_commands[bin[k]].mayHide && (hidden = Hides(m_commands[bin[k]], by0, by1, clip))) {
                firstShown = k;
                break;
            }
    for (size_t k = 0; k < count; ++k) {
        const Command& cmd = m_commands[bin[k]];
        if (cmd.x1 <= clip.x0 || clip.x1 <= cmd.x0 || (k < firstShown && TargetPixels(cmd) == hidden))
            continue;
        int y0 = std::max(cmd.y0, by0), y1 = std::min(cmd.y1, by1);
        if (y0 >= y1)
            continue;
        switch (cmd.kind) {
        case Command::Fill: {
            const FillRect& f = m_fills[cmd.index];
            const int x0 = std::max(f.rect.x0, clip.x0), x1 = std::min(f.rect.x1, clip.x1);
            if (x0 >= x1)
                break;
            for (int y = y0; y < y1; ++y)
                std::fill_n(f.target.pixels + size_t(y) * f.target.pitch + x0, x1 - x0, f.color);
            break;
        }
        case Command::Pixel:
            for (uint32_t i = cmd.index; i < cmd.index + cmd.count; ++i) {
                const PointPixel& p = m_pixels[i];
                if (p.y < y0 || p.y >= y1 || p.x < clip.x0 || p.x >= clip.x1)
                    continue;
                ShadePixel(*p.state, p.sampling, p.in, p.target.pixels[size_t(p.y) * p.target.pitch + p.x],
                           p.target.alphaOr);
            }
            break;
        case Command::Tri: {
            const Triangle& t = m_triangles[cmd.index];
            if (t.box.x1 <= clip.x0 || clip.x1 <= t.box.x0)
                break; // beside the rectangle drawn
            if (t.rect) {
                const int x0 = std::max(t.box.x0, clip.x0), x1 = std::min(t.box.x1, clip.x1);
                if (x0 >= x1)
                    break;
                if (t.rows)
                    t.rows(t, x0, x1, y0, y1);
                else
                    for (int py = y0; py < y1; ++py)
                        t.span(t, t.target.pixels + size_t(py) * t.target.pitch, x0, x1, py);
            } else if (t.wide)
                DrawRows<Wide>(t, y0, y1, clip.x0, clip.x1);
            else
                DrawRows<int64_t>(t, y0, y1, clip.x0, clip.x1);
            break;
        }
        }
    }
}

void RasterQueue::Flush(const std::vector<ClipRect>& only, bool keep, const BaseLayer* base)
{
    if (m_commands.empty() && !base) {
        // The states kept for draws that left no command go as well.
        if (!keep && !m_states.empty())
            Clear();
        return;
    }
    m_base = base;
    // A base layer is copied over the whole target, or its rectangles.
    int maxRow = base ? base->target.height : 0;
    for (const Command& c : m_commands)
        maxRow = std::max(maxRow, c.y1);
    int bands = (maxRow + m_bandHeight - 1) / m_bandHeight;
    m_bins.resize(size_t(std::max(bands, 1)));
    for (Bin& b : m_bins) {
        b.commands.clear();
        b.x0.clear();
        b.x1.clear();
        b.y0.clear();
        b.y1.clear();
    }
    const bool boxes = !only.empty();
    for (uint32_t i = 0; i < m_commands.size(); ++i) {
        const Command& c = m_commands[i];
        if (c.y1 <= c.y0)
            continue;
        for (int b = c.y0 / m_bandHeight; b <= (c.y1 - 1) / m_bandHeight; ++b) {
            Bin& bin = m_bins[size_t(b)];
            bin.commands.push_back(i);
            if (boxes) {
                bin.x0.push_back(c.x0);
                bin.x1.push_back(c.x1);
                bin.y0.push_back(c.y0);
                bin.y1.push_back(c.y1);
            }
        }
    }
    m_tasks.clear();
    if (only.empty()) {
        for (int b = 0; b < bands; ++b)
            m_tasks.push_back(Task{b, kWholeTarget});
    } else {
        for (const ClipRect& r : only) {
            if (r.x0 >= r.x1 || r.y0 >= r.y1)
                continue;
            const int last = std::min(bands - 1, (r.y1 - 1) / m_bandHeight);
            for (int b = std::max(r.y0, 0) / m_bandHeight; b <= last; ++b)
                m_tasks.push_back(Task{b, r});
        }
    }
    // A few small rectangles are drawn here: waking the workers would cost
    // more than their pixels.
    int64_t area = 0;
    for (const ClipRect& r : only)
        area += r.x0 < r.x1 && r.y0 < r.y1 ? int64_t(r.x1 - r.x0) * (r.y1 - r.y0) : 0;
    if (!only.empty() && area <= kMostPixelsDrawnAlone) {
        for (const Task& task : m_tasks)
            RunBand(task.band, task.clip);
        m_base = nullptr;
        if (!keep)
            Clear();
        return;
    }
    const int helpers = only.empty() ? INT32_MAX : int(std::min<int64_t>(INT32_MAX, area / kPixelsPerHelper));
    RunParallel(
        int(m_tasks.size()),
        [](void* self, int task) {
            auto* queue = static_cast<RasterQueue*>(self);
            queue->RunBand(queue->m_tasks[size_t(task)].band, queue->m_tasks[size_t(task)].clip);
        },
        this, helpers);
    m_base = nullptr;
    if (!keep)
        Clear();
}

void RasterQueue::Discard()
{
    if (!m_commands.empty() || !m_states.empty())
        Clear();
}

void RasterQueue::DropCommands()
{
    m_commands.clear();
    m_triangles.clear();
    m_fills.clear();
    m_pixels.clear();
    m_lineRecords.clear();
    m_half = HalfQuad{};
}

void RasterQueue::Clear()
{
    DropCommands();
    m_states.clear();
    ++generation;
}

// Exposed for the general span choice in the specialised loops' file.
SpanFn GeneralSpan() { return &SpanGeneric; }

} // namespace Orvex::D3D9
