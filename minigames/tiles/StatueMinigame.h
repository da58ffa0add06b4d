// The statue puzzle: pieces (CStatueObject) are carried from slot to slot
// (CStatueObjectSlot) by drag or grab. Every piece starts in the slot that
// names it as its "Start Object"; other slots name the piece that solves
// them ("Required Object"). A slot takes a piece only while it is empty and
// the piece's "Object Mask" shares a bit with the slot's "Allowed Mask". The
// game finishes as soon as every slot that names a piece holds it.
//
// Both sides keep the link as saved references ("Cur Object" on the slot,
// "Current Slot" on the piece), so a saved game restores the board; the
// first-load flags ("First Load", "Post Load Init") keep a restored board
// from placing the start pieces or capturing sizes again.
//
// A piece picked up takes its own image and size back and leaves its slot
// (the slot's pulled-out events fire); dropped on a slot it goes in, sending
// a displaced occupant home first; dropped on a piece it asks that piece to
// give up its slot; otherwise it goes back to the slot it came from.
#pragma once

#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CParticleEffect2D;
class CStatueObject;
class CStatueObjectSlot;

class CStatueMinigame : public CBaseMinigame {
    ORVEX_CLASS(CStatueMinigame, CBaseMinigame)
public:
    // The framework's detaching, then the piece list emptied.
    void DetachFromHierarchy() override;
    // Outside the editor: the pieces of the subtree collected and linked.
    void OnLoaded() override;
    // The framework's Finish, then the piece list emptied.
    void Finish() override;
    // While running: every piece home where its start slot is free.
    void Reset() override;
    // While running: Reset, every empty slot given its required piece (taken
    // out of the slot that holds it, with that slot's events), then Finish.
    void Solve() override;

    // While running: Finish once every slot is satisfied (at once when there
    // is no slot).
    void CheckSolved();
    // Every piece, respectively every slot, of the subtree, pre-order.
    void CollectObjects(std::vector<std::shared_ptr<CStatueObject>>& list) const;
    void CollectSlots(std::vector<std::shared_ptr<CStatueObjectSlot>>& list) const;

    const std::vector<std::weak_ptr<CStatueObject>>& GetPieces() const { return m_pieces; }

private:
    std::vector<std::weak_ptr<CStatueObject>> m_pieces;
};

class CStatueObjectSlot : public CWidget {
    ORVEX_CLASS(CStatueObjectSlot, CWidget)
public:
    // The widget's update, then the first-load placement.
    void Update(float timeStep) override;
    // A new slot (not read from a file): "Pivot In Center" and "No Input".
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    // Empty, the piece present and the masks sharing a bit.
    bool CanAccept(const std::shared_ptr<CStatueObject>& piece) const;
    // The piece in: sized and placed on the slot, the solution checked, then
    // "OnInserted" and "OnGoodInserted" or "OnBadInserted". False when the
    // slot does not accept it (nothing changes).
    bool InsertObject(const std::shared_ptr<CStatueObject>& piece);
    // The held piece out: "OnPulledOut" and "OnGoodPulledOut" or
    // "OnBadPulledOut", the piece's slot cleared and its own image back.
    // The piece stays where it is. Empty when the slot holds nothing.
    std::shared_ptr<CStatueObject> PullOutObject();
    // No required piece, or it is held.
    bool IsSatisfied() const;
    // True when empty; else whether the held piece went home.
    bool SendCurrentObjectHome();
    // An empty slot with a required piece gets it, pulled out of the slot
    // that holds it first; false when nothing was placed.
    bool PlaceRequiredObject();
    // Outside the editor, once: the "Start Object" inserted and made to
    // call this slot its "Start Slot".
    void PlaceStartObject();

    std::shared_ptr<CStatueObject> GetCurObject() const { return m_curObject.lock(); }
    bool HasMaskBitOf(const CStatueObject& piece) const;

    int32_t m_allowedMask = 1;
    bool m_allowedOnlyStartObject = false;
    reference_ptr<CStatueObject> m_startObject;
    reference_ptr<CStatueObject> m_requiredObject;
    reference_ptr<CStatueObject> m_curObject;
    bool m_firstLoad = true;
};

class CStatueObject : public CPanel {
    ORVEX_CLASS(CStatueObject, CPanel)
public:
    // The panel's load step; outside the editor the first-load capture of
    // the image names and the size, once.
    void OnLoaded() override;
    // A new piece (not read from a file): "Pivot In Center".
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;
    // The hand on the pick-up cursor while the game runs.
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    // The pick-up cursor cleared.
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Drag and grab while the game runs; nothing at all otherwise.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // "Current Slot", "Correct Pos", then the game's solution check.
    void SetCurrentSlot(const std::shared_ptr<CStatueObjectSlot>& slot);
    void SetStartSlot(const std::shared_ptr<CStatueObjectSlot>& slot) { m_startSlot = slot; }
    // Into the start slot when it accepts the piece, pulled out of another
    // slot first; false (nothing changes) otherwise.
    bool ReturnToStartSlot();
    // This piece goes home so the dropped one takes its slot; false when
    // the masks differ or the way home is closed.
    bool GiveSlotTo(const std::shared_ptr<CStatueObject>& dropped);

    void SetMinigame(const std::shared_ptr<CStatueMinigame>& game) { m_minigame = game; }
    std::shared_ptr<CStatueMinigame> GetMinigame() const { return m_minigame.lock(); }
    bool IsCarried() const { return m_carried; }
    std::shared_ptr<CStatueObjectSlot> GetCurrentSlot() const { return m_currentSlot.lock(); }
    std::shared_ptr<CStatueObjectSlot> GetStartSlot() const { return m_startSlot.lock(); }
    const std::shared_ptr<CParticleEffect2D>& GetGrabEffect() const { return m_effectCopy; }

    int32_t m_objectMask = 1;
    std::string m_insertedTexture;
    reference_ptr<CStatueObjectSlot> m_startSlot;
    std::string m_defaultTexture;
    reference_ptr<CStatueObjectSlot> m_currentSlot;
    bool m_correctPos = false;
    vec2 m_defaultSize;
    bool m_postLoadInit = false;
    reference_ptr<CParticleEffect2D> m_particleEffect;

private:
    void PickUp(vec2& offset, bool grab);
    void Drop(const std::shared_ptr<CWidget>& target, bool grab);
    bool IsGameRunning() const;

    bool m_carried = false;
    std::weak_ptr<CStatueObjectSlot> m_takenFrom;
    std::weak_ptr<CStatueMinigame> m_minigame;
    std::shared_ptr<CParticleEffect2D> m_effectCopy;
};

} // namespace Orvex
