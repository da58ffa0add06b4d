/*
 * Makes a graphics render window, binds it to a native window and keeps it only once both steps
 * have succeeded.
 */
#include "scene/hierarchy/RenderWindow.h"

#include "core/engine/ILorq.h"
#include "graphics/IGfxRenderWindow.h"
#include "graphics/IGfxRenderer.h"

namespace Orvex {

CRenderWindow::CRenderWindow() = default;

CRenderWindow::~CRenderWindow() = default;

bool CRenderWindow::Init(int32_t window) {
    ILorq* root = GetEngineInterface();
    return Init(root ? root->GetGfxRenderer() : nullptr, window);
}

bool CRenderWindow::Init(const std::shared_ptr<IGfxRenderer>& renderer, int32_t window) {
    if (!renderer)
        return false;
    std::shared_ptr<IGfxRenderWindow> target = renderer->CreateRenderWindow();
    if (!target || !target->SetWindow(window))
        return false;
    // Assigned last, so a failed Init leaves a window kept by an earlier call in place.
    m_window = std::move(target);
    return true;
}

} // namespace Orvex
