// The invitation: gears that are inventory-style items (CInvitationGear)
// wait in the slots of two containers and are carried into the pins of two
// pin groups; pins and slots alike are item boxes (CInvitationPin), and
// each pin names the gear that solves it ("Valid gear"). A gear goes into a
// pin only when it does not cover a neighbouring pin's centre, nor its gear
// by more than "Tolerance". Once every pin holds its own gear, all pins turn
// their gears together for "Rotation time", each by "Rotation length" full
// turns in its own direction scaled by the gear's width against the widest
// gear, and then the game finishes.
//
// A pin holding a gear reacts in the gear's shape (the pin's active area
// takes the gear's hit map, its own "Hitmap file" staying as it is, and
// gets its own back when the gear is taken out). A skip flies each
// pin's own gear to it and every misplaced gear to a free slot of its side;
// when the flights end, the final rotation runs as after play.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemBox.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CInvitationMinigame;
class CPathWalker;

class CInvitationGear : public CItem {
    ORVEX_CLASS(CInvitationGear, CItem)
public:
    CInvitationGear();
    ~CInvitationGear() override;

    // "OnReturnedToMap" and the holder's "ItemFlightEnd" (not its
    // "ItemReturnedToMap"); nothing for a used-up gear.
    void OnReturnedToMap() override;
};

class CInvitationPin : public CItemBox {
    ORVEX_CLASS(CInvitationPin, CItemBox)
public:
    CInvitationPin();
    ~CInvitationPin() override;

    // The pin holds its "Valid gear" (a pin without one: while empty).
    bool IsCorrect() const;
    void SetMinigame(const std::shared_ptr<CInvitationMinigame>& minigame) { m_minigame = minigame; }
    std::shared_ptr<CInvitationMinigame> GetMinigame() const { return m_minigame.lock(); }
    // The slot's first child, when it is an item, inserted into it.
    void FillFromFirstChild();
    // The "Valid gear" put in, no more input, and the turn of that many
    // full turns over the seconds made ready.
    void StartRotation(float duration, float turns);
    bool IsTurning() const { return m_rotationDuration > 0.0f && m_rotationTimer < m_rotationDuration; }

    // --- overrides -------------------------------------------------------------------------
    // The box's; the final rotation eased.
    void Update(float timeStep) override;
    // The holding pin gets its own hit map back; then the box's grab.
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    // The pin's active area in the shape of the gear it holds (the gear's
    // hit map); nothing while it holds none.
    void LendHeldGearsShape();
    // The box's insertion; a gear that went in lends the pin its hit map.
    bool InsertItem(const std::shared_ptr<CItem>& item) override;
    using CItemBox::InsertItem;
    // The box's test, then (for a pin of the game) the placement test and
    // the solved test.
    bool AcceptsItem(const std::shared_ptr<CItem>& item) const override;

    reference_ptr<CItem> m_validGear;
    bool m_rotationDirection = true;

private:
    std::weak_ptr<CInvitationMinigame> m_minigame;
    float m_rotationTimer = 0.0f;
    float m_rotationDuration = 0.0f;
    float m_startAngle = 0.0f;
    float m_endAngle = 0.0f;
};

class CInvitationMinigame : public CBaseMinigame {
    ORVEX_CLASS(CInvitationMinigame, CBaseMinigame)
public:
    using Pin = std::shared_ptr<CInvitationPin>;

    CInvitationMinigame();
    ~CInvitationMinigame() override;

    // Whether the item may go into the pin without covering a neighbouring
    // pin's centre or its gear beyond "Tolerance".
    bool CanPlace(const CInvitationPin& pin, const CItem& item) const;
    // Solved when every pin but this one holds its own gear.
    void CheckSolved(const CInvitationPin& pin);
    // The skip's flights, ended at once when forced; all ended: the pins'
    // gears hidden (the pins show them) and solved.
    void FinishFlights(bool force);
    // One side of the skip: right gears fly to their pins, wrong ones to
    // free slots of the container.
    void SkipSide(const std::vector<Pin>& pins, const reference_ptr<CHierarchyObject>& container);

    bool IsSolved() const { return m_solved; }
    bool IsRotationStarted() const { return m_rotationStarted; }
    float GetWidestGear() const { return m_widestGear; }
    const std::vector<Pin>& GetLeftPins() const { return m_leftPins; }
    const std::vector<Pin>& GetRightPins() const { return m_rightPins; }
    const std::vector<std::shared_ptr<CPathWalker>>& GetFlights() const { return m_flights; }

    // --- overrides -------------------------------------------------------------------------
    // Busy while solved.
    bool IsAnimating(float& remaining) override;
    // The framework's; solved: the flights ended and the finish at once.
    void FinishAnimations() override;
    // The framework's; the flights; solved: the final rotation, then the
    // finish after "Rotation time".
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    // The pins of the two groups listed and told of the game, and the
    // pins and slots holding gears shaped as them; a game
    // restored running measures its gears (MeasureGears).
    void SetUpGame() override;
    // The slots filled from their first children; the widest gear found.
    void StartGame() override;
    // No more input; each side's gears fly.
    void Solve() override;

    reference_ptr<CHierarchyObject> m_leftPinGroup;
    reference_ptr<CHierarchyObject> m_rightPinGroup;
    reference_ptr<CHierarchyObject> m_leftContainer;
    reference_ptr<CHierarchyObject> m_rightContainer;
    float m_tolerance = 0.0f;
    float m_rotationTime = 2.0f;
    float m_rotationLength = 1.0f;
    float m_skipFlightTime = 1.0f;

private:
    void ListPins(const reference_ptr<CHierarchyObject>& group, std::vector<Pin>& pins);
    void FillSlots(const reference_ptr<CHierarchyObject>& container);
    // The widest gear of those in the slots and the pins and of the pins'
    // own gears.
    void MeasureGears();
    template <class F>
    void ForEachPin(F&& visit) const;
    // The pins of the two containers' children (the slots).
    template <class F>
    void ForEachSlot(F&& visit) const;

    std::vector<Pin> m_leftPins;
    std::vector<Pin> m_rightPins;
    std::vector<std::shared_ptr<CPathWalker>> m_flights;
    float m_rotationTimer = 0.0f;
    bool m_solved = false;
    bool m_rotationStarted = false;
    float m_widestGear = 0.0f;
};

} // namespace Orvex
