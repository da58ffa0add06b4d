// CShiftingPiece: the unregistered base of the pieces of the shifting boards
// (the switchable mosaic's CMosaicMGPiece and the portal's CPortalPiece).
// A piece occupies the cell ("Grid X", "Grid Y") of its board, shows the
// texture of its "Type" and, when it is a ghost ("Fake"), only stands in for
// a piece crossing an edge. "Grid W" and "Grid H" keep the size of its cell
// as last laid out. With "Gfx Changes" its texture holds two faces side by
// side and the piece shows one half (face 0 the left, face 1 the right); the
// face stays over reloads of the image, a new texture turns it back to 0.
//
// A moving piece glides towards its target at its speed every frame and
// lands on it exactly (the arrived flag is then set; it is cleared while
// the piece travels). Pieces are written to files marked hidden.
#pragma once

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CShiftingPiece : public CPanel {
public:
    static constexpr float kDefaultSpeed = 200.0f;

    // Stores the face (0 or 1) and shows its half of the texture.
    virtual void SetFace(int32_t face);
    int32_t GetFace() const { return m_face; }

    // Starts the glide to the point at the speed; a piece already standing
    // there stops instead.
    void GlideTo(const vec2& target, float speed);
    // Target and position at the point at once, resting on it.
    void PlaceAt(const vec2& point);
    // On the target at once.
    void Land();

    const vec2& GetTarget() const { return m_target; }
    void SetTarget(const vec2& target) { m_target = target; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    bool IsMoving() const { return m_moving; }
    void SetMoving(bool moving) { m_moving = moving; }
    bool HasArrived() const { return m_arrived; }
    void SetArrived(bool arrived) { m_arrived = arrived; }

    // --- overrides -----------------------------------------------------------------------------
    // The panel's update, then one step of the glide.
    void Update(float timeStep) override;
    // The widget's attach, then the hidden mark.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // The panel's texture, then face 0.
    void SetTexture(const std::string& name) override;
    // The half of the face with "Gfx Changes", else the whole texture.
    STextureRect GetTextureRect() const override;

    bool m_fake = false;
    int32_t m_gridX = 0;
    int32_t m_gridY = 0;
    int32_t m_type = 0;
    float m_gridW = 0.0f;
    float m_gridH = 0.0f;
    bool m_gfxChanges = true;

private:
    int32_t m_face = 0;
    vec2 m_target;
    float m_speed = kDefaultSpeed;
    bool m_moving = false;
    bool m_arrived = false;
};

// The seven registered fields of a shifting piece, in their order; the
// board itself maintains them all.
template <class C>
void RegisterShiftingPieceFields(ClassBuilder<C>& b) {
    b.Field("Fake", &C::m_fake).Flags(FIELDFLAG_MARKED);
    b.Field("Grid X", &C::m_gridX).Flags(FIELDFLAG_MARKED);
    b.Field("Grid Y", &C::m_gridY).Flags(FIELDFLAG_MARKED);
    b.Field("Type", &C::m_type).Flags(FIELDFLAG_MARKED);
    b.Field("Grid W", &C::m_gridW).Flags(FIELDFLAG_MARKED);
    b.Field("Grid H", &C::m_gridH).Flags(FIELDFLAG_MARKED);
    b.Field("Gfx Changes", &C::m_gfxChanges).Flags(FIELDFLAG_MARKED);
}

} // namespace Orvex
