/*
 * Turns clicked parts step by step and ends the game once all of them stand in state 0. A click or
 * the skip only gives a part an angle still to turn; the part's update spends that angle frame by
 * frame and moves the state on when none is left. The game lists its parts on load, scatters them
 * at the first set-up and checks their states in its own update, which calls the finish. The
 * listing has to come before the set-up, since an empty list would be marked as arranged with
 * nothing turned.
 */
#include "minigames/gears/LanternMinigame.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/framework/SpeedTurn.h"
#include "platform/windows/ICursor.h"

#include <algorithm>

namespace Orvex {

namespace LanternMinigameFile {
namespace {

// The flag of the cursor-type field (a choice in the editor).
constexpr uint32_t kChoiceFieldFlag = 0x40;

void SetLayerCursorType(int32_t type) {
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr) {
        if (type != 0)
            cursor->SetTypedCursor(CLanternPart::kCursorLayer, type);
        else
            cursor->SetNamedCursor(CLanternPart::kCursorLayer, std::string());
    }
}

} // namespace
} // namespace LanternMinigameFile

namespace LMF = LanternMinigameFile;

ORVEX_REGISTER_CLASS(CLanternPart, 0) {
    using C = CLanternPart;
    b.Field("States count", &C::m_statesCount);
    b.Field("Rotate speed", &C::m_rotateSpeed).Desc("Turning speed in degrees per second");
    b.Field("Current position", &C::m_currentPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Current rotate", &C::m_currentRotate).Flags(FIELDFLAG_MARKED);
    b.Field("Initial Pos", &C::m_initialPos).Flags(FIELDFLAG_MARKED);
    b.Field("Over cursor", &C::m_overCursor).Flags(LMF::kChoiceFieldFlag);
}

ORVEX_REGISTER_CLASS(CLanternMinigame, 0) {
    using C = CLanternMinigame;
    b.Field("Is loaded", &C::m_isLoaded).Flags(FIELDFLAG_MARKED);
}

// --- the parts -----------------------------------------------------------------------------------

CLanternPart::CLanternPart() = default;

CLanternPart::~CLanternPart() = default;

int32_t CLanternPart::StatesCount() const { return std::max<int32_t>(2, m_statesCount); }

float CLanternPart::StepAngle() const { return Angles::kTurn / static_cast<float>(StatesCount()); }

void CLanternPart::StartStep() {
    // A click during a turn is dropped, not queued: setting the angle back to a full step halfway
    // would leave the part's rotation out of line with its state.
    if (!IsTurning())
        m_currentRotate = StepAngle();
}

void CLanternPart::TurnHome() {
    const int32_t n = StatesCount();
    // The state the part stands in once its running step (if any) ends.
    const int32_t landing = (std::clamp(m_currentPosition, 0, n - 1) + (IsTurning() ? 1 : 0)) % n;
    // Already home, or on the running step from n − 1 that ends there, so no angle is added.
    if (landing == 0)
        return;
    const float alreadyLeft = IsTurning() ? m_currentRotate : 0.0f;
    // Counted from n − 1, the step that ends the way lands on state 0.
    m_currentPosition = n - 1;
    // With 6 states and a part at rest in state 2, four steps of 60 degrees are left, 240 in all.
    // With 20 degrees of the step from 2 to 3 still to go, it is 20 + 3 * 60 = 200. Either way the
    // state changes once, at the end of the whole way.
    m_currentRotate = alreadyLeft + StepAngle() * static_cast<float>(n - landing);
}

bool CLanternPart::IsAnimating(float& remaining) {
    if (IsTurning())
        return true;
    return CPanel::IsAnimating(remaining);
}

void CLanternPart::Update(float timeStep) {
    if (!IsTurning())
        return;
    const float angle = SpendTurn(m_currentRotate, Angles::DegreesToRadians(m_rotateSpeed), timeStep);
    // The state moves on only here, so a part clicked in its last state counts as home when the
    // step has ended, not at the click.
    if (m_currentRotate <= 0.0f) {
        m_currentRotate = 0.0f;
        // The next state, wrapping to 0 (a state off the part, set from
        // outside, ends there too).
        const bool inside = m_currentPosition >= 0 && m_currentPosition < StatesCount() - 1;
        m_currentPosition = inside ? m_currentPosition + 1 : 0;
    }
    RotateBy(angle);
}

void CLanternPart::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    // With 0 the part has no hover cursor, and the layer is left alone both here and on leaving.
    if (m_overCursor != 0)
        LMF::SetLayerCursorType(m_overCursor);
}

void CLanternPart::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    if (m_overCursor != 0)
        LMF::SetLayerCursorType(0);
}

void CLanternPart::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    // A part asks no owner: the lantern's finish takes its input away.
    if (kind == CLICK_LEFT || kind == CLICK_TOUCH)
        StartStep();
}

// --- the mini-game -------------------------------------------------------------------------------

CLanternMinigame::CLanternMinigame() = default;

CLanternMinigame::~CLanternMinigame() = default;

bool CLanternMinigame::IsSolved() const {
    return std::all_of(m_parts.begin(), m_parts.end(),
                       [](const std::shared_ptr<CLanternPart>& part) { return part->m_currentPosition == 0; });
}

void CLanternMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    FindObjectsOfClass(m_parts, GetSelfObject());
    // A saved state can lie outside the range, such as 7 for a part that now has 6 states; it
    // becomes home.
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        if (!SavedIndexWithin(part->m_currentPosition, part->StatesCount(), part->GetName(), "Current position"))
            part->m_currentPosition = 0;
}

void CLanternMinigame::SetUpGame() {
    // A restored arrangement stays as it was saved; a new draw would throw away the player's
    // progress.
    if (m_isLoaded)
        return;
    for (const std::shared_ptr<CLanternPart>& part : m_parts) {
        const int32_t n = part->StatesCount();
        const float r = OrvexRandUnit();
        // For r below 1 this gives 1 to n − 1, so not home. With 6 states and r = 0.5, 2.5 is cut
        // to 2 and k is 3, which is half a turn.
        const int32_t k = static_cast<int32_t>(static_cast<float>(n - 1) * r) + 1;
        part->m_currentPosition = k;
        part->m_initialPos = static_cast<float>(k) * Angles::kTurn / static_cast<float>(n);
        part->SetRotation(part->m_initialPos);
    }
    m_isLoaded = true;
}

void CLanternMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    // An empty list counts as solved, so without the test for it the finish would be called again
    // in later updates.
    if (!IsActive() || m_parts.empty() || !IsSolved())
        return;
    // Finished once: the list is emptied after the finish has taken the
    // parts' input.
    Finish();
    m_parts.clear();
}

void CLanternMinigame::Finish() {
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        part->SetNoInput(true);
    CBaseMinigame::Finish();
}

void CLanternMinigame::Solve() {
    // Without parts nothing would ever finish the skip.
    if (m_parts.empty())
        Finish();
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        part->TurnHome();
}

} // namespace Orvex
