// Blocks and rotators: the player drags blocks (CBlock) along a network of
// path points and turns rotators (CBlocksRotator) that carry blocks around
// in quarter turns. A block slides along the segments between its path
// point and the linked ones, cannot overlap another block and cannot enter
// a point another block holds. A rotator is a turnstile with up to four
// connected points (top, right, bottom, left); only the point on its open
// side takes blocks. A click turns it to its next side with a point, every
// block on its points swinging round its centre onto the point of that
// side. The game (CBlocksMinigame) is solved when every block stands on its
// "Correct pathpoint" at its "Correct rotation".
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CBlocksMinigame;
class CPathpoint;

class CBlock : public CPanel {
    ORVEX_CLASS(CBlock, CPanel)
public:
    // How far (pixels, strictly less) a dragged block follows the pointer
    // off its path and moves in one update.
    static constexpr float kDragReach = 60.0f;

    CBlock();
    ~CBlock() override;

    bool IsAtPathpoint(const CPathpoint* point) const;
    // On its correct point at its correct rotation, and not dragged.
    bool IsCorrect() const;
    // To the correct point and rotation at once.
    void PlaceCorrectly();
    // The current point or the open linked point nearest the point.
    std::shared_ptr<CPathpoint> FindNearestPathpoint(const vec2& point) const;
    // The place on the segments from the path point to its open links
    // nearest the point (the path point's own place to start with).
    vec2 ProjectOntoLinks(const vec2& point, CPathpoint& from) const;
    // A swing of the angle round the centre (world) onto the next point.
    void StartRotation(float angle, const vec2& centre, const std::shared_ptr<CPathpoint>& next, bool counterClockwise);
    bool IsTurning() const { return m_angleToRotate > 0.0f; }
    bool IsDragging() const { return m_dragging; }
    void SetMinigame(const std::shared_ptr<CBlocksMinigame>& game) { m_minigame = game; }

    bool IsAnimating(float& remaining) override;
    // Turns a running swing on; it does not run the panel's update.
    void Update(float timeStep) override;
    // The panel's; a block at rest stands on its point.
    void OnLoaded() override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }

    reference_ptr<CPathpoint> m_startPoint;
    reference_ptr<CPathpoint> m_correctPoint;
    int32_t m_correctRotation = 0;
    reference_ptr<CPathpoint> m_nextPoint;
    float m_angleToRotate = 0.0f;

private:
    std::weak_ptr<CBlocksMinigame> m_minigame;
    bool m_counterClockwise = false;
    bool m_dragging = false;
};

class CBlocksRotator : public CPanel {
    ORVEX_CLASS(CBlocksRotator, CPanel)
public:
    CBlocksRotator();
    ~CBlocksRotator() override;

    // The connected point of the side open at the angle (degrees); empty
    // for a side without one.
    std::shared_ptr<CPathpoint> SideAt(int32_t degrees) const;
    // The degrees to the next side with a point, the way the rotator turns
    // (360 when no other side has one).
    float GetDegreesToNextStop(int32_t angle) const;
    // That side's point; empty when no side has one.
    std::shared_ptr<CPathpoint> GetNextStop(int32_t angle) const;
    // Only the open side's point takes blocks.
    void RefreshStops();
    bool IsTurning() const { return m_angleToRotate > 0.0f; }
    void SetMinigame(const std::shared_ptr<CBlocksMinigame>& game) { m_minigame = game; }

    bool IsAnimating(float& remaining) override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    // The widget's click; then a left click or a touch on a rotator at rest
    // of a running game turns it, carrying the blocks on its points.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    reference_ptr<CPathpoint> m_top;
    reference_ptr<CPathpoint> m_bottom;
    reference_ptr<CPathpoint> m_left;
    reference_ptr<CPathpoint> m_right;
    bool m_counterClockwise = false;
    uint32_t m_stepsToChange = 0;
    int32_t m_rotatorAngle = 0;
    float m_angleToRotate = 0.0f;

private:
    // The first quarter step (1 to 4) the way the rotator turns at which a
    // side has a point; 0 for none.
    int32_t StepsToNextStop(int32_t angle) const;

    std::weak_ptr<CBlocksMinigame> m_minigame;
    uint32_t m_turnsLeft = 0;
};

class CBlocksMinigame : public CBaseMinigame {
    ORVEX_CLASS(CBlocksMinigame, CBaseMinigame)
public:
    CBlocksMinigame();
    ~CBlocksMinigame() override;

    // Solved blocks finish the game (a running game with blocks).
    void CheckSolved();
    std::shared_ptr<CBlock> BlockAt(const CPathpoint* point) const;
    bool OverlapsOtherBlock(CBlock& block) const;
    bool IsRotatorTurning() const;
    const std::vector<std::weak_ptr<CBlock>>& GetBlocks() const { return m_blocks; }

    // The hierarchy's path points (open to input), blocks and rotators.
    void SetUpGame() override;
    // The blocks and rotators take no input, then the framework's finish.
    void Finish() override;
    // Every block to its correct place, then the finish.
    void Solve() override;
    void DetachFromHierarchy() override;

private:
    std::vector<std::weak_ptr<CPathpoint>> m_points;
    std::vector<std::weak_ptr<CBlock>> m_blocks;
    std::vector<std::weak_ptr<CBlocksRotator>> m_rotators;
};

} // namespace Orvex
