// CNewObjectPanel: the item-found window. An item whose collect request
// asks for the panel (ITEMREF_SHOW_PANEL) is shown here with its name
// instead of flying into the inventory at once; when the panel is dismissed
// ("DropToInventory") every item shown flies from the panel into the
// inventory, in the order shown.
//
// Items shown and not yet handed over are kept in "Uncollected", which is
// stored with the scene: the first visit after a load hands them to the
// inventory at once, without the window. While the window is up the
// inventory slots ignore the pointer (input filter category 4 blocks
// "CSlotBase").
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CItem;
class CLabel;
class CScenario;

class CNewObjectPanel : public CPanel {
    ORVEX_CLASS(CNewObjectPanel, CPanel)
public:
    static constexpr int32_t kCursorLayer = 15;
    static constexpr const char* kCursorName = "Hand";
    static constexpr const char* kOpeningSound = "Item_Finding_Window_Opening";
    static constexpr const char* kClosingSound = "Item_Finding_Window_Closing";
    // Older scene files name the list's entries "Uncollected0" to
    // "Uncollected7".
    static constexpr int kLegacyUncollectedCount = 8;

    // One shown item and its collect request.
    struct SQueued {
        std::weak_ptr<CItem> item;
        SItemRef request;
    };

    CNewObjectPanel();
    ~CNewObjectPanel() override;

    // --- new operations (slot order) ----------------------------------------------------
    // See the .cpp for the twelve steps; true when the item is now shown.
    virtual bool ShowItem(const std::shared_ptr<CItem>& item, const SItemRef& request);
    // Dismisses the window and hands every queued item to the inventory.
    virtual void DropToInventory();
    virtual void OnEnterItemArea();
    virtual void OnLeaveItemArea();

    // --- plain operations -------------------------------------------------------------------
    // The queue is not empty.
    // Items are queued; a wind-down pass started after leaving the hierarchy
    // (its code has bit 4 set and bit 1 clear) leaves them queued for the next
    // visit, so the panel is not holding them for that pass.
    bool IsHoldingItems() const;
    const std::vector<SQueued>& GetQueue() const { return m_queue; }
    bool IsShown() const { return m_shown; }
    bool IsRestorePending() const { return m_restorePending; }
    // The "Font Name" of "Item name label"; false when it does not resolve.
    bool GetLabelFont(std::string& font) const;

    // --- overrides ------------------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;
    void OnEnter() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;

    reference_ptr<CHierarchyObject2D> m_itemSlot;
    bool m_allowMultiple = true;
    reference_ptr<CLabel> m_itemNameLabel;
    reference_ptr<CScenario> m_fadeInScenario;
    reference_ptr<CScenario> m_fadeOutScenario;
    std::vector<reference_ptr<CItem>> m_uncollected;

private:
    bool IsInspectionLoad() const;
    void RemoveUncollected(const std::shared_ptr<CItem>& item);

    std::vector<SQueued> m_queue;
    bool m_shown = false;
    bool m_restorePending = false;
};

} // namespace Orvex
