// The running fade of a widget: alpha moves linearly to 1 (fade-in) or 0
// (fade-out). Owned by the widget; it does nothing once the widget is gone.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvex {

class CWidget;

struct SWidgetFade {
    // Starts a fade of the widget over the seconds (at least 0.0001):
    // remembers "Enabled" and a panel's blend mode (mode 0 becomes 1),
    // disables the widget and, for a fade-in, shows it.
    SWidgetFade(CWidget& widget, bool fadeIn, float seconds);

    // Moves the alpha on; at the end runs the end effects: a fade-out hides
    // the widget, the blend mode and "Enabled" come back, then
    // "OnFadeInFinished" / "OnFadeOutFinished" and the After hook.
    void Advance(float timeStep);

    std::weak_ptr<CWidget> widget;
    float rate = 0.0f;
    bool running = false;
    bool savedEnabled = false;
    int32_t savedBlendMode = 0;

private:
    void End(CWidget& target);
};

} // namespace Orvex
