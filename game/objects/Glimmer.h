// The glimmer of interactive objects: a brightened copy of the object's own
// image drawn over it (blend mode 2, the object's texture and size), made
// once at the first need and kept for the object's lifetime. Its strength
// and speed come from the current CObjectHighlightSettings, read at each
// use, in the group of the object's kind.
//
// CHoverGlimmer: fades in while the pointer rests on the object and out
// when it leaves (active and passive elements, zoom switchers). Phase 0
// fades in, 1 fades out, 2 holds; a fade step is the frame time over the
// fade time (at least 0.0001 s). The overlay's colour is the object's
// inherited colour with its alpha scaled by level x "Intensity". Without
// settings no overlay is made, and a running fade holds where it is.
//
// CPulseGlimmer: while switched on, pulses once a second between half and
// full "Intensity" (mini-game pieces). Switching on is refused while the
// settings exist with the kind disabled; switching off always hides.
#pragma once

#include "game/objects/ObjectHighlightSettings.h"

#include <memory>

namespace Orvex {

class CPanel;
class IGfxObject2D;

// The overlay for the panel: its image, its size, blend mode 2, opaque
// black, shown; empty when the graphics layer makes no drawable.
std::shared_ptr<IGfxObject2D> CreateGlimmerOverlay(CPanel& object);

class CHoverGlimmer {
public:
    static constexpr int kFadingIn = 0;
    static constexpr int kFadingOut = 1;
    static constexpr int kSteady = 2;
    // The shortest fade time a step divides by.
    static constexpr float kMinFadeTime = 0.0001f;

    explicit CHoverGlimmer(EGlimmerKind kind) : m_kind(kind) {}

    // After the object's own pointer-enter work: with settings, the kind
    // enabled and a texture, the overlay (made when missing) fades in.
    void OnPointerEnter(CPanel& object);
    // The overlay, when there is one, fades out.
    void OnPointerLeave();
    // After the object's own update: the fade step and the colour.
    void Update(CPanel& object, float timeStep);
    // The colour refresh alone (the object pushed its transform or colour).
    void RefreshColor(CPanel& object);
    // The overlay takes the object's size (its width or height changed).
    void Resize(CPanel& object);
    const std::shared_ptr<IGfxObject2D>& GetOverlay() const { return m_overlay; }
    float GetLevel() const { return m_level; }
    int GetPhase() const { return m_phase; }

private:
    EGlimmerKind m_kind;
    std::shared_ptr<IGfxObject2D> m_overlay;
    float m_level = 0.0f;
    int m_phase = kSteady;
};

class CPulseGlimmer {
public:
    // The pulse's period in seconds.
    static constexpr float kPeriod = 1.0f;

    // Nothing when the value is the current one; see above for refusal.
    void Switch(CPanel& object, bool on);
    // After the object's own update: the pulse step and the colour.
    void Update(CPanel& object, float timeStep);
    // The overlay takes the object's size (its width or height changed).
    void Resize(CPanel& object);

    bool IsOn() const { return m_on; }
    float GetPhase() const { return m_phase; }
    const std::shared_ptr<IGfxObject2D>& GetOverlay() const { return m_overlay; }

private:
    std::shared_ptr<IGfxObject2D> m_overlay;
    bool m_on = false;
    float m_phase = 0.0f;
};

} // namespace Orvex
