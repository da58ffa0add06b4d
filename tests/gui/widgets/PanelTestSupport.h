// Panels over a renderer whose image drawables are test doubles: a name
// containing ".lorqimage" is a stop-motion animation of 10 frames per
// second whose frame count is the number before the extension
// ("walk_20.lorqimage": 20 frames; 10 without a number); other names are
// still textures of 64 x 32 pixels. Wide images report 2048 x 512.
#pragma once

#include "WidgetTestSupport.h"

#include "core/files/MemoryStreams.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/IGfxWideImage2D.h"
#include "graphics/StubGfxRenderer.h"
#include "gui/widgets/Panel.h"

#include <cmath>
#include <cstdlib>

namespace WidgetTest {

// Acts as its own animation clock: PlayAnimation arms it, DoUpdate advances time and derives the
// frame from it, and the plain setters merely record what a widget asked for. Tests read the
// public fields directly, so no real drawing or file access is needed.
class TImage final : public CGfxObject2D, public IGfxImage2D {
public:
    static constexpr float kFps = 10.0f;

    bool SetImage(const std::string& name) override {
        imageName = name;
        const size_t at = name.find(".lorqimage");
        frameCount = 0;
        frame = 0;
        if (at != std::string::npos) {
            size_t start = at;
            // Walks back over the digits just before the extension. For "walk_20.lorqimage" the
            // extension starts at 7 and start stops at 5, so the text "20" becomes 20 frames. The
            // cast is needed because isdigit is undefined for negative char values.
            while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
                --start;
            frameCount = start < at ? std::atoi(name.substr(start, at - start).c_str()) : 10;
        }
        return false;
    }
    float GetImageWidth() override { return imageName.empty() ? 0.0f : 64.0f; }
    float GetImageHeight() override { return imageName.empty() ? 0.0f : 32.0f; }
    const std::string& GetImageName() override { return imageName; }
    bool SetTextureRect(float l, float t, float r, float b) override {
        rect = {l, t, r, b};
        return true;
    }
    bool SetTiled(bool on) override {
        tiled = on;
        return true;
    }
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    bool PlayAnimation(bool loop) override {
        // A frame count of zero marks a still texture, which refuses to play. Otherwise playing
        // restarts from frame 0, even when the animation was paused or already under way.
        if (frameCount == 0)
            return false;
        playing = true;
        paused = false;
        looped = loop;
        frame = 0;
        time = 0.0f;
        return true;
    }
    bool StopAnimation() override {
        playing = paused = false;
        return true;
    }
    bool PauseAnimation() override {
        // A paused animation still counts as playing, so both queries answer true during a pause.
        // Pausing when nothing plays returns false and changes nothing.
        paused = playing;
        return paused;
    }
    bool IsAnimationPlaying() override { return playing; }
    bool IsAnimationPaused() override { return paused; }
    bool HasAnimationWrapped() override { return wrapped; }
    bool HasAnimationFinished() override { return ended; }
    bool IsAnimationLooped() override { return looped; }
    bool SetAnimationLooped(bool loop) override {
        looped = loop;
        return true;
    }
    int32_t GetAnimationFrameCount() override { return frameCount; }
    int32_t GetAnimationFrame() override { return frame; }
    bool SetAnimationFrame(int32_t f) override {
        // A still texture has no frames, so it rejects every index, 0 included.
        if (f < 0 || f >= frameCount)
            return false;
        frame = f;
        // The clock moves along with the frame; otherwise the next update would compute the frame
        // from the old time and jump back. Frame 5 sets the time to 0.5 s.
        time = static_cast<float>(f) / kFps;
        return true;
    }
    int32_t TimeToFrame(float seconds) override { return static_cast<int32_t>(std::floor(seconds * kFps)); }

    void DoUpdate(float step) override {
        // Both flags describe a single update. Clearing them before the early return makes them
        // drop on the next update even if the animation has stopped or is paused by then.
        wrapped = ended = false;
        if (!playing || paused)
            return;
        time += step;
        // The small addition absorbs rounding in the summed steps: a time that should be 0.3 s but
        // lands a hair below would otherwise floor to frame 2 instead of 3.
        int32_t next = static_cast<int32_t>(std::floor(time * kFps + 1e-4f));
        if (next >= frameCount) {
            if (looped) {
                wrapped = true;
                // Subtracting the length instead of zeroing the clock keeps the overshoot. With 10
                // frames, a time of 1.05 s wraps to 0.05 s and frame 0, so looping does not drift.
                time -= static_cast<float>(frameCount) / kFps;
                next = static_cast<int32_t>(std::floor(time * kFps + 1e-4f));
            } else {
                // A one-shot animation rests on its last frame. Since playing is now false, later
                // updates return early and the end is reported once.
                next = frameCount - 1;
                playing = false;
                ended = true;
            }
        }
        frame = next;
    }

    std::string imageName;
    int32_t frameCount = 0;
    int32_t frame = 0;
    float time = 0.0f;
    bool playing = false, paused = false, looped = false, wrapped = false, ended = false, tiled = false;
    // Stays at -1 until SetTextureRect is called, so a test can tell an untouched rectangle from
    // one that was set.
    STextureRect rect{-1.0f, -1.0f, -1.0f, -1.0f};
    vec2 size;
};

class TWideImage final : public CGfxObject2D, public IGfxWideImage2D {
public:
    bool SetTexture(const std::string& name) override {
        texture = name;
        return true;
    }
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    float GetImageWidth() override { return 2048.0f; }
    float GetImageHeight() override { return 512.0f; }

    std::string texture;
    vec2 size;
};

// Hands out the doubles in place of real drawables, which is what lets the tests cast a widget's
// image back to TImage or TWideImage and inspect it. Other renderer calls fall through to the stub
// base.
class TRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TImage>(); }
    std::shared_ptr<IGfxObject2D> CreateWideImage2D() override { return std::make_shared<TWideImage>(); }
};

class PanelFixture : public WidgetFixture {
public:
    void SetUp() override {
        WidgetFixture::SetUp();
        Root().Services().gfxRenderer = std::make_shared<TRenderer>();
    }
    void TearDown() override {
        // The base tears down first, while the renderer is still registered. The reset afterwards
        // keeps this test's renderer from staying behind in the root's services.
        WidgetFixture::TearDown();
        Root().Services().gfxRenderer.reset();
    }

    // A panel of the class showing the texture, its triggers recorded and
    // a recording action in each of its lists "OnPlay", "OnEnd", "OnLoop".
    template <class T = CPanel>
    std::shared_ptr<T> AddPanel(const std::string& name, const std::string& texture,
                                const std::string& cls = "CPanel") {
        auto panel = Add<T>(name, 0.0f, 0.0f, 100.0f, 50.0f, nullptr, cls);
        // A failed Add comes back as a null pointer rather than a test failure, so callers have to
        // check the result.
        if (!panel)
            return panel;
        // The texture is set before the panel is watched and before the actions exist, so what the
        // assignment itself triggers stays out of the recording.
        panel->SetTexture(texture);
        Watch(panel);
        for (const char* list : {"OnPlay", "OnEnd", "OnLoop"}) {
            auto action = std::make_shared<TRecordingAction>();
            action->owner = name + " " + list;
            // The name carries the list the action belongs to, as in "OnPlay_record", while the
            // owner, such as "P OnPlay", identifies it in the log.
            action->SetNameSilently(std::string(list) + "_record");
            panel->AddChild(action);
            action->SetParent(panel);
        }
        return panel;
    }
    static std::shared_ptr<TImage> ImageOf(const std::shared_ptr<CPanel>& panel) {
        // Gives null when the panel has no image or shows a wide image, which is a different
        // double.
        return std::dynamic_pointer_cast<TImage>(panel->GetImage());
    }
    // Runs the hierarchy for the seconds in steps of 0.1 s.
    void Run(float seconds) {
        // The slack stops rounding in t from adding a step: for 0.3 s the loop runs at 0, 0.1 and
        // 0.2 and then ends. A length that is no multiple of 0.1 is rounded up, so 0.25 s also
        // takes three steps.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
            hierarchy->Update(0.1f);
    }
    // Saves the hierarchy in the binary form and loads it into a new one.
    void Reload() {
        std::vector<uint8_t> bytes;
        hierarchy->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
        // The old hierarchy is unloaded here, so widget pointers obtained earlier no longer refer
        // to the tested tree. Look the widgets up again after this call.
        hierarchy->Unload();
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(false));
        // A fatal assertion leaves just this function, not the calling test.
        ASSERT_NE(hierarchy, nullptr);
        hierarchy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
    }
    template <class T = CPanel>
    std::shared_ptr<T> Find(const std::string& name) {
        return std::dynamic_pointer_cast<T>(hierarchy->GetRoot()->FindChild(name));
    }
};

} // namespace WidgetTest
