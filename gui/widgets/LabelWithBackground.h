// CLabelWithBackground: a label drawn over a background image: one image
// behind the whole text, or one behind each line ("Background per text
// line", bit 21 of the flags word). The HUD's hover text is one.
//
// A single background is as wide as the widest line ("Adjust background to
// text size", bit 20, on by default) or as the label, as high as the label,
// and grows by "Background offset" on each side. A background per line is
// as wide as its line (or the label) and one line high, without the offset.
// The backgrounds take the label's colour with the alpha scaled by
// "Background alpha multiplier", and draw under the lines. They are rebuilt
// after every placement of the lines and whenever one of the background
// properties changes; an empty "Background Texture" removes them all.
#pragma once

#include "gui/widgets/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

class CLabelWithBackground : public CLabel {
    ORVEX_CLASS(CLabelWithBackground, CLabel)
public:
    static constexpr uint32_t kAdjustBackgroundBit = 1u << 20;
    static constexpr uint32_t kBackgroundPerLineBit = 1u << 21;

    CLabelWithBackground();
    ~CLabelWithBackground() override;

    const std::string& GetBackgroundTexture() const { return m_backgroundTexture; }
    // Stores a different name and then raises the "Background Texture"
    // notice, so the backgrounds are rebuilt; the same name does nothing.
    void SetBackgroundTexture(const std::string& name);

    bool IsAdjustBackground() const { return (GetCustomWord() & kAdjustBackgroundBit) != 0; }
    bool IsBackgroundPerLine() const { return (GetCustomWord() & kBackgroundPerLineBit) != 0; }
    // The background images, in line order.
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetBackgrounds() const { return m_backgrounds; }

    // Sizes and places the backgrounds (see above).
    void UpdateBackground();

    // --- overrides ----------------------------------------------------------------------------
    void OnLinesPositioned() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The lines take the colour, the backgrounds the colour with the scaled alpha.
    void PushColorToGfx() override;
    // The backgrounds take their draw orders before the other drawables.
    void RestampDrawOrder(bool flag = false) override;
    void DetachFromHierarchy() override;

    static FieldRef s_backgroundTextureField;

private:
    // Makes the list hold that many images; false when one cannot be made.
    bool EnsureBackgroundImages(size_t count);
    void RemoveBackgrounds();
    // The label's colour with the alpha scaled for the backgrounds.
    color BackgroundColor();

    std::string m_backgroundTexture;
    vec2 m_backgroundOffset{30.0f, 10.0f};
    float m_backgroundAlpha = 0.6f;
    std::vector<std::shared_ptr<IGfxObject2D>> m_backgrounds;
};

} // namespace Orvex
