/*
 * Moves an item between the scene, the inventory and the used-up state, and answers how it shows
 * meanwhile. Collect hands the item to the current inventory and starts its flight; OnFlightEnd
 * then turns an arriving instance into a collected one and refreshes the slot, and ConsumeInstance
 * takes instances away again. State, instance counts and the number of running flights are shared
 * by these steps, and the presence, counter, name and picture queries are worked out from them on
 * each call. The item refers to its current owner and to its scene object separately, so holder
 * calls can fall back on the scene object.
 */
#include "game/inventory/Item.h"

#include "core/engine/ILorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/WeakList.h"
#include "effects/IParticleEffect2D.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/ItemBox.h"
#include "game/inventory/ItemFlight.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxRenderer.h"
#include "input/LowLevelInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cstdio>

namespace Orvex {

namespace ItemFile {
namespace {

// This name and the next serve both the registration and the test in CollectUsedFonts; were the
// two to differ, the font of the text would no longer be reported.
const char* const kItemNameProperty = "Item name";
const char* const kMultipleNameProperty = "Item name (multiple instances)";
const char* const kFindingSound = "Item_Finding";
const char* const kStaticFindingSound = "Item_Static_Finding";
// Names a trigger as well as an event: NotifyPickedFromLocation fires both with this one text.
const char* const kPickedFromLocation = "OnPickedFromLocation";
const char* const kItemReferenceProperty = "Item reference";
// Field flag of the "Type" choice (read by the editor).
constexpr uint32_t kChoiceFieldFlag = 0x40;

// The dock particle copies made in this process, for their names.
int32_t g_dockParticleCount = 0;

// Item objects join from their load, on whichever thread loads them.
TWeakList<CHierarchyObject2D>& LiveItemObjects() {
    // Built on the first call; the language makes other threads wait until that is done, so the
    // first registrations may come from several loading threads at once.
    static TWeakList<CHierarchyObject2D> itemObjects;
    return itemObjects;
}

// The current inventory when it is a game inventory.
std::shared_ptr<CInventory> CurrentInventory() {
    // Also empty when there is no current inventory at all, so callers have one test for both
    // cases.
    return std::dynamic_pointer_cast<CInventory>(IInventory::GetInstance());
}

// Whether the object's hierarchy was loaded for inspection only.
bool InInspectedHierarchy(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    // An object in no hierarchy counts as not inspected.
    return hierarchy && hierarchy->IsEditorHierarchy();
}

} // namespace
} // namespace ItemFile

ORVEX_REGISTER_CLASS(CItem, 0) {
    using C = CItem;
    b.Field("Collectable", &C::m_collectable).Desc("Flag that indicates whether object can be in the inventory.");
    b.Field(ItemFile::kItemNameProperty, &C::m_itemName).Flags(FIELDFLAG_TEXT_KEY);
    b.Field(ItemFile::kMultipleNameProperty, &C::m_multipleName).Flags(FIELDFLAG_TEXT_KEY);
    // The four image names are repeated as plain text in OnPropertyChanged, which pairs each with
    // its size field. Renaming one here alone would stop its size from being measured.
    b.Field("Icon Image", &C::m_iconImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter()).Group("Graphics");
    b.Field("Group Icon Image", &C::m_groupIconImage)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics");
    b.Field("Completed Icon Image", &C::m_completedIconImage)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics");
    b.Field("Item Box Icon Image", &C::m_itemBoxIconImage)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics");
    b.Field("Icon Image Size", &C::m_iconImageSize).Flags(FIELDFLAG_MARKED);
    b.Field("Group Icon Image Size", &C::m_groupIconImageSize).Flags(FIELDFLAG_MARKED);
    b.Field("Completed Icon Image Size", &C::m_completedIconImageSize).Flags(FIELDFLAG_MARKED);
    b.Field("Item Box Icon Image Size", &C::m_itemBoxIconImageSize).Flags(FIELDFLAG_MARKED);
    b.Field("Hotspot Offset", &C::m_hotspotOffset);
    b.Field("Parts Needed", &C::m_partsNeeded);
    b.Field("Group Icon Count", &C::m_groupIconCount);
    b.Field("instances left", &C::m_instancesLeft);
    b.Field("Skip fly animation", &C::m_skipFlyAnimation);
    b.Field("Type", &C::m_type).Flags(ItemFile::kChoiceFieldFlag).Extra(0);
    b.Field("Object state", &C::m_objectState).Flags(FIELDFLAG_MARKED);
    b.Field("Dock Particle Spawned", &C::m_dockParticleSpawned).Flags(FIELDFLAG_MARKED);
    b.Field("instances Collected", &C::m_instancesCollected).Flags(FIELDFLAG_MARKED);
    b.Field("Item Counter", &C::m_itemCounter).Flags(FIELDFLAG_MARKED);
    b.Field("Owner Slot", &C::m_ownerSlot).Flags(FIELDFLAG_MARKED);
    b.Field("Item Object", &C::m_itemObject).Flags(FIELDFLAG_MARKED);
    // FireEventActions is given these names as text, so a spelling here has to stay the same as at
    // the place that fires it.
    for (const char* event : {ItemFile::kPickedFromLocation, "OnReturnedToMap", "OnFlightStart", "OnFlightEnd",
                              "OnItemCounterChange", "OnItemCounterFinished", "OnItemDrop"})
        b.Event("Events", event);
    // Each of these three names stands for an event and a method: the method does its own work and
    // also fires the event of that name.
    b.Method("OnReturnedToMap", &C::OnReturnedToMap);
    b.Method("OnFlightEnd", &C::OnFlightEnd);
    b.Method("OnFlightStart", &C::OnFlightStart);
    b.Trigger<void()>(ItemFile::kPickedFromLocation);
    b.Trigger<void()>("OnDroppedToInventory");
}

CItem::CItem() = default;

CItem::~CItem() = default;

// The unchecked cast holds because the object asked for is this item itself. The result shares
// ownership with the existing pointers.
std::shared_ptr<CItem> CItem::GetSelfItem() const { return std::static_pointer_cast<CItem>(GetSelfObject()); }

// --- collecting ------------------------------------------------------------------------------------

// 1. Nothing without a current inventory or for a used-up item.
// 2. A collectable item asked to show in the panel is handed to the
//    inventory's item panel (picked up without sound); without a panel it
//    is not collected.
// 3. Otherwise the inventory takes it (AddItem); when it does, the item
//    flies from the pointer, arrives at once, or flies from its source
//    (which a non-collectable item hides first), and is picked up with
//    sound.
// 4. In every case but 1 the project hears of the collection.
void CItem::Collect(const SItemRef& request) {
    std::shared_ptr<CInventory> inventory = ItemFile::CurrentInventory();
    if (!inventory || m_objectState == ITEMSTATE_USED_UP)
        return;
    std::shared_ptr<CItem> self = GetSelfItem();
    // A non-collectable item ignores the panel flag and goes on to AddItem below.
    if (request.Has(ITEMREF_SHOW_PANEL) && m_collectable) {
        if (inventory->GetItemPanel()) {
            inventory->ShowItemInPanel(self, request);
            NotifyPickedFromLocation(false);
        }
    } else if (inventory->AddItem(self)) {
        // The pointer is tested before the instant flag, so a request with both flies from the
        // pointer. A non-collectable item takes the last branch whatever the flags.
        if (request.Has(ITEMREF_FROM_CURSOR) && m_collectable) {
            inventory->FlyItemToSlot(self, request);
        } else if (request.Has(ITEMREF_INSTANT) && m_collectable) {
            // Both calls are needed: the start raises the flight count and the end lowers it,
            // while the end also counts an arriving instance and refreshes the slot, just as after
            // a real flight.
            OnFlightStart();
            OnFlightEnd();
        } else {
            if (!m_collectable && request.source)
                request.source->Hide();
            inventory->FlyItemFromObject(self, request);
        }
        NotifyPickedFromLocation(true);
    }
    PostProjectEventTo(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM, self, -1.0f);
}

void CItem::NotifyPickedFromLocation(bool withSound) {
    FireTrigger(ItemFile::kPickedFromLocation);
    FireEventActions(ItemFile::kPickedFromLocation);
    if (withSound)
        PlayMechanicsSound(m_collectable ? ItemFile::kFindingSound : ItemFile::kStaticFindingSound);
}

void CItem::CheatCollect() {
    if (!IsCheatProfileActive() || !m_collectable)
        return;
    // An item already in the inventory goes on only while more of it can be
    // found.
    if (m_objectState > ITEMSTATE_IN_SCENE && (m_type == ITEMTYPE_SINGLE || m_instancesLeft <= 0))
        return;
    if (m_type == ITEMTYPE_PARTS) {
        // A finished item stops here even while m_instancesLeft would still allow another find.
        if (IsComplete())
            return;
        // The collection below brings the last part.
        if (m_partsNeeded - m_instancesCollected > 1) {
            // With 5 parts needed and 2 collected, 5 - 2 = 3 is above 1, so the count jumps to 4.
            // With 4 collected the difference is 1 and the counts stay as they are.
            m_instancesCollected = m_partsNeeded - 1;
            m_instancesLeft = 0;
        }
    }
    // The instant branch of Collect is open to collectable items only, which the first test of
    // this method has already made sure of.
    SItemRef request;
    request.flags = ITEMREF_INSTANT;
    Collect(request);
}

// --- flights -------------------------------------------------------------------------------------------

void CItem::OnFlightStart() {
    // Counted before the event, so its actions already find the flight running.
    ++m_flightsInProgress;
    FireEventActions("OnFlightStart");
}

// 1. An arriving instance is now collected (and no longer to be found).
// 2. An item in the inventory or held shows its dock particle (once).
// 3. Its slot shows it as it now is.
// 4. One flight less; "OnFlightEnd".
// 5. The owner's "ItemFlightEnd" with the item.
void CItem::OnFlightEnd() {
    // With 2 collected, 3 left and 1 arriving, the counts become 3, 2 and 0. A further flight end
    // finds nothing arriving and leaves them alone.
    if (m_arrivingInstances > 0) {
        ++m_instancesCollected;
        --m_instancesLeft;
        --m_arrivingInstances;
    }
    if (m_objectState > ITEMSTATE_IN_SCENE)
        SpawnDockParticleOnce();
    if (std::shared_ptr<CInventorySlot> slot = GetInventorySlot())
        slot->RefreshDisplay();
    // A flight end without a start (a script calling "OnFlightEnd") leaves
    // the count at 0: a negative count would hide the next real flight.
    m_flightsInProgress = std::max(m_flightsInProgress - 1, 0);
    // Fired after the flight count has dropped, so the actions find this flight over.
    FireEventActions("OnFlightEnd");
    // Asked for only now, so an owner changed by the event's actions is the one that gets the
    // call.
    if (std::shared_ptr<CHierarchyObject2D> owner = GetOwner())
        CallHolderFunction(owner, "ItemFlightEnd");
}

void CItem::OnReturnedToMap() {
    // A used-up item tells nobody. For others this method only passes the news on and sets neither
    // the state nor the counts itself.
    if (m_objectState == ITEMSTATE_USED_UP)
        return;
    FireEventActions("OnReturnedToMap");
    // Unlike OnFlightEnd this asks for the holder, so an item without an owner still reports to
    // its item object. The flight end is told before the return.
    if (std::shared_ptr<CHierarchyObject2D> holder = GetHolder()) {
        CallHolderFunction(holder, "ItemFlightEnd");
        CallHolderFunction(holder, "ItemReturnedToMap");
    }
}

bool CItem::CallHolderFunction(const std::shared_ptr<CHierarchyObject2D>& holder, const char* function) {
    std::shared_ptr<CItem> self = GetSelfItem();
    // Holders answer with or without a result.
    Function<void(std::shared_ptr<CItem>)> call;
    // Binding depends on the signature, hence the two attempts. The answer of the method tells
    // whether a function was found; what a bool function returned is dropped.
    if (holder->BindFunction(function, call)) {
        call(SEventCallInfo{self}, self);
        return true;
    }
    Function<bool(std::shared_ptr<CItem>)> test;
    if (holder->BindFunction(function, test)) {
        test(SEventCallInfo{self}, self);
        return true;
    }
    return false;
}

void CItem::SpawnDockParticleOnce() {
    if (m_dockParticleSpawned)
        return;
    // Without a slot the flag stays unset, so a later flight end can still show the particle.
    std::shared_ptr<CInventorySlot> slot = GetInventorySlot();
    if (!slot)
        return;
    // Set before the copy is tried: if no copy comes of it, later arrivals do not try again.
    m_dockParticleSpawned = true;
    std::shared_ptr<CInventory> inventory = ItemFile::CurrentInventory();
    std::shared_ptr<CHierarchyObject2D> source = inventory ? inventory->GetDockParticle() : nullptr;
    std::shared_ptr<CHierarchyObject2D> copy = InstantiateParticleEffect(source, slot);
    if (!copy)
        return;
    auto* effect = dynamic_cast<IParticleEffect2D*>(copy.get());
    // The number runs on over all items, so two copies in the same slot do not share a name.
    copy->SetName(kDockParticlePrefix + std::to_string(ItemFile::g_dockParticleCount++));
    copy->SetPosition(vec2{0.0f, 0.0f});
    effect->SetAutoDelete(true);
    effect->Play();
}

// --- using up and counting ---------------------------------------------------------------------------

int32_t CItem::ConsumeInstance() {
    // Single and parts items go as a whole: a parts item with 4 collected drops to 0 in one call.
    if (m_type != ITEMTYPE_MULTI_INSTANCE) {
        SetOwner(nullptr);
        m_objectState = ITEMSTATE_USED_UP;
        m_instancesCollected = 0;
        return 0;
    }
    // A count of held instances never goes below none.
    m_instancesCollected = std::max(m_instancesCollected - 1, 0);
    // From 3 collected, 2 remain and the item is in its slot. From 1 with none arriving, the owner
    // is cleared, and the item is back in the scene if some are left to find, else used up. From 1
    // with another arriving, neither branch runs: owner and state stay, so the arriving instance
    // still has its slot.
    if (m_instancesCollected < 1 && m_arrivingInstances == 0) {
        SetOwner(nullptr);
        m_objectState = m_instancesLeft >= 1 ? ITEMSTATE_IN_SCENE : ITEMSTATE_USED_UP;
    } else if (m_instancesCollected >= 1) {
        m_objectState = ITEMSTATE_IN_SLOT;
    }
    // Looked up after the branches above, so an item that has just lost its owner has no slot to
    // refresh.
    if (std::shared_ptr<CInventorySlot> slot = GetInventorySlot())
        slot->RefreshDisplay();
    return m_instancesCollected;
}

void CItem::DecrementCounter() {
    // From 2 the counter goes to 1 and reports a change; from 1 it goes to 0 and reports the
    // finish. Below 0 it fires nothing, so the finish is not repeated by further calls.
    --m_itemCounter;
    if (m_itemCounter > 0)
        FireEventActions("OnItemCounterChange");
    else if (m_itemCounter == 0)
        FireEventActions("OnItemCounterFinished");
}

// --- owner and holder ----------------------------------------------------------------------------------

void CItem::SetOwner(const std::shared_ptr<CHierarchyObject2D>& owner) { m_ownerSlot = owner; }

// The item object also becomes the owner, but only while there is none: an item already in a slot
// keeps that slot.
void CItem::SetItemObject(const std::shared_ptr<CHierarchyObject2D>& itemObject) {
    m_itemObject = itemObject;
    if (m_ownerSlot.IsNull() && itemObject)
        m_ownerSlot = itemObject;
}

// The owner may be a scene object instead of a slot; the result is then empty, and callers test
// for it.
std::shared_ptr<CInventorySlot> CItem::GetInventorySlot() const { return SceneCast<CInventorySlot>(GetOwner()); }

std::shared_ptr<CHierarchyObject2D> CItem::GetHolder() const {
    if (std::shared_ptr<CHierarchyObject2D> owner = GetOwner())
        return owner;
    return m_itemObject.lock();
}

void CItem::RegisterItemObject(const std::shared_ptr<CHierarchyObject2D>& itemObject) {
    ItemFile::LiveItemObjects().Add(itemObject);
}

void CItem::UnregisterItemObject(const CHierarchyObject2D& itemObject) {
    ItemFile::LiveItemObjects().Remove(&itemObject);
}

// The link is followed backwards: item objects name their item, so the registered ones are
// searched until one names this item. The first match wins.
std::shared_ptr<CHierarchyObject2D> CItem::FindItemObjectOf(const CItem& item) {
    for (const std::shared_ptr<CHierarchyObject2D>& itemObject : ItemFile::LiveItemObjects().Live()) {
        std::shared_ptr<IProperty> reference =
            itemObject ? itemObject->FindProperty(ItemFile::kItemReferenceProperty, std::string()) : nullptr;
        // An object without the reference property is passed over and does not end the search.
        if (!reference)
            continue;
        LORQ_GUID id;
        reference->GetGuid(id);
        // Resolved, so that the identifier's hierarchy word does not matter.
        std::shared_ptr<IHierarchyObject> named = ResolveTargetObject(id);
        // Compares identity: both sides are addresses of the same base type, so an equal name or a
        // copy does not match.
        if (named && named.get() == static_cast<const IHierarchyObject*>(&item))
            return itemObject;
    }
    return nullptr;
}

// --- state queries ---------------------------------------------------------------------------------------

bool CItem::IsComplete() const {
    // Surplus parts still count as complete: with 5 needed, 5 and 6 are complete and 4 is not.
    if (m_type == ITEMTYPE_PARTS)
        return m_instancesCollected >= m_partsNeeded;
    return m_instancesCollected > 0;
}

// Held: only the rest of a multi-instance item stays in the slot. A single
// item shows once no flight runs; a parts item (and a multi-instance item
// with one instance) once it has something and either no flight runs or
// an instance is already on its way.
bool CItem::IsPresentInInventory() const {
    // The instance in hand is still part of m_instancesCollected, hence the test for more than 1:
    // with 3 collected the slot shows the item, with 1 it is empty.
    if (m_objectState == ITEMSTATE_HELD)
        return m_type == ITEMTYPE_MULTI_INSTANCE && m_instancesCollected > 1;
    // With 2 parts collected and a third arriving, the item stays visible during the flight. With
    // none collected yet, the first part's flight leaves it hidden until it lands, as the cases
    // below also ask for a count.
    const bool arrivedOrArriving = !IsFlying() || m_arrivingInstances > 0;
    switch (m_type) {
    case ITEMTYPE_PARTS:
        return m_instancesCollected > 0 && arrivedOrArriving;
    case ITEMTYPE_MULTI_INSTANCE:
        if (m_instancesCollected == 1)
            return arrivedOrArriving;
        // With two or more collected, flights no longer matter, as some instances stay in the
        // slot.
        return m_instancesCollected > 1;
    default:
        return !IsFlying();
    }
}

bool CItem::ShowsCounter() const {
    // A parts item shows its counter from the first part on, as "1/5"; a multi-instance item only
    // from 2.
    return IsPresentInInventory() &&
           (m_type == ITEMTYPE_PARTS || (m_type == ITEMTYPE_MULTI_INSTANCE && m_instancesCollected > 1));
}

std::string CItem::GetDisplayName() const {
    // Goes by the count and not by the type, so a parts item with 2 parts uses the multiple name
    // too. When that name is empty the plain one serves.
    return m_instancesCollected > 1 && !m_multipleName.empty() ? m_multipleName : m_itemName;
}

std::string CItem::GetCounterText() const {
    // Two 32-bit numbers at their longest take 11 characters each; with the slash and the end mark
    // that is 24, so the text fits.
    char text[32];
    if (m_type == ITEMTYPE_PARTS)
        std::snprintf(text, sizeof text, "%d/%d", m_instancesCollected, m_partsNeeded);
    else
        std::snprintf(text, sizeof text, "%d", m_instancesCollected);
    return text;
}

// --- pictures --------------------------------------------------------------------------------------------

CItem::EImage CItem::ChooseImage(bool itemBoxFirst, bool groupForMultiInstance) const {
    if (itemBoxFirst && !m_itemBoxIconImage.empty())
        return EImage::ItemBox;
    const bool parts = m_type == ITEMTYPE_PARTS;
    // A complete parts item without a completed picture takes the group picture whatever
    // m_groupIconCount says. With neither, it goes on to the plain icon.
    if (parts && IsComplete()) {
        if (!m_completedIconImage.empty())
            return EImage::Completed;
        if (!m_groupIconImage.empty())
            return EImage::Group;
    }
    // With a group count of 3, two instances show the plain icon and three the group picture.
    // Single items never get the group picture.
    const bool grouped = m_instancesCollected >= m_groupIconCount;
    const bool groupable = parts || (groupForMultiInstance && m_type == ITEMTYPE_MULTI_INSTANCE);
    if (groupable && grouped && !m_groupIconImage.empty())
        return EImage::Group;
    if (!m_iconImage.empty())
        return EImage::Icon;
    return EImage::None;
}

std::string CItem::ImageName(EImage image) const {
    switch (image) {
    case EImage::Completed:
        return m_completedIconImage;
    case EImage::Group:
        return m_groupIconImage;
    case EImage::Icon:
        return m_iconImage;
    case EImage::ItemBox:
        return m_itemBoxIconImage;
    case EImage::None:
        break;
    }
    return kNoTexture;
}

// Has to cover the same pictures as ImageName, since the getters below look up name and size
// separately for one choice.
vec2 CItem::ImageSize(EImage image) const {
    switch (image) {
    case EImage::Completed:
        return m_completedIconImageSize;
    case EImage::Group:
        return m_groupIconImageSize;
    case EImage::Icon:
        return m_iconImageSize;
    case EImage::ItemBox:
        return m_itemBoxIconImageSize;
    case EImage::None:
        break;
    }
    return vec2{};
}

// Name and size getters come in pairs that pass the same arguments to ChooseImage. Changing them
// in one alone would draw a picture at another picture's size.
std::string CItem::GetIconImage() const { return ImageName(ChooseImage(false, true)); }

vec2 CItem::GetIconImageSize() const { return ImageSize(ChooseImage(false, true)); }

// Multi-instance items are not grouped here: without a box picture they show the plain icon
// however many are collected.
std::string CItem::GetItemBoxIconImage() const { return ImageName(ChooseImage(true, false)); }

vec2 CItem::GetItemBoxIconImageSize() const { return ImageSize(ChooseImage(true, false)); }

// An item without any matching icon falls back on its own texture, and GetInventoryImageSize then
// on the item's own width and height, so the two still agree.
std::string CItem::GetInventoryImage() const {
    const EImage image = ChooseImage(false, false);
    return image == EImage::None ? GetTextureName() : ImageName(image);
}

vec2 CItem::GetInventoryImageSize() const {
    const EImage image = ChooseImage(false, false);
    return image == EImage::None ? vec2{GetWidth(), GetHeight()} : ImageSize(image);
}

// --- overrides ---------------------------------------------------------------------------------------------

bool CItem::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                             const std::string& extra) {
    // These two properties are answered here and do not reach the base class; other properties do.
    if (property == ItemFile::kItemNameProperty || property == ItemFile::kMultipleNameProperty) {
        fonts.push_back("CursorContext" + GetEditionSuffix(contentType));
        return true;
    }
    return CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CItem::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    AddContextFontText(texts, m_itemName);
    AddContextFontText(texts, m_multipleName);
}

void CItem::DeclareSounds() {
    RegisterMechanicsSound(ItemFile::kFindingSound);
    RegisterMechanicsSound(ItemFile::kStaticFindingSound);
}

void CItem::OnCreatedInHierarchy(bool loadedFromFile) {
    CGameObject::OnCreatedInHierarchy(loadedFromFile);
    if (ItemFile::InInspectedHierarchy(*this))
        DeclareSounds();
}

void CItem::OnLoaded() {
    CGameObject::OnLoaded();
    // Runs after the base class has loaded, and fills only what is unset: an item loaded with a
    // slot as its owner keeps it, while one without an owner gets the object that names it.
    if (m_ownerSlot.IsNull())
        m_ownerSlot = FindItemObjectOf(*this);
    if (m_itemObject.IsNull())
        m_itemObject = FindItemObjectOf(*this);
    // Taken as -1, the limit would be met even by 0 collected instances; as 1, the group picture
    // needs at least one.
    if (m_groupIconCount == -1)
        m_groupIconCount = 1;
}

// In a hierarchy loaded for inspection, an image name that changes has its
// picture measured into the matching size field.
void CItem::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGameObject::OnPropertyChanged(property);
    // Outside inspection the sizes stay as loaded, and no picture is opened for measuring.
    if (!property || !ItemFile::InInspectedHierarchy(*this))
        return;
    const std::string name = property->GetName();
    const std::pair<const char*, vec2 CItem::*> sizes[] = {
        {"Icon Image", &CItem::m_iconImageSize},
        {"Group Icon Image", &CItem::m_groupIconImageSize},
        {"Completed Icon Image", &CItem::m_completedIconImageSize},
        {"Item Box Icon Image", &CItem::m_itemBoxIconImageSize},
    };
    auto match =
        std::find_if(std::begin(sizes), std::end(sizes), [&](const auto& entry) { return name == entry.first; });
    if (match == std::end(sizes))
        return;
    // Engine, renderer or image may be absent; the size field then keeps its former value.
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    std::shared_ptr<IGfxImage2D> image = renderer ? renderer->CreateImage2D() : nullptr;
    if (!image)
        return;
    image->SetImage(property->GetStringValue());
    this->*(match->second) = vec2{image->GetImageWidth(), image->GetImageHeight()};
}

// Answers the owner as a widget, not this item; empty when the owner is no widget.
std::shared_ptr<CWidget> CItem::GetItem() { return SceneCast<CWidget>(GetOwner()); }

void CItem::ApplyNewObjectDefaults() {
    // Compares the exact class name, so objects of derived classes do not get these defaults.
    if (GetClassName() != "CItem")
        return;
    SetNoInput(true);
    SetPivotInCenter(true);
}

bool CItem::IsReady() {
    // State decides first: in a slot or held is ready, used up is not, and neither asks the boxes
    // or the base class.
    if (m_objectState == ITEMSTATE_IN_SLOT || m_objectState == ITEMSTATE_HELD)
        return true;
    if (m_objectState == ITEMSTATE_USED_UP)
        return false;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // An item still in the scene is ready when a box that is itself ready holds it, even if the
    // base class would say no.
    for (const std::shared_ptr<CItemBox>& box : CItemBox::GetLiveBoxes()) {
        if (box->IsReady() && box->GetInsertedItem() == self)
            return true;
    }
    return CGameObject::IsReady();
}

} // namespace Orvex
