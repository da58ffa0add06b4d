/*
 * Draws the object's own texture over it additively and drives the overlay's alpha, either by a
 * fade level that follows the pointer or by a sine wave. Pointer events and switching only set
 * state; the per-frame Update turns that state into a colour. Both classes build their overlay
 * through one shared factory at first need and keep it, so later steps must cope with an empty
 * one. Settings are fetched again at each use, so a changed intensity or fade time takes effect on
 * the next step.
 */
#include "game/objects/Glimmer.h"

#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Panel.h"

#include <cmath>

namespace Orvex {

namespace GlimmerFile {
namespace {

// The blend mode of the overlay (additive).
constexpr int32_t kOverlayBlendMode = 2;

color ScaledAlpha(color value, float factor) {
    value.a *= factor;
    return value;
}

} // namespace
} // namespace GlimmerFile

std::shared_ptr<IGfxObject2D> CreateGlimmerOverlay(CPanel& object) {
    std::shared_ptr<IGfxObject2D> overlay = object.CreateGfxImage();
    if (!overlay)
        return nullptr;
    overlay->SetBlendMode(GlimmerFile::kOverlayBlendMode);
    // A drawable without the image interface is still coloured and shown; it just gets no texture
    // or size here.
    if (auto* image = dynamic_cast<IGfxImage2D*>(overlay.get())) {
        image->SetImage(object.GetTextureName());
        image->SetSize(object.GetWidth(), object.GetHeight());
    }
    // Black adds nothing in additive blending, so the overlay can be visible at once without
    // brightening the object before the first colour update.
    overlay->SetColor(color{0.0f, 0.0f, 0.0f, 1.0f});
    overlay->SetVisible(true);
    return overlay;
}

// --- hover ---------------------------------------------------------------------------------------

void CHoverGlimmer::OnPointerEnter(CPanel& object) {
    std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance();
    if (!settings || !settings->GetGroup(m_kind).enabled || object.GetTextureName().empty())
        return;
    if (!m_overlay)
        m_overlay = CreateGlimmerOverlay(object);
    // The level is left as it is, so a pointer that returns halfway through a fade-out brightens
    // from there without a jump.
    if (m_overlay)
        m_phase = kFadingIn;
}

void CHoverGlimmer::OnPointerLeave() {
    if (m_overlay)
        m_phase = kFadingOut;
}

void CHoverGlimmer::Update(CPanel& object, float timeStep) {
    std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance();
    if (!settings)
        return;
    const SGlimmerGroup group = settings->GetGroup(m_kind);
    if (m_phase == kFadingIn) {
        // A 0.1 s frame with a 0.5 s fade raises the level by 0.2. A fade time of 0 is replaced by
        // the minimum, which prevents a division by zero.
        m_level += timeStep / (group.fadeInTime > kMinFadeTime ? group.fadeInTime : kMinFadeTime);
        if (m_level >= 1.0f) {
            m_level = 1.0f;
            m_phase = kSteady;
        }
    } else if (m_phase == kFadingOut) {
        m_level -= timeStep / (group.fadeOutTime > kMinFadeTime ? group.fadeOutTime : kMinFadeTime);
        if (m_level <= 0.0f) {
            m_level = 0.0f;
            m_phase = kSteady;
        }
    }
    if (m_overlay)
        m_overlay->SetColor(GlimmerFile::ScaledAlpha(object.GetWorldColor(), m_level * group.intensity));
}

void CHoverGlimmer::RefreshColor(CPanel& object) {
    std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance();
    if (settings && m_overlay)
        m_overlay->SetColor(
            GlimmerFile::ScaledAlpha(object.GetWorldColor(), m_level * settings->GetGroup(m_kind).intensity));
}

namespace GlimmerFile {
namespace {

void FitOverlay(const std::shared_ptr<IGfxObject2D>& overlay, CPanel& object) {
    // An empty overlay casts to null, so callers need no check of their own.
    if (auto* image = dynamic_cast<IGfxImage2D*>(overlay.get()))
        image->SetSize(object.GetWidth(), object.GetHeight());
}

} // namespace
} // namespace GlimmerFile

void CHoverGlimmer::Resize(CPanel& object) { GlimmerFile::FitOverlay(m_overlay, object); }

// --- pulse ---------------------------------------------------------------------------------------

void CPulseGlimmer::Switch(CPanel& object, bool on) {
    if (on == m_on)
        return;
    std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance();
    if (on && settings && !settings->GetGroup(GLIMMER_MINIGAME_OBJECT).enabled)
        return;
    m_on = on;
    if (on && !m_overlay)
        m_overlay = CreateGlimmerOverlay(object);
    if (m_overlay)
        m_overlay->SetVisible(on);
    // Each accepted switch restarts the pulse, so it begins at half strength.
    m_phase = 0.0f;
}

void CPulseGlimmer::Resize(CPanel& object) { GlimmerFile::FitOverlay(m_overlay, object); }

void CPulseGlimmer::Update(CPanel& object, float timeStep) {
    if (!m_on || !m_overlay)
        return;
    const float advanced = m_phase + timeStep;
    // Only the fraction is kept: 0.95 plus a 0.1 s frame gives 1.05, which becomes 0.05.
    m_phase = advanced - std::trunc(advanced);
    std::shared_ptr<CObjectHighlightSettings> settings = CObjectHighlightSettings::GetInstance();
    const float intensity = settings ? settings->GetGroup(GLIMMER_MINIGAME_OBJECT).intensity : 1.0f;
    // Phase 0 gives 0.5 and phase 0.5 gives 1, falling back to 0.5 near phase 1, so the wrap
    // causes no visible jump.
    const float strength = (std::sin(m_phase * 3.1415927f) * 0.5f + 0.5f) * intensity;
    m_overlay->SetColor(GlimmerFile::ScaledAlpha(object.GetColor(), strength));
}

} // namespace Orvex
