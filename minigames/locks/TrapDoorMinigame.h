// The trap door: up to six sickle handles, each a draggable piece (a
// CMinigameObject under "Sickle MG objects") and a picture that turns
// (under "Sickle images", picture n belonging to piece n). Dragging a piece
// round its picture's centre turns the picture with the pointer, towards
// "Sickle Final Angle <n>" only (degrees; the sign gives the direction). Past
// "Minimum Angle factor" of it the piece docks: the picture turns the rest
// of the way over "Dock sickle time", the piece locks and "OnSickleInserted"
// runs. A piece let go earlier springs back ("OnSickleDrop"). A piece cannot
// be dragged across a later piece that has not docked yet. Every picture at
// its final angle finishes the mini-game (a rounding short of it counts: the
// framework turns in degrees); a skip turns them home over 3 s.
// The lever rules are CLeverDrag's.
//
// The docked marks are not saved: a loaded game knows its docked sickles by
// their locked pieces and turned pictures.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/locks/LeverDrag.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CMinigameObject;
struct SDragGestureEventInfo;

class CTrapDoorMinigame : public CBaseMinigame {
    ORVEX_CLASS(CTrapDoorMinigame, CBaseMinigame)
public:
    static constexpr size_t kSickles = CLeverDrag::kLevers;
    static constexpr float kDefaultFinalAngle = 120.0f;
    static constexpr float kSolveSeconds = 3.0f;
    static constexpr float kAngleTolerance = CLeverDrag::kAngleTolerance;

    CTrapDoorMinigame();

    // --- the handlers of the pieces' drags ---------------------------------------------------------
    // A piece pressed while none is held becomes the held one.
    void SicklePressed(const SEventCallInfo& info);
    // The held piece is dropped when the pointer leaves it or crosses a
    // later piece that has not docked.
    void SickleCheckFocus(const SEventCallInfo& info, SDragGestureEventInfo* record);
    // The held piece's drag ended: it is dropped.
    void SickleLostFocus(const SEventCallInfo& info);

    // --- queries -----------------------------------------------------------------------------------
    // The object's place among the pieces; −1 when it is none.
    int GetSickleIndex(const std::shared_ptr<IHierarchyObject>& object) const;
    std::shared_ptr<CMinigameObject> GetSickleImage(const std::shared_ptr<CMinigameObject>& piece) const;
    // The angle of the piece's last drag point round its picture's centre;
    // 0 without a picture.
    float GetDragAngle(const std::shared_ptr<CMinigameObject>& piece) const;
    // Every picture at or beyond its final angle (no pictures: true; a
    // seventh picture: false).
    bool AllSicklesAtFinalAngle();
    // The final angle of picture n in radians.
    float GetFinalAngle(size_t n) const;
    bool IsDocked(size_t n) const { return n < m_docked.size() && m_docked[n]; }
    const std::shared_ptr<CMinigameObject>& GetHeldSickle() const { return m_held; }
    const std::vector<std::shared_ptr<CMinigameObject>>& GetSickles() const { return m_pieces; }
    const std::vector<std::shared_ptr<CMinigameObject>>& GetSickleImages() const { return m_images; }

    // --- overrides -----------------------------------------------------------------------------------
    // The lists rebuilt; the first time the pieces are made draggable in
    // place, locked, and wired to the handlers.
    void SetUpGame() override;
    // Every piece takes input.
    void StartGame() override;
    // The framework's frame; then the solution test, the held lever's turn,
    // its docking and the rotate sound.
    void Update(float timeStep) override;
    // The held lever springs back ("OnSickleDrop") and is let go.
    void DropHoldObject() override;
    // The pieces locked and every picture turned home over 3 s; the
    // finish follows.
    void Solve() override;
    void OnLeave() override { CBaseMinigame::OnLeave(); }
    void DetachFromHierarchy() override;

    reference_ptr<CHierarchyObject> m_sickleObjects;
    reference_ptr<CHierarchyObject> m_sickleImages;
    float m_minimumAngleFactor = 0.8f;
    float m_dockTime = 0.5f;
    std::string m_rotateSound;
    float m_soundInterval = 0.2f;
    CLeverDrag::FinalAngles m_finalAngles;

private:
    void TurnHeldLever(float timeStep);

    std::vector<std::shared_ptr<CMinigameObject>> m_pieces;
    std::vector<std::shared_ptr<CMinigameObject>> m_images;
    std::vector<bool> m_docked;
    std::shared_ptr<CMinigameObject> m_held;
    CLeverDrag m_lever;
    float m_soundTimer = 0.0f;
};

} // namespace Orvex
