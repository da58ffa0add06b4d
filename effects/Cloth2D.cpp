/*
 * Waves a textured mesh by moving its points along sums of sines. Rebuild turns the settings into
 * m_controlPoints, from text or from a generated wave, and gives their rest positions to the
 * vertex image. Update then scales the time and AnimatePoints writes the moved positions to that
 * image. A control point is a flat list of floats: x, y, then terms of six values. Graphics must
 * exist before Rebuild has any effect, which is why CreateGraphics calls it last.
 */
#include "effects/Cloth2D.h"

#include "core/engine/TextRoutines.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "effects/VertexImage.h"
#include "graphics/IGfxCustom2D.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace Cloth2DFile {
namespace {

// The editor's field flag for "Alpha Blend Mode" and "Cloth type".
constexpr uint32_t kCloth2DEnumFlag = 0x40;
constexpr float kCloth2DTwoPi = 6.2831855f;
// A term holds amplitude, speed and phase for x, then the same three for y, so a point with n full
// terms has 2 + 6n values.
constexpr size_t kCloth2DTermSize = 6;

const char* const kCloth2DPointsDefault = "pos_x, pos_y;\tx_amp; x_speed; x_shift;\ty_amp; y_speed; y_shift";
// The doubled backslash leaves the two characters backslash and n in the text, which
// ParsePointsText turns into a line break.
const char* const kCloth2DRelativeDefault = "relpos_x, relpos_y;   x_amp; x_speed; x_shift;   y_amp; y_speed; y_shift"
                                            "\\n0,0; \t20; 1.5; 0; \t0; 0; 0"
                                            "\\n1,0; \t-20; 1; 60; \t0; 0; 0";

// A new control point: one term with amplitudes 1, speeds 1, phases 0.
CCloth2D::ControlPoint NewCloth2DPoint() { return {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f}; }

// Value k of term j; values past the end read as a new point's.
float Cloth2DTermValue(const CCloth2D::ControlPoint& point, size_t term, size_t k) {
    const size_t at = 2 + term * kCloth2DTermSize + k;
    if (at < point.size())
        return point[at];
    // Lets a last term be cut short: with nine values the second term has only its x amplitude,
    // and its speeds read as 1, its phases as 0 and its y amplitude as 1.
    const float missing[kCloth2DTermSize] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    return missing[k];
}

size_t Cloth2DTermCount(const CCloth2D::ControlPoint& point) {
    // Rounds up, so a started term counts: 8 values give 1 term, 9 give 2. The size test keeps the
    // unsigned subtraction from wrapping.
    return point.size() > 2 ? (point.size() - 3) / kCloth2DTermSize + 1 : 0;
}

// The amplitude at position p of size across: growing towards the far edge
// when the increment is positive, towards the near edge when negative.
float Cloth2DAmplitude(float constant, float increment, float p, float size) {
    // Constant 5, increment 10 and size 100 give 5 at p = 0 and 15 at p = 100; increment -10 gives
    // 15 at 0 and 5 at 100. The size must not be zero, which Rebuild ensures by turning away empty
    // widgets.
    if (increment >= 0.0f)
        return constant + increment * p / size;
    return constant - increment * (size - p) / size;
}

} // namespace
} // namespace Cloth2DFile

ORVEX_REGISTER_CLASS(CCloth2D, 0) {
    using C = CCloth2D;
    // OnPropertyChanged compares against some of these field names, so a renamed field must be
    // renamed there too.
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(Cloth2DFile::kCloth2DEnumFlag)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Texture Name", &C::m_textureName).Group("|Graphics").Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Cloth type", &C::m_clothType)
        .Flags(Cloth2DFile::kCloth2DEnumFlag)
        .Desc("Select the type of the animation effect.");
    b.Field("Points Description", &C::m_points);
    b.Field("Points DescriptionRelative", &C::m_relativePoints);
    b.Field("Time multiplier", &C::m_timeMultiplier);
    b.Field("X const amplitude", &C::m_xConstAmplitude);
    b.Field("X incremental amplitude", &C::m_xIncrementalAmplitude);
    b.Field("X speed", &C::m_xSpeed);
    b.Field("X density", &C::m_xDensity);
    b.Field("Y const amplitude", &C::m_yConstAmplitude);
    b.Field("Y incremental amplitude", &C::m_yIncrementalAmplitude);
    b.Field("Y speed", &C::m_ySpeed);
    b.Field("Y density", &C::m_yDensity);
    b.Field("X global phase shift", &C::m_xPhaseShift);
    b.Field("Y global phase shift", &C::m_yPhaseShift);
}

CCloth2D::CCloth2D()
    : m_points(Cloth2DFile::kCloth2DPointsDefault), m_relativePoints(Cloth2DFile::kCloth2DRelativeDefault) {}

CCloth2D::~CCloth2D() = default;

void CCloth2D::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // A loaded object waits for OnLoaded, where the densities are clamped before the first build.
    if (!loadedFromFile)
        CreateGraphics();
}

void CCloth2D::OnLoaded() {
    CWidget::OnLoaded();
    ClampDensities();
    CreateGraphics();
}

void CCloth2D::DetachFromHierarchy() {
    ReleaseGraphics();
    CWidget::DetachFromHierarchy();
}

void CCloth2D::OnEnter() {
    CWidget::OnEnter();
    // Back to absolute waving, where positions are computed from the control points and not added
    // up.
    m_incremental = false;
}

// After this call the points keep their current positions and move on from there by the change of
// the new sines, so the mesh does not jump to the new rest positions. OnEnter ends this mode.
void CCloth2D::SetRelativePoints(const std::string& description) {
    m_relativePoints = description;
    Rebuild();
    m_incremental = true;
}

void CCloth2D::CreateGraphics() {
    m_graphics.Create(*this);
    Rebuild();
}

void CCloth2D::ReleaseGraphics() { m_graphics.Release(*this); }

void CCloth2D::ClampDensities() {
    m_xDensity = std::clamp(m_xDensity, kMinDensity, kMaxDensity);
    m_yDensity = std::clamp(m_yDensity, kMinDensity, kMaxDensity);
}

void CCloth2D::Rebuild() {
    if (!m_graphics.vertexImage)
        return;
    const float width = GetWidth();
    const float height = GetHeight();
    // Written as negated comparisons so that a NaN size is turned away as well.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        m_graphics.ShowNothing();
        return;
    }
    m_graphics.ApplySettings(m_textureName, m_blendMode, IsVisibleInHierarchy());
    BuildControlPoints();
    std::vector<vec2> positions;
    positions.reserve(m_controlPoints.size());
    // Rest positions are held inside the widget, and the clamped values are written back because
    // AnimatePoints uses them as the centre of the motion.
    for (ControlPoint& point : m_controlPoints) {
        point[0] = std::clamp(point[0], 0.0f, width);
        point[1] = std::clamp(point[1], 0.0f, height);
        positions.push_back(vec2{point[0], point[1]});
    }
    // Without a drawable, or when the vertex image refuses the points, the graphics are released.
    if (m_graphics.drawable && m_graphics.vertexImage->Create(positions, width, height))
        return;
    ReleaseGraphics();
}

void CCloth2D::BuildControlPoints() {
    m_controlPoints.clear();
    const float width = GetWidth();
    const float height = GetHeight();
    if (m_clothType == 0) {
        ParsePointsText(m_relativePoints);
        // The relative points must be scaled before the absolute text is parsed, because both go
        // into the same list and this loop scales all that is in it. At width 200 the relative
        // point 1,0 becomes (200, 0).
        for (ControlPoint& point : m_controlPoints) {
            point[0] *= width;
            point[1] *= height;
        }
        ParsePointsText(m_points);
    } else if (m_clothType >= 1 && m_clothType <= 3) {
        BuildWaves(m_clothType, width, height);
    }
}

void CCloth2D::BuildWaves(int32_t type, float width, float height) {
    // A density below 2 would divide by zero; such values are clamped on
    // every way in, this only guards a caller that set the field directly.
    const uint32_t columns = std::max(m_xDensity, kMinDensity);
    const uint32_t rows = std::max(m_yDensity, kMinDensity);
    // Dividing by the count less one puts the last column on the far edge: width 200 with 5
    // columns gives x = 0, 50, 100, 150, 200. The phases span one full turn the same way, so
    // column 2 gets half a turn.
    auto columnX = [&](uint32_t i) { return width * static_cast<float>(i) / static_cast<float>(columns - 1); };
    auto rowY = [&](uint32_t i) { return height * static_cast<float>(i) / static_cast<float>(rows - 1); };
    auto columnTerm = [&](uint32_t i, float x) {
        return std::pair{Cloth2DFile::Cloth2DAmplitude(m_xConstAmplitude, m_xIncrementalAmplitude, x, width),
                         Cloth2DFile::kCloth2DTwoPi * static_cast<float>(i) / static_cast<float>(columns - 1)};
    };
    auto rowTerm = [&](uint32_t i, float y) {
        return std::pair{Cloth2DFile::Cloth2DAmplitude(m_yConstAmplitude, m_yIncrementalAmplitude, y, height),
                         Cloth2DFile::kCloth2DTwoPi * static_cast<float>(i) / static_cast<float>(rows - 1)};
    };
    // Type 1 lines points along the top and bottom edges and moves them vertically, type 2 along
    // the left and right edges and moves them sideways, and type 3 fills a grid and does both. The
    // zeros for the still axis must be written out, since a missing amplitude would read as 1.
    if (type == 1) {
        for (uint32_t i = 0; i < columns; ++i) {
            const float x = columnX(i);
            const auto [amplitude, phase] = columnTerm(i, x);
            m_controlPoints.push_back({x, 0.0f, 0.0f, 0.0f, 0.0f, amplitude, m_xSpeed, phase});
            m_controlPoints.push_back({x, height, 0.0f, 0.0f, 0.0f, amplitude, m_xSpeed, phase});
        }
    } else if (type == 2) {
        for (uint32_t i = 0; i < rows; ++i) {
            const float y = rowY(i);
            const auto [amplitude, phase] = rowTerm(i, y);
            m_controlPoints.push_back({0.0f, y, amplitude, m_ySpeed, phase, 0.0f, 0.0f, 0.0f});
            m_controlPoints.push_back({width, y, amplitude, m_ySpeed, phase, 0.0f, 0.0f, 0.0f});
        }
    } else {
        for (uint32_t i = 0; i < rows; ++i) {
            const float y = rowY(i);
            const auto [rowAmplitude, rowPhase] = rowTerm(i, y);
            for (uint32_t j = 0; j < columns; ++j) {
                const float x = columnX(j);
                const auto [columnAmplitude, columnPhase] = columnTerm(j, x);
                m_controlPoints.push_back(
                    {x, y, rowAmplitude, m_ySpeed, rowPhase, columnAmplitude, m_xSpeed, columnPhase});
            }
        }
    }
}

// Appends one point per line to m_controlPoints without clearing it, so BuildControlPoints can
// read two texts in a row.
void CCloth2D::ParsePointsText(const std::string& text) {
    std::string copy;
    copy.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            copy += " \n";
            ++i;
        } else {
            copy += text[i];
        }
    }
    size_t lineStart = 0;
    while (lineStart <= copy.size()) {
        size_t lineEnd = copy.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = copy.size();
        const std::string line = copy.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Values overwrite the defaults from the left: "50,20;5" gives position (50, 20) and x
        // amplitude 5, with y amplitude and both speeds still 1.
        ControlPoint point = Cloth2DFile::NewCloth2DPoint();
        size_t count = 0;
        bool anyNonZero = false;
        size_t at = 0;
        while (at < line.size()) {
            // Commas and semicolons are equal, and a run of them counts as one, so "10,,5" gives
            // two values and a value cannot be left out in the middle.
            const size_t tokenStart = line.find_first_not_of(";,", at);
            if (tokenStart == std::string::npos)
                break;
            size_t tokenEnd = line.find_first_of(";,", tokenStart);
            if (tokenEnd == std::string::npos)
                tokenEnd = line.size();
            const float value = TextToFloat(line.substr(tokenStart, tokenEnd - tokenStart).c_str());
            if (count >= point.size())
                point.resize(count + 1, 0.0f);
            point[count++] = value;
            anyNonZero = anyNonZero || value != 0.0f;
            at = tokenEnd;
        }
        // Drops blank lines and lines with nothing but zeros. A point at 0,0 is kept when another
        // of its values is not zero, such as an amplitude of 20.
        if (anyNonZero)
            m_controlPoints.push_back(std::move(point));
    }
}

void CCloth2D::Update(float timeStep) {
    CWidget::Update(timeStep);
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!hierarchy)
        return;
    const float total = hierarchy->GetTotalTime();
    // Zero means not started yet; the first update with a non-zero total time sets the start.
    if (m_clockStart == 0.0f)
        m_clockStart = total;
    float t = total;
    if (m_timeMultiplier != 1.0f)
        t = (total - m_clockStart) * m_timeMultiplier + m_clockStart;
    if (hierarchy->IsEditorHierarchy())
        return;
    if (m_graphics.drawable && !m_graphics.drawable->IsAnimationPlaying())
        m_graphics.drawable->PlayAnimation(true);
    if (IsVisibleInHierarchy())
        AnimatePoints(t, t - m_timeMultiplier * timeStep);
}

void CCloth2D::AnimatePoints(float t, float tp) {
    if (!m_graphics.vertexImage)
        return;
    // A point without a position yet starts from its control point, also in
    // incremental waving (which would otherwise grow it from the corner).
    const size_t known = m_currentPoints.size();
    // Also drops surplus positions after a rebuild with fewer points, keeping both lists the same
    // length.
    m_currentPoints.resize(m_controlPoints.size());
    for (size_t i = known; i < m_controlPoints.size(); ++i)
        m_currentPoints[i] = vec2{m_controlPoints[i][0], m_controlPoints[i][1]};
    for (size_t i = 0; i < m_controlPoints.size(); ++i) {
        const ControlPoint& point = m_controlPoints[i];
        vec2 move{0.0f, 0.0f};
        for (size_t term = 0; term < Cloth2DFile::Cloth2DTermCount(point); ++term) {
            auto value = [&](size_t k) { return Cloth2DFile::Cloth2DTermValue(point, term, k); };
            // The global phase shifts are added here and not stored in the points, so changing
            // them needs no rebuild.
            const float xa = value(0), xs = value(1), xp = value(2) + m_xPhaseShift;
            const float ya = value(3), ys = value(4), yp = value(5) + m_yPhaseShift;
            if (m_incremental) {
                // Adds only the change of the sine since the last step: amplitude 20, speed 1 and
                // phase 0 from time 0 to 0.1 move the point by about 2.
                move.x += (std::sin(xs * t + xp) - std::sin(xs * tp + xp)) * xa;
                move.y += (std::sin(ys * t + yp) - std::sin(ys * tp + yp)) * ya;
            } else {
                move.x += std::sin(xs * t + xp) * xa;
                move.y += std::sin(ys * t + yp) * ya;
            }
        }
        if (m_incremental) {
            m_currentPoints[i].x += move.x;
            m_currentPoints[i].y += move.y;
        } else {
            m_currentPoints[i] = vec2{point[0] + move.x, point[1] + move.y};
        }
    }
    m_graphics.vertexImage->SetPositions(m_currentPoints);
}

void CCloth2D::RefreshGraphics() {
    m_graphics.Refresh(*this);
    CWidget::RefreshGraphics();
}

void CCloth2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    // Texture and blend mode are in this list because Rebuild is also where the settings are
    // applied to the graphics.
    if (name == "Texture Name" || name == "Points Description" || name == "Points DescriptionRelative" ||
        name == "Width" || name == "Height" || name == "Alpha Blend Mode" || name == "Cloth type") {
        Rebuild();
    } else if (name == "X density" || name == "Y density") {
        // Clamped first, so the rebuild and the stored field use the same density.
        ClampDensities();
        Rebuild();
    }
}

} // namespace Orvex
