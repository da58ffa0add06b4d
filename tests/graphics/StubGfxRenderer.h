// A graphics renderer that makes nothing: the base of the test renderers
// that only record or count what the code under test asks of them.
#pragma once

#include "graphics/IGfxRenderer.h"

#include <memory>
#include <string>

namespace Orvex {

class TStubGfxRenderer : public IGfxRenderer {
public:
    std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() override { return nullptr; }
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return nullptr; }
    bool FlushCaches(bool) override { return true; }
    bool Shutdown() override { return true; }
    std::shared_ptr<ITexture> FindTexture(const std::string&) override { return nullptr; }
};

} // namespace Orvex
