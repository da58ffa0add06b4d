// The swap-similar puzzle: a grid of picture pieces, each with a short list
// of integer "Features". Two pieces swap places when they lie within "Max
// Dist to Neighbour" cells of each other and hold the same value in at least
// one feature slot; the player clicks one and then the other, or drags one
// onto the other. While a piece is selected or dragged, the "IsSimilarFX"
// markers of every partner play. Solved when every piece stands on its
// "Correct location".
//
// The authored arrangement is the solution: the first set-up for play
// records every piece's position as its correct location, copies the marker
// template under each piece and shuffles the board (reshuffled while still
// solved, at most 100 times), then sets "Randomized". The shuffle makes only
// swaps a player could make: a swap is its own undoing, so every shuffled
// board can be played back to the solution. Positions, correct
// locations and "Randomized" are saved, so a restored board is neither
// recorded nor shuffled again.
//
// Pieces keep a cell position (the board place they occupy; pair checks,
// drops and swaps use it, never the drawn position) and glide at the board's
// "Move Speed" to their new cell; each arrival runs the win test. With
// "Animate Move" off the swap is instant and runs the win test at once.
//
// The rules live in CSwapSimilarBoard (on the grid board of the framework)
// and CSwapSimilarPiece (a grid piece), unregistered C++ bases: CZPSwapSimilarMinigame / CZPSwapSimilarMGElement here and the
// engine library's twins derive from them and register the same fields
// (RegisterSwapSimilarBoardFields, RegisterSwapSimilarPieceFields), naming
// only their own piece class. A board says when it is made ready for play
// (EPrepare): this one at its first set-up, marked by "Randomized"; the
// twins at their first start, with one shuffle and no "Randomized".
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
class CSwapSimilarPiece;

class CSwapSimilarBoard : public TGridBoard<CSwapSimilarPiece> {
public:
    // The marker copies' name.
    static constexpr const char* kMarkerName = "IsSimilarFX";
    // Shuffles of the first set-up while the board still comes out solved.
    static constexpr int kMaxSetUpShuffles = 100;
    // TileDistance with a cell narrower or lower than a pixel.
    static constexpr float kNoDistance = 10000.0f;
    static constexpr float kDefaultSpeed = 200.0f;
    // The most feature slots a piece keeps and the pair check compares.
    static constexpr uint32_t kMaxFeatures = 256;

    // When the board is made ready for play (markers, solution, shuffle):
    // at the first set-up for play, which sets "Randomized" and shuffles
    // again while the board comes out solved; or at the first start, with
    // one shuffle.
    enum class EPrepare { AtFirstSetUp, AtFirstStart };

    explicit CSwapSimilarBoard(EPrepare prepare = EPrepare::AtFirstSetUp) : m_prepare(prepare) {
        m_moveSpeed = kDefaultSpeed;
    }

    // --- rules -------------------------------------------------------------------------------
    // The distance of two board points in cells.
    float TileDistance(const vec2& a, const vec2& b) const;
    // Two different, resting pieces within "Max Dist to Neighbour" cells
    // whose "Features" agree in some slot (a missing entry reads -1).
    bool CanSwap(const std::shared_ptr<CSwapSimilarPiece>& a, const std::shared_ptr<CSwapSimilarPiece>& b) const;
    // Every piece drawn exactly on its "Correct location".
    bool IsSolved() const;
    // A legal pair starts gliding to each other's cell on layer 13 (or, with
    // "Animate Move" off, jumps there and runs the win test) with "Swap
    // Sound"; false and nothing changed otherwise.
    bool TrySwap(const std::shared_ptr<CSwapSimilarPiece>& a, const std::shared_ptr<CSwapSimilarPiece>& b);
    // Raises and plays the markers of every partner of the piece.
    void ShowSimilarFX(const std::shared_ptr<CSwapSimilarPiece>& piece);
    // Every marker of the board's subtree stops emitting.
    void HideSimilarFX();
    // Draws every piece on its "Correct location" (cells kept).
    void PlaceAtCorrectLocations();
    // The first resting piece whose cell lies strictly within half its size
    // of the board point; empty when none.
    std::shared_ptr<CSwapSimilarPiece> FindElementAt(const vec2& point) const;
    // "Shuffle steps" draws (at most kMaxShuffleDraws) of two numbers each:
    // a piece, then one of the resting pieces it may swap with (CanSwap),
    // exchanged at once; a piece without a partner makes no exchange.
    void Shuffle();
    // "Features" of every piece brought to "Element features" entries.
    void AdjustAllFeatures();

    // --- overrides -----------------------------------------------------------------------------
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Pieces collected and linked; the first time for play (when the board
    // prepares at its set-up): markers, correct locations, the shuffle,
    // "Randomized".
    void SetUpGame() override;
    // The first start of a board that prepares at its start: markers,
    // correct locations, one shuffle.
    void StartGame() override;
    // The framework's solve (the finish), then the solution shown.
    void Solve() override;
    // One more shuffle.
    void Reset() override { Shuffle(); }

    uint32_t m_elementFeatures = 1;
    float m_maxNeighbourDistance = 1.0f;
    bool m_animateMove = true;
    reference_ptr<CParticleEffect2D> m_similarEffect;
    bool m_randomized = false;

protected:
    const char* PieceNamePrefix() const override { return "SwapSimilarElement_"; }
    // The board link and "Features" of "Element features" entries.
    void LinkPiece(const std::shared_ptr<CSwapSimilarPiece>& piece) override;

private:
    void FinishWhenSolved();
    // Markers under every piece, every position recorded as its correct
    // location.
    void RecordSolution();

    EPrepare m_prepare;
};

class CSwapSimilarPiece : public CGridPiece {
public:
    // The overlay's colours and the inset of the feature texts.
    static constexpr color kFeatureColour{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr color kDistanceColour{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr float kFeatureInset = 5.0f;
    static constexpr int32_t kDistanceSegments = 20;

    CSwapSimilarPiece() { m_speed = CSwapSimilarBoard::kDefaultSpeed; }

    // Links the board; the cell and target become the current position.
    void SetMinigame(const std::shared_ptr<CSwapSimilarBoard>& board);
    std::shared_ptr<CSwapSimilarBoard> GetMinigame() const { return m_board.lock(); }
    // "Features" brought to the length, at most kMaxFeatures (new entries
    // 0).
    void AdjustFeatures(uint32_t count);

    // --- overrides -----------------------------------------------------------------------------
    // In a hierarchy read for the editor: the first four features at the
    // corners and, with "Show Neighbour Distance", the neighbour ellipse.
    void RefreshGraphics() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    // Tap and drag while the board runs; nothing otherwise.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    std::vector<int32_t> m_features;
    bool m_showNeighbourDistance = false;
    vec2 m_correctLocation{-1.0f, -1.0f};

protected:
    // The win test of the board.
    void OnArrived() override;

private:
    std::shared_ptr<CSwapSimilarPiece> Self() const;

    std::weak_ptr<CSwapSimilarBoard> m_board;
};

// The registered fields of a swap-similar board, in their order.
// A board that prepares at its first start registers no "Randomized".
template <class C>
void RegisterSwapSimilarBoardFields(ClassBuilder<C>& b, bool withRandomized = true) {
    static const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
    b.Field("Element features", &C::m_elementFeatures);
    b.Field("Element Tile Size", &C::m_cellSize);
    b.Field("Board Columns", &C::m_boardColumns);
    b.Field("Board Rows", &C::m_boardRows);
    b.Field("Max Dist to Neighbour", &C::m_maxNeighbourDistance);
    b.Field("Shuffle steps", &C::m_shuffleSteps);
    b.Field("Animate Move", &C::m_animateMove);
    b.Field("Move Speed", &C::m_moveSpeed);
    b.Field("Is Similar FX", &C::m_similarEffect).Filter("Effect (*.orvexeffect)");
    b.Field("Select Sound", &C::m_selectSound).Flags(FIELDFLAG_FILE_NAME).Filter(kSoundFilter);
    b.Field("Swap Sound", &C::m_swapSound).Flags(FIELDFLAG_FILE_NAME).Filter(kSoundFilter);
    if (withRandomized)
        b.Field("Randomized", &C::m_randomized).Flags(FIELDFLAG_MARKED);
}

// The registered fields of a swap-similar piece, in their order.
template <class C>
void RegisterSwapSimilarPieceFields(ClassBuilder<C>& b) {
    b.Field("Features", &C::m_features);
    b.Field("Show Neighbour Distance", &C::m_showNeighbourDistance);
    b.Field("Correct location", &C::m_correctLocation).Flags(FIELDFLAG_MARKED);
}

class CZPSwapSimilarMGElement : public CSwapSimilarPiece {
    ORVEX_CLASS(CZPSwapSimilarMGElement, CPanel)
};

class CZPSwapSimilarMinigame : public CSwapSimilarBoard {
    ORVEX_CLASS(CZPSwapSimilarMinigame, CBaseMinigame)
protected:
    std::shared_ptr<CSwapSimilarPiece> AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const override;
    const char* PieceClassName() const override { return "CZPSwapSimilarMGElement"; }
};

} // namespace Orvex
