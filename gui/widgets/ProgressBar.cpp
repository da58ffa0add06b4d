/*
 * Turns a value into something visible: the length of an image bar or the moment shown by a
 * scenario. Both hang on the property notification, where the base class settles the value and
 * then calls OnValueChanged. The scenario is moved at once, while the image bar only marks its
 * layout as pending and does the sizing in its next Update, so several changes between two updates
 * cost one layout. The bar's images exist from AttachToHierarchy on; its other methods test for
 * them and can run earlier.
 */
#include "gui/widgets/ProgressBar.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Matrix4.h"
#include "scene/scenarios/IScenarioTimeline.h"

namespace Orvex {

FieldRef CBaseProgressBar::s_valueField;

namespace ProgressBarFile {
namespace {

FieldRef s_targetScenarioField;

// Gives null both for an empty pointer and for a drawable that is not an image, so the two helpers
// below do nothing in either case.
IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<IGfxImage2D*>(item.get()); }

void SetTexture(const std::shared_ptr<IGfxObject2D>& item, const std::string& name) {
    if (IGfxImage2D* image = ImageOf(item))
        image->SetImage(name);
}

void SetSize(const std::shared_ptr<IGfxObject2D>& item, float width, float height) {
    if (IGfxImage2D* image = ImageOf(item))
        image->SetSize(width, height);
}

} // namespace
} // namespace ProgressBarFile

// --- base ----------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CBaseProgressBar, 0) {
    using C = CBaseProgressBar;
    // The reference filled here is what SetValue notifies with, and OnPropertyChanged recognises
    // the field by the text "Value", so the two names must stay equal.
    b.Field("Value", &C::m_value).Desc("Current progress value.").Ref(s_valueField);
    b.Event("Events", "OnDone");
}

CBaseProgressBar::CBaseProgressBar() = default;

CBaseProgressBar::~CBaseProgressBar() = default;

void CBaseProgressBar::SetValue(float value) {
    // The raw value stays in the field until the notification is handled: SetValue(1.5) stores
    // 1.5, and OnPropertyChanged brings it down to 1.
    m_value = value;
    NotifyPropertyChanged(s_valueField);
}

void CBaseProgressBar::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property || property->GetName() != "Value")
        return;
    // The clamp writes the field directly and sends no second notification, so OnValueChanged runs
    // once per change and sees the clamped value.
    if (m_value < 0.0f)
        m_value = 0.0f;
    else if (m_value > 1.0f)
        m_value = 1.0f;
    OnValueChanged();
    // An exact comparison works because the clamp assigns 1.0f itself: 1.2 ends as 1 and fires,
    // 0.999 does not.
    if (m_value == 1.0f)
        FireEventActions("OnDone");
}

// --- image bar -----------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CProgressBar, 0) {
    using C = CProgressBar;
    // CProgressBar::OnPropertyChanged compares these names as text; a field renamed only here
    // would no longer refresh the layout or its image.
    b.Field("Horizontal Mode", &C::m_horizontal).Desc("When selected, the progress bar will expand horizontally.");
    b.Field("Wrap Bar UV", &C::m_wrapBarUV);
    b.Field("Top Margin", &C::m_topMargin).Desc("The top margin.");
    b.Field("Bottom Margin", &C::m_bottomMargin).Desc("The bottom margin.");
    b.Field("Left Margin", &C::m_leftMargin).Desc("The left margin.");
    b.Field("Right Margin", &C::m_rightMargin).Desc("The right margin.");
    b.Field("Background Source", &C::m_backgroundName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Desc("Name of the image file to be used as a texture for the background of the progress bar.");
    b.Field("Bar Source", &C::m_barName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Desc("Name of the image file to be used as a texture for the bar of the progress bar.");
    b.Field("Foreground Source", &C::m_foregroundName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Desc("Name of the image file to be used as a texture for the foreground of the progress bar.");
}

CProgressBar::CProgressBar()
    : m_backgroundName("progress_background.png"), m_barName("progress_bar.png"),
      m_foregroundName("progress_foreground.png") {}

CProgressBar::~CProgressBar() = default;

void CProgressBar::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CBaseProgressBar::AttachToHierarchy(hierarchy);
    // Images left from an earlier attach are removed before new ones replace them, so attaching
    // again does not leave two sets behind.
    for (std::shared_ptr<IGfxObject2D>* image : {&m_background, &m_foreground, &m_bar}) {
        if (*image)
            RemoveGfxItem(*image);
        *image = CreateGfxImage();
        if (*image)
            (*image)->SetBlendMode(1);
    }
    // The new images know nothing of the names held by the widget, so these are handed over again.
    RefreshTextures();
}

void CProgressBar::RefreshTextures() {
    ProgressBarFile::SetTexture(m_background, m_backgroundName);
    ProgressBarFile::SetTexture(m_foreground, m_foregroundName);
    ProgressBarFile::SetTexture(m_bar, m_barName);
}

// Both inputs have their own route here: UpdateGfxVisibility for the widget's state, the source
// branches of OnPropertyChanged for the names. Clearing one name hides that image alone.
void CProgressBar::RefreshVisibility() {
    const bool visible = IsVisibleInHierarchy();
    if (m_background)
        m_background->SetVisible(visible && !m_backgroundName.empty());
    if (m_foreground)
        m_foreground->SetVisible(visible && !m_foregroundName.empty());
    if (m_bar)
        m_bar->SetVisible(visible && !m_barName.empty());
}

void CProgressBar::OnCreatedInHierarchy(bool loadedFromFile) {
    CBaseProgressBar::OnCreatedInHierarchy(loadedFromFile);
    // For an object read from a file, OnLoaded does the same two steps.
    if (loadedFromFile)
        return;
    RefreshTextures();
    RefreshVisibility();
}

void CProgressBar::OnLoaded() {
    CBaseProgressBar::OnLoaded();
    RefreshTextures();
    RefreshVisibility();
}

void CProgressBar::UpdateGfxVisibility() {
    CBaseProgressBar::UpdateGfxVisibility();
    RefreshVisibility();
}

void CProgressBar::RestampDrawOrder(bool flag) {
    CBaseProgressBar::RestampDrawOrder(flag);
    // The background shares the widget's own order and needs no renderer. Without a renderer the
    // bar and foreground keep the orders they had.
    if (m_background)
        m_background->SetOrder(GetDrawOrder());
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (!renderer)
        return;
    // The bar must ask for its number before the foreground does, since the sequence of these
    // calls decides which of them is drawn on top.
    if (m_bar)
        m_bar->SetOrder(renderer->NextDrawOrder());
    if (m_foreground)
        m_foreground->SetOrder(renderer->NextDrawOrder());
}

void CProgressBar::PushColorToGfx() {
    CBaseProgressBar::PushColorToGfx();
    // One colour, read after the base class has done its part, goes to all three images so that
    // they tint and fade together.
    const color effective = GetWorldColor();
    for (const std::shared_ptr<IGfxObject2D>* image : {&m_background, &m_foreground, &m_bar}) {
        if (*image)
            (*image)->SetColor(effective);
    }
}

void CProgressBar::Update(float timeStep) {
    CBaseProgressBar::Update(timeStep);
    // Runs after the base update, so a size change notified during that update is laid out in the
    // same pass.
    if (m_layoutPending)
        LayoutBar();
}

void CProgressBar::LayoutBar() {
    const float width = GetWidth();
    const float height = GetHeight();
    ProgressBarFile::SetSize(m_background, width, height);
    ProgressBarFile::SetSize(m_foreground, width, height);
    // With the default margins, a widget of 106 x 24 leaves an inner area of 100 x 20. At value
    // 0.25 the bar is 25 x 20 when horizontal and 100 x 5 when vertical.
    const float innerWidth = width - m_leftMargin - m_rightMargin;
    const float innerHeight = height - m_topMargin - m_bottomMargin;
    if (IGfxImage2D* bar = ProgressBarFile::ImageOf(m_bar)) {
        if (m_horizontal)
            bar->SetSize(innerWidth * m_value, innerHeight);
        else
            bar->SetSize(innerWidth, innerHeight * m_value);
        // With wrapping, the whole texture is squeezed into the current length. Otherwise the
        // texture is cut in the same proportion as the bar: at 0.25 a horizontal bar shows the
        // left quarter, so the picture is uncovered without changing its scale.
        if (m_wrapBarUV)
            bar->SetTextureRect(0.0f, 0.0f, 1.0f, 1.0f);
        else if (m_horizontal)
            bar->SetTextureRect(0.0f, 0.0f, m_value, 1.0f);
        else
            bar->SetTextureRect(0.0f, 0.0f, 1.0f, m_value);
    }
    if (m_bar) {
        Matrix4 placement;
        // The offset depends on the left and top margins only; the right and bottom ones act
        // through the inner size. The value does not move the bar, so its top left corner stays
        // fixed as it grows.
        placement.Translation(vec3{m_leftMargin, m_topMargin, 0.0f});
        m_bar->SetTransform(&placement);
    }
    m_layoutPending = false;
}

void CProgressBar::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseProgressBar::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    // "Value" is absent because the base call above has already marked the layout through
    // OnValueChanged.
    if (name == "Width" || name == "Height" || name == "Horizontal Mode" || name == "Wrap Bar UV" ||
        name == "Top Margin" || name == "Bottom Margin" || name == "Left Margin" || name == "Right Margin") {
        m_layoutPending = true;
    } else if (name == "Background Source") {
        // A name change takes effect at once, and visibility must follow it because the name may
        // have become empty or stopped being so.
        ProgressBarFile::SetTexture(m_background, m_backgroundName);
        RefreshVisibility();
    } else if (name == "Foreground Source") {
        ProgressBarFile::SetTexture(m_foreground, m_foregroundName);
        RefreshVisibility();
    } else if (name == "Bar Source") {
        ProgressBarFile::SetTexture(m_bar, m_barName);
        RefreshVisibility();
    }
}

// --- scenario --------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CProgressScenario, 0) {
    using C = CProgressScenario;
    b.Field("Target Scenario", &C::m_targetScenario).Ref(ProgressBarFile::s_targetScenarioField);
}

CProgressScenario::CProgressScenario() = default;

CProgressScenario::~CProgressScenario() = default;

void CProgressScenario::OnLoaded() {
    CBaseProgressBar::OnLoaded();
    // Puts the scenario at the loaded value without waiting for a first change.
    ApplyToScenario();
}

void CProgressScenario::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseProgressBar::OnPropertyChanged(property);
    if (property && property->GetName() == "Target Scenario")
        ApplyToScenario();
}

void CProgressScenario::SetTargetScenario(const std::shared_ptr<IHierarchyObject>& scenario) {
    m_targetScenario = scenario;
    // The notification leads to OnPropertyChanged, which applies the current value to the new
    // target, so no direct call is needed here.
    NotifyPropertyChanged(ProgressBarFile::s_targetScenarioField);
}

void CProgressScenario::ApplyToScenario() {
    // The locked pointer keeps the target alive until the method ends. A target that is gone gives
    // null, which the cast passes on.
    std::shared_ptr<IHierarchyObject> target = m_targetScenario.lock();
    auto* scenario = dynamic_cast<IScenarioTimeline*>(target.get());
    if (!scenario)
        return;
    // The duration is refreshed before it is read, because the time is a fraction of it: value
    // 0.25 with a duration of 8 applies the state at 2.
    scenario->UpdateDuration();
    scenario->ApplyAt(m_value * scenario->GetDuration());
}

} // namespace Orvex
