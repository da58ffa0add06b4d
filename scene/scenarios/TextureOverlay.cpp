/*
 * Draws one image through a graphics item that exists between attach and detach. The public fields
 * hold the settings; RefreshImage pushes them all after creation or loading, and OnPropertyChanged
 * then pushes just the part that was edited. Visibility and colour arrive through the base class
 * hooks, which run the base step first. FadeTest is separate: it drives the "Color" property from
 * one phase shared by the whole process.
 */
#include "scene/scenarios/TextureOverlay.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Panel.h"

#include <cmath>

namespace Orvex {

namespace TextureOverlayFile {
namespace {

// The editor flag of enumerated integers such as blend modes.
constexpr uint32_t kBlendModeFieldFlag = 64;

// The pulse phase every texture overlay's FadeTest shares.
float g_fadeTestPhase = 0.0f;

// These names must match the registered ones below, or an edit of that coordinate would not reach
// the image.
bool IsCoordsProperty(const std::string& name) {
    return name == "Coords (Top)" || name == "Coords (Bottom)" || name == "Coords (Left)" || name == "Coords (Right)";
}

} // namespace
} // namespace TextureOverlayFile

ORVEX_REGISTER_CLASS(CTextureOverlay, 0) {
    using C = CTextureOverlay;
    b.Field("Texture Name", &C::m_textureName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Desc("Name of the image file to be used as a texture for this object.");
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(TextureOverlayFile::kBlendModeFieldFlag)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Color texture", &C::m_colorTextureName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Desc("Name of the image file to be used as a color texture for this object.");
    b.Field("Coords (Top)", &C::m_top).Precision(4).Step(0.05f).Desc("Texture coordinates");
    b.Field("Coords (Bottom)", &C::m_bottom).Precision(4).Step(0.05f).Desc("Texture coordinates");
    b.Field("Coords (Left)", &C::m_left).Precision(4).Step(0.05f).Desc("Texture coordinates");
    b.Field("Coords (Right)", &C::m_right).Precision(4).Step(0.05f).Desc("Texture coordinates");
    b.Method("FadeTest", &C::FadeTest);
}

CTextureOverlay::CTextureOverlay() = default;

CTextureOverlay::~CTextureOverlay() = default;

std::shared_ptr<IGfxImage2D> CTextureOverlay::Image() const { return std::dynamic_pointer_cast<IGfxImage2D>(m_image); }

void CTextureOverlay::ApplyTextureRect() {
    // The order is left, top, right, bottom. The defaults 0, 0, 1, 1 show the whole image; with
    // right at 0.5 its left half is stretched over the full size.
    if (std::shared_ptr<IGfxImage2D> image = Image())
        image->SetTextureRect(m_left, m_top, m_right, m_bottom);
}

void CTextureOverlay::RefreshImage() {
    if (!m_image)
        return;
    std::shared_ptr<IGfxImage2D> image = Image();
    if (image) {
        image->SetSize(GetWidth(), GetHeight());
        image->SetImage(m_textureName);
    }
    // From here on the calls need just the general drawable, so they run even when the cast to an
    // image gave nothing.
    m_image->SetVisible(IsVisibleInHierarchy());
    m_image->SetBlendMode(m_blendMode);
    ApplyTextureRect();
    m_image->SetColor(GetWorldColor());
}

void CTextureOverlay::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject2D::AttachToHierarchy(hierarchy);
    if (!m_image)
        m_image = CreateGfxImage();
}

void CTextureOverlay::DetachFromHierarchy() {
    CHierarchyObject2D::DetachFromHierarchy();
    m_image.reset();
}

void CTextureOverlay::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject2D::OnCreatedInHierarchy(loadedFromFile);
    // A loaded object is refreshed in OnLoaded instead.
    if (!loadedFromFile)
        RefreshImage();
}

void CTextureOverlay::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    RefreshImage();
}

void CTextureOverlay::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject2D::OnPropertyChanged(property);
    // A change that comes while detached stays in the field, and RefreshImage pushes it later.
    if (!property || !m_image)
        return;
    const std::string& name = property->GetName();
    std::shared_ptr<IGfxImage2D> image = Image();
    if (name == "Width" || name == "Height") {
        if (image)
            image->SetSize(GetWidth(), GetHeight());
    } else if (name == "Texture Name") {
        if (image)
            image->SetImage(m_textureName);
    } else if (name == "Alpha Blend Mode") {
        m_image->SetBlendMode(m_blendMode);
    } else if (name == "Color") {
        m_image->SetColor(GetWorldColor());
    } else if (TextureOverlayFile::IsCoordsProperty(name)) {
        // One edited side sends all four, as the image takes the rectangle as a whole.
        ApplyTextureRect();
    }
}

void CTextureOverlay::UpdateGfxVisibility() {
    CHierarchyObject2D::UpdateGfxVisibility();
    if (m_image)
        m_image->SetVisible(IsVisibleInHierarchy());
}

void CTextureOverlay::PushColorToGfx() {
    CHierarchyObject2D::PushColorToGfx();
    if (m_image)
        m_image->SetColor(GetWorldColor());
}

void CTextureOverlay::FadeTest() {
    // The first call gives phase 0.05 and a value of about 0.05. Call 31 (phase 1.55) is close to
    // 1 and call 63 (phase 3.15) is back near 0, so one pulse takes about 63 calls. Two overlays
    // called in turn share these steps and each pulse twice as fast per own call.
    TextureOverlayFile::g_fadeTestPhase += kFadeTestStep;
    const float value = std::fabs(std::sin(TextureOverlayFile::g_fadeTestPhase));
    // Alpha gets the same value as the colour parts, so the image fades as well as darkens.
    if (std::shared_ptr<IProperty> property = FindProperty("Color", ""))
        property->SetColor(color{value, value, value, value});
}

float CTextureOverlay::GetFadeTestPhase() { return TextureOverlayFile::g_fadeTestPhase; }

void CTextureOverlay::ResetFadeTestPhase() { TextureOverlayFile::g_fadeTestPhase = 0.0f; }

} // namespace Orvex
