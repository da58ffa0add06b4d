// The jigsaw: the CMinigameObject children of "Blocks" are the blocks, each
// authored on its solution spot ("Position saved" keeps it). At the first
// set-up the blocks are spread evenly along the tray strips (the widgets
// under "Blocks home parent") and turned by random quarter turns. The
// player drags a block (it follows the pointer), turns the held block by
// clicks, the rotation gesture (snapped to a quarter turn at its end) or
// "RotateBlockLeft" / "RotateBlockRight", and drops it: a drop is kept off
// the bottom band ("Bottom border" in 1/1024 of the screen height), a drop
// into a closed area sends the block back to where it was pressed, and a
// block within "Final position tolerance" of its spot with no net turn
// snaps there and locks. Blocks from "Not fake blocks count" on are decoys
// that never lock and are never needed. Every needed block exactly in
// place, with nothing held, finishes it.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CScenario;
class CWidget;

class CJigsawMinigame : public CBaseMinigame {
    ORVEX_CLASS(CJigsawMinigame, CBaseMinigame)
public:
    using Block = std::shared_ptr<CMinigameObject>;
    static constexpr float kQuarterTurn = 1.5707964f;
    static constexpr float kFullTurn = 6.2831855f;
    static constexpr float kTurnLimit = 5.4977875f;
    static constexpr float kTurnTolerance = 0.08726647f;

    CJigsawMinigame();
    ~CJigsawMinigame() override;

    // --- bound handlers --------------------------------------------------------------------------
    void BlockPressed(const SEventCallInfo& info);
    void BlockClicked(const SEventCallInfo& info);
    void OnBlockDragEnd(const SEventCallInfo& info);
    void RotateBlockRight();
    void RotateBlockLeft();
    void OnMGRotationEnded(const SEventCallInfo& info);

    // Within the tolerance of its spot (1 px when strict) with no net turn;
    // with checkOthers, not while another block lies in place there.
    bool IsBlockInPlace(const Block& block, bool strict, bool checkOthers) const;
    void LayDownBlock(const Block& block, bool snap);
    // The world point of block index's place along the tray strips.
    vec2 GetTrayPoint(size_t index) const;
    void ScatterBlocks();
    void UpdateHoldScenario(bool holding);
    void RestoreLaidDownOrder();
    bool CheckSolved() const;
    // The rotation a gesture's end leaves: the nearest quarter turn.
    static float SnapToQuarterTurn(float rotation);

    const std::vector<Block>& GetBlocks() const { return m_blockList; }
    const Block& GetHeldBlock() const { return m_held; }

    // --- overrides -----------------------------------------------------------------------------
    void Update(float timeStep) override;
    void Finish() override;
    void Solve() override;
    void DropHoldObject() override;
    void DetachFromHierarchy() override;
    void SetUpGame() override;
    void StartGame() override;

    reference_ptr<CHierarchyObject> m_blocks;
    float m_tolerance = 15.0f;
    reference_ptr<CScenario> m_holdBlockScenario;
    reference_ptr<CHierarchyObject> m_blocksHomeParent;
    int32_t m_bottomBorder = 100;
    reference_ptr<CWidget> m_closedArea1;
    reference_ptr<CWidget> m_closedArea2;
    reference_ptr<CWidget> m_closedArea3;
    reference_ptr<CWidget> m_closedArea4;
    int32_t m_notFakeBlocksCount = 1000;
    bool m_correctPieceToBottom = false;
    std::vector<reference_ptr<CMinigameObject>> m_blocksVec;
    // The tray strips the blocks are scattered along: kept by the game,
    // stored with the object as a count of 0, found again at each set-up.
    std::vector<std::shared_ptr<CWidget>> m_blockHomeVec;

private:
    // The block of the sender; empty when it is none.
    Block SenderBlock(const SEventCallInfo& info) const;
    // Picks the block up; false when it was already held.
    void PickUp(const Block& block);
    // The list index of the block; the list size when it is none.
    size_t IndexOf(const Block& block) const;
    bool IsRequired(const Block& block) const;
    void Turn(float change);

    std::vector<Block> m_blockList;
    Block m_held;
    vec2 m_pressPosition;
};

} // namespace Orvex
