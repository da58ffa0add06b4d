/*
 * Keeps a record for each cursor and makes the SDL cursor behind it only when the record is put on
 * show and video runs. Handles are addresses of these records, checked against one shared state
 * that also maps windows to cursors and remembers the one on show. Giving a window a cursor puts
 * it on show, whichever window the pointer is over. Destroying a cursor first replaces it with the
 * arrow wherever that state names it. Before video stops, ReleaseNativeCursors drops the SDL side
 * while the records live on.
 */
#include "shim/win32/WinCursor.h"

#include "shim/win32/Window.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <set>

namespace Orvex::Shim {

// sdl is null until the cursor is first shown with video running, and again after
// ReleaseNativeCursors.
struct ShimCursor {
    SCursorImage image;
    SDL_Cursor* sdl = nullptr;
};

namespace WinCursorCpp {
namespace {

// made owns its cursors through raw pointers, which DestroyCursor deletes; system owns its own.
// classes and shown merely point into those two, so a cursor must leave both before it is deleted.
struct CursorState {
    std::set<ShimCursor*> made;                            // live cursors from pixels
    std::map<int32_t, std::unique_ptr<ShimCursor>> system; // one per shape, kept
    std::map<ShimWindow*, ShimCursor*> classes;            // class cursor per window
    ShimCursor* shown = nullptr;
    int32_t displayCount = 0;
};

CursorState& State() {
    static CursorState state;
    return state;
}

bool VideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Compares addresses without reading through the pointer, so it can be asked about a cursor
// already destroyed.
bool Live(ShimCursor* cursor) {
    if (!cursor)
        return false;
    CursorState& state = State();
    if (state.made.count(cursor))
        return true;
    for (const auto& [shape, held] : state.system) {
        if (held.get() == cursor)
            return true;
    }
    return false;
}

// Makes the SDL cursor behind a record when video runs and the driver can
// make one; later calls try again while none exists.
SDL_Cursor* SdlCursor(ShimCursor* cursor) {
    if (cursor->sdl || !VideoRunning())
        return cursor->sdl;
    const SCursorImage& image = cursor->image;
    if (image.systemShape != 0) {
        cursor->sdl =
            SDL_CreateSystemCursor(image.systemShape == IDC_HAND ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
        return cursor->sdl;
    }
    // SDL reads the surface while making the cursor and keeps no reference.
    std::vector<uint32_t> pixels = image.pixels;
    // A row is width * 4 bytes, and the masks match the record's layout: 0xFF000000 is opaque
    // black, 0x80FF0000 half-transparent red.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels.data(), image.width, image.height, 32, image.width * 4,
                                                    0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
    if (!surface)
        return nullptr;
    cursor->sdl = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    SDL_FreeSurface(surface);
    return cursor->sdl;
}

void Show(ShimCursor* cursor) {
    // Recorded even when no SDL cursor can be made, so GetShownCursor answers the same without
    // video; SDL's pointer is then left as it was.
    State().shown = cursor;
    if (SDL_Cursor* sdl = cursor ? SdlCursor(cursor) : nullptr)
        SDL_SetCursor(sdl);
}

} // namespace
} // namespace WinCursorCpp

HCURSOR CreateCursorFromPixels(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX, int32_t hotY) {
    if (!pixels || width <= 0 || height <= 0)
        return nullptr;
    auto* cursor = new ShimCursor;
    // Both sides are widened first, because a product such as 70000 x 70000 does not fit in 32
    // bits.
    cursor->image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    cursor->image.width = width;
    cursor->image.height = height;
    cursor->image.hotX = hotX;
    cursor->image.hotY = hotY;
    WinCursorCpp::State().made.insert(cursor);
    return cursor;
}

HCURSOR LoadSystemCursor(int32_t shape) {
    if (shape != IDC_ARROW && shape != IDC_HAND)
        return nullptr;
    // The shape was checked above, so an unknown one adds no empty slot. The reference lets the
    // first request fill the slot in place.
    std::unique_ptr<ShimCursor>& held = WinCursorCpp::State().system[shape];
    if (!held) {
        held = std::make_unique<ShimCursor>();
        held->image.systemShape = shape;
        held->image.width = GetCursorMetric(SM_CXCURSOR);
        held->image.height = GetCursorMetric(SM_CYCURSOR);
    }
    return held.get();
}

bool DestroyCursor(HCURSOR cursor) {
    WinCursorCpp::CursorState& state = WinCursorCpp::State();
    // The erase doubles as the ownership test: a system cursor, or one already destroyed, is not
    // in made and is refused without being read.
    if (!cursor || !state.made.erase(cursor))
        return false;
    HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
    for (auto& [window, held] : state.classes) {
        if (held == cursor)
            held = arrow;
    }
    // By now no window names the cursor; shown has to let go of it too before the delete below.
    if (state.shown == cursor)
        WinCursorCpp::Show(arrow);
    if (cursor->sdl)
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
    return true;
}

bool GetCursorImage(HCURSOR cursor, SCursorImage& image) {
    if (!WinCursorCpp::Live(cursor))
        return false;
    image = cursor->image;
    return true;
}

HCURSOR SetClassCursor(ShimWindow* window, HCURSOR cursor) {
    if (!window || !IsWindow(window))
        return nullptr;
    WinCursorCpp::CursorState& state = WinCursorCpp::State();
    // Read before the map changes, or the new cursor would be answered as the previous one.
    HCURSOR previous = GetClassCursor(window);
    // Null and destroyed cursors become the arrow, so classes holds only live ones.
    if (!WinCursorCpp::Live(cursor))
        cursor = LoadSystemCursor(IDC_ARROW);
    state.classes[window] = cursor;
    WinCursorCpp::Show(cursor);
    return previous;
}

HCURSOR GetClassCursor(ShimWindow* window) {
    if (!window || !IsWindow(window))
        return nullptr;
    WinCursorCpp::CursorState& state = WinCursorCpp::State();
    auto found = state.classes.find(window);
    // The arrow is answered without being stored, so asking leaves the map unchanged.
    return found != state.classes.end() ? found->second : LoadSystemCursor(IDC_ARROW);
}

HCURSOR GetShownCursor() { return WinCursorCpp::State().shown; }

int32_t ShowCursor(bool show) {
    WinCursorCpp::CursorState& state = WinCursorCpp::State();
    // Calls nest: from 0, two hides give -2, and it takes two shows to reach 0 and be visible
    // again. The count moves without video too, though SDL is not told then.
    state.displayCount += show ? 1 : -1;
    if (WinCursorCpp::VideoRunning())
        SDL_ShowCursor(state.displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return state.displayCount;
}

void ReleaseNativeCursors() {
    WinCursorCpp::CursorState& state = WinCursorCpp::State();
    const auto release = [](ShimCursor* cursor) {
        if (cursor->sdl)
            SDL_FreeCursor(cursor->sdl);
        // Clearing the pointer is what lets SdlCursor make a new one at a later Show; left set, it
        // would hand out a freed cursor.
        cursor->sdl = nullptr;
    };
    // SDL's default takes over before the cursor in use is freed. shown keeps its value, so the
    // record still counts as on show.
    if (state.shown && (state.shown->sdl))
        SDL_SetCursor(SDL_GetDefaultCursor());
    for (ShimCursor* cursor : state.made)
        release(cursor);
    for (auto& [shape, cursor] : state.system)
        release(cursor.get());
}

void ForgetClassCursor(ShimWindow* window) { WinCursorCpp::State().classes.erase(window); }

int32_t GetCursorMetric(int32_t index) { return index == SM_CXCURSOR || index == SM_CYCURSOR ? 32 : 0; }

} // namespace Orvex::Shim
