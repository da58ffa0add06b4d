// CItemBox: a place in the scene that takes one inventory item and keeps it
// (a hook for a key, a socket for a gem). The player drops a held item on
// it or the scripts put one in; the box decides whether the item fits,
// shows the item's picture through a child panel ("m_DisplayPanel", made as
// "__Box_Display_Panel" on the first load when the data names none), gives
// the item back to the player's hand on a click or grab, and reports all
// of it through its action-list events.
//
// Acceptance: names match when neither is empty and one is a prefix of the
// other, byte for byte, case-sensitive (an item's name is its object name).
// The good item matches "Good Item Pattern Name" and is always accepted;
// another item is accepted when it matches "Item Pattern Name" or is listed
// in "Insertable Items".
//
// The live item boxes are kept in a process-wide list of weak references
// (each box adds itself when loaded; expired entries are skipped; the list
// is cleared at engine shutdown); an item asks it whether a ready box holds
// it, and an insertion asks it whether another box holds the item.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/inventory/InventoryGestureSource.h"
#include "game/objects/GameObject.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CItem;
class CPanel;

class CItemBox : public TInventoryGestureSource<CGameObject>, public IItemBox {
    ORVEX_CLASS(CItemBox, CGameObject)
public:
    // The cursor layer of a hovered box and its two cursors.
    static constexpr int32_t kCursorLayer = 7;
    static constexpr const char* kFullCursor = "Hand";
    static constexpr const char* kEmptyCursor = "Close Up";
    static constexpr const char* kDisplayPanelName = "__Box_Display_Panel";
    // Older scene files list the insertable items one by one as
    // "Insertable Item 1" to "Insertable Item 8"; each is read into
    // "Insertable Items".
    static constexpr const char* kLegacyInsertablePrefix = "Insertable Item ";
    static constexpr int kLegacyInsertableCount = 8;

    CItemBox();
    ~CItemBox() override;

    // --- new operations (slot order) ----------------------------------------------------
    // "Item Returned" while an item is inside.
    virtual void ItemReturnedToMap(std::shared_ptr<CItem> item);
    // See the .cpp for the steps; true when the item went in.
    virtual bool InsertItem(const std::shared_ptr<CItem>& item);
    virtual bool AcceptsItem(const std::shared_ptr<CItem>& item) const;
    // RefreshDisplayPanel.
    virtual void ItemFlightEnd(std::shared_ptr<CItem> item);

    // --- plain operations -------------------------------------------------------------------
    std::shared_ptr<CItem> GetInsertedCItem() const;
    bool IsGoodItem(const std::shared_ptr<CItem>& item) const;
    // Hands the inserted item to the player's hand; true when it went.
    bool RemoveItem();
    // Shows the display panel exactly while an item that is not flying is
    // inside.
    void RefreshDisplayPanel();
    void UpdateCursor();
    bool IsHovered() const { return m_hovered; }
    std::shared_ptr<CPanel> GetDisplayPanel() const;

    // False when either name is empty; otherwise whether the two agree byte
    // for byte over the length of the shorter one.
    static bool NamesMatch(const std::string& a, const std::string& b);

    // Adds the box to the list of live boxes (once).
    static void Register(const std::shared_ptr<CItemBox>& box);
    // The live boxes, in the order they were added.
    static std::vector<std::shared_ptr<CItemBox>> GetLiveBoxes();

    // --- IItemBox -------------------------------------------------------------------------------
    std::shared_ptr<IHierarchyObject> GetInsertedItem() const override;
    bool HoldsGoodItem() const override;
    bool InsertItem(const std::shared_ptr<IHierarchyObject>& item) override;

    // --- overrides ------------------------------------------------------------------------------
    // The click action: takes the item out, or "OnCloseUp" on an empty box.
    void HandleClick() override;
    // The player offers an item (see the .cpp for the swap).
    void UseOnObject(std::shared_ptr<CHierarchyObject> item) override;
    // Whether the held item is a good item here (false while the box holds
    // one already or without an inventory).
    bool CanUseSelectedItem() override { return IsHeldItemGood(); }
    virtual bool IsHeldItemGood();
    void CollectHintTargets(std::vector<std::shared_ptr<IHierarchyObject>>& targets) override;
    const std::string& GetHintText() const override { return m_hintOnInsert; }
    const std::string& GetSwitcherHintText() const override { return m_switcherHint; }
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnTransformChanged() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    std::shared_ptr<CItem> GetGestureItem() const override { return GetInsertedCItem(); }

    std::string m_itemPatternName;
    std::string m_goodItemPatternName;
    std::string m_hintOnInsert;
    std::string m_switcherHint;
    bool m_autoMoveOnTop = false;
    std::vector<reference_ptr<CItem>> m_insertableItems;
    reference_ptr<CHierarchyObject> m_insertedItem;
    reference_ptr<CPanel> m_displayPanel;

private:
    // The bound methods call the virtual operations.
    bool BoundInsertItem(std::shared_ptr<CItem> item);
    void BoundUseOnObject(std::shared_ptr<CItem> item);
    void BoundUseObject() { HandleClick(); }
    void PaintDisplayPanelColor();
    // Another live box holds the item.
    bool IsHeldByAnotherBox(const std::shared_ptr<CItem>& item) const;

    bool m_hovered = false;
};

} // namespace Orvex
