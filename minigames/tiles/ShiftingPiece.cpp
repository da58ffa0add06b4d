/*
 * Glides a board piece to its target frame by frame and shows one half of a two-faced texture.
 * GlideTo or PlaceAt sets the target, and Update or Land brings the piece onto it.
 */
#include "minigames/tiles/ShiftingPiece.h"

#include "graphics/IGfxImage2D.h"
#include "minigames/framework/PieceMoves.h"

namespace Orvex {

void CShiftingPiece::SetFace(int32_t face) {
    m_face = face;
    if (const std::shared_ptr<IGfxImage2D>& image = GetImage()) {
        const STextureRect rect = GetTextureRect();
        image->SetTextureRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

STextureRect CShiftingPiece::GetTextureRect() const {
    STextureRect rect;
    if (m_gfxChanges) {
        // Face 1 spans 0.5 to 1.0 of the width; any other value spans 0.0 to 0.5.
        rect.left = m_face == 1 ? 0.5f : 0.0f;
        rect.right = rect.left + 0.5f;
    }
    return rect;
}

void CShiftingPiece::GlideTo(const vec2& target, float speed) {
    m_target = target;
    m_speed = speed;
    m_moving = GetPosition() != target;
}

void CShiftingPiece::PlaceAt(const vec2& point) {
    m_target = point;
    SetPosition(point);
    m_moving = false;
    m_arrived = true;
}

void CShiftingPiece::Land() { PlaceAt(m_target); }

void CShiftingPiece::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_moving)
        return;
    vec2 position = GetPosition();
    const bool landed = GlideTowards(position, m_target, m_speed * timeStep);
    SetPosition(position);
    m_moving = !landed;
    // GlideTo leaves the arrived flag as it was, so the flag of an earlier arrival is cleared
    // here, on the first step that falls short of the target.
    m_arrived = landed;
}

void CShiftingPiece::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CPanel::AttachToHierarchy(hierarchy);
    SetMarked(true);
}

void CShiftingPiece::SetTexture(const std::string& name) {
    CPanel::SetTexture(name);
    SetFace(0);
}

} // namespace Orvex
