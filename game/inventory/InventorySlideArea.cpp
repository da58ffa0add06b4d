/*
 * Turns pointer, touch and click input at the inventory bar into open and close requests. The
 * slide area polls the pointer in Update and reports changes of its hover flag; taps and flicks
 * reach it through a gesture subscription that OnEnter makes on touch input and that OnLeave or
 * DetachFromHierarchy ends. Its requests go to the current game inventory. The grab widget instead
 * serves the inventory its own reference names, and hands it drags together with itself as the
 * source.
 */
#include "game/inventory/InventorySlideArea.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "gui/widgets/GestureListening.h"
#include "input/IInputService.h"
#include "input/NewInput.h"
#include "platform/windows/GestureEventInfo.h"

#include <cmath>

namespace Orvex {

namespace InventorySlideAreaFile {
namespace {

std::shared_ptr<IInputService> InputService() {
    ILorq* root = GetEngineInterface();
    return root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
}

// False as well when there is no engine or when the input object is not a CNewInput.
bool IsTouchInput() {
    ILorq* root = GetEngineInterface();
    auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    return input && input->IsTouchAvailable();
}

constexpr uint32_t kTapAndFlick = (1u << GESTURE_TAP) | (1u << GESTURE_FLICK);

} // namespace
} // namespace InventorySlideAreaFile

ORVEX_REGISTER_CLASS(CInventorySlideArea, 0) {
    b.Event("Events", "OnMouseEnter");
    b.Event("Events", "OnMouseLeave");
}

ORVEX_REGISTER_CLASS(CInventoryGrabWidget, 0) { b.Field("Inventory", &CInventoryGrabWidget::m_inventory); }

// --- slide area -------------------------------------------------------------------------------------

CInventorySlideArea::CInventorySlideArea() = default;
CInventorySlideArea::~CInventorySlideArea() = default;

void CInventorySlideArea::Update(float timeStep) {
    // The widget's step only: the area decides hovering its own way.
    CWidget::Update(timeStep);
    // Without an input service hovered stays false below, so an area that was hovered still gets
    // its leave events, with (0, 0) as the position.
    std::shared_ptr<IInputService> input = InventorySlideAreaFile::InputService();
    const vec2 pointer = input ? input->GetPointerPosition() : vec2{};
    const bool inScene = input && input->WasLastPositionInside();
    const vec2 local = WorldToLocal(pointer, true);
    // There is no lower limit on the screen: with a width of 800, local (400, 5000) is inside,
    // while (400, -1) and (801, 10) are not.
    const bool inside = local.x >= 0.0f && local.x <= GetWidth() && local.y >= 0.0f;
    bool hovered = false;
    if (input && IsHoverActive()) {
        hovered = inside;
        if (!hovered && inScene) {
            // The area's own hit test runs with "No Input" clear, so that the
            // input manager never targets the area.
            SetCustomWord(GetCustomWord() & ~kNoInputBit);
            hovered = HitTest(pointer.x, pointer.y);
            SetCustomWord(GetCustomWord() | kNoInputBit);
        }
    }
    // Enter and leave are raised once per change; an unchanged hover yields just a move call.
    if (hovered == m_hovered) {
        if (hovered)
            OnMouseMoveOver(pointer);
        return;
    }
    // Stored before the handlers run, so IsAreaHovered already gives them the new state.
    m_hovered = hovered;
    if (hovered) {
        OnMouseEnter(nullptr, pointer);
        FireEventActions("OnMouseEnter");
    } else {
        OnMouseLeave(nullptr, pointer);
        FireEventActions("OnMouseLeave");
    }
}

void CInventorySlideArea::OnEnter() {
    CNoInputButton::OnEnter();
    // Touch is checked at this moment only; a later change takes effect at the next OnEnter.
    if (InventorySlideAreaFile::IsTouchInput())
        ListenToGestures(*this, InventorySlideAreaFile::kTapAndFlick);
}

void CInventorySlideArea::OnLeave() {
    CNoInputButton::OnLeave();
    StopListeningToGestures(*this);
}

// Ends the subscription before the base class takes the area out of the hierarchy. OnLeave may
// have ended it already.
void CInventorySlideArea::DetachFromHierarchy() {
    StopListeningToGestures(*this);
    CNoInputButton::DetachFromHierarchy();
}

void CInventorySlideArea::OnInputTap(std::shared_ptr<CWidget>, const vec2& position) {
    if (!HitTest(position.x, position.y))
        return;
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->TimedOpen();
}

void CInventorySlideArea::OnInputGesture(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    // The kind has to be checked before the cast below, which is valid for flick records alone.
    if (gesture.kind != GESTURE_FLICK || !HitTest(gesture.position.x, gesture.position.y))
        return;
    const vec2 velocity = static_cast<const SFlickGestureEventInfo&>(gesture).velocity;
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return;
    // Y grows downward, so a negative y is an upward flick. A velocity of (100, -300) opens, as
    // 300 > 100; (300, -300) is a tie and does nothing.
    if (velocity.y < 0.0f && -velocity.y > std::fabs(velocity.x))
        inventory->TimedOpen();
    else if (velocity.y > 0.0f && velocity.y > std::fabs(velocity.x))
        inventory->Close();
}

// --- grab widget ----------------------------------------------------------------------------------------

CInventoryGrabWidget::CInventoryGrabWidget() = default;
CInventoryGrabWidget::~CInventoryGrabWidget() = default;

void CInventoryGrabWidget::DoDragStart(SDragGestureEventInfo& record) {
    if (std::shared_ptr<CInventoryBase> inventory = m_inventory.lock())
        inventory->OnGrabberDragStart(record, std::static_pointer_cast<CWidget>(GetSelfObject()));
}

void CInventoryGrabWidget::DoDragUpdate(SDragGestureEventInfo& record) {
    if (std::shared_ptr<CInventoryBase> inventory = m_inventory.lock())
        inventory->OnGrabberDragUpdate(record, std::static_pointer_cast<CWidget>(GetSelfObject()));
}

void CInventoryGrabWidget::DoDragEnd(SDragGestureEventInfo& record) {
    if (std::shared_ptr<CInventoryBase> inventory = m_inventory.lock())
        inventory->OnGrabberDragEnd(record, std::static_pointer_cast<CWidget>(GetSelfObject()));
}

// The qualified call bypasses virtual dispatch: a derived class that overrides DoDragEnd does not
// get its version called on a cancel.
void CInventoryGrabWidget::DoDragCancel(SDragGestureEventInfo& record) { CInventoryGrabWidget::DoDragEnd(record); }

void CInventoryGrabWidget::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    std::shared_ptr<CInventoryBase> inventory = m_inventory.lock();
    if (!inventory)
        return;
    // A progress of exactly 0.5 closes.
    if (inventory->GetOpenProgress() < 0.5f)
        inventory->TimedOpen();
    else
        inventory->Close();
}

void CInventoryGrabWidget::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_DRAG);
}

} // namespace Orvex
