// The graphics renderer's debugging aids (screen texts, debug lines, the
// statistics panel, the frame-rate chart, the overdraw legend, the console
// words) and its display-mode and back-end operations, over recording back
// ends.
#include "FontTestSupport.h"
#include "RecordingRenderer.h"

#include "graphics/GfxChart2D.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxParticleEmitter2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/GfxText2D.h"
#include "graphics/GfxWideImage2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace DebugOverlayTest {
using namespace Orvex;
using OrvexTest::RecordingRenderer;

// Opaque white with all four channels at 1, for texts and lines whose colour a test does not look
// at.
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr uint16_t kStacked = CGfxRenderer::kNoPosition;

const char* const kFontScript = R"(<fontscript>
  <font name="Default" source="DejaVuSans.ttf" size="16" gensize="16" dynamic="1"/>
</fontscript>
)";

// A recording back end with display modes and a full-screen switch that
// takes effect (or is refused).
class ModesRenderer : public RecordingRenderer {
public:
    // Reports success with an empty list too, so a renderer over a fresh back end meets "no modes"
    // as an empty answer and not as a failed call.
    bool GetDisplayModes(std::vector<SDisplayMode>& out) override {
        out = modes;
        return true;
    }
    // A refusal leaves both the state and the resolution alone and returns the current state.
    // Refusing to leave full screen therefore returns true, just as a switch that worked does;
    // IsFullScreen is what tells the two apart.
    bool SetFullScreenMode(bool on, int32_t width, int32_t height) override {
        if (refuseFullScreen)
            return fullScreen;
        fullScreen = on;
        SetResolution(width, height);
        return true;
    }
    bool IsFullScreen() override { return fullScreen; }
    bool IsAdapterChanged() override { return adapterChanged; }
    void RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                       int32_t primitiveCount) override {
        // Counted here and still passed on, so a test can check how many indexed draws a frame
        // made while the recording goes on as usual.
        ++indexedDraws;
        RecordingRenderer::RenderIndexed(primitive, baseVertex, vertexCount, startIndex, primitiveCount);
    }
    bool EnableOverdrawView(bool on) override {
        // Counts the requests to switch the view on; switching it off does not lower the figure. A
        // frame that shades one list and then turns the view off adds exactly 1.
        overdrawOn += on ? 1 : 0;
        return RecordingRenderer::EnableOverdrawView(on);
    }
    void SetTextureCacheBudget(uint32_t bytes) override {
        // The hook sees each budget in the order it is set, before the base class acts on it. It
        // is empty unless a test fills it, hence the check.
        if (onBudget)
            onBudget(bytes);
        RecordingRenderer::SetTextureCacheBudget(bytes);
    }
    std::function<void(uint32_t)> onBudget;
    int indexedDraws = 0;
    int overdrawOn = 0;
    // The null back end's own type unless told otherwise.
    int32_t GetRendererType() override { return reportedType ? *reportedType : RecordingRenderer::GetRendererType(); }
    // Returns the state before the call, not the new one; IsVSyncEnabled gives the new one.
    bool EnableVSync(bool on) override {
        const bool previous = vsync;
        vsync = on;
        return previous;
    }
    bool IsVSyncEnabled() override { return vsync; }
    // These switches belong to one back end. A back end made by a later switch starts with the
    // defaults below, so a refusal or a changed adapter set by a test ends with the old one.
    bool fullScreen = false;
    bool refuseFullScreen = false;
    bool adapterChanged = false;
    std::optional<int32_t> reportedType;
    bool vsync = true;
    std::vector<SDisplayMode> modes;
};

// A graphics renderer over a recording back end; later switches make new
// recording back ends and note the requests. With a font install the
// engine root knows the font "Default".
struct Overlay {
    explicit Overlay(ILorq* root = nullptr) {
        backEnd = std::make_shared<ModesRenderer>();
        renderer = std::make_shared<CGfxRenderer>();
        // The first back end is handed over directly, before the factory is set, so it never
        // appears in requests; a test that has not switched sees an empty list.
        ok = renderer->InitWith(renderer, nullptr, root, -1, backEnd);
        // The function holds this, so an Overlay must stay where it was built: a copy's renderer
        // would still write to the requests and backEnd of the first object.
        renderer->SetBackEndFactory([this](int32_t request) -> std::shared_ptr<IRenderer> {
            // Noted before the refusal, so a refused request is in the list as well.
            requests.push_back(request);
            if (refuseBackEnds)
                return nullptr;
            // From here on backEnd means the new back end. A test that wants to compare with the
            // old one must keep its own pointer before it switches.
            backEnd = std::make_shared<ModesRenderer>();
            return backEnd;
        });
        // Switches all 32 flag bits off, so a test starts with just the flags it adds itself.
        renderer->SetDebugFlags(0xFFFFFFFFu, false);
    }
    ~Overlay() {
        renderer->SetDebugFlags(0xFFFFFFFFu, false);
        // Shut down in the destructor's body, while the members still hold the scene, the image
        // and the back end; those are released afterwards.
        renderer->Shutdown();
        // The shutting-down state belongs to GfxContext and not to this object, so it is put back
        // for the next test in the same process.
        GfxContext::SetShuttingDown(false);
    }
    // A frame drawing one scene into the window, so the back end's current
    // window is the window.
    bool Frame() {
        // The pass is added anew for each frame. Tests that call RenderFrame directly draw without
        // this scene.
        renderer->AddScenePass(nullptr, nullptr, scene);
        return renderer->RenderFrame();
    }
    // An attached 4 x 4 image drawable of an in-memory image in the scene.
    bool AddImage() {
        // Sixteen equal pixels for 4 x 4. The image has to exist under its name before SetImage
        // below refers to it.
        std::vector<uint32_t> pixels(16, 0xFF336699u);
        if (!renderer->CreateImage("a", pixels.data(), 4, 4))
            return false;
        image = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
        image->SetImage("a");
        image->SetSize(4, 4);
        image->Attach();
        return scene->AddObject(image);
    }
    // The index is the place in the pool, which follows the order of the draw calls in a frame. It
    // is not checked, so it must be below the pool's size.
    std::shared_ptr<CGfxText2D> Text(size_t i) const { return renderer->GetScreenTexts()[i].text; }
    static vec2 Place(const std::shared_ptr<CGfxText2D>& text) {
        // The translation is in the fourth row of the matrix, x and y in its first two columns.
        const Matrix4* m = text->GetTransform();
        return vec2{m->m[3][0], m->m[3][1]};
    }
    // The visible screen texts, in pool order.
    std::vector<std::string> Shown() const {
        // The pool keeps entries that are no longer drawn and merely hides them, so its size says
        // nothing about what is on screen; visibility does.
        std::vector<std::string> out;
        for (const CGfxRenderer::SScreenText& entry : renderer->GetScreenTexts())
            if (entry.text->GetVisible())
                out.push_back(entry.text->GetText());
        return out;
    }

    std::shared_ptr<ModesRenderer> backEnd;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<IGfxScene2D> scene = std::make_shared<CGfxScene2D>();
    std::shared_ptr<CGfxImage2D> image;
    std::vector<int32_t> requests;
    bool refuseBackEnds = false;
    bool ok = false;
};

TEST(Factories, EachDrawableKindComesFromTheRenderer) {
    // The factory functions return the general drawable type. The cast gives null for any other
    // class, so each line checks the concrete class and not just that something came back.
    Overlay o;
    EXPECT_TRUE(std::dynamic_pointer_cast<CGfxText2D>(o.renderer->CreateText2D()));
    EXPECT_TRUE(std::dynamic_pointer_cast<CGfxWideImage2D>(o.renderer->CreateWideImage2D()));
    EXPECT_TRUE(std::dynamic_pointer_cast<CGfxCustom2D>(o.renderer->CreateCustom2D()));
    EXPECT_TRUE(std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(o.renderer->CreateAnimatedCustom2D()));
    EXPECT_TRUE(std::dynamic_pointer_cast<CGfxParticleEmitter2D>(o.renderer->CreateParticleEmitter2D()));
    EXPECT_TRUE(std::dynamic_pointer_cast<CGfxChart2D>(o.renderer->CreateChart2D()));
}

// --- screen texts ----------------------------------------------------------------------------------

TEST(ScreenTexts, StackedTextsFollowEachOtherAndPlacedOnesStay) {
    // Declared before the overlay, so it is destroyed after it: the renderer uses this root up to
    // its shutdown.
    OrvexTest::FontInstall install(kFontScript, {});
    Overlay o(install.files.Root());
    ASSERT_TRUE(o.ok);
    o.renderer->DrawDebugTextAuto("one", kWhite);
    o.renderer->DrawDebugText("placed", color{1, 0, 0, 1}, 5, 5);
    o.renderer->DrawDebugTextAuto("two", kWhite);
    o.renderer->DrawDebugTextAuto("three", kWhite);
    // The stacked texts get their final places when the frame lays them out, so the places are
    // read after it.
    o.Frame();
    ASSERT_EQ(o.renderer->GetScreenTexts().size(), 4u);
    // Heights depend on the font and are measured instead of written down. Only entries 0 and 2
    // are needed, since the placed entry 1 takes no room in the stack.
    const float h1 = o.Text(0)->GetTextHeight();
    const float h3 = o.Text(2)->GetTextHeight();
    ASSERT_GT(h1, 0.0f) << "the texts have the default font";
    EXPECT_EQ(o.Place(o.Text(0)), (vec2{10.0f, 10.0f}));
    EXPECT_EQ(o.Place(o.Text(1)), (vec2{5.0f, 5.0f}));
    // With heights of 18, for example, "one" is at y 10, "two" at 28 and "three" at 46, as if
    // "placed" were not there.
    EXPECT_EQ(o.Place(o.Text(2)), (vec2{10.0f, 10.0f + h1}));
    EXPECT_EQ(o.Place(o.Text(3)), (vec2{10.0f, 10.0f + h1 + h3}));
    EXPECT_EQ(*o.Text(1)->GetColor(), (color{1, 0, 0, 1}));
    EXPECT_EQ(o.Text(0)->GetLayer(), 15u);
    EXPECT_EQ(o.Text(0)->GetOrder(), 65100u);
    EXPECT_EQ(o.renderer->GetScreenTextsUsed(), 0u) << "the layout starts the next frame afresh";

    // Next frame: the placed entry is stacked now, texts not drawn again
    // disappear, the pool keeps its entries.
    o.renderer->DrawDebugTextAuto("first", kWhite);
    o.renderer->DrawDebugTextAuto("again", kWhite);
    o.Frame();
    EXPECT_EQ(o.renderer->GetScreenTexts().size(), 4u);
    EXPECT_EQ(o.Shown(), (std::vector<std::string>{"first", "again"}));
    // The h1 measured on "one" still serves, as entry 0 now holds another single line in the same
    // font.
    EXPECT_EQ(o.Place(o.Text(1)), (vec2{10.0f, 10.0f + h1}));

    // A text centred on a point.
    o.renderer->DrawDebugItem(vec2{200.0f, 100.0f}, "mid", kWhite);
    // The place is worked out in the call itself, so it can be read before a frame. A text 30 wide
    // with a line height of 16 starts at (185, 92). The check after the frame shows that the
    // layout leaves it there.
    const float w = o.Text(0)->GetTextWidth(), h = o.Text(0)->GetFontLineHeight();
    EXPECT_EQ(o.Place(o.Text(0)), (vec2{200.0f - w / 2, 100.0f - h / 2}));
    o.Frame();
    EXPECT_EQ(o.Place(o.Text(0)), (vec2{200.0f - w / 2, 100.0f - h / 2})) << "not stacked";
}

TEST(ScreenTexts, AtMostEightyPerFrameAndClearingForgetsThem) {
    Overlay o;
    // Tries t0 to t80, one more than fits. The earliest 80 are kept and the last is dropped, so
    // t79 ends the list.
    for (int i = 0; i < 81; ++i)
        o.renderer->DrawDebugText("t" + std::to_string(i), kWhite, 0, static_cast<uint16_t>(i));
    EXPECT_EQ(o.renderer->GetScreenTextsUsed(), 80u);
    o.Frame();
    const std::vector<std::string> shown = o.Shown();
    ASSERT_EQ(shown.size(), 80u);
    EXPECT_EQ(shown.back(), "t79");

    // One text and one line are waiting when the overlay is cleared. The line count drops at once;
    // the frame below shows that the text does not come back either.
    o.renderer->DrawDebugTextAuto("gone", kWhite);
    o.renderer->AddDebugLine(vec2{0, 0}, vec2{1, 1}, kWhite);
    EXPECT_TRUE(o.renderer->ClearDebugOverlay());
    EXPECT_EQ(o.renderer->GetDebugLineCount(), 0u);
    o.Frame();
    EXPECT_TRUE(o.Shown().empty());
}

// --- debug lines, legend, chart --------------------------------------------------------------------

TEST(Overlays, DebugLinesAreOneLineListForOneFrame) {
    Overlay o;
    o.renderer->AddDebugLine(vec2{1, 2}, vec2{3, 4}, color{1, 0, 0, 1});
    o.renderer->AddDebugLine(vec2{5, 6}, vec2{7, 8}, color{0, 1, 0, 1});
    o.backEnd->log.clear();
    o.Frame();
    // The drawable is fetched after the frame that first needed it, and the same one is filled or
    // hidden in later frames.
    std::shared_ptr<CGfxCustom2D> lines = o.renderer->GetDebugLineDrawable();
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->GetVisible());
    EXPECT_EQ(lines->GetPrimitiveType(), CGfxCustom2D::kLineList);
    EXPECT_EQ(lines->GetPrimitiveCount(), 2);
    EXPECT_EQ(lines->GetPositions(), (std::vector<vec2>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    // Each line has two vertices and both carry its colour, so entry 3 is the end of the second
    // line and is green.
    EXPECT_EQ(lines->GetColors()[3], (color{0, 1, 0, 1}));
    EXPECT_EQ(lines->GetIndices(), (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(lines->GetOrder(), 100u);
    EXPECT_FALSE(lines->IsTextureEnabled());
    EXPECT_EQ(o.renderer->GetDebugLineCount(), 0u);
    EXPECT_EQ(o.backEnd->indexedDraws, 1) << "drawn on the window";
    o.Frame();
    EXPECT_FALSE(lines->GetVisible()) << "no lines queued: hidden";

    // The queue holds what 16-bit indices can reach, also when no frame
    // empties it.
    for (size_t i = 0; i <= CGfxRenderer::kMaxDebugLines; ++i)
        o.renderer->AddDebugLine(vec2{0, 0}, vec2{1, 1}, kWhite);
    EXPECT_EQ(o.renderer->GetDebugLineCount(), CGfxRenderer::kMaxDebugLines);
    o.Frame();
    EXPECT_EQ(lines->GetPrimitiveCount(), int32_t(CGfxRenderer::kMaxDebugLines));
    // Two vertices a line: a last index of 65533 means 65534 vertices, that is 32767 lines. One
    // more line would need index 65535, the highest a 16-bit index can hold.
    EXPECT_EQ(lines->GetIndices().back(), 65533);
}

TEST(Overlays, OverdrawViewShowsItsLegendAndShadesTheFirstList) {
    Overlay o;
    ASSERT_TRUE(o.AddImage());
    o.Frame();
    EXPECT_FALSE(o.renderer->GetOverdrawLegend());

    // Flag 4 is the overdraw view; the legend is made when the first frame with the flag is drawn.
    o.renderer->AddDebugFlags(4);
    o.backEnd->log.clear();
    o.Frame();
    std::shared_ptr<CGfxCustom2D> legend = o.renderer->GetOverdrawLegend();
    ASSERT_TRUE(legend);
    EXPECT_TRUE(legend->GetVisible());
    EXPECT_EQ(legend->GetPrimitiveType(), CGfxCustom2D::kTriangleList);
    // Fifteen boxes of two triangles and four vertices each give 30 triangles and 60 vertices.
    EXPECT_EQ(legend->GetPrimitiveCount(), 30);
    ASSERT_EQ(legend->GetPositions().size(), 60u);
    // Box 14, the last, starts at vertex 14 * 4 = 56. Boxes are 50 wide and 15 high, so its left
    // edge is at 14 * 50 = 700 and its right edge at 750.
    EXPECT_EQ(legend->GetPositions()[56], (vec2{700, 0}));
    EXPECT_EQ(legend->GetPositions()[58], (vec2{700, 15}));
    EXPECT_EQ(legend->GetPositions()[59], (vec2{750, 15}));
    // Box n has the shade 0.87 to the power n: vertex 4 opens box 1, and vertex 59 closes box 14.
    EXPECT_FLOAT_EQ(legend->GetColors()[4].r, 0.87f);
    EXPECT_FLOAT_EQ(legend->GetColors()[59].g, std::pow(0.87f, 14.0f));
    // Indices 6 to 11 belong to box 1, whose vertices are 4 to 7 in the order top left, top right,
    // bottom left, bottom right. Its two triangles share the edge from 5 to 6.
    EXPECT_EQ(std::vector<uint16_t>(legend->GetIndices().begin() + 6, legend->GetIndices().begin() + 12),
              (std::vector<uint16_t>{4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(legend->GetBlendMode(), 0);
    EXPECT_EQ(o.backEnd->overdrawOn, 1) << "the view is on for the first list only";

    // Taking the flag off hides the legend, but the drawable stays, so the pointer taken above is
    // still the one to ask.
    o.renderer->RemoveDebugFlags(4);
    o.Frame();
    EXPECT_FALSE(legend->GetVisible());
}

TEST(Overlays, FrameRateChartPlotsTheFrameTimes) {
    Overlay o;
    o.Frame();
    std::shared_ptr<CGfxCustom2D> chart = o.renderer->GetFpsChart();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->GetOrder(), 65000u);
    EXPECT_FALSE(chart->GetVisible());

    // "fpschart" alone is not enough: the statistics flag is needed too.
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("fpschart"));
    o.Frame();
    EXPECT_FALSE(chart->GetVisible());
    o.renderer->AddDebugFlags(1);

    struct Case {
        float microseconds;
        float y;
        const char* average;
    };
    // 20 000 us: 50 fps; 0 (the first frames): taken as 0.02 s.
    for (const Case& c : {Case{20000.0f, 375.0f, "Avg Fps 50"}, Case{0.0f, 375.0f, "Avg Fps 50"},
                          Case{10000.0f, 300.0f, "Avg Fps 100"}}) {
        // Every slot holds the same time, so the start position 17 given below cannot change the
        // expected curve or average.
        std::vector<float> ring(CGfxRenderer::kFrameTimeCount, c.microseconds);
        o.renderer->SetFrameTimes(ring.data(), 17);
        o.renderer->RenderFrame();
        EXPECT_TRUE(chart->GetVisible());
        const std::vector<vec2>& points = chart->GetPositions();
        // Four points for the axes and 200 for the curve. The curve steps 2 pixels a point, so its
        // last point is 199 * 2 = 398 to the right of its first.
        ASSERT_EQ(points.size(), 204u);
        const float x0 = 1024.0f - 450.0f;
        EXPECT_EQ(points[0], (vec2{x0, 300}));
        EXPECT_EQ(points[3], (vec2{x0 + 400, 300}));
        // Both expected heights fit y = 450 - 1.5 * fps: 50 fps gives 375, and 100 fps gives 300.
        EXPECT_EQ(points[4], (vec2{x0, c.y}));
        EXPECT_EQ(points[203], (vec2{x0 + 398, c.y}));
        // Three lines for the axes use indices 0 to 5. The 199 lines that join the 200 curve
        // points follow, so index 6 names point 4, the first of the curve.
        EXPECT_EQ(chart->GetPrimitiveCount(), 3 + 199);
        EXPECT_EQ(chart->GetIndices()[6], 4);
        EXPECT_EQ(chart->GetIndices()[7], 5);
        // The average follows the 23 statistics lines, centred at
        // (width - 400, 480).
        ASSERT_EQ(o.renderer->GetScreenTextsUsed(), 24u);
        EXPECT_EQ(o.Text(23)->GetText(), c.average);
        EXPECT_TRUE(o.Text(23)->GetVisible());
    }
    // Words match in any case. The statistics flag is still on, so it is the chart's own flag that
    // hides it.
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("FPSCHART"));
    o.renderer->RenderFrame();
    EXPECT_FALSE(chart->GetVisible());
}

// --- statistics --------------------------------------------------------------------------------------

TEST(Statistics, ThePanelShowsItsLinesAtTheRightOfTheWindow) {
    Overlay o;
    o.Frame();
    o.renderer->AddDebugFlags(1);
    o.Frame();
    // The statistics are drawn after the layout: they are this frame's texts.
    const std::vector<CGfxRenderer::SScreenText>& texts = o.renderer->GetScreenTexts();
    ASSERT_EQ(o.renderer->GetScreenTextsUsed(), 23u);
    // With x a constant, x + 40 is a constant too and may fill a uint16_t inside braces. A width
    // read at run time would be a narrowing conversion there and would need a cast.
    const uint16_t x = 1024 - 280;
    struct Line {
        const char* start;
        uint16_t x, y;
    };
    // clang-format off
    const Line lines[] = {{"Renderer : ", x, 0},
                          {"Texture usage stats :", x, 15},
                          {"Memory : ", x + 40, 30},
                          {"Count  : ", x + 40, 45},
                          {"Texture total stats :", x, 60},
                          {"Memory : ", x + 40, 75},
                          {"Count  : ", x + 40, 90},
                          {"Vertex buffer usage stats :", x, 105},
                          {"Memory : ", x + 40, 120},
                          {"Count  : ", x + 40, 135},
                          {"Vertex buffer total stats :", x, 150},
                          {"Memory : ", x + 40, 165},
                          {"Count  : ", x + 40, 180},
                          {"Index buffer usage stats :", x, 195},
                          {"Memory : ", x + 40, 210},
                          {"Count  : ", x + 40, 225},
                          {"Index buffer total stats :", x, 240},
                          {"Memory : ", x + 40, 255},
                          {"Count  : ", x + 40, 270},
                          {"Frames :", x, 285},
                          {"Drawn whole : ", x + 40, 300},
                          {"Drawn in part : ", x + 40, 315},
                          {"Skipped : ", x + 40, 330}};
    // clang-format on
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; the figures after the label vary.
        EXPECT_EQ(texts[i].text->GetText().rfind(lines[i].start, 0), 0u) << texts[i].text->GetText();
        EXPECT_EQ(texts[i].x, lines[i].x);
        EXPECT_EQ(texts[i].y, lines[i].y);
        EXPECT_TRUE(texts[i].text->GetVisible());
    }
    // The null back end has no name; live figures are shown in KB.
    EXPECT_EQ(texts[0].text->GetText(), "Renderer : ");
    EXPECT_NE(texts[5].text->GetText().find(" KB (+ 0 KB on stack)"), std::string::npos);
    EXPECT_NE(texts[6].text->GetText().find(" (+ 0 on stack)"), std::string::npos);
    // Read after the frame, while the texts were made during it. The comparisons hold only as long
    // as these counters do not move between the making of the panel and this line.
    const SRendererStatistics& s = *o.backEnd->GetStatistics();
    EXPECT_EQ(texts[12].text->GetText(), "Count  : " + std::to_string(s.liveVertexBuffers));
    // The shift cuts off and does not round: 2047 bytes are shown as 1 KB.
    EXPECT_EQ(texts[11].text->GetText(), "Memory : " + std::to_string(s.liveVertexBufferBytes >> 10) + " KB");
    EXPECT_EQ(texts[20].text->GetText(), "Drawn whole : " + std::to_string(s.framesDrawn));
    EXPECT_EQ(texts[21].text->GetText(), "Drawn in part : " + std::to_string(s.framesPartial));
    EXPECT_EQ(texts[22].text->GetText(), "Skipped : " + std::to_string(s.framesSkipped));
    // The console's "renderer stats" hides and shows the panel.
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("stats"));
    o.Frame();
    EXPECT_EQ(o.renderer->GetScreenTextsUsed(), 0u);
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("stats"));
    o.Frame();
    EXPECT_EQ(o.renderer->GetScreenTextsUsed(), 23u);
}

// --- console words -------------------------------------------------------------------------------------

TEST(Console, WordsSwitchTheBackEndToggleTheChartAndVSync) {
    Overlay o;
    EXPECT_FALSE(o.renderer->HandleConsoleCommand(""));
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("   "));
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("switch")) << "no second word";
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("switch metal"));
    // The first word must match as a whole; a longer word that merely begins with it is not a
    // switch.
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("switchx dx9"));
    EXPECT_TRUE(o.requests.empty());

    struct Case {
        const char* line;
        int32_t type;
        int32_t request;
    };
    // No entry has the type of the one before it, since a switch to the type already in use asks
    // for no back end and would leave requests empty. Keep that in mind when adding or reordering
    // entries.
    const Case cases[] = {{"  SWITCH DX9", 0, 0}, {"switch gl", 1, 1},   {"switch dx10", 6, 6},
                          {"switch dx11", 7, 7},  {"switch glsl", 5, 5}, {"switch null", -1, -1}};
    for (const Case& c : cases) {
        o.requests.clear();
        EXPECT_TRUE(o.renderer->HandleConsoleCommand(c.line)) << c.line;
        EXPECT_EQ(o.requests, std::vector<int32_t>{c.request}) << c.line;
        EXPECT_EQ(o.renderer->GetRendererType(), c.type) << c.line;
    }
    // The list ends with glsl and then null. The null type is not remembered as the last active
    // one, so 5 stays.
    EXPECT_EQ(o.renderer->GetLastActiveType(), 5);
    // Two spaces make an empty second word.
    o.requests.clear();
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("switch  dx9"));
    EXPECT_TRUE(o.requests.empty());

    // Words after the first are ignored here, so this toggles just as "fpschart" alone does, and
    // the second call undoes the first.
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("fpschart now"));
    EXPECT_TRUE(o.renderer->HasDebugFlags(2));
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("fpschart"));
    EXPECT_FALSE(o.renderer->HasDebugFlags(2));

    const bool vsync = o.backEnd->IsVSyncEnabled();
    const bool cached = o.renderer->IsVSyncEnabled();
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("VSync"));
    // The word toggles the state of the back end itself, which is why this is compared with the
    // value read before it.
    EXPECT_NE(o.backEnd->IsVSyncEnabled(), vsync);
    EXPECT_EQ(o.renderer->IsVSyncEnabled(), cached) << "the renderer's own field is left alone";

    // "disable" stops drawing on the null back end, "enable" returns.
    o.renderer->SwitchRendererType(0);
    o.requests.clear();
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("disable"));
    EXPECT_FALSE(o.renderer->HandleConsoleCommand("enable"));
    EXPECT_EQ(o.requests, (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(o.renderer->GetRendererType(), 0);
}

// --- back-end switch -----------------------------------------------------------------------------------

TEST(BackEndSwitch, RecreatesEverythingOverTheNewBackEnd) {
    Overlay o;
    ASSERT_TRUE(o.AddImage());
    auto texture = std::dynamic_pointer_cast<CGfxRenderTexture>(o.renderer->CreateRenderTexture("rt", 8, 8, false));
    ASSERT_TRUE(texture->Create());
    o.renderer->DrawDebugTextAuto("before", kWhite);
    o.renderer->AddDebugLine(vec2{0, 0}, vec2{1, 1}, kWhite);
    o.renderer->AddDebugFlags(1 | 4);
    o.Frame();
    // The old back end and the old chart are held across the switch. Were they freed, a new object
    // could get the same address and the comparisons below would mean nothing.
    const std::shared_ptr<ModesRenderer> old = o.backEnd;
    const std::shared_ptr<CGfxCustom2D> oldChart = o.renderer->GetFpsChart();
    ASSERT_EQ(old->draws.size(), 1u);

    ASSERT_TRUE(o.renderer->SwitchRendererType(0));
    EXPECT_NE(o.backEnd, old);
    EXPECT_EQ(GfxContext::GetLowLevelRenderer(), o.backEnd);
    // Texts, lines and the legend are dropped and come back only when a later frame needs them,
    // whereas the chart is made anew as part of the switch.
    EXPECT_TRUE(o.renderer->GetScreenTexts().empty());
    EXPECT_EQ(o.renderer->GetDebugLineCount(), 0u);
    EXPECT_FALSE(o.renderer->GetOverdrawLegend());
    EXPECT_FALSE(o.renderer->GetDebugLineDrawable());
    ASSERT_TRUE(o.renderer->GetFpsChart());
    EXPECT_NE(o.renderer->GetFpsChart(), oldChart);
    EXPECT_TRUE(o.renderer->HasDebugFlags(1 | 4)) << "flags survive";
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_TRUE(texture->GetLowLevelTarget());
    EXPECT_EQ(o.renderer->GetMainWindow()->GetWidth(), 1024u);

    o.Frame();
    ASSERT_EQ(o.backEnd->draws.size(), 1u) << "the image draws over the new back end";
    // The picture is a unit square scaled to its size of 4 x 4 at the origin, so the world matrix
    // has no translation.
    EXPECT_EQ(o.backEnd->draws[0].world, Matrix4::FromScale(vec3{4.0f, 4.0f, 1.0f}));
    EXPECT_TRUE(o.backEnd->draws[0].buffer);

    // The same type with a back end up: nothing happens.
    o.requests.clear();
    EXPECT_TRUE(o.renderer->SwitchRendererType(0));
    EXPECT_TRUE(o.requests.empty());
    // Without a new back end drawing stops until a switch succeeds.
    o.refuseBackEnds = true;
    EXPECT_FALSE(o.renderer->SwitchRendererType(7));
    // The failed switch to 7 does not change the type, so ReinitCurrent below brings back type 0.
    EXPECT_EQ(o.renderer->GetRendererType(), 0);
    EXPECT_FALSE(o.renderer->GetLowLevelRenderer());
    EXPECT_FALSE(o.Frame());
    o.refuseBackEnds = false;
    EXPECT_TRUE(o.renderer->ReinitCurrent());
    EXPECT_TRUE(o.Frame());
    // The back end is new, so its record holds this one frame and not the earlier draws.
    EXPECT_EQ(o.backEnd->draws.size(), 1u);
}

TEST(BackEndSwitch, AChangedAdapterReplacesTheBackEndAtTheNextFrame) {
    Overlay o;
    o.backEnd->reportedType = 0;
    o.backEnd->adapterChanged = true;
    o.Frame();
    EXPECT_EQ(o.requests, std::vector<int32_t>{0});
    // This asks the new back end, whose flag starts false. Had the old one stayed, the next frame
    // would replace it again.
    EXPECT_FALSE(o.backEnd->adapterChanged);
}

TEST(BackEndSwitch, DeviceEventsRecreateDrawablesOnlyWhileInitialised) {
    Overlay o;
    ASSERT_TRUE(o.AddImage());
    o.Frame();
    const std::shared_ptr<IVertexBuffer> before = o.backEnd->draws[0].buffer;
    // An event while a switch runs (not initialised) is ignored; code 1
    // while initialised releases and recreates the ranges, so drawing
    // goes on.
    o.renderer->OnRendererEvent(2);
    o.renderer->OnRendererEvent(1);
    // Emptied so that entry 0 below comes from the frame after the events.
    o.backEnd->draws.clear();
    o.Frame();
    ASSERT_EQ(o.backEnd->draws.size(), 1u);
    // The recreated range lies in the same vertex buffer: the event renews the drawable's part of
    // it, not the buffer. The pointer held since before the events keeps its address from being
    // reused.
    EXPECT_EQ(o.backEnd->draws[0].buffer, before);
}

TEST(BackEndSwitch, FlushingEmptiesTheTextureCacheAndKeepsItsBudget) {
    Overlay o;
    std::vector<uint32_t> budgets;
    o.backEnd->onBudget = [&](uint32_t bytes) { budgets.push_back(bytes); };
    EXPECT_TRUE(o.renderer->FlushCaches(false));
    EXPECT_TRUE(budgets.empty());
    EXPECT_TRUE(o.renderer->FlushCaches(true));
    // The order matters. A budget of 0 empties the cache, and the second call restores the usual
    // size; the other way round the cache would be left with no room.
    EXPECT_EQ(budgets, (std::vector<uint32_t>{0, CGfxRenderer::kTextureCacheBudget}));
}

// --- display modes -------------------------------------------------------------------------------------

TEST(DisplayModes, TheLargestModeOfTheAdapterWithinTheSize) {
    Overlay o;
    int32_t w = -1, h = -1;
    EXPECT_FALSE(o.renderer->FindDisplayMode(1024, 768, 0, w, h)) << "no modes";
    // Each entry is adapter, refresh rate, width and height. On adapter 0 both 800 x 600 and 1024
    // x 768 fit the first request, and the larger wins; 1280 x 1024 is too big. Adapter 1 has just
    // 1024 x 700.
    o.backEnd->modes = {
        {0, 60, 800, 600}, {0, 60, 1024, 768}, {0, 75, 1920, 1080}, {0, 60, 1280, 1024}, {1, 60, 1024, 700}};
    EXPECT_TRUE(o.renderer->FindDisplayMode(1024, 768, 0, w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_TRUE(o.renderer->FindDisplayMode(1024, 768, 1, w, h));
    EXPECT_EQ(h, 700);
    w = h = -1;
    EXPECT_FALSE(o.renderer->FindDisplayMode(1024, 768, 2, w, h));
    EXPECT_FALSE(o.renderer->FindDisplayMode(640, 480, 0, w, h));
    // Neither failed search wrote to the results: no mode belongs to adapter 2, and even 800 x 600
    // is too big for 640 x 480.
    EXPECT_EQ(w, -1);
}

TEST(DisplayModes, FullScreenAndBack) {
    Overlay o;
    // The first pair is the full-screen size and the second the window size; the main window takes
    // 1920 in full screen and goes back to the window's width on leaving.
    o.renderer->SetResolution(1920, 1080, 1024, 768);
    ASSERT_TRUE(o.renderer->SetFullScreen(true));
    EXPECT_TRUE(o.renderer->IsFullScreen());
    EXPECT_EQ(o.renderer->GetMainWindow()->GetWidth(), 1920u);
    // Again: nothing changes.
    o.backEnd->refuseFullScreen = true;
    // The back end would refuse now, but the renderer is already in the wanted state, so the call
    // still succeeds.
    EXPECT_TRUE(o.renderer->SetFullScreen(true));

    // A new window size remakes the full-screen texture, the same one keeps it.
    auto fsTexture = [&] { return o.renderer->FindTexture("__FS_TEX__"); };
    const std::shared_ptr<ITexture> first = fsTexture();
    ASSERT_TRUE(first);
    o.renderer->SetResolution(1920, 1080, 1024, 768);
    EXPECT_EQ(fsTexture(), first);
    o.renderer->SetResolution(1920, 1080, 800, 600);
    ASSERT_TRUE(fsTexture());
    EXPECT_NE(fsTexture(), first);
    EXPECT_EQ(fsTexture()->GetWidth(), 800);

    // The back end refuses to leave full screen: the field keeps its state.
    EXPECT_FALSE(o.renderer->SetFullScreen(false));
    // The renderer goes by the state the back end is in afterwards. It must stay usable too, so
    // that the same call can be made again once the refusal is lifted.
    EXPECT_TRUE(o.renderer->IsFullScreen());
    EXPECT_TRUE(o.renderer->IsReady());
    o.backEnd->refuseFullScreen = false;
    EXPECT_TRUE(o.renderer->SetFullScreen(false));
    EXPECT_EQ(o.renderer->GetMainWindow()->GetWidth(), 800u);
    EXPECT_FALSE(fsTexture());

    // A back-end switch in full screen leaves it and returns to it.
    ASSERT_TRUE(o.renderer->SetFullScreen(true));
    ASSERT_TRUE(o.renderer->SwitchRendererType(0));
    EXPECT_TRUE(o.renderer->IsFullScreen());
    // The new back end starts windowed, so true here shows that the renderer put it into full
    // screen after the switch.
    EXPECT_TRUE(o.backEnd->fullScreen);
    EXPECT_TRUE(fsTexture());
}

TEST(DisplayModes, ARefusedFullScreenWithAChangedAdapterRemakesTheBackEndOnce) {
    Overlay o;
    o.backEnd->refuseFullScreen = true;
    o.backEnd->adapterChanged = true;
    // The refusal and the changed adapter belong to the first back end. The one that replaces it
    // has neither, so the second attempt is accepted, and the single request shows that there was
    // one replacement.
    EXPECT_TRUE(o.renderer->SetFullScreen(true));
    EXPECT_EQ(o.requests, std::vector<int32_t>{0});
    EXPECT_TRUE(o.backEnd->fullScreen);
    EXPECT_TRUE(o.renderer->IsFullScreen());
}

} // namespace DebugOverlayTest
