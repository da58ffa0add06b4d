// CShiftingBoard: the unregistered core of the boards whose rows and
// columns shift with wrap-around (the switchable mosaic and the portal).
// It keeps the board pieces (cells) and the ghosts ("Fake" pieces that show
// a piece crossing an edge), the queue of shift commands received as text
// through "ReceiveCustomValue", the required cells of "Required Positions",
// and the arrangement recorded at start that Reset brings back.
//
// Text formats (fields cut at every ':', empty fields kept; numbers are
// decimal or "0x" hexadecimal, other text reads 0):
//   required cell  "column:row:type", exactly three fields; -1 as column or
//                  row matches any.
//   command        "v:index:amount" (a column) or "h:index:amount" (a row),
//                  three fields or more; the first must be exactly "v" or
//                  "h". A board may queue each command's mirror too: the
//                  same index and amount in the other direction.
//
// A subclass supplies the piece class, the textures, the geometry and the
// shifts; commands run one by one from its update while nothing moves.
//
// The deal: the dealt types are first arranged so the board stands solved,
// then turned by random moves of the kind the player makes, so every start
// can be put right by moves the player has.
// "Finished" here is the board's own mark (beside the framework's flag of
// the same name): cleared after every load, and while it is set the board
// is neither built, reset nor solved again.
#pragma once

#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/tiles/ShiftingPiece.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// A cell a required type must stand on; -1 matches any column or row.
struct SRequiredCell {
    int32_t column = 0;
    int32_t row = 0;
    int32_t type = 0;
};

// A queued shift of a column (vertical) or a row by an amount in cells.
struct SShiftCommand {
    int32_t index = 0;
    float amount = 0.0f;
    bool vertical = false;
    bool operator==(const SShiftCommand&) const = default;
};

// One "Required Positions" entry; false when it has not exactly three
// fields.
bool ParseRequiredCell(const std::string& text, SRequiredCell& cell);
// One command; the amount is read as a whole number when integerAmount is
// set. False when it has fewer than three fields or another first field.
bool ParseShiftCommand(const std::string& text, bool integerAmount, SShiftCommand& command);

// The editor's file filter of the boards' image lists.
inline constexpr const char* kShiftingImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";

class CShiftingBoard : public CBaseMinigame {
public:
    using Piece = std::shared_ptr<CShiftingPiece>;
    using PieceList = std::vector<Piece>;

    // --- text and solution -----------------------------------------------------------------------
    // The script method: while active and not busy, the command (and, when
    // the board mirrors commands, its mirror) joins the queue; a line the
    // board cannot shift is dropped.
    void ReceiveCustomValue(const SEventCallInfo& info, const std::string& text);
    void ParseRequiredPositions();
    // False for an empty list; otherwise every entry is visited, the piece
    // found shows face 1, and the answer is whether each entry found a
    // piece of its type.
    bool CheckRequiredPositions();

    // --- pieces ----------------------------------------------------------------------------------
    // The first board piece at the column and row (-1 matches any).
    Piece GetPiece(int32_t column, int32_t row) const;
    // Appends the board pieces at the column and row (-1 matches any); true
    // when the list then holds any.
    bool CollectPieces(int32_t column, int32_t row, PieceList& list) const;
    // Rotates the list along its ring: +1 moves the last entry to the front,
    // -1 the first to the back; any count, negative ones modulo the length.
    static void RotatePieceList(PieceList& list, int32_t steps);
    // The first texture entry of that name, else 0.
    int32_t TextureIndexOf(const std::string& name) const;
    // OrvexRand() mod the number of textures; 0 without textures.
    int32_t RandomPieceType() const;
    // The texture of the type; empty outside the list.
    std::string GetPieceTexture(int32_t type) const;
    // count types: each texture index once while the count allows, random
    // types after, shuffled by picking and moving to the end.
    std::vector<int32_t> DealTypes(size_t count) const;
    // The built board's start: its types arranged to stand solved (when the
    // board has a rule it can meet), then kDealMoves random moves of the
    // player's kind, a few more while it still stands solved; every piece
    // rests on its cell with the look of its type.
    void DealStart();
    // Turns the line by the steps along its ring (+1 forward, -1 back): the
    // pieces take their new cells without moving. Nothing unless the line
    // has a piece on every cell of its ring; else the turned line, sorted
    // along the ring.
    PieceList TurnLine(int32_t index, bool vertical, int32_t steps);
    // One move of the player, at once: the line turned, then its mirror
    // when the player's moves are mirrored.
    virtual void ApplyMoveAtOnce(int32_t index, bool vertical, int32_t steps);
    // Whether the arrangement is one the board finishes on; no face turns.
    virtual bool IsSolvedArrangement() const { return RequiredCellsHold(); }
    // Whether every required cell holds its type (false for an empty list);
    // no face turns.
    bool RequiredCellsHold() const;
    // The board pieces and ghosts found again among the descendants: every
    // piece's "Type" from its texture, its "Gfx Changes" from the board,
    // resting where it stands.
    void RelinkPieces();
    // The board pieces leave the hierarchy; the ghosts stay.
    void ClearBoard();
    // Every moving board piece on its target at once.
    void LandMovingPieces();
    bool AnyBoardPieceMoving() const;
    const PieceList& GetBoardPieces() const { return m_pieces; }
    const PieceList& GetGhosts() const { return m_ghosts; }

    // --- finishing and the start arrangement -------------------------------------------------------
    // Finish unless the board's own "Finished" is set.
    void TryFinish();
    // The board's own "Finished", then Finish.
    void CompleteGame();
    // Records every board piece's cell and type; empty when the board is
    // not complete.
    void TakeStartSnapshot();
    // The recorded type (and its texture) back on the piece standing on each
    // recorded cell, every piece put back on its cell.
    void Reset() override;
    // TryFinish; the pieces stay where they are.
    void Solve() override { TryFinish(); }
    // Face 0 on every board piece, the required test (for the faces), then
    // the start arrangement recorded.
    void StartGame() override;
    // The framework's, then RestoreAfterLoad.
    void OnLoaded() override;

    // --- commands --------------------------------------------------------------------------------
    const std::deque<SShiftCommand>& GetCommands() const { return m_commands; }
    // Appends the command as it is (no mirror, no check).
    void QueueCommand(const SShiftCommand& command) { m_commands.push_back(command); }
    bool HasPendingWork() const { return !m_commands.empty() || AnyBoardPieceMoving(); }
    bool IsBusyFlagSet() const { return m_busy; }
    // Runs the first queued command; nothing when the queue is empty.
    virtual void ExecuteNextCommand() = 0;

    // The moves of a deal.
    static constexpr int32_t kDealMoves = 32;
    // The grid's columns and rows: a row's ring is as long as the columns.
    virtual int32_t GridColumns() const = 0;
    virtual int32_t GridRows() const = 0;
    // Whether the grid is within the boards' cell bound.
    bool GridFits() const { return BoardSizeFits(GridColumns(), GridRows()); }

    // --- overrides -------------------------------------------------------------------------------
    // Pending work answers busy, else the framework's answer.
    bool IsAnimating(float& remaining) override;
    // The framework's, then every queued command applied at once.
    void FinishAnimations() override;
    void DetachFromHierarchy() override;

    std::vector<std::string> m_requiredPositions;
    bool m_boardFinished = false;
    std::string m_saveString;

protected:
    struct SRecordedCell {
        int32_t column = 0;
        int32_t row = 0;
        int32_t type = 0;
    };

    virtual const std::vector<std::string>& PieceTextures() const = 0;
    // The piece as one of this board's class; empty otherwise.
    virtual Piece AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const = 0;
    // The "Gfx Changes" every piece gets.
    virtual bool TwoFacedPieces() const = 0;
    virtual bool MirrorsCommands() const = 0;
    virtual bool IntegerAmounts() const = 0;
    // Whether the line exists to be shifted; the base takes every line.
    virtual bool CanShiftLine(int32_t index, bool vertical) const { return true; }
    // Whether a move of the player turns the line's mirror too; the base
    // mirrors as its commands do.
    virtual bool PlayerMovesMirror() const { return MirrorsCommands(); }
    // Puts the dealt types where the board's rule wants them: each required
    // cell (in list order, as the required test finds it) takes its type
    // from a piece not yet placed, or is given it when none has it.
    virtual void ArrangeSolution();
    // Whether a board may be built on the grid: not on an empty one, and not,
    // with a log line, on one past the cell bound.
    bool GridAccepted() const;
    // How many pieces a complete board holds.
    virtual size_t BoardCellCount() const = 0;
    // Puts the piece back on its cell with the look of its type.
    virtual void RestPiece(CShiftingPiece& piece) = 0;
    // The hierarchy is read for the editor.
    bool IsInEditor() const;
    // Clears the board's own "Finished", parses, relinks and rebuilds an
    // incomplete board (BuildBoard), then face 0 on every piece and the
    // required test.
    void RestoreAfterLoad();
    virtual void BuildBoard() = 0;
    // Face 0 on every board piece.
    void ResetFaces();
    // A new piece of the class and name under the board, on the cell (c, r)
    // of the size, of the type with its texture, taking no input, in the
    // board's colour and visibility, resting at the point. Empty when it
    // cannot be made.
    Piece CreateBoardPiece(const char* className, const char* name, int32_t c, int32_t r, const vec2& size,
                           int32_t type, const vec2& at);

    PieceList m_pieces;
    PieceList m_ghosts;
    std::deque<SShiftCommand> m_commands;
    std::vector<SRequiredCell> m_required;
    std::vector<SRecordedCell> m_snapshot;
    bool m_busy = false;
    bool m_wasBusy = false;
};

} // namespace Orvex
