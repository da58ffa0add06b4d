// The curves of a particle effect made ready for the loops over many
// particles, and the tables they read:
// - CEffectCurve: one curve as the loops read it, a spline's value found
//   by bisection within a grid of cells over a copy of its points, equal
//   bit for bit to what the curve itself gives (CCatmulRomSpline::Evaluate);
// - SEffectCurveTables: the eleven curves of an emitter (colour, size,
//   rotation, gravity, damping), those on the very same x sharing one
//   look-up of an age;
// - SEffectCurves: a loop's reading of those tables, the last two ages of
//   each set remembered;
// - CEffectBatchedSamples: the curve samples of a run of particles taken in
//   one tight loop, so that their memory reads overlap;
// - CEffectInstance2D::SCurveCache: the tables of each emitter of an
//   effect, shared by all its runs, and the direction tables (the sines
//   and cosines of a random fixed direction) the fast-forward reads.
// Whatever the tables give is the factor EffectCurveFactor (ParticleRules.h)
// gives; the tests compare the two.
#pragma once

#include "effects/ParticleRules.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Orvex {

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
// it. Points out of order or x that are not finite find the same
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
            // A point whose x is NaN is never the one found.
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
    bool SameKnots(const CEffectCurve& other) const { return Copied() && other.Copied() && m_knots == other.m_knots; }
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
        // neighbours: values that are not finite are asked of the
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
    // (x NaN among them).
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
// particles: the colour and size (colour r, g, b, a, then width and height) and the
// forces' (rotation, gravity x and y, damping x and y), the splines copied
// (see CEffectCurve). Curves with the very same x share one look-up of an
// age. Made once for a set of curves and read by every loop and every run
// that uses that set (CEffectInstance2D keeps them, see EffectReadyCurves).
struct SEffectCurveTables {
    static constexpr int kColourAndSize = 6;
    static constexpr int kForces = 5;
    static constexpr int kAll = kColourAndSize + kForces;
    // The colour and size curves, then the forces'.
    CEffectCurve curves[kAll];
    // "Use Curve" of the colour and size parameters (the colour is clamped with it,
    // curve or none).
    bool colourCurve = false;
    bool sizeCurve = false;
    // Some parameter has "Use Curve".
    bool anyCurve = false;
    // Some force (rotation, gravity, damping) has "Use Curve".
    bool forceCurve = false;

    // The curves of the emitter's parameters in the order of the set, with
    // whether each is used.
    using Sources = std::pair<const std::shared_ptr<ICurve>*, bool>[kAll];
    static void SourcesOf(const SEmitterDesc& emitter, Sources& sources) {
        const bool colour = emitter.particleColor.useCurve;
        const bool size = emitter.size.useCurve;
        const Sources all = {{&emitter.particleColor.curves[0], colour},
                             {&emitter.particleColor.curves[1], colour},
                             {&emitter.particleColor.curves[2], colour},
                             {&emitter.particleColor.curves[3], colour},
                             {&emitter.size.curves[0], size},
                             {&emitter.size.curves[1], size},
                             {&emitter.rotationSpeed.curve, emitter.rotationSpeed.useCurve},
                             {&emitter.gravity.curves[0], emitter.gravity.useCurve},
                             {&emitter.gravity.curves[1], emitter.gravity.useCurve},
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
    SSet<kColourAndSize, kForces> forces;
};

// A loop's reading of an emitter's ready curves: the factors at an age,
// the last two ages asked of each set remembered with their factors (the
// particles of a fixed life born in the same sub-step ask the same ages
// one after another: the forces twice each, over a span and in the last
// sub-step).
struct SEffectCurves {
    static constexpr int kColourAndSize = SEffectCurveTables::kColourAndSize;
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

    // The factors of all curves at tau: the colour and size, then the forces'.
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
    // The ages remembered of a set of kLanes factors (NaN: none) and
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
    using SForcesSet = SEffectCurveTables::SSet<kColourAndSize, kForces>;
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


// The factors of a run of particles' look-ups, sampled ahead in a batch in one tight
// loop so that the memory reads of many look-ups overlap, where each
// particle's step, one after another, would wait on its own; for particles
// whose ages share no look-up (random lifetimes). A step finds its factors
// here when its age is the one sampled ahead in a batch, else looks them up itself.
class CEffectBatchedSamples {
public:
    static constexpr size_t kRun = 64;

    // For k = 0 … n - 1 (n at most kRun): tauOf(k, tau) answers whether
    // particle k reads its curves, and at which tau; all: the colour and size and the forces'
    // factors (AllAt), else the forces' (ForcesAt).
    template <class TauOf>
    void Fill(const SEffectCurves& curves, size_t n, bool all, TauOf&& tauOf) {
        m_all = all;
        m_count = std::min(n, kRun);
        // Four at a time, the last four repeating the last particle where
        // they are fewer; a particle that wants no sample is read at 0 and
        // its factors never read.
        for (size_t k = 0; k < m_count; k += 4) {
            EffectFloats4 taus;
            float* out[4];
            for (size_t l = 0; l < 4; ++l) {
                const size_t j = std::min(k + l, m_count - 1);
                float tau = 0.0f;
                m_sampled[j] = tauOf(j, tau);
                m_taus[j] = tau;
                taus[l] = m_sampled[j] ? tau : 0.0f;
                out[l] = m_factors[j];
            }
            curves.FactorsInto4(all, taus, out);
        }
    }
    void Clear() { m_count = 0; }
    // The factors sampled for particle k (all: AllAt's), whatever its tau.
    EFFECT_INLINE const float* Sampled(size_t k, bool all) const {
        return k < m_count && m_sampled[k] && all == m_all ? m_factors[k] : nullptr;
    }
    // The factors of particle k at tau (all: AllAt's), when sampled ahead in a batch.
    EFFECT_INLINE const float* Find(size_t k, float tau, bool all) const {
        const float* factors = Sampled(k, all);
        return factors && std::memcmp(&m_taus[k], &tau, sizeof(float)) == 0 ? factors : nullptr;
    }

private:
    bool m_all = false;
    size_t m_count = 0;
    bool m_sampled[kRun] = {};
    float m_taus[kRun] = {};
    alignas(16) float m_factors[kRun][SEffectCurves::kAllLanes] = {};
};
// A particle's slot among the look-ups sampled ahead in a batch.
struct SEffectBatchedSlot {
    const CEffectBatchedSamples* ahead = nullptr;
    size_t k = 0;
    // Sampled at the very age the step reaches (its tau need not be compared).
    bool exact = false;
    EFFECT_INLINE const float* Find(float tau, bool all) const {
        if (!ahead)
            return nullptr;
        return exact ? ahead->Sampled(k, all) : ahead->Find(k, tau, all);
    }
};

// The drawn colour and size of a particle at its normalised age tau from
// the curves of the parameters that use them (the others stay as they are).
// f: the factors of the colour and size curves.
EFFECT_INLINE void EffectDrawColourAndSize(const SEffectCurves& curves, SParticleRenderInfo& render,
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

// A table of directions pays for an emitter of a random fixed direction
// that may make that many particles.
bool EffectDirectionTableWanted(const SEmitterDesc& emitter, int64_t particles);
// The table of a direction parameter: entry k for the scaled number k.
std::vector<vec2> EffectDirectionTable(const SEffectRangeParam& direction);

// What the ready curves of each emitter were made from, and the tables.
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
                    std::memcmp(a->GetPoints().data(), b->GetPoints().data(), a->GetPoints().size() * sizeof(vec2)) !=
                        0)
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
    std::shared_ptr<const SEffectCurveTables> Ready(const SEmitterDesc& emitter, size_t index);
    // The tables of random fixed directions made by the fast-forward, kept
    // for its later runs (a table costs ten thousand sines and cosines), up
    // to kDirectionTablesKept of them; by the bits of the range, which alone decide
    // the entries.
    static constexpr size_t kDirectionTablesKept = 48;
    struct SDirectionTable {
        uint32_t minimum = 0, maximum = 0;
        std::shared_ptr<const std::vector<vec2>> directions;
    };
    std::vector<SDirectionTable> directionTables;

    // The particle lists of the first play from the start offset of an
    // effect that holds many particles there, made and touched where the
    // effect is read (a first touch of tens of megabytes costs as much as
    // the fast-forward itself), by emitter index; the first fast-forward
    // takes them. An effect without a start offset, or with few particles
    // at it, has none.
    std::vector<SEmitterState> firstPlayLists;
    // The lists of emitter e for the first play, when there are some left
    // (empty lists otherwise).
    SEmitterState TakeFirstPlayLists(size_t e);

    // The table of that direction range: kept, or made (and kept while
    // there is room). keptOnly: none (and none made) when there is no more
    // room.
    std::shared_ptr<const std::vector<vec2>> DirectionTableOf(const SEffectRangeParam& direction,
                                                              bool keptOnly = false);

    // The ready curves of an emitter of the effect, or made for this once
    // (an emitter passed from elsewhere).
    std::shared_ptr<const SEffectCurveTables> Ready(const std::vector<SEmitterDesc>& emitters,
                                                    const SEmitterDesc& emitter);
};


} // namespace Orvex
