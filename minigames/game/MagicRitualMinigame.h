// The magic-ritual puzzle: pieces (CMagicRitualMGElement), each of one
// colour ("Type"), stand in a sequence. The player swaps two pieces by
// clicking one and then the other; both fly to each other's place along
// opposite arcs. When the second lands the swap is judged: it is refused
// when either piece would stand next to a piece of its own colour, which
// then clashes (a copy of "Cannot Place Scenario", or a red pulse) before
// the pair flies back; an accepted swap is written into "Current
// sequence". Solved when the colours along the sequence read as "End
// Sequence Colors".
//
// Clicks are ignored from the start of a swap until it has been judged and,
// when refused, flown back; the board listens to one landing per swap.
#pragma once

#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <memory>
#include <vector>

namespace Orvex {

class CMagicRitualMinigame;
class CScenario;

class CMagicRitualMGElement : public CMinigameObject {
    ORVEX_CLASS(CMagicRitualMGElement, CMinigameObject)
public:
    // The red pulse of a clash: white to (1, 0.5, 0.5, 1) and back.
    static constexpr float kPulseSeconds = 0.5f;

    // The framework's update, then the pulse; its last step flies the pair
    // back.
    void Update(float timeStep) override;
    // The widget's click events, then the board's choice of pieces (every
    // click kind; nothing without a board).
    void OnMouseClick(int32_t kind, const vec2& position) override;

    // The clash on this piece: a copy of the board's "Cannot Place
    // Scenario" aimed at it, whose end comes back to PlayAnimEnd; without
    // one the pulse.
    void PlayCannotPlace();
    // The clash is over: the copy (the last child, when a scenario) goes,
    // then the board flies the pair back.
    void PlayAnimEnd();

    void SetBoard(const std::shared_ptr<CMagicRitualMinigame>& board) { m_board = board; }
    std::shared_ptr<CMagicRitualMinigame> GetBoard() const { return m_board.lock(); }
    bool IsPulsing() const { return m_pulsing; }

    int32_t m_type = -1;

private:
    std::weak_ptr<CMagicRitualMinigame> m_board;
    bool m_pulsing = false;
    float m_pulseTime = 0.0f;
};

class CMagicRitualMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMagicRitualMinigame, CBaseMinigame)
public:
    // Every listed piece of "Start Sequence " gets this board.
    void SetUpGame() override;
    // "Current sequence" becomes a copy of "Start Sequence ".
    void StartGame() override;

    // While active and no swap runs: the first click holds a piece (in
    // "Selection Color"), a second click on it lets it go (white), a click
    // on another piece swaps the two.
    void OnPieceClicked(const std::shared_ptr<CMagicRitualMGElement>& piece);
    // Both white, a flies to b and b to a on half sine waves of "Swap
    // Flight Amplitude" over "Swap Flight Time", each moved last among its
    // siblings; with notify b's landing is judged (OnSwapEnd).
    void SwapPieces(const std::shared_ptr<CMagicRitualMGElement>& a, const std::shared_ptr<CMagicRitualMGElement>& b,
                    bool notify);
    // The second piece landed: refused, the clashing piece plays its clash;
    // accepted, "Current sequence" takes the swap, the pair is let go and a
    // solved sequence finishes the game.
    void OnSwapEnd();
    // Whether the swap creates no neighbours of one colour; when refused the
    // neighbour that clashes.
    bool CanPlace(const std::shared_ptr<CMagicRitualMGElement>& first,
                  const std::shared_ptr<CMagicRitualMGElement>& second,
                  std::shared_ptr<CMagicRitualMGElement>& clashing) const;
    // The colours along "Current sequence" read as "End Sequence Colors"
    // (compared as far as both go; an entry that does not resolve matches
    // no colour).
    bool IsSequenceSolved() const;
    // The held pair flies back and is let go.
    void SwapBack();

    // A pair is held from its swap until the judgement, or pieces still
    // fly back from a refused swap: clicks change nothing.
    bool IsSwapBusy() const;
    std::shared_ptr<CMagicRitualMGElement> GetFirstPiece() const { return m_first; }
    std::shared_ptr<CMagicRitualMGElement> GetSecondPiece() const { return m_second; }

    std::vector<reference_ptr<CMagicRitualMGElement>> m_startSequence;
    std::vector<int32_t> m_endSequenceColors;
    reference_ptr<CScenario> m_cannotPlaceScenario;
    color m_selectionColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_swapFlightTime = 1.0f;
    float m_swapFlightAmplitude = 50.0f;
    std::vector<reference_ptr<CMagicRitualMGElement>> m_currentSequence;

private:
    std::shared_ptr<CMagicRitualMinigame> Self();

    std::shared_ptr<CMagicRitualMGElement> m_first;
    std::shared_ptr<CMagicRitualMGElement> m_second;
    // The pieces of a refused swap while they fly back.
    std::vector<std::weak_ptr<CMagicRitualMGElement>> m_returning;
};

} // namespace Orvex
