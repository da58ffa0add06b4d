// CBrevantaMapButton: the diary's button that leads to the map. It does not
// swap its state images like a plain button: while the pointer is over it,
// its over image fades in ("Fade time" seconds from empty to full) and the
// whole button grows towards "Scale (over)"; when the pointer leaves, the
// over image fades out and the button shrinks back. The up and down images
// stay as they are, tinted by "Image Color"; the caption ("Text Color")
// draws above the over image. Clicks are the plain button's.
#pragma once

#include "gui/widgets/Button.h"

namespace Orvex {

class CBrevantaMapButton : public CButton {
    ORVEX_CLASS(CBrevantaMapButton, CButton)
public:
    static constexpr float kDefaultFadeTime = 0.3f;

    CBrevantaMapButton();
    ~CBrevantaMapButton() override;

    // How far the over image is in: 0 out, 1 fully in.
    float GetHoverProgress() const { return m_hoverProgress; }

    // The button's update, then the hover progress (a "Fade time" of 0 or
    // less changes it at once), the over image's alpha and the scale.
    void Update(float timeStep) override;
    // The caption and every state image that is shown follow the button's
    // visibility; a hidden image stays hidden.
    void RefreshLook() override;
    // The widget's colour push, then the over image's alpha from the hover
    // progress, the up and down images times "Image Color" and the caption
    // times "Text Color".
    void PushColorToGfx() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The button's draw orders, then a new one for the over image and after
    // it one for the caption.
    void RestampDrawOrder(bool flag = false) override;

    float m_fadeTime = kDefaultFadeTime;
    float m_overScale = 1.0f;

private:
    // The over image's alpha := progress x the effective colour's alpha; its
    // other components stay.
    void ApplyOverAlpha();

    float m_hoverProgress = 0.0f;
};

} // namespace Orvex
