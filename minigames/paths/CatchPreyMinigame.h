// Catch the prey: a board of blocks (CCatchPreyBlock) in offset rows, each
// with six neighbours. One block is the prey; the player locks one free
// block per turn (a click, then the "Select Object Scenario"), and the prey
// then moves along a shortest free path to the board's edge, or to a random
// free neighbour when there is none. Left on its own block it is caught and
// the game finishes; on an edge block it has escaped: the "Game Over
// Scenario" plays and a new board is built.
//
// Row y is shifted by |"Row Horizontal Shift"| when odd, and rows are
// "Block size".y + "Row Vertical Shift" apart. In an even row the diagonal
// neighbours are in columns x - 1 and x, in an odd row in x and x + 1;
// directions 0 to 5 are upper left, upper right, right, lower right, lower
// left, left.
//
// The blocks live under the child group "CatchElements", named
// "Element_<x>_<y>", and keep their state in "BoardPositionX",
// "BoardPositionY" and "BlockType" (0 free, 1 locked, 2 prey), so a saved
// game is rebuilt from them (RestoreBoard) with its prey found again.
// A build lays every block out with the board's own "Alpha Blend Mode".
// Boards over the board bound are refused with a log line; random locks at
// start are cut at kMaxLockDraws.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CCatchPreyBlock;
class CScenario;
class CWidget;

class CCatchPreyMinigame : public CBaseMinigame {
    ORVEX_CLASS(CCatchPreyMinigame, CBaseMinigame)
public:
    enum EBlockType : int32_t { kFree = 0, kLocked = 1, kPrey = 2 };
    static constexpr uint32_t kMaxLockDraws = 10000;
    static constexpr const char* kElementsGroup = "CatchElements";

    CCatchPreyMinigame();
    ~CCatchPreyMinigame() override;

    // --- the board -----------------------------------------------------------------------------
    std::shared_ptr<CCatchPreyBlock> GetBlock(int64_t x, int64_t y) const;
    std::shared_ptr<CCatchPreyBlock> GetNeighbour(const std::shared_ptr<CCatchPreyBlock>& block,
                                                  uint32_t direction) const;
    bool IsOnEdge(const std::shared_ptr<CCatchPreyBlock>& block) const;
    // The prey's next block; the prey itself when it cannot move; empty
    // without a prey.
    std::shared_ptr<CCatchPreyBlock> FindNextStep(const std::shared_ptr<CCatchPreyBlock>& prey);
    // A fresh board: blocks made and laid out, random locks, the prey in
    // the middle.
    void BuildBoard();
    // The board from the blocks in the scene, its prey found again.
    void RestoreBoard();
    std::shared_ptr<CCatchPreyBlock> GetPrey() const { return m_prey.lock(); }
    std::shared_ptr<CCatchPreyBlock> GetSelectedBlock() const { return m_selectedBlock.lock(); }

    // --- turns ---------------------------------------------------------------------------------
    void SelectBlock(const std::shared_ptr<CCatchPreyBlock>& block);
    void OnSelectObjectScenarioEnd();
    void OnGameOverScenarioEnd();

    // --- framework -----------------------------------------------------------------------------
    void SetUpGame() override;
    // The scenarios ended, the prey's neighbours shown locked, the finish.
    void Solve() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void DetachFromHierarchy() override;

    vec2 m_blockSize{50.0f, 50.0f};
    float m_rowHorizontalShift = 25.0f;
    float m_rowVerticalShift = 5.0f;
    uint32_t m_boardWidth = 10;
    uint32_t m_boardHeight = 10;
    std::string m_normalTexture;
    std::string m_lockedTexture;
    std::string m_runawayTexture;
    uint32_t m_blocksLockedAtStart = 10;
    reference_ptr<CScenario> m_selectScenario;
    reference_ptr<CWidget> m_selectGroup;
    reference_ptr<CScenario> m_gameOverScenario;

private:
    // Steps 1 to 4 of a build: the group, the blocks collected and placed,
    // those outside the board deleted. False (an empty board) when the board
    // is over the bound.
    bool CollectBoard(std::shared_ptr<CHierarchyObject>& group);
    void SetBlockType(const std::shared_ptr<CCatchPreyBlock>& block, int32_t type, const std::string& texture);

    // board[x][y]
    std::vector<std::vector<std::weak_ptr<CCatchPreyBlock>>> m_board;
    std::weak_ptr<CCatchPreyBlock> m_selectedBlock;
    std::weak_ptr<CCatchPreyBlock> m_prey;
};

class CCatchPreyBlock : public CPanel {
    ORVEX_CLASS(CCatchPreyBlock, CPanel)
public:
    CCatchPreyBlock();
    ~CCatchPreyBlock() override;

    // The widget's click, then a left click or touch on a free block of an
    // active game picks it.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    std::shared_ptr<CCatchPreyMinigame> GetMinigame() const { return m_owner.Get(*this); }
    std::shared_ptr<CCatchPreyBlock> GetPathParent() const { return m_pathParent.lock(); }

    uint32_t m_boardPositionX = 0;
    uint32_t m_boardPositionY = 0;
    int32_t m_blockType = 0;

private:
    friend class CCatchPreyMinigame;
    mutable TAncestorCache<CCatchPreyMinigame> m_owner;
    bool m_visited = false;
    std::weak_ptr<CCatchPreyBlock> m_pathParent;
};

} // namespace Orvex
