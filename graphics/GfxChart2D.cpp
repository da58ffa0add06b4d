#include "graphics/GfxChart2D.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/GfxDrawHelpers.h"

namespace Orvex {

namespace GfxChart2DLocal {
namespace {

// One vertex of format 5: position and packed colour (16 bytes).
struct SChartVertex {
    float x, y, z;
    uint32_t diffuse;
};
static_assert(sizeof(SChartVertex) == 16, "format 5 vertices are 16 bytes");

// 16-bit indices address this many vertices.
constexpr uint64_t kChartMaxVertices = 0x10000;
// Samples times series a chart may hold: two vertices each must fit.
constexpr uint64_t kChartMaxCells = kChartMaxVertices / 2;

CGfxScratchBuffer g_vertexScratch;
CGfxScratchBuffer g_indexScratch;

const color kChartWhite{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace
} // namespace GfxChart2DLocal

using namespace GfxChart2DLocal;

CGfxChart2D::CGfxChart2D() {
    g_vertexScratch.Retain();
    g_indexScratch.Retain();
}

CGfxChart2D::~CGfxChart2D() {
    CGfxVertexBufferManager::Release(m_vertices);
    CGfxIndexBufferManager::Release(m_indices);
    g_vertexScratch.Drop();
    g_indexScratch.Drop();
}

// --- data ---------------------------------------------------------------------------------------

bool CGfxChart2D::SetupChart(uint32_t seriesCount, uint32_t historyLength) {
    if (uint64_t(seriesCount) * historyLength > kChartMaxCells)
        return false;
    m_series = seriesCount;
    m_history = historyLength;
    m_seriesColors.resize(seriesCount, kChartWhite);
    m_values.assign(size_t(seriesCount) * historyLength, 0);
    m_cursor = 0;
    m_vertices.dirty = true;
    m_indices.dirty = true;
    return true;
}

bool CGfxChart2D::SetValue(uint32_t series, int32_t value) {
    if (series >= m_series || m_history == 0)
        return false;
    m_values[size_t(m_cursor) * m_series + series] = value;
    m_vertices.dirty = true;
    return true;
}

bool CGfxChart2D::AdvanceChart(uint32_t steps) {
    if (m_history == 0)
        return true;
    const size_t row = size_t(m_cursor) * m_series;
    for (uint32_t i = 1; i < steps && i < m_history; ++i) {
        const size_t target = size_t((uint64_t(m_cursor) + i) % m_history) * m_series;
        for (uint32_t s = 0; s < m_series; ++s)
            m_values[target + s] = m_values[row + s];
    }
    m_cursor = static_cast<uint32_t>((uint64_t(m_cursor) + steps) % m_history);
    m_vertices.dirty = true;
    return true;
}

int32_t CGfxChart2D::GetStoredValue(uint32_t row, uint32_t series) const {
    if (row >= m_history || series >= m_series)
        return 0;
    return m_values[size_t(row) * m_series + series];
}

// --- settings -----------------------------------------------------------------------------------

bool CGfxChart2D::SetStacked(int32_t stacked) {
    m_stacked = stacked;
    m_vertices.dirty = true;
    return true;
}

const color* CGfxChart2D::GetSeriesColor(uint32_t series) {
    return series < m_seriesColors.size() ? &m_seriesColors[series] : &kChartWhite;
}

bool CGfxChart2D::SetSeriesColor(uint32_t series, const color& value) {
    if (series >= m_seriesColors.size())
        return false;
    m_seriesColors[series] = value;
    m_vertices.dirty = true;
    return true;
}

bool CGfxChart2D::SetMinValue(int32_t value) {
    m_minimum = value;
    m_vertices.dirty = true;
    return true;
}

bool CGfxChart2D::SetMaxValue(int32_t value) {
    m_maximum = value;
    m_vertices.dirty = true;
    return true;
}

bool CGfxChart2D::SetGridBands(uint32_t bands) {
    m_gridBands = bands;
    // The band count sets the index layout as well.
    m_vertices.dirty = true;
    m_indices.dirty = true;
    return true;
}

bool CGfxChart2D::SetChartWidth(float width) {
    m_width = width;
    m_vertices.dirty = true;
    return true;
}

bool CGfxChart2D::SetChartHeight(float height) {
    m_height = height;
    m_vertices.dirty = true;
    return true;
}

// --- drawable -----------------------------------------------------------------------------------

bool CGfxChart2D::IsVisible() { return CGfxObject::IsVisible(); }

bool CGfxChart2D::OnAttach() {
    m_vertices.dirty = true;
    m_indices.dirty = true;
    return true;
}

bool CGfxChart2D::OnDetach() {
    CGfxVertexBufferManager::Release(m_vertices);
    CGfxIndexBufferManager::Release(m_indices);
    return true;
}

uint32_t CGfxChart2D::GetVertexCount() const { return 2 * (m_history * m_series + 2 * m_gridBands); }

uint32_t CGfxChart2D::GetIndexCount() const {
    return 6 * m_gridBands + (HasSeriesAreas() ? 6 * (m_history - 1) * m_series : 0);
}

uint32_t CGfxChart2D::GetPrimitiveCount() const { return GetIndexCount() / 3; }

bool CGfxChart2D::LayoutFits() const {
    return uint64_t(m_history) * m_series + 2 * uint64_t(m_gridBands) <= kChartMaxVertices / 2;
}

bool CGfxChart2D::BuildChartVertices() {
    if (!LayoutFits())
        return false;
    const auto count = static_cast<int32_t>(GetVertexCount());
    if (!CGfxVertexBufferManager::IsRangeValid(m_vertices) || m_vertices.count != count) {
        if (!CGfxVertexBufferManager::Reserve(m_vertices, kVertexFormat, count))
            return false;
    }
    auto* v = static_cast<SChartVertex*>(g_vertexScratch.Get(sizeof(SChartVertex) * size_t(count)));
    size_t n = 0;
    const uint32_t grid = color{1.0f, 1.0f, 1.0f, 0.6f}.ToARGB();
    const auto bands = static_cast<float>(m_gridBands);
    for (uint32_t i = 0; i < m_gridBands; ++i) {
        const float y0 = static_cast<float>(i) * m_height / bands;
        const float y1 = static_cast<float>(i + 1) * m_height / bands + 1.0f;
        v[n++] = {0.0f, y0, 0.0f, grid};
        v[n++] = {m_width, y0, 0.0f, grid};
        v[n++] = {0.0f, y1, 0.0f, grid};
        v[n++] = {m_width, y1, 0.0f, grid};
    }
    // A history of one sample has no step to the next; an empty value
    // range lays every value on its base line.
    const float step = m_history >= 2 ? m_width / static_cast<float>(m_history - 1) : 0.0f;
    const int64_t range = int64_t(m_maximum) - m_minimum;
    const float scale = range != 0 ? m_height / static_cast<float>(range) : 0.0f;
    for (uint32_t r = 0; r < m_history; ++r) {
        const float x = static_cast<float>(r) * step;
        const size_t row = size_t((uint64_t(m_cursor) + r) % m_history) * m_series;
        float base = m_height;
        for (uint32_t s = 0; s < m_series; ++s) {
            const float y = base - static_cast<float>(m_values[row + s]) * scale;
            const uint32_t c = m_seriesColors[s].ToARGB();
            v[n++] = {x, y, 0.0f, c};
            v[n++] = {x, base, 0.0f, c};
            if (m_stacked)
                base = y;
        }
    }
    if (!CGfxVertexBufferManager::WriteVertices(m_vertices, 0, count, v))
        return false;
    m_vertices.dirty = false;
    return true;
}

bool CGfxChart2D::BuildChartIndices() {
    if (!LayoutFits())
        return false;
    const auto count = static_cast<int32_t>(GetIndexCount());
    if (!CGfxIndexBufferManager::IsRangeValid(m_indices) || m_indices.count != count) {
        if (!CGfxIndexBufferManager::Reserve(m_indices, count, false))
            return false;
    }
    auto* out = static_cast<uint16_t*>(g_indexScratch.Get(sizeof(uint16_t) * size_t(count)));
    size_t n = 0;
    for (uint32_t i = 0; i < m_gridBands; ++i) {
        const auto b = static_cast<uint16_t>(4 * i);
        for (uint16_t index : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
            out[n++] = index;
    }
    if (HasSeriesAreas()) {
        uint32_t k = 4 * m_gridBands;
        for (uint32_t r = 0; r + 1 < m_history; ++r) {
            for (uint32_t s = 0; s < m_series; ++s, k += 2) {
                const auto a = static_cast<uint16_t>(k);
                const auto b = static_cast<uint16_t>(k + 2 * m_series);
                for (uint16_t index : {uint16_t(a + 1), uint16_t(b + 1), a, a, uint16_t(b + 1), b})
                    out[n++] = index;
            }
        }
    }
    if (!CGfxIndexBufferManager::WriteIndices(m_indices, 0, count, out))
        return false;
    m_indices.dirty = false;
    return true;
}

bool CGfxChart2D::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    if (m_vertices.dirty)
        BuildChartVertices();
    if (m_indices.dirty)
        BuildChartIndices();
    return true;
}

bool CGfxChart2D::Render(std::shared_ptr<IRenderer> renderer) {
    if (!renderer || !CGfxVertexBufferManager::IsRangeValid(m_vertices) ||
        !CGfxIndexBufferManager::IsRangeValid(m_indices) || m_vertices.count != int32_t(GetVertexCount()) ||
        m_indices.count != int32_t(GetIndexCount())) {
        // Ranges of another layout (a rebuild failed) are not drawn.
        renderer.reset();
        return false;
    }
    IRenderer& r = *renderer;
    const bool depth = r.IsZBufferEnabled();
    r.SetWorldTransform(*GetWorldTransform());
    r.EnableZBuffer(false);
    r.SetTexture(0, nullptr);
    r.SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_vertices));
    r.SetIndexBuffer(CGfxIndexBufferManager::GetRange(m_indices));
    r.RenderIndexed(1, m_vertices.start, m_vertices.count, m_indices.start, static_cast<int32_t>(GetPrimitiveCount()));
    r.EnableZBuffer(depth);
    renderer.reset();
    return true;
}

} // namespace Orvex
