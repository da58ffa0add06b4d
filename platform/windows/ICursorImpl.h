// The platform part of the cursor service: turns an image file (or every
// frame of an animated-image descriptor) into native cursors, tinted and
// with the state's hot spot, keeps them in a cache, shows them and plays
// multi-frame cursors as game time passes.
#pragma once

#include "platform/windows/ICursor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Orvex {

class IStreamReader;
struct SImageData;

// What CreateCursorFromPixels takes: 32-bit pixels, alpha in the top byte,
// then red, green, blue; rows from the top.
struct SCursorPixels {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
};

class ICursorImpl {
public:
    // A native cursor; what it points at belongs to the platform part.
    using Handle = uintptr_t;
    // Opens an image or descriptor file; empty when it does not exist.
    using FileOpener = std::function<std::shared_ptr<IStreamReader>(const std::string& name)>;

    ICursorImpl();
    virtual ~ICursorImpl();

    // Shows the state's image (its preset image, else its name); true when
    // its cursor now plays.
    virtual bool SetImage(const SCursorState& state);
    virtual void ApplyCursor() = 0;
    virtual void OnDisplayModeChanged() {}
    virtual void* GetPlatformObject() { return nullptr; }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() = 0;
    virtual int32_t GetSystemCursorWidth() = 0;
    virtual int32_t GetSystemCursorHeight() = 0;
    virtual void ResetToArrow() = 0;
    virtual void SetCursorHandle(Handle handle) = 0;
    virtual Handle CreateCursorFromPixels(const SCursorPixels& pixels) = 0;

    // Advances the playing cursor's animation by the frame step (seconds).
    void Update(float step);
    // No set plays any more (the animation stops).
    void Stop();
    // The pixel size of the playing set's frames.
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetCurrentFrame() const { return m_currentFrame; }
    size_t GetCachedSetCount() const { return m_cache.size(); }

    // Where frame files and descriptors come from; by default the engine's
    // file system.
    void SetFileOpener(FileOpener opener) { m_opener = std::move(opener); }

    // Cuts one frame (a rectangle in texture coordinates, clamped to the
    // image) out of a decoded image of 3 or 4 bytes per pixel, tinted by the
    // colour; false for any other layout or an empty rectangle.
    static bool CutFrame(const SImageData& image, float left, float top, float right, float bottom, const color& tint,
                         SCursorPixels& out);

protected:
    // Every native cursor made so far, in the order made.
    std::vector<Handle> CachedHandles() const;

private:
    struct CursorSet {
        int32_t frameCount = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<Handle> frames;
        std::vector<float> durations;
    };
    // Hot spot, file name and tint (red, green, blue, alpha as 0..255).
    using CacheKey = std::tuple<int32_t, int32_t, std::string, uint32_t>;

    void Start(const CursorSet& set);
    std::shared_ptr<SImageData> LoadFrameFile(const std::string& name);
    std::shared_ptr<IStreamReader> Open(const std::string& name);

    std::map<CacheKey, CursorSet> m_cache;
    bool m_stopped = true;
    int32_t m_frameCount = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<Handle> m_frames;
    std::vector<float> m_durations;
    int32_t m_currentFrame = 0;
    float m_accumulated = 0.0f;
    FileOpener m_opener;
};

} // namespace Orvex
