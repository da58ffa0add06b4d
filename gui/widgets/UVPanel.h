// CUVPanel: a panel showing a chosen rectangle of its texture, given per
// edge in texture coordinates (0 the left or top edge, 1 the right or
// bottom); with "No Texture Clamp" the texture repeats past 0..1.
#pragma once

#include "gui/widgets/Panel.h"

namespace Orvex {

class CUVPanel : public CPanel {
    ORVEX_CLASS(CUVPanel, CPanel)
public:
    // The panel's handling, then the rectangle or the clamp switch goes to
    // an existing image.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    STextureRect GetTextureRect() const override { return STextureRect{m_left, m_top, m_right, m_bottom}; }
    bool GetNoTextureClamp() const override { return m_noTextureClamp; }

private:
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 1.0f;
    float m_bottom = 1.0f;
    bool m_noTextureClamp = false;
};

} // namespace Orvex
