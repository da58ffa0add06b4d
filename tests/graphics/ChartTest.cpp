/*
 * Tests a chart that draws grid bands with filled series over them, by reading back the vertices
 * and indices it built and the draws the test back end recorded. SetupChart fixes the number of
 * series and the length of the history, SetValue writes into the row at the cursor, and
 * AdvanceChart moves that cursor round the history. Drawing turns the stored rows into one indexed
 * draw: four vertices for each band come first, then a value and base pair for each sample. The
 * checks therefore find series data from vertex 24 on when there are six bands.
 */
#include "DrawableTestSupport.h"
#include "graphics/GfxChart2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ChartTest {
using namespace Orvex;
using OrvexTest::DrawableRenderer;
using OrvexTest::ReadIndices;
using OrvexTest::ReadVertices;

// The 16-byte layout the vertex range is read back in; field order and sizes must match what the
// chart writes.
struct SChartVertex {
    float x, y, z;
    uint32_t diffuse;
};

class Chart : public ::testing::Test {
protected:
    std::shared_ptr<CGfxChart2D> Make() {
        auto chart = std::make_shared<CGfxChart2D>();
        chart->Attach();
        return chart;
    }

    DrawableRenderer r;
};

TEST_F(Chart, AFreshChartDrawsOnlyItsSixOverlappingBands) {
    ASSERT_TRUE(r.ok);
    auto chart = Make();
    ASSERT_TRUE(r.Draw(*chart));
    ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
    const OrvexTest::SStageDraw& d = r.backEnd->stageDraws[0];
    EXPECT_TRUE(d.indexed);
    // Two triangles and four vertices for each of six bands.
    EXPECT_EQ(d.primitiveCount, 12);
    EXPECT_EQ(d.vertexCount, 24);
    EXPECT_EQ(d.texture[0], nullptr);
    EXPECT_FALSE(d.depthTest);

    const std::vector<SChartVertex> v = ReadVertices<SChartVertex>(chart->GetVertexRange());
    ASSERT_EQ(v.size(), 24u);
    for (uint32_t band = 0; band < 6; ++band) {
        const SChartVertex* q = &v[4 * band];
        // The default height of 200 gives bands of 33.33: band 0 runs from 0 to 34.33 and band 1
        // starts at 33.33.
        EXPECT_FLOAT_EQ(q[0].y, band * 200.0f / 6.0f);
        EXPECT_FLOAT_EQ(q[2].y, (band + 1) * 200.0f / 6.0f + 1.0f) << "one pixel into the next band";
        EXPECT_EQ(q[1].x, 300.0f);
        EXPECT_EQ(q[0].diffuse, 0x99FFFFFFu);
    }
    EXPECT_EQ(ReadIndices(chart->GetIndexRange(), 6), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(Chart, HistoriesOfZeroOrOneSampleDrawOnlyTheBackground) {
    for (uint32_t history : {0u, 1u}) {
        r.backEnd->stageDraws.clear();
        auto chart = Make();
        ASSERT_TRUE(chart->SetupChart(2, history));
        // With no history there is no row to write to, so the value is refused; one row is enough
        // to take it.
        EXPECT_EQ(chart->SetValue(0, 30), history > 0) << history;
        EXPECT_TRUE(chart->AdvanceChart(3));
        // One row leaves the cursor nowhere else to go: 3 mod 1 is 0.
        EXPECT_EQ(chart->GetCursor(), 0u);
        ASSERT_TRUE(r.Draw(*chart)) << history;
        ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
        EXPECT_EQ(r.backEnd->stageDraws[0].primitiveCount, 12) << history;
        // 36 is six bands of six indices. An area needs two samples to span, so no series indices
        // follow.
        EXPECT_EQ(chart->GetIndexRange().count, 36) << history;
        for (const SChartVertex& v : ReadVertices<SChartVertex>(chart->GetVertexRange())) {
            EXPECT_TRUE(std::isfinite(v.x)) << history;
            EXPECT_TRUE(std::isfinite(v.y)) << history;
        }
    }
}

TEST_F(Chart, AFlatSeriesFillsTheLowerHalf) {
    auto chart = Make();
    ASSERT_TRUE(chart->SetupChart(1, 100));
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_TRUE(chart->SetValue(0, 30));
        chart->AdvanceChart(1);
    }
    ASSERT_TRUE(r.Draw(*chart));
    // 100 samples leave 99 gaps of two triangles each, and the bands add 12.
    EXPECT_EQ(r.backEnd->stageDraws[0].primitiveCount, 2 * 99 + 12);
    const std::vector<SChartVertex> v = ReadVertices<SChartVertex>(chart->GetVertexRange());
    ASSERT_EQ(v.size(), 2u * (100 + 12));
    for (uint32_t row = 0; row < 100; ++row) {
        const SChartVertex* pair = &v[24 + 2 * row];
        // Dividing by 99 gaps and not by 100 samples puts the last sample exactly on the right
        // edge, 300.
        EXPECT_FLOAT_EQ(pair[0].x, row * 300.0f / 99.0f);
        EXPECT_FLOAT_EQ(pair[0].y, 100.0f);
        EXPECT_FLOAT_EQ(pair[1].y, 200.0f);
        EXPECT_EQ(pair[0].diffuse, 0xFFFFFFFFu);
    }
    // The first area quad joins sample 0 and sample 1.
    EXPECT_EQ(ReadIndices(chart->GetIndexRange()).at(36), 25);
}

TEST_F(Chart, StackedSeriesStartOnTheSeriesBelow) {
    for (int32_t stacked : {1, 0}) {
        auto chart = Make();
        chart->SetupChart(2, 2);
        chart->SetStacked(stacked);
        chart->SetValue(0, 15);
        chart->SetValue(1, 15);
        ASSERT_TRUE(r.Draw(*chart));
        const std::vector<SChartVertex> v = ReadVertices<SChartVertex>(chart->GetVertexRange());
        // Display row 0: series 0 pair, then series 1 pair.
        EXPECT_FLOAT_EQ(v[24].y, 150.0f);
        // Stacked, series 1 starts at 150, the top of series 0, and its own 15 take it up to 100.
        // Unstacked, it starts at the bottom, 200, and ends level with series 0.
        EXPECT_FLOAT_EQ(v[27].y, stacked ? 150.0f : 200.0f) << "series 1 base";
        EXPECT_FLOAT_EQ(v[26].y, stacked ? 100.0f : 150.0f) << "series 1 value";
    }
}

TEST_F(Chart, AdvancingRepeatsTheCurrentRowIntoSkippedRows) {
    auto chart = Make();
    chart->SetupChart(2, 100);
    chart->SetValue(0, 7);
    chart->SetValue(1, 9);
    // The values of row 0 are copied into rows 1 and 2; row 3, where the cursor stops, is left for
    // the next SetValue.
    ASSERT_TRUE(chart->AdvanceChart(3));
    EXPECT_EQ(chart->GetCursor(), 3u);
    for (uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(chart->GetStoredValue(row, 0), 7) << row;
        EXPECT_EQ(chart->GetStoredValue(row, 1), 9) << row;
    }
    EXPECT_EQ(chart->GetStoredValue(3, 0), 0);
    // The cursor wraps at the history length: (3 + 98) mod 100 = 1.
    chart->AdvanceChart(98);
    EXPECT_EQ(chart->GetCursor(), 1u);
}

TEST_F(Chart, OutOfRangeSeriesAreRefusedOrAnswerWhite) {
    auto chart = Make();
    chart->SetupChart(2, 10);
    EXPECT_FALSE(chart->SetValue(2, 5));
    EXPECT_FALSE(chart->SetSeriesColor(2, color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(*chart->GetSeriesColor(5), (color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(chart->SetSeriesColor(1, color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(*chart->GetSeriesColor(1), (color{1.0f, 0.0f, 0.0f, 1.0f}));
    // Setting up again keeps the colours of series that remain.
    chart->SetupChart(3, 10);
    EXPECT_EQ(*chart->GetSeriesColor(1), (color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(*chart->GetSeriesColor(2), (color{1.0f, 1.0f, 1.0f, 1.0f}));
    // A chart too large for 16-bit indices is refused.
    EXPECT_FALSE(chart->SetupChart(1000, 1000));
    // The refused setup, at two vertices a sample far beyond 65536, leaves the previous three
    // series in place.
    EXPECT_EQ(chart->GetSeriesCount(), 3u);
}

TEST_F(Chart, ChangingTheBandsRebuildsTheIndicesAndAnEmptyRangeDrawsFlat) {
    auto chart = Make();
    chart->SetupChart(1, 4);
    chart->SetValue(0, 10);
    ASSERT_TRUE(r.Draw(*chart));
    chart->SetGridBands(2);
    // Equal limits make the value range zero, so scaling by it must not put infinite or undefined
    // heights into the vertices.
    chart->SetMinValue(5);
    chart->SetMaxValue(5);
    r.backEnd->stageDraws.clear();
    ASSERT_TRUE(r.Draw(*chart));
    // Two bands take 12 indices, and the three gaps between four samples take 18.
    EXPECT_EQ(chart->GetIndexRange().count, 12 + 18);
    EXPECT_EQ(r.backEnd->stageDraws[0].primitiveCount, 4 + 6);
    for (const SChartVertex& v : ReadVertices<SChartVertex>(chart->GetVertexRange()))
        EXPECT_TRUE(std::isfinite(v.y));
}

TEST_F(Chart, ANearlyTransparentChartStaysVisible) {
    auto chart = Make();
    chart->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_TRUE(chart->IsVisible());
    chart->Detach();
    EXPECT_FALSE(chart->IsVisible());
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(chart->GetVertexRange()));
}

} // namespace ChartTest
