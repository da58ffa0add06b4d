// The match-three game's two buttons and its tile condition, placed by the
// level author in the hidden-object scene or in the game's hierarchy.
//
// CMMLaunchButton switches the current round of the active HO inventory
// between its scene and its mini-game (or opens and closes the round's HO
// mini-game frame when it has one) and runs "OnMinigameActivated" or
// "OnMinigameDeactivated"; it shows itself while there is something to
// switch to. CMMShuffleButton shows while the round's mini-game is idle and
// turns gems of the one match-three game of its hierarchy into one kind.
// CMMIsTileInGroupCondition holds when a click on the gem of its tile would
// clear a group.
//
// An active inventory without a current round has nothing to switch: both
// buttons ignore clicks then and the launch button hides.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/Condition.h"
#include "gui/widgets/Button.h"

#include <memory>

namespace Orvex {

class IMinigame;
class CHOInstance;
class CMatchManyMinigame;
class CMMTile;

class CMMLaunchButton : public CButton {
    ORVEX_CLASS(CMMLaunchButton, CButton)
public:
    static constexpr const char* kActivated = "OnMinigameActivated";
    static constexpr const char* kDeactivated = "OnMinigameDeactivated";

    CMMLaunchButton();
    ~CMMLaunchButton() override;

    // Shown while the active inventory's round has a loaded mini-game or a
    // revealed HO mini-game; hidden otherwise.
    void Update(float timeStep) override;
    // A left click switches the round (see the file comment).
    void OnMouseClick(int32_t kind, const vec2& position) override;
};

class CMMShuffleButton : public CButton {
    ORVEX_CLASS(CMMShuffleButton, CButton)
public:
    CMMShuffleButton();
    ~CMMShuffleButton() override;

    // The only match-three game of the button's hierarchy; empty with none
    // or several.
    std::shared_ptr<CMatchManyMinigame> FindMinigame() const;

    // Entering a hidden-object scene takes its active round.
    void OnEnter() override;
    void OnLeave() override;
    // In a hidden-object scene: visible exactly while the round's mini-game
    // is idle.
    void Update(float timeStep) override;
    // A left click or a tap transforms the game.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    bool IsInHOScene() const { return m_inHOScene; }
    std::shared_ptr<CHOInstance> GetRound() const { return m_round; }

private:
    bool m_inHOScene = false;
    std::shared_ptr<CHOInstance> m_round;
    std::shared_ptr<IMinigame> m_minigame;
};

class CMMIsTileInGroupCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CMMIsTileInGroupCondition, CCondition)
public:
    CMMIsTileInGroupCondition();
    ~CMMIsTileInGroupCondition() override;

    // The gem of "Target tile" is in a group of at least three gems.
    bool Evaluate() override;

    reference_ptr<CMMTile> m_targetTile;
};

} // namespace Orvex
