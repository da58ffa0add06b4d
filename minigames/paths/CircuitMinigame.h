// The circuit puzzle: fixed fragments (CCircuitFragment) joined by
// connectors (CCircuitConnector) that the player turns a quarter turn at a
// time by clicks. A connector is linked to up to four fragments, one per
// side; it carries power between two of them while its current openings
// face both. After every turn power spreads from the source fragments; a
// fragment whose powered state changes runs "OnPowerTurnedOn" or
// "OnPowerTurnedOff". Once the three targets are powered the connectors take
// no input and the mini-game finishes a second later.
//
// A connector's openings follow "rotation_state" (quarter turns over its
// authored flags); "Is Powered", "loaded_from_save", "initial_rotation" and
// "rotation_state" are the saved state.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/QuarterTurn.h"

#include <memory>
#include <vector>

namespace Orvex {

class CCircuitConnector;
class CCircuitMinigame;

class CCircuitFragment : public CMinigameObject {
    ORVEX_CLASS(CCircuitFragment, CMinigameObject)
public:
    CCircuitFragment();
    ~CCircuitFragment() override;

    bool IsPowered() const { return m_powered || m_powerSource; }
    void AddConnector(const std::shared_ptr<CCircuitConnector>& connector);
    // A source: reached, and the power carried through its live connectors.
    void StartPropagation();
    // Power coming in through the connector (nothing once reached).
    virtual void PropagatePower(std::shared_ptr<CCircuitConnector> from);
    // The reached state committed; a change fires its event.
    void UpdatePowerEvents();
    bool WasReached() const { return m_reached; }
    void SetReached(bool on) { m_reached = on; }
    const std::vector<std::weak_ptr<CCircuitConnector>>& GetConnectors() const { return m_connectors; }

    // The piece's step; a source is powered.
    void OnLoaded() override;

    bool m_powerSource = false;
    bool m_powered = false;

private:
    void CarryOn(const CCircuitConnector* from);

    bool m_reached = false;
    std::vector<std::weak_ptr<CCircuitConnector>> m_connectors;
};

class CCircuitConnector : public CMinigameObject {
    ORVEX_CLASS(CCircuitConnector, CMinigameObject)
public:
    static constexpr float kTurnTime = 0.5f;

    CCircuitConnector();
    ~CCircuitConnector() override;

    std::shared_ptr<CCircuitMinigame> GetMinigame() const { return m_owner.Get(*this); }
    void StartRotation();
    // Towards "Rotations to solve", no full turn added.
    void TurnToSolution();
    bool IsOpen(EPieceSide side) const;
    bool IsOpenRight() const { return IsOpen(kSideRight); }
    // Whether a side (up, down, left, right) is open and linked to the
    // fragment.
    bool IsConnectedTo(std::shared_ptr<CCircuitFragment> fragment) const;
    // Power from the fragment carried to every other fragment a live side
    // leads to.
    void PropagatePower(std::shared_ptr<CCircuitFragment> from);
    bool IsTurning() const { return m_turn.IsTurning(); }

    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    // The piece's update; in the editor the lines to its fragments; the
    // turn.
    void Update(float timeStep) override;
    // The piece's step, then each linked fragment lists this connector.
    void OnLoaded() override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    reference_ptr<CCircuitFragment> m_up;
    reference_ptr<CCircuitFragment> m_right;
    reference_ptr<CCircuitFragment> m_down;
    reference_ptr<CCircuitFragment> m_left;
    bool m_flowUp = false;
    bool m_flowDown = false;
    bool m_flowLeft = false;
    bool m_flowRight = false;
    int32_t m_rotationsToSolve = 0;
    bool m_loadedFromSave = false;
    float m_initialRotation = 0.0f;
    int32_t m_rotationState = 0;

private:
    // The fragment a side links to while that side is open; empty else.
    std::shared_ptr<CCircuitFragment> LiveSide(EPieceSide side) const;
    void TurnEnded();

    CQuarterTurn m_turn;
    mutable TAncestorCache<CCircuitMinigame> m_owner;
};

class CCircuitMinigame : public CBaseMinigame {
    ORVEX_CLASS(CCircuitMinigame, CBaseMinigame)
public:
    static constexpr float kFinishDelay = 1.0f;

    CCircuitMinigame();
    ~CCircuitMinigame() override;

    void CollectConnectors(const std::shared_ptr<IHierarchyObject>& from);
    void CollectFragments(const std::shared_ptr<IHierarchyObject>& from);
    // Power spread afresh from the sources, the changes' events in fragment
    // order, then the finish test.
    void UpdatePower();
    // The three targets powered: the connectors take no input and the
    // finish follows a second later (announced once).
    void CheckIfFinished();
    bool IsFinishPending() const { return m_finish.IsPending(); }

    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    void SetUpGame() override;
    void StartGame() override;
    // Every connector turns to "Rotations to solve"; the power then
    // finishes the board (at rest unpowered, the skip finishes it at once).
    void Solve() override;

    const std::vector<std::shared_ptr<CCircuitFragment>>& GetFragments() const { return m_fragments; }
    const std::vector<std::shared_ptr<CCircuitConnector>>& GetConnectors() const { return m_connectors; }

    reference_ptr<CCircuitFragment> m_target1;
    reference_ptr<CCircuitFragment> m_target2;
    reference_ptr<CCircuitFragment> m_target3;

private:
    std::vector<std::shared_ptr<CCircuitFragment>> m_fragments;
    std::vector<std::shared_ptr<CCircuitFragment>> m_sources;
    std::vector<std::shared_ptr<CCircuitConnector>> m_connectors;
    CDelayedFinish m_finish;
    bool m_solving = false;
};

} // namespace Orvex
