#include "gui/widgets/WidgetFade.h"

#include "gui/widgets/Panel.h"

#include <algorithm>

namespace Orvex {

namespace WidgetFadeFile {
namespace {

constexpr float kShortestFade = 0.0001f;
// A step long enough to end any fade.
constexpr float kCompleteStep = 10000.0f;

} // namespace
} // namespace WidgetFadeFile

SWidgetFade::SWidgetFade(CWidget& target, bool fadeIn, float seconds) : widget(target.GetSelfWidget()) {
    if (!(seconds > WidgetFadeFile::kShortestFade))
        seconds = WidgetFadeFile::kShortestFade;
    running = true;
    const float alpha = target.GetColor().a;
    const float distance = fadeIn ? 1.0f - alpha : alpha;
    const float speed = distance > 0.0f ? distance / seconds : 1.0f;
    rate = fadeIn ? speed : -speed;
    savedEnabled = target.IsEnabled();
    if (auto* panel = dynamic_cast<CPanel*>(&target)) {
        savedBlendMode = panel->GetBlendMode();
        if (savedBlendMode == 0)
            panel->SetBlendMode(1);
    }
    target.SetEnabled(false);
    if (fadeIn)
        target.Show();
}

void SWidgetFade::Advance(float timeStep) {
    std::shared_ptr<CWidget> target = widget.lock();
    if (!target || !running)
        return;
    const float alpha = std::clamp(target->GetColor().a + rate * timeStep, 0.0f, 1.0f);
    target->SetAlpha(alpha);
    if ((rate < 0.0f && alpha <= 0.0f) || (rate > 0.0f && alpha >= 1.0f))
        End(*target);
}

void SWidgetFade::End(CWidget& target) {
    running = false;
    const bool fadeOut = rate < 0.0f;
    if (fadeOut)
        target.Hide();
    if (auto* panel = dynamic_cast<CPanel*>(&target))
        panel->SetBlendMode(savedBlendMode);
    target.SetEnabled(savedEnabled);
    if (fadeOut) {
        target.FireTrigger("OnFadeOutFinished");
        target.AfterFadeOut();
    } else {
        target.FireTrigger("OnFadeInFinished");
        target.AfterFadeIn();
    }
}

// --- the widget's side -------------------------------------------------------------------------

void CWidget::FadeIn(float seconds) {
    StopFade();
    m_fade = std::make_unique<SWidgetFade>(*this, true, seconds);
}

void CWidget::FadeOut(float seconds) {
    StopFade();
    m_fade = std::make_unique<SWidgetFade>(*this, false, seconds);
}

void CWidget::StopFade() {
    if (!m_fade)
        return;
    // The end effects may start a new fade (a connected script): the
    // record in hand is the one to drop, not a newer one.
    std::unique_ptr<SWidgetFade> fade = std::move(m_fade);
    fade->Advance(WidgetFadeFile::kCompleteStep);
}

bool CWidget::IsFading() const { return m_fade && m_fade->running; }

void CWidget::UpdateFade(float timeStep) {
    if (!m_fade)
        return;
    // Held here while it advances: a finished event may start a new fade,
    // which then simply takes the widget's place for records.
    std::unique_ptr<SWidgetFade> fade = std::move(m_fade);
    fade->Advance(timeStep);
    if (fade->running && !m_fade)
        m_fade = std::move(fade);
}

void CWidget::Update(float timeStep) {
    CHierarchyObject2D::Update(timeStep);
    UpdateFade(timeStep);
}

bool CWidget::IsAnimating(float& remaining) {
    if (IsFading())
        return true;
    return CHierarchyObject2D::IsAnimating(remaining);
}

void CWidget::FinishAnimations() {
    CHierarchyObject2D::FinishAnimations();
    if (IsFading())
        StopFade();
}

} // namespace Orvex
