// CItemObject: the clickable picture of an item ("Item reference") in a
// location or close-up. A left click or a touch picks the item up: the
// comments hide, the item is collected and flies into the inventory from the
// object (turned to "Start rotation" for the flight's start), the "OnPickup"
// actions run and the object stops taking input and fades out. When the
// item comes back into the world its flight end ("ItemFlightEnd") makes the
// object reappear. "InsertItem" links another item and shows its item-box
// picture.
//
// An object of an item that is not collectable is dragged or grabbed rather
// than tapped: its eight gesture handlers hand the gesture to the current
// inventory, which picks the item up through "UseObject" and holds it.
//
// Every loaded item object is listed process-wide (CItem::RegisterItemObject)
// until it detaches, so that an item finds the object that names it.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/inventory/InventoryGestureSource.h"
#include "game/objects/GameObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CItem;

class CItemObject : public TInventoryGestureSource<CGameObject>, public IItemObject {
    ORVEX_CLASS(CItemObject, CGameObject)
public:
    // The cursor layer and cursor of a hovered item object.
    static constexpr int32_t kCursorLayer = 9;
    static constexpr const char* kCursorName = "Pick Up";
    static constexpr const char* kNoItemText = "No Item Related";

    CItemObject();
    ~CItemObject() override;

    // --- new operations ------------------------------------------------------------------
    virtual std::string GetFlightTexture() const { return m_flightTexture; }
    virtual std::shared_ptr<CItem> GetLinkedItem() const;
    // Nothing while the player carries an item or without a linked item;
    // else the item is collected from this object (see the .cpp), "OnPickup"
    // runs, the object is deactivated and fades out.
    void PickUp(bool instant) override;
    std::shared_ptr<IHierarchyObject> GetNamedItem() const override;
    // The linked item came back into the world: the object shows again.
    virtual void ItemFlightEnd(std::shared_ptr<CItem> item);
    // Links another item and shows its item-box picture; true in every case.
    virtual bool InsertItem(std::shared_ptr<CItem> item);
    // An item offered to an item object does nothing.
    void UseOnObject(std::shared_ptr<CHierarchyObject> item) override {}
    // Bound as "UseOnObject": the item offered, as the item it is.
    void BoundUseOnObject(std::shared_ptr<CItem> item) { UseOnObject(std::move(item)); }
    // Bound as "UseObject": the comments hide, then PickUp (not instant).
    void HandleClick() override;
    // Ask the current inventory to show or hide the held item's picture.
    void ShowDraggedItem();
    void HideDraggedItem();

    // --- hints ---------------------------------------------------------------------------------
    // A collectable linked item on a ready object.
    bool IsHintTarget() override;
    virtual const std::string& GetPickUpHint() const { return m_pickUpHint; }
    const std::string& GetSwitcherHintText() const override { return m_switcherHint; }
    const std::string& GetHintText() const override { return m_pickUpHint; }
    void CollectHintTargets(std::vector<std::shared_ptr<IHierarchyObject>>& targets) override;

    // --- overrides -------------------------------------------------------------------------------
    // The item's display name; "No Item Related" without an item.
    std::string GetDisplayName() const override;
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void OnLoaded() override;
    void DetachFromHierarchy() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Touch with a static item: drag; a static item: grab; else tap.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    std::shared_ptr<CItem> GetGestureItem() const override { return GetLinkedItem(); }
    // "Pivot In Center" for a new object of exactly this class.
    void ApplyNewObjectDefaults() override;

    reference_ptr<CItem> m_itemReference;
    std::string m_flightTexture;
    // Degrees.
    float m_startRotation = 0.0f;
    std::string m_pickUpHint;
    std::string m_switcherHint;
    bool m_resizeOnFlightEnd = false;
};

} // namespace Orvex
