// An additional output window of the engine: a small holder of one graphics
// render window bound to a native window. The engine root creates these on
// request (ILorq::CreateRenderWindow) and keeps them until it goes.
#pragma once

#include "graphics/IGfxRenderWindow.h"
#include "graphics/IGfxRenderer.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CRenderWindow {
public:
    CRenderWindow() = default;
    virtual ~CRenderWindow() = default;
    CRenderWindow(const CRenderWindow&) = delete;
    CRenderWindow& operator=(const CRenderWindow&) = delete;

    // Has the renderer make a render window and binds it to the native
    // window handle; on success keeps it. False, keeping nothing, without a
    // renderer or when the bind fails.
    bool Init(const std::shared_ptr<IGfxRenderer>& renderer, int32_t window)
    {
        if (!renderer)
            return false;
        std::shared_ptr<IGfxRenderWindow> target = renderer->CreateRenderWindow();
        if (!target || !target->SetWindow(window))
            return false;
        m_window = std::move(target);
        return true;
    }

    const std::shared_ptr<IGfxRenderWindow>& GetWindow() const { return m_window; }

private:
    std::shared_ptr<IGfxRenderWindow> m_window;
};

} // namespace Orvex
