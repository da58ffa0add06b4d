// The swap-neighbours puzzle: a picture cut into pieces laid out on a grid.
// The first start records every piece's position as its "Correct location",
// copies the two effect templates under each piece ("SelectedElementEffect"
// and "NeighbourhoodElementEffect") and shuffles the board; the player then
// exchanges pieces that are direct neighbours on the grid (side by side or
// one above the other), by clicking one and then the other, or by dragging
// one onto the other. Both glide to each other's cell at "Move Speed"; the
// arrival that puts every piece's cell on its correct location finishes the
// mini-game.
//
// A start after a stop keeps the board (solution, copies and arrangement);
// a loaded game keeps the saved positions and correct locations.
//
// The rules live in CSwapNeighboursBoard (on the grid board of the
// framework) and CSwapNeighboursPiece (a grid piece), unregistered C++
// bases: CSwapNeighboursMinigame2 /
// CSwapNeighboursMGElement2 here and the engine library's twins derive from
// them and register the same fields (RegisterSwapNeighboursBoardFields,
// RegisterSwapNeighboursPieceFields), naming only their own piece class.
#pragma once

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Reference.h"
#include "minigames/framework/GridBoard.h"
#include "minigames/framework/GridPiece.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CParticleEffect2D;
class CSwapNeighboursPiece;

class CSwapNeighboursBoard : public TGridBoard<CSwapNeighboursPiece> {
public:
    // The names of the effect copies under each piece.
    static constexpr const char* kNeighbourEffectName = "NeighbourhoodElementEffect";
    static constexpr const char* kSelectedEffectName = "SelectedElementEffect";
    static constexpr float kDefaultSpeed = 10.0f;

    CSwapNeighboursBoard() { m_moveSpeed = kDefaultSpeed; }

    // --- rules -------------------------------------------------------------------------------
    // Two different resting pieces whose cells lie within one neighbourhood
    // (factor x "Element Size") on each axis and nearer than its diagonal.
    bool CanSwapNeighbours(const std::shared_ptr<CSwapNeighboursPiece>& a,
                           const std::shared_ptr<CSwapNeighboursPiece>& b) const;
    // Neighbours start gliding to each other's cell with "Swap Sound";
    // false and nothing changed otherwise.
    bool TrySwap(const std::shared_ptr<CSwapNeighboursPiece>& a, const std::shared_ptr<CSwapNeighboursPiece>& b);
    // The first resting piece whose cell lies within half its size of the
    // board point (edges included); empty when none.
    std::shared_ptr<CSwapNeighboursPiece> FindElementAt(float x, float y) const;
    // Every cell on its "Correct location".
    bool IsSolved() const;
    // The neighbour copies of the piece's partners play, raised.
    void ShowNeighbourhoodEffects(const std::shared_ptr<CSwapNeighboursPiece>& piece);
    // Every neighbour copy of the board stops emitting.
    void HideNeighbourhoodEffects();
    // The piece's selection copies play, raised.
    void ShowSelectedEffect(const std::shared_ptr<CSwapNeighboursPiece>& piece);
    // The selected piece's selection copies stop emitting.
    void HideSelectedEffect();
    // "Number of shuffle steps" - 1 pair draws (none for 0), each exchange
    // instant.
    void Shuffle() { ShuffleGrid(m_shuffleSteps > 0 ? m_shuffleSteps - 1 : 0); }

    float GetNeighbourhoodFactor() const { return m_neighbourhoodFactor; }

    // --- overrides -----------------------------------------------------------------------------
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The first start only: effect copies, correct locations, the shuffle.
    void StartGame() override;
    // The framework's solve (the finish), then the solution shown.
    void Solve() override;
    // One more shuffle.
    void Reset() override { Shuffle(); }

    reference_ptr<CParticleEffect2D> m_selectedEffect;
    reference_ptr<CParticleEffect2D> m_neighbourEffect;

protected:
    const char* PieceNamePrefix() const override { return "SwapNeighboursElement_"; }
    void LinkPiece(const std::shared_ptr<CSwapNeighboursPiece>& piece) override;

private:
    float m_neighbourhoodFactor = 1.0f;
};

class CSwapNeighboursPiece : public CGridPiece {
public:
    static constexpr color kAreaColour{0.0f, 1.0f, 0.0f, 1.0f};

    // Links the board; the cell and target become the current position.
    void SetMinigame(const std::shared_ptr<CSwapNeighboursBoard>& board);
    std::shared_ptr<CSwapNeighboursBoard> GetMinigame() const { return m_board.lock(); }
    // The direct children that are particle effects of that name.
    std::vector<std::shared_ptr<CParticleEffect2D>> FindEffects(const std::string& name) const;

    // --- overrides -----------------------------------------------------------------------------
    // In a hierarchy read for the editor, with "Show Neighbourhood Area":
    // the neighbourhood rectangle around the pivot.
    void RefreshGraphics() override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    // Tap and drag while the board runs; nothing otherwise.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    bool m_showNeighbourhoodArea = false;
    vec2 m_correctLocation{-1.0f, -1.0f};

protected:
    // The win test of the board.
    void OnArrived() override;

private:
    std::shared_ptr<CSwapNeighboursPiece> Self() const;

    std::weak_ptr<CSwapNeighboursBoard> m_board;
};

// The registered fields of a swap-neighbours board, in their order.
template <class C>
void RegisterSwapNeighboursBoardFields(ClassBuilder<C>& b) {
    static const char* const kEffectFilter = "Effect (*.orvexeffect)";
    static const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
    b.Field("Move Speed", &C::m_moveSpeed);
    b.Field("Board Columns", &C::m_boardColumns);
    b.Field("Board Rows", &C::m_boardRows);
    b.Field("Element Size", &C::m_cellSize);
    b.Field("Number of shuffle steps", &C::m_shuffleSteps);
    b.Field("Selected Element Particle Effect", &C::m_selectedEffect).Flags(FIELDFLAG_FILE_NAME).Filter(kEffectFilter);
    b.Field("Neighbour Particle Effect", &C::m_neighbourEffect).Flags(FIELDFLAG_FILE_NAME).Filter(kEffectFilter);
    b.Field("Select Sound", &C::m_selectSound).Flags(FIELDFLAG_FILE_NAME).Filter(kSoundFilter);
    b.Field("Swap Sound", &C::m_swapSound).Flags(FIELDFLAG_FILE_NAME).Filter(kSoundFilter);
}

// The registered fields of a swap-neighbours piece, in their order.
template <class C>
void RegisterSwapNeighboursPieceFields(ClassBuilder<C>& b) {
    b.Field("Show Neighbourhood Area", &C::m_showNeighbourhoodArea);
    b.Field("Correct location", &C::m_correctLocation).Flags(FIELDFLAG_MARKED);
}

class CSwapNeighboursMGElement2 : public CSwapNeighboursPiece {
    ORVEX_CLASS(CSwapNeighboursMGElement2, CPanel)
};

class CSwapNeighboursMinigame2 : public CSwapNeighboursBoard {
    ORVEX_CLASS(CSwapNeighboursMinigame2, CBaseMinigame)
protected:
    std::shared_ptr<CSwapNeighboursPiece> AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const override;
    const char* PieceClassName() const override { return "CSwapNeighboursMGElement2"; }
};

} // namespace Orvex
