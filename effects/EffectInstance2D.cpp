#include "effects/EffectInstance2D.h"

#include "core/engine/Curve.h"
#include "core/rtti/LocalRandom.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "scene/scenarios/HitMap.h"
#include "scene/scenarios/IHitMapCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Orvex {

namespace {

// The helpers of the per-particle loops, inlined where the compiler alone
// would not: a call per particle and sub-step costs as much as the work.
#define EFFECT_INLINE __attribute__((always_inline)) inline
#define EFFECT_INLINE_LAMBDA __attribute__((always_inline))

constexpr float kEffectMaxSubStep = 0.05f;
constexpr float kEffectTwoPi = 6.28318530717958647692f;

// The engine's generator, a number at a time; a ScopedLocalRandom draws
// the same numbers inline.
struct SEffectEngineDraw {
    int32_t Rand() { return OrvexRand(); }
    float Unit() { return OrvexRandUnit(); }
};

template <class Draw>
float EffectRandomRange(Draw& draw, float a, float b) {
    return a + draw.Unit() * (b - a);
}

// A parameter's value, or one drawn within its range with "Use Random".
template <class Param, class Draw>
float EffectSample(const Param& param, Draw& draw) {
    return param.useRandom ? EffectRandomRange(draw, param.minimum, param.maximum) : param.value;
}

// A parameter of several components ("Size", "Color"): its value, or one
// drawn within its range component by component, with "Proportional
// Random" by one number for all.
template <class Param, class Value, size_t N, class Draw>
Value EffectSampleComponents(const Param& param, float Value::*const (&fields)[N], Draw& draw) {
    Value sampled = param.value;
    if (!param.useRandom)
        return sampled;
    const float shared = param.proportionalRandom ? draw.Unit() : 0.0f;
    for (float Value::*field : fields) {
        const float low = param.minimum.*field;
        const float r = param.proportionalRandom ? shared : draw.Unit();
        sampled.*field = low + r * (param.maximum.*field - low);
    }
    return sampled;
}

template <class Draw>
vec2 EffectSample(const SEffectVec2Param& param, Draw& draw) {
    static constexpr float vec2::*kFields[] = {&vec2::x, &vec2::y};
    return EffectSampleComponents(param, kFields, draw);
}

template <class Draw>
color EffectSample(const SEffectColorParam& param, Draw& draw) {
    static constexpr float color::*kFields[] = {&color::r, &color::g, &color::b, &color::a};
    return EffectSampleComponents(param, kFields, draw);
}

// A parameter sampled with the engine's generator.
template <class Param>
auto EffectEngineSample(const Param& param) {
    SEffectEngineDraw draw;
    return EffectSample(param, draw);
}

// The sine and cosine of a particle's fixed initial direction, its angle
// sampled from the parameter.
template <class Draw>
vec2 EffectDirection(const SEffectRangeParam& direction, Draw& draw) {
    const float theta = EffectSample(direction, draw);
    return vec2{std::sin(theta), std::cos(theta)};
}

// The scaled numbers OrvexRandUnit gives: k / kEffectUnitSteps.
constexpr int32_t kEffectUnitSteps = 10000;

// A draw that always gives the scaled number k / kEffectUnitSteps.
struct SEffectFixedDraw {
    int32_t k = 0;
    int32_t Rand() { return k; }
    float Unit() { return static_cast<float>(k) / static_cast<float>(kEffectUnitSteps); }
};

// Draws inline from a state of their own, taken from the thread's local
// copy of the generator and handed back to it (kept in a register, where
// the copy's own state would go through memory at every draw): a frame's
// spawns draw so.
struct SEffectInlineDraw {
    uint32_t state = 0;

    int32_t Rand() { return RandOfState(state = RandNextState(state)); }
    float Unit() { return RandUnitOf(Rand()); }
};

// The scaled number of each number the generator gives (0 … 0x7FFF), as
// RandUnitOf works it out.
const float* EffectUnitTable() {
    static const std::vector<float> units = [] {
        std::vector<float> table(0x8000);
        for (int32_t number = 0; number < 0x8000; ++number)
            table[size_t(number)] = RandUnitOf(number);
        return table;
    }();
    return units.data();
}

// A table of directions pays for an emitter of a random fixed direction
// that may make that many particles.
bool EffectTurnsWanted(const SEmitterDesc& emitter, int64_t particles) {
    const bool fixedDirection =
        emitter.initialDirectionType == INITIAL_DIRECTION_FIXED || emitter.shape == EMITTER_SHAPE_POINT;
    return fixedDirection && emitter.initialDirection.useRandom && particles >= 2 * kEffectUnitSteps;
}

// The fast-forward's draws: inline, their scaled numbers looked up (a load
// where the remainder and two conversions are a dozen operations), and a
// random fixed direction's sine and cosine looked up among the
// kEffectUnitSteps the scaled numbers can give, when a table is at hand
// (they are the numbers EffectDirection gives). A type of its own, so that
// spawning in a frame and in the fast-forward are two loops.
struct SEffectForwardDraw : SEffectInlineDraw {
    const vec2* turns = nullptr;
    const float* units = EffectUnitTable();

    float Unit() { return units[Rand()]; }
};

// The table of a direction parameter: entry k for the scaled number k.
std::vector<vec2> EffectDirectionTable(const SEffectRangeParam& direction) {
    std::vector<vec2> turns(static_cast<size_t>(kEffectUnitSteps));
    for (int32_t k = 0; k < kEffectUnitSteps; ++k) {
        SEffectFixedDraw fixed{k};
        turns[size_t(k)] = EffectDirection(direction, fixed);
    }
    return turns;
}

vec2 EffectDirection(const SEffectRangeParam& direction, SEffectForwardDraw& draw) {
    if (draw.turns && direction.useRandom)
        return draw.turns[draw.Rand() % kEffectUnitSteps];
    return EffectDirection<SEffectForwardDraw>(direction, draw);
}

// A draw that only counts the numbers asked of it (all 0), and how many
// came before a random fixed direction's: how many numbers making a
// particle of an emitter takes, which its flags and shape alone decide.
struct SEffectCountingDraw {
    int32_t count = 0;
    int32_t beforeDirection = -1;
    int32_t Rand() {
        ++count;
        return 0;
    }
    float Unit() {
        Rand();
        return 0.0f;
    }
};

vec2 EffectDirection(const SEffectRangeParam& direction, SEffectCountingDraw& draw) {
    if (direction.useRandom)
        draw.beforeDirection = draw.count;
    return EffectDirection<SEffectCountingDraw>(direction, draw);
}

// The generator's state after a fixed number of steps, in one multiply and
// add: the steps' products and sums, worked out once.
struct SEffectJump {
    uint32_t multiplier = 1;
    uint32_t increment = 0;

    static SEffectJump Over(int32_t steps) {
        SEffectJump jump;
        for (int32_t i = 0; i < steps; ++i) {
            // One more step after the others: a·(m·s + c) + 12345.
            jump.multiplier = RandNextState(jump.multiplier) - RandNextState(0u);
            jump.increment = RandNextState(jump.increment);
        }
        return jump;
    }
    uint32_t operator()(uint32_t state) const { return state * multiplier + increment; }
};

float EffectSign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// The unit vector of (x, y); a zero vector stays zero.
vec2 EffectUnit(float x, float y) {
    const float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f)
        return vec2{};
    return vec2{x / length, y / length};
}

// (x, y, 0, 0) times the matrix: the upper-left part only.
vec2 EffectTurnVector(const Matrix4& m, float x, float y) {
    return vec2{m.m[0][0] * x + m.m[1][0] * y, m.m[0][1] * x + m.m[1][1] * y};
}

// Four floats (or 32-bit integers) side by side.
using EffectFloats4 = float __attribute__((vector_size(16)));
using EffectInts4 = int32_t __attribute__((vector_size(16)));

// Where a normalised age falls on a spline: the first of the four
// neighbours (in the padded values, see CEffectCurve) and their weights;
// before the first point and after the last the weights pick that point's
// value alone.
struct SEffectSpot {
    size_t first = 0;
    float w0 = 0.0f, w1 = 1.0f, w2 = 0.0f, w3 = 0.0f;
};
// Where four normalised ages fall, each as SEffectSpot tells it: the first
// neighbours, and the weights side by side.
struct SEffectSpots {
    size_t first[4] = {};
    EffectFloats4 w0{}, w1{}, w2{}, w3{};
};

// One curve of a parameter as the particle loops read it: its factor at a
// normalised age, 1 when "Use Curve" is clear or the curve is absent.
//
// A spline's value is the one CCatmulRomSpline::Evaluate gives (the first
// point whose x is at or after the age, scanning from the front, and the
// spline through its neighbours), worked out from a copy of the points: the
// running largest x finds that point by bisection, and a grid of as many
// cells as points over the x range narrows the bisection to a cell, so a
// look-up costs a step or two where the scan costs a step per point before
// it. Points out of order or x that are no finite numbers find the same
// point the scan finds. Curves of other kinds are asked as they are.
class CEffectCurve {
public:
    // earlier: the curves of the same set taken before this one, count of
    // them; a copy on the very same x as one of them shares its x, so that
    // only the values are read.
    void Take(const std::shared_ptr<ICurve>& curve, bool useCurve, const CEffectCurve* earlier = nullptr,
              int count = 0) {
        m_curve = useCurve ? curve.get() : nullptr;
        m_copied = false;
        m_knots = -1;
        m_ownKnots = false;
        const auto* spline = dynamic_cast<const CCatmulRomSpline*>(m_curve);
        if (!spline)
            return;
        const std::vector<vec2>& points = spline->GetPoints();
        for (int j = 0; j < count; ++j) {
            const CEffectCurve& other = earlier[j];
            if (other.m_knots == j && SameXs(points, other.m_xs)) {
                // Its spots are found on that one (see Knots).
                m_knots = j;
                m_ownKnots = false;
                TakeValues(points);
                return;
            }
        }
        m_knots = count;
        m_ownKnots = true;
        const size_t n = points.size();
        m_xs.resize(n);
        TakeValues(points);
        m_reach.resize(n);
        float reach = -std::numeric_limits<float>::infinity();
        bool finite = true;
        for (size_t i = 0; i < n; ++i) {
            const float x = points[i].x;
            m_xs[i] = x;
            finite = finite && std::isfinite(x);
            // A point whose x is no number is never the one found.
            if (x > reach)
                reach = x;
            m_reach[i] = reach;
        }
        m_cells.clear();
        // Without cells, Find halves the span of all the points.
        m_halvings = Halvings(n);
        if (!finite || n < 2 || !(m_reach[n - 1] > m_reach[0]))
            return;
        m_low = m_reach[0];
        m_high = m_reach[n - 1];
        m_scale = float(n) / (m_high - m_low);
        if (!std::isfinite(m_high - m_low) || !std::isfinite(m_scale))
            return;
        // Cell b starts at the first point whose reach falls in cell b or
        // later; the cell of a number never falls as the number grows, so the
        // point found for x lies from its cell's start to the next cell's.
        m_cells.resize(n + 1);
        size_t at = 0;
        for (size_t b = 0; b < n; ++b) {
            while (at < n && Cell(m_reach[at]) < b)
                ++at;
            m_cells[b] = uint32_t(at);
        }
        m_cells[n] = uint32_t(n);
        // With them, the span of the fullest cell.
        uint32_t fullest = 0;
        for (size_t b = 0; b < n; ++b)
            fullest = std::max(fullest, m_cells[b + 1] - m_cells[b]);
        m_halvings = Halvings(fullest);
    }

    // False: the factor is 1.
    bool Used() const { return m_curve != nullptr; }
    // A copy whose look-ups follow the points' x.
    bool Copied() const { return m_curve && m_copied; }
    // Both copies of one set with the very same x: one spot serves both.
    bool SameKnots(const CEffectCurve& other) const {
        return Copied() && other.Copied() && m_knots == other.m_knots;
    }
    // Of a copy: the curve of its set that holds its x and finds its spots
    // (its own index when it read them itself).
    int Knots() const { return m_knots; }

    // The factor at x.
    EFFECT_INLINE float operator()(float x) const {
        if (!m_curve)
            return 1.0f;
        if (!m_copied || !m_ownKnots)
            return m_curve->Evaluate(x);
        return At(Spot(x));
    }

    // Of a copy that read its own x: where x falls.
    EFFECT_INLINE SEffectSpot Spot(float x) const {
        SEffectSpot spot;
        const size_t n = m_xs.size();
        const size_t i = Find(x);
        if (i == 0 || i >= n) {
            // The first value, or the last one (none: a zero).
            spot.first = i == 0 || n == 0 ? 0 : n - 1;
            return spot;
        }
        spot.first = i - 1;
        Weights((x - m_xs[i - 1]) / (m_xs[i] - m_xs[i - 1]), spot.w0, spot.w1, spot.w2, spot.w3);
        return spot;
    }
    // The spline's weights of the four neighbours at t (of the span between
    // the middle two), for a float or four side by side.
    template <class T>
    static EFFECT_INLINE void Weights(T t, T& w0, T& w1, T& w2, T& w3) {
        w0 = t * (t * (2.0f - t) - 1.0f) / 2.0f;
        w1 = (t * t * (3.0f * t - 5.0f) + 2.0f) / 2.0f;
        w2 = t * (t * (4.0f - 3.0f * t) + 1.0f) / 2.0f;
        w3 = t * t * (t - 1.0f) / 2.0f;
    }
    // Of a copy that read its own x: where four x fall, each as Spot finds
    // it, the weights of all four worked out at once (the same operations,
    // lane by lane).
    EFFECT_INLINE void Spots(EffectFloats4 x, SEffectSpots& spots) const {
        const size_t n = m_xs.size();
        float low[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float high[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        int32_t inner[4] = {0, 0, 0, 0};
        for (int l = 0; l < 4; ++l) {
            const size_t i = Find(x[l]);
            if (i == 0 || i >= n) {
                spots.first[l] = i == 0 || n == 0 ? 0 : n - 1;
                continue;
            }
            spots.first[l] = i - 1;
            low[l] = m_xs[i - 1];
            high[l] = m_xs[i];
            inner[l] = -1;
        }
        const EffectFloats4 from{low[0], low[1], low[2], low[3]};
        const EffectFloats4 to{high[0], high[1], high[2], high[3]};
        const EffectInts4 between{inner[0], inner[1], inner[2], inner[3]};
        EffectFloats4 w0, w1, w2, w3;
        Weights((x - from) / (to - from), w0, w1, w2, w3);
        const EffectFloats4 zero{}, one = zero + 1.0f;
        // Before the first point and after the last: that value alone.
        spots.w0 = between ? w0 : zero;
        spots.w1 = between ? w1 : one;
        spots.w2 = between ? w2 : zero;
        spots.w3 = between ? w3 : zero;
    }
    // Of a copy: its values, the end ones repeated (see Take).
    const std::vector<float>& Padded() const { return m_padded; }
    // Of a copy: the value at a spot found on it or on a copy of the same x.
    EFFECT_INLINE float At(const SEffectSpot& spot) const {
        const float* y = m_padded.data() + spot.first;
        return spot.w0 * y[0] + spot.w1 * y[1] + spot.w2 * y[2] + spot.w3 * y[3];
    }

private:
    // The values with the end ones repeated, one before and two after, so
    // that the four neighbours of every point found are four values in a row
    // (a curve without points: four zeros).
    void TakeValues(const std::vector<vec2>& points) {
        const size_t n = points.size();
        m_padded.assign(std::max<size_t>(n + 3, 4), 0.0f);
        bool finite = true;
        for (size_t i = 0; i < n; ++i) {
            m_padded[i + 1] = points[i].y;
            finite = finite && std::isfinite(points[i].y);
        }
        if (n > 0) {
            m_padded[0] = m_padded[1];
            m_padded[n + 1] = m_padded[n + 2] = m_padded[n];
        }
        // The weights 0, 1, 0, 0 give a value alone only beside finite
        // neighbours: values that are no finite numbers are asked of the
        // curve.
        m_copied = finite;
    }
    // The points' x are those, bit for bit.
    static bool SameXs(const std::vector<vec2>& points, const std::vector<float>& xs) {
        if (points.size() != xs.size())
            return false;
        uint32_t differ = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            uint32_t a, b;
            std::memcpy(&a, &points[i].x, sizeof a);
            std::memcpy(&b, &xs[i], sizeof b);
            differ |= a ^ b;
        }
        return differ == 0;
    }

    // The halvings that narrow a span of count points to one.
    static int Halvings(size_t count) {
        int halvings = 0;
        while ((size_t(1) << halvings) < count)
            ++halvings;
        return halvings;
    }
    EFFECT_INLINE size_t Cell(float v) const {
        // v lies in [low, high], so the product is a small non-negative number.
        return std::min(size_t(uint32_t(int32_t(float(v - m_low) * m_scale))), m_xs.size() - 1);
    }
    // The first point whose reach is at or after x; the count when none is
    // (x no number among them).
    EFFECT_INLINE size_t Find(float x) const {
        const size_t n = m_xs.size();
        if (n == 0)
            return 0;
        size_t low = 0;
        size_t count = n;
        if (!m_cells.empty()) {
            if (!(x > m_low))
                return x <= m_low ? 0 : n;
            if (x > m_high)
                return n;
            const size_t cell = Cell(x);
            low = m_cells[cell];
            count = m_cells[cell + 1] - low;
        }
        // The reach never falls, so the points short of x come first: halve
        // the span by selects rather than branches, which particles' ages
        // in no order would mispredict, as many times for every x as the
        // widest span takes, so that how many points a cell holds (none, one
        // or more, by the age) is no branch either; a span of one or none
        // halves to itself. The point of an empty cell is the next cell's
        // first, whose reach lies beyond x; the last cell holds the last
        // point, so no cell starts past it.
        const float* reach = m_reach.data();
        for (int h = 0; h < m_halvings; ++h) {
            const size_t half = count / 2;
            low = reach[low + half] >= x ? low : low + half;
            count -= half;
        }
        return low + (reach[low] >= x ? 0 : 1);
    }

    const ICurve* m_curve = nullptr;
    bool m_copied = false;
    // Of a copy: the curve of its set whose x it shares (its own index when
    // it read them itself); -1 when not copied.
    int m_knots = -1;
    bool m_ownKnots = false;
    std::vector<float> m_xs;
    std::vector<float> m_padded;
    std::vector<float> m_reach;
    std::vector<uint32_t> m_cells;
    // The halvings Find takes within a cell (or all the points, without
    // cells).
    int m_halvings = 0;
    float m_low = 0.0f;
    float m_high = 0.0f;
    float m_scale = 0.0f;
};

// The curves of an emitter's parameters made ready for the loops over its
// particles: the look's (colour r, g, b, a, then width and height) and the
// forces' (turning, gravity x and y, damping x and y), the splines copied
// (see CEffectCurve). Curves with the very same x share one look-up of an
// age. Made once for a set of curves and read by every loop and every run
// that uses that set (CEffectInstance2D keeps them, see EffectReadyCurves).
struct SEffectCurveTables {
    static constexpr int kLook = 6;
    static constexpr int kForces = 5;
    static constexpr int kAll = kLook + kForces;
    // The look's curves, then the forces'.
    CEffectCurve curves[kAll];
    // "Use Curve" of the look's parameters (the colour is clamped with it,
    // curve or none).
    bool colourCurve = false;
    bool sizeCurve = false;
    // Some parameter has "Use Curve".
    bool anyCurve = false;
    // Some force (turning, gravity, damping) has "Use Curve".
    bool forceCurve = false;

    // The curves of the emitter's parameters in the order of the set, with
    // whether each is used.
    using Sources = std::pair<const std::shared_ptr<ICurve>*, bool>[kAll];
    static void SourcesOf(const SEmitterDesc& emitter, Sources& sources) {
        const bool colour = emitter.particleColor.useCurve;
        const bool size = emitter.size.useCurve;
        const Sources all = {
            {&emitter.particleColor.curves[0], colour},     {&emitter.particleColor.curves[1], colour},
            {&emitter.particleColor.curves[2], colour},     {&emitter.particleColor.curves[3], colour},
            {&emitter.size.curves[0], size},                {&emitter.size.curves[1], size},
            {&emitter.rotationSpeed.curve, emitter.rotationSpeed.useCurve},
            {&emitter.gravity.curves[0], emitter.gravity.useCurve}, {&emitter.gravity.curves[1], emitter.gravity.useCurve},
            {&emitter.dumpForce.curves[0], emitter.dumpForce.useCurve},
            {&emitter.dumpForce.curves[1], emitter.dumpForce.useCurve}};
        std::copy(std::begin(all), std::end(all), std::begin(sources));
    }

    void Make(const SEmitterDesc& emitter) {
        colourCurve = emitter.particleColor.useCurve;
        sizeCurve = emitter.size.useCurve;
        forceCurve = emitter.rotationSpeed.useCurve || emitter.gravity.useCurve || emitter.dumpForce.useCurve;
        anyCurve = colourCurve || sizeCurve || forceCurve;
        // In the order of the set, each sharing the x of an earlier one where
        // they are the same.
        Sources sources;
        SourcesOf(emitter, sources);
        for (int k = 0; k < kAll; ++k)
            curves[k].Take(*sources[k].first, sources[k].second, curves, k);
        all.Group(curves);
        forces.Group(curves);
    }

    // The curves from From on, N of them.
    template <int From, int N>
    struct SSet {
        // The curve whose spot curve k reads; -1: asked on its own.
        int8_t leader[N] = {};
        // Every curve a copy on the first one's x: one spot serves all.
        bool shared = false;
        // The factors in lanes of four (the last lanes unused).
        static constexpr int kLanes = (N + 3) / 4 * 4;
        // Of shared copies: their padded values side by side, kLanes a
        // point, so that one spot gives every factor four at a time.
        std::vector<float> rows;

        void Group(const CEffectCurve (&all)[kAll]) {
            const CEffectCurve* curves = all + From;
            for (int k = 0; k < N; ++k) {
                leader[k] = -1;
                for (int l = 0; l <= k && leader[k] < 0; ++l)
                    if (curves[l].SameKnots(curves[k]))
                        leader[k] = int8_t(l);
            }
            shared = true;
            for (int k = 0; k < N; ++k)
                shared = shared && leader[k] == 0;
            rows.clear();
            if (!shared)
                return;
            const size_t points = curves[0].Padded().size();
            rows.assign(points * kLanes, 0.0f);
            for (int k = 0; k < N; ++k) {
                const std::vector<float>& padded = curves[k].Padded();
                for (size_t j = 0; j < points; ++j)
                    rows[j * kLanes + size_t(k)] = padded[j];
            }
        }
        // Of shared copies: the factors at a spot with those weights, into
        // out (the sums of CEffectCurve::At, in its order, lane by lane).
        EFFECT_INLINE void SharedAt(size_t first, float w0, float w1, float w2, float w3, float* out) const {
            const float* y = rows.data() + first * kLanes;
            const EffectFloats4 v0{w0, w0, w0, w0};
            const EffectFloats4 v1{w1, w1, w1, w1};
            const EffectFloats4 v2{w2, w2, w2, w2};
            const EffectFloats4 v3{w3, w3, w3, w3};
            for (int b = 0; b < kLanes; b += 4) {
                EffectFloats4 y0, y1, y2, y3;
                std::memcpy(&y0, y + b, sizeof(EffectFloats4));
                std::memcpy(&y1, y + kLanes + b, sizeof(EffectFloats4));
                std::memcpy(&y2, y + 2 * kLanes + b, sizeof(EffectFloats4));
                std::memcpy(&y3, y + 3 * kLanes + b, sizeof(EffectFloats4));
                const EffectFloats4 sum = v0 * y0 + v1 * y1 + v2 * y2 + v3 * y3;
                std::memcpy(out + b, &sum, sizeof(EffectFloats4));
            }
        }
        // The factors at four x, into out[0] … out[3] (as At gives them).
        EFFECT_INLINE void At4(const CEffectCurve (&all)[kAll], EffectFloats4 x, float* const (&out)[4]) const {
            if (!shared) {
                for (int l = 0; l < 4; ++l)
                    At(all, x[l], out[l]);
                return;
            }
            SEffectSpots spots;
            all[all[From].Knots()].Spots(x, spots);
            for (int l = 0; l < 4; ++l)
                SharedAt(spots.first[l], spots.w0[l], spots.w1[l], spots.w2[l], spots.w3[l], out[l]);
        }
        // The factors at x, into out (kLanes of them).
        EFFECT_INLINE void At(const CEffectCurve (&all)[kAll], float x, float* out) const {
            const CEffectCurve* curves = all + From;
            if (shared) {
                const SEffectSpot spot = all[curves[0].Knots()].Spot(x);
                SharedAt(spot.first, spot.w0, spot.w1, spot.w2, spot.w3, out);
                return;
            }
            SEffectSpot spots[N];
            for (int k = 0; k < N; ++k) {
                const int l = leader[k];
                if (l < 0) {
                    out[k] = curves[k](x);
                    continue;
                }
                if (l == k)
                    spots[k] = all[curves[k].Knots()].Spot(x);
                out[k] = curves[k].At(spots[l]);
            }
        }
    };
    SSet<0, kAll> all;
    SSet<kLook, kForces> forces;
};

// A loop's reading of an emitter's ready curves: the factors at an age,
// the last two ages asked of each set remembered with their factors (the
// particles of a fixed life born in the same sub-step ask the same ages
// one after another: the forces two in turn, over a span and in the last
// sub-step).
struct SEffectCurves {
    static constexpr int kLook = SEffectCurveTables::kLook;
    static constexpr int kForces = SEffectCurveTables::kForces;
    // Of the tables read (see SEffectCurveTables).
    bool colourCurve = false;
    bool sizeCurve = false;
    bool anyCurve = false;
    bool forceCurve = false;

    // Reads these tables from now on, remembering no ages.
    void Use(std::shared_ptr<const SEffectCurveTables> tables) {
        m_tables = std::move(tables);
        colourCurve = m_tables->colourCurve;
        sizeCurve = m_tables->sizeCurve;
        anyCurve = m_tables->anyCurve;
        forceCurve = m_tables->forceCurve;
        m_all.Forget();
        m_forces.Forget();
    }

    // The factors of all curves at tau: the look's, then the forces'.
    EFFECT_INLINE const float* AllAt(float tau) const { return m_all.At(*m_tables, m_tables->all, tau); }
    // The forces' factors at tau.
    EFFECT_INLINE const float* ForcesAt(float tau) const { return m_forces.At(*m_tables, m_tables->forces, tau); }
    // The factors of all curves (all) or the forces' at tau into out, not
    // remembered (for ages that seldom come again).
    EFFECT_INLINE void FactorsInto(bool all, float tau, float* out) const {
        if (all)
            m_tables->all.At(m_tables->curves, tau, out);
        else
            m_tables->forces.At(m_tables->curves, tau, out);
    }
    // The same at four tau, into out[0] … out[3].
    EFFECT_INLINE void FactorsInto4(bool all, EffectFloats4 tau, float* const (&out)[4]) const {
        if (all)
            m_tables->all.At4(m_tables->curves, tau, out);
        else
            m_tables->forces.At4(m_tables->curves, tau, out);
    }

private:
    // The ages remembered of a set of kLanes factors (no number: none) and
    // their factors; next: the one to replace.
    template <int Lanes>
    struct SRemembered {
        mutable float taus[2] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
        alignas(16) mutable float factors[2][Lanes] = {};
        mutable int next = 0;

        void Forget() { taus[0] = taus[1] = std::numeric_limits<float>::quiet_NaN(); }
        template <class Set>
        EFFECT_INLINE const float* At(const SEffectCurveTables& tables, const Set& set, float x) const {
            if (x == taus[0])
                return factors[0];
            if (x == taus[1])
                return factors[1];
            float* out = factors[next];
            taus[next] = x;
            next ^= 1;
            set.At(tables.curves, x, out);
            return out;
        }
    };
    using SAllSet = SEffectCurveTables::SSet<0, SEffectCurveTables::kAll>;
    using SForcesSet = SEffectCurveTables::SSet<kLook, kForces>;
    std::shared_ptr<const SEffectCurveTables> m_tables;
    SRemembered<SAllSet::kLanes> m_all;
    SRemembered<SForcesSet::kLanes> m_forces;

public:
    // The floats ForcesAt gives (the forces' factors, then unused lanes).
    static constexpr size_t kForceLanes = size_t(SForcesSet::kLanes);
    // The floats AllAt gives.
    static constexpr size_t kAllLanes = size_t(SAllSet::kLanes);
};
constexpr size_t kForceLanes = SEffectCurves::kForceLanes;

} // namespace

// What the ready curves of each emitter were made from, and the tables.
// (Its members' types are this file's own, as the cache is.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsubobject-linkage"
#endif
struct CEffectInstance2D::SCurveCache {
    static constexpr int kAll = SEffectCurveTables::kAll;
    // The curves of a set as an emitter has them: each one used (none where
    // "Use Curve" is clear) with its revision, and the "Use Curve" flags.
    // (The curves are held by the entry that keeps the key, so no other
    // curve takes the place of one while its key lives.)
    struct SKey {
        const ICurve* curves[kAll] = {};
        uint64_t revisions[kAll] = {};
        bool used[kAll] = {};

        explicit SKey(const SEmitterDesc& emitter) {
            SEffectCurveTables::Sources sources;
            SEffectCurveTables::SourcesOf(emitter, sources);
            for (int k = 0; k < kAll; ++k) {
                used[k] = sources[k].second;
                if (used[k] && *sources[k].first) {
                    curves[k] = sources[k].first->get();
                    revisions[k] = curves[k]->GetRevision();
                }
            }
        }
        bool operator==(const SKey& other) const {
            for (int k = 0; k < kAll; ++k)
                if (used[k] != other.used[k] || curves[k] != other.curves[k] || revisions[k] != other.revisions[k])
                    return false;
            return true;
        }
        // Its curves are as they were when it was taken.
        bool Current() const {
            for (int k = 0; k < kAll; ++k)
                if (curves[k] && curves[k]->GetRevision() != revisions[k])
                    return false;
            return true;
        }
        // The same flags and curves of the very same points (splines; other
        // curves only when they are the same object).
        bool SameCurves(const SKey& other) const {
            for (int k = 0; k < kAll; ++k) {
                if (used[k] != other.used[k] || !curves[k] != !other.curves[k])
                    return false;
                if (curves[k] == other.curves[k])
                    continue;
                const auto* a = dynamic_cast<const CCatmulRomSpline*>(curves[k]);
                const auto* b = dynamic_cast<const CCatmulRomSpline*>(other.curves[k]);
                if (!a || !b || a->GetPoints().size() != b->GetPoints().size() ||
                    std::memcmp(a->GetPoints().data(), b->GetPoints().data(), a->GetPoints().size() * sizeof(vec2)) != 0)
                    return false;
            }
            return true;
        }
    };
    struct SEntry {
        SKey key;
        std::shared_ptr<ICurve> held[kAll];
        std::shared_ptr<const SEffectCurveTables> tables;
    };

    std::mutex lock;
    // By emitter index.
    std::vector<std::optional<SEntry>> entries;

    // The ready curves of the emitter at index as its curves are now: those
    // made before when they still hold, those of another emitter whose
    // curves hold the same points, else made afresh.
    std::shared_ptr<const SEffectCurveTables> Ready(const SEmitterDesc& emitter, size_t index) {
        SKey key(emitter);
        std::lock_guard<std::mutex> hold(lock);
        if (entries.size() <= index)
            entries.resize(index + 1);
        std::optional<SEntry>& entry = entries[index];
        if (entry && entry->key == key)
            return entry->tables;
        std::shared_ptr<const SEffectCurveTables> tables;
        const SEffectCurveTables* differs = nullptr;
        for (const std::optional<SEntry>& other : entries) {
            if (!other || &other == &entry || other->tables.get() == differs || !other->key.Current())
                continue;
            if (key.SameCurves(other->key)) {
                tables = other->tables;
                break;
            }
            // The emitters after it that share its tables differ too.
            differs = other->tables.get();
        }
        if (!tables) {
            auto made = std::make_shared<SEffectCurveTables>();
            made->Make(emitter);
            tables = std::move(made);
        }
        entry = SEntry{key, {}, tables};
        SEffectCurveTables::Sources sources;
        SEffectCurveTables::SourcesOf(emitter, sources);
        for (int k = 0; k < kAll; ++k)
            if (key.curves[k])
                entry->held[k] = *sources[k].first;
        return tables;
    }
    // The tables of random fixed directions made by the fast-forward, kept
    // for its later runs (a table costs ten thousand sines and cosines), up
    // to kTurnsKept of them; by the bits of the range, which alone decide
    // the entries.
    static constexpr size_t kTurnsKept = 48;
    struct STurnTable {
        uint32_t minimum = 0, maximum = 0;
        std::shared_ptr<const std::vector<vec2>> turns;
    };
    std::vector<STurnTable> turnTables;

    // The table of that direction range: kept, or made (and kept while
    // there is room). keptOnly: none (and none made) when there is no more
    // room.
    std::shared_ptr<const std::vector<vec2>> TurnsOf(const SEffectRangeParam& direction, bool keptOnly = false) {
        uint32_t minimum, maximum;
        std::memcpy(&minimum, &direction.minimum, sizeof minimum);
        std::memcpy(&maximum, &direction.maximum, sizeof maximum);
        // Under the lock.
        const auto kept = [&]() -> std::shared_ptr<const std::vector<vec2>> {
            for (const STurnTable& table : turnTables)
                if (table.minimum == minimum && table.maximum == maximum)
                    return table.turns;
            return nullptr;
        };
        {
            std::lock_guard<std::mutex> hold(lock);
            if (auto table = kept())
                return table;
            if (keptOnly && turnTables.size() >= kTurnsKept)
                return nullptr;
        }
        // Made outside the lock: another run may make the same one meanwhile,
        // and the first kept serves from then on.
        auto made = std::make_shared<const std::vector<vec2>>(EffectDirectionTable(direction));
        std::lock_guard<std::mutex> hold(lock);
        if (auto table = kept())
            return table;
        if (turnTables.size() < kTurnsKept)
            turnTables.push_back({minimum, maximum, made});
        return made;
    }

    // The ready curves of an emitter of the effect, or made for this once
    // (an emitter passed from elsewhere).
    std::shared_ptr<const SEffectCurveTables> Ready(const std::vector<SEmitterDesc>& emitters,
                                                    const SEmitterDesc& emitter) {
        if (!emitter.particleColor.useCurve && !emitter.size.useCurve && !emitter.rotationSpeed.useCurve &&
            !emitter.gravity.useCurve && !emitter.dumpForce.useCurve) {
            // No curves to read: one empty set serves all.
            static const std::shared_ptr<const SEffectCurveTables> none = std::make_shared<SEffectCurveTables>();
            return none;
        }
        if (!emitters.empty() && &emitter >= emitters.data() && &emitter < emitters.data() + emitters.size())
            return Ready(emitter, size_t(&emitter - emitters.data()));
        auto made = std::make_shared<SEffectCurveTables>();
        made->Make(emitter);
        return made;
    }
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

CEffectInstance2D::CCurveCacheHolder::CCurveCacheHolder() : m_cache(std::make_shared<SCurveCache>()) {}

void CEffectInstance2D::PrepareTables() const {
    {
        std::lock_guard<std::mutex> hold(m_curveCache->lock);
        if (m_curveCache->entries.size() > m_emitters.size())
            m_curveCache->entries.resize(m_emitters.size());
    }
    std::vector<const SEmitterDesc*> turning;
    for (size_t i = 0; i < m_emitters.size(); ++i) {
        const SEmitterDesc& emitter = m_emitters[i];
        m_curveCache->Ready(emitter, i);
        // The fast-forward to a start offset looks up the random fixed
        // directions of emitters that may make many particles.
        if (m_startOffset > 0.0f && EffectTurnsWanted(emitter, emitter.maxParticles))
            turning.push_back(&emitter);
    }
    // Those that start first first: where more are kept than there is room
    // for, those fill the particles' bound.
    const auto starts = [](const SEmitterDesc* e) {
        return std::isnan(e->startOffset) ? std::numeric_limits<float>::infinity() : e->startOffset;
    };
    std::stable_sort(turning.begin(), turning.end(),
                     [&](const SEmitterDesc* a, const SEmitterDesc* b) { return starts(a) < starts(b); });
    for (const SEmitterDesc* emitter : turning)
        if (!m_curveCache->TurnsOf(emitter->initialDirection, true))
            break;
}

namespace {

// The factors of a run of particles' look-ups, asked ahead in one tight
// loop so that the memory reads of many look-ups overlap, where each
// particle's step, one after another, would wait on its own; for particles
// whose ages share no look-up (lives of their own). A step finds its factors
// here when its age is the one asked ahead, else looks them up itself.
class CEffectAhead {
public:
    static constexpr size_t kRun = 64;

    // For k = 0 … n - 1 (n at most kRun): tauOf(k, tau) answers whether
    // particle k looks up, and at which tau; all: the look's and the forces'
    // factors (AllAt), else the forces' (ForcesAt).
    template <class TauOf>
    void Fill(const SEffectCurves& curves, size_t n, bool all, TauOf&& tauOf) {
        m_all = all;
        m_count = std::min(n, kRun);
        // Four at a time, the last four repeating the last particle where
        // they are fewer; a particle that asks nothing is looked up at 0 and
        // its factors never read.
        for (size_t k = 0; k < m_count; k += 4) {
            EffectFloats4 taus;
            float* out[4];
            for (size_t l = 0; l < 4; ++l) {
                const size_t j = std::min(k + l, m_count - 1);
                float tau = 0.0f;
                m_asked[j] = tauOf(j, tau);
                m_taus[j] = tau;
                taus[l] = m_asked[j] ? tau : 0.0f;
                out[l] = m_factors[j];
            }
            curves.FactorsInto4(all, taus, out);
        }
    }
    void Clear() { m_count = 0; }
    // The factors asked for particle k (all: AllAt's), whatever its tau.
    EFFECT_INLINE const float* Asked(size_t k, bool all) const {
        return k < m_count && m_asked[k] && all == m_all ? m_factors[k] : nullptr;
    }
    // The factors of particle k at tau (all: AllAt's), when asked ahead.
    EFFECT_INLINE const float* Find(size_t k, float tau, bool all) const {
        const float* factors = Asked(k, all);
        return factors && std::memcmp(&m_taus[k], &tau, sizeof(float)) == 0 ? factors : nullptr;
    }

private:
    bool m_all = false;
    size_t m_count = 0;
    bool m_asked[kRun] = {};
    float m_taus[kRun] = {};
    alignas(16) float m_factors[kRun][SEffectCurves::kAllLanes] = {};
};
// A particle's slot among the look-ups asked ahead.
struct SEffectAheadSlot {
    const CEffectAhead* ahead = nullptr;
    size_t k = 0;
    // Asked at the very age the step reaches (its tau need not be compared).
    bool exact = false;
    EFFECT_INLINE const float* Find(float tau, bool all) const {
        if (!ahead)
            return nullptr;
        return exact ? ahead->Asked(k, all) : ahead->Find(k, tau, all);
    }
};

// The drawn colour and size of a newborn particle: its base ones.
EFFECT_INLINE void EffectBirthLook(SParticleRenderInfo& render, const SParticleMotion& motion) {
    render.red = motion.baseRed;
    render.green = motion.baseGreen;
    render.blue = motion.baseBlue;
    render.alpha = motion.baseAlpha;
    render.width = motion.baseWidth;
    render.height = motion.baseHeight;
}

// The drawn colour and size of a particle at its normalised age tau from
// the curves of the parameters that use them (the others stay as they are).
// f: the factors of the look's curves.
EFFECT_INLINE void EffectDrawnLook(const SEffectCurves& curves, SParticleRenderInfo& render,
                                   const SParticleMotion& motion, const float* f) {
    if (curves.colourCurve) {
        render.red = std::clamp(f[0] * motion.baseRed, 0.0f, 1.0f);
        render.green = std::clamp(f[1] * motion.baseGreen, 0.0f, 1.0f);
        render.blue = std::clamp(f[2] * motion.baseBlue, 0.0f, 1.0f);
        render.alpha = std::clamp(f[3] * motion.baseAlpha, 0.0f, 1.0f);
    }
    if (curves.sizeCurve) {
        render.width = f[4] * motion.baseWidth;
        render.height = f[5] * motion.baseHeight;
    }
}

// A particle's turning speed, gravity and damping at its normalised age tau.
struct SEffectForces {
    float omega, gx, gy, dx, dy;
};
// k: the factors of the forces' curves (none: no curves on them).
EFFECT_INLINE SEffectForces EffectForces(const SParticleMotion& motion, const float* k) {
    SEffectForces f{motion.rotationSpeed, motion.gravityX, motion.gravityY, motion.dampingX, motion.dampingY};
    if (k) {
        f.omega *= k[0];
        f.gx *= k[1];
        f.gy *= k[2];
        f.dx *= k[3];
        f.dy *= k[4];
    }
    return f;
}
EFFECT_INLINE SEffectForces EffectForcesAt(const SEffectCurves& curves, const SParticleMotion& motion, float tau,
                                           SEffectAheadSlot ahead = {}) {
    if (!curves.forceCurve)
        return EffectForces(motion, nullptr);
    const float* given = ahead.Find(tau, false);
    return EffectForces(motion, given ? given : curves.ForcesAt(tau));
}

// The first part of EffectStepParticle: ages the particle by dt, false
// when it dies; else draws its look (with look) and gives its forces at its
// new age.
template <bool Curves = true>
EFFECT_INLINE bool EffectAgeParticle(const SEffectCurves& curves, SParticleRenderInfo& render, SParticleMotion& motion,
                                     float dt, bool look, const float* forceFactors, SEffectAheadSlot ahead,
                                     SEffectForces& forces) {
    motion.age += dt;
    if (motion.lifeTime <= motion.age)
        return false;
    const float tau = Curves && curves.anyCurve ? motion.age / motion.lifeTime : 0.0f;
    if (forceFactors) {
        forces = EffectForces(motion, forceFactors);
    } else if (!Curves) {
        forces = EffectForces(motion, nullptr);
    } else if (look && (curves.colourCurve || curves.sizeCurve)) {
        // One look-up serves the look and the forces.
        const float* given = ahead.Find(tau, true);
        const float* f = given ? given : curves.AllAt(tau);
        EffectDrawnLook(curves, render, motion, f);
        forces = EffectForces(motion, curves.forceCurve ? f + SEffectCurves::kLook : nullptr);
    } else {
        forces = EffectForcesAt(curves, motion, tau, ahead);
    }
    return true;
}

// The second part of EffectStepParticle: moves the particle by dt under
// those forces (its velocity, damped, then its turn and its place).
EFFECT_INLINE void EffectMoveParticle(bool perAxis, SParticleRenderInfo& render, SParticleMotion& motion,
                                      const SEffectForces& forces, float dt) {
    motion.velocityX += forces.gx * dt;
    motion.velocityY += forces.gy * dt;

    const float dampX = std::max(forces.dx * dt, 0.0f);
    const float dampY = std::max(forces.dy * dt, 0.0f);
    const float speedX = std::fabs(motion.velocityX);
    const float speedY = std::fabs(motion.velocityY);
    float reduceX = 0.0f;
    float reduceY = 0.0f;
    if (perAxis) {
        reduceX = std::min(dampX, speedX);
        reduceY = std::min(dampY, speedY);
    } else {
        const vec2 unit = EffectUnit(speedX, speedY);
        const float amount = std::sqrt(dampX * dampX + dampY * dampY);
        reduceX = std::min(unit.x * amount, speedX);
        reduceY = std::min(unit.y * amount, speedY);
    }
    // Each reduction is at most the speed (0 at rest), so the sign of a zero
    // does not matter: no branch on the sign, which a spray of particles
    // would mispredict half the time.
    motion.velocityX -= std::copysign(reduceX, motion.velocityX);
    motion.velocityY -= std::copysign(reduceY, motion.velocityY);

    render.rotation += forces.omega * dt;
    render.x += motion.velocityX * dt;
    render.y += motion.velocityY * dt;
}

// Ages and moves one particle by dt; false when it dies. Without look, its
// drawn colour and size stay as they are (a later step draws them afresh).
// Curves: some parameter of the emitter has "Use Curve" (without, the loops
// over particles leave the curves alone).
// forceFactors: the factors of the forces' curves at the particle's new
// age, when the caller has them (only without look). ahead: where its
// look-up may have been asked ahead.
template <bool Curves = true>
EFFECT_INLINE bool EffectStepParticle(const SEffectCurves& curves, bool perAxis, SParticleRenderInfo& render,
                                      SParticleMotion& motion, float dt, bool look = true,
                                      const float* forceFactors = nullptr, SEffectAheadSlot ahead = {}) {
    SEffectForces forces;
    if (!EffectAgeParticle<Curves>(curves, render, motion, dt, look, forceFactors, ahead, forces))
        return false;
    EffectMoveParticle(perAxis, render, motion, forces, dt);
    return true;
}

// Asks ahead the look-ups of the step of dt of particles [0, n) of motions
// (EffectStepParticle with look, or without it when look is clear), their
// ages before it their own or, when given, ageBefore.
void EffectAskAheadStep(CEffectAhead& ahead, const SEffectCurves& curves, const SParticleMotion* motions, size_t n,
                        float dt, const float* ageBefore = nullptr, bool look = true) {
    const bool all = look && (curves.colourCurve || curves.sizeCurve);
    if (!all && !curves.forceCurve) {
        ahead.Clear();
        return;
    }
    ahead.Fill(curves, n, all, [&](size_t k, float& tau) {
        const SParticleMotion& motion = motions[k];
        const float age = (ageBefore ? *ageBefore : motion.age) + dt;
        if (motion.lifeTime <= age)
            return false;
        tau = age / motion.lifeTime;
        return true;
    });
}

// Up to four particles side by side, one a lane, moved through sub-steps
// as EffectStepParticle moves each one alone without its look: the same
// operations in the same order, lane by lane, so that the chains of one
// particle's sub-steps (a square root and a division each, along the
// velocity) overlap with the others'.
EFFECT_INLINE EffectFloats4 EffectSqrt(EffectFloats4 value) {
#if defined(__SSE__)
    return _mm_sqrt_ps(value);
#else
    for (int l = 0; l < 4; ++l)
        value[l] = std::sqrt(value[l]);
    return value;
#endif
}

struct SEffectLanes {
    static constexpr int kLanes = 4;
    int count = 0;
    SParticleRenderInfo* renders[kLanes] = {};
    SParticleMotion* motions[kLanes] = {};
    EffectFloats4 age{}, life{}, vx{}, vy{}, rotation{}, x{}, y{};
    EffectFloats4 omega{}, gx{}, gy{}, dx{}, dy{};
    // -1 in the lanes whose particle lives.
    EffectInts4 alive{};

    // The particles in lanes 0 … count - 1 (the others repeat the first).
    void Load(SParticleRenderInfo* const* r, SParticleMotion* const* m, int n) {
        count = n;
        for (int l = 0; l < kLanes; ++l) {
            renders[l] = r[l < n ? l : 0];
            motions[l] = m[l < n ? l : 0];
        }
        // Built whole from the four records (a lane at a time through memory
        // would stall every later read of the whole).
        age = Gather(motions, &SParticleMotion::age);
        life = Gather(motions, &SParticleMotion::lifeTime);
        vx = Gather(motions, &SParticleMotion::velocityX);
        vy = Gather(motions, &SParticleMotion::velocityY);
        rotation = Gather(renders, &SParticleRenderInfo::rotation);
        x = Gather(renders, &SParticleRenderInfo::x);
        y = Gather(renders, &SParticleRenderInfo::y);
        omega = Gather(motions, &SParticleMotion::rotationSpeed);
        gx = Gather(motions, &SParticleMotion::gravityX);
        gy = Gather(motions, &SParticleMotion::gravityY);
        dx = Gather(motions, &SParticleMotion::dampingX);
        dy = Gather(motions, &SParticleMotion::dampingY);
        alive = EffectInts4{-1, n > 1 ? -1 : 0, n > 2 ? -1 : 0, n > 3 ? -1 : 0};
    }
    void Store() const {
        for (int l = 0; l < count; ++l) {
            SParticleRenderInfo& render = *renders[l];
            SParticleMotion& motion = *motions[l];
            motion.age = age[l];
            motion.velocityX = vx[l];
            motion.velocityY = vy[l];
            render.rotation = rotation[l];
            render.x = x[l];
            render.y = y[l];
        }
    }
    bool AnyAlive() const { return (alive[0] | alive[1] | alive[2] | alive[3]) != 0; }
    template <class Record>
    static EFFECT_INLINE EffectFloats4 Gather(Record* const (&records)[kLanes], float Record::*field) {
        return EffectFloats4{records[0]->*field, records[1]->*field, records[2]->*field, records[3]->*field};
    }
    // Component c of four rows of factors.
    static EFFECT_INLINE EffectFloats4 Gather(const float* const (&rows)[kLanes], size_t c) {
        return EffectFloats4{rows[0][c], rows[1][c], rows[2][c], rows[3][c]};
    }

    // Ages every lane by dt and takes those whose life it reaches out of
    // alive. Their ages go on (lane 0's ages serve the table of a fixed
    // life), and what later moves leave in a lane that died is never kept.
    EFFECT_INLINE void Age(float dt) {
        age += dt;
        alive &= ~(life <= age);
    }
    // Then the forces' factors of each lane (factors[l][0 … 4], or none:
    // the base forces) move the lanes by dt.
    EFFECT_INLINE void Move(bool perAxis, float dt, const float* const (&factors)[kLanes]) {
        static constexpr float kOnes[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        const EffectInts4 scaled{factors[0] ? -1 : 0, factors[1] ? -1 : 0, factors[2] ? -1 : 0, factors[3] ? -1 : 0};
        const float* rows[kLanes];
        for (int l = 0; l < kLanes; ++l)
            rows[l] = factors[l] ? factors[l] : kOnes;
        const EffectFloats4 kOmega = Gather(rows, 0);
        const EffectFloats4 kGx = Gather(rows, 1);
        const EffectFloats4 kGy = Gather(rows, 2);
        const EffectFloats4 kDx = Gather(rows, 3);
        const EffectFloats4 kDy = Gather(rows, 4);
        const EffectFloats4 fOmega = scaled ? omega * kOmega : omega;
        const EffectFloats4 fGx = scaled ? gx * kGx : gx;
        const EffectFloats4 fGy = scaled ? gy * kGy : gy;
        const EffectFloats4 fDx = scaled ? dx * kDx : dx;
        const EffectFloats4 fDy = scaled ? dy * kDy : dy;
        vx += fGx * dt;
        vy += fGy * dt;
        Damp(perAxis, vx, vy, fDx * dt, fDy * dt);
        rotation += fOmega * dt;
        x += vx * dt;
        y += vy * dt;
    }
    // The damping of four velocities by their dampings over a step (before
    // std::max(d, 0)), as EffectStepParticle damps each.
    static EFFECT_INLINE void Damp(bool perAxis, EffectFloats4& vx, EffectFloats4& vy, EffectFloats4 dampX0,
                                   EffectFloats4 dampY0) {
        const EffectFloats4 zero{};
        // std::max(d, 0) and std::min(a, b) as the library picks.
        const EffectFloats4 dampX = dampX0 < zero ? zero : dampX0;
        const EffectFloats4 dampY = dampY0 < zero ? zero : dampY0;
        const EffectFloats4 speedX = (EffectFloats4)((EffectInts4)vx & INT32_MAX);
        const EffectFloats4 speedY = (EffectFloats4)((EffectInts4)vy & INT32_MAX);
        EffectFloats4 reduceX, reduceY;
        if (perAxis) {
            reduceX = speedX < dampX ? speedX : dampX;
            reduceY = speedY < dampY ? speedY : dampY;
        } else {
            // EffectUnit of the speeds, lanes of length 0 (or less) giving 0.
            const EffectFloats4 length = EffectSqrt(speedX * speedX + speedY * speedY);
            const EffectInts4 none = length <= zero;
            const EffectFloats4 unitX = none ? zero : speedX / length;
            const EffectFloats4 unitY = none ? zero : speedY / length;
            const EffectFloats4 amount = EffectSqrt(dampX * dampX + dampY * dampY);
            const EffectFloats4 alongX = unitX * amount;
            const EffectFloats4 alongY = unitY * amount;
            reduceX = speedX < alongX ? speedX : alongX;
            reduceY = speedY < alongY ? speedY : alongY;
        }
        // std::copysign.
        vx -= (EffectFloats4)(((EffectInts4)vx & INT32_MIN) | ((EffectInts4)reduceX & INT32_MAX));
        vy -= (EffectFloats4)(((EffectInts4)vy & INT32_MIN) | ((EffectInts4)reduceY & INT32_MAX));
    }
};

// The particles per sub-step of an emitter asked for a sub-step of dt: its
// frequency, for a GenMap shape scaled by the hit map's set share and the
// object's GenMap area against the effect's; 0 for a rate that is no
// positive number.
float EffectEmitterRate(const SEmitterDesc& emitter, SEmitContext& context, const vec2& effectGenMapSize, float dt) {
    float rate = emitter.particleFrequency * dt;
    if (emitter.shape == EMITTER_SHAPE_GENMAP) {
        if (const CHitMap* hitMap = context.GetHitMap()) {
            const float area = float(hitMap->GetWidth()) * float(hitMap->GetHeight());
            if (area != 0.0f)
                rate *= float(hitMap->GetSetPixelCount()) / area;
            const float effectArea = effectGenMapSize.x * effectGenMapSize.y;
            if (effectArea > 0.0f)
                rate *= context.genMapSize.x * context.genMapSize.y / effectArea;
        }
    }
    if (!(rate > 0.0f) || !std::isfinite(rate))
        rate = 0.0f;
    return rate;
}

// When an emitter emits (from its start offset to its end, the largest
// float without a duration) and the most particles it keeps alive: whatever
// the descriptions ask (an edit or a hierarchy file may hold any number),
// at most kMaxParticles.
struct SEffectWindow {
    float start = 0.0f;
    float end = 0.0f;
    int64_t most = 0;
};
SEffectWindow EffectWindowOf(const SEmitterDesc& emitter) {
    SEffectWindow window;
    window.start = emitter.startOffset;
    window.end = emitter.duration > 0.0f ? window.start + emitter.duration : std::numeric_limits<float>::max();
    window.most = std::clamp<int64_t>(emitter.maxParticles, 0, SEffectFileLimits::kMaxParticles);
    return window;
}

// std::trunc, inline where the baseline build calls it (the fast-forward
// asks it for every emitter at every sub-step): floats of 2^23 or more are
// whole, as are the infinities, and a number that is no number stays one;
// below, the conversion to an integer truncates, the sign kept for zeros.
EFFECT_INLINE float EffectTrunc(float value) {
    if (!(std::fabs(value) < 8388608.0f))
        return value;
    return std::copysign(static_cast<float>(static_cast<int32_t>(value)), value);
}

// The pace of an emitter of that window over a sub-step that ends at next:
// active then, its accumulator takes the rate, and gives up the whole
// particles it holds (answered); notExpired: the emitter may still emit
// after the sub-step.
EFFECT_INLINE float EffectEmitterPace(const SEffectWindow& window, float& accumulator, float next, float rate,
                                      bool& isActive, bool& notExpired) {
    isActive = window.start <= next && next < window.end;
    notExpired = next < window.end;
    if (isActive)
        accumulator += rate;
    const float whole = EffectTrunc(accumulator);
    accumulator -= whole;
    return whole;
}

// The particles an emitter of that window spawns in the sub-step from t to
// t + dt at that rate, given the particles alive in it and in the whole run
// before it spawns; the accumulator keeps the fraction (see
// EffectEmitterPace). The whole run keeps at most kMaxEffectParticles alive.
EFFECT_INLINE int64_t EffectEmitterCount(const SEffectWindow& window, float& accumulator, float t, float dt, float rate,
                                         int64_t alive, int64_t living, bool& notExpired) {
    const bool wasActive = window.start < t && t <= window.end;
    bool isActive = false;
    const float whole = EffectEmitterPace(window, accumulator, t + dt, rate, isActive, notExpired);
    // Bounded before the conversion: a huge accumulator is never a valid int.
    int64_t count = static_cast<int64_t>(std::clamp(whole, 0.0f, 2147483647.0f));
    const int64_t room = std::max<int64_t>(window.most - alive, 0);
    count = std::min(count, room);
    if (!wasActive && isActive)
        count = std::max<int64_t>(count, 1);
    return std::min(count, std::max<int64_t>(SEffectFileLimits::kMaxEffectParticles - living, 0));
}

// --- the fast-forward ----------------------------------------------------------------------

// The longest and the mean life time a particle of the parameter may get
// (a life time that is no finite number counts as endless).
float EffectLongestLife(const SEffectRangeParam& life) {
    const float longest = life.useRandom ? std::max(life.minimum, life.maximum) : life.value;
    return std::isfinite(longest) ? longest : std::numeric_limits<float>::infinity();
}
float EffectMeanLife(const SEffectRangeParam& life) {
    return life.useRandom ? life.minimum + 0.5f * (life.maximum - life.minimum) : life.value;
}

// Where the fixed direction of a particle born kEffectTurnsAhead births
// after the one being made finds its entry in the table of directions,
// when all of them live (those of a fixed life do): the jump from the
// generator's state at the start of a particle's making (its life drawn)
// to that particle's direction's number, over the numbers of the births
// before it. turnAhead: the emitter's particles draw a direction.
constexpr int32_t kEffectTurnsAhead = 4;
// The bytes of direction tables a core's cache keeps at hand.
constexpr size_t kEffectTurnsCached = size_t(512) * 1024;
struct SEffectTurnAhead {
    SEffectJump jump;
    bool turnAhead = false;
};
// birth: draws one birth's numbers (its life and the particle) from the
// counting draw handed to it, make: the particle's alone.
template <class Birth, class Make>
SEffectTurnAhead EffectTurnAheadOf(Birth&& birth, Make&& make) {
    SEffectCountingDraw whole;
    birth(whole);
    SEffectCountingDraw particle;
    make(particle);
    SEffectTurnAhead ahead;
    // A direction drawn (an angle at random) takes the number after those
    // before it.
    ahead.turnAhead = particle.beforeDirection >= 0;
    if (ahead.turnAhead)
        ahead.jump = SEffectJump::Over(kEffectTurnsAhead * whole.count + particle.beforeDirection + 1);
    return ahead;
}

// The sub-steps of a fast-forward: their lengths (all kEffectMaxSubStep
// but the last), and the age a particle reaches over k whole sub-steps,
// added up as UpdateParticles adds it.
struct SEffectSubSteps {
    std::vector<float> lengths;
    std::vector<float> ages;

    size_t Count() const { return lengths.size(); }
    // The age at the end of a particle born in sub-step born.
    float AgeAtEnd(size_t born) const { return ages[Count() - 1 - born] + lengths.back(); }
    // The sub-step in which a particle born in sub-step born with that life
    // time dies (its age reaches the life time); Count() when it outlives
    // them all. A life time that is no number never ends, as in
    // UpdateParticles.
    size_t DeathStep(size_t born, float life) const {
        if (std::isnan(life) || life > AgeAtEnd(born))
            return Count();
        // The whole sub-steps after which the age reaches the life time: the
        // first k of 1 … whole with ages[k] at or past it (whole + 1 for
        // none). The ages grow by about kEffectMaxSubStep a sub-step, so the
        // search starts where that puts the life and walks the step or two
        // rounding leaves (a bisection's branches would go astray for every
        // other particle); the ages only grow, so any start finds the same
        // k, and a truncated quotient (inline, where ceil is a call) serves.
        const size_t whole = Count() - 1 - born;
        const float guess = std::clamp(life / kEffectMaxSubStep, 0.0f, float(whole));
        size_t k = std::min(size_t(guess), whole) + 1;
        while (k > 1 && !(ages[k - 1] < life))
            --k;
        while (k <= whole && ages[k] < life)
            ++k;
        return born + k - 1;
    }
};

// Wide lanes pass only between helpers that are always inlined (lambdas
// too): no call made passes them, so their calling convention, which
// differs between the baseline and the wider build of EffectDampedBatch,
// never comes into play.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Particles moved side by side through their damped runs (two lanes each),
// in the widest registers the machine has: every lane's numbers are the
// same either way.
constexpr int kEffectDampedParticles = 4;

// The axes of those particles side by side, each one's x and y in a row:
// the same work on every lane, in as few registers as the machine allows.
// (Lanes of a fixed count: templates over the count would not compile
// everywhere.)
struct SEffectAxisLanes {
    static constexpr int N = 2 * kEffectDampedParticles;
    using Floats = float __attribute__((vector_size(4 * N)));
    using Ints = int32_t __attribute__((vector_size(4 * N)));
    using Doubles = double __attribute__((vector_size(8 * N)));
    using Longs = int64_t __attribute__((vector_size(8 * N)));

    static EFFECT_INLINE Floats CopySign(float magnitude, Floats sign) {
        const Floats size = Floats{} + magnitude;
        return (Floats)(((Ints)sign & INT32_MIN) | ((Ints)size & INT32_MAX));
    }
    static EFFECT_INLINE Floats Abs(Floats value) { return (Floats)((Ints)value & INT32_MAX); }
    static EFFECT_INLINE Doubles Widen(Floats value) { return __builtin_convertvector(value, Doubles); }
    static EFFECT_INLINE Longs Widen(Ints mask) { return __builtin_convertvector(mask, Longs); }
    // Each particle's x + y in both its lanes, added in that order (which
    // of two numbers that are no number comes out follows the order).
    static EFFECT_INLINE Floats PairSums(Floats value) {
        static_assert(N == 8, "the shuffles name eight lanes");
        return __builtin_shufflevector(value, value, 0, 0, 2, 2, 4, 4, 6, 6) +
               __builtin_shufflevector(value, value, 1, 1, 3, 3, 5, 5, 7, 7);
    }
    // The square roots, four at a time as std::sqrt gives them.
    static EFFECT_INLINE Floats Sqrt(Floats value) {
        static_assert(N % 4 == 0, "whole registers of four");
        for (int at = 0; at < N; at += 4) {
            EffectFloats4 four;
            std::memcpy(&four, reinterpret_cast<float*>(&value) + at, sizeof four);
            four = EffectSqrt(four);
            std::memcpy(reinterpret_cast<float*>(&value) + at, &four, sizeof four);
        }
        return value;
    }
    // Truncated towards zero, as a conversion to a 64-bit integer and back
    // gives it; narrow: every number is below 2^31 or no number, where one
    // to a 32-bit integer (packed, where the 64-bit one goes lane by lane)
    // gives the same (a number that is no number comes back negative either
    // way).
    static EFFECT_INLINE Doubles Truncated(Doubles value, bool narrow) {
        if (narrow)
            return __builtin_convertvector(__builtin_convertvector(value, Ints), Doubles);
        return __builtin_convertvector(__builtin_convertvector(value, Longs), Doubles);
    }
};

// The axes of particles (lanes as SEffectAxisLanes) over count sub-steps of
// length step, each adding gain to the velocity and then taking up to damp
// off its size (never turning it): the velocity and the position as the
// sub-steps one by one leave them, in closed form over the runs in which the
// velocity keeps its sign and changes by the same amount every sub-step.
//
// A velocity goes through at most three stages: a run while it keeps its
// sign (to the end when its speed never falls), the sub-step in which it
// stops or turns, then a run at the pace gravity beyond damping gives (none
// when damping holds it at rest). All three are worked out for every
// lane, an empty stage changing nothing, with selects rather than
// branches: the signs of a spray of particles follow no pattern, and a
// mispredicted branch costs more than the stage. What rounding leaves
// outside that course goes on sub-step by sub-step.
EFFECT_INLINE void EffectDampedAxes(SEffectAxisLanes::Floats& velocity, SEffectAxisLanes::Floats& position,
                                    SEffectAxisLanes::Floats gain, SEffectAxisLanes::Floats damp, int64_t count,
                                    float step) {
    using A = SEffectAxisLanes;
    using Floats = A::Floats;
    using Ints = A::Ints;
    using Doubles = A::Doubles;
    using Longs = A::Longs;
    constexpr int N = A::N;
    if (count <= 0)
        return;
    const Floats zero{};
    const Doubles none{};
    // A run of n sub-steps in which the velocity changes by change each.
    const auto run = [&](Doubles n, Floats change) EFFECT_INLINE_LAMBDA {
        const Doubles c = A::Widen(change);
        position += __builtin_convertvector(double(step) * (n * A::Widen(velocity) + c * n * (n + 1.0) * 0.5), Floats);
        velocity += __builtin_convertvector(n * c, Floats);
    };
    // One sub-step's velocity; the sign of a zero does not matter, as
    // 0 - min(damp, 0) is 0.
    const auto stepped = [&](Floats v) EFFECT_INLINE_LAMBDA {
        const Floats w = v + gain;
        const Floats size = A::Abs(w);
        return w - A::CopySign(1.0f, w) * (size < damp ? size : damp);
    };
    const double all = double(count);
    // 1. The run while the velocity keeps its sign: to the end when the speed
    // never falls, else up to the sub-step in which it would stop or turn,
    // ceil(q) - 1 sub-steps (q bounded so that it converts); none from rest.
    const Ints moving = velocity != zero;
    const Floats change = gain - A::CopySign(1.0f, velocity) * damp;
    const Ints keeps = moving & (A::CopySign(1.0f, velocity) * change >= zero);
    const Doubles ratio = A::Widen(A::Abs(velocity)) / A::Widen(A::Abs(change));
    const Doubles bound = none + (all + 1.0);
    Doubles q = bound < ratio ? bound : ratio;
    q = A::Widen(moving & ~keeps) ? q : none;
    const Doubles whole = A::Truncated(q, all < double(1 << 30));
    Doubles steady = whole == q ? whole - 1.0 : whole;
    steady = steady < all ? steady : none + all;
    steady = steady > 0.0 ? steady : none;
    const Doubles first = A::Widen(keeps) ? none + all : steady;
    run(first, change);
    Doubles left = all - first;
    // 2. The sub-step in which it stops or turns, when there is one left.
    const Longs turnsWide = left > 0.0;
    const Ints turns = __builtin_convertvector(turnsWide, Ints);
    const Floats after = stepped(velocity);
    velocity = turns ? after : velocity;
    position += turns ? after * step : zero;
    left = turnsWide ? left - 1.0 : none;
    // 3. From there on it keeps the sign of gravity, gaining what damping
    // leaves each sub-step, or stays at rest.
    const Floats pace = A::Abs(gain) > damp ? gain - A::CopySign(1.0f, gain) * damp : zero;
    const Ints astray = turns & ~((velocity == zero) | (velocity * pace > zero));
    int32_t anyAstray = 0;
    for (int lane = 0; lane < N; ++lane)
        anyAstray |= astray[lane];
    if (anyAstray) {
        // Rounding left a lane elsewhere: that one goes on sub-step by
        // sub-step.
        for (int lane = 0; lane < N; ++lane) {
            if (!astray[lane])
                continue;
            for (auto k = static_cast<int64_t>(left[lane]); k > 0; --k) {
                velocity[lane] = stepped(velocity)[lane];
                position[lane] += velocity[lane] * step;
            }
            left[lane] = 0.0;
        }
    }
    run(left, pace);
}

// The damped runs of a batch: particle i of the records moves over count
// sub-steps of length step with its gravity and damping (x, y) at forces[4i]
// … forces[4i + 3], its velocity and position taken from the records and
// put back. The damping takes off each axis its own share, or with perAxis
// clear a share of its length along the velocity the first sub-step gives.
struct SEffectDampedBatch {
    SParticleRenderInfo* renders = nullptr;
    SParticleMotion* motions = nullptr;
    size_t n = 0;
    const float* forces = nullptr;
    bool perAxis = true;
    int64_t count = 0;
    float step = 0.0f;
};

EFFECT_INLINE void EffectDampedBatchLanes(const SEffectDampedBatch& batch) {
    using A = SEffectAxisLanes;
    using Floats = A::Floats;
    using Ints = A::Ints;
    SParticleRenderInfo* const renders = batch.renders;
    SParticleMotion* const motions = batch.motions;
    const Floats zero{};
    for (size_t at = 0; at < batch.n; at += kEffectDampedParticles) {
        const size_t m = std::min<size_t>(kEffectDampedParticles, batch.n - at);
        // Built whole from the records and the forces, lanes past the last
        // particle repeating the first (pieces stored and read back whole
        // would stall the read).
        Floats velocity, position, gravity, damping;
        for (int l = 0; l < kEffectDampedParticles; ++l) {
            const size_t i = at + (size_t(l) < m ? size_t(l) : 0);
            const float* forces = batch.forces + 4 * i;
            velocity[2 * l] = motions[i].velocityX;
            velocity[2 * l + 1] = motions[i].velocityY;
            position[2 * l] = renders[i].x;
            position[2 * l + 1] = renders[i].y;
            gravity[2 * l] = forces[0];
            gravity[2 * l + 1] = forces[1];
            damping[2 * l] = forces[2];
            damping[2 * l + 1] = forces[3];
        }
        const Floats gain = gravity * batch.step;
        // std::max(d, 0) as the library picks.
        const Floats damped = damping * batch.step;
        Floats damp = damped < zero ? zero : damped;
        if (!batch.perAxis) {
            // EffectUnit of the speeds the first sub-step gives times the
            // length of the damping.
            const Floats speed = A::Abs(velocity + gain);
            const Floats length = A::Sqrt(A::PairSums(speed * speed));
            const Ints none = length <= zero;
            const Floats unit = none ? zero : speed / length;
            damp = unit * A::Sqrt(A::PairSums(damp * damp));
        }
        EffectDampedAxes(velocity, position, gain, damp, batch.count, batch.step);
        for (size_t l = 0; l < m; ++l) {
            motions[at + l].velocityX = velocity[2 * l];
            motions[at + l].velocityY = velocity[2 * l + 1];
            renders[at + l].x = position[2 * l];
            renders[at + l].y = position[2 * l + 1];
        }
    }
}

#if defined(__x86_64__)
// No fused multiply-add here: the lanes round as the baseline build does.
__attribute__((target("avx2"))) void EffectDampedBatchAvx2(const SEffectDampedBatch& batch) {
    EffectDampedBatchLanes(batch);
}
#endif
void EffectDampedBatchBase(const SEffectDampedBatch& batch) { EffectDampedBatchLanes(batch); }

void EffectDampedBatch(const SEffectDampedBatch& batch) {
#if defined(__x86_64__)
    // ORVEX_EFFECT_BASELINE=1 keeps to the baseline build (to compare the
    // two, or on a machine that misreports what it has).
    static const bool wide = __builtin_cpu_supports("avx2") && !std::getenv("ORVEX_EFFECT_BASELINE");
    if (wide)
        return EffectDampedBatchAvx2(batch);
#endif
    EffectDampedBatchBase(batch);
}
#pragma GCC diagnostic pop

// Runs step (index, render record, motion) on every particle of the state,
// in order, on the lists at its index; those it answers false for leave,
// the others move down over them after their step, order kept.
template <class Step>
void EffectKeepLiving(SEmitterState& state, Step&& step) {
    const size_t count = std::min(state.renderInfos.size(), state.motions.size());
    SParticleRenderInfo* renders = state.renderInfos.data();
    SParticleMotion* motions = state.motions.data();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!step(i, renders[i], motions[i]))
            continue;
        // A copy only for those that move down.
        if (kept != i) {
            renders[kept] = renders[i];
            motions[kept] = motions[i];
        }
        ++kept;
    }
    state.motions.resize(kept);
    state.renderInfos.resize(kept);
}

// Steps the particles of the state from index from on by dt, as
// EffectStepParticle steps each, a run of kRun at a time: before a run of n
// from index run, ask(run, n) (its look-ups asked ahead); then age(index,
// k, render, motion, forces) ages particle k of the run (index: its place
// before the run), false when it leaves, as EffectAgeParticle does. Those
// that leave go, the others moving down over them, order kept: a particle
// that moves down is copied to its new place first and stepped there (a
// record copied after the step's writes to it would wait on them). Damped
// along the velocity, the survivors of a run are damped side by side, four
// at a time (a square root and a division each, where one after another
// they would wait on each other); damped per axis, each moves at once.
template <class Ask, class Age>
void EffectStepRuns(SEmitterState& state, size_t from, bool perAxis, float dt, Ask&& ask, Age&& age) {
    constexpr size_t kRun = CEffectAhead::kRun;
    const size_t count = std::min(state.renderInfos.size(), state.motions.size());
    SParticleRenderInfo* renders = state.renderInfos.data();
    SParticleMotion* motions = state.motions.data();
    // A run's survivors' velocities and dampings; the lanes past the last
    // stay 0.
    alignas(16) float vx[kRun + 4] = {}, vy[kRun + 4] = {}, dampX[kRun + 4] = {}, dampY[kRun + 4] = {};
    size_t kept = std::min(from, count);
    for (size_t run = kept; run < count; run += kRun) {
        const size_t n = std::min(kRun, count - run);
        ask(run, n);
        const size_t first = kept;
        size_t m = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = run + k;
            if (kept != i) {
                renders[kept] = renders[i];
                motions[kept] = motions[i];
            }
            SParticleRenderInfo& render = renders[kept];
            SParticleMotion& motion = motions[kept];
            SEffectForces forces;
            if (!age(i, k, render, motion, forces))
                continue;
            ++kept;
            if (perAxis) {
                EffectMoveParticle(true, render, motion, forces, dt);
                continue;
            }
            vx[m] = motion.velocityX + forces.gx * dt;
            vy[m] = motion.velocityY + forces.gy * dt;
            dampX[m] = forces.dx * dt;
            dampY[m] = forces.dy * dt;
            render.rotation += forces.omega * dt;
            ++m;
        }
        if (m == 0)
            continue;
        for (size_t j = m; j < m + 4; ++j)
            vx[j] = vy[j] = dampX[j] = dampY[j] = 0.0f;
        for (size_t j = 0; j < m; j += 4) {
            EffectFloats4 v[2], d[2];
            std::memcpy(&v[0], vx + j, sizeof(EffectFloats4));
            std::memcpy(&v[1], vy + j, sizeof(EffectFloats4));
            std::memcpy(&d[0], dampX + j, sizeof(EffectFloats4));
            std::memcpy(&d[1], dampY + j, sizeof(EffectFloats4));
            SEffectLanes::Damp(perAxis, v[0], v[1], d[0], d[1]);
            std::memcpy(vx + j, &v[0], sizeof(EffectFloats4));
            std::memcpy(vy + j, &v[1], sizeof(EffectFloats4));
        }
        for (size_t j = 0; j < m; ++j) {
            SParticleRenderInfo& render = renders[first + j];
            SParticleMotion& motion = motions[first + j];
            motion.velocityX = vx[j];
            motion.velocityY = vy[j];
            render.x += vx[j] * dt;
            render.y += vy[j] * dt;
        }
    }
    state.motions.resize(kept);
    state.renderInfos.resize(kept);
}

} // namespace

// --- parameters ---------------------------------------------------------------------------

float SEffectRangeParam::Sample() const { return EffectEngineSample(*this); }
float SEffectFloatParam::Sample() const { return EffectEngineSample(*this); }
vec2 SEffectVec2Param::Sample() const { return EffectEngineSample(*this); }
color SEffectColorParam::Sample() const { return EffectEngineSample(*this); }

SEmitterDesc::SEmitterDesc() {
    initialSpeed.value = initialSpeed.minimum = initialSpeed.maximum = 1.0f;
    lifeTime.value = lifeTime.minimum = lifeTime.maximum = 1.0f;
    size.value = size.minimum = size.maximum = vec2{10.0f, 10.0f};
}

// --- the spawn context --------------------------------------------------------------------

const CHitMap* SEmitContext::GetHitMap() {
    if (!m_hitMapAsked) {
        m_hitMapAsked = true;
        if (!genMapName.empty()) {
            m_hitMap = std::dynamic_pointer_cast<CHitMap>(GetHitMapCache().GetHitMap(genMapName));
            if (m_hitMap && !m_hitMap->IsValid())
                m_hitMap.reset();
        }
    }
    return m_hitMap.get();
}

// --- the start offset ---------------------------------------------------------------------

float SEffectFileLimits::BoundStartOffset(float seconds) {
    if (std::isnan(seconds))
        return 0.0f;
    if (seconds > kMaxStartOffset)
        return kMaxStartOffset;
    return std::isfinite(seconds) ? seconds : 0.0f;
}

void CEffectInstance2D::SetStartOffset(float seconds) {
    const float bounded = SEffectFileLimits::BoundStartOffset(seconds);
    if (!(bounded == seconds))
        LogWarning("Effect \"%s\": a start offset of %g s is out of bounds; %g s is used", m_key.c_str(),
                   double(seconds), double(bounded));
    m_startOffset = bounded;
}

// --- running ------------------------------------------------------------------------------

void CEffectInstance2D::ResetPlayState(SEffectPlayState& state, const Matrix4& world) const {
    // Fresh states, whose lists keep the room of the last run: a dense
    // effect's start would otherwise take tens of megabytes from the
    // system afresh each time (and touch every page of them anew).
    std::vector<SEmitterState> last = std::move(state.emitterStates);
    state.emitterStates.clear();
    state.emitterStates.resize(m_emitters.size());
    for (size_t i = 0; i < std::min(last.size(), state.emitterStates.size()); ++i) {
        last[i].renderInfos.clear();
        last[i].motions.clear();
        state.emitterStates[i].renderInfos.swap(last[i].renderInfos);
        state.emitterStates[i].motions.swap(last[i].motions);
    }
    state.version = 0;
    state.time = 0.0f;
    state.lastPosition = world.GetTranslation();
}

bool CEffectInstance2D::AdvanceToStartOffset(SEffectPlayState& state, const Matrix4& world, bool drawLooks) const {
    if (!(m_startOffset > state.time))
        return false;
    // The offset is bounded on every road in; a state whose time lies far
    // before 0 is still fast-forwarded by at most the bound.
    return FastForward(state, world, std::min(m_startOffset - state.time, SEffectFileLimits::kMaxStartOffset),
                       drawLooks);
}

void CEffectInstance2D::DrawLooks(SEffectPlayState& state) const {
    for (size_t e = 0; e < state.emitterStates.size(); ++e)
        DrawLooks(state, e);
}

void CEffectInstance2D::DrawLooks(SEffectPlayState& state, size_t emitter) const {
    if (emitter >= std::min(state.emitterStates.size(), m_emitters.size()))
        return;
    SEmitterState& emitterState = state.emitterStates[emitter];
    if (!emitterState.looksDue)
        return;
    emitterState.looksDue = false;
    SEffectCurves curves;
    curves.Use(m_curveCache->Ready(m_emitters, m_emitters[emitter]));
    if (!curves.colourCurve && !curves.sizeCurve)
        return;
    // The look the last step of the fast-forward draws: at the age it
    // reached, over the life.
    const size_t count = std::min(emitterState.renderInfos.size(), emitterState.motions.size());
    for (size_t i = 0; i < count; ++i) {
        const SParticleMotion& motion = emitterState.motions[i];
        EffectDrawnLook(curves, emitterState.renderInfos[i], motion, curves.AllAt(motion.age / motion.lifeTime));
    }
}

SEmitContext CEffectInstance2D::BeginAdvance(SEffectPlayState& state, const Matrix4& world, bool& resized) const {
    resized = false;
    if (state.version != m_version) {
        state.emitterStates.resize(m_emitters.size());
        state.version = m_version;
        resized = true;
    }

    const vec2 position = world.GetTranslation();
    SEmitContext context;
    context.displacement = vec2{position.x - state.lastPosition.x, position.y - state.lastPosition.y};
    state.lastPosition = position;
    context.worldMatrix = world;
    if (!state.genMapNameOverride.empty()) {
        context.genMapName = state.genMapNameOverride;
        context.genMapSize = state.genMapSizeOverride;
    } else {
        context.genMapName = m_genMapName;
        context.genMapSize = m_genMapSize;
    }
    return context;
}

bool CEffectInstance2D::Advance(SEffectPlayState& state, const Matrix4& world, float dt) const {
    bool resized = false;
    const SEmitContext context = BeginAdvance(state, world, resized);

    // Each sub-step gets a fresh copy, so it asks the hit map afresh (at
    // most once).
    const auto runStep = [&](float stepDt) {
        SEmitContext stepContext = context;
        Step(state, stepContext, stepDt);
    };
    // A frame step that is no number runs no step. The loop ends early once
    // the run has ended (later steps would do nothing) or when subtracting no
    // longer shrinks the rest (a step so large it would never finish).
    if (!std::isfinite(dt))
        return resized;
    while (dt > kEffectMaxSubStep && state.active) {
        runStep(kEffectMaxSubStep);
        const float rest = dt - kEffectMaxSubStep;
        if (!(rest < dt))
            return resized;
        dt = rest;
    }
    runStep(dt);
    return resized;
}

void CEffectInstance2D::Step(SEffectPlayState& state, SEmitContext& context, float dt) const {
    if (!state.active)
        return;
    // A state never advanced since a reset may still be short of emitters.
    if (state.emitterStates.size() < m_emitters.size())
        state.emitterStates.resize(m_emitters.size());

    const float t = state.time;
    bool keepsRunning = false;
    int64_t living = 0;
    for (const SEmitterState& emitterState : state.emitterStates)
        living += int64_t(emitterState.renderInfos.size());
    for (size_t i = 0; i < m_emitters.size(); ++i) {
        const SEmitterDesc& emitter = m_emitters[i];
        SEmitterState& emitterState = state.emitterStates[i];
        bool notExpired = false;
        const int64_t count =
            EffectEmitterCount(EffectWindowOf(emitter), emitterState.accumulator, t, dt,
                               EffectEmitterRate(emitter, context, m_genMapSize, dt),
                               int64_t(emitterState.renderInfos.size()), living, notExpired);
        if (!state.stopEmitters && count > 0) {
            EmitParticles(emitter, emitterState, static_cast<int32_t>(count), context);
            living += count;
        }
        UpdateParticles(emitter, emitterState, dt);

        if (!emitterState.renderInfos.empty() || (notExpired && !state.stopEmitters))
            keepsRunning = true;
    }
    state.time = t + dt;
    state.active = keepsRunning;
}

bool CEffectInstance2D::FastForward(SEffectPlayState& state, const Matrix4& world, float dt, bool drawLooks) const {
    bool resized = false;
    SEmitContext context = BeginAdvance(state, world, resized);
    if (!std::isfinite(dt) || !state.active)
        return resized;
    if (state.emitterStates.size() < m_emitters.size())
        state.emitterStates.resize(m_emitters.size());

    // The sub-steps Advance would run, the time at the start of each (one
    // more: the end) and the ages they give.
    SEffectSubSteps sub;
    for (float rest = dt;;) {
        if (!(rest > kEffectMaxSubStep)) {
            sub.lengths.push_back(rest);
            break;
        }
        sub.lengths.push_back(kEffectMaxSubStep);
        const float next = rest - kEffectMaxSubStep;
        if (!(next < rest))
            break;
        rest = next;
    }
    const std::vector<float>& lengths = sub.lengths;
    const size_t steps = sub.Count();
    std::vector<float> times(steps + 1, state.time);
    sub.ages.assign(steps, 0.0f);
    for (size_t i = 0; i < steps; ++i) {
        times[i + 1] = times[i] + lengths[i];
        if (i > 0)
            sub.ages[i] = sub.ages[i - 1] + kEffectMaxSubStep;
    }

    // Particles born from this sub-step on may live at the end.
    float longest = 0.0f;
    for (const SEmitterDesc& emitter : m_emitters)
        longest = std::max(longest, EffectLongestLife(emitter.lifeTime));
    size_t tail = 0;
    while (tail < steps && !(times[steps] - times[tail] < longest + kEffectMaxSubStep))
        ++tail;

    // Per emitter: its table of directions and how its particles move.
    struct SForward {
        // The table of its random fixed direction, made once the emitter is
        // to make a quarter as many particles as the table has entries in
        // a sub-step or has made as many, when it may make many (a table
        // costs about as much as working out its entries' count of
        // directions).
        const vec2* turns = nullptr;
        bool wantsTurns = false;
        int64_t made = 0;
        // How many it may hold at the end (those alive and those it may
        // still make).
        int64_t room = 0;
        // Its curves, taken when it first moves a particle.
        SEffectCurves curves;
        bool curvesTaken = false;
        // The forces' factors of a fixed life's particles born in the
        // fast-forward at their ages through the sub-steps one by one
        // (kForceLanes an age), all of them reaching the same ages.
        float fineLife = std::numeric_limits<float>::quiet_NaN();
        std::vector<float> fineFactors;
        // Without curves on the forces, and with damping per axis (or
        // none), the closed form is exact over all the sub-steps at once.
        bool exact = false;
    };
    // The direction tables this run uses.
    std::vector<std::shared_ptr<const std::vector<vec2>>> tables;
    std::vector<SForward> forward(m_emitters.size());
    // The deaths due in each sub-step of each emitter, by sub-step (a
    // sub-step reads all of its row).
    std::vector<int64_t> deaths(steps * m_emitters.size(), 0);
    const auto deathsAt = [&](size_t step, size_t e) -> int64_t& { return deaths[step * m_emitters.size() + e]; };
    // The particles that may live at the end, so that the lists are sized
    // once: those the state holds, and at most the emitter's bound of those
    // it may spawn from the tail on (the burst and rounding aside).
    // What the schedule asks of each emitter at every sub-step, side by side
    // (a sub-step visits every emitter, whose descriptions and states lie
    // far apart): its window, its rates for a whole sub-step and for the
    // last one (all sub-steps but the last are as long as the first), and
    // its accumulator (handed back when the run ends).
    struct SPace {
        SEffectWindow window;
        float rate = 0.0f;
        float lastRate = 0.0f;
        float accumulator = 0.0f;
        // The particles it has alive.
        int64_t alive = 0;
    };
    std::vector<SPace> paces(m_emitters.size());
    int64_t mayLive = 0;
    for (size_t e = 0; e < m_emitters.size(); ++e) {
        const SEmitterDesc& emitter = m_emitters[e];
        SEmitterState& emitterState = state.emitterStates[e];
        SForward& f = forward[e];
        SPace& pace = paces[e];
        pace.window = EffectWindowOf(emitter);
        pace.rate = EffectEmitterRate(emitter, context, m_genMapSize, lengths[0]);
        pace.lastRate = EffectEmitterRate(emitter, context, m_genMapSize, lengths[steps - 1]);
        pace.accumulator = emitterState.accumulator;
        pace.alive = int64_t(std::min(emitterState.renderInfos.size(), emitterState.motions.size()));
        f.exact = !emitter.rotationSpeed.useCurve && !emitter.gravity.useCurve && !emitter.dumpForce.useCurve &&
                  emitter.perAxis;
        double births = 0.0;
        if (!state.stopEmitters) {
            births = double(std::max(emitterState.accumulator, 0.0f)) + 2.0;
            if (tail < steps)
                births += double(steps - 1 - tail) * double(pace.rate) + double(pace.lastRate);
        }
        f.room = pace.alive + int64_t(std::min(births, double(pace.window.most)));
        mayLive += f.room;
        f.wantsTurns = EffectTurnsWanted(emitter, f.room - pace.alive);
    }
    // The lists of all emitters together never hold more than the run's
    // bound: where their rooms add up to more, each is given its share of
    // the bound (those that fill beyond it grow, see makeRoom).
    for (size_t e = 0; e < m_emitters.size(); ++e) {
        const SForward& f = forward[e];
        SEmitterState& emitterState = state.emitterStates[e];
        const int64_t bound = SEffectFileLimits::kMaxEffectParticles;
        const int64_t reserve = mayLive > bound ? f.room * bound / mayLive : f.room;
        emitterState.renderInfos.reserve(size_t(std::max(reserve, paces[e].alive)));
        emitterState.motions.reserve(size_t(std::max(reserve, paces[e].alive)));
    }
    // Grows an emitter's lists ahead of a batch of n where they must: by four
    // times (a copy of what they hold per growth, few growths), never past
    // what the emitter and the run may hold.
    const auto makeRoom = [](SEmitterState& emitterState, const SPace& pace, int64_t n) {
        const size_t need = emitterState.renderInfos.size() + size_t(n);
        if (need <= emitterState.renderInfos.capacity() && need <= emitterState.motions.capacity())
            return;
        const size_t most = size_t(std::min<int64_t>(pace.window.most, SEffectFileLimits::kMaxEffectParticles));
        const size_t grown = std::max(need, std::min(4 * emitterState.renderInfos.capacity(), most));
        emitterState.renderInfos.reserve(grown);
        emitterState.motions.reserve(grown);
    };
    // Emitters of the same directions share a table (kept for later runs).
    const auto turnsOf = [&](const SEffectRangeParam& direction) {
        std::shared_ptr<const std::vector<vec2>> table = m_curveCache->TurnsOf(direction);
        if (std::find(tables.begin(), tables.end(), table) == tables.end())
            tables.push_back(table);
        return table->data();
    };

    // A particle born in sub-step born moves to the end: in closed form over
    // its whole sub-steps at once when that is exact, else through them one
    // by one while the fast-forward's budget for that lasts, else in spans;
    // then through the last sub-step (which may be shorter). False when it
    // dies on the way.
    int64_t fineLeft = kFastForwardFineSteps;
    // Particles made before they are moved (a few tens of kilobytes).
    constexpr int64_t kForwardBatch = 256;
    const int64_t spans = std::clamp<int64_t>(mayLive > 0 ? kFastForwardSpanWork / mayLive : 1, 1, kFastForwardSpans);
    const auto takeCurves = [&](const SEmitterDesc& emitter, SForward& f) {
        if (!f.curvesTaken) {
            f.curves.Use(m_curveCache->Ready(m_emitters, emitter));
            f.curvesTaken = true;
        }
    };
    // The last sub-step (which may be shorter): the ageing (false when the
    // particle dies in it) and the forces it ends with, then the move.
    const auto ageLast = [&](const SEffectCurves& curves, SParticleRenderInfo& render, SParticleMotion& motion,
                             SEffectForces& forces, SEffectAheadSlot ahead) EFFECT_INLINE_LAMBDA {
        return curves.anyCurve ? EffectAgeParticle(curves, render, motion, lengths[steps - 1], drawLooks, nullptr,
                                                   ahead, forces)
                               : EffectAgeParticle<false>(curves, render, motion, lengths[steps - 1], false, nullptr,
                                                          ahead, forces);
    };
    const auto finish = [&](const SEmitterDesc& emitter, const SEffectCurves& curves, SParticleRenderInfo& render,
                            SParticleMotion& motion) EFFECT_INLINE_LAMBDA {
        SEffectForces forces;
        if (!ageLast(curves, render, motion, forces, {}))
            return false;
        EffectMoveParticle(emitter.perAxis, render, motion, forces, lengths[steps - 1]);
        return true;
    };
    // Particles [from, to) of an emitter's lists, born in sub-step born, moved
    // over the last left of their whole sub-steps: in closed form at once
    // when that is exact, else in spans, each taking its forces' curves at
    // mid-span (asked ahead a run at a time when ahead is given); the damped
    // runs of all of them side by side. spanLives[k] tells whether particle
    // from + k still lives after them.
    std::vector<uint8_t> spanLives;
    std::vector<uint8_t> spanNewborns;
    std::vector<float> spanForces;
    const auto moveSpans = [&](const SEmitterDesc& emitter, SForward& f, size_t born, SEmitterState& emitterState,
                               size_t from, size_t to, int64_t left, CEffectAhead* ahead) {
        takeCurves(emitter, f);
        const SEffectCurves& curves = f.curves;
        const size_t n = to - from;
        SParticleRenderInfo* renders = emitterState.renderInfos.data() + from;
        SParticleMotion* motions = emitterState.motions.data() + from;
        const size_t whole = steps - born - 1;
        spanLives.assign(n, 1);
        spanNewborns.resize(n);
        for (size_t k = 0; k < n; ++k)
            spanNewborns[k] = motions[k].age == 0.0f;
        spanForces.resize(4 * n);
        // One span over the whole sub-steps: its look-ups asked ahead.
        const bool askAhead = ahead && spans == 1 && left > 0 && int64_t(whole) == left && curves.forceCurve;
        for (int64_t parts = f.exact ? 1 : spans; left > 0; --parts) {
            const int64_t count = parts == 1 ? left : (left + parts - 1) / parts;
            const float span = float(count) * kEffectMaxSubStep;
            for (size_t k = 0; k < n; ++k) {
                if (!spanLives[k])
                    continue;
                SParticleRenderInfo& render = renders[k];
                const SParticleMotion& motion = motions[k];
                // Asked ahead: its forces' factors at the very age asked.
                const float* given = nullptr;
                if (askAhead) {
                    const size_t run = k % CEffectAhead::kRun;
                    if (run == 0)
                        ahead->Fill(curves, std::min(CEffectAhead::kRun, n - k), false, [&](size_t j, float& tau) {
                            tau = (motions[k + j].age + 0.5f * span) / motions[k + j].lifeTime;
                            return true;
                        });
                    given = ahead->Asked(run, false);
                }
                const SEffectForces forces =
                    given ? EffectForces(motion, given)
                          : EffectForcesAt(curves, motion,
                                           curves.anyCurve ? (motion.age + 0.5f * span) / motion.lifeTime : 0.0f);
                float* at = spanForces.data() + 4 * k;
                at[0] = forces.gx;
                at[1] = forces.gy;
                at[2] = forces.dx;
                at[3] = forces.dy;
                render.rotation += forces.omega * span;
            }
            // Those that died on the way move too; nothing of theirs is kept.
            EffectDampedBatch({renders, motions, n, spanForces.data(), emitter.perAxis, count, kEffectMaxSubStep});
            left -= count;
            for (size_t k = 0; k < n; ++k) {
                if (!spanLives[k])
                    continue;
                SParticleMotion& motion = motions[k];
                // A particle born in the fast-forward ages exactly as a full
                // run ages it.
                motion.age = spanNewborns[k] ? sub.ages[whole - size_t(left)] : motion.age + span;
                spanLives[k] = !(motion.lifeTime <= motion.age);
            }
        }
    };
    // A particle the state holds (index in its emitter's lists), counted as
    // born in sub-step born, moved to the end: through its whole sub-steps
    // one by one while the fast-forward's budget for that lasts, else as
    // moveSpans moves it; then through the last sub-step. False when it dies
    // on the way.
    const auto move = [&](const SEmitterDesc& emitter, SForward& f, size_t born, SEmitterState& emitterState,
                          size_t index) {
        takeCurves(emitter, f);
        const SEffectCurves& curves = f.curves;
        SParticleRenderInfo& render = emitterState.renderInfos[index];
        SParticleMotion& motion = emitterState.motions[index];
        const size_t whole = steps - born - 1;
        const bool newborn = motion.age == 0.0f;
        int64_t left = int64_t(whole);
        if (!f.exact && left <= fineLeft) {
            fineLeft -= left;
            const bool tabled = curves.forceCurve && newborn && !emitter.lifeTime.useRandom;
            if (tabled && std::memcmp(&f.fineLife, &motion.lifeTime, sizeof(float)) != 0) {
                f.fineLife = motion.lifeTime;
                f.fineFactors.clear();
            }
            // The look of the last sub-step is the one drawn.
            bool lives = true;
            for (size_t i = born, j = 0; i + 1 < steps && lives; ++i, ++j) {
                const float* factors = nullptr;
                if (tabled) {
                    if (f.fineFactors.size() <= j * kForceLanes) {
                        // The age and its share of the life as the step works
                        // them out.
                        const float* at = curves.ForcesAt((motion.age + lengths[i]) / motion.lifeTime);
                        f.fineFactors.insert(f.fineFactors.end(), at, at + kForceLanes);
                    }
                    factors = f.fineFactors.data() + j * kForceLanes;
                }
                lives = EffectStepParticle(curves, emitter.perAxis, render, motion, lengths[i], false, factors);
            }
            return lives && finish(emitter, curves, render, motion);
        }
        moveSpans(emitter, f, born, emitterState, index, index + 1, left, nullptr);
        return spanLives[0] && finish(emitter, curves, render, motion);
    };
    // The newborns of sub-step born from index from on in the lists, as many
    // as the budget of sub-steps one by one takes in birth order, moved
    // through their whole sub-steps as move moves them, four at a time;
    // answers the index after the last of them, fineDied telling for each
    // whether it died on the way.
    std::vector<uint8_t> fineDied;
    CEffectAhead spanAhead;
    CEffectAhead stepAhead;
    const auto moveFine = [&](const SEmitterDesc& emitter, SForward& f, size_t born, SEmitterState& emitterState,
                              size_t from) {
        takeCurves(emitter, f);
        const SEffectCurves& curves = f.curves;
        const size_t end = std::min(emitterState.renderInfos.size(), emitterState.motions.size());
        const int64_t whole = int64_t(steps - born - 1);
        size_t fine = from;
        while (!f.exact && fine < end && whole <= fineLeft) {
            fineLeft -= whole;
            ++fine;
        }
        fineDied.assign(fine - from, 0);
        // Newborns of a fixed life all reach the same ages.
        const bool tabled = curves.forceCurve && !emitter.lifeTime.useRandom;
        // Four at a time, each lane a particle; lives of their own (ages that
        // seldom come again) eight at a time, two fours side by side, each
        // sub-step's look-ups and moves of one four overlapping with the
        // other's.
        constexpr size_t kLanes = SEffectLanes::kLanes;
        const auto moveLanes = [&](size_t at, auto groupCount) EFFECT_INLINE_LAMBDA {
            constexpr int kGroups = decltype(groupCount)::value;
            SEffectLanes lanes[kGroups];
            for (int g = 0; g < kGroups; ++g) {
                const size_t first = at + size_t(g) * kLanes;
                const int n = int(std::min(kLanes, fine - first));
                SParticleRenderInfo* renders[kLanes];
                SParticleMotion* motions[kLanes];
                for (int l = 0; l < n; ++l) {
                    renders[l] = &emitterState.renderInfos[first + size_t(l)];
                    motions[l] = &emitterState.motions[first + size_t(l)];
                }
                lanes[g].Load(renders, motions, n);
            }
            if (tabled && std::memcmp(&f.fineLife, &emitterState.motions[at].lifeTime, sizeof(float)) != 0) {
                f.fineLife = emitterState.motions[at].lifeTime;
                f.fineFactors.clear();
            }
            const auto anyAlive = [&] {
                bool any = false;
                for (const SEffectLanes& group : lanes)
                    any = any || group.AnyAlive();
                return any;
            };
            for (size_t i = born, j = 0; i + 1 < steps && anyAlive(); ++i, ++j) {
                const float* factors[kGroups][kLanes] = {};
                if (tabled) {
                    if (f.fineFactors.size() <= j * kForceLanes) {
                        // The age and its share of the life as the step works
                        // them out.
                        const float* row = curves.ForcesAt((lanes[0].age[0] + lengths[i]) / lanes[0].life[0]);
                        f.fineFactors.insert(f.fineFactors.end(), row, row + kForceLanes);
                    }
                    for (auto& group : factors)
                        for (const float*& lane : group)
                            lane = f.fineFactors.data() + j * kForceLanes;
                }
                alignas(16) float own[kGroups][kLanes][kForceLanes];
                for (int g = 0; g < kGroups; ++g) {
                    SEffectLanes& group = lanes[g];
                    group.Age(lengths[i]);
                    if (!tabled && curves.forceCurve) {
                        // All four looked up at once; a lane that died keeps
                        // none.
                        curves.FactorsInto4(false, group.age / group.life,
                                            {own[g][0], own[g][1], own[g][2], own[g][3]});
                        for (size_t l = 0; l < kLanes; ++l)
                            if (group.alive[l])
                                factors[g][l] = own[g][l];
                    }
                }
                for (int g = 0; g < kGroups; ++g)
                    lanes[g].Move(emitter.perAxis, lengths[i], factors[g]);
            }
            for (int g = 0; g < kGroups; ++g) {
                lanes[g].Store();
                for (int l = 0; l < lanes[g].count; ++l)
                    fineDied[at + size_t(g) * kLanes + size_t(l) - from] = !lanes[g].alive[l];
            }
        };
        size_t at = from;
        for (; !tabled && curves.forceCurve && at + 2 * kLanes <= fine; at += 2 * kLanes)
            moveLanes(at, std::integral_constant<int, 2>{});
        for (; at < fine; at += kLanes)
            moveLanes(at, std::integral_constant<int, 1>{});
        return fine;
    };

    // The particles the state holds count as born in the first sub-step.
    for (size_t e = 0; e < m_emitters.size(); ++e) {
        SForward& f = forward[e];
        EffectKeepLiving(state.emitterStates[e], [&](size_t index, SParticleRenderInfo&, SParticleMotion& motion) {
            const size_t dies = sub.DeathStep(0, motion.lifeTime - motion.age);
            if (dies < steps) {
                ++deathsAt(dies, e);
                return false;
            }
            return move(m_emitters[e], f, 0, state.emitterStates[e], index);
        });
    }

    // The numbers are drawn by the hundred thousand here.
    ScopedLocalRandom localRandom;
    // Where each emitter's particles find their directions ahead, counted
    // when it is first to ask.
    std::vector<std::optional<SEffectTurnAhead>> aheads(m_emitters.size());
    const auto turnAheadOf = [&](size_t e) -> const SEffectTurnAhead& {
        if (!aheads[e]) {
            const SEmitterDesc& emitter = m_emitters[e];
            const auto make = [&](SEffectCountingDraw& counter) {
                SParticleRenderInfo render;
                SParticleMotion motion;
                const float life = 0.0f;
                MakeParticle(emitter, context, 0.0f, &life, counter, render, motion);
            };
            aheads[e] = EffectTurnAheadOf(
                [&](SEffectCountingDraw& counter) {
                    EffectSample(emitter.lifeTime, counter);
                    make(counter);
                },
                make);
        }
        return *aheads[e];
    };
    // Without a displacement every share of it is a zero of its sign, which
    // a share of 0 gives too: no division per particle.
    const bool still = context.displacement.x == 0.0f && context.displacement.y == 0.0f;
    // The schedule, sub-step by sub-step, as Step runs it; a particle that
    // lives at the end is made and moved to it at its birth.
    int64_t living = 0;
    for (const SPace& pace : paces)
        living += pace.alive;
    const auto handBack = [&] {
        for (size_t e = 0; e < m_emitters.size(); ++e)
            state.emitterStates[e].accumulator = paces[e].accumulator;
    };
    for (size_t i = 0; i < steps; ++i) {
        // All sub-steps but the last are as long as the first.
        const bool last = i + 1 == steps;
        int64_t died = 0;
        bool keepsRunning = false;
        // The deaths due in this sub-step, emitter by emitter.
        const int64_t* dying = &deathsAt(i, 0);
        // At the run's bound nothing spawns in this sub-step (its deaths
        // come off after all emitters): only the paces and the deaths move.
        // A run at its bound for good (the file at the reader's limits:
        // 256 emitters over 1,200 sub-steps) spends its schedule so.
        // (Two loops: the one at the bound stays free of the spawning.)
        const bool full = living >= SEffectFileLimits::kMaxEffectParticles;
        // After an emitter's spawns: its deaths, and whether it keeps the
        // run going.
        const auto settle = [&](size_t e, bool notExpired) EFFECT_INLINE_LAMBDA {
            SPace& pace = paces[e];
            pace.alive -= dying[e];
            died += dying[e];
            if (pace.alive > 0 || (notExpired && !state.stopEmitters))
                keepsRunning = true;
        };
        const float next = times[i] + lengths[i];
        for (size_t e = 0; full && e < m_emitters.size(); ++e) {
            SPace& pace = paces[e];
            bool isActive = false;
            bool notExpired = false;
            EffectEmitterPace(pace.window, pace.accumulator, next, last ? pace.lastRate : pace.rate, isActive,
                              notExpired);
            settle(e, notExpired);
        }
        for (size_t e = 0; !full && e < m_emitters.size(); ++e) {
            SPace& pace = paces[e];
            bool notExpired = false;
            const int64_t count = EffectEmitterCount(pace.window, pace.accumulator, times[i], lengths[i],
                                                     last ? pace.lastRate : pace.rate, pace.alive, living, notExpired);
            if (!state.stopEmitters && count > 0) {
                SForward& f = forward[e];
                const SEmitterDesc& emitter = m_emitters[e];
                SEmitterState& emitterState = state.emitterStates[e];
                SEffectForwardDraw draw{{localRandom.State()}, f.turns};
                if (f.wantsTurns && !f.turns && i >= tail &&
                    (count >= kEffectUnitSteps / 4 || f.made >= kEffectUnitSteps))
                    draw.turns = f.turns = turnsOf(emitter.initialDirection);
                if (i < tail) {
                    deathsAt(sub.DeathStep(i, EffectMeanLife(emitter.lifeTime)), e) += count;
                } else {
                    // Made in batches at the ends of the lists, then moved to the
                    // end in birth order, those dying on the way taken out: the
                    // moves of a batch overlap where one particle's making and
                    // moving in turn would wait on each other.
                    // A fixed life ends in the same sub-step for all of them.
                    const bool fixedLife = !emitter.lifeTime.useRandom;
                    const size_t fixedDies = sub.DeathStep(i, emitter.lifeTime.value);
                    // The direction's entry of a particle made a few later,
                    // asked ahead once the tables of the run outgrow a
                    // core's cache (where they fit, the asking costs more
                    // than it saves).
                    const bool manyTurns = tables.size() * kEffectUnitSteps * sizeof(vec2) > kEffectTurnsCached;
                    const SEffectTurnAhead* ahead = draw.turns && manyTurns ? &turnAheadOf(e) : nullptr;
                    const bool askTurns = ahead && ahead->turnAhead;
                    for (int64_t k = 0; k < count;) {
                        const size_t batch = emitterState.renderInfos.size();
                        const int64_t batchEnd = std::min(count, k + kForwardBatch);
                        makeRoom(emitterState, pace, batchEnd - k);
                        for (; k < batchEnd; ++k) {
                            const float life = EffectSample(emitter.lifeTime, draw);
                            const size_t dies = fixedLife ? fixedDies : sub.DeathStep(i, life);
                            if (dies < steps) {
                                ++deathsAt(dies, e);
                                continue;
                            }
                            if (askTurns) {
                                const int32_t turn = RandOfState(ahead->jump(draw.state)) % kEffectUnitSteps;
                                __builtin_prefetch(draw.turns + turn);
                            }
                            // Made aside and stored once, where records made in
                            // the lists would be written twice.
                            SParticleRenderInfo render;
                            SParticleMotion motion;
                            const float share = still ? 0.0f : float(k) / float(count);
                            MakeParticle(emitter, context, share, &life, draw, render, motion);
                            emitterState.renderInfos.push_back(render);
                            emitterState.motions.push_back(motion);
                            ++f.made;
                        }
                        const size_t fine = f.exact ? batch : moveFine(emitter, f, i, emitterState, batch);
                        const size_t end = emitterState.motions.size();
                        const size_t whole = steps - i - 1;
                        // Lives of their own: the particles' ages share no
                        // look-ups, which are asked ahead a run at a time.
                        takeCurves(emitter, f);
                        const bool askAhead = f.curves.anyCurve && emitter.lifeTime.useRandom;
                        moveSpans(emitter, f, i, emitterState, fine, end, int64_t(whole),
                                  askAhead ? &spanAhead : nullptr);
                        EffectStepRuns(
                            emitterState, batch, emitter.perAxis, lengths[steps - 1],
                            [&](size_t run, size_t n) {
                                if (askAhead)
                                    EffectAskAheadStep(stepAhead, f.curves, emitterState.motions.data() + run, n,
                                                       lengths[steps - 1], &sub.ages[whole], drawLooks);
                            },
                            [&](size_t index, size_t k, SParticleRenderInfo& render, SParticleMotion& motion,
                                SEffectForces& forces) EFFECT_INLINE_LAMBDA {
                                const bool lived = index < fine ? !fineDied[index - batch] : spanLives[index - fine];
                                return lived && ageLast(f.curves, render, motion, forces,
                                                        {askAhead ? &stepAhead : nullptr, k});
                            });
                    }
                }
                pace.alive += count;
                living += count;
                localRandom.SetState(draw.state);
            }
            settle(e, notExpired);
        }
        // The emitters of the next sub-step see those alive after this one.
        living -= died;
        state.time = times[i + 1];
        state.active = keepsRunning;
        if (!keepsRunning) {
            // Nothing lives or emits: the run ends here, as Advance's does.
            handBack();
            for (SEmitterState& emitterState : state.emitterStates) {
                emitterState.renderInfos.clear();
                emitterState.motions.clear();
            }
            return resized;
        }
    }
    handBack();
    // The looks left undrawn (see AdvanceToStartOffset).
    for (size_t e = 0; !drawLooks && e < m_emitters.size(); ++e) {
        const SEmitterDesc& emitter = m_emitters[e];
        SEmitterState& emitterState = state.emitterStates[e];
        emitterState.looksDue = (emitter.particleColor.useCurve || emitter.size.useCurve) &&
                                !emitterState.renderInfos.empty();
    }
    return resized;
}

void CEffectInstance2D::EmitParticles(const SEmitterDesc& emitter, SEmitterState& state, int32_t count,
                                      SEmitContext& context) const {
    if (count <= 0)
        return;
    state.renderInfos.reserve(state.renderInfos.size() + size_t(count));
    state.motions.reserve(state.motions.size() + size_t(count));
    // The engine's numbers, drawn inline from the thread's copy of the
    // generator (a frame may spawn thousands).
    ScopedLocalRandom localRandom;
    SEffectInlineDraw draw{localRandom.State()};
    for (int32_t k = 0; k < count; ++k) {
        SParticleRenderInfo render;
        SParticleMotion motion;
        MakeParticle(emitter, context, float(k) / float(count), nullptr, draw, render, motion);
        state.renderInfos.push_back(render);
        state.motions.push_back(motion);
    }
    localRandom.SetState(draw.state);
}

template <class Draw>
void CEffectInstance2D::MakeParticle(const SEmitterDesc& emitter, SEmitContext& context, float share,
                                     const float* lifeTimeGiven, Draw& draw, SParticleRenderInfo& render,
                                     SParticleMotion& motion) const {
    const float width = emitter.fieldSize.x;
    const float height = emitter.fieldSize.y;
    const Matrix4& world = context.worldMatrix;
    // 1. The offset from the emitter's origin.
    vec2 offset;
    switch (emitter.shape) {
    case EMITTER_SHAPE_LINE: {
        const float s = float(draw.Rand() % 10000) / 5000.0f - 1.0f;
        offset = vec2{s * width / 2.0f, s * height / 2.0f};
        break;
    }
    case EMITTER_SHAPE_CIRCLE: {
        const float angle = kEffectTwoPi * draw.Unit();
        const float diameter = std::sqrt(width * width + height * height);
        const float f = emitter.emitOnEdge ? 1.0f : std::sqrt(draw.Unit());
        offset = vec2{std::cos(angle) * f * diameter / 2.0f, std::sin(angle) * f * diameter / 2.0f};
        break;
    }
    case EMITTER_SHAPE_ELLIPSE: {
        const float angle = EffectRandomRange(draw, 0.0f, kEffectTwoPi);
        const float f = emitter.emitOnEdge ? 1.0f : std::sqrt(draw.Unit());
        offset = vec2{std::cos(angle) * f * width / 2.0f, std::sin(angle) * f * height / 2.0f};
        break;
    }
    case EMITTER_SHAPE_RECTANGLE: {
        if (emitter.emitOnEdge) {
            const float u = draw.Unit() * (2.0f * height + 2.0f * width) - 2.0f * width;
            const float s = EffectSign(2.0f * draw.Unit() - 1.0f);
            if (u < 0.0f)
                offset = vec2{(u + width) / 2.0f, s * height / 2.0f};
            else
                offset = vec2{s * width / 2.0f, (u - height) / 2.0f};
        } else {
            const float r1 = draw.Unit();
            const float r2 = draw.Unit();
            offset = vec2{width * (r1 - 0.5f), height * (r2 - 0.5f)};
        }
        break;
    }
    case EMITTER_SHAPE_GENMAP: {
        const vec2& g = context.genMapSize;
        if (const CHitMap* hitMap = context.GetHitMap()) {
            const int32_t points = hitMap->GetSetPixelCount();
            const auto index = static_cast<int32_t>(EffectRandomRange(draw, 0.0f, float(points)));
            int32_t column = 0;
            int32_t row = 0;
            if (hitMap->GetSetPixel(index, column, row) && hitMap->GetWidth() > 0 && hitMap->GetHeight() > 0)
                offset = vec2{(float(column) / float(hitMap->GetWidth()) - 0.5f) * g.x,
                              (float(row) / float(hitMap->GetHeight()) - 0.5f) * g.y};
        } else {
            const float x = EffectRandomRange(draw, -0.5f, 0.5f) * g.x;
            const float y = EffectRandomRange(draw, -0.5f, 0.5f) * g.y;
            offset = vec2{x, y};
        }
        break;
    }
    default:
        break;
    }

    // 2-3. Speed and velocity.
    const float speed = EffectSample(emitter.initialSpeed, draw);
    float vx = 0.0f;
    float vy = 0.0f;
    if (emitter.initialDirectionType == INITIAL_DIRECTION_FIXED || emitter.shape == EMITTER_SHAPE_POINT) {
        const vec2 turn = EffectDirection(emitter.initialDirection, draw);
        vx = -speed * turn.x;
        vy = speed * turn.y;
    } else if (emitter.initialDirectionType == INITIAL_DIRECTION_INWARD ||
               emitter.initialDirectionType == INITIAL_DIRECTION_OUTWARD) {
        const vec2 unit = EffectUnit(offset.x, offset.y);
        const float sign = emitter.initialDirectionType == INITIAL_DIRECTION_INWARD ? -1.0f : 1.0f;
        vx = sign * speed * unit.x;
        vy = sign * speed * unit.y;
    } else {
        vy = speed;
    }
    float vz = 0.0f;

    // 4. Spread along the displacement.
    vec2 position{offset.x + share * context.displacement.x, offset.y + share * context.displacement.y};

    // 5. The sampled properties, in this order.
    const color sampledColor = EffectSample(emitter.particleColor, draw);
    vec2 size = EffectSample(emitter.size, draw);
    const float rotationSpeed = EffectSample(emitter.rotationSpeed, draw);
    vec2 gravity = EffectSample(emitter.gravity, draw);
    vec2 damping = EffectSample(emitter.dumpForce, draw);
    const float lifeTime = lifeTimeGiven ? *lifeTimeGiven : EffectSample(emitter.lifeTime, draw);

    // 6. World space.
    if (emitter.worldSpace) {
        position = world.TransformPoint(position);
        size = EffectTurnVector(world, size.x, size.y);
        gravity = EffectTurnVector(world, gravity.x, gravity.y);
        damping = EffectTurnVector(world, damping.x, damping.y);
        const float wx = world.m[0][0] * vx + world.m[1][0] * vy;
        const float wy = world.m[0][1] * vx + world.m[1][1] * vy;
        vz = world.m[0][2] * vx + world.m[1][2] * vy;
        vx = wx;
        vy = wy;
    }

    // 7. The records; the drawn look starts as the base one.
    motion = SParticleMotion{lifeTime, size.x, size.y, sampledColor.r, sampledColor.g, sampledColor.b,
                             sampledColor.a, rotationSpeed, gravity.x, gravity.y, damping.x, damping.y,
                             0.0f, vx, vy, vz};
    render = SParticleRenderInfo{};
    render.x = position.x;
    render.y = position.y;
    EffectBirthLook(render, motion);
}

void CEffectInstance2D::UpdateParticles(const SEmitterDesc& emitter, SEmitterState& state, float dt) const {
    // Every particle that lives on is drawn afresh at its new age.
    state.looksDue = false;
    // Asking look-ups ahead pays from a few particles on.
    constexpr size_t kAskAheadFrom = 16;
    SEffectCurves curves;
    curves.Use(m_curveCache->Ready(m_emitters, emitter));
    const bool perAxis = emitter.perAxis;
    // Survivors move down over the dead in one pass, order kept.
    if (curves.anyCurve && emitter.lifeTime.useRandom && state.motions.size() >= kAskAheadFrom) {
        // Lives of their own: the particles' ages share no look-ups, which
        // are asked ahead a run at a time.
        thread_local CEffectAhead ahead;
        EffectStepRuns(
            state, 0, perAxis, dt,
            [&](size_t run, size_t n) { EffectAskAheadStep(ahead, curves, state.motions.data() + run, n, dt); },
            [&](size_t, size_t k, SParticleRenderInfo& render, SParticleMotion& motion, SEffectForces& forces) {
                // Asked as the step ages and divides: at the step's own age.
                return EffectAgeParticle(curves, render, motion, dt, true, nullptr, {&ahead, k, true}, forces);
            });
    } else if (curves.anyCurve) {
        EffectStepRuns(
            state, 0, perAxis, dt, [](size_t, size_t) {},
            [&](size_t, size_t, SParticleRenderInfo& render, SParticleMotion& motion, SEffectForces& forces) {
                return EffectAgeParticle(curves, render, motion, dt, true, nullptr, {}, forces);
            });
    } else {
        EffectStepRuns(
            state, 0, perAxis, dt, [](size_t, size_t) {},
            [&](size_t, size_t, SParticleRenderInfo& render, SParticleMotion& motion, SEffectForces& forces) {
                return EffectAgeParticle<false>(curves, render, motion, dt, true, nullptr, {}, forces);
            });
    }
}

} // namespace Orvex
