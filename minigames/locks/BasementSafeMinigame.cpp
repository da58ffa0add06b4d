/*
 * Runs a code entry in which wheel turns move a row of letter windows. RotateBy records the step
 * count and direction and starts the wheel; Update notices the end of the turn, hands the recorded
 * step to ApplyStep, and judges the code once the current index has passed the last window and
 * nothing moves. The index, the pending step and the wheel's rotator are the state that ties these
 * calls together. Reset and Solve use the same path by setting the index and letting Update do the
 * rest.
 */
#include "minigames/locks/BasementSafeMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/DelayedActions.h"
#include "minigames/locks/CipherSlideField.h"

#include <cmath>

namespace Orvex {

namespace BasementSafeMinigameFile {
namespace {

const char* const kOnGoodCode = "OnGoodCode";
const char* const kOnBadCode = "OnBadCode";
const char* const kRotateSound = "minigame_BasementSafe_RotateWheel_";
// The turn the reset plays the sound of.
constexpr int32_t kResetSoundSteps = 4;

} // namespace
} // namespace BasementSafeMinigameFile

namespace BSF = BasementSafeMinigameFile;

// The list of windows, the running turn and the pending step are not registered. The eight bound
// methods take no arguments and drop RotateBy's result, so a caller using them does not learn that
// a turn was refused.
ORVEX_REGISTER_CLASS(CBasementSafeMinigame, 0) {
    using C = CBasementSafeMinigame;
    b.Field("Wheel", &C::m_wheel);
    b.Field("Letter count", &C::m_letterCount);
    b.Field("Cipher parent", &C::m_cipherParent);
    b.Field("Wheel Speed", &C::m_wheelSpeed);
    b.Event("Events", BSF::kOnBadCode);
    b.Event("Events", BSF::kOnGoodCode);
    b.Field("Current digit index", &C::m_currentDigitIndex).Flags(FIELDFLAG_MARKED);
    b.Method("Rotate2Right", &C::Rotate2Right);
    b.Method("Rotate2Left", &C::Rotate2Left);
    b.Method("Rotate3Right", &C::Rotate3Right);
    b.Method("Rotate3Left", &C::Rotate3Left);
    b.Method("Rotate4Right", &C::Rotate4Right);
    b.Method("Rotate4Left", &C::Rotate4Left);
    b.Method("Rotate7Right", &C::Rotate7Right);
    b.Method("Rotate7Left", &C::Rotate7Left);
}

CBasementSafeMinigame::CBasementSafeMinigame() = default;

CBasementSafeMinigame::~CBasementSafeMinigame() = default;

void CBasementSafeMinigame::SetUpGame() {
    // Emptied first so that no window from an earlier set-up stays in the list. The order in which
    // the search fills it is the order of entry, since m_currentDigitIndex counts through it.
    m_letterFields.clear();
    FindObjectsOfClass(m_letterFields, m_cipherParent.lock());
    // Only the very first set-up hides the windows; a later one leaves those already entered as
    // visible as they were.
    if (!IsFirstTimeInitialized())
        return;
    for (const auto& window : m_letterFields)
        window->FadeOut(0.0f);
}

bool CBasementSafeMinigame::IsBusy() const {
    // A turn that has finished still counts as busy until Update clears the pointer and applies
    // its step. Otherwise a new RotateBy in between could overwrite the pending step before it
    // reached the windows.
    if (m_wheelTurn)
        return true;
    for (const auto& window : m_letterFields)
        if (window->IsSliding())
            return true;
    return false;
}

// The answer is true for an empty list, which is why Update has to leave before judging when there
// are no windows.
bool CBasementSafeMinigame::IsCodeCorrect() const {
    for (const auto& window : m_letterFields)
        if (!window->IsAtSolution())
            return false;
    return true;
}

bool CBasementSafeMinigame::RotateBy(int32_t steps, bool right) {
    // The index test refuses a further turn between the last window's step and the judgement, and
    // also every turn when there are no windows. The letter count must not be zero because the
    // angle below is divided by it.
    if (!IsActive() || IsBusy() || !m_wheel.lock() || m_currentDigitIndex >= m_letterFields.size() ||
        m_letterCount == 0)
        return false;
    // Kept until the wheel stops; Update passes both values to ApplyStep.
    m_pendingSteps = steps;
    m_pendingRight = right;
    // With 12 letters, 3 steps make 2π / 12 × 3 = π / 2, a quarter turn; a turn to the left gets
    // the negative angle.
    const float angle = Angles::kTurn / static_cast<float>(m_letterCount) * static_cast<float>(steps);
    RotateWheel(right ? angle : -angle);
    PlayRotateSound(steps);
    return true;
}

void CBasementSafeMinigame::RotateWheel(float radians) {
    // Reset can come here in the middle of a turn. The old rotator is detached before it is
    // dropped, so that it cannot go on moving the wheel against the new one.
    if (m_wheelTurn) {
        m_wheelTurn->DetachTarget();
        m_wheelTurn.reset();
    }
    std::shared_ptr<CWidget> wheel = m_wheel.lock();
    // Without a wheel m_wheelTurn stays empty, so Update sees no finished turn and applies no
    // step.
    if (!wheel)
        return;
    // Converts degrees a second to radians a second: 90 gives about 1.571, so a quarter turn takes
    // one second. A speed of zero yields a duration of zero instead of a division by zero, and
    // fabs keeps the time positive for left turns and negative speeds.
    const float speed = m_wheelSpeed * Angles::kPi / 180.0f;
    const float seconds = speed != 0.0f ? std::fabs(radians / speed) : 0.0f;
    m_wheelTurn = RotateObject(wheel, Angles::RadiansToDegrees(radians), seconds, 0.0f);
}

void CBasementSafeMinigame::PlayRotateSound(int32_t steps) {
    // A turn by 3 asks for "minigame_BasementSafe_RotateWheel_3.snd", so each step count in use
    // needs a sound of its own.
    PlaySoundByName(BSF::kRotateSound + std::to_string(steps) + ".snd");
}

void CBasementSafeMinigame::ApplyStep(int32_t steps, bool right) {
    // The turn home started by Reset ends here with 0 steps: no window moves, and the index stays
    // at 0.
    if (steps <= 0)
        return;
    // Later windows move along, so each one gathers the turns made before its own. After 2 right,
    // 3 right and 4 left, window 0 has gone up 2, window 1 up 2 + 3 = 5, and window 2 up 2 + 3 - 4
    // = 1.
    for (size_t i = m_currentDigitIndex; i < m_letterFields.size(); ++i) {
        const std::shared_ptr<CCipherSlideField>& window = m_letterFields[i];
        if (right)
            window->SlideUpBy(steps);
        else
            window->SlideDownBy(steps);
        // Only the current window is revealed; those after it slide along without being faded in.
        if (i == m_currentDigitIndex)
            window->FadeInDefault();
    }
    // After the last window the index equals the number of windows, which Update takes as the sign
    // that the entry is complete.
    ++m_currentDigitIndex;
}

void CBasementSafeMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (m_wheelTurn && m_wheelTurn->IsFinished()) {
        // Cleared before the step is applied, so from here on only sliding windows keep the safe
        // busy.
        m_wheelTurn.reset();
        ApplyStep(m_pendingSteps, m_pendingRight);
    }
    // Waiting for the slides means the code is judged with every window at rest.
    if (IsBusy())
        return;
    // Without windows there is no code to judge, and a finished safe is
    // done judging.
    if (m_letterFields.empty() || IsFinished())
        return;
    if (m_currentDigitIndex < m_letterFields.size())
        return;
    // Set back before the event fires, so one entry is judged once and the event's actions already
    // find a new entry begun. The windows are not moved here: the next entry goes on from where
    // they stand unless something resets them.
    m_currentDigitIndex = 0;
    FireEventActions(IsCodeCorrect() ? BSF::kOnGoodCode : BSF::kOnBadCode);
}

void CBasementSafeMinigame::Reset() {
    if (!IsActive())
        return;
    m_currentDigitIndex = 0;
    // Cancels a step still waiting for the wheel; the turn home would otherwise deliver it to the
    // windows when it ends.
    m_pendingSteps = 0;
    for (const auto& window : m_letterFields) {
        // Running slides and fades are completed first, so the move to the start does not compete
        // with them.
        window->FinishAnimations();
        window->SlideToInitial();
        window->FadeOutDefault();
    }
    std::shared_ptr<CWidget> wheel = m_wheel.lock();
    // The angle is wrapped to within half a turn so that the way back is the shorter one: a wheel
    // at 270 degrees counts as -90 and turns by +90. Without a wheel the angle is 0 and
    // RotateWheel leaves early.
    const float rotation = wheel ? Angles::WrapHalfTurn(wheel->GetRotation()) : 0.0f;
    RotateWheel(-rotation);
    // The sound is the one for 4 steps however far the wheel has to go.
    PlayRotateSound(BSF::kResetSoundSteps);
}

void CBasementSafeMinigame::Solve() {
    for (const auto& window : m_letterFields) {
        window->FinishAnimations();
        window->SlideToSolution();
        window->FadeInDefault();
    }
    // Marks the entry as complete, so Update judges the code once the slides end. A step still
    // pending from a running turn then finds no window left to move.
    m_currentDigitIndex = static_cast<uint32_t>(m_letterFields.size());
}

void CBasementSafeMinigame::DetachFromHierarchy() {
    // Lets go of the windows and the rotator before the base class detaches; with the list empty,
    // an Update after this would judge nothing.
    m_letterFields.clear();
    m_wheelTurn.reset();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
