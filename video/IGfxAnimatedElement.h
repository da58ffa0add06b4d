// CGfxAnimatedElement: animated content an image drawable hosts in place of
// a still image: a movie or a stop-motion sequence playing into its own
// textured quad. The drawable asks CreateAnimatedElement for an element
// whenever its image name is set; the answer is empty for ordinary images.
//
// Kinds of elements register a maker (RegisterAnimatedElementKind); the
// first maker that accepts a name wins. The state flags are kept here; the
// kinds override the Do operations (all of which do nothing and answer
// false or 0 by default). Main thread only.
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

    virtual bool DoSetTimeSource(const std::shared_ptr<IGfxTimeSource>& source) { return false; }
    // Movies count frames in hundredths of a second, stop-motion sequences
    // by their frames' durations.
    virtual float FrameToTime(int32_t frame) { return 0.0f; }
    virtual int32_t TimeToFrame(float seconds) { return 0; }
    // The image showing the current frame; empty for kinds without one.
    virtual std::shared_ptr<CGfxImage> GetFrameImage() { return nullptr; }
    virtual bool DoStart() { return true; }
    virtual bool DoStop() { return true; }
    virtual bool DoPause() { return true; }
    virtual bool DoResume() { return true; }
    virtual bool DoSetFrame(int32_t frame) { return false; }
    virtual void DoSetSourceRect(float left, float top, float right, float bottom) {}
    virtual void DoSetColor(const color& value) {}
    virtual void DoOpen() {}
    virtual void DoClose() {}
    virtual void DoReleaseRenderResources() {}
    virtual void DoRecreateRenderResources() {}
    virtual void DoAdvance(float seconds) {}
    virtual bool DoPrepareRender(std::shared_ptr<IRenderer> renderer) { return false; }
    virtual bool DoRender(std::shared_ptr<IRenderer> renderer) { return false; }

    // Opens the source when it is not open yet (the owner was attached).
    bool Play()
    {
        if (m_opened)
            return false;
        m_opened = true;
        DoOpen();
        return true;
    }
    // Closes an open source (the owner was detached).
    bool Stop()
    {
        if (!m_opened)
            return false;
        m_opened = false;
        DoClose();
        return true;
    }
    // Starts from frame 0 unless already playing.
    bool Restart(bool looped)
    {
        if (m_playing)
            return false;
        m_looped = looped;
        m_playing = true;
        m_paused = false;
        DoSetFrame(0);
        DoStart();
        return true;
    }
    bool SetLooped(bool looped)
    {
        m_looped = looped;
        return true;
    }
    bool SetFrame(int32_t frame) { return DoSetFrame(frame); }
    // Clears the per-update flags, then advances.
    bool Update(float seconds)
    {
        m_wrapped = m_finished = m_frameChanged = false;
        DoAdvance(seconds);
        return true;
    }
    void SetSourceRect(float left, float top, float right, float bottom)
    {
        m_sourceRect[0] = left;
        m_sourceRect[1] = top;
        m_sourceRect[2] = right;
        m_sourceRect[3] = bottom;
        DoSetSourceRect(left, top, right, bottom);
    }
    void SetColor(const color& value)
    {
        m_color = value;
        DoSetColor(value);
    }
    bool PrepareRender(std::shared_ptr<IRenderer> renderer)
    {
        if (m_suspended) {
            renderer.reset();
            return false;
        }
        return DoPrepareRender(std::move(renderer));
    }
    bool Render(std::shared_ptr<IRenderer> renderer)
    {
        if (m_suspended) {
            renderer.reset();
            return false;
        }
        return DoRender(std::move(renderer));
    }

    bool m_playing = false;
    bool m_paused = false;
    bool m_looped = false;
    bool m_wrapped = false;
    bool m_finished = false;
    bool m_frameChanged = false;
    bool m_suspended = false;
    bool m_opened = false;
    int32_t m_frameCount = 0;
    int32_t m_currentFrame = 0;
    uint32_t m_frameWidth = 0;
    uint32_t m_frameHeight = 0;
    float m_sourceRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

// A maker answers an element for a source name it accepts, else empty.
using AnimatedElementMaker = std::function<std::shared_ptr<CGfxAnimatedElement>(const std::string& name)>;

inline std::vector<AnimatedElementMaker>& AnimatedElementKinds()
{
    static std::vector<AnimatedElementMaker> kinds;
    return kinds;
}

// Adds a kind; answers its position (for UnregisterAnimatedElementKind).
inline size_t RegisterAnimatedElementKind(AnimatedElementMaker maker)
{
    AnimatedElementKinds().push_back(std::move(maker));
    return AnimatedElementKinds().size() - 1;
}

inline void UnregisterAnimatedElementKind(size_t position)
{
    if (position < AnimatedElementKinds().size())
        AnimatedElementKinds()[position] = nullptr;
}

// The element of the first kind that accepts the name; empty for a name no
// kind accepts (an ordinary image).
inline std::shared_ptr<CGfxAnimatedElement> CreateAnimatedElement(const std::string& name)
{
    if (name.empty())
        return nullptr;
    for (const AnimatedElementMaker& maker : AnimatedElementKinds())
        if (maker)
            if (std::shared_ptr<CGfxAnimatedElement> element = maker(name))
                return element;
    return nullptr;
}

} // namespace Orvex
