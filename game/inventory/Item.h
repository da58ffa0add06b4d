// CItem: one collectable thing of the game, authored in the items
// hierarchy and handed around as a shared pointer. It is never clicked
// itself: an item object (or a scripted add-item action) asks it to
// Collect, the current inventory takes it into a slot and flies its picture
// there, and the player later drags it out and uses it.
//
// "Type" 0 is a single item, 1 a parts item (complete once "Parts Needed"
// parts are collected; counter "collected/needed"), 2 a multi-instance item
// (using it consumes one instance; its counter shows from two instances).
// "Object state" tells where it is (EItemObjectState): 0 on the map, 1 in
// the inventory, 2 held, -1 used up.
//
// Besides the reflected state the item counts its flights in progress and
// the instances on their way into the inventory (booked by the inventory,
// counted as collected when a flight ends); neither is saved.
//
// Its holder is "Owner Slot" (an inventory slot, or its item object while it
// is in the world), else "Item Object". Holders are told of flight ends and
// returns through their script functions "ItemFlightEnd" and
// "ItemReturnedToMap" (each called only when the holder declares it).
//
// Item objects add themselves to a process-wide list (RegisterItemObject);
// an item loaded without owner or item object takes the live item object
// whose "Item reference" names it.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/objects/GameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CInventory;
class CInventorySlot;

// An item's "Type".
enum EItemType : int32_t {
    ITEMTYPE_SINGLE = 0,
    ITEMTYPE_PARTS = 1,
    ITEMTYPE_MULTI_INSTANCE = 2,
};

class CItem : public CGameObject, public IItem {
    ORVEX_CLASS(CItem, CGameObject)
public:
    // The image name answered when an icon rule finds no image.
    static constexpr const char* kNoTexture = "__NO_TEX__";
    // Name of the dock particle copies, followed by a process-wide number.
    static constexpr const char* kDockParticlePrefix = "____ITEM__DOCK__PARTCLE_";

    CItem();
    ~CItem() override;

    // --- new operations ------------------------------------------------------------------
    // Developer collection: only with the cheat profile and for a
    // collectable item; see the .cpp.
    virtual void CheatCollect();
    // "Item Counter" - 1; "OnItemCounterChange" while it stays above 0,
    // "OnItemCounterFinished" when it reaches 0.
    virtual void DecrementCounter();
    // One more instance on its way into the inventory.
    virtual void AddArrivingInstance() { ++m_arrivingInstances; }
    void Collect(const SItemRef& request) override;
    // The item went back into the world: "OnReturnedToMap", then the
    // holder's "ItemFlightEnd" and "ItemReturnedToMap"; nothing for a
    // used-up item.
    virtual void OnReturnedToMap();
    // A flight of the item begins: one more in progress, "OnFlightStart".
    virtual void OnFlightStart();
    // A flight of the item ended; see the .cpp for the five steps.
    virtual void OnFlightEnd();
    // "Owner Slot"; an empty pointer clears it.
    virtual void SetOwner(const std::shared_ptr<CHierarchyObject2D>& owner);
    // "Item Object"; a non-empty one also becomes the owner while there is
    // none.
    virtual void SetItemObject(const std::shared_ptr<CHierarchyObject2D>& itemObject);
    virtual void SetObjectState(int32_t state) { m_objectState = state; }
    virtual void SetItemCounter(int32_t counter) { m_itemCounter = counter; }
    virtual bool IsFlying() const { return m_flightsInProgress > 0; }
    bool IsCollectable() const override { return m_collectable; }
    bool IsComplete() const override;
    // The owner when it is an inventory slot.
    virtual std::shared_ptr<CInventorySlot> GetInventorySlot() const;
    virtual std::shared_ptr<CHierarchyObject2D> GetOwner() const { return m_ownerSlot.lock(); }
    // The owner, else the item object, else empty.
    virtual std::shared_ptr<CHierarchyObject2D> GetHolder() const;
    virtual bool IsInInventorySlot() const { return GetInventorySlot() != nullptr; }
    virtual vec2 GetHotspotOffset() const { return m_hotspotOffset; }
    // The pictures: slots show the icon image, item boxes and item objects
    // the item-box icon image, the held item and the flights into a slot or
    // into the world the inventory image. A rule that finds no image
    // answers "__NO_TEX__" and (0,0), or for the inventory image the item's
    // own texture and size.
    virtual std::string GetIconImage() const;
    virtual vec2 GetIconImageSize() const;
    virtual std::string GetItemBoxIconImage() const;
    virtual vec2 GetItemBoxIconImageSize() const;
    virtual std::string GetInventoryImage() const;
    virtual vec2 GetInventoryImageSize() const;
    // "Item name (multiple instances)" while more than one instance is held
    // and that text is set, else "Item name" (the scene object's display
    // name).
    std::string GetDisplayName() const override;
    std::string GetItemName() const override { return m_itemName; }
    // "collected/needed" for a parts item, else the collected count.
    virtual std::string GetCounterText() const;
    virtual int32_t GetType() const { return m_type; }
    int32_t GetObjectState() const override { return m_objectState; }
    virtual int32_t GetPartsNeeded() const { return m_partsNeeded; }
    virtual int32_t GetInstancesCollected() const { return m_instancesCollected; }
    // Whether the item's slot shows it now (see the .cpp).
    virtual bool IsPresentInInventory() const;
    virtual bool ShowsCounter() const;
    virtual bool GetSkipFlyAnimation() const { return m_skipFlyAnimation; }
    // The inventory's "Flight end Particle" copied under the item's slot
    // and played, once in the item's life ("Dock Particle Spawned").
    virtual void SpawnDockParticleOnce();
    // Fires the trigger "OnPickedFromLocation", runs its action list and,
    // with sound, plays "Item_Finding" ("Item_Static_Finding" for an item
    // that is not collectable).
    virtual void NotifyPickedFromLocation(bool withSound);
    // Uses the item up (one instance of a multi-instance item); answers
    // the collected count left.
    virtual int32_t ConsumeInstance();

    // --- overrides ------------------------------------------------------------------------
    // "Item name" and "Item name (multiple instances)" are drawn in the
    // "CursorContext" font of the edition.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Tutorials point at the item's owner.
    bool HasItem() const override { return true; }
    std::shared_ptr<CWidget> GetItem() override;
    void ApplyNewObjectDefaults() override;
    bool IsReady() override;
    // Items never glimmer.
    bool CanGlimmer() override { return false; }

    // --- plain state ----------------------------------------------------------------------
    int32_t GetFlightsInProgress() const { return m_flightsInProgress; }
    int32_t GetArrivingInstances() const { return m_arrivingInstances; }
    int32_t GetInstancesLeft() const { return m_instancesLeft; }
    int32_t GetItemCounter() const { return m_itemCounter; }
    bool WasDockParticleSpawned() const { return m_dockParticleSpawned; }
    std::shared_ptr<CHierarchyObject2D> GetItemObject() const { return m_itemObject.lock(); }
    std::shared_ptr<CItem> GetSelfItem() const;

    // The process-wide list of live item objects: each adds itself once;
    // expired ones are skipped.
    static void RegisterItemObject(const std::shared_ptr<CHierarchyObject2D>& itemObject);
    // Removes the first entry that points at the object.
    static void UnregisterItemObject(const CHierarchyObject2D& itemObject);
    // The live item object whose "Item reference" names the item; empty
    // when none does.
    static std::shared_ptr<CHierarchyObject2D> FindItemObjectOf(const CItem& item);

    bool m_collectable = true;
    std::string m_itemName = "NO NAME";
    std::string m_multipleName;
    std::string m_iconImage;
    std::string m_groupIconImage;
    std::string m_completedIconImage;
    std::string m_itemBoxIconImage;
    vec2 m_iconImageSize;
    vec2 m_groupIconImageSize;
    vec2 m_completedIconImageSize;
    vec2 m_itemBoxIconImageSize;
    vec2 m_hotspotOffset;
    int32_t m_partsNeeded = 0;
    int32_t m_groupIconCount = 1;
    int32_t m_instancesLeft = 1;
    bool m_skipFlyAnimation = false;
    int32_t m_type = ITEMTYPE_SINGLE;
    int32_t m_objectState = ITEMSTATE_IN_SCENE;
    bool m_dockParticleSpawned = false;
    int32_t m_instancesCollected = 0;
    int32_t m_itemCounter = 0;
    reference_ptr<CHierarchyObject2D> m_ownerSlot;
    reference_ptr<CHierarchyObject2D> m_itemObject;

private:
    // Which picture an image rule chose.
    enum class EImage { Completed, Group, Icon, ItemBox, None };
    // The first rule that holds: the item-box image first when asked, the
    // completed and group images of a complete parts item, the group image
    // from "Group Icon Count" collected (for multi-instance items too when
    // asked), the icon image, else None.
    EImage ChooseImage(bool itemBoxFirst, bool groupForMultiInstance) const;
    std::string ImageName(EImage image) const;
    vec2 ImageSize(EImage image) const;
    // Calls the holder's script function of that name with the item; false
    // when it has none.
    bool CallHolderFunction(const std::shared_ptr<CHierarchyObject2D>& holder, const char* function);
    void DeclareSounds();

    // Flights between OnFlightStart and OnFlightEnd.
    int32_t m_flightsInProgress = 0;
    // Instances the inventory took that have not arrived yet.
    int32_t m_arrivingInstances = 0;
};

} // namespace Orvex
