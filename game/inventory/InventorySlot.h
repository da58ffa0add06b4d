// Slots: the cells of an inventory strip.
//
// CSlotBase joins the strip of the nearest CInventoryBase above it each time
// it is re-parented (so copies join the strip they are copied into), slides
// through a child flight action ("____SLOT_FLIGHT_ACTION", destroyed when the
// slide ends; a second MoveTo re-aims the running one from the previous
// destination) and shows a picture in a child display panel
// ("__Slot_Display_Panel", made on the first enter when none is set).
//
// CInventorySlot holds one item of the game inventory: it shows the item's
// icon and a counter text inset "Counter Offset" pixels from its lower
// right corner, sets the "Hand" cursor (layer 11) and the HUD's hover text
// while the pointer is over a usable item of an open bar, and hands its
// drags and grabs to the current game inventory.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/MovablePanel.h"
#include "game/inventory/InventoryGestureSource.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Orvex {

class CInventory;
class CInventoryBase;
class CItem;
class CObjectFlightAction;
class IGfxObject2D;

class CSlotBase : public CMovablePanel {
    ORVEX_CLASS(CSlotBase, CMovablePanel)
public:
    static constexpr const char* kFlightName = "____SLOT_FLIGHT_ACTION";
    static constexpr const char* kDisplayPanelName = "__Slot_Display_Panel";

    CSlotBase();
    ~CSlotBase() override;

    // A bare slot holds nothing.
    virtual bool HoldsContent() const { return false; }
    virtual std::shared_ptr<CPanel> GetDisplayPanel() const { return m_displayPanel.lock(); }
    // An empty name hides the display panel; any other shows it at that
    // size, centred on the slot's origin.
    virtual void SetDisplayImage(const std::string& name, const vec2& size);
    // Leaves the slot showing and holding nothing, without telling what it
    // held: for a copy of a filled slot, whose content stays in the
    // original.
    virtual void ForgetContent();

    // The running flight, else a new one made under the slot; empty when
    // none can be made.
    std::shared_ptr<CObjectFlightAction> GetSlotFlightAction();
    // The destination of the running slide, else the position.
    vec2 GetTargetPosition() const;
    // Slides by the offset from the target position (relative) or to the
    // position; answers the flight, empty when there is none.
    std::shared_ptr<CObjectFlightAction> MoveTo(const vec2& where, float speed, bool relative);
    bool IsSlotFlying() const { return !m_slotFlight.expired(); }
    std::shared_ptr<CInventoryBase> GetOwnerBase() const { return m_ownerInventory.lock(); }

    void OnEnter() override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;

    reference_ptr<CPanel> m_displayPanel;

protected:
    bool IsInspectionLoad() const;

private:
    std::weak_ptr<CObjectFlightAction> m_slotFlight;
    vec2 m_targetPosition;
    std::weak_ptr<CInventoryBase> m_ownerInventory;
};

class CInventorySlot : public TInventoryGestureSource<CSlotBase> {
    ORVEX_CLASS(CInventorySlot, CSlotBase)
public:
    static constexpr int32_t kCursorLayer = 11;
    static constexpr const char* kCursorName = "Hand";
    static constexpr const char* kLegacyCounterMargin = "Counter margin";

    CInventorySlot();
    ~CInventorySlot() override;

    // --- new operations -------------------------------------------------------------------------
    // The script-visible use of the slot while nothing is held: picks its
    // item.
    virtual void UseObject(bool unused);
    // A held item dropped on the slot: goes back, or (after a mouse grab)
    // is exchanged with the slot's item.
    virtual void UseOnObject(const std::shared_ptr<CItem>& item);
    virtual void PositionCounterText();

    // --- the item -------------------------------------------------------------------------------
    bool HasItem() const override;
    std::shared_ptr<CItem> GetSlotItem() const;
    // The owning inventory when it is the game inventory.
    std::shared_ptr<CInventory> GetOwnerInventory() const;
    // True for the item already here; false (nothing changed) while another
    // item is here.
    bool PutItem(const std::shared_ptr<CItem>& item);
    // Empties the slot (with relayout the game inventory re-packs its
    // strip); answers the item, empty when there was none.
    std::shared_ptr<CItem> TakeItem(bool relayout);
    // Exchanges the two slots' items; false for an empty other slot.
    bool SwapContents(const std::shared_ptr<CInventorySlot>& other);
    virtual void RefreshDisplay();
    void RefreshCounterText();
    void ForgetContent() override;
    // Where the counter text's upper left corner goes in the slot: its lower
    // right corner "Counter Offset" pixels inside the slot's.
    static vec2 CounterTextOrigin(const vec2& slotSize, const vec2& textSize, const vec2& offset);

    // --- overrides ------------------------------------------------------------------------------
    bool HoldsContent() const override { return HasItem(); }
    void Update(float timeStep) override;
    bool OnUnhandledProperty(const std::string& name, const std::string& group, const std::string& text) override;
    void OnEnter() override;
    void UpdateGfxVisibility() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    std::shared_ptr<CItem> GetGestureItem() const override { return GetSlotItem(); }

    const std::shared_ptr<IGfxObject2D>& GetCounterText() const { return m_counterText; }

    bool m_contentFlight = false;
    reference_ptr<CItem> m_item;
    vec2 m_counterOffset;

private:
    // The item exists and shows in the slot.
    bool HasShownItem() const;
    // Whether the counter text shows now (see Update).
    bool CounterShown() const;

    bool m_counterDirty = true;
    std::shared_ptr<IGfxObject2D> m_counterText;
};

} // namespace Orvex
