/*
 * Reacts to the turning points of a hidden-object round on behalf of its inventory: one family of
 * strategies handles the surroundings (game inventory, HUD, close-up, way back), the other carries
 * a collected item to the effects. Handlers that need the hidden-object inventory lock it anew on
 * each call and treat a missing one as nothing to do. The full-screen strategy alone keeps state
 * between calls: OnRoundFinish arms a countdown, Update runs it down, and LeaveNow ends it and
 * switches back.
 */
#include "game/hiddenobject/HOMechanics.h"

#include "game/hiddenobject/FrogElement.h"
#include "game/hiddenobject/FrogItem.h"
#include "game/hiddenobject/HOEffects.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/inventory/Inventory.h"
#include "game/objects/HUD.h"
#include "game/zoom/BackSwitcher.h"
#include "game/zoom/ZoomContent.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

#include <algorithm>

namespace Orvex {

namespace {

// The round the inventory plays, when it runs.
std::shared_ptr<CHOInstance> RunningRoundOf(const std::shared_ptr<CHOInventory>& inventory) {
    std::shared_ptr<CHOInstance> round = inventory ? inventory->GetCurrentRound() : nullptr;
    // A round that exists but has not started counts as none, so both IsActive tests answer false
    // for it.
    return round && round->IsStarted() ? round : nullptr;
}

} // namespace

// --- full screen -----------------------------------------------------------------------------------------

bool CHOFullscreenMechanics::IsActive() {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    std::shared_ptr<CHOInstance> round = RunningRoundOf(inventory);
    // The null test is needed because two missing hierarchies would compare equal and make the
    // round active.
    return round && round->GetHierarchy() && round->GetHierarchy() == inventory->GetHierarchy();
}

void CHOFullscreenMechanics::OnRoundStart() {
    if (std::shared_ptr<CInventory> gameInventory = CInventory::GetInstance())
        gameInventory->FullHide();
}

void CHOFullscreenMechanics::OnItemFound() {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    std::shared_ptr<CHOInstance> round = inventory ? inventory->GetCurrentRound() : nullptr;
    // Every remaining item is now in flight: the HUD waits for the finish.
    if (!round || round->GetItemsLeft() != 0)
        return;
    if (std::shared_ptr<CHUD> hud = CHUD::GetInstance())
        hud->Deactivate();
}

void CHOFullscreenMechanics::OnRoundPause() {
    // Undoes the FullHide of OnRoundStart for a round left early; OnRoundFinish does the same for
    // one played to its end.
    if (std::shared_ptr<CInventory> gameInventory = CInventory::GetInstance())
        gameInventory->RevertFullHide();
}

void CHOFullscreenMechanics::OnRoundFinish() {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory)
        return;
    inventory->Hide();
    if (std::shared_ptr<CInventory> gameInventory = CInventory::GetInstance())
        gameInventory->RevertFullHide();
    std::shared_ptr<CHOInstance> round = inventory->GetCurrentRound();
    // With m_builtInLocation set the countdown stays unarmed, so the inventory is hidden but the
    // scene is not left.
    if (!round || round->m_builtInLocation)
        return;
    // The player sees the round's end (its last find in place, what the
    // inventory's "OnHoFinished" shows) before the scene fades out.
    if (GetBackSwitcher())
        m_leaveIn = kRoundEndSeconds;
}

void CHOFullscreenMechanics::Update(float timeStep) {
    if (m_leaveIn < 0.0f)
        return;
    // The clamp makes the comparison with 0 below exact: with 0.01 s left and a step of 0.016 s
    // the result is 0, not -0.006, which would read as "none due" and lose the departure.
    m_leaveIn = std::max(m_leaveIn - timeStep, 0.0f);
    if (m_leaveIn == 0.0f)
        LeaveNow();
}

void CHOFullscreenMechanics::LeaveNow() {
    if (m_leaveIn < 0.0f)
        return;
    // Cleared before the switch, so a call that comes back here during DoSwitchTarget finds
    // nothing due and cannot switch twice.
    m_leaveIn = -1.0f;
    // Looked up again, since the switcher seen when the countdown began may be gone by now; then
    // the wait simply ends.
    if (std::shared_ptr<CBackSwitcher> back = GetBackSwitcher())
        back->DoSwitchTarget();
}

std::shared_ptr<CBackSwitcher> CHOFullscreenMechanics::GetBackSwitcher() {
    if (std::shared_ptr<CBackSwitcher> cached = m_backSwitcher.lock())
        return cached;
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    // A failed search is not remembered, so the next call searches the children again.
    std::shared_ptr<CBackSwitcher> back = inventory ? FindBackSwitcher(*inventory) : nullptr;
    if (back)
        m_backSwitcher = back;
    return back;
}

std::shared_ptr<CBackSwitcher> CHOFullscreenMechanics::FindBackSwitcher(IHierarchyObject& object) {
    std::shared_ptr<IHierarchyObjectCollection> found = object.CollectChildren(CBackSwitcher::GetStaticTypeInfo());
    // A null collection ends the loop at once, and an entry that does not cast is passed over.
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (std::shared_ptr<CBackSwitcher> back = SceneCast<CBackSwitcher>(found->GetAt(i)))
            return back;
    return nullptr;
}

// --- mini ---------------------------------------------------------------------------------------------------

bool CHOMiniMechanics::IsActive() {
    std::shared_ptr<CHOInstance> round = RunningRoundOf(GetOwner());
    std::shared_ptr<CZoomContent> zoom = round ? round->GetZoomContent() : nullptr;
    return zoom && zoom->IsVisibleInHierarchy();
}

void CHOMiniMechanics::OnRoundFinish() {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    std::shared_ptr<CHOInstance> round = inventory ? inventory->GetCurrentRound() : nullptr;
    // Takes the current round without asking whether it is started, so the close-up is hidden
    // whatever IsStarted says by then.
    if (std::shared_ptr<CZoomContent> zoom = round ? round->GetZoomContent() : nullptr)
        zoom->Hide();
}

// --- type ---------------------------------------------------------------------------------------------------

void CHOStandardMechanics::OnItemCollected(const std::shared_ptr<CHOItemBase>& item) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory)
        return;
    if (const std::shared_ptr<CHOEffects>& effects = inventory->GetEffects())
        effects->UpdateItemList(inventory->GetListedItems(), item, inventory->GetLabelSettings(), std::string());
    // Called even when there are no effects, so a find in the word list never waits for an
    // animation.
    inventory->InventoryEffectsOnItemFoundFinished();
}

void CHOFrogMechanics::OnItemCollected(const std::shared_ptr<CHOItemBase>& item) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory)
        return;
    // The pictures report the find's end by this method when they can; a
    // find whose data lacks the scenario or picture to report it is
    // completed at once, as the word list does, so every find counts.
    bool arranged = false;
    if (const std::shared_ptr<CHOEffects>& effects = inventory->GetEffects())
        arranged = effects->UpdateItemList(inventory->GetListedItems(), item, inventory->GetLabelSettings(),
                                           "InventoryEffectsOnItemFoundFinished");
    // Once the effects have accepted the method name, a call here as well would complete the same
    // find twice. Without effects the flag stays false and the find completes here.
    if (!arranged)
        inventory->InventoryEffectsOnItemFoundFinished();
}

void CHOFrogMechanics::OnRoundEnd() {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory)
        return;
    // A copy: returning an element may change the list.
    const std::vector<std::weak_ptr<CHOItemBase>> items = inventory->GetListedItems();
    for (const std::weak_ptr<CHOItemBase>& weak : items) {
        // An expired entry or one that is no frog piece casts to null and is skipped.
        std::shared_ptr<CFrogItem> piece = SceneCast<CFrogItem>(weak.lock());
        if (std::shared_ptr<CFrogElement> element = piece ? piece->GetFrogElement() : nullptr)
            element->ReturnHome();
    }
}

} // namespace Orvex
