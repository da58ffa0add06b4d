// The simplest cipher wheel: a widget showing one of up to five symbol
// images ("Texture 0" … "Texture 4"), rolled on to the next symbol by each
// left or touch click. The roll looks like a drum turning: over "Switch
// time" the current symbol's image is squeezed towards the top while the
// next one grows in below it. A roll that ends on "Solution position"
// announces it ("OnCorrectSymbolSet", then the trigger "OnSolved", which
// the cipher root listens to). "current", "target" and "Loaded From Save"
// are saved as the stepping slide field's are; a "Symbol count" outside
// 1 to 5 is kept within it, with a log line.
#pragma once

#include "gui/widgets/Widget.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;

class CCipherRotateField : public CWidget {
    ORVEX_CLASS(CCipherRotateField, CWidget)
public:
    static constexpr size_t kTextureSlots = 5;

    CCipherRotateField();
    ~CCipherRotateField() override;

    // Shows the solution at once and announces it; a running roll goes on
    // and announces it again when it ends.
    virtual void Solve();
    virtual bool IsSolved() const { return m_current == m_solutionPosition; }
    // Re-textures the two images, making or removing them.
    void RebuildImages();
    bool IsRolling() const { return m_rolling; }
    const std::shared_ptr<IGfxObject2D>& GetImage(size_t k) const { return m_images[k]; }

    // --- overrides -------------------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    // The images take "Image Color" times the field's colour.
    void PushColorToGfx() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    int32_t m_blendMode = 0;
    color m_imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<std::string, kTextureSlots> m_textures;
    int32_t m_cursor = 0;
    int32_t m_initialPosition = 0;
    int32_t m_solutionPosition = 0;
    int32_t m_symbolCount = 4;
    int32_t m_current = 0;
    int32_t m_target = 0;
    bool m_loadedFromSave = false;
    float m_switchTime = 1.0f;
    std::string m_switchSound;

private:
    int32_t Count();
    color ImageTint();
    // Both images at rest: the current one whole, the next one flat.
    void RestImages();

    std::array<std::shared_ptr<IGfxObject2D>, 2> m_images;
    bool m_rolling = false;
    float m_stepElapsed = 0.0f;
};

} // namespace Orvex
