// The simple cloth widget in a real hierarchy with the engine's graphics
// renderer (and a null low-level renderer, so that updates close): its
// fields, the rest grid, the waves over the hierarchy's time, the count
// clamp through properties and from a scene file, the resting editor, and
// the release after a grid that cannot be built.
#include "EffectsTestHierarchy.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "effects/SimpleCloth.h"
#include "effects/VertexImage.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GraphicsTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// Creates cloths in a game or editor hierarchy, changes them through their properties, advances
// the hierarchy's time and compares the moved vertices with the rest points. The rest points hold
// the flat grid, the vertex image holds the swayed one, and the drawable holds four vertices for
// each cell copied from it. Lines are numbered from 0, so a count of n cells has n + 1 lines, and
// only the inner ones sway. The renderer has to be among the root's services before the base
// fixture is set up.
class SimpleClothTest : public OrvexTest::EffectsHierarchyTest {
protected:
    void SetUp() override {
        m_root.Services().gfxRenderer = std::make_shared<CGfxRenderer>();
        EffectsHierarchyTest::SetUp();
    }
    // A new 200 x 100 cloth.
    std::shared_ptr<CSimpleCloth> Cloth(const std::shared_ptr<CHierarchy>& hierarchy, float width = 200.0f,
                                        float height = 100.0f) {
        return NewSizedCloth<CSimpleCloth>(hierarchy, "CSimpleCloth", width, height);
    }
    // The grid's vertex at row line r, column line c.
    static vec2 At(const CSimpleCloth& cloth, size_t r, size_t c) {
        // Needs a cloth whose grid was built, since the vertex image is null otherwise. The
        // checked at() turns a wrong line number into an exception rather than a stray read.
        const SGridVertex& v = cloth.GetVertexImage()->GetRows().at(r).at(c);
        return vec2{v.x, v.y};
    }

    // As a member it is constructed before SetUp runs and destroyed only after TearDown.
    OrvexTest::GfxLayer m_layer;
};

TEST_F(SimpleClothTest, TwelveFieldsInOrderWithDefaultsFlagsAndFilter) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    const std::vector<std::string> names = {"Alpha Blend Mode",   "Texture Name",       "Columns Count",
                                            "Rows Count",         "Column Amplitude",   "Column Speed",
                                            "Column Phase shift", "Column Start Phase", "Row Amplitude",
                                            "Row Speed",          "Row Phase shift",    "Row Start Phase"};
    std::vector<std::string> all;
    for (int i = 0; i < cloth->GetPropertyCount(); ++i)
        all.push_back(cloth->GetProperty(i)->GetName());
    // Only the last twelve properties are compared, so those listed ahead of them may change
    // freely. The size check keeps the iterator subtraction below inside the vector.
    ASSERT_GE(all.size(), names.size());
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(names.size()), all.end()), names);
    EXPECT_EQ(cloth->FindProperty("Alpha Blend Mode", "")->GetFlags(), 0x40u);
    auto texture = cloth->FindProperty("Texture Name", "");
    EXPECT_EQ(texture->GetFlags(), FIELDFLAG_FILE_NAME);
    EXPECT_EQ(texture->GetFileFilter(), "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;"
                                        "All image formats (*.dds *.jpg *.jpeg *.png)");
    EXPECT_EQ(cloth->GetColumnsCount(), 3u);
    EXPECT_EQ(cloth->GetRowsCount(), 1u);
    const std::pair<const char*, float> floats[] = {
        {"Column Amplitude", 0.1f}, {"Column Speed", 1.0f}, {"Column Phase shift", 137.0f}, {"Row Start Phase", 0.0f}};
    for (const auto& [name, value] : floats)
        EXPECT_EQ(cloth->FindProperty(name, "")->GetFloatValue(), value) << name;
}

TEST_F(SimpleClothTest, NewClothBuildsTheRestGridOnItsDrawable) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    // 4 x 2 lines: x 0, 66.67, 133.33, 200 (the last exactly the width).
    ASSERT_EQ(cloth->GetBasePoints().size(), 8u);
    // The default 3 columns and 1 row give 4 x 2 points stored row by row, so index 3 ends the top
    // line, 7 ends the bottom one, and 6 is row 1, column 2, at 2 * 66.67. The right edge is
    // compared exactly because rounding in a sum of cell widths must not leave it short of the
    // width.
    EXPECT_EQ(cloth->GetBasePoints()[3], (vec2{200, 0}));
    EXPECT_EQ(cloth->GetBasePoints()[7], (vec2{200, 100}));
    EXPECT_FLOAT_EQ(cloth->GetBasePoints()[6].x, 400.0f / 3.0f);
    ASSERT_EQ(cloth->GetGfxItems().size(), 1u);
    auto drawable = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(cloth->GetDrawable());
    ASSERT_TRUE(drawable);
    EXPECT_EQ(cloth->GetGfxItems()[0], std::dynamic_pointer_cast<IGfxObject2D>(drawable));
    // Neighbouring cells do not share vertices here: 3 cells times 4 corners make 12, although the
    // grid has only 8 points.
    EXPECT_EQ(drawable->GetPositions().size(), 12u); // three cells
    // Every grid vertex follows its own rest point.
    for (size_t r = 0; r < 2; ++r)
        for (size_t c = 0; c < 4; ++c)
            EXPECT_EQ(cloth->GetVertexImage()->GetRows()[r][c].index, int32_t(r * 4 + c));
}

TEST_F(SimpleClothTest, InteriorColumnLinesSwayAlongXOnly137DegreesApart) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    const float cell = 200.0f / 3.0f;
    const float pi = 3.1415927f;
    float largest = 0.0f;
    // Seventy steps of 0.1 reach t = 7, more than one full period of 6.28 at speed 1. Some step
    // therefore falls within about 0.05 radians of a crest, where the sine is above 0.998, so the
    // lower bound on the largest sway further down can be met.
    for (int frame = 1; frame <= 70; ++frame) {
        m_h->Update(0.1f);
        const float t = m_h->GetTotalTime();
        for (size_t r = 0; r < 2; ++r) {
            for (size_t c = 0; c < 4; ++c) {
                const vec2 rest = cloth->GetBasePoints()[r * 4 + c];
                const vec2 now = At(*cloth, r, c);
                EXPECT_EQ(now.y, rest.y);
                float expected = rest.x;
                if (c == 1 || c == 2)
                    expected += std::sin(t + 137.0f * float(c) * pi / 180.0f) * 0.1f * cell;
                EXPECT_NEAR(now.x, expected, 1e-3f) << "t " << t << " line " << r << "," << c;
                largest = std::max(largest, std::fabs(now.x - rest.x));
            }
        }
    }
    EXPECT_LE(largest, 0.1f * cell + 1e-3f);
    // The upper bound alone would also pass for a cloth that never moves.
    EXPECT_GT(largest, 0.095f * cell);
    // The drawable follows the grid: cell 0's top right vertex is line (0, 1).
    auto drawable = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(cloth->GetDrawable());
    EXPECT_EQ(drawable->GetPositions()[1], At(*cloth, 0, 1));
}

TEST_F(SimpleClothTest, InteriorRowLinesSwayAlongY) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    SetInt(*cloth, "Rows Count", 2);
    SetFloat(*cloth, "Row Amplitude", 0.2f);
    m_h->Update(0.5f);
    const float t = m_h->GetTotalTime();
    EXPECT_NEAR(At(*cloth, 1, 0).y, 50.0f + std::sin(t + 137.0f * 3.1415927f / 180.0f) * 0.2f * 50.0f, 1e-3f);
    EXPECT_EQ(At(*cloth, 1, 0).x, 0.0f);
    EXPECT_EQ(At(*cloth, 2, 1).y, 100.0f);
}

TEST_F(SimpleClothTest, CountsAreClampedThroughPropertiesAndFromAFile) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    // Zero becomes one cell, which still has two lines each way and so 4 points; 12 becomes 8
    // cells with 9 lines.
    SetInt(*cloth, "Columns Count", 0);
    EXPECT_EQ(cloth->GetColumnsCount(), 1u);
    EXPECT_EQ(cloth->GetBasePoints().size(), 4u);
    SetInt(*cloth, "Columns Count", 12);
    EXPECT_EQ(cloth->GetColumnsCount(), 8u);
    EXPECT_EQ(cloth->GetVertexImage()->GetRows()[0].size(), 9u);

    // A scene file holding 12 columns and 0 rows.
    std::vector<uint8_t> bytes;
    m_h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    std::string text(bytes.begin(), bytes.end());
    ASSERT_NE(text.find("Columns Count"), std::string::npos) << text;
    const std::string stored = "<PROPERTY NAME=\"Columns Count\">8</PROPERTY>";
    const size_t at = text.find(stored);
    // The edit has to take place. The unedited file already holds 8 columns and the default single
    // row, so it would meet the expectations below without testing the clamp on loading.
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, stored.size(),
                 "<PROPERTY NAME=\"Columns Count\">12</PROPERTY><PROPERTY NAME=\"Rows Count\">0</PROPERTY>");
    std::shared_ptr<CHierarchy> loaded = NewHierarchy(false);
    loaded->LoadDocumentNode(ParseXML(std::string(text)), true);
    auto copy = RttiCast<CSimpleCloth>(loaded->FindObject("Cloth"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetColumnsCount(), 8u);
    EXPECT_EQ(copy->GetRowsCount(), 1u);
    ASSERT_TRUE(copy->GetVertexImage());
    EXPECT_EQ(copy->GetVertexImage()->GetRows()[0].size(), 9u);
}

TEST_F(SimpleClothTest, InTheEditorTheGridRests) {
    std::shared_ptr<CHierarchy> editor = NewHierarchy(true);
    auto cloth = Cloth(editor);
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    editor->Update(1.3f);
    for (size_t c = 0; c < 4; ++c)
        EXPECT_EQ(At(*cloth, 0, c), cloth->GetBasePoints()[c]);
}

TEST_F(SimpleClothTest, AGridThatCannotBeBuiltReleasesTheGraphics) {
    // Eight cells down 40 pixels: row lines 5 pixels apart merge into rows
    // of different lengths.
    auto cloth = Cloth(m_h, 200.0f, 40.0f);
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    // The cloth was built with its default single row, so this change makes an existing grid fail,
    // and the vertex image, the drawable and the item list must all go together.
    SetInt(*cloth, "Rows Count", 8);
    EXPECT_EQ(cloth->GetVertexImage(), nullptr);
    EXPECT_EQ(cloth->GetDrawable(), nullptr);
    EXPECT_TRUE(cloth->GetGfxItems().empty());
    // Property changes alone do not bring it back; new graphics do.
    SetInt(*cloth, "Rows Count", 2);
    EXPECT_EQ(cloth->GetVertexImage(), nullptr);
    // A frame must also pass while the cloth has no grid to move.
    m_h->Update(0.1f);
    // Two rows of 20 pixels can be built again, but only this call does so.
    cloth->CreateGraphics();
    ASSERT_TRUE(cloth->GetVertexImage());
    EXPECT_EQ(cloth->GetGfxItems().size(), 1u);
}

TEST_F(SimpleClothTest, ZeroWidthOrHeightShowsNothing) {
    auto cloth = Cloth(m_h, 0.0f, 100.0f);
    // Unlike a grid that cannot be built, a zero size keeps the vertex image and the drawable and
    // only leaves the drawable without vertices.
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    auto drawable = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(cloth->GetDrawable());
    EXPECT_TRUE(drawable->GetPositions().empty());
    m_h->Update(0.5f);
    EXPECT_TRUE(drawable->GetPositions().empty());
    // The pointer taken earlier is used again on purpose: a change of size must refill or empty
    // the same drawable, here with 3 cells of 4 vertices.
    SetFloat(*cloth, "Width", 200.0f);
    EXPECT_EQ(drawable->GetPositions().size(), 12u);
    SetFloat(*cloth, "Height", 0.0f);
    EXPECT_TRUE(drawable->GetPositions().empty());
}

} // namespace
} // namespace Orvex
