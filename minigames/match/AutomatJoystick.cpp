#include "minigames/match/AutomatJoystick.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Geometry.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace AutomatJoystickFile {
namespace {

constexpr float kPi = 3.14159265f;
const color kGuideOn{0.0f, 1.0f, 0.0f, 1.0f};
const color kGuideOff{1.0f, 0.0f, 0.0f, 1.0f};

IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& item) {
    return DrawableViewOf(item.get(), &IGfxObject2D::AsImage2D);
}

} // namespace
} // namespace AutomatJoystickFile
namespace AJF = AutomatJoystickFile;

ORVEX_REGISTER_CLASS(CAutomatJoystick, 0) {
    using C = CAutomatJoystick;
    b.Field("Stick Texture", &C::m_stickTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Knob Texture", &C::m_knobTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Stick Width", &C::m_stickWidth);
    b.Field("Knob Radius", &C::m_knobRadius);
}

CAutomatJoystick::CAutomatJoystick() : m_knobTexture("pm_galka.png"), m_stickTexture("pm_drazek.png") {}

CAutomatJoystick::~CAutomatJoystick() = default;

void CAutomatJoystick::GetDirection(vec2& direction) const {
    direction.x = m_left ? -1.0f : (m_right ? 1.0f : 0.0f);
    direction.y = m_up ? -1.0f : (m_down ? 1.0f : 0.0f);
}

float CAutomatJoystick::GetTravel() const { return std::min(GetWidth() * 0.5f, GetHeight() * 0.5f) - m_knobRadius; }

vec2 CAutomatJoystick::GetCentre() const { return vec2{GetWidth() * 0.5f, GetHeight() * 0.5f}; }

vec2 CAutomatJoystick::ToWidget(const vec2& point) {
    const vec2 local = WorldToLocal(point, false);
    const vec2 pivot = GetPivot();
    return vec2{local.x + pivot.x, local.y + pivot.y};
}

// --- images ----------------------------------------------------------------------------------------

void CAutomatJoystick::MakeImages() {
    // The stick first: the render pass numbers the drawables in creation
    // order, so the knob is always drawn over the stick.
    for (std::shared_ptr<IGfxObject2D>* image : {&m_stickImage, &m_knobImage}) {
        if (*image)
            continue;
        *image = CreateGfxImage();
        if (*image) {
            (*image)->SetBlendMode(1);
            (*image)->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
            (*image)->SetVisible(false);
        }
    }
    RefreshImages();
    UpdateGfxVisibility();
}

void CAutomatJoystick::RefreshImages() {
    if (IGfxImage2D* stick = AJF::ImageOf(m_stickImage)) {
        stick->SetImage(m_stickTexture);
        stick->SetSize(m_stickWidth, kStickImageHeight);
    }
    if (IGfxImage2D* knob = AJF::ImageOf(m_knobImage)) {
        knob->SetImage(m_knobTexture);
        knob->SetSize(2.0f * m_knobRadius, 2.0f * m_knobRadius);
    }
}

void CAutomatJoystick::PlaceImages() {
    const float r = m_knobRadius;
    if (m_knobImage) {
        Matrix4 placement;
        placement.Translation(vec3{m_knob.x - r, m_knob.y - r, 0.0f});
        m_knobImage->SetTransform(&placement);
    }
    if (m_stickImage) {
        const vec2 c = GetCentre();
        const vec2 d{m_knob.x - c.x, m_knob.y - c.y};
        const float angle = std::atan2(d.x, -d.y) + AJF::kPi;
        Matrix4 shift;
        shift.Translation(vec3{-kStickShift, 0.0f, 0.0f});
        Matrix4 turn;
        turn.Rotation(angle);
        Matrix4 place;
        place.Translation(vec3{c.x, c.y, 0.0f});
        const Matrix4 placement =
            shift * Matrix4::FromScale(vec3{1.0f, d.Length() / kStickImageHeight, 1.0f}) * turn * place;
        m_stickImage->SetTransform(&placement);
    }
}

void CAutomatJoystick::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CWidget::AttachToHierarchy(hierarchy);
    MakeImages();
}

void CAutomatJoystick::OnLoaded() {
    CWidget::OnLoaded();
    SetPivotInCenter(true);
    MakeImages();
    m_knob = GetCentre();
}

void CAutomatJoystick::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    if (loadedFromFile)
        return;
    SetPivotInCenter(true);
    MakeImages();
    m_knob = GetCentre();
}

void CAutomatJoystick::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Stick Texture" || name == "Knob Texture" || name == "Stick Width" || name == "Knob Radius")
        RefreshImages();
    else if ((name == "Width" || name == "Height") && !m_dragging)
        m_knob = GetCentre();
}

// --- drag --------------------------------------------------------------------------------------------

void CAutomatJoystick::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_DRAG); }

void CAutomatJoystick::DoDragStart(SDragGestureEventInfo& record) {
    // Strictly inside the knob: a drag begun elsewhere lets the knob go.
    m_dragging = PointDistance(ToWidget(record.position), m_knob) < m_knobRadius;
}

void CAutomatJoystick::DoDragUpdate(SDragGestureEventInfo& record) {
    // The widget itself stays where it is.
    if (!m_dragging)
        return;
    m_knob = ToWidget(record.position);
    const vec2 c = GetCentre();
    const float travel = GetTravel();
    const vec2 d{m_knob.x - c.x, m_knob.y - c.y};
    const float length = d.Length();
    if (length < travel)
        return;
    if (length > 0.0f)
        m_knob = vec2{c.x + travel * d.x / length, c.y + travel * d.y / length};
    else
        m_knob = c;
}

void CAutomatJoystick::DoDragEnd(SDragGestureEventInfo&) { m_dragging = false; }

void CAutomatJoystick::DoDragCancel(SDragGestureEventInfo&) { m_dragging = false; }

// --- frame -------------------------------------------------------------------------------------------

void CAutomatJoystick::Update(float timeStep) {
    CWidget::Update(timeStep);
    PlaceImages();
    const vec2 c = GetCentre();
    if (!m_dragging && !(m_knob == c))
        GlideTowards(m_knob, c, kSpringSpeed * timeStep);
    UpdateFlags();
}

void CAutomatJoystick::UpdateFlags() {
    const vec2 c = GetCentre();
    const float travel = GetTravel();
    const float reach = kFlagReach * travel;
    m_up = PointDistance(m_knob, vec2{c.x, c.y - travel}) < reach;
    m_down = PointDistance(m_knob, vec2{c.x, c.y + travel}) < reach;
    m_left = PointDistance(m_knob, vec2{c.x - travel, c.y}) < reach;
    m_right = PointDistance(m_knob, vec2{c.x + travel, c.y}) < reach;
}

void CAutomatJoystick::RefreshGraphics() {
    CWidget::RefreshGraphics();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (!renderer)
        return;
    const vec2 p = GetWorldPosition();
    const float hw = GetWidth() * 0.5f;
    const float hh = GetHeight() * 0.5f;
    const float m = kMarkHalf;
    renderer->AddDebugLine(vec2{p.x, p.y - hh}, vec2{p.x, p.y + hh}, AJF::kGuideOn);
    renderer->AddDebugLine(vec2{p.x - hw, p.y}, vec2{p.x + hw, p.y}, AJF::kGuideOn);
    const auto mark = [](bool on) { return on ? AJF::kGuideOn : AJF::kGuideOff; };
    renderer->AddDebugLine(vec2{p.x - m, p.y - hh}, vec2{p.x + m, p.y - hh}, mark(m_up));
    renderer->AddDebugLine(vec2{p.x - m, p.y + hh}, vec2{p.x + m, p.y + hh}, mark(m_down));
    renderer->AddDebugLine(vec2{p.x - hw, p.y - m}, vec2{p.x - hw, p.y + m}, mark(m_left));
    renderer->AddDebugLine(vec2{p.x + hw, p.y - m}, vec2{p.x + hw, p.y + m}, mark(m_right));
}

} // namespace Orvex
