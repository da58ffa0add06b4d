// CCloth2D: a widget showing an image (or an animated image or movie) bent by
// control points, each moving along x and y by a sum of sine terms. The
// points come from two texts (one relative to the widget's size, one in
// pixels) or are generated as waving columns, rows or a grid. The grid itself
// is a CVertexImage.
#pragma once

#include "effects/ICloth2D.h"
#include "effects/VertexImage.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {


class CCloth2D : public CWidget, public ICloth2D {
    ORVEX_CLASS(CCloth2D, CWidget)
public:
    static constexpr uint32_t kMinDensity = 2;
    static constexpr uint32_t kMaxDensity = 20;
    // x, y, then terms of six values: x amplitude, x speed, x phase,
    // y amplitude, y speed, y phase.
    using ControlPoint = std::vector<float>;

    CCloth2D();
    ~CCloth2D() override;

    void Update(float timeStep) override;
    void RefreshGraphics() override;
    // Back to absolute waving.
    void OnEnter() override;
    void DetachFromHierarchy() override;
    // A new object (not read from a file) gets its graphics here.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Densities read from the file are clamped as a property change would,
    // then the graphics are made.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    void SetRelativePoints(const std::string& description) override;

    // A fresh drawable and grid, then Rebuild.
    void CreateGraphics();
    // Drops the grid and takes the drawable out of the object's items.
    void ReleaseGraphics();
    // Drawable settings, control points clamped into the image, the grid; a
    // failed grid releases the graphics.
    void Rebuild();
    // The control points by "Cloth type".
    void BuildControlPoints();
    // Appends the points of a description text.
    void ParsePointsText(const std::string& text);
    // Moves the current points to time t (absolute) or by the change from tp
    // to t (incremental) and hands them to the grid.
    void AnimatePoints(float t, float tp);

    const std::vector<ControlPoint>& GetControlPoints() const { return m_controlPoints; }
    const std::vector<vec2>& GetCurrentPoints() const { return m_currentPoints; }
    const std::shared_ptr<IGfxAnimatedCustom2D>& GetDrawable() const { return m_graphics.drawable; }
    const std::shared_ptr<CVertexImage>& GetVertexImage() const { return m_graphics.vertexImage; }
    bool IsIncremental() const { return m_incremental; }
    uint32_t GetXDensity() const { return m_xDensity; }
    uint32_t GetYDensity() const { return m_yDensity; }
    const std::string& GetRelativePointsText() const { return m_relativePoints; }

private:
    void ClampDensities();
    // Appends a waving line of points (types 1 and 2) or a grid (type 3).
    void BuildWaves(int32_t type, float width, float height);

    int32_t m_blendMode = 0;
    std::string m_textureName;
    int32_t m_clothType = 0;
    std::string m_points;
    std::string m_relativePoints;
    float m_timeMultiplier = 1.0f;
    float m_xConstAmplitude = 0.0f;
    float m_xIncrementalAmplitude = -20.0f;
    float m_xSpeed = 10.0f;
    uint32_t m_xDensity = 10;
    float m_yConstAmplitude = 5.0f;
    float m_yIncrementalAmplitude = 0.0f;
    float m_ySpeed = 10.0f;
    uint32_t m_yDensity = 10;
    float m_xPhaseShift = 0.0f;
    float m_yPhaseShift = 0.0f;

    float m_clockStart = 0.0f;
    std::vector<ControlPoint> m_controlPoints;
    std::vector<vec2> m_currentPoints;
    bool m_incremental = false;
    SVertexImageGraphics m_graphics;
};

} // namespace Orvex
