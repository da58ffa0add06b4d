// CHOItemFindLogic: builds the list of items a hidden-object round shows.
// The list holds the round's preset items (its claimed items) and items
// picked at random from the unclaimed ones of its kind in its hierarchy,
// until it names "HO Required Items count" distinct names; the random part
// keeps about 20 % medium and 10 % hard items of the whole list. Every item
// that carries a listed name joins the list, so a name may stand for several
// objects. Names are compared as byte strings, case-sensitively; an "Item
// difficulty" outside 0 to 2 counts as hard. Random choices take index
// trunc(n × r) with the engine's scaled number r (OrvexRandIndex).
//
// One per hidden-object inventory, which owns it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CHOInstance;
class CHOItemBase;
class IHOInventory;

class CHOItemFindLogic {
public:
    using Items = std::vector<std::shared_ptr<CHOItemBase>>;

    explicit CHOItemFindLogic(std::weak_ptr<IHOInventory> inventory = {}) : m_inventory(std::move(inventory)) {}

    // Fills list for the round (emptied first; stays empty without a round),
    // claims the picked items for it and sets its "RealHoItemsToFound" to
    // the number of entries.
    void BuildRoundList(const std::shared_ptr<CHOInstance>& round, std::vector<std::weak_ptr<CHOItemBase>>& list);
    // Appends the unclaimed items of the round's kind in its hierarchy, in
    // the hierarchy's order; the count of out.
    size_t CollectCandidates(const std::shared_ptr<CHOInstance>& round, Items& out) const;
    // Easy, medium and hard (every other difficulty) buckets, in order.
    static void SplitByDifficulty(const Items& candidates, std::array<Items, 3>& buckets);
    // Appends the random part of a list that wants that many more names to
    // picked: first the candidates named like a preset, then per pick the
    // drawn item followed by its namesakes.
    void PickItems(int32_t wanted, Items& picked, const Items& presets, const std::shared_ptr<CHOInstance>& round);

    // The difficulty an item counts with: 0, 1, or 2 for every other value.
    static int32_t DifficultyOf(const CHOItemBase& item);

private:
    std::weak_ptr<IHOInventory> m_inventory;
};

} // namespace Orvex
