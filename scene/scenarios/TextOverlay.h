// CTextOverlay: a light-weight 2D object that draws one localised text
// ("Caption", a text key) in a font of the font script, with none of the
// widget machinery. It takes its own size from the text: "Width" and
// "Height" are overwritten by the text's measured size every update, and
// the editor's resize handles change nothing. "Space Width" is kept and
// saved but changes nothing. Like the texture overlay it holds its drawable
// only while attached to a hierarchy; it translates its caption again when
// its hierarchy's graphics come back (after a change of language).
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;
class IGfxText2D;

class CTextOverlay : public CHierarchyObject2D {
    ORVEX_CLASS(CTextOverlay, CHierarchyObject2D)
public:
    CTextOverlay();
    ~CTextOverlay() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Translates the caption and pushes text, font, size, colour and
    // visibility; nothing without the text drawable.
    void RefreshText();
    // Translates the caption again (after a change of language).
    void RefreshLocalizedText();

    const std::shared_ptr<IGfxObject2D>& GetTextItem() const { return m_text; }

    // The 2D object's update, then "Width" and "Height" from the text.
    void Update(float timeStep) override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    // The hierarchy's graphics came back: the caption is translated again.
    void AfterHierarchyActivated() override;
    // The size comes only from the text: the editor's handles change nothing.
    void ResizeByHandle(const vec2& movement, int handle) override {}
    void PushColorToGfx() override;

    float m_spaceWidth = 1.0f;
    std::string m_fontName = "Default";
    std::string m_caption;

private:
    std::shared_ptr<IGfxText2D> Text() const;
    std::string TranslatedCaption() const;
    void TakeTextSize();

    std::shared_ptr<IGfxObject2D> m_text;
};

} // namespace Orvex
