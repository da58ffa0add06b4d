/*
 * Works a dial whose code is a row of symbols, each made of a turning direction and a position.
 * Drag and rotation gestures both feed ApplyTurn; when the hand lets go, StartSnap picks the
 * nearest position, RunSnap brings the dial there and CommitTurn turns the distance into a symbol
 * for EnterSymbol. That method shows the symbol, compares it with the solution and locks the dial
 * when the code is full. Drag and rotation exclude each other through two flags, and a snap waits
 * while either is set. Reset clears the entry at once and lets a spin, run by Update, carry the
 * dial home.
 */
#include "minigames/locks/NewSafeLockMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Label.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/locks/LockFields.h"
#include "platform/windows/GestureEventInfo.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace Orvex {

namespace NewSafeLockFile {
namespace {

const char* const kLabelNames[DialCode::kSymbols] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
const char* const kSolutionNames[DialCode::kSymbols] = {"Solution1", "Solution2", "Solution3", "Solution4",
                                                        "Solution5"};
const char* const kTextNames[DialCode::kPositions] = {"Text1", "Text2", "Text3", "Text4", "Text5",
                                                      "Text6", "Text7", "Text8", "Text9", "Text10"};
const char* const kStepCountNames[DialCode::kSymbols] = {"Solution2_0", "Solution2_1", "Solution2_2", "Solution2_3",
                                                         "Solution2_4"};
const char* const kOnCorrect = "OnCorrectSymbolSet";
const char* const kOnIncorrect = "OnIncorrectSymbolSet";
const char* const kOnCompleted = "OnSequenceCompleted";
const char* const kOnWrongCompleted = "OnWrongSequenceCompleted";
const char* const kOnCorrupted = "OnSequenceCorrupted";
const char* const kOnBlocked = "OnSafeBlocked";
const char* const kOnClickWhenAllSet = "OnClickWhenAllSet";
// Below this the reset spin is home.
constexpr float kResetDone = 0.01f;
// A turn this near a whole position counts as reaching it.
constexpr float kNearWhole = 0.001f;

// The next whole number away from zero when x is within a thousandth of
// it, else x.
float SnapToNearWhole(float x) {
    // 2.9995 becomes 3 and -2.9995 becomes -3, so the truncation in CommitTurn does not lose a
    // position to rounding. A value just past a whole one, such as 3.0005, truncates correctly by
    // itself.
    if (x > 0.0f && std::ceil(x) - x < kNearWhole)
        return std::ceil(x);
    if (x <= 0.0f && x - std::floor(x) < kNearWhole)
        return std::floor(x);
    return x;
}

} // namespace
} // namespace NewSafeLockFile

namespace NSF = NewSafeLockFile;

ORVEX_REGISTER_CLASS(CNewSafeLockMinigame, 0) {
    using C = CNewSafeLockMinigame;
    RegisterFieldArray(b, NSF::kLabelNames, &C::m_labels);
    RegisterFieldArray(b, NSF::kSolutionNames, &C::m_solutions);
    const auto textEditor = [](FieldDeclaration& field, size_t) { field.Flags(FIELDFLAG_TEXT_KEY); };
    RegisterFieldArray(b, "Left Texts", NSF::kTextNames, &C::m_leftTexts, textEditor);
    RegisterFieldArray(b, "Right Texts", NSF::kTextNames, &C::m_rightTexts, textEditor);
    b.Field("Step sound", &C::m_stepSound).Flags(FIELDFLAG_FILE_NAME).Filter("");
    b.Field("Reset sound", &C::m_resetSound).Flags(FIELDFLAG_FILE_NAME).Filter("");
    b.Field("Is locked", &C::m_locked).Flags(FIELDFLAG_MARKED);
    // OnLoaded works these out again from the solutions, so the values in a save do not last
    // beyond loading.
    RegisterFieldArray(b, NSF::kStepCountNames, &C::m_stepCounts,
                       [](FieldDeclaration& field, size_t) { field.Flags(FIELDFLAG_MARKED); });
    b.Field("LastSymbol", &C::m_lastSymbol).Flags(FIELDFLAG_MARKED);
    b.Method("Reset", &C::Reset);
    b.Method("ForceSolve", &C::ForceSolve);
    b.Event("Events", NSF::kOnCorrect);
    b.Event("Events", NSF::kOnIncorrect);
    b.Event("Events", NSF::kOnCompleted);
    b.Event("Events", NSF::kOnWrongCompleted);
    b.Event("Events", NSF::kOnCorrupted);
    b.Event("Events", NSF::kOnBlocked);
    b.Event("Events", NSF::kOnClickWhenAllSet);
    b.Field("Entered Length", &C::m_enteredLength).Flags(FIELDFLAG_MARKED);
    b.Field("Sequence Corrupted", &C::m_corrupted).Flags(FIELDFLAG_MARKED);
    b.Field("Current Step", &C::m_currentStep).Flags(FIELDFLAG_MARKED);
}

CNewSafeLockMinigame::CNewSafeLockMinigame() = default;

CNewSafeLockMinigame::~CNewSafeLockMinigame() = default;

void CNewSafeLockMinigame::PlayStep() const { PlaySoundByName(m_stepSound); }

// --- gestures ------------------------------------------------------------------------------------

void CNewSafeLockMinigame::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // The turns, and the tap that brings a click (a locked dial answers it).
    kinds.clear();
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_ROTATION);
}

// The total and the sound mark start equal; a difference left between them would count as travel
// and could sound a step before the dial has moved.
void CNewSafeLockMinigame::BeginTurn() {
    m_turnStartRotation = GetWorldRotation();
    m_turnTotal = 0.0f;
    m_soundMark = 0.0f;
}

void CNewSafeLockMinigame::DoDragStart(SDragGestureEventInfo& record) {
    // Filled in before the checks, so the record gets its input mode even when the dial refuses
    // the drag.
    record.inputMode = GetInputMode();
    if (!TakesTurns() || m_rotating)
        return;
    m_dragging = true;
    m_lastPointer = record.position;
    BeginTurn();
}

void CNewSafeLockMinigame::DoDragUpdate(SDragGestureEventInfo& record) {
    if (!m_dragging || !TakesTurns() || m_rotating)
        return;
    const vec2 centre = GetWorldPosition();
    // The turn is the change of the pointer's angle around the dial's centre between two events.
    // Storing the pointer afterwards makes the next event add only its own part.
    const float from = DialCode::PointerAngle(centre, m_lastPointer);
    const float to = DialCode::PointerAngle(centre, record.position);
    m_lastPointer = record.position;
    ApplyTurn(from - to);
}

void CNewSafeLockMinigame::DoDragEnd(SDragGestureEventInfo&) {
    if (!m_dragging || !TakesTurns() || m_rotating)
        return;
    m_dragging = false;
    StartSnap();
}

// While a drag holds the dial the rotation is not taken up, so the same hand movement cannot turn
// it twice.
void CNewSafeLockMinigame::DoRotateStart(SRotateGestureEventInfo&) {
    if (!TakesTurns() || m_dragging)
        return;
    m_rotating = true;
    BeginTurn();
}

void CNewSafeLockMinigame::DoRotateUpdate(SRotateGestureEventInfo& record) {
    if (m_rotating && TakesTurns() && !m_dragging)
        ApplyTurn(record.rotationChange);
}

void CNewSafeLockMinigame::DoRotateEnd(SRotateGestureEventInfo&) {
    if (!m_rotating || !TakesTurns() || m_dragging)
        return;
    m_rotating = false;
    StartSnap();
}

void CNewSafeLockMinigame::ApplyTurn(float change) {
    // A jump this large comes from the pointer's angle wrapping between two
    // events, or from a damaged record.
    if (!std::isfinite(change) || std::fabs(change) >= Angles::kPi)
        return;
    // The sum has a sign, so turning back cancels turning forward. The snap does not add to it:
    // the total holds only what the hand did.
    m_turnTotal += change;
    // A provisional direction from the first movement, used for the snap's sound. CommitTurn
    // decides again by the net total: 0.3 one way and 0.8 back counts as the second way.
    if (m_turnDirection == 0 && m_turnTotal != 0.0f)
        m_turnDirection = m_turnTotal > 0.0f ? DialCode::kRight : DialCode::kLeft;
    RotateBy(change);
}

// Both distances are zero or negative. At 2.3 positions they are -0.7 to the higher and -0.3 to
// the lower, and the one closer to zero wins; at exactly 2.5 the higher wins.
void CNewSafeLockMinigame::StartSnap() {
    const float f = GetRotation() / kPositionAngle;
    const float toHigher = (f - std::ceil(f)) * kPositionAngle;
    const float toLower = (std::floor(f) - f) * kPositionAngle;
    // The sign carries the way to go: negative raises the rotation, positive lowers it. So 2.7
    // gives -0.3 and ends at 3, while 2.3 gives 0.3 and ends at 2.
    m_snapRemaining = toLower <= toHigher ? toHigher : -toLower;
    m_snapping = true;
    // Kept for the first frame of the snap, which decides from its sign whether to sound a step.
    m_snapFirstDelta = m_snapRemaining;
}

// --- the frame -----------------------------------------------------------------------------------

void CNewSafeLockMinigame::Update(float timeStep) {
    // The reset spin has the frame to itself; neither the base update nor a snap runs until it is
    // over.
    if (m_resetting) {
        RunResetSpin(timeStep);
        return;
    }
    CMinigameObject::Update(timeStep);
    if (m_snapping && !m_dragging && !m_rotating)
        RunSnap(timeStep);
    if (m_soundCooldown > 0.0f)
        m_soundCooldown -= timeStep;
    // Sounds follow the distance turned since the last mark, not time: with a step of 10 degrees,
    // one for each 10 degrees of travel at most. The cooldown keeps a fast turn from piling sounds
    // on one another.
    if (m_soundCooldown <= 0.0f &&
        std::fabs(m_soundMark - m_turnTotal) >= Angles::DegreesToRadians(m_soundStepDegrees)) {
        m_soundMark = m_turnTotal;
        if (!m_stepSound.empty()) {
            PlayStep();
            m_soundCooldown = kSoundCooldown;
        }
    }
}

void CNewSafeLockMinigame::RunResetSpin(float timeStep) {
    if (std::fabs(m_resetRemaining) < NSF::kResetDone) {
        EndResetSpin();
        return;
    }
    // Limited to what is left, so the dial does not swing past zero, and given the sign of the
    // remaining turn.
    const float step = std::copysign(std::min(kTurnSpeed * timeStep, std::fabs(m_resetRemaining)), m_resetRemaining);
    // A step sounds when the remaining turn drops below a whole number of positions: from 2.1 to
    // 1.9 the truncated value goes from 2 to 1, from 1.9 to 1.7 it stays.
    if (std::trunc(m_resetRemaining / kPositionAngle) != std::trunc((m_resetRemaining - step) / kPositionAngle))
        PlayStep();
    m_resetRemaining -= step;
    RotateBy(step);
}

void CNewSafeLockMinigame::EndResetSpin() {
    // Set outright, which removes the small remainder below the threshold.
    SetRotation(0.0f);
    m_resetting = false;
    m_atZero = true;
    m_resetRemaining = 0.0f;
}

void CNewSafeLockMinigame::RunSnap(float timeStep) {
    float step = kTurnSpeed * timeStep;
    if (m_snapRemaining > 0.0f) {
        // The last move is cut to the remainder, so the dial lands on the position and the turn
        // can be committed.
        if (m_snapRemaining < step) {
            step = m_snapRemaining;
            m_snapping = false;
        }
        m_snapRemaining -= step;
        RotateBy(-step);
    } else {
        if (-m_snapRemaining < step) {
            step = -m_snapRemaining;
            m_snapping = false;
        }
        m_snapRemaining += step;
        RotateBy(step);
    }
    if (m_snapRemaining == 0.0f)
        m_snapping = false;
    if (!m_snapping)
        CommitTurn();
    // The snap carries the dial on in the turning direction: one more step.
    if ((m_snapFirstDelta < 0.0f && m_turnDirection == DialCode::kRight) ||
        (m_snapFirstDelta > 0.0f && m_turnDirection == DialCode::kLeft))
        PlayStep();
    // Cleared after the first frame, so one snap adds one sound at most.
    m_snapFirstDelta = 0.0f;
}

// Runs when a snap has ended. A turn that came to less than one position enters no symbol, but its
// total and direction are cleared all the same.
void CNewSafeLockMinigame::CommitTurn() {
    // The rotation falls as the position number rises, hence start minus present: from 0 to three
    // positions lower gives 3.
    const float passed = NSF::SnapToNearWhole((m_turnStartRotation - GetRotation()) / kPositionAngle);
    // A hostile rotation is no number of positions.
    const auto n = std::isfinite(passed) ? static_cast<int64_t>(std::trunc(passed)) : 0;
    if (n != 0) {
        // Full circles drop out, so 13 positions move the dial by 3. Reducing first also keeps the
        // sum below small enough for 32 bits.
        const auto r = static_cast<int32_t>(n % DialCode::kPositions);
        if (r != 0)
            m_atZero = false;
        // Adding the size of the dial brings a negative remainder back into range: from 0, three
        // positions down on a dial of ten is -3, then 7.
        m_currentStep = ((m_currentStep + r) % DialCode::kPositions + DialCode::kPositions) % DialCode::kPositions;
        if (m_currentStep == 0)
            m_atZero = true;
        // Taken from the hand's net movement, because the position alone cannot tell which way the
        // dial went.
        m_turnDirection = m_turnTotal >= 0.0f ? DialCode::kRight : DialCode::kLeft;
        EnterSymbol(m_currentStep, m_turnDirection);
    }
    m_turnTotal = 0.0f;
    m_turnDirection = 0;
}

// --- the code ------------------------------------------------------------------------------------

void CNewSafeLockMinigame::EnterSymbol(int32_t position, int32_t direction) {
    // One past the last position is the same place as 0.
    if (position == DialCode::kPositions)
        position = 0;
    // A full code takes no more symbols until the length is cleared.
    if (m_enteredLength < 0 || m_enteredLength >= static_cast<int32_t>(DialCode::kSymbols))
        return;
    // A position off the dial (a damaged save) is shown as it is.
    const auto place = static_cast<size_t>(m_enteredLength);
    const std::string symbol = DialCode::Symbol(direction, position);
    const auto& texts = direction == DialCode::kLeft ? m_leftTexts : m_rightTexts;
    // A position off the dial must not index the texts. The reference binds to a temporary string,
    // which lives as long as the reference does.
    const std::string& own =
        position >= 0 && position < DialCode::kPositions ? texts[static_cast<size_t>(position)] : std::string();
    DialCode::ShowOnLabel(m_labels, place, own.empty() ? symbol : own);
    // The symbol is compared, not the text shown, so the authored texts can say anything without
    // changing the code. One wrong symbol spoils the entry until it is cleared, and the event
    // fires for the first one only.
    if (!m_corrupted && symbol != m_solutions[place]) {
        m_corrupted = true;
        FireEventActions(NSF::kOnCorrupted);
    }
    // Steps from the previous symbol, positive to the left and negative to the right. On a dial of
    // ten, from 3 to 1 is -2, which is 8 to the left; from 3 to 5 is 2, which is -8 to the right.
    int64_t steps = static_cast<int64_t>(position) - m_lastSymbol;
    if (direction == DialCode::kLeft) {
        if (steps < 0)
            steps += DialCode::kPositions;
    } else if (steps > 0) {
        steps -= DialCode::kPositions;
    }
    m_lastSymbol = position;
    // The step count only chooses between these two events. Whether the lock opens depends on the
    // symbols.
    FireEventActions(steps == m_stepCounts[place] ? NSF::kOnCorrect : NSF::kOnIncorrect);
    ++m_enteredLength;
    if (m_enteredLength == static_cast<int32_t>(DialCode::kSymbols)) {
        // A full code locks the dial whether it is right or wrong. Only a right one also sets
        // m_opened, after which Reset does nothing.
        m_locked = true;
        if (!m_corrupted) {
            FireEventActions(NSF::kOnCompleted);
            m_opened = true;
        } else {
            FireEventActions(NSF::kOnWrongCompleted);
        }
    }
}

// Gives the step counts that EnterSymbol expects, by the same signed rule and also starting from
// 0. On a dial of ten, the solutions L3, R7, L2 give 3, then 4 - 10 = -6, then -5 + 10 = 5.
void CNewSafeLockMinigame::DeriveStepCounts() {
    int32_t previous = 0;
    for (size_t i = 0; i < DialCode::kSymbols; ++i) {
        const std::string& solution = m_solutions[i];
        // A solution too short to hold a direction and a digit counts 0 and leaves the previous
        // digit as the base for the next one.
        if (solution.size() < 2) {
            m_stepCounts[i] = 0;
            continue;
        }
        const int32_t digit = static_cast<unsigned char>(solution[1]) - '0';
        int32_t value = digit - previous;
        if (solution[0] == 'L') {
            if (value < 0)
                value += DialCode::kPositions;
        } else if (value > 0) {
            value -= DialCode::kPositions;
        }
        m_stepCounts[i] = value;
        previous = digit;
    }
}

// Enters the solutions through EnterSymbol, so labels, events and the lock follow as if dialled by
// hand. The dial itself does not turn.
void CNewSafeLockMinigame::ForceSolve() {
    m_enteredLength = 0;
    m_corrupted = false;
    for (const std::string& solution : m_solutions) {
        // A solution of any other length is skipped and adds nothing to the entered length.
        if (solution.size() != 2)
            continue;
        char* end = nullptr;
        const long parsed = std::strtol(solution.c_str() + 1, &end, 10);
        // A second character that is not a digit leaves the parse unfinished and counts as
        // position 0.
        const auto position = static_cast<int32_t>(end && *end == '\0' ? parsed : 0);
        EnterSymbol(position, solution[0] == 'L' ? DialCode::kLeft : DialCode::kRight);
    }
}

void CNewSafeLockMinigame::Reset() {
    if (m_opened)
        return;
    // A dial already at zero has no way to go, so the reset is silent.
    if (!m_atZero && !m_resetSound.empty() && m_currentStep != 0)
        PlaySoundByName(m_resetSound);
    const float r = Angles::WrapTurn(GetRotation());
    // The shorter way home: three quarters of a turn goes on by the last quarter, one quarter goes
    // back.
    m_resetRemaining = r >= Angles::kPi ? Angles::kTurn - r : -r;
    m_resetting = true;
    m_turnDirection = 0;
    // The state is reset at once although the dial is still spinning; the spin that follows only
    // changes the picture.
    m_currentStep = 0;
    m_enteredLength = 0;
    DialCode::ClearLabels(m_labels);
    // A snap still pending would otherwise commit its turn into the fresh entry once the spin is
    // over.
    m_snapping = false;
    m_turnTotal = 0.0f;
    m_dragging = false;
    m_rotating = false;
    m_corrupted = false;
    m_locked = false;
    m_snapRemaining = 0.0f;
    m_atZero = true;
    m_lastSymbol = 0;
}

// --- the rest ------------------------------------------------------------------------------------

void CNewSafeLockMinigame::OnMouseClick(int32_t kind, const vec2& position) {
    CMinigameObject::OnMouseClick(kind, position);
    // A locked dial still answers clicks, which lets the scene offer a reset.
    if (m_locked)
        FireEventActions(NSF::kOnClickWhenAllSet);
}

void CNewSafeLockMinigame::OnLoaded() {
    CMinigameObject::OnLoaded();
    // A saved position off the dial comes back onto it.
    m_currentStep = ((m_currentStep % DialCode::kPositions) + DialCode::kPositions) % DialCode::kPositions;
    // The rotation is derived from the step, with the same sign as in CommitTurn: step 3 stands
    // three positions below zero.
    SetRotation(-static_cast<float>(m_currentStep) * kPositionAngle);
    if (!SavedIndexWithin(m_lastSymbol, DialCode::kPositions, GetName(), "LastSymbol"))
        m_lastSymbol = 0;
    // A saved length beyond the code (or below it) would take no symbol
    // again: the entry starts afresh.
    if (!SavedIndexWithin(m_enteredLength, static_cast<int64_t>(DialCode::kSymbols) + 1, GetName(), "Entered Length")) {
        // The full length itself is valid, as a completed code may be saved, hence the limit of
        // one more than the number of symbols.
        m_enteredLength = 0;
        m_corrupted = false;
        m_locked = false;
        m_lastSymbol = 0;
        DialCode::ClearLabels(m_labels);
    }
    // Needed before the first symbol is entered, since EnterSymbol compares its steps with these
    // counts.
    DeriveStepCounts();
}

bool CNewSafeLockMinigame::IsAnimating(float& remaining) {
    if (IsSnapping())
        return true;
    return CMinigameObject::IsAnimating(remaining);
}

void CNewSafeLockMinigame::FinishAnimations() {
    CMinigameObject::FinishAnimations();
    if (m_resetting)
        EndResetSpin();
    // The turn still counts when the snap is cut short; CommitTurn works from the rotation as it
    // stands.
    if (m_snapping) {
        m_snapRemaining = 0.0f;
        m_snapping = false;
        CommitTurn();
    }
}

void CNewSafeLockMinigame::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CMinigameObject::CollectFontTexts(texts);
    // A set, so labels sharing a font report its texts once.
    std::set<std::string> fonts;
    for (const auto& reference : m_labels) {
        if (std::shared_ptr<CLabel> label = reference.lock())
            fonts.insert(label->GetFontName());
    }
    for (const std::string& font : fonts) {
        // The plain symbols can appear wherever a position has no text of its own, so the font
        // needs both direction letters and all digits besides the authored texts.
        texts.emplace_back(font, "LR0123456789");
        for (const auto* list : {&m_leftTexts, &m_rightTexts})
            for (const std::string& text : *list)
                if (!text.empty())
                    texts.emplace_back(font, text);
    }
}

} // namespace Orvex
