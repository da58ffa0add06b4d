// The starfish: five-armed pieces (CStarfishObject), each carrying a gem on
// each arm, turned a fifth of a turn by a click; six indicators
// (CStarfishNotifier) each show the gem lying at one arm position of one
// piece, cross-faded to the new gem as the piece turns. The indicators form
// three pairs; the mini-game (CStarfishMinigame) finishes as soon as both
// indicators of every pair show the same picture while no piece turns.
//
// A piece's state s puts gem (k − s) mod 5 at connection k; a turn lowers
// the state by one. Its first set-up (outside the editor, "Initial state"
// or a random state 1 to 3) is kept by "initialized_starfish", so a
// reloaded game keeps its arrangement. A piece belongs to the mini-game
// that is its direct parent.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CStarfishMinigame;

class CStarfishObject : public CMinigameObject {
    ORVEX_CLASS(CStarfishObject, CMinigameObject)
public:
    static constexpr int32_t kArms = 5;

    CStarfishObject();
    ~CStarfishObject() override;

    // The mini-game that is the piece's direct parent; empty for another
    // parent.
    std::shared_ptr<CStarfishMinigame> GetMinigame();
    // The image of the gem at the connection in the state.
    const std::string& GetGemImage(int32_t connection, int32_t state) const;
    bool IsTurning() const { return m_targetGem != m_currentGem; }
    // State 0 at once, then the mini-game's evaluation.
    virtual void ShowSolution();

    bool IsAnimating(float& remaining) override;
    void Update(float timeStep) override;
    // The piece's first set-up (once per game) and its place by its state.
    void OnLoaded() override;
    // The widget's click; then a left click or a touch on a resting piece
    // of a running mini-game starts a turn.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    int32_t m_currentGem = 0;
    int32_t m_targetGem = 0;
    reference_ptr<CPanel> m_stateElement;
    float m_baseRotation = 0.0f;
    float m_currentRotTime = 0.0f;
    float m_rotationTime = 1.0f;
    std::array<std::string, kArms> m_gems;
    int32_t m_solutionGem = 0;
    int32_t m_firstConnection = 0;
    int32_t m_secondConnection = 1;
    int32_t m_initialState = -1;
    bool m_initialized = false;

private:
    // The world rotation of the state, which may be a fraction.
    void PlaceAt(float state);

    std::weak_ptr<CStarfishMinigame> m_minigame;
};

class CStarfishNotifier : public CPanel {
    ORVEX_CLASS(CStarfishNotifier, CPanel)
public:
    CStarfishNotifier();
    ~CStarfishNotifier() override;

    // The gem of the piece's current state at the watched connection.
    void ShowCurrentGem();
    // Runs "OnMatchGained" or "OnMatchLost" when the matched flag changes.
    void SetMatched(bool matched);
    bool IsMatched() const { return m_matched; }
    // A cross-fade to the piece's target gem starts (bound as "FadeStart").
    void FadeStart();

    bool IsAnimating(float& remaining) override;
    void Update(float timeStep) override;
    // The panel's; the current gem shown and the piece's turns listened to.
    void OnLoaded() override;

    reference_ptr<CStarfishObject> m_starfish;
    int32_t m_connection = 0;
    bool m_fading = false;

private:
    // The gem image of the piece's state at the connection watched.
    std::string WatchedGem(const CStarfishObject& piece, int32_t state) const;

    bool m_matched = false;
    float m_fadeClock = 0.0f;
    bool m_swapped = false;
};

class CStarfishMinigame : public CBaseMinigame {
    ORVEX_CLASS(CStarfishMinigame, CBaseMinigame)
public:
    static constexpr size_t kNotifiers = 6;

    CStarfishMinigame();
    ~CStarfishMinigame() override;

    // Every piece of the hierarchy listed afresh.
    void CollectStarfishObjects();
    // The pairs' matched flags from their pictures while no piece turns;
    // all three matched finishes the mini-game.
    void EvaluateMatches();
    const std::vector<reference_ptr<CStarfishObject>>& GetPieces() const { return m_pieces; }

    // The framework's step, then the pieces listed.
    void OnLoaded() override;
    // Every piece to state 0, the indicators to its gems, the finish.
    void Solve() override;

    std::array<reference_ptr<CStarfishNotifier>, kNotifiers> m_notifiers;

private:
    std::vector<reference_ptr<CStarfishObject>> m_pieces;
};

} // namespace Orvex
