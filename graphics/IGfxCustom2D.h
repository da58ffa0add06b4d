// The operations of the custom-geometry drawables: caller-supplied indexed
// geometry (positions, per-vertex colours, texture coordinates, 16-bit
// indices forming a triangle list (type 1) or a line list (type 2)).
// The drawables are also IGfxObject2D (cast the pointer).
//
// Two protocols fill the geometry:
// - Begin(type), the Add operations, End: the arrays are built afresh. End
//   fails (and clears everything) when colours were added but not one per
//   position.
// - Allocate(type, vertices, primitives) once, SetPrimitiveCount, then per
//   frame BeginUpdate, the Add operations in vertex order, EndUpdate: the
//   arrays are overwritten in place from their starts; values beyond an
//   array's size are ignored.
// Values added outside both protocols are ignored.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <string>

namespace Orvex {

class IGfxCustomGeometry {
public:
    virtual ~IGfxCustomGeometry() = default;
    virtual bool Allocate(int32_t primitiveType, int32_t vertexCount, int32_t primitiveCount) = 0;
    virtual bool Begin(int32_t primitiveType) = 0;
    virtual bool End() = 0;
    virtual bool BeginUpdate() = 0;
    // False without a low-level renderer (the update stays open).
    virtual bool EndUpdate() = 0;
    // Gives the geometry and its texture back.
    virtual void ClearGeometry() = 0;
    virtual void AddVertex(float x, float y) = 0;
    virtual void AddVertex(const vec2& position) = 0;
    virtual void AddColor(const color& value) = 0;
    virtual void AddTexCoord(const vec2& uv) = 0;
    virtual void AddIndex(uint16_t index) = 0;
    virtual void AddTriangle(uint16_t a, uint16_t b, uint16_t c) = 0;
    // Triangles (a, b, c) and (a, c, d).
    virtual void AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) = 0;
    virtual int32_t GetPrimitiveCount() = 0;
    virtual void SetPrimitiveCount(int32_t count) = 0;
    // The image (or, for animated geometry, movie or stop-motion sequence)
    // the first texture-coordinate set addresses; answers true.
    virtual bool SetTexture(const std::string& name) = 0;
};

// Up to two textures, each with its own coordinate set; the second is drawn
// on the next free texture stage with the given operations.
class IGfxCustom2D : public virtual IGfxCustomGeometry {
public:
    virtual void AddTexCoord2(const vec2& uv) = 0;
    virtual bool SetTexture2(const std::string& name) = 0;
    virtual bool IsTextureEnabled() = 0;
    virtual bool SetTextureEnabled(bool enabled) = 0;
    virtual bool IsTexture2Enabled() = 0;
    virtual bool SetTexture2Enabled(bool enabled) = 0;
    virtual int32_t GetTexture2AlphaOp() = 0;
    virtual bool SetTexture2AlphaOp(int32_t op) = 0;
    virtual int32_t GetTexture2ColorOp() = 0;
    virtual bool SetTexture2ColorOp(int32_t op) = 0;
};

// One texture, which may be animated; its coordinates follow the frame
// shown.
class IGfxAnimatedCustom2D : public virtual IGfxCustomGeometry {
public:
    virtual bool PlayAnimation(bool looped) = 0;
    virtual bool StopAnimation() = 0;
    virtual bool PauseAnimation() = 0;
    virtual bool ResumeAnimation() = 0;
    virtual bool IsAnimationPlaying() = 0;
    virtual bool IsAnimationPaused() = 0;
    virtual bool IsAnimationLooped() = 0;
    virtual bool SetAnimationLooped(bool looped) = 0;
    virtual int32_t GetAnimationFrameCount() = 0;
    virtual int32_t GetAnimationFrame() = 0;
    virtual bool SetAnimationFrame(int32_t frame) = 0;
    virtual bool HasAnimationWrapped() = 0;
    virtual bool HasAnimationFinished() = 0;
    virtual float FrameToTime(int32_t frame) = 0;
    virtual int32_t TimeToFrame(float seconds) = 0;
};

} // namespace Orvex
