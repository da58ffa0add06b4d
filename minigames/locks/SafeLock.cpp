/*
 * Turns a dial with the pointer and enters a code from the places where it is let go. A press
 * grabs the dial, Update then follows the pointer each frame, and letting go passes the dial's
 * place to EnterSymbol, which shows it, checks it and fires the events. The turns alternate in
 * direction: EnterSymbol sets the direction of the next turn, and TurnWithPointer ignores movement
 * against it. A wrong entry marks the sequence corrupted but entry goes on to the last symbol, and
 * only Reset starts a new one.
 */
#include "minigames/locks/SafeLock.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "input/NewInput.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/locks/LockFields.h"

#include <cmath>

namespace Orvex {

namespace SafeLockFile {
namespace {

const char* const kLabelNames[DialCode::kSymbols] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
const char* const kSolutionNames[DialCode::kSymbols] = {"Solution1", "Solution2", "Solution3", "Solution4",
                                                        "Solution5"};
const char* const kOnCorrect = "OnCorrectSymbolSet";
const char* const kOnIncorrect = "OnIncorrectSymbolSet";
const char* const kOnCompleted = "OnSequenceCompleted";
const char* const kOnCorrupted = "OnSequenceCorrupted";
// The editor attribute of "FirstRotation".
constexpr uintptr_t kFirstRotationAttribute = 64;
// The nearest position is searched from this distance down.
constexpr float kFarthest = 5.0f;

// Null when there is no engine or its input is not a CNewInput; the two callers below then report
// failure or a button that is not held.
std::shared_ptr<CNewInput> Input() {
    ILorq* root = GetEngineInterface();
    return root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
}

} // namespace
} // namespace SafeLockFile

namespace SLF = SafeLockFile;

ORVEX_REGISTER_CLASS(CSafeLock, 0) {
    using C = CSafeLock;
    RegisterFieldArray(b, SLF::kLabelNames, &C::m_labels);
    RegisterFieldArray(b, SLF::kSolutionNames, &C::m_solutions);
    b.Field("Step sound", &C::m_stepSound);
    b.Field("FirstRotation", &C::m_firstRotation).Extra(SLF::kFirstRotationAttribute);
    // The code entered so far, kept by a saved game.
    b.Field("Entered Count", &C::m_enteredCount).Flags(FIELDFLAG_MARKED);
    b.Field("Corrupted", &C::m_corrupted).Flags(FIELDFLAG_MARKED);
    b.Field("Turn Direction", &C::m_turnDirection).Flags(FIELDFLAG_MARKED);
    b.Field("Dial Position", &C::m_position).Flags(FIELDFLAG_MARKED);
    b.Method("Reset", &C::Reset);
    b.Event("Events", SLF::kOnCorrect);
    b.Event("Events", SLF::kOnIncorrect);
    b.Event("Events", SLF::kOnCompleted);
    b.Event("Events", SLF::kOnCorrupted);
}

CSafeLock::CSafeLock() = default;

CSafeLock::~CSafeLock() = default;

bool CSafeLock::PointerPosition(vec2& position) {
    std::shared_ptr<CNewInput> input = SLF::Input();
    if (!input)
        return false;
    position = input->GetPointerPosition();
    return true;
}

bool CSafeLock::IsLeftButtonHeld() {
    std::shared_ptr<CNewInput> input = SLF::Input();
    return input && input->IsButtonHeld(0);
}

void CSafeLock::OnLoaded() {
    CMinigameObject::OnLoaded();
    m_dialAngle = GetWorldRotation();
    // A saved entry beyond the code, or a direction or place the dial has
    // not, is not used.
    if (!SavedIndexWithin(m_enteredCount, static_cast<int64_t>(DialCode::kSymbols) + 1, GetName(), "Entered Count"))
        m_enteredCount = 0;
    if (!SavedIndexWithin(m_position, m_positionCount, GetName(), "Dial Position"))
        m_position = 0;
    // 0 is allowed and means that the next movement chooses the direction.
    if (m_turnDirection != 0 && m_turnDirection != DialCode::kLeft && m_turnDirection != DialCode::kRight) {
        LogWarning("%s: \"Turn Direction\" %d is no direction; not used", GetName().c_str(), m_turnDirection);
        m_turnDirection = 0;
    }
}

void CSafeLock::OnMouseButtonDown(int32_t button, const vec2& position) {
    CMinigameObject::OnMouseButtonDown(button, position);
    if (button != WIDGET_BUTTON_LEFT)
        return;
    m_grabbed = true;
    // The starting point of the first movement. It should come from the same source
    // TurnWithPointer reads, and the event's position serves only when that gives nothing.
    if (!PointerPosition(m_lastPointer))
        m_lastPointer = position;
}

void CSafeLock::Update(float timeStep) {
    CMinigameObject::Update(timeStep);
    if (!m_grabbed)
        return;
    // The button is polled here because it may be let go away from the dial.
    if (!IsLeftButtonHeld()) {
        // Let go (anywhere): the turn enters its symbol, also when the dial
        // did not move.
        m_grabbed = false;
        // Takes up the snapped rotation, dropping what the pointer moved beyond it, so the next
        // turn starts from the place shown.
        m_dialAngle = GetRotation();
        // Still 0 when the dial was pressed and let go without a turn before any direction was
        // set; that entry counts as a left turn.
        if (m_turnDirection != DialCode::kLeft && m_turnDirection != DialCode::kRight)
            m_turnDirection = DialCode::kLeft;
        // A place the dial has not (set from outside) reads as the first.
        const int32_t position = m_position >= 0 && m_position < m_positionCount ? m_position : 0;
        // Numbers run against the places: place 1 gives kPositions - 1, and place 0 gives
        // kPositions, which EnterSymbol turns into 0.
        EnterSymbol(DialCode::kPositions - position, m_turnDirection);
        return;
    }
    TurnWithPointer();
}

void CSafeLock::TurnWithPointer() {
    vec2 pointer;
    if (!PointerPosition(pointer))
        return;
    const vec2 centre = GetWorldPosition();
    // Unwrapped: a pass over the line above the centre gives nearly a whole
    // turn of the wrong sign, which the direction refuses or StepDial folds
    // back into the small true amount.
    const float way = DialCode::PointerAngle(centre, m_lastPointer) - DialCode::PointerAngle(centre, pointer);
    // Stored before the checks below, so movement in the refused direction is lost and not saved
    // up. After going back, the pointer turns the dial again as soon as it moves the right way.
    m_lastPointer = pointer;
    if (!std::isfinite(way))
        return;
    // The first real movement fixes the direction for the whole turn: a way of -0.1 makes it a
    // left turn, and later positive amounts are then ignored.
    if (m_turnDirection == 0 && way != 0.0f)
        m_turnDirection = way < 0.0f ? DialCode::kLeft : DialCode::kRight;
    if ((way < 0.0f && m_turnDirection == DialCode::kLeft) || (way > 0.0f && m_turnDirection == DialCode::kRight)) {
        m_dialAngle += way;
        StepDial();
    }
}

// Keeps two angles: m_dialAngle follows the pointer exactly, while the rotation shown snaps to the
// nearest place. Small movements therefore add up until the dial jumps. With 4 places a step is a
// quarter turn, so an angle of 0.3 turns is 0.05 from place 1 and 0.2 from place 2, and shows
// place 1.
void CSafeLock::StepDial() {
    m_dialAngle = Angles::WrapTurn(m_dialAngle);
    const float step = Angles::kTurn / static_cast<float>(m_positionCount);
    int32_t nearest = 0;
    float best = SLF::kFarthest;
    for (int32_t k = 0; k < m_positionCount; ++k) {
        const float distance = std::fabs(static_cast<float>(k) * step - m_dialAngle);
        // At equal distance the lower place wins.
        if (distance < best) {
            best = distance;
            nearest = k;
        }
    }
    SetRotation(static_cast<float>(nearest) * step);
    if (nearest != m_position)
        PlaySoundByName(m_stepSound);
    m_position = nearest;
}

void CSafeLock::EnterSymbol(int32_t number, int32_t direction) {
    if (number == DialCode::kPositions)
        number = 0;
    // Once all symbols are in, further turns enter nothing and fire no events until Reset.
    if (m_enteredCount < 0 || m_enteredCount >= static_cast<int32_t>(DialCode::kSymbols))
        return;
    const auto place = static_cast<size_t>(m_enteredCount);
    DialCode::ShowOnLabel(m_labels, place, DialCode::Symbol(direction, number));
    // Only the first symbol needs its direction checked, as each later turn is forced to the
    // opposite of the one before. A wrong first direction corrupts the code even if the number is
    // right.
    if (m_enteredCount == 0 && direction != m_firstRotation && !m_corrupted) {
        m_corrupted = true;
        FireEventActions(SLF::kOnCorrupted);
    }
    // Skipped once corrupted, so the corrupted event fires once per sequence, just before the
    // incorrect event of the same symbol. Every later symbol then counts as incorrect, even with a
    // matching number.
    if (!m_corrupted && number != m_solutions[place]) {
        m_corrupted = true;
        FireEventActions(SLF::kOnCorrupted);
    }
    FireEventActions(m_corrupted ? SLF::kOnIncorrect : SLF::kOnCorrect);
    ++m_enteredCount;
    if (m_enteredCount == static_cast<int32_t>(DialCode::kSymbols) && !m_corrupted)
        FireEventActions(SLF::kOnCompleted);
    // The next turn goes the other way.
    m_turnDirection = direction == DialCode::kLeft ? DialCode::kRight : DialCode::kLeft;
}

void CSafeLock::Reset() {
    m_turnDirection = 0;
    SetRotation(0.0f);
    // Cleared along with the rotation, since StepDial adds to this angle and would otherwise bring
    // the old place back at the next movement.
    m_dialAngle = 0.0f;
    m_position = 0;
    m_enteredCount = 0;
    DialCode::ClearLabels(m_labels);
    m_corrupted = false;
}

} // namespace Orvex
