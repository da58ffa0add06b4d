/*
 * Draws one translated caption through a graphics text item that exists between attach and detach.
 * Creation or loading pushes the full state once through RefreshText; after that, property,
 * visibility and colour changes each push their own part. Size flows the other way: each update
 * reads the measured text back into the object's width and height. The methods that use the item
 * first check that it is there, so calls outside that span leave it alone.
 */
#include "scene/scenarios/TextOverlay.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CTextOverlay, 0) {
    using C = CTextOverlay;
    b.Field("Space Width", &C::m_spaceWidth).Desc("Specifies the spacing between characters.");
    b.Field("Font Name", &C::m_fontName)
        .Flags(FIELDFLAG_FONT_NAME)
        .Desc("Specifies font name to use for rendering, as defined in the font script.");
    b.Field("Caption", &C::m_caption)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc("Select a key from the dictionary to allow this object to display localized text.");
}

CTextOverlay::CTextOverlay() = default;

CTextOverlay::~CTextOverlay() = default;

// Empty without a drawable, and also when the drawable is not a text item.
std::shared_ptr<IGfxText2D> CTextOverlay::Text() const { return std::dynamic_pointer_cast<IGfxText2D>(m_text); }

std::string CTextOverlay::TranslatedCaption() const {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    // With no engine or no locale system the key itself is shown, so the caption is still visible.
    return locale ? locale->TranslateText(m_caption.c_str()) : m_caption;
}

void CTextOverlay::TakeTextSize() {
    std::shared_ptr<IGfxText2D> text = Text();
    if (!text)
        return;
    SetWidth(text->GetTextWidth());
    SetHeight(text->GetTextHeight());
}

void CTextOverlay::RefreshText() {
    std::shared_ptr<IGfxText2D> text = Text();
    if (!text)
        return;
    text->SetText(TranslatedCaption());
    text->SetFont(m_fontName);
    // Measured after text and font are set, because the size depends on both.
    TakeTextSize();
    m_text->SetColor(GetWorldColor());
    m_text->SetVisible(IsVisibleInHierarchy());
}

void CTextOverlay::RefreshLocalizedText() {
    // The size is not taken here; the next Update measures the new text.
    if (std::shared_ptr<IGfxText2D> text = Text())
        text->SetText(TranslatedCaption());
}

void CTextOverlay::Update(float timeStep) {
    CHierarchyObject2D::Update(timeStep);
    TakeTextSize();
}

void CTextOverlay::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject2D::AttachToHierarchy(hierarchy);
    // The new item is still blank: RefreshText fills it once the fields hold their values.
    if (!m_text)
        m_text = CreateGfxText();
}

void CTextOverlay::DetachFromHierarchy() {
    CHierarchyObject2D::DetachFromHierarchy();
    m_text.reset();
}

void CTextOverlay::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject2D::OnCreatedInHierarchy(loadedFromFile);
    // A loaded object waits for OnLoaded to do this.
    if (!loadedFromFile)
        RefreshText();
}

void CTextOverlay::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    RefreshText();
}

void CTextOverlay::AfterHierarchyActivated() {
    CHierarchyObject2D::AfterHierarchyActivated();
    RefreshLocalizedText();
}

void CTextOverlay::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject2D::OnPropertyChanged(property);
    std::shared_ptr<IGfxText2D> text = Text();
    if (!property || !text)
        return;
    const std::string& name = property->GetName();
    if (name == "Font Name")
        text->SetFont(m_fontName);
    else if (name == "Caption")
        text->SetText(TranslatedCaption());
    else if (name == "Color")
        m_text->SetColor(GetWorldColor());
}

void CTextOverlay::UpdateGfxVisibility() {
    CHierarchyObject2D::UpdateGfxVisibility();
    if (m_text)
        m_text->SetVisible(IsVisibleInHierarchy());
}

void CTextOverlay::PushColorToGfx() {
    CHierarchyObject2D::PushColorToGfx();
    if (m_text)
        m_text->SetColor(GetWorldColor());
}

} // namespace Orvex
