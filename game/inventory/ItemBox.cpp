/*
 * Decides whether an item may enter a box, carries out insertion, removal and swapping, and keeps
 * the picture, cursor and events in step with the contents. Player input arrives through
 * HandleClick and UseOnObject, script calls through the bound methods; both lead to InsertItem and
 * RemoveItem, the only methods here that change m_insertedItem. Both need the inventory, which
 * moves items between hand and box, and fail without it. Panel, cursor, gestures and hints read
 * m_insertedItem back, so it has to change before they are refreshed. Other boxes can see a box
 * only after its OnLoaded has registered it.
 */
#include "game/inventory/ItemBox.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/ShutdownCallbacks.h"
#include "core/rtti/WeakList.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyCompaction.h"

#include <algorithm>

namespace Orvex {

namespace ItemBoxFile {
namespace {

constexpr const char* kHintFontKey = "BlackBar";
constexpr const char* kHintOnInsertProperty = "Hint On Insert Item";
constexpr const char* kSwitcherHintProperty = "Hint text on switcher";

// Filled by the class registration and read by FindExtraProperty, which locks it and so answers an
// empty pointer while no field is bound.
FieldRef s_insertableItemsField;

// Boxes join from their load, on whichever thread loads them.
TWeakList<CItemBox>& LiveBoxes() {
    // Being local to the function, the list is built on the first call, whichever thread makes it,
    // and does not depend on the order of static initialisation.
    static TWeakList<CItemBox> boxes;
    return boxes;
}

void ForgetBoxesAtShutdown() { LiveBoxes().Clear(); }

// Multiplies channel by channel, alpha included: alphas of 0.5 and 0.5 give 0.25, and a channel of
// 1 leaves the other colour's value as it is.
color Product(const color& a, const color& b) {
    color result = a;
    result.r *= b.r;
    result.g *= b.g;
    result.b *= b.b;
    result.a *= b.a;
    return result;
}

} // namespace
} // namespace ItemBoxFile

ORVEX_REGISTER_CLASS(CItemBox, 0) {
    using C = CItemBox;
    RegisterShutdownCallback(&ItemBoxFile::ForgetBoxesAtShutdown);
    b.Field("Item Pattern Name", &C::m_itemPatternName);
    b.Field("Good Item Pattern Name", &C::m_goodItemPatternName);
    b.Field(ItemBoxFile::kHintOnInsertProperty, &C::m_hintOnInsert).Flags(FIELDFLAG_TEXT_KEY);
    b.Field(ItemBoxFile::kSwitcherHintProperty, &C::m_switcherHint).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Auto Move On Top", &C::m_autoMoveOnTop);
    b.Event("Events", "Good Item Inserted");
    b.Event("Events", "Good Item Removed");
    b.Event("Events", "OnCloseUp");
    b.Event("Events", "Item Inserted");
    b.Event("Events", "Item Removed");
    b.Event("Events", "Unfit Item Clicked");
    // Ref keeps a handle to this field so that the older one-by-one property names can be led to
    // the same list.
    b.Field("Insertable Items", &C::m_insertableItems).Ref(ItemBoxFile::s_insertableItemsField);
    b.Field("Inserted item", &C::m_insertedItem).Flags(FIELDFLAG_MARKED);
    b.Field("m_DisplayPanel", &C::m_displayPanel).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "Item Returned");
    b.Method("InsertItem", &C::BoundInsertItem);
    b.Method("UseOnObject", &C::BoundUseOnObject);
    b.Method("UseObject", &C::BoundUseObject);
    // This name and "ItemFlightEnd" are the ones an item looks up on its holder; under another
    // name the box would no longer hear of returns and flight ends.
    b.Method("ItemReturnedToMap", &C::ItemReturnedToMap);
    b.Method("ItemFlightEnd", &C::ItemFlightEnd);
}

CItemBox::CItemBox() = default;
CItemBox::~CItemBox() = default;

// The argument type selects the CItem overload, so an empty item from a script fails AcceptsItem
// and runs "Unfit Item Clicked".
bool CItemBox::BoundInsertItem(std::shared_ptr<CItem> item) { return InsertItem(item); }

void CItemBox::BoundUseOnObject(std::shared_ptr<CItem> item) { UseOnObject(item); }

// --- acceptance -------------------------------------------------------------------------------------

bool CItemBox::NamesMatch(const std::string& a, const std::string& b) {
    // Without this test an empty pattern would compare zero characters and match every item.
    if (a.empty() || b.empty())
        return false;
    // Pattern "Key" fits "Key_Gold" because only 3 characters are compared, and "Key_Gold" fits
    // "Key" likewise. "Key_Gold" and "Key_Red" are compared over 7 characters and differ.
    const size_t length = std::min(a.size(), b.size());
    return a.compare(0, length, b, 0, length) == 0;
}

bool CItemBox::IsGoodItem(const std::shared_ptr<CItem>& item) const {
    return item && NamesMatch(m_goodItemPatternName, item->GetName());
}

bool CItemBox::AcceptsItem(const std::shared_ptr<CItem>& item) const {
    if (!item)
        return false;
    if (IsGoodItem(item) || NamesMatch(m_itemPatternName, item->GetName()))
        return true;
    // The list is compared by identity, not by name. An expired entry locks to an empty pointer
    // and cannot match, since an empty item was turned away above.
    return std::any_of(m_insertableItems.begin(), m_insertableItems.end(),
                       [&](const reference_ptr<CItem>& entry) { return entry.lock() == item; });
}

std::shared_ptr<CItem> CItemBox::GetInsertedCItem() const { return SceneCast<CItem>(m_insertedItem.lock()); }

std::shared_ptr<IHierarchyObject> CItemBox::GetInsertedItem() const {
    return std::static_pointer_cast<CHierarchyObject>(GetInsertedCItem());
}

bool CItemBox::HoldsGoodItem() const { return IsGoodItem(GetInsertedCItem()); }

std::shared_ptr<CPanel> CItemBox::GetDisplayPanel() const { return m_displayPanel.lock(); }

// The item must not be empty: an empty pointer would equal the content of any other empty box and
// answer true.
bool CItemBox::IsHeldByAnotherBox(const std::shared_ptr<CItem>& item) const {
    for (const std::shared_ptr<CItemBox>& box : GetLiveBoxes()) {
        if (box.get() != this && box->GetInsertedCItem() == item)
            return true;
    }
    return false;
}

// --- insertion and removal --------------------------------------------------------------------------

bool CItemBox::InsertItem(const std::shared_ptr<IHierarchyObject>& item) {
    // An object that is not an item answers false without running "Unfit Item Clicked".
    std::shared_ptr<CItem> asItem = SceneCast<CItem>(item);
    return asItem && InsertItem(asItem);
}

// 1.    An item that does not fit: "Unfit Item Clicked", false.
// 2.    A multi-instance item: false, nothing run.
// 2a.   An item that another box holds: false, before anything changes
//       (taking it here would leave it in no slot and no box).
// 3-4.  The inventory makes it static; this box becomes its owner.
// 5.    The held item is dropped at once; being static and owned here, the
//       drop calls this box's "InsertItem": an inner insertion runs first.
// 6-10. Display panel, "Inserted item", the events, "Auto Move On Top".
bool CItemBox::InsertItem(const std::shared_ptr<CItem>& item) {
    if (!AcceptsItem(item)) {
        FireEventActions("Unfit Item Clicked");
        return false;
    }
    if (item->GetType() == ITEMTYPE_MULTI_INSTANCE)
        return false;
    if (IsHeldByAnotherBox(item))
        return false;
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return false;
    auto self = std::static_pointer_cast<CItemBox>(GetSelfObject());
    inventory->MakeItemStatic(item);
    item->SetOwner(self);
    // Static state and ownership have to be set before this point, because the drop acts on them.
    // When it returns, the inner insertion may already have filled the panel and m_insertedItem;
    // the steps below set them again for the same item.
    if (inventory->GetHeldItem() == item)
        inventory->DropItem(true);
    if (std::shared_ptr<CPanel> panel = GetDisplayPanel()) {
        const vec2 size = item->GetItemBoxIconImageSize();
        panel->SetTexture(item->GetItemBoxIconImage());
        panel->SetWidth(size.x);
        panel->SetHeight(size.y);
        // Half the size to the left and up puts the picture's centre on the box's origin: a 64 by
        // 48 image is placed at (-32, -24).
        panel->SetPosition(vec2{-size.x / 2.0f, -size.y / 2.0f});
    }
    // Set before the next two calls, which read the item back: with an empty box the paint would
    // do nothing and the refresh would hide the panel. The action lists below also find the box
    // already full.
    m_insertedItem = std::static_pointer_cast<CHierarchyObject>(item);
    PaintDisplayPanelColor();
    RefreshDisplayPanel();
    if (IsGoodItem(item))
        FireEventActions("Good Item Inserted");
    FireEventActions("Item Inserted");
    if (m_autoMoveOnTop) {
        // Repeats until MoveDown answers false; nothing else ends the loop.
        while (MoveDown()) {
        }
    }
    return true;
}

// "Good Item Removed" runs before the hand-over and stays run when the
// inventory refuses it.
bool CItemBox::RemoveItem() {
    std::shared_ptr<CItem> item = GetInsertedCItem();
    if (!item)
        return false;
    if (IsGoodItem(item))
        FireEventActions("Good Item Removed");
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // The item stays in m_insertedItem until the inventory has taken it, so a refusal leaves the
    // box and its picture unchanged.
    if (!inventory || !inventory->HoldItem(item))
        return false;
    // Emptied before the refresh, which then hides the panel, and before "Item Removed", whose
    // actions find an empty box. The item's owner is not touched here.
    m_insertedItem.Reset();
    RefreshDisplayPanel();
    FireEventActions("Item Removed");
    return true;
}

void CItemBox::HandleClick() {
    if (GetInsertedCItem())
        RemoveItem();
    else
        FireEventActions("OnCloseUp");
    // The content may have changed under a resting pointer, and no enter or leave call would
    // follow to correct the cursor.
    UpdateCursor();
}

// A collectable item (from the inventory) goes only into an empty box. A
// static item (held from another box or the scene) goes into an empty box
// or the one holding it; a box holding another item swaps the two, the old
// item taking the offered item's home.
void CItemBox::UseOnObject(std::shared_ptr<CHierarchyObject> object) {
    std::shared_ptr<CItem> item = SceneCast<CItem>(object);
    if (!item)
        return;
    // Tested before anything moves, so that an unfit item never pushes out the one inside.
    // InsertItem tests again for its other callers.
    if (!AcceptsItem(item)) {
        FireEventActions("Unfit Item Clicked");
        return;
    }
    std::shared_ptr<CItem> inside = GetInsertedCItem();
    // With a full box a collectable item is ignored: no swap and no event.
    if (item->IsCollectable()) {
        if (!inside) {
            InsertItem(item);
            UpdateCursor();
        }
        return;
    }
    // Offering the box its own item passes InsertItem's check for other holders, because that
    // check skips this box.
    if (!inside || inside == item) {
        InsertItem(item);
    } else {
        std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        // The offered item leaves the hand first, since RemoveItem is about to ask the inventory
        // to hold the old one.
        if (inventory && inventory->ReleaseHeldItem(item)) {
            // Read before InsertItem, which makes this box the owner and would overwrite the
            // answer.
            std::shared_ptr<CHierarchyObject2D> home = item->GetOwner();
            if (!home)
                home = item->GetItemObject();
            if (RemoveItem()) {
                // With X inside and Y offered by owner B, X is now in the hand and gets B as
                // owner; Y then goes in and is owned by this box.
                inside->SetOwner(home);
                InsertItem(item);
            } else {
                InsertItem(inside);
            }
        }
    }
    UpdateCursor();
}

// The argument is ignored; only the box's own content decides whether the event runs.
void CItemBox::ItemReturnedToMap(std::shared_ptr<CItem>) {
    if (GetInsertedCItem())
        FireEventActions("Item Returned");
}

void CItemBox::ItemFlightEnd(std::shared_ptr<CItem>) { RefreshDisplayPanel(); }

// --- display panel ----------------------------------------------------------------------------------

void CItemBox::RefreshDisplayPanel() {
    std::shared_ptr<CPanel> panel = GetDisplayPanel();
    if (!panel)
        return;
    std::shared_ptr<CItem> item = GetInsertedCItem();
    // While the item is flying the panel stays hidden, so the picture does not appear in the box
    // before the item arrives.
    panel->SetVisible(item && !item->IsFlying());
}

void CItemBox::PaintDisplayPanelColor() {
    std::shared_ptr<CPanel> panel = GetDisplayPanel();
    std::shared_ptr<CItem> item = GetInsertedCItem();
    // With no panel or no item the last colour stays. The item's colour is read only here, so a
    // later change to it shows after the next insertion or transform change.
    if (panel && item)
        panel->SetColor(ItemBoxFile::Product(GetColor(), item->GetColor()));
}

void CItemBox::Update(float timeStep) {
    CGameObject::Update(timeStep);
    // Checked on every update because a flight can begin, or the item can expire, without the box
    // being told.
    RefreshDisplayPanel();
}

void CItemBox::OnTransformChanged() {
    CGameObject::OnTransformChanged();
    PaintDisplayPanelColor();
}

void CItemBox::OnLoaded() {
    CGameObject::OnLoaded();
    // Registered before the early return below, so boxes in an editor hierarchy and boxes that
    // already have a panel are listed too.
    Register(std::static_pointer_cast<CItemBox>(GetSelfObject()));
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || GetDisplayPanel())
        return;
    auto panel = std::dynamic_pointer_cast<CPanel>(CreateChild(kDisplayPanelName, "CPanel"));
    // The box still works without a panel, as each use of it checks for an empty pointer.
    if (!panel)
        return;
    m_displayPanel = panel;
    // A first size taken from the box; each insertion replaces it with the size of the item's
    // picture.
    panel->SetWidth(GetWidth());
    panel->SetHeight(GetHeight());
    // The panel lies over the box, so it takes no input and leaves the pointer to the box.
    panel->SetNoInput(true);
    panel->SetPosition(vec2{-GetWidth() / 2.0f, -GetHeight() / 2.0f});
    if (std::shared_ptr<IProperty> blend = panel->FindProperty("Alpha Blend Mode", ""))
        blend->SetInt(1);
}

// --- hints and texts --------------------------------------------------------------------------------

bool CItemBox::IsHeldItemGood() {
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory || HoldsGoodItem())
        return false;
    return IsGoodItem(SceneCast<CItem>(inventory->GetSelectedItem()));
}

void CItemBox::CollectHintTargets(std::vector<std::shared_ptr<IHierarchyObject>>& targets) {
    if (std::shared_ptr<CItem> item = GetInsertedCItem())
        targets.push_back(std::static_pointer_cast<CHierarchyObject>(item));
}

bool CItemBox::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                const std::string& extra) {
    if (property == ItemBoxFile::kHintOnInsertProperty || property == ItemBoxFile::kSwitcherHintProperty) {
        fonts.push_back(ItemBoxFile::kHintFontKey + GetEditionSuffix(contentType));
        return true;
    }
    return CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CItemBox::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    std::string font;
    // Both texts are listed under the one preset font, even when they are empty; without a preset
    // font neither is listed.
    if (CollectCommentPresetFonts(font)) {
        texts.emplace_back(font, m_hintOnInsert);
        texts.emplace_back(font, m_switcherHint);
    }
}

std::shared_ptr<CClassField> CItemBox::FindExtraProperty(const std::string& name, const std::string& group,
                                                         bool& flag) {
    const std::string prefix = kLegacyInsertablePrefix;
    // The length test comes first, so back() has a character to read. The prefix has 16
    // characters, so a name needs 17, ending in '1' to '8': "Insertable Item 3" leads to the list,
    // while "Insertable Item 9" and "Insertable Item 10" go to the base class.
    if (group.empty() && name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.back() >= '1' && name.back() < '1' + kLegacyInsertableCount)
        return ItemBoxFile::s_insertableItemsField.lock();
    return CGameObject::FindExtraProperty(name, group, flag);
}

// --- pointer and gestures ---------------------------------------------------------------------------

void CItemBox::UpdateCursor() {
    if (!m_hovered)
        SetCursorOnLayer(kCursorLayer, std::string());
    else
        SetCursorOnLayer(kCursorLayer, GetInsertedCItem() ? kFullCursor : kEmptyCursor);
}

void CItemBox::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    // Set before UpdateCursor, which chooses by this flag; leaving follows the same order.
    m_hovered = true;
    UpdateCursor();
}

void CItemBox::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    m_hovered = false;
    UpdateCursor();
}

void CItemBox::OnMouseClick(int32_t kind, const vec2& position) {
    CGameObject::OnMouseClick(kind, position);
    // The base class sees every click, but only left and touch clicks put the box into action.
    if (kind == CLICK_LEFT || kind == CLICK_TOUCH)
        HandleClick();
}

void CItemBox::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // A full box offers grab, plus drag where engine touch is available; an empty one has nothing
    // to pull out and offers only tap.
    const bool full = GetInsertedCItem() != nullptr;
    if (full && CNewInput::IsEngineTouchAvailable())
        kinds.insert(GESTURE_DRAG);
    kinds.insert(full ? GESTURE_GRAB : GESTURE_TAP);
}

// --- registry ---------------------------------------------------------------------------------------

void CItemBox::Register(const std::shared_ptr<CItemBox>& box) { ItemBoxFile::LiveBoxes().Add(box); }

// Answers a separate vector of shared pointers, so the boxes in it stay alive while a caller loops
// over them.
std::vector<std::shared_ptr<CItemBox>> CItemBox::GetLiveBoxes() { return ItemBoxFile::LiveBoxes().Live(); }

} // namespace Orvex
