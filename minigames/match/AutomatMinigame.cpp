#include "minigames/match/AutomatMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/match/AutomatJoystick.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvex {

namespace AutomatFile {
namespace {

const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
const char* const kOnClawDown = "OnClawDown";
const char* const kOnClawAnimEnd = "OnClawAnimEnd";
// π/2 as the float the grid's slants are measured from.
constexpr float kHalfPi = 1.5707964f;
const color kGridColour{1.0f, 0.0f, 0.0f, 1.0f};
const color kTargetColour{0.0f, 1.0f, 0.0f, 1.0f};
const color kDropColour{1.0f, 1.0f, 1.0f, 1.0f};
const color kClawColour{0.0f, 1.0f, 1.0f, 1.0f};

// The slant of a grid side: the horizontal shift per unit of height.
float Slant(float angle) { return 1.0f / std::tan(kHalfPi - angle); }

vec2 Plus(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }

void DrawCross(IGfxRenderer& renderer, const vec2& at, float reach, const color& colour) {
    renderer.AddDebugLine(vec2{at.x - reach, at.y - reach}, vec2{at.x + reach, at.y + reach}, colour);
    renderer.AddDebugLine(vec2{at.x - reach, at.y + reach}, vec2{at.x + reach, at.y - reach}, colour);
}

} // namespace
} // namespace AutomatFile
namespace AF = AutomatFile;

ORVEX_REGISTER_CLASS(CAutomatMinigame, 0) {
    using C = CAutomatMinigame;
    b.Field("Claw Reference", &C::m_claw);
    b.Field("Joystick Reference", &C::m_joystick);
    b.Field("Horizontal Lines", &C::m_horizontalLines);
    b.Field("Vertical Lines", &C::m_verticalLines);
    b.Field("Drop Pos", &C::m_dropPos);
    b.Field("Target Pos", &C::m_targetPos);
    b.Field("Far Scale", &C::m_farScale);
    b.Field("Skew Angle 1", &C::m_skewAngle1).Precision(1).Step(1.0f).Flags(FIELDFLAG_RADIANS);
    b.Field("Skew Angle 2", &C::m_skewAngle2).Precision(1).Step(1.0f).Flags(FIELDFLAG_RADIANS);
    b.Field("Claw Release Scenario", &C::m_releaseScenario);
    b.Field("Claw Grab Scenario", &C::m_grabScenario);
    b.Field("Claw Drop Scenario", &C::m_dropScenario);
    b.Field("Claw Move Sound", &C::m_clawMoveSound).Flags(FIELDFLAG_FILE_NAME).Filter(AF::kSoundFilter);
    b.Field("Moving", &C::m_moving).Flags(FIELDFLAG_MARKED);
    b.Field("Animating", &C::m_animating).Flags(FIELDFLAG_MARKED);
    b.Field("Picked", &C::m_picked).Flags(FIELDFLAG_MARKED);
    b.Field("Claw Pos X", &C::m_clawPosX).Flags(FIELDFLAG_MARKED);
    b.Field("Claw Pos Y", &C::m_clawPosY).Flags(FIELDFLAG_MARKED);
    b.Method("ReceiveCustomValue", &C::ReceiveCustomValue);
    b.Method(AF::kOnClawDown, &C::OnClawDown);
    b.Method(AF::kOnClawAnimEnd, &C::OnClawAnimEnd);
    b.Event("Events", "OnGrab");
    b.Event("Events", "OnDrop");
    b.Event("Events", "OnOverTarget");
}

CAutomatMinigame::CAutomatMinigame() = default;
CAutomatMinigame::~CAutomatMinigame() = default;

// --- grid ------------------------------------------------------------------------------------------

vec2 CAutomatMinigame::GetGridPoint(int32_t column, int32_t row) const {
    if (m_horizontalLines == 0 || m_verticalLines == 0)
        return vec2{};
    const float w = GetWidth();
    const float h = GetHeight();
    const float a = static_cast<float>(column);
    const float y = static_cast<float>(row) * (h / static_cast<float>(m_horizontalLines));
    const float left = (h - y) * AF::Slant(m_skewAngle1);
    const float right = (h - y) * AF::Slant(m_skewAngle2);
    // The share runs over "Horizontal Lines" + 1 as the machines were tuned
    // with; with equal slants it adds nothing.
    const float share = a / (static_cast<float>(m_horizontalLines) + 1.0f);
    return vec2{a * (w / static_cast<float>(m_verticalLines)) + left + share * (right - left), y};
}

vec2 CAutomatMinigame::GetClawTarget() { return AF::Plus(GetWorldPosition(), m_clawOffset); }

bool CAutomatMinigame::IsClawOver(const vec2& cell) const {
    // An authored cell that is no number, or far off any grid, is never under the claw.
    return CellFloatFits(cell.x) && CellFloatFits(cell.y) && m_clawPosX == static_cast<int32_t>(cell.x) &&
           m_clawPosY == static_cast<int32_t>(cell.y);
}

void CAutomatMinigame::StepClaw(int32_t columns, int32_t rows) {
    const int32_t column = std::clamp(m_clawPosX + columns, 0, std::max(m_verticalLines, 0));
    const int32_t row = std::clamp(m_clawPosY + rows, 0, std::max(m_horizontalLines, 0));
    if (column == m_clawPosX && row == m_clawPosY)
        return;
    m_clawPosX = column;
    m_clawPosY = row;
    m_moving = true;
    m_clawOffset = GetGridPoint(column, row);
    PlaySoundByName(m_clawMoveSound);
}

void CAutomatMinigame::PlaceClawNow() {
    if (std::shared_ptr<CWidget> claw = m_claw.lock())
        claw->SetWorldPosition(GetClawTarget());
}

// --- commands and scenarios ---------------------------------------------------------------------------

void CAutomatMinigame::ReceiveCustomValue(const std::string& command) {
    if (!IsActive())
        return;
    if (command == "release") {
        // The jaws look over a cell before the claw settles on it: a
        // release while the claw glides is carried out where it stops.
        if (m_moving && !m_animating)
            m_releaseOnArrival = true;
        else
            Release();
        return;
    }
    if (m_moving || m_animating)
        return;
    if (command == "moveup")
        StepClaw(0, -1);
    else if (command == "movedown")
        StepClaw(0, 1);
    else if (command == "moveleft")
        StepClaw(-1, 0);
    else if (command == "moveright")
        StepClaw(1, 0);
}

void CAutomatMinigame::Release() {
    if (m_moving || m_animating)
        return;
    m_animating = true;
    if (m_picked) {
        if (std::shared_ptr<CScenario> drop = m_dropScenario.lock())
            drop->Play();
        if (IsClawOver(m_dropPos)) {
            Finish();
            return;
        }
        m_picked = false;
        FireEventActions("OnDrop");
        return;
    }
    if (std::shared_ptr<CScenario> release = m_releaseScenario.lock())
        release->Play();
    if (IsClawOver(m_targetPos))
        FireEventActions("OnOverTarget");
}

void CAutomatMinigame::OnClawDown() {
    if (std::shared_ptr<CScenario> grab = m_grabScenario.lock())
        grab->Play();
    m_picked = IsClawOver(m_targetPos);
    if (m_picked)
        FireEventActions("OnGrab");
}

void CAutomatMinigame::OnClawAnimEnd() { m_animating = false; }

void CAutomatMinigame::WireScenarios() {
    // Once only: a second connection (every start after a stop, or a start
    // after a load) would run the grab twice for one release.
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CScenario> release = m_releaseScenario.lock())
        release->ConnectTriggerOnce("OnEnd", self, AF::kOnClawDown);
    if (std::shared_ptr<CScenario> grab = m_grabScenario.lock())
        grab->ConnectTriggerOnce("OnEnd", self, AF::kOnClawAnimEnd);
    if (std::shared_ptr<CScenario> drop = m_dropScenario.lock())
        drop->ConnectTriggerOnce("OnEnd", self, AF::kOnClawAnimEnd);
}

// --- life cycle ---------------------------------------------------------------------------------------

void CAutomatMinigame::BoundGrid() {
    for (auto [lines, field] :
         {std::pair{&m_horizontalLines, "Horizontal Lines"}, std::pair{&m_verticalLines, "Vertical Lines"}}) {
        const int32_t bounded = std::clamp(*lines, kMinLines, kMaxLines);
        if (bounded == *lines)
            continue;
        LogWarning("%s: \"%s\" %d is outside %d to %d; %d is used", GetName().c_str(), field, *lines, kMinLines,
                   kMaxLines, bounded);
        *lines = bounded;
    }
    if (!SavedIndexWithin(m_clawPosX, static_cast<int64_t>(m_verticalLines) + 1, GetName(), "Claw Pos X") ||
        !SavedIndexWithin(m_clawPosY, static_cast<int64_t>(m_horizontalLines) + 1, GetName(), "Claw Pos Y")) {
        m_clawPosX = 0;
        m_clawPosY = 0;
    }
}

void CAutomatMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    BoundGrid();
}

void CAutomatMinigame::SetUpGame() {
    BoundGrid();
    // The offset is not saved: a claw loaded on its way heads for the cell
    // its saved position names, not for cell (0, 0).
    m_clawOffset = GetGridPoint(m_clawPosX, m_clawPosY);
    WireScenarios();
}

void CAutomatMinigame::StartGame() {
    if (!m_claw.lock())
        return;
    m_clawOffset = GetGridPoint(m_clawPosX, m_clawPosY);
    PlaceClawNow();
    WireScenarios();
}

void CAutomatMinigame::Reset() {
    if (!IsActive())
        return;
    m_picked = false;
    m_moving = false;
    m_animating = false;
    m_releaseOnArrival = false;
    m_clawPosX = 0;
    m_clawPosY = 0;
    m_clawOffset = GetGridPoint(0, 0);
    PlaceClawNow();
}

bool CAutomatMinigame::IsAnimating(float& remaining) {
    if (m_moving) {
        remaining = kBusyWhileMoving;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CAutomatMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    m_releaseOnArrival = false;
    if (!m_moving)
        return;
    PlaceClawNow();
    m_moving = false;
}

void CAutomatMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Horizontal Lines")
        m_horizontalLines = std::clamp(m_horizontalLines, kMinLines, kMaxLines);
    else if (name == "Vertical Lines")
        m_verticalLines = std::clamp(m_verticalLines, kMinLines, kMaxLines);
}

// --- frame ----------------------------------------------------------------------------------------------

void CAutomatMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    std::shared_ptr<CWidget> claw = m_claw.lock();
    if (!scene || !IsActive() || !claw)
        return;
    if (std::shared_ptr<CAutomatJoystick> joystick = m_joystick.lock(); joystick && !m_moving) {
        if (m_animating)
            return;
        vec2 direction;
        joystick->GetDirection(direction);
        StepClaw(static_cast<int32_t>(direction.x), static_cast<int32_t>(direction.y));
    }
    vec2 clawScreen = scene->SceneToScreen(claw->GetWorldPosition());
    const vec2 gameScreen = scene->SceneToScreen(GetWorldPosition());
    if (m_moving && !m_animating && !IsHierarchyEdited()) {
        const vec2 target = scene->SceneToScreen(GetClawTarget());
        bool arrived = true;
        if (!(clawScreen == target)) {
            arrived = GlideTowards(clawScreen, target, kClawSpeed * timeStep);
            claw->SetWorldPosition(scene->ScreenToScene(clawScreen));
        }
        if (arrived) {
            m_moving = false;
            if (m_releaseOnArrival) {
                m_releaseOnArrival = false;
                Release();
            }
        }
    }
    ScaleByDepth(*claw, clawScreen, gameScreen);
}

void CAutomatMinigame::ScaleByDepth(CWidget& claw, const vec2& clawScreen, const vec2& gameScreen) {
    const float height = GetHeight() == 0.0f ? 1.0f : GetHeight();
    const float depth = (height - (clawScreen.y - gameScreen.y)) / height;
    claw.SetScale(vec2{1.0f + (m_farScale.x - 1.0f) * depth, 1.0f + (m_farScale.y - 1.0f) * depth});
}

void CAutomatMinigame::RefreshGraphics() {
    CBaseMinigame::RefreshGraphics();
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer)
        return;
    const vec2 p = GetWorldPosition();
    const float w = GetWidth();
    const float h = GetHeight();
    const float slant1 = std::tan(m_skewAngle1);
    const float slant2 = std::tan(m_skewAngle2);
    for (int32_t i = 0; m_horizontalLines > 0 && i <= m_horizontalLines; ++i) {
        const float y = static_cast<float>(i) * h / static_cast<float>(m_horizontalLines);
        renderer->AddDebugLine(vec2{p.x + (h - y) * slant1, p.y + y}, vec2{p.x + w + (h - y) * slant2, p.y + y},
                               AF::kGridColour);
    }
    for (int32_t j = 0; m_verticalLines > 0 && j <= m_verticalLines; ++j) {
        const float share = static_cast<float>(j) / static_cast<float>(m_verticalLines);
        const vec2 bottom{p.x + static_cast<float>(j) * w / static_cast<float>(m_verticalLines), p.y + h};
        const float shift = h * slant1 + share * (h * slant2 - h * slant1);
        renderer->AddDebugLine(bottom, vec2{bottom.x + shift, p.y}, AF::kGridColour);
    }
    const auto cellPoint = [&](const vec2& cell) {
        return AF::Plus(p, GetGridPoint(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y)));
    };
    AF::DrawCross(*renderer, cellPoint(m_targetPos), kCrossReach, AF::kTargetColour);
    AF::DrawCross(*renderer, cellPoint(m_dropPos), kCrossReach, AF::kDropColour);
    if (std::shared_ptr<CWidget> claw = m_claw.lock())
        AF::DrawCross(*renderer, claw->GetWorldPosition(), kCrossReach, AF::kClawColour);
}

} // namespace Orvex
