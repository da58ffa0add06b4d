// CGfxChart2D: a small live chart (the frame-rate chart, among others).
// The background is a stack of translucent white bands, neighbours
// overlapping by one pixel so that the seams show as brighter lines; over it
// each series fills the area between its value line and its base line
// (the chart's bottom, or the series below it when stacked) across the
// samples of a ring buffer, oldest at the left. Vertices of format 5
// (position and colour) and 16-bit indices live in ranges of the shared
// pools. The chart draws with the renderer's standing alpha blending; its
// blend mode and colour are not applied, and low alpha never hides it.
// A history of fewer than two samples draws the background alone.
// Main thread only.
#pragma once

#include "graphics/GfxBufferPools.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxChart2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CGfxChart2D : public CGfxObject2D, public IGfxChart2D {
public:
    static constexpr int32_t kVertexFormat = 5;

    CGfxChart2D();
    ~CGfxChart2D() override;

    // IGfxChart2D.
    bool SetupChart(uint32_t seriesCount, uint32_t historyLength) override;
    bool SetValue(uint32_t series, int32_t value) override;
    bool AdvanceChart(uint32_t steps) override;
    int32_t IsStacked() override { return m_stacked; }
    bool SetStacked(int32_t stacked) override;
    const color* GetSeriesColor(uint32_t series) override;
    bool SetSeriesColor(uint32_t series, const color& value) override;
    int32_t GetMinValue() override { return m_minimum; }
    bool SetMinValue(int32_t value) override;
    int32_t GetMaxValue() override { return m_maximum; }
    bool SetMaxValue(int32_t value) override;
    uint32_t GetGridBands() override { return m_gridBands; }
    bool SetGridBands(uint32_t bands) override;
    float GetChartWidth() override { return m_width; }
    bool SetChartWidth(float width) override;
    float GetChartHeight() override { return m_height; }
    bool SetChartHeight(float height) override;

    // Drawable hooks.
    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool IsVisible() override;
    bool OnAttach() override;
    bool OnDetach() override;

    uint32_t GetHistoryLength() const { return m_history; }
    uint32_t GetSeriesCount() const { return m_series; }
    uint32_t GetCursor() const { return m_cursor; }
    // Row r, series s; 0 outside the table.
    int32_t GetStoredValue(uint32_t row, uint32_t series) const;
    const VertexRangeHandle& GetVertexRange() const { return m_vertices; }
    const VertexRangeHandle& GetIndexRange() const { return m_indices; }
    // Vertices, indices and triangles of the present layout.
    uint32_t GetVertexCount() const;
    uint32_t GetIndexCount() const;
    uint32_t GetPrimitiveCount() const;

private:
    // Only histories of two samples or more draw series areas.
    bool HasSeriesAreas() const { return m_history >= 2 && m_series > 0; }
    // The layout fits 16-bit indices.
    bool LayoutFits() const;
    bool BuildChartVertices();
    bool BuildChartIndices();

    VertexRangeHandle m_vertices;
    VertexRangeHandle m_indices;
    int32_t m_stacked = 1;
    int32_t m_minimum = 0;
    int32_t m_maximum = 60;
    uint32_t m_gridBands = 6;
    uint32_t m_history = 0;
    uint32_t m_series = 0;
    uint32_t m_cursor = 0;
    float m_width = 300.0f;
    float m_height = 200.0f;
    std::vector<color> m_seriesColors;
    std::vector<int32_t> m_values;
};

} // namespace Orvex
