// CMatchMinigame: the player clicks two widgets of the board (every widget
// of "Objects Root"'s subtree) in turn; "Pair Element 1" and "Pair Element 2"
// clicked one after the other, in either order, win. The first click of a
// pair is kept in "Selected" (saved with the game), marked by the select
// panel and given the select effect (a copy of "Select Effect Panel" made
// once under the object, whose scenarios replay at every selection). A
// wrong pair plays "Wrong Match Scenario" on a copy aimed at each of the two
// objects; the right pair plays "Proper Match Scenario", whose "OnEnd"
// finishes the game (at once when there is none).
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>

namespace Orvex {

class CPanel;
class CScenario;
class CWidget;

class CMatchMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMatchMinigame, CBaseMinigame)
public:
    // The name of the select effect's copy under a selected object.
    static constexpr const char* kSelectEffectName = "__FANCY__SELECT__EFFECT__";
    // Where the select panel waits while nothing is selected.
    static constexpr float kParked = -1000.0f;

    CMatchMinigame();
    ~CMatchMinigame() override;

    // The click of a board widget (the sender).
    void ObjectSelected(const SEventCallInfo& info);
    // Finish; the end of the proper-match scenario.
    void DelayedFinish() { Finish(); }

    // Wires every widget of the board's "OnClick" once.
    void StartGame() override;
    // Parks the select panel and clears "Selected".
    void Reset() override;

    reference_ptr<CWidget> m_selected;
    reference_ptr<CHierarchyObject> m_objectsRoot;
    reference_ptr<CPanel> m_selectPanel;
    reference_ptr<CPanel> m_selectEffectPanel;
    reference_ptr<CScenario> m_properMatchScenario;
    reference_ptr<CScenario> m_wrongMatchScenario;
    std::string m_selectSound;
    std::string m_properSelectSound;
    std::string m_wrongSelectSound;
    reference_ptr<CHierarchyObject2D> m_pairElement1;
    reference_ptr<CHierarchyObject2D> m_pairElement2;

private:
    void ParkSelectPanel();
    void ShowSelectEffect(const std::shared_ptr<CWidget>& object);
    void PlayScenarioOnObject(const std::shared_ptr<CScenario>& scenario,
                              const std::shared_ptr<IHierarchyObject>& object);
};

} // namespace Orvex
