// The hierarchy's render step through the real graphics renderer over a
// recording back end: a 2D scene registers its pass, its objects' images
// are drawn in the order of the walk, and the frame is presented.
#include "SceneTestSupport.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/SlowNullRenderer.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"

#include <chrono>
#include <thread>

namespace Orvex {

// A scene object whose graphics refresh takes at least 4 milliseconds.
class TSlowRefresh : public CHierarchyObject {
    ORVEX_CLASS(TSlowRefresh, CHierarchyObject)
public:
    void RefreshGraphics() override {
        CHierarchyObject::RefreshGraphics();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
};
ORVEX_REGISTER_CLASS(TSlowRefresh, 0) {}

} // namespace Orvex

namespace HierarchyRenderTest {
using namespace Orvex;
using namespace OrvexTest;
using namespace SceneTest;

// The real graphics renderer over a slow recording back end, published
// through an engine root for the hierarchies the test makes.
class HierarchyRender : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistryComplete();
        ASSERT_TRUE(renderer->InitWith(renderer, nullptr, nullptr, -1, backEnd));
        SLorqServices services;
        services.gfxRenderer = renderer;
        root = std::make_unique<CLorq>(std::move(services));
        previous = SetEngineRoot(root.get());
    }
    void TearDown() override {
        SetEngineRoot(previous);
        root.reset();
        renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
    }

    std::shared_ptr<SlowNullRenderer> backEnd = std::make_shared<SlowNullRenderer>();
    std::shared_ptr<CGfxRenderer> renderer = std::make_shared<CGfxRenderer>();
    std::unique_ptr<CLorq> root;
    CLorq* previous = nullptr;
};

TEST_F(HierarchyRender, TheRenderStepDrawsTheSceneObjectsImagesInWalkOrder) {
    std::vector<uint32_t> pixels(4, 0xFFFFFFFFu);
    ASSERT_TRUE(renderer->CreateImage("white", pixels.data(), 2, 2));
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

// The render step reports the refresh time, the time of the renderer's
// frame, and the part of the frame spent presenting: each one measured,
// the present inside the frame.
TEST_F(HierarchyRender, TheRenderStepReportsTheRefreshTheFrameAndThePresentTimes) {
    constexpr int64_t kUntouched = -7;
    int64_t refresh = kUntouched;
    int64_t frame = kUntouched;
    int64_t present = kUntouched;
    {
        CLorq bare{SLorqServices{}};
        SetEngineRoot(&bare);
        auto hierarchy = std::make_shared<CHierarchy>(false);
        hierarchy->Render(refresh, frame, present);
        SetEngineRoot(root.get());
    }
    EXPECT_EQ(refresh, kUntouched) << "without a renderer the results are left as they are";
    EXPECT_EQ(frame, kUntouched);
    EXPECT_EQ(present, kUntouched);

    auto hierarchy = std::make_shared<CHierarchy>(false);
    auto top = std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot());
    ASSERT_NE(top, nullptr);
    // The scene gives the window a pass, so the frame starts and presents a
    // scene.
    Link(top, New<CBaseScene2D>("Scene"));
    Link(top, New<TSlowRefresh>("Slow"));
    renderer->TakeFrameCount();
    backEnd->log.clear();
    hierarchy->Render(refresh, frame, present);
    EXPECT_EQ(backEnd->log.front(), "begin");
    EXPECT_EQ(backEnd->log.back(), "end");
    EXPECT_GE(refresh, 4);
    EXPECT_GE(present, SlowNullRenderer::kPresentMs);
    EXPECT_GE(frame - present, SlowNullRenderer::kBeginMs)
        << "starting the scene is part of the frame, not of the present";
    EXPECT_EQ(renderer->TakeFrameCount(), 0u) << "the present time was taken";

    // The step without times draws the same frame.
    backEnd->log.clear();
    hierarchy->Render();
    EXPECT_EQ(backEnd->log.back(), "end");
    EXPECT_EQ(renderer->TakeFrameCount(), 0u);
}

} // namespace HierarchyRenderTest
