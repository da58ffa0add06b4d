// Actions on the inventory and its items, and on highlights.
//
// CAddItemAction collects "Target": an item object is picked up (instantly
// with "Instant Collect"; nothing while an item is held), an item gets a
// collect request (flags: 2 "Instant Collect", 4 "Collect From Cursor
// Position", 8 for a collectable item with neither, shown first in the
// inventory's item panel; 16 with a "Custom Pick Tetxure"). A
// non-collectable item, or an item object of one, answers false. It counts
// in a probe whenever "Target" names a live game object.
//
// CDestroyItemAction uses "Target" up (the held item when empty);
// CDropItemAction returns the held item (which must be "Target" when that
// resolves).
//
// CUseItemAction reacts to the player using "Target": that item must be
// held. "Action" 0 uses it up, 1 puts it back, any other value leaves it
// held; "Deactivate Owner" deactivates the owning game object; then its
// "Actions" run. It counts in a probe only when the held item is "Target";
// its probe descends into "Actions".
//
// CSwapStaticAction makes the non-collectable item of "Target" (an item or
// an item object) the held one in place of the held non-collectable item;
// the inventory's refusal is its answer. It counts in a probe whenever
// "Target" resolves.
//
// CInsertItemToBox puts "Item" into "ItemBox" and answers the box's answer.
//
// CBlockInventoryAction registers itself as a blocker of the inventory and
// closes the bar ("Block"), or removes its own registration: a block ends
// only when the same action unblocks. CFreezeInventoryAction freezes the bar
// ("Freeze", open with "As Slided in") or unfreezes it.
//
// CInvokeHLAction shows, CCloseHLAction closes the highlight "Highlight";
// an object that is no highlight is left alone and the answer is true.
//
// The inventory, items, item objects, item boxes, game objects and
// highlights are reached through their interfaces.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/LogicReferences.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class IItem;

// The item a target stands for: the target itself when it is an item, the
// item an item object names; empty otherwise.
std::shared_ptr<IHierarchyObject> ItemOfTarget(const std::shared_ptr<IHierarchyObject>& target);

class CAddItemAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CAddItemAction, CActionLogic)
public:
    static constexpr uint32_t kInstantBit = 0x2;
    static constexpr uint32_t kFromCursorBit = 0x4;

    bool DoAction() override;
    bool IsAvailable() override;
    // Adds (the item panel label's font, the item's name) for an item.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    // The collect request's flags for an item of that collectability.
    uint32_t RequestFlags(bool collectable) const;

    reference_ptr<CHierarchyObject> m_target;
    std::string m_customTexture;
};

class CDestroyItemAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDestroyItemAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;
};

class CDropItemAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDropItemAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;
};

class CUseItemAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CUseItemAction, CActionLogic)
public:
    static constexpr uint32_t kDeactivateOwnerBit = 0x2;
    static constexpr int32_t kUseUp = 0;
    static constexpr int32_t kPutBack = 1;

    bool DoAction() override;
    bool IsAvailable() override;
    bool Probe() override;

    // The resolved "Target" when it is an item; empty otherwise.
    std::shared_ptr<IHierarchyObject> GetTarget() const;

    reference_ptr<CHierarchyObject> m_target;
    int32_t m_action = kUseUp;

private:
    // The target, when an inventory is current and the player holds it.
    std::shared_ptr<IHierarchyObject> HeldTarget() const;
};

class CSwapStaticAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSwapStaticAction, CActionLogic)
public:
    bool DoAction() override;
    bool IsAvailable() override;

    reference_ptr<CHierarchyObject> m_target;
};

class CInsertItemToBox : public CActionLogic {
    ORVEX_LOGIC_CLASS(CInsertItemToBox, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_item;
    reference_ptr<CHierarchyObject> m_itemBox;
};

class CBlockInventoryAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CBlockInventoryAction, CActionLogic)
public:
    static constexpr uint32_t kBlockBit = 0x2;

    CBlockInventoryAction();
    bool DoAction() override;
};

class CFreezeInventoryAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFreezeInventoryAction, CActionLogic)
public:
    static constexpr uint32_t kFreezeBit = 0x2;
    static constexpr uint32_t kSlidedInBit = 0x4;

    bool DoAction() override;
};

class CInvokeHLAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CInvokeHLAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_highlight;
};

class CCloseHLAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CCloseHLAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_highlight;
};

} // namespace Orvex
