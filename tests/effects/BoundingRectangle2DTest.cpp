// The bounding rectangle over the graphics layer's custom-geometry
// drawables, and the editor frames the 2D scenes make with it.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "effects/BoundingRectangle2D.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/DrawableTestSupport.h"
#include "graphics/GfxCustom2D.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/WideScene2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvex {
namespace BoundingRectangle2DTest {

// Gives each test an engine root of its own over a test renderer and installs it as the current
// root for the length of that test. Hierarchies made through NewHierarchy are remembered and
// unloaded at the end, while that root is still installed; the root that was current before is put
// back last.
class BoundingRectangle : public ::testing::Test {
protected:
    void SetUp() override {
        // The renderer is checked first because the services built below hand it to the root.
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(CompleteTypeRegistration());
        SLorqServices services;
        services.gfxRenderer = r.renderer;
        m_root = std::make_unique<CLorq>(std::move(services));
        m_root->SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // SetEngineRoot returns the root it replaces, which TearDown needs to restore.
        m_previous = SetEngineRoot(m_root.get());
    }
    void TearDown() override {
        // Unloading comes before the switch back, so that objects going away still find the root
        // they were made under.
        for (const auto& hierarchy : m_made)
            hierarchy->Unload();
        SetEngineRoot(m_previous);
    }

    // Answers null for a drawable of another kind, so a test that has not made sure of the type
    // asserts on the result before using it.
    static std::shared_ptr<CGfxCustom2D> Geometry(const std::shared_ptr<IGfxObject2D>& drawable) {
        return std::dynamic_pointer_cast<CGfxCustom2D>(drawable);
    }

    std::shared_ptr<CHierarchy> NewHierarchy(bool editor) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(editor));
        m_made.push_back(hierarchy);
        return hierarchy;
    }

    // Declared ahead of the root and the hierarchies: members are destroyed in reverse order, so
    // the renderer fixture outlives both.
    OrvexTest::DrawableRenderer r;

protected:
    std::unique_ptr<CLorq> m_root;

private:
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
};

TEST_F(BoundingRectangle, AnEmptyRectangleIsAnOutlineOnePixelOutsideItsCorner) {
    auto rectangle = CBoundingRectangle2D::Create();
    auto outline = Geometry(rectangle->GetOutline());
    auto fill = Geometry(rectangle->GetFill());
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(outline->GetOrder(), 32490u);
    EXPECT_EQ(fill->GetOrder(), 32489u);
    EXPECT_EQ(fill->GetBlendMode(), 1);
    // Both parts start hidden, and their geometry is not built until a property changes.
    EXPECT_FALSE(outline->GetVisible());
    EXPECT_FALSE(fill->GetVisible());
    EXPECT_TRUE(outline->GetPositions().empty()) << "no geometry before the first change";

    rectangle->SetPosition(vec2{10.0f, 10.0f});
    EXPECT_EQ(outline->GetPrimitiveType(), 2);
    // With no size, both corners lie at (10, 10). The outline moves its lower corner one pixel out
    // to (9, 9) and leaves the upper one, so even an empty rectangle has an outline with extent.
    EXPECT_EQ(outline->GetPositions(), (std::vector<vec2>{{9, 9}, {10, 9}, {10, 10}, {9, 10}}));
    // The indices come in pairs, one for each of the four edges, the last leading back to corner
    // 0. The fill's indices are two triangles sharing the diagonal from 0 to 2.
    EXPECT_EQ(outline->GetIndices(), (std::vector<uint16_t>{0, 1, 1, 2, 2, 3, 3, 0}));
    EXPECT_EQ(fill->GetPrimitiveType(), 1);
    EXPECT_EQ(fill->GetPositions(), (std::vector<vec2>{{10, 10}, {10, 10}, {10, 10}, {10, 10}}));
    EXPECT_EQ(fill->GetIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The default colour, the fill at a quarter of its alpha.
    EXPECT_EQ(outline->GetColors().at(0), (color{1.0f, 0.33f, 0.0f, 1.0f}));
    EXPECT_EQ(fill->GetColors().at(0), (color{1.0f, 0.33f, 0.0f, 0.25f}));

    // Later changes update the geometry in place.
    rectangle->SetSize(20.0f, 5.0f);
    rectangle->SetColor(0.0f, 1.0f, 0.0f, 0.5f);
    // The far corner is position plus size: 10 + 20 = 30 and 10 + 5 = 15. Outline and fill share
    // it and differ at the near corner by the one pixel.
    EXPECT_EQ(outline->GetPositions(), (std::vector<vec2>{{9, 9}, {30, 9}, {30, 15}, {9, 15}}));
    EXPECT_EQ(fill->GetPositions(), (std::vector<vec2>{{10, 10}, {30, 10}, {30, 15}, {10, 15}}));
    // The quarter applies to the alpha that was set: 0.5 * 0.25 = 0.125. The other channels are
    // passed on unchanged.
    EXPECT_EQ(fill->GetColors().at(2), (color{0.0f, 1.0f, 0.0f, 0.125f}));
}

TEST_F(BoundingRectangle, VisibilityFillOrderSceneAndOwner) {
    auto rectangle = CBoundingRectangle2D::Create();
    auto outline = Geometry(rectangle->GetOutline());
    auto fill = Geometry(rectangle->GetFill());
    // The outline follows visibility alone; the fill needs both flags. The rows run on one
    // rectangle, so the last also checks that hiding takes away a fill that is switched on.
    const struct {
        bool filled;
        bool visible;
        bool outlineShown;
        bool fillShown;
    } cases[] = {{true, true, true, true}, {false, true, true, false}, {true, false, false, false}};
    for (const auto& c : cases) {
        rectangle->SetFilled(c.filled);
        rectangle->SetVisible(c.visible);
        EXPECT_EQ(outline->GetVisible(), c.outlineShown) << c.filled << c.visible;
        EXPECT_EQ(fill->GetVisible(), c.fillShown) << c.filled << c.visible;
    }

    // The order is an offset on each part's base, 32490 + 5 and 32489 + 5, so the outline stays
    // one above the fill.
    rectangle->SetOrder(5);
    EXPECT_EQ(outline->GetOrder(), 32495u);
    EXPECT_EQ(fill->GetOrder(), 32494u);

    auto first = std::dynamic_pointer_cast<CGfxScene2D>(r.renderer->CreateScene2D());
    auto second = std::dynamic_pointer_cast<CGfxScene2D>(r.renderer->CreateScene2D());
    rectangle->SetScene(std::shared_ptr<CGfxScene>(first));
    EXPECT_EQ(first->GetObjectCount(), 2u);
    // Changing the scene must take both drawables out of the old one; otherwise the first scene
    // would still count two.
    rectangle->SetScene(std::shared_ptr<CGfxScene>(second));
    EXPECT_EQ(first->GetObjectCount(), 0u);
    EXPECT_EQ(second->GetObjectCount(), 2u);

    auto hierarchy = NewHierarchy(false);
    auto owner = hierarchy->CreateNamedObject("Owner", "CHierarchyObject2D", nullptr);
    rectangle->SetOwner(owner);
    EXPECT_EQ(outline->GetParent(), owner);
    EXPECT_EQ(fill->GetParent(), owner);
}

TEST_F(BoundingRectangle, ScenesInTheEditorHaveTheirFramesAndInTheGameNone) {
    const struct {
        const char* className;
        bool editor;
        size_t frames;
    } cases[] = {{"CNonWideScene2D", true, 2},
                 {"CWideScene2D", true, 3},
                 {"CNonWideScene2D", false, 0},
                 {"CWideScene2D", false, 0}};
    for (const auto& c : cases) {
        auto hierarchy = NewHierarchy(c.editor);
        auto scene = SceneCast<CBaseScene2D>(hierarchy->CreateNamedObject("Scene", c.className, nullptr));
        ASSERT_NE(scene, nullptr) << c.className;
        const auto& frames = scene->GetEditorFrames();
        // Stops the test on a wrong count. That also keeps the loop below within the three
        // expected colours.
        ASSERT_EQ(frames.size(), c.frames) << c.className << " editor " << c.editor;
        if (frames.empty())
            continue;
        const color expected[] = {{0, 1, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}};
        for (size_t i = 0; i < frames.size(); ++i) {
            auto frame = std::dynamic_pointer_cast<CBoundingRectangle2D>(frames[i]);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetColor(), expected[i]) << c.className << " frame " << i;
            EXPECT_TRUE(frame->IsVisible());
            // Editor frames are outlines: the frame is visible, but its fill stays hidden so that
            // it does not cover the scene.
            EXPECT_FALSE(frame->IsFilled());
            EXPECT_FALSE(Geometry(frame->GetFill())->GetVisible());
        }
        auto green = std::dynamic_pointer_cast<CBoundingRectangle2D>(frames[0]);
        // The first frame, the green one, starts at the origin and spans the scene's base size in
        // both scene classes.
        EXPECT_EQ(green->GetPosition(), vec2{});
        EXPECT_EQ(green->GetSize(), scene->GetBaseSize());
        // Each frame adds an outline and a fill, and the hidden fill counts too: two frames make 4
        // objects, three make 6.
        EXPECT_EQ(scene->GetGfxScene()->GetObjectCount(), 2 * c.frames);
    }
}

// A particle effect shows its icon only in the editor, and only while the
// developers' helpers are on (the flag is cached process-wide, so the test
// switches it off again).
TEST_F(BoundingRectangle, AParticleEffectShowsItsIconInTheEditorWithHelpersOn) {
    auto config = std::make_shared<CConfig>("absent-config.lorq");
    SetDefaultConfig(*config);
    // The config goes into the root's services before any effect is created.
    m_root->Services().config = config;
    const struct {
        bool editor;
        bool helpers;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        config->SetInt("Helpers.Enabled", c.helpers ? 1 : 0);
        // Passing true refreshes the cached flag. Without it a case could run with the setting of
        // the one before. The effect is created after this, as the icon's presence is checked
        // straight after creation.
        config->IsHelpersEnabled(true);
        auto hierarchy = NewHierarchy(c.editor);
        auto effect = SceneCast<CParticleEffect2D>(
            hierarchy->CreateNamedObject("Sparks", "CParticleEffect2D", hierarchy->GetRoot()));
        ASSERT_NE(effect, nullptr);
        const std::shared_ptr<IGfxObject2D>& icon = effect->GetEditorIcon();
        // Of the four combinations, the icon is expected just for editor and helpers together; the
        // other rows stop at the check below.
        EXPECT_EQ(icon != nullptr, c.editor && c.helpers) << "editor " << c.editor << " helpers " << c.helpers;
        if (!icon)
            continue;
        auto image = std::dynamic_pointer_cast<IGfxImage2D>(icon);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetImageName(), CParticleEffect2D::kIconImage);
        const auto& items = effect->GetGfxItems();
        EXPECT_NE(std::find(items.begin(), items.end(), icon), items.end()) << "drawn with the effect";
        // The local pointer still reaches the effect after the deletion, so its icon can be asked
        // for once more.
        hierarchy->DeleteObject(effect);
        EXPECT_EQ(effect->GetEditorIcon(), nullptr) << "gone with the effect";
    }
    // The setting is cleared and the cache refreshed while the config is still in the services;
    // letting go of the config alone would leave the cached flag as it was.
    config->SetInt("Helpers.Enabled", 0);
    config->IsHelpersEnabled(true);
    m_root->Services().config.reset();
}

} // namespace BoundingRectangle2DTest
} // namespace Orvex
