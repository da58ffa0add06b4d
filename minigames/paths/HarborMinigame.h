// The harbour puzzle: harbours (CHarbor) joined by sea links, ships
// (CHarborMGShip) lying in some of them. A click on a ship sends it to the
// first free linked harbour, which it reserves at once; a drag slides it
// along that link (GlideTowards the pointer's projection) and, let go at
// least halfway, it sails on, otherwise back home. A harbour holds one ship,
// a locked harbour lets none leave. Each harbour names the ship that belongs
// in it ("Dest Ship", or none: it must end empty); the puzzle
// (CHarborMinigame) is solved at the first docking after which every
// harbour holds its own.
//
// Harbours and ships keep "Pivot In Center", so their positions are their
// centres. "Links" is kept two-way and free of doubles and self links when
// edited (minigames/framework/MutualLinks.h). "Cur Ship", "Current Harbor"
// and "HarborLocked" are saved; a sailing ship is not: each harbour puts its
// ship back on itself when its hierarchy is entered.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHarbor;
class CHarborMGShip;

class CHarborMinigame : public CBaseMinigame {
    ORVEX_CLASS(CHarborMinigame, CBaseMinigame)
public:
    CHarborMinigame();
    ~CHarborMinigame() override;

    // Nothing while some harbour holds another ship than its own; then
    // every harbour locked and the finish.
    virtual void CheckSolution();
    virtual void PlayShipStartSound();
    virtual void PlayShipDockSound();

    // Every harbour locked, then the base finish (only while running).
    void Finish() override;
    // The harbours collected and each told its mini-game: at the set-up
    // (also after a load), and at the start, which unlocks them.
    void SetUpGame() override;
    void StartGame() override;
    // Each ship put in the harbour it belongs to, then the finish.
    void Solve() override;
    // The framework's comment while running.
    void Reset() override;

    const std::vector<std::weak_ptr<CHarbor>>& GetHarbors() const { return m_harbors; }
    // Whether every harbour holds its own ship (or none, as it should).
    bool AllShipsHome() const;

    std::string m_shipStartSound;
    std::string m_shipDockSound;
    // The ship's speed when "Ship Speed" is no positive number.
    static constexpr float kDefaultShipSpeed = 400.0f;
    float m_shipSpeed = kDefaultShipSpeed;

private:
    void CollectHarbors(bool unlock);
    void LockHarbors();

    std::vector<std::weak_ptr<CHarbor>> m_harbors;
};

class CHarbor : public CPanel {
    ORVEX_CLASS(CHarbor, CPanel)
public:
    CHarbor();
    ~CHarbor() override;

    // Empty while locked; else the first linked harbour with no ship.
    std::shared_ptr<CHarbor> FindFreeLink() const;
    // The ship leaving runs the leave events (good when it belonged here);
    // then "Cur Ship" names the new one.
    void SetCurShip(const std::shared_ptr<CHarborMGShip>& ship);
    // The dock events here, then on the mini-game with its solution check
    // and dock sound.
    void OnShipDocked();
    void PlayShipStartSound();
    // Whether "Cur Ship" is "Dest Ship" (two empty references alike).
    bool HoldsItsShip() const;
    // The mini-game the start hook named, else the nearest above (cached).
    std::shared_ptr<CHarborMinigame> GetMinigame() const;
    void SetMinigame(const std::shared_ptr<CHarborMinigame>& minigame) { m_minigame = minigame; }
    // Removes self links and doubles; true when some went.
    bool CleanLinks();

    // The ship it holds is put on it.
    void OnEnter() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // A change of "Links" makes them two-way on the linked harbours.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The panel's; in the editor, an arrow along each link.
    void Update(float timeStep) override;

    std::vector<reference_ptr<CHarbor>> m_links;
    reference_ptr<CHarborMGShip> m_curShip;
    reference_ptr<CHarborMGShip> m_destShip;
    bool m_locked = true;

private:
    std::weak_ptr<CHarborMinigame> m_minigame;
    mutable TAncestorCache<CHarborMinigame> m_owner;
};

class CHarborMGShip : public CPanel {
    ORVEX_CLASS(CHarborMGShip, CPanel)
public:
    static constexpr int32_t kOverCursorLayer = 6;

    CHarborMGShip();
    ~CHarborMGShip() override;

    void SetCurrentHarbor(const std::shared_ptr<CHarbor>& harbor);
    std::shared_ptr<CHarbor> GetCurrentHarbor() const { return m_currentHarbor.lock(); }
    // Not sailing, in a harbour that has a free link.
    bool CanSail() const;
    bool IsSailing() const { return m_sailing; }
    std::shared_ptr<CHarbor> GetTarget() const { return m_target.lock(); }
    // Sailing stopped and the target forgotten (the ship lies in its harbour).
    void Moor();
    float GetSpeed() const { return m_speed; }

    // The panel's, then the sailing step.
    void Update(float timeStep) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // A left click sets out for the first free link, reserving it.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Drag and tap while it can sail, nothing otherwise.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    reference_ptr<CHarbor> m_currentHarbor;
    int32_t m_overCursor = 0;

private:
    // The speed of the origin's mini-game when it knows one.
    void TakeSpeedFrom(const CHarbor& origin);
    // The dropped drag sails on, or back home when let go before halfway.
    void EndDrag();

    float m_speed = 400.0f;
    bool m_sailing = false;
    std::weak_ptr<CHarbor> m_target;
};

} // namespace Orvex
