// CGridPiece: an unregistered base of the grid boards' picture pieces. It
// keeps the cell the piece occupies on its board (pair checks, drops and
// the win test use it, never the drawn position), the target of its glide,
// the glide's speed and the moving and dragging flags. A moving piece
// glides every frame and lands exactly on its target; the landing makes the
// target its cell, puts it back on the resting layer and calls OnArrived.
#pragma once

#include "gui/widgets/Panel.h"

#include <cstdint>

namespace Orvex {

class CGridPiece : public CPanel {
public:
    // Drawing layers of a moving piece and of one at rest.
    static constexpr int32_t kRaisedLayer = 13;
    static constexpr int32_t kRestLayer = 7;

    // The cell and the target become the current position.
    void TakeCurrentCell();
    // Starts the glide to the target at the speed, raised to layer 13.
    void StartMove(const vec2& target, float speed);
    // Placed at the point, which becomes its cell and target.
    void PlaceAt(const vec2& point);
    // The two pieces trade places at once: each is placed at the other's
    // cell.
    void ExchangeCells(CGridPiece& other);

    const vec2& GetCellPosition() const { return m_cellPosition; }
    const vec2& GetTargetPosition() const { return m_targetPosition; }
    float GetSpeed() const { return m_speed; }
    bool IsMoving() const { return m_moving; }
    bool IsDragging() const { return m_dragging; }

    // The panel's update, then one step of the glide.
    void Update(float timeStep) override;
    // The widget's default move, only while dragged and not moving.
    void DoDragUpdate(SDragGestureEventInfo& record) override;

protected:
    // A glide has landed; nothing here.
    virtual void OnArrived() {}

    vec2 m_cellPosition;
    vec2 m_targetPosition;
    float m_speed = 0.0f;
    bool m_moving = false;
    bool m_dragging = false;
};

} // namespace Orvex
