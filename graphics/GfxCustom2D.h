// Custom-geometry drawables: caller-supplied indexed geometry (see
// IGfxCustom2D.h for the protocols) turned into one vertex range and one
// index range of the shared pools and drawn with one indexed call.
// Positions are in the drawable's local pixels; each vertex colour is
// multiplied by the drawable's colour and baked into the vertices.
//
// CGfxCustom2D: vertices of format 37 (two texture-coordinate sets), up to
// two images each with its "_alpha" mask, blend modes 0 to 3 (colour fill
// draws as alpha blending). It serves image grids, meshes and shapes.
// CGfxAnimatedCustom2D: vertices of format 21, one texture that may be a
// movie or a stop-motion sequence, whose frame's coordinates are rebuilt
// whenever the frame changes; blend modes 0 to 4.
//
// Geometry survives detaching (only the ranges and images go) and is built
// into new ranges after the next attach. Geometry whose arrays disagree in
// size, or whose indices point past the vertices, is neither built nor
// drawn. Main thread only.
#pragma once

#include "graphics/GfxBufferPools.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxCustom2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGfxAnimatedElement;
class CGfxImage;
class ITexture;

// The geometry protocol shared by both drawables.
class CGfxCustomGeometry2D : public CGfxObject2D, public virtual IGfxCustomGeometry {
public:
    static constexpr int32_t kTriangleList = 1;
    static constexpr int32_t kLineList = 2;
    // 16-bit indices address at most this many vertices.
    static constexpr int32_t kMaxVertices = 0x10000;

    ~CGfxCustomGeometry2D() override;

    // IGfxCustomGeometry (SetTexture is the drawables' own).
    bool Allocate(int32_t primitiveType, int32_t vertexCount, int32_t primitiveCount) override;
    bool Begin(int32_t primitiveType) override;
    bool End() override;
    bool BeginUpdate() override;
    bool EndUpdate() override;
    void ClearGeometry() override;
    void AddVertex(float x, float y) override { AddVertex(vec2{x, y}); }
    void AddVertex(const vec2& position) override;
    void AddColor(const color& value) override;
    void AddTexCoord(const vec2& uv) override;
    void AddIndex(uint16_t index) override;
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c) override;
    void AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) override;
    int32_t GetPrimitiveCount() override { return m_primitiveCount; }
    void SetPrimitiveCount(int32_t count) override { m_primitiveCount = count; }

    bool DoSetColor(const color& value) override;

    int32_t GetPrimitiveType() const { return m_primitiveType; }
    bool IsBuilding() const { return m_building; }
    bool IsUpdating() const { return m_updating; }
    bool IsDirty() const { return m_dirty; }
    const std::vector<vec2>& GetPositions() const { return m_positions; }
    const std::vector<color>& GetColors() const { return m_colors; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    const std::vector<vec2>& GetTexCoords() const { return m_uv1; }
    const std::vector<vec2>& GetTexCoords2() const { return m_uv2; }
    const VertexRangeHandle& GetVertexRange() const { return m_vertexRange; }
    const VertexRangeHandle& GetIndexRange() const { return m_indexRange; }

protected:
    enum EArray : int { kPositions, kIndices, kColors, kUv1, kUv2, kArrayCount };

    explicit CGfxCustomGeometry2D(bool twoCoordinateSets) : m_twoSets(twoCoordinateSets) {}

    template <class T>
    void AddElement(std::vector<T>& array, EArray which, const T& value);
    // Fills in absent colours and coordinates; false when the geometry is
    // inconsistent or there is no low-level renderer (dirty stays set).
    bool PrepareGeometry();
    // Ranges for the present vertex and index counts; false without them.
    bool ReserveRanges(int32_t format);
    // Writes the assembled vertices and all indices; clears dirty.
    bool WriteGeometry(const void* vertices);
    // Binds both ranges and draws them.
    void DrawGeometry(IRenderer& renderer);
    void ReleaseRanges();
    // ClearGeometry drops the (first) texture.
    virtual void DropFirstImage() = 0;

    VertexRangeHandle m_vertexRange;
    VertexRangeHandle m_indexRange;
    int32_t m_primitiveType = 0;
    std::vector<vec2> m_positions;
    std::vector<color> m_colors;
    std::vector<uint16_t> m_indices;
    std::vector<vec2> m_uv1;
    std::vector<vec2> m_uv2;
    bool m_building = false;
    bool m_dirty = false;
    bool m_updating = false;
    uint32_t m_counters[kArrayCount] = {};
    int32_t m_primitiveCount = 0;

private:
    void CountPrimitives();

    bool m_twoSets;
};

class CGfxCustom2D : public CGfxCustomGeometry2D, public IGfxCustom2D {
public:
    static constexpr int32_t kVertexFormat = 37;

    CGfxCustom2D();
    ~CGfxCustom2D() override;

    // IGfxCustom2D.
    bool SetTexture(const std::string& name) override;
    void AddTexCoord2(const vec2& uv) override;
    bool SetTexture2(const std::string& name) override;
    bool IsTextureEnabled() override { return m_textureEnabled; }
    bool SetTextureEnabled(bool enabled) override;
    bool IsTexture2Enabled() override { return m_texture2Enabled; }
    bool SetTexture2Enabled(bool enabled) override;
    int32_t GetTexture2AlphaOp() override { return m_texture2AlphaOp; }
    bool SetTexture2AlphaOp(int32_t op) override;
    int32_t GetTexture2ColorOp() override { return m_texture2ColorOp; }
    bool SetTexture2ColorOp(int32_t op) override;

    // Drawable hooks.
    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool IsVisible() override;
    bool OnAttach() override;
    bool OnDetach() override;

    const std::shared_ptr<CGfxImage>& GetHeldImage() const { return m_image; }
    const std::shared_ptr<CGfxImage>& GetHeldImage2() const { return m_image2; }

protected:
    void DropFirstImage() override { m_image.reset(); }

private:
    bool BuildCustomVertices();

    bool m_textureEnabled = false;
    bool m_texture2Enabled = false;
    int32_t m_texture2AlphaOp = 0;
    int32_t m_texture2ColorOp = 0;
    std::shared_ptr<CGfxImage> m_image;
    std::shared_ptr<CGfxImage> m_image2;
    std::string m_textureName;
    std::string m_texture2Name;
};

class CGfxAnimatedCustom2D : public CGfxCustomGeometry2D, public IGfxAnimatedCustom2D {
public:
    static constexpr int32_t kVertexFormat = 21;

    CGfxAnimatedCustom2D();
    ~CGfxAnimatedCustom2D() override;

    // IGfxAnimatedCustom2D.
    bool SetTexture(const std::string& name) override;
    bool PlayAnimation(bool looped) override;
    bool StopAnimation() override;
    bool PauseAnimation() override;
    bool ResumeAnimation() override;
    bool IsAnimationPlaying() override;
    bool IsAnimationPaused() override;
    bool IsAnimationLooped() override;
    bool SetAnimationLooped(bool looped) override;
    int32_t GetAnimationFrameCount() override;
    int32_t GetAnimationFrame() override;
    bool SetAnimationFrame(int32_t frame) override;
    bool HasAnimationWrapped() override;
    bool HasAnimationFinished() override;
    float FrameToTime(int32_t frame) override;
    int32_t TimeToFrame(float seconds) override;

    // Drawable hooks.
    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool OnAttach() override;
    bool OnDetach() override;
    void DoUpdate(float timeStep) override;

    const std::shared_ptr<CGfxImage>& GetHeldImage() const { return m_image; }
    const std::shared_ptr<CGfxAnimatedElement>& GetAnimatedElement() const { return m_element; }

protected:
    void DropFirstImage() override { m_image.reset(); }

private:
    // The element's frame image when there is an element, else the image.
    std::shared_ptr<CGfxImage> GetTextureSource() const;
    bool BuildAnimatedCustomVertices();

    std::shared_ptr<CGfxImage> m_image;
    std::string m_textureName;
    std::shared_ptr<CGfxAnimatedElement> m_element;
};

} // namespace Orvex
