// CParticleEffect2D: a scene object showing a particle effect, one
// particle-emitter drawable per emitter. For now it holds what the
// drawables need of each emitter (texture, blend mode, whether the
// particles live in world coordinates, the emitter's offset) and the
// particle records handed to it after every update of the particles; the
// simulation that produces them and the effect files arrive with the rest
// of the particle system.
//
// Each emitter's drawable is made through the object's graphic items, so it
// follows the object's placement, colour, visibility, order and layer like
// any other; world-space emitters are placed absolutely at the origin.
//
// Play, Stop and StopEmitters (script-callable by those names) keep the
// play state: stopping the effect drops the particles, stopping only the
// emitters lets the live ones run out. An effect marked to delete itself
// when stopped (a copy made for one showing) leaves its hierarchy when it
// stops.
#pragma once

#include "effects/IParticleEffect2D.h"
#include "graphics/IGfxParticleEmitter2D.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

class CParticleEffect2D : public CHierarchyObject2D, public IParticleEffect2D {
    ORVEX_CLASS(CParticleEffect2D, CHierarchyObject2D)
public:
    struct SEmitter {
        std::string textureName;
        int32_t blendMode = 1;
        // The particles' positions are world coordinates.
        bool worldSpace = false;
        // Where the emitter sits in the effect's local space.
        vec2 offset;
        std::vector<SParticleRenderData> particles;
        std::shared_ptr<IGfxObject2D> drawable;
    };

    CParticleEffect2D();
    ~CParticleEffect2D() override;

    // Adds an emitter and makes its drawable (when a graphics renderer
    // exists; otherwise with the first particles). Answers its index.
    size_t AddEmitter(const std::string& textureName, int32_t blendMode, bool worldSpace, const vec2& offset);
    // The emitter's particles after an update; false for an unknown index.
    bool SetEmitterParticles(size_t emitter, const std::vector<SParticleRenderData>& particles);
    size_t GetEmitterCount() const { return m_emitters.size(); }
    // Empty for an unknown index.
    const SEmitter* GetEmitter(size_t emitter) const;

    // --- play state ------------------------------------------------------------------------
    void Play() override { m_playing = true; }
    void PlayWithEmitters() override;
    void Stop() override;
    void StopEmitters() override { m_emittersStopped = true; }
    bool IsPlaying() const override { return m_playing; }
    bool AreEmittersStopped() const override { return m_emittersStopped; }
    void SetDeleteWhenStopped(bool on) override { m_deleteWhenStopped = on; }
    bool IsDeleteWhenStopped() const override { return m_deleteWhenStopped; }

    void ReleaseGfxItems() override;

private:
    // Makes the emitter's drawable when it has none and hands it the
    // emitter's texture, blend mode, visibility, placement and colour.
    void SetUpDrawable(SEmitter& emitter);

    std::vector<SEmitter> m_emitters;
    bool m_playing = false;
    bool m_emittersStopped = false;
    bool m_deleteWhenStopped = false;
};

} // namespace Orvex
