#include "game/logic/actions/ItemActions.h"

#include "core/rtti/ClassRegistration.h"
#include "game/inventory/IInventory.h"
#include "game/objects/IGameObject.h"
#include "game/objects/IHighlight.h"
#include "game/objects/ILogicObject.h"

namespace Orvex {

namespace ItemActionsFile {
namespace {

const char* const kEventsGroup = "Events";
const char* const kActionsList = "Actions";
const char* const kPictureFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";

IItem* AsItem(const std::shared_ptr<IHierarchyObject>& object) { return dynamic_cast<IItem*>(object.get()); }

bool Bit(uint32_t word, uint32_t bit) { return (word & bit) != 0; }

// The highlight a reference names; false when it does not resolve. A
// resolved object that is no highlight leaves highlight empty.
bool ResolveHighlight(const reference_ptr<CHierarchyObject>& reference, std::shared_ptr<IHierarchyObject>& keep,
                      IHighlight*& highlight) {
    keep = reference.lock();
    highlight = dynamic_cast<IHighlight*>(keep.get());
    return keep != nullptr;
}

} // namespace
} // namespace ItemActionsFile

using namespace ItemActionsFile;

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_ACTION(CAddItemAction) {
    using C = CAddItemAction;
    b.Field("Target", &C::m_target);
    b.Field("Custom Pick Tetxure", &C::m_customTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kPictureFilter);
    b.Flag("Instant Collect", &C::m_customWord, C::kInstantBit);
    b.Flag("Collect From Cursor Position", &C::m_customWord, C::kFromCursorBit);
}

ORVEX_REGISTER_ACTION(CDestroyItemAction) { b.Field("Target", &CDestroyItemAction::m_target); }

ORVEX_REGISTER_ACTION(CDropItemAction) { b.Field("Target", &CDropItemAction::m_target); }

ORVEX_REGISTER_ACTION(CUseItemAction) {
    using C = CUseItemAction;
    b.Field("Target", &C::m_target);
    b.Field("Action", &C::m_action);
    b.Flag("Deactivate Owner", &C::m_customWord, C::kDeactivateOwnerBit);
    b.Event(kEventsGroup, kActionsList).Flags(FIELDFLAG_READ_ONLY);
}

ORVEX_REGISTER_ACTION(CSwapStaticAction) { b.Field("Target", &CSwapStaticAction::m_target); }

ORVEX_REGISTER_ACTION(CInsertItemToBox) {
    b.Field("Item", &CInsertItemToBox::m_item);
    b.Field("ItemBox", &CInsertItemToBox::m_itemBox);
}

ORVEX_REGISTER_ACTION(CBlockInventoryAction) {
    b.Flag("Block", &CBlockInventoryAction::m_customWord, CBlockInventoryAction::kBlockBit);
}

ORVEX_REGISTER_ACTION(CFreezeInventoryAction) {
    using C = CFreezeInventoryAction;
    b.Flag("Freeze", &C::m_customWord, C::kFreezeBit);
    b.Flag("As Slided in", &C::m_customWord, C::kSlidedInBit);
}

ORVEX_REGISTER_ACTION(CInvokeHLAction) {
    b.Field("Highlight", &CInvokeHLAction::m_highlight).Desc("Target Highlight object to be shown by this action.");
}

ORVEX_REGISTER_ACTION(CCloseHLAction) {
    b.Field("Highlight", &CCloseHLAction::m_highlight).Desc("Target Highlight object to be closed by this action.");
}

// --- the item of a target ------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> ItemOfTarget(const std::shared_ptr<IHierarchyObject>& target) {
    if (AsItem(target))
        return target;
    if (auto* itemObject = dynamic_cast<IItemObject*>(target.get())) {
        std::shared_ptr<IHierarchyObject> item = itemObject->GetNamedItem();
        return AsItem(item) ? item : nullptr;
    }
    return nullptr;
}

// --- add item ----------------------------------------------------------------------------------------

uint32_t CAddItemAction::RequestFlags(bool collectable) const {
    const uint32_t word = GetCustomWord();
    uint32_t flags = 0;
    if (Bit(word, kInstantBit))
        flags |= ITEMREF_INSTANT;
    if (Bit(word, kFromCursorBit))
        flags |= ITEMREF_FROM_CURSOR;
    if (collectable && flags == 0)
        flags |= ITEMREF_SHOW_PANEL;
    if (!m_customTexture.empty())
        flags |= ITEMREF_CUSTOM_TEXTURE;
    return flags;
}

bool CAddItemAction::DoAction() {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target || !IsOfClassNamed(target.get(), "CGameObject"))
        return false;
    if (auto* itemObject = dynamic_cast<IItemObject*>(target.get())) {
        IItem* item = AsItem(itemObject->GetNamedItem());
        if (item && !item->IsCollectable())
            return false;
        itemObject->PickUp(Bit(GetCustomWord(), kInstantBit));
        return true;
    }
    IItem* item = AsItem(target);
    if (!item || !item->IsCollectable())
        return false;
    SItemRef request;
    request.flags = RequestFlags(true);
    request.texture = m_customTexture;
    item->Collect(request);
    return true;
}

bool CAddItemAction::IsAvailable() {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    return target && IsOfClassNamed(target.get(), "CGameObject");
}

void CAddItemAction::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CActionLogic::CollectFontTexts(texts);
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    IItem* item = AsItem(target);
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    std::string font;
    if (item && inventory && inventory->GetItemPanelLabelFont(font))
        texts.emplace_back(font, item->GetItemName());
}

// --- destroy, drop -------------------------------------------------------------------------------------

bool CDestroyItemAction::DoAction() {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    if (!inventory)
        return false;
    if (m_target.IsNull()) {
        std::shared_ptr<IHierarchyObject> held = inventory->GetSelectedItem();
        if (!held)
            return false;
        inventory->ReleaseSelectedItem(held);
        return true;
    }
    inventory->ReleaseSelectedItem(m_target.lock());
    return true;
}

bool CDropItemAction::DoAction() {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    std::shared_ptr<IHierarchyObject> held = inventory ? inventory->GetSelectedItem() : nullptr;
    if (!held)
        return false;
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (target && target != held)
        return false;
    inventory->DropSelectedItem();
    return true;
}

// --- use item ----------------------------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CUseItemAction::GetTarget() const {
    std::shared_ptr<IHierarchyObject> target = m_target.lock();
    return AsItem(target) ? target : nullptr;
}

std::shared_ptr<IHierarchyObject> CUseItemAction::HeldTarget() const {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    std::shared_ptr<IHierarchyObject> target = GetTarget();
    if (!inventory || !target || inventory->GetSelectedItem() != target)
        return nullptr;
    return target;
}

bool CUseItemAction::DoAction() {
    std::shared_ptr<IHierarchyObject> target = HeldTarget();
    if (!target)
        return false;
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    if (m_action == kUseUp)
        inventory->ReleaseSelectedItem(target);
    else if (m_action == kPutBack)
        inventory->DropSelectedItem();
    if (Bit(GetCustomWord(), kDeactivateOwnerBit)) {
        std::shared_ptr<ILogicObject> owner = GetOwnerLogicObject();
        if (auto* gameObject = dynamic_cast<IGameObject*>(owner.get()))
            gameObject->Deactivate();
    }
    FireEventActions(kActionsList);
    return true;
}

bool CUseItemAction::IsAvailable() { return HeldTarget() != nullptr; }

bool CUseItemAction::Probe() {
    if (!HeldTarget())
        return false;
    FireEventActions(kActionsList);
    return true;
}

// --- swap static -------------------------------------------------------------------------------------------

bool CSwapStaticAction::DoAction() {
    std::shared_ptr<IHierarchyObject> item = ItemOfTarget(m_target.lock());
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    if (!item || !inventory)
        return false;
    return inventory->SwapHeldItem(item);
}

bool CSwapStaticAction::IsAvailable() { return m_target.lock() != nullptr; }

// --- item box ----------------------------------------------------------------------------------------------

bool CInsertItemToBox::DoAction() {
    std::shared_ptr<IHierarchyObject> box = m_itemBox.lock();
    std::shared_ptr<IHierarchyObject> item = m_item.lock();
    auto* itemBox = dynamic_cast<IItemBox*>(box.get());
    if (!itemBox || !AsItem(item))
        return false;
    return itemBox->InsertItem(item);
}

// --- block, freeze ----------------------------------------------------------------------------------------

CBlockInventoryAction::CBlockInventoryAction() { m_customWord |= kBlockBit; }

bool CBlockInventoryAction::DoAction() {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    if (!inventory)
        return false;
    if (Bit(GetCustomWord(), kBlockBit)) {
        inventory->AddBlocker(GetSelfObject());
        inventory->Close();
    } else {
        inventory->RemoveBlocker(GetSelfObject());
    }
    return true;
}

bool CFreezeInventoryAction::DoAction() {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    if (!inventory)
        return false;
    const uint32_t word = GetCustomWord();
    inventory->SetFrozen(Bit(word, kFreezeBit), Bit(word, kSlidedInBit));
    return true;
}

// --- highlights --------------------------------------------------------------------------------------------

bool CInvokeHLAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    IHighlight* highlight = nullptr;
    if (!ResolveHighlight(m_highlight, keep, highlight))
        return false;
    if (highlight)
        highlight->ShowHighlight();
    return true;
}

bool CCloseHLAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    IHighlight* highlight = nullptr;
    if (!ResolveHighlight(m_highlight, keep, highlight))
        return false;
    if (highlight)
        highlight->CloseHighlight();
    return true;
}

} // namespace Orvex
