// The book case: a sliding-block puzzle. Every CMinigameObject below the
// mini-game is a block (a book); blocks are grouped into shelves (rows) by
// their y, and the gaps of short rows become empty cells. The player slides
// a block into an orthogonally free neighbour cell: with the mouse a press
// moves it towards the side pressed (else the first free direction of
// right, up, left, down) and an arrow shows the move on hover; with touch
// input a drag longer than a third of the block moves it once.
//
// The authored layout is the solution: at the first set-up each block keeps
// its cell as its home in "Index saved X" (row) and "Index saved Y"
// (column), then the board is shuffled by 100 random legal moves (at most
// 1000 draws); a later set-up (a saved game) reads the homes back. Blocks
// with "No Input" are fixed obstacles. Every block home and at rest
// finishes it. At each start the "Key object" is shown and slides, over two
// seconds, to the place its row and column neighbours define.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameElement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CCustomAction;
class CPathWalker;
class CScenario;
class CWidget;
struct SDragGestureEventInfo;

class CBookBlock : public CBaseMinigameElement {
public:
    // With readSavedIndex the home cell is read from the object.
    CBookBlock(const std::shared_ptr<CMinigameObject>& object, bool readSavedIndex);

    // An empty cell's stored place; a moving block's destination; else the
    // object's own "Position".
    vec2 GetPosition() const override;
    void SetPosition(const vec2& point) override;
    // An empty cell always; a block at home and at rest.
    bool IsCorrect() const override;
    bool IsEmpty() const { return IsOwnerGone(); }
    bool IsMoving() const;
    void SetWalker(const std::weak_ptr<CPathWalker>& walker) { m_walker = walker; }

    int32_t m_homeRow = -1;
    int32_t m_homeColumn = -1;
    int32_t m_row = -1;
    int32_t m_column = -1;
    bool m_fixed = false;

private:
    std::weak_ptr<CPathWalker> m_walker;
    vec2 m_stored;
};

class CBookCaseMinigame : public CBaseMinigame {
    ORVEX_CLASS(CBookCaseMinigame, CBaseMinigame)
public:
    using Block = std::shared_ptr<CBookBlock>;
    static constexpr uint32_t kShuffleMoves = 100;
    static constexpr uint32_t kShuffleDraws = 1000;
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr float kKeySlideSeconds = 2.0f;
    static constexpr float kSolveSeconds = 1.0f;

    CBookCaseMinigame();
    ~CBookCaseMinigame() override;

    // --- bound handlers --------------------------------------------------------------------------
    void CursorOverBlock(const SEventCallInfo& info);
    void CursorLeaveBlock();
    void BlockPressed(const SEventCallInfo& info);
    void BlockDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void BlockDragged(const SEventCallInfo& info, SDragGestureEventInfo* record);

    // --- moves -----------------------------------------------------------------------------------
    // The block holding the object, with its row and column; empty when
    // none.
    Block FindBlock(const std::shared_ptr<IHierarchyObject>& object, int32_t& row, int32_t& column) const;
    Block FindBlockOfObject(const std::shared_ptr<IHierarchyObject>& object, int32_t& row, int32_t& column) const {
        return FindBlock(object, row, column);
    }
    bool TryMove(const Block& block, int32_t dx, int32_t dy);
    bool TryMoveAnyDirection(const Block& block, int32_t& dx, int32_t& dy);
    bool CanMove(const Block& block, int32_t& dx, int32_t& dy, bool tryOthers);
    bool MoveBlock(int32_t row, int32_t column, int32_t row2, int32_t column2);
    // The dominant axis from the block's centre to the pointer, as signs.
    void GetPreferredDirection(const Block& block, int32_t& dx, int32_t& dy) const;
    void ShowArrow(const Block& block);
    void HideArrow();
    bool CheckSolved();
    void Shuffle();
    // The widget the arrow scenario's first track animates.
    std::shared_ptr<CWidget> GetArrow() const;

    const std::vector<std::vector<Block>>& GetGrid() const { return m_grid; }
    Block GetBlock(int32_t row, int32_t column) const;

    // --- overrides -----------------------------------------------------------------------------
    void Update(float timeStep) override;
    void Finish() override;
    void SetUpGame() override;
    // The key object shown and slid into its place.
    void StartGame() override;
    void Solve() override;

    reference_ptr<CMinigameObject> m_keyObject;
    reference_ptr<CScenario> m_arrowScenario;
    reference_ptr<CCustomAction> m_actionOnMoveBlock;

private:
    void BuildGrid();
    void PadRows();
    void AssignCells();
    void TriggerMoveAction();
    Block BlockOfSender(const SEventCallInfo& info) const;

    std::vector<std::vector<Block>> m_grid;
    Block m_current;
    Block m_hovered;
    std::shared_ptr<CMinigameObject> m_dragObject;
    vec2 m_dragStart;
    bool m_animateMoves = true;
    bool m_probeOnly = false;
};

} // namespace Orvex
