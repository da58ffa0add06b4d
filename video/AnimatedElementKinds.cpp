// The kinds of animated elements the image drawables can host, registered
// once at start-up in the order they are asked: the stop-motion panel
// (".lorqimage" descriptors), then the movie panel.
#include "video/GfxMoviePanel.h"
#include "video/GfxStopMotionPanel.h"
#include "video/IGfxAnimatedElement.h"

namespace Orvex {

namespace {

const bool kAnimatedKindsRegistered = [] {
    RegisterAnimatedElementKind(
        [](const std::string& name) -> std::shared_ptr<CGfxAnimatedElement> { return CreateStopMotionPanel(name); });
    RegisterAnimatedElementKind(
        [](const std::string& name) -> std::shared_ptr<CGfxAnimatedElement> { return CreateMoviePanel(name); });
    return true;
}();

} // namespace

} // namespace Orvex
