/*
 * StartMove only records a glide; Update then advances it each frame until GlideTowards reports
 * arrival, and m_cellPosition keeps the old cell until that landing.
 */
#include "minigames/framework/GridPiece.h"

#include "minigames/framework/PieceMoves.h"

namespace Orvex {

void CGridPiece::TakeCurrentCell() {
    m_cellPosition = GetPosition();
    m_targetPosition = m_cellPosition;
}

void CGridPiece::StartMove(const vec2& target, float speed) {
    m_targetPosition = target;
    m_speed = speed;
    m_moving = true;
    SetLayer(kRaisedLayer);
}

void CGridPiece::PlaceAt(const vec2& point) {
    SetPosition(point);
    m_cellPosition = point;
    m_targetPosition = point;
}

void CGridPiece::ExchangeCells(CGridPiece& other) {
    // The copy is needed because PlaceAt overwrites m_cellPosition before the other piece has
    // taken it.
    const vec2 mine = m_cellPosition;
    PlaceAt(other.m_cellPosition);
    other.PlaceAt(mine);
}

void CGridPiece::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_moving)
        return;
    vec2 at = GetPosition();
    const bool arrived = GlideTowards(at, m_targetPosition, timeStep * m_speed);
    SetPosition(at);
    if (!arrived)
        return;
    m_cellPosition = m_targetPosition;
    m_moving = false;
    m_dragging = false;
    SetLayer(kRestLayer);
    // Called last, so an override finds the piece settled and can start another glide without
    // these resets cancelling it.
    OnArrived();
}

void CGridPiece::DoDragUpdate(SDragGestureEventInfo& record) {
    if (!m_moving && m_dragging)
        CPanel::DoDragUpdate(record);
}

} // namespace Orvex
