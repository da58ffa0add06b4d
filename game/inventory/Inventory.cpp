#include "game/inventory/Inventory.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "effects/IParticleEffect2D.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/logic/conditions/ItemConditions.h"
#include "game/objects/IHUD.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

#include <algorithm>

namespace Orvex {

namespace InventoryFile {
namespace {

// The characters of the slots' counters, for the font tools.
constexpr const char* kCounterCharacters = "01234567890/-";
constexpr const char* kItemCountCharset = "Item Count Charset";

std::shared_ptr<CNewInput> Input() {
    ILorq* root = GetEngineInterface();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

bool IsTouchInput() {
    std::shared_ptr<CNewInput> input = Input();
    return input && input->IsTouchAvailable();
}

// The current inventory, held weakly.
std::weak_ptr<CInventory>& Current() {
    static std::weak_ptr<CInventory> current;
    return current;
}

} // namespace
} // namespace InventoryFile

ORVEX_REGISTER_CLASS(CInventory, 0) {
    using C = CInventory;
    b.Field("Item panel", &C::m_itemPanel);
    b.CurrentGroup("Item Flight");
    b.Field("Averange Speed", &C::m_averageSpeed);
    b.Field("Speed sin multipler", &C::m_speedSinMultiplier);
    b.Field("Pause time", &C::m_pauseTime);
    b.Field("Min flight time", &C::m_minFlightTime);
    b.Field("Start Scale", &C::m_startScale);
    b.Field("Pause position", &C::m_pausePosition);
    b.Field("Panel start position", &C::m_panelStartPosition);
    b.Field("Particle", &C::m_flightParticle);
    b.Field("Flight end Particle", &C::m_flightEndParticle);
    b.CurrentGroup("Item Label");
    b.Field("Font", &C::m_font);
    // Under its group's name: the plain "Color" is the object's own.
    b.Field("Item Label", "Color", &C::m_labelColor);
    b.Field("Completed Color", &C::m_completedColor);
    b.Field(InventoryFile::kItemCountCharset, &C::m_itemCountCharset).Flags(FIELDFLAG_TEXT_KEY);
    b.CurrentGroup("");
    b.Field("Show on object collect", &C::m_showOnObjectCollect);
    b.Field("Inv Up Time After Hint", &C::m_invUpTimeAfterHint);
    b.Field("Property Player Can Drop Item", &C::m_playerCanDropItem).Flags(FIELDFLAG_MARKED);
    for (const char* event : {"OnItemPickFromInv", "OnItemDropToInv", "OnHint"})
        b.Event("Events", event);
    b.Trigger<void()>("OnItemPickFromInv");
    b.Trigger<void()>("OnItemDrop");
    b.Method("DropSelected", &C::DropSelectedItem);
    b.Method("OnDropAnimEnded", &C::OnDropAnimEnded);
}

CInventory::CInventory() = default;
CInventory::~CInventory() = default;

std::shared_ptr<CInventory> CInventory::GetInstance() { return InventoryFile::Current().lock(); }

std::shared_ptr<CItem> CInventory::GetHeldItem() const { return std::dynamic_pointer_cast<CItem>(GetSelectedItem()); }

std::shared_ptr<CHierarchyObject2D> CInventory::GetDockParticle() const {
    std::shared_ptr<CHierarchyObject2D> particle = m_flightEndParticle.lock();
    return dynamic_cast<IParticleEffect2D*>(particle.get()) ? particle : nullptr;
}

void CInventory::ClearHudHover() {
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance()) {
        hud->HideHoverText();
        hud->SetHoveredObject(nullptr);
    }
}

void CInventory::CancelGestures() {
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->RequestReset();
}

bool CInventory::IsAnyItemFlying() const {
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        std::shared_ptr<CItem> item = itemSlot ? itemSlot->GetSlotItem() : nullptr;
        if (item && item->GetFlightsInProgress() > 0)
            return true;
    }
    return false;
}

// --- collecting ----------------------------------------------------------------------------------------

bool CInventory::AddItem(const std::shared_ptr<CItem>& item) {
    if (!item)
        return false;
    FireEventActions("OnCollected");
    TimedOpen();
    if (item->GetObjectState() >= ITEMSTATE_IN_SLOT) {
        item->AddArrivingInstance();
        ShowItemSlot(item);
        return true;
    }
    if (!item->IsCollectable())
        return HoldItem(item);
    SortSlotsIfNeeded();
    std::shared_ptr<CInventorySlot> target;
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        if (itemSlot && !itemSlot->HasItem()) {
            target = itemSlot;
            break;
        }
    }
    if (!target)
        target = std::dynamic_pointer_cast<CInventorySlot>(CreateSlot());
    if (!target)
        return false;
    uint32_t slideCount = 0;
    const int index = FindSlotIndex(target);
    if (!IsSlotInsidePanel(target, true)) {
        for (int i = index - 1; i >= 0; --i) {
            if (IsSlotInsidePanel(m_slots[static_cast<size_t>(i)], true)) {
                slideCount = static_cast<uint32_t>(index - i);
                break;
            }
        }
    }
    if (!target->PutItem(item))
        return false;
    if (m_showOnObjectCollect)
        TimedOpen();
    item->AddArrivingInstance();
    if (!IsSlotInsidePanel(target, true) && slideCount != 0 && !m_slots.empty())
        ShiftSlotsForward(0, static_cast<uint32_t>(m_slots.size() - 1), slideCount);
    return true;
}

void CInventory::ShowItemSlot(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CInventorySlot> slot = item ? item->GetInventorySlot() : nullptr;
    if (slot)
        ShowSlot(slot, m_invUpTimeAfterHint);
}

void CInventory::CollectItems(CHierarchyObjectCollection& collection) {
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        if (std::shared_ptr<CItem> item = itemSlot ? itemSlot->GetSlotItem() : nullptr)
            collection.Add(item);
    }
}

// --- flights, least for now: the item's start and end at once -----------------------------------------

void CInventory::FlyItemFromObject(const std::shared_ptr<CItem>& item, const SItemRef&) {
    if (!item)
        return;
    item->OnFlightStart();
    item->OnFlightEnd();
}

void CInventory::FlyItemFromPanel(const std::shared_ptr<CItem>& item, const SItemRef& request) {
    FlyItemFromObject(item, request);
}

void CInventory::FlyItemToSlot(const std::shared_ptr<CItem>& item, const SItemRef& request) {
    if (!item)
        return;
    FlyItemFromObject(item, request);
    OnDropAnimEnded();
}

void CInventory::FlyItemToMap(const std::shared_ptr<CItem>& item) {
    if (!item)
        return;
    item->OnFlightStart();
    item->OnFlightEnd();
    item->OnReturnedToMap();
}

void CInventory::OnDropAnimEnded() { PlayMechanicsSound(kPutSound); }

// --- picking, holding, dropping ------------------------------------------------------------------------

void CInventory::PickItem(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CItem> held = GetHeldItem();
    if (!item || item == held || IsBusy())
        return;
    if (held && !held->IsCollectable())
        return;
    SetItemInputFilter();
    if (std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot()) {
        slot->FireTrigger("OnSelectItem");
        std::shared_ptr<CInventorySlot> picked = m_pickedSlot.lock();
        if (held && picked) {
            slot->SwapContents(picked);
            held->SetObjectState(ITEMSTATE_IN_SLOT);
            std::shared_ptr<CItem> now = picked->GetSlotItem();
            m_selectedItem = now;
            if (now)
                now->SetObjectState(ITEMSTATE_HELD);
        } else {
            m_selectedItem = item;
            m_pickedSlot = slot;
            item->SetObjectState(ITEMSTATE_HELD);
        }
    }
    if (std::shared_ptr<CInventorySlot> picked = m_pickedSlot.lock()) {
        while (picked->MoveDown()) {
        }
    }
    RefreshHeldItemVisual();
    FireEventActions("OnItemPickFromInv");
    FireTrigger("OnItemPickFromInv");
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
    PlayMechanicsSound(kPickSound);
}

void CInventory::OfferBackToHolder(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CHierarchyObject2D> holder = item->GetHolder();
    if (!holder)
        return;
    Function<void(std::shared_ptr<CItem>)> call;
    if (holder->BindFunction("InsertItem", call)) {
        call(SEventCallInfo{item}, item);
        return;
    }
    Function<bool(std::shared_ptr<CItem>)> test;
    if (holder->BindFunction("InsertItem", test))
        test(SEventCallInfo{item}, item);
}

void CInventory::ReturnToMapNow(const std::shared_ptr<CItem>& item) {
    item->OnFlightStart();
    item->SetObjectState(ITEMSTATE_IN_SCENE);
    item->OnFlightEnd();
    item->OnReturnedToMap();
}

void CInventory::DropItem(bool immediate) {
    std::shared_ptr<CItem> item = GetHeldItem();
    if (!item) {
        m_selectedItem.reset();
        return;
    }
    if (InventoryFile::IsTouchInput())
        ClearHudHover();
    ClearItemInputFilter();
    m_selectedItem.reset();
    if (m_interactionState == 1 || m_interactionState == 3)
        CancelGestures();
    item->FireEventActions("OnItemDrop");
    if (item->IsCollectable()) {
        FireEventActions("OnItemDropToInv");
        SortSlotsIfNeeded();
        if (std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot()) {
            slot->PutItem(item);
            m_pickedSlot.reset();
            if (m_showOnObjectCollect)
                Open();
            else
                Close();
            item->SetObjectState(ITEMSTATE_IN_SLOT);
            if (!immediate)
                FlyItemToSlot(item, SItemRef{});
        }
    } else {
        OfferBackToHolder(item);
        if (!immediate && !item->GetSkipFlyAnimation()) {
            FlyItemToMap(item);
            item->SetObjectState(ITEMSTATE_IN_SCENE);
        } else {
            ReturnToMapNow(item);
        }
        m_pickedSlot.reset();
    }
    RefreshHeldItemVisual();
}

void CInventory::OnGrabCancel() {
    if (GetSelectedItem())
        DropItem(false);
}

bool CInventory::HoldItem(const std::shared_ptr<CItem>& item) {
    if (GetSelectedItem() || !item || item->IsCollectable())
        return false;
    m_selectedItem = item;
    item->SetObjectState(ITEMSTATE_HELD);
    RefreshHeldItemVisual();
    SetItemInputFilter();
    return true;
}

bool CInventory::ReleaseHeldItem(const std::shared_ptr<CItem>& item) {
    if (!item || item != GetHeldItem() || item->IsCollectable())
        return false;
    ClearItemInputFilter();
    m_selectedItem.reset();
    item->SetObjectState(ITEMSTATE_IN_SCENE);
    RefreshHeldItemVisual();
    return true;
}

std::shared_ptr<CItem> CInventory::TakeHeldItem() {
    std::shared_ptr<CItem> item = GetHeldItem();
    if (!item || item->IsCollectable())
        return nullptr;
    ClearItemInputFilter();
    item->SetObjectState(ITEMSTATE_IN_SCENE);
    m_selectedItem.reset();
    RefreshHeldItemVisual();
    return item;
}

bool CInventory::SwapHeldItem(const std::shared_ptr<CItem>& item) {
    std::shared_ptr<CItem> held = GetHeldItem();
    if (!item || !held || item->IsCollectable() || held->IsCollectable())
        return false;
    if (item == held)
        return true;
    OfferBackToHolder(held);
    ReturnToMapNow(held);
    m_selectedItem = item;
    item->SetObjectState(ITEMSTATE_IN_SLOT);
    RefreshHeldItemVisual();
    return true;
}

void CInventory::ReleaseSelectedItem(const std::shared_ptr<CItem>& item) {
    if (!item)
        return;
    if (item == GetHeldItem()) {
        m_selectedItem.reset();
        m_pickedSlot.reset();
        ClearHudHover();
        CancelGestures();
    }
    std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot();
    item->ConsumeInstance();
    const int32_t state = item->GetObjectState();
    if (slot && (state == ITEMSTATE_USED_UP || state == ITEMSTATE_IN_SCENE))
        slot->TakeItem(true);
    ClearItemInputFilter();
    CompactSlots();
    RefreshHeldItemVisual();
}

bool CInventory::MakeItemStatic(const std::shared_ptr<CItem>& item) {
    if (!item)
        return false;
    if (item->IsCollectable() && item == GetHeldItem()) {
        if (std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot())
            slot->TakeItem(true);
        item->SetObjectState(ITEMSTATE_HELD);
        Close();
    }
    item->m_collectable = false;
    return true;
}

void CInventory::CompactSlots() {
    SortSlotsIfNeeded();
    std::vector<std::shared_ptr<CSlotBase>> filled;
    std::vector<std::shared_ptr<CSlotBase>> empty;
    std::vector<vec2> places;
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        places.push_back(slot->GetTargetPosition());
        (slot->HoldsContent() ? filled : empty).push_back(slot);
    }
    bool moved = false;
    for (size_t i = 0; i < filled.size(); ++i) {
        const vec2 target = filled[i]->GetTargetPosition();
        if (target.x != places[i].x || target.y != places[i].y) {
            filled[i]->MoveTo(places[i], kCompactSpeed, false);
            moved = true;
        }
    }
    if (!moved || filled.empty())
        return;
    m_slotsNeedSort = true;
    const vec2 last = filled.back()->GetPosition();
    const vec2 base{last.x + m_slotsOffset.x, last.y + m_slotsOffset.y};
    for (size_t j = 0; j < empty.size(); ++j) {
        empty[j]->SetPosition(vec2{base.x + m_slotsOffset.x * static_cast<float>(j), base.y});
        empty[j]->MoveTo(places[filled.size() + j], kCompactSpeed, false);
    }
}

// --- frame, enter, attach -----------------------------------------------------------------------------------

void CInventory::CheatCollectItems() {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!hierarchy)
        return;
    std::shared_ptr<CHierarchyObjectCollection> conditions =
        hierarchy->CollectObjectsOfClass(CItemPickedCondition::GetStaticTypeInfo());
    for (size_t i = 0; conditions && i < conditions->items.size(); ++i) {
        auto condition = std::dynamic_pointer_cast<CItemPickedCondition>(conditions->items[i]);
        if (!condition || condition->IsBadItemCondition())
            continue;
        if (auto item = std::dynamic_pointer_cast<CItem>(condition->m_item.lock()))
            item->CheatCollect();
    }
}

void CInventory::Update(float timeStep) {
    CInventoryBase::Update(timeStep);
    if (IsInspectionLoad() || !IsCheatProfileActive())
        return;
    std::shared_ptr<CNewInput> input = InventoryFile::Input();
    if (input && input->WasReleased(kCheatCollectKey))
        CheatCollectItems();
}

void CInventory::OnEnter() {
    CInventoryBase::OnEnter();
    if (IsInspectionLoad())
        return;
    m_pickedSlot.reset();
    m_selectedItem.reset();
    for (const std::shared_ptr<CSlotBase>& slot : m_slots) {
        auto itemSlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        std::shared_ptr<CItem> item = itemSlot ? itemSlot->GetSlotItem() : nullptr;
        if (item && item->GetObjectState() == ITEMSTATE_HELD) {
            m_pickedSlot = itemSlot;
            m_selectedItem = item;
            return;
        }
    }
}

void CInventory::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CInventoryBase::AttachToHierarchy(hierarchy);
    if (!InventoryFile::Current().lock() && hierarchy) {
        auto self = std::static_pointer_cast<CInventory>(GetSelfObject());
        InventoryFile::Current() = self;
        IInventory::SetInstance(self);
    }
}

void CInventory::DetachFromHierarchy() {
    if (GetSelectedItem()) {
        ILorq* root = GetEngineInterface();
        if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
            cursor->SetNamedCursor(kHeldItemCursorLayer, std::string());
    }
    if (InventoryFile::Current().lock().get() == this) {
        InventoryFile::Current().reset();
        IInventory::SetInstance(nullptr);
    }
    m_selectedItem.reset();
    m_pickedSlot.reset();
    CInventoryBase::DetachFromHierarchy();
}

void CInventory::OnCreatedInHierarchy(bool loadedFromFile) {
    CInventoryBase::OnCreatedInHierarchy(loadedFromFile);
    if (IsInspectionLoad()) {
        for (const char* sound : {kPickSound, kPutSound, kHintSound})
            RegisterMechanicsSound(sound);
    }
}

bool CInventory::CanCloseNow() {
    return CInventoryBase::CanCloseNow() && !m_pickedSlot.lock() && !IsAnyItemFlying() && m_keepOpenTime <= 0.0f;
}

bool CInventory::IsAnimating(float& remaining) {
    if (GetSelectedItem())
        return true;
    return CInventoryBase::IsAnimating(remaining);
}

void CInventory::FinishAnimations() {
    CInventoryBase::FinishAnimations();
    if (GetSelectedItem())
        DropItem(false);
}

bool CInventory::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                  const std::string& extra) {
    if (property == InventoryFile::kItemCountCharset) {
        fonts.push_back(m_font);
        return true;
    }
    return CInventoryBase::CollectUsedFonts(property, contentType, fonts, extra);
}

void CInventory::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CInventoryBase::CollectFontTexts(texts);
    texts.emplace_back(m_font, InventoryFile::kCounterCharacters);
}

} // namespace Orvex
