// Particle effects: the data of one loaded effect (CEffectInstance2D, its
// emitters SEmitterDesc and their sampled parameters), the playback state
// that each playing object keeps of its own (SEffectPlayState), and the
// simulation that advances that state: stepping, emission, spawning and the
// update of the living particles.
//
// One CEffectInstance2D is shared by every object playing the same effect
// file; each object passes its own play state and world matrix, so many
// objects run the same effect independently.
//
// Random numbers are the engine's scaled ones (OrvexRandUnit,
// core/rtti/Random.h), drawn in a fixed order so a seeded run repeats.
// A GenMap hit map comes from the process's hit-map cache, asked at most
// once per step.
//
// A parameter with "Use Curve" set whose curve is absent keeps its base
// value for that component.
//
// Where the parts live: the plain rules of one particle and one emitter
// (ParticleRules.h), the curves made ready for many particles and their
// tables (EffectCurves.h), the loops over many particles and the closed
// form of damped runs (ParticleLanes.h), the fast-forward to a start
// offset (EffectFastForward.h); this file's source keeps the object and
// its stepping, and EffectInstance2DFile.cpp the binary file.
// SetEffectReferenceOnly runs everything through the plain rules, one
// particle after another; the tests compare every faster path with it.
//
// Words used here:
// - normalised age (tau): a particle's age over its life time, 0 at birth,
//   1 at death; curves are read at it.
// - sub-step: one step of the simulation, at most 0.05 s; a frame or a
//   fast-forward runs as many as its time needs.
// - accumulator: the fraction of a particle an emitter carries from one
//   sub-step to the next.
// - window: the effect times in which an emitter emits, from its "Start
//   Offset" for its "Duration".
// - start burst: the particle an emitter makes in the sub-step it starts
//   in, even without room.
// - fast-forward: reaching the state at the effect's start offset without
//   stepping every particle through every sub-step.
// - fine steps: sub-steps the fast-forward takes one by one.
// - span: a run of sub-steps the fast-forward moves a particle over at once.
// - direction table: the sine and cosine of a random fixed direction for
//   each of the 10,000 numbers a draw can give.
// - batched curve samples: the curve factors of a run of particles worked
//   out in one loop ahead of their steps.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/IGfxParticleEmitter2D.h"
#include "scene/hierarchy/Matrix4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ICurve;
class ICurveManager;
class CHitMap;
class IStreamReader;
class IStreamWriter;

// No curve: "Initial Speed", "Initial Direction", "Life Time".
struct SEffectRangeParam {
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    bool useRandom = false;
    // No effect on a single float.
    bool proportionalRandom = false;

    // The value, or minimum + r (maximum - minimum) with "Use Random".
    float Sample() const;
};

// "Rotation Speed".
struct SEffectFloatParam {
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    bool useCurve = false;
    bool useRandom = false;
    bool proportionalRandom = false;
    std::shared_ptr<ICurve> curve;

    float Sample() const;
};

// "Size", "Gravity", "Dump Force"; curves for x and y.
struct SEffectVec2Param {
    vec2 value;
    vec2 minimum;
    vec2 maximum;
    bool useCurve = false;
    bool useRandom = false;
    // One random number serves both components.
    bool proportionalRandom = false;
    std::shared_ptr<ICurve> curves[2];

    vec2 Sample() const;
};

// "Color"; curves for r, g, b and a.
struct SEffectColorParam {
    color value{1.0f, 1.0f, 1.0f, 1.0f};
    color minimum{1.0f, 1.0f, 1.0f, 1.0f};
    color maximum{1.0f, 1.0f, 1.0f, 1.0f};
    bool useCurve = false;
    bool useRandom = false;
    bool proportionalRandom = false;
    std::shared_ptr<ICurve> curves[4];

    color Sample() const;
};

// "Shape": where particles are born. The field is "Field Size" centred on
// the emitter's origin. Other values spawn at the origin like the point.
enum EmitterShape : int32_t {
    EMITTER_SHAPE_POINT = 0,
    EMITTER_SHAPE_LINE = 1,
    EMITTER_SHAPE_CIRCLE = 2,
    EMITTER_SHAPE_ELLIPSE = 3,
    EMITTER_SHAPE_RECTANGLE = 4,
    EMITTER_SHAPE_GENMAP = 5,
};

// "Initial Direction Type". The point shape always uses the fixed angle.
enum InitialDirectionType : int32_t {
    INITIAL_DIRECTION_OUTWARD = 0,
    INITIAL_DIRECTION_INWARD = 1,
    INITIAL_DIRECTION_FIXED = 2,
};

// One emitter and its particle template, fields in file order.
struct SEmitterDesc {
    SEmitterDesc();

    std::string texture;
    SEffectRangeParam initialSpeed;
    // Radians.
    SEffectRangeParam initialDirection;
    // The emitter's offset and rotation inside the effect object, for its
    // drawable; not used in world space.
    vec2 position;
    float rotation = 0.0f;
    bool worldSpace = false;
    int32_t alphaBlendMode = 1;
    int32_t initialDirectionType = INITIAL_DIRECTION_OUTWARD;
    int32_t shape = EMITTER_SHAPE_POINT;
    int32_t maxParticles = 100;
    // Particles per second.
    float particleFrequency = 10.0f;
    float startOffset = 0.0f;
    // 0 or less emits without end.
    float duration = 1.0f;
    bool emitOnEdge = true;
    vec2 fieldSize{20.0f, 20.0f};
    SEffectRangeParam lifeTime;
    // Damping acts on each axis separately.
    bool perAxis = true;
    SEffectVec2Param size;
    SEffectVec2Param gravity;
    SEffectVec2Param dumpForce;
    SEffectFloatParam rotationSpeed;
    SEffectColorParam particleColor;
};

// What the drawable needs of a particle: the particle-emitter drawable's
// own record.
using SParticleRenderInfo = SParticleRenderData;

// What the simulation needs of a particle: 16 floats in this order.
struct SParticleMotion {
    float lifeTime = 0.0f;
    float baseWidth = 0.0f;
    float baseHeight = 0.0f;
    float baseRed = 1.0f;
    float baseGreen = 1.0f;
    float baseBlue = 1.0f;
    float baseAlpha = 1.0f;
    float rotationSpeed = 0.0f;
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    float dampingX = 0.0f;
    float dampingY = 0.0f;
    float age = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float velocityZ = 0.0f;
};
static_assert(sizeof(SParticleMotion) == 16 * sizeof(float), "a particle's motion is 16 floats");

// One emitter's run: entry i of both lists is the same particle, in spawn
// order.
struct SEmitterState {
    // Fractional particles carried between steps.
    float accumulator = 0.0f;
    std::vector<SParticleRenderInfo> renderInfos;
    std::vector<SParticleMotion> motions;
    // The particles' drawn colours and sizes are still to be drawn at their
    // ages (a fast-forward left them so, see
    // CEffectInstance2D::AdvanceToStartOffset): DrawColoursAndSizes or the
    // next step draws them.
    bool coloursAndSizesDue = false;
};

// One playing object's run of an effect.
struct SEffectPlayState {
    // No new particles; living ones run on.
    bool stopEmitters = false;
    // Cleared by a step after which no emitter can emit and no particle lives.
    bool active = false;
    float time = 0.0f;
    // The world matrix's translation at the previous advance.
    vec2 lastPosition;
    // The effect version the emitter states were sized for (0 after a reset).
    int32_t version = 0;
    // When genMapNameOverride is not empty it replaces the effect's GenMap
    // name and size.
    vec2 genMapSizeOverride;
    std::string genMapNameOverride;
    std::vector<SEmitterState> emitterStates;
};

// Runs every effect through the plain rules alone (ParticleRules.h): each
// sub-step steps the particles one after another as EffectReferenceStep
// steps one, spawning draws every number from the engine's generator, and
// a start offset is reached by plain stepping. The tests compare every
// faster path with it; it is off unless they switch it on.
void SetEffectReferenceOnly(bool on);
bool IsEffectReferenceOnly();

// The spawn context of one step.
struct SEmitContext {
    // The object's movement since the previous advance.
    vec2 displacement;
    Matrix4 worldMatrix;
    std::string genMapName;
    vec2 genMapSize;

    // The GenMap hit map, asked of the hit-map cache on first use; empty
    // when the name is empty or the map cannot be read.
    const CHitMap* GetHitMap();

private:
    bool m_hitMapAsked = false;
    std::shared_ptr<CHitMap> m_hitMap;
};

// The binary effect file (".orvexeffect"), little-endian; a string is a
// 32-bit length and its bytes:
//   tag            FFFF3701 for the current format; any other word is the
//                  start offset (a float) of the older format, which has no
//                  GenMap fields
//   start offset, GenMap width, GenMap height (floats), GenMap name (string)
//                  current format only
//   emitter count  32-bit
// then per emitter: texture name (string), the emitter and life block (108
// bytes), the "Size", "Gravity" and "Dump Force" vector blocks, the
// "Rotation Speed" float block and the "Color" colour block. A parameter
// block is its values and flag bytes, then a 32-bit curve mask and one curve
// record (Curve.h) per set bit, in component order.
//
// Whatever a file claims is bounded: counts and lengths by the bytes that
// remain and by the limits below, every number must be finite, and the
// enumerations must be known values. A file that breaks a bound, or ends
// early, is refused whole with a log line and leaves the effect empty.
struct SEffectFileLimits {
    static constexpr uint32_t kCurrentTag = 0xFFFF3701u;
    static constexpr int32_t kMaxEmitters = 256;
    static constexpr int32_t kMaxParticles = 65536;
    // Particles alive at once in one run of an effect, all emitters together.
    static constexpr int32_t kMaxEffectParticles = 4 * kMaxParticles;
    // Particles per second.
    static constexpr float kMaxFrequency = 100000.0f;
    // Seconds the effect or an emitter may wait or run before it starts.
    // Every road in (the binary file, the hierarchy form, an edit) keeps the
    // effect's offset within it.
    static constexpr float kMaxStartOffset = 60.0f;
    static constexpr uint32_t kMaxNameBytes = 1024;
    static constexpr int32_t kMaxBlendMode = 15;

    // A start offset within the bound: above it (or +infinity) the bound,
    // NaN or -infinity 0; other values as they are.
    static float BoundStartOffset(float seconds);
};

class CEffectInstance2D {
public:
    CEffectInstance2D() = default;
    explicit CEffectInstance2D(std::string key) : m_key(std::move(key)) {}

    float GetStartOffset() const { return m_startOffset; }
    // Kept within SEffectFileLimits::kMaxStartOffset; a value out of bounds
    // is logged and bounded.
    void SetStartOffset(float seconds);
    const vec2& GetGenMapSize() const { return m_genMapSize; }
    void SetGenMapSize(const vec2& size) { m_genMapSize = size; }
    const std::string& GetGenMapName() const { return m_genMapName; }
    void SetGenMapName(const std::string& name) { m_genMapName = name; }
    const std::vector<SEmitterDesc>& GetEmitters() const { return m_emitters; }
    // Editing the emitters: raise the version afterwards.
    std::vector<SEmitterDesc>& GetEmitters() { return m_emitters; }
    const std::string& GetKey() const { return m_key; }
    void SetKey(const std::string& key) { m_key = key; }
    int32_t GetVersion() const { return m_version; }
    void SetVersion(int32_t version) { m_version = version; }
    // Every edit of the effect's data raises the version by one.
    void RaiseVersion() { ++m_version; }

    // Fills the effect from a binary effect file, its curve records read by
    // the curves service (without one the curves are skipped). A damaged
    // or hostile file leaves the effect empty (no emitters, start offset 0,
    // no GenMap), is logged and answers false. The version is raised either
    // way. The first form takes the engine root's curve manager.
    bool ReadBinary(IStreamReader& stream);
    bool ReadBinary(IStreamReader& stream, ICurveManager* curves);
    // Writes the effect in the current format, field by field as ReadBinary
    // reads it; false when a write fell short.
    bool WriteBinary(IStreamWriter& stream) const;

    // Empties every emitter state and sizes the list to the emitters;
    // version and time 0; the world matrix's translation becomes the last
    // position. The caller sets the two flags.
    void ResetPlayState(SEffectPlayState& state, const Matrix4& world) const;
    // Fast-forwards by the difference when the start offset is ahead of the
    // state's time, reaching the state a run of Advance would reach while
    // doing work bounded by the particles alive at the offset, not by the
    // particles times the sub-steps (CEffectFastForward, EffectFastForward.h,
    // says what it promises). With SetEffectReferenceOnly on, it is a run
    // of Advance. Answers what Advance answers (false when not advanced).
    // With drawColoursAndSizes clear, the drawn colours and sizes of the
    // particles of emitters with curves on them are left due (their states'
    // coloursAndSizesDue set) for DrawColoursAndSizes to draw when they are
    // read, or for the next step, which draws them anyway: a caller that
    // steps before anything is drawn saves a look-up per particle.
    bool AdvanceToStartOffset(SEffectPlayState& state, const Matrix4& world, bool drawColoursAndSizes = true) const;
    // Draws the colours and sizes left due in the state's emitter states (or
    // in that of one emitter), as the fast-forward would have drawn them.
    void DrawColoursAndSizes(SEffectPlayState& state) const;
    void DrawColoursAndSizes(SEffectPlayState& state, size_t emitter) const;
    // One frame in sub-steps of at most 0.05 s, each with the frame's whole
    // displacement. True when the emitter-state list was re-sized for a new
    // effect version (surviving states are kept).
    bool Advance(SEffectPlayState& state, const Matrix4& world, float dt) const;
    // One sub-step of all emitters; nothing while the state is not active.
    void Step(SEffectPlayState& state, SEmitContext& context, float dt) const;
    // Appends count new particles.
    void EmitParticles(const SEmitterDesc& emitter, SEmitterState& state, int32_t count, SEmitContext& context) const;
    // Ages, moves, rotates, resizes and recolours the particles; removes the
    // dead ones, keeping the order of the others.
    void UpdateParticles(const SEmitterDesc& emitter, SEmitterState& state, float dt) const;
    // Makes the emitters' tables ready now, where the first run would (the
    // readers of effects call it): their curves' splines copied into
    // look-up tables, one set for emitters whose curves hold the same
    // points, and, with a start offset, the tables of random fixed
    // directions the fast-forward to it reads and, where 16,384 particles
    // or more live at the offset, the particle lists of the first play
    // (written once, so that play does not pay for their first touch).
    void PrepareTables() const;

private:
    friend class CEffectFastForward;

    // The spawn context of an advance (the version checked, the displacement
    // taken); resized tells whether the emitter states were re-sized.
    SEmitContext BeginAdvance(SEffectPlayState& state, const Matrix4& world, bool& resized) const;
    bool FastForward(SEffectPlayState& state, const Matrix4& world, float dt, bool drawColoursAndSizes) const;

    // The emitters' curves made ready for the particle loops, shared by
    // every run of the effect (see the source); a copy of the effect makes
    // its own.
    struct SCurveCache;
    class CCurveCacheHolder {
    public:
        CCurveCacheHolder();
        CCurveCacheHolder(const CCurveCacheHolder&) : CCurveCacheHolder() {}
        CCurveCacheHolder& operator=(const CCurveCacheHolder&) { return *this; }
        SCurveCache& operator*() const { return *m_cache; }
        SCurveCache* operator->() const { return m_cache.get(); }

    private:
        std::shared_ptr<SCurveCache> m_cache;
    };

    float m_startOffset = 0.0f;
    vec2 m_genMapSize;
    std::string m_genMapName;
    std::vector<SEmitterDesc> m_emitters;
    std::string m_key;
    int32_t m_version = 1;
    CCurveCacheHolder m_curveCache;
};

} // namespace Orvex
