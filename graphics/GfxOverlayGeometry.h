// CGfxOverlayGeometry: the untextured line and triangle geometry the graphics
// renderer draws its debugging aids with (debug lines, the frame-rate chart,
// the overdraw legend). Built between Begin and End from positions, one
// colour per position (or none: white) and indices; drawn in vertex colour
// times the drawable's colour through ranges of the shared pools, rebuilt
// after a back-end switch. Main thread only.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/GfxBufferPools.h"
#include "graphics/GfxObject2D.h"

#include <cstdint>
#include <vector>

namespace Orvex {

class CGfxOverlayGeometry : public CGfxObject2D {
public:
    static constexpr int32_t kTriangleList = 1;
    static constexpr int32_t kLineList = 2;

    CGfxOverlayGeometry() = default;
    ~CGfxOverlayGeometry() override;

    // Starts new geometry of a primitive type (1 triangles, 2 lines; other
    // values keep the type); false while building.
    bool Begin(int32_t primitive);
    void AddVertex(const vec2& position);
    void AddVertex(float x, float y) { AddVertex(vec2{x, y}); }
    void AddColor(const color& value);
    void AddIndex(uint16_t index);
    // Ends building; false, and no geometry, when the colours are neither
    // absent nor one per position.
    bool End();
    void ClearGeometry();
    bool SetTextureEnabled(bool enabled);
    bool IsTextureEnabled() const { return m_textureEnabled; }

    int32_t GetPrimitiveType() const { return m_primitive; }
    int32_t GetPrimitiveCount() const { return m_primitiveCount; }
    const std::vector<vec2>& GetPositions() const { return m_positions; }
    const std::vector<color>& GetColors() const { return m_colors; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }

    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool OnDetach() override;
    void ReleaseRenderResources() override;
    void RecreateRenderResources() override;
    bool OnRendererSwitched() override;
    bool DoSetColor(const color& value) override;

private:
    bool WriteGeometry();
    void GiveRangesBack();

    int32_t m_primitive = 0;
    int32_t m_primitiveCount = 0;
    bool m_building = false;
    bool m_dirty = true;
    bool m_textureEnabled = true;
    std::vector<vec2> m_positions;
    std::vector<color> m_colors;
    std::vector<uint16_t> m_indices;
    VertexRangeHandle m_vertices;
    VertexRangeHandle m_indexRange;
};

} // namespace Orvex
