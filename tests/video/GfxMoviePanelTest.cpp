// The movie panel: choosing the decoder by name, playing, looping, ending,
// seeking, device loss, following a sync timer, and the image drawable
// hosting it. Movies are encoded here with the libraries' own encoders.
#include "MovieTestSupport.h"
#include "WebmTestSupport.h"

#include "audio/IAVSyncTimer.h"
#include "core/rtti/Log.h"
#include "graphics/GfxImage2D.h"
#include "video/GfxMoviePanel.h"
#include "video/OggDecoder.h"
#include "video/WebmDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

// A null back end that makes textures in memory: format 0 only, each side
// rounded up to a power of two (as a device that needs it does).
class MemoryTextureRenderer final : public cNullRenderer {
public:
    void CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels,
                       int32_t format) override {
        out.reset();
        asked.push_back(format);
        if (format != 0)
            return;
        auto texture = std::make_shared<OrvexTest::CMemoryTexture>(RoundUp(width), RoundUp(height), format);
        made.push_back(texture);
        out = texture;
    }
    using cNullRenderer::CreateTexture;

    static uint16_t RoundUp(uint16_t side) {
        uint16_t p = 1;
        while (p < side)
            p = static_cast<uint16_t>(p * 2);
        return p;
    }

    std::vector<int32_t> asked;
    std::vector<std::shared_ptr<OrvexTest::CMemoryTexture>> made;
};

// A sync timer the test moves and invalidates.
class TestSyncTimer final : public IAVSyncTimer {
public:
    float GetTime() const override { return time; }
    bool IsValid() const override { return valid; }
    float time = 0.0f;
    bool valid = true;
};

OrvexTest::STheoraMovieOptions MovieOptions(uint32_t frames, uint32_t width = 20, uint32_t height = 12) {
    OrvexTest::STheoraMovieOptions options;
    options.frames = frames;
    options.pictureWidth = width;
    options.pictureHeight = height;
    return options;
}

class GfxMoviePanelTest : public ::testing::Test {
protected:
    void Start() { engine.Start(backEnd); }

    // A panel over the named movie, opened (Play).
    std::shared_ptr<CGfxMoviePanel> OpenPanel(const std::string& name) {
        std::shared_ptr<CGfxMoviePanel> panel = CreateMoviePanel(name);
        if (panel)
            panel->Play();
        return panel;
    }

    // The texels libtheora's decoding gives for the movie at a time, through
    // a decoder of our own into a texture of the panel's size.
    std::vector<uint8_t> ReferenceTexels(const std::string& name, float seconds, const ITexture& like) {
        COggDecoder decoder;
        EXPECT_TRUE(decoder.Open(name));
        EXPECT_TRUE(decoder.Start());
        EXPECT_TRUE(decoder.DecodeTo(seconds, true));
        auto texture = std::make_shared<OrvexTest::CMemoryTexture>(like.GetWidth(), like.GetHeight(), 0);
        EXPECT_TRUE(decoder.CopyFrameToTexture(texture));
        return texture->pixels;
    }

    static std::vector<uint8_t> Texels(const std::shared_ptr<ITexture>& texture) {
        auto memory = std::dynamic_pointer_cast<OrvexTest::CMemoryTexture>(texture);
        return memory ? memory->pixels : std::vector<uint8_t>{};
    }

    std::shared_ptr<MemoryTextureRenderer> backEnd = std::make_shared<MemoryTextureRenderer>();
    OrvexTest::MovieEngine engine;
};

// ".ogv" plays its ".webm" twin when that loads, else the Ogg file; ".webm"
// plays WebM; other names and files that do not load give no panel, and
// an image drawable then shows no animation.
TEST_F(GfxMoviePanelTest, TheNameChoosesTheDecoder) {
    const std::string theora = OrvexTest::EncodeTheoraMovie(MovieOptions(6));
    const std::string webm = OrvexTest::WebmFile(20, 12, OrvexTest::EvenBlocks(OrvexTest::EncodeVp8(20, 12, 3), 40));
    engine.Write("intro.ogv", theora);
    engine.Write("intro.webm", webm);
    engine.Write("plain.ogv", theora);
    engine.Write("broken.ogv", theora);
    engine.Write("broken.webm", webm);
    engine.Write("broken_alpha.webm", "this is no WebM file");
    engine.Write("clip.webm", webm);
    engine.Write("still.png", "not a movie");
    Start();

    struct Case {
        const char* name;
        const char* decoder; // "webm", "ogg" or "" for no panel
    } cases[] = {
        {"intro.ogv", "webm"}, {"broken.ogv", "ogg"}, {"plain.ogv", "ogg"}, {"clip.webm", "webm"},
        {"still.png", ""},     {"missing.ogv", ""},   {"missing.webm", ""}, {"", ""},
    };
    for (const Case& c : cases) {
        std::shared_ptr<CGfxMoviePanel> panel = CreateMoviePanel(c.name);
        const std::string expected = c.decoder;
        if (expected.empty()) {
            EXPECT_EQ(panel, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(panel, nullptr) << c.name;
        if (expected == "webm")
            EXPECT_NE(std::dynamic_pointer_cast<CWebmDecoder>(panel->GetDecoder()), nullptr) << c.name;
        else
            EXPECT_NE(std::dynamic_pointer_cast<COggDecoder>(panel->GetDecoder()), nullptr) << c.name;
    }

    // The image drawable asks the registered kinds: a movie name gets a
    // movie panel, a still image none.
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(engine.renderer->CreateImage2D());
    ASSERT_NE(image, nullptr);
    image->SetImage("plain.ogv");
    EXPECT_NE(std::dynamic_pointer_cast<CGfxMoviePanel>(image->GetAnimatedElement()), nullptr);
    image->SetImage("still.png");
    EXPECT_EQ(image->GetAnimatedElement(), nullptr);
}

// Open asks for the packed format first, then 32-bit colour; the quad shows
// only the picture's share of a larger texture.
TEST_F(GfxMoviePanelTest, OpenMakesATextureAndTheQuadShowsOnlyThePicture) {
    engine.Write("wide.ogv", OrvexTest::EncodeTheoraMovie(MovieOptions(4, 40, 24)));
    Start();
    std::shared_ptr<CGfxMoviePanel> panel = OpenPanel("wide.ogv");
    ASSERT_NE(panel, nullptr);
    backEnd->asked.clear();
    ASSERT_NE(panel, nullptr);
    panel->Stop();
    panel->Play();
    EXPECT_EQ(backEnd->asked, (std::vector<int32_t>{kTextureFormatPackedYuva, 0}));
    ASSERT_NE(panel->GetTexture(), nullptr);
    // Picture 40 x 24 in a 48 x 32 frame, in a 64 x 32 texture.
    EXPECT_EQ(panel->m_frameWidth, 40u);
    EXPECT_EQ(panel->GetTexture()->GetWidth(), 64);
    EXPECT_TRUE(panel->PrepareFrame(engine.renderer->GetLowLevelRenderer()));
    EXPECT_FLOAT_EQ(panel->GetMaxU(), 40.0f / 64.0f);
    EXPECT_FLOAT_EQ(panel->GetMaxV(), 24.0f / 32.0f);
    EXPECT_LT(panel->GetMaxU(), 1.0f);
    EXPECT_LT(panel->GetMaxV(), 1.0f);
    EXPECT_TRUE(CGfxVertexBufferManager::IsRangeValid(panel->GetVertexRange()));
    EXPECT_TRUE(panel->Draw(engine.renderer->GetLowLevelRenderer()));
    panel->Stop();
    EXPECT_EQ(panel->GetTexture(), nullptr);
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(panel->GetVertexRange()));
    EXPECT_FALSE(panel->Draw(engine.renderer->GetLowLevelRenderer()));
}

// SetPosition on a stopped panel shows the frame at that time and takes the
// position from the decoder; a device loss and restore show it again.
TEST_F(GfxMoviePanelTest, SetPositionShowsThatFrameAndSurvivesADeviceLoss) {
    engine.Write("long.ogv", OrvexTest::EncodeTheoraMovie(MovieOptions(50)));
    Start();
    std::shared_ptr<CGfxMoviePanel> panel = OpenPanel("long.ogv");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetTexture(), nullptr);
    EXPECT_TRUE(panel->SetPosition(150));
    EXPECT_FALSE(panel->m_playing);
    EXPECT_EQ(uint32_t(panel->m_currentFrame), panel->TimeToIndex(panel->GetDecoder()->GetTime()));
    EXPECT_NEAR(panel->m_currentFrame, 150, 1);
    const std::vector<uint8_t> shown = Texels(panel->GetTexture());
    EXPECT_EQ(shown, ReferenceTexels("long.ogv", 1.5f, *panel->GetTexture()));
    EXPECT_NE(shown, ReferenceTexels("long.ogv", 0.0f, *panel->GetTexture()));

    panel->ReleaseGraphics();
    EXPECT_EQ(panel->GetTexture(), nullptr);
    panel->RestoreGraphics();
    ASSERT_NE(panel->GetTexture(), nullptr);
    EXPECT_EQ(Texels(panel->GetTexture()), shown);
}

// At the end a looped movie wraps for one update and plays on; one that
// does not loop ends, stops and keeps its last frame.
TEST_F(GfxMoviePanelTest, LoopedMoviesWrapAndOthersEndOnTheirLastFrame) {
    engine.Write("short.ogv", OrvexTest::EncodeTheoraMovie(MovieOptions(6))); // 0.24 s
    Start();
    std::shared_ptr<IRenderer> lowLevel = engine.renderer->GetLowLevelRenderer();
    for (const bool looped : {true, false}) {
        SCOPED_TRACE(looped ? "looped" : "once");
        std::shared_ptr<CGfxMoviePanel> panel = OpenPanel("short.ogv");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->Restart(looped));
        panel->PrepareFrame(lowLevel);
        int wraps = 0, ends = 0, update = 0;
        std::vector<uint8_t> beforeEnd;
        for (; update < 12 && !panel->m_finished; ++update) {
            beforeEnd = Texels(panel->GetTexture());
            panel->Update(0.05f);
            panel->PrepareFrame(lowLevel);
            wraps += panel->m_wrapped;
            ends += panel->m_finished;
            if (panel->m_wrapped) {
                EXPECT_LT(panel->m_currentFrame, 5);
                panel->Update(0.05f);
                EXPECT_FALSE(panel->m_wrapped) << "the loop flag lasts one update";
                EXPECT_TRUE(panel->m_playing);
            }
        }
        if (looped) {
            EXPECT_GE(wraps, 1);
            EXPECT_EQ(ends, 0);
            EXPECT_TRUE(panel->m_playing);
        } else {
            EXPECT_EQ(wraps, 0);
            EXPECT_EQ(ends, 1);
            EXPECT_FALSE(panel->m_playing);
            EXPECT_EQ(Texels(panel->GetTexture()), beforeEnd) << "the last frame stays";
            panel->Update(0.05f);
            EXPECT_FALSE(panel->m_finished) << "the end flag lasts one update";
            EXPECT_EQ(Texels(panel->GetTexture()), beforeEnd);
        }
    }
}

// Stepping faster than the movie's frame rate, the panel converts a frame
// only when the decoder decoded a new one, and shows the right one.
TEST_F(GfxMoviePanelTest, AFrameAlreadyShownIsNotConvertedAgain) {
    engine.Write("long.ogv", OrvexTest::EncodeTheoraMovie(MovieOptions(50))); // 25 fps
    Start();
    std::shared_ptr<IRenderer> lowLevel = engine.renderer->GetLowLevelRenderer();
    std::shared_ptr<CGfxMoviePanel> panel = OpenPanel("long.ogv");
    ASSERT_NE(panel, nullptr);
    auto texture = std::dynamic_pointer_cast<OrvexTest::CMemoryTexture>(panel->GetTexture());
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(panel->Restart(false));
    panel->PrepareFrame(lowLevel);
    const int before = texture->lockCount;
    // 0.4625 s in steps of 0.0125 s (off the frames' ends): eleven or
    // twelve frames of the movie in 37 updates.
    for (int step = 0; step < 37; ++step) {
        panel->Update(0.0125f);
        panel->PrepareFrame(lowLevel);
    }
    EXPECT_GE(texture->lockCount - before, 11);
    EXPECT_LE(texture->lockCount - before, 12);
    EXPECT_EQ(texture->pixels, ReferenceTexels("long.ogv", panel->GetDecoder()->GetTime(), *texture));
}

// The followed time against the timer's time (a tenth of a second behind).
TEST(GfxMoviePanelSync, FollowSyncTimeKeepsTheDeadBandHoldsAndJumps) {
    struct Case {
        float followed, step, timer, expected;
    } cases[] = {
        {2.85f, 0.02f, 3.0f, 2.87f}, // inside the dead band: its own step
        {3.15f, 0.02f, 3.0f, 3.15f}, // ahead by 0.27 s: holds
        {2.87f, 0.02f, 5.0f, 4.9f},  // far behind: jumps
        {4.0f, 0.02f, 3.0f, 2.9f},   // far ahead: jumps back
        {1.0f, 0.02f, 0.05f, 0.0f},  // the timer at its start
    };
    CGfxMoviePanel panel(nullptr);
    for (const Case& c : cases) {
        panel.SetFollowedTime(c.followed);
        panel.FollowSyncTime(c.step, c.timer);
        EXPECT_NEAR(panel.GetFollowedTime(), c.expected, 1e-4f) << c.followed << " " << c.timer;
    }
}

// A movie refused for the size of its frames (a key frame naming another
// size than its track, a Theora frame of more pixels than the cap) makes no
// texture, draws nothing and ends at its first update.
TEST_F(GfxMoviePanelTest, AMovieRefusedForItsFrameSizeShowsNothingAndEnds) {
    std::vector<std::string> frames = OrvexTest::EncodeVp8(32, 24, 2);
    ASSERT_EQ(frames.size(), 2u);
    frames[0] = OrvexTest::WithKeyFrameSize(frames[0], 16357, 16359);
    engine.Write("claims.webm", OrvexTest::WebmFile(32, 24, OrvexTest::EvenBlocks(frames, 40)));
    engine.Write("square.ogv",
                 OrvexTest::WithTheoraFrameInBlocks(OrvexTest::EncodeTheoraMovie(MovieOptions(2)), 1024, 1024));
    Start();
    std::shared_ptr<IRenderer> lowLevel = engine.renderer->GetLowLevelRenderer();
    const size_t texturesAsked = backEnd->asked.size();
    for (const char* name : {"claims.webm", "square.ogv"}) {
        SCOPED_TRACE(name);
        ScopedLogCapture log;
        std::shared_ptr<CGfxMoviePanel> panel = OpenPanel(name);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetTexture(), nullptr);
        ASSERT_TRUE(panel->Restart(false));
        panel->PrepareFrame(lowLevel);
        panel->Update(0.04f);
        EXPECT_TRUE(panel->m_finished);
        EXPECT_FALSE(panel->m_playing);
        EXPECT_FALSE(panel->Draw(lowLevel));
        EXPECT_EQ(log.Count(), 1) << log.Text();
    }
    EXPECT_EQ(backEnd->asked.size(), texturesAsked) << "no texture was asked for";
}

// A playing panel follows its timer while the timer is valid and drops it
// for good once it is not.
TEST_F(GfxMoviePanelTest, AnInvalidTimerIsDroppedForGood) {
    engine.Write("long.ogv", OrvexTest::EncodeTheoraMovie(MovieOptions(50)));
    Start();
    std::shared_ptr<CGfxMoviePanel> panel = OpenPanel("long.ogv");
    ASSERT_NE(panel, nullptr);
    auto timer = std::make_shared<TestSyncTimer>();
    EXPECT_FALSE(panel->SetSyncTimer(std::make_shared<IGfxTimeSource>())) << "not a sync timer";
    EXPECT_TRUE(panel->SetSyncTimer(timer));
    ASSERT_TRUE(panel->Restart(false));
    timer->time = 1.1f;
    panel->Update(0.02f);
    EXPECT_NEAR(panel->GetFollowedTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(panel->m_currentFrame, 100, 1);

    timer->valid = false;
    panel->Update(0.02f);
    EXPECT_FALSE(panel->HoldsSyncTimer());
    EXPECT_NEAR(panel->m_currentFrame, 102, 1) << "its own step from where it was";
    timer->valid = true;
    timer->time = 1.8f;
    panel->Update(0.02f);
    EXPECT_FALSE(panel->HoldsSyncTimer());
    EXPECT_NEAR(panel->m_currentFrame, 104, 1);
}

} // namespace
