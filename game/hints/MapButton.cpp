/*
 * Derives a hover effect from one progress value between 0 and 1. Update moves it with the
 * pointer, then sets the over image's alpha and the button's scale from it. Colour pushes and
 * property changes set that alpha again after the base class has run, and a restamp puts the over
 * image and then the caption on top.
 */
#include "game/hints/MapButton.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxObject2D.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CBrevantaMapButton, 0) {
    b.Field("Fade time", &CBrevantaMapButton::m_fadeTime);
    b.Field("Scale (over)", &CBrevantaMapButton::m_overScale);
}

CBrevantaMapButton::CBrevantaMapButton() = default;
CBrevantaMapButton::~CBrevantaMapButton() = default;

void CBrevantaMapButton::ApplyOverAlpha() {
    const std::shared_ptr<IGfxObject2D>& over = GetOverImage();
    if (!over)
        return;
    color tint = *over->GetColor();
    tint.a = m_hoverProgress * GetWorldColor().a;
    over->SetColor(tint);
}

void CBrevantaMapButton::Update(float timeStep) {
    CButton::Update(timeStep);
    const float direction = IsPointerOver() ? 1.0f : -1.0f;
    // With 0.3 s and a step of 0.03 s the progress moves by 0.1, and a reversal midway goes on
    // from the value reached. The test also keeps a zero out of the division.
    if (m_fadeTime > 0.0f)
        m_hoverProgress = std::clamp(m_hoverProgress + direction * timeStep / m_fadeTime, 0.0f, 1.0f);
    else
        m_hoverProgress = direction > 0.0f ? 1.0f : 0.0f;
    ApplyOverAlpha();
    // Half progress towards 1.2 gives 1 + 0.5 x 0.2 = 1.1.
    const float s = 1.0f + m_hoverProgress * (m_overScale - 1.0f);
    const vec2 scale{s, s};
    if (GetScale().x != scale.x || GetScale().y != scale.y)
        SetScale(scale);
}

void CBrevantaMapButton::RefreshLook() {
    const bool visible = IsVisibleInHierarchy();
    if (const std::shared_ptr<IGfxObject2D>& caption = GetCaptionItem())
        caption->SetVisible(visible);
    for (const std::shared_ptr<IGfxObject2D>* image : {&GetNormalImage(), &GetPressedImage(), &GetOverImage()}) {
        if (*image && (*image)->GetVisible())
            (*image)->SetVisible(visible);
    }
}

void CBrevantaMapButton::PushColorToGfx() {
    // Calls CWidget's push directly, past CButton, because the images and the caption get their
    // colours below.
    CWidget::PushColorToGfx();
    ApplyOverAlpha();
    const color images = ImageColor();
    for (const std::shared_ptr<IGfxObject2D>* image : {&GetNormalImage(), &GetPressedImage()}) {
        if (*image)
            (*image)->SetColor(images);
    }
    if (const std::shared_ptr<IGfxObject2D>& caption = GetCaptionItem())
        caption->SetColor(CaptionColor());
}

void CBrevantaMapButton::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CButton::OnPropertyChanged(property);
    ApplyOverAlpha();
}

void CBrevantaMapButton::RestampDrawOrder(bool flag) {
    CButton::RestampDrawOrder(flag);
    StampOnTop(GetOverImage());
    StampOnTop(GetCaptionItem());
}

} // namespace Orvex
