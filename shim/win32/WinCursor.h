// Mouse cursors of the Linux platform layer, over SDL2.
//
// A cursor is made from 32-bit pixels (alpha in the top byte, then red,
// green, blue; rows from the top) with a hot spot, or is one of the system's
// own shapes. The layer keeps each cursor's pixels, size and hot spot
// itself, so a cursor exists (and can be read back) even on a video driver
// that has no pointer of its own (offscreen, dummy); the SDL cursor behind
// it is made when the driver offers one.
//
// Each window has a class cursor, shown while the pointer is over it; the
// layer shows the cursor most recently given to a window. Every call
// belongs to the main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace Orvex::Shim {

struct ShimWindow;
struct ShimCursor;
using HCURSOR = ShimCursor*;

// System cursor shapes.
enum : int32_t { IDC_ARROW = 32512, IDC_HAND = 32649 };
// System metrics of the cursor's size.
enum : int32_t { SM_CXCURSOR = 13, SM_CYCURSOR = 14 };

// A cursor from width x height pixels; null when the size is not positive or
// pixels is null. The pixels are copied.
HCURSOR CreateCursorFromPixels(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX, int32_t hotY);
// The system's cursor of that shape (one shared cursor per shape, never
// destroyed); null for an unknown shape.
HCURSOR LoadSystemCursor(int32_t shape);
// Destroys a cursor made by CreateCursorFromPixels (system cursors are
// kept). Windows that still name it fall back to the arrow.
bool DestroyCursor(HCURSOR cursor);

// What a cursor holds: its pixels (empty for system cursors), size, hot
// spot and system shape (0 for cursors made from pixels). False for null or
// a destroyed cursor.
struct SCursorImage {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t systemShape = 0;
};
bool GetCursorImage(HCURSOR cursor, SCursorImage& image);

// The window's class cursor: sets it and shows it; answers the previous one
// (the arrow until one was set). Null window: nothing, null answered.
HCURSOR SetClassCursor(ShimWindow* window, HCURSOR cursor);
HCURSOR GetClassCursor(ShimWindow* window);
// The cursor on show (the one most recently given to a window).
HCURSOR GetShownCursor();

// Shows or hides the pointer; answers the display count as the system does
// (0 or more: shown).
int32_t ShowCursor(bool show);

// SM_CXCURSOR and SM_CYCURSOR: 32; anything else 0.
int32_t GetCursorMetric(int32_t index);

// For the window layer: frees the SDL cursors before video stops (the
// cursors themselves stay and get SDL cursors again once video runs), and
// forgets a window's class cursor as the window goes.
void ReleaseNativeCursors();
void ForgetClassCursor(ShimWindow* window);

} // namespace Orvex::Shim
