/*
 * Keeps an advertising area of a 2-D scene in step with the advertising service. Creating and
 * loading lead to the same steps: placing the area, making the placeholder image and connecting to
 * the project's dialog triggers. After that, entering the location or hiding a dialog starts the
 * service, and leaving or showing a dialog stops it. The service is looked up again for each
 * operation and not kept in a member, so each path handles its absence by itself.
 */
#include "services/FPAdWidget.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/project/Project.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "services/FeaturePackEvents.h"
#include "services/IFeaturePack.h"

namespace Orvex {
namespace FPAdWidgetCpp {
namespace {

constexpr const char* kImageFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;"
                                     "All image formats (*.dds *.jpg *.jpeg *.png)";
// The editor's integer-list flag of "Alpha Blend Mode".
constexpr uint32_t kIntegerListFlag = 0x40;
// The registration below gives each name an event and a trigger, and the FireEvent calls use the
// same spellings, so a renamed entry must be changed in both places.
constexpr const char* kEvents[] = {"OnStart", "OnStop", "OnSkip", "OnPause", "OnResume"};

// The properties the editor may not change: the widget sizes and places
// itself ("Scale", "Rotation", "Pivot" and "Position" are those of the
// editor group "Transformation").
constexpr const char* kLocked[] = {"Width", "Height",   "Color", "Force Color", "Pivot In Center",
                                   "Scale", "Rotation", "Pivot", "Position"};

} // namespace
} // namespace FPAdWidgetCpp

ORVEX_REGISTER_CLASS(CFPAdWidget, 0) {
    using C = CFPAdWidget;
    // The field names are also used as strings further down: SetTexture looks up "Texture Name",
    // and OnPropertyChanged compares all three.
    b.Field("Place at the top", &C::m_placeAtTop);
    b.Field("Texture Name", &C::m_textureName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Desc("Name of the image file to be used as a texture for this object.")
        .Filter(FPAdWidgetCpp::kImageFilter);
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(FPAdWidgetCpp::kIntegerListFlag)
        .Extra(0)
        .Desc("The texture will blend with the background using the selected method.");
    for (const char* event : FPAdWidgetCpp::kEvents) {
        b.Event(C::kEventGroup, event);
        b.Trigger<void()>(event);
    }
    // ConnectDialogNotifications passes these two method names to the project as text, so the
    // spellings must stay equal.
    b.Method("DoShowDialogNotify", &C::DoShowDialogNotify);
    b.Method("DoHideDialogNotify", &C::DoHideDialogNotify);
}

CFPAdWidget::CFPAdWidget() = default;
CFPAdWidget::~CFPAdWidget() = default;

void CFPAdWidget::FireEvent(const char* name) { FireFeaturePackEvent(*this, kEventGroup, name); }

// --- the service ------------------------------------------------------------------------

void CFPAdWidget::StartService(IAdService& service) {
    // The placement goes first, so the service knows the edge when it starts. The event comes
    // last, so its handlers find the service already started.
    service.SetPlacement(GetPlacement());
    service.Start();
    FireEvent("OnStart");
}

void CFPAdWidget::StopService(IAdService& service) {
    service.Stop();
    FireEvent("OnStop");
}

void CFPAdWidget::Pause() {
    if (std::shared_ptr<IAdService> service = FindAdService()) {
        service->Pause();
        FireEvent("OnPause");
    }
}

void CFPAdWidget::Resume() {
    if (std::shared_ptr<IAdService> service = FindAdService()) {
        service->Resume();
        FireEvent("OnResume");
    }
}

void CFPAdWidget::Skip() {
    if (std::shared_ptr<IAdService> service = FindAdService()) {
        service->Skip();
        FireEvent("OnSkip");
    }
}

void CFPAdWidget::OnEnter() {
    CHierarchyObject2D::OnEnter();
    if (std::shared_ptr<IAdService> service = FindAdService())
        StartService(*service);
}

void CFPAdWidget::OnLeave() {
    CHierarchyObject2D::OnLeave();
    if (std::shared_ptr<IAdService> service = FindAdService())
        StopService(*service);
}

void CFPAdWidget::DoShowDialogNotify() {
    // The trigger belongs to the project, not to one screen, so it can arrive while another
    // hierarchy is current. A widget outside the current one must not stop the service.
    if (!IsInCurrentHierarchy(*this))
        return;
    if (std::shared_ptr<IAdService> service = FindAdService())
        StopService(*service);
}

void CFPAdWidget::DoHideDialogNotify() {
    if (!IsInCurrentHierarchy(*this))
        return;
    if (std::shared_ptr<IAdService> service = FindAdService())
        StartService(*service);
}

// --- placement ----------------------------------------------------------------------------

void CFPAdWidget::PlaceForAd(int32_t placement) {
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    if (!scene)
        return;
    const vec2 offset = scene->GetViewOffset();
    const vec2 size = scene->GetViewSize();
    const float left = offset.x;
    const float top = offset.y;
    const float right = offset.x + size.x;
    const float bottom = offset.y + size.y;
    // Centres the area within the view, counted from the view's own offset: with left 100, a view
    // 1024 wide and the default width of 768, x is 100 + 256 * 0.5 = 228. An area wider than the
    // view starts left of its edge.
    const float x = left + ((right - left) - GetWidth()) * 0.5f;
    vec2 position{0.0f, 0.0f};
    if (placement == 0 || placement == kPlaceTop)
        position = vec2{x, top};
    else if (placement == kPlaceBottom)
        position = vec2{x, bottom - GetHeight()};
    // Stored without the ordinary setter, which the widget disables.
    SetPositionRaw(position);
    InvalidateSubtree();
    InvalidatePosition();
    if (std::shared_ptr<IAdService> service = FindAdService())
        service->SetPlacement(placement);
}

void CFPAdWidget::SetTexture(const std::string& name) {
    // Assigning m_textureName directly would change the field but leave the shown image as it was;
    // OnPropertyChanged is what applies a new name.
    if (std::shared_ptr<IProperty> property = FindProperty("Texture Name", std::string()))
        property->SetString(name);
}

// --- life cycle ---------------------------------------------------------------------------

void CFPAdWidget::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject2D::AttachToHierarchy(hierarchy);
    SetWidth(kDefaultWidth);
    SetHeight(kDefaultHeight);
    // The 2-D base makes no editor helper, so none is asked for here.
    for (const char* locked : FPAdWidgetCpp::kLocked) {
        // A name that is not found is skipped, so the list may hold properties the object lacks.
        if (std::shared_ptr<IProperty> property = FindProperty(locked, std::string()))
            property->SetEditorLock(true);
    }
}

void CFPAdWidget::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject2D::OnCreatedInHierarchy(loadedFromFile);
    std::shared_ptr<IAdService> service = FindAdService();
    // The size must be settled before any placement, since PlaceForAd centres by the width and
    // finds the bottom position by the height.
    SetWidth(service ? static_cast<float>(service->GetWidth()) : kDefaultWidth);
    SetHeight(service ? static_cast<float>(service->GetHeight()) : kDefaultHeight);
    // A loaded widget gets these steps from OnLoaded; running them here as well would make the
    // image and the dialog connections twice.
    if (!loadedFromFile) {
        // The hierarchy links a new object to its parent only after this
        // hook: the placement waits for the link when there is no parent yet.
        if (GetParent())
            PlaceForAd(GetPlacement());
        else
            m_placeWhenLinked = true;
        CreateImage();
        ConnectDialogNotifications();
    }
}

void CFPAdWidget::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CHierarchyObject2D::SetParent(parent);
    // Unlinking with a null parent leaves the request waiting. The flag is cleared at the first
    // real parent, so later moves to another parent do not place the area again from here.
    if (m_placeWhenLinked && parent) {
        m_placeWhenLinked = false;
        PlaceForAd(GetPlacement());
    }
}

void CFPAdWidget::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    PlaceForAd(GetPlacement());
    CreateImage();
    ConnectDialogNotifications();
}

bool CFPAdWidget::IsVisibleInHierarchy() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy() && CHierarchyObject2D::IsVisibleInHierarchy();
}

void CFPAdWidget::CreateImage() {
    // Without a texture name there is no placeholder at all; OnPropertyChanged calls this again
    // when a name is set later.
    if (m_textureName.empty())
        return;
    m_image = CreateGfxImage();
    if (!m_image)
        return;
    m_image->SetBlendMode(m_blendMode);
    m_image->SetColor(GetWorldColor());
    if (auto image = std::dynamic_pointer_cast<IGfxImage2D>(m_image)) {
        image->SetSize(GetWidth(), GetHeight());
        image->SetImage(m_textureName);
    }
    // Outside the editor the image is hidden, not left out: the item exists and still takes later
    // texture and blend changes.
    m_image->SetVisible(IsVisibleInHierarchy());
}

void CFPAdWidget::ConnectDialogNotifications() {
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!project || !self)
        return;
    project->ConnectTrigger("OnShowDialog", self, "DoShowDialogNotify");
    project->ConnectTrigger("OnHideDialog", self, "DoHideDialogNotify");
}

void CFPAdWidget::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Place at the top") {
        PlaceForAd(GetPlacement());
    } else if (name == "Width" || name == "Height") {
        std::shared_ptr<IAdService> service = FindAdService();
        if (!service)
            return;
        // The service decides the size, so a written value is replaced: 500 written to "Width"
        // turns back into the service's width. Without a service the function has already returned
        // and the written value stays.
        if (name == "Width")
            SetWidth(static_cast<float>(service->GetWidth()));
        else
            SetHeight(static_cast<float>(service->GetHeight()));
    } else if (name == "Visible") {
        // The widget has no sub-items to hand its visibility to.
    } else if (name == "Texture Name") {
        // The field already holds the new name here. An empty name removes the image, an existing
        // image is given the new file, and otherwise one is created.
        if (m_textureName.empty()) {
            if (m_image)
                RemoveGfxItem(m_image);
            m_image.reset();
        } else if (auto image = std::dynamic_pointer_cast<IGfxImage2D>(m_image)) {
            image->SetImage(m_textureName);
        } else {
            CreateImage();
        }
    } else if (name == "Alpha Blend Mode") {
        // Nothing is lost without an image: the mode stays in m_blendMode, and CreateImage applies
        // it.
        if (!m_image)
            return;
        m_image->SetBlendMode(m_blendMode);
    } else {
        // Other names end here without reaching the base class, so this handler gives a written
        // "Position" or "Scale" no effect.
        return;
    }
    CHierarchyObject2D::OnPropertyChanged(property);
}

} // namespace Orvex
