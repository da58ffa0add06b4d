// The hierarchy's render step through the real graphics renderer over a
// recording back end: a 2D scene registers its pass, its objects' images
// are drawn in the order of the walk, and the frame is presented.
#include "SceneTestSupport.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/RecordingRenderer.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"

namespace HierarchyRenderTest {
using namespace Orvex;
using namespace OrvexTest;
using namespace SceneTest;

TEST(HierarchyRender, TheRenderStepDrawsTheSceneObjectsImagesInWalkOrder) {
    EnsureRegistryComplete();
    auto backEnd = std::make_shared<RecordingRenderer>();
    auto renderer = std::make_shared<CGfxRenderer>();
    ASSERT_TRUE(renderer->InitWith(renderer, nullptr, nullptr, -1, backEnd));
    std::vector<uint32_t> pixels(4, 0xFFFFFFFFu);
    ASSERT_TRUE(renderer->CreateImage("white", pixels.data(), 2, 2));
    {
        SLorqServices services;
        services.gfxRenderer = renderer;
        CLorq root(std::move(services));
        CLorq* previous = SetEngineRoot(&root);
        {
            auto hierarchy = std::make_shared<CHierarchy>(false);
            auto top = std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot());
            ASSERT_NE(top, nullptr);
            auto scene = New<CBaseScene2D>("Scene");
            Link(top, scene);
            std::vector<std::shared_ptr<IGfxObject2D>> items;
            std::vector<std::shared_ptr<CHierarchyObject2D>> owners;
            for (float size : {30.0f, 20.0f, 10.0f}) {
                auto object = New<CHierarchyObject2D>("Object");
                Link(scene, object);
                std::shared_ptr<IGfxObject2D> item = object->CreateGfxImage();
                ASSERT_NE(item, nullptr);
                auto image = std::dynamic_pointer_cast<IGfxImage2D>(item);
                image->SetImage("white");
                image->SetSize(size, size);
                item->Attach();
                items.push_back(item);
                owners.push_back(object);
            }
            // A transparent object draws nothing.
            owners[1]->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
            backEnd->log.clear();
            hierarchy->Render();
            std::vector<float> widths;
            for (const SRecordedDraw& draw : backEnd->draws)
                widths.push_back(draw.world.m[0][0]);
            EXPECT_EQ(widths, (std::vector<float>{30.0f, 10.0f}));
            EXPECT_EQ(backEnd->log.front(), "begin");
            EXPECT_EQ(backEnd->log.back(), "end");
            // The walk numbered the objects and their drawables from 1.
            EXPECT_EQ(items[0]->GetOrder(), 2u);
            EXPECT_LT(items[0]->GetOrder(), items[1]->GetOrder());
            EXPECT_LT(items[1]->GetOrder(), items[2]->GetOrder());
            items.clear();
            for (const auto& object : owners)
                object->ReleaseGfxItems();
        }
        SetEngineRoot(previous);
    }
    renderer->Shutdown();
    GfxContext::SetShuttingDown(false);
}

} // namespace HierarchyRenderTest
