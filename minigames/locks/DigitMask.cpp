/*
 * Cuts one picture into a grid of images and hides them diagonally as a countdown runs. Loading
 * and edits of the grid, texture, size or blend mode go through RebuildCells, which fills m_cells
 * row by row. Update lowers m_wipeTimeLeft and UpdateReveal turns it into cell visibility, so the
 * timer must be changed before UpdateReveal is called.
 */
#include "minigames/locks/DigitMask.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "minigames/framework/ImageGrid.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CDigitMask, 0) {
    using C = CDigitMask;
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Anim time", &C::m_animTime);
    b.Field("Rows count", &C::m_rows);
    b.Field("Columns count", &C::m_columns);
    b.Field("Texture Name", &C::m_textureName);
    b.Method("StartAnimation", &C::StartAnimation);
}

CDigitMask::CDigitMask() = default;

CDigitMask::~CDigitMask() = default;

void CDigitMask::KeepGridInRange() {
    m_rows = std::clamp<uint32_t>(m_rows, 1, kMaxCells);
    m_columns = std::clamp<uint32_t>(m_columns, 1, kMaxCells);
}

// Clamping comes first because the cell size below divides by both counts; a loaded 0 becomes 1
// and 50 becomes 20.
void CDigitMask::RebuildCells() {
    // Loaded data is kept within the grid's bounds as an edit is.
    KeepGridInRange();
    ImageGrid::Resize(*this, m_cells, static_cast<size_t>(m_rows) * m_columns);
    const bool visible = IsVisibleInHierarchy();
    for (const auto& cell : m_cells) {
        if (!cell)
            continue;
        cell->SetBlendMode(m_blendMode);
        if (IGfxImage2D* image = DrawableViewOf(cell.get(), &IGfxObject2D::AsImage2D))
            image->SetImage(m_textureName);
        cell->SetVisible(visible);
    }
    ImageGrid::SLayout layout;
    layout.rows = m_rows;
    layout.columns = m_columns;
    layout.cell = vec2{GetWidth() / static_cast<float>(m_columns), GetHeight() / static_cast<float>(m_rows)};
    layout.cutPicture = true;
    ImageGrid::LayOut(m_cells, layout);
}

void CDigitMask::ClearCells() { ImageGrid::Clear(*this, m_cells); }

void CDigitMask::SetCellsVisible(bool visible) { ImageGrid::SetVisible(m_cells, visible); }

void CDigitMask::UpdateReveal() {
    // A zero duration would divide by zero below; StartAnimation then sets a timer of 0, so no
    // wipe begins.
    if (m_animTime == 0.0f)
        return;
    // A cell stays visible while its offset, x plus y of its top-left corner, is at least the
    // limit. For a 200 × 100 mask of 10 × 10 cells, halfway gives 2 × 0.5 × 200 = 200: column 9,
    // row 1 (180 + 10) is hidden, row 2 (180 + 20) still shows.
    const float progress = (m_animTime - m_wipeTimeLeft) / m_animTime;
    const float limit = 2.0f * progress * std::max(GetWidth(), GetHeight());
    const float w = GetWidth() / static_cast<float>(m_columns);
    const float h = GetHeight() / static_cast<float>(m_rows);
    for (uint32_t r = 0; r < m_rows; ++r) {
        for (uint32_t c = 0; c < m_columns; ++c) {
            const size_t index = static_cast<size_t>(r) * m_columns + c;
            if (index < m_cells.size() && m_cells[index])
                m_cells[index]->SetVisible(limit <= static_cast<float>(c) * w + static_cast<float>(r) * h);
        }
    }
    if (m_wipeTimeLeft <= 0.0f)
        Hide();
}

void CDigitMask::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (m_wipeTimeLeft <= 0.0f)
        return;
    // Stopping at exactly 0 lets the last step reach full progress, where UpdateReveal hides the
    // mask.
    m_wipeTimeLeft = std::max(0.0f, m_wipeTimeLeft - timeStep);
    UpdateReveal();
}

void CDigitMask::FinishAnimations() {
    CWidget::FinishAnimations();
    if (m_wipeTimeLeft <= 0.0f)
        return;
    m_wipeTimeLeft = 0.0f;
    UpdateReveal();
}

bool CDigitMask::IsAnimating(float& remaining) {
    if (m_wipeTimeLeft > 0.0f)
        return true;
    return CWidget::IsAnimating(remaining);
}

// During a wipe the cells are restored from its progress, since showing them all would bring back
// those already swept away.
void CDigitMask::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    if (!IsVisibleInHierarchy())
        SetCellsVisible(false);
    else if (m_wipeTimeLeft > 0.0f)
        UpdateReveal();
    else
        SetCellsVisible(true);
}

void CDigitMask::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    // These are the registered names of the properties the cells are built from; "Anim time" is
    // absent because only the wipe reads it.
    if (name == "Rows count" || name == "Columns count" || name == "Texture Name" || name == "Width" ||
        name == "Height" || name == "Alpha Blend Mode")
        RebuildCells();
}

void CDigitMask::OnLoaded() {
    CWidget::OnLoaded();
    RebuildCells();
}

void CDigitMask::DetachFromHierarchy() {
    m_cells.clear();
    CWidget::DetachFromHierarchy();
}

} // namespace Orvex
