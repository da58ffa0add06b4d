// CInventoryBase: the logic object behind an inventory bar. It owns the
// strip of slots (CSlotBase children, in InventorySlot.h), opens and closes
// the bar through its opening behaviours, slides the strip one slot distance
// at a time, closes the bar on its own a moment after the pointer has left
// it, hides it completely for hidden-object scenes and can be frozen by a
// script.
//
// Openness is one number, the open progress: 0 closed, 1 open. Opening and
// closing animate it at a fixed speed (1 / the longest duration of the
// active behaviours); every change is handed to the behaviours in order.
//
// Open state: Open, Close, TimedOpen and SetOpenProgress do nothing while
// the hierarchy finishes its motions or the project's state flag is set.
// Open refuses while busy (blockers registered or "Inventory Hidden"),
// frozen, already opening or fully open. Close closes at once when busy or
// when CanCloseNow holds; otherwise it arms the auto-hide countdown ("Auto
// hide delay"), which runs only while nothing animates and CanCloseNow
// holds. A bar opened for a while ("auto-opened") closes as soon as the
// pointer is away and no countdown runs.
//
// The strip: on the first enter an authored strip is completed to 20
// slots copied from a hidden template ("__INV_REF_SLOT__" at (10000, 10000));
// slides move every slot by "Slots distance" at a speed that makes any slide
// last "Slots distance" / "Slots slide speed" seconds; requests made while
// slots move are queued (at most 10) and taken one per idle frame. An empty
// last visible slot makes the strip slide back step by step.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/LogicObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CDropDownList;
class CInvOpenBehavior;
class CInvOpenBehaviorMove;
class CPanel;
class CScenario;
class CSlotBase;
class CWidget;
struct SDragGestureEventInfo;

class CInventoryBase : public CLogicObject {
    ORVEX_CLASS(CInventoryBase, CLogicObject)
public:
    // Waiting slide requests are capped at this many.
    static constexpr size_t kMaxPendingSlides = 10;
    // An authored strip is completed to this many slots.
    static constexpr size_t kStripSlots = 20;
    static constexpr const char* kRefSlotName = "__INV_REF_SLOT__";
    static constexpr const char* kSlotNamePrefix = "__INV_SLOT_";
    static constexpr const char* kOpenSound = "Inventory_up";
    static constexpr const char* kCloseSound = "Inventory_down";

    CInventoryBase();
    ~CInventoryBase() override;

    // --- open state --------------------------------------------------------------------------
    void Open() override;
    virtual void TimedOpen();
    // Jumps to the progress (clamped into [0, 1]) and applies it; answers
    // the progress.
    virtual float SetOpenProgress(float progress);
    virtual void ResumeOpenAnimation();
    void Close() override;
    virtual float GetOpenProgress() { return m_openProgress; }

    // --- the grab widget's drag -----------------------------------------------------------------
    virtual void OnGrabberDragStart(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber);
    virtual void OnGrabberDragUpdate(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber);
    virtual void OnGrabberDragEnd(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber);

    // --- sliding ----------------------------------------------------------------------------------
    virtual bool CanSlideForward();
    virtual bool CanSlideBackward();
    virtual void ShiftSlotsForward(uint32_t first, uint32_t last, uint32_t steps);
    virtual void SlideForward();
    virtual void ShiftSlotsBackward(uint32_t first, uint32_t last, uint32_t steps);
    virtual void SlideBackward();

    // --- freezing, full hide, blockers ------------------------------------------------------------
    virtual void SetFrozen(bool freeze, bool open);
    virtual void FullHide();
    virtual void RevertFullHide();
    // Registering an object twice counts once; an empty one is ignored.
    virtual void AddBlocker(const std::shared_ptr<IHierarchyObject>& object);
    virtual void RemoveBlocker(const std::shared_ptr<IHierarchyObject>& object);
    // Objects that hold the bar on screen (the open diary's button): the bar
    // does not close while one is registered. Each counts once; an object
    // that goes stops counting.
    void AddKeepShown(const std::shared_ptr<IHierarchyObject>& object);
    void RemoveKeepShown(const std::shared_ptr<IHierarchyObject>& object);
    size_t GetKeepShownCount() const;
    // Closes the bar when nothing keeps it (at once or after its hide
    // delay, as Close decides); nothing while it is closed.
    void HideIfUnneeded();

    // --- the strip --------------------------------------------------------------------------------
    // Called by slots when they join or leave the strip.
    virtual void AddSlot(const std::shared_ptr<CSlotBase>& slot);
    virtual void RemoveSlot(const std::shared_ptr<CSlotBase>& slot);

    // --- pointer ----------------------------------------------------------------------------------
    virtual void NotifyOnMouseEnter();
    virtual void NotifyOnMouseLeave();

    // --- queries and steps ------------------------------------------------------------------------
    // Blockers registered or "Inventory Hidden".
    virtual bool IsBusy() const;
    virtual bool IsInventoryHidden() const { return m_inventoryHidden; }
    // Whether the progress was above 0.01 when it was last applied (the
    // items-block behaviour sets it by its own threshold).
    virtual bool IsOpen() const { return m_isOpen; }
    virtual void SetOpenFlag(bool open) { m_isOpen = open; }
    virtual void SortSlotsIfNeeded();
    virtual void RunQueuedSlide();
    // True when the panel or the slot is missing.
    virtual bool IsSlotInsidePanel(const std::shared_ptr<CSlotBase>& slot, bool whole);
    virtual void ShowSlot(const std::shared_ptr<CSlotBase>& slot, float keepOpenSeconds);
    virtual void UpdateSlotsVisibility(bool whole);
    virtual void PlayEffectScenario(const std::shared_ptr<CScenario>& scenario);
    // A copy of the reference slot after the last slot; empty without one.
    virtual std::shared_ptr<CSlotBase> CreateSlot();
    virtual std::shared_ptr<CSlotBase> GetLastFilledSlot();
    virtual std::shared_ptr<CSlotBase> GetLastEmptySlot();
    virtual std::shared_ptr<CSlotBase> GetLastSlotInsidePanel(bool whole);
    // No pointer over the bar, no slot moving, not frozen.
    virtual bool CanCloseNow();

    // --- overrides --------------------------------------------------------------------------------
    void Update(float timeStep) override;
    void OnEnter() override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;

    // --- plain ------------------------------------------------------------------------------------
    bool IsAnySlotMoving() const;
    const std::vector<std::shared_ptr<CSlotBase>>& GetSlots() const { return m_slots; }
    size_t GetPendingSlideCount() const { return m_pendingSlides.size(); }
    // The live blockers.
    size_t GetBlockerCount() const;
    bool IsAnimatingOpen() const { return m_animating; }
    bool IsAutoOpened() const { return m_autoOpened; }
    bool IsFrozen() const { return m_frozen; }
    float GetOpenSpeed() const { return m_openSpeed; }
    float GetCurrentSpeed() const { return m_currentSpeed; }
    float GetKeepOpenTime() const { return m_keepOpenTime; }
    size_t GetBehaviourCount() const { return m_behaviours.size(); }
    std::shared_ptr<CSlotBase> GetRefSlot() const;

    // The editor's choice for "Open Behavior": "..." then the opening
    // behaviour classes.
    static std::shared_ptr<CDropDownList> ChooseOpenBehaviorClass();

    reference_ptr<CPanel> m_slotsPanel;
    reference_ptr<CScenario> m_fullHideEffect;
    reference_ptr<CScenario> m_revertFullHideEffect;
    bool m_inventoryHidden = false;
    bool m_counter = false;
    bool m_mouseOver = false;
    float m_slotsSlideSpeed = 100.0f;
    float m_slotsDistance = 80.0f;
    float m_timeToHide = 0.0f;
    float m_autoHideDelay = 1.0f;
    // The item-flight settings the game inventory registers.
    float m_averageSpeed = 200.0f;
    float m_speedSinMultiplier = 1.5f;
    float m_minFlightTime = 0.5f;
    float m_startScale = 0.4f;
    reference_ptr<CWidget> m_slideLeftButton;
    reference_ptr<CWidget> m_slideRightButton;
    reference_ptr<CSlotBase> m_refSlot;
    vec2 m_slotsOffset;
    reference_ptr<CScenario> m_showEffect;
    reference_ptr<CScenario> m_hideEffect;

protected:
    // Whether the hierarchy finishes its motions or the project's state
    // flag is set: the bar then neither opens nor closes.
    bool IsOpenStateLocked() const;
    bool IsInspectionLoad() const;
    // m_IsOpen from the progress, then every behaviour.
    void ApplyOpenProgress(float progress);
    void HandProgressToBehaviours(float progress);
    // Where the dragged bar would be, as a progress of the move behaviour.
    float DraggedProgress(const SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber);
    bool CanDrag() const;
    // Completes an authored strip on the first enter.
    void CompleteStrip();
    int FindSlotIndex(const std::shared_ptr<CSlotBase>& slot) const;
    void PruneBlockers() const;

    std::shared_ptr<CScenario> m_currentEffect;
    bool m_slotsNeedSort = true;
    bool m_animating = false;
    bool m_autoOpened = false;
    bool m_isOpen = true;
    bool m_frozen = false;
    mutable int32_t m_blockerCount = 0;
    float m_keepOpenTime = 0.0f;
    std::vector<int32_t> m_pendingSlides;
    std::vector<std::shared_ptr<CSlotBase>> m_slots;
    mutable std::vector<std::weak_ptr<IHierarchyObject>> m_blockers;
    mutable std::vector<std::weak_ptr<IHierarchyObject>> m_keepShown;
    float m_openProgress = 0.0f;
    float m_openSpeed = 1.0f;
    float m_currentSpeed = 1.0f;
    std::vector<std::shared_ptr<CInvOpenBehavior>> m_behaviours;
    std::shared_ptr<CInvOpenBehaviorMove> m_moveBehaviour;
};

} // namespace Orvex
