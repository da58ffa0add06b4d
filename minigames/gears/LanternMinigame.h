// The lantern: parts (CLanternPart) that each turn in equal steps, one step
// per click, smoothly at the part's speed; each part counts its steps
// modulo its "States count". At the first set-up every part is turned to a
// random state other than home; the lantern is solved when every part is
// home (state 0) again. "Is loaded" and the parts' "Current position",
// "Current rotate" and "Initial Pos" are the saved state, so a restored
// game keeps its arrangement and its running steps.
#pragma once

#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CLanternPart : public CPanel {
    ORVEX_CLASS(CLanternPart, CPanel)
public:
    // The cursor request level of the hover cursor.
    static constexpr int32_t kCursorLayer = 6;

    CLanternPart();
    ~CLanternPart() override;

    // "States count", at least 2: fewer states would divide by zero or
    // leave no state other than home.
    int32_t StatesCount() const;
    // One step's angle, 2π / the states.
    float StepAngle() const;
    // A step starts unless one runs.
    void StartStep();
    bool IsTurning() const { return m_currentRotate > 0.0f; }
    // Turned on, forward at its speed, so that it comes home: from its
    // state, or from the state its running step ends in.
    void TurnHome();

    bool IsAnimating(float& remaining) override;
    // Turns the running step on; it replaces the panel's update.
    void Update(float timeStep) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // The widget's click; then a left click or a touch starts a step.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    int32_t m_statesCount = 6;
    float m_rotateSpeed = 180.0f;
    int32_t m_currentPosition = 0;
    float m_currentRotate = 0.0f;
    float m_initialPos = 0.0f;
    int32_t m_overCursor = 0;
};

class CLanternMinigame : public CBaseMinigame {
    ORVEX_CLASS(CLanternMinigame, CBaseMinigame)
public:
    CLanternMinigame();
    ~CLanternMinigame() override;

    // Every part home (also for no parts).
    virtual bool IsSolved() const;
    const std::vector<std::shared_ptr<CLanternPart>>& GetParts() const { return m_parts; }

    // The framework's step, then the parts of the subtree listed.
    void OnLoaded() override;
    // The random arrangement, once per game ("Is loaded").
    void SetUpGame() override;
    // The framework's; a running lantern with parts, solved, finishes once.
    void Update(float timeStep) override;
    // "No Input" on every listed part, then the framework's finish.
    void Finish() override;
    // Every part turns forward home at its speed; the update then finishes
    // (a lantern without parts finishes at once).
    void Solve() override;

    bool m_isLoaded = false;

private:
    std::vector<std::shared_ptr<CLanternPart>> m_parts;
};

} // namespace Orvex
