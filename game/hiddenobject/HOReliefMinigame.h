// The relief puzzle: a hidden-object mini-game (CHoMinigameBase) whose
// picture ("Relief Image") is cut into a grid of pieces ("Horizontal
// Pieces" × "Vertical Pieces", "Space" pixels apart) that start out of place.
// The player swaps two pieces by clicking one and then the other, or by
// dragging one onto the other; when every piece stands in its own cell the
// puzzle is solved and finishes through the frame, which makes the round
// find its remaining items.
//
// The pieces are image drawables of the puzzle, not scene objects: a piece
// record keeps its home cell, its position (top-left corner, local
// coordinates) and its move. Moves are quick glides that swell a piece to
// 1.25 times its size halfway; their speed and longest time are two limits
// kept once for the whole program. The arrangement is saved in "Save
// String" (one token row × 256 + column per piece, in board order, joined
// by ":") after every swap, drop and finish.
//
// A board of zero width or height has no cells: cell look-ups find nothing
// and every token names cell 0. A grid of fewer than one or more than 256
// pieces a side builds no board.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hiddenobject/HoMinigameBase.h"
#include "game/hiddenobject/HoMinigameConfig.h"
#include "game/hiddenobject/ReliefBoard.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CLabel;
class IGfxObject2D;
class IGfxRenderer;
struct Matrix4;

// The puzzle's settings ("Config Object"); the defaults serve when the
// puzzle has none.
class CHOReliefMinigameConfig : public CHoMinigameConfig {
    ORVEX_CLASS(CHOReliefMinigameConfig, CHoMinigameConfig)
public:
    CHOReliefMinigameConfig();
    ~CHOReliefMinigameConfig() override;

    bool m_additiveSelectImage = false;
    float m_pieceMoveSpeed = 200.0f;
    float m_maxMoveTime = 1.5f;
    color m_selectColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_selectImage;
    std::string m_swapSound;
    reference_ptr<CLabel> m_debugLabel;
};

class CHOReliefMinigame : public CHoMinigameBase {
    ORVEX_CLASS(CHOReliefMinigame, CHoMinigameBase)
public:
    CHOReliefMinigame();
    ~CHOReliefMinigame() override;

    // The process-wide motion limits: max(speed, 1) px/s and max(time, 0.1) s.
    static void SetMotionLimits(float speed, float time);
    static float GetSpeedFloor();
    static float GetMaxMoveTime();

    // --- new operations, in slot order --------------------------------------------------
    virtual void Solve() { MovePiecesHome(); }
    // Every piece to its home at the current size: the solved picture.
    virtual void RelayoutPieces();
    virtual void ApplyReliefImage();
    virtual void ApplySelectImage();
    // Pairs the pieces by the engine's random numbers and swaps each pair,
    // at once with "Randomize On Create", else gliding.
    virtual void ShufflePieces();
    virtual void OnSolved();
    virtual void MovePiecesHome();
    virtual bool IsSolved() const;
    // A solved board: one piece and image per cell.
    virtual void CreatePieces();
    virtual void DestroyPieces();
    // The first piece at rest in the cell, other than the excluded one.
    virtual std::shared_ptr<CHOReliefPiece> FindPieceAt(int32_t column, int32_t row,
                                                        const std::shared_ptr<CHOReliefPiece>& excluded) const;
    virtual std::shared_ptr<CHOReliefPiece> GetPieceAt(int32_t column, int32_t row) const {
        return FindPieceAt(column, row, nullptr);
    }
    virtual void SaveState();
    // Takes "Save String" only when every part names a cell of the board
    // and no cell twice; false leaves the board as it is.
    virtual bool LoadState();

    // "Config Object" as a relief configuration, or a fresh default one.
    std::shared_ptr<CHOReliefMinigameConfig> GetReliefConfig() const;

    // --- overrides -----------------------------------------------------------------------
    bool CanStart() override;
    void Update(float timeStep) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void RefreshGraphics() override;
    void RestampDrawOrder(bool flag = false) override;

    // --- state ---------------------------------------------------------------------------
    const ReliefPieces& GetPieces() const { return m_board.GetPieces(); }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDrawList() const { return m_board.GetDrawList(); }
    std::shared_ptr<CHOReliefPiece> GetSelected() const { return m_board.GetSelected(); }
    const std::shared_ptr<IGfxObject2D>& GetSelectionImage() const { return m_board.GetSelectionImage(); }
    bool IsSolving() const { return m_board.IsSolving(); }
    // The part of the picture a piece shows, at the current size: its home
    // cell less half the gap on each side.
    using STexturePart = SReliefTexturePart;
    STexturePart TexturePartOf(const CHOReliefPiece& piece) const;
    // trunc(value / size): the cell index along one axis (ReliefCellIndex).
    static int32_t CellIndex(float value, float size) { return ReliefCellIndex(value, size); }
    // The cell size at the widget's current size; 0 without cells.
    float CellWidth() const { return m_board.CellWidth(Settings()); }
    float CellHeight() const { return m_board.CellHeight(Settings()); }
    // The program-wide count of active updates shown on the debug label.
    static int32_t GetTickCount();

    int32_t m_columns = 4;
    int32_t m_rows = 3;
    int32_t m_space = 2;
    bool m_randomizeOnCreate = false;
    bool m_solved = false;
    std::string m_reliefImage;
    std::string m_saveString;

private:
    // The board's grid and looks: the puzzle's fields and its configuration.
    SReliefSettings Settings() const;
    bool CanPlay() const { return !m_solved && m_active; }
    // The pointer (plus the drag offset when asked) in local coordinates.
    vec2 ToLocal(const vec2& point, bool withDragOffset);
    static int32_t& TickCounter();

    CReliefBoard m_board;
};

} // namespace Orvex
