// CInventory: using the held item on scene objects. The gesture operations
// that slots, item objects and item boxes hand their drags and grabs to, the
// offer of the held item to a target (probe, "UseOnObject", the target's
// "OnClick"), the click use and the probe.
#include "game/inventory/Inventory.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/Function.h"
#include "core/rtti/RttiSystem.h"
#include "game/inventory/GrabbedItemIcon.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemLogicSettings.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/GameObject.h"
#include "game/objects/IHUD.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "platform/windows/GestureEventInfo.h"

namespace Orvex {

namespace InventoryItemUseFile {
namespace {

constexpr const char* kUseOnObject = "UseOnObject";
constexpr const char* kUseObject = "UseObject";
constexpr const char* kOnClick = "OnClick";
const color kHoverColour{1.0f, 1.0f, 1.0f, 1.0f};
// Phases of a touch grab: its inner drag has just begun / has ended.
constexpr int32_t kGrabDragBegan = 3;
constexpr int32_t kGrabDragEnded = 5;

vec2 Sum(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }

// The porting setting "DragOffset" of the current device.
vec2 DragOffset() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    return porting ? porting->GetDragOffset() : vec2{};
}

bool IsTouchInput() { return CNewInput::IsEngineTouchAvailable(); }

// Zoom switchers (and the classes derived from them) are known here by
// class name only.
bool IsZoomSwitcher(const std::shared_ptr<CWidget>& widget) {
    CRTTISystem* system = CRTTISystem::Get();
    std::shared_ptr<CClassTypeInfo> type = system ? system->FindClass("CZoomSwitcher") : nullptr;
    return widget && type && widget->IsKindOf(type.get());
}

// A target's "UseOnObject": declared with the item or with any scene
// object as its argument.
struct SUseOnObject {
    Function<void(std::shared_ptr<CItem>)> typed;
    Function<void(std::shared_ptr<CHierarchyObject>)> plain;

    bool Bind(IHierarchyObject& target) {
        return target.BindFunction(kUseOnObject, typed) || target.BindFunction(kUseOnObject, plain);
    }
    void Call(const std::shared_ptr<CItem>& item) {
        if (typed.IsValid())
            typed(SEventCallInfo{item}, item);
        else if (plain.IsValid())
            plain(SEventCallInfo{item}, item);
    }
};

// The widget's "OnClick" action list, then its event with its position.
void FireClick(CWidget& widget) {
    widget.FireEventActions(kOnClick);
    vec2 position = widget.GetWorldPosition();
    widget.FireEventWithInfo(kOnClick, &position);
}

void ForgetHudHover() {
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance()) {
        hud->SetHoveredObject(nullptr);
        hud->HideHoverText();
    }
}

} // namespace
} // namespace InventoryItemUseFile

// --- the offer and the probe -----------------------------------------------------------------------------

bool CInventory::ProbeItemUse(const std::shared_ptr<IHierarchyObject>& target, const std::shared_ptr<CItem>& item) {
    auto object = std::dynamic_pointer_cast<CGameObject>(target);
    if (!object)
        return false;
    CActionLogic::SetProbeMode(true);
    bool accepted = object->CanUseSelectedItem();
    if (!accepted) {
        CActionLogic::ResetProbe();
        object->ProbeUseSelectedItem();
        accepted = CActionLogic::WasActionFound();
    }
    CActionLogic::SetProbeMode(false);
    PostProjectEventTo(GAME_EVENT_USE, accepted ? GAME_RESULT_GOOD : GAME_RESULT_WRONG, GAME_SUBJECT_ITEM, item, -1.0f);
    return accepted;
}

bool CInventory::OfferHeldItem(const std::shared_ptr<CWidget>& target, bool& offered) {
    using namespace InventoryItemUseFile;
    offered = false;
    SUseOnObject use;
    if (!target || !use.Bind(*target))
        return false;
    offered = true;
    const bool accepted = ProbeItemUse(target, GetHeldItem());
    use.Call(GetHeldItem());
    FireClick(*target);
    return accepted;
}

bool CInventory::RunUseObject(const std::shared_ptr<CWidget>& source) {
    // Slots declare it with an unused flag, item objects and boxes without.
    Function<void(bool)> use;
    if (!source || !source->BindFunction(InventoryItemUseFile::kUseObject, use))
        return false;
    use(SEventCallInfo{source}, false);
    InventoryItemUseFile::FireClick(*source);
    return true;
}

void CInventory::MoveDragPanel(const vec2& pointer, const vec2& offset, bool hover) {
    if (!m_dragPanel)
        return;
    if (hover && InventoryItemUseFile::IsTouchInput()) {
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
            hud->SetHoveredObject(m_dragPanel);
    }
    m_dragPanel->SetWorldPosition(InventoryItemUseFile::Sum(pointer, offset));
}

// --- drags ---------------------------------------------------------------------------------------------

void CInventory::OnDragStart(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                             const std::shared_ptr<CItem>& item) {
    if (GetSelectedItem() || !source || !item)
        return;
    if (DragStartHook(record, source, item))
        return;
    record.offset = InventoryItemUseFile::DragOffset();
    m_interactionState = record.source == GESTURESOURCE_MOUSE ? 0 : 2;
    if (!RunUseObject(source))
        return;
    std::shared_ptr<CItem> held = GetHeldItem();
    if (held && InventoryItemUseFile::IsTouchInput()) {
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
            hud->ShowHoverText(held->GetDisplayName(), InventoryItemUseFile::kHoverColour, std::string());
    }
}

void CInventory::OnDragUpdate(SDragGestureEventInfo& record) {
    if (GetSelectedItem())
        MoveDragPanel(record.position, InventoryItemUseFile::DragOffset(), true);
}

void CInventory::OnDragEnd(SDragGestureEventInfo& record) {
    InventoryItemUseFile::ForgetHudHover();
    if (DragEndHook(record) || !GetSelectedItem())
        return;
    std::shared_ptr<CWidget> target = record.dropTarget;
    if (target && !(record.source == GESTURESOURCE_TOUCH && InventoryItemUseFile::IsZoomSwitcher(target))) {
        bool offered = false;
        OfferHeldItem(target, offered);
    }
    DropItem(false);
}

void CInventory::OnDragCancel(SDragGestureEventInfo&) {
    DropItem(false);
    InventoryItemUseFile::ForgetHudHover();
}

// --- grabs ---------------------------------------------------------------------------------------------

void CInventory::OnGrabStart(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                             const std::shared_ptr<CItem>& item) {
    if (GetSelectedItem() || !source || !item)
        return;
    // Only the left button grabs.
    if (record.source == GESTURESOURCE_MOUSE && record.button != CLICK_LEFT)
        return;
    if (GrabStartHook(record, source, item))
        return;
    std::shared_ptr<CGrabbedItemIcon> icon = CGrabbedItemIcon::GetInstance();
    if (icon)
        icon->SetWorldPosition(InventoryItemUseFile::Sum(record.position, record.offset));
    // The drop target of a grab is the widget under the pointer.
    record.offset = vec2{};
    m_interactionState = record.source == GESTURESOURCE_MOUSE ? 1 : 3;
    if (!RunUseObject(source))
        return;
    std::shared_ptr<CItem> held = GetHeldItem();
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    if (held && record.source == GESTURESOURCE_TOUCH && hud) {
        hud->SetHoveredObject(icon);
        hud->ShowHoverText(held->GetDisplayName(), InventoryItemUseFile::kHoverColour, std::string());
    }
}

void CInventory::OnGrabUpdate(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source) {
    std::shared_ptr<IHierarchyObject> held = GetSelectedItem();
    if (!held)
        return;
    // A touch grab dragged off its own source turns into a drag.
    if (record.grabPhase == InventoryItemUseFile::kGrabDragBegan && source &&
        source->HitTest(record.position.x, record.position.y)) {
        m_selectedItem.reset();
        RefreshHeldItemVisual();
        m_selectedItem = held;
        m_interactionState = 2;
        RefreshHeldItemVisual();
    }
    if (m_interactionState == 2)
        MoveDragPanel(record.position, InventoryItemUseFile::DragOffset(), true);
    else if (m_interactionState == 1)
        MoveDragPanel(record.position, record.offset, false);
}

// 1.   A touch grab released after its inner drag goes on (unless it
//      turned into a drag).
// 2-3. The hover text hides; the hook may stop here; nothing without an
//      item.
// 4.   A left click or a touch offers the item to the target (never a
//      touch to a zoom switcher); a target without "UseOnObject" only
//      gets its "OnClick".
// 5.   An item still held goes back, or stays on the pointer (see the
//      branches).
void CInventory::OnGrabEnd(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source) {
    using namespace InventoryItemUseFile;
    if (record.grabPhase == kGrabDragEnded && m_interactionState != 2) {
        record.keepRaised = true;
        return;
    }
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
        hud->HideHoverText();
    if (GrabEndHook(record, source) || !GetSelectedItem())
        return;
    bool accepted = false;
    std::shared_ptr<CWidget> target = record.dropTarget;
    const bool touch = record.button == CLICK_TOUCH;
    if ((record.button == CLICK_LEFT || touch) && target) {
        SUseOnObject use;
        if (!use.Bind(*target)) {
            FireClick(*target);
        } else if (!(touch && IsZoomSwitcher(target))) {
            bool offered = false;
            accepted = OfferHeldItem(target, offered);
        }
    }
    if (!GetSelectedItem())
        return;
    if (record.source == GESTURESOURCE_TOUCH)
        DropItem(m_interactionState == 3);
    else if (record.button == CLICK_RIGHT && m_playerCanDropItem)
        DropItem(false);
    else if (record.button == CLICK_LEFT && m_playerCanDropItem && !accepted &&
             CItemLogicSettings::GetDropItemOnWrongMove())
        DropItem(false);
    else if (source && source->HitTest(record.position.x, record.position.y))
        DropItem(false);
    else
        record.keepRaised = true;
}

void CInventory::OnGrabCancel() {
    if (GetSelectedItem())
        DropItem(false);
}

// --- the click use and hints -----------------------------------------------------------------------------

void CInventory::UseItemOnObject(const std::shared_ptr<CHierarchyObject>& item,
                                 const std::shared_ptr<IHierarchyObject>& target) {
    auto used = std::dynamic_pointer_cast<CItem>(item);
    if (!used || !target)
        return;
    // Held: in the hand, or the held-item reference (a hint probe sets only
    // the reference).
    auto isHeld = [&] { return used->GetObjectState() == ITEMSTATE_HELD || GetSelectedItem() == used; };
    if (!isHeld()) {
        if (used->IsCollectable()) {
            // Only an item in a slot can be picked.
            if (used->GetInventorySlot())
                PickItem(used);
        } else if (auto holder = std::dynamic_pointer_cast<CWidget>(used->GetHolder())) {
            holder->OnMouseClick(CLICK_LEFT, vec2{});
        }
    }
    if (!isHeld())
        return;
    InventoryItemUseFile::SUseOnObject use;
    if (!use.Bind(*target))
        return;
    const bool accepted = ProbeItemUse(target, used);
    use.Call(GetHeldItem());
    if (!accepted && CItemLogicSettings::GetDropItemOnWrongMove())
        DropItem(false);
}

void CInventory::PresentItemHint(const std::shared_ptr<CItem>& item) {
    ShowItemSlot(item);
    TimedOpen();
    FireEventActions("OnHint");
}

} // namespace Orvex

// --- drags and grabs handed over by slots, item objects and boxes -------------------------------

namespace Orvex::InventoryGestures {

void DragStart(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
               const std::shared_ptr<CItem>& item) {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnDragStart(record, source, item);
}

void DragUpdate(SDragGestureEventInfo& record) {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnDragUpdate(record);
}

void DragEnd(SDragGestureEventInfo& record) {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnDragEnd(record);
}

void DragCancel(SDragGestureEventInfo& record) {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnDragCancel(record);
}

void GrabStart(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
               const std::shared_ptr<CItem>& item) {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnGrabStart(record, source, item);
}

void GrabUpdate(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source) {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnGrabUpdate(record, source);
}

void GrabEnd(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source) {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnGrabEnd(record, source);
}

void GrabCancel() {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnGrabCancel();
}

} // namespace Orvex::InventoryGestures
