// The crossed wires: switches (CCrossedWiresMGButton, check boxes) wired to
// lamps (CCrossedWiresMGElement). Checking a switch adds one active
// connection to every lamp it is wired to, unchecking takes one away. A
// lamp shows its count through "State Textures" (entry n for count n),
// cross-fading from the old picture (its overlay child "FadeTexture", made
// at set-up) to the new one over "Fade Time". Every lamp at exactly its
// "Max Active Connections" finishes the mini-game once the last fade has
// ended; a lamp driven past it plays its "Max Exceeded Scenario" and, once
// every fade and scenario has ended, the board is reset (switches
// unchecked, lamps at count 0 and picture 0).
//
// While a fade or a scenario runs the switches take no input (left clicks,
// left-button presses and touch presses only, and only while the mini-game
// runs). A lamp whose new count has no picture, or that has no overlay,
// starts no fade: its count changes and nothing waits for it.
//
// The mini-game (CCrossedWiresMinigame) gathers its switches and lamps
// below it at each set-up (after every start and load). The automatic
// solution finishes, then shows the solved board: each lamp fades to its
// required count, each switch takes "Required for solution" silently.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CCrossedWiresMinigame;
class CScenario;

class CCrossedWiresMGElement : public CPanel {
    ORVEX_CLASS(CCrossedWiresMGElement, CPanel)
public:
    static constexpr const char* kOverlayName = "FadeTexture";

    // The overlay panel, made once outside the editor (an overlay the lamp
    // already holds, from a saved game, is taken again).
    void CreateFadeOverlay();
    // One active connection more, or less, with the cross-fade.
    void IncreaseState();
    void DecreaseState();
    // The overlay's fade-out has ended (bound "FadeEnd").
    void FadeEnd();
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void DetachFromHierarchy() override;

    void SetOwner(const std::shared_ptr<CCrossedWiresMinigame>& owner) { m_owner = owner; }
    const std::shared_ptr<CPanel>& GetOverlay() const { return m_overlay; }
    // "State Textures" entry n; empty when there is none.
    std::string StateTexture(uint32_t n) const;

    std::vector<std::string> m_stateTextures;
    reference_ptr<CScenario> m_maxExceededScenario;
    float m_fadeTime = 1.0f;
    uint32_t m_maxActiveConnections = 0;
    uint32_t m_activeConnections = 0;

private:
    // The count set to next; the fade from the picture of `from`.
    void ChangeState(uint32_t next, uint32_t from);

    std::shared_ptr<CPanel> m_overlay;
    std::weak_ptr<CCrossedWiresMinigame> m_owner;
};

class CCrossedWiresMGButton : public CCheckbox {
    ORVEX_CLASS(CCrossedWiresMGButton, CCheckbox)
public:
    void SetOwner(const std::shared_ptr<CCrossedWiresMinigame>& owner) { m_owner = owner; }
    // Pushes the switch's state to its lamps, then the owner's check.
    virtual void ApplyState();
    // Whether the switch takes input now.
    bool IsInputAllowed() const;

    void OnMouseButtonDown(int32_t button, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void GetExpectedGestures(std::set<int32_t>& kinds) const { RegisterGestureKinds(kinds); }
    // A touch press toggles the switch as a left click does, lamps and all.
    void DoGestureStart(SGestureEvent& record) override;
    void DoGestureEnd(SGestureEvent& record) override;

    std::vector<reference_ptr<CCrossedWiresMGElement>> m_connectedElements;
    bool m_requiredForSolution = false;

private:
    std::weak_ptr<CCrossedWiresMinigame> m_owner;
};

class CCrossedWiresMinigame : public CBaseMinigame {
    ORVEX_CLASS(CCrossedWiresMinigame, CBaseMinigame)
public:
    // A "Max Exceeded Scenario" has ended (bound "ScenarioFinished").
    void ScenarioFinished();
    // finishRequested: every lamp at exactly its required count.
    void CheckSolved();
    // Every lamp to its required count, every switch to its solution.
    void ShowSolution();

    void SetUpGame() override;
    void Solve() override;
    // Switches unchecked silently, lamps at count 0 with picture 0.
    void Reset() override;
    void DetachFromHierarchy() override;

    // The lamp bookkeeping.
    void OnFadeStarted() { ++m_pendingFades; }
    void OnFadeEnded(bool exceeded, const std::shared_ptr<CScenario>& scenario);
    bool IsBoardBusy() const { return m_pendingFades != 0 || m_runningScenarios != 0; }

    const std::vector<std::weak_ptr<CCrossedWiresMGButton>>& GetSwitches() const { return m_switches; }
    const std::vector<std::weak_ptr<CCrossedWiresMGElement>>& GetLamps() const { return m_lamps; }
    int32_t GetPendingFades() const { return m_pendingFades; }
    int32_t GetRunningScenarios() const { return m_runningScenarios; }
    bool IsResetRequested() const { return m_resetRequested; }
    bool IsFinishRequested() const { return m_finishRequested; }

private:
    std::vector<std::weak_ptr<CCrossedWiresMGButton>> m_switches;
    std::vector<std::weak_ptr<CCrossedWiresMGElement>> m_lamps;
    int32_t m_pendingFades = 0;
    int32_t m_runningScenarios = 0;
    bool m_resetRequested = false;
    bool m_finishRequested = false;
};

} // namespace Orvex
