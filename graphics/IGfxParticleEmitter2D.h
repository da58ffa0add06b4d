// The particle-emitter drawable's own operations, and the per-particle
// record a particle effect keeps for each emitter and hands to it. The
// drawable is also an IGfxObject2D (cast the pointer) for its colour, blend
// mode, placement and attachment.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Orvex {

// One particle as drawn: 14 floats in this order. Position in the emitter
// drawable's local space; the third value is the effect's own and is not
// drawn; rotation in radians; full width and height of the particle's quad;
// colour components 0 to 1; the texture rectangle in the image's unit
// square.
struct SParticleRenderData {
    float x = 0.0f;
    float y = 0.0f;
    float reserved = 0.0f;
    float rotation = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = 1.0f;
    float vBottom = 1.0f;
};
static_assert(sizeof(SParticleRenderData) == 14 * sizeof(float), "a particle record is 14 floats");

class IGfxParticleEmitter2D {
public:
    virtual ~IGfxParticleEmitter2D() = default;
    virtual const std::string& GetImageName() = 0;
    // The image the particles are textured with; answers true.
    virtual bool SetImageName(const std::string& name) = 0;
    // Copies the particles to draw from the next frame on; answers true.
    virtual bool SetParticles(const std::vector<SParticleRenderData>& particles) = 0;
    // Where the particles to draw live, when they are another's array that
    // outlives a frame: the frames read the array the source answers
    // (nullptr: none any more) as it is when they are drawn, with nothing
    // copied. SetParticles hands in a copy instead (and forgets the source).
    using ParticleSource = std::function<const std::vector<SParticleRenderData>*()>;
    virtual void SetParticleSource(ParticleSource source) = 0;
    // The source's particles changed: the next frame draws them afresh.
    virtual void ParticlesChanged() = 0;
};

} // namespace Orvex
