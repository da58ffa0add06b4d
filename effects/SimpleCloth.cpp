/*
 * Lays out a row-major grid of rest points over the widget, has a vertex image turn it into
 * textured quads, and on each visible frame outside the editor hands over a copy of the points
 * shifted by sines. Rebuild makes both the points and the grid, after creation, load and changes
 * of size, counts, texture or blend mode. AnimatePoints relies on the points having been laid out
 * with the current counts. The rest points stay unmoved, so the waves never accumulate.
 */
#include "effects/SimpleCloth.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "effects/VertexImage.h"
#include "graphics/IGfxCustom2D.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace SimpleClothFile {
namespace {

// The editor's field flag for "Alpha Blend Mode".
constexpr uint32_t kClothBlendModeFlag = 0x40;
constexpr float kClothPi = 3.1415927f;

} // namespace
} // namespace SimpleClothFile

// OnPropertyChanged compares some of these names as text, so a field renamed here must be renamed
// there too or its changes stop rebuilding the grid.
ORVEX_REGISTER_CLASS(CSimpleCloth, 0) {
    using C = CSimpleCloth;
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(SimpleClothFile::kClothBlendModeFlag)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Texture Name", &C::m_textureName).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Columns Count", &C::m_columns);
    b.Field("Rows Count", &C::m_rows);
    b.Field("Column Amplitude", &C::m_columnAmplitude);
    b.Field("Column Speed", &C::m_columnSpeed);
    b.Field("Column Phase shift", &C::m_columnPhaseShift);
    b.Field("Column Start Phase", &C::m_columnStartPhase);
    b.Field("Row Amplitude", &C::m_rowAmplitude);
    b.Field("Row Speed", &C::m_rowSpeed);
    b.Field("Row Phase shift", &C::m_rowPhaseShift);
    b.Field("Row Start Phase", &C::m_rowStartPhase);
}

CSimpleCloth::CSimpleCloth() = default;

CSimpleCloth::~CSimpleCloth() = default;

void CSimpleCloth::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // A loaded object waits for OnLoaded, where its counts are clamped before a grid is made from
    // them.
    if (!loadedFromFile)
        CreateGraphics();
}

void CSimpleCloth::OnLoaded() {
    CWidget::OnLoaded();
    ClampCounts();
    CreateGraphics();
}

void CSimpleCloth::DetachFromHierarchy() {
    // Goes before the base detach because the release takes the drawable out of this widget's own
    // items.
    ReleaseGraphics();
    CWidget::DetachFromHierarchy();
}

void CSimpleCloth::CreateGraphics() {
    m_graphics.Create(*this);
    Rebuild();
}

void CSimpleCloth::ReleaseGraphics() { m_graphics.Release(*this); }

void CSimpleCloth::ClampCounts() {
    m_columns = std::clamp(m_columns, kMinCount, kMaxCount);
    m_rows = std::clamp(m_rows, kMinCount, kMaxCount);
}

void CSimpleCloth::Rebuild() {
    if (!m_graphics.vertexImage)
        return;
    m_graphics.ApplySettings(m_textureName, m_blendMode, IsVisibleInHierarchy());
    const float width = GetWidth();
    const float height = GetHeight();
    // Keeps the divisions below away from zero even if a count has not been clamped yet.
    const uint32_t columns = std::max(m_columns, kMinCount);
    const uint32_t rows = std::max(m_rows, kMinCount);
    const float cellWidth = width / static_cast<float>(columns);
    const float cellHeight = height / static_cast<float>(rows);
    m_basePoints.clear();
    for (uint32_t r = 0; r <= rows; ++r) {
        for (uint32_t c = 0; c <= columns; ++c) {
            // The last column and row take the exact width and height, not a rounded multiple. The
            // grid builder treats the border as special only on exact equality, and its added
            // corner merges with this one only when both are identical. With 3 columns, 1 row and
            // a width of 300, x runs 0, 100, 200, 300 in each of two rows, 8 points in all.
            m_basePoints.push_back(vec2{c == columns ? width : cellWidth * static_cast<float>(c),
                                        r == rows ? height : cellHeight * static_cast<float>(r)});
        }
    }
    // Written as negated comparisons so that a NaN size is caught as well. The graphics stay in
    // place, so a later rebuild with a real size can fill them.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        m_graphics.ShowNothing();
        return;
    }
    if (m_graphics.drawable && m_graphics.vertexImage->Create(m_basePoints, width, height))
        return;
    // From here on Rebuild returns at its first check until CreateGraphics runs again.
    ReleaseGraphics();
}

void CSimpleCloth::Update(float timeStep) {
    CWidget::Update(timeStep);
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return;
    const float t = hierarchy->GetTotalTime();
    if (m_graphics.drawable && !m_graphics.drawable->IsAnimationPlaying())
        m_graphics.drawable->PlayAnimation(true);
    // The wave depends on the total time alone, so a widget shown again after being hidden takes
    // up the phase it would have had anyway.
    if (IsVisibleInHierarchy())
        AnimatePoints(t);
}

void CSimpleCloth::AnimatePoints(float t) {
    if (!m_graphics.vertexImage)
        return;
    const uint32_t columns = std::max(m_columns, kMinCount);
    const uint32_t rows = std::max(m_rows, kMinCount);
    const float cellWidth = GetWidth() / static_cast<float>(columns);
    const float cellHeight = GetHeight() / static_cast<float>(rows);
    std::vector<vec2> current = m_basePoints;
    for (size_t i = 0; i < current.size(); ++i) {
        const auto c = static_cast<uint32_t>(i % (columns + 1));
        const auto r = static_cast<uint32_t>(i / (columns + 1));
        if (c > 0 && c < columns)
            current[i].x += std::sin(m_columnSpeed * t + m_columnStartPhase +
                                     m_columnPhaseShift * static_cast<float>(c) * SimpleClothFile::kClothPi / 180.0f) *
                            m_columnAmplitude * cellWidth;
        if (r > 0 && r < rows)
            current[i].y += std::sin(m_rowSpeed * t + m_rowStartPhase +
                                     m_rowPhaseShift * static_cast<float>(r) * SimpleClothFile::kClothPi / 180.0f) *
                            m_rowAmplitude * cellHeight;
    }
    m_graphics.vertexImage->SetPositions(current);
}

void CSimpleCloth::RefreshGraphics() {
    m_graphics.Refresh(*this);
    CWidget::RefreshGraphics();
}

void CSimpleCloth::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    // Amplitudes, speeds and phases need no rebuild, since AnimatePoints reads them afresh on each
    // call.
    if (name == "Texture Name" || name == "Width" || name == "Height" || name == "Alpha Blend Mode") {
        Rebuild();
    } else if (name == "Columns Count" || name == "Rows Count") {
        ClampCounts();
        Rebuild();
    }
}

} // namespace Orvex
