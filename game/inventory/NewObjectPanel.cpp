/*
 * Shows found items in a slot and later hands them to the inventory. ShowItem records each
 * accepted item twice: in m_queue, which holds the collect request for the flight, and in
 * m_uncollected, the registered field that a saved scene brings back. DropToInventory works
 * through the queue and takes an item off both lists once the inventory accepts it; it is reached
 * as a bound method or from FinishAnimations. After a load, OnLoaded only raises m_restorePending
 * and queues items found under the slot, and the next OnEnter that finds an inventory empties
 * m_uncollected.
 */
#include "game/inventory/NewObjectPanel.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "gui/widgets/Label.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>

namespace Orvex {

namespace NewObjectPanelFile {
namespace {

constexpr const char* kUncollectedName = "Uncollected";
constexpr const char* kBlockedSlotClass = "CSlotBase";

// Filled in by the class registration below and read by FindExtraProperty, which hands out this
// one list field for the older numbered names.
FieldRef s_uncollectedField;

void SetCursorLayer(int32_t layer, const std::string& name) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr;
    if (cursor)
        cursor->SetNamedCursor(layer, name);
}

// Uses the same category as SetPanelFilter, so the two must stay in step: a block entered under
// another category would not be withdrawn here.
void ClearPanelFilter() {
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->GetFilter().ClearEntry(WIDGET_CATEGORY_NEW_OBJECT_PANEL);
}

void SetPanelFilter() {
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->GetFilter().AddBlockedClass(kBlockedSlotClass, WIDGET_CATEGORY_NEW_OBJECT_PANEL);
}

} // namespace
} // namespace NewObjectPanelFile

ORVEX_REGISTER_CLASS(CNewObjectPanel, 0) {
    using C = CNewObjectPanel;
    b.Field("Item slot", &C::m_itemSlot).Desc("Select the container which will serve as a slot for the Item.");
    b.Field("Allow multiple objects", &C::m_allowMultiple)
        .Desc("Indicates that the slot can contain more than one Item.");
    b.Field("Item name label", &C::m_itemNameLabel).Desc("Select the label for item name.");
    b.Field("Fade In Scenario", &C::m_fadeInScenario);
    b.Field("Fade Out Scenario", &C::m_fadeOutScenario);
    b.Field(NewObjectPanelFile::kUncollectedName, &C::m_uncollected)
        .Flags(FIELDFLAG_MARKED)
        .Ref(NewObjectPanelFile::s_uncollectedField);
    b.Method("DropToInventory", &C::DropToInventory);
    b.Method("OnEnterItemArea", &C::OnEnterItemArea);
    b.Method("OnLeaveItemArea", &C::OnLeaveItemArea);
}

CNewObjectPanel::CNewObjectPanel() = default;
CNewObjectPanel::~CNewObjectPanel() = default;

// A panel without a hierarchy counts as a game load, so false does not prove that a hierarchy
// exists.
bool CNewObjectPanel::IsInspectionLoad() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// 1-3.  Refused without a slot, for an empty or static item, an item
//       already shown, or a second item when multiples are not allowed.
// 4.    Queued with its request.
// 5-6.  The slot shows the request's picture (flag 16) or the item's
//       texture, at the item's size and tint, pivot in its centre, staying
//       where it was in the world.
// 7-10. Fade-in, shown, the name label, "Uncollected".
// 11.   The player's held item goes back.
// 12.   The opening sound.
bool CNewObjectPanel::ShowItem(const std::shared_ptr<CItem>& item, const SItemRef& request) {
    std::shared_ptr<CHierarchyObject2D> slot = m_itemSlot.lock();
    // All refusals come before the first change, so a false return leaves the queue, the slot and
    // the stored list as they were.
    if (!slot || !item || !item->IsCollectable())
        return false;
    // The item is known to be non-null here, so an entry whose item has expired locks to null and
    // cannot match it.
    if (std::any_of(m_queue.begin(), m_queue.end(), [&](const SQueued& entry) { return entry.item.lock() == item; }))
        return false;
    if (!m_allowMultiple && !m_queue.empty())
        return false;
    m_queue.push_back(SQueued{item, request});
    const std::string picture = request.Has(ITEMREF_CUSTOM_TEXTURE) ? request.texture : item->GetTextureName();
    // Read before the size and pivot change and written back after both, because either change can
    // move the slot. An item 80 wide and 60 high, for instance, puts the pivot at (40, 30).
    const vec2 where = slot->GetWorldPosition();
    // A slot that is not a panel takes no picture but still gets the item's size, pivot and tint.
    if (auto panel = SceneCast<CPanel>(slot))
        panel->SetTexture(picture);
    slot->SetWidth(item->GetWidth());
    slot->SetHeight(item->GetHeight());
    slot->SetPivot(vec2{item->GetWidth() / 2.0f, item->GetHeight() / 2.0f});
    slot->SetWorldPosition(where);
    slot->SetColor(item->GetColor());
    if (std::shared_ptr<CScenario> fadeIn = m_fadeInScenario.lock())
        fadeIn->Play();
    m_shown = true;
    // With several items queued, the label and the slot show the latest one only; the earlier ones
    // wait in the queue unseen.
    if (std::shared_ptr<CLabel> label = m_itemNameLabel.lock())
        label->SetText(item->GetItemName());
    m_uncollected.emplace_back(item);
    if (std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->DropItem(false);
    CProject_MechanicsSounds::Play(kOpeningSound);
    return true;
}

// Matches by identity and erases the first match. Items that OnLoaded queued from the slot's
// children were not added to this list by it, so finding nothing is a normal outcome.
void CNewObjectPanel::RemoveUncollected(const std::shared_ptr<CItem>& item) {
    auto found = std::find_if(m_uncollected.begin(), m_uncollected.end(),
                              [&](const reference_ptr<CItem>& entry) { return entry.lock() == item; });
    if (found != m_uncollected.end())
        m_uncollected.erase(found);
}

// Items the inventory refuses stay queued and in "Uncollected".
void CNewObjectPanel::DropToInventory() {
    m_shown = false;
    NewObjectPanelFile::ClearPanelFilter();
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // Without an inventory the queue is left whole, yet the window still closes below with its
    // fade-out and sound.
    if (inventory) {
        // Entries not handed over are gathered aside, since erasing from m_queue would upset the
        // loop. Their order survives: from A, B, C with only B refused, the queue ends as B.
        std::vector<SQueued> kept;
        for (const SQueued& entry : m_queue) {
            std::shared_ptr<CItem> item = entry.item.lock();
            // The item must be accepted before the flight starts and before it leaves the stored
            // list; otherwise a refused item would no longer be restored after a load.
            if (item && inventory->AddItem(item)) {
                inventory->FlyItemFromPanel(item, entry.request);
                RemoveUncollected(item);
            } else {
                kept.push_back(entry);
            }
        }
        m_queue = std::move(kept);
    }
    // Called directly because the window can close with the pointer still over the item area,
    // which would leave the hand cursor set.
    OnLeaveItemArea();
    if (auto slot = SceneCast<CPanel>(m_itemSlot.lock()))
        slot->SetTexture(std::string());
    if (std::shared_ptr<CScenario> fadeOut = m_fadeOutScenario.lock())
        fadeOut->Play();
    CProject_MechanicsSounds::Play(kClosingSound);
}

void CNewObjectPanel::OnEnterItemArea() {
    if (!m_queue.empty())
        NewObjectPanelFile::SetCursorLayer(kCursorLayer, kCursorName);
}

// Does not test the queue as OnEnterItemArea does, so the cursor layer is reset even after the
// queue has emptied or without an earlier enter.
void CNewObjectPanel::OnLeaveItemArea() { NewObjectPanelFile::SetCursorLayer(kCursorLayer, std::string()); }

// On false the caller's string is left untouched.
bool CNewObjectPanel::GetLabelFont(std::string& font) const {
    std::shared_ptr<CLabel> label = m_itemNameLabel.lock();
    if (!label)
        return false;
    font = label->GetFontName();
    return true;
}

// --- busy and finishing -----------------------------------------------------------------------------

bool CNewObjectPanel::IsHoldingItems() const {
    if (m_queue.empty())
        return false;
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    // The reason code matters only while the hierarchy is finishing motions. Code 4 then gives
    // false, while codes 1 and 5 give true.
    if (hierarchy && hierarchy->IsFinishingMotions()) {
        const int32_t code = hierarchy->GetFinishReason();
        if ((code & 4) != 0 && (code & 1) == 0)
            return false;
    }
    return true;
}

bool CNewObjectPanel::IsAnimating(float& remaining) {
    // The base is asked first and unconditionally, so it can report its remaining time even when
    // held items alone already make the panel busy.
    const bool base = CPanel::IsAnimating(remaining);
    return IsHoldingItems() || base;
}

void CNewObjectPanel::FinishAnimations() {
    CPanel::FinishAnimations();
    if (!IsHoldingItems())
        return;
    // The handover also starts the fade-out scenario. The lines after it put the panel straight
    // into its end state, fully transparent and hidden, without waiting for that fade.
    DropToInventory();
    color transparent = GetColor();
    transparent.a = 0.0f;
    SetColor(transparent);
    SetVisible(false);
}

// --- loading and entering ---------------------------------------------------------------------------

std::shared_ptr<CClassField> CNewObjectPanel::FindExtraProperty(const std::string& name, const std::string& group,
                                                                bool& flag) {
    const std::string prefix = NewObjectPanelFile::kUncollectedName;
    // Accepts exactly one digit from 0 to 7 after the name, outside any group. "Uncollected3" maps
    // to the list field, while "Uncollected8" and "Uncollected12" go to the base class.
    if (group.empty() && name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.back() >= '0' && name.back() < '0' + kLegacyUncollectedCount)
        return NewObjectPanelFile::s_uncollectedField.lock();
    return CPanel::FindExtraProperty(name, group, flag);
}

void CNewObjectPanel::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    // Sounds are registered in the editor hierarchy only, the very case in which OnLoaded stops
    // early.
    if (IsInspectionLoad()) {
        CProject_MechanicsSounds::RegisterSound(kOpeningSound);
        CProject_MechanicsSounds::RegisterSound(kClosingSound);
    }
}

void CNewObjectPanel::OnLoaded() {
    CPanel::OnLoaded();
    if (IsInspectionLoad())
        return;
    m_restorePending = true;
    std::shared_ptr<CHierarchyObject2D> slot = m_itemSlot.lock();
    // A missing slot ends the loop at once. Items found here get a default request, so their later
    // flight carries no custom settings.
    for (int i = 0; slot && i < slot->GetChildCount(); ++i) {
        if (auto item = SceneCast<CItem>(slot->GetChild(i)))
            m_queue.push_back(SQueued{item, SItemRef{}});
    }
}

// Items shown when the game was saved reach the inventory at the first
// visit, without the window.
void CNewObjectPanel::OnEnter() {
    CPanel::OnEnter();
    if (m_shown)
        NewObjectPanelFile::SetPanelFilter();
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // Without an inventory the flag stays raised, so the handover is tried again at the next
    // visit.
    if (!m_restorePending || !inventory)
        return;
    SetVisible(false);
    // The list is taken out before any item is handed over. A moved-from vector has no guaranteed
    // content, hence the explicit clear.
    std::vector<reference_ptr<CItem>> pending = std::move(m_uncollected);
    m_uncollected.clear();
    for (const reference_ptr<CItem>& entry : pending) {
        std::shared_ptr<CItem> item = entry.lock();
        if (item && inventory->AddItem(item)) {
            // Start and end are reported back to back, so the item goes through both flight steps
            // although nothing flies.
            item->OnFlightStart();
            item->OnFlightEnd();
        }
    }
    m_restorePending = false;
}

} // namespace Orvex
