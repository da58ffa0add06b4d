// CGfxAnimatedElement: animated content an image drawable hosts in place of
// a still image: a movie or a stop-motion sequence playing into its own
// textured quad. The drawable asks CreateAnimatedElement for an element
// whenever its image name is set; the answer is empty for ordinary images.
//
// Kinds of elements register a maker (RegisterAnimatedElementKind); the
// first maker that accepts a name wins, so a maker answers empty for a name
// it cannot load and later kinds still see it. The state flags are kept
// here and read by the owner to fire its events; the kinds override the
// virtual operations. Main thread only.
//
// The owner calls Play (the source makes its graphics resources: Open) and
// Restart (it starts playing); both are needed before the element advances.
// Stop closes the source again (Close).
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGfxImage;
class IGfxTimeSource;
class IRenderer;

class CGfxAnimatedElement {
public:
    virtual ~CGfxAnimatedElement() = default;

    // The clock the element follows in place of its own steps (a movie
    // reads it as an IAVSyncTimer). The base drops it and answers false.
    virtual bool SetSyncTimer(const std::shared_ptr<IGfxTimeSource>& timer) { return false; }
    // Movies count positions in hundredths of a second, stop-motion
    // sequences in frames.
    virtual float IndexToTime(uint32_t position) { return 0.0f; }
    virtual uint32_t TimeToIndex(float seconds) { return 0; }
    // The image showing the current frame; empty for kinds without one.
    virtual std::shared_ptr<CGfxImage> GetCurrentImage() { return nullptr; }
    // umin, vmin, umax, vmax of the current frame; the base's are constant.
    virtual const float* GetFrameUV() {
        static const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        return whole;
    }
    // Binds the element to its source; false when it cannot be played.
    virtual bool Load(const std::string& name) = 0;
    virtual bool OnRestart() { return true; }
    virtual bool Rewind() { return true; }
    // Hooks of the owner's stop, pause and resume of playing.
    virtual bool DoStop() { return true; }
    virtual bool DoPause() { return true; }
    virtual bool DoResume() { return true; }
    virtual bool SetPosition(uint32_t position) {
        m_currentFrame = static_cast<int32_t>(position);
        return true;
    }
    virtual bool OnRectChanged(const float* rect) { return true; }
    virtual bool OnColorChanged(const color& value) { return true; }
    // Makes the graphics resources (the owner was attached).
    virtual bool Open() { return true; }
    // Releases them (the owner was detached).
    virtual bool Close() { return true; }
    // The renderer is about to lose its resources / has them back.
    virtual void ReleaseGraphics() {}
    virtual void RestoreGraphics() {}
    virtual bool Advance(float seconds) { return true; }
    virtual bool PrepareFrame(std::shared_ptr<IRenderer> renderer) { return true; }
    virtual bool Draw(std::shared_ptr<IRenderer> renderer) { return true; }

    // Opens the source unless play was already asked for.
    bool Play() {
        if (m_opened)
            return false;
        m_opened = true;
        return Open();
    }
    // Closes a source play was asked for.
    bool Stop() {
        if (!m_opened)
            return false;
        m_opened = false;
        return Close();
    }
    // Starts from position 0 unless already playing.
    bool Restart(bool looped) {
        if (m_playing)
            return false;
        m_looped = looped;
        m_playing = true;
        m_paused = false;
        SetPosition(0);
        return OnRestart();
    }
    bool SetLooped(bool looped) {
        m_looped = looped;
        return true;
    }
    // Clears the per-update flags, then advances.
    bool Update(float seconds) {
        m_wrapped = m_finished = m_frameChanged = false;
        return Advance(seconds);
    }
    bool SetRect(float left, float top, float right, float bottom) {
        m_sourceRect[0] = left;
        m_sourceRect[1] = top;
        m_sourceRect[2] = right;
        m_sourceRect[3] = bottom;
        return OnRectChanged(m_sourceRect);
    }
    bool SetColor(const color& value) {
        m_color = value;
        return OnColorChanged(value);
    }
    bool PrepareFrameCall(std::shared_ptr<IRenderer> renderer) {
        if (m_suspended) {
            renderer.reset();
            return false;
        }
        return PrepareFrame(std::move(renderer));
    }
    bool DrawCall(std::shared_ptr<IRenderer> renderer) {
        if (m_suspended) {
            renderer.reset();
            return false;
        }
        return Draw(std::move(renderer));
    }

    // Running; set by Restart, cleared when play ends.
    bool m_playing = false;
    bool m_paused = false;
    bool m_looped = false;
    // Set during an advance: a loop wrapped, play ended, the frame changed.
    bool m_wrapped = false;
    bool m_finished = false;
    bool m_frameChanged = false;
    // While set the element neither prepares nor draws.
    bool m_suspended = false;
    // Play was asked for (set by Play, cleared by Stop).
    bool m_opened = false;
    int32_t m_frameCount = 0;
    // The frame index (stop-motion) or the time in hundredths of a second
    // (movie).
    int32_t m_currentFrame = 0;
    // The content's size in pixels.
    uint32_t m_frameWidth = 0;
    uint32_t m_frameHeight = 0;
    // The target rectangle: left, top, right, bottom.
    float m_sourceRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

// A maker answers an element for a source name it accepts, else empty.
using AnimatedElementMaker = std::function<std::shared_ptr<CGfxAnimatedElement>(const std::string& name)>;

inline std::vector<AnimatedElementMaker>& AnimatedElementKinds() {
    static std::vector<AnimatedElementMaker> kinds;
    return kinds;
}

// Adds a kind; answers its position (for UnregisterAnimatedElementKind).
inline size_t RegisterAnimatedElementKind(AnimatedElementMaker maker) {
    AnimatedElementKinds().push_back(std::move(maker));
    return AnimatedElementKinds().size() - 1;
}

inline void UnregisterAnimatedElementKind(size_t position) {
    if (position < AnimatedElementKinds().size())
        AnimatedElementKinds()[position] = nullptr;
}

// The element of the first kind that accepts the name; empty for a name no
// kind accepts (an ordinary image).
inline std::shared_ptr<CGfxAnimatedElement> CreateAnimatedElement(const std::string& name) {
    if (name.empty())
        return nullptr;
    for (const AnimatedElementMaker& maker : AnimatedElementKinds())
        if (maker)
            if (std::shared_ptr<CGfxAnimatedElement> element = maker(name))
                return element;
    return nullptr;
}

} // namespace Orvex
