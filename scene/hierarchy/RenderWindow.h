// CRenderWindow: the engine root's handle on an additional output window, a
// small holder of one graphics render window bound to a native window. The
// engine root creates these on request (ILorq::CreateRenderWindow) and
// keeps them until it goes.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvex {

class IGfxRenderWindow;
class IGfxRenderer;

class CRenderWindow {
public:
    CRenderWindow();
    virtual ~CRenderWindow();
    CRenderWindow(const CRenderWindow&) = delete;
    CRenderWindow& operator=(const CRenderWindow&) = delete;

    // Has the engine root's graphics renderer make a render window and binds
    // it to the native window handle (0: the main window); on success keeps
    // it. False, keeping nothing, without a renderer or when the bind fails.
    bool Init(int32_t window);
    // The same with a given renderer.
    bool Init(const std::shared_ptr<IGfxRenderer>& renderer, int32_t window);

    const std::shared_ptr<IGfxRenderWindow>& GetWindow() const { return m_window; }

private:
    std::shared_ptr<IGfxRenderWindow> m_window;
};

} // namespace Orvex
