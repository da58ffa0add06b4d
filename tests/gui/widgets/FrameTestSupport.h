// Frames, clip windows and movie panels over a renderer whose drawables are
// test doubles: still images as in PanelTestSupport.h (64 x 32 pixels),
// movies for names ending ".ogv" (TMovie: 100 frames a second, 1000 frames,
// following a held audio/video clock instead of the frame step while the
// clock is usable), and a running draw-order counter.
#pragma once

#include "PanelTestSupport.h"

#include "audio/IAVSyncTimer.h"
#include "audio/IAudioDevice.h"
#include "audio/IMusicManager.h"
#include "graphics/StubGfxRenderer.h"

#include <cmath>

namespace WidgetTest {

class TMovie final : public CGfxObject2D, public IGfxImage2D {
public:
    static constexpr int32_t kFrames = 1000;
    static constexpr float kFps = 100.0f;

    bool SetImage(const std::string& name) override {
        imageName = name;
        movie = name.size() >= 4 && name.compare(name.size() - 4, 4, ".ogv") == 0;
        clock.reset();
        return false;
    }
    float GetImageWidth() override { return movie ? 320.0f : 0.0f; }
    float GetImageHeight() override { return movie ? 240.0f : 0.0f; }
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    bool PlayAnimation(bool loop) override {
        if (!movie)
            return false;
        playing = true;
        looped = loop;
        frame = 0;
        time = 0.0f;
        return true;
    }
    bool StopAnimation() override {
        playing = false;
        return true;
    }
    bool IsAnimationPlaying() override { return playing; }
    bool IsAnimationLooped() override { return looped; }
    int32_t GetAnimationFrameCount() override { return movie ? kFrames : 0; }
    int32_t GetAnimationFrame() override { return frame; }
    bool SetAnimationFrame(int32_t f) override {
        if (!movie || f < 0 || f >= kFrames)
            return false;
        frame = f;
        return true;
    }
    // Only a movie takes a clock; it replaces the one held before.
    bool DoSetTimeSource(const std::shared_ptr<IGfxTimeSource>& source) override {
        if (!movie)
            return false;
        clock = source;
        ++clocksTaken;
        return true;
    }
    void DoUpdate(float step) override {
        if (!playing)
            return;
        auto sync = std::dynamic_pointer_cast<IAVSyncTimer>(clock);
        if (sync && !sync->IsValid()) {
            clock.reset();
            sync.reset();
        }
        time = sync ? sync->GetTime() : time + step;
        frame = std::min(static_cast<int32_t>(std::floor(time * kFps + 1e-3f)), kFrames - 1);
    }

    std::string imageName;
    bool movie = false;
    bool playing = false;
    bool looped = false;
    int32_t frame = 0;
    float time = 0.0f;
    int clocksTaken = 0;
    vec2 size;
    std::shared_ptr<IGfxTimeSource> clock;
};

class TOrderedRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override {
        if (movies)
            return std::make_shared<TMovie>();
        return std::make_shared<TImage>();
    }
    uint32_t NextDrawOrder() override { return ++counter; }

    // Image drawables are movies (TMovie) rather than still images.
    bool movies = false;
    uint32_t counter = 100;
};

// A music manager and an audio device the test sets up.
class TMusic final : public IMusicManager {
public:
    void SetActive(bool) override {}
    bool IsDisabled() const override { return disabled; }
    float GetPosition() const override { return position; }

    bool disabled = false;
    float position = 0.0f;
};

class TAudioDevice final : public IAudioDevice {
public:
    bool Init(std::shared_ptr<IFileSystem>) override { return true; }
    bool Shutdown() override { return true; }
    std::shared_ptr<ISoundLow> CreateSound() override { return nullptr; }
    std::shared_ptr<IMusicLow> CreateMusic() override { return nullptr; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    void FadeOut(float) override {}
    void FadeIn(float) override {}
    bool IsSuspended() override { return suspended; }

    bool suspended = false;
};

class FrameFixture : public PanelFixture {
public:
    void SetUp() override {
        PanelFixture::SetUp();
        Root().Services().gfxRenderer = renderer;
    }
    void TearDown() override {
        PanelFixture::TearDown();
        Root().Services().audioDevice.reset();
        Root().Services().musicManager.reset();
    }

    // The drawable's place in its owner's top-left space and its size.
    static vec2 PlaceOf(const std::shared_ptr<IGfxObject2D>& item) {
        return item ? item->GetTransform()->GetTranslation() : vec2{-1.0f, -1.0f};
    }
    static vec2 SizeOf(const std::shared_ptr<IGfxObject2D>& item) {
        auto image = std::dynamic_pointer_cast<TImage>(item);
        return image ? image->size : vec2{-1.0f, -1.0f};
    }
    // Sets a property of the object by name, as the editor does.
    template <class Setter>
    static void SetProperty(const std::shared_ptr<CHierarchyObject>& object, const std::string& name, Setter set) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, "");
        ASSERT_NE(property, nullptr) << name;
        EXPECT_TRUE(set(*property)) << name;
    }
    static void SetReference(const std::shared_ptr<CHierarchyObject>& object, const std::string& name,
                             const std::shared_ptr<CHierarchyObject>& target) {
        SetProperty(object, name,
                    [&](IProperty& p) { return p.SetGuid(target ? target->GetId() : GetNullObjectId()); });
    }

    std::shared_ptr<TOrderedRenderer> renderer = std::make_shared<TOrderedRenderer>();
};

} // namespace WidgetTest
