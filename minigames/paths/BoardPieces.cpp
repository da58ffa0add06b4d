/*
 * Fires named events on a board or piece, and keeps the record through which the editor draws a
 * text board's grid. Create yields a record only for an owner in an editor hierarchy. Draw takes
 * the grid in the owner's local space, turns both ends of each line into world space and passes
 * them to the overlay renderer.
 */
#include "minigames/paths/BoardPieces.h"

#include "graphics/IGfxRenderer.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

namespace BoardPiecesFile {
namespace {

constexpr color kGridColour{0.2f, 0.8f, 1.0f, 1.0f};

} // namespace
} // namespace BoardPiecesFile

void FireBoardEvent(CHierarchyObject& object, const char* name) {
    object.FireTrigger(name);
    object.FireEventActions(name);
}

std::shared_ptr<CDebugShapes> CDebugShapes::Create(const std::shared_ptr<CHierarchyObject2D>& owner) {
    if (!owner)
        return nullptr;
    std::shared_ptr<IHierarchy> hierarchy = owner->GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return nullptr;
    auto record = std::make_shared<CDebugShapes>();
    if (!record->Init(record, owner))
        return nullptr;
    return record;
}

// Both pointers are weak: the board holds its record, so a strong pointer back to the owner would
// keep the two alive together.
bool CDebugShapes::Init(const std::weak_ptr<CDebugShapes>& self, const std::weak_ptr<CHierarchyObject2D>& owner) {
    m_self = self;
    m_owner = owner;
    return true;
}

void CDebugShapes::Draw(const STextBoardGrid& grid) const {
    std::shared_ptr<CHierarchyObject2D> owner = m_owner.lock();
    // The negated comparison also turns away a NaN cell width, which "<= 0" would let through.
    if (!owner || !m_showGrid || grid.columns <= 0 || grid.rows <= 0 || !(grid.cellWidth > 0.0f))
        return;
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*owner);
    if (!renderer)
        return;
    const float width = grid.cellWidth * static_cast<float>(grid.columns);
    const float height = grid.cellHeight * static_cast<float>(grid.rows);
    // The count itself is included to close the far side: 3 columns give 4 vertical lines.
    for (int32_t c = 0; c <= grid.columns; ++c) {
        const float x = grid.origin.x + grid.cellWidth * static_cast<float>(c);
        renderer->AddDebugLine(owner->LocalToWorld(vec2{x, grid.origin.y}, true),
                               owner->LocalToWorld(vec2{x, grid.origin.y + height}, true),
                               BoardPiecesFile::kGridColour);
    }
    for (int32_t r = 0; r <= grid.rows; ++r) {
        const float y = grid.origin.y + grid.cellHeight * static_cast<float>(r);
        renderer->AddDebugLine(owner->LocalToWorld(vec2{grid.origin.x, y}, true),
                               owner->LocalToWorld(vec2{grid.origin.x + width, y}, true), BoardPiecesFile::kGridColour);
    }
}

} // namespace Orvex
