// The cloth vertex grid on the engine's own animated custom drawable (with a
// null low-level renderer, so that updates close): the grids the control
// points make, the rectangular check, the quads written and how moving the
// points bends the image while the texture coordinates stay.
#include "effects/VertexImage.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

using Grid = std::vector<std::vector<SGridVertex>>;

std::string Describe(const Grid& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (const SGridVertex& v : row)
            text +=
                "(" + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + "," + std::to_string(v.index) + ")";
        text += "\n";
    }
    return text;
}

class VertexImageTest : public ::testing::Test {
protected:
    OrvexTest::GfxLayer m_layer;
    std::shared_ptr<CGfxAnimatedCustom2D> m_drawable = std::make_shared<CGfxAnimatedCustom2D>();
};

TEST(VertexImageNear, EdgesMatchOnlyThemselvesOtherValuesWithinTenPixels) {
    struct SCase {
        float a, b;
        bool near;
    };
    const SCase cases[] = {{0, 0, true},   {100, 100, true},  {0, 6, false},   {6, 0, false},  {94, 100, false},
                           {30, 36, true}, {30, 39.9f, true}, {30, 40, false}, {50, 41, true}, {-5, 3, true}};
    for (const SCase& c : cases)
        EXPECT_EQ(IsNearCoordinate(c.a, c.b, 100.0f), c.near) << c.a << " " << c.b;
}

// Grids on a 200 x 100 image, vertex by vertex: (x, y, index).
TEST_F(VertexImageTest, ControlPointsMakeTheseGrids) {
    struct SCase {
        const char* name;
        std::vector<vec2> points;
        const char* grid;
    };
    const SCase cases[] = {
        {"top corners", {{0, 0}, {200, 0}}, "(0,0,0)(200,0,1)\n(0,100,-1)(200,100,2)\n"},
        {"one inner point",
         {{80, 40}},
         "(0,0,1)(80,0,-1)(200,0,-1)\n(0,40,-1)(80,40,0)(200,40,-1)\n(0,100,-1)(80,100,-1)(200,100,1)\n"},
        {"y 30 and 36 share a row",
         {{120, 36}, {50, 30}},
         "(0,0,2)(50,0,-1)(120,0,-1)(200,0,-1)\n(0,30,-1)(50,30,1)(120,36,0)(200,36,-1)\n"
         "(0,100,-1)(50,100,-1)(120,100,-1)(200,100,2)\n"},
        {"y 0 and 6 do not",
         {{50, 0}, {120, 6}},
         "(0,0,2)(50,0,0)(120,0,-1)(200,0,-1)\n(0,6,-1)(50,6,-1)(120,6,1)(200,6,-1)\n"
         "(0,100,-1)(50,100,-1)(120,100,-1)(200,100,2)\n"},
        {"the corners given and repeated",
         {{0, 0}, {200, 100}, {200, 100}},
         "(0,0,0)(200,0,-1)\n(0,100,-1)(200,100,1)\n"},
    };
    for (const SCase& c : cases) {
        CVertexImage image(m_drawable);
        ASSERT_TRUE(image.Create(c.points, 200.0f, 100.0f)) << c.name;
        EXPECT_EQ(Describe(image.GetRows()), c.grid) << c.name;
    }
}

TEST_F(VertexImageTest, ColumnsThatCannotBeCompletedFailAndDropTheDrawable) {
    // 50 and 55 are two columns of their row, but one column to the others.
    CVertexImage image(m_drawable);
    EXPECT_FALSE(image.Create({{50, 40}, {55, 40}}, 200.0f, 100.0f));
    EXPECT_TRUE(image.GetRows().empty());
    EXPECT_EQ(image.GetDrawable(), nullptr);
    EXPECT_FALSE(image.SetPositions({{50, 40}, {55, 40}}));
    EXPECT_FALSE(image.Create({{80, 40}}, 200.0f, 100.0f));
}

TEST_F(VertexImageTest, NothingWithoutDrawableOrPoints) {
    CVertexImage empty(nullptr);
    EXPECT_FALSE(empty.Create({{80, 40}}, 200.0f, 100.0f));
    EXPECT_FALSE(empty.SetPositions({{80, 40}}));
    CVertexImage image(m_drawable);
    EXPECT_FALSE(image.Create({}, 200.0f, 100.0f));
    EXPECT_TRUE(m_drawable->GetPositions().empty());
    EXPECT_EQ(image.GetDrawable(), m_drawable);
}

TEST_F(VertexImageTest, GeometryHasFourVerticesPerCellAndMovingPointsBendsIt) {
    CVertexImage image(m_drawable);
    ASSERT_TRUE(image.Create({{80, 40}}, 200.0f, 100.0f));
    // 3 x 3 vertices: (3 - 1)(3 - 1) quads of four vertices, two triangles each.
    ASSERT_EQ(m_drawable->GetPositions().size(), 16u);
    ASSERT_EQ(m_drawable->GetTexCoords().size(), 16u);
    ASSERT_EQ(m_drawable->GetIndices().size(), 24u);
    EXPECT_EQ(m_drawable->GetPrimitiveType(), CGfxCustomGeometry2D::kTriangleList);
    // First cell: (0,0) (80,0) (80,40) (0,40); second quad's indices start at 4.
    const std::vector<vec2> firstCell = {{0, 0}, {80, 0}, {80, 40}, {0, 40}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_drawable->GetPositions()[i], firstCell[i]) << i;
        EXPECT_EQ(m_drawable->GetTexCoords()[i], (vec2{firstCell[i].x / 200.0f, firstCell[i].y / 100.0f})) << i;
    }
    const std::vector<uint16_t> firstQuads = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::vector<uint16_t>(m_drawable->GetIndices().begin(), m_drawable->GetIndices().begin() + 12),
              firstQuads);
    const std::vector<vec2> uvBefore = m_drawable->GetTexCoords();

    // The middle vertex follows; index -1 and the corners (index 1, past the
    // list of one point) stay.
    ASSERT_TRUE(image.SetPositions({{90, 50}}));
    ASSERT_TRUE(image.SetPositions({{100, 60}}));
    EXPECT_EQ(m_drawable->GetPositions()[2], (vec2{100, 60}));  // cell 0, bottom right
    EXPECT_EQ(m_drawable->GetPositions()[7], (vec2{100, 60}));  // cell 1, bottom left
    EXPECT_EQ(m_drawable->GetPositions()[9], (vec2{100, 60}));  // cell 2, top right
    EXPECT_EQ(m_drawable->GetPositions()[12], (vec2{100, 60})); // cell 3, top left
    EXPECT_EQ(m_drawable->GetPositions()[0], (vec2{0, 0}));
    EXPECT_EQ(m_drawable->GetPositions()[1], (vec2{80, 0}));
    EXPECT_EQ(m_drawable->GetPositions()[14], (vec2{200, 100}));
    EXPECT_EQ(m_drawable->GetTexCoords(), uvBefore);
    EXPECT_EQ(m_drawable->GetPositions().size(), 16u);

    // Too short a list moves nothing.
    ASSERT_TRUE(image.SetPositions({}));
    EXPECT_EQ(m_drawable->GetPositions()[2], (vec2{100, 60}));
}

} // namespace
} // namespace Orvex
