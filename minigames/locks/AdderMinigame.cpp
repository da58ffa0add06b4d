/*
 * Turns number tiles on clicks and judges whether groups of them add up to a target. A click
 * advances a tile's rotation state and starts a timed turn of its picture; the number shown is
 * derived from that state, never stored. Connectors hold references to tiles and read them only
 * when IsCorrect is called, so a click itself notifies no connector. Because the state changes
 * when a turn starts, a connector has to ask whether a tile is still turning before it trusts the
 * number.
 */
#include "minigames/locks/AdderMinigame.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "minigames/framework/DelayedActions.h"
#include "minigames/framework/LinkTotal.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/ICursor.h"

namespace Orvex {

namespace AdderMinigameFile {
namespace {

const char* const kEventsGroup = "Events";
// The same constant declares the event in the registration and fires it in IsCorrect, so the two
// names stay equal.
const char* const kOnSet = "OnCorrectCombinationSet";
const char* const kOnFailed = "OnCorrectCombinationFailed";

// Whether the cursor service shows its cursor (true without one).
bool IsCursorShown() {
    // A missing engine root and a missing cursor service both count as a shown cursor, so tiles
    // stay clickable without either.
    CLorq* root = GetEngineRoot();
    std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr;
    return !cursor || cursor->GetCurrentState().enabled != 0;
}

} // namespace
} // namespace AdderMinigameFile

namespace AMF = AdderMinigameFile;

// The running turn, m_turn, is not among the registered fields; only the state it leads to is.
ORVEX_REGISTER_CLASS(CAdderElement, 0) {
    using C = CAdderElement;
    b.Field("Number up", &C::m_numberUp);
    b.Field("Number down", &C::m_numberDown);
    b.Field("Number left", &C::m_numberLeft);
    b.Field("Number right", &C::m_numberRight);
    b.Field("loaded_from_save", &C::m_loadedFromSave);
    b.Field("rotation_state", &C::m_rotationState);
    b.Field("Solution", &C::m_solution).Extra(64);
}

ORVEX_REGISTER_CLASS(CAdderConnector, 0) {
    using C = CAdderConnector;
    b.Field("Solution number", &C::m_solutionNumber);
    b.Field("Elements list", &C::m_elements);
    // Registering the latch keeps a met total known after a load, so the connector does not
    // announce the same success a second time.
    b.Field("combination_set", &C::m_combinationSet);
    b.Event(AMF::kEventsGroup, AMF::kOnSet);
    b.Event(AMF::kEventsGroup, AMF::kOnFailed);
}

// --- tiles -----------------------------------------------------------------------------------------

int32_t CAdderElement::GetShownNumber() const {
    // The state is already the one the running turn ends in, so during a turn this is the coming
    // number, not the one still visible. With up 3, right 5, down 7 and left 9, clicks from state
    // 0 give 5, 7, 9 and then 3 again.
    switch (m_rotationState) {
    case 1:
        return m_numberRight;
    case 2:
        return m_numberDown;
    case 3:
        return m_numberLeft;
    default:
        return m_numberUp;
    }
}

// A finished rotator stays in m_turn until the next click replaces it, so a pointer that is set
// does not by itself mean the tile is moving.
bool CAdderElement::IsTurning() const { return m_turn && !m_turn->IsFinished(); }

// The state is stored as given, without reduction modulo 4. State 2 sets the angle to 2 ×
// 1.5707964, about 3.14 radians, which is half a turn.
void CAdderElement::ShowState(int32_t state) {
    m_rotationState = state;
    SetWorldRotation(static_cast<float>(state) * kQuarterTurn);
}

void CAdderElement::OnMouseClick(int32_t kind, const vec2& position) {
    // The base class handles the click before any refusal below, so the widget's own reaction does
    // not depend on whether the tile may turn.
    CPanel::OnMouseClick(kind, position);
    std::shared_ptr<CBaseMinigame> game = GetMinigame();
    // The test for a missing mini-game has to stay first: the click gate receives its raw pointer,
    // and the turn is started through it.
    if (!game || IsTurning() || !AMF::IsCursorShown() || !PassesPieceClickGate(game.get(), kind))
        return;
    // Puts the picture exactly at the rest angle of the old state before turning on from it, so
    // small errors of earlier turns do not add up. It also removes the full turn left after the
    // state wraps from 3 to 0.
    SetWorldRotation(static_cast<float>(m_rotationState) * kQuarterTurn);
    // The state moves on as the turn starts, not as it ends: 0, 1, 2, 3, then 4 is brought back to
    // 0.
    if (++m_rotationState > 3)
        m_rotationState = 0;
    // The turn is given in degrees and relative to the current angle, unlike SetWorldRotation,
    // which takes an absolute angle in radians. The returned rotator is kept because IsTurning
    // asks it.
    m_turn =
        game->RotateObject(std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject()), 90.0f, kTurnSeconds, 0.0f);
}

// --- connectors -------------------------------------------------------------------------------------

bool CAdderConnector::IsCorrect() {
    // Each listed tile reports one of three things: absent when its reference no longer resolves,
    // still moving during a turn, or its number. An absent tile is thus told apart from one that
    // shows 0.
    const SLinkTotal total = TotalLink(
        m_elements,
        [](const reference_ptr<CAdderElement>& entry) {
            std::shared_ptr<CAdderElement> tile = entry.lock();
            if (!tile)
                return SLinkValue::Absent();
            return tile->IsTurning() ? SLinkValue::StillMoving() : SLinkValue::Of(tile->GetShownNumber());
        },
        false);
    // Leaving before SettleLink keeps the latch as it was. Take a target of 10 met by tiles 4 and
    // 6: clicking the 6 gives false without an event for half a second, and only when it rests at,
    // say, 1 does the total of 5 fire the failure event.
    if (total.moving)
        return false;
    const bool correct = total.Meets(m_solutionNumber);
    // Compares the new result with the latch, so repeated polling with an unchanged total fires
    // nothing. IsCorrect is therefore more than a query: the first call after a change runs the
    // event's actions.
    switch (SettleLink(m_combinationSet, correct)) {
    case ELinkChange::TurnedOn:
        FireEventActions(AMF::kOnSet);
        break;
    case ELinkChange::TurnedOff:
        FireEventActions(AMF::kOnFailed);
        break;
    case ELinkChange::None:
        break;
    }
    return correct;
}

// m_solution is a rotation state, not a number: 2 brings up "Number down", whatever that number
// is. No event fires here; a connector notices the new total at its next IsCorrect.
void CAdderConnector::ApplySolution() {
    for (const reference_ptr<CAdderElement>& entry : m_elements)
        if (std::shared_ptr<CAdderElement> tile = entry.lock())
            tile->ShowState(tile->m_solution);
}

} // namespace Orvex
