// The maze: an arrow puzzle on a grid read from the text "Board". A figure
// ("Character") stands on its start cell; the player clicks cells to place
// an arrow there and to turn it a quarter at a time (BoardPressed, wired to
// the mini-game's own "OnClick"), then presses the "GO button"
// (GoButtonPressed). The figure walks cell by cell, right at first, takes
// the direction of every arrow it steps on (the arrow goes) and picks up the
// keys it passes. The exit with every key finishes the game; a wall, the
// edge, or the exit with keys missing sends it back along its own path at
// double speed, after which the arrows are gone and the keys come back.
//
// "Board", one character per cell: "0", " " or "." empty, "1", "x", "X" a
// wall, "k"/"K" a key, "c"/"C" the start, "f"/"F" the exit; backslash-n (two
// characters) ends a row; anything else adds nothing. The grid gets an empty
// row above and below and is padded to even sizes. The walls are drawn as
// images of 2 x 2 cells, each from "Texture files"[8a + 4b + 2c + d] where
// a b / c d are the walls of the block. Keys and arrows are copies of their
// pattern objects put on three quarters of the cell; they and the effect
// copies are the mini-game's children named "__Maze_...", which a set-up
// after a load clears (the set-up always starts with no arrows, every key
// and the figure on its start cell).
//
// Run state: 0 idle -> 1 forward -> finished, or 2 back -> 0. Clicks and GO
// act only while idle and active.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CParticleEffect2D;
class CWidget;
class IGfxObject2D;

// One cell of the maze.
struct CMazeBlock {
    int32_t column = 0;
    int32_t row = 0;
    bool wall = false;
    bool key = false;
    // 0 right, 1 down, 2 left, 3 up.
    int32_t arrowDirection = 0;
    bool exit = false;
    std::weak_ptr<CWidget> keyObject;
    std::weak_ptr<CWidget> arrowObject;
};

class CMazeMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMazeMinigame, CBaseMinigame)
public:
    enum ERunState : int32_t { kIdle = 0, kForward = 1, kBack = 2 };
    // The name every copy the maze puts under itself begins with.
    static constexpr const char* kCopyPrefix = "__Maze_";

    CMazeMinigame();
    ~CMazeMinigame() override;

    // --- the grid ------------------------------------------------------------------------------
    // The grid from "Board" (the figure put on its start cell); a grid over
    // the board bound is refused whole with a log line.
    void ParseBoard();
    void BuildBoardImages();
    std::shared_ptr<CMazeBlock> GetBlock(int32_t column, int32_t row) const;
    vec2 GetCellOrigin(int32_t column, int32_t row) const;
    vec2 GetCellPosition(int32_t column, int32_t row) const;
    std::shared_ptr<CMazeBlock> GetNextBlock() const;
    int32_t CountKeys() const;
    // "Texture files"[8 wall(c, r) + 4 wall(c+1, r) + 2 wall(c, r+1) +
    // wall(c+1, r+1)], or empty.
    std::string GetTextureName(int32_t column, int32_t row) const;
    int32_t GetColumnCount() const { return m_grid.empty() ? 0 : static_cast<int32_t>(m_grid.front().size()); }
    int32_t GetRowCount() const { return static_cast<int32_t>(m_grid.size()); }

    // --- objects on cells ----------------------------------------------------------------------
    std::shared_ptr<CWidget> CloneAtCell(const std::shared_ptr<CWidget>& pattern, const CMazeBlock& cell,
                                         const std::string& kind);
    void PlayParticleAt(const std::shared_ptr<CParticleEffect2D>& effect, const CMazeBlock& cell);
    void RemoveArrow(CMazeBlock& cell, bool sound);
    void RemoveKey(CMazeBlock& cell, bool sound);
    void RemoveAllArrows();
    void RemoveAllKeys();
    void ShowKeys();
    void CollectKey(CMazeBlock& cell);

    // --- play --------------------------------------------------------------------------------
    // A click at the world point: an arrow placed on the cell, or turned.
    void BoardPressed(const vec2& position);
    void GoButtonPressed();
    void StepForward();
    void StepBack();
    void ReachExit();
    void EndRun();

    int32_t GetRunState() const { return m_runState; }
    const std::vector<vec2>& GetPath() const { return m_path; }
    std::shared_ptr<CMazeBlock> GetCurrentCell() const { return m_current; }
    std::shared_ptr<CMazeBlock> GetStartCell() const { return m_start.lock(); }
    int32_t GetKeysPicked() const { return m_keysPicked; }
    const std::vector<std::weak_ptr<IGfxObject2D>>& GetBoardImages() const { return m_images; }

    // --- framework -----------------------------------------------------------------------------
    void Update(float timeStep) override;
    void OnEnter() override;
    void OnLeave() override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Reset, the grid, its images and keys; the GO button's and the
    // mini-game's clicks wired (once).
    void SetUpGame() override;
    // The board cleared (ClearBoard): arrows and keys removed. The keys
    // come back at the end of the next run or the next set-up.
    void Reset() override;
    // Arrows and keys removed, idle, the path forgotten and the figure back
    // on its start cell.
    void ClearBoard();
    void DetachFromHierarchy() override;

    std::string m_board;
    reference_ptr<CWidget> m_keyPattern;
    reference_ptr<CWidget> m_arrowPattern;
    reference_ptr<CWidget> m_character;
    reference_ptr<CWidget> m_goButton;
    float m_characterMoveTime = 0.25f;
    std::string m_keyCollectedSound;
    reference_ptr<CParticleEffect2D> m_keyCollectedParticle;
    reference_ptr<CParticleEffect2D> m_arrowCollectedParticle;
    reference_ptr<CParticleEffect2D> m_keySpawnParticle;
    // Sixteen names, one per wall pattern; empty by default (a missing name
    // draws with the empty texture, as sixteen empty names would, and the
    // text form of a list cannot tell empty names from none).
    std::vector<std::string> m_textureFiles;
    std::string m_arrowCollectedSound;
    std::string m_arrowPlacedSound;
    std::string m_arrowRotatedSound;
    std::string m_badMoveSound;
    std::string m_keySpawnSound;

private:
    float CellWidth() const;
    float CellHeight() const;
    // Starts the figure's timed move to the cell, which becomes current.
    void MoveCharacterTo(const std::shared_ptr<CMazeBlock>& next, float seconds);
    bool IsCharacterMoving() const;
    void FireMoveEvent(const vec2& direction);
    // Copies left from a saved game that no cell holds.
    void DeleteUntrackedCopies();
    void RemoveImages();

    std::vector<std::vector<std::shared_ptr<CMazeBlock>>> m_grid;
    std::vector<std::weak_ptr<IGfxObject2D>> m_images;
    int32_t m_runState = kIdle;
    vec2 m_direction{1.0f, 0.0f};
    std::weak_ptr<CForwarder> m_move;
    std::shared_ptr<CMazeBlock> m_current;
    std::weak_ptr<CMazeBlock> m_start;
    std::vector<vec2> m_path;
    int32_t m_keysPicked = 0;
};

} // namespace Orvex
