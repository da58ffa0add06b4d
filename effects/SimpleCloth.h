// CSimpleCloth: a widget showing an image (or an animated image or movie) on
// a regular grid of "Columns Count" x "Rows Count" cells and waving it: each
// interior column line sways along x and each interior row line along y by
// one sine whose phase steps from line to line. The outline stays a
// rectangle. The animation follows the hierarchy's total time and rests in
// the editor.
#pragma once

#include "effects/VertexImage.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {


class CSimpleCloth : public CWidget {
    ORVEX_CLASS(CSimpleCloth, CWidget)
public:
    static constexpr uint32_t kMinCount = 1;
    static constexpr uint32_t kMaxCount = 8;

    CSimpleCloth();
    ~CSimpleCloth() override;

    void Update(float timeStep) override;
    void RefreshGraphics() override;
    void DetachFromHierarchy() override;
    // A new object (not read from a file) gets its graphics here.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Counts read from the file are clamped as a property change would, then
    // the graphics are made.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // A fresh drawable and grid, then Rebuild.
    void CreateGraphics();
    // Drops the grid and takes the drawable out of the object's items.
    void ReleaseGraphics();
    // Texture, blend mode and visibility to the drawable, the rest points,
    // the grid; a failed grid releases the graphics. A width or height of 0
    // leaves the drawable empty.
    void Rebuild();
    // The rest points moved by the waves at time t (seconds) and handed to
    // the grid.
    void AnimatePoints(float t);

    const std::vector<vec2>& GetBasePoints() const { return m_basePoints; }
    const std::shared_ptr<IGfxAnimatedCustom2D>& GetDrawable() const { return m_graphics.drawable; }
    const std::shared_ptr<CVertexImage>& GetVertexImage() const { return m_graphics.vertexImage; }
    uint32_t GetColumnsCount() const { return m_columns; }
    uint32_t GetRowsCount() const { return m_rows; }

private:
    void ClampCounts();

    int32_t m_blendMode = 0;
    std::string m_textureName;
    uint32_t m_columns = 3;
    uint32_t m_rows = 1;
    float m_columnAmplitude = 0.1f;
    float m_columnSpeed = 1.0f;
    float m_columnPhaseShift = 137.0f;
    float m_columnStartPhase = 0.0f;
    float m_rowAmplitude = 0.1f;
    float m_rowSpeed = 1.0f;
    float m_rowPhaseShift = 137.0f;
    float m_rowStartPhase = 0.0f;

    std::vector<vec2> m_basePoints;
    SVertexImageGraphics m_graphics;
};

} // namespace Orvex
