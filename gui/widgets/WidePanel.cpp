/*
 * Ties a widget's texture name, blend mode and size to a single wide-image drawable. CreateImage
 * makes the drawable once the panel is loaded or newly created, and a panel without a texture name
 * gets none. Later edits arrive in OnPropertyChanged, which creates, updates or removes the
 * drawable to match the stored values.
 */
#include "gui/widgets/WidePanel.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxWideImage2D.h"
#include "gui/widgets/Panel.h"

namespace Orvex {

FieldRef CWidePanel::s_textureNameField;

ORVEX_REGISTER_CLASS(CWidePanel, 0) {
    using C = CWidePanel;
    b.Field("Texture Name", &C::m_textureName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics")
        .Desc("Name of the image file to be used as a texture for this object.")
        .Ref(s_textureNameField);
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Group("Graphics")
        .Desc("The texture will blend with the background using the selected method.");
}

CWidePanel::~CWidePanel() = default;

std::shared_ptr<IGfxObject2D> CWidePanel::ImageItem() const { return std::dynamic_pointer_cast<IGfxObject2D>(m_image); }

void CWidePanel::CreateImage() {
    if (m_textureName.empty())
        return;
    // A repeated call keeps the existing drawable and gives it its properties again.
    if (!m_image) {
        std::shared_ptr<IGfxObject2D> item = CreateGfxWideImage();
        m_image = std::dynamic_pointer_cast<IGfxWideImage2D>(item);
        // Size and texture need the wide-image interface. An item without it is removed again, and
        // m_image stays empty so that a later call can retry.
        if (!m_image) {
            if (item)
                RemoveGfxItem(item);
            return;
        }
    }
    std::shared_ptr<IGfxObject2D> item = ImageItem();
    if (item) {
        item->SetBlendMode(m_blendMode);
        item->SetColor(GetWorldColor());
    }
    m_image->SetSize(GetWidth(), GetHeight());
    m_image->SetTexture(m_textureName);
    if (item)
        item->SetVisible(IsVisibleInHierarchy());
}

void CWidePanel::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // An object read from a file gets its drawable in OnLoaded instead.
    if (!loadedFromFile)
        CreateImage();
}

void CWidePanel::OnLoaded() {
    CWidget::OnLoaded();
    CreateImage();
}

void CWidePanel::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Texture Name") {
        // The item leaves the renderer before the reference is dropped; the empty m_image then
        // ends the call at the check below.
        if (m_textureName.empty()) {
            if (std::shared_ptr<IGfxObject2D> item = ImageItem())
                RemoveGfxItem(item);
            m_image.reset();
        } else if (m_image) {
            m_image->SetTexture(m_textureName);
        } else {
            CreateImage();
        }
    }
    if (!m_image)
        return;
    if (name == "Width" || name == "Height") {
        m_image->SetSize(GetWidth(), GetHeight());
    } else if (name == "Alpha Blend Mode") {
        if (std::shared_ptr<IGfxObject2D> item = ImageItem())
            item->SetBlendMode(m_blendMode);
    }
}

void CWidePanel::SetTexture(const std::string& name) {
    if (name == m_textureName)
        return;
    m_textureName = name;
    // The drawable is not touched here; OnPropertyChanged applies the new name.
    NotifyPropertyChanged(s_textureNameField);
}

void CWidePanel::SizeToImage() {
    if (!m_image)
        return;
    SetHeight(m_image->GetImageHeight());
    SetWidth(m_image->GetImageWidth());
}

void CWidePanel::ApplyNewObjectDefaults() {
    // The exact name comparison leaves subclasses with their own input setting.
    if (GetClassName() == "CWidePanel")
        SetNoInput(true);
}

} // namespace Orvex
