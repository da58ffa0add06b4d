// CVertexImage: a rectangular grid of textured quads built from control
// points inside an image rectangle and written into an animated custom
// drawable. The texture is stretched over the grid in its built shape; moving
// the control points afterwards moves the vertices bound to them and bends
// the image. Coordinates are the owning widget's local pixels, (0, 0) to
// (width, height).
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class IGfxAnimatedCustom2D;

// One grid vertex. index is the position of the control point it follows,
// -1 for a vertex added to complete a column, or the number of control
// points for an added corner that matches none.
struct SGridVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    int32_t index = -1;
};

// The grid's tolerance: equal values match; otherwise 0 and limit match only
// themselves and anything else matches within 10 pixels.
bool IsNearCoordinate(float a, float b, float limit);

class CVertexImage {
public:
    explicit CVertexImage(std::shared_ptr<IGfxAnimatedCustom2D> drawable);
    virtual ~CVertexImage();

    // Builds the grid from the points and the image size and writes the full
    // geometry. False without a drawable, without points, or when the grid is
    // not rectangular; in the last case the rows and the drawable are dropped
    // and the image does nothing any more.
    bool Create(const std::vector<vec2>& points, float width, float height);
    // Moves the vertices bound to the points (same order as at the build) and
    // rewrites the positions; texture coordinates stay. False without a
    // drawable.
    bool SetPositions(const std::vector<vec2>& points);

    const std::vector<std::vector<SGridVertex>>& GetRows() const { return m_rows; }
    const std::shared_ptr<IGfxAnimatedCustom2D>& GetDrawable() const { return m_drawable; }

private:
    void WriteGeometry(bool full);

    std::vector<std::vector<SGridVertex>> m_rows;
    std::shared_ptr<IGfxAnimatedCustom2D> m_drawable;
};

// The graphics of a widget drawn through a grid: a new animated custom
// drawable among the owner's graphic items and a grid on it (both empty when
// the renderer makes none), their release, and the refresh that hands the
// owner's visibility and colour to the drawable.
struct SVertexImageGraphics {
    void Create(CHierarchyObject2D& owner);
    void Release(CHierarchyObject2D& owner);
    void Refresh(CHierarchyObject2D& owner) const;
    // Texture, blend mode and visibility to the drawable.
    void ApplySettings(const std::string& texture, int32_t blendMode, bool visible) const;
    // For an image without area: an empty drawable and a grid without rows.
    void ShowNothing();

    std::shared_ptr<IGfxAnimatedCustom2D> drawable;
    std::shared_ptr<CVertexImage> vertexImage;
};

} // namespace Orvex
