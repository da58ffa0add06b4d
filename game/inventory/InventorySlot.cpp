/*
 * Implements the inventory's slots: a base that registers itself with the inventory above it,
 * shows an image on a child panel and can fly to a new place, and the item slot built on it.
 * PutItem and TakeItem keep the item reference, the item's owner, the panel image and the counter
 * text in step, and the other content operations go through them or refresh the same display.
 * Update then decides anew what is visible. Pointer and gesture code does not move items itself
 * but asks the owning inventory to pick or drop them.
 */
#include "game/inventory/InventorySlot.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/StringUtils.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventoryBase.h"
#include "game/inventory/Item.h"
#include "game/inventory/ObjectFlightAction.h"
#include "game/objects/IHUD.h"
#include "input/NewInput.h"
#include "platform/windows/ICursor.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <cmath>

namespace Orvex {

namespace InventorySlotFile {
namespace {

constexpr const char* kUseObject = "UseObject";
constexpr const char* kUseOnObject = "UseOnObject";

void SetCursorLayer(int32_t layer, const std::string& name) {
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(layer, name);
}

bool IsTouchInput() {
    ILorq* root = GetEngineInterface();
    auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    return input && input->IsTouchAvailable();
}

} // namespace
} // namespace InventorySlotFile

ORVEX_REGISTER_CLASS(CSlotBase, 0) { b.Field("m_DisplayPanel", &CSlotBase::m_displayPanel).Flags(FIELDFLAG_MARKED); }

// The gesture code binds "UseObject" and "UseOnObject" by name and signature, so renaming either
// or changing its arguments cuts the slot off from drags and grabs.
ORVEX_REGISTER_CLASS(CInventorySlot, 0) {
    using C = CInventorySlot;
    b.Field("m_ContentFlight", &C::m_contentFlight).Flags(FIELDFLAG_MARKED);
    b.Field("Item", &C::m_item).Flags(FIELDFLAG_MARKED);
    b.Field("Counter Offset", &C::m_counterOffset);
    b.Trigger<void()>("OnSelectItem");
    b.Method(InventorySlotFile::kUseOnObject, &C::UseOnObject);
    b.Method(InventorySlotFile::kUseObject, &C::UseObject);
}

// --- CSlotBase -----------------------------------------------------------------------------------

CSlotBase::CSlotBase() = default;
CSlotBase::~CSlotBase() = default;

// A slot without a hierarchy does not count as being in the editor.
bool CSlotBase::IsInspectionLoad() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// Reuses the flight child while it is alive. MoveTo lets the flight destroy itself on finishing,
// after which the weak reference is empty and the next call creates a new one. Null without a
// hierarchy.
std::shared_ptr<CObjectFlightAction> CSlotBase::GetSlotFlightAction() {
    if (std::shared_ptr<CObjectFlightAction> flight = m_slotFlight.lock())
        return flight;
    if (!GetHierarchy())
        return nullptr;
    auto flight = std::dynamic_pointer_cast<CObjectFlightAction>(CreateChild(kFlightName, "CObjectFlightAction"));
    m_slotFlight = flight;
    return flight;
}

// During a flight this is the destination, not the momentary position, so that successive relative
// moves add up exactly.
vec2 CSlotBase::GetTargetPosition() const { return IsSlotFlying() ? m_targetPosition : GetPosition(); }

std::shared_ptr<CObjectFlightAction> CSlotBase::MoveTo(const vec2& where, float speed, bool relative) {
    // Read before m_targetPosition is overwritten below. A slot flying to (110, 0) that gets a
    // relative move of (100, 0) ends at (210, 0), wherever it is at the time.
    const vec2 base = GetTargetPosition();
    std::shared_ptr<CObjectFlightAction> flight = GetSlotFlightAction();
    if (!flight)
        return nullptr;
    const vec2 target = relative ? vec2{base.x + where.x, base.y + where.y} : where;
    m_targetPosition = target;
    flight->SetAbsoluteMode(false);
    flight->SetDestinationPos(target);
    flight->SetDestroyOnFinish(true);
    flight->SetTargetObject(std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject()));
    flight->SetFlightSpeed(speed);
    flight->StartNow();
    return flight;
}

// An empty name hides the panel and drops its texture; the size is ignored then.
void CSlotBase::SetDisplayImage(const std::string& name, const vec2& size) {
    std::shared_ptr<CPanel> panel = m_displayPanel.lock();
    if (!panel)
        return;
    if (name.empty()) {
        panel->Hide();
        panel->SetTexture("");
        return;
    }
    panel->SetTexture(name);
    panel->SetWidth(size.x);
    panel->SetHeight(size.y);
    panel->Show();
    // The pivot is computed from the panel's size, so it must follow the width and height: 64 by
    // 48 gives (32, 24).
    panel->SetPivot(vec2{panel->GetWidth() / 2.0f, panel->GetHeight() / 2.0f});
    panel->SetPosition(vec2{0.0f, 0.0f});
}

void CSlotBase::ForgetContent() { SetDisplayImage("", vec2{0.0f, 0.0f}); }

void CSlotBase::OnEnter() {
    CMovablePanel::OnEnter();
    // A panel that is already referenced, for example from loaded data, is kept. In the editor
    // hierarchy none is created.
    if (IsInspectionLoad() || m_displayPanel.lock())
        return;
    auto panel = std::dynamic_pointer_cast<CPanel>(CreateChild(kDisplayPanelName, "CPanel"));
    if (!panel)
        return;
    m_displayPanel = panel;
    panel->SetWidth(GetWidth());
    panel->SetHeight(GetHeight());
    // The panel covers the slot, so it must not take input, or it would be hit in place of the
    // slot.
    panel->SetNoInput(true);
    panel->SetPivot(vec2{GetWidth() / 2.0f, GetHeight() / 2.0f});
    panel->SetPosition(vec2{0.0f, 0.0f});
    if (std::shared_ptr<IProperty> blend = panel->FindProperty("Alpha Blend Mode", ""))
        blend->SetInt(1);
}

// Moves the registration along with the parent: the slot leaves its old inventory first, then
// joins the nearest one found going up from the new parent. With a null parent, or no inventory
// above, it ends up without an owner.
void CSlotBase::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    auto self = std::static_pointer_cast<CSlotBase>(GetSelfObject());
    if (std::shared_ptr<CInventoryBase> owner = m_ownerInventory.lock())
        owner->RemoveSlot(self);
    CMovablePanel::SetParent(parent);
    m_ownerInventory.reset();
    for (std::shared_ptr<IHierarchyObject> at = parent; at; at = at->GetParent()) {
        if (auto inventory = std::dynamic_pointer_cast<CInventoryBase>(at)) {
            m_ownerInventory = inventory;
            inventory->AddSlot(self);
            // Stops at the first match; with nested inventories the outer one is not told of the
            // slot.
            return;
        }
    }
}

// --- CInventorySlot ------------------------------------------------------------------------------

CInventorySlot::CInventorySlot() = default;
CInventorySlot::~CInventorySlot() = default;

bool CInventorySlot::HasItem() const { return m_item.lock() != nullptr; }

std::shared_ptr<CItem> CInventorySlot::GetSlotItem() const { return m_item.lock(); }

// Null also when the owner is some other kind of CInventoryBase. Counter text, hover text,
// gestures and both use functions then do nothing.
std::shared_ptr<CInventory> CInventorySlot::GetOwnerInventory() const {
    return std::dynamic_pointer_cast<CInventory>(GetOwnerBase());
}

// An item can be assigned to the slot without being present in the inventory yet; such a slot has
// an item but does not show it.
bool CInventorySlot::HasShownItem() const {
    std::shared_ptr<CItem> item = GetSlotItem();
    return item && item->IsPresentInInventory();
}

// An occupied slot refuses a different item, and null too, with false; putting in the item it
// already holds succeeds without a refresh. Null into an empty slot succeeds and changes nothing,
// which SwapContents relies on.
bool CInventorySlot::PutItem(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CItem> current = GetSlotItem();
    if (current)
        return current == item;
    m_item = item;
    if (!item)
        return true;
    SetDisplayImage(item->GetIconImage(), item->GetIconImageSize());
    item->SetOwner(std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject()));
    item->SetObjectState(ITEMSTATE_IN_SLOT);
    // Runs after the owner and state are set, so the refresh sees the item as lying in a slot. It
    // goes to the current game inventory, which need not be this slot's owner.
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->RefreshHeldItemVisual();
    if (std::shared_ptr<CPanel> panel = GetDisplayPanel())
        panel->SetColor(item->GetColor());
    RefreshCounterText();
    return true;
}

// Empties the slot and returns the item without an owner; its object state is left for the caller
// to set. Pass false for relayout when the slot is about to be refilled.
std::shared_ptr<CItem> CInventorySlot::TakeItem(bool relayout) {
    std::shared_ptr<CItem> item = GetSlotItem();
    if (!item)
        return nullptr;
    item->SetOwner(nullptr);
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->RefreshHeldItemVisual();
    if (m_counterText) {
        m_counterText->SetVisible(false);
        // Clears the tint a completed item may have left; RefreshCounterText sets the colour again
        // for the next item.
        m_counterText->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    SetDisplayImage("", vec2{0.0f, 0.0f});
    m_item = std::shared_ptr<CItem>();
    // Comes after m_item is cleared, so that compaction finds this slot empty.
    if (std::shared_ptr<CInventory> owner = relayout ? GetOwnerInventory() : nullptr)
        owner->CompactSlots();
    return item;
}

// Both slots are emptied before either is filled, because PutItem refuses an occupied slot.
// Neither removal compacts, as that could shift items between the two halves of the swap. Swapping
// with itself or between two empty slots counts as done.
bool CInventorySlot::SwapContents(const std::shared_ptr<CInventorySlot>& other) {
    if (!other)
        return false;
    if (other.get() == this || (!HasItem() && !other->HasItem()))
        return true;
    std::shared_ptr<CItem> mine = TakeItem(false);
    std::shared_ptr<CItem> theirs = other->TakeItem(false);
    PutItem(theirs);
    other->PutItem(mine);
    return true;
}

// Unlike TakeItem, this leaves the item's owner and state untouched and neither refreshes the held
// item nor compacts.
void CInventorySlot::ForgetContent() {
    m_item = std::shared_ptr<CItem>();
    if (m_counterText)
        m_counterText->SetVisible(false);
    CSlotBase::ForgetContent();
}

void CInventorySlot::RefreshDisplay() {
    std::shared_ptr<CItem> item = GetSlotItem();
    if (!item)
        return;
    SetDisplayImage(item->GetIconImage(), item->GetIconImageSize());
    if (std::shared_ptr<CPanel> panel = GetDisplayPanel()) {
        panel->SetColor(item->GetColor());
        panel->SetLooped(true);
        panel->CreateImage();
    }
    RefreshCounterText();
}

// Needs the text object, an owning inventory and an item; otherwise the old text stays. Font and
// text are set before the positioning, which measures them.
void CInventorySlot::RefreshCounterText() {
    std::shared_ptr<CInventory> inventory = GetOwnerInventory();
    std::shared_ptr<CItem> item = GetSlotItem();
    auto* text = dynamic_cast<IGfxText2D*>(m_counterText.get());
    if (!text || !inventory || !item)
        return;
    text->SetFont(inventory->m_font);
    text->SetText(item->GetCounterText());
    color shade = GetWorldColor();
    if (item->IsComplete()) {
        const color& factor = inventory->m_completedColor;
        // Multiplied per channel: a world colour of (1, 1, 1, 0.5) with a factor of (0.5, 1, 0.5,
        // 1) gives (0.5, 1, 0.5, 0.5).
        shade = color{shade.r * factor.r, shade.g * factor.g, shade.b * factor.b, shade.a * factor.a};
    }
    m_counterText->SetColor(shade);
    PositionCounterText();
}

// Aligns the text to the slot's lower right corner; a positive offset moves it left and up. A 100
// by 80 slot, a 30 by 20 text and an offset of (5, 0) give (65, 60).
vec2 CInventorySlot::CounterTextOrigin(const vec2& slotSize, const vec2& textSize, const vec2& offset) {
    return vec2{slotSize.x - textSize.x - offset.x, slotSize.y - textSize.y - offset.y};
}

void CInventorySlot::PositionCounterText() {
    auto* text = dynamic_cast<IGfxText2D*>(m_counterText.get());
    if (!text || !GetOwnerInventory())
        return;
    const vec2 origin = CounterTextOrigin(vec2{GetWidth(), GetHeight()},
                                          vec2{text->GetTextWidth(), text->GetTextHeight()}, m_counterOffset);
    Matrix4 placement;
    placement.Translation(vec3{origin.x, origin.y, 0.0f});
    m_counterText->SetTransform(&placement);
}

// Shared by Update and UpdateGfxVisibility, so both apply the same rule.
bool CInventorySlot::CounterShown() const {
    std::shared_ptr<CItem> item = GetSlotItem();
    return item && item->ShowsCounter() && IsVisibleInHierarchy();
}

void CInventorySlot::Update(float timeStep) {
    CSlotBase::Update(timeStep);
    // Overrides the Show made by SetDisplayImage: an item not yet present in the inventory has its
    // image set but stays hidden.
    if (std::shared_ptr<CPanel> panel = GetDisplayPanel())
        panel->SetVisible(HasShownItem() && IsVisibleInHierarchy());
    if (m_counterText)
        m_counterText->SetVisible(CounterShown());
    // The flag puts the refresh off to this step, so several counter changes in between cost one
    // refresh.
    if (m_counterDirty) {
        RefreshCounterText();
        m_counterDirty = false;
    }
}

void CInventorySlot::UpdateGfxVisibility() {
    CSlotBase::UpdateGfxVisibility();
    if (m_counterText)
        m_counterText->SetVisible(CounterShown());
}

bool CInventorySlot::OnUnhandledProperty(const std::string& name, const std::string& group, const std::string& text) {
    // Takes over the old single-number margin, which counts as the horizontal offset: "12" becomes
    // (12, 0). Unreadable text becomes 0 and is still reported as handled.
    if (name != kLegacyCounterMargin || !group.empty())
        return CSlotBase::OnUnhandledProperty(name, group, text);
    int32_t margin = 0;
    if (!ParseInt(text, margin))
        margin = 0;
    m_counterOffset = vec2{static_cast<float>(margin), 0.0f};
    return true;
}

void CInventorySlot::OnEnter() {
    CSlotBase::OnEnter();
    // Created once; entering again reuses the same text object.
    if (!m_counterText)
        m_counterText = CreateGfxText();
    if (m_counterText) {
        m_counterText->SetColor(GetWorldColor());
        m_counterText->SetVisible(HasItem());
        // Gives the text a size to be placed by; RefreshCounterText replaces it if the slot has an
        // item and an owner.
        if (auto* text = dynamic_cast<IGfxText2D*>(m_counterText.get()))
            text->SetText("1/1");
        PositionCounterText();
        RefreshCounterText();
    }
    RefreshDisplay();
}

// --- pointer ---------------------------------------------------------------------------------------

void CInventorySlot::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CSlotBase::OnMouseEnter(previous, position);
    std::shared_ptr<CInventory> inventory = GetOwnerInventory();
    std::shared_ptr<CItem> item = GetSlotItem();
    // While an item is held, the slot leaves cursor and hover text alone, since they then belong
    // to the use of that item.
    if (!inventory || !inventory->IsOpen() || !item || !item->IsPresentInInventory() || inventory->GetHeldItem())
        return;
    InventorySlotFile::SetCursorLayer(kCursorLayer, kCursorName);
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
        hud->ShowHoverText(item->GetDisplayName(), color{1.0f, 1.0f, 1.0f, 1.0f}, std::string());
}

void CInventorySlot::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CSlotBase::OnMouseLeave(next, position);
    // Reset even if OnMouseEnter returned early: the slot may have been emptied or the inventory
    // closed since.
    InventorySlotFile::SetCursorLayer(kCursorLayer, std::string());
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
        hud->HideHoverText();
}

// Start of a drag or grab on the slot: picks its item unless another is held already. The flag is
// ignored.
void CInventorySlot::UseObject(bool) {
    std::shared_ptr<CItem> item = GetSlotItem();
    std::shared_ptr<CInventory> inventory = GetOwnerInventory();
    if (!item || !item->IsPresentInInventory() || !inventory || inventory->GetHeldItem())
        return;
    inventory->PickItem(item);
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
        hud->HideHoverText();
}

// Called when the held item is released on this slot. On an empty slot or its own slot the item
// goes back. On another item's slot, interaction state 1, which a mouse grab sets, picks that item
// instead; in other states nothing happens here and the gesture code settles the held item.
void CInventorySlot::UseOnObject(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CInventory> inventory = GetOwnerInventory();
    if (!item || !inventory)
        return;
    std::shared_ptr<CItem> mine = GetSlotItem();
    // A different item that is assigned here but not yet present blocks the slot: neither drop nor
    // pick.
    if (mine && !mine->IsPresentInInventory() && mine != item)
        return;
    if (!mine || mine == item)
        inventory->DropItem(false);
    else if (inventory->GetInteractionState() == 1)
        inventory->PickItem(mine);
}

// Offers nothing while the inventory is closed. A shown item at rest can be grabbed, and on touch
// input also dragged; an empty or flying slot takes taps only, so no item is pulled from a slot in
// motion.
void CInventorySlot::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    std::shared_ptr<CInventory> inventory = GetOwnerInventory();
    if (!inventory || !inventory->IsOpen())
        return;
    if (HasShownItem() && !IsSlotFlying()) {
        if (InventorySlotFile::IsTouchInput())
            kinds.insert(GESTURE_DRAG);
        kinds.insert(GESTURE_GRAB);
    } else {
        kinds.insert(GESTURE_TAP);
    }
}

} // namespace Orvex
