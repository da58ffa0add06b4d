// The stop-motion panel: reading ".lorqimage" descriptors, frame timing,
// looping and ending, the random start, the quads it builds (clipping,
// cross-fade alphas), its draw calls with "_alpha" masks, and the factory
// that picks the kind of animated element by name.
#include "MovieTestSupport.h"

#include "core/files/PngTestWriter.h"
#include "core/rtti/Random.h"
#include "graphics/GfxImage2D.h"
#include "graphics/resources/GfxImage.h"
#include "video/GfxMoviePanel.h"
#include "video/GfxStopMotionPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

// Records the texture binds, draws and stage-1 switches of a draw.
class StopMotionRecordingRenderer final : public cNullRenderer {
public:
    void SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) override {
        log.push_back("tex" + std::to_string(stage) + (texture ? "+" : "-"));
        cNullRenderer::SetTexture(stage, texture);
    }
    void Render(int32_t primitive, int32_t startVertex, int32_t primitiveCount) override {
        log.push_back("draw" + std::to_string(startVertex) + "x" + std::to_string(primitiveCount));
    }
    using cNullRenderer::Render;
    // Every file gives a small texture (so "_alpha" masks load).
    void LoadTexture(std::shared_ptr<ITexture>& out, const std::string& fileName) override {
        out = std::make_shared<OrvexTest::CMemoryTexture>(8, 8, 0);
    }
    bool EnableStage(uint8_t stage, bool enable) override {
        log.push_back("stage" + std::to_string(stage) + (enable ? "on" : "off"));
        return cNullRenderer::EnableStage(stage, enable);
    }

    std::vector<std::string> log;
};

std::string StopMotionPng(uint32_t width, uint32_t height) {
    PngTestWriter::Image png;
    png.width = width;
    png.height = height;
    png.colorType = 6;
    png.samples.assign(size_t(width) * height * 4, 180);
    const PngTestWriter::Bytes bytes = PngTestWriter::EncodePng(png);
    return std::string(bytes.begin(), bytes.end());
}

// A descriptor of `frames` frames cut side by side from "strip.png" (each
// a quarter of its width).
std::string StopMotionDescriptor(int frames, const std::string& rootAttributes) {
    std::string text = "<animatedimage " + rootAttributes + ">\n";
    for (int i = 0; i < frames; ++i)
        text += "  <frame source=\"strip.png\" left=\"" + std::to_string(i * 0.25) + "\" right=\"" +
                std::to_string((i + 1) * 0.25) + "\"/>\n";
    return text + "</animatedimage>\n";
}

class GfxStopMotionPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Write("strip.png", StopMotionPng(40, 10));
        // ETC1 pictures carry their transparency in an "_alpha" companion.
        engine.Write("masked.pkm", OrvexTest::ZeroEtc1File(8, 8));
        engine.Write("masked_alpha.pkm", OrvexTest::ZeroEtc1File(8, 8));
        engine.Write("four.lorqimage", StopMotionDescriptor(4, "fps=\"10\""));
        engine.Write("five.lorqimage", StopMotionDescriptor(5, "fps=\"10\""));
        engine.Write("blend.lorqimage", StopMotionDescriptor(4, "fps=\"10\" blendframes=\"1\""));
        engine.Write("random.lorqimage", StopMotionDescriptor(5, "fps=\"10\" randomstart=\"1\""));
        engine.Write("zero.lorqimage", StopMotionDescriptor(4, "fps=\"0\""));
        engine.Write("negative.lorqimage", StopMotionDescriptor(4, "fps=\"-5\""));
        engine.Write("fast.lorqimage", StopMotionDescriptor(4, "fps=\"1e30\""));
        engine.Write("empty.lorqimage", "<animatedimage fps=\"10\"></animatedimage>");
        engine.Write("broken.lorqimage", "<animatedimage fps=\"10\"><frame");
        engine.Write("lost.lorqimage", "<animatedimage><frame source=\"nowhere.png\"/></animatedimage>");
        engine.Write("mask.lorqimage", "<animatedimage fps=\"10\" blendframes=\"1\">"
                                       "<frame source=\"masked.pkm\"/><frame source=\"strip.png\"/>"
                                       "</animatedimage>");
        // Half a canvas wide, the frame's offset puts it at the left edge.
        engine.Write("offset.lorqimage", "<animatedimage fps=\"10\" width=\"100\" height=\"100\">"
                                         "<frame source=\"strip.png\" width=\"50\" dx=\"-25\"/>"
                                         "</animatedimage>");
        // Overhanging the canvas's right and bottom edges by half.
        engine.Write("corner.lorqimage", "<animatedimage fps=\"10\" width=\"100\" height=\"100\">"
                                         "<frame source=\"strip.png\" width=\"50\" height=\"50\" dx=\"75\" dy=\"75\"/>"
                                         "</animatedimage>");
        engine.Write("plain.ogv", OrvexTest::EncodeTheoraMovie(OrvexTest::STheoraMovieOptions{}));
        engine.Start(backEnd);
    }

    std::shared_ptr<CGfxStopMotionPanel> Playing(const std::string& name, bool looped) {
        std::shared_ptr<CGfxStopMotionPanel> panel = CreateStopMotionPanel(name);
        if (panel) {
            panel->Play();
            panel->Restart(looped);
        }
        return panel;
    }

    static float Alpha(const SGfxVertex21& vertex) { return static_cast<float>(vertex.diffuse >> 24) / 255.0f; }

    std::shared_ptr<StopMotionRecordingRenderer> backEnd = std::make_shared<StopMotionRecordingRenderer>();
    OrvexTest::MovieEngine engine;
};

TEST_F(GfxStopMotionPanelTest, LoadReadsTheDescriptorAndTimesItsFrames) {
    std::shared_ptr<CGfxStopMotionPanel> panel = CreateStopMotionPanel("four.lorqimage");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_frameCount, 4);
    EXPECT_EQ(panel->GetImageNames(), std::vector<std::string>{"strip.png"});
    // A quarter of the 40 x 10 strip.
    EXPECT_EQ(panel->m_frameWidth, 10u);
    EXPECT_EQ(panel->m_frameHeight, 10u);
    EXPECT_NEAR(panel->IndexToTime(2), 0.2f, 1e-6f);
    EXPECT_EQ(panel->IndexToTime(4), 0.0f);
    EXPECT_EQ(panel->TimeToIndex(0.25f), 2u);
    EXPECT_EQ(panel->TimeToIndex(0.0f), 0u);
    EXPECT_EQ(panel->TimeToIndex(5.0f), 0u);

    // Refused: no frame rate that makes time pass, no frames, a document
    // that does not parse, a first image nobody has, and other names.
    for (const char* name : {"zero.lorqimage", "negative.lorqimage", "empty.lorqimage", "broken.lorqimage",
                             "lost.lorqimage", "missing.lorqimage", "strip.png"})
        EXPECT_EQ(CreateStopMotionPanel(name), nullptr) << name;

    // An enormous rate counts each frame as a millisecond: an advance ends.
    std::shared_ptr<CGfxStopMotionPanel> fast = Playing("fast.lorqimage", true);
    ASSERT_NE(fast, nullptr);
    EXPECT_FLOAT_EQ(fast->GetFrames()[0].duration, CGfxStopMotionPanel::kMinFrameDuration);
    EXPECT_TRUE(fast->Update(1.0f));
    EXPECT_TRUE(fast->m_wrapped);
}

TEST_F(GfxStopMotionPanelTest, AdvanceStepsFramesLoopsAndEnds) {
    std::shared_ptr<CGfxStopMotionPanel> panel = Playing("four.lorqimage", false);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Update(0.35f));
    EXPECT_EQ(panel->m_currentFrame, 3);
    EXPECT_NEAR(panel->GetFraction(), 0.5f, 1e-4f);
    EXPECT_TRUE(panel->m_frameChanged);
    EXPECT_FALSE(panel->m_finished);

    // Past the end: the last frame stays with fraction 0, ended once.
    panel->Update(0.3f);
    EXPECT_EQ(panel->m_currentFrame, 3);
    EXPECT_EQ(panel->GetFraction(), 0.0f);
    EXPECT_TRUE(panel->m_finished);
    EXPECT_FALSE(panel->m_playing);
    panel->Update(0.3f);
    EXPECT_FALSE(panel->m_finished);
    EXPECT_EQ(panel->m_currentFrame, 3);

    // Looped, the sequence wraps to frame 0.
    std::shared_ptr<CGfxStopMotionPanel> looped = Playing("four.lorqimage", true);
    ASSERT_NE(looped, nullptr);
    looped->Update(0.45f);
    EXPECT_EQ(looped->m_currentFrame, 0);
    EXPECT_TRUE(looped->m_wrapped);
    EXPECT_TRUE(looped->m_playing);
    EXPECT_FALSE(looped->m_finished);

    // Paused, nothing moves.
    looped->m_paused = true;
    looped->Update(0.25f);
    EXPECT_EQ(looped->m_currentFrame, 0);
}

TEST_F(GfxStopMotionPanelTest, SetPositionOutsideTheFramesShowsFrameZero) {
    std::shared_ptr<CGfxStopMotionPanel> panel = Playing("five.lorqimage", false);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->SetPosition(3));
    EXPECT_EQ(panel->m_currentFrame, 3);
    EXPECT_FLOAT_EQ(panel->GetFrameUV()[0], 0.75f);
    EXPECT_FALSE(panel->SetPosition(7));
    EXPECT_EQ(panel->m_currentFrame, 0);
    EXPECT_EQ(panel->GetFraction(), 0.0f);
    EXPECT_FLOAT_EQ(panel->GetFrameUV()[0], 0.0f);
    EXPECT_NE(panel->GetCurrentImage(), nullptr);
}

// The start frame is drawn with the engine's generator; the list is
// rotated, so the frames keep their cyclic order.
TEST_F(GfxStopMotionPanelTest, RandomStartRotatesTheFrames) {
    std::set<int> starts;
    OrvexSrand(7);
    for (int round = 0; round < 200; ++round) {
        std::shared_ptr<CGfxStopMotionPanel> panel = CreateStopMotionPanel("random.lorqimage");
        ASSERT_NE(panel, nullptr);
        const std::vector<SImageFrame>& frames = panel->GetFrames();
        ASSERT_EQ(frames.size(), 5u);
        // Frame k of the file starts at left k / 4.
        const auto original = [&](size_t i) { return static_cast<int>(std::lround(frames[i].left * 4.0f)); };
        starts.insert(original(0));
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(original((i + 1) % frames.size()), (original(i) + 1) % 5);
    }
    EXPECT_EQ(starts.size(), 5u);
}

TEST_F(GfxStopMotionPanelTest, CrossFadeBuildsTwoQuadsWithComplementaryAlphas) {
    std::shared_ptr<CGfxStopMotionPanel> panel = Playing("blend.lorqimage", false);
    ASSERT_NE(panel, nullptr);
    panel->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    panel->Update(0.05f); // frame 0, phi 0.5
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    ASSERT_TRUE(panel->IsBlendActive());
    ASSERT_EQ(panel->GetVertexCount(), 12);
    EXPECT_NEAR(Alpha(panel->GetVertices()[0]), 0.75f, 1.0f / 255.0f);
    EXPECT_NEAR(Alpha(panel->GetVertices()[6]), 0.75f, 1.0f / 255.0f);
    backEnd->log.clear();
    EXPECT_TRUE(panel->Draw(engine.renderer->GetLowLevelRenderer()));
    EXPECT_EQ(backEnd->log, (std::vector<std::string>{"tex0+", "draw0x2", "tex0+", "draw6x2"}));

    // At phi 0.25 the current frame dominates.
    panel->Update(0.075f); // frame 1, phi 0.25
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    EXPECT_NEAR(Alpha(panel->GetVertices()[0]), 1.0f - 0.0625f, 1.0f / 255.0f);
    EXPECT_NEAR(Alpha(panel->GetVertices()[6]), 1.0f - 0.5625f, 1.0f / 255.0f);

    // The last frame of a sequence that does not loop fades into nothing.
    panel->SetPosition(3);
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    EXPECT_FALSE(panel->IsBlendActive());
    EXPECT_EQ(panel->GetVertexCount(), 6);
    backEnd->log.clear();
    panel->Draw(engine.renderer->GetLowLevelRenderer());
    EXPECT_EQ(backEnd->log, (std::vector<std::string>{"tex0+", "draw0x2"}));

    // Looped, it fades into frame 0.
    panel->SetLooped(true);
    panel->Update(0.0f);
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    EXPECT_TRUE(panel->IsBlendActive());
}

TEST_F(GfxStopMotionPanelTest, AMaskedFrameDrawsAloneThroughStageOne) {
    std::shared_ptr<CGfxStopMotionPanel> panel = Playing("mask.lorqimage", true);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetImages().size(), 2u);
    ASSERT_NE(panel->GetImages()[0], nullptr);
    ASSERT_NE(panel->GetImages()[0]->GetMaskTexture(), nullptr);
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    EXPECT_TRUE(panel->IsBlendActive());
    backEnd->log.clear();
    EXPECT_TRUE(panel->Draw(engine.renderer->GetLowLevelRenderer()));
    EXPECT_FALSE(panel->IsBlendActive());
    EXPECT_EQ(backEnd->log, (std::vector<std::string>{"tex0+", "stage1on", "tex1+", "draw0x2"}));
}

// Hosted by an image drawable, the masked frame's stage 1 is switched off
// again when the drawable's draw ends, so the next drawable is unmasked.
TEST_F(GfxStopMotionPanelTest, TheDrawableAfterAMaskedFrameIsUnmasked) {
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(engine.renderer->CreateImage2D());
    ASSERT_NE(image, nullptr);
    image->SetImage("mask.lorqimage");
    ASSERT_NE(std::dynamic_pointer_cast<CGfxStopMotionPanel>(image->GetAnimatedElement()), nullptr);
    image->SetSize(16.0f, 16.0f);
    image->Attach();
    image->PlayAnimation(true);
    std::shared_ptr<IRenderer> low = engine.renderer->GetLowLevelRenderer();
    image->PrepareRender(low);
    backEnd->log.clear();
    image->Render(low);
    const std::vector<std::string>& log = backEnd->log;
    const auto on = std::find(log.begin(), log.end(), "stage1on");
    ASSERT_NE(on, log.end());
    const auto draw = std::find(on, log.end(), "draw0x2");
    ASSERT_NE(draw, log.end());
    EXPECT_NE(std::find(draw, log.end(), "stage1off"), log.end());
    // Only the current frame is drawn: no cross-fade quad.
    EXPECT_EQ(std::find(log.begin(), log.end(), "draw6x2"), log.end());
}

TEST_F(GfxStopMotionPanelTest, QuadsAreClippedToTheTargetRectangle) {
    // A frame from x -0.25 to 0.25 of the canvas: drawn from x 0 with the
    // left half of its texture cut.
    std::shared_ptr<CGfxStopMotionPanel> panel = Playing("offset.lorqimage", false);
    ASSERT_NE(panel, nullptr);
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    const SGfxVertex21* v = panel->GetVertices();
    EXPECT_FALSE(panel->IsHidden());
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[1].x, 0.25f);
    vec2 corners[2] = {vec2{0.5f, 0.0f}, vec2{1.0f, 0.0f}};
    panel->GetImages()[0]->MapUVs(corners, 2);
    EXPECT_NEAR(v[0].u, corners[0].x, 1e-5f);
    EXPECT_NEAR(v[1].u, corners[1].x, 1e-5f);

    // Cut on the right and at the bottom: the far texture corner moves
    // halfway back.
    std::shared_ptr<CGfxStopMotionPanel> corner = Playing("corner.lorqimage", false);
    ASSERT_NE(corner, nullptr);
    corner->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    const SGfxVertex21* c = corner->GetVertices();
    EXPECT_FALSE(corner->IsHidden());
    EXPECT_FLOAT_EQ(c[4].x, 1.0f);
    EXPECT_FLOAT_EQ(c[4].y, 1.0f);
    vec2 middle[2] = {vec2{0.0f, 0.0f}, vec2{0.5f, 0.5f}};
    corner->GetImages()[0]->MapUVs(middle, 2);
    EXPECT_NEAR(c[0].u, middle[0].x, 1e-5f);
    EXPECT_NEAR(c[4].u, middle[1].x, 1e-5f);
    EXPECT_NEAR(c[4].v, middle[1].y, 1e-5f);

    // Wholly outside, or an empty rectangle: nothing is drawn.
    panel->SetRect(0.5f, 0.0f, 1.0f, 1.0f);
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    EXPECT_TRUE(panel->IsHidden());
    panel->SetRect(0.2f, 0.0f, 0.2f, 1.0f);
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    EXPECT_TRUE(panel->IsHidden());
    backEnd->log.clear();
    EXPECT_TRUE(panel->Draw(engine.renderer->GetLowLevelRenderer()));
    EXPECT_TRUE(backEnd->log.empty());

    // The whole canvas again.
    panel->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    panel->PrepareFrame(engine.renderer->GetLowLevelRenderer());
    EXPECT_FALSE(panel->IsHidden());

    // Closed: no range, no images, no drawing.
    panel->Stop();
    EXPECT_TRUE(panel->GetImages().empty());
    EXPECT_FALSE(panel->Draw(engine.renderer->GetLowLevelRenderer()));
}

// Descriptors get a stop-motion panel, movies a movie panel; a descriptor
// that does not load falls through to the movie kinds (and so to nothing).
TEST_F(GfxStopMotionPanelTest, TheFactoryPicksTheKindByName) {
    EXPECT_NE(std::dynamic_pointer_cast<CGfxStopMotionPanel>(CreateAnimatedElement("four.lorqimage")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CGfxMoviePanel>(CreateAnimatedElement("plain.ogv")), nullptr);
    EXPECT_EQ(CreateAnimatedElement("broken.lorqimage"), nullptr);
    EXPECT_EQ(CreateAnimatedElement("strip.png"), nullptr);

    // An image drawable showing a descriptor animates.
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(engine.renderer->CreateImage2D());
    ASSERT_NE(image, nullptr);
    image->SetImage("four.lorqimage");
    EXPECT_NE(std::dynamic_pointer_cast<CGfxStopMotionPanel>(image->GetAnimatedElement()), nullptr);
}

} // namespace
