#include "RecordingRenderer.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ObjectPool.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxText2D.h"
#include "graphics/GfxScene.h"
#include "graphics/resources/GfxImage.h"
#include "video/IGfxAnimatedElement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GfxRendererTest {
using namespace Orvex;
using OrvexTest::RecordingRenderer;
using OrvexTest::SRecordedDraw;

// A recording back end whose full-screen mode takes effect: the back
// buffer gets the requested size.
class FullScreenRenderer : public RecordingRenderer {
public:
    bool SetFullScreenMode(bool on, int32_t width, int32_t height) override {
        fullScreen = on;
        SetResolution(width, height);
        return true;
    }
    bool IsFullScreen() override { return fullScreen; }
    bool fullScreen = false;
};

// A graphics renderer over a recording back end, shut down at the end.
template <class Backend = RecordingRenderer>
struct RendererFixture {
    RendererFixture() {
        backEnd = std::make_shared<Backend>();
        renderer = std::make_shared<CGfxRenderer>();
        ok = renderer->InitWith(renderer, nullptr, nullptr, -1, backEnd);
        scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        backEnd->log.clear();
    }
    ~RendererFixture() {
        renderer->Shutdown();
        // The next test's graphics layer starts afresh.
        GfxContext::SetShuttingDown(false);
    }

    // An attached image drawable of a 4 x 4 in-memory image in the scene.
    std::shared_ptr<CGfxImage2D> Image(const std::string& name, float width, float height) {
        if (!renderer->FindTexture(name)) {
            std::vector<uint32_t> pixels(16, 0xFF336699u);
            renderer->CreateImage(name, pixels.data(), 4, 4);
        }
        auto image = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
        image->SetImage(name);
        image->SetSize(width, height);
        image->Attach();
        scene->AddObject(image);
        return image;
    }
    void Frame() {
        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        renderer->RenderFrame();
    }
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& entry : backEnd->log)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        return out;
    }

    std::shared_ptr<Backend> backEnd;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    bool ok = false;
};

Matrix4 Translate(float x, float y) { return Matrix4().Translation(vec3{x, y, 0.0f}); }

// --- creation and interface ------------------------------------------------------------------

TEST(GfxRenderer, TypeCodesMapToBackEndRequests) {
    const int32_t cases[][2] = {{1, 1}, {5, 5}, {6, 6}, {7, 7}, {-1, -1}, {0, 0}, {2, 0}, {3, 0}, {4, 0}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CGfxRenderer::MapRendererType(c[0]), c[1]) << c[0];
}

TEST(GfxRenderer, ComesUpOnTheNullBackEndWhenTheRequestedOneCannotBeMade) {
    for (int32_t type : {-1, 1, 3}) {
        std::shared_ptr<IGfxRenderer> made = CreateGfxRenderer(nullptr, nullptr, type);
        ASSERT_NE(made, nullptr) << type;
        auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(made);
        EXPECT_EQ(CGfxRenderer::GetInstance(), renderer);
        EXPECT_EQ(renderer->GetRendererType(), type);
        ASSERT_NE(renderer->GetLowLevelRenderer(), nullptr);
        EXPECT_EQ(renderer->GetLowLevelRenderer()->GetRendererType(), -1);
        EXPECT_NE(renderer->GetMainWindow(), nullptr);
        EXPECT_TRUE(renderer->GetMainWindow()->GetOverlay());
        EXPECT_NE(renderer->GetOverlayScene(), nullptr);
        EXPECT_EQ(renderer->GetLowLevelRenderer()->GetTextureCacheBudget(), 0x3F00000u);
        // The missing texture is registered under its own name.
        EXPECT_NE(renderer->FindTexture("__NO_TEX__"), nullptr);
        renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        EXPECT_EQ(CGfxRenderer::GetInstance(), nullptr);
        EXPECT_EQ(renderer->GetLowLevelRenderer(), nullptr);
    }
}

TEST(GfxRenderer, CountersFlagsAndCachedValues) {
    RendererFixture<> f;
    ASSERT_TRUE(f.ok);
    CGfxRenderer& r = *f.renderer;
    EXPECT_EQ(r.NextDrawOrder(), 0u);
    EXPECT_EQ(r.NextDrawOrder(), 1u);
    EXPECT_EQ(r.NextDrawOrder(), 2u);
    r.SetDrawOrderCounter(100);
    EXPECT_EQ(r.NextDrawOrder(), 100u);

    const uint32_t flags = r.GetDebugFlags();
    r.ToggleDebugFlags(2);
    EXPECT_TRUE(r.HasDebugFlags(2));
    r.ToggleDebugFlags(2);
    EXPECT_EQ(r.GetDebugFlags(), flags);

    r.TakeFrameCount();
    EXPECT_EQ(r.TakeFrameCount(), 0u);

    std::shared_ptr<ITexture> missing = r.GetMissingTexture();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(r.GetMissingTexture(), missing);

    EXPECT_TRUE(r.IsVSyncEnabled());
    EXPECT_FALSE(r.EnableVSync(true));
    EXPECT_TRUE(r.EnableVSync(false));

    std::shared_ptr<IGfxViewport> viewport = r.CreateViewport();
    EXPECT_EQ(viewport->GetWidth(), 1.0f);
    EXPECT_TRUE(viewport->GetClear());
    EXPECT_EQ(*viewport->GetClearColor(), (color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(r.AddPass(nullptr, nullptr, {}));
}

TEST(GfxRenderer, AccessorsHandOutTheEngineRootsServices) {
    {
        RendererFixture<> f;
        EXPECT_EQ(f.renderer->GetAtlasManager(), nullptr);
        EXPECT_EQ(f.renderer->GetEngineFileSystem(), nullptr);
        EXPECT_EQ(f.renderer->CreateImageParser(), nullptr);
        EXPECT_NE(f.renderer->GetImageManager(), nullptr);
        // Texts come from the renderer, their fonts from its font cache.
        EXPECT_NE(GfxContext::GetFontManager(), nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<CGfxText2D>(f.renderer->CreateText2D()), nullptr);
    }
    EXPECT_EQ(GfxContext::GetFontManager(), nullptr);
    CLorq root;
    auto renderer = std::make_shared<CGfxRenderer>();
    ASSERT_TRUE(renderer->InitWith(renderer, nullptr, &root, -1, std::make_shared<RecordingRenderer>()));
    EXPECT_EQ(renderer->GetEngineRoot(), &root);
    std::shared_ptr<CLorqImageParser> first = renderer->CreateImageParser();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(renderer->CreateImageParser(), first);
    renderer->Shutdown();
    GfxContext::SetShuttingDown(false);
}

// An image drawable of another make: it does not name its image view.
class ForeignImage final : public CGfxObject2D, public IGfxImage2D {
public:
    bool SetImage(const std::string&) override { return false; }
    float GetImageWidth() override { return 0.0f; }
    float GetImageHeight() override { return 0.0f; }
};

TEST(GfxRenderer, DrawablesComeFromPooledMemoryAndNameTheirViews) {
    RendererFixture<> f;
    const long long before = GetPooledBlockBalance();
    std::shared_ptr<IGfxObject2D> image = f.renderer->CreateImageItem2D();
    std::shared_ptr<IGfxObject2D> text = f.renderer->CreateText2D();
    std::shared_ptr<IGfxImage2D> plain = f.renderer->CreateImage2D();
    ASSERT_NE(std::dynamic_pointer_cast<CGfxImage2D>(image), nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<CGfxText2D>(text), nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<CGfxImage2D>(plain), nullptr);
    // One pooled block each (the drawable with its counts); handed back
    // when the last handle goes.
    EXPECT_EQ(GetPooledBlockBalance(), before + 3);

    // The views are the drawables the casts find, and share their ownership.
    EXPECT_EQ(image->AsImage2D(), dynamic_cast<IGfxImage2D*>(image.get()));
    EXPECT_EQ(image->AsText2D(), nullptr);
    EXPECT_EQ(text->AsText2D(), dynamic_cast<IGfxText2D*>(text.get()));
    EXPECT_EQ(text->AsImage2D(), nullptr);
    std::shared_ptr<IGfxImage2D> imageView = ImageView(image);
    EXPECT_EQ(imageView.get(), image->AsImage2D());
    EXPECT_EQ(imageView.use_count(), image.use_count());
    EXPECT_EQ(TextView(text).get(), text->AsText2D());
    EXPECT_EQ(TextView(image), nullptr);
    EXPECT_EQ(ImageView(text), nullptr);
    EXPECT_EQ(ImageView(nullptr), nullptr);
    // A drawable of another make is found by the cast.
    auto foreign = std::make_shared<ForeignImage>();
    EXPECT_EQ(foreign->AsImage2D(), nullptr);
    EXPECT_EQ(ImageView(foreign).get(), static_cast<IGfxImage2D*>(foreign.get()));

    // The scene lists a drawable added as such like one added through the
    // interface.
    f.scene->AddDrawable(image);
    f.scene->AddObject(text);
    ASSERT_EQ(f.scene->GetObjectCount(), 2u);
    EXPECT_EQ(f.scene->GetObject(0), image);
    EXPECT_EQ(f.scene->GetObject(1), text);

    imageView.reset();
    image.reset();
    text.reset();
    plain.reset();
    // The scene's weak entries keep the blocks of the two it lists.
    EXPECT_EQ(GetPooledBlockBalance(), before + 2);
    f.scene->ClearObjects();
    EXPECT_EQ(GetPooledBlockBalance(), before);
}

// --- drawing -------------------------------------------------------------------------------------

TEST(GfxRenderer, OneImageIsOneTwoTriangleDrawWithTheExpectedStates) {
    RendererFixture<> f;
    ASSERT_TRUE(f.ok);
    std::shared_ptr<CGfxImage2D> image = f.Image("picture", 50.0f, 20.0f);
    const Matrix4 placement = Translate(30.0f, 40.0f);
    image->SetAbsoluteTransform(&placement);
    f.Frame();

    ASSERT_EQ(f.backEnd->draws.size(), 1u);
    const SRecordedDraw& draw = f.backEnd->draws[0];
    EXPECT_EQ(draw.primitive, 1);
    EXPECT_EQ(draw.primitiveCount, 2);
    EXPECT_EQ(draw.startVertex, image->GetVertexRange().start);
    EXPECT_EQ(draw.buffer, CGfxVertexBufferManager::GetRange(image->GetVertexRange()));
    EXPECT_EQ(draw.world, Matrix4::FromScale(vec3{50.0f, 20.0f, 1.0f}) * placement);
    EXPECT_FALSE(draw.depthTest);
    EXPECT_EQ(draw.srcBlend, 4);
    EXPECT_EQ(draw.dstBlend, 5);
    EXPECT_EQ(draw.wrapU0, 1);
    EXPECT_FALSE(draw.stage1);
    EXPECT_EQ(f.Calls(""), (std::vector<std::string>{"begin", "viewport 0 0 1024 768", "clear 11", "draw", "end"}));
    // Only the size changes: drawn at the new size without rewriting vertices.
    image->SetSize(10.0f, 10.0f);
    f.Frame();
    EXPECT_FALSE(image->GetVertexRange().dirty);
    EXPECT_EQ(f.backEnd->draws.back().world, Matrix4::FromScale(vec3{10.0f, 10.0f, 1.0f}) * placement);
}

TEST(GfxRenderer, ATransparentImageGivesNoDraw) {
    RendererFixture<> f;
    std::shared_ptr<CGfxImage2D> image = f.Image("picture", 50.0f, 20.0f);
    image->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
    f.Frame();
    EXPECT_TRUE(f.backEnd->draws.empty());
    // The window is still cleared and presented.
    EXPECT_EQ(f.Calls("clear").size(), 1u);
    EXPECT_EQ(f.Calls("end").size(), 1u);
}

TEST(GfxRenderer, DrawKeysLayersAndSecondaryScenesOrderTheDraws) {
    RendererFixture<> f;
    std::shared_ptr<CGfxImage2D> top = f.Image("a", 1.0f, 1.0f);
    top->SetLayer(15);
    top->SetOrder(0);
    std::shared_ptr<CGfxImage2D> low = f.Image("a", 2.0f, 2.0f);
    low->SetLayer(0);
    low->SetOrder(99);
    std::shared_ptr<CGfxImage2D> same1 = f.Image("a", 3.0f, 3.0f);
    std::shared_ptr<CGfxImage2D> same2 = f.Image("a", 4.0f, 4.0f);
    same1->SetLayer(3);
    same2->SetLayer(3);
    // A secondary scene's drawable comes after every primary one.
    auto secondary = std::make_shared<CGfxScene2D>();
    secondary->SetPrimary(false);
    auto late = std::dynamic_pointer_cast<CGfxImage2D>(f.renderer->CreateImage2D());
    late->SetImage("a");
    late->SetSize(5.0f, 5.0f);
    late->SetLayer(0);
    late->Attach();
    secondary->AddObject(late);
    f.renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(secondary));
    f.Frame();

    std::vector<float> widths;
    for (const SRecordedDraw& draw : f.backEnd->draws)
        widths.push_back(draw.world.m[0][0]);
    EXPECT_EQ(widths, (std::vector<float>{2.0f, 3.0f, 4.0f, 1.0f, 5.0f}));
    // Both passes share the main viewport: one clear.
    EXPECT_EQ(f.Calls("clear").size(), 1u);
}

TEST(GfxRenderer, PassesWithOtherViewportsClearTheirOwnRectangles) {
    RendererFixture<> f;
    std::shared_ptr<CGfxImage2D> image = f.Image("a", 1.0f, 1.0f);
    std::shared_ptr<IGfxViewport> half = f.renderer->CreateViewport();
    half->SetRect(0.5f, 0.0f, 0.5f, 0.5f);
    half->SetClear(false);
    f.renderer->AddScenePass(nullptr, half, std::static_pointer_cast<IGfxScene2D>(f.scene));
    f.Frame();
    EXPECT_EQ(f.Calls("viewport"), (std::vector<std::string>{"viewport 512 0 512 384", "viewport 0 0 1024 768"}));
    EXPECT_EQ(f.Calls("clear"), (std::vector<std::string>{"clear 01", "clear 11"}));
    EXPECT_EQ(f.backEnd->draws.size(), 2u);
    EXPECT_EQ(f.renderer->GetPassCount(), 0u);
}

TEST(GfxRenderer, AFrameWithoutWindowPassesPresentsNothing) {
    RendererFixture<> f;
    std::shared_ptr<CGfxImage2D> image = f.Image("a", 1.0f, 1.0f);
    f.renderer->RequestScreenshot();
    EXPECT_TRUE(f.renderer->RenderFrame());
    EXPECT_TRUE(f.backEnd->log.empty());
    EXPECT_TRUE(f.backEnd->draws.empty());
    EXPECT_EQ(f.renderer->TakeFrameCount(), 0u);
    // A pass of no 2D scene neither sets the viewport nor clears.
    f.renderer->AddScenePass(nullptr, nullptr, std::make_shared<CGfxScene>());
    f.renderer->RenderFrame();
    EXPECT_EQ(f.Calls(""), (std::vector<std::string>{"begin", "end"}));
}

TEST(GfxRenderer, ScheduledRenderTexturesAreDrawnBeforeTheWindow) {
    RendererFixture<> f;
    auto texture = std::dynamic_pointer_cast<CGfxRenderTexture>(f.renderer->CreateRenderTexture("rt", 64, 32, false));
    ASSERT_TRUE(texture->Create());
    std::shared_ptr<CGfxImage2D> inTexture = f.Image("a", 7.0f, 7.0f);
    auto windowScene = std::make_shared<CGfxScene2D>();
    auto shown = std::dynamic_pointer_cast<CGfxImage2D>(f.renderer->CreateImage2D());
    shown->SetImage("rt");
    shown->SetSize(9.0f, 9.0f);
    shown->Attach();
    windowScene->AddObject(shown);

    f.renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(windowScene));
    f.renderer->AddScenePass(texture, nullptr, std::static_pointer_cast<IGfxScene2D>(f.scene));
    texture->AddToRenderer();
    f.renderer->RenderFrame();
    EXPECT_EQ(f.Calls("viewport"), (std::vector<std::string>{"viewport 0 0 64 32", "viewport 0 0 1024 768"}));
    ASSERT_EQ(f.backEnd->draws.size(), 2u);
    EXPECT_EQ(f.backEnd->draws[0].world.m[0][0], 7.0f);
    EXPECT_EQ(f.backEnd->draws[1].world.m[0][0], 9.0f);
    texture->Release();
}

TEST(GfxRenderer, AFailedBeginSkipsTheTarget) {
    RendererFixture<> f;
    std::shared_ptr<CGfxImage2D> image = f.Image("a", 1.0f, 1.0f);
    f.backEnd->failBegin = true;
    f.Frame();
    EXPECT_EQ(f.Calls(""), (std::vector<std::string>{"begin"}));
}

TEST(GfxRenderer, FullScreenFramesAreLetterboxed) {
    struct Case {
        int32_t backWidth, backHeight;
        float width, height, x, y;
    };
    const Case cases[] = {{1920, 1080, 1440.0f, 1080.0f, 240.0f, 0.0f}, {1024, 1280, 1024.0f, 768.0f, 0.0f, 256.0f}};
    for (const Case& c : cases) {
        RendererFixture<FullScreenRenderer> f;
        f.renderer->SetResolution(c.backWidth, c.backHeight, 1024, 768);
        ASSERT_TRUE(f.renderer->SetFullScreen(true));
        int32_t w = 0, h = 0;
        ASSERT_TRUE(f.renderer->GetBackBufferSize(w, h));
        EXPECT_EQ(w, c.backWidth);
        std::shared_ptr<CGfxImage2D> image = f.Image("a", 5.0f, 5.0f);
        f.backEnd->log.clear();
        f.Frame();
        // The scene goes into the design-size texture, the texture into the
        // window, opaque and centred.
        EXPECT_EQ(f.Calls("viewport"),
                  (std::vector<std::string>{"viewport 0 0 1024 768", "viewport 0 0 " + std::to_string(c.backWidth) +
                                                                         " " + std::to_string(c.backHeight)}));
        ASSERT_EQ(f.backEnd->draws.size(), 2u);
        const SRecordedDraw& shown = f.backEnd->draws[1];
        EXPECT_EQ(shown.world, Matrix4::FromScale(vec3{c.width, c.height, 1.0f}) * Translate(c.x, c.y));
        EXPECT_EQ(shown.srcBlend, 1);
        EXPECT_EQ(shown.dstBlend, 0);
        f.renderer->SetKeepAspect(false);
        f.backEnd->draws.clear();
        f.Frame();
        EXPECT_EQ(f.backEnd->draws[1].world, Matrix4::FromScale(vec3{float(c.backWidth), float(c.backHeight), 1.0f}));
        EXPECT_TRUE(f.renderer->SetFullScreen(false));
        EXPECT_FALSE(f.renderer->GetBackBufferSize(w, h));
    }
}

// --- the image drawable --------------------------------------------------------------------------

TEST(GfxImage2D, TextureRectTilingMaskAndColourFill) {
    RendererFixture<> f;
    std::shared_ptr<CGfxImage2D> image = f.Image("a", 8.0f, 8.0f);
    EXPECT_FALSE(image->SetImage("a"));
    EXPECT_EQ(image->GetImageWidth(), 4.0f);
    EXPECT_TRUE(image->HasContent());
    image->SetTextureRect(0.25f, 0.0f, 0.5f, 1.0f);
    image->SetTiled(true);
    image->SetBlendMode(4);
    image->SetColor(color{1.0f, 0.0f, 0.0f, 1.0f});
    f.Frame();
    ASSERT_EQ(f.backEnd->draws.size(), 1u);
    const SRecordedDraw& draw = f.backEnd->draws[0];
    EXPECT_EQ(draw.wrapU0, 0);
    EXPECT_EQ(draw.wrapV0, 0);
    EXPECT_EQ(draw.colorArg0, 2);
    EXPECT_EQ(draw.stageConst0, (color{1.0f, 0.0f, 0.0f, 1.0f}));
    // Restored after the draw.
    EXPECT_EQ(f.backEnd->GetTextureWrapU(0), 1);
    EXPECT_EQ(f.backEnd->GetColorArg(0, 0), 1);
    EXPECT_FALSE(f.backEnd->IsStageEnabled(1));
}

TEST(GfxImage2D, DetachGivesTheRangeBackAndDrawsNothing) {
    RendererFixture<> f;
    std::shared_ptr<CGfxImage2D> image = f.Image("a", 8.0f, 8.0f);
    EXPECT_TRUE(CGfxVertexBufferManager::IsRangeValid(image->GetVertexRange()));
    EXPECT_NE(image->GetHeldImage(), nullptr);
    image->Detach();
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(image->GetVertexRange()));
    EXPECT_EQ(image->GetHeldImage(), nullptr);
    EXPECT_FALSE(image->Render(f.backEnd));
    EXPECT_TRUE(f.backEnd->draws.empty());
    // The name survives: attaching again reacquires the image.
    image->Attach();
    EXPECT_NE(image->GetHeldImage(), nullptr);
    EXPECT_EQ(image->GetImageName(), "a");
}

TEST(GfxImage2D, WithoutAnAnimationTheAnimationOperationsAnswerNothing) {
    CGfxImage2D image;
    EXPECT_FALSE(image.PlayAnimation(true));
    EXPECT_FALSE(image.StopAnimation());
    EXPECT_FALSE(image.SetAnimationFrame(3));
    EXPECT_EQ(image.GetAnimationFrameCount(), 0);
    EXPECT_EQ(image.FrameToTime(10), 0.0f);
    EXPECT_FALSE(image.SetTimeSource(std::make_shared<IGfxTimeSource>()));
    EXPECT_EQ(image.GetWidth(), 100.0f);
}

// A movie kind that records what the drawable forwards.
class RecordingMovie : public CGfxAnimatedElement {
public:
    bool Load(const std::string&) override { return true; }
    bool Open() override {
        log.push_back("open");
        return true;
    }
    bool Close() override {
        log.push_back("close");
        return true;
    }
    bool OnRestart() override {
        log.push_back("start");
        return true;
    }
    bool DoPause() override {
        log.push_back("pause");
        return true;
    }
    bool SetPosition(uint32_t frame) override {
        log.push_back("frame " + std::to_string(frame));
        return true;
    }
    bool Advance(float seconds) override {
        log.push_back("advance");
        return true;
    }
    bool Draw(std::shared_ptr<IRenderer> renderer) override {
        log.push_back("render");
        return true;
    }
    std::vector<std::string> log;
};

TEST(GfxImage2D, AMovieNameHostsAnAnimatedElement) {
    RendererFixture<> f;
    std::shared_ptr<RecordingMovie> movie;
    const size_t kind =
        RegisterAnimatedElementKind([&](const std::string& name) -> std::shared_ptr<CGfxAnimatedElement> {
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ogv") != 0)
                return nullptr;
            movie = std::make_shared<RecordingMovie>();
            movie->m_frameWidth = 320;
            return movie;
        });
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(f.renderer->CreateImage2D());
    image->SetTextureCoords(vec2{0.5f, 0.75f}, vec2{0.0f, 0.75f}, vec2{0.5f, 0.25f}, vec2{0.0f, 0.25f});
    image->SetColor(color{0.5f, 0.5f, 0.5f, 1.0f});
    image->SetImage("intro.ogv");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->m_color, (color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(std::vector<float>(movie->m_sourceRect, movie->m_sourceRect + 4),
              (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(image->GetImageWidth(), 320.0f);
    image->Attach();
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(image->GetVertexRange()));
    EXPECT_TRUE(image->PlayAnimation(false));
    EXPECT_FALSE(image->PlayAnimation(false));
    EXPECT_TRUE(image->PauseAnimation());
    EXPECT_TRUE(image->IsAnimationPaused());
    image->Update(0.1f);
    f.scene->AddObject(image);
    f.Frame();
    image->Detach();
    EXPECT_EQ(movie->log,
              (std::vector<std::string>{"open", "frame 0", "start", "pause", "advance", "render", "close"}));
    EXPECT_TRUE(f.backEnd->draws.empty());
    UnregisterAnimatedElementKind(kind);
    // An ordinary name holds no element.
    image->SetImage("a");
    EXPECT_EQ(image->GetAnimatedElement(), nullptr);
}

} // namespace GfxRendererTest
