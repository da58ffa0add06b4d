// The waving cloth widget in a real hierarchy with the engine's graphics
// renderer: its fields, the control points from the texts and from the
// wave settings, the waves over the hierarchy's time, the density clamp,
// the resting editor, and the switch to incremental waving through
// SetRelativePoints and the cloth action.
#include "EffectsTestHierarchy.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "effects/Cloth2D.h"
#include "effects/VertexImage.h"
#include "game/logic/actions/EffectActions.h"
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

using Points = std::vector<CCloth2D::ControlPoint>;

// Each test builds a cloth with Cloth(), changes it through its properties by name, and reads back
// one of three things: the control points made from the texts or wave settings, the current points
// after an update, or the grid's vertices. Time passes through the hierarchy's Update, except
// where a test calls AnimatePoints itself.
class Cloth2DTest : public OrvexTest::EffectsHierarchyTest {
protected:
    void SetUp() override {
        // The renderer goes into the root's services before the base set-up runs, so it is already
        // there for whatever that set-up builds.
        m_root.Services().gfxRenderer = std::make_shared<CGfxRenderer>();
        EffectsHierarchyTest::SetUp();
    }
    // A new 200 x 100 cloth.
    std::shared_ptr<CCloth2D> Cloth(const std::shared_ptr<CHierarchy>& hierarchy, float width = 200.0f,
                                    float height = 100.0f) {
        // The tests check the result for null before they use it.
        return NewSizedCloth<CCloth2D>(hierarchy, "CCloth2D", width, height);
    }
    static void SetText(CRttiClass& object, const std::string& name, const std::string& value) {
        // ASSERT_TRUE needs a void function and leaves only this helper: with an unknown name the
        // failure is recorded, the value is not set, and the calling test goes on.
        std::shared_ptr<IProperty> property = object.FindProperty(name, "");
        ASSERT_TRUE(property) << name;
        property->SetString(value);
    }
    // Only the "Points Description" text (the relative one emptied), on new
    // graphics: a text that makes no grid releases them.
    static void PixelPoints(CCloth2D& cloth, const std::string& text) {
        // The default relative text makes two points of its own, which would come before those of
        // the pixel text, so it has to be emptied for the expected lists to hold the pixel points
        // alone.
        SetText(cloth, "Points DescriptionRelative", "");
        SetText(cloth, "Points Description", text);
        cloth.CreateGraphics();
    }
    // The grid's vertices in row order.
    static std::vector<vec2> Vertices(const CCloth2D& cloth) {
        std::vector<vec2> all;
        // The cloth must have a grid here, since the vertex image is used without a null check. A
        // 2 x 2 grid comes out as top left, top right, bottom left, bottom right.
        for (const auto& row : cloth.GetVertexImage()->GetRows())
            for (const SGridVertex& v : row)
                all.push_back(vec2{v.x, v.y});
        return all;
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it spans
    // the whole life of the hierarchy's objects in a test.
    OrvexTest::GfxLayer m_layer;
};

// The cloth's own fields are the last sixteen of the property list, after the inherited ones, so
// the names are compared from the end and the test does not depend on how many come before.
TEST_F(Cloth2DTest, SixteenFieldsInOrderWithDefaultsFlagsAndFilter) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    // clang-format off
    const std::vector<std::string> names = {
        "Alpha Blend Mode",        "Texture Name",          "Cloth type",           "Points Description",
        "Points DescriptionRelative", "Time multiplier",    "X const amplitude",    "X incremental amplitude",
        "X speed",                 "X density",             "Y const amplitude",    "Y incremental amplitude",
        "Y speed",                 "Y density",             "X global phase shift", "Y global phase shift"};
    // clang-format on
    std::vector<std::string> all;
    for (int i = 0; i < cloth->GetPropertyCount(); ++i)
        all.push_back(cloth->GetProperty(i)->GetName());
    // Stops the test if there are fewer than sixteen names, because the iterator subtraction below
    // would then reach before the start of the list.
    ASSERT_GE(all.size(), names.size());
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(names.size()), all.end()), names);
    EXPECT_EQ(cloth->FindProperty("Alpha Blend Mode", "")->GetFlags(), 0x40u);
    EXPECT_EQ(cloth->FindProperty("Cloth type", "")->GetFlags(), 0x40u);
    EXPECT_EQ(cloth->FindProperty("Cloth type", "")->GetDescription(), "Select the type of the animation effect.");
    auto texture = cloth->FindProperty("Texture Name", "");
    EXPECT_EQ(texture->GetFlags(), FIELDFLAG_FILE_NAME);
    EXPECT_EQ(texture->GetEditorGroup(), "|Graphics");
    EXPECT_EQ(texture->GetFileFilter(), "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;"
                                        "All image formats (*.dds *.jpg *.jpeg *.png)");
    // This default holds words and no numbers, so it gives no control point. The two points of a
    // new cloth come from the relative text alone.
    EXPECT_EQ(cloth->FindProperty("Points Description", "")->GetStringValue(),
              "pos_x, pos_y;\tx_amp; x_speed; x_shift;\ty_amp; y_speed; y_shift");
    // The line breaks in this text are a backslash followed by the letter n, two characters, while
    // the tabs are real tab characters.
    EXPECT_EQ(cloth->FindProperty("Points DescriptionRelative", "")->GetStringValue(),
              "relpos_x, relpos_y;   x_amp; x_speed; x_shift;   y_amp; y_speed; y_shift\\n"
              "0,0; \t20; 1.5; 0; \t0; 0; 0\\n1,0; \t-20; 1; 60; \t0; 0; 0");
    const std::pair<const char*, float> floats[] = {
        {"Time multiplier", 1.0f}, {"X const amplitude", 0.0f},   {"X incremental amplitude", -20.0f},
        {"X speed", 10.0f},        {"Y const amplitude", 5.0f},   {"Y incremental amplitude", 0.0f},
        {"Y speed", 10.0f},        {"X global phase shift", 0.0f}};
    for (const auto& [name, value] : floats)
        EXPECT_EQ(cloth->FindProperty(name, "")->GetFloatValue(), value) << name;
    EXPECT_EQ(cloth->GetXDensity(), 10u);
    EXPECT_EQ(cloth->GetYDensity(), 10u);
}

// The two default points move the top corners sideways by amplitude * sin(speed * time + phase).
// Their y amplitudes are 0, and the bottom corners have no control point, so both must stay where
// they are.
TEST_F(Cloth2DTest, DefaultTextsSwayTheTopCornersAndKeepTheBottomEdge) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    // A control point is x, y, then amplitude, speed and phase for x, then the same three for y.
    // The relative position 1,0 on a 200 x 100 cloth becomes 200, 0.
    EXPECT_EQ(cloth->GetControlPoints(), (Points{{0, 0, 20, 1.5f, 0, 0, 0, 0}, {200, 0, -20, 1, 60, 0, 0, 0}}));
    ASSERT_EQ(cloth->GetGfxItems().size(), 1u);
    // The first update takes the clock start; then three frames.
    for (int frame = 0; frame < 3; ++frame) {
        m_h->Update(0.25f);
        const float t = m_h->GetTotalTime();
        const std::vector<vec2> v = Vertices(*cloth);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0].x, std::sin(1.5f * t) * 20.0f, 1e-3f) << "t " << t;
        // The amplitude is -20, hence the minus sign. The phase of 60 goes into the sine as it
        // stands, without a conversion from degrees.
        EXPECT_NEAR(v[1].x, 200.0f - std::sin(t + 60.0f) * 20.0f, 1e-3f) << "t " << t;
        EXPECT_EQ(v[0].y, 0.0f);
        EXPECT_EQ(v[1].y, 0.0f);
        // Two control points still give a grid of four vertices, and the bottom edge is at its
        // resting place in every frame.
        EXPECT_EQ(v[2], (vec2{0, 100}));
        EXPECT_EQ(v[3], (vec2{200, 100}));
    }
    // Up to 20 pixels over a long run.
    float largest = 0.0f;
    // A hundred steps of 0.1 s turn the first wave by 15 radians, more than two full periods.
    // Steps of 0.15 radians pass within 0.075 of a peak, where the sine is about 0.997, so the
    // largest value must exceed 19.
    for (int frame = 0; frame < 100; ++frame) {
        m_h->Update(0.1f);
        largest = std::max(largest, std::fabs(Vertices(*cloth)[0].x));
    }
    EXPECT_LE(largest, 20.0f + 1e-3f);
    EXPECT_GT(largest, 19.0f);
}

// Missing numbers are filled with amplitude 1, speed 1 and phase 0 on both axes, which is why a
// bare position already waves.
TEST_F(Cloth2DTest, ParsingTheTexts) {
    struct SCase {
        const char* text;
        Points points;
    };
    const SCase cases[] = {
        // One term of ones and zeros.
        {"10, 20", {{10, 20, 1, 1, 0, 1, 1, 0}}},
        // The ninth number starts a second term.
        {"10,20;1;2;3;4;5;6;7", {{10, 20, 1, 2, 3, 4, 5, 6, 7}}},
        // Runs of separators count as one; backslash-n separates lines.
        {"10;;,20;;3\\n30,40", {{10, 20, 3, 1, 0, 1, 1, 0}, {30, 40, 1, 1, 0, 1, 1, 0}}},
        // A header of words and a line of zeros add nothing.
        {"pos_x, pos_y; amp\\n0, 0; 0\\n\\n5,5", {{5, 5, 1, 1, 0, 1, 1, 0}}},
        {"", {}},
    };
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    // One cloth serves all the cases, so each also shows that the points of the text before are
    // replaced and not added to.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        PixelPoints(*cloth, c.text);
        EXPECT_EQ(cloth->GetControlPoints(), c.points);
    }
    // Relative positions are fractions of the size, the pixel ones add on.
    SetText(*cloth, "Points Description", "5,5");
    // The relative points come first in the list: 0.5,1 of 200 x 100 is 100,100 and 1,0.25 is
    // 200,25. The pixel point 5,5 follows them.
    SetText(*cloth, "Points DescriptionRelative", "0.5,1\\n1,0.25");
    cloth->CreateGraphics();
    EXPECT_EQ(cloth->GetControlPoints(),
              (Points{{100, 100, 1, 1, 0, 1, 1, 0}, {200, 25, 1, 1, 0, 1, 1, 0}, {5, 5, 1, 1, 0, 1, 1, 0}}));
    // Points outside the image are clamped to its edges.
    PixelPoints(*cloth, "-10,500\\n300,-1");
    EXPECT_EQ(cloth->GetControlPoints(), (Points{{0, 100, 1, 1, 0, 1, 1, 0}, {200, 0, 1, 1, 0, 1, 1, 0}}));
}

TEST_F(Cloth2DTest, ANinthNumberWavesASecondTermWithDefaultsForTheRest) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    // The first eight numbers are the position and a term of zeros, which adds nothing, so the
    // movement of the first point comes from the second term alone. The other three corners have
    // one default term.
    PixelPoints(*cloth, "0,0;0;0;0;0;0;0;3\\n200,0\\n0,100\\n200,100");
    ASSERT_TRUE(cloth->GetVertexImage());
    // Calling this directly gives the wave a time of exactly 0.5, with no clock start from the
    // hierarchy involved.
    cloth->AnimatePoints(0.5f, 0.0f);
    // Second term: x amplitude 3, x speed 1, x phase 0, y amplitude 1, y
    // speed 1, y phase 0.
    EXPECT_NEAR(cloth->GetCurrentPoints()[0].x, 3.0f * std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(cloth->GetCurrentPoints()[0].y, std::sin(0.5f), 1e-5f);
    // The diagonal point moves by up to a pixel on both axes.
    EXPECT_NEAR(cloth->GetCurrentPoints()[1].x, 200.0f - 1.0f + std::sin(0.5f), 1.0f + 1e-4f);
    // The last corner has y amplitude 1, speed 1 and phase 0, so it rests at 100 and is moved by
    // sin(0.5), about 0.48.
    EXPECT_NEAR(cloth->GetCurrentPoints()[3].y, 100.0f + std::sin(0.5f), 1e-4f);
}

// Type 1 places points along the columns and moves them in y by the X settings, type 2 places them
// along the rows and moves them in x by the Y settings, and type 3 does both on a full grid. The
// phase runs from 0 to a full turn across the cloth.
TEST_F(Cloth2DTest, WavingColumnsRowsAndGrid) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    const float twoPi = 6.2831855f;
    // Two columns leave only the left and right edges, so the whole list can be written out; the
    // default density of 10 would give twenty points.
    SetInt(*cloth, "X density", 2);
    SetInt(*cloth, "Cloth type", 1);
    // Amplitude -20 grows to the left: 20 at x 0, 0 at x 200.
    EXPECT_EQ(cloth->GetControlPoints(), (Points{{0, 0, 0, 0, 0, 20, 10, 0},
                                                 {0, 100, 0, 0, 0, 20, 10, 0},
                                                 {200, 0, 0, 0, 0, 0, 10, twoPi},
                                                 {200, 100, 0, 0, 0, 0, 10, twoPi}}));
    ASSERT_TRUE(cloth->GetVertexImage());
    SetFloat(*cloth, "X incremental amplitude", 4.0f);
    SetFloat(*cloth, "X const amplitude", 1.0f);
    // With three columns the middle one is halfway: amplitude 1 + 4 * 0.5 = 3 and half a turn of
    // phase. The right column has 1 + 4 = 5.
    SetInt(*cloth, "X density", 3);
    // A positive increment grows to the right.
    const Points& columns = cloth->GetControlPoints();
    ASSERT_EQ(columns.size(), 6u);
    // Points are listed column by column, top before bottom, so index 2 is the top of the middle
    // column and index 5 the bottom of the right one.
    EXPECT_EQ(columns[2], (CCloth2D::ControlPoint{100, 0, 0, 0, 0, 3, 10, twoPi / 2}));
    EXPECT_EQ(columns[5][5], 5.0f);

    SetInt(*cloth, "Y density", 2);
    SetInt(*cloth, "Cloth type", 2);
    // Here the wave is in x: the Y settings give amplitude 5 and speed 10 to every point, and the
    // phase grows from the top row to the bottom one.
    EXPECT_EQ(cloth->GetControlPoints(), (Points{{0, 0, 5, 10, 0, 0, 0, 0},
                                                 {200, 0, 5, 10, 0, 0, 0, 0},
                                                 {0, 100, 5, 10, twoPi, 0, 0, 0},
                                                 {200, 100, 5, 10, twoPi, 0, 0, 0}}));

    SetInt(*cloth, "Cloth type", 3);
    const Points& grid = cloth->GetControlPoints();
    ASSERT_EQ(grid.size(), 6u);
    // The grid is listed row by row, so with three columns index 4 is the middle of the second
    // row. Its x term is that of the row and its y term that of the column.
    EXPECT_EQ(grid[4], (CCloth2D::ControlPoint{100, 100, 5, 10, twoPi, 3, 10, twoPi / 2}));
    ASSERT_TRUE(cloth->GetVertexImage());
    EXPECT_EQ(cloth->GetVertexImage()->GetRows().size(), 2u);

    // Another type gives no points, and the graphics go.
    SetInt(*cloth, "Cloth type", 4);
    EXPECT_TRUE(cloth->GetControlPoints().empty());
    EXPECT_EQ(cloth->GetVertexImage(), nullptr);
    EXPECT_TRUE(cloth->GetGfxItems().empty());
}

TEST_F(Cloth2DTest, DensitiesAreClampedThroughPropertiesAndFromAFile) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    // The pair 7, 7 has to stay last: both densities are then 7 when the scene is saved, and the
    // search for the stored text below looks for that number.
    const std::pair<int32_t, uint32_t> cases[] = {{1, 2}, {40, 20}, {0, 2}, {7, 7}};
    for (const auto& [given, kept] : cases) {
        SetInt(*cloth, "X density", given);
        SetInt(*cloth, "Y density", given);
        EXPECT_EQ(cloth->GetXDensity(), kept) << given;
        EXPECT_EQ(cloth->GetYDensity(), kept) << given;
    }
    // The full grid uses both densities, so the number of points after loading shows both clamps
    // at once.
    SetInt(*cloth, "Cloth type", 3);

    // A scene file holding densities 1 and 40.
    std::vector<uint8_t> bytes;
    m_h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    std::string text(bytes.begin(), bytes.end());
    // The numbers are changed in the saved text because the property setters would have clamped
    // them before they could reach a file.
    for (const auto& [name, value] : {std::pair{"X density", "40"}, std::pair{"Y density", "1"}}) {
        const std::string stored = std::string("<PROPERTY NAME=\"") + name + "\">7</PROPERTY>";
        const size_t at = text.find(stored);
        // Without a match the position would be npos, and the replace below would throw.
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, stored.size(), std::string("<PROPERTY NAME=\"") + name + "\">" + value + "</PROPERTY>");
    }
    std::shared_ptr<CHierarchy> loaded = NewHierarchy(false);
    loaded->LoadDocumentNode(ParseXML(std::string(text)), true);
    auto copy = RttiCast<CCloth2D>(loaded->FindObject("Cloth"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetXDensity(), 20u);
    EXPECT_EQ(copy->GetYDensity(), 2u);
    // 40 is clamped to 20 columns and 1 to 2 rows, which makes 20 * 2 = 40 points.
    EXPECT_EQ(copy->GetControlPoints().size(), 40u);
    ASSERT_TRUE(copy->GetVertexImage());
    EXPECT_EQ(copy->GetVertexImage()->GetRows().size(), 2u);
    // Index 7 is the phase of the y wave, which is spread over the columns and must come out as a
    // finite number.
    for (const auto& point : copy->GetControlPoints())
        EXPECT_TRUE(std::isfinite(point[7]));
}

// The multiplier scales only the time since the first update: wave time is (total - start) *
// multiplier + start. With a start at 2 s and a total of 4 s, a multiplier of 0.5 gives 3 s.
TEST_F(Cloth2DTest, TimeMultiplierHalvesTheSpeedFromTheFirstUpdate) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    PixelPoints(*cloth, "0,0;10;1;0;0;0;0\\n200,0\\n0,100\\n200,100");
    SetFloat(*cloth, "Time multiplier", 0.5f);
    m_h->Update(2.0f);
    const float start = m_h->GetTotalTime();
    EXPECT_NEAR(cloth->GetCurrentPoints()[0].x, 10.0f * std::sin(start), 1e-3f);
    for (int frame = 0; frame < 4; ++frame) {
        m_h->Update(0.5f);
        const float t = (m_h->GetTotalTime() - start) * 0.5f + start;
        EXPECT_NEAR(cloth->GetCurrentPoints()[0].x, 10.0f * std::sin(t), 1e-3f);
    }
}

// A hierarchy made for the editor never fills the current points, even over several updates, and
// the grid stays at its resting corners.
TEST_F(Cloth2DTest, InTheEditorTheClothRests) {
    std::shared_ptr<CHierarchy> editor = NewHierarchy(true);
    auto cloth = Cloth(editor);
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    editor->Update(1.3f);
    editor->Update(0.7f);
    EXPECT_TRUE(cloth->GetCurrentPoints().empty());
    EXPECT_EQ(Vertices(*cloth), (std::vector<vec2>{{0, 0}, {200, 0}, {0, 100}, {200, 100}}));
}

// In incremental mode an update adds the change of the wave since the last frame to the current
// points, instead of setting them to the control point plus the wave. The new text therefore goes
// on from wherever the old one left the cloth.
TEST_F(Cloth2DTest, SetRelativePointsWavesOnWithoutAJumpUntilTheNextEntry) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    for (int frame = 0; frame < 5; ++frame)
        m_h->Update(0.1f);
    // A copy, not a reference, because the updates below change the cloth's own list.
    const std::vector<vec2> before = cloth->GetCurrentPoints();
    ASSERT_EQ(before.size(), 2u);
    const std::string text = "0,0;5;2;0;0;0;0\\n1,0;5;2;0;0;0;0";
    cloth->SetRelativePoints(text);
    EXPECT_TRUE(cloth->IsIncremental());
    EXPECT_EQ(cloth->GetRelativePointsText(), text);
    m_h->Update(0.1f);
    const float t = m_h->GetTotalTime();
    // The change of 5 * sin(2t) over one frame of 0.1 s. It can be at most 5 * 2 * 0.1 = 1 pixel,
    // so the limit of 1.5 below would catch a jump to the absolute position.
    const float step = (std::sin(2.0f * t) - std::sin(2.0f * (t - 0.1f))) * 5.0f;
    EXPECT_NEAR(cloth->GetCurrentPoints()[0].x, before[0].x + step, 1e-3f);
    EXPECT_NEAR(cloth->GetCurrentPoints()[1].x, before[1].x + step, 1e-3f);
    EXPECT_LT(std::fabs(cloth->GetCurrentPoints()[0].x - before[0].x), 1.5f);

    // The next entry of the location waves absolutely again.
    cloth->OnEnter();
    EXPECT_FALSE(cloth->IsIncremental());
    m_h->Update(0.1f);
    const float now = m_h->GetTotalTime();
    EXPECT_NEAR(cloth->GetCurrentPoints()[0].x, 5.0f * std::sin(2.0f * now), 1e-3f);
    EXPECT_NEAR(cloth->GetCurrentPoints()[1].x, 200.0f + 5.0f * std::sin(2.0f * now), 1e-3f);
}

// The text goes from two points to four. The two added ones have no current position to go on
// from, so they must begin at their control points and not at zero.
TEST_F(Cloth2DTest, NewPointsOfAnIncrementalTextGrowFromTheirControlPoints) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    m_h->Update(0.1f);
    ASSERT_EQ(cloth->GetCurrentPoints().size(), 2u);
    // Only the x amplitude of 3 is given; the rest are defaults. In a frame of 0.1 s a point moves
    // by at most about 0.3 in x and 0.1 in y, well within the tolerance of 1.
    cloth->SetRelativePoints("0,0;3\\n1,0;3\\n0,1;3\\n1,1;3");
    m_h->Update(0.1f);
    const std::vector<vec2>& now = cloth->GetCurrentPoints();
    ASSERT_EQ(now.size(), 4u);
    EXPECT_NEAR(now[2].x, 0.0f, 1.0f);
    EXPECT_NEAR(now[2].y, 100.0f, 1.0f);
    EXPECT_NEAR(now[3].x, 200.0f, 1.0f);
    EXPECT_NEAR(now[3].y, 100.0f, 1.0f);
}

// No update has run when the action switches the cloth to incremental mode, so there are no
// current points to add to. The corners must still end up near their resting places.
TEST_F(Cloth2DTest, TheClothActionBeforeTheFirstFrameCollapsesNothing) {
    auto cloth = Cloth(m_h);
    ASSERT_TRUE(cloth);
    auto action = std::dynamic_pointer_cast<CChangeClothParams>(
        m_h->CreateNamedObject("Change", "CChangeClothParams", m_h->GetRoot()));
    ASSERT_TRUE(action);
    action->m_target = cloth;
    action->m_pointsDescription = "0,0; 1\\n1,0; 1\\n0,1; 1\\n1,1; 1";
    EXPECT_TRUE(action->DoAction());
    EXPECT_TRUE(cloth->IsIncremental());
    EXPECT_EQ(cloth->GetRelativePointsText(), action->m_pointsDescription);
    // Two updates, so that the cloth is checked after the one that starts its clock and after one
    // ordinary incremental frame.
    m_h->Update(0.1f);
    m_h->Update(0.1f);
    const std::vector<vec2> v = Vertices(*cloth);
    ASSERT_EQ(v.size(), 4u);
    const vec2 rest[] = {{0, 0}, {200, 0}, {0, 100}, {200, 100}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, rest[i].x, 1.0f) << i;
        EXPECT_NEAR(v[i].y, rest[i].y, 1.0f) << i;
    }
}

TEST_F(Cloth2DTest, ZeroSizeShowsNothingAndDetachReleases) {
    // A width of 0 still makes the vertex image; it is the drawable that gives no positions.
    auto cloth = Cloth(m_h, 0.0f, 100.0f);
    ASSERT_TRUE(cloth && cloth->GetVertexImage());
    auto drawable = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(cloth->GetDrawable());
    ASSERT_TRUE(drawable);
    m_h->Update(0.5f);
    EXPECT_TRUE(drawable->GetPositions().empty());
    // The positions are there as soon as the width is set, with no update in between.
    SetFloat(*cloth, "Width", 200.0f);
    EXPECT_EQ(drawable->GetPositions().size(), 4u); // one cell
    // Detaching releases the vertex image and the graphics items, although the test still holds
    // the cloth and its drawable.
    cloth->DetachFromHierarchy();
    EXPECT_EQ(cloth->GetVertexImage(), nullptr);
    EXPECT_TRUE(cloth->GetGfxItems().empty());
}

} // namespace
} // namespace Orvex
