// The magic-square puzzle: a board of "Size" x "Size" cells. The "Board
// Layout" text (comma-separated, one field per cell, row by row) gives each
// cell a fixed number, or "x" for a cell that takes a movable number tile
// (CMagicSquareMGElement). The tiles fill the tile cells in child order,
// which is the solution; on the first entry the board is shuffled by random
// pair draws. The player drags a tile onto another (both fly to each
// other's cell) or grabs it with a click and puts it down on another, which
// then goes into the player's hand. Solved when every row, every column and
// both diagonals add up to the "Magic Number".
//
// Lines are numbered rows from the top, columns from the left, then the
// top-left and the bottom-left diagonal; each line that becomes correct or
// stops being correct runs its entry of "Correct Line Created" or "Correct
// Line Broken" (a CMagicSquareCustomAction of the actions, run by
// Execute). "Current state " holds the
// number that counts in each cell (-10000 while a cell's tile is held) and
// "Elements positions" the tile each cell belongs to; both are saved with
// "Randomized", so a reloaded board keeps its arrangement. In a hierarchy
// read for the editor the board draws its grid, the cells' numbers and the
// layout's errors.
#pragma once

#include "game/logic/actions/SignalActions.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CMagicSquareMinigame;

// A number tile: "Element Value", held while the player drags or grabs it.
class CMagicSquareMGElement : public CMinigameObject {
    ORVEX_CLASS(CMagicSquareMGElement, CMinigameObject)
public:
    // Drawing layers while held or flying, and at rest.
    static constexpr int32_t kRaisedLayer = 13;
    static constexpr int32_t kRestLayer = 7;

    // The framework's update, then the layer.
    void Update(float timeStep) override;
    // The tile's own pictures and those of its 2-D children (its number)
    // take the layer together, so a raised tile is drawn whole.
    void SetLayer(int32_t layer) override;
    // Drag always, tap and grab with a pointer, while the board (the
    // parent) runs; nothing otherwise.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    // A grab ended with the right button (record button 1) is a cancel.
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;

    // The parent as a magic-square board; empty otherwise.
    std::shared_ptr<CMagicSquareMinigame> GetBoard() const;
    bool IsHeld() const { return m_held; }

    int32_t m_value = 0;

private:
    std::shared_ptr<CMagicSquareMGElement> Self() const;

    bool m_held = false;
};

class CMagicSquareMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMagicSquareMinigame, CBaseMinigame)
public:
    using Tile = std::shared_ptr<CMagicSquareMGElement>;

    // "Current state " of a cell without a number (its tile held or none).
    static constexpr int32_t kEmptyCell = -10000;
    // The largest "Size" built (64 x 64 cells); a larger one is refused.
    static constexpr uint32_t kMaxSize = 64;
    // The most pair draws of one shuffle.
    static constexpr uint32_t kMaxShuffleSteps = 10000;
    // Shuffles of an entry while the board still comes out solved.
    static constexpr int kMaxEnterShuffles = 100;

    // --- board ---------------------------------------------------------------------------------
    // Rebuilds the cells from "Board Layout", "Size" and the tiles (outside
    // the editor the tiles are prepared and placed in child order into the
    // cells without a number).
    void BuildBoard();
    // Every line's state again; a line that changed (every line with
    // fireAll) runs its created or broken action.
    void CheckLines(bool fireAll);
    // The centre of the cell in the board's own coordinates.
    vec2 GetCellCenter(uint32_t cell) const;
    // The column (or row) under a board coordinate; -1 at or before 0.
    int32_t ColumnAt(float x) const;
    int32_t RowAt(float y) const;
    // The first cell the tile belongs to; -1 when none.
    int32_t FindElementCell(const Tile& tile) const;
    bool HasElementAt(uint32_t column, uint32_t row) const { return GetElementAt(column, row) != nullptr; }
    Tile GetElementAt(uint32_t column, uint32_t row) const;
    // A line's cells, and its sum of "Current state " (an entry missing
    // from a short list counts as an empty cell).
    std::vector<uint32_t> LineCells(uint32_t line) const;
    int32_t LineSum(uint32_t line) const;
    // 2 x Size + 2; none for a refused size (above kMaxSize).
    uint32_t GetLineCount() const { return m_size > kMaxSize ? 0 : 2 * m_size + 2; }
    // Every line correct (false before the board was built).
    bool AreAllLinesCorrect() const;
    const std::vector<bool>& GetLineStates() const { return m_lineStates; }
    bool IsLayoutValid() const { return m_layoutValid; }
    int32_t GetTileCellCount() const { return m_tileCellCount; }
    // The tiles of the subtree, in depth-first child order.
    std::vector<Tile> CollectTiles() const;

    // --- play ----------------------------------------------------------------------------------
    // The tile leaves its cell: the cell empty, the line check, "Remove
    // Sound" and "Element Removed".
    void OnElementPicked(const Tile& tile);
    // The tile flies back to its cell, which takes its number again.
    void ReturnElement(const Tile& tile);
    // The tile let go over the board: on another tile's cell it takes that
    // cell; in drag mode the other flies to the tile's old cell, in grab
    // mode the player holds the other. Anywhere else it flies back.
    void OnElementDropped(const Tile& tile, bool grabMode);
    // A tile landed: "Insert Sound" and "Element Inserted".
    void PlayInsertSound();
    // "Solution Vector" becomes the arrangement, then "Shuffle Steps" pair
    // draws exchange tiles at once; nothing with an invalid layout.
    void Shuffle();

    // --- overrides -----------------------------------------------------------------------------
    // The framework's update, then the finish once every line is correct.
    void Update(float timeStep) override;
    // The framework's entry; a board not yet randomized is built and
    // shuffled until some line is wrong (at most kMaxEnterShuffles times).
    void OnEnter() override;
    // A board made by class name builds itself.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // After the load: the framework's step, the build, and (for play) every
    // line's action for the loaded arrangement.
    void OnLoaded() override;
    // In the editor a new "Board Layout" or "Size" rebuilds the preview.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // In the editor: the grid, the cells' numbers and the layout's errors.
    void RefreshGraphics() override;
    // Every cell of "Solution Vector" takes its tile at once, the line pass,
    // then the finish.
    void Solve() override;
    // The puzzle has no reset.
    void Reset() override {}

    uint32_t m_size = 3;
    int32_t m_magicNumber = 0;
    float m_flightTime = 0.3f;
    uint32_t m_shuffleSteps = 100;
    std::string m_boardLayout;
    std::vector<reference_ptr<CMagicSquareCustomAction>> m_lineCreated;
    std::vector<reference_ptr<CMagicSquareCustomAction>> m_lineBroken;
    std::string m_insertSound;
    std::string m_removeSound;
    std::vector<reference_ptr<CMagicSquareMGElement>> m_solution;
    std::vector<int32_t> m_currentState;
    std::vector<reference_ptr<CMagicSquareMGElement>> m_positions;
    bool m_randomized = false;

private:
    uint32_t CellCount() const { return m_size > kMaxSize ? 0 : m_size * m_size; }
    int32_t CellValue(size_t cell) const;
    void SetCellValue(size_t cell, int32_t value);
    // The tile's flight to the cell's centre, raised at once.
    void FlyToCell(const Tile& tile, size_t cell);
    // The tile named by the entry; empty when it does not resolve.
    Tile TileAt(size_t cell) const;

    std::vector<bool> m_lineStates;
    bool m_layoutValid = false;
    int32_t m_tileCellCount = 0;
};

} // namespace Orvex
