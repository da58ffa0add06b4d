/*
 * Turns an inventory's open progress into a posed scenario, a blended colour, a position or the
 * flag that lets items be used. The owner passes the same progress to each behaviour's
 * ApplyProgress, and the behaviours keep no running state, so any progress can be applied at any
 * time, forwards or backwards. The move behaviour also works in reverse: ProgressForPosition
 * projects a dragged point on the path and undoes the easing, so Ease and Unease must stay exact
 * inverses.
 */
#include "game/inventory/InvOpenBehavior.h"

#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/PlaneVector.h"
#include "game/objects/ProgressController.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Orvex {

namespace InvOpenBehaviorFile {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// The segment length is kept within these bounds, so that a segment of
// length 0 divides by a small number rather than by 0.
constexpr float kMinSegmentLength = 0.001f;
constexpr float kMaxSegmentLength = std::numeric_limits<float>::max();

float ClampProgress(float progress) { return std::clamp(progress, 0.0f, 1.0f); }
} // namespace
} // namespace InvOpenBehaviorFile

ORVEX_REGISTER_CLASS(CInvOpenBehavior, CLASSFLAG_NOT_LISTED) { b.Field("Active", &CInvOpenBehavior::m_active); }

ORVEX_REGISTER_CLASS(CInvOpenBehaviorScenario, 0) { b.Field("Scenario", &CInvOpenBehaviorScenario::m_scenario); }

ORVEX_REGISTER_CLASS(CInvOpenBehaviorColor, 0) {
    using C = CInvOpenBehaviorColor;
    b.Field("Time", &C::m_time);
    b.Field("Start", &C::m_start);
    b.Field("End", &C::m_end);
}

ORVEX_REGISTER_CLASS(CInvOpenBehaviorMove, 0) {
    using C = CInvOpenBehaviorMove;
    b.Field("Time", &C::m_time);
    b.Field("Start", &C::m_start);
    b.Field("End", &C::m_end);
    b.Field("Linear", &C::m_linear);
}

ORVEX_REGISTER_CLASS(CInvOpenBehaviorItemsBlock, 0) {
    using C = CInvOpenBehaviorItemsBlock;
    b.Field("Time", &C::m_time);
    b.Field("Block Threshold", &C::m_blockThreshold);
}

// --- scenario ------------------------------------------------------------------------------------

float CInvOpenBehaviorScenario::GetDuration() {
    std::shared_ptr<CScenario> scenario = m_scenario.lock();
    return scenario ? scenario->GetDuration() : 0.0f;
}

void CInvOpenBehaviorScenario::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>&) {
    if (std::shared_ptr<CScenario> scenario = m_scenario.lock())
        PoseScenarioAtFraction(*scenario, progress);
}

// --- colour --------------------------------------------------------------------------------------

void CInvOpenBehaviorColor::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) {
    // Progress goes on as it comes, without the clamp that the move and items-block behaviours
    // add.
    BlendTargetColor(m_start, m_end, progress, inventory);
}

// --- move ----------------------------------------------------------------------------------------

float CInvOpenBehaviorMove::Ease(float progress) const {
    using InvOpenBehaviorFile::kPi;
    // Half a sine wave, slow at both ends: progress 0 gives 0, 0.25 gives about 0.146, 0.5 gives
    // 0.5 and 1 gives 1.
    return m_linear ? progress : (1.0f + std::sin(kPi * progress - kPi / 2.0f)) / 2.0f;
}

float CInvOpenBehaviorMove::Unease(float eased) const {
    using InvOpenBehaviorFile::kPi;
    // asin accepts only -1 to 1, so eased must lie in [0, 1]; ProgressForPosition clamps before it
    // calls this. About 0.146 gives back 0.25.
    return m_linear ? eased : (std::asin(2.0f * eased - 1.0f) + kPi / 2.0f) / kPi;
}

void CInvOpenBehaviorMove::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) {
    if (!inventory)
        return;
    inventory->SetPosition(vec2::Lerp(m_start, m_end, Ease(InvOpenBehaviorFile::ClampProgress(progress))));
}

float CInvOpenBehaviorMove::ProgressForPosition(const vec2& point,
                                                const std::shared_ptr<CHierarchyObject2D>& inventory) {
    using namespace InvOpenBehaviorFile;
    if (!inventory)
        return 0.0f;
    // Example: "Start" (0, 0), "End" (0, -100) and a local point (30, -25) give direction (0, -1),
    // along 25 and a share of 0.25. The sideways 30 has no effect. Without "Linear", Unease turns
    // 0.25 into 1/3.
    const vec2 segment{m_end.x - m_start.x, m_end.y - m_start.y};
    const float length = std::clamp(VectorLength(segment), kMinSegmentLength, kMaxSegmentLength);
    // Equal ends give a zero direction, so along is 0 and the result is 0 for both kinds of
    // easing.
    const vec2 direction = NormalizedOrZero(segment);
    // "Position" is measured in the parent's coordinates.
    const vec2 local = inventory->WorldToParent(point, false);
    const float along = (local.x - m_start.x) * direction.x + (local.y - m_start.y) * direction.y;
    return Unease(ClampProgress(along / length));
}

// --- items block ---------------------------------------------------------------------------------

void CInvOpenBehaviorItemsBlock::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& inventory) {
    // The flag is written on each call, so it also goes back to false when the bar closes to the
    // threshold or below.
    if (std::shared_ptr<CInventory> game = SceneCast<CInventory>(inventory))
        game->SetOpenFlag(InvOpenBehaviorFile::ClampProgress(progress) > m_blockThreshold);
}

} // namespace Orvex
