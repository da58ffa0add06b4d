// CItemBox: a place in the scene where an item is put; "Inserted item" is
// the item inside, its good item the one whose name matches "Good Item
// Pattern Name".
//
// The live item boxes are kept in a process-wide list of weak references
// (boxes add themselves with Register; expired entries are skipped); an
// item asks it whether a ready box holds it.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/objects/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CItemBox : public CGameObject, public IItemBox {
    ORVEX_CLASS(CItemBox, CGameObject)
public:
    std::shared_ptr<IHierarchyObject> GetInsertedItem() const override;
    bool HoldsGoodItem() const override;
    // The least box: an item goes in while the box is empty.
    bool InsertItem(const std::shared_ptr<IHierarchyObject>& item) override;

    // False when either name is empty; otherwise whether the two agree byte
    // for byte over the length of the shorter one.
    static bool NamesMatch(const std::string& a, const std::string& b);

    // Adds the box to the list of live boxes (once).
    static void Register(const std::shared_ptr<CItemBox>& box);
    // The live boxes, in the order they were added.
    static std::vector<std::shared_ptr<CItemBox>> GetLiveBoxes();

private:
    std::string m_itemPatternName;
    std::string m_goodItemPatternName;
    reference_ptr<CHierarchyObject> m_insertedItem;
};

} // namespace Orvex
