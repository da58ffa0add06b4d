/*
 * Finds the player's next useful action by asking scene objects what they would do, without
 * letting them do it. Search sets up the shared state, runs its stages until one succeeds, copies
 * the records out and restores what it changed. For each scene, SearchScene refills the ready
 * candidates and the items, which the later steps read, so collecting has to come before them. The
 * switcher walk runs that same scene search on every root it reaches, and the per-root cache
 * spares a second pass over a scene's tree.
 */
#include "game/hints/PAHintLogic.h"

#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/hiddenobject/IHOInventory.h"
#include "game/hints/HintRandom.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/GameMap.h"
#include "game/objects/GameMapLocation.h"
#include "game/objects/GameObject.h"
#include "game/zoom/HOSwitcher.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/MinigameSwitcher.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomSwitcher.h"
#include "minigames/framework/IMinigame.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/HierarchySwitcher.h"

#include <deque>
#include <unordered_set>
#include <utility>

namespace Orvex {

namespace PAHintLogicFile {
namespace {

std::shared_ptr<IHierarchy> HierarchyOf(const CHierarchyObject& object) {
    return static_cast<const ISchema&>(object).GetHierarchy();
}

// Keeps the zoom content that encloses a scene root counted as active for
// the conditions the steps evaluate, and puts its switch back afterwards.
class CActiveZoomOverride {
public:
    // Without a root, or without a zoom content around it, the content stays empty and both ends
    // of the override do nothing.
    explicit CActiveZoomOverride(const std::shared_ptr<CHierarchyObject>& root)
        : m_content(root ? root->GetZoomContent() : nullptr) {
        if (m_content) {
            // The old value is kept instead of assuming false, so a switch that was already on
            // stays on afterwards.
            m_previous = m_content->GetActiveOverride();
            m_content->SetActiveOverride(true);
        }
    }
    ~CActiveZoomOverride() {
        if (m_content)
            m_content->SetActiveOverride(m_previous);
    }
    // A copy would put the switch back a second time, possibly while the other object still needs
    // it on.
    CActiveZoomOverride(const CActiveZoomOverride&) = delete;
    CActiveZoomOverride& operator=(const CActiveZoomOverride&) = delete;

private:
    std::shared_ptr<CZoomContent> m_content;
    bool m_previous = false;
};

// For i = 1 .. n-1 element i trades places with element HintRandom(i + 1).
template <class T>
void ShuffleForHints(std::vector<T>& list, size_t from = 0) {
    // The subtraction is unsigned, so from must not exceed the list's size. With five elements and
    // from = 2, count is 3 and the loop handles positions 3 and 4; a part of one element or none
    // draws no random number.
    const size_t count = list.size() - from;
    for (size_t i = 1; i < count; ++i)
        std::swap(list[from + i], list[from + static_cast<size_t>(HintRandom(static_cast<int32_t>(i + 1)))]);
}

// A round belongs to the scene of root when both lie in one hierarchy and
// the round's nearest zoom content is none or the root itself.
bool BelongsToScene(CHOInstance& round, const std::shared_ptr<CHierarchyObject>& root) {
    if (HierarchyOf(round) != HierarchyOf(*root))
        return false;
    // A round outside any zoom content matches each root of its hierarchy, also one that is itself
    // a zoom content. The root must not be null here; SearchScene has already ruled that out.
    std::shared_ptr<CZoomContent> content = round.GetZoomContent();
    return !content || static_cast<CHierarchyObject*>(content.get()) == root.get();
}

// A round is ready as a game object is: visible, taking input, enabled.
bool IsRoundReady(CHOInstance& round) {
    return round.IsVisibleInHierarchy() && round.AcceptsInput() && round.IsEnabled();
}

} // namespace
} // namespace PAHintLogicFile

// A zoom switcher, when held, decides alone. The result is empty when its target is gone, or when
// the hierarchy switcher gives no hierarchy or one with an unsuitable root; the walk passes over
// such holders.
std::shared_ptr<CHierarchyObject> CSwitcherHolder::GetTargetRoot() const {
    if (m_zoomSwitcher)
        return m_zoomSwitcher->GetTarget().lock();
    if (!m_hierarchySwitcher)
        return nullptr;
    std::shared_ptr<IHierarchy> hierarchy = m_hierarchySwitcher->GetTargetHierarchy();
    return hierarchy ? SceneCast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
}

// --- the search ------------------------------------------------------------------------------------------

bool CPAHintLogic::Search(const std::shared_ptr<CHierarchyObject>& root, bool present, HintList& targets,
                          bool shuffle) {
    m_shuffle = shuffle;
    // The mode is shared by the whole action system, so its earlier value is remembered: a caller
    // that was already probing is still probing afterwards.
    const bool wasProbing = CActionLogic::IsProbeMode();
    CActionLogic::SetProbeMode(true);
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // The item step selects one item after another and ends with none selected, so the player's
    // own selection has to be remembered before it runs.
    std::shared_ptr<IHierarchyObject> held = inventory ? inventory->GetSelectedItem() : nullptr;
    m_results.clear();

    // Evaluation stops at the first success, which makes this order the priority. The walk starts
    // from the same root but tests only scenes beyond it, as this one has just yielded nothing.
    bool found = SearchScene(root) || FindSwitcherTarget(root, !present) || FindCloseZoomTarget();
    if (!found && root) {
        std::shared_ptr<CGameMap> map = FindGameMap(PAHintLogicFile::HierarchyOf(*root));
        if (map && map->OffersHint()) {
            Append(HINT_KIND_OPEN_MAP)->map = map;
            found = true;
        }
    }

    CActionLogic::SetProbeMode(wasProbing);
    if (inventory)
        inventory->SetSelectedItem(held);
    // The copy has to come before Clear, which empties the results as well.
    if (found)
        targets = m_results;
    // The scene cache is keyed by raw addresses and its candidates own their objects. Kept past
    // the search, it would hold those objects alive and could answer for a new root at an old
    // address.
    Clear();
    CActionLogic::ResetProbe();
    return found;
}

bool CPAHintLogic::SearchScene(const std::shared_ptr<CHierarchyObject>& root) {
    if (!root)
        return false;
    // Lasts until the function returns, so the readiness tests and all the steps below see the
    // scene as active, even for a zoom that is not open.
    PAHintLogicFile::CActiveZoomOverride active(root);
    // A round that is found ends the search before anything is collected; the ready list and the
    // items then still hold what an earlier scene left there.
    if (FindHiddenObjectTarget(root))
        return true;
    CollectCandidates(root);
    return FindMinigameTarget() || FindItemUseTarget() || FindClickTarget() || FindQueryTarget();
}

void CPAHintLogic::Clear() {
    m_items.clear();
    m_readyObjects.clear();
    m_sceneCache.clear();
    m_results.clear();
}

std::shared_ptr<SHintData> CPAHintLogic::Append(int32_t kind) {
    // The record is in the list before its fields are filled. Callers write through the returned
    // pointer to that same record, so a step should append only once its find is certain.
    m_results.push_back(std::make_shared<SHintData>(kind));
    return m_results.back();
}

// --- candidates ------------------------------------------------------------------------------------------

const std::vector<SHintCandidate>& CPAHintLogic::GetGameObjects(const std::shared_ptr<CHierarchyObject>& root) {
    // The entry is made before the scene is walked, so a scene without candidates is remembered as
    // empty too, and a null root gets an empty list. Later insertions into the map leave the
    // returned reference valid; Clear does not.
    auto [entry, made] = m_sceneCache.try_emplace(root.get());
    if (!made || !root)
        return entry->second;
    std::shared_ptr<IHierarchyObjectCollection> found = root->CollectChildren(CLogicObject::GetStaticTypeInfo());
    auto* collection = dynamic_cast<CHierarchyObjectCollection*>(found.get());
    if (!collection)
        return entry->second;
    for (const std::shared_ptr<IHierarchyObject>& object : collection->items) {
        SHintCandidate candidate;
        // If this cast fails, the casts below give null as well and the test drops the candidate.
        candidate.object = SceneCast<CLogicObject>(object);
        candidate.gameObject = dynamic_cast<CGameObject*>(candidate.object.get());
        candidate.minigame = dynamic_cast<IMinigame*>(candidate.object.get());
        if (!candidate.gameObject && !candidate.minigame)
            continue;
        // Both switcher casts start from the game object, so a mini-game that is not a game object
        // has neither.
        candidate.zoomSwitcher = dynamic_cast<CZoomSwitcher*>(candidate.gameObject);
        candidate.hierarchySwitcher = dynamic_cast<CHierarchySwitcher*>(candidate.gameObject);
        entry->second.push_back(std::move(candidate));
    }
    return entry->second;
}

void CPAHintLogic::CollectCandidates(const std::shared_ptr<CHierarchyObject>& root) {
    m_items.clear();
    m_readyObjects.clear();
    std::vector<std::shared_ptr<IHierarchyObject>> offered;
    for (const SHintCandidate& candidate : GetGameObjects(root)) {
        // Readiness is tested here and not when the cache is filled, so the cached list also holds
        // objects that are not ready at the moment.
        if (!candidate.object->IsReady())
            continue;
        if (candidate.gameObject)
            candidate.gameObject->CollectHintTargets(offered);
        m_readyObjects.push_back(candidate);
    }
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance()) {
        CHierarchyObjectCollection slots;
        inventory->CollectItems(slots);
        // Items from the inventory follow those the scene offers. Without a shuffle they are
        // therefore tried later, and an item offered by both is listed twice.
        offered.insert(offered.end(), slots.items.begin(), slots.items.end());
    }
    for (const std::shared_ptr<IHierarchyObject>& object : offered)
        if (std::shared_ptr<CItem> item = SceneCast<CItem>(object))
            m_items.push_back(item);
    // Without the shuffle, tree order decides which of several equal finds wins. The items draw
    // their random numbers before the candidates, so with a seeded sequence swapping these two
    // calls would change the result.
    if (m_shuffle) {
        PAHintLogicFile::ShuffleForHints(m_items);
        PAHintLogicFile::ShuffleForHints(m_readyObjects);
    }
}

// --- the steps ------------------------------------------------------------------------------------------

bool CPAHintLogic::FindHiddenObjectTarget(const std::shared_ptr<CHierarchyObject>& root) {
    std::shared_ptr<CHOInstance> round;
    // An active hidden-object inventory settles the matter: if its current round is not of this
    // scene, the registry is not consulted.
    if (std::shared_ptr<IHOInventory> inventory = IHOInventory::GetActive()) {
        auto current = std::dynamic_pointer_cast<CHOInstance>(inventory->GetCurrentInstance());
        if (current && PAHintLogicFile::BelongsToScene(*current, root))
            round = current;
    } else {
        // Entries are weak; one whose round is gone locks to null and is skipped. The first round
        // in progress that belongs to the scene is taken.
        for (const std::weak_ptr<IHOInstance>& entry : IHOInstance::GetRegistry()) {
            auto candidate = std::dynamic_pointer_cast<CHOInstance>(entry.lock());
            if (candidate && PAHintLogicFile::BelongsToScene(*candidate, root) && candidate->IsInProgress()) {
                round = candidate;
                break;
            }
        }
    }
    if (!round)
        return false;
    std::shared_ptr<CHOItemBase> item;
    // A ready round must name an item, and without one the scene's other steps get their turn. A
    // round that is not ready, or is running its mini-game, still yields a record, but with an
    // empty hidden item.
    if (PAHintLogicFile::IsRoundReady(*round) && !round->IsMinigameRunning()) {
        item = round->PickHintItem(true);
        if (!item)
            return false;
    }
    std::shared_ptr<SHintData> record = Append(HINT_KIND_FIND_HIDDEN_OBJECT);
    record->round = round;
    record->hiddenItem = item;
    return true;
}

bool CPAHintLogic::FindMinigameTarget() {
    for (const SHintCandidate& candidate : m_readyObjects) {
        if (candidate.minigame && candidate.minigame->CanInteract()) {
            // The record takes the candidate's owning object, since the IMinigame pointer is only
            // borrowed from it.
            Append(HINT_KIND_PLAY_MINIGAME)->minigame = candidate.object;
            return true;
        }
    }
    return false;
}

bool CPAHintLogic::FindItemUseTarget() {
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return false;
    std::shared_ptr<CItem> winningItem;
    std::shared_ptr<CGameObject> winningObject;
    // Objects form the outer loop, so the first object that accepts anything wins, with the first
    // item it accepts.
    for (const SHintCandidate& candidate : m_readyObjects) {
        CGameObject* object = candidate.gameObject;
        if (!object)
            continue;
        const bool mayReact = object->MayReactToItems();
        for (const std::shared_ptr<CItem>& item : m_items) {
            // A collectable item counts only once it lies in a slot; an item that is not
            // collectable is tried whatever its state.
            if (item->IsCollectable() && item->GetObjectState() != ITEMSTATE_IN_SLOT)
                continue;
            // Both tests below take no item argument and go by the inventory's selection, so it
            // must be set before them.
            inventory->SetSelectedItem(item);
            bool accepted = object->CanUseSelectedItem();
            if (!accepted && mayReact) {
                // The found flag outlasts a probe. Without this reset, a hit from an earlier pair
                // would be credited to the present one.
                CActionLogic::ResetProbe();
                object->ProbeUseSelectedItem();
                accepted = CActionLogic::WasActionFound();
            }
            if (accepted) {
                winningItem = item;
                // Shares ownership with the candidate's object while pointing at its game object
                // part, so the record keeps the object alive after the candidates are cleared.
                winningObject = std::shared_ptr<CGameObject>(candidate.object, object);
                break;
            }
        }
        if (winningObject)
            break;
    }
    // Leaves nothing selected on success and failure alike, so the click and pick-up steps that
    // may follow test the objects with an empty hand.
    inventory->SetSelectedItem(nullptr);
    if (!winningObject)
        return false;
    std::shared_ptr<SHintData> record = Append(HINT_KIND_USE_ITEM);
    record->item = winningItem;
    record->target = winningObject;
    return true;
}

bool CPAHintLogic::FindClickTarget() {
    for (const SHintCandidate& candidate : m_readyObjects) {
        CGameObject* object = candidate.gameObject;
        if (!object)
            continue;
        bool clickable = object->CanClick();
        // The probe runs only when the direct question is answered with no, and again starts from
        // a cleared flag.
        if (!clickable) {
            CActionLogic::ResetProbe();
            object->ProbeClick();
            clickable = CActionLogic::WasActionFound();
        }
        if (clickable) {
            Append(HINT_KIND_CLICK_OBJECT)->target = std::shared_ptr<CGameObject>(candidate.object, object);
            return true;
        }
    }
    return false;
}

bool CPAHintLogic::FindQueryTarget() {
    for (const SHintCandidate& candidate : m_readyObjects) {
        if (candidate.gameObject && candidate.gameObject->IsHintTarget()) {
            Append(HINT_KIND_PICK_UP_ITEM)->queried =
                std::shared_ptr<CGameObject>(candidate.object, candidate.gameObject);
            return true;
        }
    }
    return false;
}

bool CPAHintLogic::FindCloseZoomTarget() {
    if (m_probeOnly || !IZoomScene::IsZoomOpen())
        return false;
    // The kind alone is the whole hint, so no field of the record is filled.
    Append(HINT_KIND_CLOSE_ZOOM);
    return true;
}

// --- the switcher walk ------------------------------------------------------------------------------------

void CPAHintLogic::CollectSwitchers(const std::shared_ptr<CHierarchyObject>& root, SwitcherList& list,
                                    bool skipDiaryMap) {
    // Reads the cache and not the ready list, which may belong to another scene by now; hence the
    // switchers' own readiness tests below, made under the same zoom override as in SearchScene.
    const std::vector<SHintCandidate>& objects = GetGameObjects(root);
    if (objects.empty())
        return;
    PAHintLogicFile::CActiveZoomOverride active(root);
    SwitcherList front;
    SwitcherList back;
    for (const SHintCandidate& candidate : objects) {
        if (CZoomSwitcher* zoom = candidate.zoomSwitcher) {
            if (zoom->IsReady())
                front.push_back(
                    std::make_shared<CSwitcherHolder>(std::shared_ptr<CZoomSwitcher>(candidate.object, zoom)));
            // Reached for a zoom switcher that is not ready too, so it is never weighed as a
            // hierarchy switcher.
            continue;
        }
        CHierarchySwitcher* switcher = candidate.hierarchySwitcher;
        if (!switcher || !switcher->IsReady() || (skipDiaryMap && switcher->IsOnDiaryMap()))
            continue;
        const bool inFront = dynamic_cast<CHOSwitcher*>(switcher) != nullptr;
        (inFront ? front : back)
            .push_back(
                std::make_shared<CSwitcherHolder>(std::shared_ptr<CHierarchySwitcher>(candidate.object, switcher)));
    }
    // Each front holder went to position 0: the front part is in reverse
    // order of discovery.
    const size_t firstAppended = list.size() + front.size();
    // The index above had to be taken before these insertions. With an empty list, two front and
    // three back holders it is 2, so the shuffle touches positions 2 to 4 and the front pair keeps
    // its place ahead.
    list.insert(list.begin(), front.rbegin(), front.rend());
    list.insert(list.end(), back.begin(), back.end());
    if (m_shuffle)
        PAHintLogicFile::ShuffleForHints(list, firstAppended);
}

bool CPAHintLogic::FindSwitcherTarget(const std::shared_ptr<CHierarchyObject>& root, bool skipDiaryMap) {
    if (!root)
        return false;
    std::deque<SRootInfo> queue{SRootInfo{root, nullptr}};
    // Switchers often lead back to where they came from. Remembering each queued root, the start
    // included, lets the walk end and keeps it from searching a queued scene again.
    std::unordered_set<const CHierarchyObject*> queued{root.get()};
    std::shared_ptr<CSwitcherHolder> answer;
    // The queue grows inside the loop, which is why it is walked by index: appending to a deque
    // invalidates its iterators.
    for (size_t index = 0; index < queue.size() && !answer; ++index) {
        const SRootInfo entry = queue[index];
        SwitcherList switchers;
        CollectSwitchers(entry.root, switchers, skipDiaryMap);
        for (const std::shared_ptr<CSwitcherHolder>& holder : switchers) {
            std::shared_ptr<CHierarchyObject> target = holder->GetTargetRoot();
            if (!target || queued.contains(target.get()))
                continue;
            // The hint must name a switcher the player can reach from the start. If A leads from
            // the root to a second scene and B from there to a third with something to do, the
            // answer is A.
            std::shared_ptr<CSwitcherHolder> first = entry.firstSwitcher ? entry.firstSwitcher : holder;
            // A hit has already appended its own record, so the switcher's record added below
            // comes last and is the one that matters.
            if (SearchScene(target)) {
                answer = first;
                break;
            }
            // A scene is queued only after its search failed. Scenes one switcher away are thus
            // all tested before those two away, and the shortest way wins.
            queue.push_back(SRootInfo{target, first});
            queued.insert(target.get());
        }
    }
    if (!answer)
        return false;
    int32_t kind = HINT_KIND_TAKE_ZOOM_SWITCHER;
    // The zoom kind stands unless the holder has a hierarchy switcher; a mini-game switcher is a
    // special case of that and needs the further cast.
    if (const std::shared_ptr<CHierarchySwitcher>& switcher = answer->GetHierarchySwitcher())
        kind = std::dynamic_pointer_cast<CMinigameSwitcher>(switcher) ? HINT_KIND_TAKE_MINIGAME_SWITCHER
                                                                      : HINT_KIND_TAKE_HIERARCHY_SWITCHER;
    std::shared_ptr<SHintData> record = Append(kind);
    record->zoomSwitcher = answer->GetZoomSwitcher();
    record->hierarchySwitcher = answer->GetHierarchySwitcher();
    return true;
}

} // namespace Orvex
