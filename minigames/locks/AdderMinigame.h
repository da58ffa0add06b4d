// The adder: number tiles (CAdderElement) carrying four numbers, one per
// side, turned a quarter turn at a time by a left click or a tap, and
// connectors (CAdderConnector) that add up the number each listed tile
// shows and compare the total with their target. A board that checks its
// pieces (the check-solution board) polls the connectors through the
// piece's IsCorrect and, when solved automatically, calls ApplySolution.
//
// A tile's "rotation_state" counts its quarter turns modulo 4: state 0
// shows "Number up", 1 "Number right", 2 "Number down", 3 "Number left"
// (any other value "Number up"). A turn lasts 0.5 s; the tile refuses
// clicks while it turns, while its mini-game is not running or is in its
// hidden-object mode, and while the cursor is hidden. A tile outside any
// mini-game never turns. Angles: the picture rests at state × a quarter
// turn (radians).
//
// A connector answers false while any listed tile still turns, without
// firing; otherwise it fires "OnCorrectCombinationSet" when its total first
// meets the target and "OnCorrectCombinationFailed" when a met total is
// lost, once per change ("combination_set" is the saved latch).
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/MinigameObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CRotator;

class CAdderElement : public CPanel {
    ORVEX_CLASS(CAdderElement, CPanel)
public:
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kQuarterTurn = 1.5707964f;

    // The nearest ancestor mini-game (cached weakly).
    std::shared_ptr<CBaseMinigame> GetMinigame() { return m_owner.Get(*this); }
    // The widget's click first; then a left click or tap turns the tile.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    // The number the state selects.
    int32_t GetShownNumber() const;
    // Whether the last quarter turn still runs.
    bool IsTurning() const;
    // The state and its angle at once (no turn).
    void ShowState(int32_t state);

    int32_t m_numberUp = 0;
    int32_t m_numberDown = 0;
    int32_t m_numberLeft = 0;
    int32_t m_numberRight = 0;
    bool m_loadedFromSave = false;
    int32_t m_rotationState = 0;
    int32_t m_solution = 0;

private:
    TAncestorCache<CBaseMinigame> m_owner;
    std::shared_ptr<CRotator> m_turn;
};

class CAdderConnector : public CMinigameObject {
    ORVEX_CLASS(CAdderConnector, CMinigameObject)
public:
    // Whether the listed tiles' numbers add up to "Solution number"; fires
    // the two events on changes. False while a tile turns.
    bool IsCorrect() override;
    // Every listed tile into its "Solution" state at once.
    void ApplySolution() override;

    int32_t m_solutionNumber = 0;
    std::vector<reference_ptr<CAdderElement>> m_elements;
    bool m_combinationSet = false;
};

} // namespace Orvex
