// The default presenter (SdlPresenter.h) and the window services of the
// device over SDL windows, each of which a test may replace by a hook.
#include "shim/d3d9/SdlPresenter.h"

#include "graphics/PictureFit.h"
#include "shim/d3d9/D3D9Device.h"
#include "shim/win32/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Orvex::D3D9 {

namespace SdlPresenterCpp {
namespace {

// Copies a back buffer into an SDL window's surface, puts that surface on the screen, and answers
// questions about the window's size, display and refresh rate. CopyToSdlWindowSurface records its
// result in an SdlWindowPicture and ShowSdlWindowSurface acts on that record, so the copy has to
// come first. The changed rectangles reach the copy through this per-thread pointer, so they must
// be set on the thread that copies, and the vector, which is not owned here, must live until the
// copy is done. The window services ask their own hook first and turn to SDL only without one.
thread_local const std::vector<ClipRect>* t_presentRects = nullptr;

// Copies a back buffer of another size than the window into its surface,
// scaled to fit, its aspect kept and the rest black (a window the user
// resized).
bool CopyScaled(SDL_Surface* surface, const uint32_t* pixels, int width, int height, int pitchPixels) {
    // Wraps the caller's pixels without copying them; the const_cast holds because the surface is
    // only read from. SDL wants the pitch in bytes, hence the 4.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                             pitchPixels * 4, SDL_PIXELFORMAT_RGB888);
    if (!source)
        return false;
    const SPictureRect fit = FitPictureRect(static_cast<float>(surface->w), static_cast<float>(surface->h),
                                            static_cast<float>(width), static_cast<float>(height), true);
    // The casts drop fractions, so a very thin picture can end up 0 pixels wide or high; that case
    // is tested before scaling and reported as a failure.
    SDL_Rect target{static_cast<int>(fit.x), static_cast<int>(fit.y), static_cast<int>(fit.width),
                    static_cast<int>(fit.height)};
    // The picture covers only the target rectangle, so without this fill the bars beside it would
    // keep pixels of an earlier frame.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    bool ok = false;
    if (target.w > 0 && target.h > 0) {
        // Smooth when both sides share the pixel format, else the nearest pixel.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        // A failed smooth stretch also falls through to the blit, which converts between formats.
        ok = (surface->format->format == SDL_PIXELFORMAT_RGB888 &&
              SDL_SoftStretchLinear(source, nullptr, surface, &target) == 0) ||
             SDL_BlitScaled(source, nullptr, surface, &target) == 0;
    }
    // Frees the wrapper alone; the pixels stay the caller's.
    SDL_FreeSurface(source);
    return ok;
}

} // namespace
} // namespace SdlPresenterCpp

void SetPresentRects(const std::vector<ClipRect>* rects) { SdlPresenterCpp::t_presentRects = rects; }
const std::vector<ClipRect>* PresentRects() { return SdlPresenterCpp::t_presentRects; }

bool CopyToSdlWindowSurface(void* window, const uint32_t* pixels, int width, int height, int pitchPixels,
                            SdlWindowPicture& picture) {
    // Reset, its rectangles' storage kept for the next frame.
    picture.window = nullptr;
    picture.copied = picture.part = false;
    picture.rects.clear();
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    if (!sdlWindow || !pixels)
        return false;
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
    if (!surface)
        return false;
    picture.window = window;
    // A scaled copy ignores the changed rectangles and leaves part false, so the whole window is
    // shown afterwards.
    if ((surface->w != width || surface->h != height) && width > 0 && height > 0 && surface->w > 0 && surface->h > 0)
        return picture.copied = SdlPresenterCpp::CopyScaled(surface, pixels, width, height, pitchPixels);
    const int w = width < surface->w ? width : surface->w;
    const int h = height < surface->h ? height : surface->h;
    // On this return copied is still false, which makes ShowSdlWindowSurface refuse the picture.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool ok = true;
    const uint32_t f = surface->format->format;
    const std::vector<ClipRect>* changed = PresentRects();
    // Both formats hold 32-bit pixels with the colours in the same bits, so rows can be copied as
    // they are. Any other format is converted whole, even when changed rectangles are given.
    if (changed && (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888)) {
        // Only what changed since the window's last picture.
        picture.part = true;
        for (const ClipRect& r : *changed) {
            // Clips to the area both sides have: with w 640 and h 480, {-5, 10, 50, 700} becomes
            // {0, 10, 50, 480}.
            const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0), x1 = std::min(r.x1, w), y1 = std::min(r.y1, h);
            if (x0 >= x1 || y0 >= y1)
                continue;
            // The surface's pitch counts bytes but pitchPixels counts pixels, so the two offsets
            // are scaled differently.
            for (int y = y0; y < y1; ++y)
                std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch + size_t(x0) * 4,
                            pixels + size_t(y) * pitchPixels + x0, size_t(x1 - x0) * 4);
            // The clipped rectangle is kept, so the show step names only pixels copied here.
            picture.rects.push_back(ClipRect{x0, y0, x1, y1});
        }
    } else if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888) {
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                        pixels + size_t(y) * pitchPixels, size_t(w) * 4);
    } else {
        ok = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, pixels, pitchPixels * 4, f, surface->pixels,
                               surface->pitch) == 0;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return picture.copied = ok;
}

bool ShowSdlWindowSurface(const SdlWindowPicture& picture) {
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(picture.window);
    if (!sdlWindow || !picture.copied)
        return false;
    if (!picture.part)
        return SDL_UpdateWindowSurface(sdlWindow) == 0;
    // A picture without changes counts as shown, and SDL is not called.
    if (picture.rects.empty())
        return true;
    // Kept between calls so that its storage is reused.
    thread_local std::vector<SDL_Rect> rects;
    rects.clear();
    // Turns corners into position and size: {10, 20, 50, 60} becomes x 10, y 20, w 40, h 40.
    for (const ClipRect& r : picture.rects)
        rects.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    return SDL_UpdateWindowSurfaceRects(sdlWindow, rects.data(), int(rects.size())) == 0;
}

bool PresentToSdlWindow(void* window, const uint32_t* pixels, int width, int height, int pitchPixels) {
    SdlWindowPicture picture;
    return CopyToSdlWindowSurface(window, pixels, width, height, pitchPixels, picture) && ShowSdlWindowSurface(picture);
}

namespace SdlPresenterCpp {
namespace {
WindowHooks& Hooks() {
    static WindowHooks hooks;
    return hooks;
}
} // namespace
} // namespace SdlPresenterCpp

// Replaces the whole set, so a hook left empty in the new set is no longer in force.
void SetWindowHooks(WindowHooks hooks) { SdlPresenterCpp::Hooks() = std::move(hooks); }

bool GetWindowClientSize(void* window, int& width, int& height) {
    // The hook comes before the null test, so it also answers for a null window.
    if (SdlPresenterCpp::Hooks().clientSize)
        return SdlPresenterCpp::Hooks().clientSize(window, width, height);
    if (!window)
        return false;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window), &width, &height);
    return true;
}

bool ResizeWindowClient(void* window, int width, int height) {
    if (SdlPresenterCpp::Hooks().resizeClient)
        return SdlPresenterCpp::Hooks().resizeClient(window, width, height);
    if (!window)
        return false;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window), width, height);
    return true;
}

bool GetWindowDesktopSize(void* window, int& width, int& height) {
    const WindowHooks& hooks = SdlPresenterCpp::Hooks();
    if (hooks.desktopSize)
        return hooks.desktopSize(window, width, height);
    // Once one of these hooks is set, the handle is not passed to SDL, since it need not be an SDL
    // window; the size then counts as unknown.
    if (hooks.clientSize || hooks.resizeClient || hooks.refreshRate || !window)
        return false;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
    SDL_DisplayMode mode{};
    // width and height are written only after all these checks, so a failure leaves the caller's
    // values alone.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool SetWindowFullScreen(void* window, bool fullScreen) {
    const WindowHooks& hooks = SdlPresenterCpp::Hooks();
    if (hooks.fullScreen)
        return hooks.fullScreen(window, fullScreen);
    if (hooks.clientSize || hooks.resizeClient || hooks.desktopSize || hooks.refreshRate || !window)
        return false;
    return Shim::SetSdlWindowFullScreen(window, fullScreen);
}

bool GetWindowRefreshRate(void* window, int& hertz) {
    const WindowHooks& hooks = SdlPresenterCpp::Hooks();
    if (hooks.refreshRate)
        return hooks.refreshRate(window, hertz);
    if (hooks.clientSize || hooks.resizeClient || hooks.desktopSize || hooks.fullScreen || !window)
        return false;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when it does not know it. Returning false then makes RefreshPeriodNs
    // use kDefaultRefreshRate.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return false;
    hertz = mode.refresh_rate;
    return true;
}

} // namespace Orvex::D3D9
