/*
 * Carries a button press through to an opened lock. StartGame finds the first dial and connects
 * the buttons to PadlockButtonPressed, which asks the dial to Rotate. Rotate only sets the target
 * place and end angle; the dial's Update moves the panel over the following frames until EndTurn
 * stores the new place and toggles one piece. The mini-game's own Update polls IsOpen, so the
 * pieces must be collected before it runs: an empty list counts as open.
 */
#include "minigames/locks/PadlockMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/MinigameHelpers.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex {

namespace PadlockMinigameFile {
namespace {

const char* const kOnClick = "OnClick";
const char* const kPressMethod = "PadlockButtonPressed";
const char* const kImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";

// Searches start at the root, so pieces and buttons are found anywhere in the hierarchy. Null when
// the object is in no hierarchy.
std::shared_ptr<IHierarchyObject> HierarchyRoot(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy ? hierarchy->GetRoot() : nullptr;
}

} // namespace
} // namespace PadlockMinigameFile

namespace PMF = PadlockMinigameFile;

ORVEX_REGISTER_CLASS(CPadlockPiece, 0) {
    using C = CPadlockPiece;
    b.Field("Piece number", &C::m_pieceNumber);
    b.Field("Texture - state 0", &C::m_textureState0).Flags(FIELDFLAG_FILE_NAME).Filter(PMF::kImageFilter);
    b.Field("Texture - state 1", &C::m_textureState1).Flags(FIELDFLAG_FILE_NAME).Filter(PMF::kImageFilter);
    b.Field("Initial state", &C::m_initialState);
    b.Field("Current state", &C::m_currentState).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CPadlockButton, 0) {
    b.Field("Left rotation", &CPadlockButton::m_leftRotation);
    b.Field("Element count", &CPadlockButton::m_elementCount);
}

ORVEX_REGISTER_CLASS(CPadlockObject, 0) {
    using C = CPadlockObject;
    b.Field("Pieces count", &C::m_piecesCount);
    b.Field("Current piece", &C::m_currentPiece).Flags(FIELDFLAG_MARKED);
    b.Field("Target piece", &C::m_targetPiece).Flags(FIELDFLAG_MARKED);
    b.Field("Base rotation", &C::m_baseRotation).Flags(FIELDFLAG_MARKED);
    b.Field("Piece rotation time", &C::m_pieceRotationTime);
    b.Field("loaded", &C::m_loaded).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CPadlockMinigame, 0) {
    b.Field("Padlock", &CPadlockMinigame::m_padlock).Flags(FIELDFLAG_MARKED);
    b.Method(PMF::kPressMethod, &CPadlockMinigame::PadlockButtonPressed);
}

// --- pieces --------------------------------------------------------------------------------------

void CPadlockPiece::ShowState() { SetTexture(m_currentState == 0 ? m_textureState0 : m_textureState1); }

void CPadlockPiece::ToggleState() {
    m_currentState = m_currentState == 1 ? 0 : 1;
    ShowState();
}

void CPadlockPiece::Open() {
    m_currentState = 1;
    ShowState();
}

void CPadlockPiece::OnLoaded() {
    CPanel::OnLoaded();
    // A negative value means the initial state was already taken over, and the current state is
    // then kept.
    if (m_initialState >= 0) {
        m_currentState = m_initialState;
        m_initialState = -1;
    }
    ShowState();
}

// --- the dial ------------------------------------------------------------------------------------

void CPadlockObject::CollectPadlockPieces() {
    m_pieces.clear();
    CollectSubtreeOfClass<CPadlockPiece>(PMF::HierarchyRoot(*this), m_pieces);
    // The place in this sorted list, not the number itself, is what m_currentPiece counts: pieces
    // numbered 10, 20 and 30 take places 0, 1 and 2.
    std::stable_sort(m_pieces.begin(), m_pieces.end(),
                     [](const std::shared_ptr<CPadlockPiece>& a, const std::shared_ptr<CPadlockPiece>& b) {
                         return a && b && a->m_pieceNumber < b->m_pieceNumber;
                     });
}

bool CPadlockObject::IsOpen() const {
    return std::all_of(m_pieces.begin(), m_pieces.end(),
                       [](const std::shared_ptr<CPadlockPiece>& piece) { return piece->m_currentState == 1; });
}

void CPadlockObject::OpenAllPieces() {
    for (const auto& piece : m_pieces)
        piece->Open();
}

bool CPadlockObject::Rotate(bool left, int32_t steps) {
    if (IsTurning() || m_pieces.empty() || IsOpen())
        return false;
    // A dial without a piece step has no angle to turn by; a place beyond
    // the pieces has no piece to flip.
    if (m_piecesCount < 1 || m_currentPiece < 0 || m_currentPiece >= static_cast<int32_t>(m_pieces.size())) {
        LogWarning("Padlock \"%s\": %d pieces counted and piece %d current of %zu found; the dial does not turn",
                   GetName().c_str(), m_piecesCount, m_currentPiece, m_pieces.size());
        return false;
    }
    // In 64 bits neither the sum nor the negation can overflow before the range check. The target
    // stays unwrapped because Update takes the duration from its distance: at place 7 of 8, two
    // steps left give 9, which EndTurn folds to 1.
    const int64_t target = static_cast<int64_t>(m_currentPiece) + (left ? steps : -static_cast<int64_t>(steps));
    if (target < std::numeric_limits<int32_t>::min() || target > std::numeric_limits<int32_t>::max())
        return false;
    m_targetPiece = static_cast<int32_t>(target);
    m_startAngle = GetRotation();
    // With 8 pieces and a base rotation of 0, target 2 gives −π/2 and target −1 gives π/4.
    const float end = m_baseRotation - (Angles::kTurn / static_cast<float>(m_piecesCount)) * static_cast<float>(target);
    // The last turn's end wrapped the rotation, so it can lie whole turns away from an angle
    // computed from the unwrapped target; the sign fixes the way round.
    m_endAngle = Angles::TurnEndToward(m_startAngle, end, left ? -1 : 1);
    m_elapsed = 0.0f;
    return true;
}

void CPadlockObject::Update(float timeStep) {
    CPanel::Update(timeStep);
    // An open dial stops where it is: if Solve opens the pieces during a turn, EndTurn is not
    // reached and cannot flip one back to state 0.
    if (!IsTurning() || m_pieces.empty() || IsOpen())
        return;
    m_elapsed += timeStep;
    // Three steps at 0.2 seconds take 0.6, so at 0.3 the dial is halfway. A duration of 0 fails
    // the comparison below and ends the turn at once, without a division by zero.
    const float duration =
        static_cast<float>(std::llabs(static_cast<int64_t>(m_targetPiece) - m_currentPiece)) * m_pieceRotationTime;
    if (m_elapsed < duration)
        SetRotation(m_startAngle + (m_elapsed / duration) * (m_endAngle - m_startAngle));
    else
        EndTurn();
}

void CPadlockObject::EndTurn() {
    SetRotation(m_endAngle);
    m_currentPiece = m_targetPiece;
    // The remainder keeps its sign: with 8 pieces, −1 stays −1 and the addition makes it 7. The
    // test keeps a count of 0 away from the modulo, where it would be undefined.
    if (m_piecesCount >= 1) {
        m_currentPiece %= m_piecesCount;
        if (m_currentPiece < 0)
            m_currentPiece += m_piecesCount;
    }
    // IsTurning compares the two places, so a target left at 9 against a wrapped place of 1 would
    // set the dial turning again.
    m_targetPiece = m_currentPiece;
    SetRotation(Angles::WrapTurn(GetRotation()));
    if (m_currentPiece >= 0 && m_currentPiece < static_cast<int32_t>(m_pieces.size()))
        m_pieces[static_cast<size_t>(m_currentPiece)]->ToggleState();
}

void CPadlockObject::OnLoaded() {
    CPanel::OnLoaded();
    // Without this flag a dial loaded in a turned position would have that angle taken as its
    // base, and later end angles would shift with it.
    if (!m_loaded) {
        m_baseRotation = GetRotation();
        m_loaded = true;
    }
}

// --- the mini-game -------------------------------------------------------------------------------

void CPadlockMinigame::StartGame() {
    const std::shared_ptr<IHierarchyObject> root = PMF::HierarchyRoot(*this);
    std::vector<std::shared_ptr<CPadlockObject>> dials;
    CollectSubtreeOfClass<CPadlockObject>(root, dials);
    m_padlock = dials.empty() ? nullptr : dials.front();
    std::vector<std::shared_ptr<CPadlockButton>> buttons;
    CollectSubtreeOfClass<CPadlockButton>(root, buttons);
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (const auto& button : buttons) {
        // Removed first, so that a second start does not leave two connections and one click does
        // not ask for two turns.
        button->RemoveTrigger(PMF::kOnClick);
        button->ConnectTrigger(PMF::kOnClick, self, PMF::kPressMethod);
    }
    if (std::shared_ptr<CPadlockObject> padlock = m_padlock.lock())
        padlock->CollectPadlockPieces();
}

void CPadlockMinigame::PadlockButtonPressed(const SEventCallInfo& info) {
    if (!m_active || !info.sender)
        return;
    auto button = std::dynamic_pointer_cast<CPadlockButton>(info.sender);
    if (!button)
        return;
    if (std::shared_ptr<CPadlockObject> padlock = m_padlock.lock())
        padlock->Rotate(button->m_leftRotation, button->m_elementCount);
}

void CPadlockMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<CPadlockObject> padlock = m_padlock.lock();
    if (padlock && padlock->IsOpen())
        Finish();
}

void CPadlockMinigame::Solve() {
    if (std::shared_ptr<CPadlockObject> padlock = m_padlock.lock())
        padlock->OpenAllPieces();
    // Called here directly, so that the mini-game can be solved even without a dial.
    Finish();
}

void CPadlockMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    if (std::shared_ptr<CPadlockObject> padlock = m_padlock.lock())
        padlock->CollectPadlockPieces();
}

} // namespace Orvex
