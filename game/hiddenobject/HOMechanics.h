// The strategies a hidden-object inventory (CHOInventory) delegates to,
// plain classes it creates for itself and owns; each holds its inventory
// weakly.
//
// Size mechanics: how a round relates to the screen. CHOFullscreenMechanics
// serves a scene that is a location of its own: the game inventory is fully
// hidden while a round runs, the HUD stops taking input when the last item
// is sent flying, and the finished round shows its end for a moment
// (kRoundEndSeconds) before it leaves through the back switcher below the
// inventory. CHOMiniMechanics serves a small scene inside a close-up: the
// finished round closes the close-up.
//
// Type mechanics: how a collected item reaches the effects. The standard
// (word-list) mechanics update the list and complete the find at once; the
// frog mechanics let the frog animation complete it by method name, or
// complete it at once when the animation cannot report it.
#pragma once

#include "core/rtti/Reference.h"

#include <memory>

namespace Orvex {

class CBackSwitcher;
class CHOInventory;
class CHOItemBase;
class IHierarchyObject;

class CHOSizeMechanics {
public:
    explicit CHOSizeMechanics(std::weak_ptr<CHOInventory> owner) : m_owner(std::move(owner)) {}
    virtual ~CHOSizeMechanics() = default;
    // Whether the inventory counts as the active one.
    virtual bool IsActive() = 0;
    // A round starts (the inventory has shown itself; the round is not yet
    // its current one).
    virtual void OnRoundStart() = 0;
    // A find was accepted; the round's count in flight already holds it.
    virtual void OnItemFound() = 0;
    // The round is left before its end.
    virtual void OnRoundPause() = 0;
    // The round is finished (it is still the current one).
    virtual void OnRoundFinish() = 0;
    // Every frame of the inventory.
    virtual void Update(float timeStep) {}
    // Whether the finished round still waits to leave its scene; LeaveNow
    // ends the wait at once.
    virtual bool IsLeaving() const { return false; }
    virtual void LeaveNow() {}

protected:
    std::shared_ptr<CHOInventory> GetOwner() const { return m_owner.lock(); }

private:
    std::weak_ptr<CHOInventory> m_owner;
};

class CHOFullscreenMechanics : public CHOSizeMechanics {
public:
    // Seconds a finished round's end stays on screen before the way back
    // starts, as long as a mini-game's solved moment ("Solved!") holds.
    static constexpr float kRoundEndSeconds = 2.4f;

    using CHOSizeMechanics::CHOSizeMechanics;
    bool IsActive() override;
    void OnRoundStart() override;
    void OnItemFound() override;
    void OnRoundPause() override;
    void OnRoundFinish() override;
    // Counts the finished round's moment down and then takes the way back.
    void Update(float timeStep) override;
    bool IsLeaving() const override { return m_leaveIn >= 0.0f; }
    void LeaveNow() override;
    // The first back switcher below the inventory (depth first, in child
    // order), cached while it resolves; empty when there is none.
    std::shared_ptr<CBackSwitcher> GetBackSwitcher();
    // The first back switcher among the object and its descendants (depth
    // first, in child order); empty when there is none.
    static std::shared_ptr<CBackSwitcher> FindBackSwitcher(IHierarchyObject& object);

private:
    reference_ptr<CBackSwitcher> m_backSwitcher;
    // Seconds until the finished round takes its way back; below 0 while
    // none is due.
    float m_leaveIn = -1.0f;
};

class CHOMiniMechanics : public CHOSizeMechanics {
public:
    using CHOSizeMechanics::CHOSizeMechanics;
    bool IsActive() override;
    void OnRoundStart() override {}
    void OnItemFound() override {}
    void OnRoundPause() override {}
    void OnRoundFinish() override;
};

class CHOTypeMechanics {
public:
    explicit CHOTypeMechanics(std::weak_ptr<CHOInventory> owner) : m_owner(std::move(owner)) {}
    virtual ~CHOTypeMechanics() = default;
    // A found item has reached the (active) inventory.
    virtual void OnItemCollected(const std::shared_ptr<CHOItemBase>& item) = 0;
    // The round is left or finished.
    virtual void OnRoundEnd() = 0;

protected:
    std::shared_ptr<CHOInventory> GetOwner() const { return m_owner.lock(); }

private:
    std::weak_ptr<CHOInventory> m_owner;
};

class CHOStandardMechanics : public CHOTypeMechanics {
public:
    using CHOTypeMechanics::CHOTypeMechanics;
    void OnItemCollected(const std::shared_ptr<CHOItemBase>& item) override;
    void OnRoundEnd() override {}
};

class CHOFrogMechanics : public CHOTypeMechanics {
public:
    using CHOTypeMechanics::CHOTypeMechanics;
    void OnItemCollected(const std::shared_ptr<CHOItemBase>& item) override;
    // Every listed frog piece's element goes back to its home parent.
    void OnRoundEnd() override;
};

} // namespace Orvex
