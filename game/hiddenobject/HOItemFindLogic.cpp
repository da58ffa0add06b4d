/*
 * Fills a round's item list: the presets come first, then random unowned items from the round's
 * hierarchy make up the required number. BuildRoundList works out how many are lacking, and
 * PickItems draws them, aiming at about 70% easy, 20% medium and 10% hard over presets and picks
 * together. Items sharing a name count as one thing to find, so namesakes join the list together
 * without using up a pick. Drawn items get the round as owner, which keeps them out of later draws
 * while that round lives.
 */
#include "game/hiddenobject/HOItemFindLogic.h"

#include "core/rtti/Random.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOItemBase.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace HOItemFindLogicFile {
namespace {

// Takes the item out of the list (its first occurrence).
void Remove(CHOItemFindLogic::Items& items, const std::shared_ptr<CHOItemBase>& item) {
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end())
        items.erase(it);
}

// trunc(share × total + 0.5), the share a 32-bit float widened to double.
int32_t RoundedShare(float share, float total) {
    // Rounds a non-negative share to the nearest integer: 0.2 of 12 is 2.4, plus 0.5 is 2.9,
    // giving 2; 0.2 of 13 gives 3.
    return static_cast<int32_t>(std::trunc(static_cast<double>(share) * static_cast<double>(total) + 0.5));
}

} // namespace
} // namespace HOItemFindLogicFile

using namespace HOItemFindLogicFile;

int32_t CHOItemFindLogic::DifficultyOf(const CHOItemBase& item) {
    const int32_t difficulty = item.GetDifficulty();
    // Negative values and values above 2 count as hard, so the result is always a valid index into
    // the three buckets and quotas.
    return difficulty == 0 || difficulty == 1 ? difficulty : 2;
}

void CHOItemFindLogic::BuildRoundList(const std::shared_ptr<CHOInstance>& round,
                                      std::vector<std::weak_ptr<CHOItemBase>>& list) {
    list.clear();
    if (!round)
        return;
    const Items presets = round->CollectItems();
    int32_t wanted = round->GetRequiredItemsCount();
    for (const std::shared_ptr<CHOItemBase>& preset : presets) {
        // A preset lowers the need by one, and a name already listed gives it back. With 5
        // required and presets "key", "key", "cup", the need goes 4, then 3 and back to 4, then 3,
        // so three are drawn.
        --wanted;
        const std::string name = preset->GetItemName();
        const bool counted = std::any_of(list.begin(), list.end(), [&name](const std::weak_ptr<CHOItemBase>& entry) {
            std::shared_ptr<CHOItemBase> listed = entry.lock();
            return listed && listed->GetItemName() == name;
        });
        if (counted)
            ++wanted;
        // Added after the name check, or the preset would match itself.
        list.push_back(preset);
    }
    if (wanted > 0) {
        Items picked;
        PickItems(wanted, picked, presets, round);
        for (const std::shared_ptr<CHOItemBase>& item : picked) {
            list.push_back(item);
            item->SetOwner(round);
        }
    }
    // Counts every entry, namesakes included, so it can exceed the required count.
    round->m_realItemsToFind = static_cast<int32_t>(list.size());
}

size_t CHOItemFindLogic::CollectCandidates(const std::shared_ptr<CHOInstance>& round, Items& out) const {
    std::shared_ptr<IHierarchy> hierarchy = round ? round->GetHierarchy() : nullptr;
    if (!hierarchy)
        return out.size();
    // Appends to the list given. An item whose owning round is gone counts as free.
    for (const std::shared_ptr<IHierarchyObject>& object :
         hierarchy->CollectObjectsOfType(CHOItemBase::GetStaticTypeInfo()))
        if (std::shared_ptr<CHOItemBase> item = SceneCast<CHOItemBase>(object);
            item && !item->GetOwner() && round->AcceptsItemKind(item))
            out.push_back(std::move(item));
    return out.size();
}

void CHOItemFindLogic::SplitByDifficulty(const Items& candidates, std::array<Items, 3>& buckets) {
    for (const std::shared_ptr<CHOItemBase>& item : candidates)
        buckets[static_cast<size_t>(DifficultyOf(*item))].push_back(item);
}

void CHOItemFindLogic::PickItems(int32_t wanted, Items& picked, const Items& presets,
                                 const std::shared_ptr<CHOInstance>& round) {
    if (wanted < 1)
        return;
    Items candidates;
    CollectCandidates(round, candidates);
    wanted = std::min(wanted, static_cast<int32_t>(candidates.size()));

    // Candidates named like a preset join without counting towards wanted.
    std::array<int32_t, 3> listedByDifficulty{};
    for (auto preset = presets.rbegin(); preset != presets.rend(); ++preset) {
        const std::string name = (*preset)->GetItemName();
        // Runs backwards so that erasing does not shift entries still to be visited.
        for (size_t i = candidates.size(); i-- > 0;) {
            if (candidates[i]->GetItemName() != name)
                continue;
            ++listedByDifficulty[static_cast<size_t>(DifficultyOf(*candidates[i]))];
            picked.push_back(candidates[i]);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // The preset counts too, so what is already listed in a difficulty lowers that quota
        // below.
        ++listedByDifficulty[static_cast<size_t>(DifficultyOf(**preset))];
    }

    std::array<Items, 3> buckets;
    SplitByDifficulty(candidates, buckets);
    const auto sizeOf = [&buckets](size_t b) { return static_cast<int32_t>(buckets[b].size()); };
    // With 8 presets, 2 medium and 6 easy, 12 wanted, no namesakes and full buckets, the total is
    // 20: medium gets 4 - 2 = 2, hard 2 and easy the remaining 8.
    const float total = static_cast<float>(presets.size()) + static_cast<float>(wanted);
    std::array<int32_t, 3> quota{};
    quota[1] = std::clamp(RoundedShare(0.2f, total) - listedByDifficulty[1], 0, std::max(sizeOf(1), 0));
    quota[2] = std::clamp(RoundedShare(0.1f, total) - listedByDifficulty[2], 0, std::max(sizeOf(2), 0));
    quota[0] = wanted - quota[1] - quota[2];

    // Missing easy picks go alternately to hard and medium, hard first when
    // the shortfall is even, each while its bucket has room.
    for (int32_t shortfall = quota[0] - sizeOf(0); shortfall > 0; --shortfall) {
        if (shortfall % 2 == 0 && quota[2] < sizeOf(2))
            ++quota[2];
        else if (quota[1] < sizeOf(1))
            ++quota[1];
        else if (quota[2] < sizeOf(2))
            ++quota[2];
    }
    // Easy can be negative here: 19 easy presets and 1 wanted can give 1 - 4 - 2 = -5, which
    // becomes 0.
    quota[0] = std::max(std::min(quota[0], sizeOf(0)), 0);

    for (int32_t pick = 0; pick < wanted; ++pick) {
        int bucket = -1;
        for (int b = 0; b < 3 && bucket < 0; ++b)
            if (quota[static_cast<size_t>(b)] > 0 && !buckets[static_cast<size_t>(b)].empty())
                bucket = b;
        // Once no quota can be served, any remaining item will do, from the hardest bucket down.
        // If all are empty, the draw ends early with fewer picks.
        for (int b = 2; b >= 0 && bucket < 0; --b)
            if (!buckets[static_cast<size_t>(b)].empty())
                bucket = b;
        if (bucket < 0)
            break;
        Items& from = buckets[static_cast<size_t>(bucket)];
        std::shared_ptr<CHOItemBase> drawn = from[OrvexRandIndex(from.size())];
        picked.push_back(drawn);
        // Removed from both lists, because the namesake scan below expects the candidates to match
        // what the buckets still hold.
        Remove(candidates, drawn);
        Remove(from, drawn);
        --quota[static_cast<size_t>(bucket)];
        const std::string name = drawn->GetItemName();
        for (size_t i = candidates.size(); i-- > 0;) {
            std::shared_ptr<CHOItemBase> namesake = candidates[i];
            if (namesake->GetItemName() != name)
                continue;
            const auto difficulty = static_cast<size_t>(DifficultyOf(*namesake));
            // Namesakes use up quota but not a pick. A quota may drop below zero, which the choice
            // above treats as spent.
            --quota[difficulty];
            picked.push_back(namesake);
            Remove(buckets[difficulty], namesake);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

} // namespace Orvex
