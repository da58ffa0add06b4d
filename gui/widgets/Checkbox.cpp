#include "gui/widgets/Checkbox.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/IRadioGroup.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace CheckboxFile {
namespace {

// The field flag the editor gives drop-down integers.
constexpr uint32_t kDropDownFieldFlag = 64;

IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<IGfxImage2D*>(item.get()); }

bool IsTextureName(const std::string& name) {
    return name == "Bkg Disabled Texture" || name == "Bkg Enabled Texture" || name == "Over Or Press Texture" ||
           name == "Mark Disabled Texture" || name == "Mark Enabled Texture";
}

} // namespace
} // namespace CheckboxFile

ORVEX_REGISTER_CLASS(CCheckbox, 0) {
    using C = CCheckbox;
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(CheckboxFile::kDropDownFieldFlag)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Checked", &C::m_checked);
    b.Field("Bkg Disabled Texture", &C::m_disabledBackgroundName).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Bkg Enabled Texture", &C::m_enabledBackgroundName).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Over Or Press Texture", &C::m_overlayName).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Mark Disabled Texture", &C::m_disabledMarkName).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Mark Enabled Texture", &C::m_enabledMarkName).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Event("Events", "OnCheck");
    b.Event("Events", "OnUncheck");
    b.Trigger<void()>("OnCheck");
    b.Trigger<void()>("OnUncheck");
    b.Trigger<void(bool)>("OnCheckboxToggled");
}

CCheckbox::CCheckbox() = default;

CCheckbox::~CCheckbox() = default;

// --- state ------------------------------------------------------------------------------------

void CCheckbox::Check() {
    if (m_checked)
        return;
    if (std::shared_ptr<IRadioGroup> group = m_group.lock())
        group->CheckboxSelected(std::static_pointer_cast<CCheckbox>(GetSelfObject()));
    m_checked = true;
    RefreshLook();
    bool state = true;
    FireEventActions("OnCheck");
    FireTrigger("OnCheck");
    FireEventWithInfo("OnCheckboxToggled", &state);
}

void CCheckbox::Uncheck() {
    if (!m_checked)
        return;
    m_checked = false;
    RefreshLook();
    bool state = false;
    FireEventActions("OnUncheck");
    FireTrigger("OnUncheck");
    FireEventWithInfo("OnCheckboxToggled", &state);
}

void CCheckbox::Toggle() {
    if (!m_checked)
        Check();
    else if (!m_group.lock())
        Uncheck();
}

void CCheckbox::SetChecked(bool checked) {
    m_checked = checked;
    RefreshLook();
}

// --- drawables ------------------------------------------------------------------------------

void CCheckbox::LoadImages() {
    LoadImage(m_disabledBackgroundName, m_disabledBackground);
    LoadImage(m_enabledBackgroundName, m_enabledBackground);
    LoadImage(m_overlayName, m_overlay);
    LoadImage(m_disabledMarkName, m_disabledMark);
    LoadImage(m_enabledMarkName, m_enabledMark);
}

void CCheckbox::LoadImage(const std::string& name, std::shared_ptr<IGfxObject2D>& image) {
    LoadWidgetImage(*this, name, image, m_blendMode, GetWorldColor());
}

void CCheckbox::RefreshLook() {
    const bool visible = IsVisibleInHierarchy();
    const bool enabled = IsEnabled();
    const auto show = [](const std::shared_ptr<IGfxObject2D>& image, bool shown) {
        if (image)
            image->SetVisible(shown);
    };
    show(m_disabledBackground, visible && !enabled);
    show(m_enabledBackground, visible && enabled);
    show(m_overlay, visible && enabled && (m_pointerOver || m_pressed));
    show(m_disabledMark, visible && !enabled && m_checked);
    show(m_enabledMark, visible && enabled && m_checked);
}

void CCheckbox::DetachFromHierarchy() {
    m_disabledBackground.reset();
    m_enabledBackground.reset();
    m_overlay.reset();
    m_disabledMark.reset();
    m_enabledMark.reset();
    CWidget::DetachFromHierarchy();
}

void CCheckbox::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    if (loadedFromFile)
        return;
    LoadImages();
    RefreshLook();
}

void CCheckbox::OnLoaded() {
    CWidget::OnLoaded();
    LoadImages();
    RefreshLook();
}

void CCheckbox::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    RefreshLook();
}

void CCheckbox::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Enabled" || name == "Visible") {
        if (!IsEnabled() || !IsVisibleInHierarchy())
            m_pointerOver = m_pressed = false;
        RefreshLook();
    } else if (name == "Checked") {
        RefreshLook();
    } else if (name == "Width" || name == "Height") {
        for (const std::shared_ptr<IGfxObject2D>* image :
             {&m_disabledBackground, &m_enabledBackground, &m_overlay, &m_disabledMark, &m_enabledMark}) {
            if (IGfxImage2D* drawable = CheckboxFile::ImageOf(*image))
                drawable->SetSize(GetWidth(), GetHeight());
        }
    } else if (name == "Alpha Blend Mode") {
        for (const std::shared_ptr<IGfxObject2D>* image :
             {&m_disabledBackground, &m_enabledBackground, &m_overlay, &m_disabledMark, &m_enabledMark}) {
            if (*image)
                (*image)->SetBlendMode(m_blendMode);
        }
    } else if (CheckboxFile::IsTextureName(name)) {
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (!hierarchy || !hierarchy->IsEditorHierarchy())
            return;
        LoadImages();
        RefreshLook();
    }
}

// --- pointer ------------------------------------------------------------------------------------

void CCheckbox::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CWidget::OnMouseEnter(previous, position);
    m_pointerOver = true;
    RefreshLook();
}

void CCheckbox::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CWidget::OnMouseLeave(next, position);
    m_pointerOver = false;
    RefreshLook();
}

void CCheckbox::OnMouseButtonDown(int32_t button, const vec2& position) {
    CWidget::OnMouseButtonDown(button, position);
    m_pressed = true;
    RefreshLook();
}

void CCheckbox::OnMouseButtonUp(int32_t button, const vec2& position) {
    CWidget::OnMouseButtonUp(button, position);
    m_pressed = false;
    RefreshLook();
}

void CCheckbox::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    if (kind == CLICK_LEFT)
        Toggle();
}

// --- touch ----------------------------------------------------------------------------------------

void CCheckbox::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_PRESS); }

void CCheckbox::DoGestureStart(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    m_pressed = true;
    RefreshLook();
}

void CCheckbox::DoGestureEnd(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    m_pressed = false;
    Toggle();
    RefreshLook();
}

void CCheckbox::DoGestureCancel(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    m_pressed = false;
    RefreshLook();
}

} // namespace Orvex
