// What the relief puzzles share, whatever mini-game base draws them: the
// piece record with its swelling glide, the part of the picture a piece
// shows, the pairing shuffle, the reserved draw order and the "Save String"
// of the arrangement.
//
// CReliefBoard is the board itself, for whichever widget draws it: it makes
// the pieces as graphic images of that widget, lays them out over its size,
// mixes, moves and tests them, and plays clicks and drags on them (points
// in the widget's top-left local space), answering what the owner should
// tell its players (a selection, a deselection, an exchange).
//
// A piece's glide is never slower than its motion limits' speed floor and
// never longer than their longest travel time; each puzzle class keeps its
// own limits (SReliefMotionLimits), set when it makes its pieces.
//
// "Save String" holds one token per piece, in board order, joined by ":":
// row × 256 + column of the cell the piece stands in (or glides to). The
// reader takes a string only when it has one token per piece, every token
// names a cell of the board and no cell is named twice; an empty token
// stands for the one before it (0 for the first), so it is taken only as
// the first. A string it refuses leaves the board as it is, with a log line
// for a damaged token.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <functional>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class IGfxObject2D;
class IGfxRenderer;

struct SReliefMotionLimits {
    float speedFloor = 200.0f;
    float maxMoveTime = 1.5f;
    // max(speed, 1) px/s and max(time, 0.1) s.
    void Set(float speed, float time);
};

// One piece of a relief board.
class CHOReliefPiece {
public:
    // The limits of the relief puzzle of the hidden-object rounds.
    static SReliefMotionLimits& HiddenObjectLimits();

    CHOReliefPiece() = default;
    explicit CHOReliefPiece(SReliefMotionLimits& limits) : m_limits(&limits) {}
    virtual ~CHOReliefPiece() = default;

    // Starts a glide to (x, y): never slower than the speed floor, never
    // longer than the longest travel time.
    void MoveTo(float x, float y);
    // Puts the piece at (x, y) at once.
    void PlaceAt(float x, float y);
    // This piece glides to the other's place and the other to this one's,
    // each when it stands elsewhere; nothing when either moves.
    void SwapWith(const std::shared_ptr<CHOReliefPiece>& other);
    // One motion step; arrived is set when the move ends in it.
    void Update(float dt, bool* arrived = nullptr);
    bool StandsAt(const vec2& point) const { return position == point; }

    int32_t column = 0;
    int32_t row = 0;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    std::shared_ptr<IGfxObject2D> image;
    bool moving = false;
    float moveLength = 0.0f;
    float speed = 0.0f;
    vec2 position;
    vec2 target;

private:
    // The image's transform for the piece's place and swell.
    void ApplyTransform(float scale);

    SReliefMotionLimits* m_limits = &HiddenObjectLimits();
};

using ReliefPieces = std::vector<std::shared_ptr<CHOReliefPiece>>;

// The rectangle of the picture (0 to 1 each way) a piece shows: its home
// cell less half the gap on each side.
struct SReliefTexturePart {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
SReliefTexturePart ReliefTexturePart(const CHOReliefPiece& piece, int32_t columns, int32_t rows, int32_t space,
                                     float width, float height);

// trunc(value / size): the cell index along one axis; 0 without cells (size
// not above 0) and for a quotient that is not a number, held within ±2^30.
int32_t ReliefCellIndex(float value, float size);

// Pairs the pieces by the engine's random numbers and swaps each pair: at
// once, or gliding.
void ShuffleReliefPairs(const ReliefPieces& pieces, bool atOnce);

// Reserves one draw-order number per drawable from the renderer; answers
// the first.
uint32_t ReserveReliefDrawOrder(IGfxRenderer& renderer, size_t count);
// Stamps base + i on drawable i.
void StampReliefDrawOrder(const std::vector<std::shared_ptr<IGfxObject2D>>& drawList, uint32_t base);

// The "Save String" of the pieces: the cell each glides to.
std::string WriteReliefSaveString(const ReliefPieces& pieces);
// The cells (row × 256 + column) of the string, one per piece, when it is
// whole; false otherwise (a damaged token is logged under the owner's name).
bool ReadReliefSaveString(const std::string& text, size_t pieceCount, int32_t columns, int32_t rows,
                          std::vector<int32_t>& cells, const std::string& owner);
// Puts every piece at once at the cell the string gives it (its corner half
// the gap inside); false leaves them where they are.
bool ApplyReliefSaveString(const std::string& text, const ReliefPieces& pieces, int32_t columns, int32_t rows,
                           int32_t space, const std::string& owner);

// What the owner gives the board: its grid, pictures and looks.
struct SReliefSettings {
    int32_t columns = 4;
    int32_t rows = 3;
    int32_t space = 2;
    std::string reliefImage;
    std::string selectImage;
    bool additiveSelectImage = false;
    float moveSpeed = 200.0f;
    float maxMoveTime = 1.5f;
    color selectColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class CReliefBoard {
public:
    // The saved arrangement keeps a column and a row in 8 bits each: a grid
    // beyond 256 × 256 (a damaged file) is no grid.
    static constexpr int32_t kMaxGridSide = 256;
    // What a click or a drag did.
    enum class EPlay { None, Selected, Deselected, Swapped };
    using PieceMaker = std::function<std::shared_ptr<CHOReliefPiece>()>;

    // The owner draws the pieces and outlives the board; the maker makes
    // pieces within the owner's motion limits, which are set from the
    // settings when the pieces are made.
    CReliefBoard(CHierarchyObject2D& owner, SReliefMotionLimits& limits, PieceMaker maker);

    // --- the grid ------------------------------------------------------------------------
    static bool HasGrid(const SReliefSettings& settings) {
        return settings.columns >= 1 && settings.rows >= 1 && settings.columns <= kMaxGridSide &&
               settings.rows <= kMaxGridSide;
    }
    // The cell size at the owner's current size; 0 without cells.
    float CellWidth(const SReliefSettings& settings) const;
    float CellHeight(const SReliefSettings& settings) const;
    // The cell (column, row) of a local point; false without cells.
    bool CellOf(const SReliefSettings& settings, const vec2& local, int32_t& column, int32_t& row) const;
    // A piece's home corner: its cell, half the gap inside.
    static vec2 HomeOf(const SReliefSettings& settings, const CHOReliefPiece& piece);

    // --- building ------------------------------------------------------------------------
    // The highlight image, made once (when there is a select image): 100 ×
    // 100 until the pieces come, out of sight. False when it should exist
    // and cannot be made.
    bool MakeSelectionImage(const SReliefSettings& settings, bool visible);
    // A solved board, one piece and image per cell (nothing when pieces
    // exist or the grid is none; a grid beyond the limit is logged).
    void CreatePieces(const SReliefSettings& settings, const std::string& owner);
    // Every piece given the cell size, picture part and image size, at home.
    void LayOut(const SReliefSettings& settings);
    void ApplyReliefImage(const std::string& image);
    void ApplySelectImage(const std::string& image);
    void DestroyPieces();

    // --- moving and testing ----------------------------------------------------------------
    void Shuffle(bool atOnce) { ShuffleReliefPairs(m_pieces, atOnce); }
    // Every piece inside its home cell (it may still glide).
    bool IsSolved() const;
    // Every piece glides home; the solving flag locks play.
    void MoveHome(const SReliefSettings& settings);
    // One glide step of every piece.
    void Step(float dt);
    bool AnyMoving() const;
    // Every piece put at rest on its home corner at once: a solved board
    // whose last pieces still glide inside their cells shows a whole
    // picture.
    void SettleHome(const SReliefSettings& settings);
    // Every gliding piece put on its target at once; false when none moved.
    bool CompleteMoves();
    // The first piece at rest in the cell, other than the excluded one.
    std::shared_ptr<CHOReliefPiece> FindPieceAt(const SReliefSettings& settings, int32_t column, int32_t row,
                                                const std::shared_ptr<CHOReliefPiece>& excluded) const;
    std::string Save() const { return WriteReliefSaveString(m_pieces); }
    bool Load(const SReliefSettings& settings, const std::string& text, const std::string& owner) {
        return ApplyReliefSaveString(text, m_pieces, settings.columns, settings.rows, settings.space, owner);
    }

    // --- play (local points; nothing unless canPlay) ---------------------------------------------
    // A piece clicked: selected, deselected, or exchanged with the selected.
    EPlay Click(const SReliefSettings& settings, const vec2& local, bool canPlay);
    // The selection dropped; the piece under the point (if any) dragged.
    EPlay DragStart(const SReliefSettings& settings, const vec2& local, bool canPlay);
    // The dragged piece centred under the point within the board, the
    // highlight on the cell under it.
    void DragUpdate(const SReliefSettings& settings, const vec2& local, bool canPlay);
    // The dragged piece exchanged with the piece of the cell under the
    // point, or sent back to where the drag began.
    EPlay DragEnd(const SReliefSettings& settings, const vec2& local, bool canPlay);
    // Runs the owner's "OnSelect", "OnDeselect" or "OnSwap" (an exchange
    // plays the swap sound first); true after a deselection or an exchange,
    // which the owner saves.
    bool Announce(EPlay play, const std::string& swapSound);
    // Clears the selection, giving a selected piece its colour back.
    void DropSelection();
    // The selected piece's colour back to white.
    void UntintSelected();

    // --- drawing order ------------------------------------------------------------------------
    void ReserveDrawOrder(IGfxRenderer& renderer) {
        m_drawOrderBase = ReserveReliefDrawOrder(renderer, m_drawList.size());
    }
    void StampDrawOrder() const { StampReliefDrawOrder(m_drawList, m_drawOrderBase); }

    const ReliefPieces& GetPieces() const { return m_pieces; }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDrawList() const { return m_drawList; }
    const std::shared_ptr<CHOReliefPiece>& GetSelected() const { return m_selected; }
    const std::shared_ptr<IGfxObject2D>& GetSelectionImage() const { return m_selectionImage; }
    bool IsSolving() const { return m_solving; }

private:
    void SetPieceColor(const std::shared_ptr<CHOReliefPiece>& piece, const color& value);
    void HideSelectionImage();
    void ShowSelectionImageAt(float x, float y);
    // The images moved to the end of the draw list, in this order.
    void RaiseImages(std::initializer_list<std::shared_ptr<IGfxObject2D>> images);

    CHierarchyObject2D& m_owner;
    SReliefMotionLimits& m_limits;
    PieceMaker m_makePiece;
    std::shared_ptr<CHOReliefPiece> m_selected;
    vec2 m_dragOrigin;
    std::shared_ptr<IGfxObject2D> m_selectionImage;
    uint32_t m_drawOrderBase = 0;
    bool m_solving = false;
    ReliefPieces m_pieces;
    std::vector<std::shared_ptr<IGfxObject2D>> m_drawList;
};

} // namespace Orvex
