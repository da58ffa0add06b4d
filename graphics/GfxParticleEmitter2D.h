// CGfxParticleEmitter2D: the particles of one emitter of a particle effect
// drawn as textured, coloured, rotated quads in one indexed draw call. It
// simulates nothing: the effect hands it the current particle array after
// every update (a copy, or its own array read when a frame is drawn), and
// the drawable turns the array into four vertices per
// particle (format 21, the particle's colour times the drawable's colour)
// in a range of the shared vertex pool, with six 16-bit indices per quad in
// a range of the index pool. Ranges are held for whole blocks of 30
// particles, so a changing count rarely re-reserves them. Honours blend
// modes 0 to 4; an "_alpha" mask of the image multiplies the particles'
// alpha. Main thread only.
#pragma once

#include "graphics/GfxBufferPools.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxParticleEmitter2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGfxImage;

class CGfxParticleEmitter2D : public CGfxObject2D, public IGfxParticleEmitter2D {
public:
    static constexpr int32_t kVertexFormat = 21;
    static constexpr uint32_t kBlock = 30;
    // 16-bit indices address at most this many quads (4 vertices each).
    static constexpr uint32_t kMaxQuads = 0x10000 / 4;

    CGfxParticleEmitter2D();
    ~CGfxParticleEmitter2D() override;

    // IGfxParticleEmitter2D: one-line forwarders.
    const std::string& GetImageName() override { return DoGetImageName(); }
    bool SetImageName(const std::string& name) override { return DoSetImageName(name); }
    bool SetParticles(const std::vector<SParticleRenderData>& particles) override { return DoSetParticles(particles); }
    void SetParticleSource(ParticleSource source) override;
    void ParticlesChanged() override { m_vertices.dirty = true; }

    // Drawable hooks.
    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool OnAttach() override;
    bool OnDetach() override;
    void RecreateRenderResources() override;
    bool DoSetColor(const color& value) override;

    virtual bool DoSetImageName(const std::string& name);
    virtual const std::string& DoGetImageName() { return m_imageName; }
    virtual bool DoSetParticles(const std::vector<SParticleRenderData>& particles);

    // Quads reserved for n particles: the smallest multiple of 30 above n.
    static uint32_t CapacityFor(size_t particles);

    // The particles the frames draw (the first of them): those handed in,
    // or the source's as they are now.
    const std::vector<SParticleRenderData>& GetParticles() const;
    const std::shared_ptr<CGfxImage>& GetHeldImage() const { return m_image; }
    const VertexRangeHandle& GetVertexRange() const { return m_vertices; }
    const VertexRangeHandle& GetIndexRange() const { return m_indices; }

private:
    void ReserveRanges(uint32_t quads);
    bool BuildParticleVertices();
    bool BuildParticleIndices();
    // The particles drawn: all of them, at most the largest block capacity
    // 16-bit indices address less one (a larger array is cut as it is
    // handed in, since its indices would not fit 16 bits).
    uint32_t GetDrawnCount() const;

    std::string m_imageName;
    std::vector<SParticleRenderData> m_particles;
    ParticleSource m_source;
    // The particles the vertices were last built of.
    uint32_t m_built = 0;
    std::shared_ptr<CGfxImage> m_image;
    VertexRangeHandle m_vertices;
    VertexRangeHandle m_indices;
};

} // namespace Orvex
