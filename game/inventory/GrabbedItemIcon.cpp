/*
 * Shows the picture of the item a touch player has taken, in one widget that the rest of the game
 * reaches through GetInstance. Attaching stores the widget as a process-wide weak reference, and a
 * later attach replaces an earlier one. ShowIcon and HideIcon do nothing unless Reacts confirms
 * touch input and that this is the stored widget. ShowIcon remembers an object weakly, and Update
 * then copies that object's world position until HideIcon lets go of it.
 */
#include "game/inventory/GrabbedItemIcon.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/ShutdownCallbacks.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "scene/hierarchy/IHierarchy.h"

#include <atomic>

namespace Orvex {

namespace GrabbedItemIconFile {
namespace {
constexpr const char* kOnShowIcon = "OnShowIcon";
constexpr const char* kOnHideIcon = "OnHideIcon";
constexpr const char* kIconChild = "Icon";

// Set when the icon attaches, on whichever thread loads it.
std::atomic<std::weak_ptr<CGrabbedItemIcon>>& Current() {
    // A function-local static is built on first use, so callers don't depend on the order in which
    // globals are constructed.
    static std::atomic<std::weak_ptr<CGrabbedItemIcon>> current;
    return current;
}

// GetInstance returns empty after this, unless another icon attaches.
void ForgetIconAtShutdown() { Current() = std::weak_ptr<CGrabbedItemIcon>(); }
} // namespace
} // namespace GrabbedItemIconFile

ORVEX_REGISTER_CLASS(CGrabbedItemIcon, 0) {
    b.Event("Events", GrabbedItemIconFile::kOnShowIcon);
    b.Event("Events", GrabbedItemIconFile::kOnHideIcon);
    RegisterShutdownCallback(&GrabbedItemIconFile::ForgetIconAtShutdown);
}

std::shared_ptr<CGrabbedItemIcon> CGrabbedItemIcon::GetInstance() {
    return GrabbedItemIconFile::Current().load().lock();
}

bool CGrabbedItemIcon::IsInUse() {
    if (!CNewInput::IsEngineTouchAvailable())
        return false;
    std::shared_ptr<CGrabbedItemIcon> icon = GetInstance();
    return icon && icon->IsVisibleInHierarchy();
}

// With no current icon the comparison is null against this, which is false.
bool CGrabbedItemIcon::Reacts() const { return CNewInput::IsEngineTouchAvailable() && GetInstance().get() == this; }

void CGrabbedItemIcon::ShowIcon(const std::string& imageName, const vec2& size, const vec2& scale,
                                const std::shared_ptr<CHierarchyObject2D>& follow) {
    if (!Reacts())
        return;
    SetScale(scale);
    // A missing "Icon" child skips only the picture: the widget still shows and fires its event.
    if (std::shared_ptr<CPanel> icon = SceneCast<CPanel>(FindChild(GrabbedItemIconFile::kIconChild))) {
        icon->SetPivotInCenter(true);
        icon->SetWidth(size.x);
        icon->SetHeight(size.y);
        icon->SetTexture(imageName);
        icon->SetPosition(vec2{0.0f, 0.0f});
    }
    SetVisible(true);
    FireEventActions(GrabbedItemIconFile::kOnShowIcon);
    // Stored after the event is fired. ShowIcon doesn't move the widget itself; the next Update
    // does.
    m_followed = follow;
}

void CGrabbedItemIcon::HideIcon() {
    if (!Reacts())
        return;
    if (std::shared_ptr<CPanel> icon = SceneCast<CPanel>(FindChild(GrabbedItemIconFile::kIconChild)))
        icon->SetTexture(std::string());
    SetVisible(false);
    FireEventActions(GrabbedItemIconFile::kOnHideIcon);
    m_followed.reset();
}

void CGrabbedItemIcon::Update(float timeStep) {
    CWidget::Update(timeStep);
    // Runs after the base step, so the followed position is the one that stays. If the object is
    // gone, the icon keeps its last place.
    if (std::shared_ptr<CHierarchyObject2D> followed = m_followed.lock())
        SetWorldPosition(followed->GetWorldPosition());
}

void CGrabbedItemIcon::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CWidget::AttachToHierarchy(hierarchy);
    if (!hierarchy)
        return;
    // The weak reference needs the shared owner, which a raw this can't give.
    if (std::shared_ptr<CGrabbedItemIcon> self = SceneCast<CGrabbedItemIcon>(GetSelfObject()))
        GrabbedItemIconFile::Current() = self;
}

void CGrabbedItemIcon::OnLoaded() {
    CWidget::OnLoaded();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Only an editor hierarchy is skipped; without a hierarchy the widget is still hidden.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    SetNoInput(true);
    SetVisible(false);
}

} // namespace Orvex
