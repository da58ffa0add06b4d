/*
 * Runs the player's inventory: it puts collected items into slots, lets one item at a time be
 * held, and animates items between the scene, the hand and the slots. AddItem is the way in;
 * PickItem and HoldItem begin a hold, and DropItem, ReleaseHeldItem, TakeHeldItem and
 * ReleaseSelectedItem end it. These share m_selectedItem, the held item, and m_pickedSlot, the
 * slot it came from, which stays empty for an item held without a slot. m_interactionState chooses
 * how the held item is drawn, so code that changes the selection refreshes the visual afterwards
 * and keeps the item input filter in step.
 */
#include "game/inventory/Inventory.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "effects/IParticleEffect2D.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/GrabbedItemIcon.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/NewObjectPanel.h"
#include "game/inventory/ItemFlight.h"
#include "game/logic/actions/ItemActions.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/objects/HUD.h"
#include "game/objects/IHUD.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Panel.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"

#include <atomic>
#include <algorithm>

namespace Orvex {

namespace InventoryFile {
namespace {

// The characters of the slots' counters, for the font tools.
constexpr const char* kCounterCharacters = "01234567890/-";
// Used both to register the field and to recognise it in CollectUsedFonts, so the two names can't
// drift apart.
constexpr const char* kItemCountCharset = "Item Count Charset";

// Empty when there is no engine, no input service, or one of another class; callers test for that.
std::shared_ptr<CNewInput> Input() {
    ILorq* root = GetEngineInterface();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

bool IsTouchInput() {
    std::shared_ptr<CNewInput> input = Input();
    return input && input->IsTouchAvailable();
}

std::shared_ptr<ICursor> Cursor() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

// The classes that take pointer input while an item is held, in order.
constexpr const char* kItemUseClasses[] = {
    "CItem",           "CActiveElement", "CInventorySlot",          "CInventory", "CPassiveElement", "CItemBox",
    "CMinigameObject", "CZoomSwitcher",  "CFullscreenZoomSwitcher", "CHighLight", "CHighLightEx",    "CEvidence",
    "CZoomScene"};

// The start of a flight whose request names no source object, and the
// point of an unresolved pause or panel-start position.
constexpr vec2 kUnsourcedFlightStart{0.0f, 768.0f};
constexpr vec2 kUnresolvedPosition{512.0f, 384.0f};

vec2 WorldPositionOr(const std::shared_ptr<CHierarchyObject2D>& object) {
    return object ? object->GetWorldPosition() : kUnresolvedPosition;
}

// Lets a reference field name any 2D object and passes on only particle effects. Null goes in and
// comes out as null.
std::shared_ptr<CHierarchyObject2D> AsParticle(const std::shared_ptr<CHierarchyObject2D>& object) {
    return dynamic_cast<IParticleEffect2D*>(object.get()) ? object : nullptr;
}

// A scene's scale factor: the project's resolution over the scene's own
// size, per axis (1 where the scene has no size).
vec2 SceneScale(CBaseScene2D& scene) {
    // Example: a base width of 1000 over a view width of 2000 gives 0.5 on that axis. The test for
    // a positive size also keeps the division away from 0.
    const vec2 base = scene.GetBaseSize();
    const vec2 view = scene.GetViewSize();
    return vec2{view.x > 0.0f ? base.x / view.x : 1.0f, view.y > 0.0f ? base.y / view.y : 1.0f};
}

// The current inventory, held weakly.
// Set when the inventory attaches, on whichever thread loads it.
std::atomic<std::weak_ptr<CInventory>>& Current() {
    static std::atomic<std::weak_ptr<CInventory>> current;
    return current;
}

} // namespace
} // namespace InventoryFile

ORVEX_REGISTER_CLASS(CInventory, 0) {
    using C = CInventory;
    b.Field("Item panel", &C::m_itemPanel);
    b.CurrentGroup("Item Flight");
    b.Field("Averange Speed", &C::m_averageSpeed);
    b.Field("Speed sin multipler", &C::m_speedSinMultiplier);
    b.Field("Pause time", &C::m_pauseTime);
    b.Field("Min flight time", &C::m_minFlightTime);
    b.Field("Start Scale", &C::m_startScale);
    b.Field("Pause position", &C::m_pausePosition);
    b.Field("Panel start position", &C::m_panelStartPosition);
    b.Field("Particle", &C::m_flightParticle);
    b.Field("Flight end Particle", &C::m_flightEndParticle);
    b.CurrentGroup("Item Label");
    b.Field("Font", &C::m_font);
    // Under its group's name: the plain "Color" is the object's own.
    b.Field("Item Label", "Color", &C::m_labelColor);
    b.Field("Completed Color", &C::m_completedColor);
    b.Field(InventoryFile::kItemCountCharset, &C::m_itemCountCharset).Flags(FIELDFLAG_TEXT_KEY);
    b.CurrentGroup("");
    b.Field("Show on object collect", &C::m_showOnObjectCollect);
    b.Field("Inv Up Time After Hint", &C::m_invUpTimeAfterHint);
    b.Field("Property Player Can Drop Item", &C::m_playerCanDropItem).Flags(FIELDFLAG_MARKED);
    for (const char* event : {"OnItemPickFromInv", "OnItemDropToInv", "OnHint"})
        b.Event("Events", event);
    // The same name is registered as an event and as a trigger, and PickItem fires both.
    b.Trigger<void()>("OnItemPickFromInv");
    b.Trigger<void()>("OnItemDrop");
    b.Method("DropSelected", &C::DropSelectedItem);
    // FlyItemToSlot connects a flight's end to this method by its name, so the two strings must
    // match.
    b.Method("OnDropAnimEnded", &C::OnDropAnimEnded);
}

CInventory::CInventory() = default;
CInventory::~CInventory() = default;

std::shared_ptr<CInventory> CInventory::GetInstance() { return InventoryFile::Current().load().lock(); }

// Empty when nothing is selected and also when the selected object is not a CItem.
std::shared_ptr<CItem> CInventory::GetHeldItem() const { return std::dynamic_pointer_cast<CItem>(GetSelectedItem()); }

std::shared_ptr<CHierarchyObject2D> CInventory::GetDockParticle() const {
    return InventoryFile::AsParticle(m_flightEndParticle.lock());
}

void CInventory::ClearHudHover() {
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance()) {
        hud->HideHoverText();
        hud->SetHoveredObject(nullptr);
    }
}

void CInventory::CancelGestures() {
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->RequestReset();
}

// Looks only at items that sit in slots, so an item flying back to the map does not count.
// CanCloseNow uses it to keep the bar open until arrivals have landed.
bool CInventory::IsAnyItemFlying() const {
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        std::shared_ptr<CItem> item = itemSlot ? itemSlot->GetSlotItem() : nullptr;
        if (item && item->GetFlightsInProgress() > 0)
            return true;
    }
    return false;
}

// --- collecting ----------------------------------------------------------------------------------------

bool CInventory::AddItem(const std::shared_ptr<CItem>& item) {
    // Three ways lead on from here: an item already owned gains an instance, a non-collectable one
    // goes into the hand, and a new collectable one gets a slot. False means that the item was not
    // taken.
    if (!item)
        return false;
    // The event and the timed opening come before the item is placed, so they also happen when the
    // method later returns false.
    FireEventActions("OnCollected");
    TimedOpen();
    // In a slot (1) or held (2), the item has its place already, and only its count and the view
    // of its slot change. Used-up (-1) and in-scene (0) items go on below.
    if (item->GetObjectState() >= ITEMSTATE_IN_SLOT) {
        item->AddArrivingInstance();
        ShowItemSlot(item);
        return true;
    }
    // Fails when the player already holds something, since HoldItem takes an item only into an
    // empty hand.
    if (!item->IsCollectable())
        return HoldItem(item);
    // Sorted first, so that the search below finds the first empty slot in slot order.
    SortSlotsIfNeeded();
    std::shared_ptr<CInventorySlot> target;
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        if (itemSlot && !itemSlot->HasItem()) {
            target = itemSlot;
            break;
        }
    }
    // No empty slot is left, so the bar grows by one. A new slot of another class casts to null,
    // and the item is refused.
    if (!target)
        target = std::dynamic_pointer_cast<CInventorySlot>(CreateSlot());
    if (!target)
        return false;
    uint32_t slideCount = 0;
    const int index = FindSlotIndex(target);
    // Counts how far the target lies beyond the nearest earlier slot inside the panel: with the
    // target at index 7 and index 4 the nearest one inside, slideCount is 3. It stays 0 when the
    // target is inside or no earlier slot is.
    if (!IsSlotInsidePanel(target, true)) {
        for (int i = index - 1; i >= 0; --i) {
            if (IsSlotInsidePanel(m_slots[static_cast<size_t>(i)], true)) {
                slideCount = static_cast<uint32_t>(index - i);
                break;
            }
        }
    }
    // The slot may refuse the item; nothing has been counted for it by then.
    if (!target->PutItem(item))
        return false;
    if (m_showOnObjectCollect)
        TimedOpen();
    item->AddArrivingInstance();
    // Asked again, because the slots slide only if the target is still outside. The test for an
    // empty list keeps size() - 1 from wrapping round to a huge index.
    if (!IsSlotInsidePanel(target, true) && slideCount != 0 && !m_slots.empty())
        ShiftSlotsForward(0, static_cast<uint32_t>(m_slots.size() - 1), slideCount);
    return true;
}

void CInventory::ShowItemSlot(const std::shared_ptr<CItem>& item) {
    // An item without a slot, such as one held straight from the scene, is ignored.
    std::shared_ptr<CInventorySlot> slot = item ? item->GetInventorySlot() : nullptr;
    if (slot)
        ShowSlot(slot, m_invUpTimeAfterHint);
}

// Works from the slots alone, so an item that HoldItem took without a slot is not added.
void CInventory::CollectItems(CHierarchyObjectCollection& collection) {
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        if (std::shared_ptr<CItem> item = itemSlot ? itemSlot->GetSlotItem() : nullptr)
            collection.Add(item);
    }
}

// --- the held item's presentation ---------------------------------------------------------------------

void CInventory::SetItemInputFilter() {
    // Cleared first, so that picking a second item while one is held replaces the entries instead
    // of adding them twice.
    ClearItemInputFilter();
    std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
    if (!manager)
        return;
    CActiveWidgetsFilter& filter = manager->GetFilter();
    // Blocks the base widget class and then lets the listed classes through. All entries carry
    // WIDGET_CATEGORY_INV_ITEM, which is how ClearItemInputFilter removes them together and leaves
    // other categories alone.
    filter.AddBlockedClass("CWidget", WIDGET_CATEGORY_INV_ITEM);
    for (const char* allowed : InventoryFile::kItemUseClasses)
        filter.AddAllowedClass(allowed, WIDGET_CATEGORY_INV_ITEM);
}

void CInventory::ClearItemInputFilter() {
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->GetFilter().ClearEntry(WIDGET_CATEGORY_INV_ITEM);
}

void CInventory::EnsureDragPanel() {
    // Created on first need and reused until DetachFromHierarchy drops it. It stays null when
    // there is no hierarchy, so callers test it again.
    if (m_dragPanel)
        return;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    // The panel becomes the inventory's sibling; without a parent it becomes its child.
    std::shared_ptr<IHierarchyObject> parent = GetParent();
    m_dragPanel = std::dynamic_pointer_cast<CPanel>(
        hierarchy->CreateNamedObject(kDragPanelName, "CPanel", parent ? parent : GetSelfObject()));
    if (!m_dragPanel)
        return;
    // The panel is only a picture; if it took input, it could catch the pointer before the objects
    // beneath it.
    m_dragPanel->SetNoInput(true);
    m_dragPanel->Hide();
    m_dragPanel->SetBlendMode(1);
}

void CInventory::HeldItemSizeAndRatio(const CItem& item, vec2& size, vec2& ratio) {
    // These are the results when no item scene is used: the plain picture size and a ratio of 1.
    // The method returns early with them for a collectable item in a widescreen project and for an
    // item outside a 2D scene.
    size = item.GetInventoryImageSize();
    ratio = vec2{1.0f, 1.0f};
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    const bool ignoreItemScene = project && project->IsWidescreenProject() && item.IsCollectable();
    std::shared_ptr<CBaseScene2D> itemScene = ignoreItemScene ? nullptr : item.GetScene2D();
    if (!itemScene)
        return;
    // The coordinate conversion is called on a non-const item, while the parameter is const.
    auto& mutableItem = const_cast<CItem&>(item);
    // The size goes from the item's coordinates through world to the inventory's, so that the
    // picture looks as large in the hand as in its scene.
    size = WorldToLocalVector(mutableItem.LocalToWorldVector(size));
    // The ratio compares the two scenes' scale factors: 0.5 for the item's scene and 0.25 for the
    // inventory's give 2. An axis whose own factor is 0 keeps the item scene's factor undivided.
    ratio = InventoryFile::SceneScale(*itemScene);
    if (std::shared_ptr<CBaseScene2D> ownScene = GetScene2D()) {
        const vec2 own = InventoryFile::SceneScale(*ownScene);
        ratio = vec2{own.x != 0.0f ? ratio.x / own.x : ratio.x, own.y != 0.0f ? ratio.y / own.y : ratio.y};
    }
}

// Draws the held item in one of three ways: the drag panel in states 0 and 2, a cursor layer in
// state 1, the touch icon in state 3. Other states draw nothing. mayOpen matters only in state 3.
void CInventory::ShowHeldItem(bool show, bool mayOpen) {
    std::shared_ptr<CItem> item = GetHeldItem();
    if (!item || !show) {
        HideHeldItem();
        return;
    }
    vec2 size;
    vec2 ratio;
    HeldItemSizeAndRatio(*item, size, ratio);
    switch (m_interactionState) {
    case 0:
    case 2: {
        EnsureDragPanel();
        if (!m_dragPanel)
            return;
        m_dragPanel->SetTexture(item->GetInventoryImage());
        m_dragPanel->SetWidth(size.x);
        m_dragPanel->SetHeight(size.y);
        // The pivot is the hotspot measured from the picture's middle: hotspot (10, -5) on an 80
        // by 60 panel gives (50, 25). Width and height must be set before this, because they are
        // read back here.
        const vec2 hotspot = item->GetHotspotOffset();
        m_dragPanel->SetPivot(
            vec2{hotspot.x + m_dragPanel->GetWidth() * 0.5f, hotspot.y + m_dragPanel->GetHeight() * 0.5f});
        m_dragPanel->Show();
        break;
    }
    case 1: {
        std::shared_ptr<ICursor> cursor = InventoryFile::Cursor();
        if (!cursor)
            return;
        SCursorState state;
        state.name = item->GetInventoryImage();
        state.hotspot = item->GetHotspotOffset();
        state.scale = vec2{1.0f, 1.0f};
        // HideHeldItem empties this same layer, so both must use the same constant.
        state.layer = kHeldItemCursorLayer;
        state.tint = item->GetColor();
        cursor->SetLayerState(state);
        break;
    }
    case 3: {
        // Asked before ShowIcon, which makes the icon visible and would turn the answer round. The
        // bar therefore opens for the first item shown, not when one picture replaces another.
        if (mayOpen && !CGrabbedItemIcon::IsInUse())
            Open();
        // The icon receives the unconverted picture size with the ratio as its scale, where the
        // drag panel receives the converted size. It follows the item's slot.
        if (std::shared_ptr<CGrabbedItemIcon> icon = CGrabbedItemIcon::GetInstance())
            icon->ShowIcon(item->GetInventoryImage(), item->GetInventoryImageSize(), ratio, item->GetInventorySlot());
        break;
    }
    default:
        break;
    }
}

// Clears all three presentations whatever the interaction state is, because the state may have
// changed since the item was drawn.
void CInventory::HideHeldItem() {
    if (std::shared_ptr<CGrabbedItemIcon> icon = CGrabbedItemIcon::GetInstance())
        icon->HideIcon();
    if (std::shared_ptr<ICursor> cursor = InventoryFile::Cursor())
        cursor->SetCursor(kHeldItemCursorLayer, std::string(), vec2{1.0f, 1.0f}, vec2{0.0f, 0.0f}, 0.0f);
    if (m_dragPanel)
        m_dragPanel->Hide();
}

// Tells where the held item is drawn, as the starting point for flights. It answers from the
// pointer, the drag panel or the touch icon by interaction state, and gives (0, 0) when that
// source is missing or the state is another one.
vec2 CInventory::GetHeldItemPosition() {
    switch (m_interactionState) {
    case 0:
    case 1: {
        std::shared_ptr<CNewInput> input = InventoryFile::Input();
        vec2 point = input ? input->GetPointerPosition() : vec2{};
        if (std::shared_ptr<CItem> item = GetHeldItem()) {
            const vec2 hotspot = item->GetHotspotOffset();
            // Pointer (300, 200) with hotspot (10, -5) gives (290, 205).
            point = vec2{point.x - hotspot.x, point.y - hotspot.y};
        }
        return point;
    }
    case 2:
        return m_dragPanel ? m_dragPanel->GetWorldPosition() : vec2{};
    case 3: {
        std::shared_ptr<CGrabbedItemIcon> icon = CGrabbedItemIcon::GetInstance();
        return icon ? icon->GetWorldPosition() : vec2{};
    }
    default:
        return vec2{};
    }
}

std::shared_ptr<CItemFlight> CInventory::CreateItemFlight() {
    if (!GetHierarchy())
        return nullptr;
    // Flights go under the HUD when there is one. The hierarchy is then asked of the parent and
    // not of the inventory, so that the flight is created where its parent lives.
    std::shared_ptr<IHierarchyObject> parent = CHUD::GetInstance();
    if (!parent)
        parent = GetSelfObject();
    std::shared_ptr<IHierarchy> hierarchy = parent->GetHierarchy();
    if (!hierarchy)
        return nullptr;
    std::string name;
    // Takes the first number whose name is free among the parent's children: with 0 and 1 in the
    // air, the new flight gets 2.
    for (int i = 0; i <= kMaxFlightNumber; ++i) {
        name = kFlightNamePrefix + std::to_string(i) + "__";
        if (!parent->FindChild(name))
            break;
    }
    return std::dynamic_pointer_cast<CItemFlight>(hierarchy->CreateNamedObject(name, "CItemFlight", parent));
}

vec2 CInventory::IconFitScale(const std::shared_ptr<CItem>& item) const {
    if (!item)
        return vec2{1.0f, 1.0f};
    const vec2 icon = item->GetIconImageSize();
    const float width = item->GetWidth();
    const float height = item->GetHeight();
    // A picture without size cannot be fitted: it keeps its scale.
    if (!(width > 0.0f) || !(height > 0.0f))
        return vec2{1.0f, 1.0f};
    // The smaller ratio goes on both axes, so the picture fits the icon without distortion: a 200
    // by 100 item in a 50 by 50 icon gives min(0.25, 0.5) = 0.25.
    const float s = std::min(icon.x / width, icon.y / height);
    return vec2{s, s};
}

vec2 CInventory::GetPausePosition() const { return InventoryFile::WorldPositionOr(m_pausePosition.lock()); }

vec2 CInventory::GetPanelStartPosition() const { return InventoryFile::WorldPositionOr(m_panelStartPosition.lock()); }

// --- flights -------------------------------------------------------------------------------------------

void CInventory::ApplyFlightSettings(CItemFlight& flight) const {
    flight.SetSpeedSinMultiplier(m_speedSinMultiplier);
    flight.SetMinFlightTime(m_minFlightTime);
    flight.SetSpeed(m_averageSpeed);
}

// The flight goes from the source object to the pause position, waits there at full scale for
// m_pauseTime, and then shrinks into the slot. The item must have its slot already, since the slot
// is the last waypoint.
void CInventory::FlyItemFromObject(const std::shared_ptr<CItem>& item, const SItemRef& request) {
    if (!item || !item->GetInventorySlot())
        return;
    std::shared_ptr<CItemFlight> flight = CreateItemFlight();
    if (!flight)
        return;
    flight->SetStartScale(m_startScale, m_startScale);
    ApplyFlightSettings(*flight);
    const vec2 start = request.source ? request.source->GetWorldPosition() : InventoryFile::kUnsourcedFlightStart;
    flight->SetStartPosition(start.x, start.y);
    flight->SetStartRotation(request.source ? request.source->GetWorldRotation() : 0.0f);
    flight->SetFlyingObject(item, false);
    flight->SetParticleEnabled(true);
    flight->SetParticleTemplate(InventoryFile::AsParticle(m_flightParticle.lock()));
    flight->AddWaypointAtPoint(GetPausePosition(), 1.0f, 1.0f, m_pauseTime);
    const vec2 fit = IconFitScale(item);
    flight->AddWaypointAtObject(item->GetInventorySlot(), fit.x, fit.y, 0.0f);
    flight->Start();
    // The request's texture is set after Start, as in the other two flights that take a request.
    if (request.Has(ITEMREF_CUSTOM_TEXTURE))
        flight->SetTexture(request.texture);
}

// Like FlyItemFromObject, but it begins at the panel's start position with scale 1 and goes
// straight to the slot without a pause.
void CInventory::FlyItemFromPanel(const std::shared_ptr<CItem>& item, const SItemRef& request) {
    if (!item || !item->GetInventorySlot())
        return;
    std::shared_ptr<CItemFlight> flight = CreateItemFlight();
    if (!flight)
        return;
    flight->SetStartScale(1.0f, 1.0f);
    ApplyFlightSettings(*flight);
    const vec2 start = GetPanelStartPosition();
    flight->SetStartPosition(start.x, start.y);
    flight->SetFlyingObject(item, false);
    flight->SetParticleEnabled(true);
    flight->SetParticleTemplate(InventoryFile::AsParticle(m_flightParticle.lock()));
    const vec2 fit = IconFitScale(item);
    flight->AddWaypointAtObject(item->GetInventorySlot(), fit.x, fit.y, 0.0f);
    flight->Start();
    // Once the flight has moved up a level, its number is free again under the old parent and a
    // later flight can get it too. The item's name keeps the two apart when the items differ.
    flight->SetName(flight->GetName() + item->GetName());
    std::shared_ptr<IHierarchyObject> parent = flight->GetParent();
    // The flight stays where it is when its parent has no parent.
    if (std::shared_ptr<IHierarchyObject> above = parent ? parent->GetParent() : nullptr)
        flight->MoveToParent(above, true);
    if (request.Has(ITEMREF_CUSTOM_TEXTURE))
        flight->SetTexture(request.texture);
}

void CInventory::FlyItemToSlot(const std::shared_ptr<CItem>& item, const SItemRef& request) {
    // Needs an item in a slot or held; an item in the scene or used up gets no flight.
    if (!item || item->GetObjectState() < ITEMSTATE_IN_SLOT || !item->GetInventorySlot())
        return;
    std::shared_ptr<CItemFlight> flight = CreateItemFlight();
    if (!flight)
        return;
    flight->SetFlyingObject(item, true);
    flight->SetStartScale(1.0f, 1.0f);
    ApplyFlightSettings(*flight);
    vec2 start;
    // The flag starts the flight at the bare pointer. Without it, as in DropItem's empty request,
    // the flight starts where the held item is drawn.
    if (request.Has(ITEMREF_FROM_CURSOR)) {
        std::shared_ptr<CNewInput> input = InventoryFile::Input();
        start = input ? input->GetPointerPosition() : vec2{};
    } else {
        start = GetHeldItemPosition();
    }
    flight->SetStartPosition(start.x, start.y);
    flight->SetParticleTemplate(InventoryFile::AsParticle(m_flightParticle.lock()));
    flight->AddWaypointAtObject(item->GetInventorySlot(), 1.0f, 1.0f, 0.0f);
    flight->Start();
    // The put sound plays when the flight ends, not when the player lets go.
    flight->ConnectTrigger(CItemFlight::kOnFinished, GetSelfObject(), "OnDropAnimEnded");
    if (request.Has(ITEMREF_CUSTOM_TEXTURE))
        flight->SetTexture(request.texture);
}

void CInventory::FlyItemToMap(const std::shared_ptr<CItem>& item) {
    // The item must still be held or in a slot here, so DropItem changes its state to in-scene
    // only after this call.
    if (!item || item->GetObjectState() < ITEMSTATE_IN_SLOT)
        return;
    std::shared_ptr<CItemFlight> flight = CreateItemFlight();
    if (!flight)
        return;
    vec2 size;
    vec2 ratio;
    // Only the ratio is used. It serves as start and end scale, so the picture keeps its scale on
    // the way back to its holder.
    HeldItemSizeAndRatio(*item, size, ratio);
    flight->SetFlyingObject(item, true);
    flight->SetStartScale(ratio.x, ratio.y);
    ApplyFlightSettings(*flight);
    const vec2 start = GetHeldItemPosition();
    flight->SetStartPosition(start.x, start.y);
    flight->SetParticleTemplate(InventoryFile::AsParticle(m_flightParticle.lock()));
    flight->AddWaypointAtObject(item->GetHolder(), ratio.x, ratio.y, 0.0f);
    flight->Start();
    // The end of the flight tells the item that it is back; ReturnToMapNow makes the same call
    // directly.
    flight->ConnectTrigger(CItemFlight::kOnFinished, item, "OnReturnedToMap");
}

void CInventory::OnDropAnimEnded() { PlayMechanicsSound(kPutSound); }

// --- picking, holding, dropping ------------------------------------------------------------------------

void CInventory::PickItem(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CItem> held = GetHeldItem();
    // A second tap on the held item changes nothing, and neither does a pick while the inventory
    // is busy.
    if (!item || item == held || IsBusy())
        return;
    // A non-collectable item has no slot to change places with, so it must be dropped or used
    // before another is picked.
    if (held && !held->IsCollectable())
        return;
    SetItemInputFilter();
    if (std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot()) {
        slot->FireTrigger("OnSelectItem");
        std::shared_ptr<CInventorySlot> picked = m_pickedSlot.lock();
        // The new item moves into the slot the hold began in, so m_pickedSlot stays as it is. With
        // A held from slot 1 and B picked in slot 4, B ends in slot 1 as the held item and A lies
        // in slot 4.
        if (held && picked) {
            slot->SwapContents(picked);
            held->SetObjectState(ITEMSTATE_IN_SLOT);
            std::shared_ptr<CItem> now = picked->GetSlotItem();
            // Read back from the slot after the swap; it may be empty, hence the test before the
            // state is set.
            m_selectedItem = now;
            if (now)
                now->SetObjectState(ITEMSTATE_HELD);
        } else {
            m_selectedItem = item;
            m_pickedSlot = slot;
            item->SetObjectState(ITEMSTATE_HELD);
        }
    }
    if (std::shared_ptr<CInventorySlot> picked = m_pickedSlot.lock()) {
        // The call itself does the work: it is repeated until the slot can move no further.
        while (picked->MoveDown()) {
        }
    }
    RefreshHeldItemVisual();
    FireEventActions("OnItemPickFromInv");
    FireTrigger("OnItemPickFromInv");
    // A hint that is still running ends when the player picks an item.
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
    PlayMechanicsSound(kPickSound);
}

void CInventory::OfferBackToHolder(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CHierarchyObject2D> holder = item->GetHolder();
    if (!holder)
        return;
    Function<void(std::shared_ptr<CItem>)> call;
    // A holder may offer "InsertItem" with or without a result, so both signatures are tried, the
    // one without first. The bool is not used: the caller returns the item to the scene in either
    // case. An item without a holder is skipped.
    if (holder->BindFunction("InsertItem", call)) {
        call(SEventCallInfo{item}, item);
        return;
    }
    Function<bool(std::shared_ptr<CItem>)> test;
    if (holder->BindFunction("InsertItem", test))
        test(SEventCallInfo{item}, item);
}

// Goes through the steps of a flight home at once, with the state changing between start and end,
// so that the item gets the same calls as after a real flight. The item must not be null.
void CInventory::ReturnToMapNow(const std::shared_ptr<CItem>& item) {
    item->OnFlightStart();
    item->SetObjectState(ITEMSTATE_IN_SCENE);
    item->OnFlightEnd();
    item->OnReturnedToMap();
}

// Ends the hold and sends the item home: a collectable one into its slot, another one back to its
// holder in the scene. With immediate set, no flight is made.
void CInventory::DropItem(bool immediate) {
    std::shared_ptr<CItem> item = GetHeldItem();
    if (!item) {
        // The selection may still name something that is not a CItem; it is dropped as well.
        m_selectedItem.reset();
        return;
    }
    if (InventoryFile::IsTouchInput())
        ClearHudHover();
    ClearItemInputFilter();
    // Cleared before the events below, so that actions which ask for the held item find none.
    m_selectedItem.reset();
    if (m_interactionState == 1 || m_interactionState == 3)
        CancelGestures();
    item->FireEventActions("OnItemDrop");
    if (item->IsCollectable()) {
        FireEventActions("OnItemDropToInv");
        SortSlotsIfNeeded();
        if (std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot()) {
            slot->PutItem(item);
            // Forgotten before the bar opens or closes, because CanCloseNow refuses as long as a
            // picked slot is set.
            m_pickedSlot.reset();
            if (m_showOnObjectCollect)
                Open();
            else
                Close();
            item->SetObjectState(ITEMSTATE_IN_SLOT);
            if (!immediate)
                FlyItemToSlot(item, SItemRef{});
        }
    } else {
        OfferBackToHolder(item);
        if (!immediate && !item->GetSkipFlyAnimation()) {
            // The flight has to come before the state change, since FlyItemToMap ignores an item
            // that is already in the scene.
            FlyItemToMap(item);
            item->SetObjectState(ITEMSTATE_IN_SCENE);
        } else {
            ReturnToMapNow(item);
        }
        m_pickedSlot.reset();
    }
    // Comes last, after the flights above have read their starting point from the way the held
    // item was drawn.
    RefreshHeldItemVisual();
}

bool CInventory::HoldItem(const std::shared_ptr<CItem>& item) {
    // Only a non-collectable item can be held without a slot, and only in an empty hand.
    // GetSelectedItem is asked, so a selected object that is not a CItem also counts as a full
    // hand.
    if (GetSelectedItem() || !item || item->IsCollectable())
        return false;
    m_selectedItem = item;
    item->SetObjectState(ITEMSTATE_HELD);
    RefreshHeldItemVisual();
    SetItemInputFilter();
    return true;
}

// Ends the hold of a non-collectable item without a flight, a drop event or a call to its holder.
// False means that the given item was not held that way.
bool CInventory::ReleaseHeldItem(const std::shared_ptr<CItem>& item) {
    if (!item || item != GetHeldItem() || item->IsCollectable())
        return false;
    ClearItemInputFilter();
    m_selectedItem.reset();
    item->SetObjectState(ITEMSTATE_IN_SCENE);
    RefreshHeldItemVisual();
    return true;
}

// Like ReleaseHeldItem, but it takes whatever non-collectable item is held and hands it to the
// caller, who decides where it goes.
std::shared_ptr<CItem> CInventory::TakeHeldItem() {
    std::shared_ptr<CItem> item = GetHeldItem();
    if (!item || item->IsCollectable())
        return nullptr;
    ClearItemInputFilter();
    item->SetObjectState(ITEMSTATE_IN_SCENE);
    m_selectedItem.reset();
    RefreshHeldItemVisual();
    return item;
}

bool CInventory::SwapHeldItem(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CItem> held = GetHeldItem();
    if (!item || !held || item->IsCollectable() || held->IsCollectable())
        return false;
    // Swapping an item with itself counts as success and leaves the state untouched.
    if (item == held)
        return true;
    // The old item goes home before the new one is selected. The input filter is not touched,
    // because something is held before and after the swap.
    OfferBackToHolder(held);
    ReturnToMapNow(held);
    m_selectedItem = item;
    item->SetObjectState(ITEMSTATE_IN_SLOT);
    RefreshHeldItemVisual();
    return true;
}

void CInventory::ReleaseSelectedItem(const std::shared_ptr<CItem>& item) {
    if (!item)
        return;
    // The hold ends only when this is the held item; another item can be used up while the player
    // keeps holding theirs.
    if (item == GetHeldItem()) {
        m_selectedItem.reset();
        m_pickedSlot.reset();
        ClearHudHover();
        CancelGestures();
    }
    // The slot is fetched before the instance is consumed, because the item's state afterwards
    // decides whether that slot is emptied.
    std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot();
    item->ConsumeInstance();
    const int32_t state = item->GetObjectState();
    // An item with instances left stays in its slot; one that is used up or back in the scene
    // leaves it.
    if (slot && (state == ITEMSTATE_USED_UP || state == ITEMSTATE_IN_SCENE))
        slot->TakeItem(true);
    ClearItemInputFilter();
    // Closes the gap that an emptied slot leaves in the row.
    CompactSlots();
    RefreshHeldItemVisual();
}

void CInventory::ReleaseSelectedItem(const std::shared_ptr<IHierarchyObject>& item) {
    // An object that is not a CItem casts to null, and the overload for items then does nothing.
    // The swap below returns false in the same way.
    ReleaseSelectedItem(SceneCast<CItem>(item));
}

bool CInventory::SwapHeldItem(const std::shared_ptr<IHierarchyObject>& item) {
    return SwapHeldItem(SceneCast<CItem>(item));
}

bool CInventory::ShowItemInPanel(const std::shared_ptr<CItem>& item, const SItemRef& request) {
    // False without an item panel, with a panel of another class, or when the panel does not show
    // the item.
    auto panel = SceneCast<CNewObjectPanel>(GetItemPanel());
    return panel && panel->ShowItem(item, request);
}

bool CInventory::GetItemPanelLabelFont(std::string& font) const {
    std::shared_ptr<CHierarchyObject> panel = GetItemPanel();
    if (auto newObjectPanel = SceneCast<CNewObjectPanel>(panel))
        return newObjectPanel->GetLabelFont(font);
    // Another kind of panel answers with the first label among its direct children; labels deeper
    // down are not searched.
    for (int i = 0; panel && i < panel->GetChildCount(); ++i) {
        if (auto label = SceneCast<CBaseLabel>(panel->GetChild(i))) {
            font = label->GetFontName();
            return true;
        }
    }
    return false;
}

bool CInventory::MakeItemStatic(const std::shared_ptr<CItem>& item) {
    if (!item)
        return false;
    // A held item leaves its slot but stays in the hand: the selection is kept, and the state is
    // written as held again once the slot has been emptied.
    if (item->IsCollectable() && item == GetHeldItem()) {
        if (std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot())
            slot->TakeItem(true);
        item->SetObjectState(ITEMSTATE_HELD);
        Close();
    }
    // Changed last, because the test above needs the old value.
    item->m_collectable = false;
    return true;
}

// Moves the filled slots to the front places in their present order and the empty ones behind
// them. With places at x 0, 100, 200 and 300 and the second slot empty, the slots at 200 and 300
// slide to 100 and 200, and the empty one ends at 300.
void CInventory::CompactSlots() {
    SortSlotsIfNeeded();
    std::vector<std::shared_ptr<CSlotBase>> filled;
    std::vector<std::shared_ptr<CSlotBase>> empty;
    std::vector<vec2> places;
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        // Target positions are used, so that slots still sliding from an earlier call count at the
        // place they are heading for.
        places.push_back(slot->GetTargetPosition());
        (slot->HoldsContent() ? filled : empty).push_back(slot);
    }
    bool moved = false;
    for (size_t i = 0; i < filled.size(); ++i) {
        const vec2 target = filled[i]->GetTargetPosition();
        // Exact comparison works here: both values come from the same target positions, so a slot
        // that keeps its place compares equal.
        if (target.x != places[i].x || target.y != places[i].y) {
            filled[i]->MoveTo(places[i], kCompactSpeed, false);
            moved = true;
        }
    }
    // With no filled slot moved, the empty ones are already behind. Past this point filled has at
    // least one entry, which back() below needs.
    if (!moved || filled.empty())
        return;
    // The list still has the old order while the places have changed, so the next
    // SortSlotsIfNeeded has to sort again.
    m_slotsNeedSort = true;
    const vec2 last = filled.back()->GetPosition();
    const vec2 base{last.x + m_slotsOffset.x, last.y + m_slotsOffset.y};
    for (size_t j = 0; j < empty.size(); ++j) {
        // Empty slots are first put beyond the last filled one and slide in from there, instead of
        // crossing the filled slots on their way to the end.
        empty[j]->SetPosition(vec2{base.x + m_slotsOffset.x * static_cast<float>(j), base.y});
        empty[j]->MoveTo(places[filled.size() + j], kCompactSpeed, false);
    }
}

// --- frame, enter, attach -----------------------------------------------------------------------------------

void CInventory::CheatCollectItems() {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!hierarchy)
        return;
    // Finds the items worth collecting through what asks for them: the conditions that test for a
    // picked item, then the actions that use one. An item named more than once gets CheatCollect
    // each time.
    std::shared_ptr<CHierarchyObjectCollection> conditions =
        hierarchy->CollectObjectsOfClass(CItemPickedCondition::GetStaticTypeInfo());
    for (size_t i = 0; conditions && i < conditions->items.size(); ++i) {
        auto condition = std::dynamic_pointer_cast<CItemPickedCondition>(conditions->items[i]);
        // Conditions about bad items are left out.
        if (!condition || condition->IsBadItemCondition())
            continue;
        if (auto item = std::dynamic_pointer_cast<CItem>(condition->m_item.lock()))
            item->CheatCollect();
    }
    std::shared_ptr<CHierarchyObjectCollection> uses =
        hierarchy->CollectObjectsOfClass(CUseItemAction::GetStaticTypeInfo());
    for (size_t i = 0; uses && i < uses->items.size(); ++i) {
        auto use = std::dynamic_pointer_cast<CUseItemAction>(uses->items[i]);
        if (auto item = SceneCast<CItem>(use ? use->GetTarget() : nullptr))
            item->CheatCollect();
    }
}

void CInventory::Update(float timeStep) {
    CInventoryBase::Update(timeStep);
    // The cheat key works only with a cheat profile and not during an inspection load. The base
    // step has run by then in both cases.
    if (IsInspectionLoad() || !IsCheatProfileActive())
        return;
    std::shared_ptr<CNewInput> input = InventoryFile::Input();
    if (input && input->WasReleased(kCheatCollectKey))
        CheatCollectItems();
}

void CInventory::OnEnter() {
    CInventoryBase::OnEnter();
    if (IsInspectionLoad())
        return;
    // The hold is rebuilt from the items themselves: the first slot whose item is in the held
    // state supplies both the slot and the selection. If none is, both stay empty.
    m_pickedSlot.reset();
    m_selectedItem.reset();
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        std::shared_ptr<CItem> item = itemSlot ? itemSlot->GetSlotItem() : nullptr;
        if (item && item->GetObjectState() == ITEMSTATE_HELD) {
            m_pickedSlot = itemSlot;
            m_selectedItem = item;
            return;
        }
    }
}

void CInventory::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CInventoryBase::AttachToHierarchy(hierarchy);
    std::weak_ptr<CInventory> current = InventoryFile::Current().load();
    // The first live inventory stays current, unlike the grabbed icon, where the last one attached
    // wins. A reference to a destroyed inventory counts as none and is replaced.
    if (!current.lock() && hierarchy) {
        auto self = std::static_pointer_cast<CInventory>(GetSelfObject());
        // Inventories may attach on different threads. The exchange succeeds only if the stored
        // reference is still the one loaded above, so of two that arrive together one wins, and
        // only the winner registers with IInventory.
        if (InventoryFile::Current().compare_exchange_strong(current, self))
            IInventory::SetInstance(self);
    }
}

void CInventory::DetachFromHierarchy() {
    // The cursor is reached through the engine and is not part of this hierarchy, so the held
    // item's picture has to be taken off it here, while the selection still tells that there is
    // one.
    if (GetSelectedItem()) {
        if (std::shared_ptr<ICursor> cursor = InventoryFile::Cursor())
            cursor->SetNamedCursor(kHeldItemCursorLayer, std::string());
    }
    m_dragPanel.reset();
    std::weak_ptr<CInventory> current = InventoryFile::Current().load();
    // Only the current inventory clears the references. If another has taken its place in the
    // meantime, the exchange fails and that one stays registered.
    if (current.lock().get() == this && InventoryFile::Current().compare_exchange_strong(current, {}))
        IInventory::SetInstance(nullptr);
    m_selectedItem.reset();
    m_pickedSlot.reset();
    CInventoryBase::DetachFromHierarchy();
}

void CInventory::OnCreatedInHierarchy(bool loadedFromFile) {
    CInventoryBase::OnCreatedInHierarchy(loadedFromFile);
    if (IsInspectionLoad()) {
        for (const char* sound : {kPickSound, kPutSound, kHintSound})
            RegisterMechanicsSound(sound);
    }
}

bool CInventory::CanCloseNow() {
    // The bar has to stay while an item picked from it is out, while an item is still flying to a
    // slot, and until the keep-open time has run out.
    return CInventoryBase::CanCloseNow() && !m_pickedSlot.lock() && !IsAnyItemFlying() && m_keepOpenTime <= 0.0f;
}

bool CInventory::IsAnimating(float& remaining) {
    // A held item counts as an unfinished animation; remaining is not written in this case.
    if (GetSelectedItem())
        return true;
    return CInventoryBase::IsAnimating(remaining);
}

void CInventory::FinishAnimations() {
    CInventoryBase::FinishAnimations();
    // Drops the held item, which would otherwise make IsAnimating return true for as long as it is
    // held.
    if (GetSelectedItem())
        DropItem(false);
}

bool CInventory::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                  const std::string& extra) {
    // The counter characters are drawn with the label font, so that font is the answer for this
    // property; other properties go to the base class.
    if (property == InventoryFile::kItemCountCharset) {
        fonts.push_back(m_font);
        return true;
    }
    return CInventoryBase::CollectUsedFonts(property, contentType, fonts, extra);
}

void CInventory::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CInventoryBase::CollectFontTexts(texts);
    // Pairs the label font with the counters' characters, so that the font tools include them even
    // though no text in the scene lists them.
    texts.emplace_back(m_font, InventoryFile::kCounterCharacters);
}

} // namespace Orvex
