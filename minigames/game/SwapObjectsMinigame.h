// The swap-objects puzzle: objects (CZP3SwapObject) sit in slots
// (CZP3SwapObjectSlot); the player drags or grabs an object onto another slot
// or object and, when both slots take their new objects, the two exchange
// slots. Solved once every object sits in its "Proper slot" and nothing
// flies. "Easy mode" locks an object that reaches its proper slot.
//
// An object's "Start slot" is where it sits; it is rewritten on every move
// and saved, and after a load every object re-enters it, so the arrangement
// survives a saved game. Slots keep their occupant at run time only.
//
// With a mouse grab the object displaced by a drop takes over the running
// grab (CWidgetsInputManager::TransferGrab); on touch interfaces both objects
// land at once.
#pragma once

#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <memory>
#include <vector>

namespace Orvex {

class CParticleEffect2D;
class CZP3SwapObject;

class CZP3SwapObjectsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CZP3SwapObjectsMinigame, CBaseMinigame)
public:
    // The list emptied, then the framework's detaching.
    void DetachFromHierarchy() override;
    // Appends every CZP3SwapObject of the subtree, pre-order.
    void SetUpGame() override;
    // Every misplaced object into its proper slot at once, then Finish.
    void Solve() override;
    // While running: finishes once no listed object flies and every one is
    // in its proper slot.
    void CheckSolved();

    const std::vector<std::weak_ptr<CZP3SwapObject>>& GetObjects() const { return m_objects; }

    reference_ptr<CParticleEffect2D> m_objectPickedEffect;
    reference_ptr<CParticleEffect2D> m_objectInsertedEffect;
    reference_ptr<CParticleEffect2D> m_grabEffect;
    bool m_easyMode = false;

private:
    std::vector<std::weak_ptr<CZP3SwapObject>> m_objects;
};

class CZP3SwapObjectSlot : public CMinigameObject {
    ORVEX_CLASS(CZP3SwapObjectSlot, CMinigameObject)
public:
    // The occupant while it exists.
    std::shared_ptr<CZP3SwapObject> GetInsertedObject() const;
    // An empty "Valid objects" takes any object; otherwise the object must be
    // listed. Never while the occupant or the object has "No Input" (easy
    // mode's lock).
    bool CanInsert(const std::shared_ptr<CZP3SwapObject>& object) const;
    // Into an empty slot only: the occupant, the object's slot, then placed
    // at once or flying there in 0.3 s.
    void InsertObject(const std::shared_ptr<CZP3SwapObject>& object, bool immediately);
    void RemoveObject() { m_occupant.reset(); }
    // The object becomes the occupant and takes this slot, where it is now
    // (an object handed to the player's grab still belongs here).
    void HoldObject(const std::shared_ptr<CZP3SwapObject>& object);

    std::vector<reference_ptr<CZP3SwapObject>> m_validObjects;

private:
    std::weak_ptr<CZP3SwapObject> m_occupant;
};

class CZP3SwapObject : public CMinigameObject {
    ORVEX_CLASS(CZP3SwapObject, CMinigameObject)
public:
    static constexpr float kFlightSeconds = 0.3f;

    std::shared_ptr<CZP3SwapObjectsMinigame> GetMinigame() const;
    bool IsInProperSlot() const;
    // "Start slot" becomes the slot; in easy mode the proper slot locks it.
    void SetCurrentSlot(const std::shared_ptr<CZP3SwapObjectSlot>& slot);
    void MoveToProperSlot();
    // Flies to "Start slot" (stays without one).
    void FlyBack();
    bool IsFlying() const { return IsMotionRunning(); }
    bool IsPickAccepted() const { return m_pickAccepted; }

    // After the load: into "Start slot" at once.
    void OnLoaded() override;
    // A landing: "OnObjectDroped", the completion test, the inserted effect.
    void OnFlightFinishedHook() override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoGrabUpdate(SGrabGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;
    // Drag and grab while the mini-game runs; nothing otherwise.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    reference_ptr<CZP3SwapObjectSlot> m_properSlot;
    reference_ptr<CZP3SwapObjectSlot> m_startSlot;

private:
    // A drop accepted: the target's new occupant, or an empty target slot
    // (displaced empty). False: refused, the caller flies back.
    struct SSwapDrop {
        std::shared_ptr<CZP3SwapObjectSlot> slot;
        std::shared_ptr<CZP3SwapObject> displaced;
    };
    bool DecideDrop(const std::shared_ptr<CWidget>& target, const std::shared_ptr<CZP3SwapObjectSlot>& current,
                    SSwapDrop& drop);
    // The dropped object into the new slot at once, its old slot emptied.
    void TakeNewSlot(const SSwapDrop& drop, const std::shared_ptr<CZP3SwapObjectSlot>& current);
    void PlayPickedEffect();
    void PlayInsertedEffect();
    void HideGrabEffect();

    bool m_pickAccepted = false;
};

} // namespace Orvex
