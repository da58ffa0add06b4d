// CTextureOverlay: a light-weight 2D object that draws one image and has
// none of the widget machinery (no input, no fades). It takes placement,
// colour, visibility and draw order from the 2D object and can be animated
// by scenarios like any 2D object. It holds its drawable only while
// attached to a hierarchy and ignores changes that arrive without it (the
// settings are pushed when the hierarchy has loaded).
//
// It draws one image, or the sub-rectangle of it given by the
// four "Coords" properties, stretched over "Width" x "Height" with a blend
// mode. "Color texture" is kept and saved but drawn by nothing.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxImage2D;
class IGfxObject2D;

class CTextureOverlay : public CHierarchyObject2D {
    ORVEX_CLASS(CTextureOverlay, CHierarchyObject2D)
public:
    // How far each FadeTest call moves the shared pulse phase.
    static constexpr float kFadeTestStep = 0.05f;

    CTextureOverlay();
    ~CTextureOverlay() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Size, texture, visibility, blend mode, texture rectangle and colour,
    // in that order; nothing without the image.
    void RefreshImage();
    // Script method: moves a phase shared by every texture overlay on by
    // kFadeTestStep and sets "Color" to |sin(phase)| in all four parts, so
    // that repeated calls pulse between transparent black and opaque white.
    void FadeTest();
    // The phase FadeTest has reached (0 before the first call).
    static float GetFadeTestPhase();
    // Puts the phase back to 0, where the process starts it.
    static void ResetFadeTestPhase();

    const std::shared_ptr<IGfxObject2D>& GetImageItem() const { return m_image; }

    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    void PushColorToGfx() override;

    std::string m_textureName;
    std::string m_colorTextureName;
    int32_t m_blendMode = 0;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 1.0f;
    float m_bottom = 1.0f;

private:
    std::shared_ptr<IGfxImage2D> Image() const;
    void ApplyTextureRect();

    std::shared_ptr<IGfxObject2D> m_image;
};

} // namespace Orvex
