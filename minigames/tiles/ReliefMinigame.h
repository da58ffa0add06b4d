// The relief: one picture ("Relief Image") cut into "Horizontal Pieces" x
// "Vertical Pieces" cells of the mini-game's own size, "Space" pixels apart,
// drawn by the mini-game itself. The pieces are mixed by swapping random
// pairs; the player clicks a piece (tinted "Select Color" under the "Select
// Image" highlight) and then any other to swap the two, or drags a piece
// onto another cell. Swapped pieces glide and swell; when every piece lies
// in its own cell the relief sets "Finished" and finishes.
//
// The pieces, their glide, the picture parts, the draw order and "Save
// String" are the relief board's (game/hiddenobject/ReliefBoard.h); this
// class keeps its own motion limits ("Piece Move Speed" at least 1 px/s,
// "Max Move Time" at least 0.1 s), set when it makes its pieces. "Save
// String" is written after every swap, drop and the finish, and read after
// loading: a saved game keeps its arrangement, and a damaged string is
// refused whole (logged) and the pieces stay home. Only the first start
// mixes a board that is not "Randomize On Create": a start after a stop, or
// of a saved game, keeps the arrangement.
//
// Events: "OnSelect", "OnDeselect", "OnSwap"; the framework's "OnFinished"
// fires once at the finish. A relief that could build no board (no grid, or
// a "Select Image" that could not be made) never finishes by itself; a
// skip finishes it.
#pragma once

#include "game/hiddenobject/ReliefBoard.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

// A relief piece, gliding within the relief mini-games' motion limits.
class CReliefPiece : public CHOReliefPiece {
public:
    CReliefPiece();
};

class CReliefMinigame : public CBaseMinigame {
    ORVEX_CLASS(CReliefMinigame, CBaseMinigame)
public:
    CReliefMinigame();
    ~CReliefMinigame() override;

    // The motion limits of every relief mini-game.
    static SReliefMotionLimits& MotionLimits();

    // --- operations ------------------------------------------------------------------------
    // Every piece at home at the current size and cell size.
    virtual void LayoutPieces();
    virtual void ApplyReliefImage();
    virtual void ApplySelectImage();
    // Random pairs swapped: at once with "Randomize On Create", else gliding.
    virtual void ShufflePieces();
    virtual void OnSolved();
    // Every piece glides home; input is locked until the finish.
    virtual void MovePiecesHome();
    // Every piece inside its home cell (it may still glide).
    virtual bool IsSolved() const;
    virtual void CreatePieces();
    virtual void DestroyPieces();
    virtual std::shared_ptr<CHOReliefPiece> FindPieceAtCell(int32_t column, int32_t row,
                                                            const std::shared_ptr<CHOReliefPiece>& excluded) const;
    std::shared_ptr<CHOReliefPiece> FindPieceAtCell(int32_t column, int32_t row) const {
        return FindPieceAtCell(column, row, nullptr);
    }
    virtual void SaveState();
    virtual bool LoadState();
    // Two different resting pieces glide to each other's place.
    void SwapPieces(const std::shared_ptr<CHOReliefPiece>& a, const std::shared_ptr<CHOReliefPiece>& b);

    float CellWidth() const { return m_board.CellWidth(Settings()); }
    float CellHeight() const { return m_board.CellHeight(Settings()); }
    const ReliefPieces& GetPieces() const { return m_board.GetPieces(); }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDrawList() const { return m_board.GetDrawList(); }
    const std::shared_ptr<CHOReliefPiece>& GetSelected() const { return m_board.GetSelected(); }
    const std::shared_ptr<IGfxObject2D>& GetSelectionImage() const { return m_board.GetSelectionImage(); }
    bool IsSolving() const { return m_board.IsSolving(); }

    // --- overrides -------------------------------------------------------------------------
    void StartGame() override;
    void Solve() override { MovePiecesHome(); }
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void RefreshGraphics() override;
    void RestampDrawOrder(bool flag = false) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    std::string m_reliefImage;
    std::string m_selectImage;
    int32_t m_columns = 4;
    int32_t m_rows = 3;
    int32_t m_space = 2;
    bool m_randomizeOnCreate = false;
    bool m_additiveSelectImage = false;
    float m_pieceMoveSpeed = 200.0f;
    float m_maxMoveTime = 1.5f;
    std::string m_swapSound;
    bool m_reliefFinished = false;
    std::string m_saveString;
    color m_selectColor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    SReliefSettings Settings() const;
    bool CanPlay() const { return !m_reliefFinished && IsActive(); }
    vec2 ToLocal(const vec2& point, bool withDragOffset);

    CReliefBoard m_board;
};

} // namespace Orvex
