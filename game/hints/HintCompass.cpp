/*
 * Turns a compass arrow toward the object a hint is about. SetTarget picks that object by the kind
 * of hint and passes its world position to PointAt, which stores the starting angle, the signed
 * turn and its duration. Update then takes the arrow through three phases, turning, standing still
 * and trembling, driven by m_elapsed and m_countdown. PointAt resets both, so a new target can cut
 * any phase short.
 */
#include "game/hints/HintCompass.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/hints/HintData.h"
#include "game/hints/HintRandom.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/GameObject.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomSwitcher.h"
#include "scene/scenarios/HierarchySwitcher.h"

#include <cmath>
#include <numbers>

namespace Orvex {

namespace HintCompassFile {
namespace {

// Angles in this code are in radians, so a full circle is about 6.283.
constexpr float kFullCircle = 2.0f * std::numbers::pi_v<float>;
constexpr float kHalfCircle = std::numbers::pi_v<float>;

// The close control of the open zoom; empty when no zoom is open or it has
// none.
std::shared_ptr<CHierarchyObject2D> OpenZoomCloseControl() {
    auto content = SceneCast<CZoomContent>(IZoomScene::GetOpenContent());
    return content ? content->GetCloseButton() : nullptr;
}

std::shared_ptr<CHierarchyObject2D> CompassObjectOf(const SHintData& target) {
    switch (target.kind) {
    case HINT_KIND_PICK_UP_ITEM:
        return target.queried;
    case HINT_KIND_CLICK_OBJECT:
        return target.target;
    case HINT_KIND_USE_ITEM:
        // The item record itself lies in the item list, away from the play.
        return target.item ? ItemShowingObject(*target.item) : nullptr;
    case HINT_KIND_PLAY_MINIGAME:
        return SceneCast<CHierarchyObject2D>(target.minigame);
    case HINT_KIND_FIND_HIDDEN_OBJECT:
        return target.hiddenItem;
    case HINT_KIND_TAKE_HIERARCHY_SWITCHER:
    case HINT_KIND_TAKE_MINIGAME_SWITCHER:
        return target.hierarchySwitcher;
    case HINT_KIND_TAKE_ZOOM_SWITCHER:
        return target.zoomSwitcher;
    case HINT_KIND_CLOSE_ZOOM:
        return OpenZoomCloseControl();
    // A kind without an object gives null, and SetTarget then leaves the arrow on its present
    // course.
    default:
        return nullptr;
    }
}

} // namespace
} // namespace HintCompassFile

std::shared_ptr<CHierarchyObject2D> ItemShowingObject(const CItem& item) {
    // The slot comes first: the item's own object is used only when the item has no slot.
    if (std::shared_ptr<CInventorySlot> slot = item.GetInventorySlot())
        return slot;
    return item.GetItemObject();
}

ORVEX_REGISTER_CLASS(CHintCompass, 0) {
    using C = CHintCompass;
    b.Field("Arrow panel", &C::m_arrow).Desc("Panel which represents compass' arrow");
    b.Field("Rotation speed", &C::m_rotationSpeed).Desc("Speed of rotation in full circles per second");
    b.Field("Stand still time", &C::m_standStillTime)
        .Desc("For how long should arrow stand still after pointing in right direction. If negative, arrow will "
              "stand still forever");
    b.Field("Clockwise tremble", &C::m_clockwiseTremble).Desc("How far should arrow tremble clockwise");
    b.Field("Counterclockwise tremble", &C::m_counterclockwiseTremble)
        .Desc("How far should arrow tremble counterclockwise");
}

void CHintCompass::SetTarget(const std::shared_ptr<SHintData>& target) {
    if (!target)
        return;
    if (std::shared_ptr<CHierarchyObject2D> object = HintCompassFile::CompassObjectOf(*target))
        PointAt(object->GetWorldPosition());
}

void CHintCompass::PointAt(const vec2& point) {
    std::shared_ptr<CPanel> arrow = m_arrow.lock();
    if (!arrow)
        return;
    const vec2 origin = arrow->GetWorldPosition();
    // Measured from (0, -1), the direction that counts as zero rotation, to the line from the
    // arrow to the point.
    const float angle = AngleBetweenVectors(vec2{0.0f, -1.0f}, vec2{point.x - origin.x, point.y - origin.y});
    // Drops whole circles but keeps the sign: a rotation of 7.0 becomes about 0.717.
    m_start = std::fmod(arrow->GetWorldRotation(), HintCompassFile::kFullCircle);
    float turn = angle - m_start;
    // Picks the shorter way round. From 0.5 to 6.0 the plain difference is 5.5, more than half a
    // circle, so the arrow turns by about -0.783 instead.
    if (turn > HintCompassFile::kHalfCircle)
        turn -= HintCompassFile::kFullCircle;
    else if (turn < -HintCompassFile::kHalfCircle)
        turn += HintCompassFile::kFullCircle;
    m_turn = std::fmod(turn, HintCompassFile::kFullCircle);
    m_elapsed = 0.0f;
    m_countdown = m_standStillTime;
    if (m_rotationSpeed > 0.0f) {
        // The speed is in circles per second: half a circle at speed 0.5 takes one second. The
        // turn may be negative, hence the absolute value.
        m_duration = std::fabs(m_turn / (m_rotationSpeed * HintCompassFile::kFullCircle));
        return;
    }
    // No speed would make a turn that never ends: the arrow turns at once.
    m_duration = 0.0f;
    arrow->SetRotation(m_start + m_turn);
}

void CHintCompass::Update(float timeStep) {
    CPanel::Update(timeStep);
    std::shared_ptr<CPanel> arrow = m_arrow.lock();
    if (!arrow)
        return;
    if (m_duration > m_elapsed) {
        m_elapsed += timeStep;
        // The last step usually overshoots; capping progress at 1 makes the arrow end exactly at
        // m_start + m_turn. The duration is above zero here, so the division is defined.
        const float progress = m_elapsed >= m_duration ? 1.0f : m_elapsed / m_duration;
        arrow->SetRotation(m_start + m_turn * progress);
    } else if (m_standStillTime < 0.0f || m_countdown > 0.0f) {
        // A negative stand still time keeps the arrow in this branch until the next PointAt;
        // otherwise the countdown runs out and the trembling begins.
        m_countdown -= timeStep;
    } else {
        // A new rate is drawn on each update, in radians per second. With a clockwise value of 0.2
        // and a counterclockwise one of 0.1 it lies between -0.1 and 0.2, and scaling by the time
        // step ties the movement to time.
        const float rate = RandomRange(-m_counterclockwiseTremble, m_clockwiseTremble);
        arrow->SetRotation(arrow->GetRotation() + rate * timeStep);
    }
}

} // namespace Orvex
