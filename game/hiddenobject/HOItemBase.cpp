/*
 * Carries an item from click to inventory and keeps its progress in bits of the flags word. A
 * click leads to PickItem, which checks round and inventory, marks the item found, fires its
 * events and hands it to the inventory. When the flight ends, PerformOnFinishedFlightToInventory
 * hides the item and reports its arrival. ResetForRound undoes both marks and the ownership, and
 * EnableForRound lets input in again.
 */
#include "game/hiddenobject/HOItemBase.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOSurvey.h"
#include "game/project/Project.h"
#include "game/project/ProjectSettings.h"
#include "game/hiddenobject/IHOInventory.h"

namespace Orvex {

namespace HOItemBaseFile {
const char* const kOnHoItemFound = "On HO Item Found";
const char* const kOnFinishedFlight = "On HO Item Finished Flight To Inventory";
} // namespace HOItemBaseFile

ORVEX_REGISTER_CLASS(CHOItemBase, 0) {
    namespace F = HOItemBaseFile;
    b.Flag("Item active", &CHOItemBase::m_customWord, kItemActiveBit).Desc("Item active");
    b.Flag("Item found", &CHOItemBase::m_customWord, kItemFoundBit);
    b.Flag("Item in inventory", &CHOItemBase::m_customWord, kItemInInventoryBit);
    b.Field("Item difficulty", &CHOItemBase::m_difficulty).Desc("Difficulty of the HO item");
    b.Field("Hint image", &CHOItemBase::m_hintImage)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds "
                "*.jpg *.jpeg *.png)")
        .Desc("Hint image");
    b.Field("InstanceOwner", &CHOItemBase::m_owner);
    b.Event("Events", "OnHoSceneStarted");
    b.Event("Events", F::kOnHoItemFound);
    // The same name is registered as event and as trigger, and a find fires both; the finished
    // flight has a trigger alone.
    b.Trigger<void()>(F::kOnHoItemFound);
    b.Trigger<void()>(F::kOnFinishedFlight);
    b.Method("PickItem", &CHOItemBase::PickItem);
    b.Method("PerformOnFinishedFlightToInventory", &CHOItemBase::PerformOnFinishedFlightToInventory);
}

CHOItemBase::CHOItemBase() { m_customWord |= kItemActiveBit; }

CHOItemBase::~CHOItemBase() = default;

void CHOItemBase::OnLoaded() {
    CPanel::OnLoaded();
    // Stays in force until EnableForRound lifts it, so clicks before the round's start do not
    // reach the item.
    SetNoInput(true);
}

float CHOItemBase::GetMinimalTouchSize() const {
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<CProject_TapSettings> settings = project ? project->GetTapSettings() : nullptr;
    return settings ? settings->m_minimalHOItemSize : 1.0f;
}

bool CHOItemBase::HitTest(float x, float y) {
    const vec2 growth = GetTouchAreaGrowth(GetMinimalTouchSize());
    const vec2& offset = GetActiveAreaOffset();
    // The touch growth comes on top of the item's own active area offset, separately for x and y.
    return HitTestActiveArea(vec2{x, y}, vec2{offset.x + growth.x, offset.y + growth.y}, false);
}

void CHOItemBase::OnMouseClick(int32_t kind, const vec2& position) {
    // The object may leave its hierarchy in its click events.
    std::shared_ptr<CHOItemBase> self = GetSelfItem();
    // Runs before the checks below, so the widget's own click handling takes place even when the
    // click finds nothing.
    CPanel::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    if (!IsItemActive())
        return;
    if (std::shared_ptr<CHOSurvey> survey = CHOSurvey::GetCurrent(); survey && survey->IsInitialised())
        return;
    PickItem();
}

std::shared_ptr<CHOItemBase> CHOItemBase::GetSelfItem() const {
    return std::static_pointer_cast<CHOItemBase>(GetSelfObject());
}

std::shared_ptr<CHOInstance> CHOItemBase::GetOwner() const { return m_owner.lock(); }

void CHOItemBase::SetOwner(const std::shared_ptr<CHOInstance>& round) { m_owner = round; }

void CHOItemBase::Activate() {
    if (IsItemActive() || IsItemFound())
        return;
    // The bit changes before the inventory is told, so ListItem already sees the new state;
    // Deactivate keeps the same order and makes the same call.
    SetFlagBit(kItemActiveBit, true);
    if (std::shared_ptr<IHOInventory> inventory = IHOInventory::GetActive())
        inventory->ListItem(GetSelfItem());
}

void CHOItemBase::Deactivate() {
    if (!IsItemActive() || IsItemFound())
        return;
    SetFlagBit(kItemActiveBit, false);
    if (std::shared_ptr<IHOInventory> inventory = IHOInventory::GetActive())
        inventory->ListItem(GetSelfItem());
}

void CHOItemBase::PickItem() {
    namespace F = HOItemBaseFile;
    // The active mark is not tested here but in the click handler, so a direct call of "PickItem"
    // can also find an inactive item.
    if (IsItemFound())
        return;
    std::shared_ptr<CHOInstance> round = GetOwner();
    if (!round || !round->IsStarted())
        return;
    std::shared_ptr<IHOInventory> inventory = IHOInventory::GetActive();
    if (!inventory)
        return;
    // The object may leave its hierarchy in its own events.
    std::shared_ptr<CHOItemBase> self = GetSelfItem();
    // Asked before anything changes: a refused find leaves the item unfound, with no events fired,
    // and it can be picked again later.
    if (!inventory->WouldAcceptFind(self))
        return;
    // Set ahead of the events, so a "PickItem" called from one of them returns at the first check
    // and the find is not played twice.
    SetItemFound(true);
    FireTrigger(F::kOnHoItemFound);
    FireEventActions(F::kOnHoItemFound);
    OnFound();
    inventory->ItemFound(self);
}

void CHOItemBase::PerformOnFinishedFlightToInventory() {
    std::shared_ptr<IHOInventory> inventory = IHOInventory::GetActive();
    // Without an active inventory the item is neither hidden nor marked, and the trigger stays
    // silent.
    if (!inventory)
        return;
    std::shared_ptr<CHOItemBase> self = GetSelfItem();
    Hide();
    // Sets both bits in one step, so an item brought here without PickItem also counts as found.
    // The inventory is told afterwards and can rely on both marks.
    SetFlagBit(kItemFoundBit | kItemInInventoryBit, true);
    inventory->OnItemReachedInventory(self);
    FireTrigger(HOItemBaseFile::kOnFinishedFlight);
}

void CHOItemBase::ResetForRound() {
    Show();
    SetNoInput(true);
    // The active bit is left alone: 0x60002000 becomes 0x2000, an active item that is unfound and
    // not in the inventory.
    SetFlagBit(kItemFoundBit | kItemInInventoryBit, false);
    // An item without an owner is again a candidate for the random draw of a round.
    m_owner.Reset();
}

vec2 CHOItemBase::GetAnchorPoint() { return GetWorldPosition(); }

void CHOItemBase::EnableForRound(bool fireEvent) {
    SetNoInput(false);
    if (fireEvent)
        FireEventActions("OnHoSceneStarted");
}

bool CHOItemBase::IsInZoomContent() { return GetZoomContent() != nullptr; }

} // namespace Orvex
