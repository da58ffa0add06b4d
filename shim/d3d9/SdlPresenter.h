// The default presenter: a back buffer into an SDL window's surface, scaled
// to fit (its aspect kept, the rest black) when the two sizes differ, and
// only the changed rectangles when the window shows the last picture. A
// picture copied at the window's size reaches it pixel for pixel.
#pragma once

#include "shim/raster/ClipRect.h"

#include <cstdint>
#include <vector>

namespace Orvex::D3D9 {

// The rectangles of the picture being presented that changed since the
// window's last one (null: all of it), for the presenter on this thread.
void SetPresentRects(const std::vector<ClipRect>* rects);
const std::vector<ClipRect>* PresentRects();

// The default presenter in two steps: the pixels into the window's own
// surface, then that surface onto the screen. A present copies while the
// frame it just drew is still in the processor's caches and shows it after
// the wait for the refresh.
struct SdlWindowPicture {
    void* window = nullptr;
    bool copied = false;
    bool part = false; // only rects changed (none: nothing to show)
    std::vector<ClipRect> rects;
};
bool CopyToSdlWindowSurface(void* window, const uint32_t* pixels, int width, int height, int pitchPixels,
                            SdlWindowPicture& picture);
bool ShowSdlWindowSurface(const SdlWindowPicture& picture);

} // namespace Orvex::D3D9
