/*
 * Stands in the scene for an item that can be picked up. A click runs PickUp, which has the linked
 * item collected from this place, then deactivates the object and fades it out; ItemFlightEnd
 * reverses that when an item comes back. The link is weak and can be empty, so the methods lock
 * and test it before use. The item is given this object on load and again at pick-up, and hints
 * and gestures are answered from the same link.
 */
#include "game/inventory/ItemObject.h"

#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/objects/Comment.h"
#include "game/objects/IComment.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/HierarchyCompaction.h"

#include <cmath>

namespace Orvex {

namespace ItemObjectFile {
namespace {

constexpr const char* kHintFontKey = "BlackBar";
constexpr const char* kPickUpHintProperty = "Pick Up Hint";
constexpr const char* kSwitcherHintProperty = "Hint text on switcher";
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

} // namespace
} // namespace ItemObjectFile

ORVEX_REGISTER_CLASS(CItemObject, 0) {
    using C = CItemObject;
    b.Event("Events", "OnPickup");
    b.Field("Item reference", &C::m_itemReference);
    b.Field("Flight item texture", &C::m_flightTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Start rotation", &C::m_startRotation).Precision(2).Step(0.01f);
    b.Field(ItemObjectFile::kPickUpHintProperty, &C::m_pickUpHint)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc("Text to show, when this item is highlighted by HintSystem.");
    b.Field(ItemObjectFile::kSwitcherHintProperty, &C::m_switcherHint).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Resize On Flight End", &C::m_resizeOnFlightEnd);
    b.Method("ItemFlightEnd", &C::ItemFlightEnd);
    b.Method("InsertItem", &C::InsertItem);
    b.Method("UseOnObject", &C::BoundUseOnObject);
    b.Method("UseObject", &C::HandleClick);
    b.Method("ShowDraggedItem", &C::ShowDraggedItem);
    b.Method("HideDraggedItem", &C::HideDraggedItem);
}

CItemObject::CItemObject() = default;
CItemObject::~CItemObject() = default;

std::shared_ptr<CItem> CItemObject::GetLinkedItem() const { return m_itemReference.lock(); }

std::shared_ptr<IHierarchyObject> CItemObject::GetNamedItem() const { return GetLinkedItem(); }

std::string CItemObject::GetDisplayName() const {
    std::shared_ptr<CItem> item = GetLinkedItem();
    return item ? item->GetDisplayName() : std::string(kNoItemText);
}

// --- picking up and coming back ------------------------------------------------------------------------

void CItemObject::HandleClick() {
    IComment::HideAll();
    PickUp(false);
}

// 1-2. Nothing while the player carries an item, or without an item.
// 3.   The item's item object (and owner, while it has none) is this one.
// 4.   The request: from this object, with "Flight item texture" when set.
// 5.   Collect; a flight reads the object turned to "Start rotation".
// 6-7. "OnPickup"; the object stops taking input and fades out.
void CItemObject::PickUp(bool instant) {
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (inventory && inventory->GetSelectedItem())
        return;
    std::shared_ptr<CItem> item = GetLinkedItem();
    if (!item)
        return;
    auto self = std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject());
    item->SetItemObject(self);
    SItemRef request;
    request.source = self;
    request.texture = m_flightTexture;
    if (!m_flightTexture.empty())
        request.flags |= ITEMREF_CUSTOM_TEXTURE;
    if (instant)
        request.flags |= ITEMREF_INSTANT;
    if (instant) {
        item->Collect(request);
    } else {
        // The object is turned only for the length of the call and put back afterwards. A field
        // value of 90 degrees becomes about 1.571 radians; the instant branch leaves the rotation
        // alone.
        const float saved = GetWorldRotation();
        SetWorldRotation(m_startRotation * ItemObjectFile::kRadiansPerDegree);
        item->Collect(request);
        SetWorldRotation(saved);
    }
    FireEventActions("OnPickup");
    // Comes after Collect and the event, so neither finds the object switched off by this pick-up.
    // ItemFlightEnd is the counterpart that activates it again.
    Deactivate();
    FadeOutDefault();
}

void CItemObject::ItemFlightEnd(std::shared_ptr<CItem>) {
    Activate();
    SetEnabled(true);
    // The fade begun by PickUp may still be running; it has to stop before the alpha is set to 1,
    // or it could go on lowering it.
    StopFade();
    Show();
    color tint = GetColor();
    tint.a = 1.0f;
    SetColor(tint);
    std::shared_ptr<CItem> item = GetLinkedItem();
    // Only an object that shows the item's box icon is resized, such as one filled by InsertItem.
    // With another texture it keeps its size.
    if (m_resizeOnFlightEnd && item && GetTextureName() == item->GetItemBoxIconImage()) {
        const vec2 size = item->GetItemBoxIconImageSize();
        SetWidth(size.x);
        SetHeight(size.y);
    }
}

bool CItemObject::InsertItem(std::shared_ptr<CItem> item) {
    // A null item or the one already linked changes nothing, and the answer is true even then, so
    // the result does not tell whether an item was placed.
    if (item && item != GetLinkedItem()) {
        m_itemReference = item;
        SetTexture(item->GetItemBoxIconImage());
    }
    return true;
}

void CItemObject::ShowDraggedItem() {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->SetHeldItemVisible(true);
}

void CItemObject::HideDraggedItem() {
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->SetHeldItemVisible(false);
}

// --- hints and texts -----------------------------------------------------------------------------------

bool CItemObject::IsHintTarget() {
    std::shared_ptr<CItem> item = GetLinkedItem();
    return item && item->IsCollectable() && IsReady();
}

void CItemObject::CollectHintTargets(std::vector<std::shared_ptr<IHierarchyObject>>& targets) {
    // The item is reported as the target, not this object, and an empty link adds nothing.
    if (std::shared_ptr<CItem> item = GetLinkedItem())
        targets.push_back(item);
}

bool CItemObject::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                   const std::string& extra) {
    // Both hint fields share one font, whose key is "BlackBar" followed by the edition suffix;
    // other properties are left to the base class.
    if (property == ItemObjectFile::kPickUpHintProperty || property == ItemObjectFile::kSwitcherHintProperty) {
        fonts.push_back(ItemObjectFile::kHintFontKey + GetEditionSuffix(contentType));
        return true;
    }
    return CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CItemObject::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    std::string font;
    if (CollectCommentPresetFonts(font)) {
        texts.emplace_back(font, m_pickUpHint);
        texts.emplace_back(font, m_switcherHint);
    }
}

// --- load and detach -----------------------------------------------------------------------------------

void CItemObject::OnLoaded() {
    CGameObject::OnLoaded();
    auto self = std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject());
    // Registration does not depend on the link: an object without an item is registered too, and
    // DetachFromHierarchy takes it out again.
    CItem::RegisterItemObject(self);
    if (std::shared_ptr<CItem> item = GetLinkedItem())
        item->SetItemObject(self);
}

void CItemObject::DetachFromHierarchy() {
    CItem::UnregisterItemObject(*this);
    CGameObject::DetachFromHierarchy();
}

void CItemObject::ApplyNewObjectDefaults() {
    CGameObject::ApplyNewObjectDefaults();
    // The exact class name is compared, so a derived class does not get the centred pivot from
    // here.
    if (GetClassName() == "CItemObject")
        SetPivotInCenter(true);
}

// --- pointer and gestures ------------------------------------------------------------------------------

void CItemObject::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    if (IsReady())
        SetCursorOnLayer(kCursorLayer, kCursorName);
}

void CItemObject::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    // Done without asking IsReady: a pick-up can deactivate the object while the pointer is over
    // it, and the cursor set on entering must still be replaced.
    SetCursorOnLayer(kCursorLayer, std::string());
}

void CItemObject::OnMouseClick(int32_t kind, const vec2& position) {
    CGameObject::OnMouseClick(kind, position);
    if (kind == CLICK_LEFT || kind == CLICK_TOUCH)
        HandleClick();
}

void CItemObject::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    std::shared_ptr<CItem> item = GetLinkedItem();
    // False for a collectable item and also for no item at all, so those objects take a tap. An
    // item that cannot be collected takes a grab, plus a drag where touch is available.
    const bool staticItem = item && !item->IsCollectable();
    if (staticItem && CNewInput::IsEngineTouchAvailable())
        kinds.insert(GESTURE_DRAG);
    kinds.insert(staticItem ? GESTURE_GRAB : GESTURE_TAP);
}

} // namespace Orvex
