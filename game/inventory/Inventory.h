// CInventory: the game's inventory, the bar of item slots (the strip, its
// sliding, opening and closing are CInventoryBase; the slots are
// CInventorySlot) together with everything that concerns the items in it.
//
// It collects items into slots (AddItem), lets the player pick one up and
// hold it (PickItem), returns a held item (DropItem), holds items that never
// enter the strip (non-collectable items: HoldItem, SwapHeldItem,
// ReleaseHeldItem, TakeHeldItem), uses items up (ReleaseSelectedItem) and
// closes the gaps of the strip (CompactSlots).
//
// Item object states as used here: -1 used up, 0 in the scene, 1 in the
// inventory, 2 held. The interaction state tells how the held item was
// picked: 4 from construction, 0 mouse drag, 1 mouse grab, 2 touch drag, 3
// touch grab; it keeps its last value after a gesture and is never reset.
//
// Current instance: the first inventory attached while none is current; it
// stays current until it detaches, later ones stay inert for GetInstance.
//
// The held item is shown by how it was picked: as the picture of cursor
// layer 12 (mouse grab), as the "drag_item_panel" that follows the pointer
// (drags), or as the grabbed-item icon (touch grab). While an item is held
// the item input filter (category 3) lets only the classes that take part
// in using an item take pointer input. Items fly (CItemFlight, under the
// current HUD, else under the inventory) from a scene object or from the
// new-object panel into their slot, from the held position back into their
// slot, and back to their scene object.
//
// The drag and grab operations are kept to their least for now: they only
// return a held item when a grab is cancelled.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/inventory/InventoryBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CHierarchyObjectCollection;
class CInventorySlot;
class CItem;
class CItemFlight;
class CPanel;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

class CInventory : public CInventoryBase, public IInventory {
    ORVEX_CLASS(CInventory, CInventoryBase)
public:
    static constexpr const char* kPickSound = "Item_Pick_from_Inventory";
    static constexpr const char* kPutSound = "Item_Putting_in_Inventory";
    static constexpr const char* kHintSound = "Hint_New_Evidence_Available";
    // The developer's collect shortcut (engine key code).
    static constexpr int32_t kCheatCollectKey = 83;
    // The cursor layer of the held item's picture.
    static constexpr int32_t kHeldItemCursorLayer = 12;
    static constexpr const char* kDragPanelName = "drag_item_panel";
    static constexpr const char* kFlightNamePrefix = "____ITEM__FLIGHT__";
    // Flights under one parent are numbered 0 to kMaxFlightNumber; the last
    // number is used again when all are taken.
    static constexpr int kMaxFlightNumber = 99;
    // Re-packed slots move at this speed (pixels per second).
    static constexpr float kCompactSpeed = 100.0f;

    CInventory();
    ~CInventory() override;

    // The current game inventory; empty when none.
    static std::shared_ptr<CInventory> GetInstance();

    // --- mini-game mode ----------------------------------------------------------------------
    // A running mini-game switches the bar into its mini-game mode and out
    // again; the bar keeps the mode.
    virtual void SetMinigameMode(bool on) { m_minigameMode = on; }
    bool IsInMinigameMode() const { return m_minigameMode; }

    // --- the held item ----------------------------------------------------------------------
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return m_selectedItem.lock(); }
    // The held item as an item; empty when none is held or it is no item.
    std::shared_ptr<CItem> GetHeldItem() const;
    // Replaces the held-item reference and nothing else (hint probing).
    void SetSelectedItem(const std::shared_ptr<IHierarchyObject>& item) { m_selectedItem = item; }
    std::shared_ptr<CInventorySlot> GetPickedSlot() const { return m_pickedSlot.lock(); }
    int32_t GetInteractionState() const override { return m_interactionState; }
    // The gesture handlers' setter.
    void SetInteractionState(int32_t state) { m_interactionState = state; }
    void SetPlayerCanDropItem(bool allowed) override { m_playerCanDropItem = allowed; }
    bool CanPlayerDropItem() const { return m_playerCanDropItem; }
    // DropItem(false): the bound "DropSelected".
    void DropSelectedItem() override { DropItem(false); }
    // DropItem(true): the project calls it when it opens a dialog.
    void DropSelectedItemNow() override { DropItem(true); }
    // Uses one instance of the item up (the use-item and destroy-item
    // actions call it before they act).
    void ReleaseSelectedItem(const std::shared_ptr<CItem>& item);
    // Turns an item into a non-collectable one; a held collectable item
    // leaves its slot and stays held. False for an empty item.
    bool MakeItemStatic(const std::shared_ptr<CItem>& item);
    // Plays "Item_Putting_in_Inventory".
    void OnDropAnimEnded();
    // Some slot's item has a flight in progress.
    bool IsAnyItemFlying() const;

    // --- new operations ---------------------------------------------------------------------
    virtual bool AddItem(const std::shared_ptr<CItem>& item);
    virtual bool SwapHeldItem(const std::shared_ptr<CItem>& item);
    virtual void DropItem(bool immediate);
    virtual void PickItem(const std::shared_ptr<CItem>& item);
    virtual void CollectItems(CHierarchyObjectCollection& collection);
    virtual void FlyItemFromObject(const std::shared_ptr<CItem>& item, const SItemRef& request);
    virtual void FlyItemFromPanel(const std::shared_ptr<CItem>& item, const SItemRef& request);
    virtual void FlyItemToSlot(const std::shared_ptr<CItem>& item, const SItemRef& request);
    virtual void FlyItemToMap(const std::shared_ptr<CItem>& item);
    virtual std::shared_ptr<CItem> TakeHeldItem();
    virtual bool HoldItem(const std::shared_ptr<CItem>& item);
    virtual bool ReleaseHeldItem(const std::shared_ptr<CItem>& item);
    virtual void CompactSlots();
    virtual void ShowItemSlot(const std::shared_ptr<CItem>& item);
    // Veto hooks of the gesture handlers; none vetoes here.
    virtual bool GrabEndHook(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& slot) { return false; }
    virtual bool DragEndHook(SDragGestureEventInfo& record) { return false; }
    virtual bool GrabStartHook(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                               const std::shared_ptr<CItem>& item) {
        return false;
    }
    virtual bool DragStartHook(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                               const std::shared_ptr<CItem>& item) {
        return false;
    }
    // Whether the target (a game object) would accept the item: its
    // item-use test, else its probe run in the action system's probe mode.
    // Posts the Use/Item event, Good or Wrong. False, without event, for a
    // target that is no game object.
    virtual bool ProbeItemUse(const std::shared_ptr<IHierarchyObject>& target, const std::shared_ptr<CItem>& item);
    // The click use: the item is picked (or its holder clicked) when it is
    // not held; then the probe and the target's "UseOnObject"; a refused
    // item goes back with "Drop Item On Wrong Move".
    void UseItemOnObject(const std::shared_ptr<CHierarchyObject>& item,
                         const std::shared_ptr<IHierarchyObject>& target) override;
    // Hands the item to the item panel to be shown; true when it is shown.
    // False when "Item panel" is no new-object panel.
    virtual bool ShowItemInPanel(const std::shared_ptr<CItem>& item, const SItemRef& request);

    // --- the held item's presentation ----------------------------------------------------------
    // Restricts widget input to the classes that take part in using an
    // item (entry WIDGET_CATEGORY_INV_ITEM of the active-widgets filter).
    void SetItemInputFilter();
    void ClearItemInputFilter();
    // Shows the held item as the interaction state prescribes (a touch grab
    // first opens the bar when the grabbed-item icon is not in use); hides
    // every presentation when nothing is held.
    void RefreshHeldItemVisual() { ShowHeldItem(true, true); }
    // The same with a show flag: false hides every presentation while the
    // item stays held; true never opens the bar.
    void SetHeldItemVisible(bool show) { ShowHeldItem(show, false); }
    // Creates "drag_item_panel" under the inventory's parent (else under the
    // inventory) on first need: no input, invisible, blend mode 1.
    void EnsureDragPanel();
    std::shared_ptr<CPanel> GetDragPanel() const { return m_dragPanel; }
    // The world point where the held item is shown, by the interaction
    // state: the pointer minus the hot spot (0, 1), the drag panel (2), the
    // grabbed-item icon (3), else (0, 0).
    vec2 GetHeldItemPosition();
    // A new flight "____ITEM__FLIGHT__<i>__" under the current HUD, else
    // under the inventory; empty outside a hierarchy.
    std::shared_ptr<CItemFlight> CreateItemFlight();
    // The uniform scale at which the item's picture matches its icon;
    // (1, 1) for an empty item or a picture without size.
    vec2 IconFitScale(const std::shared_ptr<CItem>& item) const;
    // "Pause position" / "Panel start position" in world coordinates;
    // (512, 384) when unresolved.
    vec2 GetPausePosition() const;
    vec2 GetPanelStartPosition() const;

    // --- gestures: slots, item objects and item boxes hand theirs over ----------------------
    void OnDragStart(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                     const std::shared_ptr<CItem>& item);
    void OnDragUpdate(SDragGestureEventInfo& record);
    void OnDragEnd(SDragGestureEventInfo& record);
    void OnDragCancel(SDragGestureEventInfo& record);
    void OnGrabStart(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                     const std::shared_ptr<CItem>& item);
    void OnGrabUpdate(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source);
    void OnGrabEnd(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source);
    // Returns a held item, animated.
    void OnGrabCancel();
    // A hint that points at the item: its slot shows, the bar opens for a
    // time, "OnHint" runs.
    void PresentItemHint(const std::shared_ptr<CItem>& item);

    // --- the blockers live in the base; these serve both the base and the interface ---------
    void AddBlocker(const std::shared_ptr<IHierarchyObject>& object) override { CInventoryBase::AddBlocker(object); }
    void RemoveBlocker(const std::shared_ptr<IHierarchyObject>& object) override {
        CInventoryBase::RemoveBlocker(object);
    }
    bool IsBusy() const override { return CInventoryBase::IsBusy(); }
    void AddKeepShown(const std::shared_ptr<IHierarchyObject>& object) override {
        CInventoryBase::AddKeepShown(object);
    }
    void RemoveKeepShown(const std::shared_ptr<IHierarchyObject>& object) override {
        CInventoryBase::RemoveKeepShown(object);
    }
    void HideIfUnneeded() override { CInventoryBase::HideIfUnneeded(); }
    void SetFrozen(bool freeze, bool open) override { CInventoryBase::SetFrozen(freeze, open); }
    void Close() override { CInventoryBase::Close(); }

    // --- the interface's item operations, for the actions -------------------------------------
    void ReleaseSelectedItem(const std::shared_ptr<IHierarchyObject>& item) override;
    bool SwapHeldItem(const std::shared_ptr<IHierarchyObject>& item) override;
    // The font of the first label among the item panel's children (the
    // panel's own label, until the panel class exists).
    bool GetItemPanelLabelFont(std::string& font) const override;

    // --- overrides --------------------------------------------------------------------------
    // Busy while an item is held.
    bool IsAnimating(float& remaining) override;
    // The panel's, then a held item goes back.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    // "Item Count Charset" is drawn in "Font".
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void OnEnter() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Also waits for a picked slot, flying items and the keep-open time.
    bool CanCloseNow() override;

    // --- resolved references ------------------------------------------------------------------
    std::shared_ptr<CHierarchyObject> GetItemPanel() const { return m_itemPanel.lock(); }
    // "Flight end Particle" resolved when it is a particle effect; empty
    // otherwise.
    std::shared_ptr<CHierarchyObject2D> GetDockParticle() const;

    reference_ptr<CHierarchyObject> m_itemPanel;
    float m_pauseTime = 0.25f;
    reference_ptr<CHierarchyObject2D> m_pausePosition;
    reference_ptr<CHierarchyObject2D> m_panelStartPosition;
    reference_ptr<CHierarchyObject2D> m_flightParticle;
    reference_ptr<CHierarchyObject2D> m_flightEndParticle;
    std::string m_font = "Default";
    color m_labelColor{1.0f, 1.0f, 1.0f, 1.0f};
    color m_completedColor{0.0f, 0.0f, 1.0f, 1.0f};
    std::string m_itemCountCharset;
    bool m_showOnObjectCollect = true;
    float m_invUpTimeAfterHint = 3.0f;
    bool m_playerCanDropItem = true;

private:
    // The developer shortcut: every item the hierarchy's item-picked
    // conditions and use-item actions name is collected.
    void CheatCollectItems();
    // The item's holder ("Owner Slot", else "Item Object") takes it back
    // through its script function "InsertItem", when it has one.
    void OfferBackToHolder(const std::shared_ptr<CItem>& item);
    // Flight start, state 0, flight end, return to the map, at once.
    void ReturnToMapNow(const std::shared_ptr<CItem>& item);
    void ShowHeldItem(bool show, bool mayOpen);
    void HideHeldItem();
    // The held picture's size in the inventory's coordinates and the ratio
    // of the item's scene scale to the inventory's ((1, 1) without a scene
    // of the item, or for a collectable item in a widescreen project).
    void HeldItemSizeAndRatio(const CItem& item, vec2& size, vec2& ratio);
    // Speed wave, minimum time and speed from the settings.
    void ApplyFlightSettings(CItemFlight& flight) const;
    // The offer of the held item to the target: the probe, "UseOnObject",
    // then the target's "OnClick" list and event. False (nothing done) when
    // the target declares no "UseOnObject"; else whether it accepted.
    bool OfferHeldItem(const std::shared_ptr<CWidget>& target, bool& offered);
    // The source's "UseObject", then its "OnClick" list and event; false
    // when it declares none.
    bool RunUseObject(const std::shared_ptr<CWidget>& source);
    // The drag panel follows the pointer shifted by the offset (on touch
    // input the HUD hovers it).
    void MoveDragPanel(const vec2& pointer, const vec2& offset, bool hover);
    // The HUD's hover text hidden and its hovered object forgotten.
    void ClearHudHover();
    void CancelGestures();

    std::weak_ptr<IHierarchyObject> m_selectedItem;
    bool m_minigameMode = false;
    std::weak_ptr<CInventorySlot> m_pickedSlot;
    int32_t m_interactionState = 4;
    std::shared_ptr<CPanel> m_dragPanel;
};

} // namespace Orvex
